// SPDX-License-Identifier: MIT
// The recorder state of the plus service: searches, disks, recording
// control and backup-server hosts (see host/sim/plus_store_state.h).
#include "host/sim/plus_store_state.h"

#include <arpa/inet.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "host/sim/recording_store.h"

namespace vesk_camera {

// ---- addresses ------------------------------------------------------------------

bool peer_address(std::string_view address, bool v6, std::string *canonical) {
  // INET6_ADDRSTRLEN counts the terminating NUL, so text of that length or longer is refused. What
  // passes fits in `text` with at least one zero byte left after it, which inet_pton needs because
  // a string_view is not terminated.
  if (address.empty() || address.size() >= INET6_ADDRSTRLEN) return false;
  char text[INET6_ADDRSTRLEN] = {};
  std::memcpy(text, address.data(), address.size());
  // Both families share this buffer: an IPv4 address fills the first 4 bytes, an IPv6 address all
  // 16, in network byte order.
  unsigned char a[16] = {};
  if (inet_pton(v6 ? AF_INET6 : AF_INET, text, a) != 1) return false;
  unsigned char v4[4];
  bool mapped = false;
  if (v6) {
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    static const unsigned char kZero[16] = {};
    static const unsigned char kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Refuses the unspecified address, loopback and multicast, whose first byte is 0xff. Mapped
    // IPv4 addresses pass this test and are judged by the IPv4 rules below.
    if (!std::memcmp(a, kZero, 16) || !std::memcmp(a, kLoopback, 16) || a[0] == 0xff) return false;
    if (!std::memcmp(a, kMapped, 12)) {
      std::memcpy(v4, a + 12, 4);
      mapped = true;
    }
  } else {
    std::memcpy(v4, a, 4);
  }
  if (!v6 || mapped) {
    uint32_t n = uint32_t{v4[0]} << 24 | uint32_t{v4[1]} << 16 | uint32_t{v4[2]} << 8 | v4[3];
    // Refuses 0.x.x.x, 127.x.x.x and the multicast block: 224 to 239 share the high nibble 0xe, so
    // 239 & 0xf0 gives 0xe0 while 240 & 0xf0 gives 0xf0.
    if (v4[0] == 0 || v4[0] == 127 || (v4[0] & 0xf0) == 0xe0 || n == 0xffffffffu) return false;
    if (v4[0] >= 240) return false;  // reserved, broadcast
  }
  char out[INET6_ADDRSTRLEN] = {};
  // Going back from bytes to text gives different spellings of one address the same form:
  // 2001:DB8:0::1 and 2001:db8::1 both come out as the latter. That matters to BackupHosts, which
  // compares addresses as strings. *canonical is left untouched on failure.
  if (!inet_ntop(v6 ? AF_INET6 : AF_INET, a, out, sizeof out)) return false;
  *canonical = out;
  return true;
}

// ---- the search itself --------------------------------------------------------

namespace {

// A motion event's region in the coordinates of the rule points, with y growing upwards. The tests
// below take left <= right and bottom <= top for granted.
struct Rect {
  float left, bottom, right, top;
};

// The edges belong to the region, so a point exactly on the border is inside.
bool inside(const Rect &r, RulePoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.bottom && p.y <= r.top; }

// Orientation of c against the line a-b.
float cross(RulePoint a, RulePoint b, RulePoint c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Whether segments a-b and c-d share a point. The first test finds proper crossings, where each
// segment's ends lie strictly on opposite sides of the other; the second finds touching ends and
// overlapping collinear segments.
bool segments_cross(RulePoint a, RulePoint b, RulePoint c, RulePoint d) {
  float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  // An orientation of 0 puts r on the infinite line through p and q; the box test then keeps it
  // between them. With a (0,0), b (2,0), c (1,0), d (1,3), d3 is 0, so the strict test fails, but
  // c lies within a-b and the segments meet.
  auto on = [](RulePoint p, RulePoint q, RulePoint r, float o) {
    return o == 0 && r.x >= std::min(p.x, q.x) && r.x <= std::max(p.x, q.x) && r.y >= std::min(p.y, q.y) &&
           r.y <= std::max(p.y, q.y);
  };
  return on(c, d, a, d1) || on(c, d, b, d2) || on(a, b, c, d3) || on(a, b, d, d4);
}

// A line rule: some stretch of the polyline enters the region.
bool line_hits(const std::vector<RulePoint> &line, const Rect &r) {
  const RulePoint corners[4] = {{r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}};
  // Walks consecutive pairs of points. Writing the bound as i + 1 keeps an empty line from
  // wrapping around; a line of a single point has no stretch and hits nothing.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if (inside(r, line[i]) || inside(r, line[i + 1])) return true;
    // With both ends outside, a stretch can still pass right through the region, so it is tried
    // against the four sides; k = 3 wraps round to the first corner.
    for (int k = 0; k < 4; ++k)
      if (segments_cross(line[i], line[i + 1], corners[k], corners[(k + 1) % 4])) return true;
  }
  return false;
}

// Even-odd test: counts the polygon edges that a ray from p towards greater x crosses, and an odd
// count means inside. j trails i by one and starts at the last point, so the closing edge is
// included.
bool in_polygon(const std::vector<RulePoint> &poly, RulePoint p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    // The edge must have one end above p.y and the other not, which also means the two y values
    // differ and the division below cannot be by zero.
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  }
  return in;
}

// A field rule: the region's centre lies in the field, or the field reaches
// into the region.
bool field_hits(const std::vector<RulePoint> &field, const Rect &r) {
  if (in_polygon(field, {(r.left + r.right) / 2, (r.bottom + r.top) / 2})) return true;
  // The centre can lie outside a field that is small or reaches into the region from one side; a
  // field point within the region settles that case.
  for (RulePoint p : field)
    if (inside(r, p)) return true;
  return line_hits(field, r);
}

// A motion rule: of the grid cells the region covers (row 0 at the top),
// enough are in the mask: any one at sensitivity 100, all at 0.
bool motion_hits(const MotionGrid &g, const Rect &r) {
  int covered = 0, set = 0;
  for (int row = 0; row < g.rows; ++row) {
    // Rows divide the height from 1 at the top down to -1. With 4 rows, row 0 spans 1 to 0.5 and
    // row 3 spans -0.5 to -1.
    float top = 1 - 2.0f * row / g.rows, bottom = 1 - 2.0f * (row + 1) / g.rows;
    // The comparisons are strict, so a cell that merely touches the region's edge still counts as
    // covered.
    if (bottom > r.top || top < r.bottom) continue;
    for (int col = 0; col < g.columns; ++col) {
      float left = -1 + 2.0f * col / g.columns, right = -1 + 2.0f * (col + 1) / g.columns;
      if (left > r.right || right < r.left) continue;
      ++covered;
      // Cells are packed without padding between rows. With 22 columns, row 1, column 3 is bit 25:
      // byte 3, mask 0x80 >> 1 = 0x40.
      size_t bit = static_cast<size_t>(row) * static_cast<size_t>(g.columns) + static_cast<size_t>(col);
      if (g.cells[bit / 8] & (0x80 >> (bit % 8))) ++set;
    }
  }
  // Compares percentages without dividing. At sensitivity 60 with 10 cells covered, 4 must be set,
  // as 4 * 100 >= 10 * 40. At sensitivity 100 the right side is 0, so `set > 0` is what still
  // demands one cell.
  return set > 0 && set * 100 >= covered * (100 - g.sensitivity);
}

// Every rule of the smart rule holds for the motion event.
bool smart_hits(const SearchQuery &q, const RecordedEvent &e) {
  // Rules that were not given are skipped, so a smart search without a rule accepts any motion
  // event passed in here.
  Rect r{e.left, e.bottom, e.right, e.top};
  if (q.motion && !motion_hits(*q.motion, r)) return false;
  if (!q.line.empty() && !line_hits(q.line, r)) return false;
  if (!q.field.empty() && !field_hits(q.field, r)) return false;
  return true;
}

}  // namespace

