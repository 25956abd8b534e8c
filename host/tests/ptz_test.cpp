// SPDX-License-Identifier: MIT
// The PTZ handlers over the simulated dome, driven through the library's
// serve loop in memory as a client reaches them: every operation once with a
// schema-valid answer, the position under ContinuousMove and Stop on the
// PTZ clock driven by hand, presets, preset tours and the faults.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "host/sim/media_state.h"
#include "host/sim/ptz_state.h"
#include "host/sim/reset.h"
#include "host/tests/support.h"
#include "support/in_order.h"

namespace {

using namespace std::chrono_literals;
using vesk_camera::Ptz;
using vesk_camera::PtzClock;
using vesk_camera::PtzState;
using vesk_test::element;
using vesk_test::elements;
using vesk_test::expect_in_order;
using vesk_test::has;
using vesk_test::Reply;

// Ends in a slash because the action URI is this string plus the operation name, while the
// namespace bound to the tptz prefix in send() has no slash at its end.
constexpr const char *kPtz = "http://www.onvif.org/ver20/ptz/wsdl/";
// Goes first in the content of the requests built on a profile; the helpers below append the rest
// after it, so the children keep the order the schema asks for.
const std::string kProfile = "<tptz:ProfileToken>Profile_1</tptz:ProfileToken>";

// A SOAP 1.2 request to the PTZ service; `action` (a full URI) goes in the
// content type.
Reply send(const std::string &body, const std::string &action = "") {
  vesk_test::Request r;
  r.xmlns = " xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\""
            " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"";
  r.path = "/onvif/ptz_service";
  r.http_action = action;
  // The context is new for each request. Whatever has to last from one call to the next, such as
  // presets, tours and motion, is in the simulator behind vesk_test::sim(), which position() and
  // moving() read directly.
  vesk_test::Context context;
  context.security = true;
  return vesk_test::serve(vesk_test::post(body, r), context);
}

// Searches the whole body for the word, so a preset or tour name containing "Fault" would turn a
// good answer into a failed one.
bool ok(const Reply &r) { return r.status == 200 && r.body.find("Fault") == std::string::npos; }

// The nested subcode of a SOAP 1.2 fault ("" when there is none).
std::string fault_detail(const Reply &r) {
  // The values come in document order: the SOAP code, its subcode, then the subcode nested in
  // that. A fault with only the first two therefore gives "", which FaultCases expects for some of
  // its cases.
  std::vector<std::string> v = elements(r.body, "SOAP-ENV:Value");
  return v.size() >= 3 ? v[2] : "";
}

// Content is pasted in as raw XML without escaping, so callers pass complete elements or text that
// needs no escaping.
std::string op(const std::string &name, const std::string &content = "") {
  return content.empty() ? "<tptz:" + name + "/>" : "<tptz:" + name + ">" + content + "</tptz:" + name + ">";
}
// Both arguments are attribute text, such as x="0.5" y="0". An empty one leaves its element out,
// which is not the same as a velocity of zero: an axis left out of the request is not touched by
// the move.
std::string velocity(const std::string &pan_tilt, const std::string &zoom = "") {
  std::string v = "<tptz:Velocity>";
  if (!pan_tilt.empty()) v += "<tt:PanTilt " + pan_tilt + "/>";
  if (!zoom.empty()) v += "<tt:Zoom " + zoom + "/>";
  return v + "</tptz:Velocity>";
}
// Anything in `rest`, in practice the Timeout, has to follow the velocity.
std::string cmove(const std::string &vel, const std::string &rest = "") {
  return op("ContinuousMove", kProfile + vel + rest);
}
// Without a PresetToken in `rest` the host makes a new preset and chooses its token; with one it
// replaces that preset.
std::string set_preset(const std::string &rest) { return op("SetPreset", kProfile + rest); }
std::string preset_token(const Reply &r) { return element(r.body, "tptz:PresetToken"); }

// Works the position out for the clock's current time. On the hand-driven clock, two calls without
// an advance() between them see the same instant, however long the test itself takes.
vesk_camera::PanTiltZoom position() {
  return vesk_test::sim().ptz.visit([](PtzState &s, PtzClock::time_point t) { return s.position(t); });
}
// True while either axis group is under way, so a test that expects false here checks pan/tilt and
// zoom together.
bool moving() {
  return vesk_test::sim().ptz.visit(
      [](PtzState &s, PtzClock::time_point t) { return s.pan_tilt_moving(t) || s.zoom_moving(t); });
}

// Every test starts from the start-up state on the PTZ clock driven by hand.
class PtzHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is switched before the reset, so the start-up state is set up on the hand-driven
    // clock and carries no time from the real one.
    vesk_test::sim().ptz.use_manual_clock();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  }
  void TearDown() override {
    // The simulator is shared by the whole process, so it goes back to the real clock and to the
    // start-up state for whatever runs next.
    vesk_test::sim().ptz.use_real_clock();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  }
  // Time passes only through this call, so a test can cross a timeout of many seconds at once and
  // land on an exact instant.
  static void advance(std::chrono::milliseconds by) { vesk_test::sim().ptz.advance_clock(by); }
};

