// SPDX-License-Identifier: MIT
// The analytics and receiver handlers over the simulated camera, driven
// through the library's serve loop in memory as a client reaches them: every
// operation by action and by element with a schema-valid answer, the
// descriptions against what Create accepts, the faults, all-or-nothing
// changes, the motion events following the cell motion module, the
// receivers and the access classes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "host/auth/access.h"
#include "host/sim/analytics_state.h"
#include "host/auth/auth.h"
#include "host/sim/events_engine.h"
#include "host/sim/reset.h"
#include "host/tests/support.h"

namespace {

using vesk_camera::Analytics;
using vesk_camera::EventEngine;
using vesk_test::attribute;
using vesk_test::element;
using vesk_test::elements;
using vesk_test::has;
using vesk_test::Reply;

// Both roots end in a slash, so that root plus operation name gives the full action URI:
// kAnalyticsRoot + "GetRules" is ".../analytics/wsdl/GetRules".
constexpr const char *kAnalyticsRoot = "http://www.onvif.org/ver20/analytics/wsdl/";
constexpr const char *kReceiverRoot = "http://www.onvif.org/ver10/receiver/wsdl/";
// Names the video analytics configuration that these requests work on. It goes first in an
// operation's content, ahead of the modules, rules or names. The refusal cases leave it out or put
// an unknown token in its place to get ter:NoConfig.
const std::string kToken = "<tan:ConfigurationToken>VideoAnalyticsConfig_1</tan:ConfigurationToken>";

// A SOAP 1.2 request to the analytics or receiver service; `action` (a full
// URI) goes in the content type; `header` carries the header blocks.
Reply send(const std::string &body, const std::string &action = "", const std::string &header = "") {
  // The prefixes of five services are declared because the tests also send media, event and device
  // operations through this helper. "wsnt" is not among them, so a body that uses it declares it
  // itself.
  vesk_test::Request r;
  r.xmlns = " xmlns:tan=\"http://www.onvif.org/ver20/analytics/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\""
            " xmlns:trv=\"http://www.onvif.org/ver10/receiver/wsdl\" xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\""
            " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\"";
  // The path stays that of the analytics service even for receiver, media, event and device
  // bodies. The tests therefore count on the handler being chosen by action or body element, not
  // by path.
  r.path = "/onvif/analytics_service";
  // With an empty action nothing but the body element tells which operation is meant, which is how
  // the "by element" pass works.
  r.http_action = action;
  r.header = header;
  // A new context per call, so what carries over from one request to the next is the simulated
  // camera's state. Security is on, and AccessClasses depends on that: with users configured, a
  // request without a token gets 401.
  vesk_test::Context context;
  context.security = true;
  return vesk_test::serve(vesk_test::post(body, r), context);
}

// Both conditions count: the status and the absence of the word "Fault" anywhere in the body. A
// module or rule whose name contains that word would make a good answer look refused.
bool ok(const Reply &r) { return r.status == 200 && !has(r.body, "Fault"); }

// The subcode and nested subcode of a SOAP 1.2 fault, "subcode/detail".
std::string fault_of(const Reply &r) {
  // The values come in document order: v[0] is the SOAP code, v[1] the subcode and v[2] the nested
  // subcode. The last two give, for example, "ter:InvalidArgVal/ter:NoConfig". With fewer than
  // three values the whole body is returned behind "(no fault)", so that a failed comparison shows
  // what the camera really answered.
  std::vector<std::string> v = elements(r.body, "SOAP-ENV:Value");
  return v.size() >= 3 ? v[1] + "/" + v[2] : "(no fault) " + r.body;
}

// Empty content gives the self-closing form: op("GetSupportedRules") is a request with no
// configuration token at all, which the NoConfiguration case relies on.
std::string op(const std::string &name, const std::string &content = "") {
  return content.empty() ? "<tan:" + name + "/>" : "<tan:" + name + ">" + content + "</tan:" + name + ">";
}
// A module or rule element `tag` with simple items {name, value} and
// element items {name, literal XML}.
std::string config(const std::string &tag, const std::string &name, const std::string &type,
                   const std::vector<std::pair<std::string, std::string>> &items,
                   const std::vector<std::pair<std::string, std::string>> &element_items = {}) {
  // Names, values and XML are pasted in unescaped, so callers must pass text that is already valid
  // XML. tt:Parameters is written even when both lists are empty; the camera then fills in its
  // defaults.
  std::string s = "<tan:" + tag + " Name=\"" + name + "\" Type=\"" + type + "\"><tt:Parameters>";
  // The lists are vectors of pairs, not maps, so that a name can be sent twice and the order is
  // kept. The ItemTwice refusal needs exactly that.
  for (const auto &[n, v] : items) s += "<tt:SimpleItem Name=\"" + n + "\" Value=\"" + v + "\"/>";
  for (const auto &[n, xml] : element_items) s += "<tt:ElementItem Name=\"" + n + "\">" + xml + "</tt:ElementItem>";
  return s + "</tt:Parameters></tan:" + tag + ">";
}
// A tt:Polyline or tt:Polygon (`tag`) of the points "x y" as the host
// writes them.
std::string shape(const std::string &tag, const std::vector<std::pair<std::string, std::string>> &points) {
  // The coordinates are strings, so a test decides their spelling: "+0.10" can be sent to see it
  // come back as "0.1". With numbers already in the host's own form, the same string serves as the
  // request and as the text to look for in the answer.
  std::string s = "<tt:" + tag + ">";
  for (const auto &[x, y] : points) s += "<tt:Point x=\"" + x + "\" y=\"" + y + "\"/>";
  return s + "</tt:" + tag + ">";
}
// The sensitivity is text so that values which are no integer, such as "high" or "5.5", can be
// sent as well.
std::string module(const std::string &name, const std::string &sensitivity = "50") {
  return config("AnalyticsModule", name, "tt:CellMotionEngine", {{"Sensitivity", sensitivity}});
}
// Joins the Name attributes of the `tag` elements with commas in the order of the answer, such as
// "Field,Door,Yard". The result is empty when there are none, and also when the answer is a fault,
// so a caller that expects an empty list must check ok() first.
std::string names(const Reply &r, const std::string &tag) {
  std::string out;
  // The blank after the tag keeps a longer element name with the same beginning from matching:
  // "<tan:Rule " does not find "<tan:RuleName>". Stepping on by one character moves the search
  // past the element just read.
  for (size_t at = 0; (at = r.body.find("<tan:" + tag + " ", at)) != std::string::npos; ++at)
    out += (out.empty() ? "" : ",") + attribute(r.body.substr(at), "tan:" + tag, "Name");
  return out;
}

// A pull point subscription on the rule engine's topics, made with the
// handler's security on; take() pulls what waits there at once (up to ten
// messages).
struct RuleEngineSubscription {
  // Holds the namespace and path of the subscription's own endpoint; subscribe_to_rule_engine
  // fills both in from the address the camera returned.
  vesk_test::Request pull;
  vesk_test::Context context;

