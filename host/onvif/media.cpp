// SPDX-License-Identifier: MIT
// Media service handlers over the simulated camera: sources, profiles and
// configurations, the H.264 encoders and their options, stream and snapshot
// URIs, on-screen displays.

#include <algorithm>
#include <string>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/sim/events_engine.h"
#include "host/onvif/media_records.h"
#include "host/sim/media_state.h"
#include "host/sim/relays.h"
#include "host/onvif/reply.h"
#include "host/stream/rtsp.h"
#include "host/stream/snapshot.h"
#include "vesk_server.h"

using vesk_camera::Access;
using vesk_camera::code;
using vesk_camera::eom;
using vesk_camera::fresh;
using vesk_camera::fresh_array;
using vesk_camera::kInvalidArgVal;
using vesk_camera::Media;
using vesk_camera::MediaState;
using vesk_camera::sender_fault;
using vesk_camera::text;

using vesk_camera::flag;

namespace {


// Used for a missing token as well as an unknown one, so a client cannot tell the two apart by the
// fault.
int no_profile(struct soap *soap) {
  return sender_fault(soap, kInvalidArgVal, "ter:NoProfile", "No profile has this token");
}
// Also the answer for an unknown OSD token in GetOSD, SetOSD and DeleteOSD, not only for
// configurations.
int no_config(struct soap *soap) {
  return sender_fault(soap, kInvalidArgVal, "ter:NoConfig", "No configuration has this token");
}
// The refusal for values in SetVideoEncoderConfiguration. An unknown token there gets no_config()
// instead.
int bad_config(struct soap *soap, const char *reason) {
  return sender_fault(soap, kInvalidArgVal, "ter:ConfigModify", reason);
}

// Optional integers are pointers in the library's records, so a number needs storage of its own.
// Returns null when that allocation fails, which the caller must test.
int *number(struct soap *soap, int v) {
  auto *p = fresh<int>(soap);
  if (p) *p = v;
  return p;
}

// Copies `list` (in the state) into `size`/`array` of a response.
template <typename Out, typename In, typename Fill>
bool fill_list(struct soap *soap, const std::vector<In> &list, int *size, Out **array, Fill fill) {
  *size = 0;
  *array = nullptr;
  // An empty list is a success with size 0 and a null array. Nothing is allocated, so a null array
  // further down can only be a failure.
  if (list.empty()) return true;
  Out *out = fresh_array<Out>(soap, list.size());
  if (!out) return false;
  // Size and array are set only after the last element is filled. If `fill` fails on the third of
  // five, the response still shows an empty list and the caller reports the error.
  for (size_t i = 0; i < list.size(); ++i)
    if (!fill(&out[i], list[i])) return false;
  *size = static_cast<int>(list.size());
  *array = out;
  return true;
}

// A media URI on the camera that stays valid across connections.
struct tt__MediaUri *media_uri(struct soap *soap, const std::string &uri, const std::string &timeout) {
  auto *u = fresh<struct tt__MediaUri>(soap);
  // One null result covers a failure of the record or of either string, so callers need a single
  // test before answering eom().
  if (!u || !(u->Uri = text(soap, uri)) || !(u->Timeout = text(soap, timeout))) return nullptr;
  u->InvalidAfterConnect = xsd__boolean__false_;
  u->InvalidAfterReboot = xsd__boolean__false_;
  return u;
}

// The profile named by a request, or a NoProfile fault.
template <typename Then>
int with_profile(struct soap *soap, const char *token, Then then) {
  // A missing token is refused before the lookup, so s.profile() is never called with null from
  // here.
  if (!token) return no_profile(soap);
  return Media::instance().visit([&](MediaState &s) {
    const vesk_camera::Profile *p = s.profile(token);
    // `then` must return int like no_profile(), or the two branches do not fit together. The
    // profile is a reference into the state, so `then` should use it only during the call.
    return p ? then(s, *p) : no_profile(soap);
  });
}

// Null is never listed, so callers can pass an optional field straight in and get one refusal for
// both absent and unknown values. The comparison is by content.
bool listed(const std::vector<std::string> &list, const char *value) {
  return value && std::find(list.begin(), list.end(), value) != list.end();
}

// Checks an OSD of a create or set request against the options; on success
// fills *out (token and video source included).  Returns 0 or the fault.
int read_osd(struct soap *soap, MediaState &s, const struct tt__OSDConfiguration *in, vesk_camera::Osd *out) {
  if (!in) return sender_fault(soap, kInvalidArgVal, nullptr, "OSD is missing");
  const vesk_camera::OsdOptions &o = s.osd_options;
  // The token is wrapped in a record of its own, and either the record or its text may be absent.
  // Both cases end as null and are refused with NoConfig on the next line.
  const char *vsc = in->VideoSourceConfigurationToken ? in->VideoSourceConfigurationToken->__item : nullptr;
  if (!vsc || !s.video_source_config(vsc)) return no_config(soap);
  // Everything is collected in a local OSD and moved to `*out` only at the end, so a refusal
  // leaves the caller's object as it was.
  vesk_camera::Osd osd;
  // The token comes from the caller, not from the request: CreateOSD and SetOSD put it into `*out`
  // before calling. Without this line the final move would wipe it.
  osd.token = out->token;
  osd.video_source = vsc;
  auto type = code(in->Type);
  if (type != tt__OSDType__Text && type != tt__OSDType__Image)
    return sender_fault(soap, kInvalidArgVal, nullptr, "OSD type must be Text or Image");
  osd.image = type == tt__OSDType__Image;
  // From here on each value is matched against the lists GetOSDOptions is built from, so a
  // position type is valid only if the options name it.
  if (!in->Position || !listed(o.positions, in->Position->Type))
    return sender_fault(soap, kInvalidArgVal, nullptr, "OSD position type is not one of the options");
  osd.position = in->Position->Type;
  // Only a Custom position reads Pos, and both coordinates must be present. The bounds are
  // included: x = 1 is accepted, x = 1.01 is refused. For the other position types a Pos in the
  // request is ignored.
  if (osd.position == "Custom") {
    const struct tt__Vector *pos = in->Position->Pos;
    if (!pos || !pos->x || !pos->y || *pos->x < -1 || *pos->x > 1 || *pos->y < -1 || *pos->y > 1)
      return sender_fault(soap, kInvalidArgVal, nullptr, "A custom OSD position needs x and y in [-1, 1]");
    osd.has_pos = true;
    osd.x = *pos->x, osd.y = *pos->y;
  }
  // The type decides which half of the request is read. An image OSD ignores any TextString, and a
  // text OSD ignores any Image.
  if (osd.image) {
    if (!in->Image || !listed(o.image_paths, in->Image->ImgPath))
      return sender_fault(soap, kInvalidArgVal, nullptr, "OSD image path is not one of the options");
    osd.image_path = in->Image->ImgPath;
  } else {
    const struct tt__OSDTextConfiguration *t = in->TextString;
    if (!t || !listed(o.text_types, t->Type))
      return sender_fault(soap, kInvalidArgVal, nullptr, "OSD text type is not one of the options");
    osd.text_type = t->Type;
    // Plain is the one type that requires a text. Its length is counted in bytes, so 256 pass and
    // 257 do not, and a character that UTF-8 encodes in three bytes counts as three. An empty text
    // is refused like a missing one.
    if (osd.text_type == "Plain") {
      if (!t->PlainText || !*t->PlainText || std::string_view(t->PlainText).size() > 256)
        return sender_fault(soap, kInvalidArgVal, nullptr, "A plain OSD text needs PlainText");
      osd.plain_text = t->PlainText;
    }
    // The date format, time format and font size are optional for each text type. One that is
    // absent keeps the default of a fresh Osd, not the value of the OSD being replaced.
    if (t->DateFormat) {
      if (!listed(o.date_formats, t->DateFormat))
        return sender_fault(soap, kInvalidArgVal, nullptr, "OSD date format is not one of the options");
      osd.date_format = t->DateFormat;
    }
    if (t->TimeFormat) {
      if (!listed(o.time_formats, t->TimeFormat))
        return sender_fault(soap, kInvalidArgVal, nullptr, "OSD time format is not one of the options");
      osd.time_format = t->TimeFormat;
    }
    if (t->FontSize) {
      if (!o.font_size.holds(*t->FontSize))
        return sender_fault(soap, kInvalidArgVal, nullptr, "OSD font size is outside the options");
      osd.font_size = *t->FontSize;
    }
  }
  *out = std::move(osd);
  return 0;
}

}  // namespace

