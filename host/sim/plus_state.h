// SPDX-License-Identifier: MIT
// The simulated camera's plus-service state: the PTZ tracks of each profile
// and the privacy masks of each video source configuration.  Tracks hold
// positions of the PTZ node (host/sim/ptz_state.h), whose own state records and
// plays them back on the node's time (PtzState::recording and ::playback);
// masks are checked against the picture of their video source configuration
// (host/sim/media_state.h) and the grid of cells the camera hides, and painted
// into its snapshots (host/stream/snapshot.h).  All access goes through Plus::visit
// under one lock, taken before the PTZ or media lock, never after.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/sim/locked.h"
#include "host/sim/ptz_state.h"

namespace vesk_camera {

constexpr int kMaxTracksPerProfile = 4;
constexpr size_t kMaxTrackPoints = 64;
constexpr int kMaxMasksPerConfiguration = 4;
constexpr size_t kMaxMaskPoints = 16;
// The grid the camera hides the picture in: a mask hides the cells whose
// centre its polygon covers, and must hide at least one.
constexpr int kMaskColumns = 22, kMaskRows = 18;

struct Track {
  enum class State { idle, recording, playing, paused };
  std::string token;
  std::string profile;
  std::string name;
  std::vector<PanTiltZoom> points;  // the positions recorded, in order

  // What the node's recording and playback make of the track.
  State state(const PtzState &ptz) const;
};

struct MaskPoint {
  float x, y;  // pixels of the configuration's picture, (0, 0) top left
};

struct PrivacyMask {
  std::string token;
  std::string configuration;  // video source configuration token
  int type = 2;               // tvxt__PolygonType code
  std::vector<MaskPoint> polygon;
  int cells = 0;              // grid cells it hides
};

// Why a polygon cannot be a mask of a picture of `width` x `height` pixels.
enum class MaskError { none, points, outside, shape, empty };
// Checks `polygon` of `type` against the picture and the grid; the cells it
// hides in *cells.
MaskError check_mask(const std::vector<MaskPoint> &polygon, int type, int width, int height, int *cells);

struct PlusState {
  std::vector<Track> tracks;
  int next_track = 1;
  std::vector<PrivacyMask> masks;
  int next_mask = 1;

  Track *track(std::string_view profile, std::string_view token);
  int track_count(std::string_view profile) const;
  PrivacyMask *mask(std::string_view token);
  int mask_count(std::string_view configuration) const;
};

class Plus : public Locked<PlusState> {
 public:
  Plus() : Locked(LockRank::kPlus) { reset(); }

  // No tracks, no masks.
  void reset();
};

}  // namespace vesk_camera
