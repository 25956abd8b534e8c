// SPDX-License-Identifier: MIT
// Authentication of callers: WS-Security username tokens checked against the
// configured users, the pre-authentication operations, and no echo of the
// caller's token in any answer.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <ctime>
#include <string>

#include "host/auth/auth.h"
#include "host/sim/reset.h"
#include "host/sim/state.h"
#include "host/tests/support.h"
#include "core/dispatch_table.h"
#include "vesk/wsse.h"

namespace {

using vesk_test::Reply;
using vesk_test::element;
using vesk_test::has;
using vesk_test::digest_token;
using vesk_test::text_token;

// SOAP 1.2 with the host's security plugin, as the daemon's workers serve.
Reply exchange(const std::string &body, const std::string &header = "") {
  // The request constants below declare their own default namespace, so the envelope's extra
  // declarations are emptied here. A body that uses a prefix such as tds: without declaring it has
  // to go through vesk_test::exchange directly, as the refusal test does.
  vesk_test::Request request;
  request.xmlns = "";
  request.header = header;
  vesk_test::Context context;
  context.security = true;
  return vesk_test::exchange(body, request, context);
}

const char kInfo[] = "<GetDeviceInformation xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/>";
const char kTime[] = "<GetSystemDateAndTime xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/>";
const char kGetHostname[] = "<GetHostname xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/>";

class Auth : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    vesk_test::accounts().clear_users();
    vesk_test::add_user("admin", "S3cret-pw");
  }
  void TearDown() override {
    vesk_test::accounts().allow_cleartext_passwords(false);
    vesk_test::accounts().clear_users();
  }
};

// The caller's token, password included, never comes back.
void expect_no_echo(const Reply &r) {
  // These are plain substring searches over the whole body, so an operation whose normal answer
  // contains the word Security can't be checked with this helper. The password searched for is the
  // fixture's; for tokens with another password, the element names do the work.
  EXPECT_EQ(r.body.find("UsernameToken"), std::string::npos) << r.body;
  EXPECT_EQ(r.body.find("S3cret-pw"), std::string::npos) << r.body;
  EXPECT_EQ(r.body.find("Security"), std::string::npos) << r.body;
}

TEST_F(Auth, TokensAreCheckedAgainstTheUsers) {
  struct Case {
    const char *what;
    std::string header;
  } cases[] = {
      {"digest", digest_token("admin", "S3cret-pw")},
      {"digest, clock 10 minutes behind", digest_token("admin", "S3cret-pw", 60)},
  };
  for (const Case &c : cases) {
    Reply r = exchange(kInfo, c.header);
    EXPECT_EQ(r.status, 200) << c.what << "\n" << r.body;
    EXPECT_NE(r.body.find("<tds:Manufacturer>"), std::string::npos) << c.what << "\n" << r.body;
    expect_no_echo(r);
  }
}

// A password in clear crosses plain HTTP only where the camera was told to
// take it: by default the right PasswordText token is refused, unchecked,
// with the fault every refusal gets.
TEST_F(Auth, PlainTextPasswordsNeedTheOptionOnPlainHttp) {
  const std::string right = text_token("admin", "S3cret-pw");
  Reply refused = exchange(kInfo, right);
  EXPECT_EQ(refused.status, 400) << refused.body;
  EXPECT_TRUE(has(refused.body, "ter:NotAuthorized")) << refused.body;
  expect_no_echo(refused);
  // Open operations stay open whatever the token.
  EXPECT_EQ(exchange(kTime, right).status, 200);

  vesk_test::accounts().allow_cleartext_passwords(true);
  Reply served = exchange(kInfo, right);
  Reply wrong = exchange(kInfo, text_token("admin", "guess"));
  vesk_test::accounts().allow_cleartext_passwords(false);
  EXPECT_EQ(served.status, 200) << served.body;
  expect_no_echo(served);
  EXPECT_TRUE(has(wrong.body, "ter:NotAuthorized")) << wrong.body;
  // A digest token needs no option.
  EXPECT_EQ(exchange(kInfo, digest_token("admin", "S3cret-pw")).status, 200);
}

