/* The public headers as a C host sees them (C11, warnings as errors), and the
 * record layouts the C compiler gives them, for comparison with the C++ view
 * and the library's field tables (layout_internal_test.cpp). */
#include "vesk_server.h"
#include "vesk/device.h"
#include "vesk/device_config.h"
#include "vesk/deviceio.h"
#include "vesk/imaging.h"
#include "vesk/media.h"
#include "vesk/relay.h"
#include "vesk/headers.h"
#include "vesk/record.h"
#include "vesk/server.h"
#include "vesk/soap_env.h"
#include "vesk/tt.h"

#include "c_headers/layout.h"

/* Every entry point a C host calls has a C prototype. */
static int (*const entry_points[])(struct soap *) = {
    VeskOnvif_serve, VeskOnvif_serve_request, soap_ignore_element, soap_serve___tds__GetDeviceInformation};

#define VESK_C_ROW(K, f, w, m, a) out[n++] = offsetof(R_, f);
#define VESK_C_LAYOUT(NAME)                                              \
  static size_t layout_##NAME(size_t *out, size_t *size) {               \
    typedef struct NAME R_;                                              \
    size_t n = 0;                                                        \
    VESK_FIELDS_##NAME(VESK_C_ROW) *size = sizeof(R_);                   \
    (void)out;                                                           \
    return n;                                                            \
  }
#define VESK_C_LAYOUT_X(NAME, TYPE) VESK_C_LAYOUT(NAME)
#define VESK_C_ENTRY(NAME) {#NAME, layout_##NAME},
#define VESK_C_ENTRY_X(NAME, TYPE) VESK_C_ENTRY(NAME)

/* The records of every service header. */
#define VESK_C_SERVICE_RECORDS(X)                                                   \
  VESK_CAPABILITY_RECORDS(X) VESK_NETWORK_RECORDS(X) VESK_RELAY_RECORDS(X)          \
  VESK_MEDIA_RECORDS(X) VESK_MEDIA_MESSAGES(X) VESK_MEDIA_TRANSPORT(X)              \
  VESK_IMAGING_RECORDS(X) VESK_IMAGING_MESSAGES(X) VESK_DEVICEIO_RECORDS(X) VESK_DEVICEIO_MESSAGES(X)

VESK_COMMON_RECORDS(VESK_C_LAYOUT_X)
VESK_DEVICE_RECORDS(VESK_C_LAYOUT_X)
VESK_C_SERVICE_RECORDS(VESK_C_LAYOUT_X)
#ifdef VESK_HEADER_RECORDS
#define VESK_C_LAYOUT_X3(NAME, TYPE, TAG) VESK_C_LAYOUT(NAME)
#define VESK_C_ENTRY_X3(NAME, TYPE, TAG) VESK_C_ENTRY(NAME)
#define VESK_C_HEADER_LAYOUTS VESK_HEADER_RECORDS(VESK_C_LAYOUT_X3)
#define VESK_C_HEADER_ENTRIES VESK_HEADER_RECORDS(VESK_C_ENTRY_X3)
#else
#define VESK_C_HEADER_LAYOUTS VESK_HEADER_BLOCKS(VESK_C_LAYOUT)
#define VESK_C_HEADER_ENTRIES VESK_HEADER_BLOCKS(VESK_C_ENTRY)
#endif
VESK_C_HEADER_LAYOUTS
VESK_C_LAYOUT(SOAP_ENV__Header)
VESK_C_LAYOUT(SOAP_ENV__Detail)
VESK_C_LAYOUT(SOAP_ENV__Code)
VESK_C_LAYOUT(SOAP_ENV__Reason)
VESK_C_LAYOUT(SOAP_ENV__Fault)

const struct vesk_c_layout vesk_c_layouts[] = {
    VESK_COMMON_RECORDS(VESK_C_ENTRY_X) VESK_DEVICE_RECORDS(VESK_C_ENTRY_X) VESK_C_SERVICE_RECORDS(VESK_C_ENTRY_X)
    VESK_C_HEADER_ENTRIES
    VESK_C_ENTRY(SOAP_ENV__Header) VESK_C_ENTRY(SOAP_ENV__Detail) VESK_C_ENTRY(SOAP_ENV__Code)
    VESK_C_ENTRY(SOAP_ENV__Reason) VESK_C_ENTRY(SOAP_ENV__Fault) {0, 0}};

size_t vesk_c_entry_points(void) { return sizeof entry_points / sizeof entry_points[0]; }
size_t vesk_c_sizeof_bool(void) { return sizeof(enum xsd__boolean); }
size_t vesk_c_sizeof_enum(void) { return sizeof(enum tt__IPType); }
