// SPDX-License-Identifier: MIT
// The plus service's recorder handlers on the simulated camera: every
// operation end to end with a schema-valid answer, the smart search over the
// recording store, results waited for without a worker, the bounds on
// searches and their tokens, recording control against the media state, and
// the rules for backup-server hosts (administrators only, a host acts only
// for who registered it, checked peer addresses, passwords never shown, a
// bounded number of hosts).
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/auth/auth.h"
#include "host/sim/media_state.h"
#include "host/sim/plus_store_state.h"
#include "host/sim/recording_store.h"
#include "host/net/server.h"
#include "host/sim/reset.h"
#include "host/sim/state.h"
#include "host/tests/support.h"

namespace {

namespace vc = vesk_camera;
using vesk_test::element;
using vesk_test::elements;
using vesk_test::has;
using vesk_test::Reply;

// Ends in a slash, unlike the namespace in kXmlns, because send() appends the bare operation name
// to form the SOAP action, as in .../plus/wsdl/GetDisksInfo.
constexpr const char *kPlus = "http://www.onvif.org/ver10/plus/wsdl/";
// The requests put tvx on the operation and its direct parameters, tvxt on the members of the
// structures inside them, and tt on addresses and points. A prefix not declared here would make
// the request ill-formed before it reached a handler.
constexpr const char *kXmlns =
    " xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\" xmlns:tvxt=\"http://www.onvif.org/ver10/plus/schema\""
    " xmlns:tt=\"http://www.onvif.org/ver10/schema\"";
// Shared by the accounts the tests add and by both ways of sending credentials, so a refusal in
// the ownership test comes from the role or the owner and not from a wrong password.
constexpr const char *kPassword = "Adm1n-pass";

// Without content this gives an empty element, so op("GetDisksInfo") is <tvx:GetDisksInfo/>.
// Content is pasted in unescaped, so callers must pass well-formed XML.
std::string op(const std::string &name, const std::string &content = "") {
  return content.empty() ? "<tvx:" + name + "/>" : "<tvx:" + name + ">" + content + "</tvx:" + name + ">";
}
// Formats in UTC to whole seconds, matching the Z it appends; iso(0) is 1970-01-01T00:00:00Z.
// Those 20 characters and the terminator fit the 32-byte buffer.
std::string iso(int64_t t) {
  time_t tt = static_cast<time_t>(t);
  char buf[32];
  struct tm tm;
  gmtime_r(&tt, &tm);
  strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}
// Both conditions count: a reply with status 200 that carries a fault is a failure too.
bool ok(const Reply &r) { return r.status == 200 && !has(r.body, "Fault"); }
// The nested subcode of a SOAP 1.2 fault ("" when there is none).
std::string fault_detail(const Reply &r) {
  // A SOAP 1.2 fault nests its codes, so the Values are the code, its subcode and the subcode
  // below that. The third is the specific one, such as ter:NoHost; a fault with only two levels
  // gives "".
  std::vector<std::string> v = elements(r.body, "SOAP-ENV:Value");
  return v.size() >= 3 ? v[2] : "";
}

// The text is not checked here, which lets the address test put host names, prefixes and IPv6 text
// in the IPv4 element.
std::string ipv4(const std::string &a) {
  return "<tt:Type>IPv4</tt:Type><tt:IPv4Address>" + a + "</tt:IPv4Address>";
}
// The address is a ready fragment, such as ipv4() makes. The port is an int so that values outside
// 16 bits, such as -1 and 65536, reach the camera as written.
std::string add_host(const std::string &address, int port = 80, const std::string &more = "") {
  return op("AddHostToBackupServer", "<tvx:HostInfo><tvxt:HostAddress>" + address +
                                         "</tvxt:HostAddress><tvxt:ONVIFPort>" + std::to_string(port) +
                                         "</tvxt:ONVIFPort>" + more + "<tvxt:OperType>Add</tvxt:OperType></tvx:HostInfo>");
}
// The channel number is fixed at 1, so later checks on a stored channel look for channel 1 of the
// host. Additional members go after Enable.
std::string channel(int host, const std::string &more = "") {
  return op("ChangeHostChlInfo", "<tvx:HostChlInfo><tvxt:HostID>" + std::to_string(host) +
                                     "</tvxt:HostID><tvxt:ChlID>1</tvxt:ChlID><tvxt:RemoteChlID>3</tvxt:RemoteChlID>"
                                     "<tvxt:Enable>true</tvxt:Enable>" + more + "</tvx:HostChlInfo>");
}

// The accounts and the simulated camera are reached through functions and outlive a single test,
// so the fixture puts them back both before and after. The requests go through the same serving
// path as real ones; tests then compare the reply with the state the handler left behind.
class PlusStore : public ::testing::Test {
 protected:
  // Clearing the accounts is what lets most tests send requests without a user: once accounts
  // exist, an anonymous request to add a host is refused.
  void SetUp() override {
    vesk_test::accounts().clear_users();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    // Live searches count towards kMaxSearches, so leftovers from another test would use up
    // places.
    vesk_test::sim().plus_searches.reset();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  }
  // Leaves the shared state fresh for whatever test runs next in this process, even after a failed
  // assertion.
  void TearDown() override { SetUp(); }

