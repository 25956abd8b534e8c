/*
 * Defines the tt__IPType enumeration table and the common records' descriptors.
 */
#include "schema/common.h"

VESK_DESCRIBE_ENUM(tt__IPType, "tt:IPType", false)
VESK_COMMON_RECORDS(VESK_DESCRIBE_X)
