// SPDX-License-Identifier: MIT
// The dispatch table, in dispatch order (first match wins).  Rows:
//   VESK_OP(OP, row, infix, operation)     element "<ns>:<operation>", action
//                                          path "<path><operation>", the ns and
//                                          path of the infix below
//   OP(row, infix, operation, element, action path, second action path)
//                                          the same, spelled out where it differs
//   VESK_EV(EV, row, infix, operation)     event rows, matched by element only
//   EV(row, infix, operation, element)
// The table expands to OP(row, infix, operation, element, action path,
// second action path) and EV(row, infix, operation, element) rows.  Action
// paths are below the ONVIF namespace root; nullptr means none.
#pragma once

// The request element's namespace prefix and the action path of each infix.
#define VESK_ROW_NS_tanae "tan:"
#define VESK_ROW_NS_tanre "tan:"
#define VESK_ROW_NS_tds "tds:"
#define VESK_ROW_NS_tes_cppb "wsnt:"
#define VESK_ROW_NS_tes_e "tev:"
#define VESK_ROW_NS_tes_nc "wsnt:"
#define VESK_ROW_NS_tes_np "wsnt:"
#define VESK_ROW_NS_tes_ppb "wsnt:"
#define VESK_ROW_NS_tes_pps "tev:"
#define VESK_ROW_NS_tes_psmb "wsnt:"
#define VESK_ROW_NS_tes_sm "wsnt:"
#define VESK_ROW_NS_timg "timg:"
#define VESK_ROW_NS_tmd "tmd:"
#define VESK_ROW_NS_tvx "tvx:"
#define VESK_ROW_NS_tptz "tptz:"
#define VESK_ROW_NS_trp "trp:"
#define VESK_ROW_NS_trt "trt:"
#define VESK_ROW_NS_trv "trv:"
#define VESK_ROW_NS_tse "tse:"
#define VESK_ROW_PATH_tanae "ver20/analytics/wsdl/"
#define VESK_ROW_PATH_tanre "ver20/analytics/wsdl/"
#define VESK_ROW_PATH_tds "ver10/device/wsdl/"
#define VESK_ROW_PATH_timg "ver20/imaging/wsdl/"
#define VESK_ROW_PATH_tmd "ver10/deviceio/wsdl/"
#define VESK_ROW_PATH_tvx "ver10/plus/wsdl/"
#define VESK_ROW_PATH_tptz "ver20/ptz/wsdl/"
#define VESK_ROW_PATH_trp "ver10/replay/wsdl/"
#define VESK_ROW_PATH_trt "ver10/media/wsdl/"
#define VESK_ROW_PATH_trv "ver10/receiver/wsdl/"
#define VESK_ROW_PATH_tse "ver10/search/wsdl/"

