// SPDX-License-Identifier: MIT
// The kinds of factory default of the simulated camera: SimCamera::reset
// (host/sim/camera.h), the one way tests put it back to how it starts too.
#pragma once

namespace vesk_camera {

enum class ResetKind {
  // Every setting back to its factory value but the network settings
  // (hostname, DNS, NTP, gateways, interfaces), which stay as they are.
  kSoft,
  // Every setting back to its factory value, the network settings too.
  kHard,
};

// A reset brings every setting of the simulated camera back to its factory
// value: clock and scopes, network settings (kHard only), profiles,
// encoder, source and imaging configurations, OSDs, PTZ presets and tours,
// tracks, privacy masks, analytics modules and rules, relay settings,
// recording control and backup-server hosts.  What the camera serves
// meanwhile is not a setting and stays: event subscriptions, searches in
// progress, the recordings.

}  // namespace vesk_camera
