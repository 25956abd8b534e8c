// SPDX-License-Identifier: MIT
#include "host/sim/events_engine.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "host/sim/analytics_state.h"
#include "host/auth/auth.h"
#include "host/sim/clock.h"
#include "host/sim/lock_order.h"
#include "host/net/banner.h"
#include "host/sim/digital_inputs.h"
#include "host/net/endpoint.h"
#include "host/net/push.h"
#include "host/sim/media_state.h"
#include "host/sim/relays.h"
#include "host/onvif/reply.h"
#include "host/sim/state.h"
#include "vesk_server.h"

// The SOAP library's namespace table, defined elsewhere. notify_request needs it for the context
// it creates itself.
extern "C" struct Namespace namespaces[];

namespace vesk_camera {

int64_t camera_now(const Camera &camera) { return seconds_from_civil(camera.clock().utc); }

namespace {

// The prefix before the colon plays no part in matching, since topic_matches compares local parts.
// The paths after it must agree with the trees in topic_set, or clients would be offered topics
// that no event carries.
constexpr const char *kMotionTopic = "tns1:VideoSource/MotionAlarm";
constexpr const char *kRelayTopic = "tns1:Device/Trigger/Relay";
constexpr const char *kInputTopic = "tns1:Device/Trigger/DigitalInput";
constexpr const char *kEncoderTopic = "tns1:Configuration/VideoEncoderConfiguration";
constexpr const char *kImagingTopic = "tns1:Configuration/ImagingSettings";
// The digital inputs of the simulated camera (host/sim/digital_inputs.h); the
// first is wired to the simulated motion detector and follows its alarm.
constexpr int kInputCount = static_cast<int>(kDigitalInputCount);
// queue_motion_locked writes input 0 without a check, so an empty table would make it write
// outside `inputs`.
static_assert(kInputCount >= 1, "the motion detector drives the first input");
constexpr const char *kConcreteSet = "http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet";
constexpr const char *kNotifyAction = "http://docs.oasis-open.org/wsn/bw-2/NotificationConsumer/Notify";
constexpr int64_t kDefaultLifetime = 60;  // seconds, when a client names none
constexpr int64_t kMaxLifetime = 3600;    // the longest a subscription lives unrenewed

// Event times, current and termination times follow the camera clock
// (host/sim/state.h), which SetSystemDateAndTime moves; the waits of parked
// pulls and the motion period follow the real clock, so that moving the
// camera clock neither holds a pull for hours nor answers it at once.
int64_t real_seconds() {
  // Steady seconds have no fixed start, so they are only good for comparing with each other.
  // `deadline` and `next_motion` hold them; they must not be mixed with camera seconds such as
  // `termination`.
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Digits at t[i..]; false when there are none or too many.
bool digits(std::string_view t, size_t &i, int64_t &out, size_t max = 9) {
  // Reads at most `max` digits and then fails if another digit follows, so with max 4 "2024"
  // passes and "20245" is refused rather than split. Nine digits fit easily in int64_t, even times
  // 86400. `i` has moved on even when the result is false.
  size_t start = i;
  out = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i - start < max) out = out * 10 + (t[i++] - '0');
  return i > start && !(i < t.size() && t[i] >= '0' && t[i] <= '9');
}

// Cuts at the first colon, so "tns1:Device/Trigger/Relay" becomes "Device/Trigger/Relay". Text
// without a colon comes back whole.
std::string local_part(std::string_view s) {
  size_t colon = s.find(':');
  return std::string(colon == std::string_view::npos ? s : s.substr(colon + 1));
}

}  // namespace


// Reads the days, hours, minutes and seconds of an XML duration: "PT1M30S" gives 90 and "P1DT1H"
// gives 90000. Years, months, weeks and negative durations are refused.
std::optional<int64_t> parse_duration(std::string_view t) {
  size_t i = 0;
  if (t.size() < 3 || t[i++] != 'P') return std::nullopt;
  int64_t total = 0;
  bool time = false, any = false;
  const char *order = "DHMS";
  size_t next = 0;  // the units left, in order
  while (i < t.size()) {
    if (t[i] == 'T') {
      // A second T, or a T with nothing after it as in "P1DT", is an error.
      if (time || ++i == t.size()) return std::nullopt;
      time = true;
      // Past the T the day unit is no longer open, even when no days were given.
      if (next < 1) next = 1;
      continue;
    }
    int64_t n = 0;
    if (!digits(t, i, n)) return std::nullopt;
    // The fraction is checked and then dropped, so "PT1.9S" counts as 1 second and "PT0.5S" as 0.
    if (i < t.size() && t[i] == '.') {  // fractions of seconds only
      int64_t f = 0;
      ++i;
      if (!digits(t, i, f) || i >= t.size() || t[i] != 'S') return std::nullopt;
    }
    if (i >= t.size()) return std::nullopt;
    // The search starts at the first unit still open, so a repeated or misplaced unit is not
    // found. In "PT1S2M" the S leaves nothing open and the M fails.
    const char *u = std::strchr(order + next, t[i]);
    // strchr also finds the closing zero of `order`, hence the test for a zero byte in the text. D
    // must stand before the T and the others after it, which is why "P1M", a month, is not read as
    // a minute.
    if (!t[i] || !u || (*u == 'D') == time) return std::nullopt;
    static constexpr int64_t kScale[] = {86400, 3600, 60, 1};
    total += n * kScale[u - order];
    next = static_cast<size_t>(u - order) + 1;
    any = true;
    ++i;
  }
  if (!any) return std::nullopt;
  return total;
}

// Turns an XML dateTime into UTC seconds. The zone is optional and a time without one is taken as
// UTC. Fields may be shorter than usual, so "2024-1-5T7:0:0Z" is accepted.
std::optional<int64_t> parse_datetime(std::string_view t) {
  Civil c{};
  int64_t v[6];
  size_t i = 0;
  const char seps[] = {'-', '-', 'T', ':', ':'};
  for (int k = 0; k < 6; ++k) {
    if (!digits(t, i, v[k], k == 0 ? 4 : 2)) return std::nullopt;
    // The five separators stand after the first five fields; the seconds are followed by the
    // optional fraction and zone, handled below.
    if (k < 5 && (i >= t.size() || t[i++] != seps[k])) return std::nullopt;
  }
  c = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
       static_cast<int>(v[3]), static_cast<int>(v[4]), static_cast<int>(v[5])};
  // The digits alone would let through a month 13 or a 30 February. A leap second, :60, is refused
  // here too.
  if (!valid_civil(c)) return std::nullopt;
  int64_t s = seconds_from_civil(c);
  // The fraction must be well formed but is dropped, as event times are whole seconds.
  if (i < t.size() && t[i] == '.') {
    int64_t f = 0;
    ++i;
    if (!digits(t, i, f)) return std::nullopt;
  }
  if (i == t.size()) return s;
  if (t[i] == 'Z') return i + 1 == t.size() ? std::optional<int64_t>(s) : std::nullopt;
  if (t[i] != '+' && t[i] != '-') return std::nullopt;
  // A zone ahead of UTC shows a later local time, so its offset is taken away: 12:00:00+02:00 is
  // 10:00:00 UTC.
  int sign = t[i++] == '+' ? 1 : -1;
  int64_t hh = 0, mm = 0;
  // Hours, colon and minutes are all required and nothing may follow. The largest offset let
  // through is 14:59.
  if (!digits(t, i, hh, 2) || i >= t.size() || t[i++] != ':' || !digits(t, i, mm, 2) || i != t.size() || hh > 14 ||
      mm > 59)
    return std::nullopt;
  return s - sign * (hh * 3600 + mm * 60);
}

