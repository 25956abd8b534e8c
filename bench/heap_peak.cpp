// SPDX-License-Identifier: MIT
// Peak heap a request takes: the context memory the runtime and the library
// allocate while one request is parsed, dispatched, handled and answered,
// measured by counting every malloc of this process while the request runs.
//
//   heap_peak            the context's own size, then one line per message:
//                        peak bytes, blocks, mallocs
//
// malloc and friends are replaced here (for this program only) by counting
// wrappers around glibc's own entry points; sizes are the usable sizes of
// the blocks, so they include the allocator's rounding.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "bench/messages.h"
#include "bench/serve.h"

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t n, size_t size);
void *__libc_realloc(void *block, size_t size);
void __libc_free(void *block);
}

namespace {

bool counting = false;
long long live = 0;        // bytes allocated minus bytes freed since counting began
long long peak = 0;
long long blocks = 0;      // blocks live, same origin
long long peak_blocks = 0;
long long mallocs = 0;     // allocation calls

void gained(void *p) {
  if (!counting || !p) return;
  live += static_cast<long long>(malloc_usable_size(p));
  ++blocks;
  ++mallocs;
  if (live > peak) peak = live;
  if (blocks > peak_blocks) peak_blocks = blocks;
}

void lost(void *p) {
  if (!counting || !p) return;
  live -= static_cast<long long>(malloc_usable_size(p));
  --blocks;
}

}  // namespace

extern "C" {
void *malloc(size_t size) {
  void *p = __libc_malloc(size);
  gained(p);
  return p;
}
void *calloc(size_t n, size_t size) {
  void *p = __libc_calloc(n, size);
  gained(p);
  return p;
}
void *realloc(void *block, size_t size) {
  lost(block);
  void *p = __libc_realloc(block, size);
  gained(p ? p : (size ? nullptr : p));
  return p;
}
void free(void *block) {
  lost(block);
  __libc_free(block);
}
}

int main() {
  std::vector<vesk_bench::Message> all = vesk_bench::messages();
  {
    // The context itself, made once per worker and kept across requests.
    counting = true;
    struct soap *soap = soap_new1(SOAP_C_UTFSTRING);
    counting = false;
    std::printf("context (one per worker): %lld bytes in %lld blocks (struct soap is %zu bytes)\n", live, blocks,
                sizeof(struct soap));
    soap_free(soap);
  }
  vesk_bench::Served served;
  int failed = 0;
  for (const vesk_bench::Message &m : all) {
    served.serve(m.request);  // first use: lazy set-up outside the count
    live = peak = blocks = peak_blocks = mallocs = 0;
    counting = true;
    int rc = served.serve(m.request);
    counting = false;
    if (rc != 0 || !served.answered(m.expect)) {
      std::fprintf(stderr, "heap_peak: %s was not answered\n", m.name);
      failed = 1;
      continue;
    }
    std::printf("%s: peak %lld bytes in %lld blocks, %lld mallocs, %lld bytes left after the request\n", m.name,
                peak, peak_blocks, mallocs, live);
  }
  return failed;
}
