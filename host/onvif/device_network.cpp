// SPDX-License-Identifier: MIT
// Device service handlers: host name, DNS, NTP, network interfaces, protocols
// and the default gateway.  The settings live in the simulated camera's memory
// (host/sim/state.h) and are reported back after a change; the machine's own
// network is never touched.  The interface the camera is reached on reports
// the address the camera serves the request on, the same address the service
// addresses are built from; the simulated network's other hosts sit in the
// documentation range.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/net/connection.h"
#include "host/onvif/reply.h"
#include "host/stream/rtsp.h"
#include "host/sim/state.h"
#include "vesk_server.h"

using vesk_camera::Access;
using vesk_camera::Camera;
using vesk_camera::code;
using vesk_camera::eom;
using vesk_camera::fresh;
using vesk_camera::fresh_array;
using vesk_camera::kInvalidArgVal;
using vesk_camera::sender_fault;

using Host = vesk_camera::NetworkHost;
using Prefixed = vesk_camera::PrefixedAddress;
using Interface = vesk_camera::NetworkInterface;
using Network = vesk_camera::Network;

namespace {


// The address this request reached the camera on: the local address of the
// connection (the --listen address, or the one the client connected to when
// the camera listens on every address), as base_url gives it.
struct Served {
  int family = AF_UNSPEC;  // AF_INET, AF_INET6, or AF_UNSPEC when not an address
  std::string address;
  // Not read from the connection: served() picks it from the kind of address, and it stays 0 while
  // family is AF_UNSPEC.
  int prefix = 0;
  // Filled in even when the host is a name and family stays AF_UNSPEC, so GetNetworkProtocols can
  // still report a port. 80 stands unless the scheme is https or the base carries a valid port.
  int port = 80;
};

// The scheme sets the default port, the text up to the first slash is split into host and port,
// and inet_pton then decides the family. With https and "[::1]:8443", port starts at 443, the host
// becomes "::1", the port text ":8443", and the result is AF_INET6, prefix 128, port 8443.
Served served(struct soap *soap) {
  Served at;
  const std::string base = vesk_camera::base_url(soap);  // "http[s]://HOST[:PORT]"
  // The views below point into base, so base has to stay alive and unchanged until the host is
  // copied into text.
  std::string_view authority(base);
  if (authority.substr(0, 8) == "https://") {
    // Set before the port text is parsed, so an explicit port replaces it and a missing or
    // malformed one leaves 443.
    at.port = 443;
    authority.remove_prefix(8);
  } else if (authority.substr(0, 7) == "http://") {
    authority.remove_prefix(7);
  } else {
    return at;
  }
  // Without a slash find() returns npos, and substr then keeps the whole rest.
  authority = authority.substr(0, authority.find('/'));
  std::string_view host = authority, port;
  // The bracketed form is handled before the search for a colon, because an IPv6 address contains
  // colons itself and rfind would cut it in two.
  if (!host.empty() && host[0] == '[') {
    size_t close = host.find(']');
    if (close == std::string_view::npos) return at;
    // The port is taken before host is narrowed, since both are cut from the same view. In
    // "[::1]:8443" close is 4, so port becomes ":8443" and host the 3 characters from index 1,
    // "::1".
    port = host.substr(close + 1);
    host = host.substr(1, close - 1);
  } else if (size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    // The colon stays in the port text, as in the bracketed branch, so the one check below serves
    // both forms.
    port = host.substr(colon);
    host = host.substr(0, colon);
  }
  if (port.size() > 1 && port[0] == ':') {
    int p = 0;
    // The number must use up the whole text: "80x" stops at the x, "65536" fails the range test
    // and a value too large for int sets ec. In those cases the scheme's default port stays.
    auto [end, ec] = std::from_chars(port.data() + 1, port.data() + port.size(), p);
    if (ec == std::errc() && end == port.data() + port.size() && p > 0 && p <= 65535) at.port = p;
  }
  // inet_pton needs a terminated string, which a view into the middle of base is not.
  std::string text(host);
  // Large enough for both families: inet_pton writes 4 bytes for IPv4 and 16 for IPv6.
  unsigned char buf[16];
  if (inet_pton(AF_INET, text.c_str(), buf) == 1) {
    at.family = AF_INET;
    // The prefix is a fixed choice by address: the loopback block 127.x.x.x gets 8, other IPv4
    // addresses get 24.
    at.prefix = buf[0] == 127 ? 8 : 24;
  } else if (inet_pton(AF_INET6, text.c_str(), buf) == 1) {
    static const unsigned char kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    at.family = AF_INET6;
    // Only the exact loopback address ::1 gets 128; other IPv6 addresses get 64.
    at.prefix = std::memcmp(buf, kLoopback, sizeof buf) == 0 ? 128 : 64;
  } else {
    return at;  // a Host name without a socket (in-memory exchanges): no address to report
  }
  at.address = std::move(text);
  return at;
}

char *dup(struct soap *soap, const std::string &s) { return vesk_camera::text(soap, s); }

bool ipv4(const char *s) {
  unsigned char buf[4];
  return s && inet_pton(AF_INET, s, buf) == 1;
}
// Tests the notation alone, so the unspecified address "::" passes here although unicast() refuses
// it. Null gives false, as in ipv4().
bool ipv6(const char *s) {
  unsigned char buf[16];
  return s && inet_pton(AF_INET6, s, buf) == 1;
}

// An address an interface can hold: not the unspecified address, not a
// multicast, reserved or broadcast one.
bool unicast(const char *s, bool v6) {
  unsigned char buf[16] = {};
  // The family is fixed by v6, so an IPv4 text checked with v6 set fails to parse and is refused.
  if (!s || inet_pton(v6 ? AF_INET6 : AF_INET, s, buf) != 1) return false;
  if (v6) {
    static const unsigned char kZero[16] = {};
    // IPv6 multicast addresses begin with the byte 0xff, and sixteen zero bytes are the
    // unspecified address. The loopback ::1 passes.
    return buf[0] != 0xff && std::memcmp(buf, kZero, sizeof buf) != 0;
  }
  return buf[0] != 0 && buf[0] < 224;
}

// Hosts of a request, checked: each must hold the address its type names.
int read_hosts(struct soap *soap, const struct tt__NetworkHost *in, int n, std::vector<Host> *out) {
  // Hosts are appended as they pass, so after a fault *out may hold the ones before the bad entry.
  // The caller has to drop the list in that case, as SetNTP does by returning.
  for (int i = 0; i < n; ++i) {
    switch (code(in[i].Type)) {
      case tt__NetworkHostType__IPv4:
        // ipv4() also refuses null, so the string stored on success is never built from a null
        // pointer. The IPv6 case works the same way.
        if (!ipv4(in[i].IPv4Address))
          return sender_fault(soap, kInvalidArgVal, "ter:InvalidIPv4Address", "Not an IPv4 address");
        out->push_back({tt__NetworkHostType__IPv4, in[i].IPv4Address});
        break;
      case tt__NetworkHostType__IPv6:
        if (!ipv6(in[i].IPv6Address))
          return sender_fault(soap, kInvalidArgVal, "ter:InvalidIPv6Address", "Not an IPv6 address");
        out->push_back({tt__NetworkHostType__IPv6, in[i].IPv6Address});
        break;
      case tt__NetworkHostType__DNS:
        // The null test comes first, so host_name() is called with a real string.
        if (!in[i].DNSname || !vesk_camera::host_name(in[i].DNSname, true))
          return sender_fault(soap, kInvalidArgVal, "ter:InvalidDnsName", "Not a DNS name");
        out->push_back({tt__NetworkHostType__DNS, in[i].DNSname});
        break;
      default:
        // An unknown type does not tell which member holds the address, so the whole request is
        // refused instead of the entry being skipped.
        return sender_fault(soap, kInvalidArgVal, nullptr, "Unknown host type");
    }
  }
  return SOAP_OK;
}

// The reverse of read_hosts: the single stored address goes into the member its type selects, and
// the other two are left untouched. The caller sets the matching size field from the same list.
struct tt__NetworkHost *write_hosts(struct soap *soap, const std::vector<Host> &hosts) {
  auto *out = fresh_array<struct tt__NetworkHost>(soap, hosts.size());
  // The test of out turns a failed allocation into zero rounds, and the null is returned to the
  // caller.
  for (size_t i = 0; out && i < hosts.size(); ++i) {
    out[i].Type = static_cast<enum tt__NetworkHostType>(hosts[i].type);
    char *a = dup(soap, hosts[i].address);
    if (hosts[i].type == tt__NetworkHostType__IPv4) out[i].IPv4Address = a;
    else if (hosts[i].type == tt__NetworkHostType__IPv6) out[i].IPv6Address = a;
    else out[i].DNSname = a;
  }
  return out;
}

// T is the IPv4 or the IPv6 address type of the reply; both have Address and PrefixLength, so one
// body serves them. The caller writes the count itself and must take it from the same list.
template <typename T>
T *prefixed(struct soap *soap, const std::vector<Prefixed> &list) {
  auto *out = fresh_array<T>(soap, list.size());
  for (size_t i = 0; out && i < list.size(); ++i) {
    out[i].Address = dup(soap, list[i].address);
    out[i].PrefixLength = list[i].prefix;
  }
  return out;
}

// Used for the search domains and both gateway lists. The result carries no length, so the caller
// sets the size field from the same list.
char **texts(struct soap *soap, const std::vector<std::string> &list) {
  auto *out = fresh_array<char *>(soap, list.size());
  for (size_t i = 0; out && i < list.size(); ++i) out[i] = dup(soap, list[i]);
  return out;
}

// write_interface calls this once for the administrative and once for the operational settings, so
// the reply holds two separate objects with equal values.
struct tt__NetworkInterfaceConnectionSetting *link(struct soap *soap, const Interface &i) {
  auto *l = fresh<struct tt__NetworkInterfaceConnectionSetting>(soap);
  if (!l) return nullptr;
  l->AutoNegotiation = i.auto_negotiation ? xsd__boolean__true_ : xsd__boolean__false_;
  l->Speed = i.speed;
  l->Duplex = static_cast<enum tt__Duplex>(i.duplex);
  return l;
}

xsd__boolean flag(bool b) { return b ? xsd__boolean__true_ : xsd__boolean__false_; }

// The addresses an interface reports in one family: those a client set
// (they take effect after a reboot, as SetNetworkInterfaces said), else, on
// the interface the camera is reached on, the address it serves on.
const std::vector<Prefixed> &own(const Interface &i, const std::vector<Prefixed> &set, const Served &at, int family,
                                 std::vector<Prefixed> *scratch) {
  // The result refers either to set or to *scratch, so both must outlive its use. On the serving
  // interface with nothing set, a request that came over IPv4 yields one entry for AF_INET and the
  // empty set for AF_INET6.
  if (!set.empty() || !i.serving || at.family != family) return set;
  // assign() replaces what an earlier call left, which lets write_interface pass the same scratch
  // for both families. It also means that the earlier result must no longer be in use.
  scratch->assign(1, {at.address, at.prefix});
  return *scratch;
}

int write_interface(struct soap *soap, const Interface &i, const Served &at, struct tt__NetworkInterface *out) {
  // The token, name and hardware address are handed over as pointers, not copied. They have to
  // stay valid until the reply is sent, which happens after the lock is released.
  out->token = const_cast<char *>(i.token);
  out->Enabled = flag(i.enabled);
  auto *info = out->Info = fresh<struct tt__NetworkInterfaceInfo>(soap);
  auto *lk = out->Link = fresh<struct tt__NetworkInterfaceLink>(soap);
  auto *v4 = out->IPv4 = fresh<struct tt__IPv4NetworkInterface>(soap);
  auto *c4 = fresh<struct tt__IPv4Configuration>(soap);
  auto *v6 = out->IPv6 = fresh<struct tt__IPv6NetworkInterface>(soap);
  auto *c6 = fresh<struct tt__IPv6Configuration>(soap);
  // The reply holds the MTU through a pointer, so the number needs an object of its own.
  auto *mtu = fresh<int>(soap);
  // Everything is allocated first and tested once, so no line below writes through a null pointer.
  if (!info || !lk || !v4 || !c4 || !v6 || !c6 || !mtu) return eom(soap);
  info->Name = const_cast<char *>(i.name);
  info->HwAddress = const_cast<char *>(i.hw_address);
  *mtu = i.mtu;
  info->MTU = mtu;
  lk->AdminSettings = link(soap, i);
  lk->OperSettings = link(soap, i);
  lk->InterfaceType = i.if_type;
  v4->Enabled = flag(i.ipv4_enabled);
  v4->Config = c4;
  c4->DHCP = flag(i.ipv4_dhcp);
  std::vector<Prefixed> scratch;
  // The two branches exclude each other: while DHCP is on, addresses a client set remain in i.ipv4
  // but are not reported.
  if (i.ipv4_dhcp) {
    // The simulated DHCP server leases the interface the camera is reached
    // on the address it serves on, and no other interface anything.
    if (i.serving && at.family == AF_INET) {
      c4->FromDHCP = fresh<struct tt__PrefixedIPv4Address>(soap);
      if (!c4->FromDHCP || !(c4->FromDHCP->Address = dup(soap, at.address))) return eom(soap);
      c4->FromDHCP->PrefixLength = at.prefix;
    }
  } else {
    const std::vector<Prefixed> &list = own(i, i.ipv4, at, AF_INET, &scratch);
    // Count and array come from the same list, whichever one own() chose.
    c4->__sizeManual = static_cast<int>(list.size());
    c4->Manual = prefixed<struct tt__PrefixedIPv4Address>(soap, list);
  }
  // A client that reached this interface over IPv6 sees it enabled even when the stored setting is
  // off, since the reply would otherwise contradict the connection it travels on.
  v6->Enabled = flag(i.ipv6_enabled || (i.serving && at.family == AF_INET6));
  v6->Config = c6;
  // The element is created only when the setting is on. The next line tests the member in either
  // case, so it relies on fresh() leaving members null.
  if (i.accept_ra) c6->AcceptRouterAdvert = fresh<xsd__boolean>(soap);
  if (c6->AcceptRouterAdvert) *c6->AcceptRouterAdvert = xsd__boolean__true_;
  c6->DHCP = static_cast<enum tt__IPv6DHCPConfiguration>(i.ipv6_dhcp);
  // Reusing scratch is fine here because the IPv4 list has already been written into the reply.
  const std::vector<Prefixed> &list6 = own(i, i.ipv6, at, AF_INET6, &scratch);
  c6->__sizeManual = static_cast<int>(list6.size());
  c6->Manual = prefixed<struct tt__PrefixedIPv6Address>(soap, list6);
  // Wired interfaces get no extension from this function.
  if (i.wireless) {
    auto *x = out->Extension = fresh<struct tt__NetworkInterfaceExtension>(soap);
    auto *w = fresh<struct tt__Dot11Configuration>(soap);
    auto *sec = fresh<struct tt__Dot11SecurityConfiguration>(soap);
    if (!x || !w || !sec) return eom(soap);
    x->InterfaceType = i.if_type;
    x->__sizeDot11 = 1;
    x->Dot11 = w;
    char *ssid = dup(soap, i.dot11.ssid);
    w->SSID.__ptr = reinterpret_cast<unsigned char *>(ssid);
    // The SSID is a byte field with its own length, taken from the stored string and not from a
    // terminator.
    w->SSID.__size = static_cast<int>(i.dot11.ssid.size());
    w->Mode = static_cast<enum tt__Dot11StationMode>(i.dot11.mode);
    w->Alias = dup(soap, i.dot11.alias);
    w->Priority = dup(soap, i.dot11.priority);
    w->Security = sec;
    sec->Mode = static_cast<enum tt__Dot11SecurityMode>(i.dot11.security);
    // The cipher is optional: without has_algorithm it is left out. The allocation sits inside the
    // condition, so the write below it is skipped when it fails.
    if (i.dot11.has_algorithm && (sec->Algorithm = fresh<enum tt__Dot11Cipher>(soap)))
      *sec->Algorithm = static_cast<enum tt__Dot11Cipher>(i.dot11.algorithm);
    // Keys and passphrases are never read back.
  }
  return SOAP_OK;
}

// Addr is the request's IPv4 or IPv6 address type, and v6 must agree with it, since it selects the
// parser, the longest prefix and the fault code. Entries are appended, so the caller clears the
// list first.
template <typename Addr>
int read_prefixed(struct soap *soap, const Addr *in, int n, bool v6, std::vector<Prefixed> *out) {
  for (int k = 0; k < n; ++k) {
    int max = v6 ? 128 : 32;
    if (!unicast(in[k].Address, v6) || in[k].PrefixLength < 1 || in[k].PrefixLength > max)
      return sender_fault(soap, kInvalidArgVal, v6 ? "ter:InvalidIPv6Address" : "ter:InvalidIPv4Address",
                          "Not a unicast address with a valid prefix length");
    out->push_back({in[k].Address, in[k].PrefixLength});
  }
  return SOAP_OK;
}

// Runs `visit(Network&)` on the camera's network settings under its lock;
// the frame sends the reply after the lock is released, since it may open
// a connection.
template <typename Visit>
int with_network(Visit &&visit) {
  // The setters check their input before they come here, except SetNetworkInterfaces, whose checks
  // need the stored interface. A nonzero code is passed on as the handler's result.
  if (int rc = Camera::instance().visit_network(visit)) return rc;
  return SOAP_OK;
}

}  // namespace

