// SPDX-License-Identifier: MIT
// The simulated camera's PTZ side: one motorised dome node with pan, tilt and
// zoom axes, its presets and preset tours.  Positions are in the generic
// spaces (pan and tilt in [-1, 1], zoom in [0, 1]); an axis moves at a
// velocity until stopped or until its timeout, or towards a target at a
// speed, and the state is computed from the time of each look, so nothing
// runs in the background.  All access goes through Ptz::visit under one
// mutex; time comes from Ptz::now(), which tests may drive by hand.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sim/media_state.h"
#include "host/sim/lock_order.h"

namespace vesk_camera {

using PtzClock = std::chrono::steady_clock;

// ---- the node and its configuration (fixed) ---------------------------------

inline constexpr const char kPtzNodeToken[] = "PTZNode_1";
inline constexpr const char kPtzNodeName[] = "Dome";
inline constexpr const char kPtzConfigurationToken[] = "PTZConfiguration_1";
inline constexpr const char kPtzConfigurationName[] = "PTZConfiguration";

inline constexpr const char kPanTiltPositionSpace[] =
    "http://www.onvif.org/ver10/tptz/PanTiltSpaces/PositionGenericSpace";
inline constexpr const char kZoomPositionSpace[] = "http://www.onvif.org/ver10/tptz/ZoomSpaces/PositionGenericSpace";
inline constexpr const char kPanTiltVelocitySpace[] =
    "http://www.onvif.org/ver10/tptz/PanTiltSpaces/VelocityGenericSpace";
inline constexpr const char kZoomVelocitySpace[] = "http://www.onvif.org/ver10/tptz/ZoomSpaces/VelocityGenericSpace";
inline constexpr const char kPanTiltSpeedSpace[] = "http://www.onvif.org/ver10/tptz/PanTiltSpaces/GenericSpeedSpace";
inline constexpr const char kZoomSpeedSpace[] = "http://www.onvif.org/ver10/tptz/ZoomSpaces/ZoomGenericSpeedSpace";
inline constexpr const char kPanTiltTranslationSpace[] =
    "http://www.onvif.org/ver10/tptz/PanTiltSpaces/TranslationGenericSpace";
inline constexpr const char kZoomTranslationSpace[] =
    "http://www.onvif.org/ver10/tptz/ZoomSpaces/TranslationGenericSpace";

// Limits of the position spaces, the velocity and speed spaces.
constexpr FloatRange kPanLimits{-1, 1}, kTiltLimits{-1, 1}, kZoomLimits{0, 1};
constexpr FloatRange kPanTiltVelocity{-1, 1}, kZoomVelocity{-1, 1};
constexpr FloatRange kPanTiltSpeed{0, 1}, kZoomSpeed{0, 1};
// Relative moves: a translation spans the whole position space.
constexpr FloatRange kPanTiltTranslation{-2, 2}, kZoomTranslation{-1, 1};
// Generic units per second at velocity or speed 1: a full pan sweep takes 2 s,
// a full zoom 2 s.
constexpr float kPanTiltRate = 1.0f, kZoomRate = 0.5f;
// The configuration's default speeds and timeout, and the timeouts the
// options allow (seconds).
constexpr float kDefaultPanTiltSpeed = 0.5f, kDefaultZoomSpeed = 0.5f;
inline constexpr const char kDefaultTimeout[] = "PT10S";
inline constexpr const char kMinTimeout[] = "PT1S";
inline constexpr const char kMaxTimeout[] = "PT1M";
constexpr double kDefaultTimeoutSeconds = 10, kMinTimeoutSeconds = 1, kMaxTimeoutSeconds = 60;

constexpr int kMaxPresets = 16;
constexpr bool kHomeSupported = true;  // home starts at (0, 0, 0); SetHomePosition moves it
constexpr int kMaxPresetTours = 4;
constexpr int kMaxTourSpots = 32;
// Stay times the tour options allow (seconds), and the stay of a spot that
// gives none; recurrences allowed.
inline constexpr const char kMinStayTime[] = "PT0S";
inline constexpr const char kMaxStayTime[] = "PT10M";
constexpr double kMinStaySeconds = 0, kMaxStaySeconds = 600, kDefaultStaySeconds = 5;
inline constexpr const char kMinRecurringDuration[] = "PT10S";
inline constexpr const char kMaxRecurringDuration[] = "PT24H";
constexpr double kMinRecurringSeconds = 10, kMaxRecurringSeconds = 86400;
constexpr IntRange kRecurringTimes{1, 100};

// The auxiliary commands the node accepts, each with its answer.
struct AuxiliaryCommand {
  const char *command;
  const char *response;
};
inline constexpr AuxiliaryCommand kAuxiliaryCommands[] = {
    {"tt:Wiper|On", "Wiper on"},
    {"tt:Wiper|Off", "Wiper off"},
    {"tt:IRLamp|On", "IR lamp on"},
    {"tt:IRLamp|Off", "IR lamp off"},
    {"tt:IRLamp|Auto", "IR lamp automatic"},
};

// The seconds of an xsd:duration text "[-]PnDTnHnMnS" (days, hours, minutes
// and seconds, fractions of seconds allowed); nothing for another text, a
// negative duration or years and months (whose length varies).
std::optional<double> duration_seconds(std::string_view text);

// ---- motion ---------------------------------------------------------------------

struct PanTiltZoom {
  float pan = 0, tilt = 0, zoom = 0;
};

// One axis: at `position` at `since`, then idle, moving at `rate` units per
// second (signed) until `until`, or moving towards `target` at `rate`
// (positive); always within `limits`.
struct Axis {
  enum class Mode { idle, velocity, target };
  FloatRange limits{0, 0};
  float position = 0;
  PtzClock::time_point since{};
  Mode mode = Mode::idle;
  float rate = 0;
  float target = 0;
  PtzClock::time_point until{};

