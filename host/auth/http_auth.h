// SPDX-License-Identifier: MIT
// HTTP authentication of the camera's users, for the snapshot pictures and
// for SOAP clients that authenticate with HTTP instead of a username token.
//
// Digest (RFC 7616) with qop=auth and the algorithms SHA-256 and MD5, and
// Basic (RFC 7617).  The 401 challenges offer Digest only, SHA-256 first;
// Basic is accepted from a client that sends it on its own, over TLS only
// (or where cleartext passwords are allowed, see auth.h): on plain HTTP it
// is answered like a wrong password, with the challenges.  Digest answers
// without qop (the RFC 2069 form) are refused: they carry no nonce count and
// no client nonce, so nothing stops their replay.
//
// Server nonces are minted without any state: an issue time and a serial
// number, sealed with an HMAC under a key each camera draws when its
// accounts are built (RAND_bytes, Accounts::nonces), so
// that nobody can make one up or move its time.  A nonce lives five minutes;
// a correct answer to an older one is refused with stale=true, and the client
// retries with the fresh nonce of that challenge without asking its user.
// The nonce count of every nonce in use is held in a bounded table, and must
// grow strictly from one request to the next: a replayed request is refused.
// Only right answers take a place in the table, so clients that bring no
// credentials (and the challenges they are sent) cannot crowd it, and each
// account has a table of its own: a user who burns fresh nonces pushes out
// only its own counts, never another account's.  When an account's table
// is full the nonce issued first leaves it, and every nonce issued up to
// that one is answered stale to that account from then on: a forgotten
// count can never let a replay in.
#pragma once

#include <stdsoap2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/auth/auth.h"

namespace vesk_camera {

// The realm of the challenges.
inline constexpr char kHttpRealm[] = "vesk-camera";
// Seconds a server nonce is accepted after it was issued.
inline constexpr int64_t kNonceLifetime = 300;
// Nonces whose count is kept, for each account.
inline constexpr size_t kNonceSlots = 64;
// Accounts whose counts are kept: past them the table of the account that
// used Digest least recently goes, and every nonce it counted is answered
// stale to everybody from then on.
inline constexpr size_t kNonceAccounts = 64;

// What the current request's Authorization header says.
enum class HttpCredentials {
  None,     // no Authorization header
  Valid,    // a known user with the right password
  Invalid,  // anything else
  Stale,    // a correct Digest answer to a server nonce that is no longer accepted
};

// Installs, on a worker's context, the capture of the Authorization header
// of each request and the writing of the challenges into a 401 response.
int register_http_auth(struct soap *soap);

// Checks the current request's credentials against the camera's users; on
// Valid, *user is the user's name.
HttpCredentials http_credentials(struct soap *soap, std::string *user);

// Refuses the current SOAP request with HTTP 401 and fresh challenges
// (WWW-Authenticate), with stale=true when `stale`; the body is the
// ter:NotAuthorized fault.  Returns the code the handler returns.
int http_challenge(struct soap *soap, bool stale);

// A request that brought no Authorization header and whose body is empty
// (white space at most) cannot name an operation open to everybody: when the
// camera has users it is refused with 401 and the challenges, before any SOAP
// parsing (curl's --digest, for one, sends its first POST without a body and
// waits for the challenge).  Nonzero is the code of the refusal, for the
// serve loop to send (soap_send_fault); 0 lets the request be read.
int http_challenge_empty(struct soap *soap);

// Admits the current HTTP GET for a resource of class `access` (none: a
// resource nobody may have).  0 when it may be served: no users are
// configured, or the caller authenticated as a user whose level reaches
// `access`.  Otherwise the request has been answered, with an empty 401 and
// the challenges, or 403 for a user whose level is too low, and the result
// is the runtime's stop code.
int http_admit_get(struct soap *soap, std::optional<Access> access);

// The nonces of the challenges of one camera's accounts
// (Accounts::nonces): made with the accounts.
std::unique_ptr<HttpNonces, AccountsPartDelete> make_http_nonces();

// The clock the nonces of `accounts` are aged by, in seconds of a clock that
// never steps back; nullptr restores the steady clock.  Tests move time with
// it.
void set_nonce_clock(Accounts &accounts, int64_t (*now)());

}  // namespace vesk_camera