TEST_F(PtzHost, EveryOperationAnswersSchemaValid) {
  // A preset and a tour for the operations that need them.
  Reply r = send(set_preset("<tptz:PresetName>Gate</tptz:PresetName>"));
  // Asserted rather than expected, because the token from this answer is built into the tour and
  // into the GotoPreset request below.
  ASSERT_TRUE(ok(r)) << r.body;
  const std::string preset = preset_token(r);
  r = send(op("CreatePresetTour", kProfile));
  ASSERT_TRUE(ok(r)) << r.body;
  const std::string tour = element(r.body, "tptz:PresetTourToken");
  ASSERT_FALSE(tour.empty()) << r.body;
  const std::string tour_token = "<tptz:PresetTourToken>" + tour + "</tptz:PresetTourToken>";
  // The three spots cover the three ways to name a target: a preset token, home and a position.
  // They also vary what is left out: the second has neither speed nor stay time, the third has no
  // speed and gives only pan/tilt.
  const std::string modified =
      "<tptz:PresetTour token=\"" + tour + "\"><tt:Name>Round</tt:Name><tt:Status><tt:State>Idle</tt:State>"
      "</tt:Status><tt:AutoStart>false</tt:AutoStart><tt:StartingCondition RandomPresetOrder=\"false\">"
      "<tt:RecurringTime>2</tt:RecurringTime><tt:Direction>Forward</tt:Direction></tt:StartingCondition>"
      "<tt:TourSpot><tt:PresetDetail><tt:PresetToken>" + preset + "</tt:PresetToken></tt:PresetDetail>"
      "<tt:Speed><tt:PanTilt x=\"1\" y=\"1\"/><tt:Zoom x=\"1\"/></tt:Speed><tt:StayTime>PT2S</tt:StayTime></tt:TourSpot>"
      "<tt:TourSpot><tt:PresetDetail><tt:Home>true</tt:Home></tt:PresetDetail></tt:TourSpot>"
      "<tt:TourSpot><tt:PresetDetail><tt:PTZPosition><tt:PanTilt x=\"0.5\" y=\"-0.5\"/>"
      "</tt:PTZPosition></tt:PresetDetail><tt:StayTime>PT1S</tt:StayTime></tt:TourSpot></tptz:PresetTour>";
  struct Case {
    std::string op, body;
  };
  // The order matters. SetPreset and CreatePresetTour come before the removals that use their
  // tokens, and ModifyPresetTour comes before OperatePresetTour because a tour without spots
  // cannot be started. Stop comes before both, so in the second pass it ends the tour left running
  // by the first.
  const std::vector<Case> cases = {
      {"GetServiceCapabilities", op("GetServiceCapabilities")},
      {"GetConfigurations", op("GetConfigurations")},
      {"GetPresets", op("GetPresets", kProfile)},
      {"SetPreset", set_preset("<tptz:PresetName>Door</tptz:PresetName>")},
      {"RemovePreset", ""},  // below, on the preset SetPreset made
      {"GotoPreset", op("GotoPreset", kProfile + "<tptz:PresetToken>" + preset + "</tptz:PresetToken>")},
      {"GetConfiguration",
       op("GetConfiguration", "<tptz:PTZConfigurationToken>PTZConfiguration_1</tptz:PTZConfigurationToken>")},
      {"GetNodes", op("GetNodes")},
      {"GetNode", op("GetNode", "<tptz:NodeToken>PTZNode_1</tptz:NodeToken>")},
      {"GetConfigurationOptions",
       op("GetConfigurationOptions", "<tptz:ConfigurationToken>PTZConfiguration_1</tptz:ConfigurationToken>")},
      {"ContinuousMove", cmove(velocity("x=\"0.5\" y=\"-0.25\"", "x=\"0.1\""), "<tptz:Timeout>PT5S</tptz:Timeout>")},
      {"SendAuxiliaryCommand",
       op("SendAuxiliaryCommand", kProfile + "<tptz:AuxiliaryData>tt:Wiper|On</tptz:AuxiliaryData>")},
      {"Stop", op("Stop", kProfile)},
      {"ModifyPresetTour", op("ModifyPresetTour", kProfile + modified)},
      {"GetPresetTours", op("GetPresetTours", kProfile)},
      {"GetPresetTour", op("GetPresetTour", kProfile + tour_token)},
      {"GetPresetTourOptions", op("GetPresetTourOptions", kProfile + tour_token)},
      {"CreatePresetTour", op("CreatePresetTour", kProfile)},
      {"OperatePresetTour", op("OperatePresetTour", kProfile + tour_token + "<tptz:Operation>Start</tptz:Operation>")},
      {"RemovePresetTour", ""},  // below, on the tour CreatePresetTour made
  };
  std::vector<std::string> responses;
  std::string made_preset, made_tour;
  // Runs the list twice: first with the action URI in the content type, then without one, so that
  // the body element alone selects the operation. The second pass works only because the first
  // removed its "Door" preset; a second preset of that name would be refused.
  for (bool with_action : {true, false}) {
    for (const Case &c : cases) {
      std::string body = c.body;
      // The two removals get their bodies here, since their tokens are known only once the answers
      // of the same pass have arrived. The preset and tour made before the loop are kept, as later
      // requests still use them.
      if (c.op == "RemovePreset")
        body = op("RemovePreset", kProfile + "<tptz:PresetToken>" + made_preset + "</tptz:PresetToken>");
      if (c.op == "RemovePresetTour")
        body = op("RemovePresetTour", kProfile + "<tptz:PresetTourToken>" + made_tour + "</tptz:PresetTourToken>");
      Reply r = send(body, with_action ? kPtz + c.op : "");
      SCOPED_TRACE(c.op + (with_action ? " with action" : " by element"));
      EXPECT_TRUE(ok(r)) << body << "\n" << r.body;
      EXPECT_TRUE(has(r.body, "<tptz:" + c.op + "Response")) << r.body;
      if (c.op == "SetPreset") made_preset = preset_token(r);
      if (c.op == "CreatePresetTour") made_tour = element(r.body, "tptz:PresetTourToken");
      responses.push_back(r.body);
      // Lets the dome move between requests. ContinuousMove has a timeout of 5 s, so the auxiliary
      // command and Stop, sent 0.5 s and 1 s later, reach a move still in progress.
      advance(500ms);
    }
  }
  // The running tour, with its current spot.
  Reply touring = send(op("GetPresetTour", kProfile + tour_token));
  EXPECT_TRUE(has(touring.body, "<tt:State>Touring</tt:State>")) << touring.body;
  EXPECT_TRUE(has(touring.body, "<tt:CurrentTourSpot>")) << touring.body;
  responses.push_back(touring.body);
  // The profiles carry the configuration; the device advertises the service.
  Reply profiles = send("<trt:GetProfiles/>");
  // Two profiles share one configuration, so it appears twice, and its UseCount must give the same
  // number.
  EXPECT_EQ(vesk_test::count(profiles.body, "<tt:PTZConfiguration token=\"PTZConfiguration_1\""), 2) << profiles.body;
  EXPECT_TRUE(has(profiles.body, "<tt:UseCount>2</tt:UseCount><tt:NodeToken>PTZNode_1</tt:NodeToken>")) << profiles.body;
  responses.push_back(profiles.body);
  Reply caps = send("<tds:GetCapabilities><tds:Category>PTZ</tds:Category></tds:GetCapabilities>");
  EXPECT_TRUE(has(caps.body, "<tt:PTZ><tt:XAddr>http://192.0.2.7:8080/onvif/ptz_service</tt:XAddr></tt:PTZ>"))
      << caps.body;
  responses.push_back(caps.body);
  // GetServices has to give the same PTZ address as GetCapabilities above, ending in the path that
  // send() posts to.
  Reply services = send("<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>");
  EXPECT_TRUE(has(services.body, "<tds:Namespace>http://www.onvif.org/ver20/ptz/wsdl</tds:Namespace>"
                                 "<tds:XAddr>http://192.0.2.7:8080/onvif/ptz_service</tds:XAddr>"))
      << services.body;
  responses.push_back(services.body);

  // Placed after the other checks so that they still run on a machine without the validator. Only
  // the schema check is skipped, and a failure recorded earlier still fails the test.
  if (!vesk_test::have_validator()) GTEST_SKIP() << "no schema validator";
  vesk_test::Validation v = vesk_test::validate("vesk-ptz", responses);
  EXPECT_EQ(v.rc, 0) << v.report;
}

