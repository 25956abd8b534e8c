// SPDX-License-Identifier: MIT
// The companion's device operations: the user list (the one logins are
// checked against, changed at once and kept in the users file the camera
// started with), the WSDL URL, the discovery mode (the WS-Discovery service
// goes silent with Bye and comes back with Hello), the network protocols (as
// the camera serves them: a setting that changes nothing is taken, a change
// is refused) and the endpoint reference (the WS-Discovery address).
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host/auth/auth.h"
#include "host/sim/camera.h"
#include "host/onvif/frame.h"
#include "host/net/connection.h"
#include "host/onvif/companion.h"
#include "host/onvif/reply.h"
#include "host/stream/rtsp.h"
#include "vesk/companion/companion.h"

namespace vc = vesk_camera;
using vc::kInvalidArgVal;
using vc::Level;

namespace {

constexpr const char kOperationProhibited[] = "ter:OperationProhibited";
constexpr const char kWsdlUrl[] = "https://www.onvif.org/profiles/specifications/";

std::optional<Level> level_of(enum tt__UserLevel l) {
  switch (l) {
    case tt__UserLevel__Administrator: return Level::Administrator;
    case tt__UserLevel__Operator: return Level::Operator;
    case tt__UserLevel__User: return Level::User;
    default: return std::nullopt;  // Anonymous, Extended and codes outside the enumeration
  }
}
enum tt__UserLevel user_level(Level l) {
  switch (l) {
    case Level::Administrator: return tt__UserLevel__Administrator;
    case Level::Operator: return tt__UserLevel__Operator;
    case Level::User: return tt__UserLevel__User;
  }
  return tt__UserLevel__User;
}

// Names and passwords go into the users file one line each, fields split at
// ':': printable ASCII without ':' for names, printable for passwords.
bool printable(std::string_view s, bool colon_allowed) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f || (!colon_allowed && c == ':')) return false;
  return true;
}

// The checks every user of a request passes, with the fault of the first
// that fails; 0 when it passes.  `password_needed` for a new user.
int check_user(struct soap *soap, const struct tt__User &u, bool password_needed) {
  if (!u.Username || !*u.Username)
    return vc::sender_fault(soap, kInvalidArgVal, "ter:UsernameTooShort", "A user needs a name");
  if (std::strlen(u.Username) > vc::kMaxUsernameLength)
    return vc::sender_fault(soap, kOperationProhibited, "ter:UsernameTooLong", "The user name is too long");
  if (!printable(u.Username, false))
    return vc::sender_fault(soap, kInvalidArgVal, nullptr, "The user name holds a character the camera refuses");
  if (u.UserLevel == tt__UserLevel__Anonymous)
    return vc::sender_fault(soap, kOperationProhibited, "ter:AnonymousNotAllowed", "Anonymous users are not allowed");
  if (!level_of(u.UserLevel))
    return vc::sender_fault(soap, kInvalidArgVal, nullptr, "The user level is not one the camera has");
  if (u.Password) {
    if (std::strlen(u.Password) > vc::kMaxPasswordLength)
      return vc::sender_fault(soap, kOperationProhibited, "ter:PasswordTooLong", "The password is too long");
    if (!*u.Password) return vc::sender_fault(soap, kOperationProhibited, "ter:PasswordTooWeak", "The password is empty");
    if (!printable(u.Password, true))
      return vc::sender_fault(soap, kInvalidArgVal, nullptr, "The password holds a character the camera refuses");
  } else if (password_needed) {
    return vc::sender_fault(soap, kOperationProhibited, "ter:PasswordTooWeak", "A new user needs a password");
  }
  return 0;
}

bool has_administrator(const vc::UserTable &t) {
  for (const auto &[name, account] : t)
    if (account.level == Level::Administrator) return true;
  return false;
}

// Applies a change to the users; the fault of the change, or of a users file
// that cannot be written.
int apply(struct soap *soap, const std::function<int(vc::UserTable &)> &change) {
  int rc = vc::sim(soap).accounts.change_users(change);
  if (rc == -1) return vc::receiver_fault(soap, "ter:Action", nullptr, "The camera cannot keep its users");
  return rc;
}

