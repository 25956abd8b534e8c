/*
 * Security and addressing header block records: the application sequence,
 * the WS-Security header with its tokens and the XML-Signature records, the
 * WS-Addressing 2004/08 (wsa) and 2005/08 (wsa5) endpoint references,
 * relationships and problem records, and their enumerations.
 *
 * Every record has the exported function family of VESK_DECLARE_FAMILY;
 * every enumeration has soap_default_, soap_out_, soap_put_, soap_in_,
 * soap_get_ and the text converters soap_<type>2s / soap_s2<type>.
 */
#ifndef VESK_HEADERS_H
#define VESK_HEADERS_H

#include "vesk/record.h"

struct soap;

/* ---- enumerations ------------------------------------------------------ */

#define VESK_ENUM__wsa5__IsReferenceParameter(E)                                  \
  E(_wsa5__IsReferenceParameter__false, "wsa5:false")                             \
  E(_wsa5__IsReferenceParameter__true, "wsa5:true")
#define VESK_ENUM_wsa5__FaultCodesType(E)                                         \
  E(wsa5__InvalidAddressingHeader, "wsa5:InvalidAddressingHeader")                \
  E(wsa5__InvalidAddress, "wsa5:InvalidAddress")                                  \
  E(wsa5__InvalidEPR, "wsa5:InvalidEPR")                                          \
  E(wsa5__InvalidCardinality, "wsa5:InvalidCardinality")                          \
  E(wsa5__MissingAddressInEPR, "wsa5:MissingAddressInEPR")                        \
  E(wsa5__DuplicateMessageID, "wsa5:DuplicateMessageID")                          \
  E(wsa5__ActionMismatch, "wsa5:ActionMismatch")                                  \
  E(wsa5__MessageAddressingHeaderRequired, "wsa5:MessageAddressingHeaderRequired") \
  E(wsa5__DestinationUnreachable, "wsa5:DestinationUnreachable")                  \
  E(wsa5__ActionNotSupported, "wsa5:ActionNotSupported")                          \
  E(wsa5__EndpointUnavailable, "wsa5:EndpointUnavailable")
#define VESK_ENUM_wsa5__RelationshipType(E) \
  E(wsa5__RelationshipType__reply, "http://www.w3.org/2005/08/addressing/reply")
#define VESK_ENUM_wsa__FaultSubcodeValues(E)                                      \
  E(wsa__InvalidMessageInformationHeader, "wsa:InvalidMessageInformationHeader")  \
  E(wsa__MessageInformationHeaderRequired, "wsa:MessageInformationHeaderRequired") \
  E(wsa__DestinationUnreachable, "wsa:DestinationUnreachable")                    \
  E(wsa__ActionNotSupported, "wsa:ActionNotSupported")                            \
  E(wsa__EndpointUnavailable, "wsa:EndpointUnavailable")
#define VESK_ENUM_wsa__RelationshipTypeValues(E) E(wsa__Reply, "wsa:Reply")
#define VESK_ENUM_wsse__FaultcodeEnum(E)                                          \
  E(wsse__UnsupportedSecurityToken, "wsse:UnsupportedSecurityToken")              \
  E(wsse__UnsupportedAlgorithm, "wsse:UnsupportedAlgorithm")                      \
  E(wsse__InvalidSecurity, "wsse:InvalidSecurity")                                \
  E(wsse__InvalidSecurityToken, "wsse:InvalidSecurityToken")                      \
  E(wsse__FailedAuthentication, "wsse:FailedAuthentication")                      \
  E(wsse__FailedCheck, "wsse:FailedCheck")                                        \
  E(wsse__SecurityTokenUnavailable, "wsse:SecurityTokenUnavailable")
#define VESK_ENUM_wsu__tTimestampFault(E) E(wsu__MessageExpired, "wsu:MessageExpired")

/* X(name, schema type, input texts are QNames) */
#define VESK_HEADER_ENUMS(X)                                                      \
  X(_wsa5__IsReferenceParameter, "wsa5:IsReferenceParameter", true)               \
  X(wsa5__FaultCodesType, "wsa5:FaultCodesType", true)                            \
  X(wsa5__RelationshipType, "wsa5:RelationshipType", false)                       \
  X(wsa__FaultSubcodeValues, "wsa:FaultSubcodeValues", true)                      \
  X(wsa__RelationshipTypeValues, "wsa:RelationshipTypeValues", true)              \
  X(wsse__FaultcodeEnum, "wsse:FaultcodeEnum", true)                              \
  X(wsu__tTimestampFault, "wsu:tTimestampFault", true)

