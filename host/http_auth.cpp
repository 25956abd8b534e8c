/*
 * Reads no Authorization header: every request counts as None, and a challenge returns what
 * not_authorized gives.
 */
#include "host/http_auth.h"

#include "host/auth.h"

namespace vesk_camera {

int register_http_auth(struct soap *) { return SOAP_OK; }

HttpCredentials http_credentials(struct soap *, std::string *) { return HttpCredentials::None; }

int http_challenge(struct soap *soap, bool) { return not_authorized(soap); }

}  // namespace vesk_camera
