// The simulated camera: identity, clock and scopes, held in memory and shared
// by every worker thread.  All access goes through Camera, which serialises
// it with one mutex; nothing here touches the machine's own clock or files.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"

namespace vesk_camera {

struct Identity {
  const char *manufacturer;
  const char *model;
  const char *firmware_version;
  const char *serial_number;
  const char *hardware_id;
};

// What the clock says now.
struct ClockReading {
  bool ntp;               // DateTimeType NTP (else Manual)
  bool daylight_savings;
  std::string tz;         // POSIX TZ string
  Civil utc;
  Civil local;
};

// A validated change of the clock settings.
struct ClockSetting {
  bool ntp;
  bool daylight_savings;
  std::optional<std::string> tz;   // new zone, as given
  TimeZone zone;                   // tz parsed by parse_time_zone (when tz is set)
  std::optional<Civil> utc;        // manual time, already checked by valid_civil
};

struct Scope {
  bool fixed;
  std::string uri;
};

enum class ScopeError {
  kNone,
  kEmpty,      // no scope given
  kTooMany,    // more configurable scopes than the camera stores
  kInvalid,    // too long, not an ONVIF scope URI, or characters a URI cannot hold
  kOverwrite,  // names a fixed scope or a fixed scope category
};

class Camera {
 public:
  static constexpr size_t kMaxConfigurableScopes = 16;
  static constexpr size_t kMaxScopeLength = 256;
  static constexpr std::string_view kScopePrefix = "onvif://www.onvif.org/";

  Camera();
  Camera(const Camera &) = delete;
  Camera &operator=(const Camera &) = delete;

  // The camera every handler serves.
  static Camera &instance();

  const Identity &identity() const { return identity_; }

  ClockReading clock() const;
  void set_clock(const ClockSetting &setting);

  // Calls visit(const std::vector<Scope>&) with the scope list, fixed
  // scopes first, under the lock.
  template <typename Visit>
  auto visit_scopes(Visit &&visit) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return visit(scopes_);
  }
  // Checks a replacement of the configurable scopes without applying it.
  static ScopeError check_scopes(const char *const *scopes, size_t count);
  // Replaces the configurable scopes (duplicates are dropped); checks first.
  ScopeError set_scopes(const char *const *scopes, size_t count);

  // Factory default (hard or soft) and reboot: the simulated camera keeps no
  // storage, so both bring every setting back to its start-up value.
  void factory_default(bool hard);
  void reboot();
  unsigned boot_count() const;

 private:
  void reset_locked();

  const Identity identity_;
  mutable std::mutex mutex_;
  // Clock: simulated UTC = real UTC + offset_.
  int64_t offset_ = 0;
  bool ntp_ = false;
  bool daylight_savings_ = false;
  std::string tz_text_;
  TimeZone tz_;
  std::vector<Scope> scopes_;
  unsigned boots_ = 1;
};

}  // namespace vesk_camera
