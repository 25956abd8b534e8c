/*
 * Device service (tds): records and handlers.
 */
#ifndef VESK_DEVICE_H
#define VESK_DEVICE_H

#include "vesk/server.h"
#include "vesk/tt.h"

#define VESK_ENUM_tt__SetDateTimeType(E) E(tt__SetDateTimeType__Manual, "Manual") E(tt__SetDateTimeType__NTP, "NTP")
#define VESK_ENUM_tt__FactoryDefaultType(E) E(tt__FactoryDefaultType__Hard, "Hard") E(tt__FactoryDefaultType__Soft, "Soft")
#define VESK_ENUM_tt__ScopeDefinition(E) \
  E(tt__ScopeDefinition__Fixed, "Fixed") E(tt__ScopeDefinition__Configurable, "Configurable")
VESK_ENUM(tt__SetDateTimeType)
VESK_ENUM(tt__FactoryDefaultType)
VESK_ENUM(tt__ScopeDefinition)

/* Identity, date and time, scopes and maintenance. */
#define VESK_FIELDS__tds__GetDeviceInformation(F)
#define VESK_FIELDS__tds__GetDeviceInformationResponse(F)                                 \
  F(STR, Manufacturer, "tds:Manufacturer", 1, 0) F(STR, Model, "tds:Model", 1, 0)          \
  F(STR, FirmwareVersion, "tds:FirmwareVersion", 1, 0)                                     \
  F(STR, SerialNumber, "tds:SerialNumber", 1, 0) F(STR, HardwareId, "tds:HardwareId", 1, 0)

#define VESK_FIELDS_tt__TimeZone(F) F(STR, TZ, "tt:TZ", 1, 0)
#define VESK_FIELDS_tt__Time(F) \
  F(INT, Hour, "tt:Hour", 1, 0) F(INT, Minute, "tt:Minute", 1, 0) F(INT, Second, "tt:Second", 1, 0)
#define VESK_FIELDS_tt__Date(F) \
  F(INT, Year, "tt:Year", 1, 0) F(INT, Month, "tt:Month", 1, 0) F(INT, Day, "tt:Day", 1, 0)
#define VESK_FIELDS_tt__DateTime(F) F(REC, Time, "tt:Time", 1, tt__Time) F(REC, Date, "tt:Date", 1, tt__Date)
#define VESK_FIELDS_tt__SystemDateTimeExtension(F) F(ANYA, __any, "", 0, 0)
#define VESK_FIELDS_tt__SystemDateTime(F)                                                 \
  F(ENUM, DateTimeType, "tt:DateTimeType", 1, tt__SetDateTimeType)                         \
  F(BOOL, DaylightSavings, "tt:DaylightSavings", 1, 0)                                     \
  F(REC, TimeZone, "tt:TimeZone", 0, tt__TimeZone)                                         \
  F(REC, UTCDateTime, "tt:UTCDateTime", 0, tt__DateTime)                                   \
  F(REC, LocalDateTime, "tt:LocalDateTime", 0, tt__DateTime)                               \
  F(REC, Extension, "tt:Extension", 0, tt__SystemDateTimeExtension)                        \
  F(ANYATTR, __anyAttribute, "", 0, 0)

#define VESK_FIELDS__tds__SetSystemDateAndTime(F)                                         \
  F(ENUM, DateTimeType, "tds:DateTimeType", 1, tt__SetDateTimeType)                        \
  F(BOOL, DaylightSavings, "tds:DaylightSavings", 1, 0)                                    \
  F(REC, TimeZone, "tds:TimeZone", 0, tt__TimeZone)                                        \
  F(REC, UTCDateTime, "tds:UTCDateTime", 0, tt__DateTime)
#define VESK_FIELDS__tds__SetSystemDateAndTimeResponse(F)
#define VESK_FIELDS__tds__GetSystemDateAndTime(F)
#define VESK_FIELDS__tds__GetSystemDateAndTimeResponse(F) \
  F(REC, SystemDateAndTime, "tds:SystemDateAndTime", 1, tt__SystemDateTime)

