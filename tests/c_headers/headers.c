// SPDX-License-Identifier: MIT
/* The public headers as a C host sees them (C11, warnings as errors), and the
 * record layouts the C compiler gives them, for comparison with the C++ view
 * and the library's field tables (layout_internal_test.cpp). */
#include "vesk_server.h"
#include "vesk/analytics.h"
#include "vesk/device.h"
#include "vesk/device_config.h"
#include "vesk/deviceio.h"
#include "vesk/events.h"
#include "vesk/imaging.h"
#include "vesk/media.h"
#include "vesk/plus_store.h"
#include "vesk/plus.h"
#include "vesk/ptz.h"
#include "vesk/receiver.h"
#include "vesk/relay.h"
#include "vesk/replay.h"
#include "vesk/search.h"
#include "vesk/headers.h"
#include "vesk/record.h"
#include "vesk/server.h"
#include "vesk/soap_env.h"
#include "vesk/tt.h"

#include "c_headers/layout.h"
#include "c_headers/records.h"

/* Every entry point a C host calls has a C prototype. */
static int (*const entry_points[])(struct soap *) = {
    VeskOnvif_serve, VeskOnvif_serve_request, soap_ignore_element, soap_serve___tds__GetDeviceInformation};

/* The added ~ keeps the variadic part of C_FIRST_ from being empty when a row has a single
   argument, as X(xsd__base64Binary) does. */
#define C_FIRST(...) C_FIRST_(__VA_ARGS__, ~)
#define C_FIRST_(a, ...) a
/* The extra call expands C_FIRST before M sees its argument. M uses # and ##, which would
   otherwise act on the unexpanded text. */
#define C_APPLY(M, a) M(a)

/* R_ is the typedef local to each layout function. */
#define C_ROW(f, ...) out[n++] = offsetof(R_, f);
/* Adjacent literals join into one string. The "" in C_ENTRY keeps the initializer valid for a
   record with no fields. */
#define C_NAME(f, ...) #f " "

/* The cast of out avoids an unused parameter warning when the field list is empty and n stays 0. */
#define C_LAYOUT_OF(NAME, ROW)                                          \
  static size_t layout_##NAME(size_t *out, size_t *size) {              \
    typedef struct NAME R_;                                             \
    size_t n = 0;                                                       \
    VESK_FIELDS_##NAME(ROW) *size = sizeof(R_);                         \
    (void)out;                                                          \
    return n;                                                           \
  }
#define C_LAYOUT(NAME) C_LAYOUT_OF(NAME, C_ROW)
#define C_ENTRY(NAME) {#NAME, VESK_FIELDS_##NAME(C_NAME) "", layout_##NAME},

#define C_LAYOUT_X(...) C_APPLY(C_LAYOUT, C_FIRST(__VA_ARGS__))
#define C_ENTRY_X(...) C_APPLY(C_ENTRY, C_FIRST(__VA_ARGS__))
/* For tds and SystemReboot this names _tds__SystemReboot and _tds__SystemRebootResponse. */
#define C_LAYOUT_OP(SVC, OP) C_LAYOUT(_##SVC##__##OP) C_LAYOUT(_##SVC##__##OP##Response)
#define C_ENTRY_OP(SVC, OP) C_ENTRY(_##SVC##__##OP) C_ENTRY(_##SVC##__##OP##Response)

/* Defines one static function per record, ahead of the table that takes their addresses. */
VESK_TEST_RECORDS(C_LAYOUT_X)
VESK_TEST_OPERATIONS(C_LAYOUT_OP)

const struct vesk_c_layout vesk_c_layouts[] = {
    VESK_TEST_RECORDS(C_ENTRY_X) VESK_TEST_OPERATIONS(C_ENTRY_OP)
    {0, 0, 0}};

/* The layout test expects 4, so it changes along with the array. */
size_t vesk_c_entry_points(void) { return sizeof entry_points / sizeof entry_points[0]; }
size_t vesk_c_sizeof_bool(void) { return sizeof(enum xsd__boolean); }
size_t vesk_c_sizeof_enum(void) { return sizeof(enum tt__IPType); }
