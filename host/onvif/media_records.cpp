// SPDX-License-Identifier: MIT
#include "host/onvif/media_records.h"
#include "host/sim/camera.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/onvif/analytics.h"
#include "host/auth/auth.h"
#include "host/onvif/ptz.h"
#include "host/onvif/reply.h"

namespace vesk_camera {

namespace {

// Zero-filled records and texts of one answer carved from blocks of the
// context's memory (released with the message like any other): one block
// for a profile's dozens of small records instead of one each, which the
// runtime would take and free one by one.
class Carve {
 public:
  // Takes no memory yet: next_ starts null, so the first piece asked for makes take() fetch a
  // block. There is no destructor to free anything. The pieces belong to the soap context and
  // outlive this object, so a builder can return them after its Carve is gone.
  explicit Carve(struct soap *soap) : soap_(soap) {}
  template <typename T>
  T *fresh() {
    // Blocks from the heap are aligned for the fundamental types and no further, so a stricter
    // type is refused at compile time.
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return static_cast<T *>(take(sizeof(T), alignof(T)));
  }
  // For optional members, which the generated records hold as pointers with null for absent: the
  // value needs a place of its own to point to.
  template <typename T>
  T *value(T v) {
    T *p = fresh<T>();
    if (p) *p = v;
    return p;
  }
  // The extra byte is the terminator. take() has already zeroed it, so copying just the characters
  // leaves a finished C string. Alignment 1 packs a text directly behind the piece before it.
  char *text(std::string_view v) {
    auto *p = static_cast<char *>(take(v.size() + 1, 1));
    if (p) std::memcpy(p, v.data(), v.size());
    return p;
  }

