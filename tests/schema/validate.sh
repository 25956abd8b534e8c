#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks ONVIF SOAP messages against the vendored ONVIF schemas
# (third_party/onvif-schema), offline.
#
#   tests/schema/validate.sh [-v] [--cache DIR] FILE...
#
# A FILE is a SOAP 1.1 or 1.2 envelope, possibly behind an HTTP request or
# response head (a chunked body is de-chunked), or a bare message element.
# Every Body child must have a global declaration in the ONVIF schemas and
# match it; header blocks are checked where a schema declares them
# (WS-Addressing).  A SOAP Fault is reported, not validated.  One line per FILE:
#
#   ok FILE
#   fault FILE
#   invalid FILE: ERROR | ERROR ...      (the first three errors; -v: all)
#
# Exit status: 0 when every FILE is ok or a fault, 1 when any is invalid, 2
# when the check cannot be made (a missing tool, schemas that do not compile).
#
# The schema set (the vendored files, each WSDL's inline schema taken out as
# a schema document of its own) is built on first use into DIR/KEY: DIR is
# --cache DIR, else $VESK_SCHEMA_CACHE, else ~/.cache/vesk-onvif-schema (a
# temporary directory removed at exit when that cannot be written); KEY hashes
# everything the set is made from, so a changed schema or validator gets a
# fresh build, and concurrent first runs are safe.  Needs xmllint (Debian:
# libxml2-utils) and xsltproc (Debian: xsltproc).
set -u

HERE=$(cd "$(dirname "$0")" && pwd)
VENDOR=$HERE/../../third_party/onvif-schema
XMLLINT=${XMLLINT:-xmllint}
XSLTPROC=${XSLTPROC:-xsltproc}
# The absolute schema locations inside the vendored files resolve to the
# vendored copies; nothing is ever fetched (--nonet).
XML_CATALOG_FILES=$HERE/catalog.xml
export XML_CATALOG_FILES

die() { echo "validate.sh: $*" >&2; exit 2; }
# The project's schema documents the driver imports after the vendored ones
# (tests/schema/plus: the plus service), each including its fragments.
PROJECT_SCHEMAS="plus/tvxt.xsd plus/tvx.xsd"

max=3 cache=${VESK_SCHEMA_CACHE:-}
while [ $# -gt 0 ]; do
  case "$1" in
    -v) max=0 ;;
    --cache) [ $# -ge 2 ] || die "--cache needs a directory"; cache=$2; shift ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    --) shift; break ;;
    -?*) die "unknown option $1" ;;
    *) break ;;
  esac
  shift
