#include "host/net/endpoint.h"

#include <cstddef>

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

}  // namespace vesk_camera
