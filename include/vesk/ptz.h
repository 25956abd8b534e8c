// SPDX-License-Identifier: MIT
/*
 * PTZ service (tptz): service capabilities, nodes with their coordinate
 * spaces, configurations and their options, continuous move and stop,
 * auxiliary commands, presets and preset tours.
 *
 * The vector, speed and space records (tt__PTZVector, tt__PTZSpeed,
 * tt__Space1DDescription, tt__Space2DDescription) are the common schema's
 * (vesk/tt.h); the configuration tt__PTZConfiguration and the EFlip and
 * Reverse mode enumerations are the media service's (vesk/media.h).
 */
#ifndef VESK_PTZ_H
#define VESK_PTZ_H

#include "vesk/media.h"
#include "vesk/server.h"
#include "vesk/tt.h"

/* ---- enumerations ----------------------------------------------------- */

#define VESK_ENUM_tt__PTZPresetTourOperation(E)   \
  E(tt__PTZPresetTourOperation__Start,    "Start") \
  E(tt__PTZPresetTourOperation__Stop,     "Stop")  \
  E(tt__PTZPresetTourOperation__Pause,    "Pause") \
  E(tt__PTZPresetTourOperation__Extended, "Extended")
#define VESK_ENUM_tt__PTZPresetTourState(E)       \
  E(tt__PTZPresetTourState__Idle,     "Idle")     \
  E(tt__PTZPresetTourState__Touring,  "Touring")  \
  E(tt__PTZPresetTourState__Paused,   "Paused")   \
  E(tt__PTZPresetTourState__Extended, "Extended")
#define VESK_ENUM_tt__PTZPresetTourDirection(E)       \
  E(tt__PTZPresetTourDirection__Forward,  "Forward")  \
  E(tt__PTZPresetTourDirection__Backward, "Backward") \
  E(tt__PTZPresetTourDirection__Extended, "Extended")

#define VESK_PTZ_ENUMS(X)          \
  X(tt__PTZPresetTourOperation)    \
  X(tt__PTZPresetTourState)        \
  X(tt__PTZPresetTourDirection)

/* ---- service capabilities --------------------------------------------- */

#define VESK_FIELDS_tptz__Capabilities(F)                \
  F(__any,                       ANY,  LIST, 0, EL,   0) \
  F(EFlip,                       BOOL, PTR,  0, ATTR, 0) \
  F(Reverse,                     BOOL, PTR,  0, ATTR, 0) \
  F(GetCompatibleConfigurations, BOOL, PTR,  0, ATTR, 0) \
  F(__anyAttribute,              ANY,  VAL,  0, ATTR, 0)

/* ---- nodes and their spaces ------------------------------------------- */

#define VESK_FIELDS_tt__PTZSpacesExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* Each list holds its entries by value, written in array order.  The
 * pan/tilt speed space is one-dimensional. */
#define VESK_FIELDS_tt__PTZSpaces(F)                                          \
  F(AbsolutePanTiltPositionSpace,    REC, ARR, 0, EL,   tt__Space2DDescription) \
  F(AbsoluteZoomPositionSpace,       REC, ARR, 0, EL,   tt__Space1DDescription) \
  F(RelativePanTiltTranslationSpace, REC, ARR, 0, EL,   tt__Space2DDescription) \
  F(RelativeZoomTranslationSpace,    REC, ARR, 0, EL,   tt__Space1DDescription) \
  F(ContinuousPanTiltVelocitySpace,  REC, ARR, 0, EL,   tt__Space2DDescription) \
  F(ContinuousZoomVelocitySpace,     REC, ARR, 0, EL,   tt__Space1DDescription) \
  F(PanTiltSpeedSpace,               REC, ARR, 0, EL,   tt__Space1DDescription) \
  F(ZoomSpeedSpace,                  REC, ARR, 0, EL,   tt__Space1DDescription) \
  F(Extension,                       REC, PTR, 0, EL,   tt__PTZSpacesExtension) \
  F(__anyAttribute,                  ANY, VAL, 0, ATTR, 0)

