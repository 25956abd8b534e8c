// SPDX-License-Identifier: MIT
// Descriptors of the PTZ records and enumerations (the configuration and the
// EFlip and Reverse modes are the media service's, the vectors and spaces the
// common schema's).
#pragma once

#include "schema/media.h"
#include "vesk/ptz.h"

VESK_PTZ_ENUMS(VESK_ENUM_DECL)
VESK_PTZ_RECORDS(VESK_DESC_DECL)
VESK_PTZ_OPERATIONS(VESK_MESSAGES_DECL)

namespace vesk {
// Longest tt:AuxiliaryData text a SendAuxiliaryCommand request may carry, in
// characters; longer data fails the read with SOAP_LENGTH.
constexpr size_t kMaxAuxiliaryData = 128;
}  // namespace vesk
