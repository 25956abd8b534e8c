// A state the handlers share, held behind one lock: visit() is the only way
// to it, so every reader and writer takes the lock.
#pragma once

#include <mutex>

namespace vesk_camera {

template <typename State>
class Locked {
 public:
  // Calls visit(State&) under the lock and returns what it returns.
  template <typename Visit>
  auto visit(Visit &&v) {
    std::lock_guard<std::mutex> lock(mutex_);
    return v(state_);
  }

 protected:
  Locked() = default;
  ~Locked() = default;

 private:
  std::mutex mutex_;
  State state_;
};

}  // namespace vesk_camera
