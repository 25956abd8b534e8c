// SPDX-License-Identifier: MIT
// PTZ service skeletons: nodes, configurations, moves, auxiliary commands,
// presets and preset tours.
#include "services/ptz/ptz_records.h"

VESK_PTZ_OPERATIONS(VESK_SKELETON_X)
