// Device service: host name, DNS, NTP, network interfaces, protocols and the
// default gateway.
#include "core/skeleton.h"
#include "schema/common.h"
#include "vesk/device_config.h"

VESK_NETWORK_ENUMS(VESK_DESCRIBE_ENUM)
VESK_NETWORK_RECORDS(VESK_DESC_DECL)
VESK_NETWORK_OPERATIONS(VESK_MESSAGES_DECL)
VESK_NETWORK_RECORDS(VESK_DESCRIBE)
VESK_NETWORK_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_NETWORK_OPERATIONS(VESK_SKELETON_X)
