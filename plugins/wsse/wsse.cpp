// WS-Security plugin: username tokens, password digests with the replay
// cache, timestamps and the WS-Security faults.
#include "vesk/wsse.h"

#include <pthread.h>
#include <stdsoap2.h>
#include <sys/random.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "vesk/soap_env.h"

extern "C" {
void *__wrap_malloc(size_t);
void __wrap_free(void *);
}

// The host may leave SHA-1 out; digest tokens are then refused.
#pragma weak SHA1Reset
#pragma weak SHA1Input
#pragma weak SHA1ResultOut

extern "C" {
const char soap_wsse_id[] = "SOAP-WSSE-1.1";

const char *wsse_PasswordDigestURI =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest";
const char *wsse_PasswordTextURI =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordText";
const char *wsse_Base64BinaryURI =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary";
const char *wsse_X509v3URI =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-x509-token-profile-1.0#X509v3";
const char *wsse_X509v3SubjectKeyIdentifierURI =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-x509-token-profile-1.0#X509SubjectKeyIdentifier";
const char *wsu_URI =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
const char *ds_URI = "http://www.w3.org/2000/09/xmldsig#";
const char *ds_sha1URI = "http://www.w3.org/2000/09/xmldsig#sha1";
const char *ds_hmac_sha1URI = "http://www.w3.org/2000/09/xmldsig#hmac-sha1";
const char *ds_rsa_sha1URI = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
const char *ds_dsa_sha1URI = "http://www.w3.org/2000/09/xmldsig#dsa-sha1";
const char *c14n_URI = "http://www.w3.org/2001/10/xml-exc-c14n#";
}

