#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian packages of the build tree (cpack -G DEB) into a fresh
# directory and checks them: names, architecture, dependencies (the gSOAP
# runtime package, the -dev package on its runtime package), control files,
# contents and the library inside; then lintian, when it is installed.
#
# Environment (set by tests/install/CMakeLists.txt):
#   VESK_CPACK VESK_BUILD_DIR VESK_VERSION VESK_SOVERSION VESK_LIBDIR
#   VESK_DEB_ARCH VESK_GSOAP_LIBRARY (the target's libgsoap++ as linked)
#   VESK_OBJDUMP
set -eu

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vesk-package.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

"$VESK_CPACK" -G DEB -B "$tmp/out" --config "$VESK_BUILD_DIR/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; echo "FAIL: cpack"; exit 1; }

runtime=libvesk-server$VESK_SOVERSION
dev=libvesk-server-dev
deb_runtime=$tmp/out/${runtime}_${VESK_VERSION}_$VESK_DEB_ARCH.deb
deb_dev=$tmp/out/${dev}_${VESK_VERSION}_$VESK_DEB_ARCH.deb
for deb in "$deb_runtime" "$deb_dev"; do
  [ -f "$deb" ] || { ls "$tmp/out"; echo "FAIL: no package $(basename "$deb")"; exit 1; }
done

# The Debian package that holds the gSOAP runtime the library links.
gsoap_file=$(readlink -f "$VESK_GSOAP_LIBRARY")
gsoap_package=$(dpkg -S "$gsoap_file" | sed -n '1s/:.*//p')
[ -n "$gsoap_package" ] || { echo "FAIL: no package owns $gsoap_file"; exit 1; }

# Control fields: package, field, what the field must hold (a word list
# for Depends, else the exact value).
field() { dpkg-deb --field "$1" "$2"; }
while read -r which name expected; do
  eval deb=\$deb_$which
  value=$(field "$deb" "$name")
  case $name in
    Depends)
      # One item of the comma-separated list: exactly as given, or the
      # package name given with any version relation.
      printf '%s\n' "$value" | tr ',' '\n' | sed 's/^ *//' |
        awk -v e="$expected" '$0 == e || index($0, e " (") == 1 { found = 1 } END { exit !found }' ||
        fail "$which: Depends '$value' lacks '$expected'" ;;
    *) [ "$value" = "$expected" ] || fail "$which: $name is '$value', not '$expected'" ;;
  esac
done <<EOF
runtime Package $runtime
runtime Version $VESK_VERSION
runtime Architecture $VESK_DEB_ARCH
runtime Section libs
runtime Depends $gsoap_package
dev Package $dev
dev Version $VESK_VERSION
dev Architecture $VESK_DEB_ARCH
dev Section libdevel
dev Depends $runtime (= $VESK_VERSION)
dev Depends libgsoap-dev
EOF

# The runtime package registers the library with the loader: a shlibs file
# for dependent packages and the ldconfig trigger.
[ "$(dpkg-deb --info "$deb_runtime" shlibs)" = "libvesk_server $VESK_SOVERSION $runtime (>= $VESK_VERSION)" ] ||
  fail "runtime: shlibs is '$(dpkg-deb --info "$deb_runtime" shlibs 2>&1)'"
dpkg-deb --info "$deb_runtime" triggers | grep -qx 'activate-noawait ldconfig' || fail "runtime: no ldconfig trigger"

# Contents: package, kind (f file, l link with its target, - absent), path.
lib=./usr/$VESK_LIBDIR
so=libvesk_server.so
dpkg-deb --contents "$deb_runtime" >"$tmp/runtime.list"
dpkg-deb --contents "$deb_dev" >"$tmp/dev.list"
while read -r which kind path target; do
  list=$tmp/$which.list
  case $kind in
    f) grep -qE "^-[^ ]+ root/root +[0-9]+ [0-9-]+ [0-9:]+ $path\$" "$list" || fail "$which: no file $path" ;;
    l) grep -qE "^l[^ ]+ root/root +[0-9]+ [0-9-]+ [0-9:]+ $path -> $target\$" "$list" ||
         fail "$which: no link $path -> $target" ;;
    -) ! grep -qE " $path( |\$)" "$list" || fail "$which: holds $path" ;;
  esac
