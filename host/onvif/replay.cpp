// SPDX-License-Identifier: MIT
// Replay service handlers: replay URIs for the recordings of the recording
// store, on the address the client reached the camera on and the port of
// its RTSP server (host/stream/replay_stream.h plays them), and the replay
// session time-out, kept within the range the capabilities announce.
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/sim/events_engine.h"
#include "host/onvif/media_records.h"
#include "host/sim/media_state.h"
#include "host/sim/recording_store.h"
#include "host/onvif/replay.h"
#include "host/onvif/reply.h"
#include "host/stream/rtsp.h"
#include "vesk/replay.h"
#include "vesk_server.h"

using vesk_camera::code;
using vesk_camera::eom;
using vesk_camera::fresh;
using vesk_camera::kInvalidArgVal;
using vesk_camera::sender_fault;
using vesk_camera::text;

namespace {

// Session time-outs accepted, in seconds, as the capabilities give them.
constexpr int64_t kMinSessionTimeout = 10, kMaxSessionTimeout = 600;
constexpr const char kSessionTimeoutRange[] = "10 600";
constexpr const char kDefaultSessionTimeout[] = "PT60S";

// The replay configuration: the session time-out as the client set it.
struct ReplayState {
  std::mutex m;
  std::string session_timeout = kDefaultSessionTimeout;
};
ReplayState &replay_state() {
  static ReplayState state;
  return state;
}

// `s` with every byte outside the URI's unreserved set as %XX, so that a
// token stays one path segment.
std::string percent_encoded(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

namespace vesk_camera {

int64_t replay_session_timeout() {
  ReplayState &s = replay_state();
  std::lock_guard<std::mutex> lock(s.m);
  return parse_duration(s.session_timeout).value_or(60);
}

}  // namespace vesk_camera

VESK_HANDLER(__trp__GetServiceCapabilities, request, response) {
  auto *c = response->Capabilities = fresh<struct trp__Capabilities>(soap);
  auto *tcp = fresh<enum xsd__boolean>(soap);
  if (!c || !tcp) return eom(soap);
  c->ReversePlayback = xsd__boolean__false_;
  c->SessionTimeoutRange = const_cast<char *>(kSessionTimeoutRange);
  *tcp = xsd__boolean__true_;
  c->RTP_RTSP_TCP = tcp;
  return SOAP_OK;
}

// rtsp://<the address the client used>:<the RTSP port>/onvif/replay/<recording token>
VESK_HANDLER(__trp__GetReplayUri, request, response) {
  if (int e = vesk_camera::check_stream_setup(soap, request->StreamSetup)) return e;
  auto stream = code(request->StreamSetup->Stream);
  if (!request->RecordingToken || !vesk_camera::RecordingStore::camera().has_recording(request->RecordingToken))
    return sender_fault(soap, kInvalidArgVal, "ter:NoRecording", "No recording has this token");
  const std::string host = vesk_camera::url_host(vesk_camera::base_url(soap));
  // The camera replays by unicast only.
  if (stream == tt__StreamType__RTP_Multicast)
    return sender_fault(soap, kInvalidArgVal, "ter:InvalidStreamSetup", "Recordings are replayed by RTP unicast only");
  const std::string uri = "rtsp://" + host + ":" + std::to_string(vesk_camera::rtsp_port()) + "/onvif/replay/" +
                          percent_encoded(request->RecordingToken);
  if (!(response->Uri = text(soap, uri))) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__trp__GetReplayConfiguration, request, response) {
  std::string timeout;
  {
    ReplayState &s = replay_state();
    std::lock_guard<std::mutex> lock(s.m);
    timeout = s.session_timeout;
  }
  auto *c = response->Configuration = fresh<struct tt__ReplayConfiguration>(soap);
  if (!c || !(c->SessionTimeout = text(soap, timeout))) return eom(soap);
  return SOAP_OK;
}

// The time-out must be a duration within the announced range; extension
// elements of the configuration are not kept.
VESK_HANDLER(__trp__SetReplayConfiguration, request, response) {
  if (!request->Configuration || !request->Configuration->SessionTimeout)
    return sender_fault(soap, kInvalidArgVal, nullptr, "A configuration with a SessionTimeout is needed");
  std::optional<int64_t> seconds = vesk_camera::parse_duration(request->Configuration->SessionTimeout);
  if (!seconds) return sender_fault(soap, kInvalidArgVal, nullptr, "SessionTimeout is not a duration");
  if (*seconds < kMinSessionTimeout || *seconds > kMaxSessionTimeout)
    return sender_fault(soap, kInvalidArgVal, nullptr, "SessionTimeout is outside the supported range");
  {
    ReplayState &s = replay_state();
    std::lock_guard<std::mutex> lock(s.m);
    s.session_timeout = "PT" + std::to_string(*seconds) + "S";
  }
  return SOAP_OK;
}

