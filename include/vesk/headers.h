// SPDX-License-Identifier: MIT
/*
 * Security and addressing header block records: the application sequence,
 * the WS-Security header with its tokens and the XML-Signature records, the
 * WS-Addressing 2004/08 (wsa) and 2005/08 (wsa5) endpoint references,
 * relationships and problem records, and their enumerations.
 *
 * Every record has the exported function family soap_default_,
 * soap_serialize_, soap_out_, soap_put_, soap_in_, soap_get_ (also for a
 * pointer, PointerTo<type>); every enumeration has soap_default_,
 * soap_out_, soap_put_, soap_in_, soap_get_ and the text converters
 * soap_<type>2s / soap_s2<type>.
 */
#ifndef VESK_HEADERS_H
#define VESK_HEADERS_H

#include "vesk/record.h"

/* Holds SOAP header blocks as macro lists from which structs, enumerations and function prototypes
   are generated. A field list VESK_FIELDS_<record> or value list VESK_ENUM_<type> meets its row in
   VESK_HEADER_RECORDS or VESK_HEADER_ENUMS through the shared name alone, so the two must be
   renamed together. The tables go to vesk/declare.h through the VESK_DECLARE_ macros, which have
   to be set before that include. After it come typedefs that give element names to shared records,
   and prototypes under those names. A new record therefore needs a field list and a table row
   placed after the records it holds. */
struct soap;

/* ---- enumerations ------------------------------------------------------ */

#define VESK_ENUM__wsa5__IsReferenceParameter(E)      \
  E(_wsa5__IsReferenceParameter__false, "wsa5:false") \
  E(_wsa5__IsReferenceParameter__true,  "wsa5:true")
/* These texts are QNames, as the true in the VESK_HEADER_ENUMS row says. A sender may bind another
   prefix to the same namespace, so "x:InvalidEPR" can mean the same as "wsa5:InvalidEPR", and
   input cannot be matched by comparing the raw text alone. */
#define VESK_ENUM_wsa5__FaultCodesType(E)                                          \
  E(wsa5__InvalidAddressingHeader,         "wsa5:InvalidAddressingHeader")         \
  E(wsa5__InvalidAddress,                  "wsa5:InvalidAddress")                  \
  E(wsa5__InvalidEPR,                      "wsa5:InvalidEPR")                      \
  E(wsa5__InvalidCardinality,              "wsa5:InvalidCardinality")              \
  E(wsa5__MissingAddressInEPR,             "wsa5:MissingAddressInEPR")             \
  E(wsa5__DuplicateMessageID,              "wsa5:DuplicateMessageID")              \
  E(wsa5__ActionMismatch,                  "wsa5:ActionMismatch")                  \
  E(wsa5__MessageAddressingHeaderRequired, "wsa5:MessageAddressingHeaderRequired") \
  E(wsa5__DestinationUnreachable,          "wsa5:DestinationUnreachable")          \
  E(wsa5__ActionNotSupported,              "wsa5:ActionNotSupported")              \
  E(wsa5__EndpointUnavailable,             "wsa5:EndpointUnavailable")
#define VESK_ENUM_wsa5__RelationshipType(E)                                      \
  E(wsa5__RelationshipType__reply, "http://www.w3.org/2005/08/addressing/reply")
/* Some local names, such as DestinationUnreachable, also occur in the 2005/08 list. C enumerators
   share one scope, so the wsa__ and wsa5__ prefixes are what keeps the two sets from clashing. */
#define VESK_ENUM_wsa__FaultSubcodeValues(E)                                       \
  E(wsa__InvalidMessageInformationHeader,  "wsa:InvalidMessageInformationHeader")  \
  E(wsa__MessageInformationHeaderRequired, "wsa:MessageInformationHeaderRequired") \
  E(wsa__DestinationUnreachable,           "wsa:DestinationUnreachable")           \
  E(wsa__ActionNotSupported,               "wsa:ActionNotSupported")               \
  E(wsa__EndpointUnavailable,              "wsa:EndpointUnavailable")
#define VESK_ENUM_wsa__RelationshipTypeValues(E) \
  E(wsa__Reply, "wsa:Reply")
