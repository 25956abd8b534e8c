// SPDX-License-Identifier: MIT
// The companion's Media2 operations over the media state: the profiles with
// the configurations asked for, stream and snapshot URIs, video source
// configurations, and the video encoders as H.264 or H.265 (the one encoder
// state the media and plus services see and set too: a Media2 change shows
// in both, and theirs in Media2).

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/onvif/media_records.h"
#include "host/onvif/ptz.h"
#include "host/onvif/reply.h"
#include "host/sim/events_engine.h"
#include "host/sim/media_state.h"
#include "host/sim/ptz_state.h"
#include "host/stream/rtsp.h"
#include "host/stream/snapshot.h"
#include "vesk/companion/companion.h"

namespace vc = vesk_camera;
using vc::kInvalidArgVal;
using vc::MediaState;

namespace {

// Counted with strlen, so in bytes: a name of 64 passes and one of 65 is refused.
constexpr size_t kMaxName = 64;

struct ProfileName {
  int code;
  const char *name;
};
// Read in both directions: replies turn a code into its name, and SetVideoEncoderConfiguration
// turns a name into its code. An entry added here takes effect in both.
constexpr ProfileName kH264Profiles[] = {
    {tt__H264Profile__Baseline, "Baseline"}, {tt__H264Profile__Main, "Main"},
    {tt__H264Profile__Extended, "Extended"}, {tt__H264Profile__High, "High"}};

// A code that is not in the table reads as Main, so callers get a usable name and need no null
// check.
const char *h264_profile_name(int code) {
  for (const ProfileName &p : kH264Profiles)
    if (p.code == code) return p.name;
  return "Main";
}

// SVAC can appear in a reply when the shared encoder state holds it, but options2 does not offer
// it and SetVideoEncoderConfiguration does not take it. The return after the switch covers values
// outside the enumeration.
const char *encoding_name(vc::Codec c) {
  switch (c) {
    case vc::Codec::h264: return "H264";
    case vc::Codec::h265: return "H265";
    case vc::Codec::svac: return "SVAC";
  }
  return "H264";
}

// This and the two helpers below return the fault's code, so a visit lambda can return it directly
// and callers can test it as non-zero.
int no_config(struct soap *soap) {
  return vc::sender_fault(soap, kInvalidArgVal, "ter:NoConfig", "No configuration has this token");
}
int no_profile(struct soap *soap) {
  return vc::sender_fault(soap, kInvalidArgVal, "ter:NoProfile", "No profile has this token");
}
int bad_config(struct soap *soap, const char *why) {
  return vc::sender_fault(soap, kInvalidArgVal, "ter:ConfigModify", why);
}

// Fills a record the caller has allocated. False means an allocation failed and the record may be
// half written, so callers must not attach it to a response; they answer out of memory instead.
bool encoder2(struct soap *soap, MediaState &s, const vc::VideoEncoderConfig &c,
              struct tt__VideoEncoder2Configuration *out) {
  auto *r = vc::fresh<struct tt__VideoResolution2>(soap);
  auto *rate = vc::fresh<struct tt__VideoRateControl2>(soap);
  // The bit rate type is text in the state and a boolean here: "CBR" gives true and any other text
  // gives false.
  if (!r || !rate || !(out->Name = vc::text(soap, c.name)) || !(out->Multicast = vc::multicast(soap, c.multicast)) ||
      !(out->GovLength = vc::value(soap, c.gov_length)) ||
      !(rate->ConstantBitRate = vc::flag(soap, c.bitrate_type == "CBR")))
    return false;
  out->UseCount = s.use_count(c.token);
  out->token = vc::constant(c.token);
  out->Encoding = vc::constant(encoding_name(c.codec));
  r->Width = c.resolution.width, r->Height = c.resolution.height;
  out->Resolution = r;
  rate->FrameRateLimit = static_cast<float>(c.frame_rate);
  rate->BitrateLimit = c.bitrate;
  out->RateControl = rate;
  out->Quality = c.quality;
  // The stored H.264 profile means something only while the codec is H.264; for the other codecs
  // the name is fixed.
  out->Profile = vc::constant(c.codec == vc::Codec::h264 ? h264_profile_name(c.h264_profile) : "Main");
  return true;
}

// Gives just the two ends, so 1 to 100 becomes "1 100". The frame rates in options2 are written
// out one by one instead.
std::string range_list(vc::IntRange r) { return std::to_string(r.min) + " " + std::to_string(r.max); }

// The options of one encoder, one entry per encoding it can take.
bool options2(struct soap *soap, const vc::VideoEncoderOptions &o, std::vector<struct tt__VideoEncoder2ConfigurationOptions> *out) {
  // Both entries draw on the same options and differ only in encoding and profiles, H.264 first.
  // An encoder thus adds two entries to the list.
  for (vc::Codec codec : {vc::Codec::h264, vc::Codec::h265}) {
    struct tt__VideoEncoder2ConfigurationOptions e {};
    auto *q = vc::fresh<struct tt__FloatRange>(soap);
    auto *b = vc::fresh<struct tt__IntRange>(soap);
    auto *res = vc::fresh_array<struct tt__VideoResolution2>(soap, o.resolutions.size());
    if (!q || !b || !res || o.resolutions.empty()) return false;
    q->Min = static_cast<float>(o.quality.min), q->Max = static_cast<float>(o.quality.max);
    b->Min = o.bitrate.min, b->Max = o.bitrate.max;
    for (size_t i = 0; i < o.resolutions.size(); ++i)
      res[i].Width = o.resolutions[i].width, res[i].Height = o.resolutions[i].height;
    std::string rates;
    // Written from the highest rate down, each whole number included: a range of 1 to 5 gives "5 4
    // 3 2 1". The space goes in before each rate but the first, so none trails.
    for (int f = o.frame_rate.max; f >= o.frame_rate.min; --f) {
      if (!rates.empty()) rates += ' ';
      rates += std::to_string(f);
    }
    std::string profiles;
    if (codec == vc::Codec::h264) {
      for (int p : o.h264_profiles) {
        if (!profiles.empty()) profiles += ' ';
        profiles += h264_profile_name(p);
      }
    } else {
      profiles = "Main";
    }
    e.Encoding = vc::constant(encoding_name(codec));
    e.QualityRange = q;
    e.__sizeResolutionsAvailable = static_cast<int>(o.resolutions.size());
    e.ResolutionsAvailable = res;
    e.BitrateRange = b;
    if (!(e.GovLengthRange = vc::text(soap, range_list(o.gov_length))) || !(e.FrameRatesSupported = vc::text(soap, rates)) ||
        !(e.ProfilesSupported = vc::text(soap, profiles)) || !(e.ConstantBitRateSupported = vc::flag(soap, true)) ||
        !(e.GuaranteedFrameRateSupported = vc::flag(soap, false)))
      return false;
    // This copies the pointers, not what they point to. That is enough because the pointed-to
    // records were allocated through soap and do not live in this loop.
    out->push_back(e);
  }
  return true;
}

// The configuration kinds a GetProfiles request asks for.
struct Kinds {
  // With all four false, media_profile leaves the configuration set out altogether.
  bool video_source = false, audio_source = false, video_encoder = false, ptz = false;
};
// The types add up: "VideoSource" and "PTZ" together set those two flags, and "All" sets the four.
// Names match by exact case; null and unknown ones are passed over without a fault. A request with
// no type asks for no configurations.
Kinds kinds_of(const struct _tr2__GetProfiles &q) {
  Kinds k;
  for (int i = 0; i < q.__sizeType; ++i) {
    const char *t = q.Type[i];
    if (!t) continue;
    bool all = !std::strcmp(t, "All");
    if (all || !std::strcmp(t, "VideoSource")) k.video_source = true;
    if (all || !std::strcmp(t, "AudioSource")) k.audio_source = true;
    if (all || !std::strcmp(t, "VideoEncoder")) k.video_encoder = true;
    if (all || !std::strcmp(t, "PTZ")) k.ptz = true;
  }
  return k;
}

// A configuration is included when its kind was asked for, the profile names one and the state
// still finds it. If one of these fails it is simply left out; false is kept for records that
// could not be built.
bool media_profile(struct soap *soap, MediaState &s, const vc::Profile &p, const Kinds &k,
                   struct tr2__MediaProfile *out) {
  out->Name = vc::constant(p.name);
  out->token = vc::constant(p.token);
  if (!(out->fixed = vc::flag(soap, true))) return false;
  // Returns before the set is allocated, so such a profile carries its name, token and fixed flag
  // and no empty set.
  if (!k.video_source && !k.audio_source && !k.video_encoder && !k.ptz) return true;
  auto *set = vc::fresh<struct tr2__ConfigurationSet>(soap);
  if (!set) return false;
  if (k.video_source && p.video_source) {
    const vc::VideoSourceConfig *c = s.video_source_config(p.video_source);
    // The order inside the condition matters: a token that finds nothing skips the block, and the
    // record is allocated before the filler writes into it. The audio source and encoder blocks
    // below follow the same pattern.
    if (c && (!(set->VideoSource = vc::fresh<struct tt__VideoSourceConfiguration>(soap)) ||
              !vc::video_source_config(soap, s, *c, set->VideoSource)))
      return false;
  }
  if (k.audio_source && p.audio_source) {
    const vc::AudioSourceConfig *c = s.audio_source_config(p.audio_source);
    if (c && (!(set->AudioSource = vc::fresh<struct tt__AudioSourceConfiguration>(soap)) ||
              !vc::audio_source_config(soap, s, *c, set->AudioSource)))
      return false;
  }
  if (k.video_encoder && p.video_encoder) {
    const vc::VideoEncoderConfig *c = s.video_encoder(p.video_encoder);
    if (c && (!(set->VideoEncoder = vc::fresh<struct tt__VideoEncoder2Configuration>(soap)) ||
              !encoder2(soap, s, *c, set->VideoEncoder)))
      return false;
  }
  if (k.ptz && p.ptz) {
    // Unlike the other kinds, nothing is looked up in the media state but the use count; the
    // record itself comes from the PTZ side.
    if (!(set->PTZ = vc::fresh<struct tt__PTZConfiguration>(soap)) ||
        !vc::ptz_configuration_record(soap, s.use_count(p.ptz), set->PTZ))
      return false;
  }
  out->Configurations = set;
  return true;
}

// The encoders a request names: the configuration's, the profile's, or all.
int chosen_encoders(struct soap *soap, MediaState &s, const char *config, const char *profile,
                    std::vector<const vc::VideoEncoderConfig *> *out) {
  // The profile is checked first, so an unknown profile is a fault even beside a valid
  // configuration token. When both are valid the configuration decides alone, and it need not
  // belong to the profile. The pointers handed back lead into the state, so they are for use
  // within the same visit.
  const vc::Profile *p = nullptr;
  if (profile && !(p = s.profile(profile))) return no_profile(soap);
  if (config) {
    const vc::VideoEncoderConfig *c = s.video_encoder(config);
    if (!c) return no_config(soap);
    out->push_back(c);
  } else if (p) {
    // A profile without an encoder adds nothing and still returns 0; callers then reply with an
    // empty list, not a fault.
    if (const vc::VideoEncoderConfig *c = p->video_encoder ? s.video_encoder(p->video_encoder) : nullptr)
      out->push_back(c);
  } else {
    for (const vc::VideoEncoderConfig &c : s.video_encoders) out->push_back(&c);
  }
  return 0;
}

}  // namespace

