/* SPDX-License-Identifier: MIT */
/*
 * The companion set: ONVIF Profile S and G operations beyond the library's
 * dispatch table, which clients and conformance tools call (users, WSDL URL,
 * discovery mode, network protocols, the endpoint reference; video source
 * options and compatible configurations; PTZ status and absolute, relative
 * and home moves; the imaging status; the recording service; Media2's
 * profiles, URIs and video source and encoder configurations).  Opt-in: a
 * host links libvesk_companion besides libvesk_server, gives each context
 * the companion's extension rows (VeskCompanion_register) and writes the
 * handlers __<service>__<operation> of the operations it serves; the
 * library's table is consulted first, so nothing it dispatches changes.
 *
 * Declared like the library's service headers (vesk/record.h,
 * vesk/declare.h), and served by the extension machinery of
 * vesk/extension.h; the records follow the official ONVIF schemas
 * (onvif.xsd, common.xsd, devicemgmt.wsdl, media.wsdl, ptz.wsdl,
 * imaging.wsdl, recording.wsdl, ver20 media.wsdl).  The namespace table
 * must bind "trc" to the recording service's namespace,
 * http://www.onvif.org/ver10/recording/wsdl, and "tr2" to Media2's,
 * http://www.onvif.org/ver20/media/wsdl.
 */
#ifndef VESK_COMPANION_H
#define VESK_COMPANION_H

#include <stddef.h>

#include "vesk/device_config.h"
#include "vesk/extension.h"
#include "vesk/media.h"
#include "vesk/search.h"
#include "vesk/tt.h"

/* ---- enumerations ----------------------------------------------------- */

#define VESK_ENUM_tt__UserLevel(E)                 \
  E(tt__UserLevel__Administrator, "Administrator") \
  E(tt__UserLevel__Operator,      "Operator")      \
  E(tt__UserLevel__User,          "User")          \
  E(tt__UserLevel__Anonymous,     "Anonymous")     \
  E(tt__UserLevel__Extended,      "Extended")
#define VESK_ENUM_tt__DiscoveryMode(E)                \
  E(tt__DiscoveryMode__Discoverable,    "Discoverable") \
  E(tt__DiscoveryMode__NonDiscoverable, "NonDiscoverable")
#define VESK_ENUM_tt__MoveStatus(E)      \
  E(tt__MoveStatus__IDLE,    "IDLE")     \
  E(tt__MoveStatus__MOVING,  "MOVING")   \
  E(tt__MoveStatus__UNKNOWN, "UNKNOWN")

#define VESK_COMPANION_ENUMS(X) \
  X(tt__UserLevel)              \
  X(tt__DiscoveryMode)          \
  X(tt__MoveStatus)

/* ---- device: users, discovery mode, endpoint reference ------------------ */

#define VESK_FIELDS_tt__UserExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* A user: GetUsers leaves Password null (the camera never returns one). */
#define VESK_FIELDS_tt__User(F)                              \
  F(Username,       STR,  VAL, 1, EL,   0)                   \
  F(Password,       STR,  VAL, 0, EL,   0)                   \
  F(UserLevel,      ENUM, VAL, 1, EL,   tt__UserLevel)       \
  F(Extension,      REC,  PTR, 0, EL,   tt__UserExtension)   \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)

#define VESK_FIELDS__tds__GetUsers(F)
#define VESK_FIELDS__tds__GetUsersResponse(F) \
  F(User, REC, ARR, 0, EL, tt__User)
#define VESK_FIELDS__tds__CreateUsers(F) \
  F(User, REC, ARR, 1, EL, tt__User)
#define VESK_FIELDS__tds__CreateUsersResponse(F)
#define VESK_FIELDS__tds__DeleteUsers(F) \
  F(Username, STR, ARR, 1, EL, 0)
#define VESK_FIELDS__tds__DeleteUsersResponse(F)
#define VESK_FIELDS__tds__SetUser(F) \
  F(User, REC, ARR, 1, EL, tt__User)