VESK_HANDLER(__tds__GetHostname, request, response) {
  return with_network([&](Network &n) {
    auto *h = response->HostnameInformation = fresh<struct tt__HostnameInformation>(soap);
    // Returning from the visitor also ends the visit, so the lock is not held past a failed
    // allocation.
    if (!h) return eom(soap);
    h->FromDHCP = flag(n.hostname_from_dhcp);
    h->Name = dup(soap, n.hostname);
    return SOAP_OK;
  });
}

VESK_HANDLER(__tds__SetHostname, request, response) {
  // Checked before the lock is taken, so a refused name leaves the settings as they were.
  if (!request->Name || !vesk_camera::host_name(request->Name, false))
    return sender_fault(soap, kInvalidArgVal, "ter:InvalidHostname", "Not a valid host name");
  return with_network([&](Network &n) {
    n.hostname = request->Name;
    // A name set by a client ends the DHCP one, and GetHostname reports it as such from then on.
    n.hostname_from_dhcp = false;
    return SOAP_OK;
  });
}

VESK_HANDLER(__tds__GetDNS, request, response) {
  return with_network([&](Network &n) {
    auto *d = response->DNSInformation = fresh<struct tt__DNSInformation>(soap);
    if (!d) return eom(soap);
    d->FromDHCP = flag(n.dns_from_dhcp);
    d->__sizeSearchDomain = static_cast<int>(n.search_domains.size());
    d->SearchDomain = texts(soap, n.search_domains);
    // From DHCP the simulated network hands out its gateway as the name server.
    static const std::vector<Host> kFromDHCP{{tt__NetworkHostType__IPv4, vesk_camera::kSimulatedGateway}};
    // While DHCP is on, the manual servers stay stored but the reply shows the gateway instead.
    const std::vector<Host> &servers = n.dns_from_dhcp ? kFromDHCP : n.dns;
    auto *list = fresh_array<struct tt__IPAddress>(soap, servers.size());
    for (size_t i = 0; list && i < servers.size(); ++i) {
      // SetDNS stores just these two types, so whatever is not IPv6 is written as IPv4. The
      // conditional on the left of the assignment below yields the member itself, so the address
      // lands in the one that matches Type.
      list[i].Type = servers[i].type == tt__NetworkHostType__IPv6 ? tt__IPType__IPv6 : tt__IPType__IPv4;
      (servers[i].type == tt__NetworkHostType__IPv6 ? list[i].IPv6Address : list[i].IPv4Address) =
          dup(soap, servers[i].address);
    }
    // The same array goes to one of two members, which is how a client sees where the servers came
    // from.
    if (n.dns_from_dhcp) {
      d->__sizeDNSFromDHCP = static_cast<int>(servers.size());
      d->DNSFromDHCP = list;
    } else {
      d->__sizeDNSManual = static_cast<int>(servers.size());
      d->DNSManual = list;
    }
    return SOAP_OK;
  });
}

