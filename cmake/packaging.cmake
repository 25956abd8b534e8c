# SPDX-License-Identifier: MIT
# Debian packages of the library, built with `cpack -G DEB` in a build tree:
#   libvesk-server0      the shared library (component runtime)
#   libvesk-server-dev   headers, the libvesk_server.so link, the fallback
#                        handler archive, pkg-config and CMake package files
#                        (component dev)
# for the architecture of the build: amd64 natively, armhf with
# cmake/armhf-toolchain.cmake.  The camera daemon (component camera) is not
# packaged.  Included from the top-level CMakeLists.txt after install.cmake.

get_target_property(VESK_SOVERSION vesk_server SOVERSION)
set(VESK_DEB_RUNTIME libvesk-server${VESK_SOVERSION})
set(VESK_DEB_DEV libvesk-server-dev)
set(VESK_PACKAGE_CONTACT "libvesk_server developers <maintainers@users.noreply.c-seed-bbca7bb6.example>"
  CACHE STRING "Maintainer field of the Debian packages")

# The Debian architecture the objects are built for, which is not the
# machine's when cross-compiling.
set(VESK_DEB_ARCH "")
find_program(VESK_DPKG_ARCHITECTURE dpkg-architecture)
if(VESK_DPKG_ARCHITECTURE AND CMAKE_LIBRARY_ARCHITECTURE)
  execute_process(COMMAND ${VESK_DPKG_ARCHITECTURE} -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE VESK_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(VESK_DEB_ARCH "")
  endif()
endif()
if(NOT VESK_DEB_ARCH)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(VESK_DEB_ARCH amd64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(VESK_DEB_ARCH arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm" AND CMAKE_LIBRARY_ARCHITECTURE MATCHES "gnueabihf$")
    set(VESK_DEB_ARCH armhf)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^i.86$")
    set(VESK_DEB_ARCH i386)
  else()
    message(WARNING "no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}: the packages take the machine's")
  endif()
endif()

# Copyright and changelog of each package, in /usr/share/doc/<package>.
# Dated by SOURCE_DATE_EPOCH when it is set, for reproducible packages.
string(TIMESTAMP VESK_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP VESK_DEB_YEAR "%Y" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-changelog.in ${PROJECT_BINARY_DIR}/package/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-copyright.in ${PROJECT_BINARY_DIR}/package/copyright @ONLY)
find_program(VESK_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/changelog.gz
  COMMAND ${VESK_GZIP} -9nc ${PROJECT_BINARY_DIR}/package/changelog > ${PROJECT_BINARY_DIR}/package/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/package/changelog VERBATIM)
add_custom_target(vesk_package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/package/changelog.gz)
foreach(component runtime dev)
  if(component STREQUAL runtime)
    set(package ${VESK_DEB_RUNTIME})
  else()
    set(package ${VESK_DEB_DEV})
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/package/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  install(FILES ${PROJECT_BINARY_DIR}/package/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()
# The host guide and its example host go with the headers.
install(FILES ${PROJECT_SOURCE_DIR}/docs/host-guide.md
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VESK_DEB_DEV} COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/examples/example_host.c ${PROJECT_SOURCE_DIR}/examples/CMakeLists.txt
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VESK_DEB_DEV}/examples COMPONENT dev)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME libvesk-server)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VESK_PACKAGE_CONTACT}")
# The packages hold what the install rules put under /usr, through DESTDIR,
# so that the install-time prefix (the pkg-config files) is /usr and not the
# staging directory.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(VESK_DEB_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VESK_DEB_ARCH})
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${VESK_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "ONVIF SOAP binding layer of an IP camera
libvesk_server reads the ONVIF requests a camera's daemon receives over its
gSOAP runtime contexts, dispatches each to the daemon's handler for the
operation and writes the response or the SOAP fault, with WS-Security
username tokens and WS-Addressing.

This package holds the shared library.")
# Dependencies from the library's own links (the gSOAP runtime package,
# libc6, libstdc++6: dpkg-shlibdeps takes the architecture from the object
# itself), and a shlibs file with the ldconfig trigger, which registers the
# library with the loader.  The postinst and postrm scripts CPack adds to
# run ldconfig once more are taken out again after packing
# (deb-no-ldconfig-scripts.cmake): the package has no maintainer scripts.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
file(WRITE ${PROJECT_BINARY_DIR}/package/runtime/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/package/runtime/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-no-ldconfig-scripts.cmake)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${VESK_DEB_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${VESK_DEB_RUNTIME} (= ${PROJECT_VERSION}), libgsoap-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION "ONVIF SOAP binding layer of an IP camera (development files)
libvesk_server reads the ONVIF requests a camera's daemon receives over its
gSOAP runtime contexts, dispatches each to the daemon's handler for the
operation and writes the response or the SOAP fault.

This package holds the C headers, the pkg-config files vesk_server and
vesk_server_fallback, the CMake package vesk_server, the archive of fallback
handlers, and the host author's guide with an example host.")

include(CPack)
