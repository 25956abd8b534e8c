// SPDX-License-Identifier: MIT
// Every imaging operation end to end through the serve loop, by SOAP action
// and by request element: the request reaches its handler, the response is
// written in schema order and is schema-valid.
#include "imaging/imaging_test.h"

using namespace vesk_test;
using namespace imaging_test;

namespace imaging_test {

// Runs the imaging operations through a served exchange and checks both which handler ran and what
// was written. Two builders make fully populated settings and options records on the soap context;
// hooks put them into responses, and a table pairs each operation with its request, its hook and
// the fragments expected in order. The parameterized test sends each row once by action and once
// by element. The tests after it cover the odd action name of Stop, an action that contradicts the
// body, and a failing handler. The tests read last_operation, which outlives an exchange and is
// therefore cleared before a check depends on it.
struct tt__ImagingSettings20 *sample_settings(struct soap *s) {
  auto *st = make<tt__ImagingSettings20>(s);
  st->BacklightCompensation = make<tt__BacklightCompensation20>(s);
  st->BacklightCompensation->Mode = tt__BacklightCompensationMode__ON;
  st->BacklightCompensation->Level = value(s, 10.0f);
  // Optional scalars are pointers, with null meaning absent, so each needs a value of its own on
  // the context. Mode fields such as the one above are plain members and are assigned directly.
  st->Brightness = value(s, 50.0f);
  st->ColorSaturation = value(s, 40.0f);
  st->Contrast = value(s, 30.0f);
  auto *e = st->Exposure = make<tt__Exposure20>(s);
  e->Mode = tt__ExposureMode__MANUAL;
  e->Priority = value(s, tt__ExposurePriority__FrameRate);
  e->Window = make<tt__Rectangle>(s);
  // The four edges go out as attributes, not child elements. They all differ, so an exchanged pair
  // would show in the expected text, bottom 0.75, top 0.25, right 1, left 0.5.
  e->Window->bottom = value(s, 0.75f);
  e->Window->top = value(s, 0.25f);
  e->Window->right = value(s, 1.0f);
  e->Window->left = value(s, 0.5f);
  e->MinExposureTime = value(s, 10.0f);
  e->MaxExposureTime = value(s, 40000.0f);
  e->MinGain = value(s, 0.0f);
  e->MaxGain = value(s, 30.0f);
  e->MinIris = value(s, 1.0f);
  e->MaxIris = value(s, 8.0f);
  e->ExposureTime = value(s, 20000.0f);
  e->Gain = value(s, 12.0f);
  e->Iris = value(s, 2.0f);
  st->Focus = make<tt__FocusConfiguration20>(s);
  st->Focus->AutoFocusMode = tt__AutoFocusMode__MANUAL;
  st->Focus->DefaultSpeed = value(s, 1.0f);
  st->Focus->NearLimit = value(s, 0.5f);
  st->Focus->FarLimit = value(s, 100.0f);
  st->IrCutFilter = value(s, tt__IrCutFilterMode__AUTO);
  st->Sharpness = value(s, 60.0f);
  st->WideDynamicRange = make<tt__WideDynamicRange20>(s);
  st->WideDynamicRange->Mode = tt__WideDynamicMode__ON;
  st->WideDynamicRange->Level = value(s, 70.0f);
  st->WhiteBalance = make<tt__WhiteBalance20>(s);
  st->WhiteBalance->Mode = tt__WhiteBalanceMode__MANUAL;
  st->WhiteBalance->CrGain = value(s, 1.5f);
  st->WhiteBalance->CbGain = value(s, 2.5f);
  // Later additions to the settings sit in records nested three deep. Each level must exist before
  // the next can hang from it, and each one shows up as a further tt:Extension element in the
  // response.
  auto *x = st->Extension = make<tt__ImagingSettingsExtension20>(s);
  x->ImageStabilization = make<tt__ImageStabilization>(s);
  x->ImageStabilization->Mode = tt__ImageStabilizationMode__Extended;
  x->ImageStabilization->Level = value(s, 3.0f);
  auto *x2 = x->Extension = make<tt__ImagingSettingsExtension202>(s);
  // The count travels separately from the array and must equal the number of records allocated
  // below. A larger count would make the writer read past the block, a smaller one would drop
  // records.
  x2->__sizeIrCutFilterAutoAdjustment = 2;
  x2->IrCutFilterAutoAdjustment = static_cast<tt__IrCutFilterAutoAdjustment *>(
      soap_malloc(s, 2 * sizeof(tt__IrCutFilterAutoAdjustment)));
  // Clearing matters for the second record, which gets a BoundaryType and nothing else. Its offset
  // and response time must be null for the writer to leave them out, as the expected text demands.
  std::memset(x2->IrCutFilterAutoAdjustment, 0, 2 * sizeof(tt__IrCutFilterAutoAdjustment));
  x2->IrCutFilterAutoAdjustment[0].BoundaryType = text("ToOn");
  x2->IrCutFilterAutoAdjustment[0].BoundaryOffset = value(s, 0.5f);
  x2->IrCutFilterAutoAdjustment[0].ResponseTime = text("PT10S");
  x2->IrCutFilterAutoAdjustment[1].BoundaryType = text("ToOff");
  auto *x3 = x2->Extension = make<tt__ImagingSettingsExtension203>(s);
  x3->ToneCompensation = make<tt__ToneCompensation>(s);
  x3->ToneCompensation->Mode = text("AUTO");
  x3->Defogging = make<tt__Defogging>(s);
  x3->Defogging->Mode = text("ON");
  x3->Defogging->Level = value(s, 0.75f);
  x3->NoiseReduction = make<tt__NoiseReduction>(s);
  // This level is a plain float, not a pointer, so it cannot be marked absent; left alone it would
  // go out as 0.
  x3->NoiseReduction->Level = 0.5f;
  return st;
}

// Fills each list as a count plus an array, and each numeric limit as a Min and Max pair. The
// counts are written by hand, so adding or removing a mode means changing the matching __size
// member as well. The expected fragments of the GetOptions row repeat these values, so the two
// have to be changed together.
struct tt__ImagingOptions20 *sample_options(struct soap *s) {
  auto *o = make<tt__ImagingOptions20>(s);
  o->BacklightCompensation = make<tt__BacklightCompensationOptions20>(s);
  o->BacklightCompensation->__sizeMode = 2;
  o->BacklightCompensation->Mode =
      array(s, {tt__BacklightCompensationMode__OFF, tt__BacklightCompensationMode__ON});
  o->BacklightCompensation->Level = frange(s, 0, 100);
  o->Brightness = frange(s, 0, 100);
  o->ColorSaturation = frange(s, 0, 100);
  o->Contrast = frange(s, 0, 100);
  auto *e = o->Exposure = make<tt__ExposureOptions20>(s);
  e->__sizeMode = 2;
  e->Mode = array(s, {tt__ExposureMode__AUTO, tt__ExposureMode__MANUAL});
  e->__sizePriority = 1;
  // A list of one still needs an array, with the count of 1 set beside it.
  e->Priority = array(s, {tt__ExposurePriority__LowNoise});
  e->MinExposureTime = frange(s, 10, 100);
  e->MaxExposureTime = frange(s, 100, 40000);
  e->MinGain = frange(s, 0, 10);
  e->MaxGain = frange(s, 10, 30);
  e->MinIris = frange(s, 1, 2);
  e->MaxIris = frange(s, 2, 8);
  e->ExposureTime = frange(s, 10, 40000);
  e->Gain = frange(s, 0, 30);
  e->Iris = frange(s, 1, 8);
  o->Focus = make<tt__FocusOptions20>(s);
  o->Focus->__sizeAutoFocusModes = 2;
  o->Focus->AutoFocusModes = array(s, {tt__AutoFocusMode__AUTO, tt__AutoFocusMode__MANUAL});
  o->Focus->DefaultSpeed = frange(s, 0.25f, 1);
  o->Focus->NearLimit = frange(s, 0.5f, 3);
  o->Focus->FarLimit = frange(s, 3, 1000);
  o->__sizeIrCutFilterModes = 3;
  o->IrCutFilterModes = array(s, {tt__IrCutFilterMode__ON, tt__IrCutFilterMode__OFF, tt__IrCutFilterMode__AUTO});
  o->Sharpness = frange(s, 0, 100);
  o->WideDynamicRange = make<tt__WideDynamicRangeOptions20>(s);
  o->WideDynamicRange->__sizeMode = 1;
  o->WideDynamicRange->Mode = array(s, {tt__WideDynamicMode__ON});
  o->WideDynamicRange->Level = frange(s, 0, 100);
  o->WhiteBalance = make<tt__WhiteBalanceOptions20>(s);
  o->WhiteBalance->__sizeMode = 1;
  o->WhiteBalance->Mode = array(s, {tt__WhiteBalanceMode__MANUAL});
  // The upper bounds differ by one, 255 against 254, so the expected Max of 255 directly after
  // YrGain would not match if the two ranges were exchanged.
  o->WhiteBalance->YrGain = frange(s, 0, 255);
  o->WhiteBalance->YbGain = frange(s, 0, 254);
  auto *x = o->Extension = make<tt__ImagingOptions20Extension>(s);
  x->ImageStabilization = make<tt__ImageStabilizationOptions>(s);
  x->ImageStabilization->__sizeMode = 2;
  x->ImageStabilization->Mode = array(s, {tt__ImageStabilizationMode__OFF, tt__ImageStabilizationMode__Extended});
  x->ImageStabilization->Level = frange(s, 0, 5);
  auto *x2 = x->Extension = make<tt__ImagingOptions20Extension2>(s);
  auto *ir = x2->IrCutFilterAutoAdjustment = make<tt__IrCutFilterAutoAdjustmentOptions>(s);
  ir->__sizeBoundaryType = 2;
  ir->BoundaryType = array(s, {text("ToOn"), text("ToOff")});
  // A flag here, although the settings record has a number under the same name. The response
  // therefore shows true where the settings show 0.5.
  ir->BoundaryOffset = value(s, xsd__boolean__true_);
  ir->ResponseTimeRange = make<tt__DurationRange>(s);
  ir->ResponseTimeRange->Min = text("PT1S");
  ir->ResponseTimeRange->Max = text("PT1M");
  auto *x3 = x2->Extension = make<tt__ImagingOptions20Extension3>(s);
  x3->ToneCompensationOptions = make<tt__ToneCompensationOptions>(s);
  x3->ToneCompensationOptions->__sizeMode = 2;
  x3->ToneCompensationOptions->Mode = array(s, {text("OFF"), text("AUTO")});
  // Being a plain member, a false level is still written, and the expected text has it as an
  // element with the text false.
  x3->ToneCompensationOptions->Level = xsd__boolean__false_;
  x3->DefoggingOptions = make<tt__DefoggingOptions>(s);
  x3->DefoggingOptions->__sizeMode = 1;
  x3->DefoggingOptions->Mode = array(s, {text("ON")});
  x3->DefoggingOptions->Level = xsd__boolean__true_;
  x3->NoiseReductionOptions = make<tt__NoiseReductionOptions>(s);
  x3->NoiseReductionOptions->Level = xsd__boolean__true_;
  return o;
}

}  // namespace imaging_test

