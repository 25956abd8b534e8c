#!/bin/sh
# SPDX-License-Identifier: MIT
# Operation check of the camera daemon's media, imaging, device-IO, PTZ, event, analytics,
# receiver, recording search, replay and plus services, and of the companion set's operations
# over real sockets:
#   ops-check.sh PATH-TO-vesk-camera
# Starts the daemon on a free port and sends every operation of the three
# services as a SOAP 1.2 request twice: with its action in the Content-Type
# and without one (dispatched by the body element).  Each answer must be
# HTTP 200 with the operation's own response element as the first child of
# the Body, and all answers must be schema-valid.  Set requests use the
# camera's own tokens and values from its options.  Prints one line per
# operation and mode; exits nonzero when any check fails.
set -u

HERE=$(cd "$(dirname "$0")" && pwd)
BIN=${1:-}
VALIDATE=${ONVIF_VALIDATE:-$HERE/../../tests/schema/validate.sh}
[ -n "$BIN" ] && [ -x "$BIN" ] || { echo "usage: ops-check.sh PATH-TO-vesk-camera" >&2; exit 2; }
command -v curl >/dev/null || { echo "ops-check: curl is needed" >&2; exit 2; }
command -v python3 >/dev/null || { echo "ops-check: python3 is needed" >&2; exit 2; }
[ -x "$VALIDATE" ] || { echo "ops-check: no validator at $VALIDATE" >&2; exit 2; }

WORK=$(mktemp -d)
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

. "$HERE/start-daemon.sh"
start_daemon ops-check "$WORK" "$BIN" --workers 2 --timeout 5 || exit 1

ROOT=http://www.onvif.org
NS="xmlns:trt=\"$ROOT/ver10/media/wsdl\" xmlns:timg=\"$ROOT/ver20/imaging/wsdl\""
NS="$NS xmlns:tmd=\"$ROOT/ver10/deviceIO/wsdl\" xmlns:tds=\"$ROOT/ver10/device/wsdl\""
NS="$NS xmlns:tt=\"$ROOT/ver10/schema\" xmlns:tptz=\"$ROOT/ver20/ptz/wsdl\""
NS="$NS xmlns:tev=\"$ROOT/ver10/events/wsdl\" xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\""
NS="$NS xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\""
NS="$NS xmlns:tan=\"$ROOT/ver20/analytics/wsdl\" xmlns:trv=\"$ROOT/ver10/receiver/wsdl\""
NS="$NS xmlns:tse=\"$ROOT/ver10/search/wsdl\" xmlns:trp=\"$ROOT/ver10/replay/wsdl\""
NS="$NS xmlns:tvx=\"$ROOT/ver10/plus/wsdl\" xmlns:tvxt=\"$ROOT/ver10/plus/schema\""
NS="$NS xmlns:trc=\"$ROOT/ver10/recording/wsdl\" xmlns:tr2=\"$ROOT/ver20/media/wsdl\""
CT='application/soap+xml; charset=utf-8'

# The first child of the response Body as PREFIX:NAME (prefixes as in $NS),
# or a query: xq FILE PATH [all] prints the text (or, for PATH ending in
# /@attr, the attribute) of the first match, or of every match with "all".
cat >"$WORK/xq.py" <<'EOF'
import sys, xml.etree.ElementTree as ET
ns = {'s': 'http://www.w3.org/2003/05/soap-envelope',
      'trt': 'http://www.onvif.org/ver10/media/wsdl', 'timg': 'http://www.onvif.org/ver20/imaging/wsdl',
      'tmd': 'http://www.onvif.org/ver10/deviceIO/wsdl', 'tds': 'http://www.onvif.org/ver10/device/wsdl',
      'tptz': 'http://www.onvif.org/ver20/ptz/wsdl',
      'tt': 'http://www.onvif.org/ver10/schema', 'tev': 'http://www.onvif.org/ver10/events/wsdl',
      'wsnt': 'http://docs.oasis-open.org/wsn/b-2', 'wsa5': 'http://www.w3.org/2005/08/addressing',
      'tan': 'http://www.onvif.org/ver20/analytics/wsdl', 'trv': 'http://www.onvif.org/ver10/receiver/wsdl',
      'tvx': 'http://www.onvif.org/ver10/plus/wsdl', 'tvxt': 'http://www.onvif.org/ver10/plus/schema',
      'tse': 'http://www.onvif.org/ver10/search/wsdl', 'trp': 'http://www.onvif.org/ver10/replay/wsdl',
      'trc': 'http://www.onvif.org/ver10/recording/wsdl', 'tr2': 'http://www.onvif.org/ver20/media/wsdl'}
try:
    root = ET.parse(sys.argv[1]).getroot()
except Exception as e:
    print('unparsable'); sys.exit(0)
path = sys.argv[2]
if path == 'first':
    body = root.find('s:Body', ns)
    kids = list(body) if body is not None else []
    if not kids: print('none'); sys.exit(0)
    uri, _, local = kids[0].tag[1:].partition('}')
    prefix = {v: k for k, v in ns.items()}.get(uri, '{' + uri + '}')
    print(prefix + ':' + local); sys.exit(0)
attr = None
if '/@' in path: path, attr = path.rsplit('/@', 1)
hits = root.findall('.//' + path, ns)
vals = [(h.get(attr) if attr else (h.text or '')) for h in hits]
vals = [v for v in vals if v is not None]
if len(sys.argv) > 3: print(' '.join(vals))
elif vals: print(vals[0])
EOF
xq() { python3 "$WORK/xq.py" "$@"; }

N=0
# HTTP credentials once the camera has users (the user operations at the end).
CURL_AUTH=
# post NAME BODY [ACTION-PATH]: the response body in $WORK/NAME.xml, its
# status in $WORK/NAME.status.
post() {
  printf '<?xml version="1.0" encoding="UTF-8"?><s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope" %s><s:Body>%s</s:Body></s:Envelope>' \
    "$NS" "$2" >"$WORK/$1.req"
  if [ -n "${3:-}" ]; then
    set -- "$1" "$2" "$CT; action=\"$ROOT/$3\""
  else
    set -- "$1" "$2" "$CT"
  fi
  # shellcheck disable=SC2086
  curl -s -m 10 $CURL_AUTH -o "$WORK/$1.xml" -w '%{http_code}' -H "Content-Type: $3" \
    --data-binary "@$WORK/$1.req" "$URL" >"$WORK/$1.status" 2>/dev/null || true
}

# check SERVICE OPERATION MODE ACTION-PATH RESPONSE-ELEMENT BODY: sends one
# request, records the status and the first Body child for the report.
check() {
  N=$((N + 1))
  name=$(printf '%02d-%s-%s-%s' "$N" "$1" "$2" "$3")
  if [ "$3" = action ]; then post "$name" "$6" "$4"; else post "$name" "$6"; fi
  got=$(xq "$WORK/$name.xml" first)
  printf '%s %s %s %s %s %s\n' "$name" "$1:$2" "$3" "$(cat "$WORK/$name.status")" "$5" "$got" >>"$WORK/results"
}

# both SERVICE OPERATION ACTION-PATH RESPONSE-ELEMENT BODY: with the action, then without.
both() {
  check "$1" "$2" action "$3" "$4" "$5"
  check "$1" "$2" element "$3" "$4" "$5"
}

: >"$WORK/results"

# --- Learn the camera's tokens and options -------------------------------
post profiles '<trt:GetProfiles/>'
PROFILE=$(xq "$WORK/profiles.xml" 'trt:Profiles/@token')
VSC=$(xq "$WORK/profiles.xml" 'trt:Profiles/tt:VideoSourceConfiguration/@token')
VEC=$(xq "$WORK/profiles.xml" 'trt:Profiles/tt:VideoEncoderConfiguration/@token')
ASC=$(xq "$WORK/profiles.xml" 'tt:AudioSourceConfiguration/@token')
AEC=$(xq "$WORK/profiles.xml" 'tt:AudioEncoderConfiguration/@token')
VS=$(xq "$WORK/profiles.xml" 'trt:Profiles/tt:VideoSourceConfiguration/tt:SourceToken')
for v in PROFILE VSC VEC ASC AEC VS; do
  eval "[ -n \"\$$v\" ]" || { echo "ops-check: GetProfiles gave no $v token" >&2; cat "$WORK/profiles.xml" >&2; exit 1; }
