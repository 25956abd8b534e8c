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

#define VESK_FIELDS_timg__Capabilities(F) \
  F(ANYA, __any, "", 0, 0) F(ATTR_PBOOL, ImageStabilization, "ImageStabilization", 0, 0) \
  F(ANYATTR, __anyAttribute, "", 0, 0)

/* ---- imaging options ---------------------------------------------------- */

#define VESK_FIELDS_tt__BacklightCompensationOptions20(F)                                  \
  F(ENUMA, Mode, "tt:Mode", 0, tt__BacklightCompensationMode)                               \
  F(REC, Level, "tt:Level", 0, tt__FloatRange)
#define VESK_FIELDS_tt__ExposureOptions20(F)                                               \
  F(ENUMA, Mode, "tt:Mode", 0, tt__ExposureMode) F(ENUMA, Priority, "tt:Priority", 0, tt__ExposurePriority) \
  F(REC, MinExposureTime, "tt:MinExposureTime", 0, tt__FloatRange)                          \
  F(REC, MaxExposureTime, "tt:MaxExposureTime", 0, tt__FloatRange)                          \
  F(REC, MinGain, "tt:MinGain", 0, tt__FloatRange) F(REC, MaxGain, "tt:MaxGain", 0, tt__FloatRange) \
  F(REC, MinIris, "tt:MinIris", 0, tt__FloatRange) F(REC, MaxIris, "tt:MaxIris", 0, tt__FloatRange) \
  F(REC, ExposureTime, "tt:ExposureTime", 0, tt__FloatRange)                                \
  F(REC, Gain, "tt:Gain", 0, tt__FloatRange) F(REC, Iris, "tt:Iris", 0, tt__FloatRange)
#define VESK_FIELDS_tt__FocusOptions20Extension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__FocusOptions20(F)                                                  \
  F(ENUMA, AutoFocusModes, "tt:AutoFocusModes", 0, tt__AutoFocusMode)                       \
  F(REC, DefaultSpeed, "tt:DefaultSpeed", 0, tt__FloatRange)                                \
  F(REC, NearLimit, "tt:NearLimit", 0, tt__FloatRange)                                      \
  F(REC, FarLimit, "tt:FarLimit", 0, tt__FloatRange)                                        \
  F(REC, Extension, "tt:Extension", 0, tt__FocusOptions20Extension)
#define VESK_FIELDS_tt__WideDynamicRangeOptions20(F) \
  F(ENUMA, Mode, "tt:Mode", 0, tt__WideDynamicMode) F(REC, Level, "tt:Level", 0, tt__FloatRange)
/* The gains are YrGain and YbGain here, CrGain and CbGain in the settings. */
#define VESK_FIELDS_tt__WhiteBalanceOptions20Extension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__WhiteBalanceOptions20(F)                                           \
  F(ENUMA, Mode, "tt:Mode", 0, tt__WhiteBalanceMode)                                        \
  F(REC, YrGain, "tt:YrGain", 0, tt__FloatRange) F(REC, YbGain, "tt:YbGain", 0, tt__FloatRange) \
  F(REC, Extension, "tt:Extension", 0, tt__WhiteBalanceOptions20Extension)
