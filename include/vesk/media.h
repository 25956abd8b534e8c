// SPDX-License-Identifier: MIT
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
  E(tt__VideoEncoding__JPEG,  "JPEG")  \
  E(tt__VideoEncoding__MPEG4, "MPEG4") \
  E(tt__VideoEncoding__H264,  "H264")
// The first argument of E is the C constant and the second the text in the XML.
// tt__Mpeg4Configuration holds one of these values, while tt__Mpeg4Options holds a list of those
// supported.
#define VESK_ENUM_tt__Mpeg4Profile(E) \
  E(tt__Mpeg4Profile__SP,  "SP")      \
  E(tt__Mpeg4Profile__ASP, "ASP")
// The order is that of the table and not a ranking: Extended stands between Main and High. Compare
// these values for equality, not with less-than.
#define VESK_ENUM_tt__H264Profile(E)       \
  E(tt__H264Profile__Baseline, "Baseline") \
  E(tt__H264Profile__Main,     "Main")     \
  E(tt__H264Profile__Extended, "Extended") \
  E(tt__H264Profile__High,     "High")
// An entry names the codec only. Bit rate and sample rate are separate members of
// tt__AudioEncoderConfiguration.
#define VESK_ENUM_tt__AudioEncoding(E) \
  E(tt__AudioEncoding__G711, "G711")   \
  E(tt__AudioEncoding__G726, "G726")   \
  E(tt__AudioEncoding__AAC,  "AAC")
// ON goes with the optional Degree of tt__Rotate, which gives the angle.
#define VESK_ENUM_tt__RotateMode(E) \
  E(tt__RotateMode__OFF,  "OFF")    \
  E(tt__RotateMode__ON,   "ON")     \
  E(tt__RotateMode__AUTO, "AUTO")
// OFF comes first here and ON comes first in tt__IrCutFilterMode. Counting codes by position, ON
// is 1 here and 0 there, so a value must not be cast from one enumeration to the other.
#define VESK_ENUM_tt__BacklightCompensationMode(E) \
  E(tt__BacklightCompensationMode__OFF, "OFF")     \
  E(tt__BacklightCompensationMode__ON,  "ON")
// AUTO and MANUAL tell which members of an exposure record count: the minimum and maximum limits
// for AUTO, the fixed ExposureTime, Gain and Iris for MANUAL.
#define VESK_ENUM_tt__ExposureMode(E)   \
  E(tt__ExposureMode__AUTO,   "AUTO")   \
  E(tt__ExposureMode__MANUAL, "MANUAL")
// This is required in tt__Exposure but held by pointer in tt__Exposure20, so only the second can
// leave the priority unstated.
#define VESK_ENUM_tt__ExposurePriority(E)         \
  E(tt__ExposurePriority__LowNoise,  "LowNoise")  \
  E(tt__ExposurePriority__FrameRate, "FrameRate")
// The texts equal those of tt__ExposureMode and tt__WhiteBalanceMode. The type name inside each
// constant keeps the three AUTO constants apart in C.
#define VESK_ENUM_tt__AutoFocusMode(E)   \
  E(tt__AutoFocusMode__AUTO,   "AUTO")   \
  E(tt__AutoFocusMode__MANUAL, "MANUAL")
/* Note the order: ON is code 0. */
#define VESK_ENUM_tt__IrCutFilterMode(E) \
  E(tt__IrCutFilterMode__ON,   "ON")     \
  E(tt__IrCutFilterMode__OFF,  "OFF")    \
  E(tt__IrCutFilterMode__AUTO, "AUTO")
// Both generations of imaging settings and the imaging options use this one enumeration, so a new
// entry here reaches all of them.
#define VESK_ENUM_tt__WideDynamicMode(E) \
  E(tt__WideDynamicMode__OFF, "OFF")     \
  E(tt__WideDynamicMode__ON,  "ON")
// MANUAL is the mode in which the CrGain and CbGain of the white balance records take effect.
#define VESK_ENUM_tt__WhiteBalanceMode(E)   \
  E(tt__WhiteBalanceMode__AUTO,   "AUTO")   \
  E(tt__WhiteBalanceMode__MANUAL, "MANUAL")
// There is no AUTO here, although tt__ReverseMode, its neighbour in tt__PTControlDirection, has
// one.
#define VESK_ENUM_tt__EFlipMode(E)       \
  E(tt__EFlipMode__OFF,      "OFF")      \
  E(tt__EFlipMode__ON,       "ON")       \
  E(tt__EFlipMode__Extended, "Extended")
// AUTO stands before Extended, so by position Extended is 3 here but 2 in tt__EFlipMode. Convert
// between the two by name, not by number.
#define VESK_ENUM_tt__ReverseMode(E)       \
  E(tt__ReverseMode__OFF,      "OFF")      \
  E(tt__ReverseMode__ON,       "ON")       \
  E(tt__ReverseMode__AUTO,     "AUTO")     \
  E(tt__ReverseMode__Extended, "Extended")
// The settings hold one of these values, and tt__ImageStabilizationOptions in vesk/imaging.h lists
// the ones a source supports.
#define VESK_ENUM_tt__ImageStabilizationMode(E)       \
  E(tt__ImageStabilizationMode__OFF,      "OFF")      \
  E(tt__ImageStabilizationMode__ON,       "ON")       \
  E(tt__ImageStabilizationMode__AUTO,     "AUTO")     \
  E(tt__ImageStabilizationMode__Extended, "Extended")
// The XML text has a hyphen, which a C identifier cannot contain, so the constant uses an
// underscore. This is why the text is given separately and cannot be cut out of the constant's
// name.
#define VESK_ENUM_tt__StreamType(E)                 \
  E(tt__StreamType__RTP_Unicast,   "RTP-Unicast")   \
  E(tt__StreamType__RTP_Multicast, "RTP-Multicast")
// These values are used at both levels of tt__Transport, for the protocol itself and for the one
// that carries it.
#define VESK_ENUM_tt__TransportProtocol(E) \
  E(tt__TransportProtocol__UDP,  "UDP")    \
  E(tt__TransportProtocol__TCP,  "TCP")    \
  E(tt__TransportProtocol__RTSP, "RTSP")   \
  E(tt__TransportProtocol__HTTP, "HTTP")
// This value tells a reader of tt__OSDConfiguration which optional part to look at: TextString for
// Text and Image for Image.
#define VESK_ENUM_tt__OSDType(E)       \
  E(tt__OSDType__Text,     "Text")     \
  E(tt__OSDType__Image,    "Image")    \
  E(tt__OSDType__Extended, "Extended")

/* Enumerations of this header. */
#define VESK_MEDIA_ENUMS(X)        \
  X(tt__VideoEncoding)             \
  X(tt__Mpeg4Profile)              \
  X(tt__H264Profile)               \
  X(tt__AudioEncoding)             \
  X(tt__RotateMode)                \
  X(tt__BacklightCompensationMode) \
  X(tt__ExposureMode)              \
  X(tt__ExposurePriority)          \
  X(tt__AutoFocusMode)             \
  X(tt__IrCutFilterMode)           \
  X(tt__WideDynamicMode)           \
  X(tt__WhiteBalanceMode)          \
  X(tt__EFlipMode)                 \
  X(tt__ReverseMode)               \
  X(tt__ImageStabilizationMode)    \
  X(tt__StreamType)                \
  X(tt__TransportProtocol)         \
  X(tt__OSDType)


/* ---- service capabilities --------------------------------------------- */

#define VESK_FIELDS_trt__ProfileCapabilities(F)     \
  F(__any,                   ANY, LIST, 0, EL,   0) \
  F(MaximumNumberOfProfiles, INT, PTR,  0, ATTR, 0) \
  F(__anyAttribute,          ANY, VAL,  0, ATTR, 0)
// The flags are attributes held by pointer, so null means not stated and differs from false.
// NoRTSPStreaming is a negative flag: true says that RTSP streaming is not available, so a reader
// must not treat it like its neighbours, where true announces a feature.
#define VESK_FIELDS_trt__StreamingCapabilities(F) \
  F(__any,               ANY,  LIST, 0, EL,   0)  \
  F(RTPMulticast,        BOOL, PTR,  0, ATTR, 0)  \
  F(RTP_TCP,             BOOL, PTR,  0, ATTR, 0)  \
  F(RTP_RTSP_TCP,        BOOL, PTR,  0, ATTR, 0)  \
  F(NonAggregateControl, BOOL, PTR,  0, ATTR, 0)  \
  F(NoRTSPStreaming,     BOOL, PTR,  0, ATTR, 0)  \
  F(__anyAttribute,      ANY,  VAL,  0, ATTR, 0)
// The two nested records are required, so both pointers must be set even when nothing is known to
// put inside them. The BOOL rows are attributes on the capabilities element itself and may each be
// left null.
#define VESK_FIELDS_trt__Capabilities(F)                                    \
  F(ProfileCapabilities,   REC,  PTR,  1, EL,   trt__ProfileCapabilities)   \
  F(StreamingCapabilities, REC,  PTR,  1, EL,   trt__StreamingCapabilities) \
  F(__any,                 ANY,  LIST, 0, EL,   0)                          \
  F(SnapshotUri,           BOOL, PTR,  0, ATTR, 0)                          \
  F(Rotation,              BOOL, PTR,  0, ATTR, 0)                          \
  F(VideoSourceMode,       BOOL, PTR,  0, ATTR, 0)                          \
  F(OSD,                   BOOL, PTR,  0, ATTR, 0)                          \
  F(__anyAttribute,        ANY,  VAL,  0, ATTR, 0)

/* ---- first-generation imaging settings (inside a video source) -------- */

#define VESK_FIELDS_tt__BacklightCompensation(F)             \
  F(Mode,  ENUM,  VAL, 1, EL, tt__BacklightCompensationMode) \
  F(Level, FLOAT, VAL, 1, EL, 0)
