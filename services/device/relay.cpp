// Relay outputs: the relay records and the device service's relay operations.
#include "services/device/relay.h"

VESK_RELAY_ENUMS(VESK_DESCRIBE_ENUM)
VESK_RELAY_RECORDS(VESK_DESCRIBE)
VESK_RELAY_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_RELAY_OPERATIONS(VESK_SKELETON_X)