#define VESK_FIELDS_tt__ImageStabilizationOptionsExtension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__ImageStabilizationOptions(F)                                       \
  F(ENUMA, Mode, "tt:Mode", 0, tt__ImageStabilizationMode)                                  \
  F(REC, Level, "tt:Level", 0, tt__FloatRange)                                              \
  F(REC, Extension, "tt:Extension", 0, tt__ImageStabilizationOptionsExtension)              \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__IrCutFilterAutoAdjustmentOptionsExtension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__IrCutFilterAutoAdjustmentOptions(F)                                \
  F(STRA, BoundaryType, "tt:BoundaryType", 0, 0) F(PBOOL, BoundaryOffset, "tt:BoundaryOffset", 0, 0) \
  F(REC, ResponseTimeRange, "tt:ResponseTimeRange", 0, tt__DurationRange)                   \
  F(REC, Extension, "tt:Extension", 0, tt__IrCutFilterAutoAdjustmentOptionsExtension)       \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__ToneCompensationOptions(F) \
  F(STRA, Mode, "tt:Mode", 0, 0) F(BOOL, Level, "tt:Level", 1, 0) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__DefoggingOptions(F) \
  F(STRA, Mode, "tt:Mode", 0, 0) F(BOOL, Level, "tt:Level", 1, 0) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__NoiseReductionOptions(F) F(BOOL, Level, "tt:Level", 1, 0) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__ImagingOptions20Extension4(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__ImagingOptions20Extension3(F)                                      \
  F(REC, ToneCompensationOptions, "tt:ToneCompensationOptions", 0, tt__ToneCompensationOptions) \
  F(REC, DefoggingOptions, "tt:DefoggingOptions", 0, tt__DefoggingOptions)                  \
  F(REC, NoiseReductionOptions, "tt:NoiseReductionOptions", 0, tt__NoiseReductionOptions)   \
  F(REC, Extension, "tt:Extension", 0, tt__ImagingOptions20Extension4)
#define VESK_FIELDS_tt__ImagingOptions20Extension2(F)                                      \
  F(REC, IrCutFilterAutoAdjustment, "tt:IrCutFilterAutoAdjustment", 0, tt__IrCutFilterAutoAdjustmentOptions) \
  F(REC, Extension, "tt:Extension", 0, tt__ImagingOptions20Extension3)
#define VESK_FIELDS_tt__ImagingOptions20Extension(F)                                       \
  F(REC, ImageStabilization, "tt:ImageStabilization", 0, tt__ImageStabilizationOptions)     \
  F(REC, Extension, "tt:Extension", 0, tt__ImagingOptions20Extension2) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__ImagingOptions20(F)                                                \
  F(REC, BacklightCompensation, "tt:BacklightCompensation", 0, tt__BacklightCompensationOptions20) \
  F(REC, Brightness, "tt:Brightness", 0, tt__FloatRange)                                    \
  F(REC, ColorSaturation, "tt:ColorSaturation", 0, tt__FloatRange)                          \
  F(REC, Contrast, "tt:Contrast", 0, tt__FloatRange)                                        \
  F(REC, Exposure, "tt:Exposure", 0, tt__ExposureOptions20)                                 \
  F(REC, Focus, "tt:Focus", 0, tt__FocusOptions20)                                          \
  F(ENUMA, IrCutFilterModes, "tt:IrCutFilterModes", 0, tt__IrCutFilterMode)                 \
  F(REC, Sharpness, "tt:Sharpness", 0, tt__FloatRange)                                      \
  F(REC, WideDynamicRange, "tt:WideDynamicRange", 0, tt__WideDynamicRangeOptions20)         \
  F(REC, WhiteBalance, "tt:WhiteBalance", 0, tt__WhiteBalanceOptions20)                     \
  F(REC, Extension, "tt:Extension", 0, tt__ImagingOptions20Extension)                       \
  F(ANYATTR, __anyAttribute, "", 0, 0)

/* ---- focus move options and moves --------------------------------------- */

#define VESK_FIELDS_tt__AbsoluteFocusOptions(F) \
  F(REC, Position, "tt:Position", 0, tt__FloatRange) F(REC, Speed, "tt:Speed", 0, tt__FloatRange)
#define VESK_FIELDS_tt__RelativeFocusOptions20(F) \
  F(REC, Distance, "tt:Distance", 0, tt__FloatRange) F(REC, Speed, "tt:Speed", 0, tt__FloatRange)
#define VESK_FIELDS_tt__ContinuousFocusOptions(F) F(REC, Speed, "tt:Speed", 0, tt__FloatRange)
#define VESK_FIELDS_timg__MoveOptions(F)                                                   \
  F(REC, Absolute, "tt:Absolute", 0, tt__AbsoluteFocusOptions)                              \
  F(REC, Relative, "tt:Relative", 0, tt__RelativeFocusOptions20)                            \
  F(REC, Continuous, "tt:Continuous", 0, tt__ContinuousFocusOptions)

#define VESK_FIELDS_tt__AbsoluteFocus(F) \
  F(FLOAT, Position, "tt:Position", 1, 0) F(PFLOAT, Speed, "tt:Speed", 0, 0)
#define VESK_FIELDS_tt__RelativeFocus(F) \
  F(FLOAT, Distance, "tt:Distance", 1, 0) F(PFLOAT, Speed, "tt:Speed", 0, 0)
#define VESK_FIELDS_tt__ContinuousFocus(F) F(FLOAT, Speed, "tt:Speed", 1, 0)
#define VESK_FIELDS_tt__FocusMove(F)                                                       \
  F(REC, Absolute, "tt:Absolute", 0, tt__AbsoluteFocus)                                     \
  F(REC, Relative, "tt:Relative", 0, tt__RelativeFocus)                                     \
  F(REC, Continuous, "tt:Continuous", 0, tt__ContinuousFocus)

/* ---- requests and responses --------------------------------------------- */

#define VESK_FIELDS__timg__GetServiceCapabilities(F)
#define VESK_FIELDS__timg__GetServiceCapabilitiesResponse(F) \
  F(REC, Capabilities, "timg:Capabilities", 1, timg__Capabilities)
#define VESK_FIELDS__timg__GetImagingSettings(F) F(TOKEN, VideoSourceToken, "timg:VideoSourceToken", 1, 0)
#define VESK_FIELDS__timg__GetImagingSettingsResponse(F) \
  F(REC, ImagingSettings, "timg:ImagingSettings", 1, tt__ImagingSettings20)
/* ForcePersistence is optional here: a null pointer means the flag is absent. */
#define VESK_FIELDS__timg__SetImagingSettings(F)                                          \
  F(TOKEN, VideoSourceToken, "timg:VideoSourceToken", 1, 0)                                \
  F(REC, ImagingSettings, "timg:ImagingSettings", 1, tt__ImagingSettings20)                \
  F(PBOOL, ForcePersistence, "timg:ForcePersistence", 0, 0)
#define VESK_FIELDS__timg__SetImagingSettingsResponse(F)
#define VESK_FIELDS__timg__GetOptions(F) F(TOKEN, VideoSourceToken, "timg:VideoSourceToken", 1, 0)
#define VESK_FIELDS__timg__GetOptionsResponse(F) \
  F(REC, ImagingOptions, "timg:ImagingOptions", 1, tt__ImagingOptions20)
#define VESK_FIELDS__timg__Move(F) \
  F(TOKEN, VideoSourceToken, "timg:VideoSourceToken", 1, 0) F(REC, Focus, "timg:Focus", 1, tt__FocusMove)
#define VESK_FIELDS__timg__MoveResponse(F)
#define VESK_FIELDS__timg__Stop(F) F(TOKEN, VideoSourceToken, "timg:VideoSourceToken", 1, 0)
#define VESK_FIELDS__timg__StopResponse(F)
#define VESK_FIELDS__timg__GetMoveOptions(F) F(TOKEN, VideoSourceToken, "timg:VideoSourceToken", 1, 0)
#define VESK_FIELDS__timg__GetMoveOptionsResponse(F) \
  F(REC, MoveOptions, "timg:MoveOptions", 1, timg__MoveOptions)

/* ---- record lists ------------------------------------------------------- */

/* Records of this header, in declaration order: X(name, schema type name). */
#define VESK_IMAGING_RECORDS(X)                                                            \
  X(timg__Capabilities, "timg:Capabilities")                                                \
  X(tt__BacklightCompensationOptions20, "tt:BacklightCompensationOptions20")                \
  X(tt__ExposureOptions20, "tt:ExposureOptions20")                                          \
  X(tt__FocusOptions20Extension, "tt:FocusOptions20Extension") X(tt__FocusOptions20, "tt:FocusOptions20") \
  X(tt__WideDynamicRangeOptions20, "tt:WideDynamicRangeOptions20")                          \
  X(tt__WhiteBalanceOptions20Extension, "tt:WhiteBalanceOptions20Extension")                \
  X(tt__WhiteBalanceOptions20, "tt:WhiteBalanceOptions20")                                  \
  X(tt__ImageStabilizationOptionsExtension, "tt:ImageStabilizationOptionsExtension")        \
  X(tt__ImageStabilizationOptions, "tt:ImageStabilizationOptions")                          \
  X(tt__IrCutFilterAutoAdjustmentOptionsExtension, "tt:IrCutFilterAutoAdjustmentOptionsExtension") \
  X(tt__IrCutFilterAutoAdjustmentOptions, "tt:IrCutFilterAutoAdjustmentOptions")            \
  X(tt__ToneCompensationOptions, "tt:ToneCompensationOptions")                              \
  X(tt__DefoggingOptions, "tt:DefoggingOptions") X(tt__NoiseReductionOptions, "tt:NoiseReductionOptions") \
  X(tt__ImagingOptions20Extension4, "tt:ImagingOptions20Extension4")                        \
  X(tt__ImagingOptions20Extension3, "tt:ImagingOptions20Extension3")                        \
  X(tt__ImagingOptions20Extension2, "tt:ImagingOptions20Extension2")                        \
  X(tt__ImagingOptions20Extension, "tt:ImagingOptions20Extension")                          \
  X(tt__ImagingOptions20, "tt:ImagingOptions20")                                            \
  X(tt__AbsoluteFocusOptions, "tt:AbsoluteFocusOptions")                                    \
  X(tt__RelativeFocusOptions20, "tt:RelativeFocusOptions20")                                \
  X(tt__ContinuousFocusOptions, "tt:ContinuousFocusOptions") X(timg__MoveOptions, "tt:MoveOptions20") \
  X(tt__AbsoluteFocus, "tt:AbsoluteFocus") X(tt__RelativeFocus, "tt:RelativeFocus")         \
  X(tt__ContinuousFocus, "tt:ContinuousFocus") X(tt__FocusMove, "tt:FocusMove")

/* Request and response records: X(name, ""). */
#define VESK_IMAGING_MESSAGES(X)                                                           \
  X(_timg__GetServiceCapabilities, "") X(_timg__GetServiceCapabilitiesResponse, "")         \
  X(_timg__GetImagingSettings, "") X(_timg__GetImagingSettingsResponse, "")                 \
  X(_timg__SetImagingSettings, "") X(_timg__SetImagingSettingsResponse, "")                 \
  X(_timg__GetOptions, "") X(_timg__GetOptionsResponse, "")                                 \
  X(_timg__Move, "") X(_timg__MoveResponse, "")                                             \
  X(_timg__Stop, "") X(_timg__StopResponse, "")                                             \
  X(_timg__GetMoveOptions, "") X(_timg__GetMoveOptionsResponse, "")

/* Operations: X(operation).  The request record is _timg__<operation>, the
 * response _timg__<operation>Response.  Stop's SOAP action is FocusStop. */
#define VESK_IMAGING_OPERATIONS(X) \
  X(GetServiceCapabilities) X(GetImagingSettings) X(SetImagingSettings) X(GetOptions) X(Move) X(Stop) \
  X(GetMoveOptions)

VESK_IMAGING_RECORDS(VESK_STRUCT_X)
VESK_IMAGING_MESSAGES(VESK_STRUCT_X)

VESK_EXTERN_C_BEGIN
#define VESK_IMAGING_DECLARE_OP(OP) VESK_DECLARE_OPERATION(timg, OP, _timg__##OP, _timg__##OP##Response)
VESK_IMAGING_OPERATIONS(VESK_IMAGING_DECLARE_OP)
VESK_EXTERN_C_END

#endif
