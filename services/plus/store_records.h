// SPDX-License-Identifier: MIT
// Descriptors of the recorder half of the plus records (the search state,
// the polygon, vector and IP address records are shared with other services).
#pragma once

#include "core/skeleton.h"
#include "schema/common.h"
#include "services/search/search_records.h"
#include "vesk/plus_store.h"

VESK_PLUS_STORE_ENUMS(VESK_ENUM_DECL)
VESK_DESC_DECL(xsd__base64Binary)
VESK_PLUS_STORE_RECORDS(VESK_DESC_DECL)
VESK_PLUS_STORE_OPERATIONS(VESK_MESSAGES_DECL)
