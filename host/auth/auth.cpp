// SPDX-License-Identifier: MIT
#include "host/auth/auth.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <atomic>
#include <fstream>
#include <map>
#include <cctype>
#include <cstring>
#include <optional>
#include <mutex>
#include <random>
#include <string_view>
#include <vector>

#include "host/net/banner.h"
#include "host/net/connection.h"
#include "host/net/endpoint.h"
#include "host/auth/http_auth.h"
#include "host/onvif/reply.h"
#include "vesk/soap_env.h"
#include "vesk/wsa.h"
#include "vesk/wsse.h"

namespace vesk_camera {
namespace {

// Verified against when the user is unknown, so that an unknown name costs
// the same as a wrong password.  Drawn at start: a token made for a known
// password of nobody would pass the library's check, and take room in the
// replay cache under any name its sender likes.
const std::string &nobody_password() {
  static const std::string password = [] {
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
      std::random_device device;
      for (unsigned char &b : bytes) b = static_cast<unsigned char>(device());
    }
    std::string text = "\x01unknown-user\x01";
    for (unsigned char b : bytes) text += "0123456789abcdef"[b >> 4], text += "0123456789abcdef"[b & 15];
    return text;
  }();
  return password;
}

std::optional<Level> level_named(std::string text) {
  for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (Level l : {Level::Administrator, Level::Operator, Level::User}) {
    std::string name = level_name(l);
    for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == text) return l;
  }
  return std::nullopt;
}

}  // namespace

bool add_user(UserTable &users, const std::string &name, const std::string &password, Level level,
              std::string *error) {
  if (name.empty()) {
    *error = "a user needs a name";
    return false;
  }
  if (password.empty()) {
    *error = "user " + name + " has an empty password; give every user a password";
    return false;
  }
  users[name] = {password, level};
  return true;
}

bool add_user(UserTable &users, const std::string &name, const std::string &password, const std::string &level,
              std::string *error) {
  std::optional<Level> l = level_named(level);
  if (!l) {
    *error = "unknown user level \"" + level + "\" (Administrator, Operator or User)";
    return false;
  }
  return add_user(users, name, password, *l, error);
}

bool load_users(UserTable &users, const std::string &path, std::string *error) {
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
    const std::string where = path + ":" + std::to_string(number) + ": ";
    // name:password or name:password:level; a password holding ':' needs the level.
    size_t first = line.find(':'), last = line.rfind(':');
    if (first == 0 || first == std::string::npos) {
      *error = where + "expected name:password:level";
      return false;
    }
    std::string name = line.substr(0, first), why;
    bool ok = first == last ? add_user(users, name, line.substr(first + 1), Level::Administrator, &why)
                            : add_user(users, name, line.substr(first + 1, last - first - 1), line.substr(last + 1), &why);
    if (!ok) {
      *error = where + why;
      return false;
    }
  }
  return true;
}

bool reroute_prefix_valid(const std::string &prefix) { return parse_endpoint(prefix).has_value(); }

struct RerouteList {
  std::mutex mutex;
  std::vector<Endpoint> allowed;
};

void AccountsPartDelete::operator()(RerouteList *list) const { delete list; }

Accounts::Accounts(const AccountOptions &options)
    : users_(options.users),
      users_file_(options.users_file),
      cleartext_(options.cleartext_passwords),
      reroutes_(new RerouteList),
      nonces_(make_http_nonces()) {
  for (const std::string &prefix : options.reroutes)
    if (std::optional<Endpoint> parsed = parse_endpoint(prefix)) reroutes_->allowed.push_back(std::move(*parsed));
  any_reroute_.store(!reroutes_->allowed.empty());
}

Accounts::~Accounts() = default;

bool Accounts::add_user(const std::string &name, const std::string &password, Level level, std::string *error) {
  std::lock_guard<std::mutex> lock(users_mutex_);
  return vesk_camera::add_user(users_, name, password, level, error);
}

bool Accounts::add_user(const std::string &name, const std::string &password, const std::string &level,
                        std::string *error) {
  std::lock_guard<std::mutex> lock(users_mutex_);
  return vesk_camera::add_user(users_, name, password, level, error);
}

