// SPDX-License-Identifier: MIT
#include "host/auth/http_auth.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>

#include "host/auth/auth.h"

namespace vesk_camera {

namespace {

using std::string_view;

// Bounds on what a peer may send.
constexpr size_t kMaxAuthorization = 2048;  // the whole Authorization value
constexpr size_t kMaxValue = 1024;          // one parameter, unescaped
constexpr size_t kMaxParams = 16;
constexpr size_t kMaxName = 256;    // a user name
constexpr size_t kMaxCnonce = 256;  // a client nonce

// A server nonce: issue time (8 bytes), serial number (8) and the seal (16),
// each big-endian, in lowercase hex.
constexpr size_t kNonceFields = 16;
constexpr size_t kSealBytes = 16;
constexpr size_t kNonceHex = 2 * (kNonceFields + kSealBytes);

const char kPluginId[] = "vesk-camera-http-auth";

// Verified against when the user is unknown, so that an unknown name costs
// the same as a wrong password.
const char kNobody[] = "\x01unknown-user\x01";

// ---- clock and nonces ----------------------------------------------------------

void put64(unsigned char *p, uint64_t v) {
  for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<unsigned char>(v);
}

uint64_t get64(const unsigned char *p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}

void to_hex(const unsigned char *bytes, size_t n, char *out) {
  static const char digits[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 15];
  }
  out[2 * n] = '\0';
}

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool from_hex(string_view hex, unsigned char *out) {
  if (hex.size() % 2) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i / 2] = static_cast<unsigned char>(hi << 4 | lo);
  }
  return true;
}

// The nonce counts of the nonces in use, held apart for each account: a
// count is kept in the table of the user whose right answer presented it, so
// that an account burning fresh nonces only ever pushes its own counts out.
class NonceCounts {
 public:
  enum class Use { Counted, Replayed, Forgotten };

  uint64_t next_serial() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ++serial_;
  }

  // Takes count `nc` of the nonce with serial `serial` for `account`:
  // Counted when it is above every count the nonce had for the account,
  // Replayed when not, Forgotten when the nonce's counts may have left the
  // table.
  Use take(string_view account, uint64_t serial, uint32_t nc) {
    std::lock_guard<std::mutex> lock(mutex_);
    Account &a = account_of(account);
    Slot *free = nullptr, *oldest = nullptr;
    for (Slot &s : a.slots) {
      if (s.serial == serial) {
        if (nc <= s.nc) return Use::Replayed;
        s.nc = nc;
        return Use::Counted;
      }
      if (!s.serial) {
        if (!free) free = &s;
      } else if (!oldest || s.serial < oldest->serial) {
        oldest = &s;
      }
    }
    if (serial <= a.forgotten || serial <= dropped_) return Use::Forgotten;
    Slot *slot = free;
    if (!slot) {
      a.forgotten = std::max(a.forgotten, oldest->serial);
      slot = oldest;
    }
    *slot = {serial, nc};
    return Use::Counted;
  }

 private:
  struct Slot {
    uint64_t serial;  // 0: free
    uint32_t nc;
  };
  struct Account {
    std::array<Slot, kNonceSlots> slots{};
    uint64_t forgotten = 0;  // every nonce up to this serial is answered stale
    uint64_t used = 0;       // when the account last took a count
  };

  // The table of `name`, made when it has none.  Past kNonceAccounts tables
  // the one used least recently goes, and every nonce it counted, for
  // everybody, is answered stale from then on.
  Account &account_of(string_view name) {
    auto it = accounts_.find(name);
    if (it == accounts_.end()) {
      if (accounts_.size() >= kNonceAccounts) {
        auto idle = accounts_.begin();
        for (auto i = accounts_.begin(); i != accounts_.end(); ++i)
          if (i->second.used < idle->second.used) idle = i;
        dropped_ = std::max(dropped_, idle->second.forgotten);
        for (const Slot &s : idle->second.slots) dropped_ = std::max(dropped_, s.serial);
        accounts_.erase(idle);
      }
      it = accounts_.emplace(std::string(name), Account{}).first;
    }
    it->second.used = ++uses_;
    return it->second;
  }

  std::mutex mutex_;
  uint64_t serial_ = 0;
  uint64_t uses_ = 0;
  uint64_t dropped_ = 0;  // every nonce up to this serial is answered stale, for every account
  std::map<std::string, Account, std::less<>> accounts_;
};

}  // namespace

