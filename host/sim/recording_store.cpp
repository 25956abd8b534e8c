// SPDX-License-Identifier: MIT
#include "host/sim/recording_store.h"

#include <algorithm>

#include "host/sim/events_engine.h"

namespace vesk_camera {
namespace {

constexpr int64_t kMinute = 60, kHour = 3600, kDay = 86400;

constexpr const char kMotionTopic[] = "tns1:VideoSource/MotionAlarm";
constexpr const char kInputTopic[] = "tns1:Device/Trigger/DigitalInput";
constexpr const char kVideoSource[] = "VideoSource_1";
constexpr const char kInput1[] = "DigitalInput_1";
constexpr const char kInput2[] = "DigitalInput_2";

// Motion starts every 97 minutes and lasts 40 s; digital input 1 is active
// for 90 s every 6 h 13 min, input 2 for 2 min every 47 min.
constexpr int64_t kMotionPeriod = 97 * kMinute, kMotionLength = 40;
constexpr int64_t kInput1Period = 6 * kHour + 13 * kMinute, kInput1Length = 90;
constexpr int64_t kInput2Period = 47 * kMinute, kInput2Length = 2 * kMinute;

// A repeatable sequence for the motion regions.
struct Lcg {
  uint32_t state;
  float next() {  // in [0, 1)
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

// An event of recording r on its metadata track at t: the property change
// of `kind` on `topic`, its source item and its state item `data_name`.
RecordedEvent state_event(const Recording &r, int64_t t, RecordedEventKind kind, const char *topic,
                          const char *source_name, const char *source_value, const char *data_name, bool on,
                          bool initialized) {
  RecordedEvent e;
  e.time = t;
  e.recording = r.token;
  e.track = "MetadataTrack_1";
  e.kind = kind;
  e.topic = topic;
  e.source_name = source_name;
  e.source_value = source_value;
  e.data_name = data_name;
  e.state = on;
  e.initialized = initialized;
  return e;
}

RecordedEvent motion(const Recording &r, int64_t t, bool on, bool initialized, Lcg *lcg) {
  RecordedEvent e =
      state_event(r, t, RecordedEventKind::motion, kMotionTopic, "Source", kVideoSource, "State", on, initialized);
  if (on && lcg) {
    // A box of 0.2 to 0.8 per side somewhere in the picture.
    float w = 0.2f + 0.6f * lcg->next(), h = 0.2f + 0.6f * lcg->next();
    e.left = -1 + (2 - w) * lcg->next();
    e.bottom = -1 + (2 - h) * lcg->next();
    e.right = e.left + w;
    e.top = e.bottom + h;
  }
  return e;
}

RecordedEvent input(const Recording &r, const char *token, int64_t t, bool on, bool initialized) {
  return state_event(r, t, RecordedEventKind::digital_input, kInputTopic, "InputToken", token, "LogicalState", on,
                     initialized);
}

// Track `token` of `type`, holding data from `from` until `until`.
RecordedTrack track(const char *token, RecordedTrackType type, const char *description, int64_t from,
                    int64_t until) {
  RecordedTrack t;
  t.token = token;
  t.type = type;
  t.description = description;
  t.data_from = from;
  t.data_until = until;
  return t;
}

RecordedTrack video(int64_t from, int64_t until, const char *description, const char *encoding, int width,
                    int height, float framerate, int bitrate) {
  RecordedTrack t = track("VideoTrack_1", RecordedTrackType::video, description, from, until);
  t.encoding = encoding;
  t.width = width;
  t.height = height;
  t.framerate = framerate;
  t.bitrate = bitrate;
  return t;
}

RecordedTrack audio(int64_t from, int64_t until) {
  RecordedTrack t = track("AudioTrack_1", RecordedTrackType::audio, "Microphone", from, until);
  t.encoding = "G711";
  t.bitrate = 64;
  t.sample_rate = 8;
  return t;
}

RecordedTrack metadata(int64_t from, int64_t until) {
  return track("MetadataTrack_1", RecordedTrackType::metadata, "Events", from, until);
}

// KiB written in `seconds` at `kbit_per_s`.
int size_kib(int64_t seconds, int kbit_per_s) {
  int64_t kib = seconds * kbit_per_s / 8;
  return static_cast<int>(std::min<int64_t>(kib, INT32_MAX));
}

Recording base(const char *token, const char *name, const char *content) {
  Recording r;
  r.token = token;
  r.source_id = kVideoSource;
  r.source_name = name;
  r.location = "Entrance";
  r.description = content;
  r.address = "rtsp://localhost/onvif/media/Profile_1";
  r.content = content;
  return r;
}

// Event-triggered segments: [t - before, t + after] around each trigger
// time, merged where they overlap.
std::vector<RecordedSegment> around(const std::vector<int64_t> &triggers, int64_t before, int64_t after,
                                    const char *type, int kbit_per_s) {
  std::vector<RecordedSegment> out;
  for (int64_t t : triggers) {
    int64_t from = t - before, until = t + after;
    if (!out.empty() && from <= out.back().until) {
      out.back().until = until;
    } else {
      out.push_back(RecordedSegment{from, until, type, 0});
    }
  }
  for (RecordedSegment &s : out) s.size_kib = size_kib(s.until - s.from, kbit_per_s);
  return out;
}

}  // namespace

RecordingStore::RecordingStore(int64_t anchor) : anchor_(anchor) {
  Lcg lcg{0x5eed1234u};

  // Recording_1: the main stream, recorded around the clock for the last
  // seven days and still recording, with audio and the event metadata.
  {
    Recording r = base("Recording_1", "MainStream", "Continuous recording of the main stream");
    r.state = RecordingState::recording;
    r.data_from = anchor - 7 * kDay;
    r.data_until = anchor;
    r.tracks = {video(r.data_from, r.data_until, "Main stream", "H264", 1920, 1080, 25, 4096),
                audio(r.data_from, r.data_until), metadata(r.data_from, r.data_until)};
    for (int64_t from = r.data_from; from < r.data_until; from += kDay) {
      int64_t until = std::min(from + kDay, r.data_until);
      r.segments.push_back(RecordedSegment{from, until, "Timing", size_kib(until - from, 4096 + 64)});
    }
    events_.push_back(motion(r, r.data_from, false, true, nullptr));
    events_.push_back(input(r, kInput1, r.data_from, false, true));
    events_.push_back(input(r, kInput2, r.data_from, false, true));
    for (int64_t t = r.data_from + 10 * kMinute; t + kMotionLength < r.data_until; t += kMotionPeriod) {
      events_.push_back(motion(r, t, true, false, &lcg));
      events_.push_back(motion(r, t + kMotionLength, false, false, nullptr));
    }
    for (int64_t t = r.data_from + 2 * kHour; t + kInput1Length < r.data_until; t += kInput1Period) {
      events_.push_back(input(r, kInput1, t, true, false));
      events_.push_back(input(r, kInput1, t + kInput1Length, false, false));
    }
    recordings_.push_back(std::move(r));
  }

  // Recording_2: the sub stream, recorded on motion from three days ago until
  // yesterday (stopped since).
  {
    Recording r = base("Recording_2", "SubStream", "Motion recording of the sub stream");
    r.state = RecordingState::stopped;
    std::vector<int64_t> triggers;
    for (int64_t t = anchor - 3 * kDay + 5 * kMinute; t + kMotionLength < anchor - kDay; t += kMotionPeriod)
      triggers.push_back(t);
    r.segments = around(triggers, 10, 60, "Motion", 512);
    r.data_from = r.segments.front().from;
    r.data_until = r.segments.back().until;
    r.tracks = {video(r.data_from, r.data_until, "Sub stream", "H264", 640, 360, 15, 512),
                metadata(r.data_from, r.data_until)};
    events_.push_back(motion(r, r.data_from, false, true, nullptr));
    for (int64_t t : triggers) {
      events_.push_back(motion(r, t, true, false, &lcg));
      events_.push_back(motion(r, t + kMotionLength, false, false, nullptr));
    }
    recordings_.push_back(std::move(r));
  }

  // Recording_3: snapshots of the main camera on digital input 2 during the
  // day and a half before yesterday's noon (stopped).
  {
    Recording r = base("Recording_3", "AlarmInput", "Alarm recording on digital input 2");
    r.state = RecordingState::stopped;
    std::vector<int64_t> triggers;
    for (int64_t t = anchor - 2 * kDay - 12 * kHour; t + kInput2Length < anchor - kDay - 12 * kHour;
         t += kInput2Period)
      triggers.push_back(t);
    r.segments = around(triggers, 30, kInput2Length + 30, "Alarm", 2048);
    r.data_from = r.segments.front().from;
    r.data_until = r.segments.back().until;
    r.tracks = {video(r.data_from, r.data_until, "Alarm pictures", "JPEG", 1920, 1080, 5, 2048),
                metadata(r.data_from, r.data_until)};
    events_.push_back(input(r, kInput2, r.data_from, false, true));
    for (int64_t t : triggers) {
      events_.push_back(input(r, kInput2, t, true, false));
      events_.push_back(input(r, kInput2, t + kInput2Length, false, false));
    }
    recordings_.push_back(std::move(r));
  }

  std::stable_sort(events_.begin(), events_.end(),
                   [](const RecordedEvent &a, const RecordedEvent &b) { return a.time < b.time; });
}

const RecordingStore &CameraRecordings::get() const {
  std::call_once(once_, [this] { store_.emplace(camera_now(camera_) / kMinute * kMinute); });
  return *store_;
}

RecordingSummary RecordingStore::summary() const {
  RecordingSummary s;
  for (const Recording &r : recordings_) {
    if (s.recordings == 0 || r.data_from < s.data_from) s.data_from = r.data_from;
    if (s.recordings == 0 || r.data_until > s.data_until) s.data_until = r.data_until;
    ++s.recordings;
  }
  return s;
}

std::vector<Recording> RecordingStore::recordings() const { return recordings_; }

std::optional<Recording> RecordingStore::recording(std::string_view token) const {
  for (const Recording &r : recordings_)
    if (r.token == token) return r;
  return std::nullopt;
}

bool RecordingStore::has_recording(std::string_view token) const {
  for (const Recording &r : recordings_)
    if (r.token == token) return true;
  return false;
}

std::vector<RecordedEvent> RecordingStore::events(std::string_view recording, int64_t from, int64_t until,
                                                  bool reverse) const {
  std::vector<RecordedEvent> out;
  auto first = std::lower_bound(events_.begin(), events_.end(), from,
                                [](const RecordedEvent &e, int64_t t) { return e.time < t; });
  for (auto it = first; it != events_.end() && it->time <= until; ++it)
    if (recording.empty() || it->recording == recording) out.push_back(*it);
  if (reverse) std::reverse(out.begin(), out.end());
  return out;
}

std::vector<RecordedSegment> RecordingStore::segments(std::string_view recording, int64_t from,
                                                      int64_t until) const {
  std::vector<RecordedSegment> out;
  for (const Recording &r : recordings_) {
    if (r.token != recording) continue;
    for (const RecordedSegment &s : r.segments)
      if (s.until >= from && s.from <= until) out.push_back(s);
  }
  return out;
}

}  // namespace vesk_camera
