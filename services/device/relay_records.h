// SPDX-License-Identifier: MIT
// Descriptors of the device service's relay messages, which the device-IO
// skeletons of the same names share.
#pragma once

#include "schema/relay.h"

VESK_RELAY_OPERATIONS(VESK_MESSAGES_DECL)
