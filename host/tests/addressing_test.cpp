// SPDX-License-Identifier: MIT
// WS-Addressing on the camera: every handler's reply relates to the request
// and names the WSDL response action, requests without addressing get plain
// answers, unknown actions get the addressing fault, and replies or faults
// leave the client's connection only for endpoints the camera allows.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/auth/auth.h"
#include "host/sim/relays.h"
#include "host/net/server.h"
#include "host/sim/reset.h"
#include "host/sim/state.h"
#include "host/tests/support.h"
#include "support/sink.h"

namespace {

using vesk_test::has;
using vesk_test::Reply;
using vesk_test::digest_token;

const std::string kSoap12 = vesk_test::kSoap12;
const std::string kSoap11 = vesk_test::kSoap11;
const std::string kDevice = "http://www.onvif.org/ver10/device/wsdl";
const std::string kWsa5 = "http://www.w3.org/2005/08/addressing";
const std::string kAnonymous = kWsa5 + "/anonymous";
const std::string kGetInfo = kDevice + "/GetDeviceInformation";
const std::string kGetInfoResponse = kDevice + "/Device/GetDeviceInformationResponse";
const std::string kMessageId = "urn:uuid:5f0c1e2a-7d41-4b8e-9a11-000000000001";
const char kInfo[] = "<tds:GetDeviceInformation/>";
const char kPassword[] = "S3cret-pw";

// ---- messages -------------------------------------------------------------------

struct Addressing {
  std::string action = kGetInfo;
  std::string message_id = kMessageId;
  std::string reply_to, fault_to;  // empty: absent
};

std::string wsa_block(const std::string &name, const std::string &content, bool must_understand = false) {
  return "<a:" + name + " xmlns:a=\"" + kWsa5 + "\"" + (must_understand ? " s:mustUnderstand=\"true\"" : "") + ">" +
         content + "</a:" + name + ">";
}

std::string wsa_header(const Addressing &a) {
  std::string h = wsa_block("MessageID", a.message_id);
  if (!a.reply_to.empty()) h += wsa_block("ReplyTo", "<a:Address>" + a.reply_to + "</a:Address>");
  if (!a.fault_to.empty()) h += wsa_block("FaultTo", "<a:Address>" + a.fault_to + "</a:Address>");
  h += wsa_block("To", "http://192.0.2.7:8080/onvif/device_service", true);
  return h + wsa_block("Action", a.action, true);
}

// An HTTP POST of `body` with the header blocks `header`; `http_action` (when
// not empty) goes in the Content-Type (SOAP 1.2) or SOAPAction (SOAP 1.1).
std::string request(const std::string &body, const std::string &header, const std::string &http_action = "",
                    const std::string &ns = kSoap12, bool close = false) {
  vesk_test::Request r;
  r.ns = ns;
  r.header = header;
  r.http_action = http_action;
  r.close = close;
  return vesk_test::post(body, r);
}

// One request through the serve loop on in-memory streams, on a context
// set up as the daemon's workers are.
Reply exchange(const std::string &http) {
  vesk_test::Context context;
  context.security = true;
  return vesk_test::serve(http, context);
}

// Content of the first element `tag` (qualified name as written), or
// "<absent>".
std::string text_of(const std::string &xml, const std::string &tag) {
  return vesk_test::find_element(xml, tag).value_or("<absent>");
}

// Nothing of the request's header comes back.  (Capabilities name
// "Security" and "UsernameToken" in the body: the security header's own
// elements are what must not appear.)
void expect_no_echo(const std::string &message) {
  EXPECT_FALSE(has(message, "<wsse:")) << message;
  EXPECT_FALSE(has(message, "<wsu:")) << message;
  EXPECT_FALSE(has(message, "Username>")) << message;
  EXPECT_FALSE(has(message, kPassword)) << message;
  EXPECT_FALSE(has(message, "ReplyTo")) << message;
  EXPECT_FALSE(has(message, "FaultTo")) << message;
  EXPECT_FALSE(has(message, "wsa5:MessageID")) << message;
}

// Whether the ONVIF schema accepts `message`.
void expect_schema_valid(const std::string &name, const std::string &message) {
  ASSERT_TRUE(vesk_test::have_validator()) << "no validator at " << vesk_test::validator();
  vesk_test::Validation v = vesk_test::validate("vesk-wsa", {message});
  EXPECT_EQ(v.rc, 0) << name << ": " << v.report;
  EXPECT_EQ(v.report.compare(0, 3, "ok "), 0) << name << ": " << v.report;
}

// ---- sockets ------------------------------------------------------------------------

bool wait_readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

// An endpoint on the loopback a reply or fault could be sent to: a thread
// waits up to `wait_ms` for one connection, reads one HTTP request and
// answers 202.
struct Listener : vesk_test::Sink {
  explicit Listener(int wait_ms, const char *address = "127.0.0.1") : Sink(true, wait_ms, address) {}
  std::string prefix() const { return "http://" + authority() + "/"; }
  const std::string &received() { return request(); }
};

// The daemon's server on a free loopback port.
class Daemon {
 public:
  explicit Daemon(int timeout = 5) {
    vesk_camera::ServerOptions o;
    o.port = 0;
    o.workers = 2;
    o.timeout = timeout;
    server_ = std::make_unique<vesk_camera::Server>(vesk_test::sim(), o);
    std::string error;
    started_ = server_->start(&error);
    EXPECT_TRUE(started_) << error;
    const std::string url = server_->url();  // http://127.0.0.1:PORT/onvif/device_service
    port_ = std::atoi(url.c_str() + url.rfind(':') + 1);
  }
  ~Daemon() {
    server_->stop();
    server_->join();
  }
  // Sends `http` on a new connection and reads until the camera closes it.
  Reply send(const std::string &http) {
    std::string raw;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    if (!started_ || fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
      ADD_FAILURE() << "cannot connect to the camera";
    } else {
      (void)::send(fd, http.data(), http.size(), MSG_NOSIGNAL);
      char buf[4096];
      for (ssize_t n; wait_readable(fd, 10000) && (n = read(fd, buf, sizeof buf)) > 0;)
        raw.append(buf, static_cast<size_t>(n));
    }
    if (fd >= 0) close(fd);
    return vesk_test::parse(raw);
  }

