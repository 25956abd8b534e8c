// SPDX-License-Identifier: MIT
// Recording search handlers over the camera's recording store
// (host/sim/recording_store.h) and its searches (host/sim/search_engine.h): the
// summary, information and media attributes of the recordings, and the
// recording and event searches with their results, answered at once or,
// while the scan has not found enough, later on the parked connection.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/sim/events_engine.h"
#include "host/sim/recording_store.h"
#include "host/onvif/recordings.h"
#include "host/onvif/reply.h"
#include "host/sim/search_engine.h"
#include "vesk/search.h"
#include "vesk_server.h"

using vesk_camera::code;
using vesk_camera::done;
using vesk_camera::eom;
using vesk_camera::fresh;
using vesk_camera::fresh_array;
using vesk_camera::kInvalidArgVal;
using vesk_camera::Recording;
using vesk_camera::RecordingStore;
using vesk_camera::SearchAnswer;
using vesk_camera::SearchEngine;
using vesk_camera::SearchKind;
using vesk_camera::SearchMatch;
using vesk_camera::sender_fault;
using vesk_camera::text;
using vesk_camera::trim;
using vesk_camera::value;

namespace vc = vesk_camera;

// The switch has no default label, so a compiler that warns about unhandled enumerators points
// here when a track type is added. The return after it is reached only for a value outside the
// three cases.
enum tt__TrackType vesk_camera::track_type(RecordedTrackType t) {
  switch (t) {
    case RecordedTrackType::video: return tt__TrackType__Video;
    case RecordedTrackType::audio: return tt__TrackType__Audio;
    case RecordedTrackType::metadata: return tt__TrackType__Metadata;
  }
  return tt__TrackType__Extended;
}