// Every row is required, so limits and fixed values must all be filled in whatever Mode says, and
// Window must point to a rectangle. With Mode MANUAL, for example, MinGain and MaxGain are still
// sent beside Gain. A number that is not known cannot be left out here; tt__Exposure20 is the form
// that allows it.
#define VESK_FIELDS_tt__Exposure(F)                           \
  F(Mode,            ENUM,  VAL, 1, EL, tt__ExposureMode)     \
  F(Priority,        ENUM,  VAL, 1, EL, tt__ExposurePriority) \
  F(Window,          REC,   PTR, 1, EL, tt__Rectangle)        \
  F(MinExposureTime, FLOAT, VAL, 1, EL, 0)                    \
  F(MaxExposureTime, FLOAT, VAL, 1, EL, 0)                    \
  F(MinGain,         FLOAT, VAL, 1, EL, 0)                    \
  F(MaxGain,         FLOAT, VAL, 1, EL, 0)                    \
  F(MinIris,         FLOAT, VAL, 1, EL, 0)                    \
  F(MaxIris,         FLOAT, VAL, 1, EL, 0)                    \
  F(ExposureTime,    FLOAT, VAL, 1, EL, 0)                    \
  F(Gain,            FLOAT, VAL, 1, EL, 0)                    \
  F(Iris,            FLOAT, VAL, 1, EL, 0)
// The numbers are held by value, so a 0 in NearLimit is sent as a limit and not as a missing one.
// Foreign elements go straight into __any, whereas tt__FocusConfiguration20 keeps them one level
// down under Extension.
#define VESK_FIELDS_tt__FocusConfiguration(F)                \
  F(AutoFocusMode,  ENUM,  VAL,  1, EL,   tt__AutoFocusMode) \
  F(DefaultSpeed,   FLOAT, VAL,  1, EL,   0)                 \
  F(NearLimit,      FLOAT, VAL,  1, EL,   0)                 \
  F(FarLimit,       FLOAT, VAL,  1, EL,   0)                 \
  F(__any,          ANY,   LIST, 0, EL,   0)                 \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
// Level is required even when Mode is OFF, so a writer needs some value for it in both modes.
#define VESK_FIELDS_tt__WideDynamicRange(F)        \
  F(Mode,  ENUM,  VAL, 1, EL, tt__WideDynamicMode) \
  F(Level, FLOAT, VAL, 1, EL, 0)
// Both gains are required with AUTO as well as with MANUAL. tt__WhiteBalance20 makes them
// optional.
#define VESK_FIELDS_tt__WhiteBalance(F)                         \
  F(Mode,           ENUM,  VAL,  1, EL,   tt__WhiteBalanceMode) \
  F(CrGain,         FLOAT, VAL,  1, EL,   0)                    \
  F(CbGain,         FLOAT, VAL,  1, EL,   0)                    \
  F(__any,          ANY,   LIST, 0, EL,   0)                    \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__ImagingSettingsExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// A group may be missing, but one that is present must be complete. A null WhiteBalance is fine,
// while a non-null one needs Mode, CrGain and CbGain. The single numbers are pointers for the same
// reason: a null Contrast is left out, and a pointer to 0 is a contrast of 0.
#define VESK_FIELDS_tt__ImagingSettings(F)                                    \
  F(BacklightCompensation, REC,   PTR, 0, EL,   tt__BacklightCompensation)    \
  F(Brightness,            FLOAT, PTR, 0, EL,   0)                            \
  F(ColorSaturation,       FLOAT, PTR, 0, EL,   0)                            \
  F(Contrast,              FLOAT, PTR, 0, EL,   0)                            \
  F(Exposure,              REC,   PTR, 0, EL,   tt__Exposure)                 \
  F(Focus,                 REC,   PTR, 0, EL,   tt__FocusConfiguration)       \
  F(IrCutFilter,           ENUM,  PTR, 0, EL,   tt__IrCutFilterMode)          \
  F(Sharpness,             FLOAT, PTR, 0, EL,   0)                            \
  F(WideDynamicRange,      REC,   PTR, 0, EL,   tt__WideDynamicRange)         \
  F(WhiteBalance,          REC,   PTR, 0, EL,   tt__WhiteBalance)             \
  F(Extension,             REC,   PTR, 0, EL,   tt__ImagingSettingsExtension) \
  F(__anyAttribute,        ANY,   VAL, 0, ATTR, 0)

/* ---- second-generation imaging settings ------------------------------- */

#define VESK_FIELDS_tt__BacklightCompensation20(F)           \
  F(Mode,  ENUM,  VAL, 1, EL, tt__BacklightCompensationMode) \
  F(Level, FLOAT, PTR, 0, EL, 0)
// Only Mode is required. With Mode AUTO and MaxGain pointing to 30, the record carries two
// elements, Mode and MaxGain, and says nothing about the rest. The same members in tt__Exposure
// are plain values, so a copy between the two needs care: null here has no equivalent there.
#define VESK_FIELDS_tt__Exposure20(F)                         \
  F(Mode,            ENUM,  VAL, 1, EL, tt__ExposureMode)     \
  F(Priority,        ENUM,  PTR, 0, EL, tt__ExposurePriority) \
  F(Window,          REC,   PTR, 0, EL, tt__Rectangle)        \
  F(MinExposureTime, FLOAT, PTR, 0, EL, 0)                    \
  F(MaxExposureTime, FLOAT, PTR, 0, EL, 0)                    \
  F(MinGain,         FLOAT, PTR, 0, EL, 0)                    \
  F(MaxGain,         FLOAT, PTR, 0, EL, 0)                    \
  F(MinIris,         FLOAT, PTR, 0, EL, 0)                    \
  F(MaxIris,         FLOAT, PTR, 0, EL, 0)                    \
  F(ExposureTime,    FLOAT, PTR, 0, EL, 0)                    \
  F(Gain,            FLOAT, PTR, 0, EL, 0)                    \
  F(Iris,            FLOAT, PTR, 0, EL, 0)
#define VESK_FIELDS_tt__FocusConfiguration20Extension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// AutoFocusMode is the one required row. The three numbers become pointers here, so a caller can
// change the mode without also stating a speed or limits.
#define VESK_FIELDS_tt__FocusConfiguration20(F)                             \
  F(AutoFocusMode,  ENUM,  VAL, 1, EL,   tt__AutoFocusMode)                 \
  F(DefaultSpeed,   FLOAT, PTR, 0, EL,   0)                                 \
  F(NearLimit,      FLOAT, PTR, 0, EL,   0)                                 \
  F(FarLimit,       FLOAT, PTR, 0, EL,   0)                                 \
  F(Extension,      REC,   PTR, 0, EL,   tt__FocusConfiguration20Extension) \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
// A null Level leaves the strength unstated, which is the usual case with Mode OFF.
#define VESK_FIELDS_tt__WideDynamicRange20(F)      \
  F(Mode,  ENUM,  VAL, 1, EL, tt__WideDynamicMode) \
  F(Level, FLOAT, PTR, 0, EL, 0)
#define VESK_FIELDS_tt__WhiteBalance20Extension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// The gains keep the Cr and Cb names of tt__WhiteBalance. Their permitted ranges come from the
// YrGain and YbGain of tt__WhiteBalanceOptions20 in vesk/imaging.h.
#define VESK_FIELDS_tt__WhiteBalance20(F)                             \
  F(Mode,           ENUM,  VAL, 1, EL,   tt__WhiteBalanceMode)        \
  F(CrGain,         FLOAT, PTR, 0, EL,   0)                           \
  F(CbGain,         FLOAT, PTR, 0, EL,   0)                           \
  F(Extension,      REC,   PTR, 0, EL,   tt__WhiteBalance20Extension) \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__ImageStabilizationExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// Image stabilization has no counterpart in the first-generation settings. It is reached through
// the Extension of tt__ImagingSettings20.
#define VESK_FIELDS_tt__ImageStabilization(F)                             \
  F(Mode,           ENUM,  VAL, 1, EL,   tt__ImageStabilizationMode)      \
  F(Level,          FLOAT, PTR, 0, EL,   0)                               \
  F(Extension,      REC,   PTR, 0, EL,   tt__ImageStabilizationExtension) \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__IrCutFilterAutoAdjustmentExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// BoundaryType is required text, not an enumeration. ResponseTime is a duration in text form, such
// as PT5S for five seconds. It may be missing although it is held by value, so a string does not
// need a PTR row to be optional, unlike the number in BoundaryOffset.
#define VESK_FIELDS_tt__IrCutFilterAutoAdjustment(F)                             \
  F(BoundaryType,   STR,   VAL, 1, EL,   0)                                      \
  F(BoundaryOffset, FLOAT, PTR, 0, EL,   0)                                      \
  F(ResponseTime,   STR,   VAL, 0, EL,   0)                                      \
  F(Extension,      REC,   PTR, 0, EL,   tt__IrCutFilterAutoAdjustmentExtension) \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__ToneCompensationExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// Mode is text here, where the older groups use an enumeration, so its spelling has to be checked
// by the code that reads it.
#define VESK_FIELDS_tt__ToneCompensation(F)                             \
  F(Mode,           STR,   VAL, 1, EL,   0)                             \
  F(Level,          FLOAT, PTR, 0, EL,   0)                             \
  F(Extension,      REC,   PTR, 0, EL,   tt__ToneCompensationExtension) \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__DefoggingExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// The rows are those of tt__ToneCompensation, but Extension points to a record of its own, so the
// two cannot share one list.
#define VESK_FIELDS_tt__Defogging(F)                             \
  F(Mode,           STR,   VAL, 1, EL,   0)                      \
  F(Level,          FLOAT, PTR, 0, EL,   0)                      \
  F(Extension,      REC,   PTR, 0, EL,   tt__DefoggingExtension) \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
