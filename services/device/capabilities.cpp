// Device service: the services list and the capability trees.
#include "core/skeleton.h"
#include "schema/common.h"
#include "vesk/device_config.h"

VESK_DESCRIBE_ENUM(tt__CapabilityCategory, "tt:CapabilityCategory", false)
VESK_CAPABILITY_RECORDS(VESK_DESC_DECL_X)
VESK_CAPABILITY_RECORDS(VESK_DESCRIBE_X)

#define VESK_CAPABILITY_SKELETON(OP) \
  VESK_SKELETON(tds, OP, _tds__##OP, "tds:" #OP, _tds__##OP##Response, "tds:" #OP "Response")
VESK_CAPABILITY_OPERATIONS(VESK_CAPABILITY_SKELETON)
