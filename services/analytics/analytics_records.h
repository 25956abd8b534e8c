// SPDX-License-Identifier: MIT
// Descriptors of the analytics records (modules and rules are the common
// schema's tt__Config).
#pragma once

#include "core/skeleton.h"
#include "schema/common.h"
#include "vesk/analytics.h"

VESK_ANALYTICS_RECORDS(VESK_DESC_DECL)
