// SPDX-License-Identifier: MIT
/* The public headers in a host built with -Wall -Wextra -Wpedantic -Werror,
 * compiled as ISO C (C11) and, as pedantic.cpp, as C++17 and C++20
 * (tests/c_headers/pedantic.sh). */
#include "vesk_server.h"
#include "vesk/wsa.h"
#include "vesk/wsse.h"

#ifdef __cplusplus
#define VESK_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define VESK_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* A record without fields is one byte, for a C host as for a C++ one. */
VESK_STATIC_ASSERT(sizeof(struct _tds__GetDeviceInformation) == 1, "empty request record");
VESK_STATIC_ASSERT(sizeof(struct _tds__SetSystemDateAndTimeResponse) == 1, "empty response record");

int vesk_pedantic_host(struct soap *soap);
int vesk_pedantic_host(struct soap *soap) {
  struct _tds__GetDeviceInformation request = {0};
  (void)request;
  return VeskOnvif_serve(soap);
}
