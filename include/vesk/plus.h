// SPDX-License-Identifier: MIT
/*
 * Plus service (tvx, records tvxt): the camera's private extensions.  This
 * header carries PTZ tracks, privacy masks, the PTZ area operation, the
 * service capabilities, the plus video encoder configuration (H265 and
 * SVAC), the digital inputs with their idle state, the relay outputs of a
 * video source and the channel information.  The recording search, disk,
 * recording control and backup-server operations are in vesk/plus_store.h.
 *
 * The polygon, vector, range and address records (tt__Polygon, tt__Vector2D,
 * tt__FloatRange, tt__IPAddress) are the common schema's (vesk/tt.h); the
 * relay output record and the relay idle state the relay header's
 * (vesk/relay.h).
 *
 * The operation lists have the columns of every other service's:
 * VESK_PLUS_OPERATIONS X(service, operation) for the twenty operations whose
 * messages are named after them, VESK_PLUS_NAMED_OPERATIONS X(service,
 * operation, request, response) for the relay operation, whose request is
 * "tvx:GetRelayOutputsRequest".  For hosts: the handlers, skeletons and
 * records are those of before; the per-operation request macros
 * (VESK_PLUS_REQUEST_<operation>) and the message list VESK_PLUS_MESSAGES are
 * gone, and the relay row moved from VESK_PLUS_OPERATIONS to
 * VESK_PLUS_NAMED_OPERATIONS.
 */
#ifndef VESK_PLUS_H
#define VESK_PLUS_H

#include "vesk/relay.h"
#include "vesk/server.h"
#include "vesk/tt.h"

/* ---- enumerations ----------------------------------------------------- */

#define VESK_ENUM_tvxt__PTZTrackRecordOperation(E)    \
  E(tvxt__PTZTrackRecordOperation__Start, "Start")    \
  E(tvxt__PTZTrackRecordOperation__Stop,  "Stop")
#define VESK_ENUM_tvxt__PTZTrackOperation(E)          \
  E(tvxt__PTZTrackOperation__Start,    "Start")       \
  E(tvxt__PTZTrackOperation__Stop,     "Stop")        \
  E(tvxt__PTZTrackOperation__Pause,    "Pause")       \
  E(tvxt__PTZTrackOperation__Extended, "Extended")
/* The state of a track ("tvxt:State"), written only. */
#define VESK_ENUM_tvxt__PTZTrackState(E)              \
  E(tvxt__PTZTrackState__Idle,     "Idle")            \
  E(tvxt__PTZTrackState__Touring,  "Touring")         \
  E(tvxt__PTZTrackState__Paused,   "Paused")          \
  E(tvxt__PTZTrackState__Extended, "Extended")
#define VESK_ENUM_tvxt__PolygonType(E)                \
  E(tvxt__PolygonType__Rectangle, "Rectangle")        \
  E(tvxt__PolygonType__Triangle,  "Triangle")         \
  E(tvxt__PolygonType__Other,     "Other")            \
  E(tvxt__PolygonType__Extended,  "Extended")
#define VESK_ENUM_tvxt__OperateArea(E)                \
  E(tvxt__OperateArea__PtzAreaIn,  "PtzAreaIn")       \
  E(tvxt__OperateArea__PtzAreaOut, "PtzAreaOut")
#define VESK_ENUM_tvxt__VideoEncoding(E)              \
  E(tvxt__VideoEncoding__H265, "H265")                \
  E(tvxt__VideoEncoding__SVAC, "SVAC")

#define VESK_PLUS_ENUMS(X)          \
  X(tvxt__PTZTrackRecordOperation)  \
  X(tvxt__PTZTrackOperation)        \
  X(tvxt__PTZTrackState)            \
  X(tvxt__PolygonType)              \
  X(tvxt__OperateArea)              \
  X(tvxt__VideoEncoding)

/* ---- service capabilities --------------------------------------------- */

/* The five flags are written, when set, as attributes in this order. */
#define VESK_FIELDS_tvx__Capabilities(F)       \
  F(__any,            ANY,  LIST, 0, EL,   0)  \
  F(PTZTrack,         BOOL, PTR,  0, ATTR, 0)  \
  F(PrivacyMask,      BOOL, PTR,  0, ATTR, 0)  \
  F(H265,             BOOL, PTR,  0, ATTR, 0)  \
  F(SVAC,             BOOL, PTR,  0, ATTR, 0)  \
  F(OperationPtzArea, BOOL, PTR,  0, ATTR, 0)  \
  F(__anyAttribute,   ANY,  VAL,  0, ATTR, 0)

