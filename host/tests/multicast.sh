#!/bin/sh
# SPDX-License-Identifier: MIT
# The RTP multicast stream of vesk-camera, on a network of its own (the
# namespace pair of netns-pair.sh).
#
#   multicast.sh VESK_CAMERA
#
# In the client's namespace ffprobe plays the main stream by multicast, and
# multicast_client.py checks the group, ports and TTL of the sub stream as
# its encoder configuration names them, before and after a change, and that
# no other destination gets the stream.  Exit status 0 on success, 77 (skip)
# when namespaces cannot be made (not root, no iproute2), ffprobe or python3
# is missing, or the camera was built without the RTSP stream.
set -u
CAMERA=$1
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
PID= CAMERA_PID=
# shellcheck source=netns-pair.sh
. "$HERE/netns-pair.sh"
cleanup() {
  [ -n "$CAMERA_PID" ] && kill "$CAMERA_PID" 2>/dev/null
  [ -n "$PID" ] && wait "$PID" 2>/dev/null
  netns_pair_delete
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

skip() { echo "multicast: SKIP: $*" >&2; exit 77; }
fail() { echo "multicast: FAIL: $*" >&2; [ -f "$WORK/stderr" ] && cat "$WORK/stderr" >&2; exit 1; }

command -v ffprobe >/dev/null 2>&1 || skip "no ffprobe (Debian package ffmpeg)"
command -v python3 >/dev/null 2>&1 || skip "no python3"
# Names unique to this run.
netns_pair "vm$$" 10.214.0

# The camera in its namespace, its own pid in camera.pid (ip forks it).
run_in "$CAM" "$WORK/camera.pid" "$CAMERA" --listen "$CAM4:0" --rtsp-port 0 --no-discovery >"$WORK/stdout" 2>"$WORK/stderr" &
PID=$!
i=0
while ! grep -q '^listening on ' "$WORK/stdout" 2>/dev/null; do
  i=$((i + 1))
  [ $i -gt 100 ] && fail "camera did not start"
  kill -0 "$PID" 2>/dev/null || fail "camera did not start"
  sleep 0.1
done
CAMERA_PID=$(cat "$WORK/camera.pid")
sleep 0.2
grep -q '^streaming on ' "$WORK/stdout" || skip "this vesk-camera serves no stream (built without GStreamer's RTSP server)"
HTTP_PORT=$(sed -n 's|^listening on http://[^:]*:\([0-9]*\)/.*|\1|p' "$WORK/stdout")
RTSP_PORT=$(sed -n 's|^streaming on rtsp://[^:]*:\([0-9]*\)/.*|\1|p' "$WORK/stdout")
[ -n "$HTTP_PORT" ] && [ -n "$RTSP_PORT" ] || fail "no ports in: $(cat "$WORK/stdout")"

# A player: two seconds of the main stream by multicast, every frame decoded.
in_cli timeout 60 ffprobe -v error -rtsp_transport udp_multicast -select_streams v:0 -count_frames \
  -read_intervals %+2 -show_entries stream=codec_name,width,nb_read_frames -of default=nw=1 \
  "rtsp://$CAM4:$RTSP_PORT/onvif/media/Profile_1?multicast" >"$WORK/probe" 2>&1 ||
  fail "ffprobe cannot play the main stream by multicast: $(cat "$WORK/probe")"
grep -qx 'codec_name=h264' "$WORK/probe" && grep -qx 'width=1920' "$WORK/probe" &&
  ! grep -qx 'nb_read_frames=0' "$WORK/probe" || fail "ffprobe by multicast: $(cat "$WORK/probe")"

in_cli python3 "$HERE/multicast_client.py" "$CAM4" "$HTTP_PORT" "$RTSP_PORT" "$CLI4" || fail "multicast_client.py"
echo "multicast: OK"
