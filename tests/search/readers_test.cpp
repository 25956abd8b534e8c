// SPDX-License-Identifier: MIT
// What the recording search and replay request readers hand to the
// handlers: repeated recording tokens, tokens without length limit against
// the 64-character source token, optional end point and filter, the event
// filter as literal XML, what strict mode refuses; the deferred result pairs'
// sequence; and the responses the skeletons write.
#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <string>

#include "support/fixture.h"
#include "support/records.h"
#include "vesk/replay.h"
#include "vesk/search.h"

using namespace vesk_test;

namespace {

// Begins with a space to follow an element name directly. The x prefix is bound to a namespace
// that belongs to no service and supplies foreign elements.
const std::string kNs = " xmlns:tse=\"http://www.onvif.org/ver10/search/wsdl\""
                        " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
                        " xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\" xmlns:x=\"urn:test:x\"";
const std::string kReplayNs = " xmlns:trp=\"http://www.onvif.org/ver10/replay/wsdl\""
                              " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:x=\"urn:test:x\"";
// The operation's name is appended to form the SOAP action, as in
// SearchSkeletonsWriteTheirResponses.
const std::string kSearchAction = kRoot + "ver10/search/wsdl/";

// Callers pass the bare operation name; the prefix and the namespace declarations are added here,
// and likewise in rp() for the replay service.
std::string el(const std::string &op, const std::string &content = "") { return element("tse:" + op, kNs, content); }
std::string rp(const std::string &op, const std::string &content = "") {
  return element("trp:" + op, kReplayNs, content);
}

// Durations reach the handler as the text that was sent: SearchTokenLengths expects the string
// PT1M, not a number of seconds.
const std::string kKeepAlive = "<tse:KeepAliveTime>PT1M</tse:KeepAliveTime>";

TEST_F(Served, SearchMediaAttributesTokensInDocumentOrder) {
  struct Case {
    const char *name;
    std::string tokens;
    std::vector<std::string> expected;
  };
  // The tokens are deliberately not in alphabetical order, so a reader that sorted or reversed
  // them would fail. The second case shows that no token at all gives a count of zero and not an
  // error.
  const Case cases[] = {
      {"Three", "<tse:RecordingTokens>b</tse:RecordingTokens><tse:RecordingTokens>a</tse:RecordingTokens>"
                "<tse:RecordingTokens>c</tse:RecordingTokens>", {"b", "a", "c"}},
      {"None", "", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = request<_tse__GetMediaAttributes>(
        "tse:GetMediaAttributes", el("GetMediaAttributes", c.tokens + "<tse:Time>2026-12-24T23:00:00Z</tse:Time>"),
        [&](auto *rq) {
          // A failed ASSERT leaves only this lambda, which is enough to keep the loop below from
          // indexing past the tokens that were read.
          ASSERT_EQ(rq->__sizeRecordingTokens, static_cast<int>(c.expected.size()));
          for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_STREQ(rq->RecordingTokens[i], c.expected[i].c_str());
          // 2026-12-24T23:00:00Z in seconds since 1970. The same instant serves throughout these
          // tests, both read from requests and written into responses.
          EXPECT_EQ(rq->Time, 1798153200);
        });
    EXPECT_EQ(r.rc, 0) << r.response;
  }
  // A time that does not parse is a type error for the whole request, not a zero or missing time.
  Result bad = request<_tse__GetMediaAttributes>("tse:GetMediaAttributes",
                                                 el("GetMediaAttributes", "<tse:Time>yesterday</tse:Time>"),
                                                 [](auto *) {});
  EXPECT_EQ(bad.error, SOAP_TYPE) << bad.response;
}

// Recording and search tokens have no length limit; the source token of an
// included source is a reference token.
TEST_F(Served, SearchTokenLengths) {
  // Far above the 64 characters a reference token may have, so a limit applied here by mistake
  // would show.
  const std::string long_token(200, 'r');
  Result info = request<_tse__GetRecordingInformation>(
      "tse:GetRecordingInformation", el("GetRecordingInformation", "<tse:RecordingToken>" + long_token + "</tse:RecordingToken>"),
      [&](auto *rq) { EXPECT_EQ(rq->RecordingToken, long_token); });
  EXPECT_EQ(info.rc, 0) << info.response;
  Result state = request<_tse__GetSearchState>(
      "tse:GetSearchState", el("GetSearchState", "<tse:SearchToken>" + long_token + "</tse:SearchToken>"),
      [&](auto *rq) { EXPECT_EQ(rq->SearchToken, long_token); });
  EXPECT_EQ(state.rc, 0) << state.response;
  // Only the source token varies. The included recording always has 100 characters, so each
  // request carries a token above 64 that must be accepted beside the one that is limited.
  auto scope = [](const std::string &token) {
    return el("FindRecordings", "<tse:Scope><tt:IncludedSources Type=\"x\"><tt:Token>" + token +
                                    "</tt:Token></tt:IncludedSources><tt:IncludedRecordings>" + std::string(100, 'q') +
                                    "</tt:IncludedRecordings></tse:Scope>" + kKeepAlive);
  };
  // Exactly at the limit: all 64 characters must arrive, with none cut off to make room for a
  // terminator.
  Result ok64 = request<_tse__FindRecordings>("tse:FindRecordings", scope(std::string(64, 's')), [](auto *rq) {
    ASSERT_NE(rq->Scope, nullptr);
    ASSERT_EQ(rq->Scope->__sizeIncludedSources, 1);
    EXPECT_EQ(std::string(rq->Scope->IncludedSources[0].Token), std::string(64, 's'));
    EXPECT_STREQ(rq->Scope->IncludedSources[0].Type, "x");
    ASSERT_EQ(rq->Scope->__sizeIncludedRecordings, 1);
    EXPECT_EQ(std::string(rq->Scope->IncludedRecordings[0]), std::string(100, 'q'));
    // A match limit that was not sent is a null pointer, which a handler can tell apart from a
    // limit of zero.
    EXPECT_EQ(rq->MaxMatches, nullptr);
    EXPECT_STREQ(rq->KeepAliveTime, "PT1M");
  });
  EXPECT_EQ(ok64.rc, 0) << ok64.response;
  // One character more than the request above and otherwise the same, so the length error can only
  // come from the source token.
  Result long65 = request<_tse__FindRecordings>("tse:FindRecordings", scope(std::string(65, 's')), [](auto *) {});
  EXPECT_EQ(long65.error, SOAP_LENGTH) << long65.response;
}

// FindEvents: the optional end point and match limit, the filter's topic
// expression as one literal element, and strict mode's required parts.
TEST_F(Served, SearchFindEventsParts) {
  // The tns1 prefix occurs only in the text, not in a tag, so the XML reader has nothing to
  // resolve and the expression must come through unchanged.
  const std::string topic = "<wsnt:TopicExpression Dialect=\"urn:d\">tns1:VideoSource/MotionAlarm</wsnt:TopicExpression>";
  // Leaves out EndPoint, MaxMatches and SearchFilter. The first request adds them, the lax one
  // expects null pointers for them, and the strict one is refused.
  const std::string base = "<tse:StartPoint>2026-12-24T23:00:00Z</tse:StartPoint><tse:Scope/>"
                           "<tse:IncludeStartState>true</tse:IncludeStartState>" + kKeepAlive;
  Result full = request<_tse__FindEvents>(
      "tse:FindEvents",
      el("FindEvents", base + "<tse:EndPoint>2026-12-24T22:00:00Z</tse:EndPoint><tse:MaxMatches>7</tse:MaxMatches>"
                              "<tse:SearchFilter>" + topic + "</tse:SearchFilter>"),
      [&](auto *rq) {
        EXPECT_EQ(rq->StartPoint, 1798153200);
        ASSERT_NE(rq->EndPoint, nullptr);
        // One hour, or 3600 seconds, before the start point. The reader accepts an end that lies
        // before the start and passes both on as sent.
        EXPECT_EQ(*rq->EndPoint, 1798149600);
        ASSERT_NE(rq->MaxMatches, nullptr);
        EXPECT_EQ(*rq->MaxMatches, 7);
        EXPECT_EQ(code_of(rq->IncludeStartState), 1);
        ASSERT_NE(rq->SearchFilter, nullptr);
        // The filter's content is counted in elements: one topic expression makes one string, tags
        // included.
        ASSERT_EQ(rq->SearchFilter->__size, 1);
        const std::string literal = rq->SearchFilter->__any[0];
        EXPECT_NE(literal.find("TopicExpression"), std::string::npos) << literal;
        // Only the text between the tags is compared, so the check does not depend on how the
        // start tag writes its attributes and namespaces.
        EXPECT_NE(literal.find(">tns1:VideoSource/MotionAlarm</"), std::string::npos) << literal;
      });
  EXPECT_EQ(full.rc, 0) << full.response;
  Result lax = request<_tse__FindEvents>("tse:FindEvents", el("FindEvents", base), [](auto *rq) {
    EXPECT_EQ(rq->EndPoint, nullptr);
    EXPECT_EQ(rq->SearchFilter, nullptr);
    EXPECT_EQ(rq->MaxMatches, nullptr);
  });
  EXPECT_EQ(lax.rc, 0) << lax.response;
  // The last argument turns strict mode on. The content is the one that has just passed without
  // it.
  Result strict = request<_tse__FindEvents>("tse:FindEvents", el("FindEvents", base), [](auto *) {}, true);
  EXPECT_EQ(strict.error, SOAP_OCCURS) << strict.response;
  struct Bad {
    const char *name;
    std::string content;
    int error;
  };
  // Each entry breaks one value and leaves out other parts. They are sent without strict mode, so
  // that the missing parts cannot cause an error of their own and hide the type error.
  const Bad bad[] = {
      {"StartPoint", "<tse:StartPoint>soon</tse:StartPoint><tse:IncludeStartState>true</tse:IncludeStartState>",
       SOAP_TYPE},
      {"EndPoint", "<tse:EndPoint>24.12.2026</tse:EndPoint>", SOAP_TYPE},
      {"IncludeStartState", "<tse:IncludeStartState>perhaps</tse:IncludeStartState>", SOAP_TYPE},
  };
  for (const Bad &b : bad) {
    SCOPED_TRACE(b.name);
    Result r = request<_tse__FindEvents>("tse:FindEvents", el("FindEvents", b.content), [](auto *) {});
    EXPECT_EQ(r.error, b.error) << r.response;
  }
  // An included source without its token fails in strict mode only.
  const std::string no_token = el("FindRecordings", "<tse:Scope><tt:IncludedSources/></tse:Scope>" + kKeepAlive);
  // The same request goes out twice and only the mode differs, which ties the refusal to strict
  // mode.
  EXPECT_EQ(request<_tse__FindRecordings>("tse:FindRecordings", no_token, [](auto *) {}).rc, 0);
  EXPECT_EQ(request<_tse__FindRecordings>("tse:FindRecordings", no_token, [](auto *) {}, true).error, SOAP_OCCURS);
}

// MinResults is not sent and must be null, while MaxResults must point to its value. The foreign
// element at the end is passed over without an error.
TEST_F(Served, SearchResultRequestBounds) {
  Result r = request<_tse__GetEventSearchResults>(
      "tse:GetEventSearchResults",
      el("GetEventSearchResults", "<tse:WaitTime>PT5S</tse:WaitTime><tse:MaxResults>9</tse:MaxResults>"
                                  "<tse:SearchToken>t</tse:SearchToken><x:Other/>"),
      [](auto *rq) {
        EXPECT_STREQ(rq->SearchToken, "t");
        EXPECT_EQ(rq->MinResults, nullptr);
        ASSERT_NE(rq->MaxResults, nullptr);
        EXPECT_EQ(*rq->MaxResults, 9);
        EXPECT_STREQ(rq->WaitTime, "PT5S");
      });
  EXPECT_EQ(r.rc, 0) << r.response;
}

// Each operation reaches its own handler by action and by element, and the
// response element carries what the handler filled.
TEST_F(Served, SearchSkeletonsWriteTheirResponses) {
  // A hook gets request and response as untyped pointers, so the cast must name the response type
  // of the operation it is set for. A mismatch would compile and write into the wrong structure.
  set_hook("tse:GetSearchState", [](struct soap *, void *, void *rs) {
    // Code 2 is written as Completed, which the first case below expects.
    set_code(static_cast<_tse__GetSearchStateResponse *>(rs)->State, 2);
    return 0;
  });
  set_hook("tse:EndSearch", [](struct soap *, void *, void *rs) {
    static_cast<_tse__EndSearchResponse *>(rs)->Endpoint = 1798153200;
    return 0;
  });
  set_hook("tse:FindRecordings", [](struct soap *, void *, void *rs) {
    static_cast<_tse__FindRecordingsResponse *>(rs)->SearchToken = text("Search_1");
    return 0;
  });
  struct Case {
    const char *op;
    std::string content, expected;
  };
  // The last two operations get no hook in this test, and their response elements are expected to
  // be empty. Each expected string runs from start tag to end tag, so an extra or reordered
  // element inside fails too.
  const Case cases[] = {
      {"GetSearchState", "<tse:SearchToken>t</tse:SearchToken>",
       "<tse:GetSearchStateResponse><tse:State>Completed</tse:State></tse:GetSearchStateResponse>"},
      {"EndSearch", "<tse:SearchToken>t</tse:SearchToken>",
       "<tse:EndSearchResponse><tse:Endpoint>2026-12-24T23:00:00Z</tse:Endpoint></tse:EndSearchResponse>"},
      {"FindRecordings", "<tse:Scope/>" + kKeepAlive,
       "<tse:FindRecordingsResponse><tse:SearchToken>Search_1</tse:SearchToken></tse:FindRecordingsResponse>"},
      {"GetRecordingSummary", "", "<tse:GetRecordingSummaryResponse></tse:GetRecordingSummaryResponse>"},
      {"GetRecordingSearchResults", "<tse:SearchToken>t</tse:SearchToken>",
       "<tse:GetRecordingSearchResultsResponse></tse:GetRecordingSearchResultsResponse>"},
  };
  // With an empty action the operation can be found only by its body element, so every case runs
  // both ways.
  for (bool with_action : {true, false}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.op) + (with_action ? " with action" : " by element"));
      Result r = exchange(soap12(el(c.op, c.content), with_action ? kSearchAction + c.op : ""));
      EXPECT_EQ(r.rc, 0) << r.response;
      // The response alone would not prove the route, so the name recorded for the operation that
      // ran is checked as well.
      EXPECT_EQ(last_operation, std::string("tse:") + c.op);
      EXPECT_NE(body_of(r.response).find(c.expected), std::string::npos) << r.response;
    }
  }
}