TEST_F(PtzHost, NodeAndConfigurationAgreeWithTheOptions) {
  Reply node = send(op("GetNode", "<tptz:NodeToken>PTZNode_1</tptz:NodeToken>"));
  ASSERT_TRUE(ok(node)) << node.body;
  // The fragments must appear in this order, with other content allowed between them. The limits
  // of 16 presets and 4 tours are written out here, while the tests that fill them up count to
  // constants, so a changed limit has to be changed here as well.
  expect_in_order(
      node.body,
      {"<tptz:PTZNode token=\"PTZNode_1\" FixedHomePosition=\"false\">", "<tt:Name>Dome</tt:Name>",
       "<tt:SupportedPTZSpaces>", "<tt:AbsolutePanTiltPositionSpace><tt:URI>" +
           std::string(vesk_camera::kPanTiltPositionSpace) + "</tt:URI><tt:XRange><tt:Min>-1</tt:Min><tt:Max>1</tt:Max>",
       "<tt:ContinuousPanTiltVelocitySpace>", "<tt:PanTiltSpeedSpace>", "<tt:ZoomSpeedSpace>",
       "</tt:SupportedPTZSpaces>", "<tt:MaximumNumberOfPresets>16</tt:MaximumNumberOfPresets>",
       "<tt:HomeSupported>true</tt:HomeSupported>", "<tt:AuxiliaryCommands>tt:Wiper|On</tt:AuxiliaryCommands>",
       "<tt:SupportedPresetTour><tt:MaximumNumberOfPresetTours>4</tt:MaximumNumberOfPresetTours>"
       "<tt:PTZPresetTourOperation>Start</tt:PTZPresetTourOperation>"});
  Reply config = send(op("GetConfiguration",
                             "<tptz:PTZConfigurationToken>PTZConfiguration_1</tptz:PTZConfigurationToken>"));
  // The default of 10 s is what a ContinuousMove without a Timeout runs for;
  // MovesEndAtTheTimeoutAndTheLimits measures it.
  expect_in_order(config.body, {"<tt:NodeToken>PTZNode_1</tt:NodeToken>",
                                           "<tt:DefaultPTZTimeout>PT10S</tt:DefaultPTZTimeout>",
                                           "<tt:PanTiltLimits><tt:Range>", "<tt:ZoomLimits><tt:Range>"});
  Reply options = send(op("GetConfigurationOptions",
                              "<tptz:ConfigurationToken>PTZConfiguration_1</tptz:ConfigurationToken>"));
  // The timeouts the moves in these tests ask for, from 1 s to 30 s, lie inside this range of one
  // second to one minute.
  expect_in_order(options.body, {"<tt:Spaces>", "</tt:Spaces>",
                                            "<tt:PTZTimeout><tt:Min>PT1S</tt:Min><tt:Max>PT1M</tt:Max></tt:PTZTimeout>"});
}