// Level is a required plain value, unlike the optional Level of tone compensation and defogging.
// Turning noise reduction off therefore needs a level value or a null NoiseReduction pointer in
// the parent, since there is no Mode to carry it.
#define VESK_FIELDS_tt__NoiseReduction(F)    \
  F(Level,          FLOAT, VAL,  1, EL,   0) \
  F(__any,          ANY,   LIST, 0, EL,   0) \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__ImagingSettingsExtension204(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// The last digit of these names counts the step in the chain, so 203 is the third extension record
// of the settings ending in 20. Each of the three groups may be present without the others.
#define VESK_FIELDS_tt__ImagingSettingsExtension203(F)                  \
  F(ToneCompensation, REC, PTR, 0, EL, tt__ToneCompensation)            \
  F(Defogging,        REC, PTR, 0, EL, tt__Defogging)                   \
  F(NoiseReduction,   REC, PTR, 0, EL, tt__NoiseReduction)              \
  F(Extension,        REC, PTR, 0, EL, tt__ImagingSettingsExtension204)
// IrCutFilterAutoAdjustment is an array, so several adjustments can be given, for instance one for
// each BoundaryType. An empty array means that none is set.
#define VESK_FIELDS_tt__ImagingSettingsExtension202(F)                           \
  F(IrCutFilterAutoAdjustment, REC, ARR, 0, EL, tt__IrCutFilterAutoAdjustment)   \
  F(Extension,                 REC, PTR, 0, EL, tt__ImagingSettingsExtension203)
// The chain starts here. To reach NoiseReduction from tt__ImagingSettings20, go through this
// record, then 202, then 203, testing each pointer. A writer who wants to set only NoiseReduction
// must still create all three records.
#define VESK_FIELDS_tt__ImagingSettingsExtension20(F)                      \
  F(ImageStabilization, REC, PTR,  0, EL, tt__ImageStabilization)          \
  F(Extension,          REC, PTR,  0, EL, tt__ImagingSettingsExtension202) \
  F(__any,              ANY, LIST, 0, EL, 0)
// This record serves as both a read and a write format: GetImagingSettings returns it and
// SetImagingSettings takes it. Because its groups and numbers are pointers, a request can name
// just what it wants to change. Setting only Brightness, for example, leaves the other pointers
// null, and a handler should tell that apart from values of 0.
#define VESK_FIELDS_tt__ImagingSettings20(F)                                    \
  F(BacklightCompensation, REC,   PTR, 0, EL,   tt__BacklightCompensation20)    \
  F(Brightness,            FLOAT, PTR, 0, EL,   0)                              \
  F(ColorSaturation,       FLOAT, PTR, 0, EL,   0)                              \
  F(Contrast,              FLOAT, PTR, 0, EL,   0)                              \
  F(Exposure,              REC,   PTR, 0, EL,   tt__Exposure20)                 \
  F(Focus,                 REC,   PTR, 0, EL,   tt__FocusConfiguration20)       \
  F(IrCutFilter,           ENUM,  PTR, 0, EL,   tt__IrCutFilterMode)            \
  F(Sharpness,             FLOAT, PTR, 0, EL,   0)                              \
  F(WideDynamicRange,      REC,   PTR, 0, EL,   tt__WideDynamicRange20)         \
  F(WhiteBalance,          REC,   PTR, 0, EL,   tt__WhiteBalance20)             \
  F(Extension,             REC,   PTR, 0, EL,   tt__ImagingSettingsExtension20) \
  F(__anyAttribute,        ANY,   VAL, 0, ATTR, 0)

/* ---- sources ---------------------------------------------------------- */

#define VESK_FIELDS_tt__VideoSourceExtension2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// The second-generation settings of a source live here, while tt__VideoSource holds the
// first-generation ones in a member that is also called Imaging. A source can carry both, one, or
// neither, so a reader has to look in two places.
#define VESK_FIELDS_tt__VideoSourceExtension(F)             \
  F(Imaging,   REC, PTR,  0, EL, tt__ImagingSettings20)     \
  F(Extension, REC, PTR,  0, EL, tt__VideoSourceExtension2) \
  F(__any,     ANY, LIST, 0, EL, 0)
// A source's own token is an attribute held as STR, while records that refer to a source hold a
// TOKEN element. Framerate and Resolution are required, and Resolution is a pointer that must be
// set. Imaging may be null when the settings are given only through Extension or not at all.
#define VESK_FIELDS_tt__VideoSource(F)                             \
  F(token,          STR,   VAL, 1, ATTR, 0)                        \
  F(Framerate,      FLOAT, VAL, 1, EL,   0)                        \
  F(Resolution,     REC,   PTR, 1, EL,   tt__VideoResolution)      \
  F(Imaging,        REC,   PTR, 0, EL,   tt__ImagingSettings)      \
  F(Extension,      REC,   PTR, 0, EL,   tt__VideoSourceExtension) \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
// The token is what the SourceToken of tt__AudioSourceConfiguration refers to.
#define VESK_FIELDS_tt__AudioSource(F)     \
  F(token,          STR, VAL,  1, ATTR, 0) \
  F(Channels,       INT, VAL,  1, EL,   0) \
  F(__any,          ANY, LIST, 0, EL,   0) \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)

/* ---- configurations --------------------------------------------------- */

#define VESK_FIELDS_tt__IntRectangle(F) \
  F(x,      INT, VAL, 1, ATTR, 0)       \
  F(y,      INT, VAL, 1, ATTR, 0)       \
  F(width,  INT, VAL, 1, ATTR, 0)       \
  F(height, INT, VAL, 1, ATTR, 0)
// Like the other extension records with a single __any row, this one keeps unknown children in
// order to have a place for them, and adds no member that code can rely on.
#define VESK_FIELDS_tt__RotateExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// Degree is a pointer, so ON can be sent without an angle, and null must not be read as a rotation
// of 0 degrees.
#define VESK_FIELDS_tt__Rotate(F)                            \
  F(Mode,           ENUM, VAL, 1, EL,   tt__RotateMode)      \
  F(Degree,         INT,  PTR, 0, EL,   0)                   \
  F(Extension,      REC,  PTR, 0, EL,   tt__RotateExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__VideoSourceConfigurationExtension2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// This record has no __any row of its own, so foreign elements belong one step further down, in
// the second extension.
#define VESK_FIELDS_tt__VideoSourceConfigurationExtension(F)            \
  F(Rotate,    REC, PTR, 0, EL, tt__Rotate)                             \
  F(Extension, REC, PTR, 0, EL, tt__VideoSourceConfigurationExtension2)
// Name, UseCount and token open the configuration records in this section. token identifies this
// configuration and SourceToken the video source it draws from, so the two must not be mixed up.
// The attribute row stands between element rows, which is harmless because XML attributes have no
// order, whereas the elements of a schema sequence do. Bounds is the part of the source picture
// that is used, and its pointer must be set.
#define VESK_FIELDS_tt__VideoSourceConfiguration(F)                              \
  F(Name,           TOKEN, VAL,  1, EL,   0)                                     \
  F(UseCount,       INT,   VAL,  1, EL,   0)                                     \
  F(token,          STR,   VAL,  1, ATTR, 0)                                     \
  F(SourceToken,    TOKEN, VAL,  1, EL,   0)                                     \
  F(Bounds,         REC,   PTR,  1, EL,   tt__IntRectangle)                      \
  F(Extension,      REC,   PTR,  0, EL,   tt__VideoSourceConfigurationExtension) \
  F(__any,          ANY,   LIST, 0, EL,   0)                                     \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
// This is the audio counterpart of tt__VideoSourceConfiguration. It has no Bounds and no
// Extension, so foreign elements go directly into __any.
#define VESK_FIELDS_tt__AudioSourceConfiguration(F) \
  F(Name,           TOKEN, VAL,  1, EL,   0)        \
  F(UseCount,       INT,   VAL,  1, EL,   0)        \
  F(token,          STR,   VAL,  1, ATTR, 0)        \
  F(SourceToken,    TOKEN, VAL,  1, EL,   0)        \
  F(__any,          ANY,   LIST, 0, EL,   0)        \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)

// An EncodingInterval of 1 encodes each frame and 2 encodes every second one. BitrateLimit is in
// kilobits per second, so 2048 means about two megabits.
#define VESK_FIELDS_tt__VideoRateControl(F) \
  F(FrameRateLimit,   INT, VAL, 1, EL, 0)   \
  F(EncodingInterval, INT, VAL, 1, EL, 0)   \
  F(BitrateLimit,     INT, VAL, 1, EL, 0)
// GovLength is the distance between I-frames, counted in frames. At 25 frames per second, a length
// of 50 gives one I-frame every two seconds, and a length of 1 makes every frame an I-frame.
#define VESK_FIELDS_tt__Mpeg4Configuration(F)         \
  F(GovLength,    INT,  VAL, 1, EL, 0)                \
  F(Mpeg4Profile, ENUM, VAL, 1, EL, tt__Mpeg4Profile)
// GovLength has the same meaning as in tt__Mpeg4Configuration; only the profile enumeration
// differs.
#define VESK_FIELDS_tt__H264Configuration(F)        \
  F(GovLength,   INT,  VAL, 1, EL, 0)               \
  F(H264Profile, ENUM, VAL, 1, EL, tt__H264Profile)
// The address is required, so the pointer must be set even when multicast is not in use. Port and
// TTL are plain integers with no limits in this table. A port has to fit 0 to 65535 and an IPv4
// TTL 0 to 255, and neither bound is expressed here.
#define VESK_FIELDS_tt__MulticastConfiguration(F)       \
  F(Address,        REC,  PTR,  1, EL,   tt__IPAddress) \
  F(Port,           INT,  VAL,  1, EL,   0)             \
  F(TTL,            INT,  VAL,  1, EL,   0)             \
  F(AutoStart,      BOOL, VAL,  1, EL,   0)             \
  F(__any,          ANY,  LIST, 0, EL,   0)             \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
