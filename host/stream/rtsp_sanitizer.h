// SPDX-License-Identifier: MIT
// For a program that runs the RTSP server (the daemon, the stream tests):
// what LeakSanitizer must not count.  Include in one file of the program.
//
// glib keeps its quark names in one table that it allocates in its library
// constructor and replaces by a larger one as it fills; the old table is
// dropped on purpose, for readers that take no lock may still hold it.
// GStreamer's networking fills the first one, so every process that serves
// RTSP "leaks" it.  It is the only allocation made under _dl_init that the
// programs lose; matching that frame needs the whole stack of every
// allocation, hence the slow unwinder (only in sanitizer builds).
#pragma once

#if defined(__SANITIZE_ADDRESS__)  // GCC
#define VESK_RTSP_ASAN 1
#elif defined(__has_feature)  // clang
#if __has_feature(address_sanitizer)
#define VESK_RTSP_ASAN 1
#endif
#endif

#if defined(VESK_RTSP_ASAN) && defined(VESK_HAVE_RTSP_SERVER)
extern "C" const char *__lsan_default_suppressions() { return "leak:_dl_init\n"; }
extern "C" const char *__lsan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif
