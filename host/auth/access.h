// SPDX-License-Identifier: MIT
// Who may call what: the ONVIF user levels, the access class of each
// operation the camera serves, and the default access policy between them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vesk_camera {

// ONVIF access classes.
enum class Access {
  PreAuth,              // anybody, also without credentials
  ReadSystem,           // device settings that are not sensitive
  ReadSystemSensitive,  // settings that tell an attacker much (network, users)
  ReadSystemSecret,     // secrets (keys, passwords)
  WriteSystem,          // device settings
  Unrecoverable,        // reboot, factory reset, firmware
  ReadMedia,            // media, imaging and IO settings, stream URIs
  Actuate,              // media, imaging and IO changes, moves, relay state
};

// ONVIF user levels, highest first.
enum class Level { Administrator, Operator, User };

// The class of the operation whose handler is named `handler` (its entry point,
// "__tds__SetHostname"); nothing for an operation the table lacks, which
// is then refused to everybody.
std::optional<Access> access_of(const char *handler);
// The table's rows, for the checks that every served operation has one.
size_t access_rows();
const char *access_row(size_t i);

// The default access policy; no level means an anonymous caller.
bool permits(std::optional<Level> level, Access access);

// "Administrator", "Operator" or "User".
std::optional<Level> parse_level(const std::string &text);
const char *level_name(Level level);

}  // namespace vesk_camera