// Encoding says which codec is in use, and the codec's own members follow in MPEG4 or H264. JPEG
// has no such record, so both are null for it. With Encoding H264, a reader looks at H264 and must
// still test the pointer, because the table does not tie the two together. Multicast is required
// even for a unicast stream. SessionTimeout is a duration in text form, such as PT60S for sixty
// seconds.
#define VESK_FIELDS_tt__VideoEncoderConfiguration(F)                  \
  F(Name,           TOKEN, VAL,  1, EL,   0)                          \
  F(UseCount,       INT,   VAL,  1, EL,   0)                          \
  F(token,          STR,   VAL,  1, ATTR, 0)                          \
  F(Encoding,       ENUM,  VAL,  1, EL,   tt__VideoEncoding)          \
  F(Resolution,     REC,   PTR,  1, EL,   tt__VideoResolution)        \
  F(Quality,        FLOAT, VAL,  1, EL,   0)                          \
  F(RateControl,    REC,   PTR,  0, EL,   tt__VideoRateControl)       \
  F(MPEG4,          REC,   PTR,  0, EL,   tt__Mpeg4Configuration)     \
  F(H264,           REC,   PTR,  0, EL,   tt__H264Configuration)      \
  F(Multicast,      REC,   PTR,  1, EL,   tt__MulticastConfiguration) \
  F(SessionTimeout, STR,   VAL,  1, EL,   0)                          \
  F(__any,          ANY,   LIST, 0, EL,   0)                          \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
// Bitrate is in kilobits per second and SampleRate in kilohertz. G711, for example, is 64 and 8:
// eight thousand samples a second at eight bits each make 64 kilobits. Writing 8000 for the sample
// rate would be a thousand times too much.
#define VESK_FIELDS_tt__AudioEncoderConfiguration(F)                  \
  F(Name,           TOKEN, VAL,  1, EL,   0)                          \
  F(UseCount,       INT,   VAL,  1, EL,   0)                          \
  F(token,          STR,   VAL,  1, ATTR, 0)                          \
  F(Encoding,       ENUM,  VAL,  1, EL,   tt__AudioEncoding)          \
  F(Bitrate,        INT,   VAL,  1, EL,   0)                          \
  F(SampleRate,     INT,   VAL,  1, EL,   0)                          \
  F(Multicast,      REC,   PTR,  1, EL,   tt__MulticastConfiguration) \
  F(SessionTimeout, STR,   VAL,  1, EL,   0)                          \
  F(__any,          ANY,   LIST, 0, EL,   0)                          \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)

#define VESK_FIELDS_tt__AnalyticsEngineConfigurationExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// Each module is a tt__Config entry, so its type and parameters are data and not members of this
// record. An empty array is allowed. tt__MetadataConfiguration uses this same record, so a change
// here affects both places.
#define VESK_FIELDS_tt__AnalyticsEngineConfiguration(F)                            \
  F(AnalyticsModule, REC, ARR, 0, EL,   tt__Config)                                \
  F(Extension,       REC, PTR, 0, EL,   tt__AnalyticsEngineConfigurationExtension) \
  F(__anyAttribute,  ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__RuleEngineConfigurationExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// Rules use the same tt__Config form as analytics modules. The two lists are kept in separate
// records, so a name found in one says nothing about the other.
#define VESK_FIELDS_tt__RuleEngineConfiguration(F)                           \
  F(Rule,           REC, ARR, 0, EL,   tt__Config)                           \
  F(Extension,      REC, PTR, 0, EL,   tt__RuleEngineConfigurationExtension) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
// Both engine records are required, but the arrays inside them may be empty. A configuration with
// no modules and no rules thus still needs two non-null pointers to empty records.
#define VESK_FIELDS_tt__VideoAnalyticsConfiguration(F)                                    \
  F(Name,                         TOKEN, VAL,  1, EL,   0)                                \
  F(UseCount,                     INT,   VAL,  1, EL,   0)                                \
  F(token,                        STR,   VAL,  1, ATTR, 0)                                \
  F(AnalyticsEngineConfiguration, REC,   PTR,  1, EL,   tt__AnalyticsEngineConfiguration) \
  F(RuleEngineConfiguration,      REC,   PTR,  1, EL,   tt__RuleEngineConfiguration)      \
  F(__any,                        ANY,   LIST, 0, EL,   0)                                \
  F(__anyAttribute,               ANY,   VAL,  0, ATTR, 0)

// Pan and tilt have two axes, so the range is a two-dimensional space description, whereas zoom
// uses the one-dimensional kind.
#define VESK_FIELDS_tt__PanTiltLimits(F)            \
  F(Range, REC, PTR, 1, EL, tt__Space2DDescription)
// Range is required: a null ZoomLimits in the parent is the way to state no limit, not an empty
// record.
#define VESK_FIELDS_tt__ZoomLimits(F)               \
  F(Range, REC, PTR, 1, EL, tt__Space1DDescription)
// Mode is required once the record exists, so a missing setting is shown by a null EFlip in
// tt__PTControlDirection.
#define VESK_FIELDS_tt__EFlip(F)                        \
  F(Mode,           ENUM, VAL,  1, EL,   tt__EFlipMode) \
  F(__any,          ANY,  LIST, 0, EL,   0)             \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
// The record differs from tt__EFlip only in its mode enumeration, whose codes do not line up with
// the other's.
#define VESK_FIELDS_tt__Reverse(F)                        \
  F(Mode,           ENUM, VAL,  1, EL,   tt__ReverseMode) \
  F(__any,          ANY,  LIST, 0, EL,   0)               \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__PTControlDirectionExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)             \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
// The two behaviours are independent: EFlip may be set with Reverse null, and the other way round.
#define VESK_FIELDS_tt__PTControlDirection(F)                           \
  F(EFlip,          REC, PTR, 0, EL,   tt__EFlip)                       \
  F(Reverse,        REC, PTR, 0, EL,   tt__Reverse)                     \
  F(Extension,      REC, PTR, 0, EL,   tt__PTControlDirectionExtension) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__PTZConfigurationExtension2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// PTControlDirection is reached from tt__PTZConfiguration through this record, so a null Extension
// also means that no direction control is stated.
#define VESK_FIELDS_tt__PTZConfigurationExtension(F)                      \
  F(PTControlDirection, REC, PTR,  0, EL, tt__PTControlDirection)         \
  F(Extension,          REC, PTR,  0, EL, tt__PTZConfigurationExtension2) \
  F(__any,              ANY, LIST, 0, EL, 0)
// The spelling Pant in DefaultAbsolutePantTiltPositionSpace is the schema's own element name, so
// correcting it would break the exchange with other devices. The default spaces are URIs held as
// optional text; a client that gives no space in a move gets the matching default. NodeToken
// refers to the PTZ node that is driven. The three ramp members are attributes held by pointer, so
// null means not stated.
#define VESK_FIELDS_tt__PTZConfiguration(F)                                                     \
  F(Name,                                   TOKEN, VAL, 1, EL,   0)                             \
  F(UseCount,                               INT,   VAL, 1, EL,   0)                             \
  F(token,                                  STR,   VAL, 1, ATTR, 0)                             \
  F(NodeToken,                              TOKEN, VAL, 1, EL,   0)                             \
  F(DefaultAbsolutePantTiltPositionSpace,   STR,   VAL, 0, EL,   0)                             \
  F(DefaultAbsoluteZoomPositionSpace,       STR,   VAL, 0, EL,   0)                             \
  F(DefaultRelativePanTiltTranslationSpace, STR,   VAL, 0, EL,   0)                             \
  F(DefaultRelativeZoomTranslationSpace,    STR,   VAL, 0, EL,   0)                             \
  F(DefaultContinuousPanTiltVelocitySpace,  STR,   VAL, 0, EL,   0)                             \
  F(DefaultContinuousZoomVelocitySpace,     STR,   VAL, 0, EL,   0)                             \
  F(DefaultPTZSpeed,                        REC,   PTR, 0, EL,   tt__PTZSpeed)                  \
  F(DefaultPTZTimeout,                      STR,   VAL, 0, EL,   0)                             \
  F(PanTiltLimits,                          REC,   PTR, 0, EL,   tt__PanTiltLimits)             \
  F(ZoomLimits,                             REC,   PTR, 0, EL,   tt__ZoomLimits)                \
  F(Extension,                              REC,   PTR, 0, EL,   tt__PTZConfigurationExtension) \
  F(MoveRamp,                               INT,   PTR, 0, ATTR, 0)                             \
  F(PresetRamp,                             INT,   PTR, 0, ATTR, 0)                             \
  F(PresetTourRamp,                         INT,   PTR, 0, ATTR, 0)                             \
  F(__anyAttribute,                         ANY,   VAL, 0, ATTR, 0)

// Both flags are required. To ask for position without status, send Status false and Position
// true; leaving out the whole PTZ part is done with a null PTZStatus in the parent.
#define VESK_FIELDS_tt__PTZFilter(F)       \
  F(Status,         BOOL, VAL, 1, EL,   0) \
  F(Position,       BOOL, VAL, 1, EL,   0) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
// The two filters narrow by topic and by message content. Both may be null, and a filter with
// neither set restricts nothing.
#define VESK_FIELDS_wsnt__FilterType(F)                           \
  F(TopicExpression, REC, PTR, 0, EL, wsnt__TopicExpressionType)  \
  F(MessageContent,  REC, PTR, 0, EL, wsnt__MessageContentFilter)
