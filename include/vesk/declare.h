// SPDX-License-Identifier: MIT
/*
 * Expands the lists of a public header into its C declarations, then
 * undefines every helper it used and the list names it was given.
 *
 * No include guard: a header sets any of
 *   VESK_DECLARE_ENUMS        X(enumeration, ...): enum types
 *   VESK_DECLARE_RECORDS      X(record, ...): record structs
 *   VESK_DECLARE_OPERATIONS   X(service, operation): the request record
 *                             _<service>__<operation>, the response record
 *                             _<service>__<operation>Response, the skeleton
 *                             and the host's handler
 *   VESK_DECLARE_NAMED        X(service, operation, request, response): an
 *                             operation whose messages are not named after
 *                             it, the records _<service>__<request> and
 *                             _<service>__<response>, the skeleton and the
 *                             host's handler
 *   VESK_DECLARE_BORROWED     X(service, operation, namespace): an operation
 *                             carrying the records of another service
 *                             (_<namespace>__<operation> ...)
 *   VESK_DECLARE_FAMILIES     X(record, ...): the exported record functions
 *                             soap_default_, soap_serialize_, soap_out_,
 *                             soap_put_, soap_in_, soap_get_, also for a
 *                             pointer (PointerTo<record>)
 *   VESK_DECLARE_EXPORTED     X(record, ...): the record's table
 *                             VeskRecord_<record>, for the records of a
 *                             host's own operations (vesk/describe.hpp)
 *   VESK_DECLARE_EXPORTED_ENUMS X(enumeration, ...): the code map
 *                             VeskEnum_<enumeration>
 *   VESK_DECLARE_ENUM_FAMILIES  X(enumeration, ...): soap_default_,
 *                             soap_out_, soap_put_, soap_in_, soap_get_ and
 *                             the converters soap_<type>2s, soap_s2<type>
 * to the name of its list, then includes this file.
 */
#include "vesk/record.h"

struct soap;

/* The first argument of a row, and a step that expands it before a macro
 * pastes it. */
#define VESK_X_FIRST(...) VESK_X_FIRST_(__VA_ARGS__, ~)
#define VESK_X_FIRST_(a, ...) a
#define VESK_X_APPLY(M, a) M(a)

/* ---- enumerations -------------------------------------------------------- */

#define VESK_X_ENUM_ROW(id, text) id,
#ifdef __cplusplus
/* Fixed to int in C++, so that any code read from the wire is a valid value. */
#define VESK_X_ENUM_(NAME) enum NAME : int { VESK_ENUM_##NAME(VESK_X_ENUM_ROW) };
#else
#define VESK_X_ENUM_(NAME) enum NAME { VESK_ENUM_##NAME(VESK_X_ENUM_ROW) };
#endif
#define VESK_X_ENUM(...) VESK_X_APPLY(VESK_X_ENUM_, VESK_X_FIRST(__VA_ARGS__))

/* ---- records --------------------------------------------------------------- */

#define VESK_X_T_INT(a) int
#define VESK_X_T_UINT(a) unsigned int
#define VESK_X_T_U64(a) uint64_t
#define VESK_X_T_FLOAT(a) float
#define VESK_X_T_BOOL(a) enum xsd__boolean
#define VESK_X_T_ENUM(a) enum a
#define VESK_X_T_DT(a) time_t
#define VESK_X_T_STR(a) char *
#define VESK_X_T_TOKEN(a) char *
#define VESK_X_T_QNAME(a) char *
#define VESK_X_T_HEX(a) struct xsd__hexBinary
#define VESK_X_T_REC(a) struct a
#define VESK_X_T_ANY(a) char *
#define VESK_X_T_VOID(a) void

#define VESK_X_S_VAL(f, t) t f;
#define VESK_X_S_PTR(f, t) t *f;
#define VESK_X_S_ARR(f, t) int __size##f; t *f;
#define VESK_X_S_PARR(f, t) int __size##f; t **f;
#define VESK_X_S_LIST(f, t) int __size; t *f;

#define VESK_X_MEMBER_(f, T, S, m, p, a, ...) VESK_X_S_##S(f, VESK_X_T_##T(a))
#define VESK_X_MEMBER(...) VESK_X_MEMBER_(__VA_ARGS__, ~)

/* A record without fields (most requests, some responses) holds one member,
 * `char dummy`, as the runtime's own C code does for empty structs: ISO C has
 * no struct without members, and with it a C and a C++ host see the same
 * record, one byte in size.  It is never read or written.  VESK_X_HAS_FIELDS
 * gives 1 for a list with rows and 0 for an empty one. */
