// SPDX-License-Identifier: MIT
// Who may call what: the camera's users and the ONVIF access classes.
#pragma once

#include <stdsoap2.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/auth/access.h"
#include "host/auth/quota.h"

namespace vesk_camera {

// The camera's users, each with an ONVIF user level.  With none, every
// request is served anonymously.
struct UserAccount {
  std::string password;
  Level level;
};
using UserTable = std::map<std::string, UserAccount>;

// Adds a user to `users`.  A user needs a name and a non-empty password;
// false with a message otherwise.
bool add_user(UserTable &users, const std::string &name, const std::string &password, Level level,
              std::string *error);
// `level` names the level, in any case ("Operator", "user").
bool add_user(UserTable &users, const std::string &name, const std::string &password, const std::string &level,
              std::string *error);
// Reads "name:password" (an Administrator) or "name:password:level" lines
// into `users`; a password holding ':' needs the level.  Blank lines and
// lines starting with '#' are skipped.  Returns false with a message when
// the file cannot be used.
bool load_users(UserTable &users, const std::string &path, std::string *error);
// Writes `users` to `path` in the users file format, owner-readable only,
// atomically: a temporary file beside it, flushed to disk, renamed over it;
// false when any step fails (the old file stays).
bool write_users_file(const std::string &path, const UserTable &users);

// Whether `prefix` is an endpoint replies may be rerouted to (see
// Accounts::allow_reroute).
bool reroute_prefix_valid(const std::string &prefix);

// What the command line sets of the accounts and their authentication.
struct AccountOptions {
  UserTable users;
  // The users file the camera started with: after each change the whole
  // list is written there.  Empty: changes live in memory only.
  std::string users_file;
  // Passwords in clear (HTTP Basic credentials, WS-Security PasswordText
  // tokens) are taken over TLS only: on plain HTTP a man in the middle who
  // rewrites the Digest challenge to Basic would read them.  Allowing them
  // accepts them on plain HTTP too, for old clients that know nothing else.
  bool cleartext_passwords = false;
  // Endpoints replies and faults may be rerouted to, each one valid
  // (reroute_prefix_valid); none: nothing is rerouted.
  std::vector<std::string> reroutes;
};

class HttpNonces;
struct RerouteList;
// Frees the parts of Accounts their own files define.
struct AccountsPartDelete {
  void operator()(HttpNonces *nonces) const;  // host/auth/http_auth.cpp
  void operator()(RerouteList *list) const;
};

// The camera's accounts and how they authenticate: the users (and the file
// they are kept in), whether cleartext passwords are taken, where replies
// may be rerouted, the nonce counts of HTTP Digest.  The simulated camera
// holds one (host/sim/camera.h), and every context serving it carries it
// (attach_accounts); everything here is safe from any thread.
class Accounts {
 public:
  explicit Accounts(const AccountOptions &options = {});
  ~Accounts();
  Accounts(const Accounts &) = delete;
  Accounts &operator=(const Accounts &) = delete;

  // Adds a user (add_user above); tests build their users with it.
  bool add_user(const std::string &name, const std::string &password, Level level, std::string *error);
  bool add_user(const std::string &name, const std::string &password, const std::string &level, std::string *error);
  // The password and level of a user; false for an unknown name.
  bool find_user(const std::string &name, std::string *password, Level *level) const;
  bool has_users() const;
  // Forgets every user (back to anonymous service).
  void clear_users();

  // The user list as the companion's user operations manage it: a copy, and
  // a change applied at once (logins use it from the next request on).
  // `change` edits a copy of the table and returns 0 to keep it or its own
  // nonzero code to drop it; with a users file to keep the copy is written
  // there first, and a failed write (-1) drops it too.  Returns `change`'s
  // code, -1 or 0.
  UserTable user_table() const;
  int change_users(const std::function<int(UserTable &)> &change);

  // Whether passwords in clear are taken on plain HTTP too
  // (AccountOptions::cleartext_passwords); tests turn it.
  bool cleartext_passwords_allowed() const { return cleartext_.load(std::memory_order_relaxed); }
  void allow_cleartext_passwords(bool allowed) { cleartext_.store(allowed, std::memory_order_relaxed); }