/* ---- PTZ tracks ---------------------------------------------------------- */

#define VESK_FIELDS_tvxt__PTZTrackStatus(F)                       \
  F(State,          ENUM, VAL,  1, EL,   tvxt__PTZTrackState)     \
  F(__any,          ANY,  LIST, 0, EL,   0)                       \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tvxt__PTZTrackExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* One "tvx:Track" of a GetTracks answer; its children are "tvxt:" elements.
 * AutoStart is always written. */
#define VESK_FIELDS_tvx__Track(F)                                                   \
  F(Name,           TOKEN, VAL, 1, EL,   0,                    "tvxt:Name")         \
  F(Status,         REC,   PTR, 0, EL,   tvxt__PTZTrackStatus, "tvxt:Status")       \
  F(AutoStart,      BOOL,  VAL, 1, EL,   0,                    "tvxt:AutoStart")    \
  F(Extension,      REC,   PTR, 0, EL,   tvxt__PTZTrackExtension, "tvxt:Extension") \
  F(token,          STR,   VAL, 0, ATTR, 0)                                         \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tvxt__PTZTrackOptionsExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)            \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
/* MaximumNumberOfPTZTracks and AutoStart are always written. */
#define VESK_FIELDS_tvxt__PTZTrackOptions(F)                                     \
  F(MaximumNumberOfPTZTracks, INT,  VAL, 1, EL,   0)                             \
  F(PTZTrackOperation,        ENUM, ARR, 0, EL,   tvxt__PTZTrackOperation)       \
  F(AutoStart,                BOOL, VAL, 1, EL,   0)                             \
  F(Extension,                REC,  PTR, 0, EL,   tvxt__PTZTrackOptionsExtension) \
  F(__anyAttribute,           ANY,  VAL, 0, ATTR, 0)

/* ---- privacy masks ----------------------------------------------------------- */

/* The token of the video source configuration a mask belongs to, as the
 * element's text. */
#define VESK_FIELDS_tvxt__PrivacyMaskReference(F) \
  F(__item,         TOKEN, VAL, 1, TEXT, 0)       \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tvxt__PrivacyMaskConfigurationExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* The token attribute is read without length bound; MaskArea is one
 * "tt:Point" per corner, at least three in strict mode. */
#define VESK_FIELDS_tvxt__PrivacyMaskConfiguration(F)                                          \
  F(VideoSourceConfigurationToken, REC,  PTR, 1, EL,   tvxt__PrivacyMaskReference)             \
  F(Type,                          ENUM, PTR, 0, EL,   tvxt__PolygonType)                      \
  F(MaskArea,                      REC,  PTR, 1, EL,   tt__Polygon)                            \
  F(Extension,                     REC,  PTR, 0, EL,   tvxt__PrivacyMaskConfigurationExtension) \
  F(token,                         STR,  VAL, 1, ATTR, 0)                                      \
  F(__anyAttribute,                ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tvxt__PrivacyMaskOptionsExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)               \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tvxt__PrivacyMaskOptions(F)                                      \
  F(MaximumNumberOfPrivacyMasks, INT,  VAL, 1, EL,   0)                              \
  F(PolygonType,                 ENUM, ARR, 0, EL,   tvxt__PolygonType)              \
  F(Extension,                   REC,  PTR, 0, EL,   tvxt__PrivacyMaskOptionsExtension) \
  F(__anyAttribute,              ANY,  VAL, 0, ATTR, 0)

/* ---- PTZ area ------------------------------------------------------------------- */

/* The rectangle of a PTZ area operation, read as "tvx:Verctors". */
#define VESK_FIELDS_tvxt__AreaVector(F)                  \
  F(LeftupPoint,    REC, PTR, 1, EL, tt__Vector2D)       \
  F(RightDownPoint, REC, PTR, 1, EL, tt__Vector2D)       \
  F(Center,         REC, PTR, 0, EL, tt__Vector2D)

/* ---- video encoder ----------------------------------------------------------------- */

/* The token attribute is read without length bound; every child element
 * not named here is held as literal XML and written back at the end. */