VESK_ENUM(_wsa5__IsReferenceParameter)
VESK_ENUM(wsa5__FaultCodesType)
VESK_ENUM(wsa5__RelationshipType)
VESK_ENUM(wsa__FaultSubcodeValues)
VESK_ENUM(wsa__RelationshipTypeValues)
VESK_ENUM(wsse__FaultcodeEnum)
VESK_ENUM(wsu__tTimestampFault)

/* Simple text types of WS-Addressing 2005/08. */
typedef char *_wsa5__ProblemHeaderQName;
typedef char *wsa5__FaultCodesOpenEnumType;
typedef char *wsa5__RelationshipTypeOpenEnum;

/* ---- records ----------------------------------------------------------- */

/* tns:AppSequenceType ("wsd-AppSequence"): attributes only. */
#define VESK_FIELDS_tns__AppSequenceType(F)                                       \
  F(ATTR_UINT, InstanceId, "InstanceId", 1, 0)                                    \
  F(ATTR_STR, SequenceId, "SequenceId", 0, 0)                                     \
  F(ATTR_UINT, MessageNumber, "MessageNumber", 1, 0)

/* WS-Security.  The WS-Security and XML-Signature records hold their fields
 * in wire order: the attributes first (after __item where the element has
 * text content), then the child elements in writer order. */
#define VESK_FIELDS__wsse__Security(F)                                            \
  F(ATTR_STR, actor, "SOAP-ENV:actor", 0, 0)                                      \
  F(ATTR_STR, role, "SOAP-ENV:role", 0, 0)                                        \
  F(REC, Timestamp, "wsu:Timestamp", 0, _wsu__Timestamp)                          \
  F(REC, UsernameToken, "wsse:UsernameToken", 0, _wsse__UsernameToken)            \
  F(REC, BinarySecurityToken, "wsse:BinarySecurityToken", 0, _wsse__BinarySecurityToken) \
  F(REC, Signature, "ds:Signature", 0, ds__SignatureType)
#define VESK_FIELDS__wsse__UsernameToken(F)                                       \
  F(ATTR_STR, Id, "wsu:Id", 0, 0)                                                 \
  F(STR, Username, "wsse:Username", 0, 0)                                         \
  F(REC, Password, "wsse:Password", 0, _wsse__Password)                           \
  F(STR, Nonce, "wsse:Nonce", 0, 0)                                               \
  F(STR, Created, "wsu:Created", 0, 0)
#define VESK_FIELDS__wsse__Password(F) \
  F(ITEM, __item, "", 0, 0) F(ATTR_STR, Type, "Type", 0, 0)
#define VESK_FIELDS__wsu__Timestamp(F)                                            \
  F(ATTR_STR, Id, "wsu:Id", 0, 0)                                                 \
  F(STR, Created, "wsu:Created", 0, 0)                                            \
  F(STR, Expires, "wsu:Expires", 0, 0)
#define VESK_FIELDS__wsse__BinarySecurityToken(F)                                 \
  F(ITEM, __item, "", 0, 0) F(ATTR_STR, Id, "wsu:Id", 0, 0)                       \
  F(ATTR_STR, ValueType, "ValueType", 0, 0) F(ATTR_STR, EncodingType, "EncodingType", 0, 0)
#define VESK_FIELDS__wsse__KeyIdentifier(F) VESK_FIELDS__wsse__BinarySecurityToken(F)
#define VESK_FIELDS__wsse__SecurityTokenReference(F)                              \
  F(ATTR_STR, Id, "wsu:Id", 0, 0) F(ATTR_STR, Usage, "Usage", 0, 0)               \
  F(REC, Reference, "wsse:Reference", 0, _wsse__Reference)                        \
  F(REC, KeyIdentifier, "wsse:KeyIdentifier", 0, _wsse__KeyIdentifier)            \
  F(REC, Embedded, "wsse:Embedded", 0, _wsse__Embedded)
#define VESK_FIELDS__wsse__Reference(F) \
  F(ATTR_STR, URI, "URI", 0, 0) F(ATTR_STR, ValueType, "ValueType", 0, 0)
#define VESK_FIELDS__wsse__Embedded(F) \
  F(ATTR_STR, Id, "wsu:Id", 0, 0) F(ATTR_STR, ValueType, "ValueType", 0, 0)

