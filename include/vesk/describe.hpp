// SPDX-License-Identifier: MIT
// Record descriptors: the constant tables that the library's one generic
// reader and writer walk, expanded from the field list macros of the public
// headers (see vesk/record.h).  C++ only.
//
// The library describes its own records with these macros, and a host
// describes the records of the operations it adds beyond the library's
// dispatch table with the same ones (see vesk/extension.h and the host
// guide): VESK_DESCRIBE(NAME) defines the table vesk_desc_NAME of record
// NAME, VESK_DESCRIBE_ENUM(NAME) the code map vesk_enum_NAME of an
// enumeration.  A table's layout is the library's: nothing here is a
// function of the library.
#ifndef VESK_DESCRIBE_HPP
#define VESK_DESCRIBE_HPP

#ifndef __cplusplus
#error "vesk/describe.hpp is C++: the records it describes are declared for C by the service headers"
#endif

#include <stdsoap2.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "vesk/record.h"
namespace vesk {

// What a field holds (the TYPE column of a row).
enum Kind : uint8_t {
  K_INT, K_UINT, K_U64, K_FLOAT, K_BOOL, K_ENUM, K_DT,
  K_STR, K_TOKEN, K_QNAME, K_HEX, K_REC, K_ANY, K_VOID
};

// Where it goes and how it is held: independent bits.
enum Flag : uint8_t {
  F_ATTR = 1,     // an attribute (the PLACE column)
  F_TEXT = 2,     // the element's text content
  F_HIDE = 4,     // in memory only, never on the wire
  F_MU = 8,       // written with the must-understand mark (header blocks)
  F_PTR = 16,     // held by pointer (the STORE column)
  F_ARRAY = 32,   // repeated: count before the array at off
  F_GAP = 64,     // padding between the count and the array
};

// The names of the PLACE column, as the rows spell them.
namespace rows {
enum : uint8_t { EL = 0, ATTR = F_ATTR, TEXT = F_TEXT, HIDE = F_HIDE, MU = F_MU };
}  // namespace rows

}  // namespace vesk
// The tables of a record and of an enumeration; in C, incomplete types that
// the service headers name the library's exported tables by.
struct VeskRecord;
struct VeskEnum;
namespace vesk {
using RecordDesc = ::VeskRecord;
using EnumDesc = ::VeskEnum;

struct FieldDesc {
  const char *name;   // wire name; attributes without '@'; null ends the table
  const void *aux;    // RecordDesc* for K_REC, EnumDesc* for K_ENUM, type name (or null) for K_HEX
  uint16_t off;       // offset of the field; of the array, for a repeated field
  Kind kind : 4;
  uint8_t min : 4;    // least occurrence, enforced in strict mode
  uint8_t flags;
};

// The count of a repeated field comes right before its array, next to it or,
// where pointers are wider than int and need the alignment, after padding
// (F_GAP).  A layout that breaks that rule is refused while compiling the
// table.
constexpr uint16_t count_offset(const FieldDesc &f) {
  return static_cast<uint16_t>(f.off - ((f.flags & F_GAP) ? sizeof(void *) : sizeof(int)));
}
void count_not_before_array();  // never defined: a call is no constant expression
constexpr uint8_t count_gap(size_t array, size_t count) {
  if (count + sizeof(int) == array) return 0;
  if (count + sizeof(void *) != array) count_not_before_array();
  return F_GAP;
}

// ---- namespace prefixes a record writes -----------------------------------

// The prefixes the writer may put on the wire, one bit each in a prefix set:
// the envelope's, the XML schema instance's (nil elements) and those of the
// records' wire names and of the QName values they carry.  A wire name or
// value with any other prefix sets kAllPrefixes, which asks for the whole
// namespace table.
inline constexpr const char *kPrefixes[] = {
    "SOAP-ENV", "SOAP-ENC", "xsi", "xsd", "tt", "tds", "trt", "tptz", "timg", "tmd", "tan", "tev",
    "wsnt", "wstop", "tse", "trp", "trv", "tvx", "tvxt", "ter", "wsa", "wsa5", "wsse", "wsu", "ds",
    "c14n", "tns", "tns1"};
inline constexpr unsigned kPrefixCount = sizeof kPrefixes / sizeof kPrefixes[0];
constexpr uint32_t kPrefixNames = uint32_t{1} << 29;  // wire names of several prefixes: look at each written
constexpr uint32_t kPrefixWalk = uint32_t{1} << 30;   // values to look at: records, literal XML, QNames
constexpr uint32_t kAllPrefixes = uint32_t{1} << 31;  // unknown: the whole table
static_assert(kPrefixCount <= 29);
constexpr uint32_t prefix_bit(unsigned i) { return uint32_t{1} << i; }

// The set of prefix p[0..n): none for "xml" (bound by XML itself).
constexpr uint32_t prefix_set(const char *p, size_t n) {
  if (n == 3 && p[0] == 'x' && p[1] == 'm' && p[2] == 'l') return 0;
  for (unsigned i = 0; i < kPrefixCount; ++i) {
    const char *k = kPrefixes[i];
    size_t j = 0;
    while (j < n && k[j] == p[j]) ++j;
    if (j == n && !k[j]) return prefix_bit(i);
  }
  return kAllPrefixes;
}
// The prefix of a wire name "p:local"; none for a name without one (the
// runtime's markers "-any", "-item" ...).
constexpr uint32_t name_prefix_set(const char *name) {
  for (size_t i = 0; name[i]; ++i)
    if (name[i] == ':') return prefix_set(name, i);
  return 0;
}

// An element or attribute codec for a record the table cannot express.
using CustomIn = int (*)(struct soap *, const char *tag, void *rec);
using CustomOut = int (*)(struct soap *, const char *tag, const void *rec);
// Sets attributes of the element that the field table does not hold.
using ExtraAttrs = int (*)(struct soap *, const void *rec);

// Hand-written codecs of the few records the field table cannot express.
struct Hooks {
  CustomIn in = nullptr;        // replaces the content reader
  CustomOut out = nullptr;      // replaces the content writer
  ExtraAttrs attrs = nullptr;   // more attributes before the element opens
  // The prefixes `out` and `attrs` write; unknown unless given.
  uint32_t prefixes = kAllPrefixes;
};

}  // namespace vesk

