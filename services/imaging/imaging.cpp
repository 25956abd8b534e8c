// SPDX-License-Identifier: MIT
// Imaging service: capabilities, settings, options and focus moves.
#include "services/imaging/imaging_records.h"

VESK_IMAGING_RECORDS(VESK_DESCRIBE)
VESK_IMAGING_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_IMAGING_OPERATIONS(VESK_SKELETON_X)
