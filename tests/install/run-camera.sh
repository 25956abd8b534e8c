#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/run-camera.sh on a machine whose default ports are taken: it says
# so in one line each and the camera serves on free ports, printing the URLs;
# a busy port given explicitly still stops the camera with a clear message.
# The "default" ports are ones this test holds, never 8080 and 8554.
#
# Usage: run-camera.sh SOURCE-DIR VESK-CAMERA
set -u
src=$1 camera=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vesk-run-camera.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
command -v python3 >/dev/null || { echo "no python3"; exit 77; }

# Two listening ports held for the whole test, and one left free.
python3 - "$tmp/ports" <<'PY' &
import socket, sys, time
held = []
for _ in range(2):
    s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(); held.append(s)
free = socket.socket(); free.bind(("127.0.0.1", 0)); port = free.getsockname()[1]; free.close()
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(" ".join(str(s.getsockname()[1]) for s in held) + " %d\n" % port)
import os; os.rename(sys.argv[1] + ".tmp", sys.argv[1])
time.sleep(600)
PY
pids+=($!)
for _ in $(seq 100); do [ -f "$tmp/ports" ] && break; sleep 0.1; done
read -r busy busy_rtsp free <"$tmp/ports" || { echo "FAIL: no ports"; exit 1; }

default=$busy
run() {  # run NAME [options]: starts the script in the background, the defaults $default and $busy_rtsp
  local name=$1; shift
  VESK_CAMERA_BINARY=$camera VESK_DEFAULT_PORT=$default VESK_DEFAULT_RTSP_PORT=$busy_rtsp \
    bash "$src/scripts/run-camera.sh" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  pids+=($!)
  last=$!
}
wait_listening() {  # wait_listening NAME: the URL it prints, or empty
  local i
  for i in $(seq 200); do
    grep -q '^listening on ' "$tmp/$1.out" && { sed -n 's/^listening on //p' "$tmp/$1.out" | head -1; return; }
    kill -0 "$last" 2>/dev/null || return 0
    sleep 0.05
  done
}

# Both defaults busy.
run busy
url=$(wait_listening busy)
if [ -z "$url" ]; then
  fail "with the default ports taken the camera did not start:"; cat "$tmp/busy.err"
else
  grep -q "port $busy on 127.0.0.1 is in use: serving on a free port instead" "$tmp/busy.err" ||
    fail "no line about the busy port $busy: $(cat "$tmp/busy.err")"
  case "$url" in http://127.0.0.1:"$busy"/*|http://127.0.0.1:0/*) fail "serves on $url" ;; esac
  answer=$(curl -s --max-time 10 -H 'Content-Type: application/soap+xml' --data-binary \
    '<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"><s:Body><GetSystemDateAndTime xmlns="http://www.onvif.org/ver10/device/wsdl"/></s:Body></s:Envelope>' \
    "$url")
  case "$answer" in *GetSystemDateAndTimeResponse*) ;; *) fail "no answer at $url: $answer" ;; esac
  if grep -q '^streaming on ' "$tmp/busy.out"; then
    grep -q "RTSP port $busy_rtsp on 127.0.0.1 is in use: streaming on a free port instead" "$tmp/busy.err" ||
      fail "no line about the busy RTSP port $busy_rtsp: $(cat "$tmp/busy.err")"
    grep -q "^streaming on rtsp://127.0.0.1:$busy_rtsp/" "$tmp/busy.out" && fail "streams on the busy port"
  fi
  echo "ok: default ports taken: $url"
fi
kill "$last" 2>/dev/null

# A free default port is used as it is.
default=$free
run free --no-rtsp
url=$(wait_listening free)
case "$url" in
  http://127.0.0.1:"$free"/*) echo "ok: a free default port: $url" ;;
  *) fail "with the default port free: '$url' $(cat "$tmp/free.err")" ;;
esac
kill "$last" 2>/dev/null

# Explicit busy ports fail, saying which.
VESK_CAMERA_BINARY=$camera timeout 20 bash "$src/scripts/run-camera.sh" --listen "127.0.0.1:$busy" --no-rtsp \
  >"$tmp/explicit.out" 2>"$tmp/explicit.err" && fail "an explicit busy --listen started"
grep -q "127.0.0.1:$busy.*in use" "$tmp/explicit.err" || fail "explicit busy --listen: $(cat "$tmp/explicit.err")"
if grep -q '^streaming on ' "$tmp/busy.out"; then
  VESK_CAMERA_BINARY=$camera timeout 20 bash "$src/scripts/run-camera.sh" --listen 127.0.0.1:0 \
    --rtsp-port "$busy_rtsp" >"$tmp/explicit-rtsp.out" 2>"$tmp/explicit-rtsp.err" &&
    fail "an explicit busy --rtsp-port started"
  grep -q "RTSP on 127.0.0.1:$busy_rtsp.*in use" "$tmp/explicit-rtsp.err" ||
    fail "explicit busy --rtsp-port: $(cat "$tmp/explicit-rtsp.err")"
fi
[ $status = 0 ] && echo "ok: explicit busy ports refused"
exit $status
