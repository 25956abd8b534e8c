// SPDX-License-Identifier: MIT
// The event handlers of the test host (both test executables link them):
// each records its call and runs the hook a test installed
// (vesk_test::set_hook, keyed "<binding>:<operation>", for example
// "tes_psmb:Renew"), or answers with the response as given.  The one-way
// Notify handlers get a null response.
#include "support/fixture.h"
#include "vesk/events.h"

#define VESK_TEST_EVENTS_HANDLER(SVC, OP, NS)                                                 \
  extern "C" int __##SVC##__##OP(struct soap *soap, struct _##NS##__##OP *rq,                 \
                                 struct _##NS##__##OP##Response *rs) {                        \
    return vesk_test::handle(#SVC ":" #OP, soap, rq, rs);                                     \
  }
#define VESK_TEST_EVENTS_ONEWAY(SVC, OP, NS)                                                  \
  extern "C" int __##SVC##__##OP(struct soap *soap, struct _##NS##__##OP *rq) {               \
    return vesk_test::handle(#SVC ":" #OP, soap, rq, nullptr);                                \
  }
VESK_EVENTS_OPERATIONS(VESK_TEST_EVENTS_HANDLER)
VESK_EVENTS_ONEWAY(VESK_TEST_EVENTS_ONEWAY)
