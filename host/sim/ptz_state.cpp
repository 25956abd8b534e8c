// SPDX-License-Identifier: MIT
#include "host/sim/ptz_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vesk_camera {

namespace {

double seconds(PtzClock::duration d) { return std::max(0.0, std::chrono::duration<double>(d).count()); }
PtzClock::duration after(double s) {
  return std::chrono::duration_cast<PtzClock::duration>(std::chrono::duration<double>(std::max(0.0, s)));
}

// One number of a duration: digits with an optional fraction (seconds only).
bool number(std::string_view &in, bool fraction, double *out) {
  size_t i = 0;
  while (i < in.size() && in[i] >= '0' && in[i] <= '9') ++i;
  size_t digits = i;
  if (fraction && i < in.size() && in[i] == '.') {
    ++i;
    size_t f = i;
    while (i < in.size() && in[i] >= '0' && in[i] <= '9') ++i;
    if (i == f) return false;
  }
  if (!digits || i > 30) return false;
  *out = std::strtod(std::string(in.substr(0, i)).c_str(), nullptr);
  in.remove_prefix(i);
  return true;
}

}  // namespace

std::optional<double> duration_seconds(std::string_view in) {
  while (!in.empty() && (in.front() == ' ' || in.front() == '\t' || in.front() == '\n' || in.front() == '\r'))
    in.remove_prefix(1);
  while (!in.empty() && (in.back() == ' ' || in.back() == '\t' || in.back() == '\n' || in.back() == '\r'))
    in.remove_suffix(1);
  if (in.empty() || in.front() != 'P') return std::nullopt;  // negative durations are refused too
  in.remove_prefix(1);
  double total = 0;
  bool any = false, time = false;
  // Designators in order; years and months only when zero.
  const char *order = "YMDHMS";
  size_t next = 0;
  while (!in.empty()) {
    if (in.front() == 'T') {
      if (time) return std::nullopt;
      time = true;
      in.remove_prefix(1);
      if (in.empty()) return std::nullopt;
      next = std::max<size_t>(next, 3);
      continue;
    }
    double v = 0;
    if (!number(in, time, &v) || in.empty()) return std::nullopt;
    char d = in.front();
    in.remove_prefix(1);
    size_t at = next;
    while (at < 6 && !(order[at] == d && (at >= 3) == time)) ++at;
    if (at == 6) return std::nullopt;
    next = at + 1;
    switch (at) {
      case 0: case 1: if (v != 0) return std::nullopt; break;
      case 2: total += v * 86400; break;
      case 3: total += v * 3600; break;
      case 4: total += v * 60; break;
      default: total += v; break;
    }
    any = true;
  }
  if (!any || !std::isfinite(total)) return std::nullopt;
  return total;
}

// ---- axes ---------------------------------------------------------------------

float Axis::at(PtzClock::time_point t) const {
  switch (mode) {
    case Mode::velocity:
      return std::clamp(position + rate * static_cast<float>(seconds(std::min(t, until) - since)), limits.min,
                        limits.max);
    case Mode::target: {
      float step = rate * static_cast<float>(seconds(t - since));
      float dist = target - position;
      if (step >= std::fabs(dist)) return target;
      return position + (dist < 0 ? -step : step);
    }
    case Mode::idle:
      break;
  }
  return position;
}

bool Axis::moving(PtzClock::time_point t) const {
  switch (mode) {
    case Mode::velocity: {
      if (t >= until || rate == 0) return false;
      float p = at(t);
      return !((rate > 0 && p >= limits.max) || (rate < 0 && p <= limits.min));
    }
    case Mode::target:
      return t < arrival();
    case Mode::idle:
      break;
  }
  return false;
}

PtzClock::time_point Axis::arrival() const {
  if (mode != Mode::target || rate <= 0) return since;
  return since + after(std::fabs(target - position) / rate);
}

