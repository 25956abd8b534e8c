// The record layouts a C host compiles from the public headers agree with the
// C++ view of the same structs and with the library's field tables, row by row.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "c_headers/layout.h"
#include "core/codec.h"
#include "schema/common.h"
#include "vesk/device.h"
#include "vesk/soap_env.h"
#include "services/device/relay.h"
#include "services/deviceio/deviceio_records.h"
#include "services/imaging/imaging_records.h"
#include "services/media/media_records.h"
#include "vesk/device_config.h"

#define CXX_SERVICE_RECORDS(X)                                                      \
  VESK_CAPABILITY_RECORDS(X) VESK_NETWORK_RECORDS(X) VESK_RELAY_RECORDS(X)          \
  VESK_MEDIA_RECORDS(X) VESK_MEDIA_MESSAGES(X) VESK_MEDIA_TRANSPORT(X)              \
  VESK_IMAGING_RECORDS(X) VESK_IMAGING_MESSAGES(X) VESK_DEVICEIO_RECORDS(X) VESK_DEVICEIO_MESSAGES(X)

VESK_DEVICE_RECORDS(VESK_DESC_DECL_X)
CXX_SERVICE_RECORDS(VESK_DESC_DECL_X)
#ifdef VESK_HEADER_RECORDS
#define DESC_DECL_X3(NAME, TYPE, TAG) VESK_DESC_DECL(NAME)
#define CXX_HEADER_ENTRIES VESK_HEADER_RECORDS(CXX_ENTRY_X3)
VESK_HEADER_RECORDS(DESC_DECL_X3)
#else
#define CXX_HEADER_ENTRIES VESK_HEADER_BLOCKS(CXX_ENTRY)
VESK_HEADER_BLOCKS(VESK_DESC_DECL)
#endif
VESK_DESC_DECL(SOAP_ENV__Header)
VESK_DESC_DECL(SOAP_ENV__Detail)
VESK_DESC_DECL(SOAP_ENV__Code)
VESK_DESC_DECL(SOAP_ENV__Reason)
VESK_DESC_DECL(SOAP_ENV__Fault)

namespace {

struct CxxLayout {
  const vesk::RecordDesc *desc;
  std::vector<size_t> offsets;
  size_t size;
};

#define CXX_ROW(K, f, w, m, a) offsetof(R_, f),
#define CXX_ENTRY(NAME)                                                                   \
  {#NAME, [] {                                                                              \
     using R_ = struct NAME;                                                                \
     return CxxLayout{&vesk_desc_##NAME, {VESK_FIELDS_##NAME(CXX_ROW)}, sizeof(R_)};        \
   }()},
#define CXX_ENTRY_X(NAME, TYPE) CXX_ENTRY(NAME)
#define CXX_ENTRY_X3(NAME, TYPE, TAG) CXX_ENTRY(NAME)

const std::map<std::string, CxxLayout> &cxx_layouts() {
  static const std::map<std::string, CxxLayout> m = {
      VESK_COMMON_RECORDS(CXX_ENTRY_X) VESK_DEVICE_RECORDS(CXX_ENTRY_X) CXX_SERVICE_RECORDS(CXX_ENTRY_X)
      CXX_HEADER_ENTRIES
      CXX_ENTRY(SOAP_ENV__Header) CXX_ENTRY(SOAP_ENV__Detail) CXX_ENTRY(SOAP_ENV__Code)
      CXX_ENTRY(SOAP_ENV__Reason) CXX_ENTRY(SOAP_ENV__Fault)};
  return m;
}

TEST(CLayout, EveryRecordMatchesCxxAndFieldTable) {
  const auto &cxx = cxx_layouts();
  size_t seen = 0;
  for (const vesk_c_layout *c = vesk_c_layouts; c->name; ++c, ++seen) {
    SCOPED_TRACE(c->name);
    auto it = cxx.find(c->name);
    ASSERT_NE(it, cxx.end());
    const CxxLayout &x = it->second;
    size_t offsets[vesk::kMaxFields] = {};
    size_t size = 0;
    size_t rows = c->layout(offsets, &size);
    ASSERT_EQ(rows, x.offsets.size());
    ASSERT_EQ(rows, vesk::count_fields(x.desc->fields));
    // A struct without members is a GNU C extension of size 0; C++ gives it
    // size 1.  No record embeds one by value, so only records with members
    // must agree on their size.
    if (rows) {
      EXPECT_EQ(size, x.size);
      EXPECT_EQ(size, x.desc->size);
    }
    for (size_t i = 0; i < rows; ++i) {
      EXPECT_EQ(offsets[i], x.offsets[i]) << "row " << i << " " << x.desc->fields[i].name;
      EXPECT_EQ(offsets[i], x.desc->fields[i].off) << "row " << i << " " << x.desc->fields[i].name;
    }
  }
  EXPECT_EQ(seen, cxx.size());
}

TEST(CLayout, ScalarsAndEntryPoints) {
  EXPECT_EQ(vesk_c_sizeof_bool(), sizeof(enum xsd__boolean));
  EXPECT_EQ(vesk_c_sizeof_enum(), sizeof(enum tt__IPType));
  EXPECT_EQ(sizeof(enum xsd__boolean), sizeof(int));  // the codec reads both as int
  EXPECT_EQ(vesk_c_entry_points(), 4u);
}

}  // namespace
