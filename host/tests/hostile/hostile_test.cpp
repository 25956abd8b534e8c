// SPDX-License-Identifier: MIT
// Hostile input against the camera's worker pool over real sockets: broken
// and malicious XML, huge and endless requests.  Every one must end in a
// fault or a closed connection, never a crash, a hang or a success, while a
// well-behaved client served in parallel keeps getting correct answers.
// Memory stays bounded by the server's limits (request size, nesting depth,
// timeouts); the sanitizer builds catch what slips past them.  The few
// requests the runtime is known to answer anyway are pinned to exactly that
// answer (KnownFaultPinned), so that any change to it shows.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/net/server.h"
#include "host/tests/hostile/client.h"

namespace hostile {
namespace {

constexpr uint64_t kMaxSize = 2u << 20;  // the server's request size limit
constexpr int kTimeout = 2;              // its receive and send timeouts, seconds

// What a hostile request must get.
enum class Expect {
  kFault,        // a SOAP fault, well-formed, with an error status
  kFaultOrClose, // a fault, an HTTP error status, or the connection closed unanswered
  kTooLarge,     // HTTP 413, before the body is read
};

// Empty when the outcome is what `expect` allows; else what is wrong.
std::string judge(const Outcome &o, Expect expect) {
  switch (o.read) {
    case Read::kResponse:
      break;
    case Read::kClosed:
      if (expect == Expect::kFaultOrClose) return "";
      return std::string("expected an answer, got ") + name(o.read);
    default:
      return std::string("got ") + name(o.read) + (o.response.head.empty() ? "" : ": " + o.response.head);
  }
  const Response &r = o.response;
  if (!o.closed_after) return "the connection stayed open after " + o.describe();
  if (!o.extra.empty()) return "bytes after the answer: " + o.describe();
  if (expect == Expect::kTooLarge) return r.status == 413 ? "" : "expected HTTP 413, got " + o.describe();
  if (r.status < 400) return "a hostile request succeeded: " + o.describe();
  bool fault = r.body.find(":Fault>") != std::string::npos;
  if (expect == Expect::kFault && !fault) return "no SOAP fault: " + o.describe();
  if (fault) {
    if (std::string why = well_formedness_problem(r.body); !why.empty())
      return "ill-formed fault (" + why + "): " + o.describe();
    if (!valid_utf8(r.body)) return "fault is not valid UTF-8: " + o.describe();
  }
  return "";
}

// Empty when the outcome is exactly what the runtime gives today to a request
// it is known to answer although it should refuse it: HTTP 200 with
// `response`, well-formed, and the connection closed after it.
std::string todays_answer_problem(const Outcome &o, const char *response) {
  if (o.read != Read::kResponse) return std::string("got ") + name(o.read);
  const Response &r = o.response;
  if (r.status != 200) return "no longer answered with HTTP 200: " + o.describe();
  if (r.body.find(":Fault>") != std::string::npos) return "now a fault: " + o.describe();
  const std::string open = std::string("<") + response;
  size_t at = r.body.find(open);
  if (at == std::string::npos || (r.body[at + open.size()] != '>' && r.body[at + open.size()] != ' ' &&
                                  r.body[at + open.size()] != '/'))
    return std::string("no ") + response + ": " + o.describe();
  if (!o.closed_after) return "the connection now stays open after " + o.describe();
  if (!o.extra.empty()) return "bytes after the answer: " + o.describe();
  if (std::string why = well_formedness_problem(r.body); !why.empty()) return "ill-formed answer (" + why + ")";
  if (!valid_utf8(r.body)) return "answer is not valid UTF-8: " + o.describe();
  return "";
}

// The pool with short timeouts and a well-behaved client beside every test.
class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk_camera::ServerOptions o;
    o.host = "127.0.0.1";
    o.port = 0;
    o.workers = 4;
    o.max_requests = 10;
    o.timeout = kTimeout;
    o.max_size = kMaxSize;
    server_ = std::make_unique<vesk_camera::Server>(vesk_test::sim(), o);
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
    port_ = port_of(*server_);
    watcher_ = std::make_unique<Watcher>(port_);
    ASSERT_TRUE(watcher_->wait_for_answers(2)) << "the well-behaved client is not served at all";
  }

  void TearDown() override {
    finish();
  }