void Axis::stop(PtzClock::time_point t) {
  position = at(t);
  since = t;
  mode = Mode::idle;
  rate = 0;
}

void Axis::velocity(PtzClock::time_point t, float v, PtzClock::time_point end) {
  stop(t);
  if (v == 0) return;
  mode = Mode::velocity;
  rate = v;
  until = end;
}

void Axis::towards(PtzClock::time_point t, float to, float speed) {
  stop(t);
  target = std::clamp(to, limits.min, limits.max);
  if (speed <= 0 || target == position) {
    position = target;
    return;
  }
  mode = Mode::target;
  rate = speed;
}

// ---- the node ---------------------------------------------------------------------

PanTiltZoom PtzState::position(PtzClock::time_point t) const { return {pan.at(t), tilt.at(t), zoom.at(t)}; }
bool PtzState::pan_tilt_moving(PtzClock::time_point t) const { return pan.moving(t) || tilt.moving(t); }
bool PtzState::zoom_moving(PtzClock::time_point t) const { return zoom.moving(t); }

void PtzState::continuous(PtzClock::time_point t, const std::optional<PanTiltZoom> &pt,
                          const std::optional<float> &z, double timeout_seconds) {
  stop_tours(t);
  sample(t);
  PtzClock::time_point end = t + after(timeout_seconds);
  if (pt) {
    pan.velocity(t, pt->pan * kPanTiltRate, end);
    tilt.velocity(t, pt->tilt * kPanTiltRate, end);
  }
  if (z) zoom.velocity(t, *z * kZoomRate, end);
}

void PtzState::stop(PtzClock::time_point t, bool pan_tilt, bool zoom_axis) {
  if (pan_tilt || zoom_axis) stop_tours(t);
  sample(t);
  if (pan_tilt) pan.stop(t), tilt.stop(t);
  if (zoom_axis) zoom.stop(t);
}

void PtzState::go_to(PtzClock::time_point t, const PanTiltZoom &to, bool pan_tilt, bool zoom_axis, float pt_speed,
                     float z_speed) {
  sample(t);
  if (pan_tilt) {
    float rate = (pt_speed > 0 ? pt_speed : kDefaultPanTiltSpeed) * kPanTiltRate;
    pan.towards(t, to.pan, rate);
    tilt.towards(t, to.tilt, rate);
  }
  if (zoom_axis) zoom.towards(t, to.zoom, (z_speed > 0 ? z_speed : kDefaultZoomSpeed) * kZoomRate);
}

Preset *PtzState::preset(std::string_view token) {
  for (Preset &p : presets)
    if (p.token == token) return &p;
  return nullptr;
}
Preset *PtzState::preset_named(std::string_view name) {
  for (Preset &p : presets)
    if (p.name == name) return &p;
  return nullptr;
}
Tour *PtzState::tour(std::string_view token) {
  for (Tour &x : tours)
    if (x.token == token) return &x;
  return nullptr;
}

// ---- tours ------------------------------------------------------------------------

bool PtzState::spot_target(const TourSpot &spot, PanTiltZoom *to) const {
  switch (spot.kind) {
    case TourSpot::Kind::preset:
      for (const Preset &p : presets)
        if (p.token == spot.preset) return *to = p.position, true;
      return false;  // removed since: the tour stays where it is
    case TourSpot::Kind::home:
      *to = home;
      return true;
    case TourSpot::Kind::position:
      *to = spot.position;
      return true;
  }
  return false;
}

void PtzState::head_for_spot(PtzClock::time_point t, Tour &tour) {
  const TourSpot &spot = tour.spots[tour.current];
  PanTiltZoom to;
  if (spot_target(spot, &to)) {
    bool pt = spot.kind != TourSpot::Kind::position || spot.has_pan_tilt;
    bool z = spot.kind != TourSpot::Kind::position || spot.has_zoom;
    go_to(t, to, pt, z, spot.has_speed ? spot.pan_tilt_speed : 0, spot.has_speed ? spot.zoom_speed : 0);
  }
  tour.staying = false;
  tour.phase_since = t;
  tour.stay_done = 0;
}

