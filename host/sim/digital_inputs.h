// SPDX-License-Identifier: MIT
// The simulated camera's digital inputs, as the device-IO and plus services
// list them: their tokens, the state each rests in and whether it is wired
// up.  The event engine raises their changes (host/sim/events_engine.h).
#pragma once

#include <cstddef>

namespace vesk_camera {

struct DigitalInputInfo {
  const char *token;
  bool idle_open;  // rests open (else closed)
  bool enabled;
};

inline constexpr DigitalInputInfo kDigitalInputs[] = {
    {"DigitalInput_1", false, true},
    {"DigitalInput_2", true, true},
};
inline constexpr size_t kDigitalInputCount = sizeof kDigitalInputs / sizeof kDigitalInputs[0];

}  // namespace vesk_camera
