#!/bin/sh
# SPDX-License-Identifier: MIT
# The minimal host of the README, as the README shows it: its C block is
# taken out of README.md, built against the build tree as the README builds
# it (cc, here with warnings as errors), and answers the npm ONVIF client
# `onvif`: a GetDeviceInformation with a WS-Security digest token of the
# right password gets the device's information, one of a wrong password or
# an unknown user gets ter:NotAuthorized.
#
# Usage: readme_host.sh README CC "CFLAGS" "BUILD-FLAGS" NPM-DIR CLIENT-SCRIPT
# Exit 77 (skip) without node, npm or the registry.
set -u
readme=$1 cc=$2 cflags=$3 build_flags=$4 npm_dir=$5 client=$6
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vesk-readme-host.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The first C block after the "Integrating it in a host" heading.
awk '/^## Integrating it in a host/ { section = 1 }
     section && /^```c$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" >"$tmp/host.c"
grep -q 'VeskOnvif_serve' "$tmp/host.c" || fail "no host in $readme"
# shellcheck disable=SC2086
$cc $cflags "$tmp/host.c" $build_flags -o "$tmp/host" 2>"$tmp/build.log" ||
  { cat "$tmp/build.log"; fail "the README's host does not build"; }
echo "ok: the README's host builds"

command -v node >/dev/null 2>&1 || { echo "SKIP: no node"; exit 77; }
command -v npm >/dev/null 2>&1 || { echo "SKIP: no npm"; exit 77; }
version=0.8.5
installed=$(node -e "try{console.log(require('$npm_dir/node_modules/onvif/package.json').version)}catch(e){}" 2>/dev/null)
if [ "$installed" != "$version" ]; then
  mkdir -p "$npm_dir" || fail "cannot create $npm_dir"
  timeout 180 npm install --prefix "$npm_dir" --no-audit --no-fund --no-save --loglevel=error "onvif@$version" \
    >"$tmp/npm.log" 2>&1 || { cat "$tmp/npm.log"; echo "SKIP: npm install onvif@$version failed"; exit 77; }
fi

password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
"$tmp/host" 0 admin "$password" >"$tmp/out" 2>"$tmp/err" &
pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^listening on port \([0-9][0-9]*\)$/\1/p' "$tmp/out")
  [ -n "$port" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
[ -n "$port" ] || { cat "$tmp/err"; fail "the README's host did not start"; }
NODE_PATH="$npm_dir/node_modules" timeout 60 node "$client" 127.0.0.1 "$port" admin "$password" ||
  { cat "$tmp/err"; fail "npm onvif against the README's host"; }
kill -0 "$pid" 2>/dev/null || fail "the README's host died"
echo "ok: the README's host answers npm onvif"