done
echo "tokens: profile $PROFILE, video source $VS ($VSC), encoder $VEC, audio $ASC/$AEC"

M=ver10/media/wsdl
I=ver20/imaging/wsdl
D=ver10/deviceio/wsdl
P="<trt:ProfileToken>$PROFILE</trt:ProfileToken>"
VST="<timg:VideoSourceToken>$VS</timg:VideoSourceToken>"

# --- Media ------------------------------------------------------------------
both trt GetServiceCapabilities $M/GetServiceCapabilities trt:GetServiceCapabilitiesResponse \
  '<trt:GetServiceCapabilities/>'
both trt GetVideoSources $M/GetVideoSources trt:GetVideoSourcesResponse '<trt:GetVideoSources/>'
both trt GetAudioSources $M/GetAudioSources trt:GetAudioSourcesResponse '<trt:GetAudioSources/>'
both trt GetProfile $M/GetProfile trt:GetProfileResponse "<trt:GetProfile>$P</trt:GetProfile>"
both trt GetProfiles $M/GetProfiles trt:GetProfilesResponse '<trt:GetProfiles/>'
for kind in VideoSource VideoEncoder AudioSource AudioEncoder; do
  both trt Get${kind}Configurations $M/Get${kind}Configurations trt:Get${kind}ConfigurationsResponse \
    "<trt:Get${kind}Configurations/>"
done
both trt GetVideoSourceConfiguration $M/GetVideoSourceConfiguration trt:GetVideoSourceConfigurationResponse \
  "<trt:GetVideoSourceConfiguration><trt:ConfigurationToken>$VSC</trt:ConfigurationToken></trt:GetVideoSourceConfiguration>"
both trt GetVideoEncoderConfiguration $M/GetVideoEncoderConfiguration trt:GetVideoEncoderConfigurationResponse \
  "<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>$VEC</trt:ConfigurationToken></trt:GetVideoEncoderConfiguration>"
both trt GetAudioSourceConfiguration $M/GetAudioSourceConfiguration trt:GetAudioSourceConfigurationResponse \
  "<trt:GetAudioSourceConfiguration><trt:ConfigurationToken>$ASC</trt:ConfigurationToken></trt:GetAudioSourceConfiguration>"
both trt GetAudioEncoderConfiguration $M/GetAudioEncoderConfiguration trt:GetAudioEncoderConfigurationResponse \
  "<trt:GetAudioEncoderConfiguration><trt:ConfigurationToken>$AEC</trt:ConfigurationToken></trt:GetAudioEncoderConfiguration>"
both trt GetVideoEncoderConfigurationOptions $M/GetVideoEncoderConfigurationOptions \
  trt:GetVideoEncoderConfigurationOptionsResponse \
  "<trt:GetVideoEncoderConfigurationOptions><trt:ConfigurationToken>$VEC</trt:ConfigurationToken>$P</trt:GetVideoEncoderConfigurationOptions>"

# SetVideoEncoderConfiguration: the current configuration with the last
# offered resolution, the highest quality and the lowest offered H.264 profile.
post vec "<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>$VEC</trt:ConfigurationToken></trt:GetVideoEncoderConfiguration>"
post veo "<trt:GetVideoEncoderConfigurationOptions><trt:ConfigurationToken>$VEC</trt:ConfigurationToken></trt:GetVideoEncoderConfigurationOptions>"
q() { xq "$WORK/vec.xml" "trt:Configuration/$1"; }
set -- $(xq "$WORK/veo.xml" 'trt:Options/tt:H264/tt:ResolutionsAvailable/tt:Width' all)
eval "W=\${$#}"
set -- $(xq "$WORK/veo.xml" 'trt:Options/tt:H264/tt:ResolutionsAvailable/tt:Height' all)
eval "H=\${$#}"
QMAX=$(xq "$WORK/veo.xml" 'trt:Options/tt:QualityRange/tt:Max')
H264P=$(xq "$WORK/veo.xml" 'trt:Options/tt:H264/tt:H264ProfilesSupported')
VEC_SET="<trt:Configuration token=\"$VEC\"><tt:Name>$(q tt:Name)</tt:Name><tt:UseCount>$(q tt:UseCount)</tt:UseCount>\
<tt:Encoding>H264</tt:Encoding><tt:Resolution><tt:Width>$W</tt:Width><tt:Height>$H</tt:Height></tt:Resolution>\
<tt:Quality>$QMAX</tt:Quality><tt:RateControl><tt:FrameRateLimit>$(q tt:RateControl/tt:FrameRateLimit)</tt:FrameRateLimit>\
<tt:EncodingInterval>$(q tt:RateControl/tt:EncodingInterval)</tt:EncodingInterval>\
<tt:BitrateLimit>$(q tt:RateControl/tt:BitrateLimit)</tt:BitrateLimit></tt:RateControl>\
<tt:H264><tt:GovLength>$(q tt:H264/tt:GovLength)</tt:GovLength><tt:H264Profile>$H264P</tt:H264Profile></tt:H264>\
<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>$(q tt:Multicast/tt:Address/tt:IPv4Address)</tt:IPv4Address></tt:Address>\
<tt:Port>$(q tt:Multicast/tt:Port)</tt:Port><tt:TTL>$(q tt:Multicast/tt:TTL)</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast>\
<tt:SessionTimeout>$(q tt:SessionTimeout)</tt:SessionTimeout></trt:Configuration>"
both trt SetVideoEncoderConfiguration $M/SetVideoEncoderConfiguration trt:SetVideoEncoderConfigurationResponse \
  "<trt:SetVideoEncoderConfiguration>$VEC_SET<trt:ForcePersistence>true</trt:ForcePersistence></trt:SetVideoEncoderConfiguration>"

both trt GetStreamUri $M/GetStreamUri trt:GetStreamUriResponse \
  "<trt:GetStreamUri><trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP</tt:Protocol></tt:Transport></trt:StreamSetup>$P</trt:GetStreamUri>"
both trt SetSynchronizationPoint $M/SetSynchronizationPoint trt:SetSynchronizationPointResponse \
  "<trt:SetSynchronizationPoint>$P</trt:SetSynchronizationPoint>"
both trt GetSnapshotUri $M/GetSnapshotUri trt:GetSnapshotUriResponse "<trt:GetSnapshotUri>$P</trt:GetSnapshotUri>"
both trt GetOSDs $M/GetOSDs trt:GetOSDsResponse \
  "<trt:GetOSDs><trt:ConfigurationToken>$VSC</trt:ConfigurationToken></trt:GetOSDs>"
post osds "<trt:GetOSDs><trt:ConfigurationToken>$VSC</trt:ConfigurationToken></trt:GetOSDs>"
OSD=$(xq "$WORK/osds.xml" 'trt:OSDs/@token')
[ -n "$OSD" ] || { echo "ops-check: the camera has no OSD to get or set" >&2; exit 1; }
both trt GetOSD $M/GetOSD trt:GetOSDResponse "<trt:GetOSD><trt:OSDToken>$OSD</trt:OSDToken></trt:GetOSD>"
both trt GetOSDOptions $M/GetOSDOptions trt:GetOSDOptionsResponse \
  "<trt:GetOSDOptions><trt:ConfigurationToken>$VSC</trt:ConfigurationToken></trt:GetOSDOptions>"

