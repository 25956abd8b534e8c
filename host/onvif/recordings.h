// SPDX-License-Identifier: MIT
// What the recording search and the recording service both write of the
// recording store.
#pragma once

#include "host/sim/recording_store.h"
#include "vesk/search.h"

namespace vesk_camera {

// The schema's track type of a recorded track.
enum tt__TrackType track_type(RecordedTrackType t);

}  // namespace vesk_camera
