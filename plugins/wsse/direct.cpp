// SPDX-License-Identifier: MIT
// The wsse:Security header block read straight from the input buffer.
//
// The runtime's lexer costs some 70 instructions a byte of a header block
// read element by element (the character reader, the namespace stack, the
// attribute list, a string block per value), which makes the security
// block of a digest request cost more than the rest of the request.  The
// block is small and plain in practice: a UsernameToken, maybe a
// Timestamp, a few namespace declarations.  This reader takes such a block
// whole from the bytes already received, walking the same record tables as
// the generic reader (core/codec.cpp) and filling the same records, and
// moves the runtime's read position past it (soap->buf, bufidx, buflen,
// ahead: this runtime version's input buffer, as the skipper in
// core/skip.cpp uses it).
//
// It takes nothing it cannot read exactly as the generic reader would:
// anything else (a block cut by the end of the buffer, comments, character
// references, bytes in a value other than printable ASCII and blanks, an
// element the tables do not name, a repeated element, the runtime's own
// attributes: id/href/ref, xsi:, SOAP-ENC:, SOAP-ENV: other than the
// block's own mustUnderstand mark, a namespace the runtime would match by
// pattern, a record with lists or other value kinds, strict mode) leaves
// the input as it found it, to the generic reader, which then reads the
// same bytes it always did.  Nothing of the runtime's state but the read position
// changes: the declarations of the block are resolved here and were never
// on the runtime's namespace stack, and the nesting count is back where it
// was once a block is read.
#include "plugins/wsse/direct.h"

#include <stdsoap2.h>

#include <cstring>

#include "core/codec.h"
#include "vesk/soap_env.h"

VESK_DESC_DECL(SOAP_ENV__Header)
VESK_DESC_DECL(_wsse__Security)

