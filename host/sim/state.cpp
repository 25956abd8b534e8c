// SPDX-License-Identifier: MIT
#include "host/sim/state.h"

#include <cstdio>

#include <fstream>

#include <cctype>
#include <chrono>
#include <cstring>

#include "vesk_server.h"

namespace vesk_camera {

// The loop runs one step past the last character, so the final label is closed by the same test as
// one before a dot. "cam-1" passes; "cam-" fails on its last hyphen, and "a..b" and "a." fail on
// an empty label.
bool host_name(std::string_view s, bool dotted) {
  if (s.empty() || s.size() > 253) return false;
  size_t label = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '.') {
      // The empty-label test stands first so that s[i - 1] is not read at i = 0, where a leading
      // dot lands here.
      if (label == 0 || label > 63 || s[i - 1] == '-' || (!dotted && i < s.size())) return false;
      label = 0;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The byte is unsigned because std::isalnum is undefined for negative values. A hyphen needs
    // label > 0, which refuses one at the start of a label.
    if (!std::isalnum(c) && !(c == '-' && label > 0)) return false;
    ++label;
  }
  return true;
}

namespace {

constexpr Identity kIdentity = {"Vesk", "VC-100", "0.1.0", "VSK100-0000001", "VC100-HW1"};
constexpr const char *kDefaultTimeZone = "UTC0";

constexpr const char *kFixedScopes[] = {
    "onvif://www.onvif.org/type/video_encoder",
    "onvif://www.onvif.org/type/Network_Video_Transmitter",
    "onvif://www.onvif.org/hardware/VC-100",
};
// Categories only the camera sets: what it is, what it runs on, and which
// ONVIF profiles it conforms to.  A client's scope may not claim one.
constexpr std::string_view kFixedCategories[] = {"type/", "hardware/", "Profile/"};
// Categories whose scopes need a value after the category.
constexpr std::string_view kNamedCategories[] = {"name/", "location/"};
constexpr std::string_view kNameCategory = "name/";
// The name the camera goes by when no name scope is set.
constexpr const char *kDefaultName = "onvif://www.onvif.org/name/Vesk_VC-100";
constexpr const char *kDefaultConfigurableScopes[] = {
    kDefaultName,
    "onvif://www.onvif.org/location/country/unknown",
};

int64_t real_utc() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Characters a URI may carry (RFC 3986 unreserved, reserved and '%').
bool uri_char(unsigned char c) {
  // strchr also matches the NUL that ends its string, so this test relies on callers passing bytes
  // of a C string, which hold none.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether `s` begins with `category`, in any case: "Hardware/x" claims the
// hardware category as much as "hardware/x" does.
bool in_category(std::string_view s, std::string_view category) {
  // A scope shorter than the category cannot claim it: "name" without its slash is not in "name/".
  // The check also keeps s[i] in range below.
  if (s.size() < category.size()) return false;
  for (size_t i = 0; i < category.size(); ++i) {
    char a = s[i], b = category[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Needs a scope at least as long as the prefix, or substr throws; set_scopes calls it after
// check_scopes has made sure of that.
bool is_name(std::string_view scope) {
  return in_category(scope.substr(Camera::kScopePrefix.size()), kNameCategory);
}

Network default_network() {
  Network n;
  n.hostname = "vesk-camera";
  n.search_domains = {"local"};
  n.dns = {{tt__NetworkHostType__IPv4, kSimulatedDns}};
  n.ntp = {{tt__NetworkHostType__IPv4, kSimulatedNtp}};
  n.gateway4 = {kSimulatedGateway};
  NetworkInterface eth;
  eth.token = eth.name = "eth0";
  eth.hw_address = "02:00:5e:10:00:01";
  eth.serving = true;
  eth.duplex = tt__Duplex__Full;
  eth.ipv6_dhcp = tt__IPv6DHCPConfiguration__Off;
  // The copy takes over every field set on eth, so what differs has to be set again, above all
  // `serving`, which would otherwise be true on both interfaces.
  NetworkInterface wlan = eth;
  wlan.token = wlan.name = "wlan0";
  wlan.hw_address = "02:00:5e:10:00:02";
  wlan.if_type = 71;
  wlan.enabled = false;
  wlan.serving = false;
  wlan.speed = 54;
  wlan.ipv4_dhcp = true;
  wlan.wireless = true;
  wlan.dot11 = {"vesk", tt__Dot11StationMode__Infrastructure, "wireless", "1", tt__Dot11SecurityMode__PSK, true,
                tt__Dot11Cipher__CCMP};
  n.interfaces = {eth, wlan};
  return n;
}

}  // namespace

// The pointer reaches into `interfaces` and is good until that vector changes; for the camera's
// own network, use it inside the visit_network call that holds the lock.
NetworkInterface *Network::find(std::string_view token) {
  for (NetworkInterface &i : interfaces)
    if (token == i.token) return &i;
  return nullptr;
}

const Identity &model_identity() { return kIdentity; }

// The network gets its start values here because reset_locked leaves it alone.
Camera::Camera() : identity_(kIdentity), network_(default_network()) {
  std::lock_guard<RankedMutex> lock(mutex_);
  reset_locked();
}

// The caller holds mutex_. Fixed scopes go in first, the order that visit_scopes promises and that
// set_scopes keeps.
void Camera::reset_locked() {
  offset_ = 0;
  ntp_ = false;
  daylight_savings_ = false;
  tz_text_ = kDefaultTimeZone;
  parse_time_zone(tz_text_, &tz_);
  scopes_.clear();
  for (const char *s : kFixedScopes) scopes_.push_back({true, s});
  for (const char *s : kDefaultConfigurableScopes) scopes_.push_back({false, s});
}

// One reading of the real time feeds both results, so UTC and local time describe the same
// instant. The zone's shift is worked out for the simulated time, not the real one.
ClockReading Camera::clock() const {
  int64_t now = real_utc();
  std::lock_guard<RankedMutex> lock(mutex_);
  int64_t utc = now + offset_;
  return {ntp_, daylight_savings_, tz_text_, civil_from_seconds(utc),
          civil_from_seconds(utc + local_shift(tz_, utc, daylight_savings_))};
}

// With neither NTP nor a manual time the offset stays, so a change of zone alone does not move
// UTC. A manual time of 1600 set at real second 1000 gives offset 600, and at real second 1010 the
// clock reads 1610.
void Camera::set_clock(const ClockSetting &setting) {
  int64_t now = real_utc();
  std::lock_guard<RankedMutex> lock(mutex_);
  ntp_ = setting.ntp;
  daylight_savings_ = setting.daylight_savings;
  if (setting.tz) {
    tz_text_ = *setting.tz;
    tz_ = setting.zone;
  }
  // Under NTP the simulated clock follows the real one; a manual time sets
  // the offset from it.
  if (setting.ntp) offset_ = 0;
  else if (setting.utc) offset_ = seconds_from_civil(*setting.utc) - now;
}

ClockSettings Camera::clock_settings() const {
  std::lock_guard<RankedMutex> lock(mutex_);
  return {ntp_, daylight_savings_, tz_text_, offset_};
}

// The zone is parsed into a local before any field is written, which is what leaves the clock
// whole on failure.
bool Camera::restore_clock(const ClockSettings &settings) {
  TimeZone zone;
  if (!parse_time_zone(settings.tz, &zone)) return false;
  std::lock_guard<RankedMutex> lock(mutex_);
  ntp_ = settings.ntp;
  daylight_savings_ = settings.daylight_savings;
  tz_text_ = settings.tz;
  tz_ = zone;
  // An offset that comes with NTP is dropped, to keep the rule that the clock then runs on real
  // time.
  offset_ = settings.ntp ? 0 : settings.offset;
  return true;
}

// The first scope that fails decides the error for the whole list. No lock is taken, as no camera
// state is read.
ScopeError Camera::check_scopes(const char *const *scopes, size_t count) {
  if (count == 0 || !scopes) return ScopeError::kEmpty;
  // Counted before duplicates are dropped: 17 copies of one scope are refused.
  if (count > kMaxConfigurableScopes) return ScopeError::kTooMany;
  for (size_t i = 0; i < count; ++i) {
    if (!scopes[i]) return ScopeError::kInvalid;
    std::string_view s(scopes[i]);
    if (s.size() > kMaxScopeLength || s.size() <= kScopePrefix.size() || s.substr(0, kScopePrefix.size()) != kScopePrefix)
      return ScopeError::kInvalid;
    for (size_t k = 0; k < s.size(); ++k) {
      if (!uri_char(static_cast<unsigned char>(s[k]))) return ScopeError::kInvalid;
      // Both hex digits must lie inside the scope: "%41" at the very end passes, "%4" does not.
      if (s[k] == '%' && (k + 2 >= s.size() || !hex_digit(s[k + 1]) || !hex_digit(s[k + 2])))
        return ScopeError::kInvalid;
    }
    std::string_view rest = s.substr(kScopePrefix.size());
    for (std::string_view category : kNamedCategories)
      if (in_category(rest, category) && rest.size() == category.size()) return ScopeError::kInvalid;
    for (std::string_view category : kFixedCategories)
      if (in_category(rest, category)) return ScopeError::kOverwrite;
  }
  return ScopeError::kNone;
}

// The new list is built without the lock and then swapped in, so readers see the old list or the
// new one. The old strings are freed after the lock is released, since `next` was declared before
// it.
ScopeError Camera::set_scopes(const char *const *scopes, size_t count) {
  ScopeError e = check_scopes(scopes, count);
  if (e != ScopeError::kNone) return e;
  bool named = false;
  for (size_t i = 0; i < count && !named; ++i) named = is_name(scopes[i]);
  std::vector<Scope> next;
  next.reserve(std::size(kFixedScopes) + count + 1);
  for (const char *s : kFixedScopes) next.push_back({true, s});
  if (!named) next.push_back({false, kDefaultName});
  for (size_t i = 0; i < count; ++i) {
    bool seen = false;
    // The search starts behind the fixed scopes: check_scopes refuses their categories, so a
    // client's scope cannot equal one.
    for (size_t j = std::size(kFixedScopes); j < next.size() && !seen; ++j) seen = next[j].uri == scopes[i];
    if (!seen) next.push_back({false, scopes[i]});
  }
  std::lock_guard<RankedMutex> lock(mutex_);
  scopes_.swap(next);
  return ScopeError::kNone;
}

void Camera::factory_default(bool hard) {
  std::lock_guard<RankedMutex> lock(mutex_);
  reset_locked();
  if (hard) {
    network_ = default_network();
    discoverable_ = true;
  }
}

void Camera::reboot() {
  std::lock_guard<RankedMutex> lock(mutex_);
  if (!storage_) reset_locked();
  // Runs with or without storage, as an address a client set lasts until the reboot in both cases.
  for (NetworkInterface &i : network_.interfaces) {
    i.ipv4.clear();
    i.ipv6.clear();
  }
  // The count starts at 1, so it is 2 after the first reboot.
  ++boots_;
}

void Camera::set_storage(bool kept) {
  std::lock_guard<RankedMutex> lock(mutex_);
  storage_ = kept;
}

unsigned Camera::boot_count() const {
  std::lock_guard<RankedMutex> lock(mutex_);
  return boots_;
}

// Made on the first call and kept. The lock covers the whole making, so two threads that ask first
// get the same address.
std::string Camera::discovery_endpoint() {
  std::lock_guard<RankedMutex> lock(mutex_);
  if (discovery_endpoint_.empty()) {
    // A version 4 UUID from the kernel's random source.
    unsigned char b[16] = {};
    std::ifstream random("/dev/urandom", std::ios::binary);
    random.read(reinterpret_cast<char *>(b), sizeof b);
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    // Exactly enough: 9 characters of "urn:uuid:", 36 of UUID and the final NUL.
    char text[46];
    std::snprintf(text, sizeof text,
                  "urn:uuid:%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                  b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    discovery_endpoint_ = text;
  }
  return discovery_endpoint_;
}

// An empty address makes the next discovery_endpoint() call generate a new one.
void Camera::set_discovery_endpoint(const std::string &address) {
  std::lock_guard<RankedMutex> lock(mutex_);
  discovery_endpoint_ = address;
}

}  // namespace vesk_camera
