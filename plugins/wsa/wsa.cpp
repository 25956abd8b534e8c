// SPDX-License-Identifier: MIT
// WS-Addressing 2005/08 plugin: dispatch by wsa5:Action, reply and fault
// headers, delivery to ReplyTo / FaultTo endpoints the host allows, and the
// addressing faults.
#include "vesk/wsa.h"

#include <stdsoap2.h>

#include <cstring>
#include <ctime>

#include <unistd.h>

#include "core/codec.h"
#include "core/host_alloc.h"
#include "vesk/soap_env.h"

extern "C" {
void *__wrap_malloc(size_t);
void __wrap_free(void *);
}

extern "C" {
const char soap_wsa_id[] = "SOAP-WSA-1.2";

const char *soap_wsa_anonymousURI = "http://www.w3.org/2005/08/addressing/anonymous";
const char *soap_wsa_noneURI = "http://www.w3.org/2005/08/addressing/none";
const char *soap_wsa_faultAction = "http://www.w3.org/2005/08/addressing/soap/fault";
}

namespace {

// Type numbers of the typed detail the addressing faults record.
constexpr int kTypeProblemHeaderQName = vesk::kTypeProblemQName;
using vesk::kTypeProblemAction;
using vesk::kTypeProblemIRI;

// ---- plugin data -----------------------------------------------------------

struct PluginData {
  int (*fheader)(struct soap *);
  void (*fseterror)(struct soap *, const char **, const char **);
  int (*fresponse)(struct soap *, int, ULONG64);
  int (*fclosesocket)(struct soap *, SOAP_SOCKET);  // saved while a rerouted connection is open
  int connect_timeout, transfer_timeout;             // the context's own, put back when it closes
  bool timeouts_saved;
  soap_wsa_route_check_fn route_check;
  bool unmatched;  // raising the fault of a request that named no operation
  bool discard;    // the rerouted fault has nowhere to go: send nothing
};

PluginData *data_of(struct soap *soap) { return static_cast<PluginData *>(soap_lookup_plugin(soap, soap_wsa_id)); }

void plugin_delete(struct soap *, struct soap_plugin *p) {
  if (!p->data) return;
  __wrap_free(p->data);
  p->data = nullptr;
}

// ---- callbacks -----------------------------------------------------------------

int header_callback(struct soap *soap) {
  PluginData *data = data_of(soap);
  if (!data) return SOAP_PLUGIN_ERROR;
  if (data->fheader && data->fheader(soap)) return soap->error ? soap->error : SOAP_ERR;
  if (soap->header && soap->header->wsa5__Action) soap->action = soap->header->wsa5__Action;
  return SOAP_OK;
}

void seterror_callback(struct soap *soap, const char **code, const char **reason) {
  PluginData *data = data_of(soap);
  if (!data) return;
  if (data->fseterror) data->fseterror(soap, code, reason);
  if (soap->error != SOAP_NO_METHOD) return;
  // No operation matched, so no handler authenticated the caller: this
  // fault goes back on the client's own connection whatever FaultTo says.
  data->unmatched = true;
  soap->error = soap_wsa_error(soap, wsa5__ActionNotSupported, soap->action);
  data->unmatched = false;
}

int response_callback(struct soap *soap, int, ULONG64 count) {
  PluginData *data = data_of(soap);
  if (!data) return SOAP_PLUGIN_ERROR;
  soap->fresponse = data->fresponse;
  if (data->discard) {
    data->discard = false;
    return soap->error = SOAP_STOP;
  }
  char *endpoint = soap_strdup(soap, soap->endpoint);
  return soap->fpost(soap, endpoint, soap->host, soap->port, soap->path, soap->action, count);
}

// Sends the next HTTP message through the response callback.
void divert_response(struct soap *soap, PluginData *data, bool discard) {
  if (soap->fresponse != response_callback) {
    data->fresponse = soap->fresponse;
    soap->fresponse = response_callback;
  }
  data->discard = discard;
}

// ---- connections ---------------------------------------------------------------

int no_post(struct soap *, const char *, const char *, int, const char *, const char *, ULONG64) { return SOAP_OK; }

// The rerouted connection closes: the context gets its own timeouts back.
int close_callback(struct soap *soap, SOAP_SOCKET fd) {
  PluginData *data = data_of(soap);
  if (!data) return SOAP_PLUGIN_ERROR;
  soap->fclosesocket = data->fclosesocket;
  data->fclosesocket = nullptr;
  soap->connect_timeout = data->connect_timeout;
  soap->transfer_timeout = data->transfer_timeout;
  data->timeouts_saved = false;
  if (soap->fclosesocket) return soap->fclosesocket(soap, fd);
  return close(fd) ? SOAP_EOF : SOAP_OK;
}

// A timeout in the runtime's notation (seconds when positive, microseconds
// when negative) in microseconds, and back.
long long timeout_us(int t) { return t > 0 ? t * 1000000LL : -static_cast<long long>(t); }
int runtime_timeout(long long us) {
  if (us < 1000) us = 1000;
  if (us <= 2000000000LL) return -static_cast<int>(us);
  return static_cast<int>((us + 999999) / 1000000);
}

long long now_us() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

// Opens the connection only: the HTTP POST head goes out with the message
// itself (response_callback), when its length is known.  The connect and
// the message share the deadline of the context's connect timeout (its
// send timeout when it has none); the context's own timeouts come back when
// the connection closes (close_callback).
int connect_to(struct soap *soap, const char *endpoint, const char *action) {
  PluginData *data = data_of(soap);
  if (!data) return SOAP_PLUGIN_ERROR;
  const long long budget = timeout_us(soap->connect_timeout ? soap->connect_timeout : soap->send_timeout);
  if (!data->timeouts_saved) {
    data->connect_timeout = soap->connect_timeout;
    data->transfer_timeout = soap->transfer_timeout;
    data->timeouts_saved = true;
  }
  const long long start = now_us();
  if (budget) soap->connect_timeout = runtime_timeout(budget);
  auto fpost = soap->fpost;
  soap->fpost = no_post;
  int rc = soap_connect(soap, endpoint, action);
  soap->fpost = fpost;
  if (rc) {
    soap->connect_timeout = data->connect_timeout;
    if (soap->fclosesocket != close_callback) data->timeouts_saved = false;
    return rc;
  }
  if (budget) soap->transfer_timeout = runtime_timeout(budget - (now_us() - start));
  if (soap->fclosesocket != close_callback) {
    data->fclosesocket = soap->fclosesocket;
    soap->fclosesocket = close_callback;
  }
  return rc;
}

// Lets go of the client's streams, so that output goes to the new
// connection (the C++ runtime writes to an output stream before a socket).
void release_client(struct soap *soap) {
  soap->socket = SOAP_INVALID_SOCKET;
  soap->is = nullptr;
  soap->os = nullptr;
}

// The client's connection, put aside while connecting elsewhere.  It is
// given back member by member: copying the stream state back from the copy
// of the context would lose the context's parser attributes.
struct ClientStreams {
  SOAP_SOCKET socket;
  decltype(soap::is) is;
  decltype(soap::os) os;
  int keep_alive;
  void give_back(struct soap *soap) const {
    soap->socket = socket;
    soap->is = is;
    soap->os = os;
    soap->keep_alive = keep_alive;
  }
};

ClientStreams hold_client(struct soap *soap) {
  ClientStreams held{soap->socket, soap->is, soap->os, soap->keep_alive};
  release_client(soap);
  return held;
}

bool route_allowed(struct soap *soap, const PluginData *data, const char *endpoint) {
  return data->route_check && data->route_check(soap, endpoint) == 0;
}

// ---- headers -------------------------------------------------------------------

template <typename T> T *new_record(struct soap *soap) { return static_cast<T *>(soap_malloc(soap, sizeof(T))); }

// A fresh header, RelatesTo the request's MessageID; null without memory.
struct SOAP_ENV__Header *answer_header(struct soap *soap, const struct SOAP_ENV__Header *request) {
  auto *h = new_record<struct SOAP_ENV__Header>(soap);
  if (!h) return nullptr;
  soap_default_SOAP_ENV__Header(soap, h);
  if (request && request->wsa5__MessageID) {
    auto *r = new_record<struct wsa5__RelatesToType>(soap);
    if (!r) return nullptr;
    soap_default_wsa5__RelatesToType(soap, r);
    r->__item = request->wsa5__MessageID;
    h->wsa5__RelatesTo = r;
  }
  return h;
}

bool same(const char *a, const char *b) { return a && b && !std::strcmp(a, b); }

// The endpoint of `epr` when it names one other than the anonymous address.
const char *named_endpoint(const struct wsa5__EndpointReferenceType *epr) {
  if (!epr || !epr->Address || !std::strcmp(epr->Address, soap_wsa_anonymousURI)) return nullptr;
  return epr->Address;
}

// To of an answer that goes back on the client's connection.
char *back_to(const struct SOAP_ENV__Header *request) {
  if (request && request->wsa5__From) return request->wsa5__From->Address;
  return const_cast<char *>(soap_wsa_anonymousURI);
}

int add_endpoint(struct soap *soap, struct wsa5__EndpointReferenceType **slot, const char *address) {
  auto *e = new_record<struct wsa5__EndpointReferenceType>(soap);
  if (!e) return soap->error = SOAP_EOM;
  soap_default_wsa5__EndpointReferenceType(soap, e);
  e->Address = soap_strdup(soap, address);
  *slot = e;
  return SOAP_OK;
}

// ---- faults --------------------------------------------------------------------

enum class Detail { none, header_qname, iri, action };

struct AddressingFault {
  const char *subcode;
  const char *reason;
  bool receiver;
  Detail detail;
};

constexpr AddressingFault kFaults[] = {
    {"wsa5:InvalidAddressingHeader",
     "A header representing a Message Addressing Property is not valid and the message cannot be processed.", false,
     Detail::header_qname},
    {"wsa5:InvalidAddress", "Invalid address.", false, Detail::none},
    {"wsa5:InvalidEPR", "Invalid EPR.", false, Detail::none},
    {"wsa5:InvalidCardinality", "Invalid cardinality of headers.", false, Detail::none},
    {"wsa5:MissingAddressInEPR", "Missing EPR address.", false, Detail::none},
    {"wsa5:DuplicateMessageID", "Message contains the message ID of a message already received.", false,
     Detail::none},
    {"wsa5:ActionMismatch", "Action and SOAP action of the message do not match.", false, Detail::none},
    {"wsa5:MessageAddressingHeaderRequired",
     "A required header representing a Message Addressing Property is not present.", false, Detail::header_qname},
    {"wsa5:DestinationUnreachable", "No route can be determined to reach [destination]", false, Detail::iri},
    {"wsa5:ActionNotSupported", "The [action] cannot be processed at the receiver.", false, Detail::action},
    {"wsa5:EndpointUnavailable", "The endpoint is unable to process the message at this time.", true, Detail::iri},
};
constexpr int kFaultCount = sizeof kFaults / sizeof kFaults[0];

int addressing_fault(struct soap *soap, bool receiver, const char *subcode, const char *reason, const char *detail) {
  PluginData *data = data_of(soap);
  if (!data) return SOAP_PLUGIN_ERROR;
  struct SOAP_ENV__Header *request = soap->header;
  soap->header = nullptr;
  struct SOAP_ENV__Header *h = answer_header(soap, request);
  if (!h) return soap->error = SOAP_EOM;
  h->wsa5__Action = const_cast<char *>(soap_wsa_faultAction);
  const char *fault_to = request ? named_endpoint(request->wsa5__FaultTo) : nullptr;
  const char *from = request && request->wsa5__From ? request->wsa5__From->Address : nullptr;
  if (fault_to && same(from, fault_to)) {
    h->wsa5__To = const_cast<char *>(fault_to);  // the sender asked for it on this connection
  } else if (fault_to && !data->unmatched && route_allowed(soap, data, fault_to)) {
    h->wsa5__To = const_cast<char *>(fault_to);
    soap->keep_alive = 0;
    soap_send_empty_response(soap, SOAP_OK);
    release_client(soap);
    if (connect_to(soap, fault_to, soap_wsa_faultAction)) {
      // The client has its answer and the fault has nowhere to go.
      divert_response(soap, data, true);
      return soap->error = SOAP_STOP;
    }
    soap->keep_alive = 0;  // soap_connect set it from the output mode
    soap_set_endpoint(soap, fault_to);
    soap->action = const_cast<char *>(soap_wsa_faultAction);
    divert_response(soap, data, false);
  } else {
    h->wsa5__To = back_to(request);
  }
  soap->header = h;
  return receiver ? soap_receiver_fault_subcode(soap, subcode, reason, detail)
                  : soap_sender_fault_subcode(soap, subcode, reason, detail);
}

void record_detail(struct soap *soap, Detail kind, const char *info) {
  if (kind == Detail::none) return;
  soap_faultdetail(soap);  // makes the fault and its detail record
  if (!soap->fault) return;
  struct SOAP_ENV__Detail *d = soap->version == 1 ? soap->fault->detail : soap->fault->SOAP_ENV__Detail;
  if (!d) return;
  if (kind == Detail::action) {
    auto *a = new_record<struct wsa5__ProblemActionType>(soap);
    if (!a) return;
    soap_default_wsa5__ProblemActionType(soap, a);
    a->Action = soap_strdup(soap, info);
    d->__type = kTypeProblemAction;
    d->fault = a;
  } else {
    d->__type = kind == Detail::iri ? kTypeProblemIRI : kTypeProblemHeaderQName;
    d->fault = soap_strdup(soap, info);
  }
}

}  // namespace