VESK_HANDLER_REFUSING_EMPTY(__tds__SetDNS, "SetDNS request is missing", request, response) {
  // The request is read into local lists first and stored under the lock at the end, so one bad
  // entry refuses the request with nothing changed.
  std::vector<std::string> domains;
  for (int i = 0; i < request->__sizeSearchDomain; ++i) {
    const char *d = request->SearchDomain[i];
    if (!d || !vesk_camera::host_name(d, true)) return sender_fault(soap, kInvalidArgVal, "ter:InvalidDnsName", "Not a domain name");
    domains.push_back(d);
  }
  std::vector<Host> servers;
  for (int i = 0; i < request->__sizeDNSManual; ++i) {
    const struct tt__IPAddress &a = request->DNSManual[i];
    bool v6 = code(a.Type) == tt__IPType__IPv6;
    if (code(a.Type) != tt__IPType__IPv4 && !v6)
      return sender_fault(soap, kInvalidArgVal, nullptr, "Unknown address type");
    // Only the member named by Type counts. An entry of type IPv4 with just IPv6Address filled in
    // is refused, because ipv4() fails on null.
    if (v6 ? !ipv6(a.IPv6Address) : !ipv4(a.IPv4Address))
      return sender_fault(soap, kInvalidArgVal, v6 ? "ter:InvalidIPv6Address" : "ter:InvalidIPv4Address",
                          "Not a name server address");
    servers.push_back({v6 ? tt__NetworkHostType__IPv6 : tt__NetworkHostType__IPv4, v6 ? a.IPv6Address : a.IPv4Address});
  }
  return with_network([&](Network &n) {
    // Whatever is not an explicit false switches DHCP on.
    n.dns_from_dhcp = code(request->FromDHCP) != xsd__boolean__false_;
    // Search domains are replaced as a whole, so a request without them clears the list. The
    // captured vectors are moved from, so the visitor may run just once per request.
    n.search_domains = std::move(domains);
    // Switching to DHCP without naming servers keeps the stored ones, and they reappear when DHCP
    // is... switched off for display. With DHCP off the list is replaced even by an empty one.
    if (!n.dns_from_dhcp || !servers.empty()) n.dns = std::move(servers);
    return SOAP_OK;
  });
}