// The replay requests: the stream setup through the media reader (with its
// bound on nested tunnels), the reference token, and the configuration whose
// foreign elements are kept.
TEST_F(Served, ReplayRequests) {
  // The outer protocol and the tunnelled one differ, so the check on code 2 below shows that RTSP
  // was read from the tunnel and not UDP from the transport around it.
  const std::string setup = "<trp:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>UDP"
                            "</tt:Protocol><tt:Tunnel><tt:Protocol>RTSP</tt:Protocol></tt:Tunnel></tt:Transport>"
                            "</trp:StreamSetup>";
  Result uri = request<_trp__GetReplayUri>(
      "trp:GetReplayUri", rp("GetReplayUri", setup + "<trp:RecordingToken>Recording_1</trp:RecordingToken>"),
      [](auto *rq) {
        // Each pointer is asserted before the next step through it, because a failed EXPECT would
        // go on and dereference null.
        ASSERT_NE(rq->StreamSetup, nullptr);
        ASSERT_NE(rq->StreamSetup->Transport, nullptr);
        ASSERT_NE(rq->StreamSetup->Transport->Tunnel, nullptr);
        EXPECT_EQ(code_of(rq->StreamSetup->Transport->Tunnel->Protocol), 2);
        EXPECT_STREQ(rq->RecordingToken, "Recording_1");
      });
  EXPECT_EQ(uri.rc, 0) << uri.response;
  Result no_token = request<_trp__GetReplayUri>("trp:GetReplayUri", rp("GetReplayUri", setup), [](auto *) {}, true);
  EXPECT_EQ(no_token.error, SOAP_OCCURS) << no_token.response;
  // In a replay request the recording token is a reference token, so 65 characters are too many,
  // whereas the search requests above take 200.
  Result long_token = request<_trp__GetReplayUri>(
      "trp:GetReplayUri", rp("GetReplayUri", setup + "<trp:RecordingToken>" + std::string(65, 'r') + "</trp:RecordingToken>"),
      [](auto *) {});
  EXPECT_EQ(long_token.error, SOAP_LENGTH) << long_token.response;
  std::string deep = "<tt:Protocol>UDP</tt:Protocol>";
  // Builds from the inside out: each pass wraps what is there in one more tunnel, giving twelve
  // nested tunnels around the innermost UDP. Every level is valid in itself, so only the depth can
  // be refused.
  for (int i = 0; i < 12; ++i) deep = "<tt:Protocol>TCP</tt:Protocol><tt:Tunnel>" + deep + "</tt:Tunnel>";
  Result too_deep = request<_trp__GetReplayUri>(
      "trp:GetReplayUri",
      rp("GetReplayUri", "<trp:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport>" + deep +
                             "</tt:Transport></trp:StreamSetup><trp:RecordingToken>r</trp:RecordingToken>"),
      [](auto *) {});
  // The reader recurses into each tunnel, so its own bound must stop a message that nests them
  // without end.
  EXPECT_EQ(too_deep.error, SOAP_LEVEL) << too_deep.response;

  // Two foreign elements and no SessionTimeout: without strict mode the elements are kept in order
  // and the timeout is null, while strict mode refuses the request.
  const std::string foreign = rp("SetReplayConfiguration", "<trp:Configuration><x:A>1</x:A><x:B/></trp:Configuration>");
  Result lax = request<_trp__SetReplayConfiguration>("trp:SetReplayConfiguration", foreign, [](auto *rq) {
    ASSERT_NE(rq->Configuration, nullptr);
    EXPECT_EQ(rq->Configuration->SessionTimeout, nullptr);
    ASSERT_EQ(rq->Configuration->__size, 2);
    // Only the beginning of the tag is compared, since namespace declarations may follow the name
    // in the literal.
    EXPECT_NE(std::string(rq->Configuration->__any[0]).find("<x:A"), std::string::npos);
  });
  EXPECT_EQ(lax.rc, 0) << lax.response;
  Result strict = request<_trp__SetReplayConfiguration>("trp:SetReplayConfiguration", foreign, [](auto *) {}, true);
  EXPECT_EQ(strict.error, SOAP_OCCURS) << strict.response;
}

