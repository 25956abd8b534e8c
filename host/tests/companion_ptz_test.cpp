// SPDX-License-Identifier: MIT
// The companion's PTZ operations on the simulated dome: the status follows
// continuous, absolute, relative and home moves and stops, in the node's
// spaces and at its speeds; the home position is the client's to set.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/sim/media_state.h"
#include "host/sim/ptz_state.h"
#include "host/tests/support.h"

namespace {

using namespace std::chrono_literals;
using vesk_camera::Ptz;
using vesk_test::attribute;
using vesk_test::element;
using vesk_test::elements;
using vesk_test::Reply;

// Moves the simulated dome through PTZ requests and reads its position back with GetStatus. op and
// vec build the XML, send posts it, and status turns the answer into numbers and move states. The
// fixture puts the dome on a manual clock, so motion progresses only when a test calls advance,
// and positions can be computed exactly from speed and time. Each move therefore has to be
// followed by enough advanced time before its end position is checked.
const std::string kProfile = "<tptz:ProfileToken>Profile_1</tptz:ProfileToken>";

// A non-empty action travels as the request's HTTP action; the schema test uses it to name the
// operation outside the body as well.
Reply send(const std::string &body, const std::string &action = "") {
  vesk_test::Request r;
  r.xmlns = " xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\"";
  r.path = "/onvif/ptz_service";
  if (!action.empty()) r.http_action = action;
  vesk_test::Context context;
  context.security = true;
  return vesk_test::serve(vesk_test::post(body, r), context);
}
bool ok(const Reply &r) { return r.status == 200 && r.body.find("Fault") == std::string::npos; }
std::string fault_detail(const Reply &r) {
  std::vector<std::string> v = elements(r.body, "SOAP-ENV:Value");
  // The third value is the most specific code of a nested fault; an answer without one gives an
  // empty text that matches no expected code.
  return v.size() >= 3 ? v[2] : "";
}
std::string op(const std::string &name, const std::string &content) {
  return "<tptz:" + name + ">" + content + "</tptz:" + name + ">";
}
// pan_tilt and zoom are raw attribute text, and an empty one leaves its element out, which is how
// a test leaves that axis alone. For example vec("Translation", "", "x=\"-3\"") yields a
// translation with tt:Zoom only.
std::string vec(const std::string &tag, const std::string &pan_tilt, const std::string &zoom = "") {
  std::string v = "<tptz:" + tag + ">";
  if (!pan_tilt.empty()) v += "<tt:PanTilt " + pan_tilt + "/>";
  if (!zoom.empty()) v += "<tt:Zoom " + zoom + "/>";
  return v + "</tptz:" + tag + ">";
}

struct Status {
  float pan, tilt, zoom;
  std::string pan_tilt_moving, zoom_moving, time;
};
Status status() {
  Reply r = send(op("GetStatus", kProfile));
  // strtof gives 0 for text without a number, so this check is what tells a failed answer from a
  // dome resting at 0.
  EXPECT_TRUE(ok(r)) << r.body;
  // The answer holds tt:PanTilt and tt:Zoom twice: first with the position in attributes, then
  // under MoveStatus with the state as text. Searching from the offset of MoveStatus picks the
  // second pair.
  return {std::strtof(attribute(r.body, "tt:PanTilt", "x").c_str(), nullptr),
          std::strtof(attribute(r.body, "tt:PanTilt", "y").c_str(), nullptr),
          std::strtof(attribute(r.body, "tt:Zoom", "x").c_str(), nullptr), element(r.body, "tt:PanTilt", r.body.find("MoveStatus")),
          element(r.body, "tt:Zoom", r.body.find("MoveStatus")), element(r.body, "tt:UtcTime")};
}

class CompanionPtz : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is switched before the reset here and in TearDown, so the reset state starts on
    // the clock that the code after it uses.
    vesk_test::sim().ptz.use_manual_clock();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  }
  void TearDown() override {
    vesk_test::sim().ptz.use_real_clock();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  }
  static void advance(std::chrono::milliseconds by) { vesk_test::sim().ptz.advance_clock(by); }
};