// Accepts a duration counted from `now` or an absolute time, both in camera seconds. Either
// pointer level may be null, which gives the default lifetime. The two forms cannot be confused,
// as a duration starts with P and a date with a digit.
Termination termination_for(const char *const *text, int64_t now) {
  if (!text || !*text) return {Termination::kNone, now + kDefaultLifetime};
  std::string_view t = trim(*text);
  int64_t at;
  if (auto d = parse_duration(t)) {
    at = now + *d;
  } else if (auto a = parse_datetime(t)) {
    at = *a;
  } else {
    return {Termination::kInvalid, 0};
  }
  // An end equal to `now` counts as past, so "PT0S" is refused instead of making a subscription
  // that expires at once.
  if (at <= now) return {Termination::kPast, 0};
  // Longer requests are shortened, not refused: with `now` at 1000, "PT2H" asks for 8200 and gets
  // 4600. The client has to read the granted time from the answer.
  return {Termination::kNone, std::min(at, now + kMaxLifetime)};
}

// Checks the form only, not whether the topics exist. An empty filter is invalid here although
// topic_matches takes it as every topic, so a caller without a filter must not ask.
bool topic_filter_valid(std::string_view filter) {
  filter = trim(filter);
  if (filter.empty()) return false;
  size_t start = 0;
  // The `<=` lets a trailing bar produce one last, empty alternative, so "a|" is refused.
  while (start <= filter.size()) {
    size_t bar = filter.find('|', start);
    std::string_view one = trim(filter.substr(start, bar == std::string_view::npos ? bar : bar - start));
    // The subtree mark is taken off before the test for emptiness, so "//." alone is refused.
    if (one.size() >= 3 && one.substr(one.size() - 3) == "//.") one.remove_suffix(3);
    if (one.empty()) return false;
    for (char ch : one)
      if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == ':' || ch == '/' || ch == '_' || ch == '-' ||
            ch == '.'))
        return false;
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return true;
}

// Tries the alternatives between bars one by one; a single match is enough. An alternative ending
// in "//." matches its topic and everything below it, the others only the exact path.
bool topic_matches(std::string_view filter, std::string_view topic) {
  if (trim(filter).empty()) return true;
  const std::string want = local_part(topic);
  size_t start = 0;
  for (;;) {
    size_t bar = filter.find('|', start);
    std::string_view one = trim(filter.substr(start, bar == std::string_view::npos ? bar : bar - start));
    bool subtree = one.size() >= 3 && one.substr(one.size() - 3) == "//.";
    if (subtree) one.remove_suffix(3);
    std::string have = local_part(one);
    if (have == want) return true;
    // The slash test keeps a match on whole path steps: "tns1:Device//." matches
    // "tns1:Device/Trigger/Relay", while "tns1:Dev//." does not, because the character after "Dev"
    // is no slash.
    if (subtree && want.size() > have.size() && want.compare(0, have.size(), have) == 0 && want[have.size()] == '/')
      return true;
    if (bar == std::string_view::npos) return false;
    start = bar + 1;
  }
}

// Each string is one root topic that declares tns1 itself; the wstop, tt and xsd prefixes must be
// declared by the element it is placed in. Item names have to agree with those the event builders
// below use. IsProperty is true for topics whose events carry an operation and false for those
// sent with -1.
const std::vector<std::string> &topic_set() {
  static const std::vector<std::string> topics = {
      "<tns1:VideoSource xmlns:tns1=\"http://www.onvif.org/ver10/topics\" wstop:topic=\"false\">"
      "<MotionAlarm wstop:topic=\"true\"><tt:MessageDescription IsProperty=\"true\">"
      "<tt:Source><tt:SimpleItemDescription Name=\"Source\" Type=\"tt:ReferenceToken\"/></tt:Source>"
      "<tt:Data><tt:SimpleItemDescription Name=\"State\" Type=\"xsd:boolean\"/></tt:Data>"
      "</tt:MessageDescription></MotionAlarm></tns1:VideoSource>",
      "<tns1:Device xmlns:tns1=\"http://www.onvif.org/ver10/topics\" wstop:topic=\"false\">"
      "<Trigger wstop:topic=\"false\"><Relay wstop:topic=\"true\"><tt:MessageDescription IsProperty=\"true\">"
      "<tt:Source><tt:SimpleItemDescription Name=\"RelayToken\" Type=\"tt:ReferenceToken\"/></tt:Source>"
      "<tt:Data><tt:SimpleItemDescription Name=\"LogicalState\" Type=\"tt:RelayLogicalState\"/></tt:Data>"
      "</tt:MessageDescription></Relay><DigitalInput wstop:topic=\"true\"><tt:MessageDescription IsProperty=\"true\">"
      "<tt:Source><tt:SimpleItemDescription Name=\"InputToken\" Type=\"tt:ReferenceToken\"/></tt:Source>"
      "<tt:Data><tt:SimpleItemDescription Name=\"LogicalState\" Type=\"xsd:boolean\"/></tt:Data>"
      "</tt:MessageDescription></DigitalInput></Trigger></tns1:Device>",
      "<tns1:Configuration xmlns:tns1=\"http://www.onvif.org/ver10/topics\" wstop:topic=\"false\">"
      "<VideoEncoderConfiguration wstop:topic=\"true\"><tt:MessageDescription IsProperty=\"false\">"
      "<tt:Source><tt:SimpleItemDescription Name=\"Token\" Type=\"tt:ReferenceToken\"/></tt:Source>"
      "</tt:MessageDescription></VideoEncoderConfiguration>"
      "<ImagingSettings wstop:topic=\"true\"><tt:MessageDescription IsProperty=\"false\">"
      "<tt:Source><tt:SimpleItemDescription Name=\"VideoSourceToken\" Type=\"tt:ReferenceToken\"/></tt:Source>"
      "</tt:MessageDescription></ImagingSettings></tns1:Configuration>",
      "<tns1:RuleEngine xmlns:tns1=\"http://www.onvif.org/ver10/topics\" wstop:topic=\"false\">"
      "<CellMotionDetector wstop:topic=\"false\"><Motion wstop:topic=\"true\">"
      "<tt:MessageDescription IsProperty=\"true\"><tt:Source>"
      "<tt:SimpleItemDescription Name=\"VideoSourceConfigurationToken\" Type=\"tt:ReferenceToken\"/>"
      "<tt:SimpleItemDescription Name=\"VideoAnalyticsConfigurationToken\" Type=\"tt:ReferenceToken\"/>"
      "<tt:SimpleItemDescription Name=\"Rule\" Type=\"xsd:string\"/></tt:Source>"
      "<tt:Data><tt:SimpleItemDescription Name=\"IsMotion\" Type=\"xsd:boolean\"/></tt:Data>"
      "</tt:MessageDescription></Motion></CellMotionDetector></tns1:RuleEngine>"};
  return topics;
}

