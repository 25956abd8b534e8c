// SPDX-License-Identifier: MIT
// What the analytics and receiver request readers hand to the handlers:
// module and rule lists in document order (empty ones too, in strict mode),
// name lists, the configuration token's bound, what strict mode refuses in
// a module or rule; and the dispatch by action before any other service.
#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <string>

#include "support/fixture.h"
#include "support/records.h"
#include "vesk/analytics.h"
#include "vesk/receiver.h"

using namespace vesk_test;

namespace {

const std::string kNs = " xmlns:tan=\"http://www.onvif.org/ver20/analytics/wsdl\""
                        " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:x=\"urn:test:x\"";
const std::string kAnalyticsAction = kRoot + "ver20/analytics/wsdl/";
const std::string kToken = "<tan:ConfigurationToken>VA_1</tan:ConfigurationToken>";

std::string el(const std::string &op, const std::string &content = "") { return element("tan:" + op, kNs, content); }
std::string config(const std::string &tag, const std::string &attrs, const std::string &content) {
  return "<tan:" + tag + attrs + ">" + content + "</tan:" + tag + ">";
}

TEST_F(Served, AnalyticsModulesAreReadInDocumentOrder) {
  const std::string modules =
      config("AnalyticsModule", " Name=\"B\" Type=\"tt:CellMotionEngine\"",
             "<tt:Parameters><tt:SimpleItem Name=\"Sensitivity\" Value=\"7\"/></tt:Parameters>") +
      config("AnalyticsModule", " xmlns:o=\"urn:other\" Name=\"A\" Type=\"o:Other\"", "<tt:Parameters/>");
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    Result r = request<_tan__CreateAnalyticsModules>(
        "tanae:CreateAnalyticsModules", el("CreateAnalyticsModules", kToken + modules),
        [](auto *rq) {
          EXPECT_STREQ(rq->ConfigurationToken, "VA_1");
          ASSERT_EQ(rq->__sizeAnalyticsModule, 2);
          EXPECT_STREQ(rq->AnalyticsModule[0].Name, "B");
          EXPECT_STREQ(rq->AnalyticsModule[0].Type, "tt:CellMotionEngine");
          ASSERT_NE(rq->AnalyticsModule[0].Parameters, nullptr);
          ASSERT_EQ(rq->AnalyticsModule[0].Parameters->__sizeSimpleItem, 1);
          EXPECT_STREQ(rq->AnalyticsModule[0].Parameters->SimpleItem[0].Value, "7");
          EXPECT_STREQ(rq->AnalyticsModule[1].Name, "A");
          // A type in a namespace the table does not know keeps its URI.
          EXPECT_STREQ(rq->AnalyticsModule[1].Type, "\"urn:other\":Other");
        },
        strict);
    EXPECT_EQ(r.rc, 0) << r.response;
  }
}

TEST_F(Served, AnalyticsListsMayBeEmptyAndNamesKeepTheirOrder) {
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    Result none = request<_tan__CreateRules>("tanre:CreateRules", el("CreateRules", kToken),
                                             [](auto *rq) { EXPECT_EQ(rq->__sizeRule, 0); }, strict);
    EXPECT_EQ(none.rc, 0) << none.response;
    EXPECT_EQ(count(none.response, "<tan:CreateRulesResponse/>") + count(none.response, "<tan:CreateRulesResponse></tan:CreateRulesResponse>"), 1)
        << none.response;
  }
  const std::string long_name(300, 'n');
  Result two = request<_tan__DeleteAnalyticsModules>(
      "tanae:DeleteAnalyticsModules",
      el("DeleteAnalyticsModules", kToken + "<tan:AnalyticsModuleName>second</tan:AnalyticsModuleName>"
                                            "<tan:AnalyticsModuleName>" + long_name + "</tan:AnalyticsModuleName>"),
      [&](auto *rq) {
        ASSERT_EQ(rq->__sizeAnalyticsModuleName, 2);
        EXPECT_STREQ(rq->AnalyticsModuleName[0], "second");
        EXPECT_EQ(rq->AnalyticsModuleName[1], long_name);  // no length limit
      });
  EXPECT_EQ(two.rc, 0) << two.response;
  Result rules = request<_tan__DeleteRules>(
      "tanre:DeleteRules", el("DeleteRules", "<tan:RuleName>b</tan:RuleName>" + kToken + "<tan:RuleName>a</tan:RuleName>"),
      [](auto *rq) {
        ASSERT_EQ(rq->__sizeRuleName, 2);
        EXPECT_STREQ(rq->RuleName[0], "b");
        EXPECT_STREQ(rq->RuleName[1], "a");
      });
  EXPECT_EQ(rules.rc, 0) << rules.response;
}

