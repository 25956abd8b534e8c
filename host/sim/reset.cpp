// SPDX-License-Identifier: MIT
#include "host/sim/reset.h"

#include "host/sim/analytics_state.h"
#include "host/sim/media_state.h"
#include "host/sim/plus_state.h"
#include "host/sim/plus_store_state.h"
#include "host/sim/ptz_state.h"
#include "host/sim/relays.h"
#include "host/sim/state.h"

namespace vesk_camera {

void reset(ResetKind kind) {
  Camera::instance().factory_default(kind == ResetKind::kHard);
  Media::instance().reset();
  Plus::instance().reset();  // before the dome: a track being played moves it
  Ptz::instance().reset();
  Analytics::instance().reset();
  Relays::instance().reset();
  reset_recording_control();
  BackupHosts::instance().reset();
}

}  // namespace vesk_camera