#define VESK_ENUM_wsse__FaultcodeEnum(E)                             \
  E(wsse__UnsupportedSecurityToken, "wsse:UnsupportedSecurityToken") \
  E(wsse__UnsupportedAlgorithm,     "wsse:UnsupportedAlgorithm")     \
  E(wsse__InvalidSecurity,          "wsse:InvalidSecurity")          \
  E(wsse__InvalidSecurityToken,     "wsse:InvalidSecurityToken")     \
  E(wsse__FailedAuthentication,     "wsse:FailedAuthentication")     \
  E(wsse__FailedCheck,              "wsse:FailedCheck")              \
  E(wsse__SecurityTokenUnavailable, "wsse:SecurityTokenUnavailable")
/* An enumeration with one value still needs a list and a row with the QName flag, because the text
   converters depend on both. */
#define VESK_ENUM_wsu__tTimestampFault(E)      \
  E(wsu__MessageExpired, "wsu:MessageExpired")

/* Enumerations of this header: X(name, schema type, input texts are QNames). */
#define VESK_HEADER_ENUMS(X)                                          \
  X(_wsa5__IsReferenceParameter, "wsa5:IsReferenceParameter",  true)  \
  X(wsa5__FaultCodesType,        "wsa5:FaultCodesType",        true)  \
  X(wsa5__RelationshipType,      "wsa5:RelationshipType",      false) \
  X(wsa__FaultSubcodeValues,     "wsa:FaultSubcodeValues",     true)  \
  X(wsa__RelationshipTypeValues, "wsa:RelationshipTypeValues", true)  \
  X(wsse__FaultcodeEnum,         "wsse:FaultcodeEnum",         true)  \
  X(wsu__tTimestampFault,        "wsu:tTimestampFault",        true)

/* Simple text types of WS-Addressing 2005/08. */
typedef char *_wsa5__ProblemHeaderQName;
/* Held as plain text and not as enum wsa5__FaultCodesType, so a code outside that list can be
   carried too. Getting an enumerator from it is a separate step through
   soap_s2wsa5__FaultCodesType, which has to allow for texts that are not in the list. */
typedef char *wsa5__FaultCodesOpenEnumType;
/* The same char * as the other text types, so the compiler does not notice when one is passed for
   another; the function name alone picks the type. */
typedef char *wsa5__RelationshipTypeOpenEnum;

/* ---- records ----------------------------------------------------------- */

/* tns:AppSequenceType ("wsd-AppSequence"): attributes only. */
#define VESK_FIELDS_tns__AppSequenceType(F) \
  F(InstanceId,    UINT, VAL, 1, ATTR, 0)   \
  F(SequenceId,    STR,  VAL, 0, ATTR, 0)   \
  F(MessageNumber, UINT, VAL, 1, ATTR, 0)

/* WS-Security.  The WS-Security and XML-Signature records hold their fields
 * in wire order: the attributes first (after __item where the element has
 * text content), then the child elements in writer order. */
#define VESK_FIELDS__wsse__Security(F)                                                    \
  F(actor,               STR, VAL, 0, ATTR, 0,                          "SOAP-ENV:actor") \
  F(role,                STR, VAL, 0, ATTR, 0,                          "SOAP-ENV:role")  \
  F(Timestamp,           REC, PTR, 0, EL,   _wsu__Timestamp,            "wsu:Timestamp")  \
  F(UsernameToken,       REC, PTR, 0, EL,   _wsse__UsernameToken)                         \
  F(BinarySecurityToken, REC, PTR, 0, EL,   _wsse__BinarySecurityToken)                   \
  F(Signature,           REC, PTR, 0, EL,   ds__SignatureType,          "ds:Signature")
/* F is called with six or seven arguments, so a macro passed in has to accept both. The seventh
   gives the wire name where the default would not fit: Created sits in a wsse record but is
   written "wsu:Created". Password is a record because it carries a Type attribute beside its text;
   Username and Nonce are bare strings with no place for attributes. */
#define VESK_FIELDS__wsse__UsernameToken(F)                      \
  F(Id,       STR, VAL, 0, ATTR, 0,               "wsu:Id")      \
  F(Username, STR, VAL, 0, EL,   0)                              \
  F(Password, REC, PTR, 0, EL,   _wsse__Password)                \
  F(Nonce,    STR, VAL, 0, EL,   0)                              \
  F(Created,  STR, VAL, 0, EL,   0,               "wsu:Created")
#define VESK_FIELDS__wsse__Password(F) \
  F(__item, STR, VAL, 0, TEXT, 0)      \
  F(Type,   STR, VAL, 0, ATTR, 0)
