// SPDX-License-Identifier: MIT
// Media service skeletons and the descriptors of their messages.
#include "services/media/media_records.h"

VESK_MEDIA_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_MEDIA_OPERATIONS(VESK_SKELETON_X)
