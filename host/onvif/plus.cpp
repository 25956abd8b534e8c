// SPDX-License-Identifier: MIT
// Plus service handlers: PTZ tracks on the simulated dome, privacy masks on
// the video source configuration, the PTZ area zoom, the plus view of the
// media service's video encoders (H.264, H.265, SVAC), and the inputs, relays
// and channel the device and device-IO services report.  Tracks and masks
// live in host/sim/plus_state.h; everything else is the other services' state,
// so a change through either service shows through both.
#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/sim/digital_inputs.h"
#include "host/sim/events_engine.h"
#include "host/sim/media_state.h"
#include "host/sim/plus_state.h"
#include "host/sim/ptz_state.h"
#include "host/sim/relays.h"
#include "host/onvif/relays.h"
#include "host/onvif/reply.h"
#include "host/sim/state.h"
#include "vesk/plus.h"
#include "vesk_server.h"

using vesk_camera::code;
using vesk_camera::constant;
using vesk_camera::eom;
using vesk_camera::fresh;
using vesk_camera::fresh_array;
using vesk_camera::kInvalidArgVal;
using vesk_camera::Media;
using vesk_camera::MediaState;
using vesk_camera::PanTiltZoom;
using vesk_camera::Plus;
using vesk_camera::PlusState;
using vesk_camera::Ptz;
using vesk_camera::PtzClock;
using vesk_camera::PtzState;
using vesk_camera::receiver_fault;
using vesk_camera::sender_fault;
using vesk_camera::text;
using vesk_camera::Track;

namespace vc = vesk_camera;

using vesk_camera::flag;