/* Created needs no explicit tag here, as the record itself is in wsu, while Id does: an XML
   attribute without a prefix belongs to no namespace. Both times are held as strings, so they must
   be parsed before they can be compared with a clock. */
#define VESK_FIELDS__wsu__Timestamp(F)       \
  F(Id,      STR, VAL, 0, ATTR, 0, "wsu:Id") \
  F(Created, STR, VAL, 0, EL,   0)           \
  F(Expires, STR, VAL, 0, EL,   0)
/* The content stays encoded text in __item, and EncodingType tells how to decode it. Code that
   needs the raw bytes must look at that attribute first and must not treat the length of the
   string as the length of the token. */
#define VESK_FIELDS__wsse__BinarySecurityToken(F) \
  F(__item,       STR, VAL, 0, TEXT, 0)           \
  F(Id,           STR, VAL, 0, ATTR, 0, "wsu:Id") \
  F(ValueType,    STR, VAL, 0, ATTR, 0)           \
  F(EncodingType, STR, VAL, 0, ATTR, 0)
/* Passes F straight through, so both records have the same fields. A field added to the binary
   token list also appears in the key identifier; if only one of them should change, this list has
   to be written out separately first. */
#define VESK_FIELDS__wsse__KeyIdentifier(F) VESK_FIELDS__wsse__BinarySecurityToken(F)
/* The three children are pointers, and which of them is set tells how the token is referred to.
   The list does not make them exclusive, so a reader should test each pointer for null and not
   conclude from one what the others hold. */
#define VESK_FIELDS__wsse__SecurityTokenReference(F)                  \
  F(Id,            STR, VAL, 0, ATTR, 0,                    "wsu:Id") \
  F(Usage,         STR, VAL, 0, ATTR, 0)                              \
  F(Reference,     REC, PTR, 0, EL,   _wsse__Reference)               \
  F(KeyIdentifier, REC, PTR, 0, EL,   _wsse__KeyIdentifier)           \
  F(Embedded,      REC, PTR, 0, EL,   _wsse__Embedded)
/* In WS-Security a local URI is "#" followed by the wsu:Id of the token: "#tok1" points to the
   BinarySecurityToken whose Id is "tok1". The "#" is not part of the Id, so it has to be dropped
   before comparing. Not to be confused with ds__ReferenceType. */
#define VESK_FIELDS__wsse__Reference(F) \
  F(URI,       STR, VAL, 0, ATTR, 0)    \
  F(ValueType, STR, VAL, 0, ATTR, 0)
/* Has attributes and no child records, which ends the chain Security, Signature, KeyInfo,
   SecurityTokenReference, Embedded. That lack of a cycle is what lets the record table list held
   records before their holders. */
#define VESK_FIELDS__wsse__Embedded(F)         \
  F(Id,        STR, VAL, 0, ATTR, 0, "wsu:Id") \
  F(ValueType, STR, VAL, 0, ATTR, 0)

/* XML-Signature (held and passed on, never computed here) */
#define VESK_FIELDS_ds__SignatureType(F)                   \
  F(Id,             STR, VAL, 0, ATTR, 0)                  \
  F(SignedInfo,     REC, PTR, 0, EL,   ds__SignedInfoType) \
  F(SignatureValue, STR, VAL, 0, EL,   0)                  \
  F(KeyInfo,        REC, PTR, 0, EL,   ds__KeyInfoType)
/* The signature value is computed over this element, so a received SignedInfo that is written
   again in another field order no longer matches its SignatureValue. Keep the order as it is.
   Reference may repeat and uses PARR, whereas Transform in ds__TransformsType uses ARR; the
   storage differs, so code that walks one array cannot simply be copied for the other. */
#define VESK_FIELDS_ds__SignedInfoType(F)                                       \
  F(Id,                     STR, VAL,  0, ATTR, 0)                              \
  F(CanonicalizationMethod, REC, PTR,  0, EL,   ds__CanonicalizationMethodType) \
  F(SignatureMethod,        REC, PTR,  0, EL,   ds__SignatureMethodType)        \
  F(Reference,              REC, PARR, 0, EL,   ds__ReferenceType)
/* InclusiveNamespaces comes from another namespace than its ds parent, hence the explicit "c14n:"
   tag. The same tag is repeated in ds__TransformType and has to stay equal there. */
#define VESK_FIELDS_ds__CanonicalizationMethodType(F)                                               \
  F(Algorithm,           STR, VAL, 0, ATTR, 0)                                                      \
  F(InclusiveNamespaces, REC, PTR, 0, EL,   _c14n__InclusiveNamespaces, "c14n:InclusiveNamespaces")
