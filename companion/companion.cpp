// SPDX-License-Identifier: MIT
// The companion set: the tables of its records, its skeletons, its extension
// rows and the access class of each operation.
#include "vesk/companion/companion.h"

#include <cstring>

#include "vesk/describe.hpp"

// The library's records and enumerations the companion's records carry.
VESK_COMMON_EXPORTED(VESK_LIBRARY_RECORD)
VESK_COMPANION_USES(VESK_LIBRARY_RECORD)
VESK_COMPANION_USES_ENUMS(VESK_LIBRARY_ENUM)

VESK_COMPANION_ENUMS(VESK_DESCRIBE_ENUM)
VESK_COMPANION_RECORDS(VESK_DESCRIBE)
VESK_COMPANION_OPERATIONS(VESK_DESCRIBE_OPERATION)
VESK_COMPANION_OPERATIONS(VESK_EXTENSION_SKELETON)

#define VESK_COMPANION_ROW(X, SVC, OP, ACCESS, BASE) {#SVC ":" #OP, BASE #OP, nullptr, soap_serve___##SVC##__##OP},
#define VESK_COMPANION_ACCESS_ROW(X, SVC, OP, ACCESS, BASE) {"__" #SVC "__" #OP, VESK_ACCESS_##ACCESS},

extern "C" {

const struct VeskExtension VeskCompanion_rows[] = {VESK_COMPANION_TABLE(VESK_COMPANION_ROW, ~)};
const struct VeskCompanionOperation VeskCompanion_operations[] = {
    VESK_COMPANION_TABLE(VESK_COMPANION_ACCESS_ROW, ~)};
const size_t VeskCompanion_count = sizeof VeskCompanion_rows / sizeof VeskCompanion_rows[0];

int VeskCompanion_access(const char *handler) {
  if (!handler) return -1;
  for (const struct VeskCompanionOperation &op : VeskCompanion_operations)
    if (std::strcmp(op.handler, handler) == 0) return op.access;
  return -1;
}

int VeskCompanion_register(struct soap *soap) {
  return VeskOnvif_set_extensions(soap, VeskCompanion_rows, VeskCompanion_count);
}

}  // extern "C"

static_assert(sizeof VeskCompanion_rows / sizeof VeskCompanion_rows[0] ==
              sizeof VeskCompanion_operations / sizeof VeskCompanion_operations[0]);
