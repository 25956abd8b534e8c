#include "host/auth.h"

#include <fstream>
#include <map>
#include <cstring>
#include <mutex>
#include <vector>

#include "host/reply.h"
#include "vesk/soap_env.h"
#include "vesk/wsa.h"
#include "vesk/wsse.h"

namespace vesk_camera {
namespace {

std::mutex users_mutex;
std::map<std::string, std::string> &users() {
  static std::map<std::string, std::string> u;
  return u;
}

// Verified against when the user is unknown, so that an unknown name costs
// the same as a wrong password.
const char kNobody[] = "\x01unknown-user\x01";

}  // namespace

void add_user(const std::string &name, const std::string &password) {
  std::lock_guard<std::mutex> lock(users_mutex);
  users()[name] = password;
}

bool load_users(const std::string &path, std::string *error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos) {
      *error = path + ":" + std::to_string(number) + ": expected name:password";
      return false;
    }
    add_user(line.substr(0, colon), line.substr(colon + 1));
  }
  return true;
}

void clear_users() {
  std::lock_guard<std::mutex> lock(users_mutex);
  users().clear();
}

bool has_users() {
  std::lock_guard<std::mutex> lock(users_mutex);
  return !users().empty();
}

namespace {

// The request's security header is taken out of the context's header as
// soon as the header is read, so that no response or fault, whatever raises
// it, can carry the caller's token back; admit() puts it back for the one
// verification and deletes it.
const char kStashId[] = "vesk-camera-security-stash";

struct Stash {
  struct _wsse__Security *security = nullptr;
  struct SOAP_ENV__Header *request = nullptr;  // kept for the addressing reply
  int (*next_fheader)(struct soap *) = nullptr;
};

Stash *stash_of(struct soap *soap) { return static_cast<Stash *>(soap_lookup_plugin(soap, kStashId)); }

// Runs as the context's fheader hook. Both pointers are cleared first so that nothing from an
// earlier request on the same context is used for this one; the hook that was installed before
// then runs on a header without the token.
int take_security(struct soap *soap) {
  Stash *stash = stash_of(soap);
  if (!stash) return SOAP_OK;
  stash->security = nullptr;
  stash->request = nullptr;
  if (soap->header) {
    stash->security = soap->header->wsse__Security;
    soap->header->wsse__Security = nullptr;
  }
  return stash->next_fheader ? stash->next_fheader(soap) : SOAP_OK;
}

void delete_stash(struct soap *, struct soap_plugin *p) { delete static_cast<Stash *>(p->data); }

int stash_plugin(struct soap *soap, struct soap_plugin *p, void *) {
  auto *stash = new Stash;
  stash->next_fheader = soap->fheader;
  soap->fheader = take_security;
  p->id = kStashId;
  p->data = stash;
  p->fcopy = nullptr;
  p->fdelete = delete_stash;
  return SOAP_OK;
}

// Back into the header for verification.
void restore_security(struct soap *soap) {
  Stash *stash = stash_of(soap);
  if (!stash || !stash->security) return;
  // Makes sure a header exists to hold the token again.
  soap_header(soap);
  if (soap->header) soap->header->wsse__Security = stash->security;
  stash->security = nullptr;
}

int verify(struct soap *soap) {
  const char *name = soap_wsse_get_Username(soap);
  if (!name) return soap->error;
  std::string password = kNobody;
  bool known;
  {
    std::lock_guard<std::mutex> lock(users_mutex);
    auto it = users().find(name);
    known = it != users().end();
    if (known) password = it->second;
  }
  if (soap_wsse_verify_Password(soap, password.c_str())) return soap->error;
  if (!known) return soap_wsse_fault(soap, wsse__FailedAuthentication, nullptr);
  if (soap_wsse_Timestamp(soap) && soap_wsse_verify_Timestamp(soap)) return soap->error;
  return SOAP_OK;
}

std::mutex reroute_mutex;
std::vector<std::string> &reroutes() {
  static std::vector<std::string> r;
  return r;
}

int route_check(struct soap *, const char *endpoint) {
  if (!endpoint) return 1;
  std::lock_guard<std::mutex> lock(reroute_mutex);
  for (const std::string &prefix : reroutes()) {
    if (prefix.empty() || std::strncmp(endpoint, prefix.c_str(), prefix.size()) != 0) continue;
    // The prefix ends at a boundary: "http://cam" allows "http://cam/x",
    // not "http://cam.example/" or "http://cam:8080/".
    char next = endpoint[prefix.size()];
    if (prefix.back() == '/' || next == '\0' || next == '/' || next == '?' || next == '#') return 0;
  }
  return 1;
}

// Port type of each service namespace, for the default WSDL actions.
constexpr struct {
  const char *ns;
  const char *port;
} kPortTypes[] = {
    {"http://www.onvif.org/ver10/device/wsdl", "Device"},
    {"http://www.onvif.org/ver10/media/wsdl", "Media"},
    {"http://www.onvif.org/ver20/imaging/wsdl", "ImagingPort"},
    {"http://www.onvif.org/ver10/deviceio/wsdl", "DeviceIOPort"},
    {"http://www.onvif.org/ver20/ptz/wsdl", "PTZ"},
    {"http://www.onvif.org/ver10/search/wsdl", "SearchPort"},
    {"http://www.onvif.org/ver10/replay/wsdl", "ReplayPort"},
    {"http://www.onvif.org/ver10/receiver/wsdl", "ReceiverPort"},
};

}  // namespace

void allow_reroute(const std::string &prefix) {
  std::lock_guard<std::mutex> lock(reroute_mutex);
  reroutes().push_back(prefix);
}

void clear_reroutes() {
  std::lock_guard<std::mutex> lock(reroute_mutex);
  reroutes().clear();
}

std::string response_action(const std::string &action) {
  size_t slash = action.rfind('/');
  if (slash == std::string::npos || slash + 1 == action.size()) return action + "Response";
  std::string ns = action.substr(0, slash), op = action.substr(slash + 1);
  for (const auto &p : kPortTypes)
    if (ns == p.ns) return ns + "/" + p.port + "/" + op + "Response";
  return action + "Response";
}

int register_security(struct soap *soap) {
  if (int e = soap_register_plugin_arg(soap, soap_wsse, nullptr)) return e;
  if (int e = soap_register_plugin_arg(soap, soap_wsa, nullptr)) return e;
  if (int e = soap_wsa_set_route_check(soap, route_check)) return e;
  return soap_register_plugin_arg(soap, stash_plugin, nullptr);
}

// Does nothing unless admit kept a request header, which also guarantees that wsa5__Action is set.
// The pointer is cleared on use, so a second call has no effect.
int done(struct soap *soap) {
  Stash *stash = stash_of(soap);
  if (!stash || !stash->request) return SOAP_OK;
  soap->header = stash->request;
  stash->request = nullptr;
  std::string action = response_action(soap->header->wsa5__Action);
  return soap_wsa_reply(soap, nullptr, action.c_str());
}

int admit(struct soap *soap, Access access) {
  restore_security(soap);
  int rc = access == Access::User && has_users() ? verify(soap) : SOAP_OK;
  soap_wsse_delete_Security(soap);
  if (Stash *stash = stash_of(soap); stash && rc == SOAP_OK && soap->header && soap->header->wsa5__Action)
    stash->request = soap->header;
  reply_headers(soap);
  return rc;
}

}  // namespace vesk_camera
