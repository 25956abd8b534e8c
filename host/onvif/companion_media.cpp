// SPDX-License-Identifier: MIT
// The companion's media and imaging operations over the media state: the
// video source configuration's options and bounds, the configurations a
// profile may take, the encoder instances the camera guarantees, and the
// focus status of the imaging service.
#include <chrono>
#include <cstring>
#include <string>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/onvif/media_records.h"
#include "host/onvif/reply.h"
#include "host/sim/media_state.h"
#include "vesk/companion/companion.h"

namespace vc = vesk_camera;
using vc::kInvalidArgVal;
using vc::MediaState;

namespace {

// Every encoder can run at once: one instance per video encoder
// configuration of the camera.
int encoder_instances() {
  return vc::Media::instance().visit([](MediaState &s) { return static_cast<int>(s.video_encoders.size()); });
}

// Returns null when the allocation does, so a caller can build several ranges in one condition and
// answer for all of them with a single out-of-memory reply.
struct tt__IntRange *range(struct soap *soap, int min, int max) {
  auto *r = vc::fresh<struct tt__IntRange>(soap);
  if (r) r->Min = min, r->Max = max;
  return r;
}

}  // namespace

// Both tokens are optional and only checked: a token that is given must exist, but the reply is
// the same for each valid one, since it is built from the one video source.
VESK_HANDLER(__trt__GetVideoSourceConfigurationOptions, request, response) {
  // What the lambda returns comes back through visit and becomes the handler's result, so a fault
  // raised inside ends the request.
  int rc = vc::Media::instance().visit([&](MediaState &s) {
    if (request->ConfigurationToken && !s.video_source_config(request->ConfigurationToken))
      return vc::sender_fault(soap, kInvalidArgVal, "ter:NoConfig", "No video source configuration has this token");
    if (request->ProfileToken && !s.profile(request->ProfileToken))
      return vc::sender_fault(soap, kInvalidArgVal, "ter:NoProfile", "No profile has this token");
    // The bounds cover the source's whole picture or any part of it.
    const vc::Resolution r = s.video_source.resolution;
    auto *o = vc::fresh<struct tt__VideoSourceConfigurationOptions>(soap);
    auto *b = vc::fresh<struct tt__IntRectangleRange>(soap);
    auto *tokens = vc::fresh_array<char *>(soap, 1);
    // Positions count from 0 and sizes from 1: a source of 1920 by 1080 gives x 0 to 1919, y 0 to
    // 1079, width 1 to 1920 and height 1 to 1080. The null tests must stay at the front, because
    // the later terms write through b and o.
    if (!o || !b || !tokens || !(b->XRange = range(soap, 0, r.width - 1)) || !(b->YRange = range(soap, 0, r.height - 1)) ||
        !(b->WidthRange = range(soap, 1, r.width)) || !(b->HeightRange = range(soap, 1, r.height)) ||
        !(o->MaximumNumberOfProfiles = vc::value(soap, static_cast<int>(s.profiles.size()))))
      return vc::eom(soap);
    tokens[0] = vc::constant(s.video_source.token);
    o->BoundsRange = b;
    o->__sizeVideoSourceTokensAvailable = 1;
    o->VideoSourceTokensAvailable = tokens;
    // Attached last, so a failed allocation above leaves the response without a partly filled
    // record.
    response->Options = o;
    return 0;
  });
  return rc;
}

// Only the name can change. A source token or bounds may be left out, and when given they must
// equal what the camera already has. Other fields of the configuration are not read.
VESK_HANDLER(__trt__SetVideoSourceConfiguration, request, response) {
  const struct tt__VideoSourceConfiguration *c = request->Configuration;
  if (!c || !c->token) return vc::sender_fault(soap, kInvalidArgVal, nullptr, "Configuration is missing");
  if (c->Name && std::strlen(c->Name) > 64)
    return vc::sender_fault(soap, kInvalidArgVal, "ter:ConfigModify", "The name is longer than 64 characters");
  int rc = vc::Media::instance().visit([&](MediaState &s) {
    // Looks through the state's own list because the entry found is written to further down.
    vc::VideoSourceConfig *own = nullptr;
    for (vc::VideoSourceConfig &v : s.video_sources)
      if (!std::strcmp(v.token, c->token)) own = &v;
    if (!own) return vc::sender_fault(soap, kInvalidArgVal, "ter:NoConfig", "No video source configuration has this token");
    if (c->SourceToken && std::strcmp(c->SourceToken, s.video_source.token) != 0)
      return vc::sender_fault(soap, kInvalidArgVal, "ter:ConfigModify", "No video source has this token");
    // The source's whole picture: the bounds the encoders are set up for.
    const vc::Resolution r = s.video_source.resolution;
    if (c->Bounds && (c->Bounds->x != 0 || c->Bounds->y != 0 || c->Bounds->width != r.width || c->Bounds->height != r.height))
      return vc::sender_fault(soap, kInvalidArgVal, "ter:ConfigModify", "The bounds must cover the whole picture");
    // An absent or empty name keeps the current one. This is the one write to the state and it
    // follows every check, so a refused request changes nothing.
    if (c->Name && *c->Name) own->name = c->Name;
    return 0;
  });
  return rc;
}

