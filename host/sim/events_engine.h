// SPDX-License-Identifier: MIT
// The simulated camera's event engine: the events the camera raises (motion
// on its video source, relay and digital-input changes, configuration
// changes), the subscriptions clients hold on
// them (pull points and pushed notifications), their lifetimes, and the
// pull requests parked on the connection layer until an event or their
// timeout answers them.  One engine thread moves time on; the handlers in
// host/onvif/events.cpp only translate between requests and the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/auth/quota.h"
#include "host/sim/parking.h"

struct soap;
struct sockaddr;
struct _wsnt__Notify;
struct wsnt__NotificationMessageHolderType;

namespace vesk_camera {

class Analytics;
class Camera;
class Media;
class Pusher;
class Relays;
struct Endpoint;

struct EventItem {
  std::string name, value;
};
// One event message: its topic ("tns1:VideoSource/MotionAlarm"), time,
// property operation (tt:PropertyOperation code; negative for an event that
// is not a property's) and items.
struct Event {
  std::string topic;
  int64_t utc = 0;
  int operation = 2;
  std::vector<EventItem> source, data;
};

// The camera clock's UTC, in seconds: the time GetSystemDateAndTime reports.
int64_t camera_now(const Camera &camera);

// Seconds of an xsd:duration "PnDTnHnMnS" (no years or months, whose length
// varies; fractions of seconds are dropped); none for anything else.
std::optional<int64_t> parse_duration(std::string_view text);
// Seconds since the epoch of an xsd:dateTime with a zone ("Z" or +hh:mm) or
// without one (taken as UTC); none for anything else.
std::optional<int64_t> parse_datetime(std::string_view text);

// When a subscription asked to end at `text` (absent: the default) ends,
// clamped to the longest lifetime; an error for text that is neither
// duration nor dateTime, or a time not after now.
struct Termination {
  enum Error { kNone, kInvalid, kPast } error = kNone;
  int64_t at = 0;
};
Termination termination_for(const char *const *text, int64_t now);

// Whether a topic filter (the text of a ConcreteSet expression: topics
// joined by '|', each optionally ending in "//." for a whole subtree)
// selects `topic`.  The namespace prefixes are compared by position only.
bool topic_matches(std::string_view filter, std::string_view topic);
// Whether `filter` is an expression this camera evaluates.
bool topic_filter_valid(std::string_view filter);

// The topics the camera raises, as the literal wstop:TopicSet children that
// describe them.
const std::vector<std::string> &topic_set();

class EventEngine {
 public:
  static constexpr int kMaxSubscriptions = 64;
  static constexpr int kMaxParkedPulls = 256;
  static constexpr int kMaxQueued = 100;      // messages kept per subscription
  static constexpr int kMaxPullSeconds = 60;  // longest a pull waits
  static constexpr int kMaxMessageLimit = 100;
  // One deadline for a whole push: connect, send and the consumer's answer.
  static constexpr int kPushTimeoutSeconds = 3;
  static constexpr int kMaxPushFailures = 3;

  // The engine reports the states it is given (the clock of `camera`, the
  // media, relay and analytics states) and pushes through `pusher`; its
  // subscriptions are shared among the accounts as `shares` says.
  EventEngine(const Camera &camera, Media &media, Relays &relays, Analytics &analytics, Pusher &pusher,
              Shares shares = {});
  // Stops the engine thread (see stop()).
  ~EventEngine();
  EventEngine(const EventEngine &) = delete;
  EventEngine &operator=(const EventEngine &) = delete;

  // Starts the engine thread (once); motion toggles every `motion_seconds`.
  void start(int motion_seconds = 5);
  // Stops it (when running), answers every parked pull, forgets every
  // subscription and puts the simulated inputs back at rest.
  void stop();
  // The layer whose parked contexts the engine resumes (one at a time).
  void attach(Parking *layer);
  void detach(Parking *layer);

  // A new subscription of account `who`: pull point (empty consumer) or
  // pushed to `consumer`.  Its id (32 hex digits from the system's random
  // source), or empty when there are too many, `who` may take no more
  // (host/auth/quota.h) or there are no random bytes.  Property events get
  // their current state queued at once.
  //
  // Every call below on a subscription of another account than `who`
  // acts as on an unknown one, unless `who` is an Administrator.
  std::string subscribe(const Owner &who, int64_t termination, std::string filter, std::string consumer);
  // The termination of subscription `id`, none when unknown.
  std::optional<int64_t> termination(const Owner &who, const std::string &id);
  bool renew(const Owner &who, const std::string &id, int64_t termination);
  bool unsubscribe(const Owner &who, const std::string &id);
  // Queues the current state of every property again.
  bool synchronize(const Owner &who, const std::string &id);
  // Pauses (or resumes) subscription `id`: while paused, events are not
  // kept for it and nothing is pushed.
  bool pause(const Owner &who, const std::string &id, bool paused);
  // Moves the read position of pull point `id` to `utc`: the queued
  // messages before it (Reverse: after it) are dropped, and with `reverse`
  // the rest are read newest first.
  bool seek(const Owner &who, const std::string &id, int64_t utc, bool reverse);
  // A WS-BaseNotification pull point: an unfiltered subscription read with
  // take(); its id, or empty as for subscribe().
  std::string create_pull_point(const Owner &who, int64_t termination);
  // Up to `limit` waiting messages of pull point `id` at once (never
  // parked), and the pull point now lives until `termination`; none when
  // `id` is no pull point.
  std::optional<std::vector<Event>> take(const Owner &who, const std::string &id, size_t limit,
                                         int64_t termination);

