// SPDX-License-Identifier: MIT
// Skipping of elements no reader takes: in the SOAP header (the exported
// skipper) and among a request record's children (the body skipper).  Both
// consume the whole unknown element, keep no state and never loop.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/fixture.h"

using namespace vesk_test;

namespace {

const char kX[] = "xmlns:x=\"urn:test:x\"";

std::string nested(int depth, const std::string &inner = "t") {
  std::string open, close;
  open.reserve(depth * 6);
  close.reserve(depth * 7);
  for (int i = 0; i < depth; ++i) {
    open += "<x:n>";
    close += "</x:n>";
  }
  return open + inner + close;
}

struct Unknown {
  const char *name;
  std::string xml;  // an unknown element, with the x prefix bound on it
};

void PrintTo(const Unknown &u, std::ostream *os) { *os << u.name; }

std::vector<Unknown> unknown_elements() {
  auto x = [](const std::string &inner, const std::string &attrs = "") {
    return std::string("<x:U ") + kX + attrs + ">" + inner + "</x:U>";
  };
  return {
      {"Empty", std::string("<x:U ") + kX + "/>"},
      {"Text", x("just text")},
      {"OneTextChild", x("<x:a>1</x:a>")},
      {"ThreeTextChildren", x("<x:a>1</x:a><x:b>2</x:b><x:c>3</x:c>")},
      {"FirstChildNested", x("<x:a><x:n>1</x:n></x:a><x:b/><x:c>3</x:c>")},
      {"Mixed", x("t<x:a/>u<!-- note --><x:b>q<x:c/></x:b><?pi data?>v")},
      {"IdChildren", x("<x:a id=\"i1\">1</x:a><x:b id=\"i2\"><x:c id=\"i3\"/></x:b><x:d href=\"#i1\"/>")},
      {"IdGrandchildren", x("<x:a><x:b id=\"g\"><x:c id=\"h\">c</x:c></x:b></x:a>")},
      {"KnownNamesInside", x("<wsa5:To xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\">http://evil</wsa5:To>"
                             "<tds:Scopes>evil</tds:Scopes>")},
      {"Deep", x(nested(200))},
      {"Attributes", x("<x:a k=\"v\" l='w'/>", " a=\"1\" b=\"&lt;\"")},
  };
}

class Skipping : public Served, public ::testing::WithParamInterface<Unknown> {};

// Unknown header blocks, between and before known ones; the known blocks are
// read as if the unknown one were not there, in strict mode as well.
TEST_P(Skipping, UnknownHeaderBlockIsSkippedWhole) {
  const Unknown &u = GetParam();
  const std::string header = std::string("<wsa:MessageID xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\">"
                                         "urn:uuid:1</wsa:MessageID>") +
                             u.xml + u.xml +
                             "<wsa5:To xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\">http://cam/onvif</wsa5:To>" +
                             u.xml;
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "tolerant");
    std::string to, id;
    set_hook("tds:GetDeviceInformation", [&](struct soap *soap, void *, void *) {
      to = soap->header && soap->header->wsa5__To ? soap->header->wsa5__To : "<null>";
      id = soap->header && soap->header->wsa__MessageID ? soap->header->wsa__MessageID : "<null>";
      return 0;
    });
    Result r = exchange(soap12("<tds:GetDeviceInformation/>", "", header), {.strict = strict});
    EXPECT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(to, "http://cam/onvif");
    EXPECT_EQ(id, "urn:uuid:1");
    EXPECT_EQ(loopmark, 0);
    EXPECT_EQ(isdeathloop, 0);
  }
}

// Unknown children of a request record: skipped whole outside strict mode,
// refused in strict mode.
TEST_P(Skipping, UnknownRequestChildIsSkippedWhole) {
  const Unknown &u = GetParam();
  const std::string body = "<tds:SetScopes>" + u.xml + "<tds:Scopes>one</tds:Scopes>" + u.xml +
                           "<tds:Scopes>two</tds:Scopes>" + u.xml + "</tds:SetScopes>";
  std::vector<std::string> scopes;
  set_hook("tds:SetScopes", [&](struct soap *, void *rq, void *) {
    auto *s = static_cast<_tds__SetScopes *>(rq);
    for (int i = 0; s && i < s->__sizeScopes; ++i) scopes.push_back(s->Scopes[i]);
    return 0;
  });
  Result r = exchange(soap12(body));
  EXPECT_EQ(r.rc, 0) << r.response;
  EXPECT_EQ(scopes, (std::vector<std::string>{"one", "two"}));
  Result strict = exchange(soap12(body), {.strict = true});
  EXPECT_EQ(strict.rc, SOAP_TAG_MISMATCH);
  EXPECT_EQ(count(strict.response, "<SOAP-ENV:Fault"), 1);
  EXPECT_EQ(loopmark, 0);
  EXPECT_EQ(isdeathloop, 0);
}

