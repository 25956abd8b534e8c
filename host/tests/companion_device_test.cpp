// SPDX-License-Identifier: MIT
// The companion's device, recording, media and imaging operations on the
// camera: users managed through the device service are the ones logins are
// checked against, at once; the last Administrator stays; the users file is
// rewritten; the discovery mode switches; the recording service sees the
// recordings the search service sees; every answer is schema-valid.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/auth/auth.h"
#include "host/sim/media_state.h"
#include "host/sim/recording_store.h"
#include "host/sim/state.h"
#include "host/tests/support.h"
#include "vesk/companion/companion.h"

namespace {

using vesk_test::digest_token;
using vesk_test::element;
using vesk_test::elements;
using vesk_test::Reply;

// Sends SOAP requests to the simulated camera and checks the answers together with the state
// behind them. Each request goes through send(), which serves it with the security plugin on; ok()
// and fault_detail() then read the reply. The fixture starts each test on the shared camera
// without users, where requests need no token; once a test adds users, it has to send digest
// tokens. The users-file test builds cameras of its own and hands them to send(). The last test
// collects its answers and validates them against the schemas in one run.
const char kXmlns[] =
    " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\""
    " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\""
    " xmlns:trc=\"http://www.onvif.org/ver10/recording/wsdl\"";

// With no camera given, the shared one answers, which is why tests can compare replies with
// vesk_test::sim(). A camera passed in is only borrowed for the call and must outlive it.
Reply send(const std::string &body, const std::string &header = "", const std::string &action = "",
           vesk_camera::SimCamera *camera = nullptr) {
  vesk_test::Request r;
  // Bodies use their prefixes without declaring them, so a new service's prefix has to be added to
  // kXmlns first.
  r.xmlns = kXmlns;
  r.header = header;
  // An empty action leaves the request's own default in place instead of overwriting it with an
  // empty string.
  if (!action.empty()) r.http_action = action;
  vesk_test::Context context;
  context.security = true;
  context.camera = camera;
  return vesk_test::serve(vesk_test::post(body, r), context);
}
// The word is searched in the whole body, so an answer that carries "Fault" in ordinary data would
// count as failed.
bool ok(const Reply &r) { return r.status == 200 && r.body.find("Fault") == std::string::npos; }
// A SOAP 1.2 fault nests its codes from general to specific, and the third Value is the most
// specific one these tests expect, such as ter:UsernameClash. With fewer than three the result is
// empty and matches no expected detail.
std::string fault_detail(const Reply &r) {
  std::vector<std::string> v = elements(r.body, "SOAP-ENV:Value");
  return v.size() >= 3 ? v[2] : "";
}
// An empty password leaves the element out altogether. CreateUsers refuses that as too weak, while
// SetUser accepts it for a change of level alone. The texts are not escaped, so they must not
// contain markup characters.
std::string user(const std::string &name, const std::string &password, const std::string &level) {
  return "<tds:User><tt:Username>" + name + "</tt:Username>" +
         (password.empty() ? "" : "<tt:Password>" + password + "</tt:Password>") + "<tt:UserLevel>" + level +
         "</tt:UserLevel></tds:User>";
}

class CompanionDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    vesk_test::accounts().clear_users();
    vesk_test::sim().camera.set_discoverable(true);
  }
  // The camera and its accounts are shared with the tests that follow; a user left behind would
  // make their requests without a token fail.
  void TearDown() override {
    vesk_test::accounts().clear_users();
    vesk_test::sim().camera.set_discoverable(true);
  }
};