/* HMACOutputLength is a pointer so that an absent element (null) can be told from a length of 0.
   Test it for null before reading the number. */
#define VESK_FIELDS_ds__SignatureMethodType(F) \
  F(Algorithm,        STR, VAL, 0, ATTR, 0)    \
  F(HMACOutputLength, INT, PTR, 0, EL,   0)
/* The digest covers the data after the transforms have been applied, in their order, so
   DigestValue has a meaning only together with Transforms and DigestMethod. Transforms may be
   null, which means that none were given. */
#define VESK_FIELDS_ds__ReferenceType(F)                   \
  F(Id,           STR, VAL, 0, ATTR, 0)                    \
  F(URI,          STR, VAL, 0, ATTR, 0)                    \
  F(Type,         STR, VAL, 0, ATTR, 0)                    \
  F(Transforms,   REC, PTR, 0, EL,   ds__TransformsType)   \
  F(DigestMethod, REC, PTR, 0, EL,   ds__DigestMethodType) \
  F(DigestValue,  STR, VAL, 0, EL,   0)
/* The array lives in a wrapper record because XML has a wrapper element too: a holder's null
   Transforms pointer means there is no "ds:Transforms" element, while a record with no entries is
   an empty one. */
#define VESK_FIELDS_ds__TransformsType(F)          \
  F(Transform, REC, ARR, 0, EL, ds__TransformType)
#define VESK_FIELDS_ds__TransformType(F)                                                            \
  F(Algorithm,           STR, VAL, 0, ATTR, 0)                                                      \
  F(InclusiveNamespaces, REC, PTR, 0, EL,   _c14n__InclusiveNamespaces, "c14n:InclusiveNamespaces") \
  F(__any,               ANY, VAL, 0, EL,   0)
#define VESK_FIELDS_ds__DigestMethodType(F) \
  F(Algorithm, STR, VAL, 0, ATTR, 0)
/* Here the XML-Signature records lead back into WS-Security: SecurityTokenReference is a wsse
   record inside a ds one and so needs its explicit tag. It is also why the wsse token records
   stand before the ds records in VESK_HEADER_RECORDS, although _wsse__Security itself comes after
   them. */
#define VESK_FIELDS_ds__KeyInfoType(F)                                                                       \
  F(Id,                     STR, VAL, 0, ATTR, 0)                                                            \
  F(KeyName,                STR, VAL, 0, EL,   0)                                                            \
  F(KeyValue,               REC, PTR, 0, EL,   ds__KeyValueType)                                             \
  F(RetrievalMethod,        REC, PTR, 0, EL,   ds__RetrievalMethodType)                                      \
  F(X509Data,               REC, PTR, 0, EL,   ds__X509DataType)                                             \
  F(SecurityTokenReference, REC, PTR, 0, EL,   _wsse__SecurityTokenReference, "wsse:SecurityTokenReference")
#define VESK_FIELDS_ds__KeyValueType(F)                \
  F(DSAKeyValue, REC, PTR, 0, EL, ds__DSAKeyValueType) \
  F(RSAKeyValue, REC, PTR, 0, EL, ds__RSAKeyValueType)
/* Shares ds__TransformsType with ds__ReferenceType, so a change to the transform records affects
   key retrieval as well as signed references. */
#define VESK_FIELDS_ds__RetrievalMethodType(F)         \
  F(URI,        STR, VAL, 0, ATTR, 0)                  \
  F(Type,       STR, VAL, 0, ATTR, 0)                  \
  F(Transforms, REC, PTR, 0, EL,   ds__TransformsType)
#define VESK_FIELDS_ds__X509DataType(F)                          \
  F(X509IssuerSerial, REC, PTR, 0, EL, ds__X509IssuerSerialType) \
  F(X509SKI,          STR, VAL, 0, EL, 0)                        \
  F(X509SubjectName,  STR, VAL, 0, EL, 0)                        \
  F(X509Certificate,  STR, VAL, 0, EL, 0)                        \
  F(X509CRL,          STR, VAL, 0, EL, 0)
#define VESK_FIELDS_ds__X509IssuerSerialType(F) \
  F(X509IssuerName,   STR, VAL, 0, EL, 0)       \
  F(X509SerialNumber, INT, VAL, 0, EL, 0)
