# Cross build for 32-bit ARM (armhf) on a Debian host with multiarch:
#
#   cmake -S . -B build/armhf -DCMAKE_TOOLCHAIN_FILE=cmake/armhf-toolchain.cmake
#
# Needs g++-arm-linux-gnueabihf, qemu-user and the armhf libraries
# (libgsoap-dev:armhf, libssl-dev:armhf, libgtest-dev:armhf, libgmock-dev:armhf);
# scripts/deps.sh installs them.  ctest runs the cross-built tests under
# qemu-arm through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# GCC notes on every std::vector iterator passed by value that its ARM
# parameter passing changed in GCC 7.1; nothing here links code that old.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)

# The cross toolchain's own root, then the host root: Debian installs the
# armhf -dev packages under /usr/lib/arm-linux-gnueabihf, which
# CMAKE_LIBRARY_ARCHITECTURE selects.  Programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Never pick up a host library or package file by accident.
list(APPEND CMAKE_IGNORE_PATH
  /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake /lib/x86_64-linux-gnu)

# pkg-config (gsoap++) answers from the armhf .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Run cross-built programs (tests, test discovery) under user-mode qemu.
# With libc6:armhf installed (multiarch, which libgsoap-dev:armhf brings) the
# programs run against the host's armhf loader and libraries as they are.
# Do not add "-L /usr/arm-linux-gnueabihf" then: qemu would take the cross
# toolchain's ld-linux-armhf.so.3 (libc6-armhf-cross, its own glibc build)
# while the loader still finds libc.so.6 in /lib/arm-linux-gnueabihf, and
# that mix crashes in pthread_create.  The prefix is only the fallback for a
# machine without libc6:armhf.
find_program(VESK_QEMU_ARM qemu-arm REQUIRED)
if(EXISTS /lib/ld-linux-armhf.so.3)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VESK_QEMU_ARM})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VESK_QEMU_ARM} -L /usr/arm-linux-gnueabihf)
endif()
