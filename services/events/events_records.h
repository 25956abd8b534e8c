// SPDX-License-Identifier: MIT
// Descriptors of the event records (the filter records are the common and
// media ones, the endpoint references the addressing headers').
#pragma once

#include "core/skeleton.h"
#include "schema/media.h"
#include "vesk/events.h"

VESK_HEADER_RECORDS(VESK_DESC_DECL)
VESK_EVENTS_ENUMS(VESK_ENUM_DECL)
VESK_EVENTS_RECORDS(VESK_DESC_DECL)