// Goes through each chosen recording, clips its segments to the span and keeps those that match by
// type, motion or both. Results are gathered recording by recording, then sorted together.
std::vector<SearchResult> run_search(const RecordingStore &store, const SearchQuery &q) {
  // A backwards search has `until` before `from`. The scan works on the ordered pair, and the
  // direction is applied once the results are sorted.
  const int64_t lo = std::min(q.from, q.until), hi = std::max(q.from, q.until);
  std::vector<SearchResult> out;
  for (const Recording &rec : store.recordings()) {
    // A source may be named by the recording's token or by its source id; either one includes it.
    if (!q.sources.empty() && std::find(q.sources.begin(), q.sources.end(), rec.token) == q.sources.end() &&
        std::find(q.sources.begin(), q.sources.end(), rec.source_id) == q.sources.end())
      continue;
    std::vector<RecordedEvent> motion;
    if (q.smart)
      for (RecordedEvent &e : store.events(rec.token, lo, hi))
        if (e.kind == RecordedEventKind::motion && e.state && smart_hits(q, e)) motion.push_back(std::move(e));
    // Cursor into `motion`, carried from one segment to the next so that events are not rescanned.
    // This relies on both events and segments coming in ascending time order.
    size_t m = 0;
    // With lo 100 and hi 200, a segment from 50 to 100 is skipped. A segment of no length at 100
    // is kept, and a span of no length (lo == hi) skips nothing here.
    for (const RecordedSegment &seg : store.segments(rec.token, lo, hi)) {
      // Touching the searched span at one end only is no overlap.
      if ((seg.until <= lo || seg.from >= hi) && seg.from != seg.until && lo != hi) continue;
      int64_t from = std::max(seg.from, lo), until = std::min(seg.until, hi);
      bool typed = q.types.empty() || std::find(q.types.begin(), q.types.end(), seg.type) != q.types.end();
      bool match = typed;
      if (q.smart) {
        while (m < motion.size() && motion[m].time < from) ++m;
        // Looks at the event without moving past it, so motion at the instant where two segments
        // meet counts for both.
        bool moved = m < motion.size() && motion[m].time <= until;
        // No types makes `typed` true for every segment, and "either" would then match them all;
        // in that case motion alone decides.
        match = q.types.empty() ? moved : q.relation_and ? typed && moved : typed || moved;
      }
      if (match) out.push_back({rec.token, from, until, seg.type, seg.size_kib});
    }
  }
  // Being stable, the sort leaves segments that start at the same time in the order of their
  // recordings.
  std::stable_sort(out.begin(), out.end(), [](const SearchResult &a, const SearchResult &b) { return a.from < b.from; });
  if (q.until < q.from) std::reverse(out.begin(), out.end());
  // The cap comes after the reversal, so a backwards search keeps the latest matches. Results
  // starting at 10, 20 and 30 with a cap of 2 give 30 and 20 backwards, 10 and 20 forwards.
  if (q.max_matches > 0 && out.size() > static_cast<size_t>(q.max_matches)) out.resize(static_cast<size_t>(q.max_matches));
  return out;
}

