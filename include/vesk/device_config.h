/*
 * Device service (tds): services and capabilities, network configuration
 * and relay outputs (vesk/relay.h).
 */
#ifndef VESK_DEVICE_CONFIG_H
#define VESK_DEVICE_CONFIG_H

#include "vesk/device.h"
#include "vesk/relay.h"
#include "vesk/server.h"
#include "vesk/tt.h"

/* ---- services and capabilities ---------------------------------------- */

#define VESK_ENUM_tt__CapabilityCategory(E)                                                \
  E(tt__CapabilityCategory__All, "All") E(tt__CapabilityCategory__Analytics, "Analytics")  \
  E(tt__CapabilityCategory__Device, "Device") E(tt__CapabilityCategory__Events, "Events")  \
  E(tt__CapabilityCategory__Imaging, "Imaging") E(tt__CapabilityCategory__Media, "Media")  \
  E(tt__CapabilityCategory__PTZ, "PTZ")
VESK_ENUM(tt__CapabilityCategory)

#define VESK_FIELDS_tt__OnvifVersion(F) F(INT, Major, "tt:Major", 1, 0) F(INT, Minor, "tt:Minor", 1, 0)
/* The capabilities element of one service, as literal XML. */
#define VESK_FIELDS__tds__Service_Capabilities(F) F(ANY, __any, "", 0, 0)
#define VESK_FIELDS_tds__Service(F)                                                        \
  F(STR, Namespace, "tds:Namespace", 1, 0) F(STR, XAddr, "tds:XAddr", 1, 0)                \
  F(REC, Capabilities, "tds:Capabilities", 0, _tds__Service_Capabilities)                   \
  F(REC, Version, "tds:Version", 1, tt__OnvifVersion) F(ANYA, __any, "", 0, 0)              \
  F(ANYATTR, __anyAttribute, "", 0, 0)

#define VESK_FIELDS__tds__GetServices(F) F(BOOL, IncludeCapability, "tds:IncludeCapability", 1, 0)
#define VESK_FIELDS__tds__GetServicesResponse(F) F(RECA, Service, "tds:Service", 0, tds__Service)

