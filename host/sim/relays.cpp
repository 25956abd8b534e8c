// Relay output handlers of the device service over the simulated relays.
#include "host/sim/relays.h"

#include <cctype>

#include "host/auth/auth.h"
#include "host/sim/events_engine.h"
#include "host/onvif/reply.h"
#include "vesk_server.h"

namespace vesk_camera {

Relays &Relays::instance() {
  static Relays relays;
  return relays;
}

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
  if (changed) relay_changed(token, active);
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


int no_relay(struct soap *soap) {
  return sender_fault(soap, kInvalidArgVal, "ter:RelayToken", "No relay output has this token");
}

int relay_outputs(struct soap *soap, struct _tds__GetRelayOutputsResponse *response) {
  int rc = Relays::instance().visit([&](const auto &relays) {
    auto *out = fresh_array<struct tt__RelayOutput>(soap, relays.size());
    if (!out) return vesk_camera::eom(soap);
    for (size_t i = 0; i < relays.size(); ++i) {
      const Relay &r = relays[i];
      auto *p = fresh<struct tt__RelayOutputSettings>(soap);
      if (!p || !(p->DelayTime = text(soap, r.settings.delay_time))) return vesk_camera::eom(soap);
      p->Mode = r.settings.bistable ? tt__RelayMode__Bistable : tt__RelayMode__Monostable;
      p->IdleState = r.settings.idle_open ? tt__RelayIdleState__open : tt__RelayIdleState__closed;
      out[i].token = const_cast<char *>(r.token);
      out[i].Properties = p;
    }
    response->__sizeRelayOutputs = static_cast<int>(relays.size());
    response->RelayOutputs = out;
    return SOAP_OK;
  });
  if (rc) return rc;
  return done(soap);
}

int set_relay_settings(struct soap *soap, const char *token, const struct tt__RelayOutputSettings *p) {
  if (!token || !Relays::instance().exists(token)) return no_relay(soap);
  if (!p) return sender_fault(soap, kInvalidArgVal, "ter:ModeError", "Properties are missing");
  auto mode = code(p->Mode), idle = code(p->IdleState);
  if (mode != tt__RelayMode__Monostable && mode != tt__RelayMode__Bistable)
    return sender_fault(soap, kInvalidArgVal, "ter:ModeError", "Mode must be Monostable or Bistable");
  if (idle != tt__RelayIdleState__closed && idle != tt__RelayIdleState__open)
    return sender_fault(soap, kInvalidArgVal, "ter:IdleStateError", "IdleState must be closed or open");
  if (!p->DelayTime || !valid_duration(p->DelayTime))
    return sender_fault(soap, kInvalidArgVal, "ter:DelayTimeError", "DelayTime is not a duration");
  Relays::instance().set_settings(token, {mode == tt__RelayMode__Bistable, p->DelayTime, idle == tt__RelayIdleState__open});
  return done(soap);
}

int set_relay_state(struct soap *soap, const struct _tds__SetRelayOutputState *request) {
  if (!request || !request->RelayOutputToken || !Relays::instance().exists(request->RelayOutputToken))
    return no_relay(soap);
  auto state = code(request->LogicalState);
  if (state != tt__RelayLogicalState__active && state != tt__RelayLogicalState__inactive)
    return sender_fault(soap, kInvalidArgVal, "ter:LogicalStateError", "LogicalState must be active or inactive");
  Relays::instance().set_active(request->RelayOutputToken, state == tt__RelayLogicalState__active);
  return done(soap);
}

}  // namespace vesk_camera

extern "C" {

int __tds__GetRelayOutputs(struct soap *soap, struct _tds__GetRelayOutputs *,
                           struct _tds__GetRelayOutputsResponse *response) {
  if (int e = vesk_camera::admit(soap, __func__)) return e;
  return vesk_camera::relay_outputs(soap, response);
}

int __tds__SetRelayOutputSettings(struct soap *soap, struct _tds__SetRelayOutputSettings *request,
                                  struct _tds__SetRelayOutputSettingsResponse *) {
  if (int e = vesk_camera::admit(soap, __func__)) return e;
  if (!(request = vesk_camera::or_empty(soap, request))) return vesk_camera::eom(soap);
  return vesk_camera::set_relay_settings(soap, request->RelayOutputToken,
                                         request->Properties);
}

int __tds__SetRelayOutputState(struct soap *soap, struct _tds__SetRelayOutputState *request,
                               struct _tds__SetRelayOutputStateResponse *) {
  if (int e = vesk_camera::admit(soap, __func__)) return e;
  if (!(request = vesk_camera::or_empty(soap, request))) return vesk_camera::eom(soap);
  return vesk_camera::set_relay_state(soap, request);
}

}  // extern "C"
