// SPDX-License-Identifier: MIT
// Device-IO service.  GetAudioSources and GetVideoSources read and write the
// media service's request and response elements, GetRelayOutputs and
// SetRelayOutputState the device service's, with the same descriptors.
#include "services/deviceio/deviceio_records.h"

VESK_DEVICEIO_RECORDS(VESK_DESCRIBE)
VESK_DEVICEIO_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_DEVICEIO_OPERATIONS(VESK_SKELETON_X)
VESK_DEVICEIO_BORROWED(VESK_BORROWED_SKELETON_X)
