/*
 * Record declaration macros.
 *
 * Every record is declared once, as a field list macro VESK_FIELDS_<name>(F)
 * with one row per field:
 *
 *     F(KIND, field, "wire-name", min-occurs, aux)
 *
 * The list is expanded here into the plain C struct a host includes, and
 * inside the library into the constant field table that the generic reader
 * and writer walk.  Rows are given in memory order: element fields in writer
 * order, then the element wildcard, then the attributes in writer order, then
 * the attribute wildcard and the mixed text.
 *
 * Kinds (E = element, A = attribute; a leading P = held by pointer, a trailing
 * A = repeated, held as a count __size<field> and an array <field>):
 *   INT PINT UINT ULONG64 FLOAT PFLOAT BOOL PBOOL ENUM PENUM DT PDT
 *   STR TOKEN QNAME         text, text with the 64-character bound, QName
 *   STRA TOKENA             arrays of texts
 *   INTA ENUMA              arrays of ints, of enumeration codes
 *   HEX PHEX                xsd:hexBinary bytes (struct xsd__hexBinary), by
 *                           value / by pointer; aux is the schema type name
 *                           also accepted as xsi:type, or 0
 *   PQNAME                  QName text held by pointer
 *   REC RECA RECPA          record by pointer, array of records by value,
 *                           array of pointers to records
 *   ANY ANYA                one literal element __any / __size + __any
 *   ATTR_STR ATTR_QNAME ATTR_INT ATTR_UINT ATTR_FLOAT ATTR_PFLOAT ATTR_BOOL
 *   ATTR_PINT ATTR_PBOOL ATTR_ENUM ATTR_PENUM
 *   ANYATTR MIXED ITEM      __anyAttribute, __mixed, __item text content
 *   ITEM_TOKEN              __item text content with the 64-character bound
 *   HIDDEN_INT HIDDEN_PTR   in-memory only fields, never on the wire
 * aux is the record type of REC/RECA rows, the enum type of ENUM rows, the
 * accepted type name (or 0) of HEX rows, and 0 elsewhere.
 */
#ifndef VESK_RECORD_H
#define VESK_RECORD_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
#define VESK_EXTERN_C_BEGIN extern "C" {
#define VESK_EXTERN_C_END }
#else
#define VESK_EXTERN_C_BEGIN
#define VESK_EXTERN_C_END
#endif


#if defined(VESK_BUILDING_LIBRARY)
#define VESK_API __attribute__((visibility("default")))
#else
#define VESK_API
#endif


#ifndef SOAP_TYPE_xsd__boolean_DEFINED
#define SOAP_TYPE_xsd__boolean_DEFINED
/* xsd:boolean, held as a 32-bit code */
#ifdef __cplusplus
enum xsd__boolean : int { xsd__boolean__false_ = 0, xsd__boolean__true_ = 1 };
#else
enum xsd__boolean { xsd__boolean__false_ = 0, xsd__boolean__true_ = 1 };
#endif
#endif


#ifndef SOAP_TYPE_xsd__hexBinary_DEFINED
#define SOAP_TYPE_xsd__hexBinary_DEFINED
/* xsd:hexBinary: __size bytes at __ptr */
struct xsd__hexBinary {
  unsigned char *__ptr;
  int __size;
};
#endif


