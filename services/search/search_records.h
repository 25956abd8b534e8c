// SPDX-License-Identifier: MIT
// Descriptors of the recording search records (the found events are the
// event service's notification messages, the encodings the media service's).
#pragma once

#include "core/skeleton.h"
#include "services/events/events_records.h"
#include "vesk/search.h"

VESK_SEARCH_ENUMS(VESK_ENUM_DECL)
VESK_SEARCH_RECORDS(VESK_DESC_DECL)
VESK_SEARCH_OPERATIONS(VESK_MESSAGES_DECL)
