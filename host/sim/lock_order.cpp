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
// The highest rank this thread holds (0: none).
thread_local int held = 0;
}  // namespace

void RankedMutex::check() const {
  const int rank = static_cast<int>(rank_);
  if (held >= rank) {
    std::fprintf(stderr, "vesk-camera: lock order: the %s lock taken while holding the %s lock\n",
                 lock_name(rank_), lock_name(static_cast<LockRank>(held)));
    std::abort();
  }
}

void RankedMutex::taken() {
  outer_ = held;
  held = static_cast<int>(rank_);
}

void RankedMutex::released() { held = outer_; }

}  // namespace vesk_camera