namespace {

// Bit-rate types the plus encoder takes, as its options list them.
constexpr const char *kBitrateTypes[] = {"CBR", "VBR"};
// The entries of kBitrateTypes joined by a space. A type added to one has to be added to the
// other, or the options would no longer match what SetVideoEncoderConfiguration accepts.
constexpr const char kEncodeCap[] = "CBR VBR";
// Used both for the range the options show and for the check on a new Smoothy, so the two stay
// equal.
constexpr vc::FloatRange kSmoothness{0, 1};
// The device type of the camera's one channel.
constexpr const char kChannelDeviceType[] = "http://www.onvif.org/ver10/device/wsdl";


// A null on either side is not equal, not even to another null, so a request that lacks a token
// matches nothing.
bool same(const char *a, const char *b) { return a && b && !std::strcmp(a, b); }

// The profile exists and carries the PTZ configuration, else the fault.
int check_ptz_profile(struct soap *soap, const char *token) {
  // The lookup gives 0 for no such profile, 1 for one without PTZ and 2 for a usable one, and the
  // fault is built after the media lock is released. A null token counts as no profile, so a
  // handler past this check can use the token as a string.
  int found = Media::instance().visit([&](MediaState &s) {
    const vc::Profile *p = token ? s.profile(token) : nullptr;
    return !p ? 0 : p->ptz ? 2 : 1;
  });
  if (found == 0) return sender_fault(soap, kInvalidArgVal, "ter:NoProfile", "No profile has this token");
  if (found == 1) return sender_fault(soap, kInvalidArgVal, "ter:NoPTZProfile", "The profile has no PTZ configuration");
  return 0;
}

// These helpers build the fault and return its code; the caller has to return that code for the
// request to fail.
int no_track(struct soap *soap) { return sender_fault(soap, kInvalidArgVal, "ter:NoToken", "No track of the profile has this token"); }
int no_mask(struct soap *soap) { return sender_fault(soap, kInvalidArgVal, "ter:NoToken", "No privacy mask has this token"); }
int no_config(struct soap *soap) {
  return sender_fault(soap, kInvalidArgVal, "ter:NoConfig", "No configuration has this token");
}
int no_source(struct soap *soap) { return sender_fault(soap, kInvalidArgVal, "ter:NoSource", "No video source has this token"); }

// The video source is the camera's one, or none is named.
bool known_source(const char *token) {
  // Naming a source is optional in the requests that use this, so a missing token passes without a
  // lookup.
  if (!token) return true;
  return Media::instance().visit([&](MediaState &s) { return same(token, s.video_source.token); });
}

// ---- tracks ----------------------------------------------------------------------

// Runs v(PlusState&, PtzState&, now) under both locks, the node (and its
// playback) advanced to now.
template <typename Visit>
auto with_tracks(Visit &&v) {
  // Plus is locked first and Ptz inside it. Code that needs both has to keep this order, or two
  // threads could each hold one lock and wait for the other.
  return Plus::instance().visit([&](PlusState &plus) {
    return Ptz::instance().visit([&](PtzState &ptz, PtzClock::time_point t) { return v(plus, ptz, t); });
  });
}

enum tvxt__PTZTrackState track_state(Track::State s) {
  // A track being recorded is reported as Idle, like one at rest. The cases that break and any
  // value without a case share the return below.
  switch (s) {
    case Track::State::playing: return tvxt__PTZTrackState__Touring;
    case Track::State::paused: return tvxt__PTZTrackState__Paused;
    case Track::State::idle:
    case Track::State::recording: break;
  }
  return tvxt__PTZTrackState__Idle;
}

// ---- privacy masks ---------------------------------------------------------------

struct MaskInput {
  std::string configuration;
  // Stays at 2 when the request gives no Type.
  int type = 2;
  std::vector<vc::MaskPoint> polygon;
};

// A mask from a request, checked against its configuration's picture and the
// grid; the fault when it is refused.
int take_mask(struct soap *soap, const struct tvxt__PrivacyMaskConfiguration *in, MaskInput *out, int *cells) {
  // The message itself is checked first, then the configuration is looked up, then the copied
  // polygon goes to check_mask(). On 0 both out and cells are filled; after a fault they may be
  // partly filled and are to be dropped. The plus state is not touched, so storing the mask is
  // left to the handler.
  if (!in) return sender_fault(soap, kInvalidArgVal, nullptr, "The request carries no privacy mask");
  const char *config = in->VideoSourceConfigurationToken ? in->VideoSourceConfigurationToken->__item : nullptr;
  if (!config) return no_config(soap);
  out->configuration = config;
  if (in->Type) out->type = code(*in->Type);
  const struct tt__Polygon *area = in->MaskArea;
  // The count is signed. Testing the lower bound here keeps a negative one from turning into a
  // huge number in the cast to size_t below.
  if (!area || !area->Point || area->__sizePoint < 3)
    return sender_fault(soap, kInvalidArgVal, nullptr, "MaskArea needs at least three points");
  // Tested before the points are copied, so an oversized request does not grow the polygon first.
  if (static_cast<size_t>(area->__sizePoint) > vc::kMaxMaskPoints)
    return sender_fault(soap, kInvalidArgVal, nullptr, "MaskArea has more points than a mask may have");
  for (int i = 0; i < area->__sizePoint; ++i) {
    const struct tt__Vector &p = area->Point[i];
    // Both coordinates are optional pointers in the schema and have to be tested before they are
    // read.
    if (!p.x || !p.y) return sender_fault(soap, kInvalidArgVal, nullptr, "A MaskArea point lacks x or y");
    out->polygon.push_back({*p.x, *p.y});
  }
  // The size is copied out of the state so that check_mask() can run after the media lock is
  // released.
  vc::Resolution picture{0, 0};
  bool found = Media::instance().visit([&](MediaState &s) {
    const vc::VideoSourceConfig *c = s.video_source_config(config);
    if (c) picture = c->bounds;
    return c != nullptr;
  });
  if (!found) return no_config(soap);
  // The picture is the size of the configuration's bounds. cells comes back through the pointer
  // and is stored with the mask by the handlers.
  switch (vc::check_mask(out->polygon, out->type, picture.width, picture.height, cells)) {
    case vc::MaskError::none: return 0;
    case vc::MaskError::points: return sender_fault(soap, kInvalidArgVal, nullptr, "MaskArea has too few or too many points");
    case vc::MaskError::outside: return sender_fault(soap, kInvalidArgVal, nullptr, "MaskArea reaches outside the picture");
    case vc::MaskError::shape: return sender_fault(soap, kInvalidArgVal, nullptr, "MaskArea is not a polygon of its Type");
    // Leaves the switch for the last return, which also covers a value without a case, so the
    // function ends in a code either way.
    case vc::MaskError::empty: break;
  }
  return sender_fault(soap, kInvalidArgVal, nullptr, "MaskArea covers no cell of the mask grid");
}

bool mask_record(struct soap *soap, const vc::PrivacyMask &m, struct tvxt__PrivacyMaskConfiguration *out) {
  // The parts are hung on out before they are tested. After false out may therefore hold empty
  // parts, and the handlers answer with eom() instead.
  auto *ref = out->VideoSourceConfigurationToken = fresh<struct tvxt__PrivacyMaskReference>(soap);
  auto *type = out->Type = fresh<enum tvxt__PolygonType>(soap);
  auto *area = out->MaskArea = fresh<struct tt__Polygon>(soap);
  auto *points = fresh_array<struct tt__Vector>(soap, m.polygon.size());
  // One array holds the coordinates of the whole polygon, since tt__Vector keeps pointers to them.
  // Point i uses floats 2i and 2i + 1: a triangle takes 6 floats, and its last point refers to
  // coords[4] and coords[5].
  auto *coords = fresh_array<float>(soap, 2 * m.polygon.size());
  if (!ref || !type || !area || !points || !coords || !(out->token = text(soap, m.token)) ||
      !(ref->__item = text(soap, m.configuration)))
    return false;
  *type = static_cast<enum tvxt__PolygonType>(m.type);
  for (size_t i = 0; i < m.polygon.size(); ++i) {
    coords[2 * i] = m.polygon[i].x, coords[2 * i + 1] = m.polygon[i].y;
    points[i].x = &coords[2 * i], points[i].y = &coords[2 * i + 1];
  }
  area->__sizePoint = static_cast<int>(m.polygon.size());
  area->Point = points;
  return true;
}

// ---- video encoder -------------------------------------------------------------------

bool encoder_record(struct soap *soap, MediaState &s, const vc::VideoEncoderConfig &c,
                    struct tvxt__VideoEncoderConfiguration *out) {
  out->token = constant(c.token);
  out->UseCount = s.use_count(c.token);
  if (!(out->Name = text(soap, c.name))) return false;
  // H.264 is told by leaving Encoding out. SetVideoEncoderConfiguration reads a missing Encoding
  // the same way, so a record that is fetched and sent back unchanged keeps its codec.
  if (c.codec != vc::Codec::h264) {
    if (!(out->Encoding = fresh<enum tvxt__VideoEncoding>(soap))) return false;
    *out->Encoding = c.codec == vc::Codec::h265 ? tvxt__VideoEncoding__H265 : tvxt__VideoEncoding__SVAC;
  }
  if (!(out->Smoothy = fresh<float>(soap))) return false;
  *out->Smoothy = c.smoothness;
  // The last text decides the result; by then the other members are set.
  return (out->Bitratetype = text(soap, c.bitrate_type)) != nullptr;
}

// The options of every encoder are the same: H.265 and SVAC (H.264 is the
// encoder without Encoding), any smoothness from 0 to 1, the bit-rate types.
struct tvxt__VideoEncoderConfigurationOptions *encoder_options(struct soap *soap) {
  auto *o = fresh<struct tvxt__VideoEncoderConfigurationOptions>(soap);
  auto *enc = fresh_array<enum tvxt__VideoEncoding>(soap, 2);
  auto *range = fresh<struct tt__FloatRange>(soap);
  if (!o || !enc || !range) return nullptr;
  // The codecs offered here are the ones SetVideoEncoderConfiguration has cases for. A further one
  // needs a larger array, a new __sizeEncoding and a case there.
  enc[0] = tvxt__VideoEncoding__H265, enc[1] = tvxt__VideoEncoding__SVAC;
  o->__sizeEncoding = 2;
  o->Encoding = enc;
  range->Min = kSmoothness.min, range->Max = kSmoothness.max;
  o->Smoothy = range;
  o->EncodeCap = constant(kEncodeCap);
  return o;
}

int bad_encoder(struct soap *soap, const char *reason) {
  return sender_fault(soap, kInvalidArgVal, "ter:ConfigModify", reason);
}

// ---- channel ----------------------------------------------------------------------------

// The address the client reached the camera on, null when it named the
// camera by host name (or memory ran out).
struct tt__IPAddress *ip_address(struct soap *soap, const std::string &host) {
  std::string bare = host;
  // An IPv6 host in a URL stands in square brackets, which inet_pton does not accept. An empty
  // pair is left as it is and then fails both parses below.
  if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
  unsigned char buf[16];
  auto *a = fresh<struct tt__IPAddress>(soap);
  if (!a) return nullptr;
  // buf just receives the parsed form; it is the text that goes into the record. A host name
  // parses as neither family and ends at the null below.
  if (inet_pton(AF_INET, bare.c_str(), buf) == 1) {
    a->Type = tt__IPType__IPv4;
    a->IPv4Address = text(soap, bare);
    return a->IPv4Address ? a : nullptr;
  }
  if (inet_pton(AF_INET6, bare.c_str(), buf) == 1) {
    a->Type = tt__IPType__IPv6;
    a->IPv6Address = text(soap, bare);
    return a->IPv6Address ? a : nullptr;
  }
  return nullptr;
}

}  // namespace

