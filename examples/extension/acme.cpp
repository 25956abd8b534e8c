// SPDX-License-Identifier: MIT
// The ACME lens service: the record tables, the skeleton and the extension
// rows, in the host's one C++ file.
#include <vesk/describe.hpp>
#include <vesk/extension.h>

#include "acme.h"

// The library's records the ACME records carry.
VESK_COMMON_EXPORTED(VESK_LIBRARY_RECORD)

// Tables, each after the tables it refers to.
ACME_ENUMS(VESK_DESCRIBE_ENUM)
ACME_RECORDS(VESK_DESCRIBE)
VESK_DESCRIBE(_acme__GetLensInfo)
VESK_DESCRIBE(_acme__GetLensInfoResponse)

// soap_serve___acme__GetLensInfo: read, call __acme__GetLensInfo, write.
ACME_OPERATIONS(VESK_EXTENSION_SKELETON)

const struct VeskExtension acme_rows[] = {
    VESK_EXTENSION_ROW(acme, GetLensInfo, "http://www.example.com/acme/wsdl/"),
};
const size_t acme_row_count = sizeof acme_rows / sizeof acme_rows[0];
