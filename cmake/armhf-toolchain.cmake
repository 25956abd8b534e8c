# SPDX-License-Identifier: MIT
# Cross build for an ARM (or other) Linux target.
#
# Debian multiarch, the default (32-bit ARM, hard float):
#
#   cmake -S . -B build/armhf -DCMAKE_TOOLCHAIN_FILE=cmake/armhf-toolchain.cmake
#
# needs g++-arm-linux-gnueabihf and the armhf -dev packages
# (libgsoap-dev:armhf; for the camera and the tests also libssl-dev:armhf,
# libjpeg-dev:armhf, libgtest-dev:armhf, libgmock-dev:armhf), which
# scripts/deps.sh installs, and finds them under /usr/lib/arm-linux-gnueabihf.
#
# A target root of one's own (a firmware SDK, a Buildroot or Yocto sysroot):
#
#   cmake -S . -B build/target -DCMAKE_TOOLCHAIN_FILE=cmake/armhf-toolchain.cmake \
#     -DVESK_TARGET_TRIPLET=arm-buildroot-linux-gnueabihf -DVESK_SYSROOT=/path/to/sysroot \
#     [-DVESK_TOOLCHAIN_PREFIX=/opt/sdk/bin/arm-buildroot-linux-gnueabihf-] -DVESK_LIBRARY_ONLY=ON
#
#   VESK_TARGET_TRIPLET    the target (default arm-linux-gnueabihf); its first
#                          part is the processor
#   VESK_TOOLCHAIN_PREFIX  what the compiler names start with (default
#                          "<triplet>-", found on PATH): <prefix>gcc, <prefix>g++
#   VESK_SYSROOT           the target's root: headers, libraries and .pc files
#                          are taken from there only (no multiarch directories)
#
# Each may also come from the environment of the first configure.  Running
# the cross-built programs (ctest) takes user-mode qemu for the processor
# (qemu-arm): when it is installed ctest runs the tests under it, otherwise
# the tree still builds, and only running them is not possible.
foreach(var VESK_TARGET_TRIPLET VESK_TOOLCHAIN_PREFIX VESK_SYSROOT)
  if(NOT DEFINED ${var} AND DEFINED ENV{${var}})
    set(${var} "$ENV{${var}}")
  endif()
endforeach()
if(NOT VESK_TARGET_TRIPLET)
  set(VESK_TARGET_TRIPLET arm-linux-gnueabihf)
endif()
if(NOT DEFINED VESK_TOOLCHAIN_PREFIX)
  set(VESK_TOOLCHAIN_PREFIX "${VESK_TARGET_TRIPLET}-")
endif()
if(NOT DEFINED VESK_SYSROOT)
  set(VESK_SYSROOT "")
endif()
# CMake reads this file again for every compiler check it makes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VESK_TARGET_TRIPLET VESK_TOOLCHAIN_PREFIX VESK_SYSROOT)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${VESK_TARGET_TRIPLET}")

set(CMAKE_C_COMPILER ${VESK_TOOLCHAIN_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${VESK_TOOLCHAIN_PREFIX}g++)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  # GCC notes on every std::vector iterator passed by value that its ARM
  # parameter passing changed in GCC 7.1; nothing here links code that old.
  set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
endif()

# Programs come from the build machine; everything else from the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_PATH} "")

if(VESK_SYSROOT)
  set(CMAKE_SYSROOT "${VESK_SYSROOT}")
  set(CMAKE_FIND_ROOT_PATH "${VESK_SYSROOT}")
  # pkg-config answers from the target root's .pc files, and prefixes the
  # paths it gives with the root.
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${VESK_SYSROOT}")
  set(ENV{PKG_CONFIG_LIBDIR}
    "${VESK_SYSROOT}/usr/lib/pkgconfig:${VESK_SYSROOT}/usr/share/pkgconfig:${VESK_SYSROOT}/usr/lib/${VESK_TARGET_TRIPLET}/pkgconfig")
else()
  # Debian multiarch: the cross toolchain's own root, then the host root,
  # where the target's -dev packages live under /usr/lib/<triplet>, which
  # CMAKE_LIBRARY_ARCHITECTURE selects.
  set(CMAKE_LIBRARY_ARCHITECTURE ${VESK_TARGET_TRIPLET})
  set(CMAKE_FIND_ROOT_PATH /usr/${VESK_TARGET_TRIPLET} /)
  # Never pick up a library or package file of the build machine by accident.
  execute_process(COMMAND gcc -dumpmachine OUTPUT_VARIABLE vesk_build_triplet
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(vesk_build_triplet AND NOT vesk_build_triplet STREQUAL VESK_TARGET_TRIPLET)
    list(APPEND CMAKE_IGNORE_PATH
      /usr/lib/${vesk_build_triplet} /usr/lib/${vesk_build_triplet}/cmake /lib/${vesk_build_triplet})
  endif()
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VESK_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# Run cross-built programs (tests, test discovery) under user-mode qemu,
# when it is there.  With the target's libc installed through multiarch
# (libc6:armhf, which libgsoap-dev:armhf brings) the programs run against
# the host's loader and libraries for the target as they are.  Do not add
# "-L /usr/arm-linux-gnueabihf" then: qemu would take the cross toolchain's
# ld-linux-armhf.so.3 (libc6-armhf-cross, its own glibc build) while the
# loader still finds libc.so.6 in /lib/arm-linux-gnueabihf, and that mix
# crashes in pthread_create.  The cross prefix is only the fallback for a
# machine without the multiarch libc; a target root is always given.
set(vesk_qemu_arch ${CMAKE_SYSTEM_PROCESSOR})
if(vesk_qemu_arch MATCHES "^arm")
  set(vesk_qemu_arch arm)
endif()
find_program(VESK_QEMU qemu-${vesk_qemu_arch})
if(VESK_QEMU)
  if(VESK_SYSROOT)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VESK_QEMU} -L ${VESK_SYSROOT})
  elseif(EXISTS /lib/ld-linux-armhf.so.3 OR NOT vesk_qemu_arch STREQUAL arm)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VESK_QEMU})
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VESK_QEMU} -L /usr/${VESK_TARGET_TRIPLET})
  endif()
endif()
