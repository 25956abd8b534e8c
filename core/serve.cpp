// SPDX-License-Identifier: MIT
// The serve loop and the dispatcher.
#include <cstring>

#include "core/codec.h"
#include "core/dispatch_table.h"
#include "core/extension.h"
#include "vesk/server.h"

#define VESK_DECLARE_SKELETON(row, svc, op, ...) extern "C" int soap_serve___##svc##__##op(struct soap *);
VESK_DISPATCH_TABLE(VESK_DECLARE_SKELETON, VESK_DECLARE_SKELETON)

namespace vesk {
namespace {

constexpr char kOnvifRoot[] = "http://www.onvif.org/";
constexpr size_t kOnvifRootLength = sizeof kOnvifRoot - 1;

// action[0] is null exactly in event rows, and the dispatcher tells the two kinds apart by it, so
// an operation row needs its first action set. action[1] may be null.
struct Row {
  const char *element;  // qualified request element name
  const char *local;    // its local name, for a cheap first test
  const char *action[2];
  int (*serve)(struct soap *);
};

// Returns a pointer into qname itself: "tds:GetDeviceInformation" gives "GetDeviceInformation",
// and a name with no colon comes back whole. Being constexpr, it also fills the table at compile
// time.
constexpr const char *local_of(const char *qname) {
  const char *p = qname;
  while (*p && *p != ':') ++p;
  return *p ? p + 1 : qname;
}

#define VESK_ROW_OP(row, svc, op, element, a1, a2) {element, local_of(element), {a1, a2}, soap_serve___##svc##__##op},
#define VESK_ROW_EV(row, svc, op, element) {element, local_of(element), {nullptr, nullptr}, soap_serve___##svc##__##op},
constexpr Row kTable[] = {VESK_DISPATCH_TABLE(VESK_ROW_OP, VESK_ROW_EV)};

// `local` is the local part of the peeked name, found once per request.
bool element_matches(struct soap *soap, const char *local, const Row &row) {
  return std::strcmp(local, row.local) == 0 && !soap_match_tag(soap, soap->tag, row.element);
}

}  // namespace
}  // namespace vesk

extern "C" VESK_API int VeskOnvif_serve_request(struct soap *soap) {
  using namespace vesk;
  (void)soap_peek_element(soap);
  const char *path = nullptr;
  bool has_action = soap->action != nullptr;
  if (has_action && std::strncmp(soap->action, kOnvifRoot, kOnvifRootLength) == 0)
    path = soap->action + kOnvifRootLength;
  const char *local = local_of(soap->tag);
  for (const Row &row : kTable) {
    bool matched;
    if (!row.action[0]) {
      matched = element_matches(soap, local, row);  // event rows: element only
    } else if (has_action) {
      matched = path && (std::strcmp(path, row.action[0]) == 0 ||
                         (row.action[1] && std::strcmp(path, row.action[1]) == 0));
    } else {
      matched = element_matches(soap, local, row);
    }
    if (matched) return row.serve(soap);
  }
  // Only a request the table leaves unmatched may reach the host's own rows.
  if (int rc; serve_extension(soap, local, &rc)) return rc;
  // The runtime's fault text repeats the element name: never bytes that may
  // not be valid UTF-8.
  for (const char *p = soap->tag; *p; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) {
      if (const char **text = soap_faultstring(soap)) *text = "Method not implemented: no operation of this name";
      break;
    }
  }
  return soap->error = SOAP_NO_METHOD;
}

extern "C" VESK_API int VeskOnvif_serve(struct soap *soap) {
  int k = soap->max_keep_alive;
  for (;;) {
    soap_begin(soap);
    // With max_keep_alive at 100, the hundredth pass clears keep_alive and the loop ends after
    // that request. Zero means no limit, and k is left untouched.
    if (soap->max_keep_alive && --k == 0) soap->keep_alive = 0;
    if (soap_begin_recv(soap)) {
      // Errors below SOAP_STOP are answered with a fault; for the others the socket is closed with
      // no reply.
      if (soap->error < SOAP_STOP) return soap_send_fault(soap);
      soap_closesock(soap);
    } else if (soap_envelope_begin_in(soap) || soap_recv_header(soap) || soap_body_begin_in(soap) ||
               VeskOnvif_serve_request(soap) || (soap->fserveloop && soap->fserveloop(soap))) {
      return soap_send_fault(soap);
    }
    if (!soap->keep_alive) return SOAP_OK;
  }
}