VESK_HANDLER(__trt__GetServiceCapabilities, request, response) {
  auto *c = fresh<struct trt__Capabilities>(soap);
  auto *pc = fresh<struct trt__ProfileCapabilities>(soap);
  auto *sc = fresh<struct trt__StreamingCapabilities>(soap);
  if (!c || !pc || !sc) return eom(soap);
  // The maximum reported is the number of profiles the state holds at the time of the call: three
  // profiles give 3.
  int profiles = Media::instance().visit([](MediaState &s) { return static_cast<int>(s.profiles.size()); });
  if (!(pc->MaximumNumberOfProfiles = number(soap, profiles))) return eom(soap);
  // Multicast is announced because GetStreamUri can hand out a multicast URI; the two should
  // change together.
  if (!(sc->RTPMulticast = flag(soap, true)) || !(sc->RTP_TCP = flag(soap, true)) ||
      !(sc->RTP_RTSP_TCP = flag(soap, true)))
    return eom(soap);
  c->ProfileCapabilities = pc;
  c->StreamingCapabilities = sc;
  // Rotation is sent as an explicit false, while true for SnapshotUri and OSD matches the handlers
  // further down.
  if (!(c->SnapshotUri = flag(soap, true)) || !(c->OSD = flag(soap, true)) || !(c->Rotation = flag(soap, false)))
    return eom(soap);
  response->Capabilities = c;
  return SOAP_OK;
}

