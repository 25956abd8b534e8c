// SPDX-License-Identifier: MIT
// The companion set through libvesk_companion: every operation reached by
// its action and by its element once the context has the companion's rows,
// the requests read into their records, and every response written as the
// official schemas have it.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "vesk/companion/companion.h"

using namespace vesk_test;

namespace {

// Stub handlers with fixed answers are linked against the companion library, and a table of
// requests drives each operation through exchange twice, once by element and once by action.
// Handlers build their responses from context memory with make, text and value, and some write
// what they read from the request into the shared map seen, under the operation's local name. The
// test clears seen before each exchange and compares the entry afterwards. companion_context must
// run as the setup step, since it gives the context the namespaces and rows these requests need.
template <typename T>
T *make(struct soap *soap, int n = 1) {
  // The memory belongs to the soap context, so the handlers hand it out in their responses and
  // never free it themselves.
  auto *p = static_cast<T *>(soap_malloc(soap, n * sizeof(T)));
  // Zeroing lets callers fill in only the fields they care about: pointers left alone are null,
  // counts are 0 and numbers are 0. It also limits T to plain C records, since no constructor
  // runs.
  std::memset(p, 0, n * sizeof(T));
  return p;
}
char *text(struct soap *soap, const char *s) { return soap_strdup(soap, s); }
template <typename T>
T *value(struct soap *soap, T v) {
  // Optional scalars are pointers in these records, so a present value needs storage of its own. T
  // comes from the argument and has to match the field exactly: MaxRecordings takes 1.0f because
  // an int pointer would not convert to a float pointer.
  T *p = make<T>(soap);
  *p = v;
  return p;
}

struct tt__IntRange *range(struct soap *soap, int min, int max) {
  auto *r = make<struct tt__IntRange>(soap);
  r->Min = min;
  r->Max = max;
  return r;
}

// The third number goes into Zoom->x, because the zoom vector has a single axis. GetStatus passes
// 0.5, -0.25 and 0, which gives pan 0.5, tilt -0.25 and a zoom that is present with value 0 rather
// than left out.
struct tt__PTZVector *vector(struct soap *soap, float x, float y, float z) {
  auto *v = make<struct tt__PTZVector>(soap);
  v->PanTilt = make<struct tt__Vector2D>(soap);
  v->PanTilt->x = x;
  v->PanTilt->y = y;
  v->PanTilt->space = text(soap, "http://www.onvif.org/ver10/tptz/PanTiltSpaces/PositionGenericSpace");
  v->Zoom = make<struct tt__Vector1D>(soap);
  v->Zoom->x = z;
  v->Zoom->space = text(soap, "http://www.onvif.org/ver10/tptz/ZoomSpaces/PositionGenericSpace");
  return v;
}

// Shared by the first media service's compatible-configurations answer and by two answers of the
// second one, so a change here alters all three. Bounds->x and Bounds->y are never set and stay 0
// from make, giving a 1920 by 1080 rectangle at the origin.
struct tt__VideoSourceConfiguration *source_configuration(struct soap *soap) {
  auto *c = make<struct tt__VideoSourceConfiguration>(soap);
  c->Name = text(soap, "Source");
  c->UseCount = 1;
  c->token = text(soap, "VideoSourceConfig_1");
  c->SourceToken = text(soap, "VideoSource_1");
  c->Bounds = make<struct tt__IntRectangle>(soap);
  c->Bounds->width = 1920;
  c->Bounds->height = 1080;
  return c;
}

// What the handlers saw, by operation.
std::map<std::string, std::string> seen;

// GetRecordings and GetRecordingConfiguration both answer with this record, so they describe the
// recording alike. The retention time is an ISO 8601 duration kept as text; PT0S is zero seconds.
struct tt__RecordingConfiguration *recording_configuration(struct soap *soap) {
  auto *c = make<struct tt__RecordingConfiguration>(soap);
  c->Source = make<struct tt__RecordingSourceInformation>(soap);
  c->Source->SourceId = text(soap, "http://192.0.2.10/onvif/device_service");
  c->Source->Name = text(soap, "Camera");
  c->Source->Location = text(soap, "Gate");
  c->Source->Description = text(soap, "Main camera");
  c->Source->Address = text(soap, "http://192.0.2.10/onvif/device_service");
  c->Content = text(soap, "Continuous");
  c->MaximumRetentionTime = text(soap, "PT0S");
  return c;
}

// One track record for both GetRecordings and GetTrackConfiguration, so the list and the single
// lookup agree.
struct tt__TrackConfiguration *track_configuration(struct soap *soap) {
  auto *t = make<struct tt__TrackConfiguration>(soap);
  t->TrackType = tt__TrackType__Video;
  t->Description = text(soap, "Video");
  return t;
}

}  // namespace

// ---- handlers: each answers with a complete response ------------------------

