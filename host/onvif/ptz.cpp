// SPDX-License-Identifier: MIT
// PTZ service handlers over the simulated dome (host/sim/ptz_state.h): the node
// with its spaces and limits, its one configuration and the options that
// bound it, continuous moves and stops, auxiliary commands, presets and
// preset tours.  Profiles are the media state's; a profile carries the PTZ
// configuration when its `ptz` names it.
#include "host/onvif/ptz.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/sim/media_state.h"
#include "host/sim/ptz_state.h"
#include "host/onvif/reply.h"
#include "vesk/ptz.h"
#include "vesk_server.h"

using vesk_camera::code;
using vesk_camera::constant;
using vesk_camera::eom;
using vesk_camera::FloatRange;
using vesk_camera::fresh;
using vesk_camera::fresh_array;
using vesk_camera::kInvalidArgVal;
using vesk_camera::Media;
using vesk_camera::MediaState;
using vesk_camera::PanTiltZoom;
using vesk_camera::Preset;
using vesk_camera::Ptz;
using vesk_camera::PtzClock;
using vesk_camera::PtzState;
using vesk_camera::receiver_fault;
using vesk_camera::sender_fault;
using vesk_camera::text;
using vesk_camera::Tour;
using vesk_camera::TourSpot;
using vesk_camera::value;

namespace vc = vesk_camera;

using vesk_camera::flag;

