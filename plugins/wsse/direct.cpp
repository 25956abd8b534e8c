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

// A namespace as the runtime resolves it: an entry of the context's table,
// or one of these.
constexpr int kNone = -1;     // an unprefixed attribute: no namespace
constexpr int kForeign = -2;  // a URI the table does not hold
constexpr int kUnsure = -3;   // only the generic reader may judge it

struct Span {
  const char *p = nullptr;
  size_t n = 0;
};

bool same(Span s, const char *t, size_t n) { return s.n == n && std::memcmp(s.p, t, n) == 0; }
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

struct Attr {
  Span name, value;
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
};

// The entry of the table the runtime gives a declared URI: the first whose
// URI is the same text.  A URI that an entry's pattern takes first makes
// the runtime note it in the table: that stays its reader's business.
int table_index(const struct Namespace *table, Span uri) {
  if (uri.n == 0 || uri.n > kMaxUri) return kUnsure;
  char text[kMaxUri + 1];
  std::memcpy(text, uri.p, uri.n);
  text[uri.n] = '\0';
  for (int i = 0; table[i].id; ++i) {
    if (table[i].ns && std::strcmp(text, table[i].ns) == 0) return i;
    if (table[i].in && soap_tag_cmp(text, table[i].in) == 0) return kUnsure;
  }
  return kForeign;
}

Span prefix_of(Span qname, Span *local) {
  const char *colon = static_cast<const char *>(std::memchr(qname.p, ':', qname.n));
  if (!colon) {
    *local = qname;
    return {qname.p, 0};
  }
  *local = {colon + 1, qname.n - static_cast<size_t>(colon + 1 - qname.p)};
  return {qname.p, static_cast<size_t>(colon - qname.p)};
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
  const char *colon = std::strchr(want, ':');
  if (!colon) {
    // Unqualified names in these tables are attributes' only.
    if (ns != kNone) return false;
    return same(local, want, std::strlen(want));
  }
  if (!same(local, colon + 1, std::strlen(colon + 1))) return false;
  if (ns == kUnsure) {
    *unsure = true;
    return false;
  }
  if (ns < 0) return false;
  const char *id = r.table[ns].id;
  return std::strlen(id) == static_cast<size_t>(colon - want) && std::memcmp(id, want, colon - want) == 0;
}

// The table entry's prefix of namespace ns is `id`.
bool table_is(const Reader &r, int ns, const char *id) { return ns >= 0 && std::strcmp(r.table[ns].id, id) == 0; }

// Parses the start tag at r.p ('<'), its declarations put in scope one level
// down; false when it holds what only the generic reader may judge.
bool start_tag(Reader &r, Tag &t) {
  const char *p = r.p + 1, *end = r.end;
  if (p >= end || !letter(*p)) return false;
  const char *name = p;
  while (p < end && name_char(*p)) ++p;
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
    while (p < end && name_char(*p)) ++p;
    Span aname{an, static_cast<size_t>(p - an)};
    while (p < end && blank(*p)) ++p;
    if (p >= end || *p != '=') return false;
    ++p;
    while (p < end && blank(*p)) ++p;
    if (p >= end || (*p != '"' && *p != '\'')) return false;
    const char quote = *p++;
    const char *v = p;
    while (p < end && *p != quote) {
      if (!plain(*p)) return false;
      ++p;
    }
    if (p >= end) return false;
    Span value{v, static_cast<size_t>(p - v)};
    ++p;
    for (unsigned i = 0; i < t.nattrs; ++i)
      if (same(t.attrs[i].name, aname.p, aname.n)) return false;
    t.attrs[t.nattrs++] = {aname, value};
    if (aname.n >= 5 && std::memcmp(an, "xmlns", 5) == 0) {
      if (aname.n > 5 && (an[5] != ':' || aname.n == 6)) return false;
      if (r.ndecls == kMaxDecls) return false;
      int ns = table_index(r.table, value);
      if (ns == kUnsure) return false;
      Span prefix = aname.n == 5 ? Span{an, 0} : Span{an + 6, aname.n - 6};
      r.decls[r.ndecls++] = {prefix, ns, r.depth + 1};
    }
  }
  Span prefix = prefix_of(t.name, &t.local);
  if (t.local.n == 0 || std::memchr(t.local.p, ':', t.local.n)) return false;
  t.ns = resolve(r, prefix, false);
  r.p = p;
  return true;
}

bool is_decl(Span name) { return name.n >= 5 && std::memcmp(name.p, "xmlns", 5) == 0; }

char *copy(struct soap *soap, Span s) {
  auto *t = static_cast<char *>(soap_malloc(soap, s.n + 1));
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
    Span local;
    Span prefix = prefix_of(a.name, &local);
    if (local.n == 0 || std::memchr(local.p, ':', local.n)) return false;
    int ns = resolve(r, prefix, true);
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
      if (*slot || !(*slot = copy(r.soap, a.value))) return false;  // one field, two attributes
      break;
    }
  }
  return true;
}

// Character data at r.p up to the next '<': plain characters only, or only
// blanks when `text` is false.
bool char_data(Reader &r, bool text, Span *out) {
  const char *p = r.p;
  while (p < r.end && *p != '<') {
    if (text ? !plain(*p) : !blank(*p)) return false;
    ++p;
  }
  if (p >= r.end) return false;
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
  Span text;
  if (t.empty) {
    --r.depth;
    while (r.ndecls && r.decls[r.ndecls - 1].depth > r.depth) --r.ndecls;
  } else if (!char_data(r, true, &text) || !end_tag(r, t.name)) {
    return false;
  }
  return (*slot = copy(r.soap, text)) != nullptr;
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
    if (!char_data(r, true, &s) || !(*slot = copy(r.soap, s))) return false;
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
      void *child = soap_malloc(r.soap, cd->size);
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
      (soap->mode & (SOAP_XML_STRICT | SOAP_ENC_ZLIB | SOAP_ENC_DIME | SOAP_ENC_MIME)) ||
      (soap->mode & SOAP_IO) == SOAP_IO_CHUNK || soap->level + kMaxDepth >= soap->maxlevel)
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
  Tag t;
  if (!start_tag(r, t)) return SOAP_OK;
  r.depth = 1;
  bool unsure = false;
  if (!named(r, t.ns, t.local, field.name, &unsure)) return SOAP_OK;
  const RecordDesc *d = &vesk_desc__wsse__Security;
  void *block = soap_malloc(soap, d->size);
  if (!block) return SOAP_OK;  // the generic reader meets the same shortage
  std::memset(block, 0, d->size);
  if (!read_record(r, t, d, block, true)) return SOAP_OK;
  soap->bufidx = static_cast<size_t>(r.p - buf);
  *reinterpret_cast<void **>(static_cast<char *>(header) + field.off) = block;
  *seen |= uint64_t{1} << row;
  *taken = true;
  direct_security_taken.fetch_add(1, std::memory_order_relaxed);
  return SOAP_OK;
}

}  // namespace vesk
