// SPDX-License-Identifier: MIT
// Who may call what: the camera's users and the ONVIF access classes.
#pragma once

#include <stdsoap2.h>

#include <functional>
#include <map>
#include <string>

#include "host/auth/access.h"
#include "host/auth/quota.h"

namespace vesk_camera {

// The camera's users, each with an ONVIF user level.  With none, every
// request is served anonymously.  A user needs a name and a non-empty
// password; false with a message otherwise.
bool add_user(const std::string &name, const std::string &password, Level level, std::string *error);
// `level` names the level, in any case ("Operator", "user").
bool add_user(const std::string &name, const std::string &password, const std::string &level, std::string *error);
// Reads "name:password" (an Administrator) or "name:password:level" lines;
// a password holding ':' needs the level.  Blank lines and lines starting
// with '#' are skipped.  Returns false with a message when the file cannot
// be used.
bool load_users(const std::string &path, std::string *error);
// The password and level of a user; false for an unknown name.
bool find_user(const std::string &name, std::string *password, Level *level);
bool has_users();
// Forgets every user (back to anonymous service).
void clear_users();

// The user list as the companion's user operations manage it: a copy, and
// a change applied at once (logins use it from the next request on).
// `change` edits a copy of the table under the users' lock and returns 0 to
// keep it or its own nonzero code to drop it; with a users file to keep
// (keep_users_in) the copy is written there first, and a failed write (-1)
// drops it too.  Returns `change`'s code, -1 or 0.
struct UserAccount {
  std::string password;
  Level level;
};
using UserTable = std::map<std::string, UserAccount>;
UserTable user_table();
int change_users(const std::function<int(UserTable &)> &change);
// After each change the whole list is written to `path` (the users file the
// camera started with), atomically: a temporary file beside it, flushed to
// disk, renamed over it.  Empty: changes live in memory only.
void keep_users_in(const std::string &path);
// Writes `users` to `path` in the users file format, owner-readable only,
// atomically as above; false when any step fails (the old file stays).
bool write_users_file(const std::string &path, const UserTable &users);

// Passwords in clear (HTTP Basic credentials, WS-Security PasswordText
// tokens) are taken over TLS only: on plain HTTP a man in the middle who
// rewrites the Digest challenge to Basic would read them.  Allowing them
// accepts them on plain HTTP too, for old clients that know nothing else.
// Off by default.
void allow_cleartext_passwords(bool allowed);
bool cleartext_passwords_allowed();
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

// Endpoints replies and faults may be rerouted to: those on the host and
// port of an allowed entry whose path continues the entry's path at a '/'
// (see host/net/endpoint.h).  None by default: nothing is rerouted.  False,
// and nothing allowed, when `prefix` is not an endpoint the camera accepts.
[[nodiscard]] bool allow_reroute(const std::string &prefix);
void clear_reroutes();
// Whether any endpoint is allowed (a request naming a ReplyTo or FaultTo
// may then open a connection of its own).
bool reroutes_allowed();

}  // namespace vesk_camera
