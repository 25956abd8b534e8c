// SPDX-License-Identifier: MIT
/*
 * Imaging service (timg): service capabilities, imaging settings, imaging
 * options and focus moves.
 *
 * The second-generation settings record tt__ImagingSettings20, its
 * sub-records and the imaging enumerations are the media service's
 * (vesk/media.h), which also writes them inside a video source.
 */
#ifndef VESK_IMAGING_H
#define VESK_IMAGING_H

#include "vesk/media.h"
#include "vesk/server.h"
#include "vesk/tt.h"

/* ---- service capabilities --------------------------------------------- */

#define VESK_FIELDS_timg__Capabilities(F)       \
  F(__any,              ANY,  LIST, 0, EL,   0) \
  F(ImageStabilization, BOOL, PTR,  0, ATTR, 0) \
  F(__anyAttribute,     ANY,  VAL,  0, ATTR, 0)

/* ---- imaging options ---------------------------------------------------- */

#define VESK_FIELDS_tt__BacklightCompensationOptions20(F)   \
  F(Mode,  ENUM, ARR, 0, EL, tt__BacklightCompensationMode) \
  F(Level, REC,  PTR, 0, EL, tt__FloatRange)
// Each F row gives a member's name, its value kind, how it is held, whether it must be present (1)
// or may be missing (0), where it sits in the XML, and the record or enumeration it refers to. ARR
// rows repeat, so Mode and Priority list the choices on offer. The PTR rows are ranges, and a null
// one means that no range was given. The record pairs with tt__Exposure20, which holds one chosen
// value where this one holds a range; only Window there has no counterpart here.
#define VESK_FIELDS_tt__ExposureOptions20(F)                 \
  F(Mode,            ENUM, ARR, 0, EL, tt__ExposureMode)     \
  F(Priority,        ENUM, ARR, 0, EL, tt__ExposurePriority) \
  F(MinExposureTime, REC,  PTR, 0, EL, tt__FloatRange)       \
  F(MaxExposureTime, REC,  PTR, 0, EL, tt__FloatRange)       \
  F(MinGain,         REC,  PTR, 0, EL, tt__FloatRange)       \
  F(MaxGain,         REC,  PTR, 0, EL, tt__FloatRange)       \
  F(MinIris,         REC,  PTR, 0, EL, tt__FloatRange)       \
  F(MaxIris,         REC,  PTR, 0, EL, tt__FloatRange)       \
  F(ExposureTime,    REC,  PTR, 0, EL, tt__FloatRange)       \
  F(Gain,            REC,  PTR, 0, EL, tt__FloatRange)       \
  F(Iris,            REC,  PTR, 0, EL, tt__FloatRange)
// An extension point with no fixed members. __any is a LIST of elements, so it takes a run of
// foreign children, and an empty list is fine.
#define VESK_FIELDS_tt__FocusOptions20Extension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// AutoFocusModes is a plural list here, while the setting it limits is the single AutoFocusMode of
// tt__FocusConfiguration20. DefaultSpeed, NearLimit and FarLimit keep the same names in both
// records, so only the mode needs special care when options and settings are matched by name.
#define VESK_FIELDS_tt__FocusOptions20(F)                          \
  F(AutoFocusModes, ENUM, ARR, 0, EL, tt__AutoFocusMode)           \
  F(DefaultSpeed,   REC,  PTR, 0, EL, tt__FloatRange)              \
  F(NearLimit,      REC,  PTR, 0, EL, tt__FloatRange)              \
  F(FarLimit,       REC,  PTR, 0, EL, tt__FloatRange)              \
  F(Extension,      REC,  PTR, 0, EL, tt__FocusOptions20Extension)
// Level is a range here and one float in tt__WideDynamicRange20. Either row may be missing on its
// own, so a reader must not infer one from the other.
#define VESK_FIELDS_tt__WideDynamicRangeOptions20(F) \
  F(Mode,  ENUM, ARR, 0, EL, tt__WideDynamicMode)    \
  F(Level, REC,  PTR, 0, EL, tt__FloatRange)