// ---- the engine -------------------------------------------------------------

struct EventEngine::Impl {
  // The services are held by reference, so they must outlive the engine. Parameters and members
  // share their names; in the initialiser list the name outside the brackets is the member.
  Impl(const Camera &camera, Media &media, Relays &relays, Analytics &analytics, Pusher &pusher, Shares shares)
      : camera(camera), media(media), relays(relays), analytics(analytics), pusher(pusher), shares(shares) {}
  const Camera &camera;
  Media &media;
  Relays &relays;
  Analytics &analytics;
  Pusher &pusher;
  const Shares shares;
  int64_t now_seconds() const { return camera_now(camera); }
  // The qualification is needed, as the member function hides the free one of the same name.
  std::optional<MotionModule> motion_module() const { return vesk_camera::motion_module(analytics); }
  // One subscription. Those with a consumer are pushed to, the others wait for pulls. A waiting
  // pull goes through two steps: `pending` with ticket 0 while it is being parked outside the
  // lock, then a ticket, from which point the engine thread may answer it.
  struct Sub {
    std::string filter;    // empty: every topic
    std::string consumer;  // empty: a pull point
    // Camera seconds; the subscription has expired once the clock reaches this value.
    int64_t termination = 0;
    std::deque<Event> queue;
    bool pending = false;  // a pull waits (parked once ticket is set)
    // `ticket` names the parked request to the layer. `serial` names the pull itself, so that a
    // late callback can tell its own pull from a newer one; numbering starts at 1 and the initial
    // 0 belongs to no pull.
    uint64_t ticket = 0, serial = 0;
    int limit = 1;
    // Real seconds, unlike `termination`.
    int64_t deadline = 0;
    // A push is under way. It holds back the next one, which keeps the messages in order, and also
    // keeps an expired subscription from being erased.
    bool sending = false;
    // New events pass a paused subscription by; they are not kept for later.
    bool paused = false;
    bool pull_point = false;  // a WS-BaseNotification pull point
    int failures = 0;
    uint64_t dropped = 0;  // messages the full queue dropped, oldest first
    Owner owner;         // the account that made it
  };
  // Guards the subscriptions, the motion and input states, the serial and the parked count.
  // Functions ending in _locked expect the caller to hold it.
  RankedMutex m{LockRank::kEvents};
  // The _any variant is needed because a plain condition_variable only works with std::mutex.
  std::condition_variable_any cv;
  std::map<std::string, Sub> subs;
  std::thread thread;
  bool running = false;
  int motion_seconds = 5;
  bool motion = false;
  // The cell motion module that raised the motion in progress.
  std::string motion_rule;
  // Logical states in the order of kDigitalInputs; true means active, whatever the contact's
  // resting position.
  bool inputs[kInputCount] = {};
  int64_t next_motion = 0;
  uint64_t serial = 0;
  size_t parked = 0;
  // Guards only `layer`. The code here takes it with `m` released, in park as in resume_all.
  std::mutex layer_m;
  Parking *layer = nullptr;
  // Consumers Subscribe accepts (see allow_consumer).
  std::mutex consumers_mutex;
  std::vector<Endpoint> consumers;
  bool subscriber_only = false;

  // Parks `soap` on the attached layer; 0 (answer now) without one.
  uint64_t park(struct soap *soap, std::function<void()> gone) {
    // Held across the call, so detach cannot return while the layer is still being used here.
    std::lock_guard<std::mutex> lock(layer_m);
    return layer ? layer->park(soap, std::move(gone)) : 0;
  }

  // Everything an answer needs, copied out under `m`, so that it can be given after the lock is
  // released and the subscription erased.
  struct Resume {
    uint64_t ticket;
    std::vector<Event> events;
    int64_t termination;
  };
  // Names the subscription by id, not by pointer, as it may be gone before the push ends.
  struct Push {
    std::string id, consumer;
    std::vector<Event> events;
  };