// ---- live searches ------------------------------------------------------------------

namespace {
using Clock = std::chrono::steady_clock;

int64_t ms_since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}
}  // namespace

// `m` guards the searches and their counters, `layer_m` the layer pointer. The methods here take
// them one after the other, never nested: answers due are collected under `m` and sent by
// resume_all once `m` is released.
struct PlusSearches::Impl {
  Impl(const CameraRecordings &recordings, Shares shares) : recordings(recordings), shares(shares) {}
  const CameraRecordings &recordings;
  const Shares shares;
  struct Search {
    // Also the search's identity across unlocks: pointers into `searches` go stale when the vector
    // grows or erases, so callers look the token up again.
    std::string token;
    Owner owner;  // the account that started it
    std::vector<SearchResult> all;
    size_t delivered = 0;
    Clock::time_point started, touched;
    int64_t keep_alive_ms = 0;
    // A results request waiting (parked once ticket is set).
    bool pending = false;
    // `ticket` is what the layer returned for the parked request, 0 while parking is under way.
    // `serial` tells this request from a later one on the same search.
    uint64_t ticket = 0, serial = 0;
    int min = 1, max = kMaxResults;
    Clock::time_point deadline;
    Send send;

    // The whole result list exists from the start; this reveals it with time. The + 1 makes the
    // first batch available at once: 4 results at 0 ms, 12 at 250 ms (3 steps), never more than
    // there are.
    size_t found() const {
      auto steps = static_cast<size_t>(ms_since(started) / kStepMs) + 1;
      return std::min(all.size(), steps * static_cast<size_t>(kBatch));
    }
    bool done() const { return found() == all.size(); }
    bool ready() const {
      // A finished search is ready even when fewer than `min` results are left, or none; otherwise
      // its last request would wait out its full time.
      return done() || found() - delivered >= static_cast<size_t>(min);
    }
    PlusSearchAnswer take(int limit) {
      PlusSearchAnswer a;
      // `delivered` never passes found(), which cannot shrink because the clock is steady, so the
      // subtraction does not wrap.
      size_t n = std::min(found() - delivered, static_cast<size_t>(limit));
      a.results.assign(all.begin() + static_cast<std::ptrdiff_t>(delivered),
                       all.begin() + static_cast<std::ptrdiff_t>(delivered + n));
      delivered += n;
      // done() reads the clock again and may see a batch that was not found when `n` was computed.
      // Comparing `delivered` as well keeps such a batch from being declared handed out.
      a.completed = done() && delivered == all.size();
      return a;
    }
  };
  struct Resume {
    uint64_t ticket;
    Send send;
    PlusSearchAnswer answer;
  };