#define VESK_X_ROW_MARK(...) ~, 1,
#define VESK_X_SECOND(a, b, ...) b
#define VESK_X_SECOND_(...) VESK_X_SECOND(__VA_ARGS__)
#define VESK_X_HAS_FIELDS(NAME) VESK_X_SECOND_(VESK_FIELDS_##NAME(VESK_X_ROW_MARK) ~, 0, ~)
#define VESK_X_CAT(a, b) VESK_X_CAT_(a, b)
#define VESK_X_CAT_(a, b) a##b
#define VESK_X_EMPTY_0 char dummy;
#define VESK_X_EMPTY_1
#define VESK_X_STRUCT_(NAME)                          \
  struct NAME {                                       \
    VESK_FIELDS_##NAME(VESK_X_MEMBER)                 \
    VESK_X_CAT(VESK_X_EMPTY_, VESK_X_HAS_FIELDS(NAME)) \
  };
#define VESK_X_STRUCT(...) VESK_X_APPLY(VESK_X_STRUCT_, VESK_X_FIRST(__VA_ARGS__))

/* ---- operations ------------------------------------------------------------ */

#define VESK_X_HANDLER(SVC, OP, REQ, RESP)               \
  VESK_EXTERN_C_BEGIN                                    \
  VESK_API int soap_serve___##SVC##__##OP(struct soap *); \
  int __##SVC##__##OP(struct soap *, struct REQ *, struct RESP *); \
  VESK_EXTERN_C_END
#define VESK_X_OPERATION(SVC, OP)                                   \
  VESK_X_STRUCT_(_##SVC##__##OP) VESK_X_STRUCT_(_##SVC##__##OP##Response) \
  VESK_X_HANDLER(SVC, OP, _##SVC##__##OP, _##SVC##__##OP##Response)
#define VESK_X_NAMED(SVC, OP, REQ, RESP)                           \
  VESK_X_STRUCT_(_##SVC##__##REQ) VESK_X_STRUCT_(_##SVC##__##RESP) \
  VESK_X_HANDLER(SVC, OP, _##SVC##__##REQ, _##SVC##__##RESP)
#define VESK_X_BORROWED(SVC, OP, NS) VESK_X_HANDLER(SVC, OP, _##NS##__##OP, _##NS##__##OP##Response)

/* ---- exported functions ------------------------------------------------------- */

#define VESK_X_FAMILY_(NAME)                                                             \
  VESK_API void soap_default_##NAME(struct soap *, struct NAME *);                        \
  VESK_API void soap_serialize_##NAME(struct soap *, const struct NAME *);                \
  VESK_API int soap_out_##NAME(struct soap *, const char *, int, const struct NAME *,     \
                               const char *);                                             \
  VESK_API int soap_put_##NAME(struct soap *, const struct NAME *, const char *,           \
                               const char *);                                             \
  VESK_API struct NAME *soap_in_##NAME(struct soap *, const char *, struct NAME *,        \
                                       const char *);                                     \
  VESK_API struct NAME *soap_get_##NAME(struct soap *, struct NAME *, const char *,       \
                                        const char *);                                    \
  VESK_API void soap_serialize_PointerTo##NAME(struct soap *, struct NAME *const *);      \
  VESK_API int soap_out_PointerTo##NAME(struct soap *, const char *, int,                 \
                                        struct NAME *const *, const char *);              \
  VESK_API int soap_put_PointerTo##NAME(struct soap *, struct NAME *const *, const char *, \
                                        const char *);                                    \
  VESK_API struct NAME **soap_in_PointerTo##NAME(struct soap *, const char *,             \
                                                 struct NAME **, const char *);           \
  VESK_API struct NAME **soap_get_PointerTo##NAME(struct soap *, struct NAME **,          \
                                                  const char *, const char *);
#define VESK_X_FAMILY(...) VESK_X_APPLY(VESK_X_FAMILY_, VESK_X_FIRST(__VA_ARGS__))

#define VESK_X_ENUM_FAMILY_(NAME)                                                        \
  VESK_API void soap_default_##NAME(struct soap *, enum NAME *);                          \
  VESK_API int soap_out_##NAME(struct soap *, const char *, int, const enum NAME *,       \
                               const char *);                                             \
  VESK_API int soap_put_##NAME(struct soap *, const enum NAME *, const char *, const char *); \
  VESK_API enum NAME *soap_in_##NAME(struct soap *, const char *, enum NAME *, const char *); \
  VESK_API enum NAME *soap_get_##NAME(struct soap *, enum NAME *, const char *, const char *); \
  VESK_API const char *soap_##NAME##2s(struct soap *, enum NAME);                         \
  VESK_API int soap_s2##NAME(struct soap *, const char *, enum NAME *);
#define VESK_X_ENUM_FAMILY(...) VESK_X_APPLY(VESK_X_ENUM_FAMILY_, VESK_X_FIRST(__VA_ARGS__))