TEST_F(Served, ReplayCapabilitiesAlwaysCarryReversePlayback) {
  set_hook("trp:GetServiceCapabilities", [](struct soap *soap, void *, void *rs) {
    // The response is written after the hook has returned, so the structure must come from the
    // soap context and not from the hook's stack.
    auto *c = make<trp__Capabilities>(soap);
    // The only member the hook sets. The expected text still has ReversePlayback="false", so that
    // attribute is written even when the handler leaves it alone.
    c->SessionTimeoutRange = text("10 600");
    static_cast<_trp__GetServiceCapabilitiesResponse *>(rs)->Capabilities = c;
    return 0;
  });
  Result r = exchange(soap12(rp("GetServiceCapabilities")));
  EXPECT_EQ(r.rc, 0) << r.response;
  EXPECT_NE(body_of(r.response).find("<trp:Capabilities ReversePlayback=\"false\" SessionTimeoutRange=\"10 600\">"
                                     "</trp:Capabilities>"),
            std::string::npos)
      << r.response;
}

// The receive and send halves of a deferred result request.
struct Opened {
  explicit Opened(const std::string &request) : ctx(request) {
    // Reads up to the start of the body, where the receive half takes over. The calls must run in
    // this order, and the chain stops at the first failure. Because || yields a truth value, rc is
    // only 0 or 1 and not the gSOAP error code.
    rc = ctx.begin() || soap_envelope_begin_in(ctx.soap) || soap_recv_header(ctx.soap) || soap_body_begin_in(ctx.soap);
  }
  // Owns the soap context and must live until the send half is done, since request, header and
  // response all hang on it.
  Context ctx;
  int rc;
};

