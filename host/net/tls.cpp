// SPDX-License-Identifier: MIT
#include "host/net/tls.h"

#include <sys/epoll.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <climits>

namespace vesk_camera {

namespace {

// The reason of the most recent OpenSSL failure (library and reason text
// only), and the error queue emptied.
std::string openssl_reason() {
  unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  if (!e) return "unknown error";
  const char *reason = ERR_reason_error_string(e);
  return reason ? reason : "unknown error";
}

// An encrypted key would otherwise make OpenSSL ask on the terminal.
int no_passphrase(char *, int, int, void *) { return 0; }

// Forward-secret AEAD suites for TLS 1.2 (TLS 1.3 has only such suites).
constexpr char kCiphers[] =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
    "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384";

// Sessions a client may resume from the server's cache; a camera serves
// few clients.
constexpr long kSessionCache = 256;

}  // namespace

struct ssl_ctx_st *tls_server_context(const std::string &certificate, const std::string &key, std::string *error) {
  ERR_clear_error();
  SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) {
    *error = "cannot make a TLS context: " + openssl_reason();
    return nullptr;
  }
  auto fail = [&](const std::string &what) {
    *error = what + ": " + openssl_reason();
    SSL_CTX_free(ctx);
    return nullptr;
  };
  if (!SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION)) return fail("cannot require TLS 1.2");
  if (!SSL_CTX_set_cipher_list(ctx, kCiphers)) return fail("cannot set the TLS 1.2 cipher suites");
  SSL_CTX_set_dh_auto(ctx, 1);
  SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_COMPRESSION |
                               SSL_OP_IGNORE_UNEXPECTED_EOF);
  // Writes may end part way and be retried from a moved buffer; idle
  // connections give their record buffers back.
  SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                            SSL_MODE_RELEASE_BUFFERS);
  SSL_CTX_sess_set_cache_size(ctx, kSessionCache);
  SSL_CTX_set_default_passwd_cb(ctx, no_passphrase);
  if (SSL_CTX_use_certificate_chain_file(ctx, certificate.c_str()) != 1)
    return fail("cannot use the certificate " + certificate);
  if (SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1)
    return fail("cannot use the private key " + key + " (an unencrypted PEM key)");
  if (SSL_CTX_check_private_key(ctx) != 1) return fail("the private key " + key + " does not match the certificate");
  ERR_clear_error();
  return ctx;
}

struct ssl_st *tls_session(struct ssl_ctx_st *ctx, int fd) {
  SSL *ssl = SSL_new(ctx);
  if (!ssl || SSL_set_fd(ssl, fd) != 1) {
    ERR_clear_error();
    if (ssl) SSL_free(ssl);
    return nullptr;
  }
  SSL_set_accept_state(ssl);
  return ssl;
}

void tls_free(struct ssl_st *session) { SSL_free(session); }

TlsHandshake tls_handshake(struct ssl_st *session, uint32_t *wants) {
  ERR_clear_error();
  int r = SSL_do_handshake(session);
  if (r == 1) {
    *wants = 0;
    return TlsHandshake::kDone;
  }
  int e = SSL_get_error(session, r);
  if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
    *wants = e == SSL_ERROR_WANT_WRITE ? static_cast<uint32_t>(EPOLLOUT) : 0u;
    return TlsHandshake::kWaiting;
  }
  // A client that speaks no TLS, an old version, no common suite: the
  // connection ends, with the alert OpenSSL sent.
  ERR_clear_error();
  return TlsHandshake::kFailed;
}

ssize_t tls_send(struct ssl_st *session, const char *data, size_t len, uint32_t *wants) {
  ERR_clear_error();
  int n = SSL_write(session, data, static_cast<int>(std::min<size_t>(len, INT_MAX)));
  if (n > 0) {
    *wants = 0;
    return n;
  }
  switch (SSL_get_error(session, n)) {
    case SSL_ERROR_WANT_WRITE: *wants = 0; return 0;
    case SSL_ERROR_WANT_READ: *wants = EPOLLIN; return 0;
    default: ERR_clear_error(); return kTlsFailed;
  }
}

ssize_t tls_recv(struct ssl_st *session, char *buf, size_t len, uint32_t *wants) {
  ERR_clear_error();
  int n = SSL_read(session, buf, static_cast<int>(std::min<size_t>(len, INT_MAX)));
  if (n > 0) {
    *wants = 0;
    return n;
  }
  switch (SSL_get_error(session, n)) {
    case SSL_ERROR_WANT_READ: *wants = 0; return kTlsNothingNow;
    case SSL_ERROR_WANT_WRITE: *wants = EPOLLOUT; return kTlsNothingNow;
    case SSL_ERROR_ZERO_RETURN: return 0;
    default: ERR_clear_error(); return kTlsFailed;
  }
}

bool tls_pending(const struct ssl_st *session) { return SSL_pending(session) > 0; }

void tls_close_notify(struct ssl_st *session) {
  ERR_clear_error();
  SSL_shutdown(session);
  ERR_clear_error();
}

}  // namespace vesk_camera
