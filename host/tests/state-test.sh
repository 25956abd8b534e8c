#!/bin/sh
# SPDX-License-Identifier: MIT
# The settings file (--state FILE) of the camera daemon over real sockets:
#   state-test.sh [PATH-TO-vesk-camera]
# Settings made before a restart are answered after it; a daemon killed with
# SIGKILL in the middle of a burst of changes leaves a file the next start
# loads; a file the camera cannot take (not JSON, a newer version, a value
# the camera refuses) stops the start with one line naming the file and the
# reason; factory default, soft and hard, clears what it should from the
# file; SystemReboot keeps it.  Exits nonzero when any check fails.
set -u

HERE=$(cd "$(dirname "$0")" && pwd)
BIN=${1:-$HERE/../../build/native/host/vesk-camera}
[ -x "$BIN" ] || { echo "state-test: no daemon at $BIN" >&2; exit 2; }
command -v curl >/dev/null || { echo "state-test: curl is needed" >&2; exit 2; }
if "$BIN" --help | grep -q -- '--state'; then :; else echo "state-test: no --state in this build" >&2; exit 77; fi

WORK=$(mktemp -d)
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

FAILED=0
fail() { echo "FAIL: $*" >&2; FAILED=1; }
pass() { echo "ok: $*"; }

. "$HERE/start-daemon.sh"
STATE=$WORK/camera.json

NS='xmlns:tds="http://www.onvif.org/ver10/device/wsdl" xmlns:timg="http://www.onvif.org/ver20/imaging/wsdl" xmlns:tt="http://www.onvif.org/ver10/schema"'
# post BODY: the response body on standard output.
post() {
  printf '<?xml version="1.0" encoding="UTF-8"?><s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope" %s><s:Body>%s</s:Body></s:Envelope>' \
    "$NS" "$1" | curl -s -m 10 -H 'Content-Type: application/soap+xml; charset=utf-8' --data-binary @- "$URL"
}
VST='<timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken>'
set_hostname() { post "<tds:SetHostname><tds:Name>$1</tds:Name></tds:SetHostname>" >/dev/null; }
set_brightness() {
  post "<timg:SetImagingSettings>$VST<timg:ImagingSettings><tt:Brightness>$1</tt:Brightness></timg:ImagingSettings></timg:SetImagingSettings>" >/dev/null
}
hostname_now() { post '<tds:GetHostname/>' | sed -n 's|.*<tt:Name>\([^<]*\)</tt:Name>.*|\1|p'; }
brightness_now() {
  post "<timg:GetImagingSettings>$VST</timg:GetImagingSettings>" | sed -n 's|.*<tt:Brightness>\([^<]*\)</tt:Brightness>.*|\1|p'
}
start() { start_daemon state-test "$WORK" "$BIN" --no-discovery --state "$STATE" "$@"; }
stop() {
  kill "$PID" 2>/dev/null
  wait "$PID"
  rc=$?
  PID=
  [ $rc -eq 0 ] || fail "the daemon stopped with status $rc: $(cat "$WORK/stderr")"
}
# wait_file PATTERN: until the file holds PATTERN (the writer waits ~100 ms).
wait_file() {
  i=0
  while ! grep -q "$1" "$STATE" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 50 ] && return 1
    sleep 0.1
  done
}

# --- A restart keeps what was set; a missing file is the factory settings.
rm -f "$STATE"
start || exit 1
[ "$(hostname_now)" = vesk-camera ] && pass "missing file: factory hostname" || fail "missing file: hostname $(hostname_now)"
[ -e "$STATE" ] && fail "the file is created before any change" || pass "no file before the first change"
set_hostname kept-camera
set_brightness 77
wait_file '"brightness": 77' || fail "the file never held the new brightness"
stop
start || exit 1
[ "$(hostname_now)" = kept-camera ] && pass "restart keeps the hostname" || fail "after restart: hostname $(hostname_now)"
case "$(brightness_now)" in 77|77.0*) pass "restart keeps Brightness" ;; *) fail "after restart: Brightness $(brightness_now)" ;; esac

# --- SystemReboot keeps the settings.
post '<tds:SystemReboot/>' >/dev/null
sleep 0.3
[ "$(hostname_now)" = kept-camera ] && pass "SystemReboot keeps the hostname" || fail "after SystemReboot: $(hostname_now)"
grep -q '"hostname": "kept-camera"' "$STATE" && pass "SystemReboot keeps the file" || fail "SystemReboot changed the file"

# --- Factory default: soft keeps the network settings, hard clears them too.
post '<tds:SetSystemFactoryDefault><tds:FactoryDefault>Soft</tds:FactoryDefault></tds:SetSystemFactoryDefault>' >/dev/null
wait_file '"brightness": 50' || fail "soft factory default: brightness not reset in the file"
grep -q '"hostname": "kept-camera"' "$STATE" && pass "soft factory default keeps the hostname in the file" \
  || fail "soft factory default dropped the hostname"
set_brightness 66
wait_file '"brightness": 66' || fail "the file never held brightness 66"
post '<tds:SetSystemFactoryDefault><tds:FactoryDefault>Hard</tds:FactoryDefault></tds:SetSystemFactoryDefault>' >/dev/null
wait_file '"hostname": "vesk-camera"' && pass "hard factory default resets the hostname in the file" \
  || fail "hard factory default kept the hostname"
