// SPDX-License-Identifier: MIT
// Event service handlers over the camera's event engine
// (host/sim/events_engine.h): capabilities, the topic set, pull-point and
// pushed subscriptions, their renewal and end, and pulls answered at once
// or parked until an event or their timeout, pausing and seeking, the
// current message of a property topic, and the WS-BaseNotification pull
// point (created, read and destroyed on the same engine).
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/sim/events_engine.h"
#include "host/onvif/reply.h"
#include "vesk_server.h"

using vesk_camera::EventEngine;
using vesk_camera::fresh;
using vesk_camera::fresh_array;
using vesk_camera::sender_fault;
using vesk_camera::Termination;

using vesk_camera::eom;

namespace {

constexpr std::string_view kSubscriptionPath = "/onvif/events/subscription/";
constexpr const char *kConcreteSet = "http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet";
constexpr const char *kConcrete = "http://docs.oasis-open.org/wsn/t-1/TopicExpression/Concrete";


int64_t now() { return vesk_camera::camera_now(); }

// The subscription a request addresses: by the path of the wsa5:To it
// names, else by its HTTP path.
std::string subscription_of(struct soap *soap) {
  std::string_view path = soap->path;
  if (const char *addressed = vesk_camera::addressed_to(soap)) {
    std::string_view to = addressed;
    size_t at = to.find(kSubscriptionPath);
    if (at != std::string_view::npos) path = to.substr(at);
  }
  if (path.substr(0, kSubscriptionPath.size()) != kSubscriptionPath) return {};
  path.remove_prefix(kSubscriptionPath.size());
  if (path.size() != 32 || path.find_first_not_of("0123456789abcdef") != std::string_view::npos) return {};
  return std::string(path);
}

int unknown_subscription(struct soap *soap) {
  return sender_fault(soap, "ter:InvalidArgVal", nullptr, "No such subscription");
}

// Renew of a subscription that expired or never was: the WS-Resource fault
// the event WSDL names for it, its base fault (the time of the fault) as
// the detail, so that a client knows to subscribe again.
int resource_unknown(struct soap *soap) {
  int rc = sender_fault(soap, "wsrf-rw:ResourceUnknownFault", nullptr, "No such subscription");
  const char **detail = soap_faultdetail(soap);
  const char *when = soap_dateTime2s(soap, static_cast<time_t>(now()));
  if (!detail || !when) return eom(soap);
  *detail = vesk_camera::text(soap, std::string("<wsrf-r:ResourceUnknownFault xmlns:wsrf-r=\"http://docs.oasis-open.org/"
                                                "wsrf/r-2\" xmlns:wsrf-bf=\"http://docs.oasis-open.org/wsrf/bf-2\">"
                                                "<wsrf-bf:Timestamp>") +
                                        when +
                                        "</wsrf-bf:Timestamp><wsrf-bf:Description>No such subscription"
                                        "</wsrf-bf:Description></wsrf-r:ResourceUnknownFault>");
  return *detail ? rc : eom(soap);
}

// The filter's topic expression, checked; an empty text selects every topic.
int topic_filter(struct soap *soap, const struct wsnt__FilterType *f, std::string *out) {
  out->clear();
  if (!f) return SOAP_OK;
  if (f->MessageContent)
    return sender_fault(soap, "ter:InvalidArgVal", "wsnt:InvalidMessageContentExpressionFault",
                        "Message content filters are not evaluated by this device");
  if (!f->TopicExpression) return SOAP_OK;
  const char *dialect = f->TopicExpression->Dialect;
  if (dialect && std::string_view(dialect) != kConcreteSet && std::string_view(dialect) != kConcrete)
    return sender_fault(soap, "ter:InvalidArgVal", "wsnt:TopicExpressionDialectUnknownFault",
                        "Unknown topic expression dialect");
  std::string text = f->TopicExpression->__mixed ? f->TopicExpression->__mixed : "";
  if (!vesk_camera::topic_filter_valid(text))
    return sender_fault(soap, "ter:InvalidArgVal", "wsnt:InvalidTopicExpressionFault", "Invalid topic expression");
  *out = std::move(text);
  return SOAP_OK;
}

int bad_termination(struct soap *soap, Termination::Error e, bool initial) {
  const char *detail = initial ? "wsnt:UnacceptableInitialTerminationTimeFault" : "wsnt:UnacceptableTerminationTimeFault";
  return sender_fault(soap, "ter:InvalidArgVal", detail,
                      e == Termination::kPast ? "Termination time in the past" : "Invalid termination time");
}

// A new subscription and its reference; the address is on the host and port
// the client used.
int create(struct soap *soap, const struct wsnt__FilterType *filter, char *const *initial, const std::string &consumer,
           struct wsa5__EndpointReferenceType *ref, int64_t *current, int64_t *termination) {
  std::string topics;
  if (int e = topic_filter(soap, filter, &topics)) return e;
  int64_t t = now();
  Termination term = vesk_camera::termination_for(initial, t);
  if (term.error) return bad_termination(soap, term.error, true);
  std::string id = EventEngine::instance().subscribe(vesk_camera::owner_of(soap), term.at, topics, consumer);
  if (id.empty())
    return vesk_camera::receiver_fault(soap, "ter:Action", "ter:MaxSubscriptions", "Too many subscriptions");
  ref->Address = vesk_camera::text(soap, vesk_camera::base_url(soap) + std::string(kSubscriptionPath) + id);
  *current = t;
  *termination = term.at;
  return SOAP_OK;
}

int renew(struct soap *soap, struct _wsnt__Renew *rq, struct _wsnt__RenewResponse *rs) {
  std::string id = subscription_of(soap);
  if (!EventEngine::instance().termination(vesk_camera::owner_of(soap), id)) return resource_unknown(soap);
  int64_t t = now();
  Termination term = vesk_camera::termination_for(rq ? rq->TerminationTime : nullptr, t);
  if (term.error) return bad_termination(soap, term.error, false);
  if (!EventEngine::instance().renew(vesk_camera::owner_of(soap), id, term.at)) return resource_unknown(soap);
  rs->TerminationTime = static_cast<time_t>(term.at);
  if (!(rs->CurrentTime = fresh<time_t>(soap))) return eom(soap);
  *rs->CurrentTime = static_cast<time_t>(t);
  return SOAP_OK;
}

int unsubscribe(struct soap *soap) {
  std::string id = subscription_of(soap);
  if (!EventEngine::instance().unsubscribe(vesk_camera::owner_of(soap), id)) return unknown_subscription(soap);
  return SOAP_OK;
}

// A second pull while one waits: the ONVIF pull fault, whose detail names
// the longest timeout and the largest message limit the camera takes.
int busy_pull(struct soap *soap) {
  int rc = sender_fault(soap, "ter:InvalidArgVal", nullptr, "Another pull is waiting on this subscription");
  const char **detail = soap_faultdetail(soap);
  if (!detail) return eom(soap);
  *detail = vesk_camera::text(soap, "<tev:PullMessagesFaultResponse><tev:MaxTimeout>PT" +
                                        std::to_string(EventEngine::kMaxPullSeconds) +
                                        "S</tev:MaxTimeout><tev:MaxMessageLimit>" +
                                        std::to_string(EventEngine::kMaxMessageLimit) +
                                        "</tev:MaxMessageLimit></tev:PullMessagesFaultResponse>");
  return *detail ? rc : eom(soap);
}

int pause(struct soap *soap, bool paused) {
  std::string id = subscription_of(soap);
  if (!EventEngine::instance().pause(vesk_camera::owner_of(soap), id, paused)) return unknown_subscription(soap);
  return SOAP_OK;
}

// A WS-BaseNotification pull point lives this long after its creation or
// its last read (clamped to the longest lifetime).
char kPullPointLifetime[] = "PT1H";

// Inbound notifications are accepted and dropped: 202, nothing else.
int accept_notify(struct soap *soap) { return soap_send_empty_response(soap, SOAP_OK); }

}  // namespace

