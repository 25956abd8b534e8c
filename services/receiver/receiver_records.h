// SPDX-License-Identifier: MIT
// Descriptors of the receiver records (the stream setup and transport are
// the media service's).
#pragma once

#include "schema/media.h"
#include "vesk/receiver.h"

VESK_RECEIVER_ENUMS(VESK_ENUM_DECL)
VESK_RECEIVER_RECORDS(VESK_DESC_DECL)
VESK_RECEIVER_OPERATIONS(VESK_MESSAGES_DECL)