INSTANTIATE_TEST_SUITE_P(Elements, Skipping, ::testing::ValuesIn(unknown_elements()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Served, IdCarryingElementsAmongRecordChildren) {
  struct Case {
    const char *name;
    std::string body;
    std::string header;
    int error;
  } cases[] = {
      // An unknown child carrying an id is not consumed: the record fails.
      {"RequestChild", std::string("<tds:SetScopes><x:U ") + kX + " id=\"a\"/><tds:Scopes>s</tds:Scopes></tds:SetScopes>", "",
       SOAP_TAG_MISMATCH},
      {"RequestChildWithContent",
       std::string("<tds:SetScopes><x:U ") + kX + " id=\"a\"><x:V>1</x:V></x:U></tds:SetScopes>", "", SOAP_TAG_MISMATCH},
      {"HeaderBlock", "<tds:GetDeviceInformation/>", std::string("<x:U ") + kX + " id=\"h\"><x:a/></x:U>",
       SOAP_TAG_MISMATCH},
      // Below the first level an id is nothing special.
      {"Grandchild", std::string("<tds:SetScopes><x:U ") + kX + "><x:V id=\"a\">1</x:V></x:U><tds:Scopes>s</tds:Scopes>"
                     "</tds:SetScopes>", "", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = exchange(soap12(c.body, "", c.header));
    EXPECT_EQ(r.rc, c.error) << r.response;
    EXPECT_EQ(r.requests, c.error ? 0 : 1);
    EXPECT_EQ(count(r.response, "<SOAP-ENV:Fault"), c.error ? 1 : 0);
  }
}

TEST(SkipElement, ConsumesExactlyOneElement) {
  // Called directly at the start of each sibling: each call takes one sibling
  // whole, and the end tag of the parent is reported as 6.
  Context ctx(std::string("<w ") + kX + "><x:a k=\"v\"><x:b>1<x:c/></x:b>2</x:a>" + nested(50) + "<x:d/>tail</w>");
  ASSERT_EQ(ctx.begin(), 0);
  ASSERT_EQ(soap_element_begin_in(ctx.soap, "w", 0, nullptr), 0);
  EXPECT_EQ(soap_ignore_element(ctx.soap), 0);  // x:a
  EXPECT_EQ(soap_ignore_element(ctx.soap), 0);  // the 50-deep x:n
  ASSERT_EQ(soap_element_begin_in(ctx.soap, "x:d", 0, nullptr), 0);  // x:d is next, untouched
  EXPECT_EQ(soap_ignore_element(ctx.soap), SOAP_NO_TAG);
  EXPECT_EQ(soap_element_end_in(ctx.soap, "w"), 0);
  EXPECT_EQ(loopmark, 0);
  EXPECT_EQ(isdeathloop, 0);
}

TEST(SkipElement, IdCarryingElementIsRefusedInPlace) {
  Context ctx(std::string("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\">"
                          "<SOAP-ENV:Body><w ") + kX + "><x:a id=\"no\"><x:b>1</x:b></x:a></w></SOAP-ENV:Body></SOAP-ENV:Envelope>");
  ASSERT_EQ(ctx.begin(), 0);
  ASSERT_EQ(soap_envelope_begin_in(ctx.soap), 0);
  ASSERT_EQ(soap_body_begin_in(ctx.soap), 0);
  ASSERT_EQ(soap_element_begin_in(ctx.soap, "w", 0, nullptr), 0);
  // Called by a host or the runtime on an element nobody has peeked at yet, the
  // skipper must refuse it (3) and leave it in place, not report success.
  int rc = soap_ignore_element(ctx.soap);
  EXPECT_EQ(rc, SOAP_TAG_MISMATCH);
  EXPECT_EQ(soap_element_begin_in(ctx.soap, "x:a", 0, nullptr), 0);  // still there
}

TEST(SkipElement, SoapEnvelopeElementsAreRefused) {
  Context ctx(std::string("<w ") + kX +
              " xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\"><SOAP-ENV:Body/><x:a/></w>");
  ASSERT_EQ(ctx.begin(), 0);
  ASSERT_EQ(soap_element_begin_in(ctx.soap, "w", 0, nullptr), 0);
  EXPECT_EQ(soap_ignore_element(ctx.soap), SOAP_TAG_MISMATCH);
}

// Each thread serves its own context; the skipper shares nothing, so every
// thread gets the single-threaded result every time.
TEST_F(Served, ConcurrentSkippingGivesTheSameResults) {
  std::string unknown;
  for (const Unknown &u : unknown_elements()) unknown += u.xml;
  const std::string header =
      unknown + "<wsa5:To xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\">http://cam/onvif</wsa5:To>" + unknown;
  const std::string body = "<tds:SetScopes>" + unknown + "<tds:Scopes>a</tds:Scopes>" + unknown +
                           "<tds:Scopes>b</tds:Scopes></tds:SetScopes>";
  const std::string request = soap12(body, "", header);
  set_hook("tds:SetScopes", [](struct soap *soap, void *rq, void *) {
    auto *s = static_cast<_tds__SetScopes *>(rq);
    bool ok = s && s->__sizeScopes == 2 && std::string(s->Scopes[0]) == "a" && std::string(s->Scopes[1]) == "b" &&
              soap->header && soap->header->wsa5__To && std::string(soap->header->wsa5__To) == "http://cam/onvif";
    return ok ? 0 : soap_receiver_fault(soap, "wrong request", nullptr);
  });
  const Result expected = exchange(request);
  ASSERT_EQ(expected.rc, 0) << expected.response;
  const std::string expected_body = body_of(expected.response);

  constexpr int kThreads = 8, kRounds = 50;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        Result r = exchange(request);
        if (r.rc != 0 || body_of(r.response) != expected_body) ++mismatches[t];
      }
    });
  for (auto &t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  EXPECT_EQ(loopmark, 0);
  EXPECT_EQ(isdeathloop, 0);
}

