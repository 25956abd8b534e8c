// SPDX-License-Identifier: MIT
// The camera daemon's command line: every option is one row of a table
// (host/options.cpp) that gives its name, its argument, its help text and
// the setter that stores it in CameraOptions.  Parsing and --help both
// come from those rows.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/net/server.h"
#include "host/sim/camera.h"
#include "vesk/wsse.h"

namespace vesk_camera {

// One --user NAME --password TEXT [--level LEVEL] group.
struct UserOption {
  std::string name;
  std::string password;
  std::string level = "Administrator";
  bool has_password = false;
};

// Everything the command line sets; the defaults are the camera's.
struct CameraOptions {
  ServerOptions server;
  bool discovery = true;
  std::string discovery_uuid;
  int rtsp_port;  // kDefaultRtspPort
  bool rtsp;      // stream_built()
  bool element_retry = true;
  long long search_step_ms = -1;  // -1: the engine's default
  size_t replay_cache = 0;        // 0: the library's default
  size_t replay_cache_bytes = 0;  // 0: the library's default (or what replay_cache says)
  unsigned replay_share = WSSE_REPLAY_SHARE_DEFAULT;
  unsigned replay_reserve = WSSE_REPLAY_RESERVE_DEFAULT;
  bool cleartext_passwords = false;  // Basic and PasswordText on plain HTTP too
  std::vector<UserOption> users;
  std::vector<std::string> users_files;
  std::string state_file;  // --state: empty keeps the settings in memory only
  std::vector<std::string> allow_reroute;
  std::vector<std::string> allow_consumer;
  bool push_to_subscriber_only = false;
  // Of each kind of bounded resource (subscriptions, searches), in percent:
  // the most one non-administrator account holds, and the share kept for
  // Administrators.
  unsigned user_share = 25;
  unsigned admin_reserve = 25;

  // The option parsed before the one whose setter runs (null for the first):
  // lets an option insist on following another (--password after --user).
  const char *previous = nullptr;

  CameraOptions();
};

// A row of the option table.  `argument` is null for a flag, whose setter
// then gets a null value.  `help` is one paragraph, wrapped by --help; a
// null help hides the row (it is described with another one).  The setter
// returns false on a bad value; it may put the reason in *why ("needs
// urn:uuid:UUID"), which the error line shows after the option's name.
struct Option {
  const char *name;
  const char *argument;
  const char *help;
  bool (*set)(CameraOptions &options, const char *value, std::string *why);
};

enum class ParseOutcome {
  run,   // options parsed: start the camera
  exit,  // --help or --version was answered: exit 0
  error  // one error line went to `err`: exit 2
};

// What of `options` the simulated camera is built from.
SimOptions sim_options(const CameraOptions &options);

// Parses argv[1..argc) into *options.  --help and --version print to `out`;
// an error prints one line and "see --help" to `err`.
ParseOutcome parse_options(int argc, const char *const *argv, CameraOptions *options, std::FILE *out,
                           std::FILE *err);

// The help text, from the table.
std::string usage_text();

// The manual page vesk-camera(1) in roff, from the same table (printed by
// --help-man; the build installs it).
std::string man_page();

}  // namespace vesk_camera
