#!/bin/sh
# SPDX-License-Identifier: MIT
# The host guide shows each example file whole: the fenced block after the
# line "<!-- example: NAME -->" equals examples/NAME byte for byte.
# Usage: guide.sh GUIDE FILE...
set -eu
guide=$1
shift
status=0
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vesk-guide.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
for file in "$@"; do
  name=$(basename "$file")
  awk -v marker="<!-- example: $name -->" '
    $0 == marker { armed = 1; next }
    armed && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$guide" >"$tmp/$name"
  if [ ! -s "$tmp/$name" ]; then
    echo "FAIL: $guide shows no $name"
    status=1
  elif ! diff -u "$file" "$tmp/$name"; then
    echo "FAIL: $guide shows another $name than $file"
    status=1
  fi
done
exit $status