done <<EOF
runtime f $lib/$so.$VESK_VERSION
runtime l $lib/$so.$VESK_SOVERSION $so.$VESK_VERSION
runtime f ./usr/share/doc/$runtime/copyright
runtime f ./usr/share/doc/$runtime/changelog.gz
runtime - $lib/$so
runtime - ./usr/include/vesk_server.h
runtime - $lib/libvesk_server_fallback.a
runtime - ./usr/bin/vesk-camera
dev l $lib/$so $so.$VESK_SOVERSION
dev f ./usr/include/vesk_server.h
dev f ./usr/include/vesk/server.h
dev f ./usr/include/vesk/wsse.h
dev f ./usr/include/vesk/wsa.h
dev f $lib/libvesk_server_fallback.a
dev f $lib/pkgconfig/vesk_server.pc
dev f $lib/pkgconfig/vesk_server_fallback.pc
dev f $lib/cmake/vesk_server/vesk_serverConfig.cmake
dev f $lib/cmake/vesk_server/vesk_serverConfigVersion.cmake
dev f $lib/cmake/vesk_server/vesk_serverTargets.cmake
dev f ./usr/share/doc/$dev/copyright
dev f ./usr/share/doc/$dev/host-guide.md
dev f ./usr/share/doc/$dev/examples/example_host.c
dev - $lib/$so.$VESK_VERSION
dev - $lib/$so.$VESK_SOVERSION
dev - ./usr/bin/vesk-camera
EOF
# Nothing outside /usr.
for which in runtime dev; do
  outside=$(awk '$6 !~ /^\.\/(usr(\/.*)?)?$/ { print $6 }' "$tmp/$which.list")
  [ -z "$outside" ] || fail "$which: paths outside /usr: $outside"
done

# The library inside: its SONAME, stripped, built for the package's
# architecture (the objdump of the target reads it); the .pc files name /usr.
mkdir "$tmp/root"
dpkg-deb --extract "$deb_runtime" "$tmp/root"
dpkg-deb --extract "$deb_dev" "$tmp/root"
object=$tmp/root/usr/$VESK_LIBDIR/$so.$VESK_VERSION
soname=$("$VESK_OBJDUMP" -p "$object" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "$so.$VESK_SOVERSION" ] || fail "runtime: SONAME is '$soname'"
"$VESK_OBJDUMP" -t "$object" | grep -qx 'no symbols' || fail "runtime: the library is not stripped"
for pc in vesk_server vesk_server_fallback; do
  grep -qx 'prefix=/usr' "$tmp/root/usr/$VESK_LIBDIR/pkgconfig/$pc.pc" || fail "dev: $pc.pc does not name /usr"
done

# lintian: no error and no warning (informational tags are listed).  CI
# installs it (scripts/deps.sh --package); elsewhere the check is left out
# when it is missing.
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning --tag-display-limit 0 "$deb_runtime" "$deb_dev" >"$tmp/lintian.log" 2>&1 ||
    { cat "$tmp/lintian.log"; fail "lintian reports errors or warnings"; }
  grep -E '^[EWI]: ' "$tmp/lintian.log" || true
elif [ "${CI:-}" = true ]; then
  fail "lintian is not installed (scripts/deps.sh --package)"
else
  echo "lintian is not installed: not run"
fi
# No maintainer scripts: the ldconfig trigger registers the library.
for script in postinst postrm preinst prerm; do
  ! dpkg-deb --info "$deb_runtime" "$script" >/dev/null 2>&1 || fail "runtime: has a $script script"
done
exit $status