// The port a request reached: the base URL's, else the scheme's default.
int served_port(struct soap *soap) {
  std::string base = vc::base_url(soap);
  bool tls = base.compare(0, 8, "https://") == 0;
  size_t start = base.find("://");
  if (start == std::string::npos) return tls ? 443 : 80;
  std::string authority = base.substr(start + 3);
  authority = authority.substr(0, authority.find('/'));
  size_t colon = authority.rfind(':');
  if (colon == std::string::npos || authority.find(']', colon) != std::string::npos) return tls ? 443 : 80;
  return std::atoi(authority.c_str() + colon + 1);
}

}  // namespace

VESK_HANDLER(__tds__GetUsers, request, response) {
  vc::UserTable users = vc::sim(soap).accounts.user_table();
  if (!users.empty()) {
    auto *out = vc::fresh_array<struct tt__User>(soap, users.size());
    if (!out) return vc::eom(soap);
    size_t i = 0;
    for (const auto &[name, account] : users) {
      // Never the password.
      if (!(out[i].Username = vc::text(soap, name))) return vc::eom(soap);
      out[i++].UserLevel = user_level(account.level);
    }
    response->__sizeUser = static_cast<int>(users.size());
    response->User = out;
  }
  return SOAP_OK;
}

VESK_HANDLER(__tds__CreateUsers, request, response) {
  if (request->__sizeUser < 1 || !request->User)
    return vc::sender_fault(soap, kInvalidArgVal, nullptr, "The request names no user");
  for (int i = 0; i < request->__sizeUser; ++i)
    if (int e = check_user(soap, request->User[i], true)) return e;
  int rc = apply(soap, [&](vc::UserTable &t) {
    for (int i = 0; i < request->__sizeUser; ++i) {
      const struct tt__User &u = request->User[i];
      if (t.count(u.Username))
        return vc::sender_fault(soap, kOperationProhibited, "ter:UsernameClash", "A user of this name exists");
      if (t.size() >= vc::kMaxUsers)
        return vc::receiver_fault(soap, "ter:Action", "ter:TooManyUsers", "The camera holds no more users");
      t[u.Username] = {u.Password, *level_of(u.UserLevel)};
    }
    // A camera with users has an Administrator: its first users include one.
    if (!has_administrator(t))
      return vc::sender_fault(soap, kOperationProhibited, "ter:FixedUser", "The camera's users need an Administrator");
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tds__DeleteUsers, request, response) {
  if (request->__sizeUsername < 1 || !request->Username)
    return vc::sender_fault(soap, kInvalidArgVal, nullptr, "The request names no user");
  int rc = apply(soap, [&](vc::UserTable &t) {
    for (int i = 0; i < request->__sizeUsername; ++i) {
      const char *name = request->Username[i];
      if (!name || !t.erase(name))
        return vc::sender_fault(soap, kInvalidArgVal, "ter:UsernameMissing", "No user has this name");
    }
    if (!t.empty() && !has_administrator(t))
      return vc::sender_fault(soap, kInvalidArgVal, "ter:FixedUser", "The last Administrator cannot be deleted");
    // The last user goes only with the camera open to everybody: refused.
    if (t.empty())
      return vc::sender_fault(soap, kInvalidArgVal, "ter:FixedUser", "The last Administrator cannot be deleted");
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tds__SetUser, request, response) {
  if (request->__sizeUser < 1 || !request->User)
    return vc::sender_fault(soap, kInvalidArgVal, nullptr, "The request names no user");
  for (int i = 0; i < request->__sizeUser; ++i)
    if (int e = check_user(soap, request->User[i], false)) return e;
  int rc = apply(soap, [&](vc::UserTable &t) {
    for (int i = 0; i < request->__sizeUser; ++i) {
      const struct tt__User &u = request->User[i];
      auto it = t.find(u.Username);
      if (it == t.end()) return vc::sender_fault(soap, kInvalidArgVal, "ter:UsernameMissing", "No user has this name");
      if (u.Password) it->second.password = u.Password;
      it->second.level = *level_of(u.UserLevel);
    }
    if (!has_administrator(t))
      return vc::sender_fault(soap, kInvalidArgVal, "ter:FixedUser", "The last Administrator cannot be demoted");
    return 0;
  });
  return rc;
}

VESK_HANDLER(__tds__GetWsdlUrl, request, response) {
  response->WsdlUrl = vc::constant(kWsdlUrl);
  return SOAP_OK;
}

VESK_HANDLER(__tds__GetDiscoveryMode, request, response) {
  response->DiscoveryMode = vesk_camera::sim(soap).camera.discoverable() ? tt__DiscoveryMode__Discoverable : tt__DiscoveryMode__NonDiscoverable;
  return SOAP_OK;
}

VESK_HANDLER_REFUSING_EMPTY(__tds__SetDiscoveryMode, "DiscoveryMode is missing", request, response) {
  switch (request->DiscoveryMode) {
    case tt__DiscoveryMode__Discoverable: vesk_camera::sim(soap).camera.set_discoverable(true); break;
    case tt__DiscoveryMode__NonDiscoverable: vesk_camera::sim(soap).camera.set_discoverable(false); break;
    default: return vc::sender_fault(soap, kInvalidArgVal, nullptr, "DiscoveryMode is not a discovery mode");
  }
  return SOAP_OK;
}

VESK_HANDLER(__tds__SetNetworkProtocols, request, response) {
  if (request->__sizeNetworkProtocols < 1 || !request->NetworkProtocols)
    return vc::sender_fault(soap, kInvalidArgVal, nullptr, "The request names no protocol");
  // As the camera serves them (GetNetworkProtocols): HTTP or HTTPS on the
  // port this request reached, RTSP on its own port.
  const bool tls = vc::ConnectionLayer::secure(soap);
  const int port = served_port(soap);
  std::set<int> names;
  for (int i = 0; i < request->__sizeNetworkProtocols; ++i) {
    const struct tt__NetworkProtocol &p = request->NetworkProtocols[i];
    if (!names.insert(p.Name).second)
      return vc::sender_fault(soap, kInvalidArgVal, nullptr, "A protocol is named twice");
    bool enabled = vc::code(p.Enabled) == xsd__boolean__true_;
    int expected_port;
    bool expected_enabled;
    switch (p.Name) {
      case tt__NetworkProtocolType__HTTP: expected_enabled = !tls, expected_port = tls ? 80 : port; break;
      case tt__NetworkProtocolType__HTTPS: expected_enabled = tls, expected_port = tls ? port : 443; break;
      case tt__NetworkProtocolType__RTSP: expected_enabled = true, expected_port = vesk_camera::sim(soap).rtsp_port(); break;
      default:
        return vc::sender_fault(soap, kInvalidArgVal, "ter:ServiceNotSupported", "The camera has no such protocol");
    }
    for (int j = 0; j < p.__sizePort; ++j)
      if (p.Port[j] < 1 || p.Port[j] > 65535)
        return vc::sender_fault(soap, kInvalidArgVal, nullptr, "A port is outside 1 to 65535");
    bool same_ports = !enabled || p.__sizePort == 0 || (p.__sizePort == 1 && p.Port[0] == expected_port);
    if (enabled != expected_enabled || !same_ports)
      return vc::sender_fault(soap, kInvalidArgVal, "ter:ServiceNotSupported",
                              "The camera cannot change how it serves this protocol while it runs");
  }
  return SOAP_OK;
}

VESK_HANDLER(__tds__GetEndpointReference, request, response) {
  std::string address = vesk_camera::sim(soap).camera.discovery_endpoint();
  if (!(response->GUID = vc::text(soap, address))) return vc::eom(soap);
  return SOAP_OK;
}