struct VeskRecord {
  const char *type;          // schema type name checked against xsi:type; "" for elements
  const vesk::FieldDesc *fields;
  const vesk::Hooks *hooks;        // null: the generic reader and writer alone
  uint16_t size;             // sizeof the record
  int id;                    // type number handed to soap_id_enter
  // The prefixes of the record's own wire names (record_prefixes), with
  // kPrefixWalk when its values hold more; unknown unless given.
  uint32_t prefixes = vesk::kAllPrefixes;
};

struct VeskEnum {
  const char *type;                 // schema type name
  const struct soap_code_map *map;  // {code, text} ... {0, NULL}
  uint16_t count;
  bool qname;                       // texts are QNames: convert input prefixes first
};

namespace vesk {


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
// Repeated fields of a table of N rows (the terminator included); counted by
// the flags alone, for the compile-time checks.
template <size_t N>
constexpr unsigned count_arrays(const FieldDesc (&f)[N]) {
  unsigned n = 0;
  for (size_t i = 0; i + 1 < N; ++i) n += (f[i].flags & F_ARRAY) ? 1 : 0;
  return n;
}
constexpr unsigned kMaxFields = 64;
constexpr unsigned kMaxArrays = 16;

// The prefix set of a record's own table of N rows (the terminator
// included) and hooks: the prefix of its wire names, and kPrefixWalk when a
// value can add more (a record, literal XML, a QName, an enumeration, whose
// texts may be QNames).  Where the names have several prefixes (the SOAP
// header's blocks) they count only when written: kPrefixNames.
template <size_t N>
constexpr uint32_t record_prefixes(const FieldDesc (&f)[N], const Hooks &h) {
  uint32_t m = 0, names = 0;
  for (size_t i = 0; i + 1 < N; ++i) {
    if (f[i].flags & F_HIDE) continue;
    Kind k = f[i].kind;
    if (k == K_REC || k == K_ANY || k == K_QNAME || k == K_ENUM) m |= kPrefixWalk;
    if (!(f[i].flags & F_TEXT)) names |= name_prefix_set(f[i].name);
  }
  if ((names & (names - 1)) && !(names & kAllPrefixes)) names = kPrefixNames | kPrefixWalk;
  m |= names;
  if (h.out || h.attrs) m |= h.prefixes;
  return m;
}

// ---- wire names and type names derived from the declarations ----------------

// A name computed while compiling, held as the characters of one constant
// array: wire<...> gives one object per distinct name, shared by every table.
template <size_t N>
struct Name {
  char s[N];
};
template <auto W>
inline constexpr const char *wire = W.s;

constexpr size_t length(const char *s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}
// Length of the namespace part of a name "ns__local" (0 when it has none).
constexpr size_t prefix_length(const char *name) {
  for (size_t i = 0; name[i]; ++i)
    if (name[i] == '_' && name[i + 1] == '_') return i;
  return 0;
}
// "ns__local" as the qualified name "ns:local" (SOAP_ENV: "SOAP-ENV"); a
// name without namespace part stays as it is.
template <size_t N>
constexpr Name<N> qualify(const char *prefix, size_t prefix_len, const char *local) {
  Name<N> out{};
  size_t i = 0;
  for (; i < prefix_len; ++i) out.s[i] = prefix[i] == '_' ? '-' : prefix[i];
  if (prefix_len) out.s[i++] = ':';
  for (size_t j = 0; local[j]; ++j) out.s[i++] = local[j];
  return out;
}
constexpr size_t qualified_size(size_t prefix_len, const char *local) {
  return prefix_len + (prefix_len ? 1 : 0) + length(local) + 1;
}

// The wire name of row `field` of record `rec` when the row gives none.
// Where it is a string the program spells anyway (the runtime's markers for
// text and extension content, an attribute's own name), that string, so that
// the linker can share it; else null, and the qualified name is built: the
// field's own namespace prefix for a field named ns__local, else the
// record's.
constexpr const char *literal_wire(Kind kind, uint8_t place, const char *field) {
  if (kind == K_ANY) return (place & F_ATTR) ? "-anyAttribute" : (place & F_TEXT) ? "-mixed" : "-any";
  if (place & F_TEXT) return "-item";
  if (place & F_HIDE) return "-hidden";
  if ((place & F_ATTR) && !prefix_length(field)) return field;
  return nullptr;
}
struct WireRule {
  const char *prefix;
  size_t prefix_len;
  const char *local;
};
constexpr WireRule wire_rule(const char *rec, const char *field) {
  if (size_t own = prefix_length(field)) return {field, own, field + own + 2};
  if (*rec == '_') ++rec;
  return {rec, prefix_length(rec), field};
}
template <size_t N>
constexpr Name<N> qualified_wire(const char *rec, const char *field) {
  WireRule r = wire_rule(rec, field);
  return qualify<N>(r.prefix, r.prefix_len, r.local);
}
constexpr size_t qualified_wire_size(const char *rec, const char *field) {
  WireRule r = wire_rule(rec, field);
  return qualified_size(r.prefix_len, r.local);
}
// The schema type name of a record: "ns:Type" for ns__Type, none ("") for an
// element record _ns__Element.
template <size_t N>
constexpr Name<N> default_type(const char *rec) {
  bool element = *rec == '_';
  return qualify<N>(rec, element ? 0 : prefix_length(rec), element ? "" : rec + prefix_length(rec) + 2);
}
constexpr size_t default_type_size(const char *rec) {
  return *rec == '_' ? 1 : qualified_size(prefix_length(rec), rec + prefix_length(rec) + 2);
}

// The hooks of record R, found by record type: specialise hooks<struct NAME>
// before describing NAME.
template <typename R>
inline constexpr Hooks hooks{};
template <typename R>
constexpr const Hooks *hooks_of() {
  return hooks<R>.in || hooks<R>.out || hooks<R>.attrs ? &hooks<R> : nullptr;
}

// ---- descriptor expansion ---------------------------------------------------

#define VESK_D_FIRST(a, ...) a
#define VESK_D_SECOND(a, b, ...) b

#define VESK_D_AUX_INT(a) nullptr
#define VESK_D_AUX_UINT(a) nullptr
#define VESK_D_AUX_U64(a) nullptr
#define VESK_D_AUX_FLOAT(a) nullptr
#define VESK_D_AUX_BOOL(a) nullptr
#define VESK_D_AUX_ENUM(a) &vesk_enum_##a
#define VESK_D_AUX_DT(a) nullptr
#define VESK_D_AUX_STR(a) nullptr
#define VESK_D_AUX_TOKEN(a) nullptr
#define VESK_D_AUX_QNAME(a) nullptr
#define VESK_D_AUX_HEX(a) a
#define VESK_D_AUX_REC(a) &vesk_desc_##a
#define VESK_D_AUX_ANY(a) nullptr
#define VESK_D_AUX_VOID(a) nullptr

#define VESK_D_STORE_VAL 0
#define VESK_D_STORE_PTR vesk::F_PTR
#define VESK_D_STORE_ARR vesk::F_ARRAY
#define VESK_D_STORE_PARR (vesk::F_ARRAY | vesk::F_PTR)
#define VESK_D_STORE_LIST vesk::F_ARRAY
#define VESK_D_GAP_VAL(f) 0
#define VESK_D_GAP_PTR(f) 0
#define VESK_D_GAP_ARR(f) vesk::count_gap(offsetof(R, f), offsetof(R, __size##f))
#define VESK_D_GAP_PARR(f) vesk::count_gap(offsetof(R, f), offsetof(R, __size##f))
#define VESK_D_GAP_LIST(f) vesk::count_gap(offsetof(R, f), offsetof(R, __size))

#define VESK_D_WIRE(f, K, P)                                    \
  (vesk::literal_wire(K, P, #f)                                 \
       ? vesk::literal_wire(K, P, #f)                           \
       : vesk::wire<vesk::qualified_wire<vesk::qualified_wire_size(rec, #f)>(rec, #f)>)
// One table row; "rec" and R are the record's name and type (VESK_DESCRIBE).
#define VESK_D_ROW(f, T, S, m, P, a, ...)                                                          \
  {VESK_D_FIRST(__VA_ARGS__ __VA_OPT__(, ) VESK_D_WIRE(f, vesk::K_##T, P)), VESK_D_AUX_##T(a),       \
   offsetof(R, f), vesk::K_##T, m,                                                                 \
   static_cast<uint8_t>(int{VESK_D_STORE_##S} | int{P} | VESK_D_GAP_##S(f))},

// The descriptor object of record NAME: vesk_desc_NAME.
#define VESK_DESC_DECL(NAME, ...) extern const vesk::RecordDesc vesk_desc_##NAME;

// Define the field table and descriptor of record NAME, with the schema type
// name given or derived from NAME (record lists pass their rows whole:
// X(NAME), X(NAME, "type") or X(NAME, "type", "element")).
#define VESK_DESCRIBE(NAME, ...)                                                                   \
  namespace vesk_tables {                                                                          \
  using namespace vesk::rows;                                                                      \
  struct NAME##_t {                                                                                \
    using R = struct NAME;                                                                         \
    static constexpr char rec[] = #NAME;                                                           \
    static constexpr vesk::FieldDesc fields[] = {                                                  \
        VESK_FIELDS_##NAME(VESK_D_ROW){nullptr, nullptr, 0, vesk::K_VOID, 0, 0}};                 \
    static constexpr uint32_t prefixes = vesk::record_prefixes(fields, vesk::hooks<struct NAME>);   \
  };                                                                                               \
  }                                                                                                \
  static_assert(sizeof(struct NAME) < 65536);                                                      \
  static_assert(std::size(vesk_tables::NAME##_t::fields) - 1 <= vesk::kMaxFields);                  \
  static_assert(vesk::count_arrays(vesk_tables::NAME##_t::fields) <= vesk::kMaxArrays);            \
  const vesk::RecordDesc vesk_desc_##NAME = {                                                      \
      VESK_D_FIRST(__VA_ARGS__ __VA_OPT__(, )                                                      \
                       vesk::wire<vesk::default_type<vesk::default_type_size(#NAME)>(#NAME)>),     \
      vesk_tables::NAME##_t::fields,                                                               \
      vesk::hooks_of<struct NAME>(),                                                               \
      sizeof(struct NAME),                                                                         \
      vesk::type_id(#NAME),                                                                        \
      vesk_tables::NAME##_t::prefixes};

// An enumeration's code map, from its list VESK_ENUM_NAME(E) of E(id, "text"),
// with the schema type name and the QName flag given, or derived from NAME
// and false (enumeration lists pass their rows whole: X(NAME) or
// X(NAME, "type", qname)).
#define VESK_ENUM_ROW(id, text) {id, text},
#define VESK_DESCRIBE_ENUM(NAME, ...)                                                              \
  namespace vesk_tables {                                                                          \
  constexpr struct soap_code_map NAME##_map[] = {VESK_ENUM_##NAME(VESK_ENUM_ROW){0, nullptr}};     \
  }                                                                                                \
  const vesk::EnumDesc vesk_enum_##NAME = {                                                        \
      VESK_D_FIRST(__VA_ARGS__ __VA_OPT__(, )                                                      \
                       vesk::wire<vesk::default_type<vesk::default_type_size(#NAME)>(#NAME)>),     \
      vesk_tables::NAME##_map, sizeof(vesk_tables::NAME##_map) / sizeof(vesk_tables::NAME##_map[0]) - 1, \
      VESK_D_SECOND(__VA_ARGS__ __VA_OPT__(, ) false, false)};
#define VESK_ENUM_DECL(NAME, ...) extern const vesk::EnumDesc vesk_enum_##NAME;

}  // namespace vesk

// ---- the library's tables in a host's file ----------------------------------

// A host's record may carry a record or enumeration of the library (a REC or
// ENUM row naming it): the library exports the tables of the records and
// enumerations that the lists VESK_<SERVICE>_EXPORTED(X) and
// VESK_<SERVICE>_EXPORTED_ENUMS(X) of the service headers name, as
// VeskRecord_<name> and VeskEnum_<name> (declared by those headers).
// VESK_LIBRARY_RECORD(NAME) and VESK_LIBRARY_ENUM(NAME), once in the host's
// file before its tables, make vesk_desc_NAME and vesk_enum_NAME refer to
// them there; both are expanders of those lists.
#define VESK_LIBRARY_RECORD(NAME, ...) \
  [[maybe_unused]] static constexpr const vesk::RecordDesc &vesk_desc_##NAME = VeskRecord_##NAME;
#define VESK_LIBRARY_ENUM(NAME, ...) \
  [[maybe_unused]] static constexpr const vesk::EnumDesc &vesk_enum_##NAME = VeskEnum_##NAME;



#endif