  void finish() {
    if (finished_) return;
    finished_ = true;
    if (watcher_) {
      // Still served after the hostile client, and never a wrong answer.
      EXPECT_TRUE(watcher_->wait_for_answers(watcher_->answers() + 3))
          << "the well-behaved client got no more answers after the hostile request";
      watcher_->stop();
      for (const std::string &p : watcher_->problems()) ADD_FAILURE() << "well-behaved client: " << p;
    }
    if (server_) {
      server_->stop();
      server_->join();
    }
  }

  // Sends the hostile request; checks its outcome and that the
  // well-behaved client was answered while it was under way.
  Outcome check(const std::string &payload, Expect expect, Pace pace = {}) {
    Outcome o = assault(port_, payload, pace);
    std::string why = judge(o, expect);
    EXPECT_TRUE(why.empty()) << why;
    return o;
  }

  // Sends a request that meets a known fault of the runtime (`fault`) and
  // checks that it still gets exactly today's answer, `response`.  When the
  // runtime changes, this fails: the request then belongs with the refused
  // ones.
  void expect_todays_answer(const std::string &payload, const char *response, const char *fault) {
    Outcome o = assault(port_, payload);
    std::string why = todays_answer_problem(o, response);
    EXPECT_TRUE(why.empty()) << "known fault \"" << fault << "\": the runtime's answer changed: " << why;
  }

  std::unique_ptr<vesk_camera::Server> server_;
  int port_ = 0;
  std::unique_ptr<Watcher> watcher_;
  bool finished_ = false;
};

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string chunked_post(const std::string &xml, size_t chunk) {
  std::string r =
      "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Type: application/soap+xml; charset=utf-8\r\nTransfer-Encoding: chunked\r\n\r\n";
  char size[32];
  for (size_t at = 0; at < xml.size(); at += chunk) {
    size_t n = std::min(chunk, xml.size() - at);
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    r += size;
    r.append(xml, at, n);
    r += "\r\n";
  }
  return r + "0\r\n\r\n";
}

const std::string kGdi = envelope("<tds:GetDeviceInformation/>");

struct Case {
  const char *name;
  std::string payload;
  Expect expect;
  Pace pace;
};

std::string case_name(const ::testing::TestParamInfo<Case> &info) { return info.param.name; }
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class HostileRequest : public Hostile, public ::testing::WithParamInterface<Case> {};

TEST_P(HostileRequest, IsRefusedWhileOthersAreServed) {
  const Case &c = GetParam();
  SCOPED_TRACE(c.name);
  check(c.payload, c.expect, c.pace);
}

// Requests the camera should refuse but answers, because of known faults of
// the runtime: each pins the runtime's answer of today (see
// expect_todays_answer).
struct Pinned {
  std::string name;
  std::string payload;
  const char *response;  // what it is answered with today
  const char *fault;     // why
};

std::string pinned_name(const ::testing::TestParamInfo<Pinned> &info) { return info.param.name; }
void PrintTo(const Pinned &p, std::ostream *os) { *os << p.name; }

class KnownFaultPinned : public Hostile, public ::testing::WithParamInterface<Pinned> {};

TEST_P(KnownFaultPinned, GetsTheRuntimesAnswerOfToday) {
  const Pinned &p = GetParam();
  SCOPED_TRACE(p.name);
  expect_todays_answer(p.payload, p.response, p.fault);
}

// Runtime contexts are made without SOAP_XML_STRICT, so the parser does not
// match end tags to start tags nor refuse undefined entities.
constexpr const char *kNotStrict = "lax parser: end tags and entities unchecked";

// Broken XML with an honest Content-Length.
INSTANTIATE_TEST_SUITE_P(
    Malformed, HostileRequest,
    ::testing::Values(
        Case{"TruncatedInsideBody", post(kGdi.substr(0, kGdi.find("<tds:") + 12)), Expect::kFault, {}},
        Case{"TruncatedBeforeEnvelopeEnd", post(kGdi.substr(0, kGdi.size() - 13)), Expect::kFaultOrClose, {}},
        Case{"TruncatedXmlDeclaration", post("<?xml version=\"1.0\" enc"), Expect::kFault, {}},
        Case{"NotXml", post("GetDeviceInformation, please"), Expect::kFault, {}},
        Case{"Binary", post(std::string("\x00\x01\xfe\xff<\x00>\x80\x81", 9) + repeat("\xde\xad\xbe\xef", 512)),
             Expect::kFault, {}},
        Case{"UnquotedAttribute",
             post("<s:Envelope xmlns:s=http://www.w3.org/2003/05/soap-envelope><s:Body>"
                  "<tds:GetDeviceInformation xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"/>"
                  "</s:Body></s:Envelope>"), Expect::kFault, {}},
        Case{"UnterminatedAttribute",
             post(envelope("<tds:GetDeviceInformation a=\"x/></s:Body></s:Envelope>")), Expect::kFaultOrClose, {}},
        Case{"LessThanInText", post(envelope("<tds:GetDeviceInformation><</tds:GetDeviceInformation>")),
             Expect::kFaultOrClose, {}},
        Case{"UnterminatedComment", post(envelope("<tds:GetDeviceInformation/><!-- no end")), Expect::kFaultOrClose,
             {}},
        Case{"UnterminatedCdata",
             post(envelope("<tds:GetDeviceInformation><![CDATA[ no end")), Expect::kFaultOrClose, {}},
        Case{"NulByte",
             post(envelope(std::string("<tds:GetDevice\0Information/>", 28))), Expect::kFault, {}},
        Case{"EmptyBody", post(""), Expect::kFault, {}},
        Case{"OnlyWhitespace", post("  \r\n\t "), Expect::kFault, {}}),
    case_name);

