// SPDX-License-Identifier: MIT
// The generic record reader and writer.
#include "core/codec.h"

#include <cstring>

namespace vesk {
namespace {

constexpr long kTokenMax = 64;
// XML nesting depth beyond which no record is read (ONVIF messages stay
// within about 20).
constexpr unsigned kMaxRecordNesting = 100;

constexpr struct soap_code_map kBoolMap[] = {{0, "false"}, {1, "true"}, {0, nullptr}};

inline char *at(void *rec, uint16_t off) { return static_cast<char *>(rec) + off; }
inline const char *at(const void *rec, uint16_t off) { return static_cast<const char *>(rec) + off; }

inline bool strict(const struct soap *soap) { return (soap->mode & SOAP_XML_STRICT) != 0; }

// A named child element (not an attribute, the text content, an extension
// wildcard or an in-memory field).
bool is_element_field(const FieldDesc &f) {
  return !(f.flags & (F_ATTR | F_TEXT | F_HIDE)) && f.kind != K_ANY;
}
// The element wildcard: extension elements kept as literal XML.
bool is_element_wildcard(const FieldDesc &f) {
  return f.kind == K_ANY && !(f.flags & (F_ATTR | F_TEXT));
}

// Storage size of one value of a field, for arrays and pointers.
size_t value_size(const FieldDesc &f) {
  switch (f.kind) {
    case K_INT: case K_BOOL: case K_ENUM: return sizeof(int);
    case K_UINT: return sizeof(unsigned);
    case K_U64: return sizeof(ULONG64);
    case K_FLOAT: return sizeof(float);
    case K_DT: return sizeof(time_t);
    case K_HEX: return sizeof(struct xsd__hexBinary);
    case K_REC:
      // An array of pointers to records holds pointers.
      return (f.flags & F_PTR) ? sizeof(void *) : static_cast<const RecordDesc *>(f.aux)->size;
    default: return sizeof(char *);
  }
}

// Where a single value goes: the field itself, or a fresh value in context
// memory whose address is stored in the pointer field.
void *value_slot(struct soap *soap, const FieldDesc &f, void *rec) {
  if (!(f.flags & F_PTR)) return at(rec, f.off);
  void *v = soap_malloc(soap, value_size(f));
  if (!v) {
    soap->error = SOAP_EOM;
    return nullptr;
  }
  std::memset(v, 0, value_size(f));
  *reinterpret_cast<void **>(at(rec, f.off)) = v;
  return v;
}

// Text of an enumeration or boolean element: open, check the type, convert.
int read_coded_element(struct soap *soap, const FieldDesc &f, int *out) {
  const EnumDesc *e = f.kind == K_ENUM ? static_cast<const EnumDesc *>(f.aux) : nullptr;
  if (soap_element_begin_in(soap, f.name, 0, e ? e->type : nullptr)) return soap->error;
  if (!e && *soap->type) {
    const char *colon = std::strchr(soap->type, ':');
    if (std::strcmp(colon ? colon : soap->type, ":boolean") != 0) return soap->error = SOAP_TYPE;
  }
  const char *text = soap->body ? soap_value(soap) : "";
  if (!text) return soap->error;
  int code = 0;
  if ((e ? s_to_enum(soap, text, e, &code) : s_to_bool(soap, text, &code)) != SOAP_OK)
    return soap->error;
  *out = code;
  if (soap->body && soap_element_end_in(soap, f.name)) return soap->error;
  return SOAP_OK;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Bytes of a hexBinary text: surrounding white space allowed, an even number
// of hex digits in between (the runtime's own hex readers stop quietly at a
// stray character).
int decode_hex(struct soap *soap, const char *text, struct xsd__hexBinary *out) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (space(*text)) ++text;
  size_t n = std::strlen(text);
  while (n && space(text[n - 1])) --n;
  if (n % 2) return soap->error = SOAP_TYPE;
  if (!n) return SOAP_OK;
  auto *bytes = static_cast<unsigned char *>(soap_malloc(soap, n / 2));
  if (!bytes) return soap->error = SOAP_EOM;
  for (size_t i = 0; i < n; i += 2) {
    int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
    if (hi < 0 || lo < 0) return soap->error = SOAP_TYPE;
    bytes[i / 2] = static_cast<unsigned char>(hi << 4 | lo);
  }
  out->__ptr = bytes;
  out->__size = static_cast<int>(n / 2);
  return SOAP_OK;
}

// A hexBinary element: no xsi:type but the field's own type name or any
// prefix followed by ":hexBinary"; the text decoded into bytes.
int read_hex_element(struct soap *soap, const FieldDesc &f, struct xsd__hexBinary *out) {
  if (soap_element_begin_in(soap, f.name, 0, nullptr)) return soap->error;
  if (*soap->type) {
    const char *own = static_cast<const char *>(f.aux);
    const char *colon = std::strchr(soap->type, ':');
    if ((!own || soap_match_tag(soap, soap->type, own)) && std::strcmp(colon ? colon : soap->type, ":hexBinary") != 0)
      return soap->error = SOAP_TYPE;
  }
  out->__ptr = nullptr;
  out->__size = 0;
  if (!soap->body) return SOAP_OK;
  const char *text = soap_string_in(soap, 1, 0, -1, nullptr);
  if (!text || decode_hex(soap, text, out)) return soap->error;
  return soap_element_end_in(soap, f.name);
}

// Read one element value of field f into slot (which is the value itself, or
// for texts the char* to fill).  Returns 0 or the error code.
int read_value(struct soap *soap, const FieldDesc &f, void *slot) {
  switch (f.kind) {
    case K_INT:
      return soap_inint(soap, f.name, static_cast<int *>(slot), "xsd:int", kTypeInt) ? 0 : soap->error;
    case K_UINT:
      return soap_inunsignedInt(soap, f.name, static_cast<unsigned *>(slot), "xsd:unsignedInt", kTypeUInt)
                 ? 0 : soap->error;
    case K_U64:
      return soap_inULONG64(soap, f.name, static_cast<ULONG64 *>(slot), "xsd:unsignedLong", kTypeULong64)
                 ? 0 : soap->error;
    case K_FLOAT:
      return soap_infloat(soap, f.name, static_cast<float *>(slot), "xsd:float", kTypeFloat) ? 0 : soap->error;
    case K_DT:
      return soap_indateTime(soap, f.name, static_cast<time_t *>(slot), "xsd:dateTime", kTypeDateTime)
                 ? 0 : soap->error;
    case K_BOOL:
    case K_ENUM:
      return read_coded_element(soap, f, static_cast<int *>(slot));
    case K_HEX:
      return read_hex_element(soap, f, static_cast<struct xsd__hexBinary *>(slot));
    case K_STR:
      return soap_instring(soap, f.name, static_cast<char **>(slot), nullptr, kTypeString, 1, 0, -1, nullptr)
                 ? 0 : soap->error;
    case K_TOKEN:
      return soap_instring(soap, f.name, static_cast<char **>(slot), nullptr, kTypeString, 1, 0, kTokenMax,
                           nullptr)
                 ? 0 : soap->error;
    case K_QNAME:
      return soap_instring(soap, f.name, static_cast<char **>(slot), nullptr, kTypeQName, 2, 0, -1, nullptr)
                 ? 0 : soap->error;
    case K_REC: {
      const auto *d = static_cast<const RecordDesc *>(f.aux);
      // An array entry or a record held in place is read into its slot.
      if (!(f.flags & F_PTR)) return read_record(soap, f.name, slot, d, d->type, false) ? 0 : soap->error;
      return read_record_ptr(soap, f.name, static_cast<void **>(slot), d, d->type) ? 0 : soap->error;
    }
    default:
      return soap->error = SOAP_TAG_MISMATCH;
  }
}

int read_attribute(struct soap *soap, const FieldDesc &f, void *rec) {
  const char *v = soap_attr_value(soap, f.name, 1, f.min > 0 ? 1 : 0);
  if (soap->error) return soap->error;
  if (!v) return SOAP_OK;
  if (f.kind == K_ANY) {
    if (*v) *reinterpret_cast<char **>(at(rec, f.off)) = soap_strdup(soap, v);
    return SOAP_OK;
  }
  if (f.kind == K_STR) return soap_s2char(soap, v, reinterpret_cast<char **>(at(rec, f.off)), 1, 0, -1, nullptr);
  if (f.kind == K_QNAME) return soap_s2QName(soap, v, reinterpret_cast<char **>(at(rec, f.off)), 0, -1, nullptr);
  void *slot = value_slot(soap, f, rec);
  if (!slot) return soap->error;
  switch (f.kind) {
    case K_INT: return soap_s2int(soap, v, static_cast<int *>(slot));
    case K_UINT: return soap_s2unsignedInt(soap, v, static_cast<unsigned *>(slot));
    case K_FLOAT: return soap_s2float(soap, v, static_cast<float *>(slot));
    case K_DT: return soap_s2dateTime(soap, v, static_cast<time_t *>(slot));
    case K_BOOL: return s_to_bool(soap, v, static_cast<int *>(slot));
    case K_ENUM: return s_to_enum(soap, v, static_cast<const EnumDesc *>(f.aux), static_cast<int *>(slot));
    default: return SOAP_OK;
  }
}

// Growing arrays of one record read, one block per repeated field.
struct Arrays {
  struct soap_blist *list[kMaxArrays] = {};
  int count[kMaxArrays] = {};
};

// Read the child that matched repeated field f (array index ai).
int read_array_entry(struct soap *soap, const FieldDesc &f, Arrays &arrays, unsigned ai) {
  if (!arrays.list[ai] && !(arrays.list[ai] = soap_alloc_block(soap))) return soap->error = SOAP_EOM;
  size_t sz = f.kind == K_ANY ? sizeof(char *) : value_size(f);
  void *entry = soap_push_block_max(soap, arrays.list[ai], sz);
  if (!entry) return soap->error ? soap->error : (soap->error = SOAP_EOM);
  std::memset(entry, 0, sz);
  ++arrays.count[ai];
  if (f.kind == K_ANY)
    return soap_inliteral(soap, "-any", static_cast<char **>(entry)) ? 0 : soap->error;
  return read_value(soap, f, entry);
}

int finish_arrays(struct soap *soap, const RecordDesc *d, void *rec, Arrays &arrays) {
  unsigned ai = 0;
  for (const FieldDesc *f = d->fields; f->name; ++f) {
    if (!(f->flags & F_ARRAY)) continue;
    struct soap_blist *b = arrays.list[ai];
    int n = arrays.count[ai++];
    void *arr = nullptr;
    if (b) {
      arr = n ? soap_save_block(soap, b, nullptr, 1) : nullptr;
      if (!n) soap_end_block(soap, b);
      if (n && !arr) return soap->error = SOAP_EOM;
    }
    *reinterpret_cast<int *>(at(rec, count_offset(*f))) = n;
    *reinterpret_cast<void **>(at(rec, f->off)) = arr;
  }
  return SOAP_OK;
}

// The text content of a simple-content record, or the literal mixed content,
// read before any child element.
int read_text_fields(struct soap *soap, const RecordDesc *d, void *rec) {
  for (const FieldDesc *f = d->fields; f->name; ++f) {
    if (!(f->flags & F_TEXT)) continue;
    char **slot = reinterpret_cast<char **>(at(rec, f->off));
    if (f->kind == K_ANY) {
      // The runtime hands back the whole remaining content as one literal.
      if (!soap_inliteral(soap, "-mixed", slot) && soap->error != SOAP_NO_TAG) return soap->error;
      soap->error = SOAP_OK;
    } else if (!(*slot = soap_string_in(soap, 1, 0, f->kind == K_TOKEN ? kTokenMax : -1, nullptr))) {
      return soap->error;
    }
  }
  return SOAP_OK;
}

// Consume a nil or href element whose start tag has been peeked, with any
// content it carries; its field keeps its default.
int consume_nil(struct soap *soap, const char *tag) {
  if (soap_element_begin_in(soap, tag, 1, nullptr)) return soap->error;
  return soap->body ? soap_element_end_in(soap, tag) : SOAP_OK;
}

// What one child element of a record read so far has filled.
struct ChildState {
  uint64_t seen = 0;  // single-valued fields already read, by row
  Arrays arrays;      // entries of the repeated fields, by array index
};

// Offer the peeked child to the named fields in row order; the first that
// matches takes it.  *taken tells whether one did.
int take_named(struct soap *soap, const RecordDesc *d, void *rec, ChildState &st, bool *taken) {
  *taken = false;
  if (soap->other) return SOAP_OK;
  unsigned ai = 0;
  for (unsigned i = 0; d->fields[i].name; ++i) {
    const FieldDesc &f = d->fields[i];
    bool array = (f.flags & F_ARRAY) != 0;
    unsigned my_ai = array ? ai++ : 0;
    if (!is_element_field(f)) continue;
    if (!array && (st.seen & (uint64_t{1} << i))) continue;
    if (soap_match_tag(soap, soap->tag, f.name)) continue;
    soap->error = SOAP_OK;
    int rc;
    if (array) {
      rc = read_array_entry(soap, f, st.arrays, my_ai);
    } else if ((f.flags & F_PTR) && f.kind != K_REC && (soap->null || *soap->href == '#')) {
      // A nil or reference-only element for a value held by pointer leaves
      // the pointer null, as for a record: the handler sees it absent.
      rc = consume_nil(soap, f.name);
    } else {
      void *slot = f.kind == K_REC ? at(rec, f.off) : value_slot(soap, f, rec);
      rc = slot ? read_value(soap, f, slot) : soap->error;
    }
    if (rc == SOAP_TAG_MISMATCH) continue;
    if (rc) return rc;
    st.seen |= uint64_t{1} << i;
    *taken = true;
    return SOAP_OK;
  }
  return SOAP_OK;
}

// Keep the child as literal XML in the element wildcard, if the record has
// one that can still take it: a list takes any number, a single one the first.
int take_wildcard(struct soap *soap, const RecordDesc *d, void *rec, ChildState &st, bool *taken) {
  *taken = false;
  unsigned ai = 0;
  for (unsigned i = 0; d->fields[i].name; ++i) {
    const FieldDesc &f = d->fields[i];
    bool array = (f.flags & F_ARRAY) != 0;
    unsigned my_ai = array ? ai++ : 0;
    if (!is_element_wildcard(f)) continue;
    if (array) {
      if (read_array_entry(soap, f, st.arrays, my_ai)) return soap->error;
    } else {
      if (st.seen & (uint64_t{1} << i)) return SOAP_OK;
      if (!soap_inliteral(soap, "-any", reinterpret_cast<char **>(at(rec, f.off)))) return soap->error;
      st.seen |= uint64_t{1} << i;
    }
    *taken = true;
    return SOAP_OK;
  }
  return SOAP_OK;
}

// Strict mode: every required element read, every array at its least count.
int check_occurrence(struct soap *soap, const RecordDesc *d, const void *rec, uint64_t seen) {
  for (unsigned i = 0; d->fields[i].name; ++i) {
    const FieldDesc &f = d->fields[i];
    if (!f.min || !is_element_field(f)) continue;
    if (f.flags & F_ARRAY) {
      if (*reinterpret_cast<const int *>(at(rec, count_offset(f))) < f.min) return soap->error = SOAP_OCCURS;
    } else if (!(seen & (uint64_t{1} << i))) {
      return soap->error = SOAP_OCCURS;
    }
  }
  return SOAP_OK;
}

// Children of an opened record element, up to and including its end tag:
// each is taken by a named field, else by the element wildcard, else skipped.
int read_content(struct soap *soap, const char *tag, const RecordDesc *d, void *rec, DirectChild direct) {
  if (read_text_fields(soap, d, rec)) return soap->error;
  ChildState st;
  for (;;) {
    if (direct) {
      bool taken = false;
      if (direct(soap, rec, &st.seen, &taken)) return soap->error;
      if (taken) continue;
    }
    if (soap_peek_element(soap)) {
      if (soap->error == SOAP_NO_TAG) break;
      return soap->error;
    }
    bool taken = false;
    if (take_named(soap, d, rec, st, &taken)) return soap->error;
    if (!taken && take_wildcard(soap, d, rec, st, &taken)) return soap->error;
    if (taken) continue;
    soap->error = SOAP_TAG_MISMATCH;
    if (skip_element(soap)) {
      if (soap->error == SOAP_NO_TAG) break;
      return soap->error;
    }
  }
  soap->error = SOAP_OK;
  if (finish_arrays(soap, d, rec, st.arrays) || soap_element_end_in(soap, tag)) return soap->error;
  return strict(soap) ? check_occurrence(soap, d, rec, st.seen) : SOAP_OK;
}

// An element whose start tag has just been read.
void *read_opened(struct soap *soap, const char *tag, void *p, const RecordDesc *d) {
  // The reader recurses once per nested record: bound it well below what a
  // small thread stack holds, whatever nesting the runtime itself allows.
  if (soap->level > kMaxRecordNesting) {
    soap->error = SOAP_LEVEL;
    return nullptr;
  }
  p = soap_id_enter(soap, soap->id, p, d->id, d->size, nullptr, nullptr, nullptr, nullptr);
  if (!p) return nullptr;
  default_record(d, p);
  for (const FieldDesc *f = d->fields; f->name; ++f)
    if ((f->flags & F_ATTR) && read_attribute(soap, *f, p)) return nullptr;
  if (d->hooks && d->hooks->in ? d->hooks->in(soap, tag, p) : read_children(soap, tag, d, p)) return nullptr;
  return p;
}

// ---- writer ----------------------------------------------------------------

int write_null(struct soap *soap, const char *tag, int id, const char *type) {
  if (soap->mode & SOAP_XML_NIL) return soap_element_null(soap, tag, id, type);
  return SOAP_OK;
}

int write_text(struct soap *soap, const char *tag, const char *text, int t) {
  if (!text) return write_null(soap, tag, -1, "");
  return soap_outstring(soap, tag, -1, const_cast<char *const *>(&text), "", t);
}

int write_value(struct soap *soap, const FieldDesc &f, const void *v) {
  switch (f.kind) {
    case K_INT: return soap_outint(soap, f.name, -1, static_cast<const int *>(v), "", kTypeInt);
    case K_UINT: return soap_outunsignedInt(soap, f.name, -1, static_cast<const unsigned *>(v), "", kTypeUInt);
    case K_U64: return soap_outULONG64(soap, f.name, -1, static_cast<const ULONG64 *>(v), "", kTypeULong64);
    case K_FLOAT: return soap_outfloat(soap, f.name, -1, static_cast<const float *>(v), "", kTypeFloat);
    case K_DT: return soap_outdateTime(soap, f.name, -1, static_cast<const time_t *>(v), "", kTypeDateTime);
    case K_BOOL: return write_text(soap, f.name, *static_cast<const int *>(v) ? "true" : "false", kTypeString);
    case K_ENUM:
      return write_text(soap, f.name,
                        enum_to_s(soap, static_cast<const EnumDesc *>(f.aux), *static_cast<const int *>(v)),
                        kTypeString);
    case K_STR: case K_TOKEN: return write_text(soap, f.name, *static_cast<char *const *>(v), kTypeString);
    case K_QNAME: {
      const char *q = *static_cast<char *const *>(v);
      return write_text(soap, f.name, q ? soap_QName2s(soap, q) : nullptr, kTypeQName);
    }
    case K_HEX: {
      const auto *h = static_cast<const struct xsd__hexBinary *>(v);
      if (soap_element_begin_out(soap, f.name, -1, "")) return soap->error;
      if (h->__ptr && h->__size > 0 && soap_puthex(soap, h->__ptr, h->__size)) return soap->error;
      return soap_element_end_out(soap, f.name);
    }
    case K_REC:
      return write_record(soap, f.name, -1, v, static_cast<const RecordDesc *>(f.aux), "");
    case K_ANY: {
      char *const *lit = static_cast<char *const *>(v);
      return *lit ? soap_outliteral(soap, "-any", lit, nullptr) : SOAP_OK;
    }
    default: return SOAP_OK;
  }
}

int write_field(struct soap *soap, const FieldDesc &f, const void *rec) {
  const void *v = at(rec, f.off);
  if (f.flags & F_ARRAY) {
    int n = *reinterpret_cast<const int *>(at(rec, count_offset(f)));
    const char *arr = *static_cast<const char *const *>(v);
    if (!arr) return SOAP_OK;
    size_t sz = f.kind == K_ANY ? sizeof(char *) : value_size(f);
    for (int i = 0; i < n; ++i) {
      const void *e = arr + i * sz;
      // Arrays of pointers to records skip null entries.
      if ((f.flags & F_PTR) && !(e = *static_cast<const void *const *>(e))) continue;
      if (write_value(soap, f, e)) return soap->error;
    }
    return SOAP_OK;
  }
  if (f.flags & F_PTR) {
    v = *static_cast<const void *const *>(v);
    if (!v) return write_null(soap, f.name, -1, "");
  }
  // The mark belongs to the next element opened: set it only when one is.
  if ((f.flags & F_MU) && !((f.kind == K_STR || f.kind == K_TOKEN || f.kind == K_QNAME) &&
                              !*static_cast<char *const *>(v)))
    soap->mustUnderstand = 1;
  return write_value(soap, f, v);
}

// The text content, or the literal mixed content, of a record.
int write_text_field(struct soap *soap, const FieldDesc &f, const void *rec) {
  char *const *text = reinterpret_cast<char *const *>(at(rec, f.off));
  if (!*text) return SOAP_OK;
  if (f.kind == K_ANY) return soap_outliteral(soap, "-mixed", text, nullptr);
  return soap_string_out(soap, *text, 0);
}

int set_attribute(struct soap *soap, const FieldDesc &f, const void *rec) {
  const void *v = at(rec, f.off);
  const char *text = nullptr;
  if (f.kind == K_STR || f.kind == K_ANY) {
    text = *static_cast<char *const *>(v);
  } else if (f.kind == K_QNAME) {
    const char *q = *static_cast<char *const *>(v);
    text = q ? soap_QName2s(soap, q) : nullptr;
  } else {
    if (f.flags & F_PTR) v = *static_cast<const void *const *>(v);
    if (!v) return SOAP_OK;
    switch (f.kind) {
      case K_INT: text = soap_int2s(soap, *static_cast<const int *>(v)); break;
      case K_UINT: text = soap_unsignedInt2s(soap, *static_cast<const unsigned *>(v)); break;
      case K_FLOAT: text = soap_float2s(soap, *static_cast<const float *>(v)); break;
      case K_DT: text = soap_dateTime2s(soap, *static_cast<const time_t *>(v)); break;
      case K_BOOL: text = *static_cast<const int *>(v) ? "true" : "false"; break;
      case K_ENUM: text = enum_to_s(soap, static_cast<const EnumDesc *>(f.aux), *static_cast<const int *>(v)); break;
      default: break;
    }
  }
  return text ? soap_set_attr(soap, f.name, text, 1) : SOAP_OK;
}

// ---- prefixes a record writes ------------------------------------------------

uint32_t record_value_prefixes(const struct soap *, const RecordDesc *d, const void *p, unsigned depth);

// The prefixes of one value v of field f, read as write_value writes it.
uint32_t value_prefixes(const struct soap *soap, const FieldDesc &f, const void *v, unsigned depth) {
  switch (f.kind) {
    case K_REC: return record_value_prefixes(soap, static_cast<const RecordDesc *>(f.aux), v, depth + 1);
    case K_ANY: return *static_cast<char *const *>(v) ? kAllPrefixes : 0;
    case K_QNAME: return qname_prefixes(*static_cast<char *const *>(v));
    case K_ENUM: {
      const auto *e = static_cast<const EnumDesc *>(f.aux);
      return e->qname ? qname_prefixes(soap_code_str(e->map, *static_cast<const int *>(v))) : 0;
    }
    default: return 0;
  }
}

// The values of field f that the writer puts out (write_field,
// write_text_field, set_attribute).
uint32_t field_prefixes(const struct soap *soap, const FieldDesc &f, const void *rec, unsigned depth) {
  const void *v = at(rec, f.off);
  bool text = f.kind == K_STR || f.kind == K_TOKEN || f.kind == K_QNAME || f.kind == K_ANY;
  if (f.flags & (F_ATTR | F_TEXT)) {
    if (!text && (f.flags & F_PTR) && !(v = *static_cast<const void *const *>(v))) return 0;
    return value_prefixes(soap, f, v, depth);
  }
  if (f.flags & F_ARRAY) {
    int n = *reinterpret_cast<const int *>(at(rec, count_offset(f)));
    const char *arr = *static_cast<const char *const *>(v);
    if (!arr) return 0;
    size_t sz = f.kind == K_ANY ? sizeof(char *) : value_size(f);
    uint32_t m = 0;
    for (int i = 0; i < n && !(m & kAllPrefixes); ++i) {
      const void *e = arr + i * sz;
      if ((f.flags & F_PTR) && !(e = *static_cast<const void *const *>(e))) continue;
      m |= value_prefixes(soap, f, e, depth);
    }
    return m;
  }
  if ((f.flags & F_PTR) && !(v = *static_cast<const void *const *>(v))) return 0;
  return value_prefixes(soap, f, v, depth);
}

// Whether field f of rec puts its name out (write_field, set_attribute).
bool name_written(const struct soap *soap, const FieldDesc &f, const void *rec) {
  const void *v = at(rec, f.off);
  if (f.flags & F_TEXT) return false;
  if (f.flags & F_ARRAY)
    return *reinterpret_cast<const int *>(at(rec, count_offset(f))) > 0 && *static_cast<const void *const *>(v);
  bool text = f.kind == K_STR || f.kind == K_TOKEN || f.kind == K_QNAME || f.kind == K_ANY;
  bool nil = !(f.flags & F_ATTR) && f.kind != K_ANY && ((soap->mode | soap->omode) & SOAP_XML_NIL);
  if (text || (f.flags & F_PTR)) return nil || *static_cast<const void *const *>(v);
  return true;
}

uint32_t record_value_prefixes(const struct soap *soap, const RecordDesc *d, const void *p, unsigned depth) {
  if (!p) return 0;
  uint32_t m = d->prefixes;
  if ((m & kAllPrefixes) || !(m & kPrefixWalk)) return m & ~kPrefixWalk;
  // Deeper than any reader allows: no longer worth a look.
  if (depth > kMaxRecordNesting) return kAllPrefixes;
  bool hooked = d->hooks && d->hooks->out;
  for (const FieldDesc *f = d->fields; f->name && !(m & kAllPrefixes); ++f) {
    if (f->flags & F_HIDE) continue;
    if (hooked && !(f->flags & F_ATTR)) continue;
    if ((m & kPrefixNames) && name_written(soap, *f, p)) m |= name_prefix_set(f->name);
    if (f->kind == K_REC || f->kind == K_ANY || f->kind == K_QNAME || f->kind == K_ENUM)
      m |= field_prefixes(soap, *f, p, depth);
  }
  return m & ~(kPrefixWalk | kPrefixNames);
}

}  // namespace

uint32_t used_prefixes(const struct soap *soap, const RecordDesc *d, const void *p) {
  return record_value_prefixes(soap, d, p, 0);
}

uint32_t qname_prefixes(const char *text) {
  uint32_t m = 0;
  for (const char *s = text; s && *s && !(m & kAllPrefixes);) {
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') ++s;
    if (*s == '"') return kAllPrefixes;  // a "URI":name the runtime binds itself
    const char *t = s;
    const char *colon = nullptr;
    while (*t && *t != ' ' && *t != '\t' && *t != '\r' && *t != '\n') {
      if (*t == ':' && !colon) colon = t;
      ++t;
    }
    if (colon) m |= prefix_set(s, static_cast<size_t>(colon - s));
    s = t;
  }
  return m;
}

void default_record(const RecordDesc *d, void *p) { std::memset(p, 0, d->size); }

void *read_record(struct soap *soap, const char *tag, void *p, const RecordDesc *d, const char *type,
                  bool nillable) {
  if (soap_element_begin_in(soap, tag, nillable ? 1 : 0, type)) return nullptr;
  return read_opened(soap, tag, p, d);
}

int read_children(struct soap *soap, const char *tag, const RecordDesc *d, void *rec) {
  return read_children_direct(soap, tag, d, rec, nullptr);
}

int read_children_direct(struct soap *soap, const char *tag, const RecordDesc *d, void *rec, DirectChild direct) {
  if (soap->body) return read_content(soap, tag, d, rec, direct);
  // An empty element: still required children in strict mode.
  for (const FieldDesc *f = d->fields; f->name; ++f)
    if (f->min && is_element_field(*f) && strict(soap)) return soap->error = SOAP_OCCURS;
  return SOAP_OK;
}

void **read_record_ptr(struct soap *soap, const char *tag, void **pp, const RecordDesc *d, const char *type) {
  if (soap_element_begin_in(soap, tag, 1, type)) return nullptr;
  if (!pp && !(pp = static_cast<void **>(soap_malloc(soap, sizeof(void *))))) {
    soap->error = SOAP_EOM;
    return nullptr;
  }
  *pp = nullptr;
  if (soap->null || *soap->href == '#') {
    if (soap->body && soap_element_end_in(soap, tag)) return nullptr;
    return pp;
  }
  *pp = read_opened(soap, tag, nullptr, d);
  return *pp ? pp : nullptr;
}

int write_record(struct soap *soap, const char *tag, int id, const void *p, const RecordDesc *d,
                 const char *type) {
  if (!p) return write_null(soap, tag, id, type);
  const FieldDesc *fields = d->fields;
  for (const FieldDesc *f = fields; f->name; ++f)
    if ((f->flags & F_ATTR) && set_attribute(soap, *f, p)) return soap->error;
  const Hooks *hooks = d->hooks;
  if (hooks && hooks->attrs && hooks->attrs(soap, p)) return soap->error;
  if (soap_element_begin_out(soap, tag, id, type)) return soap->error;
  if (hooks && hooks->out) {
    if (hooks->out(soap, tag, p)) return soap->error;
  } else {
    for (const FieldDesc *f = fields; f->name; ++f) {
      if (f->flags & (F_ATTR | F_HIDE)) continue;
      if (f->flags & F_TEXT) {
        if (write_text_field(soap, *f, p)) return soap->error;
      } else if (write_field(soap, *f, p)) {
        return soap->error;
      }
    }
  }
  return soap_element_end_out(soap, tag);
}

int put_record(struct soap *soap, const char *tag, const void *p, const RecordDesc *d, const char *type) {
  if (write_record(soap, tag, 0, p, d, type ? type : "")) return soap->error;
  return SOAP_OK;
}

const char *enum_to_s(struct soap *soap, const EnumDesc *e, long code) {
  const char *s = soap_code_str(e->map, code);
  return s ? s : soap_long2s(soap, code);
}

int s_to_enum(struct soap *soap, const char *text, const EnumDesc *e, int *code) {
  if (!text) return SOAP_OK;
  if (e->qname) {
    // To the context's prefixes; a text whose prefix no input declaration
    // binds (a converter called from a handler) is taken as it stands.
    int pending = soap->error;
    soap->error = SOAP_OK;
    char *q = nullptr;
    if (soap_s2QName(soap, text, &q, 0, -1, nullptr) == SOAP_OK && q) text = q;
    soap->error = pending;
  }
  if (const struct soap_code_map *m = soap_code(e->map, text)) {
    *code = static_cast<int>(m->code);
    return SOAP_OK;
  }
  long n = 0;
  if (soap_s2long(soap, text, &n) || (strict(soap) && (n < 0 || n >= e->count))) return soap->error = SOAP_TYPE;
  *code = static_cast<int>(n);
  return SOAP_OK;
}

int s_to_bool(struct soap *soap, const char *text, int *value) {
  if (!text) return SOAP_OK;
  if (const struct soap_code_map *m = soap_code(kBoolMap, text)) {
    *value = static_cast<int>(m->code);
    return SOAP_OK;
  }
  long n = 0;
  if (soap_s2long(soap, text, &n) || static_cast<unsigned long>(n) > 1) return soap->error = SOAP_TYPE;
  *value = static_cast<int>(n);
  return SOAP_OK;
}

}  // namespace vesk
