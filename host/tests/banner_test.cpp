// SPDX-License-Identifier: MIT
// The camera names itself, not the toolkit it is built with: its own Server
// field, and fault reasons that say what went wrong without telling a peer
// how the runtime was compiled.
#include <gtest/gtest.h>

#include <string>

#include "host/net/banner.h"
#include "host/tests/support.h"

namespace {

using vesk_test::has;
using vesk_test::Reply;

Reply serve_secured(const std::string &http) {
  vesk_test::Context context;
  context.security = true;
  return vesk_test::serve(http, context);
}

// Nothing in a whole answer that names the toolkit or a build option.
void expect_anonymous_build(const Reply &r) {
  for (const char *leak : {"gSOAP", "gsoap", "recompile", "-DWITH", "maxlevel", "SOAP_XML_TREE", "FD_SETSIZE"})
    EXPECT_FALSE(has(r.raw, leak)) << leak << " in " << r.raw;
}

TEST(Banner, AnswersNameTheCameraAndNoBuildOption) {
  const std::string server = std::string("Server: ") + vesk_camera::server_banner() + "\r\n";
  EXPECT_EQ(server, "Server: Vesk-VC-100/0.1.0\r\n");

  std::string deep;
  for (int i = 0; i < 10050; ++i) deep += "<tt:x>";
  std::string gzip = vesk_test::post("<tds:GetDeviceInformation/>");
  gzip.insert(gzip.find("\r\n") + 2, "Content-Encoding: gzip\r\n");
  struct Case {
    const char *what;
    std::string http;
    int status;
    const char *reason;  // expected in the body, when not null
  } cases[] = {
      {"a response", vesk_test::post("<tds:GetDeviceInformation/>"), 200, nullptr},
      {"a handler's fault", vesk_test::post("<tds:SetHostname><tds:Name>-bad-</tds:Name></tds:SetHostname>"), 400,
       nullptr},
      {"nesting beyond the limit", vesk_test::post("<tds:GetDeviceInformation>" + deep), 400,
       "Maximum XML nesting depth exceeded"},
      {"a compressed body", gzip, 0, "Compressed content not supported"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = serve_secured(c.http);
    if (c.status) {
      EXPECT_EQ(r.status, c.status) << r.raw;
    }
    EXPECT_TRUE(has(r.head, server)) << r.head;
    if (c.reason) {
      EXPECT_TRUE(has(r.body, c.reason)) << r.body;
    }
    expect_anonymous_build(r);
  }
}

}  // namespace