#define VESK_FIELDS__tds__SetUserResponse(F)
#define VESK_FIELDS__tds__GetWsdlUrl(F)
#define VESK_FIELDS__tds__GetWsdlUrlResponse(F) \
  F(WsdlUrl, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tds__GetDiscoveryMode(F)
#define VESK_FIELDS__tds__GetDiscoveryModeResponse(F) \
  F(DiscoveryMode, ENUM, VAL, 1, EL, tt__DiscoveryMode)
#define VESK_FIELDS__tds__SetDiscoveryMode(F) \
  F(DiscoveryMode, ENUM, VAL, 1, EL, tt__DiscoveryMode)
#define VESK_FIELDS__tds__SetDiscoveryModeResponse(F)
#define VESK_FIELDS__tds__SetNetworkProtocols(F) \
  F(NetworkProtocols, REC, ARR, 1, EL, tt__NetworkProtocol)
#define VESK_FIELDS__tds__SetNetworkProtocolsResponse(F)
#define VESK_FIELDS__tds__GetEndpointReference(F)
#define VESK_FIELDS__tds__GetEndpointReferenceResponse(F) \
  F(GUID,  STR, VAL,  1, EL, 0)                          \
  F(__any, ANY, LIST, 0, EL, 0)

/* ---- media: video source options, compatible configurations -------------- */

#define VESK_FIELDS_tt__IntRectangleRange(F)    \
  F(XRange,      REC, PTR, 1, EL, tt__IntRange) \
  F(YRange,      REC, PTR, 1, EL, tt__IntRange) \
  F(WidthRange,  REC, PTR, 1, EL, tt__IntRange) \
  F(HeightRange, REC, PTR, 1, EL, tt__IntRange)
#define VESK_FIELDS_tt__VideoSourceConfigurationOptionsExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* MaximumNumberOfProfiles is written when not null. */
#define VESK_FIELDS_tt__VideoSourceConfigurationOptions(F)                                     \
  F(BoundsRange,                REC,   PTR,  1, EL,   tt__IntRectangleRange)                    \
  F(VideoSourceTokensAvailable, TOKEN, ARR,  1, EL,   0)                                        \
  F(Extension,                  REC,   PTR,  0, EL,   tt__VideoSourceConfigurationOptionsExtension) \
  F(MaximumNumberOfProfiles,    INT,   PTR,  0, ATTR, 0)                                        \
  F(__anyAttribute,             ANY,   VAL,  0, ATTR, 0)

#define VESK_FIELDS__trt__GetVideoSourceConfigurationOptions(F) \
  F(ConfigurationToken, TOKEN, VAL, 0, EL, 0)                   \
  F(ProfileToken,       TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__trt__GetVideoSourceConfigurationOptionsResponse(F) \
  F(Options, REC, PTR, 1, EL, tt__VideoSourceConfigurationOptions)
#define VESK_FIELDS__trt__SetVideoSourceConfiguration(F)            \
  F(Configuration,    REC,  PTR, 1, EL, tt__VideoSourceConfiguration) \
  F(ForcePersistence, BOOL, VAL, 1, EL, 0)
#define VESK_FIELDS__trt__SetVideoSourceConfigurationResponse(F)
#define VESK_FIELDS__trt__GetCompatibleVideoEncoderConfigurations(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trt__GetCompatibleVideoEncoderConfigurationsResponse(F) \
  F(Configurations, REC, ARR, 0, EL, tt__VideoEncoderConfiguration)
#define VESK_FIELDS__trt__GetCompatibleVideoSourceConfigurations(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trt__GetCompatibleVideoSourceConfigurationsResponse(F) \
  F(Configurations, REC, ARR, 0, EL, tt__VideoSourceConfiguration)
#define VESK_FIELDS__trt__GetGuaranteedNumberOfVideoEncoderInstances(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
/* TotalNumber is always written; the per-encoding counts when not null. */
#define VESK_FIELDS__trt__GetGuaranteedNumberOfVideoEncoderInstancesResponse(F) \
  F(TotalNumber, INT, VAL, 1, EL, 0)                                          \
  F(JPEG,        INT, PTR, 0, EL, 0)                                          \
  F(H264,        INT, PTR, 0, EL, 0)                                          \
  F(MPEG4,       INT, PTR, 0, EL, 0)

/* ---- PTZ: status, absolute, relative and home moves ----------------------- */

#define VESK_FIELDS_tt__PTZMoveStatus(F)          \
  F(PanTilt, ENUM, PTR, 0, EL, tt__MoveStatus)    \
  F(Zoom,    ENUM, PTR, 0, EL, tt__MoveStatus)
/* Written as "tptz:PTZStatus"; UtcTime is always written. */
#define VESK_FIELDS_tt__PTZStatus(F)                       \
  F(Position,       REC, PTR,  0, EL,   tt__PTZVector)     \
  F(MoveStatus,     REC, PTR,  0, EL,   tt__PTZMoveStatus) \
  F(Error,          STR, VAL,  0, EL,   0)                 \
  F(UtcTime,        DT,  VAL,  1, EL,   0)                 \
  F(__any,          ANY, LIST, 0, EL,   0)                 \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)

#define VESK_FIELDS__tptz__GetStatus(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__GetStatusResponse(F) \
  F(PTZStatus, REC, PTR, 1, EL, tt__PTZStatus)
#define VESK_FIELDS__tptz__AbsoluteMove(F)        \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)           \
  F(Position,     REC,   PTR, 1, EL, tt__PTZVector) \
  F(Speed,        REC,   PTR, 0, EL, tt__PTZSpeed)
#define VESK_FIELDS__tptz__AbsoluteMoveResponse(F)
#define VESK_FIELDS__tptz__RelativeMove(F)           \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)              \
  F(Translation,  REC,   PTR, 1, EL, tt__PTZVector)  \
  F(Speed,        REC,   PTR, 0, EL, tt__PTZSpeed)
#define VESK_FIELDS__tptz__RelativeMoveResponse(F)
#define VESK_FIELDS__tptz__GotoHomePosition(F)    \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)           \
  F(Speed,        REC,   PTR, 0, EL, tt__PTZSpeed)
#define VESK_FIELDS__tptz__GotoHomePositionResponse(F)
#define VESK_FIELDS__tptz__SetHomePosition(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__SetHomePositionResponse(F)

/* ---- imaging: status -------------------------------------------------------- */

#define VESK_FIELDS_tt__FocusStatus20Extension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__FocusStatus20(F)                         \
  F(Position,       FLOAT, VAL, 1, EL,   0)                      \
  F(MoveStatus,     ENUM,  VAL, 1, EL,   tt__MoveStatus)         \
  F(Error,          STR,   VAL, 0, EL,   0)                      \
  F(Extension,      REC,   PTR, 0, EL,   tt__FocusStatus20Extension) \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__ImagingStatus20Extension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* Written as "timg:Status". */
#define VESK_FIELDS_tt__ImagingStatus20(F)                          \
  F(FocusStatus20,  REC, PTR, 0, EL,   tt__FocusStatus20)           \
  F(Extension,      REC, PTR, 0, EL,   tt__ImagingStatus20Extension) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)

