#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build tree into a fresh prefix, checks the installed layout,
# and builds the example host from the installed documentation against the
# installed package alone: once with pkg-config, once as a CMake project
# with find_package(vesk_server CONFIG).  Both hosts then serve requests on
# standard input and output (under the emulator in a cross build, when there
# is one).
#
# Environment (set by tests/install/CMakeLists.txt):
#   VESK_CMAKE VESK_BUILD_DIR VESK_VERSION VESK_SOVERSION VESK_LIBDIR
#   VESK_CC VESK_CFLAGS VESK_PKG_CONFIG VESK_PKG_CONFIG_LIBDIR
#   VESK_TOOLCHAIN (empty natively) VESK_EMULATOR (empty natively)
#   VESK_OBJDUMP VESK_HAVE_CAMERA (1 when the tree builds vesk-camera)
set -eu

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vesk-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
libdir=$prefix/$VESK_LIBDIR
status=0
fail() { echo "FAIL: $*"; status=1; }

"$VESK_CMAKE" --install "$VESK_BUILD_DIR" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; echo "FAIL: cmake --install"; exit 1; }

# What the prefix holds: kind (f file, l symlink with its target), path.
so=libvesk_server.so
while read -r kind path target; do
  case $kind in
    f) [ -f "$prefix/$path" ] && [ ! -L "$prefix/$path" ] || fail "not installed as a file: $path" ;;
    l) [ -L "$prefix/$path" ] && [ "$(readlink "$prefix/$path")" = "$target" ] ||
         fail "not a link to $target: $path" ;;
  esac
done <<EOF
f $VESK_LIBDIR/$so.$VESK_VERSION
l $VESK_LIBDIR/$so.$VESK_SOVERSION $so.$VESK_VERSION
l $VESK_LIBDIR/$so $so.$VESK_SOVERSION
f $VESK_LIBDIR/libvesk_server_fallback.a
f $VESK_LIBDIR/pkgconfig/vesk_server.pc
f $VESK_LIBDIR/pkgconfig/vesk_server_fallback.pc
f $VESK_LIBDIR/cmake/vesk_server/vesk_serverConfig.cmake
f $VESK_LIBDIR/cmake/vesk_server/vesk_serverConfigVersion.cmake
f $VESK_LIBDIR/cmake/vesk_server/vesk_serverTargets.cmake
f include/vesk_server.h
f include/vesk/server.h
f include/vesk/wsse.h
f include/vesk/wsa.h
f share/doc/libvesk-server-dev/host-guide.md
f share/doc/libvesk-server-dev/examples/example_host.c
f share/doc/libvesk-server-dev/examples/CMakeLists.txt
EOF
if [ "${VESK_HAVE_CAMERA:-1}" = 1 ]; then
  [ -f "$prefix/bin/vesk-camera" ] || fail "not installed as a file: bin/vesk-camera"
  # Its manual page, unless a cross build had no emulator to write it.
  if [ -z "$VESK_TOOLCHAIN" ] || [ -n "$VESK_EMULATOR" ]; then
    [ -f "$prefix/share/man/man1/vesk-camera.1" ] || fail "not installed: share/man/man1/vesk-camera.1"
  fi
fi
soname=$("$VESK_OBJDUMP" -p "$libdir/$so.$VESK_VERSION" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "$so.$VESK_SOVERSION" ] || fail "SONAME is '$soname', not $so.$VESK_SOVERSION"
# pkg-config: the installed .pc files first, then the target's own.
PKG_CONFIG_PATH=$libdir/pkgconfig
export PKG_CONFIG_PATH
if [ -n "$VESK_PKG_CONFIG_LIBDIR" ]; then
  PKG_CONFIG_LIBDIR=$VESK_PKG_CONFIG_LIBDIR
  export PKG_CONFIG_LIBDIR
fi

# Every header the package installs stands alone.
for h in $(cd "$prefix/include" && find . -name '*.h' | sort); do
  printf '#include "%s"\n' "${h#./}" >"$tmp/header.c"
  "$VESK_CC" $VESK_CFLAGS -std=c11 -fsyntax-only -I"$prefix/include" $("$VESK_PKG_CONFIG" --cflags gsoap++) \
    "$tmp/header.c" 2>"$tmp/header.log" || { cat "$tmp/header.log"; fail "installed header $h does not compile alone"; }
done

# The example, from the installed documentation only.
src=$tmp/src
mkdir "$src"
cp "$prefix/share/doc/libvesk-server-dev/examples/"* "$src/"

