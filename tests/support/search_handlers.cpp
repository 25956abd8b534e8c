// SPDX-License-Identifier: MIT
// The recording search and replay handlers of the test host (both test
// executables link them): each records its call and runs the hook a test
// installed (vesk_test::set_hook, keyed "tse:<operation>" or
// "trp:<operation>"), or answers with the response as given.
#include "support/fixture.h"
#include "vesk/replay.h"
#include "vesk/search.h"

#define VESK_TEST_SEARCH_HANDLER(SVC, OP)                                                                    \
  extern "C" int __##SVC##__##OP(struct soap *soap, struct _##SVC##__##OP *rq,                               \
                                 struct _##SVC##__##OP##Response *rs) {                                      \
    return vesk_test::handle(#SVC ":" #OP, soap, rq, rs);                                                    \
  }
VESK_SEARCH_OPERATIONS(VESK_TEST_SEARCH_HANDLER)
VESK_REPLAY_OPERATIONS(VESK_TEST_SEARCH_HANDLER)
