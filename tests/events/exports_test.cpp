// SPDX-License-Identifier: MIT
// The event entry points a host links against are exported by the library:
// the skeletons of every binding, the deferred PullMessages pair and the
// outbound Notify.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "vesk/events.h"

namespace {

#define EVENT_SKELETON_NAME(SVC, OP, NS) "soap_serve___" #SVC "__" #OP,

TEST(EventExports, EntryPointsResolveInTheLibrary) {
  void *self = dlopen(VESK_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(self, nullptr) << dlerror();
  const char *names[] = {VESK_EVENTS_OPERATIONS(EVENT_SKELETON_NAME) VESK_EVENTS_ONEWAY(EVENT_SKELETON_NAME)
                         "soap_recv_PullMessages", "soap_send_PullMessages", "soap_send___tes_nc__Notify"};
  for (const char *n : names) EXPECT_NE(dlsym(self, n), nullptr) << n;
  dlclose(self);
}

}  // namespace
