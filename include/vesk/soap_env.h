/*
 * SOAP header and fault records, and the basic value functions the runtime
 * and the plugins use.
 */
#ifndef VESK_SOAP_ENV_H
#define VESK_SOAP_ENV_H

#include "vesk/record.h"
#include "vesk/headers.h"

struct soap;

/* SOAP-ENV:Header.  Blocks marked MU go out with mustUnderstand. */
#define VESK_FIELDS_SOAP_ENV__Header(F)                                      \
  F(REC, wsd_AppSequence, "wsd-AppSequence", 0, tns__AppSequenceType)        \
  F(REC, wsse__Security, "wsse:Security", VESK_MU_ROW, _wsse__Security)      \
  F(STR, wsa__MessageID, "wsa:MessageID", 0, 0)                              \
  F(REC, wsa__RelatesTo, "wsa:RelatesTo", 0, wsa__Relationship)              \
  F(REC, wsa__From, "wsa:From", 0, wsa__EndpointReferenceType)               \
  F(REC, wsa__ReplyTo, "wsa:ReplyTo", VESK_MU_ROW, wsa__EndpointReferenceType) \
  F(REC, wsa__FaultTo, "wsa:FaultTo", VESK_MU_ROW, wsa__EndpointReferenceType) \
  F(STR, wsa__To, "wsa:To", VESK_MU_ROW, 0)                                  \
  F(STR, wsa__Action, "wsa:Action", VESK_MU_ROW, 0)                          \
  F(STR, wsa5__MessageID, "wsa5:MessageID", 0, 0)                            \
  F(REC, wsa5__RelatesTo, "wsa5:RelatesTo", 0, wsa5__RelatesToType)          \
  F(REC, wsa5__From, "wsa5:From", 0, wsa5__EndpointReferenceType)            \
  F(REC, wsa5__ReplyTo, "wsa5:ReplyTo", VESK_MU_ROW, wsa5__EndpointReferenceType) \
  F(REC, wsa5__FaultTo, "wsa5:FaultTo", VESK_MU_ROW, wsa5__EndpointReferenceType) \
  F(STR, wsa5__To, "wsa5:To", VESK_MU_ROW, 0)                                \
  F(STR, wsa5__Action, "wsa5:Action", VESK_MU_ROW, 0)

/* SOAP-ENV:Detail (and SOAP 1.1 "detail"): the first child element, verbatim. */
#define VESK_FIELDS_SOAP_ENV__Detail(F) \
  F(HIDDEN_INT, __type, "", 0, 0)       \
  F(HIDDEN_PTR, fault, "", 0, 0)        \
  F(ANY, __any, "", 0, 0)

/* SOAP-ENV:Code, with its recursive Subcode. */
#define VESK_FIELDS_SOAP_ENV__Code(F)                   \
  F(QNAME, SOAP_ENV__Value, "SOAP-ENV:Value", 0, 0)    \
  F(REC, SOAP_ENV__Subcode, "SOAP-ENV:Subcode", 0, SOAP_ENV__Code)

#define VESK_FIELDS_SOAP_ENV__Reason(F) F(STR, SOAP_ENV__Text, "SOAP-ENV:Text", 0, 0)

/* SOAP-ENV:Fault: SOAP 1.1 uses the first four fields, SOAP 1.2 the rest. */
#define VESK_FIELDS_SOAP_ENV__Fault(F)                          \
  F(QNAME, faultcode, "faultcode", 0, 0)                        \
  F(STR, faultstring, "faultstring", 0, 0)                      \
  F(STR, faultactor, "faultactor", 0, 0)                        \
  F(REC, detail, "detail", 0, SOAP_ENV__Detail)                 \
  F(REC, SOAP_ENV__Code, "SOAP-ENV:Code", 0, SOAP_ENV__Code)    \
  F(REC, SOAP_ENV__Reason, "SOAP-ENV:Reason", 0, SOAP_ENV__Reason) \
  F(STR, SOAP_ENV__Node, "SOAP-ENV:Node", 0, 0)                 \
  F(STR, SOAP_ENV__Role, "SOAP-ENV:Role", 0, 0)                 \
  F(REC, SOAP_ENV__Detail, "SOAP-ENV:Detail", 0, SOAP_ENV__Detail)

struct SOAP_ENV__Code;
VESK_STRUCT(SOAP_ENV__Header)
VESK_STRUCT(SOAP_ENV__Detail)
VESK_STRUCT(SOAP_ENV__Code)
VESK_STRUCT(SOAP_ENV__Reason)
VESK_STRUCT(SOAP_ENV__Fault)

VESK_EXTERN_C_BEGIN

VESK_DECLARE_FAMILY(SOAP_ENV__Header)
VESK_DECLARE_FAMILY(SOAP_ENV__Detail)
VESK_DECLARE_FAMILY(SOAP_ENV__Code)
VESK_DECLARE_FAMILY(SOAP_ENV__Reason)
VESK_DECLARE_FAMILY(SOAP_ENV__Fault)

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
VESK_API int soap_out__QName(struct soap *, const char *, int, char *const *, const char *);
VESK_API int soap_put__QName(struct soap *, char *const *, const char *, const char *);
VESK_API char **soap_in__QName(struct soap *, const char *, char **, const char *);
VESK_API char **soap_get__QName(struct soap *, char **, const char *, const char *);

VESK_EXTERN_C_END

#endif