// A request whose bytes stop coming, or never end.
INSTANTIATE_TEST_SUITE_P(
    Truncated, HostileRequest,
    ::testing::Values(
        // The body ends (the client shuts its sending side) short of its
        // Content-Length.
        Case{"BodyShortThenEnd", post(kGdi).substr(0, post(kGdi).size() - 40), Expect::kFaultOrClose,
             {.end_after = true}},
        // ... or it stops and the connection stays open.
        Case{"BodyShortThenSilence", post(kGdi).substr(0, post(kGdi).size() - 40), Expect::kFaultOrClose,
             {}},
        Case{"HeadCutThenEnd", "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0", Expect::kFaultOrClose,
             {.end_after = true}},
        Case{"HeadCutThenSilence", "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0", Expect::kFaultOrClose,
             {}},
        Case{"ConnectThenSilence", "", Expect::kFaultOrClose,
             {}}),
    case_name);

// Namespaces the device service does not serve, or no namespace at all.
INSTANTIATE_TEST_SUITE_P(
    WrongNamespace, HostileRequest,
    ::testing::Values(
        Case{"UnknownEnvelopeNamespace",
             post("<s:Envelope xmlns:s=\"http://example.com/not-soap\"><s:Body>"
                  "<tds:GetDeviceInformation xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"/>"
                  "</s:Body></s:Envelope>"), Expect::kFault, {}},
        Case{"EnvelopeInNoNamespace",
             post("<Envelope><Body><GetDeviceInformation xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/>"
                  "</Body></Envelope>"), Expect::kFault, {}},
        Case{"BodyInAnotherNamespace",
             post("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:x=\"urn:x\"><x:Body>"
                  "<tds:GetDeviceInformation xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"/>"
                  "</x:Body></s:Envelope>"), Expect::kFault, {}},
        Case{"OperationInMediaNamespace",
             post(envelope("<trt:GetDeviceInformation xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\"/>")),
             Expect::kFault, {}},
        Case{"OperationInUnknownNamespace",
             post(envelope("<x:GetDeviceInformation xmlns:x=\"http://example.com/device\"/>")), Expect::kFault, {}},
        Case{"OperationInDefaultUnknownNamespace",
             post(envelope("<GetDeviceInformation xmlns=\"http://example.com/device\"/>")), Expect::kFault, {}},
        Case{"OperationWithUndeclaredPrefix",
             post("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
                  "<tds:GetDeviceInformation/></s:Body></s:Envelope>"), Expect::kFault, {}}),
    case_name);

// Invalid UTF-8: byte sequences no UTF-8 encoder produces, in the places a
// request carries text.  They never come back in a response.
struct Utf8Case {
  const char *name;
  std::string bytes;
};
const Utf8Case kBadUtf8[] = {
    {"LoneContinuation", "\x80"},      {"InvalidLeadByte", "\xff\xfe"}, {"TruncatedSequence", "\xe2\x82"},
    {"Overlong", "\xc0\xaf"},          {"Surrogate", "\xed\xa0\x80"},   {"BeyondUnicode", "\xf4\x90\x80\x80"},
};