  std::mutex m;
  std::condition_variable cv;
  std::vector<Search> searches;
  uint64_t serial = 0;
  size_t parked = 0;
  std::thread thread;
  bool running = false;
  std::mutex layer_m;
  Parking *layer = nullptr;

  // Parks `soap` on the attached layer; 0 (answer now) without one.
  uint64_t park(struct soap *soap, std::function<void()> gone) {
    std::lock_guard<std::mutex> lock(layer_m);
    return layer ? layer->park(soap, std::move(gone)) : 0;
  }

  // The search of `token`: the token's length is checked first, then each
  // live token compared in full.
  Search *find_locked(std::string_view token) {
    if (token.empty() || token.size() > kMaxTokenLength) return nullptr;
    for (Search &s : searches)
      if (s.token.size() == token.size() && !CRYPTO_memcmp(s.token.data(), token.data(), token.size())) return &s;
    return nullptr;
  }
  // The same, for `who`: none when it is another account's.
  Search *find_locked(const Owner &who, std::string_view token) {
    Search *s = find_locked(token);
    return s && may_use(who, s->owner) ? s : nullptr;
  }
  void resume_all(std::vector<Resume> &resumes) {
    std::lock_guard<std::mutex> lock(layer_m);
    for (Resume &r : resumes) {
      if (!layer) continue;
      // std::function needs a callable that can be copied, and the layer calls it with the
      // request's soap after this loop has moved on. The shared pointer keeps the answer alive and
      // makes copies cheap.
      auto answer = std::make_shared<PlusSearchAnswer>(std::move(r.answer));
      Send send = std::move(r.send);
      layer->resume(r.ticket, [answer, send](struct soap *soap) { send(soap, *answer); });
    }
  }
  // Answers of parked requests that are due, and searches past their
  // keep-alive time dropped.
  void sweep_locked(std::vector<Resume> &resumes) {
    auto now = Clock::now();
    for (auto it = searches.begin(); it != searches.end();) {
      Search &s = *it;
      // Without a ticket results() is still parking the request and there is nothing to resume
      // yet, so it is left for a later sweep.
      if (s.pending && s.ticket && (s.ready() || now >= s.deadline)) {
        resumes.push_back({s.ticket, std::move(s.send), s.take(s.max)});
        s.pending = false;
        s.ticket = 0;
        // The keep-alive time starts afresh with the answer, so the client gets all of it to ask
        // again, and the check below does not drop the search in the same pass.
        s.touched = now;
        --parked;
      }
      // A search with a request waiting is not dropped, however long the wait.
      if (!s.pending && now - s.touched > std::chrono::milliseconds(s.keep_alive_ms)) {
        it = searches.erase(it);
        continue;
      }
      ++it;
    }
  }
  void run() {
    std::unique_lock<std::mutex> lock(m);
    while (running) {
      // Wakes at each step of the simulated search, or sooner when notified. An early or spurious
      // wake-up just means one more sweep.
      cv.wait_for(lock, std::chrono::milliseconds(kStepMs));
      if (!running) break;
      std::vector<Resume> resumes;
      sweep_locked(resumes);
      if (resumes.empty()) continue;
      lock.unlock();
      resume_all(resumes);
      lock.lock();
    }
  }
  // Every parked request answered as completed, every search dropped.
  void drop_all() {
    std::vector<Resume> resumes;
    {
      std::lock_guard<std::mutex> lock(m);
      // A request still without a ticket is not collected; its results() call finds the search
      // gone and answers it itself.
      for (Search &s : searches)
        if (s.pending && s.ticket) resumes.push_back({s.ticket, std::move(s.send), PlusSearchAnswer{true, {}}});
      searches.clear();
      parked = 0;
    }
    resume_all(resumes);
  }
};

