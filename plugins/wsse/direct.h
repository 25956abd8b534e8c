// SPDX-License-Identifier: MIT
// The wsse:Security header block read straight from the input buffer, for
// the SOAP header's reader (core/envelope.cpp).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct soap;

namespace vesk {

// Offered every child of SOAP-ENV:Header before the generic reader peeks
// it (a DirectChild of read_children_direct): takes a wsse:Security block
// whose element lies whole in the bytes already received and holds only
// what this reader knows to read as the generic reader would, and leaves
// everything else, untouched, to the generic reader.
int security_block(struct soap *soap, void *header, uint64_t *seen, bool *taken);

// Whether security_block takes anything (on unless a test compares it with
// the generic way), and the blocks it has taken, for the tests.
extern bool direct_security;
extern std::atomic<size_t> direct_security_taken;

}  // namespace vesk