  // The timeout of zero makes the pull return at once, with or without messages, so a caller that
  // waits for an event has to poll.
  Reply take() const {
    return vesk_test::serve(vesk_test::post("<tev:PullMessages><tev:Timeout>PT0S</tev:Timeout><tev:MessageLimit>10"
                                            "</tev:MessageLimit></tev:PullMessages>",
                                            pull),
                            context);
  }
};
// Fills *out (under ASSERT_NO_FATAL_FAILURE: a refused subscription ends the
// test).
void subscribe_to_rule_engine(RuleEngineSubscription *out) {
  // "//." after the topic takes in everything below RuleEngine. The motion alarm under VideoSource
  // is outside it, so a subscriber sees the cell motion state but not the alarm, and the tests can
  // count messages on that basis.
  Reply created = send("<tev:CreatePullPointSubscription><tev:Filter><wsnt:TopicExpression "
                       "xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\" "
                       "Dialect=\"http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet\">tns1:RuleEngine//."
                       "</wsnt:TopicExpression></tev:Filter></tev:CreatePullPointSubscription>");
  // A failed ASSERT returns from this function alone and needs a void return type, hence the out
  // parameter. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with an
  // unfilled subscription.
  ASSERT_TRUE(ok(created)) << created.body;
  const std::string address = element(created.body, "wsa5:Address");
  out->pull.xmlns = " xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\"";
  // Cuts scheme, host and port off the address and keeps the part from "/onvif/" on, since the
  // requests are served in memory and need just the path. The address must contain "/onvif/":
  // substr throws otherwise.
  out->pull.path = address.substr(address.find("/onvif/"));
  out->context.security = true;
}

// The simulated camera is one object shared by the tests, so it is reset both before and after
// each of them. The hard reset gives the state the cases below build on: one module "CellMotion"
// with sensitivity 50 and one rule "Field". Users are cleared as well, because a leftover user
// would make the requests without a token fail elsewhere.
class Analyzed : public ::testing::Test {
 protected:
  void SetUp() override { vesk_test::sim().reset(vesk_camera::ResetKind::kHard); }
  void TearDown() override {
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    vesk_test::accounts().clear_users();
  }
  // Collects bodies for one validator run at the end instead of one run per answer. GoogleTest
  // makes a new fixture object for each test, so the list starts empty.
  void keep(const Reply &r) { answers.push_back(r.body); }
  // Belongs at the very end of a test. Without a validator GTEST_SKIP returns from this helper and
  // marks the test as skipped, yet the statements after the call would still run. Failures
  // recorded before it still make the test fail.
  void expect_valid(const std::string &name) {
    if (!vesk_test::have_validator()) GTEST_SKIP() << "no schema validator";
    vesk_test::Validation v = vesk_test::validate(name, answers);
    EXPECT_EQ(v.rc, 0) << v.report;
  }
  std::vector<std::string> answers;
};

// Every operation by its action and again by its element alone, each
// answered by its own response, and every answer schema-valid.
TEST_F(Analyzed, EveryOperationByActionAndByElement) {
  // A step of one sequence, not an independent case: the outcome depends on what the earlier steps
  // left behind.
  struct Case {
    const char *root, *name;
    std::string body, response;
  };
  // The same rule is created and later modified, so name and type must agree between the two: a
  // modification that changes the type is refused.
  const std::string rule = config("Rule", "Line", "tt:LineDetector", {{"Direction", "Left"}});
  // The order is part of the test. CellMotion is modified and deleted before it is created again,
  // since a second module next to it would be refused as one too many. "Line" is created, read,
  // modified and deleted. The list thus ends with the names it began with, and the second pass can
  // run it again.
  const Case cases[] = {
      {kAnalyticsRoot, "GetServiceCapabilities", op("GetServiceCapabilities"), "tan:GetServiceCapabilitiesResponse"},
      {kAnalyticsRoot, "GetSupportedAnalyticsModules", op("GetSupportedAnalyticsModules", kToken),
       "tan:GetSupportedAnalyticsModulesResponse"},
      {kAnalyticsRoot, "GetAnalyticsModules", op("GetAnalyticsModules", kToken), "tan:GetAnalyticsModulesResponse"},
      {kAnalyticsRoot, "ModifyAnalyticsModules", op("ModifyAnalyticsModules", kToken + module("CellMotion", "70")),
       "tan:ModifyAnalyticsModulesResponse"},
      {kAnalyticsRoot, "DeleteAnalyticsModules",
       op("DeleteAnalyticsModules", kToken + "<tan:AnalyticsModuleName>CellMotion</tan:AnalyticsModuleName>"),
       "tan:DeleteAnalyticsModulesResponse"},
      {kAnalyticsRoot, "CreateAnalyticsModules", op("CreateAnalyticsModules", kToken + module("CellMotion")),
       "tan:CreateAnalyticsModulesResponse"},
      {kAnalyticsRoot, "GetSupportedRules", op("GetSupportedRules", kToken), "tan:GetSupportedRulesResponse"},
      {kAnalyticsRoot, "CreateRules", op("CreateRules", kToken + rule), "tan:CreateRulesResponse"},
      {kAnalyticsRoot, "GetRules", op("GetRules", kToken), "tan:GetRulesResponse"},
      {kAnalyticsRoot, "ModifyRules", op("ModifyRules", kToken + rule), "tan:ModifyRulesResponse"},
      {kAnalyticsRoot, "DeleteRules", op("DeleteRules", kToken + "<tan:RuleName>Line</tan:RuleName>"),
       "tan:DeleteRulesResponse"},
      {kReceiverRoot, "GetServiceCapabilities", "<trv:GetServiceCapabilities/>", "trv:GetServiceCapabilitiesResponse"},
      {kReceiverRoot, "GetReceivers", "<trv:GetReceivers/>", "trv:GetReceiversResponse"},
      {kReceiverRoot, "GetReceiver", "<trv:GetReceiver><trv:ReceiverToken>Receiver_2</trv:ReceiverToken></trv:GetReceiver>",
       "trv:GetReceiverResponse"},
  };
  for (bool by_action : {true, false}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + (by_action ? " by action" : " by element"));
      Reply r = send(c.body, by_action ? std::string(c.root) + c.name : "");
      // Stops at the first failure, because the later steps need the change this one makes.
      ASSERT_TRUE(ok(r)) << r.body;
      // The response has to be the first thing in the body. The prefix is part of the comparison,
      // so the two GetServiceCapabilities operations cannot be mistaken for each other: one
      // answers with "tan:", the other with "trv:".
      EXPECT_TRUE(has(r.body, "<SOAP-ENV:Body><" + c.response)) << r.body;
      keep(r);
    }
  }
  expect_valid("analytics_operations");
}

