// SPDX-License-Identifier: MIT
// Receiver service handlers: the camera's receivers, a fixed list that
// GetReceivers, GetReceiver and the capabilities (SupportedReceivers) all
// take from the same table.
#include <cstring>
#include <iterator>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/onvif/reply.h"
#include "vesk/receiver.h"
#include "vesk_server.h"

using vesk_camera::constant;
using vesk_camera::eom;
using vesk_camera::fresh;
using vesk_camera::fresh_array;
using vesk_camera::sender_fault;

using vesk_camera::flag;

namespace {

// Answers the receiver requests from one constant table, so there is no lock and no state carried
// between calls. Listing and lookup both pass table rows through receiver(), which builds the
// nested configuration in the soap context's memory, and a failed allocation ends the handler with
// eom(). Token and URI strings are not copied: replies point straight at the table's literals.
constexpr int kMaxRtspUriLength = 256;

// One receiver: its token, connection mode, the URI it receives and how.
// The second one reaches its source with RTSP tunnelled through HTTP.
struct ReceiverEntry {
  const char *token;
  enum tt__ReceiverMode mode;
  const char *uri;
  enum tt__StreamType stream;
  enum tt__TransportProtocol protocol;
  bool tunnel;  // through HTTP
};
constexpr ReceiverEntry kReceivers[] = {
    {"Receiver_1", tt__ReceiverMode__AutoConnect, "rtsp://192.0.2.10:554/stream1", tt__StreamType__RTP_Unicast,
     tt__TransportProtocol__RTSP, false},
    {"Receiver_2", tt__ReceiverMode__NeverConnect, "rtsp://192.0.2.11/live", tt__StreamType__RTP_Unicast,
     tt__TransportProtocol__RTSP, true},
};
// Counted from the table, now 2, so a new row reaches both the list and the announced
// SupportedReceivers without a second number to update.
constexpr int kReceiverCount = static_cast<int>(std::size(kReceivers));

// Fills `out` with receiver `e`; false when memory runs out.
bool receiver(struct soap *soap, const ReceiverEntry &e, struct tt__Receiver *out) {
  // `out` is written only after every allocation has succeeded, so a false return leaves it
  // untouched.
  auto *config = fresh<struct tt__ReceiverConfiguration>(soap);
  auto *setup = fresh<struct tt__StreamSetup>(soap);
  auto *transport = fresh<struct tt__Transport>(soap);
  if (!config || !setup || !transport) return false;
  transport->Protocol = e.protocol;
  // Receiver_2 gets RTSP with HTTP nested beneath it; for Receiver_1 the zero fill of fresh()
  // leaves Tunnel null.
  if (e.tunnel) {
    if (!(transport->Tunnel = fresh<struct tt__Transport>(soap))) return false;
    transport->Tunnel->Protocol = tt__TransportProtocol__HTTP;
  }
  setup->Stream = e.stream;
  setup->Transport = transport;
  config->Mode = e.mode;
  config->MediaUri = constant(e.uri);
  config->StreamSetup = setup;
  out->Token = constant(e.token);
  out->Configuration = config;
  return true;
}


}  // namespace

VESK_HANDLER(__trv__GetServiceCapabilities, request, response) {
  auto *c = fresh<struct trv__Capabilities>(soap);
  auto *length = fresh<int>(soap);
  // flag() returns a pointer, so a stored false is still non-null here and only a failed
  // allocation trips the test.
  if (!c || !length || !(c->RTP_Multicast = flag(soap, false)) || !(c->RTP_TCP = flag(soap, true)) ||
      !(c->RTP_RTSP_TCP = flag(soap, true)))
    return eom(soap);
  *length = kMaxRtspUriLength;
  c->SupportedReceivers = kReceiverCount;
  c->MaximumRTSPURILength = length;
  response->Capabilities = c;
  return SOAP_OK;
}

VESK_HANDLER(__trv__GetReceivers, request, response) {
  // fresh_array() also returns null for a count of zero, so this check relies on the table having
  // at least one row.
  auto *out = fresh_array<struct tt__Receiver>(soap, kReceiverCount);
  if (!out) return eom(soap);
  for (int i = 0; i < kReceiverCount; ++i)
    if (!receiver(soap, kReceivers[i], &out[i])) return eom(soap);
  response->__sizeReceivers = kReceiverCount;
  response->Receivers = out;
  return SOAP_OK;
}

VESK_HANDLER(__trv__GetReceiver, request, response) {
  for (const ReceiverEntry &e : kReceivers) {
    // A missing token skips every row before strcmp can see the null, and so ends in the same
    // fault as an unknown one. The match is exact and case-sensitive.
    if (!request->ReceiverToken || std::strcmp(request->ReceiverToken, e.token)) continue;
    auto *r = fresh<struct tt__Receiver>(soap);
    if (!r || !receiver(soap, e, r)) return eom(soap);
    response->Receiver = r;
    return SOAP_OK;
  }
  return sender_fault(soap, "ter:InvalidArgVal", "ter:UnknownToken", "No receiver has this token");
}

