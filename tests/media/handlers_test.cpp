// SPDX-License-Identifier: MIT
// The media handlers of the test host: each records its call and runs the
// hook a test installed, or answers with a small realistic sample.
#include "media/media_test.h"

namespace media_test {
namespace {
// Supplies the server side of the gSOAP media operations. Each __trt__ function hands its
// operation name, request and response to vesk_test::run, together with a callable for the default
// answer; most of these are lambdas that fill the response from the sample_ builders, which in
// turn use the small helpers at the top. The samples refer to one another by token, so a source,
// its configuration and the OSDs drawn on it must keep matching names. The lambdas ignore the
// request and keep no state, so a set, create or delete does not change what a later get answers
// by default.
struct tt__IPAddress *ipv4(struct soap *s, const char *address) {
  auto *a = make<tt__IPAddress>(s);
  a->Type = tt__IPType__IPv4;
  a->IPv4Address = text(address);
  return a;
}

// The callers pass ports 50000 for video, 50002 for audio and 50004 for metadata. The group
// address is the same for all three, so the port is what tells the streams apart.
struct tt__MulticastConfiguration *multicast(struct soap *s, int port) {
  auto *m = make<tt__MulticastConfiguration>(s);
  m->Address = ipv4(s, "239.0.0.1");
  m->Port = port;
  m->TTL = 5;
  m->AutoStart = xsd__boolean__false_;
  return m;
}

// Both bounds are inclusive and are stored unchecked, so the caller must give them in order. A
// range such as 1 to 1 offers a single value.
struct tt__IntRange *range(struct soap *s, int min, int max) {
  auto *r = make<tt__IntRange>(s);
  r->Min = min;
  r->Max = max;
  return r;
}

struct tt__FloatRange *frange(struct soap *s, float min, float max) {
  auto *r = make<tt__FloatRange>(s);
  r->Min = min;
  r->Max = max;
  return r;
}

// Returns two adjacent records without a length, so the caller must set the matching __size member
// itself. A caller may publish fewer than two: with a count of 1 only 1920 by 1080 is sent.
struct tt__VideoResolution *resolutions(struct soap *s) {
  // soap_malloc does not clear the memory, so each element has to be assigned as a whole before
  // use. The block belongs to the soap context and is not freed by hand.
  auto *r = static_cast<tt__VideoResolution *>(soap_malloc(s, 2 * sizeof(tt__VideoResolution)));
  r[0] = {1920, 1080};
  r[1] = {1280, 720};
  return r;
}

// Sets the three colour components but not the colour space, unlike the second entry in
// color_options. Transparent is an optional number and therefore goes in through a pointer.
struct tt__OSDColor *color(struct soap *s, float x, float y, float z, int transparent) {
  auto *c = make<tt__OSDColor>(s);
  c->Color = make<tt__Color>(s);
  c->Color->X = x;
  c->Color->Y = y;
  c->Color->Z = z;
  c->Transparent = value(s, transparent);
  return c;
}

// Offers a list of separate colours, with a transparency from 0 to 100. The color(s, 16, 128, 128,
// 50) used by sample_text_osd is the first colour listed here, at a transparency within that
// range.
struct tt__OSDColorOptions *color_options(struct soap *s) {
  auto *o = make<tt__OSDColorOptions>(s);
  o->Color = make<tt__ColorOptions>(s);
  o->Color->__sizeColorList = 2;
  o->Color->ColorList = static_cast<tt__Color *>(soap_malloc(s, 2 * sizeof(tt__Color)));
  // The fourth member is the optional colour space. It is null here and set in the next entry, so
  // one answer exercises both the omitted and the written form. The memory is raw, so the null has
  // to be stored explicitly.
  o->Color->ColorList[0] = {16, 128, 128, nullptr};
  o->Color->ColorList[1] = {235, 128, 128, text("http://www.onvif.org/ver10/colorspace/YCbCr")};
  o->Transparent = range(s, 0, 100);
  return o;
}
}  // namespace

// Carries imaging settings twice, the older record in Imaging and the second-generation one in
// Extension. Their IrCutFilter values differ, AUTO against ON, so a mix-up of the two shows in the
// output, while Brightness is 50 in both and would not reveal it.
struct tt__VideoSource *sample_video_source(struct soap *s) {
  auto *v = make<tt__VideoSource>(s);
  v->token = text("VideoSource_1");
  v->Framerate = 25;
  v->Resolution = make<tt__VideoResolution>(s);
  *v->Resolution = {1920, 1080};
  auto *img = make<tt__ImagingSettings>(s);
  img->BacklightCompensation = make<tt__BacklightCompensation>(s);
  img->BacklightCompensation->Mode = tt__BacklightCompensationMode__OFF;
  // Optional members are pointers, where null means absent, so a plain number has to be wrapped by
  // value. Required members such as Framerate are assigned directly.
  img->Brightness = value(s, 50.0f);
  img->IrCutFilter = value(s, tt__IrCutFilterMode__AUTO);
  img->WhiteBalance = make<tt__WhiteBalance>(s);
  img->WhiteBalance->Mode = tt__WhiteBalanceMode__AUTO;
  img->WhiteBalance->CrGain = 1;
  img->WhiteBalance->CbGain = 1;
  v->Imaging = img;
  auto *img20 = make<tt__ImagingSettings20>(s);
  img20->Brightness = value(s, 50.0f);
  img20->Exposure = make<tt__Exposure20>(s);
  img20->Exposure->Mode = tt__ExposureMode__AUTO;
  img20->Exposure->MaxGain = value(s, 30.0f);
  img20->IrCutFilter = value(s, tt__IrCutFilterMode__ON);
  // The extension record must exist before its Imaging member can be set. The order of the two
  // assignments matters for that reason.
  v->Extension = make<tt__VideoSourceExtension>(s);
  v->Extension->Imaging = img20;
  return v;
}

// SourceToken repeats the token of sample_video_source, and this record's own token is the one
// both sample OSDs point to. Renaming any of them means changing the others as well.
struct tt__VideoSourceConfiguration *sample_video_source_configuration(struct soap *s) {
  auto *c = make<tt__VideoSourceConfiguration>(s);
  c->token = text("VideoSourceConfig_1");
  c->Name = text("VideoSourceConfig");
  c->UseCount = 2;
  c->SourceToken = text("VideoSource_1");
  // The bounds start at the origin and cover the full 1920 by 1080 of the sample source.
  c->Bounds = make<tt__IntRectangle>(s);
  *c->Bounds = {0, 0, 1920, 1080};
  return c;
}

struct tt__AudioSourceConfiguration *sample_audio_source_configuration(struct soap *s) {
  auto *c = make<tt__AudioSourceConfiguration>(s);
  c->token = text("AudioSourceConfig_1");
  c->Name = text("AudioSourceConfig");
  c->UseCount = 1;
  c->SourceToken = text("AudioSource_1");
  return c;
}

// The values fit what sample_encoder_options offers for H264: quality 4 lies in 1 to 6, the group
// length 50 in 1 to 150, the frame rate 25 in 1 to 30, and both the resolution and the Main
// profile are listed. Keep the two in step when changing either.
struct tt__VideoEncoderConfiguration *sample_video_encoder_configuration(struct soap *s) {
  auto *c = make<tt__VideoEncoderConfiguration>(s);
  c->token = text("VideoEncoder_1");
  c->Name = text("MainStream");
  c->UseCount = 1;
  c->Encoding = tt__VideoEncoding__H264;
  c->Resolution = make<tt__VideoResolution>(s);
  *c->Resolution = {1920, 1080};
  c->Quality = 4;
  // The values are positional: a limit of 25 frames per second, an encoding interval of 1, meaning
  // that no frames are skipped, and a bitrate limit of 4096 kbit/s.
  c->RateControl = make<tt__VideoRateControl>(s);
  *c->RateControl = {25, 1, 4096};
  c->H264 = make<tt__H264Configuration>(s);
  // At 25 frames per second a group of 50 frames gives one key frame every 2 seconds.
  c->H264->GovLength = 50;
  c->H264->H264Profile = tt__H264Profile__Main;
  c->Multicast = multicast(s, 50000);
  // Durations are kept as XML Schema text rather than as a number; PT60S is sixty seconds.
  c->SessionTimeout = text("PT60S");
  return c;
}

// Bitrate is in kbit/s and SampleRate in kHz. The two agree for G.711, which uses 8 bits a sample:
// 8 kHz times 8 bits is 64 kbit/s.
struct tt__AudioEncoderConfiguration *sample_audio_encoder_configuration(struct soap *s) {
  auto *c = make<tt__AudioEncoderConfiguration>(s);
  c->token = text("AudioEncoder_1");
  c->Name = text("AudioEncoder");
  c->UseCount = 1;
  c->Encoding = tt__AudioEncoding__G711;
  c->Bitrate = 64;
  c->SampleRate = 8;
  c->Multicast = multicast(s, 50002);
  c->SessionTimeout = text("PT60S");
  return c;
}

// With full false the result has only a token and a name, and the remaining members stay as make
// left them. With full true it gains each configuration built below, which gives the writer a
// deeply nested record to handle.
struct tt__Profile *sample_profile(struct soap *s, bool full) {
  auto *p = make<tt__Profile>(s);
  p->token = text(full ? "Profile_1" : "Profile_2");
  p->Name = text(full ? "MainProfile" : "SubProfile");
  if (!full) return p;
  p->fixed = value(s, xsd__boolean__true_);
  p->VideoSourceConfiguration = sample_video_source_configuration(s);
  p->AudioSourceConfiguration = sample_audio_source_configuration(s);
  p->VideoEncoderConfiguration = sample_video_encoder_configuration(s);
  p->AudioEncoderConfiguration = sample_audio_encoder_configuration(s);

