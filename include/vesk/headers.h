/*
 * Security and addressing header block records.
 */
#ifndef VESK_HEADERS_H
#define VESK_HEADERS_H

#include "vesk/record.h"

#define VESK_HEADER_BLOCKS(X)   \
  X(tns__AppSequenceType)       \
  X(_wsse__Security)            \
  X(wsa__Relationship)          \
  X(wsa__EndpointReferenceType) \
  X(wsa5__RelatesToType)        \
  X(wsa5__EndpointReferenceType)

/* Until the blocks are described field by field they are held as their
 * literal content. */
#define VESK_FIELDS_tns__AppSequenceType(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS__wsse__Security(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_wsa__Relationship(F) F(ITEM, __item, "", 0, 0)
#define VESK_FIELDS_wsa__EndpointReferenceType(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_wsa5__RelatesToType(F) F(ITEM, __item, "", 0, 0)
#define VESK_FIELDS_wsa5__EndpointReferenceType(F) F(ANYA, __any, "", 0, 0)

VESK_STRUCT(tns__AppSequenceType)
VESK_STRUCT(_wsse__Security)
VESK_STRUCT(wsa__Relationship)
VESK_STRUCT(wsa__EndpointReferenceType)
VESK_STRUCT(wsa5__RelatesToType)
VESK_STRUCT(wsa5__EndpointReferenceType)

#endif