VESK_HANDLER(__tr2__GetServiceCapabilities, request, response) {
  auto *c = vc::fresh<struct tr2__Capabilities2>(soap);
  auto *p = vc::fresh<struct tr2__ProfileCapabilities>(soap);
  auto *st = vc::fresh<struct tr2__StreamingCapabilities>(soap);
  // The maximum reported is the number of profiles there are now, in line with media_profile
  // marking each one as fixed.
  int profiles = vc::Media::instance().visit([](MediaState &s) { return static_cast<int>(s.profiles.size()); });
  // The three pointers are tested before any term writes through them, so the order of this
  // condition must be kept.
  if (!c || !p || !st || !(p->MaximumNumberOfProfiles = vc::value(soap, profiles)) ||
      !(st->RTSPStreaming = vc::flag(soap, true)) || !(st->RTPMulticast = vc::flag(soap, true)) ||
      !(st->RTP_RTSP_TCP = vc::flag(soap, true)) || !(st->NonAggregateControl = vc::flag(soap, false)) ||
      !(c->SnapshotUri = vc::flag(soap, true)) || !(c->Rotation = vc::flag(soap, false)) ||
      !(c->VideoSourceMode = vc::flag(soap, false)) || !(c->OSD = vc::flag(soap, false)) ||
      !(c->Mask = vc::flag(soap, false)))
    return vc::eom(soap);
  // These are the names kinds_of understands; a kind added there needs adding here for clients to
  // learn of it.
  p->ConfigurationsSupported = vc::constant("VideoSource AudioSource VideoEncoder PTZ");
  c->ProfileCapabilities = p;
  c->StreamingCapabilities = st;
  response->Capabilities = c;
  return SOAP_OK;
}

