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