done
[ $# -gt 0 ] || die "usage: validate.sh [-v] [--cache DIR] FILE..."

command -v "$XMLLINT" >/dev/null 2>&1 ||
  die "$XMLLINT not found: cannot check any message (Debian: apt-get install libxml2-utils, or scripts/deps.sh)"
command -v "$XSLTPROC" >/dev/null 2>&1 ||
  die "$XSLTPROC not found: cannot check any message (Debian: apt-get install xsltproc, or scripts/deps.sh)"
[ -d "$VENDOR/onvif" ] && [ -d "$VENDOR/external" ] || die "no vendored schemas in $VENDOR"
VENDOR=$(cd "$VENDOR" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-validate.XXXXXX") || die "cannot create a temporary directory"
build=
trap 'rm -rf "$work" ${build:+"$build"}' EXIT
trap 'exit 2' HUP INT TERM

# ---- the schema set ---------------------------------------------------------

target_namespace() {  # the targetNamespace of the schema document $1
  "$XMLLINT" --nonet --xpath 'string(/*/@targetNamespace)' "$1"
}

# compile_errors DIR: libxml2's complaints about DIR/driver.xsd, empty when it compiles.
compile_errors() {
  echo '<probe/>' >"$1/probe.xml"
  out=$("$XMLLINT" --noout --nonet --schema "$1/driver.xsd" "$1/probe.xml" 2>&1 >/dev/null)
  rm -f "$1/probe.xml"
  case "$out" in
    *'failed to compile'*) printf '%s\n' "$out" | grep -v -e 'Skipping import of schema' -e '^$' ;;
  esac
}

# write_set DIR NARROW: every document of the set and the driver schema that
# imports each namespace once, into DIR.
write_set() {
  dir=$1 narrow=$2
  rm -rf "$dir/onvif" && mkdir -p "$dir/external" || return 1
  cp -R "$VENDOR/external/." "$dir/external/" && cp "$HERE/check.xsd" "$dir/" || return 1
  rm -rf "$dir/plus" && cp -R "$HERE/plus" "$dir/plus" || return 1
  : >"$dir/documents"
  (cd "$VENDOR" && find onvif -type f \( -name '*.xsd' -o -name '*.wsdl' \)) | LC_ALL=C sort >"$dir/sources"
  while read -r src; do
    doc=${src%.*}.xsd
    mkdir -p "$dir/$(dirname "$doc")" || return 1
    if ! "$XSLTPROC" --nonet --stringparam narrow "$narrow" "$HERE/schema-set.xsl" "$VENDOR/$src" \
         >"$dir/$doc" 2>"$dir/xslt.err"; then
      echo "$src: $(head -n 3 "$dir/xslt.err")"
      return 1
    fi
    case "$src" in *.wsdl) kind=service ;; *) kind=types ;; esac
    echo "$kind $(target_namespace "$dir/$doc") $doc" >>"$dir/documents"
  done <"$dir/sources"
  # libxml2 reads one schema document per namespace and skips every later
  # import of it: the plain schemas of one namespace (onvif.xsd and
  # metadatastream.xsd are both tt:) go into one document, imported before
  # the services that import one or the other.
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">'
    echo '  <xs:import namespace="urn:x-vesk:schema-check" schemaLocation="check.xsd"/>'
    for f in "$dir"/external/*/*.xsd; do
      echo "  <xs:import namespace=\"$(target_namespace "$f")\" schemaLocation=\"${f#"$dir"/}\"/>"
    done
    awk '$1 == "types" { print $2 }' "$dir/documents" | LC_ALL=C sort -u | awk '{ print NR, $0 }' |
      while read -r n ns; do
        {
          echo '<?xml version="1.0" encoding="UTF-8"?>'
          echo "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"$ns\">"
          awk -v ns="$ns" '$1 == "types" && $2 == ns { print "  <xs:include schemaLocation=\"" $3 "\"/>" }' \
            "$dir/documents"
          echo '</xs:schema>'
        } >"$dir/types-$n.xsd"
        echo "  <xs:import namespace=\"$ns\" schemaLocation=\"types-$n.xsd\"/>"
      done
    awk '$1 == "service" { print "  <xs:import namespace=\"" $2 "\" schemaLocation=\"" $3 "\"/>" }' "$dir/documents"
    # The project's own schema of the camera's plus service, which has no
    # public one: its record types, then its operation elements.
    for doc in $PROJECT_SCHEMAS; do
      echo "  <xs:import namespace=\"$(target_namespace "$dir/$doc")\" schemaLocation=\"$doc\"/>"
    done
    echo '</xs:schema>'
  } >"$dir/driver.xsd"
}

# build_set DIR: the set in the empty directory DIR, compiled.  Each content
# model libxml2 refuses as not deterministic (XSD 1.0 Unique Particle
# Attribution) has its wildcards narrowed (schema-set.xsl), one round per
# finding, until the set compiles.
build_set() {
  narrow=
  for round in 1 2 3 4 5 6 7 8 9 10; do
    write_set "$1" "$narrow" || return 1
    errors=$(compile_errors "$1")
    [ -z "$errors" ] && { echo "$narrow" >"$1/NARROWED"; return 0; }
    found=$(printf '%s\n' "$errors" |
      sed -n "s/.*complex type '\([^']*\)': The content model is not determinist.*/\1/p" | LC_ALL=C sort -u)
    new=
    for t in $found; do
      case " $narrow " in *" $t "*) ;; *) new="$new $t" ;; esac
    done
    if [ -z "$new" ]; then
      printf '%s\n' "$errors" | head -n 20
      return 1
    fi
    narrow="$narrow$new"
  done
  echo "the schema set still does not compile after $round rounds"
  return 1
}