  // A SOAP 1.2 request to the plus service, as `user` when given.
  Reply send(const std::string &body, const std::string &action = "", const std::string &user = "") {
    // Without an action the request carries none, and the operation has to be found from the
    // body's first element. Without a user no token is added, which makes the request anonymous.
    vesk_test::Request r;
    r.xmlns = kXmlns;
    r.path = "/onvif/plus_service";
    if (!action.empty()) r.http_action = kPlus + action;
    if (!user.empty()) r.header = vesk_test::digest_token(user, kPassword);
    vesk_test::Context context;
    // Turns on the access checks for this request; the tests on roles and owners depend on it.
    context.security = true;
    Reply reply = vesk_test::serve(vesk_test::post(body, r), context);
    // Only successful answers are kept for the schema check, since tests also send requests that
    // are meant to fail.
    if (reply.status == 200) answers.push_back(reply.body);
    return reply;
  }
  // Checks the answers gathered so far in one validator run. GTEST_SKIP returns only from this
  // helper and marks the running test as skipped, so call it last, once the other expectations
  // have been evaluated.
  void expect_valid(const std::string &name) {
    if (!vesk_test::have_validator()) GTEST_SKIP() << "no schema validator";
    vesk_test::Validation v = vesk_test::validate(name, answers);
    EXPECT_EQ(v.rc, 0) << v.report;
  }
  // The same request with HTTP Basic credentials of `user` instead of a
  // WS-Security token.
  Reply send_basic(const std::string &body, const std::string &user) {
    vesk_test::Request r;
    r.xmlns = kXmlns;
    r.path = "/onvif/plus_service";
    std::string http = vesk_test::post(body, r);
    std::string pair = user + ":" + kPassword;
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock also
    // writes a terminating NUL. For "admin" the pair is 5 + 1 + 10 = 16 bytes, so 6 groups, 24
    // characters and a buffer of 25.
    std::string b64(4 * ((pair.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(b64.data()),
                            reinterpret_cast<const unsigned char *>(pair.data()), static_cast<int>(pair.size()));
    // The returned length leaves out the NUL, so this drops it; otherwise it would end up inside
    // the header line.
    b64.resize(static_cast<size_t>(n));
    // The first CRLF ends the request line, so the new header becomes the first one and the rest
    // of the message stays as post() built it.
    http.insert(http.find("\r\n") + 2, "Authorization: Basic " + b64 + "\r\n");
    vesk_test::Context context;
    context.security = true;
    // Basic on plain HTTP, as for an old client the camera was told to take.
    vesk_test::accounts().allow_cleartext_passwords(true);
    Reply reply = vesk_test::serve(http, context);
    // The switch belongs to the shared accounts, not to this request, so it is turned off again
    // before the reply is returned.
    vesk_test::accounts().allow_cleartext_passwords(false);
    return reply;
  }
  // A host registered at `address`: its HostID.
  int registered(const std::string &address, const std::string &user = "") {
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a
    // failure the test carries on with whatever id comes back.
    Reply r = send(add_host(ipv4(address)), "", user);
    EXPECT_TRUE(ok(r)) << r.body;
    // atoi gives 0 for missing or non-numeric text, so a caller can treat 0 as a failed
    // registration.
    return std::atoi(element(r.body, "tvx:HostID").c_str());
  }
  // Filled by send(); tests that talk to a real server add their answers by hand.
  std::vector<std::string> answers;
};

// Every recorder operation, with its SOAP action and again without, on the
// camera's own state; each answer is its operation's response and valid.
TEST_F(PlusStore, EveryOperationEndToEnd) {
  // Times are counted from the store's own anchor, so the three-day span meets the simulated
  // recordings whatever the date of the test run.
  const int64_t anchor = vesk_test::sim().recordings.get().anchor();
  const std::string span = "<tvx:StartPoint>" + iso(anchor - 3 * 24 * 3600) + "</tvx:StartPoint><tvx:EndPoint>" +
                           iso(anchor) + "</tvx:EndPoint>";
  // The camera is not reset between the two rounds. The second registers the same address again,
  // which works only because the first round removes its host at the end.
  for (bool with_action : {true, false}) {
    SCOPED_TRACE(with_action ? "with action" : "without action");
    auto call = [&](const std::string &name, const std::string &content) {
      Reply r = send(op(name, content), with_action ? name : "");
      EXPECT_TRUE(ok(r)) << name << ": " << r.body;
      // The closing bracket is left out so that a response element with attributes, or an empty
      // one, matches as well.
      EXPECT_TRUE(has(r.body, "<tvx:" + name + "Response")) << r.body;
      return r;
    };
    Reply started = call("StartRecordingSearch", span + "<tvx:Scope><tvxt:Filter><tvxt:RelationType>And"
                                                       "</tvxt:RelationType></tvxt:Filter></tvx:Scope>"
                                                       "<tvx:MaxMatches>3</tvx:MaxMatches>"
                                                       "<tvx:KeepAliveTime>PT10S</tvx:KeepAliveTime>");
    // The token ties the next two calls to this search, hence the assertion: with an empty token
    // their failures would say nothing about those operations.
    const std::string token = element(started.body, "tvx:SearchToken");
    ASSERT_FALSE(token.empty());
    Reply results = call("GetRecordingSearchResults", "<tvx:SearchToken>" + token + "</tvx:SearchToken>");
    // MaxMatches was 3, so one answer carries the whole search and its state is already Completed.
    EXPECT_EQ(elements(results.body, "tvxt:Result").size(), 3u) << results.body;
    EXPECT_EQ(element(results.body, "tvxt:SearchState"), "Completed");
    call("EndRecordingSearch", "<tvx:SearchToken>" + token + "</tvx:SearchToken>");
    Reply disks = call("GetDisksInfo", "");
    EXPECT_EQ(elements(disks.body, "tvx:DisksInfo").size(), 2u);
    call("SetRecordingControl", "<tvx:RecordingControl><tvxt:VideoSourceToken>VideoSource_1</tvxt:VideoSourceToken>"
                                "<tvxt:RecordStoreType>Motion</tvxt:RecordStoreType>"
                                "<tvxt:RecordingStoreEnable>true</tvxt:RecordingStoreEnable>"
                                "<tvxt:LinkIOToken>DigitalInput_1</tvxt:LinkIOToken></tvx:RecordingControl>");
    Reply added = call("AddHostToBackupServer", "<tvx:HostInfo><tvxt:HostAddress>" + ipv4("198.51.100.7") +
                                                    "</tvxt:HostAddress><tvxt:ONVIFPort>80</tvxt:ONVIFPort>"
                                                    "<tvxt:SerialNumber>N-1</tvxt:SerialNumber>"
                                                    "<tvxt:OperType>Add</tvxt:OperType></tvx:HostInfo>");
    // The id is passed on as text to the calls below; the conversion only proves that it is a
    // number other than 0.
    const std::string id = element(added.body, "tvx:HostID");
    ASSERT_NE(std::atoi(id.c_str()), 0) << added.body;
    // Must come before MoveBackComplete, which is refused for a channel the host does not have.
    call("ChangeHostChlInfo", "<tvx:HostChlInfo><tvxt:HostID>" + id + "</tvxt:HostID><tvxt:ChlID>1</tvxt:ChlID>"
                              "<tvxt:RemoteChlID>1</tvxt:RemoteChlID><tvxt:Enable>true</tvxt:Enable></tvx:HostChlInfo>");
    call("UpdateMoveBackProgress", "<tvx:HostID>" + id + "</tvx:HostID><tvx:Progress>42.5</tvx:Progress>"
                                   "<tvx:CurStatus>Moving</tvx:CurStatus>");
    call("MoveBackComplete", "<tvx:HostID>" + id + "</tvx:HostID><tvx:ChlID>1</tvx:ChlID>"
                             "<tvx:CompleteTime>" + iso(anchor) + "</tvx:CompleteTime>");
    call("SendHostStorageStatus", "<tvx:HostStorageStatus><tvxt:HostID>" + id + "</tvxt:HostID>"
                                  "<tvxt:StorageStatus>Normal</tvxt:StorageStatus></tvx:HostStorageStatus>");
    // The first argument is the owner, and these requests named no user. The host is read before
    // its removal to show that the progress and status calls changed the stored entry and did not
    // merely answer.
    std::optional<vc::BackupHost> host = vesk_test::sim().backup_hosts.host("", std::atoi(id.c_str()));
    ASSERT_TRUE(host);
    EXPECT_FLOAT_EQ(host->progress, 42.5f);
    EXPECT_EQ(host->storage_status, "Normal");
    // The serial number has to match the N-1 given on registration; a different one would leave
    // the host in place and fail the count.
    call("RemoveHostFromBackupServer", "<tvx:HostID>" + id + "</tvx:HostID><tvx:SerialNumber>N-1</tvx:SerialNumber>");
    EXPECT_EQ(vesk_test::sim().backup_hosts.count(), 0u);
  }
  // Recording control is a setting of the video source and needs no removal, so it is checked
  // once, after both rounds.
  std::optional<vc::RecordingControl> control = vesk_test::sim().recording_controls.get("VideoSource_1");
  ASSERT_TRUE(control);
  EXPECT_TRUE(control->enabled);
  EXPECT_EQ(control->store_type, "Motion");
  // Covers the answers of both rounds at once, and stands last because it may skip.
  expect_valid("plus-store");
}

// The search over the recording store: filters, the smart rule's motion
// grid and its relation to the recording types, backwards order, the cap.
TEST_F(PlusStore, SearchFiltersTheRecordingStore) {
  // This test calls run_search directly, without SOAP, so that whole result lists can be compared.
  const vc::RecordingStore &store = vesk_test::sim().recordings.get();
  vc::SearchQuery all;
  all.from = store.anchor() - 7 * 24 * 3600;
  all.until = store.anchor();
  std::vector<vc::SearchResult> everything = vesk_camera::run_search(vesk_test::sim().recordings.get(), all);
  // The later checks need enough results: the cap of 3 must really cut the list, and the motion
  // search must be able to find fewer.
  ASSERT_GT(everything.size(), 4u);
  std::set<std::string> types;
  // Forward results lie wholly inside the window and are ordered by start time; equal starts are
  // allowed, since segments of different recordings may begin together.
  for (size_t i = 0; i < everything.size(); ++i) {
    types.insert(everything[i].type);
    EXPECT_GE(everything[i].from, all.from);
    EXPECT_LE(everything[i].until, all.until);
    if (i) {
      EXPECT_LE(everything[i - 1].from, everything[i].from);
    }
  }
  // With a single type in the store, filtering by type could not be told from not filtering.
  ASSERT_GT(types.size(), 1u);

  vc::SearchQuery typed = all;
  typed.types = {*types.begin()};
  for (const vc::SearchResult &r : vesk_camera::run_search(vesk_test::sim().recordings.get(), typed)) EXPECT_EQ(r.type, *types.begin());

  vc::SearchQuery backwards = all;
  // A start later than the end is how a query asks for newest first. The cap then keeps the three
  // latest results, so the first one starts where the last of the forward search does.
  std::swap(backwards.from, backwards.until);
  backwards.max_matches = 3;
  std::vector<vc::SearchResult> last = vesk_camera::run_search(vesk_test::sim().recordings.get(), backwards);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0].from, everything.back().from);
  EXPECT_GE(last[0].from, last[2].from);