// Each description lists exactly the parameters Create accepts: every
// described item with a valid value is taken, an item it does not describe
// is refused.
TEST_F(Analyzed, DescriptionsMatchWhatCreateAccepts) {
  // The names that differ between modules and rules, so that one loop can test both: the operation
  // that describes the types, the element of one description, the operation that creates, its
  // element and the fault for a bad parameter.
  struct Side {
    const char *supported, *description, *create, *tag, *invalid;
  };
  const Side sides[] = {
      {"GetSupportedAnalyticsModules", "tt:AnalyticsModuleDescription", "CreateAnalyticsModules", "AnalyticsModule",
       "ter:InvalidArgVal/ter:InvalidModule"},
      {"GetSupportedRules", "tt:RuleDescription", "CreateRules", "Rule", "ter:InvalidArgVal/ter:InvalidRule"},
  };
  // A valid value for each described simple and element item type.
  auto sample = [](const std::string &type) -> std::string {
    // The samples differ from the camera's defaults: 10 instead of 50, "Right" instead of "Any",
    // and other points than the default line and square. Read back at the end, they prove that the
    // sent value was stored and not a default. They are also in the form the host writes, so the
    // text can be compared as it is.
    if (type == "xsd:integer") return "10";
    if (type == "tt:Polyline") return shape("Polyline", {{"-0.25", "0.75"}, {"0.75", "0.75"}});
    if (type == "tt:Polygon") return shape("Polygon", {{"-0.25", "0.75"}, {"0.75", "0.75"}, {"0.75", "-0.25"}});
    return "Right";  // the line's direction, the one text parameter
  };
  // Counts over both sides, while n below starts again for each side.
  int described = 0;
  for (const Side &side : sides) {
    SCOPED_TRACE(side.supported);
    // Each side starts empty, so that no limit is in the way.
    vesk_test::sim().analytics.visit([](vesk_camera::AnalyticsState &s) {
      // Changes the state directly, past the handlers. With the default CellMotion still there,
      // creating "All0" would fail with TooManyModules.
      s.modules.clear();
      s.rules.clear();
      return 0;
    });
    Reply d = send(op(side.supported, kToken));
    ASSERT_TRUE(ok(d)) << d.body;
    keep(d);
    EXPECT_TRUE(has(d.body, "ContentSchemaLocation>http://www.onvif.org/ver10/schema/onvif.xsd<")) << d.body;
    // The search text runs up to the opening quote of the Name attribute, so the type begins right
    // behind it: for <tt:RuleDescription Name="tt:LineDetector" the text up to the next quote is
    // "tt:LineDetector".
    const std::string open = std::string("<") + side.description + " Name=\"";
    int n = 0;
    for (size_t at = 0; (at = d.body.find(open, at)) != std::string::npos; ++at, ++n) {
      const std::string type = d.body.substr(at + open.size(), d.body.find('"', at + open.size()) - at - open.size());
      // The description is cut off at its own end tag. Without that limit the parameters of the
      // next type could be read as belonging to this one.
      const size_t end = d.body.find(std::string("</") + side.description + ">", at);
      const std::string params = element(d.body.substr(at, end - at), "tt:Parameters");
      std::vector<std::pair<std::string, std::string>> items[2];  // simple, element
      const char *kinds[2] = {"tt:SimpleItemDescription", "tt:ElementItemDescription"};
      for (int kind : {0, 1}) {
        const std::string open_item = std::string("<") + kinds[kind] + " ";
        for (size_t p = 0; (p = params.find(open_item, p)) != std::string::npos; ++p) {
          // attribute() is handed the text from this item on, so that it reads this item's Name
          // and Type and not those of the first item in the list.
          std::string one = params.substr(p);
          items[kind].push_back({attribute(one, kinds[kind], "Name"), sample(attribute(one, kinds[kind], "Type"))});
        }
      }
      // A type with no described items at all would pass the checks below without proving
      // anything.
      EXPECT_FALSE(items[0].empty() && items[1].empty()) << type;
      // The number keeps the names apart within a side: two rules both called "All" would end in
      // RuleAlreadyExistent.
      const std::string name = "All" + std::to_string(n);
      // Sends the described items together in one request, so it also shows that they can be
      // combined.
      Reply made = send(op(side.create, kToken + config(side.tag, name, type, items[0], items[1])));
      EXPECT_TRUE(ok(made)) << type << "\n" << made.body;
      // An item it does not describe, or a described one of the other kind.
      std::vector<std::vector<std::pair<std::string, std::string>>> wrong[2];
      // Builds lists that must be refused; wrong[0] replaces the simple items and wrong[1] the
      // element items. For the line detector, wrong[0] holds {Direction, Undescribed} and
      // {Segments = "1"}, while wrong[1] holds {Segments, Undescribed} and {Direction as a
      // polygon}. That makes four requests for this type.
      wrong[0].push_back(items[0]);
      wrong[0].back().push_back({"Undescribed", "1"});
      wrong[1].push_back(items[1]);
      wrong[1].back().push_back({"Undescribed", sample("tt:Polyline")});
      for (const auto &item : items[0]) wrong[1].push_back({{item.first, sample("tt:Polygon")}});
      for (const auto &item : items[1]) wrong[0].push_back({{item.first, "1"}});
      for (int kind : {0, 1}) {
        for (const auto &list : wrong[kind]) {
          // The half that is not under test keeps its valid items, so the refusal comes from the
          // wrong list.
          const std::string request = kind ? config(side.tag, "Extra", type, items[0], list)
                                           : config(side.tag, "Extra", type, list, items[1]);
          Reply refused = send(op(side.create, kToken + request));
          // For modules this also fixes the order of the checks: "All0" already takes the one
          // place there is, yet the expected fault is InvalidModule and not TooManyModules, so the
          // parameters are judged first.
          EXPECT_EQ(fault_of(refused), side.invalid) << type << "\n" << request;
        }
      }
      ++described;
    }
    // Without a single description the loop would not have run and nothing would have been
    // checked.
    EXPECT_GT(n, 0);
  }
  EXPECT_EQ(described, 3);  // the cell motion module, the line and the field rules
  // The values come back as taken.
  Reply rules = send(op("GetRules", kToken));
  // The rules were the second side, so the rules made there are still in place and can be read
  // back.
  EXPECT_TRUE(has(rules.body, "<tt:SimpleItem Name=\"Direction\" Value=\"Right\"></tt:SimpleItem>")) << rules.body;
  EXPECT_TRUE(has(rules.body, "<tt:ElementItem Name=\"Segments\">" + sample("tt:Polyline") + "</tt:ElementItem>"))
      << rules.body;
  EXPECT_TRUE(has(rules.body, "<tt:ElementItem Name=\"Field\">" + sample("tt:Polygon") + "</tt:ElementItem>"))
      << rules.body;
  keep(rules);
  expect_valid("analytics_descriptions");
}

// The ONVIF faults, each leaving the configuration as it was.
TEST_F(Analyzed, RefusalsAnswerTheirFaultAndChangeNothing) {
  // `fault` is in the form fault_of returns, subcode and nested subcode joined by a slash.
  struct Case {
    const char *name;
    std::string body, fault;
  };
  const std::string unknown_token = "<tan:ConfigurationToken>Other</tan:ConfigurationToken>";
  // A rule without items is valid by itself, because the defaults fill it. Where it appears in a
  // refused request, the fault therefore comes from the token, the duplicate or the missing rule
  // and not from its parameters.
  const std::string line = config("Rule", "Line", "tt:LineDetector", {});
  // The cases start from the reset state, one module "CellMotion" and one rule "Field", and do not
  // depend on each other as long as a refusal changes nothing. Some mix good and bad on purpose:
  // DeleteUnknownModule names CellMotion before the unknown "Nope", and AllOrNothing puts a valid
  // rule before one with y = -2. A handler that applied the changes one by one would be caught by
  // the comparison after the case.
  const Case cases[] = {
      {"UnknownConfiguration", op("GetAnalyticsModules", unknown_token), "ter:InvalidArgVal/ter:NoConfig"},
      {"UnknownConfigurationForRules", op("CreateRules", unknown_token + line), "ter:InvalidArgVal/ter:NoConfig"},
      {"NoConfiguration", op("GetSupportedRules"), "ter:InvalidArgVal/ter:NoConfig"},
      {"UnknownModuleType", op("CreateAnalyticsModules", kToken + config("AnalyticsModule", "M", "tt:FaceEngine", {})),
       "ter:InvalidArgVal/ter:InvalidModule"},
      {"RuleTypeAsModule", op("CreateAnalyticsModules", kToken + config("AnalyticsModule", "M", "tt:LineDetector", {})),
       "ter:InvalidArgVal/ter:InvalidModule"},
      {"UnknownRuleType", op("CreateRules", kToken + config("Rule", "R", "tt:CellMotionEngine", {})),
       "ter:InvalidArgVal/ter:InvalidRule"},
      {"DuplicateModule", op("CreateAnalyticsModules", kToken + module("CellMotion")),
       "ter:InvalidArgVal/ter:NameAlreadyExistent"},
      {"DuplicateRule", op("CreateRules", kToken + config("Rule", "Field", "tt:FieldDetector", {})),
       "ter:InvalidArgVal/ter:RuleAlreadyExistent"},
      {"NameTwiceInOneRequest", op("CreateRules", kToken + line + line), "ter:InvalidArgVal/ter:RuleAlreadyExistent"},
      {"TooManyModules", op("CreateAnalyticsModules", kToken + module("Second")), "ter:Action/ter:TooManyModules"},
      {"DeleteUnknownModule",
       op("DeleteAnalyticsModules", kToken + "<tan:AnalyticsModuleName>CellMotion</tan:AnalyticsModuleName>"
                                             "<tan:AnalyticsModuleName>Nope</tan:AnalyticsModuleName>"),
       "ter:InvalidArgVal/ter:NameNotExistent"},
      {"DeleteUnknownRule", op("DeleteRules", kToken + "<tan:RuleName>Nope</tan:RuleName>"),
       "ter:InvalidArgVal/ter:RuleNotExistent"},
      {"ModifyUnknownModule", op("ModifyAnalyticsModules", kToken + module("Nope")),
       "ter:InvalidArgVal/ter:NameNotExistent"},
      {"ModifyUnknownRule", op("ModifyRules", kToken + line), "ter:InvalidArgVal/ter:RuleNotExistent"},
      {"ModifyNameTwice", op("ModifyAnalyticsModules", kToken + module("CellMotion", "1") + module("CellMotion", "2")),
       "ter:InvalidArgVal/ter:InvalidModule"},
      {"ModifyChangesType", op("ModifyRules", kToken + config("Rule", "Field", "tt:LineDetector", {})),
       "ter:InvalidArgVal/ter:InvalidRule"},
      {"SensitivityAbove", op("ModifyAnalyticsModules", kToken + module("CellMotion", "101")),
       "ter:InvalidArgVal/ter:InvalidModule"},
      {"SensitivityNotANumber", op("ModifyAnalyticsModules", kToken + module("CellMotion", "high")),
       "ter:InvalidArgVal/ter:InvalidModule"},
      {"SensitivityFraction", op("ModifyAnalyticsModules", kToken + module("CellMotion", "5.5")),
       "ter:InvalidArgVal/ter:InvalidModule"},
      {"ItemTwice", op("ModifyAnalyticsModules", kToken + config("AnalyticsModule", "CellMotion", "tt:CellMotionEngine",
                                                                 {{"Sensitivity", "1"}, {"Sensitivity", "2"}})),
       "ter:InvalidArgVal/ter:InvalidModule"},
      {"ElementItem",
       op("ModifyAnalyticsModules", kToken + "<tan:AnalyticsModule Name=\"CellMotion\" Type=\"tt:CellMotionEngine\">"
                                             "<tt:Parameters><tt:ElementItem Name=\"Layout\"><tt:CellLayout/>"
                                             "</tt:ElementItem></tt:Parameters></tan:AnalyticsModule>"),
       "ter:InvalidArgVal/ter:InvalidModule"},
      // The line and the field are element items, not coordinates as
      // simple items.
      {"CoordinatesAsSimpleItems", op("CreateRules", kToken + config("Rule", "L", "tt:LineDetector", {{"EndX", "0.5"}})),
       "ter:InvalidArgVal/ter:InvalidRule"},
      {"FieldAsSimpleItems", op("CreateRules", kToken + config("Rule", "F", "tt:FieldDetector", {{"Left", "-0.5"}})),
       "ter:InvalidArgVal/ter:InvalidRule"},
      {"DirectionNotOffered", op("CreateRules", kToken + config("Rule", "L", "tt:LineDetector", {{"Direction", "Up"}})),
       "ter:InvalidArgVal/ter:InvalidRule"},
      {"NameTooLong", op("CreateRules", kToken + config("Rule", std::string(65, 'n'), "tt:LineDetector", {})),
       "ter:InvalidArgVal/ter:InvalidRule"},
      {"EmptyName", op("CreateRules", kToken + config("Rule", "", "tt:LineDetector", {})),
       "ter:InvalidArgVal/ter:InvalidRule"},
      {"NoType", op("CreateRules", kToken + "<tan:Rule Name=\"R\"/>"), "ter:InvalidArgVal/ter:InvalidRule"},
      // One bad rule among good ones: none is made.
      {"AllOrNothing", op("CreateRules", kToken + config("Rule", "Good", "tt:LineDetector", {}) +
                                             config("Rule", "Bad", "tt:LineDetector", {},
                                                    {{"Segments", shape("Polyline", {{"0", "0"}, {"0", "-2"}})}})),
       "ter:InvalidArgVal/ter:InvalidRule"},
  };
  // Whole answers are kept for comparison, so that a change of a value or of the order is noticed
  // as well as an added or missing name.
  const std::string modules = send(op("GetAnalyticsModules", kToken)).body;
  const std::string rules = send(op("GetRules", kToken)).body;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = send(c.body);
    EXPECT_EQ(fault_of(r), c.fault);
    // Read again after each case, not once at the end, so that the trace names the case that
    // changed something.
    EXPECT_EQ(send(op("GetAnalyticsModules", kToken)).body, modules);
    EXPECT_EQ(send(op("GetRules", kToken)).body, rules);
  }
}

