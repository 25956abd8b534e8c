#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Build and run the whole test suite, each way in its own build tree:
#
#   build/native   native build (RelWithDebInfo)
#   build/release  native Release build, the one the README builds by hand
#   build/asan     native build with AddressSanitizer + UndefinedBehaviorSanitizer
#   build/tsan     native build with ThreadSanitizer, the threaded tests only
#   build/armhf    cross build for 32-bit ARM, tests run under qemu-arm
#   build/libonly  the library alone (-DVESK_LIBRARY_ONLY=ON), natively and
#                  (build/libonly-armhf) cross-built without qemu, as a
#                  Buildroot or Yocto recipe builds it: configured with
#                  GoogleTest, OpenSSL and libjpeg out of reach, then installed
#                  and checked to hold the library, headers and package files
#
# plus the daemon's socket smoke test (host/tests/smoke-test.sh) on the native build,
# then the bounded fuzz runs (fuzz/ci.sh, in build/fuzz) when the tree has them.
# Warnings are errors in every build (VESK_WERROR=ON).
#
#   scripts/test.sh [--no-deps] [--only native|release|asan|tsan|armhf|libonly|fuzz|bench]... [--bench]
#
#   --no-deps  do not run scripts/deps.sh first
#   --only X   run only the named stage(s); may be repeated ("bench" = --bench)
#   --bench    also run every bench/*.sh (in the release trees they build,
#              build-bench and build-bench-armhf-<type>); ignored under CI (CI=true)
#
# Exits nonzero when any stage fails; the summary at the end lists each one
# with its test counts, skipped tests counted apart from passed ones.
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT" || exit 2

deps=1 bench=0 only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-deps) deps=0 ;;
    --bench) bench=1 ;;
    --only) [ $# -ge 2 ] || { echo "test.sh: --only needs a stage" >&2; exit 2; }
            only+=("$2"); shift ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) echo "test.sh: unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done
for s in "${only[@]}"; do
  case "$s" in native|release|asan|tsan|armhf|libonly|fuzz) ;; bench) bench=1 ;; *) echo "test.sh: unknown stage: $s" >&2; exit 2 ;; esac
done
if [ "$bench" = 1 ] && [ "${CI:-}" = true ]; then
  echo "test.sh: CI=true, benchmarks skipped"
  bench=0
fi

wanted() {
  [ "${#only[@]}" -eq 0 ] && return 0
  [ "$1" = bench ] && [ "$bench" = 1 ] && return 0
  local s
  for s in "${only[@]}"; do [ "$s" = "$1" ] && return 0; done
  return 1
}

# Parallel build jobs: JOBS, by default the number of processors; ctest runs
# two tests at a time (one with JOBS=1).
. "$ROOT/scripts/jobs.sh"
ctest_jobs=2
[ "$jobs" -ge 2 ] || ctest_jobs=1
# The default of every build tree configured from here, also those that
# fuzz/ci.sh and bench/*.sh configure themselves.
export VESK_WERROR=ON
have_fuzz=0
[ -f fuzz/ci.sh ] && wanted fuzz && have_fuzz=1

banner() { printf '\n==== %s ====\n' "$*"; }

results=()
failed=0
record() {  # record NAME STATUS SECONDS [TEST-COUNTS]
  results+=("$(printf '%-9s %-6s %5ss  %s' "$1" "$2" "$3" "${4:-}")")
  [ "$2" = PASS ] || failed=1
}

if [ "$deps" = 1 ]; then
  banner "dependencies"
  # lintian checks the Debian packages (vesk_packages); node and npm run the
  # npm ONVIF clients against the camera and the README's host.
  dep_args=(--package --clients)
  wanted armhf || dep_args+=(--minimal)
  [ "$have_fuzz" = 1 ] && dep_args+=(--fuzz)
  [ "$bench" = 1 ] && dep_args+=(--bench)
  if ! bash scripts/deps.sh "${dep_args[@]}"; then
    echo "test.sh: FAILED to install the dependencies" >&2
    exit 1
  fi
fi

# Counts of one ctest run, from its closing "N tests failed out of M" (which
# counts skipped tests as passed) and its list of "(Skipped)" or "(Disabled)"
# tests; summed over all runs.  Sets $counts to "N passed, M failed, K skipped".
total_passed=0 total_failed=0 total_skipped=0 ctest_runs=0 counts=
count_tests() {
  local line failed_n out_of skipped_n
  counts=
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1) || return 0
  failed_n=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  out_of=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  skipped_n=$(grep -cE '^[[:space:]]+[0-9]+ - .* \((Skipped|Disabled)\)$' "$1")
  ctest_runs=$((ctest_runs + 1))
  total_passed=$((total_passed + out_of - failed_n - skipped_n))
  total_failed=$((total_failed + failed_n))
  total_skipped=$((total_skipped + skipped_n))
  counts="$((out_of - failed_n - skipped_n)) passed, $failed_n failed, $skipped_n skipped"
}

