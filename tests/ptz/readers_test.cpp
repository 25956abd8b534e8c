// SPDX-License-Identifier: MIT
// What the PTZ request readers hand to the handlers: optional parts absent
// and present, Stop's optional flags, the length bounds of tokens, names and
// auxiliary data, tour records with every optional part absent and present,
// the tour spot's choice of target, enumeration codes and what strict mode
// refuses; and the dispatch of a PTZ action against another body element.
#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <cstdlib>
#include <functional>
#include <tuple>
#include <string>

#include "support/fixture.h"
#include "support/records.h"
#include "vesk/ptz.h"

using namespace vesk_test;

namespace {

// Declares the tptz and tt prefixes on the operation element that el() builds, so the fragments
// nested in it can use both without declaring them. Any other prefix, such as x in the extension
// cases, has to be declared inside the fragment itself.
const std::string kNs = " xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\""
                        " xmlns:tt=\"http://www.onvif.org/ver10/schema\"";
// Prefix of the action strings: the bare operation name is appended, as in kPtzAction +
// "GotoPreset".
const std::string kPtzAction = kRoot + "ver20/ptz/wsdl/";
// Kept as a separate fragment so that a test can put it before or after other parts, or leave it
// out to provoke a missing-token error.
const std::string kProfile = "<tptz:ProfileToken>Profile_1</tptz:ProfileToken>";

// Takes the operation name without its prefix. The same name with "tptz:" in front is what
// request() and set_hook() are given, so the two have to agree for the handler to be reached.
std::string el(const std::string &op, const std::string &content = "") { return element("tptz:" + op, kNs, content); }

// The parts come with Timeout first and ProfileToken last, and Zoom before PanTilt. Strict mode
// still accepts them, so the readers must match members by name rather than by position.
TEST_F(Served, PtzContinuousMoveVelocityAndTimeout) {
  Result r = request<_tptz__ContinuousMove>(
      "tptz:ContinuousMove",
      el("ContinuousMove", "<tptz:Timeout>PT5S</tptz:Timeout><tptz:Velocity><tt:Zoom x=\"-0.5\"/>"
                           "<tt:PanTilt x=\"0.25\" y=\"-1\" space=\"urn:space\"/></tptz:Velocity>" + kProfile),
      [](auto *rq) {
        EXPECT_STREQ(rq->ProfileToken, "Profile_1");
        // A failed ASSERT returns from this lambda alone. It guards the dereferences that follow,
        // while the check of the result after the request still runs.
        ASSERT_NE(rq->Velocity, nullptr);
        ASSERT_NE(rq->Velocity->PanTilt, nullptr);
        EXPECT_FLOAT_EQ(rq->Velocity->PanTilt->x, 0.25f);
        EXPECT_FLOAT_EQ(rq->Velocity->PanTilt->y, -1.0f);
        EXPECT_STREQ(rq->Velocity->PanTilt->space, "urn:space");
        ASSERT_NE(rq->Velocity->Zoom, nullptr);
        EXPECT_FLOAT_EQ(rq->Velocity->Zoom->x, -0.5f);
        // An attribute left out arrives as a null pointer, not as an empty string.
        EXPECT_EQ(rq->Velocity->Zoom->space, nullptr);
        // The duration reaches the handler as the text that was sent, not converted to a number of
        // seconds.
        EXPECT_STREQ(rq->Timeout, "PT5S");
      },
      true);
  EXPECT_EQ(r.rc, 0) << r.response;
}

TEST_F(Served, PtzContinuousMoveWithoutVelocity) {
  // Without strict mode a request lacking Velocity still reaches the handler, so a handler has to
  // be ready for a null pointer here.
  Result lax = request<_tptz__ContinuousMove>("tptz:ContinuousMove", el("ContinuousMove", kProfile), [](auto *rq) {
    EXPECT_EQ(rq->Velocity, nullptr);
    EXPECT_EQ(rq->Timeout, nullptr);
  });
  EXPECT_EQ(lax.rc, 0) << lax.response;
  // The same body in strict mode is refused for the missing Velocity. Timeout is absent as well,
  // but the first test of Stop and the others here treat optional parts as null, not as errors.
  Result strict = request<_tptz__ContinuousMove>("tptz:ContinuousMove", el("ContinuousMove", kProfile),
                                                 [](auto *) {}, true);
  EXPECT_EQ(strict.error, SOAP_OCCURS) << strict.response;
  // A value that is not a number fails even without strict mode, since leniency covers missing
  // parts and not unreadable ones. The check asks for some error, not for a particular code.
  Result bad = request<_tptz__ContinuousMove>(
      "tptz:ContinuousMove", el("ContinuousMove", kProfile + "<tptz:Velocity><tt:PanTilt x=\"fast\" y=\"0\"/></tptz:Velocity>"),
      [](auto *) {});
  EXPECT_NE(bad.error, 0) << bad.response;
}

TEST_F(Served, PtzStopFlags) {
  struct Case {
    const char *name;
    std::string content;
    // Otherwise 0 or 1, the expected value of the flag. Three states are needed because an absent
    // flag must stay distinguishable from one sent as false.
    int pan_tilt, zoom;  // -1: absent
  };
  // The rows mix the spellings true, false and 0, and place the profile token before and after the
  // flags. All of them run in strict mode, so both spellings of a boolean and either order are
  // accepted there.
  const Case cases[] = {
      {"OnlyProfile", kProfile, -1, -1},
      {"PanTiltOnly", kProfile + "<tptz:PanTilt>true</tptz:PanTilt>", 1, -1},
      {"ZoomOnly", "<tptz:Zoom>0</tptz:Zoom>" + kProfile, -1, 0},
      {"Both", kProfile + "<tptz:Zoom>true</tptz:Zoom><tptz:PanTilt>false</tptz:PanTilt>", 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = request<_tptz__Stop>(
        "tptz:Stop", el("Stop", c.content),
        [&](auto *rq) {
          EXPECT_STREQ(rq->ProfileToken, "Profile_1");
          // A negative expectation means the pointer itself must be null. For "ZoomOnly" that
          // holds for PanTilt, while Zoom must point to a value of 0.
          if (c.pan_tilt < 0) {
            EXPECT_EQ(rq->PanTilt, nullptr);
          } else {
            ASSERT_NE(rq->PanTilt, nullptr);
            EXPECT_EQ(code_of(*rq->PanTilt), c.pan_tilt);
          }
          if (c.zoom < 0) {
            EXPECT_EQ(rq->Zoom, nullptr);
          } else {
            ASSERT_NE(rq->Zoom, nullptr);
            EXPECT_EQ(code_of(*rq->Zoom), c.zoom);
          }
        },
        true);
    EXPECT_EQ(r.rc, 0) << r.response;
  }
}

// Auxiliary data up to 128 characters, counted as characters; tokens up to
// 64; the preset name without bound.
TEST_F(Served, PtzTextBounds) {
  // Holds 128 characters in 256 bytes. A bound that counted bytes would refuse it, so acceptance
  // of this text and refusal of it with one more "a" (129 characters, 257 bytes) shows that
  // characters are counted.
  const std::string accents = [] {
    std::string s;
    for (int i = 0; i < 128; ++i) s += "\xc3\xa9";  // U+00E9, two bytes each
    return s;
  }();
  struct Case {
    const char *name;
    std::string op, content;
    // Expected error code; 0 also means that the handler must have been called.
    int error;
  };
  // Bounds are tested in pairs, the longest accepted text and one character more: 128 and 129 for
  // auxiliary data, 64 and 65 for the preset token. The 300-character preset name shows that the
  // token limit does not apply to names.
  const Case cases[] = {
      {"Aux128", "SendAuxiliaryCommand", kProfile + "<tptz:AuxiliaryData>" + std::string(128, 'a') + "</tptz:AuxiliaryData>", 0},
      {"Aux128Accented", "SendAuxiliaryCommand", kProfile + "<tptz:AuxiliaryData>" + accents + "</tptz:AuxiliaryData>", 0},
      {"Aux129", "SendAuxiliaryCommand", kProfile + "<tptz:AuxiliaryData>" + std::string(129, 'a') + "</tptz:AuxiliaryData>",
       SOAP_LENGTH},
      {"Aux129Accented", "SendAuxiliaryCommand",
       kProfile + "<tptz:AuxiliaryData>" + accents + "a</tptz:AuxiliaryData>", SOAP_LENGTH},
      {"PresetName300", "SetPreset", kProfile + "<tptz:PresetName>" + std::string(300, 'n') + "</tptz:PresetName>", 0},
      {"PresetToken64", "SetPreset", kProfile + "<tptz:PresetToken>" + std::string(64, 't') + "</tptz:PresetToken>", 0},
      {"PresetToken65", "SetPreset", kProfile + "<tptz:PresetToken>" + std::string(65, 't') + "</tptz:PresetToken>",
       SOAP_LENGTH},
      {"ProfileToken65", "GetPresets", "<tptz:ProfileToken>" + std::string(65, 'p') + "</tptz:ProfileToken>", SOAP_LENGTH},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bool called = false;
    // The operation varies by row, while request() needs the request type at compile time, so the
    // hook is set directly and ignores its untyped arguments. Returning 0 keeps the handler from
    // adding an error of its own.
    set_hook("tptz:" + c.op, [&](struct soap *, void *, void *) {
      called = true;
      return 0;
    });
    Result r = exchange(soap12(el(c.op, c.content)));
    EXPECT_EQ(r.error, c.error) << r.response;
    // A text that is too long must be stopped by the reader: the error code alone would not show
    // whether the handler had already run.
    EXPECT_EQ(called, c.error == 0);
  }
  // What the handler gets is the text unchanged.
  Result r = request<_tptz__SendAuxiliaryCommand>(
      "tptz:SendAuxiliaryCommand",
      el("SendAuxiliaryCommand", kProfile + "<tptz:AuxiliaryData>tt:Wiper|On</tptz:AuxiliaryData>"),
      [](auto *rq) { EXPECT_STREQ(rq->AuxiliaryData, "tt:Wiper|On"); }, true);
  EXPECT_EQ(r.rc, 0) << r.response;
  // The auxiliary data is required in strict mode, so leaving it out is an occurrence error and
  // not a length error.
  Result missing = request<_tptz__SendAuxiliaryCommand>("tptz:SendAuxiliaryCommand", el("SendAuxiliaryCommand", kProfile),
                                                        [](auto *) {}, true);
  EXPECT_EQ(missing.error, SOAP_OCCURS);
}

TEST_F(Served, PtzGotoPresetSpeedIsOptional) {
  // Strict mode passes without Speed, in contrast to Velocity in ContinuousMove, which strict mode
  // insists on.
  Result r = request<_tptz__GotoPreset>(
      "tptz:GotoPreset", el("GotoPreset", kProfile + "<tptz:PresetToken>Preset_1</tptz:PresetToken>"), [](auto *rq) {
        EXPECT_STREQ(rq->PresetToken, "Preset_1");
        EXPECT_EQ(rq->Speed, nullptr);
      }, true);
  EXPECT_EQ(r.rc, 0) << r.response;
  r = request<_tptz__GotoPreset>(
      "tptz:GotoPreset",
      el("GotoPreset", kProfile + "<tptz:PresetToken>P</tptz:PresetToken><tptz:Speed><tt:Zoom x=\"1\"/></tptz:Speed>"),
      [](auto *rq) {
        // Speed was sent with Zoom alone. The two axes are independent, so PanTilt must be null
        // even though the enclosing Speed exists.
        ASSERT_NE(rq->Speed, nullptr);
        EXPECT_EQ(rq->Speed->PanTilt, nullptr);
        ASSERT_NE(rq->Speed->Zoom, nullptr);
        EXPECT_FLOAT_EQ(rq->Speed->Zoom->x, 1.0f);
      });
  EXPECT_EQ(r.rc, 0) << r.response;
}

// The action picks the operation; the body must then be its request.
TEST_F(Served, PtzActionWinsOverElement) {
  // Cleared first because the check below expects it to be empty; a name left by an earlier
  // request would make that check meaningless.
  last_operation.clear();
  // The action names GotoPreset but the body holds Stop. The reader chosen by the action meets the
  // wrong element and reports a tag mismatch, with no fallback to the operation named by the body.
  Result r = exchange(soap12(el("Stop", kProfile), kPtzAction + "GotoPreset"));
  EXPECT_EQ(r.error, SOAP_TAG_MISMATCH) << r.response;
  EXPECT_EQ(last_operation, "");
  // The same body without an action is dispatched by its element name, which shows that the
  // mismatch above came from the action and not from the body.
  r = exchange(soap12(el("Stop", kProfile)));
  EXPECT_EQ(r.rc, 0) << r.response;
  EXPECT_EQ(last_operation, "tptz:Stop");
}

TEST_F(Served, PtzOperatePresetTourCodes) {
  struct Case {
    const char *text;
    bool strict;
    // The code is compared inside the handler, so it matters for the rows whose expected error is
    // 0.
    int error, code;
  };
  // Names are case-sensitive: "pause" fails even when lax. Numbers are accepted too, but strict
  // mode wants one that has a name, so "3" (Extended) passes in both senses while "7" passes only
  // when lax, and then reaches the handler as 7.
  const Case cases[] = {{"Start", true, 0, 0},     {"Pause", true, 0, 2}, {"Extended", true, 0, 3},
                        {"7", false, 0, 7},        {"7", true, SOAP_TYPE, 0}, {"3", true, 0, 3},
                        {"pause", false, SOAP_TYPE, 0}};
  for (const Case &c : cases) {
    // The mode is part of the trace because "7" occurs twice, with different outcomes.
    SCOPED_TRACE(std::string(c.text) + (c.strict ? " strict" : " lax"));
    Result r = request<_tptz__OperatePresetTour>(
        "tptz:OperatePresetTour",
        el("OperatePresetTour", kProfile + "<tptz:PresetTourToken>T</tptz:PresetTourToken><tptz:Operation>" +
                                    std::string(c.text) + "</tptz:Operation>"),
        [&](auto *rq) {
          EXPECT_STREQ(rq->PresetTourToken, "T");
          EXPECT_EQ(code_of(rq->Operation), c.code);
        },
        c.strict);
    EXPECT_EQ(r.error, c.error) << r.response;
  }
}

TEST_F(Served, PtzPresetTourOptionsTokenIsOptional) {
  // The tour token may be missing from the options request even in strict mode, whereas
  // GetPresetTour below needs it to name the tour.
  Result r = request<_tptz__GetPresetTourOptions>("tptz:GetPresetTourOptions", el("GetPresetTourOptions", kProfile),
                                                  [](auto *rq) { EXPECT_EQ(rq->PresetTourToken, nullptr); }, true);
  EXPECT_EQ(r.rc, 0) << r.response;
  Result strict = request<_tptz__GetPresetTour>("tptz:GetPresetTour", el("GetPresetTour", kProfile), [](auto *) {}, true);
  EXPECT_EQ(strict.error, SOAP_OCCURS);
}

// Expects a complete PresetTour element, not just its content, and puts the profile token in front
// of it. A case that must lack the profile token therefore has to call el() directly.
std::string modify(const std::string &tour) { return el("ModifyPresetTour", kProfile + tour); }

TEST_F(Served, PtzTourEveryOptionalPartPresent) {
  // The x prefix is declared on PresetTour and so covers each extension element inside it. The
  // four kinds of target are spread over the message: Home in the current spot of Status, then
  // PresetToken, PTZPosition and TypeExtension in the three tour spots.
  const std::string tour =
      "<tptz:PresetTour token=\"T1\" x:note=\"n\" xmlns:x=\"urn:test:x\"><tt:Name>Round</tt:Name>"
      "<tt:Status><tt:State>Paused</tt:State><tt:CurrentTourSpot><tt:PresetDetail><tt:Home>true</tt:Home>"
      "</tt:PresetDetail></tt:CurrentTourSpot><tt:Extension><x:S/></tt:Extension></tt:Status>"
      "<tt:AutoStart>true</tt:AutoStart>"
      "<tt:StartingCondition RandomPresetOrder=\"true\"><tt:RecurringTime>3</tt:RecurringTime>"
      "<tt:RecurringDuration>PT1H</tt:RecurringDuration><tt:Direction>Backward</tt:Direction>"
      "<tt:Extension><x:C/></tt:Extension></tt:StartingCondition>"
      "<tt:TourSpot><tt:PresetDetail><tt:PresetToken>P1</tt:PresetToken></tt:PresetDetail>"
      "<tt:Speed><tt:PanTilt x=\"1\" y=\"0.5\"/><tt:Zoom x=\"0.25\"/></tt:Speed><tt:StayTime>PT10S</tt:StayTime>"
      "<tt:Extension><x:P/></tt:Extension></tt:TourSpot>"
      "<tt:TourSpot><tt:PresetDetail><tt:PTZPosition><tt:PanTilt x=\"0.1\" y=\"0.2\"/><tt:Zoom x=\"0.3\"/>"
      "</tt:PTZPosition></tt:PresetDetail></tt:TourSpot>"
      "<tt:TourSpot><tt:PresetDetail><tt:TypeExtension><x:Ty/></tt:TypeExtension></tt:PresetDetail></tt:TourSpot>"
      "<tt:Extension><x:E/></tt:Extension></tptz:PresetTour>";
  Result r = request<_tptz__ModifyPresetTour>(
      "tptz:ModifyPresetTour", modify(tour),
      [](auto *rq) {
        const tt__PresetTour *t = rq->PresetTour;
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->token, "T1");
        EXPECT_STREQ(t->Name, "Round");
        ASSERT_NE(t->Status, nullptr);
        EXPECT_EQ(code_of(t->Status->State), tt__PTZPresetTourState__Paused);
        ASSERT_NE(t->Status->CurrentTourSpot, nullptr);
        ASSERT_NE(t->Status->CurrentTourSpot->PresetDetail, nullptr);
        // The selector tells which of the alternative members was filled, so it has to be checked
        // before the member is read.
        EXPECT_EQ(t->Status->CurrentTourSpot->PresetDetail->__union_PTZPresetTourPresetDetail,
                  SOAP_UNION__tt__union_PTZPresetTourPresetDetail_Home);
        EXPECT_EQ(code_of(t->Status->CurrentTourSpot->PresetDetail->Home), 1);
        ASSERT_NE(t->Status->Extension, nullptr);
        // An Extension element keeps its foreign children as a counted list; the single x:S child
        // gives 1.
        EXPECT_EQ(t->Status->Extension->__size, 1);
        EXPECT_EQ(code_of(t->AutoStart), 1);
        const tt__PTZPresetTourStartingCondition *c = t->StartingCondition;
        ASSERT_NE(c, nullptr);
        // This one is an attribute in the message, yet like the optional elements it is a pointer,
        // so that absent and false differ. AutoStart, being required, is held by value.
        ASSERT_NE(c->RandomPresetOrder, nullptr);
        EXPECT_EQ(code_of(*c->RandomPresetOrder), 1);
        ASSERT_NE(c->RecurringTime, nullptr);
        EXPECT_EQ(*c->RecurringTime, 3);
        EXPECT_STREQ(c->RecurringDuration, "PT1H");
        ASSERT_NE(c->Direction, nullptr);
        EXPECT_EQ(code_of(*c->Direction), tt__PTZPresetTourDirection__Backward);
        ASSERT_NE(c->Extension, nullptr);
        // Fatal on mismatch, because the checks below index the array up to 2.
        ASSERT_EQ(t->__sizeTourSpot, 3);
        // The spots keep the order of the message, so index 0 is the one with the preset token, 1
        // the position and 2 the type extension.
        const tt__PTZPresetTourSpot &s0 = t->TourSpot[0];
        ASSERT_NE(s0.PresetDetail, nullptr);
        EXPECT_EQ(s0.PresetDetail->__union_PTZPresetTourPresetDetail,
                  SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PresetToken);
        EXPECT_STREQ(s0.PresetDetail->PresetToken, "P1");
        ASSERT_NE(s0.Speed, nullptr);
        ASSERT_NE(s0.Speed->PanTilt, nullptr);
        EXPECT_FLOAT_EQ(s0.Speed->PanTilt->y, 0.5f);
        ASSERT_NE(s0.Speed->Zoom, nullptr);
        EXPECT_STREQ(s0.StayTime, "PT10S");
        ASSERT_NE(s0.Extension, nullptr);
        EXPECT_EQ(s0.Extension->__size, 1);
        const tt__PTZPresetTourPresetDetail *d1 = t->TourSpot[1].PresetDetail;
        ASSERT_NE(d1, nullptr);
        EXPECT_EQ(d1->__union_PTZPresetTourPresetDetail, SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PTZPosition);
        ASSERT_NE(d1->PTZPosition, nullptr);
        ASSERT_NE(d1->PTZPosition->Zoom, nullptr);
        EXPECT_FLOAT_EQ(d1->PTZPosition->Zoom->x, 0.3f);
        const tt__PTZPresetTourPresetDetail *d2 = t->TourSpot[2].PresetDetail;
        ASSERT_NE(d2, nullptr);
        EXPECT_EQ(d2->__union_PTZPresetTourPresetDetail, SOAP_UNION__tt__union_PTZPresetTourPresetDetail_TypeExtension);
        ASSERT_NE(d2->TypeExtension, nullptr);
        EXPECT_EQ(d2->TypeExtension->__size, 1);
        ASSERT_NE(t->Extension, nullptr);
        EXPECT_EQ(t->Extension->__size, 1);
      },
      true);
  EXPECT_EQ(r.rc, 0) << r.response;
}

TEST_F(Served, PtzTourEveryOptionalPartAbsent) {
  // The least that strict mode accepts for a tour: a Status with its State, AutoStart, and a
  // StartingCondition that may be empty. Even the token attribute can be missing.
  const std::string tour =
      "<tptz:PresetTour><tt:Status><tt:State>Idle</tt:State></tt:Status><tt:AutoStart>false</tt:AutoStart>"
      "<tt:StartingCondition/></tptz:PresetTour>";
  Result r = request<_tptz__ModifyPresetTour>(
      "tptz:ModifyPresetTour", modify(tour),
      [](auto *rq) {
        const tt__PresetTour *t = rq->PresetTour;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->token, nullptr);
        EXPECT_EQ(t->Name, nullptr);
        EXPECT_EQ(t->__anyAttribute, nullptr);
        ASSERT_NE(t->Status, nullptr);
        EXPECT_EQ(t->Status->CurrentTourSpot, nullptr);
        EXPECT_EQ(t->Status->Extension, nullptr);
        ASSERT_NE(t->StartingCondition, nullptr);
        EXPECT_EQ(t->StartingCondition->RecurringTime, nullptr);
        EXPECT_EQ(t->StartingCondition->RecurringDuration, nullptr);
        EXPECT_EQ(t->StartingCondition->Direction, nullptr);
        EXPECT_EQ(t->StartingCondition->RandomPresetOrder, nullptr);
        EXPECT_EQ(t->StartingCondition->Extension, nullptr);
        // With no spots the count is 0 and the array pointer is null, so code that walks the spots
        // must go by the count.
        EXPECT_EQ(t->__sizeTourSpot, 0);
        EXPECT_EQ(t->TourSpot, nullptr);
        EXPECT_EQ(t->Extension, nullptr);
      },
      true);
  EXPECT_EQ(r.rc, 0) << r.response;
}

