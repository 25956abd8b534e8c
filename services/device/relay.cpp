// Relay outputs: the relay records and the device service's relay operations.
#include "services/device/relay.h"

#include "core/skeleton.h"

VESK_DESCRIBE_ENUM(tt__RelayMode, "tt:RelayMode", false)
VESK_DESCRIBE_ENUM(tt__RelayIdleState, "tt:RelayIdleState", false)
VESK_DESCRIBE_ENUM(tt__RelayLogicalState, "tt:RelayLogicalState", false)
VESK_RELAY_RECORDS(VESK_DESCRIBE_X)

#define VESK_RELAY_SKELETON(OP) \
  VESK_SKELETON(tds, OP, _tds__##OP, "tds:" #OP, _tds__##OP##Response, "tds:" #OP "Response")
VESK_RELAY_OPERATIONS(VESK_RELAY_SKELETON)
