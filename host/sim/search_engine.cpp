// SPDX-License-Identifier: MIT
#include "host/sim/search_engine.h"

#include <openssl/rand.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>


namespace vesk_camera {

namespace {

using Clock = std::chrono::steady_clock;

// A search token: "Search_" and 32 hex digits from the random source; ""
// when it has no bytes.
std::string new_token() {
  unsigned char bytes[16];
  // RAND_bytes returns 1 on success only; any other result ends in an empty token, which start()
  // passes on as a refusal.
  if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
  static const char hex[] = "0123456789abcdef";
  std::string out = "Search_";
  for (unsigned char b : bytes) {
    // The high half of the byte comes first: 0xa7 gives 10, then 7, so "a7" is added.
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

}  // namespace

// The scan is simulated: start() is given all matches at once, and the clock decides how many
// count as found. A request that must wait is parked on the layer and answered later, by the
// engine thread or by a call that releases it.
struct SearchEngine::Impl {
  struct Search {
    Owner owner;  // the account that started it
    SearchKind kind = SearchKind::recordings;
    std::vector<SearchMatch> matches;
    size_t per_step = 1;
    // Also the index in matches of the next one to hand out; it only grows, so no match is handed
    // out twice.
    size_t fetched = 0;       // handed out so far
    Clock::time_point started{};
    Clock::time_point expires{};
    int64_t keep_alive = 0;
    int64_t reached_at_end = 0;
    // A parked result request (ticket 0 while it is being parked).
    bool pending = false;
    // The serial tells one waiting request from a later one on the same search, so a late callback
    // or a returning fetch() can see whether the request is still its own.
    uint64_t ticket = 0, serial = 0;
    size_t min = 1, max = 1;
    Clock::time_point deadline{};
    Send send;
  };
  // An answer gathered under m and sent by resume_all() once m is released.
  struct Resume {
    uint64_t ticket;
    SearchAnswer answer;
    Send send;
  };

  // Guards the searches, the step and the counters, while layer_m guards only the layer pointer.
  // The code here lets go of m before it takes layer_m, and the callback handed to the layer takes
  // m itself.
  std::mutex m;
  std::condition_variable cv;
  std::map<std::string, Search> searches;
  std::chrono::milliseconds step{100};
  Shares shares;
  uint64_t serial = 0;
  size_t parked = 0;
  bool running = false, quit = false;
  std::thread thread;
  std::mutex layer_m;
  Parking *layer = nullptr;

  // Parks `soap` on the attached layer; 0 (answer now) without one.
  uint64_t park(struct soap *soap, std::function<void()> gone) {
    std::lock_guard<std::mutex> lock(layer_m);
    return layer ? layer->park(soap, std::move(gone)) : 0;
  }

  // Matches the scan has found by `now`.
  size_t found(const Search &s, Clock::time_point now) const {
    if (step.count() == 0) return s.matches.size();
    // The first step counts as done at once. With a step of 100 ms, per_step 2 and 5 matches, 2
    // are found at 0 ms, 4 at 100 ms and all 5 at 200 ms, where 3 * 2 is cut to 5.
    auto steps = static_cast<size_t>(std::max<int64_t>(0, (now - s.started) / step) + 1);
    // As per_step is at least 1, more steps than matches have covered them all; returning here
    // also keeps a long-running search out of the multiplication.
    if (steps > s.matches.size()) return s.matches.size();
    return std::min(s.matches.size(), steps * s.per_step);
  }
  bool scanned(const Search &s, Clock::time_point now) const { return found(s, now) == s.matches.size(); }
  // Found and not handed out yet (a slower step set meanwhile finds no less
  // than was handed out).
  size_t waiting(const Search &s, Clock::time_point now) const {
    size_t have = found(s, now);
    // Both are unsigned, so a plain subtraction would wrap: with 6 handed out and only 2 found
    // under a slower step, the result must be 0.
    return have > s.fetched ? have - s.fetched : 0;
  }

  // Hands out up to `max` of what the scan has found.
  SearchAnswer take(Search &s, size_t max, Clock::time_point now) {
    SearchAnswer a;
    size_t n = std::min(max, waiting(s, now));
    a.results.assign(s.matches.begin() + static_cast<std::ptrdiff_t>(s.fetched),
                     s.matches.begin() + static_cast<std::ptrdiff_t>(s.fetched + n));
    s.fetched += n;
    a.completed = s.fetched == s.matches.size();
    // Each answer, even an empty one, renews the search's lifetime.
    s.expires = now + std::chrono::seconds(s.keep_alive);
    return a;
  }

  // The parked request of `s`, answered now (with what it has).
  void release_locked(Search &s, Clock::time_point now, std::vector<Resume> *out) {
    if (!s.pending) return;
    // With ticket 0 the fetch() that set the request up is still getting its ticket. Nothing is
    // sent here; clearing pending makes that fetch() answer for itself.
    if (s.ticket) {
      out->push_back({s.ticket, take(s, s.max, now), std::move(s.send)});
      --parked;
    }
    s.pending = false;
    s.ticket = 0;
    s.send = nullptr;
  }

  // Call without m held. Requests are resumed in the order they were gathered.
  void resume_all(std::vector<Resume> &resumes) {
    std::lock_guard<std::mutex> lock(layer_m);
    for (Resume &r : resumes) {
      if (!layer) continue;
      // Shared, because a std::function must be copyable and the callback has to own the answer
      // beyond this call.
      auto answer = std::make_shared<SearchAnswer>(std::move(r.answer));
      Send send = std::move(r.send);
      layer->resume(r.ticket, [answer, send](struct soap *soap) {
        if (send) send(soap, *answer);
      });
    }
  }

  void drop_expired_locked(Clock::time_point now) {
    for (auto it = searches.begin(); it != searches.end();) {
      // A search with a waiting request is kept past its expiry; answering that request renews it.
      if (!it->second.pending && now >= it->second.expires)
        it = searches.erase(it);
      else
        ++it;
    }
  }

  // The engine thread: answers parked requests once they have enough
  // results, the scan is done or their wait is over, and drops searches
  // nobody kept alive.
  void run() {
    std::unique_lock<std::mutex> lock(m);
    while (!quit) {
      // With no searches there is nothing to time, so the thread sleeps until start() or the
      // destructor notifies it. Otherwise it looks again after each step, at least every 100 ms: a
      // 20 ms step gives 20, while 500 ms or 0 gives 100.
      if (searches.empty())
        cv.wait(lock);
      else
        cv.wait_for(lock, std::chrono::milliseconds(step.count() ? std::min<int64_t>(step.count(), 100) : 100));
      if (quit) break;
      Clock::time_point now = Clock::now();
      std::vector<Resume> resumes;
      for (auto &[token, s] : searches) {
        // A request without a ticket can't be resumed yet; it is looked at again once fetch() has
        // stored one.
        if (!s.pending || !s.ticket) continue;
        if (waiting(s, now) >= s.min || scanned(s, now) || now >= s.deadline)
          release_locked(s, now, &resumes);
      }
      drop_expired_locked(now);
      if (resumes.empty()) continue;
      lock.unlock();
      resume_all(resumes);
      lock.lock();
    }
  }

  // Called under m, so two first searches can't both start a thread. It then runs until the
  // destructor.
  void ensure_thread_locked() {
    if (running) return;
    running = true;
    thread = std::thread([this] { run(); });
  }
};

SearchEngine::SearchEngine(std::chrono::milliseconds step, Shares shares) : impl_(std::make_unique<Impl>()) {
  impl_->step = step;
  impl_->shares = shares;
}

SearchEngine::~SearchEngine() {
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->quit = true;
    impl_->cv.notify_all();
  }
  // Joined after m is released, since the thread needs m to see quit and leave its loop.
  if (impl_->thread.joinable()) impl_->thread.join();
}

void SearchEngine::attach(Parking *layer) {
  std::lock_guard<std::mutex> lock(impl_->layer_m);
  impl_->layer = layer;
}

void SearchEngine::detach(Parking *layer) {
  // Before the pointer is cleared, so that parked requests are still answered through the layer. A
  // different layer attached meanwhile stays.
  reset();
  std::lock_guard<std::mutex> lock(impl_->layer_m);
  if (impl_->layer == layer) impl_->layer = nullptr;
}

void SearchEngine::reset() {
  Impl &m = *impl_;
  std::vector<Impl::Resume> resumes;
  {
    std::lock_guard<std::mutex> lock(m.m);
    Clock::time_point now = Clock::now();
    for (auto &[token, s] : m.searches) m.release_locked(s, now, &resumes);
    m.searches.clear();
    // A fetch() still parking at this point finds its search gone and answers empty.
    m.parked = 0;
  }
  m.resume_all(resumes);
}

void SearchEngine::set_step(std::chrono::milliseconds step) {
  std::lock_guard<std::mutex> lock(impl_->m);
  // A negative step becomes 0, which makes every match found at once. Running searches follow the
  // new step too, as their progress is worked out from their start time.
  impl_->step = std::max(step, std::chrono::milliseconds(0));
}

std::string SearchEngine::start(const Owner &who, SearchKind kind, std::vector<SearchMatch> matches,
                                size_t per_step, int64_t keep_alive, int64_t reached_at_end) {
  Impl &m = *impl_;
  std::lock_guard<std::mutex> lock(m.m);
  Clock::time_point now = Clock::now();
  // Expired searches go first, so that they don't count against the shares checked below.
  m.drop_expired_locked(now);
  std::vector<Holder> holders;
  for (const auto &[other, search] : m.searches) holders.push_back({search.owner.name, search.owner.administrator});
  if (!may_take(m.shares, who, kMaxSearches, holders)) return "";
  std::string token = new_token();
  // A token already in use is refused as well, since the map access below would otherwise
  // overwrite that search.
  if (token.empty() || m.searches.count(token)) return "";
  Impl::Search &s = m.searches[token];
  s.owner = who;
  s.kind = kind;
  if (matches.size() > kMaxMatches) matches.resize(kMaxMatches);
  s.matches = std::move(matches);
  s.per_step = std::max<size_t>(per_step, 1);
  s.started = now;
  s.keep_alive = std::clamp<int64_t>(keep_alive, 1, kMaxKeepAliveSeconds);
  s.expires = now + std::chrono::seconds(s.keep_alive);
  s.reached_at_end = reached_at_end;
  m.ensure_thread_locked();
  m.cv.notify_all();
  return token;
}

SearchEngine::Fetch SearchEngine::fetch(const Owner &who, const std::string &token, SearchKind kind, size_t min,
                                        size_t max, int64_t wait_ms, struct soap *soap, SearchAnswer *out,
                                        Send send) {
  Impl &m = *impl_;
  max = std::clamp<size_t>(max, 1, kMaxResults);
  // A request never waits for more results than it may take. A min of 0 is met at once, so such a
  // request is never parked.
  min = std::min(min, max);
  wait_ms = std::clamp<int64_t>(wait_ms, 0, int64_t{kMaxWaitSeconds} * 1000);
  std::vector<Impl::Resume> resumes;
  uint64_t serial = 0;
  bool answered = false;
  {
    std::lock_guard<std::mutex> lock(m.m);
    Clock::time_point now = Clock::now();
    auto it = m.searches.find(token);
    // A wrong kind, an expired search and another account's search all look like an unknown token.
    // Expiry is tested here because the thread may not have dropped the search yet.
    if (it == m.searches.end() || it->second.kind != kind || (!it->second.pending && now >= it->second.expires) ||
        !may_use(who, it->second.owner))
      return Fetch::kUnknown;
    Impl::Search &s = it->second;
    // A newer request takes over from one still waiting: that one is
    // answered now with what is there.
    m.release_locked(s, now, &resumes);
    if (m.waiting(s, now) >= min || m.scanned(s, now) || wait_ms == 0 ||
        m.parked >= static_cast<size_t>(kMaxSearches)) {
      *out = m.take(s, max, now);
      answered = true;
    } else {
      // Marked as pending before m is released, so the search can't expire while the layer parks
      // the request; the zero ticket keeps the thread off it until then.
      s.pending = true;
      s.ticket = 0;
      s.serial = serial = ++m.serial;
      s.min = min;
      s.max = max;
      s.deadline = now + std::chrono::milliseconds(wait_ms);
      s.send = send;
    }
  }
  // Kept because the search's own copy is cleared if the request is released while parking, and
  // the empty answer below still needs one.
  Send late = std::move(send);
  m.resume_all(resumes);
  if (answered) return Fetch::kAnswered;
  // Parked without m held. The callback withdraws the request only if the serial still matches;
  // nothing has been taken from the search, so its results stay for the next fetch().
  uint64_t ticket = m.park(soap, [this, token, serial] {
    std::lock_guard<std::mutex> lock(impl_->m);
    auto it = impl_->searches.find(token);
    if (it != impl_->searches.end() && it->second.pending && it->second.serial == serial) {
      it->second.pending = false;
      it->second.ticket = 0;
      it->second.send = nullptr;
      --impl_->parked;
    }
  });
  std::unique_lock<std::mutex> lock(m.m);
  auto it = m.searches.find(token);
  // The search may have been ended, reset or taken over by a newer request while m was free, so it
  // is looked up again instead of reusing the earlier reference.
  bool ours = it != m.searches.end() && it->second.pending && it->second.serial == serial;
  if (!ticket) {
    // Not parked: answered now with what there is.
    if (ours) {
      it->second.pending = false;
      it->second.send = nullptr;
      *out = m.take(it->second, it->second.max, Clock::now());
    }
    return Fetch::kAnswered;
  }
  if (!ours) {
    // Ended or taken over while parking: answered now, empty.
    std::vector<Impl::Resume> r{{ticket, SearchAnswer{{}, false}, std::move(late)}};
    lock.unlock();
    m.resume_all(r);
    return Fetch::kParked;
  }
  // From here on the engine thread can answer the request. The parked count goes up together with
  // the ticket, which is why release_locked() lowers it only for requests that have one.
  it->second.ticket = ticket;
  ++m.parked;
  m.cv.notify_all();
  return Fetch::kParked;
}

std::optional<int> SearchEngine::state(const Owner &who, const std::string &token) {
  Impl &m = *impl_;
  std::lock_guard<std::mutex> lock(m.m);
  Clock::time_point now = Clock::now();
  auto it = m.searches.find(token);
  if (it == m.searches.end() || (!it->second.pending && now >= it->second.expires) ||
      !may_use(who, it->second.owner))
    return std::nullopt;
  // 2 once the scan has found everything, even if results are still to be fetched, and 1 before
  // that. Asking doesn't renew the search.
  return m.scanned(it->second, now) ? 2 : 1;
}

std::optional<int64_t> SearchEngine::end(const Owner &who, const std::string &token) {
  Impl &m = *impl_;
  std::vector<Impl::Resume> resumes;
  int64_t reached;
  {
    std::lock_guard<std::mutex> lock(m.m);
    Clock::time_point now = Clock::now();
    auto it = m.searches.find(token);
    if (it == m.searches.end() || (!it->second.pending && now >= it->second.expires) ||
        !may_use(who, it->second.owner))
      return std::nullopt;
    Impl::Search &s = it->second;
    size_t have = m.found(s, now);
    // Otherwise have is below the number of matches and so a valid index: with 2 of 5 found, the
    // time is that of matches[2].
    if (have == s.matches.size() || s.kind == SearchKind::recordings)
      reached = s.reached_at_end;
    else
      reached = s.matches[have].event.time;  // the next match not reached yet
    // Before the erase, so that a parked request still gets what was found.
    m.release_locked(s, now, &resumes);
    m.searches.erase(it);
  }
  m.resume_all(resumes);
  return reached;
}

size_t SearchEngine::searches() {
  std::lock_guard<std::mutex> lock(impl_->m);
  // Includes expired searches that haven't been dropped yet.
  return impl_->searches.size();
}

size_t SearchEngine::parked() {
  std::lock_guard<std::mutex> lock(impl_->m);
  return impl_->parked;
}

}  // namespace vesk_camera
