# SPDX-License-Identifier: MIT
# CPack post-build script (CPACK_POST_BUILD_SCRIPTS): takes the postinst and
# postrm scripts out of the runtime package.  CPack's DEB generator writes
# them, each running ldconfig, for every package holding a shared library
# under /usr/lib, and gives no way to leave them out; the package's ldconfig
# trigger already registers the library with the loader, so they would only
# run it twice (lintian: maintscript-calls-ldconfig).
find_program(VESK_DPKG_DEB_TOOL dpkg-deb)
if(NOT VESK_DPKG_DEB_TOOL)
  message(FATAL_ERROR "dpkg-deb is needed to finish the Debian packages")
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${deb}" NAME)
  if(NOT name MATCHES "^libvesk-server[0-9]+_.*\\.deb$")
    continue()
  endif()
  set(root "${deb}.root")
  file(REMOVE_RECURSE "${root}")
  execute_process(COMMAND ${VESK_DPKG_DEB_TOOL} --raw-extract "${deb}" "${root}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${deb}")
  endif()
  file(REMOVE "${root}/DEBIAN/postinst" "${root}/DEBIAN/postrm")
  execute_process(COMMAND ${VESK_DPKG_DEB_TOOL} --root-owner-group --build "${root}" "${deb}"
    OUTPUT_QUIET RESULT_VARIABLE rc)
  file(REMOVE_RECURSE "${root}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot pack ${deb} again")
  endif()
endforeach()
