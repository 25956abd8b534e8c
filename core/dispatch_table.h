// The dispatch table, in dispatch order.  Rows:
//   OP(row, infix, element, first action path, second action path)
//   EV(row, infix, element)               event rows: matched by element only
// Action paths are below the ONVIF namespace root; null means none.
// Rows of services this build does not bind are left out.
#pragma once

#define VESK_DISPATCH_TABLE(OP, EV)                                                            \
  /* device: identity, date and time, scopes and maintenance */                                \
  OP(14, tds, GetDeviceInformation, "tds:GetDeviceInformation", "ver10/device/wsdl/GetDeviceInformation", nullptr) \
  OP(15, tds, SetSystemDateAndTime, "tds:SetSystemDateAndTime", "ver10/device/wsdl/SetSystemDateAndTime", nullptr) \
  OP(16, tds, GetSystemDateAndTime, "tds:GetSystemDateAndTime", "ver10/device/wsdl/GetSystemDateAndTime", nullptr) \
  OP(17, tds, SetSystemFactoryDefault, "tds:SetSystemFactoryDefault", "ver10/device/wsdl/SetSystemFactoryDefault", nullptr) \
  OP(18, tds, SystemReboot, "tds:SystemReboot", "ver10/device/wsdl/SystemReboot", nullptr) \
  OP(19, tds, GetScopes, "tds:GetScopes", "ver10/device/wsdl/GetScopes", nullptr)          \
  OP(20, tds, SetScopes, "tds:SetScopes", "ver10/device/wsdl/SetScopes", nullptr)          \
  OP(36, tds, StartFirmwareUpgrade, "tds:StartFirmwareUpgrade", "ver10/device/wsdl/StartFirmwareUpgrade", nullptr)
