// SPDX-License-Identifier: MIT
// Skipping of elements that no reader takes.
//
// The skipper consumes one unknown element whole, however deep, without
// recursion: it keeps its own depth count and leans on the runtime's nesting
// bound (soap->maxlevel) so that hostile nesting ends with an error instead
// of exhausting anything.  It keeps no state between calls.
#include <cstring>

#include "core/codec.h"
#include "vesk/server.h"

// Kept for hosts that reference them; parsing never reads or writes them.
extern "C" {
VESK_API volatile int32_t loopmark = 0;
VESK_API volatile int32_t isdeathloop = 0;
}

namespace vesk {

bool fast_skipping = true;
void (*fast_skip_observer)(size_t, size_t) = nullptr;

namespace {

// ---- whole subtrees, straight from the input buffer ---------------------------
//
// An unknown element costs the runtime's lexer some 30 instructions a byte.
// Inside an element being skipped, a child whose subtree lies whole in the
// bytes already received, and that holds nothing the skipper must look at
// (must-understand marks, anything but the plainest markup), is passed over
// here by moving the runtime's read position (soap->buf, bufidx, buflen,
// ahead: this runtime version's input buffer) past it; anything else is left
// where it starts, to the element-wise loop below, which then sees the same
// bytes it would have seen.  A subtree passed over here was never visible to
// the runtime's nesting count or namespace stack, so neither needs mending.
static_assert(GSOAP_VERSION == 208124, "check the runtime's input buffer before skipping in it");

inline bool name_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '-' || c == '.' || c >= 0x80;
}

// The length of the entity or character reference at p (p[0] == '&') when
// it is one the runtime reads, else 0.
size_t reference(const char *p, const char *end) {
  const char *q = p + 1;
  if (q < end && *q == '#') {
    ++q;
    bool hex = q < end && *q == 'x';
    if (hex) ++q;
    const char *digits = q;
    unsigned long code = 0;
    for (; q < end && q - digits < 7; ++q) {
      unsigned char c = static_cast<unsigned char>(*q);
      int v = c >= '0' && c <= '9' ? c - '0' : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1;
      if (v < 0) break;
      code = code * (hex ? 16 : 10) + static_cast<unsigned long>(v);
    }
    if (q == digits || q >= end || *q != ';' || code == 0 || code > 0x10FFFF) return 0;
    return static_cast<size_t>(q + 1 - p);
  }
  for (const char *e : {"lt;", "gt;", "amp;", "quot;", "apos;"}) {
    size_t n = std::strlen(e);
    if (static_cast<size_t>(end - q) >= n && std::memcmp(q, e, n) == 0) return n + 1;
  }
  return 0;
}

// Where the subtree of the element whose start tag begins at p ends (just
// past its end tag), or null when it does not end before `end` or holds
// what only the element-wise loop may judge; *stop is then where the look
// ended.  `room` bounds its nesting.
const char *subtree_end(const char *p, const char *end, int room, const char **stop) {
  int depth = 0;
  *stop = end;
  // Whatever the way out, *stop learns where the look was.
  struct Mark {
    const char *&stop;
    const char *&at;
    ~Mark() { stop = at; }
  } mark{*stop, p};
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '&') {
      size_t n = reference(p, end);
      if (!n) return nullptr;
      p += n;
      continue;
    }
    if (c != '<') {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return nullptr;
      ++p;
      continue;
    }
    if (end - p < 2) return nullptr;
    unsigned char k = static_cast<unsigned char>(p[1]);
    if (k == '/') {  // an end tag: a name, maybe blanks, '>'
      const char *q = p + 2;
      while (q < end && name_char(static_cast<unsigned char>(*q))) ++q;
      while (q < end && (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r')) ++q;
      if (q == p + 2 || q >= end || *q != '>') return nullptr;
      p = q + 1;
      if (--depth == 0) return p;
      if (depth < 0) return nullptr;
      continue;
    }
    if (k == '!' || k == '?') {  // comments, CDATA, PIs: the loop's
      return nullptr;
    }
    if (!name_char(k) || k == ':' || k == '-' || k == '.' || (k >= '0' && k <= '9')) return nullptr;
    // A start tag: attributes in quotes, no must-understand mark.
    const char *q = p + 1;
    char quote = 0;
    for (; q < end; ++q) {
      if (static_cast<unsigned char>(*q) < 0x20 && *q != '\t' && *q != '\n' && *q != '\r') return nullptr;
      if (quote) {
        if (*q == quote) {
          quote = 0;
        } else if (*q == '<') {
          return nullptr;
        } else if (*q == '&') {
          size_t n = reference(q, end);
          if (!n) return nullptr;
          q += n - 1;
        }
        continue;
      }
      if (*q == '"' || *q == '\'') quote = *q;
      else if (*q == '<') return nullptr;
      else if (*q == '>') break;
    }
    if (q >= end) return nullptr;
    static constexpr char kMark[] = "mustUnderstand";
    for (const char *m = p; m + sizeof kMark - 1 <= q; ++m)
      if (*m == 'm' && std::memcmp(m, kMark, sizeof kMark - 1) == 0) return nullptr;
    bool empty = q[-1] == '/';
    p = q + 1;
    if (empty) {
      if (depth == 0) return p;
      continue;
    }
    if (++depth > room) return nullptr;
  }
  return nullptr;
}

constexpr size_t kNoStop = ~size_t{0};

// Pass over the whole child subtrees (and the blanks between them) at the
// read position of an element being skipped.  Returns the buffer index
// where a subtree could not be passed over, or kNoStop.
size_t skip_subtrees(struct soap *soap) {
  if (soap->ahead || soap->fignore || (soap->mode & (SOAP_XML_STRICT | SOAP_ENC_ZLIB | SOAP_ENC_DIME | SOAP_ENC_MIME)) ||
      (soap->mode & SOAP_IO) == SOAP_IO_CHUNK || !fast_skipping)
    return kNoStop;
  const char *buf = soap->buf;
  const char *p = buf + soap->bufidx, *end = buf + soap->buflen;
  int room = static_cast<int>(soap->maxlevel) - static_cast<int>(soap->level);
  size_t stopped = kNoStop;
  for (;;) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    if (p >= end || *p != '<') break;
    const char *stop = nullptr;
    const char *q = subtree_end(p, end, room, &stop);
    if (!q) {
      stopped = static_cast<size_t>(stop - buf);
      break;
    }
    p = q;
  }
  // Only blanks or whole subtrees were passed: the loop starts at a '<', at
  // text, or at the end of what has been received.
  if (fast_skip_observer) {
    size_t looked = (stopped == kNoStop ? static_cast<size_t>(p - buf) : stopped) - soap->bufidx;
    fast_skip_observer(static_cast<size_t>(p - buf) - soap->bufidx, looked);
  }
  soap->bufidx = static_cast<size_t>(p - buf);
  return stopped;
}

