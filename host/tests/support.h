// SPDX-License-Identifier: MIT
// Plumbing shared by the host tests: a request through the serve loop on
// in-memory streams, on a context set up as the daemon's workers set theirs
// up, and small lookups in the XML that comes back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/net/server.h"
#include "host/sim/camera.h"

namespace vesk_test {

// The simulated camera the tests serve: every context serve() makes carries
// it, and tests build their servers on it.  Built once, with the camera's
// default options; fixtures put it back with sim().reset(kind).
vesk_camera::SimCamera &sim();
// The accounts of sim(): the users the tests add, which fixtures clear.
inline vesk_camera::Accounts &accounts() { return sim().accounts; }

// Options of a test's own daemon server: loopback, a port the kernel picks,
// one worker (so that whatever holds a worker shows).
vesk_camera::ServerOptions one_worker();

inline constexpr const char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr const char kSoap11[] = "http://schemas.xmlsoap.org/soap/envelope/";
// Prefixes the device tests write their bodies with, declared on the Envelope.
inline constexpr const char kDeviceXmlns[] =
    " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\"";

// An HTTP answer: the status, the head (status line and fields) and the
// body; head and body are the whole answer when it has no blank line.
struct Reply {
  int status = 0;
  std::string raw, head, body;
};

// How a SOAP body goes out as an HTTP POST.
struct Request {
  std::string ns = kSoap12;       // envelope namespace: the SOAP version
  std::string xmlns = kDeviceXmlns;  // further declarations on the Envelope
  std::string header;             // header blocks; empty: no Header
  std::string path = "/onvif/device_service";
  std::string host = "192.0.2.7:8080";
  // The HTTP action: in the Content-Type (SOAP 1.2, when not empty) or as
  // SOAPAction (SOAP 1.1); none at all when unset.
  std::optional<std::string> http_action;
  bool close = false;  // Connection: close
};

enum class Loop { library, host };

// How the serving context is set up.
struct Context {
  bool security = false;  // register the host's security plugin
  bool http_get = false;  // serve HTTP GET as the daemon does
  Loop loop = Loop::library;
  bool element_retry = true;  // the host loop's retry by element
  vesk_camera::SimCamera *camera = nullptr;  // the camera served; null: sim()
};

std::string post(const std::string &body, const Request &request = {});
Reply parse(std::string raw);
// Serves the HTTP request `http` on a fresh context.
Reply serve(const std::string &http, const Context &context = {});
inline Reply exchange(const std::string &body, const Request &request = {}, const Context &context = {}) {
  return serve(post(body, request), context);
}

bool has(const std::string &hay, const std::string &needle);
int count(const std::string &hay, const std::string &needle);
// Content of the first element `name` (qualified as written) at or after
// `from`: "" for an empty element, nothing when absent.
std::optional<std::string> find_element(const std::string &xml, const std::string &name, size_t from = 0);
inline std::string element(const std::string &xml, const std::string &name, size_t from = 0) {
  return find_element(xml, name, from).value_or("");
}
// Every element `name` of xml, each as its content.
std::vector<std::string> elements(const std::string &xml, const std::string &name);
// Attribute `attr` of the first element `element_name` that has attributes.
std::string attribute(const std::string &xml, const std::string &element_name, const std::string &attr);

// Adds a camera user to sim() (an Administrator unless `level` says
// otherwise); the test fails when the camera refuses it.
void add_user(const std::string &name, const std::string &password, const std::string &level = "Administrator");

// A WS-Security header with a plain-text username token (refused on plain
// HTTP unless cleartext passwords are allowed).
std::string text_token(const std::string &user, const std::string &password);
// A WS-Security header with a password digest token as real clients send it
// (default-namespace elements, a fresh random 16-byte nonce, Created with
// milliseconds), Created `age` seconds ago (ahead for a negative age).
std::string digest_token(const std::string &user, const std::string &password, int age = 0);

// The schema validator: whether it is installed, and a run of it over
// `messages`, each written to a file of its own (in a scratch directory
// named after `name`): its exit code and report.
struct Validation {
  int rc = 0;
  std::string report;
};
const char *validator();
bool have_validator();
Validation validate(const std::string &name, const std::vector<std::string> &messages);

// One HTTP request to 127.0.0.1:port on a connection of its own and the
// answer (head and Content-Length body), within `seconds`; "" when none came.
std::string over_loopback(int port, const std::string &http, int seconds = 15);
// The answers to `requests`, sent one after the other on one keep-alive
// connection, each once the answer before has arrived ("" for those that
// got none).
std::vector<std::string> over_loopback(int port, const std::vector<std::string> &requests, int seconds = 15);

}  // namespace vesk_test