TEST_F(CompanionDevice, UsersChangeWhoMayLogInAtOnce) {
  // A function and not a string, because each request needs a fresh token: the camera refuses the
  // same digest on its fourth presentation.
  auto admin = [] { return digest_token("root", "Adm1n-pw"); };
  // An open camera takes its first users; from then on logins count.
  ASSERT_TRUE(ok(send("<tds:CreateUsers>" + user("root", "Adm1n-pw", "Administrator") +
                      user("guard", "Guard-pw", "User") + "</tds:CreateUsers>")));
  // No token at all is answered with HTTP 401; the refusals of a token below are told by their
  // fault code.
  EXPECT_EQ(send("<tds:GetUsers/>").status, 401);
  Reply users = send("<tds:GetUsers/>", admin());
  ASSERT_TRUE(ok(users)) << users.body;
  // The list comes back sorted by name, not in the order of creation, and the levels below follow
  // the same order.
  EXPECT_EQ(elements(users.body, "tt:Username"), (std::vector<std::string>{"guard", "root"}));
  EXPECT_EQ(elements(users.body, "tt:UserLevel"), (std::vector<std::string>{"User", "Administrator"}));
  EXPECT_EQ(users.body.find("Password"), std::string::npos) << users.body;
  // Both passwords contain "pw", so one search covers them.
  EXPECT_EQ(users.body.find("pw"), std::string::npos) << users.body;

  // A User may read media but not manage users; promoted, it may.
  auto guard = [] { return digest_token("guard", "Guard-pw"); };
  EXPECT_TRUE(ok(send("<trt:GetCompatibleVideoSourceConfigurations><trt:ProfileToken>Profile_1</trt:ProfileToken>"
                      "</trt:GetCompatibleVideoSourceConfigurations>",
                      guard())));
  // The token is right but the level is too low. The refusal code is the innermost Value, so the
  // last one is read, whatever the depth.
  EXPECT_EQ(elements(send("<tds:GetUsers/>", guard()).body, "SOAP-ENV:Value").back(), "ter:NotAuthorized");
  // Password and level change in one request, and the next login already meets both.
  ASSERT_TRUE(ok(send("<tds:SetUser>" + user("guard", "New-pw", "Administrator") + "</tds:SetUser>", admin())));
  EXPECT_EQ(elements(send("<tds:GetUsers/>", guard()).body, "SOAP-ENV:Value").back(), "ter:NotAuthorized");  // the old password
  EXPECT_TRUE(ok(send("<tds:GetUsers/>", digest_token("guard", "New-pw"))));

  // Deleted, a user logs in no more.
  ASSERT_TRUE(ok(send("<tds:DeleteUsers><tds:Username>guard</tds:Username></tds:DeleteUsers>", admin())));
  EXPECT_EQ(elements(send("<tds:GetUsers/>", digest_token("guard", "New-pw")).body, "SOAP-ENV:Value").back(), "ter:NotAuthorized");
}

TEST_F(CompanionDevice, RefusedUserChangesGetTheirFaults) {
  // The only Administrator, which is what makes the delete and demote cases below hit the rule
  // about the last one. The Operator is there for the name clash.
  vesk_test::add_user("root", "Adm1n-pw");
  vesk_test::add_user("op", "Op-pw", "Operator");
  auto admin = [] { return digest_token("root", "Adm1n-pw"); };
  struct Case {
    const char *name;
    std::string body;
    const char *detail;
  } cases[] = {
      {"Clash", "<tds:CreateUsers>" + user("op", "x-pw", "User") + "</tds:CreateUsers>", "ter:UsernameClash"},
      {"PasswordTooLong", "<tds:CreateUsers>" + user("new", std::string(65, 'p'), "User") + "</tds:CreateUsers>",
       "ter:PasswordTooLong"},
      {"NameTooLong", "<tds:CreateUsers>" + user(std::string(33, 'n'), "x-pw", "User") + "</tds:CreateUsers>",
       "ter:UsernameTooLong"},
      {"Anonymous", "<tds:CreateUsers>" + user("anon", "x-pw", "Anonymous") + "</tds:CreateUsers>",
       "ter:AnonymousNotAllowed"},
      {"NoPassword", "<tds:CreateUsers>" + user("new", "", "User") + "</tds:CreateUsers>", "ter:PasswordTooWeak"},
      {"DeleteLastAdministrator", "<tds:DeleteUsers><tds:Username>root</tds:Username></tds:DeleteUsers>",
       "ter:FixedUser"},
      {"DemoteLastAdministrator", "<tds:SetUser>" + user("root", "", "Operator") + "</tds:SetUser>", "ter:FixedUser"},
      {"DeleteUnknown", "<tds:DeleteUsers><tds:Username>nobody</tds:Username></tds:DeleteUsers>",
       "ter:UsernameMissing"},
      {"SetUnknown", "<tds:SetUser>" + user("nobody", "x-pw", "User") + "</tds:SetUser>", "ter:UsernameMissing"},
  };
  // The cases run on one camera without a reset between them, so each relies on the earlier ones
  // having changed nothing.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = send(c.body, admin());
    EXPECT_EQ(fault_detail(r), c.detail) << r.body;
  }
  // A refused request changes nothing, also for the users before the one refused.
  EXPECT_EQ(fault_detail(send("<tds:CreateUsers>" + user("fresh", "F-pw", "User") + user("op", "x-pw", "User") +
                                  "</tds:CreateUsers>",
                              admin())),
            "ter:UsernameClash");
  // "fresh" would be valid alone and stands before the clashing name, so its absence shows that a
  // request is applied whole or not at all.
  Reply users = send("<tds:GetUsers/>", admin());
  EXPECT_EQ(elements(users.body, "tt:Username"), (std::vector<std::string>{"op", "root"}));
}

