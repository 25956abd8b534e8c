// SPDX-License-Identifier: MIT
// The replay cache on a clock of the test's own: how long entries live,
// tokens dated ahead of the camera's clock included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugins/wsse/replay.h"
#include "vesk/wsse.h"

namespace {

constexpr int64_t kT = 1800000000;  // the test's "now"

struct Digest {
  unsigned char digest[VESK_SHA1_DIGEST_SIZE];
  unsigned char nonce[16];
};

// Digest and nonce bytes no other token of the process has.
Digest fresh() {
  static unsigned serial = 0;
  Digest d;
  std::memset(&d, 0x5a, sizeof d);
  ++serial;
  std::memcpy(d.digest, &serial, sizeof serial);
  std::memcpy(d.nonce, &serial, sizeof serial);
  return d;
}

bool take(const std::string &user, const Digest &d, int64_t created, int64_t now) {
  return vesk::replay_record(user.c_str(), d.digest, d.nonce, sizeof d.nonce, created, now);
}

// Every entry leaves the cache WSSE_REPLAY_WINDOW seconds after it was
// made at the latest: one dated ahead of the clock leaves with one dated
// now, not its window later.  Its replay stays refused after it left,
// while the account's newer tokens are taken.
TEST(ReplayCache, EntriesDatedAheadLiveAsLongAndStayRefused) {
  struct Case {
    const char *what;
    int64_t created;  // relative to kT
  } cases[] = {
      {"dated now", 0},
      {"dated ahead, at the limit", WSSE_CREATED_AHEAD},
      {"dated ahead", WSSE_CREATED_AHEAD / 2},
      {"dated behind", -WSSE_REPLAY_WINDOW / 2},
  };
  int64_t start = kT;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string user = std::string("user ") + c.what;
    const Digest d = fresh();
    ASSERT_TRUE(take(user, d, start + c.created, start));
    const size_t held = soap_wsse_replay_cache_size();
    EXPECT_TRUE(take(user, d, start + c.created, start + WSSE_REPLAY_WINDOW));  // count 1, still held
    // A second later every one of them has left.
    const int64_t later = start + WSSE_REPLAY_WINDOW + 1;
    EXPECT_TRUE(take(user, fresh(), later, later));  // purges, and takes a token dated now
    EXPECT_EQ(soap_wsse_replay_cache_size(), held);  // one left, one came
    if (start + c.created >= later - WSSE_REPLAY_WINDOW) {
      // The token would still pass the date check: its replay is refused.
      EXPECT_FALSE(take(user, d, start + c.created, later));
    }
    start = later + 2 * WSSE_REPLAY_WINDOW;  // every entry of this case gone before the next
  }
}

// When the cache is shrunk to nothing, a token is refused rather than taken
// unrecorded, and tokens come in again once it has room.
TEST(ReplayCache, NoRoomRefusesAndNeverTakesUnrecorded) {
  const size_t bytes = soap_wsse_replay_cache_bytes();
  const int64_t now = kT + 100 * WSSE_REPLAY_WINDOW;
  soap_wsse_set_replay_cache_bytes(1);
  const Digest d = fresh();
  EXPECT_FALSE(take("anyone", d, now, now));
  soap_wsse_set_replay_cache_bytes(bytes);
  EXPECT_TRUE(take("anyone", d, now, now));
  EXPECT_TRUE(take("anyone", d, now, now));
  EXPECT_TRUE(take("anyone", d, now, now));
  EXPECT_FALSE(take("anyone", d, now, now));  // the fourth presentation
}

}  // namespace
