// SPDX-License-Identifier: MIT
// Responses for the schema validator.  Each test writes the bodies of the
// non-fault responses it produced into VESK_VALIDATE_DIR; a separate CTest
// step (validate.cmake) runs the schema validator (tests/schema/validate.sh)
// over all of them at once, after the last test.  The files are plain bytes,
// so a cross-built suite running under an emulator writes them just the same
// and the validator runs natively.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "support/fixture.h"

namespace vesk_test {
namespace {
std::string file_part(std::string s) {
  for (char &c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  return s;
}
}  // namespace

void validate_later(const std::string &name, const std::string &response) {
  std::string body = body_of(response);
  // Only answers go to the validator: a fault here means the test is wrong.
  EXPECT_EQ(body.find(":Fault>"), std::string::npos) << name << " is a fault:\n" << response;
  EXPECT_NE(body.find("Envelope"), std::string::npos) << name << " has no envelope:\n" << response;
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside";
  std::filesystem::path dir(VESK_VALIDATE_DIR);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::filesystem::path file = dir / (file_part(test) + "-" + file_part(name) + ".xml");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << body;
  EXPECT_TRUE(out.good()) << "cannot write " << file;
}

}  // namespace vesk_test
