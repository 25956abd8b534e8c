/*
 * Records of the ONVIF common schema shared by several services, and the
 * WS-BaseNotification topic expression and message content filter.
 */
#ifndef VESK_TT_H
#define VESK_TT_H

#include "vesk/record.h"

#define VESK_ENUM_tt__IPType(E) E(tt__IPType__IPv4, "IPv4") E(tt__IPType__IPv6, "IPv6")
VESK_ENUM(tt__IPType)

#define VESK_FIELDS_tt__IntRange(F) F(INT, Min, "tt:Min", 1, 0) F(INT, Max, "tt:Max", 1, 0)
#define VESK_FIELDS_tt__FloatRange(F) F(FLOAT, Min, "tt:Min", 1, 0) F(FLOAT, Max, "tt:Max", 1, 0)
#define VESK_FIELDS_tt__DurationRange(F) F(STR, Min, "tt:Min", 1, 0) F(STR, Max, "tt:Max", 1, 0)
#define VESK_FIELDS_tt__VideoResolution(F) F(INT, Width, "tt:Width", 1, 0) F(INT, Height, "tt:Height", 1, 0)

#define VESK_FIELDS_tt__Vector2D(F) \
  F(ATTR_FLOAT, x, "x", 1, 0) F(ATTR_FLOAT, y, "y", 1, 0) F(ATTR_STR, space, "space", 0, 0)
#define VESK_FIELDS_tt__Vector1D(F) F(ATTR_FLOAT, x, "x", 1, 0) F(ATTR_STR, space, "space", 0, 0)
#define VESK_FIELDS_tt__PTZVector(F) \
  F(REC, PanTilt, "tt:PanTilt", 0, tt__Vector2D) F(REC, Zoom, "tt:Zoom", 0, tt__Vector1D)
#define VESK_FIELDS_tt__PTZSpeed(F) VESK_FIELDS_tt__PTZVector(F)
#define VESK_FIELDS_tt__Vector(F) F(ATTR_PFLOAT, x, "x", 0, 0) F(ATTR_PFLOAT, y, "y", 0, 0)
#define VESK_FIELDS_tt__Polygon(F) F(RECA, Point, "tt:Point", 3, tt__Vector)
#define VESK_FIELDS_tt__Rectangle(F)                                                     \
  F(ATTR_PFLOAT, bottom, "bottom", 0, 0) F(ATTR_PFLOAT, top, "top", 0, 0)                \
  F(ATTR_PFLOAT, right, "right", 0, 0) F(ATTR_PFLOAT, left, "left", 0, 0)
#define VESK_FIELDS_tt__Space1DDescription(F) \
  F(STR, URI, "tt:URI", 1, 0) F(REC, XRange, "tt:XRange", 1, tt__FloatRange)
#define VESK_FIELDS_tt__Space2DDescription(F)                                            \
  F(STR, URI, "tt:URI", 1, 0) F(REC, XRange, "tt:XRange", 1, tt__FloatRange)             \
  F(REC, YRange, "tt:YRange", 1, tt__FloatRange)

#define VESK_FIELDS__tt__ItemList_SimpleItem(F) \
  F(ATTR_STR, Name, "Name", 1, 0) F(ATTR_STR, Value, "Value", 1, 0)
#define VESK_FIELDS__tt__ItemList_ElementItem(F) F(ANY, __any, "", 0, 0) F(ATTR_STR, Name, "Name", 1, 0)
#define VESK_FIELDS_tt__ItemListExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__ItemList(F)                                                      \
  F(RECA, SimpleItem, "tt:SimpleItem", 0, _tt__ItemList_SimpleItem)                      \
  F(RECA, ElementItem, "tt:ElementItem", 0, _tt__ItemList_ElementItem)                   \
  F(REC, Extension, "tt:Extension", 0, tt__ItemListExtension)                            \
  F(ANYATTR, __anyAttribute, "", 0, 0)

#define VESK_FIELDS_tt__Config(F)                                                        \
  F(REC, Parameters, "tt:Parameters", 1, tt__ItemList)                                   \
  F(ATTR_STR, Name, "Name", 1, 0) F(ATTR_QNAME, Type, "Type", 1, 0)

#define VESK_FIELDS_tt__IPAddress(F)                                                     \
  F(ENUM, Type, "tt:Type", 1, tt__IPType) F(STR, IPv4Address, "tt:IPv4Address", 0, 0)    \
  F(STR, IPv6Address, "tt:IPv6Address", 0, 0)

#define VESK_FIELDS_wsnt__TopicExpressionType(F)                                         \
  F(ANY, __any, "", 0, 0) F(ATTR_STR, Dialect, "Dialect", 1, 0)                          \
  F(ANYATTR, __anyAttribute, "", 0, 0) F(MIXED, __mixed, "", 0, 0)
#define VESK_FIELDS_wsnt__MessageContentFilter(F) \
  F(ATTR_STR, Dialect, "Dialect", 1, 0) F(MIXED, __mixed, "", 0, 0)

#define VESK_COMMON_RECORDS(X)                                                           \
  X(tt__IntRange, "tt:IntRange") X(tt__FloatRange, "tt:FloatRange")                      \
  X(tt__DurationRange, "tt:DurationRange") X(tt__VideoResolution, "tt:VideoResolution")  \
  X(tt__Vector2D, "tt:Vector2D") X(tt__Vector1D, "tt:Vector1D")                          \
  X(tt__PTZVector, "tt:PTZVector") X(tt__PTZSpeed, "tt:PTZSpeed")                        \
  X(tt__Vector, "tt:Vector") X(tt__Polygon, "tt:Polygon") X(tt__Rectangle, "tt:Rectangle") \
  X(tt__Space1DDescription, "tt:Space1DDescription")                                     \
  X(tt__Space2DDescription, "tt:Space2DDescription")                                     \
  X(_tt__ItemList_SimpleItem, "") X(_tt__ItemList_ElementItem, "")                       \
  X(tt__ItemListExtension, "tt:ItemListExtension") X(tt__ItemList, "tt:ItemList")        \
  X(tt__Config, "tt:Config") X(tt__IPAddress, "tt:IPAddress")                            \
  X(wsnt__TopicExpressionType, "wsnt:TopicExpressionType")                               \
  X(wsnt__MessageContentFilter, "wsnt:MessageContentFilter")

#define VESK_STRUCT_X(NAME, TYPE) VESK_STRUCT(NAME)
VESK_COMMON_RECORDS(VESK_STRUCT_X)

#endif