  void queue_locked(const Event &e) {
    for (auto &[id, s] : subs) {
      if (s.paused || !topic_matches(s.filter, e.topic)) continue;
      // A consumer that falls behind loses its oldest messages, and `dropped` counts them; the
      // newest state still gets through.
      if (s.queue.size() >= static_cast<size_t>(kMaxQueued)) {
        s.queue.pop_front();
        ++s.dropped;
      }
      s.queue.push_back(e);
    }
  }
  // Moves out the oldest events and leaves the rest for the next call: with 25 queued and a limit
  // of 20, 5 stay.
  static std::vector<Event> take(Sub &s, size_t limit) {
    std::vector<Event> out;
    while (!s.queue.empty() && out.size() < limit) {
      out.push_back(std::move(s.queue.front()));
      s.queue.pop_front();
    }
    return out;
  }
  // Call it with `m` released. Without a layer there is nobody to answer and the entries are
  // dropped.
  void resume_all(std::vector<Resume> &resumes) {
    std::lock_guard<std::mutex> lock(layer_m);
    for (Resume &r : resumes) {
      if (!layer) continue;
      // The answer owns its events.  No shared_ptr here: its control block
      // would get its vtable from this archive, built without RTTI, while
      // the shared_ptr code the linker keeps may come from a caller built
      // with RTTI, whose vptr checks then reject the block.
      layer->resume(r.ticket, [this, events = std::move(r.events), term = r.termination](struct soap *soap) {
        // The clock is read when the answer is written, so CurrentTime is not the time the pull
        // was taken out.
        send_pull_answer(soap, events, term, now_seconds());
      });
    }
  }
  // Operation 0 reports an existing state, 2 a change and -1 no property at all. The value is read
  // from `motion`, so the caller has to set that first.
  Event motion_event(int operation) const {
    const char *source = media.visit([](MediaState &s) { return s.video_source.token; });
    return Event{kMotionTopic, now_seconds(), operation, {{"Source", source}}, {{"State", motion ? "true" : "false"}}};
  }
  // The same motion as the cell motion module `rule` reports it.
  Event rule_motion_event(const std::string &rule, int operation) const {
    const char *config = media.visit([](MediaState &s) {
      return s.video_sources.empty() ? "" : s.video_sources.front().token;
    });
    return Event{kCellMotionTopic,
                 now_seconds(),
                 operation,
                 {{"VideoSourceConfigurationToken", config},
                  {"VideoAnalyticsConfigurationToken", kAnalyticsConfigurationToken},
                  {"Rule", rule}},
                 {{"IsMotion", motion ? "true" : "false"}}};
  }
  // Both motion events, for the module `rule`.
  void queue_motion_locked(const std::string &rule) {
    // One change of motion gives up to three events: the alarm, the rule's report and the first
    // input. The input's event is left out when it already has that state.
    queue_locked(motion_event(2));
    queue_locked(rule_motion_event(rule, 2));
    set_input_locked(0, motion);
  }
  // The detector follows the configured cell motion module: a motion in
  // progress ends when its module goes or stops detecting.
  void follow_module_locked() {
    std::optional<MotionModule> module = motion_module();
    // Motion goes on only if a module is there, detects, and still has the name that started it. A
    // renamed module therefore counts as gone.
    if (!motion || (module && module->sensitivity > 0 && module->name == motion_rule)) return;
    motion = false;
    // The end is reported under the old name, so a client following that rule sees its motion
    // finish.
    queue_motion_locked(motion_rule);
    cv.notify_all();
  }
  Event input_event(int i, int operation) const {
    return Event{kInputTopic, now_seconds(), operation, {{"InputToken", kDigitalInputs[i].token}},
                 {{"LogicalState", inputs[i] ? "true" : "false"}}};
  }
  // Changes input `i` (when it changes) and queues its event.
  void set_input_locked(int i, bool active) {
    // Reporting the same state twice raises no second event.
    if (inputs[i] == active) return;
    inputs[i] = active;
    queue_locked(input_event(i, 2));
    cv.notify_all();
  }
  // The present state of each property as an "Initialized" event, used to bring a subscription up
  // to date. Encoder and imaging changes have no lasting state and are absent.
  std::vector<Event> properties_locked() const {
    // No motion state without a cell motion module to detect it.
    std::vector<Event> out;
    if (std::optional<MotionModule> module = motion_module()) {
      out.push_back(motion_event(0));
      out.push_back(rule_motion_event(module->name, 0));
    }
    for (int i = 0; i < kInputCount; ++i) out.push_back(input_event(i, 0));
    int64_t now = now_seconds();
    relays.visit([&](const auto &relays) {
      for (const Relay &r : relays)
        out.push_back(Event{kRelayTopic, now, 0, {{"RelayToken", r.token}}, {{"LogicalState", r.active ? "active" : "inactive"}}});
      return 0;
    });
    return out;
  }
  // Subscription `id` as `who` may see it: none when unknown or another
  // account's (to anybody but an Administrator).
  std::map<std::string, Sub>::iterator find_locked(const std::string &id, const Owner &who) {
    // Another account's subscription looks just like an unknown one, so callers give the same
    // answer for both.
    auto it = subs.find(id);
    if (it != subs.end() && !may_use(who, it->second.owner)) return subs.end();
    return it;
  }
  void run();
  void send(Push p);
  void pushed(const std::string &id, bool answered);
};

EventEngine::EventEngine(const Camera &camera, Media &media, Relays &relays, Analytics &analytics, Pusher &pusher,
                         Shares shares)
    : impl_(new Impl(camera, media, relays, analytics, pusher, shares)) {}

EventEngine::~EventEngine() {
  // The thread works on the Impl, so it has to be joined before the delete.
  stop();
  delete impl_;
}

void EventEngine::start(int motion_seconds) {
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  // Starting a running engine changes nothing, not even the motion period.
  if (m.running) return;
  m.running = true;
  m.motion_seconds = motion_seconds > 0 ? motion_seconds : 5;
  m.next_motion = real_seconds() + m.motion_seconds;
  // The new thread first waits for `m`, which is held here until start returns.
  m.thread = std::thread([&m] { m.run(); });
}

// Clears the state under the lock and then, unlocked, ends the thread, the pushes and the waiting
// pulls in that order. The engine can be started again afterwards.
void EventEngine::stop() {
  Impl &m = impl();
  std::vector<Impl::Resume> resumes;
  {
    std::lock_guard<RankedMutex> lock(m.m);
    m.running = false;
    m.motion = false;
    std::fill(std::begin(m.inputs), std::end(m.inputs), false);
    // The tickets must be collected before the subscriptions are cleared, or the waiting clients
    // would get no answer. A pull still being parked has no ticket yet; it finds its subscription
    // gone and answers itself.
    for (auto &[id, s] : m.subs)
      if (s.pending && s.ticket) resumes.push_back({s.ticket, {}, s.termination});
    m.subs.clear();
    m.parked = 0;
  }
  m.cv.notify_all();
  // Joined without `m`, since run needs the lock to see that `running` is false.
  if (m.thread.joinable()) m.thread.join();
  // Only after the join, when the engine thread can no longer submit a push.
  m.pusher.cancel_all();
  m.resume_all(resumes);
}

