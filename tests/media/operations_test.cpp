// SPDX-License-Identifier: MIT
// Every media operation end to end through the serve loop: the request
// reaches its handler, and the default sample answer is written in schema
// order and is schema-valid.
#include "media/media_test.h"

using namespace vesk_test;
using namespace media_test;

namespace {

// Sends a sample request for each media operation through the serve loop and checks which handler
// ran and what XML came back. A table row supplies the request and the response fragments, and the
// parameterized test runs it twice, once chosen by action and once by body element. The remaining
// tests use the same exchange helper for the alternate action spelling, for hooks that fill in
// nothing and for a hook that fails. Hooks and the last_operation and last_request records are
// shared state outside the tests, so handlers are reset before each pass of the parameterized
// test.
struct OperationCase {
  // Kept without the "trt:" prefix because it serves several purposes: the test adds the prefix
  // for the handler name, appends the bare name to kMedia for the action, and uses it as the
  // test's own name.
  const char *operation;          // "GetProfiles"
  std::string body;               // request element
  // An entry may stop in the middle of an element. "<tt:Framerate>25" leaves the rest of the
  // number open, while "<tt:Width>1920</tt:Width>" pins the whole value.
  std::vector<std::string> parts;  // must appear in the response, in this order
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it a failing case would be shown as the raw bytes of the struct instead of the operation name.
void PrintTo(const OperationCase &c, std::ostream *os) { *os << c.operation; }

// Passes the media xmlns declaration along with the element, so a body can be put into an envelope
// that does not declare trt itself. With no content the request element is empty, which is enough
// for operations such as GetProfiles.
std::string el(const std::string &op, const std::string &content = "") {
  return element("trt:" + op, kTrt, content);
}

// Used by the GetStreamUri row and again by the empty-result test. It has to stay above
// kOperations: namespace-scope objects in one source file are initialized in the order of their
// definitions, and the table copies this string while it is being built.
const std::string kStreamSetup =
    "<trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP</tt:Protocol>"
    "</tt:Transport></trt:StreamSetup>";
// One OSD body serves both SetOSD and CreateOSD, since the two requests carry the same trt:OSD
// element. The answers still differ: SetOSD returns an empty response, CreateOSD a new token,
// OSD_New_1. Like kStreamSetup it must be defined before the table.
const std::string kOsd =
    "<trt:OSD token=\"OSD_1\"><tt:VideoSourceConfigurationToken>VideoSourceConfig_1</tt:VideoSourceConfigurationToken>"
    "<tt:Type>Text</tt:Type><tt:Position><tt:Type>UpperLeft</tt:Type></tt:Position>"
    "<tt:TextString><tt:Type>Plain</tt:Type><tt:PlainText>Gate 3</tt:PlainText></tt:TextString></trt:OSD>";

// Order within the parts matters as much as their text. In the GetVideoSources row IrCutFilter
// AUTO must come before the Extension element and IrCutFilter ON after it, which tells the two
// Imaging blocks apart. Adjacent string literals without a comma form one part, so nothing may
// stand between them: the three H264ProfilesSupported elements must follow each other directly. A
// new row needs an operation name not yet in the table, because the name also becomes the test
// name.
const OperationCase kOperations[] = {
    {"GetServiceCapabilities", el("GetServiceCapabilities"),
     {"<trt:Capabilities SnapshotUri=\"true\" OSD=\"true\">", "<trt:ProfileCapabilities MaximumNumberOfProfiles=\"4\"",
      "<trt:StreamingCapabilities RTP_TCP=\"true\" RTP_RTSP_TCP=\"true\""}},
    {"GetVideoSources", el("GetVideoSources"),
     {"<trt:VideoSources token=\"VideoSource_1\">", "<tt:Framerate>25", "<tt:Width>1920</tt:Width>",
      "<tt:Imaging>", "<tt:IrCutFilter>AUTO</tt:IrCutFilter>", "</tt:Imaging>", "<tt:Extension><tt:Imaging>",
      "<tt:Exposure><tt:Mode>AUTO</tt:Mode><tt:MaxGain>30", "<tt:IrCutFilter>ON</tt:IrCutFilter>"}},
    {"GetAudioSources", el("GetAudioSources"),
     {"<trt:AudioSources token=\"AudioSource_1\"><tt:Channels>1</tt:Channels></trt:AudioSources>"}},
    {"GetProfile", el("GetProfile", "<trt:ProfileToken>Profile_1</trt:ProfileToken>"),
     {"<trt:Profile token=\"Profile_1\" fixed=\"true\">", "<tt:Name>MainProfile</tt:Name>",
      "<tt:VideoSourceConfiguration token=\"VideoSourceConfig_1\">",
      "<tt:Bounds x=\"0\" y=\"0\" width=\"1920\" height=\"1080\"",
      "<tt:AudioSourceConfiguration token=\"AudioSourceConfig_1\">",
      "<tt:VideoEncoderConfiguration token=\"VideoEncoder_1\">", "<tt:Encoding>H264</tt:Encoding>",
      "<tt:RateControl><tt:FrameRateLimit>25</tt:FrameRateLimit>",
      "<tt:H264><tt:GovLength>50</tt:GovLength><tt:H264Profile>Main</tt:H264Profile></tt:H264>",
      "<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>239.0.0.1</tt:IPv4Address></tt:Address>",
      "<tt:SessionTimeout>PT60S</tt:SessionTimeout></tt:VideoEncoderConfiguration>",
      "<tt:AudioEncoderConfiguration token=\"AudioEncoder_1\">", "<tt:Encoding>G711</tt:Encoding>",
      "<tt:VideoAnalyticsConfiguration token=\"Analytics_1\">",
      "<tt:Rule Name=\"MyMotion\" Type=\"tt:CellMotionDetector\"><tt:Parameters",
      "<tt:PTZConfiguration token=\"PTZ_1\" MoveRamp=\"2\">", "<tt:NodeToken>PTZNode_1</tt:NodeToken>",
      "<tt:DefaultAbsolutePantTiltPositionSpace>", "<tt:DefaultPTZSpeed><tt:PanTilt x=\"0.5\" y=\"0.5\"",
      "<tt:DefaultPTZTimeout>PT5S</tt:DefaultPTZTimeout>", "<tt:PanTiltLimits><tt:Range>",
      "<tt:PTControlDirection><tt:EFlip><tt:Mode>OFF</tt:Mode></tt:EFlip>",
      "<tt:MetadataConfiguration token=\"Metadata_1\">", "<tt:PTZStatus><tt:Status>true</tt:Status>",
      "<tt:Analytics>true</tt:Analytics>", "<tt:Extension><tt:AudioOutputConfiguration token=\"AudioOutputConfig_1\">",
      "<tt:OutputLevel>10</tt:OutputLevel>", "</trt:Profile>"}},
    {"GetProfiles", el("GetProfiles"),
     {"<trt:Profiles token=\"Profile_1\" fixed=\"true\">", "</trt:Profiles>",
      "<trt:Profiles token=\"Profile_2\"><tt:Name>SubProfile</tt:Name><tt:VideoEncoderConfiguration token=",
      "</tt:VideoEncoderConfiguration></trt:Profiles></trt:GetProfilesResponse>"}},
    {"GetVideoSourceConfigurations", el("GetVideoSourceConfigurations"),
     {"<trt:Configurations token=\"VideoSourceConfig_1\"><tt:Name>VideoSourceConfig</tt:Name>"
      "<tt:UseCount>2</tt:UseCount><tt:SourceToken>VideoSource_1</tt:SourceToken>"}},
    {"GetVideoEncoderConfigurations", el("GetVideoEncoderConfigurations"),
     {"<trt:Configurations token=\"VideoEncoder_1\"><tt:Name>MainStream</tt:Name>"}},
    {"GetAudioSourceConfigurations", el("GetAudioSourceConfigurations"),
     {"<trt:Configurations token=\"AudioSourceConfig_1\">"}},
    {"GetAudioEncoderConfigurations", el("GetAudioEncoderConfigurations"),
     {"<trt:Configurations token=\"AudioEncoder_1\">", "<tt:Bitrate>64</tt:Bitrate><tt:SampleRate>8</tt:SampleRate>"}},
    {"GetVideoSourceConfiguration",
     el("GetVideoSourceConfiguration", "<trt:ConfigurationToken>VideoSourceConfig_1</trt:ConfigurationToken>"),
     {"<trt:Configuration token=\"VideoSourceConfig_1\">"}},
    {"GetVideoEncoderConfiguration",
     el("GetVideoEncoderConfiguration", "<trt:ConfigurationToken>VideoEncoder_1</trt:ConfigurationToken>"),
     {"<trt:Configuration token=\"VideoEncoder_1\">", "<tt:Quality>4</tt:Quality>"}},
    {"GetAudioSourceConfiguration",
     el("GetAudioSourceConfiguration", "<trt:ConfigurationToken>AudioSourceConfig_1</trt:ConfigurationToken>"),
     {"<trt:Configuration token=\"AudioSourceConfig_1\">"}},
    {"GetAudioEncoderConfiguration",
     el("GetAudioEncoderConfiguration", "<trt:ConfigurationToken>AudioEncoder_1</trt:ConfigurationToken>"),
     {"<trt:Configuration token=\"AudioEncoder_1\">"}},
    {"SetVideoEncoderConfiguration",
     el("SetVideoEncoderConfiguration",
        "<trt:Configuration token=\"VideoEncoder_1\"><tt:Name>MainStream</tt:Name><tt:UseCount>1</tt:UseCount>"
        "<tt:Encoding>JPEG</tt:Encoding><tt:Resolution><tt:Width>640</tt:Width><tt:Height>480</tt:Height>"
        "</tt:Resolution><tt:Quality>3</tt:Quality><tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type></tt:Address>"
        "<tt:Port>0</tt:Port><tt:TTL>1</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast>"
        "<tt:SessionTimeout>PT30S</tt:SessionTimeout></trt:Configuration>"
        "<trt:ForcePersistence>true</trt:ForcePersistence>"),
     {"<SOAP-ENV:Body><trt:SetVideoEncoderConfigurationResponse></trt:SetVideoEncoderConfigurationResponse>"}},
    {"GetVideoEncoderConfigurationOptions", el("GetVideoEncoderConfigurationOptions"),
     {"<trt:Options><tt:QualityRange><tt:Min>1</tt:Min><tt:Max>6</tt:Max></tt:QualityRange>",
      "<tt:MPEG4><tt:ResolutionsAvailable><tt:Width>1920</tt:Width>", "<tt:ResolutionsAvailable><tt:Width>1280",
      "<tt:GovLengthRange>", "<tt:Mpeg4ProfilesSupported>SP</tt:Mpeg4ProfilesSupported></tt:MPEG4>",
      "<tt:H264>", "<tt:H264ProfilesSupported>Baseline</tt:H264ProfilesSupported>"
                   "<tt:H264ProfilesSupported>Main</tt:H264ProfilesSupported>"
                   "<tt:H264ProfilesSupported>High</tt:H264ProfilesSupported></tt:H264>",
      "<tt:Extension><tt:H264>", "<tt:BitrateRange><tt:Min>64</tt:Min>", "</tt:Extension></trt:Options>"}},
    {"GetStreamUri", el("GetStreamUri", kStreamSetup + "<trt:ProfileToken>Profile_1</trt:ProfileToken>"),
     {"<trt:MediaUri><tt:Uri>rtsp://192.168.1.10:554/Streaming/Channels/101</tt:Uri>"
      "<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect><tt:InvalidAfterReboot>true</tt:InvalidAfterReboot>"
      "<tt:Timeout>PT0S</tt:Timeout></trt:MediaUri>"}},
    {"SetSynchronizationPoint", el("SetSynchronizationPoint", "<trt:ProfileToken>Profile_1</trt:ProfileToken>"),
     {"<trt:SetSynchronizationPointResponse></trt:SetSynchronizationPointResponse>"}},
    {"GetSnapshotUri", el("GetSnapshotUri", "<trt:ProfileToken>Profile_1</trt:ProfileToken>"),
     {"<trt:MediaUri><tt:Uri>http://192.168.1.10/onvif/snapshot?channel=1</tt:Uri>"}},
    {"GetOSDs", el("GetOSDs", "<trt:ConfigurationToken>VideoSourceConfig_1</trt:ConfigurationToken>"),
     {"<trt:OSDs token=\"OSD_Text_1\"><tt:VideoSourceConfigurationToken>VideoSourceConfig_1"
      "</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type>",
      "<tt:Position><tt:Type>Custom</tt:Type><tt:Pos x=\"-0.5\" y=\"0.75\"", "<tt:TextString><tt:Type>DateAndTime",
      "<tt:FontSize>32</tt:FontSize><tt:FontColor Transparent=\"50\"><tt:Color X=\"16\" Y=\"128\" Z=\"128\"",
      "<trt:OSDs token=\"OSD_Image_1\">", "<tt:Type>Image</tt:Type>",
      "<tt:Image><tt:ImgPath>http://camera.local/osd/logo.png</tt:ImgPath></tt:Image></trt:OSDs>"}},
    {"GetOSD", el("GetOSD", "<trt:OSDToken>OSD_Text_1</trt:OSDToken>"), {"<trt:OSD token=\"OSD_Text_1\">"}},
    {"GetOSDOptions", el("GetOSDOptions", "<trt:ConfigurationToken>VideoSourceConfig_1</trt:ConfigurationToken>"),
     {"<trt:OSDOptions><tt:MaximumNumberOfOSDs Total=\"4\" Image=\"1\" DateAndTime=\"1\"",
      "<tt:Type>Text</tt:Type><tt:Type>Image</tt:Type>", "<tt:PositionOption>UpperLeft</tt:PositionOption>",
      "<tt:TextOption><tt:Type>Plain</tt:Type><tt:Type>DateAndTime</tt:Type><tt:FontSizeRange>",
      "<tt:DateFormat>yyyy-MM-dd</tt:DateFormat>", "<tt:FontColor><tt:Color><tt:ColorList X=\"16\" Y=\"128\" Z=\"128\"",
      "<tt:ColorList X=\"235\" Y=\"128\" Z=\"128\" Colorspace=\"http://www.onvif.org/ver10/colorspace/YCbCr\"",
      "<tt:Transparent><tt:Min>0</tt:Min>", "<tt:ImageOption><tt:ImagePath>"}},
    {"SetOSD", el("SetOSD", kOsd), {"<trt:SetOSDResponse></trt:SetOSDResponse>"}},
    {"CreateOSD", el("CreateOSD", kOsd), {"<trt:CreateOSDResponse><trt:OSDToken>OSD_New_1</trt:OSDToken>"}},
    {"DeleteOSD", el("DeleteOSD", "<trt:OSDToken>OSD_1</trt:OSDToken>"), {"<trt:DeleteOSDResponse></trt:DeleteOSDResponse>"}},
};

// WithParamInterface adds the parameter to the existing fixture, so these tests keep its default
// handlers and MediaServed itself stays usable with plain TEST_F.
class MediaOperation : public MediaServed, public ::testing::WithParamInterface<OperationCase> {};

// Each operation by its action and by its element alone, SOAP 1.2 and 1.1.
TEST_P(MediaOperation, AnswersThroughTheServeLoop) {
  // Everything the test expects is derived from this row, so covering another operation takes a
  // new row and no new code.
  const OperationCase &c = GetParam();
  // For GetProfiles this gives "trt:GetProfiles", which is compared with last_operation and, with
  // "Response" appended, is also the name of the answer's element.
  const std::string op = std::string("trt:") + c.operation;
  // The two ways cover the two means of choosing a handler. The SOAP 1.2 pass names the operation
  // in its action, kMedia followed by "GetProfiles" for example; the SOAP 1.1 pass leaves the
  // action empty, so only the element in the body can decide.
  struct Way {
    const char *name;
    bool v12;
    std::string action;
  } ways[] = {{"action-12", true, kMedia + c.operation}, {"element-11", false, ""}};
  for (const Way &w : ways) {
    SCOPED_TRACE(w.name);
    // The fixture prepares a test once, but this loop serves two requests inside one test, so each
    // pass does its own reset.
    vesk_test::reset_handlers();
    Result r = exchange(w.v12 ? soap12(c.body, w.action) : soap11(c.body, w.action));
    // A failed ASSERT leaves the whole test function, so when the first way fails here the second
    // is not tried. The response is printed because it holds the fault text.
    ASSERT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(status_of(r.response), 200);
    // Exactly one request must have been counted, so a serve loop that ended without handling the
    // message does not pass.
    EXPECT_EQ(r.requests, 1);
    // Without an action the device-IO entry, once bound, serves
    // "trt:GetAudioSources" first; its answer is the same media response.
    if (w.action.empty() && std::string(c.operation) == "GetAudioSources") {
      // The looser check applies only to the pass without an action. With the media action given,
      // GetAudioSources must still end in the trt handler, as the else branch demands.
      EXPECT_TRUE(last_operation == "tmd:GetAudioSources" || last_operation == op) << last_operation;
    } else {
      // A correct-looking answer is not enough, since related operations return similar records;
      // this proves that the intended handler produced it.
      EXPECT_EQ(last_operation, op);
    }
    const void *request_seen = last_request;  // a copy: UBSan misreads a reference to the thread-local itself
    EXPECT_NE(request_seen, nullptr);
    std::string body = body_of(r.response);
    // The tag is left open so that attributes may follow the name. "<trt:GetProfileResponse" still
    // cannot match a GetProfilesResponse, because "Response" comes right after the operation name.
    EXPECT_NE(body.find("<" + op + "Response"), std::string::npos) << body;
    // The SetVideoEncoderConfiguration part begins at the SOAP-ENV:Body tag, so the body text
    // searched here has to include that tag.
    expect_in_order(body, c.parts);
    // The label joins operation and way, as in "GetProfiles-action-12", so the answers of the two
    // passes are kept apart.
    validate_later(std::string(c.operation) + "-" + w.name, r.response);
  }
}

// The lambda replaces the default numeric suffix, so a case can be selected as
// MediaOps/MediaOperation.AnswersThroughTheServeLoop/GetProfiles. GoogleTest accepts only letters,
// digits and underscores here and requires unique names.
INSTANTIATE_TEST_SUITE_P(MediaOps, MediaOperation, ::testing::ValuesIn(kOperations),
                         [](const auto &info) { return std::string(info.param.operation); });

// The three operations that also accept the action form without the slash.
TEST_F(MediaServed, SecondActionFormsReachTheSameOperation) {
  struct {
    const char *operation;
    std::string body;
  } cases[] = {{"GetVideoSources", el("GetVideoSources")},
               {"GetProfile", el("GetProfile", "<trt:ProfileToken>Profile_1</trt:ProfileToken>")},
               {"GetAudioSourceConfigurations", el("GetAudioSourceConfigurations")}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.operation);
    // Here the slash comes after the operation instead of before it: the action ends in
    // "wsdlGetVideoSources/" rather than "wsdl/GetVideoSources".
    Result r = exchange(soap12(c.body, kRoot + "ver10/media/wsdl" + c.operation + "/"));
    ASSERT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(last_operation, std::string("trt:") + c.operation);
    validate_later(c.operation, r.response);
  }
  // Only those three: for the others the slashless form matches nothing.
  Result r = exchange(soap12(el("GetProfiles"), kRoot + "ver10/media/wsdlGetProfiles/"));
  // The body holds a valid GetProfiles element and the request still fails, so an action that is
  // present but unknown is not rescued by the element name.
  EXPECT_EQ(r.error, SOAP_NO_METHOD);
}

// Empty answers: no profiles, no result record, no OSD extension elements.
TEST_F(MediaServed, EmptyResultsWriteTheBareResponseElement) {
  // The hooks ignore the request, so the token "P" need not name an existing profile. The rows
  // cover list answers as well as answers with a single record.
  struct {
    const char *operation;
    std::string body;
  } cases[] = {{"GetProfiles", el("GetProfiles")},
               {"GetProfile", el("GetProfile", "<trt:ProfileToken>P</trt:ProfileToken>")},
               {"GetVideoEncoderConfigurations", el("GetVideoEncoderConfigurations")},
               {"GetOSDs", el("GetOSDs")},
               {"GetStreamUri", el("GetStreamUri", kStreamSetup + "<trt:ProfileToken>P</trt:ProfileToken>")}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.operation);
    // The hook replaces the sample answer and returns 0 without touching the response record. That
    // reports success with nothing filled in, so the writer sees the record exactly as the serve
    // code prepared it.
    set_hook(std::string("trt:") + c.operation, [](struct soap *, void *, void *) { return 0; });
    Result r = exchange(soap12(c.body));
    ASSERT_EQ(r.rc, 0) << r.response;
    std::string tag = std::string("trt:") + c.operation + "Response";
    // The empty element must appear as a start and an end tag with nothing between them, for
    // example "<trt:GetOSDsResponse></trt:GetOSDsResponse>". A self-closing tag or a stray child
    // would fail the search.
    EXPECT_NE(body_of(r.response).find("<" + tag + "></" + tag + ">"), std::string::npos) << r.response;
  }
}

// A handler's nonzero result becomes the fault; nothing of the response is written.
TEST_F(MediaServed, HandlerFailureIsTheFault) {
  // soap_receiver_fault stores the fault text in the context and returns SOAP_FAULT, so returning
  // its result passes the failure on to the serve loop. A null detail leaves the fault with its
  // message alone.
  set_hook("trt:GetProfiles", [](struct soap *soap, void *, void *) {
    return soap_receiver_fault(soap, "camera busy", nullptr);
  });
  Result r = exchange(soap12(el("GetProfiles")));
  EXPECT_EQ(r.error, SOAP_FAULT);
  // Even the opening tag must be missing, which means the handler's result is looked at before any
  // of the response element is sent.
  EXPECT_EQ(r.response.find("GetProfilesResponse"), std::string::npos);
  EXPECT_NE(r.response.find("camera busy"), std::string::npos);
}

}  // namespace
