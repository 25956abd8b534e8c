/*
 * Keeps a simulated camera's clock and scope list in memory behind one mutex. The clock is stored
 * as an offset from the machine's real time, so it runs on by itself and a reading adds the offset
 * and then the zone's shift. A scope change is checked in full, built as a new list and swapped
 * in, so a refused list alters nothing. The constructor, a factory default and a reboot share one
 * reset, which expects its caller to hold the mutex.
 */
#include "host/state.h"

#include <chrono>
#include <cstring>

namespace vesk_camera {

namespace {

constexpr Identity kIdentity = {"Vesk", "VC-100", "0.1.0", "VSK100-0000001", "VC100-HW1"};
constexpr const char *kDefaultTimeZone = "UTC0";

constexpr const char *kFixedScopes[] = {
    "onvif://www.onvif.org/type/video_encoder",
    "onvif://www.onvif.org/type/Network_Video_Transmitter",
    "onvif://www.onvif.org/hardware/VC-100",
    "onvif://www.onvif.org/name/Vesk_VC-100",
};
// Categories that hold one fixed value each: a configurable scope may not add
// a second one.
constexpr std::string_view kFixedCategories[] = {"hardware/", "name/"};
constexpr const char *kDefaultConfigurableScopes[] = {
    "onvif://www.onvif.org/location/country/unknown",
};

int64_t real_utc() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Characters a URI may carry (RFC 3986 unreserved, reserved and '%').
bool uri_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

}  // namespace

Camera::Camera() : identity_(kIdentity) {
  std::lock_guard<std::mutex> lock(mutex_);
  reset_locked();
}

Camera &Camera::instance() {
  // A function-local static is built once, on the first call, even when several threads make it
  // together.
  static Camera camera;
  return camera;
}

// The caller holds mutex_; taking it here would lock it twice. boots_ is left alone, so the count
// outlives a reset.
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

ClockReading Camera::clock() const {
  int64_t now = real_utc();
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t utc = now + offset_;
  return {ntp_, daylight_savings_, tz_text_, civil_from_seconds(utc),
          civil_from_seconds(utc + local_shift(tz_, utc, daylight_savings_))};
}

// If the setting has neither NTP nor a manual time, the offset stays and UTC does not move. Manual
// second 5000 set at real second 2000 stores 3000.
void Camera::set_clock(const ClockSetting &setting) {
  int64_t now = real_utc();
  std::lock_guard<std::mutex> lock(mutex_);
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

ScopeError Camera::check_scopes(const char *const *scopes, size_t count) {
  if (count == 0 || !scopes) return ScopeError::kEmpty;
  if (count > kMaxConfigurableScopes) return ScopeError::kTooMany;
  for (size_t i = 0; i < count; ++i) {
    if (!scopes[i]) return ScopeError::kInvalid;
    std::string_view s(scopes[i]);
    // The length tests come first; a bare prefix with nothing after it is refused too.
    if (s.size() > kMaxScopeLength || s.size() <= kScopePrefix.size() || s.substr(0, kScopePrefix.size()) != kScopePrefix)
      return ScopeError::kInvalid;
    for (unsigned char c : s)
      if (!uri_char(c)) return ScopeError::kInvalid;
    // Needed beside the category test because "type/" is not a fixed category: the two type scopes
    // above are refused, while another "type/" scope is accepted.
    for (const char *fixed : kFixedScopes)
      if (s == fixed) return ScopeError::kOverwrite;
    std::string_view rest = s.substr(kScopePrefix.size());
    for (std::string_view category : kFixedCategories)
      if (rest.substr(0, category.size()) == category) return ScopeError::kOverwrite;
  }
  return ScopeError::kNone;
}

ScopeError Camera::set_scopes(const char *const *scopes, size_t count) {
  ScopeError e = check_scopes(scopes, count);
  if (e != ScopeError::kNone) return e;
  std::vector<Scope> next;
  next.reserve(std::size(kFixedScopes) + count);
  for (const char *s : kFixedScopes) next.push_back({true, s});
  for (size_t i = 0; i < count; ++i) {
    bool seen = false;
    // Compares with the client's scopes taken so far; a fixed scope cannot turn up here, as
    // check_scopes has refused it. The first of several equal scopes keeps its place.
    for (size_t j = std::size(kFixedScopes); j < next.size() && !seen; ++j) seen = next[j].uri == scopes[i];
    if (!seen) next.push_back({false, scopes[i]});
  }
  std::lock_guard<std::mutex> lock(mutex_);
  scopes_.swap(next);
  return ScopeError::kNone;
}

void Camera::factory_default(bool) {
  // Hard and soft differ only in network settings, which this camera keeps
  // nowhere yet.
  std::lock_guard<std::mutex> lock(mutex_);
  reset_locked();
}

// The reset and the count change under one lock, so no reader sees the new count with the old
// settings.
void Camera::reboot() {
  std::lock_guard<std::mutex> lock(mutex_);
  reset_locked();
  ++boots_;
}

unsigned Camera::boot_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return boots_;
}

}  // namespace vesk_camera
