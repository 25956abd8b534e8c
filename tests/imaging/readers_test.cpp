// SPDX-License-Identifier: MIT
// What the imaging request readers hand to the handlers: absent and present
// optional parts, enumeration codes, nested extensions, and what strict mode
// refuses.
#include "imaging/imaging_test.h"

using namespace vesk_test;
using namespace imaging_test;

namespace {

// Sends imaging requests and inspects the record each handler is given, in lax and in strict mode.
// Most tests hand a typed check to the request helper, which supplies the request record, and then
// compare the result code of the exchange; tests that care only about acceptance use a plain
// exchange. Tables of cases hold the XML, the mode and the expected error, so a new rule is
// usually a new row. The last two tests turn to the writer and look at code lists and at responses
// left empty.
std::string set_settings(const std::string &settings, const std::string &rest = "") {
  return el("SetImagingSettings", token() + "<timg:ImagingSettings>" + settings + "</timg:ImagingSettings>" + rest);
}

// The empty element is present, so the settings record must exist while each member checked in it
// stays null. A handler can thus tell empty settings from settings that were not sent. Both modes
// accept this, since no child of the settings is required.
TEST_F(Served, ImagingSetEmptySettingsLeavesEveryFieldNull) {
  for (bool strict : {false, true}) {
    Result r = request<_timg__SetImagingSettings>(
        "timg:SetImagingSettings", el("SetImagingSettings", token() + "<timg:ImagingSettings/>"),
        [](auto *rq) {
          // A failed ASSERT returns from this lambda only, so it guards the dereferences that
          // follow. The result check after the request still runs.
          ASSERT_NE(rq, nullptr);
          EXPECT_STREQ(rq->VideoSourceToken, "VideoSource_1");
          ASSERT_NE(rq->ImagingSettings, nullptr);
          const tt__ImagingSettings20 &st = *rq->ImagingSettings;
          EXPECT_EQ(st.BacklightCompensation, nullptr);
          EXPECT_EQ(st.Brightness, nullptr);
          EXPECT_EQ(st.ColorSaturation, nullptr);
          EXPECT_EQ(st.Contrast, nullptr);
          EXPECT_EQ(st.Exposure, nullptr);
          EXPECT_EQ(st.Focus, nullptr);
          EXPECT_EQ(st.IrCutFilter, nullptr);
          EXPECT_EQ(st.Sharpness, nullptr);
          EXPECT_EQ(st.WideDynamicRange, nullptr);
          EXPECT_EQ(st.WhiteBalance, nullptr);
          EXPECT_EQ(st.Extension, nullptr);
          EXPECT_EQ(st.__anyAttribute, nullptr);
          // The flag is a pointer as well, so an absent flag is null and differs from one sent as
          // false.
          EXPECT_EQ(rq->ForcePersistence, nullptr);
        },
        strict);
    EXPECT_EQ(r.rc, 0) << r.response;
  }
}

// The flag comes before the settings, the token last, and Sharpness ahead of Brightness. Even
// strict mode accepts this, so strictness covers presence and values here but not the order of
// children.
TEST_F(Served, ImagingSetReadsFlagAndChildrenInAnyOrder) {
  Result r = request<_timg__SetImagingSettings>(
      "timg:SetImagingSettings",
      el("SetImagingSettings",
         "<timg:ForcePersistence>0</timg:ForcePersistence><timg:ImagingSettings>"
         "<tt:Sharpness>7</tt:Sharpness><tt:Brightness>1.5</tt:Brightness></timg:ImagingSettings>" +
             token("VS_2")),
      [](auto *rq) {
        ASSERT_NE(rq, nullptr);
        EXPECT_STREQ(rq->VideoSourceToken, "VS_2");
        // Non-null proves that the element was seen. Its text 0 is a valid boolean and reads as
        // false.
        ASSERT_NE(rq->ForcePersistence, nullptr);
        EXPECT_EQ(*rq->ForcePersistence, xsd__boolean__false_);
        ASSERT_NE(rq->ImagingSettings, nullptr);
        ASSERT_NE(rq->ImagingSettings->Brightness, nullptr);
        EXPECT_FLOAT_EQ(*rq->ImagingSettings->Brightness, 1.5f);
        ASSERT_NE(rq->ImagingSettings->Sharpness, nullptr);
        EXPECT_FLOAT_EQ(*rq->ImagingSettings->Sharpness, 7.0f);
      },
      true);
  EXPECT_EQ(r.rc, 0) << r.response;
}

// Enumeration children of the settings: texts, numeric codes, and the bound
// strict mode puts on numbers (the size of each map).
TEST_F(Served, ImagingSettingsEnumerationCodes) {
  struct Case {
    const char *name;
    std::string settings;
    bool strict;
    int error;   // 0: read, with `code` in the field `pick` returns
    int code;
    std::function<const int *(const tt__ImagingSettings20 &)> pick;
  };
  // Viewing each field as an int lets one table column serve three enumeration types. This field
  // is itself a pointer, so an absent element gives null without a further test.
  auto ircut = [](const tt__ImagingSettings20 &s) { return reinterpret_cast<const int *>(s.IrCutFilter); };
  // The mode is a plain member of a nested record, so both parents are tested before its address
  // is taken. A null result means that the record was not read.
  auto stab = [](const tt__ImagingSettings20 &s) -> const int * {
    if (!s.Extension || !s.Extension->ImageStabilization) return nullptr;
    return reinterpret_cast<const int *>(&s.Extension->ImageStabilization->Mode);
  };
  auto exposure = [](const tt__ImagingSettings20 &s) -> const int * {
    return s.Exposure ? reinterpret_cast<const int *>(&s.Exposure->Mode) : nullptr;
  };
  // Wraps a mode in the two elements that lead to it, so that the rows differ in nothing but the
  // value.
  auto stabilization = [](const std::string &mode) {
    return "<tt:Extension><tt:ImageStabilization><tt:Mode>" + mode + "</tt:Mode></tt:ImageStabilization></tt:Extension>";
  };
  // The strict bound follows the number of names an enumeration has. IrCutFilter has codes 0 to 2,
  // so 3 is refused, while ImageStabilization goes up to 3 and first fails at 4. Exposure mode
  // ends at 1, so 2 is refused. Lax mode stores such a number unchanged, which means a handler can
  // meet a code without a name. Names are matched with their case in both modes: auto fails even
  // when lax.
  const Case cases[] = {
      {"IrCutOnIsZero", "<tt:IrCutFilter>ON</tt:IrCutFilter>", true, 0, 0, ircut},
      {"IrCutTwoIsAuto", "<tt:IrCutFilter>2</tt:IrCutFilter>", true, 0, tt__IrCutFilterMode__AUTO, ircut},
      {"IrCutThreeStrict", "<tt:IrCutFilter>3</tt:IrCutFilter>", true, SOAP_TYPE, 0, ircut},
      {"IrCutThreeLax", "<tt:IrCutFilter>3</tt:IrCutFilter>", false, 0, 3, ircut},
      {"IrCutLowerCase", "<tt:IrCutFilter>auto</tt:IrCutFilter>", false, SOAP_TYPE, 0, ircut},
      {"StabilizationExtended", stabilization("Extended"), true, 0, tt__ImageStabilizationMode__Extended, stab},
      {"StabilizationThree", stabilization("3"), true, 0, 3, stab},
      {"StabilizationFourStrict", stabilization("4"), true, SOAP_TYPE, 0, stab},
      {"StabilizationFourLax", stabilization("4"), false, 0, 4, stab},
      {"ExposureTwoStrict", "<tt:Exposure><tt:Mode>2</tt:Mode></tt:Exposure>", true, SOAP_TYPE, 0, exposure},
      {"ExposureManual", "<tt:Exposure><tt:Mode>MANUAL</tt:Mode></tt:Exposure>", true, 0, 1, exposure},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = request<_timg__SetImagingSettings>(
        "timg:SetImagingSettings", set_settings(c.settings),
        [&](auto *rq) {
          ASSERT_NE(rq->ImagingSettings, nullptr);
          const int *v = c.pick(*rq->ImagingSettings);
          ASSERT_NE(v, nullptr);
          EXPECT_EQ(*v, c.code);
        },
        c.strict);
    // Comparing the exact error, not just success, separates a bad value, SOAP_TYPE, from other
    // kinds of refusal.
    EXPECT_EQ(r.error, c.error) << r.response;
  }
}

// Required children of the nested settings records: strict mode refuses
// their absence (44), otherwise the field keeps its zero.
TEST_F(Served, ImagingSettingsRequiredChildren) {
  // Each row leaves out one required child and is sent twice, once per mode. The check belongs to
  // the lax round, where the request still reaches the handler.
  struct Case {
    const char *name;
    std::string settings;
    std::function<void(const tt__ImagingSettings20 &)> lax;
  };
  const Case cases[] = {
      {"NoiseReductionWithoutLevel",
       "<tt:Extension><tt:Extension><tt:Extension><tt:NoiseReduction/></tt:Extension></tt:Extension></tt:Extension>",
       [](const tt__ImagingSettings20 &s) {
         ASSERT_NE(s.Extension, nullptr);
         ASSERT_NE(s.Extension->Extension, nullptr);
         ASSERT_NE(s.Extension->Extension->Extension, nullptr);
         ASSERT_NE(s.Extension->Extension->Extension->NoiseReduction, nullptr);
         // The level is no pointer, so a handler in lax mode cannot tell a missing level from one
         // sent as 0.
         EXPECT_EQ(s.Extension->Extension->Extension->NoiseReduction->Level, 0.0f);
       }},
      {"BacklightWithoutMode", "<tt:BacklightCompensation><tt:Level>3</tt:Level></tt:BacklightCompensation>",
       [](const tt__ImagingSettings20 &s) {
         ASSERT_NE(s.BacklightCompensation, nullptr);
         // Code zero is OFF, so a missing mode looks just like a mode sent as OFF. The Level that
         // was sent is still read.
         EXPECT_EQ(s.BacklightCompensation->Mode, tt__BacklightCompensationMode__OFF);
         ASSERT_NE(s.BacklightCompensation->Level, nullptr);
       }},
      {"FocusWithoutMode", "<tt:Focus><tt:NearLimit>1</tt:NearLimit></tt:Focus>",
       [](const tt__ImagingSettings20 &s) {
         ASSERT_NE(s.Focus, nullptr);
         // Here code zero means AUTO, so focus settings without a mode reach the handler as a
         // request for automatic focus.
         EXPECT_EQ(s.Focus->AutoFocusMode, tt__AutoFocusMode__AUTO);
       }},
      {"AdjustmentWithoutBoundaryType",
       "<tt:Extension><tt:Extension><tt:IrCutFilterAutoAdjustment><tt:BoundaryOffset>1</tt:BoundaryOffset>"
       "</tt:IrCutFilterAutoAdjustment></tt:Extension></tt:Extension>",
       [](const tt__ImagingSettings20 &s) {
         ASSERT_NE(s.Extension, nullptr);
         ASSERT_NE(s.Extension->Extension, nullptr);
         // The adjustment is counted although its required child is missing. Its BoundaryType is a
         // pointer and stays null, so code that walks the list in lax mode has to test it before
         // use.
         ASSERT_EQ(s.Extension->Extension->__sizeIrCutFilterAutoAdjustment, 1);
         EXPECT_EQ(s.Extension->Extension->IrCutFilterAutoAdjustment[0].BoundaryType, nullptr);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Without the last argument the helper runs in lax mode.
    Result lax = request<_timg__SetImagingSettings>("timg:SetImagingSettings", set_settings(c.settings),
                                                    [&](auto *rq) {
                                                      ASSERT_NE(rq->ImagingSettings, nullptr);
                                                      c.lax(*rq->ImagingSettings);
                                                    });
    EXPECT_EQ(lax.rc, 0) << lax.response;
    // The check is empty because the request is expected to be refused; the error code is all that
    // matters.
    Result strict = request<_timg__SetImagingSettings>("timg:SetImagingSettings", set_settings(c.settings),
                                                       [](auto *) {}, true);
    EXPECT_EQ(strict.error, SOAP_OCCURS) << strict.response;
  }
}

// The nested extension records: free-text modes, adjustments in document
// order, a window with two of its four attributes, literal extension
// elements where a record has a wildcard.
TEST_F(Served, ImagingSettingsExtensionsAndWindow) {
  // One request combines the cases: a window with only top and left plus an unknown child, a
  // vendor element beside the declared extension, and three adjustments whose order must survive.
  const std::string settings =
      "<tt:Exposure><tt:Mode>AUTO</tt:Mode><tt:Window top=\"0.1\" left=\"0.9\"><tt:Ignored/></tt:Window>"
      "</tt:Exposure>"
      "<tt:Extension><x:Vendor xmlns:x=\"urn:test:x\">v</x:Vendor>"
      "<tt:Extension>"
      "<tt:IrCutFilterAutoAdjustment><tt:BoundaryType>A</tt:BoundaryType></tt:IrCutFilterAutoAdjustment>"
      "<tt:IrCutFilterAutoAdjustment><tt:BoundaryType>B</tt:BoundaryType>"
      "<tt:ResponseTime>not a duration</tt:ResponseTime></tt:IrCutFilterAutoAdjustment>"
      "<tt:IrCutFilterAutoAdjustment><tt:BoundaryType>C</tt:BoundaryType></tt:IrCutFilterAutoAdjustment>"
      "<tt:Extension><tt:ToneCompensation><tt:Mode>any text at all</tt:Mode></tt:ToneCompensation>"
      "</tt:Extension></tt:Extension></tt:Extension>";
  Result r = request<_timg__SetImagingSettings>(
      "timg:SetImagingSettings", set_settings(settings),
      [](auto *rq) {
        const tt__ImagingSettings20 *s = rq->ImagingSettings;
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->Exposure, nullptr);
        const tt__Rectangle *w = s->Exposure->Window;
        ASSERT_NE(w, nullptr);
        // Absent attributes stay null instead of becoming 0, so a handler can tell an edge that
        // was not sent from an edge at zero.
        EXPECT_EQ(w->bottom, nullptr);
        EXPECT_EQ(w->right, nullptr);
        ASSERT_NE(w->top, nullptr);
        ASSERT_NE(w->left, nullptr);
        EXPECT_FLOAT_EQ(*w->top, 0.1f);
        EXPECT_FLOAT_EQ(*w->left, 0.9f);
        ASSERT_NE(s->Extension, nullptr);
        // Only the vendor element counts here. The nested tt:Extension beside it is a declared
        // child and goes to its own member.
        ASSERT_EQ(s->Extension->__size, 1);
        // The wildcard keeps the element as literal XML. Searching for the local name leaves the
        // check independent of how the prefix and the namespace declaration are kept.
        EXPECT_NE(std::string(s->Extension->__any[0]).find("Vendor"), std::string::npos);
        const tt__ImagingSettingsExtension202 *x2 = s->Extension->Extension;
        ASSERT_NE(x2, nullptr);
        // The repeated element becomes one array, its length in the size member and its index the
        // position in the document.
        ASSERT_EQ(x2->__sizeIrCutFilterAutoAdjustment, 3);
        EXPECT_STREQ(x2->IrCutFilterAutoAdjustment[0].BoundaryType, "A");
        EXPECT_STREQ(x2->IrCutFilterAutoAdjustment[1].BoundaryType, "B");
        // The duration is handed over as plain text and is not checked in this lax request, so a
        // handler that needs a time must parse it and be ready for a failure.
        EXPECT_STREQ(x2->IrCutFilterAutoAdjustment[1].ResponseTime, "not a duration");
        EXPECT_STREQ(x2->IrCutFilterAutoAdjustment[2].BoundaryType, "C");
        ASSERT_NE(x2->Extension, nullptr);
        ASSERT_NE(x2->Extension->ToneCompensation, nullptr);
        EXPECT_STREQ(x2->Extension->ToneCompensation->Mode, "any text at all");
        EXPECT_EQ(x2->Extension->ToneCompensation->Level, nullptr);
      });
  EXPECT_EQ(r.rc, 0) << r.response;
}

// A malformed number is an error even in lax mode. Leniency covers what is missing or unknown, not
// a value that cannot be converted to the field's type.
TEST_F(Served, ImagingWindowAttributeThatIsNoFloatFails) {
  Result r = request<_timg__SetImagingSettings>(
      "timg:SetImagingSettings",
      set_settings("<tt:Exposure><tt:Mode>AUTO</tt:Mode><tt:Window top=\"high\"/></tt:Exposure>"), [](auto *) {});
  EXPECT_EQ(r.error, SOAP_TYPE) << r.response;
}

// The requests' own required children, strict mode only.
TEST_F(Served, ImagingRequiredRequestChildren) {
  // The operation column holds the name the handler records, which shows that the lax request got
  // through to the right one.
  struct Case {
    const char *name;
    const char *operation;
    std::string body;
  };
  const Case cases[] = {
      {"SetWithoutToken", "timg:SetImagingSettings", el("SetImagingSettings", "<timg:ImagingSettings/>")},
      {"SetWithoutSettings", "timg:SetImagingSettings", el("SetImagingSettings", token())},
      {"GetWithoutToken", "timg:GetImagingSettings", el("GetImagingSettings")},
      {"OptionsWithoutToken", "timg:GetOptions", el("GetOptions")},
      {"MoveOptionsWithoutToken", "timg:GetMoveOptions", el("GetMoveOptions")},
      {"MoveWithoutFocus", "timg:Move", el("Move", token())},
      {"StopWithoutToken", "timg:Stop", el("Stop")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    last_operation.clear();
    // A plain exchange suffices, as the rows belong to different request types and no field is
    // inspected. In lax mode the handler runs although its token or settings are missing, so
    // handlers must expect null members.
    Result lax = exchange(soap12(c.body));
    EXPECT_EQ(lax.rc, 0) << lax.response;
    EXPECT_EQ(last_operation, c.operation);
    Result strict = exchange(soap12(c.body), {.strict = true});
    EXPECT_EQ(strict.error, SOAP_OCCURS) << strict.response;
  }
}

// Tests both sides of the token limit in strict mode: 64 characters arrive unchanged, and 65 are
// refused with SOAP_LENGTH.
TEST_F(Served, ImagingTokenBound) {
  const std::string t64(64, 'v'), t65(65, 'v');
  Result ok = request<_timg__GetOptions>("timg:GetOptions", el("GetOptions", token(t64)),
                                         [&](auto *rq) { EXPECT_EQ(rq->VideoSourceToken, t64); }, true);
  EXPECT_EQ(ok.rc, 0) << ok.response;
  Result refused = exchange(soap12(el("GetOptions", token(t65))), {.strict = true});
  EXPECT_EQ(refused.error, SOAP_LENGTH) << refused.response;
}

// Focus moves: each of the three parts optional, each with its required
// value and optional speed; other children skipped.
TEST_F(Served, ImagingMoveFocus) {
  // A row that expects an error has no check and leaves the function empty. The other rows look at
  // the focus record as the handler received it.
  struct Case {
    const char *name;
    std::string focus;
    bool strict;
    int error;
    std::function<void(const tt__FocusMove &)> check;
  };
  // The row with both position and speed sends the speed first, and strict mode still accepts it.
  // The vendor child appears twice with the same XML: lax mode skips it and delivers the distance
  // of -2, strict mode refuses it with SOAP_TAG_MISMATCH.
  const Case cases[] = {
      {"ContinuousOnly", "<tt:Continuous><tt:Speed>-0.5</tt:Speed></tt:Continuous>", true, 0,
       [](const tt__FocusMove &f) {
         EXPECT_EQ(f.Absolute, nullptr);
         EXPECT_EQ(f.Relative, nullptr);
         ASSERT_NE(f.Continuous, nullptr);
         EXPECT_FLOAT_EQ(f.Continuous->Speed, -0.5f);
       }},
      {"AbsoluteWithSpeed",
       "<tt:Absolute><tt:Speed>0.25</tt:Speed><tt:Position>0.75</tt:Position></tt:Absolute>", true, 0,
       [](const tt__FocusMove &f) {
         ASSERT_NE(f.Absolute, nullptr);
         EXPECT_FLOAT_EQ(f.Absolute->Position, 0.75f);
         ASSERT_NE(f.Absolute->Speed, nullptr);
         EXPECT_FLOAT_EQ(*f.Absolute->Speed, 0.25f);
       }},
      {"AbsoluteWithoutPositionLax", "<tt:Absolute><tt:Speed>1</tt:Speed></tt:Absolute>", false, 0,
       [](const tt__FocusMove &f) {
         ASSERT_NE(f.Absolute, nullptr);
         // The position is a plain float and stays 0, so in lax mode an incomplete absolute move
         // looks like a move to position 0.
         EXPECT_EQ(f.Absolute->Position, 0.0f);
       }},
      {"AbsoluteWithoutPositionStrict", "<tt:Absolute><tt:Speed>1</tt:Speed></tt:Absolute>", true, SOAP_OCCURS,
       nullptr},
      {"RelativeWithoutSpeedAndAVendorChild",
       "<tt:Relative><tt:Distance>-2</tt:Distance><x:Jog xmlns:x=\"urn:test:x\"/></tt:Relative>", false, 0,
       [](const tt__FocusMove &f) {
         ASSERT_NE(f.Relative, nullptr);
         EXPECT_FLOAT_EQ(f.Relative->Distance, -2.0f);
         // The speed is optional and so a pointer. Null means the client named none, which is
         // different from a speed of 0.
         EXPECT_EQ(f.Relative->Speed, nullptr);
       }},
      {"VendorChildStrict", "<tt:Relative><tt:Distance>-2</tt:Distance><x:Jog xmlns:x=\"urn:test:x\"/></tt:Relative>",
       true, SOAP_TAG_MISMATCH, nullptr},
      {"SpeedNoFloat", "<tt:Continuous><tt:Speed>fast</tt:Speed></tt:Continuous>", false, SOAP_TYPE, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = request<_timg__Move>(
        "timg:Move", el("Move", token() + "<timg:Focus>" + c.focus + "</timg:Focus>"),
        [&](auto *rq) {
          ASSERT_NE(rq->Focus, nullptr);
          // Calling an empty std::function throws, so rows without a check must be skipped here.
          if (c.check) c.check(*rq->Focus);
        },
        c.strict);
    EXPECT_EQ(r.error, c.error) << r.response;
  }
}

// Lists of enumeration codes go out one element per code, in array order,
// a code outside its map as its number; a false flag is "false".
TEST_F(Served, ImagingOptionsWriteCodeListsInOrder) {
  set_hook("timg:GetOptions", [](struct soap *s, void *, void *rs) {
    auto *o = static_cast<_timg__GetOptionsResponse *>(rs)->ImagingOptions = make<tt__ImagingOptions20>(s);
    o->Exposure = make<tt__ExposureOptions20>(s);
    o->Exposure->__sizeMode = 2;
    // Manual is code 1 and automatic code 0, so this order runs against the codes. A writer that
    // sorted the list or walked the enumeration would give a different text.
    o->Exposure->Mode = array(s, {tt__ExposureMode__MANUAL, tt__ExposureMode__AUTO});
    o->__sizeIrCutFilterModes = 1;
    // Code 7 lies outside the three known filter modes. The writer has no name for it and puts out
    // the number, so the element reads 7 and the response still succeeds.
    o->IrCutFilterModes = array(s, {static_cast<tt__IrCutFilterMode>(7)});
    // The outer extension records carry nothing of their own and exist to reach the third level.
    // Each is still written as an element around the next.
    o->Extension = make<tt__ImagingOptions20Extension>(s);
    o->Extension->Extension = make<tt__ImagingOptions20Extension2>(s);
    auto *x3 = o->Extension->Extension->Extension = make<tt__ImagingOptions20Extension3>(s);
    // Nothing is set in this record. Its mode count is zero, so no Mode element appears, while the
    // plain flag is written as false.
    x3->ToneCompensationOptions = make<tt__ToneCompensationOptions>(s);
    return 0;
  });
  Result r = exchange(soap12(el("GetOptions", token())));
  ASSERT_EQ(r.rc, 0) << r.response;
  // The expected text is one unbroken string from the opening to the closing tag, so an extra
  // element for an unset member would fail the test too.
  EXPECT_NE(r.response.find("<timg:ImagingOptions><tt:Exposure><tt:Mode>MANUAL</tt:Mode><tt:Mode>AUTO</tt:Mode>"
                            "</tt:Exposure><tt:IrCutFilterModes>7</tt:IrCutFilterModes><tt:Extension><tt:Extension>"
                            "<tt:Extension><tt:ToneCompensationOptions><tt:Level>false</tt:Level>"
                            "</tt:ToneCompensationOptions></tt:Extension></tt:Extension></tt:Extension>"
                            "</timg:ImagingOptions>"),
            std::string::npos)
      << r.response;
}

// Null results write their response element empty.
TEST_F(Served, ImagingNullResultsWriteEmptyResponses) {
  // No hook is installed, so the handlers succeed with their result pointers still null. The token
  // is sent to all four, although GetServiceCapabilities has no use for it; this lax exchange lets
  // it pass.
  for (const char *op : {"GetServiceCapabilities", "GetImagingSettings", "GetOptions", "GetMoveOptions"}) {
    SCOPED_TRACE(op);
    Result r = exchange(soap12(el(op, token())));
    ASSERT_EQ(r.rc, 0) << r.response;
    const std::string response = std::string("timg:") + op + "Response";
    // The response element has to be present and without content. A null result is thus neither a
    // fault nor an empty child element.
    EXPECT_EQ(text_of(r.response, response), "") << r.response;
  }
}

}  // namespace
