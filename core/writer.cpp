// SPDX-License-Identifier: MIT
// The direct writer (see writer.h).  It mirrors, case by case, what the
// generic writer in codec.cpp asks of the runtime: soap_element_begin_out
// with the attributes set before it, soap_string_out's escaping of texts and
// attribute values, the runtime's number and date formats, literal XML as it
// stands, soap_element_end_out.  tests/core/writer_internal_test.cpp writes
// every record through both and compares the bytes; run it before relying on
// another runtime version.
#include "core/writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

static_assert(GSOAP_VERSION == 208124, "check the direct writer's bytes against the runtime's writer");

namespace vesk {

Text::~Text() { std::free(base_); }

void Text::reset() {
  std::free(base_);
  base_ = end_ = cap_ = nullptr;
  failed_ = false;
}

bool Text::grow(size_t n) {
  if (failed_) return false;
  size_t used = size(), cap = static_cast<size_t>(cap_ - base_);
  size_t want = cap ? cap * 2 : 1024;
  while (want - used < n) want *= 2;
  char *p = static_cast<char *>(std::realloc(base_, want));
  if (!p) {
    failed_ = true;
    return false;
  }
  base_ = p;
  end_ = p + used;
  cap_ = p + want;
  return true;
}

namespace {

constexpr unsigned kMaxDepth = 100;  // as deep as any reader reads

// What the runtime writes as a character reference or entity, by byte: in
// element content (C), in attribute values (A), and for bytes of 8 bits
// unless texts are taken as UTF-8 (H: then they are Latin-1, and written as
// UTF-8 but for the C1 controls, which become references).
enum : uint8_t { C = 1, A = 2, H = 4 };
constexpr auto kEscape = [] {
  struct Table {
    uint8_t c[256];
  } t{};
  for (int b = 0; b < 0x20; ++b) t.c[b] = C | A;
  t.c[static_cast<unsigned char>('\t')] = A;
  t.c[static_cast<unsigned char>('\n')] = A;
  t.c[static_cast<unsigned char>('&')] = C | A;
  t.c[static_cast<unsigned char>('<')] = C | A;
  t.c[static_cast<unsigned char>('>')] = C;
  t.c[static_cast<unsigned char>('"')] = A;
  t.c[0x7F] = C | A;
  for (int b = 0x80; b < 0x100; ++b) t.c[b] = H;
  return t;
}();

inline const char *at(const void *rec, uint16_t off) { return static_cast<const char *>(rec) + off; }

void put_hex_ref(Text &out, unsigned b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char ref[8] = {'&', '#', 'x'};
  size_t n = 3;
  if (b >> 4) ref[n++] = kDigits[b >> 4];
  ref[n++] = kDigits[b & 15];
  ref[n++] = ';';
  out.put(ref, n);
}

// Text s escaped as soap_string_out(soap, s, attribute ? 1 : 0) writes it.
void put_escaped(Text &out, const char *s, uint8_t mask) {
  const auto *p = reinterpret_cast<const unsigned char *>(s);
  for (;;) {
    const unsigned char *run = p;
    while (*p && !(kEscape.c[*p] & mask)) ++p;
    if (p != run) out.put(reinterpret_cast<const char *>(run), static_cast<size_t>(p - run));
    unsigned char b = *p;
    if (!b) return;
    ++p;
    switch (b) {
      case '&': out.put("&amp;", 5); break;
      case '<': out.put("&lt;", 4); break;
      case '>': out.put("&gt;", 4); break;
      case '"': out.put("&quot;", 6); break;
      default:
        if (b >= 0xA0) {
          // A Latin-1 letter, as UTF-8.
          const char utf8[2] = {static_cast<char>(0xC0 | b >> 6), static_cast<char>(0x80 | (b & 0x3F))};
          out.put(utf8, 2);
        } else {
          put_hex_ref(out, b);
        }
        break;
    }
  }
}

// Records are written as start tag (attributes included), content and end
// tag, even when they hold nothing; a text element with an empty text is an
// empty-element tag, as the runtime's soap_element_empty writes it.
struct Writer {
  Writer(struct soap *s, Text &o, bool utf8)
      : soap(s),
        out(o),
        content(static_cast<uint8_t>(C | (utf8 ? 0 : H))),
        attribute(static_cast<uint8_t>(A | (utf8 ? 0 : H))),
        runtime_floats(s->float_format && std::strcmp(s->float_format, "%.9G") == 0) {}

