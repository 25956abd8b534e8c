// SPDX-License-Identifier: MIT
// The companion's PTZ operations over the simulated dome: the status
// (position, move status, time), absolute and relative moves in the node's
// spaces with their speeds, and the home position, which a client may set.
// Moves stop a running tour and a track playback, as preset moves do.
#include <algorithm>
#include <optional>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/onvif/ptz.h"
#include "host/onvif/reply.h"
#include "host/sim/clock.h"
#include "host/sim/ptz_state.h"
#include "host/sim/state.h"
#include "vesk/companion/companion.h"

namespace vc = vesk_camera;
using vc::kInvalidArgVal;
using vc::PanTiltZoom;
using vc::Ptz;
using vc::PtzClock;
using vc::PtzState;

namespace {

// The target of a move: the axes it gives, each within its range.
struct Target {
  bool pan_tilt = false, zoom = false;
  PanTiltZoom to;
};

// The axes of `v` in the given spaces within the given ranges into *out;
// the fault otherwise.
int take_vector(struct soap *soap, const struct tt__PTZVector *v, const char *pan_tilt_space,
                const char *zoom_space, vc::FloatRange pan, vc::FloatRange tilt, vc::FloatRange zoom,
                const char *range_subcode, Target *out) {
  if (!v) return vc::sender_fault(soap, kInvalidArgVal, nullptr, "The move gives no vector");
  if (const auto *pt = v->PanTilt) {
    if (!vc::ptz_in_space(pt->space, pan_tilt_space))
      return vc::sender_fault(soap, kInvalidArgVal, "ter:SpaceNotSupported", "The pan/tilt space is not supported");
    if (!pan.holds(pt->x) || !tilt.holds(pt->y))
      return vc::sender_fault(soap, kInvalidArgVal, range_subcode, "The pan/tilt value is outside its space");
    out->pan_tilt = true;
    out->to.pan = pt->x, out->to.tilt = pt->y;
  }
  if (const auto *z = v->Zoom) {
    if (!vc::ptz_in_space(z->space, zoom_space))
      return vc::sender_fault(soap, kInvalidArgVal, "ter:SpaceNotSupported", "The zoom space is not supported");
    if (!zoom.holds(z->x))
      return vc::sender_fault(soap, kInvalidArgVal, range_subcode, "The zoom value is outside its space");
    out->zoom = true;
    out->to.zoom = z->x;
  }
  return 0;
}

// No speed, or a zero one: the configuration's default speed.
int take_speed(struct soap *soap, const struct tt__PTZSpeed *speed, float *pan_tilt, float *zoom) {
  *pan_tilt = *zoom = 0;
  if (!vc::ptz_take_speed(speed, pan_tilt, zoom))
    return vc::sender_fault(soap, kInvalidArgVal, "ter:InvalidSpeed", "Speed is outside the speed spaces");
  return 0;
}

// Heads for the target's axes, the others as they are.
void move(const Target &target, float pan_tilt_speed, float zoom_speed) {
  Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    s.stop_tours(t);
    s.go_to(t, target.to, target.pan_tilt, target.zoom, pan_tilt_speed, zoom_speed);
    return 0;
  });
}

enum tt__MoveStatus move_status(bool moving) { return moving ? tt__MoveStatus__MOVING : tt__MoveStatus__IDLE; }

}  // namespace

VESK_HANDLER(__tptz__GetStatus, request, response) {
  if (int e = vc::ptz_check_profile(soap, request->ProfileToken)) return e;
  PanTiltZoom at;
  bool pan_tilt_moving = false, zoom_moving = false;
  Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    at = s.position(t);
    pan_tilt_moving = s.pan_tilt_moving(t);
    zoom_moving = s.zoom_moving(t);
    return 0;
  });
  auto *status = vc::fresh<struct tt__PTZStatus>(soap);
  auto *moves = vc::fresh<struct tt__PTZMoveStatus>(soap);
  auto *pt = vc::fresh<enum tt__MoveStatus>(soap);
  auto *z = vc::fresh<enum tt__MoveStatus>(soap);
  if (!status || !moves || !pt || !z || !(status->Position = vc::ptz_position_vector(soap, at))) return vc::eom(soap);
  *pt = move_status(pan_tilt_moving);
  *z = move_status(zoom_moving);
  moves->PanTilt = pt;
  moves->Zoom = z;
  status->MoveStatus = moves;
  status->UtcTime = static_cast<time_t>(vc::seconds_from_civil(vc::Camera::instance().clock().utc));
  response->PTZStatus = status;
  return SOAP_OK;
}

VESK_HANDLER(__tptz__AbsoluteMove, request, response) {
  if (int e = vc::ptz_check_profile(soap, request->ProfileToken)) return e;
  Target target;
  if (int e = take_vector(soap, request->Position, vc::kPanTiltPositionSpace, vc::kZoomPositionSpace, vc::kPanLimits,
                          vc::kTiltLimits, vc::kZoomLimits, "ter:InvalidPosition", &target))
    return e;
  float pan_tilt = 0, zoom = 0;
  if (int e = take_speed(soap, request->Speed, &pan_tilt, &zoom)) return e;
  move(target, pan_tilt, zoom);
  return SOAP_OK;
}

VESK_HANDLER(__tptz__RelativeMove, request, response) {
  if (int e = vc::ptz_check_profile(soap, request->ProfileToken)) return e;
  Target by;
  if (int e = take_vector(soap, request->Translation, vc::kPanTiltTranslationSpace, vc::kZoomTranslationSpace,
                          vc::kPanTiltTranslation, vc::kPanTiltTranslation, vc::kZoomTranslation,
                          "ter:InvalidTranslation", &by))
    return e;
  float pan_tilt = 0, zoom = 0;
  if (int e = take_speed(soap, request->Speed, &pan_tilt, &zoom)) return e;
  // From where the node is now, as far as its limits let it go.
  Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    PanTiltZoom at = s.position(t);
    Target target = by;
    target.to.pan = std::clamp(at.pan + by.to.pan, vc::kPanLimits.min, vc::kPanLimits.max);
    target.to.tilt = std::clamp(at.tilt + by.to.tilt, vc::kTiltLimits.min, vc::kTiltLimits.max);
    target.to.zoom = std::clamp(at.zoom + by.to.zoom, vc::kZoomLimits.min, vc::kZoomLimits.max);
    s.stop_tours(t);
    s.go_to(t, target.to, target.pan_tilt, target.zoom, pan_tilt, zoom);
    return 0;
  });
  return SOAP_OK;
}

VESK_HANDLER(__tptz__GotoHomePosition, request, response) {
  if (int e = vc::ptz_check_profile(soap, request->ProfileToken)) return e;
  float pan_tilt = 0, zoom = 0;
  if (int e = take_speed(soap, request->Speed, &pan_tilt, &zoom)) return e;
  Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    s.stop_tours(t);
    s.go_to(t, s.home, true, true, pan_tilt, zoom);
    return 0;
  });
  return SOAP_OK;
}

VESK_HANDLER(__tptz__SetHomePosition, request, response) {
  if (int e = vc::ptz_check_profile(soap, request->ProfileToken)) return e;
  Ptz::instance().visit([&](PtzState &s, PtzClock::time_point t) {
    s.home = s.position(t);
    return 0;
  });
  return SOAP_OK;
}