// The nonces of one camera's challenges: the key that seals them (drawn when
// the camera is built), the clock that ages them, the counts of those in use.
class HttpNonces {
 public:
  HttpNonces() { key_ok_ = RAND_bytes(key_, sizeof key_) == 1; }
  ~HttpNonces() { OPENSSL_cleanse(key_, sizeof key_); }

  int64_t now() const {
    if (int64_t (*f)() = clock_.load(std::memory_order_relaxed)) return f();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void set_clock(int64_t (*clock)()) { clock_.store(clock, std::memory_order_relaxed); }

  bool seal(const unsigned char *fields, unsigned char out[kSealBytes]) const {
    if (!key_ok_) return false;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!HMAC(EVP_sha256(), key_, sizeof key_, fields, kNonceFields, mac, &n) || n < kSealBytes) return false;
    std::memcpy(out, mac, kSealBytes);
    return true;
  }

  NonceCounts counts;

 private:
  unsigned char key_[32];
  bool key_ok_ = false;
  std::atomic<int64_t (*)()> clock_{nullptr};
};

void AccountsPartDelete::operator()(HttpNonces *nonces) const { delete nonces; }

std::unique_ptr<HttpNonces, AccountsPartDelete> make_http_nonces() {
  return std::unique_ptr<HttpNonces, AccountsPartDelete>(new HttpNonces);
}

void set_nonce_clock(Accounts &accounts, int64_t (*now)()) { accounts.nonces().set_clock(now); }

namespace {

// A fresh nonce in `out`; false when none can be made.
bool mint_nonce(HttpNonces &nonces, char out[kNonceHex + 1]) {
  unsigned char bytes[kNonceFields + kSealBytes];
  put64(bytes, static_cast<uint64_t>(nonces.now()));
  put64(bytes + 8, nonces.counts.next_serial());
  if (!nonces.seal(bytes, bytes + kNonceFields)) return false;
  to_hex(bytes, sizeof bytes, out);
  return true;
}

struct Nonce {
  int64_t issued;
  uint64_t serial;
};

// The fields of a nonce this camera issued; false for any other text.
bool open_nonce(const HttpNonces &nonces, string_view hex, Nonce *nonce) {
  unsigned char bytes[kNonceFields + kSealBytes], expected[kSealBytes];
  if (hex.size() != kNonceHex || !from_hex(hex, bytes) || !nonces.seal(bytes, expected) ||
      CRYPTO_memcmp(expected, bytes + kNonceFields, kSealBytes) != 0)
    return false;
  *nonce = {static_cast<int64_t>(get64(bytes)), get64(bytes + 8)};
  return true;
}

// ---- hashes --------------------------------------------------------------------

class Hasher {
 public:
  Hasher() : ctx_(EVP_MD_CTX_new()) {}
  ~Hasher() { EVP_MD_CTX_free(ctx_); }
  Hasher(const Hasher &) = delete;
  Hasher &operator=(const Hasher &) = delete;

  // `md` over the parts joined by ':' into out (EVP_MAX_MD_SIZE bytes); the
  // digest's length, 0 on failure.
  unsigned int digest(const EVP_MD *md, std::initializer_list<string_view> parts, unsigned char *out) {
    if (!ctx_ || !EVP_DigestInit_ex(ctx_, md, nullptr)) return 0;
    bool first = true;
    for (string_view part : parts) {
      if (!first && !EVP_DigestUpdate(ctx_, ":", 1)) return 0;
      first = false;
      if (!EVP_DigestUpdate(ctx_, part.data(), part.size())) return 0;
    }
    unsigned int n = 0;
    return EVP_DigestFinal_ex(ctx_, out, &n) ? n : 0;
  }

  // The same in lowercase hex (2 * EVP_MAX_MD_SIZE + 1 characters).
  bool digest_hex(const EVP_MD *md, std::initializer_list<string_view> parts, char *out) {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int n = digest(md, parts, bytes);
    to_hex(bytes, n, out);
    OPENSSL_cleanse(bytes, sizeof bytes);
    return n != 0;
  }

 private:
  EVP_MD_CTX *ctx_;
};

// Wipes a secret when it goes out of scope.
class Wipe {
 public:
  Wipe(void *p, size_t n) : p_(p), n_(n) {}
  ~Wipe() { OPENSSL_cleanse(p_, n_); }
  Wipe(const Wipe &) = delete;
  Wipe &operator=(const Wipe &) = delete;

