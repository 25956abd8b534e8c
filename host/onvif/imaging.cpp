// SPDX-License-Identifier: MIT
// Imaging service handlers over the simulated video source: its settings,
// the options that bound them, and the focus motor.
#include <algorithm>
#include <chrono>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/sim/events_engine.h"
#include "host/onvif/media_records.h"
#include "host/sim/media_state.h"
#include "host/onvif/reply.h"
#include "vesk/imaging.h"
#include "vesk_server.h"

using vesk_camera::Access;
using vesk_camera::code;
using vesk_camera::FloatRange;
using vesk_camera::fresh;
using vesk_camera::kInvalidArgVal;
using vesk_camera::Media;
using vesk_camera::MediaState;
using vesk_camera::sender_fault;

using vesk_camera::eom;

namespace {



// Shared refusal of the checks in SetImagingSettings. The fault codes are the same for each field,
// so only `reason` tells the client which setting failed.
int invalid(struct soap *soap, const char *reason) {
  return sender_fault(soap, kInvalidArgVal, "ter:SettingsInvalid", reason);
}

// Runs then(state) when `token` names the video source, else a NoSource fault.
template <typename Then>
int with_source(struct soap *soap, const char *token, Then then) {
  // The lambda's return type is deduced, so `then` must return int exactly as sender_fault() does.
  // That int travels through visit() to the handler: 0 for success, otherwise the fault's code.
  return Media::instance().visit([&](MediaState &s) {
    // The null test has to come first, because a string_view cannot be built from a null pointer.
    // The tokens are compared by content, and a missing token gets the same fault as an unknown
    // one.
    if (!token || std::string_view(token) != s.video_source.token)
      return sender_fault(soap, kInvalidArgVal, "ter:NoSource", "No video source has this token");
    return then(s);
  });
}

// Settings fields: a value is taken when present and within the options.
bool take(const float *in, FloatRange range, float *out) {
  // An absent field is a success that leaves `*out` alone, so the setting keeps the value the
  // caller put there beforehand.
  if (!in) return true;
  // A refused value is not written either; `*out` changes only on the path where the value is
  // present and in range.
  if (!range.holds(*in)) return false;
  *out = *in;
  return true;
}
// The counterpart of take() for enumerations: the options hold modes as plain ints, so one
// template serves the different mode types of the library. With an empty `modes` list a mode that
// is present is refused.
template <typename E>
bool take_mode(const E *in, const std::vector<int> &modes, int *out) {
  if (!in) return true;
  int v = code(*in);
  if (std::find(modes.begin(), modes.end(), v) == modes.end()) return false;
  *out = v;
  return true;
}

// Returns null when the allocation fails. Callers test the pointer and answer eom().
struct tt__FloatRange *range(struct soap *soap, FloatRange r) {
  auto *out = fresh<struct tt__FloatRange>(soap);
  // The comma joins both assignments into one statement, so both stand under the null test.
  if (out) out->Min = r.min, out->Max = r.max;
  return out;
}
// Builds an array of `E` from the int codes, the reverse of the conversion in take_mode(). `E` is
// deduced from the response field passed as `out`. False means the array could not be allocated,
// and `*size` is then left unset.
template <typename E>
bool modes(struct soap *soap, const std::vector<int> &codes, int *size, E **out) {
  *out = vesk_camera::fresh_array<E>(soap, codes.size());
  if (!*out) return false;
  for (size_t i = 0; i < codes.size(); ++i) (*out)[i] = static_cast<E>(codes[i]);
  *size = static_cast<int>(codes.size());
  return true;
}

}  // namespace

VESK_HANDLER(__timg__GetServiceCapabilities, request, response) {
  auto *c = fresh<struct timg__Capabilities>(soap);
  // An optional boolean is a pointer in the record, so an explicit false needs a value of its own;
  // a null pointer would leave the attribute out of the reply. False agrees with
  // SetImagingSettings, which refuses ImageStabilization.
  auto *no = fresh<xsd__boolean>(soap);
  if (!c || !no) return eom(soap);
  *no = xsd__boolean__false_;
  c->ImageStabilization = no;
  response->Capabilities = c;
  return SOAP_OK;
}

