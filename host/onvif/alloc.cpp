// SPDX-License-Identifier: MIT
// The allocator the library's plugins take their data blocks from.
#include <cstdlib>

extern "C" void *__wrap_malloc(size_t size) { return std::malloc(size); }
extern "C" void __wrap_free(void *block) { std::free(block); }