 private:
  void *p_;
  size_t n_;
};

// ---- parsing -------------------------------------------------------------------

bool is_tchar(unsigned char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
         (ch && std::strchr("!#$%&'*+-.^_`|~", ch));
}

bool same_text(string_view a, string_view b) {  // ASCII, any case
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

bool is_space(char ch) { return ch == ' ' || ch == '\t'; }

struct DigestFields {
  string_view username, realm, nonce, uri, response, algorithm, cnonce, qop, nc, userhash;
  unsigned seen = 0;  // a bit per field of kDigestFields
};

constexpr struct {
  const char *name;
  string_view DigestFields::*field;
} kDigestFields[] = {
    {"username", &DigestFields::username}, {"realm", &DigestFields::realm},
    {"nonce", &DigestFields::nonce},       {"uri", &DigestFields::uri},
    {"response", &DigestFields::response}, {"algorithm", &DigestFields::algorithm},
    {"cnonce", &DigestFields::cnonce},     {"qop", &DigestFields::qop},
    {"nc", &DigestFields::nc},             {"userhash", &DigestFields::userhash},
};

bool has(const DigestFields &f, string_view DigestFields::*field) {
  for (size_t k = 0; k < std::size(kDigestFields); ++k)
    if (kDigestFields[k].field == field) return f.seen & (1u << k);
  return false;
}

// Reads the auth-params `name=token` or `name="quoted string"`, separated by
// commas, of text[0, n) into *f; quoted strings are unescaped in place, so
// the fields point into text.  Unknown parameters are passed over; a
// repeated one, an overlong value or any syntax error fails.
bool parse_params(char *text, size_t n, DigestFields *f) {
  size_t i = 0, count = 0;
  auto skip_space = [&] {
    while (i < n && is_space(text[i])) ++i;
  };
  for (;;) {
    skip_space();
    if (i == n) return true;
    if (text[i] == ',') {
      ++i;
      continue;
    }
    if (++count > kMaxParams) return false;
    const size_t name_start = i;
    while (i < n && is_tchar(static_cast<unsigned char>(text[i]))) ++i;
    const string_view name(text + name_start, i - name_start);
    skip_space();
    if (name.empty() || i == n || text[i] != '=') return false;
    ++i;
    skip_space();
    char *value = text + i;
    size_t length = 0;
    if (i < n && text[i] == '"') {
      ++i;
      value = text + i;
      for (;;) {
        if (i == n) return false;
        unsigned char ch = static_cast<unsigned char>(text[i++]);
        if (ch == '"') break;
        if (ch == '\\') {
          if (i == n) return false;
          ch = static_cast<unsigned char>(text[i++]);
          if (ch < 0x20 ? ch != '\t' : ch == 0x7f) return false;
        } else if (ch < 0x20 ? ch != '\t' : ch == 0x7f) {
          return false;
        }
        value[length++] = static_cast<char>(ch);  // never ahead of the reading
      }
    } else {
      while (i < n && is_tchar(static_cast<unsigned char>(text[i]))) ++i;
      length = static_cast<size_t>(text + i - value);
      if (!length) return false;
    }
    if (length > kMaxValue) return false;
    skip_space();
    if (i < n && text[i] != ',') return false;
    for (size_t k = 0; k < std::size(kDigestFields); ++k) {
      if (!same_text(name, kDigestFields[k].name)) continue;
      if (f->seen & (1u << k)) return false;
      f->seen |= 1u << k;
      f->*kDigestFields[k].field = string_view(value, length);
    }
  }
}

// ---- per-context capture -------------------------------------------------------

struct Context {
  int (*next_fparse)(struct soap *) = nullptr;
  int (*next_fparsehdr)(struct soap *, const char *, const char *) = nullptr;
  int (*next_fposthdr)(struct soap *, const char *, const char *) = nullptr;
  enum class Header : unsigned char { absent, present, unusable } header = Header::absent;
  std::string authorization;  // the request's Authorization value, when present
  bool challenge = false;     // the response is our 401: it carries our challenges
  bool stale = false;
  char nonce[kNonceHex + 1] = "";  // of the challenges; empty: none could be made
};

Context *context_of(struct soap *soap) { return static_cast<Context *>(soap_lookup_plugin(soap, kPluginId)); }

// Each request starts with nothing captured.
int parse_request(struct soap *soap) {
  Context *c = context_of(soap);
  if (!c) return soap->error = SOAP_PLUGIN_ERROR;
  OPENSSL_cleanse(c->authorization.data(), c->authorization.size());
  c->authorization.clear();
  c->header = Context::Header::absent;
  c->challenge = false;
  return c->next_fparse ? c->next_fparse(soap) : SOAP_OK;
}

// The Authorization header is kept for http_credentials (the runtime's own
// handling, which decodes Basic credentials into the context, never sees
// it); every other header goes on to the next parser.
int parse_field(struct soap *soap, const char *key, const char *value) {
  Context *c = context_of(soap);
  if (!c) return soap->error = SOAP_PLUGIN_ERROR;
  if (key && !soap_tag_cmp(key, "Authorization")) {
    const size_t n = value ? strnlen(value, kMaxAuthorization + 1) : 0;
    if (c->header != Context::Header::absent || !value || n > kMaxAuthorization) {
      c->header = Context::Header::unusable;  // a second one, or too long
    } else {
      c->authorization.assign(value, n);
      c->header = Context::Header::present;
    }
    return SOAP_OK;
  }
  return c->next_fparsehdr ? c->next_fparsehdr(soap, key, value) : SOAP_OK;
}

// The runtime answers every 401 with a Basic challenge of its own realm:
// that one never goes out; our 401s carry the Digest challenges instead.
int write_field(struct soap *soap, const char *key, const char *value) {
  Context *c = context_of(soap);
  if (!c || !c->next_fposthdr) return soap->error = SOAP_PLUGIN_ERROR;
  if (!key || soap_tag_cmp(key, "WWW-Authenticate")) return c->next_fposthdr(soap, key, value);
  if (!c->challenge || !c->nonce[0]) return SOAP_OK;
  for (const char *algorithm : {"SHA-256", "MD5"}) {
    char line[256];
    std::snprintf(line, sizeof line, "Digest realm=\"%s\", qop=\"auth\", algorithm=%s, nonce=\"%s\"%s", kHttpRealm,
                  algorithm, c->nonce, c->stale ? ", stale=true" : "");
    if (int e = c->next_fposthdr(soap, key, line)) return e;
  }
  return SOAP_OK;
}

void delete_context(struct soap *, struct soap_plugin *p) { delete static_cast<Context *>(p->data); }

int http_auth_plugin(struct soap *soap, struct soap_plugin *p, void *) {
  auto *c = new (std::nothrow) Context;
  if (!c) return SOAP_EOM;
  c->next_fparse = soap->fparse;
  c->next_fparsehdr = soap->fparsehdr;
  c->next_fposthdr = soap->fposthdr;
  soap->fparse = parse_request;
  soap->fparsehdr = parse_field;
  soap->fposthdr = write_field;
  p->id = kPluginId;
  p->data = c;
  p->fcopy = nullptr;  // copies of the context share the block
  p->fdelete = delete_context;
  return SOAP_OK;
}

// Marks the response as a 401 of ours, with a fresh nonce.
void prepare_challenge(struct soap *soap, bool stale) {
  Context *c = context_of(soap);
  if (!c) return;
  c->challenge = true;
  c->stale = stale;
  Accounts *accounts = find_accounts(soap);
  if (!accounts || !mint_nonce(accounts->nonces(), c->nonce)) c->nonce[0] = '\0';
}

// ---- checks --------------------------------------------------------------------

// The password of `name`, or kNobody for an unknown name; whether it is known.
bool password_of(const Accounts &accounts, string_view name, std::string *password) {
  Level level;
  if (accounts.find_user(std::string(name), password, &level)) return true;
  *password = kNobody;
  return false;
}

HttpCredentials check_basic(const Accounts &accounts, string_view token, std::string *user) {
  // token68 of standard Base64, with its padding.
  size_t pad = 0;
  while (pad < 2 && pad < token.size() && token[token.size() - 1 - pad] == '=') ++pad;
  if (token.empty() || token.size() % 4) return HttpCredentials::Invalid;
  for (size_t i = 0; i + pad < token.size(); ++i) {
    char ch = token[i];
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '+' || ch == '/'))
      return HttpCredentials::Invalid;
  }
  unsigned char decoded[kMaxAuthorization];
  Wipe wipe_decoded(decoded, sizeof decoded);
  int n = EVP_DecodeBlock(decoded, reinterpret_cast<const unsigned char *>(token.data()), static_cast<int>(token.size()));
  if (n < static_cast<int>(pad)) return HttpCredentials::Invalid;
  const string_view pair(reinterpret_cast<const char *>(decoded), static_cast<size_t>(n) - pad);
  const size_t colon = pair.find(':');
  if (colon == 0 || colon == string_view::npos || colon > kMaxName || pair.find('\0') != string_view::npos)
    return HttpCredentials::Invalid;
  const string_view name = pair.substr(0, colon), given = pair.substr(colon + 1);
  std::string password;
  const bool known = password_of(accounts, name, &password);
  Wipe wipe_password(password.data(), password.size());
  // Compared as hashes, in constant time whatever the lengths.
  Hasher hasher;
  unsigned char a[EVP_MAX_MD_SIZE], b[EVP_MAX_MD_SIZE];
  const unsigned int na = hasher.digest(EVP_sha256(), {given}, a), nb = hasher.digest(EVP_sha256(), {password}, b);
  const bool match = na && na == nb && CRYPTO_memcmp(a, b, na) == 0;
  if (!known || !match) return HttpCredentials::Invalid;
  user->assign(name);
  return HttpCredentials::Valid;
}

