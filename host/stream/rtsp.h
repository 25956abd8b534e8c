// SPDX-License-Identifier: MIT
// The camera's video stream: an H.264 test pattern served over RTSP at the
// stream URI of each profile (rtsp://HOST:PORT/onvif/media/<profile>), with
// the resolution, frame rate, bit rate, GOV length and H.264 profile of the
// profile's video encoder configuration as it stands when a session starts:
// a changed configuration reaches the sessions that start after the change,
// running ones keep what they have.  Key frames come every GOV length
// frames, the bit rate is constant (CBR) or capped (VBR) at the limit as
// the bit-rate type says.  Sessions of a profile share one pipeline, which
// stays prepared for the next client when the last one leaves.  By RTP
// unicast (UDP or TCP) and by RTP multicast to the group, ports and TTL of
// the encoder configuration's Multicast (see multicast_group).
//
// Built on GStreamer's RTSP server when the build found it (stream_built());
// otherwise RtspServer::start refuses and only the URIs are handed out.
//
// When the camera has users, every RTSP request but OPTIONS (keep-alives
// and parameter requests included) needs the credentials of
// one of them, by Digest (realm "vesk-camera"); Basic is neither offered nor
// accepted, since it would carry the password in clear on every connection.
// Without users the stream is open, like every other service.  At most 64
// sessions are held at once.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/sim/camera.h"

namespace vesk_camera {

// The path below which each profile's stream is mounted.
inline constexpr char kStreamPath[] = "/onvif/media/";

// Whether this build can serve the stream.
bool stream_built();

// The GStreamer launch description a new session of `profile` gets: the
// test pattern at the encoder configuration's settings, payloaded as
// "pay0".  Empty for an unknown profile or one without a video encoder.
std::string stream_pipeline(Media &media, const std::string &profile);

// Where a profile's stream goes by multicast: its video encoder
// configuration's group, RTP port (RTCP on the next) and TTL.  None when
// that configuration names no multicast group the camera sends to (a
// unicast or link-local control address, an odd or zero port, TTL 0):
// multicast SETUPs of the profile are then refused.
struct MulticastGroup {
  std::string address;
  int port = 0, ttl = 0;
};
std::optional<MulticastGroup> multicast_group(Media &media, const std::string &profile);

class RtspServer {
 public:
  // Streams the profiles and recordings of `sim`, which outlives the server.
  explicit RtspServer(SimCamera &sim);
  ~RtspServer();
  RtspServer(const RtspServer &) = delete;
  RtspServer &operator=(const RtspServer &) = delete;

  // Serves every profile's stream on `host` (an IPv4 or IPv6 literal),
  // `port` (0 picks a free one) from a thread of its own, and makes stream
  // URIs name the bound port.  False with a message in *error when the
  // build has no RTSP server, a GStreamer element is missing or the port
  // cannot be bound.  The camera's stream URIs name the bound port
  // (SimCamera::set_rtsp_port).
  bool start(const std::string &host, int port, std::string *error);
  // The bound port (0 before start).
  int port() const;
  // Closes every session and ends the thread; also done by the destructor.
  void stop();

 private:
  SimCamera &sim_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesk_camera
