// SPDX-License-Identifier: MIT
// The plus handlers over the simulated camera, driven through the library's
// serve loop in memory as a client reaches them: every operation with its
// action and without, answered schema-valid; tracks recorded from and played
// back on the dome on its own time (the PTZ clock driven by hand); privacy
// masks checked against the picture and the grid and painted into the
// snapshots; the PTZ area zoom; and the encoder, relays and inputs the
// media, device, device-IO and event services see alike.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "host/auth/auth.h"
#include "host/sim/events_engine.h"
#include "host/sim/media_state.h"
#include "host/sim/plus_state.h"
#include "host/sim/ptz_state.h"
#include "host/sim/relays.h"
#include "host/sim/reset.h"
#include "host/stream/snapshot.h"
#include "host/tests/support.h"
#include "support/in_order.h"

namespace {

using namespace std::chrono_literals;
using vesk_camera::Plus;
using vesk_camera::Ptz;
using vesk_camera::PtzClock;
using vesk_camera::PtzState;
using vesk_test::element;
using vesk_test::elements;
using vesk_test::expect_in_order;
using vesk_test::has;
using vesk_test::Reply;

const std::string kPlus = "http://www.onvif.org/ver10/plus/wsdl/";
const std::string kProfile = "<tvx:ProfileToken>Profile_1</tvx:ProfileToken>";
const std::string kConfig = "<tvx:ConfigurationToken>VideoSourceConfig_1</tvx:ConfigurationToken>";
const std::string kPtzProfile = "<tptz:ProfileToken>Profile_1</tptz:ProfileToken>";

// A SOAP 1.2 request to the plus service (or, by its prefix, another one);
// `action` (a full URI) goes in the content type.
Reply send(const std::string &body, const std::string &action = "", const std::string &header = "") {
  vesk_test::Request r;
  r.xmlns = " xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\" xmlns:tvxt=\"http://www.onvif.org/ver10/plus/schema\""
            " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\""
            " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
            " xmlns:tmd=\"http://www.onvif.org/ver10/deviceIO/wsdl\"";
  r.path = "/onvif/plus_service";
  r.http_action = action;
  r.header = header;
  vesk_test::Context context;
  context.security = true;
  return vesk_test::serve(vesk_test::post(body, r), context);
}

// An HTTP GET of `path`, served as the daemon serves snapshots.
Reply get(const std::string &path) {
  vesk_test::Context context;
  context.security = true;
  context.http_get = true;
  return vesk_test::serve("GET " + path + " HTTP/1.1\r\nHost: 192.0.2.7:8080\r\n\r\n", context);
}

// A decoded RGB picture; empty when `jpeg` does not decode cleanly.
struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // The spread (largest minus smallest sample, over the three colours) of
  // the window of fractions [x0, x1) x [y0, y1) of the picture, and its mean.
  int spread(double x0, double y0, double x1, double y1, double *mean = nullptr) const {
    int lo = 255, hi = 0;
    double sum = 0;
    long n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x)
        for (int c = 0; c < 3; ++c) {
          int v = rgb[(static_cast<size_t>(y) * width + x) * 3 + c];
          lo = std::min(lo, v), hi = std::max(hi, v), sum += v, ++n;
        }
    if (mean) *mean = n ? sum / n : 0;
    return hi - lo;
  }
};

Pixels decode(const std::string &jpeg) {
  Pixels p;
  if (jpeg.size() < 4 || static_cast<unsigned char>(jpeg[0]) != 0xFF || static_cast<unsigned char>(jpeg[1]) != 0xD8)
    return p;
  struct jpeg_decompress_struct cinfo;
  struct jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(jpeg.data()), jpeg.size());
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    p.width = static_cast<int>(cinfo.output_width), p.height = static_cast<int>(cinfo.output_height);
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW rows[1] = {&p.rgb[static_cast<size_t>(cinfo.output_scanline) * p.width * 3]};
      jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    if (jerr.num_warnings) p = Pixels{};
  }
  jpeg_destroy_decompress(&cinfo);
  return p;
}

bool ok(const Reply &r) { return r.status == 200 && r.body.find("Fault") == std::string::npos; }
bool fault(const Reply &r) { return r.body.find("<SOAP-ENV:Fault>") != std::string::npos; }

std::string op(const std::string &name, const std::string &content = "") {
  return content.empty() ? "<tvx:" + name + "/>" : "<tvx:" + name + ">" + content + "</tvx:" + name + ">";
}
std::string track(const std::string &token) { return "<tvx:TrackToken>" + token + "</tvx:TrackToken>"; }
std::string operation(const std::string &text) { return "<tvx:Operation>" + text + "</tvx:Operation>"; }

// A mask element: its token attribute, type and corners ("x,y x,y ...").
std::string mask(const std::string &token, const std::string &type, const std::string &corners,
                 const std::string &config = "VideoSourceConfig_1") {
  std::string area;
  for (size_t at = 0; at < corners.size();) {
    size_t end = corners.find(' ', at);
    if (end == std::string::npos) end = corners.size();
    std::string xy = corners.substr(at, end - at);
    size_t comma = xy.find(',');
    area += "<tt:Point x=\"" + xy.substr(0, comma) + "\" y=\"" + xy.substr(comma + 1) + "\"/>";
    at = end + 1;
  }
  return "<tvx:PrivacyMask" + (token.empty() ? "" : " token=\"" + token + "\"") +
         "><tvxt:VideoSourceConfigurationToken>" + config + "</tvxt:VideoSourceConfigurationToken>" +
         (type.empty() ? "" : "<tvxt:Type>" + type + "</tvxt:Type>") + "<tvxt:MaskArea>" + area +
         "</tvxt:MaskArea></tvx:PrivacyMask>";
}
const std::string kRectangle = "0,0 480,0 480,240 0,240";