VESK_HANDLER(__tr2__GetProfiles, request, response) {
  // Depends on the request alone, so it is worked out before the visit.
  const Kinds k = kinds_of(*request);
  int rc = vc::Media::instance().visit([&](MediaState &s) {
    // Collects pointers first, so that one profile and all profiles share the code below. They
    // point into the state and do not outlive the visit.
    std::vector<const vc::Profile *> chosen;
    if (request->Token) {
      const vc::Profile *p = s.profile(request->Token);
      if (!p) return no_profile(soap);
      chosen.push_back(p);
    } else {
      for (const vc::Profile &p : s.profiles) chosen.push_back(&p);
    }
    if (chosen.empty()) return 0;
    auto *out = vc::fresh_array<struct tr2__MediaProfile>(soap, chosen.size());
    if (!out) return vc::eom(soap);
    for (size_t i = 0; i < chosen.size(); ++i)
      if (!media_profile(soap, s, *chosen[i], k, &out[i])) return vc::eom(soap);
    // Set only after each profile is built; a failure in the loop leaves the response without
    // profiles.
    response->__sizeProfiles = static_cast<int>(chosen.size());
    response->Profiles = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tr2__GetStreamUri, request, response) {
  // RTSP over UDP or TCP, unicast or multicast; not over HTTP.
  const char *protocol = request->Protocol;
  // Two spellings mean unicast, and the comparison is case-sensitive. A missing protocol matches
  // neither this nor multicast, so it gets the same fault as an unknown one.
  bool unicast = protocol && (!std::strcmp(protocol, "RtspUnicast") || !std::strcmp(protocol, "RTSP"));
  bool multicast_stream = protocol && !std::strcmp(protocol, "RtspMulticast");
  if (!unicast && !multicast_stream)
    return vc::sender_fault(soap, kInvalidArgVal, "ter:InvalidStreamSetup", "The camera does not stream over this protocol");
  // Only the host is taken from the base URL. The port in the stream URI is the RTSP server's own,
  // not the one this request came in on.
  const std::string host = vc::url_host(vc::base_url(soap));
  int rc = vc::Media::instance().visit([&](MediaState &s) {
    const vc::Profile *p = request->ProfileToken ? s.profile(request->ProfileToken) : nullptr;
    if (!p) return no_profile(soap);
    // Covers a profile that names no encoder as well as one whose encoder token finds nothing;
    // either way there would be nothing to stream.
    if (!p->video_encoder || !s.video_encoder(p->video_encoder))
      return vc::sender_fault(soap, kInvalidArgVal, "ter:IncompleteConfiguration", "The profile has no video encoder");
    // The profile's token ends the path, so each profile has its own URI. The multicast URI is the
    // same one with a query added.
    std::string uri = "rtsp://" + host + ":" + std::to_string(vc::rtsp_port()) + vc::kStreamPath + p->token;
    if (multicast_stream) uri += "?multicast";
    return (response->Uri = vc::text(soap, uri)) ? 0 : vc::eom(soap);
  });
  return rc;
}

// The base URL is used whole, scheme and port included, where GetStreamUri takes just the host: a
// snapshot is fetched from the same server that answered this request.
VESK_HANDLER(__tr2__GetSnapshotUri, request, response) {
  const std::string base = vc::base_url(soap);
  int rc = vc::Media::instance().visit([&](MediaState &s) {
    const vc::Profile *p = request->ProfileToken ? s.profile(request->ProfileToken) : nullptr;
    if (!p) return no_profile(soap);
    if (!p->video_encoder || !s.video_encoder(p->video_encoder))
      return vc::sender_fault(soap, kInvalidArgVal, "ter:IncompleteConfiguration", "The profile has no video encoder");
    return (response->Uri = vc::text(soap, base + vc::kSnapshotPath + p->token)) ? 0 : vc::eom(soap);
  });
  return rc;
}

VESK_HANDLER(__tr2__GetVideoSourceConfigurations, request, response) {
  int rc = vc::Media::instance().visit([&](MediaState &s) {
    std::vector<const vc::VideoSourceConfig *> chosen;
    const vc::Profile *p = nullptr;
    // The same choice as in chosen_encoders, for video sources: the profile must exist if given, a
    // configuration token then decides alone, and with neither token all are listed.
    if (request->ProfileToken && !(p = s.profile(request->ProfileToken))) return no_profile(soap);
    if (request->ConfigurationToken) {
      const vc::VideoSourceConfig *c = s.video_source_config(request->ConfigurationToken);
      if (!c) return no_config(soap);
      chosen.push_back(c);
    } else if (p) {
      // A profile without a video source leaves the list empty, which ends below as a success with
      // no entries.
      if (const vc::VideoSourceConfig *c = p->video_source ? s.video_source_config(p->video_source) : nullptr)
        chosen.push_back(c);
    } else {
      for (const vc::VideoSourceConfig &c : s.video_sources) chosen.push_back(&c);
    }
    if (chosen.empty()) return 0;
    auto *out = vc::fresh_array<struct tt__VideoSourceConfiguration>(soap, chosen.size());
    if (!out) return vc::eom(soap);
    for (size_t i = 0; i < chosen.size(); ++i)
      if (!vc::video_source_config(soap, s, *chosen[i], &out[i])) return vc::eom(soap);
    response->__sizeConfigurations = static_cast<int>(chosen.size());
    response->Configurations = out;
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tr2__GetVideoEncoderConfigurations, request, response) {
  int rc = vc::Media::instance().visit([&](MediaState &s) {
    std::vector<const vc::VideoEncoderConfig *> chosen;
    // The fault is already set by chosen_encoders, so its code is passed on untouched.
    if (int e = chosen_encoders(soap, s, request->ConfigurationToken, request->ProfileToken, &chosen)) return e;
    if (chosen.empty()) return 0;
    auto *out = vc::fresh_array<struct tt__VideoEncoder2Configuration>(soap, chosen.size());
    if (!out) return vc::eom(soap);
    for (size_t i = 0; i < chosen.size(); ++i)
      if (!encoder2(soap, s, *chosen[i], &out[i])) return vc::eom(soap);
    response->__sizeConfigurations = static_cast<int>(chosen.size());
    response->Configurations = out;
    return 0;
  });
  return rc;
}

// The entries of the chosen encoders follow one another without merging: three encoders with
// options give six entries, H264 and H265 in turn, even where their ranges are equal.
VESK_HANDLER(__tr2__GetVideoEncoderConfigurationOptions, request, response) {
  int rc = vc::Media::instance().visit([&](MediaState &s) {
    std::vector<const vc::VideoEncoderConfig *> chosen;
    if (int e = chosen_encoders(soap, s, request->ConfigurationToken, request->ProfileToken, &chosen)) return e;
    std::vector<struct tt__VideoEncoder2ConfigurationOptions> all;
    // An encoder with no options is skipped; only a failure while building its entries ends the
    // request.
    for (const vc::VideoEncoderConfig *c : chosen)
      if (const vc::VideoEncoderOptions *o = s.options_of(c->token); o && !options2(soap, *o, &all)) return vc::eom(soap);
    if (all.empty()) return 0;
    auto *out = vc::fresh_array<struct tt__VideoEncoder2ConfigurationOptions>(soap, all.size());
    if (!out) return vc::eom(soap);
    // The number of entries is known only after the loop, so they are gathered in a vector and
    // then copied into an array from soap, which the response can refer to after the vector is
    // gone.
    std::copy(all.begin(), all.end(), out);
    response->__sizeOptions = static_cast<int>(all.size());
    response->Options = out;
    return 0;
  });
  return rc;
}

// Encoding, resolution and quality are taken from each request. Name, rate control, GOP length,
// profile and multicast keep their current values when left out.
VESK_HANDLER(__tr2__SetVideoEncoderConfiguration, request, response) {
  const struct tt__VideoEncoder2Configuration *in = request->Configuration;
  if (!in || !in->token) return no_config(soap);
  int rc = vc::Media::instance().visit([&](MediaState &s) {
    vc::VideoEncoderConfig *current = s.video_encoder(in->token);
    if (!current) return no_config(soap);
    const vc::VideoEncoderOptions &o = *s.options_of(in->token);
    // Changes collect in a copy that replaces the current configuration only after the last check.
    // A request refused halfway, say for its GOP length after a valid resolution, therefore alters
    // nothing.
    vc::VideoEncoderConfig next = *current;
    if (in->Name && *in->Name) {
      if (std::strlen(in->Name) > kMaxName) return bad_config(soap, "Name is longer than 64 characters");
      next.name = in->Name;
    }
    if (!in->Encoding) return bad_config(soap, "Encoding is missing");
    if (!std::strcmp(in->Encoding, "H264")) {
      next.codec = vc::Codec::h264;
    } else if (!std::strcmp(in->Encoding, "H265")) {
      next.codec = vc::Codec::h265;
    } else {
      return bad_config(soap, "Encoding is neither H264 nor H265");
    }
    if (!in->Resolution) return bad_config(soap, "Resolution is missing");
    next.resolution = {in->Resolution->Width, in->Resolution->Height};
    // Width and height must match as a pair: with 1920x1080 and 1280x720 on offer, 1920x720 is
    // refused.
    if (std::find(o.resolutions.begin(), o.resolutions.end(), next.resolution) == o.resolutions.end())
      return bad_config(soap, "Resolution is not one of the options");
    if (!o.quality.holds(in->Quality)) return bad_config(soap, "Quality is outside the options");
    next.quality = in->Quality;
    if (const struct tt__VideoRateControl2 *r = in->RateControl) {
      // The state keeps whole frames per second, so 25.0 passes and 12.5 is refused. The range is
      // tested first, so a value outside it is turned away before the conversion to int.
      if (!o.frame_rate.holds(r->FrameRateLimit) || r->FrameRateLimit != static_cast<int>(r->FrameRateLimit))
        return bad_config(soap, "FrameRateLimit is not one of the options");
      if (!o.bitrate.holds(r->BitrateLimit)) return bad_config(soap, "BitrateLimit is outside the options");
      next.frame_rate = static_cast<int>(r->FrameRateLimit);
      next.bitrate = r->BitrateLimit;
      // Left out, the bit rate type stays as it is even though the limits around it change.
      if (r->ConstantBitRate) {
        auto cbr = vc::code(*r->ConstantBitRate);
        if (cbr != xsd__boolean__false_ && cbr != xsd__boolean__true_) return bad_config(soap, "ConstantBitRate is not a boolean");
        next.bitrate_type = cbr == xsd__boolean__true_ ? "CBR" : "VBR";
      }
    }
    if (in->GovLength) {
      if (!o.gov_length.holds(*in->GovLength)) return bad_config(soap, "GovLength is outside the options");
      next.gov_length = *in->GovLength;
    }
    if (in->Profile) {
      // Judged by the encoding this request sets, not the one in use, so the codec must be settled
      // before this point. An H.265 request leaves the stored H.264 profile alone, and a later
      // return to H.264 without a profile picks it up again.
      if (next.codec == vc::Codec::h264) {
        const ProfileName *hit = nullptr;
        for (const ProfileName &p : kH264Profiles)
          if (!std::strcmp(p.name, in->Profile)) hit = &p;
        // Two conditions: the name must be in the table, and this encoder's options must list its
        // code. "Extended" is a known name but is refused where the options lack it.
        if (!hit || std::find(o.h264_profiles.begin(), o.h264_profiles.end(), hit->code) == o.h264_profiles.end())
          return bad_config(soap, "Profile is not one of the options");
        next.h264_profile = hit->code;
      } else if (std::strcmp(in->Profile, "Main") != 0) {
        return bad_config(soap, "Profile is not one of the options");
      }
    }
    // Reads into the copy, so a multicast setting that turns out incomplete cannot disturb the one
    // in use.
    if (in->Multicast && !vc::read_multicast(in->Multicast, &next.multicast))
      return bad_config(soap, "Multicast needs an IP address, a port and a TTL");
    *current = std::move(next);
    return 0;
  });
  // A fault leaves here, so encoder_changed runs only once a configuration has been stored. It is
  // called after the visit has ended, and also when the new values equal the old.
  if (rc) return rc;
  vc::encoder_changed(in->token);
  return SOAP_OK;
}