VESK_HANDLER(__tes_e__GetServiceCapabilities, request, rs) {
  auto *c = fresh<struct tev__Capabilities>(soap);
  auto *no = fresh<enum xsd__boolean>(soap);
  auto *yes = fresh<enum xsd__boolean>(soap);
  auto *max = fresh<int>(soap);
  if (!c || !no || !yes || !max) return eom(soap);
  *no = xsd__boolean__false_;
  *yes = xsd__boolean__true_;
  *max = EventEngine::kMaxSubscriptions;
  c->WSSubscriptionPolicySupport = no;
  c->WSPullPointSupport = yes;
  c->WSPausableSubscriptionManagerInterfaceSupport = yes;
  c->MaxNotificationProducers = max;
  c->MaxPullPoints = max;
  c->PersistentNotificationStorage = no;
  rs->Capabilities = c;
  return SOAP_OK;
}

VESK_HANDLER(__tes_e__GetEventProperties, request, rs) {
  static const char *namespaces[] = {"http://www.onvif.org/onvif/ver10/topics/topicns.xml"};
  static const char *dialects[] = {kConcreteSet, kConcrete};
  static const char *content[] = {"http://www.onvif.org/ver10/tev/messageContentFilter/ItemFilter"};
  static const char *schemas[] = {"http://www.onvif.org/onvif/ver10/schema/onvif.xsd"};
  const auto &topics = vesk_camera::topic_set();
  auto *set = fresh<struct wstop__TopicSetType>(soap);
  if (!set || !(set->__any = fresh_array<char *>(soap, topics.size()))) return eom(soap);
  set->__size = static_cast<int>(topics.size());
  for (size_t i = 0; i < topics.size(); ++i) set->__any[i] = const_cast<char *>(topics[i].c_str());
  rs->__sizeTopicNamespaceLocation = 1;
  rs->TopicNamespaceLocation = const_cast<char **>(namespaces);
  rs->FixedTopicSet = xsd__boolean__true_;
  rs->TopicSet = set;
  rs->__sizeTopicExpressionDialect = 2;
  rs->TopicExpressionDialect = const_cast<char **>(dialects);
  rs->__sizeMessageContentFilterDialect = 1;
  rs->MessageContentFilterDialect = const_cast<char **>(content);
  rs->__sizeMessageContentSchemaLocation = 1;
  rs->MessageContentSchemaLocation = const_cast<char **>(schemas);
  return SOAP_OK;
}

