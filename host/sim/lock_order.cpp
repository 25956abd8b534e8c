// SPDX-License-Identifier: MIT
#include "host/sim/lock_order.h"

#include <cstdio>
#include <cstdlib>

namespace vesk_camera {

const char *lock_name(LockRank rank) {
  switch (rank) {
    case LockRank::kEvents: return "event engine";
    case LockRank::kPtz: return "PTZ";
    case LockRank::kPlus: return "plus";
    case LockRank::kMedia: return "media";
    case LockRank::kRelays: return "relays";
    case LockRank::kAnalytics: return "analytics";
    case LockRank::kCamera: return "camera";
  }
  return "?";
}

namespace {
// The ranks of the locks this thread holds, one bit each: locks may be
// released in any order.
thread_local unsigned held = 0;

int highest(unsigned ranks) { return ranks ? 31 - __builtin_clz(ranks) : 0; }
}  // namespace

void RankedMutex::check() const {
  const int rank = static_cast<int>(rank_);
  if (highest(held) >= rank) {
    std::fprintf(stderr, "vesk-camera: lock order: the %s lock taken while holding the %s lock\n",
                 lock_name(rank_), lock_name(static_cast<LockRank>(highest(held))));
    std::abort();
  }
}

void RankedMutex::taken() const { held |= 1u << static_cast<int>(rank_); }

void RankedMutex::released() const { held &= ~(1u << static_cast<int>(rank_)); }

}  // namespace vesk_camera
