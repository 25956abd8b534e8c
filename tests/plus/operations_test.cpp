// SPDX-License-Identifier: MIT
// Every plus operation of tracks, masks, the PTZ area, the encoder, inputs,
// relays, channels and capabilities end to end through the serve loop, by
// its action and by its request element: its own handler answers, and the
// response comes out in writer order (and is checked against the plus
// schema after the run).
#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/in_order.h"
#include "support/records.h"
#include "vesk/plus.h"

using namespace vesk_test;

namespace {

// These declarations go on the request element that el builds, so the fragments below can use the
// prefixes without declaring them.
const std::string kNs = " xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\""
                        " xmlns:tvxt=\"http://www.onvif.org/ver10/plus/schema\""
                        " xmlns:tt=\"http://www.onvif.org/ver10/schema\"";
// Followed by an operation name, this gives the action of a request.
const std::string kPlus = kRoot + "ver10/plus/wsdl/";
// The shared fragments have to stay above kOperations. Its initializer reads them, and objects at
// namespace scope in one file are initialized from top to bottom.
const std::string kProfile = "<tvx:ProfileToken>Profile_1</tvx:ProfileToken>";
const std::string kTrack = "<tvx:TrackToken>Track_1</tvx:TrackToken>";
const std::string kConfig = "<tvx:ConfigurationToken>VideoSourceConfig_1</tvx:ConfigurationToken>";
// The mask sent is a rectangle with four points, while the masks that sample_mask puts in the
// responses are triangles. A response therefore cannot match by echoing the request.
const std::string kMask =
    "<tvx:PrivacyMask token=\"M1\"><tvxt:VideoSourceConfigurationToken>VideoSourceConfig_1"
    "</tvxt:VideoSourceConfigurationToken><tvxt:Type>Rectangle</tvxt:Type><tvxt:MaskArea>"
    "<tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"100\" y=\"0\"/><tt:Point x=\"100\" y=\"80\"/><tt:Point x=\"0\" y=\"80\"/>"
    "</tvxt:MaskArea></tvx:PrivacyMask>";

// The argument is the name of the request element, which is not always the operation name:
// GetRelayOutputs is requested with an element called GetRelayOutputsRequest.
std::string el(const std::string &op, const std::string &content = "") { return element("tvx:" + op, kNs, content); }

// Builds n masks in one block of context memory, so they stay valid until the response has been
// written. The first is M1 and every later one M2, so the tokens are distinct for n up to 2.
tvxt__PrivacyMaskConfiguration *sample_mask(struct soap *s, int n) {
  auto *m = make<tvxt__PrivacyMaskConfiguration>(s, n);
  for (int i = 0; i < n; ++i) {
    m[i].token = text(i ? "M2" : "M1");
    m[i].VideoSourceConfigurationToken = make<tvxt__PrivacyMaskReference>(s);
    m[i].VideoSourceConfigurationToken->__item = text("VideoSourceConfig_1");
    m[i].Type = value(s, tvxt__PolygonType__Triangle);
    m[i].MaskArea = make<tt__Polygon>(s);
    m[i].MaskArea->__sizePoint = 3;
    auto *p = m[i].MaskArea->Point = make<tt__Vector>(s, 3);
    const float xy[][2] = {{0, 0}, {64, 0}, {0, 48}};
    // The coordinates are pointers to optional values. A pointed-to 0 is still written, as in
    // x="0" y="0", where a null pointer would mean no value at all. The second point gives x="64"
    // y="0", which the GetPrivacyMask row looks for.
    for (int k = 0; k < 3; ++k) p[k].x = value(s, xy[k][0]), p[k].y = value(s, xy[k][1]);
  }
  return m;
}

tvxt__VideoEncoderConfiguration *sample_encoder(struct soap *s, int n) {
  auto *e = make<tvxt__VideoEncoderConfiguration>(s, n);
  for (int i = 0; i < n; ++i) {
    e[i].token = text(i ? "VideoEncoder_2" : "VideoEncoder_1");
    e[i].Name = text(i ? "SubStream" : "MainStream");
    e[i].UseCount = 1;
    // Only the first configuration gets an encoding. In the second the pointer stays null, and the
    // expected text of GetVideoEncoderConfigurations has Smoothy directly after UseCount to show
    // that the element is left out.
    if (!i) e[i].Encoding = value(s, tvxt__VideoEncoding__H265);
    e[i].Smoothy = value(s, 0.5f);
    e[i].Bitratetype = text("VBR");
  }
  return e;
}

// The operation name is used several times over: as the end of the action, as the hook name after
// the tvx prefix, in the validation label and as the test name. It therefore has to be unique in
// the table and a plain identifier.
struct OperationCase {
  const char *operation;
  std::string body;
  Hook fill;                       // fills the response (null: leave it empty)
  std::vector<std::string> parts;  // must appear in the response, in this order
};

// GoogleTest finds this function by argument-dependent lookup when it describes a parameter.
// Without it, a failure message would show the raw bytes of the struct.
void PrintTo(const OperationCase &c, std::ostream *os) { *os << c.operation; }

// Rows without a fill function expect the empty response element right after the Body start tag,
// so any content in it would break the match. In the other rows the hook sets each array together
// with its count, and returns 0 to report success.
const OperationCase kOperations[] = {
    {"GetServiceCapabilities", el("GetServiceCapabilities"),
     [](struct soap *s, void *, void *rs) {
       // The chained assignment attaches the new record to the response and keeps a pointer for
       // filling it. SVAC is set to false explicitly so that it is written as an attribute; the
       // expected start tag has no room for the capabilities left null.
       auto *c = static_cast<_tvx__GetServiceCapabilitiesResponse *>(rs)->Capabilities = make<tvx__Capabilities>(s);
       c->PTZTrack = value(s, xsd__boolean__true_);
       c->SVAC = value(s, xsd__boolean__false_);
       return 0;
     },
     {"<tvx:GetServiceCapabilitiesResponse><tvx:Capabilities PTZTrack=\"true\" SVAC=\"false\">"}},
    {"CreateTrack", el("CreateTrack", kProfile),
     [](struct soap *, void *, void *rs) {
       static_cast<_tvx__CreateTrackResponse *>(rs)->TrackToken = text("Track_1");
       return 0;
     },
     {"<tvx:CreateTrackResponse><tvx:TrackToken>Track_1</tvx:TrackToken></tvx:CreateTrackResponse>"}},
    {"OperateTrackRecord", el("OperateTrackRecord", kProfile + kTrack + "<tvx:Operation>Start</tvx:Operation>"), nullptr,
     {"<SOAP-ENV:Body><tvx:OperateTrackRecordResponse></tvx:OperateTrackRecordResponse>"}},
    {"DeleteTrack", el("DeleteTrack", kProfile + kTrack), nullptr,
     {"<SOAP-ENV:Body><tvx:DeleteTrackResponse></tvx:DeleteTrackResponse>"}},
    {"GetTracks", el("GetTracks", kProfile),
     [](struct soap *s, void *, void *rs) {
       auto *r = static_cast<_tvx__GetTracksResponse *>(rs);
       r->__sizeTrack = 2;
       r->Track = make<tvx__Track>(s, 2);
       r->Track[0].token = text("Track_1");
       r->Track[0].Name = text("Gate");
       // Only the first track has a status, so the second must come out without a Status element.
       // AutoStart is a plain value and not a pointer, so it is written as false for the second
       // track although nothing sets it.
       r->Track[0].Status = make<tvxt__PTZTrackStatus>(s);
       r->Track[0].Status->State = tvxt__PTZTrackState__Touring;
       r->Track[0].AutoStart = xsd__boolean__true_;
       r->Track[1].token = text("Track_2");
       r->Track[1].Name = text("Yard");
       return 0;
     },
     {"<tvx:Track token=\"Track_1\"><tvxt:Name>Gate</tvxt:Name><tvxt:Status><tvxt:State>Touring</tvxt:State>"
      "</tvxt:Status><tvxt:AutoStart>true</tvxt:AutoStart></tvx:Track>",
      "<tvx:Track token=\"Track_2\"><tvxt:Name>Yard</tvxt:Name><tvxt:AutoStart>false</tvxt:AutoStart></tvx:Track>"}},
    {"GetTrackOptions", el("GetTrackOptions", kProfile),
     [](struct soap *s, void *, void *rs) {
       auto *o = static_cast<_tvx__GetTrackOptionsResponse *>(rs)->Options = make<tvxt__PTZTrackOptions>(s);
       o->MaximumNumberOfPTZTracks = 4;
       // The count has to match the list passed to array below, because the writer has no other
       // way to know the length. AutoStart is left alone and still appears in the expected text as
       // false.
       o->__sizePTZTrackOperation = 2;
       o->PTZTrackOperation = array<enum tvxt__PTZTrackOperation>(s, {tvxt__PTZTrackOperation__Start,
                                                                       tvxt__PTZTrackOperation__Pause});
       return 0;
     },
     {"<tvx:Options><tvxt:MaximumNumberOfPTZTracks>4</tvxt:MaximumNumberOfPTZTracks>"
      "<tvxt:PTZTrackOperation>Start</tvxt:PTZTrackOperation><tvxt:PTZTrackOperation>Pause</tvxt:PTZTrackOperation>"
      "<tvxt:AutoStart>false</tvxt:AutoStart></tvx:Options>"}},
    {"OperateTrack", el("OperateTrack", kProfile + kTrack + "<tvx:Operation>Stop</tvx:Operation>"), nullptr,
     {"<SOAP-ENV:Body><tvx:OperateTrackResponse></tvx:OperateTrackResponse>"}},
    {"CreatePrivacyMask", el("CreatePrivacyMask", kMask),
     [](struct soap *, void *, void *rs) {
       static_cast<_tvx__CreatePrivacyMaskResponse *>(rs)->PrivacyMaskToken = text("M1");
       return 0;
     },
     {"<tvx:PrivacyMaskToken>M1</tvx:PrivacyMaskToken>"}},
    {"GetPrivacyMasks", el("GetPrivacyMasks", kConfig),
     [](struct soap *s, void *, void *rs) {
       auto *r = static_cast<_tvx__GetPrivacyMasksResponse *>(rs);
       r->__sizePrivacyMask = 2;
       r->PrivacyMask = sample_mask(s, 2);
       return 0;
     },
     {"<tvx:PrivacyMask token=\"M1\"><tvxt:VideoSourceConfigurationToken>VideoSourceConfig_1"
      "</tvxt:VideoSourceConfigurationToken><tvxt:Type>Triangle</tvxt:Type><tvxt:MaskArea><tt:Point x=\"0\" y=\"0\">",
      "<tvx:PrivacyMask token=\"M2\">"}},
    {"GetPrivacyMask", el("GetPrivacyMask", kConfig + "<tvx:PrivacyMaskToken>M1</tvx:PrivacyMaskToken>"),
     [](struct soap *s, void *, void *rs) {
       static_cast<_tvx__GetPrivacyMaskResponse *>(rs)->PrivacyMask = sample_mask(s, 1);
       return 0;
     },
     {"<tvx:GetPrivacyMaskResponse><tvx:PrivacyMask token=\"M1\">", "<tt:Point x=\"64\" y=\"0\">"}},
    {"GetPrivacyMaskOptions", el("GetPrivacyMaskOptions", kConfig),
     [](struct soap *s, void *, void *rs) {
       auto *o = static_cast<_tvx__GetPrivacyMaskOptionsResponse *>(rs)->Options = make<tvxt__PrivacyMaskOptions>(s);
       o->MaximumNumberOfPrivacyMasks = 4;
       o->__sizePolygonType = 1;
       o->PolygonType = array<enum tvxt__PolygonType>(s, {tvxt__PolygonType__Other});
       return 0;
     },
     {"<tvxt:MaximumNumberOfPrivacyMasks>4</tvxt:MaximumNumberOfPrivacyMasks><tvxt:PolygonType>Other</tvxt:PolygonType>"}},
    {"SetPrivacyMask", el("SetPrivacyMask", kMask), nullptr,
     {"<SOAP-ENV:Body><tvx:SetPrivacyMaskResponse></tvx:SetPrivacyMaskResponse>"}},
    {"DeletePrivacyMask", el("DeletePrivacyMask", kConfig + "<tvx:PrivacyMaskToken>M1</tvx:PrivacyMaskToken>"), nullptr,
     {"<SOAP-ENV:Body><tvx:DeletePrivacyMaskResponse></tvx:DeletePrivacyMaskResponse>"}},
    {"OperatePtzArea",
     el("OperatePtzArea", kProfile + "<tvx:Operation>PtzAreaIn</tvx:Operation><tvx:Verctors><tvxt:LeftupPoint x=\"0\" "
                          "y=\"0.5\"/><tvxt:RightDownPoint x=\"0.5\" y=\"0\"/></tvx:Verctors>"),
     nullptr, {"<SOAP-ENV:Body><tvx:OperatePtzAreaResponse></tvx:OperatePtzAreaResponse>"}},
    {"SetVideoEncoderConfiguration",
     el("SetVideoEncoderConfiguration",
        "<tvx:Configuration token=\"VideoEncoder_1\"><tvxt:Name>MainStream</tvxt:Name><tvxt:UseCount>1</tvxt:UseCount>"
        "<tvxt:Encoding>H265</tvxt:Encoding></tvx:Configuration>"),
     nullptr, {"<SOAP-ENV:Body><tvx:SetVideoEncoderConfigurationResponse></tvx:SetVideoEncoderConfigurationResponse>"}},
    {"GetVideoEncoderConfiguration",
     el("GetVideoEncoderConfiguration", "<tvx:ConfigurationToken>VideoEncoder_1</tvx:ConfigurationToken>"),
     [](struct soap *s, void *, void *rs) {
       static_cast<_tvx__GetVideoEncoderConfigurationResponse *>(rs)->Configuration = sample_encoder(s, 1);
       return 0;
     },
     {"<tvx:Configuration token=\"VideoEncoder_1\"><tvxt:Name>MainStream</tvxt:Name><tvxt:UseCount>1</tvxt:UseCount>"
      "<tvxt:Encoding>H265</tvxt:Encoding><tvxt:Smoothy>0.5</tvxt:Smoothy><tvxt:Bitratetype>VBR</tvxt:Bitratetype>"
      "</tvx:Configuration>"}},
    {"GetVideoEncoderConfigurations", el("GetVideoEncoderConfigurations"),
     [](struct soap *s, void *, void *rs) {
       auto *r = static_cast<_tvx__GetVideoEncoderConfigurationsResponse *>(rs);
       r->__sizeConfigurations = 2;
       r->Configurations = sample_encoder(s, 2);
       return 0;
     },
     {"<tvx:Configurations token=\"VideoEncoder_1\">",
      "<tvx:Configurations token=\"VideoEncoder_2\"><tvxt:Name>SubStream</tvxt:Name><tvxt:UseCount>1</tvxt:UseCount>"
      "<tvxt:Smoothy>"}},
    {"GetVideoEncoderConfigurationOptions",
     el("GetVideoEncoderConfigurationOptions", kProfile),
     [](struct soap *s, void *, void *rs) {
       auto *o = static_cast<_tvx__GetVideoEncoderConfigurationOptionsResponse *>(rs)->Options =
           make<tvxt__VideoEncoderConfigurationOptions>(s);
       o->__sizeEncoding = 2;
       o->Encoding = array<enum tvxt__VideoEncoding>(s, {tvxt__VideoEncoding__H265, tvxt__VideoEncoding__SVAC});
       o->Smoothy = make<tt__FloatRange>(s);
       // Only Max is set, yet the expected text also has Min with the value 0, since both ends of
       // the range are plain numbers that are always written.
       o->Smoothy->Max = 1;
       o->EncodeCap = text("CBR VBR");
       return 0;
     },
     {"<tvx:Options><tvxt:Encoding>H265</tvxt:Encoding><tvxt:Encoding>SVAC</tvxt:Encoding><tvxt:Smoothy><tt:Min>0"
      "</tt:Min><tt:Max>1</tt:Max></tvxt:Smoothy><tvxt:EncodeCap>CBR VBR</tvxt:EncodeCap></tvx:Options>"}},
    {"GetDigitalInputs", el("GetDigitalInputs"),
     [](struct soap *s, void *, void *rs) {
       auto *r = static_cast<_tvx__GetDigitalInputsResponse *>(rs);
       r->__sizeDigitalInput = 2;
       r->DigitalInput = make<tvxt__DigitalInput>(s, 2);
       r->DigitalInput[0].Token = text("DigitalInput_1");
       r->DigitalInput[1].Token = text("DigitalInput_2");
       // The first input gets nothing but its token, so it shows the zero values: idle state
       // closed and Enable false. The second sets both fields to the opposite, so the two entries
       // cannot be confused.
       r->DigitalInput[1].IdleState = tt__RelayIdleState__open;
       r->DigitalInput[1].Enable = xsd__boolean__true_;
       return 0;
     },
     {"<tvx:DigitalInput><tvxt:Token>DigitalInput_1</tvxt:Token><tvxt:IdleState>closed</tvxt:IdleState>"
      "<tvxt:Enable>false</tvxt:Enable></tvx:DigitalInput>",
      "<tvxt:IdleState>open</tvxt:IdleState><tvxt:Enable>true</tvxt:Enable>"}},
    {"GetChannelBasicInfo", el("GetChannelBasicInfo"),
     [](struct soap *s, void *, void *rs) {
       auto *r = static_cast<_tvx__GetChannelBasicInfoResponse *>(rs);
       r->__sizeChannelBasicInfo = 1;
       auto *c = r->ChannelBasicInfo = make<tvxt__ChannelBasicInfo>(s);
       c->VideoSourceToken = text("VideoSource_1");
       // The address type is not set and comes out as IPv4, its zero value, ahead of the address
       // text.
       c->IpAddress = make<tt__IPAddress>(s);
       c->IpAddress->IPv4Address = text("192.0.2.7");
       c->ChlName = text("Gate");
       return 0;
     },
     {"<tvx:ChannelBasicInfo><tvxt:VideoSourceToken>VideoSource_1</tvxt:VideoSourceToken><tvxt:IpAddress>"
      "<tt:Type>IPv4</tt:Type><tt:IPv4Address>192.0.2.7</tt:IPv4Address></tvxt:IpAddress>"
      "<tvxt:ChlName>Gate</tvxt:ChlName></tvx:ChannelBasicInfo>"}},
    {"GetRelayOutputs", el("GetRelayOutputsRequest"),
     [](struct soap *s, void *, void *rs) {
       auto *r = static_cast<_tvx__GetRelayOutputsResponse *>(rs);
       r->__sizeRelayOutputs = 1;
       r->RelayOutputs = make<tt__RelayOutput>(s);
       r->RelayOutputs->token = text("relay0");
       // Mode and IdleState keep their zero values, which are written as Monostable and closed.
       // DelayTime is the only setting given a text here.
       auto *p = r->RelayOutputs->Properties = make<tt__RelayOutputSettings>(s);
       p->DelayTime = text("PT1S");
       return 0;
     },
     {"<tvx:GetRelayOutputsResponse><tvx:RelayOutputs token=\"relay0\"><tt:Properties><tt:Mode>Monostable</tt:Mode>"
      "<tt:DelayTime>PT1S</tt:DelayTime><tt:IdleState>closed</tt:IdleState></tt:Properties></tvx:RelayOutputs>"
      "</tvx:GetRelayOutputsResponse>"}},
};

// Served is already a complete fixture, as the plain TEST_F at the end of the file shows. The
// parameter is therefore added through WithParamInterface, because TestWithParam would bring in a
// second testing::Test base.
class PlusOperations : public Served, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(PlusOperations, ServedByActionAndByElement) {
  const OperationCase &c = GetParam();
  const std::string own = std::string("tvx:") + c.operation;
  if (c.fill) set_hook(own, c.fill);
  // The first pass names the operation in the action; the second sends no action, so only the
  // request element can select the handler. For GetRelayOutputs the two names differ, and both
  // must still lead to tvx:GetRelayOutputs.
  for (const std::string &action : {kPlus + c.operation, std::string()}) {
    SCOPED_TRACE(action.empty() ? "no action" : action);
    // Without this reset, the name recorded in the first pass would still be there in the second
    // and would hide a request that reached no handler.
    last_operation.clear();
    Result r = exchange(soap12(c.body, action));
    ASSERT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(status_of(r.response), 200);
    EXPECT_EQ(last_operation, own);
    expect_in_order(r.response, c.parts);
    // The suffix keeps the labels of the two passes apart, so each response is registered for the
    // later schema check under its own name.
    validate_later(std::string("Plus") + c.operation + (action.empty() ? "-element" : "-action"), r.response);
  }
}

// The last argument names each instance after its operation instead of its index, so one row can
// be picked with a test filter. GoogleTest requires these names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, PlusOperations, ::testing::ValuesIn(kOperations),
                         [](const auto &info) { return std::string(info.param.operation); });

// A GetTracks handler that sets no array writes an empty response element.
TEST_F(Served, PlusEmptyTrackList) {
  // No action is passed and no hook is installed by this test, so the request is found by its
  // element and the track list stays unset. The expected text runs to the end of the Body, which
  // rules out a stray Track element.
  Result r = exchange(soap12(el("GetTracks", kProfile)));
  ASSERT_EQ(r.rc, 0) << r.response;
  EXPECT_NE(r.response.find("<SOAP-ENV:Body><tvx:GetTracksResponse></tvx:GetTracksResponse></SOAP-ENV:Body>"),
            std::string::npos)
      << r.response;
}

}  // namespace