namespace {

// Counted in characters, not bytes: SetPreset and take_tour both measure a name with characters()
// before comparing it with this limit.
constexpr size_t kMaxName = 64;  // tt:Name


// Characters of a UTF-8 text.
size_t characters(const char *s) {
  // A UTF-8 continuation byte has the bit pattern 10xxxxxx, so masking with 0xc0 gives 0x80 and it
  // is skipped. An "é", bytes 0xc3 0xa9, adds 1 for the first byte and 0 for the second. The
  // pointer must not be null; an empty text gives 0.
  size_t n = 0;
  for (; *s; ++s) n += (static_cast<unsigned char>(*s) & 0xc0) != 0x80;
  return n;
}

// A null on either side is a mismatch, even when both are null. Handlers can therefore pass an
// optional request token straight in, and a missing token is refused like an unknown one.
bool same(const char *a, const char *b) { return a && b && !std::strcmp(a, b); }
// A vector's space: the expected one, or none given.
bool in_space(const char *given, const char *expected) { return !given || !*given || same(given, expected); }

// The profile exists and carries the PTZ configuration, else the fault.
int check_profile(struct soap *soap, const char *token) {
  // The visit only classifies the token: 0 for no such profile, 1 for a profile without PTZ, 2 for
  // a usable one. The fault is built afterwards from that number. A null token counts as no
  // profile. Handlers return a non-zero result unchanged.
  int found = Media::instance().visit([&](MediaState &s) {
    const vc::Profile *p = token ? s.profile(token) : nullptr;
    return !p ? 0 : p->ptz ? 2 : 1;
  });
  if (found == 0) return sender_fault(soap, kInvalidArgVal, "ter:NoProfile", "No profile has this token");
  if (found == 1) return sender_fault(soap, kInvalidArgVal, "ter:NoPTZProfile", "The profile has no PTZ configuration");
  return 0;
}

// Profiles belong to the media state, so the UseCount of the PTZ configuration is asked for there
// and not from the PTZ state.
int use_count() { return Media::instance().visit([](MediaState &s) { return s.use_count(vc::kPtzConfigurationToken); }); }

// ---- records ----------------------------------------------------------------------

struct tt__FloatRange *range(struct soap *soap, FloatRange r) {
  // Null means the allocation failed. Callers test the result and give up the whole record.
  auto *out = fresh<struct tt__FloatRange>(soap);
  if (out) out->Min = r.min, out->Max = r.max;
  return out;
}
// The bounds are reported as duration text, while requests are checked against separate constants
// in seconds, such as kMinStayTime here and kMinStaySeconds in take_spot. A changed limit has to
// be changed in both forms, or the options would promise something other than what is accepted.
struct tt__DurationRange *duration_range(struct soap *soap, const char *min, const char *max) {
  auto *out = fresh<struct tt__DurationRange>(soap);
  if (out) out->Min = constant(min), out->Max = constant(max);
  return out;
}

// Builds a list of exactly one space and stores both the list and its length through the caller's
// pointers. The length is already 1 when the range is allocated, so after a false result the
// caller must drop the record and not send it.
bool space1(struct soap *soap, const char *uri, FloatRange x, int *size, struct tt__Space1DDescription **out) {
  if (!(*out = fresh_array<struct tt__Space1DDescription>(soap, 1))) return false;
  (*out)->URI = constant(uri);
  *size = 1;
  return ((*out)->XRange = range(soap, x)) != nullptr;
}
bool space2(struct soap *soap, const char *uri, FloatRange x, FloatRange y, int *size,
            struct tt__Space2DDescription **out) {
  // As space1, with a second axis: x is pan and y is tilt wherever the two ranges differ, as they
  // do for positions.
  if (!(*out = fresh_array<struct tt__Space2DDescription>(soap, 1))) return false;
  (*out)->URI = constant(uri);
  *size = 1;
  return ((*out)->XRange = range(soap, x)) && ((*out)->YRange = range(soap, y));
}

// The spaces the node moves in: absolute positions (presets and tour spots
// hold them), relative translations, continuous velocities and the speeds of
// preset, absolute and relative moves.
struct tt__PTZSpaces *spaces(struct soap *soap) {
  // One short-circuit chain: the first space that cannot be built ends it and the result is null,
  // so a partly filled list is not handed on. Velocities are two-dimensional because pan and tilt
  // are given separately, while a pan/tilt speed is a single magnitude and uses space1.
  auto *s = fresh<struct tt__PTZSpaces>(soap);
  if (!s ||
      !space2(soap, vc::kPanTiltPositionSpace, vc::kPanLimits, vc::kTiltLimits, &s->__sizeAbsolutePanTiltPositionSpace,
              &s->AbsolutePanTiltPositionSpace) ||
      !space1(soap, vc::kZoomPositionSpace, vc::kZoomLimits, &s->__sizeAbsoluteZoomPositionSpace,
              &s->AbsoluteZoomPositionSpace) ||
      !space2(soap, vc::kPanTiltTranslationSpace, vc::kPanTiltTranslation, vc::kPanTiltTranslation,
              &s->__sizeRelativePanTiltTranslationSpace, &s->RelativePanTiltTranslationSpace) ||
      !space1(soap, vc::kZoomTranslationSpace, vc::kZoomTranslation, &s->__sizeRelativeZoomTranslationSpace,
              &s->RelativeZoomTranslationSpace) ||
      !space2(soap, vc::kPanTiltVelocitySpace, vc::kPanTiltVelocity, vc::kPanTiltVelocity,
              &s->__sizeContinuousPanTiltVelocitySpace, &s->ContinuousPanTiltVelocitySpace) ||
      !space1(soap, vc::kZoomVelocitySpace, vc::kZoomVelocity, &s->__sizeContinuousZoomVelocitySpace,
              &s->ContinuousZoomVelocitySpace) ||
      !space1(soap, vc::kPanTiltSpeedSpace, vc::kPanTiltSpeed, &s->__sizePanTiltSpeedSpace, &s->PanTiltSpeedSpace) ||
      !space1(soap, vc::kZoomSpeedSpace, vc::kZoomSpeed, &s->__sizeZoomSpeedSpace, &s->ZoomSpeedSpace))
    return nullptr;
  return s;
}

// Fills a record the caller has allocated, which lets GetNodes pass an array element and GetNode a
// single node. False means some part could not be allocated, and the caller then answers with eom.
bool node_record(struct soap *soap, struct tt__PTZNode *out) {
  out->token = constant(vc::kPtzNodeToken);
  out->Name = constant(vc::kPtzNodeName);
  out->MaximumNumberOfPresets = vc::kMaxPresets;
  out->HomeSupported = vc::kHomeSupported ? xsd__boolean__true_ : xsd__boolean__false_;
  // The length comes from the table itself, so a new entry is advertised without a change here.
  // SendAuxiliaryCommand walks the same table, which keeps the advertised and the accepted
  // commands equal.
  constexpr size_t n = std::size(vc::kAuxiliaryCommands);
  auto *aux = fresh_array<char *>(soap, n);
  auto *x = fresh<struct tt__PTZNodeExtension>(soap);
  auto *tours = fresh<struct tt__PTZPresetTourSupported>(soap);
  // The 3 here, the three assignments below and __sizePTZPresetTourOperation must agree. They also
  // mirror the switch in OperatePresetTour, which refuses any other operation.
  auto *ops = fresh_array<enum tt__PTZPresetTourOperation>(soap, 3);
  if (!aux || !x || !tours || !ops || !(out->SupportedPTZSpaces = spaces(soap)) ||
      !(out->FixedHomePosition = flag(soap, false)))
    return false;
  for (size_t i = 0; i < n; ++i) aux[i] = constant(vc::kAuxiliaryCommands[i].command);
  out->__sizeAuxiliaryCommands = static_cast<int>(n);
  out->AuxiliaryCommands = aux;
  ops[0] = tt__PTZPresetTourOperation__Start;
  ops[1] = tt__PTZPresetTourOperation__Stop;
  ops[2] = tt__PTZPresetTourOperation__Pause;
  tours->MaximumNumberOfPresetTours = vc::kMaxPresetTours;
  tours->__sizePTZPresetTourOperation = 3;
  tours->PTZPresetTourOperation = ops;
  x->SupportedPresetTour = tours;
  out->Extension = x;
  return true;
}

// Reuses the node's list of spaces, so the configuration allows whatever the node can do. The
// timeout range is the text form of the bounds to which ContinuousMove clamps.
struct tt__PTZConfigurationOptions *configuration_options(struct soap *soap) {
  auto *o = fresh<struct tt__PTZConfigurationOptions>(soap);
  if (!o || !(o->Spaces = spaces(soap)) || !(o->PTZTimeout = duration_range(soap, vc::kMinTimeout, vc::kMaxTimeout)))
    return nullptr;
  return o;
}

// A vector in the position spaces, with the axes asked for.
struct tt__PTZVector *position_vector(struct soap *soap, const PanTiltZoom &p, bool pan_tilt, bool zoom) {
  // An axis that was not asked for gets no element at all, which differs from an element holding
  // 0. A tour spot that sets only zoom is therefore read back with Zoom and without PanTilt.
  auto *v = fresh<struct tt__PTZVector>(soap);
  if (!v) return nullptr;
  if (pan_tilt) {
    if (!(v->PanTilt = fresh<struct tt__Vector2D>(soap))) return nullptr;
    v->PanTilt->x = p.pan, v->PanTilt->y = p.tilt, v->PanTilt->space = constant(vc::kPanTiltPositionSpace);
  }
  if (zoom) {
    if (!(v->Zoom = fresh<struct tt__Vector1D>(soap))) return nullptr;
    v->Zoom->x = p.zoom, v->Zoom->space = constant(vc::kZoomPositionSpace);
  }
  return v;
}
struct tt__PTZSpeed *speed_vector(struct soap *soap, float pan_tilt, float zoom) {
  auto *v = fresh<struct tt__PTZSpeed>(soap);
  if (!v || !(v->PanTilt = fresh<struct tt__Vector2D>(soap)) || !(v->Zoom = fresh<struct tt__Vector1D>(soap)))
    return nullptr;
  v->PanTilt->x = v->PanTilt->y = pan_tilt, v->PanTilt->space = constant(vc::kPanTiltSpeedSpace);
  v->Zoom->x = zoom, v->Zoom->space = constant(vc::kZoomSpeedSpace);
  return v;
}

// The position is only built once token and name exist, because && stops at the first null. A
// preset holds a full position, so both axes are written.
bool preset_record(struct soap *soap, const Preset &p, struct tt__PTZPreset *out) {
  out->token = text(soap, p.token);
  out->Name = text(soap, p.name);
  return out->token && out->Name && (out->PTZPosition = position_vector(soap, p.position, true, true));
}

// Turns a stored spot back into its wire form, the reverse of take_spot. The union's discriminator
// has to be set together with its member, since the gSOAP serializer picks the member to write by
// that number.
bool spot_record(struct soap *soap, const TourSpot &s, struct tt__PTZPresetTourSpot *out) {
  auto *d = out->PresetDetail = fresh<struct tt__PTZPresetTourPresetDetail>(soap);
  if (!d) return false;
  switch (s.kind) {
    case TourSpot::Kind::preset:
      d->__union_PTZPresetTourPresetDetail = SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PresetToken;
      if (!(d->PresetToken = text(soap, s.preset))) return false;
      break;
    case TourSpot::Kind::home:
      d->__union_PTZPresetTourPresetDetail = SOAP_UNION__tt__union_PTZPresetTourPresetDetail_Home;
      d->Home = xsd__boolean__true_;
      break;
    case TourSpot::Kind::position:
      d->__union_PTZPresetTourPresetDetail = SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PTZPosition;
      if (!(d->PTZPosition = position_vector(soap, s.position, s.has_pan_tilt, s.has_zoom))) return false;
      break;
  }
  // Speed and StayTime appear only when the client gave them. StayTime is sent from the stored
  // text and not from stay_seconds, so a duration written as PT60S is not rewritten as PT1M.
  if (s.has_speed && !(out->Speed = speed_vector(soap, s.pan_tilt_speed, s.zoom_speed))) return false;
  if (!s.stay_time.empty() && !(out->StayTime = text(soap, s.stay_time))) return false;
  return true;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added state. Idle leaves the switch and shares the final return.
enum tt__PTZPresetTourState state_code(Tour::State s) {
  switch (s) {
    case Tour::State::touring: return tt__PTZPresetTourState__Touring;
    case Tour::State::paused: return tt__PTZPresetTourState__Paused;
    case Tour::State::idle: break;
  }
  return tt__PTZPresetTourState__Idle;
}

// Shared by GetPresetTours and GetPresetTour. The first four allocations are checked together
// before the status and the condition are written through their pointers.
bool tour_record(struct soap *soap, const Tour &t, struct tt__PresetTour *out) {
  out->token = text(soap, t.token);
  out->Name = text(soap, t.name);
  auto *st = out->Status = fresh<struct tt__PTZPresetTourStatus>(soap);
  auto *c = out->StartingCondition = fresh<struct tt__PTZPresetTourStartingCondition>(soap);
  if (!out->token || !out->Name || !st || !c) return false;
  st->State = state_code(t.state);
  // Only a touring or paused tour has a current spot. The bound check protects the index: with two
  // spots, a current of 2 yields a status without a spot instead of a read past the end.
  if (t.state != Tour::State::idle && t.current < t.spots.size()) {
    if (!(st->CurrentTourSpot = fresh<struct tt__PTZPresetTourSpot>(soap)) ||
        !spot_record(soap, t.spots[t.current], st->CurrentTourSpot))
      return false;
  }
  out->AutoStart = t.auto_start ? xsd__boolean__true_ : xsd__boolean__false_;
  // An unset recurring time is left out of the record, so a client can tell "no limit given" from
  // a number.
  if (t.recurring_time && !(c->RecurringTime = value(soap, *t.recurring_time))) return false;
  if (!t.recurring_duration.empty() && !(c->RecurringDuration = text(soap, t.recurring_duration))) return false;
  // Direction is reported even if no client ever set it; a tour that is not backward reads as
  // Forward.
  if (!(c->Direction = value(soap, t.backward ? tt__PTZPresetTourDirection__Backward
                                              : tt__PTZPresetTourDirection__Forward)))
    return false;
  // Three cases are kept apart: never given, given as false and given as true. Only the last two
  // produce an element.
  if (t.random && !(c->RandomPresetOrder = flag(soap, *t.random))) return false;
  // A tour without spots gets neither a list nor a count. For the others the count is set after
  // the last spot has been filled in.
  if (!t.spots.empty()) {
    if (!(out->TourSpot = fresh_array<struct tt__PTZPresetTourSpot>(soap, t.spots.size()))) return false;
    for (size_t i = 0; i < t.spots.size(); ++i)
      if (!spot_record(soap, t.spots[i], &out->TourSpot[i])) return false;
    out->__sizeTourSpot = static_cast<int>(t.spots.size());
  }
  return true;
}

// ---- request values ---------------------------------------------------------------

// A speed vector of a preset move or tour spot, within the speed spaces.
bool take_speed(const struct tt__PTZSpeed *in, float *pan_tilt, float *zoom) {
  // No speed is valid and leaves both outputs as they were, as does an axis that is missing.
  // Callers must therefore load their defaults first: GotoPreset starts from 0 and take_spot from
  // the configured default speeds.
  if (!in) return true;
  if (const auto *pt = in->PanTilt) {
    if (!in_space(pt->space, vc::kPanTiltSpeedSpace) || !vc::kPanTiltSpeed.holds(pt->x) ||
        !vc::kPanTiltSpeed.holds(pt->y))
      return false;
    *pan_tilt = pt->x;
  }
  // The pan/tilt output may already be written when the zoom is refused, so the outputs mean
  // nothing after a false result.
  if (const auto *z = in->Zoom) {
    if (!in_space(z->space, vc::kZoomSpeedSpace) || !vc::kZoomSpeed.holds(z->x)) return false;
    *zoom = z->x;
  }
  return true;
}

// A tour spot from a request, checked against the presets, the limits, the
// spaces and the tour options; the reason when it is refused.
const char *take_spot(const PtzState &s, const struct tt__PTZPresetTourSpot &in, TourSpot *out) {
  // Null means success; otherwise the result is a string literal that ModifyPresetTour puts into
  // its fault, so there is nothing to free. The output may be half written on refusal and is
  // expected to start as a default TourSpot, since values missing from the request are not
  // touched.
  const struct tt__PTZPresetTourPresetDetail *d = in.PresetDetail;
  if (!d) return "A tour spot has no PresetDetail";
  switch (d->__union_PTZPresetTourPresetDetail) {
    case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PresetToken: {
      bool known = false;
      // A null PresetToken matches no preset, because same() is false for null. The assignment to
      // the spot's preset below is thus reached only with a real string.
      for (const Preset &p : s.presets) known = known || same(d->PresetToken, p.token.c_str());
      if (!known) return "A tour spot names no preset of the node";
      out->kind = TourSpot::Kind::preset;
      out->preset = d->PresetToken;
      break;
    }
    case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_Home:
      // Home is a choice whose sole meaningful value is true; false would name no place to go, so
      // it is refused, as is any Home when the node does not support one.
      if (!vc::kHomeSupported || code(d->Home) != xsd__boolean__true_) return "A tour spot's Home must be true";
      out->kind = TourSpot::Kind::home;
      break;
    case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PTZPosition: {
      const struct tt__PTZVector *v = d->PTZPosition;
      // One axis is enough, but a vector with neither gives the tour nowhere to go.
      if (!v || (!v->PanTilt && !v->Zoom)) return "A tour spot's PTZPosition is empty";
      if (const auto *pt = v->PanTilt) {
        if (!in_space(pt->space, vc::kPanTiltPositionSpace)) return "A tour spot's pan/tilt space is not supported";
        if (!vc::kPanLimits.holds(pt->x) || !vc::kTiltLimits.holds(pt->y)) return "A tour spot is outside the limits";
        // The flag records that the client gave this axis, and spot_record later uses it to send
        // back only the axes that were set.
        out->has_pan_tilt = true, out->position.pan = pt->x, out->position.tilt = pt->y;
      }
      if (const auto *z = v->Zoom) {
        if (!in_space(z->space, vc::kZoomPositionSpace)) return "A tour spot's zoom space is not supported";
        if (!vc::kZoomLimits.holds(z->x)) return "A tour spot is outside the limits";
        out->has_zoom = true, out->position.zoom = z->x;
      }
      out->kind = TourSpot::Kind::position;
      break;
    }
    // Reached when the detail carries none of the three choices.
    default:
      return "A tour spot needs a PresetToken, Home or PTZPosition";
  }
  // The defaults are loaded before the request is read, so a Speed holding only Zoom keeps
  // kDefaultPanTiltSpeed for the other axes.
  if (in.Speed) {
    out->has_speed = true;
    out->pan_tilt_speed = vc::kDefaultPanTiltSpeed, out->zoom_speed = vc::kDefaultZoomSpeed;
    if (!take_speed(in.Speed, &out->pan_tilt_speed, &out->zoom_speed)) return "A tour spot's Speed is outside the speed spaces";
  }
  if (in.StayTime) {
    // An unreadable duration comes back empty, and the test for that must stay first because the
    // comparisons dereference it. Both bounds are inclusive. Text and seconds are stored together:
    // the text for replies, the number as the parsed value.
    std::optional<double> stay = vc::duration_seconds(in.StayTime);
    if (!stay || *stay < vc::kMinStaySeconds || *stay > vc::kMaxStaySeconds) return "A tour spot's StayTime is outside the options";
    out->stay_time = in.StayTime;
    out->stay_seconds = *stay;
  }
  return nullptr;
}

// The tour a request describes, checked; the reason when it is refused.
const char *take_tour(const PtzState &s, const struct tt__PresetTour &in, Tour *out) {
  // Any value other than false is refused, in line with the false that GetPresetTourOptions
  // reports for AutoStart.
  if (code(in.AutoStart) != xsd__boolean__false_) return "AutoStart is not supported";
  // The output starts as a copy of the stored tour, so a request without a Name keeps the old one.
  if (in.Name) {
    if (characters(in.Name) > kMaxName) return "Name is too long";
    out->name = in.Name;
  }
  // A StartingCondition replaces the old one as a whole, while leaving it out changes nothing. If
  // a tour has a RecurringTime of 3 and the request carries a condition with only a Direction, the
  // recurring time is unset afterwards.
  if (const auto *c = in.StartingCondition) {
    out->recurring_time.reset();
    out->recurring_duration.clear();
    out->recurring_seconds = 0;
    if (c->RecurringTime) {
      if (!vc::kRecurringTimes.holds(*c->RecurringTime)) return "RecurringTime is outside the options";
      out->recurring_time = *c->RecurringTime;
    }
    if (c->RecurringDuration) {
      std::optional<double> d = vc::duration_seconds(c->RecurringDuration);
      // Unlike the timeout of a continuous move, a duration outside the range is refused here and
      // not clamped.
      if (!d || *d < vc::kMinRecurringSeconds || *d > vc::kMaxRecurringSeconds)
        return "RecurringDuration is outside the options";
      out->recurring_duration = c->RecurringDuration;
      out->recurring_seconds = *d;
    }
    // Forward is the default within a given condition, so a tour that ran backward turns forward
    // again when the new condition has no Direction.
    out->backward = false;
    if (c->Direction) {
      int dir = code(*c->Direction);
      if (dir != tt__PTZPresetTourDirection__Forward && dir != tt__PTZPresetTourDirection__Backward)
        return "Direction must be Forward or Backward";
      out->backward = dir == tt__PTZPresetTourDirection__Backward;
    }
    out->random.reset();
    // Any value but false counts as true. The reset above leaves the option unset when the element
    // is missing.
    if (c->RandomPresetOrder) out->random = code(*c->RandomPresetOrder) != xsd__boolean__false_;
  }
  // Checked before the loop, so an oversized request is refused before any of its spots is
  // examined.
  if (in.__sizeTourSpot > vc::kMaxTourSpots) return "Too many tour spots";
  // The spots of the request replace the stored ones completely. A request without spots empties
  // the tour, and OperatePresetTour then refuses to start it.
  out->spots.clear();
  for (int i = 0; i < in.__sizeTourSpot && in.TourSpot; ++i) {
    TourSpot spot;
    // Each spot is parsed into a new object, so nothing carries over from the one before. The
    // first refused spot ends the whole request with its reason.
    if (const char *why = take_spot(s, in.TourSpot[i], &spot)) return why;
    out->spots.push_back(std::move(spot));
  }
  return nullptr;
}

// Returns the fault code, so a visit can return it directly as the result of the handler.
int no_tour(struct soap *soap) { return sender_fault(soap, kInvalidArgVal, "ter:NoToken", "No preset tour has this token"); }

}  // namespace

// The checks and records the companion's PTZ operations share with these
// (host/onvif/companion_ptz.cpp).
int vesk_camera::ptz_check_profile(struct soap *soap, const char *token) { return check_profile(soap, token); }
// The contract is that of take_speed: a missing speed or axis leaves the caller's values in place,
// so they must be initialized before the call.
bool vesk_camera::ptz_take_speed(const struct tt__PTZSpeed *in, float *pan_tilt, float *zoom) {
  return take_speed(in, pan_tilt, zoom);
}
bool vesk_camera::ptz_in_space(const char *given, const char *expected) { return in_space(given, expected); }
// Asks for both axes, so the companion gets a complete position and not the partial form that tour
// spots can have.
struct tt__PTZVector *vesk_camera::ptz_position_vector(struct soap *soap, const PanTiltZoom &p) {
  return position_vector(soap, p, true, true);
}

namespace vesk_camera {

// The use count is passed in and the media state is not visited here; the handlers below get it
// from use_count(). False means an allocation failed and the record must not be sent.
bool ptz_configuration_record(struct soap *soap, int uses, struct tt__PTZConfiguration *out) {
  out->token = constant(kPtzConfigurationToken);
  out->Name = constant(kPtzConfigurationName);
  out->UseCount = uses;
  out->NodeToken = constant(kPtzNodeToken);
  out->DefaultAbsolutePantTiltPositionSpace = constant(kPanTiltPositionSpace);
  out->DefaultAbsoluteZoomPositionSpace = constant(kZoomPositionSpace);
  out->DefaultContinuousPanTiltVelocitySpace = constant(kPanTiltVelocitySpace);
  out->DefaultContinuousZoomVelocitySpace = constant(kZoomVelocitySpace);
  out->DefaultPTZTimeout = constant(kDefaultTimeout);
  auto *pt = out->PanTiltLimits = fresh<struct tt__PanTiltLimits>(soap);
  auto *z = out->ZoomLimits = fresh<struct tt__ZoomLimits>(soap);
  if (!pt || !z || !(out->DefaultPTZSpeed = speed_vector(soap, kDefaultPanTiltSpeed, kDefaultZoomSpeed))) return false;
  // The limits hold a single Range and no count, so the length that space1 and space2 report goes
  // into this throwaway variable and their one-element list serves as the single record.
  int one = 0;
  return space2(soap, kPanTiltPositionSpace, kPanLimits, kTiltLimits, &one, &pt->Range) &&
         space1(soap, kZoomPositionSpace, kZoomLimits, &one, &z->Range);
}

}  // namespace vesk_camera

VESK_HANDLER(__tptz__GetServiceCapabilities, request, response) {
  // These capabilities are pointers to flags, so each is allocated to state an explicit false
  // instead of being left out of the reply.
  auto *c = fresh<struct tptz__Capabilities>(soap);
  if (!c || !(c->EFlip = flag(soap, false)) || !(c->Reverse = flag(soap, false)) ||
      !(c->GetCompatibleConfigurations = flag(soap, false)))
    return eom(soap);
  response->Capabilities = c;
  return SOAP_OK;
}

VESK_HANDLER(__tptz__GetNodes, request, response) {
  auto *nodes = fresh_array<struct tt__PTZNode>(soap, 1);
  // The pointer to the one-element list doubles as the pointer to its first node, which
  // node_record fills exactly as for GetNode.
  if (!nodes || !node_record(soap, nodes)) return eom(soap);
  response->__sizePTZNode = 1;
  response->PTZNode = nodes;
  return SOAP_OK;
}

VESK_HANDLER(__tptz__GetNode, request, response) {
  // No profile is involved: the node is looked up by its own token, and there is just one that can
  // match.
  if (!same(request->NodeToken, vc::kPtzNodeToken))
    return sender_fault(soap, kInvalidArgVal, "ter:NoEntity", "No PTZ node has this token");
  auto *node = fresh<struct tt__PTZNode>(soap);
  if (!node || !node_record(soap, node)) return eom(soap);
  response->PTZNode = node;
  return SOAP_OK;
}

VESK_HANDLER(__tptz__GetConfigurations, request, response) {
  auto *c = fresh_array<struct tt__PTZConfiguration>(soap, 1);
  // The count is taken for each request, so it follows profiles that gain or lose the PTZ
  // configuration.
  if (!c || !vc::ptz_configuration_record(soap, use_count(), c)) return eom(soap);
  response->__sizePTZConfiguration = 1;
  response->PTZConfiguration = c;
  return SOAP_OK;
}

VESK_HANDLER(__tptz__GetConfiguration, request, response) {
  // A missing token and a wrong one get the same fault, because same() is false for null.
  if (!same(request->PTZConfigurationToken, vc::kPtzConfigurationToken))
    return sender_fault(soap, kInvalidArgVal, "ter:NoConfig", "No PTZ configuration has this token");
  auto *c = fresh<struct tt__PTZConfiguration>(soap);
  if (!c || !vc::ptz_configuration_record(soap, use_count(), c)) return eom(soap);
  response->PTZConfiguration = c;
  return SOAP_OK;
}

VESK_HANDLER(__tptz__GetConfigurationOptions, request, response) {
  if (!same(request->ConfigurationToken, vc::kPtzConfigurationToken))
    return sender_fault(soap, kInvalidArgVal, "ter:NoConfig", "No PTZ configuration has this token");
  if (!(response->PTZConfigurationOptions = configuration_options(soap))) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__tptz__ContinuousMove, request, response) {
  // Everything in the request is checked before the PTZ state is visited, so a refused move leaves
  // the dome as it was, even when only the zoom part was wrong.
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  const struct tt__PTZSpeed *v = request->Velocity;
  if (!v) return sender_fault(soap, kInvalidArgVal, nullptr, "Velocity is missing");
  std::optional<PanTiltZoom> pan_tilt;
  std::optional<float> zoom;
  if (const auto *pt = v->PanTilt) {
    if (!in_space(pt->space, vc::kPanTiltVelocitySpace))
      return sender_fault(soap, kInvalidArgVal, "ter:SpaceNotSupported", "The pan/tilt velocity space is not supported");
    if (!vc::kPanTiltVelocity.holds(pt->x) || !vc::kPanTiltVelocity.holds(pt->y))
      return sender_fault(soap, kInvalidArgVal, "ter:InvalidVelocity", "The pan/tilt velocity is outside its space");
    // The velocity borrows the position type: pan and tilt hold the two velocities and the 0 is
    // only a filler, as the zoom velocity travels in its own optional. An axis missing from the
    // request stays an empty optional, which is distinct from a velocity of 0.
    pan_tilt = PanTiltZoom{pt->x, pt->y, 0};
  }
  if (const auto *z = v->Zoom) {
    if (!in_space(z->space, vc::kZoomVelocitySpace))
      return sender_fault(soap, kInvalidArgVal, "ter:SpaceNotSupported", "The zoom velocity space is not supported");
    if (!vc::kZoomVelocity.holds(z->x))
      return sender_fault(soap, kInvalidArgVal, "ter:InvalidVelocity", "The zoom velocity is outside its space");
    zoom = z->x;
  }
  // No Timeout: the configuration's default; one outside the options is
  // brought within them.
  double timeout = vc::kDefaultTimeoutSeconds;
  if (request->Timeout) {
    std::optional<double> t = vc::duration_seconds(request->Timeout);
    // Only text that cannot be read as a duration is a fault. A readable one above
    // kMaxTimeoutSeconds simply becomes that maximum on the next line.
    if (!t) return sender_fault(soap, kInvalidArgVal, nullptr, "Timeout is not a duration");
    timeout = std::clamp(*t, vc::kMinTimeoutSeconds, vc::kMaxTimeoutSeconds);
  }
  // The visit supplies the time along with the state, and the move starts at that instant.
  Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    s.continuous(t, pan_tilt, zoom, timeout);
    return 0;
  });
  return SOAP_OK;
}

