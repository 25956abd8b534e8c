// SPDX-License-Identifier: MIT
// The camera's discovery mode (the device service's Get/SetDiscoveryMode):
// whether the WS-Discovery service answers probes and resolves.  Switched
// off, the running service sends Bye and stays silent; switched on again, it
// sends Hello and answers.  Discoverable at start.
#pragma once

#include <string>

namespace vesk_camera {

bool discoverable();
// Returns whether the mode changed.
bool set_discoverable(bool on);

// The endpoint address the camera goes by in WS-Discovery ("urn:uuid:..."),
// set by the daemon once its discovery service runs; before (and without
// the service) one drawn at random once per run.
std::string discovery_endpoint();
void set_discovery_endpoint(const std::string &address);

}  // namespace vesk_camera