  auto *va = make<tt__VideoAnalyticsConfiguration>(s);
  va->token = text("Analytics_1");
  va->Name = text("Analytics");
  va->UseCount = 1;
  // The engine configuration is attached without adding a module to it, while the rule engine
  // below gets one rule.
  va->AnalyticsEngineConfiguration = make<tt__AnalyticsEngineConfiguration>(s);
  va->RuleEngineConfiguration = make<tt__RuleEngineConfiguration>(s);
  auto *rule = make<tt__Config>(s);
  rule->Name = text("MyMotion");
  rule->Type = text("tt:CellMotionDetector");
  rule->Parameters = make<tt__ItemList>(s);
  // A single record serves as an array of one. The count and the pointer belong together: a count
  // above 1 would make the writer read past the rule.
  va->RuleEngineConfiguration->__sizeRule = 1;
  va->RuleEngineConfiguration->Rule = rule;
  p->VideoAnalyticsConfiguration = va;

  auto *ptz = make<tt__PTZConfiguration>(s);
  ptz->token = text("PTZ_1");
  ptz->Name = text("PTZ");
  ptz->UseCount = 1;
  ptz->MoveRamp = value(s, 2);
  ptz->NodeToken = text("PTZNode_1");
  // This is the same space URI as the one in PanTiltLimits below, so the default position space
  // and the limits describe the same coordinates.
  ptz->DefaultAbsolutePantTiltPositionSpace =
      text("http://www.onvif.org/ver10/tptz/PanTiltSpaces/PositionGenericSpace");
  // Only the pan and tilt part of the speed is given; no zoom speed is set.
  ptz->DefaultPTZSpeed = make<tt__PTZSpeed>(s);
  ptz->DefaultPTZSpeed->PanTilt = make<tt__Vector2D>(s);
  ptz->DefaultPTZSpeed->PanTilt->x = 0.5f;
  ptz->DefaultPTZSpeed->PanTilt->y = 0.5f;
  ptz->DefaultPTZTimeout = text("PT5S");
  ptz->PanTiltLimits = make<tt__PanTiltLimits>(s);
  ptz->PanTiltLimits->Range = make<tt__Space2DDescription>(s);
  ptz->PanTiltLimits->Range->URI = text("http://www.onvif.org/ver10/tptz/PanTiltSpaces/PositionGenericSpace");
  // Both axes run from -1 to 1, the normalised range of the generic position space named in URI.
  ptz->PanTiltLimits->Range->XRange = frange(s, -1, 1);
  ptz->PanTiltLimits->Range->YRange = frange(s, -1, 1);
  ptz->Extension = make<tt__PTZConfigurationExtension>(s);
  ptz->Extension->PTControlDirection = make<tt__PTControlDirection>(s);
  ptz->Extension->PTControlDirection->EFlip = make<tt__EFlip>(s);
  ptz->Extension->PTControlDirection->EFlip->Mode = tt__EFlipMode__OFF;
  p->PTZConfiguration = ptz;