TEST_F(CompanionPtz, StatusFollowsAbsoluteRelativeAndHomeMoves) {
  Status s = status();
  EXPECT_EQ(s.pan, 0);
  EXPECT_EQ(s.pan_tilt_moving, "IDLE");
  EXPECT_EQ(s.zoom_moving, "IDLE");
  EXPECT_FALSE(s.time.empty());

  // At speed 1 pan and tilt cover 1 unit a second: half-way after 250 ms.
  ASSERT_TRUE(ok(send(op("AbsoluteMove", kProfile + vec("Position", "x=\"0.5\" y=\"-0.5\"", "x=\"1\"") +
                                             vec("Speed", "x=\"1\" y=\"1\"", "x=\"1\"")))));
  // The dome needs 0.5 s for the 0.5 units at this speed, so 250 ms is 0.25 units in, on both axes
  // and still moving.
  advance(250ms);
  s = status();
  EXPECT_NEAR(s.pan, 0.25, 1e-3);
  EXPECT_NEAR(s.tilt, -0.25, 1e-3);
  EXPECT_EQ(s.pan_tilt_moving, "MOVING");
  EXPECT_EQ(s.zoom_moving, "MOVING");
  advance(3s);
  s = status();
  EXPECT_NEAR(s.pan, 0.5, 1e-3);
  EXPECT_NEAR(s.zoom, 1, 1e-3);
  EXPECT_EQ(s.pan_tilt_moving, "IDLE");

  // Relative: from there, clamped at the limits; zoom left alone.
  ASSERT_TRUE(ok(send(op("RelativeMove", kProfile + vec("Translation", "x=\"0.75\" y=\"0.25\"")))));
  // Pan would reach 0.5 + 0.75 = 1.25 and stops at the limit 1; tilt goes from -0.5 to -0.25. The
  // request has no zoom element, so zoom stays at 1.
  advance(5s);
  s = status();
  EXPECT_NEAR(s.pan, 1, 1e-3);
  EXPECT_NEAR(s.tilt, -0.25, 1e-3);
  EXPECT_NEAR(s.zoom, 1, 1e-3);

  // Home is (0, 0, 0) until set; then the node goes back to where it was set.
  ASSERT_TRUE(ok(send(op("GotoHomePosition", kProfile))));
  advance(10s);
  s = status();
  EXPECT_NEAR(s.pan, 0, 1e-3);
  EXPECT_NEAR(s.zoom, 0, 1e-3);
  ASSERT_TRUE(ok(send(op("AbsoluteMove", kProfile + vec("Position", "x=\"-0.5\" y=\"0.5\"", "x=\"0.5\"")))));
  advance(10s);
  // The move must have finished before this call, since the position of this moment becomes home.
  ASSERT_TRUE(ok(send(op("SetHomePosition", kProfile))));
  // The dome is sent away to (0, 0, 0), the default home, so that the next GotoHomePosition only
  // passes if the new home was kept.
  ASSERT_TRUE(ok(send(op("AbsoluteMove", kProfile + vec("Position", "x=\"0\" y=\"0\"", "x=\"0\"")))));
  advance(10s);
  ASSERT_TRUE(ok(send(op("GotoHomePosition", kProfile))));
  advance(10s);
  s = status();
  EXPECT_NEAR(s.pan, -0.5, 1e-3);
  EXPECT_NEAR(s.tilt, 0.5, 1e-3);
  EXPECT_NEAR(s.zoom, 0.5, 1e-3);

  // The node says its home is not fixed.
  Reply node = send(op("GetNode", "<tptz:NodeToken>PTZNode_1</tptz:NodeToken>"));
  EXPECT_EQ(attribute(node.body, "tptz:PTZNode", "FixedHomePosition"), "false");
}

TEST_F(CompanionPtz, ContinuousMoveAndStopShowInTheStatus) {
  ASSERT_TRUE(ok(send(op("ContinuousMove", kProfile + vec("Velocity", "x=\"0.5\" y=\"0\"")))));
  // Half a second at velocity 0.5 gives 0.25 units. No target was named, so the dome is still
  // moving.
  advance(500ms);
  Status s = status();
  EXPECT_EQ(s.pan_tilt_moving, "MOVING");
  EXPECT_NEAR(s.pan, 0.25, 1e-3);
  ASSERT_TRUE(ok(send(op("Stop", kProfile))));
  // Had the dome kept going, this second would add 0.5 and leave pan at 0.75.
  advance(1s);
  s = status();
  EXPECT_EQ(s.pan_tilt_moving, "IDLE");
  EXPECT_NEAR(s.pan, 0.25, 1e-3);
}

TEST_F(CompanionPtz, RefusedMovesGetTheirFaults) {
  // An absolute position of 1.5 is refused, whereas the relative move in the first test was
  // accepted and clamped. A translation is refused only for its own length, as with the zoom of
  // -3, and a speed is checked even on the way home.
  struct Case {
    const char *name;
    std::string body;
    const char *detail;
  } cases[] = {
      {"NoProfile", op("GetStatus", "<tptz:ProfileToken>Nope</tptz:ProfileToken>"), "ter:NoProfile"},
      {"OutsideLimits", op("AbsoluteMove", kProfile + vec("Position", "x=\"1.5\" y=\"0\"")), "ter:InvalidPosition"},
      {"OtherSpace",
       op("AbsoluteMove", kProfile + vec("Position", "x=\"0\" y=\"0\" space=\"http://example.com/space\"")),
       "ter:SpaceNotSupported"},
      {"TranslationTooLong", op("RelativeMove", kProfile + vec("Translation", "", "x=\"-3\"")),
       "ter:InvalidTranslation"},
      {"SpeedOutsideSpace", op("GotoHomePosition", kProfile + vec("Speed", "x=\"2\" y=\"0\"")), "ter:InvalidSpeed"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = send(c.body);
    EXPECT_EQ(fault_detail(r), c.detail) << r.body;
  }
  // Nothing moved.
  Status s = status();
  EXPECT_EQ(s.pan_tilt_moving, "IDLE");
}

TEST_F(CompanionPtz, AnswersAreSchemaValidByActionToo) {
  std::vector<std::string> answers;
  const std::string base = "http://www.onvif.org/ver20/ptz/wsdl/";
  // The moves follow each other without any time passing, so each must be accepted while the one
  // before is unfinished.
  for (const auto &[name, body] : std::vector<std::pair<std::string, std::string>>{
           {"GetStatus", op("GetStatus", kProfile)},
           {"AbsoluteMove", op("AbsoluteMove", kProfile + vec("Position", "x=\"0.1\" y=\"0.1\""))},
           {"RelativeMove", op("RelativeMove", kProfile + vec("Translation", "x=\"0.1\" y=\"0.1\""))},
           {"GotoHomePosition", op("GotoHomePosition", kProfile)},
           {"SetHomePosition", op("SetHomePosition", kProfile)}}) {
    Reply r = send(body, base + name);
    ASSERT_TRUE(ok(r)) << name << r.body;
    answers.push_back(r.body);
  }
  if (!vesk_test::have_validator()) GTEST_SKIP() << "no schema validator";
  vesk_test::Validation v = vesk_test::validate("vesk-companion-ptz", answers);
  EXPECT_EQ(v.rc, 0) << v.report;
}

}  // namespace