void EventEngine::attach(Parking *layer) {
  std::lock_guard<std::mutex> lock(impl().layer_m);
  impl().layer = layer;
}

void EventEngine::detach(Parking *layer) {
  std::lock_guard<std::mutex> lock(impl().layer_m);
  // A layer that has been replaced meanwhile must not unhook its successor.
  if (impl().layer == layer) impl().layer = nullptr;
}

// Returns a random id of 32 hex digits, or an empty string when there is no randomness, no free
// share or the id is taken.
std::string EventEngine::subscribe(const Owner &who, int64_t termination, std::string filter,
                                   std::string consumer) {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  static const char hex[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    id += hex[b >> 4];
    id += hex[b & 15];
  }
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  std::vector<Holder> holders;
  holders.reserve(m.subs.size());
  for (const auto &[other, sub] : m.subs) holders.push_back({sub.owner.name, sub.owner.administrator});
  // Counted and inserted under one lock, so two callers cannot both take the last place.
  if (!may_take(m.shares, who, kMaxSubscriptions, holders) || m.subs.count(id)) return {};
  Impl::Sub &s = m.subs[id];
  s.owner = who;
  s.filter = std::move(filter);
  s.consumer = std::move(consumer);
  s.termination = termination;
  // The current states go in first, under the same lock, so no change can slip in before them.
  for (Event &e : m.properties_locked())
    if (topic_matches(s.filter, e.topic)) s.queue.push_back(std::move(e));
  // Spares a new push consumer the wait for the engine's next regular round.
  m.cv.notify_all();
  return id;
}

std::optional<int64_t> EventEngine::termination(const Owner &who, const std::string &id) {
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  auto it = m.find_locked(id, who);
  if (it == m.subs.end()) return std::nullopt;
  return it->second.termination;
}

bool EventEngine::renew(const Owner &who, const std::string &id, int64_t termination) {
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  auto it = m.find_locked(id, who);
  if (it == m.subs.end()) return false;
  // Replaces the old end, so a renewal may also shorten the life.
  it->second.termination = termination;
  return true;
}

bool EventEngine::unsubscribe(const Owner &who, const std::string &id) {
  Impl &m = impl();
  std::vector<Impl::Resume> resumes;
  {
    std::lock_guard<RankedMutex> lock(m.m);
    auto it = m.find_locked(id, who);
    if (it == m.subs.end()) return false;
    // Pending without a ticket means pull() is still parking. It notices the missing subscription
    // when it gets the lock and resumes its own request.
    if (it->second.pending && it->second.ticket) {
      resumes.push_back({it->second.ticket, {}, it->second.termination});
      --m.parked;
    }
    // A push under way is no obstacle: pushed() looks the id up and does nothing when it is gone.
    m.subs.erase(it);
  }
  m.resume_all(resumes);
  return true;
}

bool EventEngine::synchronize(const Owner &who, const std::string &id) {
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  auto it = m.find_locked(id, who);
  if (it == m.subs.end()) return false;
  // The states are added behind what is already queued. The wake-up below lets a parked pull
  // return with them soon.
  for (Event &e : m.properties_locked())
    if (topic_matches(it->second.filter, e.topic)) it->second.queue.push_back(std::move(e));
  m.cv.notify_all();
  return true;
}

bool EventEngine::pause(const Owner &who, const std::string &id, bool paused) {
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  auto it = m.find_locked(id, who);
  if (it == m.subs.end()) return false;
  // Events already queued stay: they can still be pulled, but are not pushed until the pause ends.
  // The lifetime runs on.
  it->second.paused = paused;
  return true;
}

// Works only on messages still queued; delivered ones do not come back. With events at 10, 20 and
// 30 and `utc` 20, forward leaves 20, 30 and reverse leaves 20, 10.
bool EventEngine::seek(const Owner &who, const std::string &id, int64_t utc, bool reverse) {
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  auto it = m.find_locked(id, who);
  if (it == m.subs.end() || !it->second.consumer.empty()) return false;
  std::deque<Event> &q = it->second.queue;
  std::erase_if(q, [&](const Event &e) { return reverse ? e.utc > utc : e.utc < utc; });
  if (reverse) std::reverse(q.begin(), q.end());
  return true;
}

std::string EventEngine::create_pull_point(const Owner &who, int64_t termination) {
  std::string id = subscribe(who, termination, "", "");
  if (id.empty()) return id;
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  // subscribe has let go of the lock in between, so the entry is looked up again and may be gone,
  // for instance after stop().
  auto it = m.subs.find(id);
  if (it != m.subs.end()) it->second.pull_point = true;
  return id;
}

std::optional<std::vector<Event>> EventEngine::take(const Owner &who, const std::string &id, size_t limit,
                                                    int64_t termination) {
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  auto it = m.find_locked(id, who);
  // No value means there is no such pull point; an empty list means it has nothing to give now.
  // This call does not wait.
  if (it == m.subs.end() || !it->second.pull_point) return std::nullopt;
  // Taking messages can extend the life but not shorten it.
  it->second.termination = std::max(it->second.termination, termination);
  if (it->second.pending) return std::vector<Event>{};  // the parked pull has them
  return Impl::take(it->second, limit);
}

std::vector<Event> EventEngine::current(std::string_view topic) {
  std::vector<Event> out;
  // Takes exactly one plain topic. Alternatives and subtrees give an empty list, as does a
  // malformed topic.
  if (!topic_filter_valid(topic) || topic.find('|') != std::string_view::npos ||
      topic.find("//") != std::string_view::npos)
    return out;
  for (Event &e : properties())
    if (topic_matches(topic, e.topic)) out.push_back(std::move(e));
  return out;
}

