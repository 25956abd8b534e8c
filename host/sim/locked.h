// SPDX-License-Identifier: MIT
// A state the handlers share, held behind one lock of its rank
// (host/sim/lock_order.h): visit() is the only way to it, so every reader
// and writer takes the lock.
#pragma once

#include <mutex>

#include "host/sim/lock_order.h"

namespace vesk_camera {

template <typename State>
class Locked {
 public:
  // Calls visit(State&) under the lock and returns what it returns.
  template <typename Visit>
  auto visit(Visit &&v) {
    std::lock_guard<RankedMutex> lock(mutex_);
    return v(state_);
  }

 protected:
  explicit Locked(LockRank rank) : mutex_(rank) {}
  ~Locked() = default;

 private:
  RankedMutex mutex_;
  State state_;
};

}  // namespace vesk_camera