VESK_HANDLER(__timg__GetImagingSettings, request, response) {
  int rc = with_source(soap, request->VideoSourceToken, [&](MediaState &s) {
    // The assignment doubles as the test: the record is stored in the response, and a null one
    // becomes the out-of-memory code.
    return (response->ImagingSettings = vesk_camera::imaging_settings(soap, s.imaging)) ? 0 : eom(soap);
  });
  return rc;
}

// The update is all or nothing. Values are checked one after another into a copy, and the state is
// replaced only when the last check has passed. A request with a good Brightness and a bad
// Contrast therefore changes neither.
VESK_HANDLER(__timg__SetImagingSettings, request, response) {
  int rc = with_source(soap, request->VideoSourceToken, [&](MediaState &s) {
    // The frame guarantees `request` itself, but a record it zero-filled has no children, so the
    // settings can still be null here.
    const struct tt__ImagingSettings20 *in = request->ImagingSettings;
    if (!in) return invalid(soap, "ImagingSettings are missing");
    const vesk_camera::ImagingOptions &o = s.imaging_options;
    vesk_camera::Imaging next = s.imaging;
    // Mode is a plain member, so its address is never null and it is checked whenever the element
    // is present. A client that wants to change only Level must still send an offered mode. The
    // Exposure, Focus, WideDynamicRange and WhiteBalance blocks work the same way.
    if (const auto *bl = in->BacklightCompensation) {
      if (!take_mode(&bl->Mode, o.backlight_modes, &next.backlight_mode) ||
          !take(bl->Level, o.backlight_level, &next.backlight_level))
        return invalid(soap, "BacklightCompensation is outside the options");
    }
    if (!take(in->Brightness, o.brightness, &next.brightness)) return invalid(soap, "Brightness is outside the options");
    if (!take(in->ColorSaturation, o.color_saturation, &next.color_saturation))
      return invalid(soap, "ColorSaturation is outside the options");
    if (!take(in->Contrast, o.contrast, &next.contrast)) return invalid(soap, "Contrast is outside the options");
    if (const auto *ex = in->Exposure) {
      // Only the mode, the exposure time and the gain are adjustable.
      if (ex->Priority || ex->Window || ex->MinExposureTime || ex->MaxExposureTime || ex->MinGain || ex->MaxGain ||
          ex->MinIris || ex->MaxIris || ex->Iris)
        return invalid(soap, "Only Exposure Mode, ExposureTime and Gain can be set");
      // ExposureTime and Gain are checked and stored whatever the mode is; no mode makes them
      // required or forbidden.
      if (!take_mode(&ex->Mode, o.exposure_modes, &next.exposure_mode) ||
          !take(ex->ExposureTime, o.exposure_time, &next.exposure_time) || !take(ex->Gain, o.gain, &next.gain))
        return invalid(soap, "Exposure is outside the options");
    }
    if (const auto *fo = in->Focus) {
      // A limit that is present fails the whole request rather than being dropped, so a success
      // reply never hides an ignored limit.
      if (fo->NearLimit || fo->FarLimit) return invalid(soap, "Focus limits cannot be set");
      if (!take_mode(&fo->AutoFocusMode, o.focus_modes, &next.focus_mode) ||
          !take(fo->DefaultSpeed, o.focus_default_speed, &next.focus_default_speed))
        return invalid(soap, "Focus is outside the options");
    }
    // IrCutFilter is an optional pointer in the record, unlike the Mode members above, so it is
    // passed without taking an address and may be absent.
    if (!take_mode(in->IrCutFilter, o.ir_cut_modes, &next.ir_cut)) return invalid(soap, "IrCutFilter is not an option");
    if (!take(in->Sharpness, o.sharpness, &next.sharpness)) return invalid(soap, "Sharpness is outside the options");
    if (const auto *wdr = in->WideDynamicRange) {
      if (!take_mode(&wdr->Mode, o.wdr_modes, &next.wdr_mode) || !take(wdr->Level, o.wdr_level, &next.wdr_level))
        return invalid(soap, "WideDynamicRange is outside the options");
    }
    if (const auto *wb = in->WhiteBalance) {
      if (!take_mode(&wb->Mode, o.white_balance_modes, &next.white_balance_mode) ||
          !take(wb->CrGain, o.cr_gain, &next.cr_gain) || !take(wb->CbGain, o.cb_gain, &next.cb_gain))
        return invalid(soap, "WhiteBalance is outside the options");
    }
    if (const auto *x = in->Extension) {
      // An Extension element with neither child is accepted and changes nothing.
      if (x->ImageStabilization || x->Extension) return invalid(soap, "The extended settings are not offered");
    }
    // The one write to the state. A new check belongs above this line, or a refused request would
    // leave its settings behind.
    s.imaging = next;
    return 0;
  });
  if (rc) return rc;
  // Reached only after the new settings are stored, and outside visit(). The token cannot be null
  // here, since with_source() has already refused that.
  vesk_camera::imaging_changed(request->VideoSourceToken);
  return SOAP_OK;
}

