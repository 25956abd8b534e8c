// The dispatch table, in dispatch order (first match wins).  Rows:
//   OP(row, infix, operation, element, action path, second action path)
//   EV(row, infix, operation, element)   event rows: matched by element only
// Action paths are below the ONVIF namespace root; nullptr means none.  Rows
// of operations this build does not bind yet are VESK_ABSENT_OP / VESK_ABSENT_EV: they expand
// to nothing, and become OP / EV when their service lands.
#pragma once

#define VESK_DISPATCH_TABLE(OP, EV) \
  VESK_ABSENT_OP(1, tanae, GetServiceCapabilities, "tan:GetServiceCapabilities", "ver20/analytics/wsdl/GetServiceCapabilities", nullptr) \
  VESK_ABSENT_OP(2, tanae, GetSupportedAnalyticsModules, "tan:GetSupportedAnalyticsModules", "ver20/analytics/wsdl/GetSupportedAnalyticsModules", nullptr) \
  VESK_ABSENT_OP(3, tanae, CreateAnalyticsModules, "tan:CreateAnalyticsModules", "ver20/analytics/wsdl/CreateAnalyticsModules", nullptr) \
  VESK_ABSENT_OP(4, tanae, DeleteAnalyticsModules, "tan:DeleteAnalyticsModules", "ver20/analytics/wsdl/DeleteAnalyticsModules", nullptr) \
  VESK_ABSENT_OP(5, tanae, GetAnalyticsModules, "tan:GetAnalyticsModules", "ver20/analytics/wsdl/GetAnalyticsModules", nullptr) \
  VESK_ABSENT_OP(6, tanae, ModifyAnalyticsModules, "tan:ModifyAnalyticsModules", "ver20/analytics/wsdl/ModifyAnalyticsModules", nullptr) \
  VESK_ABSENT_OP(7, tanre, GetSupportedRules, "tan:GetSupportedRules", "ver20/analytics/wsdl/GetSupportedRules", nullptr) \
  VESK_ABSENT_OP(8, tanre, CreateRules, "tan:CreateRules", "ver20/analytics/wsdl/CreateRules", nullptr) \
  VESK_ABSENT_OP(9, tanre, DeleteRules, "tan:DeleteRules", "ver20/analytics/wsdl/DeleteRules", nullptr) \
  VESK_ABSENT_OP(10, tanre, GetRules, "tan:GetRules", "ver20/analytics/wsdl/GetRules", nullptr) \
  VESK_ABSENT_OP(11, tanre, ModifyRules, "tan:ModifyRules", "ver20/analytics/wsdl/ModifyRules", nullptr) \
  OP(12, tds, GetServices, "tds:GetServices", "ver10/device/wsdl/GetServices", nullptr) \
  OP(13, tds, GetServiceCapabilities, "tds:GetServiceCapabilities", "ver10/device/wsdl/GetServiceCapabilities", nullptr) \
  OP(14, tds, GetDeviceInformation, "tds:GetDeviceInformation", "ver10/device/wsdl/GetDeviceInformation", nullptr) \
  OP(15, tds, SetSystemDateAndTime, "tds:SetSystemDateAndTime", "ver10/device/wsdl/SetSystemDateAndTime", nullptr) \
  OP(16, tds, GetSystemDateAndTime, "tds:GetSystemDateAndTime", "ver10/device/wsdl/GetSystemDateAndTime", nullptr) \
  OP(17, tds, SetSystemFactoryDefault, "tds:SetSystemFactoryDefault", "ver10/device/wsdl/SetSystemFactoryDefault", nullptr) \
  OP(18, tds, SystemReboot, "tds:SystemReboot", "ver10/device/wsdl/SystemReboot", nullptr) \
  OP(19, tds, GetScopes, "tds:GetScopes", "ver10/device/wsdl/GetScopes", nullptr) \
  OP(20, tds, SetScopes, "tds:SetScopes", "ver10/device/wsdl/SetScopes", nullptr) \
  OP(21, tds, GetCapabilities, "tds:GetCapabilities", "ver10/device/wsdl/GetCapabilities", nullptr) \
  OP(22, tds, GetHostname, "tds:GetHostname", "ver10/device/wsdl/GetHostname", nullptr) \
  OP(23, tds, SetHostname, "tds:SetHostname", "ver10/device/wsdl/SetHostname", nullptr) \
  OP(24, tds, GetDNS, "tds:GetDNS", "ver10/device/wsdl/GetDNS", nullptr) \
  OP(25, tds, SetDNS, "tds:SetDNS", "ver10/device/wsdl/SetDNS", nullptr) \
  OP(26, tds, GetNTP, "tds:GetNTP", "ver10/device/wsdl/GetNTP", nullptr) \
  OP(27, tds, SetNTP, "tds:SetNTP", "ver10/device/wsdl/SetNTP", nullptr) \
  OP(28, tds, GetNetworkInterfaces, "tds:GetNetworkInterfaces", "ver10/device/wsdl/GetNetworkInterfaces", nullptr) \
  OP(29, tds, SetNetworkInterfaces, "tds:SetNetworkInterfaces", "ver10/device/wsdl/SetNetworkInterfaces", nullptr) \
  OP(30, tds, GetNetworkProtocols, "tds:GetNetworkProtocols", "ver10/device/wsdl/GetNetworkProtocols", nullptr) \
  OP(31, tds, GetNetworkDefaultGateway, "tds:GetNetworkDefaultGateway", "ver10/device/wsdl/GetNetworkDefaultGateway", nullptr) \
  OP(32, tds, SetNetworkDefaultGateway, "tds:SetNetworkDefaultGateway", "ver10/device/wsdl/SetNetworkDefaultGateway", nullptr) \
  OP(33, tds, GetRelayOutputs, "tds:GetRelayOutputs", "ver10/device/wsdl/GetRelayOutputs", nullptr) \
  OP(34, tds, SetRelayOutputSettings, "tds:SetRelayOutputSettings", "ver10/device/wsdl/SetRelayOutputSettings", nullptr) \
  OP(35, tds, SetRelayOutputState, "tds:SetRelayOutputState", "ver10/device/wsdl/SetRelayOutputState", nullptr) \
  OP(36, tds, StartFirmwareUpgrade, "tds:StartFirmwareUpgrade", "ver10/device/wsdl/StartFirmwareUpgrade", nullptr) \
  VESK_ABSENT_EV(37, tes_cppb, CreatePullPoint, "wsnt:CreatePullPoint") \
  VESK_ABSENT_EV(38, tes_e, GetServiceCapabilities, "tev:GetServiceCapabilities") \
  VESK_ABSENT_EV(39, tes_e, CreatePullPointSubscription, "tev:CreatePullPointSubscription") \
  VESK_ABSENT_EV(40, tes_e, GetEventProperties, "tev:GetEventProperties") \
  VESK_ABSENT_EV(41, tes_nc, Notify, "wsnt:Notify") \
  VESK_ABSENT_EV(42, tes_np, Subscribe, "wsnt:Subscribe") \
  VESK_ABSENT_EV(43, tes_np, GetCurrentMessage, "wsnt:GetCurrentMessage") \
  VESK_ABSENT_EV(44, tes_ppb, GetMessages, "wsnt:GetMessages") \
  VESK_ABSENT_EV(45, tes_ppb, DestroyPullPoint, "wsnt:DestroyPullPoint") \
  VESK_ABSENT_EV(46, tes_ppb, Notify, "wsnt:Notify") \
  VESK_ABSENT_EV(47, tes_pps, PullMessages, "tev:PullMessages") \
  VESK_ABSENT_EV(48, tes_pps, Seek, "tev:Seek") \
  VESK_ABSENT_EV(49, tes_pps, SetSynchronizationPoint, "tev:SetSynchronizationPoint") \
  VESK_ABSENT_EV(50, tes_psmb, Renew, "wsnt:Renew") \
  VESK_ABSENT_EV(51, tes_psmb, Unsubscribe, "wsnt:Unsubscribe") \
  VESK_ABSENT_EV(52, tes_psmb, PauseSubscription, "wsnt:PauseSubscription") \
  VESK_ABSENT_EV(53, tes_psmb, ResumeSubscription, "wsnt:ResumeSubscription") \
  VESK_ABSENT_EV(54, tes_sm, Renew, "wsnt:Renew") \
  VESK_ABSENT_EV(55, tes_sm, Unsubscribe, "wsnt:Unsubscribe") \
  OP(56, timg, GetServiceCapabilities, "timg:GetServiceCapabilities", "ver20/imaging/wsdl/GetServiceCapabilities", nullptr) \
  OP(57, timg, GetImagingSettings, "timg:GetImagingSettings", "ver20/imaging/wsdl/GetImagingSettings", nullptr) \
  OP(58, timg, SetImagingSettings, "timg:SetImagingSettings", "ver20/imaging/wsdl/SetImagingSettings", nullptr) \
  OP(59, timg, GetOptions, "timg:GetOptions", "ver20/imaging/wsdl/GetOptions", nullptr) \
  OP(60, timg, Move, "timg:Move", "ver20/imaging/wsdl/Move", nullptr) \
  OP(61, timg, Stop, "timg:Stop", "ver20/imaging/wsdl/FocusStop", nullptr) \
  OP(62, timg, GetMoveOptions, "timg:GetMoveOptions", "ver20/imaging/wsdl/GetMoveOptions", nullptr) \
  OP(63, tmd, GetServiceCapabilities, "tmd:GetServiceCapabilities", "ver10/deviceio/wsdl/GetServiceCapabilities", nullptr) \
  OP(64, tmd, GetRelayOutputOptions, "tmd:GetRelayOutputOptions", "ver10/deviceio/wsdl/GetRelayOutputOptions", nullptr) \
  OP(65, tmd, GetAudioSources, "trt:GetAudioSources", "ver10/deviceio/wsdl/GetAudioSources", nullptr) \
  OP(66, tmd, GetVideoSources, "tmd:GetVideoSources", "ver10/deviceio/wsdl/GetVideoSources", nullptr) \
  OP(67, tmd, GetRelayOutputs, "tds:GetRelayOutputs", "ver10/deviceio/wsdl/GetRelayOutputs", nullptr) \
  OP(68, tmd, SetRelayOutputSettings, "tmd:SetRelayOutputSettings", "ver10/deviceio/wsdl/SetRelayOutputSettings", nullptr) \
  OP(69, tmd, SetRelayOutputState, "tds:SetRelayOutputState", "ver10/deviceio/wsdl/SetRelayOutputState", nullptr) \
  OP(70, tmd, GetDigitalInputs, "tmd:GetDigitalInputs", "ver10/deviceio/wsdl/GetDigitalInputs", nullptr) \
  VESK_ABSENT_OP(71, tvx, GetServiceCapabilities, "tvx:GetServiceCapabilities", "ver10/plus/wsdl/GetServiceCapabilities", nullptr) \
  VESK_ABSENT_OP(72, tvx, CreateTrack, "tvx:CreateTrack", "ver10/plus/wsdl/CreateTrack", nullptr) \
  VESK_ABSENT_OP(73, tvx, OperateTrackRecord, "tvx:OperateTrackRecord", "ver10/plus/wsdl/OperateTrackRecord", nullptr) \
  VESK_ABSENT_OP(74, tvx, DeleteTrack, "tvx:DeleteTrack", "ver10/plus/wsdl/DeleteTrack", nullptr) \
  VESK_ABSENT_OP(75, tvx, GetTracks, "tvx:GetTracks", "ver10/plus/wsdl/GetTracks", nullptr) \
  VESK_ABSENT_OP(76, tvx, GetTrackOptions, "tvx:GetTrackOptions", "ver10/plus/wsdl/GetTrackOptions", nullptr) \
  VESK_ABSENT_OP(77, tvx, OperateTrack, "tvx:OperateTrack", "ver10/plus/wsdl/OperateTrack", nullptr) \
  VESK_ABSENT_OP(78, tvx, CreatePrivacyMask, "tvx:CreatePrivacyMask", "ver10/plus/wsdl/CreatePrivacyMask", nullptr) \
  VESK_ABSENT_OP(79, tvx, GetPrivacyMasks, "tvx:GetPrivacyMasks", "ver10/plus/wsdl/GetPrivacyMasks", nullptr) \
  VESK_ABSENT_OP(80, tvx, GetPrivacyMask, "tvx:GetPrivacyMask", "ver10/plus/wsdl/GetPrivacyMask", nullptr) \
  VESK_ABSENT_OP(81, tvx, GetPrivacyMaskOptions, "tvx:GetPrivacyMaskOptions", "ver10/plus/wsdl/GetPrivacyMaskOptions", nullptr) \
  VESK_ABSENT_OP(82, tvx, SetPrivacyMask, "tvx:SetPrivacyMask", "ver10/plus/wsdl/SetPrivacyMask", nullptr) \
  VESK_ABSENT_OP(83, tvx, DeletePrivacyMask, "tvx:DeletePrivacyMask", "ver10/plus/wsdl/DeletePrivacyMask", nullptr) \
  VESK_ABSENT_OP(84, tvx, OperatePtzArea, "tvx:OperatePtzArea", "ver10/plus/wsdl/OperatePtzArea", nullptr) \
  VESK_ABSENT_OP(85, tvx, SetVideoEncoderConfiguration, "tvx:SetVideoEncoderConfiguration", "ver10/plus/wsdl/SetVideoEncoderConfiguration", nullptr) \
  VESK_ABSENT_OP(86, tvx, GetVideoEncoderConfiguration, "tvx:GetVideoEncoderConfiguration", "ver10/plus/wsdl/GetVideoEncoderConfiguration", nullptr) \
  VESK_ABSENT_OP(87, tvx, GetVideoEncoderConfigurations, "tvx:GetVideoEncoderConfigurations", "ver10/plus/wsdl/GetVideoEncoderConfigurations", nullptr) \
  VESK_ABSENT_OP(88, tvx, GetVideoEncoderConfigurationOptions, "tvx:GetVideoEncoderConfigurationOptions", "ver10/plus/wsdl/GetVideoEncoderConfigurationOptions", nullptr) \
  VESK_ABSENT_OP(89, tvx, GetDigitalInputs, "tvx:GetDigitalInputs", "ver10/plus/wsdl/GetDigitalInputs", nullptr) \
  VESK_ABSENT_OP(90, tvx, StartRecordingSearch, "tvx:StartRecordingSearch", "ver10/plus/wsdl/StartRecordingSearch", nullptr) \
  VESK_ABSENT_OP(91, tvx, EndRecordingSearch, "tvx:EndRecordingSearch", "ver10/plus/wsdl/EndRecordingSearch", nullptr) \
  VESK_ABSENT_OP(92, tvx, GetRecordingSearchResults, "tvx:GetRecordingSearchResults", "ver10/plus/wsdl/GetRecordingSearchResults", nullptr) \
  VESK_ABSENT_OP(93, tvx, GetDisksInfo, "tvx:GetDisksInfo", "ver10/plus/wsdl/GetDisksInfo", nullptr) \
  VESK_ABSENT_OP(94, tvx, AddHostToBackupServer, "tvx:AddHostToBackupServer", "ver10/plus/wsdl/AddHostToBackupServer", nullptr) \
  VESK_ABSENT_OP(95, tvx, RemoveHostFromBackupServer, "tvx:RemoveHostFromBackupServer", "ver10/plus/wsdl/RemoveHostFromBackupServer", nullptr) \
  VESK_ABSENT_OP(96, tvx, ChangeHostChlInfo, "tvx:ChangeHostChlInfo", "ver10/plus/wsdl/ChangeHostChlInfo", nullptr) \
  VESK_ABSENT_OP(97, tvx, UpdateMoveBackProgress, "tvx:UpdateMoveBackProgress", "ver10/plus/wsdl/UpdateMoveBackProgress", nullptr) \
  VESK_ABSENT_OP(98, tvx, MoveBackComplete, "tvx:MoveBackComplete", "ver10/plus/wsdl/MoveBackComplete", nullptr) \
  VESK_ABSENT_OP(99, tvx, SendHostStorageStatus, "tvx:SendHostStorageStatus", "ver10/plus/wsdl/SendHostStorageStatus", nullptr) \
  VESK_ABSENT_OP(100, tvx, SetRecordingControl, "tvx:SetRecordingControl", "ver10/plus/wsdl/SetRecordingControl", nullptr) \
  VESK_ABSENT_OP(101, tvx, GetChannelBasicInfo, "tvx:GetChannelBasicInfo", "ver10/plus/wsdl/GetChannelBasicInfo", nullptr) \
  VESK_ABSENT_OP(102, tvx, GetRelayOutputs, "tvx:GetRelayOutputsRequest", "ver10/plus/wsdl/GetRelayOutputs", nullptr) \
  VESK_ABSENT_OP(103, tptz, GetServiceCapabilities, "tptz:GetServiceCapabilities", "ver20/ptz/wsdl/GetServiceCapabilities", nullptr) \
  VESK_ABSENT_OP(104, tptz, GetConfigurations, "tptz:GetConfigurations", "ver20/ptz/wsdl/GetConfigurations", nullptr) \
  VESK_ABSENT_OP(105, tptz, GetPresets, "tptz:GetPresets", "ver20/ptz/wsdl/GetPresets", nullptr) \
  VESK_ABSENT_OP(106, tptz, SetPreset, "tptz:SetPreset", "ver20/ptz/wsdl/SetPreset", nullptr) \
  VESK_ABSENT_OP(107, tptz, RemovePreset, "tptz:RemovePreset", "ver20/ptz/wsdl/RemovePreset", nullptr) \
  VESK_ABSENT_OP(108, tptz, GotoPreset, "tptz:GotoPreset", "ver20/ptz/wsdl/GotoPreset", nullptr) \
  VESK_ABSENT_OP(109, tptz, GetConfiguration, "tptz:GetConfiguration", "ver20/ptz/wsdl/GetConfiguration", nullptr) \
  VESK_ABSENT_OP(110, tptz, GetNodes, "tptz:GetNodes", "ver20/ptz/wsdl/GetNodes", nullptr) \
  VESK_ABSENT_OP(111, tptz, GetNode, "tptz:GetNode", "ver20/ptz/wsdl/GetNode", nullptr) \
  VESK_ABSENT_OP(112, tptz, GetConfigurationOptions, "tptz:GetConfigurationOptions", "ver20/ptz/wsdl/GetConfigurationOptions", nullptr) \
  VESK_ABSENT_OP(113, tptz, ContinuousMove, "tptz:ContinuousMove", "ver20/ptz/wsdl/ContinuousMove", nullptr) \
  VESK_ABSENT_OP(114, tptz, SendAuxiliaryCommand, "tptz:SendAuxiliaryCommand", "ver20/ptz/wsdl/SendAuxiliaryCommand", nullptr) \
  VESK_ABSENT_OP(115, tptz, Stop, "tptz:Stop", "ver20/ptz/wsdl/Stop", nullptr) \
  VESK_ABSENT_OP(116, tptz, GetPresetTours, "tptz:GetPresetTours", "ver20/ptz/wsdl/GetPresetTours", nullptr) \
  VESK_ABSENT_OP(117, tptz, GetPresetTour, "tptz:GetPresetTour", "ver20/ptz/wsdl/GetPresetTour", nullptr) \
  VESK_ABSENT_OP(118, tptz, GetPresetTourOptions, "tptz:GetPresetTourOptions", "ver20/ptz/wsdl/GetPresetTourOptions", nullptr) \
  VESK_ABSENT_OP(119, tptz, CreatePresetTour, "tptz:CreatePresetTour", "ver20/ptz/wsdl/CreatePresetTour", nullptr) \
  VESK_ABSENT_OP(120, tptz, ModifyPresetTour, "tptz:ModifyPresetTour", "ver20/ptz/wsdl/ModifyPresetTour", nullptr) \
  VESK_ABSENT_OP(121, tptz, OperatePresetTour, "tptz:OperatePresetTour", "ver20/ptz/wsdl/OperatePresetTour", nullptr) \
  VESK_ABSENT_OP(122, tptz, RemovePresetTour, "tptz:RemovePresetTour", "ver20/ptz/wsdl/RemovePresetTour", nullptr) \
  VESK_ABSENT_OP(123, trp, GetServiceCapabilities, "trp:GetServiceCapabilities", "ver10/replay/wsdl/GetServiceCapabilities", nullptr) \
  VESK_ABSENT_OP(124, trp, GetReplayUri, "trp:GetReplayUri", "ver10/replay/wsdl/GetReplayUri", nullptr) \
  VESK_ABSENT_OP(125, trp, GetReplayConfiguration, "trp:GetReplayConfiguration", "ver10/replay/wsdl/GetReplayConfiguration", nullptr) \
  VESK_ABSENT_OP(126, trp, SetReplayConfiguration, "trp:SetReplayConfiguration", "ver10/replay/wsdl/SetReplayConfiguration", nullptr) \
  OP(127, trt, GetServiceCapabilities, "trt:GetServiceCapabilities", "ver10/media/wsdl/GetServiceCapabilities", nullptr) \
  OP(128, trt, GetVideoSources, "trt:GetVideoSources", "ver10/media/wsdl/GetVideoSources", "ver10/media/wsdlGetVideoSources/") \
  OP(129, trt, GetAudioSources, "trt:GetAudioSources", "ver10/media/wsdl/GetAudioSources", nullptr) \
  OP(130, trt, GetProfile, "trt:GetProfile", "ver10/media/wsdl/GetProfile", "ver10/media/wsdlGetProfile/") \
  OP(131, trt, GetProfiles, "trt:GetProfiles", "ver10/media/wsdl/GetProfiles", nullptr) \
  OP(132, trt, GetVideoSourceConfigurations, "trt:GetVideoSourceConfigurations", "ver10/media/wsdl/GetVideoSourceConfigurations", nullptr) \
  OP(133, trt, GetVideoEncoderConfigurations, "trt:GetVideoEncoderConfigurations", "ver10/media/wsdl/GetVideoEncoderConfigurations", nullptr) \
  OP(134, trt, GetAudioSourceConfigurations, "trt:GetAudioSourceConfigurations", "ver10/media/wsdl/GetAudioSourceConfigurations", "ver10/media/wsdlGetAudioSourceConfigurations/") \
  OP(135, trt, GetAudioEncoderConfigurations, "trt:GetAudioEncoderConfigurations", "ver10/media/wsdl/GetAudioEncoderConfigurations", nullptr) \
  OP(136, trt, GetVideoSourceConfiguration, "trt:GetVideoSourceConfiguration", "ver10/media/wsdl/GetVideoSourceConfiguration", nullptr) \
  OP(137, trt, GetVideoEncoderConfiguration, "trt:GetVideoEncoderConfiguration", "ver10/media/wsdl/GetVideoEncoderConfiguration", nullptr) \
  OP(138, trt, GetAudioSourceConfiguration, "trt:GetAudioSourceConfiguration", "ver10/media/wsdl/GetAudioSourceConfiguration", nullptr) \
  OP(139, trt, GetAudioEncoderConfiguration, "trt:GetAudioEncoderConfiguration", "ver10/media/wsdl/GetAudioEncoderConfiguration", nullptr) \
  OP(140, trt, SetVideoEncoderConfiguration, "trt:SetVideoEncoderConfiguration", "ver10/media/wsdl/SetVideoEncoderConfiguration", nullptr) \
  OP(141, trt, GetVideoEncoderConfigurationOptions, "trt:GetVideoEncoderConfigurationOptions", "ver10/media/wsdl/GetVideoEncoderConfigurationOptions", nullptr) \
  OP(142, trt, GetStreamUri, "trt:GetStreamUri", "ver10/media/wsdl/GetStreamUri", nullptr) \
  OP(143, trt, SetSynchronizationPoint, "trt:SetSynchronizationPoint", "ver10/media/wsdl/SetSynchronizationPoint", nullptr) \
  OP(144, trt, GetSnapshotUri, "trt:GetSnapshotUri", "ver10/media/wsdl/GetSnapshotUri", nullptr) \
  OP(145, trt, GetOSDs, "trt:GetOSDs", "ver10/media/wsdl/GetOSDs", nullptr) \
  OP(146, trt, GetOSD, "trt:GetOSD", "ver10/media/wsdl/GetOSD", nullptr) \
  OP(147, trt, GetOSDOptions, "trt:GetOSDOptions", "ver10/media/wsdl/GetOSDOptions", nullptr) \
  OP(148, trt, SetOSD, "trt:SetOSD", "ver10/media/wsdl/SetOSD", nullptr) \
  OP(149, trt, CreateOSD, "trt:CreateOSD", "ver10/media/wsdl/CreateOSD", nullptr) \
  OP(150, trt, DeleteOSD, "trt:DeleteOSD", "ver10/media/wsdl/DeleteOSD", nullptr) \
  VESK_ABSENT_OP(151, trv, GetServiceCapabilities, "trv:GetServiceCapabilities", "ver10/receiver/wsdl/GetServiceCapabilities", nullptr) \
  VESK_ABSENT_OP(152, trv, GetReceivers, "trv:GetReceivers", "ver10/receiver/wsdl/GetReceivers", nullptr) \
  VESK_ABSENT_OP(153, trv, GetReceiver, "trv:GetReceiver", "ver10/receiver/wsdl/GetReceiver", nullptr) \
  VESK_ABSENT_OP(154, tse, GetServiceCapabilities, "tse:GetServiceCapabilities", "ver10/search/wsdl/GetServiceCapabilities", nullptr) \
  VESK_ABSENT_OP(155, tse, GetRecordingSummary, "tse:GetRecordingSummary", "ver10/search/wsdl/GetRecordingSummary", nullptr) \
  VESK_ABSENT_OP(156, tse, GetRecordingInformation, "tse:GetRecordingInformation", "ver10/search/wsdl/GetRecordingInformation", nullptr) \
  VESK_ABSENT_OP(157, tse, GetMediaAttributes, "tse:GetMediaAttributes", "ver10/search/wsdl/GetMediaAttributes", nullptr) \
  VESK_ABSENT_OP(158, tse, FindRecordings, "tse:FindRecordings", "ver10/search/wsdl/FindRecordings", nullptr) \
  VESK_ABSENT_OP(159, tse, GetRecordingSearchResults, "tse:GetRecordingSearchResults", "ver10/search/wsdl/GetRecordingSearchResults", nullptr) \
  VESK_ABSENT_OP(160, tse, FindEvents, "tse:FindEvents", "ver10/search/wsdl/FindEvents", nullptr) \
  VESK_ABSENT_OP(161, tse, GetEventSearchResults, "tse:GetEventSearchResults", "ver10/search/wsdl/GetEventSearchResults", nullptr) \
  VESK_ABSENT_OP(162, tse, GetSearchState, "tse:GetSearchState", "ver10/search/wsdl/GetSearchState", nullptr) \
  VESK_ABSENT_OP(163, tse, EndSearch, "tse:EndSearch", "ver10/search/wsdl/EndSearch", nullptr)

#define VESK_ABSENT_OP(...)
#define VESK_ABSENT_EV(...)
