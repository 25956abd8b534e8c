// SPDX-License-Identifier: MIT
// Descriptors of the replay records (the stream setup is the media
// service's, with its transport reader).
#pragma once

#include "core/skeleton.h"
#include "schema/media.h"
#include "vesk/replay.h"

VESK_REPLAY_RECORDS(VESK_DESC_DECL)
VESK_REPLAY_OPERATIONS(VESK_MESSAGES_DECL)
