// SPDX-License-Identifier: MIT
/*
 * libvesk_server: the SOAP binding layer of the camera's ONVIF server.
 *
 * The host owns the sockets and one runtime context (struct soap) per
 * connection or worker, binds its namespace table to it and calls
 * VeskOnvif_serve for each accepted connection.  The library reads each
 * request, calls the host's handler for the operation it names (the
 * __<service>__<Operation> functions declared in the service headers) and
 * writes the response, or leaves an error code from which the runtime sends
 * a SOAP fault.
 */
#ifndef VESK_SERVER_H
#define VESK_SERVER_H

#include <stdint.h>

#include "vesk/record.h"

struct soap;

/* The XML nesting depth a host gives each runtime context (soap->maxlevel):
 * ONVIF messages stay within about 20 levels, and deeper input then fails
 * with SOAP_LEVEL before it costs memory or stack. */
#define VESK_MAX_NESTING 64

VESK_EXTERN_C_BEGIN

/* Serve requests on the context's connection until keep-alive ends or an
 * error occurs.  Returns 0 when the loop ended normally, otherwise the result
 * of sending the fault (the context's error code). */
VESK_API int VeskOnvif_serve(struct soap *soap);

/* Start receiving a request, as soap_begin_recv does, without clearing the
 * runtime's id and pointer tables when the last message left them empty
 * (soap_begin_recv walks and clears them whatever they hold).  For a plain
 * HTTP POST whose head is in the context's input buffer on a kept-alive
 * connection it reads the head through soap->fparse itself; every other
 * message goes to soap_begin_recv.  On first use it registers a small
 * plugin on the context that remembers whether the last message ended with
 * an empty id table (ids enter that table only while a message is read).
 * Returns what soap_begin_recv would. */
VESK_API int VeskOnvif_begin_recv(struct soap *soap);

/* Dispatch one request whose envelope, header and body start have been read.
 * Returns the skeleton's result, or SOAP_NO_METHOD when no operation
 * matches. */
VESK_API int VeskOnvif_serve_request(struct soap *soap);

/* Opt in to compact envelopes on this context: each response's envelope
 * declares only the namespace prefixes the response uses (those of its
 * records and header blocks, of the QName values it carries such as fault
 * subcodes, the envelope's own, xsi in nil-output mode) instead of every
 * prefix of the context's namespace table; a response holding literal XML
 * (extension elements or attributes, mixed content, a fault detail) or a
 * prefix unknown to the library still declares the whole table.  URIs are
 * the ones the whole table would declare (a SOAP 1.1 request gets SOAP 1.1
 * envelope URIs).  Call once, after soap_set_namespaces; the setting goes
 * with copies of the context.  Returns SOAP_OK or the runtime's plugin error
 * code. */
VESK_API int VeskOnvif_compact_namespaces(struct soap *soap);

/* Skip the element at the read position, whole.  Returns SOAP_OK, or
 * SOAP_NO_TAG at an end tag, or the error that refused the element
 * (SOAP_MUSTUNDERSTAND; SOAP_TAG_MISMATCH in strict mode, for a SOAP
 * envelope element or for an element with an id attribute). */
VESK_API int soap_ignore_element(struct soap *soap);

/* Exported for hosts that reference them; always 0, never read. */
VESK_API extern volatile int32_t loopmark;
VESK_API extern volatile int32_t isdeathloop;

VESK_EXTERN_C_END

#endif
