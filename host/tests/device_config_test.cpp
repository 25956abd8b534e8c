// The device service's services, capabilities, network and relay handlers
// over the simulated camera, driven through the library's serve loop in
// memory, as a client would reach them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/relays.h"
#include "host/tests/support.h"

namespace {

using vesk_test::count;
using vesk_test::has;
using vesk_test::kSoap11;
using vesk_test::kSoap12;
using vesk_test::Reply;

Reply exchange(const std::string &body, const char *ns = kSoap12, const std::string &host = "192.0.2.7:8080") {
  vesk_test::Request request;
  request.ns = ns;
  request.host = host;
  return vesk_test::exchange(body, request);
}

const char kSetRelay[] =
    "<tds:SetRelayOutputSettings><tds:RelayOutputToken>relay0</tds:RelayOutputToken><tds:Properties>"
    "<tt:Mode>Monostable</tt:Mode><tt:DelayTime>PT2.5S</tt:DelayTime><tt:IdleState>open</tt:IdleState>"
    "</tds:Properties></tds:SetRelayOutputSettings>";

// One request per operation; the Set requests carry values the camera takes.
const std::vector<std::string> &requests() {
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
      "<tds:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>192.168.1.53</tt:IPv4Address></tds:DNSManual>"
      "</tds:SetDNS>",
      "<tds:GetNTP/>",
      "<tds:SetNTP><tds:FromDHCP>false</tds:FromDHCP><tds:NTPManual><tt:Type>DNS</tt:Type>"
      "<tt:DNSname>time.example.com</tt:DNSname></tds:NTPManual></tds:SetNTP>",
      "<tds:GetNetworkInterfaces/>",
      "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
      "<tt:IPv4><tt:Manual><tt:Address>192.168.1.64</tt:Address><tt:PrefixLength>24</tt:PrefixLength></tt:Manual>"
      "<tt:DHCP>false</tt:DHCP></tt:IPv4></tds:NetworkInterface></tds:SetNetworkInterfaces>",
      "<tds:GetNetworkProtocols/>",
      "<tds:GetNetworkDefaultGateway/>",
      "<tds:SetNetworkDefaultGateway><tds:IPv4Address>192.168.1.1</tds:IPv4Address></tds:SetNetworkDefaultGateway>",
      "<tds:GetRelayOutputs/>",
      kSetRelay,
      "<tds:SetRelayOutputState><tds:RelayOutputToken>relay1</tds:RelayOutputToken>"
      "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>",
  };
  return r;
}

// Every answer passes the ONVIF schema, under both SOAP versions.
TEST(DeviceConfig, ResponsesAreSchemaValid) {
  if (!vesk_test::have_validator()) GTEST_SKIP() << "no validator at " << vesk_test::validator();
  std::vector<std::string> responses;
  for (const char *ns : {kSoap12, kSoap11})
    for (const std::string &body : requests()) {
      Reply r = exchange(body, ns);
      ASSERT_EQ(r.status, 200) << body << "\n" << r.body;
      responses.push_back(r.body);
    }
  vesk_test::Validation v = vesk_test::validate("vesk-host-config", responses);
  EXPECT_EQ(v.rc, 0) << v.report;
  EXPECT_EQ(count(v.report, "\nok") + (v.report.compare(0, 2, "ok") == 0), static_cast<int>(responses.size()))
      << v.report;
}

// Addresses follow the address the client used.
TEST(DeviceConfig, AddressesFollowTheRequest) {
  for (const std::string &host : std::vector<std::string>{"192.0.2.7:8080", "10.1.2.3"}) {
    SCOPED_TRACE(host);
    Reply r = exchange("<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>",
                       kSoap12, host);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_TRUE(has(r.body, "<tds:XAddr>http://" + host + "/onvif/device_service</tds:XAddr>")) << r.body;
    EXPECT_TRUE(has(r.body, "<tds:Capabilities><tds:Capabilities><tds:Network ")) << r.body;
    r = exchange("<tds:GetCapabilities><tds:Category>All</tds:Category></tds:GetCapabilities>", kSoap12, host);
    EXPECT_TRUE(has(r.body, "<tt:Device><tt:XAddr>http://" + host + "/onvif/device_service</tt:XAddr>")) << r.body;
    EXPECT_TRUE(has(r.body, "<tt:RelayOutputs>2</tt:RelayOutputs>")) << r.body;
  }
  Reply r = exchange("<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability></tds:GetServices>");
  EXPECT_EQ(count(r.body, "<tds:Capabilities>"), 0) << r.body;
}

TEST(DeviceConfig, GetCapabilitiesOfAServiceTheCameraLacks) {
  Reply r = exchange("<tds:GetCapabilities><tds:Category>PTZ</tds:Category></tds:GetCapabilities>");
  EXPECT_EQ(r.status, 500) << r.body;
  EXPECT_TRUE(has(r.body, "ter:NoSuchService")) << r.body;
  r = exchange("<tds:GetCapabilities><tds:Category>9</tds:Category></tds:GetCapabilities>");
  EXPECT_EQ(r.status, 400) << r.body;
}

