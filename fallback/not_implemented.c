// SPDX-License-Identifier: MIT
/*
 * Fallback operation handlers: libvesk_server_fallback.a.
 *
 * The library calls one host handler per operation it binds, and all of them
 * must resolve when the library is loaded.  This archive defines every one of
 * them weakly; each answers the ONVIF fault for an optional action the device
 * does not implement (env:Receiver, subcode ter:ActionNotSupported).  A
 * handler the host defines itself takes precedence at link time, so a host
 * writes only the operations it serves and links the whole archive:
 *
 *     pkg-config --libs vesk_server_fallback      (or)
 *     target_link_libraries(host PRIVATE vesk_server::fallback)
 *
 * The list is the library's own dispatch table, so it always matches the
 * operations the installed library binds.
 *
 * The fallbacks look at the context only.  They take the two record pointers
 * of a request-response handler without naming the record types, so that the
 * archive does not depend on the service headers; a one-way handler gets one
 * pointer fewer from the caller, which the C calling conventions of the
 * supported targets (AAPCS, System V) allow for an argument the callee never
 * reads.
 */
#include <stddef.h>
#include <stdsoap2.h>

#include "core/dispatch_table.h"

static int vesk_not_implemented(struct soap *soap) {
  /* Nothing of the request's SOAP header (a caller's security token, say)
   * goes back in the fault. */
  soap->header = NULL;
  return soap_receiver_fault_subcode(soap, "ter:ActionNotSupported", "Optional Action Not Implemented", NULL);
}

#define VESK_FALLBACK(row, svc, op, ...)                                                 \
  int __##svc##__##op(struct soap *soap, void *request, void *response);                \
  __attribute__((weak)) int __##svc##__##op(struct soap *soap, void *request, void *response) { \
    (void)request;                                                                       \
    (void)response;                                                                      \
    return vesk_not_implemented(soap);                                                   \
  }

VESK_DISPATCH_TABLE(VESK_FALLBACK, VESK_FALLBACK)
