// SPDX-License-Identifier: MIT
// The PTZ configuration record of the simulated node, for the PTZ handlers
// and for the media profiles that carry it.
#pragma once

#include <stdsoap2.h>

#include "vesk_server.h"

namespace vesk_camera {

// The node's one configuration, bound by `use_count` profiles; false when
// the context's memory runs out.
bool ptz_configuration_record(struct soap *soap, int use_count, struct tt__PTZConfiguration *out);

struct PanTiltZoom;
// 0 when the profile exists and carries the PTZ configuration, else the
// fault sent for it.
int ptz_check_profile(struct soap *soap, const char *token);
// A speed vector within the speed spaces (absent parts leave *pan_tilt and
// *zoom alone); false when it is outside them.
bool ptz_take_speed(const struct tt__PTZSpeed *in, float *pan_tilt, float *zoom);
// A vector's space is the expected one, or none is given.
bool ptz_in_space(const char *given, const char *expected);
// The position as a vector in the position spaces, both parts.
struct tt__PTZVector *ptz_position_vector(struct soap *soap, const PanTiltZoom &p);

}  // namespace vesk_camera