flags=$("$VESK_PKG_CONFIG" --cflags --libs vesk_server_fallback libcrypto) || { echo "FAIL: pkg-config"; exit 1; }
case " $flags " in *" -I$prefix/include "*) ;; *) fail "pkg-config names no installed include dir: $flags" ;; esac
mkdir "$tmp/pc"
"$VESK_CC" $VESK_CFLAGS "$src/example_host.c" $flags -o "$tmp/pc/example_host" 2>"$tmp/pc.log" ||
  { cat "$tmp/pc.log"; echo "FAIL: the example does not build with pkg-config"; exit 1; }

# CMake: find_package(vesk_server CONFIG) in the installed prefix.
set -- -S "$src" -B "$tmp/cm" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$VESK_CC" -DCMAKE_C_FLAGS="$VESK_CFLAGS"
[ -n "$VESK_TOOLCHAIN" ] && set -- "$@" -DCMAKE_TOOLCHAIN_FILE="$VESK_TOOLCHAIN"
{ "$VESK_CMAKE" "$@" && "$VESK_CMAKE" --build "$tmp/cm"; } >"$tmp/cm.log" 2>&1 ||
  { cat "$tmp/cm.log"; echo "FAIL: the example does not build as a CMake project"; exit 1; }

if [ -n "$VESK_TOOLCHAIN" ] && [ -z "$VESK_EMULATOR" ]; then
  echo "built for the target; no emulator to run it"
  exit $status
fi

# The installed daemon finds the library beside it, without a search path.
if [ "${VESK_HAVE_CAMERA:-1}" = 1 ]; then
  $VESK_EMULATOR "$prefix/bin/vesk-camera" --help >/dev/null 2>&1 || fail "installed vesk-camera does not start"
fi

# Requests: name, SOAP header, body element; each answer must hold every
# "+" pattern of its case and none of the "-" patterns.
ns_wsse=http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd
ns_wsu=http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd
text_type=http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordText
digest_type=http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest
text_token() {
  printf '<wsse:Security xmlns:wsse="%s"><wsse:UsernameToken><wsse:Username>%s</wsse:Username><wsse:Password Type="%s">%s</wsse:Password></wsse:UsernameToken></wsse:Security>' \
    "$ns_wsse" "$1" "$text_type" "$2"
}
# Base64 SHA-1 of nonce + created + password, made with the client's own
# SHA-1 (openssl); wsu:Created now unless given, the nonce text as given
# (Base64 of a fresh one unless given).
digest_token() {
  created=${3:-$(date -u +%Y-%m-%dT%H:%M:%SZ)}
  raw=nonce-$$-$created
  nonce=${4:-$(printf '%s' "$raw" | base64)}
  digest=$(printf '%s%s%s' "$raw" "$created" "$2" | openssl dgst -sha1 -binary | base64)
  printf '<wsse:Security xmlns:wsse="%s" xmlns:wsu="%s"><wsse:UsernameToken><wsse:Username>%s</wsse:Username><wsse:Password Type="%s">%s</wsse:Password><wsse:Nonce>%s</wsse:Nonce><wsu:Created>%s</wsu:Created></wsse:UsernameToken></wsse:Security>' \
    "$ns_wsse" "$ns_wsu" "$1" "$digest_type" "$digest" "$nonce" "$created"
}
# A plain-text token beside a wsu:Timestamp that expired long ago.
expired_token() {
  printf '<wsse:Security xmlns:wsse="%s" xmlns:wsu="%s"><wsu:Timestamp><wsu:Created>2020-01-01T00:00:00Z</wsu:Created><wsu:Expires>2020-01-01T00:00:10Z</wsu:Expires></wsu:Timestamp><wsse:UsernameToken><wsse:Username>%s</wsse:Username><wsse:Password Type="%s">%s</wsse:Password></wsse:UsernameToken></wsse:Security>' \
    "$ns_wsse" "$ns_wsu" "$1" "$text_type" "$2"
}
addressing() {
  printf '<wsa5:MessageID xmlns:wsa5="http://www.w3.org/2005/08/addressing">urn:uuid:7f1c2f6e-0000-4000-8000-00000000cafe</wsa5:MessageID><wsa5:To xmlns:wsa5="http://www.w3.org/2005/08/addressing">http://127.0.0.1/onvif/device_service</wsa5:To><wsa5:Action xmlns:wsa5="http://www.w3.org/2005/08/addressing">%s</wsa5:Action>' \
    "http://www.onvif.org/ver10/device/wsdl/$1"
}
request() {
  body="<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Header>$1</s:Header><s:Body><$2 xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/></s:Body></s:Envelope>"
  printf 'POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: %s\r\nConnection: close\r\n\r\n%s' \
    "${#body}" "$body"
}
check() {  # host name header element patterns...
  host=$1 name=$2 header=$3 element=$4
  shift 4
  request "$header" "$element" >"$tmp/request"
  bad=0
  LD_LIBRARY_PATH=$libdir $VESK_EMULATOR "$host" admin 'pa$$word' <"$tmp/request" >"$tmp/answer" 2>"$tmp/stderr" ||
    { fail "$name: the host exited with $?"; bad=1; }
  for pattern in "$@"; do
    case $pattern in
      +*) grep -qF -- "${pattern#+}" "$tmp/answer" || { fail "$name: no '${pattern#+}' in the answer"; bad=1; } ;;
      -*) ! grep -qF -- "${pattern#-}" "$tmp/answer" || { fail "$name: '${pattern#-}' in the answer"; bad=1; } ;;
    esac
  done
  [ $bad -eq 0 ] || { echo "--- answer of $name:"; cat "$tmp/answer" "$tmp/stderr"; }
}
manufacturer='<tds:Manufacturer>Example</tds:Manufacturer>'
# No answer, success or refusal, carries anything of the caller's token:
# neither the security block nor its texts.
no_token='-UsernameToken -Security -wsse: -Username -pa$$wor -nonce- -bm9uY2Ut'
for host in "$tmp/pc/example_host" "$tmp/cm/example_host"; do
  # shellcheck disable=SC2086
  check "$host" "text password" "$(text_token admin 'pa$$word')" GetDeviceInformation \
    "+HTTP/1.1 200 OK" "+$manufacturer" $no_token