// The leading underscore and the parent's name in the middle mark a type that the schema declares
// inside tt__EventSubscription without a name of its own.
#define VESK_FIELDS__tt__EventSubscription_SubscriptionPolicy(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// A null Filter and a Filter that is present but empty are different inputs, and code that reads a
// subscription must accept both.
#define VESK_FIELDS_tt__EventSubscription(F)                                           \
  F(Filter,             REC, PTR,  0, EL,   wsnt__FilterType)                          \
  F(SubscriptionPolicy, REC, PTR,  0, EL,   _tt__EventSubscription_SubscriptionPolicy) \
  F(__any,              ANY, LIST, 0, EL,   0)                                         \
  F(__anyAttribute,     ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__MetadataConfigurationExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// PTZStatus, Events and Analytics each switch on one kind of metadata, and null leaves that kind
// unrequested. Analytics is a pointer to a flag, so it has three states: null, false and true.
// Multicast and SessionTimeout are required, as in the encoder configurations. CompressionType is
// an optional attribute held as text.
#define VESK_FIELDS_tt__MetadataConfiguration(F)                                            \
  F(Name,                         TOKEN, VAL,  1, EL,   0)                                  \
  F(UseCount,                     INT,   VAL,  1, EL,   0)                                  \
  F(token,                        STR,   VAL,  1, ATTR, 0)                                  \
  F(PTZStatus,                    REC,   PTR,  0, EL,   tt__PTZFilter)                      \
  F(Events,                       REC,   PTR,  0, EL,   tt__EventSubscription)              \
  F(Analytics,                    BOOL,  PTR,  0, EL,   0)                                  \
  F(Multicast,                    REC,   PTR,  1, EL,   tt__MulticastConfiguration)         \
  F(SessionTimeout,               STR,   VAL,  1, EL,   0)                                  \
  F(AnalyticsEngineConfiguration, REC,   PTR,  0, EL,   tt__AnalyticsEngineConfiguration)   \
  F(Extension,                    REC,   PTR,  0, EL,   tt__MetadataConfigurationExtension) \
  F(__any,                        ANY,   LIST, 0, EL,   0)                                  \
  F(CompressionType,              STR,   VAL,  0, ATTR, 0)                                  \
  F(__anyAttribute,               ANY,   VAL,  0, ATTR, 0)

// OutputToken names the physical output, while token names this configuration. SendPrimacy is an
// optional URI for half-duplex use, and OutputLevel is required, so 0 is a real level here.
#define VESK_FIELDS_tt__AudioOutputConfiguration(F) \
  F(Name,           TOKEN, VAL,  1, EL,   0)        \
  F(UseCount,       INT,   VAL,  1, EL,   0)        \
  F(token,          STR,   VAL,  1, ATTR, 0)        \
  F(OutputToken,    TOKEN, VAL,  1, EL,   0)        \
  F(SendPrimacy,    STR,   VAL,  0, EL,   0)        \
  F(OutputLevel,    INT,   VAL,  1, EL,   0)        \
  F(__any,          ANY,   LIST, 0, EL,   0)        \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
// There is nothing here but the common members: the record can be chosen by its token, and it
// states no codec.
#define VESK_FIELDS_tt__AudioDecoderConfiguration(F) \
  F(Name,           TOKEN, VAL,  1, EL,   0)         \
  F(UseCount,       INT,   VAL,  1, EL,   0)         \
  F(token,          STR,   VAL,  1, ATTR, 0)         \
  F(__any,          ANY,   LIST, 0, EL,   0)         \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__ProfileExtension2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// The audio output and decoder configurations are not direct members of tt__Profile but sit here.
// Code that walks the configurations of a profile has to visit this record as well.
#define VESK_FIELDS_tt__ProfileExtension(F)                                       \
  F(AudioOutputConfiguration,  REC, PTR,  0, EL,   tt__AudioOutputConfiguration)  \
  F(AudioDecoderConfiguration, REC, PTR,  0, EL,   tt__AudioDecoderConfiguration) \
  F(Extension,                 REC, PTR,  0, EL,   tt__ProfileExtension2)         \
  F(__any,                     ANY, LIST, 0, EL,   0)                             \
  F(__anyAttribute,            ANY, VAL,  0, ATTR, 0)
// Only Name and token are required, so a profile may have no configurations at all, and each
// pointer must be tested before use. For instance, a profile without PTZ has a null
// PTZConfiguration. fixed marks a profile that cannot be deleted; as a pointer it can also be
// missing, which is not the same input as false.
#define VESK_FIELDS_tt__Profile(F)                                                     \
  F(Name,                        TOKEN, VAL, 1, EL,   0)                               \
  F(VideoSourceConfiguration,    REC,   PTR, 0, EL,   tt__VideoSourceConfiguration)    \
  F(AudioSourceConfiguration,    REC,   PTR, 0, EL,   tt__AudioSourceConfiguration)    \
  F(VideoEncoderConfiguration,   REC,   PTR, 0, EL,   tt__VideoEncoderConfiguration)   \
  F(AudioEncoderConfiguration,   REC,   PTR, 0, EL,   tt__AudioEncoderConfiguration)   \
  F(VideoAnalyticsConfiguration, REC,   PTR, 0, EL,   tt__VideoAnalyticsConfiguration) \
  F(PTZConfiguration,            REC,   PTR, 0, EL,   tt__PTZConfiguration)            \
  F(MetadataConfiguration,       REC,   PTR, 0, EL,   tt__MetadataConfiguration)       \
  F(Extension,                   REC,   PTR, 0, EL,   tt__ProfileExtension)            \
  F(token,                       STR,   VAL, 1, ATTR, 0)                               \
  F(fixed,                       BOOL,  PTR, 0, ATTR, 0)                               \
  F(__anyAttribute,              ANY,   VAL, 0, ATTR, 0)

/* ---- stream setup, media URIs, encoder options ------------------------ */

/* A transport, and nested in it the transport it is tunnelled through. */
#define VESK_FIELDS_tt__Transport(F)                   \
  F(Protocol, ENUM, VAL, 1, EL, tt__TransportProtocol) \
  F(Tunnel,   REC,  PTR, 0, EL, tt__Transport)
// Transport is required here, while its nested Tunnel is optional. RTP over RTSP over HTTP, for
// example, is a Transport with Protocol RTSP whose Tunnel has Protocol HTTP, and the inner Tunnel
// is null.
#define VESK_FIELDS_tt__StreamSetup(F)                   \
  F(Stream,         ENUM, VAL,  1, EL,   tt__StreamType) \
  F(Transport,      REC,  PTR,  1, EL,   tt__Transport)  \
  F(__any,          ANY,  LIST, 0, EL,   0)              \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
// The two flags and Timeout together tell how long Uri may be kept, and all are required, so a
// writer has to answer each. Timeout is a duration in text form, like PT60S. Both the stream and
// the snapshot responses use this record.
#define VESK_FIELDS_tt__MediaUri(F)              \
  F(Uri,                 STR,  VAL,  1, EL,   0) \
  F(InvalidAfterConnect, BOOL, VAL,  1, EL,   0) \
  F(InvalidAfterReboot,  BOOL, VAL,  1, EL,   0) \
  F(Timeout,             STR,  VAL,  1, EL,   0) \
  F(__any,               ANY,  LIST, 0, EL,   0) \
  F(__anyAttribute,      ANY,  VAL,  0, ATTR, 0)

// ResolutionsAvailable is an array marked as required, so a writer should supply at least one
// resolution. There is no GovLengthRange as in the other codecs, because each JPEG frame stands
// alone.
#define VESK_FIELDS_tt__JpegOptions(F)                           \
  F(ResolutionsAvailable,  REC, ARR, 1, EL, tt__VideoResolution) \
  F(FrameRateRange,        REC, PTR, 1, EL, tt__IntRange)        \
  F(EncodingIntervalRange, REC, PTR, 1, EL, tt__IntRange)
// The ranges bound the members of tt__Mpeg4Configuration and tt__VideoRateControl: GovLengthRange
// goes with GovLength, and FrameRateRange with FrameRateLimit.
#define VESK_FIELDS_tt__Mpeg4Options(F)                            \
  F(ResolutionsAvailable,   REC,  ARR, 1, EL, tt__VideoResolution) \
  F(GovLengthRange,         REC,  PTR, 1, EL, tt__IntRange)        \
  F(FrameRateRange,         REC,  PTR, 1, EL, tt__IntRange)        \
  F(EncodingIntervalRange,  REC,  PTR, 1, EL, tt__IntRange)        \
  F(Mpeg4ProfilesSupported, ENUM, ARR, 1, EL, tt__Mpeg4Profile)
// The rows differ from tt__Mpeg4Options only in the last one. This list is also expanded inside
// tt__H264Options2, so a row added here appears in both records.
#define VESK_FIELDS_tt__H264Options(F)                            \
  F(ResolutionsAvailable,  REC,  ARR, 1, EL, tt__VideoResolution) \
  F(GovLengthRange,        REC,  PTR, 1, EL, tt__IntRange)        \
  F(FrameRateRange,        REC,  PTR, 1, EL, tt__IntRange)        \
  F(EncodingIntervalRange, REC,  PTR, 1, EL, tt__IntRange)        \
  F(H264ProfilesSupported, ENUM, ARR, 1, EL, tt__H264Profile)
// The first line expands the rows of tt__JpegOptions with the same F, so this record has its three
// rows followed by three of its own, six in all. The base rows come first, in step with the
// schema, where the extended type appends to its base. It is a separate C type, and a pointer to
// one is not a pointer to the other.
#define VESK_FIELDS_tt__JpegOptions2(F)               \
  VESK_FIELDS_tt__JpegOptions(F)                      \
  F(BitrateRange,   REC, PTR,  1, EL,   tt__IntRange) \
  F(__any,          ANY, LIST, 0, EL,   0)            \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
// Five rows come from tt__Mpeg4Options and three are added. BitrateRange bounds the BitrateLimit
// of tt__VideoRateControl, a limit that the base record cannot state.
#define VESK_FIELDS_tt__Mpeg4Options2(F)              \
  VESK_FIELDS_tt__Mpeg4Options(F)                     \
  F(BitrateRange,   REC, PTR,  1, EL,   tt__IntRange) \
  F(__any,          ANY, LIST, 0, EL,   0)            \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
// Built like the other two extended options. The wildcard rows are added here and not in the base
// list, so the base record takes no foreign data and the wildcard stays at the end.
#define VESK_FIELDS_tt__H264Options2(F)               \
  VESK_FIELDS_tt__H264Options(F)                      \
  F(BitrateRange,   REC, PTR,  1, EL,   tt__IntRange) \
  F(__any,          ANY, LIST, 0, EL,   0)            \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__VideoEncoderOptionsExtension2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// The members repeat the codec names of the parent but point to the extended records. To find the
// H264 bit rate range, go through Extension and then H264 to BitrateRange; the H264 member of the
// parent has no such row. The parent's member and this one may both be present and then describe
// the same codec twice.
#define VESK_FIELDS_tt__VideoEncoderOptionsExtension(F)             \
  F(JPEG,      REC, PTR,  0, EL, tt__JpegOptions2)                  \
  F(MPEG4,     REC, PTR,  0, EL, tt__Mpeg4Options2)                 \
  F(H264,      REC, PTR,  0, EL, tt__H264Options2)                  \
  F(Extension, REC, PTR,  0, EL, tt__VideoEncoderOptionsExtension2) \
  F(__any,     ANY, LIST, 0, EL, 0)
// A null codec member means that no options are given for that codec. QualityRange is a range of
// integers, whereas Quality in tt__VideoEncoderConfiguration is a float, so compare them as
// floats: with a range of 1 to 5, a quality of 3.5 is inside.
#define VESK_FIELDS_tt__VideoEncoderConfigurationOptions(F)              \
  F(QualityRange,   REC, PTR, 1, EL,   tt__IntRange)                     \
  F(JPEG,           REC, PTR, 0, EL,   tt__JpegOptions)                  \
  F(MPEG4,          REC, PTR, 0, EL,   tt__Mpeg4Options)                 \
  F(H264,           REC, PTR, 0, EL,   tt__H264Options)                  \
  F(Extension,      REC, PTR, 0, EL,   tt__VideoEncoderOptionsExtension) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)