  float at(PtzClock::time_point t) const;
  bool moving(PtzClock::time_point t) const;
  // When a move towards a target arrives (since, for any other mode).
  PtzClock::time_point arrival() const;
  // Stand still where the axis is at t.
  void stop(PtzClock::time_point t);
  void velocity(PtzClock::time_point t, float v, PtzClock::time_point end);
  void towards(PtzClock::time_point t, float to, float speed);
};

// ---- presets and tours --------------------------------------------------------

struct Preset {
  std::string token;
  std::string name;
  PanTiltZoom position;
};

// A tour spot's target, speed and stay.
struct TourSpot {
  enum class Kind { preset, home, position };
  Kind kind = Kind::home;
  std::string preset;           // Kind::preset
  bool has_pan_tilt = false, has_zoom = false;
  PanTiltZoom position;         // Kind::position: the axes given
  bool has_speed = false;
  float pan_tilt_speed = 0, zoom_speed = 0;  // speed space units
  std::string stay_time;        // as given, empty: none
  double stay_seconds = kDefaultStaySeconds;
};

struct Tour {
  enum class State { idle, touring, paused };
  std::string token;
  std::string name;
  State state = State::idle;
  bool auto_start = false;
  // Starting condition.
  std::optional<int> recurring_time;
  std::string recurring_duration;  // as given, empty: none
  double recurring_seconds = 0;
  bool backward = false;
  std::optional<bool> random;
  std::vector<TourSpot> spots;
  // Where a running or paused tour is: the spot, whether it is staying there
  // (else moving to it), since when, the cycles done and when it started.
  size_t current = 0;
  bool staying = false;
  PtzClock::time_point phase_since{};
  double stay_done = 0;  // seconds stayed before a pause
  int cycles = 0;
  PtzClock::time_point started{};
  unsigned random_state = 1;
};

// A recorded track played back on the node (the plus service records the
// tracks, host/sim/plus_state.h): the node heads for each point in turn at the
// default speeds, for the next one the moment it reaches one, on the node's
// own time like a tour.
struct Playback {
  std::string profile, track;  // the track played
  std::vector<PanTiltZoom> points;
  size_t next = 0;             // the point the node heads for
  bool paused = false;
  PtzClock::time_point since{};  // when it set off for points[next]
};

// A track being recorded (for the plus service): where the node was each
// time its motion changed, from the start of the recording, at most
// `max_points` of them.
struct TrackRecording {
  std::string profile, track;
  std::vector<PanTiltZoom> points;
  size_t max_points = 0;
};

struct PtzState {
  Axis pan, tilt, zoom;
  std::vector<Preset> presets;
  int next_preset = 1;
  std::vector<Tour> tours;
  int next_tour = 1;
  std::optional<Playback> playback;  // none: no track plays
  std::optional<TrackRecording> recording;  // none: no track is recorded
  PanTiltZoom home;  // where GotoHomePosition and home tour spots go

