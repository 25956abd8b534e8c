// Device-IO service.  GetAudioSources and GetVideoSources read and write the
// media service's request and response elements, GetRelayOutputs and
// SetRelayOutputState the device service's, with the same descriptors.
#include "services/deviceio/deviceio_records.h"

#include "core/skeleton.h"

VESK_DEVICEIO_RECORDS(VESK_DESCRIBE_X)
VESK_DEVICEIO_MESSAGES(VESK_DESCRIBE_X)

#define VESK_DEVICEIO_SKELETON(OP, REQ, REQTAG, RESP, RESPTAG) VESK_SKELETON(tmd, OP, REQ, REQTAG, RESP, RESPTAG)
VESK_DEVICEIO_OPERATIONS(VESK_DEVICEIO_SKELETON)
