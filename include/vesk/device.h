// SPDX-License-Identifier: MIT
/*
 * Device service (tds): records and handlers.
 */
#ifndef VESK_DEVICE_H
#define VESK_DEVICE_H

#include "vesk/server.h"
#include "vesk/tt.h"

#define VESK_ENUM_tt__SetDateTimeType(E)   \
  E(tt__SetDateTimeType__Manual, "Manual") \
  E(tt__SetDateTimeType__NTP,    "NTP")
#define VESK_ENUM_tt__FactoryDefaultType(E) \
  E(tt__FactoryDefaultType__Hard, "Hard")   \
  E(tt__FactoryDefaultType__Soft, "Soft")
#define VESK_ENUM_tt__ScopeDefinition(E)               \
  E(tt__ScopeDefinition__Fixed,        "Fixed")        \
  E(tt__ScopeDefinition__Configurable, "Configurable")
/* Enumerations of this header. */
#define VESK_DEVICE_ENUMS(X)   \
  X(tt__SetDateTimeType)       \
  X(tt__FactoryDefaultType)    \
  X(tt__ScopeDefinition)

/* Identity, date and time, scopes and maintenance. */
#define VESK_FIELDS__tds__GetDeviceInformation(F)
#define VESK_FIELDS__tds__GetDeviceInformationResponse(F) \
  F(Manufacturer,    STR, VAL, 1, EL, 0)                  \
  F(Model,           STR, VAL, 1, EL, 0)                  \
  F(FirmwareVersion, STR, VAL, 1, EL, 0)                  \
  F(SerialNumber,    STR, VAL, 1, EL, 0)                  \
  F(HardwareId,      STR, VAL, 1, EL, 0)

#define VESK_FIELDS_tt__TimeZone(F) \
  F(TZ, STR, VAL, 1, EL, 0)
#define VESK_FIELDS_tt__Time(F) \
  F(Hour,   INT, VAL, 1, EL, 0) \
  F(Minute, INT, VAL, 1, EL, 0) \
  F(Second, INT, VAL, 1, EL, 0)
#define VESK_FIELDS_tt__Date(F) \
  F(Year,  INT, VAL, 1, EL, 0)  \
  F(Month, INT, VAL, 1, EL, 0)  \
  F(Day,   INT, VAL, 1, EL, 0)
#define VESK_FIELDS_tt__DateTime(F)  \
  F(Time, REC, PTR, 1, EL, tt__Time) \
  F(Date, REC, PTR, 1, EL, tt__Date)
#define VESK_FIELDS_tt__SystemDateTimeExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__SystemDateTime(F)                             \
  F(DateTimeType,    ENUM, VAL, 1, EL,   tt__SetDateTimeType)         \
  F(DaylightSavings, BOOL, VAL, 1, EL,   0)                           \
  F(TimeZone,        REC,  PTR, 0, EL,   tt__TimeZone)                \
  F(UTCDateTime,     REC,  PTR, 0, EL,   tt__DateTime)                \
  F(LocalDateTime,   REC,  PTR, 0, EL,   tt__DateTime)                \
  F(Extension,       REC,  PTR, 0, EL,   tt__SystemDateTimeExtension) \
  F(__anyAttribute,  ANY,  VAL, 0, ATTR, 0)

#define VESK_FIELDS__tds__SetSystemDateAndTime(F)           \
  F(DateTimeType,    ENUM, VAL, 1, EL, tt__SetDateTimeType) \
  F(DaylightSavings, BOOL, VAL, 1, EL, 0)                   \
  F(TimeZone,        REC,  PTR, 0, EL, tt__TimeZone)        \
  F(UTCDateTime,     REC,  PTR, 0, EL, tt__DateTime)
#define VESK_FIELDS__tds__SetSystemDateAndTimeResponse(F)
#define VESK_FIELDS__tds__GetSystemDateAndTime(F)
#define VESK_FIELDS__tds__GetSystemDateAndTimeResponse(F)   \
  F(SystemDateAndTime, REC, PTR, 1, EL, tt__SystemDateTime)

#define VESK_FIELDS__tds__SetSystemFactoryDefault(F)          \
  F(FactoryDefault, ENUM, VAL, 1, EL, tt__FactoryDefaultType)
#define VESK_FIELDS__tds__SetSystemFactoryDefaultResponse(F)
#define VESK_FIELDS__tds__SystemReboot(F)
#define VESK_FIELDS__tds__SystemRebootResponse(F) \
  F(Message, STR, VAL, 1, EL, 0)

#define VESK_FIELDS_tt__Scope(F)                      \
  F(ScopeDef,  ENUM, VAL, 1, EL, tt__ScopeDefinition) \
  F(ScopeItem, STR,  VAL, 1, EL, 0)
#define VESK_FIELDS__tds__GetScopes(F)
#define VESK_FIELDS__tds__GetScopesResponse(F) \
  F(Scopes, REC, ARR, 0, EL, tt__Scope)
#define VESK_FIELDS__tds__SetScopes(F) \
  F(Scopes, STR, ARR, 0, EL, 0)
#define VESK_FIELDS__tds__SetScopesResponse(F)

#define VESK_FIELDS__tds__StartFirmwareUpgrade(F)
#define VESK_FIELDS__tds__StartFirmwareUpgradeResponse(F) \
  F(UploadUri,        STR, VAL, 1, EL, 0)                 \
  F(UploadDelay,      STR, VAL, 1, EL, 0)                 \
  F(ExpectedDownTime, STR, VAL, 1, EL, 0)

/* Records of this header: X(record), the schema type derived from the name;
 * the request and response records come with the operations. */
#define VESK_DEVICE_RECORDS(X)   \
  X(tt__TimeZone)                \
  X(tt__Time)                    \
  X(tt__Date)                    \
  X(tt__DateTime)                \
  X(tt__SystemDateTimeExtension) \
  X(tt__SystemDateTime)          \
  X(tt__Scope)

/* Operations: X(service, operation), request _tds__<operation>, response
 * _tds__<operation>Response. */
#define VESK_DEVICE_OPERATIONS(X)                                                                                             \
  X(tds, GetDeviceInformation)    /* request: nothing; response: manufacturer, model, firmware, serial number, hardware id */ \
  X(tds, SetSystemDateAndTime)    /* request: manual or NTP, daylight saving, time zone, UTC time; response: nothing */       \
  X(tds, GetSystemDateAndTime)    /* request: nothing; response: the clock's settings, its UTC and local time */              \
  X(tds, SetSystemFactoryDefault) /* request: hard or soft factory default; response: nothing */                              \
  X(tds, SystemReboot)            /* request: nothing; response: a message about the reboot */                                \
  X(tds, GetScopes)               /* request: nothing; response: every scope URI, fixed or configurable */                    \
  X(tds, SetScopes)               /* request: the configurable scope URIs that replace the current ones; response: nothing */ \
  X(tds, StartFirmwareUpgrade)    /* request: nothing; response: upload URI, delay before it, expected down time */

#define VESK_DECLARE_ENUMS VESK_DEVICE_ENUMS
#define VESK_DECLARE_RECORDS VESK_DEVICE_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_DEVICE_OPERATIONS
#include "vesk/declare.h"

#endif
