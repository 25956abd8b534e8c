/*
 * Media service (trt): sources, profiles and configurations, video encoder
 * options, stream and snapshot URIs, on-screen display.
 *
 * The source and configuration records and the media and imaging
 * enumerations declared here are shared with the PTZ, imaging, device-IO,
 * replay and plus services.
 */
#ifndef VESK_MEDIA_H
#define VESK_MEDIA_H

#include "vesk/server.h"
#include "vesk/tt.h"

/* ---- enumerations ----------------------------------------------------- */

#define VESK_ENUM_tt__VideoEncoding(E) \
  E(tt__VideoEncoding__JPEG, "JPEG") E(tt__VideoEncoding__MPEG4, "MPEG4") E(tt__VideoEncoding__H264, "H264")
#define VESK_ENUM_tt__Mpeg4Profile(E) E(tt__Mpeg4Profile__SP, "SP") E(tt__Mpeg4Profile__ASP, "ASP")
#define VESK_ENUM_tt__H264Profile(E)                                                       \
  E(tt__H264Profile__Baseline, "Baseline") E(tt__H264Profile__Main, "Main")                 \
  E(tt__H264Profile__Extended, "Extended") E(tt__H264Profile__High, "High")
#define VESK_ENUM_tt__AudioEncoding(E) \
  E(tt__AudioEncoding__G711, "G711") E(tt__AudioEncoding__G726, "G726") E(tt__AudioEncoding__AAC, "AAC")
#define VESK_ENUM_tt__RotateMode(E) \
  E(tt__RotateMode__OFF, "OFF") E(tt__RotateMode__ON, "ON") E(tt__RotateMode__AUTO, "AUTO")
#define VESK_ENUM_tt__BacklightCompensationMode(E) \
  E(tt__BacklightCompensationMode__OFF, "OFF") E(tt__BacklightCompensationMode__ON, "ON")
#define VESK_ENUM_tt__ExposureMode(E) E(tt__ExposureMode__AUTO, "AUTO") E(tt__ExposureMode__MANUAL, "MANUAL")
#define VESK_ENUM_tt__ExposurePriority(E) \
  E(tt__ExposurePriority__LowNoise, "LowNoise") E(tt__ExposurePriority__FrameRate, "FrameRate")
#define VESK_ENUM_tt__AutoFocusMode(E) E(tt__AutoFocusMode__AUTO, "AUTO") E(tt__AutoFocusMode__MANUAL, "MANUAL")
/* Note the order: ON is code 0. */
#define VESK_ENUM_tt__IrCutFilterMode(E) \
  E(tt__IrCutFilterMode__ON, "ON") E(tt__IrCutFilterMode__OFF, "OFF") E(tt__IrCutFilterMode__AUTO, "AUTO")
#define VESK_ENUM_tt__WideDynamicMode(E) E(tt__WideDynamicMode__OFF, "OFF") E(tt__WideDynamicMode__ON, "ON")
#define VESK_ENUM_tt__WhiteBalanceMode(E) \
  E(tt__WhiteBalanceMode__AUTO, "AUTO") E(tt__WhiteBalanceMode__MANUAL, "MANUAL")
#define VESK_ENUM_tt__EFlipMode(E) \
  E(tt__EFlipMode__OFF, "OFF") E(tt__EFlipMode__ON, "ON") E(tt__EFlipMode__Extended, "Extended")
#define VESK_ENUM_tt__ReverseMode(E)                                                       \
  E(tt__ReverseMode__OFF, "OFF") E(tt__ReverseMode__ON, "ON") E(tt__ReverseMode__AUTO, "AUTO") \
  E(tt__ReverseMode__Extended, "Extended")
#define VESK_ENUM_tt__ImageStabilizationMode(E)                                            \
  E(tt__ImageStabilizationMode__OFF, "OFF") E(tt__ImageStabilizationMode__ON, "ON")         \
  E(tt__ImageStabilizationMode__AUTO, "AUTO") E(tt__ImageStabilizationMode__Extended, "Extended")
#define VESK_ENUM_tt__StreamType(E) \
  E(tt__StreamType__RTP_Unicast, "RTP-Unicast") E(tt__StreamType__RTP_Multicast, "RTP-Multicast")
#define VESK_ENUM_tt__TransportProtocol(E)                                                 \
  E(tt__TransportProtocol__UDP, "UDP") E(tt__TransportProtocol__TCP, "TCP")                 \
  E(tt__TransportProtocol__RTSP, "RTSP") E(tt__TransportProtocol__HTTP, "HTTP")
#define VESK_ENUM_tt__OSDType(E) \
  E(tt__OSDType__Text, "Text") E(tt__OSDType__Image, "Image") E(tt__OSDType__Extended, "Extended")

/* Enumerations of this header: X(name, schema type name). */
#define VESK_MEDIA_ENUMS(X)                                                                \
  X(tt__VideoEncoding, "tt:VideoEncoding") X(tt__Mpeg4Profile, "tt:Mpeg4Profile")           \
  X(tt__H264Profile, "tt:H264Profile") X(tt__AudioEncoding, "tt:AudioEncoding")             \
  X(tt__RotateMode, "tt:RotateMode") X(tt__BacklightCompensationMode, "tt:BacklightCompensationMode") \
  X(tt__ExposureMode, "tt:ExposureMode") X(tt__ExposurePriority, "tt:ExposurePriority")     \
  X(tt__AutoFocusMode, "tt:AutoFocusMode") X(tt__IrCutFilterMode, "tt:IrCutFilterMode")     \
  X(tt__WideDynamicMode, "tt:WideDynamicMode") X(tt__WhiteBalanceMode, "tt:WhiteBalanceMode") \
  X(tt__EFlipMode, "tt:EFlipMode") X(tt__ReverseMode, "tt:ReverseMode")                     \
  X(tt__ImageStabilizationMode, "tt:ImageStabilizationMode") X(tt__StreamType, "tt:StreamType") \
  X(tt__TransportProtocol, "tt:TransportProtocol") X(tt__OSDType, "tt:OSDType")

#define VESK_ENUM_X(NAME, TYPE) VESK_ENUM(NAME)
VESK_MEDIA_ENUMS(VESK_ENUM_X)

/* A record holding only extension elements. */
#define VESK_FIELDS_ANY_ONLY(F) F(ANYA, __any, "", 0, 0)
/* A record holding extension elements and extension attributes. */
#define VESK_FIELDS_ANY_ATTR(F) F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
/* The configuration entity every configuration record starts with. */
#define VESK_FIELDS_ENTITY(F) \
  F(TOKEN, Name, "tt:Name", 1, 0) F(INT, UseCount, "tt:UseCount", 1, 0) F(ATTR_STR, token, "token", 1, 0)

/* ---- service capabilities --------------------------------------------- */

