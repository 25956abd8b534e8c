#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Memory of parked requests.
#
# 1. The daemon: its resident memory idle (its subscriptions made, each
#    pulled once), with PULLS parked PullMessages
#    (each with WS-Addressing headers, on a subscription of its own: the
#    camera holds 64 subscriptions, so at most 64 parked pulls), once they
#    are answered (connections still open) and once the connections are
#    closed and the subscriptions ended (bench/parked_pulls.py).
# 2. bench/parked_bench: 256 (PARKED) parked requests on the connection
#    layer with the daemon's contexts, answered through the PullMessages send
#    half; resident memory and heap in use idle, during and after, natively
#    and for the armhf build under qemu-arm (ARMHF=0 leaves that out).
#
#   bench/parked.sh
#   PULLS=64 PARKED=256 ARMHF=1 BUILD_DIR=... ARMHF_BUILD_DIR=...
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/jobs.sh"
build=${BUILD_DIR:-$root/build-bench}
armhf=${ARMHF_BUILD_DIR:-$root/build-bench-armhf-Release}
pulls=${PULLS:-64}
parked=${PARKED:-256}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF -DVESK_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target vesk-camera parked_bench >/dev/null

tmp=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

"$build/host/vesk-camera" --listen 127.0.0.1:0 --no-rtsp --no-discovery --max-requests 0 >"$tmp/out" 2>"$tmp/err" &
pid=$!
for _ in $(seq 100); do
  grep -q '^listening on ' "$tmp/out" 2>/dev/null && break
  sleep 0.05
done
port=$(sed -n 's|^listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$tmp/out")
[ -n "$port" ] || { echo "parked.sh: the daemon did not start:" >&2; cat "$tmp/err" >&2; exit 1; }
rss() { awk '$1 == "VmRSS:" {print $2}' "/proc/$pid/status"; }

coproc PULLS_CLIENT { python3 "$root/bench/parked_pulls.py" 127.0.0.1 "$port" "$pulls" 3; }
# The client's next step: WORD is what it says when done; the daemon's
# resident memory a moment later goes to $figure, the count to $n.
step() {
  local word
  read -r word n <&"${PULLS_CLIENT[0]}"
  [ "$word" = "$1" ] || { echo "parked.sh: the client did not say \"$1\"" >&2; exit 1; }
  sleep 0.5
  figure=$(rss)
  echo >&"${PULLS_CLIENT[1]}"
}
step subscribed && idle=$figure
step parked && during=$figure
step answered && answered=$figure
step closed && closed=$figure
exec {PULLS_CLIENT[1]}>&-
wait "$PULLS_CLIENT_PID" 2>/dev/null || true
awk -v n="$n" -v i="$idle" -v d="$during" -v a="$answered" -v c="$closed" 'BEGIN {
  printf "daemon, %d parked pulls: resident idle %.1f MB, parked %.1f MB (%.1f KB each), answered %.1f MB, closed %.1f MB\n",
    n, i / 1024, d / 1024, (d - i) / n, a / 1024, c / 1024 }'

echo "connection layer, $parked parked requests (x86-64):"
"$build/bench/parked_bench" "$parked" | sed 's/^/  /'

if [ "${ARMHF:-1}" != 0 ]; then
  if [ -f "$root/cmake/armhf-toolchain.cmake" ]; then
    cross=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/armhf-toolchain.cmake")
  else
    export PKG_CONFIG_LIBDIR=/usr/lib/arm-linux-gnueabihf/pkgconfig
    cross=(-DCMAKE_C_COMPILER=arm-linux-gnueabihf-gcc -DCMAKE_CXX_COMPILER=arm-linux-gnueabihf-g++)
  fi
  cmake -S "$root" -B "$armhf" "${cross[@]}" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF -DVESK_BENCH=ON >/dev/null
  cmake --build "$armhf" -j"$jobs" --target parked_bench >/dev/null
  # The armhf libc installed beside the native one, when there is one: the
  # cross toolchain's loader may be of another release than that libc.
  prefix=/usr/arm-linux-gnueabihf
  [ -e /lib/ld-linux-armhf.so.3 ] && prefix=/
  echo "connection layer, $parked parked requests (armhf, under qemu-arm):"
  qemu-arm -L "$prefix" -E LD_LIBRARY_PATH="$armhf" "$armhf/bench/parked_bench" "$parked" | sed 's/^/  /'
fi