# OSDs from the options: the last position type that is not Custom, a
# plain text, and the text type list must offer Plain.
post osdo "<trt:GetOSDOptions><trt:ConfigurationToken>$VSC</trt:ConfigurationToken></trt:GetOSDOptions>"
POS=
for p in $(xq "$WORK/osdo.xml" 'trt:OSDOptions/tt:PositionOption' all); do [ "$p" = Custom ] || POS=$p; done
TEXT_TYPES=" $(xq "$WORK/osdo.xml" 'trt:OSDOptions/tt:TextOption/tt:Type' all) "
case "$TEXT_TYPES" in *" Plain "*) ;; *) echo "ops-check: OSD options offer no Plain text: $TEXT_TYPES" >&2; exit 1 ;; esac
osd_body() {  # osd_body TOKEN-ATTRIBUTE TEXT
  printf '<trt:OSD%s><tt:VideoSourceConfigurationToken>%s</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type><tt:Position><tt:Type>%s</tt:Type></tt:Position><tt:TextString><tt:Type>Plain</tt:Type><tt:PlainText>%s</tt:PlainText></tt:TextString></trt:OSD>' \
    "$1" "$VSC" "$POS" "$2"
}
both trt SetOSD $M/SetOSD trt:SetOSDResponse "<trt:SetOSD>$(osd_body " token=\"$OSD\"" 'Gate 3')</trt:SetOSD>"
for mode in action element; do
  check trt CreateOSD $mode $M/CreateOSD trt:CreateOSDResponse "<trt:CreateOSD>$(osd_body '' "Lane $mode")</trt:CreateOSD>"
  created=$(xq "$WORK/$name.xml" 'trt:OSDToken')
  check trt DeleteOSD $mode $M/DeleteOSD trt:DeleteOSDResponse \
    "<trt:DeleteOSD><trt:OSDToken>${created:-none}</trt:OSDToken></trt:DeleteOSD>"
done

# --- Imaging ----------------------------------------------------------------
both timg GetServiceCapabilities $I/GetServiceCapabilities timg:GetServiceCapabilitiesResponse \
  '<timg:GetServiceCapabilities/>'
both timg GetImagingSettings $I/GetImagingSettings timg:GetImagingSettingsResponse \
  "<timg:GetImagingSettings>$VST</timg:GetImagingSettings>"
both timg GetOptions $I/GetOptions timg:GetOptionsResponse "<timg:GetOptions>$VST</timg:GetOptions>"
post imo "<timg:GetOptions>$VST</timg:GetOptions>"
BMAX=$(xq "$WORK/imo.xml" 'timg:ImagingOptions/tt:Brightness/tt:Max')
IRCUT=$(xq "$WORK/imo.xml" 'timg:ImagingOptions/tt:IrCutFilterModes')
both timg SetImagingSettings $I/SetImagingSettings timg:SetImagingSettingsResponse \
  "<timg:SetImagingSettings>$VST<timg:ImagingSettings><tt:Brightness>$BMAX</tt:Brightness><tt:IrCutFilter>$IRCUT</tt:IrCutFilter></timg:ImagingSettings><timg:ForcePersistence>true</timg:ForcePersistence></timg:SetImagingSettings>"
both timg GetMoveOptions $I/GetMoveOptions timg:GetMoveOptionsResponse "<timg:GetMoveOptions>$VST</timg:GetMoveOptions>"
post mvo "<timg:GetMoveOptions>$VST</timg:GetMoveOptions>"
SPEED=$(xq "$WORK/mvo.xml" 'timg:MoveOptions/tt:Continuous/tt:Speed/tt:Max')
both timg Move $I/Move timg:MoveResponse \
  "<timg:Move>$VST<timg:Focus><tt:Continuous><tt:Speed>$SPEED</tt:Speed></tt:Continuous></timg:Focus></timg:Move>"
both timg Stop $I/FocusStop timg:StopResponse "<timg:Stop>$VST</timg:Stop>"

# --- Device-IO --------------------------------------------------------------
both tmd GetServiceCapabilities $D/GetServiceCapabilities tmd:GetServiceCapabilitiesResponse \
  '<tmd:GetServiceCapabilities/>'
post relays '<tds:GetRelayOutputs/>'
RELAY=$(xq "$WORK/relays.xml" 'tds:RelayOutputs/@token')
[ -n "$RELAY" ] || { echo "ops-check: the camera has no relay output" >&2; exit 1; }
both tmd GetRelayOutputOptions $D/GetRelayOutputOptions tmd:GetRelayOutputOptionsResponse \
  "<tmd:GetRelayOutputOptions><tmd:RelayOutputToken>$RELAY</tmd:RelayOutputToken></tmd:GetRelayOutputOptions>"
# The shared media and device elements: the answers are those services' ones.
both tmd GetAudioSources $D/GetAudioSources trt:GetAudioSourcesResponse '<trt:GetAudioSources/>'
both tmd GetVideoSources $D/GetVideoSources trt:GetVideoSourcesResponse '<trt:GetVideoSources/>'
both tmd GetRelayOutputs $D/GetRelayOutputs tds:GetRelayOutputsResponse '<tds:GetRelayOutputs/>'
post rlo "<tmd:GetRelayOutputOptions><tmd:RelayOutputToken>$RELAY</tmd:RelayOutputToken></tmd:GetRelayOutputOptions>"
set -- $(xq "$WORK/rlo.xml" 'tmd:RelayOutputOptions/tmd:Mode' all)
RMODE=${1:-Bistable}
set -- $(xq "$WORK/rlo.xml" 'tmd:RelayOutputOptions/tmd:DelayTimes')
DELAY=PT${2:-1}S
both tmd SetRelayOutputSettings $D/SetRelayOutputSettings tmd:SetRelayOutputSettingsResponse \
  "<tmd:SetRelayOutputSettings><tmd:RelayOutput token=\"$RELAY\"><tt:Properties><tt:Mode>$RMODE</tt:Mode><tt:DelayTime>$DELAY</tt:DelayTime><tt:IdleState>open</tt:IdleState></tt:Properties></tmd:RelayOutput></tmd:SetRelayOutputSettings>"
both tmd SetRelayOutputState $D/SetRelayOutputState tds:SetRelayOutputStateResponse \
  "<tds:SetRelayOutputState><tds:RelayOutputToken>$RELAY</tds:RelayOutputToken><tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>"
both tmd GetDigitalInputs $D/GetDigitalInputs tmd:GetDigitalInputsResponse '<tmd:GetDigitalInputs/>'

# --- PTZ ----------------------------------------------------------------------
Z=ver20/ptz/wsdl
PP="<tptz:ProfileToken>$PROFILE</tptz:ProfileToken>"
both tptz GetServiceCapabilities $Z/GetServiceCapabilities tptz:GetServiceCapabilitiesResponse \
  '<tptz:GetServiceCapabilities/>'
both tptz GetNodes $Z/GetNodes tptz:GetNodesResponse '<tptz:GetNodes/>'
both tptz GetConfigurations $Z/GetConfigurations tptz:GetConfigurationsResponse '<tptz:GetConfigurations/>'
post nodes '<tptz:GetNodes/>'
post ptzcfg '<tptz:GetConfigurations/>'
NODE=$(xq "$WORK/nodes.xml" 'tptz:PTZNode/@token')
AUX=$(xq "$WORK/nodes.xml" 'tptz:PTZNode/tt:AuxiliaryCommands')
PTZC=$(xq "$WORK/ptzcfg.xml" 'tptz:PTZConfiguration/@token')
[ -n "$NODE" ] && [ -n "$PTZC" ] || { echo "ops-check: the camera reports no PTZ node or configuration" >&2; exit 1; }
both tptz GetNode $Z/GetNode tptz:GetNodeResponse "<tptz:GetNode><tptz:NodeToken>$NODE</tptz:NodeToken></tptz:GetNode>"
both tptz GetConfiguration $Z/GetConfiguration tptz:GetConfigurationResponse \
  "<tptz:GetConfiguration><tptz:PTZConfigurationToken>$PTZC</tptz:PTZConfigurationToken></tptz:GetConfiguration>"
both tptz GetConfigurationOptions $Z/GetConfigurationOptions tptz:GetConfigurationOptionsResponse \
  "<tptz:GetConfigurationOptions><tptz:ConfigurationToken>$PTZC</tptz:ConfigurationToken></tptz:GetConfigurationOptions>"
both tptz ContinuousMove $Z/ContinuousMove tptz:ContinuousMoveResponse \
  "<tptz:ContinuousMove>$PP<tptz:Velocity><tt:PanTilt x=\"0.5\" y=\"-0.5\"/><tt:Zoom x=\"0.5\"/></tptz:Velocity><tptz:Timeout>PT1S</tptz:Timeout></tptz:ContinuousMove>"
