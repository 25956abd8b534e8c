// SPDX-License-Identifier: MIT
// Device service handlers: identity, date and time, scopes and maintenance.
#include <string>

#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/onvif/reply.h"
#include "host/sim/reset.h"
#include "host/sim/state.h"
#include "vesk_server.h"

using vesk_camera::Camera;
using vesk_camera::Civil;
using vesk_camera::code;
using vesk_camera::eom;
using vesk_camera::fresh;
using vesk_camera::Access;
using vesk_camera::kInvalidArgVal;
using vesk_camera::sender_fault;
using vesk_camera::text;

namespace {

struct tt__DateTime *date_time(struct soap *soap, const Civil &c) {
  auto *dt = fresh<struct tt__DateTime>(soap);
  auto *time = fresh<struct tt__Time>(soap);
  auto *date = fresh<struct tt__Date>(soap);
  if (!dt || !time || !date) return nullptr;
  time->Hour = c.hour, time->Minute = c.minute, time->Second = c.second;
  date->Year = c.year, date->Month = c.month, date->Day = c.day;
  dt->Time = time, dt->Date = date;
  return dt;
}

}  // namespace

VESK_HANDLER(__tds__GetDeviceInformation, request, response) {
  // The identity is constant for the life of the process.
  const vesk_camera::Identity &id = Camera::instance().identity();
  response->Manufacturer = const_cast<char *>(id.manufacturer);
  response->Model = const_cast<char *>(id.model);
  response->FirmwareVersion = const_cast<char *>(id.firmware_version);
  response->SerialNumber = const_cast<char *>(id.serial_number);
  response->HardwareId = const_cast<char *>(id.hardware_id);
  return SOAP_OK;
}

VESK_HANDLER_REFUSING_EMPTY(__tds__SetSystemDateAndTime, "SetSystemDateAndTime request is missing", request, response) {
  auto type = code(request->DateTimeType);
  auto dst = code(request->DaylightSavings);
  if (type != tt__SetDateTimeType__Manual && type != tt__SetDateTimeType__NTP)
    return sender_fault(soap, kInvalidArgVal, nullptr, "DateTimeType must be Manual or NTP");
  if (dst != xsd__boolean__false_ && dst != xsd__boolean__true_)
    return sender_fault(soap, kInvalidArgVal, nullptr, "DaylightSavings must be a boolean");

  vesk_camera::ClockSetting setting{};
  setting.ntp = type == tt__SetDateTimeType__NTP;
  setting.daylight_savings = dst == xsd__boolean__true_;
  if (request->TimeZone) {
    if (!request->TimeZone->TZ || !vesk_camera::parse_time_zone(request->TimeZone->TZ, &setting.zone))
      return sender_fault(soap, kInvalidArgVal, "ter:InvalidTimeZone", "TimeZone is not a POSIX TZ string");
    setting.tz = request->TimeZone->TZ;
  }
  if (!setting.ntp) {
    const struct tt__DateTime *dt = request->UTCDateTime;
    if (!dt || !dt->Date || !dt->Time)
      return sender_fault(soap, kInvalidArgVal, "ter:InvalidDateTime", "Manual time needs UTCDateTime with Date and Time");
    Civil c{dt->Date->Year, dt->Date->Month, dt->Date->Day, dt->Time->Hour, dt->Time->Minute, dt->Time->Second};
    if (!vesk_camera::valid_civil(c))
      return sender_fault(soap, kInvalidArgVal, "ter:InvalidDateTime", "UTCDateTime is out of range");
    setting.utc = c;
  }
  Camera::instance().set_clock(setting);
  return SOAP_OK;
}