// Hostile nesting ends with an error from the runtime's nesting bound, never
// with a stack overflow; with the bound raised the skipper, which does not
// recurse, still takes the element whole.
TEST_F(Served, DeepNesting) {
  constexpr int kDepth = 100000;
  const std::string deep = std::string("<x:U ") + kX + ">" + nested(kDepth) + "</x:U>";
  struct Case {
    const char *name;
    std::string body, header;
  } cases[] = {
      {"InBody", "<tds:SetScopes>" + deep + "<tds:Scopes>s</tds:Scopes></tds:SetScopes>", ""},
      {"InHeader", "<tds:SetScopes><tds:Scopes>s</tds:Scopes></tds:SetScopes>", deep},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string request = soap12(c.body, "", c.header);
    Result bounded = exchange(request);
    EXPECT_NE(bounded.rc, 0);
    EXPECT_EQ(bounded.requests, 0);
    EXPECT_EQ(count(bounded.response, "<SOAP-ENV:Fault"), 1) << bounded.response.substr(0, 2000);

    Result raised = exchange(request, {.setup = [](struct soap *soap) { soap->maxlevel = 4 * kDepth; }});
    EXPECT_EQ(raised.rc, 0) << raised.response.substr(0, 2000);
    EXPECT_EQ(raised.requests, 1);
  }
}

// A record type that nests itself (the fault Code's Subcode) read from a
// hostile document: the nesting bound stops the recursive reader.
TEST(DeepNesting, RecursiveFaultCode) {
  constexpr int kDepth = 100000;
  std::string open, close;
  for (int i = 0; i < kDepth; ++i) {
    open += "<SOAP-ENV:Subcode><SOAP-ENV:Value>x:v</SOAP-ENV:Value>";
    close += "</SOAP-ENV:Subcode>";
  }
  Context ctx("<SOAP-ENV:Fault xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:x=\"urn:test:x\">"
              "<SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>" +
              open + close + "</SOAP-ENV:Code></SOAP-ENV:Fault>");
  ASSERT_EQ(ctx.begin(), 0);
  EXPECT_EQ(soap_getfault(ctx.soap), 1);
  EXPECT_EQ(ctx.soap->error, SOAP_LEVEL);
  EXPECT_EQ(ctx.soap->fault, nullptr);
}

}  // namespace