# configure, build and ctest one tree: stage NAME DIR [cmake args...]
stage() {
  local name=$1 dir=$2; shift 2
  local start=$SECONDS status=PASS
  built=0 counts=
  rm -f "$dir/ctest.log"
  banner "$name: configure ($dir)"
  if ! cmake -S "$ROOT" -B "$dir" -DVESK_TESTS=ON -DVESK_WERROR=ON "$@"; then
    status=FAIL
  else
    banner "$name: build"
    # shellcheck disable=SC2086  # STAGE_TARGETS is a list of target names
    if ! cmake --build "$dir" -j "$jobs" ${STAGE_TARGETS:+--target $STAGE_TARGETS}; then
      status=FAIL
    else
      built=1
      banner "$name: ctest"
      (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$ctest_jobs" ${STAGE_LABEL:+-L "$STAGE_LABEL"}) 2>&1 |
        tee "$dir/ctest.log" ||
        status=FAIL
      count_tests "$dir/ctest.log"
    fi
  fi
  record "$name" "$status" $((SECONDS - start)) "$counts"
}

# LeakSanitizer needs ptrace; where the sandbox forbids it, it aborts every
# program at exit, so leak checking is turned on only where a probe shows it
# working.
asan_leaks() {
  local tmp out
  tmp=$(mktemp -d)
  printf '#include <stdlib.h>\nint main(void){void *p=malloc(7);p=0;return 0;}\n' > "$tmp/leak.c"
  if cc -fsanitize=address -g "$tmp/leak.c" -o "$tmp/leak" 2>/dev/null; then
    out=$(ASAN_OPTIONS=detect_leaks=1 "$tmp/leak" 2>&1)
    rm -rf "$tmp"
    grep -q 'detected memory leaks' <<<"$out" && return 0
  fi
  rm -rf "$tmp"
  return 1
}

built=0
if wanted native; then
  stage native build/native
fi

# The daemon over real sockets, unless ctest already runs the smoke test.
if wanted native && [ "$built" = 1 ] && [ -f host/tests/smoke-test.sh ] &&
   ! grep -rqs 'smoke-test.sh' build/native --include=CTestTestfile.cmake; then
  banner "smoke: host/tests/smoke-test.sh"
  start=$SECONDS
  if sh host/tests/smoke-test.sh "$ROOT/build/native/host/vesk-camera"; then
    record smoke PASS $((SECONDS - start))
  else
    record smoke FAIL $((SECONDS - start))
  fi
fi

# What optimisation alone shows (GCC's -Wrestrict, -Wstringop-*) fails here;
# the benchmark programs are built with it, so that they keep building.
if wanted release; then
  stage release build/release -DCMAKE_BUILD_TYPE=Release -DVESK_BENCH=ON
fi

if wanted asan; then
  if asan_leaks; then
    leaks=1
  else
    leaks=0
    echo "test.sh: LeakSanitizer does not work here; ASan runs without leak checking"
  fi
  export ASAN_OPTIONS="detect_leaks=$leaks:detect_stack_use_after_return=1:check_initialization_order=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  stage asan build/asan -DVESK_SANITIZE=ON
  unset ASAN_OPTIONS UBSAN_OPTIONS
fi

# ThreadSanitizer over the threaded parts: the tests labelled "threaded"
# (cmake/VeskTests.cmake); only their two test programs are built.
if wanted tsan; then
  STAGE_TARGETS='vesk_hostile_tests vesk_camera_tests' STAGE_LABEL=threaded \
    stage tsan build/tsan -DVESK_TSAN=ON
fi

if wanted armhf; then
  stage armhf build/armhf -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/armhf-toolchain.cmake"
  # The library must really be an ARM shared object.
  if [ -f build/armhf/libvesk_server.so ]; then
    if ! readelf -h build/armhf/libvesk_server.so | grep -q 'Machine:.*ARM'; then
      echo "test.sh: build/armhf/libvesk_server.so is not an ARM object" >&2
      record armhf-elf FAIL 0
    fi
  fi
fi

# The library-only configuration, with nothing but the compiler, CMake,
# pkg-config and the gSOAP runtime: find_package of GoogleTest, OpenSSL and
# libjpeg is disabled, so a configure that reached for them would fail.
libonly() {  # libonly DIR [cmake args...]
  local dir=$1 dest; shift
  rm -rf "$dir"
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVESK_LIBRARY_ONLY=ON -DVESK_WERROR=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON "$@" || return 1
  cmake --build "$dir" -j "$jobs" || return 1
  dest=$dir/stage
  DESTDIR=$dest cmake --install "$dir" --prefix /usr >/dev/null || return 1
  local missing=0 f
  for f in vesk_server.h vesk/server.h vesk/wsse.h vesk/wsa.h; do
    [ -f "$dest/usr/include/$f" ] || { echo "libonly: $f not installed" >&2; missing=1; }
  done
  for f in libvesk_server.so.0 libvesk_server_fallback.a pkgconfig/vesk_server.pc \
           cmake/vesk_server/vesk_serverConfig.cmake; do
    [ -n "$(find "$dest/usr/lib" -path "*/$f" -print -quit)" ] ||
      { echo "libonly: $f not installed" >&2; missing=1; }
  done
  if [ -e "$dest/usr/bin/vesk-camera" ] || [ -e "$dir/host" ] || [ -e "$dir/tests" ]; then
    echo "libonly: the camera or the tests were configured" >&2
    missing=1
  fi
  return "$missing"
}
if wanted libonly; then
  banner "libonly: the library alone (build/libonly, build/libonly-armhf)"
  start=$SECONDS
  status=PASS
  libonly build/libonly || status=FAIL
  if command -v arm-linux-gnueabihf-g++ >/dev/null 2>&1; then
    # No emulator: qemu is only for running tests.
    libonly build/libonly-armhf -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/armhf-toolchain.cmake" \
      -DVESK_QEMU=VESK_QEMU-NOTFOUND || status=FAIL
    readelf -h build/libonly-armhf/libvesk_server.so 2>/dev/null | grep -q 'Machine:.*ARM' ||
      { echo "test.sh: build/libonly-armhf/libvesk_server.so is not an ARM object" >&2; status=FAIL; }
  else
    echo "test.sh: no arm-linux-gnueabihf-g++: the armhf library-only build is left out"
  fi
  # As a subproject of a host's own CMake project, the camera, the tests and
  # the packaging are off by default: the same packages out of reach, and
  # the host links the fallback target.
  sub=build/libonly-subproject
  rm -rf "$sub" && mkdir -p "$sub/src"
  printf '%s\n' 'cmake_minimum_required(VERSION 3.20)' 'project(host C CXX)' \
    "add_subdirectory(\"$ROOT\" vesk)" 'add_executable(host host.c)' \
    'target_link_libraries(host PRIVATE vesk_server_fallback_whole)' >"$sub/src/CMakeLists.txt"
  printf '%s\n' '#include <stdlib.h>' '#include <stdsoap2.h>' '#include <vesk_server.h>' \
    'struct Namespace namespaces[] = {{NULL, NULL, NULL, NULL}};' \
    'void *__wrap_malloc(size_t size) { return malloc(size); }' 'void __wrap_free(void *block) { free(block); }' \
    'int main(void) { return soap_valid_socket(soap_accept(soap_new())) ? VeskOnvif_serve(NULL) : 0; }' \
    >"$sub/src/host.c"
  { cmake -S "$sub/src" -B "$sub" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON && cmake --build "$sub" -j "$jobs"; } || status=FAIL
  if [ -e "$sub/vesk/host" ] || [ -e "$sub/vesk/tests" ] || [ -e "$sub/vesk/CPackConfig.cmake" ]; then
    echo "test.sh: as a subproject, the camera, the tests or the packaging were configured" >&2
    status=FAIL
  fi
  record libonly "$status" $((SECONDS - start))
fi

if [ "$have_fuzz" = 1 ]; then
  banner "fuzz: fuzz/ci.sh (build/fuzz)"
  start=$SECONDS
  if BUILD_DIR="$ROOT/build/fuzz" bash fuzz/ci.sh; then record fuzz PASS $((SECONDS - start)); else record fuzz FAIL $((SECONDS - start)); fi
fi

if [ "$bench" = 1 ] && wanted bench; then
  # Each bench/*.sh builds what it measures into its own release trees
  # (build-bench, build-bench-armhf-<type>).
  for script in bench/*.sh; do
    [ -f "$script" ] || continue
    name=$(basename "$script" .sh)
    banner "bench: $script"
    start=$SECONDS
    if bash "$script"; then
      record "$name" PASS $((SECONDS - start))
    else
      record "$name" FAIL $((SECONDS - start))
    fi
  done
fi

banner "summary"
if [ "${#results[@]}" -eq 0 ]; then
  echo "test.sh: no stage ran" >&2
  exit 1
fi
printf '%s\n' "${results[@]}"
[ "$ctest_runs" = 0 ] || echo "ctest: $total_passed passed, $total_failed failed, $total_skipped skipped"
if [ "$failed" = 0 ]; then
  echo "test.sh: all stages passed"
else
  echo "test.sh: SOME STAGES FAILED" >&2
fi
exit "$failed"
