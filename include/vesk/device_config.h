// SPDX-License-Identifier: MIT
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

#define VESK_ENUM_tt__CapabilityCategory(E)         \
  E(tt__CapabilityCategory__All,       "All")       \
  E(tt__CapabilityCategory__Analytics, "Analytics") \
  E(tt__CapabilityCategory__Device,    "Device")    \
  E(tt__CapabilityCategory__Events,    "Events")    \
  E(tt__CapabilityCategory__Imaging,   "Imaging")   \
  E(tt__CapabilityCategory__Media,     "Media")     \
  E(tt__CapabilityCategory__PTZ,       "PTZ")
#define VESK_CAPABILITY_ENUMS(X) X(tt__CapabilityCategory)

#define VESK_FIELDS_tt__OnvifVersion(F) \
  F(Major, INT, VAL, 1, EL, 0)          \
  F(Minor, INT, VAL, 1, EL, 0)
/* The capabilities element of one service, as literal XML. */
#define VESK_FIELDS__tds__Service_Capabilities(F) \
  F(__any, ANY, VAL, 0, EL, 0)
#define VESK_FIELDS_tds__Service(F)                                 \
  F(Namespace,      STR, VAL,  1, EL,   0)                          \
  F(XAddr,          STR, VAL,  1, EL,   0)                          \
  F(Capabilities,   REC, PTR,  0, EL,   _tds__Service_Capabilities) \
  F(Version,        REC, PTR,  1, EL,   tt__OnvifVersion)           \
  F(__any,          ANY, LIST, 0, EL,   0)                          \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)

#define VESK_FIELDS__tds__GetServices(F)    \
  F(IncludeCapability, BOOL, VAL, 1, EL, 0)
#define VESK_FIELDS__tds__GetServicesResponse(F) \
  F(Service, REC, ARR, 0, EL, tds__Service)

