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

/* Dispatch one request whose envelope, header and body start have been read.
 * Returns the skeleton's result, or 13 (no operation matched). */
VESK_API int VeskOnvif_serve_request(struct soap *soap);

/* Skip the element at the read position, whole.  Returns 0, or 6 at an end
 * tag, or the error that refused the element (8 must-understand, 3 strict
 * mode, SOAP envelope element or an element with an id attribute). */
VESK_API int soap_ignore_element(struct soap *soap);

/* Exported for hosts that reference them; always 0, never read. */
VESK_API extern volatile int32_t loopmark;
VESK_API extern volatile int32_t isdeathloop;

VESK_EXTERN_C_END

/* Declarations of an operation: its skeleton and the host's handler. */
#define VESK_DECLARE_OPERATION(SVC, OP, REQ, RESP)                                   \
  VESK_API int soap_serve___##SVC##__##OP(struct soap *);                             \
  int __##SVC##__##OP(struct soap *, struct REQ *, struct RESP *);

#endif
