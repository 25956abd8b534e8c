// SPDX-License-Identifier: MIT
// The simulated camera's media side: one video source with its imaging
// settings, one audio source, the configurations and the two profiles (main
// and sub stream) that bind them, the on-screen displays and the focus
// motor.  Shared by the media, imaging and device-IO handlers and by the
// snapshot picture; all access goes through Media::visit under one mutex.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "host/sim/locked.h"

namespace vesk_camera {

struct Resolution {
  int width;
  int height;
  bool operator==(const Resolution &) const = default;
};

struct IntRange {
  int min;
  int max;
  bool holds(double v) const { return v >= min && v <= max; }
};
struct FloatRange {
  float min;
  float max;
  bool holds(float v) const { return v >= min && v <= max; }
};

struct VideoSource {
  const char *token;
  Resolution resolution;
  float framerate;
};

struct AudioSource {
  const char *token;
  int channels;
};

struct VideoSourceConfig {
  const char *token;
  std::string name;
  const char *source;  // VideoSource token
  Resolution bounds;
};

struct AudioSourceConfig {
  const char *token;
  std::string name;
  const char *source;  // AudioSource token
};

struct Multicast {
  bool ipv6 = false;
  std::string address;
  int port = 0;
  int ttl = 1;
  bool auto_start = false;
};

// The encodings of an encoder: H.264, the one the media service offers,
// and the plus service's H.265 and SVAC.
enum class Codec { h264, h265, svac };

// A video encoder.  The media service sees and sets it as H.264; the plus
// service also switches it to H.265 or SVAC (a media service change brings
// it back to H.264) and sets its smoothness and bit-rate type.
struct VideoEncoderConfig {
  const char *token;
  std::string name;
  Resolution resolution;
  float quality;
  int frame_rate;         // RateControl FrameRateLimit, frames per second
  int encoding_interval;  // RateControl EncodingInterval
  int bitrate;            // RateControl BitrateLimit, kbit/s
  int gov_length;
  int h264_profile;       // tt__H264Profile code
  Multicast multicast;
  std::string session_timeout;
  Codec codec = Codec::h264;
  float smoothness = 0.5f;            // 0 (sharpest) to 1 (smoothest)
  std::string bitrate_type = "VBR";   // "CBR" or "VBR"
};

// The values an encoder configuration may take.  Each range covers the
// configuration's own start-up values.
struct VideoEncoderOptions {
  std::vector<Resolution> resolutions;
  IntRange quality;
  IntRange frame_rate;
  IntRange encoding_interval;
  IntRange gov_length;
  IntRange bitrate;
  std::vector<int> h264_profiles;  // tt__H264Profile codes
};

struct AudioEncoderConfig {
  const char *token;
  std::string name;
  int encoding;     // tt__AudioEncoding code
  int bitrate;      // kbit/s
  int sample_rate;  // kHz
  Multicast multicast;
  std::string session_timeout;
};

// A profile names the configurations it binds (nullptr: none of that kind).
struct Profile {
  const char *token;
  const char *name;
  const char *video_source;
  const char *audio_source;
  const char *video_encoder;
  const char *audio_encoder;
  const char *ptz;  // the PTZ configuration (host/sim/ptz_state.h)
};

// Second-generation imaging settings of the video source.  Every value is
// always set; the options below cover each of them.
struct Imaging {
  int backlight_mode;  // tt__BacklightCompensationMode code
  float backlight_level;
  float brightness;
  float color_saturation;
  float contrast;
  int exposure_mode;  // tt__ExposureMode code
  float exposure_time;  // microseconds
  float gain;
  int focus_mode;  // tt__AutoFocusMode code
  float focus_default_speed;
  int ir_cut;  // tt__IrCutFilterMode code
  float sharpness;
  int wdr_mode;  // tt__WideDynamicMode code
  float wdr_level;
  int white_balance_mode;  // tt__WhiteBalanceMode code
  float cr_gain;
  float cb_gain;
};

struct ImagingOptions {
  std::vector<int> backlight_modes;
  FloatRange backlight_level;
  FloatRange brightness, color_saturation, contrast, sharpness;
  std::vector<int> exposure_modes;
  FloatRange exposure_time, gain;
  std::vector<int> focus_modes;
  FloatRange focus_default_speed;
  std::vector<int> ir_cut_modes;
  std::vector<int> wdr_modes;
  FloatRange wdr_level;
  std::vector<int> white_balance_modes;
  FloatRange cr_gain, cb_gain;
};

// The focus motor: a position in [0, 1], moved absolutely, relatively or
// continuously (at `speed` units per second from `since` until stopped).
struct Focus {
  float position = 0.5f;
  float speed = 0;
  std::chrono::steady_clock::time_point since{};
  // The position now, the continuous move included, kept within [0, 1].
  float now(std::chrono::steady_clock::time_point t) const;
};
constexpr FloatRange kFocusPosition{0, 1};
constexpr FloatRange kFocusDistance{-1, 1};
constexpr FloatRange kFocusSpeed{0, 1};
constexpr FloatRange kFocusVelocity{-1, 1};

struct Osd {
  std::string token;
  std::string video_source;  // VideoSourceConfig token
  bool image = false;        // Image (else Text)
  std::string position;      // UpperLeft ... or Custom
  bool has_pos = false;
  float x = 0, y = 0;        // Custom position
  std::string text_type;     // Plain, Date, Time, DateAndTime
  std::string plain_text;
  std::string date_format, time_format;
  int font_size = 0;         // 0: not given
  std::string image_path;
};

struct OsdOptions {
  int max_total;
  std::vector<std::string> positions;
  std::vector<std::string> text_types;
  IntRange font_size;
  std::vector<std::string> date_formats;
  std::vector<std::string> time_formats;
  std::vector<std::string> image_paths;
};

struct MediaState {
  VideoSource video_source;
  AudioSource audio_source;
  std::vector<VideoSourceConfig> video_sources;
  std::vector<AudioSourceConfig> audio_sources;
  std::vector<VideoEncoderConfig> video_encoders;
  std::vector<VideoEncoderOptions> encoder_options;  // one per video encoder, same order
  std::vector<AudioEncoderConfig> audio_encoders;
  std::vector<Profile> profiles;
  Imaging imaging;
  ImagingOptions imaging_options;
  Focus focus;
  std::vector<Osd> osds;
  OsdOptions osd_options;
  int next_osd = 1;

  // Number of profiles that bind configuration `token`.
  int use_count(std::string_view token) const;
  const Profile *profile(std::string_view token) const;
  VideoEncoderConfig *video_encoder(std::string_view token);
  const VideoEncoderOptions *options_of(std::string_view encoder_token) const;
  const VideoSourceConfig *video_source_config(std::string_view token) const;
  const AudioSourceConfig *audio_source_config(std::string_view token) const;
  const AudioEncoderConfig *audio_encoder(std::string_view token) const;
  Osd *osd(std::string_view token);
};

class Media : public Locked<MediaState> {
 public:
  Media() : Locked(LockRank::kMedia) { reset(); }

  // Back to the start-up state.
  void reset();
};

// The host part of the address the client reached the camera on, "HOST" or
// "[V6]" (no scheme, no port), for URIs on other ports (RTSP).
std::string url_host(const std::string &base_url);

}  // namespace vesk_camera