 private:
  std::unique_ptr<vesk_camera::Server> server_;
  bool started_ = false;
  int port_ = 0;
};

class Addressed : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    vesk_test::accounts().clear_users();
    vesk_test::accounts().clear_reroutes();
  }
};

// ---- replies on the client's connection ----------------------------------------------

TEST_F(Addressed, ReplyRelatesToTheRequestWhateverTheHttpAction) {
  const struct {
    const char *what;
    std::string ns, http_action;
  } cases[] = {
      {"SOAP 1.2, no HTTP action", kSoap12, ""},
      {"SOAP 1.2, HTTP action of another operation", kSoap12, kDevice + "/GetScopes"},
      {"SOAP 1.1, SOAPAction of another operation", kSoap11, kDevice + "/GetScopes"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = exchange(request(kInfo, wsa_header(Addressing{}), c.http_action, c.ns));
    EXPECT_EQ(r.status, 200) << r.raw;
    EXPECT_TRUE(has(r.body, "<tds:GetDeviceInformationResponse")) << r.body;
    EXPECT_EQ(text_of(r.body, "wsa5:RelatesTo"), kMessageId);
    EXPECT_EQ(text_of(r.body, "wsa5:Action"), kGetInfoResponse);
    EXPECT_EQ(text_of(r.body, "wsa5:To"), kAnonymous);
    expect_no_echo(r.body);
  }
  Reply r = exchange(request(kInfo, wsa_header(Addressing{})));
  expect_schema_valid("addressed-reply", r.body);
}

// Each handler answers through the addressing reply: its own response
// action, RelatesTo the request.
TEST_F(Addressed, EveryHandlerRepliesWithItsResponseAction) {
  const struct {
    const char *op;
    const char *body;
  } cases[] = {
      {"GetDeviceInformation", "<tds:GetDeviceInformation/>"},
      {"SetSystemDateAndTime",
       "<tds:SetSystemDateAndTime><tds:DateTimeType>Manual</tds:DateTimeType><tds:DaylightSavings>false"
       "</tds:DaylightSavings><tds:UTCDateTime><tt:Time><tt:Hour>12</tt:Hour><tt:Minute>0</tt:Minute><tt:Second>0"
       "</tt:Second></tt:Time><tt:Date><tt:Year>2024</tt:Year><tt:Month>6</tt:Month><tt:Day>1</tt:Day></tt:Date>"
       "</tds:UTCDateTime></tds:SetSystemDateAndTime>"},
      {"GetSystemDateAndTime", "<tds:GetSystemDateAndTime/>"},
      {"SetSystemFactoryDefault",
       "<tds:SetSystemFactoryDefault><tds:FactoryDefault>Soft</tds:FactoryDefault></tds:SetSystemFactoryDefault>"},
      {"SystemReboot", "<tds:SystemReboot/>"},
      {"GetScopes", "<tds:GetScopes/>"},
      {"SetScopes", "<tds:SetScopes><tds:Scopes>onvif://www.onvif.org/location/hall</tds:Scopes></tds:SetScopes>"},
      {"StartFirmwareUpgrade", "<tds:StartFirmwareUpgrade/>"},
      {"GetServices", "<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>"},
      {"GetServiceCapabilities", "<tds:GetServiceCapabilities/>"},
      {"GetCapabilities", "<tds:GetCapabilities/>"},
      {"GetHostname", "<tds:GetHostname/>"},
      {"SetHostname", "<tds:SetHostname><tds:Name>camera-hall</tds:Name></tds:SetHostname>"},
      {"GetDNS", "<tds:GetDNS/>"},
      {"SetDNS",
       "<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP><tds:SearchDomain>example.com</tds:SearchDomain>"
       "<tds:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>192.168.1.53</tt:IPv4Address></tds:DNSManual>"
       "</tds:SetDNS>"},
      {"GetNTP", "<tds:GetNTP/>"},
      {"SetNTP",
       "<tds:SetNTP><tds:FromDHCP>false</tds:FromDHCP><tds:NTPManual><tt:Type>DNS</tt:Type>"
       "<tt:DNSname>time.example.com</tt:DNSname></tds:NTPManual></tds:SetNTP>"},
      {"GetNetworkInterfaces", "<tds:GetNetworkInterfaces/>"},
      {"SetNetworkInterfaces",
       "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
       "<tt:IPv4><tt:Manual><tt:Address>192.168.1.64</tt:Address><tt:PrefixLength>24</tt:PrefixLength></tt:Manual>"
       "<tt:DHCP>false</tt:DHCP></tt:IPv4></tds:NetworkInterface></tds:SetNetworkInterfaces>"},
      {"GetNetworkProtocols", "<tds:GetNetworkProtocols/>"},
      {"GetNetworkDefaultGateway", "<tds:GetNetworkDefaultGateway/>"},
      {"SetNetworkDefaultGateway",
       "<tds:SetNetworkDefaultGateway><tds:IPv4Address>192.168.1.1</tds:IPv4Address></tds:SetNetworkDefaultGateway>"},
      {"GetRelayOutputs", "<tds:GetRelayOutputs/>"},
      {"SetRelayOutputSettings",
       "<tds:SetRelayOutputSettings><tds:RelayOutputToken>relay0</tds:RelayOutputToken><tds:Properties>"
       "<tt:Mode>Monostable</tt:Mode><tt:DelayTime>PT2.5S</tt:DelayTime><tt:IdleState>open</tt:IdleState>"
       "</tds:Properties></tds:SetRelayOutputSettings>"},
      {"SetRelayOutputState",
       "<tds:SetRelayOutputState><tds:RelayOutputToken>relay1</tds:RelayOutputToken>"
       "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>"},
  };
  // With users: the token is checked and dropped, never echoed.
  vesk_test::add_user("admin", kPassword);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.op);
    Addressing a;
    a.action = kDevice + "/" + c.op;
    Reply r = exchange(request(c.body, digest_token("admin", kPassword) + wsa_header(a)));
    EXPECT_EQ(r.status, 200) << r.raw;
    EXPECT_TRUE(has(r.body, std::string("<tds:") + c.op + "Response")) << r.body;
    EXPECT_EQ(text_of(r.body, "wsa5:Action"), kDevice + "/Device/" + c.op + "Response");
    EXPECT_EQ(text_of(r.body, "wsa5:RelatesTo"), kMessageId);
    EXPECT_EQ(text_of(r.body, "wsa5:To"), kAnonymous);
    expect_no_echo(r.body);
  }
}