/* ---- on-screen display ------------------------------------------------ */

/* A token as text content, with extension attributes. */
#define VESK_FIELDS_tt__OSDReference(F)     \
  F(__item,         TOKEN, VAL, 0, TEXT, 0) \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
// The three components are required attributes whose meaning depends on Colorspace. That one is
// optional, so a reader needs a default for when it is missing, and must not compare two colours
// by X, Y and Z alone.
#define VESK_FIELDS_tt__Color(F)        \
  F(X,          FLOAT, VAL, 1, ATTR, 0) \
  F(Y,          FLOAT, VAL, 1, ATTR, 0) \
  F(Z,          FLOAT, VAL, 1, ATTR, 0) \
  F(Colorspace, STR,   VAL, 0, ATTR, 0)
// Color must be set once this record exists. Transparent is a pointer to an integer, so null (not
// stated) differs from a pointer to 0.
#define VESK_FIELDS_tt__OSDColor(F)               \
  F(Color,          REC, PTR, 1, EL,   tt__Color) \
  F(Transparent,    INT, PTR, 0, ATTR, 0)         \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__OSDPosConfigurationExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)              \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
// Type is text naming a corner or a custom place, and Pos is meant for the custom case. It is a
// pointer because the named corners need no coordinates; a reader must test it even when Type
// calls for it.
#define VESK_FIELDS_tt__OSDPosConfiguration(F)                           \
  F(Type,           STR, VAL, 1, EL,   0)                                \
  F(Pos,            REC, PTR, 0, EL,   tt__Vector)                       \
  F(Extension,      REC, PTR, 0, EL,   tt__OSDPosConfigurationExtension) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__OSDTextConfigurationExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)               \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
// Type decides which of the optional members matter: DateFormat and TimeFormat for dates and
// times, PlainText for fixed text. The table does not tie them together, so a text OSD whose Type
// asks for plain text may still arrive without PlainText. The two colours share one record type
// and may each be null.
#define VESK_FIELDS_tt__OSDTextConfiguration(F)                            \
  F(Type,            STR, VAL, 1, EL,   0)                                 \
  F(DateFormat,      STR, VAL, 0, EL,   0)                                 \
  F(TimeFormat,      STR, VAL, 0, EL,   0)                                 \
  F(FontSize,        INT, PTR, 0, EL,   0)                                 \
  F(FontColor,       REC, PTR, 0, EL,   tt__OSDColor)                      \
  F(BackgroundColor, REC, PTR, 0, EL,   tt__OSDColor)                      \
  F(PlainText,       STR, VAL, 0, EL,   0)                                 \
  F(Extension,       REC, PTR, 0, EL,   tt__OSDTextConfigurationExtension) \
  F(__anyAttribute,  ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__OSDImgConfigurationExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)              \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
// ImgPath is required and names the picture; the ImagePath list in tt__OSDImgOptions offers the
// choices under a slightly different name.
#define VESK_FIELDS_tt__OSDImgConfiguration(F)                           \
  F(ImgPath,        STR, VAL, 1, EL,   0)                                \
  F(Extension,      REC, PTR, 0, EL,   tt__OSDImgConfigurationExtension) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__OSDConfigurationExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)           \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
// The same record is used to create, read and change a display. token is a required attribute in
// this table, yet CreateOSD returns the token of the new display, so the returned one is what
// later requests must use. VideoSourceConfigurationToken is a record with text content and not a
// plain string, so its token sits in __item. Type names the part in use, and a reader still has to
// test TextString or Image for null.
#define VESK_FIELDS_tt__OSDConfiguration(F)                                           \
  F(token,                         STR,  VAL, 1, ATTR, 0)                             \
  F(VideoSourceConfigurationToken, REC,  PTR, 1, EL,   tt__OSDReference)              \
  F(Type,                          ENUM, VAL, 1, EL,   tt__OSDType)                   \
  F(Position,                      REC,  PTR, 1, EL,   tt__OSDPosConfiguration)       \
  F(TextString,                    REC,  PTR, 0, EL,   tt__OSDTextConfiguration)      \
  F(Image,                         REC,  PTR, 0, EL,   tt__OSDImgConfiguration)       \
  F(Extension,                     REC,  PTR, 0, EL,   tt__OSDConfigurationExtension) \
  F(__anyAttribute,                ANY,  VAL, 0, ATTR, 0)

// Total bounds the number of displays of all kinds together, and the other attributes bound single
// kinds. With Total 8 and Date 1, a second date display is refused even though seven places
// remain. A null attribute means that no limit was stated for that kind, not a limit of 0.
#define VESK_FIELDS_tt__MaximumNumberOfOSDs(F) \
  F(Total,          INT, VAL, 1, ATTR, 0)      \
  F(Image,          INT, PTR, 0, ATTR, 0)      \
  F(PlainText,      INT, PTR, 0, ATTR, 0)      \
  F(Date,           INT, PTR, 0, ATTR, 0)      \
  F(Time,           INT, PTR, 0, ATTR, 0)      \
  F(DateAndTime,    INT, PTR, 0, ATTR, 0)      \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
// All three ranges must be set. Colorspace is a required element here, while in tt__Color it is an
// optional attribute, so the two cannot share rows.
#define VESK_FIELDS_tt__ColorspaceRange(F)             \
  F(X,              REC, PTR, 1, EL,   tt__FloatRange) \
  F(Y,              REC, PTR, 1, EL,   tt__FloatRange) \
  F(Z,              REC, PTR, 1, EL,   tt__FloatRange) \
  F(Colorspace,     STR, VAL, 1, EL,   0)              \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
// Colours can be offered one by one in ColorList or as spans in ColorspaceRange. Both arrays may
// be empty, so a reader has to handle a record that offers neither.
#define VESK_FIELDS_tt__ColorOptions(F)                      \
  F(ColorList,       REC, ARR, 0, EL,   tt__Color)           \
  F(ColorspaceRange, REC, ARR, 0, EL,   tt__ColorspaceRange) \
  F(__anyAttribute,  ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__OSDColorOptionsExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)          \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
// Transparent is a range here and a single integer in tt__OSDColor. Null means that no range is
// given for it.
#define VESK_FIELDS_tt__OSDColorOptions(F)                           \
  F(Color,          REC, PTR, 0, EL,   tt__ColorOptions)             \
  F(Transparent,    REC, PTR, 0, EL,   tt__IntRange)                 \
  F(Extension,      REC, PTR, 0, EL,   tt__OSDColorOptionsExtension) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__OSDTextOptionsExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)         \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
// Type, DateFormat and TimeFormat are lists of accepted texts, and a chosen value must equal one
// of them. The font and background colours have separate option records, so what is allowed for
// one need not be allowed for the other.
#define VESK_FIELDS_tt__OSDTextOptions(F)                            \
  F(Type,            STR, ARR, 0, EL,   0)                           \
  F(FontSizeRange,   REC, PTR, 0, EL,   tt__IntRange)                \
  F(DateFormat,      STR, ARR, 0, EL,   0)                           \
  F(TimeFormat,      STR, ARR, 0, EL,   0)                           \
  F(FontColor,       REC, PTR, 0, EL,   tt__OSDColorOptions)         \
  F(BackgroundColor, REC, PTR, 0, EL,   tt__OSDColorOptions)         \
  F(Extension,       REC, PTR, 0, EL,   tt__OSDTextOptionsExtension) \
  F(__anyAttribute,  ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__OSDImgOptionsExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)        \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
// ImagePath is a list of text, and an empty list names no picture to choose from.
#define VESK_FIELDS_tt__OSDImgOptions(F)                           \
  F(ImagePath,      STR, ARR, 0, EL,   0)                          \
  F(Extension,      REC, PTR, 0, EL,   tt__OSDImgOptionsExtension) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__OSDConfigurationOptionsExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)                  \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
