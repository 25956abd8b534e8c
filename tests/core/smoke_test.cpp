// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/fixture.h"

using namespace vesk_test;

// Sends one GetDeviceInformation request through the fixture and checks the result code, HTTP
// status 200 and the manufacturer element.
TEST(Smoke, GetDeviceInformation) {
  auto r = exchange(soap12("<tds:GetDeviceInformation/>"));
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(status_of(r.response), 200) << r.response;
  EXPECT_NE(r.response.find("<tds:Manufacturer>Vesk</tds:Manufacturer>"), std::string::npos) << r.response;
}
