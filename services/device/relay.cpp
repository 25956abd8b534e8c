// SPDX-License-Identifier: MIT
// Relay outputs: the device service's relay operations (the relay records
// are the common schema's, schema/relay.h).
#include "services/device/relay_records.h"

VESK_RELAY_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_RELAY_OPERATIONS(VESK_SKELETON_X)
