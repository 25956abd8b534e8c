// SPDX-License-Identifier: MIT
// Device service handlers: the services the camera offers, their addresses,
// versions and capabilities.  Addresses are built from the address the
// request reached, so a client on any of the camera's addresses gets URLs it
// can use.
#include <string>

#include "host/onvif/companion.h"
#include "host/sim/relays.h"
#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/net/connection.h"
#include "host/onvif/reply.h"
#include "vesk_server.h"

using vesk_camera::Access;
using vesk_camera::code;
using vesk_camera::eom;
using vesk_camera::fresh;
using vesk_camera::fresh_array;
using vesk_camera::receiver_fault;
using vesk_camera::sender_fault;
using vesk_camera::text;

using vesk_camera::flag;

namespace {

// The ONVIF version every service of the camera implements.
constexpr int kMajor = 2, kMinor = 60;

// A service the library serves: namespace, path below the camera's address,
// and its capabilities element for GetServices (literal XML).
struct ServiceEntry {
  // The members point at string literals, which live as long as the program. That is why
  // GetServices can place ns and capabilities in a reply without copying them.
  const char *ns;
  const char *path;
  // Fixed text that goes out as it stands, so a value that also appears in a structure built below
  // has to be changed in both places.
  const char *capabilities;
};

// TLS12 is "true" when the camera serves over TLS.
#define VESK_DEVICE_CAPABILITIES(TLS12)                                                                        \
    "<tds:Capabilities>"                                                                                       \
    "<tds:Network IPFilter=\"false\" ZeroConfiguration=\"false\" IPVersion6=\"true\" DynDNS=\"false\""         \
    " Dot11Configuration=\"true\" HostnameFromDHCP=\"false\" NTP=\"1\" DHCPv6=\"false\"/>"                     \
    "<tds:Security TLS1.0=\"false\" TLS1.1=\"false\" TLS1.2=\"" TLS12 "\" OnboardKeyGeneration=\"false\""      \
    " AccessPolicyConfig=\"false\" DefaultAccessPolicy=\"false\" Dot1X=\"false\" RemoteUserHandling=\"false\"" \
    " X.509Token=\"false\" SAMLToken=\"false\" KerberosToken=\"false\" UsernameToken=\"true\""                 \
    " HttpDigest=\"true\" RELToken=\"false\" MaxUsers=\"16\"/>"                                                \
    "<tds:System DiscoveryResolve=\"false\" DiscoveryBye=\"false\" RemoteDiscovery=\"false\""                  \
    " SystemBackup=\"false\" SystemLogging=\"false\" FirmwareUpgrade=\"true\" HttpFirmwareUpgrade=\"true\""    \
    " HttpSystemBackup=\"false\" HttpSystemLogging=\"false\" HttpSupportInformation=\"false\"/>"               \
    "</tds:Capabilities>"
// The argument is joined to its neighbours as a string literal, so it cannot be a value known at
// run time. This is why both variants exist as constants.
const char kDeviceCapabilities[] = VESK_DEVICE_CAPABILITIES("false");
// Chosen by GetServices for the device service when the request came over a secure connection.
const char kDeviceCapabilitiesTls[] = VESK_DEVICE_CAPABILITIES("true");
#undef VESK_DEVICE_CAPABILITIES

// Points at the variant without TLS; GetServices swaps in the other one when needed. The entry
// also gives GetCapabilities the device service's path.
const ServiceEntry kDevice = {"http://www.onvif.org/ver10/device/wsdl", "/onvif/device_service",
                              kDeviceCapabilities};
// The profile limit of 2 is repeated in kMedia2 and in media_capabilities(), and the three have to
// agree.
const ServiceEntry kMedia = {
    "http://www.onvif.org/ver10/media/wsdl", "/onvif/media_service",
    "<trt:Capabilities SnapshotUri=\"true\" OSD=\"true\"><trt:ProfileCapabilities MaximumNumberOfProfiles=\"2\"/>"
    "<trt:StreamingCapabilities RTPMulticast=\"true\" RTP_TCP=\"true\" RTP_RTSP_TCP=\"true\"/></trt:Capabilities>"};
// The companion set's Media2 service over the same profiles and encoders
// (host/onvif/companion_media2.cpp).
const ServiceEntry kMedia2 = {
    "http://www.onvif.org/ver20/media/wsdl", "/onvif/media2_service",
    "<tr2:Capabilities SnapshotUri=\"true\" Rotation=\"false\" VideoSourceMode=\"false\" OSD=\"false\""
    " Mask=\"false\"><tr2:ProfileCapabilities MaximumNumberOfProfiles=\"2\""
    " ConfigurationsSupported=\"VideoSource AudioSource VideoEncoder PTZ\"/><tr2:StreamingCapabilities"
    " RTSPStreaming=\"true\" RTPMulticast=\"true\" RTP_RTSP_TCP=\"true\" NonAggregateControl=\"false\"/>"
    "</tr2:Capabilities>"};
// GetCapabilities reports just the address of this service, so the capabilities text is seen
// through GetServices alone.
const ServiceEntry kImaging = {"http://www.onvif.org/ver20/imaging/wsdl", "/onvif/imaging_service",
                               "<timg:Capabilities ImageStabilization=\"false\"/>"};
// The relay count is written out here, while the GetCapabilities reply takes it from
// Relays::kCount. A change to that constant has to be repeated in this text.
const ServiceEntry kDeviceIo = {
    "http://www.onvif.org/ver10/deviceIO/wsdl", "/onvif/deviceio_service",
    "<tmd:Capabilities VideoSources=\"1\" VideoOutputs=\"0\" AudioSources=\"1\" AudioOutputs=\"0\""
    " RelayOutputs=\"2\" SerialPorts=\"0\" DigitalInputs=\"2\"/>"};
const ServiceEntry kPtz = {"http://www.onvif.org/ver20/ptz/wsdl", "/onvif/ptz_service",
                           "<tptz:Capabilities EFlip=\"false\" Reverse=\"false\" GetCompatibleConfigurations=\"false\"/>"};
// The GetCapabilities reply has no element for this service, so a client finds it through
// GetServices.
const ServiceEntry kPlus = {"http://www.onvif.org/ver10/plus/wsdl", "/onvif/plus_service",
                            "<tvx:Capabilities PTZTrack=\"true\" PrivacyMask=\"true\" H265=\"true\" SVAC=\"true\""
                            " OperationPtzArea=\"true\"/>"};
// The three WS values are set again in GetCapabilities, and both replies should tell a client the
// same.
const ServiceEntry kEvents = {
    "http://www.onvif.org/ver10/events/wsdl", "/onvif/events_service",
    "<tev:Capabilities WSSubscriptionPolicySupport=\"false\" WSPullPointSupport=\"true\""
    " WSPausableSubscriptionManagerInterfaceSupport=\"true\" MaxNotificationProducers=\"64\""
    " MaxPullPoints=\"64\" PersistentNotificationStorage=\"false\"/>"};
// Rule and module support are repeated in the GetCapabilities reply.
const ServiceEntry kAnalytics = {
    "http://www.onvif.org/ver20/analytics/wsdl", "/onvif/analytics_service",
    "<tan:Capabilities RuleSupport=\"true\" AnalyticsModuleSupport=\"true\""
    " CellBasedSceneDescriptionSupported=\"false\"/>"};
// The receivers' values (host/onvif/receiver.cpp).
constexpr int kReceivers = 2, kMaxRtspUriLength = 256;
// The 2 and the 256 in the text are kReceivers and kMaxRtspUriLength spelled out. GetCapabilities
// uses the constants, so a new value has to be entered in both.
const ServiceEntry kReceiver = {
    "http://www.onvif.org/ver10/receiver/wsdl", "/onvif/receiver_service",
    "<trv:Capabilities RTP_Multicast=\"false\" RTP_TCP=\"true\" RTP_RTSP_TCP=\"true\" SupportedReceivers=\"2\""
    " MaximumRTSPURILength=\"256\"/>"};
// MetadataSearch is also set in the GetCapabilities reply and has to stay the same there.
const ServiceEntry kSearch = {"http://www.onvif.org/ver10/search/wsdl", "/onvif/search_service",
                              "<tse:Capabilities MetadataSearch=\"false\" GeneralStartEvents=\"false\"/>"};
// The companion set's recording service over the recording store (three
// recordings, each with its job; host/onvif/companion_recording.cpp).
const ServiceEntry kRecording = {"http://www.onvif.org/ver10/recording/wsdl", "/onvif/recording_service",
                                 "<trc:Capabilities DynamicRecordings=\"false\" DynamicTracks=\"false\""
                                 " Encoding=\"H264 JPEG G711 AAC\" MaxRecordings=\"3\" MaxRecordingJobs=\"3\""
                                 " Options=\"true\" MetadataRecording=\"true\"/>"};
const ServiceEntry kReplay = {"http://www.onvif.org/ver10/replay/wsdl", "/onvif/replay_service",
                              "<trp:Capabilities ReversePlayback=\"false\" SessionTimeoutRange=\"10 600\""
                              " RTP_RTSP_TCP=\"true\"/>"};

// Every service the library serves, the device service first.
const ServiceEntry *const kServices[] = {
    &kDevice,
    &kMedia,
    &kMedia2,
    &kImaging,
    &kDeviceIo,
    &kPtz,
    &kEvents,
    &kAnalytics,
    &kReceiver,
    &kSearch,
    &kRecording,
    &kReplay,
    &kPlus,
};
// Taken from the array, so an entry added to kServices appears in GetServices without further
// changes. GetCapabilities names its services one by one and does not follow the table.
constexpr size_t kServiceCount = sizeof kServices / sizeof kServices[0];

// Optional numbers are pointers in the reply structures, so each value needs its own object. The
// result is null when the allocation fails.
int *number(struct soap *soap, int value) {
  auto *i = fresh<int>(soap);
  if (i) *i = value;
  return i;
}

// The device service's capabilities, the same values as kDeviceCapabilities (TLS1.2 as served).
struct tds__DeviceServiceCapabilities *device_service_capabilities(struct soap *soap) {
  auto *c = fresh<struct tds__DeviceServiceCapabilities>(soap);
  auto *n = fresh<struct tds__NetworkCapabilities>(soap);
  auto *s = fresh<struct tds__SecurityCapabilities>(soap);
  auto *y = fresh<struct tds__SystemCapabilities>(soap);
  // One test covers the four structures, and the caller turns a null result into an out of memory
  // reply.
  if (!c || !n || !s || !y) return nullptr;
  // flag() with a soap argument yields a pointer, because these attributes are optional and a null
  // one would mean that the value is not given.
  n->IPFilter = flag(soap, false), n->ZeroConfiguration = flag(soap, false), n->IPVersion6 = flag(soap, true);
  n->DynDNS = flag(soap, false), n->Dot11Configuration = flag(soap, true), n->HostnameFromDHCP = flag(soap, false);
  n->NTP = number(soap, 1), n->DHCPv6 = flag(soap, false);
  // The loop walks over the addresses of the pointer members, so each gets a flag object of its
  // own. In these names _x002e stands for a dot, which makes TLS1_x002e2 the attribute TLS1.2.
  for (xsd__boolean **b : {&s->TLS1_x002e0, &s->TLS1_x002e1, &s->TLS1_x002e2, &s->OnboardKeyGeneration,
                           &s->AccessPolicyConfig, &s->DefaultAccessPolicy, &s->Dot1X, &s->RemoteUserHandling,
                           &s->X_x002e509Token, &s->SAMLToken, &s->KerberosToken, &s->RELToken})
    *b = flag(soap, false);
  // Has to come after the loop, which also sets this member to false. The value follows the
  // connection of the request, in step with the choice between the two literal texts.
  s->TLS1_x002e2 = flag(soap, vesk_camera::ConnectionLayer::secure(soap));
  s->UsernameToken = flag(soap, true), s->HttpDigest = flag(soap, true);
  // The literal text states 16, so it has to be changed together with kMaxUsers.
  s->MaxUsers = number(soap, static_cast<int>(vesk_camera::kMaxUsers));
  // The two firmware upgrade members are missing from this list on purpose of value: they are the
  // ones set to true below.
  for (xsd__boolean **b : {&y->DiscoveryResolve, &y->DiscoveryBye, &y->RemoteDiscovery, &y->SystemBackup,
                           &y->SystemLogging, &y->HttpSystemBackup, &y->HttpSystemLogging, &y->HttpSupportInformation})
    *b = flag(soap, false);
  y->FirmwareUpgrade = flag(soap, true), y->HttpFirmwareUpgrade = flag(soap, true);
  c->Network = n, c->Security = s, c->System = y;
  return c;
}

// The path begins with a slash and is appended directly, so the base has to end after the host or
// port. The joined string is a temporary, so the reply depends on text() making a copy.
char *address(struct soap *soap, const std::string &base, const ServiceEntry &s) { return text(soap, base + s.path); }

// The form GetCapabilities uses, with types other than those of device_service_capabilities(). The
// network, firmware and TLS values appear in both and have to agree.
struct tt__DeviceCapabilities *device_capabilities(struct soap *soap, const std::string &base) {
  auto *d = fresh<struct tt__DeviceCapabilities>(soap);
  auto *n = fresh<struct tt__NetworkCapabilities>(soap);
  auto *nx = fresh<struct tt__NetworkCapabilitiesExtension>(soap);
  auto *y = fresh<struct tt__SystemCapabilities>(soap);
  auto *yx = fresh<struct tt__SystemCapabilitiesExtension>(soap);
  auto *v = fresh_array<struct tt__OnvifVersion>(soap, 2);
  auto *io = fresh<struct tt__IOCapabilities>(soap);
  auto *s = fresh<struct tt__SecurityCapabilities>(soap);
  // Tested before the first write, so the structures can be filled in without further checks.
  if (!d || !n || !nx || !y || !yx || !v || !io || !s) return nullptr;
  d->XAddr = address(soap, base, kDevice);
  n->IPFilter = flag(soap, false), n->ZeroConfiguration = flag(soap, false), n->IPVersion6 = flag(soap, true);
  n->DynDNS = flag(soap, false);
  nx->Dot11Configuration = flag(soap, true);
  n->Extension = nx;
  y->FirmwareUpgrade = xsd__boolean__true_;
  // Major and minor number: 2.60 as in GetServices, followed by 2.40 as a second supported
  // version.
  v[0] = {kMajor, kMinor};
  v[1] = {2, 40};
  // Must equal the number of elements allocated for v and filled in above.
  y->__sizeSupportedVersions = 2;
  y->SupportedVersions = v;
  yx->HttpFirmwareUpgrade = flag(soap, true), yx->HttpSystemBackup = flag(soap, false);
  yx->HttpSystemLogging = flag(soap, false), yx->HttpSupportInformation = flag(soap, false);
  y->Extension = yx;
  io->InputConnectors = number(soap, 0);
  // Taken from the relay simulation itself, so this reply follows a change in the number of
  // relays.
  io->RelayOutputs = number(soap, static_cast<int>(vesk_camera::Relays::kCount));
  // True only when this request arrived over TLS, so the same camera code answers differently
  // depending on how it is served.
  s->TLS1_x002e2 = vesk_camera::ConnectionLayer::secure(soap) ? xsd__boolean__true_ : xsd__boolean__false_;
  d->Network = n, d->System = y, d->IO = io, d->Security = s;
  return d;
}

// Repeats the streaming values and the profile limit of kMedia's text as structures, for the
// GetCapabilities reply.
struct tt__MediaCapabilities *media_capabilities(struct soap *soap, const std::string &base) {
  auto *m = fresh<struct tt__MediaCapabilities>(soap);
  auto *st = fresh<struct tt__RealTimeStreamingCapabilities>(soap);
  auto *x = fresh<struct tt__MediaCapabilitiesExtension>(soap);
  auto *p = fresh<struct tt__ProfileCapabilities>(soap);
  if (!m || !st || !x || !p) return nullptr;
  m->XAddr = address(soap, base, kMedia);
  st->RTPMulticast = flag(soap, true), st->RTP_TCP = flag(soap, true);
  st->RTP_RTSP_TCP = flag(soap, true);
  // A plain number and not a pointer, so it needs no allocation.
  p->MaximumNumberOfProfiles = 2;
  x->ProfileCapabilities = p;
  m->StreamingCapabilities = st, m->Extension = x;
  return m;
}

}  // namespace

