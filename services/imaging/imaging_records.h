// SPDX-License-Identifier: MIT
// Descriptors of the imaging records (the settings records are the media
// service's, schema/media.h).
#pragma once

#include "schema/media.h"
#include "vesk/imaging.h"

VESK_IMAGING_RECORDS(VESK_DESC_DECL)
VESK_IMAGING_OPERATIONS(VESK_MESSAGES_DECL)
