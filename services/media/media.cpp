// Media service skeletons.  The GetVideoSources and GetAudioSources request
// and response records are shared with the device-IO skeletons of the same
// names (their descriptors are in media_records.h).
#include "services/media/media_records.h"

VESK_MEDIA_OPERATIONS(VESK_SKELETON_X)
