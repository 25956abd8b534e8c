// SPDX-License-Identifier: MIT
#include "host/net/framing.h"

#include <stdsoap2.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "host/net/utf8.h"

namespace vesk_camera {

namespace {

constexpr int kMaxLeadingBlankLines = 4;
constexpr size_t kMaxChunkLine = 1024;

bool tchar(unsigned char c) {
  return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool iequal(const char *a, size_t n, const char *b) {
  return std::strlen(b) == n && strncasecmp(a, b, n) == 0;
}

// The content of the line [from, nl), without its carriage return.
size_t content_end(const char *buf, size_t from, size_t nl) {
  return nl > from && buf[nl - 1] == '\r' ? nl - 1 : nl;
}

// Only visible text and tabs in a head line: a NUL or a lone carriage
// return would make the runtime see another line than the one framed here.
bool clean_line(const char *p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

// Parses the complete head [f.start, f.head_end): the request line and the
// headers that decide the framing.
int parse_head(const char *buf, Frame &f, const ConnectionLimits &limits) {
  size_t at = f.start;
  bool first = true;
  int lengths = 0;
  bool too_large = false, conflict = false;
  int encodings = 0;
  uint64_t length = 0;
  while (at < f.head_end) {
    size_t nl = static_cast<const char *>(std::memchr(buf + at, '\n', f.head_end - at)) - buf;
    size_t end = content_end(buf, at, nl);
    const char *p = buf + at;
    size_t n = end - at;
    at = nl + 1;
    if (n == 0) break;  // the blank line
    if (!clean_line(p, n)) return 400;
    if (first) {
      first = false;
      // METHOD SP target SP HTTP/1.x
      size_t i = 0;
      while (i < n && tchar(static_cast<unsigned char>(p[i]))) ++i;
      if (i == 0 || i >= n || p[i] != ' ') return 400;
      size_t t = ++i;
      while (i < n && p[i] != ' ') ++i;
      if (i == t || i >= n) return 400;
      std::string_view version(p + i + 1, n - i - 1);
      if (version != "HTTP/1.1" && version != "HTTP/1.0") return version.substr(0, 5) == "HTTP/" ? 505 : 400;
      continue;
    }
    if (p[0] == ' ' || p[0] == '\t') return 400;  // obsolete line folding
    size_t colon = 0;
    while (colon < n && tchar(static_cast<unsigned char>(p[colon]))) ++colon;
    if (colon == 0 || colon >= n || p[colon] != ':') return 400;
    size_t v = colon + 1, e = n;
    while (v < e && (p[v] == ' ' || p[v] == '\t')) ++v;
    while (e > v && (p[e - 1] == ' ' || p[e - 1] == '\t')) --e;
    const char *value = p + v;
    size_t vn = e - v;
    if (iequal(p, colon, "Content-Length")) {
      if (vn == 0) return 400;
      uint64_t x = 0;
      bool big = false;
      for (size_t k = 0; k < vn; ++k) {
        if (value[k] < '0' || value[k] > '9') return 400;
        if (x > (UINT64_MAX - 9) / 10) big = true;
        else x = x * 10 + static_cast<uint64_t>(value[k] - '0');
      }
      if (big || x > limits.max_body) too_large = true;
      if (lengths++ && x != length) conflict = true;
      length = x;
    } else if (iequal(p, colon, "Transfer-Encoding")) {
      if (!iequal(value, vn, "chunked") || encodings++) return 501;
    } else if (iequal(p, colon, "Expect")) {
      if (!iequal(value, vn, "100-continue")) return 417;
      f.expect_continue = true;
    }
  }
  if (too_large) return 413;
  if (conflict || (lengths && encodings)) return 400;
  f.chunked = encodings != 0;
  f.length = length;
  f.chunk_at = f.head_end;
  return kComplete;
}

// The message the runtime reads for a chunked request: its head without
// Transfer-Encoding and with the decoded length, then the decoded body
// (already in f.message).
void rebuild_chunked(const char *buf, Frame &f) {
  std::string head;
  head.reserve(f.head_end - f.start + 32 + f.message.size());
  size_t at = f.start;
  while (at < f.head_end) {
    size_t nl = static_cast<const char *>(std::memchr(buf + at, '\n', f.head_end - at)) - buf;
    size_t end = content_end(buf, at, nl);
    std::string_view line(buf + at, end - at);
    at = nl + 1;
    if (line.empty()) break;
    size_t colon = line.find(':');
    if (colon != std::string_view::npos && iequal(line.data(), colon, "Transfer-Encoding")) continue;
    head.append(line).append("\r\n");
  }
  head += "Content-Length: " + std::to_string(f.message.size()) + "\r\n\r\n";
  head += f.message;
  f.message.swap(head);
}

// Decodes as many chunks as have arrived.
int frame_chunks(const char *buf, size_t len, Frame &f, const ConnectionLimits &limits) {
  for (;;) {
    size_t limit = std::min(len, f.chunk_at + kMaxChunkLine);
    const void *nlp = std::memchr(buf + f.chunk_at, '\n', limit - f.chunk_at);
    if (!nlp) return limit - f.chunk_at >= kMaxChunkLine ? 400 : kIncomplete;
    size_t nl = static_cast<const char *>(nlp) - buf;
    size_t end = content_end(buf, f.chunk_at, nl);
    const char *p = buf + f.chunk_at;
    size_t n = end - f.chunk_at;
    if (!clean_line(p, n)) return 400;
    if (f.trailers) {
      if (n == 0) {
        f.end = nl + 1;
        rebuild_chunked(buf, f);
        return kComplete;
      }
      if (++f.lines > limits.max_headers + 1) return 431;
      f.chunk_at = nl + 1;
      continue;
    }
    size_t i = 0;
    uint64_t size = 0;
    while (i < n && std::isxdigit(static_cast<unsigned char>(p[i]))) {
      if (i == 16) return 413;
      unsigned char c = static_cast<unsigned char>(p[i]);
      size = size * 16 + static_cast<uint64_t>(std::isdigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
      ++i;
    }
    if (i == 0 || (i < n && p[i] != ';')) return 400;
    if (size > limits.max_body - f.message.size()) return 413;
    size_t data = nl + 1;
    if (size == 0) {
      f.trailers = true;
      f.chunk_at = data;
      continue;
    }
    if (len < data + size + 2) return kIncomplete;
    if (buf[data + size] != '\r' || buf[data + size + 1] != '\n') return 400;
    f.message.append(buf + data, size);
    f.chunk_at = data + size + 2;
  }
}

// Frames the request at the front of `in`: kComplete, kIncomplete, or the
// status of the refusal.
}  // namespace

int frame(const Buffer &in, Frame &f, const ConnectionLimits &limits) {
  if (f.end) return kComplete;
  const char *buf = in.data;
  size_t len = in.len;
  if (!f.head_end) {
    // Blank lines before a request line are allowed, a few.
    if (f.lines == 0 && f.line == f.start) {
      int blank = 0;
      for (;;) {
        if (f.start < len && buf[f.start] == '\n') {
          ++f.start;
        } else if (f.start + 1 < len && buf[f.start] == '\r' && buf[f.start + 1] == '\n') {
          f.start += 2;
        } else {
          break;
        }
        if (++blank > kMaxLeadingBlankLines) return 400;
      }
      f.line = f.start;
    }
    for (;;) {
      const void *nlp = f.line < len ? std::memchr(buf + f.line, '\n', len - f.line) : nullptr;
      if (!nlp) {
        if (len - f.start > limits.max_head) return 431;
        return kIncomplete;
      }
      size_t nl = static_cast<const char *>(nlp) - buf;
      if (nl + 1 - f.start > limits.max_head) return 431;
      bool blank = content_end(buf, f.line, nl) == f.line;
      f.line = nl + 1;
      if (blank) {
        if (f.lines == 0) return 400;
        f.head_end = nl + 1;
        break;
      }
      if (++f.lines > limits.max_headers + 1) return 431;
    }
    if (int rc = parse_head(buf, f, limits); rc != kComplete) return rc;
  }
  if (f.chunked) return frame_chunks(buf, len, f, limits);
  if (len - f.head_end < f.length) return kIncomplete;
  f.end = f.head_end + static_cast<size_t>(f.length);
  return kComplete;
}

// ---------------------------------------------------------------------------
// Content-Type, read for the runtime.  Its own reading scans the whole
// value once per parameter it looks for (most of the cost of a request's
// HTTP head); a plain SOAP content type is read here in one pass, with the
// same outcome: the value kept as the content type, and an action
// parameter, unquoted, as the SOAP action.  Values naming attachments
// (multipart, DIME) and every unusual spelling are left to the runtime, as
// is anything else of this header on another runtime version (the
// equivalence is checked by the connection tests against this one).
static_assert(GSOAP_VERSION == 208124, "check that read_content_type still reads as the runtime does");

namespace {

// Characters of a value read here: token characters, '/', ';', '=', ':',
// the quotes of a parameter value, and spaces.  Anything else (a comma, a
// backslash, a control byte, non-ASCII) goes to the runtime.  Each class
// is a bit, so that one look-up per character answers every test below.
enum : unsigned char { kPlain = 1, kBlank = 2, kEquals = 4, kQuote = 8 };
constexpr std::array<unsigned char, 256> kContentTypeClass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = kPlain;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = t[c - 'a' + 'A'] = kPlain;
  for (char c : std::string_view("!#$%&'*+-.^_`|~/;:")) t[static_cast<unsigned char>(c)] = kPlain;
  t[' '] = t['\t'] = kPlain | kBlank;
  t['='] = kPlain | kEquals;
  t['"'] = kPlain | kQuote;
  return t;
}();

// Whether the text at `p` starts with `word` (lower case), in any case; a
// shorter text fails at its terminating zero.
bool starts_with_word(const char *p, std::string_view word) {
  for (size_t k = 0; k < word.size(); ++k)
    if ((p[k] | 0x20) != word[k]) return false;
  return true;
}

// Whether a character of `s` is of one of the classes `bits`.
bool holds_class(std::string_view s, unsigned char bits) {
  for (char c : s)
    if (kContentTypeClass[static_cast<unsigned char>(c)] & bits) return true;
  return false;
}

// One pass over the value: its length, its characters and the words that
// name attachments.
size_t plain_length(const char *value) {
  size_t n = 0;
  for (; value[n]; ++n) {
    if (n == 1024) return 0;
    const unsigned char c = static_cast<unsigned char>(value[n]);
    if (!(kContentTypeClass[c] & kPlain)) return 0;
    // Attachments: the runtime sets up its MIME or DIME reading.
    const char l = static_cast<char>(c | 0x20);
    if ((l == 'm' && starts_with_word(value + n, "multipart")) || (l == 'd' && starts_with_word(value + n, "dime")))
      return 0;
  }
  return n;
}

}  // namespace

bool read_content_type(struct soap *soap, const char *value) {
  const size_t n = plain_length(value);
  if (n == 0) return false;
  const std::string_view v(value, n);
  std::string_view action;
  bool found = false;
  size_t at = v.find(';');
  while (at != std::string_view::npos) {
    size_t start = at + 1;
    size_t end = v.find(';', start);
    std::string_view part = v.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    at = end;
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
    size_t eq = part.find('=');
    if (eq == std::string_view::npos) return false;  // a bare name: the runtime reads it its way
    std::string_view name = part.substr(0, eq), val = part.substr(eq + 1);
    if (name.empty() || holds_class(name, kBlank | kQuote)) return false;
    if (val.empty() || holds_class(val, kBlank | kEquals)) return false;
    if (val.front() == '"') {
      if (val.size() < 2 || val.back() != '"' || holds_class(val.substr(1, val.size() - 2), kQuote)) return false;
      val = val.substr(1, val.size() - 2);
    } else if (holds_class(val, kQuote)) {
      return false;
    }
    if (name.size() == 6 && strncasecmp(name.data(), "action", 6) == 0) {
      if (found) return false;  // which one counts is the runtime's call
      found = true;
      action = val;
    }
  }
  // The media type itself: no quotes, no '=' before the first ';'.
  std::string_view media = v.substr(0, v.find(';'));
  if (holds_class(media, kQuote | kEquals)) return false;
  char *content = soap_strdup(soap, value);
  char *soap_action = nullptr;
  if (found) {
    soap_action = static_cast<char *>(soap_malloc(soap, action.size() + 1));
    if (soap_action) {
      std::memcpy(soap_action, action.data(), action.size());
      soap_action[action.size()] = '\0';
    }
  }
  if (!content || (found && !soap_action)) return false;
  soap->http_content = content;
  if (found) soap->action = soap_action;
  return true;
}

namespace {

const char *reason(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 417: return "Expectation Failed";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

}  // namespace

std::string refusal(int status) {
  char text[160];
  std::snprintf(text, sizeof text, "HTTP/1.1 %d %s\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", status,
                reason(status));
  return text;
}

namespace {

// Whether a message declares an encoding other than UTF-8 in its XML
// declaration (the runtime then reads its bytes as that encoding).
bool declares_other_encoding(const char *xml, size_t size) {
  std::string_view prolog(xml, std::min<size_t>(size, 256));
  if (prolog.substr(0, 5) != "<?xml") return false;
  prolog = prolog.substr(0, prolog.find("?>"));
  size_t at = prolog.find("encoding=");
  if (at == std::string_view::npos || at + 10 > prolog.size()) return false;
  std::string_view value = prolog.substr(at + 10);
  value = value.substr(0, value.find_first_of("\"'"));
  return !(value.size() == 5 && (value[0] | 0x20) == 'u' && (value[1] | 0x20) == 't' && (value[2] | 0x20) == 'f' &&
           value[3] == '-' && value[4] == '8');
}

}  // namespace

// A message's bytes are strict UTF-8 unless it declares another encoding:
// the runtime's reader would take overlong forms and surrogates as other
// characters ("\xc0\xaf" as '/').
bool text_acceptable(const char *xml, size_t size) {
  // Plain ASCII, eight bytes at a time: the usual request, valid as it is.
  size_t i = 0;
  uint64_t high = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, xml + i, 8);
    high |= w;
  }
  for (; i < size; ++i) high |= static_cast<unsigned char>(xml[i]);
  if (!(high & 0x8080808080808080ull)) return true;
  return valid_utf8(xml, size) || declares_other_encoding(xml, size);
}

// The Sender fault of a message that is not well-formed UTF-8, in the SOAP
// version its envelope names (read before any parsing, so spelled out here).
std::string encoding_fault(const char *xml, size_t size) {
  const bool soap11 = memmem(xml, size, "http://schemas.xmlsoap.org/soap/envelope/", 41) != nullptr;
  const std::string body =
      soap11 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope"
               " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><SOAP-ENV:Fault>"
               "<faultcode>SOAP-ENV:Client</faultcode><faultstring>UTF content encoding error</faultstring>"
               "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>"
             : "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope"
               " xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\"><SOAP-ENV:Body><SOAP-ENV:Fault>"
               "<SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value></SOAP-ENV:Code>"
               "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">UTF content encoding error</SOAP-ENV:Text>"
               "</SOAP-ENV:Reason></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  const int status = soap11 ? 500 : 400;
  char head[200];
  std::snprintf(head, sizeof head,
                "HTTP/1.1 %d %s\r\nContent-Type: %s; charset=utf-8\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n",
                status, reason(status), soap11 ? "text/xml" : "application/soap+xml", body.size());
  return head + body;
}

bool too_many_attributes(const char *xml, size_t size, int limit) {
  // The bytes that matter inside a tag; everything else is skipped in a
  // tight loop, and quoted values with memchr.
  static constexpr std::array<bool, 256> kInTag = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'"', '\'', '=', '>'}) t[c] = true;
    return t;
  }();
  const char *p = xml, *end = xml + size;
  while (p < end) {
    p = static_cast<const char *>(std::memchr(p, '<', static_cast<size_t>(end - p)));
    if (!p) return false;
    ++p;
    if (p < end && (*p == '!' || *p == '?' || *p == '/')) continue;  // not a start tag
    int count = 0;
    for (;;) {
      while (p < end && !kInTag[static_cast<unsigned char>(*p)]) ++p;
      if (p >= end) return false;
      const char c = *p++;
      if (c == '>') break;
      if (c == '=') {
        if (++count > limit) return true;
        continue;
      }
      // A quoted value: up to its closing quote.
      p = static_cast<const char *>(std::memchr(p, c, static_cast<size_t>(end - p)));
      if (!p) return false;
      ++p;
    }
  }
  return false;
}

}  // namespace vesk_camera