// What strict mode requires of a tour, and what the lax reader leaves.
TEST_F(Served, PtzTourRequiredParts) {
  // The valid minimum split into its three required parts, so that each case below can drop or
  // replace one and keep the others correct. The error then has a single cause.
  const std::string status = "<tt:Status><tt:State>Idle</tt:State></tt:Status>";
  const std::string autostart = "<tt:AutoStart>false</tt:AutoStart>";
  const std::string cond = "<tt:StartingCondition/>";
  auto tour = [](const std::string &inner) { return "<tptz:PresetTour token=\"T\">" + inner + "</tptz:PresetTour>"; };
  struct Case {
    const char *name;
    std::string body;
  };
  // The last three rows concern a spot. Its detail is required, and the detail in turn needs one
  // of its known alternatives: a foreign element such as x:Y does not count as a choice, and
  // neither does an empty detail.
  const Case cases[] = {
      {"NoTour", el("ModifyPresetTour", kProfile)},
      {"NoProfile", el("ModifyPresetTour", tour(status + autostart + cond))},
      {"NoStatus", modify(tour(autostart + cond))},
      {"NoAutoStart", modify(tour(status + cond))},
      {"NoStartingCondition", modify(tour(status + autostart))},
      {"StatusWithoutState", modify(tour("<tt:Status/>" + autostart + cond))},
      {"SpotWithoutDetail", modify(tour(status + autostart + cond + "<tt:TourSpot><tt:StayTime>PT1S</tt:StayTime></tt:TourSpot>"))},
      {"DetailWithoutChoice",
       modify(tour(status + autostart + cond + "<tt:TourSpot><tt:PresetDetail><x:Y xmlns:x=\"urn:x\"/></tt:PresetDetail></tt:TourSpot>"))},
      {"EmptyDetail", modify(tour(status + autostart + cond + "<tt:TourSpot><tt:PresetDetail/></tt:TourSpot>"))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each body is sent twice. The strict run must name the missing part as an occurrence error,
    // and the lax run must succeed, which shows that the body has no other fault.
    Result strict = request<_tptz__ModifyPresetTour>("tptz:ModifyPresetTour", c.body, [](auto *) {}, true);
    EXPECT_EQ(strict.error, SOAP_OCCURS) << strict.response;
    Result lax = request<_tptz__ModifyPresetTour>("tptz:ModifyPresetTour", c.body, [](auto *) {});
    EXPECT_EQ(lax.rc, 0) << lax.response;
  }
  // State numbers: 3 is Extended, 4 only outside strict mode.
  for (const auto &[state, strict, error] :
       {std::tuple{"3", true, 0}, std::tuple{"4", true, SOAP_TYPE}, std::tuple{"4", false, 0}}) {
    // The number arrives in the handler unchanged even when it has no name, so the expected value
    // is simply the text converted to an integer.
    Result r = request<_tptz__ModifyPresetTour>(
        "tptz:ModifyPresetTour",
        modify(tour("<tt:Status><tt:State>" + std::string(state) + "</tt:State></tt:Status>" + autostart + cond)),
        [&](auto *rq) { EXPECT_EQ(code_of(rq->PresetTour->Status->State), std::atoi(state)); }, strict);
    EXPECT_EQ(r.error, error) << state << r.response;
  }
  // Directions follow the same rule as states: a number without a name is a type error in strict
  // mode.
  Result dir = request<_tptz__ModifyPresetTour>(
      "tptz:ModifyPresetTour",
      modify(tour(status + autostart + "<tt:StartingCondition><tt:Direction>3</tt:Direction></tt:StartingCondition>")),
      [](auto *) {}, true);
  EXPECT_EQ(dir.error, SOAP_TYPE) << dir.response;
  // Length bounds hold without strict mode as well. The tour name is bounded, with 65 characters
  // refused, unlike the preset name, which passes at 300.
  Result name = request<_tptz__ModifyPresetTour>(
      "tptz:ModifyPresetTour", modify(tour("<tt:Name>" + std::string(65, 'n') + "</tt:Name>" + status + autostart + cond)),
      [](auto *) {});
  EXPECT_EQ(name.error, SOAP_LENGTH) << name.response;
}

// The first choice element is the target; everything after it, a second
// choice included, is kept as an extension element.
TEST_F(Served, PtzPresetDetailChoice) {
  struct Case {
    const char *name;
    std::string detail;
    // Expected union selector, with 0 when no alternative was found.
    int selector;
    // Expected number of elements kept in __any, counting those before the choice as well as those
    // after it.
    int extensions;
    // Further checks on the detail; left empty when selector and count say enough.
    std::function<void(const tt__PTZPresetTourPresetDetail &)> check;
  };
  const Case cases[] = {
      {"HomeThenToken", "<tt:Home>true</tt:Home><tt:PresetToken>P1</tt:PresetToken>",
       SOAP_UNION__tt__union_PTZPresetTourPresetDetail_Home, 1,
       [](const tt__PTZPresetTourPresetDetail &d) {
         EXPECT_EQ(code_of(d.Home), 1);
         // The second alternative must not be written to its own member. It is found as text in
         // __any instead, so a handler that reads members by selector sees one target.
         EXPECT_EQ(d.PresetToken, nullptr);
         EXPECT_NE(std::string(d.__any[0]).find("PresetToken"), std::string::npos) << d.__any[0];
       }},
      {"TokenThenToken", "<tt:PresetToken>P1</tt:PresetToken><tt:PresetToken>P2</tt:PresetToken>",
       SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PresetToken, 1,
       [](const tt__PTZPresetTourPresetDetail &d) {
         // A repeated element does not overwrite the first: P1 stays the target and P2 goes to the
         // extension list.
         EXPECT_STREQ(d.PresetToken, "P1");
         EXPECT_NE(std::string(d.__any[0]).find("P2"), std::string::npos) << d.__any[0];
       }},
      {"ExtensionFirst", "<x:A xmlns:x=\"urn:x\"/><tt:Home>0</tt:Home><x:B xmlns:x=\"urn:x\"/>",
       SOAP_UNION__tt__union_PTZPresetTourPresetDetail_Home, 2,
       [](const tt__PTZPresetTourPresetDetail &d) {
         // Zero is also what Home holds in "PositionThenHome", where it was not chosen. The
         // selector is what tells an explicit false from a member that was not filled.
         EXPECT_EQ(code_of(d.Home), 0);
         // Foreign elements are collected on both sides of the choice in message order, so x:A
         // comes first and x:B second.
         EXPECT_NE(std::string(d.__any[0]).find("x:A"), std::string::npos) << d.__any[0];
         EXPECT_NE(std::string(d.__any[1]).find("x:B"), std::string::npos) << d.__any[1];
       }},
      {"PositionThenHome", "<tt:PTZPosition><tt:PanTilt x=\"0.5\" y=\"0\"/></tt:PTZPosition><tt:Home>true</tt:Home>",
       SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PTZPosition, 1,
       [](const tt__PTZPresetTourPresetDetail &d) {
         ASSERT_NE(d.PTZPosition, nullptr);
         ASSERT_NE(d.PTZPosition->PanTilt, nullptr);
         EXPECT_FLOAT_EQ(d.PTZPosition->PanTilt->x, 0.5f);
         EXPECT_EQ(d.PTZPosition->Zoom, nullptr);
         // The message says true, but Home came after the position and so was kept as an
         // extension, leaving the member at 0.
         EXPECT_EQ(code_of(d.Home), 0);
       }},
      {"NoChoiceLax", "<x:A xmlns:x=\"urn:x\"/>", 0, 1, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Strict mode is used for the rows that contain a choice. The row with selector 0 has none,
    // which strict mode refuses, so it runs lax.
    Result r = request<_tptz__ModifyPresetTour>(
        "tptz:ModifyPresetTour",
        modify("<tptz:PresetTour token=\"T\"><tt:Status><tt:State>Idle</tt:State></tt:Status><tt:AutoStart>false"
               "</tt:AutoStart><tt:StartingCondition/><tt:TourSpot><tt:PresetDetail>" + c.detail +
               "</tt:PresetDetail></tt:TourSpot></tptz:PresetTour>"),
        [&](auto *rq) {
          ASSERT_EQ(rq->PresetTour->__sizeTourSpot, 1);
          const tt__PTZPresetTourPresetDetail *d = rq->PresetTour->TourSpot[0].PresetDetail;
          ASSERT_NE(d, nullptr);
          EXPECT_EQ(d->__union_PTZPresetTourPresetDetail, c.selector);
          // Fatal on mismatch, because the row's own check indexes __any by position.
          ASSERT_EQ(d->__size, c.extensions);
          if (c.check) c.check(*d);
        },
        c.selector != 0);
    EXPECT_EQ(r.rc, 0) << r.response;
  }
  // A bad token in the choice fails like any token.
  Result r = request<_tptz__ModifyPresetTour>(
      "tptz:ModifyPresetTour",
      modify("<tptz:PresetTour><tt:TourSpot><tt:PresetDetail><tt:PresetToken>" + std::string(65, 't') +
             "</tt:PresetToken></tt:PresetDetail></tt:TourSpot></tptz:PresetTour>"),
      [](auto *) {});
  // The tour also lacks its status and other required parts, but the lax reader lets that pass, so
  // the 65-character token is what is reported.
  EXPECT_EQ(r.error, SOAP_LENGTH) << r.response;
}

}  // namespace
