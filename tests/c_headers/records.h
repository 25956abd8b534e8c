// SPDX-License-Identifier: MIT
/* Every public record, for the layout tests: the rows X(record, ...) of the
 * record lists, and the operations O(service, operation) whose request and
 * response records the operation lists declare. */
#ifndef VESK_TEST_C_RECORDS_H
#define VESK_TEST_C_RECORDS_H

#include "vesk_server.h"
#include "vesk/headers.h"
#include "vesk/relay.h"

#define VESK_TEST_RECORDS(X)   \
  VESK_COMMON_RECORDS(X)       \
  VESK_DEVICE_RECORDS(X)       \
  VESK_CAPABILITY_RECORDS(X)   \
  VESK_NETWORK_RECORDS(X)      \
  VESK_RELAY_RECORDS(X)        \
  VESK_MEDIA_RECORDS(X)        \
  VESK_IMAGING_RECORDS(X)      \
  VESK_DEVICEIO_RECORDS(X)     \
  VESK_PTZ_RECORDS(X)          \
  VESK_EVENTS_RECORDS(X)       \
  VESK_ANALYTICS_RECORDS(X)    \
  VESK_RECEIVER_RECORDS(X)     \
  VESK_PLUS_STORE_RECORDS(X)   \
  X(xsd__base64Binary)         \
  VESK_SEARCH_RECORDS(X)       \
  VESK_REPLAY_RECORDS(X)       \
  VESK_PLUS_RECORDS(X)         \
  X(_tvx__GetRelayOutputsRequest) \
  X(_tvx__GetRelayOutputsResponse) \
  VESK_HEADER_RECORDS(X)       \
  VESK_ENVELOPE_RECORDS(X)

#define VESK_TEST_OPERATIONS(O)  \
  VESK_DEVICE_OPERATIONS(O)      \
  VESK_CAPABILITY_OPERATIONS(O)  \
  VESK_NETWORK_OPERATIONS(O)     \
  VESK_RELAY_OPERATIONS(O)       \
  VESK_MEDIA_OPERATIONS(O)       \
  VESK_IMAGING_OPERATIONS(O)     \
  VESK_DEVICEIO_OPERATIONS(O)    \
  VESK_PTZ_OPERATIONS(O)         \
  VESK_RECEIVER_OPERATIONS(O)     \
  VESK_PLUS_STORE_OPERATIONS(O)  \
  VESK_SEARCH_OPERATIONS(O)      \
  VESK_REPLAY_OPERATIONS(O)      \
  VESK_PLUS_OPERATIONS(O)

#endif