// The line and the field come as the standard element items, read strictly:
// what is taken comes back as the host writes it, anything else is refused
// by Create and Modify alike and changes nothing.
TEST_F(Analyzed, ElementItemsAreReadStrictly) {
  const std::string ns = "http://www.onvif.org/ver10/schema";
  // Writes n points that zigzag upwards: x is -0.5 and 0.5 in turn, y starts at -1 and rises by
  // 0.125. Even the 17th point lies at y = 1, still in range, so a line of 17 points is refused
  // for their number and not for a coordinate. std::to_string writes six decimals ("-0.500000"),
  // which the host must bring into its shorter form. `pad` goes after each point and serves to
  // blow up the size.
  auto points = [](int n, const char *tag = "tt:Point", const char *pad = "") {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += std::string("<") + tag + " x=\"" + std::to_string(i % 2 ? 0.5 : -0.5) + "\" y=\"" +
           std::to_string(-1 + i / 8.0) + "\"/>" + pad;
    return s;
  };
  auto polyline = [](const std::string &inner) { return "<tt:Polyline>" + inner + "</tt:Polyline>"; };
  auto polygon = [](const std::string &inner) { return "<tt:Polygon>" + inner + "</tt:Polygon>"; };
  // Two points make a valid line but not a valid field. The third one in `triangle` gives the
  // smallest field that is accepted.
  const std::string two = "<tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"0.5\" y=\"0.5\"/>";
  const std::string triangle = two + "<tt:Point x=\"0.5\" y=\"0\"/>";
  // A zigzag of 16 points, -0.5 and 0.5 in turn going up: a line, and with
  // the two ends joined along the left a field.
  std::string zigzag_read;
  // The same zigzag as the camera should write it: "%g" drops trailing zeros, so the second point
  // becomes y="-0.875" and the ninth y="0".
  for (int i = 0; i < 16; ++i) {
    char y[32];
    std::snprintf(y, sizeof y, "%g", -1 + i / 8.0);
    zigzag_read += std::string("<tt:Point x=\"") + (i % 2 ? "0.5" : "-0.5") + "\" y=\"" + y + "\"/>";
  }

  // `xml` is what is sent and `read` what GetRules must show afterwards. They differ where the
  // input uses another spelling, prefix or number form.
  struct Good {
    const char *name, *rule, *item;
    std::string xml, read;
  };
  // Covers the limits that are still accepted: 2 and 16 points for a line, 3 and 16 for a field,
  // and coordinates of exactly -1 and 1. SixteenCorners takes 15 zigzag points, the last at (-0.5,
  // 0.75), and adds (-1, 0.75): the closing edge back to (-0.5, -1) then passes left of the zigzag
  // and crosses nothing. Names count by namespace, not by prefix. Number forms are normalized:
  // "+0.5" and " 5e-1 " become 0.5, "-0" becomes 0 and "-1.0" becomes -1.
  const Good good[] = {
      {"TwoPoints", "Line", "Segments", polyline(two), polyline(two)},
      {"SixteenPoints", "Line", "Segments", polyline(points(16)), polyline(zigzag_read)},
      {"Triangle", "Area", "Field", polygon(triangle), polygon(triangle)},
      {"SixteenCorners", "Area", "Field",
       polygon(points(15) + "<tt:Point x=\"-1\" y=\"0.75\"/>"),
       polygon(zigzag_read.substr(0, zigzag_read.rfind("<tt:Point")) + "<tt:Point x=\"-1\" y=\"0.75\"/>")},
      {"OwnDefaultNamespace", "Line", "Segments",
       "<Polyline xmlns=\"" + ns + "\"><Point x=\"0\" y=\"0\"/><Point x=\"0.5\" y=\"0.5\"></Point></Polyline>",
       polyline(two)},
      {"OwnPrefix", "Area", "Field",
       "<s:Polygon xmlns:s=\"" + ns + "\"><s:Point x=\"0\" y=\"0\"/><s:Point x=\"0.5\" y=\"0.5\"/>"
       "<s:Point xmlns:s=\"" + ns + "\" x=\"0.5\" y=\"0\"/></s:Polygon>",
       polygon(triangle)},
      {"SpacingQuotesAndNumberForms", "Line", "Segments",
       "\n <tt:Polyline >\n <tt:Point y='+0.5' x = ' 5e-1 '/>\t<tt:Point x=\"-0\" y=\"-1.0\" />\n</tt:Polyline >\n",
       polyline("<tt:Point x=\"0.5\" y=\"0.5\"/><tt:Point x=\"0\" y=\"-1\"/>")},
      {"Corners", "Area", "Field", polygon("<tt:Point x=\"-1\" y=\"-1\"/><tt:Point x=\"1\" y=\"-1\"/><tt:Point x=\"1\" y=\"1\"/>"),
       polygon("<tt:Point x=\"-1\" y=\"-1\"/><tt:Point x=\"1\" y=\"-1\"/><tt:Point x=\"1\" y=\"1\"/>")},
  };

  struct Bad {
    const char *name, *rule;
    std::string items;  // the element items, whole
  };
  auto segments = [](const std::string &xml) { return "<tt:ElementItem Name=\"Segments\">" + xml + "</tt:ElementItem>"; };
  auto field = [](const std::string &xml) { return "<tt:ElementItem Name=\"Field\">" + xml + "</tt:ElementItem>"; };
  // The entries go from the number of points and the size over the numbers, attributes and content
  // to namespaces and geometry. Oversized has two good points with 2100 blanks after each, so its
  // size is what is wrong. Reference would read 0.5 once expanded and is still refused. In
  // CrossedField the edges (0,0)-(0.5,0.5) and (0.5,0)-(0,0.5) meet at (0.25,0.25); in
  // FieldThroughACorner the second edge runs back over the first.
  const Bad bad[] = {
      {"OnePoint", "Line", segments(polyline("<tt:Point x=\"0\" y=\"0\"/>"))},
      {"NoPoint", "Line", segments("<tt:Polyline/>")},
      {"SeventeenPoints", "Line", segments(polyline(points(17)))},
      {"TwoCorners", "Area", field(polygon(two))},
      {"SeventeenCorners", "Area", field(polygon(points(17)))},
      {"Oversized", "Line", segments(polyline(points(2, "tt:Point", std::string(2100, ' ').c_str())))},
      {"XOutside", "Line", segments(polyline("<tt:Point x=\"1.5\" y=\"0\"/><tt:Point x=\"0\" y=\"0\"/>"))},
      {"YOutside", "Area", field(polygon("<tt:Point x=\"0\" y=\"-1.01\"/>" + two))},
      {"NaN", "Line", segments(polyline("<tt:Point x=\"NaN\" y=\"0\"/><tt:Point x=\"0\" y=\"0.5\"/>"))},
      {"Infinite", "Line", segments(polyline("<tt:Point x=\"0\" y=\"-INF\"/><tt:Point x=\"0\" y=\"0.5\"/>"))},
      {"EmptyNumber", "Line", segments(polyline("<tt:Point x=\"\" y=\"0\"/><tt:Point x=\"0\" y=\"0.5\"/>"))},
      {"NotANumber", "Line", segments(polyline("<tt:Point x=\"0.5cm\" y=\"0\"/><tt:Point x=\"0\" y=\"0.5\"/>"))},
      {"Hex", "Line", segments(polyline("<tt:Point x=\"0x0\" y=\"0\"/><tt:Point x=\"0\" y=\"0.5\"/>"))},
      {"SignTwice", "Line", segments(polyline("<tt:Point x=\"+-0.5\" y=\"0\"/><tt:Point x=\"0\" y=\"0.5\"/>"))},
      {"Reference", "Line", segments(polyline("<tt:Point x=\"0&#46;5\" y=\"0\"/><tt:Point x=\"0\" y=\"0.5\"/>"))},
      {"MissingY", "Line", segments(polyline("<tt:Point x=\"0.5\"/><tt:Point x=\"0\" y=\"0.5\"/>"))},
      {"MissingX", "Area", field(polygon("<tt:Point y=\"0.5\"/>" + two))},
      {"XTwice", "Line", segments(polyline("<tt:Point x=\"0.5\" x=\"0.1\" y=\"0\"/><tt:Point x=\"0\" y=\"0.5\"/>"))},
      {"ForeignAttribute", "Line", segments(polyline("<tt:Point x=\"0.5\" y=\"0\" z=\"0\"/><tt:Point x=\"0\" y=\"0.5\"/>"))},
      {"AttributeOnShape", "Area", field("<tt:Polygon x=\"0\">" + triangle + "</tt:Polygon>")},
      {"ForeignElement", "Line", segments(polyline(two + "<tt:Extension/>"))},
      {"ChildInPoint", "Line", segments(polyline("<tt:Point x=\"0\" y=\"0\"><tt:Point x=\"1\" y=\"1\"/></tt:Point>"
                                                 "<tt:Point x=\"0.5\" y=\"0.5\"/>"))},
      {"Text", "Line", segments(polyline("along" + two))},
      {"Comment", "Area", field(polygon(two + "<!-- corner -->" + "<tt:Point x=\"0.5\" y=\"0\"/>"))},
      {"CData", "Line", segments(polyline(two + "<![CDATA[x]]>"))},
      {"PolygonForLine", "Line", segments(polygon(triangle))},
      {"PolylineForField", "Area", field(polyline(triangle))},
      {"OtherShape", "Area", field("<tt:Rectangle bottom=\"0\" top=\"1\" right=\"1\" left=\"0\"/>")},
      {"OtherNamespace", "Line", segments("<x:Polyline xmlns:x=\"urn:other\"><x:Point x=\"0\" y=\"0\"/>"
                                          "<x:Point x=\"0.5\" y=\"0.5\"/></x:Polyline>")},
      {"PointInOtherNamespace", "Line", segments(polyline("<tt:Point xmlns:tt=\"urn:other\" x=\"0\" y=\"0\"/>"
                                                          "<tt:Point x=\"0.5\" y=\"0.5\"/>"))},
      {"EndTagDiffers", "Line", segments("<s:Polyline xmlns:s=\"" + ns + "\">" + two + "</tt:Polyline>")},
      {"NoShape", "Line", "<tt:ElementItem Name=\"Segments\"/>"},
      {"ItemTwice", "Line", segments(polyline(two)) + segments(polyline(two))},
      {"UnknownItem", "Line", segments(polyline(two)) + "<tt:ElementItem Name=\"Zone\">" + polygon(triangle) + "</tt:ElementItem>"},
      {"SegmentOfNoLength", "Line", segments(polyline(two + "<tt:Point x=\"0.5\" y=\"0.5\"/>"))},
      {"FlatField", "Area", field(polygon("<tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"0.25\" y=\"0.25\"/>"
                                          "<tt:Point x=\"0.5\" y=\"0.5\"/>"))},
      {"CrossedField", "Area", field(polygon("<tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"0.5\" y=\"0.5\"/>"
                                             "<tt:Point x=\"0.5\" y=\"0\"/><tt:Point x=\"0\" y=\"0.5\"/>"))},
      {"FieldThroughACorner", "Area", field(polygon("<tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"1\" y=\"0\"/>"
                                                    "<tt:Point x=\"0.5\" y=\"0\"/><tt:Point x=\"0.5\" y=\"1\"/>"))},
      {"CornerTwice", "Area", field(polygon(triangle + "<tt:Point x=\"0.5\" y=\"0\"/>"))},
  };

  auto rule = [](const std::string &rule_name, const std::string &items) {
    const char *type = rule_name == "Area" ? "tt:FieldDetector" : "tt:LineDetector";
    return "<tan:Rule Name=\"" + rule_name + "\" Type=\"" + type + "\"><tt:Parameters>" + items +
           "</tt:Parameters></tan:Rule>";
  };
  // Both rules are made without parameters, so they start with the default line and field and give
  // the modifications below something to change.
  ASSERT_TRUE(ok(send(op("CreateRules", kToken + rule("Line", "") + rule("Area", "")))));
  for (const Good &g : good) {
    SCOPED_TRACE(g.name);
    // Modifies the two existing rules instead of creating new ones, so the list keeps its length
    // however many good cases there are.
    Reply r = send(op("ModifyRules", kToken + rule(g.rule, "<tt:ElementItem Name=\"" + std::string(g.item) + "\">" +
                                                           g.xml + "</tt:ElementItem>")));
    ASSERT_TRUE(ok(r)) << r.body;
    Reply rules = send(op("GetRules", kToken));
    EXPECT_TRUE(has(rules.body, "<tt:ElementItem Name=\"" + std::string(g.item) + "\">" + g.read + "</tt:ElementItem>"))
        << rules.body;
    keep(rules);
  }
  // Taken after the good cases, so it holds the shapes they stored last. A bad request that set a
  // rule back to its default would be noticed too.
  const std::string before = send(op("GetRules", kToken)).body;
  for (const Bad &b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(fault_of(send(op("CreateRules", kToken + rule(std::string("New") + b.rule, b.items)))),
              "ter:InvalidArgVal/ter:InvalidRule");
    EXPECT_EQ(fault_of(send(op("ModifyRules", kToken + rule(b.rule, b.items)))), "ter:InvalidArgVal/ter:InvalidRule");
    // Compared inside EXPECT_TRUE, so that a failure prints the short message and not two complete
    // answers.
    EXPECT_TRUE(send(op("GetRules", kToken)).body == before) << "the rules changed";
  }
  expect_valid("analytics_element_items");
}

