// SPDX-License-Identifier: MIT
// Device-IO service handlers: the same video and audio sources as the media
// service, the same relays as the device service, and two digital inputs.
#include "host/auth/auth.h"
#include "host/sim/camera.h"
#include "host/sim/digital_inputs.h"
#include "host/onvif/media_records.h"
#include "host/sim/relays.h"
#include "host/onvif/relays.h"
#include "host/onvif/reply.h"
#include "vesk/deviceio.h"
#include "vesk_server.h"

using vesk_camera::Access;
using vesk_camera::admit;
using vesk_camera::done;
using vesk_camera::fresh;
using vesk_camera::fresh_array;
using vesk_camera::no_relay;
using vesk_camera::Relay;
using vesk_camera::Relays;

using vesk_camera::eom;

namespace {

constexpr int kDigitalInputCount = static_cast<int>(vesk_camera::kDigitalInputCount);


}  // namespace

extern "C" {

int __tmd__GetServiceCapabilities(struct soap *soap, struct _tmd__GetServiceCapabilities *,
                                  struct _tmd__GetServiceCapabilitiesResponse *response) {
  if (int e = admit(soap, __func__)) return e;
  auto *c = fresh<struct tmd__Capabilities>(soap);
  if (!c) return eom(soap);
  c->VideoSources = 1;
  c->AudioSources = 1;
  c->RelayOutputs = static_cast<int>(Relays::kCount);
  c->DigitalInputs = kDigitalInputCount;
  response->Capabilities = c;
  return done(soap);
}

int __tmd__GetRelayOutputOptions(struct soap *soap, struct _tmd__GetRelayOutputOptions *request,
                                 struct _tmd__GetRelayOutputOptionsResponse *response) {
  if (int e = admit(soap, __func__)) return e;
  if (!(request = vesk_camera::or_empty(soap, request))) return eom(soap);
  const char *token = request->RelayOutputToken;
  if (token && !vesk_camera::sim(soap).relays.exists(token)) return no_relay(soap);
  int rc = vesk_camera::sim(soap).relays.visit([&](const auto &relays) {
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
  if (rc) return rc;
  return done(soap);
}

int __tmd__GetAudioSources(struct soap *soap, struct _trt__GetAudioSources *,
                           struct _trt__GetAudioSourcesResponse *response) {
  if (int e = vesk_camera::admit(soap, __func__)) return e;
  return vesk_camera::audio_sources(soap, response);
}

int __tmd__GetVideoSources(struct soap *soap, struct _trt__GetVideoSources *,
                           struct _trt__GetVideoSourcesResponse *response) {
  if (int e = vesk_camera::admit(soap, __func__)) return e;
  return vesk_camera::video_sources(soap, response);
}

int __tmd__GetRelayOutputs(struct soap *soap, struct _tds__GetRelayOutputs *,
                           struct _tds__GetRelayOutputsResponse *response) {
  if (int e = vesk_camera::admit(soap, __func__)) return e;
  return vesk_camera::relay_outputs(soap, response);
}

int __tmd__SetRelayOutputSettings(struct soap *soap, struct _tmd__SetRelayOutputSettings *request,
                                  struct _tmd__SetRelayOutputSettingsResponse *) {
  if (!(request = vesk_camera::or_empty(soap, request))) return eom(soap);
  const struct tt__RelayOutput *relay = request->RelayOutput;
  if (int e = vesk_camera::admit(soap, __func__)) return e;
  return vesk_camera::set_relay_settings(soap, relay ? relay->token : nullptr, relay ? relay->Properties : nullptr);
}

int __tmd__SetRelayOutputState(struct soap *soap, struct _tds__SetRelayOutputState *request,
                               struct _tds__SetRelayOutputStateResponse *) {
  if (int e = vesk_camera::admit(soap, __func__)) return e;
  if (!(request = vesk_camera::or_empty(soap, request))) return eom(soap);
  return vesk_camera::set_relay_state(soap, request);
}

int __tmd__GetDigitalInputs(struct soap *soap, struct _tmd__GetDigitalInputs *,
                            struct _tmd__GetDigitalInputsResponse *response) {
  if (int e = admit(soap, __func__)) return e;
  auto *out = fresh_array<struct tt__DigitalInput>(soap, kDigitalInputCount);
  if (!out) return eom(soap);
  for (int i = 0; i < kDigitalInputCount; ++i) out[i].token = const_cast<char *>(vesk_camera::kDigitalInputs[i].token);
  response->__sizeDigitalInputs = kDigitalInputCount;
  response->DigitalInputs = out;
  return done(soap);
}

}  // extern "C"
