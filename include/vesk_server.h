// SPDX-License-Identifier: MIT
/* Everything a host needs: entry points, header and fault records, and the
 * records and handlers of every service the library binds. */
#ifndef VESK_SERVER_ALL_H
#define VESK_SERVER_ALL_H
#include "vesk/server.h"
#include "vesk/soap_env.h"
#include "vesk/tt.h"
#include "vesk/device.h"
#include "vesk/device_config.h"
#include "vesk/media.h"
#include "vesk/imaging.h"
#include "vesk/deviceio.h"
#include "vesk/ptz.h"
#include "vesk/events.h"
#include "vesk/analytics.h"
#include "vesk/receiver.h"
#include "vesk/plus_store.h"
#include "vesk/search.h"
#include "vesk/replay.h"
#include "vesk/plus.h"
#endif
