// SPDX-License-Identifier: MIT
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

#define VESK_ENUM_tt__RelayMode(E)           \
  E(tt__RelayMode__Monostable, "Monostable") \
  E(tt__RelayMode__Bistable,   "Bistable")
#define VESK_ENUM_tt__RelayIdleState(E)   \
  E(tt__RelayIdleState__closed, "closed") \
  E(tt__RelayIdleState__open,   "open")
#define VESK_ENUM_tt__RelayLogicalState(E)       \
  E(tt__RelayLogicalState__active,   "active")   \
  E(tt__RelayLogicalState__inactive, "inactive")
/* Enumerations of this header. */
#define VESK_RELAY_ENUMS(X)  \
  X(tt__RelayMode)           \
  X(tt__RelayIdleState)      \
  X(tt__RelayLogicalState)

#define VESK_FIELDS_tt__RelayOutputSettings(F)       \
  F(Mode,      ENUM, VAL, 1, EL, tt__RelayMode)      \
  F(DelayTime, STR,  VAL, 1, EL, 0)                  \
  F(IdleState, ENUM, VAL, 1, EL, tt__RelayIdleState)
#define VESK_FIELDS_tt__RelayOutput(F)                           \
  F(Properties,     REC, PTR,  1, EL,   tt__RelayOutputSettings) \
  F(__any,          ANY, LIST, 0, EL,   0)                       \
  F(token,          STR, VAL,  1, ATTR, 0)                       \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)

#define VESK_FIELDS__tds__GetRelayOutputs(F)
#define VESK_FIELDS__tds__GetRelayOutputsResponse(F) \
  F(RelayOutputs, REC, ARR, 0, EL, tt__RelayOutput)
#define VESK_FIELDS__tds__SetRelayOutputSettings(F)               \
  F(RelayOutputToken, TOKEN, VAL, 1, EL, 0)                       \
  F(Properties,       REC,   PTR, 1, EL, tt__RelayOutputSettings)
#define VESK_FIELDS__tds__SetRelayOutputSettingsResponse(F)
#define VESK_FIELDS__tds__SetRelayOutputState(F)                \
  F(RelayOutputToken, TOKEN, VAL, 1, EL, 0)                     \
  F(LogicalState,     ENUM,  VAL, 1, EL, tt__RelayLogicalState)
#define VESK_FIELDS__tds__SetRelayOutputStateResponse(F)

/* Records of this header: X(record); the request and response records
 * come with the operations. */
#define VESK_RELAY_RECORDS(X) \
  X(tt__RelayOutputSettings)  \
  X(tt__RelayOutput)

/* The device service's relay operations: X(service, operation). */
#define VESK_RELAY_OPERATIONS(X)                                                                                 \
  X(tds, GetRelayOutputs)        /* request: nothing; response: every relay output with its settings */          \
  X(tds, SetRelayOutputSettings) /* request: a relay output token, mode, delay, idle state; response: nothing */ \
  X(tds, SetRelayOutputState)    /* request: a relay output token, active or inactive; response: nothing */

#define VESK_DECLARE_ENUMS VESK_RELAY_ENUMS
#define VESK_DECLARE_RECORDS VESK_RELAY_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_RELAY_OPERATIONS
#include "vesk/declare.h"

#endif
