// The simulated camera's relay outputs: two relays whose settings and
// logical state live in memory.  The device service reaches them here (and
// the device-IO service, which lists and switches the same relays).
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include "host/sim/lock_order.h"

struct soap;
struct _tds__GetRelayOutputsResponse;
struct _tds__SetRelayOutputState;
struct tt__RelayOutputSettings;

namespace vesk_camera {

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

  // The relays every handler serves.
  static Relays &instance();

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
  Relays() { reset(); }
  Relay *find(std::string_view token);

  mutable RankedMutex mutex_{LockRank::kRelays};
  std::array<Relay, kCount> relays_;
};

// The relay operations the device and device-IO services answer alike:
// access check, answer or fault, the handler's return code.
int relay_outputs(struct soap *soap, struct _tds__GetRelayOutputsResponse *response);
// The settings of the relay `token` (nullptr: none named).
int set_relay_settings(struct soap *soap, const char *token, const struct tt__RelayOutputSettings *settings);
int set_relay_state(struct soap *soap, const struct _tds__SetRelayOutputState *request);
// The fault for a token no relay has.
int no_relay(struct soap *soap);

// An xsd:duration text of the form PnYnMnDTnHnMnS (each part optional, at
// least one given, seconds may have a fraction).
bool valid_duration(std::string_view text);

}  // namespace vesk_camera