/* XML-Signature (held and passed on, never computed here) */
#define VESK_FIELDS_ds__SignatureType(F)                                          \
  F(ATTR_STR, Id, "Id", 0, 0)                                                     \
  F(REC, SignedInfo, "ds:SignedInfo", 0, ds__SignedInfoType)                      \
  F(STR, SignatureValue, "ds:SignatureValue", 0, 0)                               \
  F(REC, KeyInfo, "ds:KeyInfo", 0, ds__KeyInfoType)
#define VESK_FIELDS_ds__SignedInfoType(F)                                         \
  F(ATTR_STR, Id, "Id", 0, 0)                                                     \
  F(REC, CanonicalizationMethod, "ds:CanonicalizationMethod", 0, ds__CanonicalizationMethodType) \
  F(REC, SignatureMethod, "ds:SignatureMethod", 0, ds__SignatureMethodType)       \
  F(RECPA, Reference, "ds:Reference", 0, ds__ReferenceType)
#define VESK_FIELDS_ds__CanonicalizationMethodType(F)                             \
  F(ATTR_STR, Algorithm, "Algorithm", 0, 0)                                       \
  F(REC, InclusiveNamespaces, "c14n:InclusiveNamespaces", 0, _c14n__InclusiveNamespaces)
#define VESK_FIELDS_ds__SignatureMethodType(F)                                    \
  F(ATTR_STR, Algorithm, "Algorithm", 0, 0)                                       \
  F(PINT, HMACOutputLength, "ds:HMACOutputLength", 0, 0)
#define VESK_FIELDS_ds__ReferenceType(F)                                          \
  F(ATTR_STR, Id, "Id", 0, 0) F(ATTR_STR, URI, "URI", 0, 0) F(ATTR_STR, Type, "Type", 0, 0) \
  F(REC, Transforms, "ds:Transforms", 0, ds__TransformsType)                      \
  F(REC, DigestMethod, "ds:DigestMethod", 0, ds__DigestMethodType)                \
  F(STR, DigestValue, "ds:DigestValue", 0, 0)
#define VESK_FIELDS_ds__TransformsType(F) F(RECA, Transform, "ds:Transform", 0, ds__TransformType)
#define VESK_FIELDS_ds__TransformType(F)                                          \
  F(ATTR_STR, Algorithm, "Algorithm", 0, 0)                                       \
  F(REC, InclusiveNamespaces, "c14n:InclusiveNamespaces", 0, _c14n__InclusiveNamespaces) \
  F(ANY, __any, "", 0, 0)
#define VESK_FIELDS_ds__DigestMethodType(F) F(ATTR_STR, Algorithm, "Algorithm", 0, 0)
#define VESK_FIELDS_ds__KeyInfoType(F)                                            \
  F(ATTR_STR, Id, "Id", 0, 0)                                                     \
  F(STR, KeyName, "ds:KeyName", 0, 0)                                             \
  F(REC, KeyValue, "ds:KeyValue", 0, ds__KeyValueType)                            \
  F(REC, RetrievalMethod, "ds:RetrievalMethod", 0, ds__RetrievalMethodType)       \
  F(REC, X509Data, "ds:X509Data", 0, ds__X509DataType)                            \
  F(REC, SecurityTokenReference, "wsse:SecurityTokenReference", 0, _wsse__SecurityTokenReference)
#define VESK_FIELDS_ds__KeyValueType(F)                                           \
  F(REC, DSAKeyValue, "ds:DSAKeyValue", 0, ds__DSAKeyValueType)                   \
  F(REC, RSAKeyValue, "ds:RSAKeyValue", 0, ds__RSAKeyValueType)
#define VESK_FIELDS_ds__RetrievalMethodType(F)                                    \
  F(ATTR_STR, URI, "URI", 0, 0) F(ATTR_STR, Type, "Type", 0, 0)                   \
  F(REC, Transforms, "ds:Transforms", 0, ds__TransformsType)
#define VESK_FIELDS_ds__X509DataType(F)                                           \
  F(REC, X509IssuerSerial, "ds:X509IssuerSerial", 0, ds__X509IssuerSerialType)    \
  F(STR, X509SKI, "ds:X509SKI", 0, 0)                                             \
  F(STR, X509SubjectName, "ds:X509SubjectName", 0, 0)                             \
  F(STR, X509Certificate, "ds:X509Certificate", 0, 0)                             \
  F(STR, X509CRL, "ds:X509CRL", 0, 0)