  // A motion grid: every cell set at full sensitivity finds exactly the
  // segments some motion started in; no cell set finds none.
  vc::SearchQuery motion = all;
  motion.smart = true;
  // 8 by 8 cells are 64 bits, one per cell, so the mask is 8 bytes; 0xff sets the 8 cells of a
  // byte. The third value is the sensitivity, 100 being full.
  motion.motion = vc::MotionGrid{8, 8, 100, std::vector<unsigned char>(8, 0xff)};
  std::vector<vc::SearchResult> moved = vesk_camera::run_search(vesk_test::sim().recordings.get(), motion);
  ASSERT_FALSE(moved.empty());
  // Strictly fewer, which shows that the rule filters: some segments have no motion starting in
  // them.
  EXPECT_LT(moved.size(), everything.size());
  for (const vc::SearchResult &r : moved) {
    // Looks up the events of the found segment's own recording within its own time range. An event
    // with state false is motion ending and does not count as a start.
    bool started = false;
    for (const vc::RecordedEvent &e : store.events(r.recording, r.from, r.until))
      started |= e.kind == vc::RecordedEventKind::motion && e.state;
    EXPECT_TRUE(started) << r.recording << " " << r.from;
  }
  // The mask keeps its 8 bytes and only its bits change, so the empty result comes from having no
  // cell set and not from a wrong length.
  motion.motion->cells.assign(8, 0);
  EXPECT_TRUE(vesk_camera::run_search(vesk_test::sim().recordings.get(), motion).empty());