both tptz Stop $Z/Stop tptz:StopResponse "<tptz:Stop>$PP<tptz:PanTilt>true</tptz:PanTilt><tptz:Zoom>true</tptz:Zoom></tptz:Stop>"
[ -n "$AUX" ] || { echo "ops-check: the PTZ node advertises no auxiliary command" >&2; exit 1; }
both tptz SendAuxiliaryCommand $Z/SendAuxiliaryCommand tptz:SendAuxiliaryCommandResponse \
  "<tptz:SendAuxiliaryCommand>$PP<tptz:AuxiliaryData>$AUX</tptz:AuxiliaryData></tptz:SendAuxiliaryCommand>"
# Presets and tours made, used and removed again, once per mode.
for mode in action element; do
  check tptz SetPreset $mode $Z/SetPreset tptz:SetPresetResponse \
    "<tptz:SetPreset>$PP<tptz:PresetName>Ops $mode</tptz:PresetName></tptz:SetPreset>"
  preset=$(xq "$WORK/$name.xml" 'tptz:PresetToken')
  check tptz GetPresets $mode $Z/GetPresets tptz:GetPresetsResponse "<tptz:GetPresets>$PP</tptz:GetPresets>"
  check tptz GotoPreset $mode $Z/GotoPreset tptz:GotoPresetResponse \
    "<tptz:GotoPreset>$PP<tptz:PresetToken>${preset:-none}</tptz:PresetToken></tptz:GotoPreset>"
  check tptz CreatePresetTour $mode $Z/CreatePresetTour tptz:CreatePresetTourResponse \
    "<tptz:CreatePresetTour>$PP</tptz:CreatePresetTour>"
  tour=$(xq "$WORK/$name.xml" 'tptz:PresetTourToken')
  TT="<tptz:PresetTourToken>${tour:-none}</tptz:PresetTourToken>"
  check tptz ModifyPresetTour $mode $Z/ModifyPresetTour tptz:ModifyPresetTourResponse \
    "<tptz:ModifyPresetTour>$PP<tptz:PresetTour token=\"${tour:-none}\"><tt:Name>Ops $mode</tt:Name><tt:Status><tt:State>Idle</tt:State></tt:Status><tt:AutoStart>false</tt:AutoStart><tt:StartingCondition><tt:Direction>Forward</tt:Direction></tt:StartingCondition><tt:TourSpot><tt:PresetDetail><tt:PresetToken>${preset:-none}</tt:PresetToken></tt:PresetDetail><tt:StayTime>PT1S</tt:StayTime></tt:TourSpot><tt:TourSpot><tt:PresetDetail><tt:Home>true</tt:Home></tt:PresetDetail></tt:TourSpot></tptz:PresetTour></tptz:ModifyPresetTour>"
  check tptz GetPresetTours $mode $Z/GetPresetTours tptz:GetPresetToursResponse "<tptz:GetPresetTours>$PP</tptz:GetPresetTours>"
  check tptz GetPresetTour $mode $Z/GetPresetTour tptz:GetPresetTourResponse "<tptz:GetPresetTour>$PP$TT</tptz:GetPresetTour>"
  check tptz GetPresetTourOptions $mode $Z/GetPresetTourOptions tptz:GetPresetTourOptionsResponse \
    "<tptz:GetPresetTourOptions>$PP$TT</tptz:GetPresetTourOptions>"
  check tptz OperatePresetTour $mode $Z/OperatePresetTour tptz:OperatePresetTourResponse \
    "<tptz:OperatePresetTour>$PP$TT<tptz:Operation>Start</tptz:Operation></tptz:OperatePresetTour>"
  check tptz RemovePresetTour $mode $Z/RemovePresetTour tptz:RemovePresetTourResponse \
    "<tptz:RemovePresetTour>$PP$TT</tptz:RemovePresetTour>"
  check tptz RemovePreset $mode $Z/RemovePreset tptz:RemovePresetResponse \
    "<tptz:RemovePreset>$PP<tptz:PresetToken>${preset:-none}</tptz:PresetToken></tptz:RemovePreset>"
done

# --- Analytics ----------------------------------------------------------------
A=ver20/analytics/wsdl
post anmods '<tan:GetAnalyticsModules><tan:ConfigurationToken>VideoAnalyticsConfig_1</tan:ConfigurationToken></tan:GetAnalyticsModules>'
post ansup '<tan:GetSupportedRules><tan:ConfigurationToken>VideoAnalyticsConfig_1</tan:ConfigurationToken></tan:GetSupportedRules>'
MODULE=$(xq "$WORK/anmods.xml" 'tan:AnalyticsModule/@Name')
RULETYPE=$(xq "$WORK/ansup.xml" 'tt:RuleDescription/@Name')
[ -n "$MODULE" ] && [ -n "$RULETYPE" ] || { echo "ops-check: the camera reports no analytics module or rule type" >&2; exit 1; }
CT_="<tan:ConfigurationToken>VideoAnalyticsConfig_1</tan:ConfigurationToken>"
both tanae GetServiceCapabilities $A/GetServiceCapabilities tan:GetServiceCapabilitiesResponse '<tan:GetServiceCapabilities/>'
both tanae GetSupportedAnalyticsModules $A/GetSupportedAnalyticsModules tan:GetSupportedAnalyticsModulesResponse \
  "<tan:GetSupportedAnalyticsModules>$CT_</tan:GetSupportedAnalyticsModules>"
both tanae GetAnalyticsModules $A/GetAnalyticsModules tan:GetAnalyticsModulesResponse \
  "<tan:GetAnalyticsModules>$CT_</tan:GetAnalyticsModules>"
both tanre GetSupportedRules $A/GetSupportedRules tan:GetSupportedRulesResponse \
  "<tan:GetSupportedRules>$CT_</tan:GetSupportedRules>"
both tanre GetRules $A/GetRules tan:GetRulesResponse "<tan:GetRules>$CT_</tan:GetRules>"
# The cell motion module modified, deleted and made again; a rule of the
# first offered type made, modified and deleted, once per mode.
MOD="<tan:AnalyticsModule Name=\"$MODULE\" Type=\"tt:CellMotionEngine\"><tt:Parameters><tt:SimpleItem Name=\"Sensitivity\" Value=\"80\"/></tt:Parameters></tan:AnalyticsModule>"
for mode in action element; do
  check tanae ModifyAnalyticsModules $mode $A/ModifyAnalyticsModules tan:ModifyAnalyticsModulesResponse \
    "<tan:ModifyAnalyticsModules>$CT_$MOD</tan:ModifyAnalyticsModules>"
  check tanae DeleteAnalyticsModules $mode $A/DeleteAnalyticsModules tan:DeleteAnalyticsModulesResponse \
    "<tan:DeleteAnalyticsModules>$CT_<tan:AnalyticsModuleName>$MODULE</tan:AnalyticsModuleName></tan:DeleteAnalyticsModules>"
  check tanae CreateAnalyticsModules $mode $A/CreateAnalyticsModules tan:CreateAnalyticsModulesResponse \
    "<tan:CreateAnalyticsModules>$CT_$MOD</tan:CreateAnalyticsModules>"
  RULE="<tan:Rule Name=\"Ops $mode\" Type=\"$RULETYPE\"><tt:Parameters/></tan:Rule>"
  check tanre CreateRules $mode $A/CreateRules tan:CreateRulesResponse "<tan:CreateRules>$CT_$RULE</tan:CreateRules>"
  check tanre ModifyRules $mode $A/ModifyRules tan:ModifyRulesResponse "<tan:ModifyRules>$CT_$RULE</tan:ModifyRules>"
  check tanre DeleteRules $mode $A/DeleteRules tan:DeleteRulesResponse \
    "<tan:DeleteRules>$CT_<tan:RuleName>Ops $mode</tan:RuleName></tan:DeleteRules>"
done

