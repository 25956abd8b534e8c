// SPDX-License-Identifier: MIT
// The WS-Security replay cache as the verification reaches it, for the
// library's internal tests: they record digests at times of their choosing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk {

// Records a verified digest (20 bytes) and nonce of `user`'s token dated
// `created`, as verification does at `now` (seconds since the epoch), with
// the default share and the allowance the host's account callback gives:
// true when the token is taken, false when refused.
bool replay_record(const char *user, const unsigned char *digest, const unsigned char *nonce, size_t nonce_len,
                   int64_t created, int64_t now);

}  // namespace vesk