// Checks an element start tag must pass before it may be skipped.
int refuse(struct soap *soap) {
  if (soap->mustUnderstand && !soap->other && !soap->fignore) return soap->error = SOAP_MUSTUNDERSTAND;
  if (((soap->mode & SOAP_XML_STRICT) && !soap->fignore && soap->part != SOAP_IN_HEADER) ||
      !soap_match_tag(soap, soap->tag, "SOAP-ENV:"))
    return soap->error = SOAP_TAG_MISMATCH;
  return SOAP_OK;
}

}  // namespace

int skip_element(struct soap *soap) {
  unsigned depth = 0;
  // Where a pass over subtrees last had to stop in the current buffer: no
  // new pass before the loop has read beyond it, so that no byte is looked
  // at again and again (a refill starts the buffer anew).
  size_t stopped = kNoStop, last = 0;
  for (;;) {
    if (soap->bufidx < last) stopped = kNoStop;
    last = soap->bufidx;
    if (depth && (stopped == kNoStop || soap->bufidx > stopped)) stopped = skip_subtrees(soap);
    if (soap_peek_element(soap)) {
      if (soap->error != SOAP_NO_TAG || depth == 0) return soap->error;
      // End tag of the element being skipped at this depth; any character
      // data before it is skipped too, strict mode or not.
      soap_mode mode = soap->mode;
      soap->mode &= ~SOAP_XML_STRICT;
      int rc = soap_element_end_in(soap, nullptr);
      soap->mode = mode;
      if (rc) return soap->error;
      if (--depth == 0) return soap->error = SOAP_OK;
      continue;
    }
    if (depth == 0) {
      if (refuse(soap)) return soap->error;
      // An id-carrying element among a record's children is left in place
      // and refused, so that no caller can loop on it.
      if (*soap->id) return soap->error = SOAP_TAG_MISMATCH;
    } else if (soap->mustUnderstand && !soap->other && !soap->fignore) {
      return soap->error = SOAP_MUSTUNDERSTAND;
    }
    soap->peeked = 0;
    soap->error = soap->fignore ? soap->fignore(soap, soap->tag) : SOAP_OK;
    if (soap->error) return soap->error;
    if (!soap->body) {
      if (depth == 0) return SOAP_OK;
      continue;
    }
    if (++soap->level > soap->maxlevel) return soap->error = SOAP_LEVEL;
    ++depth;
  }
}

}  // namespace vesk

extern "C" VESK_API int soap_ignore_element(struct soap *soap) { return vesk::skip_element(soap); }
