// Descriptors of the device-IO records.  The relay records are the device
// service's (services/device/relay.h), the source messages the media
// service's (services/media/media_records.h).
#pragma once

#include "services/device/relay.h"
#include "services/media/media_records.h"
#include "vesk/deviceio.h"

VESK_DEVICEIO_RECORDS(VESK_DESC_DECL)
VESK_DEVICEIO_OPERATIONS(VESK_MESSAGES_DECL)