  auto *md = make<tt__MetadataConfiguration>(s);
  md->token = text("Metadata_1");
  md->Name = text("Metadata");
  md->UseCount = 1;
  md->PTZStatus = make<tt__PTZFilter>(s);
  // Status is a plain member of the filter and is assigned directly, whereas Analytics below is
  // optional and needs a pointer.
  md->PTZStatus->Status = xsd__boolean__true_;
  md->Analytics = value(s, xsd__boolean__true_);
  md->Multicast = multicast(s, 50004);
  md->SessionTimeout = text("PT60S");
  p->MetadataConfiguration = md;

  // The audio output configuration is not a direct member of the profile but hangs off its
  // extension, so the extension has to be created before the last assignment.
  p->Extension = make<tt__ProfileExtension>(s);
  auto *out = make<tt__AudioOutputConfiguration>(s);
  out->token = text("AudioOutputConfig_1");
  out->Name = text("AudioOutput");
  out->UseCount = 1;
  out->OutputToken = text("AudioOutput_1");
  out->OutputLevel = 10;
  p->Extension->AudioOutputConfiguration = out;
  return p;
}

// Describes H264 twice: once in the basic options and once in the extension, whose record adds a
// bitrate range. Each list is a count and a pointer set side by side, and each count must not
// exceed what the pointer holds.
struct tt__VideoEncoderConfigurationOptions *sample_encoder_options(struct soap *s) {
  auto *o = make<tt__VideoEncoderConfigurationOptions>(s);
  o->QualityRange = range(s, 1, 6);
  o->MPEG4 = make<tt__Mpeg4Options>(s);
  o->MPEG4->__sizeResolutionsAvailable = 2;
  o->MPEG4->ResolutionsAvailable = resolutions(s);
  o->MPEG4->GovLengthRange = range(s, 1, 100);
  o->MPEG4->FrameRateRange = range(s, 1, 25);
  o->MPEG4->EncodingIntervalRange = range(s, 1, 1);
  o->MPEG4->__sizeMpeg4ProfilesSupported = 1;
  // With a count of 1 the pointer from value can stand in for an array, so no separate allocation
  // is needed.
  o->MPEG4->Mpeg4ProfilesSupported = value(s, tt__Mpeg4Profile__SP);
  o->H264 = make<tt__H264Options>(s);
  o->H264->__sizeResolutionsAvailable = 2;
  o->H264->ResolutionsAvailable = resolutions(s);
  o->H264->GovLengthRange = range(s, 1, 150);
  o->H264->FrameRateRange = range(s, 1, 30);
  o->H264->EncodingIntervalRange = range(s, 1, 1);
  o->H264->__sizeH264ProfilesSupported = 3;
  // Three profiles need a real array. Its elements start out uninitialised, so all three must be
  // written before the record is used.
  o->H264->H264ProfilesSupported = static_cast<tt__H264Profile *>(soap_malloc(s, 3 * sizeof(tt__H264Profile)));
  o->H264->H264ProfilesSupported[0] = tt__H264Profile__Baseline;
  o->H264->H264ProfilesSupported[1] = tt__H264Profile__Main;
  o->H264->H264ProfilesSupported[2] = tt__H264Profile__High;
  o->Extension = make<tt__VideoEncoderOptionsExtension>(s);
  auto *h2 = make<tt__H264Options2>(s);
  // resolutions still allocates two entries, but the count of 1 publishes only the first, 1920 by
  // 1080. This makes the extension's list differ from the basic one.
  h2->__sizeResolutionsAvailable = 1;
  h2->ResolutionsAvailable = resolutions(s);
  h2->GovLengthRange = range(s, 1, 150);
  h2->FrameRateRange = range(s, 1, 30);
  h2->EncodingIntervalRange = range(s, 1, 1);
  h2->__sizeH264ProfilesSupported = 1;
  h2->H264ProfilesSupported = value(s, tt__H264Profile__High);
  // The range of 64 to 8192 includes the 4096 used by the sample encoder configuration.
  h2->BitrateRange = range(s, 64, 8192);
  o->Extension->H264 = h2;
  return o;
}

// A text overlay that agrees with sample_osd_options: its position type, text type and date format
// are all listed there, and the font size 32 lies within 16 to 64.
struct tt__OSDConfiguration *sample_text_osd(struct soap *s) {
  auto *o = make<tt__OSDConfiguration>(s);
  o->token = text("OSD_Text_1");
  o->VideoSourceConfigurationToken = make<tt__OSDReference>(s);
  o->VideoSourceConfigurationToken->__item = text("VideoSourceConfig_1");
  o->Type = tt__OSDType__Text;
  o->Position = make<tt__OSDPosConfiguration>(s);
  o->Position->Type = text("Custom");
  // The Custom type says nothing about the place by itself, so coordinates are needed. They are
  // normalised with zero at the centre: -0.5 is halfway to the left edge and 0.75 is three
  // quarters of the way to the top.
  o->Position->Pos = make<tt__Vector>(s);
  o->Position->Pos->x = value(s, -0.5f);
  o->Position->Pos->y = value(s, 0.75f);
  o->TextString = make<tt__OSDTextConfiguration>(s);
  o->TextString->Type = text("DateAndTime");
  // The date and time patterns belong to the DateAndTime type chosen above; a Plain text would
  // carry its own string instead.
  o->TextString->DateFormat = text("yyyy-MM-dd");
  o->TextString->TimeFormat = text("HH:mm:ss");
  o->TextString->FontSize = value(s, 32);
  o->TextString->FontColor = color(s, 16, 128, 128, 50);
  return o;
}

// The named position UpperLeft already fixes the place, so Pos is not set, in contrast to
// sample_text_osd. ImgPath is the one path offered by sample_osd_options.
struct tt__OSDConfiguration *sample_image_osd(struct soap *s) {
  auto *o = make<tt__OSDConfiguration>(s);
  o->token = text("OSD_Image_1");
  o->VideoSourceConfigurationToken = make<tt__OSDReference>(s);
  o->VideoSourceConfigurationToken->__item = text("VideoSourceConfig_1");
  o->Type = tt__OSDType__Image;
  o->Position = make<tt__OSDPosConfiguration>(s);
  o->Position->Type = text("UpperLeft");
  o->Image = make<tt__OSDImgConfiguration>(s);
  o->Image->ImgPath = text("http://camera.local/osd/logo.png");
  return o;
}

// Holds five counted lists: overlay types, positions, text types, date formats and image paths.
// When adding an entry, change the count, the allocation size and the assignments together,
// because nothing checks them against one another.
struct tt__OSDConfigurationOptions *sample_osd_options(struct soap *s) {
  auto *o = make<tt__OSDConfigurationOptions>(s);
  o->MaximumNumberOfOSDs = make<tt__MaximumNumberOfOSDs>(s);
  o->MaximumNumberOfOSDs->Total = 4;
  o->MaximumNumberOfOSDs->Image = value(s, 1);
  o->MaximumNumberOfOSDs->DateAndTime = value(s, 1);
  o->__sizeType = 2;
  o->Type = static_cast<tt__OSDType *>(soap_malloc(s, 2 * sizeof(tt__OSDType)));
  o->Type[0] = tt__OSDType__Text;
  o->Type[1] = tt__OSDType__Image;
  o->__sizePositionOption = 2;
  // This allocates room for the pointers alone; the strings themselves come from text.
  o->PositionOption = static_cast<char **>(soap_malloc(s, 2 * sizeof(char *)));
  o->PositionOption[0] = text("UpperLeft");
  o->PositionOption[1] = text("Custom");
  o->TextOption = make<tt__OSDTextOptions>(s);
  o->TextOption->__sizeType = 2;
  o->TextOption->Type = static_cast<char **>(soap_malloc(s, 2 * sizeof(char *)));
  o->TextOption->Type[0] = text("Plain");
  o->TextOption->Type[1] = text("DateAndTime");
  o->TextOption->FontSizeRange = range(s, 16, 64);
  o->TextOption->__sizeDateFormat = 1;
  o->TextOption->DateFormat = static_cast<char **>(soap_malloc(s, sizeof(char *)));
  o->TextOption->DateFormat[0] = text("yyyy-MM-dd");
  o->TextOption->FontColor = color_options(s);
  o->ImageOption = make<tt__OSDImgOptions>(s);
  o->ImageOption->__sizeImagePath = 1;
  o->ImageOption->ImagePath = static_cast<char **>(soap_malloc(s, sizeof(char *)));
  o->ImageOption->ImagePath[0] = text("http://camera.local/osd/logo.png");
  return o;
}

}  // namespace media_test

