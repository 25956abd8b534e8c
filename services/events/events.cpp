// SPDX-License-Identifier: MIT
// Event service: capabilities, properties, subscriptions, pull points,
// notification messages, the one-way Notify skeletons, the deferred
// PullMessages pair and the outbound Notify.
#include "services/events/events_records.h"

VESK_EVENTS_ENUMS(VESK_DESCRIBE_ENUM)
VESK_EVENTS_RECORDS(VESK_DESCRIBE)
VESK_EVENTS_OPERATIONS(VESK_BORROWED_SKELETON_X)
VESK_EVENTS_ONEWAY(VESK_ONEWAY_SKELETON)
VESK_DEFERRED_PAIR(tes_pps, PullMessages, tev, soap_recv_PullMessages, soap_send_PullMessages)

extern "C" VESK_API int soap_send___tes_nc__Notify(struct soap *soap, const char *endpoint, const char *action,
                                                   struct _wsnt__Notify *notify) {
  return vesk::send_oneway(soap, endpoint, action, "wsnt:Notify", &vesk_desc__wsnt__Notify, notify);
}
