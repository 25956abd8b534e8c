// SPDX-License-Identifier: MIT
// Replay service: records and skeletons.
#include "services/replay/replay_records.h"

VESK_REPLAY_RECORDS(VESK_DESCRIBE)
VESK_REPLAY_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_REPLAY_OPERATIONS(VESK_SKELETON_X)
