// SPDX-License-Identifier: MIT
/*
 * Operations beyond the library's dispatch table.
 *
 * A host declares an operation of its own the way the library declares its
 * services (see docs/host-guide.md, "Operations of your own"):
 *   - the request and response records and the records they carry as field
 *     lists VESK_FIELDS_<record>(F) (vesk/record.h), an operation list
 *     X(service, operation), and vesk/declare.h to expand them into the C
 *     structs, the skeleton soap_serve___<service>__<operation> and the
 *     handler __<service>__<operation>: C, like every service header;
 *   - in one C++ file, the record tables (VESK_DESCRIBE, vesk/describe.hpp)
 *     and the skeletons (VESK_EXTENSION_SKELETON below);
 *   - on each runtime context, the extension rows: element, SOAP actions
 *     and skeleton (VeskOnvif_set_extensions).
 *
 * The dispatcher consults its own table first, exactly as without
 * extensions; the extension rows are tried only for a request that no row
 * of the table takes, so that every request the table dispatches, and every
 * fault it gives, stays as it is.  Extension rows match as the table's do:
 * a request with a SOAP action by the action alone (compared byte for byte
 * with the row's full action URIs), one without by its element's qualified
 * name (resolved through the context's namespace table); a row without
 * action matches by element alone, with or without an action, as the
 * table's event rows do.  The first matching row wins.
 */
#ifndef VESK_EXTENSION_H
#define VESK_EXTENSION_H

#include <stddef.h>

#include "vesk/record.h"

struct soap;

VESK_EXTERN_C_BEGIN

/* One operation for VeskOnvif_serve_operation: the request element and its
 * record table, the response element and its record table (tables of
 * vesk/describe.hpp, VESK_DESCRIBE), and a call of the host's handler with
 * the typed records.  VESK_EXTENSION_SKELETON fills one. */
struct VeskOperation {
  const char *request_tag;  /* "acme:Frob" */
  const void *request;      /* the table of _acme__Frob */
  const char *response_tag; /* "acme:FrobResponse" */
  const void *response;     /* the table of _acme__FrobResponse */
  int (*call)(struct soap *, void *request, void *response);
};

/* The sequence of every skeleton of the library: read the request element
 * (a body without it gives the handler a null request), end the receive,
 * call the handler with the request and a zero-filled response, and on a
 * zero result write the response envelope with the context's header.
 * Returns 0 or the error code the serve loop sends a fault for. */
VESK_API int VeskOnvif_serve_operation(struct soap *soap, const struct VeskOperation *op);

/* One extension row.  `element` is the request element's qualified name
 * ("acme:Frob"), its prefix bound by the host's namespace table; `action`
 * and `action2` are full SOAP action URIs, either may be null (both null: the
 * row matches by element alone). */
struct VeskExtension {
  const char *element;
  const char *action;
  const char *action2;
  int (*serve)(struct soap *);
};

/* Rows of the operation OP of service SVC, element "SVC:OP", action
 * ACTION_BASE "OP": an initialiser of struct VeskExtension. */
#define VESK_EXTENSION_ROW(SVC, OP, ACTION_BASE) \
  {#SVC ":" #OP, ACTION_BASE #OP, 0, soap_serve___##SVC##__##OP}

/* Give this context the extension rows[0..count), tried in order after the
 * dispatch table, replacing any rows given before; count 0 removes them.
 * The rows are not copied: they must outlive the context (a static table).
 * The setting goes with copies of the context (soap_copy).  Returns SOAP_OK
 * or the runtime's error code (SOAP_EOM). */
VESK_API int VeskOnvif_set_extensions(struct soap *soap, const struct VeskExtension *rows, size_t count);

VESK_EXTERN_C_END

#ifdef __cplusplus
/* Defines the skeleton soap_serve___SVC__OP of an operation declared with
 * vesk/declare.h: request _SVC__OP read as "SVC:OP", response
 * _SVC__OPResponse written as "SVC:OPResponse", the handler __SVC__OP.  The
 * record tables vesk_desc__SVC__OP and vesk_desc__SVC__OPResponse come
 * before it (VESK_DESCRIBE).  VESK_EXTENSION_SKELETON_NS takes the records
 * of namespace NS (_NS__OP) for a service whose skeleton infix differs. */
#define VESK_EXTENSION_SKELETON_NS(SVC, OP, NS)                                                        \
  extern "C" int soap_serve___##SVC##__##OP(struct soap *soap) {                                       \
    static constexpr struct VeskOperation op = {                                                       \
        #NS ":" #OP, &vesk_desc__##NS##__##OP, #NS ":" #OP "Response", &vesk_desc__##NS##__##OP##Response, \
        [](struct soap *s, void *q, void *r) {                                                         \
          return __##SVC##__##OP(s, static_cast<struct _##NS##__##OP *>(q),                            \
                                 static_cast<struct _##NS##__##OP##Response *>(r));                    \
        }};                                                                                            \
    return VeskOnvif_serve_operation(soap, &op);                                                       \
  }
/* Expanders of operation lists X(service, operation): the skeleton, and the
 * tables of the request and response records (VESK_DESCRIBE). */
#define VESK_EXTENSION_SKELETON(SVC, OP) VESK_EXTENSION_SKELETON_NS(SVC, OP, SVC)
#define VESK_DESCRIBE_OPERATION(SVC, OP) VESK_DESCRIBE(_##SVC##__##OP) VESK_DESCRIBE(_##SVC##__##OP##Response)
#endif

#endif
