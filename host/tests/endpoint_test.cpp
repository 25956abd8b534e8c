// SPDX-License-Identifier: MIT
// Endpoint parsing and the allow-list comparison behind rerouted replies.
#include "host/net/endpoint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vesk_camera::endpoint_within;
using vesk_camera::parse_endpoint;

TEST(Endpoint, ParsesOnlyPlainHttpEndpoints) {
  // The default members let a refused row stop after `ok`. The loop moves on before it would
  // compare them.
  struct Case {
    const char *url;
    bool ok;
    const char *host = "";
    unsigned port = 0;
    const char *path = "";
  } cases[] = {
      {"http://127.0.0.1:9/", true, "127.0.0.1", 9, "/"},
      {"HTTP://Cam.Example:8080/Events?x=1", true, "cam.example", 8080, "/Events?x=1"},
      {"http://cam", true, "cam", 80, "/"},
      {"http://[::1]:9/a", true, "[::1]", 9, "/a"},
      {"http://[::1]/a", true, "[::1]", 80, "/a"},
      {"http://h/a%20b/%7Euser", true, "h", 80, "/a%20b/%7Euser"},
      {"https://h/", false}, {"ftp://h/", false}, {"http:/h/", false}, {"//h/", false}, {"", false},
      {"http://", false}, {"http://:9/", false}, {"http://h:/", false}, {"http://h:0/", false},
      {"http://h:65536/", false}, {"http://h:123456/", false}, {"http://h:9x/", false}, {"http://h?x", false},
      {"http://user@h/", false}, {"http://h/@other/", false}, {"http://h/#@other/", false},
      {"http://h/\\@other/", false}, {"http://h/a\rX-Injected:yes", false}, {"http://h/a\nb", false},
      {"http://h/a b", false}, {"http://h/a\tb", false}, {"http://h/\x7f", false}, {"http://h/\xc3\xa9", false},
      {"http://h..x/", false}, {"http://h./", false}, {"http://h_x/", false}, {"http://[::1/", false},
      {"http://[g::1]/", false}, {"http://h/a/../b", false}, {"http://h/a/./b", false}, {"http://h/..", false},
      {"http://h/%2e%2e/b", false}, {"http://h/a%2Fb", false}, {"http://h/a%5cb", false}, {"http://h/a%0d", false},
      {"http://h/a%zz", false}, {"http://h/a%2", false}, {"http://h/%c3%a9", false},
  };
  for (const Case &c : cases) {
    // PrintToString quotes and escapes the URL, so the rows with a carriage return, newline or
    // 0x7f byte stay readable in a failure.
    SCOPED_TRACE(testing::PrintToString(std::string(c.url)));
    auto e = parse_endpoint(c.url);
    // An ASSERT, because the lines below dereference the optional and must not run on an empty
    // one.
    ASSERT_EQ(e.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(e->host, c.host);
    EXPECT_EQ(e->port, c.port);
    EXPECT_EQ(e->path, c.path);
  }
  // The URL is 9 + 4096 = 4105 characters of otherwise acceptable text, so its length alone is the
  // ground for refusing it.
  EXPECT_FALSE(parse_endpoint("http://h/" + std::string(4096, 'a')));
}

TEST(Endpoint, AllowedEntryMatchesHostPortAndPathAtASlash) {
  struct Case {
    const char *allowed, *candidate;
    bool within;
  } cases[] = {
      {"http://127.0.0.1:9/", "http://127.0.0.1:9/any/path?q", true},
      {"http://127.0.0.1:9", "http://127.0.0.1:9/x", true},
      {"http://cam:80/", "http://CAM/x", true},
      {"http://127.0.0.1:9/", "http://127.0.0.1:90/", false},
      {"http://127.0.0.1:9/", "http://127.0.0.10:9/", false},
      {"http://127.0.0.1/", "http://127.0.0.1:8080/", false},
      {"http://cam/", "http://cam.example/", false},
      {"http://h/events", "http://h/events", true},
      {"http://h/events", "http://h/events/1", true},
      {"http://h/events", "http://h/events?id=1", true},
      {"http://h/events", "http://h/eventsX", false},
      {"http://h/events/", "http://h/events", false},
      {"http://h/events/", "http://h/events/1", true},
      {"http://h/events", "http://h/other", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.allowed) + " / " + c.candidate);
    auto allowed = parse_endpoint(c.allowed), candidate = parse_endpoint(c.candidate);
    ASSERT_TRUE(allowed && candidate);
    EXPECT_EQ(endpoint_within(*allowed, *candidate), c.within);
  }
}

}  // namespace

namespace {

// Only the one canonical spelling of an address is an address; what each
// is, for the consumer check.
TEST(Endpoint, LiteralAddressesAndWhatTheCameraRefuses) {
  struct Case {
    const char *host;
    bool literal;
    bool refused = false;
  } cases[] = {
      {"192.0.2.7", true}, {"10.0.0.1", true}, {"0.0.0.0", true, true}, {"127.0.0.1", true, true},
      {"127.255.0.9", true, true}, {"169.254.1.1", true, true}, {"224.0.0.251", true, true},
      {"255.255.255.255", true, true}, {"250.1.2.3", true, true}, {"[2001:db8::1]", true}, {"[::1]", true, true},
      {"[::]", true, true}, {"[fe80::1]", true, true}, {"[febf::1]", true, true}, {"[ff05::2]", true, true},
      {"[::ffff:127.0.0.1]", true, true}, {"[::ffff:10.0.0.1]", true}, {"[::127.0.0.1]", true, true},
      {"[::0.0.0.2]", true, true}, {"2130706433", false}, {"0177.0.0.1", false}, {"0x7f.0.0.1", false},
      {"127.1", false}, {"127.0.0.01", false}, {"1.2.3.4.5", false}, {"256.0.0.1", false}, {"1..2.3", false},
      {"localhost", false}, {"[::1", false}, {"[]", false}, {"[127.0.0.1]", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.host);
    auto a = vesk_camera::literal_address(c.host);
    ASSERT_EQ(a.has_value(), c.literal);
    if (a) {
      // refused_address returns null for an address that may be used. Only that is compared, not
      // the reason it points to.
      EXPECT_EQ(vesk_camera::refused_address(*a) != nullptr, c.refused);
    }
  }
  EXPECT_TRUE(vesk_camera::numeric_name("2130706433"));
  EXPECT_TRUE(vesk_camera::numeric_name("0x7f.0.0.1"));
  EXPECT_TRUE(vesk_camera::numeric_name("127.1"));
  EXPECT_FALSE(vesk_camera::numeric_name("127.0.0.1"));
  EXPECT_FALSE(vesk_camera::numeric_name("cam1.example"));
}

}  // namespace