// The profile token is required, unlike in GetVideoSourceConfigurationOptions, but it only has to
// exist: each profile gets the same full list.
VESK_HANDLER(__trt__GetCompatibleVideoEncoderConfigurations, request, response) {
  int rc = vc::Media::instance().visit([&](MediaState &s) {
    if (!request->ProfileToken || !s.profile(request->ProfileToken))
      return vc::sender_fault(soap, kInvalidArgVal, "ter:NoProfile", "No profile has this token");
    // Every encoder encodes the one video source.
    if (s.video_encoders.empty()) return 0;
    auto *out = vc::fresh_array<struct tt__VideoEncoderConfiguration>(soap, s.video_encoders.size());
    if (!out) return vc::eom(soap);
    for (size_t i = 0; i < s.video_encoders.size(); ++i)
      if (!vc::video_encoder_config(soap, s, s.video_encoders[i], &out[i])) return vc::eom(soap);
    // Count and array are set together once each record is filled; a failure halfway returns
    // before the response refers to the array.
    response->__sizeConfigurations = static_cast<int>(s.video_encoders.size());
    response->Configurations = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__trt__GetCompatibleVideoSourceConfigurations, request, response) {
  int rc = vc::Media::instance().visit([&](MediaState &s) {
    if (!request->ProfileToken || !s.profile(request->ProfileToken))
      return vc::sender_fault(soap, kInvalidArgVal, "ter:NoProfile", "No profile has this token");
    // With nothing to list the request still succeeds, and the response is left as it came.
    if (s.video_sources.empty()) return 0;
    auto *out = vc::fresh_array<struct tt__VideoSourceConfiguration>(soap, s.video_sources.size());
    if (!out) return vc::eom(soap);
    for (size_t i = 0; i < s.video_sources.size(); ++i)
      if (!vc::video_source_config(soap, s, s.video_sources[i], &out[i])) return vc::eom(soap);
    response->__sizeConfigurations = static_cast<int>(s.video_sources.size());
    response->Configurations = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__trt__GetGuaranteedNumberOfVideoEncoderInstances, request, response) {
  // A missing token skips the visit and counts as unknown, so both cases end in the same fault.
  bool known = request->ConfigurationToken && vc::Media::instance().visit([&](MediaState &s) {
                 return s.video_source_config(request->ConfigurationToken) != nullptr;
               });
  if (!known)
    return vc::sender_fault(soap, kInvalidArgVal, "ter:NoConfig", "No video source configuration has this token");
  // encoder_instances makes its own visit, so it is called after the one above has returned and
  // not from inside it.
  int n = encoder_instances();
  response->TotalNumber = n;
  // The three numbers are not a sum: with 2 encoder configurations the total, H264 and JPEG are
  // each 2, as an instance can be used for either encoding.
  if (!(response->H264 = vc::value(soap, n)) || !(response->JPEG = vc::value(soap, n))) return vc::eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__timg__GetStatus, request, response) {
  // The visit's result is dropped here, so these locals carry the findings out; the records are
  // then allocated after the visit is over.
  bool found = false, moving = false;
  float position = 0;
  vc::Media::instance().visit([&](MediaState &s) {
    if (!request->VideoSourceToken || std::strcmp(request->VideoSourceToken, s.video_source.token) != 0) return 0;
    found = true;
    auto now = std::chrono::steady_clock::now();
    // The position is worked out for this instant, so two requests during a movement can report
    // different values.
    position = s.focus.now(now);
    // Moving needs a speed and a position strictly between the limits. A lens that has reached
    // either end reports IDLE even though its speed is still set.
    moving = s.focus.speed != 0 && position > vc::kFocusPosition.min && position < vc::kFocusPosition.max;
    return 0;
  });
  if (!found) return vc::sender_fault(soap, kInvalidArgVal, "ter:NoSource", "No video source has this token");
  auto *st = vc::fresh<struct tt__ImagingStatus20>(soap);
  auto *f = vc::fresh<struct tt__FocusStatus20>(soap);
  if (!st || !f) return vc::eom(soap);
  f->Position = position;
  f->MoveStatus = moving ? tt__MoveStatus__MOVING : tt__MoveStatus__IDLE;
  st->FocusStatus20 = f;
  response->Status = st;
  return SOAP_OK;
}

