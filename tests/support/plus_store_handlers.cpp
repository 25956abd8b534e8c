// SPDX-License-Identifier: MIT
// The handlers of the plus service's recorder operations in the test host
// (both test executables link them): each records its call and runs the hook
// a test installed (vesk_test::set_hook, keyed "tvx:<operation>"), or
// answers with the response as given.
#include "support/fixture.h"
#include "vesk/plus_store.h"

#define VESK_TEST_PLUS_STORE_HANDLER(SVC, OP)                                                              \
  extern "C" int __tvx__##OP(struct soap *soap, struct _tvx__##OP *rq, struct _tvx__##OP##Response *rs) { \
    return vesk_test::handle("tvx:" #OP, soap, rq, rs);                                                    \
  }
VESK_PLUS_STORE_OPERATIONS(VESK_TEST_PLUS_STORE_HANDLER)