// The first three rows are required, so a writer must supply the limits, at least one Type and at
// least one PositionOption. Type is a list of tt__OSDType values, while PositionOption is a list
// of texts that match the Type of tt__OSDPosConfiguration. TextOption and ImageOption may be null
// when that kind of display is not offered.
#define VESK_FIELDS_tt__OSDConfigurationOptions(F)                                 \
  F(MaximumNumberOfOSDs, REC,  PTR, 1, EL,   tt__MaximumNumberOfOSDs)              \
  F(Type,                ENUM, ARR, 1, EL,   tt__OSDType)                          \
  F(PositionOption,      STR,  ARR, 1, EL,   0)                                    \
  F(TextOption,          REC,  PTR, 0, EL,   tt__OSDTextOptions)                   \
  F(ImageOption,         REC,  PTR, 0, EL,   tt__OSDImgOptions)                    \
  F(Extension,           REC,  PTR, 0, EL,   tt__OSDConfigurationOptionsExtension) \
  F(__anyAttribute,      ANY,  VAL, 0, ATTR, 0)

/* ---- requests and responses ------------------------------------------- */

#define VESK_FIELDS__trt__GetServiceCapabilities(F)
// Capabilities is required, so a handler must set the pointer even if it has no optional flag to
// report.
#define VESK_FIELDS__trt__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, trt__Capabilities)
#define VESK_FIELDS__trt__GetVideoSources(F)
// The list may be empty: a device without video inputs answers with no VideoSources elements, and
// that is not an error.
#define VESK_FIELDS__trt__GetVideoSourcesResponse(F) \
  F(VideoSources, REC, ARR, 0, EL, tt__VideoSource)
#define VESK_FIELDS__trt__GetAudioSources(F)
#define VESK_FIELDS__trt__GetAudioSourcesResponse(F) \
  F(AudioSources, REC, ARR, 0, EL, tt__AudioSource)
// ProfileToken is matched with the token attribute of tt__Profile and not with its Name, which
// need not be unique.
#define VESK_FIELDS__trt__GetProfile(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
// A single required profile is returned, so an unknown token cannot be answered with an empty
// response; the handler has to report an error instead.
#define VESK_FIELDS__trt__GetProfileResponse(F) \
  F(Profile, REC, PTR, 1, EL, tt__Profile)
#define VESK_FIELDS__trt__GetProfiles(F)
// The member is an array of whole profiles, configurations included, so a caller needs no
// GetProfile call for each one.
#define VESK_FIELDS__trt__GetProfilesResponse(F) \
  F(Profiles, REC, ARR, 0, EL, tt__Profile)
#define VESK_FIELDS__trt__GetVideoSourceConfigurations(F)
// The configurations are returned on their own here, including those that no profile uses. The
// member name Configurations is shared by the four list responses, but the record type differs, so
// the handlers cannot share one response type.
#define VESK_FIELDS__trt__GetVideoSourceConfigurationsResponse(F)  \
  F(Configurations, REC, ARR, 0, EL, tt__VideoSourceConfiguration)
#define VESK_FIELDS__trt__GetVideoEncoderConfigurations(F)
#define VESK_FIELDS__trt__GetVideoEncoderConfigurationsResponse(F)  \
  F(Configurations, REC, ARR, 0, EL, tt__VideoEncoderConfiguration)
#define VESK_FIELDS__trt__GetAudioSourceConfigurations(F)
#define VESK_FIELDS__trt__GetAudioSourceConfigurationsResponse(F)  \
  F(Configurations, REC, ARR, 0, EL, tt__AudioSourceConfiguration)
#define VESK_FIELDS__trt__GetAudioEncoderConfigurations(F)
#define VESK_FIELDS__trt__GetAudioEncoderConfigurationsResponse(F)  \
  F(Configurations, REC, ARR, 0, EL, tt__AudioEncoderConfiguration)
// ConfigurationToken means a video source configuration here. The other three single-configuration
// requests use the same member name for tokens of their own kinds, so the operation decides how
// the token is looked up.
#define VESK_FIELDS__trt__GetVideoSourceConfiguration(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
// Singular Configuration and PTR stand against the plural array of the list response. Keep the two
// names apart, because they are different XML elements.
#define VESK_FIELDS__trt__GetVideoSourceConfigurationResponse(F)  \
  F(Configuration, REC, PTR, 1, EL, tt__VideoSourceConfiguration)
#define VESK_FIELDS__trt__GetVideoEncoderConfiguration(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
// The record returned here has the form that SetVideoEncoderConfiguration takes, so a client can
// read it, change some members and send it back.
#define VESK_FIELDS__trt__GetVideoEncoderConfigurationResponse(F)  \
  F(Configuration, REC, PTR, 1, EL, tt__VideoEncoderConfiguration)
#define VESK_FIELDS__trt__GetAudioSourceConfiguration(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trt__GetAudioSourceConfigurationResponse(F)  \
  F(Configuration, REC, PTR, 1, EL, tt__AudioSourceConfiguration)
#define VESK_FIELDS__trt__GetAudioEncoderConfiguration(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trt__GetAudioEncoderConfigurationResponse(F)  \
  F(Configuration, REC, PTR, 1, EL, tt__AudioEncoderConfiguration)

// The whole configuration is sent, token included, and that token says which one to change.
// ForcePersistence is required and held by value here, whereas the imaging request holds it by
// pointer. Code shared between the two has to allow for that difference.
#define VESK_FIELDS__trt__SetVideoEncoderConfiguration(F)              \
  F(Configuration,    REC,  PTR, 1, EL, tt__VideoEncoderConfiguration) \
  F(ForcePersistence, BOOL, VAL, 1, EL, 0)
