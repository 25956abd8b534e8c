// SPDX-License-Identifier: MIT
// The device service handlers over the simulated camera, driven through the
// library's serve loop in memory, as a client would reach them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/sim/reset.h"
#include "host/sim/state.h"
#include "host/tests/support.h"

namespace {

using vesk_test::count;
using vesk_test::element;
using vesk_test::kSoap11;
using vesk_test::kSoap12;
using vesk_test::Reply;

// Wraps vesk_test::exchange() so that a test names only what it varies. Without further arguments
// the call goes out as SOAP 1.2 with no header content, and every other field of the request keeps
// its default.
Reply exchange(const std::string &body, const char *ns = kSoap12, const std::string &header = "") {
  vesk_test::Request request;
  request.ns = ns;
  request.header = header;
  return vesk_test::exchange(body, request);
}

// Both type and dst go in unchecked, so a case can send a value outside the enumeration, such as
// "7". An empty tz or utc leaves its element out altogether; to send a blank zone, pass " ". The
// utc text is the inside of UTCDateTime, which lets a case supply a time without a date.
std::string set_time(const char *type, const char *dst, const std::string &tz, const std::string &utc) {
  std::string b = std::string("<tds:SetSystemDateAndTime><tds:DateTimeType>") + type +
                  "</tds:DateTimeType><tds:DaylightSavings>" + dst + "</tds:DaylightSavings>";
  if (!tz.empty()) b += "<tds:TimeZone><tt:TZ>" + tz + "</tt:TZ></tds:TimeZone>";
  if (!utc.empty()) b += "<tds:UTCDateTime>" + utc + "</tds:UTCDateTime>";
  return b + "</tds:SetSystemDateAndTime>";
}

// Nothing is range checked, so month 13 or 30 February reaches the service as written. Time comes
// before Date because the ONVIF schema fixes that sequence.
std::string date_time(int y, int mo, int d, int h, int mi, int s) {
  return "<tt:Time><tt:Hour>" + std::to_string(h) + "</tt:Hour><tt:Minute>" + std::to_string(mi) +
         "</tt:Minute><tt:Second>" + std::to_string(s) + "</tt:Second></tt:Time><tt:Date><tt:Year>" +
         std::to_string(y) + "</tt:Year><tt:Month>" + std::to_string(mo) + "</tt:Month><tt:Day>" +
         std::to_string(d) + "</tt:Day></tt:Date>";
}

// An empty list gives a SetScopes with no Scopes child, which the fault cases use. The text is not
// XML-escaped, so a scope holding & or < would break the request.
std::string set_scopes(std::initializer_list<std::string> scopes) {
  std::string b = "<tds:SetScopes>";
  for (const std::string &s : scopes) b += "<tds:Scopes>" + s + "</tds:Scopes>";
  return b + "</tds:SetScopes>";
}

// The simulated camera outlives a single test, so each one starts from a hard reset. Within a
// test, state carries over from one exchange to the next unless the test resets it.
class Device : public ::testing::Test {
 protected:
  void SetUp() override { vesk_test::sim().reset(vesk_camera::ResetKind::kHard); }
};

// Faults: SOAP 1.2 carries the ONVIF subcodes nested under env:Sender or
// env:Receiver; SOAP 1.1 carries the first subcode as the fault code.
TEST_F(Device, InvalidRequestsGetOnvifFaults) {
  // A valid time for the cases whose fault lies elsewhere, so that the date cannot be what gets
  // them refused.
  const std::string ok_time = date_time(2024, 5, 6, 7, 8, 9);
  struct Case {
    const char *what;
    std::string body;
    const char *code;     // SOAP 1.2 env code
    const char *subcode;  // first subcode, and the SOAP 1.1 fault code
    const char *detail;   // nested subcode, or nullptr
  } cases[] = {
      {"null request", "<tds:SetSystemDateAndTime xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>",
       "SOAP-ENV:Sender", "ter:InvalidArgVal", nullptr},
      {"manual, no time", set_time("Manual", "false", "", ""), "SOAP-ENV:Sender", "ter:InvalidArgVal",
       "ter:InvalidDateTime"},
      {"manual, no date", set_time("Manual", "false", "", "<tt:Time><tt:Hour>1</tt:Hour><tt:Minute>0</tt:Minute><tt:Second>0</tt:Second></tt:Time>"),
       "SOAP-ENV:Sender", "ter:InvalidArgVal", "ter:InvalidDateTime"},
      {"month 13", set_time("Manual", "false", "", date_time(2024, 13, 1, 0, 0, 0)), "SOAP-ENV:Sender",
       "ter:InvalidArgVal", "ter:InvalidDateTime"},
      {"hour 25", set_time("Manual", "false", "", date_time(2024, 1, 1, 25, 0, 0)), "SOAP-ENV:Sender",
       "ter:InvalidArgVal", "ter:InvalidDateTime"},
      {"30 February", set_time("Manual", "false", "", date_time(2024, 2, 30, 0, 0, 0)), "SOAP-ENV:Sender",
       "ter:InvalidArgVal", "ter:InvalidDateTime"},
      {"not a POSIX zone", set_time("NTP", "false", "Europe/Paris", ""), "SOAP-ENV:Sender", "ter:InvalidArgVal",
       "ter:InvalidTimeZone"},
      {"empty zone", set_time("Manual", "false", " ", ok_time), "SOAP-ENV:Sender", "ter:InvalidArgVal",
       "ter:InvalidTimeZone"},
      {"type out of range", set_time("7", "false", "", ok_time), "SOAP-ENV:Sender", "ter:InvalidArgVal", nullptr},
      {"no scopes", set_scopes({}), "SOAP-ENV:Sender", "ter:InvalidArgVal", nullptr},
      {"foreign scope", set_scopes({"http://example.com/scope"}), "SOAP-ENV:Sender", "ter:InvalidArgVal", nullptr},
      {"bare prefix", set_scopes({"onvif://www.onvif.org/"}), "SOAP-ENV:Sender", "ter:InvalidArgVal", nullptr},
      {"space in scope", set_scopes({"onvif://www.onvif.org/location/a b"}), "SOAP-ENV:Sender",
       "ter:InvalidArgVal", nullptr},
      {"fixed scope", set_scopes({"onvif://www.onvif.org/type/video_encoder"}), "SOAP-ENV:Sender",
       "ter:OperationProhibited", "ter:ScopeOverwrite"},
      {"second hardware", set_scopes({"onvif://www.onvif.org/location/x", "onvif://www.onvif.org/hardware/other"}),
       "SOAP-ENV:Sender", "ter:OperationProhibited", "ter:ScopeOverwrite"},
      {"factory default 5", "<tds:SetSystemFactoryDefault><tds:FactoryDefault>5</tds:FactoryDefault></tds:SetSystemFactoryDefault>",
       "SOAP-ENV:Sender", "ter:InvalidArgVal", nullptr},
  };
  // There is no reset between cases. A refused request that still altered the scopes or the zone
  // would leave its mark for the checks after the loop.
  for (const Case &c : cases) {
    Reply r12 = exchange(c.body);
    EXPECT_EQ(r12.status, 400) << c.what << "\n" << r12.body;
    // The searched text runs across the tags from code to subcode, so it matches only if the
    // subcode sits directly beneath that code, with no whitespace between them.
    EXPECT_NE(r12.body.find(std::string("<SOAP-ENV:Value>") + c.code + "</SOAP-ENV:Value><SOAP-ENV:Subcode><SOAP-ENV:Value>" +
                            c.subcode + "</SOAP-ENV:Value>"),
              std::string::npos)
        << c.what << "\n" << r12.body;
    if (c.detail) {
      // Starting the match at the Subcode tag ties the value to a subcode rather than to the
      // reason text. Cases with a null detail do not check that a nested subcode is absent.
      EXPECT_NE(r12.body.find(std::string("<SOAP-ENV:Subcode><SOAP-ENV:Value>") + c.detail + "</SOAP-ENV:Value>"),
                std::string::npos)
          << c.what << "\n" << r12.body;
    }
    Reply r11 = exchange(c.body, kSoap11);
    // The status differs by version for the same mistake: the SOAP 1.2 HTTP binding answers a
    // Sender fault with 400, while SOAP 1.1 uses 500 for every fault.
    EXPECT_EQ(r11.status, 500) << c.what << "\n" << r11.body;
    EXPECT_EQ(element(r11.body, "faultcode"), c.subcode) << c.what << "\n" << r11.body;
  }
  // Nothing above changed the camera.
  Reply scopes = exchange("<tds:GetScopes/>");
  // Five is the default list: three fixed scopes plus the configurable name and location.
  EXPECT_EQ(count(scopes.body, "<tds:Scopes>"), 5) << scopes.body;
  Reply now = exchange("<tds:GetSystemDateAndTime/>");
  EXPECT_EQ(element(now.body, "tt:TZ"), "UTC0");
}

TEST_F(Device, ManualTimeIsKeptAndShownInTheZone) {
  // POSIX offsets count westwards, so CET-1 is UTC+1 and CEST, one hour ahead by default, is
  // UTC+2. Summer time runs from the last Sunday of March to the last Sunday of October, so 10:30
  // UTC on 1 July is 12:30 local.
  ASSERT_EQ(exchange(set_time("Manual", "true", "CET-1CEST,M3.5.0,M10.5.0/3", date_time(2030, 7, 1, 10, 30, 0))).status, 200);
  Reply r = exchange("<tds:GetSystemDateAndTime/>");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(element(r.body, "tt:DateTimeType"), "Manual");
  EXPECT_EQ(element(r.body, "tt:DaylightSavings"), "true");
  EXPECT_EQ(element(r.body, "tt:TZ"), "CET-1CEST,M3.5.0,M10.5.0/3");
  // Both blocks hold elements of the same names, such as tt:Hour, so each is cut out first and
  // then searched on its own.
  std::string utc = element(r.body, "tt:UTCDateTime"), local = element(r.body, "tt:LocalDateTime");
  ASSERT_FALSE(utc.empty()) << r.body;
  ASSERT_FALSE(local.empty()) << r.body;
  // The simulated clock runs on from the time set (allow a slow machine a minute).
  EXPECT_EQ(element(utc, "tt:Year"), "2030");
  EXPECT_EQ(element(utc, "tt:Month"), "7");
  EXPECT_EQ(element(utc, "tt:Day"), "1");
  EXPECT_EQ(element(utc, "tt:Hour"), "10");
  EXPECT_LE(std::stoi(element(utc, "tt:Minute")), 31);
  EXPECT_EQ(element(local, "tt:Hour"), "12");  // summer time in the zone: UTC+2
  EXPECT_EQ(element(local, "tt:Day"), "1");

  // NTP follows the real clock again; the zone stays when none is given.
  ASSERT_EQ(exchange(set_time("NTP", "false", "", "")).status, 200);
  r = exchange("<tds:GetSystemDateAndTime/>");
  EXPECT_EQ(element(r.body, "tt:DateTimeType"), "NTP");
  EXPECT_EQ(element(r.body, "tt:TZ"), "CET-1CEST,M3.5.0,M10.5.0/3");
  // The divisor is 24 * 36525 / 100 = 8766 hours, a year of 365.25 days; multiplying first keeps
  // the quarter day in integer arithmetic. For example, 473364 hours / 8766 = 54, giving 2024. The
  // result can be a year off around New Year, hence the tolerance of 1 below.
  auto year_now = 1970 + std::chrono::duration_cast<std::chrono::hours>(
                             std::chrono::system_clock::now().time_since_epoch()).count() / (24 * 36525 / 100);
  EXPECT_NEAR(std::stoi(element(r.body, "tt:Year")), year_now, 1);
}

TEST_F(Device, ScopesReplaceTheConfigurableOnesAndResetGoesBack) {
  // Three scopes are sent but two are distinct, so two configurable entries are expected
  // afterwards.
  ASSERT_EQ(exchange(set_scopes({"onvif://www.onvif.org/location/city/paris", "onvif://www.onvif.org/location/city/paris",
                                 "onvif://www.onvif.org/name/lobby"}))
                .status,
            200);
  Reply r = exchange("<tds:GetScopes/>");
  EXPECT_EQ(count(r.body, "<tt:ScopeDef>Fixed</tt:ScopeDef>"), 3) << r.body;
  EXPECT_EQ(count(r.body, "<tt:ScopeDef>Configurable</tt:ScopeDef>"), 2) << r.body;  // the duplicate is dropped
  EXPECT_EQ(count(r.body, "location/city/paris"), 1);
  EXPECT_EQ(count(r.body, "location/country/unknown"), 0);
  // The default name goes because the request brings its own; a list without a name would have
  // kept it.
  EXPECT_EQ(count(r.body, "name/Vesk_VC-100"), 0);

  for (const char *reset : {"<tds:SetSystemFactoryDefault><tds:FactoryDefault>Soft</tds:FactoryDefault></tds:SetSystemFactoryDefault>",
                            "<tds:SystemReboot/>"}) {
    // Scopes, zone and clock are changed anew in each round; otherwise the second reset would
    // start from the defaults the first had restored and prove nothing.
    ASSERT_EQ(exchange(set_scopes({"onvif://www.onvif.org/location/x"})).status, 200);
    ASSERT_EQ(exchange(set_time("Manual", "false", "JST-9", date_time(2001, 1, 1, 0, 0, 0))).status, 200);
    Reply done = exchange(reset);
    ASSERT_EQ(done.status, 200) << done.body;
    r = exchange("<tds:GetScopes/>");
    EXPECT_EQ(count(r.body, "location/x"), 0) << reset;
    EXPECT_EQ(count(r.body, "location/country/unknown"), 1) << reset;
    EXPECT_EQ(count(r.body, "name/Vesk_VC-100"), 1) << reset;
    r = exchange("<tds:GetSystemDateAndTime/>");
    EXPECT_EQ(element(r.body, "tt:TZ"), "UTC0") << reset;
    EXPECT_NE(element(r.body, "tt:Year"), "2001") << reset;
  }
}

// The scope list as GetScopes reports it: each entry's definition and item.
std::vector<std::pair<std::string, std::string>> scope_list() {
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so compiles
  // only in a void function.
  Reply r = exchange("<tds:GetScopes/>");
  EXPECT_EQ(r.status, 200) << r.body;
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string &entry : vesk_test::elements(r.body, "tds:Scopes"))
    out.emplace_back(element(entry, "tt:ScopeDef"), element(entry, "tt:ScopeItem"));
  return out;
}