TEST_F(PtzHost, ContinuousMoveMovesUntilStop) {
  // No Timeout is given, so the 10 s default applies and cannot be what ends the move after the
  // single second below.
  ASSERT_TRUE(ok(send(cmove(velocity("x=\"0.5\" y=\"-0.25\"", "x=\"0.5\"")))));
  EXPECT_TRUE(moving());
  advance(1000ms);
  vesk_camera::PanTiltZoom p = position();
  EXPECT_NEAR(p.pan, 0.5f, 1e-3);   // 0.5 of full rate (1 unit/s) for 1 s
  EXPECT_NEAR(p.tilt, -0.25f, 1e-3);
  EXPECT_NEAR(p.zoom, 0.25f, 1e-3);  // zoom rate 0.5 unit/s
  // Stop with neither flag stops both axes where they are.
  ASSERT_TRUE(ok(send(op("Stop", kProfile))));
  EXPECT_FALSE(moving());
  // Long enough to show an axis that was not stopped: at 0.5 unit/s pan would run from 0.5 to its
  // limit of 1 within these 3 s.
  advance(3000ms);
  vesk_camera::PanTiltZoom q = position();
  EXPECT_NEAR(q.pan, p.pan, 1e-6);
  EXPECT_NEAR(q.tilt, p.tilt, 1e-6);
  EXPECT_NEAR(q.zoom, p.zoom, 1e-6);
  // A client sees the position through a preset.
  Reply r = send(set_preset(""));
  ASSERT_TRUE(ok(r)) << r.body;
  Reply presets = send(op("GetPresets", kProfile));
  // Compared as text, so this also fixes how numbers are written: 0.5 and -0.25 without trailing
  // digits.
  EXPECT_TRUE(has(presets.body, "<tt:PanTilt x=\"0.5\" y=\"-0.25\"")) << presets.body;
}

TEST_F(PtzHost, StopFlagsChooseTheAxes) {
  // Full speed on pan and zoom: after 200 ms pan is at 0.2 and zoom, at half the rate, at 0.1.
  // Neither is near its limit, so only Stop can halt them here.
  ASSERT_TRUE(ok(send(cmove(velocity("x=\"1\" y=\"0\"", "x=\"1\"")))));
  advance(200ms);
  ASSERT_TRUE(ok(send(op("Stop", kProfile + "<tptz:PanTilt>true</tptz:PanTilt><tptz:Zoom>false</tptz:Zoom>"))));
  float pan = position().pan, zoom = position().zoom;
  advance(200ms);
  EXPECT_NEAR(position().pan, pan, 1e-6);
  EXPECT_GT(position().zoom, zoom);
  // Zoom false and PanTilt left out: pan/tilt stops (already), zoom goes on.
  ASSERT_TRUE(ok(send(op("Stop", kProfile + "<tptz:Zoom>false</tptz:Zoom>"))));
  EXPECT_TRUE(moving());
  // Zoom is left out and so counts as true. Pan/tilt was already standing, so with zoom stopped
  // nothing moves, although the PanTilt flag says false.
  ASSERT_TRUE(ok(send(op("Stop", kProfile + "<tptz:PanTilt>false</tptz:PanTilt>"))));
  EXPECT_FALSE(moving());
}

TEST_F(PtzHost, MovesEndAtTheTimeoutAndTheLimits) {
  // No Timeout: the configuration's 10 s.
  ASSERT_TRUE(ok(send(cmove(velocity("x=\"0.05\" y=\"0\"")))));
  // The two steps fall on either side of the timeout, at 9.9 s and 10.1 s.
  advance(9900ms);
  EXPECT_TRUE(moving());
  advance(200ms);
  EXPECT_FALSE(moving());
  // The move ends at the timeout itself, not when the state is next read: 0.05 x 10 s is 0.5,
  // while 10.1 s would give 0.505, outside the tolerance.
  EXPECT_NEAR(position().pan, 0.5f, 1e-3);
  // A given Timeout.
  ASSERT_TRUE(ok(send(cmove(velocity("x=\"-0.1\" y=\"0\""), "<tptz:Timeout>PT2S</tptz:Timeout>"))));
  advance(5000ms);
  // From 0.5, two seconds at -0.1 lead to 0.3. Had the move gone on for the 5 s that passed, pan
  // would be at 0.
  EXPECT_NEAR(position().pan, 0.3f, 1e-3);
  // Clamped to the limits, the axis then stands still.
  ASSERT_TRUE(ok(send(cmove(velocity("x=\"1\" y=\"1\""), "<tptz:Timeout>PT30S</tptz:Timeout>"))));
  advance(5000ms);
  EXPECT_FLOAT_EQ(position().pan, 1.0f);
  EXPECT_FLOAT_EQ(position().tilt, 1.0f);
  EXPECT_FALSE(moving());
  // Zoom left out: its axis is untouched.
  EXPECT_FLOAT_EQ(position().zoom, 0.0f);
}