// The count of an nc parameter: exactly eight hex digits, not zero.
bool nonce_count(string_view text, uint32_t *nc) {
  if (text.size() != 8) return false;
  uint32_t v = 0;
  for (char ch : text) {
    int d = hex_digit(ch);
    if (d < 0) return false;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  *nc = v;
  return v != 0;
}

HttpCredentials check_digest(struct soap *soap, Accounts &accounts, char *params, size_t n, std::string *user) {
  DigestFields f;
  if (!parse_params(params, n, &f)) return HttpCredentials::Invalid;
  for (string_view DigestFields::*required : {&DigestFields::username, &DigestFields::realm, &DigestFields::nonce,
                                              &DigestFields::uri, &DigestFields::response, &DigestFields::cnonce,
                                              &DigestFields::qop, &DigestFields::nc})
    if (!has(f, required)) return HttpCredentials::Invalid;
  const EVP_MD *md = nullptr;
  if (!has(f, &DigestFields::algorithm) || same_text(f.algorithm, "MD5"))
    md = EVP_md5();
  else if (same_text(f.algorithm, "SHA-256"))
    md = EVP_sha256();
  else
    return HttpCredentials::Invalid;  // the -sess variants and anything else
  // Only qop=auth: no integrity protection of bodies, no answers without a
  // nonce count.  User names travel as they are (no userhash).
  if (!same_text(f.qop, "auth") || (has(f, &DigestFields::userhash) && !same_text(f.userhash, "false")))
    return HttpCredentials::Invalid;
  if (f.username.empty() || f.username.size() > kMaxName || f.username.find('\0') != string_view::npos ||
      f.realm != kHttpRealm || f.cnonce.empty() || f.cnonce.size() > kMaxCnonce)
    return HttpCredentials::Invalid;
  uint32_t nc = 0;
  if (!nonce_count(f.nc, &nc)) return HttpCredentials::Invalid;
  // The answer is for this very request.
  const char *method = soap->status == SOAP_GET ? "GET" : soap->status == SOAP_POST ? "POST" : nullptr;
  if (!method || f.uri != soap->path) return HttpCredentials::Invalid;
  Nonce nonce;
  if (!open_nonce(accounts.nonces(), f.nonce, &nonce)) return HttpCredentials::Invalid;
  const size_t size = static_cast<size_t>(EVP_MD_get_size(md));
  unsigned char given[EVP_MAX_MD_SIZE];
  if (f.response.size() != 2 * size || !from_hex(f.response, given)) return HttpCredentials::Invalid;

  std::string password;
  const bool known = password_of(accounts, f.username, &password);
  Wipe wipe_password(password.data(), password.size());
  char ha1[2 * EVP_MAX_MD_SIZE + 1], ha2[2 * EVP_MAX_MD_SIZE + 1];
  Wipe wipe_ha1(ha1, sizeof ha1);  // as good as the password
  unsigned char expected[EVP_MAX_MD_SIZE];
  Hasher hasher;
  if (!hasher.digest_hex(md, {f.username, kHttpRealm, password}, ha1) || !hasher.digest_hex(md, {method, f.uri}, ha2) ||
      hasher.digest(md, {ha1, f.nonce, f.nc, f.cnonce, f.qop, ha2}, expected) != size)
    return HttpCredentials::Invalid;
  if (CRYPTO_memcmp(expected, given, size) != 0 || !known) return HttpCredentials::Invalid;

  // A right answer: is the nonce still good, and the count new?
  const int64_t age = accounts.nonces().now() - nonce.issued;
  if (age < 0) return HttpCredentials::Invalid;
  if (age >= kNonceLifetime) return HttpCredentials::Stale;
  switch (accounts.nonces().counts.take(f.username, nonce.serial, nc)) {
    case NonceCounts::Use::Counted:
      user->assign(f.username);
      return HttpCredentials::Valid;
    case NonceCounts::Use::Forgotten:
      return HttpCredentials::Stale;
    case NonceCounts::Use::Replayed:
      break;
  }
  return HttpCredentials::Invalid;
}

int refuse(struct soap *soap, int status) {
  soap->keep_alive = 0;
  soap_send_empty_response(soap, status);
  return SOAP_STOP;
}

}  // namespace