  PanTiltZoom position(PtzClock::time_point t) const;
  bool pan_tilt_moving(PtzClock::time_point t) const;
  bool zoom_moving(PtzClock::time_point t) const;

  // Moves; a component left out leaves its axes as they are.
  void continuous(PtzClock::time_point t, const std::optional<PanTiltZoom> &pan_tilt_velocity,
                  const std::optional<float> &zoom_velocity, double timeout_seconds);
  void stop(PtzClock::time_point t, bool pan_tilt, bool zoom);
  // Towards `to` at speeds in the speed spaces (0: the default speed).
  void go_to(PtzClock::time_point t, const PanTiltZoom &to, bool pan_tilt, bool zoom, float pan_tilt_speed,
             float zoom_speed);

  Preset *preset(std::string_view token);
  Preset *preset_named(std::string_view name);
  Tour *tour(std::string_view token);

  // Tours: start (or resume), pause, stop.  A tour that starts stops any
  // other one running and a playback; a move or stop from a client stops a
  // running tour and a playback (stop_tours ends both).
  void start_tour(PtzClock::time_point t, Tour &tour);
  void pause_tour(PtzClock::time_point t, Tour &tour);
  void stop_tour(PtzClock::time_point t, Tour &tour);
  void stop_tours(PtzClock::time_point t);
  // Playback of a track (at least one point): starts from its first point,
  // or, for the track paused, heads again for the point it was going to;
  // any tour stops.  Pause stands the node still; stop ends the playback
  // (the node stands still where it is unless paused already).
  void play(PtzClock::time_point t, const std::string &profile, const std::string &track,
            const std::vector<PanTiltZoom> &points);
  void pause_playback(PtzClock::time_point t);
  void stop_playback(PtzClock::time_point t);
  // Recording a track: the position now, then one each time a move, a stop,
  // a tour or a playback changes the motion; stop_recording adds the
  // position now and hands the points over.
  void start_recording(PtzClock::time_point t, const std::string &profile, const std::string &track,
                       size_t max_points);
  std::vector<PanTiltZoom> stop_recording(PtzClock::time_point t);
  // Runs the tours and the playback up to t: arrivals, stays, next spots,
  // the end of the recurrences, the next points of the track.
  void advance(PtzClock::time_point t);

 private:
  void sample(PtzClock::time_point t);
  void head_for_spot(PtzClock::time_point t, Tour &tour);
  bool spot_target(const TourSpot &spot, PanTiltZoom *to) const;
};

class Ptz {
 public:
  Ptz() { reset(); }

  // Calls visit(PtzState&, now) under the lock, the tours advanced to now,
  // and returns what it returns.
  template <typename Visit>
  auto visit(Visit &&v) {
    std::lock_guard<RankedMutex> lock(mutex_);
    PtzClock::time_point t = now_locked();
    state_.advance(t);
    return v(state_, t);
  }
  // Back to the start-up state (the clock stays as it is).
  void reset();

  // The PTZ clock: the steady clock, or a manual one that only moves when
  // advanced (for tests).
  PtzClock::time_point now();
  void use_manual_clock();
  void advance_clock(std::chrono::milliseconds by);
  void use_real_clock();

 private:
  PtzClock::time_point now_locked() const;
  RankedMutex mutex_{LockRank::kPtz};
  PtzState state_;
  bool manual_ = false;
  PtzClock::time_point manual_now_{};
};

}  // namespace vesk_camera
