// SPDX-License-Identifier: MIT
#include "host/net/endpoint.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstring>

namespace vesk_camera {

namespace {

constexpr size_t kMaxEndpoint = 2048;

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes no endpoint may hold anywhere.
bool forbidden(unsigned char c) {
  return c <= ' ' || c >= 0x7f || c == '@' || c == '\\' || c == '#';
}

bool parse_host(std::string_view text, std::string *host) {
  if (text.empty() || text.size() > 255) return false;
  if (text.front() == '[') {
    // An IPv6 literal: hex digits, colons and dots (a trailing IPv4 part).
    if (text.size() < 4 || text.back() != ']') return false;
    for (char c : text.substr(1, text.size() - 2))
      if (!is_hex(c) && c != ':' && c != '.') return false;
  } else {
    // Labels of letters, digits and hyphens, separated by single dots.
    char previous = '.';
    for (char c : text) {
      if (c == '.' ? previous == '.' : !(is_alpha(c) || is_digit(c) || c == '-')) return false;
      previous = c;
    }
    if (previous == '.') return false;
  }
  host->clear();
  for (char c : text) host->push_back(lower(c));
  return true;
}

bool parse_port(std::string_view text, unsigned *port) {
  if (text.empty() || text.size() > 5) return false;
  unsigned n = 0;
  for (char c : text) {
    if (!is_digit(c)) return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n == 0 || n > 65535) return false;
  *port = n;
  return true;
}

// A path without dot segments and without escapes that decode to a '.',
// '/' or '\' (either would let "/allowed/../other" pass a prefix check on
// a server that normalises it).
bool check_path(std::string_view path) {
  std::string_view segments = path.substr(0, path.find('?'));
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') continue;
    if (i + 2 >= path.size() || !is_hex(path[i + 1]) || !is_hex(path[i + 2])) return false;
    int byte = hex_value(path[i + 1]) * 16 + hex_value(path[i + 2]);
    if (byte < 0x20 || byte >= 0x7f || byte == '.' || byte == '/' || byte == '\\') return false;
  }
  size_t start = 1;
  while (start <= segments.size()) {
    size_t end = segments.find('/', start);
    if (end == std::string_view::npos) end = segments.size();
    std::string_view segment = segments.substr(start, end - start);
    if (segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::optional<Endpoint> parse_endpoint(std::string_view url) {
  if (url.size() > kMaxEndpoint) return std::nullopt;
  for (char c : url)
    if (forbidden(static_cast<unsigned char>(c))) return std::nullopt;
  constexpr std::string_view kScheme = "http://";
  if (url.size() < kScheme.size()) return std::nullopt;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (lower(url[i]) != kScheme[i]) return std::nullopt;
  std::string_view rest = url.substr(kScheme.size());
  size_t path_at = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, path_at);
  std::string_view path = path_at == std::string_view::npos ? std::string_view() : rest.substr(path_at);

  Endpoint e;
  size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    if (!parse_port(authority.substr(colon + 1), &e.port)) return std::nullopt;
    authority = authority.substr(0, colon);
  }
  if (!parse_host(authority, &e.host)) return std::nullopt;
  if (!path.empty() && path.front() == '?') return std::nullopt;  // "http://h?x": no path at all
  if (!check_path(path)) return std::nullopt;
  e.path = path.empty() ? "/" : std::string(path);
  return e;
}

bool endpoint_within(const Endpoint &allowed, const Endpoint &candidate) {
  if (allowed.host != candidate.host || allowed.port != candidate.port) return false;
  const std::string &prefix = allowed.path;
  if (candidate.path.compare(0, prefix.size(), prefix) != 0) return false;
  if (candidate.path.size() == prefix.size() || prefix.back() == '/') return true;
  char next = candidate.path[prefix.size()];
  return next == '/' || next == '?';
}

bool IpAddress::operator==(const IpAddress &o) const {
  return family == o.family && std::memcmp(bytes, o.bytes, family == AF_INET ? 4 : 16) == 0;
}

std::optional<IpAddress> literal_address(std::string_view host) {
  IpAddress a;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    std::string inner(host.substr(1, host.size() - 2));
    if (inner.empty() || inet_pton(AF_INET6, inner.c_str(), a.bytes) != 1) return std::nullopt;
    a.family = AF_INET6;
    return a;
  }
  // Exactly four decimal parts of 0..255, none with a leading zero.
  size_t part = 0, digits = 0;
  unsigned value = 0;
  for (size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      if (digits == 0 || part > 3) return std::nullopt;
      a.bytes[part++] = static_cast<uint8_t>(value);
      digits = value = 0;
      continue;
    }
    if (!is_digit(host[i]) || (digits == 1 && value == 0) || ++digits > 3) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(host[i] - '0');
    if (value > 255) return std::nullopt;
  }
  if (part != 4) return std::nullopt;
  a.family = AF_INET;
  return a;
}

