// SPDX-License-Identifier: MIT
#include "host/net/dispatch.h"

#include "host/auth/http_auth.h"
#include "host/sim/camera.h"
#include "vesk_server.h"

namespace vesk_camera {

// The runtime's soap_begin and soap_end each clear the temporary tables
// (soap_free_temp) that soap_begin_recv clears again anyway; between the
// requests of one connection soap_destroy and soap_dealloc release the
// message memory, and a request starts with VeskOnvif_begin_recv alone
// (soap_begin_recv, without clearing the tables no request used).  Whether
// that leaves nothing of one request in the next depends on what this
// runtime's soap_begin_recv resets: checked against this version only.
static_assert(GSOAP_VERSION == 208124, "check what soap_begin_recv resets before serving without soap_begin");

namespace {

// The runtime's soap_send_fault ends every fault with the connection
// ("Connection: close"): right after a message it could not read to its
// end, needless after one it read whole.  A client refused at its login (a
// 401 challenge, ter:NotAuthorized) retries at once on the same
// connection, and any fault a handler raises comes after its request was
// read to the end: these faults are sent the way soap_send_fault sends
// them, minus the closing (and minus its probe of the socket, which the
// connection layer stands in for).  Written against this runtime's
// soap_send_fault: checked against this version only.
static_assert(GSOAP_VERSION == 208124, "check the steps of soap_send_fault before keeping its connection");
int send_fault_keeping_connection(struct soap *soap) {
  const int status = soap->error;
  if (status == SOAP_OK || status == SOAP_STOP) return soap_closesock(soap);
  if (!soap->keep_alive || status == SOAP_EOF || (status >= 200 && status <= 299)) return soap_send_fault(soap);
  soap_set_fault(soap);
  if (soap->error < 200 && soap->error != SOAP_FAULT) soap->header = nullptr;
  soap->error = SOAP_OK;
  soap->encodingStyle = nullptr;  // none in a fault
  soap_serializeheader(soap);
  soap_serializefault(soap);
  (void)soap_begin_count(soap);
  if (soap->mode & SOAP_IO_LENGTH) {
    if (soap_envelope_begin_out(soap) || soap_putheader(soap) || soap_body_begin_out(soap) || soap_putfault(soap) ||
        soap_body_end_out(soap) || soap_envelope_end_out(soap))
      return soap_closesock(soap);
  }
  (void)soap_end_count(soap);
  if (soap_response(soap, status) || soap_envelope_begin_out(soap) || soap_putheader(soap) ||
      soap_body_begin_out(soap) || soap_putfault(soap) || soap_body_end_out(soap) || soap_envelope_end_out(soap) ||
      soap_end_send(soap))
    return soap_closesock(soap);
  soap->error = status;
  return soap_closesock(soap);
}

// Reads the envelope up to the body and dispatches the request: 0, or the
// code of the fault sent instead.
int dispatch(struct soap *soap, bool retry) {
  // A challenge for a request without a body: read whole.
  if (http_challenge_empty(soap)) return send_fault_keeping_connection(soap);
  if (soap_envelope_begin_in(soap) || soap_recv_header(soap) || soap_body_begin_in(soap))
    return soap_send_fault(soap);
  int rc = VeskOnvif_serve_request(soap);
  if (rc == SOAP_NO_METHOD && soap->action && retry) {
    // The body start has only been peeked at: dispatch again without the
    // action, by the element.
    soap->action = nullptr;
    soap->error = SOAP_OK;
    rc = VeskOnvif_serve_request(soap);
  }
  // Served (a fault too may follow a change made before it): the settings
  // file, if any, catches up.
  sim(soap).writer.note();
  // The skeleton ends the receive (soap_end_recv leaves the part at
  // SOAP_END) before it calls the handler: a fault past that point is one
  // of a request read whole.
  if (rc) return soap->part == SOAP_END ? send_fault_keeping_connection(soap) : soap_send_fault(soap);
  if (soap->fserveloop && soap->fserveloop(soap)) return soap_send_fault(soap);
  return SOAP_OK;
}

// The runtime sets the Origin and CORS request fields when a request has
// them and never clears them: a later request on the context would read
// the freed text of an earlier one (and its WS-Addressing reply, sent to a
// ReplyTo, would carry it as an Origin header).  Each request starts
// without them.
void forget_origin(struct soap *soap) {
  soap->origin = nullptr;
  soap->cors_method = nullptr;
  soap->cors_header = nullptr;
}

// The fault for a request whose soap_begin_recv failed: the challenges
// for one that brought neither credentials nor a body (the runtime stops
// at once at an empty body, SOAP_NO_DATA), the runtime's fault otherwise.
int refuse_unread(struct soap *soap) {
  if (soap->error == SOAP_NO_DATA) {
    soap->error = SOAP_OK;
    if (http_challenge_empty(soap)) return send_fault_keeping_connection(soap);  // nothing left unread
    soap->error = SOAP_NO_DATA;
  }
  return soap_send_fault(soap);
}

}  // namespace

int serve_request(struct soap *soap, bool element_retry) {
  forget_origin(soap);
  if (VeskOnvif_begin_recv(soap)) {
    if (soap->error < SOAP_STOP) return refuse_unread(soap);
    soap_closesock(soap);
    return soap->error;
  }
  return dispatch(soap, element_retry);
}

int serve_connection(struct soap *soap, bool element_retry) {
  int left = soap->max_keep_alive;
  bool first = true;
  for (;;) {
    if (!first) {
      soap_destroy(soap);
      soap_end(soap);
    }
    first = false;
    soap_begin(soap);
    if (soap->max_keep_alive && --left == 0) soap->keep_alive = 0;
    forget_origin(soap);
    if (soap_begin_recv(soap)) {
      // Stop codes answer requests that need no SOAP reply (a GET, say).
      if (soap->error < SOAP_STOP) return refuse_unread(soap);
      soap_closesock(soap);
    } else if (int rc = dispatch(soap, element_retry)) {
      return rc;
    }
    if (!soap->keep_alive) return SOAP_OK;
  }
}

}  // namespace vesk_camera