  struct soap *soap;
  Text &out;
  uint8_t content;    // escape mask of element content
  uint8_t attribute;  // escape mask of attribute values
  bool runtime_floats;
  // The runtime keeps one attribute list per context, in the order names
  // were first set, and writes an element's attributes in that order:
  // `names` is that list as it stands and grows here, from `known` on the
  // names this record adds.
  static constexpr unsigned kMaxNames = 64;
  const char *names[kMaxNames];
  unsigned count = 0, known = 0;
  // The attributes of the element being opened.
  static constexpr unsigned kMaxAttrs = 16;
  // Their values go to `values` as written, at once: some texts the
  // runtime formats live only until its next conversion.
  struct Attr {
    unsigned order;
    const char *name;
    size_t off, n;  // the value in `values`
  } attrs[kMaxAttrs];
  unsigned nattrs = 0;
  Text values;

  // The position of `name` in the runtime's list; appended when new.
  int order_of(const char *name, unsigned *order) {
    for (unsigned i = 0; i < count; ++i)
      if (names[i] == name) return *order = i, SOAP_OK;
    for (unsigned i = 0; i < count; ++i) {
      if (std::strcmp(names[i], name) != 0) continue;
      names[i] = name;  // found by pointer from now on
      *order = i;
      return SOAP_OK;
    }
    if (count == kMaxNames) return kNotDirect;
    names[count] = name;
    *order = count++;
    return SOAP_OK;
  }
  int take_list() {
    for (const struct soap_attribute *a = soap->attributes; a; a = a->next) {
      if (a->visible || count == kMaxNames) return kNotDirect;
      names[count++] = a->name;
    }
    known = count;
    return SOAP_OK;
  }
  // Enter the names this record added into the runtime's list, as the
  // runtime's own writer would have, so that later elements it writes
  // order theirs alike.
  int give_list() {
    if (known == count) return SOAP_OK;
    for (unsigned i = known; i < count; ++i)
      if (soap_set_attr(soap, names[i], "", 1)) return soap->error;
    soap_clr_attr(soap);
    return SOAP_OK;
  }

  // The start tag's name; its length, for the end tag.
  size_t start(const char *tag) {
    size_t n = std::strlen(tag);
    out.put('<');
    out.put(tag, n);
    return n;
  }
  void end(const char *tag, size_t n) {
    out.put("</", 2);
    out.put(tag, n);
    out.put('>');
  }
  void text_element(const char *tag, const char *s) {
    if (!*s) {
      start(tag);
      out.put("/>", 2);
      return;
    }
    size_t n = start(tag);
    out.put('>');
    put_escaped(out, s, content);
    end(tag, n);
  }
  void raw_element(const char *tag, const char *s, size_t len) {
    size_t n = start(tag);
    out.put('>');
    out.put(s, len);
    end(tag, n);
  }
  template <typename T>
  void number_element(const char *tag, T v) {
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    raw_element(tag, digits, static_cast<size_t>(r.ptr - digits));
  }

  // The runtime's "%.9G" of the value as a double, its NaN and INF texts.
  static size_t format_float(char *buf, size_t cap, float v) {
    if (std::isnan(v)) return std::strlen(std::strcpy(buf, "NaN"));
    if (std::isinf(v)) return std::strlen(std::strcpy(buf, v > 0 ? "INF" : "-INF"));
    // A whole number of fewer than ten digits is its digits (no exponent,
    // no point); the usual value, at a fraction of the general form's cost.
    // Negative zero keeps its sign.
    if (v > -1e9f && v < 1e9f && v == static_cast<float>(static_cast<long>(v)) && (v != 0 || !std::signbit(v)))
      return static_cast<size_t>(std::to_chars(buf, buf + cap, static_cast<long>(v)).ptr - buf);
    auto r = std::to_chars(buf, buf + cap, static_cast<double>(v), std::chars_format::general, 9);
    for (char *c = buf; c != r.ptr; ++c)
      if (*c == 'e') *c = 'E';
    return static_cast<size_t>(r.ptr - buf);
  }