TEST_F(Served, SearchDeferredPairs) {
  int calls = 0;
  std::string token;
  set_hook("tse:GetEventSearchResults", [&](struct soap *, void *rq, void *rs) {
    ++calls;
    // Copied into a std::string, so the check after the receive call does not depend on the
    // request structure.
    token = static_cast<_tse__GetEventSearchResults *>(rq)->SearchToken;
    // Whatever the handler puts in the scratch response is dropped.
    static_cast<_tse__GetEventSearchResultsResponse *>(rs)->ResultList = nullptr;
    return 0;
  });
  Opened o(soap12(el("GetEventSearchResults", "<tse:SearchToken>Search_7</tse:SearchToken>"
                                              "<tse:WaitTime>PT5S</tse:WaitTime>"),
                  "", "<wsa5:MessageID xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\">urn:uuid:7</wsa5:MessageID>"));
  ASSERT_EQ(o.rc, 0);
  struct soap *soap = o.ctx.soap;
  // The receive half reads the request and runs the handler once, but writes nothing: the output
  // is still empty afterwards.
  ASSERT_EQ(soap_recv___tse__GetEventSearchResults(soap), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(token, "Search_7");
  EXPECT_EQ(o.ctx.output(), "");
  ASSERT_NE(soap->header, nullptr);
  ASSERT_NE(soap->header->wsa5__MessageID, nullptr);
  auto *rel = make<wsa5__RelatesToType>(soap);
  // The reply refers to the request by its message id. The pointer is taken over before the
  // header's own field is cleared; in the other order the id would be lost. Clearing it keeps the
  // request's MessageID out of the reply.
  rel->__item = soap->header->wsa5__MessageID;
  soap->header->wsa5__MessageID = nullptr;
  soap->header->wsa5__RelatesTo = rel;

  // Zeroed first, so that every pointer not set below is null and not garbage to the serializer.
  _tse__GetEventSearchResultsResponse later = {};
  later.ResultList = make<tt__FindEventResultList>(soap);
  set_code(later.ResultList->SearchState, 1);
  // The count must match what Result points to, here a single structure and not an array.
  later.ResultList->__sizeResult = 1;
  later.ResultList->Result = make<tt__FindEventResult>(soap);
  later.ResultList->Result->RecordingToken = text("Recording_1");
  later.ResultList->Result->TrackToken = text("MetadataTrack_1");
  later.ResultList->Result->Time = 1798153200;
  // An empty holder is enough to have the Event written, with an empty Message element in it.
  later.ResultList->Result->Event = make<wsnt__NotificationMessageHolderType>(soap);
  EXPECT_EQ(soap_send___tse__GetEventSearchResults(soap, &later), 0);
  // Still one: the send half writes the structure it is given and does not ask the handler again.
  EXPECT_EQ(calls, 1);
  const std::string out = o.ctx.output();
  EXPECT_EQ(status_of(out), 200) << out;
  // StartStateEvent is not set above, yet it is expected in the output as false.
  expect_in_order(body_of(out),
                  {"<SOAP-ENV:Header>", "<wsa5:RelatesTo>urn:uuid:7</wsa5:RelatesTo>", "</SOAP-ENV:Header>",
                   "<tse:GetEventSearchResultsResponse><tse:ResultList><tt:SearchState>Searching</tt:SearchState>"
                   "<tt:Result><tt:RecordingToken>Recording_1</tt:RecordingToken>"
                   "<tt:TrackToken>MetadataTrack_1</tt:TrackToken><tt:Time>2026-12-24T23:00:00Z</tt:Time>"
                   "<tt:Event><wsnt:Message></wsnt:Message></tt:Event>"
                   "<tt:StartStateEvent>false</tt:StartStateEvent></tt:Result></tse:ResultList>"
                   "</tse:GetEventSearchResultsResponse>"});

  // The recording pair: a read failure reaches no handler; a refusing
  // handler's code comes back; neither writes anything.
  int recording_calls = 0;
  // The comma operator counts the call first and then returns the fault code, so the count shows
  // whether the handler was reached.
  set_hook("tse:GetRecordingSearchResults", [&](struct soap *, void *, void *) { return ++recording_calls, SOAP_FAULT; });
  // A valid request for another operation: the receive half finds the wrong element and stops
  // before the handler.
  Opened wrong(soap12(el("GetSearchState", "<tse:SearchToken>t</tse:SearchToken>")));
  ASSERT_EQ(wrong.rc, 0);
  EXPECT_EQ(soap_recv___tse__GetRecordingSearchResults(wrong.ctx.soap), SOAP_TAG_MISMATCH);
  Opened refused(soap12(el("GetRecordingSearchResults", "<tse:SearchToken>t</tse:SearchToken>")));
  ASSERT_EQ(refused.rc, 0);
  EXPECT_EQ(soap_recv___tse__GetRecordingSearchResults(refused.ctx.soap), SOAP_FAULT);
  // Two receive calls but one handler call, the one for the refused request.
  EXPECT_EQ(recording_calls, 1);
  EXPECT_EQ(wrong.ctx.output() + refused.ctx.output(), "");
  Opened sent(soap12(el("GetRecordingSearchResults", "<tse:SearchToken>t</tse:SearchToken>")));
  ASSERT_EQ(sent.rc, 0);
  // Replaces the refusing hook. This may come after the request was opened, because opening reads
  // only as far as the start of the body and the handler runs in the receive half.
  set_hook("tse:GetRecordingSearchResults", answer_as_given);
  ASSERT_EQ(soap_recv___tse__GetRecordingSearchResults(sent.ctx.soap), 0);
  _tse__GetRecordingSearchResultsResponse done = {};
  done.ResultList = make<tt__FindRecordingResultList>(sent.ctx.soap);
  // Only the state is set. The expected text closes the ResultList right behind it, so a list
  // without results writes no Result element.
  set_code(done.ResultList->SearchState, 2);
  EXPECT_EQ(soap_send___tse__GetRecordingSearchResults(sent.ctx.soap, &done), 0);
  EXPECT_NE(body_of(sent.ctx.output()).find("<tse:GetRecordingSearchResultsResponse><tse:ResultList><tt:SearchState>"
                                            "Completed</tt:SearchState></tse:ResultList>"),
            std::string::npos)
      << sent.ctx.output();
}

}  // namespace