TEST_F(Addressed, RequestWithoutAddressingGetsNoAddressingHeaders) {
  const struct {
    const char *what;
    std::string ns, http_action, header;
  } cases[] = {
      {"SOAP 1.2, dispatched by element", kSoap12, "", ""},
      {"SOAP 1.2, HTTP action", kSoap12, kGetInfo, ""},
      {"SOAP 1.1, SOAPAction", kSoap11, kGetInfo, ""},
      {"security header only", kSoap12, kGetInfo, digest_token("admin", kPassword)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = exchange(request(kInfo, c.header, c.http_action, c.ns));
    EXPECT_EQ(r.status, 200) << r.raw;
    EXPECT_TRUE(has(r.body, "<tds:GetDeviceInformationResponse")) << r.body;
    EXPECT_FALSE(has(r.body, "<wsa5:")) << r.body;
    EXPECT_FALSE(has(r.body, "Header>")) << r.body;
    expect_no_echo(r.body);
  }
}

// A handler's fault to an addressed request stays on the client's
// connection, with nothing of the request in it.
TEST_F(Addressed, HandlerFaultToAnAddressedRequest) {
  vesk_test::add_user("admin", kPassword);
  Addressing a;
  a.action = kDevice + "/SetScopes";
  Reply bad = exchange(request("<tds:SetScopes/>", digest_token("admin", kPassword) + wsa_header(a)));
  EXPECT_EQ(bad.status, 400) << bad.raw;
  EXPECT_TRUE(has(bad.body, "ter:InvalidArgVal")) << bad.body;
  expect_no_echo(bad.body);
  Reply refused = exchange(request(kInfo, digest_token("admin", "guess") + wsa_header(Addressing{})));
  EXPECT_EQ(refused.status, 400) << refused.raw;
  EXPECT_TRUE(has(refused.body, "ter:NotAuthorized")) << refused.body;
  expect_no_echo(refused.body);
}

TEST_F(Addressed, UnknownActionGetsActionNotSupported) {
  vesk_test::add_user("admin", kPassword);
  Addressing a;
  a.action = kDevice + "/NoSuchOperation";
  Reply r = exchange(request("<tds:NoSuchOperation/>", digest_token("admin", kPassword) + wsa_header(a)));
  EXPECT_EQ(r.status, 400) << r.raw;
  EXPECT_TRUE(has(r.body, "wsa5:ActionNotSupported")) << r.body;
  EXPECT_EQ(text_of(r.body, "wsa5:RelatesTo"), kMessageId);
  EXPECT_EQ(text_of(r.body, "wsa5:Action"), kWsa5 + "/soap/fault");
  expect_no_echo(r.body);

  // The action decides, not the body: a known body under an unknown action.
  Reply mismatch = exchange(request(kInfo, wsa_header(a)));
  EXPECT_EQ(mismatch.status, 400) << mismatch.raw;
  EXPECT_TRUE(has(mismatch.body, "wsa5:ActionNotSupported")) << mismatch.body;
  EXPECT_FALSE(has(mismatch.body, "GetDeviceInformationResponse")) << mismatch.body;
}

// ---- endpoints other than the client ---------------------------------------------------

// Over real connections to the daemon: the camera opens no connection to an
// endpoint it does not allow, and the client gets its answer.
TEST_F(Addressed, EndpointsTheCameraDoesNotAllowAreNeverContacted) {
  Daemon daemon;
  enum class Allow { nothing, other, endpoint };  // the prefixes allowed
  struct Case {
    const char *what;
    bool reply_to;         // the endpoint as ReplyTo, else as FaultTo
    std::string body;      // the request's operation
    std::string action;
    const char *expected;  // in the client's answer
    Allow allow;
    bool users;  // a user is configured (the request has no token)
  };
  const Case cases[] = {
      {"ReplyTo, no prefix allowed", true, kInfo, kGetInfo, "wsa5:DestinationUnreachable", Allow::nothing, false},
      {"ReplyTo, another port allowed", true, kInfo, kGetInfo, "wsa5:DestinationUnreachable", Allow::other, false},
      {"FaultTo of a handler fault", false, "<tds:SetScopes/>", kDevice + "/SetScopes", "ter:InvalidArgVal",
       Allow::nothing, false},
      {"FaultTo of an unknown action, allowed", false, "<tds:NoSuchOperation/>", kDevice + "/NoSuchOperation",
       "wsa5:ActionNotSupported", Allow::endpoint, false},
      {"ReplyTo of an unauthenticated request, allowed", true, kInfo, kGetInfo, "ter:NotAuthorized",
       Allow::endpoint, true},
      {"FaultTo of an unauthenticated request, allowed", false, kInfo, kGetInfo, "ter:NotAuthorized",
       Allow::endpoint, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vesk_test::accounts().clear_reroutes();
    vesk_test::accounts().clear_users();
    Listener endpoint(300);
    if (c.allow == Allow::endpoint) {
      ASSERT_TRUE(vesk_test::accounts().allow_reroute(endpoint.prefix()));
    } else if (c.allow == Allow::other) {
      ASSERT_TRUE(vesk_test::accounts().allow_reroute("http://127.0.0.1:1/"));
    }
    if (c.users) vesk_test::add_user("admin", kPassword);
    Addressing a;
    a.action = c.action;
    (c.reply_to ? a.reply_to : a.fault_to) = endpoint.url();
    Reply r = daemon.send(request(c.body, wsa_header(a), "", kSoap12, true));
    EXPECT_EQ(r.status, c.users ? 401 : 400) << r.raw;  // no credentials at all: the HTTP challenge
    EXPECT_TRUE(has(r.body, c.expected)) << r.body;
    EXPECT_FALSE(has(r.body, "GetDeviceInformationResponse")) << r.body;
    expect_no_echo(r.body);
    EXPECT_FALSE(endpoint.connected()) << endpoint.received();
  }
}

// Endpoints that read as the allowed one to a text comparison but lead
// elsewhere, or carry bytes into the outgoing request line: refused before
// any connection, neither the allowed endpoint nor the other one contacted.
TEST_F(Addressed, ReplyToThatOnlyLooksAllowedIsRefused) {
  Daemon daemon;
  Listener allowed(300), other(300, "127.0.0.2");
  ASSERT_TRUE(vesk_test::accounts().allow_reroute(allowed.prefix()));
  const std::string base = allowed.prefix(), elsewhere = other.authority();
  const std::string attacks[] = {
      base + "@" + elsewhere + "/",       // userinfo as the runtime reads it
      base + "#@" + elsewhere + "/",      // fragment, then userinfo
      base + "\\@" + elsewhere + "/",    // backslash
      base + "@[::1]:" + elsewhere.substr(elsewhere.rfind(':') + 1) + "/",
      base + "a\rX-Injected:yes",        // CR into the request line
      base + "a%0d%0aX-Injected:yes",     // the same, escaped
      base + "a b",                       // white space
      "http://" + elsewhere + "/",        // another host outright
      "http://" + allowed.authority() + "0/",  // a longer port
      "https://" + allowed.authority() + "/",  // another scheme
      "http://" + allowed.authority() + ":80/",
  };
  for (const std::string &endpoint : attacks) {
    SCOPED_TRACE(endpoint);
    Addressing a;
    a.reply_to = endpoint;
    Reply r = daemon.send(request(kInfo, wsa_header(a), "", kSoap12, true));
    EXPECT_EQ(r.status, 400) << r.raw;
    EXPECT_TRUE(has(r.body, "wsa5:DestinationUnreachable")) << r.body;
    EXPECT_FALSE(has(r.body, "GetDeviceInformationResponse")) << r.body;
  }
  EXPECT_FALSE(allowed.connected()) << allowed.received();
  EXPECT_FALSE(other.connected()) << other.received();
}

// An endpoint that never completes the TCP handshake: a listener whose
// accept queue is full drops further SYNs.  The reply's connect gives up
// within the camera's timeout and the client hears that the destination
// is unreachable, instead of the worker waiting out the kernel's retries.
TEST_F(Addressed, ReplyToThatNeverAnswersTheHandshakeGivesUpInTime) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len), 0);
  ASSERT_EQ(listen(fd, 0), 0);
  std::vector<int> fillers;  // never accepted: they fill the queue
  for (int i = 0; i < 4; ++i) {
    int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    (void)connect(c, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    fillers.push_back(c);
  }
  const std::string prefix = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
  ASSERT_TRUE(vesk_test::accounts().allow_reroute(prefix));
  const int timeout = 2;
  Daemon daemon(timeout);
  Addressing a;
  a.reply_to = prefix + "reply";
  auto start = std::chrono::steady_clock::now();
  Reply r = daemon.send(request(kInfo, wsa_header(a), "", kSoap12, true));
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(has(r.body, "wsa5:DestinationUnreachable")) << r.raw;
  // Well short of the minutes the kernel retries a connect for.
  EXPECT_LE(seconds, 4 * timeout);
  // The worker's own timeouts are intact: the next request is served.
  Reply after = daemon.send(request(kInfo, "", "", kSoap12, true));
  EXPECT_EQ(after.status, 200) << after.raw;
  for (int c : fillers) close(c);
  close(fd);
}

