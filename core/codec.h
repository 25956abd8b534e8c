// SPDX-License-Identifier: MIT
// Record descriptors and the generic reader and writer that walk them.
//
// A record is described once, by its field list macro in the public headers
// (see include/vesk/record.h).  VESK_DESCRIBE expands that list into a
// constant table of FieldDesc; read_record() and write_record() are the only
// code that interprets a record, for every record of every service.
#pragma once

#include "vesk/describe.hpp"

namespace vesk {

// The data of the context's plugin `id`, found by the address of the id
// (the library registers its plugins under constant ids, which a copy of
// the context keeps): a few loads, where the runtime's look-up compares the
// name of every plugin before it.  By name when the address is not found.
inline void *plugin_data(struct soap *soap, const char *id) {
  for (struct soap_plugin *p = soap->plugins; p; p = p->next)
    if (p->id == id) return p->data;
  return soap_lookup_plugin(soap, id);
}

// Type numbers handed to the runtime's value readers and writers and to
// soap_id_enter.  Records take type_id(name), far above these.
enum TypeId : int {
  kTypeByte = 1,
  kTypeInt,
  kTypeUInt,
  kTypeULong64,
  kTypeFloat,
  kTypeString,
  kTypeQName,
  kTypeDateTime,
  kTypeProblemQName,
  kTypeProblemIRI,
  kTypeProblemAction,
  kTypeOpenEnum,
};

// ---- generic reader and writer ------------------------------------------

// Read element `tag` into `p` (allocated in context memory when null).
// Returns the record or null with soap->error set.
void *read_record(struct soap *, const char *tag, void *p, const RecordDesc *, const char *type,
                  bool nillable);
// The generic content of an element whose start tag and attributes have been
// read: its children up to and including the end tag, or, for an empty
// element, the strict-mode check of required children.  For Hooks::in
// readers that wrap the generic reading.
int read_children(struct soap *, const char *tag, const RecordDesc *, void *rec);
// A reader offered each child of a record before the generic reader looks
// at it: SOAP_OK with *taken when it read the child whole (its row marked
// in *seen, the rows already read), SOAP_OK with the input untouched when it
// leaves the child to the generic reader, or an error code.
using DirectChild = int (*)(struct soap *, void *rec, uint64_t *seen, bool *taken);
// read_children with `direct` offered every child first.
int read_children_direct(struct soap *, const char *tag, const RecordDesc *, void *rec, DirectChild direct);
// Read the element through a pointer: nil and href elements leave *pp null.
void **read_record_ptr(struct soap *, const char *tag, void **pp, const RecordDesc *,
                       const char *type);
// Write `p` as element `tag`.  A null record writes nothing (a nil element in
// the runtime's nil-output mode).
int write_record(struct soap *, const char *tag, int id, const void *p, const RecordDesc *,
                 const char *type);
void default_record(const RecordDesc *, void *p);
// The put form: write with id 0, then report the context's error code.
int put_record(struct soap *, const char *tag, const void *p, const RecordDesc *, const char *type);

// The prefixes record `p` writes as described by `d` (in the context's
// output mode), its children and the QName values included; kAllPrefixes
// where it holds literal XML or a prefix outside kPrefixes.  No allocation;
// null writes nothing.
uint32_t used_prefixes(const struct soap *, const RecordDesc *d, const void *p);
// The prefixes of QName values (a list of them, space separated).
uint32_t qname_prefixes(const char *text);
// With the compact namespace table on (VeskOnvif_compact_namespaces): take
// the declarations for the envelope of record `p` written as `tag` with the
// context's header, before the first pass writes it.
void prepare_envelope(struct soap *, const char *tag, const RecordDesc *, const void *p);
// soap_envelope_begin_out, declaring what prepare_envelope took (the whole
// table when nothing was prepared).
int begin_envelope(struct soap *);

// Enumeration texts, as on the wire.
const char *enum_to_s(struct soap *, const EnumDesc *, long code);
int s_to_enum(struct soap *, const char *text, const EnumDesc *, int *code);
int s_to_bool(struct soap *, const char *text, int *value);

// Skip the element at the read position whole (the request-body skipper).
int skip_element(struct soap *);
// Whether the skipper passes over whole subtrees in the input buffer (on
// unless a test compares it with the element-wise way), and a test's
// observer of the bytes each pass consumed and looked at (null: none).
extern bool fast_skipping;
extern void (*fast_skip_observer)(size_t consumed, size_t looked);

}  // namespace vesk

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

// Exports the table of record NAME as VeskRecord_NAME (an alias of
// vesk_desc_NAME), for hosts whose records carry it (VESK_LIBRARY_RECORD);
// in the file that describes NAME.  VESK_EXPORT_ENUM: the code map of an
// enumeration as VeskEnum_NAME.
#define VESK_EXPORT_RECORD(NAME, ...) \
  extern "C" const vesk::RecordDesc VeskRecord_##NAME __attribute__((alias("vesk_desc_" #NAME)));
#define VESK_EXPORT_ENUM(NAME, ...) \
  extern "C" const vesk::EnumDesc VeskEnum_##NAME __attribute__((alias("vesk_enum_" #NAME)));