namespace {

constexpr size_t kDigestSize = VESK_SHA1_DIGEST_SIZE;
constexpr size_t kDigestTextLen = 28;  // Base64 of 20 bytes
constexpr size_t kMadeNonceSize = 20;
constexpr int kAcceptedReplays = 2;    // counts 0, 1 and 2 are accepted
constexpr long kExpiryAllowance = 299; // a timestamp expires 300 s after wsu:Expires

// ---- plugin data -----------------------------------------------------------

struct PluginData {
  void *arg;
};

PluginData *new_data(void *arg) {
  auto *d = static_cast<PluginData *>(__wrap_malloc(sizeof(PluginData)));
  if (d) {
    std::memset(d, 0, sizeof *d);
    d->arg = arg;
  }
  return d;
}

int plugin_copy(struct soap *, struct soap_plugin *dst, struct soap_plugin *src) {
  *dst = *src;
  const auto *from = static_cast<const PluginData *>(src->data);
  dst->data = new_data(from ? from->arg : nullptr);
  return SOAP_OK;
}

void plugin_delete(struct soap *, struct soap_plugin *p) {
  if (!p->data) return;
  std::memset(p->data, 0, sizeof(PluginData));
  __wrap_free(p->data);
  p->data = nullptr;
}

// ---- faults ----------------------------------------------------------------

constexpr const char *kFaultSubcode[] = {
    "wsse:UnsupportedSecurityToken", "wsse:UnsupportedAlgorithm", "wsse:InvalidSecurity",
    "wsse:InvalidSecurityToken",     "wsse:FailedAuthentication", "wsse:FailedCheck",
    "wsse:SecurityTokenUnavailable"};
constexpr const char *kFaultReason[] = {
    "An unsupported token was provided",
    "An unsupported signature or encryption algorithm was used",
    "An error was discovered processing the <wsse:Security> header",
    "An invalid security token was provided",
    "The security token could not be authenticated or authorized",
    "The signature or decryption was invalid",
    "Referenced security token could not be retrieved"};

int failed_check(struct soap *soap) { return soap_wsse_fault(soap, wsse__FailedCheck, nullptr); }

// ---- comparisons and encodings ---------------------------------------------

// Equal texts; the time taken depends on the received length only.
bool same_text(const char *got, const char *want) {
  size_t n = std::strlen(got), m = std::strlen(want);
  unsigned diff = n != m;
  for (size_t i = 0; i < n; ++i) {
    size_t j = i < m ? i : m;  // want[m] is the terminator
    diff |= static_cast<unsigned char>(got[i]) ^ static_cast<unsigned char>(want[j]);
  }
  return diff == 0;
}

bool same_digest(const unsigned char *a, const unsigned char *b) {
  unsigned diff = 0;
  for (size_t i = 0; i < kDigestSize; ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

// Canonical Base64: groups of four, '=' padding at the end only.
bool valid_base64(const char *s) {
  size_t n = std::strlen(s);
  if (n == 0 || n % 4) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (alnum || c == '+' || c == '/') continue;
    if (c == '=' && (i == n - 1 || (i == n - 2 && s[n - 1] == '='))) continue;
    return false;
  }
  return true;
}

bool have_sha1() { return SHA1Reset && SHA1Input && SHA1ResultOut; }

// SHA-1 over nonce bytes, Created text and password.
void password_digest(const unsigned char *nonce, size_t nonce_len, const char *created, const char *password,
                     unsigned char out[kDigestSize]) {
  alignas(8) unsigned char ctx[VESK_SHA1_CONTEXT_SIZE];
  SHA1Reset(ctx);
  SHA1Input(nonce, static_cast<unsigned>(nonce_len), ctx);
  SHA1Input(reinterpret_cast<const unsigned char *>(created), static_cast<unsigned>(std::strlen(created)), ctx);
  SHA1Input(reinterpret_cast<const unsigned char *>(password), static_cast<unsigned>(std::strlen(password)), ctx);
  SHA1ResultOut(ctx, out);
}

// ---- replay cache ------------------------------------------------------------

struct ReplayEntry {
  ReplayEntry *next;
  int64_t expires;  // wsu:Created + the replay window
  int32_t count;    // presentations after the first
  unsigned char digest[kDigestSize];
  char nonce[1];    // NUL-terminated, allocated to length
};

pthread_mutex_t g_replay_lock = PTHREAD_MUTEX_INITIALIZER;
ReplayEntry *g_replay_head = nullptr;  // newest first
size_t g_replay_size = 0;
size_t g_replay_limit = WSSE_REPLAY_CACHE_DEFAULT_LIMIT;

// Drops entries that expired before `now`.  Lock held.
void purge_locked(int64_t now) {
  for (ReplayEntry **pp = &g_replay_head; *pp;) {
    ReplayEntry *e = *pp;
    if (e->expires < now) {
      *pp = e->next;
      __wrap_free(e);
      --g_replay_size;
    } else {
      pp = &e->next;
    }
  }
}

// Drops the oldest entry (the tail).  Lock held.
void evict_oldest_locked() {
  if (!g_replay_head) return;
  ReplayEntry **pp = &g_replay_head;
  while ((*pp)->next) pp = &(*pp)->next;
  __wrap_free(*pp);
  *pp = nullptr;
  --g_replay_size;
}

// Records the verified digest and nonce; fails on the fourth presentation.
int replay_check(struct soap *soap, const unsigned char digest[kDigestSize], const char *nonce, int64_t created) {
  int64_t now = static_cast<int64_t>(time(nullptr));
  int64_t expires = created + WSSE_REPLAY_WINDOW;
  int32_t count = -1;
  pthread_mutex_lock(&g_replay_lock);
  if (now % 10 == 0) purge_locked(now);
  for (ReplayEntry *e = g_replay_head; e; e = e->next) {
    if (std::memcmp(e->digest, digest, kDigestSize) == 0 && std::strcmp(e->nonce, nonce) == 0) {
      count = ++e->count;
      break;
    }
  }
  if (count < 0) {
    if (g_replay_size >= g_replay_limit) purge_locked(now);
    while (g_replay_size >= g_replay_limit) evict_oldest_locked();
    size_t len = std::strlen(nonce);
    auto *e = static_cast<ReplayEntry *>(__wrap_malloc(sizeof(ReplayEntry) + len));
    if (e) {  // without memory the token is accepted unrecorded
      e->next = g_replay_head;
      e->expires = expires;
      e->count = 0;
      std::memcpy(e->digest, digest, kDigestSize);
      std::memcpy(e->nonce, nonce, len + 1);
      g_replay_head = e;
      ++g_replay_size;
    }
  }
  pthread_mutex_unlock(&g_replay_lock);
  if (count > kAcceptedReplays) return soap_wsse_fault(soap, wsse__FailedAuthentication, nullptr);
  return SOAP_OK;
}

// Seconds since the epoch of an xsd:dateTime text; false when it does not convert.
bool to_time(struct soap *soap, const char *text, int64_t *out) {
  time_t t = 0;
  if (soap_s2dateTime(soap, text, &t) != SOAP_OK) {
    soap->error = SOAP_OK;
    return false;
  }
  *out = static_cast<int64_t>(t);
  return true;
}

// 32-bit values in the machine's byte order.
void put32(unsigned char *p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

extern "C" {

VESK_API int soap_wsse(struct soap *, struct soap_plugin *plugin, void *arg) {
  plugin->id = soap_wsse_id;
  plugin->data = new_data(arg);
  plugin->fcopy = plugin_copy;
  plugin->fdelete = plugin_delete;
  return SOAP_OK;
}

VESK_API struct _wsse__Security *soap_wsse_add_Security(struct soap *soap) {
  soap_header(soap);
  if (!soap->header) return nullptr;
  if (!soap->header->wsse__Security) {
    auto *s = static_cast<struct _wsse__Security *>(soap_malloc(soap, sizeof(struct _wsse__Security)));
    if (!s) return nullptr;
    soap_default__wsse__Security(soap, s);
    soap->header->wsse__Security = s;
  }
  return soap->header->wsse__Security;
}

VESK_API struct _wsse__Security *soap_wsse_add_Security_actor(struct soap *soap, const char *actor) {
  struct _wsse__Security *s = soap_wsse_add_Security(soap);
  if (!s) return nullptr;
  const bool soap11 = soap->namespaces && soap->namespaces[0].ns &&
                      !std::strcmp(soap->namespaces[0].ns, "http://schemas.xmlsoap.org/soap/envelope/");
  (soap11 ? s->SOAP_ENV__actor : s->SOAP_ENV__role) = soap_strdup(soap, actor);
  return s;
}

VESK_API void soap_wsse_delete_Security(struct soap *soap) {
  if (soap->header) soap->header->wsse__Security = nullptr;
}

VESK_API struct _wsse__Security *soap_wsse_Security(struct soap *soap) {
  return soap->header ? soap->header->wsse__Security : nullptr;
}

VESK_API int soap_wsse_add_Timestamp(struct soap *soap, const char *id, time_t lifetime) {
  struct _wsse__Security *s = soap_wsse_add_Security(soap);
  if (!s) return SOAP_OK;
  time_t now = time(nullptr);
  char *created = soap_strdup(soap, soap_dateTime2s(soap, now));
  char *expires = lifetime ? soap_strdup(soap, soap_dateTime2s(soap, now + lifetime)) : nullptr;
  if (!s->Timestamp &&
      !(s->Timestamp = static_cast<struct _wsu__Timestamp *>(soap_malloc(soap, sizeof(struct _wsu__Timestamp)))))
    return SOAP_OK;
  soap_default__wsu__Timestamp(soap, s->Timestamp);
  s->Timestamp->wsu__Id = soap_strdup(soap, id);
  s->Timestamp->Created = created;
  s->Timestamp->Expires = expires;
  return SOAP_OK;
}

VESK_API struct _wsu__Timestamp *soap_wsse_Timestamp(struct soap *soap) {
  struct _wsse__Security *s = soap_wsse_Security(soap);
  return s ? s->Timestamp : nullptr;
}

VESK_API int soap_wsse_verify_Timestamp(struct soap *soap) {
  struct _wsu__Timestamp *ts = soap_wsse_Timestamp(soap);
  if (!ts || !ts->Expires) return SOAP_OK;
  int64_t now = static_cast<int64_t>(time(nullptr));
  int64_t expires = 0;
  // An Expires that does not convert counts as expired.
  if (to_time(soap, ts->Expires, &expires) && expires + kExpiryAllowance >= now) return SOAP_OK;
  return soap_sender_fault_subcode(soap, "wsu:MessageExpired", "Message has expired", ts->Expires);
}

VESK_API int soap_wsse_add_UsernameTokenText(struct soap *soap, const char *id, const char *username,
                                             const char *password) {
  struct _wsse__Security *s = soap_wsse_add_Security(soap);
  if (!s) return SOAP_OK;
  if (!s->UsernameToken && !(s->UsernameToken = static_cast<struct _wsse__UsernameToken *>(
                                 soap_malloc(soap, sizeof(struct _wsse__UsernameToken)))))
    return SOAP_OK;
  struct _wsse__UsernameToken *t = s->UsernameToken;
  soap_default__wsse__UsernameToken(soap, t);
  t->wsu__Id = soap_strdup(soap, id);
  t->Username = soap_strdup(soap, username);
  if (password) {
    auto *p = static_cast<struct _wsse__Password *>(soap_malloc(soap, sizeof(struct _wsse__Password)));
    if (!p) return SOAP_OK;
    soap_default__wsse__Password(soap, p);
    p->Type = const_cast<char *>(wsse_PasswordTextURI);
    p->__item = soap_strdup(soap, password);
    t->Password = p;
  }
  return SOAP_OK;
}

VESK_API int soap_wsse_add_UsernameTokenDigest(struct soap *soap, const char *id, const char *username,
                                               const char *password) {
  if (!have_sha1()) return soap_wsse_fault(soap, wsse__UnsupportedAlgorithm, nullptr);
  if (!soap_wsse_add_Security(soap)) return SOAP_OK;
  time_t now = time(nullptr);
  char *created = soap_strdup(soap, soap_dateTime2s(soap, now));
  if (!created) return SOAP_OK;
  unsigned char nonce[kMadeNonceSize];
  put32(nonce, static_cast<uint32_t>(now));
  if (getrandom(nonce + 4, sizeof nonce - 4, 0) != static_cast<ssize_t>(sizeof nonce - 4))
    for (size_t i = 4; i < sizeof nonce; i += 4) put32(nonce + i, static_cast<uint32_t>(rand()));
  char *nonce_text = soap_s2base64(soap, nonce, nullptr, static_cast<int>(sizeof nonce));
  unsigned char digest[kDigestSize];
  password_digest(nonce, sizeof nonce, created, password ? password : "", digest);
  char digest_text[kDigestTextLen + 1];
  soap_s2base64(soap, digest, digest_text, static_cast<int>(kDigestSize));
  soap_wsse_add_UsernameTokenText(soap, id, username, digest_text);
  struct _wsse__UsernameToken *t = soap_wsse_UsernameToken(soap, nullptr);
  if (!t || !t->Password) return SOAP_OK;
  t->Password->Type = const_cast<char *>(wsse_PasswordDigestURI);
  t->Nonce = nonce_text;
  t->wsu__Created = created;
  return SOAP_OK;
}

VESK_API struct _wsse__UsernameToken *soap_wsse_UsernameToken(struct soap *soap, const char *id) {
  struct _wsse__Security *s = soap_wsse_Security(soap);
  if (!s || !s->UsernameToken) return nullptr;
  if (!id) return s->UsernameToken;
  const char *tid = s->UsernameToken->wsu__Id;
  return tid && !std::strcmp(tid, id) ? s->UsernameToken : nullptr;
}

VESK_API const char *soap_wsse_get_Username(struct soap *soap) {
  struct _wsse__UsernameToken *t = soap_wsse_UsernameToken(soap, nullptr);
  if (t) return t->Username;
  soap_wsse_fault(soap, wsse__FailedAuthentication, nullptr);
  return nullptr;
}

VESK_API int soap_wsse_verify_Password(struct soap *soap, const char *password) {
  struct _wsse__UsernameToken *t = soap_wsse_UsernameToken(soap, nullptr);
  if (!t || !t->Password) return failed_check(soap);
  if (!password) password = "";
  const char *given = t->Password->__item;
  const char *type = t->Password->Type;
  if (!type || std::strcmp(type, wsse_PasswordDigestURI) != 0)
    return given && same_text(given, password) ? SOAP_OK : failed_check(soap);

  if (!t->Nonce || !t->wsu__Created || !given || std::strlen(given) != kDigestTextLen) {
    std::fputs("\r\nno none\r\n", stdout);
    std::fflush(stdout);
    return failed_check(soap);
  }
  // Tokens whose Created is unreadable or older than the replay window
  // could not be held in the cache for their lifetime: refuse them.
  int64_t created = 0;
  if (!to_time(soap, t->wsu__Created, &created) ||
      created + WSSE_REPLAY_WINDOW < static_cast<int64_t>(time(nullptr)))
    return failed_check(soap);
  if (!valid_base64(t->Nonce) || !valid_base64(given) || !have_sha1()) return failed_check(soap);
  int nonce_len = 0;
  const char *nonce = soap_base642s(soap, t->Nonce, nullptr, 0, &nonce_len);
  if (!nonce) return failed_check(soap);
  unsigned char decoded[kDigestTextLen];
  int decoded_len = 0;
  if (!soap_base642s(soap, given, reinterpret_cast<char *>(decoded), sizeof decoded, &decoded_len) ||
      decoded_len != static_cast<int>(kDigestSize))
    return failed_check(soap);
  unsigned char expected[kDigestSize];
  password_digest(reinterpret_cast<const unsigned char *>(nonce), static_cast<size_t>(nonce_len), t->wsu__Created,
                  password, expected);
  if (!same_digest(expected, decoded)) return failed_check(soap);
  return replay_check(soap, expected, t->Nonce, created);
}

VESK_API int soap_wsse_fault(struct soap *soap, enum wsse__FaultcodeEnum fault, const char *) {
  int code = static_cast<int>(fault);
  if (code < 0 || code > static_cast<int>(wsse__SecurityTokenUnavailable)) return SOAP_FAULT;
  return soap_sender_fault_subcode(soap, kFaultSubcode[code], kFaultReason[code], nullptr);
}

VESK_API void soap_wsse_set_replay_cache_limit(size_t limit) {
  pthread_mutex_lock(&g_replay_lock);
  g_replay_limit = limit ? limit : 1;
  while (g_replay_size > g_replay_limit) evict_oldest_locked();
  pthread_mutex_unlock(&g_replay_lock);
}

VESK_API size_t soap_wsse_replay_cache_limit(void) {
  pthread_mutex_lock(&g_replay_lock);
  size_t n = g_replay_limit;
  pthread_mutex_unlock(&g_replay_lock);
  return n;
}

VESK_API size_t soap_wsse_replay_cache_size(void) {
  pthread_mutex_lock(&g_replay_lock);
  size_t n = g_replay_size;
  pthread_mutex_unlock(&g_replay_lock);
  return n;
}

}  // extern "C"
