// SPDX-License-Identifier: MIT
// Descriptors of the media records and enumerations, shared by the services
// that embed them (media, PTZ, imaging, device IO, events, receiver, replay,
// plus).
#pragma once

#include "core/skeleton.h"
#include "schema/common.h"
#include "vesk/media.h"

VESK_MEDIA_ENUMS(VESK_ENUM_DECL)
VESK_MEDIA_RECORDS(VESK_DESC_DECL)

namespace vesk {
// Deepest nesting of "tt:Tunnel" elements the transport reader accepts below
// a "tt:Transport"; deeper input fails with SOAP_LEVEL before any handler
// runs.  The reader recurses once per level and a client chooses the depth.
constexpr int kMaxTunnelDepth = 8;
}  // namespace vesk