TEST(DeviceConfig, NetworkSettingsAreReportedBack) {
  ASSERT_EQ(exchange("<tds:SetHostname><tds:Name>cam-7</tds:Name></tds:SetHostname>").status, 200);
  EXPECT_TRUE(has(exchange("<tds:GetHostname/>").body, "<tt:Name>cam-7</tt:Name>"));
  Reply r = exchange("<tds:SetHostname><tds:Name>bad_name</tds:Name></tds:SetHostname>");
  EXPECT_TRUE(has(r.body, "ter:InvalidHostname")) << r.body;

  ASSERT_EQ(exchange("<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP><tds:SearchDomain>a.example</tds:SearchDomain>"
                     "<tds:DNSManual><tt:Type>IPv6</tt:Type><tt:IPv6Address>2001:db8::53</tt:IPv6Address>"
                     "</tds:DNSManual></tds:SetDNS>")
                .status,
            200);
  r = exchange("<tds:GetDNS/>");
  EXPECT_TRUE(has(r.body, "<tt:SearchDomain>a.example</tt:SearchDomain><tt:DNSManual><tt:Type>IPv6</tt:Type>"
                          "<tt:IPv6Address>2001:db8::53</tt:IPv6Address></tt:DNSManual>"))
      << r.body;
  r = exchange("<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP><tds:DNSManual><tt:Type>IPv4</tt:Type>"
               "<tt:IPv4Address>300.1.1.1</tt:IPv4Address></tds:DNSManual></tds:SetDNS>");
  EXPECT_TRUE(has(r.body, "ter:InvalidIPv4Address")) << r.body;

  ASSERT_EQ(exchange("<tds:SetNTP><tds:FromDHCP>false</tds:FromDHCP><tds:NTPManual><tt:Type>IPv4</tt:Type>"
                     "<tt:IPv4Address>192.0.2.123</tt:IPv4Address></tds:NTPManual></tds:SetNTP>")
                .status,
            200);
  EXPECT_TRUE(has(exchange("<tds:GetNTP/>").body,
                  "<tt:NTPManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>192.0.2.123</tt:IPv4Address></tt:NTPManual>"));

  ASSERT_EQ(exchange("<tds:SetNetworkDefaultGateway><tds:IPv4Address>192.168.1.254</tds:IPv4Address>"
                     "<tds:IPv6Address>fe80::1</tds:IPv6Address></tds:SetNetworkDefaultGateway>")
                .status,
            200);
  EXPECT_TRUE(has(exchange("<tds:GetNetworkDefaultGateway/>").body,
                  "<tt:IPv4Address>192.168.1.254</tt:IPv4Address><tt:IPv6Address>fe80::1</tt:IPv6Address>"));
}

TEST(DeviceConfig, SetNetworkInterfaces) {
  Reply r = exchange(
      "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
      "<tt:MTU>1400</tt:MTU><tt:IPv4><tt:Manual><tt:Address>10.0.0.9</tt:Address><tt:PrefixLength>8"
      "</tt:PrefixLength></tt:Manual></tt:IPv4><tt:Extension><tt:Extension><tt:IPv4NetworkGateway>10.0.0.1"
      "</tt:IPv4NetworkGateway></tt:Extension></tt:Extension></tds:NetworkInterface></tds:SetNetworkInterfaces>");
  ASSERT_EQ(r.status, 200) << r.body;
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
  EXPECT_TRUE(has(r.body, "<tt:SSID>68616C6C</tt:SSID><tt:Mode>Infrastructure</tt:Mode><tt:Alias>hall</tt:Alias>"))
      << r.body;
  EXPECT_FALSE(has(r.body, "secret")) << r.body;

  // Nothing of a refused request is applied.
  r = exchange("<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
               "<tt:MTU>1300</tt:MTU><tt:IPv4><tt:Manual><tt:Address>10.0.0.300</tt:Address><tt:PrefixLength>8"
               "</tt:PrefixLength></tt:Manual></tt:IPv4></tds:NetworkInterface></tds:SetNetworkInterfaces>");
  EXPECT_TRUE(has(r.body, "ter:InvalidIPv4Address")) << r.body;
  EXPECT_TRUE(has(exchange("<tds:GetNetworkInterfaces/>").body, "<tt:MTU>1400</tt:MTU>"));
  r = exchange("<tds:SetNetworkInterfaces><tds:InterfaceToken>eth9</tds:InterfaceToken><tds:NetworkInterface/>"
               "</tds:SetNetworkInterfaces>");
  EXPECT_TRUE(has(r.body, "ter:InvalidNetworkInterface")) << r.body;
}

TEST(DeviceConfig, Relays) {
  vesk_camera::Relays::instance().reset();
  ASSERT_EQ(exchange(kSetRelay).status, 200);
  Reply r = exchange("<tds:GetRelayOutputs/>");
  EXPECT_TRUE(has(r.body, "<tds:RelayOutputs token=\"relay0\"><tt:Properties><tt:Mode>Monostable</tt:Mode>"
                          "<tt:DelayTime>PT2.5S</tt:DelayTime><tt:IdleState>open</tt:IdleState>"))
      << r.body;
  EXPECT_EQ(count(r.body, "<tds:RelayOutputs "), 2) << r.body;

  ASSERT_EQ(exchange("<tds:SetRelayOutputState><tds:RelayOutputToken>relay1</tds:RelayOutputToken>"
                     "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>")
                .status,
            200);
  vesk_camera::Relays::instance().visit([](const auto &relays) {
    EXPECT_FALSE(relays[0].active);
    EXPECT_TRUE(relays[1].active);
  });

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
  vesk_camera::Relays::instance().reset();
}

TEST(DeviceConfig, DurationTexts) {
  for (const char *ok : {"PT1S", "PT0.5S", "P1D", "P1Y2M3DT4H5M6S", "PT10M"}) EXPECT_TRUE(vesk_camera::valid_duration(ok)) << ok;
  for (const char *bad : {"", "P", "PT", "1S", "PT1", "PTS", "PT1.S", "P1S", "PT1M1H", "P1.5D", "PT1S2"})
    EXPECT_FALSE(vesk_camera::valid_duration(bad)) << bad;
}

}  // namespace
