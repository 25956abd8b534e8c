// SPDX-License-Identifier: MIT
// Descriptors of the plus records and enumerations: tracks, privacy masks,
// the PTZ area, the plus video encoder, inputs and channels.  The relay
// records are the common schema's (schema/relay.h), the polygon,
// vector, range and address records the common schema's.
#pragma once

#include "core/skeleton.h"
#include "schema/relay.h"
#include "vesk/plus.h"

VESK_PLUS_ENUMS(VESK_ENUM_DECL)
VESK_PLUS_RECORDS(VESK_DESC_DECL)
VESK_PLUS_OPERATIONS(VESK_MESSAGES_DECL)
VESK_PLUS_NAMED_OPERATIONS(VESK_NAMED_MESSAGES_DECL)
