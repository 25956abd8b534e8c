// Media records: sources, profiles, configurations, stream setup, encoder
// options and on-screen display.
#include "services/media/media_records.h"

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

}  // namespace

template <>
constexpr vesk::Hooks vesk::hooks<struct tt__Transport> = {read_transport};

VESK_MEDIA_RECORDS(VESK_DESCRIBE)
VESK_MEDIA_OPERATIONS(VESK_DESCRIBE_MESSAGES)