// Every media profile with the video source carries the analytics
// configuration as it is at the time of the request.
TEST_F(Analyzed, ProfilesCarryTheAnalyticsConfiguration) {
  // "Door" has values other than the defaults, Left instead of Any and an upright line from (0,-1)
  // to (0,1), so the profiles must show what was configured a moment ago.
  ASSERT_TRUE(ok(send(op("CreateRules", kToken + config("Rule", "Door", "tt:LineDetector", {{"Direction", "Left"}},
                                                         {{"Segments", shape("Polyline", {{"0", "-1"}, {"0", "1"}})}})))));
  // The literals use the "tt" prefix for modules and rules, unlike the answers of the analytics
  // service, which write the same elements with "tan".
  const std::string engine =
      "<tt:AnalyticsEngineConfiguration><tt:AnalyticsModule Name=\"CellMotion\" Type=\"tt:CellMotionEngine\">"
      "<tt:Parameters><tt:SimpleItem Name=\"Sensitivity\" Value=\"50\"></tt:SimpleItem></tt:Parameters>"
      "</tt:AnalyticsModule></tt:AnalyticsEngineConfiguration>";
  const std::string door =
      "<tt:Rule Name=\"Door\" Type=\"tt:LineDetector\"><tt:Parameters>"
      "<tt:SimpleItem Name=\"Direction\" Value=\"Left\"></tt:SimpleItem><tt:ElementItem Name=\"Segments\">"
      "<tt:Polyline><tt:Point x=\"0\" y=\"-1\"/><tt:Point x=\"0\" y=\"1\"/></tt:Polyline></tt:ElementItem>"
      "</tt:Parameters></tt:Rule>";
  Reply profiles = send("<trt:GetProfiles/>");
  ASSERT_TRUE(ok(profiles)) << profiles.body;
  keep(profiles);
  // Collects the profile tokens in a lambda that is called on the spot, so the list can be const.
  // Its size is the expected UseCount and its entries drive the GetProfile requests below.
  const std::vector<std::string> tokens = [&] {
    std::vector<std::string> out;
    for (size_t at = 0; (at = profiles.body.find("<trt:Profiles ", at)) != std::string::npos; ++at)
      out.push_back(attribute(profiles.body.substr(at), "trt:Profiles", "token"));
    return out;
  }();
  // With no profiles the loops below would have nothing to check and the test would pass empty.
  ASSERT_FALSE(tokens.empty());
  const std::vector<std::string> configurations = elements(profiles.body, "tt:VideoAnalyticsConfiguration");
  EXPECT_EQ(configurations.size(), tokens.size()) << profiles.body;  // every profile has the video source
  for (const std::string &c : configurations) {
    // The use count equals the number of profiles, since each of them refers to this
    // configuration. The engine follows directly after it, so an element in between would also be
    // noticed.
    EXPECT_TRUE(has(c, "<tt:Name>VideoAnalytics</tt:Name><tt:UseCount>" + std::to_string(tokens.size()) +
                           "</tt:UseCount>" + engine + "<tt:RuleEngineConfiguration>"))
        << c;
    // The rule from the reset must still be there next to the new one; its shape is not compared
    // here.
    EXPECT_TRUE(has(c, "<tt:Rule Name=\"Field\" Type=\"tt:FieldDetector\">")) << c;
    EXPECT_TRUE(has(c, door)) << c;
  }
  EXPECT_TRUE(has(profiles.body, "<tt:VideoAnalyticsConfiguration token=\"VideoAnalyticsConfig_1\">")) << profiles.body;

  // After the rules and modules go, the profiles show the empty engines.
  ASSERT_TRUE(ok(send(op("DeleteRules", kToken + "<tan:RuleName>Field</tan:RuleName><tan:RuleName>Door</tan:RuleName>"))));
  ASSERT_TRUE(ok(send(op("DeleteAnalyticsModules", kToken + "<tan:AnalyticsModuleName>CellMotion</tan:AnalyticsModuleName>"))));
  for (const std::string &token : tokens) {
    SCOPED_TRACE(token);
    Reply one = send("<trt:GetProfile><trt:ProfileToken>" + token + "</trt:ProfileToken></trt:GetProfile>");
    ASSERT_TRUE(ok(one)) << one.body;
    // Deleting the contents does not detach the configuration: name, token and use count stay, and
    // both engine elements are still written, just with nothing in them.
    EXPECT_TRUE(has(one.body, "<tt:VideoAnalyticsConfiguration token=\"VideoAnalyticsConfig_1\"><tt:Name>VideoAnalytics"
                              "</tt:Name><tt:UseCount>" + std::to_string(tokens.size()) + "</tt:UseCount>"
                              "<tt:AnalyticsEngineConfiguration></tt:AnalyticsEngineConfiguration>"
                              "<tt:RuleEngineConfiguration></tt:RuleEngineConfiguration></tt:VideoAnalyticsConfiguration>"))
        << one.body;
    keep(one);
  }
  expect_valid("analytics_profiles");
}