PlusSearches::PlusSearches(const CameraRecordings &recordings, Shares shares)
    : impl_(std::make_unique<Impl>(recordings, shares)) {}

PlusSearches::~PlusSearches() {
  {
    // Clearing `running` under the lock and joining afterwards lets the worker take the lock, see
    // the flag and leave. Joining with the lock held would deadlock.
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->running = false;
    impl_->cv.notify_all();
  }
  if (impl_->thread.joinable()) impl_->thread.join();
}

void PlusSearches::attach(Parking *layer) {
  {
    std::lock_guard<std::mutex> lock(impl_->layer_m);
    impl_->layer = layer;
  }
  std::lock_guard<std::mutex> lock(impl_->m);
  // Attaching again while the worker runs just swaps the layer. Assigning over a joinable
  // std::thread would end the process, so a new one is started only when none is running.
  if (!impl_->running) {
    impl_->running = true;
    impl_->thread = std::thread([this] { impl_->run(); });
  }
}

void PlusSearches::detach(Parking *layer) {
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->running = false;
    impl_->cv.notify_all();
  }
  if (impl_->thread.joinable()) impl_->thread.join();
  // Must come before the layer is cleared, since resume_all discards answers when there is no
  // layer. The worker is already joined, so it cannot sweep at the same time.
  impl_->drop_all();
  std::lock_guard<std::mutex> lock(impl_->layer_m);
  if (impl_->layer == layer) impl_->layer = nullptr;
}

std::string PlusSearches::start(const Owner &who, const SearchQuery &query) {
  unsigned char random[8];
  // Without random bytes no token can be made, and the caller gets the same empty string as when
  // no search may be taken.
  if (RAND_bytes(random, sizeof random) != 1) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string token = "PlusSearch_";
  for (unsigned char b : random) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  // The store is searched before the lock is taken, so a long search does not hold up other
  // accounts' requests. The result is thrown away if there turns out to be no room.
  std::vector<SearchResult> all = run_search(impl_->recordings.get(), query);
  std::vector<Impl::Resume> resumes;
  bool full;
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    // Drops expired searches first, so that they do not count against the limits checked next.
    impl_->sweep_locked(resumes);
    std::vector<Holder> holders;
    for (const Impl::Search &s : impl_->searches) holders.push_back({s.owner.name, s.owner.administrator});
    full = !may_take(impl_->shares, who, kMaxSearches, holders);
    if (!full) {
      Impl::Search s;
      s.token = token;
      s.owner = who;
      s.all = std::move(all);
      s.started = s.touched = Clock::now();
      // A keep-alive of 0 becomes one second, and longer ones are cut to kMaxKeepAliveMs.
      s.keep_alive_ms = std::clamp<int64_t>(query.keep_alive_ms, 1000, kMaxKeepAliveMs);
      impl_->searches.push_back(std::move(s));
    }
  }
  impl_->resume_all(resumes);
  return full ? std::string() : token;
}

