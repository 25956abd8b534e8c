// SPDX-License-Identifier: MIT
// Operations a host adds beyond the dispatch table: the extension rows of a
// context, held by a small plugin, and the skeleton sequence for them.
#include "core/extension.h"

#include <cstdlib>
#include <cstring>

#include "core/skeleton.h"
#include "vesk/extension.h"

namespace vesk {
namespace {

// Keeps a caller's table of operation rows on a soap context and runs the row that fits a request.
// VeskOnvif_set_extensions registers the plugin when first needed and stores the table; until then
// serve_extension finds nothing and returns false. VeskOnvif_serve_operation uses no table: it
// runs the skeleton sequence on the one descriptor it is given.
const char kExtensionsId[] = "VESK-EXT-1.0";

// The array stays the caller's: it is neither copied nor freed here, so it must outlive its use by
// this context and its copies.
struct Extensions {
  const struct VeskExtension *rows;
  size_t count;
};

Extensions *extensions_of(struct soap *soap) {
  return static_cast<Extensions *>(soap_lookup_plugin(soap, kExtensionsId));
}

// The copy gets its own struct, since each context frees its own, but points to the same rows.
int extensions_copy(struct soap *, struct soap_plugin *dst, struct soap_plugin *src) {
  auto *x = static_cast<Extensions *>(std::malloc(sizeof(Extensions)));
  if (!x) return SOAP_EOM;
  *x = *static_cast<const Extensions *>(src->data);
  dst->data = x;
  return SOAP_OK;
}

void extensions_delete(struct soap *, struct soap_plugin *p) {
  std::free(p->data);
  p->data = nullptr;
}

int extensions_plugin(struct soap *, struct soap_plugin *p, void *) {
  auto *x = static_cast<Extensions *>(std::calloc(1, sizeof(Extensions)));
  if (!x) return SOAP_EOM;
  p->id = kExtensionsId;
  p->data = x;
  p->fcopy = extensions_copy;
  p->fdelete = extensions_delete;
  return SOAP_OK;
}

bool action_is(const char *action, const char *row) { return row && std::strcmp(action, row) == 0; }

}  // namespace

bool serve_extension(struct soap *soap, const char *local, int *result) {
  const Extensions *x = extensions_of(soap);
  if (!x) return false;
  const char *action = soap->action;
  for (size_t i = 0; i < x->count; ++i) {
    const struct VeskExtension &row = x->rows[i];
    if (!row.serve) continue;
    // An action, when both sides have one, decides alone: such a row is not retried by element
    // name.
    bool by_element = !action || (!row.action && !row.action2);
    bool matched;
    // The local names are compared first; soap_match_tag then checks the qualified tag, so an
    // equal local name is not enough.
    if (by_element) {
      matched = row.element && std::strcmp(local, local_name(row.element)) == 0 &&
                !soap_match_tag(soap, soap->tag, row.element);
    } else {
      matched = action_is(action, row.action) || action_is(action, row.action2);
    }
    if (matched) {
      *result = row.serve(soap);
      return true;
    }
  }
  return false;
}

const char *local_name(const char *qname) {
  const char *colon = std::strchr(qname, ':');
  return colon ? colon + 1 : qname;
}

}  // namespace vesk

extern "C" VESK_API int VeskOnvif_set_extensions(struct soap *soap, const struct VeskExtension *rows,
                                                  size_t count) {
  using namespace vesk;
  Extensions *x = extensions_of(soap);
  if (!x) {
    if (!count) return SOAP_OK;
    if (soap_register_plugin_arg(soap, extensions_plugin, nullptr)) return soap->error;
    if (!(x = extensions_of(soap))) return soap->error = SOAP_EOM;
  }
  // Null rows or a zero count both store {nullptr, 0}, which clears the table while the plugin
  // stays registered.
  x->rows = count ? rows : nullptr;
  x->count = rows ? count : 0;
  return SOAP_OK;
}

extern "C" VESK_API int VeskOnvif_serve_operation(struct soap *soap, const struct VeskOperation *op) {
  using namespace vesk;
  if (!op || !op->request_tag || !op->request || !op->response_tag || !op->response || !op->call)
    return soap->error = SOAP_NO_METHOD;
  const Operation o = {op->request_tag, static_cast<const RecordDesc *>(op->request), op->response_tag,
                       static_cast<const RecordDesc *>(op->response), op->call};
  return serve_operation(soap, o);
}
