// SPDX-License-Identifier: MIT
// The replay configuration (the replay service's Get/SetReplayConfiguration),
// which the RTSP server's replay sessions follow.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "host/sim/events_engine.h"

namespace vesk_camera {

struct ReplaySettings {
  std::mutex m;  // a leaf: nothing else is taken under it
  std::string session_timeout = "PT60S";  // as the client set it, under m

  // The SessionTimeout, in seconds.
  int64_t session_timeout_seconds() {
    std::lock_guard<std::mutex> lock(m);
    return parse_duration(session_timeout).value_or(60);
  }
};

}  // namespace vesk_camera