// Create, Modify and Delete change what Get reports, in order, with the
// values in canonical form and the defaults for items left out.
TEST_F(Analyzed, ChangesAreKeptAndReported) {
  // Both rules come in one request. "+0.10" is sent on purpose to see the canonical "0.1" in the
  // answer, and the direction is left out to see its default "Any".
  ASSERT_TRUE(ok(send(op("CreateRules", kToken +
                                            config("Rule", "Door", "tt:LineDetector", {},
                                                   {{"Segments", shape("Polyline", {{"+0.10", "0"}, {"0.5", "1"}})}}) +
                                            config("Rule", "Yard", "tt:FieldDetector", {})))));
  Reply r = send(op("GetRules", kToken));
  // New rules go behind the existing ones, in the order of the request.
  EXPECT_EQ(names(r, "Rule"), "Field,Door,Yard");
  EXPECT_TRUE(has(r.body, "<tan:Rule Name=\"Door\" Type=\"tt:LineDetector\"><tt:Parameters>"
                          "<tt:SimpleItem Name=\"Direction\" Value=\"Any\"></tt:SimpleItem>"
                          "<tt:ElementItem Name=\"Segments\"><tt:Polyline><tt:Point x=\"0.1\" y=\"0\"/>"
                          "<tt:Point x=\"0.5\" y=\"1\"/></tt:Polyline></tt:ElementItem></tt:Parameters></tan:Rule>"))
      << r.body;
  // The field left out is the default one.
  EXPECT_TRUE(has(r.body, "<tan:Rule Name=\"Yard\" Type=\"tt:FieldDetector\"><tt:Parameters>"
                          "<tt:ElementItem Name=\"Field\"><tt:Polygon><tt:Point x=\"-0.5\" y=\"0.5\"/>"
                          "<tt:Point x=\"0.5\" y=\"0.5\"/><tt:Point x=\"0.5\" y=\"-0.5\"/>"
                          "<tt:Point x=\"-0.5\" y=\"-0.5\"/></tt:Polygon></tt:ElementItem></tt:Parameters></tan:Rule>"))
      << r.body;
  // Sends the direction alone. The line that was set before is not kept, so a client that wants to
  // change one item has to send the others along.
  ASSERT_TRUE(ok(send(op("ModifyRules", kToken + config("Rule", "Door", "tt:LineDetector", {{"Direction", "Left"}})))));
  r = send(op("GetRules", kToken));
  // A modification sets the items it leaves out back to their defaults.
  EXPECT_TRUE(has(r.body, "<tt:Polyline><tt:Point x=\"-0.5\" y=\"0\"/><tt:Point x=\"0.5\" y=\"0\"/></tt:Polyline>"))
      << r.body;
  EXPECT_TRUE(has(r.body, "<tt:SimpleItem Name=\"Direction\" Value=\"Left\"></tt:SimpleItem>")) << r.body;
  keep(r);
  // Two names in one request, the first and the last of the list: "Door" between them must
  // survive.
  ASSERT_TRUE(ok(send(op("DeleteRules", kToken + "<tan:RuleName>Field</tan:RuleName><tan:RuleName>Yard</tan:RuleName>"))));
  EXPECT_EQ(names(send(op("GetRules", kToken)), "Rule"), "Door");
  // An empty list changes nothing and succeeds.
  EXPECT_TRUE(ok(send(op("CreateRules", kToken))));
  EXPECT_TRUE(ok(send(op("DeleteAnalyticsModules", kToken))));
  EXPECT_EQ(names(send(op("GetAnalyticsModules", kToken)), "AnalyticsModule"), "CellMotion");
  ASSERT_TRUE(ok(send(op("DeleteAnalyticsModules", kToken + "<tan:AnalyticsModuleName>CellMotion</tan:AnalyticsModuleName>"))));
  r = send(op("GetAnalyticsModules", kToken));
  // Having no modules is a valid state and not a fault. This has to be checked separately, because
  // names() would return an empty string for a fault as well.
  EXPECT_TRUE(ok(r));
  EXPECT_EQ(names(r, "AnalyticsModule"), "");
  keep(r);
  expect_valid("analytics_changes");
}