#define VESK_FIELDS_ds__X509IssuerSerialType(F)                                   \
  F(STR, X509IssuerName, "ds:X509IssuerName", 0, 0)                               \
  F(INT, X509SerialNumber, "ds:X509SerialNumber", 0, 0)
#define VESK_FIELDS_ds__DSAKeyValueType(F)                                        \
  F(STR, G, "ds:G", 0, 0) F(STR, Y, "ds:Y", 0, 0) F(STR, J, "ds:J", 0, 0)         \
  F(STR, P, "ds:P", 0, 0) F(STR, Q, "ds:Q", 0, 0) F(STR, Seed, "ds:Seed", 0, 0)   \
  F(STR, PgenCounter, "ds:PgenCounter", 0, 0)
#define VESK_FIELDS_ds__RSAKeyValueType(F) \
  F(STR, Modulus, "ds:Modulus", 0, 0) F(STR, Exponent, "ds:Exponent", 0, 0)
#define VESK_FIELDS__c14n__InclusiveNamespaces(F) F(ATTR_STR, PrefixList, "PrefixList", 0, 0)

/* WS-Addressing 2004/08 */
#define VESK_FIELDS_wsa__EndpointReferenceType(F)                                 \
  F(ANYATTR, __anyAttribute, "", 0, 0)                                            \
  F(STR, Address, "wsa:Address", 1, 0)                                            \
  F(REC, ReferenceProperties, "wsa:ReferenceProperties", 0, wsa__ReferencePropertiesType) \
  F(REC, ReferenceParameters, "wsa:ReferenceParameters", 0, wsa__ReferenceParametersType) \
  F(PQNAME, PortType, "wsa:PortType", 0, 0)                                       \
  F(REC, ServiceName, "wsa:ServiceName", 0, wsa__ServiceNameType)                 \
  F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_wsa__ReferencePropertiesType(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_wsa__ReferenceParametersType(F) F(ANYA, __any, "", 0, 0)
/* __item is a QName; its prefix is converted on output. */
#define VESK_FIELDS_wsa__ServiceNameType(F)                                       \
  F(ITEM, __item, "", 0, 0)                                                       \
  F(ATTR_STR, PortName, "PortName", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
/* "wsa:RelatesTo": the related message id; RelationshipType is a QName. */
#define VESK_FIELDS_wsa__Relationship(F)                                          \
  F(ITEM, __item, "", 0, 0)                                                       \
  F(ATTR_QNAME, RelationshipType, "RelationshipType", 0, 0)                       \
  F(ANYATTR, __anyAttribute, "", 0, 0)

/* WS-Addressing 2005/08 */
#define VESK_FIELDS_wsa5__EndpointReferenceType(F)                                \
  F(ANYATTR, __anyAttribute, "", 0, 0)                                            \
  F(STR, Address, "wsa5:Address", 1, 0)                                           \
  F(REC, ReferenceParameters, "wsa5:ReferenceParameters", 0, wsa5__ReferenceParametersType) \
  F(REC, Metadata, "wsa5:Metadata", 0, wsa5__MetadataType)                        \
  F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_wsa5__ReferenceParametersType(F) \
  F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_wsa5__MetadataType(F) \
  F(ANYA, __any, "", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)
/* "wsa5:RelatesTo": RelationshipType is written as held. */
#define VESK_FIELDS_wsa5__RelatesToType(F)                                        \
  F(ITEM, __item, "", 0, 0)                                                       \
  F(ATTR_STR, RelationshipType, "RelationshipType", 0, 0)                         \
  F(ANYATTR, __anyAttribute, "", 0, 0)
#define VESK_FIELDS_wsa5__ProblemActionType(F)                                    \
  F(ANYATTR, __anyAttribute, "", 0, 0)                                            \
  F(STR, Action, "wsa5:Action", 0, 0) F(STR, SoapAction, "wsa5:SoapAction", 0, 0)

/*
 * X(name, schema type, default element tag).  Listed so that every record
 * comes after the records it holds.
 */
#define VESK_HEADER_RECORDS(X)                                                    \
  X(tns__AppSequenceType, "tns:AppSequenceType", "wsd-AppSequence")               \
  X(_wsse__Password, "", "wsse:Password")                                         \
  X(_wsse__UsernameToken, "", "wsse:UsernameToken")                               \
  X(_wsu__Timestamp, "", "wsu:Timestamp")                                         \
  X(_wsse__BinarySecurityToken, "", "wsse:BinarySecurityToken")                   \
  X(_wsse__Reference, "", "wsse:Reference")                                       \
  X(_wsse__KeyIdentifier, "", "wsse:KeyIdentifier")                               \
  X(_wsse__Embedded, "", "wsse:Embedded")                                         \
  X(_wsse__SecurityTokenReference, "", "wsse:SecurityTokenReference")             \
  X(_c14n__InclusiveNamespaces, "", "c14n:InclusiveNamespaces")                   \
  X(ds__CanonicalizationMethodType, "ds:CanonicalizationMethodType", "ds:CanonicalizationMethod") \
  X(ds__SignatureMethodType, "ds:SignatureMethodType", "ds:SignatureMethod")      \
  X(ds__TransformType, "ds:TransformType", "ds:Transform")                        \
  X(ds__TransformsType, "ds:TransformsType", "ds:Transforms")                     \
  X(ds__DigestMethodType, "ds:DigestMethodType", "ds:DigestMethod")               \
  X(ds__ReferenceType, "ds:ReferenceType", "ds:Reference")                        \
  X(ds__SignedInfoType, "ds:SignedInfoType", "ds:SignedInfo")                     \
  X(ds__DSAKeyValueType, "ds:DSAKeyValueType", "ds:DSAKeyValue")                  \
  X(ds__RSAKeyValueType, "ds:RSAKeyValueType", "ds:RSAKeyValue")                  \
  X(ds__KeyValueType, "ds:KeyValueType", "ds:KeyValue")                           \
  X(ds__RetrievalMethodType, "ds:RetrievalMethodType", "ds:RetrievalMethod")      \
  X(ds__X509IssuerSerialType, "ds:X509IssuerSerialType", "ds:X509IssuerSerial")   \
  X(ds__X509DataType, "ds:X509DataType", "ds:X509Data")                           \
  X(ds__KeyInfoType, "ds:KeyInfoType", "ds:KeyInfo")                              \
  X(ds__SignatureType, "ds:SignatureType", "ds:Signature")                        \
  X(_wsse__Security, "", "wsse:Security")                                         \
  X(wsa__ReferencePropertiesType, "wsa:ReferencePropertiesType", "wsa:ReferenceProperties") \
  X(wsa__ReferenceParametersType, "wsa:ReferenceParametersType", "wsa:ReferenceParameters") \
  X(wsa__ServiceNameType, "wsa:ServiceNameType", "wsa:ServiceName")               \
  X(wsa__EndpointReferenceType, "wsa:EndpointReferenceType", "wsa:EndpointReference") \
  X(wsa__Relationship, "wsa:Relationship", "wsa:RelatesTo")                       \
  X(wsa5__ReferenceParametersType, "wsa5:ReferenceParametersType", "wsa5:ReferenceParameters") \
  X(wsa5__MetadataType, "wsa5:MetadataType", "wsa5:Metadata")                     \
  X(wsa5__EndpointReferenceType, "wsa5:EndpointReferenceType", "wsa5:EndpointReference") \
  X(wsa5__RelatesToType, "wsa5:RelatesToType", "wsa5:RelatesTo")                  \
  X(wsa5__ProblemActionType, "wsa5:ProblemActionType", "wsa5:ProblemAction")

/* The blocks the SOAP header record holds. */
#define VESK_HEADER_BLOCKS(X)   \
  X(tns__AppSequenceType)       \
  X(_wsse__Security)            \
  X(wsa__Relationship)          \
  X(wsa__EndpointReferenceType) \
  X(wsa5__RelatesToType)        \
  X(wsa5__EndpointReferenceType)

#define VESK_HEADER_STRUCT_X(NAME, TYPE, TAG) struct NAME;
VESK_HEADER_RECORDS(VESK_HEADER_STRUCT_X)
#undef VESK_HEADER_STRUCT_X
#define VESK_HEADER_STRUCT_X(NAME, TYPE, TAG) VESK_STRUCT(NAME)
VESK_HEADER_RECORDS(VESK_HEADER_STRUCT_X)
#undef VESK_HEADER_STRUCT_X

/* Element names whose records are endpoint references or relationships. */
typedef struct wsa__EndpointReferenceType _wsa__From;
typedef struct wsa__EndpointReferenceType _wsa__ReplyTo;
typedef struct wsa__EndpointReferenceType _wsa__FaultTo;
typedef struct wsa__Relationship _wsa__RelatesTo;
typedef struct wsa5__EndpointReferenceType _wsa5__From;
typedef struct wsa5__EndpointReferenceType _wsa5__ReplyTo;
typedef struct wsa5__EndpointReferenceType _wsa5__FaultTo;
typedef struct wsa5__RelatesToType _wsa5__RelatesTo;

/* The pointer functions of a record under the name of one of its elements. */
#define VESK_DECLARE_POINTER_ALIAS(ALIAS, NAME)                                          \
  VESK_API void soap_serialize_PointerTo##ALIAS(struct soap *, struct NAME *const *);     \
  VESK_API int soap_out_PointerTo##ALIAS(struct soap *, const char *, int,                \
                                         struct NAME *const *, const char *);             \
  VESK_API int soap_put_PointerTo##ALIAS(struct soap *, struct NAME *const *, const char *, \
                                         const char *);                                   \
  VESK_API struct NAME **soap_in_PointerTo##ALIAS(struct soap *, const char *,            \
                                                  struct NAME **, const char *);          \
  VESK_API struct NAME **soap_get_PointerTo##ALIAS(struct soap *, struct NAME **,         \
                                                   const char *, const char *);