bool PlusSearches::end(const Owner &who, std::string_view token) {
  std::vector<Impl::Resume> resumes;
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    Impl::Search *s = impl_->find_locked(who, token);
    if (!s) return false;
    // With no ticket yet, the request is being parked by results(), which notices that the search
    // is gone and answers it.
    if (s->pending && s->ticket) {
      resumes.push_back({s->ticket, std::move(s->send), PlusSearchAnswer{true, {}}});
      --impl_->parked;
    }
    impl_->searches.erase(impl_->searches.begin() + (s - impl_->searches.data()));
  }
  impl_->resume_all(resumes);
  return true;
}

// Works in three stages: under the lock, answer at once or mark the request pending; without it,
// park the request; under it again, find out what happened meanwhile. `*now` is filled exactly
// when kAnswered is returned.
PlusSearches::Results PlusSearches::results(const Owner &who, std::string_view token, int min_results,
                                            int max_results, int64_t wait_ms, struct soap *soap, Send send,
                                            PlusSearchAnswer *now) {
  Impl &m = *impl_;
  // The maximum is clamped first because it bounds the minimum: a request for at least 50 and at
  // most 20 becomes 20 and 20.
  max_results = std::clamp(max_results, 1, kMaxResults);
  min_results = std::clamp(min_results, 1, max_results);
  wait_ms = std::clamp<int64_t>(wait_ms, 0, kMaxWaitSeconds * 1000);
  // An owned copy, as the callback given to the layer may run after the caller's view has gone.
  std::string key(token);
  uint64_t serial;
  {
    std::lock_guard<std::mutex> lock(m.m);
    Impl::Search *s = m.find_locked(who, key);
    if (!s) return Results::kUnknown;
    // A search has room for one waiting request; a second is turned away rather than replacing the
    // first.
    if (s->pending) return Results::kBusy;
    s->touched = Clock::now();
    s->min = min_results;
    // With kMaxSearches requests already parked, this one gets whatever is found so far, possibly
    // nothing, instead of waiting.
    if (s->ready() || wait_ms == 0 || m.parked >= kMaxSearches) {
      *now = s->take(max_results);
      return Results::kAnswered;
    }
    s->pending = true;
    s->ticket = 0;
    s->serial = serial = ++m.serial;
    s->max = max_results;
    s->deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    s->send = send;  // a copy: answering here needs it too
  }
  // `m` is released while parking because the callback takes it and park takes `layer_m`.
  uint64_t ticket = m.park(soap, [this, key, serial] {
    Impl &m = *impl_;
    std::lock_guard<std::mutex> lock(m.m);
    Impl::Search *s = m.find_locked(key);
    // The search may have been answered and be holding a newer request by now; the serial keeps
    // this callback from cancelling that one.
    if (s && s->pending && s->serial == serial) {
      s->pending = false;
      s->ticket = 0;
      s->send = nullptr;
      --m.parked;
    }
  });
  // While the lock was free the search may have been ended, dropped or moved within the vector, so
  // it is looked up again and matched by serial.
  std::unique_lock<std::mutex> lock(m.m);
  Impl::Search *s = m.find_locked(key);
  bool ours = s && s->serial == serial && s->pending;
  // No ticket means the request was not parked, so it must be answered through `*now`.
  if (!ticket) {
    if (ours) {
      s->pending = false;
      s->send = nullptr;
      *now = s->take(max_results);
    } else {
      *now = PlusSearchAnswer{true, {}};
    }
    return Results::kAnswered;
  }
  if (!ours) {
    // Ended while parking: nobody else answers it.
    std::vector<Impl::Resume> r{{ticket, std::move(send), PlusSearchAnswer{true, {}}}};
    lock.unlock();
    m.resume_all(r);
    return Results::kParked;
  }
  // From here the sweep may answer the request. Waking the worker lets it check right away whether
  // results came due during parking.
  s->ticket = ticket;
  ++m.parked;
  m.cv.notify_all();
  return Results::kParked;
}

size_t PlusSearches::live() {
  std::lock_guard<std::mutex> lock(impl_->m);
  return impl_->searches.size();
}

size_t PlusSearches::parked() {
  std::lock_guard<std::mutex> lock(impl_->m);
  return impl_->parked;
}