namespace {

// These two are the only dialects event_filter accepts by name. An expression that carries no
// dialect is accepted as well.
constexpr const char *kConcreteSet = "http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet";
constexpr const char *kConcrete = "http://docs.oasis-open.org/wsn/t-1/TopicExpression/Concrete";
// Matches one step of the simulated scan finds.
constexpr size_t kRecordingsPerStep = 1, kEventsPerStep = 50;

const RecordingStore &store() { return RecordingStore::camera(); }

int no_recording(struct soap *soap) {
  return sender_fault(soap, kInvalidArgVal, "ter:NoRecording", "No recording has this token");
}
// One fault covers a request without a token and a token the engine does not find, in the result,
// state and end handlers alike.
int invalid_token(struct soap *soap) {
  return sender_fault(soap, kInvalidArgVal, "ter:InvalidToken", "No search has this token, or it has expired");
}

// ---- records from the store ------------------------------------------------------

bool fill_track(struct soap *soap, const vc::RecordedTrack &t, struct tt__TrackInformation *out) {
  // The text fields are checked together at the end, because a null from text() means the record
  // is incomplete. On false the record is partly filled and must not be sent; the callers turn
  // that into an error of their own.
  out->TrackToken = text(soap, t.token);
  out->TrackType = track_type(t.type);
  out->Description = text(soap, t.description);
  out->DataFrom = static_cast<time_t>(t.data_from);
  out->DataTo = static_cast<time_t>(t.data_until);
  return out->TrackToken && out->Description;
}

bool fill_information(struct soap *soap, const Recording &r, struct tt__RecordingInformation *out) {
  auto *src = fresh<struct tt__RecordingSourceInformation>(soap);
  auto *tracks = fresh_array<struct tt__TrackInformation>(soap, r.tracks.size());
  // A recording without tracks is valid, so a null array counts as a failure only when there are
  // tracks to put in it.
  if (!src || (!r.tracks.empty() && !tracks)) return false;
  src->SourceId = text(soap, r.source_id);
  src->Name = text(soap, r.source_name);
  src->Location = text(soap, r.location);
  src->Description = text(soap, r.description);
  src->Address = text(soap, r.address);
  for (size_t i = 0; i < r.tracks.size(); ++i)
    if (!fill_track(soap, r.tracks[i], &tracks[i])) return false;
  out->RecordingToken = text(soap, r.token);
  out->Source = src;
  out->EarliestRecording = value(soap, static_cast<time_t>(r.data_from));
  out->LatestRecording = value(soap, static_cast<time_t>(r.data_until));
  out->Content = text(soap, r.content);
  // The count and the array belong together: the serializer reads this many entries from Track,
  // and the loop above has filled each of them.
  out->__sizeTrack = static_cast<int>(r.tracks.size());
  out->Track = tracks;
  out->RecordingStatus =
      r.state == vc::RecordingState::recording ? tt__RecordingStatus__Recording : tt__RecordingStatus__Stopped;
  // Every pointer set above is tested here in one go, so a field added to this function that can
  // come back null needs its test here too.
  return out->RecordingToken && src->SourceId && src->Name && src->Location && src->Description && src->Address &&
         out->EarliestRecording && out->LatestRecording && out->Content;
}

bool fill_track_attributes(struct soap *soap, const vc::RecordedTrack &t, struct tt__TrackAttributes *out) {
  auto *info = fresh<struct tt__TrackInformation>(soap);
  if (!info || !fill_track(soap, t, info)) return false;
  out->TrackInformation = info;
  // Only the attribute block that fits the track type is allocated. The other two pointers are not
  // set here, so they are left out of the answer.
  switch (t.type) {
    case vc::RecordedTrackType::video: {
      auto *v = out->VideoAttributes = fresh<struct tt__VideoAttributes>(soap);
      if (!v || !(v->Bitrate = value(soap, t.bitrate))) return false;
      v->Width = t.width;
      v->Height = t.height;
      // Any encoding other than JPEG and MPEG4 is reported as H264, so a new encoding in the store
      // needs a branch here.
      v->Encoding = t.encoding == "JPEG" ? tt__VideoEncoding__JPEG
                    : t.encoding == "MPEG4" ? tt__VideoEncoding__MPEG4 : tt__VideoEncoding__H264;
      v->Framerate = t.framerate;
      return true;
    }
    case vc::RecordedTrackType::audio: {
      auto *a = out->AudioAttributes = fresh<struct tt__AudioAttributes>(soap);
      if (!a || !(a->Bitrate = value(soap, t.bitrate))) return false;
      // G711 is the fallback, in the same way as H264 for video.
      a->Encoding = t.encoding == "AAC" ? tt__AudioEncoding__AAC
                    : t.encoding == "G726" ? tt__AudioEncoding__G726 : tt__AudioEncoding__G711;
      a->Samplerate = t.sample_rate;
      return true;
    }
    case vc::RecordedTrackType::metadata: {
      auto *m = out->MetadataAttributes = fresh<struct tt__MetadataAttributes>(soap);
      if (!m) return false;
      m->CanContainPTZ = xsd__boolean__false_;
      m->CanContainAnalytics = xsd__boolean__false_;
      m->CanContainNotifications = xsd__boolean__true_;
      return true;
    }
  }
  // Reached only for a track type outside the three cases. The caller then fails the whole request
  // instead of sending a track without attributes.
  return false;
}

// The recorded event as a notification message: its topic, time, property
// operation ("Initialized" for a start state), source and data items.
vc::Event notification(const vc::RecordedEvent &e, bool start_state) {
  vc::Event out;
  out.topic = e.topic;
  out.utc = e.time;
  // An event recorded as initialized keeps that operation even when it is an ordinary result, so
  // the flag and the event's own mark are joined with "or".
  out.operation = (start_state || e.initialized) ? tt__PropertyOperation__Initialized : tt__PropertyOperation__Changed;
  out.source = {{e.source_name, e.source_value}};
  out.data = {{e.data_name, e.state ? "true" : "false"}};
  return out;
}

// ---- scopes and filters ---------------------------------------------------------

// The one recording information filter form the camera evaluates:
// boolean(//Track[TrackType = "Video"]) (either quote), spaces allowed
// between the parts.  An empty expression selects every recording.
struct InformationFilter {
  // While this is true, track_type is meaningless and passes() does not look at it. The parser
  // clears it only after the whole expression has been accepted.
  bool any = true;
  std::string track_type;
};

// Consumes `word` at the start of `s` (after spaces).
bool eat(std::string_view *s, std::string_view word) {
  *s = trim(*s);
  // substr shortens the range at the end of the text, so an input shorter than the word compares
  // unequal and does not throw. On failure the leading spaces are gone but the rest is untouched.
  if (s->substr(0, word.size()) != word) return false;
  s->remove_prefix(word.size());
  return true;
}

// There are three outcomes: no value for an expression that is not understood, a filter with any
// set for a null or blank one, and a filter with a track type otherwise. The caller has to keep
// the first two apart, since one is a fault and the other selects everything.
std::optional<InformationFilter> parse_information_filter(const char *expression) {
  InformationFilter f;
  if (!expression || trim(expression).empty()) return f;
  std::string_view s = expression;
  // Each call eats one part, which is what allows spaces between them. For
  // boolean(//Track[TrackType = "Video"]) this leaves "Video"]) with its quotes, and the code
  // below takes Video out and must then find ] and ) and nothing more.
  if (!eat(&s, "boolean") || !eat(&s, "(") || !eat(&s, "//Track") || !eat(&s, "[") || !eat(&s, "TrackType") ||
      !eat(&s, "="))
    return std::nullopt;
  s = trim(s);
  if (s.empty() || (s.front() != '"' && s.front() != '\'')) return std::nullopt;
  char quote = s.front();
  s.remove_prefix(1);
  // The closing quote must be the same character as the opening one. The text between them is
  // taken as it is, so spaces inside the quotes make the name unknown.
  size_t end = s.find(quote);
  if (end == std::string_view::npos) return std::nullopt;
  f.track_type = std::string(s.substr(0, end));
  s.remove_prefix(end + 1);
  if (!eat(&s, "]") || !eat(&s, ")") || !trim(s).empty()) return std::nullopt;
  // The comparison is case-sensitive, and the names must stay the same as those in passes(). A
  // name added only here would be accepted and then match no recording.
  if (f.track_type != "Video" && f.track_type != "Audio" && f.track_type != "Metadata") return std::nullopt;
  f.any = false;
  return f;
}

// One track of the wanted type is enough. A recording without tracks passes only when no filter
// was given.
bool passes(const InformationFilter &f, const Recording &r) {
  if (f.any) return true;
  for (const vc::RecordedTrack &t : r.tracks) {
    const char *type = t.type == vc::RecordedTrackType::video   ? "Video"
                       : t.type == vc::RecordedTrackType::audio ? "Audio" : "Metadata";
    if (f.track_type == type) return true;
  }
  return false;
}

// The recordings a scope selects, in token order; a fault (non-zero) for a
// filter expression the camera does not evaluate.
int recordings_in(struct soap *soap, const struct tt__SearchScope *scope, std::vector<Recording> *out) {
  std::optional<InformationFilter> filter = parse_information_filter(scope ? scope->RecordingInformationFilter : nullptr);
  if (!filter)
    return sender_fault(soap, kInvalidArgVal, nullptr,
                        "The recording information filter is not an expression this device evaluates");
  for (Recording &r : store().recordings()) {
    // The source list, the recording list and the track filter must all agree, while one hit is
    // enough within a list. With source A and recordings r1 and r2 included, where r1 comes from A
    // and r2 from B, only r1 is selected. An empty list sets no condition.
    if (scope && scope->__sizeIncludedSources > 0) {
      bool in = false;
      // Null entries are passed over. A positive count with a null array leaves the flag false, so
      // it selects nothing instead of everything.
      for (int i = 0; i < scope->__sizeIncludedSources && scope->IncludedSources; ++i)
        in = in || (scope->IncludedSources[i].Token && r.source_id == scope->IncludedSources[i].Token);
      if (!in) continue;
    }
    if (scope && scope->__sizeIncludedRecordings > 0) {
      bool in = false;
      for (int i = 0; i < scope->__sizeIncludedRecordings && scope->IncludedRecordings; ++i)
        in = in || (scope->IncludedRecordings[i] && r.token == scope->IncludedRecordings[i]);
      if (!in) continue;
    }
    if (!passes(*filter, r)) continue;
    out->push_back(std::move(r));
  }
  return SOAP_OK;
}

// The parts of one literal element: its local name, an attribute's value
// and its text content.  False for text that is no single element with
// plain text content.
struct Literal {
  // The attribute kept is Dialect. It stays empty when the element has none, which event_filter
  // treats as acceptable.
  std::string local, dialect, content;
};

// A small scanner for one element, not a general XML parser. For <a:b Dialect="d"> x </a:b> it
// yields local b, dialect d and content x. On false some fields of the output may already be set,
// so the caller must not use them.
bool parse_literal(std::string_view xml, Literal *out) {
  xml = trim(xml);
  if (xml.size() < 3 || xml.front() != '<') return false;
  size_t name_end = xml.find_first_of(" \t\r\n/>", 1);
  if (name_end == std::string_view::npos) return false;
  std::string_view name = xml.substr(1, name_end - 1);
  // The prefix is dropped without being resolved to a namespace, so elements are told apart by
  // local name alone.
  size_t colon = name.find(':');
  out->local = std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
  size_t tag_end = xml.find('>', name_end);
  if (tag_end == std::string_view::npos) return false;
  std::string_view attrs = xml.substr(name_end, tag_end - name_end);
  // The search goes on after each hit that is not the attribute itself, so x:Dialect="d" is passed
  // over because a colon stands before the word.
  for (size_t at = attrs.find("Dialect"); at != std::string_view::npos; at = attrs.find("Dialect", at + 1)) {
    // A whole attribute name: preceded by a space, followed by '='.
    if (at == 0 || (attrs[at - 1] != ' ' && attrs[at - 1] != '\t' && attrs[at - 1] != '\n')) continue;
    // 7 is the length of the word Dialect. Since eat() skips spaces, Dialect = "d" is read too,
    // while a longer name such as DialectX fails on the missing equals sign and the loop
    // continues.
    std::string_view rest = attrs.substr(at + 7);
    if (!eat(&rest, "=")) continue;
    rest = trim(rest);
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) return false;
    size_t close = rest.find(rest.front(), 1);
    if (close == std::string_view::npos) return false;
    out->dialect = std::string(rest.substr(1, close - 1));
    break;
  }
  // A self-closing element has empty content and must end the text. For <b/> the tag ends at index
  // 3, and 3 + 1 is the size of the input.
  if (xml[tag_end - 1] == '/') {
    out->content.clear();
    return tag_end + 1 == xml.size();
  }
  std::string_view body = xml.substr(tag_end + 1);
  size_t close = body.find("</");
  if (close == std::string_view::npos) return false;
  std::string_view content = body.substr(0, close);
  // A '<' here means a nested element or other markup. An '&' is refused because entity references
  // are not decoded, and the raw text would be compared with topics in the wrong form.
  if (content.find_first_of("<&") != std::string_view::npos) return false;
  std::string_view end_tag = trim(body.substr(close + 2));
  // The end tag must repeat the full name with its prefix and have '>' directly after it as the
  // last character. For a:b the remainder is a:b>, whose size is 3 + 1, so anything after the
  // element is refused as well.
  if (end_tag.size() != name.size() + 1 || end_tag.substr(0, name.size()) != name || end_tag.back() != '>') return false;
  out->content = std::string(trim(content));
  return true;
}

