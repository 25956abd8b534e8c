// SPDX-License-Identifier: MIT
// SOAP header and fault records, the runtime's hooks that read and write
// them, and the basic value functions.
#include "core/codec.h"
#include "core/writer.h"
#include "plugins/wsse/direct.h"
#include "vesk/soap_env.h"
#include "vesk/server.h"

#include <cstdlib>
#include <cstring>

VESK_ENVELOPE_RECORDS(VESK_DESC_DECL)
VESK_HEADER_BLOCKS(VESK_DESC_DECL)


namespace {
// The Reason element carries the context's language.
int reason_lang(struct soap *soap, const void *) {
  return soap->lang && *soap->lang ? soap_set_attr(soap, "xml:lang", soap->lang, 1) : SOAP_OK;
}
}  // namespace

// xml:lang needs no declaration.
template <>
constexpr vesk::Hooks vesk::hooks<struct SOAP_ENV__Reason> = {nullptr, nullptr, reason_lang, 0};

namespace {
// The security block may be read straight from the input buffer
// (plugins/wsse/direct.cpp); every other block the generic way.
int header_in(struct soap *soap, const char *tag, void *rec) {
  return vesk::read_children_direct(soap, tag, &vesk_desc_SOAP_ENV__Header, rec, vesk::security_block);
}
}  // namespace

template <>
constexpr vesk::Hooks vesk::hooks<struct SOAP_ENV__Header> = {header_in};

// No xsi:type is checked on the envelope's records.
VESK_DESCRIBE(SOAP_ENV__Header, "")
VESK_DESCRIBE(SOAP_ENV__Detail, "")
VESK_DESCRIBE(SOAP_ENV__Code, "")
VESK_DESCRIBE(SOAP_ENV__Reason, "")
VESK_DESCRIBE(SOAP_ENV__Fault, "")

VESK_DEFINE_FAMILY(SOAP_ENV__Header, "SOAP-ENV:Header")
VESK_DEFINE_FAMILY(SOAP_ENV__Detail, "SOAP-ENV:Detail")
VESK_DEFINE_FAMILY(SOAP_ENV__Code, "SOAP-ENV:Code")
VESK_DEFINE_FAMILY(SOAP_ENV__Reason, "SOAP-ENV:Reason")
VESK_DEFINE_FAMILY(SOAP_ENV__Fault, "SOAP-ENV:Fault")

// ---- the namespace declarations of an envelope ------------------------------
//
// The runtime declares every prefix of the context's namespace table on the
// first element it writes, the envelope (soap_element walks
// soap->local_namespaces while soap->ns is 0).  With the compact table on,
// the envelope of a response is opened against a table of only the prefixes
// the response uses (its records' prefix sets, the QName values it holds),
// copied from the context's own table, URIs as the request bound them (the
// SOAP 1.1 envelope's included); a response holding literal XML or a prefix
// the library does not know gets the whole table as before.  The context's
// table is put back once the envelope's start tag is out.
//
// A response the library writes itself swaps the table around
// soap_envelope_begin_out alone.  A fault is written by the runtime's
// soap_send_fault, which calls soap_serializefault before its counting pass,
// keeps a non-null local table through soap_begin_count and soap_response,
// and calls soap_putheader right after opening the envelope in each pass:
// the table goes in from soap_serializefault and comes back from the
// soap_putheader of the sending pass or, should a pass fail before that,
// from the soap_closesock that ends soap_send_fault on every path
// (fdisconnect).  It must: soap_free_temp (soap_end, soap_begin,
// soap_begin_recv, soap_done) frees whatever table the context points to.
// Those are this runtime version's ways: check them
// (tests/core/namespaces_test.cpp, under ASan too) before building on
// another one.
static_assert(GSOAP_VERSION == 208124, "check how soap_send_fault and soap_element use the namespace table");

