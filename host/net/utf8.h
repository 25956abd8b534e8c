// SPDX-License-Identifier: MIT
// Strict UTF-8: what a request's bytes must be before the runtime reads
// them.  The runtime's reader decodes overlong forms ("\xc0\xaf" reads as
// '/') and passes surrogates and bytes past U+10FFFF, so text that no
// encoder produces could reach a handler as something else.
#pragma once

#include <cstddef>

namespace vesk_camera {

// Whether `size` bytes at `text` are well-formed UTF-8 (RFC 3629): no
// overlong forms, no surrogates, nothing past U+10FFFF, no truncated
// sequence.
bool valid_utf8(const char *text, size_t size);

}  // namespace vesk_camera