# --- Receiver -----------------------------------------------------------------
R=ver10/receiver/wsdl
both trv GetServiceCapabilities $R/GetServiceCapabilities trv:GetServiceCapabilitiesResponse '<trv:GetServiceCapabilities/>'
both trv GetReceivers $R/GetReceivers trv:GetReceiversResponse '<trv:GetReceivers/>'
post receivers '<trv:GetReceivers/>'
RECEIVER=$(xq "$WORK/receivers.xml" 'trv:Receivers/tt:Token')
[ -n "$RECEIVER" ] || { echo "ops-check: the camera reports no receiver" >&2; exit 1; }
both trv GetReceiver $R/GetReceiver trv:GetReceiverResponse \
  "<trv:GetReceiver><trv:ReceiverToken>$RECEIVER</trv:ReceiverToken></trv:GetReceiver>"

# --- Plus: tracks, masks, PTZ area, encoder, inputs, relays, channels ----------
X=ver10/plus/wsdl
XP="<tvx:ProfileToken>$PROFILE</tvx:ProfileToken>"
XC="<tvx:ConfigurationToken>$VSC</tvx:ConfigurationToken>"
both tvx GetServiceCapabilities $X/GetServiceCapabilities tvx:GetServiceCapabilitiesResponse \
  '<tvx:GetServiceCapabilities/>'
both tvx GetTrackOptions $X/GetTrackOptions tvx:GetTrackOptionsResponse "<tvx:GetTrackOptions>$XP</tvx:GetTrackOptions>"
both tvx GetPrivacyMaskOptions $X/GetPrivacyMaskOptions tvx:GetPrivacyMaskOptionsResponse \
  "<tvx:GetPrivacyMaskOptions>$XC</tvx:GetPrivacyMaskOptions>"
both tvx OperatePtzArea $X/OperatePtzArea tvx:OperatePtzAreaResponse \
  "<tvx:OperatePtzArea>$XP<tvx:Operation>PtzAreaIn</tvx:Operation><tvx:Verctors><tvxt:LeftupPoint x=\"-0.5\" y=\"0.5\"/><tvxt:RightDownPoint x=\"0.5\" y=\"-0.5\"/></tvx:Verctors></tvx:OperatePtzArea>"
both tvx GetVideoEncoderConfigurations $X/GetVideoEncoderConfigurations tvx:GetVideoEncoderConfigurationsResponse \
  '<tvx:GetVideoEncoderConfigurations/>'
both tvx GetVideoEncoderConfiguration $X/GetVideoEncoderConfiguration tvx:GetVideoEncoderConfigurationResponse \
  "<tvx:GetVideoEncoderConfiguration><tvx:ConfigurationToken>$VEC</tvx:ConfigurationToken></tvx:GetVideoEncoderConfiguration>"
both tvx GetVideoEncoderConfigurationOptions $X/GetVideoEncoderConfigurationOptions \
  tvx:GetVideoEncoderConfigurationOptionsResponse \
  "<tvx:GetVideoEncoderConfigurationOptions>$XP</tvx:GetVideoEncoderConfigurationOptions>"
# SetVideoEncoderConfiguration: the current name, the first offered encoding.
post xvec "<tvx:GetVideoEncoderConfiguration><tvx:ConfigurationToken>$VEC</tvx:ConfigurationToken></tvx:GetVideoEncoderConfiguration>"
post xveo "<tvx:GetVideoEncoderConfigurationOptions>$XP</tvx:GetVideoEncoderConfigurationOptions>"
XENC=$(xq "$WORK/xveo.xml" 'tvx:Options/tvxt:Encoding')
both tvx SetVideoEncoderConfiguration $X/SetVideoEncoderConfiguration tvx:SetVideoEncoderConfigurationResponse \
  "<tvx:SetVideoEncoderConfiguration><tvx:Configuration token=\"$VEC\"><tvxt:Name>$(xq "$WORK/xvec.xml" 'tvx:Configuration/tvxt:Name')</tvxt:Name><tvxt:UseCount>1</tvxt:UseCount><tvxt:Encoding>${XENC:-H265}</tvxt:Encoding></tvx:Configuration></tvx:SetVideoEncoderConfiguration>"
both tvx GetDigitalInputs $X/GetDigitalInputs tvx:GetDigitalInputsResponse \
  "<tvx:GetDigitalInputs><tvx:VideoSourceToken>$VS</tvx:VideoSourceToken></tvx:GetDigitalInputs>"
both tvx GetChannelBasicInfo $X/GetChannelBasicInfo tvx:GetChannelBasicInfoResponse '<tvx:GetChannelBasicInfo/>'
both tvx GetRelayOutputs $X/GetRelayOutputs tvx:GetRelayOutputsResponse '<tvx:GetRelayOutputsRequest/>'
# Tracks and masks made, used and removed again, once per mode.
for mode in action element; do
  check tvx CreateTrack $mode $X/CreateTrack tvx:CreateTrackResponse "<tvx:CreateTrack>$XP</tvx:CreateTrack>"
  XT="<tvx:TrackToken>$(xq "$WORK/$name.xml" 'tvx:TrackToken')</tvx:TrackToken>"
  for rec in Start Stop; do
    check tvx OperateTrackRecord $mode $X/OperateTrackRecord tvx:OperateTrackRecordResponse \
      "<tvx:OperateTrackRecord>$XP$XT<tvx:Operation>$rec</tvx:Operation></tvx:OperateTrackRecord>"
  done
  check tvx GetTracks $mode $X/GetTracks tvx:GetTracksResponse "<tvx:GetTracks>$XP</tvx:GetTracks>"
  check tvx OperateTrack $mode $X/OperateTrack tvx:OperateTrackResponse \
    "<tvx:OperateTrack>$XP$XT<tvx:Operation>Start</tvx:Operation></tvx:OperateTrack>"
  check tvx DeleteTrack $mode $X/DeleteTrack tvx:DeleteTrackResponse "<tvx:DeleteTrack>$XP$XT</tvx:DeleteTrack>"
  XM="<tvx:PrivacyMask token=\"new\"><tvxt:VideoSourceConfigurationToken>$VSC</tvxt:VideoSourceConfigurationToken><tvxt:Type>Rectangle</tvxt:Type><tvxt:MaskArea><tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"400\" y=\"0\"/><tt:Point x=\"400\" y=\"300\"/><tt:Point x=\"0\" y=\"300\"/></tvxt:MaskArea></tvx:PrivacyMask>"
  check tvx CreatePrivacyMask $mode $X/CreatePrivacyMask tvx:CreatePrivacyMaskResponse \
    "<tvx:CreatePrivacyMask>$XM</tvx:CreatePrivacyMask>"
  MASK=$(xq "$WORK/$name.xml" 'tvx:PrivacyMaskToken')
  XMT="<tvx:PrivacyMaskToken>${MASK:-none}</tvx:PrivacyMaskToken>"
  check tvx GetPrivacyMasks $mode $X/GetPrivacyMasks tvx:GetPrivacyMasksResponse "<tvx:GetPrivacyMasks>$XC</tvx:GetPrivacyMasks>"
  check tvx GetPrivacyMask $mode $X/GetPrivacyMask tvx:GetPrivacyMaskResponse "<tvx:GetPrivacyMask>$XC$XMT</tvx:GetPrivacyMask>"
  check tvx SetPrivacyMask $mode $X/SetPrivacyMask tvx:SetPrivacyMaskResponse \
    "<tvx:SetPrivacyMask>$(printf '%s' "$XM" | sed "s/token=\"new\"/token=\"${MASK:-none}\"/")</tvx:SetPrivacyMask>"
  check tvx DeletePrivacyMask $mode $X/DeletePrivacyMask tvx:DeletePrivacyMaskResponse \
    "<tvx:DeletePrivacyMask>$XC$XMT</tvx:DeletePrivacyMask>"
done

# --- Events (dispatched by element only) --------------------------------------
check tev GetServiceCapabilities element - tev:GetServiceCapabilitiesResponse '<tev:GetServiceCapabilities/>'
check tev GetEventProperties element - tev:GetEventPropertiesResponse '<tev:GetEventProperties/>'
check tev CreatePullPointSubscription element - tev:CreatePullPointSubscriptionResponse \
  '<tev:CreatePullPointSubscription><tev:InitialTerminationTime>PT1M</tev:InitialTerminationTime></tev:CreatePullPointSubscription>'
