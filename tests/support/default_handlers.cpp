// SPDX-License-Identifier: MIT
// Handlers of the device, relay, capability, network and media operations
// for the test host: weak definitions that record the call and run the
// test's hook.  A strong handler defined anywhere in the test host
// (handlers.cpp and the like) replaces its default.
#include "support/fixture.h"
#include "vesk/device_config.h"
#include "vesk/media.h"
#include "vesk/relay.h"

#define VESK_TEST_FALLBACK(SVC, OP)                                                                   \
  extern "C" __attribute__((weak)) int __##SVC##__##OP(struct soap *soap, struct _##SVC##__##OP *rq,  \
                                                      struct _##SVC##__##OP##Response *rs) {          \
    return vesk_test::handle(#SVC ":" #OP, soap, rq, rs);                                              \
  }

VESK_DEVICE_OPERATIONS(VESK_TEST_FALLBACK)
VESK_RELAY_OPERATIONS(VESK_TEST_FALLBACK)
VESK_CAPABILITY_OPERATIONS(VESK_TEST_FALLBACK)
VESK_NETWORK_OPERATIONS(VESK_TEST_FALLBACK)
VESK_MEDIA_OPERATIONS(VESK_TEST_FALLBACK)
