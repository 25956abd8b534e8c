// SPDX-License-Identifier: MIT
// Attacks on the camera's connection layer over real sockets: clients that
// trickle, flood, pipeline, lie about their length, carry thousands of
// attributes or shut their sending side, and parked requests.  A normal
// client is served alongside every attack and must be answered while it
// goes on, not after it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <stdsoap2.h>

#include "host/auth/auth.h"
#include "host/net/connection.h"
#include "host/net/dispatch.h"
#include "host/net/quick.h"
#include "host/net/server.h"
#include "host/sim/camera.h"
#include "host/tests/hostile/client.h"
#include "vesk_server.h"

namespace hostile {
namespace {

constexpr int kTimeout = 2;  // the server's --timeout: head and body deadlines
// How long a normal client may wait while an attack goes on.  Generous
// (the camera answers in milliseconds); a worker held by the attack makes
// it wait for the attack's own timeouts, several seconds.
constexpr milliseconds kPrompt{kEmulated ? 5000 : 1000};

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string set_hostname(const std::string &name) {
  return post(envelope("<tds:SetHostname><tds:Name>" + name + "</tds:Name></tds:SetHostname>"));
}

// One GetDeviceInformation on a fresh connection: empty when it was
// answered correctly within `limit`, else what went wrong.
std::string normal_client(int port, milliseconds limit = kPrompt) {
  auto start = Clock::now();
  Connection c(port);
  if (!c.ok()) return "cannot connect";
  Response r;
  if (!c.send_all(device_information_request())) return "cannot send";
  Read got = c.read_response(&r, start + kHangLimit);
  auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  if (got != Read::kResponse) return std::string("normal client: ") + name(got);
  if (std::string why = device_information_problem(r, Soap::k12); !why.empty()) return why;
  if (took > limit) return "normal client answered after " + std::to_string(took.count()) + " ms";
  return "";
}

std::string hostname(int port) {
  Connection c(port);
  Response r;
  if (!c.ok() || !c.send_all(post(envelope("<tds:GetHostname/>")))) return "?";
  if (c.read_response(&r, Clock::now() + kHangLimit) != Read::kResponse) return "?";
  size_t at = r.body.find(":Name>");
  if (at == std::string::npos) return "";
  size_t end = r.body.find('<', at);
  return r.body.substr(at + 6, end - at - 6);
}

// Reads `n` responses from one connection, in order.
std::vector<Response> read_responses(Connection &c, int n) {
  std::vector<Response> out;
  for (int i = 0; i < n; ++i) {
    Response r;
    if (c.read_response(&r, Clock::now() + kHangLimit) != Read::kResponse) break;
    out.push_back(r);
  }
  return out;
}

class Layer : public ::testing::Test {
 protected:
  void start(int workers, int max_connections = 4096, int max_per_peer = 256) {
    vesk_camera::ServerOptions o;
    o.host = "127.0.0.1";
    o.port = 0;
    o.workers = workers;
    o.max_requests = 0;
    o.timeout = kTimeout;
    o.max_connections = max_connections;
    o.max_per_peer = max_per_peer;
    server_ = std::make_unique<vesk_camera::Server>(vesk_test::sim(), o);
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
    port_ = port_of(*server_);
  }
  void TearDown() override {
    if (server_) {
      server_->stop();
      server_->join();
    }
  }
  std::unique_ptr<vesk_camera::Server> server_;
  int port_ = 0;
};

// ---------------------------------------------------------------------------
// Slow clients: however a client trickles, the head and the body each have
// a deadline, and trickling holds no worker.

struct SlowCase {
  const char *name;
  std::string payload;
  Pace pace;
};
void PrintTo(const SlowCase &c, std::ostream *os) { *os << c.name; }

const std::string kHead = "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\n";

class SlowClients : public Layer, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowClients, AreCutOffWhileTheOnlyWorkerServesOthers) {
  const SlowCase &c = GetParam();
  start(1);  // one worker: a client holding it would stop the camera
  constexpr int kSlow = 16;
  std::vector<Outcome> outcomes(kSlow);
  std::vector<milliseconds> took(kSlow);
  std::vector<std::thread> slow;
  for (int i = 0; i < kSlow; ++i)
    slow.emplace_back([&, i] {
      auto t0 = Clock::now();
      outcomes[i] = assault(port_, c.payload, c.pace);
      took[i] = std::chrono::duration_cast<milliseconds>(Clock::now() - t0);
    });
  std::this_thread::sleep_for(milliseconds(300));  // all of them trickling
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(normal_client(port_), "") << "while slow clients trickle";
    std::this_thread::sleep_for(milliseconds(100));
  }
  for (std::thread &t : slow) t.join();
  // The head and the body deadline each are kTimeout seconds here; a
  // per-read timeout would let them go on for as long as they trickle.
  const milliseconds cutoff{(2 * kTimeout + 2) * 1000 * (kEmulated ? 3 : 1)};
  for (int i = 0; i < kSlow; ++i) {
    EXPECT_NE(outcomes[i].read, Read::kTimeout) << outcomes[i].describe();
    if (outcomes[i].read == Read::kResponse) {
      EXPECT_GE(outcomes[i].response.status, 400) << outcomes[i].describe();
    }
    EXPECT_LT(took[i].count(), cutoff.count()) << "a slow client was served for " << took[i].count() << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trickle, SlowClients,
    ::testing::Values(
        // A header line every half second, forever.
        SlowCase{"HeaderLineEveryHalfSecond", kHead + "X-a: b\r\n", {.piece = 8, .gap = milliseconds(500), .endless = true}},
        // One byte a second.
        SlowCase{"HeadByteEverySecond", kHead + "X-a: b\r\n", {.piece = 1, .gap = milliseconds(1000), .endless = true}},
        // A complete head, then the body a byte every 300 ms.
        SlowCase{"BodyByteEvery300ms", post(envelope("<tds:GetDeviceInformation/>")),
                 {.piece = 1, .gap = milliseconds(300)}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Pipelining: requests written back to back on one connection are each
// answered once, in order.

struct PipelineCase {
  const char *name;
  std::vector<std::string> requests;
  std::vector<std::string> expect;  // a text each response carries, in order
  std::string hostname_after;       // "" = not checked
  size_t split = 0;                 // 0: one segment; else bytes per segment
};
void PrintTo(const PipelineCase &c, std::ostream *os) { *os << c.name; }

class Pipelined : public Layer, public ::testing::WithParamInterface<PipelineCase> {};

TEST_P(Pipelined, RequestsAreEachAnsweredOnceInOrder) {
  const PipelineCase &c = GetParam();
  start(2);
  std::string all;
  for (const std::string &r : c.requests) all += r;
  Connection conn(port_);
  ASSERT_TRUE(conn.ok());
  if (c.split == 0) {
    ASSERT_TRUE(conn.send_all(all));
  } else {
    for (size_t at = 0; at < all.size(); at += c.split) {
      ASSERT_TRUE(conn.send_all(std::string_view(all).substr(at, c.split)));
      std::this_thread::sleep_for(milliseconds(2));
    }
  }
  std::vector<Response> got = read_responses(conn, static_cast<int>(c.requests.size()));
  ASSERT_EQ(got.size(), c.expect.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].status, 200) << i << ": " << got[i].body.substr(0, 400);
    EXPECT_NE(got[i].body.find(c.expect[i]), std::string::npos) << i << ": " << got[i].body.substr(0, 600);
  }
  conn.close();
  if (!c.hostname_after.empty()) {
    EXPECT_EQ(hostname(port_), c.hostname_after);
  }
  EXPECT_EQ(normal_client(port_), "");
}

const std::string kGdi = device_information_request();
const std::string kGetHostname = post(envelope("<tds:GetHostname/>"));

INSTANTIATE_TEST_SUITE_P(
    InOneSegment, Pipelined,
    ::testing::Values(
        PipelineCase{"TwoSetHostnames", {set_hostname("a1"), set_hostname("b2")},
                     {"SetHostnameResponse", "SetHostnameResponse"}, "b2"},
        PipelineCase{"SetThenGetSeesTheSet", {set_hostname("c3"), kGetHostname},
                     {"SetHostnameResponse", ">c3<"}, "c3"},
        PipelineCase{"ThreeDifferentOperations", {kGdi, kGetHostname, kGdi},
                     {"GetDeviceInformationResponse", "GetHostnameResponse", "GetDeviceInformationResponse"}, ""},
        PipelineCase{"SplitAcrossSegments", {set_hostname("d4"), set_hostname("e5"), kGetHostname},
                     {"SetHostnameResponse", "SetHostnameResponse", ">e5<"}, "e5", 97}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Bytes past Content-Length belong to the next request, never to this one.

TEST_F(Layer, BytesBeyondTheContentLengthAreNeverPartOfTheRequest) {
  start(2);
  ASSERT_TRUE(normal_client(port_).empty());
  Connection set(port_);
  ASSERT_TRUE(set.send_all(set_hostname("before")));
  Response r;
  ASSERT_EQ(set.read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
  const std::string xml = envelope("<tds:SetHostname><tds:Name>smuggled</tds:Name></tds:SetHostname>");
  for (size_t declared : {size_t{40}, xml.size() / 2, xml.size() - 20}) {
    SCOPED_TRACE(declared);
    std::string request = "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                          std::to_string(declared) + "\r\n\r\n" + xml;
    Outcome o = assault(port_, request);
    ASSERT_EQ(o.read, Read::kResponse) << o.describe();
    EXPECT_GE(o.response.status, 400) << o.describe();
    EXPECT_EQ(hostname(port_), "before");
  }
  EXPECT_EQ(normal_client(port_), "");
}

// ---------------------------------------------------------------------------
// Thousands of attributes on one element are refused unparsed.

struct AttributeCase {
  const char *name;
  std::string request;
  bool refused;
};
void PrintTo(const AttributeCase &c, std::ostream *os) { *os << c.name; }

std::string attributes(size_t n, const char *form) {
  std::string a;
  char buf[64];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, form, i);
    a += buf;
  }
  return a;
}

class ManyAttributes : public Layer, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(ManyAttributes, AreRefusedBeforeParsingWhileOthersAreServed) {
  const AttributeCase &c = GetParam();
  start(1);
  // Several at once on the one worker: each must be cheap.
  std::vector<Outcome> outcomes(4);
  std::vector<std::thread> clients;
  for (Outcome &o : outcomes) clients.emplace_back([&] { o = assault(port_, c.request); });
  EXPECT_EQ(normal_client(port_), "");
  for (std::thread &t : clients) t.join();
  for (const Outcome &o : outcomes) {
    ASSERT_EQ(o.read, Read::kResponse) << o.describe();
    if (c.refused) {
      EXPECT_GE(o.response.status, 400) << o.describe();
    } else {
      EXPECT_EQ(o.response.status, 200) << o.describe();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    OneElement, ManyAttributes,
    ::testing::Values(
        AttributeCase{"TwentyThousandAttributes",
                      post(envelope("<tds:GetDeviceInformation" + attributes(20000, " a%zu=\"\"") + "/>")), true},
        AttributeCase{"TwentyThousandNamespaceDeclarations",
                      post(envelope("<tds:GetDeviceInformation" + attributes(20000, " xmlns:n%zu=\"urn:%zu\"") + "/>")),
                      true},
        AttributeCase{"OnTheEnvelope",
                      post(envelope("<tds:GetDeviceInformation/>", Soap::k12, {}, attributes(20000, " a%zu='x'"))), true},
        AttributeCase{"AHundredAreServed",
                      post(envelope("<tds:GetDeviceInformation" + attributes(100, " a%zu=\"\"") + "/>")), false}),
    [](const auto &info) { return std::string(info.param.name); });

struct ScanCase {
  const char *xml;
  int limit;
  bool over;
};

TEST(AttributeScan, CountsAttributesOfEachStartTagOnly) {
  const ScanCase cases[] = {
      {"<a x='1' y='2'/>", 2, false},
      {"<a x='1' y='2' z='3'/>", 2, true},
      {"<a x='1' y='2'><b x='1' y='2'/></a>", 2, false},  // per element, not per document
      {"<a x='=' y=\"==\"/>", 2, false},                  // '=' inside values
      {"<!-- x=1 y=2 z=3 --><a/>", 2, false},             // a comment
      {"<?xml version='1.0' encoding='UTF-8' standalone='yes'?><a/>", 2, false},
      {"<a x='1'>text = text = text</a>", 1, false},      // text
      {"<a x='1' y='2' z='3'", 2, true},                  // unterminated
  };
  for (const ScanCase &c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(vesk_camera::too_many_attributes(c.xml, std::strlen(c.xml), c.limit), c.over);
  }
}

// Responses are stored whole before they go out, with their length in the
// head: faults keep the status the SOAP version gives them, and a
// keep-alive connection goes on after an answer, without a Keep-Alive field
// that would tell the client otherwise.
TEST_F(Layer, StoredAnswersCarryTheirStatusAndLength) {
  start(1);
  struct Case {
    const char *name;
    std::string request;
    int status;
    const char *holds;
  };
  const std::string bad_name = "<tds:SetHostname><tds:Name>bad name!</tds:Name></tds:SetHostname>";
  // More scopes than the camera keeps: refused, and nothing changes.
  std::string too_many_scopes = "<tds:SetScopes>";
  for (int i = 0; i < 17; ++i)
    too_many_scopes += "<tds:Scopes>onvif://www.onvif.org/name/n" + std::to_string(i) + "</tds:Scopes>";
  too_many_scopes += "</tds:SetScopes>";
  const Case cases[] = {
      {"a Sender fault", post(envelope(bad_name)), 400, "Sender"},
      {"a SOAP 1.1 fault", post(envelope(bad_name, Soap::k11), Soap::k11), 500, "<faultcode>"},
      {"a Receiver fault", post(envelope(too_many_scopes)), 500, "Receiver"},
      {"not XML", post("GetDeviceInformation, please"), 400, "Fault"},
      {"an answer", device_information_request(), 200, "GetDeviceInformationResponse"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Connection conn(port_);
    ASSERT_TRUE(conn.send_all(c.request + device_information_request()));
    Response r;
    ASSERT_EQ(conn.read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
    EXPECT_EQ(r.head.substr(0, 9), "HTTP/1.1 ");
    EXPECT_EQ(r.status, c.status) << r.body.substr(0, 300);
    EXPECT_EQ(r.content_length, static_cast<long long>(r.body.size()));
    EXPECT_EQ(well_formedness_problem(r.body), "");
    EXPECT_NE(r.body.find(c.holds), std::string::npos) << r.body.substr(0, 300);
    // No Keep-Alive field with limits that are not the layer's.
    EXPECT_EQ(r.head.find("Keep-Alive:"), std::string::npos) << r.head;
    if (c.status == 200 || !r.close) {
      Response next;
      ASSERT_EQ(conn.read_response(&next, Clock::now() + kHangLimit), Read::kResponse);
      EXPECT_EQ(device_information_problem(next, Soap::k12), "");
    }
  }
}

// The layer reads a request's Content-Type in one pass: whatever it takes on,
// it must leave the context as the runtime's own header parser leaves it;
// what it does not take on goes to the runtime.
TEST(ContentType, IsReadAsTheRuntimeReadsIt) {
  struct Case {
    const char *value;
    bool read_by_layer;  // the common spellings must not fall back to the runtime
  };
  // The longest value the layer reads, and one byte more.
  const std::string longest = "application/soap+xml; x=" + std::string(1024 - 24, 'a');
  const std::string too_long = longest + "a";
  const Case cases[] = {
      {"application/soap+xml; charset=utf-8", true},
      {longest.c_str(), true},
      {too_long.c_str(), false},
      {"application/soap+xml; x=predim", true},
      {"application/soap+xml; x=DIMEs", false},
      {"Multipart/Related; boundary=b", false},
      {"application/soap+xml; x=multipar", true},
      {"application/soap+xml; charset=utf-8; action=\"http://www.onvif.org/ver10/device/wsdl/GetHostname\"", true},
      {"application/soap+xml;charset=utf-8;action=\"urn:a/B\"", true},
      {"application/soap+xml; action=urn:unquoted; charset=UTF-8", true},
      {"application/soap+xml; ACTION=\"urn:upper\"", true},
      {"application/soap+xml; action=\"\"", true},
      {"text/xml; charset=utf-8", true},
      {"text/xml", true},
      {"application/soap+xml ; charset = utf-8 ; action = \"urn:spaced\"", false},
      {"application/soap+xml; action=\"urn:a\"; action=\"urn:b\"", false},
      {"application/soap+xml; action=\"urn:a,b\"", false},
      {"application/soap+xml; action=\"urn:a\\\"b\"", false},
      {"application/soap+xml; action=\"urn:unterminated", false},
      {"application/soap+xml; myaction=\"urn:other\"", true},
      {"application/soap+xml; action", false},
      {"application/soap+xml;", false},
      {"multipart/related; type=\"application/xop+xml\"; boundary=\"b1\"; start=\"<r>\"", false},
      {"application/dime", false},
      {"", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    struct soap *runtime = soap_new();
    struct soap *layer = soap_new();
    ASSERT_TRUE(runtime && layer);
    runtime->fparsehdr(runtime, "Content-Type", c.value);
    const bool read = vesk_camera::read_content_type(layer, c.value);
    EXPECT_EQ(read, c.read_by_layer);
    if (!read) layer->fparsehdr(layer, "Content-Type", c.value);
    auto text = [](const char *p) { return p ? std::string("\"") + p + "\"" : std::string("null"); };
    EXPECT_EQ(text(layer->http_content), text(runtime->http_content));
    EXPECT_EQ(text(layer->action), text(runtime->action));
    EXPECT_EQ(layer->imode, runtime->imode);
    EXPECT_EQ(layer->mode, runtime->mode);
    for (struct soap *s : {runtime, layer}) {
      soap_destroy(s);
      soap_end(s);
      soap_free(s);
    }
  }
}

// ---------------------------------------------------------------------------
// A flood of silent connections: the camera keeps accepting and serving.

int connect_from(const char *source, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  struct sockaddr_in from {};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source, &from.sin_addr);
  if (bind(fd, reinterpret_cast<struct sockaddr *>(&from), sizeof from) != 0) {
    close(fd);
    return -1;
  }
  struct sockaddr_in to {};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<struct sockaddr *>(&to), sizeof to);  // in progress
  return fd;
}

class Flood : public Layer, public ::testing::WithParamInterface<const char *> {};

TEST_P(Flood, OfSilentConnectionsLeavesOthersServed) {
  start(2, /*max_connections=*/1024, /*max_per_peer=*/256);
  constexpr int kSockets = 3000;
  std::vector<int> fds;
  fds.reserve(kSockets);
  for (int i = 0; i < kSockets; ++i) {
    int fd = connect_from(GetParam(), port_);
    if (fd >= 0) fds.push_back(fd);
    if (i % 500 == 499) {
      EXPECT_EQ(normal_client(port_), "") << "during the flood, after " << i + 1;
    }
  }
  EXPECT_EQ(normal_client(port_), "") << "after the flood";
  EXPECT_LE(server_->layer().connections(), 1024u);
  // Silent connections are dropped when their idle time runs out.
  auto deadline = Clock::now() + seconds(kTimeout * 3 + (kEmulated ? 20 : 2));
  while (server_->layer().connections() > 0 && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(server_->layer().connections(), 0u);
  for (int fd : fds) close(fd);
  EXPECT_EQ(normal_client(port_), "");
}

// From another address than the normal client's, and from the same one.
INSTANTIATE_TEST_SUITE_P(From, Flood, ::testing::Values("127.0.0.2", "127.0.0.1"),
                         [](const auto &info) { return std::string(info.param[8] == '2' ? "OtherPeer" : "SamePeer"); });

// ---------------------------------------------------------------------------
// Half-closed clients: a client that shuts down its sending side after its
// request(s) still gets every answer, faults included.

struct HalfCloseCase {
  const char *name;
  std::vector<std::string> requests;
  std::vector<int> statuses;
};
void PrintTo(const HalfCloseCase &c, std::ostream *os) { *os << c.name; }

class HalfClosed : public Layer, public ::testing::WithParamInterface<HalfCloseCase> {};

TEST_P(HalfClosed, ClientGetsEveryAnswer) {
  const HalfCloseCase &c = GetParam();
  start(2);
  Connection conn(port_);
  ASSERT_TRUE(conn.ok());
  std::string all;
  for (const std::string &r : c.requests) all += r;
  ASSERT_TRUE(conn.send_all(all));
  shutdown(conn.fd(), SHUT_WR);
  std::vector<Response> got = read_responses(conn, static_cast<int>(c.statuses.size()));
  ASSERT_EQ(got.size(), c.statuses.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].status, c.statuses[i]) << got[i].body.substr(0, 300);
    if (c.statuses[i] >= 400) {
      EXPECT_NE(got[i].body.find(":Fault>"), std::string::npos) << got[i].body;
    }
  }
  std::string extra;
  EXPECT_TRUE(conn.wait_closed(Clock::now() + kHangLimit, &extra));
  EXPECT_EQ(extra, "");
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheRequest, HalfClosed,
    ::testing::Values(HalfCloseCase{"Success", {kGdi}, {200}},
                      HalfCloseCase{"Fault", {post(envelope("<tds:NoSuchOperation/>"))}, {400}},
                      HalfCloseCase{"SuccessThenFault", {kGdi, post(envelope("<tds:NoSuchOperation/>"))}, {200, 400}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Framing: what the layer refuses itself, and what it passes on.

struct FramingCase {
  const char *name;
  std::string request;
  int status;  // of the (first) answer
};
void PrintTo(const FramingCase &c, std::ostream *os) { *os << c.name; }

std::string chunked(const std::string &xml, size_t piece, const std::string &extra_headers = "") {
  std::string r = "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                  "Content-Type: application/soap+xml; charset=utf-8\r\n" +
                  extra_headers + "Transfer-Encoding: chunked\r\n\r\n";
  char size[32];
  for (size_t at = 0; at < xml.size(); at += piece) {
    size_t n = std::min(piece, xml.size() - at);
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    r += size;
    r.append(xml, at, n);
    r += "\r\n";
  }
  return r + "0\r\n\r\n";
}

const std::string kGdiXml = envelope("<tds:GetDeviceInformation/>");
std::string with_headers(const std::string &headers, const std::string &xml = kGdiXml) {
  return "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Type: application/soap+xml; charset=utf-8\r\n" +
         headers + "\r\n" + xml;
}
const std::string kLength = "Content-Length: " + std::to_string(kGdiXml.size()) + "\r\n";

class Framing : public Layer, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(Framing, AnswersWithTheExpectedStatus) {
  const FramingCase &c = GetParam();
  start(2);
  Outcome o = assault(port_, c.request);
  ASSERT_EQ(o.read, Read::kResponse) << o.describe();
  EXPECT_EQ(o.response.status, c.status) << o.describe();
  if (c.status == 200) {
    EXPECT_EQ(device_information_problem(o.response, Soap::k12), "");
  }
  EXPECT_EQ(normal_client(port_), "");
}

INSTANTIATE_TEST_SUITE_P(
    Http, Framing,
    ::testing::Values(
        FramingCase{"Chunked", chunked(kGdiXml, 17), 200},
        FramingCase{"ChunkedWithExtensionAndTrailer",
                    [] {
                      std::string r = chunked(kGdiXml, 64);
                      r.replace(r.find("\r\n", r.find("\r\n\r\n") + 4), 0, ";x=y");
                      return r.substr(0, r.size() - 2) + "X-Trailer: 1\r\n\r\n";
                    }(),
                    200},
        FramingCase{"ChunkedOverTheLimit", chunked(envelope(std::string(70000, 'x')), 4096), 413},
        FramingCase{"ChunkSizeNotHex", [] {
                      std::string r = chunked(kGdiXml, 1000);
                      return r.replace(r.find("\r\n\r\n") + 4, 1, "g");
                    }(), 400},
        FramingCase{"ChunkedAndContentLength", chunked(kGdiXml, 100, kLength), 400},
        FramingCase{"UnknownTransferEncoding", with_headers(kLength + "Transfer-Encoding: gzip\r\n"), 501},
        FramingCase{"TwoDifferentLengths", with_headers(kLength + "Content-Length: 5\r\n"), 400},
        FramingCase{"SameLengthTwice", with_headers(kLength + kLength), 200},
        FramingCase{"SpaceBeforeColon", with_headers("Content-Length : " + std::to_string(kGdiXml.size()) + "\r\n"),
                    400},
        FramingCase{"FoldedHeader", with_headers(kLength + "X-a: b\r\n  c\r\n"), 400},
        FramingCase{"NulInHeader", with_headers(kLength + std::string("X-a: b\0c\r\n", 10)), 400},
        FramingCase{"TooManyHeaders", with_headers(kLength + repeat("X-a: b\r\n", 100)), 431},
        FramingCase{"HeadTooLong", with_headers(kLength + "X-a: " + std::string(20000, 'b') + "\r\n"), 431},
        FramingCase{"BodyOverTheLimit", with_headers("Content-Length: 70000\r\n", std::string(70000, 'x')), 413},
        FramingCase{"NotHttp", "GET / SMTP/1.0\r\n\r\n", 400},
        FramingCase{"OtherHttpVersion", "GET / HTTP/2.0\r\n\r\n", 505},
        FramingCase{"BlankLinesFirst", "\r\n\r\n" + with_headers(kLength), 200}),
    [](const auto &info) { return std::string(info.param.name); });

// A client that waits for "100 Continue" before its body gets it.
TEST_F(Layer, ExpectContinueIsAnsweredBeforeTheBody) {
  start(1);
  Connection c(port_);
  std::string request = with_headers(kLength + "Expect: 100-continue\r\n");
  size_t body = request.size() - kGdiXml.size();
  ASSERT_TRUE(c.send_all(request.substr(0, body)));
  struct pollfd p = {c.fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, static_cast<int>(kHangLimit.count() * 1000)), 1);
  char first[64] = {};
  ssize_t n = recv(c.fd(), first, sizeof first - 1, 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(first).substr(0, 12), "HTTP/1.1 100");
  ASSERT_TRUE(c.send_all(kGdiXml));
  // Then the answer, and only that.
  Response r;
  ASSERT_EQ(c.read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(device_information_problem(r, Soap::k12), "");
}

// Keep-alive connections waiting for their next request hold no worker.
TEST_F(Layer, IdleKeepAliveConnectionsHoldNoWorker) {
  start(1);
  std::vector<std::unique_ptr<Connection>> idle;
  for (int i = 0; i < 50; ++i) {
    auto c = std::make_unique<Connection>(port_);
    Response r;
    ASSERT_TRUE(c->send_all(kGdi));
    ASSERT_EQ(c->read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
    ASSERT_FALSE(r.close);
    idle.push_back(std::move(c));
  }
  EXPECT_EQ(normal_client(port_), "");
  // And each of them is still good for another request.
  for (auto &c : idle) {
    Response r;
    ASSERT_TRUE(c->send_all(kGdi));
    ASSERT_EQ(c->read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
    EXPECT_EQ(device_information_problem(r, Soap::k12), "");
  }
}

// A refused login keeps its connection: a client retries with credentials
// on the same one.  A request the camera cannot read still ends it.
TEST_F(Layer, RefusedLoginsKeepTheConnection) {
  std::string why;
  ASSERT_TRUE(vesk_test::sim().accounts.add_user("admin", "S3cret-pw", "Administrator", &why)) << why;
  struct ClearUsers {
    ~ClearUsers() { vesk_test::sim().accounts.clear_users(); }
  } clear_users;
  start(2);
  const std::string text_token =
      "<wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0"
      ".xsd\"><wsse:UsernameToken><wsse:Username>admin</wsse:Username><wsse:Password>S3cret-pw</wsse:Password>"
      "</wsse:UsernameToken></wsse:Security>";
  const std::string empty_body =
      "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml\r\n"
      "Content-Length: 0\r\n\r\n";
  struct Case {
    const char *what;
    std::string request;
    int status;
    const char *text;  // in the answer
    bool kept;
  } cases[] = {
      {"no credentials: challenged", device_information_request(), 401, "NotAuthorized", true},
      {"no credentials, no body: challenged", empty_body, 401, "", true},
      {"password in clear over plain HTTP: not authorized",
       post(envelope("<tds:GetDeviceInformation/>", Soap::k12, text_token)), 400, "ter:NotAuthorized", true},
      {"wrong Basic: challenged",
       post(envelope("<tds:GetDeviceInformation/>"), Soap::k12, "Authorization: Basic YWRtaW46Z3Vlc3M=\r\n"), 401,
       "", true},
      {"unreadable request: closed", post(envelope("<tds:GetDeviceInformation>")), 400, "", false},
  };
  const std::string open_request = post(envelope("<tds:GetSystemDateAndTime/>"));
  for (const Case &c : cases) {
    Connection conn(port_);
    ASSERT_TRUE(conn.ok());
    Response r;
    ASSERT_TRUE(conn.send_all(c.request)) << c.what;
    ASSERT_EQ(conn.read_response(&r, Clock::now() + kHangLimit), Read::kResponse) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.body.substr(0, 400);
    EXPECT_NE(r.body.find(c.text), std::string::npos) << c.what << "\n" << r.body.substr(0, 400);
    EXPECT_EQ(r.close, !c.kept) << c.what;
    if (!c.kept) continue;
    // The next request on the same connection is answered.
    Response next;
    ASSERT_TRUE(conn.send_all(open_request)) << c.what;
    ASSERT_EQ(conn.read_response(&next, Clock::now() + kHangLimit), Read::kResponse) << c.what;
    EXPECT_EQ(next.status, 200) << c.what << "\n" << next.body.substr(0, 400);
    EXPECT_NE(next.body.find("GetSystemDateAndTimeResponse"), std::string::npos) << c.what;
  }
}

// A request whose answer is rerouted (allowed) to an endpoint that never
// completes the TCP handshake holds its worker for the connect timeout: a
// listener whose accept queue is full drops further SYNs.  Quick requests
// on other connections are answered all the while, on the I/O thread.
TEST_F(Layer, QuickRequestsAreNotHeldBehindAReroute) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in addr {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr), 0);
  ASSERT_EQ(getsockname(fd, reinterpret_cast<struct sockaddr *>(&addr), &len), 0);
  ASSERT_EQ(listen(fd, 0), 0);
  std::vector<int> fillers;  // never accepted: they fill the queue
  for (int i = 0; i < 4; ++i) {
    int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    (void)connect(c, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr);
    fillers.push_back(c);
  }
  struct Cleanup {
    std::vector<int> &fds;
    ~Cleanup() {
      for (int c : fds) close(c);
      vesk_test::sim().accounts.clear_reroutes();
    }
  } cleanup{fillers};
  fillers.push_back(fd);
  const std::string prefix = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
  ASSERT_TRUE(vesk_test::sim().accounts.allow_reroute(prefix));
  start(1);  // the one worker is held by the reroute
  const std::string wsa = "http://www.w3.org/2005/08/addressing";
  const std::string header = "<a:MessageID xmlns:a=\"" + wsa + "\">urn:uuid:5f0c1e2a-7d41-4b8e-9a11-000000000026" +
                             "</a:MessageID><a:ReplyTo xmlns:a=\"" + wsa + "\"><a:Address>" + prefix +
                             "reply</a:Address></a:ReplyTo><a:Action xmlns:a=\"" + wsa +
                             "\">http://www.onvif.org/ver10/device/wsdl/GetDeviceInformation</a:Action>";
  Connection rerouted(port_);
  const auto sent = Clock::now();
  ASSERT_TRUE(rerouted.send_all(post(envelope("<tds:GetDeviceInformation/>", Soap::k12, header))));
  std::this_thread::sleep_for(milliseconds(100));  // at its worker
  constexpr int kConnections = 4, kEach = 50;
  std::vector<std::thread> clients;
  std::vector<std::string> problems(kConnections);
  for (int i = 0; i < kConnections; ++i)
    clients.emplace_back([&, i] {
      Connection c(port_);
      for (int n = 0; n < kEach && problems[i].empty(); ++n) {
        Response r;
        if (!c.send_all(kGdi) || c.read_response(&r, Clock::now() + kHangLimit) != Read::kResponse) {
          problems[i] = "no answer to request " + std::to_string(n);
        } else {
          problems[i] = device_information_problem(r, Soap::k12);
        }
      }
    });
  for (std::thread &t : clients) t.join();
  for (const std::string &p : problems) EXPECT_EQ(p, "");
  std::string extra;
  EXPECT_FALSE(rerouted.wait_closed(Clock::now() + milliseconds(10), &extra));
  EXPECT_EQ(extra, "") << "the rerouted request was answered before the quick ones were done";
  // The reroute gives up within the timeout; the client hears of it.
  Response r;
  ASSERT_EQ(rerouted.read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
  EXPECT_NE(r.body.find("DestinationUnreachable"), std::string::npos) << r.body.substr(0, 400);
  EXPECT_GE(Clock::now() - sent, milliseconds(1000)) << "the reroute never waited: nothing above was tested";
}

// ---------------------------------------------------------------------------
// A connection layer of the test's own on a loopback port, set up as the
// daemon's (its contexts, its limits with the test's changes), whose
// requests the fixture's stand-in handler serve() answers.

class StandIn : public ::testing::Test {
 protected:
  // The daemon's limits, every request of a connection served.
  static vesk_camera::ConnectionLimits daemon_limits() {
    vesk_camera::ServerOptions o;
    o.timeout = kTimeout;
    vesk_camera::ConnectionLimits limits = vesk_camera::limits_for(o);
    limits.max_requests = 0;
    return limits;
  }
  void start_layer(const vesk_camera::ConnectionLimits &limits, vesk_camera::ConnectionLayer::Quick quick = {}) {
    vesk_camera::ServerOptions o;
    o.timeout = kTimeout;
    layer_ = std::make_unique<vesk_camera::ConnectionLayer>(
        limits, [o] { return vesk_camera::new_context(vesk_test::sim(), o); }, [this](struct soap *soap) { serve(soap); });
    if (quick) layer_->serve_quick(std::move(quick));
    listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    struct sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listen_fd_, reinterpret_cast<struct sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listen_fd_, 128), 0);
    socklen_t len = sizeof a;
    getsockname(listen_fd_, reinterpret_cast<struct sockaddr *>(&a), &len);
    port_ = ntohs(a.sin_port);
    std::string error;
    ASSERT_TRUE(layer_->start(listen_fd_, &error)) << error;
  }
  void stop_layer() {
    if (layer_) {
      layer_->stop();
      layer_->join();
      layer_.reset();
    }
    if (listen_fd_ >= 0) close(listen_fd_);
    listen_fd_ = -1;
  }
  virtual void serve(struct soap *soap) = 0;

  std::unique_ptr<vesk_camera::ConnectionLayer> layer_;
  int listen_fd_ = -1;
  int port_ = 0;
};

// ---------------------------------------------------------------------------
// Parked contexts, with a stand-in handler: a POST to /park/NAME reads its
// request and parks; the test answers it later from its own thread with a
// text naming NAME.  Everything else is served by the camera.

class Parking : public StandIn {
 protected:
  void start(int workers, int park_ms = 120000) {
    vesk_camera::ConnectionLimits limits = daemon_limits();
    limits.workers = workers;
    limits.park_ms = park_ms;
    start_layer(limits);
  }
  void TearDown() override { stop_layer(); }

  // The stand-in handler.
  void serve(struct soap *soap) override {
    if (soap_begin_recv(soap)) {
      if (soap->error < SOAP_STOP) soap_send_fault(soap);
      return;
    }
    std::string path = soap->path;
    if (path.rfind("/park/", 0) == 0) {
      // The receive half: the request is read whole.
      if (soap_end_recv(soap)) {
        soap_send_fault(soap);
        return;
      }
      std::string name = path.substr(6);
      uint64_t ticket = vesk_camera::ConnectionLayer::park(soap, [this, name] {
        std::lock_guard<std::mutex> lock(mutex_);
        gone_.push_back(name);
        cv_.notify_all();
      });
      if (!ticket) {
        soap_send_fault(soap);
        return;
      }
      if (name.rfind("now", 0) == 0) {
        // Answered before the handler has even returned.
        EXPECT_TRUE(layer_->resume(ticket, answer(name)));
        return;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      tickets_[name] = ticket;
      cv_.notify_all();
      return;
    }
    if (soap_envelope_begin_in(soap) || soap_recv_header(soap) || soap_body_begin_in(soap) ||
        VeskOnvif_serve_request(soap))
      soap_send_fault(soap);
  }

  // The send half.
  static vesk_camera::ConnectionLayer::Send answer(const std::string &name) {
    return [name](struct soap *soap) {
      soap->http_content = "text/plain";
      if (!soap_response(soap, SOAP_FILE) && !soap_send(soap, ("answer for " + name).c_str())) soap_end_send(soap);
      soap->http_content = nullptr;
    };
  }

  uint64_t wait_ticket(const std::string &name) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait_for(lock, kHangLimit, [&] { return tickets_.count(name) > 0; });
    return tickets_.count(name) ? tickets_[name] : 0;
  }
  bool wait_gone(const std::string &name) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, kHangLimit,
                        [&] { return std::find(gone_.begin(), gone_.end(), name) != gone_.end(); });
  }

  static std::string parked_request(const std::string &name) {
    std::string xml = envelope("<tds:GetDeviceInformation/>");
    return "POST /park/" + name + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml\r\n"
           "Content-Length: " + std::to_string(xml.size()) + "\r\n\r\n" + xml;
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, uint64_t> tickets_;
  std::vector<std::string> gone_;
};

TEST_F(Parking, ParkedRequestsHoldNoWorkerAndAreAnsweredLater) {
  start(2);
  constexpr int kParked = 8;  // four times the workers
  std::vector<std::unique_ptr<Connection>> clients;
  for (int i = 0; i < kParked; ++i) {
    clients.push_back(std::make_unique<Connection>(port_));
    ASSERT_TRUE(clients.back()->send_all(parked_request("p" + std::to_string(i))));
  }
  for (int i = 0; i < kParked; ++i) ASSERT_NE(wait_ticket("p" + std::to_string(i)), 0u);
  EXPECT_EQ(layer_->parked(), static_cast<size_t>(kParked));
  EXPECT_EQ(normal_client(port_), "") << "every worker is free while requests are parked";
  // Answered from another thread, last first.
  std::thread answering([&] {
    for (int i = kParked - 1; i >= 0; --i) {
      std::string name = "p" + std::to_string(i);
      EXPECT_TRUE(layer_->resume(wait_ticket(name), answer(name)));
    }
  });
  for (int i = 0; i < kParked; ++i) {
    Response r;
    ASSERT_EQ(clients[i]->read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "answer for p" + std::to_string(i));
  }
  answering.join();
  EXPECT_EQ(layer_->parked(), 0u);
  // A ticket is good for one answer.
  EXPECT_FALSE(layer_->resume(wait_ticket("p0"), answer("p0")));
  // The connections go on.
  for (auto &c : clients) {
    Response r;
    ASSERT_TRUE(c->send_all(kGdi));
    ASSERT_EQ(c->read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
    EXPECT_EQ(device_information_problem(r, Soap::k12), "");
  }
}

TEST_F(Parking, RequestsBehindAParkedOneAreAnsweredAfterIt) {
  start(1);
  Connection c(port_);
  ASSERT_TRUE(c.send_all(parked_request("first") + kGdi + parked_request("now-third") + kGdi));
  uint64_t ticket = wait_ticket("first");
  ASSERT_NE(ticket, 0u);
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(normal_client(port_), "");
  ASSERT_TRUE(layer_->resume(ticket, answer("first")));
  std::vector<Response> got = read_responses(c, 4);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].body, "answer for first");
  EXPECT_EQ(device_information_problem(got[1], Soap::k12), "");
  EXPECT_EQ(got[2].body, "answer for now-third");
  EXPECT_EQ(device_information_problem(got[3], Soap::k12), "");
}

TEST_F(Parking, HangUpFreesTheParkedContextAtOnce) {
  start(1);
  {
    Connection c(port_);
    ASSERT_TRUE(c.send_all(parked_request("leaver")));
    ASSERT_NE(wait_ticket("leaver"), 0u);
  }  // the client closes
  EXPECT_TRUE(wait_gone("leaver"));
  EXPECT_EQ(layer_->parked(), 0u);
  EXPECT_FALSE(layer_->resume(wait_ticket("leaver"), answer("leaver")));
  EXPECT_EQ(normal_client(port_), "");
}

TEST_F(Parking, UnansweredParkedRequestsAreDroppedInTime) {
  start(1, /*park_ms=*/300);
  Connection c(port_);
  ASSERT_TRUE(c.send_all(parked_request("forgotten")));
  ASSERT_NE(wait_ticket("forgotten"), 0u);
  EXPECT_TRUE(wait_gone("forgotten"));
  std::string extra;
  EXPECT_TRUE(c.wait_closed(Clock::now() + kHangLimit, &extra));
  EXPECT_EQ(layer_->parked(), 0u);
}


// ---------------------------------------------------------------------------
// Quick requests are served on the I/O thread, anything that may block on
// a worker: a request held on the only worker delays no quick request on
// other connections.  The stand-in handler holds a POST to /hold until the
// test lets it go; the layer takes it for one that may block.

class Quick : public StandIn {
 protected:
  void start() {
    vesk_camera::ConnectionLimits limits = daemon_limits();
    limits.workers = 1;
    start_layer(limits, [](const vesk_camera::ConnectionLayer::Request &r) {
      return r.head.find(" /hold ") == std::string_view::npos && vesk_camera::quick_request(r, vesk_test::sim().accounts);
    });
  }
  void TearDown() override {
    release();
    stop_layer();
  }
  void serve(struct soap *soap) override {
    if (soap_begin_recv(soap)) {
      if (soap->error < SOAP_STOP) soap_send_fault(soap);
      return;
    }
    if (std::string(soap->path) == "/hold") {
      std::unique_lock<std::mutex> lock(mutex_);
      held_ = true;
      cv_.notify_all();
      cv_.wait_for(lock, kHangLimit, [this] { return released_; });
    }
    if (soap_envelope_begin_in(soap) || soap_recv_header(soap) || soap_body_begin_in(soap) ||
        VeskOnvif_serve_request(soap))
      soap_send_fault(soap);
  }
  bool wait_held() {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, kHangLimit, [this] { return held_; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }
  static std::string held_request(std::string_view body) {
    std::string xml = envelope(body);
    return "POST /hold HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml\r\nContent-Length: " +
           std::to_string(xml.size()) + "\r\n\r\n" + xml;
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  bool held_ = false, released_ = false;
};

TEST_F(Quick, RequestsOnOtherConnectionsAreNotHeldBehindABlockingOne) {
  start();
  Connection blocked(port_);
  ASSERT_TRUE(blocked.send_all(held_request("<tds:GetDeviceInformation/>")));
  ASSERT_TRUE(wait_held()) << "the held request never reached its handler";
  // The only worker is held.  Quick requests on other connections, each
  // connection a run of them, pipelined and one by one, are all answered.
  constexpr int kConnections = 4, kEach = 50;
  std::vector<std::thread> clients;
  std::vector<std::string> problems(kConnections);
  for (int i = 0; i < kConnections; ++i)
    clients.emplace_back([&, i] {
      Connection c(port_);
      for (int n = 0; n < kEach && problems[i].empty(); ++n) {
        const bool pipelined = i % 2 == 1;
        if (!c.send_all(pipelined ? kGdi + kGetHostname : kGdi)) {
          problems[i] = "cannot send";
          break;
        }
        for (int k = 0; k < (pipelined ? 2 : 1); ++k) {
          Response r;
          if (c.read_response(&r, Clock::now() + kHangLimit) != Read::kResponse) {
            problems[i] = "no answer to request " + std::to_string(n);
          } else if (r.status != 200 || r.close) {
            problems[i] = "answer " + std::to_string(r.status) + ": " + r.body.substr(0, 300);
          }
        }
      }
    });
  for (std::thread &t : clients) t.join();
  for (const std::string &p : problems) EXPECT_EQ(p, "");
  // The held request is still waiting: nothing above was behind it.
  std::string extra;
  EXPECT_FALSE(blocked.wait_closed(Clock::now() + milliseconds(50), &extra));
  EXPECT_EQ(extra, "") << "the held request was answered before it was let go";
  // Operations that may block are not quick either: a users change on
  // another connection waits for the worker, behind the held request.
  Connection writer(port_);
  ASSERT_TRUE(writer.send_all(post(envelope("<tds:DeleteUsers><tds:Username>nobody</tds:Username></tds:DeleteUsers>"))));
  EXPECT_FALSE(writer.wait_closed(Clock::now() + milliseconds(200), &extra));
  EXPECT_EQ(extra, "") << "a users change was served while the only worker was held";
  release();
  Response r;
  ASSERT_EQ(blocked.read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
  EXPECT_EQ(device_information_problem(r, Soap::k12), "");
  ASSERT_EQ(writer.read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
  EXPECT_NE(r.body.find("ter:UsernameMissing"), std::string::npos) << r.body.substr(0, 400);  // its handler's answer
  // Both connections go on.
  ASSERT_TRUE(blocked.send_all(kGdi));
  ASSERT_EQ(blocked.read_response(&r, Clock::now() + kHangLimit), Read::kResponse);
  EXPECT_EQ(device_information_problem(r, Soap::k12), "");
}

}  // namespace
}  // namespace hostile