bool Accounts::find_user(const std::string &name, std::string *password, Level *level) const {
  std::lock_guard<std::mutex> lock(users_mutex_);
  auto it = users_.find(name);
  if (it == users_.end()) return false;
  *password = it->second.password;
  *level = it->second.level;
  return true;
}

void Accounts::clear_users() {
  std::lock_guard<std::mutex> lock(users_mutex_);
  users_.clear();
}

bool Accounts::has_users() const {
  std::lock_guard<std::mutex> lock(users_mutex_);
  return !users_.empty();
}

UserTable Accounts::user_table() const {
  std::lock_guard<std::mutex> lock(users_mutex_);
  return users_;
}

int Accounts::change_users(const std::function<int(UserTable &)> &change) {
  // Changes one at a time; the users' own lock is not held while the file
  // is written and flushed to disk, so that logins meanwhile never wait for
  // the disk (they see the old users until the new ones are kept).
  std::lock_guard<std::mutex> one_change(changing_);
  UserTable next = user_table();
  if (int rc = change(next)) return rc;
  if (!users_file_.empty() && !write_users_file(users_file_, next)) return -1;
  std::lock_guard<std::mutex> lock(users_mutex_);
  users_.swap(next);
  return 0;
}

bool Accounts::allow_reroute(const std::string &prefix) {
  std::optional<Endpoint> parsed = parse_endpoint(prefix);
  if (!parsed) return false;
  std::lock_guard<std::mutex> lock(reroutes_->mutex);
  reroutes_->allowed.push_back(std::move(*parsed));
  any_reroute_.store(true);
  return true;
}

void Accounts::clear_reroutes() {
  std::lock_guard<std::mutex> lock(reroutes_->mutex);
  reroutes_->allowed.clear();
  any_reroute_.store(false);
}

bool Accounts::reroute_allowed(const char *endpoint) const {
  if (!endpoint) return false;
  std::optional<Endpoint> parsed = parse_endpoint(endpoint);
  if (!parsed) return false;
  std::lock_guard<std::mutex> lock(reroutes_->mutex);
  for (const Endpoint &allowed : reroutes_->allowed)
    if (endpoint_within(allowed, *parsed)) return true;
  return false;
}

namespace {

struct Carried {
  const char *id;
  void *data;
};

void forget(struct soap *, struct soap_plugin *) {}

int carry_plugin(struct soap *, struct soap_plugin *p, void *arg) {
  const auto *c = static_cast<const Carried *>(arg);
  p->id = c->id;
  p->data = c->data;
  p->fcopy = nullptr;  // a copy carries the same
  p->fdelete = forget;
  return SOAP_OK;
}

const char kAccountsId[] = "vesk-camera-accounts";

}  // namespace

int carry(struct soap *soap, const char *id, void *data) {
  if (carried(soap, id)) return SOAP_OK;
  Carried c{id, data};  // read during the registration only
  return soap_register_plugin_arg(soap, carry_plugin, &c);
}

void *carried(struct soap *soap, const char *id) {
  if (!soap) return nullptr;
  // Every request looks these up: by the id's address first, which is how
  // they were attached, then by name as the runtime would.
  for (const struct soap_plugin *p = soap->plugins; p; p = p->next)
    if (p->id == id) return p->data;
  return soap_lookup_plugin(soap, id);
}

int attach_accounts(struct soap *soap, Accounts &accounts) { return carry(soap, kAccountsId, &accounts); }

Accounts *find_accounts(struct soap *soap) { return static_cast<Accounts *>(carried(soap, kAccountsId)); }

bool cleartext_password_ok(struct soap *soap) {
  const Accounts *accounts = find_accounts(soap);
  return accounts && (accounts->cleartext_passwords_allowed() || ConnectionLayer::secure(soap));
}

int not_authorized(struct soap *soap) {
  return sender_fault(soap, "ter:NotAuthorized", nullptr, "Sender not authorized");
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
  const char *to = nullptr;  // the request's wsa5:To, kept when admit() drops the headers
  int (*next_fheader)(struct soap *) = nullptr;
  std::string user;  // who admit() authenticated for the request being served
  bool administrator = false;  // whether that account is an Administrator
};

Stash *stash_of(struct soap *soap) { return static_cast<Stash *>(soap_lookup_plugin(soap, kStashId)); }

