// SPDX-License-Identifier: MIT
// The media request readers through the serve loop: what a handler receives
// for the video encoder configuration, the stream setup with its nested
// tunnels, and the OSD configuration, in lax and strict mode; and what the
// writers give back for the records read.
#include "media/media_test.h"

using namespace vesk_test;
using namespace media_test;

namespace {

// The force text goes into the request verbatim, so a caller can pass "1", "false" or "yes" to
// probe the boolean reader. An empty force leaves the whole ForcePersistence element out, which
// strict mode then reports as a missing element.
std::string set_encoder(const std::string &configuration, const std::string &force = "true") {
  return "<trt:SetVideoEncoderConfiguration" + kTrt + ">" + configuration +
         (force.empty() ? "" : "<trt:ForcePersistence>" + force + "</trt:ForcePersistence>") +
         "</trt:SetVideoEncoderConfiguration>";
}

// The seven required children of a video encoder configuration, with the
// named element replaced (or dropped when `with` is empty).
std::string encoder_children(const std::string &replace = "", const std::string &with = "") {
  // The order here is the order in the request, and the round-trip test compares it as text with
  // what the writer prints, so entries cannot be shuffled freely. H264 sits in the list as an
  // optional child; its slot is the one the MPEG-4 cases overwrite.
  const std::pair<std::string, std::string> parts[] = {
      {"Name", "<tt:Name>MainStream</tt:Name>"},
      {"UseCount", "<tt:UseCount>1</tt:UseCount>"},
      {"Encoding", "<tt:Encoding>H264</tt:Encoding>"},
      {"Resolution", "<tt:Resolution><tt:Width>1280</tt:Width><tt:Height>720</tt:Height></tt:Resolution>"},
      {"Quality", "<tt:Quality>4.5</tt:Quality>"},
      {"H264", "<tt:H264><tt:GovLength>30</tt:GovLength><tt:H264Profile>High</tt:H264Profile></tt:H264>"},
      {"Multicast",
       "<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>239.1.1.1</tt:IPv4Address></tt:Address>"
       "<tt:Port>5000</tt:Port><tt:TTL>3</tt:TTL><tt:AutoStart>true</tt:AutoStart></tt:Multicast>"},
      {"SessionTimeout", "<tt:SessionTimeout>PT30S</tt:SessionTimeout>"},
  };
  // The replacement lands in the slot of the named element and may hold several elements.
  // Replacing "Quality" with Quality, RateControl and MPEG4 therefore puts the latter two between
  // Quality and H264. A name that matches no entry leaves the set complete.
  std::string out;
  for (const auto &[name, xml] : parts) out += name == replace ? with : xml;
  return out;
}

// The attribute text is pasted straight after the tag name, so it has to bring its own leading
// space.
std::string configuration(const std::string &children, const std::string &attrs = " token=\"VE_1\"") {
  return "<trt:Configuration" + attrs + ">" + children + "</trt:Configuration>";
}

// Captures the request a handler receives (copied: it lives in the context).
template <typename Req, typename Inspect>
Result serve_and_inspect(const char *operation, const std::string &body, bool strict, Inspect inspect) {
  // The inspector sees the request only during the call. Tests that assert afterwards copy strings
  // and numbers into locals first and keep no pointers into the request. Note that request takes
  // the inspector before the strict flag, the reverse of this wrapper.
  return vesk_test::request<Req>(operation, body, inspect, strict);
}

class MediaReaders : public MediaServed {};

TEST_F(MediaReaders, StrictEncoderConfigurationWithH264AndNoRateControl) {
  Result r = serve_and_inspect<_trt__SetVideoEncoderConfiguration>(
      "trt:SetVideoEncoderConfiguration", set_encoder(configuration(encoder_children())), true, [](auto *rq) {
        // A failing ASSERT inside the lambda returns from the lambda only, which is enough to
        // guard the dereferences that follow. The test body still goes on to check the result
        // code.
        ASSERT_NE(rq, nullptr);
        ASSERT_NE(rq->Configuration, nullptr);
        const tt__VideoEncoderConfiguration &c = *rq->Configuration;
        EXPECT_STREQ(c.token, "VE_1");
        EXPECT_STREQ(c.Name, "MainStream");
        EXPECT_EQ(c.UseCount, 1);
        EXPECT_EQ(c.Encoding, tt__VideoEncoding__H264);
        ASSERT_NE(c.Resolution, nullptr);
        EXPECT_EQ(c.Resolution->Width, 1280);
        EXPECT_EQ(c.Resolution->Height, 720);
        EXPECT_FLOAT_EQ(c.Quality, 4.5f);
        // RateControl and MPEG4 were not in the body. An absent optional record has to arrive as a
        // null pointer, not as a record full of defaults, and strict mode must not complain about
        // it.
        EXPECT_EQ(c.RateControl, nullptr);
        EXPECT_EQ(c.MPEG4, nullptr);
        ASSERT_NE(c.H264, nullptr);
        EXPECT_EQ(c.H264->GovLength, 30);
        EXPECT_EQ(c.H264->H264Profile, tt__H264Profile__High);
        ASSERT_NE(c.Multicast, nullptr);
        ASSERT_NE(c.Multicast->Address, nullptr);
        EXPECT_STREQ(c.Multicast->Address->IPv4Address, "239.1.1.1");
        EXPECT_EQ(c.Multicast->Port, 5000);
        EXPECT_EQ(c.Multicast->TTL, 3);
        EXPECT_EQ(c.Multicast->AutoStart, xsd__boolean__true_);
        EXPECT_STREQ(c.SessionTimeout, "PT30S");
        // No element outside the known children was sent, so the extension count stays at zero.
        EXPECT_EQ(c.__size, 0);
        EXPECT_EQ(rq->ForcePersistence, xsd__boolean__true_);
      });
  EXPECT_EQ(r.rc, 0) << r.response;
}

// Strict mode refuses a configuration lacking any required child; outside
// strict mode the handler gets the field at its default.
TEST_F(MediaReaders, EncoderConfigurationRequiredChildren) {
  // H264 is the one child from encoder_children missing here, because it is not required: the
  // Mpeg4Asp case further down passes strict mode with H264 replaced by MPEG4.
  const char *required[] = {"Name", "UseCount", "Encoding", "Resolution", "Quality", "Multicast", "SessionTimeout"};
  for (const char *child : required) {
    SCOPED_TRACE(child);
    // With no replacement text the named child simply disappears. For "Quality" the body keeps the
    // other seven parts, so the missing one is the only reason for a refusal.
    std::string body = set_encoder(configuration(encoder_children(child)));
    Result strict = serve_and_inspect<_trt__SetVideoEncoderConfiguration>("trt:SetVideoEncoderConfiguration", body,
                                                                          true, [](auto *) {});
    EXPECT_EQ(strict.error, SOAP_OCCURS) << strict.response;
    Result lax = serve_and_inspect<_trt__SetVideoEncoderConfiguration>("trt:SetVideoEncoderConfiguration", body,
                                                                       false, [](auto *) {});
    EXPECT_EQ(lax.rc, 0) << lax.response;
  }
  // These bodies lack something at another level than the loop above: the configuration itself,
  // all of its children, the request's own ForcePersistence, or one member of a nested record.
  // They show that the occurrence check also runs inside Resolution, H264 and Multicast.
  struct {
    const char *name;
    std::string body;
  } incomplete[] = {
      {"EmptyConfiguration", set_encoder("<trt:Configuration token=\"x\"/>")},
      {"NoConfiguration", set_encoder("")},
      {"NoForcePersistence", set_encoder(configuration(encoder_children()), "")},
      {"ResolutionWithoutHeight",
       set_encoder(configuration(encoder_children(
           "Resolution", "<tt:Resolution><tt:Width>1</tt:Width></tt:Resolution>")))},
      {"H264WithoutProfile",
       set_encoder(configuration(encoder_children("H264", "<tt:H264><tt:GovLength>1</tt:GovLength></tt:H264>")))},
      {"MulticastWithoutTTL",
       set_encoder(configuration(encoder_children(
           "Multicast", "<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type></tt:Address><tt:Port>1</tt:Port>"
                        "<tt:AutoStart>false</tt:AutoStart></tt:Multicast>")))},
  };
  for (const auto &c : incomplete) {
    SCOPED_TRACE(c.name);
    Result strict = serve_and_inspect<_trt__SetVideoEncoderConfiguration>("trt:SetVideoEncoderConfiguration",
                                                                          c.body, true, [](auto *) {});
    EXPECT_EQ(strict.error, SOAP_OCCURS) << strict.response;
    Result lax = serve_and_inspect<_trt__SetVideoEncoderConfiguration>("trt:SetVideoEncoderConfiguration", c.body,
                                                                       false, [](auto *) {});
    EXPECT_EQ(lax.rc, 0) << lax.response;
  }
}

// Enumeration and boolean texts of the encoder configuration request.
TEST_F(MediaReaders, EncoderConfigurationValues) {
  // Enumerations may arrive as names or as numbers. Encoding 2 is accepted as H264 even in strict
  // mode; 3 is refused there with SOAP_TYPE, but lax mode stores it as 3. An unknown name such as
  // H265 is refused in lax mode too. In rows with a non-zero error the last three fields are not
  // compared, so their values mean nothing.
  struct Case {
    const char *name;
    std::string body;
    bool strict;
    int error;      // 0: accepted
    int encoding;   // expected code when accepted
    int force;
    int mpeg4;      // expected MPEG-4 profile, -1 = no MPEG4 element
  } cases[] = {
      {"EncodingNumber2IsH264", set_encoder(configuration(encoder_children("Encoding", "<tt:Encoding>2</tt:Encoding>"))),
       true, 0, tt__VideoEncoding__H264, 1, -1},
      {"EncodingNumber3Strict", set_encoder(configuration(encoder_children("Encoding", "<tt:Encoding>3</tt:Encoding>"))),
       true, SOAP_TYPE, 0, 0, -1},
      {"EncodingNumber3Lax", set_encoder(configuration(encoder_children("Encoding", "<tt:Encoding>3</tt:Encoding>"))),
       false, 0, 3, 1, -1},
      {"EncodingUnknownText",
       set_encoder(configuration(encoder_children("Encoding", "<tt:Encoding>H265</tt:Encoding>"))), false, SOAP_TYPE,
       0, 0, -1},
      {"ForceOne", set_encoder(configuration(encoder_children()), "1"), true, 0, tt__VideoEncoding__H264, 1, -1},
      {"ForceFalse", set_encoder(configuration(encoder_children()), "false"), true, 0, tt__VideoEncoding__H264, 0, -1},
      {"ForceYes", set_encoder(configuration(encoder_children()), "yes"), false, SOAP_TYPE, 0, 0, -1},
      {"Mpeg4Asp",
       set_encoder(configuration(encoder_children(
           "H264", "<tt:MPEG4><tt:GovLength>8</tt:GovLength><tt:Mpeg4Profile>ASP</tt:Mpeg4Profile></tt:MPEG4>"))),
       true, 0, tt__VideoEncoding__H264, 1, tt__Mpeg4Profile__ASP},
      {"Mpeg4ProfileCode2Strict",
       set_encoder(configuration(encoder_children(
           "H264", "<tt:MPEG4><tt:GovLength>8</tt:GovLength><tt:Mpeg4Profile>2</tt:Mpeg4Profile></tt:MPEG4>"))),
       true, SOAP_TYPE, 0, 0, -1},
      {"H264ProfileCode4Strict",
       set_encoder(configuration(encoder_children(
           "H264", "<tt:H264><tt:GovLength>8</tt:GovLength><tt:H264Profile>4</tt:H264Profile></tt:H264>"))),
       true, SOAP_TYPE, 0, 0, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The starting value -1 survives if the handler never runs, so an accepted row would then fail
    // on encoding and force. For mpeg4 the same value also stands for a configuration without an
    // MPEG4 element, as the table expects.
    int encoding = -1, force = -1, mpeg4 = -1;
    Result r = serve_and_inspect<_trt__SetVideoEncoderConfiguration>(
        "trt:SetVideoEncoderConfiguration", c.body, c.strict, [&](auto *rq) {
          // Codes outside the map are read as the int stored, not the enum.
          std::memcpy(&encoding, &rq->Configuration->Encoding, sizeof encoding);
          force = rq->ForcePersistence;
          mpeg4 = rq->Configuration->MPEG4 ? rq->Configuration->MPEG4->Mpeg4Profile : -1;
        });
    EXPECT_EQ(r.error, c.error) << r.response;
    // A refused request has no record to compare, so the remaining checks apply to accepted rows
    // only.
    if (c.error) continue;
    EXPECT_EQ(encoding, c.encoding);
    EXPECT_EQ(force, c.force);
    EXPECT_EQ(mpeg4, c.mpeg4);
  }
}

// A configuration read by SetVideoEncoderConfiguration and written back by
// GetVideoEncoderConfiguration comes out as it went in, extension elements
// (kept after SessionTimeout) and an out-of-map encoding code included.
TEST_F(MediaReaders, EncoderConfigurationRoundTrip) {
  // The test compares text and not parsed values, so these fragments have to match the writer's
  // output exactly: same child order, same number format and no white space between elements.
  const std::string rate = "<tt:RateControl><tt:FrameRateLimit>15</tt:FrameRateLimit>"
                           "<tt:EncodingInterval>2</tt:EncodingInterval><tt:BitrateLimit>2048</tt:BitrateLimit>"
                           "</tt:RateControl>";
  const std::string mpeg4 = "<tt:MPEG4><tt:GovLength>8</tt:GovLength><tt:Mpeg4Profile>SP</tt:Mpeg4Profile></tt:MPEG4>";
  // Each vendor element declares its own prefix, so the text the reader keeps is still well-formed
  // when it is written into a different envelope. The second one is empty, which checks that a
  // self-closing element comes back in the same form.
  const std::string ext = "<x:Vendor xmlns:x=\"urn:test:x\">v1</x:Vendor><x:More xmlns:x=\"urn:test:x\"/>";
  struct {
    const char *name;
    std::string children;
  } cases[] = {
      {"H264", encoder_children()},
      {"RateControlAndBoth",
       encoder_children("Quality", "<tt:Quality>4.5</tt:Quality>" + rate + mpeg4)},
      {"CodeOutsideTheMap", encoder_children("Encoding", "<tt:Encoding>3</tt:Encoding>")},
      {"Extensions", encoder_children("SessionTimeout", "<tt:SessionTimeout>PT30S</tt:SessionTimeout>" + ext)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = "<trt:Configuration token=\"VE_7\">" + c.children + "</trt:Configuration>";
    // Both requests on one keep-alive connection: the record read by the
    // first is still in context memory when the second writes it.
    tt__VideoEncoderConfiguration *kept = nullptr;
    // Both hooks capture this pass's kept by reference, so they are installed anew for each case.
    // The first stores the pointer while the Set request is served, and the second uses it while
    // Get is served, so the two requests must go out in that order.
    set_hook("trt:SetVideoEncoderConfiguration", [&](struct soap *, void *rq, void *) {
      kept = static_cast<_trt__SetVideoEncoderConfiguration *>(rq)->Configuration;
      return 0;
    });
    set_hook("trt:GetVideoEncoderConfiguration", [&](struct soap *, void *, void *rs) {
      // Only the pointer is handed over. The writer prints the very record the reader built,
      // including a raw encoding code of 3 and the stored extension texts, with no copying step in
      // between that could alter them.
      static_cast<_trt__GetVideoEncoderConfigurationResponse *>(rs)->Configuration = kept;
      return 0;
    });
    std::string get = "<trt:GetVideoEncoderConfiguration" + kTrt +
                      "><trt:ConfigurationToken>VE_7</trt:ConfigurationToken></trt:GetVideoEncoderConfiguration>";
    // The two messages need different Connection headers, so the HTTP requests are built by hand
    // here. The envelope binds the tt prefix because the configuration fragments use it without
    // declaring it.
    auto post = [](const std::string &body, const char *connection) {
      return http_post("<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                       "xmlns:tt=\"http://www.onvif.org/ver10/schema\"><s:Body>" + body + "</s:Body></s:Envelope>",
                       "application/soap+xml", std::string("Connection: ") + connection + "\r\n");
    };
    // The first request keeps the connection open and the second closes it, which ends the
    // conversation. The count of two requests is asserted as well, since a loop that stopped after
    // the first would leave nothing to compare.
    Result r = converse({post(set_encoder(in), "keep-alive"), post(get, "close")}, {.keep_alive = true});
    ASSERT_EQ(r.rc, 0) << r.response;
    ASSERT_EQ(r.requests, 2) << r.response;
    // The first response is named SetVideoEncoderConfigurationResponse, which does not contain
    // this string, so the search lands in the second response. Cutting there makes text_of pick
    // the configuration that was written, not anything from the earlier answer.
    size_t second = r.response.find("GetVideoEncoderConfigurationResponse");
    ASSERT_NE(second, std::string::npos) << r.response;
    std::string out = text_of(r.response.substr(second), "trt:Configuration");
    EXPECT_EQ(out, c.children) << r.response;
  }
}

// ---- stream setup --------------------------------------------------------

std::string transport(int tunnels, const char *innermost = "UDP") {
  // Builds a transport with exactly the given number of nested Tunnel elements. Level 0 is the
  // transport itself and gets no Tunnel tag; the innermost protocol supplies the last tunnel. For
  // 2 the result is RTSP, then a tunnel with HTTP, then a tunnel with UDP inside it.
  std::string open, close;
  const char *protocols[] = {"RTSP", "HTTP", "TCP"};
  for (int i = 0; i < tunnels; ++i) {
    open += std::string(i ? "<tt:Tunnel>" : "") + "<tt:Protocol>" + protocols[i % 3] + "</tt:Protocol>";
    close = std::string(i ? "</tt:Tunnel>" : "") + close;
  }
  std::string inner = std::string("<tt:Protocol>") + innermost + "</tt:Protocol>";
  // With no tunnels the innermost protocol becomes the transport's own. That is how transport(0,
  // "4") puts a numeric code directly under Transport.
  if (tunnels) inner = "<tt:Tunnel>" + inner + "</tt:Tunnel>";
  return "<tt:Transport>" + open + inner + close + "</tt:Transport>";
}

// The ProfileToken element is written whatever the token is, so the case that lacks it has to
// spell out its whole body instead of using this helper.
std::string stream_uri(const std::string &setup_children, const std::string &token = "Profile_1") {
  return "<trt:GetStreamUri" + kTrt + "><trt:StreamSetup>" + setup_children + "</trt:StreamSetup><trt:ProfileToken>" +
         token + "</trt:ProfileToken></trt:GetStreamUri>";
}

TEST_F(MediaReaders, ThreeNestedTunnelsAreReadToTheLastLevel) {
  const std::string setup = "<tt:Stream>RTP-Multicast</tt:Stream><tt:Transport><tt:Protocol>RTSP</tt:Protocol>"
                            "<tt:Tunnel><tt:Protocol>HTTP</tt:Protocol><x:Odd xmlns:x=\"urn:test:x\">skip me</x:Odd>"
                            "<tt:Tunnel><tt:Protocol>TCP</tt:Protocol>"
                            "<tt:Tunnel><tt:Protocol>UDP</tt:Protocol></tt:Tunnel></tt:Tunnel></tt:Tunnel>"
                            "</tt:Transport>";
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "lax");
    std::vector<int> protocols;
    std::string token;
    int stream = -1;
    Result r = serve_and_inspect<_trt__GetStreamUri>(
        "trt:GetStreamUri", stream_uri(setup), strict, [&](auto *rq) {
          token = rq->ProfileToken;
          stream = rq->StreamSetup->Stream;
          // The walk starts at the transport itself, so three tunnels give four protocols, in the
          // order RTSP, HTTP, TCP, UDP. A reader that stopped after skipping the foreign element
          // in the first tunnel would give a shorter list.
          for (const tt__Transport *t = rq->StreamSetup->Transport; t; t = t->Tunnel) protocols.push_back(t->Protocol);
        });
    if (strict) {
      // The foreign child of a transport is skipped, which strict mode refuses.
      EXPECT_NE(r.error, 0) << r.response;
      continue;
    }
    ASSERT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(token, "Profile_1");
    EXPECT_EQ(stream, tt__StreamType__RTP_Multicast);
    EXPECT_EQ(protocols, (std::vector<int>{tt__TransportProtocol__RTSP, tt__TransportProtocol__HTTP,
                                           tt__TransportProtocol__TCP, tt__TransportProtocol__UDP}));
  }
}

// A client chooses the nesting depth; the reader recurses once per tunnel,
// so anything deeper than the limit fails before the handler runs.  The
// limit holds again for the next request on the same thread.
TEST_F(MediaReaders, TunnelNestingIsBounded) {
  // The rows 8 and 9 pin the edge of the limit, and 100 and 5000 go far beyond it. The last row
  // repeats 8 after three refusals: if a failed read left its nesting count behind, this request
  // would be refused as well.
  struct Case {
    int tunnels;
    int error;
  } cases[] = {{0, 0}, {3, 0}, {8, 0}, {9, SOAP_LEVEL}, {100, SOAP_LEVEL}, {5000, SOAP_LEVEL}, {8, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.tunnels) + " tunnels");
    // Zero is a valid depth, so -1 is what marks a handler that never ran. The handler sets 0
    // first and then counts.
    int depth = -1;
    Result r = serve_and_inspect<_trt__GetStreamUri>(
        "trt:GetStreamUri", stream_uri("<tt:Stream>RTP-Unicast</tt:Stream>" + transport(c.tunnels)), false,
        [&](auto *rq) {
          depth = 0;
          // Unlike the walk in the previous test, this one starts at the first Tunnel, so it
          // counts tunnels and not transports. A transport without any gives 0.
          for (const tt__Transport *t = rq->StreamSetup->Transport->Tunnel; t; t = t->Tunnel) ++depth;
        });
    EXPECT_EQ(r.error, c.error) << r.response.substr(0, 2000);
    if (c.error) {
      EXPECT_EQ(depth, -1) << "the handler ran";
      EXPECT_NE(r.response.find(":Fault>"), std::string::npos);
    } else {
      EXPECT_EQ(depth, c.tunnels);
    }
  }
}

