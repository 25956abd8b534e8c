// Fallback handlers: every operation of a service header that the camera
// does not simulate yet answers with the ONVIF "action not supported"
// receiver fault.  They are weak, so the real handler of an operation (in
// that service's own file) takes its place, and a service the library adds
// links before its handlers are written.
#include "host/reply.h"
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

namespace {
int not_supported(struct soap *soap) {
  vesk_camera::reply_headers(soap);
  return vesk_camera::receiver_fault(soap, "ter:ActionNotSupported", nullptr, "Optional Action Not Implemented");
}
}  // namespace

#define VESK_UNSUPPORTED(SVC, OP)                                                                      \
  extern "C" __attribute__((weak)) int __##SVC##__##OP(struct soap *soap, struct _##SVC##__##OP *,     \
                                                       struct _##SVC##__##OP##Response *) {             \
    return not_supported(soap);                                                                        \
  }
#define VESK_UNSUPPORTED_TDS(OP) VESK_UNSUPPORTED(tds, OP)
#define VESK_UNSUPPORTED_TRT(OP) VESK_UNSUPPORTED(trt, OP)
#define VESK_UNSUPPORTED_TIMG(OP) VESK_UNSUPPORTED(timg, OP)
// Device-IO operations name their own request and response records.
#define VESK_UNSUPPORTED_TMD(OP, REQ, REQTAG, RESP, RESPTAG)                                  \
  extern "C" __attribute__((weak)) int __tmd__##OP(struct soap *soap, struct REQ *, struct RESP *) { \
    return not_supported(soap);                                                                 \
  }

#ifdef VESK_DEVICE_OPERATIONS
VESK_DEVICE_OPERATIONS(VESK_UNSUPPORTED_TDS)
#endif
#ifdef VESK_CAPABILITY_OPERATIONS
VESK_CAPABILITY_OPERATIONS(VESK_UNSUPPORTED_TDS)
#endif
#ifdef VESK_NETWORK_OPERATIONS
VESK_NETWORK_OPERATIONS(VESK_UNSUPPORTED_TDS)
#endif
#ifdef VESK_RELAY_OPERATIONS
VESK_RELAY_OPERATIONS(VESK_UNSUPPORTED_TDS)
#endif
#ifdef VESK_MEDIA_OPERATIONS
VESK_MEDIA_OPERATIONS(VESK_UNSUPPORTED_TRT)
#endif
#ifdef VESK_IMAGING_OPERATIONS
VESK_IMAGING_OPERATIONS(VESK_UNSUPPORTED_TIMG)
#endif
#ifdef VESK_DEVICEIO_OPERATIONS
VESK_DEVICEIO_OPERATIONS(VESK_UNSUPPORTED_TMD)
#endif
