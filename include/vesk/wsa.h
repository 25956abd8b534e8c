// SPDX-License-Identifier: MIT
/*
 * WS-Addressing 2005/08 plugin (prefix wsa5).
 *
 * Register it on every runtime context:
 *     soap_register_plugin_arg(soap, soap_wsa, NULL);
 * From then on:
 *   - the wsa5:Action header of a request replaces the HTTP SOAP action, so
 *     dispatch follows the addressing header;
 *   - a request that names no operation gets the "wsa5:ActionNotSupported"
 *     fault with addressing headers (RelatesTo the request's MessageID);
 *   - handlers answer through soap_wsa_reply (reply headers, and delivery to
 *     a wsa5:ReplyTo endpoint) and raise faults through soap_wsa_error or
 *     the soap_wsa_*_fault functions (fault headers, and delivery to a
 *     wsa5:FaultTo endpoint).
 *
 * Rerouting.  Delivering a reply or fault to an endpoint that the request
 * names opens a connection from the device to that endpoint.  It is done
 * only when the host allows it: the check installed with
 * soap_wsa_set_route_check is asked for every endpoint, and 0 allows it.
 * Without a check nothing is rerouted.
 *   - A reply whose ReplyTo endpoint is refused, or cannot be reached, is
 *     answered on the client's own connection with the
 *     "wsa5:DestinationUnreachable" fault.
 *   - A fault whose FaultTo endpoint is refused goes back on the client's
 *     own connection.  A fault whose allowed FaultTo endpoint cannot be
 *     reached is dropped: the client has had its empty response, nothing
 *     else is sent (result SOAP_STOP).
 *   - The ActionNotSupported fault of a request that names no operation is
 *     never rerouted (no handler ran, so nobody authenticated the caller).
 * A rerouted message goes out as an HTTP POST on the new connection; the
 * client's connection gets an empty HTTP response and is closed.  The
 * connect and the whole rerouted message share one deadline: the context's
 * connect_timeout, or its send_timeout when it has none (an endpoint that
 * never completes the handshake counts as unreachable).  The context's own
 * timeouts are put back when the rerouted connection closes.
 * A ReplyTo of soap_wsa_noneURI gets the empty response only: soap_wsa_reply
 * then returns the runtime's stop code, which the handler returns as is.
 */
#ifndef VESK_WSA_H
#define VESK_WSA_H

#include "vesk/record.h"
#include "vesk/headers.h"

struct soap;
struct soap_plugin;

VESK_EXTERN_C_BEGIN

/* Identifier of the plugin (soap_lookup_plugin). */
VESK_API extern const char soap_wsa_id[];

VESK_API extern const char *soap_wsa_anonymousURI;
VESK_API extern const char *soap_wsa_noneURI;
VESK_API extern const char *soap_wsa_faultAction;

/* Decides whether a reply or fault may be delivered to `endpoint` on a new
 * connection: 0 allows, anything else refuses. */
typedef int (*soap_wsa_route_check_fn)(struct soap *soap, const char *endpoint);

/* Plugin registration function for soap_register_plugin_arg. */
VESK_API int soap_wsa(struct soap *soap, struct soap_plugin *plugin, void *arg);

/* Installs the route check (null: refuse every reroute).  SOAP_OK, or
 * SOAP_PLUGIN_ERROR when the plugin is not registered.  Copies of the
 * context share it. */
VESK_API int soap_wsa_set_route_check(struct soap *soap, soap_wsa_route_check_fn check);

/* Request headers: a fresh header with MessageID, To and Action (copies; a
 * null argument leaves the member out).  Every other header block, for
 * example a wsse:Security added before, is dropped. */
VESK_API int soap_wsa_request(struct soap *soap, const char *id, const char *to, const char *action);
/* -1 when the context has no header.  ReplyTo and FaultTo add nothing for a
 * null address; From adds a From with a null address. */
VESK_API int soap_wsa_add_From(struct soap *soap, const char *from);
VESK_API int soap_wsa_add_ReplyTo(struct soap *soap, const char *reply_to);
VESK_API int soap_wsa_add_NoReply(struct soap *soap);
VESK_API int soap_wsa_add_FaultTo(struct soap *soap, const char *fault_to);

/* A request without header: SOAP_REQUIRED and no fault.  Without wsa5:To or
 * wsa5:Action: the "wsa5:MessageAddressingHeaderRequired" fault. */
VESK_API int soap_wsa_check(struct soap *soap);

/* Replaces the request header by the reply header (RelatesTo the request's
 * MessageID, MessageID `id`, Action `action`, To) and routes the reply.
 * Call it before the handler returns 0; return its result when nonzero. */
VESK_API int soap_wsa_reply(struct soap *soap, const char *id, const char *action);

/* Faults with addressing headers (Action soap_wsa_faultAction). */
VESK_API int soap_wsa_sender_fault(struct soap *soap, const char *reason, const char *detail);
VESK_API int soap_wsa_receiver_fault(struct soap *soap, const char *reason, const char *detail);
VESK_API int soap_wsa_sender_fault_subcode(struct soap *soap, const char *subcode, const char *reason,
                                           const char *detail);
VESK_API int soap_wsa_receiver_fault_subcode(struct soap *soap, const char *subcode, const char *reason,
                                             const char *detail);

/* The addressing fault `code` with `info` (problem header, IRI or action)
 * recorded in the fault's detail; always SOAP_FAULT (a code outside the
 * enumeration raises nothing). */
VESK_API int soap_wsa_error(struct soap *soap, enum wsa5__FaultCodesType code, const char *info);

/* Reads back an addressing fault held in the context: its code and (when
 * `info` is not null) the recorded info.  0 when there is no error or no
 * SOAP 1.2 subcode, else the context's error code. */
VESK_API int soap_wsa_check_fault(struct soap *soap, enum wsa5__FaultCodesType *code, const char **info);

VESK_EXTERN_C_END

#endif