// The topic filters of an event search filter (empty: every topic); a
// fault for message content filters, other elements and invalid topic
// expressions.
int event_filter(struct soap *soap, const struct tt__EventFilter *f, std::vector<std::string> *topics) {
  // A missing filter or a null array skips the loop and leaves the topics empty, which
  // topic_selected takes as every topic. Several expressions are collected as alternatives.
  for (int i = 0; f && f->__any && i < f->__size; ++i) {
    Literal l;
    if (!f->__any[i] || !parse_literal(f->__any[i], &l))
      return sender_fault(soap, kInvalidArgVal, "wsnt:InvalidTopicExpressionFault", "Invalid search filter element");
    // Tested before the check for unknown elements, so that the client gets the fault specific to
    // content filters and not the general one.
    if (l.local == "MessageContent")
      return sender_fault(soap, kInvalidArgVal, "wsnt:InvalidMessageContentExpressionFault",
                          "Message content filters are not evaluated by this device");
    if (l.local != "TopicExpression")
      return sender_fault(soap, kInvalidArgVal, nullptr, "The search filter holds an element this device does not know");
    if (!l.dialect.empty() && l.dialect != kConcreteSet && l.dialect != kConcrete)
      return sender_fault(soap, kInvalidArgVal, "wsnt:TopicExpressionDialectUnknownFault",
                          "Unknown topic expression dialect");
    // Emptiness is tested first, so a self-closing or blank expression is a fault and never
    // reaches topic_matches as a filter.
    if (l.content.empty() || !vc::topic_filter_valid(l.content))
      return sender_fault(soap, kInvalidArgVal, "wsnt:InvalidTopicExpressionFault", "Invalid topic expression");
    topics->push_back(l.content);
  }
  return SOAP_OK;
}