/* The device service's own capabilities, all in attributes. */
#define VESK_FIELDS_tds__NetworkCapabilities(F) \
  F(IPFilter,            BOOL, PTR, 0, ATTR, 0) \
  F(ZeroConfiguration,   BOOL, PTR, 0, ATTR, 0) \
  F(IPVersion6,          BOOL, PTR, 0, ATTR, 0) \
  F(DynDNS,              BOOL, PTR, 0, ATTR, 0) \
  F(Dot11Configuration,  BOOL, PTR, 0, ATTR, 0) \
  F(Dot1XConfigurations, INT,  PTR, 0, ATTR, 0) \
  F(HostnameFromDHCP,    BOOL, PTR, 0, ATTR, 0) \
  F(NTP,                 INT,  PTR, 0, ATTR, 0) \
  F(DHCPv6,              BOOL, PTR, 0, ATTR, 0) \
  F(__anyAttribute,      ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tds__SecurityCapabilities(F)               \
  F(TLS1_x002e0,          BOOL, PTR, 0, ATTR, 0, "TLS1.0")     \
  F(TLS1_x002e1,          BOOL, PTR, 0, ATTR, 0, "TLS1.1")     \
  F(TLS1_x002e2,          BOOL, PTR, 0, ATTR, 0, "TLS1.2")     \
  F(OnboardKeyGeneration, BOOL, PTR, 0, ATTR, 0)               \
  F(AccessPolicyConfig,   BOOL, PTR, 0, ATTR, 0)               \
  F(DefaultAccessPolicy,  BOOL, PTR, 0, ATTR, 0)               \
  F(Dot1X,                BOOL, PTR, 0, ATTR, 0)               \
  F(RemoteUserHandling,   BOOL, PTR, 0, ATTR, 0)               \
  F(X_x002e509Token,      BOOL, PTR, 0, ATTR, 0, "X.509Token") \
  F(SAMLToken,            BOOL, PTR, 0, ATTR, 0)               \
  F(KerberosToken,        BOOL, PTR, 0, ATTR, 0)               \
  F(UsernameToken,        BOOL, PTR, 0, ATTR, 0)               \
  F(HttpDigest,           BOOL, PTR, 0, ATTR, 0)               \
  F(RELToken,             BOOL, PTR, 0, ATTR, 0)               \
  F(SupportedEAPMethods,  STR,  VAL, 0, ATTR, 0)               \
  F(MaxUsers,             INT,  PTR, 0, ATTR, 0)               \
  F(__anyAttribute,       ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tds__SystemCapabilities(F)     \
  F(DiscoveryResolve,       BOOL, PTR, 0, ATTR, 0) \
  F(DiscoveryBye,           BOOL, PTR, 0, ATTR, 0) \
  F(RemoteDiscovery,        BOOL, PTR, 0, ATTR, 0) \
  F(SystemBackup,           BOOL, PTR, 0, ATTR, 0) \
  F(SystemLogging,          BOOL, PTR, 0, ATTR, 0) \
  F(FirmwareUpgrade,        BOOL, PTR, 0, ATTR, 0) \
  F(HttpFirmwareUpgrade,    BOOL, PTR, 0, ATTR, 0) \
  F(HttpSystemBackup,       BOOL, PTR, 0, ATTR, 0) \
  F(HttpSystemLogging,      BOOL, PTR, 0, ATTR, 0) \
  F(HttpSupportInformation, BOOL, PTR, 0, ATTR, 0) \
  F(__anyAttribute,         ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tds__MiscCapabilities(F) \
  F(AuxiliaryCommands, STR, VAL, 0, ATTR, 0) \
  F(__anyAttribute,    ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tds__DeviceServiceCapabilities(F)     \
  F(Network,  REC, PTR, 1, EL, tds__NetworkCapabilities)  \
  F(Security, REC, PTR, 1, EL, tds__SecurityCapabilities) \
  F(System,   REC, PTR, 1, EL, tds__SystemCapabilities)   \
  F(Misc,     REC, PTR, 0, EL, tds__MiscCapabilities)

#define VESK_FIELDS__tds__GetServiceCapabilities(F)
#define VESK_FIELDS__tds__GetServiceCapabilitiesResponse(F)        \
  F(Capabilities, REC, PTR, 1, EL, tds__DeviceServiceCapabilities)

/* The element-based capability tree. */
#define VESK_FIELDS_tt__AnalyticsCapabilities(F)    \
  F(XAddr,                  STR,  VAL,  1, EL,   0) \
  F(RuleSupport,            BOOL, VAL,  1, EL,   0) \
  F(AnalyticsModuleSupport, BOOL, VAL,  1, EL,   0) \
  F(__any,                  ANY,  LIST, 0, EL,   0) \
  F(__anyAttribute,         ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__NetworkCapabilitiesExtension2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__NetworkCapabilitiesExtension(F)                       \
  F(Dot11Configuration, BOOL, PTR,  0, EL, 0)                                 \
  F(Extension,          REC,  PTR,  0, EL, tt__NetworkCapabilitiesExtension2) \
  F(__any,              ANY,  LIST, 0, EL, 0)
#define VESK_FIELDS_tt__NetworkCapabilities(F)                               \
  F(IPFilter,          BOOL, PTR, 0, EL,   0)                                \
  F(ZeroConfiguration, BOOL, PTR, 0, EL,   0)                                \
  F(IPVersion6,        BOOL, PTR, 0, EL,   0)                                \
  F(DynDNS,            BOOL, PTR, 0, EL,   0)                                \
  F(Extension,         REC,  PTR, 0, EL,   tt__NetworkCapabilitiesExtension) \
  F(__anyAttribute,    ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__SystemCapabilitiesExtension2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__SystemCapabilitiesExtension(F)                           \
  F(HttpFirmwareUpgrade,    BOOL, PTR,  0, EL, 0)                                \
  F(HttpSystemBackup,       BOOL, PTR,  0, EL, 0)                                \
  F(HttpSystemLogging,      BOOL, PTR,  0, EL, 0)                                \
  F(HttpSupportInformation, BOOL, PTR,  0, EL, 0)                                \
  F(Extension,              REC,  PTR,  0, EL, tt__SystemCapabilitiesExtension2) \
  F(__any,                  ANY,  LIST, 0, EL, 0)
#define VESK_FIELDS_tt__SystemCapabilities(F)                               \
  F(DiscoveryResolve,  BOOL, VAL, 1, EL,   0)                               \
  F(DiscoveryBye,      BOOL, VAL, 1, EL,   0)                               \
  F(RemoteDiscovery,   BOOL, VAL, 1, EL,   0)                               \
  F(SystemBackup,      BOOL, VAL, 1, EL,   0)                               \
  F(SystemLogging,     BOOL, VAL, 1, EL,   0)                               \
  F(FirmwareUpgrade,   BOOL, VAL, 1, EL,   0)                               \
  F(SupportedVersions, REC,  ARR, 1, EL,   tt__OnvifVersion)                \
  F(Extension,         REC,  PTR, 0, EL,   tt__SystemCapabilitiesExtension) \
  F(__anyAttribute,    ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__IOCapabilitiesExtension2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__IOCapabilitiesExtension(F)                        \
  F(Auxiliary,         BOOL, PTR,  0, EL,   0)                            \
  F(AuxiliaryCommands, STR,  ARR,  0, EL,   0)                            \
  F(Extension,         REC,  PTR,  1, EL,   tt__IOCapabilitiesExtension2) \
  F(__any,             ANY,  LIST, 0, EL,   0)                            \
  F(__anyAttribute,    ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__IOCapabilities(F)                            \
  F(InputConnectors, INT, PTR, 0, EL,   0)                           \
  F(RelayOutputs,    INT, PTR, 0, EL,   0)                           \
  F(Extension,       REC, PTR, 0, EL,   tt__IOCapabilitiesExtension) \
  F(__anyAttribute,  ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__SecurityCapabilitiesExtension2(F) \
  F(Dot1X,              BOOL, VAL,  1, EL, 0)             \
  F(SupportedEAPMethod, INT,  ARR,  0, EL, 0)             \
  F(RemoteUserHandling, BOOL, VAL,  1, EL, 0)             \
  F(__any,              ANY,  LIST, 0, EL, 0)
#define VESK_FIELDS_tt__SecurityCapabilitiesExtension(F)                            \
  F(TLS1_x002e0, BOOL, VAL, 1, EL, 0,                                  "tt:TLS1.0") \
  F(Extension,   REC,  PTR, 0, EL, tt__SecurityCapabilitiesExtension2)
#define VESK_FIELDS_tt__SecurityCapabilities(F)                                                    \
  F(TLS1_x002e1,          BOOL, VAL,  1, EL,   0,                                 "tt:TLS1.1")     \
  F(TLS1_x002e2,          BOOL, VAL,  1, EL,   0,                                 "tt:TLS1.2")     \
  F(OnboardKeyGeneration, BOOL, VAL,  1, EL,   0)                                                  \
  F(AccessPolicyConfig,   BOOL, VAL,  1, EL,   0)                                                  \
  F(X_x002e509Token,      BOOL, VAL,  1, EL,   0,                                 "tt:X.509Token") \
  F(SAMLToken,            BOOL, VAL,  1, EL,   0)                                                  \
  F(KerberosToken,        BOOL, VAL,  1, EL,   0)                                                  \
  F(RELToken,             BOOL, VAL,  1, EL,   0)                                                  \
  F(Extension,            REC,  PTR,  0, EL,   tt__SecurityCapabilitiesExtension)                  \
  F(__any,                ANY,  LIST, 0, EL,   0)                                                  \
  F(__anyAttribute,       ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__DeviceCapabilitiesExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__DeviceCapabilities(F)                           \
  F(XAddr,          STR, VAL, 1, EL,   0)                               \
  F(Network,        REC, PTR, 0, EL,   tt__NetworkCapabilities)         \
  F(System,         REC, PTR, 0, EL,   tt__SystemCapabilities)          \
  F(IO,             REC, PTR, 0, EL,   tt__IOCapabilities)              \
  F(Security,       REC, PTR, 0, EL,   tt__SecurityCapabilities)        \
  F(Extension,      REC, PTR, 0, EL,   tt__DeviceCapabilitiesExtension) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__EventCapabilities(F)                               \
  F(XAddr,                                         STR,  VAL,  1, EL,   0) \
  F(WSSubscriptionPolicySupport,                   BOOL, VAL,  1, EL,   0) \
  F(WSPullPointSupport,                            BOOL, VAL,  1, EL,   0) \
  F(WSPausableSubscriptionManagerInterfaceSupport, BOOL, VAL,  1, EL,   0) \
  F(__any,                                         ANY,  LIST, 0, EL,   0) \
  F(__anyAttribute,                                ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__ImagingCapabilities(F) \
  F(XAddr,          STR, VAL, 1, EL,   0)      \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__RealTimeStreamingCapabilitiesExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__RealTimeStreamingCapabilities(F)                            \
  F(RTPMulticast,   BOOL, PTR, 0, EL,   0)                                          \
  F(RTP_TCP,        BOOL, PTR, 0, EL,   0)                                          \
  F(RTP_RTSP_TCP,   BOOL, PTR, 0, EL,   0)                                          \
  F(Extension,      REC,  PTR, 0, EL,   tt__RealTimeStreamingCapabilitiesExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__ProfileCapabilities(F)      \
  F(MaximumNumberOfProfiles, INT, VAL,  1, EL,   0) \
  F(__any,                   ANY, LIST, 0, EL,   0) \
  F(__anyAttribute,          ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__MediaCapabilitiesExtension(F)                 \
  F(ProfileCapabilities, REC, PTR,  1, EL,   tt__ProfileCapabilities) \
  F(__any,               ANY, LIST, 0, EL,   0)                       \
  F(__anyAttribute,      ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__MediaCapabilities(F)                                      \
  F(XAddr,                 STR, VAL,  1, EL,   0)                                 \
  F(StreamingCapabilities, REC, PTR,  1, EL,   tt__RealTimeStreamingCapabilities) \
  F(Extension,             REC, PTR,  0, EL,   tt__MediaCapabilitiesExtension)    \
  F(__any,                 ANY, LIST, 0, EL,   0)                                 \
  F(__anyAttribute,        ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__PTZCapabilities(F) \
  F(XAddr,          STR, VAL,  1, EL,   0) \
  F(__any,          ANY, LIST, 0, EL,   0) \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)

#define VESK_FIELDS_tvxt__PlusExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tvxt__Plus(F)                              \
  F(XAddr,            STR,  VAL, 1, EL,   0)                   \
  F(PTZTrack,         BOOL, VAL, 1, EL,   0)                   \
  F(PrivacyMask,      BOOL, VAL, 1, EL,   0)                   \
  F(H265,             BOOL, VAL, 1, EL,   0)                   \
  F(SVAC,             BOOL, VAL, 1, EL,   0)                   \
  F(OperationPtzArea, BOOL, VAL, 1, EL,   0)                   \
  F(Extension,        REC,  PTR, 0, EL,   tvxt__PlusExtension) \
  F(__anyAttribute,   ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__DeviceIOCapabilities(F) \
  F(XAddr,          STR, VAL,  1, EL,   0)      \
  F(VideoSources,   INT, VAL,  1, EL,   0)      \
  F(VideoOutputs,   INT, VAL,  1, EL,   0)      \
  F(AudioSources,   INT, VAL,  1, EL,   0)      \
  F(AudioOutputs,   INT, VAL,  1, EL,   0)      \
  F(RelayOutputs,   INT, VAL,  1, EL,   0)      \
  F(__any,          ANY, LIST, 0, EL,   0)      \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__DisplayCapabilities(F) \
  F(XAddr,          STR,  VAL,  1, EL,   0)    \
  F(FixedLayout,    BOOL, VAL,  1, EL,   0)    \
  F(__any,          ANY,  LIST, 0, EL,   0)    \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__RecordingCapabilities(F) \
  F(XAddr,              STR,  VAL,  1, EL,   0)  \
  F(ReceiverSource,     BOOL, VAL,  1, EL,   0)  \
  F(MediaProfileSource, BOOL, VAL,  1, EL,   0)  \
  F(DynamicRecordings,  BOOL, VAL,  1, EL,   0)  \
  F(DynamicTracks,      BOOL, VAL,  1, EL,   0)  \
  F(MaxStringLength,    INT,  VAL,  1, EL,   0)  \
  F(__any,              ANY,  LIST, 0, EL,   0)  \
  F(__anyAttribute,     ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__SearchCapabilities(F) \
  F(XAddr,          STR,  VAL,  1, EL,   0)   \
  F(MetadataSearch, BOOL, VAL,  1, EL,   0)   \
  F(__any,          ANY,  LIST, 0, EL,   0)   \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__ReplayCapabilities(F) \
  F(XAddr,          STR, VAL,  1, EL,   0)    \
  F(__any,          ANY, LIST, 0, EL,   0)    \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__ReceiverCapabilities(F)   \
  F(XAddr,                STR,  VAL,  1, EL,   0) \
  F(RTP_Multicast,        BOOL, VAL,  1, EL,   0) \
  F(RTP_TCP,              BOOL, VAL,  1, EL,   0) \
  F(RTP_RTSP_TCP,         BOOL, VAL,  1, EL,   0) \
  F(SupportedReceivers,   INT,  VAL,  1, EL,   0) \
  F(MaximumRTSPURILength, INT,  VAL,  1, EL,   0) \
  F(__any,                ANY,  LIST, 0, EL,   0) \
  F(__anyAttribute,       ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__AnalyticsDeviceExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__AnalyticsDeviceCapabilities(F)                \
  F(XAddr,          STR,  VAL, 1, EL,   0)                            \
  F(RuleSupport,    BOOL, PTR, 0, EL,   0)                            \
  F(Extension,      REC,  PTR, 0, EL,   tt__AnalyticsDeviceExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__CapabilitiesExtension2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__CapabilitiesExtension(F)                                     \
  F(Plus,            REC, PTR,  0, EL, tvxt__Plus,                      "tvxt:Plus") \
  F(DeviceIO,        REC, PTR,  0, EL, tt__DeviceIOCapabilities)                     \
  F(Display,         REC, PTR,  0, EL, tt__DisplayCapabilities)                      \
  F(Recording,       REC, PTR,  0, EL, tt__RecordingCapabilities)                    \
  F(Search,          REC, PTR,  0, EL, tt__SearchCapabilities)                       \
  F(Replay,          REC, PTR,  0, EL, tt__ReplayCapabilities)                       \
  F(Receiver,        REC, PTR,  0, EL, tt__ReceiverCapabilities)                     \
  F(AnalyticsDevice, REC, PTR,  0, EL, tt__AnalyticsDeviceCapabilities)              \
  F(Extensions,      REC, PTR,  0, EL, tt__CapabilitiesExtension2)                   \
  F(__any,           ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__Capabilities(F)                           \
  F(Analytics,      REC, PTR, 0, EL,   tt__AnalyticsCapabilities) \
  F(Device,         REC, PTR, 0, EL,   tt__DeviceCapabilities)    \
  F(Events,         REC, PTR, 0, EL,   tt__EventCapabilities)     \
  F(Imaging,        REC, PTR, 0, EL,   tt__ImagingCapabilities)   \
  F(Media,          REC, PTR, 0, EL,   tt__MediaCapabilities)     \
  F(PTZ,            REC, PTR, 0, EL,   tt__PTZCapabilities)       \
  F(Extension,      REC, PTR, 0, EL,   tt__CapabilitiesExtension) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)

#define VESK_FIELDS__tds__GetCapabilities(F)            \
  F(Category, ENUM, ARR, 0, EL, tt__CapabilityCategory)
#define VESK_FIELDS__tds__GetCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, tt__Capabilities)

/* Records of the services and capabilities: X(record); the request and
 * response records come with the operations. */
#define VESK_CAPABILITY_RECORDS(X)              \
  X(tt__OnvifVersion)                           \
  X(_tds__Service_Capabilities)                 \
  X(tds__Service)                               \
  X(tds__NetworkCapabilities)                   \
  X(tds__SecurityCapabilities)                  \
  X(tds__SystemCapabilities)                    \
  X(tds__MiscCapabilities)                      \
  X(tds__DeviceServiceCapabilities)             \
  X(tt__AnalyticsCapabilities)                  \
  X(tt__NetworkCapabilitiesExtension2)          \
  X(tt__NetworkCapabilitiesExtension)           \
  X(tt__NetworkCapabilities)                    \
  X(tt__SystemCapabilitiesExtension2)           \
  X(tt__SystemCapabilitiesExtension)            \
  X(tt__SystemCapabilities)                     \
  X(tt__IOCapabilitiesExtension2)               \
  X(tt__IOCapabilitiesExtension)                \
  X(tt__IOCapabilities)                         \
  X(tt__SecurityCapabilitiesExtension2)         \
  X(tt__SecurityCapabilitiesExtension)          \
  X(tt__SecurityCapabilities)                   \
  X(tt__DeviceCapabilitiesExtension)            \
  X(tt__DeviceCapabilities)                     \
  X(tt__EventCapabilities)                      \
  X(tt__ImagingCapabilities)                    \
  X(tt__RealTimeStreamingCapabilitiesExtension) \
  X(tt__RealTimeStreamingCapabilities)          \
  X(tt__ProfileCapabilities)                    \
  X(tt__MediaCapabilitiesExtension)             \
  X(tt__MediaCapabilities)                      \
  X(tt__PTZCapabilities)                        \
  X(tvxt__PlusExtension)                        \
  X(tvxt__Plus)                                 \
  X(tt__DeviceIOCapabilities)                   \
  X(tt__DisplayCapabilities)                    \
  X(tt__RecordingCapabilities)                  \
  X(tt__SearchCapabilities)                     \
  X(tt__ReplayCapabilities)                     \
  X(tt__ReceiverCapabilities)                   \
  X(tt__AnalyticsDeviceExtension)               \
  X(tt__AnalyticsDeviceCapabilities)            \
  X(tt__CapabilitiesExtension2)                 \
  X(tt__CapabilitiesExtension)                  \
  X(tt__Capabilities)

/* Operations: X(service, operation). */
#define VESK_CAPABILITY_OPERATIONS(X)                                                                                           \
  X(tds, GetServices)            /* request: whether with capabilities; response: each service's namespace, address, version */ \
  X(tds, GetServiceCapabilities) /* request: nothing; response: the device service's network, security, system capabilities */  \
  X(tds, GetCapabilities)        /* request: the capability categories wanted; response: those categories' capabilities */

/* ---- network configuration --------------------------------------------- */

#define VESK_ENUM_tt__NetworkHostType(E) \
  E(tt__NetworkHostType__IPv4, "IPv4")   \
  E(tt__NetworkHostType__IPv6, "IPv6")   \
  E(tt__NetworkHostType__DNS,  "DNS")
#define VESK_ENUM_tt__NetworkProtocolType(E) \
  E(tt__NetworkProtocolType__HTTP,  "HTTP")  \
  E(tt__NetworkProtocolType__HTTPS, "HTTPS") \
  E(tt__NetworkProtocolType__RTSP,  "RTSP")
#define VESK_ENUM_tt__Duplex(E) \
  E(tt__Duplex__Full, "Full")   \
  E(tt__Duplex__Half, "Half")
#define VESK_ENUM_tt__IPv6DHCPConfiguration(E)         \
  E(tt__IPv6DHCPConfiguration__Auto,      "Auto")      \
  E(tt__IPv6DHCPConfiguration__Stateful,  "Stateful")  \
  E(tt__IPv6DHCPConfiguration__Stateless, "Stateless") \
  E(tt__IPv6DHCPConfiguration__Off,       "Off")
#define VESK_ENUM_tt__Dot11StationMode(E)                   \
  E(tt__Dot11StationMode__Ad_hoc,         "Ad-hoc")         \
  E(tt__Dot11StationMode__Infrastructure, "Infrastructure") \
  E(tt__Dot11StationMode__Extended,       "Extended")
#define VESK_ENUM_tt__Dot11SecurityMode(E)       \
  E(tt__Dot11SecurityMode__None,     "None")     \
  E(tt__Dot11SecurityMode__WEP,      "WEP")      \
  E(tt__Dot11SecurityMode__PSK,      "PSK")      \
  E(tt__Dot11SecurityMode__Dot1X,    "Dot1X")    \
  E(tt__Dot11SecurityMode__Extended, "Extended")
#define VESK_ENUM_tt__Dot11Cipher(E)       \
  E(tt__Dot11Cipher__CCMP,     "CCMP")     \
  E(tt__Dot11Cipher__TKIP,     "TKIP")     \
  E(tt__Dot11Cipher__Any,      "Any")      \
  E(tt__Dot11Cipher__Extended, "Extended")
/* Enumerations of the network configuration. */
#define VESK_NETWORK_ENUMS(X)  \
  X(tt__NetworkHostType)       \
  X(tt__NetworkProtocolType)   \
  X(tt__Duplex)                \
  X(tt__IPv6DHCPConfiguration) \
  X(tt__Dot11StationMode)      \
  X(tt__Dot11SecurityMode)     \
  X(tt__Dot11Cipher)

/* Host name, DNS, NTP. */
#define VESK_FIELDS_tt__HostnameInformationExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__HostnameInformation(F)                            \
  F(FromDHCP,       BOOL, VAL, 1, EL,   0)                                \
  F(Name,           STR,  VAL, 0, EL,   0)                                \
  F(Extension,      REC,  PTR, 0, EL,   tt__HostnameInformationExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__DNSInformationExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__DNSInformation(F)                            \
  F(FromDHCP,       BOOL, VAL, 1, EL,   0)                           \
  F(SearchDomain,   STR,  ARR, 0, EL,   0)                           \
  F(DNSFromDHCP,    REC,  ARR, 0, EL,   tt__IPAddress)               \
  F(DNSManual,      REC,  ARR, 0, EL,   tt__IPAddress)               \
  F(Extension,      REC,  PTR, 0, EL,   tt__DNSInformationExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__NetworkHostExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__NetworkHost(F)                            \
  F(Type,           ENUM, VAL, 1, EL,   tt__NetworkHostType)      \
  F(IPv4Address,    STR,  VAL, 0, EL,   0)                        \
  F(IPv6Address,    STR,  VAL, 0, EL,   0)                        \
  F(DNSname,        STR,  VAL, 0, EL,   0)                        \
  F(Extension,      REC,  PTR, 0, EL,   tt__NetworkHostExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__NTPInformationExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__NTPInformation(F)                            \
  F(FromDHCP,       BOOL, VAL, 1, EL,   0)                           \
  F(NTPFromDHCP,    REC,  ARR, 0, EL,   tt__NetworkHost)             \
  F(NTPManual,      REC,  ARR, 0, EL,   tt__NetworkHost)             \
  F(Extension,      REC,  PTR, 0, EL,   tt__NTPInformationExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)

/* Network interfaces. */
#define VESK_FIELDS_tt__NetworkInterfaceInfo(F) \
  F(Name,      STR, VAL, 0, EL, 0)              \
  F(HwAddress, STR, VAL, 1, EL, 0)              \
  F(MTU,       INT, PTR, 0, EL, 0)
#define VESK_FIELDS_tt__NetworkInterfaceConnectionSetting(F) \
  F(AutoNegotiation, BOOL, VAL, 1, EL, 0)                    \
  F(Speed,           INT,  VAL, 1, EL, 0)                    \
  F(Duplex,          ENUM, VAL, 1, EL, tt__Duplex)
#define VESK_FIELDS_tt__NetworkInterfaceLink(F)                            \
  F(AdminSettings, REC, PTR, 1, EL, tt__NetworkInterfaceConnectionSetting) \
  F(OperSettings,  REC, PTR, 1, EL, tt__NetworkInterfaceConnectionSetting) \
  F(InterfaceType, INT, VAL, 1, EL, 0)
#define VESK_FIELDS_tt__PrefixedIPv4Address(F) \
  F(Address,      STR, VAL, 1, EL, 0)          \
  F(PrefixLength, INT, VAL, 1, EL, 0)
#define VESK_FIELDS_tt__PrefixedIPv6Address(F) \
  F(Address,      STR, VAL, 1, EL, 0)          \
  F(PrefixLength, INT, VAL, 1, EL, 0)
#define VESK_FIELDS_tt__IPv4Configuration(F)                      \
  F(Manual,         REC,  ARR,  0, EL,   tt__PrefixedIPv4Address) \
  F(LinkLocal,      REC,  PTR,  0, EL,   tt__PrefixedIPv4Address) \
  F(FromDHCP,       REC,  PTR,  0, EL,   tt__PrefixedIPv4Address) \
  F(DHCP,           BOOL, VAL,  1, EL,   0)                       \
  F(__any,          ANY,  LIST, 0, EL,   0)                       \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__IPv6ConfigurationExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__IPv6Configuration(F)                                \
  F(AcceptRouterAdvert, BOOL, PTR, 0, EL,   0)                              \
  F(DHCP,               ENUM, VAL, 1, EL,   tt__IPv6DHCPConfiguration)      \
  F(Manual,             REC,  ARR, 0, EL,   tt__PrefixedIPv6Address)        \
  F(LinkLocal,          REC,  ARR, 0, EL,   tt__PrefixedIPv6Address)        \
  F(FromDHCP,           REC,  ARR, 0, EL,   tt__PrefixedIPv6Address)        \
  F(FromRA,             REC,  ARR, 0, EL,   tt__PrefixedIPv6Address)        \
  F(Extension,          REC,  PTR, 0, EL,   tt__IPv6ConfigurationExtension) \
  F(__anyAttribute,     ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__IPv4NetworkInterface(F)       \
  F(Enabled, BOOL, VAL, 1, EL, 0)                     \
  F(Config,  REC,  PTR, 1, EL, tt__IPv4Configuration)
#define VESK_FIELDS_tt__IPv6NetworkInterface(F)       \
  F(Enabled, BOOL, VAL, 1, EL, 0)                     \
  F(Config,  REC,  PTR, 0, EL, tt__IPv6Configuration)

/* Wireless settings. */
#define VESK_FIELDS_tt__Dot3Configuration(F) \
  F(__any,          ANY, LIST, 0, EL,   0)   \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__Dot11PSKSetExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__Dot11PSKSet(F)                           \
  F(Key,            HEX, PTR, 0, EL,   "tt:Dot11PSK")            \
  F(Passphrase,     STR, VAL, 0, EL,   0)                        \
  F(Extension,      REC, PTR, 0, EL,   tt__Dot11PSKSetExtension) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__Dot11SecurityConfigurationExtension(F) \
  F(__any,          ANY, LIST, 0, EL,   0)                     \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__Dot11SecurityConfiguration(F)                             \
  F(Mode,           ENUM,  VAL, 1, EL,   tt__Dot11SecurityMode)                   \
  F(Algorithm,      ENUM,  PTR, 0, EL,   tt__Dot11Cipher)                         \
  F(PSK,            REC,   PTR, 0, EL,   tt__Dot11PSKSet)                         \
  F(Dot1X,          TOKEN, VAL, 0, EL,   0)                                       \
  F(Extension,      REC,   PTR, 0, EL,   tt__Dot11SecurityConfigurationExtension) \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__Dot11Configuration(F)                             \
  F(SSID,           HEX,   VAL,  1, EL,   "tt:Dot11SSIDType")             \
  F(Mode,           ENUM,  VAL,  1, EL,   tt__Dot11StationMode)           \
  F(Alias,          TOKEN, VAL,  1, EL,   0)                              \
  F(Priority,       STR,   VAL,  1, EL,   0)                              \
  F(Security,       REC,   PTR,  1, EL,   tt__Dot11SecurityConfiguration) \
  F(__any,          ANY,   LIST, 0, EL,   0)                              \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__NetworkInterfaceExtension2(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__NetworkInterfaceExtension(F)                 \
  F(InterfaceType, INT, VAL,  1, EL, 0)                              \
  F(Dot3,          REC, ARR,  0, EL, tt__Dot3Configuration)          \
  F(Dot11,         REC, ARR,  0, EL, tt__Dot11Configuration)         \
  F(Extension,     REC, PTR,  0, EL, tt__NetworkInterfaceExtension2) \
  F(__any,         ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__NetworkInterface(F)                            \
  F(Enabled,        BOOL, VAL, 1, EL,   0)                             \
  F(Info,           REC,  PTR, 0, EL,   tt__NetworkInterfaceInfo)      \
  F(Link,           REC,  PTR, 0, EL,   tt__NetworkInterfaceLink)      \
  F(IPv4,           REC,  PTR, 0, EL,   tt__IPv4NetworkInterface)      \
  F(IPv6,           REC,  PTR, 0, EL,   tt__IPv6NetworkInterface)      \
  F(Extension,      REC,  PTR, 0, EL,   tt__NetworkInterfaceExtension) \
  F(token,          STR,  VAL, 1, ATTR, 0)                             \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)

/* Settings a client applies to an interface. */
#define VESK_FIELDS_tt__IPv4NetworkInterfaceSetConfiguration(F) \
  F(Enabled, BOOL, PTR, 0, EL, 0)                               \
  F(Manual,  REC,  ARR, 0, EL, tt__PrefixedIPv4Address)         \
  F(DHCP,    BOOL, PTR, 0, EL, 0)
#define VESK_FIELDS_tt__IPv6NetworkInterfaceSetConfiguration(F)      \
  F(Enabled,            BOOL, PTR, 0, EL, 0)                         \
  F(AcceptRouterAdvert, BOOL, PTR, 0, EL, 0)                         \
  F(Manual,             REC,  ARR, 0, EL, tt__PrefixedIPv6Address)   \
  F(DHCP,               ENUM, PTR, 0, EL, tt__IPv6DHCPConfiguration)
#define VESK_FIELDS_tt__NetworkInterfaceSetConfigurationExtension2(F) \
  F(IPv4NetworkGateway, STR, VAL, 1, EL, 0)
#define VESK_FIELDS_tt__NetworkInterfaceSetConfigurationExtension(F)             \
  F(Dot3,      REC, ARR,  0, EL, tt__Dot3Configuration)                          \
  F(Dot11,     REC, ARR,  0, EL, tt__Dot11Configuration)                         \
  F(Extension, REC, PTR,  0, EL, tt__NetworkInterfaceSetConfigurationExtension2) \
  F(__any,     ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__NetworkInterfaceSetConfiguration(F)                            \
  F(Enabled,        BOOL, PTR, 0, EL,   0)                                             \
  F(Link,           REC,  PTR, 0, EL,   tt__NetworkInterfaceConnectionSetting)         \
  F(MTU,            INT,  PTR, 0, EL,   0)                                             \
  F(IPv4,           REC,  PTR, 0, EL,   tt__IPv4NetworkInterfaceSetConfiguration)      \
  F(IPv6,           REC,  PTR, 0, EL,   tt__IPv6NetworkInterfaceSetConfiguration)      \
  F(Extension,      REC,  PTR, 0, EL,   tt__NetworkInterfaceSetConfigurationExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)

/* Protocols and the default gateway. */
#define VESK_FIELDS_tt__NetworkProtocolExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__NetworkProtocol(F)                            \
  F(Name,           ENUM, VAL, 1, EL,   tt__NetworkProtocolType)      \
  F(Enabled,        BOOL, VAL, 1, EL,   0)                            \
  F(Port,           INT,  ARR, 1, EL,   0)                            \
  F(Extension,      REC,  PTR, 0, EL,   tt__NetworkProtocolExtension) \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__NetworkGateway(F) \
  F(IPv4Address, STR, ARR, 0, EL, 0)      \
  F(IPv6Address, STR, ARR, 0, EL, 0)

/* Requests and responses. */
#define VESK_FIELDS__tds__GetHostname(F)
#define VESK_FIELDS__tds__GetHostnameResponse(F)                   \
  F(HostnameInformation, REC, PTR, 1, EL, tt__HostnameInformation)
#define VESK_FIELDS__tds__SetHostname(F) \
  F(Name, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tds__SetHostnameResponse(F)
#define VESK_FIELDS__tds__GetDNS(F)
#define VESK_FIELDS__tds__GetDNSResponse(F)              \
  F(DNSInformation, REC, PTR, 1, EL, tt__DNSInformation)
#define VESK_FIELDS__tds__SetDNS(F)                \
  F(FromDHCP,     BOOL, VAL, 1, EL, 0)             \
  F(SearchDomain, STR,  ARR, 0, EL, 0)             \
  F(DNSManual,    REC,  ARR, 0, EL, tt__IPAddress)
#define VESK_FIELDS__tds__SetDNSResponse(F)
#define VESK_FIELDS__tds__GetNTP(F)
#define VESK_FIELDS__tds__GetNTPResponse(F)              \
  F(NTPInformation, REC, PTR, 1, EL, tt__NTPInformation)
#define VESK_FIELDS__tds__SetNTP(F)               \
  F(FromDHCP,  BOOL, VAL, 1, EL, 0)               \
  F(NTPManual, REC,  ARR, 0, EL, tt__NetworkHost)
#define VESK_FIELDS__tds__SetNTPResponse(F)
#define VESK_FIELDS__tds__GetNetworkInterfaces(F)
#define VESK_FIELDS__tds__GetNetworkInterfacesResponse(F)     \
  F(NetworkInterfaces, REC, ARR, 0, EL, tt__NetworkInterface)
#define VESK_FIELDS__tds__SetNetworkInterfaces(F)                              \
  F(InterfaceToken,   TOKEN, VAL, 1, EL, 0)                                    \
  F(NetworkInterface, REC,   PTR, 1, EL, tt__NetworkInterfaceSetConfiguration)
#define VESK_FIELDS__tds__SetNetworkInterfacesResponse(F) \
  F(RebootNeeded, BOOL, VAL, 1, EL, 0)
#define VESK_FIELDS__tds__GetNetworkProtocols(F)
#define VESK_FIELDS__tds__GetNetworkProtocolsResponse(F)    \
  F(NetworkProtocols, REC, ARR, 0, EL, tt__NetworkProtocol)
#define VESK_FIELDS__tds__GetNetworkDefaultGateway(F)
#define VESK_FIELDS__tds__GetNetworkDefaultGatewayResponse(F) \
  F(NetworkGateway, REC, PTR, 1, EL, tt__NetworkGateway)
#define VESK_FIELDS__tds__SetNetworkDefaultGateway(F) \
  F(IPv4Address, STR, ARR, 0, EL, 0)                  \
  F(IPv6Address, STR, ARR, 0, EL, 0)
#define VESK_FIELDS__tds__SetNetworkDefaultGatewayResponse(F)

/* Records of the network configuration: X(record). */
#define VESK_NETWORK_RECORDS(X)                     \
  X(tt__HostnameInformationExtension)               \
  X(tt__HostnameInformation)                        \
  X(tt__DNSInformationExtension)                    \
  X(tt__DNSInformation)                             \
  X(tt__NetworkHostExtension)                       \
  X(tt__NetworkHost)                                \
  X(tt__NTPInformationExtension)                    \
  X(tt__NTPInformation)                             \
  X(tt__NetworkInterfaceInfo)                       \
  X(tt__NetworkInterfaceConnectionSetting)          \
  X(tt__NetworkInterfaceLink)                       \
  X(tt__PrefixedIPv4Address)                        \
  X(tt__PrefixedIPv6Address)                        \
  X(tt__IPv4Configuration)                          \
  X(tt__IPv6ConfigurationExtension)                 \
  X(tt__IPv6Configuration)                          \
  X(tt__IPv4NetworkInterface)                       \
  X(tt__IPv6NetworkInterface)                       \
  X(tt__Dot3Configuration)                          \
  X(tt__Dot11PSKSetExtension)                       \
  X(tt__Dot11PSKSet)                                \
  X(tt__Dot11SecurityConfigurationExtension)        \
  X(tt__Dot11SecurityConfiguration)                 \
  X(tt__Dot11Configuration)                         \
  X(tt__NetworkInterfaceExtension2)                 \
  X(tt__NetworkInterfaceExtension)                  \
  X(tt__NetworkInterface)                           \
  X(tt__IPv4NetworkInterfaceSetConfiguration)       \
  X(tt__IPv6NetworkInterfaceSetConfiguration)       \
  X(tt__NetworkInterfaceSetConfigurationExtension2) \
  X(tt__NetworkInterfaceSetConfigurationExtension)  \
  X(tt__NetworkInterfaceSetConfiguration)           \
  X(tt__NetworkProtocolExtension)                   \
  X(tt__NetworkProtocol)                            \
  X(tt__NetworkGateway)

#define VESK_NETWORK_OPERATIONS(X)                                                                                            \
  X(tds, GetHostname)              /* request: nothing; response: the host name and whether it comes from DHCP */             \
  X(tds, SetHostname)              /* request: the new host name; response: nothing */                                        \
  X(tds, GetDNS)                   /* request: nothing; response: DNS from DHCP or manual, search domains and servers */      \
  X(tds, SetDNS)                   /* request: whether from DHCP, the search domains and manual servers; response: nothing */ \
  X(tds, GetNTP)                   /* request: nothing; response: NTP from DHCP or manual, and the NTP servers */             \
  X(tds, SetNTP)                   /* request: whether from DHCP and the manual NTP servers; response: nothing */             \
  X(tds, GetNetworkInterfaces)     /* request: nothing; response: every network interface, its link and IP settings */        \
  X(tds, SetNetworkInterfaces)     /* request: an interface token, its new settings; response: whether a reboot is needed */  \
  X(tds, GetNetworkProtocols)      /* request: nothing; response: HTTP, HTTPS and RTSP, each on or off, and their ports */    \
  X(tds, GetNetworkDefaultGateway) /* request: nothing; response: the IPv4 and IPv6 default gateways */                       \
  X(tds, SetNetworkDefaultGateway) /* request: the IPv4 and IPv6 gateway addresses; response: nothing */

#define VESK_DECLARE_ENUMS VESK_CAPABILITY_ENUMS
#define VESK_DECLARE_RECORDS VESK_CAPABILITY_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_CAPABILITY_OPERATIONS
#include "vesk/declare.h"
/* The tables a host's own records may carry (vesk/describe.hpp). */
#define VESK_NETWORK_EXPORTED(X) X(tt__NetworkProtocol)
#define VESK_DECLARE_EXPORTED VESK_NETWORK_EXPORTED
#define VESK_DECLARE_ENUMS VESK_NETWORK_ENUMS
#define VESK_DECLARE_RECORDS VESK_NETWORK_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_NETWORK_OPERATIONS
#include "vesk/declare.h"

#endif
