// Descriptors of the relay records, for the services that embed them (the
// device, device-IO and plus services).
#pragma once

#include "schema/common.h"
#include "vesk/relay.h"

VESK_ENUM_DECL(tt__RelayMode)
VESK_ENUM_DECL(tt__RelayIdleState)
VESK_ENUM_DECL(tt__RelayLogicalState)
VESK_RELAY_RECORDS(VESK_DESC_DECL_X)