bool topic_selected(const std::vector<std::string> &filters, const std::string &topic) {
  if (filters.empty()) return true;
  for (const std::string &f : filters)
    if (vc::topic_matches(f, topic)) return true;
  return false;
}

// ---- keep-alive, bounds and waits --------------------------------------------

int keep_alive(struct soap *soap, const char *text, int64_t *out) {
  // The duration is in seconds. A missing text is refused like a malformed one, and zero is
  // accepted. The parameter hides the helper text() inside this function.
  std::optional<int64_t> s = text ? vc::parse_duration(text) : std::nullopt;
  if (!s || *s < 0) return sender_fault(soap, kInvalidArgVal, nullptr, "KeepAliveTime is not a duration");
  *out = *s;
  return SOAP_OK;
}

int max_matches(struct soap *soap, const int *given, size_t *out) {
  *out = SearchEngine::kMaxMatches;
  if (!given) return SOAP_OK;
  // Refused before the cast below, since a negative int turned into size_t would become a huge
  // number and the minimum would silently pick the engine's limit.
  if (*given < 1) return sender_fault(soap, kInvalidArgVal, nullptr, "MaxMatches must be at least 1");
  *out = std::min(*out, static_cast<size_t>(*given));
  return SOAP_OK;
}

int too_many_searches(struct soap *soap) {
  return vc::receiver_fault(soap, "ter:Action", "ter:ResourceProblem", "Too many searches are running");
}