std::vector<Pinned> pinned_requests() {
  std::vector<Pinned> p = {
      {"MismatchedEndTag", post(envelope("<tds:GetDeviceInformation></tds:GetSystemDateAndTime>")),
       "tds:GetDeviceInformationResponse", kNotStrict},
      {"EndTagsSwapped",
       post(envelope("<tds:GetDeviceInformation/>").replace(kGdi.find("</s:Body>"), 9, "") + "</s:Body>"),
       "tds:GetDeviceInformationResponse", kNotStrict},
      {"UndefinedEntity", post(envelope("<tds:GetScopes>&undefined;</tds:GetScopes>")), "tds:GetScopesResponse",
       kNotStrict},
      {"SoapEnvelopeOfBothVersions",
       post("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\""
            " xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
            "<tds:GetDeviceInformation xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"/>"
            "</e:Body></s:Envelope>"),
       "tds:GetDeviceInformationResponse", "a SOAP 1.1 Body is accepted inside a SOAP 1.2 Envelope"},
  };
  return p;
}
INSTANTIATE_TEST_SUITE_P(LaxRuntime, KnownFaultPinned, ::testing::ValuesIn(pinned_requests()), pinned_name);

// Deep nesting: far beyond the server's depth limit, in every place a
// request may carry elements it does not know.
const std::string kDeep = repeat("<x:a>", 100000) + repeat("</x:a>", 100000);
INSTANTIATE_TEST_SUITE_P(
    Nested100k, HostileRequest,
    ::testing::Values(
        Case{"InsideOperation",
             post(envelope("<tds:GetDeviceInformation xmlns:x=\"urn:x\">" + kDeep + "</tds:GetDeviceInformation>")),
             Expect::kFault, {}},
        Case{"InHeader", post(envelope("<tds:GetDeviceInformation/>", Soap::k12, "<x:h xmlns:x=\"urn:x\">" + kDeep + "</x:h>")),
             Expect::kFault, {}},
        Case{"AsBody", post(envelope("<x:b xmlns:x=\"urn:x\">" + kDeep + "</x:b>")), Expect::kFault, {}},
        Case{"InsideScopeList",
             post(envelope("<tds:SetScopes xmlns:x=\"urn:x\"><tds:Scopes>" + kDeep + "</tds:Scopes></tds:SetScopes>")),
             Expect::kFault, {}},
        // Never closed: the limit must act before the end of the input.
        Case{"Unclosed", post(envelope("<tds:GetDeviceInformation xmlns:x=\"urn:x\">" + repeat("<x:a>", 100000))),
             Expect::kFault, {}}),
    case_name);

std::string many_attributes(size_t n) {
  std::string a;
  a.reserve(n * 11);
  char buf[32];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, " a%zu=\"\"", i);
    a += buf;
  }
  return a;
}
const std::string kAttributes = many_attributes(100000);
INSTANTIATE_TEST_SUITE_P(
    Attributes100k, HostileRequest,
    ::testing::Values(
        // Attribute names are checked for duplicates one against all before,
        // so this takes the runtime quadratic time: the transfer time limit
        // ends it.
        Case{"OnOperation", post(envelope("<tds:GetDeviceInformation" + kAttributes + "/>")), Expect::kFaultOrClose,
             {}},
        Case{"OnEnvelope", post(envelope("<tds:GetDeviceInformation/>", Soap::k12, {}, kAttributes)),
             Expect::kFaultOrClose, {}},
        Case{"OnUnknownHeader",
             post(envelope("<tds:GetDeviceInformation/>", Soap::k12, "<x:h xmlns:x=\"urn:x\"" + kAttributes + "/>")),
             Expect::kFaultOrClose, {}},
        // One name again and again: a duplicate attribute is ill-formed.
        Case{"SameNameRepeated", post(envelope("<tds:GetDeviceInformation" + repeat(" a=\"1\"", 100000) + "/>")),
             Expect::kFaultOrClose, {}}),
    case_name);

// Content-Length beyond the limit, or not a length at all.
std::string with_length(const std::string &length) {
  return "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " + length + "\r\n\r\n" + kGdi;
}
INSTANTIATE_TEST_SUITE_P(
    ContentLength, HostileRequest,
    ::testing::Values(
        Case{"JustOverLimit", with_length(std::to_string(kMaxSize + 1)), Expect::kTooLarge, {}},
        Case{"Terabyte", with_length("1099511627776"), Expect::kTooLarge, {}},
        Case{"Max64Bit", with_length("18446744073709551615"), Expect::kTooLarge, {}},
        Case{"Overflowing", with_length("999999999999999999999999999999"), Expect::kTooLarge, {}},
        Case{"OverflowingTo32Bit", with_length("4294967297"), Expect::kTooLarge, {}},
        Case{"Negative", with_length("-1"), Expect::kFaultOrClose, {}},
        Case{"NotANumber", with_length("lots"), Expect::kFaultOrClose, {}},
        Case{"SecondHeaderHuge",
             "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml\r\n"
             "Content-Length: " + std::to_string(kGdi.size()) + "\r\nContent-Length: 1099511627776\r\n\r\n" + kGdi,
             Expect::kTooLarge, {}}),
    case_name);

