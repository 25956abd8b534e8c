// SPDX-License-Identifier: MIT
// The second-generation imaging settings through the generic reader and
// writer: everything read is written back in the same order, extension
// elements included.
#include <gtest/gtest.h>

#include "services/imaging/imaging_records.h"
#include "support/fixture.h"
#include "support/written.h"

using namespace vesk_test;

namespace {

// Reads XML fragments into gSOAP records through vesk::read_record, which is steered by a type
// descriptor, and checks both the fields and the XML that written produces from the same record.
// Each test wraps its fragment in a Context, needs begin() to return 0 before it reads, and
// asserts a non-null record before it looks inside. The prefixes declared here go on the outer
// element of each input, so the inner fragments can use tt and x without declarations of their own
// and can be compared as plain text.
const std::string kNs = " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
                        " xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\" xmlns:x=\"urn:test:x\"";

// Every field of the settings and of each nested extension record, with
// literal extension elements wherever a record holds them.
const std::string kSettings =
    "<tt:BacklightCompensation><tt:Mode>ON</tt:Mode><tt:Level>1.5</tt:Level></tt:BacklightCompensation>"
    "<tt:Brightness>50</tt:Brightness><tt:ColorSaturation>40</tt:ColorSaturation><tt:Contrast>30</tt:Contrast>"
    "<tt:Exposure><tt:Mode>MANUAL</tt:Mode><tt:Priority>LowNoise</tt:Priority>"
    "<tt:Window bottom=\"1\" top=\"0\" right=\"1\" left=\"0\"></tt:Window>"
    "<tt:MinExposureTime>1</tt:MinExposureTime><tt:MaxExposureTime>2</tt:MaxExposureTime>"
    "<tt:MinGain>3</tt:MinGain><tt:MaxGain>4</tt:MaxGain><tt:MinIris>5</tt:MinIris><tt:MaxIris>6</tt:MaxIris>"
    "<tt:ExposureTime>7</tt:ExposureTime><tt:Gain>8</tt:Gain><tt:Iris>9</tt:Iris></tt:Exposure>"
    "<tt:Focus><tt:AutoFocusMode>MANUAL</tt:AutoFocusMode><tt:DefaultSpeed>1</tt:DefaultSpeed>"
    "<tt:NearLimit>2</tt:NearLimit><tt:FarLimit>3</tt:FarLimit>"
    "<tt:Extension><x:F>f</x:F></tt:Extension></tt:Focus>"
    "<tt:IrCutFilter>OFF</tt:IrCutFilter><tt:Sharpness>60</tt:Sharpness>"
    "<tt:WideDynamicRange><tt:Mode>ON</tt:Mode><tt:Level>70</tt:Level></tt:WideDynamicRange>"
    "<tt:WhiteBalance><tt:Mode>AUTO</tt:Mode><tt:CrGain>1</tt:CrGain><tt:CbGain>2</tt:CbGain>"
    "<tt:Extension><x:W>w</x:W></tt:Extension></tt:WhiteBalance>"
    "<tt:Extension>"
    "<tt:ImageStabilization><tt:Mode>AUTO</tt:Mode><tt:Level>2</tt:Level>"
    "<tt:Extension><x:S>s</x:S></tt:Extension></tt:ImageStabilization>"
    "<tt:Extension>"
    "<tt:IrCutFilterAutoAdjustment><tt:BoundaryType>Common</tt:BoundaryType><tt:BoundaryOffset>0.5</tt:BoundaryOffset>"
    "<tt:ResponseTime>PT1M30S</tt:ResponseTime><tt:Extension><x:A>1</x:A></tt:Extension></tt:IrCutFilterAutoAdjustment>"
    "<tt:IrCutFilterAutoAdjustment><tt:BoundaryType>ToOn</tt:BoundaryType></tt:IrCutFilterAutoAdjustment>"
    "<tt:IrCutFilterAutoAdjustment><tt:BoundaryType>ToOff</tt:BoundaryType></tt:IrCutFilterAutoAdjustment>"
    "<tt:Extension>"
    "<tt:ToneCompensation><tt:Mode>ON</tt:Mode><tt:Level>0.25</tt:Level>"
    "<tt:Extension><x:T>t</x:T></tt:Extension></tt:ToneCompensation>"
    "<tt:Defogging><tt:Mode>AUTO</tt:Mode><tt:Extension><x:D>d</x:D></tt:Extension></tt:Defogging>"
    "<tt:NoiseReduction><tt:Level>0.75</tt:Level><x:N>n</x:N></tt:NoiseReduction>"
    "<tt:Extension><x:E4>e</x:E4></tt:Extension>"
    "</tt:Extension></tt:Extension>"
    "<x:E1>one</x:E1><x:E2>two</x:E2>"
    "</tt:Extension>";

// The final comparison is on text, so kSettings has to be spelled just as the writer spells it:
// the window as an open and a close tag rather than a self-closing one, its attributes in the
// order bottom, top, right, left, and numbers such as 0.5 without trailing zeros.
TEST(ImagingRecords, SettingsRoundTrip) {
  Context ctx("<timg:ImagingSettings" + kNs + ">" + kSettings + "</timg:ImagingSettings>");
  ASSERT_EQ(ctx.begin(), 0);
  auto *s = static_cast<tt__ImagingSettings20 *>(vesk::read_record(
      ctx.soap, "timg:ImagingSettings", nullptr, &vesk_desc_tt__ImagingSettings20, "tt:ImagingSettings20", false));
  ASSERT_NE(s, nullptr) << ctx.soap->error;
  ASSERT_NE(s->Extension, nullptr);
  // Counts only the wildcard elements held directly by this extension, x:E1 and x:E2. x:E4 sits
  // three extensions deeper and does not add to it.
  EXPECT_EQ(s->Extension->__size, 2);
  ASSERT_NE(s->Extension->Extension, nullptr);
  // The Common, ToOn and ToOff adjustments share one array, so the count is 3 although only the
  // first has an offset, a response time and an extension.
  EXPECT_EQ(s->Extension->Extension->__sizeIrCutFilterAutoAdjustment, 3);
  std::string out = written(s, &vesk_desc_tt__ImagingSettings20, "timg:ImagingSettings");
  EXPECT_EQ(text_of(out, "timg:ImagingSettings"), kSettings) << out;
}

// An extension element that comes first is written after the named
// children, where the record keeps its wildcard.
TEST(ImagingRecords, ExtensionElementsGoAfterNamedChildren) {
  Context ctx("<tt:Extension" + kNs + "><x:V>v</x:V><tt:ImageStabilization><tt:Mode>ON</tt:Mode>"
              "</tt:ImageStabilization></tt:Extension>");
  ASSERT_EQ(ctx.begin(), 0);
  auto *x = static_cast<tt__ImagingSettingsExtension20 *>(
      vesk::read_record(ctx.soap, "tt:Extension", nullptr, &vesk_desc_tt__ImagingSettingsExtension20, "", false));
  ASSERT_NE(x, nullptr) << ctx.soap->error;
  std::string out = written(x, &vesk_desc_tt__ImagingSettingsExtension20, "tt:Extension");
  // The match is exact, so it also shows that the Level missing from the input is not written as
  // an empty or zero element.
  EXPECT_EQ(text_of(out, "tt:Extension"),
            "<tt:ImageStabilization><tt:Mode>ON</tt:Mode></tt:ImageStabilization><x:V>v</x:V>")
      << out;
}

// A window keeps the attributes it came with, and only those go back out.
TEST(ImagingRecords, WindowWithTwoOfFourAttributes) {
  Context ctx("<tt:Window" + kNs + " left=\"0.5\" top=\"0.25\"><tt:Child/></tt:Window>");
  ASSERT_EQ(ctx.begin(), 0);
  auto *w = static_cast<tt__Rectangle *>(
      vesk::read_record(ctx.soap, "tt:Window", nullptr, &vesk_desc_tt__Rectangle, "tt:Rectangle", false));
  ASSERT_NE(w, nullptr) << ctx.soap->error;
  // A missing attribute is a null pointer, which keeps it distinct from one that was given as 0.
  EXPECT_EQ(w->bottom, nullptr);
  EXPECT_EQ(w->right, nullptr);
  std::string out = written(w, &vesk_desc_tt__Rectangle, "tt:Window");
  // The input has left before top, yet top comes out first: the writer follows its own attribute
  // order, the one seen in kSettings. The closing bracket in the pattern also requires left to be
  // the last attribute.
  EXPECT_NE(out.find(" top=\"0.25\" left=\"0.5\">"), std::string::npos) << out;
  EXPECT_EQ(out.find("bottom"), std::string::npos) << out;
  EXPECT_EQ(out.find("right"), std::string::npos) << out;
}

// A settings element with a foreign xsi:type is refused.
TEST(ImagingRecords, SettingsTypeChecked) {
  struct {
    const char *type;
    int error;
  } cases[] = {{"tt:ImagingSettings20", 0}, {"tt:ImagingSettings", SOAP_TYPE}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    // A new Context for each row keeps the soap->error of one row out of the next. The xsi prefix
    // is declared here because kNs lacks it.
    Context ctx("<timg:ImagingSettings" + kNs + " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"" +
                c.type + "\"><tt:Brightness>1</tt:Brightness></timg:ImagingSettings>");
    ASSERT_EQ(ctx.begin(), 0);
    void *s = vesk::read_record(ctx.soap, "timg:ImagingSettings", nullptr, &vesk_desc_tt__ImagingSettings20,
                                "tt:ImagingSettings20", false);
    EXPECT_EQ(ctx.soap->error, c.error);
    // Ties the two results together: the matching type must give a record, and tt:ImagingSettings
    // must give null along with SOAP_TYPE.
    EXPECT_EQ(s != nullptr, c.error == 0);
  }
}

}  // namespace