// The bounds and wait of a result request.
struct Bounds {
  // The defaults apply when the client leaves a bound out: one result is enough to answer. After
  // bounds() has succeeded, min is never above max.
  size_t min = 1, max = SearchEngine::kMaxResults;
  int64_t wait_ms = 0;
};

int bounds(struct soap *soap, const int *min, const int *max, const char *wait, Bounds *out) {
  if (min && *min < 0) return sender_fault(soap, kInvalidArgVal, nullptr, "MinResults must not be negative");
  if (max && *max < 1) return sender_fault(soap, kInvalidArgVal, nullptr, "MaxResults must be at least 1");
  // The two are compared as the client sent them; only what one answer
  // carries is bounded, and an answer cut short says Searching, so the
  // client asks again for the rest.
  if (min && max && *min > *max) return sender_fault(soap, kInvalidArgVal, nullptr, "MinResults exceeds MaxResults");
  // The maximum is settled first because the minimum is then cut to it. If the engine allowed 100
  // results, a request for at least 150 and at most 200 would end with 100 for both, and a full
  // answer would still satisfy the minimum.
  if (max) out->max = std::min(out->max, static_cast<size_t>(*max));
  if (min) out->min = std::min(out->max, static_cast<size_t>(*min));
  if (wait) {
    std::optional<int64_t> s = vc::parse_duration(wait);
    if (!s || *s < 0) return sender_fault(soap, kInvalidArgVal, nullptr, "WaitTime is not a duration");
    // The cap is applied in seconds before the multiplication, so a very long duration cannot
    // overflow. A wait of 5 seconds within the cap becomes 5000.
    out->wait_ms = std::min<int64_t>(*s, SearchEngine::kMaxWaitSeconds) * 1000;
  }
  return SOAP_OK;
}

// ---- result lists -------------------------------------------------------------

struct tt__FindRecordingResultList *recording_results(struct soap *soap, const SearchAnswer &a) {
  // Used both by the handler that answers at once and by the deferred send, so it takes all it
  // needs from the answer and the store. Null tells either caller that no list could be built.
  auto *list = fresh<struct tt__FindRecordingResultList>(soap);
  if (!list) return nullptr;
  list->SearchState = a.completed ? tt__SearchState__Completed : tt__SearchState__Searching;
  // No results is a valid answer, for example while the search is still running; the state is
  // already set and the count stays zero.
  if (a.results.empty()) return list;
  auto *info = fresh_array<struct tt__RecordingInformation>(soap, a.results.size());
  if (!info) return nullptr;
  for (size_t i = 0; i < a.results.size(); ++i) {
    // A match of this kind carries only the recording token, so the details are read from the
    // store when the answer is built, not when the search was started. A token the store no longer
    // finds fails the whole list.
    std::optional<Recording> r = store().recording(a.results[i].recording);
    if (!r || !fill_information(soap, *r, &info[i])) return nullptr;
  }
  list->__sizeRecordingInformation = static_cast<int>(a.results.size());
  list->RecordingInformation = info;
  return list;
}

struct tt__FindEventResultList *event_results(struct soap *soap, const SearchAnswer &a) {
  auto *list = fresh<struct tt__FindEventResultList>(soap);
  if (!list) return nullptr;
  list->SearchState = a.completed ? tt__SearchState__Completed : tt__SearchState__Searching;
  if (a.results.empty()) return list;
  auto *out = fresh_array<struct tt__FindEventResult>(soap, a.results.size());
  if (!out) return nullptr;
  for (size_t i = 0; i < a.results.size(); ++i) {
    const SearchMatch &m = a.results[i];
    // message_holders takes a list of events, so each match is wrapped in a list of its own to get
    // a separate message for each result.
    std::vector<vc::Event> one{notification(m.event, m.start_state)};
    out[i].RecordingToken = text(soap, m.event.recording);
    out[i].TrackToken = text(soap, m.event.track);
    // For a start state this is the StartPoint of the search, because FindEvents overwrote the
    // event's time with it.
    out[i].Time = static_cast<time_t>(one[0].utc);
    out[i].Event = vc::message_holders(soap, one);
    out[i].StartStateEvent = m.start_state ? xsd__boolean__true_ : xsd__boolean__false_;
    if (!out[i].RecordingToken || !out[i].TrackToken || !out[i].Event) return nullptr;
  }
  list->__sizeResult = static_cast<int>(a.results.size());
  list->Result = out;
  return list;
}