  enum class Pull { kAnswered, kParked, kBusy, kUnknown };
  // A pull: when messages wait, up to `limit` are moved to *out
  // (kAnswered); otherwise the context is parked for up to `timeout`
  // seconds (kParked) and answered later; when it cannot be parked the
  // empty answer is due at once (kAnswered).  kBusy: another pull of the
  // subscription is parked.
  Pull pull(const Owner &who, const std::string &id, int limit, int timeout, struct soap *soap,
            std::vector<Event> *out, int64_t *termination);

  // Raises an event (any thread).
  void publish(Event event);
  // Current property states, as the property events an initial state
  // queues.
  std::vector<Event> properties();
  // The current state of property topic `topic` (any prefix), as its
  // initial-state events; empty for a topic that is no property.
  std::vector<Event> current(std::string_view topic);

  size_t subscriptions();
  size_t parked_pulls();
  // What waits for subscription `id`: its queued messages, the messages its
  // full queue dropped (oldest first), whether a push of it is in flight.
  struct Backlog {
    size_t queued = 0;
    uint64_t dropped = 0;
    bool sending = false;
  };
  std::optional<Backlog> backlog(const std::string &id);

  // Consumer endpoints Subscribe accepts.  With no allowed entries (the
  // default), a plain http endpoint whose host is an IP address written in
  // its canonical form (host/net/endpoint.h: dotted decimals, bracketed IPv6)
  // and is an ordinary unicast address that is none of the camera's own; no
  // name is ever looked up.  With allowed entries, only endpoints on an
  // entry's host and port, under its path (as for reroute targets): an entry
  // that names its host by an address allows that address whatever it is;
  // one that names a host name has the name looked up on the push thread at
  // each push, and the addresses it gives are checked as above.  A host that
  // spells a number otherwise ("2130706433", "127.1") is never taken.
  // False, and nothing allowed, when `prefix` is not an endpoint the camera
  // accepts.
  [[nodiscard]] bool allow_consumer(const std::string &prefix);
  void clear_consumers();
  // Pushes only to the address the subscriber itself calls from (off by
  // default): a consumer on another host is refused.
  void set_consumers_subscriber_only(bool only);
  // Why Subscribe refuses consumer `url` for a subscriber calling from
  // `peer` (null when unknown): a text for the fault, or empty when taken.
  std::string consumer_refusal(std::string_view url, const struct sockaddr *peer);

  // The relay hook: a relay output changed its logical state.
  void relay_changed(std::string_view token, bool active);
  // The digital-input hook: input `token` ("DigitalInput_1") changed its
  // logical state; false for an input the camera does not have.
  bool digital_input_changed(std::string_view token, bool active);
  // Configuration hooks, called once a Set* operation has applied its change
  // (and outside the media state's lock).
  void encoder_changed(std::string_view token);
  void imaging_changed(std::string_view video_source);
  // The analytics hook, called once a change of the analytics modules has
  // been applied (and outside the analytics state's lock): a motion in
  // progress ends when its cell motion module is gone or stops detecting.
  void analytics_changed();

 private:
  struct Impl;
  Impl &impl() { return *impl_; }
  Impl *impl_;  // freed by the destructor, once the engine thread is gone
};

// Whether `prefix` is a consumer endpoint prefix EventEngine::allow_consumer
// takes: an endpoint whose host spells no number otherwise than plainly.
bool consumer_prefix_valid(const std::string &prefix);

// One event's tt:Message as literal XML (GetCurrentMessage answers).
std::string message_xml(const Event &event);

// The notification message holders of `events` in the context's memory.
wsnt__NotificationMessageHolderType *message_holders(struct soap *soap, const std::vector<Event> &events);

// Writes the deferred PullMessages answer on a parked context, the camera's
// time being `now`.
int send_pull_answer(struct soap *soap, const std::vector<Event> &events, int64_t termination, int64_t now);

}  // namespace vesk_camera