#define VESK_MEMBER(K, f, w, m, a) VESK_M_##K(f, a)
#define VESK_M_INT(f, a) int f;
#define VESK_M_PINT(f, a) int *f;
#define VESK_M_UINT(f, a) unsigned int f;
#define VESK_M_ULONG64(f, a) uint64_t f;
#define VESK_M_FLOAT(f, a) float f;
#define VESK_M_PFLOAT(f, a) float *f;
#define VESK_M_BOOL(f, a) enum xsd__boolean f;
#define VESK_M_PBOOL(f, a) enum xsd__boolean *f;
#define VESK_M_ENUM(f, a) enum a f;
#define VESK_M_PENUM(f, a) enum a *f;
#define VESK_M_DT(f, a) time_t f;
#define VESK_M_PDT(f, a) time_t *f;
#define VESK_M_STR(f, a) char *f;
#define VESK_M_TOKEN(f, a) char *f;
#define VESK_M_QNAME(f, a) char *f;
#define VESK_M_PQNAME(f, a) char **f;
#define VESK_M_STRA(f, a) int __size##f; char **f;
#define VESK_M_TOKENA(f, a) int __size##f; char **f;
#define VESK_M_INTA(f, a) int __size##f; int *f;
#define VESK_M_ENUMA(f, a) int __size##f; enum a *f;
#define VESK_M_HEX(f, a) struct xsd__hexBinary f;
#define VESK_M_PHEX(f, a) struct xsd__hexBinary *f;
#define VESK_M_REC(f, a) struct a *f;
#define VESK_M_RECA(f, a) int __size##f; struct a *f;
#define VESK_M_RECPA(f, a) int __size##f; struct a **f;
#define VESK_M_ANY(f, a) char *__any;
#define VESK_M_ANYA(f, a) int __size; char **__any;
#define VESK_M_ATTR_STR(f, a) char *f;
#define VESK_M_ATTR_QNAME(f, a) char *f;
#define VESK_M_ATTR_INT(f, a) int f;
#define VESK_M_ATTR_PINT(f, a) int *f;
#define VESK_M_ATTR_UINT(f, a) unsigned int f;
#define VESK_M_ATTR_FLOAT(f, a) float f;
#define VESK_M_ATTR_PFLOAT(f, a) float *f;
#define VESK_M_ATTR_BOOL(f, a) enum xsd__boolean f;
#define VESK_M_ATTR_PBOOL(f, a) enum xsd__boolean *f;
#define VESK_M_ATTR_ENUM(f, a) enum a f;
#define VESK_M_ATTR_PENUM(f, a) enum a *f;
#define VESK_M_ANYATTR(f, a) char *__anyAttribute;
#define VESK_M_MIXED(f, a) char *__mixed;
#define VESK_M_ITEM(f, a) char *__item;
#define VESK_M_ITEM_TOKEN(f, a) char *__item;
#define VESK_M_HIDDEN_INT(f, a) int f;
#define VESK_M_HIDDEN_PTR(f, a) void *f;

/* Row flag: the header block goes out with mustUnderstand. */
#define VESK_MU_ROW 0x100

/* Declare struct NAME from its field list VESK_FIELDS_NAME. */
#define VESK_STRUCT(NAME) \
  struct NAME {           \
    VESK_FIELDS_##NAME(VESK_MEMBER)  \
  };

/*
 * The exported function family of a record:
 * soap_default_, soap_serialize_, soap_out_, soap_put_, soap_in_, soap_get_
 * for the record and for a pointer to it.
 */
#define VESK_DECLARE_FAMILY(NAME)                                                        \
  VESK_API void soap_default_##NAME(struct soap *, struct NAME *);                        \
  VESK_API void soap_serialize_##NAME(struct soap *, const struct NAME *);                \
  VESK_API int soap_out_##NAME(struct soap *, const char *, int, const struct NAME *,     \
                               const char *);                                             \
  VESK_API int soap_put_##NAME(struct soap *, const struct NAME *, const char *,           \
                               const char *);                                             \
  VESK_API struct NAME *soap_in_##NAME(struct soap *, const char *, struct NAME *,        \
                                       const char *);                                     \
  VESK_API struct NAME *soap_get_##NAME(struct soap *, struct NAME *, const char *,        \
                                        const char *);                                    \
  VESK_API void soap_serialize_PointerTo##NAME(struct soap *, struct NAME *const *);      \
  VESK_API int soap_out_PointerTo##NAME(struct soap *, const char *, int,                 \
                                        struct NAME *const *, const char *);              \
  VESK_API int soap_put_PointerTo##NAME(struct soap *, struct NAME *const *, const char *, \
                                        const char *);                                    \
  VESK_API struct NAME **soap_in_PointerTo##NAME(struct soap *, const char *,             \
                                                 struct NAME **, const char *);           \
  VESK_API struct NAME **soap_get_PointerTo##NAME(struct soap *, struct NAME **,          \
                                                  const char *, const char *);

/* Text converters of an exported enumeration. */
#define VESK_DECLARE_ENUM_CONVERTERS(NAME)                                     \
  VESK_API const char *soap_##NAME##2s(struct soap *, enum NAME);              \
  VESK_API int soap_s2##NAME(struct soap *, const char *, enum NAME *);



/* An enumeration, from its list VESK_ENUM_NAME(E) of rows E(identifier, "text");
 * codes are the positions in the list. */
#define VESK_ENUM_C(id, text) id,
#ifdef __cplusplus
/* Fixed to int in C++, so that any code read from the wire is a valid value. */
#define VESK_ENUM(NAME) enum NAME : int { VESK_ENUM_##NAME(VESK_ENUM_C) };
#else
#define VESK_ENUM(NAME) enum NAME { VESK_ENUM_##NAME(VESK_ENUM_C) };
#endif

#endif
