// SPDX-License-Identifier: MIT
// Response records built from the simulated media state, shared by the
// media, device-IO and imaging handlers.  Builders take the state under the
// Media lock and copy what they write into the context's memory; the bool
// ones return false when that memory runs out.
#pragma once

#include <stdsoap2.h>

#include <vector>

#include "host/sim/media_state.h"
#include "vesk_server.h"

namespace vesk_camera {

// The bodies of the GetVideoSources / GetAudioSources operations, which the
// media and the device-IO services answer alike: the answer, or the code
// the body returns.
int video_sources(struct soap *soap, struct _trt__GetVideoSourcesResponse *response);
int audio_sources(struct soap *soap, struct _trt__GetAudioSourcesResponse *response);

bool profile_record(struct soap *soap, MediaState &s, const Profile &p, struct tt__Profile *out);
bool video_source_config(struct soap *soap, MediaState &s, const VideoSourceConfig &c,
                         struct tt__VideoSourceConfiguration *out);
bool audio_source_config(struct soap *soap, MediaState &s, const AudioSourceConfig &c,
                         struct tt__AudioSourceConfiguration *out);
bool video_encoder_config(struct soap *soap, MediaState &s, const VideoEncoderConfig &c,
                          struct tt__VideoEncoderConfiguration *out);
bool audio_encoder_config(struct soap *soap, MediaState &s, const AudioEncoderConfig &c,
                          struct tt__AudioEncoderConfiguration *out);
// The options of the given encoders together (a value is offered when one
// of them offers it).
struct tt__VideoEncoderConfigurationOptions *encoder_options(struct soap *soap,
                                                             const std::vector<const VideoEncoderOptions *> &options);
bool osd_record(struct soap *soap, const Osd &osd, struct tt__OSDConfiguration *out);
struct tt__OSDConfigurationOptions *osd_options(struct soap *soap, const OsdOptions &o);

// A multicast configuration record, and the settings a request's one holds
// (false when it has no IP address of its type, or a port, TTL or AutoStart
// out of range).
struct tt__MulticastConfiguration *multicast(struct soap *soap, const Multicast &m);
bool read_multicast(const struct tt__MulticastConfiguration *m, Multicast *out);

struct tt__ImagingSettings20 *imaging_settings(struct soap *soap, const Imaging &i);

// The stream setup of a stream or replay URI request: 0 for an RTP unicast
// or multicast stream over a known transport, otherwise the sender fault
// (also for a missing setup or transport).
int check_stream_setup(struct soap *soap, const struct tt__StreamSetup *setup);

}  // namespace vesk_camera
