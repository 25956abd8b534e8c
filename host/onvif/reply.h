// SPDX-License-Identifier: MIT
// Helpers every service's handlers share: response memory, faults in the
// ONVIF style, and the address the client reached the camera on.
#pragma once

#include <stdsoap2.h>

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "vesk/record.h"

namespace vesk_camera {

// Drops the request's header blocks so that none is echoed in the response.
// admit() calls it for every handler (host/onvif/frame.h).
inline void reply_headers(struct soap *soap) { soap->header = nullptr; }

// A zero-filled record in the context's memory (released with the message).
template <typename T>
T *fresh(struct soap *soap) {
  void *p = soap_malloc(soap, sizeof(T));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(T));
  return static_cast<T *>(p);
}
// A value in the context's memory (an optional field's pointer); null when
// memory runs out.
template <typename T>
T *value(struct soap *soap, T v) {
  T *p = fresh<T>(soap);
  if (p) *p = v;
  return p;
}
// A text field pointing at a constant (the writers never change it).
inline char *constant(const char *s) { return const_cast<char *>(s); }
// The subcode of a request whose arguments the camera refuses.
inline constexpr char kInvalidArgVal[] = "ter:InvalidArgVal";
// A handler's answer when the context's memory runs out.
inline int eom(struct soap *soap) { return soap->error = SOAP_EOM; }
// An optional xsd:boolean holding `v`; null when memory runs out.
inline enum xsd__boolean *flag(struct soap *soap, bool v) {
  return value(soap, v ? xsd__boolean__true_ : xsd__boolean__false_);
}
// `s` without the spaces, tabs and line ends around it.
inline std::string_view trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n";
  size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}
template <typename T>
T *fresh_array(struct soap *soap, size_t n) {
  if (n == 0) return nullptr;
  void *p = soap_malloc(soap, n * sizeof(T));
  if (!p) return nullptr;
  std::memset(p, 0, n * sizeof(T));
  return static_cast<T *>(p);
}

// The code held in an enumeration field.  Outside strict mode the reader
// stores any decimal number there, which may lie outside the enumeration's
// range; loading such a value as the enumeration type is undefined in C++,
// so handlers read the bytes as the underlying integer.
template <typename E>
std::underlying_type_t<E> code(const E &field) {
  std::underlying_type_t<E> v;
  static_assert(sizeof v == sizeof field);
  std::memcpy(&v, &field, sizeof v);
  return v;
}

// A copy of `text` in the context's memory.
char *text(struct soap *soap, std::string_view value);

// ONVIF faults: env:Sender (or env:Receiver) with the subcode `subcode`
// ("ter:InvalidArgVal") and, under SOAP 1.2, the nested subcode `detail`
// ("ter:InvalidDateTime") when given.  Under SOAP 1.1 the fault code is the
// subcode.  Return the code the handler returns.
int sender_fault(struct soap *soap, const char *subcode, const char *detail, const char *reason);
int receiver_fault(struct soap *soap, const char *subcode, const char *detail, const char *reason);

// "http://HOST:PORT" as the client reached this camera ("https://..." over
// TLS): the local address of the connection, or the Host the request named
// when there is no socket.
std::string base_url(struct soap *soap);

}  // namespace vesk_camera