VESK_HANDLER(__tvx__GetServiceCapabilities, request, response) {
  auto *c = fresh<struct tvx__Capabilities>(soap);
  // The members are optional booleans, so each needs a place in the context's memory. The chain
  // stops at the first one that cannot be had.
  if (!c || !(c->PTZTrack = flag(soap, true)) || !(c->PrivacyMask = flag(soap, true)) ||
      !(c->H265 = flag(soap, true)) || !(c->SVAC = flag(soap, true)) || !(c->OperationPtzArea = flag(soap, true)))
    return eom(soap);
  response->Capabilities = c;
  return SOAP_OK;
}

// ---- tracks ----------------------------------------------------------------------

VESK_HANDLER(__tvx__CreateTrack, request, response) {
  const char *profile = request->ProfileToken;
  if (int e = check_ptz_profile(soap, profile)) return e;
  // Count, token and insertion happen under one lock, so two requests at once can neither pass the
  // limit together nor get the same token.
  int rc = Plus::instance().visit([&](PlusState &s) {
    if (s.track_count(profile) >= vc::kMaxTracksPerProfile)
      return receiver_fault(soap, "ter:Action", "ter:TooManyTracks", "The profile holds no more tracks");
    Track t;
    // Each try uses up a number, also one that is skipped. With next_track at 3 and Track_3
    // already on this profile, the new track becomes Track_4 and next_track ends at 5.
    do {
      t.token = "Track_" + std::to_string(s.next_track++);
    } while (s.track(profile, t.token));
    t.profile = profile;
    t.name = t.token;
    // The new track has no points yet, so OperateTrack refuses to start it until a recording has
    // filled it.
    s.tracks.push_back(t);
    return (response->TrackToken = text(soap, t.token)) ? 0 : eom(soap);
  });
  return rc;
}