SUB=$(xq "$WORK/$name.xml" 'tev:SubscriptionReference/wsa5:Address')
[ -n "$SUB" ] || { echo "ops-check: no subscription address" >&2; cat "$WORK/$name.xml" >&2; exit 1; }
SERVICE_URL=$URL
URL=$SUB
check tev PullMessages element - tev:PullMessagesResponse \
  '<tev:PullMessages><tev:Timeout>PT1S</tev:Timeout><tev:MessageLimit>10</tev:MessageLimit></tev:PullMessages>'
check tev SetSynchronizationPoint element - tev:SetSynchronizationPointResponse '<tev:SetSynchronizationPoint/>'
check tev Renew element - wsnt:RenewResponse '<wsnt:Renew><wsnt:TerminationTime>PT2M</wsnt:TerminationTime></wsnt:Renew>'
check tev Unsubscribe element - wsnt:UnsubscribeResponse '<wsnt:Unsubscribe/>'
URL=$SERVICE_URL
check tev Subscribe element - wsnt:SubscribeResponse \
  '<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>http://192.0.2.9:9/consumer</wsa5:Address></wsnt:ConsumerReference><wsnt:InitialTerminationTime>PT10S</wsnt:InitialTerminationTime></wsnt:Subscribe>'

# --- Plus service: recorder (searches, disks, recording control, backup hosts)
X=ver10/plus/wsdl
SPAN="<tvx:StartPoint>$(date -u -d '7 days ago' +%Y-%m-%dT%H:%M:%SZ)</tvx:StartPoint><tvx:EndPoint>$(date -u +%Y-%m-%dT%H:%M:%SZ)</tvx:EndPoint>"
HOSTPORT=8000
for mode in action element; do
  check tvx StartRecordingSearch $mode $X/StartRecordingSearch tvx:StartRecordingSearchResponse \
    "<tvx:StartRecordingSearch>$SPAN<tvx:Scope><tvxt:IncludedSources>$VS</tvxt:IncludedSources></tvx:Scope><tvx:MaxMatches>5</tvx:MaxMatches><tvx:KeepAliveTime>PT10S</tvx:KeepAliveTime></tvx:StartRecordingSearch>"
  ST="<tvx:SearchToken>$(xq "$WORK/$name.xml" 'tvx:SearchToken')</tvx:SearchToken>"
  check tvx GetRecordingSearchResults $mode $X/GetRecordingSearchResults tvx:GetRecordingSearchResultsResponse \
    "<tvx:GetRecordingSearchResults>$ST<tvx:MinResults>5</tvx:MinResults><tvx:WaitTime>PT2S</tvx:WaitTime></tvx:GetRecordingSearchResults>"
  check tvx EndRecordingSearch $mode $X/EndRecordingSearch tvx:EndRecordingSearchResponse \
    "<tvx:EndRecordingSearch>$ST</tvx:EndRecordingSearch>"
  check tvx GetDisksInfo $mode $X/GetDisksInfo tvx:GetDisksInfoResponse '<tvx:GetDisksInfo/>'
  check tvx SetRecordingControl $mode $X/SetRecordingControl tvx:SetRecordingControlResponse \
    "<tvx:SetRecordingControl><tvx:RecordingControl><tvxt:VideoSourceToken>$VS</tvxt:VideoSourceToken><tvxt:ProfileToken>$PROFILE</tvxt:ProfileToken><tvxt:RecordStoreType>Timing</tvxt:RecordStoreType><tvxt:RecordingStoreEnable>true</tvxt:RecordingStoreEnable></tvx:RecordingControl></tvx:SetRecordingControl>"
  HOSTPORT=$((HOSTPORT + 1))
  check tvx AddHostToBackupServer $mode $X/AddHostToBackupServer tvx:AddHostToBackupServerResponse \
    "<tvx:AddHostToBackupServer><tvx:HostInfo><tvxt:HostAddress><tt:Type>IPv4</tt:Type><tt:IPv4Address>198.51.100.7</tt:IPv4Address></tvxt:HostAddress><tvxt:ONVIFPort>$HOSTPORT</tvxt:ONVIFPort><tvxt:SerialNumber>N-$mode</tvxt:SerialNumber><tvxt:OperType>Add</tvxt:OperType></tvx:HostInfo></tvx:AddHostToBackupServer>"
  HID=$(xq "$WORK/$name.xml" 'tvx:HostID')
  check tvx ChangeHostChlInfo $mode $X/ChangeHostChlInfo tvx:ChangeHostChlInfoResponse \
    "<tvx:ChangeHostChlInfo><tvx:HostChlInfo><tvxt:HostID>${HID:-0}</tvxt:HostID><tvxt:ChlID>1</tvxt:ChlID><tvxt:RemoteChlID>1</tvxt:RemoteChlID><tvxt:Enable>true</tvxt:Enable><tvxt:Username>backup</tvxt:Username><tvxt:Password>Ch-pass-1</tvxt:Password></tvx:HostChlInfo></tvx:ChangeHostChlInfo>"
  check tvx UpdateMoveBackProgress $mode $X/UpdateMoveBackProgress tvx:UpdateMoveBackProgressResponse \
    "<tvx:UpdateMoveBackProgress><tvx:HostID>${HID:-0}</tvx:HostID><tvx:Progress>50</tvx:Progress><tvx:CurStatus>Moving</tvx:CurStatus></tvx:UpdateMoveBackProgress>"
  check tvx MoveBackComplete $mode $X/MoveBackComplete tvx:MoveBackCompleteResponse \
    "<tvx:MoveBackComplete><tvx:HostID>${HID:-0}</tvx:HostID><tvx:ChlID>1</tvx:ChlID><tvx:CompleteTime>2026-12-24T00:00:00Z</tvx:CompleteTime></tvx:MoveBackComplete>"
  check tvx SendHostStorageStatus $mode $X/SendHostStorageStatus tvx:SendHostStorageStatusResponse \
    "<tvx:SendHostStorageStatus><tvx:HostStorageStatus><tvxt:HostID>${HID:-0}</tvxt:HostID><tvxt:StorageStatus>Normal</tvxt:StorageStatus></tvx:HostStorageStatus></tvx:SendHostStorageStatus>"
  check tvx RemoveHostFromBackupServer $mode $X/RemoveHostFromBackupServer tvx:RemoveHostFromBackupServerResponse \
    "<tvx:RemoveHostFromBackupServer><tvx:HostID>${HID:-0}</tvx:HostID><tvx:SerialNumber>N-$mode</tvx:SerialNumber></tvx:RemoveHostFromBackupServer>"
done
# --- Recording search and replay ------------------------------------------------
S=ver10/search/wsdl
R=ver10/replay/wsdl
KA='<tse:KeepAliveTime>PT1M</tse:KeepAliveTime>'
both tse GetServiceCapabilities $S/GetServiceCapabilities tse:GetServiceCapabilitiesResponse '<tse:GetServiceCapabilities/>'
both tse GetRecordingSummary $S/GetRecordingSummary tse:GetRecordingSummaryResponse '<tse:GetRecordingSummary/>'
both tse FindRecordings $S/FindRecordings tse:FindRecordingsResponse "<tse:FindRecordings><tse:Scope/>$KA</tse:FindRecordings>"
RS=$(xq "$WORK/$name.xml" 'tse:SearchToken')
both tse GetRecordingSearchResults $S/GetRecordingSearchResults tse:GetRecordingSearchResultsResponse \
  "<tse:GetRecordingSearchResults><tse:SearchToken>${RS:-none}</tse:SearchToken><tse:MaxResults>2</tse:MaxResults></tse:GetRecordingSearchResults>"
REC=$(xq "$WORK/$name.xml" 'tt:RecordingInformation/tt:RecordingToken')
both tse GetRecordingInformation $S/GetRecordingInformation tse:GetRecordingInformationResponse \
  "<tse:GetRecordingInformation><tse:RecordingToken>${REC:-none}</tse:RecordingToken></tse:GetRecordingInformation>"
