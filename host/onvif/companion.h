// SPDX-License-Identifier: MIT
// Limits of the companion set's operations on the camera, which the device
// service's capabilities advertise too.
#pragma once

#include <cstddef>

namespace vesk_camera {

// Users: how many, and how long names and passwords may be (bytes).
constexpr size_t kMaxUsers = 16;
constexpr size_t kMaxUsernameLength = 32;
constexpr size_t kMaxPasswordLength = 64;

}  // namespace vesk_camera