using media_test::make;
using vesk_test::run;
using media_test::text;

namespace {
// Shared by the stream and snapshot handlers. The flags say that the address survives a connection
// but not a reboot, so a client may reuse it until the device restarts.
struct tt__MediaUri *media_uri(struct soap *s, const char *uri) {
  auto *u = make<tt__MediaUri>(s);
  u->Uri = text(uri);
  u->InvalidAfterConnect = xsd__boolean__false_;
  u->InvalidAfterReboot = xsd__boolean__true_;
  u->Timeout = text("PT0S");
  return u;
}
}  // namespace

extern "C" {

// gSOAP's dispatcher calls these handlers by their fixed names, hence the C linkage. The caller
// provides the response record and the handler only fills it. The lambdas take auto pointers so
// that one run can serve every request and response type, and their return value of 0 is SOAP_OK.
int __trt__GetServiceCapabilities(struct soap *soap, struct _trt__GetServiceCapabilities *rq,
                                  struct _trt__GetServiceCapabilitiesResponse *rs) {
  return run("trt:GetServiceCapabilities", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    auto *c = make<trt__Capabilities>(s);
    c->SnapshotUri = media_test::value(s, xsd__boolean__true_);
    c->OSD = media_test::value(s, xsd__boolean__true_);
    c->ProfileCapabilities = make<trt__ProfileCapabilities>(s);
    // The limit of 4 leaves room above the two profiles that GetProfiles returns.
    c->ProfileCapabilities->MaximumNumberOfProfiles = media_test::value(s, 4);
    c->StreamingCapabilities = make<trt__StreamingCapabilities>(s);
    c->StreamingCapabilities->RTP_TCP = media_test::value(s, xsd__boolean__true_);
    c->StreamingCapabilities->RTP_RTSP_TCP = media_test::value(s, xsd__boolean__true_);
    r->Capabilities = c;
    return 0;
  });
}

