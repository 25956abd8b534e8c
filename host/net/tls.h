// SPDX-License-Identifier: MIT
// TLS for the camera's connections: the server context the connection layer
// runs its handshakes with, made from a certificate chain and a private key
// in PEM files.  TLS 1.2 and later only.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct ssl_ctx_st;
struct ssl_st;

namespace vesk_camera {

// A server context for `certificate` (a PEM chain, the camera's own
// certificate first) and `key` (its unencrypted PEM private key), or null
// with the reason in *error: a file that cannot be read, a key that does
// not match the certificate.  An encrypted key is refused, never prompted
// for.  The caller frees it with SSL_CTX_free.  Nothing of the key ever
// reaches *error.
struct ssl_ctx_st *tls_server_context(const std::string &certificate, const std::string &key, std::string *error);

// ---- the TLS transport of one connection, over its non-blocking socket.
// `*wants` is set to the readiness events (EPOLLIN, EPOLLOUT) the session
// waits for in place of the direction of the call, 0 when none.

// A server session on socket `fd`, the handshake still to run; null when
// it cannot be made.  Freed with tls_free.
struct ssl_st *tls_session(struct ssl_ctx_st *ctx, int fd);
void tls_free(struct ssl_st *session);

enum class TlsHandshake { kDone, kWaiting, kFailed };
// Runs the handshake as far as the client's bytes allow.
TlsHandshake tls_handshake(struct ssl_st *session, uint32_t *wants);

inline constexpr ssize_t kTlsNothingNow = -1;
inline constexpr ssize_t kTlsFailed = -2;
// Sends up to `len` bytes: the count taken, 0 when nothing goes now,
// kTlsFailed.
ssize_t tls_send(struct ssl_st *session, const char *data, size_t len, uint32_t *wants);
// Reads up to `len` bytes: the count, 0 at the end of the client's input
// (close_notify or the end of the stream), kTlsNothingNow or kTlsFailed.
ssize_t tls_recv(struct ssl_st *session, char *buf, size_t len, uint32_t *wants);
// Decrypted bytes the session holds that no readiness event will announce.
bool tls_pending(const struct ssl_st *session);
// Sends close_notify, as far as the socket takes it.
void tls_close_notify(struct ssl_st *session);

}  // namespace vesk_camera
