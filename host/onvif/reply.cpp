// SPDX-License-Identifier: MIT
#include "host/onvif/reply.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "host/net/connection.h"
#include "vesk/soap_env.h"

namespace vesk_camera {

// Builds what handlers put in their replies: text in soap memory, faults and the camera's own URL.
// Both fault functions let the gSOAP runtime create the fault, then pass its return code through
// nest(), which may add a second subcode and hands the same code back. base_url() tries the
// socket's local address, then the request's endpoint if plain_host() accepts it, then loopback.
char *text(struct soap *soap, std::string_view value) {
  // The extra byte is for the terminator, which a string_view need not have: "PT60S" takes 6
  // bytes.
  char *p = static_cast<char *>(soap_malloc(soap, value.size() + 1));
  if (!p) return nullptr;
  std::memcpy(p, value.data(), value.size());
  p[value.size()] = '\0';
  return p;
}

namespace {

// The detail is best effort: each early exit keeps the fault with its outer subcode alone. With
// UnknownToken as detail, the chain becomes Code, InvalidArgVal, UnknownToken.
int nest(struct soap *soap, int rc, const char *detail) {
  if (!detail || soap->version != 2 || !soap->fault) return rc;
  struct SOAP_ENV__Code *code = soap->fault->SOAP_ENV__Code;
  if (!code || !code->SOAP_ENV__Subcode) return rc;
  struct SOAP_ENV__Code *inner = fresh<struct SOAP_ENV__Code>(soap);
  if (!inner) return rc;
  inner->SOAP_ENV__Value = text(soap, detail);
  code->SOAP_ENV__Subcode->SOAP_ENV__Subcode = inner;
  return rc;
}

// Whether a Host header value is a plain host[:port] that is safe to echo.
bool plain_host(std::string_view h) {
  if (h.empty() || h.size() > 255) return false;
  // Colons and brackets are let through for ports and IPv6 literals such as [2001:db8::1]:8080; a
  // slash, space or '@' is refused.
  for (unsigned char c : h)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
          c == ':' || c == '[' || c == ']'))
      return false;
  return true;
}

}  // namespace

int sender_fault(struct soap *soap, const char *subcode, const char *detail, const char *reason) {
  // The nullptr is the runtime's own fault detail; `detail` here becomes a nested subcode instead.
  return nest(soap, soap_sender_fault_subcode(soap, subcode, reason, nullptr), detail);
}

int receiver_fault(struct soap *soap, const char *subcode, const char *detail, const char *reason) {
  return nest(soap, soap_receiver_fault_subcode(soap, subcode, reason, nullptr), detail);
}

std::string base_url(struct soap *soap) {
  const std::string scheme = ConnectionLayer::secure(soap) ? "https://" : "http://";
  if (soap_valid_socket(soap->socket)) {
    struct sockaddr_storage addr;
    socklen_t len = sizeof addr;
    if (getsockname(soap->socket, reinterpret_cast<struct sockaddr *>(&addr), &len) == 0) {
      char ip[INET6_ADDRSTRLEN];
      if (addr.ss_family == AF_INET) {
        auto *in = reinterpret_cast<struct sockaddr_in *>(&addr);
        if (inet_ntop(AF_INET, &in->sin_addr, ip, sizeof ip))
          return scheme + ip + ":" + std::to_string(ntohs(in->sin_port));
      } else if (addr.ss_family == AF_INET6) {
        auto *in6 = reinterpret_cast<struct sockaddr_in6 *>(&addr);
        std::string port = std::to_string(ntohs(in6->sin6_port));
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
          if (inet_ntop(AF_INET, &in6->sin6_addr.s6_addr[12], ip, sizeof ip))
            return scheme + ip + ":" + port;
        } else if (inet_ntop(AF_INET6, &in6->sin6_addr, ip, sizeof ip)) {
          // Brackets keep the address's colons apart from the port's.
          return scheme + "[" + ip + "]:" + port;
        }
      }
    }
  }
  // No socket (in-memory exchanges): the endpoint the runtime took from the
  // request's Host header, "http://HOST/path".
  std::string_view ep(soap->endpoint);
  if (ep.substr(0, 7) == "http://") {
    std::string_view host = ep.substr(7);
    // Without a slash, find() gives npos and the whole rest is kept; "cam:8080/onvif" becomes
    // "cam:8080".
    host = host.substr(0, host.find('/'));
    if (plain_host(host)) return scheme + std::string(host);
  }
  return scheme + "127.0.0.1";
}

}  // namespace vesk_camera