  // Endpoints replies and faults may be rerouted to: those on the host and
  // port of an allowed entry whose path continues the entry's path at a '/'
  // (see host/net/endpoint.h).  False, and nothing allowed, when `prefix` is
  // not an endpoint the camera accepts.
  [[nodiscard]] bool allow_reroute(const std::string &prefix);
  void clear_reroutes();
  // Whether any endpoint is allowed (a request naming a ReplyTo or FaultTo
  // may then open a connection of its own).
  bool reroutes_allowed() const { return any_reroute_.load(std::memory_order_relaxed); }
  // Whether `endpoint` is within an allowed one.
  bool reroute_allowed(const char *endpoint) const;

  // The nonces of the HTTP Digest challenges and the counts of those in use
  // (host/auth/http_auth.h).
  HttpNonces &nonces() { return *nonces_; }

 private:
  mutable std::mutex users_mutex_;
  UserTable users_;
  std::mutex changing_;  // one change_users at a time
  const std::string users_file_;
  std::atomic<bool> cleartext_;
  std::unique_ptr<RerouteList, AccountsPartDelete> reroutes_;
  std::atomic<bool> any_reroute_{false};
  std::unique_ptr<HttpNonces, AccountsPartDelete> nonces_;
};

// Makes `soap` carry `data` under `id`, a name with static storage: a
// plugin whose data the context does not own, so that its copies carry the
// same and nothing is freed with it.  0 (also when it carries one under
// `id` already), or the runtime's error code.
int carry(struct soap *soap, const char *id, void *data);
// What `soap` carries under `id` (found by the name's address, the way it
// was attached); null when nothing.
void *carried(struct soap *soap, const char *id);

// Makes `soap` carry `accounts`: every context that serves requests does,
// and so do its copies.  0, or the runtime's error code.
int attach_accounts(struct soap *soap, Accounts &accounts);
// The accounts a context carries; null when it carries none (and then
// nobody is admitted).
Accounts *find_accounts(struct soap *soap);

// Whether the request being served on `soap` may carry a password in clear:
// it came over TLS, or cleartext passwords are allowed.
bool cleartext_password_ok(struct soap *soap);

// The fault every refused request gets: env:Sender, ter:NotAuthorized,
// "Sender not authorized".  Returns the code the handler returns.
int not_authorized(struct soap *soap);

// Registers the WS-Security and WS-Addressing plugins on a worker's context.
int register_security(struct soap *soap);

// Every handler's frame (host/onvif/frame.h) starts here, by the handler's
// name (its entry point, "__tds__SetHostname"): authenticates the
// caller and checks that its level may use the operation, by the class the
// access table gives the handler named `handler`.  Then drops the request's
// header blocks (the security header included) so that nothing of the
// request is echoed in the response.  Nonzero is the code the handler
// returns: the ter:NotAuthorized fault, or a 401 challenge for a request
// that brought no credentials at all.
[[nodiscard]] int admit(struct soap *soap, const char *handler);

// The wsa5:To the request being served named, kept by admit() when it drops
// the headers (in the context's memory, as the header was); null without.
const char *addressed_to(struct soap *soap);

// The user admit() authenticated for the request being served: empty when it
// was served anonymously (the camera has no users, or the operation is
// open to everybody) or refused.
std::string caller(struct soap *soap);
// The account admit() served the request for, as the owner of what it
// creates (host/auth/quota.h): with no users configured the anonymous
// Administrator; with users, the authenticated user and whether it is an
// Administrator (nobody, and no Administrator, when served anonymously or
// refused).
Owner owner_of(struct soap *soap);

// Every handler's successful end, run by its frame after the body (and by
// the send half of a parked request before its answer).  When the request
// carried WS-Addressing (a wsa5:Action), the response goes out with the
// reply headers (RelatesTo, Action, To) through the addressing plugin, and
// is rerouted to a ReplyTo endpoint only where the route check allows it.
// Returns 0, or the code the handler returns instead.
[[nodiscard]] int done(struct soap *soap);

// What the answer of a parked request needs of what admit() recorded of
// it: the WS-Addressing data done() replies with (MessageID, Action, To,
// ReplyTo, From, FaultTo) and the account it was served for, copied out of
// the context's memory, for a request whose context goes on serving while
// it waits.  The function returned puts them on the context the answer is
// then written with, as admit() left them.
std::function<void(struct soap *)> keep_reply(struct soap *soap);

// The WSDL action of the response to the request action `action`:
// namespace/PortType/OperationResponse.
std::string response_action(const std::string &action);

}  // namespace vesk_camera
