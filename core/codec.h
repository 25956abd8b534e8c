// Record descriptors and the generic reader and writer that walk them.
//
// A record is described once, by its field list macro in the public headers
// (see include/vesk/record.h).  VESK_DESCRIBE expands that list into a
// constant table of FieldDesc; read_record() and write_record() are the only
// code that interprets a record, for every record of every service.
#pragma once

#include <stdsoap2.h>

#include <cstddef>
#include <cstdint>

#include "vesk/record.h"

namespace vesk {

// What a field holds.
enum Kind : uint8_t {
  K_INT, K_UINT, K_ULONG64, K_FLOAT, K_BOOL, K_ENUM, K_DT,
  K_STR, K_TOKEN, K_QNAME, K_HEX, K_REC, K_ANY, K_ANYATTR, K_MIXED, K_ITEM, K_HIDDEN
};

// Where and how it is stored.
enum Flag : uint8_t {
  F_ATTR = 1,     // XML attribute rather than child element
  F_PTR = 2,      // held by pointer (value allocated in context memory)
  F_ARRAY = 4,    // repeated: count at cnt, array at off
  F_MU = 8,       // written with the must-understand mark (header blocks)
  F_BOUND = 16,   // text content read with the 64-character token bound
};

struct RecordDesc;
struct EnumDesc;

struct FieldDesc {
  const char *name;   // wire name; attributes without '@'; null ends the table
  uint16_t off;       // offset of the field
  uint16_t cnt;       // offset of the count of a repeated field
  Kind kind;
  uint8_t flags;
  uint16_t min;       // minimum occurrence enforced in strict mode
  const void *aux;    // RecordDesc* for K_REC, EnumDesc* for K_ENUM, type name (or null) for K_HEX
};

// An element or attribute codec for a record the table cannot express.
using CustomIn = int (*)(struct soap *, const char *tag, void *rec);
using CustomOut = int (*)(struct soap *, const char *tag, const void *rec);
// Sets attributes of the element that the field table does not hold.
using ExtraAttrs = int (*)(struct soap *, const void *rec);

struct RecordDesc {
  const char *type;          // schema type name checked against xsi:type; "" for elements
  const FieldDesc *fields;
  uint16_t size;             // sizeof the record
  int id;                    // type number handed to soap_id_enter
  CustomIn custom_in;        // optional: replaces the content reader
  CustomOut custom_out;      // optional: replaces the content writer
  ExtraAttrs extra_attrs;    // optional: more attributes before the element opens
};

struct EnumDesc {
  const char *type;                 // schema type name
  const struct soap_code_map *map;  // {code, text} ... {0, NULL}
  uint16_t count;
  bool qname;                       // texts are QNames: convert input prefixes first
};

// ---- generic reader and writer ------------------------------------------

// Read element `tag` into `p` (allocated in context memory when null).
// Returns the record or null with soap->error set.
void *read_record(struct soap *, const char *tag, void *p, const RecordDesc *, const char *type,
                  bool nillable);
// Read the element through a pointer: nil and href elements leave *pp null.
// The generic content of an element whose start tag and attributes have been
// read: its children up to and including the end tag, or, for an empty
// element, the strict-mode check of required children.  For custom_in hooks
// that wrap the generic reading.
int read_children(struct soap *, const char *tag, const RecordDesc *, void *rec);
void **read_record_ptr(struct soap *, const char *tag, void **pp, const RecordDesc *,
                       const char *type);
// Write `p` as element `tag`.  A null record writes nothing (a nil element in
// the runtime's nil-output mode).
int write_record(struct soap *, const char *tag, int id, const void *p, const RecordDesc *,
                 const char *type);
void default_record(const RecordDesc *, void *p);
// The put form: write with id 0, then report the context's error code.
int put_record(struct soap *, const char *tag, const void *p, const RecordDesc *, const char *type);

// Enumeration texts, as on the wire.
const char *enum_to_s(struct soap *, const EnumDesc *, long code);
int s_to_enum(struct soap *, const char *text, const EnumDesc *, int *code);
int s_to_bool(struct soap *, const char *text, int *value);

// Skip the element at the read position whole (the request-body skipper).
int skip_element(struct soap *);

// Type numbers: a hash of the record name, distinct in practice and stable
// across translation units.
constexpr int type_id(const char *name) {
  unsigned h = 2166136261u;
  while (*name) h = (h ^ static_cast<unsigned char>(*name++)) * 16777619u;
  return static_cast<int>((h & 0x3fffffffu) | 0x100000u);
}

// Number of rows of a table, without the terminator.
constexpr unsigned count_fields(const FieldDesc *f) {
  unsigned n = 0;
  while (f[n].name) ++n;
  return n;
}
constexpr unsigned count_arrays(const FieldDesc *f) {
  unsigned n = 0;
  for (; f->name; ++f) n += (f->flags & F_ARRAY) ? 1 : 0;
  return n;
}
constexpr unsigned kMaxFields = 64;
constexpr unsigned kMaxArrays = 16;

// ---- descriptor expansion ---------------------------------------------

#define VESK_D_ROW(K, f, w, m, a) VESK_D_##K(f, w, m, a)
#define VESK_D_EL(kind, fl, f, w, m, aux) \
  {w, offsetof(R, f), 0, vesk::kind, fl, m, aux},
#define VESK_D_ELA(kind, fl, f, w, m, aux) \
  {w, offsetof(R, f), offsetof(R, __size##f), vesk::kind, (uint8_t)((fl) | vesk::F_ARRAY), m, aux},
#define VESK_D_INT(f, w, m, a) VESK_D_EL(K_INT, 0, f, w, m, nullptr)
#define VESK_D_PINT(f, w, m, a) VESK_D_EL(K_INT, vesk::F_PTR, f, w, m, nullptr)
#define VESK_D_UINT(f, w, m, a) VESK_D_EL(K_UINT, 0, f, w, m, nullptr)
#define VESK_D_ULONG64(f, w, m, a) VESK_D_EL(K_ULONG64, 0, f, w, m, nullptr)
#define VESK_D_FLOAT(f, w, m, a) VESK_D_EL(K_FLOAT, 0, f, w, m, nullptr)
#define VESK_D_PFLOAT(f, w, m, a) VESK_D_EL(K_FLOAT, vesk::F_PTR, f, w, m, nullptr)
#define VESK_D_BOOL(f, w, m, a) VESK_D_EL(K_BOOL, 0, f, w, m, nullptr)
#define VESK_D_PBOOL(f, w, m, a) VESK_D_EL(K_BOOL, vesk::F_PTR, f, w, m, nullptr)
#define VESK_D_ENUM(f, w, m, a) VESK_D_EL(K_ENUM, 0, f, w, m, &vesk_enum_##a)
#define VESK_D_PENUM(f, w, m, a) VESK_D_EL(K_ENUM, vesk::F_PTR, f, w, m, &vesk_enum_##a)
#define VESK_D_DT(f, w, m, a) VESK_D_EL(K_DT, 0, f, w, m, nullptr)
#define VESK_D_PDT(f, w, m, a) VESK_D_EL(K_DT, vesk::F_PTR, f, w, m, nullptr)
#define VESK_D_STR(f, w, m, a) VESK_D_EL(K_STR, 0, f, w, m, nullptr)
#define VESK_D_TOKEN(f, w, m, a) VESK_D_EL(K_TOKEN, 0, f, w, m, nullptr)
#define VESK_D_QNAME(f, w, m, a) VESK_D_EL(K_QNAME, 0, f, w, m, nullptr)
#define VESK_D_PQNAME(f, w, m, a) VESK_D_EL(K_QNAME, vesk::F_PTR, f, w, m, nullptr)
#define VESK_D_STRA(f, w, m, a) VESK_D_ELA(K_STR, 0, f, w, m, nullptr)
#define VESK_D_TOKENA(f, w, m, a) VESK_D_ELA(K_TOKEN, 0, f, w, m, nullptr)
#define VESK_D_INTA(f, w, m, a) VESK_D_ELA(K_INT, 0, f, w, m, nullptr)
#define VESK_D_ENUMA(f, w, m, a) VESK_D_ELA(K_ENUM, 0, f, w, m, &vesk_enum_##a)
#define VESK_D_HEX(f, w, m, a) VESK_D_EL(K_HEX, 0, f, w, m, a)
#define VESK_D_PHEX(f, w, m, a) VESK_D_EL(K_HEX, vesk::F_PTR, f, w, m, a)
#define VESK_D_REC(f, w, m, a) VESK_D_EL(K_REC, vesk::F_PTR, f, w, m, &vesk_desc_##a)
#define VESK_D_RECA(f, w, m, a) VESK_D_ELA(K_REC, 0, f, w, m, &vesk_desc_##a)
#define VESK_D_RECPA(f, w, m, a) VESK_D_ELA(K_REC, vesk::F_PTR, f, w, m, &vesk_desc_##a)
#define VESK_D_ANY(f, w, m, a) {"-any", offsetof(R, __any), 0, vesk::K_ANY, 0, 0, nullptr},
#define VESK_D_ANYA(f, w, m, a) \
  {"-any", offsetof(R, __any), offsetof(R, __size), vesk::K_ANY, vesk::F_ARRAY, 0, nullptr},
#define VESK_D_ATTR_STR(f, w, m, a) VESK_D_EL(K_STR, vesk::F_ATTR, f, w, m, nullptr)
#define VESK_D_ATTR_QNAME(f, w, m, a) VESK_D_EL(K_QNAME, vesk::F_ATTR, f, w, m, nullptr)
#define VESK_D_ATTR_INT(f, w, m, a) VESK_D_EL(K_INT, vesk::F_ATTR, f, w, m, nullptr)
#define VESK_D_ATTR_PINT(f, w, m, a) \
  VESK_D_EL(K_INT, (uint8_t)(vesk::F_ATTR | vesk::F_PTR), f, w, m, nullptr)
#define VESK_D_ATTR_UINT(f, w, m, a) VESK_D_EL(K_UINT, vesk::F_ATTR, f, w, m, nullptr)
#define VESK_D_ATTR_FLOAT(f, w, m, a) VESK_D_EL(K_FLOAT, vesk::F_ATTR, f, w, m, nullptr)
#define VESK_D_ATTR_PFLOAT(f, w, m, a) \
  VESK_D_EL(K_FLOAT, (uint8_t)(vesk::F_ATTR | vesk::F_PTR), f, w, m, nullptr)
#define VESK_D_ATTR_BOOL(f, w, m, a) VESK_D_EL(K_BOOL, vesk::F_ATTR, f, w, m, nullptr)
#define VESK_D_ATTR_PBOOL(f, w, m, a) \
  VESK_D_EL(K_BOOL, (uint8_t)(vesk::F_ATTR | vesk::F_PTR), f, w, m, nullptr)
#define VESK_D_ATTR_ENUM(f, w, m, a) VESK_D_EL(K_ENUM, vesk::F_ATTR, f, w, m, &vesk_enum_##a)
#define VESK_D_ATTR_PENUM(f, w, m, a) \
  VESK_D_EL(K_ENUM, (uint8_t)(vesk::F_ATTR | vesk::F_PTR), f, w, m, &vesk_enum_##a)
#define VESK_D_ANYATTR(f, w, m, a) \
  {"-anyAttribute", offsetof(R, __anyAttribute), 0, vesk::K_ANYATTR, vesk::F_ATTR, 0, nullptr},
#define VESK_D_MIXED(f, w, m, a) {"-mixed", offsetof(R, __mixed), 0, vesk::K_MIXED, 0, 0, nullptr},
#define VESK_D_ITEM(f, w, m, a) {"-item", offsetof(R, __item), 0, vesk::K_ITEM, 0, 0, nullptr},
#define VESK_D_ITEM_TOKEN(f, w, m, a) {"-item", offsetof(R, __item), 0, vesk::K_ITEM, vesk::F_BOUND, 0, nullptr},
#define VESK_D_HIDDEN_INT(f, w, m, a) {"-hidden", offsetof(R, f), 0, vesk::K_HIDDEN, 0, 0, nullptr},
#define VESK_D_HIDDEN_PTR(f, w, m, a) {"-hidden", offsetof(R, f), 0, vesk::K_HIDDEN, 0, 0, nullptr},

// Must-understand flag in the min column of header rows.
#define VESK_MU VESK_MU_ROW

// The descriptor object of record NAME: vesk_desc_NAME.
#define VESK_DESC_DECL(NAME) extern const vesk::RecordDesc vesk_desc_##NAME;

// Define the field table and descriptor of record NAME with schema type TYPE.
#define VESK_DESCRIBE_EX(NAME, TYPE, CIN, COUT, ATTRS)                                              \
  namespace vesk_tables {                                                                    \
  struct NAME##_t {                                                                          \
    using R = struct NAME;                                                                   \
    static constexpr vesk::FieldDesc fields[] = {VESK_FIELDS_##NAME(VESK_D_ROW){nullptr, 0, 0, \
                                                                               vesk::K_HIDDEN, 0, 0, nullptr}}; \
  };                                                                                         \
  }                                                                                          \
  static_assert(sizeof(struct NAME) < 65536);                                                \
  static_assert(vesk::count_fields(vesk_tables::NAME##_t::fields) <= vesk::kMaxFields);      \
  static_assert(vesk::count_arrays(vesk_tables::NAME##_t::fields) <= vesk::kMaxArrays);      \
  const vesk::RecordDesc vesk_desc_##NAME = {TYPE, vesk_tables::NAME##_t::fields,            \
                                             sizeof(struct NAME), vesk::type_id(#NAME), CIN, COUT, ATTRS};
#define VESK_DESCRIBE(NAME, TYPE) VESK_DESCRIBE_EX(NAME, TYPE, nullptr, nullptr, nullptr)

// The exported function family of record NAME (see VESK_DECLARE_FAMILY).
#define VESK_DEFINE_FAMILY(NAME, TAG)                                                          \
  extern "C" {                                                                                 \
  VESK_API void soap_default_##NAME(struct soap *, struct NAME *p) {                           \
    vesk::default_record(&vesk_desc_##NAME, p);                                                \
  }                                                                                            \
  VESK_API void soap_serialize_##NAME(struct soap *, const struct NAME *) {}                   \
  VESK_API int soap_out_##NAME(struct soap *s, const char *tag, int id, const struct NAME *p,  \
                               const char *type) {                                             \
    return vesk::write_record(s, tag ? tag : TAG, id, p, &vesk_desc_##NAME, type ? type : ""); \
  }                                                                                            \
  VESK_API int soap_put_##NAME(struct soap *s, const struct NAME *p, const char *tag,          \
                               const char *type) {                                             \
    return vesk::put_record(s, tag ? tag : TAG, p, &vesk_desc_##NAME, type);                   \
  }                                                                                            \
  VESK_API struct NAME *soap_in_##NAME(struct soap *s, const char *tag, struct NAME *p,        \
                                       const char *type) {                                     \
    return static_cast<struct NAME *>(vesk::read_record(s, tag ? tag : TAG, p, &vesk_desc_##NAME, \
                                                        type, false));                         \
  }                                                                                            \
  VESK_API struct NAME *soap_get_##NAME(struct soap *s, struct NAME *p, const char *tag,       \
                                        const char *type) {                                    \
    return soap_in_##NAME(s, tag, p, type);                                                    \
  }                                                                                            \
  VESK_API void soap_serialize_PointerTo##NAME(struct soap *, struct NAME *const *) {}         \
  VESK_API int soap_out_PointerTo##NAME(struct soap *s, const char *tag, int id,               \
                                        struct NAME *const *pp, const char *type) {            \
    return vesk::write_record(s, tag ? tag : TAG, id, pp ? *pp : nullptr, &vesk_desc_##NAME,   \
                              type ? type : "");                                               \
  }                                                                                            \
  VESK_API int soap_put_PointerTo##NAME(struct soap *s, struct NAME *const *pp, const char *tag, \
                                        const char *type) {                                    \
    return vesk::put_record(s, tag ? tag : TAG, pp ? *pp : nullptr, &vesk_desc_##NAME, type);  \
  }                                                                                            \
  VESK_API struct NAME **soap_in_PointerTo##NAME(struct soap *s, const char *tag,              \
                                                 struct NAME **pp, const char *type) {         \
    return reinterpret_cast<struct NAME **>(vesk::read_record_ptr(                             \
        s, tag ? tag : TAG, reinterpret_cast<void **>(pp), &vesk_desc_##NAME, type));          \
  }                                                                                            \
  VESK_API struct NAME **soap_get_PointerTo##NAME(struct soap *s, struct NAME **pp,            \
                                                  const char *tag, const char *type) {         \
    return soap_in_PointerTo##NAME(s, tag, pp, type);                                          \
  }                                                                                            \
  }

// An enumeration's code map, from its list VESK_ENUM_NAME(E) of E(id, "text").
#define VESK_ENUM_ROW(id, text) {id, text},
#define VESK_DESCRIBE_ENUM(NAME, TYPE, QNAME)                                                  \
  namespace vesk_tables {                                                                     \
  constexpr struct soap_code_map NAME##_map[] = {VESK_ENUM_##NAME(VESK_ENUM_ROW){0, nullptr}}; \
  }                                                                                           \
  const vesk::EnumDesc vesk_enum_##NAME = {TYPE, vesk_tables::NAME##_map,                     \
                                           sizeof(vesk_tables::NAME##_map) /                  \
                                                   sizeof(vesk_tables::NAME##_map[0]) - 1,    \
                                           QNAME};
#define VESK_ENUM_DECL(NAME) extern const vesk::EnumDesc vesk_enum_##NAME;

}  // namespace vesk