int __trt__GetVideoSources(struct soap *soap, struct _trt__GetVideoSources *rq, struct _trt__GetVideoSourcesResponse *rs) {
  return run("trt:GetVideoSources", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    // The response expects a count and an array; one record with a count of 1 satisfies that. The
    // other list handlers with a single entry work the same way.
    r->__sizeVideoSources = 1;
    r->VideoSources = media_test::sample_video_source(s);
    return 0;
  });
}

int __trt__GetAudioSources(struct soap *soap, struct _trt__GetAudioSources *rq, struct _trt__GetAudioSourcesResponse *rs) {
  return run("trt:GetAudioSources", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    auto *a = make<tt__AudioSource>(s);
    a->token = text("AudioSource_1");
    a->Channels = 1;
    r->__sizeAudioSources = 1;
    r->AudioSources = a;
    return 0;
  });
}

// The default answer is the full Profile_1, whichever token the request names. A test that needs
// another profile has to install a hook.
int __trt__GetProfile(struct soap *soap, struct _trt__GetProfile *rq, struct _trt__GetProfileResponse *rs) {
  return run("trt:GetProfile", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->Profile = media_test::sample_profile(s, true);
    return 0;
  });
}

int __trt__GetProfiles(struct soap *soap, struct _trt__GetProfiles *rq, struct _trt__GetProfilesResponse *rs) {
  return run("trt:GetProfiles", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    // Profiles is an array of records, not of pointers, so both must lie in one block. Copying the
    // whole structure also initialises the raw memory. The copies are shallow: nested records are
    // still the ones the builders created, which is fine while they share the same soap context.
    auto *p = static_cast<tt__Profile *>(soap_malloc(s, 2 * sizeof(tt__Profile)));
    p[0] = *media_test::sample_profile(s, true);
    p[1] = *media_test::sample_profile(s, false);
    // The short profile has no configurations of its own, so it is given an encoder here. The
    // result is a profile with a video encoder but no video source, next to one that has
    // everything.
    p[1].VideoEncoderConfiguration = media_test::sample_video_encoder_configuration(s);
    r->__sizeProfiles = 2;
    r->Profiles = p;
    return 0;
  });
}

