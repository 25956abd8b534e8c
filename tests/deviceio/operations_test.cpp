// SPDX-License-Identifier: MIT
// Every device-IO operation end to end through the serve loop, by its
// device-IO action and by its request element: which handler answers, and
// the response written in schema order (the media and device services'
// response elements for the four operations that share them).
#include "media/media_test.h"
#include "vesk/deviceio.h"

using namespace vesk_test;

namespace {

// The leading space lets it follow an element name directly. The namespace spells deviceIO with
// capitals while the action prefix below spells deviceio in lower case, so neither string can be
// built from the other.
const std::string kTmd = " xmlns:tmd=\"http://www.onvif.org/ver10/deviceIO/wsdl\"";
const std::string kDeviceIo = kRoot + "ver10/deviceio/wsdl/";

std::string tmd(const std::string &op, const std::string &content = "") {
  return element("tmd:" + op, kTmd, content);
}

// Serves both the device-IO handler and the device handler, because GetRelayOutputs answers with
// the same device record under either. The void pointer is cast unchecked, so hook this only to
// operations whose response is that record. The two relays differ in mode and idle state: index 0
// gives Monostable and closed, index 1 Bistable and open, which makes a swapped entry or a
// mixed-up text visible.
int fill_relays(struct soap *s, void *, void *rs) {
  auto *r = static_cast<_tds__GetRelayOutputsResponse *>(rs);
  // The count and the array go together: the writer emits as many elements as the count says, so a
  // count above the two entries made here would read past them.
  r->__sizeRelayOutputs = 2;
  r->RelayOutputs = make<tt__RelayOutput>(s, 2);
  const char *tokens[] = {"Relay_1", "Relay_2"};
  for (int i = 0; i < 2; ++i) {
    r->RelayOutputs[i].token = text(tokens[i]);
    auto *p = r->RelayOutputs[i].Properties = make<tt__RelayOutputSettings>(s);
    p->Mode = i ? tt__RelayMode__Bistable : tt__RelayMode__Monostable;
    p->DelayTime = text("PT5S");
    p->IdleState = i ? tt__RelayIdleState__open : tt__RelayIdleState__closed;
  }
  return 0;
}

// One row drives two exchanges, one with the device-IO action and one without, and both must give
// the same parts. In parts, neighbouring literals with no comma between them join into one string
// that must match without a gap, while a comma lets other output stand in between.
struct OperationCase {
  const char *operation;          // "GetRelayOutputs"
  std::string body;               // request element
  const char *by_element;         // the handler reached without an action
  Hook fill;                      // fills the response (null: leave it empty)
  std::vector<std::string> parts;  // must appear in the response, in this order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const OperationCase &c, std::ostream *os) { *os << c.operation; }

// Rows use kTmd while they are initialized, which works because dynamic initialization within a
// source file runs from top to bottom; keep the table below it. The prefix of by_element also
// decides which hooks the test sets.
const OperationCase kOperations[] = {
    {"GetServiceCapabilities", tmd("GetServiceCapabilities"), "tmd:GetServiceCapabilities",
     [](struct soap *s, void *, void *rs) {
       // Only four of the counts are set. The expected text has zeros for VideoOutputs,
       // AudioOutputs and SerialPorts, so the row relies on make handing out zeroed records.
       auto *c = static_cast<_tmd__GetServiceCapabilitiesResponse *>(rs)->Capabilities = make<tmd__Capabilities>(s);
       c->VideoSources = 1;
       c->AudioSources = 1;
       c->RelayOutputs = 2;
       c->DigitalInputs = 3;
       return 0;
     },
     {"<tmd:GetServiceCapabilitiesResponse><tmd:Capabilities VideoSources=\"1\" VideoOutputs=\"0\" AudioSources=\"1\""
      " AudioOutputs=\"0\" RelayOutputs=\"2\" SerialPorts=\"0\" DigitalInputs=\"3\""}},
    {"GetRelayOutputOptions", tmd("GetRelayOutputOptions", "<tmd:RelayOutputToken>Relay_1</tmd:RelayOutputToken>"),
     "tmd:GetRelayOutputOptions",
     [](struct soap *s, void *, void *rs) {
       auto *r = static_cast<_tmd__GetRelayOutputOptionsResponse *>(rs);
       r->__sizeRelayOutputOptions = 2;
       auto *o = r->RelayOutputOptions = make<tmd__RelayOutputOptions>(s, 2);
       o[0].token = text("Relay_1");
       o[0].__sizeMode = 2;
       o[0].Mode = make<tt__RelayMode>(s, 2);
       o[0].Mode[0] = tt__RelayMode__Monostable;
       o[0].Mode[1] = tt__RelayMode__Bistable;
       o[0].DelayTimes = text("1 120");
       // Discrete is a pointer, so an explicit false is written as an element while a null would
       // leave it out. Relay_2 below leaves DelayTimes and Discrete unset, and its expected text
       // goes straight from the mode to the closing tag.
       o[0].Discrete = value(s, xsd__boolean__false_);
       o[1].token = text("Relay_2");
       o[1].__sizeMode = 1;
       o[1].Mode = make<tt__RelayMode>(s, 1);
       o[1].Mode[0] = tt__RelayMode__Bistable;
       return 0;
     },
     {"<tmd:RelayOutputOptions token=\"Relay_1\"><tmd:Mode>Monostable</tmd:Mode><tmd:Mode>Bistable</tmd:Mode>"
      "<tmd:DelayTimes>1 120</tmd:DelayTimes><tmd:Discrete>false</tmd:Discrete></tmd:RelayOutputOptions>"
      "<tmd:RelayOutputOptions token=\"Relay_2\"><tmd:Mode>Bistable</tmd:Mode></tmd:RelayOutputOptions>"
      "</tmd:GetRelayOutputOptionsResponse>"}},
    // The media element without an action comes to the device-IO skeleton
    // first (its row precedes the media service's).
    {"GetAudioSources", "<trt:GetAudioSources" + media_test::kTrt + "/>", "tmd:GetAudioSources",
     [](struct soap *s, void *, void *rs) {
       auto *r = static_cast<_trt__GetAudioSourcesResponse *>(rs);
       r->__sizeAudioSources = 1;
       r->AudioSources = make<tt__AudioSource>(s);
       r->AudioSources->token = text("AudioSource_1");
       r->AudioSources->Channels = 2;
       return 0;
     },
     {"<trt:GetAudioSourcesResponse><trt:AudioSources token=\"AudioSource_1\"><tt:Channels>2</tt:Channels>"
      "</trt:AudioSources></trt:GetAudioSourcesResponse>"}},
    {"GetVideoSources", "<trt:GetVideoSources" + media_test::kTrt + "/>", "trt:GetVideoSources",
     [](struct soap *s, void *, void *rs) {
       auto *r = static_cast<_trt__GetVideoSourcesResponse *>(rs);
       r->__sizeVideoSources = 1;
       // One list of parts has to fit both ways: under the action this hook fills the answer, and
       // without an action the media handler supplies it, so both must show the same sample.
       r->VideoSources = media_test::sample_video_source(s);
       return 0;
     },
     {"<trt:GetVideoSourcesResponse><trt:VideoSources token=\"VideoSource_1\"><tt:Framerate>",
      "</trt:VideoSources></trt:GetVideoSourcesResponse>"}},
    {"GetRelayOutputs", "<tds:GetRelayOutputs/>", "tds:GetRelayOutputs", fill_relays,
     {"<tds:GetRelayOutputsResponse><tds:RelayOutputs token=\"Relay_1\"><tt:Properties><tt:Mode>Monostable</tt:Mode>"
      "<tt:DelayTime>PT5S</tt:DelayTime><tt:IdleState>closed</tt:IdleState></tt:Properties></tds:RelayOutputs>"
      "<tds:RelayOutputs token=\"Relay_2\"><tt:Properties><tt:Mode>Bistable</tt:Mode>",
      "<tt:IdleState>open</tt:IdleState></tt:Properties></tds:RelayOutputs></tds:GetRelayOutputsResponse>"}},
    {"SetRelayOutputSettings",
     tmd("SetRelayOutputSettings",
         "<tmd:RelayOutput token=\"Relay_1\"><tt:Properties><tt:Mode>Bistable</tt:Mode><tt:DelayTime>PT1S</tt:DelayTime>"
         "<tt:IdleState>open</tt:IdleState></tt:Properties></tmd:RelayOutput>"),
     "tmd:SetRelayOutputSettings", nullptr,
     {"<SOAP-ENV:Body><tmd:SetRelayOutputSettingsResponse></tmd:SetRelayOutputSettingsResponse>"}},
    {"SetRelayOutputState",
     "<tds:SetRelayOutputState><tds:RelayOutputToken>Relay_1</tds:RelayOutputToken>"
     "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>",
     "tds:SetRelayOutputState", nullptr,
     {"<SOAP-ENV:Body><tds:SetRelayOutputStateResponse></tds:SetRelayOutputStateResponse>"}},
    {"GetDigitalInputs", tmd("GetDigitalInputs"), "tmd:GetDigitalInputs",
     [](struct soap *s, void *, void *rs) {
       auto *r = static_cast<_tmd__GetDigitalInputsResponse *>(rs);
       r->__sizeDigitalInputs = 2;
       r->DigitalInputs = make<tt__DigitalInput>(s, 2);
       r->DigitalInputs[0].token = text("Input_1");
       r->DigitalInputs[1].token = text("Input_2");
       return 0;
     },
     {"<tmd:GetDigitalInputsResponse><tmd:DigitalInputs token=\"Input_1\"></tmd:DigitalInputs>"
      "<tmd:DigitalInputs token=\"Input_2\"></tmd:DigitalInputs></tmd:GetDigitalInputsResponse>"}},
};

// Takes the parameter through WithParamInterface because the fixture already brings the test base
// class; TestWithParam would add a second one.
class DeviceIoOperations : public media_test::MediaServed, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(DeviceIoOperations, ServedByActionAndByElement) {
  const OperationCase &c = GetParam();
  // Under the action the handler has the tmd prefix whatever prefix the body has:
  // SetRelayOutputState is sent as a tds element and still expects tmd:SetRelayOutputState.
  const std::string own = std::string("tmd:") + c.operation;
  if (c.fill) {
    set_hook(own, c.fill);
    // Without an action some elements reach the device or media handler;
    // the device fallbacks take the same hooks, the media handlers answer
    // with their own sample.
    if (std::string(c.by_element).rfind("tds:", 0) == 0) set_hook(c.by_element, c.fill);
  }
  // For GetRelayOutputs the pairs are the device-IO action with tmd:GetRelayOutputs, and an empty
  // action with tds:GetRelayOutputs. For GetDigitalInputs both pairs name the same handler.
  struct {
    std::string action;
    std::string handler;
  } ways[] = {{kDeviceIo + c.operation, own}, {"", c.by_element}};
  for (const auto &way : ways) {
    SCOPED_TRACE(way.action.empty() ? "no action" : way.action);
    // Needed where both ways expect one handler: without the reset, the name recorded by the first
    // exchange would satisfy the second even if no handler ran.
    last_operation.clear();
    Result r = exchange(soap12(c.body, way.action));
    ASSERT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(status_of(r.response), 200);
    EXPECT_EQ(last_operation, way.handler);
    expect_in_order(r.response, c.parts);
    validate_later(std::string(c.operation) + (way.action.empty() ? "-element" : "-action"), r.response);
  }
}

// GoogleTest requires unique names made of letters, digits and underscores, so a second row for
// the same operation would need another name source.
INSTANTIATE_TEST_SUITE_P(All, DeviceIoOperations, ::testing::ValuesIn(kOperations),
                         [](const auto &info) { return std::string(info.param.operation); });

// Reading the media and device requests under the device-IO actions: the
// handler gets the shared request record.
TEST_F(Served, DeviceIoSetRelayOutputStateReadsTheDeviceRequest) {
  // The state comes before the token here, the reverse of the order in the table above, and is
  // read all the same. The texts are case sensitive: Inactive with a capital is a type error even
  // though strict mode is off.
  struct {
    const char *state;
    int error;
    int code;
  } cases[] = {{"inactive", 0, tt__RelayLogicalState__inactive}, {"active", 0, tt__RelayLogicalState__active},
               {"Inactive", SOAP_TYPE, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.state);
    Result r = request<_tds__SetRelayOutputState>(
        "tmd:SetRelayOutputState",
        "<tds:SetRelayOutputState><tds:LogicalState>" + std::string(c.state) +
            "</tds:LogicalState><tds:RelayOutputToken>Relay_2</tds:RelayOutputToken></tds:SetRelayOutputState>",
        [&](auto *q) {
          EXPECT_STREQ(q->RelayOutputToken, "Relay_2");
          EXPECT_EQ(static_cast<int>(q->LogicalState), c.code);
        },
        false, kDeviceIo + "SetRelayOutputState");
    EXPECT_EQ(r.error, c.error) << r.response;
  }
}

// Row 65 holds the media element: without an action GetAudioSources is the
// device-IO handler's; the media handler is reached by the media action.
TEST_F(Served, DeviceIoAudioSourcesDispatch) {
  const std::string body = "<trt:GetAudioSources" + media_test::kTrt + "/>";
  struct {
    std::string action;
    const char *handler;
  } cases[] = {{"", "tmd:GetAudioSources"},
               {kDeviceIo + "GetAudioSources", "tmd:GetAudioSources"},
               {media_test::kMedia + "GetAudioSources", "trt:GetAudioSources"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.action);
    // The first two rows expect the same handler, so a stale name would hide a missed dispatch.
    last_operation.clear();
    Result r = exchange(soap12(body, c.action));
    EXPECT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(last_operation, c.handler);
    EXPECT_NE(r.response.find("<trt:GetAudioSourcesResponse"), std::string::npos) << r.response;
  }
}

// The video sources skeleton reads only the media element: its own element
// reaches it without an action but is refused, with the action too.
TEST_F(Served, DeviceIoVideoSourcesReadOnlyTheMediaElement) {
  // The media element without an action has no row here because it goes to the media handler, as
  // the GetVideoSources row of the table shows.
  struct {
    std::string body;
    std::string action;
    int error;
  } cases[] = {{tmd("GetVideoSources"), "", SOAP_TAG_MISMATCH},
               {tmd("GetVideoSources"), kDeviceIo + "GetVideoSources", SOAP_TAG_MISMATCH},
               {"<trt:GetVideoSources" + media_test::kTrt + "/>", kDeviceIo + "GetVideoSources", 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.body + " " + c.action);
    last_operation.clear();
    Result r = exchange(soap12(c.body, c.action));
    EXPECT_EQ(r.error, c.error) << r.response;
    // An empty name shows that the refusal came before a handler ran; the reset above is what
    // makes that visible.
    EXPECT_EQ(last_operation, c.error ? "" : "tmd:GetVideoSources");
    if (c.error) {
      EXPECT_NE(r.response.find("Fault"), std::string::npos) << r.response;
    }
  }
}

// The relay elements of the device service reach the device-IO skeletons
// only by the device-IO actions; the device actions reach the device ones.
TEST_F(Served, DeviceIoRelayElementsDispatch) {
  // The bodies are empty elements, so a SetRelayOutputState with neither token nor state still
  // gets through outside strict mode. Rows that share a body differ only in the action, which
  // shows that the action wins over the element's own prefix.
  struct {
    std::string body;
    std::string action;
    const char *handler;
  } cases[] = {
      {"<tds:GetRelayOutputs/>", kDeviceIo + "GetRelayOutputs", "tmd:GetRelayOutputs"},
      {"<tds:GetRelayOutputs/>", kRoot + "ver10/device/wsdl/GetRelayOutputs", "tds:GetRelayOutputs"},
      {"<tds:GetRelayOutputs/>", "", "tds:GetRelayOutputs"},
      {"<tds:SetRelayOutputState/>", kDeviceIo + "SetRelayOutputState", "tmd:SetRelayOutputState"},
      {"<tds:SetRelayOutputState/>", "", "tds:SetRelayOutputState"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.body + " " + c.action);
    last_operation.clear();
    Result r = exchange(soap12(c.body, c.action));
    EXPECT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(last_operation, c.handler);
  }
}

}  // namespace
