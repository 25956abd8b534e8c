// SPDX-License-Identifier: MIT
// The one frame every operation handler runs in.  The library calls the
// handler's entry point (`__tds__GetDeviceInformation`); the entry admits
// the caller by the handler's name before anything of the handler runs,
// puts an empty request record where the body held none, runs the
// handler's body and sends the reply headers after a successful body.  A
// handler is written as its body only:
//
//   VESK_HANDLER(__tds__GetDeviceInformation, request, response) {
//     ...fill *response...
//     return SOAP_OK;
//   }
//
// The body returns SOAP_OK for the answer the frame then sends, a fault's
// code (sender_fault(), eom() ...) which the frame returns as it is, or
// kParked when nothing is sent now.  The entry's records are those the
// library declares for it, so a handler whose name is not an operation of
// the library does not compile.
#pragma once

#include <stdsoap2.h>

#include <cstddef>

#include "host/auth/auth.h"

namespace vesk_camera {

// A body's answer when nothing is to be sent now: the request is parked on
// the connection layer and its answer goes out later through the deferred
// send half (which sends the reply headers itself, done()), or the body sent
// the answer itself.
inline constexpr int kParked = SOAP_STOP;

namespace frame {

// The records of an entry point, read from the library's declaration.
template <typename F>
struct Entry;
template <typename Req, typename Resp>
struct Entry<int(struct soap *, Req *, Resp *)> {
  using Request = Req;
  using Response = Resp;
};
template <typename Req>
struct Entry<int(struct soap *, Req *)> {
  using Request = Req;
};

// The steps before the body: admit() by the handler's name, then the
// request record the body works on: `*request` itself, or a zero-filled
// record of `size` bytes where the body held none (an empty Body, a nil or
// referenced request element), which the body then refuses or serves as it
// would an element without children; with `missing` such a request is
// refused here instead (env:Sender, ter:InvalidArgVal, `missing` as the
// reason).
// Nonzero is the code the entry returns.
int enter(struct soap *soap, const char *handler, void **request, size_t size, const char *missing);
template <typename Req>
int enter(struct soap *soap, const char *handler, Req **request, const char *missing) {
  void *p = *request;
  int rc = enter(soap, handler, &p, sizeof(Req), missing);
  *request = static_cast<Req *>(p);
  return rc;
}
// The step after the body: the reply headers (done()) when the body
// succeeded, else the body's own code.
int leave(struct soap *soap, int rc);

}  // namespace frame
}  // namespace vesk_camera

#define VESK_FRAME_ENTRY_(ENTRY, MISSING, REQ, RESP)                                                           \
  using ENTRY##_records = vesk_camera::frame::Entry<decltype(ENTRY)>;                                        \
  static int ENTRY##_body(struct soap *, ENTRY##_records::Request *, ENTRY##_records::Response *);           \
  extern "C" int ENTRY(struct soap *soap, ENTRY##_records::Request *request,                                 \
                       ENTRY##_records::Response *response) {                                                \
    if (int e = vesk_camera::frame::enter(soap, #ENTRY, &request, MISSING)) return e;                        \
    return vesk_camera::frame::leave(soap, ENTRY##_body(soap, request, response));                           \
  }                                                                                                          \
  static int ENTRY##_body([[maybe_unused]] struct soap *soap, [[maybe_unused]] ENTRY##_records::Request *REQ, \
                          [[maybe_unused]] ENTRY##_records::Response *RESP)

// A handler whose empty request is served as an element without children.
#define VESK_HANDLER(ENTRY, REQ, RESP) VESK_FRAME_ENTRY_(ENTRY, nullptr, REQ, RESP)
// A handler that refuses an empty request with the reason `MISSING`.
#define VESK_HANDLER_REFUSING_EMPTY(ENTRY, MISSING, REQ, RESP) VESK_FRAME_ENTRY_(ENTRY, MISSING, REQ, RESP)
// A one-way operation's handler: admitted and given its request the same
// way; nothing is written back, so no reply headers either, and the body
// returns what the entry returns.
#define VESK_ONEWAY_HANDLER(ENTRY, REQ)                                                                  \
  using ENTRY##_records = vesk_camera::frame::Entry<decltype(ENTRY)>;                                  \
  static int ENTRY##_body(struct soap *, ENTRY##_records::Request *);                                  \
  extern "C" int ENTRY(struct soap *soap, ENTRY##_records::Request *request) {                          \
    if (int e = vesk_camera::frame::enter(soap, #ENTRY, &request, nullptr)) return e;                  \
    return ENTRY##_body(soap, request);                                                                \
  }                                                                                                    \
  static int ENTRY##_body([[maybe_unused]] struct soap *soap, [[maybe_unused]] ENTRY##_records::Request *REQ)
