#!/bin/sh
# SPDX-License-Identifier: MIT
# Drives vesk-camera with a real npm ONVIF client: `onvif` (client.js) by
# default, or the package and script given.
#
#   onvif-client.sh VESK_CAMERA [NPM_DIR [PACKAGE VERSION SCRIPT]]
#
# Installs the pinned client into NPM_DIR (a temporary directory when none is
# given; an install already there is reused), starts the camera on a free
# port with a random password, and runs the script against it (arguments:
# host, port, user, password).  Exit status 0 on success, 77 (skip) when
# node, npm or the registry is unavailable, anything else on failure.
set -u
CAMERA=$1
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
NPM_DIR=${2:-$WORK/npm}
PACKAGE=${3:-onvif}
VERSION=${4:-0.8.5}
SCRIPT=${5:-$HERE/client.js}
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

skip() { echo "$PACKAGE-client: SKIP: $*" >&2; exit 77; }
fail() { echo "$PACKAGE-client: FAIL: $*" >&2; exit 1; }

command -v node >/dev/null 2>&1 || skip "no node"
command -v npm >/dev/null 2>&1 || skip "no npm"

installed=$(node -e "try{console.log(require('$NPM_DIR/node_modules/$PACKAGE/package.json').version)}catch(e){}" 2>/dev/null)
if [ "$installed" != "$VERSION" ]; then
  mkdir -p "$NPM_DIR" || fail "cannot create $NPM_DIR"
  if ! timeout 180 npm install --prefix "$NPM_DIR" --no-audit --no-fund --no-save --loglevel=error \
      "$PACKAGE@$VERSION" >"$WORK/npm.log" 2>&1; then
    cat "$WORK/npm.log" >&2
    skip "npm install $PACKAGE@$VERSION failed (registry unreachable?)"
  fi
fi

PASSWORD=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
. "$HERE/../../host/tests/start-daemon.sh"
start_daemon "$PACKAGE-client" "$WORK" "$CAMERA" --user admin --password "$PASSWORD" || fail "camera did not start"
PORT=$(echo "$URL" | sed -n 's#^http://127.0.0.1:\([0-9]*\)/.*#\1#p')
[ -n "$PORT" ] || fail "no port in: $LINE"

NODE_PATH="$NPM_DIR/node_modules" timeout 120 node "$SCRIPT" 127.0.0.1 "$PORT" admin "$PASSWORD"
status=$?
kill -0 "$PID" 2>/dev/null || { cat "$WORK/stderr" >&2; fail "camera died during the test"; }
[ $status -eq 0 ] || { cat "$WORK/stderr" >&2; fail "$(basename "$SCRIPT") exit status $status"; }
echo "$PACKAGE-client: PASS"
