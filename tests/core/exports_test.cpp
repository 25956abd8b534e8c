// SPDX-License-Identifier: MIT
// The runtime's hooks resolve into the library, from the process that links
// it (run once more under LD_BIND_NOW by the vesk_bind_now test).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "support/fixture.h"

namespace {

std::string owner(void *symbol) {
  Dl_info info{};
  return symbol && dladdr(symbol, &info) && info.dli_fname ? info.dli_fname : "";
}

TEST(Exports, HooksResolveIntoTheLibrary) {
  void *self = dlopen(VESK_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(self, nullptr) << dlerror();
  // C++ linkage names of the hooks, as libgsoap++ refers to them.
  const char *hooks[] = {"_Z14soap_getheaderP4soap",     "_Z14soap_putheaderP4soap",  "_Z20soap_serializeheaderP4soap",
                         "_Z11soap_headerP4soap",        "_Z10soap_faultP4soap",      "_Z14soap_faultcodeP4soap",
                         "_Z17soap_faultsubcodeP4soap",  "_Z16soap_faultstringP4soap", "_Z16soap_faultdetailP4soap",
                         "_Z19soap_serializefaultP4soap", "_Z13soap_putfaultP4soap",  "_Z13soap_getfaultP4soap",
                         "VeskOnvif_serve",              "soap_ignore_element",       "soap_serve___tds__GetScopes"};
  for (const char *h : hooks) {
    SCOPED_TRACE(h);
    void *process = dlsym(RTLD_DEFAULT, h);
    void *library = dlsym(self, h);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_EQ(process, library);
    EXPECT_NE(owner(library).find("libvesk_server"), std::string::npos) << owner(library);
  }
  // The flags are data: an executable that refers to them holds the copy the
  // library then uses, so only their presence is checked.
  for (const char *d : {"loopmark", "isdeathloop"}) EXPECT_NE(dlsym(self, d), nullptr) << d;
  // Internals stay hidden.
  EXPECT_EQ(dlsym(self, "_ZN4vesk11read_recordEP4soapPKcPvPKNS_10RecordDescES3_b"), nullptr);
  EXPECT_EQ(dlsym(self, "vesk_desc_tt__IPAddress"), nullptr);
  dlclose(self);
}

}  // namespace
