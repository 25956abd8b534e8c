// SPDX-License-Identifier: MIT
// Relay output handlers of the device service over the simulated relays.
#include "host/sim/relays.h"

#include <cctype>

#include "host/sim/events_engine.h"
#include "vesk_server.h"

namespace vesk_camera {

void Relays::reset() {
  std::lock_guard<RankedMutex> lock(mutex_);
  relays_ = {Relay{"relay0", {}, false}, Relay{"relay1", {true, "PT0S", true}, false}};
}

Relay *Relays::find(std::string_view token) {
  for (Relay &r : relays_)
    if (token == r.token) return &r;
  return nullptr;
}

bool Relays::exists(std::string_view token) const {
  std::lock_guard<RankedMutex> lock(mutex_);
  return const_cast<Relays *>(this)->find(token) != nullptr;
}

bool Relays::set_settings(std::string_view token, const RelaySettings &settings) {
  std::lock_guard<RankedMutex> lock(mutex_);
  Relay *r = find(token);
  if (r) r->settings = settings;
  return r != nullptr;
}

bool Relays::set_active(std::string_view token, bool active) {
  bool changed;
  {
    std::lock_guard<RankedMutex> lock(mutex_);
    Relay *r = find(token);
    if (!r) return false;
    changed = r->active != active;
    r->active = active;
  }
  // The event engine reads the relays under its own lock: raise the event
  // after letting go of this one.
  if (changed) events_.relay_changed(token, active);
  return true;
}

bool valid_duration(std::string_view t) {
  if (t.empty() || t[0] != 'P') return false;
  size_t i = 1;
  bool in_time = false, any = false;
  const char *units = "YMD";
  while (i < t.size()) {
    if (t[i] == 'T') {
      if (in_time) return false;
      in_time = true;
      units = "HMS";
      if (++i == t.size()) return false;  // "T" needs a part after it
      continue;
    }
    size_t start = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    bool fraction = false;
    if (in_time && i < t.size() && t[i] == '.') {
      fraction = true;
      size_t f = ++i;
      while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
      if (i == f) return false;
    }
    if (i == start || i == t.size()) return false;
    // Units in their order, each once; a fraction only on the seconds.
    const char *u = units;
    while (*u && *u != t[i]) ++u;
    if (!*u || (fraction && t[i] != 'S')) return false;
    units = u + 1;
    ++i;
    any = true;
  }
  return any;
}


}  // namespace vesk_camera