#define VESK_FIELDS_tt__PTZPresetTourSupportedExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__PTZPresetTourSupported(F)                                        \
  F(MaximumNumberOfPresetTours, INT,  VAL, 1, EL,   0)                                   \
  F(PTZPresetTourOperation,     ENUM, ARR, 0, EL,   tt__PTZPresetTourOperation)          \
  F(Extension,                  REC,  PTR, 0, EL,   tt__PTZPresetTourSupportedExtension) \
  F(__anyAttribute,             ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__PTZNodeExtension2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__PTZNodeExtension(F)                               \
  F(SupportedPresetTour, REC, PTR,  0, EL, tt__PTZPresetTourSupported)    \
  F(Extension,           REC, PTR,  0, EL, tt__PTZNodeExtension2)         \
  F(__any,               ANY, LIST, 0, EL, 0)
/* MaximumNumberOfPresets and HomeSupported are always written, also when
 * zero; one "tt:AuxiliaryCommands" element per command the node accepts. */
#define VESK_FIELDS_tt__PTZNode(F)                                    \
  F(Name,                   TOKEN, VAL, 0, EL,   0)                   \
  F(SupportedPTZSpaces,     REC,   PTR, 1, EL,   tt__PTZSpaces)       \
  F(MaximumNumberOfPresets, INT,   VAL, 1, EL,   0)                   \
  F(HomeSupported,          BOOL,  VAL, 1, EL,   0)                   \
  F(AuxiliaryCommands,      STR,   ARR, 0, EL,   0)                   \
  F(Extension,              REC,   PTR, 0, EL,   tt__PTZNodeExtension) \
  F(token,                  STR,   VAL, 1, ATTR, 0)                   \
  F(FixedHomePosition,      BOOL,  PTR, 0, ATTR, 0)                   \
  F(__anyAttribute,         ANY,   VAL, 0, ATTR, 0)

/* ---- configuration options -------------------------------------------- */

#define VESK_FIELDS_tt__EFlipOptionsExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__EFlipOptions(F)                          \
  F(Mode,           ENUM, ARR, 0, EL,   tt__EFlipMode)           \
  F(Extension,      REC,  PTR, 0, EL,   tt__EFlipOptionsExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__ReverseOptionsExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__ReverseOptions(F)                            \
  F(Mode,           ENUM, ARR, 0, EL,   tt__ReverseMode)             \
  F(Extension,      REC,  PTR, 0, EL,   tt__ReverseOptionsExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__PTControlDirectionOptionsExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__PTControlDirectionOptions(F)                            \
  F(EFlip,          REC, PTR, 0, EL,   tt__EFlipOptions)                        \
  F(Reverse,        REC, PTR, 0, EL,   tt__ReverseOptions)                      \
  F(Extension,      REC, PTR, 0, EL,   tt__PTControlDirectionOptionsExtension)  \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__PTZConfigurationOptions2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* PTZRamps is the list of supported ramp values as one text, written as
 * given. */
#define VESK_FIELDS_tt__PTZConfigurationOptions(F)                               \
  F(Spaces,             REC, PTR,  1, EL,   tt__PTZSpaces)                       \
  F(PTZTimeout,         REC, PTR,  1, EL,   tt__DurationRange)                   \
  F(PTControlDirection, REC, PTR,  0, EL,   tt__PTControlDirectionOptions)       \
  F(Extension,          REC, PTR,  0, EL,   tt__PTZConfigurationOptions2)        \
  F(__any,              ANY, LIST, 0, EL,   0)                                   \
  F(PTZRamps,           STR, VAL,  0, ATTR, 0)                                   \
  F(__anyAttribute,     ANY, VAL,  0, ATTR, 0)

/* ---- presets ------------------------------------------------------------ */

/* A preset carries no extension element. */
#define VESK_FIELDS_tt__PTZPreset(F)                       \
  F(Name,           TOKEN, VAL, 0, EL,   0)                \
  F(PTZPosition,    REC,   PTR, 0, EL,   tt__PTZVector)    \
  F(token,          STR,   VAL, 0, ATTR, 0)                \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)

/* ---- preset tours ------------------------------------------------------- */

#define VESK_FIELDS_tt__PTZPresetTourTypeExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* The target of a tour spot: one of four choices, the member the selector
 * __union_PTZPresetTourPresetDetail names (the SOAP_UNION_ values below;
 * 0: none), then the extension elements.  The reader takes the first child
 * that is one of the choices and keeps every later child, a second choice
 * included, as an extension element; the writer writes the chosen member
 * only (nothing for another selector), then the extension elements. */
#define SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PresetToken 1
#define SOAP_UNION__tt__union_PTZPresetTourPresetDetail_Home 2
#define SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PTZPosition 3
#define SOAP_UNION__tt__union_PTZPresetTourPresetDetail_TypeExtension 4
#define VESK_FIELDS_tt__PTZPresetTourPresetDetail(F)                                \
  F(__union_PTZPresetTourPresetDetail, INT,   VAL,  0, HIDE, 0)                     \
  F(PresetToken,                       TOKEN, VAL,  0, EL,   0)                     \
  F(Home,                              BOOL,  VAL,  0, EL,   0)                     \
  F(PTZPosition,                       REC,   PTR,  0, EL,   tt__PTZVector)         \
  F(TypeExtension,                     REC,   PTR,  0, EL,   tt__PTZPresetTourTypeExtension) \
  F(__any,                             ANY,   LIST, 0, EL,   0)                     \
  F(__anyAttribute,                    ANY,   VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__PTZPresetTourSpotExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* StayTime is an xsd:duration text, not parsed. */
#define VESK_FIELDS_tt__PTZPresetTourSpot(F)                               \
  F(PresetDetail,   REC, PTR, 1, EL,   tt__PTZPresetTourPresetDetail)      \
  F(Speed,          REC, PTR, 0, EL,   tt__PTZSpeed)                       \
  F(StayTime,       STR, VAL, 0, EL,   0)                                  \
  F(Extension,      REC, PTR, 0, EL,   tt__PTZPresetTourSpotExtension)     \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__PTZPresetTourStatusExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__PTZPresetTourStatus(F)                              \
  F(State,           ENUM, VAL, 1, EL,   tt__PTZPresetTourState)            \
  F(CurrentTourSpot, REC,  PTR, 0, EL,   tt__PTZPresetTourSpot)             \
  F(Extension,       REC,  PTR, 0, EL,   tt__PTZPresetTourStatusExtension)  \
  F(__anyAttribute,  ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__PTZPresetTourStartingConditionExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* RecurringDuration is an xsd:duration text, not parsed. */
#define VESK_FIELDS_tt__PTZPresetTourStartingCondition(F)                                 \
  F(RecurringTime,     INT,  PTR, 0, EL,   0)                                             \
  F(RecurringDuration, STR,  VAL, 0, EL,   0)                                             \
  F(Direction,         ENUM, PTR, 0, EL,   tt__PTZPresetTourDirection)                    \
  F(Extension,         REC,  PTR, 0, EL,   tt__PTZPresetTourStartingConditionExtension)   \
  F(RandomPresetOrder, BOOL, PTR, 0, ATTR, 0)                                             \
  F(__anyAttribute,    ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__PTZPresetTourExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* Written and read as "tptz:PresetTour".  AutoStart is always written. */
#define VESK_FIELDS_tt__PresetTour(F)                                            \
  F(Name,              TOKEN, VAL, 0, EL,   0)                                   \
  F(Status,            REC,   PTR, 1, EL,   tt__PTZPresetTourStatus)             \
  F(AutoStart,         BOOL,  VAL, 1, EL,   0)                                   \
  F(StartingCondition, REC,   PTR, 1, EL,   tt__PTZPresetTourStartingCondition)  \
  F(TourSpot,          REC,   ARR, 0, EL,   tt__PTZPresetTourSpot)               \
  F(Extension,         REC,   PTR, 0, EL,   tt__PTZPresetTourExtension)          \
  F(token,             STR,   VAL, 0, ATTR, 0)                                   \
  F(__anyAttribute,    ANY,   VAL, 0, ATTR, 0)

/* ---- preset tour options (written only) ---------------------------------- */

#define VESK_FIELDS_tt__PTZPresetTourStartingConditionOptionsExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__PTZPresetTourStartingConditionOptions(F)                                \
  F(RecurringTime,     REC,  PTR, 0, EL,   tt__IntRange)                                        \
  F(RecurringDuration, REC,  PTR, 0, EL,   tt__DurationRange)                                   \
  F(Direction,         ENUM, ARR, 0, EL,   tt__PTZPresetTourDirection)                          \
  F(Extension,         REC,  PTR, 0, EL,   tt__PTZPresetTourStartingConditionOptionsExtension)  \
  F(__anyAttribute,    ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__PTZPresetTourPresetDetailOptionsExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__PTZPresetTourPresetDetailOptions(F)                                 \
  F(PresetToken,          TOKEN, ARR, 0, EL,   0)                                           \
  F(Home,                 BOOL,  PTR, 0, EL,   0)                                           \
  F(PanTiltPositionSpace, REC,   PTR, 0, EL,   tt__Space2DDescription)                      \
  F(ZoomPositionSpace,    REC,   PTR, 0, EL,   tt__Space1DDescription)                      \
  F(Extension,            REC,   PTR, 0, EL,   tt__PTZPresetTourPresetDetailOptionsExtension) \
  F(__anyAttribute,       ANY,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__PTZPresetTourSpotOptions(F)                           \
  F(PresetDetail,   REC, PTR,  1, EL,   tt__PTZPresetTourPresetDetailOptions) \
  F(StayTime,       REC, PTR,  1, EL,   tt__DurationRange)                    \
  F(__any,          ANY, LIST, 0, EL,   0)                                    \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__PTZPresetTourOptions(F)                                      \
  F(AutoStart,         BOOL, VAL,  1, EL,   0)                                       \
  F(StartingCondition, REC,  PTR,  1, EL,   tt__PTZPresetTourStartingConditionOptions) \
  F(TourSpot,          REC,  PTR,  1, EL,   tt__PTZPresetTourSpotOptions)            \
  F(__any,             ANY,  LIST, 0, EL,   0)                                       \
  F(__anyAttribute,    ANY,  VAL,  0, ATTR, 0)

/* ---- requests and responses --------------------------------------------- */

#define VESK_FIELDS__tptz__GetServiceCapabilities(F)
#define VESK_FIELDS__tptz__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, tptz__Capabilities)
#define VESK_FIELDS__tptz__GetConfigurations(F)
#define VESK_FIELDS__tptz__GetConfigurationsResponse(F)     \
  F(PTZConfiguration, REC, ARR, 0, EL, tt__PTZConfiguration)
#define VESK_FIELDS__tptz__GetConfiguration(F)   \
  F(PTZConfigurationToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__GetConfigurationResponse(F)      \
  F(PTZConfiguration, REC, PTR, 1, EL, tt__PTZConfiguration)
#define VESK_FIELDS__tptz__GetNodes(F)
#define VESK_FIELDS__tptz__GetNodesResponse(F) \
  F(PTZNode, REC, ARR, 0, EL, tt__PTZNode)
#define VESK_FIELDS__tptz__GetNode(F) \
  F(NodeToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__GetNodeResponse(F) \
  F(PTZNode, REC, PTR, 1, EL, tt__PTZNode)
#define VESK_FIELDS__tptz__GetConfigurationOptions(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__GetConfigurationOptionsResponse(F)             \
  F(PTZConfigurationOptions, REC, PTR, 1, EL, tt__PTZConfigurationOptions)
/* Timeout is an xsd:duration text, null when absent. */
#define VESK_FIELDS__tptz__ContinuousMove(F)        \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)             \
  F(Velocity,     REC,   PTR, 1, EL, tt__PTZSpeed)  \
  F(Timeout,      STR,   VAL, 0, EL, 0)
#define VESK_FIELDS__tptz__ContinuousMoveResponse(F)
/* The two flags reach the handler as read: null when absent. */
#define VESK_FIELDS__tptz__Stop(F)           \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)      \
  F(PanTilt,      BOOL,  PTR, 0, EL, 0)      \
  F(Zoom,         BOOL,  PTR, 0, EL, 0)
#define VESK_FIELDS__tptz__StopResponse(F)
/* AuxiliaryData is a tt:AuxiliaryData text of at most 128 characters: longer
 * data fails the read with the runtime's length error. */
#define VESK_FIELDS__tptz__SendAuxiliaryCommand(F) \
  F(ProfileToken,  TOKEN, VAL, 1, EL, 0)           \
  F(AuxiliaryData, STR,   VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__SendAuxiliaryCommandResponse(F) \
  F(AuxiliaryResponse, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__GetPresets(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__GetPresetsResponse(F) \
  F(Preset, REC, ARR, 0, EL, tt__PTZPreset)
/* PresetName has no length limit. */
#define VESK_FIELDS__tptz__SetPreset(F)     \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)     \
  F(PresetName,   STR,   VAL, 0, EL, 0)     \
  F(PresetToken,  TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__tptz__SetPresetResponse(F) \
  F(PresetToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__RemovePreset(F)  \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)     \
  F(PresetToken,  TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__RemovePresetResponse(F)
#define VESK_FIELDS__tptz__GotoPreset(F)          \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)           \
  F(PresetToken,  TOKEN, VAL, 1, EL, 0)           \
  F(Speed,        REC,   PTR, 0, EL, tt__PTZSpeed)
#define VESK_FIELDS__tptz__GotoPresetResponse(F)
#define VESK_FIELDS__tptz__GetPresetTours(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__GetPresetToursResponse(F) \
  F(PresetTour, REC, ARR, 0, EL, tt__PresetTour)
#define VESK_FIELDS__tptz__GetPresetTour(F)  \
  F(ProfileToken,    TOKEN, VAL, 1, EL, 0)   \
  F(PresetTourToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__GetPresetTourResponse(F) \
  F(PresetTour, REC, PTR, 1, EL, tt__PresetTour)
/* PresetTourToken is optional here: null when absent. */
#define VESK_FIELDS__tptz__GetPresetTourOptions(F) \
  F(ProfileToken,    TOKEN, VAL, 1, EL, 0)         \
  F(PresetTourToken, TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__tptz__GetPresetTourOptionsResponse(F) \
  F(Options, REC, PTR, 1, EL, tt__PTZPresetTourOptions)
/* Carries the profile only; the tour content travels in ModifyPresetTour. */
#define VESK_FIELDS__tptz__CreatePresetTour(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__CreatePresetTourResponse(F) \
  F(PresetTourToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__ModifyPresetTour(F)         \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)                \
  F(PresetTour,   REC,   PTR, 1, EL, tt__PresetTour)
#define VESK_FIELDS__tptz__ModifyPresetTourResponse(F)
#define VESK_FIELDS__tptz__OperatePresetTour(F)                        \
  F(ProfileToken,    TOKEN, VAL, 1, EL, 0)                             \
  F(PresetTourToken, TOKEN, VAL, 1, EL, 0)                             \
  F(Operation,       ENUM,  VAL, 1, EL, tt__PTZPresetTourOperation)
#define VESK_FIELDS__tptz__OperatePresetTourResponse(F)
#define VESK_FIELDS__tptz__RemovePresetTour(F) \
  F(ProfileToken,    TOKEN, VAL, 1, EL, 0)     \
  F(PresetTourToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tptz__RemovePresetTourResponse(F)

/* ---- record lists ------------------------------------------------------- */

/* Records of this header: X(record), the schema type derived from the name. */
#define VESK_PTZ_RECORDS(X)                                \
  X(tptz__Capabilities)                                    \
  X(tt__PTZSpacesExtension)                                \
  X(tt__PTZSpaces)                                         \
  X(tt__PTZPresetTourSupportedExtension)                   \
  X(tt__PTZPresetTourSupported)                            \
  X(tt__PTZNodeExtension2)                                 \
  X(tt__PTZNodeExtension)                                  \
  X(tt__PTZNode)                                           \
  X(tt__EFlipOptionsExtension)                             \
  X(tt__EFlipOptions)                                      \
  X(tt__ReverseOptionsExtension)                           \
  X(tt__ReverseOptions)                                    \
  X(tt__PTControlDirectionOptionsExtension)                \
  X(tt__PTControlDirectionOptions)                         \
  X(tt__PTZConfigurationOptions2)                          \
  X(tt__PTZConfigurationOptions)                           \
  X(tt__PTZPreset)                                         \
  X(tt__PTZPresetTourTypeExtension)                        \
  X(tt__PTZPresetTourPresetDetail)                         \
  X(tt__PTZPresetTourSpotExtension)                        \
  X(tt__PTZPresetTourSpot)                                 \
  X(tt__PTZPresetTourStatusExtension)                      \
  X(tt__PTZPresetTourStatus)                               \
  X(tt__PTZPresetTourStartingConditionExtension)           \
  X(tt__PTZPresetTourStartingCondition)                    \
  X(tt__PTZPresetTourExtension)                            \
  X(tt__PresetTour)                                        \
  X(tt__PTZPresetTourStartingConditionOptionsExtension)    \
  X(tt__PTZPresetTourStartingConditionOptions)             \
  X(tt__PTZPresetTourPresetDetailOptionsExtension)         \
  X(tt__PTZPresetTourPresetDetailOptions)                  \
  X(tt__PTZPresetTourSpotOptions)                          \
  X(tt__PTZPresetTourOptions)

/* Operations: X(service, operation), request _tptz__<operation>, response
 * _tptz__<operation>Response, in the order of the dispatch table. */
#define VESK_PTZ_OPERATIONS(X)                                                                                                    \
  X(tptz, GetServiceCapabilities)  /* request: nothing; response: the PTZ service's capabilities */                               \
  X(tptz, GetConfigurations)       /* request: nothing; response: every PTZ configuration */                                      \
  X(tptz, GetPresets)              /* request: a profile token; response: the profile's presets with their names and positions */ \
  X(tptz, SetPreset)               /* request: a profile token, a name, a preset token (none: new); response: its token */        \
  X(tptz, RemovePreset)            /* request: a profile token and a preset token; response: nothing */                           \
  X(tptz, GotoPreset)              /* request: a profile token, a preset token and an optional speed; response: nothing */        \
  X(tptz, GetConfiguration)        /* request: a PTZ configuration token; response: that PTZ configuration */                     \
  X(tptz, GetNodes)                /* request: nothing; response: every PTZ node */                                               \
  X(tptz, GetNode)                 /* request: a node token; response: that PTZ node */                                           \
  X(tptz, GetConfigurationOptions) /* request: a PTZ configuration token; response: its spaces and time-outs */                   \
  X(tptz, ContinuousMove)          /* request: a profile token, pan/tilt and zoom velocity, a timeout; response: nothing */       \
  X(tptz, SendAuxiliaryCommand)    /* request: a profile token, an auxiliary command; response: the answer */                     \
  X(tptz, Stop)                    /* request: a profile token and whether to stop pan/tilt and zoom; response: nothing */        \
  X(tptz, GetPresetTours)          /* request: a profile token; response: every preset tour of the profile */                     \
  X(tptz, GetPresetTour)           /* request: a profile token and a preset tour token; response: that preset tour */             \
  X(tptz, GetPresetTourOptions)    /* request: a profile token, a tour token or none; response: the tour options */               \
  X(tptz, CreatePresetTour)        /* request: a profile token; response: the token of the new, empty preset tour */              \
  X(tptz, ModifyPresetTour)        /* request: a profile token and a preset tour with its token; response: nothing */             \
  X(tptz, OperatePresetTour)       /* request: a profile token, a tour token, the operation; response: nothing */                 \
  X(tptz, RemovePresetTour)        /* request: a profile token and a preset tour token; response: nothing */

#define VESK_DECLARE_ENUMS VESK_PTZ_ENUMS
#define VESK_DECLARE_RECORDS VESK_PTZ_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_PTZ_OPERATIONS
#include "vesk/declare.h"

#endif