done
host=$tmp/pc/example_host
# shellcheck disable=SC2086
check "$host" "addressed text password" "$(addressing GetDeviceInformation)$(text_token admin 'pa$$word')" \
  GetDeviceInformation "+HTTP/1.1 200 OK" "+$manufacturer" "+<wsa5:RelatesTo>" $no_token
# Every refusal is the same answer, whichever check failed.
refused() {  # name header
  # shellcheck disable=SC2086
  check "$host" "$1" "$2" GetDeviceInformation "+ter:NotAuthorized" "-$manufacturer" $no_token
  sed '1,/^\r\{0,1\}$/d' "$tmp/answer" >"$tmp/refusal"
  if [ ! -f "$tmp/first-refusal" ]; then
    cp "$tmp/refusal" "$tmp/first-refusal"
  elif ! cmp -s "$tmp/first-refusal" "$tmp/refusal"; then
    fail "$1: refused with another answer than the other refusals"
    cat "$tmp/refusal"
  fi
}
refused "wrong password" "$(text_token admin 'pa$$wore')"
refused "unknown user" "$(text_token root 'pa$$word')"
refused "no token" ""
refused "expired timestamp" "$(expired_token admin 'pa$$word')"
refused "addressed wrong password" "$(addressing GetDeviceInformation)$(text_token admin 'pa$$wore')"
if command -v openssl >/dev/null 2>&1; then
  # shellcheck disable=SC2086
  check "$host" "digest password" "$(digest_token admin 'pa$$word')" GetDeviceInformation \
    "+HTTP/1.1 200 OK" "+$manufacturer" $no_token
  refused "digest of a wrong password" "$(digest_token admin 'pa$$wore')"
  refused "stale digest" "$(digest_token admin 'pa$$word' "$(date -u -d '-1 hour' +%Y-%m-%dT%H:%M:%SZ)")"
  refused "digest with a malformed nonce" "$(digest_token admin 'pa$$word' '' 'nonce-!!')"
fi
check "$host" "addressed request" "$(addressing GetSystemDateAndTime)" GetSystemDateAndTime \
  "+HTTP/1.1 200 OK" "+<tt:UTCDateTime>" \
  "+<wsa5:RelatesTo>urn:uuid:7f1c2f6e-0000-4000-8000-00000000cafe</wsa5:RelatesTo>" \
  "+GetSystemDateAndTimeResponse</wsa5:Action>"
check "$host" "operation without a handler" "$(text_token admin 'pa$$word')" GetScopes \
  "+ter:ActionNotSupported" "+Optional Action Not Implemented" '-pa$$word' "-wsse:Security"
exit $status
