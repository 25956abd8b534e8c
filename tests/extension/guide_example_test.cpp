// SPDX-License-Identifier: MIT
// The host guide's worked example of an operation of one's own
// (examples/extension), served with a handler like the guide's.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "examples/extension/acme.h"
#include "support/fixture.h"

// Serves one operation of a foreign namespace through the library: the handler here answers it,
// and the test checks the written response. Before each exchange the setup callback installs a
// namespace table that also knows the acme prefix, then the extension rows that make the operation
// known. The handler allocates its whole answer from the soap context and refuses a token that is
// absent or is not VideoSource_1 with a sender fault.
extern "C" int __acme__GetLensInfo(struct soap *soap, struct _acme__GetLensInfo *request,
                                   struct _acme__GetLensInfoResponse *response) {
  if (!request || !request->VideoSourceToken || std::strcmp(request->VideoSourceToken, "VideoSource_1") != 0)
    return soap_sender_fault(soap, "No such video source", nullptr);
  auto *lens = static_cast<struct acme__Lens *>(soap_malloc(soap, sizeof(struct acme__Lens)));
  auto *range = static_cast<struct tt__FloatRange *>(soap_malloc(soap, sizeof(struct tt__FloatRange)));
  // soap_malloc does not clear memory, so a member not set below would hold garbage.
  std::memset(lens, 0, sizeof *lens);
  range->Min = 2.5f;
  range->Max = 12;
  lens->Name = soap_strdup(soap, "Main");
  lens->FocalRange = range;
  lens->State = acme__LensState__Moving;
  lens->token = soap_strdup(soap, "Lens_1");
  response->__sizeLens = 1;
  response->Lens = lens;
  return SOAP_OK;
}

namespace {

using namespace vesk_test;

extern "C" struct Namespace namespaces[];

// The test table and the example's namespace.
std::vector<struct Namespace> table_with_acme() {
  std::vector<struct Namespace> t;
  for (const struct Namespace *n = namespaces; n->id; ++n) t.push_back(*n);
  t.push_back({"acme", "http://www.example.com/acme/wsdl", nullptr, nullptr});
  // The copy loop stops at the null id without taking that row, so the end marker has to be added
  // again.
  t.push_back({nullptr, nullptr, nullptr, nullptr});
  return t;
}

TEST(GuideExample, ServesTheLensInfo) {
  // Static because soap_set_namespaces keeps the pointer, and so that the lambda can use the table
  // without a capture.
  static const std::vector<struct Namespace> table = table_with_acme();
  auto setup = [](struct soap *soap) {
    soap_set_namespaces(soap, table.data());
    ASSERT_EQ(VeskOnvif_set_extensions(soap, acme_rows, acme_row_count), SOAP_OK);
  };
  const std::string body =
      "<a:GetLensInfo xmlns:a=\"http://www.example.com/acme/wsdl\"><a:VideoSourceToken>VideoSource_1"
      "</a:VideoSourceToken></a:GetLensInfo>";
  // An empty action leaves the choice to the request element; the second round names the operation
  // by action.
  for (const std::string &action : {std::string(), std::string("http://www.example.com/acme/wsdl/GetLensInfo")}) {
    Result r = exchange(soap12(body, action), {.setup = setup});
    ASSERT_EQ(r.rc, 0) << r.response;
    EXPECT_NE(body_of(r.response).find("<acme:GetLensInfoResponse><acme:Lens token=\"Lens_1\"><acme:Name>Main"
                                       "</acme:Name><acme:FocalRange><tt:Min>2.5</tt:Min><tt:Max>12</tt:Max>"
                                       "</acme:FocalRange><acme:State>Moving</acme:State></acme:Lens>"
                                       "</acme:GetLensInfoResponse>"),
              std::string::npos)
        << r.response;
  }
  // With no token child the handler sees a null token and refuses before comparing.
  Result refused = exchange(soap12("<a:GetLensInfo xmlns:a=\"http://www.example.com/acme/wsdl\"/>"), {.setup = setup});
  EXPECT_EQ(refused.error, SOAP_FAULT);
  EXPECT_NE(refused.response.find("No such video source"), std::string::npos);
}

}  // namespace
