// SPDX-License-Identifier: MIT
// The device service's relay operations over the simulated relays
// (host/sim/relays.h), and what the device-IO and plus services answer
// alike about them.
#include "host/onvif/relays.h"

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/onvif/reply.h"
#include "host/sim/relays.h"
#include "vesk_server.h"

namespace vesk_camera {

// Translates relay requests into calls on the shared Relays instance and its contents back into
// replies. The handlers at the end only forward to the functions in the namespace, which do all
// the checking. Both setters first establish that the token exists, then test the fields, and
// touch the store as their last step, so a refused request changes nothing.
int no_relay(struct soap *soap) {
  return sender_fault(soap, kInvalidArgVal, "ter:RelayToken", "No relay output has this token");
}

int relay_outputs(struct soap *soap, struct _tds__GetRelayOutputsResponse *response) {
  // The reply is built entirely inside the callback, where the relay list is at hand, and response
  // is filled in only once every entry is complete.
  int rc = Relays::instance().visit([&](const auto &relays) {
    auto *out = fresh_array<struct tt__RelayOutput>(soap, relays.size());
    if (!out) return vesk_camera::eom(soap);
    for (size_t i = 0; i < relays.size(); ++i) {
      const Relay &r = relays[i];
      auto *p = fresh<struct tt__RelayOutputSettings>(soap);
      // The delay is copied because set_relay_settings() can replace the stored one.
      if (!p || !(p->DelayTime = text(soap, r.settings.delay_time))) return vesk_camera::eom(soap);
      p->Mode = r.settings.bistable ? tt__RelayMode__Bistable : tt__RelayMode__Monostable;
      p->IdleState = r.settings.idle_open ? tt__RelayIdleState__open : tt__RelayIdleState__closed;
      // Unlike the delay, the token is passed as a bare pointer, so its characters must stay in
      // place until the reply is written.
      out[i].token = const_cast<char *>(r.token);
      out[i].Properties = p;
    }
    response->__sizeRelayOutputs = static_cast<int>(relays.size());
    response->RelayOutputs = out;
    return SOAP_OK;
  });
  return rc;
}

int set_relay_settings(struct soap *soap, const char *token, const struct tt__RelayOutputSettings *p) {
  if (!token || !Relays::instance().exists(token)) return no_relay(soap);
  if (!p) return sender_fault(soap, kInvalidArgVal, "ter:ModeError", "Properties are missing");
  auto mode = code(p->Mode), idle = code(p->IdleState);
  // The order of the checks decides the fault: a request with both a bad mode and a bad delay is
  // told ModeError.
  if (mode != tt__RelayMode__Monostable && mode != tt__RelayMode__Bistable)
    return sender_fault(soap, kInvalidArgVal, "ter:ModeError", "Mode must be Monostable or Bistable");
  if (idle != tt__RelayIdleState__closed && idle != tt__RelayIdleState__open)
    return sender_fault(soap, kInvalidArgVal, "ter:IdleStateError", "IdleState must be closed or open");
  // DelayTime is required in either mode, so a Bistable request without one is refused too.
  if (!p->DelayTime || !valid_duration(p->DelayTime))
    return sender_fault(soap, kInvalidArgVal, "ter:DelayTimeError", "DelayTime is not a duration");
  // The braces fill the settings by position: bistable, delay, idle open. Monostable with idle
  // open becomes {false, delay, true}.
  Relays::instance().set_settings(token, {mode == tt__RelayMode__Bistable, p->DelayTime, idle == tt__RelayIdleState__open});
  return SOAP_OK;
}

int set_relay_state(struct soap *soap, const struct _tds__SetRelayOutputState *request) {
  if (!request || !request->RelayOutputToken || !Relays::instance().exists(request->RelayOutputToken))
    return no_relay(soap);
  auto state = code(request->LogicalState);
  if (state != tt__RelayLogicalState__active && state != tt__RelayLogicalState__inactive)
    return sender_fault(soap, kInvalidArgVal, "ter:LogicalStateError", "LogicalState must be active or inactive");
  // Only two values get past the check above, so false here can only mean inactive.
  Relays::instance().set_active(request->RelayOutputToken, state == tt__RelayLogicalState__active);
  return SOAP_OK;
}

}  // namespace vesk_camera

VESK_HANDLER(__tds__GetRelayOutputs, request, response) {
  return vesk_camera::relay_outputs(soap, response);
}

VESK_HANDLER(__tds__SetRelayOutputSettings, request, response) {
  return vesk_camera::set_relay_settings(soap, request->RelayOutputToken,
                                         request->Properties);
}

VESK_HANDLER(__tds__SetRelayOutputState, request, response) {
  return vesk_camera::set_relay_state(soap, request);
}