int __trt__GetVideoSourceConfigurations(struct soap *soap, struct _trt__GetVideoSourceConfigurations *rq,
                                        struct _trt__GetVideoSourceConfigurationsResponse *rs) {
  return run("trt:GetVideoSourceConfigurations", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->__sizeConfigurations = 1;
    r->Configurations = media_test::sample_video_source_configuration(s);
    return 0;
  });
}

int __trt__GetVideoEncoderConfigurations(struct soap *soap, struct _trt__GetVideoEncoderConfigurations *rq,
                                         struct _trt__GetVideoEncoderConfigurationsResponse *rs) {
  return run("trt:GetVideoEncoderConfigurations", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->__sizeConfigurations = 1;
    r->Configurations = media_test::sample_video_encoder_configuration(s);
    return 0;
  });
}

int __trt__GetAudioSourceConfigurations(struct soap *soap, struct _trt__GetAudioSourceConfigurations *rq,
                                        struct _trt__GetAudioSourceConfigurationsResponse *rs) {
  return run("trt:GetAudioSourceConfigurations", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->__sizeConfigurations = 1;
    r->Configurations = media_test::sample_audio_source_configuration(s);
    return 0;
  });
}

int __trt__GetAudioEncoderConfigurations(struct soap *soap, struct _trt__GetAudioEncoderConfigurations *rq,
                                         struct _trt__GetAudioEncoderConfigurationsResponse *rs) {
  return run("trt:GetAudioEncoderConfigurations", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->__sizeConfigurations = 1;
    r->Configurations = media_test::sample_audio_encoder_configuration(s);
    return 0;
  });
}

