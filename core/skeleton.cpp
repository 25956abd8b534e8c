// SPDX-License-Identifier: MIT
#include "core/skeleton.h"

#include <cstring>

#include "core/receive.h"
#include "core/writer.h"

namespace vesk {
namespace {

// Read the request wrapper: the request element, if the body has one.
int read_request(struct soap *soap, const Operation &op, void **request) {
  *request = nullptr;
  // Set once the wrapper has been taken, either as a record or as a nil or reference element.
  bool read = false;
  // At most two passes. With a wrapper present, the first reads it and continues; the second sets
  // the mismatch code again, skips the block and returns SOAP_OK. Elements after the wrapper are
  // not examined here.
  for (;;) {
    soap->error = SOAP_TAG_MISMATCH;
    if (!read) {
      if (!soap_element_begin_in(soap, op.request_tag, 1, nullptr)) {
        // A nil wrapper, or one that only refers to another element by a local href, succeeds with
        // *request still null. Its end tag must be consumed, or the Body's end would not be found.
        if (soap->null || *soap->href == '#') {
          if (soap->body && soap_element_end_in(soap, op.request_tag)) return soap->error;
        } else {
          // Puts the start tag back, because read_record parses the element from its beginning.
          soap_revert(soap);
          *request = read_record(soap, op.request_tag, nullptr, op.request, "", false);
          if (!*request) return soap->error;
        }
        read = true;
        soap->error = SOAP_OK;
        continue;
      }
    }
    // Before a wrapper was read, a mismatch means that the Body holds some other element, and this
    // is an error.
    if (soap->error == SOAP_TAG_MISMATCH) return read ? (soap->error = SOAP_OK) : soap->error;
    // No element at all is accepted: the operation is then called with a null request.
    if (soap->error == SOAP_NO_TAG) return soap->error = SOAP_OK;
    return soap->error;
  }
}

// Consumes the message to its end in document order, so that a truncated envelope is refused
// before the operation runs.
int finish_receive(struct soap *soap) {
  if (soap_body_end_in(soap) || soap_envelope_end_in(soap) || end_receive(soap)) return soap->error;
  return SOAP_OK;
}

int read_and_call(struct soap *soap, const Operation &op, void *response) {
  soap->encodingStyle = nullptr;
  void *request = nullptr;
  if (read_request(soap, op, &request) || finish_receive(soap)) return soap->error;
  // The handler's result is stored in soap->error, because the callers return that member when
  // this is non-zero. A null response is what serve_oneway passes.
  return soap->error = op.call(soap, request, response);
}

}  // namespace

// Shared by the counting and the sending pass. The state leaves kUntried once and then stays, so
// both passes take the same way.
struct Body {
  enum State { kUntried, kRendered, kRuntime } state = kUntried;
  Text text;
};

namespace {

// The element through the direct writer, rendered on the first pass that
// gets here (where the runtime's writer would first write it) and sent as
// rendered on every pass; through the runtime's writer when the direct
// writer declines it.
int write_body(struct soap *soap, const char *tag, const RecordDesc *d, const void *record, Body *body) {
  if (body && body->state == Body::kUntried) {
    // Only the Body's and the Envelope's end tags follow it.
    int rc = render_record(soap, body->text, tag, record, d, true);
    // Three outcomes: positive is a real error, zero means the text is rendered, and negative
    // means the direct writer declined.
    if (rc > 0) return soap->error = rc;
    body->state = rc == SOAP_OK ? Body::kRendered : Body::kRuntime;
  }
  if (body && body->state == Body::kRendered) return soap_send_raw(soap, body->text.data(), body->text.size());
  return write_record(soap, tag, 0, record, d, "");
}

}  // namespace

// Runs twice when the length is counted first, and both runs must produce the same bytes, or the
// announced length would be wrong.
int write_envelope(struct soap *soap, const char *tag, const RecordDesc *d, const void *record, Body *body) {
  if (begin_envelope(soap) || soap_putheader(soap) || soap_body_begin_out(soap) ||
      write_body(soap, tag, d, record, body) || soap_body_end_out(soap) || soap_envelope_end_out(soap))
    return soap->error;
  return SOAP_OK;
}

int send_response(struct soap *soap, const Operation &op, const void *response) {
  soap_serializeheader(soap);
  prepare_envelope(soap, op.response_tag, op.response, response);
  Body body;
  if (soap_begin_count(soap)) return soap->error;
  // The counting pass is needed only when the length must be known before the HTTP head is
  // written.
  if ((soap->mode & SOAP_IO_LENGTH) && write_envelope(soap, op.response_tag, op.response, response, &body))
    return soap->error;
  if (soap_end_count(soap) || soap_response(soap, SOAP_OK) ||
      write_envelope(soap, op.response_tag, op.response, response, &body) || soap_end_send(soap))
    return soap->error;
  return soap_closesock(soap);
}

int send_oneway(struct soap *soap, const char *endpoint, const char *action, const char *tag, const RecordDesc *d,
                const void *record) {
  soap->encodingStyle = nullptr;
  // Resets the context first; the header and record are prepared after it.
  soap_begin(soap);
  soap_serializeheader(soap);
  prepare_envelope(soap, tag, d, record);
  Body body;
  if (soap_begin_count(soap)) return soap->error;
  if ((soap->mode & SOAP_IO_LENGTH) && write_envelope(soap, tag, d, record, &body)) return soap->error;
  // Counting ends before soap_connect, which sends the request head with the length.
  if (soap_end_count(soap)) return soap->error;
  // A failure closes the connection; success leaves it open for the caller, with no reply read.
  if (soap_connect(soap, endpoint, action) || write_envelope(soap, tag, d, record, &body) || soap_end_send(soap))
    return soap_closesock(soap);
  return SOAP_OK;
}

int serve_operation(struct soap *soap, const Operation &op) {
  alignas(max_align_t) unsigned char stack[kMaxResponse];
  void *response = stack;
  // A host's own operation may answer with a larger record than any of the
  // library's: that one lives in message memory.
  if (op.response->size > kMaxResponse && !(response = soap_malloc(soap, op.response->size)))
    return soap->error = SOAP_EOM;
  // The operation starts from an all-zero record, so members it leaves alone are null or 0 when
  // the response is written.
  std::memset(response, 0, op.response->size);
  if (read_and_call(soap, op, response)) return soap->error;
  return send_response(soap, op, response);
}

// No envelope is written after the call; only the connection is finished.
int serve_oneway(struct soap *soap, const Operation &op) {
  if (read_and_call(soap, op, nullptr)) return soap->error;
  return soap_closesock(soap);
}

int receive_operation(struct soap *soap, const Operation &op) {
  alignas(max_align_t) unsigned char response[kMaxResponse];
  std::memset(response, 0, op.response->size);
  return read_and_call(soap, op, response);
}

}  // namespace vesk