/* The device service's own capabilities, all in attributes. */
#define VESK_FIELDS_tds__NetworkCapabilities(F)                                            \
  F(ATTR_PBOOL, IPFilter, "IPFilter", 0, 0) F(ATTR_PBOOL, ZeroConfiguration, "ZeroConfiguration", 0, 0) \
  F(ATTR_PBOOL, IPVersion6, "IPVersion6", 0, 0) F(ATTR_PBOOL, DynDNS, "DynDNS", 0, 0)      \
  F(ATTR_PBOOL, Dot11Configuration, "Dot11Configuration", 0, 0)                            \
  F(ATTR_PINT, Dot1XConfigurations, "Dot1XConfigurations", 0, 0)                           \
  F(ATTR_PBOOL, HostnameFromDHCP, "HostnameFromDHCP", 0, 0) F(ATTR_PINT, NTP, "NTP", 0, 0) \
  F(ATTR_PBOOL, DHCPv6, "DHCPv6", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tds__SecurityCapabilities(F)                                           \
  F(ATTR_PBOOL, TLS1_x002e0, "TLS1.0", 0, 0) F(ATTR_PBOOL, TLS1_x002e1, "TLS1.1", 0, 0)    \
  F(ATTR_PBOOL, TLS1_x002e2, "TLS1.2", 0, 0)                                               \
  F(ATTR_PBOOL, OnboardKeyGeneration, "OnboardKeyGeneration", 0, 0)                        \
  F(ATTR_PBOOL, AccessPolicyConfig, "AccessPolicyConfig", 0, 0)                            \
  F(ATTR_PBOOL, DefaultAccessPolicy, "DefaultAccessPolicy", 0, 0)                          \
  F(ATTR_PBOOL, Dot1X, "Dot1X", 0, 0) F(ATTR_PBOOL, RemoteUserHandling, "RemoteUserHandling", 0, 0) \
  F(ATTR_PBOOL, X_x002e509Token, "X.509Token", 0, 0) F(ATTR_PBOOL, SAMLToken, "SAMLToken", 0, 0) \
  F(ATTR_PBOOL, KerberosToken, "KerberosToken", 0, 0)                                      \
  F(ATTR_PBOOL, UsernameToken, "UsernameToken", 0, 0)                                      \
  F(ATTR_PBOOL, HttpDigest, "HttpDigest", 0, 0) F(ATTR_PBOOL, RELToken, "RELToken", 0, 0)  \
  F(ATTR_STR, SupportedEAPMethods, "SupportedEAPMethods", 0, 0)                            \
  F(ATTR_PINT, MaxUsers, "MaxUsers", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tds__SystemCapabilities(F)                                             \
  F(ATTR_PBOOL, DiscoveryResolve, "DiscoveryResolve", 0, 0)                                \
  F(ATTR_PBOOL, DiscoveryBye, "DiscoveryBye", 0, 0)                                        \
  F(ATTR_PBOOL, RemoteDiscovery, "RemoteDiscovery", 0, 0)                                  \
  F(ATTR_PBOOL, SystemBackup, "SystemBackup", 0, 0)                                        \
  F(ATTR_PBOOL, SystemLogging, "SystemLogging", 0, 0)                                      \
  F(ATTR_PBOOL, FirmwareUpgrade, "FirmwareUpgrade", 0, 0)                                  \
  F(ATTR_PBOOL, HttpFirmwareUpgrade, "HttpFirmwareUpgrade", 0, 0)                          \
  F(ATTR_PBOOL, HttpSystemBackup, "HttpSystemBackup", 0, 0)                                \
  F(ATTR_PBOOL, HttpSystemLogging, "HttpSystemLogging", 0, 0)                              \
  F(ATTR_PBOOL, HttpSupportInformation, "HttpSupportInformation", 0, 0)                    \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tds__MiscCapabilities(F) \
  F(ATTR_STR, AuxiliaryCommands, "AuxiliaryCommands", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tds__DeviceServiceCapabilities(F)                                      \
  F(REC, Network, "tds:Network", 1, tds__NetworkCapabilities)                               \
  F(REC, Security, "tds:Security", 1, tds__SecurityCapabilities)                            \
  F(REC, System, "tds:System", 1, tds__SystemCapabilities)                                  \
  F(REC, Misc, "tds:Misc", 0, tds__MiscCapabilities)

#define VESK_FIELDS__tds__GetServiceCapabilities(F)
#define VESK_FIELDS__tds__GetServiceCapabilitiesResponse(F) \
  F(REC, Capabilities, "tds:Capabilities", 1, tds__DeviceServiceCapabilities)

/* The element-based capability tree. */
#define VESK_FIELDS_tt__AnalyticsCapabilities(F)                                           \
  F(STR, XAddr, "tt:XAddr", 1, 0) F(BOOL, RuleSupport, "tt:RuleSupport", 1, 0)             \
  F(BOOL, AnalyticsModuleSupport, "tt:AnalyticsModuleSupport", 1, 0) F(ANYA, __any, "", 0, 0) \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__NetworkCapabilitiesExtension2(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__NetworkCapabilitiesExtension(F)                                    \
  F(PBOOL, Dot11Configuration, "tt:Dot11Configuration", 0, 0)                              \
  F(REC, Extension, "tt:Extension", 0, tt__NetworkCapabilitiesExtension2) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__NetworkCapabilities(F)                                             \
  F(PBOOL, IPFilter, "tt:IPFilter", 0, 0) F(PBOOL, ZeroConfiguration, "tt:ZeroConfiguration", 0, 0) \
  F(PBOOL, IPVersion6, "tt:IPVersion6", 0, 0) F(PBOOL, DynDNS, "tt:DynDNS", 0, 0)          \
  F(REC, Extension, "tt:Extension", 0, tt__NetworkCapabilitiesExtension)                    \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__SystemCapabilitiesExtension2(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__SystemCapabilitiesExtension(F)                                     \
  F(PBOOL, HttpFirmwareUpgrade, "tt:HttpFirmwareUpgrade", 0, 0)                            \
  F(PBOOL, HttpSystemBackup, "tt:HttpSystemBackup", 0, 0)                                  \
  F(PBOOL, HttpSystemLogging, "tt:HttpSystemLogging", 0, 0)                                \
  F(PBOOL, HttpSupportInformation, "tt:HttpSupportInformation", 0, 0)                      \
  F(REC, Extension, "tt:Extension", 0, tt__SystemCapabilitiesExtension2) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__SystemCapabilities(F)                                              \
  F(BOOL, DiscoveryResolve, "tt:DiscoveryResolve", 1, 0) F(BOOL, DiscoveryBye, "tt:DiscoveryBye", 1, 0) \
  F(BOOL, RemoteDiscovery, "tt:RemoteDiscovery", 1, 0) F(BOOL, SystemBackup, "tt:SystemBackup", 1, 0) \
  F(BOOL, SystemLogging, "tt:SystemLogging", 1, 0) F(BOOL, FirmwareUpgrade, "tt:FirmwareUpgrade", 1, 0) \
  F(RECA, SupportedVersions, "tt:SupportedVersions", 1, tt__OnvifVersion)                  \
  F(REC, Extension, "tt:Extension", 0, tt__SystemCapabilitiesExtension)                     \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__IOCapabilitiesExtension2(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__IOCapabilitiesExtension(F)                                         \
  F(PBOOL, Auxiliary, "tt:Auxiliary", 0, 0) F(STRA, AuxiliaryCommands, "tt:AuxiliaryCommands", 0, 0) \
  F(REC, Extension, "tt:Extension", 1, tt__IOCapabilitiesExtension2) F(ANYA, __any, "", 0, 0) \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__IOCapabilities(F)                                                  \
  F(PINT, InputConnectors, "tt:InputConnectors", 0, 0) F(PINT, RelayOutputs, "tt:RelayOutputs", 0, 0) \
  F(REC, Extension, "tt:Extension", 0, tt__IOCapabilitiesExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__SecurityCapabilitiesExtension2(F)                                  \
  F(BOOL, Dot1X, "tt:Dot1X", 1, 0) F(INTA, SupportedEAPMethod, "tt:SupportedEAPMethod", 0, 0) \
  F(BOOL, RemoteUserHandling, "tt:RemoteUserHandling", 1, 0) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__SecurityCapabilitiesExtension(F) \
  F(BOOL, TLS1_x002e0, "tt:TLS1.0", 1, 0)                 \
  F(REC, Extension, "tt:Extension", 0, tt__SecurityCapabilitiesExtension2)
#define VESK_FIELDS_tt__SecurityCapabilities(F)                                            \
  F(BOOL, TLS1_x002e1, "tt:TLS1.1", 1, 0) F(BOOL, TLS1_x002e2, "tt:TLS1.2", 1, 0)          \
  F(BOOL, OnboardKeyGeneration, "tt:OnboardKeyGeneration", 1, 0)                           \
  F(BOOL, AccessPolicyConfig, "tt:AccessPolicyConfig", 1, 0)                               \
  F(BOOL, X_x002e509Token, "tt:X.509Token", 1, 0) F(BOOL, SAMLToken, "tt:SAMLToken", 1, 0) \
  F(BOOL, KerberosToken, "tt:KerberosToken", 1, 0) F(BOOL, RELToken, "tt:RELToken", 1, 0)  \
  F(REC, Extension, "tt:Extension", 0, tt__SecurityCapabilitiesExtension)                   \
  F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__DeviceCapabilitiesExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__DeviceCapabilities(F)                                              \
  F(STR, XAddr, "tt:XAddr", 1, 0) F(REC, Network, "tt:Network", 0, tt__NetworkCapabilities) \
  F(REC, System, "tt:System", 0, tt__SystemCapabilities) F(REC, IO, "tt:IO", 0, tt__IOCapabilities) \
  F(REC, Security, "tt:Security", 0, tt__SecurityCapabilities)                              \
  F(REC, Extension, "tt:Extension", 0, tt__DeviceCapabilitiesExtension)                     \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__EventCapabilities(F)                                               \
  F(STR, XAddr, "tt:XAddr", 1, 0)                                                          \
  F(BOOL, WSSubscriptionPolicySupport, "tt:WSSubscriptionPolicySupport", 1, 0)             \
  F(BOOL, WSPullPointSupport, "tt:WSPullPointSupport", 1, 0)                               \
  F(BOOL, WSPausableSubscriptionManagerInterfaceSupport,                                   \
    "tt:WSPausableSubscriptionManagerInterfaceSupport", 1, 0)                              \
  F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__ImagingCapabilities(F) F(STR, XAddr, "tt:XAddr", 1, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__RealTimeStreamingCapabilitiesExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__RealTimeStreamingCapabilities(F)                                   \
  F(PBOOL, RTPMulticast, "tt:RTPMulticast", 0, 0) F(PBOOL, RTP_USCORETCP, "tt:RTP_TCP", 0, 0) \
  F(PBOOL, RTP_USCORERTSP_USCORETCP, "tt:RTP_RTSP_TCP", 0, 0)                              \
  F(REC, Extension, "tt:Extension", 0, tt__RealTimeStreamingCapabilitiesExtension)          \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__ProfileCapabilities(F)                                             \
  F(INT, MaximumNumberOfProfiles, "tt:MaximumNumberOfProfiles", 1, 0) F(ANYA, __any, "", 0, 0) \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__MediaCapabilitiesExtension(F)                                      \
  F(REC, ProfileCapabilities, "tt:ProfileCapabilities", 1, tt__ProfileCapabilities)         \
  F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__MediaCapabilities(F)                                               \
  F(STR, XAddr, "tt:XAddr", 1, 0)                                                          \
  F(REC, StreamingCapabilities, "tt:StreamingCapabilities", 1, tt__RealTimeStreamingCapabilities) \
  F(REC, Extension, "tt:Extension", 0, tt__MediaCapabilitiesExtension) F(ANYA, __any, "", 0, 0) \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__PTZCapabilities(F) \
  F(STR, XAddr, "tt:XAddr", 1, 0) F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)

#define VESK_FIELDS_tvxt__PlusExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tvxt__Plus(F)                                                          \
  F(STR, XAddr, "tvxt:XAddr", 1, 0) F(BOOL, PTZTrack, "tvxt:PTZTrack", 1, 0)               \
  F(BOOL, PrivacyMask, "tvxt:PrivacyMask", 1, 0) F(BOOL, H265, "tvxt:H265", 1, 0)          \
  F(BOOL, SVAC, "tvxt:SVAC", 1, 0) F(BOOL, OperationPtzArea, "tvxt:OperationPtzArea", 1, 0) \
  F(REC, Extension, "tvxt:Extension", 0, tvxt__PlusExtension) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__DeviceIOCapabilities(F)                                            \
  F(STR, XAddr, "tt:XAddr", 1, 0) F(INT, VideoSources, "tt:VideoSources", 1, 0)            \
  F(INT, VideoOutputs, "tt:VideoOutputs", 1, 0) F(INT, AudioSources, "tt:AudioSources", 1, 0) \
  F(INT, AudioOutputs, "tt:AudioOutputs", 1, 0) F(INT, RelayOutputs, "tt:RelayOutputs", 1, 0) \
  F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__DisplayCapabilities(F)                                             \
  F(STR, XAddr, "tt:XAddr", 1, 0) F(BOOL, FixedLayout, "tt:FixedLayout", 1, 0)             \
  F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__RecordingCapabilities(F)                                           \
  F(STR, XAddr, "tt:XAddr", 1, 0) F(BOOL, ReceiverSource, "tt:ReceiverSource", 1, 0)       \
  F(BOOL, MediaProfileSource, "tt:MediaProfileSource", 1, 0)                               \
  F(BOOL, DynamicRecordings, "tt:DynamicRecordings", 1, 0)                                 \
  F(BOOL, DynamicTracks, "tt:DynamicTracks", 1, 0)                                         \
  F(INT, MaxStringLength, "tt:MaxStringLength", 1, 0) F(ANYA, __any, "", 0, 0)             \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__SearchCapabilities(F)                                              \
  F(STR, XAddr, "tt:XAddr", 1, 0) F(BOOL, MetadataSearch, "tt:MetadataSearch", 1, 0)       \
  F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__ReplayCapabilities(F) \
  F(STR, XAddr, "tt:XAddr", 1, 0) F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__ReceiverCapabilities(F)                                            \
  F(STR, XAddr, "tt:XAddr", 1, 0) F(BOOL, RTP_USCOREMulticast, "tt:RTP_Multicast", 1, 0)   \
  F(BOOL, RTP_USCORETCP, "tt:RTP_TCP", 1, 0) F(BOOL, RTP_USCORERTSP_USCORETCP, "tt:RTP_RTSP_TCP", 1, 0) \
  F(INT, SupportedReceivers, "tt:SupportedReceivers", 1, 0)                                \
  F(INT, MaximumRTSPURILength, "tt:MaximumRTSPURILength", 1, 0) F(ANYA, __any, "", 0, 0)   \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__AnalyticsDeviceExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__AnalyticsDeviceCapabilities(F)                                     \
  F(STR, XAddr, "tt:XAddr", 1, 0) F(PBOOL, RuleSupport, "tt:RuleSupport", 0, 0)            \
  F(REC, Extension, "tt:Extension", 0, tt__AnalyticsDeviceExtension)                        \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__CapabilitiesExtension2(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__CapabilitiesExtension(F)                                           \
  F(REC, Plus, "tvxt:Plus", 0, tvxt__Plus) F(REC, DeviceIO, "tt:DeviceIO", 0, tt__DeviceIOCapabilities) \
  F(REC, Display, "tt:Display", 0, tt__DisplayCapabilities)                                 \
  F(REC, Recording, "tt:Recording", 0, tt__RecordingCapabilities)                           \
  F(REC, Search, "tt:Search", 0, tt__SearchCapabilities)                                    \
  F(REC, Replay, "tt:Replay", 0, tt__ReplayCapabilities)                                    \
  F(REC, Receiver, "tt:Receiver", 0, tt__ReceiverCapabilities)                              \
  F(REC, AnalyticsDevice, "tt:AnalyticsDevice", 0, tt__AnalyticsDeviceCapabilities)         \
  F(REC, Extensions, "tt:Extensions", 0, tt__CapabilitiesExtension2) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__Capabilities(F)                                                    \
  F(REC, Analytics, "tt:Analytics", 0, tt__AnalyticsCapabilities)                           \
  F(REC, Device, "tt:Device", 0, tt__DeviceCapabilities)                                    \
  F(REC, Events, "tt:Events", 0, tt__EventCapabilities)                                     \
  F(REC, Imaging, "tt:Imaging", 0, tt__ImagingCapabilities)                                 \
  F(REC, Media, "tt:Media", 0, tt__MediaCapabilities) F(REC, PTZ, "tt:PTZ", 0, tt__PTZCapabilities) \
  F(REC, Extension, "tt:Extension", 0, tt__CapabilitiesExtension)                           \
  F(ANYATTR, __anyAttribute, "", 0, 0)

#define VESK_FIELDS__tds__GetCapabilities(F) \
  F(ENUMA, Category, "tds:Category", 0, tt__CapabilityCategory)
#define VESK_FIELDS__tds__GetCapabilitiesResponse(F) \
  F(REC, Capabilities, "tds:Capabilities", 1, tt__Capabilities)

/* Records of the services and capabilities: X(name, schema type name). */
#define VESK_CAPABILITY_RECORDS(X)                                                         \
  X(tt__OnvifVersion, "tt:OnvifVersion") X(_tds__Service_Capabilities, "")                 \
  X(tds__Service, "tds:Service")                                                           \
  X(tds__NetworkCapabilities, "tds:NetworkCapabilities")                                   \
  X(tds__SecurityCapabilities, "tds:SecurityCapabilities")                                 \
  X(tds__SystemCapabilities, "tds:SystemCapabilities")                                     \
  X(tds__MiscCapabilities, "tds:MiscCapabilities")                                         \
  X(tds__DeviceServiceCapabilities, "tds:DeviceServiceCapabilities")                       \
  X(tt__AnalyticsCapabilities, "tt:AnalyticsCapabilities")                                 \
  X(tt__NetworkCapabilitiesExtension2, "tt:NetworkCapabilitiesExtension2")                 \
  X(tt__NetworkCapabilitiesExtension, "tt:NetworkCapabilitiesExtension")                   \
  X(tt__NetworkCapabilities, "tt:NetworkCapabilities")                                     \
  X(tt__SystemCapabilitiesExtension2, "tt:SystemCapabilitiesExtension2")                   \
  X(tt__SystemCapabilitiesExtension, "tt:SystemCapabilitiesExtension")                     \
  X(tt__SystemCapabilities, "tt:SystemCapabilities")                                       \
  X(tt__IOCapabilitiesExtension2, "tt:IOCapabilitiesExtension2")                           \
  X(tt__IOCapabilitiesExtension, "tt:IOCapabilitiesExtension")                             \
  X(tt__IOCapabilities, "tt:IOCapabilities")                                               \
  X(tt__SecurityCapabilitiesExtension2, "tt:SecurityCapabilitiesExtension2")               \
  X(tt__SecurityCapabilitiesExtension, "tt:SecurityCapabilitiesExtension")                 \
  X(tt__SecurityCapabilities, "tt:SecurityCapabilities")                                   \
  X(tt__DeviceCapabilitiesExtension, "tt:DeviceCapabilitiesExtension")                     \
  X(tt__DeviceCapabilities, "tt:DeviceCapabilities")                                       \
  X(tt__EventCapabilities, "tt:EventCapabilities")                                         \
  X(tt__ImagingCapabilities, "tt:ImagingCapabilities")                                     \
  X(tt__RealTimeStreamingCapabilitiesExtension, "tt:RealTimeStreamingCapabilitiesExtension") \
  X(tt__RealTimeStreamingCapabilities, "tt:RealTimeStreamingCapabilities")                 \
  X(tt__ProfileCapabilities, "tt:ProfileCapabilities")                                     \
  X(tt__MediaCapabilitiesExtension, "tt:MediaCapabilitiesExtension")                       \
  X(tt__MediaCapabilities, "tt:MediaCapabilities")                                         \
  X(tt__PTZCapabilities, "tt:PTZCapabilities")                                             \
  X(tvxt__PlusExtension, "tvxt:PlusExtension") X(tvxt__Plus, "tvxt:Plus")                  \
  X(tt__DeviceIOCapabilities, "tt:DeviceIOCapabilities")                                   \
  X(tt__DisplayCapabilities, "tt:DisplayCapabilities")                                     \
  X(tt__RecordingCapabilities, "tt:RecordingCapabilities")                                 \
  X(tt__SearchCapabilities, "tt:SearchCapabilities")                                       \
  X(tt__ReplayCapabilities, "tt:ReplayCapabilities")                                       \
  X(tt__ReceiverCapabilities, "tt:ReceiverCapabilities")                                   \
  X(tt__AnalyticsDeviceExtension, "tt:AnalyticsDeviceExtension")                           \
  X(tt__AnalyticsDeviceCapabilities, "tt:AnalyticsDeviceCapabilities")                     \
  X(tt__CapabilitiesExtension2, "tt:CapabilitiesExtension2")                               \
  X(tt__CapabilitiesExtension, "tt:CapabilitiesExtension")                                 \
  X(tt__Capabilities, "tt:Capabilities")                                                   \
  X(_tds__GetServices, "") X(_tds__GetServicesResponse, "")                               \
  X(_tds__GetServiceCapabilities, "") X(_tds__GetServiceCapabilitiesResponse, "")         \
  X(_tds__GetCapabilities, "") X(_tds__GetCapabilitiesResponse, "")

#define VESK_CAPABILITY_OPERATIONS(X) X(GetServices) X(GetServiceCapabilities) X(GetCapabilities)

/* ---- network configuration --------------------------------------------- */

#define VESK_ENUM_tt__NetworkHostType(E) \
  E(tt__NetworkHostType__IPv4, "IPv4") E(tt__NetworkHostType__IPv6, "IPv6") E(tt__NetworkHostType__DNS, "DNS")
#define VESK_ENUM_tt__NetworkProtocolType(E)                                               \
  E(tt__NetworkProtocolType__HTTP, "HTTP") E(tt__NetworkProtocolType__HTTPS, "HTTPS")      \
  E(tt__NetworkProtocolType__RTSP, "RTSP")
#define VESK_ENUM_tt__Duplex(E) E(tt__Duplex__Full, "Full") E(tt__Duplex__Half, "Half")
#define VESK_ENUM_tt__IPv6DHCPConfiguration(E)                                             \
  E(tt__IPv6DHCPConfiguration__Auto, "Auto") E(tt__IPv6DHCPConfiguration__Stateful, "Stateful") \
  E(tt__IPv6DHCPConfiguration__Stateless, "Stateless") E(tt__IPv6DHCPConfiguration__Off, "Off")
#define VESK_ENUM_tt__Dot11StationMode(E)                                                  \
  E(tt__Dot11StationMode__Ad_hoc, "Ad-hoc") E(tt__Dot11StationMode__Infrastructure, "Infrastructure") \
  E(tt__Dot11StationMode__Extended, "Extended")
#define VESK_ENUM_tt__Dot11SecurityMode(E)                                                 \
  E(tt__Dot11SecurityMode__None, "None") E(tt__Dot11SecurityMode__WEP, "WEP")              \
  E(tt__Dot11SecurityMode__PSK, "PSK") E(tt__Dot11SecurityMode__Dot1X, "Dot1X")            \
  E(tt__Dot11SecurityMode__Extended, "Extended")
#define VESK_ENUM_tt__Dot11Cipher(E)                                                       \
  E(tt__Dot11Cipher__CCMP, "CCMP") E(tt__Dot11Cipher__TKIP, "TKIP") E(tt__Dot11Cipher__Any, "Any") \
  E(tt__Dot11Cipher__Extended, "Extended")
VESK_ENUM(tt__NetworkHostType)
VESK_ENUM(tt__NetworkProtocolType)
VESK_ENUM(tt__Duplex)
VESK_ENUM(tt__IPv6DHCPConfiguration)
VESK_ENUM(tt__Dot11StationMode)
VESK_ENUM(tt__Dot11SecurityMode)
VESK_ENUM(tt__Dot11Cipher)

/* Host name, DNS, NTP. */
#define VESK_FIELDS_tt__HostnameInformationExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__HostnameInformation(F)                                             \
  F(BOOL, FromDHCP, "tt:FromDHCP", 1, 0) F(STR, Name, "tt:Name", 0, 0)                     \
  F(REC, Extension, "tt:Extension", 0, tt__HostnameInformationExtension)                    \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__DNSInformationExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__DNSInformation(F)                                                  \
  F(BOOL, FromDHCP, "tt:FromDHCP", 1, 0) F(STRA, SearchDomain, "tt:SearchDomain", 0, 0)    \
  F(RECA, DNSFromDHCP, "tt:DNSFromDHCP", 0, tt__IPAddress)                                 \
  F(RECA, DNSManual, "tt:DNSManual", 0, tt__IPAddress)                                     \
  F(REC, Extension, "tt:Extension", 0, tt__DNSInformationExtension)                         \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__NetworkHostExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__NetworkHost(F)                                                     \
  F(ENUM, Type, "tt:Type", 1, tt__NetworkHostType) F(STR, IPv4Address, "tt:IPv4Address", 0, 0) \
  F(STR, IPv6Address, "tt:IPv6Address", 0, 0) F(STR, DNSname, "tt:DNSname", 0, 0)          \
  F(REC, Extension, "tt:Extension", 0, tt__NetworkHostExtension)                            \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__NTPInformationExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__NTPInformation(F)                                                  \
  F(BOOL, FromDHCP, "tt:FromDHCP", 1, 0) F(RECA, NTPFromDHCP, "tt:NTPFromDHCP", 0, tt__NetworkHost) \
  F(RECA, NTPManual, "tt:NTPManual", 0, tt__NetworkHost)                                   \
  F(REC, Extension, "tt:Extension", 0, tt__NTPInformationExtension)                         \
  F(ANYATTR, __anyAttribute, "", 0, 0)

/* Network interfaces. */
#define VESK_FIELDS_tt__NetworkInterfaceInfo(F)                                            \
  F(STR, Name, "tt:Name", 0, 0) F(STR, HwAddress, "tt:HwAddress", 1, 0) F(PINT, MTU, "tt:MTU", 0, 0)
#define VESK_FIELDS_tt__NetworkInterfaceConnectionSetting(F)                               \
  F(BOOL, AutoNegotiation, "tt:AutoNegotiation", 1, 0) F(INT, Speed, "tt:Speed", 1, 0)     \
  F(ENUM, Duplex, "tt:Duplex", 1, tt__Duplex)
#define VESK_FIELDS_tt__NetworkInterfaceLink(F)                                            \
  F(REC, AdminSettings, "tt:AdminSettings", 1, tt__NetworkInterfaceConnectionSetting)       \
  F(REC, OperSettings, "tt:OperSettings", 1, tt__NetworkInterfaceConnectionSetting)         \
  F(INT, InterfaceType, "tt:InterfaceType", 1, 0)
#define VESK_FIELDS_tt__PrefixedIPv4Address(F) \
  F(STR, Address, "tt:Address", 1, 0) F(INT, PrefixLength, "tt:PrefixLength", 1, 0)
#define VESK_FIELDS_tt__PrefixedIPv6Address(F) \
  F(STR, Address, "tt:Address", 1, 0) F(INT, PrefixLength, "tt:PrefixLength", 1, 0)
#define VESK_FIELDS_tt__IPv4Configuration(F)                                               \
  F(RECA, Manual, "tt:Manual", 0, tt__PrefixedIPv4Address)                                 \
  F(REC, LinkLocal, "tt:LinkLocal", 0, tt__PrefixedIPv4Address)                             \
  F(REC, FromDHCP, "tt:FromDHCP", 0, tt__PrefixedIPv4Address) F(BOOL, DHCP, "tt:DHCP", 1, 0) \
  F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__IPv6ConfigurationExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__IPv6Configuration(F)                                               \
  F(PBOOL, AcceptRouterAdvert, "tt:AcceptRouterAdvert", 0, 0)                              \
  F(ENUM, DHCP, "tt:DHCP", 1, tt__IPv6DHCPConfiguration)                                   \
  F(RECA, Manual, "tt:Manual", 0, tt__PrefixedIPv6Address)                                 \
  F(RECA, LinkLocal, "tt:LinkLocal", 0, tt__PrefixedIPv6Address)                           \
  F(RECA, FromDHCP, "tt:FromDHCP", 0, tt__PrefixedIPv6Address)                             \
  F(RECA, FromRA, "tt:FromRA", 0, tt__PrefixedIPv6Address)                                 \
  F(REC, Extension, "tt:Extension", 0, tt__IPv6ConfigurationExtension)                      \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__IPv4NetworkInterface(F) \
  F(BOOL, Enabled, "tt:Enabled", 1, 0) F(REC, Config, "tt:Config", 1, tt__IPv4Configuration)
#define VESK_FIELDS_tt__IPv6NetworkInterface(F) \
  F(BOOL, Enabled, "tt:Enabled", 1, 0) F(REC, Config, "tt:Config", 0, tt__IPv6Configuration)

/* Wireless settings. */
#define VESK_FIELDS_tt__Dot3Configuration(F) F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__Dot11PSKSetExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__Dot11PSKSet(F)                                                     \
  F(PHEX, Key, "tt:Key", 0, "tt:Dot11PSK") F(STR, Passphrase, "tt:Passphrase", 0, 0)       \
  F(REC, Extension, "tt:Extension", 0, tt__Dot11PSKSetExtension)                            \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__Dot11SecurityConfigurationExtension(F) \
  F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__Dot11SecurityConfiguration(F)                                      \
  F(ENUM, Mode, "tt:Mode", 1, tt__Dot11SecurityMode)                                       \
  F(PENUM, Algorithm, "tt:Algorithm", 0, tt__Dot11Cipher) F(REC, PSK, "tt:PSK", 0, tt__Dot11PSKSet) \
  F(TOKEN, Dot1X, "tt:Dot1X", 0, 0)                                                        \
  F(REC, Extension, "tt:Extension", 0, tt__Dot11SecurityConfigurationExtension)             \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__Dot11Configuration(F)                                              \
  F(HEX, SSID, "tt:SSID", 1, "tt:Dot11SSIDType") F(ENUM, Mode, "tt:Mode", 1, tt__Dot11StationMode) \
  F(TOKEN, Alias, "tt:Alias", 1, 0) F(STR, Priority, "tt:Priority", 1, 0)                  \
  F(REC, Security, "tt:Security", 1, tt__Dot11SecurityConfiguration)                        \
  F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__NetworkInterfaceExtension2(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__NetworkInterfaceExtension(F)                                       \
  F(INT, InterfaceType, "tt:InterfaceType", 1, 0)                                          \
  F(RECA, Dot3, "tt:Dot3", 0, tt__Dot3Configuration) F(RECA, Dot11, "tt:Dot11", 0, tt__Dot11Configuration) \
  F(REC, Extension, "tt:Extension", 0, tt__NetworkInterfaceExtension2) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__NetworkInterface(F)                                                \
  F(BOOL, Enabled, "tt:Enabled", 1, 0) F(REC, Info, "tt:Info", 0, tt__NetworkInterfaceInfo) \
  F(REC, Link, "tt:Link", 0, tt__NetworkInterfaceLink)                                      \
  F(REC, IPv4, "tt:IPv4", 0, tt__IPv4NetworkInterface)                                      \
  F(REC, IPv6, "tt:IPv6", 0, tt__IPv6NetworkInterface)                                      \
  F(REC, Extension, "tt:Extension", 0, tt__NetworkInterfaceExtension)                       \
  F(ATTR_STR, token, "token", 1, 0) F(ANYATTR, __anyAttribute, "", 0, 0)

/* Settings a client applies to an interface. */
#define VESK_FIELDS_tt__IPv4NetworkInterfaceSetConfiguration(F)                            \
  F(PBOOL, Enabled, "tt:Enabled", 0, 0) F(RECA, Manual, "tt:Manual", 0, tt__PrefixedIPv4Address) \
  F(PBOOL, DHCP, "tt:DHCP", 0, 0)
#define VESK_FIELDS_tt__IPv6NetworkInterfaceSetConfiguration(F)                            \
  F(PBOOL, Enabled, "tt:Enabled", 0, 0) F(PBOOL, AcceptRouterAdvert, "tt:AcceptRouterAdvert", 0, 0) \
  F(RECA, Manual, "tt:Manual", 0, tt__PrefixedIPv6Address)                                 \
  F(PENUM, DHCP, "tt:DHCP", 0, tt__IPv6DHCPConfiguration)
#define VESK_FIELDS_tt__NetworkInterfaceSetConfigurationExtension2(F) \
  F(STR, IPv4NetworkGateway, "tt:IPv4NetworkGateway", 1, 0)
#define VESK_FIELDS_tt__NetworkInterfaceSetConfigurationExtension(F)                       \
  F(RECA, Dot3, "tt:Dot3", 0, tt__Dot3Configuration) F(RECA, Dot11, "tt:Dot11", 0, tt__Dot11Configuration) \
  F(REC, Extension, "tt:Extension", 0, tt__NetworkInterfaceSetConfigurationExtension2)      \
  F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__NetworkInterfaceSetConfiguration(F)                                \
  F(PBOOL, Enabled, "tt:Enabled", 0, 0)                                                    \
  F(REC, Link, "tt:Link", 0, tt__NetworkInterfaceConnectionSetting) F(PINT, MTU, "tt:MTU", 0, 0) \
  F(REC, IPv4, "tt:IPv4", 0, tt__IPv4NetworkInterfaceSetConfiguration)                      \
  F(REC, IPv6, "tt:IPv6", 0, tt__IPv6NetworkInterfaceSetConfiguration)                      \
  F(REC, Extension, "tt:Extension", 0, tt__NetworkInterfaceSetConfigurationExtension)       \
  F(ANYATTR, __anyAttribute, "", 0, 0)

/* Protocols and the default gateway. */
#define VESK_FIELDS_tt__NetworkProtocolExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__NetworkProtocol(F)                                                 \
  F(ENUM, Name, "tt:Name", 1, tt__NetworkProtocolType) F(BOOL, Enabled, "tt:Enabled", 1, 0) \
  F(INTA, Port, "tt:Port", 1, 0) F(REC, Extension, "tt:Extension", 0, tt__NetworkProtocolExtension) \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_tt__NetworkGateway(F) \
  F(STRA, IPv4Address, "tt:IPv4Address", 0, 0) F(STRA, IPv6Address, "tt:IPv6Address", 0, 0)

/* Requests and responses. */
#define VESK_FIELDS__tds__GetHostname(F)
#define VESK_FIELDS__tds__GetHostnameResponse(F) \
  F(REC, HostnameInformation, "tds:HostnameInformation", 1, tt__HostnameInformation)
#define VESK_FIELDS__tds__SetHostname(F) F(STR, Name, "tds:Name", 1, 0)
#define VESK_FIELDS__tds__SetHostnameResponse(F)
#define VESK_FIELDS__tds__GetDNS(F)
#define VESK_FIELDS__tds__GetDNSResponse(F) F(REC, DNSInformation, "tds:DNSInformation", 1, tt__DNSInformation)
#define VESK_FIELDS__tds__SetDNS(F)                                                        \
  F(BOOL, FromDHCP, "tds:FromDHCP", 1, 0) F(STRA, SearchDomain, "tds:SearchDomain", 0, 0)  \
  F(RECA, DNSManual, "tds:DNSManual", 0, tt__IPAddress)
#define VESK_FIELDS__tds__SetDNSResponse(F)
#define VESK_FIELDS__tds__GetNTP(F)
#define VESK_FIELDS__tds__GetNTPResponse(F) F(REC, NTPInformation, "tds:NTPInformation", 1, tt__NTPInformation)
#define VESK_FIELDS__tds__SetNTP(F) \
  F(BOOL, FromDHCP, "tds:FromDHCP", 1, 0) F(RECA, NTPManual, "tds:NTPManual", 0, tt__NetworkHost)
#define VESK_FIELDS__tds__SetNTPResponse(F)
#define VESK_FIELDS__tds__GetNetworkInterfaces(F)
#define VESK_FIELDS__tds__GetNetworkInterfacesResponse(F) \
  F(RECA, NetworkInterfaces, "tds:NetworkInterfaces", 0, tt__NetworkInterface)
#define VESK_FIELDS__tds__SetNetworkInterfaces(F)                                          \
  F(TOKEN, InterfaceToken, "tds:InterfaceToken", 1, 0)                                     \
  F(REC, NetworkInterface, "tds:NetworkInterface", 1, tt__NetworkInterfaceSetConfiguration)
#define VESK_FIELDS__tds__SetNetworkInterfacesResponse(F) F(BOOL, RebootNeeded, "tds:RebootNeeded", 1, 0)
#define VESK_FIELDS__tds__GetNetworkProtocols(F)
#define VESK_FIELDS__tds__GetNetworkProtocolsResponse(F) \
  F(RECA, NetworkProtocols, "tds:NetworkProtocols", 0, tt__NetworkProtocol)
#define VESK_FIELDS__tds__GetNetworkDefaultGateway(F)
#define VESK_FIELDS__tds__GetNetworkDefaultGatewayResponse(F) \
  F(REC, NetworkGateway, "tds:NetworkGateway", 1, tt__NetworkGateway)
#define VESK_FIELDS__tds__SetNetworkDefaultGateway(F) \
  F(STRA, IPv4Address, "tds:IPv4Address", 0, 0) F(STRA, IPv6Address, "tds:IPv6Address", 0, 0)
#define VESK_FIELDS__tds__SetNetworkDefaultGatewayResponse(F)

/* Records of the network configuration: X(name, schema type name). */
#define VESK_NETWORK_RECORDS(X)                                                            \
  X(tt__HostnameInformationExtension, "tt:HostnameInformationExtension")                   \
  X(tt__HostnameInformation, "tt:HostnameInformation")                                     \
  X(tt__DNSInformationExtension, "tt:DNSInformationExtension")                             \
  X(tt__DNSInformation, "tt:DNSInformation")                                               \
  X(tt__NetworkHostExtension, "tt:NetworkHostExtension") X(tt__NetworkHost, "tt:NetworkHost") \
  X(tt__NTPInformationExtension, "tt:NTPInformationExtension")                             \
  X(tt__NTPInformation, "tt:NTPInformation")                                               \
  X(tt__NetworkInterfaceInfo, "tt:NetworkInterfaceInfo")                                   \
  X(tt__NetworkInterfaceConnectionSetting, "tt:NetworkInterfaceConnectionSetting")         \
  X(tt__NetworkInterfaceLink, "tt:NetworkInterfaceLink")                                   \
  X(tt__PrefixedIPv4Address, "tt:PrefixedIPv4Address")                                     \
  X(tt__PrefixedIPv6Address, "tt:PrefixedIPv6Address")                                     \
  X(tt__IPv4Configuration, "tt:IPv4Configuration")                                        \
  X(tt__IPv6ConfigurationExtension, "tt:IPv6ConfigurationExtension")                       \
  X(tt__IPv6Configuration, "tt:IPv6Configuration")                                        \
  X(tt__IPv4NetworkInterface, "tt:IPv4NetworkInterface")                                   \
  X(tt__IPv6NetworkInterface, "tt:IPv6NetworkInterface")                                   \
  X(tt__Dot3Configuration, "tt:Dot3Configuration")                                         \
  X(tt__Dot11PSKSetExtension, "tt:Dot11PSKSetExtension") X(tt__Dot11PSKSet, "tt:Dot11PSKSet") \
  X(tt__Dot11SecurityConfigurationExtension, "tt:Dot11SecurityConfigurationExtension")     \
  X(tt__Dot11SecurityConfiguration, "tt:Dot11SecurityConfiguration")                       \
  X(tt__Dot11Configuration, "tt:Dot11Configuration")                                       \
  X(tt__NetworkInterfaceExtension2, "tt:NetworkInterfaceExtension2")                       \
  X(tt__NetworkInterfaceExtension, "tt:NetworkInterfaceExtension")                         \
  X(tt__NetworkInterface, "tt:NetworkInterface")                                           \
  X(tt__IPv4NetworkInterfaceSetConfiguration, "tt:IPv4NetworkInterfaceSetConfiguration")   \
  X(tt__IPv6NetworkInterfaceSetConfiguration, "tt:IPv6NetworkInterfaceSetConfiguration")   \
  X(tt__NetworkInterfaceSetConfigurationExtension2, "tt:NetworkInterfaceSetConfigurationExtension2") \
  X(tt__NetworkInterfaceSetConfigurationExtension, "tt:NetworkInterfaceSetConfigurationExtension") \
  X(tt__NetworkInterfaceSetConfiguration, "tt:NetworkInterfaceSetConfiguration")           \
  X(tt__NetworkProtocolExtension, "tt:NetworkProtocolExtension")                           \
  X(tt__NetworkProtocol, "tt:NetworkProtocol") X(tt__NetworkGateway, "tt:NetworkGateway")  \
  X(_tds__GetHostname, "") X(_tds__GetHostnameResponse, "")                               \
  X(_tds__SetHostname, "") X(_tds__SetHostnameResponse, "")                               \
  X(_tds__GetDNS, "") X(_tds__GetDNSResponse, "") X(_tds__SetDNS, "") X(_tds__SetDNSResponse, "") \
  X(_tds__GetNTP, "") X(_tds__GetNTPResponse, "") X(_tds__SetNTP, "") X(_tds__SetNTPResponse, "") \
  X(_tds__GetNetworkInterfaces, "") X(_tds__GetNetworkInterfacesResponse, "")             \
  X(_tds__SetNetworkInterfaces, "") X(_tds__SetNetworkInterfacesResponse, "")             \
  X(_tds__GetNetworkProtocols, "") X(_tds__GetNetworkProtocolsResponse, "")               \
  X(_tds__GetNetworkDefaultGateway, "") X(_tds__GetNetworkDefaultGatewayResponse, "")     \
  X(_tds__SetNetworkDefaultGateway, "") X(_tds__SetNetworkDefaultGatewayResponse, "")

#define VESK_NETWORK_OPERATIONS(X)                                                         \
  X(GetHostname) X(SetHostname) X(GetDNS) X(SetDNS) X(GetNTP) X(SetNTP)                    \
  X(GetNetworkInterfaces) X(SetNetworkInterfaces) X(GetNetworkProtocols)                   \
  X(GetNetworkDefaultGateway) X(SetNetworkDefaultGateway)

VESK_CAPABILITY_RECORDS(VESK_STRUCT_X)
VESK_NETWORK_RECORDS(VESK_STRUCT_X)

VESK_EXTERN_C_BEGIN
VESK_CAPABILITY_OPERATIONS(VESK_DEVICE_DECLARE_OP)
VESK_NETWORK_OPERATIONS(VESK_DEVICE_DECLARE_OP)
VESK_EXTERN_C_END

#endif