// The deferred answers, written on the parked context: the response with
// the list `results` builds, or the fault when the answer is refused now or
// the list cannot be built.
template <typename Response, typename List>
void send_results(struct soap *soap, const SearchAnswer &a, List *(*results)(struct soap *, const SearchAnswer &),
                  int (*send)(struct soap *, Response *)) {
  if (done(soap) == SOAP_OK) {
    Response r = {};
    if ((r.ResultList = results(soap, a))) {
      send(soap, &r);
      return;
    }
    // soap_send_fault builds the fault from soap->error, so the error has to be set before control
    // falls through to it.
    soap->error = SOAP_EOM;
  }
  soap_send_fault(soap);
}

void send_recording_results(struct soap *soap, const SearchAnswer &a) {
  send_results(soap, a, recording_results, soap_send___tse__GetRecordingSearchResults);
}

void send_event_results(struct soap *soap, const SearchAnswer &a) {
  send_results(soap, a, event_results, soap_send___tse__GetEventSearchResults);
}

// The results of search `token` of `kind` within the request's bounds:
// SOAP_OK with `answer` filled when they are answered now, otherwise what
// the body returns (its fault, or kParked when the context is parked
// and the engine answers it through `send`).
int fetch_results(struct soap *soap, const char *token, const int *min, const int *max, const char *wait,
                  SearchKind kind, SearchEngine::Send send, SearchAnswer *answer) {
  if (!token) return invalid_token(soap);
  Bounds b;
  // The bounds are checked before the engine is asked, so a malformed request neither takes
  // results from the search nor parks the connection.
  if (int e = bounds(soap, min, max, wait, &b)) return e;
  switch (SearchEngine::instance().fetch(vesk_camera::owner_of(soap), token, kind, b.min, b.max, b.wait_ms, soap,
                                         answer, std::move(send))) {
    case SearchEngine::Fetch::kUnknown: return invalid_token(soap);
    // The answer is not filled in this case. The handlers return any non-zero value at once, which
    // keeps them from building a response on a context the engine will answer later.
    case SearchEngine::Fetch::kParked: return vesk_camera::kParked;
    case SearchEngine::Fetch::kAnswered: break;
  }
  return SOAP_OK;
}

}  // namespace

VESK_HANDLER(__tse__GetServiceCapabilities, request, response) {
  auto *c = response->Capabilities = fresh<struct tse__Capabilities>(soap);
  // The attributes are optional and held by pointer. Pointing them at false sends the value
  // explicitly, where a null pointer would leave the attribute out.
  if (!c || !(c->MetadataSearch = value(soap, xsd__boolean__false_)) ||
      !(c->GeneralStartEvents = value(soap, xsd__boolean__false_)))
    return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__tse__GetRecordingSummary, request, response) {
  vc::RecordingSummary s = store().summary();
  auto *out = response->Summary = fresh<struct tt__RecordingSummary>(soap);
  if (!out) return eom(soap);
  out->DataFrom = static_cast<time_t>(s.data_from);
  out->DataUntil = static_cast<time_t>(s.data_until);
  out->NumberRecordings = s.recordings;
  return SOAP_OK;
}

VESK_HANDLER(__tse__GetRecordingInformation, request, response) {
  // A missing token ends in the same fault as an unknown one, and the store is not asked with a
  // null pointer.
  std::optional<Recording> r =
      request->RecordingToken ? store().recording(request->RecordingToken) : std::nullopt;
  if (!r) return no_recording(soap);
  auto *info = response->RecordingInformation = fresh<struct tt__RecordingInformation>(soap);
  if (!info || !fill_information(soap, *r, info)) return eom(soap);
  return SOAP_OK;
}

