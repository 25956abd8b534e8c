// SPDX-License-Identifier: MIT
// The device service's services, capabilities, network and relay operations
// end to end: request bytes in, handler records, response bytes out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/records.h"

using namespace vesk_test;

namespace {

// Optional booleans in these records are pointers, where null means the element or attribute is
// absent. This gives such a field a true value to point at, whereas plain xsd__boolean fields are
// assigned the enumerator directly.
xsd__boolean *yes(struct soap *soap) { return value(soap, xsd__boolean__true_); }
// Serves two kinds of field: an optional int, where a pointer to 0 is written as an explicit 0
// while null is left out, and an int array whose size field is 1.
int *number(struct soap *soap, int v) { return value(soap, v); }

// An enumeration field as the int the reader stored (codes outside the
// map are held as they came, so they are read back as ints).
int code(const void *field) {
  // The bytes are copied instead of reading the field through its enumeration type, because a
  // value such as 7 for a category has no enumerator. The copy takes sizeof(int) bytes, so the
  // field must be an enumeration stored as an int. Callers pass the address of an embedded field,
  // or the pointer itself when the field is optional.
  int v;
  std::memcpy(&v, field, sizeof v);
  return v;
}

// Prefix of the SOAP actions: an action is this string followed by the bare operation name, so
// GetDNS gives a value ending in "ver10/device/wsdl/GetDNS".
const std::string kDev = kRoot + "ver10/device/wsdl/";

// Serve `body` with a handler that fills the response with `fill`; returns
// the response body.
template <typename Resp>
std::string respond(const char *operation, const std::string &body, std::function<void(struct soap *, Resp *)> fill) {
  // The hook refers to fill by reference and is therefore usable just while this call runs. A
  // later exchange of the same operation has to install its own hook first, as each call of
  // respond does.
  set_hook(operation, [&](struct soap *soap, void *, void *rs) {
    fill(soap, static_cast<Resp *>(rs));
    return 0;
  });
  // The exchange runs the hook before it returns, so everything fill put into the response record
  // has already been turned into text here.
  Result r = exchange(soap12(body));
  // These are EXPECT checks because the fatal ASSERT forms cannot be used in a function that
  // returns a value. After a failure the body is still returned, and the caller's own searches run
  // on it.
  EXPECT_EQ(r.rc, 0) << r.response;
  EXPECT_EQ(status_of(r.response), 200) << r.response;
  return body_of(r.response);
}

// ---- sample responses: what a camera with every service answers ----------

tt__OnvifVersion *version(struct soap *soap, int major, int minor) {
  // The record is returned by pointer since the Version field of a service is itself a pointer;
  // major 2 and minor 40 come out as separate Major and Minor elements.
  auto *v = make<tt__OnvifVersion>(soap);
  v->Major = major;
  v->Minor = minor;
  return v;
}

// Two services with different shapes: the first carries capabilities, the second leaves that
// pointer null, so one response covers both the written and the omitted element. The size field
// has to match the length of the array made for it.
void sample_services(struct soap *soap, _tds__GetServicesResponse *r) {
  r->__sizeService = 2;
  r->Service = make<tds__Service>(soap, 2);
  r->Service[0].Namespace = text("http://www.onvif.org/ver10/device/wsdl");
  r->Service[0].XAddr = text("http://192.0.2.7:8080/onvif/device_service");
  r->Service[0].Version = version(soap, 2, 40);
  r->Service[0].Capabilities = make<_tds__Service_Capabilities>(soap);
  // This text is inserted into the response as it stands, so it must be well formed and may use
  // just prefixes the envelope declares. It brings its own tds:Capabilities element, which is why
  // the output shows that element nested inside another of the same name.
  r->Service[0].Capabilities->__any =
      text("<tds:Capabilities><tds:Network NTP=\"1\"/><tds:Security UsernameToken=\"true\"/>"
           "<tds:System DiscoveryBye=\"true\"/></tds:Capabilities>");
  r->Service[1].Namespace = text("http://www.onvif.org/ver10/media/wsdl");
  r->Service[1].XAddr = text("http://192.0.2.7:8080/onvif/media_service");
  r->Service[1].Version = version(soap, 2, 60);
}

// The values in this tree are written as XML attributes. They are pointers, and those left null do
// not appear in the output, so the fields set here decide exactly which attributes the tests can
// look for.
void sample_service_capabilities(struct soap *soap, _tds__GetServiceCapabilitiesResponse *r) {
  auto *c = make<tds__DeviceServiceCapabilities>(soap);
  c->Network = make<tds__NetworkCapabilities>(soap);
  c->Network->NTP = number(soap, 2);
  c->Network->ZeroConfiguration = yes(soap);
  c->Security = make<tds__SecurityCapabilities>(soap);
  c->Security->UsernameToken = yes(soap);
  // In generated names _x002e stands for a dot, which XML names allow and C++ names do not. This
  // field is written as the attribute TLS1.2, and X_x002e509Token below as X.509Token.
  c->Security->TLS1_x002e2 = yes(soap);
  // A freshly made boolean is zero, so this attribute is present with the value false. Leaving the
  // pointer null would drop the attribute instead.
  c->Security->X_x002e509Token = make<xsd__boolean>(soap);
  // A list-valued attribute is held as one string with spaces between the items and goes out
  // unchanged as "13 25".
  c->Security->SupportedEAPMethods = text("13 25");
  c->Security->MaxUsers = number(soap, 8);
  c->System = make<tds__SystemCapabilities>(soap);
  c->System->DiscoveryBye = yes(soap);
  c->System->HttpSystemLogging = yes(soap);
  c->Misc = make<tds__MiscCapabilities>(soap);
  c->Misc->AuxiliaryCommands = text("tt:Wiper|On tt:Wiper|Off");
  r->Capabilities = c;
}

// Fills a wide capability tree while leaving many plain flags untouched. Records come zeroed from
// make, so those flags are written as false, and CapabilityTreeOrder depends on both the values
// set here and the ones left alone.
void sample_capabilities(struct soap *soap, _tds__GetCapabilitiesResponse *r) {
  auto *c = make<tt__Capabilities>(soap);
  c->Analytics = make<tt__AnalyticsCapabilities>(soap);
  c->Analytics->XAddr = text("http://192.0.2.7/onvif/analytics");
  c->Analytics->RuleSupport = xsd__boolean__true_;
  auto *d = c->Device = make<tt__DeviceCapabilities>(soap);
  d->XAddr = text("http://192.0.2.7/onvif/device_service");
  d->Network = make<tt__NetworkCapabilities>(soap);
  d->Network->IPVersion6 = yes(soap);
  d->Network->Extension = make<tt__NetworkCapabilitiesExtension>(soap);
  // A pointer to a zeroed boolean, which makes this an explicit false rather than an absent
  // element.
  d->Network->Extension->Dot11Configuration = make<xsd__boolean>(soap);
  d->System = make<tt__SystemCapabilities>(soap);
  d->System->DiscoveryBye = xsd__boolean__true_;
  d->System->FirmwareUpgrade = xsd__boolean__true_;
  // The size and the array are set together; the writer repeats the element once per entry. The
  // entries 2.4 and 2.2 are deliberately not in ascending order, so a test can tell array order
  // from sorted order.
  d->System->__sizeSupportedVersions = 2;
  d->System->SupportedVersions = make<tt__OnvifVersion>(soap, 2);
  d->System->SupportedVersions[0] = {2, 4};
  d->System->SupportedVersions[1] = {2, 2};
  d->System->Extension = make<tt__SystemCapabilitiesExtension>(soap);
  d->System->Extension->HttpSystemLogging = yes(soap);
  d->IO = make<tt__IOCapabilities>(soap);
  // A pointer to 0 reports that there are no input connectors, and it is written as 0. With a null
  // pointer the element would be missing and the IO check in CapabilityTreeOrder would not match.
  d->IO->InputConnectors = number(soap, 0);
  d->IO->RelayOutputs = number(soap, 2);
  d->Security = make<tt__SecurityCapabilities>(soap);
  d->Security->TLS1_x002e2 = xsd__boolean__true_;
  d->Security->Extension = make<tt__SecurityCapabilitiesExtension>(soap);
  // The second level hangs off the first, so both extension records have to be made before the EAP
  // method list can be set. In the output they appear as one tt:Extension inside another.
  d->Security->Extension->Extension = make<tt__SecurityCapabilitiesExtension2>(soap);
  d->Security->Extension->Extension->__sizeSupportedEAPMethod = 1;
  // The single int made by number acts as an array of length one, matching the size of 1 set just
  // before.
  d->Security->Extension->Extension->SupportedEAPMethod = number(soap, 13);
  c->Events = make<tt__EventCapabilities>(soap);
  c->Events->XAddr = text("http://192.0.2.7/onvif/event_service");
  c->Events->WSPullPointSupport = xsd__boolean__true_;
  c->Imaging = make<tt__ImagingCapabilities>(soap);
  c->Imaging->XAddr = text("http://192.0.2.7/onvif/imaging_service");
  c->Media = make<tt__MediaCapabilities>(soap);
  c->Media->XAddr = text("http://192.0.2.7/onvif/media_service");
  c->Media->StreamingCapabilities = make<tt__RealTimeStreamingCapabilities>(soap);
  // In this record the flag is an optional pointer, and its neighbours stay null and unwritten.
  // The receiver record further down holds its flags as plain booleans, which are written even
  // when false.
  c->Media->StreamingCapabilities->RTP_TCP = yes(soap);
  c->Media->Extension = make<tt__MediaCapabilitiesExtension>(soap);
  c->Media->Extension->ProfileCapabilities = make<tt__ProfileCapabilities>(soap);
  c->Media->Extension->ProfileCapabilities->MaximumNumberOfProfiles = 4;
  c->PTZ = make<tt__PTZCapabilities>(soap);
  c->PTZ->XAddr = text("http://192.0.2.7/onvif/ptz_service");
  auto *x = c->Extension = make<tt__CapabilitiesExtension>(soap);
  // Of this record's flags just H265 is raised. The others keep their zero value and are still
  // written, so the expected text lists them as false around it.
  x->Plus = make<tvxt__Plus>(soap);
  x->Plus->XAddr = text("http://192.0.2.7/onvif/plus_service");
  x->Plus->H265 = xsd__boolean__true_;
  x->DeviceIO = make<tt__DeviceIOCapabilities>(soap);
  x->DeviceIO->XAddr = text("http://192.0.2.7/onvif/deviceio_service");
  x->DeviceIO->RelayOutputs = 2;
  x->Recording = make<tt__RecordingCapabilities>(soap);
  x->Recording->XAddr = text("http://192.0.2.7/onvif/recording_service");
  x->Recording->MaxStringLength = 64;
  x->Search = make<tt__SearchCapabilities>(soap);
  x->Search->XAddr = text("http://192.0.2.7/onvif/search_service");
  x->Replay = make<tt__ReplayCapabilities>(soap);
  x->Replay->XAddr = text("http://192.0.2.7/onvif/replay_service");
  x->Receiver = make<tt__ReceiverCapabilities>(soap);
  x->Receiver->XAddr = text("http://192.0.2.7/onvif/receiver_service");
  x->Receiver->RTP_Multicast = xsd__boolean__true_;
  x->Receiver->SupportedReceivers = 4;
  x->Receiver->MaximumRTSPURILength = 256;
  r->Capabilities = c;
}

// Covers a name with the FromDHCP flag left at zero. The opposite case, the flag raised and no
// name, is built inline in NetworkResponses.
void sample_hostname(struct soap *soap, _tds__GetHostnameResponse *r) {
  r->HostnameInformation = make<tt__HostnameInformation>(soap);
  r->HostnameInformation->Name = text("camera-7");
}

// Aggregate order is type, IPv4 text, IPv6 text. The null keeps the IPv6 element out of the
// output, so an address carries just the element that fits its type.
tt__IPAddress ipv4(const char *address) { return {tt__IPType__IPv4, text(address), nullptr}; }

// Addresses learnt from DHCP and manual ones are separate lists with separate counts. One is given
// as IPv4 and the other as IPv6, so a single response shows both address forms.
void sample_dns(struct soap *soap, _tds__GetDNSResponse *r) {
  auto *d = r->DNSInformation = make<tt__DNSInformation>(soap);
  d->FromDHCP = xsd__boolean__true_;
  d->__sizeSearchDomain = 1;
  d->SearchDomain = make<char *>(soap);
  d->SearchDomain[0] = text("example.com");
  d->__sizeDNSFromDHCP = 1;
  d->DNSFromDHCP = make<tt__IPAddress>(soap);
  d->DNSFromDHCP[0] = ipv4("192.0.2.1");
  d->__sizeDNSManual = 1;
  d->DNSManual = make<tt__IPAddress>(soap);
  // The mirror image of ipv4: the middle member is null and the IPv6 text is filled in.
  d->DNSManual[0] = {tt__IPType__IPv6, nullptr, text("2001:db8::1")};
}

// Each host sets its type and the one text field that goes with it: DNSname for the first,
// IPv4Address for the second. The writer does not derive the type from the field in use, so the
// two have to agree here.
void sample_ntp(struct soap *soap, _tds__GetNTPResponse *r) {
  auto *n = r->NTPInformation = make<tt__NTPInformation>(soap);
  n->__sizeNTPManual = 2;
  n->NTPManual = make<tt__NetworkHost>(soap, 2);
  n->NTPManual[0].Type = tt__NetworkHostType__DNS;
  n->NTPManual[0].DNSname = text("pool.ntp.org");
  n->NTPManual[1].Type = tt__NetworkHostType__IPv4;
  n->NTPManual[1].IPv4Address = text("192.0.2.123");
}

tt__PrefixedIPv4Address prefixed4(const char *a, int n) { return {text(a), n}; }

// One interface with nearly every branch filled: link, IPv4, IPv6 and a wireless extension.
// GetNetworkInterfacesWriteOrder compares long runs of the resulting text, so a changed value here
// has to be changed there too.
void sample_interfaces(struct soap *soap, _tds__GetNetworkInterfacesResponse *r) {
  r->__sizeNetworkInterfaces = 1;
  auto *i = r->NetworkInterfaces = make<tt__NetworkInterface>(soap);
  i->token = text("eth0");
  i->Enabled = xsd__boolean__true_;
  i->Info = make<tt__NetworkInterfaceInfo>(soap);
  i->Info->Name = text("eth0");
  i->Info->HwAddress = text("02:00:00:00:00:07");
  i->Info->MTU = number(soap, 1500);
  i->Link = make<tt__NetworkInterfaceLink>(soap);
  i->Link->AdminSettings = make<tt__NetworkInterfaceConnectionSetting>(soap);
  *i->Link->AdminSettings = {xsd__boolean__true_, 100, tt__Duplex__Full};
  i->Link->OperSettings = make<tt__NetworkInterfaceConnectionSetting>(soap);
  *i->Link->OperSettings = {xsd__boolean__true_, 100, tt__Duplex__Half};
  i->Link->InterfaceType = 6;
  i->IPv4 = make<tt__IPv4NetworkInterface>(soap);
  i->IPv4->Enabled = xsd__boolean__true_;
  auto *c4 = i->IPv4->Config = make<tt__IPv4Configuration>(soap);
  // Two manual addresses with different prefix lengths, 24 and 16, let the output show that each
  // length stays with its own address.
  c4->__sizeManual = 2;
  c4->Manual = make<tt__PrefixedIPv4Address>(soap, 2);
  c4->Manual[0] = prefixed4("192.0.2.7", 24);
  c4->Manual[1] = prefixed4("198.51.100.7", 16);
  c4->FromDHCP = make<tt__PrefixedIPv4Address>(soap);
  *c4->FromDHCP = prefixed4("203.0.113.7", 24);
  c4->DHCP = xsd__boolean__true_;
  // The Enabled flag of this record is not set. It is a plain boolean here, so the output contains
  // Enabled false even though an IPv6 configuration is present.
  i->IPv6 = make<tt__IPv6NetworkInterface>(soap);
  auto *c6 = i->IPv6->Config = make<tt__IPv6Configuration>(soap);
  c6->DHCP = tt__IPv6DHCPConfiguration__Off;
  c6->__sizeLinkLocal = 1;
  c6->LinkLocal = make<tt__PrefixedIPv6Address>(soap);
  *c6->LinkLocal = {text("fe80::7"), 64};
  auto *x = i->Extension = make<tt__NetworkInterfaceExtension>(soap);
  x->InterfaceType = 71;
  x->__sizeDot11 = 1;
  auto *w = x->Dot11 = make<tt__Dot11Configuration>(soap);
  // Static, because the record below stores a pointer to these bytes and the response is written
  // after this function has returned. The zero byte and 0xFF make sure the SSID is handled as
  // binary data with a length, not as a C string.
  static unsigned char ssid[] = {'c', 'a', 'm', 0x00, 0xFF};
  // The length is given explicitly as 5; measuring it as a string would stop after "cam". As hex
  // the five bytes become 63616D00FF.
  w->SSID = {ssid, 5};
  w->Mode = tt__Dot11StationMode__Infrastructure;
  w->Alias = text("home");
  w->Priority = text("1");
  w->Security = make<tt__Dot11SecurityConfiguration>(soap);
  w->Security->Mode = tt__Dot11SecurityMode__PSK;
  // Just the passphrase is filled in and the Key pointer stays null, which lets the test check
  // that no tt:Key element appears.
  w->Security->PSK = make<tt__Dot11PSKSet>(soap);
  w->Security->PSK->Passphrase = text("not the key");
}

// The two entries differ in their number of ports: HTTP has one, held by a single int, and RTSP
// has two in a real array. The Port element is repeated once per entry.
void sample_protocols(struct soap *soap, _tds__GetNetworkProtocolsResponse *r) {
  r->__sizeNetworkProtocols = 2;
  auto *p = r->NetworkProtocols = make<tt__NetworkProtocol>(soap, 2);
  p[0].Name = tt__NetworkProtocolType__HTTP;
  p[0].Enabled = xsd__boolean__true_;
  p[0].__sizePort = 1;
  p[0].Port = number(soap, 80);
  p[1].Name = tt__NetworkProtocolType__RTSP;
  p[1].Enabled = xsd__boolean__true_;
  p[1].__sizePort = 2;
  p[1].Port = make<int>(soap, 2);
  p[1].Port[0] = 554;
  p[1].Port[1] = 555;
}

void sample_gateway(struct soap *soap, _tds__GetNetworkDefaultGatewayResponse *r) {
  r->NetworkGateway = make<tt__NetworkGateway>(soap);
  r->NetworkGateway->__sizeIPv4Address = 1;
  // An array of one string pointer. The IPv6 list keeps a null pointer and a zero count, so it
  // adds nothing to the response.
  r->NetworkGateway->IPv4Address = make<char *>(soap);
  r->NetworkGateway->IPv4Address[0] = text("192.0.2.254");
}

// Both relays have full properties, and they differ in token and mode.
// GetRelayOutputsSecondWithoutProperties starts from this sample and then strips the second one.
void sample_relays(struct soap *soap, _tds__GetRelayOutputsResponse *r) {
  r->__sizeRelayOutputs = 2;
  r->RelayOutputs = make<tt__RelayOutput>(soap, 2);
  const char *tokens[] = {"relay0", "relay1"};
  for (int i = 0; i < 2; ++i) {
    r->RelayOutputs[i].token = text(tokens[i]);
    auto *p = r->RelayOutputs[i].Properties = make<tt__RelayOutputSettings>(soap);
    // Index 0 gives Monostable and index 1 gives Bistable, so mixing up the two entries would show
    // in the output.
    p->Mode = i ? tt__RelayMode__Bistable : tt__RelayMode__Monostable;
    p->DelayTime = text("PT5S");
    p->IdleState = tt__RelayIdleState__open;
  }
}

// ---- every operation, with its SOAP action and without ---------------------

struct Operation {
  // The bare name without a prefix. The test puts "tds:" in front of it for the hook and the
  // response element, and kDev in front of it for the action.
  const char *name;
  std::string request;
  std::function<void(struct soap *, void *)> fill;  // null: empty response
};
// Adapts a typed sample function to the untyped signature that the table needs. Resp is deduced
// from the function alone, so the compiler cannot notice a sample paired with the wrong operation;
// the table row has to get that right. The function pointer is captured by value and stays valid
// after this returns.
template <typename Resp>
std::function<void(struct soap *, void *)> filler(void (*f)(struct soap *, Resp *)) {
  return [f](struct soap *soap, void *rs) { f(soap, static_cast<Resp *>(rs)); };
}

// Puts the token ahead of the interface, while set_interfaces further down writes them the other
// way round, so both orders are exercised. NetworkResponses uses this request again.
const std::string kSetInterfaces =
    "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
    "<tt:Enabled>true</tt:Enabled><tt:IPv4><tt:DHCP>false</tt:DHCP></tt:IPv4></tds:NetworkInterface>"
    "</tds:SetNetworkInterfaces>";

// One row per operation. A row with nullptr leaves the response record as the service prepared it,
// which is right for Set operations whose response has no content. A new operation added here
// automatically gets all three kinds of exchange in the test below.
std::vector<Operation> operations() {
  return {
      {"GetServices", "<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>",
       filler(sample_services)},
      {"GetServiceCapabilities", "<tds:GetServiceCapabilities/>", filler(sample_service_capabilities)},
      {"GetCapabilities", "<tds:GetCapabilities><tds:Category>All</tds:Category></tds:GetCapabilities>",
       filler(sample_capabilities)},
      {"GetHostname", "<tds:GetHostname/>", filler(sample_hostname)},
      {"SetHostname", "<tds:SetHostname><tds:Name>cam</tds:Name></tds:SetHostname>", nullptr},
      {"GetDNS", "<tds:GetDNS/>", filler(sample_dns)},
      {"SetDNS", "<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP></tds:SetDNS>", nullptr},
      {"GetNTP", "<tds:GetNTP/>", filler(sample_ntp)},
      {"SetNTP", "<tds:SetNTP><tds:FromDHCP>true</tds:FromDHCP></tds:SetNTP>", nullptr},
      {"GetNetworkInterfaces", "<tds:GetNetworkInterfaces/>", filler(sample_interfaces)},
      {"SetNetworkInterfaces", kSetInterfaces,
       [](struct soap *, void *rs) {
         // RebootNeeded is a plain boolean that is written either way. The true case is covered
         // here and the untouched false case in NetworkResponses.
         static_cast<_tds__SetNetworkInterfacesResponse *>(rs)->RebootNeeded = xsd__boolean__true_;
       }},
      {"GetNetworkProtocols", "<tds:GetNetworkProtocols/>", filler(sample_protocols)},
      {"GetNetworkDefaultGateway", "<tds:GetNetworkDefaultGateway/>", filler(sample_gateway)},
      {"SetNetworkDefaultGateway",
       "<tds:SetNetworkDefaultGateway><tds:IPv4Address>192.0.2.1</tds:IPv4Address></tds:SetNetworkDefaultGateway>",
       nullptr},
      {"GetRelayOutputs", "<tds:GetRelayOutputs/>", filler(sample_relays)},
      {"SetRelayOutputSettings",
       "<tds:SetRelayOutputSettings><tds:RelayOutputToken>relay0</tds:RelayOutputToken><tds:Properties>"
       "<tt:Mode>Bistable</tt:Mode><tt:DelayTime>PT1S</tt:DelayTime><tt:IdleState>closed</tt:IdleState>"
       "</tds:Properties></tds:SetRelayOutputSettings>",
       nullptr},
      {"SetRelayOutputState",
       "<tds:SetRelayOutputState><tds:RelayOutputToken>relay0</tds:RelayOutputToken>"
       "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>",
       nullptr},
  };
}

// Each operation reaches its own skeleton and handler, by action and by
// element, and its response is schema-valid.
TEST_F(Served, EveryOperationByActionAndByElement) {
  for (const Operation &op : operations()) {
    // The same assertions run for every row, so the trace is what tells which operation a failure
    // belongs to.
    SCOPED_TRACE(op.name);
    const std::string name = std::string("tds:") + op.name;
    // The hook is installed once per operation and serves all three exchanges below. It refers to
    // op and name by reference, and both live until the end of this iteration.
    set_hook(name, [&](struct soap *soap, void *rq, void *rs) {
      // A request record has to be handed over even for operations whose request element is empty,
      // such as GetDNS.
      EXPECT_NE(rq, nullptr);
      if (op.fill) op.fill(soap, rs);
      return 0;
    });
    // The first round names the operation in the action. The second passes an empty action, so the
    // operation can be found just from the first element of the body.
    for (const std::string &action : {kDev + op.name, std::string()}) {
      // Without this reset, the name recorded in the first round would still satisfy the check in
      // the second round even if no handler had been reached.
      last_operation.clear();
      Result r = exchange(soap12(op.request, action));
      EXPECT_EQ(r.rc, 0) << r.response;
      EXPECT_EQ(status_of(r.response), 200) << r.response;
      EXPECT_EQ(last_operation, name);
      // The closing bracket is left out of the search text, so the match holds whether the
      // response element has attributes, has content or is empty.
      EXPECT_NE(r.response.find("<" + name + "Response"), std::string::npos) << r.response;
      // The suffix gives each exchange its own label, for example GetDNS-action, GetDNS-element
      // and GetDNS-soap11, so that the saved responses of one operation stay apart.
      validate_later(std::string(op.name) + (action.empty() ? "-element" : "-action"), r.response);
    }
    // SOAP 1.1 with its SOAPAction header too.
    Result r = exchange(soap11(op.request, kDev + op.name));
    EXPECT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(last_operation, name);
    validate_later(std::string(op.name) + "-soap11", r.response);
  }
}

// A handler's failure becomes the fault, and nothing of the response is
// written.
TEST_F(Served, HandlerFailureIsTheFault) {
  set_hook("tds:GetNetworkInterfaces", [](struct soap *soap, void *, void *) {
    // The fault helper records the fault text in the context and returns SOAP_FAULT. The hook
    // passes that code on, and the exchange is expected to report the same code.
    return soap_receiver_fault(soap, "no interfaces", nullptr);
  });
  Result r = exchange(soap12("<tds:GetNetworkInterfaces/>"));
  EXPECT_EQ(r.rc, SOAP_FAULT);
  // The response name is counted without a prefix or bracket, so an opening tag, a closing tag or
  // a fragment of either would be noticed.
  EXPECT_EQ(count(r.response, "GetNetworkInterfacesResponse"), 0) << r.response;
  EXPECT_NE(r.response.find("no interfaces"), std::string::npos) << r.response;
}

// ---- services and capabilities ----------------------------------------------

TEST_F(Served, GetServicesIncludeCapability) {
  // The word true and the digit 0 are both valid booleans, while "yes" is a type error even
  // outside strict mode. A missing flag reads as false when lax. In strict mode the error depends
  // on what is found instead: an empty element gives SOAP_OCCURS, but a foreign child in the
  // flag's place gives SOAP_TAG_MISMATCH.
  struct Case {
    const char *name;
    std::string body;
    bool strict;
    int rc;
    xsd__boolean include;
  } cases[] = {
      {"True", "<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>", true, 0,
       xsd__boolean__true_},
      {"Zero", "<tds:GetServices><tds:IncludeCapability>0</tds:IncludeCapability></tds:GetServices>", true, 0,
       xsd__boolean__false_},
      {"MissingLax", "<tds:GetServices/>", false, 0, xsd__boolean__false_},
      {"MissingEmptyStrict", "<tds:GetServices/>", true, SOAP_OCCURS, xsd__boolean__false_},
      {"MissingStrict", "<tds:GetServices><x:Other xmlns:x=\"urn:test:x\"/></tds:GetServices>", true,
       SOAP_TAG_MISMATCH, xsd__boolean__false_},
      {"NotBoolean", "<tds:GetServices><tds:IncludeCapability>yes</tds:IncludeCapability></tds:GetServices>", false,
       SOAP_TYPE, xsd__boolean__false_},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The callback looks at the request as the handler received it, while the result code is
    // checked separately afterwards, since a rejected request is judged by its code alone.
    Result r = request<_tds__GetServices>("tds:GetServices", c.body, [&](auto *rq) {
      ASSERT_NE(rq, nullptr);
      EXPECT_EQ(rq->IncludeCapability, c.include);
    }, c.strict);
    EXPECT_EQ(r.rc, c.rc) << r.response;
  }
}

// The service's capabilities element goes out verbatim inside
// "tds:Capabilities", and the service's wildcard after its version.
TEST_F(Served, GetServicesWritesCapabilitiesVerbatim) {
  std::string out = respond<_tds__GetServicesResponse>(
      "tds:GetServices", "<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>",
      [](struct soap *soap, auto *r) {
        // The full sample is built first and then extended, so the first service still has its
        // capabilities when the second one gains a wildcard element.
        sample_services(soap, r);
        // The size counts the strings in the wildcard array, and each string is one complete
        // element including its own namespace declaration.
        r->Service[1].__size = 1;
        r->Service[1].__any = make<char *>(soap);
        r->Service[1].__any[0] = text("<x:Note xmlns:x=\"urn:test:x\">a &amp; b</x:Note>");
      });
  // The search text spans from the address to the end of the service, which pins the order as
  // address, capabilities, version. Capabilities are nested twice because the sample text already
  // contains the element.
  EXPECT_NE(out.find("<tds:XAddr>http://192.0.2.7:8080/onvif/device_service</tds:XAddr><tds:Capabilities>"
                     "<tds:Capabilities><tds:Network NTP=\"1\"/><tds:Security UsernameToken=\"true\"/>"
                     "<tds:System DiscoveryBye=\"true\"/></tds:Capabilities></tds:Capabilities><tds:Version>"
                     "<tt:Major>2</tt:Major><tt:Minor>40</tt:Minor></tds:Version></tds:Service>"),
            std::string::npos)
      << out;
  // The ampersand stays as a single &amp; in the output. Had the text been escaped again on
  // writing, it would read &amp;amp; and this search would fail.
  EXPECT_NE(out.find("</tds:Version><x:Note xmlns:x=\"urn:test:x\">a &amp; b</x:Note></tds:Service>"),
            std::string::npos)
      << out;
  // The closing bracket belongs to the search text, so names that merely begin with Service are
  // not counted.
  EXPECT_EQ(count(out, "<tds:Service>"), 2);
}

// The first part sets a single attribute and the second uses the full sample. Together they show
// that null fields leave no trace and that set ones come out in a fixed order.
TEST_F(Served, GetServiceCapabilitiesAttributesOnly) {
  std::string out = respond<_tds__GetServiceCapabilitiesResponse>(
      "tds:GetServiceCapabilities", "<tds:GetServiceCapabilities/>", [](struct soap *soap, auto *r) {
        r->Capabilities = make<tds__DeviceServiceCapabilities>(soap);
        r->Capabilities->Network = make<tds__NetworkCapabilities>(soap);
        r->Capabilities->Network->NTP = number(soap, 2);
      });
  // The records for security, system and misc are null and therefore absent. An element that has
  // attributes but no content is written as a start and an end tag, so searching for a
  // self-closing form would not match.
  EXPECT_NE(out.find("<tds:Capabilities><tds:Network NTP=\"2\"></tds:Network></tds:Capabilities>"),
            std::string::npos)
      << out;

  out = respond<_tds__GetServiceCapabilitiesResponse>("tds:GetServiceCapabilities", "<tds:GetServiceCapabilities/>",
                                                       sample_service_capabilities);
  // The sample sets NTP before ZeroConfiguration, yet the output has them the other way round: the
  // order comes from the writer, not from the order of assignment.
  EXPECT_NE(out.find("<tds:Network ZeroConfiguration=\"true\" NTP=\"2\">"), std::string::npos) << out;
  EXPECT_NE(out.find("<tds:Security TLS1.2=\"true\" X.509Token=\"false\" UsernameToken=\"true\" "
                     "SupportedEAPMethods=\"13 25\" MaxUsers=\"8\">"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<tds:Misc AuxiliaryCommands=\"tt:Wiper|On tt:Wiper|Off\">"), std::string::npos) << out;
}

// Compares runs of adjacent elements instead of single ones, since the order of children matters
// to the schema and a search for each element on its own would miss a swap.
TEST_F(Served, CapabilityTreeOrder) {
  // The request names no category and the handler still answers with the full tree. What to
  // include is the handler's decision; the service layer writes whatever the record holds.
  std::string out = respond<_tds__GetCapabilitiesResponse>("tds:GetCapabilities", "<tds:GetCapabilities/>",
                                                           sample_capabilities);
  // Two supported versions in array order, after FirmwareUpgrade.
  EXPECT_NE(out.find("<tt:FirmwareUpgrade>true</tt:FirmwareUpgrade><tt:SupportedVersions><tt:Major>2</tt:Major>"
                     "<tt:Minor>4</tt:Minor></tt:SupportedVersions><tt:SupportedVersions><tt:Major>2</tt:Major>"
                     "<tt:Minor>2</tt:Minor></tt:SupportedVersions><tt:Extension>"),
            std::string::npos)
      << out;
  // The plus entry first in the extension, then DeviceIO.
  EXPECT_NE(out.find("<tt:Extension><tvxt:Plus><tvxt:XAddr>http://192.0.2.7/onvif/plus_service</tvxt:XAddr>"
                     "<tvxt:PTZTrack>false</tvxt:PTZTrack><tvxt:PrivacyMask>false</tvxt:PrivacyMask>"
                     "<tvxt:H265>true</tvxt:H265><tvxt:SVAC>false</tvxt:SVAC>"
                     "<tvxt:OperationPtzArea>false</tvxt:OperationPtzArea></tvxt:Plus><tt:DeviceIO>"),
            std::string::npos)
      << out;
  // The two spellings of the multicast flag.
  EXPECT_NE(out.find("<tt:StreamingCapabilities><tt:RTP_TCP>true</tt:RTP_TCP></tt:StreamingCapabilities>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<tt:Receiver><tt:XAddr>http://192.0.2.7/onvif/receiver_service</tt:XAddr>"
                     "<tt:RTP_Multicast>true</tt:RTP_Multicast><tt:RTP_TCP>false</tt:RTP_TCP>"),
            std::string::npos)
      << out;
  // The 0 for the input connectors shows that a pointer to zero is written and not treated as
  // missing.
  EXPECT_NE(out.find("<tt:IO><tt:InputConnectors>0</tt:InputConnectors><tt:RelayOutputs>2</tt:RelayOutputs></tt:IO>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<tt:Security><tt:TLS1.1>false</tt:TLS1.1><tt:TLS1.2>true</tt:TLS1.2>"), std::string::npos)
      << out;
  // The sample never sets the TLS 1.0, 802.1X and remote user flags, so they appear as false. The
  // EAP method, a list with one entry, sits between the latter two.
  EXPECT_NE(out.find("<tt:Extension><tt:TLS1.0>false</tt:TLS1.0><tt:Extension><tt:Dot1X>false</tt:Dot1X>"
                     "<tt:SupportedEAPMethod>13</tt:SupportedEAPMethod><tt:RemoteUserHandling>false"),
            std::string::npos)
      << out;
  // Elsewhere validate_later receives a complete HTTP response, whereas out is just the body. The
  // blank line put in front stands in for the end of the headers.
  validate_later("capabilities", "\r\n\r\n" + out);
}

// The expected text covers the response element from start to end, so an element written for one
// of the null siblings of Device would break the match.
TEST_F(Served, CapabilityTreeWithDeviceOnly) {
  std::string out = respond<_tds__GetCapabilitiesResponse>(
      "tds:GetCapabilities", "<tds:GetCapabilities><tds:Category>Device</tds:Category></tds:GetCapabilities>",
      [](struct soap *soap, auto *r) {
        r->Capabilities = make<tt__Capabilities>(soap);
        r->Capabilities->Device = make<tt__DeviceCapabilities>(soap);
        r->Capabilities->Device->XAddr = text("http://192.0.2.7/onvif/device_service");
      });
  EXPECT_NE(out.find("<tds:GetCapabilitiesResponse><tds:Capabilities><tt:Device><tt:XAddr>"
                     "http://192.0.2.7/onvif/device_service</tt:XAddr></tt:Device></tds:Capabilities>"
                     "</tds:GetCapabilitiesResponse>"),
            std::string::npos)
      << out;
  validate_later("device-only", "\r\n\r\n" + out);
}

// Categories: in document order; a number outside the map is a code only
// outside strict mode; a word outside the map is a type error.
TEST_F(Served, GetCapabilitiesCategories) {
  // The expected codes follow the enumeration: All is 0, Analytics 1, Device 2, Events 3, Imaging
  // 4, Media 5 and PTZ 6. Thus 6 is accepted even in strict mode, 7 is kept just when lax, and
  // "media" in lower case is refused in both modes' terms as an unknown word.
  struct Case {
    const char *name;
    std::string categories;
    bool strict;
    int rc;
    std::vector<int> codes;
  } cases[] = {
      {"MediaPTZ", "<tds:Category>Media</tds:Category><tds:Category>PTZ</tds:Category>", true, 0, {5, 6}},
      {"None", "", true, 0, {}},
      {"AllKinds", "<tds:Category>All</tds:Category><tds:Category>Analytics</tds:Category>"
                   "<tds:Category>Device</tds:Category><tds:Category>Events</tds:Category>"
                   "<tds:Category>Imaging</tds:Category>", false, 0, {0, 1, 2, 3, 4}},
      {"NumberInRangeStrict", "<tds:Category>6</tds:Category>", true, 0, {6}},
      {"NumberLax", "<tds:Category>Events</tds:Category><tds:Category>7</tds:Category>", false, 0, {3, 7}},
      {"NumberStrict", "<tds:Category>7</tds:Category>", true, SOAP_TYPE, {}},
      {"NegativeStrict", "<tds:Category>-1</tds:Category>", true, SOAP_TYPE, {}},
      {"WrongCase", "<tds:Category>media</tds:Category>", false, SOAP_TYPE, {}},
      {"Word", "<tds:Category>Storage</tds:Category>", false, SOAP_TYPE, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = request<_tds__GetCapabilities>(
        "tds:GetCapabilities", "<tds:GetCapabilities>" + c.categories + "</tds:GetCapabilities>",
        [&](auto *rq) {
          ASSERT_NE(rq, nullptr);
          // Fatal on purpose: the loop below indexes the array by the expected count, so a shorter
          // list must end the callback before it is read.
          ASSERT_EQ(rq->__sizeCategory, static_cast<int>(c.codes.size()));
          // Read through code because the NumberLax row stores 7, for which there is no enumerator
          // to compare with.
          for (size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(code(&rq->Category[i]), c.codes[i]);
          // With no category given, the array pointer itself has to be null, not merely the count
          // zero.
          if (c.codes.empty()) {
            EXPECT_EQ(rq->Category, nullptr);
          }
        },
        c.strict);
    EXPECT_EQ(r.rc, c.rc) << r.response;
  }
}

// ---- network configuration ----------------------------------------------------

TEST_F(Served, SetDNSFromDHCPWithDomainsAndServer) {
  // The two search domains are separated by other elements and the address comes before its type.
  // Even in strict mode children may arrive in any order, and repeated ones are gathered into one
  // list in the order they appear.
  Result r = request<_tds__SetDNS>(
      "tds:SetDNS",
      "<tds:SetDNS><tds:SearchDomain>a.example</tds:SearchDomain><tds:FromDHCP>true</tds:FromDHCP>"
      "<tds:DNSManual><tt:IPv4Address>192.0.2.53</tt:IPv4Address><tt:Type>IPv4</tt:Type></tds:DNSManual>"
      "<tds:SearchDomain>b.example</tds:SearchDomain></tds:SetDNS>",
      [](auto *rq) {
        ASSERT_NE(rq, nullptr);
        EXPECT_EQ(rq->FromDHCP, xsd__boolean__true_);
        // The counts are asserted fatally before the arrays are indexed, so a short list ends the
        // callback instead of being read past its end.
        ASSERT_EQ(rq->__sizeSearchDomain, 2);
        EXPECT_STREQ(rq->SearchDomain[0], "a.example");
        EXPECT_STREQ(rq->SearchDomain[1], "b.example");
        ASSERT_EQ(rq->__sizeDNSManual, 1);
        EXPECT_EQ(rq->DNSManual[0].Type, tt__IPType__IPv4);
        EXPECT_STREQ(rq->DNSManual[0].IPv4Address, "192.0.2.53");
        EXPECT_EQ(rq->DNSManual[0].IPv6Address, nullptr);
      },
      true);
  EXPECT_EQ(r.rc, 0) << r.response;
  EXPECT_NE(r.response.find("<tds:SetDNSResponse"), std::string::npos);
}

// Two hosts of different types in one request show that fields do not carry over from one entry to
// the next: the DNS host must have null addresses and no extension, while the second has both an
// address and an extension.
TEST_F(Served, SetNTPHosts) {
  Result r = request<_tds__SetNTP>(
      "tds:SetNTP",
      "<tds:SetNTP><tds:FromDHCP>false</tds:FromDHCP><tds:NTPManual><tt:Type>DNS</tt:Type>"
      "<tt:DNSname>pool.ntp.org</tt:DNSname></tds:NTPManual><tds:NTPManual><tt:Type>IPv6</tt:Type>"
      "<tt:IPv6Address>2001:db8::123</tt:IPv6Address><tt:Extension><x:E xmlns:x=\"urn:test:x\"/></tt:Extension>"
      "</tds:NTPManual></tds:SetNTP>",
      [](auto *rq) {
        ASSERT_NE(rq, nullptr);
        ASSERT_EQ(rq->__sizeNTPManual, 2);
        const tt__NetworkHost &dns = rq->NTPManual[0];
        EXPECT_EQ(dns.Type, tt__NetworkHostType__DNS);
        EXPECT_STREQ(dns.DNSname, "pool.ntp.org");
        EXPECT_EQ(dns.IPv4Address, nullptr);
        EXPECT_EQ(dns.IPv6Address, nullptr);
        EXPECT_EQ(dns.Extension, nullptr);
        const tt__NetworkHost &v6 = rq->NTPManual[1];
        EXPECT_EQ(v6.Type, tt__NetworkHostType__IPv6);
        EXPECT_STREQ(v6.IPv6Address, "2001:db8::123");
        ASSERT_NE(v6.Extension, nullptr);
        ASSERT_EQ(v6.Extension->__size, 1);
        // An unknown element inside the extension is kept as text. The test searches for its name
        // only, so the exact way the element is written back is left open.
        EXPECT_NE(std::strstr(v6.Extension->__any[0], "x:E"), nullptr);
      },
      true);
  EXPECT_EQ(r.rc, 0) << r.response;
}

TEST_F(Served, SetNTPStrictNeedsHostType) {
  // The host has a name but no type. Strict mode does not infer DNS from the element used; it
  // reports the missing required child as SOAP_OCCURS.
  Result r = request<_tds__SetNTP>(
      "tds:SetNTP",
      "<tds:SetNTP><tds:FromDHCP>false</tds:FromDHCP><tds:NTPManual><tt:DNSname>pool.ntp.org</tt:DNSname>"
      "</tds:NTPManual></tds:SetNTP>",
      [](auto *) {}, true);
  EXPECT_EQ(r.rc, SOAP_OCCURS);
}

TEST_F(Served, SetHostnameAndGateway) {
  Result r = request<_tds__SetHostname>("tds:SetHostname", "<tds:SetHostname><tds:Name>cam-2</tds:Name></tds:SetHostname>",
                                        [](auto *rq) {
                                          ASSERT_NE(rq, nullptr);
                                          EXPECT_STREQ(rq->Name, "cam-2");
                                        });
  EXPECT_EQ(r.rc, 0);
  // An empty gateway request is valid in strict mode, because both address lists may have zero
  // entries. The handler sees this as two zero counts.
  r = request<_tds__SetNetworkDefaultGateway>("tds:SetNetworkDefaultGateway", "<tds:SetNetworkDefaultGateway/>",
                                              [](auto *rq) {
                                                ASSERT_NE(rq, nullptr);
                                                EXPECT_EQ(rq->__sizeIPv4Address, 0);
                                                EXPECT_EQ(rq->__sizeIPv6Address, 0);
                                              },
                                              true);
  EXPECT_EQ(r.rc, 0);
  // The IPv6 address comes first in the document although the lists are separate. Each address
  // lands in the list for its own element name, giving counts of 2 and 1.
  r = request<_tds__SetNetworkDefaultGateway>(
      "tds:SetNetworkDefaultGateway",
      "<tds:SetNetworkDefaultGateway><tds:IPv6Address>2001:db8::1</tds:IPv6Address>"
      "<tds:IPv4Address>192.0.2.1</tds:IPv4Address><tds:IPv4Address>192.0.2.2</tds:IPv4Address>"
      "</tds:SetNetworkDefaultGateway>",
      [](auto *rq) {
        ASSERT_NE(rq, nullptr);
        ASSERT_EQ(rq->__sizeIPv4Address, 2);
        EXPECT_STREQ(rq->IPv4Address[1], "192.0.2.2");
        ASSERT_EQ(rq->__sizeIPv6Address, 1);
        EXPECT_STREQ(rq->IPv6Address[0], "2001:db8::1");
      });
  EXPECT_EQ(r.rc, 0);
}

// Writes the interface before the token, and takes the token as a parameter so that the length
// limit can be tested. The inner text may be empty, which still yields a NetworkInterface element.
std::string set_interfaces(const std::string &inner, const std::string &token = "eth0") {
  return "<tds:SetNetworkInterfaces><tds:NetworkInterface>" + inner + "</tds:NetworkInterface><tds:InterfaceToken>" +
         token + "</tds:InterfaceToken></tds:SetNetworkInterfaces>";
}

// The gateway inside the inner extension record reaches the handler; without
// the inner element the outer extension's pointer stays null.
TEST_F(Served, SetNetworkInterfacesInnerExtension) {
  Result r = request<_tds__SetNetworkInterfaces>(
      "tds:SetNetworkInterfaces",
      set_interfaces("<tt:Extension><x:Vendor xmlns:x=\"urn:test:x\">v</x:Vendor><tt:Extension>"
                     "<tt:IPv4NetworkGateway>192.0.2.254</tt:IPv4NetworkGateway></tt:Extension></tt:Extension>"),
      [](auto *rq) {
        ASSERT_NE(rq, nullptr);
        EXPECT_STREQ(rq->InterfaceToken, "eth0");
        ASSERT_NE(rq->NetworkInterface, nullptr);
        auto *x = rq->NetworkInterface->Extension;
        ASSERT_NE(x, nullptr);
        ASSERT_NE(x->Extension, nullptr);
        EXPECT_STREQ(x->Extension->IPv4NetworkGateway, "192.0.2.254");
        // The count is 1 because just the vendor element goes into the wildcard list. The inner
        // tt:Extension is recognised and read into its own field, so it is not kept a second time
        // as text.
        ASSERT_EQ(x->__size, 1);
        EXPECT_NE(std::strstr(x->__any[0], "<x:Vendor"), nullptr);
        // Settings missing from the request arrive as null pointers, which lets a handler tell
        // "leave unchanged" from an explicit value.
        EXPECT_EQ(rq->NetworkInterface->Enabled, nullptr);
        EXPECT_EQ(rq->NetworkInterface->MTU, nullptr);
      },
      true);
  EXPECT_EQ(r.rc, 0) << r.response;

  // A known child other than the inner extension fills its own list and must not cause an inner
  // record to be created.
  r = request<_tds__SetNetworkInterfaces>(
      "tds:SetNetworkInterfaces", set_interfaces("<tt:Extension><tt:Dot3/></tt:Extension>"), [](auto *rq) {
        ASSERT_NE(rq, nullptr);
        auto *x = rq->NetworkInterface->Extension;
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->Extension, nullptr);
        EXPECT_EQ(x->__sizeDot3, 1);
      });
  EXPECT_EQ(r.rc, 0) << r.response;

  // The inner record's gateway is required in strict mode only.
  for (bool strict : {false, true}) {
    // The inner element is present but empty. The lax run gives a record whose gateway is null, so
    // a handler has to check both the record and the field; the strict run is refused with
    // SOAP_OCCURS.
    r = request<_tds__SetNetworkInterfaces>(
        "tds:SetNetworkInterfaces", set_interfaces("<tt:Extension><tt:Extension/></tt:Extension>"), [](auto *rq) {
          ASSERT_NE(rq, nullptr);
          ASSERT_NE(rq->NetworkInterface->Extension->Extension, nullptr);
          EXPECT_EQ(rq->NetworkInterface->Extension->Extension->IPv4NetworkGateway, nullptr);
        },
        strict);
    EXPECT_EQ(r.rc, strict ? SOAP_OCCURS : 0) << r.response;
  }
}

// The settings are shuffled at every level, for instance IPv6 before IPv4 and Speed before
// AutoNegotiation, and strict mode accepts them. What is checked is that every value still reaches
// its own field.
TEST_F(Served, SetNetworkInterfacesSettings) {
  Result r = request<_tds__SetNetworkInterfaces>(
      "tds:SetNetworkInterfaces",
      set_interfaces("<tt:IPv6><tt:DHCP>Stateless</tt:DHCP><tt:Manual><tt:PrefixLength>64</tt:PrefixLength>"
                     "<tt:Address>2001:db8::7</tt:Address></tt:Manual><tt:AcceptRouterAdvert>false"
                     "</tt:AcceptRouterAdvert></tt:IPv6><tt:MTU>1400</tt:MTU><tt:Link><tt:Duplex>Half</tt:Duplex>"
                     "<tt:Speed>10</tt:Speed><tt:AutoNegotiation>false</tt:AutoNegotiation></tt:Link>"
                     "<tt:IPv4><tt:Manual><tt:Address>192.0.2.8</tt:Address><tt:PrefixLength>24</tt:PrefixLength>"
                     "</tt:Manual><tt:Enabled>1</tt:Enabled></tt:IPv4><tt:Enabled>true</tt:Enabled>"),
      [](auto *rq) {
        ASSERT_NE(rq, nullptr);
        auto *n = rq->NetworkInterface;
        ASSERT_NE(n, nullptr);
        ASSERT_NE(n->Enabled, nullptr);
        EXPECT_EQ(*n->Enabled, xsd__boolean__true_);
        ASSERT_NE(n->MTU, nullptr);
        EXPECT_EQ(*n->MTU, 1400);
        ASSERT_NE(n->Link, nullptr);
        EXPECT_EQ(n->Link->AutoNegotiation, xsd__boolean__false_);
        EXPECT_EQ(n->Link->Speed, 10);
        EXPECT_EQ(n->Link->Duplex, tt__Duplex__Half);
        ASSERT_NE(n->IPv4, nullptr);
        ASSERT_NE(n->IPv4->Enabled, nullptr);
        // The IPv4 part does not mention DHCP, so the pointer is null. IPv6 sends
        // AcceptRouterAdvert as false and gets a pointer to false; the two cases must stay
        // distinguishable.
        EXPECT_EQ(n->IPv4->DHCP, nullptr);
        ASSERT_EQ(n->IPv4->__sizeManual, 1);
        EXPECT_STREQ(n->IPv4->Manual[0].Address, "192.0.2.8");
        EXPECT_EQ(n->IPv4->Manual[0].PrefixLength, 24);
        ASSERT_NE(n->IPv6, nullptr);
        ASSERT_NE(n->IPv6->DHCP, nullptr);
        EXPECT_EQ(*n->IPv6->DHCP, tt__IPv6DHCPConfiguration__Stateless);
        ASSERT_NE(n->IPv6->AcceptRouterAdvert, nullptr);
        EXPECT_EQ(*n->IPv6->AcceptRouterAdvert, xsd__boolean__false_);
        EXPECT_EQ(n->IPv6->Enabled, nullptr);
        ASSERT_EQ(n->IPv6->__sizeManual, 1);
        EXPECT_STREQ(n->IPv6->Manual[0].Address, "2001:db8::7");
      },
      true);
  EXPECT_EQ(r.rc, 0) << r.response;
}

TEST_F(Served, SetNetworkInterfacesRejections) {
  // One character more than the Token64 row uses; that row is accepted in strict mode and this one
  // ends in SOAP_LENGTH, which places the limit at exactly 64.
  const std::string long_token(65, 't');
  // Several rows send the same body in both modes. Numbers outside the enumeration, an incomplete
  // link and a missing interface pass when lax and fail when strict, whereas an unknown word or a
  // non-numeric MTU is a type error even when lax.
  struct Case {
    const char *name;
    std::string body;
    bool strict;
    int rc;
  } cases[] = {
      {"DHCPNumberLax", set_interfaces("<tt:IPv6><tt:DHCP>7</tt:DHCP></tt:IPv6>"), false, 0},
      {"DHCPNumberStrict", set_interfaces("<tt:IPv6><tt:DHCP>7</tt:DHCP></tt:IPv6>"), true, SOAP_TYPE},
      {"DHCPWord", set_interfaces("<tt:IPv6><tt:DHCP>stateless</tt:DHCP></tt:IPv6>"), false, SOAP_TYPE},
      {"MTUNotInt", set_interfaces("<tt:MTU>big</tt:MTU>"), false, SOAP_TYPE},
      {"Token64", set_interfaces("", std::string(64, 't')), true, 0},
      {"Token65Strict", set_interfaces("", long_token), true, SOAP_LENGTH},
      {"NoInterfaceStrict", "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken>"
                            "</tds:SetNetworkInterfaces>", true, SOAP_OCCURS},
      {"NoInterfaceLax", "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken>"
                         "</tds:SetNetworkInterfaces>", false, 0},
      {"LinkIncompleteStrict", set_interfaces("<tt:Link><tt:Speed>10</tt:Speed></tt:Link>"), true, SOAP_OCCURS},
      {"LinkIncompleteLax", set_interfaces("<tt:Link><tt:Speed>10</tt:Speed></tt:Link>"), false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The callback is empty since these rows are judged by the result code alone.
    Result r = request<_tds__SetNetworkInterfaces>("tds:SetNetworkInterfaces", c.body, [](auto *) {}, c.strict);
    EXPECT_EQ(r.rc, c.rc) << r.response;
  }
  // The table shows that 7 is accepted outside strict mode; this request also shows that the
  // number reaches the handler unchanged. It passes no strict argument and so relies on the
  // default being lax.
  Result r = request<_tds__SetNetworkInterfaces>(
      "tds:SetNetworkInterfaces", set_interfaces("<tt:IPv6><tt:DHCP>7</tt:DHCP></tt:IPv6>"), [](auto *rq) {
        ASSERT_NE(rq, nullptr);
        // DHCP is an optional field, already a pointer to the enumeration, so it is handed to code
        // without taking its address.
        EXPECT_EQ(code(rq->NetworkInterface->IPv6->DHCP), 7);
      });
  EXPECT_EQ(r.rc, 0);
}

// Wireless settings in the request: SSID and key bytes from hex text, the
// passphrase untouched, and hex that is not hex refused.
TEST_F(Served, SetNetworkInterfacesWireless) {
  // Builds a complete wireless block in which just the SSID text and the content of the PSK
  // element vary, so each request below differs from a valid one in a single place.
  auto dot11 = [](const std::string &ssid, const std::string &psk) {
    return set_interfaces("<tt:Extension><tt:Dot11><tt:SSID>" + ssid +
                          "</tt:SSID><tt:Mode>Infrastructure</tt:Mode><tt:Alias>home</tt:Alias>"
                          "<tt:Priority>3</tt:Priority><tt:Security><tt:Mode>PSK</tt:Mode><tt:Algorithm>CCMP"
                          "</tt:Algorithm><tt:PSK>" + psk + "</tt:PSK></tt:Security></tt:Dot11></tt:Extension>");
  };
  Result r = request<_tds__SetNetworkInterfaces>(
      "tds:SetNetworkInterfaces",
      dot11("63616d00ff", "<tt:Key>000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f</tt:Key>"
                          "<tt:Passphrase> p &amp; q </tt:Passphrase>"),
      [](auto *rq) {
        ASSERT_NE(rq, nullptr);
        auto *x = rq->NetworkInterface->Extension;
        ASSERT_NE(x, nullptr);
        ASSERT_EQ(x->__sizeDot11, 1);
        const tt__Dot11Configuration &w = x->Dot11[0];
        // Ten hex digits make five bytes. The size has to be checked first, because the comparison
        // after it reads exactly five bytes.
        ASSERT_EQ(w.SSID.__size, 5);
        // Compared with memcmp because the fourth byte is zero; a string comparison would stop
        // there and never look at the final 0xFF.
        EXPECT_EQ(std::memcmp(w.SSID.__ptr, "cam\0\xff", 5), 0);
        EXPECT_EQ(w.Mode, tt__Dot11StationMode__Infrastructure);
        EXPECT_STREQ(w.Alias, "home");
        EXPECT_STREQ(w.Priority, "3");
        ASSERT_NE(w.Security, nullptr);
        EXPECT_EQ(w.Security->Mode, tt__Dot11SecurityMode__PSK);
        ASSERT_NE(w.Security->Algorithm, nullptr);
        EXPECT_EQ(*w.Security->Algorithm, tt__Dot11Cipher__CCMP);
        ASSERT_NE(w.Security->PSK, nullptr);
        ASSERT_NE(w.Security->PSK->Key, nullptr);
        // The key text has 64 hex digits and so yields 32 bytes. Checking the last one, index 31,
        // for 0x1f shows that the whole key was decoded.
        ASSERT_EQ(w.Security->PSK->Key->__size, 32);
        EXPECT_EQ(w.Security->PSK->Key->__ptr[31], 0x1f);
        // The entity is decoded to a plain ampersand, but the leading and trailing spaces stay,
        // since trimming them would change the passphrase.
        EXPECT_STREQ(w.Security->PSK->Passphrase, " p & q ");
      },
      true);
  EXPECT_EQ(r.rc, 0) << r.response;

  // A single digit is half a byte and cannot be decoded. Just failure is required here, not a
  // particular error code.
  r = request<_tds__SetNetworkInterfaces>("tds:SetNetworkInterfaces", dot11("6", ""), [](auto *) {});
  EXPECT_NE(r.rc, 0);
  r = request<_tds__SetNetworkInterfaces>("tds:SetNetworkInterfaces", dot11("61", "<tt:Key>zz</tt:Key>"),
                                          [](auto *) {});
  EXPECT_EQ(r.rc, SOAP_TYPE);
  // A PSK element without children still creates its record, with a null Key. Handlers need to
  // check the key pointer and not just the PSK record.
  r = request<_tds__SetNetworkInterfaces>("tds:SetNetworkInterfaces", dot11("61", ""), [](auto *rq) {
    ASSERT_NE(rq, nullptr);
    EXPECT_EQ(rq->NetworkInterface->Extension->Dot11[0].Security->PSK->Key, nullptr);
  });
  EXPECT_EQ(r.rc, 0);
}

// Interfaces out: the IPv4 configuration as manual addresses, link-local,
// DHCP address, DHCP flag; the IPv6 DHCP mode before the address lists; the
// SSID as hex.
TEST_F(Served, GetNetworkInterfacesWriteOrder) {
  std::string out = respond<_tds__GetNetworkInterfacesResponse>("tds:GetNetworkInterfaces",
                                                                "<tds:GetNetworkInterfaces/>", sample_interfaces);
  // The token is written as an attribute of the interface element, while the other values are
  // child elements.
  EXPECT_NE(out.find("<tds:NetworkInterfaces token=\"eth0\"><tt:Enabled>true</tt:Enabled><tt:Info><tt:Name>eth0"
                     "</tt:Name><tt:HwAddress>02:00:00:00:00:07</tt:HwAddress><tt:MTU>1500</tt:MTU></tt:Info>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<tt:Config><tt:Manual><tt:Address>192.0.2.7</tt:Address><tt:PrefixLength>24</tt:PrefixLength>"
                     "</tt:Manual><tt:Manual><tt:Address>198.51.100.7</tt:Address><tt:PrefixLength>16"
                     "</tt:PrefixLength></tt:Manual><tt:FromDHCP><tt:Address>203.0.113.7</tt:Address>"
                     "<tt:PrefixLength>24</tt:PrefixLength></tt:FromDHCP><tt:DHCP>true</tt:DHCP></tt:Config>"),
            std::string::npos)
      << out;
  // Enabled is false because the sample leaves it unset, and the DHCP mode comes straight after
  // the start of the configuration.
  EXPECT_NE(out.find("<tt:IPv6><tt:Enabled>false</tt:Enabled><tt:Config><tt:DHCP>Off</tt:DHCP><tt:LinkLocal>"
                     "<tt:Address>fe80::7</tt:Address>"),
            std::string::npos)
      << out;
  // Hex is written in upper case, although requests may use lower case as in the wireless test
  // above. Both forms describe the same five bytes.
  EXPECT_NE(out.find("<tt:Dot11><tt:SSID>63616D00FF</tt:SSID><tt:Mode>Infrastructure</tt:Mode>"), std::string::npos)
      << out;
  // The end of the tag is left out of the search, so a key element would be found with or without
  // attributes.
  EXPECT_EQ(count(out, "<tt:Key"), 0);
  validate_later("interfaces", "\r\n\r\n" + out);
}

TEST_F(Served, NetworkResponses) {
  std::string out = respond<_tds__GetNetworkProtocolsResponse>("tds:GetNetworkProtocols", "<tds:GetNetworkProtocols/>",
                                                               sample_protocols);
  // The second entry is checked because it has two ports, which come out as repeated Port elements
  // in array order.
  EXPECT_NE(out.find("<tds:NetworkProtocols><tt:Name>RTSP</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>554"
                     "</tt:Port><tt:Port>555</tt:Port></tds:NetworkProtocols>"),
            std::string::npos)
      << out;
  out = respond<_tds__GetDNSResponse>("tds:GetDNS", "<tds:GetDNS/>", sample_dns);
  // The type is written ahead of the address, whatever order a request might use, and each entry
  // has just the address element that belongs to its type.
  EXPECT_NE(out.find("<tt:FromDHCP>true</tt:FromDHCP><tt:SearchDomain>example.com</tt:SearchDomain><tt:DNSFromDHCP>"
                     "<tt:Type>IPv4</tt:Type><tt:IPv4Address>192.0.2.1</tt:IPv4Address></tt:DNSFromDHCP><tt:DNSManual>"
                     "<tt:Type>IPv6</tt:Type><tt:IPv6Address>2001:db8::1</tt:IPv6Address></tt:DNSManual>"),
            std::string::npos)
      << out;
  // A host name that comes from DHCP may be unknown, so Name is left null. The expected text shows
  // that the element is then omitted, not written empty.
  out = respond<_tds__GetHostnameResponse>("tds:GetHostname", "<tds:GetHostname/>", [](struct soap *soap, auto *r) {
    r->HostnameInformation = make<tt__HostnameInformation>(soap);
    r->HostnameInformation->FromDHCP = xsd__boolean__true_;
  });
  EXPECT_NE(out.find("<tds:HostnameInformation><tt:FromDHCP>true</tt:FromDHCP></tds:HostnameInformation>"),
            std::string::npos)
      << out;
  validate_later("hostname-from-dhcp", "\r\n\r\n" + out);
  // The handler does nothing and RebootNeeded is still written, as false, so the response stays
  // complete without any help from the handler.
  out = respond<_tds__SetNetworkInterfacesResponse>("tds:SetNetworkInterfaces", kSetInterfaces,
                                                    [](struct soap *, auto *) {});
  EXPECT_NE(out.find("<tds:SetNetworkInterfacesResponse><tds:RebootNeeded>false</tds:RebootNeeded>"), std::string::npos)
      << out;
}

// ---- relay outputs -------------------------------------------------------------

TEST_F(Served, GetRelayOutputsSecondWithoutProperties) {
  std::string out = respond<_tds__GetRelayOutputsResponse>(
      "tds:GetRelayOutputs", "<tds:GetRelayOutputs/>", [](struct soap *soap, auto *r) {
        sample_relays(soap, r);
        // Removing the properties and adding a wildcard element shows that the two are
        // independent: the second relay's output goes directly from its start tag to the foreign
        // element.
        r->RelayOutputs[1].Properties = nullptr;
        r->RelayOutputs[1].__size = 1;
        r->RelayOutputs[1].__any = make<char *>(soap);
        r->RelayOutputs[1].__any[0] = text("<x:Wire xmlns:x=\"urn:test:x\">3</x:Wire>");
      });
  EXPECT_NE(out.find("<tds:RelayOutputs token=\"relay0\"><tt:Properties><tt:Mode>Monostable</tt:Mode><tt:DelayTime>"
                     "PT5S</tt:DelayTime><tt:IdleState>open</tt:IdleState></tt:Properties></tds:RelayOutputs>"
                     "<tds:RelayOutputs token=\"relay1\"><x:Wire xmlns:x=\"urn:test:x\">3</x:Wire></tds:RelayOutputs>"),
            std::string::npos)
      << out;
  // A count of 3 with no array behind it. The writer has to check the pointer before it trusts the
  // count, and the expected result is an empty response element.
  out = respond<_tds__GetRelayOutputsResponse>("tds:GetRelayOutputs", "<tds:GetRelayOutputs/>",
                                               [](struct soap *, auto *r) { r->__sizeRelayOutputs = 3; });
  EXPECT_NE(out.find("<tds:GetRelayOutputsResponse></tds:GetRelayOutputsResponse>"), std::string::npos) << out;
}

TEST_F(Served, SetRelayOutputState) {
  // Code 0 is active and 1 is inactive. The words are case sensitive even when lax, so "Inactive"
  // is a type error, while the number 2 is kept as it came outside strict mode and refused within
  // it.
  struct Case {
    const char *name;
    const char *state;
    bool strict;
    int rc;
    int code;
  } cases[] = {
      {"Active", "active", true, 0, 0},   {"Inactive", "inactive", true, 0, 1},
      {"Capital", "Inactive", false, SOAP_TYPE, 0},
      {"NumberLax", "2", false, 0, 2},    {"NumberStrict", "2", true, SOAP_TYPE, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = request<_tds__SetRelayOutputState>(
        "tds:SetRelayOutputState",
        std::string("<tds:SetRelayOutputState><tds:LogicalState>") + c.state +
            "</tds:LogicalState><tds:RelayOutputToken>relay1</tds:RelayOutputToken></tds:SetRelayOutputState>",
        [&](auto *rq) {
          ASSERT_NE(rq, nullptr);
          // LogicalState is held directly in the record, hence the address operator. It is
          // compared as an int because the NumberLax row stores 2.
          EXPECT_EQ(code(&rq->LogicalState), c.code);
          EXPECT_STREQ(rq->RelayOutputToken, "relay1");
        },
        c.strict);
    EXPECT_EQ(r.rc, c.rc) << r.response;
    // The response element is expected just for accepted requests; rejected rows are fully
    // described by their result code.
    if (!c.rc) {
      EXPECT_NE(r.response.find("<tds:SetRelayOutputStateResponse"), std::string::npos);
    }
  }
}

TEST_F(Served, SetRelayOutputSettings) {
  // The delay is passed on as plain text and not parsed as a duration, so "  soon  " is accepted
  // and reaches the handler with its spaces. Judging the value is left to the handler.
  for (const char *delay : {"PT1M30S", "  soon  "}) {
    SCOPED_TRACE(delay);
    // Runs in the default lax mode, where the foreign element inside the properties is skipped.
    // The ForeignChildStrict row below sends such an element in strict mode and gets
    // SOAP_TAG_MISMATCH.
    Result r = request<_tds__SetRelayOutputSettings>(
        "tds:SetRelayOutputSettings",
        std::string("<tds:SetRelayOutputSettings><tds:Properties><tt:IdleState>closed</tt:IdleState><tt:DelayTime>") +
            delay + "</tt:DelayTime><tt:Mode>Bistable</tt:Mode><x:More xmlns:x=\"urn:test:x\"/></tds:Properties>"
                    "<tds:RelayOutputToken>relay0</tds:RelayOutputToken></tds:SetRelayOutputSettings>",
        [&](auto *rq) {
          ASSERT_NE(rq, nullptr);
          EXPECT_STREQ(rq->RelayOutputToken, "relay0");
          ASSERT_NE(rq->Properties, nullptr);
          EXPECT_EQ(rq->Properties->Mode, tt__RelayMode__Bistable);
          EXPECT_STREQ(rq->Properties->DelayTime, delay);
          EXPECT_EQ(rq->Properties->IdleState, tt__RelayIdleState__closed);
        });
    EXPECT_EQ(r.rc, 0) << r.response;
  }
  // The rows separate three kinds of strict failure: a missing required child gives SOAP_OCCURS,
  // an unexpected one SOAP_TAG_MISMATCH and a number outside the enumeration SOAP_TYPE. Outside
  // strict mode even properties marked nil are accepted, so a handler cannot count on having them
  // filled.
  struct Case {
    const char *name;
    std::string properties;
    bool strict;
    int rc;
  } cases[] = {
      {"MissingModeStrict", "<tds:Properties><tt:DelayTime>PT1S</tt:DelayTime><tt:IdleState>open</tt:IdleState>"
                            "</tds:Properties>", true, SOAP_OCCURS},
      {"MissingModeLax", "<tds:Properties><tt:DelayTime>PT1S</tt:DelayTime></tds:Properties>", false, 0},
      {"NilProperties", "<tds:Properties xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>",
       false, 0},
      {"ForeignChildStrict", "<tds:Properties><tt:Mode>Bistable</tt:Mode><tt:DelayTime>PT1S</tt:DelayTime>"
                             "<tt:IdleState>open</tt:IdleState><x:More xmlns:x=\"urn:test:x\"/></tds:Properties>",
       true, SOAP_TAG_MISMATCH},
      {"IdleNumberStrict", "<tds:Properties><tt:Mode>Bistable</tt:Mode><tt:DelayTime>PT1S</tt:DelayTime>"
                           "<tt:IdleState>2</tt:IdleState></tds:Properties>", true, SOAP_TYPE},
      {"ModeWord", "<tds:Properties><tt:Mode>bistable</tt:Mode></tds:Properties>", false, SOAP_TYPE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The token is present in every row, so a failure can come just from the properties being
    // tested.
    Result r = request<_tds__SetRelayOutputSettings>(
        "tds:SetRelayOutputSettings",
        "<tds:SetRelayOutputSettings><tds:RelayOutputToken>relay0</tds:RelayOutputToken>" + c.properties +
            "</tds:SetRelayOutputSettings>",
        [](auto *) {}, c.strict);
    EXPECT_EQ(r.rc, c.rc) << r.response;
  }
}

}  // namespace
