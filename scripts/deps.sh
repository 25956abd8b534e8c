#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Install the Debian packages the project builds and tests with.
#
#   scripts/deps.sh [--minimal] [--bench] [--fuzz] [--package] [--clients] [--all]
#
#   (default)  native toolchain, gSOAP runtime, GoogleTest, OpenSSL, the schema
#              validator's tools, GStreamer's RTSP server with the stream's
#              plugins and ffmpeg, and the armhf cross toolchain with qemu-user
#   --minimal  native build only (what scripts/run-camera.sh needs), no armhf
#   --bench    add the benchmark tools: wrk, nginx-light, valgrind, Google Benchmark
#   --fuzz     add clang with its sanitizer and libFuzzer runtime
#   --package  add lintian, which the Debian package test then runs
#   --clients  add node and npm, with which the client tests install and run
#              the npm ONVIF clients (without them those tests are skipped)
#   --all      everything above
#
# Packages already installed are skipped; when nothing is missing the script
# neither updates the package lists nor calls apt-get, so reruns are instant.
# Runs apt-get as root, or through sudo otherwise.
set -euo pipefail

armhf=1 bench=0 fuzz=0 package=0 clients=0
for arg in "$@"; do
  case "$arg" in
    --minimal) armhf=0 ;;
    --armhf) armhf=1 ;;
    --bench) bench=1 ;;
    --fuzz) fuzz=1 ;;
    --package) package=1 ;;
    --clients) clients=1 ;;
    --all) armhf=1 bench=1 fuzz=1 package=1 clients=1 ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) echo "deps.sh: unknown option: $arg" >&2; exit 2 ;;
  esac
done

say() { echo "deps.sh: $*" >&2; }

if [ "$(id -u)" -eq 0 ]; then
  as_root() { "$@"; }
elif command -v sudo >/dev/null 2>&1; then
  as_root() { sudo "$@"; }
else
  say "not root and no sudo: cannot install packages"; exit 1
fi

# Native build and tests (dpkg-dev and file for cpack -G DEB, openssl for the
# install test's digest tokens, iproute2 for the discovery test's network
# namespaces).
packages=(pkg-config cmake g++ libgsoap-dev libgtest-dev libgmock-dev libssl-dev libjpeg-dev
          libxml2-utils xsltproc python3 curl dpkg-dev file openssl iproute2 nlohmann-json3-dev)
# The camera's RTSP test stream (native only: the armhf build goes without
# it): GStreamer's RTSP server, the test source, x264 and the H.264 RTP
# payloader; ffprobe plays the stream in the stream test.
packages+=(libgstrtspserver-1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
           gstreamer1.0-plugins-ugly ffmpeg)
if [ "$armhf" = 1 ]; then
  # Multi-Arch "same" packages must carry one version across architectures,
  # so the native half of each is named too: apt then upgrades it (and the
  # host libc6, to match libc6:armhf) in the same transaction.
  packages+=(g++-arm-linux-gnueabihf qemu-user libc6 libc6:armhf
             libgsoap-dev:armhf libssl-dev:armhf libjpeg-dev:armhf libgtest-dev:armhf libgmock-dev:armhf)
fi
[ "$bench" = 1 ] && packages+=(wrk nginx-light valgrind libbenchmark-dev)
[ "$fuzz" = 1 ] && packages+=(clang libclang-rt-14-dev)
[ "$package" = 1 ] && packages+=(lintian)
# Node.js and npm: any installation on PATH will do.  A machine's own may come
# from another repository, whose nodejs carries npm and conflicts with
# Debian's npm package.
if [ "$clients" = 1 ] && ! { command -v node && command -v npm; } >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

native_arch=$(dpkg --print-architecture)
# True when package NAME or NAME:ARCH is installed for that architecture
# (the native one when none is given; "all" packages count for any).
installed() {
  local arch=$native_arch
  case "$1" in *:*) arch=${1##*:} ;; esac
  local status
  status=$(dpkg-query -W -f='${db:Status-Abbrev}|${Architecture}\n' "$1" 2>/dev/null) || return 1
  grep -qE "^ii \|($arch|all)\$" <<<"$status"
}

if [ "$armhf" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx armhf; then
  say "adding the armhf architecture"
  as_root dpkg --add-architecture armhf
fi

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
# libc6 is always installed; it is in the list only to move with libc6:armhf.
if [ "${#missing[@]}" -gt 0 ] && [ "$armhf" = 1 ]; then
  for p in libc6 libssl-dev libgsoap-dev libgtest-dev libgmock-dev; do
    case " ${missing[*]} " in *" $p "*) ;; *) missing+=("$p") ;; esac
  done
fi

if [ "${#missing[@]}" -eq 0 ]; then
  say "all packages present"
  exit 0
fi

apt_opts=(-y -q --no-install-recommends -o DPkg::Lock::Timeout=300)
say "installing: ${missing[*]}"
start=$SECONDS
# A fresh machine's package lists may be missing or stale: always refresh
# before installing.
# The mirror can fail for a moment: each step is tried three times.
retry() {
  local i
  for i in 1 2 3; do
    "$@" && return 0
    [ "$i" = 3 ] || { say "retrying in $((i * 10)) s: $*"; sleep $((i * 10)); }
  done
  return 1
}
retry as_root apt-get update -q -o DPkg::Lock::Timeout=300 >/dev/null || { say "apt-get update failed"; exit 1; }
retry as_root env DEBIAN_FRONTEND=noninteractive apt-get install "${apt_opts[@]}" "${missing[@]}" ||
  { say "apt-get install failed"; exit 1; }
for p in "${packages[@]}"; do
  installed "$p" || { say "package $p is still not installed"; exit 1; }
done
say "done in $((SECONDS - start)) s"
