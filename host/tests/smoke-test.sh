#!/bin/sh
# SPDX-License-Identifier: MIT
# Smoke test of the camera daemon over real sockets:
#   smoke-test.sh [PATH-TO-vesk-camera]   (default: build/native/host/vesk-camera)
# Starts the daemon on a free port, sends device service requests with curl
# (SOAP 1.2 with and without an action, SOAP 1.1), checks the HTTP status and
# the schema validity of the responses, that the network interface reports
# the address served on, that a body naming no operation gets a SOAP fault
# and the daemon keeps serving after it, that WS-Addressing requests are
# answered with addressing headers (an unknown wsa5:Action with the
# addressing fault), and that SIGTERM ends it with status 0.  Exits nonzero
# when any check fails.
set -u

HERE=$(cd "$(dirname "$0")" && pwd)
BIN=${1:-$HERE/../../build/native/host/vesk-camera}
VALIDATE=${ONVIF_VALIDATE:-$HERE/../../tests/schema/validate.sh}
[ -x "$BIN" ] || { echo "smoke-test: no daemon at $BIN" >&2; exit 2; }
command -v curl >/dev/null || { echo "smoke-test: curl is needed" >&2; exit 2; }
[ -x "$VALIDATE" ] || { echo "smoke-test: no validator at $VALIDATE" >&2; exit 2; }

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

# Port 0: the daemon binds a free port and names it in its first line.
. "$HERE/start-daemon.sh"
start_daemon smoke-test "$WORK" "$BIN" --workers 2 --timeout 5 || exit 1
case "$URL" in
  http://127.0.0.1:[0-9]*/onvif/device_service) pass "started: $LINE" ;;
  *) fail "unexpected start line: $LINE"; exit 1 ;;
esac

SOAP12=http://www.w3.org/2003/05/soap-envelope
SOAP11=http://schemas.xmlsoap.org/soap/envelope/
DEVICE=http://www.onvif.org/ver10/device/wsdl

envelope() {  # envelope NAMESPACE BODY [HEADER-BLOCKS]
  printf '<?xml version="1.0" encoding="UTF-8"?><s:Envelope xmlns:s="%s" xmlns:tds="%s" xmlns:tt="http://www.onvif.org/ver10/schema">%s<s:Body>%s</s:Body></s:Envelope>' \
    "$1" "$DEVICE" "${3:+<s:Header>$3</s:Header>}" "$2"
}

