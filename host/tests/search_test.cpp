// SPDX-License-Identifier: MIT
// The recording search and replay handlers over the camera's recording
// store, driven through the library's serve loop in memory as a client
// reaches them: every operation by action and by element with a
// schema-valid answer, the store's consistency, search scopes, event
// filters, start states, paging and the search lifecycle, replay URIs and
// the session time-out; and, over the daemon's server with one worker, a
// result request that waits without holding the worker.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/sim/recording_store.h"
#include "host/sim/search_engine.h"
#include "host/net/server.h"
#include "host/stream/rtsp.h"
#include "host/tests/support.h"

namespace {

using namespace std::chrono_literals;
using vesk_camera::RecordingStore;
using vesk_camera::SearchEngine;
using vesk_test::element;
using vesk_test::elements;
using vesk_test::has;
using vesk_test::Reply;

// Joined with "ver10/", the service name, "/wsdl/" and an operation to make an action URI, for
// example one ending in ver10/search/wsdl/FindEvents.
constexpr const char *kRoot = "http://www.onvif.org/";
// The prefixes the request bodies below use. Each literal begins with a space so that the joined
// declarations stay separate attributes of one start tag.
const std::string kXmlns =
    " xmlns:tse=\"http://www.onvif.org/ver10/search/wsdl\" xmlns:trp=\"http://www.onvif.org/ver10/replay/wsdl\""
    " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
    " xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\"";
constexpr const char *kConcreteSet = "http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet";

// An empty action leaves http_action at its default, so the service has to pick the operation from
// the body element instead.
vesk_test::Request request_to(const std::string &path, const std::string &action) {
  vesk_test::Request r;
  r.xmlns = kXmlns;
  r.path = path;
  if (!action.empty()) r.http_action = action;
  return r;
}

// A SOAP 1.2 request; `action` (a full URI) goes in the content type.
Reply send(const std::string &body, const std::string &action = "") {
  vesk_test::Context context;
  context.security = true;
  return vesk_test::serve(vesk_test::post(body, request_to("/onvif/search_service", action)), context);
}

// A plain text search: the word Fault anywhere in the body counts as failure, so fixture data must
// not contain it.
bool ok(const Reply &r) { return r.status == 200 && r.body.find("Fault") == std::string::npos; }

// A fault nests its codes, so the Value elements come out from general to specific: the SOAP code,
// then for example ter:InvalidArgVal, then ter:InvalidToken, which is the one returned. With fewer
// than three values there is no detail, and the result is empty.
std::string fault_detail(const Reply &r) {
  std::vector<std::string> v = elements(r.body, "SOAP-ENV:Value");
  return v.size() >= 3 ? v[2] : "";
}

// The content goes in as it is, without escaping, so calls can be nested to build a whole body.
// Empty content gives a self-closing element.
std::string tse(const std::string &name, const std::string &content = "") {
  return content.empty() ? "<tse:" + name + "/>" : "<tse:" + name + ">" + content + "</tse:" + name + ">";
}
std::string trp(const std::string &name, const std::string &content = "") {
  return content.empty() ? "<trp:" + name + "/>" : "<trp:" + name + ">" + content + "</trp:" + name + ">";
}
std::string token_el(const std::string &token) { return "<tse:SearchToken>" + token + "</tse:SearchToken>"; }

// xsd:dateTime of seconds since the epoch.
std::string iso(int64_t t) {
  time_t tt = static_cast<time_t>(t);
  struct tm tm;
  // UTC, not local time, because the format ends in Z. The tests compare this text directly with
  // times in the answers, so both sides must be whole seconds in the same form; iso(0) gives
  // 1970-01-01T00:00:00Z.
  gmtime_r(&tt, &tm);
  char buf[32];
  strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// The dialect must be the concrete set one: the OtherDialect case in FaultCases sends another and
// expects a fault. The topic itself is not checked here, so BadTopic can pass a malformed one
// through.
std::string topic_filter(const std::string &topic) {
  return "<tse:SearchFilter><wsnt:TopicExpression Dialect=\"" + std::string(kConcreteSet) + "\">" + topic +
         "</wsnt:TopicExpression></tse:SearchFilter>";
}

// The argument rest lands between the start point and the scope, and carries an end point, a
// filter, MaxMatches or nothing. Start states are switched off here, so a test that wants them has
// to write its own body.
std::string find_events(int64_t start, const std::string &rest, const std::string &scope = "<tse:Scope/>") {
  return tse("FindEvents", "<tse:StartPoint>" + iso(start) + "</tse:StartPoint>" + rest + scope +
                               "<tse:IncludeStartState>false</tse:IncludeStartState>"
                               "<tse:KeepAliveTime>PT1M</tse:KeepAliveTime>");
}

// Starts a search and returns its token ("" on failure, reported).
std::string started(const std::string &body) {
  // EXPECT rather than ASSERT, because an ASSERT can't leave a function that returns a value.
  // After a failure the caller goes on with an empty token, and its own checks then fail as well.
  Reply r = send(body);
  EXPECT_TRUE(ok(r)) << body << "\n" << r.body;
  return element(r.body, "tse:SearchToken");
}

// Every result of a search, fetched until its list says Completed.
std::vector<Reply> drain(const std::string &op, const std::string &token, int max = 100) {
  std::vector<Reply> out;
  // The limit of 50 requests stops a search that never says Completed from hanging the test.
  // Reaching it reports nothing here; callers notice because the results they count fall short. A
  // failed reply is kept in the list and ends the loop.
  for (int i = 0; i < 50; ++i) {
    Reply r = send(tse(op, token_el(token) + "<tse:MaxResults>" + std::to_string(max) + "</tse:MaxResults>"));
    EXPECT_TRUE(ok(r)) << r.body;
    out.push_back(r);
    if (!ok(r) || has(r.body, "<tt:SearchState>Completed</tt:SearchState>")) break;
  }
  return out;
}

// Every test finds each search's matches at once and starts without searches.
class SearchHost : public ::testing::Test {
 protected:
  // The simulator is shared by the tests, so searches left over from elsewhere are dropped first:
  // they would count towards the limit on searches alive and towards searches(). A step of zero
  // makes result counts independent of timing.
  void SetUp() override {
    vesk_test::sim().search.reset();
    vesk_test::sim().search.set_step(0ms);
  }
  // Puts back a 100 ms step for whatever uses the shared simulator next. Only the search engine is
  // restored here; other settings a test changes, such as the replay time-out, stay changed.
  void TearDown() override {
    vesk_test::sim().search.reset();
    vesk_test::sim().search.set_step(100ms);
  }
  // The tests take expected counts and times from the store itself, so most expectations follow
  // the fixture data when it changes. Recording tokens, track kinds and a few totals are still
  // written out.
  const RecordingStore &store = vesk_test::sim().recordings.get();
};

TEST_F(SearchHost, EveryOperationAnswersSchemaValid) {
  // The end of the recorded data: StoreIsConsistent checks that no recording runs past it and that
  // the summary ends on it. So anchor - 3600 is the start of the last recorded hour.
  const int64_t anchor = store.anchor();
  struct Case {
    std::string service, op, body;
  };
  const std::string setup = "<trp:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP"
                            "</tt:Protocol></tt:Transport></trp:StreamSetup>";
  std::vector<std::string> responses;
  // The first pass names the operation in the content type, the second leaves it to the body
  // element. Each pass starts five searches and ends one, so up to nine are alive in the second
  // pass, and the limit on searches must leave room for them.
  for (bool with_action : {true, false}) {
    const std::string recordings = started(tse("FindRecordings", "<tse:Scope/><tse:KeepAliveTime>PT1M</tse:KeepAliveTime>"));
    const std::string events =
        started(find_events(anchor - 86400, "<tse:EndPoint>" + iso(anchor) + "</tse:EndPoint>"));
    // A search of its own for the EndSearch case, so that ending it does not invalidate the tokens
    // the result and state cases use.
    const std::string ended = started(tse("FindRecordings", "<tse:Scope/><tse:KeepAliveTime>PT1M</tse:KeepAliveTime>"));
    const std::vector<Case> cases = {
        {"search", "GetServiceCapabilities", tse("GetServiceCapabilities")},
        {"search", "GetRecordingSummary", tse("GetRecordingSummary")},
        {"search", "GetRecordingInformation",
         tse("GetRecordingInformation", "<tse:RecordingToken>Recording_1</tse:RecordingToken>")},
        {"search", "GetMediaAttributes",
         tse("GetMediaAttributes", "<tse:RecordingTokens>Recording_1</tse:RecordingTokens>"
                                   "<tse:RecordingTokens>Recording_2</tse:RecordingTokens><tse:Time>" +
                                       iso(anchor - 3600) + "</tse:Time>")},
        {"search", "FindRecordings", tse("FindRecordings", "<tse:Scope/><tse:MaxMatches>2</tse:MaxMatches>"
                                                           "<tse:KeepAliveTime>PT10S</tse:KeepAliveTime>")},
        {"search", "GetRecordingSearchResults", tse("GetRecordingSearchResults", token_el(recordings))},
        {"search", "FindEvents", find_events(anchor - 3600, "")},
        {"search", "GetEventSearchResults",
         tse("GetEventSearchResults", token_el(events) + "<tse:MaxResults>5</tse:MaxResults>")},
        {"search", "GetSearchState", tse("GetSearchState", token_el(events))},
        {"search", "EndSearch", tse("EndSearch", token_el(ended))},
        {"replay", "GetServiceCapabilities", trp("GetServiceCapabilities")},
        {"replay", "GetReplayUri", trp("GetReplayUri", setup + "<trp:RecordingToken>Recording_2</trp:RecordingToken>")},
        {"replay", "GetReplayConfiguration", trp("GetReplayConfiguration")},
        {"replay", "SetReplayConfiguration",
         trp("SetReplayConfiguration", "<trp:Configuration><tt:SessionTimeout>PT2M</tt:SessionTimeout></trp:Configuration>")},
    };
    for (const Case &c : cases) {
      const std::string prefix = c.service == "search" ? "tse:" : "trp:";
      // The std::string in the middle makes the concatenation legal, since two C strings can't be
      // added.
      const std::string action = with_action ? kRoot + std::string("ver10/") + c.service + "/wsdl/" + c.op : "";
      vesk_test::Context context;
      context.security = true;
      Reply r = vesk_test::serve(vesk_test::post(c.body, request_to("/onvif/" + c.service + "_service", action)),
                                 context);
      SCOPED_TRACE(c.op + (with_action ? " with action" : " by element"));
      EXPECT_TRUE(ok(r)) << c.body << "\n" << r.body;
      // Both services have a GetServiceCapabilities, so the prefix matters: it shows that the
      // right service answered. The response must also be the first thing in the SOAP body.
      EXPECT_TRUE(has(r.body, "<SOAP-ENV:Body><" + prefix + c.op + "Response")) << r.body;
      responses.push_back(r.body);
    }
  }
  // The device advertises both services, in GetCapabilities and GetServices.
  Reply caps = send("<tds:GetCapabilities/>");
  EXPECT_TRUE(has(caps.body, "<tt:Search><tt:XAddr>http://192.0.2.7:8080/onvif/search_service</tt:XAddr>"
                             "<tt:MetadataSearch>false</tt:MetadataSearch></tt:Search>"
                             "<tt:Replay><tt:XAddr>http://192.0.2.7:8080/onvif/replay_service</tt:XAddr></tt:Replay>"))
      << caps.body;
  responses.push_back(caps.body);
  Reply services = send("<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>");
  // Each string runs from the end of the namespace into the address, so a service listed with the
  // other one's address would not match.
  for (const char *s : {"ver10/search/wsdl</tds:Namespace><tds:XAddr>http://192.0.2.7:8080/onvif/search_service",
                        "ver10/replay/wsdl</tds:Namespace><tds:XAddr>http://192.0.2.7:8080/onvif/replay_service"})
    EXPECT_TRUE(has(services.body, s)) << services.body;
  // The same limits are put to the test in ReplayUriAndSessionTimeout, where 5 s and 11 minutes
  // are refused. A change of the range has to be made in both places.
  EXPECT_TRUE(has(services.body, "<trp:Capabilities ReversePlayback=\"false\" SessionTimeoutRange=\"10 600\""))
      << services.body;
  responses.push_back(services.body);

  // The skip comes after the other checks, so they have run even where no validator is installed.
  // What is skipped is the schema check of 30 answers: 14 operations in two passes, and the two
  // device answers.
  if (!vesk_test::have_validator()) GTEST_SKIP() << "no schema validator";
  vesk_test::Validation v = vesk_test::validate("vesk-search", responses);
  EXPECT_EQ(v.rc, 0) << v.report;
}

// The store is consistent: unique tokens, spans that hold their tracks,
// segments and events, events in time order.
TEST_F(SearchHost, StoreIsConsistent) {
  std::vector<vesk_camera::Recording> recordings = store.recordings();
  // Recording_1 to Recording_3 are named throughout the other tests, so the store needs at least
  // these three.
  ASSERT_GE(recordings.size(), 3u);
  std::set<std::string> tokens;
  for (const auto &r : recordings) {
    SCOPED_TRACE(r.token);
    EXPECT_TRUE(tokens.insert(r.token).second);
    EXPECT_LE(r.data_from, r.data_until);
    EXPECT_LE(r.data_until, store.anchor());
    // Declared inside the loop, so track tokens must be unique within a recording but may repeat
    // between recordings, as MetadataTrack_1 does.
    std::set<std::string> tracks;
    for (const auto &t : r.tracks) {
      EXPECT_TRUE(tracks.insert(t.token).second) << t.token;
      EXPECT_LE(r.data_from, t.data_from);
      EXPECT_LE(t.data_from, t.data_until);
      EXPECT_LE(t.data_until, r.data_until);
    }
    EXPECT_TRUE(tracks.count("MetadataTrack_1"));
    // Starting from the recording's own start lets one comparison cover both the first segment and
    // the gaps between later ones. Segments may touch but not overlap: 0 to 10 followed by 10 to
    // 20 passes, while 0 to 10 followed by 9 to 20 fails because 10 is greater than 9.
    int64_t last = r.data_from;
    for (const auto &s : r.segments) {
      EXPECT_LE(last, s.from);
      EXPECT_LE(s.from, s.until);
      EXPECT_GT(s.size_kib, 0);
      last = s.until;
    }
    EXPECT_LE(last, r.data_until);
    std::vector<vesk_camera::RecordedEvent> events = store.events(r.token, r.data_from, r.data_until);
    EXPECT_FALSE(events.empty());
    // Asking over the whole range of int64_t must find no more events than the recording's own
    // span does, so no event lies outside it.
    EXPECT_EQ(events.size(), store.events(r.token, INT64_MIN, INT64_MAX).size());
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_TRUE(tracks.count(events[i].track));
      // The first event has no predecessor to compare with. Equal times are allowed.
      if (i) {
        EXPECT_LE(events[i - 1].time, events[i].time);
      }
    }
  }
  vesk_camera::RecordingSummary s = store.summary();
  EXPECT_EQ(s.recordings, static_cast<int>(recordings.size()));
  EXPECT_EQ(s.data_until, store.anchor());
  EXPECT_FALSE(store.recording("Recording_9"));
}

// The scope selects by recording token, by source and by the track types of
// the information filter; MaxMatches cuts the list.
TEST_F(SearchHost, RecordingSearchScopes) {
  struct Case {
    const char *name;
    std::string scope, more;
    std::vector<std::string> expected;
  };
  // Expected tokens are in the store's order, not the request's: the Recordings case asks for 3
  // and then 1 and gets 1 and then 3. A scope naming an unknown recording or source is no error,
  // it matches nothing; asking GetRecordingInformation for an unknown recording is a fault, as
  // FaultCases shows.
  const std::vector<Case> cases = {
      {"Everything", "", "", {"Recording_1", "Recording_2", "Recording_3"}},
      {"Recordings", "<tt:IncludedRecordings>Recording_3</tt:IncludedRecordings>"
                     "<tt:IncludedRecordings>Recording_1</tt:IncludedRecordings>", "", {"Recording_1", "Recording_3"}},
      {"UnknownRecording", "<tt:IncludedRecordings>Recording_9</tt:IncludedRecordings>", "", {}},
      {"Source", "<tt:IncludedSources><tt:Token>VideoSource_1</tt:Token></tt:IncludedSources>", "",
       {"Recording_1", "Recording_2", "Recording_3"}},
      {"OtherSource", "<tt:IncludedSources><tt:Token>VideoSource_2</tt:Token></tt:IncludedSources>", "", {}},
      {"AudioTracks", "<tt:RecordingInformationFilter>boolean(//Track[TrackType = \"Audio\"])"
                      "</tt:RecordingInformationFilter>", "", {"Recording_1"}},
      {"MaxMatches", "", "<tse:MaxMatches>2</tse:MaxMatches>", {"Recording_1", "Recording_2"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string token = started(tse("FindRecordings", "<tse:Scope>" + c.scope + "</tse:Scope>" + c.more +
                                                          "<tse:KeepAliveTime>PT1M</tse:KeepAliveTime>"));
    std::vector<std::string> got;
    for (const Reply &r : drain("GetRecordingSearchResults", token)) {
      std::vector<std::string> info = elements(r.body, "tt:RecordingInformation");
      for (const std::string &i : info) got.push_back(element(i, "tt:RecordingToken"));
    }
    // Compares whole lists, so a wrong order, a duplicate or an extra recording fails as well as a
    // missing one.
    EXPECT_EQ(got, c.expected);
  }
}

// Topic filters, the span and its direction, start states and MaxMatches,
// each result carrying the recorded event as a notification message.
TEST_F(SearchHost, EventSearchFiltersAndOrder) {
  const vesk_camera::Recording r1 = *store.recording("Recording_1");
  // A span of five hours that begins one hour into the recording, so the start point is not simply
  // the beginning of the data.
  const int64_t from = r1.data_from + 3600, until = r1.data_from + 6 * 3600;
  // The expected number, counted straight from the store. An empty recording means all recordings
  // and an empty topic means every topic; otherwise the topic must match exactly, and each match
  // adds one through the bool.
  auto count_in = [&](const std::string &recording, const std::string &topic, int64_t lo, int64_t hi) {
    size_t n = 0;
    for (const auto &e : store.events(recording, lo, hi)) n += topic.empty() || e.topic == topic;
    return n;
  };
  auto results = [&](const std::string &body) {
    std::vector<std::string> out;
    // Pages of 37 make longer lists arrive in several answers: 80 results would come as 37, 37 and
    // 6. A result lost or repeated between pages would then change the count.
    for (const Reply &r : drain("GetEventSearchResults", started(body), 37))
      for (const std::string &x : elements(r.body, "tt:Result")) out.push_back(x);
    return out;
  };
  const std::string scope1 = "<tse:Scope><tt:IncludedRecordings>Recording_1</tt:IncludedRecordings></tse:Scope>";
  const std::string end = "<tse:EndPoint>" + iso(until) + "</tse:EndPoint>";

  std::vector<std::string> motion = results(find_events(from, end + topic_filter("tns1:VideoSource/MotionAlarm"), scope1));
  ASSERT_EQ(motion.size(), count_in("Recording_1", "tns1:VideoSource/MotionAlarm", from, until));
  // Without this, an empty fixture would pass: the count would agree at zero, the loop would check
  // nothing, and front() and back() further down would have no element to return.
  ASSERT_FALSE(motion.empty());
  std::string previous;
  for (const std::string &x : motion) {
    EXPECT_EQ(element(x, "tt:RecordingToken"), "Recording_1");
    EXPECT_EQ(element(x, "tt:TrackToken"), "MetadataTrack_1");
    EXPECT_TRUE(has(x, ">tns1:VideoSource/MotionAlarm</wsnt:Topic>")) << x;
    EXPECT_TRUE(has(x, "<tt:SimpleItem Name=\"Source\" Value=\"VideoSource_1\"")) << x;
    EXPECT_TRUE(has(x, "PropertyOperation=\"Changed\"")) << x;
    EXPECT_TRUE(has(x, "<tt:StartStateEvent>false</tt:StartStateEvent>")) << x;
    const std::string time = element(x, "tt:Time");
    // The time stands in the answer twice, in the result and in the notification message it
    // carries, and the two must agree.
    EXPECT_TRUE(has(x, "UtcTime=\"" + time + "\"")) << x;
    // Comparing text works as comparing times because the format has a fixed width and runs from
    // year to second. The empty string the loop starts with sorts before any time.
    EXPECT_LE(previous, time);
    previous = time;
  }
  // Everything in the span, of every recording; backwards when the end
  // point is earlier; limited by MaxMatches.
  std::vector<std::string> all = results(find_events(from, end));
  // With an empty scope the search covers every recording, which is what the empty recording name
  // means to the store.
  EXPECT_EQ(all.size(), count_in("", "", from, until));
  std::vector<std::string> backwards =
      results(find_events(until, "<tse:EndPoint>" + iso(from) + "</tse:EndPoint>" + topic_filter("tns1:VideoSource//."), scope1));
  // The filter here takes the whole VideoSource subtree, while the forward search named
  // MotionAlarm alone. Equal counts therefore rely on the recording having no other VideoSource
  // events in the span.
  ASSERT_EQ(backwards.size(), motion.size());
  // The texts are compared whole, so the last result forwards must be exactly the first one
  // backwards, not just one at the same time.
  EXPECT_EQ(backwards.front(), motion.back());
  EXPECT_EQ(results(find_events(from, end + "<tse:MaxMatches>3</tse:MaxMatches>")).size(), 3u);
  // A valid topic without events in the span gives an empty list, not a fault.
  EXPECT_EQ(results(find_events(from, end + topic_filter("tns1:Device/Trigger/Relay"))).size(), 0u);

  // Start states: one per property source of the recording, at the start
  // point, before the events found.
  std::string with_start = tse("FindEvents", "<tse:StartPoint>" + iso(from) + "</tse:StartPoint>" + end + scope1 +
                                                 "<tse:IncludeStartState>true</tse:IncludeStartState>"
                                                 "<tse:KeepAliveTime>PT1M</tse:KeepAliveTime>");
  std::vector<std::string> started_with = results(with_start);
  // The store's count leaves start states out, so they are added here. A fixture with another
  // property source for this recording changes the 3 and the loop below.
  ASSERT_EQ(started_with.size(), count_in("Recording_1", "", from, until) + 3);  // motion and two inputs
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(has(started_with[i], "<tt:StartStateEvent>true</tt:StartStateEvent>")) << started_with[i];
    EXPECT_TRUE(has(started_with[i], "PropertyOperation=\"Initialized\"")) << started_with[i];
    // A start state carries the start point as its time, not the time at which the property last
    // changed.
    EXPECT_EQ(element(started_with[i], "tt:Time"), iso(from));
  }
  // Index 3 exists because the motion search above found at least one event in this same span and
  // recording, so there are at least four results.
  EXPECT_TRUE(has(started_with[3], "<tt:StartStateEvent>false</tt:StartStateEvent>"));
}

// Results come in pages of MaxResults; the last page says Completed; the
// search stays until EndSearch, and its token is refused afterwards.
TEST_F(SearchHost, SearchLifecycle) {
  const vesk_camera::Recording r1 = *store.recording("Recording_1");
  std::string token = started(find_events(r1.data_from, "<tse:EndPoint>" + iso(r1.data_from + 86400) + "</tse:EndPoint>"));
  const size_t total = store.events("", r1.data_from, r1.data_from + 86400).size();
  // The first page takes ten, so there must be more for it to leave anything behind.
  ASSERT_GT(total, 10u);
  Reply first = send(tse("GetEventSearchResults", token_el(token) + "<tse:MaxResults>10</tse:MaxResults>"));
  EXPECT_EQ(elements(first.body, "tt:Result").size(), 10u);
  // The list's state tells whether results remain to be fetched, while GetSearchState below tells
  // whether the scan is done. At this moment the two differ, and a client that stopped at the
  // second one would lose results.
  EXPECT_TRUE(has(first.body, "<tt:SearchState>Searching</tt:SearchState>")) << first.body;
  Reply state = send(tse("GetSearchState", token_el(token)));
  EXPECT_EQ(element(state.body, "tse:State"), "Completed");  // the scan has found everything
  Reply rest = send(tse("GetEventSearchResults", token_el(token) + "<tse:MinResults>1</tse:MinResults>"
                                                                  "<tse:WaitTime>PT1S</tse:WaitTime>"));
  // No MaxResults was sent, so this holds as long as the remaining results fit in one answer:
  // total - 10 must not exceed kMaxResults. What the first page delivered is not sent again.
  EXPECT_EQ(elements(rest.body, "tt:Result").size(), total - 10);
  EXPECT_TRUE(has(rest.body, "<tt:SearchState>Completed</tt:SearchState>")) << rest.body;
  Reply empty = send(tse("GetEventSearchResults", token_el(token)));
  EXPECT_TRUE(has(empty.body, "<tse:ResultList><tt:SearchState>Completed</tt:SearchState></tse:ResultList>"))
      << empty.body;
  // A recording search token is no event search token, and the other way round.
  Reply other = send(tse("GetRecordingSearchResults", token_el(token)));
  // The refused request must leave the event search as it was, since EndSearch just below still
  // has to succeed with the same token.
  EXPECT_EQ(fault_detail(other), "ter:InvalidToken") << other.body;
  Reply end = send(tse("EndSearch", token_el(token)));
  ASSERT_TRUE(ok(end)) << end.body;
  // The scan had reached the end of its span, so the endpoint reported is the requested end point,
  // one day after the recording's start.
  EXPECT_EQ(element(end.body, "tse:Endpoint"), iso(r1.data_from + 86400));
  for (const char *op : {"GetEventSearchResults", "GetSearchState", "EndSearch"}) {
    Reply gone = send(tse(op, token_el(token)));
    EXPECT_EQ(fault_detail(gone), "ter:InvalidToken") << op << "\n" << gone.body;
  }
  // None of the refused requests may have brought a search back or left one behind.
  EXPECT_EQ(vesk_test::sim().search.searches(), 0u);
}

// MinResults and MaxResults are compared as the client sent them, above
// what one answer carries too; an answer carries at most kMaxResults, and
// says Searching while more remain.
TEST_F(SearchHost, ResultBoundsAboveOneAnswer) {
  const vesk_camera::RecordingSummary all = store.summary();
  const size_t events = store.events("", all.data_from, all.data_until).size();
  // With fewer events everything would fit in the first answer, and the paging checks below would
  // show nothing.
  ASSERT_GT(events, static_cast<size_t>(SearchEngine::kMaxResults)) << "the fixture needs more events than one answer";
  const size_t recordings = store.recordings().size();
  struct Case {
    const char *name, *op;
    std::string bounds;
    size_t total;
  };
  // MinResults and MaxResults of 200 are both above the cap yet a valid pair. Lowering just the
  // maximum to the cap before comparing would turn it into a minimum above the maximum, which is
  // refused, as MinOverMax in FaultCases shows. The recordings case can't reach its minimum of 101
  // and must still complete.
  const Case cases[] = {
      {"EventsMinOnly", "GetEventSearchResults", "<tse:MinResults>200</tse:MinResults>", events},
      {"EventsMinAndMax", "GetEventSearchResults", "<tse:MinResults>200</tse:MinResults><tse:MaxResults>200</tse:MaxResults>",
       events},
      {"RecordingsAboveOneAnswer", "GetRecordingSearchResults",
       "<tse:MinResults>101</tse:MinResults><tse:MaxResults>101</tse:MaxResults>", recordings},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const bool of_events = std::string(c.op) == "GetEventSearchResults";
    const std::string token =
        started(of_events ? find_events(all.data_from, "<tse:EndPoint>" + iso(all.data_until) + "</tse:EndPoint>")
                          : tse("FindRecordings", "<tse:Scope/><tse:KeepAliveTime>PT1M</tse:KeepAliveTime>"));
    const char *result = of_events ? "tt:Result" : "tt:RecordingInformation";
    size_t got = 0;
    for (int page = 0; page < 50; ++page) {
      Reply r = send(tse(c.op, token_el(token) + c.bounds + "<tse:WaitTime>PT1S</tse:WaitTime>"));
      ASSERT_TRUE(ok(r)) << r.body;
      const size_t n = elements(r.body, result).size();
      EXPECT_LE(n, static_cast<size_t>(SearchEngine::kMaxResults));
      got += n;
      // Every answer before the last must be full and say Searching, and the one that reaches the
      // total must itself say Completed, with no empty page after it. If an answer carried 100,
      // then 250 events would have to come as 100, 100 and 50.
      if (got < c.total) {
        EXPECT_EQ(n, static_cast<size_t>(SearchEngine::kMaxResults)) << "a short page before the end";
        EXPECT_TRUE(has(r.body, "<tt:SearchState>Searching</tt:SearchState>")) << "more remain after " << got;
      } else {
        EXPECT_TRUE(has(r.body, "<tt:SearchState>Completed</tt:SearchState>")) << r.body;
        break;
      }
    }
    EXPECT_EQ(got, c.total);
    // Frees the search before the next case starts one.
    ASSERT_TRUE(ok(send(tse("EndSearch", token_el(token)))));
  }
}

// Searches alive at once are bounded; ending one makes room; a search no
// result request keeps alive expires.
TEST_F(SearchHost, SearchesAreBoundedAndExpire) {
  const std::string find = tse("FindRecordings", "<tse:Scope/><tse:KeepAliveTime>PT1M</tse:KeepAliveTime>");
  std::vector<std::string> tokens;
  for (int i = 0; i < SearchEngine::kMaxSearches; ++i) tokens.push_back(started(find));
  // Distinct tokens, which also catches failed starts, since two of them would both be empty.
  EXPECT_EQ(std::set<std::string>(tokens.begin(), tokens.end()).size(), tokens.size());
  Reply full = send(find);
  EXPECT_EQ(fault_detail(full), "ter:ResourceProblem") << full.body;
  ASSERT_TRUE(ok(send(tse("EndSearch", token_el(tokens[0])))));
  // This takes the place just freed, so the engine is full again and has to be reset before the
  // expiry check can start its own search.
  EXPECT_FALSE(started(find).empty());
  vesk_test::sim().search.reset();

  std::string brief = started(tse("FindRecordings", "<tse:Scope/><tse:KeepAliveTime>PT1S</tse:KeepAliveTime>"));
  // Well past the keep-alive of one second. Nothing may ask for this search's results in the
  // meantime, as that would keep it alive.
  std::this_thread::sleep_for(2200ms);
  Reply expired = send(tse("GetRecordingSearchResults", token_el(brief)));
  EXPECT_EQ(fault_detail(expired), "ter:InvalidToken") << expired.body;
}

TEST_F(SearchHost, FaultCases) {
  struct Case {
    const char *name;
    std::string body, detail;
  };
  const std::string scope = "<tse:Scope/>";
  // Every case must be refused with ter:InvalidArgVal; the last column is the more specific code
  // below it, and an empty one leaves that unchecked. Zero for MaxMatches is an error here, not a
  // way to ask for no limit.
  const std::vector<Case> cases = {
      {"UnknownRecording", tse("GetRecordingInformation", "<tse:RecordingToken>Recording_9</tse:RecordingToken>"),
       "ter:NoRecording"},
      {"UnknownMediaRecording",
       tse("GetMediaAttributes", "<tse:RecordingTokens>Recording_9</tse:RecordingTokens><tse:Time>2026-01-01T00:00:00Z"
                                 "</tse:Time>"),
       "ter:NoRecording"},
      {"UnknownToken", tse("GetSearchState", token_el("Search_0")), "ter:InvalidToken"},
      {"BadKeepAlive", tse("FindRecordings", scope + "<tse:KeepAliveTime>soon</tse:KeepAliveTime>"), ""},
      {"ZeroMaxMatches", tse("FindRecordings", scope + "<tse:MaxMatches>0</tse:MaxMatches>"
                                                       "<tse:KeepAliveTime>PT1M</tse:KeepAliveTime>"), ""},
      {"UnknownFilter", tse("FindRecordings", "<tse:Scope><tt:RecordingInformationFilter>boolean(//Whatever)"
                                              "</tt:RecordingInformationFilter></tse:Scope>"
                                              "<tse:KeepAliveTime>PT1M</tse:KeepAliveTime>"), ""},
      {"MessageContent",
       find_events(0, "<tse:SearchFilter><wsnt:MessageContent Dialect=\"http://www.onvif.org/ver10/tev/"
                      "messageContentFilter/ItemFilter\">boolean(//SimpleItem)</wsnt:MessageContent></tse:SearchFilter>"),
       "wsnt:InvalidMessageContentExpressionFault"},
      {"BadTopic", find_events(0, topic_filter("tns1:Video Source")), "wsnt:InvalidTopicExpressionFault"},
      {"OtherDialect", find_events(0, "<tse:SearchFilter><wsnt:TopicExpression Dialect=\"urn:x\">tns1:Device"
                                      "</wsnt:TopicExpression></tse:SearchFilter>"),
       "wsnt:TopicExpressionDialectUnknownFault"},
      {"BadWait", "", ""},  // below, on a live search
      {"MinOverMax", "", ""},
  };
  // BadWait and MinOverMax need the token of a search that exists; with an unknown one they could
  // be refused for the token instead of the bad value. Their bodies are therefore built in the
  // loop, by case name.
  const std::string token = started(tse("FindRecordings", scope + "<tse:KeepAliveTime>PT1M</tse:KeepAliveTime>"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string body = c.body;
    if (std::string(c.name) == "BadWait")
      body = tse("GetRecordingSearchResults", token_el(token) + "<tse:WaitTime>later</tse:WaitTime>");
    if (std::string(c.name) == "MinOverMax")
      body = tse("GetRecordingSearchResults", token_el(token) + "<tse:MinResults>5</tse:MinResults>"
                                                                "<tse:MaxResults>2</tse:MaxResults>");
    Reply r = send(body);
    EXPECT_FALSE(ok(r)) << r.body;
    EXPECT_TRUE(has(r.body, "<SOAP-ENV:Value>ter:InvalidArgVal</SOAP-ENV:Value>")) << r.body;
    if (!c.detail.empty()) {
      EXPECT_EQ(fault_detail(r), c.detail) << r.body;
    }
  }
}

// Media attributes of the tracks recording at the time asked for.
TEST_F(SearchHost, MediaAttributesAtATime) {
  const vesk_camera::Recording r2 = *store.recording("Recording_2");
  // Five seconds into the first segment and a minute after its end. For a segment from 100 to 160
  // that is 105 and 220, so the fixture's first segment must last at least 5 s and the gap after
  // it more than 60 s.
  const int64_t inside = r2.segments.front().from + 5, outside = r2.segments.front().until + 60;
  auto at = [&](int64_t t) {
    return send(tse("GetMediaAttributes", "<tse:RecordingTokens>Recording_2</tse:RecordingTokens>"
                                          "<tse:RecordingTokens>Recording_1</tse:RecordingTokens><tse:Time>" +
                                              iso(t) + "</tse:Time>"));
  };
  Reply in = at(inside);
  std::vector<std::string> entries = elements(in.body, "tse:MediaAttributes");
  // One entry for each recording asked for, in the order of the request, so entries[0] is
  // Recording_2 although the store lists it second.
  ASSERT_EQ(entries.size(), 2u) << in.body;
  EXPECT_EQ(element(entries[0], "tt:RecordingToken"), "Recording_2");
  EXPECT_EQ(element(entries[0], "tt:From"), iso(r2.segments.front().from));
  EXPECT_EQ(element(entries[0], "tt:Until"), iso(r2.segments.front().until));
  EXPECT_TRUE(has(entries[0], "<tt:Width>640</tt:Width><tt:Height>360</tt:Height><tt:Encoding>H264</tt:Encoding>"))
      << entries[0];
  // This needs Recording_1 to be recording at the same moment, on all three of its tracks.
  EXPECT_EQ(elements(entries[1], "tt:TrackAttributes").size(), 3u);  // video, audio and metadata
  EXPECT_TRUE(has(entries[1], "<tt:AudioAttributes><tt:Bitrate>64</tt:Bitrate><tt:Encoding>G711</tt:Encoding>"))
      << entries[1];
  Reply out = at(outside);
  entries = elements(out.body, "tse:MediaAttributes");
  ASSERT_EQ(entries.size(), 2u);
  // A recording with nothing recorded at that time keeps its entry in the answer, just without
  // tracks.
  EXPECT_EQ(elements(entries[0], "tt:TrackAttributes").size(), 0u) << entries[0];
}

TEST_F(SearchHost, ReplayUriAndSessionTimeout) {
  // Like send, but for the replay path and with a choice of host, because the replay URI is built
  // from the host the client used.
  auto replay = [](const std::string &body, const std::string &host = "192.0.2.7:8080") {
    vesk_test::Request r = request_to("/onvif/replay_service", "");
    r.host = host;
    vesk_test::Context context;
    context.security = true;
    return vesk_test::serve(vesk_test::post(body, r), context);
  };
  const std::string setup = "<trp:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP"
                            "</tt:Protocol></tt:Transport></trp:StreamSetup>";
  // The host is an IPv6 literal with a port. The URI must keep the brackets and exchange the HTTP
  // port for the RTSP server's own.
  Reply uri = replay(trp("GetReplayUri", setup + "<trp:RecordingToken>Recording_3</trp:RecordingToken>"),
                     "[2001:db8::7]:8080");
  // On the camera's RTSP server, which plays it.
  EXPECT_EQ(element(uri.body, "trp:Uri"),
            "rtsp://[2001:db8::7]:" + std::to_string(vesk_test::sim().rtsp_port()) + "/onvif/replay/Recording_3")
      << uri.body;
  // Replay is by unicast only: no multicast URI that would not play.
  Reply multicast = replay(trp("GetReplayUri", "<trp:StreamSetup><tt:Stream>RTP-Multicast</tt:Stream><tt:Transport>"
                                               "<tt:Protocol>RTSP</tt:Protocol></tt:Transport></trp:StreamSetup>"
                                               "<trp:RecordingToken>Recording_3</trp:RecordingToken>"));
  EXPECT_EQ(fault_detail(multicast), "ter:InvalidStreamSetup") << multicast.body;
  Reply unknown = replay(trp("GetReplayUri", setup + "<trp:RecordingToken>Recording 1/..</trp:RecordingToken>"));
  // A token with a space, a slash and dots must be refused as unknown rather than end up in a URI.
  EXPECT_EQ(fault_detail(unknown), "ter:NoRecording") << unknown.body;
  Reply tcp = replay(trp("GetReplayUri", "<trp:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream></trp:StreamSetup>"
                                         "<trp:RecordingToken>Recording_1</trp:RecordingToken>"));
  // The same request with its Transport left out, so an incomplete stream setup is refused rather
  // than filled in with a default.
  EXPECT_FALSE(ok(tcp)) << tcp.body;

  auto set = [&](const std::string &timeout) {
    return replay(trp("SetReplayConfiguration", "<trp:Configuration><tt:SessionTimeout>" + timeout +
                                                    "</tt:SessionTimeout></trp:Configuration>"));
  };
  ASSERT_TRUE(ok(set("PT5M")));
  // The duration is read back in seconds whatever form it was set in: PT5M is 5 times 60, so
  // PT300S.
  EXPECT_EQ(element(replay(trp("GetReplayConfiguration")).body, "tt:SessionTimeout"), "PT300S");
  // Below the lower limit of 10 s, above the upper one of 600 s (11 minutes are 660), a duration
  // given in years, and two texts that are no duration at all.
  for (const char *bad : {"PT5S", "PT11M", "P1Y", "soon", ""}) {
    SCOPED_TRACE(bad);
    Reply r = set(bad);
    EXPECT_TRUE(has(r.body, "<SOAP-ENV:Value>ter:InvalidArgVal</SOAP-ENV:Value>")) << r.body;
  }
  // The refused values must leave the earlier setting in place.
  EXPECT_EQ(element(replay(trp("GetReplayConfiguration")).body, "tt:SessionTimeout"), "PT300S");
  ASSERT_TRUE(ok(set("PT60S")));
}

// Over the daemon's server with one worker and a scan that finds one
// recording and then nothing for an hour: a result request with a 5 s wait
// and nothing new holds no worker (another request is answered meanwhile)
// and is answered, empty and still searching, once its wait is over; a
// result the scan finds, or the end of the search, answers a waiting request
// before its wait is over.
TEST_F(SearchHost, WaitingResultRequestHoldsNoWorker) {
  vesk_test::sim().search.set_step(std::chrono::hours(1));
  // The server works on the same simulator as the fixture, so the step set above governs searches
  // made over HTTP, and parked() can be read directly from the test.
  vesk_camera::Server server(vesk_test::sim(), vesk_test::one_worker());
  std::string error;
  ASSERT_TRUE(server.start(&error)) << error;
  const int port = server.port();
  // Opens a real connection on the loopback interface, unlike send, and is also called from the
  // async threads below while the test goes on.
  auto http = [&](const std::string &body) {
    vesk_test::Request r = request_to("/onvif/search_service", "");
    r.host = "127.0.0.1:" + std::to_string(port);
    return vesk_test::parse(vesk_test::over_loopback(port, vesk_test::post(body, r)));
  };
  Reply found = http(tse("FindRecordings", "<tse:Scope/><tse:KeepAliveTime>PT1M</tse:KeepAliveTime>"));
  ASSERT_EQ(found.status, 200) << found.body;
  const std::string token = element(found.body, "tse:SearchToken");
  // Takes the one recording found so far. With it still undelivered, the waiting request below
  // would be answered at once.
  Reply first = http(tse("GetRecordingSearchResults", token_el(token)));
  EXPECT_EQ(elements(first.body, "tt:RecordingInformation").size(), 1u) << first.body;

  auto started_at = std::chrono::steady_clock::now();
  // The future's destructor waits for its thread, and the future is declared after the server, so
  // even when an ASSERT leaves the test early the client finishes before the server is destroyed.
  auto waiting = std::async(std::launch::async, [&] {
    return http(tse("GetRecordingSearchResults", token_el(token) + "<tse:WaitTime>PT5S</tse:WaitTime>"));
  });
  // Waits up to 2 s (100 times 20 ms) for the request to be parked. Sending the summary request
  // earlier could let it overtake the waiting one, and the test would prove nothing.
  for (int i = 0; i < 100 && vesk_test::sim().search.parked() == 0; ++i) std::this_thread::sleep_for(20ms);
  ASSERT_EQ(vesk_test::sim().search.parked(), 1u);
  Reply summary = http(tse("GetRecordingSummary"));
  EXPECT_EQ(summary.status, 200) << summary.body;
  EXPECT_TRUE(has(summary.body, "<tt:NumberRecordings>3</tt:NumberRecordings>")) << summary.body;
  // If the waiting request held the single worker, the summary would be answered after it and this
  // future would already be ready.
  EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout);  // still waiting after the summary
  Reply answer = waiting.get();
  // Half a second less than the wait asked for leaves some tolerance, yet still rules out an early
  // answer.
  EXPECT_GE(std::chrono::steady_clock::now() - started_at, 4500ms);
  ASSERT_EQ(answer.status, 200) << answer.raw;
  EXPECT_TRUE(has(answer.body, "<tse:ResultList><tt:SearchState>Searching</tt:SearchState></tse:ResultList>"))
      << answer.body;
  EXPECT_EQ(vesk_test::sim().search.parked(), 0u);
  // A result the scan finds answers a waiting request before its wait is
  // over, with the results up to MinResults.
  vesk_test::sim().search.set_step(300ms);
  std::string quick = element(http(tse("FindRecordings", "<tse:Scope/><tse:KeepAliveTime>PT1M</tse:KeepAliveTime>")).body,
                              "tse:SearchToken");
  // One recording is there at once and the second comes a step of 300 ms later, so MinResults
  // makes this request wait for it. MaxResults keeps a third one out of the count.
  Reply two = http(tse("GetRecordingSearchResults", token_el(quick) + "<tse:MinResults>2</tse:MinResults><tse:MaxResults>2</tse:MaxResults>"
                                                                    "<tse:WaitTime>PT20S</tse:WaitTime>"));
  EXPECT_EQ(elements(two.body, "tt:RecordingInformation").size(), 2u) << two.body;
  // Ending a search answers the request waiting on it at once.
  vesk_test::sim().search.set_step(std::chrono::hours(1));
  std::string ended = element(http(tse("FindRecordings", "<tse:Scope/><tse:KeepAliveTime>PT1M</tse:KeepAliveTime>")).body,
                              "tse:SearchToken");
  // Fetches the recording found at once, so that the next request has nothing to return and waits.
  http(tse("GetRecordingSearchResults", token_el(ended)));
  auto waiting_on_end = std::async(std::launch::async, [&] {
    return http(tse("GetRecordingSearchResults", token_el(ended) + "<tse:WaitTime>PT30S</tse:WaitTime>"));
  });
  for (int i = 0; i < 100 && vesk_test::sim().search.parked() == 0; ++i) std::this_thread::sleep_for(20ms);
  ASSERT_EQ(vesk_test::sim().search.parked(), 1u);
  auto ending = std::chrono::steady_clock::now();
  EXPECT_EQ(http(tse("EndSearch", token_el(ended))).status, 200);
  Reply released = waiting_on_end.get();
  // Far less than the 30 s the request asked for, so the answer must have come from EndSearch and
  // not from the wait running out.
  EXPECT_LT(std::chrono::steady_clock::now() - ending, 10s);
  EXPECT_EQ(released.status, 200) << released.raw;
  // The released request gets a normal, empty list, not the ter:InvalidToken that a request sent
  // after the end would get.
  EXPECT_TRUE(has(released.body, "<tse:ResultList><tt:SearchState>Searching</tt:SearchState></tse:ResultList>"))
      << released.body;

  if (!vesk_test::have_validator()) GTEST_SKIP() << "no schema validator";
  // Validates answers to requests that had to wait, while EveryOperationAnswersSchemaValid covers
  // those given at once.
  vesk_test::Validation v = vesk_test::validate("vesk-search-deferred", {answer.body, two.body});
  EXPECT_EQ(v.rc, 0) << v.report;
}

}  // namespace
