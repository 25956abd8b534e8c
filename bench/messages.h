// SPDX-License-Identifier: MIT
// The requests the benchmarks push through the library: complete HTTP POSTs
// with a SOAP envelope, as a client on the network sends them.
#pragma once

#include <string>
#include <vector>

namespace vesk_bench {

struct Message {
  const char *name;      // benchmark name
  std::string request;   // raw HTTP request bytes
  const char *expect;    // element the response must carry
};

inline const std::string kDeviceNs = "http://www.onvif.org/ver10/device/wsdl";

inline std::string http_post(const std::string &envelope, const std::string &content_type,
                             const std::string &extra = "") {
  return "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nContent-Type: " + content_type +
         "\r\n" + extra + "Content-Length: " + std::to_string(envelope.size()) + "\r\n\r\n" + envelope;
}

inline std::string envelope12(const std::string &body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\""
         " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
         " xmlns:tt=\"http://www.onvif.org/ver10/schema\">"
         "<s:Body>" +
         body + "</s:Body></s:Envelope>";
}

// SOAP 1.2 POST; the action, when given, rides in the Content-Type.
inline std::string soap12(const std::string &op, const std::string &body, bool with_action) {
  std::string type = "application/soap+xml; charset=utf-8";
  if (with_action) type += "; action=\"" + kDeviceNs + "/" + op + "\"";
  return http_post(envelope12(body), type);
}

// The largest configurable scope list the camera takes: 16 scopes of about
// 200 bytes each.
inline std::vector<std::string> many_scopes() {
  std::vector<std::string> scopes;
  for (int i = 0; i < 16; ++i) {
    std::string s = "onvif://www.onvif.org/location/site/building-" + std::to_string(i) +
                    "/floor/" + std::to_string(i % 4) + "/room/";
    while (s.size() < 200) s += 'a' + static_cast<char>(s.size() % 26);
    scopes.push_back(s);
  }
  return scopes;
}

inline std::string set_scopes_body() {
  std::string body = "<tds:SetScopes>";
  for (const std::string &s : many_scopes()) body += "<tds:Scopes>" + s + "</tds:Scopes>";
  return body + "</tds:SetScopes>";
}

// Every benchmarked message.  SetScopes comes before GetScopes so that the
// camera holds the long scope list when GetScopes is measured.
inline std::vector<Message> messages() {
  return {
      {"GetDeviceInformation/action", soap12("GetDeviceInformation", "<tds:GetDeviceInformation/>", true),
       "tds:GetDeviceInformationResponse"},
      {"GetDeviceInformation/no_action", soap12("GetDeviceInformation", "<tds:GetDeviceInformation/>", false),
       "tds:GetDeviceInformationResponse"},
      {"StartFirmwareUpgrade/action", soap12("StartFirmwareUpgrade", "<tds:StartFirmwareUpgrade/>", true),
       "tds:StartFirmwareUpgradeResponse"},
      {"StartFirmwareUpgrade/no_action", soap12("StartFirmwareUpgrade", "<tds:StartFirmwareUpgrade/>", false),
       "tds:StartFirmwareUpgradeResponse"},
      {"GetSystemDateAndTime/action", soap12("GetSystemDateAndTime", "<tds:GetSystemDateAndTime/>", true),
       "tds:GetSystemDateAndTimeResponse"},
      {"SetScopes16/action", soap12("SetScopes", set_scopes_body(), true), "tds:SetScopesResponse"},
      {"GetScopes16/action", soap12("GetScopes", "<tds:GetScopes/>", true), "tds:GetScopesResponse"},
  };
}

}  // namespace vesk_bench
