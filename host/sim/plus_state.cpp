// SPDX-License-Identifier: MIT
// Tracks and privacy masks of the plus service.
#include "host/sim/plus_state.h"

#include <algorithm>
#include <cmath>

namespace vesk_camera {

namespace {

// The polygon covers point (x, y): crossings of a ray to the right.
bool covers(const std::vector<MaskPoint> &p, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    if ((p[i].y > y) != (p[j].y > y)) {
      float cross = p[j].x + (y - p[j].y) * (p[i].x - p[j].x) / (p[i].y - p[j].y);
      if (x < cross) in = !in;
    }
  }
  return in;
}

// Twice the signed area.
double area2(const std::vector<MaskPoint> &p) {
  double a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    a += static_cast<double>(p[j].x) * p[i].y - static_cast<double>(p[i].x) * p[j].y;
  return a;
}

// Four corners on two x and two y values, each corner once.
bool axis_rectangle(const std::vector<MaskPoint> &p) {
  if (p.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    const MaskPoint &a = p[i], &b = p[(i + 1) % 4];
    if ((a.x == b.x) == (a.y == b.y)) return false;  // each side runs along one axis
  }
  return true;
}

}  // namespace

MaskError check_mask(const std::vector<MaskPoint> &polygon, int type, int width, int height, int *cells) {
  *cells = 0;
  if (polygon.size() < 3 || polygon.size() > kMaxMaskPoints) return MaskError::points;
  for (const MaskPoint &m : polygon)
    if (!std::isfinite(m.x) || !std::isfinite(m.y) || m.x < 0 || m.y < 0 || m.x > width || m.y > height)
      return MaskError::outside;
  // Rectangle (0) is four corners along the axes, Triangle (1) three points;
  // Other (2) any polygon; no further type is offered.
  if ((type == 0 && !axis_rectangle(polygon)) || (type == 1 && polygon.size() != 3) || type < 0 || type > 2)
    return MaskError::shape;
  if (area2(polygon) == 0) return MaskError::shape;
  const float cw = static_cast<float>(width) / kMaskColumns, ch = static_cast<float>(height) / kMaskRows;
  for (int r = 0; r < kMaskRows; ++r)
    for (int c = 0; c < kMaskColumns; ++c)
      if (covers(polygon, (static_cast<float>(c) + 0.5f) * cw, (static_cast<float>(r) + 0.5f) * ch)) ++*cells;
  return *cells ? MaskError::none : MaskError::empty;
}

Track::State Track::state(const PtzState &ptz) const {
  if (ptz.recording && ptz.recording->profile == profile && ptz.recording->track == token) return State::recording;
  if (!ptz.playback || ptz.playback->profile != profile || ptz.playback->track != token) return State::idle;
  return ptz.playback->paused ? State::paused : State::playing;
}

Track *PlusState::track(std::string_view profile, std::string_view token) {
  for (Track &t : tracks)
    if (t.profile == profile && t.token == token) return &t;
  return nullptr;
}

int PlusState::track_count(std::string_view profile) const {
  return static_cast<int>(std::count_if(tracks.begin(), tracks.end(), [&](const Track &t) { return t.profile == profile; }));
}

PrivacyMask *PlusState::mask(std::string_view token) {
  for (PrivacyMask &m : masks)
    if (m.token == token) return &m;
  return nullptr;
}

int PlusState::mask_count(std::string_view configuration) const {
  return static_cast<int>(
      std::count_if(masks.begin(), masks.end(), [&](const PrivacyMask &m) { return m.configuration == configuration; }));
}

void Plus::reset() {
  visit([](PlusState &s) { s = PlusState{}; });
}

}  // namespace vesk_camera