#define VESK_FIELDS_ds__DSAKeyValueType(F) \
  F(G,           STR, VAL, 0, EL, 0)       \
  F(Y,           STR, VAL, 0, EL, 0)       \
  F(J,           STR, VAL, 0, EL, 0)       \
  F(P,           STR, VAL, 0, EL, 0)       \
  F(Q,           STR, VAL, 0, EL, 0)       \
  F(Seed,        STR, VAL, 0, EL, 0)       \
  F(PgenCounter, STR, VAL, 0, EL, 0)
/* Both numbers are base64 text, as XML-Signature defines them, and must be decoded before they can
   be used as a key. */
#define VESK_FIELDS_ds__RSAKeyValueType(F) \
  F(Modulus,  STR, VAL, 0, EL, 0)          \
  F(Exponent, STR, VAL, 0, EL, 0)
/* One string holds the whole list, with the prefixes separated by white space, for example "wsse
   wsu". Code that looks for a prefix must split it first, as a plain substring search for "wsa"
   would also hit "wsa5". */
#define VESK_FIELDS__c14n__InclusiveNamespaces(F) \
  F(PrefixList, STR, VAL, 0, ATTR, 0)

/* WS-Addressing 2004/08 */
#define VESK_FIELDS_wsa__EndpointReferenceType(F)                            \
  F(__anyAttribute,      ANY,   VAL,  0, ATTR, 0)                            \
  F(Address,             STR,   VAL,  1, EL,   0)                            \
  F(ReferenceProperties, REC,   PTR,  0, EL,   wsa__ReferencePropertiesType) \
  F(ReferenceParameters, REC,   PTR,  0, EL,   wsa__ReferenceParametersType) \
  F(PortType,            QNAME, PTR,  0, EL,   0)                            \
  F(ServiceName,         REC,   PTR,  0, EL,   wsa__ServiceNameType)         \
  F(__any,               ANY,   LIST, 0, EL,   0)
/* Has the same shape as wsa__ReferenceParametersType but is a separate struct, so pointers to the
   two are not interchangeable in wsa__EndpointReferenceType. */
#define VESK_FIELDS_wsa__ReferencePropertiesType(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_wsa__ReferenceParametersType(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* __item is a QName; its prefix is converted on output. */
#define VESK_FIELDS_wsa__ServiceNameType(F) \
  F(__item,         STR, VAL, 0, TEXT, 0)   \
  F(PortName,       STR, VAL, 0, ATTR, 0)   \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
/* "wsa:RelatesTo": the related message id; RelationshipType is a QName. */
#define VESK_FIELDS_wsa__Relationship(F)      \
  F(__item,           STR,   VAL, 0, TEXT, 0) \
  F(RelationshipType, QNAME, VAL, 0, ATTR, 0) \
  F(__anyAttribute,   ANY,   VAL, 0, ATTR, 0)

/* WS-Addressing 2005/08 */
#define VESK_FIELDS_wsa5__EndpointReferenceType(F)                          \
  F(__anyAttribute,      ANY, VAL,  0, ATTR, 0)                             \
  F(Address,             STR, VAL,  1, EL,   0)                             \
  F(ReferenceParameters, REC, PTR,  0, EL,   wsa5__ReferenceParametersType) \
  F(Metadata,            REC, PTR,  0, EL,   wsa5__MetadataType)            \
  F(__any,               ANY, LIST, 0, EL,   0)
/* Unlike the WS-Security lists, this one is not in wire order: __any, which holds child elements,
   precedes __anyAttribute. XML attributes belong in the start tag, so a writer must pick out the
   ATTR fields first and cannot just run down the list. The same goes for wsa5__MetadataType. */
#define VESK_FIELDS_wsa5__ReferenceParametersType(F) \
  F(__any,          ANY, LIST, 0, EL,   0)           \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_wsa5__MetadataType(F)  \
  F(__any,          ANY, LIST, 0, EL,   0) \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
/* "wsa5:RelatesTo": RelationshipType is written as held. */
#define VESK_FIELDS_wsa5__RelatesToType(F)  \
  F(__item,           STR, VAL, 0, TEXT, 0) \
  F(RelationshipType, STR, VAL, 0, ATTR, 0) \
  F(__anyAttribute,   ANY, VAL, 0, ATTR, 0)
/* Has a row in VESK_HEADER_RECORDS but none in VESK_HEADER_BLOCKS, so it gets a struct and
   functions without being a block of the SOAP header record. */