int take_security(struct soap *soap) {
  Stash *stash = stash_of(soap);
  if (!stash) return SOAP_OK;
  stash->security = nullptr;
  stash->request = nullptr;
  stash->to = nullptr;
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
  soap_header(soap);
  if (soap->header) soap->header->wsse__Security = stash->security;
  stash->security = nullptr;
}

// The accounts whose token the thread is verifying, for replay_account.
thread_local const Accounts *verifying = nullptr;

// The token's password checked against `password`, the replay cache asking
// `accounts` for the shares of the token's account.
bool verify_password(struct soap *soap, const Accounts &accounts, const std::string &password) {
  const Accounts *outer = verifying;
  verifying = &accounts;
  const bool verified = soap_wsse_verify_Password(soap, password.c_str()) == SOAP_OK;
  verifying = outer;
  return verified;
}

// The level of the user the request's username token authenticates; nothing
// unless every check explicitly succeeded.
std::optional<Level> token_level(struct soap *soap, const Accounts &accounts, std::string *user) {
  const struct _wsse__UsernameToken *token = soap_wsse_UsernameToken(soap, nullptr);
  // Every password that is not a digest is compared as plain text: one that
  // crossed plain HTTP in clear is refused unchecked.
  const bool digest = token && token->Password && token->Password->Type &&
                      !std::strcmp(token->Password->Type, wsse_PasswordDigestURI);
  if (!digest && !cleartext_password_ok(soap)) return std::nullopt;
  const char *name = token ? token->Username : nullptr;
  std::string password = nobody_password();
  Level level = Level::User;
  bool known = name && *name && accounts.find_user(name, &password, &level);
  // Verified in every case, so that an unknown name costs what a wrong password does.
  bool verified = verify_password(soap, accounts, password);
  bool fresh = verified && (!soap_wsse_Timestamp(soap) || soap_wsse_verify_Timestamp(soap) == SOAP_OK);
  // The checks' own faults (an expired timestamp's detail among them) never
  // reach the caller: a refusal is raised afresh.
  soap->error = SOAP_OK;
  soap->fault = nullptr;
  if (known && verified && fresh) {
    *user = name;
    return level;
  }
  return std::nullopt;
}

// Admits the caller to an operation of class `access`, or answers the
// refusal.  Only an explicit success returns 0.
int authorize(struct soap *soap, std::optional<Access> access, std::string *user, bool *administrator) {
  *administrator = false;
  if (!access) return not_authorized(soap);  // an operation without a class is nobody's
  const Accounts *accounts = find_accounts(soap);
  if (!accounts) return not_authorized(soap);  // a context serving no camera admits nobody
  if (!accounts->has_users()) {
    *administrator = true;  // everybody is the anonymous administrator
    return SOAP_OK;
  }
  if (*access == Access::PreAuth) return SOAP_OK;
  std::optional<Level> level;
  if (soap_wsse_Security(soap)) {
    level = token_level(soap, *accounts, user);
  } else {
    std::string name;
    switch (http_credentials(soap, &name)) {
      case HttpCredentials::None:
        return http_challenge(soap, false);
      case HttpCredentials::Stale:
        return http_challenge(soap, true);
      case HttpCredentials::Invalid:
        return http_challenge(soap, false);
      case HttpCredentials::Valid: {
        std::string password;
        Level l = Level::User;
        if (accounts->find_user(name, &password, &l)) {
          level = l;
          *user = name;
        }
        break;
      }
    }
  }
  if (level && permits(level, *access)) {
    *administrator = *level == Level::Administrator && !user->empty();
    return SOAP_OK;
  }
  return not_authorized(soap);
}

int route_check(struct soap *soap, const char *endpoint) {
  const Accounts *accounts = find_accounts(soap);
  return accounts && accounts->reroute_allowed(endpoint) ? 0 : 1;
}

