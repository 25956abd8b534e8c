// SPDX-License-Identifier: MIT
// Plus service handlers of the recorder (host/sim/plus_store_state.h): smart
// recording searches over the recording store, answered at once or parked
// until enough results are found or the wait is over; the disks; recording
// control per channel; and the backup-server hosts, which only their
// registering administrator may change.
//
// AddHostToBackupServer's OperType says what to do with the host described:
// "Add" registers it (its new HostID comes back), "Modify" gives the host
// HostID names a new address and ports, "Delete" removes it.
#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/sim/digital_inputs.h"
#include "host/sim/events_engine.h"
#include "host/sim/media_state.h"
#include "host/sim/plus_store_state.h"
#include "host/sim/relays.h"
#include "host/onvif/reply.h"
#include "host/sim/state.h"
#include "vesk_server.h"

namespace vc = vesk_camera;
using vc::done;
using vc::eom;
using vc::fresh;
using vc::fresh_array;
using vc::kInvalidArgVal;
using vc::sender_fault;

namespace {

constexpr size_t kMaxToken = 64;
constexpr int kMaxRulePoints = 32;
constexpr int kMaxGrid = 64;
constexpr int kMaxMatches = 10000;
constexpr const char *kStoreTypes[] = {"Timing", "Motion", "Alarm", "Manual"};

int invalid(struct soap *soap, const char *reason) { return sender_fault(soap, kInvalidArgVal, nullptr, reason); }

// A text of at most `max` bytes (null counts as absent).
bool bounded(const char *s, size_t max) { return s && strnlen(s, max + 1) <= max; }

// ---- smart search --------------------------------------------------------------

// The points of a rule: each with both coordinates, within the image.
int rule_points(struct soap *soap, const struct tt__Vector *p, int n, int least, std::vector<vc::RulePoint> *out) {
  if (!p || n < least || n > kMaxRulePoints) return invalid(soap, "A rule has too few or too many points");
  for (int i = 0; i < n; ++i) {
    if (!p[i].x || !p[i].y || !std::isfinite(*p[i].x) || !std::isfinite(*p[i].y) || std::fabs(*p[i].x) > 1 ||
        std::fabs(*p[i].y) > 1)
      return invalid(soap, "A rule point lies outside the image");
    out->push_back({*p[i].x, *p[i].y});
  }
  return SOAP_OK;
}

int smart_rule(struct soap *soap, const struct tvxt__SmartRule *r, vc::SearchQuery *q) {
  q->smart = true;
  if (const struct tvxt__MotionRule *m = r->Motion) {
    if (m->Columns < 1 || m->Columns > kMaxGrid || m->Rows < 1 || m->Rows > kMaxGrid)
      return invalid(soap, "The motion grid is out of range");
    if (m->Sensitivity < 0 || m->Sensitivity > 100) return invalid(soap, "Sensitivity is out of range");
    size_t bytes = (static_cast<size_t>(m->Columns) * static_cast<size_t>(m->Rows) + 7) / 8;
    if (!m->Cells.__ptr || m->Cells.__size < 0 || static_cast<size_t>(m->Cells.__size) != bytes)
      return invalid(soap, "Cells does not match the motion grid");
    q->motion = vc::MotionGrid{m->Columns, m->Rows, m->Sensitivity,
                               std::vector<unsigned char>(m->Cells.__ptr, m->Cells.__ptr + bytes)};
  }
  if (r->Line) {
    const struct tt__Polyline *l = r->Line->Polyline;
    if (!l) return invalid(soap, "A line rule needs its polyline");
    if (int e = rule_points(soap, l->Point, l->__sizePoint, 2, &q->line)) return e;
  }
  if (r->Field) {
    const struct tt__Polygon *f = r->Field->Polygon;
    if (!f) return invalid(soap, "A field rule needs its polygon");
    if (int e = rule_points(soap, f->Point, f->__sizePoint, 3, &q->field)) return e;
  }
  return SOAP_OK;
}

int search_query(struct soap *soap, const struct _tvx__StartRecordingSearch *rq, vc::SearchQuery *q) {
  if (!rq->Scope) return invalid(soap, "Scope is required");
  if (!rq->KeepAliveTime) return invalid(soap, "KeepAliveTime is required");
  std::optional<int64_t> keep = vc::parse_duration(rq->KeepAliveTime);
  if (!keep || *keep < 0) return invalid(soap, "KeepAliveTime is not a duration");
  q->keep_alive_ms = std::min<int64_t>(*keep, vc::PlusSearches::kMaxKeepAliveMs / 1000) * 1000;
  if (rq->MaxMatches) {
    if (*rq->MaxMatches < 1) return invalid(soap, "MaxMatches must be positive");
    q->max_matches = std::min(*rq->MaxMatches, kMaxMatches);
  }
  q->from = static_cast<int64_t>(rq->StartPoint);
  q->until = static_cast<int64_t>(rq->EndPoint);
  const struct tvxt__SearchScope *s = rq->Scope;
  for (int i = 0; s->IncludedSources && i < s->__sizeIncludedSources; ++i) {
    if (!s->IncludedSources[i]) continue;
    if (!bounded(s->IncludedSources[i], kMaxToken)) return invalid(soap, "A source token is too long");
    q->sources.emplace_back(s->IncludedSources[i]);
  }
  if (const struct tvxt__SearchFilter *f = s->Filter) {
    for (int i = 0; f->RecordingType && i < f->__sizeRecordingType; ++i) {
      if (!f->RecordingType[i]) continue;
      if (!bounded(f->RecordingType[i], kMaxToken)) return invalid(soap, "A recording type is too long");
      q->types.emplace_back(f->RecordingType[i]);
    }
    std::string_view relation = f->RelationType ? f->RelationType : "";
    if (relation != "And" && relation != "Or") return invalid(soap, "RelationType is neither And nor Or");
    q->relation_and = relation == "And";
    if (f->SmartRule)
      if (int e = smart_rule(soap, f->SmartRule, q)) return e;
  }
  return SOAP_OK;
}

int no_search(struct soap *soap) { return sender_fault(soap, kInvalidArgVal, "ter:InvalidToken", "No such search"); }

// The answer as the response's result list, in context memory.
int fill_results(struct soap *soap, const vc::PlusSearchAnswer &a, struct _tvx__GetRecordingSearchResultsResponse *rs) {
  auto *list = fresh<struct tvxt__RecordingSearchResultList>(soap);
  if (!list) return eom(soap);
  list->SearchState = a.completed ? tt__SearchState__Completed : tt__SearchState__Searching;
  size_t n = a.results.size();
  if (n) {
    auto *r = fresh_array<struct tvxt__RecordingSearchResult>(soap, n);
    auto *periods = fresh_array<struct tvxt__TimePeriod>(soap, n);
    auto *types = fresh_array<char *>(soap, n);
    auto *sizes = fresh_array<int>(soap, n);
    if (!r || !periods || !types || !sizes) return eom(soap);
    for (size_t i = 0; i < n; ++i) {
      const vc::SearchResult &x = a.results[i];
      periods[i].StartTime = static_cast<time_t>(x.from);
      periods[i].EndTime = static_cast<time_t>(x.until);
      sizes[i] = x.size_kib;
      if (!(r[i].RecordingToken = vc::text(soap, x.recording)) || !(types[i] = vc::text(soap, x.type)))
        return eom(soap);
      r[i].TimePeriod = &periods[i];
      r[i].__sizeRecordingType = 1;
      r[i].RecordingType = &types[i];
      r[i].RecordingSize = &sizes[i];
    }
    list->__sizeResult = static_cast<int>(n);
    list->Result = r;
  }
  rs->ResultList = list;
  return SOAP_OK;
}

// The later answer of a parked results request.
void send_results(struct soap *soap, const vc::PlusSearchAnswer &a) {
  if (done(soap)) {
    soap_send_fault(soap);
    return;
  }
  struct _tvx__GetRecordingSearchResultsResponse r = {};
  if (fill_results(soap, a, &r)) {
    soap_send_fault(soap);
    return;
  }
  soap_send___tvx__GetRecordingSearchResults(soap, &r);
}

// ---- backup hosts ------------------------------------------------------------------

// Whether the canonical `address` is one the camera itself answers on: the
// address of this connection, or one set on its network interfaces.
bool own_address(struct soap *soap, const std::string &address, bool v6) {
  std::string url = vc::base_url(soap);
  std::string_view host = url;
  if (host.substr(0, 7) == "http://") host.remove_prefix(7);
  if (!host.empty() && host.front() == '[') {
    host = host.substr(1, host.find(']') == std::string_view::npos ? 0 : host.find(']') - 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  std::string local;
  if (vc::peer_address(host, v6, &local) && local == address) return true;
  return vc::Camera::instance().visit_network([&](vc::Network &n) {
    for (const vc::NetworkInterface &i : n.interfaces)
      for (const vc::PrefixedAddress &p : v6 ? i.ipv6 : i.ipv4) {
        std::string set;
        if (vc::peer_address(p.address, v6, &set) && set == address) return true;
      }
    return false;
  });
}

// A peer's address as given, checked: unicast, not loopback, not the camera.
int peer(struct soap *soap, const struct tt__IPAddress *a, std::string *out, bool *v6) {
  if (!a) return invalid(soap, "The address is required");
  int type = vc::code(a->Type);
  if (type != tt__IPType__IPv4 && type != tt__IPType__IPv6) return invalid(soap, "Unknown address type");
  *v6 = type == tt__IPType__IPv6;
  const char *text = *v6 ? a->IPv6Address : a->IPv4Address;
  if (!text || !vc::peer_address(text, *v6, out)) return invalid(soap, "The address is not a unicast peer address");
  if (own_address(soap, *out, *v6)) return invalid(soap, "The address is the camera's own");
  return SOAP_OK;
}

int host_fault(struct soap *soap, vc::BackupHosts::Error e) {
  switch (e) {
    case vc::BackupHosts::Error::kNone:
      return SOAP_OK;
    case vc::BackupHosts::Error::kFull:
      return vc::receiver_fault(soap, "ter:Action", "ter:MaxHosts", "Too many backup hosts");
    case vc::BackupHosts::Error::kDuplicate:
      return invalid(soap, "A host with this address and port is registered");
    case vc::BackupHosts::Error::kUnknown:
      break;
  }
  return sender_fault(soap, kInvalidArgVal, "ter:NoHost", "No such backup host");
}

// The address, ports and limits of a HostInfo, checked.
int host_of(struct soap *soap, const struct tvxt__HostInfo *h, vc::BackupHost *out) {
  if (int e = peer(soap, h->HostAddress, &out->address, &out->v6)) return e;
  if (!h->ONVIFPort || !vc::valid_port(*h->ONVIFPort)) return invalid(soap, "ONVIFPort is not a valid port");
  out->onvif_port = *h->ONVIFPort;
  if (h->VMPPort) {
    if (!vc::valid_port(*h->VMPPort)) return invalid(soap, "VMPPort is not a valid port");
    out->vmp_port = *h->VMPPort;
  }
  if (h->SerialNumber) {
    if (!bounded(h->SerialNumber, vc::BackupHosts::kMaxText)) return invalid(soap, "SerialNumber is too long");
    out->serial = h->SerialNumber;
  }
  if (h->MaxDigitalChlNum) {
    if (*h->MaxDigitalChlNum < 1 || *h->MaxDigitalChlNum > vc::BackupHosts::kMaxChannels)
      return invalid(soap, "MaxDigitalChlNum is out of range");
    out->max_channels = *h->MaxDigitalChlNum;
  }
  return SOAP_OK;
}

// An optional text of a channel: absent, or at most `max` bytes.
bool optional_text(const char *s, size_t max) { return !s || bounded(s, max); }

}  // namespace

VESK_HANDLER(__tvx__StartRecordingSearch, rq, rs) {
  vc::SearchQuery q;
  if (int e = search_query(soap, rq, &q)) return e;
  std::string token = vc::PlusSearches::instance().start(vc::owner_of(soap), q);
  if (token.empty()) return vc::receiver_fault(soap, "ter:Action", "ter:ResourceProblem", "Too many searches");
  if (!(rs->SearchToken = vc::text(soap, token))) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__tvx__EndRecordingSearch, rq, response) {
  if (!rq->SearchToken || !vc::PlusSearches::instance().end(vc::owner_of(soap), rq->SearchToken))
    return no_search(soap);
  return SOAP_OK;
}

// Answered at once when enough results wait; otherwise parked on the
// connection layer (kParked: nothing is sent now) and answered through the
// deferred send half.
VESK_HANDLER(__tvx__GetRecordingSearchResults, rq, rs) {
  if (!rq->SearchToken) return no_search(soap);
  if ((rq->MinResults && *rq->MinResults < 1) || (rq->MaxResults && *rq->MaxResults < 1))
    return invalid(soap, "MinResults and MaxResults must be positive");
  int64_t wait_ms = 0;
  if (rq->WaitTime) {
    std::optional<int64_t> wait = vc::parse_duration(rq->WaitTime);
    if (!wait || *wait < 0) return invalid(soap, "WaitTime is not a duration");
    wait_ms = std::min<int64_t>(*wait, vc::PlusSearches::kMaxWaitSeconds) * 1000;
  }
  int most = rq->MaxResults ? *rq->MaxResults : vc::PlusSearches::kMaxResults;
  vc::PlusSearchAnswer now;
  switch (vc::PlusSearches::instance().results(vc::owner_of(soap), rq->SearchToken,
                                               rq->MinResults ? *rq->MinResults : 1, most, wait_ms, soap,
                                               send_results, &now)) {
    case vc::PlusSearches::Results::kUnknown:
      return no_search(soap);
    case vc::PlusSearches::Results::kBusy:
      return invalid(soap, "Another results request waits on this search");
    case vc::PlusSearches::Results::kParked:
      return vesk_camera::kParked;
    case vc::PlusSearches::Results::kAnswered:
      break;
  }
  if (int e = fill_results(soap, now, rs)) return e;
  return SOAP_OK;
}

VESK_HANDLER(__tvx__GetDisksInfo, request, rs) {
  std::vector<vc::Disk> list = vc::disks();
  auto *d = fresh_array<struct tvxt__DisksInfo>(soap, list.size());
  if (!d) return eom(soap);
  for (size_t i = 0; i < list.size(); ++i) {
    d[i].DiskCabinetIndex = list[i].cabinet;
    d[i].SlotIndex = list[i].slot;
    d[i].TotalCapacity = list[i].total_mib;
    d[i].UsedCapacity = list[i].used_mib;
    d[i].Status = const_cast<char *>(list[i].status);
    d[i].Manufacturer = const_cast<char *>(list[i].manufacturer);
  }
  rs->__sizeDisksInfo = static_cast<int>(list.size());
  rs->DisksInfo = d;
  return SOAP_OK;
}

VESK_HANDLER(__tvx__SetRecordingControl, rq, response) {
  const struct tvxt__RecordingControl *c = rq->RecordingControl;
  if (!c || !c->VideoSourceToken) return invalid(soap, "RecordingControl needs its video source");
  const char *store = c->RecordStoreType ? c->RecordStoreType : "";
  if (std::none_of(std::begin(kStoreTypes), std::end(kStoreTypes), [&](const char *t) { return !std::strcmp(t, store); }))
    return invalid(soap, "Unknown RecordStoreType");
  bool link_io = !c->LinkIOToken || vc::Relays::instance().exists(c->LinkIOToken) ||
                 std::any_of(std::begin(vc::kDigitalInputs), std::end(vc::kDigitalInputs),
                             [&](const vc::DigitalInputInfo &d) { return !std::strcmp(d.token, c->LinkIOToken); });
  const char *problem = vc::Media::instance().visit([&](vc::MediaState &s) -> const char * {
    std::string_view video = s.video_source.token;
    if (c->VideoSourceToken != video) return "No such video source";
    if (c->ProfileToken && !s.profile(c->ProfileToken)) return "No such profile";
    if (c->LinkVideoSourceToken && c->LinkVideoSourceToken != video) return "No such video source to link";
    if (c->LinkAudioSourceToken && std::string_view(c->LinkAudioSourceToken) != s.audio_source.token)
      return "No such audio source to link";
    return nullptr;
  });
  if (problem) return sender_fault(soap, kInvalidArgVal, "ter:NoSource", problem);
  if (!link_io) return sender_fault(soap, kInvalidArgVal, "ter:NoSource", "No such input or relay to link");
  vc::RecordingControl control;
  control.video_source = c->VideoSourceToken;
  if (c->ProfileToken) control.profile = c->ProfileToken;
  control.store_type = store;
  control.enabled = vc::code(c->RecordingStoreEnable) != 0;
  if (c->LinkVideoSourceToken) control.link_video_source = c->LinkVideoSourceToken;
  if (c->LinkIOToken) control.link_io = c->LinkIOToken;
  if (c->LinkAudioSourceToken) control.link_audio_source = c->LinkAudioSourceToken;
  vc::set_recording_control(control);
  return SOAP_OK;
}

VESK_HANDLER(__tvx__AddHostToBackupServer, rq, rs) {
  const struct tvxt__HostInfo *h = rq->HostInfo;
  if (!h || !h->OperType) return invalid(soap, "HostInfo needs its OperType");
  std::string_view op = h->OperType;
  const std::string owner = vc::caller(soap);
  vc::BackupHosts &hosts = vc::BackupHosts::instance();
  if (op == "Add") {
    vc::BackupHost host;
    host.owner = owner;
    if (int e = host_of(soap, h, &host)) return e;
    int id = 0;
    if (int e = host_fault(soap, hosts.add(std::move(host), &id))) return e;
    rs->HostID = id;
    return SOAP_OK;
  }
  if (op != "Modify" && op != "Delete") return invalid(soap, "OperType is none of Add, Modify and Delete");
  if (!h->HostID) return invalid(soap, "HostID is required");
  if (op == "Delete") {
    if (int e = host_fault(soap, hosts.remove(owner, *h->HostID, h->SerialNumber ? h->SerialNumber : ""))) return e;
  } else {
    vc::BackupHost host;
    host.id = *h->HostID;
    if (int e = host_of(soap, h, &host)) return e;
    if (int e = host_fault(soap, hosts.modify(owner, host))) return e;
  }
  rs->HostID = *h->HostID;
  return SOAP_OK;
}

VESK_HANDLER(__tvx__RemoveHostFromBackupServer, rq, response) {
  if (int e = host_fault(soap, vc::BackupHosts::instance().remove(vc::caller(soap), rq->HostID,
                                                                 rq->SerialNumber ? rq->SerialNumber : "")))
    return e;
  return SOAP_OK;
}

// The channel's login is kept in memory for the backup connection the
// recorder would make; nothing returns or logs it.
VESK_HANDLER(__tvx__ChangeHostChlInfo, rq, response) {
  const struct tvxt__HostChlInfo *c = rq->HostChlInfo;
  if (!c) return invalid(soap, "HostChlInfo is required");
  constexpr size_t kText = vc::BackupHosts::kMaxText;
  if (c->RemoteChlID < 0) return invalid(soap, "RemoteChlID must not be negative");
  if (!optional_text(c->ChlName, kText) || !optional_text(c->Username, kText) ||
      !optional_text(c->Password, vc::BackupHosts::kMaxPassword) || !optional_text(c->ResID, kText) ||
      !optional_text(c->ProtocolType, kText) || !optional_text(c->TransType, kText) ||
      !optional_text(c->AddType, kText))
    return invalid(soap, "A channel text is too long");
  vc::BackupChannel ch;
  ch.id = c->ChlID;
  ch.remote_id = c->RemoteChlID;
  ch.enabled = vc::code(c->Enable) != 0;
  if (c->ChlAddress) {
    bool v6 = false;
    if (int e = peer(soap, c->ChlAddress, &ch.address, &v6)) return e;
  }
  if (c->ChlPort) {
    if (!vc::valid_port(*c->ChlPort)) return invalid(soap, "ChlPort is not a valid port");
    ch.port = *c->ChlPort;
  }
  if (c->ChlName) ch.name = c->ChlName;
  if (c->Username) ch.username = c->Username;
  if (c->Password) ch.password = c->Password;
  if (int e = host_fault(soap, vc::BackupHosts::instance().set_channel(vc::caller(soap), c->HostID, std::move(ch))))
    return e;
  return SOAP_OK;
}

VESK_HANDLER(__tvx__UpdateMoveBackProgress, rq, response) {
  if (!std::isfinite(rq->Progress) || rq->Progress < 0 || rq->Progress > 100)
    return invalid(soap, "Progress is out of range");
  if (!bounded(rq->CurStatus, vc::BackupHosts::kMaxText)) return invalid(soap, "CurStatus is missing or too long");
  if (int e = host_fault(soap, vc::BackupHosts::instance().progress(vc::caller(soap), rq->HostID, rq->Progress,
                                                                   rq->CurStatus)))
    return e;
  return SOAP_OK;
}

VESK_HANDLER(__tvx__MoveBackComplete, rq, response) {
  if (int e = host_fault(soap, vc::BackupHosts::instance().complete(vc::caller(soap), rq->HostID, rq->ChlID,
                                                                   static_cast<int64_t>(rq->CompleteTime))))
    return e;
  return SOAP_OK;
}

VESK_HANDLER(__tvx__SendHostStorageStatus, rq, response) {
  const struct tvxt__HostStorageStatus *s = rq->HostStorageStatus;
  if (!s || !bounded(s->StorageStatus, vc::BackupHosts::kMaxText))
    return invalid(soap, "StorageStatus is missing or too long");
  if (int e = host_fault(soap, vc::BackupHosts::instance().storage(vc::caller(soap), s->HostID, s->StorageStatus)))
    return e;
  return SOAP_OK;
}