#define VESK_X_EXPORTED_(NAME) VESK_API extern const struct VeskRecord VeskRecord_##NAME;
#define VESK_X_EXPORTED(...) VESK_X_APPLY(VESK_X_EXPORTED_, VESK_X_FIRST(__VA_ARGS__))
#define VESK_X_EXPORTED_ENUM_(NAME) VESK_API extern const struct VeskEnum VeskEnum_##NAME;
#define VESK_X_EXPORTED_ENUM(...) VESK_X_APPLY(VESK_X_EXPORTED_ENUM_, VESK_X_FIRST(__VA_ARGS__))

/* ---- expansion ----------------------------------------------------------------- */

#ifdef VESK_DECLARE_ENUMS
VESK_DECLARE_ENUMS(VESK_X_ENUM)
#undef VESK_DECLARE_ENUMS
#endif
#ifdef VESK_DECLARE_RECORDS
VESK_DECLARE_RECORDS(VESK_X_STRUCT)
#undef VESK_DECLARE_RECORDS
#endif
#ifdef VESK_DECLARE_OPERATIONS
VESK_DECLARE_OPERATIONS(VESK_X_OPERATION)
#undef VESK_DECLARE_OPERATIONS
#endif
#ifdef VESK_DECLARE_NAMED
VESK_DECLARE_NAMED(VESK_X_NAMED)
#undef VESK_DECLARE_NAMED
#endif
#ifdef VESK_DECLARE_BORROWED
VESK_DECLARE_BORROWED(VESK_X_BORROWED)
#undef VESK_DECLARE_BORROWED
#endif
VESK_EXTERN_C_BEGIN
#ifdef VESK_DECLARE_FAMILIES
VESK_DECLARE_FAMILIES(VESK_X_FAMILY)
#undef VESK_DECLARE_FAMILIES
#endif
#ifdef VESK_DECLARE_ENUM_FAMILIES
VESK_DECLARE_ENUM_FAMILIES(VESK_X_ENUM_FAMILY)
#undef VESK_DECLARE_ENUM_FAMILIES
#endif
#if defined(VESK_DECLARE_EXPORTED) || defined(VESK_DECLARE_EXPORTED_ENUMS)
struct VeskRecord;
struct VeskEnum;
#endif
#ifdef VESK_DECLARE_EXPORTED
VESK_DECLARE_EXPORTED(VESK_X_EXPORTED)
#undef VESK_DECLARE_EXPORTED
#endif
#ifdef VESK_DECLARE_EXPORTED_ENUMS
VESK_DECLARE_EXPORTED_ENUMS(VESK_X_EXPORTED_ENUM)
#undef VESK_DECLARE_EXPORTED_ENUMS
#endif
VESK_EXTERN_C_END

#undef VESK_X_FIRST
#undef VESK_X_FIRST_
#undef VESK_X_APPLY
#undef VESK_X_ENUM_ROW
#undef VESK_X_ENUM_
#undef VESK_X_ENUM
#undef VESK_X_T_INT
#undef VESK_X_T_UINT
#undef VESK_X_T_U64
#undef VESK_X_T_FLOAT
#undef VESK_X_T_BOOL
#undef VESK_X_T_ENUM
#undef VESK_X_T_DT
#undef VESK_X_T_STR
#undef VESK_X_T_TOKEN
#undef VESK_X_T_QNAME
#undef VESK_X_T_HEX
#undef VESK_X_T_REC
#undef VESK_X_T_ANY
#undef VESK_X_T_VOID
#undef VESK_X_S_VAL
#undef VESK_X_S_PTR
#undef VESK_X_S_ARR
#undef VESK_X_S_PARR
#undef VESK_X_S_LIST
#undef VESK_X_MEMBER_
#undef VESK_X_MEMBER
#undef VESK_X_ROW_MARK
#undef VESK_X_SECOND
#undef VESK_X_SECOND_
#undef VESK_X_HAS_FIELDS
#undef VESK_X_CAT
#undef VESK_X_CAT_
#undef VESK_X_EMPTY_0
#undef VESK_X_EMPTY_1
#undef VESK_X_STRUCT_
#undef VESK_X_STRUCT
#undef VESK_X_HANDLER
#undef VESK_X_OPERATION
#undef VESK_X_NAMED
#undef VESK_X_BORROWED
#undef VESK_X_FAMILY_
#undef VESK_X_FAMILY
#undef VESK_X_ENUM_FAMILY_
#undef VESK_X_EXPORTED_
#undef VESK_X_EXPORTED
#undef VESK_X_EXPORTED_ENUM_
#undef VESK_X_EXPORTED_ENUM
#undef VESK_X_ENUM_FAMILY
