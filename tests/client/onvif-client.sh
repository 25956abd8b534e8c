#!/bin/sh
# Drives vesk-camera with the npm ONVIF client `onvif`.
#
#   onvif-client.sh VESK_CAMERA [NPM_DIR]
#
# Installs the pinned client into NPM_DIR (a temporary directory when none is
# given; an install already there is reused), starts the camera on a free
# port with a random password, and runs client.js against it.  Exit status
# 0 on success, 77 (skip) when node, npm or the registry is unavailable,
# anything else on failure.
set -u
ONVIF_VERSION=0.8.5
CAMERA=$1
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
NPM_DIR=${2:-$WORK/npm}
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

skip() { echo "onvif-client: SKIP: $*" >&2; exit 77; }
fail() { echo "onvif-client: FAIL: $*" >&2; exit 1; }

command -v node >/dev/null 2>&1 || skip "no node"
command -v npm >/dev/null 2>&1 || skip "no npm"

installed=$(node -e "try{console.log(require('$NPM_DIR/node_modules/onvif/package.json').version)}catch(e){}" 2>/dev/null)
if [ "$installed" != "$ONVIF_VERSION" ]; then
  mkdir -p "$NPM_DIR" || fail "cannot create $NPM_DIR"
  if ! timeout 180 npm install --prefix "$NPM_DIR" --no-audit --no-fund --no-save --loglevel=error \
      "onvif@$ONVIF_VERSION" >"$WORK/npm.log" 2>&1; then
    cat "$WORK/npm.log" >&2
    skip "npm install onvif@$ONVIF_VERSION failed (registry unreachable?)"
  fi
fi

PASSWORD=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
. "$HERE/../../host/start-daemon.sh"
start_daemon onvif-client "$WORK" "$CAMERA" --user admin --password "$PASSWORD" || fail "camera did not start"
PORT=$(echo "$URL" | sed -n 's#^http://127.0.0.1:\([0-9]*\)/.*#\1#p')
[ -n "$PORT" ] || fail "no port in: $LINE"

NODE_PATH="$NPM_DIR/node_modules" timeout 120 node "$HERE/client.js" 127.0.0.1 "$PORT" admin "$PASSWORD"
status=$?
kill -0 "$PID" 2>/dev/null || { cat "$WORK/stderr" >&2; fail "camera died during the test"; }
[ $status -eq 0 ] || { cat "$WORK/stderr" >&2; fail "client.js exit status $status"; }
echo "onvif-client: PASS"