#define VESK_FIELDS__trt__SetVideoEncoderConfigurationResponse(F)
// Both tokens are optional and held by value, so there are four cases: neither, one of the two, or
// both. The fewer are given, the more general the options must be; with neither, they describe the
// device as a whole.
#define VESK_FIELDS__trt__GetVideoEncoderConfigurationOptions(F) \
  F(ConfigurationToken, TOKEN, VAL, 0, EL, 0)                    \
  F(ProfileToken,       TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__trt__GetVideoEncoderConfigurationOptionsResponse(F) \
  F(Options, REC, PTR, 1, EL, tt__VideoEncoderConfigurationOptions)
// The profile supplies the configurations to stream, and StreamSetup says how to deliver them.
// StreamSetup is a pointer and its own Transport is another, both required.
#define VESK_FIELDS__trt__GetStreamUri(F)             \
  F(StreamSetup,  REC,   PTR, 1, EL, tt__StreamSetup) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trt__GetStreamUriResponse(F) \
  F(MediaUri, REC, PTR, 1, EL, tt__MediaUri)
// The profile token tells which streams need the synchronization point.
#define VESK_FIELDS__trt__SetSynchronizationPoint(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trt__SetSynchronizationPointResponse(F)
// There is no StreamSetup here, in contrast to GetStreamUri, because a snapshot is fetched as one
// picture and not streamed.
#define VESK_FIELDS__trt__GetSnapshotUri(F) \
  F(ProfileToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trt__GetSnapshotUriResponse(F) \
  F(MediaUri, REC, PTR, 1, EL, tt__MediaUri)

// A missing token asks for the displays of all configurations, so the handler must tell an absent
// token from an unknown one.
#define VESK_FIELDS__trt__GetOSDs(F)          \
  F(ConfigurationToken, TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__trt__GetOSDsResponse(F)     \
  F(OSDs, REC, ARR, 0, EL, tt__OSDConfiguration)
// The OSD messages carry a trailing __any list, which the other requests of this service do not
// have. It takes foreign elements after the known ones and may be empty.
#define VESK_FIELDS__trt__GetOSD(F)  \
  F(OSDToken, TOKEN, VAL,  1, EL, 0) \
  F(__any,    ANY,   LIST, 0, EL, 0)
#define VESK_FIELDS__trt__GetOSDResponse(F)        \
  F(OSD,   REC, PTR,  1, EL, tt__OSDConfiguration) \
  F(__any, ANY, LIST, 0, EL, 0)
// The token is required here but optional in GetOSDs, as options can only be stated for one
// particular video source configuration.
#define VESK_FIELDS__trt__GetOSDOptions(F)     \
  F(ConfigurationToken, TOKEN, VAL,  1, EL, 0) \
  F(__any,              ANY,   LIST, 0, EL, 0)
#define VESK_FIELDS__trt__GetOSDOptionsResponse(F)             \
  F(OSDOptions, REC, PTR,  1, EL, tt__OSDConfigurationOptions) \
  F(__any,      ANY, LIST, 0, EL, 0)
// The display to change is found by the token inside OSD; there is no separate OSDToken member as
// in GetOSD and DeleteOSD.
#define VESK_FIELDS__trt__SetOSD(F)                \
  F(OSD,   REC, PTR,  1, EL, tt__OSDConfiguration) \
  F(__any, ANY, LIST, 0, EL, 0)
// The response has no result of its own, but its list is not empty like that of
// SetVideoEncoderConfiguration: it still allows foreign elements.
#define VESK_FIELDS__trt__SetOSDResponse(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// The rows equal those of SetOSD, so the operation alone tells whether a display is made or
// changed. The VideoSourceConfigurationToken inside OSD says where the new one belongs.
#define VESK_FIELDS__trt__CreateOSD(F)             \
  F(OSD,   REC, PTR,  1, EL, tt__OSDConfiguration) \
  F(__any, ANY, LIST, 0, EL, 0)
// OSDToken is required: it is how the client learns the name under which to change or delete the
// display it has just made.
#define VESK_FIELDS__trt__CreateOSDResponse(F) \
  F(OSDToken, TOKEN, VAL,  1, EL, 0)           \
  F(__any,    ANY,   LIST, 0, EL, 0)
// Only the token is needed, since it identifies the display without its configuration.
#define VESK_FIELDS__trt__DeleteOSD(F) \
  F(OSDToken, TOKEN, VAL,  1, EL, 0)   \
  F(__any,    ANY,   LIST, 0, EL, 0)
#define VESK_FIELDS__trt__DeleteOSDResponse(F) \
  F(__any, ANY, LIST, 0, EL, 0)

/* ---- record lists ----------------------------------------------------- */

/* Records of this header: X(record), the schema type derived from the name;
 * the request and response records come with the operations. */
#define VESK_MEDIA_RECORDS(X)                  \
  X(tt__Transport)                             \
  X(trt__ProfileCapabilities)                  \
  X(trt__StreamingCapabilities)                \
  X(trt__Capabilities)                         \
  X(tt__BacklightCompensation)                 \
  X(tt__Exposure)                              \
  X(tt__FocusConfiguration)                    \
  X(tt__WideDynamicRange)                      \
  X(tt__WhiteBalance)                          \
  X(tt__ImagingSettingsExtension)              \
  X(tt__ImagingSettings)                       \
  X(tt__BacklightCompensation20)               \
  X(tt__Exposure20)                            \
  X(tt__FocusConfiguration20Extension)         \
  X(tt__FocusConfiguration20)                  \
  X(tt__WideDynamicRange20)                    \
  X(tt__WhiteBalance20Extension)               \
  X(tt__WhiteBalance20)                        \
  X(tt__ImageStabilizationExtension)           \
  X(tt__ImageStabilization)                    \
  X(tt__IrCutFilterAutoAdjustmentExtension)    \
  X(tt__IrCutFilterAutoAdjustment)             \
  X(tt__ToneCompensationExtension)             \
  X(tt__ToneCompensation)                      \
  X(tt__DefoggingExtension)                    \
  X(tt__Defogging)                             \
  X(tt__NoiseReduction)                        \
  X(tt__ImagingSettingsExtension204)           \
  X(tt__ImagingSettingsExtension203)           \
  X(tt__ImagingSettingsExtension202)           \
  X(tt__ImagingSettingsExtension20)            \
  X(tt__ImagingSettings20)                     \
  X(tt__VideoSourceExtension2)                 \
  X(tt__VideoSourceExtension)                  \
  X(tt__VideoSource)                           \
  X(tt__AudioSource)                           \
  X(tt__IntRectangle)                          \
  X(tt__RotateExtension)                       \
  X(tt__Rotate)                                \
  X(tt__VideoSourceConfigurationExtension2)    \
  X(tt__VideoSourceConfigurationExtension)     \
  X(tt__VideoSourceConfiguration)              \
  X(tt__AudioSourceConfiguration)              \
  X(tt__VideoRateControl)                      \
  X(tt__Mpeg4Configuration)                    \
  X(tt__H264Configuration)                     \
  X(tt__MulticastConfiguration)                \
  X(tt__VideoEncoderConfiguration)             \
  X(tt__AudioEncoderConfiguration)             \
  X(tt__AnalyticsEngineConfigurationExtension) \
  X(tt__AnalyticsEngineConfiguration)          \
  X(tt__RuleEngineConfigurationExtension)      \
  X(tt__RuleEngineConfiguration)               \
  X(tt__VideoAnalyticsConfiguration)           \
  X(tt__PanTiltLimits)                         \
  X(tt__ZoomLimits)                            \
  X(tt__EFlip)                                 \
  X(tt__Reverse)                               \
  X(tt__PTControlDirectionExtension)           \
  X(tt__PTControlDirection)                    \
  X(tt__PTZConfigurationExtension2)            \
  X(tt__PTZConfigurationExtension)             \
  X(tt__PTZConfiguration)                      \
  X(tt__PTZFilter)                             \
  X(wsnt__FilterType)                          \
  X(_tt__EventSubscription_SubscriptionPolicy) \
  X(tt__EventSubscription)                     \
  X(tt__MetadataConfigurationExtension)        \
  X(tt__MetadataConfiguration)                 \
  X(tt__AudioOutputConfiguration)              \
  X(tt__AudioDecoderConfiguration)             \
  X(tt__ProfileExtension2)                     \
  X(tt__ProfileExtension)                      \
  X(tt__Profile)                               \
  X(tt__StreamSetup)                           \
  X(tt__MediaUri)                              \
  X(tt__JpegOptions)                           \
  X(tt__Mpeg4Options)                          \
  X(tt__H264Options)                           \
  X(tt__JpegOptions2)                          \
  X(tt__Mpeg4Options2)                         \
  X(tt__H264Options2)                          \
  X(tt__VideoEncoderOptionsExtension2)         \
  X(tt__VideoEncoderOptionsExtension)          \
  X(tt__VideoEncoderConfigurationOptions)      \
  X(tt__OSDReference)                          \
  X(tt__Color)                                 \
  X(tt__OSDColor)                              \
  X(tt__OSDPosConfigurationExtension)          \
  X(tt__OSDPosConfiguration)                   \
  X(tt__OSDTextConfigurationExtension)         \
  X(tt__OSDTextConfiguration)                  \
  X(tt__OSDImgConfigurationExtension)          \
  X(tt__OSDImgConfiguration)                   \
  X(tt__OSDConfigurationExtension)             \
  X(tt__OSDConfiguration)                      \
  X(tt__MaximumNumberOfOSDs)                   \
  X(tt__ColorspaceRange)                       \
  X(tt__ColorOptions)                          \
  X(tt__OSDColorOptionsExtension)              \
  X(tt__OSDColorOptions)                       \
  X(tt__OSDTextOptionsExtension)               \
  X(tt__OSDTextOptions)                        \
  X(tt__OSDImgOptionsExtension)                \
  X(tt__OSDImgOptions)                         \
  X(tt__OSDConfigurationOptionsExtension)      \
  X(tt__OSDConfigurationOptions)

/* Operations: X(service, operation), request _trt__<operation>, response
 * _trt__<operation>Response. */
#define VESK_MEDIA_OPERATIONS(X)                                                                                                      \
  X(trt, GetServiceCapabilities)              /* request: nothing; response: the media service's capabilities */                      \
  X(trt, GetVideoSources)                     /* request: nothing; response: every video source with its resolution and frame rate */ \
  X(trt, GetAudioSources)                     /* request: nothing; response: every audio source with its channel count */             \
  X(trt, GetProfile)                          /* request: a profile token; response: that profile with its configurations */          \
  X(trt, GetProfiles)                         /* request: nothing; response: every media profile with its configurations */           \
  X(trt, GetVideoSourceConfigurations)        /* request: nothing; response: every video source configuration */                      \
  X(trt, GetVideoEncoderConfigurations)       /* request: nothing; response: every video encoder configuration */                     \
  X(trt, GetAudioSourceConfigurations)        /* request: nothing; response: every audio source configuration */                      \
  X(trt, GetAudioEncoderConfigurations)       /* request: nothing; response: every audio encoder configuration */                     \
  X(trt, GetVideoSourceConfiguration)         /* request: a configuration token; response: that video source configuration */         \
  X(trt, GetVideoEncoderConfiguration)        /* request: a configuration token; response: that video encoder configuration */        \
  X(trt, GetAudioSourceConfiguration)         /* request: a configuration token; response: that audio source configuration */         \
  X(trt, GetAudioEncoderConfiguration)        /* request: a configuration token; response: that audio encoder configuration */        \
  X(trt, SetVideoEncoderConfiguration)        /* request: an encoder configuration, whether to persist it; response: nothing */       \
  X(trt, GetVideoEncoderConfigurationOptions) /* request: a configuration and/or profile token; response: encoder options */          \
  X(trt, GetStreamUri)                        /* request: stream type, transport, a profile token; response: the stream URI */        \
  X(trt, SetSynchronizationPoint)             /* request: a profile token; response: nothing (a key frame is due) */                  \
  X(trt, GetSnapshotUri)                      /* request: a profile token; response: the URI of its JPEG snapshot and lifetime */     \
  X(trt, GetOSDs)                             /* request: a video source configuration token or none; response: its (or every) OSD */ \
  X(trt, GetOSD)                              /* request: an OSD token; response: that on-screen display */                           \
  X(trt, GetOSDOptions)                       /* request: a video source configuration token; response: what its OSDs may be */       \
  X(trt, SetOSD)                              /* request: an OSD with its token and new settings; response: nothing */                \
  X(trt, CreateOSD)                           /* request: the new OSD's settings; response: the token of the OSD created */           \
  X(trt, DeleteOSD)                           /* request: an OSD token; response: nothing */

/* The tables a host's own records may carry (vesk/describe.hpp). */
#define VESK_MEDIA_EXPORTED(X)       \
  X(tt__IntRectangle)                \
  X(tt__MulticastConfiguration)      \
  X(tt__AudioSourceConfiguration)    \
  X(tt__PTZConfiguration)            \
  X(tt__VideoSourceConfiguration)    \
  X(tt__VideoEncoderConfiguration)
// The four names defined here are the input of vesk/declare.h and must stand before its include.
// The exported records are also in VESK_MEDIA_RECORDS; this list marks a subset and does not
// replace their entries there.
#define VESK_DECLARE_EXPORTED VESK_MEDIA_EXPORTED
// A header with no enumerations leaves this name out, as vesk/imaging.h does, so only the lists
// that a header has need to be defined.
#define VESK_DECLARE_ENUMS VESK_MEDIA_ENUMS
// A record must have both a VESK_FIELDS_ list and an entry in this list. With the field list
// alone, nothing in this header would pass it on to be declared.
#define VESK_DECLARE_RECORDS VESK_MEDIA_RECORDS
// Each entry stands for three things: the operation, its request and its response. The matching
// field lists must therefore exist under the derived names, even where they are empty.
#define VESK_DECLARE_OPERATIONS VESK_MEDIA_OPERATIONS
#include "vesk/declare.h"

#endif
