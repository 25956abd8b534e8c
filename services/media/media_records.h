// SPDX-License-Identifier: MIT
// Descriptors of the media service's messages.  The GetVideoSources and
// GetAudioSources request and response records are shared with the
// device-IO skeletons of the same names.
#pragma once

#include "schema/media.h"

VESK_MEDIA_OPERATIONS(VESK_MESSAGES_DECL)
