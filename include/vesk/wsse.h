// SPDX-License-Identifier: MIT
/*
 * WS-Security plugin: username token (plain or SHA-1 digest password) with a
 * replay cache, timestamp expiry, and the WS-Security faults.
 *
 * Register it on every runtime context:
 *     soap_register_plugin_arg(soap, soap_wsse, NULL);
 * and authenticate in the operation handlers, one sequence for every
 * outcome (docs/host-guide.md shows the same):
 *     static int authenticate(struct soap *soap) {
 *       const char *user = soap_wsse_get_Username(soap);
 *       const char *password = user ? password_of(user) : NULL;
 *       int verified = soap_wsse_verify_Password(soap, password ? password : "\001nobody\001") == SOAP_OK;
 *       int ok = password && verified &&
 *                (!soap_wsse_Timestamp(soap) || soap_wsse_verify_Timestamp(soap) == SOAP_OK);
 *       soap_wsse_delete_Security(soap);
 *       if (ok) return SOAP_OK;
 *       soap->header = NULL;
 *       soap->fault = NULL;
 *       return soap_sender_fault_subcode(soap, "ter:NotAuthorized", "Sender not Authorized", NULL);
 *     }
 * password_of is the host's user table (null for an unknown user, whose
 * token is verified against a password nobody has, so that it costs what a
 * wrong password costs).  Whatever the outcome the caller's wsse:Security
 * block is dropped before anything is answered: the runtime writes back
 * whatever header the context holds, faults included, and the block holds
 * the caller's token (a PasswordText password in clear).  Every failure (no
 * header, no token, unknown user, wrong password, stale or replayed digest,
 * expired timestamp) is the same ter:NotAuthorized: the verify functions set
 * WS-Security faults of their own (wsse:FailedAuthentication, ...), which
 * would tell the caller which check failed: they are never returned as they
 * are, and their fault record goes before the refusal is raised, since a
 * new fault keeps the old one's detail (an expired timestamp's wsu:Expires,
 * say).  Only the explicit success answers; the rest of its header (the
 * WS-Addressing blocks) stays for soap_wsa_reply.
 *
 * Password checks.  A password whose Type is the PasswordDigest URI must be
 * the Base64 SHA-1 of nonce bytes + wsu:Created text + password.  The token
 * is refused (wsse:FailedCheck) when its wsu:Created does not convert as an
 * xsd:dateTime, lies more than WSSE_REPLAY_WINDOW seconds in the past or
 * more than WSSE_CREATED_AHEAD seconds in the future, or when its nonce is
 * not canonical Base64 of 1 to WSSE_NONCE_MAX bytes.  Every other Type, or
 * none, is compared as plain text.  Both comparisons take the same time
 * whatever the position of the first difference.
 *
 * A digest token without nonce or wsu:Created, or whose password text is
 * not 28 characters long, also writes the line "\r\nno none\r\n" to
 * standard output: at most once a second, with a single write that is
 * skipped when standard output cannot take it at once, so that it never
 * holds up a request.  A host that writes to standard output itself should
 * make it non-blocking.
 *
 * Replay cache.  A verified digest is remembered process-wide (one mutex)
 * with its decoded nonce bytes, in the partition of the account (the
 * token's wsse:Username) that presented it; the same digest and nonce (in
 * whatever Base64 spelling) are accepted three times and refused from the
 * fourth presentation on (wsse:FailedAuthentication).  An entry lives
 * WSSE_REPLAY_WINDOW seconds from the earlier of the token's wsu:Created
 * and the moment it was recorded, so that a token dated ahead of the clock
 * lives no longer than one dated behind it.  A token is never accepted
 * unrecorded: when an entry cannot be allocated, it is refused.
 *
 * The cache is bounded in bytes (soap_wsse_set_replay_cache_bytes; default
 * WSSE_REPLAY_CACHE_DEFAULT_BYTES), each entry costing its allocation and
 * two pointers (about 70 bytes with a 16-byte nonce on 32-bit ARM, 90 on
 * 64-bit machines), each partition its name and about as much again.  One
 * account's entries hold at most its share of the cache (default
 * WSSE_REPLAY_SHARE_DEFAULT percent), and a reserve of the cache (default
 * WSSE_REPLAY_RESERVE_DEFAULT percent) is filled by administrators only.
 * A token whose account has used up its share pushes out that account's
 * own oldest entries; room the cache as a whole lacks comes from the
 * account that holds most (another administrator or anybody, for an
 * administrator; for anybody else another account that is not one, or
 * administrators holding more than their reserve).  Nobody else's entries
 * go.  When an entry goes before its token is stale, a token of the same
 * account dated at or before the Created time of the entry that went is
 * refused from then on (wsse:FailedAuthentication): a forgotten token is
 * never taken again.  The library knows no user levels: the host names the
 * administrators and the shares with soap_wsse_set_replay_accounts; until it
 * does, every account has the default share and no reserve is kept.
 *
 * Allocation failures.  The add functions return SOAP_EOM when context
 * memory runs out (soap_wsse_add_Security and soap_wsse_add_Security_actor
 * return null and leave SOAP_EOM in the context's error); soap_wsse, and so
 * the plugin's registration and the copy of a context, fail with SOAP_EOM
 * when the plugin's data block cannot be allocated.
 *
 * SHA-1 comes from the host process, which defines SHA1Reset, SHA1Input and
 * SHA1ResultOut below.  Without them digest tokens are refused (and none
 * are made).
 */
#ifndef VESK_WSSE_H
#define VESK_WSSE_H

#include "vesk/record.h"
#include "vesk/headers.h"

struct soap;
struct soap_plugin;

/* Seconds a digest token stays valid after its wsu:Created, and how far
 * ahead of the camera's clock its wsu:Created may lie. */