#define VESK_FIELDS__tds__SetSystemFactoryDefault(F) \
  F(ENUM, FactoryDefault, "tds:FactoryDefault", 1, tt__FactoryDefaultType)
#define VESK_FIELDS__tds__SetSystemFactoryDefaultResponse(F)
#define VESK_FIELDS__tds__SystemReboot(F)
#define VESK_FIELDS__tds__SystemRebootResponse(F) F(STR, Message, "tds:Message", 1, 0)

#define VESK_FIELDS_tt__Scope(F) \
  F(ENUM, ScopeDef, "tt:ScopeDef", 1, tt__ScopeDefinition) F(STR, ScopeItem, "tt:ScopeItem", 1, 0)
#define VESK_FIELDS__tds__GetScopes(F)
#define VESK_FIELDS__tds__GetScopesResponse(F) F(RECA, Scopes, "tds:Scopes", 0, tt__Scope)
#define VESK_FIELDS__tds__SetScopes(F) F(STRA, Scopes, "tds:Scopes", 0, 0)
#define VESK_FIELDS__tds__SetScopesResponse(F)

#define VESK_FIELDS__tds__StartFirmwareUpgrade(F)
#define VESK_FIELDS__tds__StartFirmwareUpgradeResponse(F)                                 \
  F(STR, UploadUri, "tds:UploadUri", 1, 0) F(STR, UploadDelay, "tds:UploadDelay", 1, 0)    \
  F(STR, ExpectedDownTime, "tds:ExpectedDownTime", 1, 0)

/* Records of this header: X(name, schema type name). */
#define VESK_DEVICE_RECORDS(X)                                                            \
  X(tt__TimeZone, "tt:TimeZone") X(tt__Time, "tt:Time") X(tt__Date, "tt:Date")            \
  X(tt__DateTime, "tt:DateTime") X(tt__SystemDateTimeExtension, "tt:SystemDateTimeExtension") \
  X(tt__SystemDateTime, "tt:SystemDateTime") X(tt__Scope, "tt:Scope")                     \
  X(_tds__GetDeviceInformation, "") X(_tds__GetDeviceInformationResponse, "")             \
  X(_tds__SetSystemDateAndTime, "") X(_tds__SetSystemDateAndTimeResponse, "")             \
  X(_tds__GetSystemDateAndTime, "") X(_tds__GetSystemDateAndTimeResponse, "")             \
  X(_tds__SetSystemFactoryDefault, "") X(_tds__SetSystemFactoryDefaultResponse, "")       \
  X(_tds__SystemReboot, "") X(_tds__SystemRebootResponse, "")                             \
  X(_tds__GetScopes, "") X(_tds__GetScopesResponse, "")                                   \
  X(_tds__SetScopes, "") X(_tds__SetScopesResponse, "")                                   \
  X(_tds__StartFirmwareUpgrade, "") X(_tds__StartFirmwareUpgradeResponse, "")

/* Operations: X(operation). The request record is _tds__<operation>, the
 * response _tds__<operation>Response. */
#define VESK_DEVICE_OPERATIONS(X)                                                         \
  X(GetDeviceInformation) X(SetSystemDateAndTime) X(GetSystemDateAndTime)                 \
  X(SetSystemFactoryDefault) X(SystemReboot) X(GetScopes) X(SetScopes)                    \
  X(StartFirmwareUpgrade)

VESK_DEVICE_RECORDS(VESK_STRUCT_X)

VESK_EXTERN_C_BEGIN
#define VESK_DEVICE_DECLARE_OP(OP) VESK_DECLARE_OPERATION(tds, OP, _tds__##OP, _tds__##OP##Response)
VESK_DEVICE_OPERATIONS(VESK_DEVICE_DECLARE_OP)
VESK_EXTERN_C_END

#endif