  int value(const FieldDesc &f, const void *v, unsigned depth);
  int field(const FieldDesc &f, const void *rec, unsigned depth);
  int attribute_of(const FieldDesc &f, const void *rec);
  int record(const char *tag, const void *p, const RecordDesc *d, unsigned depth);
};

int Writer::value(const FieldDesc &f, const void *v, unsigned depth) {
  switch (f.kind) {
    case K_INT: number_element(f.name, *static_cast<const int *>(v)); return SOAP_OK;
    case K_UINT: number_element(f.name, *static_cast<const unsigned *>(v)); return SOAP_OK;
    case K_U64: number_element(f.name, static_cast<unsigned long long>(*static_cast<const ULONG64 *>(v))); return SOAP_OK;
    case K_FLOAT: {
      if (!runtime_floats) return kNotDirect;
      char buf[40];
      raw_element(f.name, buf, format_float(buf, sizeof buf, *static_cast<const float *>(v)));
      return SOAP_OK;
    }
    case K_DT: {
      const char *t = soap_dateTime2s(soap, *static_cast<const time_t *>(v));
      if (!t) return soap->error ? soap->error : SOAP_EOM;
      text_element(f.name, t);
      return SOAP_OK;
    }
    case K_BOOL: {
      bool on = *static_cast<const int *>(v) != 0;
      raw_element(f.name, on ? "true" : "false", on ? 4 : 5);
      return SOAP_OK;
    }
    case K_ENUM: {
      const char *t = enum_to_s(soap, static_cast<const EnumDesc *>(f.aux), *static_cast<const int *>(v));
      if (t) text_element(f.name, t);
      return t ? SOAP_OK : kNotDirect;
    }
    case K_STR:
    case K_TOKEN: {
      const char *t = *static_cast<char *const *>(v);
      if (t) text_element(f.name, t);
      return SOAP_OK;
    }
    case K_QNAME: {
      const char *q = *static_cast<char *const *>(v);
      if (!q) return SOAP_OK;
      const char *t = soap_QName2s(soap, q);
      if (!t) return kNotDirect;
      text_element(f.name, t);
      return SOAP_OK;
    }
    case K_HEX: {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      const auto *h = static_cast<const struct xsd__hexBinary *>(v);
      size_t n = start(f.name);
      out.put('>');
      if (h->__ptr && h->__size > 0) {
        char *d = out.room(2 * static_cast<size_t>(h->__size));
        if (!d) return SOAP_EOM;
        for (int i = 0; i < h->__size; ++i) {
          *d++ = kDigits[h->__ptr[i] >> 4];
          *d++ = kDigits[h->__ptr[i] & 15];
        }
        out.commit(2 * static_cast<size_t>(h->__size));
      }
      end(f.name, n);
      return SOAP_OK;
    }
    case K_REC:
      return record(f.name, v, static_cast<const RecordDesc *>(f.aux), depth + 1);
    case K_ANY: {
      const char *lit = *static_cast<char *const *>(v);
      if (lit) out.put(lit, std::strlen(lit));
      return SOAP_OK;
    }
    default: return SOAP_OK;
  }
}

int Writer::field(const FieldDesc &f, const void *rec, unsigned depth) {
  const void *v = at(rec, f.off);
  if (f.flags & F_MU) return kNotDirect;
  if (f.flags & F_ARRAY) {
    int n = *reinterpret_cast<const int *>(at(rec, count_offset(f)));
    const char *arr = *static_cast<const char *const *>(v);
    if (!arr) return SOAP_OK;
    size_t sz;
    switch (f.kind) {
      case K_INT: case K_BOOL: case K_ENUM: sz = sizeof(int); break;
      case K_UINT: sz = sizeof(unsigned); break;
      case K_U64: sz = sizeof(ULONG64); break;
      case K_FLOAT: sz = sizeof(float); break;
      case K_DT: sz = sizeof(time_t); break;
      case K_HEX: sz = sizeof(struct xsd__hexBinary); break;
      case K_REC: sz = (f.flags & F_PTR) ? sizeof(void *) : static_cast<const RecordDesc *>(f.aux)->size; break;
      default: sz = sizeof(char *); break;
    }
    for (int i = 0; i < n; ++i) {
      const void *e = arr + i * sz;
      if ((f.flags & F_PTR) && !(e = *static_cast<const void *const *>(e))) continue;
      if (int rc = value(f, e, depth)) return rc;
    }
    return SOAP_OK;
  }
  if (f.flags & F_PTR) {
    v = *static_cast<const void *const *>(v);
    if (!v) return SOAP_OK;  // nothing outside the nil mode
  }
  return value(f, v, depth);
}

int Writer::attribute_of(const FieldDesc &f, const void *rec) {
  const void *v = at(rec, f.off);
  if (nattrs == kMaxAttrs) return kNotDirect;
  const char *text = nullptr;
  char buf[40];
  size_t n = 0;
  if (f.kind == K_STR) {
    if (!(text = *static_cast<char *const *>(v))) return SOAP_OK;
  } else if (f.kind == K_QNAME) {
    const char *q = *static_cast<char *const *>(v);
    if (!q) return SOAP_OK;
    if (!(text = soap_QName2s(soap, q))) return kNotDirect;
  } else if (f.kind == K_ANY) {
    // Extension attributes go through the runtime's attribute list.
    return *static_cast<char *const *>(v) ? kNotDirect : SOAP_OK;
  } else {
    if (f.flags & F_PTR) v = *static_cast<const void *const *>(v);
    if (!v) return SOAP_OK;
    switch (f.kind) {
      case K_INT: n = static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, *static_cast<const int *>(v)).ptr - buf); break;
      case K_UINT:
        n = static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, *static_cast<const unsigned *>(v)).ptr - buf);
        break;
      case K_FLOAT:
        if (!runtime_floats) return kNotDirect;
        n = format_float(buf, sizeof buf, *static_cast<const float *>(v));
        break;
      case K_DT:
        if (!(text = soap_dateTime2s(soap, *static_cast<const time_t *>(v)))) return kNotDirect;
        break;
      case K_BOOL: text = *static_cast<const int *>(v) ? "true" : "false"; break;
      case K_ENUM:
        if (!(text = enum_to_s(soap, static_cast<const EnumDesc *>(f.aux), *static_cast<const int *>(v))))
          return kNotDirect;
        break;
      default: return SOAP_OK;
    }
  }
  Attr &a = attrs[nattrs];
  a.name = f.name;
  a.off = values.size();
  if (text)
    put_escaped(values, text, attribute);
  else
    values.put(buf, n);
  a.n = values.size() - a.off;
  if (int rc = order_of(f.name, &a.order)) return rc;
  ++nattrs;
  return SOAP_OK;
}