// Users rename and place the camera through SetScopes: name and location
// scopes are configurable and replace the configurable set; what the camera
// is (type, hardware, profile) stays fixed, and a list without a name keeps
// the default one.
TEST_F(Device, SetScopesRenamesAndPlacesTheCameraButKeepsWhatItIs) {
  const std::string root = "onvif://www.onvif.org/";
  const std::string default_name = root + "name/Vesk_VC-100";
  // What a hard reset leaves, in reported order. Refused cases expect exactly this list, even
  // where a valid name came with the offending scope: a refusal applies nothing.
  const std::vector<std::string> start = {default_name, root + "location/country/unknown"};
  struct Case {
    const char *what;
    std::vector<std::string> scopes;
    const char *fault;                      // a subcode of the refusal; nullptr: accepted
    // A kept default name comes first: sending only location/city/Berlin yields the default name,
    // then Berlin. "Name/Lobby" counts as a name whatever its case, so no default is added, and it
    // is reported as spelled.
    std::vector<std::string> configurable;  // the configurable scopes afterwards, in order
  } cases[] = {
      {"rename", {root + "name/lobby"}, nullptr, {root + "name/lobby"}},
      {"rename and place", {root + "location/city/Berlin", root + "name/lobby"}, nullptr,
       {root + "location/city/Berlin", root + "name/lobby"}},
      {"two names", {root + "name/lobby", root + "name/door%20cam"}, nullptr, {root + "name/lobby", root + "name/door%20cam"}},
      {"name in capitals", {root + "Name/Lobby"}, nullptr, {root + "Name/Lobby"}},
      {"location only keeps the default name", {root + "location/city/Berlin"}, nullptr,
       {default_name, root + "location/city/Berlin"}},
      {"other scope only keeps the default name", {root + "Vesk/zone/3"}, nullptr, {default_name, root + "Vesk/zone/3"}},
      {"hardware", {root + "name/lobby", root + "hardware/VC-200"}, "ter:ScopeOverwrite", start},
      {"the fixed hardware scope", {root + "hardware/VC-100"}, "ter:ScopeOverwrite", start},
      {"type", {root + "type/ptz"}, "ter:ScopeOverwrite", start},
      {"type in capitals", {root + "Type/ptz"}, "ter:ScopeOverwrite", start},
      {"profile", {root + "Profile/Streaming"}, "ter:ScopeOverwrite", start},
      {"empty name", {root + "name/"}, "ter:InvalidArgVal", start},
      {"empty location", {root + "name/lobby", root + "location/"}, "ter:InvalidArgVal", start},
      {"cut escape", {root + "name/lobby%2"}, "ter:InvalidArgVal", start},
      {"escape of no hex", {root + "name/lobby%zz"}, "ter:InvalidArgVal", start},
  };
  const std::vector<std::pair<std::string, std::string>> fixed = {
      {"Fixed", root + "type/video_encoder"},
      {"Fixed", root + "type/Network_Video_Transmitter"},
      {"Fixed", root + "hardware/VC-100"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp() runs once per test, not per case, so the reset is repeated here; without it an
    // accepted rename would spoil the defaults the refused cases expect.
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    std::string body = "<tds:SetScopes>";
    for (const std::string &s : c.scopes) body += "<tds:Scopes>" + s + "</tds:Scopes>";
    Reply r = exchange(body + "</tds:SetScopes>");
    if (c.fault) {
      EXPECT_EQ(r.status, 400) << r.body;
      // Matches a subcode at either level: ter:InvalidArgVal is the first one, whereas
      // ter:ScopeOverwrite is nested under ter:OperationProhibited.
      EXPECT_NE(r.body.find(std::string("<SOAP-ENV:Value>") + c.fault + "</SOAP-ENV:Value>"), std::string::npos)
          << r.body;
    } else {
      EXPECT_EQ(r.status, 200) << r.body;
    }
    std::vector<std::pair<std::string, std::string>> expected = fixed;
    for (const std::string &s : c.configurable) expected.emplace_back("Configurable", s);
    // Comparing whole lists also checks order, definitions and the absence of extra entries, for
    // accepted and refused requests alike.
    EXPECT_EQ(scope_list(), expected);
  }
}

TEST_F(Device, TooManyScopesIsAReceiverFault) {
  std::string body = "<tds:SetScopes>";
  // The <= sends one scope more than the limit. The running number keeps them distinct, since
  // duplicates are dropped and might bring the list back within it.
  for (size_t i = 0; i <= vesk_camera::Camera::kMaxConfigurableScopes; ++i)
    body += "<tds:Scopes>onvif://www.onvif.org/location/n" + std::to_string(i) + "</tds:Scopes>";
  Reply r = exchange(body + "</tds:SetScopes>");
  EXPECT_NE(r.body.find("<SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value><SOAP-ENV:Subcode><SOAP-ENV:Value>ter:Action"),
            std::string::npos)
      << r.body;
  EXPECT_NE(r.body.find("ter:TooManyScopes"), std::string::npos);
}

TEST_F(Device, RequestHeadersAreNotEchoed) {
  const std::string header =
      "<wsa5:MessageID xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\">urn:uuid:42</wsa5:MessageID>"
      "<wsa5:To xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\">http://192.0.2.7/onvif/device_service</wsa5:To>";
  for (const char *body : {"<tds:GetDeviceInformation/>", "<tds:GetScopes/>", "<tds:GetSystemDateAndTime/>",
                           "<tds:StartFirmwareUpgrade/>", "<tds:SystemReboot/>"}) {
    Reply r = exchange(body, kSoap12, header);
    EXPECT_EQ(r.status, 200) << body << "\n" << r.body;
    // Stricter than looking for the message id: the answer may not contain even an empty Header
    // element.
    EXPECT_EQ(r.body.find("Header"), std::string::npos) << body << "\n" << r.body;
    EXPECT_EQ(r.body.find("urn:uuid:42"), std::string::npos) << body;
  }
  // Faults are checked separately from normal answers, here with an empty scope list that is
  // certain to be refused.
  Reply fault = exchange(set_scopes({}), kSoap12, header);
  EXPECT_EQ(fault.body.find("urn:uuid:42"), std::string::npos) << fault.body;
}

TEST_F(Device, FirmwareUploadGoesToTheAddressTheClientUsed) {
  Reply r = exchange("<tds:StartFirmwareUpgrade/>");
  EXPECT_EQ(element(r.body, "tds:UploadUri"), "http://192.0.2.7:8080/onvif/firmware_upload");
  // Durations are compared as text, so PT2M would not pass for PT120S although both mean two
  // minutes.
  EXPECT_EQ(element(r.body, "tds:UploadDelay"), "PT5S");
  EXPECT_EQ(element(r.body, "tds:ExpectedDownTime"), "PT120S");
}

// Every answer of the eight operations passes the ONVIF schema, under both
// SOAP versions.
TEST_F(Device, ResponsesAreSchemaValid) {
  // A missing validator fails the test instead of skipping it, so schema checking cannot drop out
  // unnoticed.
  ASSERT_TRUE(vesk_test::have_validator()) << "no validator at " << vesk_test::validator();
  // Order matters: each setter precedes its getter, so the getters answer with changed data, and
  // the operations that reset the camera come last.
  const std::string bodies[] = {
      "<tds:GetDeviceInformation/>",
      set_time("Manual", "true", "EST5EDT", date_time(2024, 12, 31, 23, 59, 59)),
      "<tds:GetSystemDateAndTime/>",
      set_scopes({"onvif://www.onvif.org/location/hall"}),
      "<tds:GetScopes/>",
      "<tds:StartFirmwareUpgrade/>",
      "<tds:SystemReboot/>",
      "<tds:SetSystemFactoryDefault><tds:FactoryDefault>Hard</tds:FactoryDefault></tds:SetSystemFactoryDefault>",
  };
  std::vector<std::string> responses;
  for (const char *ns : {kSoap12, kSoap11})
    for (const std::string &body : bodies) {
      Reply r = exchange(body, ns);
      // Stops at the first fault, so that only successful answers reach the validator.
      ASSERT_EQ(r.status, 200) << body << "\n" << r.body;
      responses.push_back(r.body);
    }
  vesk_test::Validation v = vesk_test::validate("vesk-host", responses);
  EXPECT_EQ(v.rc, 0) << v.report;
  // Eight bodies under two versions make 16 answers. Counting the "ok " marks catches a run that
  // returns 0 without having passed each of them.
  EXPECT_EQ(count(v.report, "ok "), static_cast<int>(responses.size())) << v.report;
}

}  // namespace