// One User-level account that sends fresh digest tokens as fast as it can
// fills only its own share of the replay cache: the Administrator and
// another User still log in with fresh tokens, and its own oldest tokens
// are the ones that go.
TEST_F(Auth, ReplayCacheFloodByOneUserLocksNobodyOut) {
  vesk_test::add_user("flooder", "flood-pw", "User");
  vesk_test::add_user("viewer", "view-pw", "User");
  const size_t bytes = soap_wsse_replay_cache_bytes();
  soap_wsse_set_replay_cache_bytes(64 << 10);
  int taken = 0;
  for (int i = 0; i < 1500; ++i) taken += exchange(kInfo, digest_token("flooder", "flood-pw")).status == 200;
  EXPECT_GE(taken, 50);  // its share's worth at least
  EXPECT_LE(soap_wsse_replay_cache_used(), soap_wsse_replay_cache_bytes());
  for (int i = 0; i < 10; ++i) {
    Reply admin = exchange(kInfo, digest_token("admin", "S3cret-pw"));
    EXPECT_EQ(admin.status, 200) << i << "\n" << admin.body;
    Reply viewer = exchange(kInfo, digest_token("viewer", "view-pw"));
    EXPECT_EQ(viewer.status, 200) << i << "\n" << viewer.body;
  }
  soap_wsse_set_replay_cache_bytes(bytes);
}

// The replay cache gives a token's account the share the camera verifying
// the token gives it: the same name is an Administrator at one camera, who
// may fill the cache, and a User at another, held to the default share
// (a quarter): its next token there pushes its own oldest entries out.
TEST(AccountsOfTheCamera, ReplayCacheSharesFollowTheVerifyingCamera) {
  auto camera_where_boss_is = [](const char *level) {
    vesk_camera::SimOptions options;
    std::string why;
    EXPECT_TRUE(vesk_camera::add_user(options.accounts.users, "boss", "boss-pw", level, &why)) << why;
    return std::make_unique<vesk_camera::SimCamera>(options);
  };
  std::unique_ptr<vesk_camera::SimCamera> as_admin = camera_where_boss_is("Administrator");
  std::unique_ptr<vesk_camera::SimCamera> as_user = camera_where_boss_is("User");
  auto login = [](vesk_camera::SimCamera &camera) {
    vesk_test::Request request;
    request.xmlns = "";
    request.header = digest_token("boss", "boss-pw");
    vesk_test::Context context;
    context.security = true;
    context.camera = &camera;
    return vesk_test::exchange(kInfo, request, context).status == 200;
  };
  const size_t limit = soap_wsse_replay_cache_limit();
  soap_wsse_set_replay_cache_limit(200);
  int taken = 0;
  for (int i = 0; i < 150; ++i) taken += login(*as_admin);
  const size_t held_as_admin = soap_wsse_replay_cache_size();
  const bool taken_as_user = login(*as_user);
  const size_t held_as_user = soap_wsse_replay_cache_size();
  soap_wsse_set_replay_cache_limit(limit);
  EXPECT_EQ(taken, 150);
  EXPECT_GE(held_as_admin, 150u);
  EXPECT_TRUE(taken_as_user);
  EXPECT_LE(held_as_user, 75u) << held_as_admin;  // a quarter, give or take an entry's bytes
}

// A WS-Security header of the given token content.
std::string security(const std::string &content) {
  // The content must use the wsse: and wsu: prefixes declared here. Tokens from digest_token use
  // default namespaces instead, so the tests cover both spellings.
  return "<wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/"
         "oasis-200401-wss-wssecurity-secext-1.0.xsd\" xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/"
         "oasis-200401-wss-wssecurity-utility-1.0.xsd\">" +
         content + "</wsse:Security>";
}
// The leading space lets this be appended directly to an opening tag such as <wsse:Password.
const std::string kDigestType =
    " Type=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest\"";