std::string encoder(const std::string &name, const std::string &rest = "", const std::string &token = "VideoEncoder_1") {
  return op("SetVideoEncoderConfiguration", "<tvx:Configuration token=\"" + token + "\"><tvxt:Name>" + name +
                                                "</tvxt:Name><tvxt:UseCount>1</tvxt:UseCount>" + rest +
                                                "</tvx:Configuration>");
}

vesk_camera::PanTiltZoom position() {
  return vesk_test::sim().ptz.visit([](PtzState &s, PtzClock::time_point t) { return s.position(t); });
}

// Every test starts from the start-up state on the PTZ clock driven by hand.
class PlusHost : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk_test::sim().ptz.use_manual_clock();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  }
  void TearDown() override {
    vesk_test::accounts().clear_users();
    vesk_test::sim().ptz.use_real_clock();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  }
  static void advance(std::chrono::milliseconds by) { vesk_test::sim().ptz.advance_clock(by); }
  // The dome panned and tilted at velocity (x, y) for a second, then stopped
  // (under ASSERT_NO_FATAL_FAILURE: either request failing ends the test).
  static void move_for_a_second(const std::string &x, const std::string &y) {
    ASSERT_TRUE(ok(send("<tptz:ContinuousMove>" + kPtzProfile + "<tptz:Velocity><tt:PanTilt x=\"" + x + "\" y=\"" + y +
                        "\"/></tptz:Velocity></tptz:ContinuousMove>")));
    advance(1s);
    ASSERT_TRUE(ok(send("<tptz:Stop>" + kPtzProfile + "</tptz:Stop>")));
  }
};

TEST_F(PlusHost, EveryOperationAnswersSchemaValid) {
  std::vector<std::string> responses;
  for (bool with_action : {true, false}) {
    SCOPED_TRACE(with_action ? "with action" : "by element");
    std::string made_track, made_mask;
    auto call = [&](const std::string &name, const std::string &body) {
      Reply r = send(body, with_action ? kPlus + name : "");
      EXPECT_TRUE(ok(r)) << name << ": " << body << "\n" << r.body;
      EXPECT_TRUE(has(r.body, "<tvx:" + name + "Response")) << r.body;
      responses.push_back(r.body);
      return r;
    };
    call("GetServiceCapabilities", op("GetServiceCapabilities"));
    made_track = element(call("CreateTrack", op("CreateTrack", kProfile)).body, "tvx:TrackToken");
    ASSERT_FALSE(made_track.empty());
    call("OperateTrackRecord", op("OperateTrackRecord", kProfile + track(made_track) + operation("Start")));
    send("<tptz:ContinuousMove>" + kPtzProfile + "<tptz:Velocity><tt:PanTilt x=\"0.5\" y=\"0\"/></tptz:Velocity>"
         "</tptz:ContinuousMove>");
    advance(500ms);
    call("OperateTrackRecord", op("OperateTrackRecord", kProfile + track(made_track) + operation("Stop")));
    call("GetTracks", op("GetTracks", kProfile));
    call("GetTrackOptions", op("GetTrackOptions", kProfile));
    call("OperateTrack", op("OperateTrack", kProfile + track(made_track) + operation("Start")));
    responses.push_back(send(op("GetTracks", kProfile)).body);
    call("OperateTrack", op("OperateTrack", kProfile + track(made_track) + operation("Pause")));
    call("DeleteTrack", op("DeleteTrack", kProfile + track(made_track)));
    made_mask = element(call("CreatePrivacyMask", op("CreatePrivacyMask", mask("new", "Rectangle", kRectangle))).body,
                        "tvx:PrivacyMaskToken");
    ASSERT_FALSE(made_mask.empty());
    const std::string mask_token = "<tvx:PrivacyMaskToken>" + made_mask + "</tvx:PrivacyMaskToken>";
    call("GetPrivacyMasks", op("GetPrivacyMasks", kConfig));
    call("GetPrivacyMask", op("GetPrivacyMask", kConfig + mask_token));
    call("GetPrivacyMaskOptions", op("GetPrivacyMaskOptions", kConfig));
    call("SetPrivacyMask", op("SetPrivacyMask", mask(made_mask, "Triangle", "0,0 960,0 0,540")));
    call("DeletePrivacyMask", op("DeletePrivacyMask", kConfig + mask_token));
    call("OperatePtzArea", op("OperatePtzArea", kProfile + operation("PtzAreaIn") +
                                                    "<tvx:Verctors><tvxt:LeftupPoint x=\"-0.5\" y=\"0.5\"/>"
                                                    "<tvxt:RightDownPoint x=\"0\" y=\"0\"/></tvx:Verctors>"));
    call("SetVideoEncoderConfiguration", encoder("MainStream", "<tvxt:Encoding>H265</tvxt:Encoding>"));
    call("GetVideoEncoderConfiguration",
         op("GetVideoEncoderConfiguration", "<tvx:ConfigurationToken>VideoEncoder_1</tvx:ConfigurationToken>"));
    call("GetVideoEncoderConfigurations", op("GetVideoEncoderConfigurations"));
    call("GetVideoEncoderConfigurationOptions", op("GetVideoEncoderConfigurationOptions", kProfile));
    call("GetDigitalInputs", op("GetDigitalInputs"));
    call("GetChannelBasicInfo", op("GetChannelBasicInfo", "<tvx:VideoSourceToken>VideoSource_1</tvx:VideoSourceToken>"));
    call("GetRelayOutputs", op("GetRelayOutputsRequest"));
  }
  // The device advertises the service with its capabilities.
  Reply services = send("<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>");
  EXPECT_TRUE(has(services.body, "<tds:Namespace>http://www.onvif.org/ver10/plus/wsdl</tds:Namespace>"
                                 "<tds:XAddr>http://192.0.2.7:8080/onvif/plus_service</tds:XAddr>"))
      << services.body;
  responses.push_back(services.body);

  if (!vesk_test::have_validator()) GTEST_SKIP() << "no schema validator";
  vesk_test::Validation v = vesk_test::validate("vesk-plus", responses);
  EXPECT_EQ(v.rc, 0) << v.report;
}

