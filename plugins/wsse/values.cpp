// SPDX-License-Identifier: MIT
// Canonical Base64 and xsd:dateTime texts of username tokens.
#include "plugins/wsse/values.h"

#include <stdsoap2.h>

#include <cstring>
#include <ctime>

namespace vesk {
namespace {

// Turns the Nonce, digest and date texts of a username token into bytes and epoch seconds. Base64
// goes through a lookup table built at compile time, and a text is refused unless it is the one
// canonical spelling of its bytes. Dates in the common UTC form are computed here, and the rest
// fall through to the runtime's converter. No state is kept between calls.
constexpr struct Base64Values {
  int8_t of[256] = {};
  constexpr Base64Values() {
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int c = 0; c < 256; ++c) of[c] = -1;
    for (int i = 0; i < 64; ++i) of[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  }
} kBase64;

inline int b64(char c) { return kBase64.of[static_cast<unsigned char>(c)]; }

// Digits of text[at, at + n); -1 when one is not a digit.
int digits(const char *text, size_t at, size_t n) {
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t days_from_civil(int y, int m, int d) {
  // Counts years from March, so that a leap day ends the year: January and February belong to the
  // year before.
  y -= m <= 2;
  const int era = y / 400;
  const int yoe = y - era * 400;
  // Day of the March-based year: 1 March gives 0, 1 January gives 306.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<int64_t>(era) * 146097 + doe - 719468;
}

// The common form "YYYY-MM-DDThh:mm:ss", maybe a fraction, then "Z", with
// every field in its range and a time a 32-bit time_t holds; false for
// anything else, which the runtime's converter then judges.
bool plain_time(const char *t, int64_t *out) {
  // The length test comes first, so the fixed positions after it lie inside the text.
  if (std::strlen(t) < 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':') return false;
  const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
  const int hour = digits(t, 11, 2), minute = digits(t, 14, 2), second = digits(t, 17, 2);
  // A field with a non-digit arrives as -1 and fails its lower bound here.
  if (year < 1970 || year > 2037 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59)
    return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap)) return false;
  const char *p = t + 19;
  if (*p == '.') {
    const char *f = ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == f) return false;
  }
  // The fraction is checked but dropped: 12:00:00.9Z counts as 12:00:00.
  if (p[0] != 'Z' || p[1]) return false;
  *out = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return true;
}

}  // namespace

bool wsse_base64(const char *text, size_t max, unsigned char *out, size_t *len) {
  const size_t n = strnlen(text, kBase64TextMax + 1);
  // With max 20 this allows 28 characters. A text longer than kBase64TextMax counts as 89, no
  // multiple of 4, so `bytes` cannot overflow.
  if (n == 0 || n % 4 || n > 4 * ((max + 2) / 3)) return false;
  unsigned char bytes[kBase64TextMax / 4 * 3];
  size_t o = 0;
  for (size_t i = 0; i < n; i += 4) {
    const int a = b64(text[i]), b = b64(text[i + 1]);
    if (a < 0 || b < 0) return false;
    bytes[o++] = static_cast<unsigned char>(a << 2 | b >> 4);
    // Padding is accepted in the last group only; elsewhere '=' maps to -1 and fails.
    if (i + 4 == n && text[i + 3] == '=') {
      if (text[i + 2] == '=') {
        // "QQ==" gives the byte 65; "QR==" would give the same byte with a stray low bit, so it is
        // refused.
        if (b & 15) return false;
        break;
      }
      const int c = b64(text[i + 2]);
      if (c < 0 || (c & 3)) return false;
      bytes[o++] = static_cast<unsigned char>((b & 15) << 4 | c >> 2);
      break;
    }
    const int c = b64(text[i + 2]), d = b64(text[i + 3]);
    if (c < 0 || d < 0) return false;
    bytes[o++] = static_cast<unsigned char>((b & 15) << 4 | c >> 2);
    bytes[o++] = static_cast<unsigned char>((c & 3) << 6 | d);
  }
  // The length test rounds up to whole groups: 28 unpadded characters make 21 bytes, too many for
  // a max of 20.
  if (o > max) return false;
  std::memcpy(out, bytes, o);
  *len = o;
  return true;
}

bool wsse_time(struct soap *soap, const char *text, int64_t *out) {
  if (plain_time(text, out)) return true;
  time_t t = 0;
  if (soap_s2dateTime(soap, text, &t) != SOAP_OK) {
    // Clears the converter's error, leaving the caller to choose the fault.
    soap->error = SOAP_OK;
    return false;
  }
  *out = static_cast<int64_t>(t);
  return true;
}

}  // namespace vesk