UNTIL=$(xq "$WORK/$name.xml" 'tt:LatestRecording')
both tse GetMediaAttributes $S/GetMediaAttributes tse:GetMediaAttributesResponse \
  "<tse:GetMediaAttributes><tse:RecordingTokens>${REC:-none}</tse:RecordingTokens><tse:Time>${UNTIL:-2026-01-01T00:00:00Z}</tse:Time></tse:GetMediaAttributes>"
both tse FindEvents $S/FindEvents tse:FindEventsResponse \
  "<tse:FindEvents><tse:StartPoint>2000-01-01T00:00:00Z</tse:StartPoint><tse:Scope/><tse:IncludeStartState>false</tse:IncludeStartState><tse:MaxMatches>20</tse:MaxMatches>$KA</tse:FindEvents>"
ES=$(xq "$WORK/$name.xml" 'tse:SearchToken')
both tse GetEventSearchResults $S/GetEventSearchResults tse:GetEventSearchResultsResponse \
  "<tse:GetEventSearchResults><tse:SearchToken>${ES:-none}</tse:SearchToken><tse:MaxResults>5</tse:MaxResults></tse:GetEventSearchResults>"
both tse GetSearchState $S/GetSearchState tse:GetSearchStateResponse \
  "<tse:GetSearchState><tse:SearchToken>${ES:-none}</tse:SearchToken></tse:GetSearchState>"
check tse EndSearch action $S/EndSearch tse:EndSearchResponse "<tse:EndSearch><tse:SearchToken>${ES:-none}</tse:SearchToken></tse:EndSearch>"
check tse EndSearch element $S/EndSearch tse:EndSearchResponse "<tse:EndSearch><tse:SearchToken>${RS:-none}</tse:SearchToken></tse:EndSearch>"
both trp GetServiceCapabilities $R/GetServiceCapabilities trp:GetServiceCapabilitiesResponse '<trp:GetServiceCapabilities/>'
both trp GetReplayUri $R/GetReplayUri trp:GetReplayUriResponse \
  "<trp:GetReplayUri><trp:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP</tt:Protocol></tt:Transport></trp:StreamSetup><trp:RecordingToken>${REC:-none}</trp:RecordingToken></trp:GetReplayUri>"
both trp GetReplayConfiguration $R/GetReplayConfiguration trp:GetReplayConfigurationResponse '<trp:GetReplayConfiguration/>'
both trp SetReplayConfiguration $R/SetReplayConfiguration trp:SetReplayConfigurationResponse \
  '<trp:SetReplayConfiguration><trp:Configuration><tt:SessionTimeout>PT2M</tt:SessionTimeout></trp:Configuration></trp:SetReplayConfiguration>'

# --- The companion set ----------------------------------------------------------
both tptz GetStatus $Z/GetStatus tptz:GetStatusResponse "<tptz:GetStatus>$PP</tptz:GetStatus>"
both tptz AbsoluteMove $Z/AbsoluteMove tptz:AbsoluteMoveResponse \
  "<tptz:AbsoluteMove>$PP<tptz:Position><tt:PanTilt x=\"0.5\" y=\"-0.5\"/><tt:Zoom x=\"0.5\"/></tptz:Position><tptz:Speed><tt:PanTilt x=\"1\" y=\"1\"/><tt:Zoom x=\"1\"/></tptz:Speed></tptz:AbsoluteMove>"
both tptz RelativeMove $Z/RelativeMove tptz:RelativeMoveResponse \
  "<tptz:RelativeMove>$PP<tptz:Translation><tt:PanTilt x=\"0.1\" y=\"0.1\"/><tt:Zoom x=\"-0.1\"/></tptz:Translation></tptz:RelativeMove>"
both tptz SetHomePosition $Z/SetHomePosition tptz:SetHomePositionResponse "<tptz:SetHomePosition>$PP</tptz:SetHomePosition>"
both tptz GotoHomePosition $Z/GotoHomePosition tptz:GotoHomePositionResponse \
  "<tptz:GotoHomePosition>$PP<tptz:Speed><tt:PanTilt x=\"0.5\" y=\"0.5\"/></tptz:Speed></tptz:GotoHomePosition>"
both timg GetStatus $I/GetStatus timg:GetStatusResponse "<timg:GetStatus>$VST</timg:GetStatus>"
both trt GetVideoSourceConfigurationOptions $M/GetVideoSourceConfigurationOptions \
  trt:GetVideoSourceConfigurationOptionsResponse \
  "<trt:GetVideoSourceConfigurationOptions><trt:ConfigurationToken>$VSC</trt:ConfigurationToken></trt:GetVideoSourceConfigurationOptions>"
both trt SetVideoSourceConfiguration $M/SetVideoSourceConfiguration trt:SetVideoSourceConfigurationResponse \
  "<trt:SetVideoSourceConfiguration><trt:Configuration token=\"$VSC\"><tt:Name>Ops</tt:Name><tt:UseCount>1</tt:UseCount><tt:SourceToken>$VS</tt:SourceToken><tt:Bounds x=\"0\" y=\"0\" width=\"1920\" height=\"1080\"/></trt:Configuration><trt:ForcePersistence>true</trt:ForcePersistence></trt:SetVideoSourceConfiguration>"
both trt GetCompatibleVideoEncoderConfigurations $M/GetCompatibleVideoEncoderConfigurations \
  trt:GetCompatibleVideoEncoderConfigurationsResponse \
  "<trt:GetCompatibleVideoEncoderConfigurations>$P</trt:GetCompatibleVideoEncoderConfigurations>"
both trt GetCompatibleVideoSourceConfigurations $M/GetCompatibleVideoSourceConfigurations \
  trt:GetCompatibleVideoSourceConfigurationsResponse \
  "<trt:GetCompatibleVideoSourceConfigurations>$P</trt:GetCompatibleVideoSourceConfigurations>"
both trt GetGuaranteedNumberOfVideoEncoderInstances $M/GetGuaranteedNumberOfVideoEncoderInstances \
  trt:GetGuaranteedNumberOfVideoEncoderInstancesResponse \
  "<trt:GetGuaranteedNumberOfVideoEncoderInstances><trt:ConfigurationToken>$VSC</trt:ConfigurationToken></trt:GetGuaranteedNumberOfVideoEncoderInstances>"
C=ver10/recording/wsdl
both trc GetServiceCapabilities $C/GetServiceCapabilities trc:GetServiceCapabilitiesResponse '<trc:GetServiceCapabilities/>'
both trc GetRecordings $C/GetRecordings trc:GetRecordingsResponse '<trc:GetRecordings/>'
post recordings '<trc:GetRecordings/>'
CREC=$(xq "$WORK/recordings.xml" 'trc:RecordingItem/tt:RecordingToken')
CTRK=$(xq "$WORK/recordings.xml" 'trc:RecordingItem/tt:Tracks/tt:Track/tt:TrackToken')
post jobs '<trc:GetRecordingJobs/>'
CJOB=$(xq "$WORK/jobs.xml" 'trc:JobItem/tt:JobToken')
CR="<trc:RecordingToken>${CREC:-none}</trc:RecordingToken>"
both trc GetRecordingConfiguration $C/GetRecordingConfiguration trc:GetRecordingConfigurationResponse \
  "<trc:GetRecordingConfiguration>$CR</trc:GetRecordingConfiguration>"
both trc GetTrackConfiguration $C/GetTrackConfiguration trc:GetTrackConfigurationResponse \
  "<trc:GetTrackConfiguration>$CR<trc:TrackToken>${CTRK:-none}</trc:TrackToken></trc:GetTrackConfiguration>"
both trc GetRecordingJobs $C/GetRecordingJobs trc:GetRecordingJobsResponse '<trc:GetRecordingJobs/>'
both trc GetRecordingJobState $C/GetRecordingJobState trc:GetRecordingJobStateResponse \
  "<trc:GetRecordingJobState><trc:JobToken>${CJOB:-none}</trc:JobToken></trc:GetRecordingJobState>"
both trc GetRecordingOptions $C/GetRecordingOptions trc:GetRecordingOptionsResponse \
  "<trc:GetRecordingOptions>$CR</trc:GetRecordingOptions>"
