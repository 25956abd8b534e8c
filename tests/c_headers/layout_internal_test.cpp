// SPDX-License-Identifier: MIT
// The record layouts a C host compiles from the public headers agree with the
// C++ view of the same structs and with the library's field tables, row by
// row; and every public record keeps the field names, order and wire names
// pinned in record_fields.txt.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "c_headers/layout.h"
#include "c_headers/records.h"
#include "core/codec.h"

#define CXX_DECL_OP(SVC, OP) VESK_DESC_DECL(_##SVC##__##OP) VESK_DESC_DECL(_##SVC##__##OP##Response)
VESK_TEST_RECORDS(VESK_DESC_DECL)
VESK_TEST_OPERATIONS(CXX_DECL_OP)

namespace {

struct CxxLayout {
  const vesk::RecordDesc *desc;
  std::vector<size_t> offsets;
  size_t size;
};

#define CXX_ROW(f, ...) offsetof(R_, f),
#define CXX_ENTRY_OF(NAME, ROW)                                                             \
  {#NAME, [] {                                                                              \
     using R_ = struct NAME;                                                                \
     return CxxLayout{&vesk_desc_##NAME, {VESK_FIELDS_##NAME(ROW)}, sizeof(R_)};            \
   }()},
#define CXX_ENTRY(NAME, ...) CXX_ENTRY_OF(NAME, CXX_ROW)
#define CXX_ENTRY_OP(SVC, OP) CXX_ENTRY(_##SVC##__##OP) CXX_ENTRY(_##SVC##__##OP##Response)

const std::map<std::string, CxxLayout> &cxx_layouts() {
  static const std::map<std::string, CxxLayout> m = {
      VESK_TEST_RECORDS(CXX_ENTRY) VESK_TEST_OPERATIONS(CXX_ENTRY_OP)};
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
    // Every record has the same size for a C and a C++ host; one without
    // fields holds only its placeholder byte (`char dummy`), in both.
    EXPECT_EQ(size, x.size);
    EXPECT_EQ(size, x.desc->size);
    if (!rows) {
      EXPECT_EQ(size, 1u);
    }
    for (size_t i = 0; i < rows; ++i) {
      EXPECT_EQ(offsets[i], x.offsets[i]) << "row " << i << " " << x.desc->fields[i].name;
      EXPECT_EQ(offsets[i], x.desc->fields[i].off) << "row " << i << " " << x.desc->fields[i].name;
    }
  }
  EXPECT_EQ(seen, cxx.size());
}

// record_fields.txt: one line per record, "name field=wire ...", the fields
// in memory order; lines starting with '#' are comments.
std::map<std::string, std::string> pinned_records() {
  std::map<std::string, std::string> m;
  std::ifstream in(VESK_SOURCE_DIR "/tests/c_headers/record_fields.txt");
  EXPECT_TRUE(in.good()) << "cannot read record_fields.txt";
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t space = line.find(' ');
    m[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  return m;
}

// The names a host compiles against and the library's wire names, "field=wire ...".
std::string fields_of(const vesk_c_layout &c, const vesk::RecordDesc &d) {
  std::istringstream names(c.fields);
  std::string out, name;
  for (const vesk::FieldDesc *f = d.fields; names >> name; ++f) {
    if (!out.empty()) out += ' ';
    out += name + "=" + (f->name ? f->name : "(missing)");
  }
  return out;
}

TEST(CLayout, EveryRecordKeepsItsPinnedFields) {
  const auto pinned = pinned_records();
  const auto &cxx = cxx_layouts();
  size_t seen = 0;
  for (const vesk_c_layout *c = vesk_c_layouts; c->name; ++c) {
    SCOPED_TRACE(c->name);
    auto p = pinned.find(c->name);
    if (p == pinned.end()) {
      ADD_FAILURE() << "not in record_fields.txt";
      continue;
    }
    ++seen;
    EXPECT_EQ(fields_of(*c, *cxx.at(c->name).desc), p->second);
  }
  EXPECT_EQ(seen, pinned.size()) << "record_fields.txt names records the headers do not declare";
}

TEST(CLayout, ScalarsAndEntryPoints) {
  EXPECT_EQ(vesk_c_sizeof_bool(), sizeof(enum xsd__boolean));
  EXPECT_EQ(vesk_c_sizeof_enum(), sizeof(enum tt__IPType));
  EXPECT_EQ(sizeof(enum xsd__boolean), sizeof(int));  // the codec reads both as int
  EXPECT_EQ(vesk_c_entry_points(), 4u);
}

}  // namespace
