// Media service skeletons.  The GetVideoSources and GetAudioSources request
// and response records are shared with the device-IO skeletons of the same
// names (their descriptors are in media_records.h).
#include "core/skeleton.h"
#include "services/media/media_records.h"

#define VESK_MEDIA_SKELETON(OP) \
  VESK_SKELETON(trt, OP, _trt__##OP, "trt:" #OP, _trt__##OP##Response, "trt:" #OP "Response")
VESK_MEDIA_OPERATIONS(VESK_MEDIA_SKELETON)
