#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The reference camera's RTSP stream, measured by bench/rtsp_client.py over
# RTP interleaved on TCP:
# - time to first frame: from sending DESCRIBE to the first complete key
#   frame, for the first client of each profile (its pipeline starts), a
#   second one after it has gone (the profile's pipeline is kept), and one
#   that joins while another plays;
# - bit rate: the H.264 rate of each profile over WINDOW seconds against its
#   BitrateLimit, with the encoder's bit-rate type VBR (capped: at most the
#   limit) and CBR (constant: the limit).
#
#   bench/stream.sh
#   WINDOW=30        seconds each bit rate is measured over
#   BUILD_DIR=...    (default build-bench: a Release build of the daemon)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
window=${WINDOW:-30}

for tool in python3 curl; do
  command -v "$tool" >/dev/null || { echo "stream.sh: $tool is not installed" >&2; exit 1; }
done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vesk-camera >/dev/null

tmp=$(mktemp -d)
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# shellcheck source=../host/tests/start-daemon.sh
. "$root/host/tests/start-daemon.sh"
start_daemon stream.sh "$tmp" "$build/host/vesk-camera" --no-discovery || exit 1
if ! grep -q '^streaming on ' "$tmp/stdout"; then
  echo "stream.sh: this vesk-camera serves no stream (built without GStreamer's RTSP server)" >&2
  exit 1
fi
rtsp_port=$(sed -n 's|^streaming on rtsp://.*:\([0-9]*\)/.*|\1|p' "$tmp/stdout")
service=${URL%/onvif/device_service}
client() { python3 "$root/bench/rtsp_client.py" 127.0.0.1 "$rtsp_port" "$@"; }

echo "time to first frame (DESCRIBE to the first complete key frame):"
for profile in Profile_1 Profile_2; do
  echo "  $profile first client:  $(client "$profile" start)"
  echo "  $profile second client: $(client "$profile" start)"
  client "$profile" rate 4 >/dev/null &
  viewer=$!
  sleep 2
  echo "  $profile joining one:   $(client "$profile" start)"
  wait "$viewer"
done

# The bit-rate type of encoder TOKEN (the plus service's Bitratetype).
bitrate_type() {
  local body='<?xml version="1.0" encoding="UTF-8"?><s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"
 xmlns:tvx="http://www.onvif.org/ver10/plus/wsdl" xmlns:tvxt="http://www.onvif.org/ver10/plus/schema"><s:Body>
<tvx:SetVideoEncoderConfiguration><tvx:Configuration token="'$1'"><tvxt:Name>'$1'</tvxt:Name>
<tvxt:UseCount>1</tvxt:UseCount><tvxt:Bitratetype>'$2'</tvxt:Bitratetype></tvx:Configuration>
</tvx:SetVideoEncoderConfiguration></s:Body></s:Envelope>'
  curl -sf -o /dev/null -H 'Content-Type: application/soap+xml; charset=utf-8' --data-binary "$body" \
    "$service/onvif/plus_service" || { echo "stream.sh: cannot set the bit-rate type of $1" >&2; exit 1; }
}

echo "bit rate over $window s after the first key frame (H.264 payload, against BitrateLimit):"
for type in VBR CBR; do
  bitrate_type VideoEncoder_1 "$type"
  bitrate_type VideoEncoder_2 "$type"
  for row in "Profile_1 4096" "Profile_2 512"; do
    set -- $row
    result=$(client "$1" rate "$window")
    rate=${result%% kbit/s*}
    echo "  $1 $type (limit $2 kbit/s): $result, $(awk -v r="$rate" -v l="$2" 'BEGIN { printf "%+.1f %%", (r - l) * 100 / l }')"
  done
done