VESK_HANDLER(__tds__GetServices, request, response) {
  // Whatever is not an explicit false asks for the capabilities.
  bool include = code(request->IncludeCapability) != xsd__boolean__false_;
  // Built once and used for the whole list, so the addresses in one reply share the same host and
  // port.
  const std::string base = vesk_camera::base_url(soap);
  auto *out = fresh_array<struct tds__Service>(soap, kServiceCount);
  if (!out) return eom(soap);
  for (size_t i = 0; i < kServiceCount; ++i) {
    const ServiceEntry &s = *kServices[i];
    // The cast is there because the reply type wants a writable pointer. The text is a constant
    // and must not be changed through it.
    out[i].Namespace = const_cast<char *>(s.ns);
    out[i].XAddr = address(soap, base, s);
    out[i].Version = fresh<struct tt__OnvifVersion>(soap);
    // Either allocation failing ends the request, and the version is written only after this test.
    if (!out[i].XAddr || !out[i].Version) return eom(soap);
    *out[i].Version = {kMajor, kMinor};
    if (include) {
      if (!(out[i].Capabilities = fresh<struct _tds__Service_Capabilities>(soap))) return eom(soap);
      // Compares addresses and not contents: the table holds pointers to the constants, so the
      // device entry is recognised by identity. Other services keep their one text even over TLS.
      const bool tls = &s == &kDevice && vesk_camera::ConnectionLayer::secure(soap);
      out[i].Capabilities->__any = const_cast<char *>(tls ? kDeviceCapabilitiesTls : s.capabilities);
    }
  }
  // Count and array are attached once the last entry is complete, so a failure on the way leaves
  // no partial list in the response.
  response->__sizeService = static_cast<int>(kServiceCount);
  response->Service = out;
  return SOAP_OK;
}

