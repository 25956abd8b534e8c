#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Build the reference camera daemon in release mode (build/release) and run it.
#
#   scripts/run-camera.sh [vesk-camera options]
#
# Installs the native build dependencies first (scripts/deps.sh --minimal).
# Every argument goes to vesk-camera; `scripts/run-camera.sh --help` lists them.
# Without --listen the camera serves on 127.0.0.1:8080, and without
# --rtsp-port streams on 8554: when one of these default ports is taken on
# this machine, the script says so in one line and has the camera pick a free
# one instead; the camera then prints the URLs it serves.  A port given with
# --listen or --rtsp-port is used as given, and the camera stops with a
# message when it is taken.
#
#   JOBS=N                 parallel build jobs (default: the number of processors)
#   VESK_CAMERA_BINARY=F   run this vesk-camera instead of building one
#   VESK_DEFAULT_PORT=P, VESK_DEFAULT_RTSP_PORT=P
#                          the default ports (8080, 8554), for tests
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build/release"
default_port=${VESK_DEFAULT_PORT:-8080}
default_rtsp_port=${VESK_DEFAULT_RTSP_PORT:-8554}

if [ -n "${VESK_CAMERA_BINARY:-}" ]; then
  camera=$VESK_CAMERA_BINARY
else
  . "$ROOT/scripts/jobs.sh"
  bash "$ROOT/scripts/deps.sh" --minimal
  # Configure output and build progress go to stderr, so stdout is the daemon's.
  # The same tree as the README's Release build and scripts/test.sh's release
  # stage; only the daemon is built here.
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >&2
  cmake --build "$BUILD" --target vesk-camera -j "$jobs" >&2
  camera=$BUILD/host/vesk-camera
fi

say() { echo "run-camera.sh: $*" >&2; }

# True when HOST:PORT can be bound (a listener of another program, or one on
# every address, makes it busy).
port_free() {  # port_free HOST PORT
  python3 - "$1" "$2" <<'EOF' 2>/dev/null
import socket, sys
host, port = sys.argv[1], int(sys.argv[2])
family = socket.AF_INET6 if ":" in host else socket.AF_INET
s = socket.socket(family, socket.SOCK_STREAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
try:
    s.bind((host, port))
except OSError:
    sys.exit(1)
EOF
}

# Which options the camera has, and which of them take a value (from its
# --help), so that values are never taken for options.
# A help row names a value right after the option: "  --listen HOST:PORT",
# "  --discovery-uuid urn:uuid:UUID".
valued=" $("$camera" --help 2>/dev/null | sed -n -E 's/^  (--[a-z-]+) ([A-Z]|[a-z]+:).*/\1/p' | tr '\n' ' ') --password --level "
listen= rtsp_port= rtsp=1 info=0
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  a=${args[i]}
  case "$a" in
    --help|-h|--version) info=1 ;;
    --no-rtsp) rtsp=0 ;;
    --listen) listen=${args[i + 1]:-} ;;
    --rtsp-port) rtsp_port=${args[i + 1]:-} ;;
  esac
  case "$valued" in *" $a "*) i=$((i + 1)) ;; esac
done

extra=()
if [ "$info" = 0 ] && command -v python3 >/dev/null 2>&1; then
  host=127.0.0.1
  if [ -z "$listen" ]; then
    if port_free "$host" "$default_port"; then
      extra+=(--listen "$host:$default_port")
    else
      say "port $default_port on $host is in use: serving on a free port instead"
      extra+=(--listen "$host:0")
    fi
  else
    host=${listen%:*}
    host=${host#[}
    host=${host%]}
  fi
  if [ "$rtsp" = 1 ] && [ -z "$rtsp_port" ] && ! port_free "$host" "$default_rtsp_port"; then
    say "RTSP port $default_rtsp_port on $host is in use: streaming on a free port instead"
    extra+=(--rtsp-port 0)
  fi
elif [ "$info" = 0 ] && [ -z "$listen" ]; then
  extra+=(--listen "127.0.0.1:$default_port")
fi

exec "$camera" "${extra[@]}" "$@"
