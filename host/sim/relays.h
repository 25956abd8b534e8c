// SPDX-License-Identifier: MIT
// The simulated camera's relay outputs: two relays whose settings and
// logical state live in memory.  The device, device-IO and plus services
// answer about them through host/onvif/relays.h.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <string_view>

#include "host/sim/lock_order.h"


namespace vesk_camera {

class EventEngine;

struct RelaySettings {
  bool bistable = false;          // Mode: Monostable (false) or Bistable
  std::string delay_time = "PT1S";  // xsd:duration, for monostable relays
  bool idle_open = false;         // IdleState: closed (false) or open
};

struct Relay {
  const char *token;
  RelaySettings settings;
  bool active = false;  // LogicalState
};

class Relays {
 public:
  static constexpr size_t kCount = 2;

  // A change of a relay's logical state is raised on `events` (which may be
  // built after the relays: only a change uses it).
  explicit Relays(EventEngine *events) : events_(*events) { reset(); }

  // Calls visit(const std::array<Relay, kCount>&) under the lock.
  template <typename Visit>
  auto visit(Visit &&v) const {
    std::lock_guard<RankedMutex> lock(mutex_);
    return v(relays_);
  }
  // False when no relay has the token.
  bool set_settings(std::string_view token, const RelaySettings &settings);
  bool set_active(std::string_view token, bool active);
  bool exists(std::string_view token) const;
  // Back to the start-up settings, all relays inactive.
  void reset();

 private:
  Relay *find(std::string_view token);

  EventEngine &events_;
  mutable RankedMutex mutex_{LockRank::kRelays};
  std::array<Relay, kCount> relays_;
};

// An xsd:duration text of the form PnYnMnDTnHnMnS (each part optional, at
// least one given, seconds may have a fraction).
bool valid_duration(std::string_view text);

}  // namespace vesk_camera