// Port type of each service namespace, for the default WSDL actions.
constexpr struct {
  const char *ns;
  const char *port;
} kPortTypes[] = {
    {"http://www.onvif.org/ver10/device/wsdl", "Device"},
    {"http://www.onvif.org/ver10/media/wsdl", "Media"},
    {"http://www.onvif.org/ver20/media/wsdl", "Media2"},
    {"http://www.onvif.org/ver20/imaging/wsdl", "ImagingPort"},
    {"http://www.onvif.org/ver10/deviceio/wsdl", "DeviceIOPort"},
    {"http://www.onvif.org/ver20/ptz/wsdl", "PTZ"},
    {"http://www.onvif.org/ver10/search/wsdl", "SearchPort"},
    {"http://www.onvif.org/ver10/replay/wsdl", "ReplayPort"},
    {"http://www.onvif.org/ver10/receiver/wsdl", "ReceiverPort"},
    {"http://www.onvif.org/ver10/recording/wsdl", "RecordingPort"},
};

}  // namespace

std::string response_action(const std::string &action) {
  size_t slash = action.rfind('/');
  if (slash == std::string::npos || slash + 1 == action.size()) return action + "Response";
  std::string ns = action.substr(0, slash), op = action.substr(slash + 1);
  // The analytics namespace has two port types: the rule engine's
  // operations are those on rules.
  if (ns == "http://www.onvif.org/ver20/analytics/wsdl") {
    bool rules = op.find("Rule") != std::string::npos;
    return ns + (rules ? "/RuleEnginePort/" : "/AnalyticsEnginePort/") + op + "Response";
  }
  for (const auto &p : kPortTypes)
    if (ns == p.ns) return ns + "/" + p.port + "/" + op + "Response";
  // The event service and the notification interfaces name their actions
  // themselves, in pairs: ".../PullMessagesRequest" is answered with
  // ".../PullMessagesResponse".
  constexpr std::string_view kRequest = "Request";
  if (std::string_view(op).ends_with(kRequest) && op.size() > kRequest.size())
    return action.substr(0, action.size() - kRequest.size()) + "Response";
  return action + "Response";
}

namespace {

// The replay cache's view of the camera's users: an Administrator may hold
// all of it and fill the administrators' reserve; everybody else, known or
// not, holds the default share.  The cache asks once for the whole process,
// on the thread verifying a token and within the verification: the accounts
// it asks about are those of the context verifying (verify_password), which
// the thread names meanwhile.
void replay_account(const char *user, struct soap_wsse_replay_account *account, void *) {
  std::string password;
  Level level = Level::User;
  if (user && verifying && verifying->find_user(user, &password, &level) && level == Level::Administrator) {
    account->percent = 100;
    account->administrator = 1;
  }
  OPENSSL_cleanse(password.data(), password.size());
}

}  // namespace

int register_security(struct soap *soap) {
  static std::once_flag accounts;
  std::call_once(accounts, [] { soap_wsse_set_replay_accounts(replay_account, nullptr); });
  if (int e = soap_register_plugin_arg(soap, soap_wsse, nullptr)) return e;
  if (int e = soap_register_plugin_arg(soap, soap_wsa, nullptr)) return e;
  if (int e = register_http_auth(soap)) return e;
  if (int e = register_banner(soap)) return e;
  if (int e = soap_wsa_set_route_check(soap, route_check)) return e;
  return soap_register_plugin_arg(soap, stash_plugin, nullptr);
}

int done(struct soap *soap) {
  Stash *stash = stash_of(soap);
  if (!stash || !stash->request) return SOAP_OK;
  soap->header = stash->request;
  stash->request = nullptr;
  std::string action = response_action(soap->header->wsa5__Action);
  return soap_wsa_reply(soap, nullptr, action.c_str());
}

namespace {

// The WS-Addressing fields of a request header the reply reads, copied.
struct KeptReply {
  // The request header's fields, and the wsa5:To admit() kept (kAddressedTo).
  enum Field : unsigned { kMessageID, kAction, kTo, kReplyTo, kFrom, kFaultTo, kAddressedTo, kFields };
  bool addressed = false;  // admit() kept a request header
  uint8_t present = 0;     // bit per field the header set
  std::string text[kFields];
  std::string user;
  bool administrator = false;