// What fails the read, before any handler runs.
TEST_F(Served, AnalyticsReadFailures) {
  struct Case {
    const char *name;
    std::string body;
    bool strict;
    int error;
  };
  const std::string params = "<tt:Parameters/>";
  const Case cases[] = {
      {"TokenOf65", el("GetRules", "<tan:ConfigurationToken>" + std::string(65, 't') + "</tan:ConfigurationToken>"),
       false, SOAP_LENGTH},
      {"NoTokenStrict", el("GetAnalyticsModules"), true, SOAP_OCCURS},
      {"NoTypeStrict", el("ModifyRules", kToken + config("Rule", " Name=\"R\"", params)), true, SOAP_REQUIRED},
      {"NoNameStrict", el("CreateRules", kToken + config("Rule", " Type=\"tt:LineDetector\"", params)), true,
       SOAP_REQUIRED},
      {"NoParametersStrict", el("CreateAnalyticsModules", kToken + config("AnalyticsModule",
                                                                          " Name=\"M\" Type=\"tt:CellMotionEngine\"", "")),
       true, SOAP_OCCURS},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    last_operation.clear();
    Result r = exchange(soap12(c.body), {.strict = c.strict});
    EXPECT_EQ(r.error, c.error) << r.response;
    EXPECT_EQ(last_operation, "");
  }
  // Outside strict mode a module without its parts reaches the handler.
  Result lax = request<_tan__CreateAnalyticsModules>(
      "tanae:CreateAnalyticsModules", el("CreateAnalyticsModules", config("AnalyticsModule", "", "")), [](auto *rq) {
        EXPECT_EQ(rq->ConfigurationToken, nullptr);
        ASSERT_EQ(rq->__sizeAnalyticsModule, 1);
        EXPECT_EQ(rq->AnalyticsModule[0].Name, nullptr);
        EXPECT_EQ(rq->AnalyticsModule[0].Type, nullptr);
        EXPECT_EQ(rq->AnalyticsModule[0].Parameters, nullptr);
      });
  EXPECT_EQ(lax.rc, 0) << lax.response;
  // This runtime converts a type of an undeclared prefix to one of the empty
  // namespace URI: the handler sees a type no namespace binds (and refuses
  // it as unknown).
  Result undeclared = request<_tan__CreateRules>(
      "tanre:CreateRules", el("CreateRules", kToken + config("Rule", " Name=\"R\" Type=\"nope:LineDetector\"", params)),
      [](auto *rq) {
        ASSERT_EQ(rq->__sizeRule, 1);
        EXPECT_STREQ(rq->Rule[0].Type, "\"\":LineDetector");
      },
      true);
  EXPECT_EQ(undeclared.rc, 0) << undeclared.response;
}

// The analytics rows come first in the table: their action picks them, and
// the body must then be their request.
TEST_F(Served, AnalyticsActionPicksTheOperation) {
  last_operation.clear();
  Result r = exchange(soap12(el("GetAnalyticsModules", kToken), kAnalyticsAction + "GetRules"));
  EXPECT_EQ(r.error, SOAP_TAG_MISMATCH) << r.response;
  EXPECT_EQ(last_operation, "");
  r = exchange(soap12(el("GetRules", kToken), kAnalyticsAction + "GetRules"));
  EXPECT_EQ(r.rc, 0) << r.response;
  EXPECT_EQ(last_operation, "tanre:GetRules");
  r = exchange(soap12(el("GetServiceCapabilities"), kAnalyticsAction + "GetServiceCapabilities"));
  EXPECT_EQ(r.rc, 0) << r.response;
  EXPECT_EQ(last_operation, "tanae:GetServiceCapabilities");
  // By element alone, the analytics capabilities and not another service's.
  r = exchange(soap12(el("GetServiceCapabilities")));
  EXPECT_EQ(r.rc, 0) << r.response;
  EXPECT_EQ(last_operation, "tanae:GetServiceCapabilities");
}

TEST_F(Served, ReceiverTokenIsBounded) {
  const std::string ns = " xmlns:trv=\"http://www.onvif.org/ver10/receiver/wsdl\"";
  Result r = request<_trv__GetReceiver>(
      "trv:GetReceiver", element("trv:GetReceiver", ns, "<trv:ReceiverToken>R1</trv:ReceiverToken>"),
      [](auto *rq) { EXPECT_STREQ(rq->ReceiverToken, "R1"); }, true);
  EXPECT_EQ(r.rc, 0) << r.response;
  r = exchange(soap12(element("trv:GetReceiver", ns, "<trv:ReceiverToken>" + std::string(65, 'r') + "</trv:ReceiverToken>")));
  EXPECT_EQ(r.error, SOAP_LENGTH) << r.response;
  r = exchange(soap12(element("trv:GetReceiver", ns)), {.strict = true});
  EXPECT_EQ(r.error, SOAP_OCCURS) << r.response;
}

}  // namespace
