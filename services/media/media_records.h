// Descriptors of the media records and enumerations, for the services that
// embed them (PTZ, imaging, device IO, replay, plus).
#pragma once

#include "schema/common.h"
#include "vesk/media.h"

#define VESK_ENUM_DECL_X(NAME, TYPE) VESK_ENUM_DECL(NAME)
VESK_MEDIA_ENUMS(VESK_ENUM_DECL_X)
VESK_MEDIA_TRANSPORT(VESK_DESC_DECL_X)
VESK_MEDIA_RECORDS(VESK_DESC_DECL_X)
VESK_MEDIA_MESSAGES(VESK_DESC_DECL_X)

namespace vesk {
// Deepest nesting of "tt:Tunnel" elements the transport reader accepts below
// a "tt:Transport"; deeper input fails with SOAP_LEVEL before any handler
// runs.  The reader recurses once per level and a client chooses the depth.
constexpr int kMaxTunnelDepth = 8;
}  // namespace vesk
