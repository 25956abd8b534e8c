// Device service: host name, DNS, NTP, network interfaces, protocols and the
// default gateway.
#include "core/skeleton.h"
#include "schema/common.h"
#include "vesk/device_config.h"

VESK_DESCRIBE_ENUM(tt__NetworkHostType, "tt:NetworkHostType", false)
VESK_DESCRIBE_ENUM(tt__NetworkProtocolType, "tt:NetworkProtocolType", false)
VESK_DESCRIBE_ENUM(tt__Duplex, "tt:Duplex", false)
VESK_DESCRIBE_ENUM(tt__IPv6DHCPConfiguration, "tt:IPv6DHCPConfiguration", false)
VESK_DESCRIBE_ENUM(tt__Dot11StationMode, "tt:Dot11StationMode", false)
VESK_DESCRIBE_ENUM(tt__Dot11SecurityMode, "tt:Dot11SecurityMode", false)
VESK_DESCRIBE_ENUM(tt__Dot11Cipher, "tt:Dot11Cipher", false)
VESK_NETWORK_RECORDS(VESK_DESC_DECL_X)
VESK_NETWORK_RECORDS(VESK_DESCRIBE_X)

#define VESK_NETWORK_SKELETON(OP) \
  VESK_SKELETON(tds, OP, _tds__##OP, "tds:" #OP, _tds__##OP##Response, "tds:" #OP "Response")
VESK_NETWORK_OPERATIONS(VESK_NETWORK_SKELETON)
