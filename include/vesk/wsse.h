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
 * with its decoded nonce bytes until WSSE_REPLAY_WINDOW seconds after the
 * token's wsu:Created, the moment from which the token is refused anyway;
 * the same digest and nonce (in whatever Base64 spelling) are accepted three
 * times and refused from the fourth presentation on
 * (wsse:FailedAuthentication).  An entry is never dropped before that
 * moment: when the cache holds soap_wsse_replay_cache_limit() entries
 * (default WSSE_REPLAY_CACHE_DEFAULT_LIMIT) that are all still live, or an
 * entry cannot be allocated, a new token is refused with
 * wsse:FailedAuthentication rather than accepted unrecorded.  An entry lives
 * up to WSSE_REPLAY_WINDOW + WSSE_CREATED_AHEAD seconds (a token dated
 * ahead), usually WSSE_REPLAY_WINDOW: size the limit above the digest logins
 * expected in that time.  An entry takes 70 to 130 bytes on 32-bit ARM,
 * after the nonce's size.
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

/* The replay cache's entry limit (process-wide; at least 1).  Lowering it
 * drops no entry: new tokens are refused until enough have expired. */
VESK_API void soap_wsse_set_replay_cache_limit(size_t limit);
VESK_API size_t soap_wsse_replay_cache_limit(void);
/* Entries currently held. */
VESK_API size_t soap_wsse_replay_cache_size(void);

VESK_EXTERN_C_END

#endif