namespace vesk {

bool direct_security = true;
std::atomic<size_t> direct_security_taken{0};

namespace {

static_assert(GSOAP_VERSION == 208124, "check the runtime's input buffer before reading in it");

constexpr unsigned kMaxDecls = 16;  // namespace declarations in scope inside a block
constexpr unsigned kMaxAttrs = 12;  // attributes of one element
constexpr unsigned kMaxDepth = 6;   // element nesting inside a block, the block included
constexpr size_t kMaxUri = 255;
constexpr size_t kScratch = 2048;  // a block's records and texts, as clients send them

// A namespace as the runtime resolves it: an entry of the context's table,
// or one of these.
constexpr int kNone = -1;     // an unprefixed attribute: no namespace
constexpr int kForeign = -2;  // a URI the table does not hold
constexpr int kUnsure = -3;   // only the generic reader may judge it

// Bytes of the input (no initializers: a parsed tag's many spans are
// written before they are read).
struct Span {
  const char *p;
  size_t n;
};

// Names are short: compared here rather than by a call.
bool same(Span s, const char *t, size_t n) {
  if (s.n != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (s.p[i] != t[i]) return false;
  return true;
}
template <size_t N>
bool is(Span s, const char (&t)[N]) {
  return same(s, t, N - 1);
}

// Character classes, one table lookup a byte.
enum : uint8_t { kBlank = 1, kStart = 2, kName = 4, kValue = 8 };
constexpr struct Classes {
  uint8_t of[256] = {};
  constexpr Classes() {
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
      of[c] = static_cast<uint8_t>((blank ? kBlank : 0) | (letter ? kStart : 0) |
                                   (letter || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':' ? kName : 0) |
                                   // A value's characters taken as they stand (the runtime keeps blanks
                                   // in values as they are).
                                   ((c >= 0x20 && c < 0x7f && c != '&' && c != '<' && c != '>') || blank ? kValue : 0));
    }
  }
} kClasses;

inline bool has(char c, uint8_t k) { return (kClasses.of[static_cast<unsigned char>(c)] & k) != 0; }
inline bool blank(char c) { return has(c, kBlank); }
inline bool letter(char c) { return has(c, kStart); }
inline bool name_char(char c) { return has(c, kName); }
inline bool plain(char c) { return has(c, kValue); }

inline uint64_t bytes_of(uint8_t b) { return 0x0101010101010101u * b; }
// The high bit of every byte of x equal to b (and maybe of bytes after one).
inline uint64_t bytes_equal(uint64_t x, uint8_t b) {
  const uint64_t y = x ^ bytes_of(b);
  return (y - bytes_of(1)) & ~y & bytes_of(0x80);
}

// Where the value characters from p end at `stop`; null when another
// character or the end of the buffer comes first.  Eight bytes at a time
// while they are all printable ASCII other than '&', '<', '>' and stop.
const char *value_end(const char *p, const char *end, char stop) {
  for (;;) {
    while (end - p >= 8) {
      uint64_t x;
      std::memcpy(&x, p, sizeof x);
      // Below 0x20 or from 0x7f on, or one of the four.
      const uint64_t odd = (((x - bytes_of(0x20)) | x | (x + bytes_of(1))) & bytes_of(0x80)) | bytes_equal(x, '&') |
                           bytes_equal(x, '<') | bytes_equal(x, '>') | bytes_equal(x, static_cast<uint8_t>(stop));
      if (odd) break;
      p += 8;
    }
    const char *look = end - p > 8 ? p + 8 : end;
    for (; p < look; ++p) {
      if (*p == stop) return p;
      if (!plain(*p)) return nullptr;
    }
    if (p >= end) return nullptr;
  }
}

// Attribute values clients send in nearly every block, compared whole
// before they are scanned: namespaces of the block, the password and
// nonce types.
struct Known {
  const char *text;
  size_t n;
};
template <size_t N>
constexpr Known known(const char (&text)[N]) {
  return {text, N - 1};
}
constexpr Known kKnownValues[] = {
    known("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd"),
    known("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd"),
    known("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest"),
    known("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary"),
    known("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordText"),
};
constexpr bool all_plain(const Known &k) {
  for (size_t i = 0; i < k.n; ++i)
    if (!(kClasses.of[static_cast<unsigned char>(k.text[i])] & kValue) || k.text[i] == '"' || k.text[i] == '\'')
      return false;
  return true;
}
static_assert(all_plain(kKnownValues[0]) && all_plain(kKnownValues[1]) && all_plain(kKnownValues[2]) &&
              all_plain(kKnownValues[3]) && all_plain(kKnownValues[4]));

// Where a value that is one of the known values ends at `stop`, or null.
const char *known_end(const char *p, const char *end, char stop) {
  if (p >= end || *p != 'h') return nullptr;
  for (const Known &k : kKnownValues)
    if (static_cast<size_t>(end - p) > k.n && p[k.n] == stop && std::memcmp(p, k.text, k.n) == 0) return p + k.n;
  return nullptr;
}

struct Attr {
  Span name, value;
  Span prefix, local;  // of the name
};

struct Tag {
  Span name;   // as written
  Span local;  // after the prefix
  int ns = kUnsure;
  Attr attrs[kMaxAttrs];
  unsigned nattrs = 0;
  bool empty = false;
};

struct Decl {
  Span prefix;  // empty: the default namespace
  int ns;
  unsigned depth;
};

struct Reader {
  Reader(struct soap *s, const char *from, const char *to) : soap(s), table(s->local_namespaces), p(from), end(to) {}
  struct soap *soap;
  const struct Namespace *table;
  const char *p, *end;
  Decl decls[kMaxDecls];  // the first ndecls in scope
  unsigned ndecls = 0;
  unsigned depth = 0;  // elements open inside the block
  bool cached = false;  // the thread's cache of URIs answers for the table
  // The block's records and texts, moved into context memory in one piece
  // once the block is read; what does not fit goes there at once.
  alignas(8) char scratch[kScratch];
  size_t used = 0;
};

// Room for n bytes (aligned for a record when `record`); null when context
// memory runs out.
void *room(Reader &r, size_t n, bool record) {
  size_t at = record ? (r.used + 7) & ~size_t{7} : r.used;
  if (at + n <= kScratch) {
    r.used = at + n;
    return r.scratch + at;
  }
  return soap_malloc(r.soap, n);
}

// The pointers of record `rec` (of d, in context memory) into the scratch
// area moved by `delta`, its children's too.
void relocate(const Reader &r, const RecordDesc *d, void *rec, ptrdiff_t delta) {
  const auto inside = [&r](const void *p) {
    return p >= static_cast<const void *>(r.scratch) && p < static_cast<const void *>(r.scratch + r.used);
  };
  for (const FieldDesc *f = d->fields; f->name; ++f) {
    void **slot = reinterpret_cast<void **>(static_cast<char *>(rec) + f->off);
    const bool text = f->kind == K_STR && !(f->flags & (F_PTR | F_ARRAY));
    const bool child = f->kind == K_REC && (f->flags & F_PTR) && !(f->flags & F_ARRAY);
    if ((!text && !child) || !*slot) continue;
    if (inside(*slot)) *slot = static_cast<char *>(*slot) + delta;
    if (child) relocate(r, static_cast<const RecordDesc *>(f->aux), *slot, delta);
  }
}

// The entry of the table the runtime gives a declared URI: the first whose
// URI is the same text.  A URI that an entry's pattern takes first makes
// the runtime note it in the table: that stays its reader's business.
// Whether the runtime's pattern match (soap_tag_cmp: letters in either
// case, '-' any one character, '*' any run) may take `text`: a character
// before the pattern's first wildcard that differs in both cases says no.
bool may_match(const char *text, const char *pattern) {
  for (; *pattern && *pattern != '*' && *pattern != '-'; ++pattern, ++text) {
    if (!*text) return true;
    if ((*text | 0x20) != (*pattern | 0x20)) return false;
  }
  return true;
}

int lookup_index(const struct Namespace *table, Span uri) {
  char text[kMaxUri + 1];
  std::memcpy(text, uri.p, uri.n);
  text[uri.n] = '\0';
  for (int i = 0; table[i].id; ++i) {
    if (table[i].ns && std::strcmp(text, table[i].ns) == 0) return i;
    if (table[i].in && may_match(text, table[i].in) && soap_tag_cmp(text, table[i].in) == 0) return kUnsure;
  }
  return kForeign;
}

// The answers of lookup_index for the last URIs a thread looked up in one
// table.  They hold while the table holds the same entries: the same
// count and the same URI and pattern strings (the runtime's context table
// points at the host's table's strings, which nothing rewrites in place).
constexpr unsigned kCachedEntries = 64;
constexpr unsigned kCachedUris = 4;
struct UriCache {
  const struct Namespace *table = nullptr;
  unsigned entries = 0;
  const char *ns[kCachedEntries] = {};
  const char *in[kCachedEntries] = {};
  unsigned uris = 0, next = 0;
  struct {
    size_t n;
    int index;
    char text[kMaxUri];
  } uri[kCachedUris] = {};
};
thread_local UriCache t_uris;

// Whether the thread's cache describes `table`; when it does not, it is
// started afresh for it (false for a table too large to cache).
bool cache_for(const struct Namespace *table) {
  UriCache &c = t_uris;
  if (c.table == table) {
    unsigned i = 0;
    for (; i < c.entries; ++i)
      if (!table[i].id || table[i].ns != c.ns[i] || table[i].in != c.in[i]) break;
    if (i == c.entries && !table[i].id) return true;
  }
  c.table = nullptr;
  c.uris = c.next = 0;
  unsigned n = 0;
  for (; table[n].id; ++n) {
    if (n == kCachedEntries) return false;
    c.ns[n] = table[n].ns;
    c.in[n] = table[n].in;
  }
  c.table = table;
  c.entries = n;
  return true;
}

int table_index(const Reader &r, Span uri) {
  if (uri.n == 0 || uri.n > kMaxUri) return kUnsure;
  if (!r.cached) return lookup_index(r.table, uri);
  UriCache &c = t_uris;
  for (unsigned i = 0; i < c.uris; ++i)
    if (c.uri[i].n == uri.n && std::memcmp(c.uri[i].text, uri.p, uri.n) == 0) return c.uri[i].index;
  const int index = lookup_index(r.table, uri);
  auto &slot = c.uri[c.next];
  c.next = (c.next + 1) % kCachedUris;
  if (c.uris < kCachedUris) ++c.uris;
  slot.n = uri.n;
  slot.index = index;
  std::memcpy(slot.text, uri.p, uri.n);
  return index;
}

// The end of the name at p, split at its colon into *prefix (empty when
// it has none) and *local; null when it has two colons or nothing after one.
const char *scan_name(const char *p, const char *end, Span *prefix, Span *local) {
  const char *name = p, *colon = nullptr;
  for (; p < end && name_char(*p); ++p) {
    if (*p != ':') continue;
    if (colon) return nullptr;
    colon = p;
  }
  if (colon) {
    *prefix = {name, static_cast<size_t>(colon - name)};
    *local = {colon + 1, static_cast<size_t>(p - colon - 1)};
  } else {
    *prefix = {name, 0};
    *local = {name, static_cast<size_t>(p - name)};
  }
  return local->n ? p : nullptr;
}

// The namespace of a name with this prefix: the block's own declarations,
// innermost first, then the runtime's stack.  An attribute without prefix
// has none; an element without one takes the default namespace.
int resolve(const Reader &r, Span prefix, bool attribute) {
  if (attribute && prefix.n == 0) return kNone;
  if (is(prefix, "xml") || is(prefix, "xmlns")) return kUnsure;
  for (unsigned i = r.ndecls; i-- > 0;)
    if (same(r.decls[i].prefix, prefix.p, prefix.n)) return r.decls[i].ns;
  for (const struct soap_nlist *np = r.soap->nlist; np; np = np->next)
    if (std::strlen(np->id) == prefix.n && std::memcmp(np->id, prefix.p, prefix.n) == 0)
      return np->index >= 0 ? np->index : kUnsure;
  return kUnsure;  // undeclared
}

// Whether a name of namespace `ns` and local part `local` is the table's
// `want` ("prefix:local"); *unsure when only the generic reader may say.
bool named(const Reader &r, int ns, Span local, const char *want, bool *unsure) {
  const char *colon = want;
  while (*colon && *colon != ':') ++colon;
  const char *l = *colon ? colon + 1 : want;
  for (size_t i = 0; i < local.n; ++i)
    if (l[i] != local.p[i]) return false;  // the terminator differs from any name character
  if (l[local.n]) return false;
  // Unqualified names in these tables are attributes' only.
  if (!*colon) return ns == kNone;
  if (ns == kUnsure) {
    *unsure = true;
    return false;
  }
  if (ns < 0) return false;
  const char *id = r.table[ns].id;
  for (const char *w = want; w < colon; ++w, ++id)
    if (*id != *w) return false;  // a shorter id ends in a terminator, which differs
  return *id == '\0';
}

// The table entry's prefix of namespace ns is `id`.
bool table_is(const Reader &r, int ns, const char *id) { return ns >= 0 && std::strcmp(r.table[ns].id, id) == 0; }

// Parses the start tag at r.p ('<'), its declarations put in scope one level
// down; false when it holds what only the generic reader may judge.
bool start_tag(Reader &r, Tag &t) {
  const char *p = r.p + 1, *end = r.end;
  if (p >= end || !letter(*p)) return false;
  const char *name = p;
  Span prefix;
  if (!(p = scan_name(p, end, &prefix, &t.local))) return false;
  t.name = {name, static_cast<size_t>(p - name)};
  t.nattrs = 0;
  for (;;) {
    const char *gap = p;
    while (p < end && blank(*p)) ++p;
    if (p >= end) return false;
    if (*p == '>') {
      t.empty = false;
      ++p;
      break;
    }
    if (*p == '/') {
      if (p + 1 >= end || p[1] != '>') return false;
      t.empty = true;
      p += 2;
      break;
    }
    if (p == gap || !letter(*p) || t.nattrs == kMaxAttrs) return false;
    const char *an = p;
    Attr &a = t.attrs[t.nattrs];
    if (!(p = scan_name(p, end, &a.prefix, &a.local))) return false;
    Span aname{an, static_cast<size_t>(p - an)};
    while (p < end && blank(*p)) ++p;
    if (p >= end || *p != '=') return false;
    ++p;
    while (p < end && blank(*p)) ++p;
    if (p >= end || (*p != '"' && *p != '\'')) return false;
    const char quote = *p++;
    const char *v = p;
    if (const char *k = known_end(p, end, quote))
      p = k;
    else if (!(p = value_end(p, end, quote)))
      return false;
    Span value{v, static_cast<size_t>(p - v)};
    ++p;
    for (unsigned i = 0; i < t.nattrs; ++i)
      if (same(t.attrs[i].name, aname.p, aname.n)) return false;
    a.name = aname;
    a.value = value;
    ++t.nattrs;
    if (aname.n >= 5 && std::memcmp(an, "xmlns", 5) == 0) {
      if (aname.n > 5 && (an[5] != ':' || aname.n == 6)) return false;
      if (r.ndecls == kMaxDecls) return false;
      int ns = table_index(r, value);
      if (ns == kUnsure) return false;
      r.decls[r.ndecls++] = {aname.n == 5 ? Span{an, 0} : a.local, ns, r.depth + 1};
    }
  }
  t.ns = resolve(r, prefix, false);
  r.p = p;
  return true;
}

bool is_decl(Span name) { return name.n >= 5 && std::memcmp(name.p, "xmlns", 5) == 0; }

char *copy(Reader &r, Span s) {
  auto *t = static_cast<char *>(room(r, s.n + 1, false));
  if (!t) return nullptr;
  if (s.n) std::memcpy(t, s.p, s.n);
  t[s.n] = '\0';
  return t;
}

inline char *at(void *rec, uint16_t off) { return static_cast<char *>(rec) + off; }

// The attributes of an element read into record d (null: an element of a
// text value, which takes none); `mark` lets the must-understand mark of
// the block itself pass.  False when the generic reader must judge them.
bool read_attributes(Reader &r, const Tag &t, const RecordDesc *d, void *rec, bool mark) {
  for (unsigned i = 0; i < t.nattrs; ++i) {
    const Attr &a = t.attrs[i];
    if (is_decl(a.name)) continue;
    const Span local = a.local;
    int ns = resolve(r, a.prefix, true);
    if (ns == kUnsure) return false;
    // What the runtime reads itself, on every element.
    if (ns == kNone && (is(local, "id") || is(local, "href") || is(local, "ref"))) return false;
    if (table_is(r, ns, "SOAP-ENV")) {
      if (mark && is(local, "mustUnderstand") &&
          (is(a.value, "1") || is(a.value, "true") || is(a.value, "0") || is(a.value, "false")))
        continue;
      return false;
    }
    if (table_is(r, ns, "SOAP-ENC") || table_is(r, ns, "xsi")) return false;
    if (!d) continue;
    for (const FieldDesc *f = d->fields; f->name; ++f) {
      if (!(f->flags & F_ATTR)) continue;
      bool unsure = false;
      if (!named(r, ns, local, f->name, &unsure)) {
        if (unsure) return false;
        continue;
      }
      if (f->kind != K_STR || (f->flags & (F_PTR | F_ARRAY))) return false;
      char **slot = reinterpret_cast<char **>(at(rec, f->off));
      if (*slot || !(*slot = copy(r, a.value))) return false;  // one field, two attributes
      break;
    }
  }
  return true;
}

// Character data at r.p up to the next '<': plain characters only, or only
// blanks when `text` is false.
bool char_data(Reader &r, bool text, Span *out) {
  const char *p = r.p;
  if (text) {
    if (!(p = value_end(p, r.end, '<'))) return false;
  } else {
    while (p < r.end && blank(*p)) ++p;
    if (p >= r.end || *p != '<') return false;
  }
  *out = {r.p, static_cast<size_t>(p - r.p)};
  r.p = p;
  return true;
}

// The end tag at r.p of the element named `name`; its declarations leave
// scope.
bool end_tag(Reader &r, Span name) {
  const char *p = r.p;
  if (r.end - p < 3 || p[0] != '<' || p[1] != '/') return false;
  p += 2;
  if (static_cast<size_t>(r.end - p) < name.n || std::memcmp(p, name.p, name.n) != 0) return false;
  p += name.n;
  while (p < r.end && blank(*p)) ++p;
  if (p >= r.end || *p != '>') return false;
  r.p = p + 1;
  --r.depth;
  while (r.ndecls && r.decls[r.ndecls - 1].depth > r.depth) --r.ndecls;
  return true;
}

// The text of a value element whose start tag `t` has been read.
bool read_text(Reader &r, const Tag &t, char **slot) {
  Span text{nullptr, 0};
  if (t.empty) {
    --r.depth;
    while (r.ndecls && r.decls[r.ndecls - 1].depth > r.depth) --r.ndecls;
  } else if (!char_data(r, true, &text) || !end_tag(r, t.name)) {
    return false;
  }
  return (*slot = copy(r, text)) != nullptr;
}

// The attributes and content of record element `t` (start tag read) into
// rec, up to and including its end tag.
bool read_record(Reader &r, const Tag &t, const RecordDesc *d, void *rec, bool block) {
  if (!read_attributes(r, t, d, rec, block)) return false;
  if (t.empty) {
    --r.depth;
    while (r.ndecls && r.decls[r.ndecls - 1].depth > r.depth) --r.ndecls;
    return true;
  }
  const FieldDesc *text = nullptr;
  for (const FieldDesc *f = d->fields; f->name; ++f) {
    if (!(f->flags & F_TEXT)) continue;
    if (f->kind != K_STR || (f->flags & (F_PTR | F_ARRAY)) || text) return false;
    text = f;
  }
  if (text) {
    Span s;
    char **slot = reinterpret_cast<char **>(at(rec, text->off));
    if (!char_data(r, true, &s) || !(*slot = copy(r, s))) return false;
  }
  uint64_t seen = 0;
  for (;;) {
    Span gap;
    if (!char_data(r, false, &gap) || r.end - r.p < 2) return false;
    if (r.p[1] == '/') return end_tag(r, t.name);
    // A child: one of the named fields not read yet, nothing else.
    Tag c;
    if (r.depth == kMaxDepth || !start_tag(r, c)) return false;
    ++r.depth;
    const FieldDesc *field = nullptr;
    unsigned row = 0;
    for (unsigned i = 0; d->fields[i].name; ++i) {
      const FieldDesc &f = d->fields[i];
      if ((f.flags & (F_ATTR | F_TEXT | F_HIDE)) || f.kind == K_ANY) continue;
      bool unsure = false;
      if (!named(r, c.ns, c.local, f.name, &unsure)) {
        if (unsure) return false;
        continue;
      }
      if (seen & (uint64_t{1} << i)) return false;  // a repeated child: skipped by the generic reader
      field = &f;
      row = i;
      break;
    }
    if (!field || (field->flags & F_ARRAY)) return false;
    void *slot = at(rec, field->off);
    if (field->kind == K_STR && !(field->flags & F_PTR)) {
      if (!read_attributes(r, c, nullptr, nullptr, false) || !read_text(r, c, static_cast<char **>(slot)))
        return false;
    } else if (field->kind == K_REC && (field->flags & F_PTR)) {
      const auto *cd = static_cast<const RecordDesc *>(field->aux);
      void *child = room(r, cd->size, true);
      if (!child) return false;
      std::memset(child, 0, cd->size);
      if (!read_record(r, c, cd, child, false)) return false;
      *static_cast<void **>(slot) = child;
    } else {
      return false;
    }
    seen |= uint64_t{1} << row;
  }
}

// The row of wsse:Security among the SOAP header's fields.
unsigned security_row() {
  for (unsigned i = 0; vesk_desc_SOAP_ENV__Header.fields[i].name; ++i)
    if (vesk_desc_SOAP_ENV__Header.fields[i].off == offsetof(struct SOAP_ENV__Header, wsse__Security)) return i;
  return 0;
}

}  // namespace

int security_block(struct soap *soap, void *header, uint64_t *seen, bool *taken) {
  *taken = false;
  static const unsigned row = security_row();
  const FieldDesc &field = vesk_desc_SOAP_ENV__Header.fields[row];
  if (!direct_security || (*seen & (uint64_t{1} << row)) || soap->peeked || soap->ahead || !soap->local_namespaces ||
      (soap->mode & (SOAP_XML_STRICT | SOAP_XML_IGNORENS | SOAP_XML_DOM | SOAP_ENC_ZLIB | SOAP_ENC_DIME | SOAP_ENC_MIME)) ||
      (soap->mode & SOAP_IO) == SOAP_IO_CHUNK || soap->maxlength > 0 || soap->level + kMaxDepth >= soap->maxlevel)
    return SOAP_OK;
  const char *buf = soap->buf;
  Reader r(soap, buf + soap->bufidx, buf + soap->buflen);
  while (r.p < r.end && blank(*r.p)) ++r.p;
  // A cheap look at the name before anything is parsed.
  static constexpr char kLocal[] = "Security";
  constexpr size_t n = sizeof kLocal - 1;
  const char *q = r.p + 1;
  while (q < r.end && name_char(*q)) ++q;
  if (r.p >= r.end || *r.p != '<' || q - (r.p + 1) < static_cast<ptrdiff_t>(n) || std::memcmp(q - n, kLocal, n) != 0 ||
      (q - (r.p + 1) > static_cast<ptrdiff_t>(n) && q[-static_cast<ptrdiff_t>(n) - 1] != ':'))
    return SOAP_OK;
  r.cached = cache_for(r.table);
  Tag t;
  if (!start_tag(r, t)) return SOAP_OK;
  r.depth = 1;
  bool unsure = false;
  if (!named(r, t.ns, t.local, field.name, &unsure)) return SOAP_OK;
  const RecordDesc *d = &vesk_desc__wsse__Security;
  // The generic reader meets the same shortage of memory.
  void *block = room(r, d->size, true);
  if (!block) return SOAP_OK;
  std::memset(block, 0, d->size);
  if (!read_record(r, t, d, block, true)) return SOAP_OK;
  if (block == r.scratch) {  // the records and texts in context memory
    auto *kept = static_cast<char *>(soap_malloc(soap, r.used));
    if (!kept) return SOAP_OK;
    std::memcpy(kept, r.scratch, r.used);
    block = kept;
    relocate(r, d, block, kept - r.scratch);
  }
  soap->bufidx = static_cast<size_t>(r.p - buf);
  *reinterpret_cast<void **>(static_cast<char *>(header) + field.off) = block;
  *seen |= uint64_t{1} << row;
  *taken = true;
  direct_security_taken.fetch_add(1, std::memory_order_relaxed);
  return SOAP_OK;
}

}  // namespace vesk