 private:
  // Small enough for the C library's per-thread cache of freed blocks on
  // 32-bit ARM too (about 500 bytes there): a larger block is taken from and
  // given back to the heap proper, which costs more than it saves.
  static constexpr size_t kBlock = 480;
  // Rounds next_ up to the alignment, hands out n zeroed bytes there and moves next_ past them.
  // align has to be a power of two for the mask to work. Null means the context has no more
  // memory; next_ and end_ are then left as they were.
  void *take(size_t n, size_t align) {
    // After a text of 3 characters at the start of a block, next_ is at offset 4; for alignment 8
    // this gives (4 + 7) & ~7 = 8, skipping four bytes. kBlock is a multiple of 16, so rounding up
    // inside an aligned block does not carry past end_, which keeps the unsigned subtraction below
    // from wrapping.
    auto at = (reinterpret_cast<uintptr_t>(next_) + align - 1) & ~static_cast<uintptr_t>(align - 1);
    // The null test comes first because there is no room to measure before the first block. A
    // small piece that does not fit gives up the tail of the current block.
    if (!next_ || n > static_cast<size_t>(reinterpret_cast<uintptr_t>(end_) - at)) {
      // A new block, or one of its own for a large piece.
      const size_t size = n > kBlock / 2 ? n : kBlock;
      // The limit is half of kBlock: a piece of 240 bytes opens a shared block of 480 with 240
      // left over, while one of 241 bytes gets a block of exactly 241.
      auto *b = static_cast<char *>(soap_malloc(soap_, size));
      if (!b) return nullptr;
      // soap_malloc does not clear memory. Just the piece handed out is zeroed; the rest of the
      // block is cleared piece by piece as it is taken.
      std::memset(b, 0, n);
      // size equals n just for a large piece. It leaves next_ and end_ alone, so the room left in
      // the shared block goes on serving smaller ones.
      if (size == n) return b;
      next_ = b + n;
      end_ = b + size;
      return b;
    }
    char *p = reinterpret_cast<char *>(at);
    std::memset(p, 0, n);
    next_ = p + n;
    return p;
  }
  struct soap *soap_;
  // The free part of the current shared block, from next_ up to but not including end_; both are
  // null until the first shared block.
  char *next_ = nullptr, *end_ = nullptr;
};

// Turns a list of integer codes into an array of a generated enum. The codes are cast as they are,
// so the list must hold numbers of E.
template <typename E>
bool enums(struct soap *soap, const std::vector<int> &codes, int *size, E **out) {
  *out = fresh_array<E>(soap, codes.size());
  // A null array is a failure just when there was something to store. For an empty list *size is
  // then not written, so the caller's count must already be zero.
  if (!*out) return codes.empty();
  for (size_t i = 0; i < codes.size(); ++i) (*out)[i] = static_cast<E>(codes[i]);
  *size = static_cast<int>(codes.size());
  return true;
}

// The counterpart of enums() for strings, with the same rule for empty lists. The count is written
// after the last text is in place, so a failure halfway does not leave a count over a half-filled
// array.
bool texts(struct soap *soap, const std::vector<std::string> &list, int *size, char ***out) {
  *out = fresh_array<char *>(soap, list.size());
  if (!*out) return list.empty();
  for (size_t i = 0; i < list.size(); ++i)
    if (!((*out)[i] = text(soap, list[i]))) return false;
  *size = static_cast<int>(list.size());
  return true;
}

// The bounds are stored in the order given, without a check. Null when memory runs out.
struct tt__IntRange *int_range(struct soap *soap, int min, int max) {
  auto *r = fresh<struct tt__IntRange>(soap);
  if (r) r->Min = min, r->Max = max;
  return r;
}

struct tt__VideoResolution *resolution(Carve &m, Resolution r) {
  auto *out = m.fresh<struct tt__VideoResolution>();
  if (out) out->Width = r.width, out->Height = r.height;
  return out;
}
// For a resolution wanted by itself. Code that builds several records should pass its own Carve
// instead, since this one fetches a block for a single small record.
struct tt__VideoResolution *resolution(struct soap *soap, Resolution r) {
  Carve m(soap);
  return resolution(m, r);
}

// Type and the address member have to agree: the text goes into the member mc.ipv6 selects, and
// the other stays null from the zero fill. read_multicast() relies on the same pairing.
struct tt__MulticastConfiguration *multicast(Carve &m, const Multicast &mc) {
  auto *out = m.fresh<struct tt__MulticastConfiguration>();
  auto *a = m.fresh<struct tt__IPAddress>();
  char *addr = m.text(mc.address);
  // The three pieces are tested together, before the first write through them. What was carved
  // before a failure is left for the context to release.
  if (!out || !a || !addr) return nullptr;
  a->Type = mc.ipv6 ? tt__IPType__IPv6 : tt__IPType__IPv4;
  (mc.ipv6 ? a->IPv6Address : a->IPv4Address) = addr;
  out->Address = a;
  out->Port = mc.port;
  out->TTL = mc.ttl;
  out->AutoStart = mc.auto_start ? xsd__boolean__true_ : xsd__boolean__false_;
  return out;
}

// Fills a record the caller provides. On false it may be partly filled, so the caller must not
// attach it. s and c belong to the media state and are read here, so the media lock has to be
// held.
bool video_source_config(Carve &m, MediaState &s, const VideoSourceConfig &c, struct tt__VideoSourceConfiguration *out) {
  auto *b = m.fresh<struct tt__IntRectangle>();
  if (!b || !(out->Name = m.text(c.name))) return false;
  out->token = constant(c.token);
  out->UseCount = s.use_count(c.token);
  out->SourceToken = constant(c.source);
  // The state keeps the bounds as a size, so the rectangle is anchored at the origin: 1920 by 1080
  // becomes x 0, y 0, width 1920, height 1080.
  b->x = 0, b->y = 0, b->width = c.bounds.width, b->height = c.bounds.height;
  out->Bounds = b;
  return true;
}

bool audio_source_config(Carve &m, MediaState &s, const AudioSourceConfig &c, struct tt__AudioSourceConfiguration *out) {
  if (!(out->Name = m.text(c.name))) return false;
  out->token = constant(c.token);
  out->UseCount = s.use_count(c.token);
  out->SourceToken = constant(c.source);
  return true;
}

// The pieces that may fail are taken in the first condition, before the plain members are set;
// past it the function can no longer fail.
bool video_encoder_config(Carve &m, MediaState &s, const VideoEncoderConfig &c,
                          struct tt__VideoEncoderConfiguration *out) {
  auto *rc = m.fresh<struct tt__VideoRateControl>();
  auto *h = m.fresh<struct tt__H264Configuration>();
  if (!rc || !h || !(out->Name = m.text(c.name)) || !(out->Resolution = resolution(m, c.resolution)) ||
      !(out->Multicast = multicast(m, c.multicast)) || !(out->SessionTimeout = m.text(c.session_timeout)))
    return false;
  out->token = constant(c.token);
  out->UseCount = s.use_count(c.token);
  // Written for each encoder, whatever c.codec holds. The codec in use is told by the plus
  // service, whose encoder record has an Encoding for H.265 and SVAC.
  out->Encoding = tt__VideoEncoding__H264;
  out->Quality = c.quality;
  rc->FrameRateLimit = c.frame_rate;
  rc->EncodingInterval = c.encoding_interval;
  rc->BitrateLimit = c.bitrate;
  out->RateControl = rc;
  h->GovLength = c.gov_length;
  // Cast without translation: the state has to number its profiles as the generated enum does. The
  // same goes for the audio encoding and the imaging modes below.
  h->H264Profile = static_cast<enum tt__H264Profile>(c.h264_profile);
  out->H264 = h;
  return true;
}

bool audio_encoder_config(Carve &m, MediaState &s, const AudioEncoderConfig &c,
                          struct tt__AudioEncoderConfiguration *out) {
  if (!(out->Name = m.text(c.name)) || !(out->Multicast = multicast(m, c.multicast)) ||
      !(out->SessionTimeout = m.text(c.session_timeout)))
    return false;
  out->token = constant(c.token);
  out->UseCount = s.use_count(c.token);
  out->Encoding = static_cast<enum tt__AudioEncoding>(c.encoding);
  out->Bitrate = c.bitrate;
  out->SampleRate = c.sample_rate;
  return true;
}

// First-generation imaging settings, as written inside a video source.
struct tt__ImagingSettings *imaging_v1(struct soap *soap, const Imaging &i) {
  // In this older form the levels and gains inside the groups are plain members, while brightness,
  // saturation, contrast, sharpness and the cut filter are optional pointers. imaging_settings()
  // fills the newer form, where the group values are pointers too.
  auto *out = fresh<struct tt__ImagingSettings>(soap);
  auto *bl = fresh<struct tt__BacklightCompensation>(soap);
  auto *wdr = fresh<struct tt__WideDynamicRange>(soap);
  auto *wb = fresh<struct tt__WhiteBalance>(soap);
  if (!out || !bl || !wdr || !wb) return nullptr;
  bl->Mode = static_cast<enum tt__BacklightCompensationMode>(i.backlight_mode);
  bl->Level = i.backlight_level;
  wdr->Mode = static_cast<enum tt__WideDynamicMode>(i.wdr_mode);
  wdr->Level = i.wdr_level;
  wb->Mode = static_cast<enum tt__WhiteBalanceMode>(i.white_balance_mode);
  wb->CrGain = i.cr_gain;
  wb->CbGain = i.cb_gain;
  out->BacklightCompensation = bl;
  out->WideDynamicRange = wdr;
  out->WhiteBalance = wb;
  // Each value gets a place in the context's memory instead of the address of the member in i,
  // because the state may change once the lock is let go and the answer is written later.
  if (!(out->Brightness = value(soap, i.brightness)) || !(out->ColorSaturation = value(soap, i.color_saturation)) ||
      !(out->Contrast = value(soap, i.contrast)) || !(out->Sharpness = value(soap, i.sharpness)) ||
      !(out->IrCutFilter = value(soap, static_cast<enum tt__IrCutFilterMode>(i.ir_cut))))
    return nullptr;
  return out;
}

}  // namespace

struct tt__MulticastConfiguration *multicast(struct soap *soap, const Multicast &m) {
  Carve c(soap);
  return multicast(c, m);
}

// *out is written after the last check has passed, so a false result leaves the caller's settings
// as they were.
bool read_multicast(const struct tt__MulticastConfiguration *m, Multicast *out) {
  if (!m || !m->Address) return false;
  auto type = code(m->Address->Type);
  const char *addr = type == tt__IPType__IPv4 ? m->Address->IPv4Address
                     : type == tt__IPType__IPv6 ? m->Address->IPv6Address
                                                : nullptr;
  unsigned char buf[16];
  // addr is null for an unknown type or when the member belonging to the type is missing.
  // inet_pton returns 1 just for a well-formed address of the family, so a host name, or an IPv6
  // text marked as IPv4, is refused. buf has room for the longer IPv6 form; its content is not
  // used.
  if (!addr || inet_pton(type == tt__IPType__IPv4 ? AF_INET : AF_INET6, addr, buf) != 1) return false;
  // The bounds are inclusive: port 65535 and TTL 255 pass, 65536 and 256 do not.
  if (m->Port < 0 || m->Port > 65535 || m->TTL < 0 || m->TTL > 255) return false;
  // Both codes are compared, since a test against true alone would take an unknown value for
  // false.
  auto start = code(m->AutoStart);
  if (start != xsd__boolean__false_ && start != xsd__boolean__true_) return false;
  *out = {type == tt__IPType__IPv6, addr, m->Port, m->TTL, start == xsd__boolean__true_};
  return true;
}

// The one record doubles as an array of size 1. Size and pointer are set last, so running out of
// memory does not leave a half-built source in the response.
int video_sources(struct soap *soap, struct _trt__GetVideoSourcesResponse *response) {
  int rc = vesk_camera::sim(soap).media.visit([&](MediaState &s) {
    auto *v = fresh<struct tt__VideoSource>(soap);
    auto *ext = fresh<struct tt__VideoSourceExtension>(soap);
    if (!v || !ext) return eom(soap);
    v->token = constant(s.video_source.token);
    v->Framerate = s.video_source.framerate;
    // The imaging state goes out twice, in the older form inside the source and in the newer one
    // in its extension. Both are built under one lock and so agree.
    if (!(v->Resolution = resolution(soap, s.video_source.resolution)) || !(v->Imaging = imaging_v1(soap, s.imaging)) ||
        !(ext->Imaging = imaging_settings(soap, s.imaging)))
      return eom(soap);
    v->Extension = ext;
    response->__sizeVideoSources = 1;
    response->VideoSources = v;
    return SOAP_OK;
  });
  return rc;
}

int audio_sources(struct soap *soap, struct _trt__GetAudioSourcesResponse *response) {
  int rc = vesk_camera::sim(soap).media.visit([&](MediaState &s) {
    auto *a = fresh<struct tt__AudioSource>(soap);
    if (!a) return eom(soap);
    a->token = constant(s.audio_source.token);
    a->Channels = s.audio_source.channels;
    response->__sizeAudioSources = 1;
    response->AudioSources = a;
    return SOAP_OK;
  });
  return rc;
}

// For a configuration answered by itself. profile_record() calls the Carve overload directly, so
// that the parts of a profile share blocks; the three wrappers after this one work the same way.
bool video_source_config(struct soap *soap, MediaState &s, const VideoSourceConfig &c,
                         struct tt__VideoSourceConfiguration *out) {
  Carve m(soap);
  return video_source_config(m, s, c, out);
}

bool audio_source_config(struct soap *soap, MediaState &s, const AudioSourceConfig &c,
                         struct tt__AudioSourceConfiguration *out) {
  Carve m(soap);
  return audio_source_config(m, s, c, out);
}

bool video_encoder_config(struct soap *soap, MediaState &s, const VideoEncoderConfig &c,
                          struct tt__VideoEncoderConfiguration *out) {
  Carve m(soap);
  return video_encoder_config(m, s, c, out);
}

bool audio_encoder_config(struct soap *soap, MediaState &s, const AudioEncoderConfig &c,
                          struct tt__AudioEncoderConfiguration *out) {
  Carve m(soap);
  return audio_encoder_config(m, s, c, out);
}

// A part is written when the profile names it and the state has a configuration with that token.
// Otherwise the member is not touched, so out must come in zeroed. On false out is partly filled
// and not fit to send.
bool profile_record(struct soap *soap, MediaState &s, const Profile &p, struct tt__Profile *out) {
  Carve m(soap);
  out->token = constant(p.token);
  out->Name = constant(p.name);
  // In ONVIF a fixed profile is one that cannot be deleted; each profile is reported so.
  if (!(out->fixed = m.value(xsd__boolean__true_))) return false;
  // An absent part is a null token, tested before the lookup. The record is attached to out after
  // it is complete, a pattern the other parts repeat.
  if (const VideoSourceConfig *c = p.video_source ? s.video_source_config(p.video_source) : nullptr) {
    auto *r = m.fresh<struct tt__VideoSourceConfiguration>();
    if (!r || !video_source_config(m, s, *c, r)) return false;
    out->VideoSourceConfiguration = r;
  }
  if (const AudioSourceConfig *c = p.audio_source ? s.audio_source_config(p.audio_source) : nullptr) {
    auto *r = m.fresh<struct tt__AudioSourceConfiguration>();
    if (!r || !audio_source_config(m, s, *c, r)) return false;
    out->AudioSourceConfiguration = r;
  }
  if (const VideoEncoderConfig *c = p.video_encoder ? s.video_encoder(p.video_encoder) : nullptr) {
    auto *r = m.fresh<struct tt__VideoEncoderConfiguration>();
    if (!r || !video_encoder_config(m, s, *c, r)) return false;
    out->VideoEncoderConfiguration = r;
  }
  if (const AudioEncoderConfig *c = p.audio_encoder ? s.audio_encoder(p.audio_encoder) : nullptr) {
    auto *r = m.fresh<struct tt__AudioEncoderConfiguration>();
    if (!r || !audio_encoder_config(m, s, *c, r)) return false;
    out->AudioEncoderConfiguration = r;
  }
  if (p.ptz) {
    auto *r = m.fresh<struct tt__PTZConfiguration>();
    // This builder takes the soap context and not the Carve, so just the outer record comes from
    // the shared block.
    if (!r || !ptz_configuration_record(soap, s.use_count(p.ptz), r)) return false;
    out->PTZConfiguration = r;
  }
  // The analytics run on the video source: every profile with one carries
  // the analytics configuration as it is now.
  if (p.video_source) {
    // The use count of the analytics is counted here: of three profiles, two with a video source,
    // users is 2.
    int users = 0;
    for (const Profile &q : s.profiles) users += q.video_source != nullptr;
    auto *r = m.fresh<struct tt__VideoAnalyticsConfiguration>();
    if (!r || !analytics_configuration_record(soap, users, r)) return false;
    out->VideoAnalyticsConfiguration = r;
  }
  return true;
}

struct tt__VideoEncoderConfigurationOptions *encoder_options(struct soap *soap,
                                                             const std::vector<const VideoEncoderOptions *> &list) {
  // The union of the encoders' options: every resolution and profile any of
  // them offers, ranges spanning theirs.
  VideoEncoderOptions all = *list.front();
  // The list must not be empty, as its first entry seeds the union. Meeting that entry again in
  // the loop changes nothing: its values are found and its ranges already span themselves. Working
  // on a copy leaves the state's own options alone.
  for (const VideoEncoderOptions *o : list) {
    for (Resolution r : o->resolutions)
      if (std::find(all.resolutions.begin(), all.resolutions.end(), r) == all.resolutions.end())
        all.resolutions.push_back(r);
    for (int p : o->h264_profiles)
      if (std::find(all.h264_profiles.begin(), all.h264_profiles.end(), p) == all.h264_profiles.end())
        all.h264_profiles.push_back(p);
    // 1 to 30 widened by 5 to 60 gives 1 to 60. One range has to cover both, so a gap between them
    // is covered as well.
    auto widen = [](IntRange &a, IntRange b) { a.min = std::min(a.min, b.min), a.max = std::max(a.max, b.max); };
    widen(all.quality, o->quality);
    widen(all.frame_rate, o->frame_rate);
    widen(all.encoding_interval, o->encoding_interval);
    widen(all.gov_length, o->gov_length);
    widen(all.bitrate, o->bitrate);
  }
  // Puts the profiles in enum order whichever encoder came first. Resolutions keep the order in
  // which they were met.
  std::sort(all.h264_profiles.begin(), all.h264_profiles.end());

  auto *out = fresh<struct tt__VideoEncoderConfigurationOptions>(soap);
  auto *h = fresh<struct tt__H264Options>(soap);
  auto *ext = fresh<struct tt__VideoEncoderOptionsExtension>(soap);
  auto *h2 = fresh<struct tt__H264Options2>(soap);
  auto *res = fresh_array<struct tt__VideoResolution>(soap, all.resolutions.size());
  if (!out || !h || !ext || !h2 || !res) return nullptr;
  for (size_t i = 0; i < all.resolutions.size(); ++i)
    res[i].Width = all.resolutions[i].width, res[i].Height = all.resolutions[i].height;
  if (!(out->QualityRange = int_range(soap, all.quality.min, all.quality.max))) return nullptr;
  // Both H.264 records point at the same array, and below at the same ranges. They can share
  // because the context owns the memory, not the records; a later change through one would show in
  // the other.
  h->__sizeResolutionsAvailable = h2->__sizeResolutionsAvailable = static_cast<int>(all.resolutions.size());
  h->ResolutionsAvailable = h2->ResolutionsAvailable = res;
  // The chained assignments set both records before the null test. The bit-rate range has a member
  // in the second record alone here.
  if (!(h->GovLengthRange = h2->GovLengthRange = int_range(soap, all.gov_length.min, all.gov_length.max)) ||
      !(h->FrameRateRange = h2->FrameRateRange = int_range(soap, all.frame_rate.min, all.frame_rate.max)) ||
      !(h->EncodingIntervalRange = h2->EncodingIntervalRange =
            int_range(soap, all.encoding_interval.min, all.encoding_interval.max)) ||
      !(h2->BitrateRange = int_range(soap, all.bitrate.min, all.bitrate.max)) ||
      !enums(soap, all.h264_profiles, &h->__sizeH264ProfilesSupported, &h->H264ProfilesSupported))
    return nullptr;
  // Copied after enums() has filled the first record; before that there would be nothing to share.
  h2->__sizeH264ProfilesSupported = h->__sizeH264ProfilesSupported;
  h2->H264ProfilesSupported = h->H264ProfilesSupported;
  out->H264 = h;
  ext->H264 = h2;
  out->Extension = ext;
  return out;
}

bool osd_record(struct soap *soap, const Osd &o, struct tt__OSDConfiguration *out) {
  auto *ref = fresh<struct tt__OSDReference>(soap);
  auto *pos = fresh<struct tt__OSDPosConfiguration>(soap);
  if (!ref || !pos || !(out->token = text(soap, o.token)) || !(ref->__item = text(soap, o.video_source)) ||
      !(pos->Type = text(soap, o.position)))
    return false;
  out->VideoSourceConfigurationToken = ref;
  out->Type = o.image ? tt__OSDType__Image : tt__OSDType__Text;
  // Without coordinates Pos stays null and the position is told by its Type alone.
  if (o.has_pos) {
    auto *v = fresh<struct tt__Vector>(soap);
    if (!v || !(v->x = value(soap, o.x)) || !(v->y = value(soap, o.y))) return false;
    pos->Pos = v;
  }
  out->Position = pos;
  // Image and text exclude each other: an image returns here, so its text settings are not looked
  // at and TextString stays unset.
  if (o.image) {
    auto *img = fresh<struct tt__OSDImgConfiguration>(soap);
    if (!img || !(img->ImgPath = text(soap, o.image_path))) return false;
    out->Image = img;
    return true;
  }
  auto *t = fresh<struct tt__OSDTextConfiguration>(soap);
  if (!t || !(t->Type = text(soap, o.text_type))) return false;
  // An empty string or a font size of 0 means not set. The member then stays null and is left out
  // of the answer, where an empty text would go out as an element.
  if (!o.date_format.empty() && !(t->DateFormat = text(soap, o.date_format))) return false;
  if (!o.time_format.empty() && !(t->TimeFormat = text(soap, o.time_format))) return false;
  if (o.font_size && !(t->FontSize = value(soap, o.font_size))) return false;
  if (!o.plain_text.empty() && !(t->PlainText = text(soap, o.plain_text))) return false;
  out->TextString = t;
  return true;
}

struct tt__OSDConfigurationOptions *osd_options(struct soap *soap, const OsdOptions &o) {
  auto *out = fresh<struct tt__OSDConfigurationOptions>(soap);
  auto *max = fresh<struct tt__MaximumNumberOfOSDs>(soap);
  auto *t = fresh<struct tt__OSDTextOptions>(soap);
  auto *img = fresh<struct tt__OSDImgOptions>(soap);
  if (!out || !max || !t || !img) return nullptr;
  max->Total = o.max_total;
  out->MaximumNumberOfOSDs = max;
  // The chain stops at the first failure. An empty list counts as success in texts(), so a camera
  // without image paths still gets its options.
  if (!enums(soap, {tt__OSDType__Text, tt__OSDType__Image}, &out->__sizeType, &out->Type) ||
      !texts(soap, o.positions, &out->__sizePositionOption, &out->PositionOption) ||
      !texts(soap, o.text_types, &t->__sizeType, &t->Type) ||
      !(t->FontSizeRange = int_range(soap, o.font_size.min, o.font_size.max)) ||
      !texts(soap, o.date_formats, &t->__sizeDateFormat, &t->DateFormat) ||
      !texts(soap, o.time_formats, &t->__sizeTimeFormat, &t->TimeFormat) ||
      !texts(soap, o.image_paths, &img->__sizeImagePath, &img->ImagePath))
    return nullptr;
  out->TextOption = t;
  out->ImageOption = img;
  return out;
}

struct tt__ImagingSettings20 *imaging_settings(struct soap *soap, const Imaging &i) {
  auto *out = fresh<struct tt__ImagingSettings20>(soap);
  auto *bl = fresh<struct tt__BacklightCompensation20>(soap);
  auto *ex = fresh<struct tt__Exposure20>(soap);
  auto *fo = fresh<struct tt__FocusConfiguration20>(soap);
  auto *wdr = fresh<struct tt__WideDynamicRange20>(soap);
  auto *wb = fresh<struct tt__WhiteBalance20>(soap);
  if (!out || !bl || !ex || !fo || !wdr || !wb) return nullptr;
  bl->Mode = static_cast<enum tt__BacklightCompensationMode>(i.backlight_mode);
  ex->Mode = static_cast<enum tt__ExposureMode>(i.exposure_mode);
  fo->AutoFocusMode = static_cast<enum tt__AutoFocusMode>(i.focus_mode);
  wdr->Mode = static_cast<enum tt__WideDynamicMode>(i.wdr_mode);
  wb->Mode = static_cast<enum tt__WhiteBalanceMode>(i.white_balance_mode);
  // The groups are linked to out after the last of these values is in place, so the caller gets a
  // complete record or null.
  if (!(bl->Level = value(soap, i.backlight_level)) || !(ex->ExposureTime = value(soap, i.exposure_time)) ||
      !(ex->Gain = value(soap, i.gain)) || !(fo->DefaultSpeed = value(soap, i.focus_default_speed)) ||
      !(wdr->Level = value(soap, i.wdr_level)) || !(wb->CrGain = value(soap, i.cr_gain)) ||
      !(wb->CbGain = value(soap, i.cb_gain)) || !(out->Brightness = value(soap, i.brightness)) ||
      !(out->ColorSaturation = value(soap, i.color_saturation)) || !(out->Contrast = value(soap, i.contrast)) ||
      !(out->Sharpness = value(soap, i.sharpness)) ||
      !(out->IrCutFilter = value(soap, static_cast<enum tt__IrCutFilterMode>(i.ir_cut))))
    return nullptr;
  out->BacklightCompensation = bl;
  out->Exposure = ex;
  out->Focus = fo;
  out->WideDynamicRange = wdr;
  out->WhiteBalance = wb;
  return out;
}

int check_stream_setup(struct soap *soap, const struct tt__StreamSetup *setup) {
  // Must come first, as the protocol is read through Transport below.
  if (!setup || !setup->Transport)
    return sender_fault(soap, kInvalidArgVal, nullptr, "StreamSetup with a Transport is needed");
  auto stream = code(setup->Stream);
  auto protocol = code(setup->Transport->Protocol);
  if (stream != tt__StreamType__RTP_Unicast && stream != tt__StreamType__RTP_Multicast)
    return sender_fault(soap, kInvalidArgVal, "ter:InvalidStreamSetup", "Stream must be RTP-Unicast or RTP-Multicast");
  // A range test: whatever lies between the two counts as known, so it depends on UDP being the
  // lowest value of the enum and HTTP the highest.
  if (protocol < tt__TransportProtocol__UDP || protocol > tt__TransportProtocol__HTTP)
    return sender_fault(soap, kInvalidArgVal, "ter:InvalidStreamSetup", "Unknown transport protocol");
  return 0;
}

}  // namespace vesk_camera
