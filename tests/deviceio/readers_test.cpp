// SPDX-License-Identifier: MIT
// The device-IO records: what the relay output reader hands to the handler,
// what strict mode refuses, and what the write-only records put on the wire.
#include "media/media_test.h"
#include "vesk/deviceio.h"

using namespace vesk_test;

namespace {

const std::string kTmd = " xmlns:tmd=\"http://www.onvif.org/ver10/deviceIO/wsdl\"";

std::string tmd(const std::string &op, const std::string &content = "") {
  return element("tmd:" + op, kTmd, content);
}

// Complete and in schema order, so it passes strict mode; rows that test something else use it to
// keep the properties from failing first.
const std::string kProperties =
    "<tt:Properties><tt:Mode>Monostable</tt:Mode><tt:DelayTime>PT2S</tt:DelayTime>"
    "<tt:IdleState>closed</tt:IdleState></tt:Properties>";

std::string set_relay(const std::string &relay) { return tmd("SetRelayOutputSettings", relay); }

// Sends each relay through the serve loop and looks at the typed record inside the handler.
// Accepted rows state their expectations in check; refused rows leave it null and are judged by
// the error code alone.
TEST_F(Served, DeviceIoRelayOutputRead) {
  // Longer than the 64 characters allowed for RelayOutputToken further down, which shows that the
  // token attribute has no such bound. One check captures it by reference, so it must outlive the
  // table.
  const std::string long_token(100, 'r');
  struct Case {
    const char *name;
    std::string relay;
    bool strict;
    // Three codes appear: a missing attribute gives SOAP_REQUIRED, a missing child SOAP_OCCURS,
    // and an enum text that is not in its table SOAP_TYPE. In these rows the first two come only
    // with strict mode; a capitalised Open is refused without it too.
    int error;
    std::function<void(const tt__RelayOutput &)> check;
  };
  const Case cases[] = {
      {"Complete", "<tmd:RelayOutput token=\"Relay_1\">" + kProperties + "</tmd:RelayOutput>", true, 0,
       [](const tt__RelayOutput &o) {
         EXPECT_STREQ(o.token, "Relay_1");
         ASSERT_NE(o.Properties, nullptr);
         EXPECT_EQ(o.Properties->Mode, tt__RelayMode__Monostable);
         EXPECT_STREQ(o.Properties->DelayTime, "PT2S");
         EXPECT_EQ(o.Properties->IdleState, tt__RelayIdleState__closed);
         EXPECT_EQ(o.__size, 0);
       }},
      // Every other child is kept as literal XML, in document order.
      {"ExtraChildren",
       "<tmd:RelayOutput token=\"Relay_1\"><x:Before xmlns:x=\"urn:test:x\">1</x:Before>" + kProperties +
           "<tt:Properties/><x:After xmlns:x=\"urn:test:x\"><x:Deep/></x:After></tmd:RelayOutput>",
       true, 0,
       [](const tt__RelayOutput &o) {
         ASSERT_NE(o.Properties, nullptr);
         // The first Properties fills the field. The second, empty one is then treated as an
         // unknown child, so PT2S survives and the list holds Before, the spare Properties and
         // After, which makes three.
         EXPECT_STREQ(o.Properties->DelayTime, "PT2S");
         ASSERT_EQ(o.__size, 3);
         EXPECT_NE(std::string(o.__any[0]).find("Before"), std::string::npos) << o.__any[0];
         EXPECT_NE(std::string(o.__any[1]).find("Properties"), std::string::npos) << o.__any[1];
         EXPECT_NE(std::string(o.__any[2]).find("<x:Deep"), std::string::npos) << o.__any[2];
       }},
      {"TokenWithoutBound", "<tmd:RelayOutput token=\"" + long_token + "\">" + kProperties + "</tmd:RelayOutput>",
       true, 0, [&](const tt__RelayOutput &o) { EXPECT_EQ(o.token, long_token); }},
      {"PropertiesInAnyOrder",
       "<tmd:RelayOutput token=\"Relay_1\"><tt:Properties><tt:IdleState>open</tt:IdleState>"
       "<tt:DelayTime>not a duration</tt:DelayTime><tt:Mode>Bistable</tt:Mode></tt:Properties></tmd:RelayOutput>",
       true, 0,
       [](const tt__RelayOutput &o) {
         ASSERT_NE(o.Properties, nullptr);
         EXPECT_EQ(o.Properties->Mode, tt__RelayMode__Bistable);
         // The duration is kept as text and not parsed, in strict mode as well, so a handler that
         // needs a time has to check the text itself.
         EXPECT_STREQ(o.Properties->DelayTime, "not a duration");
         EXPECT_EQ(o.Properties->IdleState, tt__RelayIdleState__open);
       }},
      {"NilProperties",
       "<tmd:RelayOutput token=\"Relay_1\"><tt:Properties xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
       " xsi:nil=\"true\"/></tmd:RelayOutput>",
       false, 0, [](const tt__RelayOutput &o) { EXPECT_EQ(o.Properties, nullptr); }},
      {"NoTokenLax", "<tmd:RelayOutput>" + kProperties + "</tmd:RelayOutput>", false, 0,
       [](const tt__RelayOutput &o) { EXPECT_EQ(o.token, nullptr); }},
      {"NoTokenStrict", "<tmd:RelayOutput>" + kProperties + "</tmd:RelayOutput>", true, SOAP_REQUIRED, nullptr},
      {"NoPropertiesLax", "<tmd:RelayOutput token=\"Relay_1\"/>", false, 0,
       [](const tt__RelayOutput &o) { EXPECT_EQ(o.Properties, nullptr); }},
      {"NoPropertiesStrict", "<tmd:RelayOutput token=\"Relay_1\"></tmd:RelayOutput>", true, SOAP_OCCURS, nullptr},
      {"PropertiesWithoutModeStrict",
       "<tmd:RelayOutput token=\"Relay_1\"><tt:Properties><tt:DelayTime>PT1S</tt:DelayTime>"
       "<tt:IdleState>open</tt:IdleState></tt:Properties></tmd:RelayOutput>",
       true, SOAP_OCCURS, nullptr},
      {"ModeOutOfMapStrict",
       "<tmd:RelayOutput token=\"Relay_1\"><tt:Properties><tt:Mode>2</tt:Mode><tt:DelayTime>PT1S</tt:DelayTime>"
       "<tt:IdleState>open</tt:IdleState></tt:Properties></tmd:RelayOutput>",
       true, SOAP_TYPE, nullptr},
      {"IdleStateCapitalised",
       "<tmd:RelayOutput token=\"Relay_1\"><tt:Properties><tt:Mode>Bistable</tt:Mode>"
       "<tt:IdleState>Open</tt:IdleState></tt:Properties></tmd:RelayOutput>",
       false, SOAP_TYPE, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = request<_tmd__SetRelayOutputSettings>(
        "tmd:SetRelayOutputSettings", set_relay(c.relay),
        [&](auto *rq) {
          // An ASSERT inside a lambda returns from the lambda only. That is enough to keep the
          // next lines from following a null pointer, while the error check after the request
          // still runs.
          ASSERT_NE(rq, nullptr);
          ASSERT_NE(rq->RelayOutput, nullptr);
          if (c.check) c.check(*rq->RelayOutput);
        },
        c.strict);
    EXPECT_EQ(r.error, c.error) << r.response;
  }
}

// A request element without a relay is accepted outside strict mode, and the handler then gets a
// record whose RelayOutput is null. Strict mode stops the same message with SOAP_OCCURS.
TEST_F(Served, DeviceIoEmptySetRelayOutputSettings) {
  Result lax = request<_tmd__SetRelayOutputSettings>(
      "tmd:SetRelayOutputSettings", tmd("SetRelayOutputSettings"),
      [](auto *rq) {
        ASSERT_NE(rq, nullptr);
        EXPECT_EQ(rq->RelayOutput, nullptr);
      },
      false);
  EXPECT_EQ(lax.rc, 0) << lax.response;
  Result strict = exchange(soap12(tmd("SetRelayOutputSettings")), {.strict = true});
  EXPECT_EQ(strict.error, SOAP_OCCURS) << strict.response;
}

TEST_F(Served, DeviceIoRelayOutputOptionsToken) {
  // One string at the limit and one just over it. The table keeps a bare c_str pointer into the
  // first, so that string has to be declared before the table and live as long as the loop.
  const std::string t64(64, 't'), t65(65, 't');
  struct {
    const char *name;
    std::string content;
    bool strict;
    int error;
    const char *token;  // expected; null: no token
  } cases[] = {{"NoneStrict", "", true, 0, nullptr},
               {"NoneLax", "", false, 0, nullptr},
               {"Given", "<tmd:RelayOutputToken>Relay_1</tmd:RelayOutputToken>", true, 0, "Relay_1"},
               {"SixtyFour", "<tmd:RelayOutputToken>" + t64 + "</tmd:RelayOutputToken>", true, 0, t64.c_str()},
               {"SixtyFiveStrict", "<tmd:RelayOutputToken>" + t65 + "</tmd:RelayOutputToken>", true, SOAP_LENGTH,
                nullptr}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = request<_tmd__GetRelayOutputOptions>(
        "tmd:GetRelayOutputOptions", tmd("GetRelayOutputOptions", c.content),
        [&](auto *rq) {
          if (!c.token) {
            // Either form of absence will do: no record at all, or a record with a null token.
            EXPECT_TRUE(!rq || !rq->RelayOutputToken);
          } else {
            ASSERT_NE(rq, nullptr);
            EXPECT_STREQ(rq->RelayOutputToken, c.token);
          }
        },
        c.strict);
    EXPECT_EQ(r.error, c.error) << r.response;
  }
}

// The requests without fields take anything as children outside strict mode.
TEST_F(Served, DeviceIoEmptyRequestsSkipChildren) {
  for (const char *op : {"GetServiceCapabilities", "GetDigitalInputs"}) {
    SCOPED_TRACE(op);
    // The unknown child has a child of its own, so skipping has to consume a whole subtree and not
    // just one tag.
    const std::string body = tmd(op, "<tmd:Unknown><tmd:Nested>1</tmd:Nested></tmd:Unknown>");
    last_operation.clear();
    Result lax = exchange(soap12(body));
    EXPECT_EQ(lax.rc, 0) << lax.response;
    EXPECT_EQ(last_operation, std::string("tmd:") + op);
    Result strict = exchange(soap12(body), {.strict = true});
    EXPECT_EQ(strict.error, SOAP_TAG_MISMATCH) << strict.response;
  }
}

// Write-only records: counts always written, lists one element per entry,
// absent optional parts left out, literal content written verbatim.
TEST_F(Served, DeviceIoWrittenRecords) {
  struct Case {
    const char *name;
    const char *operation;
    Hook fill;
    // Compared in full, not searched for as ordered parts, so an extra child or attribute inside
    // the response fails the row as well.
    std::string expected;  // the whole response element's content
  };
  const Case cases[] = {
      {"CapabilitiesAllZero", "GetServiceCapabilities",
       [](struct soap *s, void *, void *rs) {
         // Nothing is set after make, yet seven zero counts are expected: the counts are plain
         // numbers with no absent state.
         static_cast<_tmd__GetServiceCapabilitiesResponse *>(rs)->Capabilities = make<tmd__Capabilities>(s);
         return 0;
       },
       "<tmd:Capabilities VideoSources=\"0\" VideoOutputs=\"0\" AudioSources=\"0\" AudioOutputs=\"0\""
       " RelayOutputs=\"0\" SerialPorts=\"0\" DigitalInputs=\"0\"></tmd:Capabilities>"},
      {"CapabilitiesWithExtensions", "GetServiceCapabilities",
       [](struct soap *s, void *, void *rs) {
         auto *c = static_cast<_tmd__GetServiceCapabilitiesResponse *>(rs)->Capabilities =
             make<tmd__Capabilities>(s);
         c->SerialPorts = 1;
         c->__size = 1;
         // soap_malloc takes memory from the soap context, which frees it in its own cleanup, and
         // does not clear it. Each slot the count covers must therefore be set, here slot 0 for a
         // count of 1.
         c->__any = static_cast<char **>(soap_malloc(s, sizeof(char *)));
         c->__any[0] = text("<x:More xmlns:x=\"urn:test:x\">1</x:More>");
         return 0;
       },
       "<tmd:Capabilities VideoSources=\"0\" VideoOutputs=\"0\" AudioSources=\"0\" AudioOutputs=\"0\""
       " RelayOutputs=\"0\" SerialPorts=\"1\" DigitalInputs=\"0\"><x:More xmlns:x=\"urn:test:x\">1</x:More>"
       "</tmd:Capabilities>"},
      {"NullCapabilities", "GetServiceCapabilities", nullptr, ""},
      {"OptionsTwoModesNoDiscrete", "GetRelayOutputOptions",
       [](struct soap *s, void *, void *rs) {
         auto *r = static_cast<_tmd__GetRelayOutputOptionsResponse *>(rs);
         r->__sizeRelayOutputOptions = 1;
         auto *o = r->RelayOutputOptions = make<tmd__RelayOutputOptions>(s);
         o->token = text("Relay_1");
         o->__sizeMode = 2;
         o->Mode = static_cast<tt__RelayMode *>(soap_malloc(s, 2 * sizeof(tt__RelayMode)));
         o->Mode[0] = tt__RelayMode__Monostable;
         o->Mode[1] = tt__RelayMode__Bistable;
         // An extension that is present but empty still gives an empty element, whereas DelayTimes
         // and Discrete stay null and leave no trace.
         o->Extension = make<tmd__RelayOutputOptionsExtension>(s);
         return 0;
       },
       "<tmd:RelayOutputOptions token=\"Relay_1\"><tmd:Mode>Monostable</tmd:Mode><tmd:Mode>Bistable</tmd:Mode>"
       "<tmd:Extension></tmd:Extension></tmd:RelayOutputOptions>"},
      {"DigitalInputTokenAndContent", "GetDigitalInputs",
       [](struct soap *s, void *, void *rs) {
         auto *r = static_cast<_tmd__GetDigitalInputsResponse *>(rs);
         r->__sizeDigitalInputs = 1;
         auto *d = r->DigitalInputs = make<tt__DigitalInput>(s);
         d->token = text("Input_1");
         d->__size = 2;
         d->__any = static_cast<char **>(soap_malloc(s, 2 * sizeof(char *)));
         // Given self-closed and expected self-closed, while the elements the writer makes itself
         // have separate start and end tags. This is how the row tells copied text from
         // regenerated XML.
         d->__any[0] = text("<x:A xmlns:x=\"urn:test:x\"/>");
         d->__any[1] = text("<x:B xmlns:x=\"urn:test:x\">b</x:B>");
         return 0;
       },
       "<tmd:DigitalInputs token=\"Input_1\"><x:A xmlns:x=\"urn:test:x\"/><x:B xmlns:x=\"urn:test:x\">b</x:B>"
       "</tmd:DigitalInputs>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Hooks last until they are reset. The NullCapabilities row sets none and follows two rows
    // that hooked the same operation, so without this it would get the capabilities of the row
    // before.
    reset_handlers();
    if (c.fill) set_hook(std::string("tmd:") + c.operation, c.fill);
    Result r = exchange(soap12(tmd(c.operation)));
    ASSERT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(text_of(r.response, std::string("tmd:") + c.operation + "Response"), c.expected) << r.response;
  }
}

TEST_F(Served, DeviceIoHandlerFailureIsTheFault) {
  // The value returned by soap_sender_fault is passed on as the handler's result, which turns the
  // reply into a fault. The hook is named for tmd because the action, not the tds body, picks the
  // handler.
  set_hook("tmd:GetRelayOutputs", [](struct soap *s, void *, void *) {
    return soap_sender_fault(s, "no such relay", nullptr);
  });
  Result r = exchange(soap12("<tds:GetRelayOutputs/>", kRoot + "ver10/deviceio/wsdl/GetRelayOutputs"));
  EXPECT_EQ(r.error, SOAP_FAULT);
  // The fault takes the place of the response element; nothing of a half-written answer may
  // remain.
  EXPECT_EQ(r.response.find("GetRelayOutputsResponse"), std::string::npos) << r.response;
  EXPECT_NE(r.response.find("no such relay"), std::string::npos) << r.response;
}

}  // namespace
