// SPDX-License-Identifier: MIT
// The companion's recording service over the simulated recording store: the
// recordings the search and replay services see, each with its source,
// content and tracks, and one recording job per recording, active while the
// recording records.  The store is fixed: nothing here creates, changes or
// deletes a recording or a job, and the capabilities say so.
#include <cstring>
#include <optional>
#include <string>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/onvif/recordings.h"
#include "host/onvif/reply.h"
#include "host/sim/recording_store.h"
#include "vesk/companion/companion.h"

namespace vc = vesk_camera;
using vc::kInvalidArgVal;

namespace {

constexpr const char kJobPrefix[] = "RecordingJob_";
constexpr const char kRecordingPrefix[] = "Recording_";

// The job of a recording and the recording of a job, by their numbers.
std::string job_of(const std::string &recording) {
  return recording.compare(0, std::strlen(kRecordingPrefix), kRecordingPrefix) == 0
             ? kJobPrefix + recording.substr(std::strlen(kRecordingPrefix))
             : std::string();
}
std::optional<vc::Recording> recording_of_job(const char *job) {
  if (!job || std::strncmp(job, kJobPrefix, std::strlen(kJobPrefix)) != 0) return std::nullopt;
  std::optional<vc::Recording> r =
      vc::RecordingStore::camera().recording(std::string(kRecordingPrefix) + (job + std::strlen(kJobPrefix)));
  if (r && job_of(r->token) != job) return std::nullopt;
  return r;
}

const char *job_state(const vc::Recording &r) { return r.state == vc::RecordingState::recording ? "Active" : "Idle"; }

int no_recording(struct soap *soap) {
  return vc::sender_fault(soap, kInvalidArgVal, "ter:NoRecording", "No recording has this token");
}

struct tt__RecordingConfiguration *configuration(struct soap *soap, const vc::Recording &r) {
  auto *c = vc::fresh<struct tt__RecordingConfiguration>(soap);
  auto *s = vc::fresh<struct tt__RecordingSourceInformation>(soap);
  if (!c || !s || !(s->SourceId = vc::text(soap, r.source_id)) || !(s->Name = vc::text(soap, r.source_name)) ||
      !(s->Location = vc::text(soap, r.location)) || !(s->Description = vc::text(soap, r.description)) ||
      !(s->Address = vc::text(soap, r.address)) || !(c->Content = vc::text(soap, r.content)))
    return nullptr;
  c->Source = s;
  // The store keeps everything it holds: no retention limit.
  c->MaximumRetentionTime = vc::constant("PT0S");
  return c;
}

struct tt__TrackConfiguration *track_configuration(struct soap *soap, const vc::RecordedTrack &t) {
  auto *c = vc::fresh<struct tt__TrackConfiguration>(soap);
  if (!c || !(c->Description = vc::text(soap, t.description))) return nullptr;
  c->TrackType = track_type(t.type);
  return c;
}

bool recording_item(struct soap *soap, const vc::Recording &r, struct tt__GetRecordingsResponseItem *out) {
  auto *tracks = vc::fresh<struct tt__GetTracksResponseList>(soap);
  if (!tracks || !(out->RecordingToken = vc::text(soap, r.token)) || !(out->Configuration = configuration(soap, r)))
    return false;
  if (!r.tracks.empty()) {
    auto *items = vc::fresh_array<struct tt__GetTracksResponseItem>(soap, r.tracks.size());
    if (!items) return false;
    for (size_t i = 0; i < r.tracks.size(); ++i)
      if (!(items[i].TrackToken = vc::text(soap, r.tracks[i].token)) ||
          !(items[i].Configuration = track_configuration(soap, r.tracks[i])))
        return false;
    tracks->__sizeTrack = static_cast<int>(r.tracks.size());
    tracks->Track = items;
  }
  out->Tracks = tracks;
  return true;
}

// The job records its recording's source (the camera's own profile stream)
// into every track of the recording.
struct tt__RecordingJobConfiguration *job_configuration(struct soap *soap, const vc::Recording &r) {
  auto *c = vc::fresh<struct tt__RecordingJobConfiguration>(soap);
  auto *src = vc::fresh<struct tt__RecordingJobSource>(soap);
  auto *ref = vc::fresh<struct tt__SourceReference>(soap);
  if (!c || !src || !ref || !(c->RecordingToken = vc::text(soap, r.token)) || !(ref->Token = vc::constant("Profile_1")))
    return nullptr;
  ref->Type = vc::constant("http://www.onvif.org/ver10/schema/Profile");
  if (!r.tracks.empty()) {
    auto *tracks = vc::fresh_array<struct tt__RecordingJobTrack>(soap, r.tracks.size());
    if (!tracks) return nullptr;
    for (size_t i = 0; i < r.tracks.size(); ++i)
      if (!(tracks[i].SourceTag = vc::text(soap, r.tracks[i].token)) ||
          !(tracks[i].Destination = vc::text(soap, r.tracks[i].token)))
        return nullptr;
    src->__sizeTracks = static_cast<int>(r.tracks.size());
    src->Tracks = tracks;
  }
  src->SourceToken = ref;
  c->Mode = vc::constant(job_state(r));
  c->Priority = 1;
  c->__sizeSource = 1;
  c->Source = src;
  return c;
}

}  // namespace

