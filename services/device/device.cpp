// Device service: identity, date and time, scopes and maintenance.
#include "core/skeleton.h"
#include "schema/common.h"
#include "vesk/device.h"

// The enumerations come first, then VESK_DEVICE_RECORDS is expanded twice, declarations before
// definitions, so that one record's table can refer to another that stands later in the list.
VESK_DESCRIBE_ENUM(tt__SetDateTimeType, "tt:SetDateTimeType", false)
VESK_DESCRIBE_ENUM(tt__FactoryDefaultType, "tt:FactoryDefaultType", false)
VESK_DESCRIBE_ENUM(tt__ScopeDefinition, "tt:ScopeDefinition", false)
VESK_DEVICE_RECORDS(VESK_DESC_DECL_X)
VESK_DEVICE_RECORDS(VESK_DESCRIBE_X)

#define VESK_DEVICE_SKELETON(OP) \
  VESK_SKELETON(tds, OP, _tds__##OP, "tds:" #OP, _tds__##OP##Response, "tds:" #OP "Response")
VESK_DEVICE_OPERATIONS(VESK_DEVICE_SKELETON)
