#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions per request, counted by callgrind: serve_bench --run NAME N
# serves one message N times through a context in memory; the count of a run
# with 0 requests (process start, context set-up and tear-down) is subtracted
# and the rest divided by N.
#
#   bench/callgrind.sh [N]        default N=1000
#   BUILD_DIR=...                 release build to use (default build-bench)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/jobs.sh"
build=${BUILD_DIR:-$root/build-bench}
n=${1:-1000}

command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is not installed" >&2; exit 1; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF -DVESK_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target serve_bench >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Total instructions of one run; symbols are bound at start so that lazy
# binding on the first request does not count as request work.
instructions() {
  LD_BIND_NOW=1 valgrind --tool=callgrind --callgrind-out-file="$tmp/out" \
    "$build/bench/serve_bench" --run "$1" "$2" >/dev/null 2>"$tmp/log" ||
    { cat "$tmp/log" >&2; exit 1; }
  awk '/^summary:/ {print $2}' "$tmp/out"
}

printf '%-34s %12s\n' "request" "instr/req"
while read -r name; do
  base=$(instructions "$name" 0)
  total=$(instructions "$name" "$n")
  printf '%-34s %12d\n' "$name" $(( (total - base) / n ))
done < <("$build/bench/serve_bench" --list)
