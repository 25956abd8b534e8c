// SPDX-License-Identifier: MIT
// The host's allocator, __wrap_malloc and __wrap_free.
#ifndef VESK_CORE_HOST_ALLOC_H
#define VESK_CORE_HOST_ALLOC_H

namespace vesk {

// Makes sure, once per process and before the library's first allocation,
// that the host's __wrap_malloc returns.  The names are the ones GNU ld's
// --wrap=malloc gives the wrapper of every malloc call in the host: a host
// linked with -Wl,--wrap=malloc whose __wrap_malloc allocates with malloc
// calls itself for ever (a stack overflow, or an endless loop once the call
// is a tail call).  The first call is made on a thread of its own, with a
// small stack; when it overflows or does not come back, the process stops
// with a message that says why instead of crashing or hanging.  Called by
// the plugins' registration.
void check_host_allocator();

}  // namespace vesk

#endif
