// SPDX-License-Identifier: MIT
// Security and addressing header block records: descriptors, exported
// function families, enumerations and their text converters.
#include "core/codec.h"
#include "vesk/soap_env.h"

// Turns the lists of header block records, aliases and enumerations into the C functions that
// write and read them. For enumerations and simple texts, put calls out with id 0 and get calls
// in, so the work sits in out and in. A null tag selects the element name given in the list. Alias
// functions hold no conversion of their own: they forward to the functions of the record they
// name, with another default tag. Enumerations pass through out_enum_text and in_enum, which the
// macros share.
VESK_HEADER_RECORDS(VESK_DESC_DECL)

namespace {

// wsa:ServiceName: QName text content, its prefix converted on output.
int service_name_in(struct soap *soap, const char *tag, void *rec) {
  // An element written as an empty tag has neither content nor an end tag left to read, so the
  // hook succeeds here and leaves __item as the caller had it. Going on would consume the input
  // that follows the element.
  if (!soap->body) return SOAP_OK;
  auto *r = static_cast<struct wsa__ServiceNameType *>(rec);
  // The bounds 0 and -1 accept a text of any length. The string lives in the context's memory, so
  // the record must neither free it nor outlive that memory.
  if (!(r->__item = soap_string_in(soap, 1, 0, -1, nullptr))) return soap->error;
  return soap_element_end_in(soap, tag);
}

// A null __item writes nothing and still reports success, so the element comes out empty.
// soap_QName2s works from the context's namespace table: a name stored as "urn:x":Door goes out as
// p:Door where the table binds p to urn:x.
int service_name_out(struct soap *soap, const char *, const void *rec) {
  const char *item = static_cast<const struct wsa__ServiceNameType *>(rec)->__item;
  if (!item) return SOAP_OK;
  const char *q = soap_QName2s(soap, item);
  return q ? soap_string_out(soap, q, 0) : SOAP_OK;
}

}  // namespace

// An explicit specialization must be declared before the first use that would instantiate the
// primary template for this type, so it stands ahead of the expansion that describes the records.
template <>
constexpr vesk::Hooks vesk::hooks<struct wsa__ServiceNameType> = {service_name_in, service_name_out};

VESK_HEADER_RECORDS(VESK_DESCRIBE)

#define VESK_HEADER_FAMILY_X(NAME, TYPE, TAG) VESK_DEFINE_FAMILY(NAME, TAG)
VESK_HEADER_RECORDS(VESK_HEADER_FAMILY_X)

// ---- pointer functions under element names ----------------------------------

#define VESK_DEFINE_POINTER_ALIAS(ALIAS, NAME, TAG)                                             \
  extern "C" {                                                                                  \
  VESK_API void soap_serialize_PointerTo##ALIAS(struct soap *, struct NAME *const *) {}         \
  VESK_API int soap_out_PointerTo##ALIAS(struct soap *s, const char *tag, int id,               \
                                         struct NAME *const *pp, const char *type) {            \
    return soap_out_PointerTo##NAME(s, tag ? tag : TAG, id, pp, type);                          \
  }                                                                                             \
  VESK_API int soap_put_PointerTo##ALIAS(struct soap *s, struct NAME *const *pp, const char *tag, \
                                         const char *type) {                                    \
    return soap_put_PointerTo##NAME(s, pp, tag ? tag : TAG, type);                              \
  }                                                                                             \
  VESK_API struct NAME **soap_in_PointerTo##ALIAS(struct soap *s, const char *tag,              \
                                                  struct NAME **pp, const char *type) {         \
    return soap_in_PointerTo##NAME(s, tag ? tag : TAG, pp, type);                               \
  }                                                                                             \
  VESK_API struct NAME **soap_get_PointerTo##ALIAS(struct soap *s, struct NAME **pp,            \
                                                   const char *tag, const char *type) {         \
    return soap_in_PointerTo##ALIAS(s, tag, pp, type);                                          \
  }                                                                                             \
  }
VESK_HEADER_ALIASES(VESK_DEFINE_POINTER_ALIAS)

// ---- enumerations -------------------------------------------------------------

using vesk::kTypeOpenEnum;
using vesk::kTypeProblemQName;

namespace {

// The callers convert the code to text in the argument list, so the text is ready before the start
// tag goes out. A failed start tag or text stops the output before the end tag. The 0 given to
// soap_string_out selects escaping for element content rather than for an attribute value.
int out_enum_text(struct soap *soap, const char *tag, int id, const char *text, const char *type) {
  if (soap_element_begin_out(soap, tag, id, type) || soap_string_out(soap, text, 0)) return soap->error;
  return soap_element_end_out(soap, tag);
}

// Reads the text content of element `tag` as a code of `e`; null on error.
int *in_enum(struct soap *soap, const char *tag, int *p, const vesk::EnumDesc *e, const char *type) {
  // The 0 means that a nil element is not accepted. On failure the runtime has already set
  // soap->error, so null is all the caller needs.
  if (soap_element_begin_in(soap, tag, 0, type)) return nullptr;
  // A caller without storage of its own gets an int in message memory. It goes away with the
  // context's other message data and must not be passed to free.
  if (!p && !(p = static_cast<int *>(soap_malloc(soap, sizeof(int))))) {
    soap->error = SOAP_EOM;
    return nullptr;
  }
  // Without a body there is no text to fetch, and the element counts as an empty string. Whether
  // that names a code is left to s_to_enum, as for any other text.
  const char *text = soap->body ? soap_value(soap) : "";
  if (!text) return nullptr;
  int code = *p;
  // The conversion works on a local, so a text that s_to_enum refuses leaves the caller's value
  // unchanged. A missing end tag is noticed only after the store: the function then returns null
  // although *p already holds the new code.
  if (vesk::s_to_enum(soap, text, e, &code)) return nullptr;
  *p = code;
  // Mirrors the test above: an empty tag has no end tag, and asking for one would fail on valid
  // input.
  if (soap->body && soap_element_end_in(soap, tag)) return nullptr;
  return p;
}
}  // namespace

