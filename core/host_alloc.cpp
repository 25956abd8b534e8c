// SPDX-License-Identifier: MIT
// The check of the host's allocator (core/host_alloc.h).
#include "core/host_alloc.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <ctime>

extern "C" {
void *__wrap_malloc(size_t);
void __wrap_free(void *);
}

namespace vesk {
namespace {

constexpr size_t kProbeStack = 256 * 1024;
// Where the fault handler runs once the probe's own stack is used up; mapped
// only while the check runs.
constexpr size_t kAltStack = 64 * 1024;
// A correct allocator answers in microseconds; this is for loaded or
// emulated machines.
constexpr int kProbeSeconds = 5;

const char kOverflow[] =
    "libvesk_server: the host's __wrap_malloc calls itself without end: it allocates with malloc, "
    "which a link with -Wl,--wrap=malloc turns into __wrap_malloc again. Allocate with __real_malloc "
    "there (and free with __real_free in __wrap_free), or link without --wrap=malloc.\n";
const char kNoReturn[] =
    "libvesk_server: the host's __wrap_malloc did not return within 5 seconds: linked with "
    "-Wl,--wrap=malloc, a __wrap_malloc that allocates with malloc loops on itself. Allocate with "
    "__real_malloc there (and free with __real_free in __wrap_free), or link without --wrap=malloc.\n";

pthread_once_t g_once = PTHREAD_ONCE_INIT;
std::atomic<bool> g_probing{false};
std::atomic<bool> g_returned{false};
pthread_t g_probe;
struct sigaction g_previous;
void *g_alt_stack = nullptr;

void say(const char *text, size_t size) {
  while (size) {
    ssize_t n = write(STDERR_FILENO, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<size_t>(n);
  }
}

void on_fault(int, siginfo_t *, void *) {
  if (g_probing.load() && pthread_equal(pthread_self(), g_probe)) {
    say(kOverflow, sizeof kOverflow - 1);
    abort();
  }
  // Another thread's fault: with the previous action back in place, the
  // faulting instruction runs again and meets it.
  sigaction(SIGSEGV, &g_previous, nullptr);
}

void *probe(void *) {
  g_probe = pthread_self();
  g_probing.store(true);
  stack_t alt{};
  alt.ss_sp = g_alt_stack;
  alt.ss_size = kAltStack;
  sigaltstack(&alt, nullptr);
  if (void *block = __wrap_malloc(1)) __wrap_free(block);
  g_probing.store(false);
  alt.ss_flags = SS_DISABLE;
  sigaltstack(&alt, nullptr);
  g_returned.store(true);
  return nullptr;
}

void run_check() {
  g_alt_stack = mmap(nullptr, kAltStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (g_alt_stack == MAP_FAILED) return;
  struct sigaction action {};
  action.sa_sigaction = on_fault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGSEGV, &action, &g_previous) != 0) {
    munmap(g_alt_stack, kAltStack);
    return;
  }
  pthread_attr_t attr;
  pthread_t thread;
  bool started = pthread_attr_init(&attr) == 0;
  if (started) {
    pthread_attr_setstacksize(&attr, kProbeStack);
    started = pthread_create(&thread, &attr, probe, nullptr) == 0;
    pthread_attr_destroy(&attr);
  }
  if (started) {
    // Up to kProbeSeconds, in steps of a millisecond.
    const timespec step{0, 1000 * 1000};
    for (int i = 0; i < kProbeSeconds * 1000 && !g_returned.load(); ++i) nanosleep(&step, nullptr);
    if (!g_returned.load()) {
      say(kNoReturn, sizeof kNoReturn - 1);
      abort();
    }
    pthread_join(thread, nullptr);
  }
  // Without a thread or memory to spare the check is left out; the
  // library's own allocations then make the first call.
  sigaction(SIGSEGV, &g_previous, nullptr);
  munmap(g_alt_stack, kAltStack);
}

}  // namespace

void check_host_allocator() { pthread_once(&g_once, run_check); }

}  // namespace vesk