// A request's Origin belongs to it alone: the reply of a later request on
// the same worker, posted to its ReplyTo, carries no Origin (the runtime
// kept the earlier request's, freed with its message memory).
TEST_F(Addressed, ReroutedReplyCarriesNoOriginOfAnEarlierRequest) {
  vesk_camera::Server server(vesk_test::sim(), vesk_test::one_worker());
  std::string error;
  ASSERT_TRUE(server.start(&error)) << error;
  const int port = server.port();
  Listener endpoint(10000);
  ASSERT_TRUE(vesk_test::accounts().allow_reroute(endpoint.prefix()));
  std::string first = request(kInfo, "");
  first.insert(first.find("\r\n") + 2, "Origin: http://earlier.example\r\n");
  Addressing a;
  a.reply_to = endpoint.url();
  std::vector<std::string> answers = vesk_test::over_loopback(port, {first, request(kInfo, wsa_header(a))});
  EXPECT_TRUE(has(answers[0], "Access-Control-Allow-Origin:")) << answers[0];
  ASSERT_TRUE(endpoint.connected());
  const std::string &post = endpoint.received();
  EXPECT_TRUE(has(post, "<tds:GetDeviceInformationResponse")) << post;
  EXPECT_FALSE(has(post, "Origin:")) << post;
}