int register_http_auth(struct soap *soap) { return soap_register_plugin_arg(soap, http_auth_plugin, nullptr); }

HttpCredentials http_credentials(struct soap *soap, std::string *user) {
  Context *c = context_of(soap);
  if (!c || c->header == Context::Header::absent) return HttpCredentials::None;
  Accounts *accounts = find_accounts(soap);
  if (!accounts) return HttpCredentials::Invalid;
  if (c->header != Context::Header::present) return HttpCredentials::Invalid;
  // Parsed in a copy: quoted strings are unescaped in place.
  char text[kMaxAuthorization + 1];
  Wipe wipe(text, sizeof text);
  const size_t n = std::min(c->authorization.size(), kMaxAuthorization);
  std::memcpy(text, c->authorization.data(), n);
  text[n] = '\0';
  // credentials = auth-scheme [ 1*SP ( token68 / #auth-param ) ]
  size_t i = 0;
  while (i < n && is_tchar(static_cast<unsigned char>(text[i]))) ++i;
  const string_view scheme(text, i);
  if (i < n && text[i] != ' ') return HttpCredentials::Invalid;
  while (i < n && text[i] == ' ') ++i;
  size_t end = n;
  while (end > i && is_space(text[end - 1])) --end;
  if (same_text(scheme, "Digest")) return check_digest(soap, *accounts, text + i, end - i, user);
  // Basic carries the password in clear: over TLS only, unless allowed.
  if (same_text(scheme, "Basic"))
    return cleartext_password_ok(soap) ? check_basic(*accounts, string_view(text + i, end - i), user) : HttpCredentials::Invalid;
  return HttpCredentials::Invalid;
}