VESK_HANDLER(__tes_e__CreatePullPointSubscription, rq, rs) {
  int64_t current = 0, termination = 0;
  if (int e = create(soap, rq->Filter, rq->InitialTerminationTime, "",
                     &rs->SubscriptionReference, &current, &termination))
    return e;
  rs->CurrentTime = static_cast<time_t>(current);
  rs->TerminationTime = static_cast<time_t>(termination);
  return SOAP_OK;
}

VESK_HANDLER(__tes_np__Subscribe, rq, rs) {
  // Only consumers the camera may push to (host/sim/events_engine.h): a
  // refusal is said now, never a push silently dropped later.
  const char *consumer = rq->ConsumerReference.Address;
  std::string refused = consumer ? vesk_camera::consumer_refusal(
                                       consumer, soap->peerlen ? reinterpret_cast<const sockaddr *>(&soap->peer) : nullptr)
                                 : std::string("The consumer must be a plain http endpoint");
  if (!refused.empty())
    return sender_fault(soap, "ter:InvalidArgVal", "wsnt:SubscribeCreationFailedFault",
                        vesk_camera::text(soap, refused));
  int64_t current = 0, termination = 0;
  if (int e = create(soap, rq->Filter, rq->InitialTerminationTime, consumer, &rs->SubscriptionReference, &current,
                     &termination))
    return e;
  if (!(rs->CurrentTime = fresh<time_t>(soap)) || !(rs->TerminationTime = fresh<time_t>(soap))) return eom(soap);
  *rs->CurrentTime = static_cast<time_t>(current);
  *rs->TerminationTime = static_cast<time_t>(termination);
  return SOAP_OK;
}

