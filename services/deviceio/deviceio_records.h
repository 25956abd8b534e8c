// SPDX-License-Identifier: MIT
// Descriptors of the device-IO records.  The relay records are the common
// schema's (schema/relay.h), the relay and source messages the device and
// media services' (services/device/relay_records.h,
// services/media/media_records.h).
#pragma once

#include "services/device/relay_records.h"
#include "services/media/media_records.h"
#include "vesk/deviceio.h"

VESK_DEVICEIO_RECORDS(VESK_DESC_DECL)
VESK_DEVICEIO_OPERATIONS(VESK_MESSAGES_DECL)
