// Authentication of callers: WS-Security username tokens checked against the
// configured users, the pre-authentication operations, and no echo of the
// caller's token in any answer.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "host/auth.h"
#include "host/state.h"
#include "host/tests/support.h"

namespace {

using vesk_test::Reply;
using vesk_test::text_token;

// SOAP 1.2 with the host's security plugin, as the daemon's workers serve.
Reply exchange(const std::string &body, const std::string &header = "") {
  vesk_test::Request request;
  request.xmlns = "";
  request.header = header;
  vesk_test::Context context;
  context.security = true;
  return vesk_test::exchange(body, request, context);
}

std::string base64(const unsigned char *data, size_t n) {
  std::string out(4 * ((n + 2) / 3) + 1, '\0');
  int len = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()), data, static_cast<int>(n));
  out.resize(static_cast<size_t>(len));
  return out;
}

std::string created_ago(int seconds) {
  time_t t = time(nullptr) - seconds;
  struct tm tm;
  gmtime_r(&t, &tm);
  char buf[40];
  strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.123Z", &tm);
  return buf;
}

// A username token as real clients send it: default-namespace elements, a
// 16-byte nonce, Created with milliseconds.
std::string digest_token(const std::string &user, const std::string &password, int age = 0, unsigned seed = 1) {
  unsigned char nonce[16];
  for (unsigned i = 0; i < sizeof nonce; ++i) nonce[i] = static_cast<unsigned char>(seed * 31 + i * 7 + time(nullptr));
  std::string created = created_ago(age);
  std::string material(reinterpret_cast<char *>(nonce), sizeof nonce);
  material += created + password;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int dlen = 0;
  EVP_Digest(material.data(), material.size(), digest, &dlen, EVP_sha1(), nullptr);
  return "<Security s:mustUnderstand=\"1\" xmlns=\"http://docs.oasis-open.org/wss/2004/01/"
         "oasis-200401-wss-wssecurity-secext-1.0.xsd\"><UsernameToken><Username>" +
         user +
         "</Username><Password Type=\"http://docs.oasis-open.org/wss/2004/01/"
         "oasis-200401-wss-username-token-profile-1.0#PasswordDigest\">" +
         base64(digest, dlen) + "</Password><Nonce>" + base64(nonce, sizeof nonce) +
         "</Nonce><Created xmlns=\"http://docs.oasis-open.org/wss/2004/01/"
         "oasis-200401-wss-wssecurity-utility-1.0.xsd\">" +
         created + "</Created></UsernameToken></Security>";
}

const char kInfo[] = "<GetDeviceInformation xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/>";
const char kTime[] = "<GetSystemDateAndTime xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/>";

class Auth : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk_camera::Camera::instance().factory_default(true);
    vesk_camera::clear_users();
    vesk_camera::add_user("admin", "S3cret-pw");
  }
  void TearDown() override { vesk_camera::clear_users(); }
};

// The caller's token, password included, never comes back.
void expect_no_echo(const Reply &r) {
  EXPECT_EQ(r.body.find("UsernameToken"), std::string::npos) << r.body;
  EXPECT_EQ(r.body.find("S3cret-pw"), std::string::npos) << r.body;
  EXPECT_EQ(r.body.find("Security"), std::string::npos) << r.body;
}

TEST_F(Auth, TokensAreCheckedAgainstTheUsers) {
  struct Case {
    const char *what;
    std::string header;
    int status;
    const char *subcode;
  } cases[] = {
      {"digest", digest_token("admin", "S3cret-pw", 0, 1), 200, nullptr},
      {"digest, clock 10 minutes ahead", digest_token("admin", "S3cret-pw", -600, 2), 200, nullptr},
      {"plain text", text_token("admin", "S3cret-pw"), 200, nullptr},
      {"no token", "", 400, "wsse:FailedAuthentication"},
      {"wrong password", digest_token("admin", "guess", 0, 3), 400, "wsse:FailedCheck"},
      {"wrong plain password", text_token("admin", "guess"), 400, "wsse:FailedCheck"},
      {"unknown user", digest_token("mallory", "S3cret-pw", 0, 4), 400, "wsse:FailedCheck"},
      {"created an hour ago", digest_token("admin", "S3cret-pw", 3600, 5), 400, "wsse:FailedCheck"},
  };
  for (const Case &c : cases) {
    Reply r = exchange(kInfo, c.header);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.body;
    if (c.subcode) {
      EXPECT_NE(r.body.find(std::string("<SOAP-ENV:Value>") + c.subcode + "</SOAP-ENV:Value>"), std::string::npos)
          << c.what << "\n" << r.body;
    } else {
      EXPECT_NE(r.body.find("<tds:Manufacturer>"), std::string::npos) << c.what << "\n" << r.body;
    }
    expect_no_echo(r);
  }
}

TEST_F(Auth, ReplayedDigestIsRefusedOnTheFourthPresentation) {
  std::string token = digest_token("admin", "S3cret-pw", 0, 9);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(exchange(kInfo, token).status, 200) << i;
  Reply fourth = exchange(kInfo, token);
  EXPECT_EQ(fourth.status, 400);
  EXPECT_NE(fourth.body.find("wsse:FailedAuthentication"), std::string::npos) << fourth.body;
  expect_no_echo(fourth);
}

TEST_F(Auth, PreAuthenticationOperationsNeedNoToken) {
  Reply r = exchange(kTime);
  EXPECT_EQ(r.status, 200) << r.body;
  // A token sent anyway is dropped, not echoed.
  Reply with = exchange(kTime, digest_token("admin", "wrong", 0, 11));
  EXPECT_EQ(with.status, 200) << with.body;
  expect_no_echo(with);
}

TEST_F(Auth, FaultsRaisedBeforeAnyHandlerCarryNoToken) {
  Reply r = exchange("<NoSuchOperation xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/>",
                     digest_token("admin", "S3cret-pw", 0, 12));
  EXPECT_EQ(r.status, 400) << r.body;
  expect_no_echo(r);
}

TEST_F(Auth, WithoutUsersEveryRequestIsServed) {
  vesk_camera::clear_users();
  Reply r = exchange(kInfo);
  EXPECT_EQ(r.status, 200) << r.body;
  Reply with = exchange(kInfo, text_token("anyone", "anything"));
  EXPECT_EQ(with.status, 200) << with.body;
  expect_no_echo(with);
}

}  // namespace