namespace {

const char kCompactId[] = "VESK-NS-1.0";

struct Compact {
  struct Namespace table[vesk::kPrefixCount + 1];
  struct Namespace *own;  // the context's table while `table` stands in for it
  bool ready;             // `table` holds the declarations of the response being written
  int (*fprepareinitrecv)(struct soap *);
  int (*fdisconnect)(struct soap *);
};

Compact *compact_of(struct soap *soap) { return static_cast<Compact *>(vesk::plugin_data(soap, kCompactId)); }

void restore(struct soap *soap, Compact *c) {
  if (!c->own) return;
  soap->local_namespaces = c->own;
  c->own = nullptr;
}

void install(struct soap *soap, Compact *c) {
  if (!c->ready || c->own || !soap->local_namespaces) return;
  c->own = soap->local_namespaces;
  soap->local_namespaces = c->table;
}

// Fill the table for a response using prefix set m: in the order of
// kPrefixes, the envelope's first.
void prepare(struct soap *soap, Compact *c, uint32_t m) {
  restore(soap, c);
  c->ready = false;
  const struct Namespace *own = soap->local_namespaces;
  // The output mode: the sending pass takes it from omode.
  soap_mode mode = soap->mode | soap->omode;
  if ((m & vesk::kAllPrefixes) || !own || soap->encodingStyle || (mode & (SOAP_XML_CANONICAL | SOAP_XML_DEFAULTNS)))
    return;
  m |= vesk::prefix_set("SOAP-ENV", 8);
  if (mode & SOAP_XML_NIL) m |= vesk::prefix_set("xsi", 3);
  unsigned n = 0;
  for (unsigned i = 0; i < vesk::kPrefixCount; ++i) {
    if (!(m & vesk::prefix_bit(i))) continue;
    for (const struct Namespace *e = own; e->id; ++e) {
      if (std::strcmp(e->id, vesk::kPrefixes[i]) != 0) continue;
      const char *uri = e->out ? e->out : e->ns;
      if (uri) c->table[n++] = {e->id, uri, nullptr, nullptr};
      break;
    }
  }
  c->table[n] = {nullptr, nullptr, nullptr, nullptr};
  c->ready = true;
}

uint32_t header_prefixes(struct soap *soap) {
  return soap->header ? vesk::used_prefixes(soap, &vesk_desc_SOAP_ENV__Header, soap->header) : 0;
}

int on_recv(struct soap *soap) {
  Compact *c = compact_of(soap);
  if (!c) return SOAP_PLUGIN_ERROR;
  restore(soap, c);
  c->ready = false;
  return c->fprepareinitrecv ? c->fprepareinitrecv(soap) : SOAP_OK;
}

// soap_send_fault ends with soap_closesock, which calls fdisconnect, on
// every path after soap_serializefault.
int on_disconnect(struct soap *soap) {
  Compact *c = compact_of(soap);
  if (!c) return SOAP_PLUGIN_ERROR;
  restore(soap, c);
  c->ready = false;
  return c->fdisconnect ? c->fdisconnect(soap) : SOAP_OK;
}

int compact_copy(struct soap *, struct soap_plugin *dst, struct soap_plugin *src) {
  auto *c = static_cast<Compact *>(std::malloc(sizeof(Compact)));
  if (!c) return SOAP_EOM;
  *c = *static_cast<const Compact *>(src->data);
  c->own = nullptr;
  c->ready = false;
  dst->data = c;
  return SOAP_OK;
}

void compact_delete(struct soap *soap, struct soap_plugin *p) {
  if (auto *c = static_cast<Compact *>(p->data)) {
    restore(soap, c);
    std::free(c);
  }
  p->data = nullptr;
}

int compact_plugin(struct soap *soap, struct soap_plugin *p, void *) {
  auto *c = static_cast<Compact *>(std::calloc(1, sizeof(Compact)));
  if (!c) return SOAP_EOM;
  c->fprepareinitrecv = soap->fprepareinitrecv;
  soap->fprepareinitrecv = on_recv;
  c->fdisconnect = soap->fdisconnect;
  soap->fdisconnect = on_disconnect;
  p->id = kCompactId;
  p->data = c;
  p->fcopy = compact_copy;
  p->fdelete = compact_delete;
  return SOAP_OK;
}

}  // namespace

