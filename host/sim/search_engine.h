// SPDX-License-Identifier: MIT
// The recording searches of the simulated camera: searches started with
// their matches (found in the recording store when the search starts) that
// the simulated index scan hands out step by step, result requests answered
// at once or parked on the connection layer until enough results, the end
// of the scan or their wait time, keep-alive expiry, and a bound on the
// searches alive at once.  Timing is real (steady) time, not the camera
// clock, which a client may set.  All methods may run on any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/auth/quota.h"
#include "host/sim/recording_store.h"
#include "host/sim/parking.h"

struct soap;

namespace vesk_camera {


enum class SearchKind { recordings, events };

// One result: a recording (recording searches) or an event found in one,
// with whether it is the state at the start of the searched span.
struct SearchMatch {
  std::string recording;
  RecordedEvent event;
  bool start_state = false;
};

struct SearchAnswer {
  std::vector<SearchMatch> results;
  bool completed = false;  // the scan is done and nothing is left to fetch
};

class SearchEngine {
 public:
  static constexpr int kMaxSearches = 16;         // searches alive at once
  static constexpr int kMaxResults = 100;         // results in one answer
  static constexpr int kMaxWaitSeconds = 60;      // longest a result request waits
  static constexpr int64_t kMaxKeepAliveSeconds = 3600;
  static constexpr size_t kMaxMatches = 10000;    // matches one search keeps

  static constexpr std::chrono::milliseconds kDefaultStep{100};

  // `step`: see set_step(); searches are shared among the accounts as
  // `shares` says (host/auth/quota.h).
  explicit SearchEngine(std::chrono::milliseconds step = kDefaultStep, Shares shares = {});
  ~SearchEngine();
  SearchEngine(const SearchEngine &) = delete;
  SearchEngine &operator=(const SearchEngine &) = delete;

  // The layer whose parked contexts the engine resumes.
  void attach(Parking *layer);
  void detach(Parking *layer);
  // Forgets every search; parked requests are answered with what they have.
  void reset();
  // How long one step of the simulated scan takes; each step finds
  // `per_step` more matches of a search (the first at once); 0 finds every
  // match at once.  Tests change it.
  void set_step(std::chrono::milliseconds step);

  // A new search of account `who` over `matches` (in result order), alive
  // for `keep_alive` seconds after each use, `reached` the point in time the
  // scan reaches at its end.  Its token, or "" when kMaxSearches are alive
  // or `who` may take no more (host/auth/quota.h).
  //
  // A search of another account than `who` is, to the calls below, an
  // unknown token, unless `who` is an Administrator.
  std::string start(const Owner &who, SearchKind kind, std::vector<SearchMatch> matches, size_t per_step,
                    int64_t keep_alive, int64_t reached_at_end);

  enum class Fetch { kAnswered, kParked, kUnknown };
  // The answer a parked request gets, written on its context by `send`.
  using Send = std::function<void(struct soap *, const SearchAnswer &)>;
  // A result request on search `token` of `kind`: at most `max` results,
  // answered at once (kAnswered, *out filled) when `min` are there, the scan
  // is done, or `wait_ms` is 0 or the context cannot be parked; else parked
  // (kParked) and answered through `send` later.  kUnknown for a token that
  // is unknown, expired or of the other kind.
  Fetch fetch(const Owner &who, const std::string &token, SearchKind kind, size_t min, size_t max, int64_t wait_ms, struct soap *soap,
              SearchAnswer *out, Send send);
  // The scan state of a search: 1 searching, 2 completed (the tt:SearchState
  // codes); none for an unknown token.
  std::optional<int> state(const Owner &who, const std::string &token);
  // Ends a search: the point in time its scan had reached; none for an
  // unknown token.  A parked request on it is answered with what it has.
  std::optional<int64_t> end(const Owner &who, const std::string &token);

  size_t searches();
  size_t parked();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesk_camera
