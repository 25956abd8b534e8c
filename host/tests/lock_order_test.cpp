// SPDX-License-Identifier: MIT
// The simulated camera's locks are taken in one order: a lock taken against
// it stops the camera at once, naming both locks, whether or not another
// thread is there to deadlock with.
#include <gtest/gtest.h>

#include "host/tests/support.h"
#include "host/sim/events_engine.h"
#include "host/sim/media_state.h"
#include "host/sim/relays.h"
#include "host/sim/state.h"

namespace {

using vesk_camera::Camera;
using vesk_camera::EventEngine;
using vesk_camera::Media;
using vesk_camera::Relays;

TEST(LockOrder, TheEngineReadsTheStatesUnderItsOwnLock) {
  // Property events report the media, relay and analytics states, read
  // while the engine holds its lock: the order's right way.
  EXPECT_FALSE(vesk_test::sim().events.properties().empty());
  vesk_test::sim().relays.visit([](const auto &) {
    vesk_test::sim().camera.visit_network([](auto &) { return 0; });
    return 0;
  });
}

// The default death test style forks without exec, which the cross build's
// emulator also runs; no thread of the camera runs here.
TEST(LockOrderDeathTest, ALockTakenAgainstTheOrderStops) {
  EXPECT_DEATH(vesk_test::sim().media.visit([](auto &) { return vesk_test::sim().events.subscriptions(); }),
               "lock order: the event engine lock taken while holding the media lock");
  EXPECT_DEATH(vesk_test::sim().camera.visit_network([](auto &) {
    return vesk_test::sim().relays.exists("relay0");
  }),
               "lock order: the relays lock taken while holding the camera lock");
}

}  // namespace