VESK_HANDLER(__trt__GetVideoSources, request, response) {
  return vesk_camera::video_sources(soap, response);
}

VESK_HANDLER(__trt__GetAudioSources, request, response) {
  return vesk_camera::audio_sources(soap, response);
}

VESK_HANDLER(__trt__GetProfiles, request, response) {
  // The records are built inside visit() because they are read straight from the state. Only the
  // bool comes out, and the list reads below turn false into eom() in the same way.
  bool ok = Media::instance().visit([&](MediaState &s) {
    return fill_list(soap, s.profiles, &response->__sizeProfiles, &response->Profiles,
                     [&](struct tt__Profile *out, const vesk_camera::Profile &p) {
                       return vesk_camera::profile_record(soap, s, p, out);
                     });
  });
  if (!ok) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__trt__GetProfile, request, response) {
  int rc = with_profile(soap, request->ProfileToken, [&](MediaState &s, const auto &p) {
    auto *out = fresh<struct tt__Profile>(soap);
    // The response is set only after profile_record() has succeeded, so a partly filled profile is
    // never attached.
    if (!out || !vesk_camera::profile_record(soap, s, p, out)) return eom(soap);
    response->Profile = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__trt__GetVideoSourceConfigurations, request, response) {
  bool ok = Media::instance().visit([&](MediaState &s) {
    // The generic lambda lets fill_list() deduce the record type from the response field and the
    // configuration type from the list. The three list reads that follow differ only in the list
    // and the builder.
    return fill_list(soap, s.video_sources, &response->__sizeConfigurations, &response->Configurations,
                     [&](auto *out, const auto &c) { return vesk_camera::video_source_config(soap, s, c, out); });
  });
  if (!ok) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__trt__GetVideoEncoderConfigurations, request, response) {
  bool ok = Media::instance().visit([&](MediaState &s) {
    return fill_list(soap, s.video_encoders, &response->__sizeConfigurations, &response->Configurations,
                     [&](auto *out, const auto &c) { return vesk_camera::video_encoder_config(soap, s, c, out); });
  });
  if (!ok) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__trt__GetAudioSourceConfigurations, request, response) {
  bool ok = Media::instance().visit([&](MediaState &s) {
    return fill_list(soap, s.audio_sources, &response->__sizeConfigurations, &response->Configurations,
                     [&](auto *out, const auto &c) { return vesk_camera::audio_source_config(soap, s, c, out); });
  });
  if (!ok) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__trt__GetAudioEncoderConfigurations, request, response) {
  bool ok = Media::instance().visit([&](MediaState &s) {
    return fill_list(soap, s.audio_encoders, &response->__sizeConfigurations, &response->Configurations,
                     [&](auto *out, const auto &c) { return vesk_camera::audio_encoder_config(soap, s, c, out); });
  });
  if (!ok) return eom(soap);
  return SOAP_OK;
}

// The single-configuration reads: the configuration with the token, or NoConfig.
#define VESK_GET_ONE(OP, RECORD, FIND, BUILD)                                                          \
  VESK_HANDLER(__trt__##OP, request, response) {                                                      \
    const char *token = request ? request->ConfigurationToken : nullptr;                              \
    if (!token) return no_config(soap);                                                                \
    int rc = Media::instance().visit([&](MediaState &s) {                                              \
      const auto *c = s.FIND(token);                                                                   \
      if (!c) return no_config(soap);                                                                  \
      auto *out = fresh<struct RECORD>(soap);                                                          \
      if (!out || !vesk_camera::BUILD(soap, s, *c, out)) return eom(soap);                             \
      response->Configuration = out;                                                                   \
      return 0;                                                                                        \
    });                                                                                                \
    return rc;                                                                                         \
  }
// The third argument is the lookup in MediaState, the fourth the function that fills the record.
// For sources the two share a name; for encoders they differ, as video_encoder finds the
// configuration and video_encoder_config builds its record.
VESK_GET_ONE(GetVideoSourceConfiguration, tt__VideoSourceConfiguration, video_source_config, video_source_config)
VESK_GET_ONE(GetVideoEncoderConfiguration, tt__VideoEncoderConfiguration, video_encoder, video_encoder_config)
VESK_GET_ONE(GetAudioSourceConfiguration, tt__AudioSourceConfiguration, audio_source_config, audio_source_config)
VESK_GET_ONE(GetAudioEncoderConfiguration, tt__AudioEncoderConfiguration, audio_encoder, audio_encoder_config)
#undef VESK_GET_ONE

VESK_HANDLER(__trt__SetVideoEncoderConfiguration, request, response) {
  const struct tt__VideoEncoderConfiguration *in = request->Configuration;
  // Settles that the token is not null, both for the lookups below and for encoder_changed() at
  // the end.
  if (!in || !in->token) return no_config(soap);
  int rc = Media::instance().visit([&](MediaState &s) {
    vesk_camera::VideoEncoderConfig *current = s.video_encoder(in->token);
    if (!current) return no_config(soap);
    // Relies on each encoder in the state having options under the same token, since the result is
    // dereferenced directly. An encoder added to the state needs its options added with it.
    const vesk_camera::VideoEncoderOptions &o = *s.options_of(in->token);
    // Changes go into a copy, and `*current` is replaced after the last check. A bad
    // SessionTimeout at the end therefore also discards the new name and resolution.
    vesk_camera::VideoEncoderConfig next = *current;
    if (!in->Name || !*in->Name) return bad_config(soap, "Name is missing");
    next.name = in->Name;
    if (code(in->Encoding) != tt__VideoEncoding__H264) return bad_config(soap, "Only H264 encoding is offered");
    if (!in->Resolution) return bad_config(soap, "Resolution is missing");
    // Width and height are matched as a pair. If the options hold 1920x1080 and 1280x720, then
    // 1920x720 is refused although both numbers occur.
    next.resolution = {in->Resolution->Width, in->Resolution->Height};
    if (std::find(o.resolutions.begin(), o.resolutions.end(), next.resolution) == o.resolutions.end())
      return bad_config(soap, "Resolution is not one of the options");
    if (!o.quality.holds(in->Quality)) return bad_config(soap, "Quality is outside the options");
    next.quality = in->Quality;
    // An absent RateControl keeps the current limits. When it is present, all three of its values
    // are checked, so a client changing one must send the other two in range as well.
    if (const struct tt__VideoRateControl *r = in->RateControl) {
      if (!o.frame_rate.holds(r->FrameRateLimit)) return bad_config(soap, "FrameRateLimit is outside the options");
      if (!o.encoding_interval.holds(r->EncodingInterval))
        return bad_config(soap, "EncodingInterval is outside the options");
      if (!o.bitrate.holds(r->BitrateLimit)) return bad_config(soap, "BitrateLimit is outside the options");
      next.frame_rate = r->FrameRateLimit;
      next.encoding_interval = r->EncodingInterval;
      next.bitrate = r->BitrateLimit;
    }
    // Optional in the same way: without it the GOV length and the profile stay as they are.
    if (const struct tt__H264Configuration *h = in->H264) {
      if (!o.gov_length.holds(h->GovLength)) return bad_config(soap, "GovLength is outside the options");
      auto profile = code(h->H264Profile);
      if (std::find(o.h264_profiles.begin(), o.h264_profiles.end(), profile) == o.h264_profiles.end())
        return bad_config(soap, "H264Profile is not one of the options");
      next.gov_length = h->GovLength;
      next.h264_profile = profile;
    }
    // The result is written into the copy, so a refused address leaves the encoder's multicast
    // settings alone.
    if (!vesk_camera::read_multicast(in->Multicast, &next.multicast))
      return bad_config(soap, "Multicast needs an IP address, a port and a TTL");
    if (!in->SessionTimeout || !vesk_camera::valid_duration(in->SessionTimeout))
      return bad_config(soap, "SessionTimeout is not a duration");
    // Kept as the text the client sent, once it has proved to be a duration. GetStreamUri later
    // returns it as the Timeout of the URI.
    next.session_timeout = in->SessionTimeout;
    next.codec = vesk_camera::Codec::h264;
    *current = std::move(next);
    return 0;
  });
  if (rc) return rc;
  // Called only when the new configuration is stored, and after visit() has returned. It uses the
  // request's own token, not a pointer into the state.
  vesk_camera::encoder_changed(in->token);
  return SOAP_OK;
}

VESK_HANDLER(__trt__GetVideoEncoderConfigurationOptions, request, response) {
  const char *config = request->ConfigurationToken;
  const char *profile = request->ProfileToken;
  int rc = Media::instance().visit([&](MediaState &s) {
    // Both tokens given: the options of the configuration, which the profile
    // must exist for; one: that one's; none: every encoder's together.
    std::vector<const vesk_camera::VideoEncoderOptions *> options;
    if (profile) {
      const vesk_camera::Profile *p = s.profile(profile);
      if (!p) return no_profile(soap);
      // The assignment inside the condition fills in the profile's encoder when no configuration
      // token was given. A token that was given wins: the profile must then exist, but its own
      // encoder is not looked at. A profile without an encoder ends as NoConfig.
      if (!config && !(config = p->video_encoder)) return no_config(soap);
    }
    if (config) {
      const vesk_camera::VideoEncoderOptions *o = s.options_of(config);
      if (!o) return no_config(soap);
      options.push_back(o);
    } else {
      // The reference matters: `&o` must be the address of the element in the state, not of a loop
      // copy. The pointers are used up by encoder_options() before visit() ends.
      for (const auto &o : s.encoder_options) options.push_back(&o);
    }
    auto *out = vesk_camera::encoder_options(soap, options);
    if (!out) return eom(soap);
    response->Options = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__trt__GetStreamUri, request, response) {
  // Must stay first, because the next line dereferences StreamSetup without a test of its own.
  if (int e = vesk_camera::check_stream_setup(soap, request->StreamSetup)) return e;
  auto stream = code(request->StreamSetup->Stream);
  // Only the host is taken from the base URL, since the stream has a port of its own, rtsp_port().
  const std::string host = vesk_camera::url_host(vesk_camera::base_url(soap));
  int rc = with_profile(soap, request->ProfileToken, [&](MediaState &s, const vesk_camera::Profile &p) {
    // A profile may have no encoder, or name one the state does not hold. Both give null and the
    // same IncompleteConfiguration fault.
    const vesk_camera::VideoEncoderConfig *v = p.video_encoder ? s.video_encoder(p.video_encoder) : nullptr;
    if (!v)
      return sender_fault(soap, kInvalidArgVal, "ter:IncompleteConfiguration", "The profile has no video encoder");
    // The profile's token is the last part of the path: for token P1 the URI ends in kStreamPath
    // followed by P1. A multicast request gets `?multicast` after that, which is the only
    // difference between the two forms.
    std::string uri =
        "rtsp://" + host + ":" + std::to_string(vesk_camera::rtsp_port()) + vesk_camera::kStreamPath + p.token;
    if (stream == tt__StreamType__RTP_Multicast) uri += "?multicast";
    if (!(response->MediaUri = media_uri(soap, uri, v->session_timeout))) return eom(soap);
    return 0;
  });
  return rc;
}

// Only the profile token is checked. An existing profile gets an empty success reply, and nothing
// in the state changes.
VESK_HANDLER(__trt__SetSynchronizationPoint, request, response) {
  // The simulated encoders have no stream to place a key frame in.
  int rc = with_profile(soap, request->ProfileToken, [](MediaState &, const auto &) { return 0; });
  return rc;
}

VESK_HANDLER(__trt__GetSnapshotUri, request, response) {
  // The whole base URL is kept here, unlike in GetStreamUri, which takes only its host.
  const std::string base = vesk_camera::base_url(soap);
  int rc = with_profile(soap, request->ProfileToken, [&](MediaState &s, const auto &p) {
    // A snapshot asks for the same as a stream, a profile whose encoder exists, and fails with the
    // same fault.
    if (!p.video_encoder || !s.video_encoder(p.video_encoder))
      return sender_fault(soap, kInvalidArgVal, "ter:IncompleteConfiguration", "The profile has no video encoder");
    std::string uri = base + vesk_camera::kSnapshotPath + p.token;
    // PT0S is a duration of zero seconds, used here in place of the encoder's session timeout.
    if (!(response->MediaUri = media_uri(soap, uri, "PT0S"))) return eom(soap);
    return 0;
  });
  return rc;
}

VESK_HANDLER(__trt__GetOSDs, request, response) {
  const char *vsc = request->ConfigurationToken;
  int rc = Media::instance().visit([&](MediaState &s) {
    // The token is an optional filter. Without it all OSDs are returned; an unknown one is a
    // fault; a known one that no OSD uses gives an empty list and success.
    if (vsc && !s.video_source_config(vsc)) return no_config(soap);
    // Holds pointers into the state, so choosing copies no OSD. The list must be turned into
    // records before visit() returns.
    std::vector<const vesk_camera::Osd *> chosen;
    for (const vesk_camera::Osd &o : s.osds)
      if (!vsc || o.video_source == vsc) chosen.push_back(&o);
    bool ok = fill_list(soap, chosen, &response->__sizeOSDs, &response->OSDs,
                        [&](auto *out, const vesk_camera::Osd *o) { return vesk_camera::osd_record(soap, *o, out); });
    return ok ? 0 : eom(soap);
  });
  return rc;
}

VESK_HANDLER(__trt__GetOSD, request, response) {
  const char *token = request->OSDToken;
  int rc = Media::instance().visit([&](MediaState &s) {
    // A missing token is treated as not found and never reaches the lookup.
    const vesk_camera::Osd *o = token ? s.osd(token) : nullptr;
    if (!o) return no_config(soap);
    auto *out = fresh<struct tt__OSDConfiguration>(soap);
    if (!out || !vesk_camera::osd_record(soap, *o, out)) return eom(soap);
    response->OSD = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__trt__GetOSDOptions, request, response) {
  const char *vsc = request->ConfigurationToken;
  int rc = Media::instance().visit([&](MediaState &s) {
    // The token is required here, unlike in GetOSDs. It is only checked for existence, as one set
    // of options in the state serves all configurations.
    if (!vsc || !s.video_source_config(vsc)) return no_config(soap);
    if (!(response->OSDOptions = vesk_camera::osd_options(soap, s.osd_options))) return eom(soap);
    return 0;
  });
  return rc;
}

VESK_HANDLER(__trt__CreateOSD, request, response) {
  int rc = Media::instance().visit([&](MediaState &s) {
    // Text and image OSDs count together, and the limit is tested before the request is read. With
    // a limit of 4 and 4 OSDs, even a malformed request gets MaxOSDs, until DeleteOSD frees a
    // place.
    if (static_cast<int>(s.osds.size()) >= s.osd_options.max_total)
      return vesk_camera::receiver_fault(soap, "ter:Action", "ter:MaxOSDs", "No more OSDs can be created");
    vesk_camera::Osd osd;
    // The number comes from a counter, not from the list size, so a deleted OSD's token is not
    // handed out again: after OSD_3 is created and deleted, the next one is OSD_4. It must be set
    // before read_osd(), which carries it over.
    osd.token = "OSD_" + std::to_string(s.next_osd);
    if (int e = read_osd(soap, s, request->OSD, &osd)) return e;
    // The reply's token is made before the state changes, so running out of memory leaves no OSD
    // the client was never told about. It also has to precede the move, which takes the string
    // away.
    if (!(response->OSDToken = text(soap, osd.token))) return eom(soap);
    // Raised only on success, so a refused request does not use up a number.
    ++s.next_osd;
    s.osds.push_back(std::move(osd));
    return 0;
  });
  return rc;
}

VESK_HANDLER(__trt__SetOSD, request, response) {
  const struct tt__OSDConfiguration *in = request->OSD;
  int rc = Media::instance().visit([&](MediaState &s) {
    vesk_camera::Osd *current = in && in->token ? s.osd(in->token) : nullptr;
    if (!current) return no_config(soap);
    // Starts from a blank OSD, not from a copy of the current one, so the request replaces it as a
    // whole. An OSD that had a DateFormat loses it when the request leaves it out. Only the token
    // is carried over.
    vesk_camera::Osd next;
    next.token = current->token;
    // On a fault `*current` has not been touched, so the old OSD stays as it was.
    if (int e = read_osd(soap, s, in, &next)) return e;
    *current = std::move(next);
    return 0;
  });
  return rc;
}

VESK_HANDLER(__trt__DeleteOSD, request, response) {
  const char *token = request->OSDToken;
  int rc = Media::instance().visit([&](MediaState &s) {
    // The null test inside the predicate makes a missing token match nothing, which leads to
    // NoConfig below, and keeps a null pointer out of the string comparison.
    auto it = std::find_if(s.osds.begin(), s.osds.end(), [&](const auto &o) { return token && o.token == token; });
    if (it == s.osds.end()) return no_config(soap);
    // Makes room under `max_total` for another CreateOSD, but leaves `next_osd` as it is.
    s.osds.erase(it);
    return 0;
  });
  return rc;
}

