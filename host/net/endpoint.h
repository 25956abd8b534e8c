// SPDX-License-Identifier: MIT
// HTTP endpoints the camera may connect to on a peer's behalf (replies and
// faults rerouted to a ReplyTo or FaultTo address, event consumers), and the
// allow-list they are checked against.
//
// An endpoint is parsed before anything is compared: "http://" (any case),
// a host name, IPv4 address or bracketed IPv6 address, an optional port
// (default 80) and a path.  Anything that could make one reader see another
// host than the next is refused outright: an '@' anywhere (the runtime takes
// one even inside the path as the end of a userinfo part), a backslash, a
// '#', white space, control or non-ASCII bytes, dot segments and encoded
// slashes or dots in the path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sockaddr;

namespace vesk_camera {

struct Endpoint {
  std::string host;  // lower case; an IPv6 address keeps its brackets
  unsigned port = 80;
  std::string path;  // starts with '/', may hold a query
};

std::optional<Endpoint> parse_endpoint(std::string_view url);

// Whether `candidate` falls under `allowed`: the same host and port, and
// a path that is the allowed path or continues it at a '/' boundary
// (allowed "/a" takes "/a", "/a/b" and "/a?x", not "/ab").
bool endpoint_within(const Endpoint &allowed, const Endpoint &candidate);

// An IP address as the camera compares them: IPv4 in 4 bytes, IPv6 in 16.
struct IpAddress {
  int family = 0;  // AF_INET or AF_INET6
  uint8_t bytes[16] = {};
  bool operator==(const IpAddress &o) const;
};

// The address a host of an endpoint spells literally, in its one canonical
// form: four dotted decimals without leading zeros ("192.0.2.7"), or an
// IPv6 address in brackets ("[2001:db8::7]").  None for names and for
// every other spelling of a number ("2130706433", "0177.0.0.1",
// "0x7f.0.0.1", "127.1"), which resolvers take for addresses that a text
// comparison does not see.
std::optional<IpAddress> literal_address(std::string_view host);
// Whether a host that is no literal address looks like a number in one of
// those other spellings (its last label starts with a digit, which no
// top-level domain does).
bool numeric_name(std::string_view host);

// `a`, or the IPv4 address it maps (::ffff:a.b.c.d).
IpAddress unmapped(const IpAddress &a);
// The address of a socket address (an IPv4-mapped IPv6 one as IPv4); none
// for other families.
std::optional<IpAddress> address_of(const struct sockaddr *sa);

// Why the camera will not connect to `a` on a peer's behalf, or null for an
// ordinary unicast address: loopback, unspecified, link-local, multicast,
// broadcast or reserved addresses (IPv4-mapped and IPv4-compatible IPv6
// forms count as the IPv4 address they hold), and the camera's own
// addresses with the broadcast addresses of its networks.
const char *refused_address(const IpAddress &a);

}  // namespace vesk_camera
