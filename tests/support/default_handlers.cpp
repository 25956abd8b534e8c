// Fallback handlers for every operation the library binds: weak definitions
// that record the call and run the test's hook, so that the suite links as
// soon as a service lands.  A strong handler defined anywhere in the test
// host (handlers.cpp and the like) replaces its fallback.
#include "support/fixture.h"

#if __has_include("vesk/relay.h")
#include "vesk/relay.h"
#endif
#if __has_include("vesk/device_config.h")
#include "vesk/device_config.h"
#endif
#if __has_include("vesk/media.h")
#include "vesk/media.h"
#endif

#define VESK_TEST_FALLBACK(SVC, OP)                                                                   \
  extern "C" __attribute__((weak)) int __##SVC##__##OP(struct soap *soap, struct _##SVC##__##OP *rq,  \
                                                      struct _##SVC##__##OP##Response *rs) {          \
    return vesk_test::handle(#SVC ":" #OP, soap, rq, rs);                                              \
  }

VESK_DEVICE_OPERATIONS(VESK_TEST_FALLBACK)
#ifdef VESK_RELAY_OPERATIONS
VESK_RELAY_OPERATIONS(VESK_TEST_FALLBACK)
#endif
#ifdef VESK_CAPABILITY_OPERATIONS
VESK_CAPABILITY_OPERATIONS(VESK_TEST_FALLBACK)
#endif
#ifdef VESK_NETWORK_OPERATIONS
VESK_NETWORK_OPERATIONS(VESK_TEST_FALLBACK)
#endif
#ifdef VESK_MEDIA_OPERATIONS
VESK_MEDIA_OPERATIONS(VESK_TEST_FALLBACK)
#endif
