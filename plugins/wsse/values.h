// SPDX-License-Identifier: MIT
// The values of a username token as the verification reads them: canonical
// Base64 and xsd:dateTime texts.  Internal; the library's tests compare them
// with the runtime's own converters.
#pragma once

#include <cstddef>
#include <cstdint>

struct soap;

namespace vesk {

// Largest text wsse_base64 looks at: the Base64 of 66 bytes.
constexpr size_t kBase64TextMax = 88;

// Decodes `text`, canonical Base64 (the text the runtime's encoder writes
// for the bytes: standard alphabet, '=' padding, unused low bits clear, no
// white space) of 1 to `max` bytes (max at most 64), into out (room for
// max bytes).  False for any other text.
bool wsse_base64(const char *text, size_t max, unsigned char *out, size_t *len);

// Seconds since the epoch of an xsd:dateTime text as the runtime converts
// it (soap_s2dateTime); false when it does not convert.
bool wsse_time(struct soap *soap, const char *text, int64_t *out);

}  // namespace vesk
