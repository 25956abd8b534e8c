// SPDX-License-Identifier: MIT
// The relay operations the device, device-IO and plus services answer
// alike, over the simulated relays.
#pragma once

struct soap;
struct _tds__GetRelayOutputsResponse;
struct _tds__SetRelayOutputState;
struct tt__RelayOutputSettings;

namespace vesk_camera {

// The bodies of the relay operations the device and device-IO services
// answer alike: the answer, or the code the body returns (a fault).
int relay_outputs(struct soap *soap, struct _tds__GetRelayOutputsResponse *response);
// The settings of the relay `token` (nullptr: none named).
int set_relay_settings(struct soap *soap, const char *token, const struct tt__RelayOutputSettings *settings);
int set_relay_state(struct soap *soap, const struct _tds__SetRelayOutputState *request);
// The fault for a token no relay has.
int no_relay(struct soap *soap);

}  // namespace vesk_camera