extern "C" {

// A repeated element is a count plus a pointer to contiguous records, so __sizeUser and the number
// given to make must stay equal. The passwords are left null in both users.
int __tds__GetUsers(struct soap *soap, struct _tds__GetUsers *, struct _tds__GetUsersResponse *r) {
  r->__sizeUser = 2;
  r->User = make<struct tt__User>(soap, 2);
  r->User[0].Username = text(soap, "admin");
  r->User[0].UserLevel = tt__UserLevel__Administrator;
  r->User[1].Username = text(soap, "viewer");
  r->User[1].UserLevel = tt__UserLevel__User;
  return 0;
}
// Writes name, password and the level's integer value, so the table's Operator request becomes
// "op:secret:1". With any other number of users nothing is recorded, and the test then compares an
// empty string with the expected one and fails, although the handler itself still returns 0.
int __tds__CreateUsers(struct soap *, struct _tds__CreateUsers *q, struct _tds__CreateUsersResponse *) {
  if (q && q->__sizeUser == 1)
    seen["CreateUsers"] = std::string(q->User[0].Username) + ":" + (q->User[0].Password ? q->User[0].Password : "") +
                          ":" + std::to_string(q->User[0].UserLevel);
  return 0;
}
// Here the repeated element is an array of string pointers, not of records. The count must be
// exactly 2 before both entries are read; the request's a and b come out as "a,b", which also
// shows that their order was kept.
int __tds__DeleteUsers(struct soap *, struct _tds__DeleteUsers *q, struct _tds__DeleteUsersResponse *) {
  if (q && q->__sizeUsername == 2) seen["DeleteUsers"] = std::string(q->Username[0]) + "," + q->Username[1];
  return 0;
}
// Only the level is recorded: the request says User, whose enumerator is 2. The request carries no
// password, so that field is not looked at.
int __tds__SetUser(struct soap *, struct _tds__SetUser *q, struct _tds__SetUserResponse *) {
  if (q && q->__sizeUser == 1) seen["SetUser"] = std::to_string(q->User[0].UserLevel);
  return 0;
}
int __tds__GetWsdlUrl(struct soap *soap, struct _tds__GetWsdlUrl *, struct _tds__GetWsdlUrlResponse *r) {
  r->WsdlUrl = text(soap, "http://www.onvif.org/Documents/Specifications.aspx");
  return 0;
}
int __tds__GetDiscoveryMode(struct soap *, struct _tds__GetDiscoveryMode *, struct _tds__GetDiscoveryModeResponse *r) {
  r->DiscoveryMode = tt__DiscoveryMode__NonDiscoverable;
  return 0;
}
int __tds__SetDiscoveryMode(struct soap *, struct _tds__SetDiscoveryMode *q, struct _tds__SetDiscoveryModeResponse *) {
  if (q) seen["SetDiscoveryMode"] = std::to_string(q->DiscoveryMode);
  return 0;
}
// Two counts are checked because each protocol holds its own repeated Port list. For RTSP on port
// 554 the result is "2:554", where 2 is the enumerator's value and not a position in the request.
int __tds__SetNetworkProtocols(struct soap *, struct _tds__SetNetworkProtocols *q,
                               struct _tds__SetNetworkProtocolsResponse *) {
  if (q && q->__sizeNetworkProtocols == 1 && q->NetworkProtocols[0].__sizePort == 1)
    seen["SetNetworkProtocols"] = std::to_string(q->NetworkProtocols[0].Name) + ":" +
                                  std::to_string(q->NetworkProtocols[0].Port[0]);
  return 0;
}
int __tds__GetEndpointReference(struct soap *soap, struct _tds__GetEndpointReference *,
                                struct _tds__GetEndpointReferenceResponse *r) {
  r->GUID = text(soap, "urn:uuid:5f5a69c2-e0ae-504f-829b-00fa0e8a0d5e");
  return 0;
}
// Each range has equal ends, so the only bounds offered are offset 0,0 and size 1920 by 1080, the
// same rectangle source_configuration reports. The token list is an array of char pointers, so it
// takes an allocation for the one-element array besides the string itself.
int __trt__GetVideoSourceConfigurationOptions(struct soap *soap, struct _trt__GetVideoSourceConfigurationOptions *,
                                              struct _trt__GetVideoSourceConfigurationOptionsResponse *r) {
  auto *o = make<struct tt__VideoSourceConfigurationOptions>(soap);
  o->BoundsRange = make<struct tt__IntRectangleRange>(soap);
  o->BoundsRange->XRange = range(soap, 0, 0);
  o->BoundsRange->YRange = range(soap, 0, 0);
  o->BoundsRange->WidthRange = range(soap, 1920, 1920);
  o->BoundsRange->HeightRange = range(soap, 1080, 1080);
  o->__sizeVideoSourceTokensAvailable = 1;
  o->VideoSourceTokensAvailable = make<char *>(soap);
  o->VideoSourceTokensAvailable[0] = text(soap, "VideoSource_1");
  o->MaximumNumberOfProfiles = value(soap, 3);
  r->Options = o;
  return 0;
}
// Bounds is reached through two pointers, and both are tested before use. The request asks for
// width 1280, unlike the 1920 in the answers built here, so "VideoSourceConfig_1:1280" can only
// come from the request.
int __trt__SetVideoSourceConfiguration(struct soap *, struct _trt__SetVideoSourceConfiguration *q,
                                       struct _trt__SetVideoSourceConfigurationResponse *) {
  if (q && q->Configuration && q->Configuration->Bounds)
    seen["SetVideoSourceConfiguration"] = std::string(q->Configuration->token) + ":" +
                                          std::to_string(q->Configuration->Bounds->width);
  return 0;
}
// A single record serves as an array of length 1, which is why c is assigned straight to
// Configurations. RateControl and the codec details stay null, while Multicast is filled down to
// its address; its remaining number fields keep the zeros from make.
int __trt__GetCompatibleVideoEncoderConfigurations(struct soap *soap,
                                                   struct _trt__GetCompatibleVideoEncoderConfigurations *,
                                                   struct _trt__GetCompatibleVideoEncoderConfigurationsResponse *r) {
  auto *c = make<struct tt__VideoEncoderConfiguration>(soap);
  c->Name = text(soap, "Main");
  c->UseCount = 1;
  c->token = text(soap, "VideoEncoderConfig_1");
  c->Encoding = tt__VideoEncoding__H264;
  c->Resolution = make<struct tt__VideoResolution>(soap);
  c->Resolution->Width = 1920;
  c->Resolution->Height = 1080;
  c->Quality = 5;
  c->Multicast = make<struct tt__MulticastConfiguration>(soap);
  c->Multicast->Address = make<struct tt__IPAddress>(soap);
  c->Multicast->Address->Type = tt__IPType__IPv4;
  c->Multicast->Address->IPv4Address = text(soap, "0.0.0.0");
  c->SessionTimeout = text(soap, "PT60S");
  r->__sizeConfigurations = 1;
  r->Configurations = c;
  return 0;
}
int __trt__GetCompatibleVideoSourceConfigurations(struct soap *soap,
                                                  struct _trt__GetCompatibleVideoSourceConfigurations *,
                                                  struct _trt__GetCompatibleVideoSourceConfigurationsResponse *r) {
  r->__sizeConfigurations = 1;
  r->Configurations = source_configuration(soap);
  return 0;
}
// TotalNumber is a plain field and is always present, whereas H264 is a pointer and needs value.
// The counts for other encodings stay null, meaning not given.
int __trt__GetGuaranteedNumberOfVideoEncoderInstances(
    struct soap *soap, struct _trt__GetGuaranteedNumberOfVideoEncoderInstances *,
    struct _trt__GetGuaranteedNumberOfVideoEncoderInstancesResponse *r) {
  r->TotalNumber = 2;
  r->H264 = value(soap, 2);
  return 0;
}
// Pan and tilt are reported as moving while zoom is idle, so the two halves of MoveStatus carry
// different values and a mix-up between them would show in the response.
int __tptz__GetStatus(struct soap *soap, struct _tptz__GetStatus *, struct _tptz__GetStatusResponse *r) {
  auto *s = make<struct tt__PTZStatus>(soap);
  s->Position = vector(soap, 0.5f, -0.25f, 0);
  s->MoveStatus = make<struct tt__PTZMoveStatus>(soap);
  s->MoveStatus->PanTilt = value(soap, tt__MoveStatus__MOVING);
  s->MoveStatus->Zoom = value(soap, tt__MoveStatus__IDLE);
  s->UtcTime = 1767225600;  // 2026-01-01T00:00:00Z
  r->PTZStatus = s;
  return 0;
}
// Takes pan from Position and zoom from Speed to prove that the two vectors are read separately.
// The request's Position has zoom 0.75 and its Speed has zoom 0.25, giving "0.500000,0.250000";
// std::to_string prints six decimals. Speed's PanTilt is absent from the request, so it must not
// be required here.
int __tptz__AbsoluteMove(struct soap *, struct _tptz__AbsoluteMove *q, struct _tptz__AbsoluteMoveResponse *) {
  if (q && q->Position && q->Position->PanTilt && q->Speed && q->Speed->Zoom)
    seen["AbsoluteMove"] = std::to_string(q->Position->PanTilt->x) + "," + std::to_string(q->Speed->Zoom->x);
  return 0;
}
// Records the tilt, the negative component of the shared vector, so the sign is covered as well: y
// of -0.25 becomes "-0.250000".
int __tptz__RelativeMove(struct soap *, struct _tptz__RelativeMove *q, struct _tptz__RelativeMoveResponse *) {
  if (q && q->Translation && q->Translation->PanTilt) seen["RelativeMove"] = std::to_string(q->Translation->PanTilt->y);
  return 0;
}
// A null token is recorded as an empty string, since building a std::string from null is
// undefined. GotoHomePosition and SetHomePosition have the same request shape; the table sends
// Profile_1 to one and Profile_2 to the other to tell them apart.
int __tptz__GotoHomePosition(struct soap *, struct _tptz__GotoHomePosition *q,
                             struct _tptz__GotoHomePositionResponse *) {
  if (q) seen["GotoHomePosition"] = q->ProfileToken ? q->ProfileToken : "";
  return 0;
}
int __tptz__SetHomePosition(struct soap *, struct _tptz__SetHomePosition *q, struct _tptz__SetHomePositionResponse *) {
  if (q) seen["SetHomePosition"] = q->ProfileToken ? q->ProfileToken : "";
  return 0;
}
int __timg__GetStatus(struct soap *soap, struct _timg__GetStatus *, struct _timg__GetStatusResponse *r) {
  r->Status = make<struct tt__ImagingStatus20>(soap);
  r->Status->FocusStatus20 = make<struct tt__FocusStatus20>(soap);
  r->Status->FocusStatus20->Position = 0.5f;
  r->Status->FocusStatus20->MoveStatus = tt__MoveStatus__IDLE;
  return 0;
}
// False is sent through a pointer so that it differs from null: DynamicRecordings is stated to be
// false rather than left out. Encoding packs a space-separated list into one string.
int __trc__GetServiceCapabilities(struct soap *soap, struct _trc__GetServiceCapabilities *,
                                  struct _trc__GetServiceCapabilitiesResponse *r) {
  r->Capabilities = make<struct trc__Capabilities>(soap);
  r->Capabilities->DynamicRecordings = value(soap, xsd__boolean__false_);
  r->Capabilities->Encoding = text(soap, "H264 JPEG");
  r->Capabilities->MaxRecordings = value(soap, 1.0f);
  r->Capabilities->MaxRecordingJobs = value(soap, 1);
  return 0;
}
// The tracks sit one level deeper than the recordings: the item points to a list record, and that
// list holds the count and the array. Both __sizeTrack and __sizeRecordingItem have to be set,
// because an array whose count stays 0 counts as empty.
int __trc__GetRecordings(struct soap *soap, struct _trc__GetRecordings *, struct _trc__GetRecordingsResponse *r) {
  auto *item = make<struct tt__GetRecordingsResponseItem>(soap);
  item->RecordingToken = text(soap, "Recording_1");
  item->Configuration = recording_configuration(soap);
  item->Tracks = make<struct tt__GetTracksResponseList>(soap);
  item->Tracks->__sizeTrack = 1;
  item->Tracks->Track = make<struct tt__GetTracksResponseItem>(soap);
  item->Tracks->Track->TrackToken = text(soap, "VideoTrack_1");
  item->Tracks->Track->Configuration = track_configuration(soap);
  r->__sizeRecordingItem = 1;
  r->RecordingItem = item;
  return 0;
}
int __trc__GetRecordingConfiguration(struct soap *soap, struct _trc__GetRecordingConfiguration *,
                                     struct _trc__GetRecordingConfigurationResponse *r) {
  r->RecordingConfiguration = recording_configuration(soap);
  return 0;
}
// Joins both tokens with a slash, giving "Recording_1/VideoTrack_1", so swapped or merged fields
// would be noticed. The answer itself does not depend on the tokens.
int __trc__GetTrackConfiguration(struct soap *soap, struct _trc__GetTrackConfiguration *q,
                                 struct _trc__GetTrackConfigurationResponse *r) {
  if (q) seen["GetTrackConfiguration"] = std::string(q->RecordingToken) + "/" + q->TrackToken;
  r->TrackConfiguration = track_configuration(soap);
  return 0;
}
// The tokens tie in with the other recording answers: Recording_1 and VideoTrack_1 are the ones
// GetRecordings lists, and Profile_1 is the source. In this record Source holds its tracks
// directly, as __sizeTracks and Tracks.
int __trc__GetRecordingJobs(struct soap *soap, struct _trc__GetRecordingJobs *, struct _trc__GetRecordingJobsResponse *r) {
  auto *job = make<struct tt__GetRecordingJobsResponseItem>(soap);
  job->JobToken = text(soap, "RecordingJob_1");
  job->JobConfiguration = make<struct tt__RecordingJobConfiguration>(soap);
  job->JobConfiguration->RecordingToken = text(soap, "Recording_1");
  job->JobConfiguration->Mode = text(soap, "Active");
  job->JobConfiguration->Priority = 1;
  job->JobConfiguration->__sizeSource = 1;
  job->JobConfiguration->Source = make<struct tt__RecordingJobSource>(soap);
  job->JobConfiguration->Source->SourceToken = make<struct tt__SourceReference>(soap);
  job->JobConfiguration->Source->SourceToken->Token = text(soap, "Profile_1");
  job->JobConfiguration->Source->SourceToken->Type = text(soap, "http://www.onvif.org/ver10/schema/Profile");
  job->JobConfiguration->Source->__sizeTracks = 1;
  job->JobConfiguration->Source->Tracks = make<struct tt__RecordingJobTrack>(soap);
  job->JobConfiguration->Source->Tracks->SourceTag = text(soap, "V");
  job->JobConfiguration->Source->Tracks->Destination = text(soap, "VideoTrack_1");
  r->__sizeJobItem = 1;
  r->JobItem = job;
  return 0;
}
// Unlike the job configuration, the state's Tracks field is a pointer to a wrapper record that has
// its own __sizeTrack and Track. Copying the shape of one handler to the other would not compile
// or would leave the list empty.
int __trc__GetRecordingJobState(struct soap *soap, struct _trc__GetRecordingJobState *,
                                struct _trc__GetRecordingJobStateResponse *r) {
  auto *s = make<struct tt__RecordingJobStateInformation>(soap);
  s->RecordingToken = text(soap, "Recording_1");
  s->State = text(soap, "Active");
  s->__sizeSources = 1;
  s->Sources = make<struct tt__RecordingJobStateSource>(soap);
  s->Sources->SourceToken = make<struct tt__SourceReference>(soap);
  s->Sources->SourceToken->Token = text(soap, "Profile_1");
  s->Sources->State = text(soap, "Active");
  s->Sources->Tracks = make<struct tt__RecordingJobStateTracks>(soap);
  s->Sources->Tracks->__sizeTrack = 1;
  s->Sources->Tracks->Track = make<struct tt__RecordingJobStateTrack>(soap);
  s->Sources->Tracks->Track->SourceTag = text(soap, "V");
  s->Sources->Tracks->Track->Destination = text(soap, "VideoTrack_1");
  s->Sources->Tracks->Track->State = text(soap, "Active");
  r->State = s;
  return 0;
}
int __trc__GetRecordingOptions(struct soap *soap, struct _trc__GetRecordingOptions *,
                               struct _trc__GetRecordingOptionsResponse *r) {
  r->Options = make<struct trc__RecordingOptions>(soap);
  r->Options->Job = make<struct trc__JobOptions>(soap);
  // A pointer to 0 states that no further job can be created, while a null pointer would leave the
  // element out.
  r->Options->Job->Spare = value(soap, 0);
  r->Options->Job->CompatibleSources = text(soap, "Profile_1");
  r->Options->Track = make<struct trc__TrackOptions>(soap);
  r->Options->Track->SpareTotal = value(soap, 0);
  return 0;
}

// The second media service's encoder record differs from the first one's: Encoding is text, so
// "H265" needs no enumerator, and GovLength and Profile belong to the record itself. GovLength is
// optional and goes through value; the rate limits are plain numbers. Used by GetProfiles and
// GetVideoEncoderConfigurations.
struct tt__VideoEncoder2Configuration *encoder2(struct soap *soap) {
  auto *c = make<struct tt__VideoEncoder2Configuration>(soap);
  c->Name = text(soap, "Main");
  c->UseCount = 1;
  c->token = text(soap, "VideoEncoderConfig_1");
  c->Encoding = text(soap, "H265");
  c->Resolution = make<struct tt__VideoResolution2>(soap);
  c->Resolution->Width = 1920;
  c->Resolution->Height = 1080;
  c->RateControl = make<struct tt__VideoRateControl2>(soap);
  c->RateControl->FrameRateLimit = 25;
  c->RateControl->BitrateLimit = 4096;
  c->RateControl->ConstantBitRate = value(soap, xsd__boolean__false_);
  c->Quality = 5;
  c->GovLength = value(soap, 50);
  c->Profile = text(soap, "Main");
  return c;
}

int __tr2__GetServiceCapabilities(struct soap *soap, struct _tr2__GetServiceCapabilities *,
                                  struct _tr2__GetServiceCapabilitiesResponse *r) {
  r->Capabilities = make<struct tr2__Capabilities2>(soap);
  r->Capabilities->ProfileCapabilities = make<struct tr2__ProfileCapabilities>(soap);
  r->Capabilities->ProfileCapabilities->MaximumNumberOfProfiles = value(soap, 2);
  r->Capabilities->ProfileCapabilities->ConfigurationsSupported = text(soap, "VideoSource VideoEncoder");
  r->Capabilities->StreamingCapabilities = make<struct tr2__StreamingCapabilities>(soap);
  r->Capabilities->StreamingCapabilities->RTSPStreaming = value(soap, xsd__boolean__true_);
  r->Capabilities->SnapshotUri = value(soap, xsd__boolean__true_);
  return 0;
}
// Records the number of requested types followed by the first one, so one type All gives "1All".
// With no types it records "0" and does not touch the array, which may then be null.
int __tr2__GetProfiles(struct soap *soap, struct _tr2__GetProfiles *q, struct _tr2__GetProfilesResponse *r) {
  if (q) seen["GetProfiles"] = std::to_string(q->__sizeType) + (q->__sizeType ? q->Type[0] : "");
  r->__sizeProfiles = 1;
  r->Profiles = make<struct tr2__MediaProfile>(soap);
  r->Profiles->Name = text(soap, "Main");
  r->Profiles->token = text(soap, "Profile_1");
  r->Profiles->fixed = value(soap, xsd__boolean__true_);
  r->Profiles->Configurations = make<struct tr2__ConfigurationSet>(soap);
  r->Profiles->Configurations->VideoSource = source_configuration(soap);
  r->Profiles->Configurations->VideoEncoder = encoder2(soap);
  return 0;
}
int __tr2__GetStreamUri(struct soap *soap, struct _tr2__GetStreamUri *q, struct _tr2__GetStreamUriResponse *r) {
  if (q) seen["GetStreamUri"] = q->Protocol ? q->Protocol : "";
  r->Uri = text(soap, "rtsp://192.0.2.10:554/stream/Profile_1");
  return 0;
}
int __tr2__GetSnapshotUri(struct soap *soap, struct _tr2__GetSnapshotUri *, struct _tr2__GetSnapshotUriResponse *r) {
  r->Uri = text(soap, "http://192.0.2.10/onvif/snapshot/Profile_1");
  return 0;
}
int __tr2__GetVideoSourceConfigurations(struct soap *soap, struct _tr2__GetVideoSourceConfigurations *,
                                        struct _tr2__GetVideoSourceConfigurationsResponse *r) {
  r->__sizeConfigurations = 1;
  r->Configurations = source_configuration(soap);
  return 0;
}
int __tr2__GetVideoEncoderConfigurations(struct soap *soap, struct _tr2__GetVideoEncoderConfigurations *,
                                         struct _tr2__GetVideoEncoderConfigurationsResponse *r) {
  r->__sizeConfigurations = 1;
  r->Configurations = encoder2(soap);
  return 0;
}
int __tr2__GetVideoEncoderConfigurationOptions(struct soap *soap, struct _tr2__GetVideoEncoderConfigurationOptions *,
                                               struct _tr2__GetVideoEncoderConfigurationOptionsResponse *r) {
  auto *o = make<struct tt__VideoEncoder2ConfigurationOptions>(soap);
  o->Encoding = text(soap, "H264");
  o->QualityRange = make<struct tt__FloatRange>(soap);
  // Min is left at the 0 from make, so the quality range runs from 0 to 10.
  o->QualityRange->Max = 10;
  o->__sizeResolutionsAvailable = 1;
  o->ResolutionsAvailable = make<struct tt__VideoResolution2>(soap);
  o->ResolutionsAvailable->Width = 1920;
  o->ResolutionsAvailable->Height = 1080;
  o->BitrateRange = range(soap, 64, 8192);
  // In this record the GOP range and the frame rates are space-separated lists in a string, while
  // the bitrate is a range record with Min and Max.
  o->GovLengthRange = text(soap, "1 100");
  o->FrameRatesSupported = text(soap, "25 15 5");
  o->ProfilesSupported = text(soap, "Baseline Main High");
  r->__sizeOptions = 1;
  r->Options = o;
  return 0;
}
// GovLength comes from an optional attribute, so its pointer is tested and a missing one leaves
// the last part empty. The table's request gives "H265:1280:30", which covers a child element, a
// nested element and an attribute in one string.
int __tr2__SetVideoEncoderConfiguration(struct soap *, struct _tr2__SetVideoEncoderConfiguration *q,
                                        struct _tr2__SetVideoEncoderConfigurationResponse *) {
  if (q && q->Configuration && q->Configuration->Resolution)
    seen["SetVideoEncoderConfiguration"] = std::string(q->Configuration->Encoding) + ":" +
                                           std::to_string(q->Configuration->Resolution->Width) + ":" +
                                           (q->Configuration->GovLength ? std::to_string(*q->Configuration->GovLength) : "");
  return 0;
}

}  // extern "C"