// Answers at once when it can; otherwise it reserves the subscription, parks the request without
// the lock, then locks again to publish the ticket. On kParked the answer goes through the layer
// and `out` is not filled.
EventEngine::Pull EventEngine::pull(const Owner &who, const std::string &id, int limit, int timeout,
                                    struct soap *soap, std::vector<Event> *out, int64_t *termination) {
  Impl &m = impl();
  limit = std::clamp(limit, 1, kMaxMessageLimit);
  timeout = std::clamp(timeout, 0, kMaxPullSeconds);
  uint64_t serial;
  {
    std::lock_guard<RankedMutex> lock(m.m);
    auto it = m.find_locked(id, who);
    // A subscription with a consumer gets its messages pushed and cannot be pulled.
    if (it == m.subs.end() || !it->second.consumer.empty()) return Pull::kUnknown;
    Impl::Sub &s = it->second;
    *termination = s.termination;
    if (s.pending) return Pull::kBusy;
    // With too many pulls parked the client gets an answer straight away, even an empty one,
    // instead of holding another connection.
    if (!s.queue.empty() || timeout == 0 || m.parked >= static_cast<size_t>(kMaxParkedPulls)) {
      *out = Impl::take(s, static_cast<size_t>(limit));
      return Pull::kAnswered;
    }
    // Set before the lock is released, so a second pull gets kBusy. Ticket 0 keeps the engine
    // thread from answering before there is something to resume.
    s.pending = true;
    s.ticket = 0;
    s.serial = serial = ++m.serial;
    s.limit = limit;
    s.deadline = real_seconds() + timeout;
  }
  // Parked without `m`, because the callback takes it. It captures the id, as the subscription may
  // be erased while the request waits.
  uint64_t ticket = m.park(soap, [engine = &m, id, serial] {
    Impl &m = *engine;
    std::lock_guard<RankedMutex> lock(m.m);
    auto it = m.subs.find(id);
    // The serial keeps a late callback from cancelling a newer pull on the same subscription.
    if (it != m.subs.end() && it->second.pending && it->second.serial == serial) {
      it->second.pending = false;
      it->second.ticket = 0;
      --m.parked;
    }
  });
  std::unique_lock<RankedMutex> lock(m.m);
  auto it = m.subs.find(id);
  // Ticket 0 means the request could not be parked, so it is answered now with whatever has
  // arrived meanwhile.
  if (!ticket) {
    if (it != m.subs.end() && it->second.serial == serial) {
      it->second.pending = false;
      *out = Impl::take(it->second, static_cast<size_t>(limit));
    }
    return Pull::kAnswered;
  }
  if (it == m.subs.end() || it->second.serial != serial) {
    // Unsubscribed while parking: nobody else answers it.
    std::vector<Impl::Resume> r{{ticket, {}, *termination}};
    // resume_all must run without `m`.
    lock.unlock();
    m.resume_all(r);
    return Pull::kParked;
  }
  // From here on the engine thread or unsubscribe answers the request.
  it->second.ticket = ticket;
  ++m.parked;
  // Events may have come in while the ticket was still 0; the wake-up makes the engine look at
  // them now.
  m.cv.notify_all();
  return Pull::kParked;
}

void EventEngine::publish(Event event) {
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  m.queue_locked(event);
  m.cv.notify_all();
}

std::vector<Event> EventEngine::properties() {
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  return m.properties_locked();
}

size_t EventEngine::subscriptions() {
  std::lock_guard<RankedMutex> lock(impl().m);
  return impl().subs.size();
}

// Looks the id up without an owner check.
std::optional<EventEngine::Backlog> EventEngine::backlog(const std::string &id) {
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  auto it = m.subs.find(id);
  if (it == m.subs.end()) return std::nullopt;
  return Backlog{it->second.queue.size(), it->second.dropped, it->second.sending};
}

size_t EventEngine::parked_pulls() {
  std::lock_guard<RankedMutex> lock(impl().m);
  return impl().parked;
}

// Each round moves the motion on, answers the pulls that are due, erases expired subscriptions and
// picks the next pushes, all under `m`. Answers and pushes go out after it is released.
void EventEngine::Impl::run() {
  std::unique_lock<RankedMutex> lock(m);
  while (running) {
    // Deadlines and expiry raise no signal, so the loop wakes at least every 200 ms. An early
    // wake-up does no harm, as each condition is tested anew.
    cv.wait_for(lock, std::chrono::milliseconds(200));
    if (!running) break;
    int64_t now = now_seconds(), real = real_seconds();
    if (real >= next_motion) {
      // Counted from now, so periods missed during a delay are not made up in a burst. The period
      // runs on without a module too.
      next_motion = real + motion_seconds;
      // Motion comes and goes while a cell motion module detects it.
      std::optional<MotionModule> module = motion_module();
      if (module && module->sensitivity > 0) {
        // One period on, one period off: with 5 seconds, motion starts at 5 and ends at 10.
        motion = !motion;
        motion_rule = module->name;
        queue_motion_locked(motion_rule);
      }
    }
    std::vector<Resume> resumes;
    std::vector<Push> pushes;
    for (auto it = subs.begin(); it != subs.end();) {
      Sub &s = it->second;
      bool expired = now >= s.termination;
      // A parked pull is answered when there is an event, when its wait is over, or when its
      // subscription expires, the last two possibly with no events.
      if (s.pending && s.ticket && (!s.queue.empty() || real >= s.deadline || expired)) {
        resumes.push_back({s.ticket, take(s, static_cast<size_t>(s.limit)), s.termination});
        s.pending = false;
        s.ticket = 0;
        --parked;
      }
      // A pull answered just above no longer holds the entry, so it goes in the same round. A pull
      // still being parked or a push under way puts this off to a later round.
      if (expired && !s.pending && !s.sending) {
        it = subs.erase(it);
        continue;
      }
      // One push at a time for each subscription and at most 20 messages in it; the rest follow
      // when pushed() clears `sending`.
      if (!s.consumer.empty() && !s.sending && !s.paused && !s.queue.empty()) {
        s.sending = true;
        pushes.push_back({it->first, s.consumer, take(s, 20)});
      }
      ++it;
    }
    if (resumes.empty() && pushes.empty()) continue;
    // send() calls pushed() directly when it fails, and that takes `m`; holding it here would
    // deadlock.
    lock.unlock();
    resume_all(resumes);
    for (Push &p : pushes) send(std::move(p));
    lock.lock();
  }
}

