// SPDX-License-Identifier: MIT
// A document handed to a context a few bytes at a time, as a slow peer
// sends it: the context's frecv reads `chunk` bytes a call.
#pragma once

#include <stdsoap2.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace vesk_test {

struct Feed {
  std::string bytes;
  size_t at = 0, chunk = 0;
};

// The frecv of a context whose `user` is a Feed.
inline size_t feed(struct soap *soap, char *buf, size_t len) {
  auto *f = static_cast<Feed *>(soap->user);
  size_t n = std::min({len, f->chunk, f->bytes.size() - f->at});
  std::memcpy(buf, f->bytes.data() + f->at, n);
  f->at += n;
  return n;
}

}  // namespace vesk_test
