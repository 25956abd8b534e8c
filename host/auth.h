// Who may call what: the camera's users and the ONVIF access classes.
#pragma once

#include <stdsoap2.h>

#include <string>

namespace vesk_camera {

// Access class of an operation: pre-authentication operations (reading the
// clock, the services and capabilities, the host name) need no token;
// everything else needs a valid WS-Security username token once users exist.
enum class Access { PreAuth, User };

// Users allowed to call User operations.  With none, every request is served
// anonymously.
void add_user(const std::string &name, const std::string &password);
// Reads "name:password" lines (blank lines and lines starting with '#' are
// skipped).  Returns false with a message when the file cannot be used.
bool load_users(const std::string &path, std::string *error);
bool has_users();
// Forgets every user (back to anonymous service).
void clear_users();

// Registers the WS-Security and WS-Addressing plugins on a worker's context.
int register_security(struct soap *soap);

// Every handler starts here: authenticates the caller as `access` demands,
// then drops the request's header blocks (the security header included) so
// that nothing of the request is echoed in the response.  Nonzero is the
// fault code the handler returns.
[[nodiscard]] int admit(struct soap *soap, Access access);

// Every handler's successful end: `return done(soap);`.  When the request
// carried WS-Addressing (a wsa5:Action), the response goes out with the
// reply headers (RelatesTo, Action, To) through the addressing plugin, and
// is rerouted to a ReplyTo endpoint only where the route check allows it.
// Returns 0, or the code the handler returns instead.
[[nodiscard]] int done(struct soap *soap);

// The WSDL action of the response to the request action `action`:
// namespace/PortType/OperationResponse.
std::string response_action(const std::string &action);

// Endpoints replies and faults may be rerouted to: addresses starting with
// one of these prefixes.  None by default: nothing is rerouted.
void allow_reroute(const std::string &prefix);
void clear_reroutes();

}  // namespace vesk_camera