#define VESK_FIELDS_tvxt__VideoEncoderConfiguration(F)            \
  F(Name,           TOKEN, VAL,  1, EL,   0)                      \
  F(UseCount,       INT,   VAL,  1, EL,   0)                      \
  F(token,          STR,   VAL,  1, ATTR, 0)                      \
  F(Encoding,       ENUM,  PTR,  0, EL,   tvxt__VideoEncoding)    \
  F(Smoothy,        FLOAT, PTR,  0, EL,   0)                      \
  F(Bitratetype,    STR,   VAL,  0, EL,   0)                      \
  F(__any,          ANY,   LIST, 0, EL,   0)                      \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
/* One "tvxt:Encoding" per encoding offered. */
#define VESK_FIELDS_tvxt__VideoEncoderConfigurationOptions(F)    \
  F(Encoding,       ENUM, ARR,  0, EL,   tvxt__VideoEncoding)    \
  F(Smoothy,        REC,  PTR,  0, EL,   tt__FloatRange)         \
  F(EncodeCap,      STR,  VAL,  0, EL,   0)                      \
  F(__any,          ANY,  LIST, 0, EL,   0)                      \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)

/* ---- inputs and channels -------------------------------------------------------------- */

/* IdleState and Enable are always written. */
#define VESK_FIELDS_tvxt__DigitalInput(F)                    \
  F(Token,          TOKEN, VAL, 1, EL,   0)                  \
  F(IdleState,      ENUM,  VAL, 1, EL,   tt__RelayIdleState) \
  F(Enable,         BOOL,  VAL, 1, EL,   0)                  \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tvxt__ChlBasicInfoExtension2(F) \
  F(__any,          ANY, LIST, 0, EL,   0)          \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tvxt__ChlBasicInfoExtension(F)                          \
  F(ChlDeviceTypeUri,       STR, VAL, 0, EL, 0)                             \
  F(ChlBasicInfoExtension2, REC, PTR, 0, EL, tvxt__ChlBasicInfoExtension2)
/* The element carries no attributes. */
#define VESK_FIELDS_tvxt__ChannelBasicInfo(F)                              \
  F(VideoSourceToken,      TOKEN, VAL, 1, EL, 0)                           \
  F(SerialNum,             STR,   VAL, 0, EL, 0)                           \
  F(IpAddress,             REC,   PTR, 0, EL, tt__IPAddress)               \
  F(MacAddress,            STR,   VAL, 0, EL, 0)                           \
  F(ChlName,               STR,   VAL, 0, EL, 0)                           \
  F(ChlBasicInfoExtension, REC,   PTR, 0, EL, tvxt__ChlBasicInfoExtension)

/* ---- requests and responses ---------------------------------------------------------------- */

#define VESK_FIELDS__tvx__GetServiceCapabilities(F)
#define VESK_FIELDS__tvx__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, tvx__Capabilities)

#define VESK_FIELDS__tvx__CreateTrack(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__CreateTrackResponse(F) \
  F(TrackToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__OperateTrackRecord(F)                        \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)                                \
  F(TrackToken,   TOKEN, VAL, 1, EL, 0)                                \
  F(Operation,    ENUM,  VAL, 1, EL, tvxt__PTZTrackRecordOperation)
