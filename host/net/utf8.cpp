// SPDX-License-Identifier: MIT
#include "host/net/utf8.h"

namespace vesk_camera {

bool valid_utf8(const char *text, size_t size) {
  const auto *p = reinterpret_cast<const unsigned char *>(text);
  const unsigned char *end = p + size;
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    // The lead byte fixes the length and the range the second byte may take
    // (which rules out overlong forms, surrogates and values past U+10FFFF).
    size_t n;
    unsigned char lo = 0x80, hi = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) {
      n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
      n = 3;
      if (c == 0xe0) lo = 0xa0;
      if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      n = 4;
      if (c == 0xf0) lo = 0x90;
      if (c == 0xf4) hi = 0x8f;
    } else {
      return false;
    }
    if (static_cast<size_t>(end - p) < n) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (size_t i = 2; i < n; ++i)
      if (p[i] < 0x80 || p[i] > 0xbf) return false;
    p += n;
  }
  return true;
}

}  // namespace vesk_camera
