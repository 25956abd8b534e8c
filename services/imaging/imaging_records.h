// Descriptors of the imaging records (the settings records are the media
// service's, services/media/media_records.h).
#pragma once

#include "services/media/media_records.h"
#include "vesk/imaging.h"

VESK_IMAGING_RECORDS(VESK_DESC_DECL)
VESK_IMAGING_OPERATIONS(VESK_MESSAGES_DECL)