#define VESK_FIELDS__tvx__OperateTrackRecordResponse(F)
#define VESK_FIELDS__tvx__DeleteTrack(F)  \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)   \
  F(TrackToken,   TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__DeleteTrackResponse(F)
#define VESK_FIELDS__tvx__GetTracks(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__GetTracksResponse(F) \
  F(Track, REC, ARR, 0, EL, tvx__Track)
#define VESK_FIELDS__tvx__GetTrackOptions(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__GetTrackOptionsResponse(F) \
  F(Options, REC, PTR, 1, EL, tvxt__PTZTrackOptions)
#define VESK_FIELDS__tvx__OperateTrack(F)                        \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)                          \
  F(TrackToken,   TOKEN, VAL, 1, EL, 0)                          \
  F(Operation,    ENUM,  VAL, 1, EL, tvxt__PTZTrackOperation)
#define VESK_FIELDS__tvx__OperateTrackResponse(F)

#define VESK_FIELDS__tvx__CreatePrivacyMask(F) \
  F(PrivacyMask, REC, PTR, 1, EL, tvxt__PrivacyMaskConfiguration)
#define VESK_FIELDS__tvx__CreatePrivacyMaskResponse(F) \
  F(PrivacyMaskToken, TOKEN, VAL, 1, EL, 0)
/* The token is optional, also in strict mode. */
#define VESK_FIELDS__tvx__GetPrivacyMasks(F) \
  F(ConfigurationToken, TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__tvx__GetPrivacyMasksResponse(F) \
  F(PrivacyMask, REC, ARR, 0, EL, tvxt__PrivacyMaskConfiguration)
#define VESK_FIELDS__tvx__GetPrivacyMask(F)  \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0) \
  F(PrivacyMaskToken,   TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__GetPrivacyMaskResponse(F) \
  F(PrivacyMask, REC, PTR, 1, EL, tvxt__PrivacyMaskConfiguration)
#define VESK_FIELDS__tvx__GetPrivacyMaskOptions(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__GetPrivacyMaskOptionsResponse(F) \
  F(Options, REC, PTR, 1, EL, tvxt__PrivacyMaskOptions)
#define VESK_FIELDS__tvx__SetPrivacyMask(F) \
  F(PrivacyMask, REC, PTR, 1, EL, tvxt__PrivacyMaskConfiguration)
#define VESK_FIELDS__tvx__SetPrivacyMaskResponse(F)
#define VESK_FIELDS__tvx__DeletePrivacyMask(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)   \
  F(PrivacyMaskToken,   TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__DeletePrivacyMaskResponse(F)

#define VESK_FIELDS__tvx__OperatePtzArea(F)                 \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)                     \
  F(Operation,    ENUM,  VAL, 1, EL, tvxt__OperateArea)     \
  F(Verctors,     REC,   PTR, 1, EL, tvxt__AreaVector)
#define VESK_FIELDS__tvx__OperatePtzAreaResponse(F)

#define VESK_FIELDS__tvx__SetVideoEncoderConfiguration(F) \
  F(Configuration, REC, PTR, 1, EL, tvxt__VideoEncoderConfiguration)
#define VESK_FIELDS__tvx__SetVideoEncoderConfigurationResponse(F)
#define VESK_FIELDS__tvx__GetVideoEncoderConfiguration(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__GetVideoEncoderConfigurationResponse(F) \
  F(Configuration, REC, PTR, 1, EL, tvxt__VideoEncoderConfiguration)
#define VESK_FIELDS__tvx__GetVideoEncoderConfigurations(F)
#define VESK_FIELDS__tvx__GetVideoEncoderConfigurationsResponse(F) \
  F(Configurations, REC, ARR, 0, EL, tvxt__VideoEncoderConfiguration)
/* Both tokens are optional, also in strict mode. */
#define VESK_FIELDS__tvx__GetVideoEncoderConfigurationOptions(F) \
  F(ProfileToken,       TOKEN, VAL, 0, EL, 0)                    \
  F(ConfigurationToken, TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__tvx__GetVideoEncoderConfigurationOptionsResponse(F) \
  F(Options, REC, PTR, 1, EL, tvxt__VideoEncoderConfigurationOptions)

/* VideoSourceToken is a plain text here, without length bound. */
#define VESK_FIELDS__tvx__GetDigitalInputs(F) \
  F(VideoSourceToken, STR, VAL, 0, EL, 0)
#define VESK_FIELDS__tvx__GetDigitalInputsResponse(F) \
  F(DigitalInput, REC, ARR, 0, EL, tvxt__DigitalInput)
#define VESK_FIELDS__tvx__GetChannelBasicInfo(F) \
  F(VideoSourceToken, TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__tvx__GetChannelBasicInfoResponse(F) \
  F(ChannelBasicInfo, REC, ARR, 0, EL, tvxt__ChannelBasicInfo)
/* The relay request element is "tvx:GetRelayOutputsRequest"; its answer the
 * ordinary "tvx:GetRelayOutputsResponse", relays as the device service
 * writes them. */
#define VESK_FIELDS__tvx__GetRelayOutputsRequest(F) \
  F(VideoSourceToken, TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__tvx__GetRelayOutputsResponse(F) \
  F(RelayOutputs, REC, ARR, 0, EL, tt__RelayOutput)

/* ---- record lists ----------------------------------------------------------------- */

/* Records of this header: X(record), the schema type derived from the name. */
#define VESK_PLUS_RECORDS(X)                     \
  X(tvx__Capabilities)                           \
  X(tvxt__PTZTrackStatus)                        \
  X(tvxt__PTZTrackExtension)                     \
  X(tvx__Track)                                  \
  X(tvxt__PTZTrackOptionsExtension)              \
  X(tvxt__PTZTrackOptions)                       \
  X(tvxt__PrivacyMaskReference)                  \
  X(tvxt__PrivacyMaskConfigurationExtension)     \
  X(tvxt__PrivacyMaskConfiguration)              \
  X(tvxt__PrivacyMaskOptionsExtension)           \
  X(tvxt__PrivacyMaskOptions)                    \
  X(tvxt__AreaVector)                            \
  X(tvxt__VideoEncoderConfiguration)             \
  X(tvxt__VideoEncoderConfigurationOptions)      \
  X(tvxt__DigitalInput)                          \
  X(tvxt__ChlBasicInfoExtension2)                \
  X(tvxt__ChlBasicInfoExtension)                 \
  X(tvxt__ChannelBasicInfo)

/* Operations: X(service, operation), request _tvx__<operation>, response
 * _tvx__<operation>Response, in the order of the dispatch table, which ends
 * with the relay operation below. */
#define VESK_PLUS_OPERATIONS(X)                                                              \
  /* nothing; the five feature flags */                                                      \
  X(tvx, GetServiceCapabilities)                                                             \
  /* a profile; the token of the new, empty track */                                         \
  X(tvx, CreateTrack)                                                                        \
  /* profile, track, Start or Stop recording the PTZ moves; nothing */                       \
  X(tvx, OperateTrackRecord)                                                                 \
  /* profile and track; nothing */                                                           \
  X(tvx, DeleteTrack)                                                                        \
  /* a profile; its tracks with their state */                                               \
  X(tvx, GetTracks)                                                                          \
  /* a profile; the track limit, operations and auto start */                                \
  X(tvx, GetTrackOptions)                                                                    \
  /* profile, track, Start, Stop or Pause its playback; nothing */                           \
  X(tvx, OperateTrack)                                                                       \
  /* a mask (configuration token, type, polygon); the new mask's token */                    \
  X(tvx, CreatePrivacyMask)                                                                  \
  /* an optional video source configuration; its masks (all without one) */                  \
  X(tvx, GetPrivacyMasks)                                                                    \
  /* configuration and mask tokens; that mask */                                             \
  X(tvx, GetPrivacyMask)                                                                     \
  /* a video source configuration; the mask limit and polygon types */                       \
  X(tvx, GetPrivacyMaskOptions)                                                              \
  /* a whole mask with its token; nothing */                                                 \
  X(tvx, SetPrivacyMask)                                                                     \
  /* configuration and mask tokens; nothing */                                               \
  X(tvx, DeletePrivacyMask)                                                                  \
  /* profile, zoom in or out, the image rectangle; nothing */                                \
  X(tvx, OperatePtzArea)                                                                     \
  /* a whole plus encoder configuration; nothing */                                          \
  X(tvx, SetVideoEncoderConfiguration)                                                       \
  /* a configuration token; that plus encoder configuration */                               \
  X(tvx, GetVideoEncoderConfiguration)                                                       \
  /* nothing; every plus encoder configuration */                                            \
  X(tvx, GetVideoEncoderConfigurations)                                                      \
  /* optional profile and configuration tokens; encodings, smoothness range */               \
  X(tvx, GetVideoEncoderConfigurationOptions)                                                \
  /* an optional video source; its inputs with idle state and enable flag */                 \
  X(tvx, GetDigitalInputs)                                                                   \
  /* an optional video source; its channels' source, serial, addresses, name */              \
  X(tvx, GetChannelBasicInfo)

/* The relay operation, whose request element "tvx:GetRelayOutputsRequest" is
 * not named after it: X(service, operation, request, response), the records
 * _tvx__<request> and _tvx__<response> read and written as "tvx:<request>"
 * and "tvx:<response>".  A host that defines its handlers by expanding
 * VESK_PLUS_OPERATIONS expands this list too. */
#define VESK_PLUS_NAMED_OPERATIONS(X)                                                        \
  /* an optional video source; its relays */                                                 \
  X(tvx, GetRelayOutputs, GetRelayOutputsRequest, GetRelayOutputsResponse)

#define VESK_DECLARE_ENUMS VESK_PLUS_ENUMS
#define VESK_DECLARE_RECORDS VESK_PLUS_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_PLUS_OPERATIONS
#define VESK_DECLARE_NAMED VESK_PLUS_NAMED_OPERATIONS
#include "vesk/declare.h"

#endif