const std::string kTextType =
    " Type=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordText\"";

// A security header with a wsu:Timestamp that expired long ago put in
// before its token.
std::string with_expired_timestamp(std::string header) {
  header.insert(header.find('>') + 1,
                "<wsu:Timestamp xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-"
                "utility-1.0.xsd\"><wsu:Created>2020-01-01T00:00:00Z</wsu:Created><wsu:Expires>2020-01-01T00:00:10Z"
                "</wsu:Expires></wsu:Timestamp>");
  return header;
}

// Sends no token, so it works only as long as GetHostname is served without authentication. That
// lets the refusal test look at the camera's state independently of the check under test.
std::string hostname_of_camera() {
  Reply r = exchange(kGetHostname);
  return vesk_test::element(r.body, "tt:Name");
}

// Every shape of a missing, partial or wrong token is refused for a
// protected operation, over both SOAP versions, and changes nothing.
TEST_F(Auth, EveryIncompleteOrWrongTokenIsRefused) {
  const std::string good = digest_token("admin", "S3cret-pw");
  const std::string nonce = element(good, "Nonce"), created = element(good, "Created"),
                    digest = element(good, "Password");
  struct Case {
    const char *what;
    std::string header;
  } cases[] = {
      {"no security header", ""},
      {"empty Security", security("")},
      {"empty UsernameToken", security("<wsse:UsernameToken/>")},
      {"token without Username",
       security("<wsse:UsernameToken><wsse:Password>S3cret-pw</wsse:Password></wsse:UsernameToken>")},
      {"empty Username", security("<wsse:UsernameToken><wsse:Username></wsse:Username><wsse:Password>S3cret-pw"
                                  "</wsse:Password></wsse:UsernameToken>")},
      {"Username without Password",
       security("<wsse:UsernameToken><wsse:Username>admin</wsse:Username></wsse:UsernameToken>")},
      {"plain Password without text", security("<wsse:UsernameToken><wsse:Username>admin</wsse:Username>"
                                               "<wsse:Password" + kTextType + "/></wsse:UsernameToken>")},
      {"digest Password without text", security("<wsse:UsernameToken><wsse:Username>admin</wsse:Username>"
                                                "<wsse:Password" + kDigestType + "/><wsse:Nonce>" + nonce +
                                                "</wsse:Nonce><wsu:Created>" + created +
                                                "</wsu:Created></wsse:UsernameToken>")},
      {"unknown user", digest_token("mallory", "S3cret-pw")},
      {"unknown user, plain", text_token("mallory", "S3cret-pw")},
      {"wrong password", digest_token("admin", "guess")},
      {"wrong plain password", text_token("admin", "guess")},
      {"digest without Nonce", security("<wsse:UsernameToken><wsse:Username>admin</wsse:Username><wsse:Password" +
                                        kDigestType + ">" + digest + "</wsse:Password><wsu:Created>" + created +
                                        "</wsu:Created></wsse:UsernameToken>")},
      {"digest without Created", security("<wsse:UsernameToken><wsse:Username>admin</wsse:Username><wsse:Password" +
                                          kDigestType + ">" + digest + "</wsse:Password><wsse:Nonce>" + nonce +
                                          "</wsse:Nonce></wsse:UsernameToken>")},
      {"digest as plain text", text_token("admin", digest)},
      {"created an hour ago", digest_token("admin", "S3cret-pw", 3600)},
      {"created an hour ahead", digest_token("admin", "S3cret-pw", -3600)},
      {"right digest, timestamp expired", with_expired_timestamp(digest_token("admin", "S3cret-pw"))},
  };
  const std::string before = hostname_of_camera();
  ASSERT_FALSE(before.empty());
  int n = 0;
  for (const char *ns : {vesk_test::kSoap12, vesk_test::kSoap11}) {
    std::string first;  // every refusal is the same answer, whichever check failed
    for (const Case &c : cases) {
      std::string name = "pwned" + std::to_string(++n);
      vesk_test::Request request;
      request.ns = ns;
      request.header = c.header;
      vesk_test::Context context;
      context.security = true;
      Reply r = vesk_test::exchange("<tds:SetHostname><tds:Name>" + name + "</tds:Name></tds:SetHostname>", request,
                                    context);
      EXPECT_NE(r.status, 200) << c.what << " (" << ns << ")\n" << r.raw;
      EXPECT_TRUE(has(r.body, "ter:NotAuthorized")) << c.what << " (" << ns << ")\n" << r.body;
      EXPECT_FALSE(has(r.body, "wsse:")) << c.what << ": the refusal names no detail of the check\n" << r.body;
      expect_no_echo(r);
      if (first.empty()) first = r.body;
      EXPECT_EQ(r.body, first) << c.what << " (" << ns << ")";
      EXPECT_EQ(hostname_of_camera(), before) << c.what << " (" << ns << ")";
    }
  }
}

