#!/bin/sh
# SPDX-License-Identifier: MIT
# The manual page vesk-camera(1) the build wrote lists every option --help
# lists, and renders without a roff warning (when groff is installed).
# Usage: man.sh VESK-CAMERA MAN-PAGE
camera=$1 page=$2
status=0
[ -s "$page" ] || { echo "FAIL: no manual page $page"; exit 1; }
"$camera" --help-man | cmp -s - "$page" || { echo "FAIL: $page is not what --help-man writes"; status=1; }
options=$("$camera" --help | sed -n -E 's/^  (--[a-z-]+).*/\1/p')
[ -n "$options" ] || { echo "FAIL: no options in --help"; exit 1; }
for o in $options; do
  roff=$(printf '%s' "$o" | sed 's/-/\\\\-/g')
  grep -qE "^\.BI? $roff( |\$)" "$page" || { echo "FAIL: $o is not in the manual page"; status=1; }
done
if command -v groff >/dev/null 2>&1; then
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "FAIL: groff warns:"; echo "$warnings"; status=1; }
fi
[ $status = 0 ] && echo "manual page ok: $(echo "$options" | wc -l) options"
exit $status
