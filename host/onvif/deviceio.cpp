// SPDX-License-Identifier: MIT
// Device-IO service handlers: the same video and audio sources as the media
// service, the same relays as the device service, and two digital inputs.
#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/sim/digital_inputs.h"
#include "host/onvif/media_records.h"
#include "host/sim/relays.h"
#include "host/onvif/relays.h"
#include "host/onvif/reply.h"
#include "vesk/deviceio.h"
#include "vesk_server.h"

using vesk_camera::Access;
using vesk_camera::fresh;
using vesk_camera::fresh_array;
using vesk_camera::no_relay;
using vesk_camera::Relay;
using vesk_camera::Relays;

using vesk_camera::eom;

namespace {

constexpr int kDigitalInputCount = static_cast<int>(vesk_camera::kDigitalInputCount);


}  // namespace

VESK_HANDLER(__tmd__GetServiceCapabilities, request, response) {
  auto *c = fresh<struct tmd__Capabilities>(soap);
  if (!c) return eom(soap);
  c->VideoSources = 1;
  c->AudioSources = 1;
  c->RelayOutputs = static_cast<int>(Relays::kCount);
  c->DigitalInputs = kDigitalInputCount;
  response->Capabilities = c;
  return SOAP_OK;
}

VESK_HANDLER(__tmd__GetRelayOutputOptions, request, response) {
  const char *token = request->RelayOutputToken;
  if (token && !Relays::instance().exists(token)) return no_relay(soap);
  int rc = Relays::instance().visit([&](const auto &relays) {
    auto *out = fresh_array<struct tmd__RelayOutputOptions>(soap, relays.size());
    auto *modes = fresh_array<enum tt__RelayMode>(soap, 2);
    auto *discrete = fresh<xsd__boolean>(soap);
    if (!out || !modes || !discrete) return eom(soap);
    modes[0] = tt__RelayMode__Monostable;
    modes[1] = tt__RelayMode__Bistable;
    *discrete = xsd__boolean__false_;
    int n = 0;
    for (const Relay &r : relays) {
      if (token && std::string_view(token) != r.token) continue;
      out[n].token = const_cast<char *>(r.token);
      out[n].__sizeMode = 2;
      out[n].Mode = modes;
      // Any monostable delay between these bounds, in seconds.
      out[n].DelayTimes = const_cast<char *>("0 3600");
      out[n].Discrete = discrete;
      ++n;
    }
    response->__sizeRelayOutputOptions = n;
    response->RelayOutputOptions = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tmd__GetAudioSources, request, response) {
  return vesk_camera::audio_sources(soap, response);
}

VESK_HANDLER(__tmd__GetVideoSources, request, response) {
  return vesk_camera::video_sources(soap, response);
}

VESK_HANDLER(__tmd__GetRelayOutputs, request, response) {
  return vesk_camera::relay_outputs(soap, response);
}

VESK_HANDLER(__tmd__SetRelayOutputSettings, request, response) {
  const struct tt__RelayOutput *relay = request->RelayOutput;
  return vesk_camera::set_relay_settings(soap, relay ? relay->token : nullptr, relay ? relay->Properties : nullptr);
}

VESK_HANDLER(__tmd__SetRelayOutputState, request, response) {
  return vesk_camera::set_relay_state(soap, request);
}

VESK_HANDLER(__tmd__GetDigitalInputs, request, response) {
  auto *out = fresh_array<struct tt__DigitalInput>(soap, kDigitalInputCount);
  if (!out) return eom(soap);
  for (int i = 0; i < kDigitalInputCount; ++i) out[i].token = const_cast<char *>(vesk_camera::kDigitalInputs[i].token);
  response->__sizeDigitalInputs = kDigitalInputCount;
  response->DigitalInputs = out;
  return SOAP_OK;
}

