// SPDX-License-Identifier: MIT
// SHA-1 for the WS-Security password digest, on OpenSSL.  The library hands
// in a context of VESK_SHA1_CONTEXT_SIZE bytes that it owns.
#define OPENSSL_API_COMPAT 0x10100000L
#include <openssl/sha.h>

#include <cstdint>

#include "vesk/wsse.h"

static_assert(sizeof(SHA_CTX) <= VESK_SHA1_CONTEXT_SIZE, "SHA-1 context does not fit the caller's block");
static_assert(alignof(SHA_CTX) <= 8, "SHA-1 context alignment");

extern "C" {
void SHA1Reset(void *context) { SHA1_Init(static_cast<SHA_CTX *>(context)); }
void SHA1Input(const unsigned char *data, unsigned int length, void *context) {
  SHA1_Update(static_cast<SHA_CTX *>(context), data, length);
}
void SHA1ResultOut(void *context, unsigned char digest[VESK_SHA1_DIGEST_SIZE]) {
  SHA1_Final(digest, static_cast<SHA_CTX *>(context));
}
}
