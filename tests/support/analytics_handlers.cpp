// SPDX-License-Identifier: MIT
// The analytics and receiver handlers of the test host (both test
// executables link them): each records its call and runs the hook a test
// installed (vesk_test::set_hook, keyed "<binding>:<operation>", for example
// "tanre:GetRules" or "trv:GetReceiver"), or answers with the response as
// given.
#include "support/fixture.h"
#include "vesk/analytics.h"
#include "vesk/receiver.h"

#define VESK_TEST_ANALYTICS_HANDLER(SVC, OP, NS)                                              \
  extern "C" int __##SVC##__##OP(struct soap *soap, struct _##NS##__##OP *rq,                 \
                                 struct _##NS##__##OP##Response *rs) {                        \
    return vesk_test::handle(#SVC ":" #OP, soap, rq, rs);                                     \
  }
#define VESK_TEST_RECEIVER_HANDLER(SVC, OP) VESK_TEST_ANALYTICS_HANDLER(SVC, OP, SVC)
VESK_ANALYTICS_OPERATIONS(VESK_TEST_ANALYTICS_HANDLER)
VESK_RECEIVER_OPERATIONS(VESK_TEST_RECEIVER_HANDLER)
