// SPDX-License-Identifier: MIT
// Media records: sources, profiles, configurations, stream setup, encoder
// options and on-screen display.
#include "schema/media.h"

VESK_MEDIA_ENUMS(VESK_DESCRIBE_ENUM)

namespace {

// Tunnels open below the outermost transport being read on this thread.
// Readers run on the caller's thread, one element at a time, so a counter
// per thread follows the nesting of the transport being read.
thread_local int tunnel_depth = -1;

// The transport reader: the generic reading, refused once the nesting of
// "tt:Tunnel" elements passes the limit, so that a client cannot drive the
// recursion (one reader frame per level) into the thread's stack limit.
int read_transport(struct soap *soap, const char *tag, void *rec) {
  if (tunnel_depth >= vesk::kMaxTunnelDepth) return soap->error = SOAP_LEVEL;
  ++tunnel_depth;
  int rc = vesk::read_children(soap, tag, &vesk_desc_tt__Transport, rec);
  --tunnel_depth;
  return rc;
}

// Tunnels open below the outermost transport being written on this thread.
thread_local int tunnel_write_depth = -1;

// The transport writer: "tt:Protocol", then the tunnel nested as
// "tt:Tunnel" down to the first null one.  The same nesting bound as the
// reader's, so that a tunnel chain a host built too deep (or into a loop)
// fails with SOAP_LEVEL instead of recursing without end.
int write_transport(struct soap *soap, const char *, const void *rec) {
  const auto *t = static_cast<const struct tt__Transport *>(rec);
  const vesk::FieldDesc *rows = vesk_desc_tt__Transport.fields;
  const char *protocol = vesk::enum_to_s(soap, &vesk_enum_tt__TransportProtocol, t->Protocol);
  if (soap_outstring(soap, rows[0].name, -1, const_cast<char *const *>(&protocol), "", vesk::kTypeString))
    return soap->error;
  if (!t->Tunnel) return SOAP_OK;
  if (tunnel_write_depth >= vesk::kMaxTunnelDepth - 1) return soap->error = SOAP_LEVEL;
  ++tunnel_write_depth;
  int rc = vesk::write_record(soap, rows[1].name, -1, t->Tunnel, &vesk_desc_tt__Transport, "");
  --tunnel_write_depth;
  return rc;
}

}  // namespace

// The writer puts out only the table's own names ("tt:").
template <>
constexpr vesk::Hooks vesk::hooks<struct tt__Transport> = {read_transport, write_transport, nullptr, 0};

VESK_MEDIA_RECORDS(VESK_DESCRIBE)
VESK_MEDIA_EXPORTED(VESK_EXPORT_RECORD)
