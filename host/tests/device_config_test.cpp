// SPDX-License-Identifier: MIT
// The device service's services, capabilities, network and relay handlers
// over the simulated camera, driven through the library's serve loop in
// memory, as a client would reach them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/sim/relays.h"
#include "host/net/server.h"
#include "host/sim/reset.h"
#include "host/sim/state.h"
#include "host/tests/support.h"

namespace {

using vesk_test::count;
using vesk_test::element;
using vesk_test::elements;
using vesk_test::has;
using vesk_test::kSoap11;
using vesk_test::kSoap12;
using vesk_test::Reply;

// Sends device service requests to the shared simulated camera and compares the XML that comes
// back. Most tests work in memory through this helper, where the request's Host stands for the
// address served on; ServedAddress runs a real server and speaks TCP, where the Host must have no
// influence. Its answers flow through collect into a Reported, which expect_served then judges.
// Settings persist in the camera between requests, so tests that rely on defaults reset it first,
// while the plain DeviceConfig tests set a value before they read it.
Reply exchange(const std::string &body, const char *ns = kSoap12, const std::string &host = "192.0.2.7:8080") {
  vesk_test::Request request;
  request.ns = ns;
  request.host = host;
  return vesk_test::exchange(body, request);
}

// Shared by the schema test and the relay test; the latter expects the mode, the delay PT2.5S and
// the idle state back in exactly this spelling.
const char kSetRelay[] =
    "<tds:SetRelayOutputSettings><tds:RelayOutputToken>relay0</tds:RelayOutputToken><tds:Properties>"
    "<tt:Mode>Monostable</tt:Mode><tt:DelayTime>PT2.5S</tt:DelayTime><tt:IdleState>open</tt:IdleState>"
    "</tds:Properties></tds:SetRelayOutputSettings>";

// One request per operation; the Set requests carry values the camera takes.
const std::vector<std::string> &requests() {
  // Built on the first call and shared afterwards, so the returned reference stays valid. The
  // order counts: a Get placed after a Set is answered from the changed state, and the second SOAP
  // version starts from what the first pass left.
  static const std::vector<std::string> r = {
      "<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>",
      "<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability></tds:GetServices>",
      "<tds:GetServiceCapabilities/>",
      "<tds:GetCapabilities/>",
      "<tds:GetCapabilities><tds:Category>Device</tds:Category></tds:GetCapabilities>",
      "<tds:GetHostname/>",
      "<tds:SetHostname><tds:Name>camera-hall</tds:Name></tds:SetHostname>",
      "<tds:GetDNS/>",
      "<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP><tds:SearchDomain>example.com</tds:SearchDomain>"
      "<tds:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>192.0.2.54</tt:IPv4Address></tds:DNSManual>"
      "</tds:SetDNS>",
      "<tds:GetNTP/>",
      "<tds:SetNTP><tds:FromDHCP>false</tds:FromDHCP><tds:NTPManual><tt:Type>DNS</tt:Type>"
      "<tt:DNSname>time.example.com</tt:DNSname></tds:NTPManual></tds:SetNTP>",
      "<tds:GetNetworkInterfaces/>",
      "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
      "<tt:IPv4><tt:Manual><tt:Address>192.0.2.7</tt:Address><tt:PrefixLength>24</tt:PrefixLength></tt:Manual>"
      "<tt:DHCP>false</tt:DHCP></tt:IPv4></tds:NetworkInterface></tds:SetNetworkInterfaces>",
      "<tds:GetNetworkProtocols/>",
      "<tds:GetNetworkDefaultGateway/>",
      "<tds:SetNetworkDefaultGateway><tds:IPv4Address>192.0.2.1</tds:IPv4Address></tds:SetNetworkDefaultGateway>",
      "<tds:GetRelayOutputs/>",
      kSetRelay,
      "<tds:SetRelayOutputState><tds:RelayOutputToken>relay1</tds:RelayOutputToken>"
      "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>",
  };
  return r;
}

// Every answer passes the ONVIF schema, under both SOAP versions.
TEST(DeviceConfig, ResponsesAreSchemaValid) {
  // A missing validator fails this test, where the companion tests skip.
  ASSERT_TRUE(vesk_test::have_validator()) << "no validator at " << vesk_test::validator();
  std::vector<std::string> responses;
  for (const char *ns : {kSoap12, kSoap11})
    for (const std::string &body : requests()) {
      Reply r = exchange(body, ns);
      // Stops at the first refusal, so that a fault is never handed on as if it were a regular
      // answer.
      ASSERT_EQ(r.status, 200) << body << "\n" << r.body;
      responses.push_back(r.body);
    }
  vesk_test::Validation v = vesk_test::validate("vesk-host-config", responses);
  EXPECT_EQ(v.rc, 0) << v.report;
  // The report has a line starting with ok for each valid answer. Counting "\nok" misses the very
  // first line, which has no newline before it, so the comparison adds 1 for it: three answers
  // give 2 + 1. This catches a run that returns 0 without having looked at every answer.
  EXPECT_EQ(count(v.report, "\nok") + (v.report.compare(0, 2, "ok") == 0), static_cast<int>(responses.size()))
      << v.report;
}

// Addresses follow the address the client used.
TEST(DeviceConfig, AddressesFollowTheRequest) {
  // The second host has no port, and the service address must then have none either.
  for (const std::string &host : std::vector<std::string>{"192.0.2.7:8080", "10.1.2.3"}) {
    SCOPED_TRACE(host);
    Reply r = exchange("<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>",
                       kSoap12, host);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_TRUE(has(r.body, "<tds:XAddr>http://" + host + "/onvif/device_service</tds:XAddr>")) << r.body;
    // The name appears twice in a row because GetServices wraps the service's own Capabilities
    // element in an outer one of the same name.
    EXPECT_TRUE(has(r.body, "<tds:Capabilities><tds:Capabilities><tds:Network ")) << r.body;
    r = exchange("<tds:GetCapabilities><tds:Category>All</tds:Category></tds:GetCapabilities>", kSoap12, host);
    EXPECT_TRUE(has(r.body, "<tt:Device><tt:XAddr>http://" + host + "/onvif/device_service</tt:XAddr>")) << r.body;
    EXPECT_TRUE(has(r.body, "<tt:RelayOutputs>2</tt:RelayOutputs>")) << r.body;
  }
  // The counterpart of the loop above: without IncludeCapability no service may carry the wrapper
  // at all.
  Reply r = exchange("<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability></tds:GetServices>");
  EXPECT_EQ(count(r.body, "<tds:Capabilities>"), 0) << r.body;
}

// Every category has its service now: Analytics answers with the analytics
// capabilities alone; an unknown category code is refused.
TEST(DeviceConfig, GetCapabilitiesOfAnalyticsAndOfAnUnknownCategory) {
  Reply r = exchange("<tds:GetCapabilities><tds:Category>Analytics</tds:Category></tds:GetCapabilities>");
  EXPECT_EQ(r.status, 200) << r.body;
  // The needle begins at the path, so it holds whatever host comes before it.
  EXPECT_TRUE(has(r.body, "/onvif/analytics_service</tt:XAddr><tt:RuleSupport>true</tt:RuleSupport>")) << r.body;
  EXPECT_FALSE(has(r.body, "<tt:Device>")) << r.body;
  r = exchange("<tds:GetCapabilities><tds:Category>9</tds:Category></tds:GetCapabilities>");
  EXPECT_EQ(r.status, 400) << r.body;
}

TEST(DeviceConfig, NetworkSettingsAreReportedBack) {
  ASSERT_EQ(exchange("<tds:SetHostname><tds:Name>cam-7</tds:Name></tds:SetHostname>").status, 200);
  EXPECT_TRUE(has(exchange("<tds:GetHostname/>").body, "<tt:Name>cam-7</tt:Name>"));
  // The underscore is what makes this name invalid; cam-7 with its hyphen was taken just above.
  Reply r = exchange("<tds:SetHostname><tds:Name>bad_name</tds:Name></tds:SetHostname>");
  EXPECT_TRUE(has(r.body, "ter:InvalidHostname")) << r.body;

  ASSERT_EQ(exchange("<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP><tds:SearchDomain>a.example</tds:SearchDomain>"
                     "<tds:DNSManual><tt:Type>IPv6</tt:Type><tt:IPv6Address>2001:db8::53</tt:IPv6Address>"
                     "</tds:DNSManual></tds:SetDNS>")
                .status,
            200);
  // The needle spans neighbouring elements, so it also pins their order and that the IPv6 server
  // directly follows the new search domain.
  r = exchange("<tds:GetDNS/>");
  EXPECT_TRUE(has(r.body, "<tt:SearchDomain>a.example</tt:SearchDomain><tt:DNSManual><tt:Type>IPv6</tt:Type>"
                          "<tt:IPv6Address>2001:db8::53</tt:IPv6Address></tt:DNSManual>"))
      << r.body;
  // 300 does not fit an octet, whose largest value is 255.
  r = exchange("<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP><tds:DNSManual><tt:Type>IPv4</tt:Type>"
               "<tt:IPv4Address>300.1.1.1</tt:IPv4Address></tds:DNSManual></tds:SetDNS>");
  EXPECT_TRUE(has(r.body, "ter:InvalidIPv4Address")) << r.body;

  ASSERT_EQ(exchange("<tds:SetNTP><tds:FromDHCP>false</tds:FromDHCP><tds:NTPManual><tt:Type>IPv4</tt:Type>"
                     "<tt:IPv4Address>192.0.2.124</tt:IPv4Address></tds:NTPManual></tds:SetNTP>")
                .status,
            200);
  EXPECT_TRUE(has(exchange("<tds:GetNTP/>").body,
                  "<tt:NTPManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>192.0.2.124</tt:IPv4Address></tt:NTPManual>"));

  // One request sets a gateway of each family, and the read below expects both, IPv4 first.
  ASSERT_EQ(exchange("<tds:SetNetworkDefaultGateway><tds:IPv4Address>192.0.2.254</tds:IPv4Address>"
                     "<tds:IPv6Address>fe80::1</tds:IPv6Address></tds:SetNetworkDefaultGateway>")
                .status,
            200);
  EXPECT_TRUE(has(exchange("<tds:GetNetworkDefaultGateway/>").body,
                  "<tt:IPv4Address>192.0.2.254</tt:IPv4Address><tt:IPv6Address>fe80::1</tt:IPv6Address>"));
}

TEST(DeviceConfig, SetNetworkInterfaces) {
  // The gateway travels inside two nested Extension elements of the interface, yet it is read back
  // through GetNetworkDefaultGateway below. No DHCP element is sent along with the manual address.
  Reply r = exchange(
      "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
      "<tt:MTU>1400</tt:MTU><tt:IPv4><tt:Manual><tt:Address>10.0.0.9</tt:Address><tt:PrefixLength>8"
      "</tt:PrefixLength></tt:Manual></tt:IPv4><tt:Extension><tt:Extension><tt:IPv4NetworkGateway>10.0.0.1"
      "</tt:IPv4NetworkGateway></tt:Extension></tt:Extension></tds:NetworkInterface></tds:SetNetworkInterfaces>");
  ASSERT_EQ(r.status, 200) << r.body;
  // The camera asks for a reboot, but the reads that follow already report the new values.
  EXPECT_TRUE(has(r.body, "<tds:RebootNeeded>true</tds:RebootNeeded>")) << r.body;
  r = exchange("<tds:GetNetworkInterfaces/>");
  EXPECT_TRUE(has(r.body, "<tt:MTU>1400</tt:MTU>")) << r.body;
  EXPECT_TRUE(has(r.body, "<tt:Manual><tt:Address>10.0.0.9</tt:Address><tt:PrefixLength>8</tt:PrefixLength>")) << r.body;
  EXPECT_TRUE(has(exchange("<tds:GetNetworkDefaultGateway/>").body, "<tt:IPv4Address>10.0.0.1</tt:IPv4Address>"));

  // Wireless settings of the wireless interface: the SSID back as hex, the
  // passphrase never.
  r = exchange(
      "<tds:SetNetworkInterfaces><tds:InterfaceToken>wlan0</tds:InterfaceToken><tds:NetworkInterface>"
      "<tt:Enabled>true</tt:Enabled><tt:Extension><tt:Dot11><tt:SSID>68616c6c</tt:SSID><tt:Mode>Infrastructure"
      "</tt:Mode><tt:Alias>hall</tt:Alias><tt:Priority>2</tt:Priority><tt:Security><tt:Mode>PSK</tt:Mode>"
      "<tt:PSK><tt:Passphrase>secret words</tt:Passphrase></tt:PSK></tt:Security></tt:Dot11></tt:Extension>"
      "</tds:NetworkInterface></tds:SetNetworkInterfaces>");
  ASSERT_EQ(r.status, 200) << r.body;
  r = exchange("<tds:GetNetworkInterfaces/>");
  // The SSID was sent with lower-case hex digits and comes back in upper case, so the comparison
  // has to use the upper-case form.
  EXPECT_TRUE(has(r.body, "<tt:SSID>68616C6C</tt:SSID><tt:Mode>Infrastructure</tt:Mode><tt:Alias>hall</tt:Alias>"))
      << r.body;
  // Looks for the first word of the passphrase only, so that a shortened echo would be noticed
  // too.
  EXPECT_FALSE(has(r.body, "secret")) << r.body;

  // Nothing of a refused request is applied.
  r = exchange("<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
               "<tt:MTU>1300</tt:MTU><tt:IPv4><tt:Manual><tt:Address>10.0.0.300</tt:Address><tt:PrefixLength>8"
               "</tt:PrefixLength></tt:Manual></tt:IPv4></tds:NetworkInterface></tds:SetNetworkInterfaces>");
  EXPECT_TRUE(has(r.body, "ter:InvalidIPv4Address")) << r.body;
  // The MTU of 1300 stood ahead of the bad address in the refused request. Still reading 1400
  // shows that the whole request is checked before any part of it is stored.
  EXPECT_TRUE(has(exchange("<tds:GetNetworkInterfaces/>").body, "<tt:MTU>1400</tt:MTU>"));
  // The interface element is empty, which leaves the unknown token as the only ground for refusal.
  r = exchange("<tds:SetNetworkInterfaces><tds:InterfaceToken>eth9</tds:InterfaceToken><tds:NetworkInterface/>"
               "</tds:SetNetworkInterfaces>");
  EXPECT_TRUE(has(r.body, "ter:InvalidNetworkInterface")) << r.body;
}

// Whether `address` lies in the documentation range 192.0.2.0/24 or
// 2001:db8::/32, where the simulated network's own hosts sit.
bool documentation(const std::string &address) {
  // Large enough for an IPv6 address; an IPv4 address fills the first four bytes only.
  unsigned char b[16];
  // inet_pton returns 1 only for a well-formed address of the given family, so an IPv6 text falls
  // through to the next line.
  if (inet_pton(AF_INET, address.c_str(), b) == 1) return b[0] == 192 && b[1] == 0 && b[2] == 2;
  if (inet_pton(AF_INET6, address.c_str(), b) == 1) return b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0d && b[3] == 0xb8;
  // Host names and malformed addresses end here, so a DNS name among the reported hosts fails
  // expect_served.
  return false;
}

// Every address the camera reports, from the answers to the device
// service's network, service and capability requests.
struct Reported {
  std::vector<std::string> interface_addresses;  // tt:Address of every interface
  std::vector<std::string> hosts;                // gateways, name and time servers
  std::vector<std::string> xaddrs;               // service addresses
  std::vector<std::string> ports;                // network protocol ports, HTTP first
};

// These requests only read, so the list can be repeated after each change of settings to compare
// the whole picture again.
const char *const kReportingRequests[] = {
    "<tds:GetNetworkInterfaces/>",
    "<tds:GetNetworkDefaultGateway/>",
    "<tds:GetDNS/>",
    "<tds:GetNTP/>",
    "<tds:GetNetworkProtocols/>",
    "<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability></tds:GetServices>",
    "<tds:GetCapabilities/>",
};

// Appends without clearing, and takes the answer to any of the reporting requests, since names
// that do not occur add nothing. Each round of requests needs a fresh Reported, or addresses from
// before a change would be judged with the new ones.
void collect(const std::string &body, Reported *r) {
  for (std::string &a : elements(body, "tt:Address")) r->interface_addresses.push_back(a);
  for (const char *name : {"tt:IPv4Address", "tt:IPv6Address", "tt:DNSname"})
    for (std::string &a : elements(body, name)) r->hosts.push_back(a);
  // GetServices and GetCapabilities give service addresses under different prefixes, so both names
  // are gathered.
  for (const char *name : {"tds:XAddr", "tt:XAddr"})
    for (std::string &a : elements(body, name)) r->xaddrs.push_back(a);
  for (std::string &p : elements(body, "tt:Port")) r->ports.push_back(p);
}

// Every reported address is the one served on or in the documentation
// range; the interface the camera is reached on carries the served address,
// and the service addresses and HTTP port are the served ones.
void expect_served(const Reported &r, const std::string &served, int port) {
  // A colon occurs in IPv6 addresses and not in IPv4 ones, which is enough to tell them apart
  // here.
  const bool v6 = served.find(':') != std::string::npos;
  const std::string base = "http://" + (v6 ? "[" + served + "]" : served) + ":" + std::to_string(port) + "/";
  // A fatal assertion leaves only this helper, and the calling test goes on. It is needed because
  // the next line reads the first element.
  ASSERT_FALSE(r.interface_addresses.empty());
  EXPECT_EQ(r.interface_addresses[0], served);
  for (const std::string &a : r.interface_addresses) EXPECT_TRUE(a == served || documentation(a)) << a;
  EXPECT_FALSE(r.hosts.empty());
  for (const std::string &a : r.hosts) EXPECT_TRUE(a == served || documentation(a)) << a;
  // At least one service address each is expected from GetServices and GetCapabilities.
  EXPECT_GE(r.xaddrs.size(), 2u);
  // Compares just the beginning, as the path after the base differs from service to service.
  for (const std::string &x : r.xaddrs) EXPECT_EQ(x.compare(0, base.size(), base), 0) << x;
  ASSERT_FALSE(r.ports.empty());
  EXPECT_EQ(r.ports[0], std::to_string(port));
}

// The camera's server on a loopback (or any) address, reached by a client
// on loopback.
struct Listening {
  const char *name;
  const char *listen;   // --listen host
  int family;           // of the connection
  const char *connect;  // where the client connects, and the address served on
};

// GoogleTest finds this overload by argument type and prints the row's name with it; otherwise it
// would dump the bytes of the struct.
void PrintTo(const Listening &l, std::ostream *os) { *os << l.name; }

class ServedAddress : public ::testing::TestWithParam<Listening> {
 protected:
  // The test rewrites the interface, DNS and NTP settings, so each row has to start from the
  // defaults and leave them behind.
  void SetUp() override { vesk_test::sim().reset(vesk_camera::ResetKind::kHard); }
  void TearDown() override { vesk_test::sim().reset(vesk_camera::ResetKind::kHard); }
};

// A connection to `address` (of `family`) at `port`, or -1.
int dial(int family, const char *address, int port) {
  // Has room and alignment for either family. Zeroing it also clears the IPv6 flow and scope
  // fields, which are not set below.
  sockaddr_storage ss{};
  socklen_t len;
  if (family == AF_INET) {
    auto *in = reinterpret_cast<sockaddr_in *>(&ss);
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<uint16_t>(port));
    // Addresses are parsed before the socket is opened, so this early return has no descriptor to
    // close.
    if (inet_pton(AF_INET, address, &in->sin_addr) != 1) return -1;
    len = sizeof *in;
  } else {
    auto *in6 = reinterpret_cast<sockaddr_in6 *>(&ss);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET6, address, &in6->sin6_addr) != 1) return -1;
    len = sizeof *in6;
  }
  int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A failed connection closes its socket here, so the caller owns a descriptor only when the
  // result is not negative.
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&ss), len) != 0) {
    close(fd);
    fd = -1;
  }
  return fd;
}

