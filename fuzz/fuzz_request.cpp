// SPDX-License-Identifier: MIT
// Arbitrary bytes as the HTTP request(s) of one connection, served with the
// reference camera's handlers.
#include <cstddef>
#include <cstdint>

#include "fuzz/serve_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  vesk_fuzz::serve(std::string(reinterpret_cast<const char *>(data), size));
  return 0;
}