// Each user level reaches the access classes of the default policy, and
// no further.
TEST_F(Auth, UserLevelsFollowTheAccessPolicy) {
  vesk_test::add_user("operator", "op-pw", "Operator");
  vesk_test::add_user("viewer", "view-pw", "User");
  const std::string read_system = kInfo;
  const std::string read_media = "<GetProfiles xmlns=\"http://www.onvif.org/ver10/media/wsdl\"/>";
  const std::string actuate = "<SetRelayOutputState xmlns=\"http://www.onvif.org/ver10/device/wsdl\"><RelayOutputToken>"
                              "relay0</RelayOutputToken><LogicalState>inactive</LogicalState>"
                              "</SetRelayOutputState>";
  const std::string write_system = "<SetHostname xmlns=\"http://www.onvif.org/ver10/device/wsdl\"><Name>levels"
                                   "</Name></SetHostname>";
  const std::string unrecoverable = "<SystemReboot xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/>";
  struct Case {
    const char *user, *password;
    bool read_system, read_media, actuate, write_system, unrecoverable;
  } cases[] = {
      {"admin", "S3cret-pw", true, true, true, true, true},
      {"operator", "op-pw", true, true, true, false, false},
      {"viewer", "view-pw", true, true, false, false, false},
      {nullptr, nullptr, false, false, false, false, false},
  };
  for (const Case &c : cases) {
    auto token = [&] { return c.user ? digest_token(c.user, c.password) : std::string(); };
    const std::pair<const std::string *, bool> ops[] = {{&read_system, c.read_system},
                                                        {&read_media, c.read_media},
                                                        {&actuate, c.actuate},
                                                        {&write_system, c.write_system},
                                                        {&unrecoverable, c.unrecoverable}};
    for (const auto &[body, allowed] : ops) {
      const std::string header = token();  // an lvalue: std::exchange stays out of the overload set
      Reply r = exchange(*body, header);
      std::string who = c.user ? c.user : "anonymous";
      if (allowed) {
        EXPECT_EQ(r.status, 200) << who << "\n" << *body << "\n" << r.body;
      } else {
        EXPECT_NE(r.status, 200) << who << "\n" << *body << "\n" << r.body;
        EXPECT_TRUE(has(r.body, "ter:NotAuthorized")) << who << "\n" << *body << "\n" << r.body;
      }
      // Pre-authentication operations stay open to everybody.
      const std::string again = token();
      EXPECT_EQ(exchange(kTime, again).status, 200) << who;
    }
  }
}

// Every operation the library binds has an access class in the camera's
// table (an operation without one is refused to everybody), and the table
// names only bound operations.
TEST(AccessTable, CoversExactlyTheBoundOperations) {
  std::set<std::string> bound;
#define ROW_OP(row, infix, op, ...) bound.insert("__" #infix "__" #op);
#define ROW_EV(row, infix, op, ...) bound.insert("__" #infix "__" #op);
  VESK_DISPATCH_TABLE(ROW_OP, ROW_EV)
#undef ROW_OP
#undef ROW_EV
  std::set<std::string> table;
  for (size_t i = 0; i < vesk_camera::access_rows(); ++i) table.insert(vesk_camera::access_row(i));
  EXPECT_EQ(table, bound);
  EXPECT_FALSE(vesk_camera::access_of("__tds__NoSuchOperation"));
  EXPECT_FALSE(vesk_camera::access_of(nullptr));
}

