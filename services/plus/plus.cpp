// Plus service skeletons: tracks, privacy masks, the PTZ area, the plus
// video encoder, inputs, relays, channel information and capabilities.
#include "services/plus/plus_records.h"

namespace {

// The request element of a request record: _tvx__Name is "tvx:Name".
template <size_t N>
constexpr vesk::Name<N> request_element(const char *record) {
  return vesk::qualified_wire<N>("", record + 1);
}
constexpr size_t request_element_size(const char *record) { return vesk::qualified_wire_size("", record + 1); }

}  // namespace

#define VESK_PLUS_STR_(x) #x
#define VESK_PLUS_STR(x) VESK_PLUS_STR_(x)

// The skeleton soap_serve___tvx__OP: the request record VESK_PLUS_REQUEST_OP
// read from its own element, the response _tvx__OPResponse written as
// "tvx:OPResponse".
#define VESK_PLUS_SKELETON(SVC, OP)                                                              \
  static_assert(sizeof(struct _tvx__##OP##Response) <= vesk::kMaxResponse);                       \
  namespace vesk_ops {                                                                           \
  static int call_tvx__##OP(struct soap *s, void *q, void *r) {                                   \
    return __tvx__##OP(s, static_cast<struct VESK_PLUS_REQUEST_##OP *>(q),                       \
                       static_cast<struct _tvx__##OP##Response *>(r));                           \
  }                                                                                              \
  constexpr const char tvx__##OP##_record[] = VESK_PLUS_STR(VESK_PLUS_REQUEST_##OP);             \
  constexpr vesk::Operation tvx__##OP = {                                                        \
      vesk::wire<request_element<request_element_size(tvx__##OP##_record)>(tvx__##OP##_record)>, \
      &VESK_PLUS_DESC(VESK_PLUS_REQUEST_##OP), "tvx:" #OP "Response",                            \
      &vesk_desc__tvx__##OP##Response, call_tvx__##OP};                                          \
  }                                                                                              \
  extern "C" VESK_API int soap_serve___tvx__##OP(struct soap *soap) {                            \
    return vesk::serve_operation(soap, vesk_ops::tvx__##OP);                                     \
  }
#define VESK_PLUS_DESC(REC) VESK_PLUS_DESC_(REC)
#define VESK_PLUS_DESC_(REC) vesk_desc_##REC

VESK_PLUS_OPERATIONS(VESK_PLUS_SKELETON)
