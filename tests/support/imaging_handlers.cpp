// SPDX-License-Identifier: MIT
// The imaging handlers of the test host (both test executables link them):
// each records its call and runs the hook a test installed (vesk_test::set_hook, keyed "timg:<operation>"), or
// answers with the response as given.
#include "support/fixture.h"
#include "vesk/imaging.h"

#define VESK_TEST_IMAGING_HANDLER(SVC, OP)                                                    \
  extern "C" int __timg__##OP(struct soap *soap, struct _timg__##OP *rq, struct _timg__##OP##Response *rs) { \
    return vesk_test::handle("timg:" #OP, soap, rq, rs);                                      \
  }
VESK_IMAGING_OPERATIONS(VESK_TEST_IMAGING_HANDLER)