bool numeric_name(std::string_view host) {
  if (host.empty() || host.front() == '[' || literal_address(host)) return false;
  size_t dot = host.rfind('.');
  std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  return !last.empty() && is_digit(last.front());
}

namespace {

// The IPv4 address an IPv6 one carries in its mapped (::ffff:a.b.c.d) or
// compatible (::a.b.c.d) form.
std::optional<IpAddress> embedded_v4(const IpAddress &a) {
  static const uint8_t kZero[10] = {};
  if (a.family != AF_INET6 || std::memcmp(a.bytes, kZero, 10) != 0) return std::nullopt;
  bool mapped = a.bytes[10] == 0xff && a.bytes[11] == 0xff;
  bool compatible = a.bytes[10] == 0 && a.bytes[11] == 0;
  if (!mapped && !compatible) return std::nullopt;
  IpAddress v4;
  v4.family = AF_INET;
  std::memcpy(v4.bytes, a.bytes + 12, 4);
  // "::" and "::1" are the IPv6 unspecified and loopback addresses, not
  // compatible forms of 0.0.0.0 and 0.0.0.1.
  if (compatible && v4.bytes[0] == 0 && v4.bytes[1] == 0 && v4.bytes[2] == 0 && v4.bytes[3] <= 1) return std::nullopt;
  return v4;
}

const char *refused_class(const IpAddress &a) {
  const uint8_t *b = a.bytes;
  if (a.family == AF_INET) {
    if (b[0] == 0) return "an unspecified address";
    if (b[0] == 127) return "a loopback address";
    if (b[0] == 169 && b[1] == 254) return "a link-local address";
    if (b[0] >= 224 && b[0] < 240) return "a multicast address";
    if (b[0] == 255 && b[1] == 255 && b[2] == 255 && b[3] == 255) return "a broadcast address";
    if (b[0] >= 240) return "a reserved address";
    return nullptr;
  }
  if (a.family != AF_INET6) return "not an IP address";
  static const uint8_t kZero[15] = {};
  if (std::memcmp(b, kZero, 15) == 0) return b[15] == 0 ? "an unspecified address" : b[15] == 1 ? "a loopback address" : nullptr;
  if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) return "a link-local address";
  if (b[0] == 0xff) return "a multicast address";
  return nullptr;
}

// Whether `a` is an address of one of the camera's interfaces, or the
// broadcast address of one of its IPv4 networks.
bool own_address(const IpAddress &a) {
  struct ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return true;  // unknown: assume the worst
  bool own = false;
  for (struct ifaddrs *i = list; i && !own; i = i->ifa_next) {
    std::optional<IpAddress> mine = address_of(i->ifa_addr);
    if (mine && *mine == a) own = true;
    if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr) {
      std::optional<IpAddress> broadcast = address_of(i->ifa_broadaddr);
      if (broadcast && *broadcast == a) own = true;
    }
  }
  freeifaddrs(list);
  return own;
}

}  // namespace

std::optional<IpAddress> address_of(const struct sockaddr *sa) {
  if (!sa) return std::nullopt;
  IpAddress a;
  if (sa->sa_family == AF_INET) {
    struct sockaddr_in in;
    std::memcpy(&in, sa, sizeof in);
    a.family = AF_INET;
    std::memcpy(a.bytes, &in.sin_addr, 4);
    return a;
  }
  if (sa->sa_family != AF_INET6) return std::nullopt;
  struct sockaddr_in6 in6;
  std::memcpy(&in6, sa, sizeof in6);
  a.family = AF_INET6;
  std::memcpy(a.bytes, &in6.sin6_addr, 16);
  return unmapped(a);
}

IpAddress unmapped(const IpAddress &a) {
  static const uint8_t kZero[10] = {};
  if (a.family != AF_INET6 || std::memcmp(a.bytes, kZero, 10) != 0 || a.bytes[10] != 0xff || a.bytes[11] != 0xff)
    return a;
  IpAddress v4;
  v4.family = AF_INET;
  std::memcpy(v4.bytes, a.bytes + 12, 4);
  return v4;
}

const char *refused_address(const IpAddress &a) {
  std::optional<IpAddress> v4 = embedded_v4(a);
  const IpAddress &plain = v4 ? *v4 : a;
  if (const char *why = refused_class(plain)) return why;
  if (own_address(plain) || (v4 && own_address(a))) return "an address of this device";
  return nullptr;
}

}  // namespace vesk_camera
