// SPDX-License-Identifier: MIT
// The PTZ records through the generic reader and writer: a round trip of
// each record with both, and what the writers put on the wire for the edge
// cases of Parts 7.1 and 7.2 (absent optional parts, enumeration codes
// outside the table, the tour spot's choice).
#include <gtest/gtest.h>

#include <string>

#include "services/ptz/ptz_records.h"
#include "support/fixture.h"
#include "support/written.h"
#include "support/records.h"

using namespace vesk_test;

namespace {

// Opens with a space because the text stands directly behind a tag name, among the attributes. The
// x prefix is bound to a namespace of its own, so the x: elements in the samples are foreign to
// every record.
const std::string kNs = " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
                        " xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\" xmlns:x=\"urn:test:x\"";

// Must stay below kNs: objects of one file are initialised from top to bottom, and this
// constructor takes the finished string.
const RoundTrip round_trip{kNs, RoundTrip::kContent};

// Two axes, for the pan/tilt spaces; kSpace1 has an XRange alone and serves the zoom spaces and
// both speed spaces. Negative and fractional bounds make sure that sign and fraction survive the
// trip.
const std::string kSpace2 = "<tt:URI>urn:s2</tt:URI><tt:XRange><tt:Min>-1</tt:Min><tt:Max>1</tt:Max></tt:XRange>"
                            "<tt:YRange><tt:Min>-0.5</tt:Min><tt:Max>0.5</tt:Max></tt:YRange>";
const std::string kSpace1 = "<tt:URI>urn:s1</tt:URI><tt:XRange><tt:Min>0</tt:Min><tt:Max>1</tt:Max></tt:XRange>";
// AbsolutePanTiltPositionSpace stands here twice, so the trip also covers an array of more than
// one entry. The closing and opening literals that touch are joined before any + is applied, which
// is why no + is needed between lines. kSpace1 and kSpace2 have to be defined first.
const std::string kSpaces =
    "<tt:AbsolutePanTiltPositionSpace>" + kSpace2 + "</tt:AbsolutePanTiltPositionSpace>"
    "<tt:AbsolutePanTiltPositionSpace>" + kSpace2 + "</tt:AbsolutePanTiltPositionSpace>"
    "<tt:AbsoluteZoomPositionSpace>" + kSpace1 + "</tt:AbsoluteZoomPositionSpace>"
    "<tt:RelativePanTiltTranslationSpace>" + kSpace2 + "</tt:RelativePanTiltTranslationSpace>"
    "<tt:RelativeZoomTranslationSpace>" + kSpace1 + "</tt:RelativeZoomTranslationSpace>"
    "<tt:ContinuousPanTiltVelocitySpace>" + kSpace2 + "</tt:ContinuousPanTiltVelocitySpace>"
    "<tt:ContinuousZoomVelocitySpace>" + kSpace1 + "</tt:ContinuousZoomVelocitySpace>"
    "<tt:PanTiltSpeedSpace>" + kSpace1 + "</tt:PanTiltSpeedSpace>"
    "<tt:ZoomSpeedSpace>" + kSpace1 + "</tt:ZoomSpeedSpace>"
    "<tt:Extension><x:S>s</x:S></tt:Extension>";
// A spot that makes the token choice and also carries a foreign element in PresetDetail. It is
// reused as a spot of its own, as CurrentTourSpot and as the first TourSpot of the full tour, so a
// change here alters all three.
const std::string kSpot =
    "<tt:PresetDetail><tt:PresetToken>P1</tt:PresetToken><x:D>d</x:D></tt:PresetDetail>"
    "<tt:Speed><tt:PanTilt x=\"1\" y=\"0.5\"></tt:PanTilt><tt:Zoom x=\"0.25\"></tt:Zoom></tt:Speed>"
    "<tt:StayTime>PT10S</tt:StayTime><tt:Extension><x:P>p</x:P></tt:Extension>";

TEST(PtzRecords, RoundTrips) {
  round_trip("Spaces", &vesk_desc_tt__PTZSpaces, "tt:SupportedPTZSpaces", kSpaces);
  // No child at all must be accepted and must come back as an empty element. The tag also differs
  // from the line above for the same descriptor: the caller names the element, the descriptor does
  // not.
  round_trip("SpacesEmpty", &vesk_desc_tt__PTZSpaces, "tt:Spaces", "");
  // Extensions are nested here: one inside SupportedPresetTour, one inside the node's own
  // Extension, and a bare foreign element after that one. The last argument holds the attributes
  // of the root element, with its leading space.
  round_trip("Node", &vesk_desc_tt__PTZNode, "tptz:PTZNode",
             "<tt:Name>Dome</tt:Name><tt:SupportedPTZSpaces>" + kSpaces + "</tt:SupportedPTZSpaces>"
             "<tt:MaximumNumberOfPresets>16</tt:MaximumNumberOfPresets><tt:HomeSupported>true</tt:HomeSupported>"
             "<tt:AuxiliaryCommands>tt:Wiper|On</tt:AuxiliaryCommands><tt:AuxiliaryCommands>tt:Wiper|Off"
             "</tt:AuxiliaryCommands><tt:Extension><tt:SupportedPresetTour>"
             "<tt:MaximumNumberOfPresetTours>4</tt:MaximumNumberOfPresetTours>"
             "<tt:PTZPresetTourOperation>Start</tt:PTZPresetTourOperation>"
             "<tt:PTZPresetTourOperation>Extended</tt:PTZPresetTourOperation>"
             "<tt:Extension><x:T>t</x:T></tt:Extension></tt:SupportedPresetTour>"
             "<tt:Extension><x:N2>n</x:N2></tt:Extension><x:N>n</x:N></tt:Extension>",
             " token=\"N1\"");
  // EFlip repeats Mode while Reverse has a single one, and foreign elements occur both within
  // Extension and directly under the record after it.
  round_trip("ConfigurationOptions", &vesk_desc_tt__PTZConfigurationOptions, "tptz:PTZConfigurationOptions",
             "<tt:Spaces>" + kSpaces + "</tt:Spaces><tt:PTZTimeout><tt:Min>PT1S</tt:Min><tt:Max>PT1M</tt:Max>"
             "</tt:PTZTimeout><tt:PTControlDirection><tt:EFlip><tt:Mode>OFF</tt:Mode><tt:Mode>Extended</tt:Mode>"
             "<tt:Extension><x:E>e</x:E></tt:Extension></tt:EFlip><tt:Reverse><tt:Mode>AUTO</tt:Mode></tt:Reverse>"
             "<tt:Extension><x:C>c</x:C></tt:Extension></tt:PTControlDirection>"
             "<tt:Extension><x:O>o</x:O></tt:Extension><x:Any>a</x:Any>");
  // The space attribute is given on PanTilt and left out on Zoom, so both its presence and its
  // absence have to survive.
  round_trip("Preset", &vesk_desc_tt__PTZPreset, "tptz:Preset",
             "<tt:Name>Gate</tt:Name><tt:PTZPosition><tt:PanTilt x=\"0.5\" y=\"-0.5\" space=\"urn:p\"></tt:PanTilt>"
             "<tt:Zoom x=\"1\"></tt:Zoom></tt:PTZPosition>");
  round_trip("Spot", &vesk_desc_tt__PTZPresetTourSpot, "tt:TourSpot", kSpot);
  // The four spots go through the four choices of PresetDetail: PresetToken, Home, PTZPosition and
  // TypeExtension. Home is false on purpose: a chosen member has to be written whatever its value,
  // so the choice cannot be derived from the value.
  round_trip("TourFull", &vesk_desc_tt__PresetTour, "tptz:PresetTour",
             "<tt:Name>Round</tt:Name><tt:Status><tt:State>Touring</tt:State><tt:CurrentTourSpot>" + kSpot +
             "</tt:CurrentTourSpot><tt:Extension><x:S>s</x:S></tt:Extension></tt:Status>"
             "<tt:AutoStart>true</tt:AutoStart><tt:StartingCondition><tt:RecurringTime>2</tt:RecurringTime>"
             "<tt:RecurringDuration>PT1H</tt:RecurringDuration><tt:Direction>Backward</tt:Direction>"
             "<tt:Extension><x:C>c</x:C></tt:Extension></tt:StartingCondition>"
             "<tt:TourSpot>" + kSpot + "</tt:TourSpot>"
             "<tt:TourSpot><tt:PresetDetail><tt:Home>false</tt:Home></tt:PresetDetail></tt:TourSpot>"
             "<tt:TourSpot><tt:PresetDetail><tt:PTZPosition><tt:Zoom x=\"0.5\"></tt:Zoom></tt:PTZPosition>"
             "</tt:PresetDetail></tt:TourSpot>"
             "<tt:TourSpot><tt:PresetDetail><tt:TypeExtension><x:X>x</x:X></tt:TypeExtension></tt:PresetDetail>"
             "</tt:TourSpot><tt:Extension><x:E>e</x:E></tt:Extension>");
  // StartingCondition is present but empty and must stay an empty element. That differs from a
  // null pointer, for which the element is left out, as the last case of WriterEdgeCases shows.
  round_trip("TourMinimal", &vesk_desc_tt__PresetTour, "tptz:PresetTour",
             "<tt:Status><tt:State>Idle</tt:State></tt:Status><tt:AutoStart>false</tt:AutoStart>"
             "<tt:StartingCondition></tt:StartingCondition>");
  round_trip("Capabilities", &vesk_desc_tptz__Capabilities, "tptz:Capabilities", "<x:C>c</x:C>");
}

TEST(PtzRecords, AttributesAreWrittenInTableOrder) {
  Context ctx;
  struct soap *s = ctx.soap;
  auto *c = make<tptz__Capabilities>(s);
  c->EFlip = value(s, xsd__boolean__true_);
  // Optional attributes are held by pointer. False behind a pointer is a value and is written as
  // "false"; a null pointer would leave the attribute out.
  c->Reverse = value(s, xsd__boolean__false_);
  c->GetCompatibleConfigurations = value(s, xsd__boolean__true_);
  // The whole text is compared, so the order of the attributes counts and not just their presence.
  EXPECT_EQ(bare(written(c, &vesk_desc_tptz__Capabilities, "tptz:Capabilities")),
            "<tptz:Capabilities EFlip=\"true\" Reverse=\"false\" GetCompatibleConfigurations=\"true\"></tptz:Capabilities>");
  auto *cond = make<tt__PTZPresetTourStartingCondition>(s);
  cond->RandomPresetOrder = value(s, xsd__boolean__true_);
  // The recurring time, duration and direction were not set, and none of them shows up in the
  // output.
  EXPECT_EQ(bare(written(cond, &vesk_desc_tt__PTZPresetTourStartingCondition, "tt:StartingCondition")),
            "<tt:StartingCondition RandomPresetOrder=\"true\"></tt:StartingCondition>");
  auto *node = make<tt__PTZNode>(s);
  node->token = text("N1");
  node->FixedHomePosition = value(s, xsd__boolean__false_);
  // MaximumNumberOfPresets and HomeSupported are held by value, so they appear as 0 and false
  // although nobody set them. Name and SupportedPTZSpaces are unset and leave no trace.
  EXPECT_EQ(bare(written(node, &vesk_desc_tt__PTZNode, "tptz:PTZNode")),
            "<tptz:PTZNode token=\"N1\" FixedHomePosition=\"false\"><tt:MaximumNumberOfPresets>0"
            "</tt:MaximumNumberOfPresets><tt:HomeSupported>false</tt:HomeSupported></tptz:PTZNode>");
  auto *o = make<tt__PTZConfigurationOptions>(s);
  // The list is kept as one string and goes out as it stands, blanks included.
  o->PTZRamps = text("1 2 3");
  EXPECT_EQ(bare(written(o, &vesk_desc_tt__PTZConfigurationOptions, "tptz:PTZConfigurationOptions")),
            "<tptz:PTZConfigurationOptions PTZRamps=\"1 2 3\"></tptz:PTZConfigurationOptions>");
}

// Edge cases of the writers.
TEST(PtzRecords, WriterEdgeCases) {
  Context ctx;
  struct soap *s = ctx.soap;
  // A node without auxiliary commands and extension writes neither.
  auto *node = make<tt__PTZNode>(s);
  node->token = text("N1");
  node->MaximumNumberOfPresets = 3;
  std::string out = written(node, &vesk_desc_tt__PTZNode, "tptz:PTZNode");
  // The search covers the entire output, so an empty element or an extension at any depth would
  // fail too.
  EXPECT_EQ(out.find("AuxiliaryCommands"), std::string::npos) << out;
  EXPECT_EQ(out.find("Extension"), std::string::npos) << out;
  // Searching for both elements as one string also checks that HomeSupported follows directly
  // after the preset count.
  EXPECT_NE(out.find("<tt:MaximumNumberOfPresets>3</tt:MaximumNumberOfPresets><tt:HomeSupported>false"),
            std::string::npos)
      << out;
  // Operation codes: 3 is Extended, 9 its number.
  auto *tours = make<tt__PTZPresetTourSupported>(s);
  // The count and the array are separate members and have to agree: two entries announced here,
  // two allocated on the next line.
  tours->__sizePTZPresetTourOperation = 2;
  tours->PTZPresetTourOperation = make<enum tt__PTZPresetTourOperation>(s, 2);
  set_code(tours->PTZPresetTourOperation[0], 3);
  // A code without a name in the table is no error for the writer: it goes out as its decimal
  // number, here 9, so the array keeps both entries.
  set_code(tours->PTZPresetTourOperation[1], 9);
  out = written(tours, &vesk_desc_tt__PTZPresetTourSupported, "tt:SupportedPresetTour");
  EXPECT_EQ(text_of(out, "tt:SupportedPresetTour"),
            "<tt:MaximumNumberOfPresetTours>0</tt:MaximumNumberOfPresetTours>"
            "<tt:PTZPresetTourOperation>Extended</tt:PTZPresetTourOperation>"
            "<tt:PTZPresetTourOperation>9</tt:PTZPresetTourOperation>");
  // Options without PTControlDirection write none.
  auto *o = make<tt__PTZConfigurationOptions>(s);
  // The range is a record behind a pointer; creating it is what makes the PTZTimeout element
  // appear.
  o->PTZTimeout = make<tt__DurationRange>(s);
  o->PTZTimeout->Min = text("PT1S");
  o->PTZTimeout->Max = text("PT2S");
  out = written(o, &vesk_desc_tt__PTZConfigurationOptions, "tptz:PTZConfigurationOptions");
  EXPECT_EQ(out.find("PTControlDirection"), std::string::npos) << out;
  // Comparing the full content shows that the unset Spaces and Extension are left out as well.
  EXPECT_EQ(text_of(out, "tptz:PTZConfigurationOptions"),
            "<tt:PTZTimeout><tt:Min>PT1S</tt:Min><tt:Max>PT2S</tt:Max></tt:PTZTimeout>");
  // A spot of selector 0 (or an unknown one) writes an empty PresetDetail,
  // its extension elements only.
  auto *spot = make<tt__PTZPresetTourSpot>(s);
  spot->PresetDetail = make<tt__PTZPresetTourPresetDetail>(s);
  // Token and Home both hold values while the selector is still 0, so the expected empty element
  // proves that the writer goes by the selector and not by the members that are filled.
  spot->PresetDetail->PresetToken = text("ignored");
  spot->PresetDetail->Home = xsd__boolean__true_;
  EXPECT_EQ(text_of(written(spot, &vesk_desc_tt__PTZPresetTourSpot, "tt:TourSpot"), "tt:TourSpot"),
            "<tt:PresetDetail></tt:PresetDetail>");
  // 7 matches no choice. The foreign element must still be written, since it does not depend on
  // the selector.
  spot->PresetDetail->__union_PTZPresetTourPresetDetail = 7;
  spot->PresetDetail->__size = 1;
  // The string is put out as markup, without escaping. Its count is set to 1 on the line before
  // and has to match the array.
  spot->PresetDetail->__any = array<char *>(s, {text("<x:K>k</x:K>")});
  EXPECT_EQ(text_of(written(spot, &vesk_desc_tt__PTZPresetTourSpot, "tt:TourSpot"), "tt:TourSpot"),
            "<tt:PresetDetail><x:K>k</x:K></tt:PresetDetail>");
  // Changing the selector alone brings out the Home value stored earlier, while PresetToken stays
  // unwritten. The chosen member comes before the foreign elements.
  spot->PresetDetail->__union_PTZPresetTourPresetDetail = SOAP_UNION__tt__union_PTZPresetTourPresetDetail_Home;
  EXPECT_EQ(text_of(written(spot, &vesk_desc_tt__PTZPresetTourSpot, "tt:TourSpot"), "tt:TourSpot"),
            "<tt:PresetDetail><tt:Home>true</tt:Home><x:K>k</x:K></tt:PresetDetail>");
  // A tour without StartingCondition omits it; AutoStart is always written.
  auto *tour = make<tt__PresetTour>(s);
  tour->token = text("T1");
  tour->Status = make<tt__PTZPresetTourStatus>(s);
  // The rule for unknown codes also holds for a single enumeration value: State 9 is written as
  // "9".
  set_code(tour->Status->State, 9);
  out = bare(written(tour, &vesk_desc_tt__PresetTour, "tptz:PresetTour"));
  // Spots, name and extension are unset too, so a stray empty element for any of them would break
  // this comparison.
  EXPECT_EQ(out, "<tptz:PresetTour token=\"T1\"><tt:Status><tt:State>9</tt:State></tt:Status>"
                 "<tt:AutoStart>false</tt:AutoStart></tptz:PresetTour>");
}

}  // namespace