// One request on its own connection; the answer as the camera wrote it
// before closing.
Reply over_tcp(int family, const char *address, int port, const std::string &http) {
  int fd = dial(family, address, port);
  std::string raw;
  // The function returns a value, so a fatal assertion cannot be used. The failure is recorded and
  // an empty reply goes back, which then fails the caller's status check as well.
  if (fd < 0) {
    ADD_FAILURE() << "cannot connect to " << address << " port " << port;
    return {};
  }
  (void)send(fd, http.data(), http.size(), MSG_NOSIGNAL);
  char buf[4096];
  // Reads until the camera closes the connection, not until a content length is reached. The
  // request must therefore ask for closing, or each call would wait for the connection to end or
  // the poll to run out.
  for (;;) {
    struct pollfd p = {fd, POLLIN, 0};
    // After ten seconds of silence, or on an error, the loop ends and whatever has arrived so far
    // is parsed.
    if (poll(&p, 1, 10000) <= 0) break;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    raw.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return vesk_test::parse(raw);
}

TEST_P(ServedAddress, EveryReportedAddressIsTheServedOneOrDocumentation) {
  const Listening &l = GetParam();
  vesk_camera::ServerOptions o;
  o.host = l.listen;
  // Port 0 lets the system pick a free port, so parallel runs do not collide; the real number is
  // read from the server's URL below.
  o.port = 0;
  o.workers = 1;
  o.timeout = 5;
  vesk_camera::Server server(vesk_test::sim(), o);
  std::string error;
  if (!server.start(&error)) GTEST_SKIP() << "cannot listen on " << l.listen << ": " << error;
  const std::string url = server.url();
  const int port = std::atoi(url.c_str() + url.rfind(':') + 1);
  // A row whose connection cannot be made (no IPv6 here, or a listener
  // that takes IPv6 only) is skipped.
  if (int probe = dial(l.family, l.connect, port); probe >= 0) {
    // The probe only shows that the row can be reached, and each request opens its own connection.
    // With a single worker it is closed at once, so that it does not occupy the server.
    close(probe);
  } else {
    // The server is already running at this point and the skip returns from the test, so it has to
    // be stopped and joined first.
    server.stop();
    server.join();
    GTEST_SKIP() << "cannot reach " << l.connect << " on a listener at " << l.listen;
  }
  // The Host a client names is not where the camera serves: it is never
  // taken for an address.
  vesk_test::Request request;
  request.host = "192.168.1.64:80";
  // over_tcp reads to the end of the connection, so the camera has to close it after each answer.
  request.close = true;
  // Everything is captured by reference, and a status other than 200 is recorded without ending
  // the test, so the later steps still run.
  auto ask = [&](const std::string &body) {
    Reply r = over_tcp(l.family, l.connect, port, vesk_test::post(body, request));
    EXPECT_EQ(r.status, 200) << body << "\n" << r.body;
    return r;
  };
  Reported first;
  for (const char *body : kReportingRequests) collect(ask(body).body, &first);
  {
    SCOPED_TRACE("at start");
    expect_served(first, l.connect, port);
  }

  // A client that writes back what it read (and then follows the address it
  // wrote, as some do) stays on the served address; with DHCP the simulated
  // lease is the served address.
  const bool v6 = std::strchr(l.connect, ':') != nullptr;
  const std::string family = v6 ? "IPv6" : "IPv4";
  const std::string prefix = v6 ? "128" : "8";
  Reply set = ask("<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface><tt:" +
                  family + "><tt:Enabled>true</tt:Enabled><tt:Manual><tt:Address>" + l.connect +
                  "</tt:Address><tt:PrefixLength>" + prefix + "</tt:PrefixLength></tt:Manual></tt:" + family +
                  "></tds:NetworkInterface></tds:SetNetworkInterfaces>");
  EXPECT_EQ(element(set.body, "tds:RebootNeeded"), "true") << set.body;
  // Starts empty, so the answers from before the write cannot hide or spoil what is reported now.
  Reported echoed;
  for (const char *body : kReportingRequests) collect(ask(body).body, &echoed);
  {
    SCOPED_TRACE("after writing the interface back");
    expect_served(echoed, l.connect, port);
  }
  // The lease checks cover the rows reached over IPv4. Interface, name server and time server are
  // switched to DHCP one by one, because each has its own setting.
  if (!v6) {
    ask("<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface><tt:IPv4>"
        "<tt:DHCP>true</tt:DHCP></tt:IPv4></tds:NetworkInterface></tds:SetNetworkInterfaces>");
    ask("<tds:SetDNS><tds:FromDHCP>true</tds:FromDHCP></tds:SetDNS>");
    ask("<tds:SetNTP><tds:FromDHCP>true</tds:FromDHCP></tds:SetNTP>");
    Reported leased;
    for (const char *body : kReportingRequests) collect(ask(body).body, &leased);
    SCOPED_TRACE("from DHCP");
    expect_served(leased, l.connect, port);
    Reply interfaces = ask("<tds:GetNetworkInterfaces/>");
    // tt:Address can occur under Manual as well, so the FromDHCP element is cut out first and the
    // address is looked up inside it.
    EXPECT_EQ(element(element(interfaces.body, "tt:FromDHCP"), "tt:Address"), l.connect) << interfaces.body;
  }
  // Stop and join come before the end of the test, so no worker is still using the shared camera
  // when TearDown resets it.
  server.stop();
  server.join();
}

INSTANTIATE_TEST_SUITE_P(
    Listen, ServedAddress,
    ::testing::Values(Listening{"Loopback", "127.0.0.1", AF_INET, "127.0.0.1"},
                      Listening{"AnyIPv4", "0.0.0.0", AF_INET, "127.0.0.1"},
                      Listening{"LoopbackIPv6", "::1", AF_INET6, "::1"},
                      Listening{"AnyIPv6", "::", AF_INET6, "::1"},
                      Listening{"AnyIPv6ReachedOverIPv4", "::", AF_INET, "127.0.0.1"}),
    [](const ::testing::TestParamInfo<Listening> &info) { return std::string(info.param.name); });

// In memory there is no connection: the address served on is the one the
// request's Host names, as for the service addresses.  Addresses a client
// sets are reported as set (the camera answered that they need a reboot);
// after the reboot the camera is back on the address it serves on.
class InterfaceAddresses : public ::testing::Test {
 protected:
  // Both tests compare with the factory state, such as the single address of eth0, so leftovers
  // from other tests would break them.
  void SetUp() override { vesk_test::sim().reset(vesk_camera::ResetKind::kHard); }
  void TearDown() override { vesk_test::sim().reset(vesk_camera::ResetKind::kHard); }
};

// Uses the default Host of exchange, so an untouched camera answers with 192.0.2.7. The order is
// that of the answer, and comparisons with the result depend on it.
std::vector<std::string> interface_addresses() {
  Reply r = exchange("<tds:GetNetworkInterfaces/>");
  EXPECT_EQ(r.status, 200) << r.body;
  return elements(r.body, "tt:Address");
}

TEST_F(InterfaceAddresses, SetAddressesHoldUntilTheReboot) {
  // wlan0 is down and has no lease: eth0's address is the only one.
  EXPECT_EQ(interface_addresses(), std::vector<std::string>{"192.0.2.7"});
  // Another Host gives another address with no setting changed, so the value is worked out for
  // each request.
  EXPECT_EQ(elements(exchange("<tds:GetNetworkInterfaces/>", kSoap12, "10.1.2.3").body, "tt:Address"),
            std::vector<std::string>{"10.1.2.3"});
  // A Host that is a name gives no address to report, and the list is empty instead of carrying
  // the name.
  EXPECT_TRUE(elements(exchange("<tds:GetNetworkInterfaces/>", kSoap12, "camera.example:8080").body, "tt:Address")
                  .empty());
  // The port comes from the Host as well, here 8080 from the helper's default.
  EXPECT_TRUE(has(exchange("<tds:GetNetworkProtocols/>").body, "<tt:Name>HTTP</tt:Name><tt:Enabled>true</tt:Enabled>"
                                                               "<tt:Port>8080</tt:Port>"));

  Reply r = exchange(
      "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
      "<tt:MTU>1400</tt:MTU><tt:IPv4><tt:Manual><tt:Address>10.0.0.9</tt:Address><tt:PrefixLength>8</tt:PrefixLength>"
      "</tt:Manual></tt:IPv4><tt:IPv6><tt:Manual><tt:Address>2001:db8::9</tt:Address><tt:PrefixLength>64"
      "</tt:PrefixLength></tt:Manual></tt:IPv6></tds:NetworkInterface></tds:SetNetworkInterfaces>");
  EXPECT_EQ(element(r.body, "tds:RebootNeeded"), "true") << r.body;
  EXPECT_EQ(interface_addresses(), (std::vector<std::string>{"10.0.0.9", "2001:db8::9"}));

  // Soft factory default keeps the network settings, the reboot drops the
  // addresses the camera could not move to but keeps the rest.
  ASSERT_EQ(exchange("<tds:SetSystemFactoryDefault><tds:FactoryDefault>Soft</tds:FactoryDefault>"
                     "</tds:SetSystemFactoryDefault>").status,
            200);
  EXPECT_EQ(interface_addresses(), (std::vector<std::string>{"10.0.0.9", "2001:db8::9"}));
  ASSERT_EQ(exchange("<tds:SystemReboot/>").status, 200);
  EXPECT_EQ(interface_addresses(), std::vector<std::string>{"192.0.2.7"});
  // The MTU went in with the same request as the addresses, but survives the reboot that dropped
  // them.
  EXPECT_TRUE(has(exchange("<tds:GetNetworkInterfaces/>").body, "<tt:MTU>1400</tt:MTU>"));

  // Hard factory default brings every network setting back.
  ASSERT_EQ(exchange("<tds:SetHostname><tds:Name>cam-7</tds:Name></tds:SetHostname>").status, 200);
  // The hostname was changed just before, so the default name below can only come from this reset.
  ASSERT_EQ(exchange("<tds:SetSystemFactoryDefault><tds:FactoryDefault>Hard</tds:FactoryDefault>"
                     "</tds:SetSystemFactoryDefault>").status,
            200);
  EXPECT_TRUE(has(exchange("<tds:GetHostname/>").body, "<tt:Name>vesk-camera</tt:Name>"));
  EXPECT_TRUE(has(exchange("<tds:GetNetworkInterfaces/>").body, "<tt:MTU>1500</tt:MTU>"));
}

TEST_F(InterfaceAddresses, AnInterfaceTakesOnlyUnicastAddresses) {
  // The rows cover the unspecified, multicast, broadcast and reserved addresses, which are well
  // formed but not usable for one interface, and two texts that are no address: an octet of 300
  // and the digit g. Both kinds share the same subcode within a family.
  struct Case {
    const char *family;
    const char *address;
    const char *subcode;
  } cases[] = {
      {"IPv4", "0.0.0.0", "ter:InvalidIPv4Address"},         {"IPv4", "224.0.0.1", "ter:InvalidIPv4Address"},
      {"IPv4", "255.255.255.255", "ter:InvalidIPv4Address"}, {"IPv4", "240.0.0.1", "ter:InvalidIPv4Address"},
      {"IPv4", "192.0.2.300", "ter:InvalidIPv4Address"},     {"IPv6", "::", "ter:InvalidIPv6Address"},
      {"IPv6", "ff02::1", "ter:InvalidIPv6Address"},         {"IPv6", "2001:db8::g", "ter:InvalidIPv6Address"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.address);
    const std::string f = c.family;
    // The prefix length 8 is in range for both families, which leaves the address as the part that
    // is refused.
    Reply r = exchange("<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
                       "<tt:" + f + "><tt:Manual><tt:Address>" + c.address + "</tt:Address><tt:PrefixLength>8"
                       "</tt:PrefixLength></tt:Manual></tt:" + f + "></tds:NetworkInterface></tds:SetNetworkInterfaces>");
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_TRUE(has(r.body, c.subcode)) << r.body;
    // Checked inside the loop, so an address stored in spite of the fault is reported for the row
    // that caused it.
    EXPECT_EQ(interface_addresses(), std::vector<std::string>{"192.0.2.7"});
  }
}

TEST(DeviceConfig, Relays) {
  // The schema test also sends relay settings and switches relay1 on. Without this reset the
  // checks on both relays could pass or fail on leftover state.
  vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  ASSERT_EQ(exchange(kSetRelay).status, 200);
  Reply r = exchange("<tds:GetRelayOutputs/>");
  EXPECT_TRUE(has(r.body, "<tds:RelayOutputs token=\"relay0\"><tt:Properties><tt:Mode>Monostable</tt:Mode>"
                          "<tt:DelayTime>PT2.5S</tt:DelayTime><tt:IdleState>open</tt:IdleState>"))
      << r.body;
  // The space after the name counts the elements that carry a token attribute, one for each of the
  // two relays.
  EXPECT_EQ(count(r.body, "<tds:RelayOutputs "), 2) << r.body;

  ASSERT_EQ(exchange("<tds:SetRelayOutputState><tds:RelayOutputToken>relay1</tds:RelayOutputToken>"
                     "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>")
                .status,
            200);
  // Looks at the camera's own state rather than at an answer. The token relay1 corresponds to
  // index 1, and relay0 must have stayed inactive.
  vesk_test::sim().relays.visit([](const auto &relays) {
    EXPECT_FALSE(relays[0].active);
    EXPECT_TRUE(relays[1].active);
  });

  // Each row spoils one thing in an otherwise complete request: the token, the logical state or
  // the delay text. The subcode shows which of them was noticed.
  struct Case {
    const char *name;
    std::string body;
    const char *subcode;
  } cases[] = {
      {"UnknownToken", "<tds:SetRelayOutputState><tds:RelayOutputToken>relay9</tds:RelayOutputToken>"
                       "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>", "ter:RelayToken"},
      {"StateOutOfRange", "<tds:SetRelayOutputState><tds:RelayOutputToken>relay0</tds:RelayOutputToken>"
                          "<tds:LogicalState>5</tds:LogicalState></tds:SetRelayOutputState>", "ter:InvalidArgVal"},
      {"BadDelay", "<tds:SetRelayOutputSettings><tds:RelayOutputToken>relay0</tds:RelayOutputToken><tds:Properties>"
                   "<tt:Mode>Monostable</tt:Mode><tt:DelayTime>soon</tt:DelayTime><tt:IdleState>open</tt:IdleState>"
                   "</tds:Properties></tds:SetRelayOutputSettings>", "ter:DelayTimeError"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    r = exchange(c.body);
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_TRUE(has(r.body, c.subcode)) << r.body;
  }
  // This is a plain test without a fixture, so it clears its relay settings itself.
  vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
}

TEST(DeviceConfig, DurationTexts) {
  // Covers a lone time part, a fraction of a second, a lone date part and all components together
  // in their order.
  for (const char *ok : {"PT1S", "PT0.5S", "P1D", "P1Y2M3DT4H5M6S", "PT10M"}) EXPECT_TRUE(vesk_camera::valid_duration(ok)) << ok;
  // Each text breaks one rule: a designator without a component (P, PT), a missing P, number or
  // unit (1S, PTS, PT1), a point without digits after it (PT1.S), seconds without the T (P1S),
  // units out of order (PT1M1H), a fraction on something other than seconds (P1.5D), and trailing
  // text (PT1S2).
  for (const char *bad : {"", "P", "PT", "1S", "PT1", "PTS", "PT1.S", "P1S", "PT1M1H", "P1.5D", "PT1S2"})
    EXPECT_FALSE(vesk_camera::valid_duration(bad)) << bad;
}

}  // namespace