int Writer::record(const char *tag, const void *p, const RecordDesc *d, unsigned depth) {
  if (!p) return SOAP_OK;
  if (depth > kMaxDepth) return kNotDirect;
  const Hooks *hooks = d->hooks;
  if (hooks && (hooks->out || hooks->attrs)) return kNotDirect;
  const size_t tag_len = start(tag);
  nattrs = 0;
  values.clear();
  for (const FieldDesc *f = d->fields; f->name; ++f)
    if (f->flags & F_ATTR)
      if (int rc = attribute_of(*f, p)) return rc;
  if (nattrs) {
    // In the runtime's order (a few at most: insertion sort).
    for (unsigned i = 1; i < nattrs; ++i)
      for (unsigned j = i; j && attrs[j - 1].order > attrs[j].order; --j) std::swap(attrs[j - 1], attrs[j]);
    for (unsigned i = 0; i < nattrs; ++i) {
      const Attr &a = attrs[i];
      out.put(' ');
      out.put(a.name, std::strlen(a.name));
      out.put("=\"", 2);
      if (a.n) out.put(values.data() + a.off, a.n);
      out.put('"');
    }
  }
  out.put('>');
  for (const FieldDesc *f = d->fields; f->name; ++f) {
    if (f->flags & (F_ATTR | F_HIDE)) continue;
    if (f->flags & F_TEXT) {
      const char *t = *reinterpret_cast<const char *const *>(at(p, f->off));
      if (!t) continue;
      if (f->kind == K_ANY)
        out.put(t, std::strlen(t));
      else
        put_escaped(out, t, content);
    } else if (int rc = field(*f, p, depth)) {
      return rc;
    }
  }
  end(tag, tag_len);
  return SOAP_OK;
}

}  // namespace