namespace {

// The HTTP request of one wsnt:Notify to `consumer`, with fresh addressing
// headers, as the library's Notify sender writes it: on a context whose
// connection is this string, so that no byte of it touches the network.
int capture_connect(struct soap *, const char *, const char *, int) { return SOAP_OK; }
// `user` must point to the string before anything is sent.
int capture_send(struct soap *soap, const char *s, size_t n) {
  static_cast<std::string *>(soap->user)->append(s, n);
  return SOAP_OK;
}

// Returns the whole request as text, or an empty string when any step fails, which the caller
// counts as a failed push.
std::string notify_request(const std::string &consumer, const std::vector<Event> &events) {
  std::string bytes;
  struct soap *soap = soap_new1(SOAP_C_UTFSTRING);
  if (!soap) return bytes;
  soap_set_namespaces(soap, namespaces);
  if (register_banner(soap) == SOAP_OK) {
    soap->user = &bytes;
    soap->fconnect = capture_connect;
    soap->fsend = capture_send;
    soap_begin(soap);
    auto *header = fresh<struct SOAP_ENV__Header>(soap);
    struct _wsnt__Notify notify = {};
    notify.__sizeNotificationMessage = static_cast<int>(events.size());
    notify.NotificationMessage = message_holders(soap, events);
    unsigned char id[16];
    bool sent = false;
    if (header && notify.NotificationMessage && RAND_bytes(id, sizeof id) == 1) {
      // The text takes 45 characters, 9 for "urn:uuid:" and 36 for the number, plus the closing
      // zero.
      char uuid[64];
      std::snprintf(uuid, sizeof uuid,
                    "urn:uuid:%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", id[0], id[1],
                    id[2], id[3], id[4], id[5], id[6], id[7], id[8], id[9], id[10], id[11], id[12], id[13], id[14],
                    id[15]);
      header->wsa5__MessageID = text(soap, uuid);
      header->wsa5__To = text(soap, consumer);
      header->wsa5__Action = text(soap, kNotifyAction);
      soap->header = header;
      // Success only means that the request was written to the string. The consumer's answer is
      // the push thread's business.
      sent = soap_send___tes_nc__Notify(soap, consumer.c_str(), kNotifyAction, &notify) == SOAP_OK;
    }
    // A request broken off halfway must not go out.
    if (!sent) bytes.clear();
    soap->user = nullptr;
    // The header and messages live in the context's memory, so they are released first and the
    // context last.
    soap_destroy(soap);
    soap_end(soap);
  }
  soap_free(soap);
  return bytes;
}

}  // namespace

// One push of a subscription's messages, handed to the push thread
// (host/net/push.h): the engine thread only writes the request.  The
// consumer's answer must be 2xx within one deadline for the whole exchange.
void EventEngine::Impl::send(Push p) {
  std::optional<Endpoint> consumer = parse_endpoint(p.consumer);
  std::string bytes = consumer ? notify_request(p.consumer, p.events) : std::string();
  // Every way out of send() has to lead to one pushed() call, here, through `done` or after a
  // refused submit. Otherwise `sending` would stay set and the subscription would neither push
  // again nor expire.
  if (bytes.empty()) return pushed(p.id, false);
  PushRequest r;
  r.host = consumer->host;
  r.port = consumer->port;
  r.bytes = std::move(bytes);
  // A fixed point in time, so waiting in the push queue uses up part of it.
  r.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPushTimeoutSeconds);
  r.done = [this, id = p.id](bool answered) { pushed(id, answered); };
  if (!pusher.submit(std::move(r))) pushed(p.id, false);
}

// A push ended: the subscription may send its next one, and ends after
// kMaxPushFailures failed pushes in a row.
void EventEngine::Impl::pushed(const std::string &id, bool answered) {
  // Takes the lock itself, so it must not be called with `m` held.
  std::lock_guard<RankedMutex> lock(m);
  auto it = subs.find(id);
  if (it == subs.end()) return;
  it->second.sending = false;
  // One success clears the count. The messages of a failed push were already taken from the queue
  // and are not sent again.
  it->second.failures = answered ? 0 : it->second.failures + 1;
  if (it->second.failures >= kMaxPushFailures) subs.erase(it);
  cv.notify_all();
}

// The same test as allow_consumer, without an engine and without storing anything.
bool consumer_prefix_valid(const std::string &prefix) {
  std::optional<Endpoint> parsed = parse_endpoint(prefix);
  return parsed && !numeric_name(parsed->host);
}

bool EventEngine::allow_consumer(const std::string &prefix) {
  std::optional<Endpoint> parsed = parse_endpoint(prefix);
  if (!parsed || numeric_name(parsed->host)) return false;
  Impl &m = impl();
  std::lock_guard<std::mutex> lock(m.consumers_mutex);
  m.consumers.push_back(std::move(*parsed));
  return true;
}

void EventEngine::clear_consumers() {
  Impl &m = impl();
  std::lock_guard<std::mutex> lock(m.consumers_mutex);
  m.consumers.clear();
  // Clearing also lifts the limit to the subscriber's own address.
  m.subscriber_only = false;
}

void EventEngine::set_consumers_subscriber_only(bool only) {
  Impl &m = impl();
  std::lock_guard<std::mutex> lock(m.consumers_mutex);
  m.subscriber_only = only;
}

// Returns an empty string when the consumer is allowed, else the reason in words for the client.
// `peer` is the subscriber's address, used only when consumers are limited to it.
std::string EventEngine::consumer_refusal(std::string_view url, const struct sockaddr *peer) {
  std::optional<Endpoint> parsed = parse_endpoint(url);
  if (!parsed) return "The consumer must be a plain http endpoint";
  if (numeric_name(parsed->host)) return "The consumer's address must be written in its canonical form";
  std::optional<IpAddress> literal = literal_address(parsed->host);
  bool listed = false, only_own = false;
  {
    Impl &m = impl();
    std::lock_guard<std::mutex> lock(m.consumers_mutex);
    only_own = m.subscriber_only;
    for (const Endpoint &allowed : m.consumers)
      if (endpoint_within(allowed, *parsed)) listed = true;
    // Once a list exists, nothing outside it is accepted. With an empty list the address rules
    // below decide.
    if (!m.consumers.empty() && !listed) return "The consumer is not on an allowed endpoint";
  }
  // A listed endpoint skips these rules, so it may be a host name or an address that would
  // otherwise be refused.
  if (!listed) {
    if (!literal) return "The consumer's host must be an IP address";
    if (const char *why = refused_address(*literal)) return std::string("The consumer is ") + why;
  }
  if (only_own) {
    std::optional<IpAddress> subscriber = address_of(peer);
    // This rule holds for listed endpoints too, and a host name cannot meet it. An IPv4 address
    // written in IPv6 form is unwrapped first, so that it compares equal to the plain one.
    if (!literal || !subscriber || !(unmapped(*literal) == *subscriber))
      return "The consumer must be on the subscriber's own address";
  }
  return {};
}

