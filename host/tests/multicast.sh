#!/bin/sh
# SPDX-License-Identifier: MIT
# The RTP multicast stream of vesk-camera, on a network of its own: two
# network namespaces made for the test (the camera's and the client's) joined
# by a veth pair, multicast routed onto the link, so that no datagram touches
# the machine's interfaces.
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
# Namespace and link names unique to this run; link names stay within 15 bytes.
TAG=vm$$
CAM=${TAG}-cam CLI=${TAG}-cli
CAM_IF=${TAG}c CLI_IF=${TAG}k
CAM4=10.214.0.1 CLI4=10.214.0.2
PID= CAMERA_PID= MADE=
cleanup() {
  [ -n "$CAMERA_PID" ] && kill "$CAMERA_PID" 2>/dev/null
  [ -n "$PID" ] && wait "$PID" 2>/dev/null
  if [ -n "$MADE" ]; then
    ip netns del "$CAM" 2>/dev/null
    ip netns del "$CLI" 2>/dev/null
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

skip() { echo "multicast: SKIP: $*" >&2; exit 77; }
fail() { echo "multicast: FAIL: $*" >&2; [ -f "$WORK/stderr" ] && cat "$WORK/stderr" >&2; exit 1; }

command -v ip >/dev/null 2>&1 || skip "no ip (iproute2)"
command -v ffprobe >/dev/null 2>&1 || skip "no ffprobe (Debian package ffmpeg)"
command -v python3 >/dev/null 2>&1 || skip "no python3"
[ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
ip netns add "$CAM" 2>"$WORK/netns.log" || { cat "$WORK/netns.log" >&2; skip "cannot create a network namespace"; }
MADE=1
ip netns add "$CLI" || fail "cannot create the client's namespace"
ip link add "$CAM_IF" netns "$CAM" type veth peer name "$CLI_IF" netns "$CLI" 2>"$WORK/netns.log" ||
  { cat "$WORK/netns.log" >&2; skip "cannot create a veth pair"; }
in_cam() { ip netns exec "$CAM" "$@"; }
in_cli() { ip netns exec "$CLI" "$@"; }
in_cam ip link set lo up && in_cli ip link set lo up &&
  in_cam ip addr add "$CAM4/24" dev "$CAM_IF" && in_cli ip addr add "$CLI4/24" dev "$CLI_IF" &&
  in_cam ip link set "$CAM_IF" up && in_cli ip link set "$CLI_IF" up &&
  in_cam ip route add 224.0.0.0/4 dev "$CAM_IF" && in_cli ip route add 224.0.0.0/4 dev "$CLI_IF" ||
  fail "cannot set up the test network"

# The camera in its namespace, its own pid in camera.pid (ip forks it).
ip netns exec "$CAM" sh -c 'echo $$ >"$0"; exec "$@"' "$WORK/camera.pid" \
  "$CAMERA" --listen "$CAM4:0" --rtsp-port 0 --no-discovery >"$WORK/stdout" 2>"$WORK/stderr" &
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
