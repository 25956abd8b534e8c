// SPDX-License-Identifier: MIT
// The simulated camera's recording store: what the camera has recorded, for
// the recording searches.  A few recordings of the camera's video source,
// each with its tracks, the segments it was written in (each with the reason
// it was recorded and its size) and the events recorded with it (motion in a
// region of the image, digital input changes), all laid out backwards from
// an anchor time (the newest data) in a fixed, repeatable pattern.
//
// The store's content is fixed when it is built; every query returns copies
// and may run on any thread.  Times are seconds since the epoch (UTC) in
// int64_t, as the camera clock holds them, so nothing depends on the width of
// time_t.  Within a recording every track, segment and event lies inside
// [data_from, data_until], and the recording's span is the union of its
// tracks' spans.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk_camera {

enum class RecordedTrackType { video, audio, metadata };
enum class RecordingState { recording, stopped };

struct RecordedTrack {
  std::string token;        // "VideoTrack_1": unique within its recording
  RecordedTrackType type = RecordedTrackType::video;
  std::string description;
  int64_t data_from = 0, data_until = 0;
  // Video tracks: the picture and its encoding ("H264", "JPEG"); audio
  // tracks: encoding ("G711", "AAC") and sample rate (kHz).  Bitrate in kbit/s.
  std::string encoding;
  int width = 0, height = 0;
  float framerate = 0;
  int bitrate = 0;
  int sample_rate = 0;
};

// A stretch of continuous recording: its reason ("Timing" for scheduled
// recording, "Motion" or "Alarm" for event recording) and its size in KiB.
struct RecordedSegment {
  int64_t from = 0, until = 0;
  std::string type;
  int size_kib = 0;
};

enum class RecordedEventKind { motion, digital_input };

// One event as recorded in a recording's metadata track: the notification
// message's topic, its source item (name and value) and data item (name and
// value), and whether it is a property change (operation "Changed") or the
// initial state of a property at the start of the recording ("Initialized").
// Motion events carry the image region the motion covered, in the normalized
// coordinates of the image ([-1, 1] on both axes, y upwards); other events
// have the whole image.
struct RecordedEvent {
  int64_t time = 0;
  std::string recording, track;
  RecordedEventKind kind = RecordedEventKind::motion;
  std::string topic;                    // "tns1:VideoSource/MotionAlarm"
  std::string source_name, source_value;  // "Source", "VideoSource_1"
  std::string data_name;                // "State" or "LogicalState"
  bool state = false;                   // the data item's value
  bool initialized = false;             // the property's state at recording start
  float left = -1, bottom = -1, right = 1, top = 1;
};

struct Recording {
  std::string token;            // "Recording_1"
  // The source information: the recorded video source's token, its name,
  // where it is, a description and the address it was recorded from.
  std::string source_id, source_name, location, description, address;
  std::string content;          // what the recording holds, free text
  RecordingState state = RecordingState::stopped;
  int64_t data_from = 0, data_until = 0;
  std::vector<RecordedTrack> tracks;
  std::vector<RecordedSegment> segments;  // in time order
};

struct RecordingSummary {
  int64_t data_from = 0, data_until = 0;  // over all recordings; 0 when none
  int recordings = 0;
};

class RecordingStore {
 public:
  // A store whose newest data ends at `anchor` (seconds since the epoch).
  explicit RecordingStore(int64_t anchor);

  int64_t anchor() const { return anchor_; }
  RecordingSummary summary() const;
  // Every recording, in token order.
  std::vector<Recording> recordings() const;
  // The recording `token`, none when the store has no such recording.
  std::optional<Recording> recording(std::string_view token) const;
  bool has_recording(std::string_view token) const;
  // The recorded events of `recording` (every recording when empty) with
  // from <= time <= until, in time order (the recording's order for equal
  // times).  With `reverse` the same events newest first.
  std::vector<RecordedEvent> events(std::string_view recording, int64_t from, int64_t until,
                                    bool reverse = false) const;
  // The segments of `recording` that overlap [from, until], in time order;
  // nothing for an unknown recording.
  std::vector<RecordedSegment> segments(std::string_view recording, int64_t from, int64_t until) const;

 private:
  int64_t anchor_;
  std::vector<Recording> recordings_;
  std::vector<RecordedEvent> events_;  // time order
};

class Camera;

// The camera's store, built on first use with the camera clock's time of
// that moment, rounded down to the minute, as its anchor.
class CameraRecordings {
 public:
  explicit CameraRecordings(const Camera &camera) : camera_(camera) {}
  CameraRecordings(const CameraRecordings &) = delete;
  CameraRecordings &operator=(const CameraRecordings &) = delete;
  const RecordingStore &get() const;

 private:
  const Camera &camera_;
  mutable std::once_flag once_;
  mutable std::optional<RecordingStore> store_;
};

}  // namespace vesk_camera