#define VESK_FIELDS_trt__ProfileCapabilities(F) \
  F(ANYA, __any, "", 0, 0) F(ATTR_PINT, MaximumNumberOfProfiles, "MaximumNumberOfProfiles", 0, 0) \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_trt__StreamingCapabilities(F)                                          \
  F(ANYA, __any, "", 0, 0) F(ATTR_PBOOL, RTPMulticast, "RTPMulticast", 0, 0)                \
  F(ATTR_PBOOL, RTP_TCP, "RTP_TCP", 0, 0) F(ATTR_PBOOL, RTP_RTSP_TCP, "RTP_RTSP_TCP", 0, 0) \
  F(ATTR_PBOOL, NonAggregateControl, "NonAggregateControl", 0, 0)                          \
  F(ATTR_PBOOL, NoRTSPStreaming, "NoRTSPStreaming", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_trt__Capabilities(F)                                                   \
  F(REC, ProfileCapabilities, "trt:ProfileCapabilities", 1, trt__ProfileCapabilities)       \
  F(REC, StreamingCapabilities, "trt:StreamingCapabilities", 1, trt__StreamingCapabilities) \
  F(ANYA, __any, "", 0, 0) F(ATTR_PBOOL, SnapshotUri, "SnapshotUri", 0, 0)                  \
  F(ATTR_PBOOL, Rotation, "Rotation", 0, 0) F(ATTR_PBOOL, VideoSourceMode, "VideoSourceMode", 0, 0) \
  F(ATTR_PBOOL, OSD, "OSD", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)

/* ---- first-generation imaging settings (inside a video source) -------- */

#define VESK_FIELDS_tt__BacklightCompensation(F) \
  F(ENUM, Mode, "tt:Mode", 1, tt__BacklightCompensationMode) F(FLOAT, Level, "tt:Level", 1, 0)
#define VESK_FIELDS_tt__Exposure(F)                                                        \
  F(ENUM, Mode, "tt:Mode", 1, tt__ExposureMode) F(ENUM, Priority, "tt:Priority", 1, tt__ExposurePriority) \
  F(REC, Window, "tt:Window", 1, tt__Rectangle)                                             \
  F(FLOAT, MinExposureTime, "tt:MinExposureTime", 1, 0) F(FLOAT, MaxExposureTime, "tt:MaxExposureTime", 1, 0) \
  F(FLOAT, MinGain, "tt:MinGain", 1, 0) F(FLOAT, MaxGain, "tt:MaxGain", 1, 0)               \
  F(FLOAT, MinIris, "tt:MinIris", 1, 0) F(FLOAT, MaxIris, "tt:MaxIris", 1, 0)               \
  F(FLOAT, ExposureTime, "tt:ExposureTime", 1, 0) F(FLOAT, Gain, "tt:Gain", 1, 0)           \
  F(FLOAT, Iris, "tt:Iris", 1, 0)
#define VESK_FIELDS_tt__FocusConfiguration(F)                                              \
  F(ENUM, AutoFocusMode, "tt:AutoFocusMode", 1, tt__AutoFocusMode)                          \
  F(FLOAT, DefaultSpeed, "tt:DefaultSpeed", 1, 0) F(FLOAT, NearLimit, "tt:NearLimit", 1, 0) \
  F(FLOAT, FarLimit, "tt:FarLimit", 1, 0) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__WideDynamicRange(F) \
  F(ENUM, Mode, "tt:Mode", 1, tt__WideDynamicMode) F(FLOAT, Level, "tt:Level", 1, 0)
#define VESK_FIELDS_tt__WhiteBalance(F)                                                    \
  F(ENUM, Mode, "tt:Mode", 1, tt__WhiteBalanceMode) F(FLOAT, CrGain, "tt:CrGain", 1, 0)     \
  F(FLOAT, CbGain, "tt:CbGain", 1, 0) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__ImagingSettingsExtension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__ImagingSettings(F)                                                 \
  F(REC, BacklightCompensation, "tt:BacklightCompensation", 0, tt__BacklightCompensation)   \
  F(PFLOAT, Brightness, "tt:Brightness", 0, 0) F(PFLOAT, ColorSaturation, "tt:ColorSaturation", 0, 0) \
  F(PFLOAT, Contrast, "tt:Contrast", 0, 0) F(REC, Exposure, "tt:Exposure", 0, tt__Exposure) \
  F(REC, Focus, "tt:Focus", 0, tt__FocusConfiguration)                                      \
  F(PENUM, IrCutFilter, "tt:IrCutFilter", 0, tt__IrCutFilterMode)                           \
  F(PFLOAT, Sharpness, "tt:Sharpness", 0, 0)                                                \
  F(REC, WideDynamicRange, "tt:WideDynamicRange", 0, tt__WideDynamicRange)                  \
  F(REC, WhiteBalance, "tt:WhiteBalance", 0, tt__WhiteBalance)                              \
  F(REC, Extension, "tt:Extension", 0, tt__ImagingSettingsExtension) F(ANYATTR, __anyAttribute, "", 0, 0)

/* ---- second-generation imaging settings ------------------------------- */

#define VESK_FIELDS_tt__BacklightCompensation20(F) \
  F(ENUM, Mode, "tt:Mode", 1, tt__BacklightCompensationMode) F(PFLOAT, Level, "tt:Level", 0, 0)
#define VESK_FIELDS_tt__Exposure20(F)                                                      \
  F(ENUM, Mode, "tt:Mode", 1, tt__ExposureMode) F(PENUM, Priority, "tt:Priority", 0, tt__ExposurePriority) \
  F(REC, Window, "tt:Window", 0, tt__Rectangle)                                             \
  F(PFLOAT, MinExposureTime, "tt:MinExposureTime", 0, 0) F(PFLOAT, MaxExposureTime, "tt:MaxExposureTime", 0, 0) \
  F(PFLOAT, MinGain, "tt:MinGain", 0, 0) F(PFLOAT, MaxGain, "tt:MaxGain", 0, 0)             \
  F(PFLOAT, MinIris, "tt:MinIris", 0, 0) F(PFLOAT, MaxIris, "tt:MaxIris", 0, 0)             \
  F(PFLOAT, ExposureTime, "tt:ExposureTime", 0, 0) F(PFLOAT, Gain, "tt:Gain", 0, 0)         \
  F(PFLOAT, Iris, "tt:Iris", 0, 0)
#define VESK_FIELDS_tt__FocusConfiguration20Extension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__FocusConfiguration20(F)                                            \
  F(ENUM, AutoFocusMode, "tt:AutoFocusMode", 1, tt__AutoFocusMode)                          \
  F(PFLOAT, DefaultSpeed, "tt:DefaultSpeed", 0, 0) F(PFLOAT, NearLimit, "tt:NearLimit", 0, 0) \
  F(PFLOAT, FarLimit, "tt:FarLimit", 0, 0)                                                  \
  F(REC, Extension, "tt:Extension", 0, tt__FocusConfiguration20Extension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__WideDynamicRange20(F) \
  F(ENUM, Mode, "tt:Mode", 1, tt__WideDynamicMode) F(PFLOAT, Level, "tt:Level", 0, 0)
#define VESK_FIELDS_tt__WhiteBalance20Extension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__WhiteBalance20(F)                                                  \
  F(ENUM, Mode, "tt:Mode", 1, tt__WhiteBalanceMode) F(PFLOAT, CrGain, "tt:CrGain", 0, 0)    \
  F(PFLOAT, CbGain, "tt:CbGain", 0, 0) F(REC, Extension, "tt:Extension", 0, tt__WhiteBalance20Extension) \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__ImageStabilizationExtension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__ImageStabilization(F)                                              \
  F(ENUM, Mode, "tt:Mode", 1, tt__ImageStabilizationMode) F(PFLOAT, Level, "tt:Level", 0, 0) \
  F(REC, Extension, "tt:Extension", 0, tt__ImageStabilizationExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__IrCutFilterAutoAdjustmentExtension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__IrCutFilterAutoAdjustment(F)                                       \
  F(STR, BoundaryType, "tt:BoundaryType", 1, 0) F(PFLOAT, BoundaryOffset, "tt:BoundaryOffset", 0, 0) \
  F(STR, ResponseTime, "tt:ResponseTime", 0, 0)                                             \
  F(REC, Extension, "tt:Extension", 0, tt__IrCutFilterAutoAdjustmentExtension)              \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__ToneCompensationExtension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__ToneCompensation(F)                                                \
  F(STR, Mode, "tt:Mode", 1, 0) F(PFLOAT, Level, "tt:Level", 0, 0)                          \
  F(REC, Extension, "tt:Extension", 0, tt__ToneCompensationExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__DefoggingExtension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__Defogging(F)                                                       \
  F(STR, Mode, "tt:Mode", 1, 0) F(PFLOAT, Level, "tt:Level", 0, 0)                          \
  F(REC, Extension, "tt:Extension", 0, tt__DefoggingExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__NoiseReduction(F) F(FLOAT, Level, "tt:Level", 1, 0) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__ImagingSettingsExtension204(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__ImagingSettingsExtension203(F)                                     \
  F(REC, ToneCompensation, "tt:ToneCompensation", 0, tt__ToneCompensation)                  \
  F(REC, Defogging, "tt:Defogging", 0, tt__Defogging)                                       \
  F(REC, NoiseReduction, "tt:NoiseReduction", 0, tt__NoiseReduction)                        \
  F(REC, Extension, "tt:Extension", 0, tt__ImagingSettingsExtension204)
#define VESK_FIELDS_tt__ImagingSettingsExtension202(F)                                     \
  F(RECA, IrCutFilterAutoAdjustment, "tt:IrCutFilterAutoAdjustment", 0, tt__IrCutFilterAutoAdjustment) \
  F(REC, Extension, "tt:Extension", 0, tt__ImagingSettingsExtension203)
#define VESK_FIELDS_tt__ImagingSettingsExtension20(F)                                      \
  F(REC, ImageStabilization, "tt:ImageStabilization", 0, tt__ImageStabilization)            \
  F(REC, Extension, "tt:Extension", 0, tt__ImagingSettingsExtension202) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__ImagingSettings20(F)                                               \
  F(REC, BacklightCompensation, "tt:BacklightCompensation", 0, tt__BacklightCompensation20) \
  F(PFLOAT, Brightness, "tt:Brightness", 0, 0) F(PFLOAT, ColorSaturation, "tt:ColorSaturation", 0, 0) \
  F(PFLOAT, Contrast, "tt:Contrast", 0, 0) F(REC, Exposure, "tt:Exposure", 0, tt__Exposure20) \
  F(REC, Focus, "tt:Focus", 0, tt__FocusConfiguration20)                                    \
  F(PENUM, IrCutFilter, "tt:IrCutFilter", 0, tt__IrCutFilterMode)                           \
  F(PFLOAT, Sharpness, "tt:Sharpness", 0, 0)                                                \
  F(REC, WideDynamicRange, "tt:WideDynamicRange", 0, tt__WideDynamicRange20)                \
  F(REC, WhiteBalance, "tt:WhiteBalance", 0, tt__WhiteBalance20)                            \
  F(REC, Extension, "tt:Extension", 0, tt__ImagingSettingsExtension20) F(ANYATTR, __anyAttribute, "", 0, 0)

/* ---- sources ---------------------------------------------------------- */

#define VESK_FIELDS_tt__VideoSourceExtension2(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__VideoSourceExtension(F)                                            \
  F(REC, Imaging, "tt:Imaging", 0, tt__ImagingSettings20)                                   \
  F(REC, Extension, "tt:Extension", 0, tt__VideoSourceExtension2) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__VideoSource(F)                                                     \
  F(ATTR_STR, token, "token", 1, 0) F(FLOAT, Framerate, "tt:Framerate", 1, 0)               \
  F(REC, Resolution, "tt:Resolution", 1, tt__VideoResolution)                               \
  F(REC, Imaging, "tt:Imaging", 0, tt__ImagingSettings)                                     \
  F(REC, Extension, "tt:Extension", 0, tt__VideoSourceExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__AudioSource(F) \
  F(ATTR_STR, token, "token", 1, 0) F(INT, Channels, "tt:Channels", 1, 0) VESK_FIELDS_ANY_ATTR(F)

/* ---- configurations --------------------------------------------------- */

#define VESK_FIELDS_tt__IntRectangle(F)                                                    \
  F(ATTR_INT, x, "x", 1, 0) F(ATTR_INT, y, "y", 1, 0) F(ATTR_INT, width, "width", 1, 0)     \
  F(ATTR_INT, height, "height", 1, 0)
#define VESK_FIELDS_tt__RotateExtension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__Rotate(F)                                                          \
  F(ENUM, Mode, "tt:Mode", 1, tt__RotateMode) F(PINT, Degree, "tt:Degree", 0, 0)            \
  F(REC, Extension, "tt:Extension", 0, tt__RotateExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__VideoSourceConfigurationExtension2(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__VideoSourceConfigurationExtension(F) \
  F(REC, Rotate, "tt:Rotate", 0, tt__Rotate)                \
  F(REC, Extension, "tt:Extension", 0, tt__VideoSourceConfigurationExtension2)
#define VESK_FIELDS_tt__VideoSourceConfiguration(F)                                        \
  VESK_FIELDS_ENTITY(F) F(TOKEN, SourceToken, "tt:SourceToken", 1, 0)                       \
  F(REC, Bounds, "tt:Bounds", 1, tt__IntRectangle)                                          \
  F(REC, Extension, "tt:Extension", 0, tt__VideoSourceConfigurationExtension) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__AudioSourceConfiguration(F) \
  VESK_FIELDS_ENTITY(F) F(TOKEN, SourceToken, "tt:SourceToken", 1, 0) VESK_FIELDS_ANY_ATTR(F)

#define VESK_FIELDS_tt__VideoRateControl(F)                                                \
  F(INT, FrameRateLimit, "tt:FrameRateLimit", 1, 0) F(INT, EncodingInterval, "tt:EncodingInterval", 1, 0) \
  F(INT, BitrateLimit, "tt:BitrateLimit", 1, 0)
#define VESK_FIELDS_tt__Mpeg4Configuration(F) \
  F(INT, GovLength, "tt:GovLength", 1, 0) F(ENUM, Mpeg4Profile, "tt:Mpeg4Profile", 1, tt__Mpeg4Profile)
#define VESK_FIELDS_tt__H264Configuration(F) \
  F(INT, GovLength, "tt:GovLength", 1, 0) F(ENUM, H264Profile, "tt:H264Profile", 1, tt__H264Profile)
#define VESK_FIELDS_tt__MulticastConfiguration(F)                                          \
  F(REC, Address, "tt:Address", 1, tt__IPAddress) F(INT, Port, "tt:Port", 1, 0)             \
  F(INT, TTL, "tt:TTL", 1, 0) F(BOOL, AutoStart, "tt:AutoStart", 1, 0) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__VideoEncoderConfiguration(F)                                       \
  VESK_FIELDS_ENTITY(F) F(ENUM, Encoding, "tt:Encoding", 1, tt__VideoEncoding)              \
  F(REC, Resolution, "tt:Resolution", 1, tt__VideoResolution) F(FLOAT, Quality, "tt:Quality", 1, 0) \
  F(REC, RateControl, "tt:RateControl", 0, tt__VideoRateControl)                            \
  F(REC, MPEG4, "tt:MPEG4", 0, tt__Mpeg4Configuration) F(REC, H264, "tt:H264", 0, tt__H264Configuration) \
  F(REC, Multicast, "tt:Multicast", 1, tt__MulticastConfiguration)                          \
  F(STR, SessionTimeout, "tt:SessionTimeout", 1, 0) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__AudioEncoderConfiguration(F)                                       \
  VESK_FIELDS_ENTITY(F) F(ENUM, Encoding, "tt:Encoding", 1, tt__AudioEncoding)              \
  F(INT, Bitrate, "tt:Bitrate", 1, 0) F(INT, SampleRate, "tt:SampleRate", 1, 0)             \
  F(REC, Multicast, "tt:Multicast", 1, tt__MulticastConfiguration)                          \
  F(STR, SessionTimeout, "tt:SessionTimeout", 1, 0) VESK_FIELDS_ANY_ATTR(F)

#define VESK_FIELDS_tt__AnalyticsEngineConfigurationExtension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__AnalyticsEngineConfiguration(F)                                    \
  F(RECA, AnalyticsModule, "tt:AnalyticsModule", 0, tt__Config)                             \
  F(REC, Extension, "tt:Extension", 0, tt__AnalyticsEngineConfigurationExtension)           \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__RuleEngineConfigurationExtension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__RuleEngineConfiguration(F)                                         \
  F(RECA, Rule, "tt:Rule", 0, tt__Config)                                                   \
  F(REC, Extension, "tt:Extension", 0, tt__RuleEngineConfigurationExtension)                \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__VideoAnalyticsConfiguration(F)                                     \
  VESK_FIELDS_ENTITY(F)                                                                     \
  F(REC, AnalyticsEngineConfiguration, "tt:AnalyticsEngineConfiguration", 1, tt__AnalyticsEngineConfiguration) \
  F(REC, RuleEngineConfiguration, "tt:RuleEngineConfiguration", 1, tt__RuleEngineConfiguration) \
  VESK_FIELDS_ANY_ATTR(F)

#define VESK_FIELDS_tt__PanTiltLimits(F) F(REC, Range, "tt:Range", 1, tt__Space2DDescription)
#define VESK_FIELDS_tt__ZoomLimits(F) F(REC, Range, "tt:Range", 1, tt__Space1DDescription)
#define VESK_FIELDS_tt__EFlip(F) F(ENUM, Mode, "tt:Mode", 1, tt__EFlipMode) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__Reverse(F) F(ENUM, Mode, "tt:Mode", 1, tt__ReverseMode) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__PTControlDirectionExtension(F) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__PTControlDirection(F)                                              \
  F(REC, EFlip, "tt:EFlip", 0, tt__EFlip) F(REC, Reverse, "tt:Reverse", 0, tt__Reverse)     \
  F(REC, Extension, "tt:Extension", 0, tt__PTControlDirectionExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__PTZConfigurationExtension2(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__PTZConfigurationExtension(F)                                       \
  F(REC, PTControlDirection, "tt:PTControlDirection", 0, tt__PTControlDirection)            \
  F(REC, Extension, "tt:Extension", 0, tt__PTZConfigurationExtension2) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__PTZConfiguration(F)                                                \
  VESK_FIELDS_ENTITY(F) F(TOKEN, NodeToken, "tt:NodeToken", 1, 0)                           \
  F(STR, DefaultAbsolutePantTiltPositionSpace, "tt:DefaultAbsolutePantTiltPositionSpace", 0, 0) \
  F(STR, DefaultAbsoluteZoomPositionSpace, "tt:DefaultAbsoluteZoomPositionSpace", 0, 0)     \
  F(STR, DefaultRelativePanTiltTranslationSpace, "tt:DefaultRelativePanTiltTranslationSpace", 0, 0) \
  F(STR, DefaultRelativeZoomTranslationSpace, "tt:DefaultRelativeZoomTranslationSpace", 0, 0) \
  F(STR, DefaultContinuousPanTiltVelocitySpace, "tt:DefaultContinuousPanTiltVelocitySpace", 0, 0) \
  F(STR, DefaultContinuousZoomVelocitySpace, "tt:DefaultContinuousZoomVelocitySpace", 0, 0) \
  F(REC, DefaultPTZSpeed, "tt:DefaultPTZSpeed", 0, tt__PTZSpeed)                            \
  F(STR, DefaultPTZTimeout, "tt:DefaultPTZTimeout", 0, 0)                                   \
  F(REC, PanTiltLimits, "tt:PanTiltLimits", 0, tt__PanTiltLimits)                           \
  F(REC, ZoomLimits, "tt:ZoomLimits", 0, tt__ZoomLimits)                                    \
  F(REC, Extension, "tt:Extension", 0, tt__PTZConfigurationExtension)                       \
  F(ATTR_PINT, MoveRamp, "MoveRamp", 0, 0) F(ATTR_PINT, PresetRamp, "PresetRamp", 0, 0)     \
  F(ATTR_PINT, PresetTourRamp, "PresetTourRamp", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)

#define VESK_FIELDS_tt__PTZFilter(F) \
  F(BOOL, Status, "tt:Status", 1, 0) F(BOOL, Position, "tt:Position", 1, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_wsnt__FilterType(F)                                                    \
  F(REC, TopicExpression, "wsnt:TopicExpression", 0, wsnt__TopicExpressionType)             \
  F(REC, MessageContent, "wsnt:MessageContent", 0, wsnt__MessageContentFilter)
#define VESK_FIELDS__tt__EventSubscription_SubscriptionPolicy(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__EventSubscription(F)                                               \
  F(REC, Filter, "tt:Filter", 0, wsnt__FilterType)                                          \
  F(REC, SubscriptionPolicy, "tt:SubscriptionPolicy", 0, _tt__EventSubscription_SubscriptionPolicy) \
  VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__MetadataConfigurationExtension(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__MetadataConfiguration(F)                                           \
  VESK_FIELDS_ENTITY(F) F(REC, PTZStatus, "tt:PTZStatus", 0, tt__PTZFilter)                 \
  F(REC, Events, "tt:Events", 0, tt__EventSubscription) F(PBOOL, Analytics, "tt:Analytics", 0, 0) \
  F(REC, Multicast, "tt:Multicast", 1, tt__MulticastConfiguration)                          \
  F(STR, SessionTimeout, "tt:SessionTimeout", 1, 0)                                         \
  F(REC, AnalyticsEngineConfiguration, "tt:AnalyticsEngineConfiguration", 0, tt__AnalyticsEngineConfiguration) \
  F(REC, Extension, "tt:Extension", 0, tt__MetadataConfigurationExtension) F(ANYA, __any, "", 0, 0) \
  F(ATTR_STR, CompressionType, "CompressionType", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)

#define VESK_FIELDS_tt__AudioOutputConfiguration(F)                                        \
  VESK_FIELDS_ENTITY(F) F(TOKEN, OutputToken, "tt:OutputToken", 1, 0)                       \
  F(STR, SendPrimacy, "tt:SendPrimacy", 0, 0) F(INT, OutputLevel, "tt:OutputLevel", 1, 0) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__AudioDecoderConfiguration(F) VESK_FIELDS_ENTITY(F) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__ProfileExtension2(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__ProfileExtension(F)                                                \
  F(REC, AudioOutputConfiguration, "tt:AudioOutputConfiguration", 0, tt__AudioOutputConfiguration) \
  F(REC, AudioDecoderConfiguration, "tt:AudioDecoderConfiguration", 0, tt__AudioDecoderConfiguration) \
  F(REC, Extension, "tt:Extension", 0, tt__ProfileExtension2) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__Profile(F)                                                         \
  F(TOKEN, Name, "tt:Name", 1, 0)                                                           \
  F(REC, VideoSourceConfiguration, "tt:VideoSourceConfiguration", 0, tt__VideoSourceConfiguration) \
  F(REC, AudioSourceConfiguration, "tt:AudioSourceConfiguration", 0, tt__AudioSourceConfiguration) \
  F(REC, VideoEncoderConfiguration, "tt:VideoEncoderConfiguration", 0, tt__VideoEncoderConfiguration) \
  F(REC, AudioEncoderConfiguration, "tt:AudioEncoderConfiguration", 0, tt__AudioEncoderConfiguration) \
  F(REC, VideoAnalyticsConfiguration, "tt:VideoAnalyticsConfiguration", 0, tt__VideoAnalyticsConfiguration) \
  F(REC, PTZConfiguration, "tt:PTZConfiguration", 0, tt__PTZConfiguration)                  \
  F(REC, MetadataConfiguration, "tt:MetadataConfiguration", 0, tt__MetadataConfiguration)   \
  F(REC, Extension, "tt:Extension", 0, tt__ProfileExtension)                                \
  F(ATTR_STR, token, "token", 1, 0) F(ATTR_PBOOL, fixed, "fixed", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)

/* ---- stream setup, media URIs, encoder options ------------------------ */

/* A transport, and nested in it the transport it is tunnelled through. */
#define VESK_FIELDS_tt__Transport(F) \
  F(ENUM, Protocol, "tt:Protocol", 1, tt__TransportProtocol) F(REC, Tunnel, "tt:Tunnel", 0, tt__Transport)
#define VESK_FIELDS_tt__StreamSetup(F)                                                     \
  F(ENUM, Stream, "tt:Stream", 1, tt__StreamType) F(REC, Transport, "tt:Transport", 1, tt__Transport) \
  VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__MediaUri(F)                                                        \
  F(STR, Uri, "tt:Uri", 1, 0) F(BOOL, InvalidAfterConnect, "tt:InvalidAfterConnect", 1, 0)  \
  F(BOOL, InvalidAfterReboot, "tt:InvalidAfterReboot", 1, 0) F(STR, Timeout, "tt:Timeout", 1, 0) \
  VESK_FIELDS_ANY_ATTR(F)

#define VESK_FIELDS_tt__JpegOptions(F)                                                     \
  F(RECA, ResolutionsAvailable, "tt:ResolutionsAvailable", 1, tt__VideoResolution)          \
  F(REC, FrameRateRange, "tt:FrameRateRange", 1, tt__IntRange)                              \
  F(REC, EncodingIntervalRange, "tt:EncodingIntervalRange", 1, tt__IntRange)
#define VESK_FIELDS_tt__Mpeg4Options(F)                                                    \
  F(RECA, ResolutionsAvailable, "tt:ResolutionsAvailable", 1, tt__VideoResolution)          \
  F(REC, GovLengthRange, "tt:GovLengthRange", 1, tt__IntRange)                              \
  F(REC, FrameRateRange, "tt:FrameRateRange", 1, tt__IntRange)                              \
  F(REC, EncodingIntervalRange, "tt:EncodingIntervalRange", 1, tt__IntRange)                \
  F(ENUMA, Mpeg4ProfilesSupported, "tt:Mpeg4ProfilesSupported", 1, tt__Mpeg4Profile)
#define VESK_FIELDS_tt__H264Options(F)                                                     \
  F(RECA, ResolutionsAvailable, "tt:ResolutionsAvailable", 1, tt__VideoResolution)          \
  F(REC, GovLengthRange, "tt:GovLengthRange", 1, tt__IntRange)                              \
  F(REC, FrameRateRange, "tt:FrameRateRange", 1, tt__IntRange)                              \
  F(REC, EncodingIntervalRange, "tt:EncodingIntervalRange", 1, tt__IntRange)                \
  F(ENUMA, H264ProfilesSupported, "tt:H264ProfilesSupported", 1, tt__H264Profile)
#define VESK_FIELDS_tt__JpegOptions2(F)                                                    \
  VESK_FIELDS_tt__JpegOptions(F) F(REC, BitrateRange, "tt:BitrateRange", 1, tt__IntRange) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__Mpeg4Options2(F)                                                   \
  VESK_FIELDS_tt__Mpeg4Options(F) F(REC, BitrateRange, "tt:BitrateRange", 1, tt__IntRange) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__H264Options2(F)                                                    \
  VESK_FIELDS_tt__H264Options(F) F(REC, BitrateRange, "tt:BitrateRange", 1, tt__IntRange) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__VideoEncoderOptionsExtension2(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS_tt__VideoEncoderOptionsExtension(F)                                    \
  F(REC, JPEG, "tt:JPEG", 0, tt__JpegOptions2) F(REC, MPEG4, "tt:MPEG4", 0, tt__Mpeg4Options2) \
  F(REC, H264, "tt:H264", 0, tt__H264Options2)                                              \
  F(REC, Extension, "tt:Extension", 0, tt__VideoEncoderOptionsExtension2) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__VideoEncoderConfigurationOptions(F)                                \
  F(REC, QualityRange, "tt:QualityRange", 1, tt__IntRange) F(REC, JPEG, "tt:JPEG", 0, tt__JpegOptions) \
  F(REC, MPEG4, "tt:MPEG4", 0, tt__Mpeg4Options) F(REC, H264, "tt:H264", 0, tt__H264Options) \
  F(REC, Extension, "tt:Extension", 0, tt__VideoEncoderOptionsExtension) F(ANYATTR, __anyAttribute, "", 0, 0)

/* ---- on-screen display ------------------------------------------------ */

/* A token as text content, with extension attributes. */
#define VESK_FIELDS_tt__OSDReference(F) F(ITEM_TOKEN, __item, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__Color(F)                                                           \
  F(ATTR_FLOAT, X, "X", 1, 0) F(ATTR_FLOAT, Y, "Y", 1, 0) F(ATTR_FLOAT, Z, "Z", 1, 0)      \
  F(ATTR_STR, Colorspace, "Colorspace", 0, 0)
#define VESK_FIELDS_tt__OSDColor(F)                                                        \
  F(REC, Color, "tt:Color", 1, tt__Color) F(ATTR_PINT, Transparent, "Transparent", 0, 0)    \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__OSDPosConfigurationExtension(F) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__OSDPosConfiguration(F)                                             \
  F(STR, Type, "tt:Type", 1, 0) F(REC, Pos, "tt:Pos", 0, tt__Vector)                        \
  F(REC, Extension, "tt:Extension", 0, tt__OSDPosConfigurationExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__OSDTextConfigurationExtension(F) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__OSDTextConfiguration(F)                                            \
  F(STR, Type, "tt:Type", 1, 0) F(STR, DateFormat, "tt:DateFormat", 0, 0)                   \
  F(STR, TimeFormat, "tt:TimeFormat", 0, 0) F(PINT, FontSize, "tt:FontSize", 0, 0)          \
  F(REC, FontColor, "tt:FontColor", 0, tt__OSDColor)                                        \
  F(REC, BackgroundColor, "tt:BackgroundColor", 0, tt__OSDColor)                            \
  F(STR, PlainText, "tt:PlainText", 0, 0)                                                   \
  F(REC, Extension, "tt:Extension", 0, tt__OSDTextConfigurationExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__OSDImgConfigurationExtension(F) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__OSDImgConfiguration(F)                                             \
  F(STR, ImgPath, "tt:ImgPath", 1, 0)                                                       \
  F(REC, Extension, "tt:Extension", 0, tt__OSDImgConfigurationExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__OSDConfigurationExtension(F) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__OSDConfiguration(F)                                                \
  F(ATTR_STR, token, "token", 1, 0)                                                         \
  F(REC, VideoSourceConfigurationToken, "tt:VideoSourceConfigurationToken", 1, tt__OSDReference) \
  F(ENUM, Type, "tt:Type", 1, tt__OSDType) F(REC, Position, "tt:Position", 1, tt__OSDPosConfiguration) \
  F(REC, TextString, "tt:TextString", 0, tt__OSDTextConfiguration)                          \
  F(REC, Image, "tt:Image", 0, tt__OSDImgConfiguration)                                     \
  F(REC, Extension, "tt:Extension", 0, tt__OSDConfigurationExtension) F(ANYATTR, __anyAttribute, "", 0, 0)

#define VESK_FIELDS_tt__MaximumNumberOfOSDs(F)                                             \
  F(ATTR_INT, Total, "Total", 1, 0) F(ATTR_PINT, Image, "Image", 0, 0)                      \
  F(ATTR_PINT, PlainText, "PlainText", 0, 0) F(ATTR_PINT, Date, "Date", 0, 0)               \
  F(ATTR_PINT, Time, "Time", 0, 0) F(ATTR_PINT, DateAndTime, "DateAndTime", 0, 0)           \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__ColorspaceRange(F)                                                 \
  F(REC, X, "tt:X", 1, tt__FloatRange) F(REC, Y, "tt:Y", 1, tt__FloatRange)                 \
  F(REC, Z, "tt:Z", 1, tt__FloatRange) F(STR, Colorspace, "tt:Colorspace", 1, 0)            \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__ColorOptions(F)                                                    \
  F(RECA, ColorList, "tt:ColorList", 0, tt__Color)                                          \
  F(RECA, ColorspaceRange, "tt:ColorspaceRange", 0, tt__ColorspaceRange) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__OSDColorOptionsExtension(F) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__OSDColorOptions(F)                                                 \
  F(REC, Color, "tt:Color", 0, tt__ColorOptions) F(REC, Transparent, "tt:Transparent", 0, tt__IntRange) \
  F(REC, Extension, "tt:Extension", 0, tt__OSDColorOptionsExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__OSDTextOptionsExtension(F) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__OSDTextOptions(F)                                                  \
  F(STRA, Type, "tt:Type", 0, 0) F(REC, FontSizeRange, "tt:FontSizeRange", 0, tt__IntRange) \
  F(STRA, DateFormat, "tt:DateFormat", 0, 0) F(STRA, TimeFormat, "tt:TimeFormat", 0, 0)     \
  F(REC, FontColor, "tt:FontColor", 0, tt__OSDColorOptions)                                 \
  F(REC, BackgroundColor, "tt:BackgroundColor", 0, tt__OSDColorOptions)                     \
  F(REC, Extension, "tt:Extension", 0, tt__OSDTextOptionsExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__OSDImgOptionsExtension(F) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__OSDImgOptions(F)                                                   \
  F(STRA, ImagePath, "tt:ImagePath", 0, 0)                                                  \
  F(REC, Extension, "tt:Extension", 0, tt__OSDImgOptionsExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__OSDConfigurationOptionsExtension(F) VESK_FIELDS_ANY_ATTR(F)
#define VESK_FIELDS_tt__OSDConfigurationOptions(F)                                         \
  F(REC, MaximumNumberOfOSDs, "tt:MaximumNumberOfOSDs", 1, tt__MaximumNumberOfOSDs)         \
  F(ENUMA, Type, "tt:Type", 1, tt__OSDType) F(STRA, PositionOption, "tt:PositionOption", 1, 0) \
  F(REC, TextOption, "tt:TextOption", 0, tt__OSDTextOptions)                                \
  F(REC, ImageOption, "tt:ImageOption", 0, tt__OSDImgOptions)                               \
  F(REC, Extension, "tt:Extension", 0, tt__OSDConfigurationOptionsExtension) F(ANYATTR, __anyAttribute, "", 0, 0)

/* ---- requests and responses ------------------------------------------- */

#define VESK_FIELDS__trt__GetServiceCapabilities(F)
#define VESK_FIELDS__trt__GetServiceCapabilitiesResponse(F) \
  F(REC, Capabilities, "trt:Capabilities", 1, trt__Capabilities)
#define VESK_FIELDS__trt__GetVideoSources(F)
#define VESK_FIELDS__trt__GetVideoSourcesResponse(F) F(RECA, VideoSources, "trt:VideoSources", 0, tt__VideoSource)
#define VESK_FIELDS__trt__GetAudioSources(F)
#define VESK_FIELDS__trt__GetAudioSourcesResponse(F) F(RECA, AudioSources, "trt:AudioSources", 0, tt__AudioSource)
#define VESK_FIELDS__trt__GetProfile(F) F(TOKEN, ProfileToken, "trt:ProfileToken", 1, 0)
#define VESK_FIELDS__trt__GetProfileResponse(F) F(REC, Profile, "trt:Profile", 1, tt__Profile)
#define VESK_FIELDS__trt__GetProfiles(F)
#define VESK_FIELDS__trt__GetProfilesResponse(F) F(RECA, Profiles, "trt:Profiles", 0, tt__Profile)
#define VESK_FIELDS__trt__GetVideoSourceConfigurations(F)
#define VESK_FIELDS__trt__GetVideoSourceConfigurationsResponse(F) \
  F(RECA, Configurations, "trt:Configurations", 0, tt__VideoSourceConfiguration)
#define VESK_FIELDS__trt__GetVideoEncoderConfigurations(F)
#define VESK_FIELDS__trt__GetVideoEncoderConfigurationsResponse(F) \
  F(RECA, Configurations, "trt:Configurations", 0, tt__VideoEncoderConfiguration)
#define VESK_FIELDS__trt__GetAudioSourceConfigurations(F)
#define VESK_FIELDS__trt__GetAudioSourceConfigurationsResponse(F) \
  F(RECA, Configurations, "trt:Configurations", 0, tt__AudioSourceConfiguration)
#define VESK_FIELDS__trt__GetAudioEncoderConfigurations(F)
#define VESK_FIELDS__trt__GetAudioEncoderConfigurationsResponse(F) \
  F(RECA, Configurations, "trt:Configurations", 0, tt__AudioEncoderConfiguration)
#define VESK_FIELDS__trt__GetVideoSourceConfiguration(F) \
  F(TOKEN, ConfigurationToken, "trt:ConfigurationToken", 1, 0)
#define VESK_FIELDS__trt__GetVideoSourceConfigurationResponse(F) \
  F(REC, Configuration, "trt:Configuration", 1, tt__VideoSourceConfiguration)
#define VESK_FIELDS__trt__GetVideoEncoderConfiguration(F) \
  F(TOKEN, ConfigurationToken, "trt:ConfigurationToken", 1, 0)
#define VESK_FIELDS__trt__GetVideoEncoderConfigurationResponse(F) \
  F(REC, Configuration, "trt:Configuration", 1, tt__VideoEncoderConfiguration)
#define VESK_FIELDS__trt__GetAudioSourceConfiguration(F) \
  F(TOKEN, ConfigurationToken, "trt:ConfigurationToken", 1, 0)
#define VESK_FIELDS__trt__GetAudioSourceConfigurationResponse(F) \
  F(REC, Configuration, "trt:Configuration", 1, tt__AudioSourceConfiguration)
#define VESK_FIELDS__trt__GetAudioEncoderConfiguration(F) \
  F(TOKEN, ConfigurationToken, "trt:ConfigurationToken", 1, 0)
#define VESK_FIELDS__trt__GetAudioEncoderConfigurationResponse(F) \
  F(REC, Configuration, "trt:Configuration", 1, tt__AudioEncoderConfiguration)

#define VESK_FIELDS__trt__SetVideoEncoderConfiguration(F)                                 \
  F(REC, Configuration, "trt:Configuration", 1, tt__VideoEncoderConfiguration)             \
  F(BOOL, ForcePersistence, "trt:ForcePersistence", 1, 0)
#define VESK_FIELDS__trt__SetVideoEncoderConfigurationResponse(F)
#define VESK_FIELDS__trt__GetVideoEncoderConfigurationOptions(F)                          \
  F(TOKEN, ConfigurationToken, "trt:ConfigurationToken", 0, 0)                             \
  F(TOKEN, ProfileToken, "trt:ProfileToken", 0, 0)
#define VESK_FIELDS__trt__GetVideoEncoderConfigurationOptionsResponse(F) \
  F(REC, Options, "trt:Options", 1, tt__VideoEncoderConfigurationOptions)
#define VESK_FIELDS__trt__GetStreamUri(F)                                                 \
  F(REC, StreamSetup, "trt:StreamSetup", 1, tt__StreamSetup)                               \
  F(TOKEN, ProfileToken, "trt:ProfileToken", 1, 0)
#define VESK_FIELDS__trt__GetStreamUriResponse(F) F(REC, MediaUri, "trt:MediaUri", 1, tt__MediaUri)
#define VESK_FIELDS__trt__SetSynchronizationPoint(F) F(TOKEN, ProfileToken, "trt:ProfileToken", 1, 0)
#define VESK_FIELDS__trt__SetSynchronizationPointResponse(F)
#define VESK_FIELDS__trt__GetSnapshotUri(F) F(TOKEN, ProfileToken, "trt:ProfileToken", 1, 0)
#define VESK_FIELDS__trt__GetSnapshotUriResponse(F) F(REC, MediaUri, "trt:MediaUri", 1, tt__MediaUri)

#define VESK_FIELDS__trt__GetOSDs(F) F(TOKEN, ConfigurationToken, "trt:ConfigurationToken", 0, 0)
#define VESK_FIELDS__trt__GetOSDsResponse(F) F(RECA, OSDs, "trt:OSDs", 0, tt__OSDConfiguration)
#define VESK_FIELDS__trt__GetOSD(F) F(TOKEN, OSDToken, "trt:OSDToken", 1, 0) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS__trt__GetOSDResponse(F) F(REC, OSD, "trt:OSD", 1, tt__OSDConfiguration) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS__trt__GetOSDOptions(F) \
  F(TOKEN, ConfigurationToken, "trt:ConfigurationToken", 1, 0) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS__trt__GetOSDOptionsResponse(F) \
  F(REC, OSDOptions, "trt:OSDOptions", 1, tt__OSDConfigurationOptions) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS__trt__SetOSD(F) F(REC, OSD, "trt:OSD", 1, tt__OSDConfiguration) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS__trt__SetOSDResponse(F) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS__trt__CreateOSD(F) F(REC, OSD, "trt:OSD", 1, tt__OSDConfiguration) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS__trt__CreateOSDResponse(F) F(TOKEN, OSDToken, "trt:OSDToken", 1, 0) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS__trt__DeleteOSD(F) F(TOKEN, OSDToken, "trt:OSDToken", 1, 0) VESK_FIELDS_ANY_ONLY(F)
#define VESK_FIELDS__trt__DeleteOSDResponse(F) VESK_FIELDS_ANY_ONLY(F)

/* ---- record lists ----------------------------------------------------- */

/* Records of this header, in declaration order: X(name, schema type name).
 * tt__Transport is listed on its own (VESK_MEDIA_TRANSPORT): its reader
 * bounds the nesting of tunnels. */
#define VESK_MEDIA_RECORDS(X)                                                              \
  X(trt__ProfileCapabilities, "trt:ProfileCapabilities")                                    \
  X(trt__StreamingCapabilities, "trt:StreamingCapabilities") X(trt__Capabilities, "trt:Capabilities") \
  X(tt__BacklightCompensation, "tt:BacklightCompensation") X(tt__Exposure, "tt:Exposure")   \
  X(tt__FocusConfiguration, "tt:FocusConfiguration") X(tt__WideDynamicRange, "tt:WideDynamicRange") \
  X(tt__WhiteBalance, "tt:WhiteBalance") X(tt__ImagingSettingsExtension, "tt:ImagingSettingsExtension") \
  X(tt__ImagingSettings, "tt:ImagingSettings")                                              \
  X(tt__BacklightCompensation20, "tt:BacklightCompensation20") X(tt__Exposure20, "tt:Exposure20") \
  X(tt__FocusConfiguration20Extension, "tt:FocusConfiguration20Extension")                  \
  X(tt__FocusConfiguration20, "tt:FocusConfiguration20") X(tt__WideDynamicRange20, "tt:WideDynamicRange20") \
  X(tt__WhiteBalance20Extension, "tt:WhiteBalance20Extension") X(tt__WhiteBalance20, "tt:WhiteBalance20") \
  X(tt__ImageStabilizationExtension, "tt:ImageStabilizationExtension")                      \
  X(tt__ImageStabilization, "tt:ImageStabilization")                                        \
  X(tt__IrCutFilterAutoAdjustmentExtension, "tt:IrCutFilterAutoAdjustmentExtension")        \
  X(tt__IrCutFilterAutoAdjustment, "tt:IrCutFilterAutoAdjustment")                          \
  X(tt__ToneCompensationExtension, "tt:ToneCompensationExtension") X(tt__ToneCompensation, "tt:ToneCompensation") \
  X(tt__DefoggingExtension, "tt:DefoggingExtension") X(tt__Defogging, "tt:Defogging")       \
  X(tt__NoiseReduction, "tt:NoiseReduction")                                                \
  X(tt__ImagingSettingsExtension204, "tt:ImagingSettingsExtension204")                      \
  X(tt__ImagingSettingsExtension203, "tt:ImagingSettingsExtension203")                      \
  X(tt__ImagingSettingsExtension202, "tt:ImagingSettingsExtension202")                      \
  X(tt__ImagingSettingsExtension20, "tt:ImagingSettingsExtension20")                        \
  X(tt__ImagingSettings20, "tt:ImagingSettings20")                                          \
  X(tt__VideoSourceExtension2, "tt:VideoSourceExtension2") X(tt__VideoSourceExtension, "tt:VideoSourceExtension") \
  X(tt__VideoSource, "tt:VideoSource") X(tt__AudioSource, "tt:AudioSource")                 \
  X(tt__IntRectangle, "tt:IntRectangle") X(tt__RotateExtension, "tt:RotateExtension") X(tt__Rotate, "tt:Rotate") \
  X(tt__VideoSourceConfigurationExtension2, "tt:VideoSourceConfigurationExtension2")        \
  X(tt__VideoSourceConfigurationExtension, "tt:VideoSourceConfigurationExtension")          \
  X(tt__VideoSourceConfiguration, "tt:VideoSourceConfiguration")                            \
  X(tt__AudioSourceConfiguration, "tt:AudioSourceConfiguration")                            \
  X(tt__VideoRateControl, "tt:VideoRateControl") X(tt__Mpeg4Configuration, "tt:Mpeg4Configuration") \
  X(tt__H264Configuration, "tt:H264Configuration") X(tt__MulticastConfiguration, "tt:MulticastConfiguration") \
  X(tt__VideoEncoderConfiguration, "tt:VideoEncoderConfiguration")                          \
  X(tt__AudioEncoderConfiguration, "tt:AudioEncoderConfiguration")                          \
  X(tt__AnalyticsEngineConfigurationExtension, "tt:AnalyticsEngineConfigurationExtension")  \
  X(tt__AnalyticsEngineConfiguration, "tt:AnalyticsEngineConfiguration")                    \
  X(tt__RuleEngineConfigurationExtension, "tt:RuleEngineConfigurationExtension")            \
  X(tt__RuleEngineConfiguration, "tt:RuleEngineConfiguration")                              \
  X(tt__VideoAnalyticsConfiguration, "tt:VideoAnalyticsConfiguration")                      \
  X(tt__PanTiltLimits, "tt:PanTiltLimits") X(tt__ZoomLimits, "tt:ZoomLimits")               \
  X(tt__EFlip, "tt:EFlip") X(tt__Reverse, "tt:Reverse")                                     \
  X(tt__PTControlDirectionExtension, "tt:PTControlDirectionExtension")                      \
  X(tt__PTControlDirection, "tt:PTControlDirection")                                        \
  X(tt__PTZConfigurationExtension2, "tt:PTZConfigurationExtension2")                        \
  X(tt__PTZConfigurationExtension, "tt:PTZConfigurationExtension")                          \
  X(tt__PTZConfiguration, "tt:PTZConfiguration") X(tt__PTZFilter, "tt:PTZFilter")           \
  X(wsnt__FilterType, "wsnt:FilterType") X(_tt__EventSubscription_SubscriptionPolicy, "")   \
  X(tt__EventSubscription, "tt:EventSubscription")                                          \
  X(tt__MetadataConfigurationExtension, "tt:MetadataConfigurationExtension")                \
  X(tt__MetadataConfiguration, "tt:MetadataConfiguration")                                  \
  X(tt__AudioOutputConfiguration, "tt:AudioOutputConfiguration")                            \
  X(tt__AudioDecoderConfiguration, "tt:AudioDecoderConfiguration")                          \
  X(tt__ProfileExtension2, "tt:ProfileExtension2") X(tt__ProfileExtension, "tt:ProfileExtension") \
  X(tt__Profile, "tt:Profile")                                                              \
  X(tt__StreamSetup, "tt:StreamSetup") X(tt__MediaUri, "tt:MediaUri")                       \
  X(tt__JpegOptions, "tt:JpegOptions") X(tt__Mpeg4Options, "tt:Mpeg4Options") X(tt__H264Options, "tt:H264Options") \
  X(tt__JpegOptions2, "tt:JpegOptions2") X(tt__Mpeg4Options2, "tt:Mpeg4Options2")           \
  X(tt__H264Options2, "tt:H264Options2")                                                    \
  X(tt__VideoEncoderOptionsExtension2, "tt:VideoEncoderOptionsExtension2")                  \
  X(tt__VideoEncoderOptionsExtension, "tt:VideoEncoderOptionsExtension")                    \
  X(tt__VideoEncoderConfigurationOptions, "tt:VideoEncoderConfigurationOptions")            \
  X(tt__OSDReference, "tt:OSDReference") X(tt__Color, "tt:Color") X(tt__OSDColor, "tt:OSDColor") \
  X(tt__OSDPosConfigurationExtension, "tt:OSDPosConfigurationExtension")                    \
  X(tt__OSDPosConfiguration, "tt:OSDPosConfiguration")                                      \
  X(tt__OSDTextConfigurationExtension, "tt:OSDTextConfigurationExtension")                  \
  X(tt__OSDTextConfiguration, "tt:OSDTextConfiguration")                                    \
  X(tt__OSDImgConfigurationExtension, "tt:OSDImgConfigurationExtension")                    \
  X(tt__OSDImgConfiguration, "tt:OSDImgConfiguration")                                      \
  X(tt__OSDConfigurationExtension, "tt:OSDConfigurationExtension")                          \
  X(tt__OSDConfiguration, "tt:OSDConfiguration") X(tt__MaximumNumberOfOSDs, "tt:MaximumNumberOfOSDs") \
  X(tt__ColorspaceRange, "tt:ColorspaceRange") X(tt__ColorOptions, "tt:ColorOptions")       \
  X(tt__OSDColorOptionsExtension, "tt:OSDColorOptionsExtension") X(tt__OSDColorOptions, "tt:OSDColorOptions") \
  X(tt__OSDTextOptionsExtension, "tt:OSDTextOptionsExtension") X(tt__OSDTextOptions, "tt:OSDTextOptions") \
  X(tt__OSDImgOptionsExtension, "tt:OSDImgOptionsExtension") X(tt__OSDImgOptions, "tt:OSDImgOptions") \
  X(tt__OSDConfigurationOptionsExtension, "tt:OSDConfigurationOptionsExtension")            \
  X(tt__OSDConfigurationOptions, "tt:OSDConfigurationOptions")

/* Request and response records: X(name, ""). */
#define VESK_MEDIA_MESSAGES(X)                                                                               \
  X(_trt__GetServiceCapabilities, "") X(_trt__GetServiceCapabilitiesResponse, "")                            \
  X(_trt__GetVideoSources, "") X(_trt__GetVideoSourcesResponse, "")                                          \
  X(_trt__GetAudioSources, "") X(_trt__GetAudioSourcesResponse, "")                                          \
  X(_trt__GetProfile, "") X(_trt__GetProfileResponse, "")                                                    \
  X(_trt__GetProfiles, "") X(_trt__GetProfilesResponse, "")                                                  \
  X(_trt__GetVideoSourceConfigurations, "") X(_trt__GetVideoSourceConfigurationsResponse, "")                \
  X(_trt__GetVideoEncoderConfigurations, "") X(_trt__GetVideoEncoderConfigurationsResponse, "")              \
  X(_trt__GetAudioSourceConfigurations, "") X(_trt__GetAudioSourceConfigurationsResponse, "")                \
  X(_trt__GetAudioEncoderConfigurations, "") X(_trt__GetAudioEncoderConfigurationsResponse, "")              \
  X(_trt__GetVideoSourceConfiguration, "") X(_trt__GetVideoSourceConfigurationResponse, "")                  \
  X(_trt__GetVideoEncoderConfiguration, "") X(_trt__GetVideoEncoderConfigurationResponse, "")                \
  X(_trt__GetAudioSourceConfiguration, "") X(_trt__GetAudioSourceConfigurationResponse, "")                  \
  X(_trt__GetAudioEncoderConfiguration, "") X(_trt__GetAudioEncoderConfigurationResponse, "")                \
  X(_trt__SetVideoEncoderConfiguration, "") X(_trt__SetVideoEncoderConfigurationResponse, "")                \
  X(_trt__GetVideoEncoderConfigurationOptions, "") X(_trt__GetVideoEncoderConfigurationOptionsResponse, "")  \
  X(_trt__GetStreamUri, "") X(_trt__GetStreamUriResponse, "")                                                \
  X(_trt__SetSynchronizationPoint, "") X(_trt__SetSynchronizationPointResponse, "")                          \
  X(_trt__GetSnapshotUri, "") X(_trt__GetSnapshotUriResponse, "")                                            \
  X(_trt__GetOSDs, "") X(_trt__GetOSDsResponse, "")                                                          \
  X(_trt__GetOSD, "") X(_trt__GetOSDResponse, "")                                                            \
  X(_trt__GetOSDOptions, "") X(_trt__GetOSDOptionsResponse, "")                                              \
  X(_trt__SetOSD, "") X(_trt__SetOSDResponse, "")                                                            \
  X(_trt__CreateOSD, "") X(_trt__CreateOSDResponse, "")                                                      \
  X(_trt__DeleteOSD, "") X(_trt__DeleteOSDResponse, "")

#define VESK_MEDIA_TRANSPORT(X) X(tt__Transport, "tt:Transport")

/* Operations: X(operation).  The request record is _trt__<operation>, the
 * response _trt__<operation>Response. */
#define VESK_MEDIA_OPERATIONS(X)                                                           \
  X(GetServiceCapabilities) X(GetVideoSources) X(GetAudioSources) X(GetProfile) X(GetProfiles) \
  X(GetVideoSourceConfigurations) X(GetVideoEncoderConfigurations) X(GetAudioSourceConfigurations) \
  X(GetAudioEncoderConfigurations) X(GetVideoSourceConfiguration) X(GetVideoEncoderConfiguration) \
  X(GetAudioSourceConfiguration) X(GetAudioEncoderConfiguration) X(SetVideoEncoderConfiguration) \
  X(GetVideoEncoderConfigurationOptions) X(GetStreamUri) X(SetSynchronizationPoint) X(GetSnapshotUri) \
  X(GetOSDs) X(GetOSD) X(GetOSDOptions) X(SetOSD) X(CreateOSD) X(DeleteOSD)

VESK_MEDIA_TRANSPORT(VESK_STRUCT_X)
VESK_MEDIA_RECORDS(VESK_STRUCT_X)
VESK_MEDIA_MESSAGES(VESK_STRUCT_X)

VESK_EXTERN_C_BEGIN
#define VESK_MEDIA_DECLARE_OP(OP) VESK_DECLARE_OPERATION(trt, OP, _trt__##OP, _trt__##OP##Response)
VESK_MEDIA_OPERATIONS(VESK_MEDIA_DECLARE_OP)
VESK_EXTERN_C_END

#endif