VESK_HANDLER(__tes_psmb__Renew, rq, rs) { return renew(soap, rq, rs); }
VESK_HANDLER(__tes_sm__Renew, rq, rs) { return renew(soap, rq, rs); }
VESK_HANDLER(__tes_psmb__Unsubscribe, request, response) { return unsubscribe(soap); }
VESK_HANDLER(__tes_sm__Unsubscribe, request, response) { return unsubscribe(soap); }

VESK_HANDLER(__tes_pps__SetSynchronizationPoint, request, response) {
  std::string id = subscription_of(soap);
  if (!EventEngine::instance().synchronize(vesk_camera::owner_of(soap), id)) return unknown_subscription(soap);
  return SOAP_OK;
}

// Answered at once when messages wait; otherwise the context is parked on
// the connection layer (kParked: nothing is sent now) and the engine
// answers it through the deferred send half.
VESK_HANDLER(__tes_pps__PullMessages, rq, rs) {
  std::string id = subscription_of(soap);
  if (!rq->Timeout) return sender_fault(soap, "ter:InvalidArgVal", nullptr, "Timeout is required");
  std::optional<int64_t> timeout = vesk_camera::parse_duration(*rq->Timeout);
  if (!timeout) return sender_fault(soap, "ter:InvalidArgVal", nullptr, "Timeout is not a duration");
  std::vector<vesk_camera::Event> events;
  int64_t termination = 0;
  auto t = static_cast<int>(std::min<int64_t>(*timeout, EventEngine::kMaxPullSeconds));
  switch (EventEngine::instance().pull(vesk_camera::owner_of(soap), id, rq->MessageLimit, t, soap, &events, &termination)) {
    case EventEngine::Pull::kUnknown:
      return unknown_subscription(soap);
    case EventEngine::Pull::kBusy:
      return busy_pull(soap);
    case EventEngine::Pull::kParked:
      return vesk_camera::kParked;
    case EventEngine::Pull::kAnswered:
      break;
  }
  rs->CurrentTime = static_cast<time_t>(now());
  rs->TerminationTime = static_cast<time_t>(termination);
  rs->__sizeNotificationMessage = static_cast<int>(events.size());
  rs->NotificationMessage = vesk_camera::message_holders(soap, events);
  if (!events.empty() && !rs->NotificationMessage) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__tes_psmb__PauseSubscription, request, response) { return pause(soap, true); }
VESK_HANDLER(__tes_psmb__ResumeSubscription, request, response) { return pause(soap, false); }

VESK_HANDLER_REFUSING_EMPTY(__tes_pps__Seek, "UtcTime is required", rq, response) {
  std::string id = subscription_of(soap);
  bool reverse = rq->Reverse && *rq->Reverse == xsd__boolean__true_;
  if (!EventEngine::instance().seek(vesk_camera::owner_of(soap), id, static_cast<int64_t>(rq->UtcTime), reverse)) return unknown_subscription(soap);
  return SOAP_OK;
}

