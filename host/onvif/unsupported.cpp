// Fallback handlers: every operation of a service header that the camera
// does not simulate yet answers with the ONVIF "action not supported"
// receiver fault.  They are weak, so the real handler of an operation (in
// that service's own file) takes its place, and a service the library adds
// links before its handlers are written.
#include "host/onvif/reply.h"
#include "vesk_server.h"
// Service headers the umbrella header may not carry yet.
#if __has_include("vesk/device_config.h")
#include "vesk/device_config.h"
#endif
#if __has_include("vesk/relay.h")
#include "vesk/relay.h"
#endif
#if __has_include("vesk/imaging.h")
#include "vesk/imaging.h"
#endif
#if __has_include("vesk/deviceio.h")
#include "vesk/deviceio.h"
#endif
#if __has_include("vesk/events.h")
#include "vesk/events.h"
#endif
#if __has_include("vesk/plus_store.h")
#include "vesk/plus_store.h"
#endif
#if __has_include("vesk/search.h")
#include "vesk/search.h"
#include "vesk/replay.h"
#endif
#if __has_include("vesk/plus.h")
#include "vesk/plus.h"
#endif

namespace {
int not_supported(struct soap *soap) {
  vesk_camera::reply_headers(soap);
  return vesk_camera::receiver_fault(soap, "ter:ActionNotSupported", nullptr, "Optional Action Not Implemented");
}
}  // namespace

#define VESK_UNSUPPORTED(SVC, OP, NS)                                                                  \
  extern "C" __attribute__((weak)) int __##SVC##__##OP(struct soap *soap, struct _##NS##__##OP *,      \
                                                       struct _##NS##__##OP##Response *) {              \
    return not_supported(soap);                                                                        \
  }
// Rows X(service, operation) of the operation lists, and X(service,
// operation, namespace) of the operations on another service's records.
#define VESK_UNSUPPORTED_OP(SVC, OP) VESK_UNSUPPORTED(SVC, OP, SVC)

#ifdef VESK_DEVICE_OPERATIONS
VESK_DEVICE_OPERATIONS(VESK_UNSUPPORTED_OP)
#endif
#ifdef VESK_CAPABILITY_OPERATIONS
VESK_CAPABILITY_OPERATIONS(VESK_UNSUPPORTED_OP)
#endif
#ifdef VESK_NETWORK_OPERATIONS
VESK_NETWORK_OPERATIONS(VESK_UNSUPPORTED_OP)
#endif
#ifdef VESK_RELAY_OPERATIONS
VESK_RELAY_OPERATIONS(VESK_UNSUPPORTED_OP)
#endif
#ifdef VESK_MEDIA_OPERATIONS
VESK_MEDIA_OPERATIONS(VESK_UNSUPPORTED_OP)
#endif
#ifdef VESK_IMAGING_OPERATIONS
VESK_IMAGING_OPERATIONS(VESK_UNSUPPORTED_OP)
#endif
#ifdef VESK_DEVICEIO_OPERATIONS
VESK_DEVICEIO_OPERATIONS(VESK_UNSUPPORTED_OP)
VESK_DEVICEIO_BORROWED(VESK_UNSUPPORTED)
#endif
#ifdef VESK_EVENTS_OPERATIONS
VESK_EVENTS_OPERATIONS(VESK_UNSUPPORTED)
// One-way: there is no response to carry a fault, so the notification is
// dropped and the connection closed.
#define VESK_UNSUPPORTED_ONEWAY(SVC, OP, NS) \
  extern "C" __attribute__((weak)) int __##SVC##__##OP(struct soap *, struct _##NS##__##OP *) { return SOAP_OK; }
VESK_EVENTS_ONEWAY(VESK_UNSUPPORTED_ONEWAY)
#endif
#ifdef VESK_ANALYTICS_OPERATIONS
VESK_ANALYTICS_OPERATIONS(VESK_UNSUPPORTED)
#endif
#ifdef VESK_RECEIVER_OPERATIONS
VESK_RECEIVER_OPERATIONS(VESK_UNSUPPORTED_OP)
#endif
#ifdef VESK_PLUS_STORE_OPERATIONS
VESK_PLUS_STORE_OPERATIONS(VESK_UNSUPPORTED_OP)
#endif
#ifdef VESK_SEARCH_OPERATIONS
VESK_SEARCH_OPERATIONS(VESK_UNSUPPORTED_OP)
VESK_REPLAY_OPERATIONS(VESK_UNSUPPORTED_OP)
#endif
#ifdef VESK_PLUS_OPERATIONS
#define VESK_UNSUPPORTED_PLUS(SVC, OP)                                                                  \
  extern "C" __attribute__((weak)) int __tvx__##OP(struct soap *soap, struct VESK_PLUS_REQUEST_##OP *, \
                                                   struct _tvx__##OP##Response *) {                     \
    return not_supported(soap);                                                                         \
  }
VESK_PLUS_OPERATIONS(VESK_UNSUPPORTED_PLUS)
#endif