// The ranges and mode lists come from the same `imaging_options` that SetImagingSettings checks
// against, so what is advertised is what is accepted. A new adjustable setting needs a line in
// both handlers.
VESK_HANDLER(__timg__GetOptions, request, response) {
  int rc = with_source(soap, request->VideoSourceToken, [&](MediaState &s) {
    const vesk_camera::ImagingOptions &o = s.imaging_options;
    auto *out = fresh<struct tt__ImagingOptions20>(soap);
    auto *bl = fresh<struct tt__BacklightCompensationOptions20>(soap);
    auto *ex = fresh<struct tt__ExposureOptions20>(soap);
    auto *fo = fresh<struct tt__FocusOptions20>(soap);
    auto *wdr = fresh<struct tt__WideDynamicRangeOptions20>(soap);
    auto *wb = fresh<struct tt__WhiteBalanceOptions20>(soap);
    if (!out || !bl || !ex || !fo || !wdr || !wb) return eom(soap);
    // The chain stops at the first allocation that fails. The response is still untouched then,
    // because the finished record is attached only at the end, so no half-built options are left
    // in it.
    if (!modes(soap, o.backlight_modes, &bl->__sizeMode, &bl->Mode) || !(bl->Level = range(soap, o.backlight_level)) ||
        !(out->Brightness = range(soap, o.brightness)) ||
        !(out->ColorSaturation = range(soap, o.color_saturation)) || !(out->Contrast = range(soap, o.contrast)) ||
        !modes(soap, o.exposure_modes, &ex->__sizeMode, &ex->Mode) ||
        !(ex->ExposureTime = range(soap, o.exposure_time)) || !(ex->Gain = range(soap, o.gain)) ||
        !modes(soap, o.focus_modes, &fo->__sizeAutoFocusModes, &fo->AutoFocusModes) ||
        !(fo->DefaultSpeed = range(soap, o.focus_default_speed)) ||
        !modes(soap, o.ir_cut_modes, &out->__sizeIrCutFilterModes, &out->IrCutFilterModes) ||
        !(out->Sharpness = range(soap, o.sharpness)) || !modes(soap, o.wdr_modes, &wdr->__sizeMode, &wdr->Mode) ||
        !(wdr->Level = range(soap, o.wdr_level)) ||
        !modes(soap, o.white_balance_modes, &wb->__sizeMode, &wb->Mode) || !(wb->YrGain = range(soap, o.cr_gain)) ||
        !(wb->YbGain = range(soap, o.cb_gain)))
      return eom(soap);
    out->BacklightCompensation = bl;
    out->Exposure = ex;
    out->Focus = fo;
    out->WideDynamicRange = wdr;
    out->WhiteBalance = wb;
    response->ImagingOptions = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__timg__GetMoveOptions, request, response) {
  // The state is not used, since the focus ranges are constants, but going through with_source()
  // still refuses an unknown token.
  int rc = with_source(soap, request->VideoSourceToken, [&](MediaState &) {
    auto *out = fresh<struct timg__MoveOptions>(soap);
    auto *a = fresh<struct tt__AbsoluteFocusOptions>(soap);
    auto *r = fresh<struct tt__RelativeFocusOptions20>(soap);
    auto *c = fresh<struct tt__ContinuousFocusOptions>(soap);
    // These are the constants Move checks its input with: absolute and relative moves share
    // kFocusSpeed, while a continuous move has its own range, kFocusVelocity.
    if (!out || !a || !r || !c || !(a->Position = range(soap, vesk_camera::kFocusPosition)) ||
        !(a->Speed = range(soap, vesk_camera::kFocusSpeed)) || !(r->Distance = range(soap, vesk_camera::kFocusDistance)) ||
        !(r->Speed = range(soap, vesk_camera::kFocusSpeed)) || !(c->Speed = range(soap, vesk_camera::kFocusVelocity)))
      return eom(soap);
    out->Absolute = a, out->Relative = r, out->Continuous = c;
    response->MoveOptions = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__timg__Move, request, response) {
  int rc = with_source(soap, request->VideoSourceToken, [&](MediaState &s) {
    const struct tt__FocusMove *m = request->Focus;
    // Each `!!` turns a pointer into 0 or 1, so the sum counts the kinds of move present. Absolute
    // together with Relative gives 2 and is refused, as is 0 for an empty or missing Focus.
    const int kinds = m ? !!m->Absolute + !!m->Relative + !!m->Continuous : 0;
    if (kinds != 1) return sender_fault(soap, kInvalidArgVal, nullptr, "Focus needs one of Absolute, Relative, Continuous");
    // One clock reading serves both the position and the new start time. With two readings, the
    // travel of a running move between them would be lost.
    auto now = std::chrono::steady_clock::now();
    vesk_camera::Focus &f = s.focus;
    // Where the motor is at this moment, which may be partway through an earlier continuous move.
    // It must be read before `f` is overwritten.
    const float at = f.now(now);
    if (const auto *a = m->Absolute) {
      if (!vesk_camera::kFocusPosition.holds(a->Position) || (a->Speed && !vesk_camera::kFocusSpeed.holds(*a->Speed)))
        return sender_fault(soap, kInvalidArgVal, "ter:InvalidPosition", "Position or Speed is outside the options");
      // The three values are a position, a velocity and the time they hold from. The target is
      // reached at once with velocity 0; Speed is checked against its range but does not slow the
      // move.
      f = {a->Position, 0, now};
    } else if (const auto *r = m->Relative) {
      if (!vesk_camera::kFocusDistance.holds(r->Distance) || (r->Speed && !vesk_camera::kFocusSpeed.holds(*r->Speed)))
        return sender_fault(soap, kInvalidArgVal, "ter:InvalidPosition", "Distance or Speed is outside the options");
      // The step counts from the current position and stops at the end of the range instead of
      // failing. With limits 0 and 1, a distance of 0.3 from 0.9 ends at 1, not 1.2.
      f = {std::clamp(at + r->Distance, vesk_camera::kFocusPosition.min, vesk_camera::kFocusPosition.max), 0, now};
    } else {
      if (!vesk_camera::kFocusVelocity.holds(m->Continuous->Speed))
        return sender_fault(soap, kInvalidArgVal, "ter:InvalidSpeed", "Speed is outside the options");
      // Starts from the current position with a velocity. Nothing runs in the background: later
      // positions are worked out by now() from the start time, until Move or Stop replaces these
      // values.
      f = {at, m->Continuous->Speed, now};
    }
    return 0;
  });
  return rc;
}

VESK_HANDLER(__timg__Stop, request, response) {
  int rc = with_source(soap, request->VideoSourceToken, [&](MediaState &s) {
    auto now = std::chrono::steady_clock::now();
    // The right side is evaluated before the assignment, so now() still sees the old velocity.
    // Storing its result with velocity 0 freezes the motor where it has got to; a motor at rest
    // keeps its position.
    s.focus = {s.focus.now(now), 0, now};
    return 0;
  });
  return rc;
}

