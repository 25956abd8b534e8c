// SPDX-License-Identifier: MIT
// The rows of the library's dispatch table, for the tests that send every
// operation the camera serves.
#pragma once

#include "core/dispatch_table.h"

namespace vesk_test {

struct DispatchRow {
  int row;
  const char *element;  // "<prefix>:<name>"
  const char *action;   // below the ONVIF root; null for event rows
  const char *infix;
  const char *op;
};

#define VESK_TEST_OP_ROW(row, infix, op, element, action, action2) {row, element, action, #infix, #op},
#define VESK_TEST_EV_ROW(row, infix, op, element) {row, element, nullptr, #infix, #op},
inline constexpr DispatchRow kDispatchRows[] = {VESK_DISPATCH_TABLE(VESK_TEST_OP_ROW, VESK_TEST_EV_ROW)};
#undef VESK_TEST_OP_ROW
#undef VESK_TEST_EV_ROW

}  // namespace vesk_test