/* X(alias, record, element tag) */
#define VESK_HEADER_ALIASES(X)                                                    \
  X(_wsa__From, wsa__EndpointReferenceType, "wsa:From")                           \
  X(_wsa__ReplyTo, wsa__EndpointReferenceType, "wsa:ReplyTo")                     \
  X(_wsa__FaultTo, wsa__EndpointReferenceType, "wsa:FaultTo")                     \
  X(_wsa__RelatesTo, wsa__Relationship, "wsa:RelatesTo")                          \
  X(_wsa5__From, wsa5__EndpointReferenceType, "wsa5:From")                        \
  X(_wsa5__ReplyTo, wsa5__EndpointReferenceType, "wsa5:ReplyTo")                  \
  X(_wsa5__FaultTo, wsa5__EndpointReferenceType, "wsa5:FaultTo")                  \
  X(_wsa5__RelatesTo, wsa5__RelatesToType, "wsa5:RelatesTo")

/* Functions of an enumeration (no soap_serialize_). */
#define VESK_DECLARE_ENUM_FAMILY(NAME)                                                   \
  VESK_API void soap_default_##NAME(struct soap *, enum NAME *);                          \
  VESK_API int soap_out_##NAME(struct soap *, const char *, int, const enum NAME *,       \
                               const char *);                                             \
  VESK_API int soap_put_##NAME(struct soap *, const enum NAME *, const char *, const char *); \
  VESK_API enum NAME *soap_in_##NAME(struct soap *, const char *, enum NAME *, const char *); \
  VESK_API enum NAME *soap_get_##NAME(struct soap *, enum NAME *, const char *, const char *); \
  VESK_DECLARE_ENUM_CONVERTERS(NAME)

