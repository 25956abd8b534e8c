// SPDX-License-Identifier: MIT
// Plus records: the generic tables of the tracks, privacy masks, PTZ area,
// plus video encoder, inputs and channels, and of the operations' messages.
#include "services/plus/plus_records.h"

VESK_PLUS_ENUMS(VESK_DESCRIBE_ENUM)
VESK_PLUS_RECORDS(VESK_DESCRIBE)
VESK_PLUS_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_PLUS_NAMED_OPERATIONS(VESK_DESCRIBE_NAMED_MESSAGES)
