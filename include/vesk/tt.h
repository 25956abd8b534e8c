// SPDX-License-Identifier: MIT
/*
 * Records of the ONVIF common schema shared by several services, and the
 * WS-BaseNotification topic expression and message content filter.
 */
#ifndef VESK_TT_H
#define VESK_TT_H

#include "vesk/record.h"

// Lists the fields of the common ONVIF records and the values of their one enumeration as macros,
// then hands the lists to vesk/declare.h. Each row describes one field to whatever macro is passed
// as F, and a row of kind REC or ENUM names the type it refers to. Small records such as the
// ranges and vectors are the parts from which larger ones are built. The lists at the end decide
// which types are declared and which are offered to a host's own records.
#define VESK_ENUM_tt__IPType(E) \
  E(tt__IPType__IPv4, "IPv4")   \
  E(tt__IPType__IPv6, "IPv6")
#define VESK_COMMON_ENUMS(X) X(tt__IPType)

#define VESK_FIELDS_tt__IntRange(F) \
  F(Min, INT, VAL, 1, EL, 0)        \
  F(Max, INT, VAL, 1, EL, 0)
#define VESK_FIELDS_tt__FloatRange(F) \
  F(Min, FLOAT, VAL, 1, EL, 0)        \
  F(Max, FLOAT, VAL, 1, EL, 0)
// Bounds stay as duration text and do not compare as strings: "PT10S" sorts before "PT5S" although
// it is longer.
#define VESK_FIELDS_tt__DurationRange(F) \
  F(Min, STR, VAL, 1, EL, 0)             \
  F(Max, STR, VAL, 1, EL, 0)
#define VESK_FIELDS_tt__VideoResolution(F) \
  F(Width,  INT, VAL, 1, EL, 0)            \
  F(Height, INT, VAL, 1, EL, 0)

#define VESK_FIELDS_tt__Vector2D(F) \
  F(x,     FLOAT, VAL, 1, ATTR, 0)  \
  F(y,     FLOAT, VAL, 1, ATTR, 0)  \
  F(space, STR,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__Vector1D(F) \
  F(x,     FLOAT, VAL, 1, ATTR, 0)  \
  F(space, STR,   VAL, 0, ATTR, 0)
// Either pointer can be null independently of the other, so code has to test PanTilt and Zoom
// separately before reading them.
#define VESK_FIELDS_tt__PTZVector(F)        \
  F(PanTilt, REC, PTR, 0, EL, tt__Vector2D) \
  F(Zoom,    REC, PTR, 0, EL, tt__Vector1D)
// Shares the field list above, so a change to VESK_FIELDS_tt__PTZVector also changes this record.
#define VESK_FIELDS_tt__PTZSpeed(F) VESK_FIELDS_tt__PTZVector(F)
// Unlike tt__Vector2D, the coordinates are pointers, so a missing attribute (null) can be told
// from a coordinate of 0.
#define VESK_FIELDS_tt__Vector(F) \
  F(x, FLOAT, PTR, 0, ATTR, 0)    \
  F(y, FLOAT, PTR, 0, ATTR, 0)
#define VESK_FIELDS_tt__Polygon(F)      \
  F(Point, REC, ARR, 3, EL, tt__Vector)
#define VESK_FIELDS_tt__Rectangle(F) \
  F(bottom, FLOAT, PTR, 0, ATTR, 0)  \
  F(top,    FLOAT, PTR, 0, ATTR, 0)  \
  F(right,  FLOAT, PTR, 0, ATTR, 0)  \
  F(left,   FLOAT, PTR, 0, ATTR, 0)
#define VESK_FIELDS_tt__Space1DDescription(F) \
  F(URI,    STR, VAL, 1, EL, 0)               \
  F(XRange, REC, PTR, 1, EL, tt__FloatRange)
#define VESK_FIELDS_tt__Space2DDescription(F) \
  F(URI,    STR, VAL, 1, EL, 0)               \
  F(XRange, REC, PTR, 1, EL, tt__FloatRange)  \
  F(YRange, REC, PTR, 1, EL, tt__FloatRange)

#define VESK_FIELDS__tt__ItemList_SimpleItem(F) \
  F(Name,  STR, VAL, 1, ATTR, 0)                \
  F(Value, STR, VAL, 1, ATTR, 0)
#define VESK_FIELDS__tt__ItemList_ElementItem(F) \
  F(__any, ANY, VAL, 0, EL,   0)                 \
  F(Name,  STR, VAL, 1, ATTR, 0)
#define VESK_FIELDS_tt__ItemListExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
// Simple and element items sit in two separate arrays, so the record does not keep how they were
// interleaved in a message.
#define VESK_FIELDS_tt__ItemList(F)                               \
  F(SimpleItem,     REC, ARR, 0, EL,   _tt__ItemList_SimpleItem)  \
  F(ElementItem,    REC, ARR, 0, EL,   _tt__ItemList_ElementItem) \
  F(Extension,      REC, PTR, 0, EL,   tt__ItemListExtension)     \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)

