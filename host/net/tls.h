// TLS for the camera's connections: the server context the connection layer
// runs its handshakes with, made from a certificate chain and a private key
// in PEM files.  TLS 1.2 and later only.
#pragma once

#include <string>

struct ssl_ctx_st;

namespace vesk_camera {

// A server context for `certificate` (a PEM chain, the camera's own
// certificate first) and `key` (its unencrypted PEM private key), or null
// with the reason in *error: a file that cannot be read, a key that does
// not match the certificate.  An encrypted key is refused, never prompted
// for.  The caller frees it with SSL_CTX_free.  Nothing of the key ever
// reaches *error.
struct ssl_ctx_st *tls_server_context(const std::string &certificate, const std::string &key, std::string *error);

}  // namespace vesk_camera