// The attributes of the tracks holding data at the time asked for, in each
// recording named (every recording when none is), with the span of the
// recording segment at that time (the recording's span outside them).
VESK_HANDLER_REFUSING_EMPTY(__tse__GetMediaAttributes, "Time is required", request, response) {
  const int64_t at = static_cast<int64_t>(request->Time);
  std::vector<Recording> recordings;
  if (request->__sizeRecordingTokens <= 0) {
    recordings = store().recordings();
  } else {
    for (int i = 0; i < request->__sizeRecordingTokens; ++i) {
      const char *token = request->RecordingTokens ? request->RecordingTokens[i] : nullptr;
      std::optional<Recording> r = token ? store().recording(token) : std::nullopt;
      // One unknown or null token fails the whole request, so the client never gets a shorter list
      // than the one it asked for.
      if (!r) return no_recording(soap);
      recordings.push_back(std::move(*r));
    }
  }
  auto *out = fresh_array<struct tt__MediaAttributes>(soap, recordings.size());
  if (!recordings.empty() && !out) return eom(soap);
  for (size_t i = 0; i < recordings.size(); ++i) {
    const Recording &r = recordings[i];
    out[i].RecordingToken = text(soap, r.token);
    if (!out[i].RecordingToken) return eom(soap);
    out[i].From = static_cast<time_t>(r.data_from);
    out[i].Until = static_cast<time_t>(r.data_until);
    // The range starts and ends at the same moment, which asks for the segment that holds it. With
    // data from 100 to 500 in segments 100-200 and 400-500, time 150 gives the span 100-200, while
    // 300 finds no segment and keeps 100-500.
    std::vector<vc::RecordedSegment> seg = store().segments(r.token, at, at);
    if (!seg.empty()) {
      out[i].From = static_cast<time_t>(seg.front().from);
      out[i].Until = static_cast<time_t>(seg.front().until);
    }
    // The pointers refer to tracks inside the recordings vector, which must not be changed while
    // they are in use.
    std::vector<const vc::RecordedTrack *> tracks;
    // Both ends of a track's range count as inside. A time in a gap between segments yields no
    // tracks, but a recording that lists no segments at all is judged by the track range alone.
    for (const vc::RecordedTrack &t : r.tracks)
      if (t.data_from <= at && at <= t.data_until && (!seg.empty() || r.segments.empty())) tracks.push_back(&t);
    // The recording still appears in the answer with its token and span, only without track
    // attributes.
    if (tracks.empty()) continue;
    auto *ta = fresh_array<struct tt__TrackAttributes>(soap, tracks.size());
    if (!ta) return eom(soap);
    for (size_t j = 0; j < tracks.size(); ++j)
      if (!fill_track_attributes(soap, *tracks[j], &ta[j])) return eom(soap);
    out[i].__sizeTrackAttributes = static_cast<int>(tracks.size());
    out[i].TrackAttributes = ta;
  }
  response->__sizeMediaAttributes = static_cast<int>(recordings.size());
  response->MediaAttributes = out;
  return SOAP_OK;
}

VESK_HANDLER(__tse__FindRecordings, request, response) {
  if (!request->Scope) return sender_fault(soap, kInvalidArgVal, nullptr, "Scope is required");
  int64_t alive = 0;
  size_t limit = 0;
  if (int e = keep_alive(soap, request->KeepAliveTime, &alive)) return e;
  if (int e = max_matches(soap, request->MaxMatches, &limit)) return e;
  std::vector<Recording> found;
  if (int e = recordings_in(soap, request->Scope, &found)) return e;
  std::vector<SearchMatch> matches;
  for (const Recording &r : found) {
    // The limit keeps the first matches in the order recordings_in delivers them and drops the
    // rest.
    if (matches.size() >= limit) break;
    SearchMatch m;
    m.recording = r.token;
    matches.push_back(std::move(m));
  }
  // All matches are found before the search starts; the engine only hands them out step by step. A
  // recording search has no end point of its own, so the camera's current time goes where
  // FindEvents passes its end.
  std::string token = SearchEngine::instance().start(vesk_camera::owner_of(soap), SearchKind::recordings,
                                                     std::move(matches), kRecordingsPerStep, alive, vc::camera_now());
  // An empty token is how the engine refuses to start another search.
  if (token.empty()) return too_many_searches(soap);
  if (!(response->SearchToken = text(soap, token))) return eom(soap);
  return SOAP_OK;
}