// A track records the path of the dome while it is recorded and plays
// those positions back in order; a client's move ends playback.
TEST_F(PlusHost, TracksRecordAndPlayBackTheDome) {
  Reply made = send(op("CreateTrack", kProfile));
  const std::string t = element(made.body, "tvx:TrackToken");
  ASSERT_FALSE(t.empty()) << made.body;
  // From home, pan right for a second at 0.5.
  ASSERT_TRUE(ok(send(op("OperateTrackRecord", kProfile + track(t) + operation("Start")))));
  ASSERT_NO_FATAL_FAILURE(move_for_a_second("0.5", "0.25"));
  ASSERT_TRUE(ok(send(op("OperateTrackRecord", kProfile + track(t) + operation("Stop")))));
  // Elsewhere, then play: first back to where the recording began.
  ASSERT_NO_FATAL_FAILURE(move_for_a_second("-0.5", "0"));
  ASSERT_TRUE(ok(send(op("OperateTrack", kProfile + track(t) + operation("Start")))));
  EXPECT_TRUE(has(send(op("GetTracks", kProfile)).body, "<tvxt:State>Touring</tvxt:State>"));
  advance(10s);  // on to the second point without anyone looking
  vesk_camera::PanTiltZoom at = position();
  EXPECT_NEAR(at.pan, 0.5f, 1e-4);
  EXPECT_NEAR(at.tilt, 0.25f, 1e-4);
  Reply done = send(op("GetTracks", kProfile));
  EXPECT_TRUE(has(done.body, "<tvxt:State>Idle</tvxt:State>")) << done.body;
  // Played again, paused, resumed, then a client's move takes over.
  ASSERT_TRUE(ok(send(op("OperateTrack", kProfile + track(t) + operation("Start")))));
  advance(200ms);
  ASSERT_TRUE(ok(send(op("OperateTrack", kProfile + track(t) + operation("Pause")))));
  EXPECT_TRUE(has(send(op("GetTracks", kProfile)).body, "<tvxt:State>Paused</tvxt:State>"));
  vesk_camera::PanTiltZoom paused = position();
  advance(1s);
  EXPECT_EQ(position().pan, paused.pan);
  ASSERT_TRUE(ok(send(op("OperateTrack", kProfile + track(t) + operation("Start")))));
  EXPECT_TRUE(has(send(op("GetTracks", kProfile)).body, "<tvxt:State>Touring</tvxt:State>"));
  ASSERT_TRUE(ok(send("<tptz:ContinuousMove>" + kPtzProfile +
                      "<tptz:Velocity><tt:Zoom x=\"0.5\"/></tptz:Velocity></tptz:ContinuousMove>")));
  EXPECT_TRUE(has(send(op("GetTracks", kProfile)).body, "<tvxt:State>Idle</tvxt:State>"));
}

// Playback runs on the node's own time: seen through the PTZ service alone
// (a preset stored where the dome is), the dome heads for each recorded
// point at the default speed (0.5 a second) and sets off for the next one
// the moment it arrives; a preset tour started ends the playback.
TEST_F(PlusHost, TrackPlaybackRunsWithoutThePlusService) {
  const std::string t = element(send(op("CreateTrack", kProfile)).body, "tvx:TrackToken");
  ASSERT_FALSE(t.empty());
  // Recorded: home, then (0.5, 0.25) after a second of velocity (0.5, 0.25).
  ASSERT_TRUE(ok(send(op("OperateTrackRecord", kProfile + track(t) + operation("Start")))));
  ASSERT_NO_FATAL_FAILURE(move_for_a_second("0.5", "0.25"));
  ASSERT_TRUE(ok(send(op("OperateTrackRecord", kProfile + track(t) + operation("Stop")))));
  // Played from (-0.5, 0): a second to home, then pan a second and tilt half of one.
  ASSERT_NO_FATAL_FAILURE(move_for_a_second("-1", "-0.25"));
  ASSERT_TRUE(ok(send(op("OperateTrack", kProfile + track(t) + operation("Start")))));

  Reply stored = send("<tptz:SetPreset>" + kPtzProfile + "</tptz:SetPreset>");
  const std::string preset = element(stored.body, "tptz:PresetToken");
  ASSERT_FALSE(preset.empty()) << stored.body;
  struct Step {
    std::chrono::milliseconds after;  // since the previous step
    float pan, tilt;
  };
  const Step steps[] = {
      {0ms, -0.5f, 0},        {500ms, -0.25f, 0},   {500ms, 0, 0},     {250ms, 0.125f, 0.125f},
      {250ms, 0.25f, 0.25f},  {250ms, 0.375f, 0.25f}, {250ms, 0.5f, 0.25f}, {2s, 0.5f, 0.25f},
  };
  for (const Step &step : steps) {
    advance(step.after);
    ASSERT_TRUE(ok(send("<tptz:SetPreset>" + kPtzProfile + "<tptz:PresetToken>" + preset +
                        "</tptz:PresetToken></tptz:SetPreset>")));
    Reply presets = send("<tptz:GetPresets>" + kPtzProfile + "</tptz:GetPresets>");
    SCOPED_TRACE(presets.body);
    EXPECT_NEAR(std::stof(vesk_test::attribute(presets.body, "tt:PanTilt", "x")), step.pan, 1e-4);
    EXPECT_NEAR(std::stof(vesk_test::attribute(presets.body, "tt:PanTilt", "y")), step.tilt, 1e-4);
  }
  EXPECT_TRUE(has(send(op("GetTracks", kProfile)).body, "<tvxt:State>Idle</tvxt:State>"));

  // Started again and left alone, it is done by the time anyone looks.
  ASSERT_TRUE(ok(send(op("OperateTrack", kProfile + track(t) + operation("Start")))));
  advance(1min);
  vesk_camera::PanTiltZoom at = position();
  EXPECT_NEAR(at.pan, 0.5f, 1e-4);
  EXPECT_NEAR(at.tilt, 0.25f, 1e-4);
  EXPECT_TRUE(has(send(op("GetTracks", kProfile)).body, "<tvxt:State>Idle</tvxt:State>"));

  // A preset tour takes the node over.
  ASSERT_TRUE(ok(send(op("OperateTrack", kProfile + track(t) + operation("Start")))));
  const std::string tour = element(send("<tptz:CreatePresetTour>" + kPtzProfile + "</tptz:CreatePresetTour>").body,
                                   "tptz:PresetTourToken");
  ASSERT_FALSE(tour.empty());
  ASSERT_TRUE(ok(send("<tptz:ModifyPresetTour>" + kPtzProfile + "<tptz:PresetTour token=\"" + tour +
                      "\"><tt:AutoStart>false</tt:AutoStart><tt:TourSpot><tt:PresetDetail><tt:Home>true</tt:Home>"
                      "</tt:PresetDetail></tt:TourSpot></tptz:PresetTour></tptz:ModifyPresetTour>")));
  ASSERT_TRUE(ok(send("<tptz:OperatePresetTour>" + kPtzProfile + "<tptz:PresetTourToken>" + tour +
                      "</tptz:PresetTourToken><tptz:Operation>Start</tptz:Operation></tptz:OperatePresetTour>")));
  EXPECT_TRUE(has(send(op("GetTracks", kProfile)).body, "<tvxt:State>Idle</tvxt:State>"));
}

