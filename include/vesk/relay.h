/*
 * Relay outputs: the relay records and the device service's relay
 * operations.  The device-IO and plus services answer with the same records
 * and, for GetRelayOutputs and SetRelayOutputState, the same request and
 * response elements.
 */
#ifndef VESK_RELAY_H
#define VESK_RELAY_H

#include "vesk/server.h"
#include "vesk/tt.h"

#define VESK_ENUM_tt__RelayMode(E) E(tt__RelayMode__Monostable, "Monostable") E(tt__RelayMode__Bistable, "Bistable")
#define VESK_ENUM_tt__RelayIdleState(E) E(tt__RelayIdleState__closed, "closed") E(tt__RelayIdleState__open, "open")
#define VESK_ENUM_tt__RelayLogicalState(E) \
  E(tt__RelayLogicalState__active, "active") E(tt__RelayLogicalState__inactive, "inactive")
VESK_ENUM(tt__RelayMode)
VESK_ENUM(tt__RelayIdleState)
VESK_ENUM(tt__RelayLogicalState)

#define VESK_FIELDS_tt__RelayOutputSettings(F)                                            \
  F(ENUM, Mode, "tt:Mode", 1, tt__RelayMode) F(STR, DelayTime, "tt:DelayTime", 1, 0)       \
  F(ENUM, IdleState, "tt:IdleState", 1, tt__RelayIdleState)
#define VESK_FIELDS_tt__RelayOutput(F)                                                    \
  F(REC, Properties, "tt:Properties", 1, tt__RelayOutputSettings)                          \
  F(ANYA, __any, "", 0, 0) F(ATTR_STR, token, "token", 1, 0)                               \
  F(ANYATTR, __anyAttribute, "", 0, 0)

#define VESK_FIELDS__tds__GetRelayOutputs(F)
#define VESK_FIELDS__tds__GetRelayOutputsResponse(F) \
  F(RECA, RelayOutputs, "tds:RelayOutputs", 0, tt__RelayOutput)
#define VESK_FIELDS__tds__SetRelayOutputSettings(F)                                       \
  F(TOKEN, RelayOutputToken, "tds:RelayOutputToken", 1, 0)                                 \
  F(REC, Properties, "tds:Properties", 1, tt__RelayOutputSettings)
#define VESK_FIELDS__tds__SetRelayOutputSettingsResponse(F)
#define VESK_FIELDS__tds__SetRelayOutputState(F)                                          \
  F(TOKEN, RelayOutputToken, "tds:RelayOutputToken", 1, 0)                                 \
  F(ENUM, LogicalState, "tds:LogicalState", 1, tt__RelayLogicalState)
#define VESK_FIELDS__tds__SetRelayOutputStateResponse(F)

/* Records of this header: X(name, schema type name). */
#define VESK_RELAY_RECORDS(X)                                                             \
  X(tt__RelayOutputSettings, "tt:RelayOutputSettings") X(tt__RelayOutput, "tt:RelayOutput") \
  X(_tds__GetRelayOutputs, "") X(_tds__GetRelayOutputsResponse, "")                       \
  X(_tds__SetRelayOutputSettings, "") X(_tds__SetRelayOutputSettingsResponse, "")         \
  X(_tds__SetRelayOutputState, "") X(_tds__SetRelayOutputStateResponse, "")

/* The device service's relay operations (request _tds__<operation>,
 * response _tds__<operation>Response). */
#define VESK_RELAY_OPERATIONS(X) X(GetRelayOutputs) X(SetRelayOutputSettings) X(SetRelayOutputState)

VESK_RELAY_RECORDS(VESK_STRUCT_X)

VESK_EXTERN_C_BEGIN
#define VESK_RELAY_DECLARE_OP(OP) VESK_DECLARE_OPERATION(tds, OP, _tds__##OP, _tds__##OP##Response)
VESK_RELAY_OPERATIONS(VESK_RELAY_DECLARE_OP)
VESK_EXTERN_C_END

#endif
