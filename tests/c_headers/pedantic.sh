#!/bin/sh
# SPDX-License-Identifier: MIT
# The public headers compile without a warning in C11, C++17 and C++20 under
# -Wall -Wextra -Wpedantic -Werror, with the build's compilers and, in a
# native build, with GCC and clang where they are installed.
# Usage: pedantic.sh INCLUDE-DIR SOURCE-DIR CC CXX [native]
include=$1 src=$2 cc=$3 cxx=$4 native=${5:-}
flags="-Wall -Wextra -Wpedantic -Werror -fsyntax-only -I$include"
status=0
compilers_c=$cc compilers_cxx=$cxx
if [ "$native" = native ]; then
  for c in gcc clang; do command -v "$c" >/dev/null 2>&1 && compilers_c="$compilers_c $c"; done
  for c in g++ clang++; do command -v "$c" >/dev/null 2>&1 && compilers_cxx="$compilers_cxx $c"; done
fi
for c in $compilers_c; do
  $c -std=c11 $flags "$src/pedantic.c" || { echo "FAIL: $c -std=c11"; status=1; }
done
for c in $compilers_cxx; do
  for std in c++17 c++20; do
    $c -std=$std $flags "$src/pedantic.cpp" || { echo "FAIL: $c -std=$std"; status=1; }
  done
done
[ $status = 0 ] && echo "headers clean: $compilers_c / $compilers_cxx"
exit $status