void PlusSearches::reset() { impl_->drop_all(); }

// ---- disks and recording control ------------------------------------------------

std::vector<Disk> disks(const RecordingStore &store) {
  int64_t kib = 0;
  for (const Recording &r : store.recordings())
    for (const RecordedSegment &s : r.segments) kib += s.size_kib;
  constexpr int kTotal = 1907729;  // a 2 TB disk, in MiB
  // Whole MiB, rounded down: 5000 KiB shows as 4. Capping at the disk's size before the cast also
  // keeps the value within int.
  int used = static_cast<int>(std::min<int64_t>(kib / 1024, kTotal));
  return {{0, 0, kTotal, used, "Normal", "Vesk"}, {0, 1, kTotal, 0, "Normal", "Vesk"}};
}

// Keeps one entry per video source. A later control replaces the earlier one whole, empty fields
// included, rather than merging into it.
void RecordingControls::set(const RecordingControl &control) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (RecordingControl &c : controls_)
    if (c.video_source == control.video_source) {
      c = control;
      return;
    }
  controls_.push_back(control);
}

// Returns a copy, so the caller can go on using it after the lock is released and the list
// changes.
std::optional<RecordingControl> RecordingControls::get(std::string_view video_source) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const RecordingControl &c : controls_)
    if (c.video_source == video_source) return c;
  return std::nullopt;
}

void RecordingControls::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  controls_.clear();
}

// ---- backup-server hosts ----------------------------------------------------------

namespace {
// clear() leaves the old characters in the buffer, and a plain memset before it could be optimised
// away; OPENSSL_cleanse is not.
void wipe(std::string &secret) {
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}
}  // namespace

struct BackupHosts::Impl {
  struct Entry {
    BackupHost host;
    std::map<int, BackupChannel> channels;
    // Time of completion by channel id; complete() adds entries for channels that have been set.
    std::map<int, int64_t> completed;
  };
  std::mutex m;
  std::vector<Entry> hosts;
  int next_id = 1;

  // Matches id and owner together, so another user's host looks the same as none. The pointer
  // holds while `m` is held and `hosts` is not changed.
  Entry *find_locked(std::string_view owner, int id) {
    for (Entry &e : hosts)
      if (e.host.id == id && e.host.owner == owner) return &e;
    return nullptr;
  }
  static void wipe_channels(Entry &e) {
    for (auto &[id, c] : e.channels) wipe(c.password);
  }
};

BackupHosts::BackupHosts() : impl_(std::make_unique<Impl>()) {}
// Goes through reset() so that channel passwords are overwritten before the maps free them.
BackupHosts::~BackupHosts() { reset(); }

BackupHosts::Error BackupHosts::add(BackupHost host, int *id) {
  std::lock_guard<std::mutex> lock(impl_->m);
  if (impl_->hosts.size() >= kMaxHosts) return Error::kFull;
  // One address and port can be registered once across all owners, not once per owner.
  for (const Impl::Entry &e : impl_->hosts)
    if (e.host.address == host.address && e.host.onvif_port == host.onvif_port) return Error::kDuplicate;
  // A refused host uses up no id, and ids of removed hosts are not given out again until reset().
  host.id = impl_->next_id++;
  *id = host.id;
  impl_->hosts.push_back({std::move(host), {}, {}});
  return Error::kNone;
}

BackupHosts::Error BackupHosts::modify(std::string_view owner, const BackupHost &host) {
  std::lock_guard<std::mutex> lock(impl_->m);
  Impl::Entry *e = impl_->find_locked(owner, host.id);
  if (!e) return Error::kUnknown;
  // The host itself is left out of the comparison, so it can be modified while keeping its address
  // and port.
  for (const Impl::Entry &other : impl_->hosts)
    if (&other != e && other.host.address == host.address && other.host.onvif_port == host.onvif_port)
      return Error::kDuplicate;
  e->host.address = host.address;
  e->host.v6 = host.v6;
  e->host.onvif_port = host.onvif_port;
  // Address, family and ONVIF port are always replaced; for these three fields, 0 or empty means
  // "keep what is stored".
  if (host.vmp_port) e->host.vmp_port = host.vmp_port;
  if (!host.serial.empty()) e->host.serial = host.serial;
  if (host.max_channels) e->host.max_channels = host.max_channels;
  return Error::kNone;
}

