# SPDX-License-Identifier: MIT
# What `cmake --install` puts in place, by component:
#   runtime  libvesk_server.so.<version> and its SONAME link libvesk_server.so.0
#   dev      the public headers, the libvesk_server.so link, the fallback
#            handler archive, vesk_server.pc and vesk_server_fallback.pc, and
#            the CMake package (find_package(vesk_server CONFIG))
#   camera   the reference camera daemon vesk-camera
# Included from the top-level CMakeLists.txt once the targets exist.

# Debian's multiarch library directory (lib/x86_64-linux-gnu,
# lib/arm-linux-gnueabihf) for every prefix, not only /usr: the dynamic
# loader and pkg-config search it under /usr/local too, and the packages need
# it.
if(NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE)
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VESK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vesk_server)
set(VESK_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Weak handlers for every bound operation, answering "not implemented": a
# host links the whole archive and writes only the handlers it serves.
add_library(vesk_server_fallback STATIC ${PROJECT_SOURCE_DIR}/fallback/not_implemented.c)
target_include_directories(vesk_server_fallback PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(vesk_server_fallback PRIVATE PkgConfig::GSOAP)
set_target_properties(vesk_server_fallback PROPERTIES EXPORT_NAME fallback_archive)
# What a host links: the archive whole (nothing in the host refers to the
# handlers, only the library does), then the library.
add_library(vesk_server_fallback_whole INTERFACE)
# (The export does not rename a target inside $<LINK_LIBRARY>: the installed
# name is given.)
target_link_libraries(vesk_server_fallback_whole INTERFACE
  "$<BUILD_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,vesk_server_fallback>>"
  "$<INSTALL_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,vesk_server::fallback_archive>>"
  vesk_server)
set_target_properties(vesk_server_fallback_whole PROPERTIES EXPORT_NAME fallback)

install(TARGETS vesk_server vesk_server_fallback vesk_server_fallback_whole EXPORT vesk_server_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT dev FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp")

install(EXPORT vesk_server_targets NAMESPACE vesk_server:: DESTINATION ${VESK_CMAKE_DIR}
  FILE vesk_serverTargets.cmake COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vesk_serverConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/vesk_serverConfig.cmake INSTALL_DESTINATION ${VESK_CMAKE_DIR})
# One ABI per SONAME: any 0.x answers a request for 0.y.  The version file
# also refuses a package built for another pointer size (armhf against amd64).
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/vesk_serverConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/vesk_serverConfig.cmake
  ${PROJECT_BINARY_DIR}/package/vesk_serverConfigVersion.cmake
  DESTINATION ${VESK_CMAKE_DIR} COMPONENT dev)

# The pkg-config files name the prefix they are installed under, which is
# known only at install time (`cmake --install --prefix`, or /usr in a
# package): the templates are filled in then.
set(VESK_INSTALL_PREFIX @VESK_INSTALL_PREFIX@)  # kept for install time
foreach(pc vesk_server vesk_server_fallback)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/package/${pc}.pc.in @ONLY)
  install(CODE "
    file(READ \"${PROJECT_BINARY_DIR}/package/${pc}.pc.in\" vesk_pc)
    string(REPLACE \"@VESK_INSTALL_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" vesk_pc \"\${vesk_pc}\")
    # A name of its own per install, so that two installs from this tree at
    # once (a package and a prefix) never share the file.
    string(RANDOM LENGTH 12 vesk_pc_tag)
    set(vesk_pc_file \"${PROJECT_BINARY_DIR}/package/${pc}.pc.\${vesk_pc_tag}\")
    file(WRITE \"\${vesk_pc_file}\" \"\${vesk_pc}\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${VESK_PKGCONFIG_DIR}\" TYPE FILE
      PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
      FILES \"\${vesk_pc_file}\" RENAME ${pc}.pc)
    file(REMOVE \"\${vesk_pc_file}\")"
    COMPONENT dev)
endforeach()

# The daemon finds the library beside it (<prefix>/bin and <prefix>/<libdir>)
# under any prefix.
if(TARGET vesk-camera)
  file(RELATIVE_PATH VESK_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
  set_target_properties(vesk-camera PROPERTIES INSTALL_RPATH "\$ORIGIN/${VESK_BIN_TO_LIB}")
  install(TARGETS vesk-camera RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT camera)
  # Its manual page, written by the daemon from its option table (under the
  # emulator in a cross build; without one there is no page).
  if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
    set(VESK_MAN_PAGE ${PROJECT_BINARY_DIR}/man/vesk-camera.1)
    add_custom_command(OUTPUT ${VESK_MAN_PAGE}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:vesk-camera> --help-man > ${VESK_MAN_PAGE}
      DEPENDS vesk-camera COMMENT "Manual page vesk-camera(1)")
    add_custom_target(vesk_camera_man ALL DEPENDS ${VESK_MAN_PAGE})
    install(FILES ${VESK_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT camera)
  endif()
endif()
# The companion set, which the daemon serves: installed with it (the Debian
# packages of the library do not carry it yet).
if(TARGET vesk_companion)
  install(TARGETS vesk_companion vesk_companion_fallback
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT camera NAMELINK_COMPONENT camera
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT camera)
endif()