// A recording keeps every corner of the path, not just its two ends: each
// change of the motion is recorded as it happens, with no plus request in
// between, and playback goes round the same corners.
TEST_F(PlusHost, TracksRecordEveryTurnOfTheDome) {
  const std::string t = element(send(op("CreateTrack", kProfile)).body, "tvx:TrackToken");
  ASSERT_FALSE(t.empty());
  auto velocity = [](const char *x, const char *y) {
    return "<tptz:ContinuousMove>" + kPtzProfile + "<tptz:Velocity><tt:PanTilt x=\"" + x + "\" y=\"" + y +
           "\"/></tptz:Velocity></tptz:ContinuousMove>";
  };
  // Home, right to (0.5, 0), up to (0.5, 0.5).
  ASSERT_TRUE(ok(send(op("OperateTrackRecord", kProfile + track(t) + operation("Start")))));
  ASSERT_TRUE(ok(send(velocity("1", "0"))));
  advance(500ms);
  ASSERT_TRUE(ok(send(velocity("0", "1"))));
  advance(500ms);
  ASSERT_TRUE(ok(send("<tptz:Stop>" + kPtzProfile + "</tptz:Stop>")));
  advance(2s);
  ASSERT_TRUE(ok(send(op("OperateTrackRecord", kProfile + track(t) + operation("Stop")))));
  // Played from (0.5, 0.5): home in a second, then a second each leg.
  ASSERT_TRUE(ok(send(op("OperateTrack", kProfile + track(t) + operation("Start")))));
  struct Step {
    std::chrono::milliseconds after;
    float pan, tilt;
  };
  const Step steps[] = {{1s, 0, 0}, {500ms, 0.25f, 0}, {500ms, 0.5f, 0}, {500ms, 0.5f, 0.25f}, {1s, 0.5f, 0.5f}};
  for (const Step &step : steps) {
    advance(step.after);
    vesk_camera::PanTiltZoom at = position();
    EXPECT_NEAR(at.pan, step.pan, 1e-4) << step.after.count();
    EXPECT_NEAR(at.tilt, step.tilt, 1e-4) << step.after.count();
  }
  // More turns than a track holds: playback still ends where the recording did.
  ASSERT_TRUE(ok(send(op("OperateTrackRecord", kProfile + track(t) + operation("Start")))));
  for (size_t i = 0; i < vesk_camera::kMaxTrackPoints + 8; ++i) {
    ASSERT_TRUE(ok(send(velocity(i % 2 ? "-0.5" : "1", "0.1"))));
    advance(100ms);
  }
  ASSERT_TRUE(ok(send("<tptz:Stop>" + kPtzProfile + "</tptz:Stop>")));
  const vesk_camera::PanTiltZoom end = position();
  ASSERT_TRUE(ok(send(op("OperateTrackRecord", kProfile + track(t) + operation("Stop")))));
  ASSERT_TRUE(ok(send(op("OperateTrack", kProfile + track(t) + operation("Start")))));
  advance(10min);
  EXPECT_NEAR(position().pan, end.pan, 1e-4);
  EXPECT_NEAR(position().tilt, end.tilt, 1e-4);

  // A track deleted while it is recorded ends the recording: another may start.
  const std::string other = element(send(op("CreateTrack", kProfile)).body, "tvx:TrackToken");
  ASSERT_TRUE(ok(send(op("OperateTrackRecord", kProfile + track(t) + operation("Start")))));
  EXPECT_TRUE(fault(send(op("OperateTrackRecord", kProfile + track(other) + operation("Start")))));
  ASSERT_TRUE(ok(send(op("DeleteTrack", kProfile + track(t)))));
  EXPECT_TRUE(ok(send(op("OperateTrackRecord", kProfile + track(other) + operation("Start")))));
}