/* Functions of a simple text type (no soap_serialize_, no soap_default_). */
#define VESK_DECLARE_TEXT_FAMILY(NAME)                                                   \
  VESK_API int soap_out_##NAME(struct soap *, const char *, int, char *const *, const char *); \
  VESK_API int soap_put_##NAME(struct soap *, char *const *, const char *, const char *); \
  VESK_API char **soap_in_##NAME(struct soap *, const char *, char **, const char *);     \
  VESK_API char **soap_get_##NAME(struct soap *, char **, const char *, const char *);

VESK_EXTERN_C_BEGIN

#define VESK_HEADER_FAMILY_X(NAME, TYPE, TAG) VESK_DECLARE_FAMILY(NAME)
VESK_HEADER_RECORDS(VESK_HEADER_FAMILY_X)
#undef VESK_HEADER_FAMILY_X
#define VESK_HEADER_ALIAS_X(ALIAS, NAME, TAG) VESK_DECLARE_POINTER_ALIAS(ALIAS, NAME)
VESK_HEADER_ALIASES(VESK_HEADER_ALIAS_X)
#undef VESK_HEADER_ALIAS_X
#define VESK_HEADER_ENUM_X(NAME, TYPE, Q) VESK_DECLARE_ENUM_FAMILY(NAME)
VESK_HEADER_ENUMS(VESK_HEADER_ENUM_X)
#undef VESK_HEADER_ENUM_X
VESK_DECLARE_TEXT_FAMILY(_wsa5__ProblemHeaderQName)
VESK_DECLARE_TEXT_FAMILY(wsa5__FaultCodesOpenEnumType)
VESK_DECLARE_TEXT_FAMILY(wsa5__RelationshipTypeOpenEnum)

VESK_EXTERN_C_END

#endif