void PtzState::start_tour(PtzClock::time_point t, Tour &tour) {
  if (tour.spots.empty() || tour.state == Tour::State::touring) return;
  for (Tour &other : tours)
    if (&other != &tour && other.state != Tour::State::idle) stop_tour(t, other);
  stop_playback(t);
  if (tour.state == Tour::State::paused && tour.current < tour.spots.size()) {
    tour.state = Tour::State::touring;
    if (tour.staying) {
      tour.phase_since = t;  // the rest of the stay from now
    } else {
      head_for_spot(t, tour);
    }
    return;
  }
  tour.state = Tour::State::touring;
  tour.cycles = 0;
  tour.started = t;
  tour.current = tour.backward ? tour.spots.size() - 1 : 0;
  head_for_spot(t, tour);
}

void PtzState::pause_tour(PtzClock::time_point t, Tour &tour) {
  if (tour.state != Tour::State::touring) return;
  if (tour.staying) tour.stay_done += seconds(t - tour.phase_since);
  pan.stop(t), tilt.stop(t), zoom.stop(t);
  tour.state = Tour::State::paused;
}

void PtzState::stop_tour(PtzClock::time_point t, Tour &tour) {
  if (tour.state == Tour::State::touring) pan.stop(t), tilt.stop(t), zoom.stop(t);
  tour.state = Tour::State::idle;
  tour.current = 0;
  tour.staying = false;
  tour.stay_done = 0;
}

void PtzState::stop_tours(PtzClock::time_point t) {
  for (Tour &tour : tours)
    if (tour.state != Tour::State::idle) stop_tour(t, tour);
  stop_playback(t);
}

// ---- track playback -------------------------------------------------------------

void PtzState::play(PtzClock::time_point t, const std::string &profile, const std::string &track,
                    const std::vector<PanTiltZoom> &points) {
  if (points.empty()) return;
  const bool resume = playback && playback->paused && playback->profile == profile && playback->track == track &&
                      playback->next < points.size();
  const size_t next = resume ? playback->next : 0;
  for (Tour &tour : tours)
    if (tour.state != Tour::State::idle) stop_tour(t, tour);
  playback = Playback{profile, track, points, next, false, t};
  go_to(t, points[next], true, true, 0, 0);
}

void PtzState::pause_playback(PtzClock::time_point t) {
  if (!playback || playback->paused) return;
  pan.stop(t), tilt.stop(t), zoom.stop(t);
  playback->paused = true;
}

void PtzState::stop_playback(PtzClock::time_point t) {
  if (!playback) return;
  if (!playback->paused) pan.stop(t), tilt.stop(t), zoom.stop(t);
  playback.reset();
}

// ---- track recording ------------------------------------------------------------

void PtzState::sample(PtzClock::time_point t) {
  if (!recording || recording->points.size() >= recording->max_points) return;
  PanTiltZoom at = position(t);
  if (!recording->points.empty()) {
    const PanTiltZoom &last = recording->points.back();
    if (last.pan == at.pan && last.tilt == at.tilt && last.zoom == at.zoom) return;
  }
  recording->points.push_back(at);
}

void PtzState::start_recording(PtzClock::time_point t, const std::string &profile, const std::string &track,
                               size_t max_points) {
  recording = TrackRecording{profile, track, {}, max_points};
  sample(t);
}

std::vector<PanTiltZoom> PtzState::stop_recording(PtzClock::time_point t) {
  if (!recording) return {};
  // A full recording still ends where the node is.
  if (!recording->points.empty() && recording->points.size() >= recording->max_points) recording->points.pop_back();
  sample(t);
  std::vector<PanTiltZoom> points = std::move(recording->points);
  recording.reset();
  return points;
}

