// SPDX-License-Identifier: MIT
// Skipping of elements that no reader takes.
//
// The skipper consumes one unknown element whole, however deep, without
// recursion: it keeps its own depth count and leans on the runtime's nesting
// bound (soap->maxlevel) so that hostile nesting ends with an error instead
// of exhausting anything.  It keeps no state between calls.
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Byte classes of the scan, one table lookup a byte.
enum : unsigned char {
  kName = 1,     // may continue an element name
  kBlank = 2,    // space, tab, line feed, carriage return
  kControl = 4,  // a control character XML text may not hold
  kTagStop = 8,  // ends a run of plain bytes in a start tag: quotes, '<', '>'
};

constexpr unsigned char class_of(unsigned c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
      c == '-' || c == '.' || c >= 0x80)
    return kName;
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return kBlank;
  if (c == '"' || c == '\'' || c == '<' || c == '>') return kTagStop;
  return c < 0x20 ? kControl : 0;
}

struct ClassTable {
  unsigned char of[256];
  constexpr ClassTable() : of() {
    for (unsigned c = 0; c < 256; ++c) of[c] = class_of(c);
  }
};
constexpr ClassTable kClasses;

inline unsigned char byte_class(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }
// May start a name: a name character other than ':', '-', '.' or a digit.
inline bool name_start(unsigned char c) {
  return (kClasses.of[c] & kName) && c != ':' && c != '-' && c != '.' && !(c >= '0' && c <= '9');
}

// Eight bytes at a time: which of them are `c`, or below `n` (n <= 128), as
// the top bit of each such byte.  A byte above a match may show as one too
// (a borrow moves up), never one below it: the lowest marked byte, the
// first in memory on a little-endian machine, is a true one.
using Chunk = uint64_t;
constexpr Chunk kOnes = 0x0101010101010101ull;
constexpr Chunk kHighs = 0x8080808080808080ull;
inline Chunk load(const char *p) {
  Chunk v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline Chunk holds(Chunk v, Chunk spread) {
  Chunk x = v ^ spread;
  return (x - kOnes) & ~x & kHighs;
}
inline Chunk holds_below(Chunk v, unsigned char n) { return (v - kOnes * n) & ~v & kHighs; }

#if defined(__SSE2__)
// Sixteen bytes at a time: the bits of the bytes that are below 0x20 or one
// of the `stops`.
template <typename... Stops>
inline unsigned stops16(const char *p, Stops... stops) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  __m128i m = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1f)), v);
  ((m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(stops))))), ...);
  return static_cast<unsigned>(_mm_movemask_epi8(m));
}
#endif

// The first byte from p that ends a run of plain text: markup, a reference,
// a control character or blank other than a space, or `quote` when not 0
// (an attribute value's); `end` when there is none.
inline const char *plain_run(const char *p, const char *end, unsigned char quote) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    unsigned m = quote ? stops16(p, '<', '&', static_cast<char>(quote)) : stops16(p, '<', '&');
    if (m) return p + std::countr_zero(m);
    p += 16;
  }
#endif
  const Chunk lt = kOnes * '<', amp = kOnes * '&', q = kOnes * quote;
  while (end - p >= 8) {
    Chunk v = load(p);
    Chunk stop = holds(v, lt) | holds(v, amp) | holds_below(v, 0x20);
    if (quote) stop |= holds(v, q);
    if (stop) {
      if constexpr (std::endian::native == std::endian::little) return p + std::countr_zero(stop) / 8;
      break;  // elsewhere the bytes below find it
    }
    p += sizeof v;
  }
  for (; p < end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '<' || c == '&' || c < 0x20 || (quote && c == quote)) return p;
  }
  return end;
}

// Whether the attribute name [name, q) is the must-understand mark's (of
// any prefix, or a name ending in it).
inline bool is_mark(const char *name, const char *q) {
  static constexpr char kMark[] = "mustUnderstand";
  constexpr size_t n = sizeof kMark - 1;
  return static_cast<size_t>(q - name) >= n && std::memcmp(q - n, kMark, n) == 0;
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
    p = plain_run(p, end, 0);
    if (p == end) break;
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '&') {
      size_t n = reference(p, end);
      if (!n) return nullptr;
      p += n;
      continue;
    }
    if (c != '<') {
      if (byte_class(*p) & kControl) return nullptr;
      ++p;
      continue;
    }
    if (end - p < 2) return nullptr;
    unsigned char k = static_cast<unsigned char>(p[1]);
    if (k == '/') {  // an end tag: a name, maybe blanks, '>'
      const char *q = p + 2;
      while (q < end && (byte_class(*q) & kName)) ++q;
      while (q < end && (byte_class(*q) & kBlank)) ++q;
      if (q == p + 2 || q >= end || *q != '>') return nullptr;
      p = q + 1;
      if (--depth == 0) return p;
      if (depth < 0) return nullptr;
      continue;
    }
    if (k == '!' || k == '?') {  // comments, CDATA, PIs: the loop's
      return nullptr;
    }
    if (!name_start(k)) return nullptr;
    // A start tag: its name, then attributes, each after a blank, each
    // with a quoted value; none of them the must-understand mark.
    const char *q = p + 2;
    while (q < end && (byte_class(*q) & kName)) ++q;
    for (;;) {
      const char *blanks = q;
      while (q < end && (byte_class(*q) & kBlank)) ++q;
      if (q >= end) return nullptr;
      if (*q == '>') break;
      if (*q == '/') {
        if (q + 1 < end && q[1] == '>') {
          ++q;
          break;
        }
        return nullptr;
      }
      if (q == blanks || !name_start(static_cast<unsigned char>(*q))) return nullptr;
      const char *name = q;
      while (q < end && (byte_class(*q) & kName)) ++q;
      if (is_mark(name, q)) return nullptr;
      while (q < end && (byte_class(*q) & kBlank)) ++q;
      if (q >= end || *q != '=') return nullptr;
      ++q;
      while (q < end && (byte_class(*q) & kBlank)) ++q;
      if (q >= end || (*q != '"' && *q != '\'')) return nullptr;
      // The value, up to its closing quote.
      const unsigned char quote = static_cast<unsigned char>(*q++);
      for (;;) {
        q = plain_run(q, end, quote);
        if (q == end) return nullptr;
        const unsigned char v = static_cast<unsigned char>(*q);
        if (v == quote) {
          ++q;
          break;
        }
        if (v == '&') {
          size_t n = reference(q, end);
          if (!n) return nullptr;
          q += n;
        } else if (byte_class(*q) & kBlank) {
          ++q;
        } else {
          return nullptr;  // '<' or a control character
        }
      }
    }
    if (q >= end) return nullptr;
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
    while (p < end && (byte_class(*p) & kBlank)) ++p;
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