VESK_HANDLER(__tvx__OperateTrackRecord, request, response) {
  if (int e = check_ptz_profile(soap, request->ProfileToken)) return e;
  const auto op = code(request->Operation);
  int rc = with_tracks([&](PlusState &s, PtzState &ptz, PtzClock::time_point t) {
    // The pointer leads into s.tracks and is good while the locks are held and no track is added
    // or removed. A missing token is treated like an unknown one.
    Track *track = request->TrackToken ? s.track(request->ProfileToken, request->TrackToken) : nullptr;
    if (!track) return no_track(soap);
    switch (op) {
      case tvxt__PTZTrackRecordOperation__Start:
        switch (track->state(ptz)) {
          // A repeated Start succeeds and changes nothing, so the recording under way goes on.
          case Track::State::recording: return 0;
          case Track::State::idle: break;
          // Covers both playing and paused: a paused playback still occupies the track.
          default: return receiver_fault(soap, "ter:Action", "ter:ActivePlayback", "The track is being played");
        }
        // Just an idle track gets this far, so a recording under way belongs to another one. The
        // node records one track at a time.
        if (ptz.recording)
          return receiver_fault(soap, "ter:Action", "ter:Recording", "Another track is being recorded");
        // The node records where it goes from now; what the track held is
        // replaced when the recording stops.
        ptz.start_recording(t, track->profile, track->token, vc::kMaxTrackPoints);
        return 0;
      case tvxt__PTZTrackRecordOperation__Stop:
        // The state is that of the named track, so a Stop for one track cannot end the recording
        // of another.
        if (track->state(ptz) != Track::State::recording)
          return receiver_fault(soap, "ter:Action", "ter:NotRecording", "The track is not being recorded");
        track->points = ptz.stop_recording(t);
        return 0;
      default:
        return sender_fault(soap, kInvalidArgVal, nullptr, "Operation is neither Start nor Stop");
    }
  });
  return rc;
}