void PtzState::advance(PtzClock::time_point t) {
  for (Tour &tour : tours) {
    // Bounded: spots with no way and no stay could otherwise cycle forever.
    for (int step = 0; step < 1024 && tour.state == Tour::State::touring; ++step) {
      if (tour.current >= tour.spots.size()) {
        stop_tour(t, tour);
        break;
      }
      if (tour.recurring_seconds > 0) {
        PtzClock::time_point end = tour.started + after(tour.recurring_seconds);
        PtzClock::time_point next_event = tour.staying
                                              ? tour.phase_since + after(tour.spots[tour.current].stay_seconds - tour.stay_done)
                                              : std::max({pan.arrival(), tilt.arrival(), zoom.arrival(), tour.phase_since});
        if (end <= t && end <= next_event) {
          stop_tour(end, tour);
          break;
        }
      }
      if (!tour.staying) {
        PtzClock::time_point arrived = std::max({pan.arrival(), tilt.arrival(), zoom.arrival(), tour.phase_since});
        if (arrived > t) break;
        tour.staying = true;
        tour.phase_since = arrived;
        tour.stay_done = 0;
      }
      PtzClock::time_point leave = tour.phase_since + after(tour.spots[tour.current].stay_seconds - tour.stay_done);
      if (leave > t) break;
      // The next spot: in order (or at random), a cycle done at the end.
      const size_t n = tour.spots.size();
      bool wrapped = false;
      if (tour.random.value_or(false) && n > 1) {
        tour.random_state = tour.random_state * 1103515245u + 12345u;
        size_t pick = (tour.random_state >> 16) % (n - 1);
        tour.current = pick >= tour.current ? pick + 1 : pick;
        wrapped = (tour.random_state >> 8) % n == 0;
      } else if (tour.backward) {
        wrapped = tour.current == 0;
        tour.current = wrapped ? n - 1 : tour.current - 1;
      } else {
        wrapped = tour.current + 1 == n;
        tour.current = wrapped ? 0 : tour.current + 1;
      }
      if (wrapped && tour.recurring_time && ++tour.cycles >= *tour.recurring_time) {
        stop_tour(leave, tour);
        break;
      }
      head_for_spot(leave, tour);
    }
  }
  // The playback: on to the next point once the node reached one, from the
  // moment it got there; the node rests at the last point when it ends.
  while (playback && !playback->paused) {
    PtzClock::time_point arrived = std::max({pan.arrival(), tilt.arrival(), zoom.arrival(), playback->since});
    if (arrived > t) break;
    if (++playback->next >= playback->points.size()) {
      playback.reset();
      break;
    }
    playback->since = arrived;
    go_to(arrived, playback->points[playback->next], true, true, 0, 0);
  }
}

// ---- the lock and the clock ----------------------------------------------------------

PtzClock::time_point Ptz::now_locked() const { return manual_ ? manual_now_ : PtzClock::now(); }

PtzClock::time_point Ptz::now() {
  std::lock_guard<RankedMutex> lock(mutex_);
  return now_locked();
}

void Ptz::use_manual_clock() {
  std::lock_guard<RankedMutex> lock(mutex_);
  if (!manual_) manual_now_ = PtzClock::now();
  manual_ = true;
}

void Ptz::advance_clock(std::chrono::milliseconds by) {
  std::lock_guard<RankedMutex> lock(mutex_);
  manual_now_ += by;
}

void Ptz::use_real_clock() {
  std::lock_guard<RankedMutex> lock(mutex_);
  manual_ = false;
}

void Ptz::reset() {
  std::lock_guard<RankedMutex> lock(mutex_);
  PtzClock::time_point t = now_locked();
  state_ = PtzState{};
  state_.pan.limits = kPanLimits;
  state_.tilt.limits = kTiltLimits;
  state_.zoom.limits = kZoomLimits;
  for (Axis *a : {&state_.pan, &state_.tilt, &state_.zoom}) a->since = t;
}

}  // namespace vesk_camera