VESK_HANDLER(__tptz__Stop, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  // A flag left out stops its axes: Stop with neither stops everything.
  bool pan_tilt = !request->PanTilt || code(*request->PanTilt) != xsd__boolean__false_;
  // Only an explicit false spares an axis. With PanTilt true and Zoom left out, both stop; with
  // PanTilt true and Zoom false, the zoom is not stopped.
  bool zoom = !request->Zoom || code(*request->Zoom) != xsd__boolean__false_;
  Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    s.stop(t, pan_tilt, zoom);
    return 0;
  });
  return SOAP_OK;
}

VESK_HANDLER(__tptz__SendAuxiliaryCommand, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  for (const vc::AuxiliaryCommand &c : vc::kAuxiliaryCommands) {
    // The comparison is exact, including case, and a missing AuxiliaryData matches no entry, so it
    // ends in the fault below.
    if (!same(request->AuxiliaryData, c.command)) continue;
    response->AuxiliaryResponse = constant(c.response);
    return SOAP_OK;
  }
  return sender_fault(soap, kInvalidArgVal, "ter:AuxiliaryDataNotSupported",
                      "The node does not accept this auxiliary command");
}

VESK_HANDLER(__tptz__GetPresets, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  // The visit yields a bool: false stands for a failed allocation and becomes eom outside. Having
  // no presets is a success with an empty reply.
  bool ok = Ptz::instance().visit([&](PtzState &s, PtzClock::time_point) {
    if (s.presets.empty()) return true;
    auto *out = fresh_array<struct tt__PTZPreset>(soap, s.presets.size());
    if (!out) return false;
    for (size_t i = 0; i < s.presets.size(); ++i)
      if (!preset_record(soap, s.presets[i], &out[i])) return false;
    // Count and list are attached only after the last record is complete, so a failure halfway
    // leaves the response without a partial list.
    response->__sizePreset = static_cast<int>(s.presets.size());
    response->Preset = out;
    return true;
  });
  if (!ok) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__tptz__SetPreset, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  // An empty name is no name: the camera names the preset.
  const char *name = request->PresetName && *request->PresetName ? request->PresetName : nullptr;
  // The limit applies to characters, so a name of 64 two-byte letters, 128 bytes long, is still
  // accepted.
  if (name && characters(name) > kMaxName)
    return sender_fault(soap, kInvalidArgVal, "ter:InvalidPresetName", "The preset name is longer than 64 characters");
  int rc = Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    Preset *existing = nullptr;
    // A token that is given must exist: an unknown one is a fault and does not create a preset
    // under that token. Without a token, existing stays null and a new preset is made.
    if (request->PresetToken && !(existing = s.preset(request->PresetToken)))
      return sender_fault(soap, kInvalidArgVal, "ter:NoToken", "No preset has this token");
    // Names are unique across presets, but a preset may be stored again under the name it already
    // has, hence the comparison with existing.
    if (const Preset *dup = name ? s.preset_named(name) : nullptr; dup && dup != existing)
      return sender_fault(soap, kInvalidArgVal, "ter:PresetExist", "Another preset has this name");
    if (!existing) {
      // The limit concerns new presets only; an existing one can still be updated when the node is
      // full.
      if (s.presets.size() >= static_cast<size_t>(vc::kMaxPresets))
        return receiver_fault(soap, "ter:Action", "ter:TooManyPresets", "The node holds no more presets");
      Preset p;
      // Skips tokens in use and, when the token will also serve as the name, names in use. With
      // next_preset at 3 and some other preset named "Preset_3", a request without a name gets
      // Preset_4, while a request named "Door" may take the token Preset_3. The counter only moves
      // forward here.
      do {
        p.token = "Preset_" + std::to_string(s.next_preset++);
      } while (s.preset(p.token) || (!name && s.preset_named(p.token)));
      p.name = name ? name : p.token;
      s.presets.push_back(std::move(p));
      // The pointer is taken from the stored element, since p has been moved from and ends with
      // this block.
      existing = &s.presets.back();
    } else if (name) {
      // Updating without a name keeps the current name and changes only the position.
      existing->name = name;
    }
    // New and updated presets alike take the position the dome has at time t, which may be in the
    // middle of a move.
    existing->position = s.position(t);
    return (response->PresetToken = text(soap, existing->token)) ? 0 : eom(soap);
  });
  return rc;
}