TEST_F(PtzHost, PresetsStoreAndRecallPositions) {
  ASSERT_TRUE(ok(send(cmove(velocity("x=\"0.5\" y=\"0.5\"", "x=\"1\""), "<tptz:Timeout>PT1S</tptz:Timeout>"))));
  // Goes past the one-second timeout, so the preset is taken at rest: pan and tilt 0.5, and zoom
  // 0.5 from full speed at 0.5 unit/s.
  advance(2000ms);
  Reply r = send(set_preset("<tptz:PresetName>Corner</tptz:PresetName>"));
  ASSERT_TRUE(ok(r)) << r.body;
  const std::string corner = preset_token(r);
  // Back home, then to the preset at full speed.
  ASSERT_TRUE(ok(send(cmove(velocity("x=\"-1\" y=\"-1\"", "x=\"-1\""), "<tptz:Timeout>PT2S</tptz:Timeout>"))));
  // Pan and tilt reach -1 after 1.5 s, so the dome stands at that limit when the recall begins.
  advance(3000ms);
  EXPECT_FLOAT_EQ(position().pan, -1.0f);
  ASSERT_TRUE(ok(send(op("GotoPreset", kProfile + "<tptz:PresetToken>" + corner + "</tptz:PresetToken>"
                                                      "<tptz:Speed><tt:PanTilt x=\"1\" y=\"1\"/><tt:Zoom x=\"1\"/></tptz:Speed>"))));
  EXPECT_TRUE(moving());
  advance(750ms);
  // One unit per second from -1 for 0.75 s gives -0.25. The whole way is 1.5 units, so the next
  // step of 2 s goes well past the arrival.
  EXPECT_NEAR(position().pan, -0.25f, 1e-3);
  advance(2000ms);
  EXPECT_NEAR(position().pan, 0.5f, 1e-3);
  EXPECT_NEAR(position().tilt, 0.5f, 1e-3);
  EXPECT_NEAR(position().zoom, 0.5f, 1e-3);
  EXPECT_FALSE(moving());
  // Replaced by token: same token, new name, new position.
  r = send(set_preset("<tptz:PresetName>Corner 2</tptz:PresetName><tptz:PresetToken>" + corner +
                          "</tptz:PresetToken>"));
  ASSERT_TRUE(ok(r)) << r.body;
  EXPECT_EQ(preset_token(r), corner);
  Reply list = send(op("GetPresets", kProfile));
  // The space after the element name keeps PresetToken elements and the response's own name out of
  // the count.
  EXPECT_EQ(vesk_test::count(list.body, "<tptz:Preset "), 1) << list.body;
  EXPECT_TRUE(has(list.body, "<tt:Name>Corner 2</tt:Name>")) << list.body;
  ASSERT_TRUE(ok(send(op("RemovePreset", kProfile + "<tptz:PresetToken>" + corner + "</tptz:PresetToken>"))));
  EXPECT_EQ(vesk_test::count(send(op("GetPresets", kProfile)).body, "<tptz:Preset "), 0);
}

TEST_F(PtzHost, PresetsUpToTheNodesMaximum) {
  // Each preset needs its own name, as a name already taken is refused for another reason than the
  // limit. The reset in SetUp guarantees that the count starts at zero.
  for (int i = 0; i < vesk_camera::kMaxPresets; ++i)
    ASSERT_TRUE(ok(send(set_preset("<tptz:PresetName>P" + std::to_string(i) + "</tptz:PresetName>"))));
  Reply r = send(set_preset("<tptz:PresetName>One more</tptz:PresetName>"));
  EXPECT_EQ(fault_detail(r), "ter:TooManyPresets") << r.body;
  // Replacing one still works at the maximum.
  Reply list = send(op("GetPresets", kProfile));
  // Takes the token of the first preset listed; which one it is does not matter.
  std::string first = vesk_test::attribute(list.body, "tptz:Preset", "token");
  EXPECT_TRUE(ok(send(set_preset("<tptz:PresetToken>" + first + "</tptz:PresetToken>"))));
}

