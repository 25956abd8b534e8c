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
// Write the response envelope (header, body, response element).
int write_envelope(struct soap *, const char *tag, const RecordDesc *, const void *record);

}  // namespace vesk

// Defines the skeleton soap_serve___SVC__OP for request record REQ (element
// REQTAG) and response record RESP (element RESPTAG).
#define VESK_SKELETON(SVC, OP, REQ, REQTAG, RESP, RESPTAG)                                    \
  static_assert(sizeof(struct RESP) <= vesk::kMaxResponse);                                   \
  namespace vesk_ops {                                                                        \
  static int call_##SVC##__##OP(struct soap *s, void *q, void *r) {                            \
    return __##SVC##__##OP(s, static_cast<struct REQ *>(q), static_cast<struct RESP *>(r));   \
  }                                                                                           \
  constexpr vesk::Operation SVC##__##OP = {REQTAG, &vesk_desc_##REQ, RESPTAG, &vesk_desc_##RESP, \
                                           call_##SVC##__##OP};                               \
  }                                                                                           \
  extern "C" VESK_API int soap_serve___##SVC##__##OP(struct soap *soap) {                     \
    return vesk::serve_operation(soap, vesk_ops::SVC##__##OP);                                \
  }

// Defines a one-way skeleton soap_serve___SVC__OP: the handler takes the
// request only and nothing is written back.
#define VESK_ONEWAY_SKELETON(SVC, OP, REQ, REQTAG)                                            \
  namespace vesk_ops {                                                                        \
  static int call_##SVC##__##OP(struct soap *s, void *q, void *) {                             \
    return __##SVC##__##OP(s, static_cast<struct REQ *>(q));                                  \
  }                                                                                           \
  constexpr vesk::Operation SVC##__##OP = {REQTAG, &vesk_desc_##REQ, nullptr, nullptr,        \
                                           call_##SVC##__##OP};                               \
  }                                                                                           \
  extern "C" VESK_API int soap_serve___##SVC##__##OP(struct soap *soap) {                     \
    return vesk::serve_oneway(soap, vesk_ops::SVC##__##OP);                                   \
  }

// Defines the deferred pair RECV / SEND of an operation already defined with
// VESK_SKELETON: the receive half reads and calls the handler (its response
// is dropped); the send half writes a response the host filled later.
#define VESK_DEFERRED_PAIR(SVC, OP, RESP, RECV, SEND)                                         \
  extern "C" VESK_API int RECV(struct soap *soap) {                                           \
    return vesk::receive_operation(soap, vesk_ops::SVC##__##OP);                              \
  }                                                                                           \
  extern "C" VESK_API int SEND(struct soap *soap, struct RESP *response) {                     \
    return vesk::send_response(soap, vesk_ops::SVC##__##OP, response);                        \
  }