// The motion events come from the configured cell motion module: its name
// is their rule, and without the module (or with sensitivity 0 for new
// motion) there is no motion state at all.
TEST_F(Analyzed, MotionEventsFollowTheCellMotionModule) {
  // Reads the property events straight from the engine, without a request. The result has "alarm"
  // for the motion alarm and the value of the Rule item for cell motion, in the engine's order;
  // other topics are passed over. An event without a Rule item would add an empty string and so
  // fail the comparison.
  auto motion_rules = [] {
    std::vector<std::string> out;
    for (const vesk_camera::Event &e : vesk_test::sim().events.properties()) {
      if (e.topic == "tns1:VideoSource/MotionAlarm") out.push_back("alarm");
      if (e.topic != vesk_camera::kCellMotionTopic) continue;
      std::string rule;
      for (const auto &item : e.source) {
        if (item.name == "Rule") rule = item.value;
        if (item.name == "VideoAnalyticsConfigurationToken") {
          EXPECT_EQ(item.value, "VideoAnalyticsConfig_1");
        }
      }
      // Cell motion carries one data item; the state itself, IsMotion, is checked further down in
      // a subscriber's answer.
      EXPECT_EQ(e.data.size(), 1u);
      out.push_back(rule);
    }
    return out;
  };
  EXPECT_EQ(motion_rules(), (std::vector<std::string>{"alarm", "CellMotion"}));
  ASSERT_TRUE(ok(send(op("DeleteAnalyticsModules", kToken + "<tan:AnalyticsModuleName>CellMotion</tan:AnalyticsModuleName>"))));
  // The motion alarm goes together with the cell motion state, although its topic does not belong
  // to the rule engine: without a module neither is left.
  EXPECT_TRUE(motion_rules().empty());
  EXPECT_TRUE(vesk_test::sim().events.current(vesk_camera::kCellMotionTopic).empty());
  ASSERT_TRUE(ok(send(op("CreateAnalyticsModules", kToken + module("Entrance", "30")))));
  // The new module has another name, which shows that the rule in the events is taken from the
  // configuration and is not a fixed text.
  EXPECT_EQ(motion_rules(), (std::vector<std::string>{"alarm", "Entrance"}));
  // The result is dereferenced without a check, so a module must be configured at this point; the
  // creation above has made sure of that.
  EXPECT_EQ(vesk_camera::motion_module(vesk_test::sim().analytics)->sensitivity, 30);
  ASSERT_TRUE(ok(send(op("ModifyAnalyticsModules", kToken + module("Entrance", "0")))));
  // Sensitivity 0 does not remove the module. Its state is still reported, as the subscriber below
  // sees with IsMotion false.
  EXPECT_EQ(vesk_camera::motion_module(vesk_test::sim().analytics)->sensitivity, 0);

  // A subscriber sees the module's motion state first, under its name.
  RuleEngineSubscription subscription;
  ASSERT_NO_FATAL_FAILURE(subscribe_to_rule_engine(&subscription));
  Reply first = subscription.take();
  ASSERT_TRUE(ok(first)) << first.body;
  // Exactly one message: the subscription covers the rule engine's topics, so the motion alarm
  // from VideoSource does not appear beside it.
  EXPECT_EQ(vesk_test::count(first.body, "<wsnt:NotificationMessage>"), 1) << first.body;
  EXPECT_TRUE(has(first.body, "<tt:SimpleItem Name=\"Rule\" Value=\"Entrance\"></tt:SimpleItem>")) << first.body;
  EXPECT_TRUE(has(first.body, "<tt:SimpleItem Name=\"IsMotion\" Value=\"false\"></tt:SimpleItem>")) << first.body;
  keep(first);
  Reply props = send("<tev:GetEventProperties/>");
  // The topic stays among the described ones, with Motion as the topic and CellMotionDetector as a
  // mere node above it.
  EXPECT_TRUE(has(props.body, "<CellMotionDetector wstop:topic=\"false\"><Motion wstop:topic=\"true\">")) << props.body;
  keep(props);
  vesk_test::sim().events.stop();  // forgets the subscription
  expect_valid("analytics_motion");
}