bool direct_output(const struct soap *soap) {
  constexpr soap_mode kOwn = SOAP_XML_INDENT | SOAP_XML_CANONICAL | SOAP_XML_DEFAULTNS | SOAP_XML_NIL |
                             SOAP_XML_DOM | SOAP_XML_GRAPH | SOAP_ENC_DIME | SOAP_ENC_MIME | SOAP_ENC_MTOM |
                             SOAP_C_MBSTRING | SOAP_C_NILSTRING;
  // A pending must-understand mark belongs to the next element the runtime
  // opens.
  return !(soap->mode & kOwn) && !soap->encodingStyle && !soap->feltbegout && !soap->feltendout &&
         !soap->mustUnderstand;
}

int render_record(struct soap *soap, Text &out, const char *tag, const void *p, const RecordDesc *d, bool last) {
  if (!direct_output(soap)) return kNotDirect;
  Writer w(soap, out, (soap->mode & SOAP_C_UTFSTRING) != 0);
  int rc = w.take_list();
  if (rc == SOAP_OK) rc = w.record(tag, p, d, 0);
  if (rc == SOAP_OK && (!out.ok() || !w.values.ok())) rc = SOAP_EOM;
  return rc == SOAP_OK && !last ? w.give_list() : rc;
}

int open_envelope(struct soap *soap) {
  // The declarations go on the first element of a message only.
  if (!direct_output(soap) || soap->ns || !soap->local_namespaces) return soap_envelope_begin_out(soap);
  const uint8_t mask = static_cast<uint8_t>(A | ((soap->mode & SOAP_C_UTFSTRING) ? 0 : H));
  // A thread's contexts declare the same table message after message: the
  // declarations rendered last are reused while the table's prefixes and
  // URIs (compared as texts: a table may be freed and another one take its
  // place) and the escaping are the same.
  struct Rendered {
    uint8_t mask = 0;
    Text names;  // every declared prefix and URI, each ending in a zero byte
    Text decls;
  };
  static thread_local Rendered last;
  bool same = last.mask == mask && last.decls.size();
  const char *k = last.names.data(), *const k_end = k + last.names.size();
  for (const struct Namespace *ns = soap->local_namespaces; same && ns->id; ++ns) {
    const char *uri = ns->out ? ns->out : ns->ns;
    if (!*ns->id || !uri || !*uri) continue;
    for (const char *t : {ns->id, uri}) {
      size_t n = std::strlen(t) + 1;
      if (static_cast<size_t>(k_end - k) < n || std::memcmp(k, t, n) != 0) {
        same = false;
        break;
      }
      k += n;
    }
  }
  if (!same || k != k_end) {
    last.mask = mask;
    last.names.clear();
    last.decls.clear();
    // Prefixes without a URI are not declared, as the runtime skips them.
    for (const struct Namespace *ns = soap->local_namespaces; ns->id; ++ns) {
      const char *uri = ns->out ? ns->out : ns->ns;
      if (!*ns->id || !uri || !*uri) continue;
      const size_t id_len = std::strlen(ns->id);
      last.names.put(ns->id, id_len + 1);
      last.names.put(uri, std::strlen(uri) + 1);
      last.decls.put(" xmlns:", 7);
      last.decls.put(ns->id, id_len);
      last.decls.put("=\"", 2);
      put_escaped(last.decls, uri, mask);
      last.decls.put('"');
    }
    if (!last.names.ok() || !last.decls.ok()) {
      last.names.reset();
      last.decls.reset();
      return soap->error = SOAP_EOM;
    }
  }
  const Text &decls = last.decls;
  // The runtime opens the element against an empty table (so declares
  // nothing itself and marks the declarations done), the declarations
  // follow, then the attributes set for the element and the tag's end.
  struct Namespace none[1] = {{nullptr, nullptr, nullptr, nullptr}};
  struct Namespace *table = soap->local_namespaces;
  soap->local_namespaces = none;
  soap->part = SOAP_IN_ENVELOPE;
  int rc = soap_element(soap, "SOAP-ENV:Envelope", 0, nullptr);
  soap->local_namespaces = table;
  if (rc) return rc;
  if (soap_send_raw(soap, decls.data(), decls.size())) return soap->error;
  return soap_element_start_end_out(soap, nullptr);
}

}  // namespace vesk