extern "C" VESK_API int VeskOnvif_compact_namespaces(struct soap *soap) {
  if (compact_of(soap)) return SOAP_OK;
  return soap_register_plugin_arg(soap, compact_plugin, nullptr);
}

namespace vesk {

void prepare_envelope(struct soap *soap, const char *tag, const RecordDesc *d, const void *record) {
  if (Compact *c = compact_of(soap))
    prepare(soap, c, name_prefix_set(tag) | used_prefixes(soap, d, record) | header_prefixes(soap));
}

int begin_envelope(struct soap *soap) {
  Compact *c = compact_of(soap);
  if (!c || !c->ready) return open_envelope(soap);
  install(soap, c);
  int rc = open_envelope(soap);
  restore(soap, c);
  if (!(soap->mode & SOAP_IO_LENGTH)) c->ready = false;
  return rc;
}

}  // namespace vesk

// ---- runtime hooks (the linkage the runtime build expects) ---------------

VESK_API void soap_header(struct soap *soap) {
  if (soap->header) return;
  auto *h = static_cast<struct SOAP_ENV__Header *>(soap_malloc(soap, sizeof(struct SOAP_ENV__Header)));
  if (!h) return;
  soap_default_SOAP_ENV__Header(soap, h);
  soap->header = h;
}

VESK_API void soap_serializeheader(struct soap *soap) {
  if (soap->header) soap_serialize_SOAP_ENV__Header(soap, soap->header);
  // A new response: no table is prepared for it yet.
  if (Compact *c = compact_of(soap)) {
    restore(soap, c);
    c->ready = false;
  }
}

VESK_API int soap_putheader(struct soap *soap) {
  // The fault sender's envelope is open: the context's own table is back
  // once the sending pass is this far.
  if (Compact *c = compact_of(soap); c && c->own && !(soap->mode & SOAP_IO_LENGTH)) {
    restore(soap, c);
    c->ready = false;
  }
  if (!soap->header) return SOAP_OK;
  soap->part = SOAP_IN_HEADER;
  if (soap_out_SOAP_ENV__Header(soap, "SOAP-ENV:Header", 0, soap->header, "")) return soap->error;
  soap->part = SOAP_END_HEADER;
  return SOAP_OK;
}

VESK_API int soap_getheader(struct soap *soap) {
  soap->part = SOAP_IN_HEADER;
  soap->header = soap_in_SOAP_ENV__Header(soap, "SOAP-ENV:Header", nullptr, nullptr);
  soap->part = SOAP_END_HEADER;
  return soap->header == nullptr;
}

namespace {
template <typename T>
T *fresh(struct soap *soap, const vesk::RecordDesc &d) {
  auto *p = static_cast<T *>(soap_malloc(soap, sizeof(T)));
  if (p) vesk::default_record(&d, p);
  return p;
}

struct SOAP_ENV__Detail *detail_of(struct soap *soap, bool create) {
  soap_fault(soap);
  if (!soap->fault) return nullptr;
  struct SOAP_ENV__Detail **d = soap->version == 1 ? &soap->fault->detail : &soap->fault->SOAP_ENV__Detail;
  if (!*d && create) *d = fresh<struct SOAP_ENV__Detail>(soap, vesk_desc_SOAP_ENV__Detail);
  return *d;
}
}  // namespace

VESK_API void soap_fault(struct soap *soap) {
  if (!soap->fault && !(soap->fault = fresh<struct SOAP_ENV__Fault>(soap, vesk_desc_SOAP_ENV__Fault))) return;
  if (soap->version != 2) return;
  if (!soap->fault->SOAP_ENV__Code)
    soap->fault->SOAP_ENV__Code = fresh<struct SOAP_ENV__Code>(soap, vesk_desc_SOAP_ENV__Code);
  if (!soap->fault->SOAP_ENV__Reason)
    soap->fault->SOAP_ENV__Reason = fresh<struct SOAP_ENV__Reason>(soap, vesk_desc_SOAP_ENV__Reason);
}

