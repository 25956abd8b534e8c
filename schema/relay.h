// SPDX-License-Identifier: MIT
// Descriptors of the relay records, shared by the services that embed them
// (the device, device-IO and plus services).
#pragma once

#include "core/skeleton.h"
#include "schema/common.h"
#include "vesk/relay.h"

VESK_RELAY_ENUMS(VESK_ENUM_DECL)
VESK_RELAY_RECORDS(VESK_DESC_DECL)