#define VESK_FIELDS_wsa5__ProblemActionType(F) \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)      \
  F(Action,         STR, VAL, 0, EL,   0)      \
  F(SoapAction,     STR, VAL, 0, EL,   0)

/* Records of this header: X(name, schema type, default element tag), every
 * record after the records it holds. */
#define VESK_HEADER_RECORDS(X)                                                                      \
  X(tns__AppSequenceType,           "tns:AppSequenceType",           "wsd-AppSequence")             \
  X(_wsse__Password,                "",                              "wsse:Password")               \
  X(_wsse__UsernameToken,           "",                              "wsse:UsernameToken")          \
  X(_wsu__Timestamp,                "",                              "wsu:Timestamp")               \
  X(_wsse__BinarySecurityToken,     "",                              "wsse:BinarySecurityToken")    \
  X(_wsse__Reference,               "",                              "wsse:Reference")              \
  X(_wsse__KeyIdentifier,           "",                              "wsse:KeyIdentifier")          \
  X(_wsse__Embedded,                "",                              "wsse:Embedded")               \
  X(_wsse__SecurityTokenReference,  "",                              "wsse:SecurityTokenReference") \
  X(_c14n__InclusiveNamespaces,     "",                              "c14n:InclusiveNamespaces")    \
  X(ds__CanonicalizationMethodType, "ds:CanonicalizationMethodType", "ds:CanonicalizationMethod")   \
  X(ds__SignatureMethodType,        "ds:SignatureMethodType",        "ds:SignatureMethod")          \
  X(ds__TransformType,              "ds:TransformType",              "ds:Transform")                \
  X(ds__TransformsType,             "ds:TransformsType",             "ds:Transforms")               \
  X(ds__DigestMethodType,           "ds:DigestMethodType",           "ds:DigestMethod")             \
  X(ds__ReferenceType,              "ds:ReferenceType",              "ds:Reference")                \
  X(ds__SignedInfoType,             "ds:SignedInfoType",             "ds:SignedInfo")               \
  X(ds__DSAKeyValueType,            "ds:DSAKeyValueType",            "ds:DSAKeyValue")              \
  X(ds__RSAKeyValueType,            "ds:RSAKeyValueType",            "ds:RSAKeyValue")              \
  X(ds__KeyValueType,               "ds:KeyValueType",               "ds:KeyValue")                 \
  X(ds__RetrievalMethodType,        "ds:RetrievalMethodType",        "ds:RetrievalMethod")          \
  X(ds__X509IssuerSerialType,       "ds:X509IssuerSerialType",       "ds:X509IssuerSerial")         \
  X(ds__X509DataType,               "ds:X509DataType",               "ds:X509Data")                 \
  X(ds__KeyInfoType,                "ds:KeyInfoType",                "ds:KeyInfo")                  \
  X(ds__SignatureType,              "ds:SignatureType",              "ds:Signature")                \
  X(_wsse__Security,                "",                              "wsse:Security")               \
  X(wsa__ReferencePropertiesType,   "wsa:ReferencePropertiesType",   "wsa:ReferenceProperties")     \
  X(wsa__ReferenceParametersType,   "wsa:ReferenceParametersType",   "wsa:ReferenceParameters")     \
  X(wsa__ServiceNameType,           "wsa:ServiceNameType",           "wsa:ServiceName")             \
  X(wsa__EndpointReferenceType,     "wsa:EndpointReferenceType",     "wsa:EndpointReference")       \
  X(wsa__Relationship,              "wsa:Relationship",              "wsa:RelatesTo")               \
  X(wsa5__ReferenceParametersType,  "wsa5:ReferenceParametersType",  "wsa5:ReferenceParameters")    \
  X(wsa5__MetadataType,             "wsa5:MetadataType",             "wsa5:Metadata")               \
  X(wsa5__EndpointReferenceType,    "wsa5:EndpointReferenceType",    "wsa5:EndpointReference")      \
  X(wsa5__RelatesToType,            "wsa5:RelatesToType",            "wsa5:RelatesTo")              \
  X(wsa5__ProblemActionType,        "wsa5:ProblemActionType",        "wsa5:ProblemAction")

/* The blocks the SOAP header record holds. */
#define VESK_HEADER_BLOCKS(X)   \
  X(tns__AppSequenceType)       \
  X(_wsse__Security)            \
  X(wsa__Relationship)          \
  X(wsa__EndpointReferenceType) \
  X(wsa5__RelatesToType)        \
  X(wsa5__EndpointReferenceType)