#define VESK_OP(OP, row, infix, op) \
  OP(row, infix, op, VESK_ROW_NS_##infix #op, VESK_ROW_PATH_##infix #op, nullptr)
#define VESK_EV(EV, row, infix, op) EV(row, infix, op, VESK_ROW_NS_##infix #op)

#define VESK_DISPATCH_TABLE(OP, EV) \
  VESK_OP(OP, 1, tanae, GetServiceCapabilities)                 \
  VESK_OP(OP, 2, tanae, GetSupportedAnalyticsModules)           \
  VESK_OP(OP, 3, tanae, CreateAnalyticsModules)                 \
  VESK_OP(OP, 4, tanae, DeleteAnalyticsModules)                 \
  VESK_OP(OP, 5, tanae, GetAnalyticsModules)                    \
  VESK_OP(OP, 6, tanae, ModifyAnalyticsModules)                 \
  VESK_OP(OP, 7, tanre, GetSupportedRules)                      \
  VESK_OP(OP, 8, tanre, CreateRules)                            \
  VESK_OP(OP, 9, tanre, DeleteRules)                            \
  VESK_OP(OP, 10, tanre, GetRules)                              \
  VESK_OP(OP, 11, tanre, ModifyRules)                           \
  VESK_OP(OP, 12, tds, GetServices)                             \
  VESK_OP(OP, 13, tds, GetServiceCapabilities)                  \
  VESK_OP(OP, 14, tds, GetDeviceInformation)                    \
  VESK_OP(OP, 15, tds, SetSystemDateAndTime)                    \
  VESK_OP(OP, 16, tds, GetSystemDateAndTime)                    \
  VESK_OP(OP, 17, tds, SetSystemFactoryDefault)                 \
  VESK_OP(OP, 18, tds, SystemReboot)                            \
  VESK_OP(OP, 19, tds, GetScopes)                               \
  VESK_OP(OP, 20, tds, SetScopes)                               \
  VESK_OP(OP, 21, tds, GetCapabilities)                         \
  VESK_OP(OP, 22, tds, GetHostname)                             \
  VESK_OP(OP, 23, tds, SetHostname)                             \
  VESK_OP(OP, 24, tds, GetDNS)                                  \
  VESK_OP(OP, 25, tds, SetDNS)                                  \
  VESK_OP(OP, 26, tds, GetNTP)                                  \
  VESK_OP(OP, 27, tds, SetNTP)                                  \
  VESK_OP(OP, 28, tds, GetNetworkInterfaces)                    \
  VESK_OP(OP, 29, tds, SetNetworkInterfaces)                    \
  VESK_OP(OP, 30, tds, GetNetworkProtocols)                     \
  VESK_OP(OP, 31, tds, GetNetworkDefaultGateway)                \
  VESK_OP(OP, 32, tds, SetNetworkDefaultGateway)                \
  VESK_OP(OP, 33, tds, GetRelayOutputs)                         \
  VESK_OP(OP, 34, tds, SetRelayOutputSettings)                  \
  VESK_OP(OP, 35, tds, SetRelayOutputState)                     \
  VESK_OP(OP, 36, tds, StartFirmwareUpgrade)                    \
  VESK_EV(EV, 37, tes_cppb, CreatePullPoint)                     \
  VESK_EV(EV, 38, tes_e, GetServiceCapabilities)                 \
  VESK_EV(EV, 39, tes_e, CreatePullPointSubscription)            \
  VESK_EV(EV, 40, tes_e, GetEventProperties)                     \
  VESK_EV(EV, 41, tes_nc, Notify)                                \
  VESK_EV(EV, 42, tes_np, Subscribe)                             \
  VESK_EV(EV, 43, tes_np, GetCurrentMessage)                     \
  VESK_EV(EV, 44, tes_ppb, GetMessages)                          \
  VESK_EV(EV, 45, tes_ppb, DestroyPullPoint)                     \
  VESK_EV(EV, 46, tes_ppb, Notify)                               \
  VESK_EV(EV, 47, tes_pps, PullMessages)                         \
  VESK_EV(EV, 48, tes_pps, Seek)                                 \
  VESK_EV(EV, 49, tes_pps, SetSynchronizationPoint)              \
  VESK_EV(EV, 50, tes_psmb, Renew)                               \
  VESK_EV(EV, 51, tes_psmb, Unsubscribe)                         \
  VESK_EV(EV, 52, tes_psmb, PauseSubscription)                   \
  VESK_EV(EV, 53, tes_psmb, ResumeSubscription)                  \
  VESK_EV(EV, 54, tes_sm, Renew)                                 \
  VESK_EV(EV, 55, tes_sm, Unsubscribe)                           \
  VESK_OP(OP, 56, timg, GetServiceCapabilities)                 \
  VESK_OP(OP, 57, timg, GetImagingSettings)                     \
  VESK_OP(OP, 58, timg, SetImagingSettings)                     \
  VESK_OP(OP, 59, timg, GetOptions)                             \
  VESK_OP(OP, 60, timg, Move)                                   \
  OP(61, timg, Stop, "timg:Stop",                               \
     "ver20/imaging/wsdl/FocusStop", nullptr)                   \
  VESK_OP(OP, 62, timg, GetMoveOptions)                         \
  VESK_OP(OP, 63, tmd, GetServiceCapabilities)                  \
  VESK_OP(OP, 64, tmd, GetRelayOutputOptions)                   \
  OP(65, tmd, GetAudioSources, "trt:GetAudioSources",           \
     "ver10/deviceio/wsdl/GetAudioSources", nullptr)            \
  VESK_OP(OP, 66, tmd, GetVideoSources)                         \
  OP(67, tmd, GetRelayOutputs, "tds:GetRelayOutputs",           \
     "ver10/deviceio/wsdl/GetRelayOutputs", nullptr)            \
  VESK_OP(OP, 68, tmd, SetRelayOutputSettings)                  \
  OP(69, tmd, SetRelayOutputState, "tds:SetRelayOutputState",   \
     "ver10/deviceio/wsdl/SetRelayOutputState", nullptr)        \
  VESK_OP(OP, 70, tmd, GetDigitalInputs)                        \
  VESK_OP(OP, 71, tvx, GetServiceCapabilities)                  \
  VESK_OP(OP, 72, tvx, CreateTrack)                             \
  VESK_OP(OP, 73, tvx, OperateTrackRecord)                      \
  VESK_OP(OP, 74, tvx, DeleteTrack)                             \
  VESK_OP(OP, 75, tvx, GetTracks)                               \
  VESK_OP(OP, 76, tvx, GetTrackOptions)                         \
  VESK_OP(OP, 77, tvx, OperateTrack)                            \
  VESK_OP(OP, 78, tvx, CreatePrivacyMask)                       \
  VESK_OP(OP, 79, tvx, GetPrivacyMasks)                         \
  VESK_OP(OP, 80, tvx, GetPrivacyMask)                          \
  VESK_OP(OP, 81, tvx, GetPrivacyMaskOptions)                   \
  VESK_OP(OP, 82, tvx, SetPrivacyMask)                          \
  VESK_OP(OP, 83, tvx, DeletePrivacyMask)                       \
  VESK_OP(OP, 84, tvx, OperatePtzArea)                          \
  VESK_OP(OP, 85, tvx, SetVideoEncoderConfiguration)            \
  VESK_OP(OP, 86, tvx, GetVideoEncoderConfiguration)            \
  VESK_OP(OP, 87, tvx, GetVideoEncoderConfigurations)           \
  VESK_OP(OP, 88, tvx, GetVideoEncoderConfigurationOptions)     \
  VESK_OP(OP, 89, tvx, GetDigitalInputs)                        \
  VESK_OP(OP, 90, tvx, StartRecordingSearch)                    \
  VESK_OP(OP, 91, tvx, EndRecordingSearch)                      \
  VESK_OP(OP, 92, tvx, GetRecordingSearchResults)               \
  VESK_OP(OP, 93, tvx, GetDisksInfo)                            \
  VESK_OP(OP, 94, tvx, AddHostToBackupServer)                   \
  VESK_OP(OP, 95, tvx, RemoveHostFromBackupServer)              \
  VESK_OP(OP, 96, tvx, ChangeHostChlInfo)                       \
  VESK_OP(OP, 97, tvx, UpdateMoveBackProgress)                  \
  VESK_OP(OP, 98, tvx, MoveBackComplete)                        \
  VESK_OP(OP, 99, tvx, SendHostStorageStatus)                   \
  VESK_OP(OP, 100, tvx, SetRecordingControl)                    \
  VESK_OP(OP, 101, tvx, GetChannelBasicInfo)                    \
  OP(102, tvx, GetRelayOutputs, "tvx:GetRelayOutputsRequest",   \
     "ver10/plus/wsdl/GetRelayOutputs", nullptr)                \
  VESK_OP(OP, 103, tptz, GetServiceCapabilities)                \
  VESK_OP(OP, 104, tptz, GetConfigurations)                     \
  VESK_OP(OP, 105, tptz, GetPresets)                            \
  VESK_OP(OP, 106, tptz, SetPreset)                             \
  VESK_OP(OP, 107, tptz, RemovePreset)                          \
  VESK_OP(OP, 108, tptz, GotoPreset)                            \
  VESK_OP(OP, 109, tptz, GetConfiguration)                      \
  VESK_OP(OP, 110, tptz, GetNodes)                              \
  VESK_OP(OP, 111, tptz, GetNode)                               \
  VESK_OP(OP, 112, tptz, GetConfigurationOptions)               \
  VESK_OP(OP, 113, tptz, ContinuousMove)                        \
  VESK_OP(OP, 114, tptz, SendAuxiliaryCommand)                  \
  VESK_OP(OP, 115, tptz, Stop)                                  \
  VESK_OP(OP, 116, tptz, GetPresetTours)                        \
  VESK_OP(OP, 117, tptz, GetPresetTour)                         \
  VESK_OP(OP, 118, tptz, GetPresetTourOptions)                  \
  VESK_OP(OP, 119, tptz, CreatePresetTour)                      \
  VESK_OP(OP, 120, tptz, ModifyPresetTour)                      \
  VESK_OP(OP, 121, tptz, OperatePresetTour)                     \
  VESK_OP(OP, 122, tptz, RemovePresetTour)                      \
  VESK_OP(OP, 123, trp, GetServiceCapabilities)                 \
  VESK_OP(OP, 124, trp, GetReplayUri)                           \
  VESK_OP(OP, 125, trp, GetReplayConfiguration)                 \
  VESK_OP(OP, 126, trp, SetReplayConfiguration)                 \
  VESK_OP(OP, 127, trt, GetServiceCapabilities)                 \
  OP(128, trt, GetVideoSources, "trt:GetVideoSources",          \
     "ver10/media/wsdl/GetVideoSources",                        \
     "ver10/media/wsdlGetVideoSources/")                        \
  VESK_OP(OP, 129, trt, GetAudioSources)                        \
  OP(130, trt, GetProfile, "trt:GetProfile",                    \
     "ver10/media/wsdl/GetProfile",                             \
     "ver10/media/wsdlGetProfile/")                             \
  VESK_OP(OP, 131, trt, GetProfiles)                            \
  VESK_OP(OP, 132, trt, GetVideoSourceConfigurations)           \
  VESK_OP(OP, 133, trt, GetVideoEncoderConfigurations)          \
  OP(134, trt, GetAudioSourceConfigurations,                    \
     "trt:GetAudioSourceConfigurations",                        \
     "ver10/media/wsdl/GetAudioSourceConfigurations",          \
     "ver10/media/wsdlGetAudioSourceConfigurations/")          \
  VESK_OP(OP, 135, trt, GetAudioEncoderConfigurations)          \
  VESK_OP(OP, 136, trt, GetVideoSourceConfiguration)            \
  VESK_OP(OP, 137, trt, GetVideoEncoderConfiguration)           \
  VESK_OP(OP, 138, trt, GetAudioSourceConfiguration)            \
  VESK_OP(OP, 139, trt, GetAudioEncoderConfiguration)           \
  VESK_OP(OP, 140, trt, SetVideoEncoderConfiguration)           \
  VESK_OP(OP, 141, trt, GetVideoEncoderConfigurationOptions)    \
  VESK_OP(OP, 142, trt, GetStreamUri)                           \
  VESK_OP(OP, 143, trt, SetSynchronizationPoint)                \
  VESK_OP(OP, 144, trt, GetSnapshotUri)                         \
  VESK_OP(OP, 145, trt, GetOSDs)                                \
  VESK_OP(OP, 146, trt, GetOSD)                                 \
  VESK_OP(OP, 147, trt, GetOSDOptions)                          \
  VESK_OP(OP, 148, trt, SetOSD)                                 \
  VESK_OP(OP, 149, trt, CreateOSD)                              \
  VESK_OP(OP, 150, trt, DeleteOSD)                              \
  VESK_OP(OP, 151, trv, GetServiceCapabilities)                 \
  VESK_OP(OP, 152, trv, GetReceivers)                           \
  VESK_OP(OP, 153, trv, GetReceiver)                            \
  VESK_OP(OP, 154, tse, GetServiceCapabilities)                 \
  VESK_OP(OP, 155, tse, GetRecordingSummary)                    \
  VESK_OP(OP, 156, tse, GetRecordingInformation)                \
  VESK_OP(OP, 157, tse, GetMediaAttributes)                     \
  VESK_OP(OP, 158, tse, FindRecordings)                         \
  VESK_OP(OP, 159, tse, GetRecordingSearchResults)              \
  VESK_OP(OP, 160, tse, FindEvents)                             \
  VESK_OP(OP, 161, tse, GetEventSearchResults)                  \
  VESK_OP(OP, 162, tse, GetSearchState)                         \
  VESK_OP(OP, 163, tse, EndSearch)