// The singular form returns one pointer and has no count to set. Its content is the same record
// that the plural handler lists, so both answers agree.
int __trt__GetVideoSourceConfiguration(struct soap *soap, struct _trt__GetVideoSourceConfiguration *rq,
                                       struct _trt__GetVideoSourceConfigurationResponse *rs) {
  return run("trt:GetVideoSourceConfiguration", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->Configuration = media_test::sample_video_source_configuration(s);
    return 0;
  });
}

int __trt__GetVideoEncoderConfiguration(struct soap *soap, struct _trt__GetVideoEncoderConfiguration *rq,
                                        struct _trt__GetVideoEncoderConfigurationResponse *rs) {
  return run("trt:GetVideoEncoderConfiguration", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->Configuration = media_test::sample_video_encoder_configuration(s);
    return 0;
  });
}

int __trt__GetAudioSourceConfiguration(struct soap *soap, struct _trt__GetAudioSourceConfiguration *rq,
                                       struct _trt__GetAudioSourceConfigurationResponse *rs) {
  return run("trt:GetAudioSourceConfiguration", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->Configuration = media_test::sample_audio_source_configuration(s);
    return 0;
  });
}

int __trt__GetAudioEncoderConfiguration(struct soap *soap, struct _trt__GetAudioEncoderConfiguration *rq,
                                        struct _trt__GetAudioEncoderConfigurationResponse *rs) {
  return run("trt:GetAudioEncoderConfiguration", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->Configuration = media_test::sample_audio_encoder_configuration(s);
    return 0;
  });
}

