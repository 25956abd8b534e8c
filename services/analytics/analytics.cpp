// SPDX-License-Identifier: MIT
// Analytics service: the analytics-engine (modules) and rule-engine (rules)
// skeletons over the tan records, and the tables of those records.
#include "services/analytics/analytics_records.h"

VESK_ANALYTICS_RECORDS(VESK_DESCRIBE)
VESK_ANALYTICS_OPERATIONS(VESK_BORROWED_SKELETON_X)
