#!/bin/sh
# SPDX-License-Identifier: MIT
# The settings file (--state FILE) of the camera daemon over real sockets:
#   state-test.sh [PATH-TO-vesk-camera]
# Settings made before a restart are answered after it; a daemon killed with
# SIGKILL in the middle of a burst of changes leaves a file the next start
# loads; a file the camera cannot take (not JSON, a newer version, a value
# the camera refuses) stops the start with one line naming the file and the
# reason; factory default, soft and hard, clears what it should from the
# file; SystemReboot keeps it; a file of the earlier version loads.  Exits
# nonzero when any check fails.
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
NS="$NS"' xmlns:trt="http://www.onvif.org/ver10/media/wsdl" xmlns:tptz="http://www.onvif.org/ver20/ptz/wsdl"'
NS="$NS"' xmlns:tan="http://www.onvif.org/ver20/analytics/wsdl" xmlns:tvx="http://www.onvif.org/ver10/plus/wsdl"'
NS="$NS"' xmlns:tvxt="http://www.onvif.org/ver10/plus/schema"'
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
# wait_gone PATTERN: until the file no longer holds PATTERN.
wait_gone() {
  i=0
  while grep -q "$1" "$STATE" 2>/dev/null; do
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

# --- Every kind of setting is kept: set through its service, it is answered
# after a restart and after SystemReboot; soft factory default clears it
# (and keeps the network settings).  Each row: what it is | the request that
# sets it (- for none) | the request that reads it | what the answer holds
# once it is set.
ROWS=$WORK/rows
cat >"$ROWS" <<'ROWS'
clock zone|<tds:SetSystemDateAndTime><tds:DateTimeType>Manual</tds:DateTimeType><tds:DaylightSavings>true</tds:DaylightSavings><tds:TimeZone><tt:TZ>CET-1CEST,M3.5.0,M10.5.0/3</tt:TZ></tds:TimeZone><tds:UTCDateTime><tt:Time><tt:Hour>7</tt:Hour><tt:Minute>8</tt:Minute><tt:Second>9</tt:Second></tt:Time><tt:Date><tt:Year>2031</tt:Year><tt:Month>5</tt:Month><tt:Day>6</tt:Day></tt:Date></tds:UTCDateTime></tds:SetSystemDateAndTime>|<tds:GetSystemDateAndTime/>|<tt:TZ>CET-1CEST,M3.5.0,M10.5.0/3</tt:TZ>
manual clock|-|<tds:GetSystemDateAndTime/>|<tt:Year>2031</tt:Year>
scopes|<tds:SetScopes><tds:Scopes>onvif://www.onvif.org/location/city/kept</tds:Scopes></tds:SetScopes>|<tds:GetScopes/>|onvif://www.onvif.org/location/city/kept
OSD|<trt:CreateOSD><trt:OSD token="new"><tt:VideoSourceConfigurationToken>VideoSourceConfig_1</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type><tt:Position><tt:Type>LowerLeft</tt:Type></tt:Position><tt:TextString><tt:Type>Plain</tt:Type><tt:PlainText>kept-text</tt:PlainText></tt:TextString></trt:OSD></trt:CreateOSD>|<trt:GetOSDs/>|<tt:PlainText>kept-text</tt:PlainText>
video source name|<trt:SetVideoSourceConfiguration><trt:Configuration token="VideoSourceConfig_1"><tt:Name>kept-source</tt:Name><tt:UseCount>2</tt:UseCount><tt:SourceToken>VideoSource_1</tt:SourceToken><tt:Bounds x="0" y="0" width="1920" height="1080"/></trt:Configuration><trt:ForcePersistence>true</trt:ForcePersistence></trt:SetVideoSourceConfiguration>|<trt:GetVideoSourceConfigurations/>|<tt:Name>kept-source</tt:Name>
encoder multicast|<trt:SetVideoEncoderConfiguration><trt:Configuration token="VideoEncoder_2"><tt:Name>SubStream</tt:Name><tt:UseCount>1</tt:UseCount><tt:Encoding>H264</tt:Encoding><tt:Resolution><tt:Width>640</tt:Width><tt:Height>360</tt:Height></tt:Resolution><tt:Quality>4</tt:Quality><tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>239.9.9.9</tt:IPv4Address></tt:Address><tt:Port>50100</tt:Port><tt:TTL>7</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast><tt:SessionTimeout>PT90S</tt:SessionTimeout></trt:Configuration><trt:ForcePersistence>true</trt:ForcePersistence></trt:SetVideoEncoderConfiguration>|<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>VideoEncoder_2</trt:ConfigurationToken></trt:GetVideoEncoderConfiguration>|<tt:IPv4Address>239.9.9.9</tt:IPv4Address>
preset|<tptz:SetPreset><tptz:ProfileToken>Profile_1</tptz:ProfileToken><tptz:PresetName>kept-preset</tptz:PresetName></tptz:SetPreset>|<tptz:GetPresets><tptz:ProfileToken>Profile_1</tptz:ProfileToken></tptz:GetPresets>|<tt:Name>kept-preset</tt:Name>
preset tour|<tptz:CreatePresetTour><tptz:ProfileToken>Profile_1</tptz:ProfileToken></tptz:CreatePresetTour>|<tptz:GetPresetTours><tptz:ProfileToken>Profile_1</tptz:ProfileToken></tptz:GetPresetTours>|token="PresetTour_1"
privacy mask|<tvx:CreatePrivacyMask><tvx:PrivacyMask token="new"><tvxt:VideoSourceConfigurationToken>VideoSourceConfig_1</tvxt:VideoSourceConfigurationToken><tvxt:Type>Rectangle</tvxt:Type><tvxt:MaskArea><tt:Point x="0" y="0"/><tt:Point x="400" y="0"/><tt:Point x="400" y="300"/><tt:Point x="0" y="300"/></tvxt:MaskArea></tvx:PrivacyMask></tvx:CreatePrivacyMask>|<tvx:GetPrivacyMasks/>|token="PrivacyMask_1"
PTZ track|<tvx:CreateTrack><tvx:ProfileToken>Profile_1</tvx:ProfileToken></tvx:CreateTrack>|<tvx:GetTracks><tvx:ProfileToken>Profile_1</tvx:ProfileToken></tvx:GetTracks>|Track_1
analytics rule|<tan:CreateRules><tan:ConfigurationToken>VideoAnalyticsConfig_1</tan:ConfigurationToken><tan:Rule Name="kept-line" Type="tt:LineDetector"><tt:Parameters><tt:SimpleItem Name="Direction" Value="Left"/></tt:Parameters></tan:Rule></tan:CreateRules>|<tan:GetRules><tan:ConfigurationToken>VideoAnalyticsConfig_1</tan:ConfigurationToken></tan:GetRules>|Name="kept-line"
ROWS
# kept WHEN: every row's setting is answered.
kept() {
  while IFS='|' read -r name set get pattern; do
    if post "$get" | grep -qF "$pattern"; then pass "$1: $name"; else fail "$1: $name is not answered"; fi
  done <"$ROWS"
}
rm -f "$STATE"
start || exit 1
HOSTNAME_KEPT=$(hostname_now)
while IFS='|' read -r name set get pattern; do
  [ "$set" = - ] && continue
  if post "$set" | grep -q 'Fault>'; then fail "setting $name: refused"; fi
done <"$ROWS"
kept "set"
wait_file '"kept-line"' || fail "the file never held the analytics rule"
stop
start || exit 1
kept "after restart"
post '<tds:SystemReboot/>' >/dev/null
sleep 0.3
kept "after SystemReboot"
stop
EVERY=$WORK/every.json
cp "$STATE" "$EVERY"
start || exit 1
post '<tds:SetSystemFactoryDefault><tds:FactoryDefault>Soft</tds:FactoryDefault></tds:SetSystemFactoryDefault>' >/dev/null
wait_gone '"kept-line"' || fail "soft factory default: the analytics rule stays in the file"
while IFS='|' read -r name set get pattern; do
  if post "$get" | grep -qF "$pattern"; then fail "soft factory default keeps $name"; else pass "soft factory default clears $name"; fi
  if grep -qF "kept-" "$STATE"; then fail "soft factory default: the file still holds $(grep -oF 'kept-[a-z]*' "$STATE" | head -1)"; fi
done <"$ROWS"
[ "$(hostname_now)" = "$HOSTNAME_KEPT" ] && pass "soft factory default keeps the hostname ($HOSTNAME_KEPT)" \
  || fail "soft factory default: hostname $(hostname_now)"
stop

# --- A file an earlier camera wrote, which kept less, loads: what it lacks
# is at its factory value, and the next change writes the whole file.
cat >"$STATE" <<'FILE'
{"imaging":{"backlight_level":0.0,"backlight_mode":0,"brightness":61.0,"cb_gain":128.0,"color_saturation":50.0,"contrast":50.0,"cr_gain":128.0,"exposure_mode":0,"exposure_time":10000.0,"focus_default_speed":0.5,"focus_mode":0,"gain":0.0,"ir_cut":2,"sharpness":50.0,"wdr_level":0.0,"wdr_mode":0,"white_balance_mode":0},"network":{"dns":[{"address":"192.0.2.53","type":0}],"dns_from_dhcp":false,"gateway4":["192.0.2.1"],"gateway6":[],"hostname":"v1-camera","hostname_from_dhcp":false,"interfaces":[{"accept_ra":false,"auto_negotiation":true,"duplex":0,"enabled":true,"ipv4_dhcp":false,"ipv4_enabled":true,"ipv6_dhcp":3,"ipv6_enabled":false,"mtu":1500,"speed":100,"token":"eth0"},{"accept_ra":false,"auto_negotiation":true,"duplex":0,"enabled":false,"ipv4_dhcp":true,"ipv4_enabled":true,"ipv6_dhcp":3,"ipv6_enabled":false,"mtu":1500,"speed":54,"token":"wlan0"}],"ntp":[{"address":"192.0.2.123","type":0}],"ntp_from_dhcp":false,"search_domains":["local"]},"relays":[{"bistable":false,"delay_time":"PT1S","idle_open":false,"token":"relay0"},{"bistable":true,"delay_time":"PT0S","idle_open":true,"token":"relay1"}],"scopes":["onvif://www.onvif.org/name/Vesk_VC-100","onvif://www.onvif.org/location/city/v1"],"version":1,"video_encoders":[{"bitrate":4096,"bitrate_type":"VBR","codec":"H264","encoding_interval":1,"frame_rate":25,"gov_length":50,"h264_profile":1,"height":1080,"name":"MainStream","quality":5.0,"smoothness":0.5,"token":"VideoEncoder_1","width":1920},{"bitrate":512,"bitrate_type":"VBR","codec":"H264","encoding_interval":1,"frame_rate":15,"gov_length":30,"h264_profile":0,"height":360,"name":"SubStream","quality":4.0,"smoothness":0.5,"token":"VideoEncoder_2","width":640}]}
FILE
start || { fail "a version 1 file does not load: $(cat "$WORK/stderr")"; exit 1; }
[ "$(hostname_now)" = v1-camera ] && pass "version 1 file: its hostname" || fail "version 1 file: hostname $(hostname_now)"
case "$(brightness_now)" in 61|61.0*) pass "version 1 file: its Brightness" ;; *) fail "version 1 file: Brightness $(brightness_now)" ;; esac
post '<trt:GetOSDs/>' | grep -qF 'token="OSD_1"' && pass "version 1 file: the factory OSD" || fail "version 1 file: no factory OSD"
set_brightness 62
wait_file '"version": 2' && grep -q '"osds"' "$STATE" && pass "version 1 file: rewritten whole at the next change" \
  || fail "version 1 file: not rewritten as version 2"
stop
cp "$EVERY" "$STATE"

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
bad time zone|s/"time_zone": "[^"]*"/"time_zone": "nowhere"/|clock.time_zone
bad multicast address|s/"239.9.9.9"/"239.9.9"/|video_encoders.multicast.address
OSD position not offered|s/"position": "LowerLeft"/"position": "Middle"/|osds.list.position
preset name too long|s/"kept-preset"/"kept-preset-kept-preset-kept-preset-kept-preset-kept-preset-kept-preset"/|ptz.presets.name
mask on no configuration|s/"configuration": "VideoSourceConfig_1"/"configuration": "VideoSourceConfig_9"/|privacy_masks.list.configuration
track of no PTZ profile|s/"profile": "Profile_1"/"profile": "Profile_9"/|tracks.list.profile
rule of a type not offered|s/"tt:LineDetector"/"tt:CircleDetector"/|analytics.rules.type
motion sensitivity out of range|s/"Sensitivity": "50"/"Sensitivity": "500"/|analytics.modules.parameters.Sensitivity
no PTZ section|s/"ptz":/"pt":/|ptz is missing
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
