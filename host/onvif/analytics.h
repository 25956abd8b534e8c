// SPDX-License-Identifier: MIT
// The video analytics configuration record, for the media profiles that
// carry it.
#pragma once

#include <stdsoap2.h>

#include "vesk_server.h"

namespace vesk_camera {

// The camera's one analytics configuration with its modules and rules as
// they are now, bound by `use_count` profiles; false when the context's
// memory runs out.  Takes the analytics lock.
bool analytics_configuration_record(struct soap *soap, int use_count, struct tt__VideoAnalyticsConfiguration *out);

}  // namespace vesk_camera