VESK_HANDLER(__tds__GetNTP, request, response) {
  return with_network([&](Network &n) {
    auto *info = response->NTPInformation = fresh<struct tt__NTPInformation>(soap);
    if (!info) return eom(soap);
    info->FromDHCP = flag(n.ntp_from_dhcp);
    if (n.ntp_from_dhcp) {
      // The simulated DHCP server names the gateway as the time server.
      static const std::vector<Host> kFromDHCP{{tt__NetworkHostType__IPv4, vesk_camera::kSimulatedGateway}};
      // Has to match the number of entries in kFromDHCP.
      info->__sizeNTPFromDHCP = 1;
      info->NTPFromDHCP = write_hosts(soap, kFromDHCP);
    } else {
      info->__sizeNTPManual = static_cast<int>(n.ntp.size());
      info->NTPManual = write_hosts(soap, n.ntp);
    }
    return SOAP_OK;
  });
}

VESK_HANDLER_REFUSING_EMPTY(__tds__SetNTP, "SetNTP request is missing", request, response) {
  std::vector<Host> hosts;
  // The list is read and checked before the lock is taken; a fault is returned as it is and the
  // half-read list is dropped.
  if (int rc = read_hosts(soap, request->NTPManual, request->__sizeNTPManual, &hosts)) return rc;
  return with_network([&](Network &n) {
    n.ntp_from_dhcp = code(request->FromDHCP) != xsd__boolean__false_;
    // The rule of SetDNS: turning DHCP on with no servers given keeps the manual list, turning it
    // off with none given empties it.
    if (!n.ntp_from_dhcp || !hosts.empty()) n.ntp = std::move(hosts);
    return SOAP_OK;
  });
}

