// SPDX-License-Identifier: MIT
// The sequence every operation skeleton follows, written once.
#pragma once

#include "core/codec.h"
#include "vesk/server.h"

namespace vesk {

// One operation: request element and reader, response element and writer,
// and a thunk that calls the host's handler with the typed records.
struct Operation {
  const char *request_tag;
  const RecordDesc *request;
  const char *response_tag;
  const RecordDesc *response;
  int (*call)(struct soap *, void *request, void *response);
};

// Largest response record a skeleton keeps on its stack.
constexpr size_t kMaxResponse = 256;

// The whole skeleton: read, finish the receive, call, write.
int serve_operation(struct soap *, const Operation &);
// A one-way skeleton: read, finish the receive, call, close.
int serve_oneway(struct soap *, const Operation &);
// A deferred receive half: read, finish, call; the response is dropped.
int receive_operation(struct soap *, const Operation &);
// Steps after the handler: header, counting pass, HTTP 200, envelope, close.
int send_response(struct soap *, const Operation &, const void *response);
// Send one one-way message (tag, record) to endpoint with the SOAP action,
// both exactly as given; no reply is read.  Leaves the connection open on
// success; any failure after connecting closes it.
int send_oneway(struct soap *, const char *endpoint, const char *action, const char *tag, const RecordDesc *,
                const void *record);
// The body element of a message sent in two passes (counting, sending),
// rendered once by the direct writer where it can.
struct Body;
// Write the message envelope (header, body, the element `tag` of record),
// the element through `body` when given.
int write_envelope(struct soap *, const char *tag, const RecordDesc *, const void *record, Body *body = nullptr);

}  // namespace vesk

// The request and response records of operation OP on the records of
// namespace NS: _NS__OP and _NS__OPResponse.  Expanders of the operation
// lists X(service, operation) of the public headers.
#define VESK_MESSAGES_DECL(SVC, OP) VESK_DESC_DECL(_##SVC##__##OP) VESK_DESC_DECL(_##SVC##__##OP##Response)
#define VESK_DESCRIBE_MESSAGES(SVC, OP) VESK_DESCRIBE(_##SVC##__##OP) VESK_DESCRIBE(_##SVC##__##OP##Response)
// The same for X(service, operation, request, response): _SVC__REQ, _SVC__RESP.
#define VESK_NAMED_MESSAGES_DECL(SVC, OP, REQ, RESP) VESK_DESC_DECL(_##SVC##__##REQ) VESK_DESC_DECL(_##SVC##__##RESP)
#define VESK_DESCRIBE_NAMED_MESSAGES(SVC, OP, REQ, RESP) VESK_DESCRIBE(_##SVC##__##REQ) VESK_DESCRIBE(_##SVC##__##RESP)

// Defines the skeleton soap_serve___SVC__OP of operation OP of service SVC,
// reading the request element "NS:REQ" into _NS__REQ and writing the
// response _NS__RESP as "NS:RESP".  An operation names its own messages
// here; most are named after it (VESK_SKELETON).
#define VESK_NAMED_SKELETON(SVC, OP, NS, REQ, RESP)                                             \
  static_assert(sizeof(struct _##NS##__##RESP) <= vesk::kMaxResponse);                           \
  namespace vesk_ops {                                                                          \
  static int call_##SVC##__##OP(struct soap *s, void *q, void *r) {                              \
    return __##SVC##__##OP(s, static_cast<struct _##NS##__##REQ *>(q),                          \
                           static_cast<struct _##NS##__##RESP *>(r));                           \
  }                                                                                             \
  constexpr vesk::Operation SVC##__##OP = {#NS ":" #REQ, &vesk_desc__##NS##__##REQ, #NS ":" #RESP, \
                                           &vesk_desc__##NS##__##RESP, call_##SVC##__##OP};     \
  }                                                                                             \
  extern "C" VESK_API int soap_serve___##SVC##__##OP(struct soap *soap) {                       \
    return vesk::serve_operation(soap, vesk_ops::SVC##__##OP);                                  \
  }
// The skeleton of an operation whose messages are named after it: the
// request _NS__OP as "NS:OP", the response _NS__OPResponse as
// "NS:OPResponse" (NS is SVC but for the operations that carry another
// service's records).
#define VESK_SKELETON(SVC, OP, NS) VESK_NAMED_SKELETON(SVC, OP, NS, OP, OP##Response)
// Expanders of the operation lists: X(service, operation) and
// X(service, operation, namespace of the records).
#define VESK_SKELETON_X(SVC, OP) VESK_SKELETON(SVC, OP, SVC)
#define VESK_BORROWED_SKELETON_X(SVC, OP, NS) VESK_SKELETON(SVC, OP, NS)
// And X(service, operation, request, response) of the lists of operations
// whose messages are not named after them.
#define VESK_NAMED_SKELETON_X(SVC, OP, REQ, RESP) VESK_NAMED_SKELETON(SVC, OP, SVC, REQ, RESP)

// Defines a one-way skeleton soap_serve___SVC__OP: the handler takes the
// request _NS__OP only and nothing is written back.
#define VESK_ONEWAY_SKELETON(SVC, OP, NS)                                                       \
  namespace vesk_ops {                                                                          \
  static int call_##SVC##__##OP(struct soap *s, void *q, void *) {                               \
    return __##SVC##__##OP(s, static_cast<struct _##NS##__##OP *>(q));                          \
  }                                                                                             \
  constexpr vesk::Operation SVC##__##OP = {#NS ":" #OP, &vesk_desc__##NS##__##OP, nullptr, nullptr, \
                                           call_##SVC##__##OP};                                 \
  }                                                                                             \
  extern "C" VESK_API int soap_serve___##SVC##__##OP(struct soap *soap) {                       \
    return vesk::serve_oneway(soap, vesk_ops::SVC##__##OP);                                     \
  }

// Defines the deferred pair RECV / SEND of an operation already defined with
// VESK_SKELETON: the receive half reads and calls the handler (its response
// is dropped); the send half writes a response the host filled later.
#define VESK_DEFERRED_PAIR(SVC, OP, NS, RECV, SEND)                                             \
  extern "C" VESK_API int RECV(struct soap *soap) {                                             \
    return vesk::receive_operation(soap, vesk_ops::SVC##__##OP);                                \
  }                                                                                             \
  extern "C" VESK_API int SEND(struct soap *soap, struct _##NS##__##OP##Response *response) {    \
    return vesk::send_response(soap, vesk_ops::SVC##__##OP, response);                          \
  }