// The generated soap_in functions cast the enum pointer to int *, and in_enum stores a whole int
// through it. With a narrower enum that store would overwrite the bytes next to it.
static_assert(sizeof(enum wsse__FaultcodeEnum) == sizeof(int));

// Generates the descriptor and the functions of one enumeration. The default is code 0, whether or
// not an enumerator has that value. soap_s2 writes *p only when the text converts, but reads it
// first, so p must point to a value. The out and put functions also need a non-null p, while in
// and get accept null and then allocate. Conversion in both directions goes through the same
// descriptor, so a name added to it can be both written and read.
#define VESK_DEFINE_ENUM_FAMILY(NAME, TYPE, QNAME)                                              \
  VESK_DESCRIBE_ENUM(NAME, TYPE, QNAME)                                                         \
  extern "C" {                                                                                  \
  VESK_API void soap_default_##NAME(struct soap *, enum NAME *p) { *p = static_cast<enum NAME>(0); } \
  VESK_API const char *soap_##NAME##2s(struct soap *s, enum NAME n) {                           \
    return vesk::enum_to_s(s, &vesk_enum_##NAME, n);                                            \
  }                                                                                             \
  VESK_API int soap_s2##NAME(struct soap *s, const char *text, enum NAME *p) {                  \
    int code = *p;                                                                              \
    if (vesk::s_to_enum(s, text, &vesk_enum_##NAME, &code)) return s->error;                    \
    *p = static_cast<enum NAME>(code);                                                          \
    return SOAP_OK;                                                                             \
  }                                                                                             \
  VESK_API int soap_out_##NAME(struct soap *s, const char *tag, int id, const enum NAME *p,     \
                               const char *type) {                                              \
    return out_enum_text(s, tag ? tag : TYPE, id, soap_##NAME##2s(s, *p), type);                \
  }                                                                                             \
  VESK_API int soap_put_##NAME(struct soap *s, const enum NAME *p, const char *tag, const char *type) { \
    return soap_out_##NAME(s, tag, 0, p, type) ? s->error : SOAP_OK;                            \
  }                                                                                             \
  VESK_API enum NAME *soap_in_##NAME(struct soap *s, const char *tag, enum NAME *p, const char *type) { \
    return reinterpret_cast<enum NAME *>(                                                       \
        in_enum(s, tag ? tag : TYPE, reinterpret_cast<int *>(p), &vesk_enum_##NAME, type));     \
  }                                                                                             \
  VESK_API enum NAME *soap_get_##NAME(struct soap *s, enum NAME *p, const char *tag, const char *type) { \
    return soap_in_##NAME(s, tag, p, type);                                                     \
  }                                                                                             \
  }
// The expansion has to follow out_enum_text and in_enum, since the generated bodies look up both
// names at this point.
VESK_HEADER_ENUMS(VESK_DEFINE_ENUM_FAMILY)

// ---- simple texts of WS-Addressing 2005/08 --------------------------------------

#define VESK_DEFINE_TEXT_FAMILY(NAME, TAG, FLAG, TID)                                           \
  extern "C" {                                                                                  \
  VESK_API int soap_out_##NAME(struct soap *s, const char *tag, int id, char *const *p, const char *type) { \
    char *t = *p;                                                                               \
    if (FLAG == 2 && t) t = const_cast<char *>(soap_QName2s(s, t));                             \
    return soap_outstring(s, tag ? tag : TAG, id, &t, type, TID);                               \
  }                                                                                             \
  VESK_API int soap_put_##NAME(struct soap *s, char *const *p, const char *tag, const char *type) { \
    return soap_out_##NAME(s, tag, 0, p, type) ? s->error : SOAP_OK;                            \
  }                                                                                             \
  VESK_API char **soap_in_##NAME(struct soap *s, const char *tag, char **p, const char *type) {  \
    return soap_instring(s, tag ? tag : TAG, p, type, TID, FLAG, 0, -1, nullptr);               \
  }                                                                                             \
  VESK_API char **soap_get_##NAME(struct soap *s, char **p, const char *tag, const char *type) { \
    return soap_in_##NAME(s, tag, p, type);                                                     \
  }                                                                                             \
  }
VESK_DEFINE_TEXT_FAMILY(_wsa5__ProblemHeaderQName, "wsa5:ProblemHeaderQName", 2, kTypeProblemQName)
VESK_DEFINE_TEXT_FAMILY(wsa5__FaultCodesOpenEnumType, "wsa5:FaultCodesOpenEnumType", 1, kTypeOpenEnum)
VESK_DEFINE_TEXT_FAMILY(wsa5__RelationshipTypeOpenEnum, "wsa5:RelationshipTypeOpenEnum", 1, kTypeOpenEnum)