VESK_HANDLER(__tds__GetNetworkInterfaces, request, response) {
  // Worked out before the lock is taken, since it depends on the request's connection and not on
  // the stored settings.
  const Served at = served(soap);
  return with_network([&](Network &n) {
    auto *out = fresh_array<struct tt__NetworkInterface>(soap, n.interfaces.size());
    if (!out) return eom(soap);
    // One interface that cannot be written fails the whole reply, with the code left in
    // soap->error.
    for (size_t i = 0; i < n.interfaces.size(); ++i)
      if (write_interface(soap, n.interfaces[i], at, &out[i])) return soap->error;
    // The array is attached after the last interface is complete, so a failure leaves no
    // half-filled list in the response.
    response->__sizeNetworkInterfaces = static_cast<int>(n.interfaces.size());
    response->NetworkInterfaces = out;
    return SOAP_OK;
  });
}

VESK_HANDLER(__tds__SetNetworkInterfaces, request, response) {
  return with_network([&](Network &n) {
    // A missing token and an unknown one end in the same fault. The pointer leads into the shared
    // settings, so it may be used only inside this visitor.
    Interface *found = request->InterfaceToken ? n.find(request->InterfaceToken) : nullptr;
    if (!found) return sender_fault(soap, kInvalidArgVal, "ter:InvalidNetworkInterface", "No interface has this token");
    const struct tt__NetworkInterfaceSetConfiguration *c = request->NetworkInterface;
    if (!c) return sender_fault(soap, kInvalidArgVal, nullptr, "NetworkInterface is missing");
    // Check everything on a copy; apply only when all of it holds.
    Interface next = *found;
    // The gateway belongs to the network and not to the interface, so it needs its own copy. When
    // the request names none, the old list is written back unchanged.
    std::vector<std::string> gateway = n.gateway4;
    // Here and below, an element the client left out keeps its stored value, so a request can
    // change a single setting.
    if (c->Enabled) next.enabled = code(*c->Enabled) != xsd__boolean__false_;
    if (c->MTU) {
      // Both bounds are allowed: 68 and 9000 pass, 67 and 9001 are refused.
      if (*c->MTU < 68 || *c->MTU > 9000)
        return sender_fault(soap, kInvalidArgVal, "ter:InvalidMtuValue", "MTU out of range");
      next.mtu = *c->MTU;
    }
    if (c->Link) {
      auto duplex = code(c->Link->Duplex);
      // Once Link is present, both a positive speed and a known duplex mode are required, since
      // the three link values are replaced together.
      if (c->Link->Speed <= 0 || (duplex != tt__Duplex__Full && duplex != tt__Duplex__Half))
        return sender_fault(soap, kInvalidArgVal, nullptr, "Link settings out of range");
      next.auto_negotiation = code(c->Link->AutoNegotiation) != xsd__boolean__false_;
      next.speed = c->Link->Speed;
      next.duplex = duplex;
    }
    if (const auto *v4 = c->IPv4) {
      if (v4->Enabled) next.ipv4_enabled = code(*v4->Enabled) != xsd__boolean__false_;
      if (v4->DHCP) next.ipv4_dhcp = code(*v4->DHCP) != xsd__boolean__false_;
      // A list with entries replaces the stored one, and an empty list leaves it alone. The
      // clear() is needed because read_prefixed appends.
      if (v4->__sizeManual) {
        next.ipv4.clear();
        if (int rc = read_prefixed(soap, v4->Manual, v4->__sizeManual, false, &next.ipv4)) return rc;
      }
    }
    if (const auto *v6 = c->IPv6) {
      if (v6->Enabled) next.ipv6_enabled = code(*v6->Enabled) != xsd__boolean__false_;
      if (v6->AcceptRouterAdvert) next.accept_ra = code(*v6->AcceptRouterAdvert) != xsd__boolean__false_;
      if (v6->DHCP) {
        auto mode = code(*v6->DHCP);
        // The range test relies on Auto being the lowest and Off the highest of the modes.
        if (mode < tt__IPv6DHCPConfiguration__Auto || mode > tt__IPv6DHCPConfiguration__Off)
          return sender_fault(soap, kInvalidArgVal, nullptr, "Unknown IPv6 DHCP mode");
        next.ipv6_dhcp = mode;
      }
      if (v6->__sizeManual) {
        next.ipv6.clear();
        if (int rc = read_prefixed(soap, v6->Manual, v6->__sizeManual, true, &next.ipv6)) return rc;
      }
    }
    if (const auto *x = c->Extension) {
      if (x->__sizeDot11) {
        if (!next.wireless) return sender_fault(soap, kInvalidArgVal, "ter:InvalidDot11", "Not a wireless interface");
        // Only the first wireless configuration is read, which matches the single one
        // write_interface reports.
        const struct tt__Dot11Configuration &w = x->Dot11[0];
        auto mode = code(w.Mode);
        // Missing security settings become -1, which falls below the accepted range. That refusal
        // is what allows w.Security to be followed without a null test further down.
        auto sec = w.Security ? code(w.Security->Mode) : -1;
        if (w.SSID.__size < 1 || w.SSID.__size > 32 || !w.SSID.__ptr)
          return sender_fault(soap, kInvalidArgVal, "ter:InvalidDot11", "SSID must be 1 to 32 bytes");
        if (mode < tt__Dot11StationMode__Ad_hoc || mode > tt__Dot11StationMode__Infrastructure)
          return sender_fault(soap, kInvalidArgVal, "ter:NotSupportedDot11", "Unsupported station mode");
        if (sec < tt__Dot11SecurityMode__None || sec > tt__Dot11SecurityMode__PSK)
          return sender_fault(soap, kInvalidArgVal, "ter:NotSupportedDot11", "Unsupported security mode");
        // Copied by length, so the bytes need no terminator and a zero byte inside the name is
        // kept.
        next.dot11.ssid.assign(reinterpret_cast<const char *>(w.SSID.__ptr), static_cast<size_t>(w.SSID.__size));
        next.dot11.mode = mode;
        if (w.Alias) next.dot11.alias = w.Alias;
        if (w.Priority) next.dot11.priority = w.Priority;
        next.dot11.security = sec;
        // Without a cipher the flag is cleared and the old value stays behind; write_interface
        // ignores it while the flag is off.
        next.dot11.has_algorithm = w.Security->Algorithm != nullptr;
        if (w.Security->Algorithm) next.dot11.algorithm = code(*w.Security->Algorithm);
      }
      if (x->Extension && x->Extension->IPv4NetworkGateway) {
        if (!ipv4(x->Extension->IPv4NetworkGateway))
          return sender_fault(soap, kInvalidArgVal, "ter:InvalidGatewayAddress", "Not an IPv4 gateway");
        // Replaces the whole list with this one address.
        gateway = {x->Extension->IPv4NetworkGateway};
      }
    }
    *found = std::move(next);
    // The last check is behind us, so the interface and the gateway change together or not at all.
    // GetNetworkDefaultGateway reports the new gateway at once.
    n.gateway4 = std::move(gateway);
    // A camera applies interface settings on its next start; until then it
    // stays on the address it serves on.
    response->RebootNeeded = xsd__boolean__true_;
    return SOAP_OK;
  });
}