TEST_F(PtzHost, ToursRunThroughTheirSpots) {
  ASSERT_TRUE(ok(send(cmove(velocity("x=\"1\" y=\"0\""), "<tptz:Timeout>PT1S</tptz:Timeout>"))));
  // One second at full speed ends exactly at the limit, so "East" is stored at pan 1, one second
  // from home.
  advance(1000ms);
  const std::string east = preset_token(send(set_preset("<tptz:PresetName>East</tptz:PresetName>")));
  std::string tour = element(send(op("CreatePresetTour", kProfile)).body, "tptz:PresetTourToken");
  const std::string token = "<tptz:PresetTourToken>" + tour + "</tptz:PresetTourToken>";
  // East (1 s away at full speed, 2 s there), then home, twice.
  Reply r = send(op("ModifyPresetTour",
                        kProfile + "<tptz:PresetTour token=\"" + tour + "\"><tt:Status><tt:State>Idle</tt:State></tt:Status>"
                                   "<tt:AutoStart>false</tt:AutoStart><tt:StartingCondition><tt:RecurringTime>2"
                                   "</tt:RecurringTime></tt:StartingCondition><tt:TourSpot><tt:PresetDetail>"
                                   "<tt:PresetToken>" + east + "</tt:PresetToken></tt:PresetDetail><tt:Speed>"
                                   "<tt:PanTilt x=\"1\" y=\"1\"/></tt:Speed><tt:StayTime>PT2S</tt:StayTime></tt:TourSpot>"
                                   "<tt:TourSpot><tt:PresetDetail><tt:Home>true</tt:Home></tt:PresetDetail><tt:Speed>"
                                   "<tt:PanTilt x=\"1\" y=\"1\"/></tt:Speed><tt:StayTime>PT2S</tt:StayTime></tt:TourSpot>"
                                   "</tptz:PresetTour>"));
  ASSERT_TRUE(ok(r)) << r.body;
  // Go home first so that the tour has a way to go.
  ASSERT_TRUE(ok(send(cmove(velocity("x=\"-1\" y=\"0\""), "<tptz:Timeout>PT1S</tptz:Timeout>"))));
  advance(1000ms);
  EXPECT_NEAR(position().pan, 0.0f, 1e-3);
  // Asks the service as a client would, taking the State inside Status. Each call sends a new
  // request but does not move the clock.
  auto state = [&] { return element(element(send(op("GetPresetTour", kProfile + token)).body, "tt:Status"), "tt:State"); };
  ASSERT_TRUE(ok(send(op("OperatePresetTour", kProfile + token + "<tptz:Operation>Start</tptz:Operation>"))));
  EXPECT_EQ(state(), "Touring");
  advance(500ms);
  EXPECT_NEAR(position().pan, 0.5f, 1e-3);  // on the way east
  // Two seconds into the tour: it arrived after 1 s and has used 1 s of its stay, so 1 s of the
  // stay is left when it is paused.
  advance(1500ms);
  EXPECT_NEAR(position().pan, 1.0f, 1e-3);  // staying east
  // Paused: the dome stands still, then goes on from there.
  ASSERT_TRUE(ok(send(op("OperatePresetTour", kProfile + token + "<tptz:Operation>Pause</tptz:Operation>"))));
  EXPECT_EQ(state(), "Paused");
  // Much longer than the rest of the stay. If the pause counted as touring time, the dome would
  // have left by now.
  advance(10000ms);
  EXPECT_NEAR(position().pan, 1.0f, 1e-3);
  ASSERT_TRUE(ok(send(op("OperatePresetTour", kProfile + token + "<tptz:Operation>Start</tptz:Operation>"))));
  advance(1500ms);  // the stay ends at 1 s, half-way home
  EXPECT_NEAR(position().pan, 0.5f, 1e-3);
  // The current spot is the one the dome is heading for, so home is reported while it is still
  // half-way there.
  Reply status = send(op("GetPresetTour", kProfile + token));
  EXPECT_TRUE(has(element(status.body, "tt:CurrentTourSpot"), "<tt:Home>true</tt:Home>")) << status.body;
  // The rest of the first cycle and the whole second one, then idle.
  advance(20000ms);
  EXPECT_EQ(state(), "Idle");
  EXPECT_NEAR(position().pan, 0.0f, 1e-3);
  // A tour stops when a client moves the dome.
  ASSERT_TRUE(ok(send(op("OperatePresetTour", kProfile + token + "<tptz:Operation>Start</tptz:Operation>"))));
  // Stop ends the tour for good: the state becomes Idle, not Paused as after the Pause operation.
  ASSERT_TRUE(ok(send(op("Stop", kProfile))));
  EXPECT_EQ(state(), "Idle");
}

TEST_F(PtzHost, TourOptionsSayWhatTheHostSupports) {
  // The options list the existing presets as possible spots. After the reset in SetUp the first
  // preset gets the token Preset_1, which the check below relies on.
  send(set_preset("<tptz:PresetName>A</tptz:PresetName>"));
  // The tour token is left out here, so the options are asked for without naming a tour;
  // EveryOperationAnswersSchemaValid sends one.
  Reply r = send(op("GetPresetTourOptions", kProfile));
  ASSERT_TRUE(ok(r)) << r.body;
  expect_in_order(r.body, {"<tptz:Options><tt:AutoStart>false</tt:AutoStart>", "<tt:StartingCondition>",
                                      "<tt:RecurringTime><tt:Min>1</tt:Min><tt:Max>100</tt:Max></tt:RecurringTime>",
                                      "<tt:Direction>Forward</tt:Direction><tt:Direction>Backward</tt:Direction>",
                                      "<tt:TourSpot><tt:PresetDetail><tt:PresetToken>Preset_1</tt:PresetToken>",
                                      "<tt:Home>true</tt:Home>", "<tt:PanTiltPositionSpace>", "<tt:StayTime>"});
}

