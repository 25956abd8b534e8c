// The PTZ configuration record of the simulated node, for the PTZ handlers
// and for the media profiles that carry it.
#pragma once

#include <stdsoap2.h>

#include "vesk_server.h"

namespace vesk_camera {

// The node's one configuration, bound by `use_count` profiles; false when
// the context's memory runs out.
bool ptz_configuration_record(struct soap *soap, int use_count, struct tt__PTZConfiguration *out);

}  // namespace vesk_camera