BackupHosts::Error BackupHosts::remove(std::string_view owner, int id, std::string_view serial) {
  std::lock_guard<std::mutex> lock(impl_->m);
  Impl::Entry *e = impl_->find_locked(owner, id);
  // A serial that does not match gives the same error as a missing host.
  if (!e || (!serial.empty() && e->host.serial != serial)) return Error::kUnknown;
  Impl::wipe_channels(*e);
  impl_->hosts.erase(impl_->hosts.begin() + (e - impl_->hosts.data()));
  return Error::kNone;
}

BackupHosts::Error BackupHosts::set_channel(std::string_view owner, int id, BackupChannel channel) {
  std::lock_guard<std::mutex> lock(impl_->m);
  Impl::Entry *e = impl_->find_locked(owner, id);
  if (!e) return Error::kUnknown;
  // Channel ids start at 1. A host that gave 4 channels takes ids 1 to 4; one that gave none (0)
  // takes 1 to 64.
  int most = e->host.max_channels > 0 ? e->host.max_channels : kMaxChannels;
  if (channel.id < 1 || channel.id > most) return Error::kUnknown;
  auto it = e->channels.find(channel.id);
  if (it != e->channels.end()) {
    // Wiped before the move assignment, which would otherwise release or hand over the old
    // password's buffer with its characters intact.
    wipe(it->second.password);
    it->second = std::move(channel);
  } else {
    int key = channel.id;
    e->channels.emplace(key, std::move(channel));
  }
  return Error::kNone;
}

BackupHosts::Error BackupHosts::progress(std::string_view owner, int id, float progress, std::string_view status) {
  std::lock_guard<std::mutex> lock(impl_->m);
  Impl::Entry *e = impl_->find_locked(owner, id);
  if (!e) return Error::kUnknown;
  e->host.progress = progress;
  e->host.move_status = std::string(status);
  return Error::kNone;
}

BackupHosts::Error BackupHosts::complete(std::string_view owner, int id, int channel, int64_t at) {
  std::lock_guard<std::mutex> lock(impl_->m);
  Impl::Entry *e = impl_->find_locked(owner, id);
  // The channel must have been set first. Completing it again overwrites the earlier time.
  if (!e || !e->channels.count(channel)) return Error::kUnknown;
  e->completed[channel] = at;
  return Error::kNone;
}

BackupHosts::Error BackupHosts::storage(std::string_view owner, int id, std::string_view status) {
  std::lock_guard<std::mutex> lock(impl_->m);
  Impl::Entry *e = impl_->find_locked(owner, id);
  if (!e) return Error::kUnknown;
  e->host.storage_status = std::string(status);
  return Error::kNone;
}

std::optional<BackupHost> BackupHosts::host(std::string_view owner, int id) {
  std::lock_guard<std::mutex> lock(impl_->m);
  Impl::Entry *e = impl_->find_locked(owner, id);
  if (!e) return std::nullopt;
  return e->host;
}

bool BackupHosts::channel_password_is(int id, int channel, std::string_view password) {
  std::lock_guard<std::mutex> lock(impl_->m);
  for (const Impl::Entry &e : impl_->hosts) {
    // Ids are unique among the hosts, so the first match decides and the owner is not needed.
    if (e.host.id != id) continue;
    auto it = e.channels.find(channel);
    return it != e.channels.end() && it->second.password == password;
  }
  return false;
}

size_t BackupHosts::count() {
  std::lock_guard<std::mutex> lock(impl_->m);
  return impl_->hosts.size();
}

void BackupHosts::reset() {
  std::lock_guard<std::mutex> lock(impl_->m);
  for (Impl::Entry &e : impl_->hosts) Impl::wipe_channels(e);
  impl_->hosts.clear();
  // Numbering starts over, so an id kept from before the reset may later name a different host.
  impl_->next_id = 1;
}

}  // namespace vesk_camera