VESK_HANDLER(__tds__GetNetworkProtocols, request, response) {
  struct Protocol {
    enum tt__NetworkProtocolType name;
    bool enabled;
    int port;  // 0: the port this request reached
  };
  // The camera serves either plain HTTP or HTTPS, on the port this
  // request reached.
  const bool tls = vesk_camera::ConnectionLayer::secure(soap);
  // Over TLS on port 8443 the rows read HTTP off at 80 and HTTPS on at 8443; over plain HTTP on
  // 8080 they read HTTP on at 8080 and HTTPS off at 443. The 0 marks the row that takes the
  // request's port.
  const Protocol kProtocols[] = {
      {tt__NetworkProtocolType__HTTP, !tls, tls ? 80 : 0},
      {tt__NetworkProtocolType__HTTPS, tls, tls ? 0 : 443},
      {tt__NetworkProtocolType__RTSP, true, vesk_camera::rtsp_port()},
  };
  constexpr size_t kCount = sizeof kProtocols / sizeof kProtocols[0];
  // Usable even when the client reached the camera by a host name, since served() fills in the
  // port before it looks at the address.
  const int http_port = served(soap).port;
  auto *out = fresh_array<struct tt__NetworkProtocol>(soap, kCount);
  if (!out) return eom(soap);
  for (size_t i = 0; i < kCount; ++i) {
    out[i].Name = kProtocols[i].name;
    out[i].Enabled = flag(kProtocols[i].enabled);
    // Port is a list in the reply, and each protocol gets exactly one entry.
    out[i].__sizePort = 1;
    out[i].Port = fresh<int>(soap);
    if (!out[i].Port) return eom(soap);
    *out[i].Port = kProtocols[i].port ? kProtocols[i].port : http_port;
  }
  response->__sizeNetworkProtocols = static_cast<int>(kCount);
  response->NetworkProtocols = out;
  return SOAP_OK;
}