namespace {

// One row of the table. The operation names the handler and the test case, while the action is
// kept apart because the two can differ: Stop is requested by an action ending in FocusStop.
struct OperationCase {
  const char *operation;          // "GetOptions"
  const char *action;             // action path below the imaging namespace
  std::string body;               // request element
  Hook fill;                      // fills the response (null: leave it empty)
  std::vector<std::string> parts;  // must appear in the response, in this order
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a row
// would be shown as a dump of its bytes.
void PrintTo(const OperationCase &c, std::ostream *os) { *os << c.operation; }

// The fragments of a row are searched in order and may leave gaps between them, so long responses
// are pinned at their joints rather than letter by letter. Where one fragment spans a closing and
// an opening tag, it also proves that nothing is written between the two.
const OperationCase kOperations[] = {
    {"GetServiceCapabilities", "GetServiceCapabilities", el("GetServiceCapabilities"),
     [](struct soap *s, void *, void *rs) {
       // The hook gets the response untyped. Nothing checks the cast, so the type named here must
       // be the response of the operation in the same row.
       auto *r = static_cast<_timg__GetServiceCapabilitiesResponse *>(rs);
       r->Capabilities = make<timg__Capabilities>(s);
       r->Capabilities->ImageStabilization = value(s, xsd__boolean__true_);
       // The hook's result becomes the handler's code. Zero is SOAP_OK, and any other value would
       // turn the exchange into a fault.
       return 0;
     },
     {"<timg:GetServiceCapabilitiesResponse><timg:Capabilities ImageStabilization=\"true\"",
      "</timg:GetServiceCapabilitiesResponse>"}},
    {"GetImagingSettings", "GetImagingSettings", el("GetImagingSettings", token()),
     [](struct soap *s, void *, void *rs) {
       static_cast<_timg__GetImagingSettingsResponse *>(rs)->ImagingSettings = sample_settings(s);
       return 0;
     },
     {"<timg:ImagingSettings><tt:BacklightCompensation><tt:Mode>ON</tt:Mode><tt:Level>10</tt:Level>",
      "<tt:Brightness>50</tt:Brightness><tt:ColorSaturation>40</tt:ColorSaturation><tt:Contrast>30</tt:Contrast>",
      "<tt:Exposure><tt:Mode>MANUAL</tt:Mode><tt:Priority>FrameRate</tt:Priority>",
      "<tt:Window bottom=\"0.75\" top=\"0.25\" right=\"1\" left=\"0.5\"", "<tt:MinExposureTime>10</tt:MinExposureTime>",
      "<tt:Iris>2</tt:Iris></tt:Exposure>", "<tt:Focus><tt:AutoFocusMode>MANUAL</tt:AutoFocusMode>",
      "<tt:FarLimit>100</tt:FarLimit></tt:Focus><tt:IrCutFilter>AUTO</tt:IrCutFilter>",
      "<tt:Sharpness>60</tt:Sharpness><tt:WideDynamicRange><tt:Mode>ON</tt:Mode>",
      "<tt:WhiteBalance><tt:Mode>MANUAL</tt:Mode><tt:CrGain>1.5</tt:CrGain><tt:CbGain>2.5</tt:CbGain>",
      "<tt:Extension><tt:ImageStabilization><tt:Mode>Extended</tt:Mode><tt:Level>3</tt:Level></tt:ImageStabilization>",
      "<tt:Extension><tt:IrCutFilterAutoAdjustment><tt:BoundaryType>ToOn</tt:BoundaryType>"
      "<tt:BoundaryOffset>0.5</tt:BoundaryOffset><tt:ResponseTime>PT10S</tt:ResponseTime></tt:IrCutFilterAutoAdjustment>"
      "<tt:IrCutFilterAutoAdjustment><tt:BoundaryType>ToOff</tt:BoundaryType></tt:IrCutFilterAutoAdjustment>",
      "<tt:Extension><tt:ToneCompensation><tt:Mode>AUTO</tt:Mode></tt:ToneCompensation>",
      "<tt:Defogging><tt:Mode>ON</tt:Mode><tt:Level>0.75</tt:Level></tt:Defogging>",
      "<tt:NoiseReduction><tt:Level>0.5</tt:Level></tt:NoiseReduction></tt:Extension></tt:Extension></tt:Extension>"
      "</timg:ImagingSettings></timg:GetImagingSettingsResponse>"}},
    {"SetImagingSettings", "SetImagingSettings",
     el("SetImagingSettings",
        token() + "<timg:ImagingSettings><tt:Brightness>55</tt:Brightness></timg:ImagingSettings>"
                  "<timg:ForcePersistence>true</timg:ForcePersistence>"),
     nullptr, {"<SOAP-ENV:Body><timg:SetImagingSettingsResponse></timg:SetImagingSettingsResponse>"}},
    {"GetOptions", "GetOptions", el("GetOptions", token()),
     [](struct soap *s, void *, void *rs) {
       // The record is allocated on the context the hook was given, so the hook has nothing to
       // free and the data is still there when the response is written afterwards.
       static_cast<_timg__GetOptionsResponse *>(rs)->ImagingOptions = sample_options(s);
       return 0;
     },
     {"<timg:ImagingOptions><tt:BacklightCompensation><tt:Mode>OFF</tt:Mode><tt:Mode>ON</tt:Mode>"
      "<tt:Level><tt:Min>0</tt:Min><tt:Max>100</tt:Max></tt:Level></tt:BacklightCompensation>",
      "<tt:Brightness>", "<tt:ColorSaturation>", "<tt:Contrast>",
      "<tt:Exposure><tt:Mode>AUTO</tt:Mode><tt:Mode>MANUAL</tt:Mode><tt:Priority>LowNoise</tt:Priority>"
      "<tt:MinExposureTime>",
      "<tt:Iris><tt:Min>1</tt:Min><tt:Max>8</tt:Max></tt:Iris></tt:Exposure>",
      "<tt:Focus><tt:AutoFocusModes>AUTO</tt:AutoFocusModes><tt:AutoFocusModes>MANUAL</tt:AutoFocusModes>"
      "<tt:DefaultSpeed>",
      "</tt:Focus><tt:IrCutFilterModes>ON</tt:IrCutFilterModes><tt:IrCutFilterModes>OFF</tt:IrCutFilterModes>"
      "<tt:IrCutFilterModes>AUTO</tt:IrCutFilterModes><tt:Sharpness>",
      "<tt:WideDynamicRange><tt:Mode>ON</tt:Mode>",
      "<tt:WhiteBalance><tt:Mode>MANUAL</tt:Mode><tt:YrGain><tt:Min>0</tt:Min><tt:Max>255</tt:Max></tt:YrGain>"
      "<tt:YbGain>",
      "<tt:Extension><tt:ImageStabilization><tt:Mode>OFF</tt:Mode><tt:Mode>Extended</tt:Mode>",
      "<tt:Extension><tt:IrCutFilterAutoAdjustment><tt:BoundaryType>ToOn</tt:BoundaryType>"
      "<tt:BoundaryType>ToOff</tt:BoundaryType><tt:BoundaryOffset>true</tt:BoundaryOffset>"
      "<tt:ResponseTimeRange><tt:Min>PT1S</tt:Min><tt:Max>PT1M</tt:Max></tt:ResponseTimeRange>",
      "<tt:Extension><tt:ToneCompensationOptions><tt:Mode>OFF</tt:Mode><tt:Mode>AUTO</tt:Mode>"
      "<tt:Level>false</tt:Level></tt:ToneCompensationOptions>",
      "<tt:DefoggingOptions><tt:Mode>ON</tt:Mode><tt:Level>true</tt:Level></tt:DefoggingOptions>"
      "<tt:NoiseReductionOptions><tt:Level>true</tt:Level></tt:NoiseReductionOptions>",
      "</timg:ImagingOptions></timg:GetOptionsResponse>"}},
    {"Move", "Move",
     el("Move", token() + "<timg:Focus><tt:Continuous><tt:Speed>-0.5</tt:Speed></tt:Continuous></timg:Focus>"), nullptr,
     {"<SOAP-ENV:Body><timg:MoveResponse></timg:MoveResponse>"}},
    {"Stop", "FocusStop", el("Stop", token()), nullptr, {"<SOAP-ENV:Body><timg:StopResponse></timg:StopResponse>"}},
    {"GetMoveOptions", "GetMoveOptions", el("GetMoveOptions", token()),
     [](struct soap *s, void *, void *rs) {
       auto *m = static_cast<_timg__GetMoveOptionsResponse *>(rs)->MoveOptions = make<timg__MoveOptions>(s);
       m->Absolute = make<tt__AbsoluteFocusOptions>(s);
       m->Absolute->Position = frange(s, 0, 1);
       m->Absolute->Speed = frange(s, 0.25f, 1);
       // No speed is set for the relative move, so its element has to close straight after the
       // distance. The absolute move above shows the case with both.
       m->Relative = make<tt__RelativeFocusOptions20>(s);
       m->Relative->Distance = frange(s, -1, 1);
       m->Continuous = make<tt__ContinuousFocusOptions>(s);
       m->Continuous->Speed = frange(s, -1, 1);
       return 0;
     },
     {"<timg:MoveOptions><tt:Absolute><tt:Position><tt:Min>0</tt:Min><tt:Max>1</tt:Max></tt:Position>"
      "<tt:Speed><tt:Min>0.25</tt:Min><tt:Max>1</tt:Max></tt:Speed></tt:Absolute>",
      "<tt:Relative><tt:Distance><tt:Min>-1</tt:Min><tt:Max>1</tt:Max></tt:Distance></tt:Relative>",
      "<tt:Continuous><tt:Speed><tt:Min>-1</tt:Min><tt:Max>1</tt:Max></tt:Speed></tt:Continuous>"
      "</timg:MoveOptions></timg:GetMoveOptionsResponse>"}},
};

// Joins the serving fixture with a table row as parameter, so hooks and recorded state work here
// just as in the plain Served tests.
class ImagingOperations : public Served, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(ImagingOperations, ServedByActionAndByElement) {
  const OperationCase &c = GetParam();
  // The test handlers record themselves under this prefixed name, and hooks are looked up by it
  // too. For the Stop row it is timg:Stop, whatever the action says.
  const std::string handler = std::string("timg:") + c.operation;
  // Rows without a hook, such as Move, leave the response record untouched, and their expected
  // text is an empty response element.
  if (c.fill) set_hook(handler, c.fill);
  // For the Stop row the first round sends the imaging path followed by FocusStop. The second
  // sends no action, so the element in the body must select the same handler.
  for (const std::string &action : {kImaging + c.action, std::string()}) {
    SCOPED_TRACE(action.empty() ? "no action" : action);
    // The name survives from one exchange to the next. Without clearing it, the second round could
    // pass on what the first one recorded.
    last_operation.clear();
    Result r = exchange(soap12(c.body, action));
    ASSERT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(status_of(r.response), 200);
    EXPECT_EQ(last_operation, handler);
    const void *request_seen = last_request;  // a copy: UBSan misreads a reference to the thread-local itself
    EXPECT_NE(request_seen, nullptr);
    expect_in_order(r.response, c.parts);
    // The suffix keeps the two responses of one operation apart, for example GetOptions-action and
    // GetOptions-element.
    validate_later(std::string(c.operation) + (action.empty() ? "-element" : "-action"), r.response);
  }
}

// GoogleTest wants unique test names made of letters, digits and underscores, so two rows must not
// share an operation name.
INSTANTIATE_TEST_SUITE_P(All, ImagingOperations, ::testing::ValuesIn(kOperations),
                         [](const auto &info) { return std::string(info.param.operation); });

// Stop is named by the FocusStop action or by its element; the imaging
// path followed by "Stop" names no operation at all.
TEST_F(Served, ImagingStopOnlyByFocusStopAction) {
  const std::string body = el("Stop", token());
  struct {
    std::string action;
    bool served;
  } cases[] = {{kImaging + "FocusStop", true}, {"", true}, {kImaging + "Stop", false}};
  // The body is the same valid Stop request in all three cases, so the action alone decides the
  // outcome. An unknown action is refused even though the element by itself would have been
  // enough, as the case with the empty action shows.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.action);
    last_operation.clear();
    Result r = exchange(soap12(body, c.action));
    if (c.served) {
      EXPECT_EQ(r.rc, 0) << r.response;
      EXPECT_EQ(last_operation, "timg:Stop");
    } else {
      EXPECT_EQ(r.error, SOAP_NO_METHOD) << r.response;
      // The name was cleared before the exchange, so its being empty proves that no handler ran.
      EXPECT_EQ(last_operation, "");
    }
  }
}

// The action decides, not the element: the FocusStop action with a Move
// body reaches the Stop skeleton, whose reader refuses the element.
TEST_F(Served, ImagingActionWinsOverElement) {
  last_operation.clear();
  // The missing Focus child plays no part here. Reading already ends at the element name, which is
  // Move where Stop is expected, and so the handler is not reached.
  Result r = exchange(soap12(el("Move", token()), kImaging + "FocusStop"));
  EXPECT_EQ(r.error, SOAP_TAG_MISMATCH) << r.response;
  EXPECT_EQ(last_operation, "");
}

// A handler's code becomes the fault; nothing of the response is written.
TEST_F(Served, ImagingHandlerFailureIsTheFault) {
  // The hook fills the response completely before it fails. That way the missing response element
  // below shows that a finished record is dropped, not merely that there was nothing to write.
  set_hook("timg:GetOptions", [](struct soap *s, void *, void *rs) {
    static_cast<_timg__GetOptionsResponse *>(rs)->ImagingOptions = sample_options(s);
    // soap_receiver_fault stores the text on the context and returns SOAP_FAULT, which the hook
    // passes on as its own result.
    return soap_receiver_fault(s, "camera busy", nullptr);
  });
  Result r = exchange(soap12(el("GetOptions", token())));
  EXPECT_EQ(r.error, SOAP_FAULT);
  EXPECT_EQ(r.response.find("GetOptionsResponse"), std::string::npos) << r.response;
  EXPECT_NE(r.response.find("camera busy"), std::string::npos) << r.response;
}

}  // namespace
