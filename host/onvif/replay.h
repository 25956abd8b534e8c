// SPDX-License-Identifier: MIT
// The replay configuration as the replay service holds it, for the RTSP
// server's replay sessions.
#pragma once

#include <cstdint>

namespace vesk_camera {

// The replay configuration's SessionTimeout, in seconds.
int64_t replay_session_timeout();

}  // namespace vesk_camera
