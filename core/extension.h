// SPDX-License-Identifier: MIT
// The dispatcher's view of a context's extension rows.
#pragma once

#include <stdsoap2.h>

namespace vesk {

// Serve the request with the first extension row of the context that
// matches it (`local` is the local part of the peeked element name): true
// with the skeleton's result in *result, or false, touching nothing, when
// the context has no row that matches.
bool serve_extension(struct soap *, const char *local, int *result);

// The local part of a qualified name.
const char *local_name(const char *qname);

}  // namespace vesk