TEST_F(PtzHost, AuxiliaryCommandsFromTheNodesList) {
  Reply r = send(op("SendAuxiliaryCommand", kProfile + "<tptz:AuxiliaryData>tt:IRLamp|Auto</tptz:AuxiliaryData>"));
  ASSERT_TRUE(ok(r)) << r.body;
  EXPECT_EQ(element(r.body, "tptz:AuxiliaryResponse"), "IR lamp automatic");
}

TEST_F(PtzHost, FaultCases) {
  // Serves three purposes: the name for the duplicate case, a valid token so that GotoPreset fails
  // on its speed alone, and the single preset expected after the loop.
  Reply r = send(set_preset("<tptz:PresetName>Taken</tptz:PresetName>"));
  const std::string taken = preset_token(r);
  // This tour must stay without spots, because StartEmptyTour depends on it. That holds only as
  // long as each ModifyPresetTour case before it is refused without storing anything.
  const std::string tour = element(send(op("CreatePresetTour", kProfile)).body, "tptz:PresetTourToken");
  const std::string tour_token = "<tptz:PresetTourToken>" + tour + "</tptz:PresetTourToken>";
  // Wraps the given spots in a tour that is otherwise acceptable, so the refusal can come only
  // from `inside` or from `autostart`.
  auto modify = [&](const std::string &inside, const std::string &autostart = "false") {
    return op("ModifyPresetTour", kProfile + "<tptz:PresetTour token=\"" + tour + "\"><tt:Status><tt:State>Idle"
                                             "</tt:State></tt:Status><tt:AutoStart>" + autostart +
                                      "</tt:AutoStart><tt:StartingCondition/>" + inside + "</tptz:PresetTour>");
  };
  auto spot = [](const std::string &detail, const std::string &rest = "") {
    return "<tt:TourSpot><tt:PresetDetail>" + detail + "</tt:PresetDetail>" + rest + "</tt:TourSpot>";
  };
  struct Case {
    const char *name;
    std::string body;
    int status;
    const char *subcode;  // the nested subcode, or "" for a fault without one
  };
  // Each request has one thing wrong, so the subcode shows which check refused it. NaN has its own
  // case because comparisons with it are false, so a test for "below minimum or above maximum"
  // would let it through. A pan/tilt speed of -1 is refused although the same velocity is allowed,
  // since a speed has no direction. The name of 65 characters is one over the schema's limit of
  // 64.
  const Case cases[] = {
      {"UnknownProfile", op("GetPresets", "<tptz:ProfileToken>Nope</tptz:ProfileToken>"), 400, "ter:NoProfile"},
      {"UnknownNode", op("GetNode", "<tptz:NodeToken>Nope</tptz:NodeToken>"), 400, "ter:NoEntity"},
      {"UnknownConfiguration", op("GetConfiguration", "<tptz:PTZConfigurationToken>x</tptz:PTZConfigurationToken>"),
       400, "ter:NoConfig"},
      {"UnknownConfigurationOptions", op("GetConfigurationOptions", "<tptz:ConfigurationToken>x</tptz:ConfigurationToken>"),
       400, "ter:NoConfig"},
      {"VelocityOutsideSpace", cmove(velocity("x=\"1.5\" y=\"0\"")), 400, "ter:InvalidVelocity"},
      {"ZoomVelocityOutsideSpace", cmove(velocity("", "x=\"-2\"")), 400, "ter:InvalidVelocity"},
      {"VelocityNotANumber", cmove(velocity("x=\"NaN\" y=\"0\"")), 400, "ter:InvalidVelocity"},
      {"VelocityInAnotherSpace",
       cmove(velocity("x=\"0.5\" y=\"0\" space=\"http://www.onvif.org/ver10/tptz/PanTiltSpaces/VelocitySpaceDegrees\"")),
       400, "ter:SpaceNotSupported"},
      {"NoVelocity", op("ContinuousMove", kProfile), 400, ""},
      {"TimeoutNotADuration", cmove(velocity("x=\"0.5\" y=\"0\""), "<tptz:Timeout>soon</tptz:Timeout>"), 400, ""},
      {"SetPresetUnknownToken", set_preset("<tptz:PresetToken>Nope</tptz:PresetToken>"), 400, "ter:NoToken"},
      {"SetPresetDuplicateName", set_preset("<tptz:PresetName>Taken</tptz:PresetName>"), 400, "ter:PresetExist"},
      {"SetPresetNameTooLong", set_preset("<tptz:PresetName>" + std::string(65, 'n') + "</tptz:PresetName>"), 400,
       "ter:InvalidPresetName"},
      {"RemovePresetUnknown", op("RemovePreset", kProfile + "<tptz:PresetToken>Nope</tptz:PresetToken>"), 400,
       "ter:NoToken"},
      {"GotoPresetUnknown", op("GotoPreset", kProfile + "<tptz:PresetToken>Nope</tptz:PresetToken>"), 400,
       "ter:NoToken"},
      {"GotoPresetSpeedOutsideSpace",
       op("GotoPreset", kProfile + "<tptz:PresetToken>" + taken + "</tptz:PresetToken><tptz:Speed><tt:PanTilt x=\"-1\""
                                   " y=\"0\"/></tptz:Speed>"),
       400, "ter:InvalidSpeed"},
      {"AuxiliaryNotAdvertised", op("SendAuxiliaryCommand", kProfile + "<tptz:AuxiliaryData>tt:Heater|On</tptz:AuxiliaryData>"),
       400, "ter:AuxiliaryDataNotSupported"},
      {"GetTourUnknown", op("GetPresetTour", kProfile + "<tptz:PresetTourToken>Nope</tptz:PresetTourToken>"), 400,
       "ter:NoToken"},
      {"TourOptionsUnknown", op("GetPresetTourOptions", kProfile + "<tptz:PresetTourToken>Nope</tptz:PresetTourToken>"),
       400, "ter:NoToken"},
      {"ModifyUnknownTour",
       op("ModifyPresetTour", kProfile + "<tptz:PresetTour token=\"Nope\"><tt:AutoStart>false</tt:AutoStart></tptz:PresetTour>"),
       400, "ter:NoToken"},
      {"ModifySpotUnknownPreset", modify(spot("<tt:PresetToken>Nope</tt:PresetToken>")), 400, "ter:InvalidPresetTour"},
      {"ModifySpotOutsideLimits", modify(spot("<tt:PTZPosition><tt:Zoom x=\"2\"/></tt:PTZPosition>")), 400,
       "ter:InvalidPresetTour"},
      {"ModifySpotHomeFalse", modify(spot("<tt:Home>false</tt:Home>")), 400, "ter:InvalidPresetTour"},
      {"ModifySpotWithoutTarget", modify(spot("")), 400, "ter:InvalidPresetTour"},
      {"ModifySpotStayTooLong", modify(spot("<tt:Home>true</tt:Home>", "<tt:StayTime>PT1H</tt:StayTime>")), 400,
       "ter:InvalidPresetTour"},
      {"ModifyAutoStart", modify("", "true"), 400, "ter:InvalidPresetTour"},
      {"StartEmptyTour", op("OperatePresetTour", kProfile + tour_token + "<tptz:Operation>Start</tptz:Operation>"), 400,
       "ter:InvalidPresetTour"},
      {"OperateExtended", op("OperatePresetTour", kProfile + tour_token + "<tptz:Operation>Extended</tptz:Operation>"),
       400, ""},
      {"OperateUnknownTour",
       op("OperatePresetTour", kProfile + "<tptz:PresetTourToken>Nope</tptz:PresetTourToken><tptz:Operation>Stop"
                                          "</tptz:Operation>"),
       400, "ter:NoToken"},
      {"RemoveTourUnknown", op("RemovePresetTour", kProfile + "<tptz:PresetTourToken>Nope</tptz:PresetTourToken>"), 400,
       "ter:NoToken"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Reply f = send(c.body);
    EXPECT_EQ(f.status, c.status) << f.body;
    // The outer subcode is the same for all cases, including those whose nested one is empty,
    // where it is the only detail left to check.
    EXPECT_TRUE(has(f.body, "ter:InvalidArgVal")) << f.body;
    EXPECT_EQ(fault_detail(f), c.subcode) << f.body;
  }
  // Nothing moved, nothing was stored.
  EXPECT_FALSE(moving());
  EXPECT_EQ(vesk_test::count(send(op("GetPresets", kProfile)).body, "<tptz:Preset "), 1);
  // The tour limit.
  for (int i = 1; i < vesk_camera::kMaxPresetTours; ++i) ASSERT_TRUE(ok(send(op("CreatePresetTour", kProfile))));
  Reply more = send(op("CreatePresetTour", kProfile));
  // Status 500 rather than the 400 of the cases above: the request is well formed, and it is the
  // host that has no room, which SOAP 1.2 reports as a receiver fault.
  EXPECT_EQ(more.status, 500) << more.body;
  EXPECT_EQ(fault_detail(more), "ter:TooManyPresetTours") << more.body;
}

// Needs neither the simulator nor its clock, so it does not use the fixture.
TEST(PtzDuration, Seconds) {
  // A negative number can mark a refusal because no accepted text gives one. PT1H2M3.5S is 3600 +
  // 120 + 3.5 = 3723.5. Years and months pass only when zero, as they have no fixed length in
  // seconds. Spaces around the text are ignored, but units out of order, a point without digits
  // after it, and a P or T with nothing following are refused.
  struct Case {
    const char *text;
    double seconds;  // < 0: refused
  } cases[] = {{"PT10S", 10}, {"PT1M", 60}, {"PT1H2M3.5S", 3723.5}, {"P1DT1S", 86401}, {"P0Y0M0DT5S", 5},
               {" PT2S ", 2},  {"P1D", 86400}, {"PT", -1}, {"P", -1}, {"-PT1S", -1}, {"P1Y", -1},
               {"PT1.S", -1}, {"T1S", -1}, {"PT1S2M", -1}, {"PT1X", -1}, {"", -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<double> s = vesk_camera::duration_seconds(c.text);
    if (c.seconds < 0) {
      EXPECT_FALSE(s);
    } else {
      // Must be an assertion, as the next line reads the value. A failure here ends the test, so
      // the cases after it are not run.
      ASSERT_TRUE(s);
      EXPECT_DOUBLE_EQ(*s, c.seconds);
    }
  }
}

}  // namespace
