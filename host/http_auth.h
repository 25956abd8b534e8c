// HTTP authentication of the camera's users, for the snapshot pictures and
// for SOAP clients that authenticate with HTTP instead of a username token.
#pragma once

#include <stdsoap2.h>

#include <string>

namespace vesk_camera {

// What the current request's Authorization header says.
enum class HttpCredentials {
  None,     // no Authorization header
  Valid,    // a known user with the right password
  Invalid,  // anything else
  Stale,    // a Digest answer to a server nonce that has expired
};

// Installs, on a worker's context, the capture of the Authorization header
// of each request.
int register_http_auth(struct soap *soap);

// Checks the current request's credentials against the camera's users; on
// Valid, *user is the user's name.
HttpCredentials http_credentials(struct soap *soap, std::string *user);

// Refuses the current request with HTTP 401 and fresh challenges
// (WWW-Authenticate), with stale=true when `stale`.  Returns the code the
// handler returns.
int http_challenge(struct soap *soap, bool stale);

}  // namespace vesk_camera