// Type is a QName, so its text relies on a namespace prefix that the envelope has to declare; Name
// is an ordinary string.
#define VESK_FIELDS_tt__Config(F)                  \
  F(Parameters, REC,   PTR, 1, EL,   tt__ItemList) \
  F(Name,       STR,   VAL, 1, ATTR, 0)            \
  F(Type,       QNAME, VAL, 1, ATTR, 0)

// Type tells which address applies, for example tt__IPType__IPv4 with IPv4Address. Nothing in the
// record ties them together, so code that fills it has to keep them in step.
#define VESK_FIELDS_tt__IPAddress(F)           \
  F(Type,        ENUM, VAL, 1, EL, tt__IPType) \
  F(IPv4Address, STR,  VAL, 0, EL, 0)          \
  F(IPv6Address, STR,  VAL, 0, EL, 0)

// With compact envelopes on, a response that carries literal content from __any, __anyAttribute or
// __mixed declares the whole namespace table again.
#define VESK_FIELDS_wsnt__TopicExpressionType(F) \
  F(__any,          ANY, VAL, 0, EL,   0)        \
  F(Dialect,        STR, VAL, 1, ATTR, 0)        \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)        \
  F(__mixed,        ANY, VAL, 0, TEXT, 0)
#define VESK_FIELDS_wsnt__MessageContentFilter(F) \
  F(Dialect, STR, VAL, 1, ATTR, 0)                \
  F(__mixed, ANY, VAL, 0, TEXT, 0)

/* Records of this header: X(record), the schema type derived from the name. */
#define VESK_COMMON_RECORDS(X)  \
  X(tt__IntRange)               \
  X(tt__FloatRange)             \
  X(tt__DurationRange)          \
  X(tt__VideoResolution)        \
  X(tt__Vector2D)               \
  X(tt__Vector1D)               \
  X(tt__PTZVector)              \
  X(tt__PTZSpeed)               \
  X(tt__Vector)                 \
  X(tt__Polygon)                \
  X(tt__Rectangle)              \
  X(tt__Space1DDescription)     \
  X(tt__Space2DDescription)     \
  X(_tt__ItemList_SimpleItem)   \
  X(_tt__ItemList_ElementItem)  \
  X(tt__ItemListExtension)      \
  X(tt__ItemList)               \
  X(tt__Config)                 \
  X(tt__IPAddress)              \
  X(wsnt__TopicExpressionType)  \
  X(wsnt__MessageContentFilter)

/* The tables a host's own records may carry (vesk/describe.hpp,
 * VESK_LIBRARY_RECORD): every record and enumeration of this header. */
#define VESK_COMMON_EXPORTED(X) VESK_COMMON_RECORDS(X)
#define VESK_COMMON_EXPORTED_ENUMS(X) VESK_COMMON_ENUMS(X)

// All four names have to be defined before the include. A field or value list written above
// reaches vesk/declare.h only if its type is also entered in VESK_COMMON_RECORDS or
// VESK_COMMON_ENUMS.
#define VESK_DECLARE_ENUMS VESK_COMMON_ENUMS
#define VESK_DECLARE_RECORDS VESK_COMMON_RECORDS
#define VESK_DECLARE_EXPORTED VESK_COMMON_EXPORTED
#define VESK_DECLARE_EXPORTED_ENUMS VESK_COMMON_EXPORTED_ENUMS
#include "vesk/declare.h"

#endif
