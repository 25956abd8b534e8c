// SPDX-License-Identifier: MIT
// The recorder operations of the plus service a host links against are
// exported by the library: their skeletons and the deferred results pair.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "vesk/plus_store.h"

namespace {

#define PLUS_STORE_SKELETON_NAME(SVC, OP) "soap_serve___" #SVC "__" #OP,

TEST(PlusStoreExports, EntryPointsResolveInTheLibrary) {
  void *self = dlopen(VESK_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(self, nullptr) << dlerror();
  const char *names[] = {VESK_PLUS_STORE_OPERATIONS(PLUS_STORE_SKELETON_NAME)
                         "soap_recv___tvx__GetRecordingSearchResults", "soap_send___tvx__GetRecordingSearchResults"};
  for (const char *n : names) EXPECT_NE(dlsym(self, n), nullptr) << n;
  dlclose(self);
}

}  // namespace