TEST_F(PlusHost, TrackFaults) {
  const std::string t = element(send(op("CreateTrack", kProfile)).body, "tvx:TrackToken");
  ASSERT_FALSE(t.empty());
  struct Case {
    const char *name;
    std::string body;
  };
  const Case cases[] = {
      {"UnknownProfile", op("GetTracks", "<tvx:ProfileToken>Profile_9</tvx:ProfileToken>")},
      {"UnknownTrack", op("OperateTrack", kProfile + track("Track_9") + operation("Start"))},
      {"TrackOfAnotherProfile",
       op("DeleteTrack", "<tvx:ProfileToken>Profile_2</tvx:ProfileToken>" + track(t))},
      {"PlayNothingRecorded", op("OperateTrack", kProfile + track(t) + operation("Start"))},
      {"PauseIdle", op("OperateTrack", kProfile + track(t) + operation("Pause"))},
      {"Extended", op("OperateTrack", kProfile + track(t) + operation("Extended"))},
      {"NumberOutsideTheTable", op("OperateTrack", kProfile + track(t) + operation("5"))},
      {"StopNotRecording", op("OperateTrackRecord", kProfile + track(t) + operation("Stop"))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = send(c.body);
    EXPECT_TRUE(fault(r)) << r.body;
  }
  // Up to the limit the options report.
  Reply options = send(op("GetTrackOptions", kProfile));
  const int max = std::stoi(element(options.body, "tvxt:MaximumNumberOfPTZTracks"));
  for (int i = 1; i < max; ++i) ASSERT_TRUE(ok(send(op("CreateTrack", kProfile))));
  EXPECT_TRUE(fault(send(op("CreateTrack", kProfile))));
  EXPECT_TRUE(ok(send(op("CreateTrack", "<tvx:ProfileToken>Profile_2</tvx:ProfileToken>"))));
  EXPECT_EQ(vesk_test::count(send(op("GetTracks", kProfile)).body, "<tvx:Track "), max);
}

// Masks are polygons inside the picture of their configuration (1920 x 1080)
// of the type they claim, that hide at least one cell of the 22 x 18 grid.
TEST_F(PlusHost, PrivacyMasksAreCheckedAgainstThePictureAndTheGrid) {
  struct Case {
    const char *name;
    std::string body;
    bool accepted;
  };
  const Case cases[] = {
      {"Rectangle", mask("m", "Rectangle", kRectangle), true},
      {"NoType", mask("m", "", "100,100 900,120 500,700"), true},
      {"WholePicture", mask("m", "Rectangle", "0,0 1920,0 1920,1080 0,1080"), true},
      {"TwoPoints", mask("m", "Other", "0,0 500,500"), false},
      {"TooManyPoints", mask("m", "Other", "0,0 10,0 20,0 30,0 40,0 50,0 60,0 70,0 80,0 90,0 100,0 110,0 120,0 130,0 "
                                           "140,0 150,0 160,500"),
       false},
      {"OutsideThePicture", mask("m", "Rectangle", "1000,0 1921,0 1921,240 1000,240"), false},
      {"Negative", mask("m", "Triangle", "-1,0 400,0 0,400"), false},
      {"NotANumber", mask("m", "Triangle", "NaN,0 400,0 0,400"), false},
      {"TriangleOfFour", mask("m", "Triangle", kRectangle), false},
      {"SlantedRectangle", mask("m", "Rectangle", "0,0 480,10 480,240 0,240"), false},
      {"Flat", mask("m", "Other", "0,0 500,0 1000,0"), false},
      {"BetweenCellCentres", mask("m", "Triangle", "0,0 40,0 0,25"), false},
      {"ExtendedType", mask("m", "Extended", kRectangle), false},
      {"UnknownConfiguration", mask("m", "Rectangle", kRectangle, "VideoSourceConfig_9"), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = send(op("CreatePrivacyMask", c.body));
    EXPECT_EQ(ok(r), c.accepted) << r.body;
    if (c.accepted) {
      const std::string token = element(r.body, "tvx:PrivacyMaskToken");
      EXPECT_TRUE(ok(send(op("DeletePrivacyMask", kConfig + "<tvx:PrivacyMaskToken>" + token +
                                                      "</tvx:PrivacyMaskToken>"))));
    }
  }
  // What was set comes back; a mask stays on its configuration; the limit.
  Reply made = send(op("CreatePrivacyMask", mask("ignored", "Rectangle", kRectangle)));
  const std::string token = element(made.body, "tvx:PrivacyMaskToken");
  ASSERT_FALSE(token.empty()) << made.body;
  const std::string mask_token = "<tvx:PrivacyMaskToken>" + token + "</tvx:PrivacyMaskToken>";
  ASSERT_TRUE(ok(send(op("SetPrivacyMask", mask(token, "Triangle", "10,20 960,20 10,540")))));
  Reply got = send(op("GetPrivacyMask", kConfig + mask_token));
  expect_in_order(got.body, {"<tvx:PrivacyMask token=\"" + token + "\">", "<tvxt:Type>Triangle</tvxt:Type>",
                             "<tt:Point x=\"10\" y=\"20\">", "<tt:Point x=\"960\" y=\"20\">",
                             "<tt:Point x=\"10\" y=\"540\">"});
  EXPECT_TRUE(fault(send(op("SetPrivacyMask", mask(token, "Rectangle", kRectangle, "VideoSourceConfig_9")))));
  EXPECT_TRUE(fault(send(op("SetPrivacyMask", mask("PrivacyMask_99", "Rectangle", kRectangle)))));
  EXPECT_TRUE(fault(send(op("GetPrivacyMask", "<tvx:ConfigurationToken>Other</tvx:ConfigurationToken>" + mask_token))));
  EXPECT_TRUE(fault(send(op("GetPrivacyMasks", "<tvx:ConfigurationToken>Other</tvx:ConfigurationToken>"))));
  Reply options = send(op("GetPrivacyMaskOptions", kConfig));
  const int max = std::stoi(element(options.body, "tvxt:MaximumNumberOfPrivacyMasks"));
  for (int i = 1; i < max; ++i) ASSERT_TRUE(ok(send(op("CreatePrivacyMask", mask("", "Rectangle", kRectangle)))));
  EXPECT_TRUE(fault(send(op("CreatePrivacyMask", mask("", "Rectangle", kRectangle)))));
  EXPECT_EQ(vesk_test::count(send(op("GetPrivacyMasks")).body, "<tvx:PrivacyMask "), max);
}

// Zooming into an area sends the dome towards it and closer; out, farther.
// The masks of the video source configuration hide their part of every
// profile's snapshot, scaled from the configuration's 1920 x 1080 to the
// picture: filled with one grey there, while the rest of the test card still
// shows; deleted, the part shows again.
TEST_F(PlusHost, SnapshotsHideThePrivacyMasks) {
  struct Window {
    double x0, y0, x1, y1;  // fractions of the picture
  };
  struct Case {
    const char *name;
    const char *type;
    const char *corners;
    Window hidden, shown;
  };
  const Case cases[] = {
      {"TopLeftQuarter", "Rectangle", "0,0 960,0 960,540 0,540", {0.05, 0.05, 0.45, 0.45}, {0.55, 0.05, 0.95, 0.45}},
      {"Triangle", "Triangle", "960,100 1800,1000 120,1000", {0.45, 0.6, 0.55, 0.7}, {0.02, 0.02, 0.2, 0.2}},
  };
  constexpr int kUniform = 4, kDetailed = 40;
  for (const char *profile : {"Profile_1", "Profile_2"}) {
    const std::string path = vesk_camera::kSnapshotPath + std::string(profile);
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(profile) + " " + c.name);
      Reply made = send(op("CreatePrivacyMask", mask("new", c.type, c.corners)));
      const std::string token = element(made.body, "tvx:PrivacyMaskToken");
      ASSERT_FALSE(token.empty()) << made.body;
      Pixels masked = decode(get(path).body);
      ASSERT_FALSE(masked.rgb.empty());
      double mean = 0;
      EXPECT_LE(masked.spread(c.hidden.x0, c.hidden.y0, c.hidden.x1, c.hidden.y1, &mean), kUniform);
      EXPECT_NEAR(mean, vesk_camera::kMaskGrey, 3);
      EXPECT_GT(masked.spread(c.shown.x0, c.shown.y0, c.shown.x1, c.shown.y1), kDetailed);

      ASSERT_TRUE(ok(send(op("DeletePrivacyMask", kConfig + "<tvx:PrivacyMaskToken>" + token +
                                                      "</tvx:PrivacyMaskToken>"))));
      Pixels plain = decode(get(path).body);
      ASSERT_FALSE(plain.rgb.empty());
      EXPECT_GT(plain.spread(c.hidden.x0, c.hidden.y0, c.hidden.x1, c.hidden.y1), kDetailed);
    }
  }
}

