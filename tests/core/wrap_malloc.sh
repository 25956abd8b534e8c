#!/bin/sh
# SPDX-License-Identifier: MIT
# A host linked with -Wl,--wrap=malloc whose __wrap_malloc allocates with
# malloc calls itself for ever; the library's first use of the allocator
# (registering WS-Security) must stop it with a message saying so, not with a
# crash or a hang, whether the compiler made the call a recursion (-O0) or a
# jump to itself (-O2).  A host that allocates with __real_malloc under
# --wrap=malloc, and one linked without it, register normally.
#
# Usage: wrap_malloc.sh CC "CFLAGS" "INCLUDE-FLAGS" LIBRARY FALLBACK-ARCHIVE SOURCE "RUNTIME-LIBS" [EMULATOR...]
cc=$1 cflags=$2 includes=$3 lib=$4 fallback=$5 src=$6 runtime=$7
shift 7
emulator="$*"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vesk-wrap.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
status=0
libdir=$(dirname "$lib")

build() {  # build NAME OPT LINK-FLAGS [DEFINES]
  # shellcheck disable=SC2086
  $cc $cflags $2 $4 $includes "$src" -o "$tmp/$1" -Wl,--whole-archive "$fallback" -Wl,--no-whole-archive \
    "$lib" $runtime $3 -Wl,-rpath,"$libdir" -lpthread 2>"$tmp/$1.build" ||
    { cat "$tmp/$1.build"; echo "FAIL: $1 does not build"; status=1; return 1; }
}

run() {  # run NAME: sets $code, output in $tmp/NAME.out and .err
  code=0
  # shellcheck disable=SC2086  # the emulator is a program and its options
  timeout 60 $emulator "$tmp/$1" >"$tmp/$1.out" 2>"$tmp/$1.err" || code=$?
}

for opt in -O0 -O2; do
  name=wrapped$opt
  build "$name" "$opt" -Wl,--wrap=malloc,--wrap=free || continue
  run "$name"
  if [ "$code" = 0 ] || [ "$code" = 124 ] || ! grep -q '__wrap_malloc.*--wrap=malloc' "$tmp/$name.err"; then
    echo "FAIL: $name (exit $code) ends without saying why:"; head -c 2000 "$tmp/$name.err"; status=1
  elif grep -q registered "$tmp/$name.out"; then
    echo "FAIL: $name registered the plugin"; status=1
  else
    echo "ok: $name stops: $(head -c 120 "$tmp/$name.err")"
  fi
done

for case in "aware -O2 -Wl,--wrap=malloc,--wrap=free -DWRAP_AWARE" "plain -O2 -Wl,--as-needed"; do
  name=${case%% *} rest=${case#* }
  opt=${rest%% *} rest=${rest#* }
  link=${rest%% *} defines=
  case "$rest" in *" "*) defines=${rest#* } ;; esac
  build "$name" "$opt" "$link" "$defines" || continue
  run "$name"
  if [ "$code" != 0 ] || ! grep -q registered "$tmp/$name.out"; then
    echo "FAIL: $name (exit $code) did not register:"; head -c 2000 "$tmp/$name.err"; status=1
  else
    echo "ok: $name registers"
  fi
done
exit $status
