#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions per request of the whole daemon (connection layer, runtime,
# library, host, as one process), counted by callgrind: the daemon serves a
# request on one keep-alive connection, once BASE times and once BASE + N
# times; the difference divided by N is the cost of one request, syscalls'
# user-space side included (the kernel's is not counted).  Steadier than wall
# time on a busy machine; throughput.sh gives the wall-time view.
#
# Rows: GetDeviceInformation without and with a fresh WS-Security digest
# token, GetProfiles (a 9 KB answer), GetStreamUri, and GetDeviceInformation
# with a 16 KB request (a header block the camera skips).
#
#   bench/daemon_callgrind.sh [N]   default N=2000 (BASE=200)
#   ROWS="plain digest ..."         the rows to count (plain digest profiles
#                                   streamuri big)
#   BUILD_DIR=...                   release build to use (default build-bench)
#   RAW=1                           lines "row instructions" (for throughput.sh)
#   TOP=1                           also the functions with most instructions
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/jobs.sh"
build=${BUILD_DIR:-$root/build-bench}
n=${1:-2000}
base=${BASE:-200}

for tool in valgrind callgrind_annotate python3; do
  command -v "$tool" >/dev/null || { echo "daemon_callgrind.sh: $tool is not installed" >&2; exit 1; }
done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target vesk-camera >/dev/null

tmp=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  if [ -n "${KEEP_TMP:-}" ]; then echo "kept $tmp" >&2; else rm -rf "$tmp"; fi
}
trap cleanup EXIT

# Total instructions of a daemon that served COUNT requests: ROW COUNT
instructions() {
  local kind=$1 count=$2 user=() request=device
  [ "$kind" = digest ] && user=(--user bench --password bench-pw)
  case $kind in profiles | streamuri | big) request=$kind ;; esac
  LD_BIND_NOW=1 valgrind --tool=callgrind --callgrind-out-file="$tmp/$kind.$count" \
    "$build/host/vesk-camera" --listen 127.0.0.1:0 --workers 1 --max-requests 0 --no-rtsp "${user[@]}" \
    >"$tmp/out" 2>"$tmp/log" &
  pid=$!
  local url=
  for _ in $(seq 600); do
    url=$(sed -n 's/^listening on //p' "$tmp/out" 2>/dev/null)
    [ -n "$url" ] && break
    sleep 0.1
  done
  [ -n "$url" ] || { echo "daemon_callgrind.sh: the daemon did not start" >&2; cat "$tmp/log" >&2; exit 1; }
  local port
  port=$(echo "$url" | sed 's|.*://127.0.0.1:\([0-9]*\)/.*|\1|')
  if [ "$kind" = digest ]; then
    python3 "$root/bench/daemon_client.py" 127.0.0.1 "$port" "$count" "$request" bench bench-pw
  else
    python3 "$root/bench/daemon_client.py" 127.0.0.1 "$port" "$count" "$request"
  fi
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
  awk '/^summary:/ {print $2}' "$tmp/$kind.$count"
}

label() {
  case $1 in
    plain) echo "GetDeviceInformation" ;;
    digest) echo "GetDeviceInformation, digest token" ;;
    profiles) echo "GetProfiles" ;;
    streamuri) echo "GetStreamUri" ;;
    big) echo "GetDeviceInformation, 16 KB request" ;;
  esac
}
[ -n "${RAW:-}" ] || printf '%-38s %12s\n' "request" "instr/req"
for kind in ${ROWS:-plain digest profiles streamuri big}; do
  a=$(instructions "$kind" "$base")
  b=$(instructions "$kind" $((base + n)))
  if [ -n "${RAW:-}" ]; then
    echo "$kind $(((b - a) / n))"
  else
    printf '%-38s %12d\n' "$(label "$kind")" $(((b - a) / n))
  fi
  if [ -n "${TOP:-}" ]; then
    callgrind_annotate --inclusive=no "$tmp/$kind.$((base + n))" 2>/dev/null | sed -n '1,/^-- Auto/p' |
      grep -E '^ *[0-9,]+ ' | head -25 || true  # head closes the pipe early
  fi
done