VESK_HANDLER(__trc__GetServiceCapabilities, request, response) {
  auto *c = vc::fresh<struct trc__Capabilities>(soap);
  size_t n = vc::RecordingStore::camera().recordings().size();
  if (!c || !(c->DynamicRecordings = vc::flag(soap, false)) || !(c->DynamicTracks = vc::flag(soap, false)) ||
      !(c->MaxRecordings = vc::value(soap, static_cast<float>(n))) ||
      !(c->MaxRecordingJobs = vc::value(soap, static_cast<int>(n))) || !(c->Options = vc::flag(soap, true)) ||
      !(c->MetadataRecording = vc::flag(soap, true)))
    return vc::eom(soap);
  c->Encoding = vc::constant("H264 JPEG G711 AAC");
  response->Capabilities = c;
  return SOAP_OK;
}

VESK_HANDLER(__trc__GetRecordings, request, response) {
  std::vector<vc::Recording> all = vc::RecordingStore::camera().recordings();
  if (!all.empty()) {
    auto *items = vc::fresh_array<struct tt__GetRecordingsResponseItem>(soap, all.size());
    if (!items) return vc::eom(soap);
    for (size_t i = 0; i < all.size(); ++i)
      if (!recording_item(soap, all[i], &items[i])) return vc::eom(soap);
    response->__sizeRecordingItem = static_cast<int>(all.size());
    response->RecordingItem = items;
  }
  return SOAP_OK;
}

VESK_HANDLER(__trc__GetRecordingConfiguration, request, response) {
  std::optional<vc::Recording> r =
      request->RecordingToken ? vc::RecordingStore::camera().recording(request->RecordingToken) : std::nullopt;
  if (!r) return no_recording(soap);
  if (!(response->RecordingConfiguration = configuration(soap, *r))) return vc::eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__trc__GetTrackConfiguration, request, response) {
  std::optional<vc::Recording> r =
      request->RecordingToken ? vc::RecordingStore::camera().recording(request->RecordingToken) : std::nullopt;
  if (!r) return no_recording(soap);
  for (const vc::RecordedTrack &t : r->tracks) {
    if (!request->TrackToken || t.token != request->TrackToken) continue;
    if (!(response->TrackConfiguration = track_configuration(soap, t))) return vc::eom(soap);
    return SOAP_OK;
  }
  return vc::sender_fault(soap, kInvalidArgVal, "ter:NoTrack", "The recording has no track with this token");
}

VESK_HANDLER(__trc__GetRecordingJobs, request, response) {
  std::vector<vc::Recording> all = vc::RecordingStore::camera().recordings();
  if (!all.empty()) {
    auto *jobs = vc::fresh_array<struct tt__GetRecordingJobsResponseItem>(soap, all.size());
    if (!jobs) return vc::eom(soap);
    for (size_t i = 0; i < all.size(); ++i)
      if (!(jobs[i].JobToken = vc::text(soap, job_of(all[i].token))) ||
          !(jobs[i].JobConfiguration = job_configuration(soap, all[i])))
        return vc::eom(soap);
    response->__sizeJobItem = static_cast<int>(all.size());
    response->JobItem = jobs;
  }
  return SOAP_OK;
}

VESK_HANDLER(__trc__GetRecordingJobState, request, response) {
  std::optional<vc::Recording> r = recording_of_job(request->JobToken);
  if (!r) return vc::sender_fault(soap, kInvalidArgVal, "ter:NoRecordingJob", "No recording job has this token");
  auto *state = vc::fresh<struct tt__RecordingJobStateInformation>(soap);
  auto *source = vc::fresh<struct tt__RecordingJobStateSource>(soap);
  auto *ref = vc::fresh<struct tt__SourceReference>(soap);
  auto *tracks = vc::fresh<struct tt__RecordingJobStateTracks>(soap);
  if (!state || !source || !ref || !tracks || !(state->RecordingToken = vc::text(soap, r->token)))
    return vc::eom(soap);
  const char *s = job_state(*r);
  if (!r->tracks.empty()) {
    auto *t = vc::fresh_array<struct tt__RecordingJobStateTrack>(soap, r->tracks.size());
    if (!t) return vc::eom(soap);
    for (size_t i = 0; i < r->tracks.size(); ++i) {
      if (!(t[i].SourceTag = vc::text(soap, r->tracks[i].token)) ||
          !(t[i].Destination = vc::text(soap, r->tracks[i].token)))
        return vc::eom(soap);
      t[i].State = vc::constant(s);
    }
    tracks->__sizeTrack = static_cast<int>(r->tracks.size());
    tracks->Track = t;
  }
  ref->Token = vc::constant("Profile_1");
  ref->Type = vc::constant("http://www.onvif.org/ver10/schema/Profile");
  source->SourceToken = ref;
  source->State = vc::constant(s);
  source->Tracks = tracks;
  state->State = vc::constant(s);
  state->__sizeSources = 1;
  state->Sources = source;
  response->State = state;
  return SOAP_OK;
}

VESK_HANDLER(__trc__GetRecordingOptions, request, response) {
  if (!request->RecordingToken || !vc::RecordingStore::camera().has_recording(request->RecordingToken))
    return no_recording(soap);
  // Every recording has its job and its tracks already: nothing to spare.
  auto *o = vc::fresh<struct trc__RecordingOptions>(soap);
  auto *job = vc::fresh<struct trc__JobOptions>(soap);
  auto *track = vc::fresh<struct trc__TrackOptions>(soap);
  if (!o || !job || !track || !(job->Spare = vc::value(soap, 0)) || !(track->SpareTotal = vc::value(soap, 0)) ||
      !(track->SpareVideo = vc::value(soap, 0)) || !(track->SpareAudio = vc::value(soap, 0)) ||
      !(track->SpareMetadata = vc::value(soap, 0)))
    return vc::eom(soap);
  job->CompatibleSources = vc::constant("Profile_1");
  o->Job = job;
  o->Track = track;
  response->Options = o;
  return SOAP_OK;
}