#define WSSE_REPLAY_WINDOW 540
#define WSSE_CREATED_AHEAD 540
/* Largest nonce of a digest token, in bytes (decoded). */
#define WSSE_NONCE_MAX 64
#define WSSE_REPLAY_CACHE_DEFAULT_LIMIT 16384
/* The replay cache's default size in bytes, the share of it one account may
 * hold and the part only administrators fill, in percent. */
#define WSSE_REPLAY_CACHE_DEFAULT_BYTES (2u << 20)
#define WSSE_REPLAY_SHARE_DEFAULT 25
#define WSSE_REPLAY_RESERVE_DEFAULT 25

/* The SHA-1 context the library hands to the host's functions: 104 bytes,
 * 8-byte aligned, on the caller's stack. */
#define VESK_SHA1_CONTEXT_SIZE 104
#define VESK_SHA1_DIGEST_SIZE 20

VESK_EXTERN_C_BEGIN

/* Defined by the host: SHA-1 (FIPS 180) over data given in pieces. */
void SHA1Reset(void *context);
void SHA1Input(const unsigned char *data, unsigned int length, void *context);
void SHA1ResultOut(void *context, unsigned char digest[VESK_SHA1_DIGEST_SIZE]);

VESK_API extern const char soap_wsse_id[];

VESK_API extern const char *wsse_PasswordDigestURI;
VESK_API extern const char *wsse_PasswordTextURI;
VESK_API extern const char *wsse_Base64BinaryURI;
VESK_API extern const char *wsse_X509v3URI;
VESK_API extern const char *wsse_X509v3SubjectKeyIdentifierURI;
VESK_API extern const char *wsu_URI;
VESK_API extern const char *ds_URI;
VESK_API extern const char *ds_sha1URI;
VESK_API extern const char *ds_hmac_sha1URI;
VESK_API extern const char *ds_rsa_sha1URI;
VESK_API extern const char *ds_dsa_sha1URI;
VESK_API extern const char *c14n_URI;

/* Plugin registration function for soap_register_plugin_arg. */
VESK_API int soap_wsse(struct soap *soap, struct soap_plugin *plugin, void *arg);

VESK_API struct _wsse__Security *soap_wsse_add_Security(struct soap *soap);
VESK_API struct _wsse__Security *soap_wsse_add_Security_actor(struct soap *soap, const char *actor);
VESK_API void soap_wsse_delete_Security(struct soap *soap);
VESK_API struct _wsse__Security *soap_wsse_Security(struct soap *soap);

VESK_API int soap_wsse_add_Timestamp(struct soap *soap, const char *id, time_t lifetime);
VESK_API struct _wsu__Timestamp *soap_wsse_Timestamp(struct soap *soap);
VESK_API int soap_wsse_verify_Timestamp(struct soap *soap);

VESK_API int soap_wsse_add_UsernameTokenText(struct soap *soap, const char *id, const char *username,
                                             const char *password);
VESK_API int soap_wsse_add_UsernameTokenDigest(struct soap *soap, const char *id, const char *username,
                                               const char *password);
VESK_API struct _wsse__UsernameToken *soap_wsse_UsernameToken(struct soap *soap, const char *id);
VESK_API const char *soap_wsse_get_Username(struct soap *soap);
VESK_API int soap_wsse_verify_Password(struct soap *soap, const char *password);

VESK_API int soap_wsse_fault(struct soap *soap, enum wsse__FaultcodeEnum fault, const char *detail);

/* The replay cache's size in bytes (process-wide; at least 1), and the
 * bytes its entries and partitions take now.  Lowering the size drops no
 * entry at once: the next tokens make room as a full cache does. */
VESK_API void soap_wsse_set_replay_cache_bytes(size_t bytes);
VESK_API size_t soap_wsse_replay_cache_bytes(void);
VESK_API size_t soap_wsse_replay_cache_used(void);
/* The same size counted in entries of a typical token (a 16-byte nonce):
 * set as that many entries' bytes (at least one), read back rounded down. */
VESK_API void soap_wsse_set_replay_cache_limit(size_t limit);
VESK_API size_t soap_wsse_replay_cache_limit(void);
/* Entries currently held. */
VESK_API size_t soap_wsse_replay_cache_size(void);

/* The default share of the cache an account may hold (1 to 100 percent)
 * and the administrators' reserve (0 to 99 percent).  Returns 0, or
 * SOAP_ERR with nothing changed for a value out of range. */
VESK_API int soap_wsse_set_replay_shares(unsigned share, unsigned reserve);

/* What one account may hold of the replay cache.  `percent`: its share, 1
 * to 100 (0 or anything else keeps the default share, above 100 counts as
 * 100); `administrator`: nonzero when it may fill the reserve too. */
struct soap_wsse_replay_account {
  unsigned percent;
  int administrator;
};
/* Called for every digest token about to be recorded, with the token's user
 * name ("" when it has none) and `account` filled with the default share,
 * not an administrator; the host changes what it wants.  It runs on the
 * verifying thread without the cache's lock held, and must not call the
 * replay cache functions.  Typical:
 *     void replay_account(const char *user, struct soap_wsse_replay_account *a, void *arg) {
 *       if (is_administrator(user)) { a->percent = 100; a->administrator = 1; }
 *     }
 *     soap_wsse_set_replay_accounts(replay_account, NULL);
 * Null restores the defaults for everybody (and keeps no reserve). */
typedef void (*soap_wsse_replay_account_fn)(const char *user, struct soap_wsse_replay_account *account, void *arg);
VESK_API void soap_wsse_set_replay_accounts(soap_wsse_replay_account_fn fn, void *arg);

VESK_EXTERN_C_END

#endif