#define VESK_FIELDS__timg__GetStatus(F) \
  F(VideoSourceToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__timg__GetStatusResponse(F) \
  F(Status, REC, PTR, 1, EL, tt__ImagingStatus20)

/* ---- recording (trc) ---------------------------------------------------------- */

/* The service capabilities: attributes only; Encoding and
 * SupportedExportFileFormats are space-separated lists. */
#define VESK_FIELDS_trc__Capabilities(F)                \
  F(__any,                      ANY,   LIST, 0, EL,   0) \
  F(DynamicRecordings,          BOOL,  PTR,  0, ATTR, 0) \
  F(DynamicTracks,              BOOL,  PTR,  0, ATTR, 0) \
  F(Encoding,                   STR,   VAL,  0, ATTR, 0) \
  F(MaxRate,                    FLOAT, PTR,  0, ATTR, 0) \
  F(MaxTotalRate,               FLOAT, PTR,  0, ATTR, 0) \
  F(MaxRecordings,              FLOAT, PTR,  0, ATTR, 0) \
  F(MaxRecordingJobs,           INT,   PTR,  0, ATTR, 0) \
  F(Options,                    BOOL,  PTR,  0, ATTR, 0) \
  F(MetadataRecording,          BOOL,  PTR,  0, ATTR, 0) \
  F(SupportedExportFileFormats, STR,   VAL,  0, ATTR, 0) \
  F(__anyAttribute,             ANY,   VAL,  0, ATTR, 0)
/* What a recording holds: Content and MaximumRetentionTime (an xs:duration
 * text) are always written. */
#define VESK_FIELDS_tt__RecordingConfiguration(F)                         \
  F(Source,               REC, PTR,  1, EL,   tt__RecordingSourceInformation) \
  F(Content,              STR, VAL,  1, EL,   0)                          \
  F(MaximumRetentionTime, STR, VAL,  1, EL,   0)                          \
  F(__any,                ANY, LIST, 0, EL,   0)                          \
  F(__anyAttribute,       ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__TrackConfiguration(F)               \
  F(TrackType,      ENUM, VAL,  1, EL,   tt__TrackType)     \
  F(Description,    STR,  VAL,  1, EL,   0)                 \
  F(__any,          ANY,  LIST, 0, EL,   0)                 \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
/* Written as "tt:Track". */
#define VESK_FIELDS_tt__GetTracksResponseItem(F)               \
  F(TrackToken,     TOKEN, VAL,  1, EL,   0)                   \
  F(Configuration,  REC,   PTR,  1, EL,   tt__TrackConfiguration) \
  F(__any,          ANY,   LIST, 0, EL,   0)                   \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__GetTracksResponseList(F)            \
  F(Track,          REC, ARR, 0, EL,   tt__GetTracksResponseItem) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
/* Written as "trc:RecordingItem". */
#define VESK_FIELDS_tt__GetRecordingsResponseItem(F)                  \
  F(RecordingToken, TOKEN, VAL,  1, EL,   0)                          \
  F(Configuration,  REC,   PTR,  1, EL,   tt__RecordingConfiguration) \
  F(Tracks,         REC,   PTR,  1, EL,   tt__GetTracksResponseList)  \
  F(__any,          ANY,   LIST, 0, EL,   0)                          \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__RecordingJobTrack(F)     \
  F(SourceTag,      STR, VAL,  1, EL,   0)       \
  F(Destination,    TOKEN, VAL, 1, EL,  0)       \
  F(__any,          ANY, LIST, 0, EL,   0)       \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__RecordingJobSource(F)                  \
  F(SourceToken,        REC,  PTR, 0, EL,   tt__SourceReference) \
  F(AutoCreateReceiver, BOOL, PTR, 0, EL,   0)                 \
  F(Tracks,             REC,  ARR, 0, EL,   tt__RecordingJobTrack) \
  F(__anyAttribute,     ANY,  VAL, 0, ATTR, 0)
/* Mode is "Idle" or "Active"; Priority is always written. */
#define VESK_FIELDS_tt__RecordingJobConfiguration(F)               \
  F(RecordingToken, TOKEN, VAL,  1, EL,   0)                       \
  F(Mode,           STR,   VAL,  1, EL,   0)                       \
  F(Priority,       INT,   VAL,  1, EL,   0)                       \
  F(Source,         REC,   ARR,  0, EL,   tt__RecordingJobSource)  \
  F(__any,          ANY,   LIST, 0, EL,   0)                       \
  F(ScheduleToken,  STR,   VAL,  0, ATTR, 0)                       \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
/* Written as "trc:JobItem". */
#define VESK_FIELDS_tt__GetRecordingJobsResponseItem(F)                   \
  F(JobToken,         TOKEN, VAL,  1, EL,   0)                            \
  F(JobConfiguration, REC,   PTR,  1, EL,   tt__RecordingJobConfiguration) \
  F(__any,            ANY,   LIST, 0, EL,   0)                            \
  F(__anyAttribute,   ANY,   VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__RecordingJobStateTrack(F) \
  F(SourceTag,      STR,   VAL,  1, EL,   0)      \
  F(Destination,    TOKEN, VAL,  1, EL,   0)      \
  F(Error,          STR,   VAL,  0, EL,   0)      \
  F(State,          STR,   VAL,  1, EL,   0)      \
  F(__any,          ANY,   LIST, 0, EL,   0)      \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__RecordingJobStateTracks(F)         \
  F(Track,          REC, ARR, 0, EL,   tt__RecordingJobStateTrack) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__RecordingJobStateSource(F)                 \
  F(SourceToken,    REC, PTR,  1, EL,   tt__SourceReference)       \
  F(State,          STR, VAL,  1, EL,   0)                         \
  F(Tracks,         REC, PTR,  1, EL,   tt__RecordingJobStateTracks) \
  F(__any,          ANY, LIST, 0, EL,   0)                         \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
/* Written as "trc:State". */
#define VESK_FIELDS_tt__RecordingJobStateInformation(F)           \
  F(RecordingToken, TOKEN, VAL, 1, EL,   0)                       \
  F(State,          STR,   VAL, 1, EL,   0)                       \
  F(Sources,        REC,   ARR, 0, EL,   tt__RecordingJobStateSource) \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
/* Attributes only; CompatibleSources is a space-separated token list. */
#define VESK_FIELDS_trc__JobOptions(F)          \
  F(__any,             ANY, LIST, 0, EL,   0)   \
  F(Spare,             INT, PTR,  0, ATTR, 0)   \
  F(CompatibleSources, STR, VAL,  0, ATTR, 0)   \
  F(__anyAttribute,    ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_trc__TrackOptions(F)        \
  F(__any,          ANY, LIST, 0, EL,   0)      \
  F(SpareTotal,     INT, PTR,  0, ATTR, 0)      \
  F(SpareVideo,     INT, PTR,  0, ATTR, 0)      \
  F(SpareAudio,     INT, PTR,  0, ATTR, 0)      \
  F(SpareMetadata,  INT, PTR,  0, ATTR, 0)      \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
/* Written as "trc:Options". */
#define VESK_FIELDS_trc__RecordingOptions(F)      \
  F(Job,            REC, PTR, 1, EL,   trc__JobOptions)   \
  F(Track,          REC, PTR, 1, EL,   trc__TrackOptions) \
  F(__any,          ANY, LIST, 0, EL,  0)         \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)

#define VESK_FIELDS__trc__GetServiceCapabilities(F)
#define VESK_FIELDS__trc__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, trc__Capabilities)
#define VESK_FIELDS__trc__GetRecordings(F)
#define VESK_FIELDS__trc__GetRecordingsResponse(F) \
  F(RecordingItem, REC, ARR, 0, EL, tt__GetRecordingsResponseItem)
#define VESK_FIELDS__trc__GetRecordingConfiguration(F) \
  F(RecordingToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trc__GetRecordingConfigurationResponse(F) \
  F(RecordingConfiguration, REC, PTR, 1, EL, tt__RecordingConfiguration)
#define VESK_FIELDS__trc__GetTrackConfiguration(F) \
  F(RecordingToken, TOKEN, VAL, 1, EL, 0)          \
  F(TrackToken,     TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trc__GetTrackConfigurationResponse(F) \
  F(TrackConfiguration, REC, PTR, 1, EL, tt__TrackConfiguration)
#define VESK_FIELDS__trc__GetRecordingJobs(F)
#define VESK_FIELDS__trc__GetRecordingJobsResponse(F) \
  F(JobItem, REC, ARR, 0, EL, tt__GetRecordingJobsResponseItem)
#define VESK_FIELDS__trc__GetRecordingJobState(F) \
  F(JobToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trc__GetRecordingJobStateResponse(F) \
  F(State, REC, PTR, 1, EL, tt__RecordingJobStateInformation)
#define VESK_FIELDS__trc__GetRecordingOptions(F) \
  F(RecordingToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trc__GetRecordingOptionsResponse(F) \
  F(Options, REC, PTR, 1, EL, trc__RecordingOptions)

/* ---- media2 (tr2) ------------------------------------------------------------------ */

#define VESK_FIELDS_tt__VideoResolution2(F)  \
  F(Width,          INT, VAL,  1, EL,   0)   \
  F(Height,         INT, VAL,  1, EL,   0)   \
  F(__any,          ANY, LIST, 0, EL,   0)   \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__VideoRateControl2(F)       \
  F(FrameRateLimit,  FLOAT, VAL,  1, EL,   0)      \
  F(BitrateLimit,    INT,   VAL,  1, EL,   0)      \
  F(__any,           ANY,   LIST, 0, EL,   0)      \
  F(ConstantBitRate, BOOL,  PTR,  0, ATTR, 0)      \
  F(__anyAttribute,  ANY,   VAL,  0, ATTR, 0)
/* A video encoder as Media2 sees it: Encoding is "H264" or "H265" (the
 * media service's and the plus service's encoder, one state); Profile and
 * GovLength are attributes. */
#define VESK_FIELDS_tt__VideoEncoder2Configuration(F)                       \
  F(Name,                TOKEN, VAL,  1, EL,   0)                           \
  F(UseCount,            INT,   VAL,  1, EL,   0)                           \
  F(token,               STR,   VAL,  1, ATTR, 0)                           \
  F(Encoding,            STR,   VAL,  1, EL,   0)                           \
  F(Resolution,          REC,   PTR,  1, EL,   tt__VideoResolution2)        \
  F(RateControl,         REC,   PTR,  0, EL,   tt__VideoRateControl2)       \
  F(Multicast,           REC,   PTR,  0, EL,   tt__MulticastConfiguration)  \
  F(Quality,             FLOAT, VAL,  1, EL,   0)                           \
  F(__any,               ANY,   LIST, 0, EL,   0)                           \
  F(GovLength,           INT,   PTR,  0, ATTR, 0)                           \
  F(AnchorFrameDistance, INT,   PTR,  0, ATTR, 0)                           \
  F(Profile,             STR,   VAL,  0, ATTR, 0)                           \
  F(GuaranteedFrameRate, BOOL,  PTR,  0, ATTR, 0)                           \
  F(__anyAttribute,      ANY,   VAL,  0, ATTR, 0)
/* One encoding's options; GovLengthRange, FrameRatesSupported and
 * ProfilesSupported are space-separated lists. */
#define VESK_FIELDS_tt__VideoEncoder2ConfigurationOptions(F)                  \
  F(Encoding,                     STR,  VAL,  1, EL,   0)                     \
  F(QualityRange,                 REC,  PTR,  1, EL,   tt__FloatRange)        \
  F(ResolutionsAvailable,         REC,  ARR,  1, EL,   tt__VideoResolution2)  \
  F(BitrateRange,                 REC,  PTR,  1, EL,   tt__IntRange)          \
  F(__any,                        ANY,  LIST, 0, EL,   0)                     \
  F(GovLengthRange,               STR,  VAL,  0, ATTR, 0)                     \
  F(MaxAnchorFrameDistance,       INT,  PTR,  0, ATTR, 0)                     \
  F(FrameRatesSupported,          STR,  VAL,  0, ATTR, 0)                     \
  F(ProfilesSupported,            STR,  VAL,  0, ATTR, 0)                     \
  F(ConstantBitRateSupported,     BOOL, PTR,  0, ATTR, 0)                     \
  F(GuaranteedFrameRateSupported, BOOL, PTR,  0, ATTR, 0)                     \
  F(__anyAttribute,               ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tr2__ProfileCapabilities(F)      \
  F(__any,                   ANY, LIST, 0, EL,   0)  \
  F(MaximumNumberOfProfiles, INT, PTR,  0, ATTR, 0)  \
  F(ConfigurationsSupported, STR, VAL,  0, ATTR, 0)  \
  F(__anyAttribute,          ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tr2__StreamingCapabilities(F)  \
  F(__any,               ANY,  LIST, 0, EL,   0)   \
  F(RTSPStreaming,       BOOL, PTR,  0, ATTR, 0)   \
  F(RTPMulticast,        BOOL, PTR,  0, ATTR, 0)   \
  F(RTP_RTSP_TCP,        BOOL, PTR,  0, ATTR, 0)   \
  F(NonAggregateControl, BOOL, PTR,  0, ATTR, 0)   \
  F(AutoStartMulticast,  BOOL, PTR,  0, ATTR, 0)   \
  F(__anyAttribute,      ANY,  VAL,  0, ATTR, 0)
/* Written as "tr2:Capabilities". */
#define VESK_FIELDS_tr2__Capabilities2(F)                                   \
  F(ProfileCapabilities,   REC,  PTR,  1, EL,   tr2__ProfileCapabilities)   \
  F(StreamingCapabilities, REC,  PTR,  1, EL,   tr2__StreamingCapabilities) \
  F(__any,                 ANY,  LIST, 0, EL,   0)                          \
  F(SnapshotUri,           BOOL, PTR,  0, ATTR, 0)                          \
  F(Rotation,              BOOL, PTR,  0, ATTR, 0)                          \
  F(VideoSourceMode,       BOOL, PTR,  0, ATTR, 0)                          \
  F(OSD,                   BOOL, PTR,  0, ATTR, 0)                          \
  F(Mask,                  BOOL, PTR,  0, ATTR, 0)                          \
  F(__anyAttribute,        ANY,  VAL,  0, ATTR, 0)
/* The configurations of a profile, each written when not null. */
#define VESK_FIELDS_tr2__ConfigurationSet(F)                             \
  F(VideoSource,    REC, PTR,  0, EL,   tt__VideoSourceConfiguration)    \
  F(AudioSource,    REC, PTR,  0, EL,   tt__AudioSourceConfiguration)    \
  F(VideoEncoder,   REC, PTR,  0, EL,   tt__VideoEncoder2Configuration)  \
  F(PTZ,            REC, PTR,  0, EL,   tt__PTZConfiguration)            \
  F(__any,          ANY, LIST, 0, EL,   0)                               \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
/* Written as "tr2:Profiles". */
#define VESK_FIELDS_tr2__MediaProfile(F)                        \
  F(Name,           TOKEN, VAL, 1, EL,   0)                     \
  F(Configurations, REC,   PTR, 0, EL,   tr2__ConfigurationSet) \
  F(token,          STR,   VAL, 1, ATTR, 0)                     \
  F(fixed,          BOOL,  PTR, 0, ATTR, 0)                     \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)

#define VESK_FIELDS__tr2__GetServiceCapabilities(F)
#define VESK_FIELDS__tr2__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, tr2__Capabilities2)
/* No Type: the profiles without their configurations; "All": with every
 * one; else with the kinds named. */
#define VESK_FIELDS__tr2__GetProfiles(F) \
  F(Token, TOKEN, VAL, 0, EL, 0)         \
  F(Type,  STR,   ARR, 0, EL, 0)
#define VESK_FIELDS__tr2__GetProfilesResponse(F) \
  F(Profiles, REC, ARR, 0, EL, tr2__MediaProfile)
#define VESK_FIELDS__tr2__GetStreamUri(F) \
  F(Protocol,     STR,   VAL, 1, EL, 0)   \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tr2__GetStreamUriResponse(F) \
  F(Uri, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tr2__GetSnapshotUri(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tr2__GetSnapshotUriResponse(F) \
  F(Uri, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tr2__GetVideoSourceConfigurations(F) \
  F(ConfigurationToken, TOKEN, VAL, 0, EL, 0)             \
  F(ProfileToken,       TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__tr2__GetVideoSourceConfigurationsResponse(F) \
  F(Configurations, REC, ARR, 0, EL, tt__VideoSourceConfiguration)
#define VESK_FIELDS__tr2__GetVideoEncoderConfigurations(F) \
  F(ConfigurationToken, TOKEN, VAL, 0, EL, 0)              \
  F(ProfileToken,       TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__tr2__GetVideoEncoderConfigurationsResponse(F) \
  F(Configurations, REC, ARR, 0, EL, tt__VideoEncoder2Configuration)
#define VESK_FIELDS__tr2__GetVideoEncoderConfigurationOptions(F) \
  F(ConfigurationToken, TOKEN, VAL, 0, EL, 0)                    \
  F(ProfileToken,       TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__tr2__GetVideoEncoderConfigurationOptionsResponse(F) \
  F(Options, REC, ARR, 0, EL, tt__VideoEncoder2ConfigurationOptions)
#define VESK_FIELDS__tr2__SetVideoEncoderConfiguration(F) \
  F(Configuration, REC, PTR, 1, EL, tt__VideoEncoder2Configuration)
#define VESK_FIELDS__tr2__SetVideoEncoderConfigurationResponse(F)

/* ---- record lists --------------------------------------------------------------- */

#define VESK_COMPANION_RECORDS(X)                    \
  X(tt__UserExtension)                               \
  X(tt__User)                                        \
  X(tt__IntRectangleRange)                           \
  X(tt__VideoSourceConfigurationOptionsExtension)    \
  X(tt__VideoSourceConfigurationOptions)             \
  X(tt__PTZMoveStatus)                               \
  X(tt__PTZStatus)                                   \
  X(tt__FocusStatus20Extension)                      \
  X(tt__FocusStatus20)                               \
  X(tt__ImagingStatus20Extension)                    \
  X(tt__ImagingStatus20)                             \
  X(trc__Capabilities)                               \
  X(tt__RecordingConfiguration)                      \
  X(tt__TrackConfiguration)                          \
  X(tt__GetTracksResponseItem)                       \
  X(tt__GetTracksResponseList)                       \
  X(tt__GetRecordingsResponseItem)                   \
  X(tt__RecordingJobTrack)                           \
  X(tt__RecordingJobSource)                          \
  X(tt__RecordingJobConfiguration)                   \
  X(tt__GetRecordingJobsResponseItem)                \
  X(tt__RecordingJobStateTrack)                      \
  X(tt__RecordingJobStateTracks)                     \
  X(tt__RecordingJobStateSource)                     \
  X(tt__RecordingJobStateInformation)                \
  X(trc__JobOptions)                                 \
  X(trc__TrackOptions)                               \
  X(trc__RecordingOptions)                           \
  X(tt__VideoResolution2)                            \
  X(tt__VideoRateControl2)                           \
  X(tt__VideoEncoder2Configuration)                  \
  X(tt__VideoEncoder2ConfigurationOptions)           \
  X(tr2__ProfileCapabilities)                        \
  X(tr2__StreamingCapabilities)                      \
  X(tr2__Capabilities2)                              \
  X(tr2__ConfigurationSet)                           \
  X(tr2__MediaProfile)

/* The operations: M(X, service, operation, access class, action base), in the
 * order the rows are tried.  The access class is the ONVIF one the camera
 * checks before the handler acts (VeskCompanion_access). */
#define VESK_COMPANION_TABLE(M, X)                                                                    \
  /* nothing -> every user, names and levels */                                                       \
  M(X, tds, GetUsers, READ_SYSTEM_SENSITIVE, "http://www.onvif.org/ver10/device/wsdl/")              \
  /* users with passwords and levels -> nothing */                                                    \
  M(X, tds, CreateUsers, WRITE_SYSTEM, "http://www.onvif.org/ver10/device/wsdl/")                    \
  /* user names -> nothing */                                                                         \
  M(X, tds, DeleteUsers, WRITE_SYSTEM, "http://www.onvif.org/ver10/device/wsdl/")                    \
  /* users with new passwords or levels -> nothing */                                                 \
  M(X, tds, SetUser, WRITE_SYSTEM, "http://www.onvif.org/ver10/device/wsdl/")                        \
  /* nothing -> the URL of the device's WSDL documentation */                                        \
  M(X, tds, GetWsdlUrl, PRE_AUTH, "http://www.onvif.org/ver10/device/wsdl/")                         \
  /* nothing -> whether the device answers WS-Discovery probes */                                     \
  M(X, tds, GetDiscoveryMode, READ_SYSTEM, "http://www.onvif.org/ver10/device/wsdl/")                \
  /* Discoverable or NonDiscoverable -> nothing */                                                    \
  M(X, tds, SetDiscoveryMode, WRITE_SYSTEM, "http://www.onvif.org/ver10/device/wsdl/")               \
  /* the protocols, enabled or not, with their ports -> nothing */                                    \
  M(X, tds, SetNetworkProtocols, WRITE_SYSTEM, "http://www.onvif.org/ver10/device/wsdl/")            \
  /* nothing -> the device's endpoint reference (its WS-Discovery address) */                         \
  M(X, tds, GetEndpointReference, READ_SYSTEM, "http://www.onvif.org/ver10/device/wsdl/")            \
  /* configuration or profile token -> the video source configuration options */                     \
  M(X, trt, GetVideoSourceConfigurationOptions, READ_MEDIA, "http://www.onvif.org/ver10/media/wsdl/") \
  /* a video source configuration -> nothing */                                                       \
  M(X, trt, SetVideoSourceConfiguration, ACTUATE, "http://www.onvif.org/ver10/media/wsdl/")          \
  /* profile token -> the video encoder configurations the profile may take */                       \
  M(X, trt, GetCompatibleVideoEncoderConfigurations, READ_MEDIA, "http://www.onvif.org/ver10/media/wsdl/") \
  /* profile token -> the video source configurations the profile may take */                        \
  M(X, trt, GetCompatibleVideoSourceConfigurations, READ_MEDIA, "http://www.onvif.org/ver10/media/wsdl/") \
  /* video encoder configuration token -> the instances guaranteed at once */                        \
  M(X, trt, GetGuaranteedNumberOfVideoEncoderInstances, READ_MEDIA, "http://www.onvif.org/ver10/media/wsdl/") \
  /* profile token -> position, move status and time of its PTZ node */                              \
  M(X, tptz, GetStatus, READ_MEDIA, "http://www.onvif.org/ver20/ptz/wsdl/")                          \
  /* profile token, position, speed -> nothing */                                                     \
  M(X, tptz, AbsoluteMove, ACTUATE, "http://www.onvif.org/ver20/ptz/wsdl/")                          \
  /* profile token, translation, speed -> nothing */                                                  \
  M(X, tptz, RelativeMove, ACTUATE, "http://www.onvif.org/ver20/ptz/wsdl/")                          \
  /* profile token, speed -> nothing */                                                               \
  M(X, tptz, GotoHomePosition, ACTUATE, "http://www.onvif.org/ver20/ptz/wsdl/")                      \
  /* profile token -> nothing (the current position becomes home) */                                 \
  M(X, tptz, SetHomePosition, ACTUATE, "http://www.onvif.org/ver20/ptz/wsdl/")                       \
  /* video source token -> the focus status */                                                        \
  M(X, timg, GetStatus, READ_MEDIA, "http://www.onvif.org/ver20/imaging/wsdl/")                      \
  /* nothing -> the recording service's capabilities */                                               \
  M(X, trc, GetServiceCapabilities, PRE_AUTH, "http://www.onvif.org/ver10/recording/wsdl/")          \
  /* nothing -> every recording with its configuration and tracks */                                 \
  M(X, trc, GetRecordings, READ_MEDIA, "http://www.onvif.org/ver10/recording/wsdl/")                 \
  /* recording token -> its configuration */                                                          \
  M(X, trc, GetRecordingConfiguration, READ_MEDIA, "http://www.onvif.org/ver10/recording/wsdl/")     \
  /* recording and track tokens -> the track's configuration */                                       \
  M(X, trc, GetTrackConfiguration, READ_MEDIA, "http://www.onvif.org/ver10/recording/wsdl/")         \
  /* nothing -> every recording job */                                                                \
  M(X, trc, GetRecordingJobs, READ_MEDIA, "http://www.onvif.org/ver10/recording/wsdl/")              \
  /* job token -> the job's state */                                                                  \
  M(X, trc, GetRecordingJobState, READ_MEDIA, "http://www.onvif.org/ver10/recording/wsdl/")          \
  /* recording token -> the jobs and tracks it may still take */                                     \
  M(X, trc, GetRecordingOptions, READ_MEDIA, "http://www.onvif.org/ver10/recording/wsdl/")            \
  /* nothing -> the Media2 service's capabilities */                                                  \
  M(X, tr2, GetServiceCapabilities, PRE_AUTH, "http://www.onvif.org/ver20/media/wsdl/")              \
  /* profile token and configuration kinds -> the profiles */                                         \
  M(X, tr2, GetProfiles, READ_MEDIA, "http://www.onvif.org/ver20/media/wsdl/")                       \
  /* protocol and profile token -> the stream URI */                                                  \
  M(X, tr2, GetStreamUri, READ_MEDIA, "http://www.onvif.org/ver20/media/wsdl/")                      \
  /* profile token -> the snapshot URI */                                                             \
  M(X, tr2, GetSnapshotUri, READ_MEDIA, "http://www.onvif.org/ver20/media/wsdl/")                    \
  /* configuration or profile token -> the video source configurations */                            \
  M(X, tr2, GetVideoSourceConfigurations, READ_MEDIA, "http://www.onvif.org/ver20/media/wsdl/")      \
  /* configuration or profile token -> the video encoder configurations */                           \
  M(X, tr2, GetVideoEncoderConfigurations, READ_MEDIA, "http://www.onvif.org/ver20/media/wsdl/")     \
  /* configuration or profile token -> the options of each encoding */                               \
  M(X, tr2, GetVideoEncoderConfigurationOptions, READ_MEDIA, "http://www.onvif.org/ver20/media/wsdl/") \
  /* a video encoder configuration, H.264 or H.265 -> nothing */                                      \
  M(X, tr2, SetVideoEncoderConfiguration, ACTUATE, "http://www.onvif.org/ver20/media/wsdl/")

/* Operations: X(service, operation), as the library's service headers list
 * theirs. */
#define VESK_COMPANION_OPERATION_(X, SVC, OP, ...) X(SVC, OP)
#define VESK_COMPANION_OPERATIONS(X) VESK_COMPANION_TABLE(VESK_COMPANION_OPERATION_, X)

/* The records of the library that the companion's records carry. */
#define VESK_COMPANION_USES(X)     \
  VESK_NETWORK_EXPORTED(X)         \
  VESK_MEDIA_EXPORTED(X)           \
  VESK_SEARCH_EXPORTED(X)
#define VESK_COMPANION_USES_ENUMS(X) VESK_SEARCH_EXPORTED_ENUMS(X)

#define VESK_DECLARE_ENUMS VESK_COMPANION_ENUMS
#define VESK_DECLARE_RECORDS VESK_COMPANION_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_COMPANION_OPERATIONS
#include "vesk/declare.h"

VESK_EXTERN_C_BEGIN

/* The ONVIF access classes. */
enum VeskAccessClass {
  VESK_ACCESS_PRE_AUTH,
  VESK_ACCESS_READ_SYSTEM,
  VESK_ACCESS_READ_SYSTEM_SENSITIVE,
  VESK_ACCESS_READ_SYSTEM_SECRET,
  VESK_ACCESS_WRITE_SYSTEM,
  VESK_ACCESS_UNRECOVERABLE,
  VESK_ACCESS_READ_MEDIA,
  VESK_ACCESS_ACTUATE
};

/* One companion operation: its handler's name ("__tptz__GetStatus") and
 * its access class. */
struct VeskCompanionOperation {
  const char *handler;
  enum VeskAccessClass access;
};

/* The extension rows of the companion set, and each row's operation, in the
 * same order: VeskCompanion_count of each. */
VESK_API extern const struct VeskExtension VeskCompanion_rows[];
VESK_API extern const struct VeskCompanionOperation VeskCompanion_operations[];
VESK_API extern const size_t VeskCompanion_count;

/* The access class of the companion operation whose handler is `handler`
 * (its __func__); -1 for a name that is none of them. */
VESK_API int VeskCompanion_access(const char *handler);

/* Give the context the companion's rows (VeskOnvif_set_extensions): SOAP_OK
 * or the runtime's error code. */
VESK_API int VeskCompanion_register(struct soap *soap);

VESK_EXTERN_C_END

#endif