(cd "$VENDOR" && find . -type f | LC_ALL=C sort) >"$work/inputs"
key=$( { (cd "$VENDOR" && xargs -d '\n' cat <"$work/inputs")
         cat "$work/inputs" "$HERE/schema-set.xsl" "$HERE/check.xsd" "$0" "$HERE"/plus/*.xsd; } |
       sha256sum | cut -c1-16)
if [ -z "$cache" ]; then
  base=${XDG_CACHE_HOME:-}
  [ -n "$base" ] || [ -z "${HOME:-}" ] || base=$HOME/.cache
  case "$base" in
    /?*) mkdir -p "$base/vesk-onvif-schema" 2>/dev/null && [ -w "$base/vesk-onvif-schema" ] &&
           cache=$base/vesk-onvif-schema ;;
  esac
fi
if [ -n "$cache" ]; then
  set_dir=$cache/$key
  if [ ! -f "$set_dir/NARROWED" ]; then
    mkdir -p "$cache" || die "cannot create the schema cache $cache"
    build=$(mktemp -d "$cache/.build.XXXXXX") || die "cannot write to the schema cache $cache"
    if ! why=$(build_set "$build"); then
      rm -rf "$build"
      die "cannot build the schema set: $why"
    fi
    # rename(2) is atomic: a concurrent first run either wins or finds ours.
    mv -T "$build" "$set_dir" 2>/dev/null || rm -rf "$build"
    build=
    [ -f "$set_dir/NARROWED" ] || die "cannot publish the schema set in $set_dir"
  fi
else
  set_dir=$work/schemas
  mkdir "$set_dir" || die "cannot create $set_dir"
  why=$(build_set "$set_dir") || die "cannot build the schema set: $why"
fi

# ---- the messages -----------------------------------------------------------

# Every FILE by its number: $work/N.in is its XML (without an HTTP head,
# de-chunked if the body still is), $work/N.in.offset the number of head
# lines dropped; an unreadable FILE gets $work/N.errors instead.  One awk for
# all of them.
n=0
for f in "$@"; do
  n=$((n + 1))
  if [ ! -r "$f" ] || [ -d "$f" ]; then
    echo "cannot read the file" >"$work/$n.errors"
  else
    printf '%s\t%s\n' "$work/$n" "$f"
  fi
done >"$work/inputs-list"
LC_ALL=C awk -F '\t' '
  function hex(s,   i, c, v) {
    v = 0
    for (i = 1; i <= length(s); i++) {
      c = index("0123456789abcdef", tolower(substr(s, i, 1)))
      if (c == 0) break
      v = v * 16 + c - 1
    }
    return v
  }
  # unwrap(FILE, OUT): FILE without an HTTP head, de-chunked if need be.
  function unwrap(file, out,   line, nr, head, chunked, mode, rem, len, s, dropped) {
    nr = 0; head = 0; chunked = 0; mode = ""; dropped = 0
    printf "" >out
    while ((getline line <file) > 0) {
      nr++
      if (nr == 1 && line ~ /^(HTTP\/[0-9]|[A-Z]+ [^ ]+ HTTP\/[0-9])/) head = 1
      if (head) {
        s = line
        sub(/\r$/, "", s)
        if (tolower(s) ~ /^transfer-encoding:[ \t]*chunked/) chunked = 1
        if (s == "") { head = 0; dropped = nr; mode = chunked ? "first" : "raw" }
        continue
      }
      if (mode == "first") mode = line ~ /^[0-9A-Fa-f]+[ \t]*(;.*)?\r?$/ ? "size" : "raw"
      if (mode == "size") {
        s = line
        sub(/\r$/, "", s)
        if (s == "") continue
        rem = hex(s)
        mode = rem == 0 ? "end" : "data"
      } else if (mode == "data") {
        len = length(line) + 1
        if (len <= rem) {
          printf "%s\n", line >out
          rem -= len
          if (rem == 0) mode = "crlf"
        } else {
          printf "%s", substr(line, 1, rem) >out  # the rest is the CR after the chunk
          mode = "size"
        }
      } else if (mode == "crlf") {
        mode = "size"
      } else if (mode != "end") {
        print line >out
      }
    }
    close(file)
    close(out)
    print dropped >(out ".offset")
    close(out ".offset")
  }
  { unwrap(substr($0, length($1) + 2), $1 ".in") }
' "$work/inputs-list"

# first_errors N TEXT-FILE PATH [OFFSET]: the messages libxml2 wrote about
# PATH into TEXT-FILE, into N.errors; with OFFSET, each with its line number
# in FILE (OFFSET head lines before the XML).
first_errors() {
  awk -v path="$3" -v off="${4:-}" '
    index($0, path ":") == 1 {
      rest = substr($0, length(path) + 2)
      n = rest + 0
      sub(/^[0-9]+: */, "", rest)
      sub(/^(element [^:]*: )?[A-Za-z ]*(error|warning) : /, "", rest)
      print (off == "" ? "" : "line " (n + off) ": ") rest
    }
  ' "$2" >"$work/$1.errors"
}

