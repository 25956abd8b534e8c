// SPDX-License-Identifier: MIT
// The simulated camera: identity, clock, scopes and network settings, held in
// memory and shared by every worker thread.  All access goes through Camera,
// which serialises it with one mutex; nothing here touches the machine's own
// clock, network or files.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sim/clock.h"
#include "host/sim/lock_order.h"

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

// The clock's settings as a settings file keeps them: the simulated clock
// runs `offset` seconds ahead of the real one (0 under NTP).
struct ClockSettings {
  bool ntp = false;
  bool daylight_savings = false;
  std::string tz;  // POSIX TZ string
  int64_t offset = 0;
};

struct Scope {
  bool fixed;
  std::string uri;
};

// The simulated network.  Enumerated settings hold the code of the matching
// ONVIF enumeration (tt__NetworkHostType, tt__Duplex, ...).
struct NetworkHost {
  int type;  // tt__NetworkHostType
  std::string address;
};

struct PrefixedAddress {
  std::string address;
  int prefix;
};

struct WirelessSettings {
  std::string ssid;  // bytes
  int mode = 0;      // tt__Dot11StationMode
  std::string alias;
  std::string priority;
  int security = 0;  // tt__Dot11SecurityMode
  bool has_algorithm = false;
  int algorithm = 0;  // tt__Dot11Cipher
};

struct NetworkInterface {
  const char *token = "";
  const char *name = "";
  const char *hw_address = "";
  int if_type = 6;  // IANA ifType: 6 ethernet, 71 IEEE 802.11
  bool enabled = true;
  // The interface the camera is reached on: it carries the address each
  // request is served on.
  bool serving = false;
  int mtu = 1500;
  bool auto_negotiation = true;
  int speed = 100;
  int duplex = 0;  // tt__Duplex
  bool ipv4_enabled = true;
  bool ipv4_dhcp = false;
  bool ipv6_enabled = false;
  bool accept_ra = false;
  int ipv6_dhcp = 0;  // tt__IPv6DHCPConfiguration
  // Addresses a client set.  The simulated camera cannot move to them:
  // SetNetworkInterfaces answers that they need a reboot and they are
  // reported until then; the reboot brings the camera back on the address it
  // serves on.  Empty: the serving interface reports the address it serves on.
  std::vector<PrefixedAddress> ipv4;
  std::vector<PrefixedAddress> ipv6;
  bool wireless = false;
  WirelessSettings dot11;
};

struct Network {
  bool hostname_from_dhcp = false;
  std::string hostname;
  bool dns_from_dhcp = false;
  std::vector<std::string> search_domains;
  std::vector<NetworkHost> dns;
  bool ntp_from_dhcp = false;
  std::vector<NetworkHost> ntp;
  std::vector<std::string> gateway4;
  std::vector<std::string> gateway6;
  std::vector<NetworkInterface> interfaces;

  NetworkInterface *find(std::string_view token);
};

// The simulated network's own hosts sit in the documentation range
// 192.0.2.0/24 (RFC 5737): a client that follows one never reaches a real
// machine.  The gateway is also the network's DHCP server, and the name and
// time server DHCP hands out.
inline constexpr const char kSimulatedGateway[] = "192.0.2.1";
inline constexpr const char kSimulatedDns[] = "192.0.2.53";
inline constexpr const char kSimulatedNtp[] = "192.0.2.123";

enum class ScopeError {
  kNone,
  kEmpty,      // no scope given
  kTooMany,    // more configurable scopes than the camera stores
  kInvalid,    // too long, not an ONVIF scope URI, characters a URI cannot
               // hold, or a name or location with no value
  kOverwrite,  // claims a category only the camera sets (type, hardware, Profile)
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
  ClockSettings clock_settings() const;
  // Puts back what clock_settings() gave; false, and nothing changed, when
  // the zone is not a POSIX TZ string.
  bool restore_clock(const ClockSettings &settings);

  // Calls visit(const std::vector<Scope>&) with the scope list, fixed
  // scopes first, under the lock.
  template <typename Visit>
  auto visit_scopes(Visit &&visit) const {
    std::lock_guard<RankedMutex> lock(mutex_);
    return visit(scopes_);
  }
  // Checks a replacement of the configurable scopes without applying it.
  static ScopeError check_scopes(const char *const *scopes, size_t count);
  // Replaces the configurable scopes (duplicates are dropped); checks first.
  // Name and location scopes are configurable (users rename the camera this
  // way); a list without a name scope keeps the camera's default name.
  ScopeError set_scopes(const char *const *scopes, size_t count);

  // Calls visit(Network&) with the network settings, under the lock.
  template <typename Visit>
  auto visit_network(Visit &&visit) {
    std::lock_guard<RankedMutex> lock(mutex_);
    return visit(network_);
  }

  // Factory default and reboot: without storage both bring the clock and
  // scopes back to their start-up values; with storage (a settings file) a
  // reboot keeps them.  A hard factory default resets the network settings
  // too; a soft one keeps them.  A reboot keeps them, but the camera comes
  // back on the address it serves on: addresses a client set are dropped.
  void factory_default(bool hard);
  void reboot();
  void set_storage(bool kept);
  unsigned boot_count() const;

 private:
  void reset_locked();

  const Identity identity_;
  mutable RankedMutex mutex_{LockRank::kCamera};
  // Clock: simulated UTC = real UTC + offset_.
  int64_t offset_ = 0;
  bool ntp_ = false;
  bool daylight_savings_ = false;
  std::string tz_text_;
  TimeZone tz_;
  std::vector<Scope> scopes_;
  Network network_;
  unsigned boots_ = 1;
  bool storage_ = false;  // the settings survive a reboot
};

// A host name of labels of letters, digits and inner hyphens (RFC 1123);
// `dotted` allows more than one label (a domain name).  What the device
// service takes and what a state file may hold.
bool host_name(std::string_view s, bool dotted);

}  // namespace vesk_camera