VESK_HANDLER(__tds__GetSystemDateAndTime, request, response) {
  vesk_camera::ClockReading now = Camera::instance().clock();
  auto *sdt = fresh<struct tt__SystemDateTime>(soap);
  auto *tz = fresh<struct tt__TimeZone>(soap);
  if (!sdt || !tz || !(tz->TZ = text(soap, now.tz))) return eom(soap);
  sdt->DateTimeType = now.ntp ? tt__SetDateTimeType__NTP : tt__SetDateTimeType__Manual;
  sdt->DaylightSavings = now.daylight_savings ? xsd__boolean__true_ : xsd__boolean__false_;
  sdt->TimeZone = tz;
  sdt->UTCDateTime = date_time(soap, now.utc);
  sdt->LocalDateTime = date_time(soap, now.local);
  if (!sdt->UTCDateTime || !sdt->LocalDateTime) return eom(soap);
  response->SystemDateAndTime = sdt;
  return SOAP_OK;
}

VESK_HANDLER_REFUSING_EMPTY(__tds__SetSystemFactoryDefault, "SetSystemFactoryDefault request is missing", request, response) {
  auto kind = code(request->FactoryDefault);
  if (kind != tt__FactoryDefaultType__Hard && kind != tt__FactoryDefaultType__Soft)
    return sender_fault(soap, kInvalidArgVal, nullptr, "FactoryDefault must be Hard or Soft");
  vesk_camera::reset(kind == tt__FactoryDefaultType__Hard ? vesk_camera::ResetKind::kHard : vesk_camera::ResetKind::kSoft);
  return SOAP_OK;
}

VESK_HANDLER(__tds__SystemReboot, request, response) {
  Camera::instance().reboot();
  response->Message = const_cast<char *>("Rebooting");
  return SOAP_OK;
}

VESK_HANDLER(__tds__GetScopes, request, response) {
  int rc = Camera::instance().visit_scopes([&](const std::vector<vesk_camera::Scope> &scopes) {
    auto *out = vesk_camera::fresh_array<struct tt__Scope>(soap, scopes.size());
    if (!out && !scopes.empty()) return eom(soap);
    for (size_t i = 0; i < scopes.size(); ++i) {
      out[i].ScopeDef = scopes[i].fixed ? tt__ScopeDefinition__Fixed : tt__ScopeDefinition__Configurable;
      if (!(out[i].ScopeItem = text(soap, scopes[i].uri))) return eom(soap);
    }
    response->__sizeScopes = static_cast<int>(scopes.size());
    response->Scopes = out;
    return SOAP_OK;
  });
  return rc;
}

VESK_HANDLER_REFUSING_EMPTY(__tds__SetScopes, "SetScopes request is missing", request, response) {
  size_t count = request->__sizeScopes > 0 ? static_cast<size_t>(request->__sizeScopes) : 0;
  switch (Camera::instance().set_scopes(request->Scopes, count)) {
    case vesk_camera::ScopeError::kNone:
      return SOAP_OK;
    case vesk_camera::ScopeError::kEmpty:
      return sender_fault(soap, kInvalidArgVal, nullptr, "SetScopes needs at least one scope");
    case vesk_camera::ScopeError::kTooMany:
      return vesk_camera::receiver_fault(soap, "ter:Action", "ter:TooManyScopes", "Too many scopes");
    case vesk_camera::ScopeError::kInvalid:
      return sender_fault(soap, kInvalidArgVal, nullptr, "A scope is not an onvif://www.onvif.org/ URI");
    case vesk_camera::ScopeError::kOverwrite:
      return sender_fault(soap, "ter:OperationProhibited", "ter:ScopeOverwrite", "A scope overwrites a fixed scope");
  }
  return sender_fault(soap, kInvalidArgVal, nullptr, "SetScopes rejected");
}

VESK_HANDLER(__tds__StartFirmwareUpgrade, request, response) {
  if (!(response->UploadUri = text(soap, vesk_camera::base_url(soap) + "/onvif/firmware_upload")))
    return eom(soap);
  response->UploadDelay = const_cast<char *>("PT5S");
  response->ExpectedDownTime = const_cast<char *>("PT120S");
  return SOAP_OK;
}

