// SPDX-License-Identifier: MIT
// The camera's access policy: the ONVIF access class of every operation it
// serves and which user level may use each class.
#include "host/auth/access.h"

#include <cstring>
#include <iterator>

#include "vesk/companion/companion.h"

namespace vesk_camera {

namespace {

// One row per handler, by the handler's own name.  A new operation adds
// its rows here; an operation without a row is refused to everybody.
constexpr struct {
  const char *handler;
  Access access;
} kAccess[] = {
    // Device service.
    {"__tds__GetServices", Access::PreAuth},
    {"__tds__GetServiceCapabilities", Access::PreAuth},
    {"__tds__GetCapabilities", Access::PreAuth},
    {"__tds__GetSystemDateAndTime", Access::PreAuth},
    {"__tds__GetHostname", Access::PreAuth},
    {"__tds__GetDeviceInformation", Access::ReadSystem},
    {"__tds__GetScopes", Access::ReadSystem},
    {"__tds__GetDNS", Access::ReadSystem},
    {"__tds__GetNTP", Access::ReadSystem},
    {"__tds__GetNetworkInterfaces", Access::ReadSystem},
    {"__tds__GetNetworkProtocols", Access::ReadSystem},
    {"__tds__GetNetworkDefaultGateway", Access::ReadSystem},
    {"__tds__GetRelayOutputs", Access::ReadSystem},
    {"__tds__SetSystemDateAndTime", Access::WriteSystem},
    {"__tds__SetScopes", Access::WriteSystem},
    {"__tds__SetHostname", Access::WriteSystem},
    {"__tds__SetDNS", Access::WriteSystem},
    {"__tds__SetNTP", Access::WriteSystem},
    {"__tds__SetNetworkInterfaces", Access::WriteSystem},
    {"__tds__SetNetworkDefaultGateway", Access::WriteSystem},
    {"__tds__SetRelayOutputSettings", Access::WriteSystem},
    {"__tds__SetRelayOutputState", Access::Actuate},
    {"__tds__SystemReboot", Access::Unrecoverable},
    {"__tds__SetSystemFactoryDefault", Access::Unrecoverable},
    {"__tds__StartFirmwareUpgrade", Access::Unrecoverable},
    // Media service.
    {"__trt__GetServiceCapabilities", Access::PreAuth},
    {"__trt__GetVideoSources", Access::ReadMedia},
    {"__trt__GetAudioSources", Access::ReadMedia},
    {"__trt__GetProfile", Access::ReadMedia},
    {"__trt__GetProfiles", Access::ReadMedia},
    {"__trt__GetVideoSourceConfigurations", Access::ReadMedia},
    {"__trt__GetVideoEncoderConfigurations", Access::ReadMedia},
    {"__trt__GetAudioSourceConfigurations", Access::ReadMedia},
    {"__trt__GetAudioEncoderConfigurations", Access::ReadMedia},
    {"__trt__GetVideoSourceConfiguration", Access::ReadMedia},
    {"__trt__GetVideoEncoderConfiguration", Access::ReadMedia},
    {"__trt__GetAudioSourceConfiguration", Access::ReadMedia},
    {"__trt__GetAudioEncoderConfiguration", Access::ReadMedia},
    {"__trt__GetVideoEncoderConfigurationOptions", Access::ReadMedia},
    {"__trt__GetStreamUri", Access::ReadMedia},
    {"__trt__GetSnapshotUri", Access::ReadMedia},
    {"__trt__GetOSDs", Access::ReadMedia},
    {"__trt__GetOSD", Access::ReadMedia},
    {"__trt__GetOSDOptions", Access::ReadMedia},
    {"__trt__SetVideoEncoderConfiguration", Access::Actuate},
    {"__trt__SetSynchronizationPoint", Access::Actuate},
    {"__trt__SetOSD", Access::Actuate},
    {"__trt__CreateOSD", Access::Actuate},
    {"__trt__DeleteOSD", Access::Actuate},
    // Imaging service.
    {"__timg__GetServiceCapabilities", Access::PreAuth},
    {"__timg__GetImagingSettings", Access::ReadMedia},
    {"__timg__GetOptions", Access::ReadMedia},
    {"__timg__GetMoveOptions", Access::ReadMedia},
    {"__timg__SetImagingSettings", Access::Actuate},
    {"__timg__Move", Access::Actuate},
    {"__timg__Stop", Access::Actuate},
    // Device-IO service.
    {"__tmd__GetServiceCapabilities", Access::PreAuth},
    {"__tmd__GetRelayOutputOptions", Access::ReadMedia},
    {"__tmd__GetAudioSources", Access::ReadMedia},
    {"__tmd__GetVideoSources", Access::ReadMedia},
    {"__tmd__GetRelayOutputs", Access::ReadMedia},
    {"__tmd__GetDigitalInputs", Access::ReadMedia},
    {"__tmd__SetRelayOutputSettings", Access::WriteSystem},
    {"__tmd__SetRelayOutputState", Access::Actuate},
    // PTZ service: moves, presets, tours and auxiliary commands actuate.
    {"__tptz__GetServiceCapabilities", Access::PreAuth},
    {"__tptz__GetConfigurations", Access::ReadMedia},
    {"__tptz__GetConfiguration", Access::ReadMedia},
    {"__tptz__GetNodes", Access::ReadMedia},
    {"__tptz__GetNode", Access::ReadMedia},
    {"__tptz__GetConfigurationOptions", Access::ReadMedia},
    {"__tptz__GetPresets", Access::ReadMedia},
    {"__tptz__GetPresetTours", Access::ReadMedia},
    {"__tptz__GetPresetTour", Access::ReadMedia},
    {"__tptz__GetPresetTourOptions", Access::ReadMedia},
    {"__tptz__ContinuousMove", Access::Actuate},
    {"__tptz__Stop", Access::Actuate},
    {"__tptz__SendAuxiliaryCommand", Access::Actuate},
    {"__tptz__SetPreset", Access::Actuate},
    {"__tptz__RemovePreset", Access::Actuate},
    {"__tptz__GotoPreset", Access::Actuate},
    {"__tptz__CreatePresetTour", Access::Actuate},
    {"__tptz__ModifyPresetTour", Access::Actuate},
    {"__tptz__OperatePresetTour", Access::Actuate},
    {"__tptz__RemovePresetTour", Access::Actuate},
    // Plus service: tracks, areas and the encoder actuate, as their PTZ and
    // media counterparts do; a privacy mask hides part of the picture, so
    // only administrators change them.
    {"__tvx__GetServiceCapabilities", Access::PreAuth},
    {"__tvx__GetTracks", Access::ReadMedia},
    {"__tvx__GetTrackOptions", Access::ReadMedia},
    {"__tvx__GetPrivacyMasks", Access::ReadMedia},
    {"__tvx__GetPrivacyMask", Access::ReadMedia},
    {"__tvx__GetPrivacyMaskOptions", Access::ReadMedia},
    {"__tvx__GetVideoEncoderConfiguration", Access::ReadMedia},
    {"__tvx__GetVideoEncoderConfigurations", Access::ReadMedia},
    {"__tvx__GetVideoEncoderConfigurationOptions", Access::ReadMedia},
    {"__tvx__GetDigitalInputs", Access::ReadMedia},
    {"__tvx__GetRelayOutputs", Access::ReadMedia},
    {"__tvx__GetChannelBasicInfo", Access::ReadSystem},
    {"__tvx__CreateTrack", Access::Actuate},
    {"__tvx__OperateTrackRecord", Access::Actuate},
    {"__tvx__DeleteTrack", Access::Actuate},
    {"__tvx__OperateTrack", Access::Actuate},
    {"__tvx__OperatePtzArea", Access::Actuate},
    {"__tvx__CreatePrivacyMask", Access::WriteSystem},
    {"__tvx__SetPrivacyMask", Access::WriteSystem},
    {"__tvx__DeletePrivacyMask", Access::WriteSystem},
    {"__tvx__SetVideoEncoderConfiguration", Access::Actuate},
    // Event service.
    {"__tes_e__GetServiceCapabilities", Access::ReadSystem},
    {"__tes_e__GetEventProperties", Access::ReadMedia},
    {"__tes_e__CreatePullPointSubscription", Access::ReadMedia},
    {"__tes_np__Subscribe", Access::ReadMedia},
    {"__tes_np__GetCurrentMessage", Access::ReadMedia},
    {"__tes_psmb__Renew", Access::ReadMedia},
    {"__tes_psmb__Unsubscribe", Access::ReadMedia},
    {"__tes_psmb__PauseSubscription", Access::ReadMedia},
    {"__tes_psmb__ResumeSubscription", Access::ReadMedia},
    {"__tes_sm__Renew", Access::ReadMedia},
    {"__tes_sm__Unsubscribe", Access::ReadMedia},
    {"__tes_cppb__CreatePullPoint", Access::ReadMedia},
    {"__tes_ppb__DestroyPullPoint", Access::ReadMedia},
    {"__tes_ppb__GetMessages", Access::ReadMedia},
    {"__tes_ppb__Notify", Access::ReadMedia},
    {"__tes_nc__Notify", Access::ReadMedia},
    {"__tes_pps__PullMessages", Access::ReadMedia},
    {"__tes_pps__Seek", Access::ReadMedia},
    {"__tes_pps__SetSynchronizationPoint", Access::ReadMedia},
    // Analytics service: changes to modules and rules actuate.
    {"__tanae__GetServiceCapabilities", Access::PreAuth},
    {"__tanae__GetSupportedAnalyticsModules", Access::ReadMedia},
    {"__tanae__GetAnalyticsModules", Access::ReadMedia},
    {"__tanae__CreateAnalyticsModules", Access::Actuate},
    {"__tanae__ModifyAnalyticsModules", Access::Actuate},
    {"__tanae__DeleteAnalyticsModules", Access::Actuate},
    {"__tanre__GetSupportedRules", Access::ReadMedia},
    {"__tanre__GetRules", Access::ReadMedia},
    {"__tanre__CreateRules", Access::Actuate},
    {"__tanre__ModifyRules", Access::Actuate},
    {"__tanre__DeleteRules", Access::Actuate},
    // Receiver service.
    {"__trv__GetServiceCapabilities", Access::PreAuth},
    {"__trv__GetReceivers", Access::ReadMedia},
    {"__trv__GetReceiver", Access::ReadMedia},
    // Plus service, recorder: searches read recordings; recording control
    // and every backup-server operation (hosts are peers the recorder talks
    // to) are administrators' settings.
    {"__tvx__StartRecordingSearch", Access::ReadMedia},
    {"__tvx__EndRecordingSearch", Access::ReadMedia},
    {"__tvx__GetRecordingSearchResults", Access::ReadMedia},
    {"__tvx__GetDisksInfo", Access::ReadSystem},
    {"__tvx__SetRecordingControl", Access::WriteSystem},
    {"__tvx__AddHostToBackupServer", Access::WriteSystem},
    {"__tvx__RemoveHostFromBackupServer", Access::WriteSystem},
    {"__tvx__ChangeHostChlInfo", Access::WriteSystem},
    {"__tvx__UpdateMoveBackProgress", Access::WriteSystem},
    {"__tvx__MoveBackComplete", Access::WriteSystem},
    {"__tvx__SendHostStorageStatus", Access::WriteSystem},
    // Recording search and replay services.
    {"__tse__GetServiceCapabilities", Access::PreAuth},
    {"__tse__GetRecordingSummary", Access::ReadMedia},
    {"__tse__GetRecordingInformation", Access::ReadMedia},
    {"__tse__GetMediaAttributes", Access::ReadMedia},
    {"__tse__FindRecordings", Access::ReadMedia},
    {"__tse__GetRecordingSearchResults", Access::ReadMedia},
    {"__tse__FindEvents", Access::ReadMedia},
    {"__tse__GetEventSearchResults", Access::ReadMedia},
    {"__tse__GetSearchState", Access::ReadMedia},
    {"__tse__EndSearch", Access::ReadMedia},
    {"__trp__GetServiceCapabilities", Access::PreAuth},
    {"__trp__GetReplayUri", Access::ReadMedia},
    {"__trp__GetReplayConfiguration", Access::ReadMedia},
    {"__trp__SetReplayConfiguration", Access::Actuate},
};

constexpr struct {
  const char *name;
  Level level;
} kLevels[] = {
    {"Administrator", Level::Administrator},
    {"Operator", Level::Operator},
    {"User", Level::User},
};

}  // namespace

std::optional<Access> access_of(const char *handler) {
  if (!handler) return std::nullopt;
  for (const auto &row : kAccess)
    if (!std::strcmp(row.handler, handler)) return row.access;
  // The companion set's operations carry their class with them.
  switch (VeskCompanion_access(handler)) {
    case VESK_ACCESS_PRE_AUTH: return Access::PreAuth;
    case VESK_ACCESS_READ_SYSTEM: return Access::ReadSystem;
    case VESK_ACCESS_READ_SYSTEM_SENSITIVE: return Access::ReadSystemSensitive;
    case VESK_ACCESS_READ_SYSTEM_SECRET: return Access::ReadSystemSecret;
    case VESK_ACCESS_WRITE_SYSTEM: return Access::WriteSystem;
    case VESK_ACCESS_UNRECOVERABLE: return Access::Unrecoverable;
    case VESK_ACCESS_READ_MEDIA: return Access::ReadMedia;
    case VESK_ACCESS_ACTUATE: return Access::Actuate;
    default: return std::nullopt;
  }
}

size_t access_rows() { return std::size(kAccess); }
const char *access_row(size_t i) { return i < std::size(kAccess) ? kAccess[i].handler : nullptr; }

bool permits(std::optional<Level> level, Access access) {
  if (access == Access::PreAuth) return true;
  if (!level) return false;  // anonymous
  switch (access) {
    case Access::ReadSystem:
    case Access::ReadMedia:
      return true;
    case Access::ReadSystemSensitive:
    case Access::Actuate:
      return *level == Level::Administrator || *level == Level::Operator;
    case Access::ReadSystemSecret:
    case Access::WriteSystem:
    case Access::Unrecoverable:
      return *level == Level::Administrator;
    case Access::PreAuth:
      break;
  }
  return false;
}

std::optional<Level> parse_level(const std::string &text) {
  for (const auto &l : kLevels)
    if (text == l.name) return l.level;
  return std::nullopt;
}

const char *level_name(Level level) {
  for (const auto &l : kLevels)
    if (l.level == level) return l.name;
  return "?";
}

}  // namespace vesk_camera