// Events of the recordings in scope from StartPoint towards EndPoint
// (backwards when EndPoint is earlier; to the end of the recorded data when
// there is none), of the topics the filter selects, after the start state
// of each selected property when asked for.
VESK_HANDLER(__tse__FindEvents, request, response) {
  if (!request->Scope) return sender_fault(soap, kInvalidArgVal, nullptr, "Scope is required");
  int64_t alive = 0;
  size_t limit = 0;
  std::vector<std::string> topics;
  if (int e = keep_alive(soap, request->KeepAliveTime, &alive)) return e;
  if (int e = max_matches(soap, request->MaxMatches, &limit)) return e;
  if (int e = event_filter(soap, request->SearchFilter, &topics)) return e;
  std::vector<Recording> found;
  if (int e = recordings_in(soap, request->Scope, &found)) return e;
  const int64_t start = static_cast<int64_t>(request->StartPoint);
  const vc::RecordingSummary summary = store().summary();
  // Taking the larger value keeps a search without EndPoint from turning backwards. With data
  // until 500, a start of 200 ends at 500, and a start of 600 ends at 600 instead of running back
  // to 500.
  const int64_t end = request->EndPoint ? static_cast<int64_t>(*request->EndPoint)
                                        : std::max(start, summary.data_until);
  const bool reverse = end < start;
  // The store is given the range in ascending order and the direction separately. A search from
  // 500 back to 100 becomes 100 to 500 with reverse set.
  const int64_t lo = std::min(start, end), hi = std::max(start, end);

  std::vector<SearchMatch> matches;
  if (code(request->IncludeStartState) != xsd__boolean__false_) {
    // The state of each property source at StartPoint: its last event at or
    // before it, in recordings holding data then.
    for (const Recording &r : found) {
      if (r.data_from > start || start > r.data_until) continue;
      // Read newest first, so the first event met for a property is its last one up to StartPoint.
      // With events at 10 and 20 and a start of 25, the one at 20 is kept and the one at 10 is
      // skipped as already seen.
      std::vector<vc::RecordedEvent> before = store().events(r.token, r.data_from, start, true);
      // Kept for each recording separately, so a property recorded in two recordings yields a
      // start state for both.
      std::vector<std::string> seen;
      for (vc::RecordedEvent &e : before) {
        // The newline keeps the two parts apart; without it, topic a with source bc and topic ab
        // with source c would share a key.
        std::string key = e.topic + '\n' + e.source_value;
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        if (!topic_selected(topics, e.topic) || matches.size() >= limit) continue;
        SearchMatch m;
        m.recording = r.token;
        m.event = std::move(e);
        // The state is reported as it stands at StartPoint, so the event's own earlier time is
        // replaced.
        m.event.time = start;
        m.start_state = true;
        matches.push_back(std::move(m));
      }
    }
  }
  // The empty token leaves the recording open, and the events are matched against the selected
  // recordings below. A single query keeps the events of several recordings in one sequence.
  std::vector<vc::RecordedEvent> events = store().events("", lo, hi, reverse);
  for (vc::RecordedEvent &e : events) {
    // Start states and events share the limit. With a limit of 10 and 3 start states, at most 7
    // events follow.
    if (matches.size() >= limit) break;
    bool in = false;
    for (const Recording &r : found) in = in || r.token == e.recording;
    if (!in || !topic_selected(topics, e.topic)) continue;
    SearchMatch m;
    // Copied before the event is moved on the next line; in the other order the token would be
    // read from a moved-from string.
    m.recording = e.recording;
    m.event = std::move(e);
    matches.push_back(std::move(m));
  }
  // The last argument is the time the search runs towards, which is the earlier end of the range
  // in a backward search.
  std::string token = SearchEngine::instance().start(vesk_camera::owner_of(soap), SearchKind::events,
                                                     std::move(matches), kEventsPerStep, alive, end);
  if (token.empty()) return too_many_searches(soap);
  if (!(response->SearchToken = text(soap, token))) return eom(soap);
  return SOAP_OK;
}

// Answered at once when enough results are there, the search is done or
// nothing is to be waited for; otherwise the context is parked on the
// connection layer (kParked: nothing is sent now) and the engine answers
// it through the deferred send half.
VESK_HANDLER(__tse__GetRecordingSearchResults, request, response) {
  SearchAnswer answer;
  // Any non-zero result is passed on untouched, whether it is a fault or the mark of a parked
  // context. Only a result of zero means the answer below holds something to send.
  if (int e = fetch_results(soap, request->SearchToken, request->MinResults, request->MaxResults,
                            request->WaitTime, SearchKind::recordings, send_recording_results, &answer))
    return e;
  if (!(response->ResultList = recording_results(soap, answer))) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__tse__GetEventSearchResults, request, response) {
  SearchAnswer answer;
  if (int e = fetch_results(soap, request->SearchToken, request->MinResults, request->MaxResults,
                            request->WaitTime, SearchKind::events, send_event_results, &answer))
    return e;
  if (!(response->ResultList = event_results(soap, answer))) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__tse__GetSearchState, request, response) {
  // No search kind is given, so this handler serves recording and event searches alike. The token
  // is looked up together with the caller's owner.
  std::optional<int> state =
      request->SearchToken ? SearchEngine::instance().state(vesk_camera::owner_of(soap), request->SearchToken) : std::nullopt;
  if (!state) return invalid_token(soap);
  // The engine's state 2 is the completed one; every other value is reported as still searching.
  response->State = *state == 2 ? tt__SearchState__Completed : tt__SearchState__Searching;
  return SOAP_OK;
}

VESK_HANDLER(__tse__EndSearch, request, response) {
  // Ending the search returns the time it had reached, which becomes the Endpoint of the response.
  // No value means there was no such search to end.
  std::optional<int64_t> reached =
      request->SearchToken ? SearchEngine::instance().end(vesk_camera::owner_of(soap), request->SearchToken) : std::nullopt;
  if (!reached) return invalid_token(soap);
  response->Endpoint = static_cast<time_t>(*reached);
  return SOAP_OK;
}