grep -q '"brightness": 66' "$STATE" && fail "hard factory default kept the brightness" || pass "hard factory default resets imaging"
stop
start || exit 1
[ "$(hostname_now)" = vesk-camera ] && pass "restart after hard factory default: factory hostname" \
  || fail "restart after hard factory default: $(hostname_now)"
stop

# --- SIGKILL in the middle of a burst: the file loads, old or new.  A few
# rounds, killed at different points of the burst.
for pause in 0.3 0.7 1.1; do
  start || exit 1
  set_hostname before-burst
  wait_file '"hostname": "before-burst"' || fail "the file never held before-burst"
  ( n=0; while [ $n -lt 400 ]; do set_hostname "burst-$n"; set_brightness $((n % 100)); n=$((n + 1)); done ) &
  BURST=$!
  sleep $pause
  kill -9 "$PID"
  wait "$PID" 2>/dev/null
  PID=
  kill "$BURST" 2>/dev/null
  wait "$BURST" 2>/dev/null
  start || { fail "the file left by SIGKILL after ${pause}s does not load"; exit 1; }
  case "$(hostname_now)" in before-burst|burst-[0-9]*) pass "killed ${pause}s into a burst: the file loads ($(hostname_now))" ;;
    *) fail "killed ${pause}s into a burst: hostname $(hostname_now)" ;; esac
  stop
done

# --- A file the camera cannot take stops the start, saying why.
GOOD=$WORK/good.json
cp "$STATE" "$GOOD"
# refused NAME REASON-TEXT: the daemon on $STATE exits nonzero with one line
# naming the file and REASON-TEXT, and leaves the file as it was.
refused() {
  cp "$STATE" "$WORK/before"
  "$BIN" --listen 127.0.0.1:0 --rtsp-port 0 --no-discovery --state "$STATE" >"$WORK/stdout" 2>"$WORK/stderr" &
  p=$!
  i=0
  while kill -0 $p 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
  if kill -0 $p 2>/dev/null; then
    kill $p; wait $p 2>/dev/null; fail "$1: the camera started"; return
  fi
  wait $p; rc=$?
  if [ $rc -eq 0 ]; then fail "$1: exit status 0"; return; fi
  if [ "$(wc -l <"$WORK/stderr")" -ne 1 ] || ! grep -qF "$STATE" "$WORK/stderr" || ! grep -qF "$2" "$WORK/stderr"; then
    fail "$1: refusal line: $(cat "$WORK/stderr")"; return
  fi
  cmp -s "$STATE" "$WORK/before" || { fail "$1: the file was changed"; return; }
  pass "$1 refused: $(cat "$WORK/stderr")"
}
# Each case: name, sed expression on the good file (or a whole text), reason.
printf '{"version": 1, "network": ' >"$STATE"
refused "truncated file" "is not valid JSON"
printf '\0\0\0' >"$STATE"
refused "binary file" "is not valid JSON"
printf '[1, 2]' >"$STATE"
refused "not an object" "is not a settings object"
while IFS='|' read -r name expr reason; do
  sed "$expr" "$GOOD" >"$STATE"
  cmp -s "$STATE" "$GOOD" && { fail "$name: the case changed nothing"; continue; }
  refused "$name" "$reason"
done <<'CASES'
newer version|s/"version": 2/"version": 3/|newer than this camera reads
no version|/"version"/d|"version"
bad hostname|s/"hostname": "[^"]*"/"hostname": "not_a_host!"/|network.hostname
brightness out of range|s/"brightness": [0-9.]*/"brightness": 1000/|imaging.brightness is out of range
brightness of the wrong type|s/"brightness": [0-9.]*/"brightness": "bright"/|imaging.brightness is not a number
MTU out of range|s/"mtu": [0-9]*/"mtu": 20/|network.interfaces.mtu is out of range
unknown interface|s/"token": "eth0"/"token": "eth9"/|does not have
bad gateway|s/"192.0.2.1"/"192.0.2.999"/|network.gateway4
bad encoder bitrate type|s/"bitrate_type": "[A-Z]*"/"bitrate_type": "XBR"/|bitrate_type
missing imaging|s/"imaging"/"imagery"/|imaging
CASES
# A file in a directory that is not there could never be written.
if timeout 10 "$BIN" --listen 127.0.0.1:0 --rtsp-port 0 --no-discovery --state "$WORK/none/camera.json" >/dev/null 2>"$WORK/stderr"; then
  fail "a state file in a missing directory was taken"
elif grep -qF "$WORK/none/camera.json cannot be written in $WORK/none" "$WORK/stderr"; then
  pass "missing directory refused: $(cat "$WORK/stderr")"
else
  fail "missing directory: $(cat "$WORK/stderr")"
fi
cp "$GOOD" "$STATE"
start && pass "the good file still loads" || fail "the good file does not load"
stop

# --- Without --state nothing is written.
rm -f "$STATE"
start_daemon state-test "$WORK" "$BIN" --no-discovery || exit 1
set_hostname memory-only
sleep 0.3
[ -e "$STATE" ] && fail "a file was written without --state" || pass "without --state nothing is written"
stop

[ $FAILED -eq 0 ] && echo "state-test: all passed"
exit $FAILED