// 10 MB of text in one element: over the limit, so refused by its length
// before it is read, or cut off as it arrives when it has no length.
const std::string kTenMegabytes = envelope("<tds:GetDeviceInformation>" + std::string(10u << 20, 'A') +
                                           "</tds:GetDeviceInformation>");
TEST_F(Hostile, TenMegabyteTextWithItsLengthIsRefusedUnread) { check(post(kTenMegabytes), Expect::kTooLarge); }

TEST_F(Hostile, TenMegabyteTextInChunksIsCutOff) {
  check(chunked_post(kTenMegabytes, 65536), Expect::kFaultOrClose);
}

TEST_F(Hostile, TenMegabyteTextInChunksInItsOwnHeaderIsCutOff) {
  // The head itself never ends: header lines of text.
  std::string head = "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  head += "X-Filler: " + std::string(10u << 20, 'h') + "\r\n\r\n";
  check(head, Expect::kFaultOrClose);
}

// Entities: a DTD declaring an exponential expansion, and one pointing at a
// file and at a URL.  Nothing is expanded or fetched.
const std::string kBillionLaughs = [] {
  std::string dtd = "<!DOCTYPE s:Envelope [<!ENTITY lol0 \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    dtd += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) dtd += "&lol" + std::to_string(i - 1) + ";";
    dtd += "\">";
  }
  dtd += "]>";
  std::string e = envelope("<tds:SetScopes><tds:Scopes>onvif://www.onvif.org/name/&lol9;</tds:Scopes></tds:SetScopes>");
  return e.insert(e.find("?>") + 2, dtd);
}();

TEST_F(Hostile, BillionLaughsIsNotExpanded) {
  Outcome o = check(post(kBillionLaughs), Expect::kFaultOrClose);
  EXPECT_EQ(o.response.body.find("lollol"), std::string::npos) << o.describe();
}