TEST_F(CompanionDevice, ChangesAreKeptInTheUsersFile) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char dir[] = "/tmp/vesk-users-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/users";
  { std::ofstream(path) << "root:Adm1n-pw:Administrator\n"; }
  // A camera started with that users file, as main builds it.
  auto started_with = [&](const std::string &file) {
    vesk_camera::SimOptions options;
    std::string why;
    // Users are read from path, but changes are saved to file. The two differ for the last camera,
    // which knows its users yet has nowhere to write.
    EXPECT_TRUE(vesk_camera::load_users(options.accounts.users, path, &why)) << why;
    options.accounts.users_file = file;
    return std::make_unique<vesk_camera::SimCamera>(options);
  };
  auto admin = [] { return digest_token("root", "Adm1n-pw"); };
  std::unique_ptr<vesk_camera::SimCamera> camera = started_with(path);
  ASSERT_TRUE(ok(send("<tds:CreateUsers>" + user("guard", "Guard-pw", "User") + "</tds:CreateUsers>", admin(), "",
                      camera.get())));
  // What a restart reads back.
  camera = started_with(path);
  // The new camera shares nothing with the old one but the file, so finding guard proves that the
  // change was written.
  std::string password;
  vesk_camera::Level level;
  ASSERT_TRUE(camera->accounts.find_user("guard", &password, &level));
  EXPECT_EQ(password, "Guard-pw");
  EXPECT_EQ(level, vesk_camera::Level::User);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The file holds passwords in clear, so only its owner may read or write it. The mask drops the
  // file type bits from st_mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // access returns 0 for an existing file; anything else means that no temporary copy was left
  // beside the users file.
  EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
  // A users file that cannot be written refuses the change and keeps the old list.
  camera = started_with(std::string(dir) + "/missing/users");
  // Root would remain as Administrator, so the request itself is allowed and only the failed write
  // can refuse it.
  EXPECT_FALSE(ok(send("<tds:DeleteUsers><tds:Username>guard</tds:Username></tds:DeleteUsers>", admin(), "",
                       camera.get())));
  // The list in memory must still match the last one saved, or the user would be gone now and back
  // after a restart.
  EXPECT_TRUE(camera->accounts.find_user("guard", &password, &level));
  // The shared camera never had these users.
  EXPECT_FALSE(vesk_test::accounts().has_users());
  camera.reset();
  std::remove(path.c_str());
  // rmdir removes only an empty directory, so the users file has to go first.
  rmdir(dir);
}

TEST_F(CompanionDevice, DiscoveryModeSwitches) {
  EXPECT_EQ(element(send("<tds:GetDiscoveryMode/>").body, "tds:DiscoveryMode"), "Discoverable");
  ASSERT_TRUE(ok(send("<tds:SetDiscoveryMode><tds:DiscoveryMode>NonDiscoverable</tds:DiscoveryMode></tds:SetDiscoveryMode>")));
  // The camera's own flag is read besides the answer, so a reply that merely repeats the request
  // would not pass.
  EXPECT_FALSE(vesk_test::sim().camera.discoverable());
  EXPECT_EQ(element(send("<tds:GetDiscoveryMode/>").body, "tds:DiscoveryMode"), "NonDiscoverable");
  ASSERT_TRUE(ok(send("<tds:SetDiscoveryMode><tds:DiscoveryMode>Discoverable</tds:DiscoveryMode></tds:SetDiscoveryMode>")));
  EXPECT_TRUE(vesk_test::sim().camera.discoverable());
}

TEST_F(CompanionDevice, RecordingServiceSeesTheRecordingStore) {
  Reply r = send("<trc:GetRecordings/>");
  ASSERT_TRUE(ok(r)) << r.body;
  std::vector<std::string> tokens = elements(r.body, "tt:RecordingToken");
  // A copy of the list, so the tokens to compare with stay put while requests are served.
  std::vector<vesk_camera::Recording> store = vesk_test::sim().recordings.get().recordings();
  // Stops the test on a mismatch, because the loop below indexes both lists by the store's size.
  ASSERT_EQ(tokens.size(), store.size());
  for (size_t i = 0; i < store.size(); ++i) EXPECT_EQ(tokens[i], store[i].token);
  // Needs at least one recording with one track in the store after the hard reset.
  const std::string first = store.front().token, track = store.front().tracks.front().token;
  EXPECT_TRUE(ok(send("<trc:GetTrackConfiguration><trc:RecordingToken>" + first + "</trc:RecordingToken><trc:TrackToken>" +
                      track + "</trc:TrackToken></trc:GetTrackConfiguration>")));
  EXPECT_EQ(fault_detail(send("<trc:GetRecordingConfiguration><trc:RecordingToken>Nope</trc:RecordingToken>"
                              "</trc:GetRecordingConfiguration>")),
            "ter:NoRecording");
  EXPECT_EQ(fault_detail(send("<trc:GetRecordingJobState><trc:JobToken>RecordingJob_x</trc:JobToken>"
                              "</trc:GetRecordingJobState>")),
            "ter:NoRecordingJob");
  // GetServices names the recording service.
  Reply services = send("<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability></tds:GetServices>");
  EXPECT_NE(services.body.find("http://www.onvif.org/ver10/recording/wsdl"), std::string::npos) << services.body;
  Reply caps = send("<tds:GetCapabilities><tds:Category>All</tds:Category></tds:GetCapabilities>");
  // Capabilities name a service by its address, GetServices by its namespace, so the two answers
  // are searched for different texts.
  EXPECT_NE(caps.body.find("/onvif/recording_service"), std::string::npos) << caps.body;
}