TEST_F(PlusHost, PtzAreaMovesTheDome) {
  auto area = [](const std::string &how, const std::string &corners) {
    return op("OperatePtzArea", kProfile + operation(how) + "<tvx:Verctors>" + corners + "</tvx:Verctors>");
  };
  ASSERT_TRUE(ok(send(area("PtzAreaIn", "<tvxt:LeftupPoint x=\"0\" y=\"1\"/><tvxt:RightDownPoint x=\"1\" y=\"0\"/>"))));
  advance(10s);
  vesk_camera::PanTiltZoom in = position();
  EXPECT_GT(in.pan, 0);
  EXPECT_GT(in.tilt, 0);
  EXPECT_NEAR(in.zoom, 0.5f, 1e-4);  // the area spans half the picture
  ASSERT_TRUE(ok(send(area("PtzAreaOut", "<tvxt:LeftupPoint x=\"-0.5\" y=\"0.5\"/>"
                                         "<tvxt:RightDownPoint x=\"0.5\" y=\"-0.5\"/><tvxt:Center x=\"0\" y=\"0\"/>"))));
  advance(10s);
  vesk_camera::PanTiltZoom out = position();
  EXPECT_NEAR(out.zoom, 0.25f, 1e-4);
  EXPECT_NEAR(out.pan, in.pan, 1e-4);
  const std::string refused[] = {
      area("PtzAreaIn", "<tvxt:LeftupPoint x=\"0.5\" y=\"0.5\"/><tvxt:RightDownPoint x=\"0\" y=\"0\"/>"),
      area("PtzAreaIn", "<tvxt:LeftupPoint x=\"0\" y=\"0\"/><tvxt:RightDownPoint x=\"0.5\" y=\"0.5\"/>"),
      area("PtzAreaIn", "<tvxt:LeftupPoint x=\"-2\" y=\"0.5\"/><tvxt:RightDownPoint x=\"0.5\" y=\"0\"/>"),
      area("PtzAreaIn", "<tvxt:LeftupPoint x=\"NaN\" y=\"0.5\"/><tvxt:RightDownPoint x=\"0.5\" y=\"0\"/>"),
      area("PtzAreaIn", "<tvxt:LeftupPoint x=\"0\" y=\"0.5\"/>"),
      area("7", "<tvxt:LeftupPoint x=\"0\" y=\"0.5\"/><tvxt:RightDownPoint x=\"0.5\" y=\"0\"/>"),
      op("OperatePtzArea", "<tvx:ProfileToken>Profile_9</tvx:ProfileToken>" + operation("PtzAreaIn") +
                               "<tvx:Verctors><tvxt:LeftupPoint x=\"0\" y=\"0.5\"/>"
                               "<tvxt:RightDownPoint x=\"0.5\" y=\"0\"/></tvx:Verctors>"),
  };
  for (const std::string &body : refused) {
    SCOPED_TRACE(body);
    EXPECT_TRUE(fault(send(body)));
  }
  EXPECT_EQ(position().zoom, out.zoom);
}

