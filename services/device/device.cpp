// SPDX-License-Identifier: MIT
// Device service: identity, date and time, scopes and maintenance.
#include "core/skeleton.h"
#include "schema/common.h"
#include "vesk/device.h"

VESK_DEVICE_ENUMS(VESK_DESCRIBE_ENUM)
VESK_DEVICE_RECORDS(VESK_DESC_DECL)
VESK_DEVICE_OPERATIONS(VESK_MESSAGES_DECL)
VESK_DEVICE_RECORDS(VESK_DESCRIBE)
VESK_DEVICE_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_DEVICE_OPERATIONS(VESK_SKELETON_X)