TEST_F(MediaReaders, StreamSetupKeepsForeignChildrenAsExtensions) {
  // The foreign element stands between Stream and Transport, directly under the stream setup.
  // There it is kept as an extension and passes strict mode, whereas a foreign child inside a
  // transport is skipped and makes strict mode refuse the request.
  const std::string foreign = "<x:Hint xmlns:x=\"urn:test:x\" k=\"v\">low-latency</x:Hint>";
  std::string setup = "<tt:Stream>RTP-Unicast</tt:Stream>" + foreign + transport(0, "TCP");
  int size = -1;
  std::string any;
  Result r = serve_and_inspect<_trt__GetStreamUri>("trt:GetStreamUri", stream_uri(setup), true, [&](auto *rq) {
    size = rq->StreamSetup->__size;
    // The array is read only when it holds exactly one entry, so a wrong count shows up in the
    // size check below instead of as an access to an element that is not there.
    if (size == 1) any = rq->StreamSetup->__any[0];
  });
  ASSERT_EQ(r.rc, 0) << r.response;
  EXPECT_EQ(size, 1);
  EXPECT_NE(any.find("low-latency"), std::string::npos) << any;
  EXPECT_NE(any.find("Hint"), std::string::npos) << any;
}

TEST_F(MediaReaders, StreamSetupStrictChecks) {
  // Each body lacks one required element, at a different depth: in the setup, in the transport, in
  // a nested tunnel or in the request itself. The empty Tunnel shows that the inner transport is
  // checked by the same rule as the outer one.
  struct {
    const char *name;
    std::string body;
  } cases[] = {
      {"NoStream", stream_uri(transport(0))},
      {"NoTransport", stream_uri("<tt:Stream>RTP-Unicast</tt:Stream>")},
      {"NoProtocol", stream_uri("<tt:Stream>RTP-Unicast</tt:Stream><tt:Transport/>")},
      {"TunnelWithoutProtocol",
       stream_uri("<tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP</tt:Protocol><tt:Tunnel/>"
                  "</tt:Transport>")},
      {"NoProfileToken", "<trt:GetStreamUri" + kTrt + "><trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream>" +
                             transport(0) + "</trt:StreamSetup></trt:GetStreamUri>"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Result strict = serve_and_inspect<_trt__GetStreamUri>("trt:GetStreamUri", c.body, true, [](auto *) {});
    EXPECT_EQ(strict.error, SOAP_OCCURS) << strict.response;
    Result lax = serve_and_inspect<_trt__GetStreamUri>("trt:GetStreamUri", c.body, false, [](auto *) {});
    EXPECT_EQ(lax.rc, 0) << lax.response;
  }
  // Here the elements are present but hold a number that strict mode does not accept as a code, so
  // the error is SOAP_TYPE and not SOAP_OCCURS. Lax mode lets both requests through.
  struct {
    const char *name;
    std::string setup;
  } codes[] = {{"StreamCode2", "<tt:Stream>2</tt:Stream>" + transport(0)},
               {"ProtocolCode4", "<tt:Stream>RTP-Unicast</tt:Stream>" + transport(0, "4")}};
  for (const auto &c : codes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(serve_and_inspect<_trt__GetStreamUri>("trt:GetStreamUri", stream_uri(c.setup), true, [](auto *) {})
                  .error,
              SOAP_TYPE);
    EXPECT_EQ(serve_and_inspect<_trt__GetStreamUri>("trt:GetStreamUri", stream_uri(c.setup), false, [](auto *) {})
                  .rc,
              0);
  }
}

// ---- tokens and optional tokens ----------------------------------------

TEST_F(MediaReaders, TokenRequests) {
  // These two lengths mark the edge of the token limit: 64 characters pass strict mode, and 65 are
  // refused with SOAP_LENGTH.
  const std::string t64(64, 'p'), t65(65, 'p');
  // The rows without tokens show which requests need one. GetProfile, GetOSD, GetSnapshotUri and
  // SetSynchronizationPoint are refused in strict mode, while GetOSDs and the encoder options
  // request are accepted.
  struct Case {
    const char *name;
    const char *operation;
    std::string body;
    bool strict;
    int error;
  } cases[] = {
      {"GetProfileNoTokenLax", "trt:GetProfile", "<trt:GetProfile" + kTrt + "/>", false, 0},
      {"GetProfileNoTokenStrict", "trt:GetProfile", "<trt:GetProfile" + kTrt + "/>", true, SOAP_OCCURS},
      {"GetProfileToken64Strict", "trt:GetProfile",
       "<trt:GetProfile" + kTrt + "><trt:ProfileToken>" + t64 + "</trt:ProfileToken></trt:GetProfile>", true, 0},
      {"GetProfileToken65Strict", "trt:GetProfile",
       "<trt:GetProfile" + kTrt + "><trt:ProfileToken>" + t65 + "</trt:ProfileToken></trt:GetProfile>", true,
       SOAP_LENGTH},
      {"EncoderOptionsNoTokensStrict", "trt:GetVideoEncoderConfigurationOptions",
       "<trt:GetVideoEncoderConfigurationOptions" + kTrt + "/>", true, 0},
      {"GetOSDsNoTokenStrict", "trt:GetOSDs", "<trt:GetOSDs" + kTrt + "/>", true, 0},
      {"GetOSDNoTokenStrict", "trt:GetOSD", "<trt:GetOSD" + kTrt + "/>", true, SOAP_OCCURS},
      {"SnapshotNoTokenStrict", "trt:GetSnapshotUri", "<trt:GetSnapshotUri" + kTrt + "/>", true, SOAP_OCCURS},
      {"SyncPointNoTokenStrict", "trt:SetSynchronizationPoint", "<trt:SetSynchronizationPoint" + kTrt + "/>", true,
       SOAP_OCCURS},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The request type differs from row to row, so the inspector takes a plain pointer and only
    // the error code is compared.
    Result r = serve_and_inspect<void>(c.operation, c.body, c.strict, [](void *) {});
    EXPECT_EQ(r.error, c.error) << r.response;
  }
  // The encoder options request with neither token gives null tokens.
  bool both_null = false;
  // The flag turns true only inside the handler, so a request that never reaches it fails the
  // check too. The inspector also tests the request pointer itself before looking at its fields.
  serve_and_inspect<_trt__GetVideoEncoderConfigurationOptions>(
      "trt:GetVideoEncoderConfigurationOptions", "<trt:GetVideoEncoderConfigurationOptions" + kTrt + "/>", true,
      [&](auto *rq) { both_null = rq && !rq->ConfigurationToken && !rq->ProfileToken; });
  EXPECT_TRUE(both_null);
}

// The source requests have no fields: whatever they hold is skipped.
TEST_F(MediaReaders, SourceRequestsSkipTheirChildren) {
  for (const char *op : {"GetVideoSources", "GetAudioSources"}) {
    SCOPED_TRACE(op);
    // The foreign element has a child of its own, so the reader has to skip a whole subtree and
    // still find the end tag of the request.
    std::string body = std::string("<trt:") + op + kTrt + "><x:Filter xmlns:x=\"urn:test:x\"><x:a>1</x:a></x:Filter></trt:" +
                       op + ">";
    Result r = exchange(soap12(body, kMedia + op));
    ASSERT_EQ(r.rc, 0) << r.response;
    // A zero result code does not say who answered, so the recorded operation confirms that the
    // request reached its own handler.
    EXPECT_EQ(last_operation, std::string("trt:") + op);
  }
}

// ---- writers of the source and profile records --------------------------

TEST_F(MediaReaders, VideoSourceImagingGenerations) {
  set_hook("trt:GetVideoSources", [](struct soap *s, void *, void *rs) {
    auto *r = static_cast<_trt__GetVideoSourcesResponse *>(rs);
    auto *v = sample_video_source(s);
    v->Imaging = nullptr;  // only the second-generation record, in the extension
    auto *w = sample_video_source(s);
    w->token = text("VideoSource_2");
    w->Extension = nullptr;
    w->Imaging->IrCutFilter = value(s, tt__IrCutFilterMode__OFF);
    // The response wants one contiguous array, but the two records were built separately, so they
    // are copied side by side. The copy is shallow: Imaging and Extension still point to the
    // originals. All of it comes from context memory because the writer runs after this hook has
    // returned.
    auto *both = static_cast<tt__VideoSource *>(soap_malloc(s, 2 * sizeof(tt__VideoSource)));
    both[0] = *v;
    both[1] = *w;
    r->__sizeVideoSources = 2;
    r->VideoSources = both;
    return 0;
  });
  Result r = exchange(soap12("<trt:GetVideoSources" + kTrt + "/>", kMedia + "GetVideoSources"));
  ASSERT_EQ(r.rc, 0) << r.response;
  std::string body = body_of(r.response);
  // The second source's token serves as the dividing line. Text before it belongs to the first
  // source and text from it onwards to the second, so each half can be searched for what must not
  // appear in it.
  size_t second = body.find("VideoSource_2");
  ASSERT_NE(second, std::string::npos);
  std::string first = body.substr(0, second);
  // Both generations are written as tt:Imaging, so they are told apart by their first child. The
  // older record begins with BacklightCompensation and the one in the extension with Brightness.
  EXPECT_EQ(first.find("<tt:Imaging><tt:BacklightCompensation>"), std::string::npos) << first;
  EXPECT_NE(first.find("</tt:Resolution><tt:Extension><tt:Imaging><tt:Brightness>50</tt:Brightness>"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("<tt:IrCutFilter>ON</tt:IrCutFilter>"), std::string::npos);
  std::string rest = body.substr(second);
  EXPECT_NE(rest.find("<tt:IrCutFilter>OFF</tt:IrCutFilter>"), std::string::npos);
  // A null Extension has to vanish from the output altogether; an empty element would be wrong
  // here.
  EXPECT_EQ(rest.find("<tt:Extension>"), std::string::npos);
  validate_later("TwoGenerations", r.response);
}

}  // namespace
