// SPDX-License-Identifier: MIT
/*
 * SOAP header and fault records, and the basic value functions the runtime
 * and the plugins use.
 */
#ifndef VESK_SOAP_ENV_H
#define VESK_SOAP_ENV_H

#include "vesk/record.h"
#include "vesk/headers.h"

// Describes the SOAP header and fault records as macro lists, which vesk/declare.h turns into
// declarations. A field list calls the macro passed as F once per field, with the field's name,
// value kind, storage form, a number, its place in the XML and a record name or 0. A few rows add
// a seventh argument, the tag text, so F has to accept both lengths. The value functions after the
// include are plain prototypes, and all of them take the runtime context first.
struct soap;

/* SOAP-ENV:Header.  Blocks marked MU go out with mustUnderstand. */
#define VESK_FIELDS_SOAP_ENV__Header(F)                                                    \
  F(wsd_AppSequence, REC, PTR, 0, EL,      tns__AppSequenceType,        "wsd-AppSequence") \
  F(wsse__Security,  REC, PTR, 0, EL | MU, _wsse__Security)                                \
  F(wsa__MessageID,  STR, VAL, 0, EL,      0)                                              \
  F(wsa__RelatesTo,  REC, PTR, 0, EL,      wsa__Relationship)                              \
  F(wsa__From,       REC, PTR, 0, EL,      wsa__EndpointReferenceType)                     \
  F(wsa__ReplyTo,    REC, PTR, 0, EL | MU, wsa__EndpointReferenceType)                     \
  F(wsa__FaultTo,    REC, PTR, 0, EL | MU, wsa__EndpointReferenceType)                     \
  F(wsa__To,         STR, VAL, 0, EL | MU, 0)                                              \
  F(wsa__Action,     STR, VAL, 0, EL | MU, 0)                                              \
  F(wsa5__MessageID, STR, VAL, 0, EL,      0)                                              \
  F(wsa5__RelatesTo, REC, PTR, 0, EL,      wsa5__RelatesToType)                            \
  F(wsa5__From,      REC, PTR, 0, EL,      wsa5__EndpointReferenceType)                    \
  F(wsa5__ReplyTo,   REC, PTR, 0, EL | MU, wsa5__EndpointReferenceType)                    \
  F(wsa5__FaultTo,   REC, PTR, 0, EL | MU, wsa5__EndpointReferenceType)                    \
  F(wsa5__To,        STR, VAL, 0, EL | MU, 0)                                              \
  F(wsa5__Action,    STR, VAL, 0, EL | MU, 0)

/* SOAP-ENV:Detail (and SOAP 1.1 "detail"): the first child element, verbatim. */
#define VESK_FIELDS_SOAP_ENV__Detail(F) \
  F(__type, INT,  VAL, 0, HIDE, 0)      \
  F(fault,  VOID, PTR, 0, HIDE, 0)      \
  F(__any,  ANY,  VAL, 0, EL,   0)

/* SOAP-ENV:Code, with its recursive Subcode. */
#define VESK_FIELDS_SOAP_ENV__Code(F)                     \
  F(SOAP_ENV__Value,   QNAME, VAL, 0, EL, 0)              \
  F(SOAP_ENV__Subcode, REC,   PTR, 0, EL, SOAP_ENV__Code)

// SOAP 1.2 lets a Reason carry several Text elements in different languages; this record holds a
// single string and has no field for its language.
#define VESK_FIELDS_SOAP_ENV__Reason(F) \
  F(SOAP_ENV__Text, STR, VAL, 0, EL, 0)

/* SOAP-ENV:Fault: SOAP 1.1 uses the first four fields, SOAP 1.2 the rest. */
#define VESK_FIELDS_SOAP_ENV__Fault(F)                                    \
  F(faultcode,        QNAME, VAL, 0, EL, 0,                "faultcode")   \
  F(faultstring,      STR,   VAL, 0, EL, 0,                "faultstring") \
  F(faultactor,       STR,   VAL, 0, EL, 0,                "faultactor")  \
  F(detail,           REC,   PTR, 0, EL, SOAP_ENV__Detail, "detail")      \
  F(SOAP_ENV__Code,   REC,   PTR, 0, EL, SOAP_ENV__Code)                  \
  F(SOAP_ENV__Reason, REC,   PTR, 0, EL, SOAP_ENV__Reason)                \
  F(SOAP_ENV__Node,   STR,   VAL, 0, EL, 0)                               \
  F(SOAP_ENV__Role,   STR,   VAL, 0, EL, 0)                               \
  F(SOAP_ENV__Detail, REC,   PTR, 0, EL, SOAP_ENV__Detail)

/* The records of this header: X(record). */
#define VESK_ENVELOPE_RECORDS(X) \
  X(SOAP_ENV__Header)            \
  X(SOAP_ENV__Detail)            \
  X(SOAP_ENV__Code)              \
  X(SOAP_ENV__Reason)            \
  X(SOAP_ENV__Fault)

// Has to be defined before the include below. It names a list without calling it, so
// VESK_DECLARE_RECORDS(X) expands to VESK_ENVELOPE_RECORDS(X) and then to X(SOAP_ENV__Header) and
// the other four.
#define VESK_DECLARE_RECORDS VESK_ENVELOPE_RECORDS
// The same list serves here too, so a record added to VESK_ENVELOPE_RECORDS enters both sets at
// once.
#define VESK_DECLARE_FAMILIES VESK_ENVELOPE_RECORDS
#include "vesk/declare.h"

// C has no overloading, so the value type is part of each function name below. The macro writes T
// const * because T can itself be a pointer: with char * it gives char * const *, a constant
// string pointer, where const T * would give const char **, a different type.
VESK_EXTERN_C_BEGIN

/* Basic values: byte, int, unsignedInt, unsignedLONG64 (no serialize),
 * string (all six), _QName (out, put, in, get). */
#define VESK_DECLARE_BASIC(NAME, T)                                                   \
  VESK_API void soap_default_##NAME(struct soap *, T *);                               \
  VESK_API int soap_out_##NAME(struct soap *, const char *, int, T const *, const char *); \
  VESK_API int soap_put_##NAME(struct soap *, T const *, const char *, const char *);  \
  VESK_API T *soap_in_##NAME(struct soap *, const char *, T *, const char *);          \
  VESK_API T *soap_get_##NAME(struct soap *, T *, const char *, const char *);
VESK_DECLARE_BASIC(byte, char)
VESK_DECLARE_BASIC(int, int)
VESK_DECLARE_BASIC(unsignedInt, unsigned int)
VESK_DECLARE_BASIC(unsignedLONG64, uint64_t)
VESK_DECLARE_BASIC(string, char *)
VESK_API void soap_serialize_string(struct soap *, char *const *);
// Spelled out because VESK_DECLARE_BASIC(_QName, char *) would also declare a soap_default__QName,
// which is not among the four functions listed for this type.
VESK_API int soap_out__QName(struct soap *, const char *, int, char *const *, const char *);
VESK_API int soap_put__QName(struct soap *, char *const *, const char *, const char *);
VESK_API char **soap_in__QName(struct soap *, const char *, char **, const char *);
// The value comes second here but third in soap_in__QName. The two trailing strings have the same
// type, so the compiler does not notice when they are swapped.
VESK_API char **soap_get__QName(struct soap *, char **, const char *, const char *);
#undef VESK_DECLARE_BASIC

VESK_EXTERN_C_END

#endif
