// SPDX-License-Identifier: MIT
// Cost of one request inside the library: parse, dispatch, handler and write,
// through a context in memory (no sockets).
//
//   serve_bench [google benchmark flags]   time every message
//   serve_bench --list                      names of the messages
//   serve_bench --run NAME N                serve message NAME N times and
//                                           exit (callgrind.sh counts the
//                                           instructions of this mode)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/messages.h"
#include "bench/serve.h"

namespace {

void serve_message(benchmark::State &state, const vesk_bench::Message &m) {
  vesk_bench::Served served;
  if (served.serve(m.request) != 0 || !served.answered(m.expect)) {
    state.SkipWithError("request not answered with 200 and the expected response");
    return;
  }
  for (auto _ : state) {
    int rc = served.serve(m.request);
    benchmark::DoNotOptimize(rc);
  }
  state.counters["request_bytes"] = static_cast<double>(m.request.size());
  state.counters["response_bytes"] = static_cast<double>(served.response().size());
}

int run(const char *name, long count) {
  for (const vesk_bench::Message &m : vesk_bench::messages()) {
    if (std::strcmp(m.name, name) != 0) continue;
    vesk_bench::Served served;
    for (long i = 0; i < count; ++i) served.serve(m.request);
    if (count > 0 && !served.answered(m.expect)) {
      std::fprintf(stderr, "serve_bench: %s was not answered:\n%s\n", name, served.response().c_str());
      return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "serve_bench: no message %s (see --list)\n", name);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const vesk_bench::Message &m : vesk_bench::messages()) std::printf("%s\n", m.name);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--run") == 0) return run(argv[2], std::atol(argv[3]));

  static const std::vector<vesk_bench::Message> all = vesk_bench::messages();
  for (const vesk_bench::Message &m : all)
    benchmark::RegisterBenchmark(m.name, [&m](benchmark::State &s) { serve_message(s, m); });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