T=ver20/media/wsdl
both tr2 GetServiceCapabilities $T/GetServiceCapabilities tr2:GetServiceCapabilitiesResponse '<tr2:GetServiceCapabilities/>'
both tr2 GetProfiles $T/GetProfiles tr2:GetProfilesResponse '<tr2:GetProfiles><tr2:Type>All</tr2:Type></tr2:GetProfiles>'
both tr2 GetStreamUri $T/GetStreamUri tr2:GetStreamUriResponse \
  "<tr2:GetStreamUri><tr2:Protocol>RtspUnicast</tr2:Protocol><tr2:ProfileToken>$PROFILE</tr2:ProfileToken></tr2:GetStreamUri>"
both tr2 GetSnapshotUri $T/GetSnapshotUri tr2:GetSnapshotUriResponse \
  "<tr2:GetSnapshotUri><tr2:ProfileToken>$PROFILE</tr2:ProfileToken></tr2:GetSnapshotUri>"
both tr2 GetVideoSourceConfigurations $T/GetVideoSourceConfigurations tr2:GetVideoSourceConfigurationsResponse \
  '<tr2:GetVideoSourceConfigurations/>'
both tr2 GetVideoEncoderConfigurations $T/GetVideoEncoderConfigurations tr2:GetVideoEncoderConfigurationsResponse \
  "<tr2:GetVideoEncoderConfigurations><tr2:ConfigurationToken>$VEC</tr2:ConfigurationToken></tr2:GetVideoEncoderConfigurations>"
both tr2 GetVideoEncoderConfigurationOptions $T/GetVideoEncoderConfigurationOptions \
  tr2:GetVideoEncoderConfigurationOptionsResponse \
  "<tr2:GetVideoEncoderConfigurationOptions><tr2:ConfigurationToken>$VEC</tr2:ConfigurationToken></tr2:GetVideoEncoderConfigurationOptions>"
post enc2 "<tr2:GetVideoEncoderConfigurations><tr2:ConfigurationToken>$VEC</tr2:ConfigurationToken></tr2:GetVideoEncoderConfigurations>"
ENC2_W=$(xq "$WORK/enc2.xml" 'tr2:Configurations/tt:Resolution/tt:Width')
ENC2_H=$(xq "$WORK/enc2.xml" 'tr2:Configurations/tt:Resolution/tt:Height')
for enc in H265 H264; do
  check tr2 SetVideoEncoderConfiguration "$([ $enc = H265 ] && echo action || echo element)" \
    $T/SetVideoEncoderConfiguration tr2:SetVideoEncoderConfigurationResponse \
    "<tr2:SetVideoEncoderConfiguration><tr2:Configuration token=\"$VEC\"><tt:Name>Ops</tt:Name><tt:UseCount>1</tt:UseCount><tt:Encoding>$enc</tt:Encoding><tt:Resolution><tt:Width>${ENC2_W:-0}</tt:Width><tt:Height>${ENC2_H:-0}</tt:Height></tt:Resolution><tt:Quality>4</tt:Quality></tr2:Configuration></tr2:SetVideoEncoderConfiguration>"
done
V=ver10/device/wsdl
both tds GetWsdlUrl $V/GetWsdlUrl tds:GetWsdlUrlResponse '<tds:GetWsdlUrl/>'
both tds GetEndpointReference $V/GetEndpointReference tds:GetEndpointReferenceResponse '<tds:GetEndpointReference/>'
both tds GetDiscoveryMode $V/GetDiscoveryMode tds:GetDiscoveryModeResponse '<tds:GetDiscoveryMode/>'
both tds SetDiscoveryMode $V/SetDiscoveryMode tds:SetDiscoveryModeResponse \
  '<tds:SetDiscoveryMode><tds:DiscoveryMode>Discoverable</tds:DiscoveryMode></tds:SetDiscoveryMode>'
post protocols '<tds:GetNetworkProtocols/>'
RTSP_PORT=$(python3 - "$WORK/protocols.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
t = {'tt': 'http://www.onvif.org/ver10/schema', 'tds': 'http://www.onvif.org/ver10/device/wsdl'}
for p in ET.parse(sys.argv[1]).getroot().iter('{http://www.onvif.org/ver10/device/wsdl}NetworkProtocols'):
    if p.findtext('tt:Name', namespaces=t) == 'RTSP': print(p.findtext('tt:Port', namespaces=t))
PY
)
both tds SetNetworkProtocols $V/SetNetworkProtocols tds:SetNetworkProtocolsResponse \
  "<tds:SetNetworkProtocols><tds:NetworkProtocols><tt:Name>RTSP</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>${RTSP_PORT:-0}</tt:Port></tds:NetworkProtocols></tds:SetNetworkProtocols>"
both tds GetUsers $V/GetUsers tds:GetUsersResponse '<tds:GetUsers/>'
# The camera's first users: from here on every request logs in.
check tds CreateUsers action $V/CreateUsers tds:CreateUsersResponse \
  '<tds:CreateUsers><tds:User><tt:Username>ops</tt:Username><tt:Password>Ops-pw-1</tt:Password><tt:UserLevel>Administrator</tt:UserLevel></tds:User></tds:CreateUsers>'
CURL_AUTH="--digest -u ops:Ops-pw-1"
check tds CreateUsers element $V/CreateUsers tds:CreateUsersResponse \
  '<tds:CreateUsers><tds:User><tt:Username>viewer</tt:Username><tt:Password>View-pw-1</tt:Password><tt:UserLevel>User</tt:UserLevel></tds:User></tds:CreateUsers>'
both tds SetUser $V/SetUser tds:SetUserResponse \
  '<tds:SetUser><tds:User><tt:Username>viewer</tt:Username><tt:UserLevel>Operator</tt:UserLevel></tds:User></tds:SetUser>'
check tds GetUsers action $V/GetUsers tds:GetUsersResponse '<tds:GetUsers/>'
check tds DeleteUsers action $V/DeleteUsers tds:DeleteUsersResponse \
  '<tds:DeleteUsers><tds:Username>viewer</tds:Username></tds:DeleteUsers>'
check tds CreateUsers action $V/CreateUsers tds:CreateUsersResponse \
  '<tds:CreateUsers><tds:User><tt:Username>viewer</tt:Username><tt:Password>View-pw-1</tt:Password><tt:UserLevel>User</tt:UserLevel></tds:User></tds:CreateUsers>'
check tds DeleteUsers element $V/DeleteUsers tds:DeleteUsersResponse \
  '<tds:DeleteUsers><tds:Username>viewer</tds:Username></tds:DeleteUsers>'

kill -0 "$PID" 2>/dev/null || { echo "ops-check: daemon died" >&2; exit 1; }

# --- Verdicts ---------------------------------------------------------------
cut -d' ' -f1 "$WORK/results" | sed "s|^|$WORK/|; s|\$|.xml|" >"$WORK/files"
# shellcheck disable=SC2046
"$VALIDATE" $(cat "$WORK/files") >"$WORK/validation" 2>&1
[ $? -ne 2 ] || { cat "$WORK/validation" >&2; echo "ops-check: the validator could not run" >&2; exit 1; }
FAILED=0
while read -r name op mode status want got; do
  verdict=$(grep -F "$WORK/$name.xml" "$WORK/validation" | head -n 1)
  why=
  [ "$status" = 200 ] || why="$why HTTP $status;"
  [ "$got" = "$want" ] || why="$why answered $got, not $want;"
  case "$verdict" in
    "ok "*) ;;
    "") why="$why not validated;" ;;
    *) why="$why validator: $verdict" ;;
  esac
  if [ -z "$why" ]; then
    printf 'ok    %-40s %-8s %s\n' "$op" "$mode" "$got"
  else
    printf 'FAIL  %-40s %-8s%s\n' "$op" "$mode" "$why"
    FAILED=1
  fi
done <"$WORK/results"

total=$(wc -l <"$WORK/results")
if [ $FAILED -eq 0 ]; then
  echo "ops check passed: $total requests"
else
  echo "ops check FAILED" >&2
fi
exit $FAILED