  // With a recording type too: "And" narrows to both, "Or" takes either.
  motion.motion->cells.assign(8, 0xff);
  // The two filters are combined here, so the counts can be compared with those of each filter
  // alone.
  motion.types = {*types.begin()};
  motion.relation_and = true;
  size_t both = vesk_camera::run_search(vesk_test::sim().recordings.get(), motion).size();
  motion.relation_and = false;
  size_t either = vesk_camera::run_search(vesk_test::sim().recordings.get(), motion).size();
  // An intersection is no larger than the smaller set and a union no smaller than the larger. With
  // 10 motion and 6 typed segments, "And" could give at most 6 and "Or" at least 10.
  EXPECT_LE(both, std::min(moved.size(), vesk_camera::run_search(vesk_test::sim().recordings.get(), typed).size()));
  EXPECT_GE(either, std::max(moved.size(), vesk_camera::run_search(vesk_test::sim().recordings.get(), typed).size()));
}

// Faults of the search requests: what the camera refuses before it
// searches, unknown and overlong tokens, and the bound on live searches.
TEST_F(PlusStore, SearchRequestsAreChecked) {
  // Fixed dates will do, because these checks concern the request itself and not what the search
  // finds.
  const std::string span = "<tvx:StartPoint>2026-12-24T00:00:00Z</tvx:StartPoint>"
                           "<tvx:EndPoint>2026-12-24T01:00:00Z</tvx:EndPoint>";
  const std::string keep = "<tvx:KeepAliveTime>PT10S</tvx:KeepAliveTime>";
  // Wraps one smart rule in an otherwise valid request, so that a refusal is due to the rule.
  auto rule = [&](const std::string &smart) {
    return op("StartRecordingSearch", span + "<tvx:Scope><tvxt:Filter><tvxt:RelationType>Or</tvxt:RelationType>"
                                             "<tvxt:SmartRule>" + smart + "<tvxt:TypeExtension/></tvxt:SmartRule>"
                                             "</tvxt:Filter></tvx:Scope>" + keep);
  };
  // 4 by 4 cells are 16 bits, so the mask must be 2 bytes. In Base64 that is four characters with
  // one padding sign; two padding signs mean a single byte, which is the too-short case.
  const std::string grid = "<tvxt:Columns>4</tvxt:Columns><tvxt:Rows>4</tvxt:Rows><tvxt:Sensitivity>50</tvxt:Sensitivity>";
  // The limits show by contrast with the accepted rule below: coordinates run from -1 to 1, so x=2
  // is outside; a polygon needs three points; sensitivity stops at 100. A point without y is an
  // error and is not read as 0.
  struct Case {
    const char *name;
    std::string body;
  } refused[] = {
      {"NoKeepAlive", op("StartRecordingSearch", span + "<tvx:Scope/>")},
      {"BadKeepAlive", op("StartRecordingSearch", span + "<tvx:Scope/><tvx:KeepAliveTime>soon</tvx:KeepAliveTime>")},
      {"ZeroMatches", op("StartRecordingSearch", span + "<tvx:Scope/><tvx:MaxMatches>0</tvx:MaxMatches>" + keep)},
      {"UnknownRelation", op("StartRecordingSearch", span + "<tvx:Scope><tvxt:Filter><tvxt:RelationType>Xor"
                                                            "</tvxt:RelationType></tvxt:Filter></tvx:Scope>" + keep)},
      {"CellsTooShort", rule("<tvxt:Motion>" + grid + "<tvxt:Cells>/w==</tvxt:Cells></tvxt:Motion>")},
      {"GridTooLarge", rule("<tvxt:Motion><tvxt:Columns>65</tvxt:Columns><tvxt:Rows>1</tvxt:Rows><tvxt:Sensitivity>1"
                            "</tvxt:Sensitivity><tvxt:Cells>AAAAAAAAAAA=</tvxt:Cells></tvxt:Motion>")},
      {"Sensitivity", rule("<tvxt:Motion><tvxt:Columns>4</tvxt:Columns><tvxt:Rows>4</tvxt:Rows><tvxt:Sensitivity>101"
                           "</tvxt:Sensitivity><tvxt:Cells>//8=</tvxt:Cells></tvxt:Motion>")},
      {"PointOutsideImage", rule("<tvxt:Line><tvxt:Polyline><tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"2\" y=\"0\"/>"
                                 "</tvxt:Polyline></tvxt:Line>")},
      {"PointWithoutY", rule("<tvxt:Line><tvxt:Polyline><tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"1\"/>"
                             "</tvxt:Polyline></tvxt:Line>")},
      {"PolygonOfTwo", rule("<tvxt:Field><tvxt:Polygon><tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"1\" y=\"1\"/>"
                            "</tvxt:Polygon></tvxt:Field>")},
      {"UnknownToken", op("GetRecordingSearchResults", "<tvx:SearchToken>PlusSearch_0</tvx:SearchToken>")},
      {"OverlongToken", op("GetRecordingSearchResults", "<tvx:SearchToken>" + std::string(20000, 'P') +
                                                            "</tvx:SearchToken>")},
      {"EndUnknown", op("EndRecordingSearch", "<tvx:SearchToken>x</tvx:SearchToken>")},
  };
  // The code is looked for anywhere in the body, so a more specific subcode below it does not
  // matter here.
  for (const Case &c : refused) {
    SCOPED_TRACE(c.name);
    Reply r = send(c.body);
    EXPECT_NE(r.status, 200) << r.body;
    EXPECT_TRUE(has(r.body, "ter:InvalidArgVal")) << r.body;
  }
  // A good rule of each kind is taken.
  Reply good = send(rule("<tvxt:Motion>" + grid + "<tvxt:Cells>//8=</tvxt:Cells></tvxt:Motion><tvxt:Line>"
                         "<tvxt:Polyline><tt:Point x=\"-1\" y=\"0\"/><tt:Point x=\"1\" y=\"0\"/></tvxt:Polyline>"
                         "</tvxt:Line><tvxt:Field><tvxt:Polygon><tt:Point x=\"-1\" y=\"-1\"/><tt:Point x=\"1\" "
                         "y=\"-1\"/><tt:Point x=\"0\" y=\"1\"/></tvxt:Polygon></tvxt:Field>"));
  // The accepted rule sits on the limits: points at exactly -1 and 1, a polygon of just three
  // corners, and a mask of exactly 2 bytes. Motion, line and field may appear together in one
  // rule.
  EXPECT_TRUE(ok(good)) << good.body;

  // Live searches are bounded; ending one makes room.
  vesk_test::sim().plus_searches.reset();
  // The search just accepted is still live and would take one of the places, hence the reset
  // before counting.
  std::vector<std::string> tokens;
  // These searches are started and never ended, so each holds its place while the next one starts.
  for (size_t i = 0; i < vc::PlusSearches::kMaxSearches; ++i) {
    Reply r = send(op("StartRecordingSearch", span + "<tvx:Scope/>" + keep));
    ASSERT_TRUE(ok(r)) << r.body;
    tokens.push_back(element(r.body, "tvx:SearchToken"));
  }
  // The same request that succeeded in the loop, so only the number of live searches can be the
  // reason for the refusal.
  Reply full = send(op("StartRecordingSearch", span + "<tvx:Scope/>" + keep));
  EXPECT_NE(full.status, 200);
  EXPECT_EQ(fault_detail(full), "ter:ResourceProblem") << full.body;
  // A token that only begins like a live one names nothing.
  Reply prefix = send(op("EndRecordingSearch", "<tvx:SearchToken>" + tokens[0].substr(0, tokens[0].size() - 1) +
                                                   "</tvx:SearchToken>"));
  EXPECT_NE(prefix.status, 200);
  // Also shows that the shortened token above ended nothing, because the full token still names a
  // live search.
  EXPECT_TRUE(ok(send(op("EndRecordingSearch", "<tvx:SearchToken>" + tokens[0] + "</tvx:SearchToken>"))));
  // The place freed by the previous line is taken again.
  EXPECT_TRUE(ok(send(op("StartRecordingSearch", span + "<tvx:Scope/>" + keep))));
}

// Over the daemon's server with one worker: a results request that asks for
// more than is found yet waits without the worker, other requests are
// answered meanwhile, a second results request of that search is refused,
// and the answer comes once the results are there.
TEST_F(PlusStore, ParkingWaitsForResultsWithoutAWorker) {
  // With a single worker, a results request that kept it while waiting would block the requests
  // sent further down.
  vc::Server server(vesk_test::sim(), vesk_test::one_worker());
  std::string error;
  ASSERT_TRUE(server.start(&error)) << error;
  // Read after start(), once the server is listening, and used for the connections and the Host
  // header.
  const int port = server.port();
  // Opens a real connection, so replies do not pass through send() and are not collected. It is
  // called from two threads at once and can be, since it builds its request locally and only reads
  // the port.
  auto http = [&](const std::string &body) {
    vesk_test::Request r;
    r.xmlns = kXmlns;
    r.path = "/onvif/plus_service";
    r.host = "127.0.0.1:" + std::to_string(port);
    return vesk_test::parse(vesk_test::over_loopback(port, vesk_test::post(body, r)));
  };
  const int64_t anchor = vesk_test::sim().recordings.get().anchor();
  // Three batches' worth, so that one batch cannot satisfy the request and it has a reason to
  // wait.
  constexpr int kWanted = 3 * vc::PlusSearches::kBatch;
  Reply started = http(op("StartRecordingSearch", "<tvx:StartPoint>" + iso(anchor - 7 * 24 * 3600) +
                                                      "</tvx:StartPoint><tvx:EndPoint>" + iso(anchor) +
                                                      "</tvx:EndPoint><tvx:Scope/><tvx:MaxMatches>" +
                                                      std::to_string(kWanted) + "</tvx:MaxMatches>"
                                                      "<tvx:KeepAliveTime>PT30S</tvx:KeepAliveTime>"));
  ASSERT_EQ(started.status, 200) << started.body;
  const std::string token = "<tvx:SearchToken>" + element(started.body, "tvx:SearchToken") + "</tvx:SearchToken>";
  // launch::async forces a separate thread; a deferred call would not send anything until get(),
  // and nothing would ever be parked. The lambda borrows locals, which holds because the future is
  // waited for inside this scope.
  auto waiting = std::async(std::launch::async, [&] {
    return http(op("GetRecordingSearchResults", token + "<tvx:MinResults>" + std::to_string(kWanted) +
                                                    "</tvx:MinResults><tvx:WaitTime>PT20S</tvx:WaitTime>"));
  });
  // Polls for at most 100 x 5 ms, half a second, and goes on either way: a search that finishes
  // early never parks, and that is no failure.
  for (int i = 0; i < 100 && vesk_test::sim().plus_searches.parked() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Parked, unless the whole search was found before the request came.
  if (vesk_test::sim().plus_searches.parked() == 1) {
    Reply busy = http(op("GetRecordingSearchResults", token));
    EXPECT_NE(busy.status, 200) << busy.body;
  }
  // Sent while the first request may still be waiting, so an answer here shows that the worker is
  // free.
  Reply disks = http(op("GetDisksInfo"));
  EXPECT_EQ(disks.status, 200) << disks.body;
  Reply answer = waiting.get();
  ASSERT_EQ(answer.status, 200) << answer.raw;
  // MinResults and MaxMatches are the same number, so the count must match exactly: fewer would be
  // an early answer, more would break the cap.
  EXPECT_EQ(elements(answer.body, "tvxt:Result").size(), static_cast<size_t>(kWanted)) << answer.body;
  EXPECT_EQ(element(answer.body, "tvxt:SearchState"), "Completed");
  // An answered request must give up its parking place, or the poll further down would see a stale
  // count.
  EXPECT_EQ(vesk_test::sim().plus_searches.parked(), 0u);
  answers.push_back(answer.body);

  // Ending a search answers its waiting request at once.
  Reply again = http(op("StartRecordingSearch", "<tvx:StartPoint>" + iso(anchor - 7 * 24 * 3600) +
                                                    "</tvx:StartPoint><tvx:EndPoint>" + iso(anchor) +
                                                    "</tvx:EndPoint><tvx:Scope/><tvx:KeepAliveTime>PT30S"
                                                    "</tvx:KeepAliveTime>"));
  ASSERT_EQ(again.status, 200);
  // This second search has no MaxMatches, so it is not cut off by a cap as the first one was.
  const std::string second = "<tvx:SearchToken>" + element(again.body, "tvx:SearchToken") + "</tvx:SearchToken>";
  ASSERT_EQ(http(op("GetRecordingSearchResults", second + "<tvx:MaxResults>1</tvx:MaxResults>")).status, 200);
  auto ended = std::async(std::launch::async, [&] {
    return http(op("GetRecordingSearchResults", second + "<tvx:MinResults>100</tvx:MinResults>"
                                                         "<tvx:WaitTime>PT50S</tvx:WaitTime>"));
  });
  // Up to 200 x 5 ms, one second. Unlike before, parking is required here, because the ending of
  // the search has to meet a request that is waiting.
  for (int i = 0; i < 200 && vesk_test::sim().plus_searches.parked() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(vesk_test::sim().plus_searches.parked(), 1u);
  EXPECT_EQ(http(op("EndRecordingSearch", second)).status, 200);
  // The waiting request gets a normal answer with the state Completed, not a fault, although its
  // search was ended by someone else and its 50 seconds had not run out.
  Reply last = ended.get();
  ASSERT_EQ(last.status, 200) << last.raw;
  EXPECT_EQ(element(last.body, "tvxt:SearchState"), "Completed");
  answers.push_back(last.body);
  // Checks the two answers that came from parked requests, which are written at a different moment
  // than immediate ones.
  expect_valid("plus-store-parked");
}

// Tokens in a recording control must name things the camera has. The optional ones may be left
// out, but one that is present and unknown refuses the whole request and leaves the stored setting
// as it was.
TEST_F(PlusStore, RecordingControlNamesTheCamerasSources) {
  // The source is fixed to one that exists and the type defaults to one that is accepted, so a
  // case differs only in what it passes. The unknown-source case therefore has to spell out its
  // request in full.
  auto control = [](const std::string &more, const std::string &type = "Timing") {
    return op("SetRecordingControl", "<tvx:RecordingControl><tvxt:VideoSourceToken>VideoSource_1"
                                     "</tvxt:VideoSourceToken><tvxt:RecordStoreType>" + type +
                                         "</tvxt:RecordStoreType><tvxt:RecordingStoreEnable>false"
                                         "</tvxt:RecordingStoreEnable>" + more + "</tvx:RecordingControl>");
  };
  // The order matters: the linked request is the last one taken, and the refused ones follow it.
  struct Case {
    const char *name;
    std::string body;
    bool taken;
  } cases[] = {
      {"Plain", control(""), true},
      {"Linked", control("<tvxt:ProfileToken>Profile_1</tvxt:ProfileToken><tvxt:LinkIOToken>relay0"
                         "</tvxt:LinkIOToken><tvxt:LinkAudioSourceToken>AudioSource_1</tvxt:LinkAudioSourceToken>"),
       true},
      {"UnknownType", control("", "Always"), false},
      {"UnknownSource", op("SetRecordingControl", "<tvx:RecordingControl><tvxt:VideoSourceToken>VideoSource_9"
                                                  "</tvxt:VideoSourceToken><tvxt:RecordStoreType>Timing"
                                                  "</tvxt:RecordStoreType><tvxt:RecordingStoreEnable>true"
                                                  "</tvxt:RecordingStoreEnable></tvx:RecordingControl>"),
       false},
      {"UnknownProfile", control("<tvxt:ProfileToken>Profile_9</tvxt:ProfileToken>"), false},
      {"UnknownIO", control("<tvxt:LinkIOToken>relay7</tvxt:LinkIOToken>"), false},
      {"UnknownAudio", control("<tvxt:LinkAudioSourceToken>Mic</tvxt:LinkAudioSourceToken>"), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = send(c.body);
    EXPECT_EQ(ok(r), c.taken) << r.body;
  }
  // Still relay0 from the linked case, so the later requests, among them one naming relay7,
  // changed nothing.
  std::optional<vc::RecordingControl> set = vesk_test::sim().recording_controls.get("VideoSource_1");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->link_io, "relay0");
  // A refused request must not leave an entry behind for a source that does not exist.
  EXPECT_FALSE(vesk_test::sim().recording_controls.get("VideoSource_9"));
}

// Only a unicast address that is neither loopback nor the camera's own, on
// a valid port, registers a host.
TEST_F(PlusStore, BackupHostAddressesAreChecked) {
  // Gives the camera a known address, so that the case of registering the camera with itself can
  // name it.
  vesk_test::sim().camera.visit_network([](vc::Network &n) {
    n.interfaces.at(0).ipv4 = {{"198.51.100.99", 24}};
    return 0;
  });
  // Left open on purpose: a case appends its address and the closing tag.
  const std::string v6 = "<tt:Type>IPv6</tt:Type><tt:IPv6Address>";
  struct Case {
    const char *name;
    std::string address;
    int port;
    bool taken;
  } cases[] = {
      {"Unicast", ipv4("198.51.100.7"), 80, true},
      {"UnicastV6", v6 + "2001:db8::7</tt:IPv6Address>", 8000, true},
      {"HighPort", ipv4("203.0.113.9"), 65535, true},
      {"Loopback", ipv4("127.0.0.1"), 80, false},
      {"OtherLoopback", ipv4("127.3.2.1"), 80, false},
      {"LoopbackV6", v6 + "::1</tt:IPv6Address>", 80, false},
      {"MappedLoopback", v6 + "::ffff:127.0.0.1</tt:IPv6Address>", 80, false},
      {"Unspecified", ipv4("0.0.0.0"), 80, false},
      {"UnspecifiedV6", v6 + "::</tt:IPv6Address>", 80, false},
      {"Multicast", ipv4("239.1.2.3"), 80, false},
      {"MulticastV6", v6 + "ff02::1</tt:IPv6Address>", 80, false},
      {"Broadcast", ipv4("255.255.255.255"), 80, false},
      {"CamerasOwn", ipv4("198.51.100.99"), 80, false},
      {"NotAnAddress", ipv4("999.1.1.1"), 80, false},
      {"Hostname", ipv4("backup.example"), 80, false},
      {"TrailingText", ipv4("198.51.100.8/24"), 80, false},
      {"V6AsV4", ipv4("2001:db8::8"), 80, false},
      {"MissingText", "<tt:Type>IPv4</tt:Type><tt:IPv6Address>2001:db8::9</tt:IPv6Address>", 80, false},
      {"PortZero", ipv4("198.51.100.10"), 0, false},
      {"PortTooHigh", ipv4("198.51.100.11"), 65536, false},
      {"PortNegative", ipv4("198.51.100.12"), -1, false},
  };
  // The port cases use addresses not registered before, so their refusal cannot be mistaken for
  // that of a duplicate.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = send(add_host(c.address, c.port));
    EXPECT_EQ(ok(r), c.taken) << r.body;
  }
  // Just the three accepted cases; a refused request leaves no partly registered host.
  EXPECT_EQ(vesk_test::sim().backup_hosts.count(), 3u);
  // The same host twice is one host; a channel's address is checked alike.
  EXPECT_FALSE(ok(send(add_host(ipv4("198.51.100.7")))));
  // Relies on the first host after a reset having HostID 1. The accepted request at the end
  // confirms it, so the two refusals before it are about the address and the port.
  EXPECT_FALSE(ok(send(channel(1, "<tvxt:ChlAddress>" + ipv4("127.0.0.1") + "</tvxt:ChlAddress>"))));
  EXPECT_FALSE(ok(send(channel(1, "<tvxt:ChlPort>70000</tvxt:ChlPort>"))));
  EXPECT_TRUE(ok(send(channel(1, "<tvxt:ChlAddress>" + ipv4("198.51.100.50") + "</tvxt:ChlAddress>"))));
}

// With users, only administrators add, change or remove hosts, and a HostID
// acts only for the administrator who registered it.
TEST_F(PlusStore, BackupHostsBelongToTheAdministratorWhoAddedThem) {
  // From the first account on, requests need credentials. Accounts added without a role act as
  // administrators here, which gives two equal administrators to tell apart.
  vesk_test::add_user("admin", kPassword);
  vesk_test::add_user("second", kPassword);
  vesk_test::add_user("operator", kPassword, "Operator");
  vesk_test::add_user("viewer", kPassword, "User");
  // These users have valid credentials, so it is their role that is refused.
  for (const char *user : {"operator", "viewer"}) {
    Reply r = send(add_host(ipv4("198.51.100.7")), "", user);
    EXPECT_NE(r.status, 200) << user;
    EXPECT_TRUE(has(r.body, "ter:NotAuthorized")) << r.body;
  }
  EXPECT_NE(send(add_host(ipv4("198.51.100.7"))).status, 200);  // anonymous
  const int id = registered("198.51.100.7", "admin");
  ASSERT_NE(id, 0);
  const std::string host = std::to_string(id);
  // The order is used below: the removal is first so that the owner's loop can skip it and keep
  // the host until the end, index 3 is the storage status sent with Basic credentials, and the
  // last entry changes the address.
  const std::string requests[] = {
      op("RemoveHostFromBackupServer", "<tvx:HostID>" + host + "</tvx:HostID>"),
      channel(id),
      op("UpdateMoveBackProgress", "<tvx:HostID>" + host + "</tvx:HostID><tvx:Progress>1</tvx:Progress>"
                                   "<tvx:CurStatus>Moving</tvx:CurStatus>"),
      op("SendHostStorageStatus", "<tvx:HostStorageStatus><tvxt:HostID>" + host + "</tvxt:HostID>"
                                  "<tvxt:StorageStatus>Full</tvxt:StorageStatus></tvx:HostStorageStatus>"),
      op("AddHostToBackupServer", "<tvx:HostInfo><tvxt:HostID>" + host + "</tvxt:HostID><tvxt:HostAddress>" +
                                      ipv4("198.51.100.8") + "</tvxt:HostAddress><tvxt:ONVIFPort>80"
                                      "</tvxt:ONVIFPort><tvxt:OperType>Modify</tvxt:OperType></tvx:HostInfo>"),
  };
  // The two refusals differ: an administrator who is not the owner is told there is no such host,
  // while an operator fails on the role.
  for (const std::string &body : requests) {
    SCOPED_TRACE(body);
    Reply other = send(body, "", "second");
    EXPECT_NE(other.status, 200);
    EXPECT_EQ(fault_detail(other), "ter:NoHost") << other.body;
    EXPECT_TRUE(has(send(body, "", "operator").body, "ter:NotAuthorized"));
  }
  // After the refused attempts the host still exists and has its old address, so neither the
  // removal nor the change took effect.
  ASSERT_TRUE(vesk_test::sim().backup_hosts.host("admin", id));
  EXPECT_EQ(vesk_test::sim().backup_hosts.host("admin", id)->address, "198.51.100.7");
  // Starts at 1 to leave out the removal. The same requests that failed for the others succeed for
  // the owner, which shows they were well-formed.
  for (size_t i = 1; i < std::size(requests); ++i) EXPECT_TRUE(ok(send(requests[i], "", "admin")));
  EXPECT_EQ(vesk_test::sim().backup_hosts.host("admin", id)->address, "198.51.100.8");
  // The owner is the authenticated user whichever way the credentials came.
  EXPECT_EQ(fault_detail(send_basic(requests[3], "second")), "ter:NoHost");
  EXPECT_TRUE(ok(send_basic(requests[3], "admin")));
  // A wrong serial number removes nothing; the right host goes.
  EXPECT_FALSE(ok(send(op("RemoveHostFromBackupServer", "<tvx:HostID>" + host +
                                                            "</tvx:HostID><tvx:SerialNumber>X</tvx:SerialNumber>"),
                       "", "admin")));
  // This request carries no serial number, so the number is optional and is compared only when
  // given.
  EXPECT_TRUE(ok(send(requests[0], "", "admin")));
  EXPECT_EQ(vesk_test::sim().backup_hosts.count(), 0u);
}

// A channel password is kept for the backup connection, and never written
// back or printed, not even in a fault about the same request.
TEST_F(PlusStore, ChannelPasswordsStayInMemory) {
  const int id = registered("198.51.100.7");
  const std::string secret = "Ch4nnel-s3cret";
  const std::string login = "<tvxt:Username>backup</tvxt:Username><tvxt:Password>" + secret + "</tvxt:Password>";
  // Captures both streams from before the first request that contains the password until after the
  // last.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Three paths that handle the password: a request that is accepted, one refused for port 0 after
  // the login was read, and one for a host that does not exist.
  Reply set = send(channel(id, login));
  Reply bad = send(channel(id, login + "<tvxt:ChlPort>0</tvxt:ChlPort>"));
  Reply other = send(channel(id + 1, login));
  // Capturing ends before the expectations run, because test failures are themselves printed and
  // would be swallowed.
  std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ok(set)) << set.body;
  EXPECT_FALSE(ok(bad));
  EXPECT_FALSE(ok(other));
  // Searches the raw reply and not just the body, so that headers are covered too.
  for (const Reply *r : {&set, &bad, &other}) EXPECT_FALSE(has(r->raw, secret)) << r->raw;
  EXPECT_FALSE(has(printed, secret));
  // The store is asked whether a password matches and does not have to hand it out. The wrong
  // guess shows that the comparison is real.
  EXPECT_TRUE(vesk_test::sim().backup_hosts.channel_password_is(id, 1, secret));
  EXPECT_FALSE(vesk_test::sim().backup_hosts.channel_password_is(id, 1, "wrong"));
  // Too long a password is refused and not kept.
  EXPECT_FALSE(ok(send(channel(id, "<tvxt:Password>" + std::string(200, 'p') + "</tvxt:Password>"))));
  // The refused update must leave the earlier password in place and not clear or shorten it.
  EXPECT_TRUE(vesk_test::sim().backup_hosts.channel_password_is(id, 1, secret));
}

// The number of hosts is bounded; removing one makes room.
TEST_F(PlusStore, BackupHostsAreBounded) {
  std::vector<int> ids;
  for (size_t i = 0; i < vc::BackupHosts::kMaxHosts; ++i) ids.push_back(registered("198.51.100." + std::to_string(i + 1)));
  Reply full = send(add_host(ipv4("198.51.100.200")));
  EXPECT_NE(full.status, 200);
  EXPECT_EQ(fault_detail(full), "ter:MaxHosts") << full.body;
  // Removes the oldest host, whose id would be the obvious one to hand out again.
  EXPECT_TRUE(ok(send(op("RemoveHostFromBackupServer", "<tvx:HostID>" + std::to_string(ids[0]) + "</tvx:HostID>"))));
  const int next = registered("198.51.100.200");
  EXPECT_GT(next, ids.back());  // ids are not reused
  // Unknown operations and move-back of an unknown channel are refused.
  EXPECT_FALSE(ok(send(op("AddHostToBackupServer", "<tvx:HostInfo><tvxt:OperType>Replace</tvxt:OperType></tvx:HostInfo>"))));
  // The host was just registered and has no channels, so channel 5 is unknown although the host id
  // is valid.
  EXPECT_FALSE(ok(send(op("MoveBackComplete", "<tvx:HostID>" + std::to_string(next) + "</tvx:HostID><tvx:ChlID>5"
                                              "</tvx:ChlID><tvx:CompleteTime>2026-12-24T00:00:00Z</tvx:CompleteTime>"))));
  // NaN is a legal XML float and C parsers accept it, but comparisons with it are false, so a
  // check for values below the minimum or above the maximum would let it through. It needs a
  // refusal of its own.
  EXPECT_FALSE(ok(send(op("UpdateMoveBackProgress", "<tvx:HostID>" + std::to_string(next) + "</tvx:HostID>"
                                                    "<tvx:Progress>NaN</tvx:Progress><tvx:CurStatus>x</tvx:CurStatus>"))));
}

}  // namespace