VESK_HANDLER(__tds__GetServiceCapabilities, request, response) {
  // A null result means that one of its structures could not be allocated.
  if (!(response->Capabilities = device_service_capabilities(soap))) return eom(soap);
  return SOAP_OK;
}

VESK_HANDLER(__tds__GetCapabilities, request, response) {
  // No category means all of them.
  bool all = request->__sizeCategory == 0, device = all, media = all, imaging = all, events = all,
       ptz = all, analytics = all;
  // Categories add up: Media followed by PTZ reports both, and a repeated one changes nothing. The
  // loop runs to the end even after All, so an unknown category behind it is still refused.
  for (int i = 0; i < request->__sizeCategory; ++i) {
    switch (code(request->Category[i])) {
      // Sets all as well, which alone opens the extension blocks further down. Naming the six
      // categories one by one therefore gives a reply without the extension.
      case tt__CapabilityCategory__All: all = device = media = imaging = events = ptz = analytics = true; break;
      case tt__CapabilityCategory__Device: device = true; break;
      case tt__CapabilityCategory__Media:
        media = true;
        break;
      case tt__CapabilityCategory__Imaging:
        imaging = true;
        break;
      case tt__CapabilityCategory__Events:
        events = true;
        break;
      case tt__CapabilityCategory__PTZ:
        ptz = true;
        break;
      case tt__CapabilityCategory__Analytics:
        analytics = true;
        break;
      default:
        // One unknown category refuses the whole request, before any part of the reply has been
        // allocated.
        return sender_fault(soap, "ter:InvalidArgVal", nullptr, "Unknown capability category");
    }
  }
  const std::string base = vesk_camera::base_url(soap);
  auto *c = response->Capabilities = fresh<struct tt__Capabilities>(soap);
  if (!c) return eom(soap);
  // The result is stored and tested in one step, and a category that was not asked for is not
  // built at all.
  if (device && !(c->Device = device_capabilities(soap, base))) return eom(soap);
  if (media && !(c->Media = media_capabilities(soap, base))) return eom(soap);
  if (imaging) {
    // The order matters: the second half writes through c->Imaging and runs only when the
    // allocation before it succeeded.
    if (!(c->Imaging = fresh<struct tt__ImagingCapabilities>(soap)) || !(c->Imaging->XAddr = address(soap, base, kImaging)))
      return eom(soap);
  }
  if (ptz) {
    if (!(c->PTZ = fresh<struct tt__PTZCapabilities>(soap)) || !(c->PTZ->XAddr = address(soap, base, kPtz)))
      return eom(soap);
  }
  if (events) {
    auto *ev = c->Events = fresh<struct tt__EventCapabilities>(soap);
    if (!ev || !(ev->XAddr = address(soap, base, kEvents))) return eom(soap);
    // The same three values as in kEvents: no subscription policy, but pull points and pausable
    // subscriptions.
    ev->WSSubscriptionPolicySupport = xsd__boolean__false_;
    ev->WSPullPointSupport = xsd__boolean__true_;
    ev->WSPausableSubscriptionManagerInterfaceSupport = xsd__boolean__true_;
  }
  if (analytics) {
    auto *an = c->Analytics = fresh<struct tt__AnalyticsCapabilities>(soap);
    if (!an || !(an->XAddr = address(soap, base, kAnalytics))) return eom(soap);
    // Both values match the text in kAnalytics.
    an->RuleSupport = xsd__boolean__true_;
    an->AnalyticsModuleSupport = xsd__boolean__true_;
  }
  // Device IO is reported with everything else, in the extension.
  if (all) {
    auto *x = fresh<struct tt__CapabilitiesExtension>(soap);
    auto *io = fresh<struct tt__DeviceIOCapabilities>(soap);
    // The extension is attached to the reply after this test, so a failure leaves c->Extension
    // unset.
    if (!x || !io || !(io->XAddr = address(soap, base, kDeviceIo))) return eom(soap);
    io->VideoSources = 1, io->AudioSources = 1, io->RelayOutputs = static_cast<int>(vesk_camera::Relays::kCount);
    x->DeviceIO = io;
    c->Extension = x;
  }
  // So is the receiver service.
  if (all) {
    // Continues the extension the block above attached; a new one in its place would lose the
    // Device IO part. The fallback to fresh() lets the block work without the one before it.
    auto *x = c->Extension ? c->Extension : fresh<struct tt__CapabilitiesExtension>(soap);
    auto *rv = fresh<struct tt__ReceiverCapabilities>(soap);
    if (!x || !rv || !(rv->XAddr = address(soap, base, kReceiver))) return eom(soap);
    rv->RTP_Multicast = xsd__boolean__false_, rv->RTP_TCP = xsd__boolean__true_;
    rv->RTP_RTSP_TCP = xsd__boolean__true_;
    // The constants behind the numbers in kReceiver's text.
    rv->SupportedReceivers = kReceivers, rv->MaximumRTSPURILength = kMaxRtspUriLength;
    x->Receiver = rv;
    c->Extension = x;
  }
  // Recording search and replay are reported with everything else, in the
  // extension.
  if (all) {
    // Picks up the same extension again, now holding Device IO and the receiver.
    auto *x = c->Extension ? c->Extension : fresh<struct tt__CapabilitiesExtension>(soap);
    auto *se = fresh<struct tt__SearchCapabilities>(soap);
    auto *rp = fresh<struct tt__ReplayCapabilities>(soap);
    // Evaluated from left to right, so both structures are known to exist before their addresses
    // are written.
    if (!x || !se || !rp || !(se->XAddr = address(soap, base, kSearch)) || !(rp->XAddr = address(soap, base, kReplay)))
      return eom(soap);
    se->MetadataSearch = xsd__boolean__false_;
    x->Search = se, x->Replay = rp;
    // Allocated and tested on its own, after search and replay are already linked to the
    // extension.
    auto *rc = fresh<struct tt__RecordingCapabilities>(soap);
    if (!rc || !(rc->XAddr = address(soap, base, kRecording))) return eom(soap);
    rc->ReceiverSource = xsd__boolean__false_, rc->MediaProfileSource = xsd__boolean__true_;
    // Both values repeat those in kRecording: clients cannot add recordings or tracks.
    rc->DynamicRecordings = xsd__boolean__false_, rc->DynamicTracks = xsd__boolean__false_;
    rc->MaxStringLength = 64;
    x->Recording = rc;
    // Changes nothing when the extension was already attached; it matters when this block had to
    // create it.
    c->Extension = x;
  }
  return SOAP_OK;
}

