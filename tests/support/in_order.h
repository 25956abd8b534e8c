// SPDX-License-Identifier: MIT
// Checking that texts appear in a message in a given order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk_test {

// The parts appear in s in this order, each after the previous one.
inline void expect_in_order(const std::string &s, const std::vector<std::string> &parts) {
  size_t at = 0;
  for (const std::string &p : parts) {
    size_t found = s.find(p, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << p << "\n" << s;
    at = found + p.size();
  }
}

}  // namespace vesk_test
