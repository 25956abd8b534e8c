// SPDX-License-Identifier: MIT
#include "host/sim/media_state.h"

#include <algorithm>

#include "host/sim/ptz_state.h"
#include "vesk_server.h"

namespace vesk_camera {

float Focus::now(std::chrono::steady_clock::time_point t) const {
  float p = position;
  if (speed != 0) p += speed * std::chrono::duration<float>(t - since).count();
  return std::clamp(p, kFocusPosition.min, kFocusPosition.max);
}

namespace {

template <typename T>
T *find_token(std::vector<T> &list, std::string_view token) {
  for (T &x : list)
    if (token == x.token) return &x;
  return nullptr;
}
template <typename T>
const T *find_token(const std::vector<T> &list, std::string_view token) {
  for (const T &x : list)
    if (token == x.token) return &x;
  return nullptr;
}

bool names(const char *bound, std::string_view token) { return bound && token == bound; }

}  // namespace

int MediaState::use_count(std::string_view token) const {
  int n = 0;
  for (const Profile &p : profiles)
    n += names(p.video_source, token) || names(p.audio_source, token) || names(p.video_encoder, token) ||
         names(p.audio_encoder, token) || names(p.ptz, token);
  return n;
}

const Profile *MediaState::profile(std::string_view token) const {
  for (const Profile &p : profiles)
    if (token == p.token) return &p;
  return nullptr;
}

VideoEncoderConfig *MediaState::video_encoder(std::string_view token) { return find_token(video_encoders, token); }

const VideoEncoderOptions *MediaState::options_of(std::string_view token) const {
  for (size_t i = 0; i < video_encoders.size(); ++i)
    if (token == video_encoders[i].token) return &encoder_options[i];
  return nullptr;
}

const VideoSourceConfig *MediaState::video_source_config(std::string_view token) const {
  return find_token(video_sources, token);
}
const AudioSourceConfig *MediaState::audio_source_config(std::string_view token) const {
  return find_token(audio_sources, token);
}
const AudioEncoderConfig *MediaState::audio_encoder(std::string_view token) const {
  return find_token(audio_encoders, token);
}
Osd *MediaState::osd(std::string_view token) { return find_token(osds, token); }

void Media::reset() {
  visit([](MediaState &s) {
    s.video_source = {"VideoSource_1", {1920, 1080}, 25};
    s.audio_source = {"AudioSource_1", 1};
    s.video_sources = {{"VideoSourceConfig_1", "VideoSourceConfig", "VideoSource_1", {1920, 1080}}};
    s.audio_sources = {{"AudioSourceConfig_1", "AudioSourceConfig", "AudioSource_1"}};
    s.video_encoders = {
        {"VideoEncoder_1", "MainStream", {1920, 1080}, 5, 25, 1, 4096, 50, tt__H264Profile__Main,
         {false, "239.0.1.1", 50000, 5, false}, "PT60S"},
        {"VideoEncoder_2", "SubStream", {640, 360}, 4, 15, 1, 512, 30, tt__H264Profile__Baseline,
         {false, "239.0.1.2", 50010, 5, false}, "PT60S"},
    };
    s.encoder_options = {
        {{{1920, 1080}, {1280, 720}}, {1, 10}, {1, 30}, {1, 1}, {1, 150}, {256, 8192},
         {tt__H264Profile__Baseline, tt__H264Profile__Main, tt__H264Profile__High}},
        {{{640, 360}, {320, 180}}, {1, 10}, {1, 30}, {1, 1}, {1, 150}, {64, 2048},
         {tt__H264Profile__Baseline, tt__H264Profile__Main}},
    };
    s.audio_encoders = {{"AudioEncoder_1", "AudioEncoder", tt__AudioEncoding__G711, 64, 8,
                         {false, "239.0.1.3", 50020, 5, false}, "PT60S"}};
    s.profiles = {
        {"Profile_1", "MainStream", "VideoSourceConfig_1", "AudioSourceConfig_1", "VideoEncoder_1", "AudioEncoder_1",
         kPtzConfigurationToken},
        {"Profile_2", "SubStream", "VideoSourceConfig_1", nullptr, "VideoEncoder_2", nullptr, kPtzConfigurationToken},
    };
    s.imaging = {tt__BacklightCompensationMode__OFF, 0, 50, 50, 50, tt__ExposureMode__AUTO, 10000, 0,
                 tt__AutoFocusMode__AUTO, 0.5f, tt__IrCutFilterMode__AUTO, 50, tt__WideDynamicMode__OFF, 0,
                 tt__WhiteBalanceMode__AUTO, 128, 128};
    s.imaging_options = {
        {tt__BacklightCompensationMode__OFF, tt__BacklightCompensationMode__ON},
        {0, 100},
        {0, 100}, {0, 100}, {0, 100}, {0, 100},
        {tt__ExposureMode__AUTO, tt__ExposureMode__MANUAL},
        {10, 40000}, {0, 100},
        {tt__AutoFocusMode__AUTO, tt__AutoFocusMode__MANUAL},
        {0, 1},
        {tt__IrCutFilterMode__ON, tt__IrCutFilterMode__OFF, tt__IrCutFilterMode__AUTO},
        {tt__WideDynamicMode__OFF, tt__WideDynamicMode__ON},
        {0, 100},
        {tt__WhiteBalanceMode__AUTO, tt__WhiteBalanceMode__MANUAL},
        {0, 255}, {0, 255},
    };
    s.focus = Focus{};
    s.osds.clear();
    Osd clock;
    clock.token = "OSD_1";
    clock.video_source = "VideoSourceConfig_1";
    clock.position = "UpperLeft";
    clock.text_type = "DateAndTime";
    clock.date_format = "yyyy-MM-dd";
    clock.time_format = "HH:mm:ss";
    clock.font_size = 32;
    s.osds.push_back(clock);
    s.next_osd = 2;
    s.osd_options = {4,
                     {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight", "Custom"},
                     {"Plain", "Date", "Time", "DateAndTime"},
                     {16, 64},
                     {"yyyy-MM-dd", "MM/dd/yyyy", "dd/MM/yyyy"},
                     {"HH:mm:ss", "hh:mm:ss tt"},
                     {"/onvif/osd/logo.png"}};
  });
}

std::string url_host(const std::string &base) {
  std::string_view h(base);
  if (h.substr(0, 7) == "http://") h.remove_prefix(7);
  else if (h.substr(0, 8) == "https://") h.remove_prefix(8);
  h = h.substr(0, h.find('/'));
  if (!h.empty() && h[0] == '[') return std::string(h.substr(0, h.find(']') + 1));
  return std::string(h.substr(0, h.find(':')));
}

}  // namespace vesk_camera