// The current state of a property topic, one tt:Message per source.
VESK_HANDLER(__tes_np__GetCurrentMessage, rq, rs) {
  const struct wsnt__TopicExpressionType *topic = rq->Topic;
  if (!topic || !topic->__mixed)
    return sender_fault(soap, "ter:InvalidArgVal", "wsnt:InvalidTopicExpressionFault", "Topic is required");
  const char *dialect = topic->Dialect;
  if (dialect && std::string_view(dialect) != kConcreteSet && std::string_view(dialect) != kConcrete)
    return sender_fault(soap, "ter:InvalidArgVal", "wsnt:TopicExpressionDialectUnknownFault",
                        "Unknown topic expression dialect");
  std::vector<vesk_camera::Event> events = EventEngine::instance().current(topic->__mixed);
  if (events.empty())
    return sender_fault(soap, "ter:InvalidArgVal", "wsnt:NoCurrentMessageOnTopicFault",
                        "The topic is not a property this device raises");
  if (!(rs->__any = fresh_array<char *>(soap, events.size()))) return eom(soap);
  rs->__size = static_cast<int>(events.size());
  for (size_t i = 0; i < events.size(); ++i)
    if (!(rs->__any[i] = vesk_camera::text(soap, vesk_camera::message_xml(events[i])))) return eom(soap);
  return SOAP_OK;
}

// A pull point: an unfiltered subscription read with GetMessages, whose
// address is on the host and port the client used.
VESK_HANDLER(__tes_cppb__CreatePullPoint, request, rs) {
  char *lifetime = kPullPointLifetime;
  Termination term = vesk_camera::termination_for(&lifetime, now());
  std::string id = EventEngine::instance().create_pull_point(vesk_camera::owner_of(soap), term.at);
  if (id.empty())
    return sender_fault(soap, "ter:InvalidArgVal", "wsnt:UnableToCreatePullPointFault", "Too many pull points");
  rs->PullPoint.Address = vesk_camera::text(soap, vesk_camera::base_url(soap) + std::string(kSubscriptionPath) + id);
  if (!rs->PullPoint.Address) return eom(soap);
  return SOAP_OK;
}

// What waits, at once: up to MaximumNumber messages (absent or 0: up to the
// camera's message limit).  Each read keeps the pull point alive.
VESK_HANDLER(__tes_ppb__GetMessages, rq, rs) {
  std::string id = subscription_of(soap);
  size_t limit = EventEngine::kMaxMessageLimit;
  if (rq->MaximumNumber && *rq->MaximumNumber) {
    std::string_view n = *rq->MaximumNumber;
    while (!n.empty() && (n.front() == ' ' || n.front() == '\t' || n.front() == '\n' || n.front() == '\r'))
      n.remove_prefix(1);
    while (!n.empty() && (n.back() == ' ' || n.back() == '\t' || n.back() == '\n' || n.back() == '\r'))
      n.remove_suffix(1);
    if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string_view::npos)
      return sender_fault(soap, "ter:InvalidArgVal", "wsnt:UnableToGetMessagesFault",
                          "MaximumNumber is not a non-negative integer");
    size_t v = std::stoul(std::string(n));
    if (v) limit = std::min(limit, v);
  }
  char *lifetime = kPullPointLifetime;
  std::optional<std::vector<vesk_camera::Event>> events =
      EventEngine::instance().take(vesk_camera::owner_of(soap), id, limit, vesk_camera::termination_for(&lifetime, now()).at);
  if (!events) return unknown_subscription(soap);
  rs->__sizeNotificationMessage = static_cast<int>(events->size());
  rs->NotificationMessage = vesk_camera::message_holders(soap, *events);
  if (!events->empty() && !rs->NotificationMessage) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__tes_ppb__DestroyPullPoint, request, response) {
  std::string id = subscription_of(soap);
  if (!EventEngine::instance().unsubscribe(vesk_camera::owner_of(soap), id))
    return sender_fault(soap, "ter:InvalidArgVal", "wsnt:UnableToDestroyPullPointFault", "No such pull point");
  return SOAP_OK;
}

VESK_ONEWAY_HANDLER(__tes_nc__Notify, request) { return accept_notify(soap); }
VESK_ONEWAY_HANDLER(__tes_ppb__Notify, request) { return accept_notify(soap); }

