#!/bin/sh
# SPDX-License-Identifier: MIT
# WS-Discovery of vesk-camera by real clients, on a network of its own: two
# network namespaces made for the test (the camera's and the client's) joined
# by a veth pair, so that no datagram touches the machine's interfaces.
#
#   discovery.sh VESK_CAMERA [NPM_DIR]
#
# The camera serves on [::] (IPv4 and IPv6); in the client's namespace the
# npm `onvif` client's Discovery.probe and `node-onvif`'s startProbe must find
# it over IPv4 and log in at the address found, a probe over IPv6 must find it
# by the scope that client set, and a listener must hear its Hello at start,
# again for the new scopes, and its Bye at stop, under the address the probes
# saw.  Serving one IPv4 address with --discovery-uuid, it must be found there
# under that endpoint address; with --no-discovery it must not take the
# discovery port at all.  Exit status 0 on success, 77 (skip) when namespaces
# cannot be made (not root, no iproute2) or node, npm or the registry is
# unavailable.
set -u
CAMERA=$1
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
NPM_DIR=${2:-$WORK/npm}
# PID and LISTENER are the `ip netns exec` processes, CAMERA_PID and
# LISTENER_PID the programs they run (ip forks them).
PID= LISTENER= CAMERA_PID= LISTENER_PID=
# shellcheck source=../../host/tests/netns-pair.sh
. "$HERE/../../host/tests/netns-pair.sh"
cleanup() {
  [ -n "$CAMERA_PID" ] && kill "$CAMERA_PID" 2>/dev/null
  [ -n "$PID" ] && wait "$PID" 2>/dev/null
  [ -n "$LISTENER_PID" ] && kill "$LISTENER_PID" 2>/dev/null
  [ -n "$LISTENER" ] && wait "$LISTENER" 2>/dev/null
  netns_pair_delete
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

skip() { echo "discovery: SKIP: $*" >&2; exit 77; }
fail() { echo "discovery: FAIL: $*" >&2; [ -f "$WORK/stderr" ] && cat "$WORK/stderr" >&2; exit 1; }

command -v node >/dev/null 2>&1 || skip "no node"
command -v npm >/dev/null 2>&1 || skip "no npm"
# The test network, names unique to this run: camera and client on one link,
# IPv4 and IPv6, multicast routed onto the link.
netns_pair "vd$$" 10.213.0 fd00:7665:736b::

need() {
  installed=$(node -e "try{console.log(require('$NPM_DIR/node_modules/$1/package.json').version)}catch(e){}" \
    2>/dev/null)
  [ "$installed" = "$2" ] && return 0
  mkdir -p "$NPM_DIR" || fail "cannot create $NPM_DIR"
  if ! timeout 180 npm install --prefix "$NPM_DIR" --no-audit --no-fund --no-save --loglevel=error \
      "onvif@0.8.5" "node-onvif@0.1.7" >"$WORK/npm.log" 2>&1; then
    cat "$WORK/npm.log" >&2
    skip "npm install failed (registry unreachable?)"
  fi
}
need onvif 0.8.5
need node-onvif 0.1.7
export NODE_PATH="$NPM_DIR/node_modules"

# Waits (up to 10 s) until FILE has a line matching PATTERN.
wait_for() {
  i=0
  while ! grep -q "$2" "$1" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && return 1
    sleep 0.1
  done
}

touch "$WORK/announced"
run_in "$CLI" "$WORK/listener.pid" node "$HERE/discovery.js" listen "$CLI4" "$WORK/announced" >"$WORK/listener" 2>&1 &
LISTENER=$!
wait_for "$WORK/listener" '^ready' || { cat "$WORK/listener" >&2; fail "the listener did not start"; }
LISTENER_PID=$(cat "$WORK/listener.pid")

PASSWORD=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
run_in "$CAM" "$WORK/camera.pid" "$CAMERA" --listen '[::]:8080' --user admin --password "$PASSWORD" \
  >"$WORK/stdout" 2>"$WORK/stderr" &
PID=$!
wait_for "$WORK/stdout" '^listening on ' || fail "camera did not start"
CAMERA_PID=$(cat "$WORK/camera.pid")
grep -q 'discoverable as urn:uuid:' "$WORK/stderr" || fail "the camera does not say it is discoverable"

in_cli timeout 120 node "$HERE/discovery.js" probe "$CAM4" "$CAM6" "$CLI_IF" admin "$PASSWORD" >"$WORK/probe" ||
  { cat "$WORK/probe" >&2; fail "discovery.js probe failed"; }
ENDPOINT=$(sed -n 's/^endpoint //p' "$WORK/probe")
[ -n "$ENDPOINT" ] || fail "no endpoint address in: $(cat "$WORK/probe")"

wait_for "$WORK/announced" "^Hello $ENDPOINT 1 http://$CAM4:8080/onvif/device_service\$" ||
  { cat "$WORK/announced" >&2; fail "no Hello from $ENDPOINT"; }
# The scopes the client set: a new metadata version, announced.
wait_for "$WORK/announced" "^Hello $ENDPOINT 2 http://$CAM4:8080/onvif/device_service\$" ||
  { cat "$WORK/announced" >&2; fail "no Hello for the new scopes"; }
kill -0 "$CAMERA_PID" 2>/dev/null || fail "camera died during the test"
kill -TERM "$CAMERA_PID"
wait "$PID"
status=$?
PID= CAMERA_PID=
[ $status -eq 0 ] || fail "camera exit status $status"
wait_for "$WORK/announced" "^Bye $ENDPOINT " || { cat "$WORK/announced" >&2; fail "no Bye from $ENDPOINT"; }

# Serving one address, under an endpoint address given.
UUID=urn:uuid:7e1c0a52-93d4-4b8f-a6e2-5d0c9b3f1a24
mkdir "$WORK/one" || fail "cannot create $WORK/one"
run_in "$CAM" "$WORK/one/camera.pid" "$CAMERA" --listen "$CAM4:8080" --discovery-uuid "$UUID" \
  >"$WORK/one/stdout" 2>"$WORK/stderr" &
PID=$!
wait_for "$WORK/one/stdout" '^listening on ' || fail "camera did not start on $CAM4"
CAMERA_PID=$(cat "$WORK/one/camera.pid")
in_cli timeout 120 node "$HERE/discovery.js" find "http://$CAM4:8080/onvif/device_service" >"$WORK/one/probe" ||
  { cat "$WORK/one/probe" >&2; fail "not found serving on $CAM4"; }
grep -qx "endpoint $UUID" "$WORK/one/probe" || fail "not found as $UUID: $(cat "$WORK/one/probe")"
kill -TERM "$CAMERA_PID"
wait "$PID"
PID= CAMERA_PID=

# Not discoverable: the port stays free (asked of the kernel, not waited for).
# Files of their own: the first camera's start line must not stand for this one's.
mkdir "$WORK/quiet" || fail "cannot create $WORK/quiet"
run_in "$CAM" "$WORK/quiet/camera.pid" "$CAMERA" --listen '[::]:8080' --no-discovery \
  >"$WORK/quiet/stdout" 2>"$WORK/stderr" &
PID=$!
wait_for "$WORK/quiet/stdout" '^listening on ' || fail "camera did not start with --no-discovery"
CAMERA_PID=$(cat "$WORK/quiet/camera.pid")
in_cam ss -Hlun 'sport = :3702' >"$WORK/ports" 2>&1 || fail "ss failed: $(cat "$WORK/ports")"
[ -s "$WORK/ports" ] && fail "--no-discovery still listens on UDP 3702: $(cat "$WORK/ports")"
grep -q discoverable "$WORK/stderr" && fail "--no-discovery still says it is discoverable"

echo "discovery: PASS ($ENDPOINT found by onvif, node-onvif and over IPv6, Hello and Bye heard; $UUID found on $CAM4)"