// Raises an event on each call without comparing with the previous state; the relay's state is
// kept in Relays.
void EventEngine::relay_changed(std::string_view token, bool active) {
  publish(Event{kRelayTopic, impl().now_seconds(), 2, {{"RelayToken", std::string(token)}},
                                        {{"LogicalState", active ? "active" : "inactive"}}});
}

bool EventEngine::digital_input_changed(std::string_view token, bool active) {
  Impl &m = impl();
  for (int i = 0; i < kInputCount; ++i) {
    if (token != kDigitalInputs[i].token) continue;
    std::lock_guard<RankedMutex> lock(m.m);
    // Input 0 can be set here too, but the next change of motion sets it again.
    m.set_input_locked(i, active);
    return true;
  }
  return false;
}

// Operation -1 marks a plain message rather than a property: it has no PropertyOperation and here
// no data, only the token of what changed.
void EventEngine::encoder_changed(std::string_view token) {
  publish(Event{kEncoderTopic, impl().now_seconds(), -1, {{"Token", std::string(token)}}, {}});
}

void EventEngine::analytics_changed() {
  Impl &m = impl();
  std::lock_guard<RankedMutex> lock(m.m);
  // Ends a motion whose module has gone right away, instead of leaving it on until the next motion
  // period.
  m.follow_module_locked();
}

void EventEngine::imaging_changed(std::string_view video_source) {
  publish(Event{kImagingTopic, impl().now_seconds(), -1, {{"VideoSourceToken", std::string(video_source)}}, {}});
}

namespace {
// Makes a value fit for a double-quoted attribute. Bytes beyond ASCII pass unchanged, so UTF-8
// text stays whole.
void escape(std::string &out, std::string_view v) {
  for (char c : v) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}
void items_xml(std::string &out, const char *name, const std::vector<EventItem> &list) {
  // An empty list leaves the element out, as with the data of an encoder change. `name` is written
  // unescaped and must be a plain element name.
  if (list.empty()) return;
  out += std::string("<tt:") + name + ">";
  for (const EventItem &i : list) {
    out += "<tt:SimpleItem Name=\"";
    escape(out, i.name);
    out += "\" Value=\"";
    escape(out, i.value);
    out += "\"/>";
  }
  out += std::string("</tt:") + name + ">";
}
}  // namespace

std::string message_xml(const Event &e) {
  // Indexed by the event's operation, so the order must stay 0 Initialized, 1 Deleted, 2 Changed.
  static const char *const kOperations[] = {"Initialized", "Deleted", "Changed"};
  // Stands as the time when gmtime_r cannot convert the value.
  char when[32] = "1970-01-01T00:00:00Z";
  time_t t = static_cast<time_t>(e.utc);
  struct tm tm {};
  if (gmtime_r(&t, &tm)) std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::string out = std::string("<tt:Message UtcTime=\"") + when + "\"";
  if (e.operation >= 0 && e.operation <= 2)
    out += std::string(" PropertyOperation=\"") + kOperations[e.operation] + "\"";
  out += ">";
  items_xml(out, "Source", e.source);
  items_xml(out, "Data", e.data);
  return out + "</tt:Message>";
}

namespace {
// Builds the list in the context's memory. Null means out of memory; an empty list gives an
// element without items.
struct tt__ItemList *items(struct soap *soap, const std::vector<EventItem> &list) {
  auto *l = fresh<struct tt__ItemList>(soap);
  if (!l) return nullptr;
  l->__sizeSimpleItem = static_cast<int>(list.size());
  l->SimpleItem = fresh_array<struct _tt__ItemList_SimpleItem>(soap, list.size());
  // With no items a null array is fine; otherwise it means the allocation failed.
  if (!list.empty() && !l->SimpleItem) return nullptr;
  for (size_t i = 0; i < list.size(); ++i) {
    l->SimpleItem[i].Name = text(soap, list[i].name);
    l->SimpleItem[i].Value = text(soap, list[i].value);
  }
  return l;
}
}  // namespace

// Null stands for no events as well as for a failed allocation, so a caller has to look at
// `events` to tell them apart, as send_pull_answer does.
wsnt__NotificationMessageHolderType *message_holders(struct soap *soap, const std::vector<Event> &events) {
  if (events.empty()) return nullptr;
  auto *h = fresh_array<wsnt__NotificationMessageHolderType>(soap, events.size());
  if (!h) return nullptr;
  for (size_t i = 0; i < events.size(); ++i) {
    const Event &e = events[i];
    auto *topic = fresh<struct wsnt__TopicExpressionType>(soap);
    auto *m = fresh<struct _tt__Message>(soap);
    auto *op = e.operation >= 0 ? fresh<enum tt__PropertyOperation>(soap) : nullptr;
    if (!topic || !m || (e.operation >= 0 && !op)) return nullptr;
    // Points at the constant itself, not at a copy, so nothing may write through it.
    topic->Dialect = const_cast<char *>(kConcreteSet);
    topic->__mixed = text(soap, e.topic);
    // Copies the number straight into the enum, so its values must run Initialized, Deleted,
    // Changed from 0 and its size must match the field.
    if (op) std::memcpy(op, &e.operation, sizeof e.operation);
    m->UtcTime = static_cast<time_t>(e.utc);
    m->PropertyOperation = op;
    // Source is always built, even when empty, while Data is left out for events without any.
    if (!(m->Source = items(soap, e.source)) || (!e.data.empty() && !(m->Data = items(soap, e.data)))) return nullptr;
    h[i].Topic = topic;
    h[i].Message.__sizeMessage = 1;
    h[i].Message.Message = m;
  }
  return h;
}

int send_pull_answer(struct soap *soap, const std::vector<Event> &events, int64_t termination, int64_t now) {
  if (done(soap)) return soap_send_fault(soap);
  struct _tev__PullMessagesResponse r = {};
  r.CurrentTime = static_cast<time_t>(now);
  r.TerminationTime = static_cast<time_t>(termination);
  r.__sizeNotificationMessage = static_cast<int>(events.size());
  r.NotificationMessage = message_holders(soap, events);
  // The count is already set, so sending without the array would make the serialiser read through
  // a null pointer.
  if (!events.empty() && !r.NotificationMessage) return eom(soap);
  return soap_send_PullMessages(soap, &r);
}

}  // namespace vesk_camera