TEST_F(Addressed, AllowedReplyToEndpointReceivesThePostedReply) {
  Daemon daemon;
  vesk_test::add_user("admin", kPassword);
  Listener endpoint(10000);
  ASSERT_TRUE(vesk_test::accounts().allow_reroute(endpoint.prefix()));
  Addressing a;
  a.reply_to = endpoint.url();
  Reply r = daemon.send(request(kInfo, digest_token("admin", kPassword) + wsa_header(a)));
  // The client: an empty response, then the camera closes the connection.
  EXPECT_GE(r.status, 200) << r.raw;
  EXPECT_LT(r.status, 300) << r.raw;
  EXPECT_FALSE(has(r.raw, "Envelope")) << r.raw;
  // The endpoint: the reply as an HTTP POST.
  ASSERT_TRUE(endpoint.connected());
  const std::string &post = endpoint.received();
  EXPECT_EQ(post.compare(0, 12, "POST /reply "), 0) << post;
  EXPECT_TRUE(has(post, "<tds:GetDeviceInformationResponse")) << post;
  EXPECT_TRUE(has(post, "<tds:Manufacturer>")) << post;
  EXPECT_EQ(text_of(post, "wsa5:RelatesTo"), kMessageId);
  EXPECT_EQ(text_of(post, "wsa5:Action"), kGetInfoResponse);
  EXPECT_EQ(text_of(post, "wsa5:To"), endpoint.url());
  expect_no_echo(post);
  size_t body = post.find("\r\n\r\n");
  expect_schema_valid("rerouted-reply", body == std::string::npos ? post : post.substr(body + 4));

  // The daemon serves on.
  Reply after = daemon.send(request(kInfo, digest_token("admin", kPassword), "", kSoap12, true));
  EXPECT_EQ(after.status, 200) << after.raw;
}

}  // namespace