  void keep(Field f, const char *v) {
    if (!v) return;
    present = static_cast<uint8_t>(present | (1u << f));
    text[f] = v;
  }
  char *dup(struct soap *soap, Field f) const {
    return present & (1u << f) ? soap_strdup(soap, text[f].c_str()) : nullptr;
  }
  // An endpoint reference holding the kept address; also when the address
  // was missing from one the request had (`had`).
  struct wsa5__EndpointReferenceType *endpoint(struct soap *soap, Field f, bool had, bool *eom) const {
    if (!had) return nullptr;
    auto *e = static_cast<struct wsa5__EndpointReferenceType *>(soap_malloc(soap, sizeof(struct wsa5__EndpointReferenceType)));
    if (!e) {
      *eom = true;
      return nullptr;
    }
    soap_default_wsa5__EndpointReferenceType(soap, e);
    e->Address = dup(soap, f);
    return e;
  }
};

}  // namespace

std::function<void(struct soap *)> keep_reply(struct soap *soap) {
  KeptReply k;
  uint8_t endpoints = 0;  // bit per endpoint reference the header had
  if (Stash *stash = stash_of(soap)) {
    k.user = stash->user;
    k.administrator = stash->administrator;
    k.keep(KeptReply::kAddressedTo, stash->to);
    if (const struct SOAP_ENV__Header *h = stash->request) {
      k.addressed = true;
      k.keep(KeptReply::kMessageID, h->wsa5__MessageID);
      k.keep(KeptReply::kAction, h->wsa5__Action);
      k.keep(KeptReply::kTo, h->wsa5__To);
      const struct wsa5__EndpointReferenceType *refs[] = {h->wsa5__ReplyTo, h->wsa5__From, h->wsa5__FaultTo};
      for (unsigned i = 0; i < 3; ++i) {
        if (!refs[i]) continue;
        endpoints = static_cast<uint8_t>(endpoints | (1u << i));
        k.keep(static_cast<KeptReply::Field>(KeptReply::kReplyTo + i), refs[i]->Address);
      }
    }
  }
  return [k = std::move(k), endpoints](struct soap *soap) {
    Stash *stash = stash_of(soap);
    if (!stash) return;
    stash->security = nullptr;
    stash->request = nullptr;
    stash->user = k.user;
    stash->administrator = k.administrator;
    stash->to = k.dup(soap, KeptReply::kAddressedTo);
    if (!k.addressed) return;
    auto *h = static_cast<struct SOAP_ENV__Header *>(soap_malloc(soap, sizeof(struct SOAP_ENV__Header)));
    if (!h) return;  // out of memory: so is the answer written next
    soap_default_SOAP_ENV__Header(soap, h);
    bool eom = false;
    h->wsa5__MessageID = k.dup(soap, KeptReply::kMessageID);
    h->wsa5__Action = k.dup(soap, KeptReply::kAction);
    h->wsa5__To = k.dup(soap, KeptReply::kTo);
    h->wsa5__ReplyTo = k.endpoint(soap, KeptReply::kReplyTo, endpoints & 1u, &eom);
    h->wsa5__From = k.endpoint(soap, KeptReply::kFrom, endpoints & 2u, &eom);
    h->wsa5__FaultTo = k.endpoint(soap, KeptReply::kFaultTo, endpoints & 4u, &eom);
    if (!eom) stash->request = h;
  };
}

int admit(struct soap *soap, const char *handler) {
  restore_security(soap);
  std::string user;
  bool administrator = false;
  int rc = authorize(soap, access_of(handler), &user, &administrator);
  if (Stash *stash = stash_of(soap)) {
    stash->user = rc == SOAP_OK ? user : std::string();
    stash->administrator = rc == SOAP_OK && administrator;
  }
  soap_wsse_delete_Security(soap);
  if (Stash *stash = stash_of(soap)) {
    stash->to = soap->header ? soap->header->wsa5__To : nullptr;
    if (rc == SOAP_OK && soap->header && soap->header->wsa5__Action) stash->request = soap->header;
  }
  reply_headers(soap);
  return rc;
}

const char *addressed_to(struct soap *soap) {
  Stash *stash = stash_of(soap);
  return stash ? stash->to : nullptr;
}

std::string caller(struct soap *soap) {
  Stash *stash = stash_of(soap);
  return stash ? stash->user : std::string();
}

Owner owner_of(struct soap *soap) {
  const Accounts *accounts = find_accounts(soap);
  if (!accounts) return {};
  if (!accounts->has_users()) return {"", true};
  Stash *stash = stash_of(soap);
  if (!stash) return {};
  return {stash->user, stash->administrator};
}

}  // namespace vesk_camera