VESK_HANDLER(__tptz__RemovePreset, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  int rc = Ptz::instance().visit([&](PtzState &s, PtzClock::time_point) {
    auto it = std::find_if(s.presets.begin(), s.presets.end(),
                           [&](const Preset &p) { return same(request->PresetToken, p.token.c_str()); });
    if (it == s.presets.end()) return sender_fault(soap, kInvalidArgVal, "ter:NoToken", "No preset has this token");
    s.presets.erase(it);
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tptz__GotoPreset, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  // No speed, or a zero one: the configuration's default speed.
  float pan_tilt = 0, zoom = 0;
  // The speed is checked before the preset is looked up, so a request wrong in both ways reports
  // InvalidSpeed.
  if (!take_speed(request->Speed, &pan_tilt, &zoom))
    return sender_fault(soap, kInvalidArgVal, "ter:InvalidSpeed", "Speed is outside the speed spaces");
  int rc = Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    const Preset *p = request->PresetToken ? s.preset(request->PresetToken) : nullptr;
    if (!p) return sender_fault(soap, kInvalidArgVal, "ter:NoToken", "No preset has this token");
    // Running tours are ended before the move, since a tour also steers the dome. Both calls use
    // the same t. The two true arguments ask for pan/tilt and zoom, as a preset holds both.
    s.stop_tours(t);
    s.go_to(t, p->position, true, true, pan_tilt, zoom);
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tptz__GetPresetTours, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  // Works like the visit in GetPresets: no tours is a success with an empty reply, false means out
  // of memory, and the list is attached only when complete.
  bool ok = Ptz::instance().visit([&](PtzState &s, PtzClock::time_point) {
    if (s.tours.empty()) return true;
    auto *out = fresh_array<struct tt__PresetTour>(soap, s.tours.size());
    if (!out) return false;
    for (size_t i = 0; i < s.tours.size(); ++i)
      if (!tour_record(soap, s.tours[i], &out[i])) return false;
    response->__sizePresetTour = static_cast<int>(s.tours.size());
    response->PresetTour = out;
    return true;
  });
  if (!ok) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__tptz__GetPresetTour, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  int rc = Ptz::instance().visit([&](PtzState &s, PtzClock::time_point) {
    const Tour *t = request->PresetTourToken ? s.tour(request->PresetTourToken) : nullptr;
    if (!t) return no_tour(soap);
    auto *out = response->PresetTour = fresh<struct tt__PresetTour>(soap);
    // The precedence reads as (out && tour_record(...)) ? 0 : eom(soap), so a failed allocation
    // skips the record and ends in the same fault as a record that could not be filled.
    return out && tour_record(soap, *t, out) ? 0 : eom(soap);
  });
  return rc;
}

VESK_HANDLER(__tptz__GetPresetTourOptions, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  int rc = Ptz::instance().visit([&](PtzState &s, PtzClock::time_point) {
    // The token is optional. Without one the options are reported for tours in general; with one
    // the tour must exist, though the answer does not depend on which it is.
    if (request->PresetTourToken && !s.tour(request->PresetTourToken)) return no_tour(soap);
    auto *o = fresh<struct tt__PTZPresetTourOptions>(soap);
    auto *c = fresh<struct tt__PTZPresetTourStartingConditionOptions>(soap);
    auto *spot = fresh<struct tt__PTZPresetTourSpotOptions>(soap);
    auto *d = fresh<struct tt__PTZPresetTourPresetDetailOptions>(soap);
    auto *times = fresh<struct tt__IntRange>(soap);
    auto *dirs = fresh_array<enum tt__PTZPresetTourDirection>(soap, 2);
    auto *pt = fresh<struct tt__Space2DDescription>(soap);
    auto *z = fresh<struct tt__Space1DDescription>(soap);
    // The fixed parts are allocated first and checked once, so the assignments below can write
    // through them without further tests.
    if (!o || !c || !spot || !d || !times || !dirs || !pt || !z) return eom(soap);
    o->AutoStart = xsd__boolean__false_;
    // These are the same bounds take_tour checks, so a value inside the reported range is
    // accepted. The same goes for the position limits below and take_spot.
    times->Min = vc::kRecurringTimes.min, times->Max = vc::kRecurringTimes.max;
    c->RecurringTime = times;
    dirs[0] = tt__PTZPresetTourDirection__Forward, dirs[1] = tt__PTZPresetTourDirection__Backward;
    c->__sizeDirection = 2, c->Direction = dirs;
    if (!(c->RecurringDuration = duration_range(soap, vc::kMinRecurringDuration, vc::kMaxRecurringDuration)))
      return eom(soap);
    // The presets a spot may name, home, and the position spaces.
    if (!s.presets.empty()) {
      // Read inside the visit, the list matches the presets the node holds at that moment. With no
      // presets the element is left out.
      if (!(d->PresetToken = fresh_array<char *>(soap, s.presets.size()))) return eom(soap);
      for (size_t i = 0; i < s.presets.size(); ++i)
        if (!(d->PresetToken[i] = text(soap, s.presets[i].token))) return eom(soap);
      d->__sizePresetToken = static_cast<int>(s.presets.size());
    }
    pt->URI = constant(vc::kPanTiltPositionSpace), z->URI = constant(vc::kZoomPositionSpace);
    if (!(d->Home = flag(soap, vc::kHomeSupported)) || !(pt->XRange = range(soap, vc::kPanLimits)) ||
        !(pt->YRange = range(soap, vc::kTiltLimits)) || !(z->XRange = range(soap, vc::kZoomLimits)) ||
        !(spot->StayTime = duration_range(soap, vc::kMinStayTime, vc::kMaxStayTime)))
      return eom(soap);
    d->PanTiltPositionSpace = pt, d->ZoomPositionSpace = z;
    spot->PresetDetail = d;
    o->StartingCondition = c, o->TourSpot = spot;
    // Attached last, when the whole tree of options is complete.
    response->Options = o;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tptz__CreatePresetTour, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  int rc = Ptz::instance().visit([&](PtzState &s, PtzClock::time_point) {
    // The limit is tested before a token is drawn, so a refused request does not advance
    // next_tour.
    if (s.tours.size() >= static_cast<size_t>(vc::kMaxPresetTours))
      return receiver_fault(soap, "ter:Action", "ter:TooManyPresetTours", "The node holds no more preset tours");
    Tour tour;
    // Steps over tokens still in use: with next_tour at 2 and a PresetTour_2 present, the new tour
    // becomes PresetTour_3.
    do {
      tour.token = "PresetTour_" + std::to_string(s.next_tour++);
    } while (s.tour(tour.token));
    // A new tour has its token as name and no spots. It has to be given some through
    // ModifyPresetTour before Start is accepted.
    tour.name = tour.token;
    s.tours.push_back(std::move(tour));
    // Reads the token from the stored tour, because the local one was moved from.
    return (response->PresetTourToken = text(soap, s.tours.back().token)) ? 0 : eom(soap);
  });
  return rc;
}

VESK_HANDLER(__tptz__ModifyPresetTour, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  const struct tt__PresetTour *in = request->PresetTour;
  if (!in) return sender_fault(soap, kInvalidArgVal, nullptr, "PresetTour is missing");
  int rc = Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    Tour *tour = in->token ? s.tour(in->token) : nullptr;
    if (!tour) return no_tour(soap);
    // The request is applied to a copy. A refusal at any point leaves the stored tour, and its run
    // if it has one, untouched, and parts missing from the request keep their old values.
    Tour next = *tour;
    if (const char *why = take_tour(s, *in, &next))
      return sender_fault(soap, kInvalidArgVal, "ter:InvalidPresetTour", why);
    // A tour changed while it runs starts again from idle.
    s.stop_tour(t, *tour);
    // The copy was made before the tour was stopped, so it may still say touring with an old spot
    // index. Without this reset the assignment would bring that state back, possibly with an index
    // beyond a now shorter list.
    next.state = Tour::State::idle, next.current = 0, next.staying = false, next.stay_done = 0;
    *tour = std::move(next);
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tptz__OperatePresetTour, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  int rc = Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    Tour *tour = request->PresetTourToken ? s.tour(request->PresetTourToken) : nullptr;
    if (!tour) return no_tour(soap);
    switch (code(request->Operation)) {
      case tt__PTZPresetTourOperation__Start:
        // An empty tour is turned away here, so start_tour is called only with at least one spot
        // to go to.
        if (tour->spots.empty())
          return sender_fault(soap, kInvalidArgVal, "ter:InvalidPresetTour", "The preset tour has no tour spots");
        s.start_tour(t, *tour);
        return 0;
      // Stop and Pause are passed on without looking at the tour's current state; only Start has a
      // condition of its own here.
      case tt__PTZPresetTourOperation__Stop:
        s.stop_tour(t, *tour);
        return 0;
      case tt__PTZPresetTourOperation__Pause:
        s.pause_tour(t, *tour);
        return 0;
      default:
        return sender_fault(soap, kInvalidArgVal, nullptr, "The operation must be Start, Stop or Pause");
    }
  });
  return rc;
}

VESK_HANDLER(__tptz__RemovePresetTour, request, response) {
  if (int e = check_profile(soap, request->ProfileToken)) return e;
  int rc = Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    auto it = std::find_if(s.tours.begin(), s.tours.end(),
                           [&](const Tour &x) { return same(request->PresetTourToken, x.token.c_str()); });
    if (it == s.tours.end()) return no_tour(soap);
    // The tour is stopped while it still exists: stop_tour works on a reference to the element,
    // which the erase below destroys.
    s.stop_tour(t, *it);
    s.tours.erase(it);
    return 0;
  });
  return rc;
}

