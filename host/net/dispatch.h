// SPDX-License-Identifier: MIT
// The camera's serve loop: the library's request loop, run by the host so
// that a request whose SOAP action matched no operation can be dispatched
// once more by its body element.  Some clients build the action from the
// element's namespace and name, which for the imaging Stop
// (".../imaging/wsdl/Stop") differs from the operation's own action
// (".../FocusStop"); the library dispatches by the action alone and fails
// such requests.  The retry is on unless `element_retry` is false.
#pragma once

#include <stdsoap2.h>

namespace vesk_camera {

// Serves the requests of one connection, as VeskOnvif_serve does: reads,
// dispatches and answers each request until the connection is done, and
// sends a fault for the first one that fails.  Message memory of a request
// is released before the next one is read.  Returns 0 or the error code.
int serve_connection(struct soap *soap, bool element_retry = true);

// Serves the one request the context's input holds: reads, dispatches and
// answers it, or sends a fault.  Starts with soap_begin_recv (no
// soap_begin): the caller releases the previous message with soap_destroy
// and soap_dealloc(soap, NULL).  Returns 0 or the error code.
int serve_request(struct soap *soap, bool element_retry = true);

}  // namespace vesk_camera
