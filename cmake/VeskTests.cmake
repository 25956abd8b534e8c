# SPDX-License-Identifier: MIT
# Tests that run threads (the connection layer, parked contexts, load and
# slow clients, the event and search engines) carry the CTest label
# "threaded": the ThreadSanitizer stage of scripts/test.sh runs those
# (ctest -L threaded).  A test is threaded when its name matches this gtest
# filter.
set(VESK_THREADED_TESTS
  "Events.*:EventPush.*:SearchHost.*:*Layer*:*SlowClients*:*Pipelined*:*ManyAttributes*:*AttributeScan*:*Flood*:*HalfClosed*:*Framing*:*Parking*:*HostileLoad*:*Slowloris*:*Tls*")

# vesk_discover_tests(TARGET [gtest_discover_tests arguments...]): the
# program's tests for CTest, the threaded ones labelled.  Arguments end with
# their PROPERTIES, if any.
function(vesk_discover_tests target)
  if("PROPERTIES" IN_LIST ARGN)
    set(labelled ${ARGN} LABELS threaded)
  else()
    set(labelled ${ARGN} PROPERTIES LABELS threaded)
  endif()
  gtest_discover_tests(${target} TEST_FILTER "${VESK_THREADED_TESTS}" ${labelled})
  gtest_discover_tests(${target} TEST_FILTER "-${VESK_THREADED_TESTS}" ${ARGN})
endfunction()
