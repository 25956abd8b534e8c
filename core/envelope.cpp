// SOAP header and fault records, the runtime's hooks that read and write
// them, and the basic value functions.
#include "core/codec.h"
#include "vesk/soap_env.h"

VESK_DESC_DECL(SOAP_ENV__Header)
VESK_DESC_DECL(SOAP_ENV__Detail)
VESK_DESC_DECL(SOAP_ENV__Code)
VESK_DESC_DECL(SOAP_ENV__Reason)
VESK_DESC_DECL(SOAP_ENV__Fault)
VESK_HEADER_BLOCKS(VESK_DESC_DECL)


namespace {
// The Reason element carries the context's language.
int reason_lang(struct soap *soap, const void *) {
  return soap->lang && *soap->lang ? soap_set_attr(soap, "xml:lang", soap->lang, 1) : SOAP_OK;
}
}  // namespace

VESK_DESCRIBE(SOAP_ENV__Header, "")
VESK_DESCRIBE(SOAP_ENV__Detail, "")
VESK_DESCRIBE(SOAP_ENV__Code, "")
VESK_DESCRIBE_EX(SOAP_ENV__Reason, "", nullptr, nullptr, reason_lang)
VESK_DESCRIBE(SOAP_ENV__Fault, "")

VESK_DEFINE_FAMILY(SOAP_ENV__Header, "SOAP-ENV:Header")
VESK_DEFINE_FAMILY(SOAP_ENV__Detail, "SOAP-ENV:Detail")
VESK_DEFINE_FAMILY(SOAP_ENV__Code, "SOAP-ENV:Code")
VESK_DEFINE_FAMILY(SOAP_ENV__Reason, "SOAP-ENV:Reason")
VESK_DEFINE_FAMILY(SOAP_ENV__Fault, "SOAP-ENV:Fault")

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
}

VESK_API int soap_putheader(struct soap *soap) {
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

namespace {
constexpr int kTypeByte = 11, kTypeInt = 12, kTypeUInt = 13, kTypeULong64 = 14, kTypeString = 15, kTypeQName = 16;
}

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