// Nothing is filled in here; answer_as_given takes the place of the lambda.
// SetSynchronizationPoint, SetOSD and DeleteOSD do the same.
int __trt__SetVideoEncoderConfiguration(struct soap *soap, struct _trt__SetVideoEncoderConfiguration *rq,
                                        struct _trt__SetVideoEncoderConfigurationResponse *rs) {
  return run("trt:SetVideoEncoderConfiguration", soap, rq, rs, vesk_test::answer_as_given);
}

int __trt__GetVideoEncoderConfigurationOptions(struct soap *soap, struct _trt__GetVideoEncoderConfigurationOptions *rq,
                                               struct _trt__GetVideoEncoderConfigurationOptionsResponse *rs) {
  return run("trt:GetVideoEncoderConfigurationOptions", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->Options = media_test::sample_encoder_options(s);
    return 0;
  });
}

// The address is fixed, so the profile and transport in the request have no influence on the
// default answer.
int __trt__GetStreamUri(struct soap *soap, struct _trt__GetStreamUri *rq, struct _trt__GetStreamUriResponse *rs) {
  return run("trt:GetStreamUri", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->MediaUri = media_uri(s, "rtsp://192.168.1.10:554/Streaming/Channels/101");
    return 0;
  });
}

int __trt__SetSynchronizationPoint(struct soap *soap, struct _trt__SetSynchronizationPoint *rq,
                                   struct _trt__SetSynchronizationPointResponse *rs) {
  return run("trt:SetSynchronizationPoint", soap, rq, rs, vesk_test::answer_as_given);
}

int __trt__GetSnapshotUri(struct soap *soap, struct _trt__GetSnapshotUri *rq, struct _trt__GetSnapshotUriResponse *rs) {
  return run("trt:GetSnapshotUri", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->MediaUri = media_uri(s, "http://192.168.1.10/onvif/snapshot?channel=1");
    return 0;
  });
}

int __trt__GetOSDs(struct soap *soap, struct _trt__GetOSDs *rq, struct _trt__GetOSDsResponse *rs) {
  return run("trt:GetOSDs", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    // As in GetProfiles, both records are copied into one block because the response needs them
    // adjacent. The text overlay comes first and the image second, and the response keeps that
    // order.
    auto *o = static_cast<tt__OSDConfiguration *>(soap_malloc(s, 2 * sizeof(tt__OSDConfiguration)));
    o[0] = *media_test::sample_text_osd(s);
    o[1] = *media_test::sample_image_osd(s);
    r->__sizeOSDs = 2;
    r->OSDs = o;
    return 0;
  });
}

// Answers with the text overlay even when the request names OSD_Image_1.
int __trt__GetOSD(struct soap *soap, struct _trt__GetOSD *rq, struct _trt__GetOSDResponse *rs) {
  return run("trt:GetOSD", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->OSD = media_test::sample_text_osd(s);
    return 0;
  });
}

int __trt__GetOSDOptions(struct soap *soap, struct _trt__GetOSDOptions *rq, struct _trt__GetOSDOptionsResponse *rs) {
  return run("trt:GetOSDOptions", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    r->OSDOptions = media_test::sample_osd_options(s);
    return 0;
  });
}

int __trt__SetOSD(struct soap *soap, struct _trt__SetOSD *rq, struct _trt__SetOSDResponse *rs) {
  return run("trt:SetOSD", soap, rq, rs, vesk_test::answer_as_given);
}

// The token differs from those of the two sample overlays, so a test can tell a created one apart.
// The overlay in the request is not stored, and GetOSDs still lists the same two by default.
int __trt__CreateOSD(struct soap *soap, struct _trt__CreateOSD *rq, struct _trt__CreateOSDResponse *rs) {
  return run("trt:CreateOSD", soap, rq, rs, [](struct soap *, auto *, auto *r) {
    r->OSDToken = text("OSD_New_1");
    return 0;
  });
}

int __trt__DeleteOSD(struct soap *soap, struct _trt__DeleteOSD *rq, struct _trt__DeleteOSDResponse *rs) {
  return run("trt:DeleteOSD", soap, rq, rs, vesk_test::answer_as_given);
}

}  // extern "C"