VESK_HANDLER(__tds__GetNetworkDefaultGateway, request, response) {
  return with_network([&](Network &n) {
    auto *g = response->NetworkGateway = fresh<struct tt__NetworkGateway>(soap);
    if (!g) return eom(soap);
    // Both families are reported from their own lists, and either may be empty.
    g->__sizeIPv4Address = static_cast<int>(n.gateway4.size());
    g->IPv4Address = texts(soap, n.gateway4);
    g->__sizeIPv6Address = static_cast<int>(n.gateway6.size());
    g->IPv6Address = texts(soap, n.gateway6);
    return SOAP_OK;
  });
}

VESK_HANDLER_REFUSING_EMPTY(__tds__SetNetworkDefaultGateway, "SetNetworkDefaultGateway request is missing", request, response) {
  std::vector<std::string> v4, v6;
  for (int i = 0; i < request->__sizeIPv4Address; ++i) {
    // A null entry fails the test as well, so the string stored below comes from a real pointer.
    if (!ipv4(request->IPv4Address[i]))
      return sender_fault(soap, kInvalidArgVal, "ter:InvalidGatewayAddress", "Not an IPv4 gateway");
    v4.push_back(request->IPv4Address[i]);
  }
  for (int i = 0; i < request->__sizeIPv6Address; ++i) {
    if (!ipv6(request->IPv6Address[i]))
      return sender_fault(soap, kInvalidArgVal, "ter:InvalidGatewayAddress", "Not an IPv6 gateway");
    v6.push_back(request->IPv6Address[i]);
  }
  return with_network([&](Network &n) {
    // Both lists are replaced in one visit. A request that names gateways of one family therefore
    // clears the other.
    n.gateway4 = std::move(v4);
    n.gateway6 = std::move(v6);
    return SOAP_OK;
  });
}