/* The gains are YrGain and YbGain here, CrGain and CbGain in the settings. */
#define VESK_FIELDS_tt__WhiteBalanceOptions20Extension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// YrGain bounds the CrGain of tt__WhiteBalance20 and YbGain bounds its CbGain, so matching by
// member name finds neither. With a YrGain range of 0 to 100, for example, a CrGain of 40 lies
// inside it.
#define VESK_FIELDS_tt__WhiteBalanceOptions20(F)                     \
  F(Mode,      ENUM, ARR, 0, EL, tt__WhiteBalanceMode)               \
  F(YrGain,    REC,  PTR, 0, EL, tt__FloatRange)                     \
  F(YbGain,    REC,  PTR, 0, EL, tt__FloatRange)                     \
  F(Extension, REC,  PTR, 0, EL, tt__WhiteBalanceOptions20Extension)
#define VESK_FIELDS_tt__ImageStabilizationOptionsExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// Foreign data can arrive in two places here: as elements under Extension and as attributes in
// __anyAttribute. tt__FocusOptions20 has only the first of these.
#define VESK_FIELDS_tt__ImageStabilizationOptions(F)                            \
  F(Mode,           ENUM, ARR, 0, EL,   tt__ImageStabilizationMode)             \
  F(Level,          REC,  PTR, 0, EL,   tt__FloatRange)                         \
  F(Extension,      REC,  PTR, 0, EL,   tt__ImageStabilizationOptionsExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__IrCutFilterAutoAdjustmentOptionsExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// BoundaryType is text, not an enumeration, so no table in this header limits its spelling.
// BoundaryOffset is a flag saying whether an offset may be set; the offset itself is a FLOAT in
// tt__IrCutFilterAutoAdjustment. ResponseTime is held there as text, so it must be parsed as a
// duration before it can be compared with ResponseTimeRange.
#define VESK_FIELDS_tt__IrCutFilterAutoAdjustmentOptions(F)                               \
  F(BoundaryType,      STR,  ARR, 0, EL,   0)                                             \
  F(BoundaryOffset,    BOOL, PTR, 0, EL,   0)                                             \
  F(ResponseTimeRange, REC,  PTR, 0, EL,   tt__DurationRange)                             \
  F(Extension,         REC,  PTR, 0, EL,   tt__IrCutFilterAutoAdjustmentOptionsExtension) \
  F(__anyAttribute,    ANY,  VAL, 0, ATTR, 0)
// Level is not a range but a flag saying whether the Level of tt__ToneCompensation can be set. It
// is required and held by value, so a writer must give it a definite answer; there is no way to
// leave it unstated.
#define VESK_FIELDS_tt__ToneCompensationOptions(F) \
  F(Mode,           STR,  ARR,  0, EL,   0)        \
  F(Level,          BOOL, VAL,  1, EL,   0)        \
  F(__any,          ANY,  LIST, 0, EL,   0)        \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
// The rows equal those of tt__ToneCompensationOptions, but the two are separate schema types. A
// change to one list does not reach the other.
#define VESK_FIELDS_tt__DefoggingOptions(F) \
  F(Mode,           STR,  ARR,  0, EL,   0) \
  F(Level,          BOOL, VAL,  1, EL,   0) \
  F(__any,          ANY,  LIST, 0, EL,   0) \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
// There is no Mode row because tt__NoiseReduction has no mode either, just a level.
#define VESK_FIELDS_tt__NoiseReductionOptions(F) \
  F(Level,          BOOL, VAL,  1, EL,   0)      \
  F(__any,          ANY,  LIST, 0, EL,   0)      \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__ImagingOptions20Extension4(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// The three option groups are independent pointers, so a source can describe defogging and leave
// the other two null.
#define VESK_FIELDS_tt__ImagingOptions20Extension3(F)                         \
  F(ToneCompensationOptions, REC, PTR, 0, EL, tt__ToneCompensationOptions)    \
  F(DefoggingOptions,        REC, PTR, 0, EL, tt__DefoggingOptions)           \
  F(NoiseReductionOptions,   REC, PTR, 0, EL, tt__NoiseReductionOptions)      \
  F(Extension,               REC, PTR, 0, EL, tt__ImagingOptions20Extension4)
// One set of options stands here as a single pointer, while tt__ImagingSettingsExtension202 holds
// the adjustments themselves as an array. The same options therefore serve each adjustment in that
// array.
#define VESK_FIELDS_tt__ImagingOptions20Extension2(F)                                 \
  F(IrCutFilterAutoAdjustment, REC, PTR, 0, EL, tt__IrCutFilterAutoAdjustmentOptions) \
  F(Extension,                 REC, PTR, 0, EL, tt__ImagingOptions20Extension3)
// The extension records form a chain. To reach the defogging options from tt__ImagingOptions20,
// follow Extension three times and then DefoggingOptions. All four pointers may be null, so a
// reader tests each in turn, and a writer must create the three links before the last record can
// be attached.
#define VESK_FIELDS_tt__ImagingOptions20Extension(F)                      \
  F(ImageStabilization, REC, PTR,  0, EL, tt__ImageStabilizationOptions)  \
  F(Extension,          REC, PTR,  0, EL, tt__ImagingOptions20Extension2) \
  F(__any,              ANY, LIST, 0, EL, 0)
// The member names match those of tt__ImagingSettings20 except for IrCutFilterModes, a list here
// against the single IrCutFilter there. A plain number in the settings becomes a range here: a
// Brightness range of 0 to 100 admits a setting of 50.
#define VESK_FIELDS_tt__ImagingOptions20(F)                                        \
  F(BacklightCompensation, REC,  PTR, 0, EL,   tt__BacklightCompensationOptions20) \
  F(Brightness,            REC,  PTR, 0, EL,   tt__FloatRange)                     \
  F(ColorSaturation,       REC,  PTR, 0, EL,   tt__FloatRange)                     \
  F(Contrast,              REC,  PTR, 0, EL,   tt__FloatRange)                     \
  F(Exposure,              REC,  PTR, 0, EL,   tt__ExposureOptions20)              \
  F(Focus,                 REC,  PTR, 0, EL,   tt__FocusOptions20)                 \
  F(IrCutFilterModes,      ENUM, ARR, 0, EL,   tt__IrCutFilterMode)                \
  F(Sharpness,             REC,  PTR, 0, EL,   tt__FloatRange)                     \
  F(WideDynamicRange,      REC,  PTR, 0, EL,   tt__WideDynamicRangeOptions20)      \
  F(WhiteBalance,          REC,  PTR, 0, EL,   tt__WhiteBalanceOptions20)          \
  F(Extension,             REC,  PTR, 0, EL,   tt__ImagingOptions20Extension)      \
  F(__anyAttribute,        ANY,  VAL, 0, ATTR, 0)

/* ---- focus move options and moves --------------------------------------- */

#define VESK_FIELDS_tt__AbsoluteFocusOptions(F) \
  F(Position, REC, PTR, 0, EL, tt__FloatRange)  \
  F(Speed,    REC, PTR, 0, EL, tt__FloatRange)
// These ranges apply to tt__RelativeFocus, whose name lacks the 20. Distance takes the place that
// Position has in the absolute options.
#define VESK_FIELDS_tt__RelativeFocusOptions20(F) \
  F(Distance, REC, PTR, 0, EL, tt__FloatRange)    \
  F(Speed,    REC, PTR, 0, EL, tt__FloatRange)
// A continuous move has no target, so speed is the only thing to bound.
#define VESK_FIELDS_tt__ContinuousFocusOptions(F) \
  F(Speed, REC, PTR, 0, EL, tt__FloatRange)
// The seventh argument of F spells out the element name. The record is a timg one but its children
// belong to tt, so the prefix cannot be taken from the record's name. A macro passed as F must
// therefore accept six or seven arguments. A null member means that this kind of move is not
// offered.
#define VESK_FIELDS_timg__MoveOptions(F)                                      \
  F(Absolute,   REC, PTR, 0, EL, tt__AbsoluteFocusOptions,   "tt:Absolute")   \
  F(Relative,   REC, PTR, 0, EL, tt__RelativeFocusOptions20, "tt:Relative")   \
  F(Continuous, REC, PTR, 0, EL, tt__ContinuousFocusOptions, "tt:Continuous")

// Position is held by value and required, so 0 is a real target and cannot stand for a missing
// one. Speed is a pointer, so null (left out) differs from a speed of 0.
#define VESK_FIELDS_tt__AbsoluteFocus(F) \
  F(Position, FLOAT, VAL, 1, EL, 0)      \
  F(Speed,    FLOAT, PTR, 0, EL, 0)
// Distance is counted from the present focus, so its value cannot be checked against the Position
// range of the absolute options.
#define VESK_FIELDS_tt__RelativeFocus(F) \
  F(Distance, FLOAT, VAL, 1, EL, 0)      \
  F(Speed,    FLOAT, PTR, 0, EL, 0)
// Speed is required here, though optional in the other two moves, because it is the whole command.
// No row gives an end to the move; the Stop operation does that.
#define VESK_FIELDS_tt__ContinuousFocus(F) \
  F(Speed, FLOAT, VAL, 1, EL, 0)
// No row says which kind of move is meant, so a handler finds out by testing the three pointers.
#define VESK_FIELDS_tt__FocusMove(F)                  \
  F(Absolute,   REC, PTR, 0, EL, tt__AbsoluteFocus)   \
  F(Relative,   REC, PTR, 0, EL, tt__RelativeFocus)   \
  F(Continuous, REC, PTR, 0, EL, tt__ContinuousFocus)

/* ---- requests and responses --------------------------------------------- */

#define VESK_FIELDS__timg__GetServiceCapabilities(F)
// The macro name is VESK_FIELDS_ followed by the record name, and that name begins with an
// underscore of its own, hence the two in a row. Dropping one would name a different record.
#define VESK_FIELDS__timg__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, timg__Capabilities)
// The token is that of a tt__VideoSource, not that of a tt__VideoSourceConfiguration, which is a
// separate object with its own token.
#define VESK_FIELDS__timg__GetImagingSettings(F) \
  F(VideoSourceToken, TOKEN, VAL, 1, EL, 0)
// A required record is still held by pointer, so a handler must set ImagingSettings before the
// response is written.
#define VESK_FIELDS__timg__GetImagingSettingsResponse(F)     \
  F(ImagingSettings, REC, PTR, 1, EL, tt__ImagingSettings20)
/* ForcePersistence is optional here: a null pointer means the flag is absent. */
#define VESK_FIELDS__timg__SetImagingSettings(F)                \
  F(VideoSourceToken, TOKEN, VAL, 1, EL, 0)                     \
  F(ImagingSettings,  REC,   PTR, 1, EL, tt__ImagingSettings20) \
  F(ForcePersistence, BOOL,  PTR, 0, EL, 0)
// An empty list expands to nothing, but the macro must exist: the operation list implies a request
// and a response record for each operation.
#define VESK_FIELDS__timg__SetImagingSettingsResponse(F)
#define VESK_FIELDS__timg__GetOptions(F)    \
  F(VideoSourceToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__timg__GetOptionsResponse(F)           \
  F(ImagingOptions, REC, PTR, 1, EL, tt__ImagingOptions20)
// Focus must be present, but its three members are all optional. An empty Focus, or one with two
// moves set, still fits these tables, so the handler has to decide what to do with both.
#define VESK_FIELDS__timg__Move(F)                      \
  F(VideoSourceToken, TOKEN, VAL, 1, EL, 0)             \
  F(Focus,            REC,   PTR, 1, EL, tt__FocusMove)
#define VESK_FIELDS__timg__MoveResponse(F)
#define VESK_FIELDS__timg__Stop(F)          \
  F(VideoSourceToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__timg__StopResponse(F)
#define VESK_FIELDS__timg__GetMoveOptions(F) \
  F(VideoSourceToken, TOKEN, VAL, 1, EL, 0)
// The member's C type is timg__MoveOptions, while its schema type is the tt:MoveOptions20 given in
// the record list.
#define VESK_FIELDS__timg__GetMoveOptionsResponse(F) \
  F(MoveOptions, REC, PTR, 1, EL, timg__MoveOptions)

/* ---- record lists ------------------------------------------------------- */

/* Records of this header: X(record), or X(record, "schema type") where the
 * type is not the one the name gives. */
#define VESK_IMAGING_RECORDS(X)                                        \
  X(timg__Capabilities)                                                \
  X(tt__BacklightCompensationOptions20)                                \
  X(tt__ExposureOptions20)                                             \
  X(tt__FocusOptions20Extension)                                       \
  X(tt__FocusOptions20)                                                \
  X(tt__WideDynamicRangeOptions20)                                     \
  X(tt__WhiteBalanceOptions20Extension)                                \
  X(tt__WhiteBalanceOptions20)                                         \
  X(tt__ImageStabilizationOptionsExtension)                            \
  X(tt__ImageStabilizationOptions)                                     \
  X(tt__IrCutFilterAutoAdjustmentOptionsExtension)                     \
  X(tt__IrCutFilterAutoAdjustmentOptions)                              \
  X(tt__ToneCompensationOptions)                                       \
  X(tt__DefoggingOptions)                                              \
  X(tt__NoiseReductionOptions)                                         \
  X(tt__ImagingOptions20Extension4)                                    \
  X(tt__ImagingOptions20Extension3)                                    \
  X(tt__ImagingOptions20Extension2)                                    \
  X(tt__ImagingOptions20Extension)                                     \
  X(tt__ImagingOptions20)                                              \
  X(tt__AbsoluteFocusOptions)                                          \
  X(tt__RelativeFocusOptions20)                                        \
  X(tt__ContinuousFocusOptions)                                        \
  X(timg__MoveOptions,                             "tt:MoveOptions20") \
  X(tt__AbsoluteFocus)                                                 \
  X(tt__RelativeFocus)                                                 \
  X(tt__ContinuousFocus)                                               \
  X(tt__FocusMove)

/* Operations: X(service, operation), request _timg__<operation>, response
 * _timg__<operation>Response.  Stop's SOAP action is FocusStop. */
#define VESK_IMAGING_OPERATIONS(X)                                                                                          \
  X(timg, GetServiceCapabilities) /* request: nothing; response: the imaging service's capabilities */                      \
  X(timg, GetImagingSettings)     /* request: a video source token; response: that source's imaging settings */             \
  X(timg, SetImagingSettings)     /* request: a video source token, settings, whether to persist; response: nothing */      \
  X(timg, GetOptions)             /* request: a video source token; response: the ranges and modes its settings may take */ \
  X(timg, Move)                   /* request: a video source token, a focus move; response: nothing */                      \
  X(timg, Stop)                   /* request: a video source token; response: nothing (its focus move stops) */             \
  X(timg, GetMoveOptions)         /* request: a video source token; response: the ranges of its focus moves */

// This name and the next are the input of vesk/declare.h, so they must be defined before it is
// included. vesk/media.h, included above, gives the same names other values, and those must no
// longer be defined when this line is reached, since a macro cannot be redefined with a different
// body.
#define VESK_DECLARE_RECORDS VESK_IMAGING_RECORDS
// The request and response records are absent from the record list because they follow from the
// operation names here. Adding an operation therefore means writing its two field lists and one
// entry in this list.
#define VESK_DECLARE_OPERATIONS VESK_IMAGING_OPERATIONS
#include "vesk/declare.h"

#endif
