# SPDX-License-Identifier: MIT
# The library's exported names, taken from its public headers: every
# declaration marked VESK_API (the entry points, the skeletons and deferred
# halves, the record and enumeration function families, the plugins' API and
# constants), which the headers' own lists expand to.  Run at build time
# (cmake -P), so that a declaration added to a header is exported with the
# next build:
#
#   cmake -DCC=<compiler|args> -DCXX=<compiler|args> -DINCLUDE=<include dir>
#         -DWORK=<dir> -DLIST=<names file> [-DMAP=<version script>]
#         [-DTEMPLATE=<version script template>] -P exports.cmake
#
# The C headers (*.h) go through the C compiler's preprocessor and the C++
# ones (*.hpp) through the C++ compiler's, with VESK_BUILDING_LIBRARY defined
# as in the library's own build, so that VESK_API marks each exported
# declaration.  LIST gets the names, one a line, sorted; MAP the linker
# version script made from TEMPLATE, whose @VESK_EXPORTS@ becomes the names.
cmake_minimum_required(VERSION 3.20)
foreach(var CC CXX INCLUDE WORK LIST)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "exports.cmake: ${var} is not set")
  endif()
endforeach()

# The compilers come with their arguments, separated by "|".
string(REPLACE "|" ";" CC "${CC}")
string(REPLACE "|" ";" CXX "${CXX}")
set(marker [[__attribute__((visibility("default")))]])
file(MAKE_DIRECTORY ${WORK})
set(names)
foreach(lang c cxx)
  if(lang STREQUAL c)
    file(GLOB headers ${INCLUDE}/*.h ${INCLUDE}/vesk/*.h)
    set(compiler ${CC})
    set(unit ${WORK}/exports.c)
  else()
    file(GLOB headers ${INCLUDE}/*.hpp ${INCLUDE}/vesk/*.hpp)
    set(compiler ${CXX})
    set(unit ${WORK}/exports.cpp)
  endif()
  if(NOT headers)
    continue()
  endif()
  list(SORT headers)
  set(text "")
  foreach(h ${headers})
    string(APPEND text "#include \"${h}\"\n")
  endforeach()
  file(WRITE ${unit} "${text}")
  execute_process(COMMAND ${compiler} -E -P -DVESK_BUILDING_LIBRARY -I${INCLUDE} ${unit}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exports.cmake: preprocessing the public headers failed:\n${err}")
  endif()
  # One declaration per list element: everything from the marker up to the
  # next semicolon (brackets, which CMake lists treat specially, go).
  string(REPLACE "\n" " " out "${out}")
  string(REGEX REPLACE "[][]" " " out "${out}")
  string(REPLACE "${marker}" "\n@" out "${out}")
  string(REGEX MATCHALL "\n@[^;\n]*" decls "${out}")
  foreach(decl ${decls})
    # A function: the name before the parameter list; otherwise an object,
    # whose name ends the declaration.
    if(decl MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\(")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(decl MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t]*$")
      list(APPEND names ${CMAKE_MATCH_1})
    else()
      message(FATAL_ERROR "exports.cmake: no name in an exported declaration:${decl}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "exports.cmake: the headers in ${INCLUDE} declare no exported name")
endif()

string(REPLACE ";" "\n" lines "${names}")
# Rewritten only when it changes, so that an unchanged set relinks nothing.
file(CONFIGURE OUTPUT ${LIST} CONTENT "${lines}\n")
if(DEFINED MAP)
  string(REPLACE ";" ";\n    " VESK_EXPORTS "${names}")
  set(VESK_EXPORTS "${VESK_EXPORTS};")
  configure_file(${TEMPLATE} ${MAP} @ONLY)
endif()