// The plus encoder is the media service's encoder: a change through either
// shows in both, and the options cover exactly what Set accepts.
TEST_F(PlusHost, EncoderIsTheMediaServicesEncoder) {
  const std::string get = op("GetVideoEncoderConfiguration", "<tvx:ConfigurationToken>VideoEncoder_1</tvx:ConfigurationToken>");
  const std::string media_get =
      "<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>VideoEncoder_1</trt:ConfigurationToken>"
      "</trt:GetVideoEncoderConfiguration>";
  Reply plain = send(get);
  expect_in_order(plain.body, {"<tvx:Configuration token=\"VideoEncoder_1\"><tvxt:Name>MainStream</tvxt:Name>"
                               "<tvxt:UseCount>1</tvxt:UseCount><tvxt:Smoothy>"});
  EXPECT_FALSE(has(plain.body, "<tvxt:Encoding>")) << plain.body;  // H.264
  // Through the plus service: the media service sees the new name.
  ASSERT_TRUE(ok(send(encoder("Lobby", "<tvxt:Encoding>SVAC</tvxt:Encoding><tvxt:Smoothy>0.75</tvxt:Smoothy>"
                                       "<tvxt:Bitratetype>CBR</tvxt:Bitratetype>"))));
  expect_in_order(send(get).body, {"<tvxt:Name>Lobby</tvxt:Name>", "<tvxt:Encoding>SVAC</tvxt:Encoding>",
                                   "<tvxt:Smoothy>0.75</tvxt:Smoothy><tvxt:Bitratetype>CBR</tvxt:Bitratetype>"});
  Reply media = send(media_get);
  EXPECT_TRUE(has(media.body, "<tt:Name>Lobby</tt:Name>")) << media.body;
  // Through the media service: its H.264 configuration, back in the plus view.
  vesk_camera::VideoEncoderConfig c =
      vesk_test::sim().media.visit([](vesk_camera::MediaState &s) { return *s.video_encoder("VideoEncoder_1"); });
  const std::string media_set =
      "<trt:SetVideoEncoderConfiguration><trt:Configuration token=\"VideoEncoder_1\"><tt:Name>Porch</tt:Name>"
      "<tt:UseCount>1</tt:UseCount><tt:Encoding>H264</tt:Encoding><tt:Resolution><tt:Width>1280</tt:Width>"
      "<tt:Height>720</tt:Height></tt:Resolution><tt:Quality>5</tt:Quality><tt:Multicast><tt:Address><tt:Type>IPv4"
      "</tt:Type><tt:IPv4Address>" + c.multicast.address + "</tt:IPv4Address></tt:Address><tt:Port>" +
      std::to_string(c.multicast.port) + "</tt:Port><tt:TTL>1</tt:TTL><tt:AutoStart>false</tt:AutoStart>"
      "</tt:Multicast><tt:SessionTimeout>PT60S</tt:SessionTimeout></trt:Configuration>"
      "<trt:ForcePersistence>true</trt:ForcePersistence></trt:SetVideoEncoderConfiguration>";
  Reply set = send(media_set);
  ASSERT_TRUE(ok(set)) << set.body;
  Reply after = send(get);
  EXPECT_TRUE(has(after.body, "<tvxt:Name>Porch</tvxt:Name>")) << after.body;
  EXPECT_FALSE(has(after.body, "<tvxt:Encoding>")) << after.body;
  EXPECT_TRUE(has(after.body, "<tvxt:Smoothy>0.75</tvxt:Smoothy>")) << after.body;
  // Every offered value is accepted, its neighbours outside are not.
  Reply options = send(op("GetVideoEncoderConfigurationOptions", "<tvx:ConfigurationToken>VideoEncoder_1"
                                                                 "</tvx:ConfigurationToken>" + kProfile));
  ASSERT_TRUE(ok(options)) << options.body;
  for (const std::string &e : elements(options.body, "tvxt:Encoding"))
    EXPECT_TRUE(ok(send(encoder("Lobby", "<tvxt:Encoding>" + e + "</tvxt:Encoding>")))) << e;
  const std::string min = element(options.body, "tt:Min"), max = element(options.body, "tt:Max");
  EXPECT_TRUE(ok(send(encoder("Lobby", "<tvxt:Smoothy>" + min + "</tvxt:Smoothy>"))));
  EXPECT_TRUE(ok(send(encoder("Lobby", "<tvxt:Smoothy>" + max + "</tvxt:Smoothy>"))));
  EXPECT_TRUE(fault(send(encoder("Lobby", "<tvxt:Smoothy>" + std::to_string(std::stof(max) + 0.5f) + "</tvxt:Smoothy>"))));
  EXPECT_TRUE(fault(send(encoder("Lobby", "<tvxt:Smoothy>-0.5</tvxt:Smoothy>"))));
  EXPECT_TRUE(fault(send(encoder("Lobby", "<tvxt:Smoothy>NaN</tvxt:Smoothy>"))));
  const std::string types = element(options.body, "tvxt:EncodeCap");
  for (const char *t : {"CBR", "VBR"}) {
    EXPECT_TRUE(has(" " + types + " ", std::string(" ") + t + " ")) << types;
    EXPECT_TRUE(ok(send(encoder("Lobby", std::string("<tvxt:Bitratetype>") + t + "</tvxt:Bitratetype>"))));
  }
  EXPECT_TRUE(fault(send(encoder("Lobby", "<tvxt:Bitratetype>ABR</tvxt:Bitratetype>"))));
  EXPECT_TRUE(fault(send(encoder("Lobby", "<tvxt:Encoding>5</tvxt:Encoding>"))));
  EXPECT_TRUE(fault(send(encoder("", ""))));
  EXPECT_TRUE(fault(send(encoder("Lobby", "", "VideoEncoder_9"))));
  EXPECT_TRUE(fault(send(op("GetVideoEncoderConfigurationOptions",
                            "<tvx:ProfileToken>Profile_2</tvx:ProfileToken>"
                            "<tvx:ConfigurationToken>VideoEncoder_1</tvx:ConfigurationToken>"))));
  // Both encoders in the list, with their use counts.
  Reply all = send(op("GetVideoEncoderConfigurations"));
  EXPECT_EQ(vesk_test::count(all.body, "<tvx:Configurations "), 2) << all.body;
}

