// SPDX-License-Identifier: MIT
// The replay of the recording store's recordings on the camera's RTSP
// server, at rtsp://HOST:PORT/onvif/replay/<recording token> (the replay
// URI), as ONVIF replay over RTSP plays it:
// - DESCRIBE, SETUP and PLAY with or without "Require: onvif-replay";
// - PLAY's "Range: clock=<start>-[<end>]" starts at a time inside the
//   recording (457 Invalid Range outside it), an npt range counts from the
//   recording's start, none starts at the recording's start; playback ends
//   at the recording's end;
// - "Scale" above 0 plays forward that much faster; reverse playback is not
//   offered (551);
// - every RTP packet carries the ONVIF header extension (0xABAC): the
//   recording time of its frame as an NTP timestamp, the clean-point bit on
//   key frames, the discontinuity bit after a jump and the low byte of the
//   PLAY's CSeq;
// - the picture shows the recording time of each frame: a row of 32 blocks
//   in its top left corner, white for 1 and black for 0, most significant
//   first, the seconds since 1970 (UTC);
// - sessions time out after the replay configuration's SessionTimeout.
// Each client plays its own pipeline: the test pattern at the recording's
// video track resolution and frame rate, H.264 (JPEG for a JPEG track).
#pragma once

#ifdef VESK_HAVE_RTSP_SERVER

#include <gst/rtsp-server/rtsp-server.h>

#include <string>

#include "host/sim/camera.h"

namespace vesk_camera {

inline constexpr char kReplayPath[] = "/onvif/replay/";

// The factory of recording `token`'s replay (a new reference); nullptr for
// a recording without a video track.
GstRTSPMediaFactory *replay_factory(const CameraRecordings &recordings, const std::string &token);
// Lets `client` play replays (connected to every new client).
void replay_client_connected(GstRTSPClient *client, SimCamera &sim);

}  // namespace vesk_camera

#endif
