// SPDX-License-Identifier: MIT
// What the camera says about itself on the wire: its own product name in the
// HTTP Server field, and generic texts where the runtime's fault reasons
// would name its build options.
#pragma once

struct soap;

namespace vesk_camera {

// The HTTP Server field the camera sends ("Vesk-VC-100/0.1.0"), and its
// User-Agent field when it connects out.
const char *server_banner();

// Registers the banner plugin on a context the camera serves with.
int register_banner(struct soap *soap);

}  // namespace vesk_camera