VESK_HANDLER(__tvx__DeleteTrack, request, response) {
  if (int e = check_ptz_profile(soap, request->ProfileToken)) return e;
  // Playback and recording run in the node, which was given the track's profile and token. They
  // have to end before the entry is erased, or the node would go on with a track that is gone.
  int rc = with_tracks([&](PlusState &s, PtzState &ptz, PtzClock::time_point t) {
    Track *track = request->TrackToken ? s.track(request->ProfileToken, request->TrackToken) : nullptr;
    if (!track) return no_track(soap);
    // A track that is playing stops the node where it is; one being
    // recorded stops being recorded.
    switch (track->state(ptz)) {
      case Track::State::playing:
      case Track::State::paused: ptz.stop_playback(t); break;
      // The points gathered so far are returned and dropped, as their track is about to go.
      case Track::State::recording: ptz.stop_recording(t); break;
      case Track::State::idle: break;
    }
    // s.track() returns a pointer into the vector, so its distance from data() is the index: 2 for
    // the third track. After the erase the pointer must not be used.
    s.tracks.erase(s.tracks.begin() + (track - s.tracks.data()));
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tvx__GetTracks, request, response) {
  const char *profile = request->ProfileToken;
  if (int e = check_ptz_profile(soap, profile)) return e;
  // A track's state is worked out from the node, so both locks are needed. List and states then
  // belong to the same moment.
  int rc = with_tracks([&](PlusState &s, PtzState &ptz, PtzClock::time_point) {
    int n = s.track_count(profile);
    auto *out = fresh_array<struct tvx__Track>(soap, static_cast<size_t>(n));
    // A null array is an error just when there are tracks to list; a profile without any gets an
    // empty answer.
    if (n && !out) return eom(soap);
    int i = 0;
    for (Track &track : s.tracks) {
      // Has to select the same tracks as track_count(), whose result sized the array. i moves on
      // for a written track and not for a skipped one.
      if (track.profile != profile) continue;
      auto *st = out[i].Status = fresh<struct tvxt__PTZTrackStatus>(soap);
      if (!st || !(out[i].token = text(soap, track.token)) || !(out[i].Name = text(soap, track.name))) return eom(soap);
      st->State = track_state(track.state(ptz));
      out[i].AutoStart = xsd__boolean__false_;
      ++i;
    }
    response->__sizeTrack = n;
    response->Track = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tvx__GetTrackOptions, request, response) {
  if (int e = check_ptz_profile(soap, request->ProfileToken)) return e;
  auto *o = fresh<struct tvxt__PTZTrackOptions>(soap);
  auto *ops = fresh_array<enum tvxt__PTZTrackOperation>(soap, 3);
  if (!o || !ops) return eom(soap);
  // These are the operations OperateTrack has cases for; a new one has to be added in both places.
  ops[0] = tvxt__PTZTrackOperation__Start;
  ops[1] = tvxt__PTZTrackOperation__Stop;
  ops[2] = tvxt__PTZTrackOperation__Pause;
  o->MaximumNumberOfPTZTracks = vc::kMaxTracksPerProfile;
  o->__sizePTZTrackOperation = 3;
  o->PTZTrackOperation = ops;
  o->AutoStart = xsd__boolean__false_;  // tracks run only when started
  response->Options = o;
  return SOAP_OK;
}

VESK_HANDLER(__tvx__OperateTrack, request, response) {
  if (int e = check_ptz_profile(soap, request->ProfileToken)) return e;
  const auto op = code(request->Operation);
  int rc = with_tracks([&](PlusState &s, PtzState &ptz, PtzClock::time_point t) {
    Track *track = request->TrackToken ? s.track(request->ProfileToken, request->TrackToken) : nullptr;
    if (!track) return no_track(soap);
    // Read once, before anything is changed, so the tests below all judge the same state.
    const Track::State state = track->state(ptz);
    switch (op) {
      case tvxt__PTZTrackOperation__Start:
        // A track that is already playing is left alone and not started over from its first point.
        if (state == Track::State::playing) return 0;
        if (state == Track::State::recording)
          return receiver_fault(soap, "ter:Action", "ter:Recording", "The track is being recorded");
        // An idle or a paused track gets here. One that was created but not yet recorded has
        // nothing to play.
        if (track->points.empty())
          return receiver_fault(soap, "ter:Action", "ter:EmptyTrack", "The track holds no recorded move");
        // One playback at a time on the node, none beside a preset tour; a
        // paused track heads again for the point it was going to.
        ptz.play(t, track->profile, track->token, track->points);
        return 0;
      case tvxt__PTZTrackOperation__Pause:
        // Pausing a second time is refused too, since the state is then paused.
        if (state != Track::State::playing)
          return receiver_fault(soap, "ter:Action", "ter:NotPlaying", "The track is not being played");
        ptz.pause_playback(t);
        return 0;
      case tvxt__PTZTrackOperation__Stop:
        // Stopping a track that is not being played is accepted and does nothing. That includes
        // one being recorded, which OperateTrackRecord ends.
        if (state == Track::State::playing || state == Track::State::paused) ptz.stop_playback(t);
        return 0;
      default:
        return sender_fault(soap, kInvalidArgVal, nullptr, "Operation is not one the tracks offer");
    }
  });
  return rc;
}

// ---- privacy masks ---------------------------------------------------------------

VESK_HANDLER(__tvx__CreatePrivacyMask, request, response) {
  MaskInput in;
  int cells = 0;
  // Done before the plus lock is taken: take_mask() locks the media state, and finishing it first
  // keeps the two locks from being nested here.
  if (int e = take_mask(soap, request->PrivacyMask, &in, &cells)) return e;
  int rc = Plus::instance().visit([&](PlusState &s) {
    // The new mask is not yet counted, so a count equal to the limit already means full. The limit
    // holds for each configuration by itself.
    if (s.mask_count(in.configuration) >= vc::kMaxMasksPerConfiguration)
      return receiver_fault(soap, "ter:Action", "ter:TooManyMasks", "The configuration holds no more privacy masks");
    vc::PrivacyMask m;
    // Numbered like the tracks, but the token is tested against the masks of every configuration,
    // because s.mask() looks it up by token alone.
    do {
      m.token = "PrivacyMask_" + std::to_string(s.next_mask++);
    } while (s.mask(m.token));
    m.configuration = in.configuration;
    m.type = in.type;
    m.polygon = std::move(in.polygon);
    m.cells = cells;
    s.masks.push_back(m);
    return (response->PrivacyMaskToken = text(soap, m.token)) ? 0 : eom(soap);
  });
  return rc;
}

VESK_HANDLER(__tvx__GetPrivacyMasks, request, response) {
  const char *config = request->ConfigurationToken;
  // No token asks for the masks of every configuration, while an unknown one is a fault and not an
  // empty list.
  if (config && !Media::instance().visit([&](MediaState &s) { return s.video_source_config(config) != nullptr; }))
    return no_config(soap);
  int rc = Plus::instance().visit([&](PlusState &s) {
    // The count must follow the same choice as the loop below. With two masks on one configuration
    // and one on another, naming the first gives 2 and naming none gives 3.
    int n = config ? s.mask_count(config) : static_cast<int>(s.masks.size());
    auto *out = fresh_array<struct tvxt__PrivacyMaskConfiguration>(soap, static_cast<size_t>(n));
    if (n && !out) return eom(soap);
    int i = 0;
    for (const vc::PrivacyMask &m : s.masks)
      if (!config || m.configuration == config)
        if (!mask_record(soap, m, &out[i++])) return eom(soap);
    response->__sizePrivacyMask = n;
    response->PrivacyMask = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tvx__GetPrivacyMask, request, response) {
  int rc = Plus::instance().visit([&](PlusState &s) {
    const vc::PrivacyMask *m = request->PrivacyMaskToken ? s.mask(request->PrivacyMaskToken) : nullptr;
    // The token alone finds the mask, but the configuration has to match as well. A request
    // without a ConfigurationToken is refused, as same() is false for null.
    if (!m || !same(request->ConfigurationToken, m->configuration.c_str())) return no_mask(soap);
    auto *out = response->PrivacyMask = fresh<struct tvxt__PrivacyMaskConfiguration>(soap);
    return out && mask_record(soap, *m, out) ? 0 : eom(soap);
  });
  return rc;
}

VESK_HANDLER(__tvx__GetPrivacyMaskOptions, request, response) {
  const char *config = request->ConfigurationToken;
  // Here the token is required, unlike in GetPrivacyMasks. The options themselves do not depend on
  // which configuration it names.
  if (!config || !Media::instance().visit([&](MediaState &s) { return s.video_source_config(config) != nullptr; }))
    return no_config(soap);
  auto *o = fresh<struct tvxt__PrivacyMaskOptions>(soap);
  auto *types = fresh_array<enum tvxt__PolygonType>(soap, 3);
  if (!o || !types) return eom(soap);
  types[0] = tvxt__PolygonType__Rectangle;
  types[1] = tvxt__PolygonType__Triangle;
  types[2] = tvxt__PolygonType__Other;
  // The limit CreatePrivacyMask applies to each configuration.
  o->MaximumNumberOfPrivacyMasks = vc::kMaxMasksPerConfiguration;
  o->__sizePolygonType = 3;
  o->PolygonType = types;
  response->Options = o;
  return SOAP_OK;
}

VESK_HANDLER(__tvx__SetPrivacyMask, request, response) {
  const struct tvxt__PrivacyMaskConfiguration *mask = request->PrivacyMask;
  // The token is tested before the shape, so a request without one gets the token fault even when
  // its area is bad too.
  if (!mask || !mask->token) return no_mask(soap);
  MaskInput in;
  int cells = 0;
  if (int e = take_mask(soap, mask, &in, &cells)) return e;
  int rc = Plus::instance().visit([&](PlusState &s) {
    vc::PrivacyMask *m = s.mask(mask->token);
    if (!m) return no_mask(soap);
    // A mask stays on the configuration it was made on.
    if (m->configuration != in.configuration)
      return sender_fault(soap, kInvalidArgVal, "ter:ConfigModify", "A privacy mask cannot move to another configuration");
    // Reached after the last refusal, so a refused request leaves the old mask whole. Type,
    // polygon and cells come from one check and have to be replaced together; the token stays.
    m->type = in.type;
    m->polygon = std::move(in.polygon);
    m->cells = cells;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tvx__DeletePrivacyMask, request, response) {
  int rc = Plus::instance().visit([&](PlusState &s) {
    vc::PrivacyMask *m = request->PrivacyMaskToken ? s.mask(request->PrivacyMaskToken) : nullptr;
    if (!m || !same(request->ConfigurationToken, m->configuration.c_str())) return no_mask(soap);
    // The index is the pointer's distance from the start of the vector, as for the tracks.
    s.masks.erase(s.masks.begin() + (m - s.masks.data()));
    return 0;
  });
  return rc;
}

// ---- PTZ area ---------------------------------------------------------------------

VESK_HANDLER(__tvx__OperatePtzArea, request, response) {
  if (int e = check_ptz_profile(soap, request->ProfileToken)) return e;
  const auto op = code(request->Operation);
  // Settled before the area is looked at, so that the zoom below can treat anything other than
  // PtzAreaIn as PtzAreaOut.
  if (op != tvxt__OperateArea__PtzAreaIn && op != tvxt__OperateArea__PtzAreaOut)
    return sender_fault(soap, kInvalidArgVal, nullptr, "Operation is neither PtzAreaIn nor PtzAreaOut");
  const struct tvxt__AreaVector *v = request->Verctors;
  if (!v || !v->LeftupPoint || !v->RightDownPoint)
    return sender_fault(soap, kInvalidArgVal, nullptr, "The area needs its two corners");
  // Corners and centre in the picture's normalised coordinates: x from -1
  // (left) to 1 (right), y from 1 (top) to -1 (bottom).
  auto inside = [](const struct tt__Vector2D *p) {
    // The bounds are inclusive, so the whole picture, from (-1, 1) to (1, -1), is a valid area.
    // NaN and infinities are refused.
    return std::isfinite(p->x) && std::isfinite(p->y) && p->x >= -1 && p->x <= 1 && p->y >= -1 && p->y <= 1;
  };
  const struct tt__Vector2D *a = v->LeftupPoint, *b = v->RightDownPoint;
  if (!inside(a) || !inside(b) || (v->Center && !inside(v->Center)))
    return sender_fault(soap, kInvalidArgVal, nullptr, "The area reaches outside the picture");
  // y grows upwards, so the height is top minus bottom. Corners (-0.5, 0.5) and (0.5, 0) give
  // width 1 and height 0.5.
  const float width = b->x - a->x, height = a->y - b->y;
  // An area without width or height is refused too, which keeps the share below above 0. With the
  // corners inside the picture it is at most 1.
  if (!(width > 0) || !(height > 0))
    return sender_fault(soap, kInvalidArgVal, nullptr, "LeftupPoint is not above and left of RightDownPoint");
  // A given Center takes the place of the middle between the corners and need not lie inside the
  // area. Without one, the corners (-0.5, 0.5) and (0.5, 0) give (0, 0.25). The picture is 2 units
  // across, so the longer side is halved below: width 1 gives a share of 0.5.
  const float cx = v->Center ? v->Center->x : (a->x + b->x) / 2, cy = v->Center ? v->Center->y : (a->y + b->y) / 2;
  // The share of the picture the area spans.
  const float share = std::max(width, height) / 2;
  with_tracks([&](PlusState &, PtzState &ptz, PtzClock::time_point t) {
    // The target is worked out from where the node is at t, so a move still under way is taken
    // from its present position and not from its goal.
    PanTiltZoom at = ptz.position(t), to = at;
    // Half the field of view, in pan and tilt units: 0.5 at the widest,
    // a tenth of that at full zoom.
    const float half_view = 0.5f * (1 - 0.9f * at.zoom);
    // A centre at x 0.5 moves pan by 0.25 at zoom 0. Near the end of the travel the target stops
    // at the limit, and the area then does not end up in the middle.
    to.pan = std::clamp(at.pan + cx * half_view, vc::kPanLimits.min, vc::kPanLimits.max);
    to.tilt = std::clamp(at.tilt + cy * half_view, vc::kTiltLimits.min, vc::kTiltLimits.max);
    // In: the area fills the picture; out: the picture shrinks to the area.
    to.zoom = op == tvxt__OperateArea__PtzAreaIn ? at.zoom + (1 - at.zoom) * (1 - share) : at.zoom * share;
    // From zoom 0.2 with a share of 0.5, In gives 0.2 + 0.8 * 0.5 = 0.6 and Out gives 0.2 * 0.5 =
    // 0.1. An area as large as the picture leaves the zoom as it was either way.
    to.zoom = std::clamp(to.zoom, vc::kZoomLimits.min, vc::kZoomLimits.max);
    // Tours end before the new target is set, so that the area move decides where the node goes.
    ptz.stop_tours(t);
    ptz.go_to(t, to, true, true, 0, 0);
    return 0;
  });
  return SOAP_OK;
}

// ---- video encoder -------------------------------------------------------------------

VESK_HANDLER(__tvx__SetVideoEncoderConfiguration, request, response) {
  const struct tvxt__VideoEncoderConfiguration *in = request->Configuration;
  if (!in || !in->token) return no_config(soap);
  int rc = Media::instance().visit([&](MediaState &s) {
    vc::VideoEncoderConfig *current = s.video_encoder(in->token);
    if (!current) return no_config(soap);
    // Changes go into a copy that replaces the encoder's settings at the end. A good Name with a
    // bad Bitratetype is refused and changes nothing.
    vc::VideoEncoderConfig next = *current;
    if (!in->Name || !*in->Name) return bad_encoder(soap, "Name is missing");
    next.name = in->Name;
    // A missing Encoding is a choice of its own and selects H.264, also on an encoder that was set
    // to H.265. A missing Smoothy or Bitratetype keeps the current setting instead.
    if (!in->Encoding) {
      next.codec = vc::Codec::h264;
    } else {
      switch (code(*in->Encoding)) {
        case tvxt__VideoEncoding__H265: next.codec = vc::Codec::h265; break;
        case tvxt__VideoEncoding__SVAC: next.codec = vc::Codec::svac; break;
        default: return bad_encoder(soap, "Encoding is not one of the options");
      }
    }
    if (in->Smoothy) {
      if (!std::isfinite(*in->Smoothy) || !kSmoothness.holds(*in->Smoothy))
        return bad_encoder(soap, "Smoothy is outside the options");
      next.smoothness = *in->Smoothy;
    }
    if (in->Bitratetype) {
      // find_if returns this end pointer when no type matches. The comparison is exact, so
      // lower-case names are refused.
      auto *end = std::end(kBitrateTypes);
      if (std::find_if(std::begin(kBitrateTypes), end, [&](const char *t) { return same(t, in->Bitratetype); }) == end)
        return bad_encoder(soap, "Bitratetype is not one of the options");
      next.bitrate_type = in->Bitratetype;
    }
    *current = std::move(next);
    return 0;
  });
  if (rc) return rc;
  // Called once the settings are stored and the media lock is released. It gets the request's
  // token, because current points into the state and is not to be used outside the lock.
  vc::encoder_changed(in->token);
  return SOAP_OK;
}

VESK_HANDLER(__tvx__GetVideoEncoderConfiguration, request, response) {
  const char *token = request->ConfigurationToken;
  if (!token) return no_config(soap);
  int rc = Media::instance().visit([&](MediaState &s) {
    const vc::VideoEncoderConfig *c = s.video_encoder(token);
    if (!c) return no_config(soap);
    auto *out = response->Configuration = fresh<struct tvxt__VideoEncoderConfiguration>(soap);
    // The record is already attached to the response when filling it fails; the returned code is
    // what makes the request fail then.
    return out && encoder_record(soap, s, *c, out) ? 0 : eom(soap);
  });
  return rc;
}

VESK_HANDLER(__tvx__GetVideoEncoderConfigurations, request, response) {
  int rc = Media::instance().visit([&](MediaState &s) {
    const size_t n = s.video_encoders.size();
    auto *out = fresh_array<struct tvxt__VideoEncoderConfiguration>(soap, n);
    // With no encoders a null array is a valid empty answer and not a lack of memory.
    if (n && !out) return eom(soap);
    for (size_t i = 0; i < n; ++i)
      if (!encoder_record(soap, s, s.video_encoders[i], &out[i])) return eom(soap);
    response->__sizeConfigurations = static_cast<int>(n);
    response->Configurations = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tvx__GetVideoEncoderConfigurationOptions, request, response) {
  const char *profile = request->ProfileToken;
  const char *config = request->ConfigurationToken;
  // A profile must carry an encoder, a configuration must exist, and both
  // must agree when both are named.
  int rc = Media::instance().visit([&](MediaState &s) {
    const vc::Profile *p = profile ? s.profile(profile) : nullptr;
    // The order decides which fault is sent: the profile's first, then the configuration's, then
    // the one for a pair that does not belong together. With neither named, all three tests pass.
    if (profile && (!p || !p->video_encoder))
      return sender_fault(soap, kInvalidArgVal, "ter:NoProfile", "No profile with a video encoder has this token");
    if (config && !s.video_encoder(config)) return no_config(soap);
    // p has a video encoder here, or the first test would have returned, so the comparison is
    // between two real tokens.
    if (p && config && !same(p->video_encoder, config))
      return sender_fault(soap, kInvalidArgVal, "ter:NoConfig", "The profile does not use this configuration");
    return 0;
  });
  if (rc) return rc;
  // The names served for the checks alone; the options are built without them.
  if (!(response->Options = encoder_options(soap))) return eom(soap);
  return SOAP_OK;
}

// ---- inputs, relays, channels -----------------------------------------------------------

VESK_HANDLER(__tvx__GetDigitalInputs, request, response) {
  // The camera has one source, so naming it gives the same full list as naming none.
  if (!known_source(request->VideoSourceToken)) return no_source(soap);
  auto *out = fresh_array<struct tvxt__DigitalInput>(soap, vc::kDigitalInputCount);
  if (!out) return eom(soap);
  for (size_t i = 0; i < vc::kDigitalInputCount; ++i) {
    const vc::DigitalInputInfo &d = vc::kDigitalInputs[i];
    out[i].Token = constant(d.token);
    out[i].IdleState = d.idle_open ? tt__RelayIdleState__open : tt__RelayIdleState__closed;
    out[i].Enable = d.enabled ? xsd__boolean__true_ : xsd__boolean__false_;
  }
  response->__sizeDigitalInput = static_cast<int>(vc::kDigitalInputCount);
  response->DigitalInput = out;
  return SOAP_OK;
}

VESK_HANDLER(__tvx__GetRelayOutputs, request, response) {
  if (!known_source(request->VideoSourceToken)) return no_source(soap);
  // The device service's relays, every one wired to the one video source.
  struct _tds__GetRelayOutputsResponse relays {};
  // relays starts zeroed and is filled by the function the device service's answer comes from. Its
  // error code is passed on as it is.
  if (int e = vc::relay_outputs(soap, &relays)) return e;
  // Count and pointer are handed over together; the records themselves are not copied, so they
  // have to live in the context's memory.
  response->__sizeRelayOutputs = relays.__sizeRelayOutputs;
  response->RelayOutputs = relays.RelayOutputs;
  return SOAP_OK;
}

VESK_HANDLER(__tvx__GetChannelBasicInfo, request, response) {
  if (!known_source(request->VideoSourceToken)) return no_source(soap);
  // Filled as copies under the locks and turned into the answer afterwards, so the media and
  // network locks are held one after the other and not nested.
  std::string source, name;
  Media::instance().visit([&](MediaState &s) {
    source = s.video_source.token;
    // The first configuration on the source gives the channel its name. With none, name stays
    // empty and ChlName is left out.
    for (const vc::VideoSourceConfig &c : s.video_sources)
      if (c.source == source) {
        name = c.name;
        break;
      }
    return 0;
  });
  std::string mac = vc::Camera::instance().visit_network([](vc::Network &n) {
    // The hardware address is that of the first interface marked as serving. If none is, the
    // string is empty and MacAddress is left out.
    for (const vc::NetworkInterface &i : n.interfaces)
      if (i.serving) return std::string(i.hw_address);
    return std::string();
  });
  auto *out = fresh<struct tvxt__ChannelBasicInfo>(soap);
  auto *x = fresh<struct tvxt__ChlBasicInfoExtension>(soap);
  if (!out || !x || !(out->VideoSourceToken = text(soap, source))) return eom(soap);
  // Not tested for null on purpose of the contract above: a client that used a host name gets an
  // answer without IpAddress, not a failure.
  out->IpAddress = ip_address(soap, vc::url_host(vc::base_url(soap)));
  out->SerialNum = constant(vc::Camera::instance().identity().serial_number);
  if (!mac.empty() && !(out->MacAddress = text(soap, mac))) return eom(soap);
  if (!name.empty() && !(out->ChlName = text(soap, name))) return eom(soap);
  x->ChlDeviceTypeUri = constant(kChannelDeviceType);
  out->ChlBasicInfoExtension = x;
  // The single record serves as an array of one, and the response is filled in after the last step
  // that can fail.
  response->__sizeChannelBasicInfo = 1;
  response->ChannelBasicInfo = out;
  return SOAP_OK;
}

