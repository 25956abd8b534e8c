#!/usr/bin/env bash
# Build the reference camera daemon in release mode (build/release) and run it.
#
#   scripts/run-camera.sh [vesk-camera options]   (default: --listen 127.0.0.1:8080)
#
# Installs the native build dependencies first (scripts/deps.sh --minimal).
# Every argument goes to vesk-camera; `scripts/run-camera.sh --help` lists them.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build/release"

. "$ROOT/scripts/jobs.sh"
bash "$ROOT/scripts/deps.sh" --minimal
# Configure output and build progress go to stderr, so stdout is the daemon's.
# The same tree as the README's Release build and scripts/test.sh's release
# stage; only the daemon is built here.
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$BUILD" --target vesk-camera -j "$jobs" >&2

[ $# -gt 0 ] || set -- --listen 127.0.0.1:8080
exec "$BUILD/host/vesk-camera" "$@"