TEST_F(CompanionDevice, EveryAnswerIsSchemaValid) {
  vesk_test::add_user("root", "Adm1n-pw");
  auto admin = [] { return digest_token("root", "Adm1n-pw"); };
  std::vector<vesk_camera::Recording> store = vesk_test::sim().recordings.get().recordings();
  const std::string rec = "<trc:RecordingToken>" + store.front().token + "</trc:RecordingToken>";
  // A job's token is built from its recording's: the first ten characters, the length of
  // "Recording_", are replaced, so Recording_1 would give RecordingJob_1. substr throws if the
  // token is shorter than that.
  const std::string job = "<trc:JobToken>RecordingJob_" + store.front().token.substr(10) + "</trc:JobToken>";
  const std::string profile = "<trt:ProfileToken>Profile_1</trt:ProfileToken>";
  // The order matters: "extra" has to be created before it is changed, and changed before it is
  // deleted.
  const std::vector<std::pair<std::string, std::string>> ops = {
      {"tds:GetUsers", ""},
      {"tds:CreateUsers", user("extra", "Extra-pw", "Operator")},
      {"tds:SetUser", user("extra", "", "User")},
      {"tds:DeleteUsers", "<tds:Username>extra</tds:Username>"},
      {"tds:GetWsdlUrl", ""},
      {"tds:GetDiscoveryMode", ""},
      {"tds:SetDiscoveryMode", "<tds:DiscoveryMode>Discoverable</tds:DiscoveryMode>"},
      {"tds:SetNetworkProtocols",
       "<tds:NetworkProtocols><tt:Name>RTSP</tt:Name><tt:Enabled>true</tt:Enabled></tds:NetworkProtocols>"},
      {"tds:GetEndpointReference", ""},
      {"trt:GetVideoSourceConfigurationOptions", ""},
      {"trt:SetVideoSourceConfiguration",
       "<trt:Configuration token=\"VideoSourceConfig_1\"><tt:Name>Main</tt:Name><tt:UseCount>1</tt:UseCount>"
       "<tt:SourceToken>VideoSource_1</tt:SourceToken><tt:Bounds x=\"0\" y=\"0\" width=\"1920\" height=\"1080\"/>"
       "</trt:Configuration><trt:ForcePersistence>true</trt:ForcePersistence>"},
      {"trt:GetCompatibleVideoEncoderConfigurations", profile},
      {"trt:GetCompatibleVideoSourceConfigurations", profile},
      {"trt:GetGuaranteedNumberOfVideoEncoderInstances",
       "<trt:ConfigurationToken>VideoSourceConfig_1</trt:ConfigurationToken>"},
      {"timg:GetStatus", "<timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken>"},
      {"trc:GetServiceCapabilities", ""},
      {"trc:GetRecordings", ""},
      {"trc:GetRecordingConfiguration", rec},
      {"trc:GetTrackConfiguration", rec + "<trc:TrackToken>" + store.front().tracks.front().token + "</trc:TrackToken>"},
      {"trc:GetRecordingJobs", ""},
      {"trc:GetRecordingJobState", job},
      {"trc:GetRecordingOptions", rec},
      {"tds:GetServices", "<tds:IncludeCapability>true</tds:IncludeCapability>"},
      {"tds:GetCapabilities", "<tds:Category>All</tds:Category>"},
  };
  std::vector<std::string> answers;
  for (const auto &[element_name, content] : ops) {
    Reply r = send("<" + element_name + ">" + content + "</" + element_name + ">", admin());
    // EXPECT and not ASSERT, so one failing operation does not hide the results of those after it.
    EXPECT_TRUE(ok(r)) << element_name << "\n" << r.body;
    answers.push_back(r.body);
  }
  // Skipping only here keeps the checks of the loop in force on machines without a validator; a
  // failure recorded there still fails the test.
  if (!vesk_test::have_validator()) GTEST_SKIP() << "no schema validator";
  vesk_test::Validation v = vesk_test::validate("vesk-companion-device", answers);
  EXPECT_EQ(v.rc, 0) << v.report;
}

}  // namespace
