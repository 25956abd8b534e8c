// SPDX-License-Identifier: MIT
// Plus service skeletons: tracks, privacy masks, the PTZ area, the plus
// video encoder, inputs, relays, channel information and capabilities.
#include "services/plus/plus_records.h"

VESK_PLUS_OPERATIONS(VESK_SKELETON_X)
VESK_PLUS_NAMED_OPERATIONS(VESK_NAMED_SKELETON_X)
