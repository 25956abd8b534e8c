// SPDX-License-Identifier: MIT
// The plus handlers of the test host (both test executables link them): each
// records its call and runs the hook a test installed (vesk_test::set_hook,
// keyed "tvx:<operation>"), or answers with the response as given.
#include "support/fixture.h"
#include "vesk/plus.h"

#define VESK_TEST_PLUS_NAMED_HANDLER(SVC, OP, REQ, RESP)                                               \
  extern "C" int __tvx__##OP(struct soap *soap, struct _tvx__##REQ *rq, struct _tvx__##RESP *rs) {  \
    return vesk_test::handle("tvx:" #OP, soap, rq, rs);                                                \
  }
#define VESK_TEST_PLUS_HANDLER(SVC, OP) VESK_TEST_PLUS_NAMED_HANDLER(SVC, OP, OP, OP##Response)
VESK_PLUS_OPERATIONS(VESK_TEST_PLUS_HANDLER)
VESK_PLUS_NAMED_OPERATIONS(VESK_TEST_PLUS_NAMED_HANDLER)