/* These four macros are the input of the include below. They name a table without its parameter
   list, which works because the preprocessor rescans the result: VESK_DECLARE_ENUMS(X) becomes
   VESK_HEADER_ENUMS(X) and is then expanded further. Giving them a parameter here without passing
   it on would break that. */
#define VESK_DECLARE_ENUMS VESK_HEADER_ENUMS
#define VESK_DECLARE_RECORDS VESK_HEADER_RECORDS
/* The same table serves for the structs and for their functions, so one new row brings both and
   neither can be forgotten. */
#define VESK_DECLARE_FAMILIES VESK_HEADER_RECORDS
#define VESK_DECLARE_ENUM_FAMILIES VESK_HEADER_ENUMS
#include "vesk/declare.h"

/* Element names whose records are endpoint references or relationships. */
typedef struct wsa__EndpointReferenceType _wsa__From;
/* A plain alias: _wsa__ReplyTo, _wsa__From and _wsa__FaultTo are one type to the compiler, and
   nothing in a record tells which element it came from. The name is a typedef, not a struct tag,
   so it is written without "struct". */
typedef struct wsa__EndpointReferenceType _wsa__ReplyTo;
typedef struct wsa__EndpointReferenceType _wsa__FaultTo;
typedef struct wsa__Relationship _wsa__RelatesTo;
/* The 2005/08 aliases rest on structs of their own, so an endpoint of one WS-Addressing version
   cannot be passed as the other; it has to be copied field by field. */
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

/* Pointer functions under element names: X(alias, record, element tag). */
#define VESK_HEADER_ALIASES(X)                                       \
  X(_wsa__From,       wsa__EndpointReferenceType,  "wsa:From")       \
  X(_wsa__ReplyTo,    wsa__EndpointReferenceType,  "wsa:ReplyTo")    \
  X(_wsa__FaultTo,    wsa__EndpointReferenceType,  "wsa:FaultTo")    \
  X(_wsa__RelatesTo,  wsa__Relationship,           "wsa:RelatesTo")  \
  X(_wsa5__From,      wsa5__EndpointReferenceType, "wsa5:From")      \
  X(_wsa5__ReplyTo,   wsa5__EndpointReferenceType, "wsa5:ReplyTo")   \
  X(_wsa5__FaultTo,   wsa5__EndpointReferenceType, "wsa5:FaultTo")   \
  X(_wsa5__RelatesTo, wsa5__RelatesToType,         "wsa5:RelatesTo")

/* Functions of a simple text type (no soap_serialize_, no soap_default_). */
#define VESK_DECLARE_TEXT_FAMILY(NAME)                                                   \
  VESK_API int soap_out_##NAME(struct soap *, const char *, int, char *const *, const char *); \
  VESK_API int soap_put_##NAME(struct soap *, char *const *, const char *, const char *); \
  VESK_API char **soap_in_##NAME(struct soap *, const char *, char **, const char *);     \
  VESK_API char **soap_get_##NAME(struct soap *, char **, const char *, const char *);

/* Each alias row expands to five prototypes and each text type to four, so 8 aliases and 3 text
   types give 40 + 12 = 52 functions. The row for _wsa__From, for example, yields
   soap_in_PointerTo_wsa__From working on struct wsa__EndpointReferenceType. TAG is ignored here,
   since a prototype does not need it. No soap_default_ function is declared under an alias; use
   the one of the record. The helper macros are undefined afterwards, while VESK_HEADER_ALIASES
   stays available to includers. */
VESK_EXTERN_C_BEGIN
#define VESK_HEADER_ALIAS_X(ALIAS, NAME, TAG) VESK_DECLARE_POINTER_ALIAS(ALIAS, NAME)
VESK_HEADER_ALIASES(VESK_HEADER_ALIAS_X)
VESK_DECLARE_TEXT_FAMILY(_wsa5__ProblemHeaderQName)
VESK_DECLARE_TEXT_FAMILY(wsa5__FaultCodesOpenEnumType)
VESK_DECLARE_TEXT_FAMILY(wsa5__RelationshipTypeOpenEnum)
VESK_EXTERN_C_END
#undef VESK_HEADER_ALIAS_X
#undef VESK_DECLARE_POINTER_ALIAS
#undef VESK_DECLARE_TEXT_FAMILY

#endif