namespace {

// The length is not known from this declaration, so readers of the array have to stop at the entry
// whose id is null.
extern "C" struct Namespace namespaces[];

// Copies the program's table up to, but not including, its terminator, adds the two prefixes for
// the recording and second media services, and then writes a new terminator. The null entry has to
// stay last, because anything after it would not be seen. The strings are shared with the original
// table, not duplicated.
std::vector<struct Namespace> table_with_recording() {
  std::vector<struct Namespace> t;
  for (const struct Namespace *n = namespaces; n->id; ++n) t.push_back(*n);
  t.push_back({"trc", "http://www.onvif.org/ver10/recording/wsdl", nullptr, nullptr});
  t.push_back({"tr2", "http://www.onvif.org/ver20/media/wsdl", nullptr, nullptr});
  t.push_back({nullptr, nullptr, nullptr, nullptr});
  return t;
}

// Runs as the setup step of an exchange. The table is static, so it is built on the first call and
// lives until the program ends, and a context may go on using the pointer. ASSERT_EQ needs a void
// function and on failure leaves only this one, not the calling test.
void companion_context(struct soap *soap) {
  static const std::vector<struct Namespace> table = table_with_recording();
  soap_set_namespaces(soap, table.data());
  ASSERT_EQ(VeskCompanion_register(soap), SOAP_OK);
}

// Declares each prefix the table's requests use, on the request element itself. The leading space
// matters, because the string is placed directly after the element name.
const char kNs[] =
    " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\""
    " xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\" xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\""
    " xmlns:trc=\"http://www.onvif.org/ver10/recording/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\""
    " xmlns:tr2=\"http://www.onvif.org/ver20/media/wsdl\"";

// One request of the table. Its element names the operation, finds the action and supplies the
// local name under which the handler records. The content is a std::string, not a literal, because
// some rows are joined from pieces at start-up.
struct Op {
  const char *element;  // "svc:Operation"
  std::string content;  // the request element's children
  const char *seen;     // what the handler saw, "" when not checked
};

// Has to stay above kOps: both are initialised at start-up, in the order they stand in the file,
// and two rows of the table copy this string. The zoom has no space attribute, so requests without
// one are covered too.
const std::string kVector =
    "<tt:PanTilt x=\"0.5\" y=\"-0.25\" space=\"http://www.onvif.org/ver10/tptz/PanTiltSpaces/PositionGenericSpace\"/>"
    "<tt:Zoom x=\"0.75\"/>";

// One row per companion operation; the order is free, because the action is looked up by element
// name. Digits in the expected strings are enumerator values as the handlers print them, such as 1
// for Operator and 1 for NonDiscoverable. Operations whose handler records nothing must keep an
// empty last field.
const Op kOps[] = {
    {"tds:GetUsers", "", ""},
    {"tds:CreateUsers",
     "<tds:User><tt:Username>op</tt:Username><tt:Password>secret</tt:Password><tt:UserLevel>Operator</tt:UserLevel>"
     "</tds:User>",
     "op:secret:1"},
    {"tds:DeleteUsers", "<tds:Username>a</tds:Username><tds:Username>b</tds:Username>", "a,b"},
    {"tds:SetUser", "<tds:User><tt:Username>op</tt:Username><tt:UserLevel>User</tt:UserLevel></tds:User>", "2"},
    {"tds:GetWsdlUrl", "", ""},
    {"tds:GetDiscoveryMode", "", ""},
    {"tds:SetDiscoveryMode", "<tds:DiscoveryMode>NonDiscoverable</tds:DiscoveryMode>", "1"},
    {"tds:SetNetworkProtocols",
     "<tds:NetworkProtocols><tt:Name>RTSP</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>554</tt:Port>"
     "</tds:NetworkProtocols>",
     "2:554"},
    {"tds:GetEndpointReference", "", ""},
    {"trt:GetVideoSourceConfigurationOptions", "<trt:ConfigurationToken>VideoSourceConfig_1</trt:ConfigurationToken>", ""},
    {"trt:SetVideoSourceConfiguration",
     "<trt:Configuration token=\"VideoSourceConfig_1\"><tt:Name>S</tt:Name><tt:UseCount>1</tt:UseCount>"
     "<tt:SourceToken>VideoSource_1</tt:SourceToken><tt:Bounds x=\"0\" y=\"0\" width=\"1280\" height=\"720\"/>"
     "</trt:Configuration><trt:ForcePersistence>true</trt:ForcePersistence>",
     "VideoSourceConfig_1:1280"},
    {"trt:GetCompatibleVideoEncoderConfigurations", "<trt:ProfileToken>Profile_1</trt:ProfileToken>", ""},
    {"trt:GetCompatibleVideoSourceConfigurations", "<trt:ProfileToken>Profile_1</trt:ProfileToken>", ""},
    {"trt:GetGuaranteedNumberOfVideoEncoderInstances",
     "<trt:ConfigurationToken>VideoSourceConfig_1</trt:ConfigurationToken>", ""},
    {"tptz:GetStatus", "<tptz:ProfileToken>Profile_1</tptz:ProfileToken>", ""},
    {"tptz:AbsoluteMove",
     "<tptz:ProfileToken>Profile_1</tptz:ProfileToken><tptz:Position>" + kVector +
         "</tptz:Position><tptz:Speed><tt:Zoom x=\"0.25\"/></tptz:Speed>",
     "0.500000,0.250000"},
    {"tptz:RelativeMove",
     "<tptz:ProfileToken>Profile_1</tptz:ProfileToken><tptz:Translation>" + kVector + "</tptz:Translation>",
     "-0.250000"},
    {"tptz:GotoHomePosition", "<tptz:ProfileToken>Profile_1</tptz:ProfileToken>", "Profile_1"},
    {"tptz:SetHomePosition", "<tptz:ProfileToken>Profile_2</tptz:ProfileToken>", "Profile_2"},
    {"timg:GetStatus", "<timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken>", ""},
    {"trc:GetServiceCapabilities", "", ""},
    {"trc:GetRecordings", "", ""},
    {"trc:GetRecordingConfiguration", "<trc:RecordingToken>Recording_1</trc:RecordingToken>", ""},
    {"trc:GetTrackConfiguration",
     "<trc:RecordingToken>Recording_1</trc:RecordingToken><trc:TrackToken>VideoTrack_1</trc:TrackToken>",
     "Recording_1/VideoTrack_1"},
    {"trc:GetRecordingJobs", "", ""},
    {"trc:GetRecordingJobState", "<trc:JobToken>RecordingJob_1</trc:JobToken>", ""},
    {"trc:GetRecordingOptions", "<trc:RecordingToken>Recording_1</trc:RecordingToken>", ""},
    {"tr2:GetServiceCapabilities", "", ""},
    {"tr2:GetProfiles", "<tr2:Type>All</tr2:Type>", "1All"},
    {"tr2:GetStreamUri", "<tr2:Protocol>RtspUnicast</tr2:Protocol><tr2:ProfileToken>Profile_1</tr2:ProfileToken>",
     "RtspUnicast"},
    {"tr2:GetSnapshotUri", "<tr2:ProfileToken>Profile_1</tr2:ProfileToken>", ""},
    {"tr2:GetVideoSourceConfigurations", "", ""},
    {"tr2:GetVideoEncoderConfigurations", "<tr2:ProfileToken>Profile_1</tr2:ProfileToken>", ""},
    {"tr2:GetVideoEncoderConfigurationOptions", "", ""},
    {"tr2:SetVideoEncoderConfiguration",
     "<tr2:Configuration token=\"VideoEncoderConfig_1\" GovLength=\"30\" Profile=\"Main\"><tt:Name>Main</tt:Name>"
     "<tt:UseCount>1</tt:UseCount><tt:Encoding>H265</tt:Encoding><tt:Resolution><tt:Width>1280</tt:Width>"
     "<tt:Height>720</tt:Height></tt:Resolution><tt:Quality>4</tt:Quality></tr2:Configuration>",
     "H265:1280:30"},
};

// Linear search by exact element name, prefix included. An element without a row yields an empty
// string, which the test below takes to mean dispatch by element.
std::string action_of(const char *element) {
  for (size_t i = 0; i < VeskCompanion_count; ++i)
    if (std::strcmp(VeskCompanion_rows[i].element, element) == 0) return VeskCompanion_rows[i].action;
  return "";
}

TEST(Companion, EveryOperationByActionAndByElementWithASchemaValidAnswer) {
  // A companion operation added without a row in kOps fails here, before any request is sent.
  ASSERT_EQ(std::size(kOps), VeskCompanion_count);
  for (const Op &op : kOps) {
    // Skips the prefix and its colon: "tds:GetUsers" becomes "GetUsers", which serves both as the
    // key in seen and as the start of the response element's name.
    std::string local = std::strchr(op.element, ':') + 1;
    std::string body = std::string("<") + op.element + kNs + ">" + op.content + "</" + op.element + ">";
    // The empty action comes first and leaves only the body's element to select the operation; the
    // second pass sends the same body with the action from the companion's rows.
    for (const std::string &action : {std::string(), action_of(op.element)}) {
      SCOPED_TRACE(std::string(op.element) + (action.empty() ? " by element" : " by action"));
      // Without this, the second pass could succeed on the entry the first pass left behind.
      seen.clear();
      Result r = exchange(soap12(body, action), {.strict = true, .setup = companion_context});
      // A failed exchange ends the whole test, since the checks below would have no response to
      // look at. The trace above names the operation and the pass.
      ASSERT_EQ(r.rc, 0) << r.response;
      EXPECT_NE(body_of(r.response).find(local + "Response"), std::string::npos) << r.response;
      if (*op.seen) {
        // The subscript adds an empty entry when the handler recorded nothing, so a request that
        // was not read properly shows up as a mismatch with the non-empty expected text.
        EXPECT_EQ(seen[local], op.seen);
      }
      // Only the first pass hands its response on, so the same operation is not submitted for
      // schema validation twice.
      if (action.empty()) validate_later(op.element, r.response);
    }
  }
}

// Walks the rows and the operations by one shared index, so the two arrays must list the same
// operations in the same order.
TEST(Companion, EveryOperationHasItsAccessClass) {
  for (size_t i = 0; i < VeskCompanion_count; ++i) {
    std::string element = VeskCompanion_rows[i].element;
    // Turns the element name into the handler's name: "tds:GetUsers" splits at the colon into tds
    // and GetUsers and becomes "__tds__GetUsers".
    std::string handler = "__" + element.substr(0, element.find(':')) + "__" + element.substr(element.find(':') + 1);
    EXPECT_EQ(VeskCompanion_operations[i].handler, handler);
    EXPECT_EQ(VeskCompanion_access(handler.c_str()), VeskCompanion_operations[i].access);
  }
  // The loop shows only that the lookup agrees with the table; these three lines fix the actual
  // classes of a media read, a system write and a sensitive system read.
  EXPECT_EQ(VeskCompanion_access("__tptz__GetStatus"), VESK_ACCESS_READ_MEDIA);
  EXPECT_EQ(VeskCompanion_access("__tds__CreateUsers"), VESK_ACCESS_WRITE_SYSTEM);
  EXPECT_EQ(VeskCompanion_access("__tds__GetUsers"), VESK_ACCESS_READ_SYSTEM_SENSITIVE);
  // ContinuousMove is no companion operation although its service is covered, so -1 stands for an
  // unknown name; a null name gives the same result.
  EXPECT_EQ(VeskCompanion_access("__tptz__ContinuousMove"), -1);
  EXPECT_EQ(VeskCompanion_access(nullptr), -1);
}

TEST(Companion, TheTableStillAnswersItsOwnOperations) {
  // The library's own PTZ rows are unaffected by the companion's "tptz:" rows.
  Result r = exchange(soap12("<tptz:GetNodes xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\"/>"),
                      {.setup = companion_context});
  // Checks which operation was reached, not what was answered; the response is printed only to
  // explain a failure.
  EXPECT_EQ(last_operation, "tptz:GetNodes") << r.response;
}

}  // namespace
