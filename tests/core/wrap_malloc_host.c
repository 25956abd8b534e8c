// SPDX-License-Identifier: MIT
/* A host whose allocator is __wrap_malloc / __wrap_free, built by
 * wrap_malloc.sh with and without -Wl,--wrap=malloc.  With WRAP_AWARE it
 * allocates with __real_malloc, as a host linked with --wrap=malloc must. */
#include <stdio.h>
#include <stdlib.h>
#include <stdsoap2.h>

#include "vesk/wsse.h"
#include "vesk_server.h"

struct Namespace namespaces[] = {{NULL, NULL, NULL, NULL}};

#ifdef WRAP_AWARE
void *__real_malloc(size_t size);
void __real_free(void *block);
void *__wrap_malloc(size_t size) { return __real_malloc(size); }
void __wrap_free(void *block) { __real_free(block); }
#else
void *__wrap_malloc(size_t size);
void __wrap_free(void *block);
void *__wrap_malloc(size_t size) { return malloc(size); }
void __wrap_free(void *block) { free(block); }
#endif

int main(void) {
  struct soap *soap = soap_new();
  if (!soap || soap_register_plugin_arg(soap, soap_wsse, NULL) != SOAP_OK) return 2;
  puts("registered");
  soap_free(soap);
  return 0;
}
