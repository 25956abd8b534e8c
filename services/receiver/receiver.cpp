// SPDX-License-Identifier: MIT
// Receiver service: capabilities and the receiver list, and the tables of
// their records.
#include "services/receiver/receiver_records.h"

VESK_RECEIVER_ENUMS(VESK_DESCRIBE_ENUM)
VESK_RECEIVER_RECORDS(VESK_DESCRIBE)
VESK_RECEIVER_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_RECEIVER_OPERATIONS(VESK_SKELETON_X)
