// SPDX-License-Identifier: MIT
// The ranks of the simulated camera's locks, and the mutex that checks them.
// The order itself, and why, is written where the camera's states are
// declared: host/sim/camera.h.  A thread holding one of these locks may
// take only a lock of a higher rank; the camera stops at the first lock
// taken out of order and names both locks, whatever the timing (the check
// is one thread-local compare per lock).
#pragma once

#include <mutex>

namespace vesk_camera {

enum class LockRank : int {
  kEvents = 1,  // the event engine
  kPlus,        // tracks and privacy masks (a track moves the PTZ dome)
  kPtz,         // PTZ nodes, presets and tours
  kMedia,       // profiles, configurations, imaging, OSDs
  kRelays,      // relay outputs
  kAnalytics,   // analytics modules and rules
  kCamera,      // identity, clock, scopes, network
};

const char *lock_name(LockRank rank);

// A mutex with its rank, checked against the locks the thread holds.
class RankedMutex {
 public:
  explicit RankedMutex(LockRank rank) : rank_(rank) {}
  RankedMutex(const RankedMutex &) = delete;
  RankedMutex &operator=(const RankedMutex &) = delete;

  void lock() {
    check();
    mutex_.lock();
    taken();
  }
  void unlock() {
    released();
    mutex_.unlock();
  }

 private:
  void check() const;
  void taken() const;
  void released() const;
  std::mutex mutex_;
  const LockRank rank_;
};

}  // namespace vesk_camera
