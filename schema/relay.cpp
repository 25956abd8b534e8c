// SPDX-License-Identifier: MIT
// The relay records and their enumerations.
#include "schema/relay.h"

VESK_RELAY_ENUMS(VESK_DESCRIBE_ENUM)
VESK_RELAY_RECORDS(VESK_DESCRIBE)