# post NAME CONTENT-TYPE BODY-FILE [EXTRA-HEADER]: response head and body in
# $WORK/NAME.http, the status code in $STATUS.
post() {
  if [ $# -ge 4 ]; then
    STATUS=$(curl -s -S -m 10 -D "$WORK/$1.head" -o "$WORK/$1.body" -w '%{http_code}' \
      -H "Content-Type: $2" -H "$4" --data-binary "@$3" "$URL")
  else
    STATUS=$(curl -s -S -m 10 -D "$WORK/$1.head" -o "$WORK/$1.body" -w '%{http_code}' \
      -H "Content-Type: $2" --data-binary "@$3" "$URL")
  fi
  cat "$WORK/$1.head" "$WORK/$1.body" >"$WORK/$1.http" 2>/dev/null
}

# expect_ok NAME ELEMENT: HTTP 200, a schema-valid response, the element present.
expect_ok() {
  if [ "$STATUS" != 200 ]; then fail "$1: HTTP $STATUS"; return; fi
  if ! grep -q "<$2[ >]" "$WORK/$1.body"; then fail "$1: no $2 in the response"; return; fi
  if ! out=$("$VALIDATE" "$WORK/$1.http" 2>&1) || [ "${out%% *}" != ok ]; then
    fail "$1: response not schema-valid: $out"; return
  fi
  pass "$1"
}

# expect_fault NAME STATUS [TEXT]: the HTTP status, a SOAP fault, and TEXT in it.
expect_fault() {
  if [ "$STATUS" != "$2" ]; then fail "$1: HTTP $STATUS, expected $2"; return; fi
  if ! grep -q 'Fault>' "$WORK/$1.body"; then fail "$1: no SOAP fault"; return; fi
  if [ $# -ge 3 ] && ! grep -q "$3" "$WORK/$1.body"; then fail "$1: fault lacks $3"; return; fi
  pass "$1"
}

CT12='application/soap+xml; charset=utf-8'
ACTION="$DEVICE/GetDeviceInformation"

envelope $SOAP12 '<tds:GetDeviceInformation/>' >"$WORK/gdi12.xml"
post gdi12-action "$CT12; action=\"$ACTION\"" "$WORK/gdi12.xml"
expect_ok gdi12-action tds:GetDeviceInformationResponse
post gdi12-element "$CT12" "$WORK/gdi12.xml"
expect_ok gdi12-element tds:GetDeviceInformationResponse

envelope $SOAP11 '<tds:GetDeviceInformation/>' >"$WORK/gdi11.xml"
post gdi11 'text/xml; charset=utf-8' "$WORK/gdi11.xml" "SOAPAction: \"$ACTION\""
expect_ok gdi11 tds:GetDeviceInformationResponse
grep -q "$SOAP11" "$WORK/gdi11.body" || fail "gdi11: response is not SOAP 1.1"

envelope $SOAP12 '<tds:GetSystemDateAndTime/>' >"$WORK/gsdt.xml"
post gsdt "$CT12" "$WORK/gsdt.xml"
expect_ok gsdt tds:GetSystemDateAndTimeResponse

envelope $SOAP12 '<tds:GetScopes/>' >"$WORK/scopes.xml"
post scopes "$CT12" "$WORK/scopes.xml"
expect_ok scopes tds:GetScopesResponse

# The camera reports the address it serves on, not one of a private network
# a client would then connect to.
envelope $SOAP12 '<tds:GetNetworkInterfaces/>' >"$WORK/interfaces.xml"
post interfaces "$CT12" "$WORK/interfaces.xml"
expect_ok interfaces tds:GetNetworkInterfacesResponse
grep -q '<tt:Address>127\.0\.0\.1</tt:Address>' "$WORK/interfaces.body" ||
  fail "interfaces: the address served on (127.0.0.1) is not reported"
! grep -q '192\.168\.' "$WORK/interfaces.body" || fail "interfaces: a 192.168 address is reported"

# A body naming no operation: a fault, and the daemon serves on.
envelope $SOAP12 '<tds:NoSuchOperation/>' >"$WORK/none.xml"
post none "$CT12" "$WORK/none.xml"
expect_fault none 400
envelope $SOAP12 '' >"$WORK/empty.xml"
post empty "$CT12" "$WORK/empty.xml"
expect_fault empty 400
envelope $SOAP11 '<tds:NoSuchOperation/>' >"$WORK/none11.xml"
post none11 'text/xml; charset=utf-8' "$WORK/none11.xml"
expect_fault none11 500

# WS-Addressing: the reply relates to the request; an unknown wsa5:Action
# gets the addressing fault.
WSA5=http://www.w3.org/2005/08/addressing
wsa_header() {  # wsa_header ACTION
  printf '<a:MessageID xmlns:a="%s">urn:uuid:smoke-1</a:MessageID><a:To xmlns:a="%s" s:mustUnderstand="true">%s</a:To><a:Action xmlns:a="%s" s:mustUnderstand="true">%s</a:Action>' \
    "$WSA5" "$WSA5" "$URL" "$WSA5" "$1"
}
envelope $SOAP12 '<tds:GetDeviceInformation/>' "$(wsa_header "$ACTION")" >"$WORK/wsa.xml"
post wsa "$CT12" "$WORK/wsa.xml"
expect_ok wsa tds:GetDeviceInformationResponse
grep -q 'RelatesTo>urn:uuid:smoke-1<' "$WORK/wsa.body" || fail "wsa: reply does not relate to the request"
envelope $SOAP12 '<tds:NoSuchOperation/>' "$(wsa_header "$DEVICE/NoSuchOperation")" >"$WORK/wsa-unknown.xml"
post wsa-unknown "$CT12" "$WORK/wsa-unknown.xml"
expect_fault wsa-unknown 400 'wsa5:ActionNotSupported'

# An invalid argument: the camera's own sender fault.
envelope $SOAP12 '<tds:SetSystemDateAndTime><tds:DateTimeType>Manual</tds:DateTimeType><tds:DaylightSavings>false</tds:DaylightSavings><tds:UTCDateTime><tt:Time><tt:Hour>25</tt:Hour><tt:Minute>0</tt:Minute><tt:Second>0</tt:Second></tt:Time><tt:Date><tt:Year>2024</tt:Year><tt:Month>1</tt:Month><tt:Day>1</tt:Day></tt:Date></tds:UTCDateTime></tds:SetSystemDateAndTime>' >"$WORK/badtime.xml"
post badtime "$CT12" "$WORK/badtime.xml"
expect_fault badtime 400 'ter:InvalidArgVal'

# Not a SOAP request at all: an HTTP error, not a hang.
STATUS=$(curl -s -m 10 -o /dev/null -w '%{http_code}' "$URL")
[ "$STATUS" = 405 ] && pass "GET gives 405" || fail "GET gave HTTP $STATUS"

post after "$CT12" "$WORK/gdi12.xml"
expect_ok after tds:GetDeviceInformationResponse

kill -0 "$PID" 2>/dev/null || fail "daemon died"
kill -TERM "$PID"
i=0
while kill -0 "$PID" 2>/dev/null && [ $i -lt 100 ]; do i=$((i + 1)); sleep 0.1; done
if kill -0 "$PID" 2>/dev/null; then
  fail "daemon still running 10 s after SIGTERM"
else
  wait "$PID"
  RC=$?
  [ $RC -eq 0 ] && pass "SIGTERM: exit 0" || fail "SIGTERM: exit status $RC"
fi
PID=

[ $FAILED -eq 0 ] && echo "smoke test passed" || echo "smoke test FAILED" >&2
exit $FAILED
