#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang under ASan+UBSan and runs each for
# a bounded time from its seed corpus (fuzz/corpus/<target>/).  Exits nonzero
# when a target crashes, leaks or trips a sanitizer; the crashing input is
# left as crash-* in the work directory and named in the output.
#
#   fuzz/ci.sh                  60 s per target
#   FUZZ_SECONDS=300 fuzz/ci.sh
#   BUILD_DIR=...               (default build-fuzz)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
. "$root/scripts/jobs.sh"

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESK_FUZZ=ON -DVESK_SANITIZE=ON -DVESK_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz_request fuzz_header

work=$build/fuzz/work
mkdir -p "$work"
# An allocation the machine cannot satisfy returns null, as malloc does on the
# camera: the runtime sizes the body buffer of a message that starts with an
# HTTP status line from its Content-Length unchecked (a negative or 4 GiB
# length asks for 2^64 - 40 or 4 GiB bytes) and handles the failure.  That is
# not counted as a crash here; FUZZ_STRICT_ALLOC=1 counts it.
if [ -n "${FUZZ_STRICT_ALLOC:-}" ]; then
  alloc_options=""
  malloc_limit=()
else
  alloc_options=":allocator_may_return_null=1"
  malloc_limit=(-malloc_limit_mb=65536)
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1$alloc_options}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
status=0
for target in fuzz_request fuzz_header; do
  # New inputs go to a scratch corpus; the seeds in the tree stay as written.
  corpus=$work/$target-corpus
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s"
  if ! (cd "$work" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${malloc_limit[@]}" \
        -max_len=65536 -dict="$root/fuzz/soap.dict" -print_final_stats=1 "$corpus" "$root/fuzz/corpus/$target" >"$work/$target.log" 2>&1); then
    status=1
    echo "$target FAILED; log: $work/$target.log"
    grep -E 'ERROR:|runtime error:|SUMMARY:|Test unit written to' "$work/$target.log" || tail -40 "$work/$target.log"
  else
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|cov: ' "$work/$target.log" | tail -3
  fi
done
exit $status
