#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Footprint on the target: the stripped size of the armhf libvesk_server.so
# and its sections (text, data, bss), then the peak heap one request takes
# (bench/heap_peak: every malloc of the request, the runtime context's
# message memory included), cross-built and run under qemu-arm, and natively.
#
#   bench/footprint.sh
#   BUILD_TYPE=MinSizeRel        armhf build type (default Release)
#   ARMHF_BUILD_DIR=... BUILD_DIR=...
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/jobs.sh"
type=${BUILD_TYPE:-Release}
armhf=${ARMHF_BUILD_DIR:-$root/build-bench-armhf-$type}
build=${BUILD_DIR:-$root/build-bench}

if [ -f "$root/cmake/armhf-toolchain.cmake" ]; then
  cross=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/armhf-toolchain.cmake")
else
  export PKG_CONFIG_LIBDIR=/usr/lib/arm-linux-gnueabihf/pkgconfig
  cross=(-DCMAKE_C_COMPILER=arm-linux-gnueabihf-gcc -DCMAKE_CXX_COMPILER=arm-linux-gnueabihf-g++)
fi
cmake -S "$root" -B "$armhf" "${cross[@]}" -DCMAKE_BUILD_TYPE="$type" -DVESK_TESTS=OFF -DVESK_BENCH=ON >/dev/null
cmake --build "$armhf" -j"$jobs" --target vesk_server heap_peak >/dev/null

lib=$(readlink -f "$armhf/libvesk_server.so")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
arm-linux-gnueabihf-strip --strip-all -o "$tmp/libvesk_server.so" "$lib"
echo "libvesk_server.so (armhf, $type): $(stat -c %s "$lib") bytes, stripped $(stat -c %s "$tmp/libvesk_server.so") bytes"
arm-linux-gnueabihf-size "$tmp/libvesk_server.so" | sed 's/^/  /'
echo "  sections (size -A):"
arm-linux-gnueabihf-size -A "$tmp/libvesk_server.so" | awk 'NR > 2 && NF == 3 && $2 > 0 {printf "    %-20s %8d\n", $1, $2}'

echo "peak heap per request (armhf, under qemu-arm):"
qemu-arm -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH="$armhf" "$armhf/bench/heap_peak" | sed 's/^/  /'

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF -DVESK_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target heap_peak >/dev/null
echo "peak heap per request (x86-64):"
"$build/bench/heap_peak" | sed 's/^/  /'
