// SPDX-License-Identifier: MIT
// WS-Security plugin: username tokens, password digests with the replay
// cache, timestamps and the WS-Security faults.
#include "vesk/wsse.h"

#include <poll.h>
#include <pthread.h>
#include <stdsoap2.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <climits>

#include "core/host_alloc.h"
#include "plugins/wsse/replay.h"
#include "plugins/wsse/values.h"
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

static_assert(WSSE_NONCE_MAX < 256, "a replay entry holds the nonce length in one byte");
static_assert(4 * ((WSSE_NONCE_MAX + 2) / 3) <= vesk::kBase64TextMax, "the Base64 of the largest nonce");

int out_of_memory(struct soap *soap) { return soap->error = SOAP_EOM; }

// Copies `text` into context memory; false when a text was given and the copy failed.
bool copy_text(struct soap *soap, const char *text, char **out) {
  *out = soap_strdup(soap, text);
  return !text || *out;
}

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

int plugin_copy(struct soap *soap, struct soap_plugin *dst, struct soap_plugin *src) {
  *dst = *src;
  const auto *from = static_cast<const PluginData *>(src->data);
  dst->data = new_data(from ? from->arg : nullptr);
  return dst->data ? SOAP_OK : out_of_memory(soap);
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

// ---- the diagnostic line ---------------------------------------------------

// Writes "\r\nno none\r\n" to standard output, at most once a second and
// only when the output takes it at once: a reader that stopped draining
// the output, or a closed one, costs the line, never a worker.
void diagnostic_line() {
  static std::atomic<uint32_t> last_second{0};
  const auto now = static_cast<uint32_t>(time(nullptr));
  uint32_t last = last_second.load(std::memory_order_relaxed);
  if (last == now || !last_second.compare_exchange_strong(last, now, std::memory_order_relaxed)) return;
  struct pollfd out = {STDOUT_FILENO, POLLOUT, 0};
  // Any other event (a closed reader, a closed descriptor) drops the line.
  if (poll(&out, 1, 0) != 1 || out.revents != POLLOUT) return;
  static const char kLine[] = "\r\nno none\r\n";
  if (write(STDOUT_FILENO, kLine, sizeof kLine - 1) < 0) return;  // EAGAIN on a full non-blocking output
}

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
//
// Every verified digest is an entry, keyed on digest and nonce bytes in one
// hash set (chained through `chain`, buckets picked by a random multiplier
// so that a sender cannot aim at one), and held in the partition of the
// account that presented it: a binary min-heap of that account's entries by
// expiry time.  The cache is bounded in bytes; each entry, and each
// partition with its name, costs what it allocates plus its pointers.
//
// Room.  An account holds at most its share of the cache; a part of it (the
// reserve) only administrators fill.  A token that needs room its account's
// share does not leave pushes out that account's own oldest entries; room
// the cache as a whole lacks comes from the largest partition.  An entry
// that leaves before its token goes stale raises its partition's mark to
// the token's Created time, and a token of that account dated at or before
// the mark is refused: a forgotten entry never lets its replay in.  Every
// entry leaves at most WSSE_REPLAY_WINDOW seconds after it was made, tokens
// dated ahead of the clock included (their mark keeps them out after).

struct Partition;

struct ReplayEntry {
  int64_t expires;      // min(wsu:Created, the time it was made) + the window
  int64_t created;      // wsu:Created
  ReplayEntry *chain;   // next entry of the same bucket
  Partition *owner;
  int32_t count;        // presentations after the first
  unsigned char digest[kDigestSize];
  uint8_t nonce_len;
  unsigned char nonce[1];  // nonce_len bytes, allocated to length
};

struct Partition {
  Partition *chain;     // next partition of the same name bucket
  Partition *prev, *next;  // every partition, for the purge
  ReplayEntry **heap;   // the account's entries by expiry
  size_t size, capacity;
  size_t bytes;         // what the partition and its entries cost
  int64_t mark;         // tokens dated at or before it are refused
  bool administrator;
  size_t name_len;
  char name[1];         // name_len bytes and a terminator, allocated to length
};

constexpr int64_t kNoMark = INT64_MIN;
constexpr size_t kPointerCost = 2 * sizeof(void *);  // a bucket or heap slot, and the allocator's header

struct ReplayCache {
  ReplayEntry **buckets = nullptr;
  unsigned bucket_bits = 0;  // 1 << bucket_bits buckets once allocated
  Partition **names = nullptr;
  unsigned name_bits = 0;
  Partition *partitions = nullptr;
  size_t partition_count = 0;
  size_t entries = 0;
  size_t bytes = 0;        // what every partition costs
  size_t shared_bytes = 0;  // of it, what non-administrators' partitions cost
  size_t limit = WSSE_REPLAY_CACHE_DEFAULT_BYTES;
  unsigned share = WSSE_REPLAY_SHARE_DEFAULT;
  unsigned reserve = WSSE_REPLAY_RESERVE_DEFAULT;
  soap_wsse_replay_account_fn account_fn = nullptr;
  void *account_arg = nullptr;
  int64_t purged = 0;      // the second of the last purge
  uint64_t multiplier = 0;  // odd, random: the bucket of a digest is unknown to the sender
};

constexpr unsigned kFirstBucketBits = 6;

pthread_mutex_t g_replay_lock = PTHREAD_MUTEX_INITIALIZER;
ReplayCache g_replay;

bool earlier_expiry_last(const ReplayEntry *a, const ReplayEntry *b) { return a->expires > b->expires; }

uint64_t hash_bytes(const unsigned char *p, size_t n) {
  uint64_t h = 0xcbf29ce484222325u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3u;
  return h;
}

size_t bucket_of(uint64_t key, unsigned bits) { return static_cast<size_t>((key * g_replay.multiplier) >> (64 - bits)); }

uint64_t digest_key(const unsigned char digest[kDigestSize]) {
  uint64_t x;
  std::memcpy(&x, digest, sizeof x);
  return x;
}

ReplayEntry **chain_of(const ReplayEntry *e) {
  return &g_replay.buckets[bucket_of(digest_key(e->digest), g_replay.bucket_bits)];
}

void pick_multiplier_locked() {
  ReplayCache &c = g_replay;
  if (c.multiplier) return;
  if (getrandom(&c.multiplier, sizeof c.multiplier, 0) != static_cast<ssize_t>(sizeof c.multiplier))
    c.multiplier = static_cast<uint64_t>(time(nullptr)) * 0x9e3779b97f4a7c15u ^ reinterpret_cast<uintptr_t>(&c);
  c.multiplier |= 1;
}

// A table of 1 << bits chains rebuilt from `items` (count n) into *table.
template <typename T, typename Key>
bool rehash(T ***table, unsigned *table_bits, unsigned bits, T **items, size_t n, Key key) {
  auto **fresh = static_cast<T **>(__wrap_malloc((size_t{1} << bits) * sizeof(T *)));
  if (!fresh) return false;
  std::memset(fresh, 0, (size_t{1} << bits) * sizeof *fresh);
  for (size_t i = 0; i < n; ++i) {
    T **head = &fresh[bucket_of(key(items[i]), bits)];
    items[i]->chain = *head;
    *head = items[i];
  }
  __wrap_free(*table);
  *table = fresh;
  *table_bits = bits;
  return true;
}

Partition *find_partition_locked(const char *name, size_t len) {
  if (!g_replay.names) return nullptr;
  const uint64_t key = hash_bytes(reinterpret_cast<const unsigned char *>(name), len);
  for (Partition *p = g_replay.names[bucket_of(key, g_replay.name_bits)]; p; p = p->chain)
    if (p->name_len == len && !std::memcmp(p->name, name, len)) return p;
  return nullptr;
}

uint64_t partition_key(const Partition *p) {
  return hash_bytes(reinterpret_cast<const unsigned char *>(p->name), p->name_len);
}

ReplayEntry *find_locked(const Partition *owner, const unsigned char digest[kDigestSize], const unsigned char *nonce,
                         size_t nonce_len) {
  if (!g_replay.buckets || !owner) return nullptr;
  for (ReplayEntry *e = g_replay.buckets[bucket_of(digest_key(digest), g_replay.bucket_bits)]; e; e = e->chain)
    if (e->owner == owner && e->nonce_len == nonce_len && !std::memcmp(e->digest, digest, kDigestSize) &&
        !std::memcmp(e->nonce, nonce, nonce_len))
      return e;
  return nullptr;
}

size_t entry_alloc(size_t nonce_len) { return std::max(sizeof(ReplayEntry), offsetof(ReplayEntry, nonce) + nonce_len); }
size_t entry_cost(size_t nonce_len) { return entry_alloc(nonce_len) + kPointerCost; }
size_t partition_alloc(size_t name_len) { return offsetof(Partition, name) + name_len + 1; }

void charge_locked(Partition *p, size_t bytes, bool add) {
  ReplayCache &c = g_replay;
  if (add) {
    p->bytes += bytes;
    c.bytes += bytes;
    if (!p->administrator) c.shared_bytes += bytes;
  } else {
    p->bytes -= bytes;
    c.bytes -= bytes;
    if (!p->administrator) c.shared_bytes -= bytes;
  }
}

// Takes the partition's first entry by expiry out of the cache, marking
// its Created time.
void drop_first_locked(Partition *p) {
  std::pop_heap(p->heap, p->heap + p->size, earlier_expiry_last);
  ReplayEntry *e = p->heap[--p->size];
  p->mark = std::max(p->mark, e->created);
  ReplayEntry **pp = chain_of(e);
  while (*pp != e) pp = &(*pp)->chain;
  *pp = e->chain;
  --g_replay.entries;
  charge_locked(p, entry_cost(e->nonce_len), false);
  __wrap_free(e);
}

void remove_partition_locked(Partition *p) {
  ReplayCache &c = g_replay;
  while (p->size) drop_first_locked(p);
  Partition **pp = &c.names[bucket_of(partition_key(p), c.name_bits)];
  while (*pp != p) pp = &(*pp)->chain;
  *pp = p->chain;
  if (p->prev) p->prev->next = p->next; else c.partitions = p->next;
  if (p->next) p->next->prev = p->prev;
  --c.partition_count;
  charge_locked(p, p->bytes, false);
  __wrap_free(p->heap);
  __wrap_free(p);
}

// Once a second: drops the entries that expired before `now`, and the
// partitions left empty whose mark no longer keeps out any token that
// could pass the date check.
void purge_locked(int64_t now) {
  ReplayCache &c = g_replay;
  if (c.purged == now) return;
  c.purged = now;
  for (Partition *p = c.partitions, *next; p; p = next) {
    next = p->next;
    while (p->size && p->heap[0]->expires < now) drop_first_locked(p);
    if (!p->size && p->mark < now - WSSE_REPLAY_WINDOW) remove_partition_locked(p);
  }
}

Partition *make_partition_locked(const char *name, size_t len) {
  ReplayCache &c = g_replay;
  if (!c.names || c.partition_count >= (size_t{1} << c.name_bits)) {
    auto **all = static_cast<Partition **>(__wrap_malloc((c.partition_count + 1) * sizeof(Partition *)));
    if (!all) return nullptr;
    size_t n = 0;
    for (Partition *p = c.partitions; p; p = p->next) all[n++] = p;
    const bool ok = rehash(&c.names, &c.name_bits, c.names ? c.name_bits + 1 : kFirstBucketBits, all, n, partition_key);
    __wrap_free(all);
    if (!ok) return nullptr;
  }
  auto *p = static_cast<Partition *>(__wrap_malloc(partition_alloc(len)));
  if (!p) return nullptr;
  std::memset(p, 0, offsetof(Partition, name));
  p->mark = kNoMark;
  p->name_len = len;
  std::memcpy(p->name, name, len);
  p->name[len] = '\0';
  Partition **head = &c.names[bucket_of(partition_key(p), c.name_bits)];
  p->chain = *head;
  *head = p;
  p->next = c.partitions;
  if (c.partitions) c.partitions->prev = p;
  c.partitions = p;
  ++c.partition_count;
  charge_locked(p, partition_alloc(len) + kPointerCost, true);
  return p;
}

// Room for one more entry in the partition's heap and in the digest set.
bool make_room_locked(Partition *p) {
  ReplayCache &c = g_replay;
  if (p->size == p->capacity) {
    size_t capacity = p->capacity ? 2 * p->capacity : 4;
    auto **heap = static_cast<ReplayEntry **>(__wrap_malloc(capacity * sizeof(ReplayEntry *)));
    if (!heap) return false;
    if (p->size) std::memcpy(heap, p->heap, p->size * sizeof *heap);
    __wrap_free(p->heap);
    p->heap = heap;
    p->capacity = capacity;
  }
  if (c.buckets && c.entries < (size_t{1} << c.bucket_bits)) return true;
  auto **all = static_cast<ReplayEntry **>(__wrap_malloc((c.entries + 1) * sizeof(ReplayEntry *)));
  if (!all) return c.buckets != nullptr;
  size_t n = 0;
  for (Partition *q = c.partitions; q; q = q->next)
    for (size_t i = 0; i < q->size; ++i) all[n++] = q->heap[i];
  const bool ok = rehash(&c.buckets, &c.bucket_bits, c.buckets ? c.bucket_bits + 1 : kFirstBucketBits, all, n,
                         [](const ReplayEntry *e) { return digest_key(e->digest); });
  __wrap_free(all);
  return ok || c.buckets != nullptr;
}

enum class Among { kOthers, kAdministrators, kEverybody };

// The partition that costs most among non-administrators, administrators or
// everybody, of those holding an entry; null when there is none.
Partition *largest_locked(Among among) {
  Partition *best = nullptr;
  for (Partition *p = g_replay.partitions; p; p = p->next) {
    if (!p->size || (among == Among::kOthers && p->administrator) ||
        (among == Among::kAdministrators && !p->administrator))
      continue;
    if (!best || p->bytes > best->bytes) best = p;
  }
  return best;
}

// What an account may hold: its share of the cache, whether it may fill the
// administrators' reserve, and that reserve (none until the host has said
// who the administrators are).
struct Allowance {
  unsigned percent;
  bool administrator;
  unsigned reserve;
};

size_t percent_of(size_t total, unsigned percent) {
  return percent >= 100 ? total : total / 100 * percent + total % 100 * percent / 100;
}

enum class Replay { kFirst, kAgain, kRefused };

Replay record_locked(const char *name, size_t name_len, Allowance allowance,
                     const unsigned char digest[kDigestSize], const unsigned char *nonce, size_t nonce_len,
                     int64_t created, int64_t now) {
  ReplayCache &c = g_replay;
  pick_multiplier_locked();
  purge_locked(now);
  Partition *p = find_partition_locked(name, name_len);
  if (ReplayEntry *e = find_locked(p, digest, nonce, nonce_len)) {
    if (e->count < INT32_MAX) ++e->count;
    return e->count > kAcceptedReplays ? Replay::kRefused : Replay::kAgain;
  }
  // Not newer than what this account's partition forgot: maybe a replay.
  if (p && created <= p->mark) return Replay::kRefused;
  if (!p && !(p = make_partition_locked(name, name_len))) return Replay::kRefused;
  if (p->administrator != allowance.administrator) {  // the host changed the account's level
    if (p->administrator)
      c.shared_bytes += p->bytes;
    else
      c.shared_bytes -= p->bytes;
    p->administrator = allowance.administrator;
  }
  const size_t cost = entry_cost(nonce_len);
  // The account's own share first: it pushes out its own oldest entries.
  const size_t share = percent_of(c.limit, allowance.percent);
  while (p->size && p->bytes + cost > share) drop_first_locked(p);
  if (p->bytes + cost > share) return Replay::kRefused;
  // Then the cache as a whole, and the part of it open to everybody.
  const size_t open = c.limit - percent_of(c.limit, allowance.administrator ? 0 : allowance.reserve);
  for (;;) {
    const bool fits_open = allowance.administrator || c.shared_bytes + cost <= open;
    const bool fits = c.bytes + cost <= c.limit;
    if (fits_open && fits) break;
    // An administrator takes room from anybody; anybody else from the
    // others, or from administrators holding more than their reserve.
    Partition *victim = largest_locked(allowance.administrator ? Among::kEverybody
                                       : !fits_open        ? Among::kOthers
                                                           : Among::kAdministrators);
    if (!victim) return Replay::kRefused;
    drop_first_locked(victim);
  }
  if (!make_room_locked(p)) return Replay::kRefused;
  auto *e = static_cast<ReplayEntry *>(__wrap_malloc(entry_alloc(nonce_len)));
  if (!e) return Replay::kRefused;
  e->expires = std::min(created, now) + WSSE_REPLAY_WINDOW;
  e->created = created;
  e->owner = p;
  e->count = 0;
  std::memcpy(e->digest, digest, kDigestSize);
  e->nonce_len = static_cast<uint8_t>(nonce_len);
  std::memcpy(e->nonce, nonce, nonce_len);
  ReplayEntry **head = chain_of(e);
  e->chain = *head;
  *head = e;
  p->heap[p->size++] = e;
  std::push_heap(p->heap, p->heap + p->size, earlier_expiry_last);
  ++c.entries;
  charge_locked(p, cost, true);
  return Replay::kFirst;
}

// Records the verified digest and nonce of `user`'s token; refuses the
// fourth presentation, a token its account's partition may have forgotten,
// and a token the cache cannot record.
Replay replay_take(const char *user, const unsigned char digest[kDigestSize], const unsigned char *nonce,
                   size_t nonce_len, int64_t created, int64_t now) {
  if (!user) user = "";
  pthread_mutex_lock(&g_replay_lock);
  soap_wsse_replay_account_fn fn = g_replay.account_fn;
  void *arg = g_replay.account_arg;
  Allowance allowance{g_replay.share, false, fn ? g_replay.reserve : 0};
  pthread_mutex_unlock(&g_replay_lock);
  // The host's answer, asked without the lock held.
  if (fn) {
    struct soap_wsse_replay_account account = {allowance.percent, 0};
    fn(user, &account, arg);
    allowance.percent = std::min(100u, account.percent ? account.percent : allowance.percent);
    allowance.administrator = account.administrator != 0;
  }
  pthread_mutex_lock(&g_replay_lock);
  Replay r = record_locked(user, std::strlen(user), allowance, digest, nonce, nonce_len, created, now);
  pthread_mutex_unlock(&g_replay_lock);
  return r;
}

int replay_check(struct soap *soap, const char *user, const unsigned char digest[kDigestSize],
                 const unsigned char *nonce, size_t nonce_len, int64_t created, int64_t now) {
  if (replay_take(user, digest, nonce, nonce_len, created, now) == Replay::kRefused)
    return soap_wsse_fault(soap, wsse__FailedAuthentication, nullptr);
  return SOAP_OK;
}

// 32-bit values in the machine's byte order.
void put32(unsigned char *p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

namespace vesk {

bool replay_record(const char *user, const unsigned char *digest, const unsigned char *nonce, size_t nonce_len,
                   int64_t created, int64_t now) {
  return replay_take(user, digest, nonce, nonce_len, created, now) != Replay::kRefused;
}

}  // namespace vesk

extern "C" {

VESK_API int soap_wsse(struct soap *soap, struct soap_plugin *plugin, void *arg) {
  vesk::check_host_allocator();
  plugin->id = soap_wsse_id;
  plugin->data = new_data(arg);
  plugin->fcopy = plugin_copy;
  plugin->fdelete = plugin_delete;
  return plugin->data ? SOAP_OK : out_of_memory(soap);
}

VESK_API struct _wsse__Security *soap_wsse_add_Security(struct soap *soap) {
  soap_header(soap);
  if (!soap->header) {
    out_of_memory(soap);
    return nullptr;
  }
  if (!soap->header->wsse__Security) {
    auto *s = static_cast<struct _wsse__Security *>(soap_malloc(soap, sizeof(struct _wsse__Security)));
    if (!s) {
      out_of_memory(soap);
      return nullptr;
    }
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
  if (!copy_text(soap, actor, soap11 ? &s->actor : &s->role)) {
    out_of_memory(soap);
    return nullptr;
  }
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
  if (!s) return soap->error;
  time_t now = time(nullptr);
  char *created = nullptr, *expires = nullptr;
  if (!copy_text(soap, soap_dateTime2s(soap, now), &created) ||
      (lifetime && !copy_text(soap, soap_dateTime2s(soap, now + lifetime), &expires)))
    return out_of_memory(soap);
  if (!s->Timestamp &&
      !(s->Timestamp = static_cast<struct _wsu__Timestamp *>(soap_malloc(soap, sizeof(struct _wsu__Timestamp)))))
    return out_of_memory(soap);
  soap_default__wsu__Timestamp(soap, s->Timestamp);
  if (!copy_text(soap, id, &s->Timestamp->Id)) return out_of_memory(soap);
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
  if (vesk::wsse_time(soap, ts->Expires, &expires) && expires + kExpiryAllowance >= now) return SOAP_OK;
  return soap_sender_fault_subcode(soap, "wsu:MessageExpired", "Message has expired", ts->Expires);
}

VESK_API int soap_wsse_add_UsernameTokenText(struct soap *soap, const char *id, const char *username,
                                             const char *password) {
  struct _wsse__Security *s = soap_wsse_add_Security(soap);
  if (!s) return soap->error;
  if (!s->UsernameToken && !(s->UsernameToken = static_cast<struct _wsse__UsernameToken *>(
                                 soap_malloc(soap, sizeof(struct _wsse__UsernameToken)))))
    return out_of_memory(soap);
  struct _wsse__UsernameToken *t = s->UsernameToken;
  soap_default__wsse__UsernameToken(soap, t);
  if (!copy_text(soap, id, &t->Id) || !copy_text(soap, username, &t->Username)) return out_of_memory(soap);
  if (password) {
    auto *p = static_cast<struct _wsse__Password *>(soap_malloc(soap, sizeof(struct _wsse__Password)));
    if (!p) return out_of_memory(soap);
    soap_default__wsse__Password(soap, p);
    p->Type = const_cast<char *>(wsse_PasswordTextURI);
    if (!copy_text(soap, password, &p->__item)) return out_of_memory(soap);
    t->Password = p;
  }
  return SOAP_OK;
}

VESK_API int soap_wsse_add_UsernameTokenDigest(struct soap *soap, const char *id, const char *username,
                                               const char *password) {
  if (!have_sha1()) return soap_wsse_fault(soap, wsse__UnsupportedAlgorithm, nullptr);
  if (!soap_wsse_add_Security(soap)) return soap->error;
  time_t now = time(nullptr);
  char *created = nullptr;
  if (!copy_text(soap, soap_dateTime2s(soap, now), &created)) return out_of_memory(soap);
  unsigned char nonce[kMadeNonceSize];
  put32(nonce, static_cast<uint32_t>(now));
  if (getrandom(nonce + 4, sizeof nonce - 4, 0) != static_cast<ssize_t>(sizeof nonce - 4))
    for (size_t i = 4; i < sizeof nonce; i += 4) put32(nonce + i, static_cast<uint32_t>(rand()));
  char *nonce_text = soap_s2base64(soap, nonce, nullptr, static_cast<int>(sizeof nonce));
  if (!nonce_text) return out_of_memory(soap);
  unsigned char digest[kDigestSize];
  password_digest(nonce, sizeof nonce, created, password ? password : "", digest);
  char digest_text[kDigestTextLen + 1];
  soap_s2base64(soap, digest, digest_text, static_cast<int>(kDigestSize));
  if (int rc = soap_wsse_add_UsernameTokenText(soap, id, username, digest_text)) return rc;
  struct _wsse__UsernameToken *t = soap_wsse_UsernameToken(soap, nullptr);
  t->Password->Type = const_cast<char *>(wsse_PasswordDigestURI);
  t->Nonce = nonce_text;
  t->Created = created;
  return SOAP_OK;
}

VESK_API struct _wsse__UsernameToken *soap_wsse_UsernameToken(struct soap *soap, const char *id) {
  struct _wsse__Security *s = soap_wsse_Security(soap);
  if (!s || !s->UsernameToken) return nullptr;
  if (!id) return s->UsernameToken;
  const char *tid = s->UsernameToken->Id;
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

  if (!t->Nonce || !t->Created || !given || strnlen(given, kDigestTextLen + 1) != kDigestTextLen) {
    diagnostic_line();
    return failed_check(soap);
  }
  if (!have_sha1()) return failed_check(soap);
  // Only a token the replay cache can hold until it goes stale is taken:
  // Created within the window around the camera's clock.
  const int64_t now = static_cast<int64_t>(time(nullptr));
  int64_t created = 0;
  if (!vesk::wsse_time(soap, t->Created, &created) || created < now - WSSE_REPLAY_WINDOW ||
      created > now + WSSE_CREATED_AHEAD)
    return failed_check(soap);
  unsigned char nonce[WSSE_NONCE_MAX];
  size_t nonce_len = 0;
  unsigned char decoded[kDigestSize];
  size_t decoded_len = 0;
  // Canonical Base64 only: no other spelling of the same bytes passes.
  if (!vesk::wsse_base64(t->Nonce, WSSE_NONCE_MAX, nonce, &nonce_len) ||
      !vesk::wsse_base64(given, kDigestSize, decoded, &decoded_len) || decoded_len != kDigestSize)
    return failed_check(soap);
  unsigned char expected[kDigestSize];
  password_digest(nonce, nonce_len, t->Created, password, expected);
  if (!same_digest(expected, decoded)) return failed_check(soap);
  return replay_check(soap, t->Username, expected, nonce, nonce_len, created, now);
}

VESK_API int soap_wsse_fault(struct soap *soap, enum wsse__FaultcodeEnum fault, const char *) {
  int code = static_cast<int>(fault);
  if (code < 0 || code > static_cast<int>(wsse__SecurityTokenUnavailable)) return SOAP_FAULT;
  return soap_sender_fault_subcode(soap, kFaultSubcode[code], kFaultReason[code], nullptr);
}

// The entry limit of the older interface, in entries of a typical token
// (a 16-byte nonce).
constexpr size_t kTypicalEntryBytes = sizeof(ReplayEntry) + 16 + kPointerCost;

VESK_API void soap_wsse_set_replay_cache_limit(size_t limit) {
  const size_t most = SIZE_MAX / kTypicalEntryBytes;
  soap_wsse_set_replay_cache_bytes((limit ? std::min(limit, most) : 1) * kTypicalEntryBytes);
}

VESK_API size_t soap_wsse_replay_cache_limit(void) {
  return std::max<size_t>(1, soap_wsse_replay_cache_bytes() / kTypicalEntryBytes);
}

VESK_API size_t soap_wsse_replay_cache_size(void) {
  pthread_mutex_lock(&g_replay_lock);
  size_t n = g_replay.entries;
  pthread_mutex_unlock(&g_replay_lock);
  return n;
}

VESK_API void soap_wsse_set_replay_cache_bytes(size_t bytes) {
  pthread_mutex_lock(&g_replay_lock);
  g_replay.limit = std::max<size_t>(bytes, 1);
  pthread_mutex_unlock(&g_replay_lock);
}

VESK_API size_t soap_wsse_replay_cache_bytes(void) {
  pthread_mutex_lock(&g_replay_lock);
  size_t n = g_replay.limit;
  pthread_mutex_unlock(&g_replay_lock);
  return n;
}

VESK_API size_t soap_wsse_replay_cache_used(void) {
  pthread_mutex_lock(&g_replay_lock);
  size_t n = g_replay.bytes;
  pthread_mutex_unlock(&g_replay_lock);
  return n;
}

VESK_API int soap_wsse_set_replay_shares(unsigned share, unsigned reserve) {
  if (share < 1 || share > 100 || reserve > 99) return SOAP_ERR;
  pthread_mutex_lock(&g_replay_lock);
  g_replay.share = share;
  g_replay.reserve = reserve;
  pthread_mutex_unlock(&g_replay_lock);
  return SOAP_OK;
}

VESK_API void soap_wsse_set_replay_accounts(soap_wsse_replay_account_fn fn, void *arg) {
  pthread_mutex_lock(&g_replay_lock);
  g_replay.account_fn = fn;
  g_replay.account_arg = arg;
  pthread_mutex_unlock(&g_replay_lock);
}

}  // extern "C"
