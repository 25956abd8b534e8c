// SPDX-License-Identifier: MIT
// The recorder side of the simulated camera, for the plus service: smart
// searches over the recording store (host/sim/recording_store.h) whose results
// are found a batch at a time and may be waited for on the connection layer,
// the disks, recording control per channel, and the backup-server hosts
// registered with the recorder.
//
// Backup hosts are peers the recorder would talk to: each is kept with the
// user who registered it and acts only for that user; its address must be a
// unicast address other than loopback and the camera's own, its ports valid.
// The simulator never connects to them.  Channel passwords stay in this
// process's memory only and are wiped when dropped.
#pragma once

#include "host/auth/quota.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sim/parking.h"
#include "host/sim/recording_store.h"

struct soap;

namespace vesk_camera {


// ---- addresses of peers -----------------------------------------------------

// Whether `address` (IPv4 when `v6` is false, else IPv6; the exact textual
// form inet_pton accepts) is a unicast address a peer may have: not
// unspecified, loopback, multicast or broadcast (IPv4-mapped forms
// included).  The canonical text in *canonical.
bool peer_address(std::string_view address, bool v6, std::string *canonical);
// A TCP port: 1 to 65535.
inline bool valid_port(long port) { return port >= 1 && port <= 65535; }

// ---- smart search ------------------------------------------------------------

// A point of a rule, in the image's normalized coordinates.
struct RulePoint {
  float x = 0, y = 0;
};
struct MotionGrid {
  int columns = 0, rows = 0, sensitivity = 0;
  std::vector<unsigned char> cells;  // row-major, most significant bit first
};
// What a search looks for: segments of the recordings of the included
// sources (all when empty) between `from` and `until` (either order: until
// before from searches backwards), of the recording types given (all when
// empty), and, with a smart rule, motion the rule picks out: `relation_and`
// says whether a segment needs both its type and such motion, or either.
struct SearchQuery {
  int64_t from = 0, until = 0;
  std::vector<std::string> sources;
  std::vector<std::string> types;
  bool relation_and = true;
  bool smart = false;
  std::optional<MotionGrid> motion;
  std::vector<RulePoint> line;   // empty: no line rule
  std::vector<RulePoint> field;  // empty: no field rule
  int max_matches = 0;           // 0: no cap
  int64_t keep_alive_ms = 0;
};

struct SearchResult {
  std::string recording;
  int64_t from = 0, until = 0;
  std::string type;
  int size_kib = 0;
};

// One answer to a results request.
struct PlusSearchAnswer {
  bool completed = false;  // every result found and handed out
  std::vector<SearchResult> results;
};

class PlusSearches {
 public:
  static constexpr size_t kMaxSearches = 16;    // live at once
  static constexpr size_t kMaxTokenLength = 64;  // longer tokens name no search
  static constexpr int kMaxResults = 100;       // results in one answer
  static constexpr int kMaxWaitSeconds = 60;    // longest a results request waits
  static constexpr int64_t kMaxKeepAliveMs = 3600 * 1000;
  static constexpr int kBatch = 4;              // results found per step of the search
  static constexpr int kStepMs = 100;

  // Searches run over `recordings`, shared among the accounts as `shares`
  // says (host/auth/quota.h).
  explicit PlusSearches(const CameraRecordings &recordings, Shares shares = {});
  ~PlusSearches();
  PlusSearches(const PlusSearches &) = delete;
  PlusSearches &operator=(const PlusSearches &) = delete;

  // The layer whose parked requests are answered (one at a time).
  void attach(Parking *layer);
  void detach(Parking *layer);

  // A new search of account `who`: its token, or empty when too many
  // searches are live or `who` may take no more (host/auth/quota.h).
  //
  // A search of another account than `who` is, to the calls below, no
  // search at all, unless `who` is an Administrator.
  std::string start(const Owner &who, const SearchQuery &query);
  // Ends search `token`: false when there is none.  A waiting results
  // request is answered at once with what remains.
  bool end(const Owner &who, std::string_view token);

  enum class Results { kUnknown, kBusy, kAnswered, kParked };
  // Results of search `token`: at once when at least `min_results` wait (or
  // the search is done, or `wait_ms` is 0), else the request is parked on
  // the connection layer and answered through `send` when they are, or when
  // the wait is over.  Each call keeps the search alive.
  using Send = std::function<void(struct soap *, const PlusSearchAnswer &)>;
  Results results(const Owner &who, std::string_view token, int min_results, int max_results, int64_t wait_ms, struct soap *soap,
                  Send send, PlusSearchAnswer *now);

  // Live searches and parked results requests, for tests.
  size_t live();
  size_t parked();
  // Forgets every search (parked requests are answered first).
  void reset();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Every result of `query` on the camera's recording store, in search order,
// capped at its max_matches.
std::vector<SearchResult> run_search(const RecordingStore &store, const SearchQuery &query);

// ---- disks and recording control -----------------------------------------------

struct Disk {
  int cabinet, slot;
  int total_mib, used_mib;
  const char *status, *manufacturer;
};
// The recorder's disks; the first holds the recording store.
std::vector<Disk> disks(const RecordingStore &store);

struct RecordingControl {
  std::string video_source, profile, store_type;
  bool enabled = false;
  std::string link_video_source, link_io, link_audio_source;
};
// The recording control of each channel.
class RecordingControls {
 public:
  // Sets the control of its channel (its video source); the current control
  // of `video_source`, none when never set.
  void set(const RecordingControl &control);
  std::optional<RecordingControl> get(std::string_view video_source);
  // None set.
  void reset();

 private:
  std::mutex mutex_;
  std::vector<RecordingControl> controls_;
};

// ---- backup-server hosts --------------------------------------------------------

struct BackupHost {
  int id = 0;
  std::string owner;  // the user who registered it
  std::string address;
  bool v6 = false;
  int onvif_port = 0, vmp_port = 0;
  std::string serial;
  int max_channels = 0;
  std::string storage_status, move_status;
  float progress = 0;
};

struct BackupChannel {
  int id = 0, remote_id = 0;
  bool enabled = false;
  std::string name, address, username, password;
  int port = 0;
};

class BackupHosts {
 public:
  static constexpr size_t kMaxHosts = 8;
  static constexpr int kMaxChannels = 64;
  static constexpr size_t kMaxText = 64;      // serial numbers, names, statuses
  static constexpr size_t kMaxPassword = 128;

  BackupHosts();
  ~BackupHosts();
  BackupHosts(const BackupHosts &) = delete;
  BackupHosts &operator=(const BackupHosts &) = delete;

  enum class Error { kNone, kUnknown, kFull, kDuplicate };
  // Registers `host` for its owner: its new id in *id.
  Error add(BackupHost host, int *id);
  // Changes the address and ports of host `id` of `owner`.
  Error modify(std::string_view owner, const BackupHost &host);
  // Host `id` of `owner` (with `serial` when not empty): removed.
  Error remove(std::string_view owner, int id, std::string_view serial);
  // Sets a channel of host `id` of `owner`.
  Error set_channel(std::string_view owner, int id, BackupChannel channel);
  Error progress(std::string_view owner, int id, float progress, std::string_view status);
  Error complete(std::string_view owner, int id, int channel, int64_t at);
  Error storage(std::string_view owner, int id, std::string_view status);

  // The host `id` of `owner` without its channels' passwords; for tests.
  std::optional<BackupHost> host(std::string_view owner, int id);
  // Whether channel `channel` of host `id` holds `password`; for tests.
  bool channel_password_is(int id, int channel, std::string_view password);
  size_t count();
  void reset();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesk_camera