VESK_API const char **soap_faultcode(struct soap *soap) {
  soap_fault(soap);
  if (!soap->fault) return nullptr;
  if (soap->version == 2) {
    struct SOAP_ENV__Code *c = soap->fault->SOAP_ENV__Code;
    return c ? const_cast<const char **>(&c->SOAP_ENV__Value) : nullptr;
  }
  return const_cast<const char **>(&soap->fault->faultcode);
}

VESK_API const char **soap_faultsubcode(struct soap *soap) {
  soap_fault(soap);
  if (!soap->fault) return nullptr;
  if (soap->version == 2) {
    struct SOAP_ENV__Code *c = soap->fault->SOAP_ENV__Code;
    if (!c) return nullptr;
    if (!c->SOAP_ENV__Subcode) c->SOAP_ENV__Subcode = fresh<struct SOAP_ENV__Code>(soap, vesk_desc_SOAP_ENV__Code);
    return c->SOAP_ENV__Subcode ? const_cast<const char **>(&c->SOAP_ENV__Subcode->SOAP_ENV__Value) : nullptr;
  }
  return const_cast<const char **>(&soap->fault->faultcode);
}

VESK_API const char **soap_faultstring(struct soap *soap) {
  soap_fault(soap);
  if (!soap->fault) return nullptr;
  if (soap->version == 2) {
    struct SOAP_ENV__Reason *r = soap->fault->SOAP_ENV__Reason;
    return r ? const_cast<const char **>(&r->SOAP_ENV__Text) : nullptr;
  }
  return const_cast<const char **>(&soap->fault->faultstring);
}

VESK_API const char **soap_faultdetail(struct soap *soap) {
  struct SOAP_ENV__Detail *d = detail_of(soap, true);
  return d ? const_cast<const char **>(&d->__any) : nullptr;
}

// The received fault's texts, for the runtime's fault reports.
VESK_API const char *soap_fault_subcode(struct soap *soap) {
  if (!soap->fault) return nullptr;
  if (soap->version == 2) {
    struct SOAP_ENV__Code *c = soap->fault->SOAP_ENV__Code;
    return c && c->SOAP_ENV__Subcode ? c->SOAP_ENV__Subcode->SOAP_ENV__Value : nullptr;
  }
  return soap->fault->faultcode;
}

VESK_API const char *soap_fault_string(struct soap *soap) {
  if (!soap->fault) return nullptr;
  if (soap->version == 2) return soap->fault->SOAP_ENV__Reason ? soap->fault->SOAP_ENV__Reason->SOAP_ENV__Text : nullptr;
  return soap->fault->faultstring;
}

VESK_API const char *soap_fault_detail(struct soap *soap) {
  if (!soap->fault) return nullptr;
  struct SOAP_ENV__Detail *d = soap->fault->SOAP_ENV__Detail ? soap->fault->SOAP_ENV__Detail : soap->fault->detail;
  return d ? d->__any : nullptr;
}

VESK_API void soap_serializefault(struct soap *soap) {
  if (soap->fault) soap_serialize_SOAP_ENV__Fault(soap, soap->fault);
  // soap_send_fault writes the envelope next, in one or two passes.
  if (Compact *c = compact_of(soap)) {
    prepare(soap, c, vesk::used_prefixes(soap, &vesk_desc_SOAP_ENV__Fault, soap->fault) | header_prefixes(soap));
    install(soap, c);
  }
}

VESK_API int soap_putfault(struct soap *soap) {
  if (!soap->fault) return SOAP_OK;
  return soap_put_SOAP_ENV__Fault(soap, soap->fault, "SOAP-ENV:Fault", nullptr);
}

VESK_API int soap_getfault(struct soap *soap) {
  soap->fault = soap_get_SOAP_ENV__Fault(soap, nullptr, "SOAP-ENV:Fault", nullptr);
  return soap->fault == nullptr;
}

