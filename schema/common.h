// SPDX-License-Identifier: MIT
// Descriptors of the common records, for the services that embed them.
#pragma once

#include "core/codec.h"
#include "vesk/tt.h"

VESK_COMMON_ENUMS(VESK_ENUM_DECL)
VESK_COMMON_RECORDS(VESK_DESC_DECL)