// Relays, inputs and the channel are those of the device and device-IO
// services.
TEST_F(PlusHost, RelaysInputsAndChannelAgreeWithTheOtherServices) {
  ASSERT_TRUE(ok(send("<tds:SetRelayOutputSettings><tds:RelayOutputToken>relay0</tds:RelayOutputToken><tds:Properties>"
                      "<tt:Mode>Bistable</tt:Mode><tt:DelayTime>PT3S</tt:DelayTime><tt:IdleState>open</tt:IdleState>"
                      "</tds:Properties></tds:SetRelayOutputSettings>")));
  Reply plus = send(op("GetRelayOutputsRequest", "<tvx:VideoSourceToken>VideoSource_1</tvx:VideoSourceToken>"));
  Reply device = send("<tds:GetRelayOutputs/>");
  ASSERT_TRUE(ok(plus)) << plus.body;
  EXPECT_EQ(elements(plus.body, "tvx:RelayOutputs"), elements(device.body, "tds:RelayOutputs"));
  EXPECT_TRUE(has(plus.body, "<tvx:RelayOutputs token=\"relay0\"><tt:Properties><tt:Mode>Bistable</tt:Mode>"
                             "<tt:DelayTime>PT3S</tt:DelayTime><tt:IdleState>open</tt:IdleState>"))
      << plus.body;
  // The inputs: the device-IO service's, with their idle state and enable flag.
  Reply inputs = send(op("GetDigitalInputs"));
  Reply io = send("<tmd:GetDigitalInputs/>");
  std::vector<std::string> tokens = elements(inputs.body, "tvxt:Token");
  ASSERT_EQ(tokens.size(), 2u) << inputs.body;
  for (const std::string &t : tokens) EXPECT_TRUE(has(io.body, "token=\"" + t + "\"")) << io.body;
  expect_in_order(inputs.body, {"<tvxt:IdleState>closed</tvxt:IdleState><tvxt:Enable>true</tvxt:Enable>",
                                "<tvxt:IdleState>open</tvxt:IdleState>"});
  // The event engine raises the changes of these inputs and of no other
  // (each is set back as it was).
  for (const std::string &t : tokens) {
    EXPECT_TRUE(vesk_test::sim().events.digital_input_changed(t, true)) << t;
    EXPECT_TRUE(vesk_test::sim().events.digital_input_changed(t, false)) << t;
  }
  EXPECT_FALSE(vesk_test::sim().events.digital_input_changed("DigitalInput_3", true));
  // The channel: the media service's source and configuration name, the
  // device's serial number, and the address the client reached.
  Reply channel = send(op("GetChannelBasicInfo"));
  Reply sources = send("<trt:GetVideoSources/>");
  Reply info = send("<tds:GetDeviceInformation/>");
  EXPECT_TRUE(has(sources.body, "token=\"" + element(channel.body, "tvxt:VideoSourceToken") + "\"")) << channel.body;
  EXPECT_EQ(element(channel.body, "tvxt:SerialNum"), element(info.body, "tds:SerialNumber"));
  expect_in_order(channel.body, {"<tvxt:IpAddress><tt:Type>IPv4</tt:Type><tt:IPv4Address>192.0.2.7</tt:IPv4Address>",
                                 "<tvxt:ChlName>VideoSourceConfig</tvxt:ChlName>", "<tvxt:ChlDeviceTypeUri>"});
  // Another video source is no source of the camera.
  const std::string unknown = "<tvx:VideoSourceToken>VideoSource_9</tvx:VideoSourceToken>";
  EXPECT_TRUE(fault(send(op("GetRelayOutputsRequest", unknown))));
  EXPECT_TRUE(fault(send(op("GetDigitalInputs", unknown))));
  EXPECT_TRUE(fault(send(op("GetChannelBasicInfo", unknown))));
}

// Masks only for administrators; operators move the dome and the encoder.
TEST_F(PlusHost, AccessClasses) {
  vesk_test::add_user("admin", "secret-a");
  vesk_test::add_user("op", "secret-o", "Operator");
  vesk_test::add_user("user", "secret-u", "User");
  const std::string create = op("CreatePrivacyMask", mask("", "Rectangle", kRectangle));
  EXPECT_TRUE(fault(send(create, "", vesk_test::digest_token("op", "secret-o"))));
  EXPECT_TRUE(ok(send(create, "", vesk_test::digest_token("admin", "secret-a"))));
  EXPECT_TRUE(ok(send(op("GetPrivacyMasks"), "", vesk_test::digest_token("user", "secret-u"))));
  EXPECT_TRUE(ok(send(encoder("Lobby"), "", vesk_test::digest_token("op", "secret-o"))));
  EXPECT_TRUE(fault(send(encoder("Lobby"), "", vesk_test::digest_token("user", "secret-u"))));
  EXPECT_TRUE(ok(send(op("CreateTrack", kProfile), "", vesk_test::digest_token("op", "secret-o"))));
  Reply anonymous = send(op("GetTracks", kProfile));
  EXPECT_NE(anonymous.status, 200);
}

}  // namespace