// Element hooks of the runtime: this library has no polymorphic or
// multi-reference elements, so there is nothing to look up, mark or copy.
extern "C" {
VESK_API void *soap_getelement(struct soap *soap, const char *, int *type) {
  if (type) *type = 0;
  soap->error = SOAP_TAG_MISMATCH;
  return nullptr;
}
VESK_API int soap_putelement(struct soap *, const void *, const char *, int, int) { return SOAP_OK; }
VESK_API void soap_markelement(struct soap *, const void *, int) {}
VESK_API void *soap_dupelement(struct soap *, const void *, int) { return nullptr; }
VESK_API void soap_delelement(const void *, int) {}
}

// ---- basic values --------------------------------------------------------

using vesk::kTypeByte;
using vesk::kTypeInt;
using vesk::kTypeQName;
using vesk::kTypeString;
using vesk::kTypeUInt;
using vesk::kTypeULong64;

#define VESK_BASIC(NAME, T, OUT, IN, XSD, TID)                                                    \
  VESK_API void soap_default_##NAME(struct soap *, T *p) { *p = {}; }                           \
  VESK_API int soap_out_##NAME(struct soap *s, const char *tag, int id, T const *p, const char *type) { \
    return OUT(s, tag, id, p, type, TID);                                                         \
  }                                                                                               \
  VESK_API int soap_put_##NAME(struct soap *s, T const *p, const char *tag, const char *type) {  \
    return soap_out_##NAME(s, tag ? tag : XSD, 0, p, type) ? s->error : SOAP_OK;                  \
  }                                                                                               \
  VESK_API T *soap_in_##NAME(struct soap *s, const char *tag, T *p, const char *type) {          \
    return IN(s, tag, p, type, TID);                                                              \
  }                                                                                               \
  VESK_API T *soap_get_##NAME(struct soap *s, T *p, const char *tag, const char *type) {         \
    return soap_in_##NAME(s, tag, p, type);                                                       \
  }

namespace {
int out_string(struct soap *s, const char *tag, int id, char *const *p, const char *type, int t) {
  return soap_outstring(s, tag, id, p, type, t);
}
char **in_string(struct soap *s, const char *tag, char **p, const char *type, int t) {
  return soap_instring(s, tag, p, type, t, 1, 0, -1, nullptr);
}
int out_qname(struct soap *s, const char *tag, int id, char *const *p, const char *type, int t) {
  char *q = *p ? const_cast<char *>(soap_QName2s(s, *p)) : nullptr;
  return soap_outstring(s, tag, id, &q, type, t);
}
char **in_qname(struct soap *s, const char *tag, char **p, const char *type, int t) {
  return soap_instring(s, tag, p, type, t, 2, 0, -1, nullptr);
}
}  // namespace

extern "C" {
VESK_BASIC(byte, char, soap_outbyte, soap_inbyte, "byte", kTypeByte)
VESK_BASIC(int, int, soap_outint, soap_inint, "int", kTypeInt)
VESK_BASIC(unsignedInt, unsigned int, soap_outunsignedInt, soap_inunsignedInt, "unsignedInt", kTypeUInt)
VESK_BASIC(unsignedLONG64, ULONG64, soap_outULONG64, soap_inULONG64, "unsignedLong", kTypeULong64)
VESK_BASIC(string, char *, out_string, in_string, "string", kTypeString)
VESK_API void soap_serialize_string(struct soap *, char *const *) {}

VESK_API int soap_out__QName(struct soap *s, const char *tag, int id, char *const *p, const char *type) {
  return out_qname(s, tag, id, p, type, kTypeQName);
}
VESK_API int soap_put__QName(struct soap *s, char *const *p, const char *tag, const char *type) {
  return soap_out__QName(s, tag ? tag : "QName", 0, p, type) ? s->error : SOAP_OK;
}
VESK_API char **soap_in__QName(struct soap *s, const char *tag, char **p, const char *type) {
  return in_qname(s, tag, p, type, kTypeQName);
}
VESK_API char **soap_get__QName(struct soap *s, char **p, const char *tag, const char *type) {
  return soap_in__QName(s, tag, p, type);
}
}