TEST(Users, LinesAndLevelsAreChecked) {
  std::string path = ::testing::TempDir() + "vesk-users-" + std::to_string(getpid());
  struct Case {
    const char *file;
    bool ok;
    const char *user, *password, *level;
  } cases[] = {
      {"admin:pw\n", true, "admin", "pw", "Administrator"},
      {"viewer:pw:User\n", true, "viewer", "pw", "User"},
      {"op:p:w:operator\n", true, "op", "p:w", "Operator"},
      {"# comment\n\nviewer:pw:User\r\n", true, "viewer", "pw", "User"},
      {"viewer:pw:Guest\n", false, nullptr, nullptr, nullptr},
      {"nopw:\n", false, nullptr, nullptr, nullptr},
      {"nopw::User\n", false, nullptr, nullptr, nullptr},
      {":pw\n", false, nullptr, nullptr, nullptr},
      {"justaname\n", false, nullptr, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    {
      std::ofstream out(path);
      out << c.file;
    }
    std::string why;
    vesk_camera::UserTable users;
    EXPECT_EQ(vesk_camera::load_users(users, path, &why), c.ok) << c.file << why;
    if (!c.ok) {
      EXPECT_FALSE(why.empty()) << c.file;
      continue;
    }
    // What a camera built with these users finds.
    vesk_camera::AccountOptions options;
    options.users = users;
    vesk_camera::Accounts accounts(options);
    std::string password;
    vesk_camera::Level level;
    ASSERT_TRUE(accounts.find_user(c.user, &password, &level)) << c.file;
    EXPECT_EQ(password, c.password) << c.file;
    EXPECT_STREQ(vesk_camera::level_name(level), c.level) << c.file;
  }
  std::remove(path.c_str());
  std::string why;
  vesk_camera::Accounts accounts;
  EXPECT_FALSE(accounts.add_user("empty", "", "User", &why));
  EXPECT_NE(why.find("empty password"), std::string::npos) << why;
  EXPECT_FALSE(accounts.has_users());
}

TEST_F(Auth, ReplayedDigestIsRefusedOnTheFourthPresentation) {
  std::string token = digest_token("admin", "S3cret-pw");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(exchange(kInfo, token).status, 200) << i;
  Reply fourth = exchange(kInfo, token);
  EXPECT_EQ(fourth.status, 400);
  EXPECT_NE(fourth.body.find("ter:NotAuthorized"), std::string::npos) << fourth.body;
  expect_no_echo(fourth);
}

TEST_F(Auth, PreAuthenticationOperationsNeedNoToken) {
  Reply r = exchange(kTime);
  EXPECT_EQ(r.status, 200) << r.body;
  // A token sent anyway is dropped, not echoed.
  Reply with = exchange(kTime, digest_token("admin", "wrong"));
  EXPECT_EQ(with.status, 200) << with.body;
  expect_no_echo(with);
}

TEST_F(Auth, FaultsRaisedBeforeAnyHandlerCarryNoToken) {
  Reply r = exchange("<NoSuchOperation xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/>",
                     digest_token("admin", "S3cret-pw", 0));
  EXPECT_EQ(r.status, 400) << r.body;
  expect_no_echo(r);
}

TEST_F(Auth, WithoutUsersEveryRequestIsServed) {
  vesk_test::accounts().clear_users();
  Reply r = exchange(kInfo);
  EXPECT_EQ(r.status, 200) << r.body;
  Reply with = exchange(kInfo, text_token("anyone", "anything"));
  EXPECT_EQ(with.status, 200) << with.body;
  expect_no_echo(with);
}

}  // namespace
