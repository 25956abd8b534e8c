// SPDX-License-Identifier: MIT
// The PTZ handlers of the test host (both test executables link them): each
// records its call and runs the hook a test installed (vesk_test::set_hook,
// keyed "tptz:<operation>"), or answers with the response as given.
#include "support/fixture.h"
#include "vesk/ptz.h"

#define VESK_TEST_PTZ_HANDLER(SVC, OP)                                                                        \
  extern "C" int __tptz__##OP(struct soap *soap, struct _tptz__##OP *rq, struct _tptz__##OP##Response *rs) { \
    return vesk_test::handle("tptz:" #OP, soap, rq, rs);                                                     \
  }
VESK_PTZ_OPERATIONS(VESK_TEST_PTZ_HANDLER)