int http_challenge(struct soap *soap, bool stale) {
  prepare_challenge(soap, stale);
  not_authorized(soap);
  return soap->error = 401;
}

int http_challenge_empty(struct soap *soap) {
  Context *c = context_of(soap);
  const Accounts *accounts = find_accounts(soap);
  if (!c || c->header != Context::Header::absent || !accounts || !accounts->has_users()) return SOAP_OK;
  // The body's first character that is not white space, looked at without
  // taking it (the runtime may hold one character ahead).
  for (;;) {
    const soap_wchar ch = soap->ahead ? soap->ahead : soap_get0(soap);
    if (ch == EOF) break;
    if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') return SOAP_OK;
    if (soap->ahead)
      soap->ahead = 0;
    else
      ++soap->bufidx;
  }
  soap->error = SOAP_OK;
  return http_challenge(soap, false);
}

int http_admit_get(struct soap *soap, std::optional<Access> access) {
  if (!access) return refuse(soap, 403);  // a resource without a class is nobody's
  const Accounts *accounts = find_accounts(soap);
  if (!accounts) return refuse(soap, 403);  // a context serving no camera serves nobody
  if (!accounts->has_users() || *access == Access::PreAuth) return SOAP_OK;
  std::string name;
  const HttpCredentials says = http_credentials(soap, &name);
  if (says == HttpCredentials::Valid) {
    std::string password;
    Level level = Level::User;
    const bool known = accounts->find_user(name, &password, &level);
    OPENSSL_cleanse(password.data(), password.size());
    if (known && permits(level, *access)) return SOAP_OK;
    return refuse(soap, 403);
  }
  prepare_challenge(soap, says == HttpCredentials::Stale);
  return refuse(soap, 401);
}

}  // namespace vesk_camera