# Each message as a check document (message.xsl), or its outcome.
: >"$work/check-list"
n=0
for f in "$@"; do
  n=$((n + 1))
  [ -f "$work/$n.errors" ] && continue
  if ! "$XSLTPROC" --nonet "$HERE/message.xsl" "$work/$n.in" >"$work/$n.xml" 2>"$work/$n.err" ||
     [ -s "$work/$n.err" ]; then
    read -r offset <"$work/$n.in.offset"
    first_errors "$n" "$work/$n.err" "$work/$n.in" "$offset"
    [ -s "$work/$n.errors" ] || head -n 3 "$work/$n.err" >"$work/$n.errors"
    [ -s "$work/$n.errors" ] || echo "not well-formed" >"$work/$n.errors"
    continue
  fi
  read -r first <"$work/$n.xml" || first=
  case "$first" in
    '<vc:outcome '*)
      reason=${first#*reason=\"}
      reason=${reason%%\"*}
      if [ "$reason" = fault ]; then echo fault >"$work/$n.verdict"; else echo "$reason" >"$work/$n.errors"; fi ;;
    *) echo "$work/$n.xml" >>"$work/check-list" ;;
  esac
done

# One xmllint for all check documents: the schema set is compiled once.
if [ -s "$work/check-list" ]; then
  xargs -d '\n' -n 500 "$XMLLINT" --noout --nonet --schema "$set_dir/driver.xsd" \
    <"$work/check-list" >/dev/null 2>"$work/xmllint.out"
  grep -q 'failed to compile' "$work/xmllint.out" && die "the schema set in $set_dir does not compile"
  # Lines in a check document mean nothing to the caller: the element named
  # in each message says where.
  awk -v dir="$work/" '
    index($0, dir) != 1 { next }
    {
      rest = substr($0, length(dir) + 1)
      n = rest + 0
      sub(/^[0-9]+\.xml/, "", rest)
      if (rest == " validates") { print "ok" >(dir n ".verdict"); close(dir n ".verdict"); next }
      if (rest == " fails to validate") next
      sub(/^:[0-9]+: */, "", rest)
      sub(/^(element [^:]*: )?[A-Za-z ]*(error|warning) : /, "", rest)
      print rest >>(dir n ".errors")
    }
  ' "$work/xmllint.out"
fi

status=0 n=0
for f in "$@"; do
  n=$((n + 1))
  if [ -f "$work/$n.verdict" ] && [ ! -f "$work/$n.errors" ]; then
    read -r verdict <"$work/$n.verdict"
    echo "$verdict $f"
    continue
  fi
  status=1
  [ -s "$work/$n.errors" ] || echo "xmllint gave no verdict" >"$work/$n.errors"
  if [ "$max" -gt 0 ]; then
    errors=$(awk -v max="$max" 'NR <= max { printf "%s%s", (NR > 1 ? " | " : ""), $0 }
                                END { if (NR > max) printf " | ... %d more", NR - max }' "$work/$n.errors")
  else
    errors=$(awk '{ printf "%s%s", (NR > 1 ? " | " : ""), $0 }' "$work/$n.errors")
  fi
  echo "invalid $f: $errors"
done
exit "$status"