extern "C" {

VESK_API int soap_wsa(struct soap *soap, struct soap_plugin *plugin, void *) {
  vesk::check_host_allocator();
  auto *data = static_cast<PluginData *>(__wrap_malloc(sizeof(PluginData)));
  plugin->id = soap_wsa_id;
  plugin->data = data;
  plugin->fcopy = nullptr;  // copies of the context share the block
  plugin->fdelete = plugin_delete;
  if (data) {
    std::memset(data, 0, sizeof *data);
    data->fheader = soap->fheader;
    data->fseterror = soap->fseterror;
    soap->fheader = header_callback;
    soap->fseterror = seterror_callback;
  }
  return SOAP_OK;
}

VESK_API int soap_wsa_set_route_check(struct soap *soap, soap_wsa_route_check_fn check) {
  PluginData *data = data_of(soap);
  if (!data) return SOAP_PLUGIN_ERROR;
  data->route_check = check;
  return SOAP_OK;
}

VESK_API int soap_wsa_request(struct soap *soap, const char *id, const char *to, const char *action) {
  soap_header(soap);
  if (!soap->header) return soap->error = SOAP_EOM;
  struct SOAP_ENV__Header *h = soap->header;
  soap_default_SOAP_ENV__Header(soap, h);
  h->wsa5__MessageID = soap_strdup(soap, id);
  h->wsa5__To = soap_strdup(soap, to);
  h->wsa5__Action = soap_strdup(soap, action);
  return SOAP_OK;
}

VESK_API int soap_wsa_add_From(struct soap *soap, const char *from) {
  if (!soap->header) return -1;
  return add_endpoint(soap, &soap->header->wsa5__From, from);
}

VESK_API int soap_wsa_add_ReplyTo(struct soap *soap, const char *reply_to) {
  if (!soap->header) return -1;
  return reply_to ? add_endpoint(soap, &soap->header->wsa5__ReplyTo, reply_to) : SOAP_OK;
}

VESK_API int soap_wsa_add_NoReply(struct soap *soap) { return soap_wsa_add_ReplyTo(soap, soap_wsa_noneURI); }

VESK_API int soap_wsa_add_FaultTo(struct soap *soap, const char *fault_to) {
  if (!soap->header) return -1;
  return fault_to ? add_endpoint(soap, &soap->header->wsa5__FaultTo, fault_to) : SOAP_OK;
}

VESK_API int soap_wsa_check(struct soap *soap) {
  const struct SOAP_ENV__Header *h = soap->header;
  if (!h) return soap->error = SOAP_REQUIRED;
  if (!h->wsa5__To || !h->wsa5__Action) return soap_wsa_error(soap, wsa5__MessageAddressingHeaderRequired, nullptr);
  return SOAP_OK;
}

VESK_API int soap_wsa_reply(struct soap *soap, const char *id, const char *action) {
  PluginData *data = data_of(soap);
  if (!data) return SOAP_PLUGIN_ERROR;
  struct SOAP_ENV__Header *request = soap->header;
  soap->header = nullptr;
  if (request && request->wsa5__ReplyTo && same(request->wsa5__ReplyTo->Address, soap_wsa_noneURI))
    return soap_send_empty_response(soap, SOAP_OK);

  struct SOAP_ENV__Header *h = answer_header(soap, request);
  if (!h) return soap->error = SOAP_EOM;
  h->wsa5__MessageID = soap_strdup(soap, id);
  h->wsa5__Action = soap_strdup(soap, action);
  const char *reply_to = request ? named_endpoint(request->wsa5__ReplyTo) : nullptr;
  const char *from = request && request->wsa5__From ? request->wsa5__From->Address : nullptr;
  h->wsa5__To = reply_to ? const_cast<char *>(reply_to) : back_to(request);

  if (reply_to && !same(from, reply_to)) {
    if (!route_allowed(soap, data, reply_to)) {
      // Refused like an endpoint that cannot be reached.
      soap_wsa_error(soap, wsa5__DestinationUnreachable, reply_to);
      soap->header = nullptr;
      return soap->error;
    }
    struct soap *client = soap_copy(soap);
    if (client) {
      soap_copy_stream(client, soap);
      soap_clr_omode(client, SOAP_ENC_MIME | SOAP_ENC_DIME | SOAP_ENC_MTOM);
      const ClientStreams held = hold_client(soap);
      if (connect_to(soap, reply_to, action)) {
        held.give_back(soap);
        soap_wsa_error(soap, wsa5__DestinationUnreachable, reply_to);
        client->socket = SOAP_INVALID_SOCKET;
        soap_end(client);
        soap_free(client);
        soap->header = nullptr;
        return soap->error;
      }
      // The client's connection gets an empty response and ends; the reply
      // goes out on the new one.
      client->keep_alive = 0;
      soap_send_empty_response(client, SOAP_OK);
      soap_closesock(client);
      soap_end(client);
      soap_free(client);
      soap->keep_alive = 0;  // the serve loop must not read from the endpoint
      divert_response(soap, data, false);
    }
  }
  soap->header = h;
  return SOAP_OK;
}

VESK_API int soap_wsa_sender_fault(struct soap *soap, const char *reason, const char *detail) {
  return addressing_fault(soap, false, nullptr, reason, detail);
}

VESK_API int soap_wsa_receiver_fault(struct soap *soap, const char *reason, const char *detail) {
  return addressing_fault(soap, true, nullptr, reason, detail);
}

VESK_API int soap_wsa_sender_fault_subcode(struct soap *soap, const char *subcode, const char *reason,
                                           const char *detail) {
  return addressing_fault(soap, false, subcode, reason, detail);
}

VESK_API int soap_wsa_receiver_fault_subcode(struct soap *soap, const char *subcode, const char *reason,
                                             const char *detail) {
  return addressing_fault(soap, true, subcode, reason, detail);
}

VESK_API int soap_wsa_error(struct soap *soap, enum wsa5__FaultCodesType code, const char *info) {
  int i = static_cast<int>(code);
  if (i < 0 || i >= kFaultCount) return SOAP_FAULT;
  const AddressingFault &f = kFaults[i];
  addressing_fault(soap, f.receiver, f.subcode, f.reason, nullptr);
  record_detail(soap, f.detail, info);
  return SOAP_FAULT;
}

VESK_API int soap_wsa_check_fault(struct soap *soap, enum wsa5__FaultCodesType *code, const char **info) {
  const struct SOAP_ENV__Fault *fault = soap->fault;
  if (!soap->error || !fault || !fault->SOAP_ENV__Code) return SOAP_OK;
  if (soap->version == 2 && !fault->SOAP_ENV__Code->SOAP_ENV__Subcode) return SOAP_OK;
  const char **subcode = soap_faultsubcode(soap);
  if (!subcode || !*subcode) return SOAP_OK;
  // The runtime's conversion reports the error already held: run it clear.
  int error = soap->error;
  soap->error = SOAP_OK;
  soap_s2wsa5__FaultCodesType(soap, *subcode, code);
  soap->error = error;
  if (info) {
    *info = nullptr;
    const struct SOAP_ENV__Detail *d = fault->detail ? fault->detail : fault->SOAP_ENV__Detail;
    if (d) {
      if (d->__type == kTypeProblemHeaderQName || d->__type == kTypeProblemIRI)
        *info = static_cast<const char *>(d->fault);
      else if (d->__type == kTypeProblemAction && d->fault)
        *info = static_cast<const struct wsa5__ProblemActionType *>(d->fault)->Action;
    }
  }
  return soap->error;
}

}  // extern "C"
