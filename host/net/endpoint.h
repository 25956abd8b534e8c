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

#include <optional>
#include <string>
#include <string_view>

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

}  // namespace vesk_camera