// A motion in progress ends with its module: the module's last events say
// so (under its name), and no motion state is left.
TEST_F(Analyzed, DeletingTheModuleEndsItsMotion) {
  // Starts the engine before subscribing, so that motion goes on and off while the test polls.
  vesk_test::sim().events.start(1);
  RuleEngineSubscription subscription;
  ASSERT_NO_FATAL_FAILURE(subscribe_to_rule_engine(&subscription));
  auto take = [&] { return subscription.take().body; };
  const std::string moving = "<tt:SimpleItem Name=\"IsMotion\" Value=\"true\"></tt:SimpleItem>";
  const std::string still = "<tt:SimpleItem Name=\"IsMotion\" Value=\"false\"></tt:SimpleItem>";
  // Wait for the detector to see motion (it toggles every second).
  bool seen = false;
  // At most 100 pulls with 50 ms between them, so about five seconds. That covers several changes
  // of a detector that toggles every second, and it ends as soon as motion is seen.
  for (int i = 0; i < 100 && !seen; ++i) {
    std::string got = take();
    // The last IsMotion item counts, because one pull can bring several events and the newest
    // tells the present state. The match starts at the attribute, 15 characters behind the
    // beginning of the element ("<tt:SimpleItem " is 15 long), so the comparison goes back by that
    // much. A pull without events finds nothing and the loop goes on.
    size_t at = got.rfind("Name=\"IsMotion\"");
    seen = at != std::string::npos && got.compare(at - 15, moving.size(), moving) == 0;
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(seen) << "no motion came";
  // Motion is on now: the deletion ends it at once.
  ASSERT_TRUE(ok(send(op("DeleteAnalyticsModules", kToken + "<tan:AnalyticsModuleName>CellMotion</tan:AnalyticsModuleName>"))));
  // Pulled right after the deletion and before the engine is stopped, because stopping forgets the
  // subscription.
  std::string last = take();
  vesk_test::sim().events.stop();
  // The last motion event is the one that ends it (had the detector turned
  // it off in the meantime, that one).
  const std::string ended =
      "<tt:SimpleItem Name=\"Rule\" Value=\"CellMotion\"></tt:SimpleItem></tt:Source><tt:Data>" + still;
  // Checked first because of the comparison that follows: if neither text were found, both
  // searches would return npos and count as equal.
  ASSERT_NE(last.rfind(ended), std::string::npos) << last;
  // The two positions agree just when the last event that names a rule is the one with IsMotion
  // false. A later event, or an ending under another name, would set them apart.
  EXPECT_EQ(last.rfind(ended), last.rfind("<tt:SimpleItem Name=\"Rule\"")) << last;
  EXPECT_TRUE(vesk_test::sim().events.current(vesk_camera::kCellMotionTopic).empty());
}

// The receivers are listed the same way everywhere, and an unknown one is
// the ONVIF fault.
TEST_F(Analyzed, ReceiversAreListedConsistently) {
  Reply caps = send("<trv:GetServiceCapabilities/>");
  ASSERT_TRUE(ok(caps)) << caps.body;
  const std::string supported = attribute(caps.body, "trv:Capabilities", "SupportedReceivers");
  Reply all = send("<trv:GetReceivers/>");
  ASSERT_TRUE(ok(all)) << all.body;
  std::vector<std::string> tokens = elements(all.body, "tt:Token");
  // Compared as text, which saves parsing the attribute. The number must agree with the
  // capabilities, and the same string is looked for again in the device service's answers below.
  ASSERT_EQ(std::to_string(tokens.size()), supported);
  for (const std::string &t : tokens) {
    Reply one = send("<trv:GetReceiver><trv:ReceiverToken>" + t + "</trv:ReceiverToken></trv:GetReceiver>");
    ASSERT_TRUE(ok(one)) << one.body;
    // The content of the single receiver is looked up in the list under its other element name:
    // "trv:Receiver" in one answer and "trv:Receivers" in the other. What is inside must be the
    // same to the letter.
    const std::string receiver = element(one.body, "trv:Receiver");
    EXPECT_TRUE(has(all.body, "<trv:Receivers>" + receiver + "</trv:Receivers>")) << receiver;
    keep(one);
  }
  // The second receiver tunnels RTSP through HTTP: one nested tunnel.
  EXPECT_TRUE(has(all.body, "<tt:Transport><tt:Protocol>RTSP</tt:Protocol><tt:Tunnel><tt:Protocol>HTTP</tt:Protocol>"
                            "</tt:Tunnel></tt:Transport>"))
      << all.body;
  Reply unknown = send("<trv:GetReceiver><trv:ReceiverToken>Receiver_9</trv:ReceiverToken></trv:GetReceiver>");
  EXPECT_EQ(fault_of(unknown), "ter:InvalidArgVal/ter:UnknownToken");
  keep(caps);
  keep(all);
  // The device service advertises both services where their handlers are.
  Reply services = send("<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>");
  // Namespace, address and capabilities are matched as one piece, so that the address of one
  // service cannot be taken for that of the other.
  EXPECT_TRUE(has(services.body, "<tds:Namespace>http://www.onvif.org/ver20/analytics/wsdl</tds:Namespace>"
                                 "<tds:XAddr>http://192.0.2.7:8080/onvif/analytics_service</tds:XAddr>"
                                 "<tds:Capabilities><tan:Capabilities RuleSupport=\"true\""))
      << services.body;
  EXPECT_TRUE(has(services.body, "<tds:Namespace>http://www.onvif.org/ver10/receiver/wsdl</tds:Namespace>"
                                 "<tds:XAddr>http://192.0.2.7:8080/onvif/receiver_service</tds:XAddr>"
                                 "<tds:Capabilities><trv:Capabilities RTP_Multicast=\"false\""))
      << services.body;
  EXPECT_TRUE(has(services.body, "SupportedReceivers=\"" + supported + "\"")) << services.body;
  // The older operation gives the same facts as elements instead of attributes, so both forms are
  // checked against the same number of receivers.
  Reply capabilities = send("<tds:GetCapabilities/>");
  EXPECT_TRUE(has(capabilities.body, "<tt:Analytics><tt:XAddr>http://192.0.2.7:8080/onvif/analytics_service</tt:XAddr>"
                                     "<tt:RuleSupport>true</tt:RuleSupport><tt:AnalyticsModuleSupport>true"))
      << capabilities.body;
  EXPECT_TRUE(has(capabilities.body, "<tt:Receiver><tt:XAddr>http://192.0.2.7:8080/onvif/receiver_service</tt:XAddr>"
                                     "<tt:RTP_Multicast>false</tt:RTP_Multicast>"))
      << capabilities.body;
  EXPECT_TRUE(has(capabilities.body, "<tt:SupportedReceivers>" + supported + "</tt:SupportedReceivers>"))
      << capabilities.body;
  keep(services);
  keep(capabilities);
  expect_valid("receivers");
}

// Reading needs a user; changing modules and rules needs an Operator.
TEST_F(Analyzed, AccessClasses) {
  // First the table that assigns each handler its class, then below the same rules seen from a
  // client. The capabilities are open before authentication, so a client can ask for them without
  // a user.
  EXPECT_EQ(vesk_camera::access_of("__tanae__GetServiceCapabilities"), vesk_camera::Access::PreAuth);
  EXPECT_EQ(vesk_camera::access_of("__trv__GetServiceCapabilities"), vesk_camera::Access::PreAuth);
  for (const char *h : {"__tanae__GetSupportedAnalyticsModules", "__tanae__GetAnalyticsModules",
                        "__tanre__GetSupportedRules", "__tanre__GetRules", "__trv__GetReceivers", "__trv__GetReceiver"})
    EXPECT_EQ(vesk_camera::access_of(h), vesk_camera::Access::ReadMedia) << h;
  for (const char *h : {"__tanae__CreateAnalyticsModules", "__tanae__ModifyAnalyticsModules",
                        "__tanae__DeleteAnalyticsModules", "__tanre__CreateRules", "__tanre__ModifyRules",
                        "__tanre__DeleteRules"})
    EXPECT_EQ(vesk_camera::access_of(h), vesk_camera::Access::Actuate) << h;

  // Up to here no user exists, which is why requests without a token pass in the other tests. From
  // here on the camera asks for credentials.
  vesk_test::add_user("viewer", "viewer-pass", "User");
  vesk_test::add_user("operator", "operator-pass", "Operator");
  const std::string create = op("CreateRules", kToken + config("Rule", "Gate", "tt:LineDetector", {}));
  EXPECT_TRUE(ok(send("<tan:GetServiceCapabilities/>")));
  // The same request that passes without a token while there are no users now gets the HTTP
  // challenge, as reading belongs to ReadMedia.
  EXPECT_EQ(send(op("GetRules", kToken)).status, 401);
  EXPECT_TRUE(ok(send(op("GetRules", kToken), "", vesk_test::digest_token("viewer", "viewer-pass"))));
  EXPECT_TRUE(ok(send("<trv:GetReceivers/>", "", vesk_test::digest_token("viewer", "viewer-pass"))));
  // The viewer's token is valid, as the reads above show, so this refusal is about the user's
  // level and not about the password.
  Reply refused = send(create, "", vesk_test::digest_token("viewer", "viewer-pass"));
  EXPECT_TRUE(has(refused.body, "ter:NotAuthorized")) << refused.body;
  // Shows that the viewer's refused request made no rule: "Gate" is not in the list yet and
  // appears once the operator has sent the very same body.
  EXPECT_EQ(names(send(op("GetRules", kToken), "", vesk_test::digest_token("operator", "operator-pass")), "Rule"),
            "Field");
  EXPECT_TRUE(ok(send(create, "", vesk_test::digest_token("operator", "operator-pass"))));
  EXPECT_EQ(names(send(op("GetRules", kToken), "", vesk_test::digest_token("operator", "operator-pass")), "Rule"),
            "Field,Gate");
}

}  // namespace

namespace {

// Replies with addressing headers name the port type of each engine.
TEST(AnalyticsAddressing, ResponseActionsNameTheirEnginesPortType) {
  // response_action works on the text of the action alone, so these are plain tests without the
  // fixture or a camera. The analytics namespace has two port types, and the operation name
  // decides: rule operations go to RuleEnginePort and module operations to AnalyticsEnginePort.
  // GetServiceCapabilities is answered under AnalyticsEnginePort.
  const std::string ns = "http://www.onvif.org/ver20/analytics/wsdl";
  EXPECT_EQ(vesk_camera::response_action(ns + "/GetRules"), ns + "/RuleEnginePort/GetRulesResponse");
  EXPECT_EQ(vesk_camera::response_action(ns + "/GetSupportedRules"), ns + "/RuleEnginePort/GetSupportedRulesResponse");
  EXPECT_EQ(vesk_camera::response_action(ns + "/CreateAnalyticsModules"),
            ns + "/AnalyticsEnginePort/CreateAnalyticsModulesResponse");
  EXPECT_EQ(vesk_camera::response_action(ns + "/GetServiceCapabilities"),
            ns + "/AnalyticsEnginePort/GetServiceCapabilitiesResponse");
  EXPECT_EQ(vesk_camera::response_action("http://www.onvif.org/ver10/receiver/wsdl/GetReceivers"),
            "http://www.onvif.org/ver10/receiver/wsdl/ReceiverPort/GetReceiversResponse");
}

// The other services: the default actions of their port types, and the
// named pairs of the event service and the notification interfaces.
TEST(ReplyActions, AreTheWsdlOnes) {
  const struct {
    const char *request, *response;
  } cases[] = {
      {"http://www.onvif.org/ver10/deviceio/wsdl/GetRelayOutputs",
       "http://www.onvif.org/ver10/deviceio/wsdl/DeviceIOPort/GetRelayOutputsResponse"},
      {"http://www.onvif.org/ver20/media/wsdl/GetProfiles", "http://www.onvif.org/ver20/media/wsdl/Media2/GetProfilesResponse"},
      {"http://www.onvif.org/ver10/device/wsdl/GetPkcs10Request",
       "http://www.onvif.org/ver10/device/wsdl/Device/GetPkcs10RequestResponse"},
      {"http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest",
       "http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesResponse"},
      {"http://www.onvif.org/ver10/events/wsdl/EventPortType/GetEventPropertiesRequest",
       "http://www.onvif.org/ver10/events/wsdl/EventPortType/GetEventPropertiesResponse"},
      {"http://docs.oasis-open.org/wsn/bw-2/NotificationProducer/SubscribeRequest",
       "http://docs.oasis-open.org/wsn/bw-2/NotificationProducer/SubscribeResponse"},
      {"http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/RenewRequest",
       "http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/RenewResponse"},
      {"http://example.com/Request", "http://example.com/RequestResponse"},
      {"urn:x:Op", "urn:x:OpResponse"},
  };
  for (const auto &c : cases) EXPECT_EQ(vesk_camera::response_action(c.request), c.response) << c.request;
}

}  // namespace