TEST_F(Hostile, ExternalEntitiesAreNotFetched) {
  // A listener of our own: the server must never connect to it.
  int trap = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(trap, 0);
  struct sockaddr_in a {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(trap, reinterpret_cast<struct sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(listen(trap, 4), 0);
  socklen_t len = sizeof a;
  getsockname(trap, reinterpret_cast<struct sockaddr *>(&a), &len);
  std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/entity";

  for (const std::string &system : {std::string("file:///etc/passwd"), url}) {
    SCOPED_TRACE(system);
    std::string e = envelope("<tds:SetScopes><tds:Scopes>onvif://www.onvif.org/name/&ext;</tds:Scopes></tds:SetScopes>");
    e.insert(e.find("?>") + 2, "<!DOCTYPE s:Envelope [<!ENTITY ext SYSTEM \"" + system + "\">]>");
    Outcome o = check(post(e), Expect::kFaultOrClose);
    EXPECT_EQ(o.response.body.find("root:"), std::string::npos) << o.describe();
  }
  // Also a parameter entity in an external subset.
  std::string e = envelope("<tds:GetDeviceInformation/>");
  e.insert(e.find("?>") + 2, "<!DOCTYPE s:Envelope SYSTEM \"" + url + "\">");
  // Pinned: the declaration is passed over, and the request answered.
  expect_todays_answer(post(e), "tds:GetDeviceInformationResponse",
                       "a document type declaration is skipped, not refused");

  struct pollfd p = {trap, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0) << "the server connected to " << url;
  close(trap);
}

TEST_F(Hostile, InvalidUtf8IsRefusedAndNeverEchoed) {
  const std::string good_scopes = post(envelope(
      "<tds:SetScopes><tds:Scopes>onvif://www.onvif.org/name/good</tds:Scopes></tds:SetScopes>"));
  for (const Utf8Case &c : kBadUtf8) {
    SCOPED_TRACE(c.name);
    const std::string places[] = {
        // In text the handler keeps and returns later.
        envelope("<tds:SetScopes><tds:Scopes>onvif://www.onvif.org/name/" + c.bytes + "</tds:Scopes></tds:SetScopes>"),
        // In an element name, an unknown attribute, a namespace name.
        envelope("<tds:GetDevice" + c.bytes + "Information/>"),
        envelope("<tds:GetDeviceInformation a=\"" + c.bytes + "\"/>"),
        envelope("<x:GetDeviceInformation xmlns:x=\"http://www.onvif.org/ver10/device/wsdl" + c.bytes + "\"/>"),
    };
    check(post(places[0]), Expect::kFaultOrClose);
    check(post(places[1]), Expect::kFault);
    check(post(places[2]), Expect::kFault);
    check(post(places[3]), Expect::kFault);
    // Whatever the camera took in, what it says now is valid UTF-8.
    Connection conn(port_);
    ASSERT_TRUE(conn.ok());
    Response r;
    ASSERT_TRUE(conn.send_all(post(envelope("<tds:GetScopes/>"))));
    ASSERT_EQ(conn.read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_TRUE(valid_utf8(r.body)) << r.body;
    EXPECT_EQ(well_formedness_problem(r.body), "") << r.body;
  }
  // Put the default scopes' configurable part back to something sane.
  assault(port_, good_scopes);
}

// A client that never finishes sending.  Each slow connection holds a
// worker only until the server's total transfer time runs out; meanwhile the
// others serve the well-behaved client.
TEST_F(Hostile, SlowlorisIsCutOffWhileOthersAreServed) {
  const std::string head = "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const std::string body_request = post(kGdi);
  struct Slow {
    const char *name;
    std::string payload;
    Pace pace;
  };
  const Slow slow[] = {
      // Header lines a byte at a time, forever.
      {"EndlessHead", head + "X-a: b\r\n", {.piece = 1, .gap = milliseconds(200), .end_after = false, .endless = true}},
      // The body a byte at a time, far slower than its length needs.
      {"TrickledBody", body_request, {.piece = 1, .gap = milliseconds(300), .end_after = false}},
  };
  std::vector<std::thread> clients;
  std::vector<Outcome> outcomes(std::size(slow));
  uint64_t before = watcher_->answers();
  for (size_t i = 0; i < std::size(slow); ++i)
    clients.emplace_back([&, i] { outcomes[i] = assault(port_, slow[i].payload, slow[i].pace); });
  // While both slow clients hold their workers, the others keep answering.
  EXPECT_TRUE(watcher_->wait_for_answers(before + 20)) << "the well-behaved client was starved";
  for (std::thread &t : clients) t.join();
  for (size_t i = 0; i < std::size(slow); ++i)
    {
    std::string why = judge(outcomes[i], Expect::kFaultOrClose);
    EXPECT_TRUE(why.empty()) << slow[i].name << ": " << why;
  }
}

// Workers all held by slow clients: the well-behaved client waits, but only
// until their time runs out.
TEST_F(Hostile, SlowClientsOnEveryWorkerDelayButDoNotStopService) {
  const std::string head = "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  std::vector<std::thread> clients;
  std::vector<Outcome> outcomes(6);
  for (size_t i = 0; i < outcomes.size(); ++i)
    clients.emplace_back([&, i] {
      outcomes[i] = assault(port_, head + "X-a: b\r\n",
                            {.piece = 1, .gap = milliseconds(200), .end_after = false, .endless = true});
    });
  for (std::thread &t : clients) t.join();
  for (const Outcome &o : outcomes) {
    std::string why = judge(o, Expect::kFaultOrClose);
    EXPECT_TRUE(why.empty()) << why;
  }
}

// A well-formed request after all of that on the same server, to be sure
// nothing a hostile client left behind in a worker's context (buffered
// input, a SOAP version, a fault) leaks into the next connection.
TEST_F(Hostile, WorkersForgetTheHostileClientBeforeTheNext) {
  const std::string leftovers[] = {
      post(kGdi) + "<trailing garbage after a complete request>",
      post(envelope("<tds:Nope/>", Soap::k11), Soap::k11) + post(kGdi),
      post(kGdi.substr(0, 100)),
  };
  for (int round = 0; round < 3; ++round)
    for (const std::string &l : leftovers) {
      assault(port_, l);
      for (Soap v : {Soap::k11, Soap::k12}) {
        Connection c(port_);
        ASSERT_TRUE(c.ok());
        Response r;
        ASSERT_TRUE(c.send_all(device_information_request(v)));
        ASSERT_EQ(c.read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
        EXPECT_EQ(device_information_problem(r, v), "");
      }
    }
}

}  // namespace
}  // namespace hostile
