#!/bin/sh
# SPDX-License-Identifier: MIT
# The shared library exports exactly the names its public headers declare
# (LIST, read from the headers by cmake/exports.cmake) and the runtime's
# hooks (the version script template TEMPLATE), every one at version
# VESK_SERVER_0, and none of its internals.
# Usage: exports.sh OBJDUMP LIBRARY LIST TEMPLATE
objdump=$1 lib=$2 list=$3 template=$4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vesk-exports.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
status=0

# Defined dynamic symbols as "VERSION NAME", C++ names demangled.
"$objdump" -TC "$lib" >"$tmp/dynsym" || { echo "cannot read $lib"; exit 1; }
# Local section symbols (the armhf linker lists .init and .data) are none.
awk '$0 ~ /^[0-9a-f]+ / && $0 !~ /\*UND\*/ && $2 != "l" && $NF != "" {
       name = $NF; version = $(NF - 1)
       if (name == "VESK_SERVER_0" && version == "VESK_SERVER_0") next  # the version definition
       print version, name
     }' "$tmp/dynsym" | sort -u >"$tmp/exported"
[ -s "$tmp/exported" ] || { echo "no exported symbols in $lib"; exit 1; }

# What may and must be exported: the header names, and the hooks the
# template names (plain C names and quoted C++ signatures).
sort -u "$list" >"$tmp/declared"
sed -n -e 's/^ *\(soap_[A-Za-z0-9_]*\);$/\1/p' -e 's/^ *"\(soap_[A-Za-z0-9_]*(soap\*)\)";$/\1/p' "$template" |
  sort -u >"$tmp/hooks"
[ "$(wc -l <"$tmp/declared")" -gt 100 ] || { echo "the header list $list is (nearly) empty"; exit 1; }
[ "$(wc -l <"$tmp/hooks")" -eq 20 ] || { echo "expected the 20 runtime hooks in $template"; status=1; }
sort -u "$tmp/declared" "$tmp/hooks" >"$tmp/expected"

awk '{ print $2 }' "$tmp/exported" | sort -u >"$tmp/names"
comm -23 "$tmp/expected" "$tmp/names" >"$tmp/missing"
comm -13 "$tmp/expected" "$tmp/names" >"$tmp/extra"
if [ -s "$tmp/missing" ]; then
  echo "declared but not exported by the library:"; sed 's/^/  /' "$tmp/missing" | head -40; status=1
fi
if [ -s "$tmp/extra" ]; then
  echo "exported but declared in no public header:"; sed 's/^/  /' "$tmp/extra" | head -40; status=1
fi
awk '$1 != "VESK_SERVER_0" { print "  " $0 }' "$tmp/exported" >"$tmp/unversioned"
if [ -s "$tmp/unversioned" ]; then
  echo "exported without version VESK_SERVER_0:"; head -20 "$tmp/unversioned"; status=1
fi

# The entry points, a skeleton, a plugin and the flags, by name, in case the
# header scan itself lost them.
for s in VeskOnvif_serve VeskOnvif_serve_request soap_ignore_element soap_serve___tds__GetDeviceInformation \
         soap_wsse soap_wsa soap_wsse_verify_Password loopmark isdeathloop 'soap_getheader(soap*)'; do
  grep -qxF -- "$s" "$tmp/names" || { echo "missing export: $s"; status=1; }
done
# The flags are data.
for d in loopmark isdeathloop; do
  grep -qE "^[0-9a-f]+ g +DO .* $d\$" "$tmp/dynsym" || { echo "$d is not a data symbol"; status=1; }
done
internal=$(grep -E 'vesk::|vesk_desc_|vesk_enum_|vesk_tables|vesk_ops' "$tmp/names" | head -20)
if [ -n "$internal" ]; then
  echo "internal symbols exported:"
  printf '%s\n' "$internal"
  status=1
fi
[ $status -eq 0 ] && echo "exports ok: $(wc -l <"$tmp/names") symbols at VESK_SERVER_0"
exit $status
