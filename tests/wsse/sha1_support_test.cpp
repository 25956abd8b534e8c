// SPDX-License-Identifier: MIT
// The host's SHA-1 functions for the test suite, on OpenSSL's libcrypto.
//
// libcrypto is bound at first use, so the suite needs no link change; with
// libcrypto linked directly these become plain SHA1_Init/Update/Final calls.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

#include "vesk/wsse.h"

namespace {
// OpenSSL's SHA_CTX: five 32-bit state words, two length words, a 64-byte
// block and a count: 96 bytes, 4-byte aligned on every target.
constexpr size_t kShaCtxSize = 96;
static_assert(kShaCtxSize <= VESK_SHA1_CONTEXT_SIZE, "SHA_CTX must fit the library's SHA-1 context");

struct Crypto {
  int (*init)(void *) = nullptr;
  int (*update)(void *, const void *, size_t) = nullptr;
  int (*final)(unsigned char *, void *) = nullptr;
  Crypto() {
    void *h = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!h) return;
    init = reinterpret_cast<int (*)(void *)>(dlsym(h, "SHA1_Init"));
    update = reinterpret_cast<int (*)(void *, const void *, size_t)>(dlsym(h, "SHA1_Update"));
    final = reinterpret_cast<int (*)(unsigned char *, void *)>(dlsym(h, "SHA1_Final"));
  }
};

const Crypto &crypto() {
  static const Crypto c;
  if (!c.init || !c.update || !c.final) std::abort();
  return c;
}
}  // namespace

extern "C" {
void SHA1Reset(void *context) { crypto().init(context); }
void SHA1Input(const unsigned char *data, unsigned int length, void *context) {
  crypto().update(context, data, length);
}
void SHA1ResultOut(void *context, unsigned char digest[VESK_SHA1_DIGEST_SIZE]) { crypto().final(digest, context); }
}

TEST(WsseSha1, KnownAnswer) {
  alignas(8) unsigned char ctx[VESK_SHA1_CONTEXT_SIZE];
  unsigned char out[VESK_SHA1_DIGEST_SIZE];
  SHA1Reset(ctx);
  SHA1Input(reinterpret_cast<const unsigned char *>("ab"), 2, ctx);
  SHA1Input(reinterpret_cast<const unsigned char *>("c"), 1, ctx);
  SHA1ResultOut(ctx, out);
  const unsigned char abc[] = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                               0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
  EXPECT_EQ(0, memcmp(out, abc, sizeof abc));
}
