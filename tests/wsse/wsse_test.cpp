// SPDX-License-Identifier: MIT
// WS-Security: username tokens (plain and digest), the replay cache,
// timestamps, faults, and the security and addressing header records.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/fixture.h"
#include "vesk/soap_env.h"
#include "vesk/wsse.h"

using namespace vesk_test;

namespace {

// The header builders below write these URIs into the request themselves, so the tests depend on
// the namespace and not on the prefix. DigestInDefaultNamespaces sends the same URIs with no
// prefix at all.
const std::string kWsseNs = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
const std::string kWsuNs = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
// Only this exact Type makes the password text count as a digest. PlainPasswordsOfEveryType shows
// that one extra character at the end already turns it back into a plain password.
const std::string kDigestType =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest";
const std::string kTextType =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordText";
// The default on both sides: the token builders hash it and call and verdict verify against it, so
// a test passes a password only when it wants the two to differ.
const char *kPassword = "s3cret!";

// Encodes three bytes into four characters and pads the rest. One byte "A" (0x41) gives v =
// 0x410000, so the indexes are 16 and 16 and the result is "QQ==". 16 bytes make 24 characters
// ending in "==", and 20 bytes make 28 ending in "=".
std::string base64(const unsigned char *p, size_t n) {
  static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < n; i += 3) {
    // Bytes past the end count as zero, so the unused bits of the last character are zero. That is
    // the canonical spelling, the one the verifier accepts; set_low_bits makes the others from it.
    unsigned v = p[i] << 16 | (i + 1 < n ? p[i + 1] << 8 : 0) | (i + 2 < n ? p[i + 2] : 0);
    out += a[v >> 18 & 63];
    out += a[v >> 12 & 63];
    out += i + 1 < n ? a[v >> 6 & 63] : '=';
    out += i + 2 < n ? a[v & 63] : '=';
  }
  return out;
}

// Formats in UTC, as the trailing Z states, with the fraction placed between the seconds and the
// Z. For t = 0 and ".123" the result is "1970-01-01T00:00:00.123Z".
std::string xsd_time(time_t t, const char *fraction = "") {
  struct tm tm;
  gmtime_r(&t, &tm);
  char buf[64];
  strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return std::string(buf) + fraction + "Z";
}

// Fresh nonce bytes: unique across the process, so the shared replay cache
// never links two tests.
std::string fresh_nonce(size_t n = 16) {
  // Atomic because a worker thread also builds tokens, through without_nonce. The increment and
  // the read on the next line are one step, so no two callers get the same value.
  static std::atomic<unsigned> counter{0};
  std::string s(n, '\0');
  unsigned c = ++counter;
  time_t now = time(nullptr);
  // Mixes a counter byte, a time byte and a value that depends on the position. For i = 5 these
  // are counter byte 1, time byte 1 and 185. The time sets separate runs of the test program
  // apart.
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((c >> (8 * (i % 4))) ^ (now >> (8 * ((i / 4) % 4))) ^ (i * 37));
  s[0] = static_cast<char>(c);
  s[1] = static_cast<char>(c >> 8);
  s[2] = static_cast<char>(c >> 16);
  return s;
}

// The password digest of the username token profile: Base64 of SHA-1 over nonce, Created and
// password in that order. It takes the nonce's raw bytes, not its Base64 text, and Created exactly
// as it is sent, so ".123" in the text changes the digest.
std::string digest_of(const std::string &nonce, const std::string &created, const std::string &password) {
  // A raw buffer that the hash functions use as their own context structure, so it needs both the
  // size the library states and an alignment fit for a structure.
  alignas(8) unsigned char ctx[VESK_SHA1_CONTEXT_SIZE];
  unsigned char out[VESK_SHA1_DIGEST_SIZE];
  SHA1Reset(ctx);
  // The three calls continue one hash, as if the strings had been joined. No separator goes in
  // between, and SHA1ResultOut may come only after the last piece.
  SHA1Input(reinterpret_cast<const unsigned char *>(nonce.data()), static_cast<unsigned>(nonce.size()), ctx);
  SHA1Input(reinterpret_cast<const unsigned char *>(created.data()), static_cast<unsigned>(created.size()), ctx);
  SHA1Input(reinterpret_cast<const unsigned char *>(password.data()), static_cast<unsigned>(password.size()), ctx);
  SHA1ResultOut(ctx, out);
  return base64(out, sizeof out);
}

// The text of a token as it goes on the wire, not a verified object. Nothing ties the fields
// together, so a test can build a valid token and then change one field, which leaves the digest
// computed over the old value. A default Token has the digest Type but no nonce or Created.
struct Token {
  std::string user = "admin";
  std::string type = kDigestType;  // empty: no Type attribute
  std::string password;            // the text of wsse:Password
  std::string nonce64;             // empty: no wsse:Nonce
  std::string created;             // empty: no wsu:Created
  bool empty_nonce = false;        // an empty wsse:Nonce element instead of none
};

std::string base64(const std::string &bytes) {
  return base64(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

// A digest token over the given nonce bytes and Created text.
Token digest_over(const std::string &nonce, const std::string &created, const std::string &password = kPassword) {
  // The digest must be taken from the same Created text that is stored in the token, because the
  // verifier hashes the text it receives.
  Token t;
  t.created = created;
  t.nonce64 = base64(nonce);
  t.password = digest_of(nonce, t.created, password);
  return t;
}

// A digest token over fresh nonce bytes.
Token digest_token(const std::string &password = kPassword, time_t created = time(nullptr), size_t nonce_size = 16) {
  // The default creation time is evaluated at each call, so a token made without one is always
  // dated now.
  return digest_over(fresh_nonce(nonce_size), xsd_time(created), password);
}

// Joins the fields as they are, without XML escaping, so they must not hold markup characters. The
// token gets no wsu:Id, which UsernameLookup relies on.
std::string security_header(const Token &t) {
  std::string x = "<wsse:Security xmlns:wsse=\"" + kWsseNs + "\" xmlns:wsu=\"" + kWsuNs +
                  "\"><wsse:UsernameToken><wsse:Username>" + t.user + "</wsse:Username><wsse:Password";
  if (!t.type.empty()) x += " Type=\"" + t.type + "\"";
  x += ">" + t.password + "</wsse:Password>";
  // empty_nonce separates an element that is present but empty from one that is missing. Both
  // leave nonce64 empty.
  if (!t.nonce64.empty() || t.empty_nonce) x += "<wsse:Nonce>" + t.nonce64 + "</wsse:Nonce>";
  if (!t.created.empty()) x += "<wsu:Created>" + t.created + "</wsu:Created>";
  return x + "</wsse:UsernameToken></wsse:Security>";
}

// Reads a security header from wire bytes into a fresh context.
struct HeaderContext {
  // Parses only the SOAP header, without a request around it, so a test can verify thousands of
  // tokens or do so from several threads. The record is stored in soap->header, where the
  // verifying functions look for it. EXPECT is used because ASSERT cannot return from a
  // constructor.
  explicit HeaderContext(const std::string &security)
      : ctx("<SOAP-ENV:Header xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\">" + security +
            "</SOAP-ENV:Header>") {
    EXPECT_EQ(ctx.begin(), 0);
    ctx.soap->header = soap_get_SOAP_ENV__Header(ctx.soap, nullptr, "SOAP-ENV:Header", nullptr);
    EXPECT_NE(ctx.soap->header, nullptr);
  }
  Context ctx;
};

// What soap_wsse_verify_Password makes of a token: "" when it accepts it,
// else the subcode of the fault it raised.
std::string verdict(const Token &t, const char *password = kPassword) {
  // Each call parses into a new context, so nothing but the process-wide replay cache carries over
  // from one verdict to the next. The subcode is copied into the returned string before h is
  // destroyed.
  HeaderContext h(security_header(t));
  if (soap_wsse_verify_Password(h.ctx.soap, password) == SOAP_OK) return "";
  const char *subcode = soap_fault_subcode(h.ctx.soap);
  // A refusal without a subcode needs a text of its own, as an empty string would read as
  // accepted.
  return subcode ? subcode : "(no subcode)";
}
// The two refusals mean different things. kCheck is a token that is wrong in itself: malformed,
// too old, too far ahead or with the wrong digest. kAuth is a good token that the replay cache
// turns down, because it was used up or because there is no room.
const std::string kAccepted = "", kCheck = "wsse:FailedCheck", kAuth = "wsse:FailedAuthentication";

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The Base64 character of b64[pos] with the low bits of its value set to
// `low`: the same bytes when those bits are unused, another spelling.
void set_low_bits(std::string &b64, size_t pos, unsigned low, unsigned bits) {
  // Clears the low bits of the character's value and puts `low` in their place. With bits = 4 and
  // low = 1, the second Q of "QQ==" goes from 16 to 17 and gives "QR==", which decodes to the same
  // byte. pos must name an alphabet character, not padding, and low must fit in bits.
  size_t value = std::strchr(kBase64Alphabet, b64[pos]) - kBase64Alphabet;
  b64[pos] = kBase64Alphabet[(value & ~size_t{(1u << bits) - 1}) | low];
}

// Runs f(now) again until the clock did not tick while it ran, so that a
// time given relative to `now` is exact.
template <typename F>
auto within_one_second(F f) {
  // f may run several times, so it must start from scratch each time: use fresh nonces and undo
  // any setting left by an earlier attempt. Only the result of the attempt that stayed within one
  // second is returned.
  for (;;) {
    time_t now = time(nullptr);
    auto r = f(now);
    if (time(nullptr) == now) return r;
  }
}

// Returns at the start of the next second: the diagnostic line may be
// written again.
void next_second() {
  time_t now = time(nullptr);
  while (time(nullptr) == now) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Tests that use call or exchange go through a whole request, where the hook verifies the token
// and its return value decides between a response and a fault. Tests that use verdict skip the
// request and verify a parsed header directly. Both ways share one replay cache for the whole
// process, so each test needs fresh nonces, and one that changes the cache limit must put it back.
class Wsse : public ::testing::Test {
 protected:
  void SetUp() override { reset_handlers(); }
  void TearDown() override { reset_handlers(); }

  // GetDeviceInformation with `header`, the handler authenticating with
  // `password`; the plugin registered as a host would.
  Result call(const std::string &header, const char *password = kPassword) {
    // Copied into a string that the hook owns, so the hook does not depend on the caller's
    // pointer.
    std::string expected = password;
    set_hook("tds:GetDeviceInformation", [expected](struct soap *soap, void *, void *) {
      EXPECT_NE(soap_lookup_plugin(soap, soap_wsse_id), nullptr);
      return soap_wsse_verify_Password(soap, expected.c_str());
    });
    return exchange(soap12("<tds:GetDeviceInformation/>", "", header), with_plugin());
  }
  static Options with_plugin() {
    Options o;
    // The setup lambda returns void, which lets it use ASSERT. It registers the plugin on the
    // context it is given, and the hook in call checks that the serving context really has it.
    o.setup = [](struct soap *soap) { ASSERT_EQ(soap_register_plugin_arg(soap, soap_wsse, nullptr), 0); };
    return o;
  }
};

void expect_ok(const Result &r) {
  EXPECT_EQ(status_of(r.response), 200) << r.response;
  EXPECT_NE(r.response.find("<tds:GetDeviceInformationResponse"), std::string::npos) << r.response;
}

// Checks that the fault is complete and that it is the whole answer: status 400, subcode and
// reason present, and no response element. The reason is searched in the raw XML, so a caller must
// pass it with &lt; and &gt; already escaped.
void expect_fault(const Result &r, const std::string &subcode, const std::string &reason) {
  EXPECT_EQ(status_of(r.response), 400) << r.response;
  EXPECT_NE(r.response.find(subcode), std::string::npos) << r.response;
  EXPECT_NE(r.response.find(reason), std::string::npos) << r.response;
  EXPECT_EQ(r.response.find("<tds:GetDeviceInformationResponse"), std::string::npos);
}

const char *kFailedCheck = "The signature or decryption was invalid";
const char *kFailedAuth = "The security token could not be authenticated or authorized";

// ---- digest passwords ----------------------------------------------------------

TEST_F(Wsse, DigestAcceptedThreeTimesThenRefused) {
  // The header is built once, so each call below repeats the same nonce, Created and digest. The
  // limit is three uses: the fourth is refused, and the fifth shows that a refusal does not start
  // the count again.
  std::string header = security_header(digest_token());
  for (int i = 0; i < 3; ++i) expect_ok(call(header));
  expect_fault(call(header), "wsse:FailedAuthentication", kFailedAuth);
  expect_fault(call(header), "wsse:FailedAuthentication", kFailedAuth);
  // The same password with another nonce is a new entry.
  expect_ok(call(security_header(digest_token())));
}

TEST_F(Wsse, DigestVariantsAccepted) {
  time_t now = time(nullptr);
  // These offsets lie inside the accepted range on both sides. 500 seconds back still passes,
  // while DigestRefused uses 600 seconds, which does not. CreatedAndNonceBounds tests the exact
  // edges.
  Token future = digest_token(kPassword, now + 60);  // a client clock a minute ahead
  Token nonce20 = digest_token(kPassword, now, 20);
  Token recent = digest_token(kPassword, now - 500);
  // Created with milliseconds, as most clients send it.
  Token millis;
  std::string nonce = fresh_nonce();
  millis.created = xsd_time(now, ".123");
  millis.nonce64 = base64(reinterpret_cast<const unsigned char *>(nonce.data()), nonce.size());
  // Hashes the text with ".123" in it. The verifier has to hash Created as received; formatting
  // the parsed time again would lose the fraction and the digest would not match.
  millis.password = digest_of(nonce, millis.created, kPassword);
  for (const Token *t : {&future, &nonce20, &recent, &millis}) expect_ok(call(security_header(*t)));
}

TEST_F(Wsse, DigestInDefaultNamespaces) {
  Token t = digest_token();
  // The same kind of token written without prefixes. Created switches the default namespace for
  // itself alone, and Nonce carries the EncodingType attribute that security_header leaves out.
  std::string header = "<Security xmlns=\"" + kWsseNs + "\"><UsernameToken><Username>admin</Username>" +
                       "<Password Type=\"" + kDigestType + "\">" + t.password + "</Password><Nonce " +
                       "EncodingType=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-"
                       "security-1.0#Base64Binary\">" +
                       t.nonce64 + "</Nonce><Created xmlns=\"" + kWsuNs + "\">" + t.created +
                       "</Created></UsernameToken></Security>";
  expect_ok(call(header));
}

TEST_F(Wsse, DigestRefused) {
  time_t now = time(nullptr);
  struct Case {
    const char *name;
    Token token;
  };
  std::vector<Case> cases;
  cases.push_back({"wrong password", digest_token("other")});
  // The digest of this token is correct, so its age alone must refuse it.
  cases.push_back({"Created too old", digest_token(kPassword, now - 600)});
  Token unconvertible = digest_token();
  unconvertible.created = "yesterday";
  cases.push_back({"Created not a dateTime", unconvertible});
  Token tampered = digest_token();
  // One second back is still a fresh time, so the age check passes and only the digest can refuse
  // it.
  tampered.created = xsd_time(now - 1);  // digest was over another Created
  cases.push_back({"Created changed", tampered});
  Token bad_nonce = digest_token();
  // Replaces characters instead of adding them, so the length stays right and only the alphabet is
  // wrong. The digest below keeps its 28 characters in the same way.
  bad_nonce.nonce64 = "!!" + bad_nonce.nonce64.substr(2);
  cases.push_back({"nonce not Base64", bad_nonce});
  Token bad_digest = digest_token();
  bad_digest.password = "%" + bad_digest.password.substr(1);
  cases.push_back({"digest not Base64", bad_digest});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    expect_fault(call(security_header(c.token)), "wsse:FailedCheck", kFailedCheck);
  }
}

TEST_F(Wsse, DigestMalformedWritesDiagnostic) {
  Token t27 = digest_token(), t29 = digest_token(), no_nonce = digest_token(), no_created = digest_token();
  // A correct digest is 28 characters, the Base64 form of 20 bytes. Removing one gives 27 and
  // adding one gives 29, the nearest wrong lengths on each side.
  t27.password.pop_back();
  t29.password += "A";
  no_nonce.nonce64.clear();
  no_created.created.clear();
  for (const Token *t : {&t27, &t29, &no_nonce, &no_created}) {
    next_second();  // the line goes out at most once a second
    ::testing::internal::CaptureStdout();
    Result r = call(security_header(*t));
    // Ends the capture before anything is checked, so a failure message goes to the real standard
    // output and not into the captured text.
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\r\nno none\r\n");
    expect_fault(r, "wsse:FailedCheck", kFailedCheck);
  }
  // A well-formed but wrong digest writes nothing.
  next_second();
  ::testing::internal::CaptureStdout();
  // A new second has begun, so the line would be allowed now. The empty output therefore comes
  // from the kind of failure and not from the limit of one line a second.
  Result r = call(security_header(digest_token("wrong")));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  expect_fault(r, "wsse:FailedCheck", kFailedCheck);
}

// ---- plain passwords ---------------------------------------------------------------

TEST_F(Wsse, PlainPasswordsOfEveryType) {
  // No Type, the text Type, an unknown Type and the digest Type with one more character all lead
  // to a plain comparison. These tokens have no nonce or Created, so no replay count applies and
  // the right password works each time.
  for (const std::string &type : {std::string(), kTextType, std::string("urn:example:other"),
                                 kDigestType + "x"}) {
    SCOPED_TRACE(type);
    Token t;
    t.type = type;
    t.password = kPassword;
    expect_ok(call(security_header(t)));
    // Near misses: one character short, one too many, another case, and nothing at all. A
    // comparison that stopped at the shorter string would accept some of them.
    for (const std::string &wrong : {std::string("s3cret"), std::string("s3cret!!"), std::string("S3cret!"),
                                    std::string()}) {
      t.password = wrong;
      expect_fault(call(security_header(t)), "wsse:FailedCheck", kFailedCheck);
    }
  }
}

TEST_F(Wsse, NoTokenOrNoPassword) {
  // With no security header at all the verifier still raises a fault, the same one as for a wrong
  // password, so the answer does not show what was missing.
  expect_fault(call(""), "wsse:FailedCheck", kFailedCheck);
  std::string no_password = "<wsse:Security xmlns:wsse=\"" + kWsseNs +
                            "\"><wsse:UsernameToken><wsse:Username>admin</wsse:Username>"
                            "</wsse:UsernameToken></wsse:Security>";
  expect_fault(call(no_password), "wsse:FailedCheck", kFailedCheck);
  // An empty Password element with a digest Type: wrong length.
  Token empty;
  empty.password = "";
  next_second();
  ::testing::internal::CaptureStdout();
  expect_fault(call(security_header(empty)), "wsse:FailedCheck", kFailedCheck);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\r\nno none\r\n");
}

TEST_F(Wsse, UsernameLookup) {
  // Reading the token needs no plugin: this exchange runs without with_plugin. A null id finds the
  // token whatever its id, while a given id must match.
  set_hook("tds:GetDeviceInformation", [](struct soap *soap, void *, void *) {
    const char *user = soap_wsse_get_Username(soap);
    EXPECT_STREQ(user, "admin");
    EXPECT_NE(soap_wsse_UsernameToken(soap, nullptr), nullptr);
    EXPECT_EQ(soap_wsse_UsernameToken(soap, "T1"), nullptr);  // the token has no wsu:Id
    return 0;
  });
  Token t;
  t.type.clear();
  t.password = "x";
  expect_ok(exchange(soap12("<tds:GetDeviceInformation/>", "", security_header(t))));

  // With no token in the request, soap_wsse_get_Username returns null and also raises the fault.
  // The hook only has to pass soap->error on for the client to see it.
  set_hook("tds:GetDeviceInformation", [](struct soap *soap, void *, void *) {
    EXPECT_EQ(soap_wsse_get_Username(soap), nullptr);
    return soap->error;
  });
  expect_fault(exchange(soap12("<tds:GetDeviceInformation/>")), "wsse:FailedAuthentication", kFailedAuth);
}

// ---- timestamps -----------------------------------------------------------------------

TEST_F(Wsse, TimestampExpiryBoundary) {
  set_hook("tds:GetDeviceInformation",
           [](struct soap *soap, void *, void *) { return soap_wsse_verify_Timestamp(soap); });
  // Sends a timestamp that expired `age` seconds ago, or that expires in the future if age is
  // negative. Created lies 60 seconds before Expires, so the two stay in order.
  auto run = [](long age, bool with_expires) {
    // Retry when the clock ticks during the exchange, so the age is exact.
    for (;;) {
      time_t now = time(nullptr);
      std::string ts = "<wsse:Security xmlns:wsse=\"" + kWsseNs + "\" xmlns:wsu=\"" + kWsuNs +
                       "\"><wsu:Timestamp wsu:Id=\"TS-1\"><wsu:Created>" + xsd_time(now - age - 60) +
                       "</wsu:Created>" +
                       (with_expires ? "<wsu:Expires>" + xsd_time(now - age) + "</wsu:Expires>" : "") +
                       "</wsu:Timestamp></wsse:Security>";
      Result r = exchange(soap12("<tds:GetDeviceInformation/>", "", ts));
      if (time(nullptr) == now) return r;
    }
  };
  // Expiry has a tolerance of 300 seconds: 299 seconds past Expires still passes and 300 is
  // refused. Without Expires even a very old Created is accepted, since there is nothing to
  // compare it with.
  expect_ok(run(299, true));
  expect_ok(run(-100, true));
  expect_ok(run(100000, false));
  Result expired = run(300, true);
  expect_fault(expired, "wsu:MessageExpired", "Message has expired");
}

// ---- tokens made by the library ---------------------------------------------------

TEST_F(Wsse, AddedDigestTokenVerifies) {
  Token t;
  {
    // The inner scope ends the context before the token is used. Its strings are copied into t
    // first, so the requests below rest on nothing that the context owned.
    Context ctx;
    ASSERT_EQ(soap_wsse_add_UsernameTokenDigest(ctx.soap, "U1", "admin", kPassword), 0);
    struct _wsse__UsernameToken *u = soap_wsse_UsernameToken(ctx.soap, "U1");
    ASSERT_NE(u, nullptr);
    ASSERT_NE(u->Password, nullptr);
    EXPECT_STREQ(u->Password->Type, wsse_PasswordDigestURI);
    // Both values encode 20 bytes, a SHA-1 digest and a nonce, so both are 28 characters long.
    ASSERT_EQ(std::strlen(u->Password->__item), 28u);
    EXPECT_EQ(std::strlen(u->Nonce), 28u);  // 20 bytes
    t.password = u->Password->__item;
    t.nonce64 = u->Nonce;
    t.created = u->Created;
  }
  std::string header = security_header(t);
  // The wrong password comes first, which shows that a failed check does not spoil the token for
  // the right one.
  expect_fault(call(header, "not it"), "wsse:FailedCheck", kFailedCheck);
  expect_ok(call(header));
}

TEST_F(Wsse, AddedHeadersGoOut) {
  set_hook("tds:GetDeviceInformation", [](struct soap *soap, void *, void *) {
    EXPECT_EQ(soap_wsse_Security(soap), nullptr);
    // The role given here comes out as the SOAP-ENV:role attribute, the SOAP 1.2 name for what
    // SOAP 1.1 calls actor.
    soap_wsse_add_Security_actor(soap, "urn:camera");
    // A lifetime of 0 writes a timestamp without Expires. Calling it again with 60 updates the
    // timestamp in the same header, and the fresh one passes verification.
    soap_wsse_add_Timestamp(soap, "TS", 0);
    EXPECT_EQ(soap_wsse_Timestamp(soap)->Expires, nullptr);
    soap_wsse_add_Timestamp(soap, "TS", 60);
    EXPECT_NE(soap_wsse_Timestamp(soap)->Expires, nullptr);
    EXPECT_EQ(soap_wsse_verify_Timestamp(soap), 0);
    soap_wsse_add_UsernameTokenText(soap, "U", "camera", "pw");
    return 0;
  });
  Result r = exchange(soap12("<tds:GetDeviceInformation/>"), with_plugin());
  expect_ok(r);
  EXPECT_NE(r.response.find("SOAP-ENV:role=\"urn:camera\""), std::string::npos) << r.response;
  EXPECT_NE(r.response.find("<wsu:Timestamp wsu:Id=\"TS\"><wsu:Created>"), std::string::npos) << r.response;
  EXPECT_NE(r.response.find("<wsse:Password Type=\"" + kTextType + "\">pw</wsse:Password>"), std::string::npos);

  set_hook("tds:GetDeviceInformation", [](struct soap *soap, void *, void *) {
    // A timestamp is added first so that there is a header to delete. The word Security must then
    // be missing from the whole response, which rules out an empty element left behind.
    soap_wsse_add_Timestamp(soap, nullptr, 0);
    soap_wsse_delete_Security(soap);
    return 0;
  });
  r = exchange(soap12("<tds:GetDeviceInformation/>"));
  expect_ok(r);
  EXPECT_EQ(r.response.find("Security"), std::string::npos);
}

// ---- faults ------------------------------------------------------------------------------

TEST_F(Wsse, FaultCodes) {
  // Both arrays are indexed by the numeric value of the enum, so their order must follow it, from
  // 0 for UnsupportedSecurityToken to 6 for SecurityTokenUnavailable.
  const char *subcodes[] = {"wsse:UnsupportedSecurityToken", "wsse:UnsupportedAlgorithm", "wsse:InvalidSecurity",
                            "wsse:InvalidSecurityToken",     "wsse:FailedAuthentication", "wsse:FailedCheck",
                            "wsse:SecurityTokenUnavailable"};
  const char *reasons[] = {"An unsupported token was provided",
                           "An unsupported signature or encryption algorithm was used",
                           "An error was discovered processing the &lt;wsse:Security&gt; header",
                           "An invalid security token was provided",
                           "The security token could not be authenticated or authorized",
                           "The signature or decryption was invalid",
                           "Referenced security token could not be retrieved"};
  for (int code = 0; code < 7; ++code) {
    SCOPED_TRACE(code);
    set_hook("tds:GetDeviceInformation", [code](struct soap *soap, void *, void *) {
      // The detail text is passed in but must not reach the client; the searches after the
      // exchange look for both the text and a Detail element.
      EXPECT_EQ(soap_wsse_fault(soap, static_cast<enum wsse__FaultcodeEnum>(code), "some detail"), SOAP_FAULT);
      return SOAP_FAULT;
    });
    Result r = exchange(soap12("<tds:GetDeviceInformation/>"));
    expect_fault(r, subcodes[code], reasons[code]);
    EXPECT_EQ(r.response.find("some detail"), std::string::npos);
    EXPECT_EQ(r.response.find("Detail"), std::string::npos);
  }
  Context ctx;
  // 7 lies past the last code. The caller still gets SOAP_FAULT, so the request fails, but no
  // fault record is built.
  EXPECT_EQ(soap_wsse_fault(ctx.soap, static_cast<enum wsse__FaultcodeEnum>(7), nullptr), SOAP_FAULT);
  EXPECT_EQ(ctx.soap->fault, nullptr);
}

TEST_F(Wsse, PluginCopyAndDelete) {
  Context ctx;
  int arg = 0;
  ASSERT_EQ(soap_register_plugin_arg(ctx.soap, soap_wsse, &arg), 0);
  // The plugin data starts with the argument given at registration, so reading it as a pointer to
  // a pointer yields &arg.
  auto *data = static_cast<void **>(soap_lookup_plugin(ctx.soap, soap_wsse_id));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*data, &arg);
  struct soap *copy = soap_copy(ctx.soap);
  ASSERT_NE(copy, nullptr);
  auto *copied = static_cast<void **>(soap_lookup_plugin(copy, soap_wsse_id));
  ASSERT_NE(copied, nullptr);
  // The copied context must own a separate data block that holds the same argument. If both shared
  // one block, freeing the copy would release memory the original still uses.
  EXPECT_NE(copied, data);
  EXPECT_EQ(*copied, &arg);
  soap_free(copy);  // runs the delete callback; the sanitizer checks the release
}

// ---- replay cache under threads ------------------------------------------------------

TEST_F(Wsse, ReplayCacheUnderConcurrentVerification) {
  // 8 threads with 40 tokens each verify 320 tokens of their own. Each thread also tries the
  // shared token at i = 0, 10, 20 and 30, which makes 32 tries: 3 must be accepted and 29 refused,
  // in whatever order the threads run.
  constexpr int kThreads = 8, kPerThread = 40;
  std::string shared = security_header(digest_token());
  std::vector<std::string> own(kThreads * kPerThread);
  for (auto &h : own) h = security_header(digest_token());
  std::atomic<int> shared_ok{0}, shared_refused{0}, own_failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run. The rest
    // is captured by reference, which holds because all threads are joined before those variables
    // go away.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        {
          HeaderContext h(own[t * kPerThread + i]);
          if (soap_wsse_verify_Password(h.ctx.soap, kPassword) != 0) ++own_failed;
        }
        if (i % 10 == 0) {
          HeaderContext h(shared);
          int rc = soap_wsse_verify_Password(h.ctx.soap, kPassword);
          ++(rc == 0 ? shared_ok : shared_refused);
        }
      }
    });
  }
  for (auto &th : threads) th.join();
  EXPECT_EQ(own_failed.load(), 0);
  EXPECT_EQ(shared_ok.load(), 3);
  EXPECT_EQ(shared_refused.load(), kThreads * kPerThread / 10 - 3);
}

// ---- replay attacks ------------------------------------------------------------

// Created and nonce shapes: only a token the replay cache can hold for its
// whole life is taken, and only a nonce of plausible size.
TEST_F(Wsse, CreatedAndNonceBounds) {
  // make gets the current time as an argument, so the token is built in the same second in which
  // it is verified. A token built beforehand could be a second older by then and fall on the wrong
  // side of a limit.
  struct Case {
    const char *what;
    std::function<Token(time_t now)> make;
    std::string want;
  };
  auto created_at = [](const std::string &text) {
    return [text](time_t) { return digest_over(fresh_nonce(), text); };
  };
  auto nonce_of = [](size_t size) {
    return [size](time_t now) { return digest_over(fresh_nonce(size), xsd_time(now)); };
  };
  // Changes only the spelling of a token that would otherwise verify, so a refusal comes from the
  // strict check of the Base64 text.
  auto respelled = [](std::function<void(Token &)> change) {
    return [change](time_t now) {
      Token t = digest_token(kPassword, now);
      change(t);
      return t;
    };
  };
  // The limits are tested in pairs, at the last accepted value and one past it. Position 21 is the
  // last character before "==" in a 24-character nonce, and 26 the last before "=" in a
  // 28-character digest. 700000 bytes encode to 933336 characters.
  const Case cases[] = {
      {"Created at the ahead limit", [](time_t now) { return digest_token(kPassword, now + WSSE_CREATED_AHEAD); },
       kAccepted},
      {"Created a second past the ahead limit",
       [](time_t now) { return digest_token(kPassword, now + WSSE_CREATED_AHEAD + 1); }, kCheck},
      {"Created an hour ahead", [](time_t now) { return digest_token(kPassword, now + 3600); }, kCheck},
      {"Created in the year 2999", created_at("2999-01-01T00:00:00Z"), kCheck},
      {"Created in the year 99999", created_at("99999-01-01T00:00:00Z"), kCheck},
      {"Created at the past limit", [](time_t now) { return digest_token(kPassword, now - WSSE_REPLAY_WINDOW); },
       kAccepted},
      {"Created a second past the past limit",
       [](time_t now) { return digest_token(kPassword, now - WSSE_REPLAY_WINDOW - 1); }, kCheck},
      {"1-byte nonce", nonce_of(1), kAccepted},
      {"64-byte nonce", nonce_of(WSSE_NONCE_MAX), kAccepted},
      {"65-byte nonce", nonce_of(WSSE_NONCE_MAX + 1), kCheck},
      {"933 KB nonce", nonce_of(700000), kCheck},
      {"empty nonce", respelled([](Token &t) {
         // Clearing the text alone would drop the element, so the flag keeps an empty wsse:Nonce
         // in the header.
         t.nonce64.clear();
         t.empty_nonce = true;
       }),
       kCheck},
      // 16 bytes end in "==" after a character with four unused bits.
      {"nonce with unused bits set", respelled([](Token &t) { set_low_bits(t.nonce64, 21, 1, 4); }), kCheck},
      {"nonce without its padding", respelled([](Token &t) { t.nonce64.resize(22); }), kCheck},
      {"nonce with a line break", respelled([](Token &t) { t.nonce64.insert(12, "\n"); }), kCheck},
      // 20 bytes end in "=" after a character with two unused bits.
      {"digest with unused bits set", respelled([](Token &t) { set_low_bits(t.password, 26, 1, 2); }), kCheck},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(within_one_second([&](time_t now) { return verdict(c.make(now)); }), c.want);
  }
}

// The 16 spellings of one 16-byte nonce (the last character's four unused
// bits) are one nonce: only the canonical one is taken, three times.
TEST_F(Wsse, OneNonceInEverySpellingIsOneNonce) {
  Token canonical = digest_token();
  // Makes sure the encoding has the expected shape, because the loop changes character 21, the one
  // just before the padding.
  ASSERT_EQ(canonical.nonce64.substr(22), "==");
  int accepted = 0;
  // low = 0 gives back the canonical spelling, since the encoder leaves unused bits at zero. It is
  // the one accepted use in the loop; the other 15 are refused and use up nothing, so two more
  // uses succeed before the fourth is refused.
  for (unsigned low = 0; low < 16; ++low) {
    Token t = canonical;
    set_low_bits(t.nonce64, 21, low, 4);
    std::string v = verdict(t);
    accepted += v.empty();
    if (low) {
      EXPECT_EQ(v, kCheck) << t.nonce64;
    }
  }
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(verdict(canonical), kAccepted);
  EXPECT_EQ(verdict(canonical), kAccepted);
  EXPECT_EQ(verdict(canonical), kAuth);
}

// A token used up three times stays refused however many newer tokens
// arrive within its life.
TEST_F(Wsse, ReplayEntryOutlivesAFloodOfNewerTokens) {
  Token used = digest_token();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(verdict(used), kAccepted);
  // Each new token must be accepted, which also shows that the cache has room for all of them. The
  // used token has to stay within its life during the loop, or the answer below would be kCheck
  // for its age.
  for (int i = 0; i < 4100; ++i) ASSERT_EQ(verdict(digest_token()), kAccepted) << i;
  EXPECT_EQ(verdict(used), kAuth);
  EXPECT_EQ(verdict(used), kAuth);
}

// A digest token of `user` over fresh nonce bytes, Created at `created`.
Token token_of(const std::string &user, time_t created = time(nullptr)) {
  Token t = digest_token(kPassword, created);
  t.user = user;
  return t;
}

// Puts the cache's size, shares and accounts back as they were.
class ReplayCacheSettings {
 public:
  ReplayCacheSettings() : bytes_(soap_wsse_replay_cache_bytes()) {}
  ~ReplayCacheSettings() {
    soap_wsse_set_replay_accounts(nullptr, nullptr);
    soap_wsse_set_replay_shares(WSSE_REPLAY_SHARE_DEFAULT, WSSE_REPLAY_RESERVE_DEFAULT);
    soap_wsse_set_replay_cache_bytes(bytes_);
  }

 private:
  size_t bytes_;
};

// What one more entry of an account costs, and what its first one costs
// with the account's partition.
struct EntryCost {
  size_t first, next;
};
EntryCost entry_cost(const std::string &user) {
  const size_t before = soap_wsse_replay_cache_used();
  EXPECT_EQ(verdict(token_of(user)), kAccepted);
  const size_t one = soap_wsse_replay_cache_used();
  EXPECT_EQ(verdict(token_of(user)), kAccepted);
  return {one - before, soap_wsse_replay_cache_used() - one};
}

// A full share goes oldest first, and what went is never taken again: its
// replay, and any token of that account dated no later, is refused; a held
// token keeps its count.  A token is never taken unrecorded.
TEST_F(Wsse, FullShareForgetsItsOldestAndRefusesWhatItForgot) {
  ReplayCacheSettings restore;
  const EntryCost cost = entry_cost("measure-" + std::to_string(getpid()));
  // A share of 1 % holding four entries of the account.
  soap_wsse_set_replay_cache_bytes(100 * (cost.first + 3 * cost.next + cost.next / 2));
  ASSERT_EQ(soap_wsse_set_replay_shares(1, 0), 0);
  const std::string user = "oldest-first-" + std::to_string(getpid());
  const time_t now = time(nullptr);
  std::vector<Token> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(token_of(user, now - 100 + i));
    ASSERT_EQ(verdict(held.back()), kAccepted) << i;
  }
  const size_t full = soap_wsse_replay_cache_used();
  Token fifth = token_of(user, now - 50);
  EXPECT_EQ(verdict(fifth), kAccepted);  // the first one made room
  EXPECT_EQ(soap_wsse_replay_cache_used(), full);
  EXPECT_EQ(verdict(held[0]), kAuth);                     // forgotten: never taken again
  EXPECT_EQ(verdict(token_of(user, now - 100)), kAuth);   // nor anything dated as early
  EXPECT_EQ(verdict(token_of(user, now - 120)), kAuth);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(verdict(fifth), kAccepted);  // counts 1 and 2
  EXPECT_EQ(verdict(fifth), kAuth);
  // A newer token takes the next oldest one's place.
  EXPECT_EQ(verdict(token_of(user, now - 40)), kAccepted);
  EXPECT_EQ(verdict(held[1]), kAuth);
  EXPECT_EQ(verdict(held[3]), kAccepted);  // still held: its count goes on
  // A share too small for one entry refuses, never takes unrecorded.
  soap_wsse_set_replay_cache_bytes(1);
  Token unrecorded = token_of("too-small-" + std::to_string(getpid()));
  EXPECT_EQ(verdict(unrecorded), kAuth);
  EXPECT_EQ(soap_wsse_set_replay_shares(0, 0), SOAP_ERR);
  EXPECT_EQ(soap_wsse_set_replay_shares(101, 0), SOAP_ERR);
  EXPECT_EQ(soap_wsse_set_replay_shares(25, 100), SOAP_ERR);
}

// The attack: one User-level account sends fresh tokens as fast as it can.
// It fills its own share and pushes out its own entries only: the
// Administrator and a second User still log in with fresh tokens, and
// their earlier tokens keep their counts.  With every User filling the
// part open to them, the administrators' reserve still takes the
// Administrator.
TEST_F(Wsse, OneAccountFloodingTheCacheLocksNobodyElseOut) {
  ReplayCacheSettings restore;
  const std::string tag = "-" + std::to_string(getpid());
  const std::string admin = "admin" + tag;
  static std::string administrator;
  administrator = admin;
  soap_wsse_set_replay_accounts(
      [](const char *user, struct soap_wsse_replay_account *a, void *) {
        if (administrator == user) {
          a->percent = 100;
          a->administrator = 1;
        }
      },
      nullptr);
  const EntryCost cost = entry_cost("measure" + tag);
  soap_wsse_set_replay_cache_bytes(200 * cost.next);  // room for about 200 tokens; a User's share 50
  Token admin_before = token_of(admin), user_before = token_of("second-user" + tag);
  ASSERT_EQ(verdict(admin_before), kAccepted);
  ASSERT_EQ(verdict(user_before), kAccepted);
  // The flood: ten times the cache, dated over the last minutes so that each
  // token is newer than the one before.
  const time_t now = time(nullptr);
  int taken = 0;
  for (int i = 0; i < 2000; ++i) taken += verdict(token_of("flooder" + tag, now - 400 + i / 5)) == kAccepted;
  EXPECT_GE(taken, 1000);
  EXPECT_LE(soap_wsse_replay_cache_used(), soap_wsse_replay_cache_bytes());
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(verdict(token_of(admin)), kAccepted) << i;
    EXPECT_EQ(verdict(token_of("second-user" + tag)), kAccepted) << i;
  }
  for (const Token *held : {&admin_before, &user_before}) {
    EXPECT_EQ(verdict(*held), kAccepted);
    EXPECT_EQ(verdict(*held), kAccepted);
    EXPECT_EQ(verdict(*held), kAuth);
  }
  // Every User at once: they fill what is open to them and share it; the
  // reserve is the Administrator's.
  for (int round = 0; round < 60; ++round)
    for (int u = 0; u < 8; ++u) (void)verdict(token_of("user" + std::to_string(u) + tag, now - 300 + round));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(verdict(token_of(admin)), kAccepted) << i;
  EXPECT_EQ(verdict(token_of("user0" + tag)), kAccepted);
}

// ---- the diagnostic line ------------------------------------------------------------

Token without_nonce() {
  // The nonce is removed after the digest was made, so the digest still has its proper length and
  // the missing nonce is what brings out the diagnostic line.
  Token t = digest_token();
  t.nonce64.clear();
  return t;
}

TEST_F(Wsse, DiagnosticLineAtMostOnceASecond) {
  next_second();
  // Taken right after a second begins. The line can appear once in each second touched by the
  // loop, so a run from second 100 to 101 allows at most last - first + 1 = 2 lines.
  time_t first = time(nullptr);
  ::testing::internal::CaptureStdout();
  for (int i = 0; i < 200; ++i) EXPECT_EQ(verdict(without_nonce()), kCheck);
  time_t last = time(nullptr);
  std::string out = ::testing::internal::GetCapturedStdout();
  int lines = count(out, "\r\nno none\r\n");
  // The output must be made of whole lines and nothing else: two lines are exactly twice the
  // length of one.
  EXPECT_EQ(out.size(), lines * std::strlen("\r\nno none\r\n"));
  EXPECT_GE(lines, 1);
  EXPECT_LE(lines, last - first + 1);
}

// Standard output on a pipe nobody drains: with the descriptor
// non-blocking (as the camera sets it) or not, every request is answered
// and the line is dropped.
TEST_F(Wsse, DiagnosticLineNeverBlocksOnAFullPipe) {
  for (bool nonblocking : {true, false}) {
    SCOPED_TRACE(nonblocking ? "non-blocking pipe" : "blocking pipe");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Non-blocking while the pipe is filled, since otherwise the write that finds it full would
    // hang the test.
    ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
    std::string chunk(4096, 'x');
    // Fills the pipe in large pieces and then byte by byte, until not even one more byte fits.
    while (write(fds[1], chunk.data(), chunk.size()) > 0) {
    }
    while (write(fds[1], "x", 1) > 0) {
    }
    if (!nonblocking) {
      // Clears the flag again for the blocking case. The flag belongs to the open pipe and not to
      // the descriptor number, so standard output has it too after dup2.
      ASSERT_EQ(fcntl(fds[1], F_SETFL, 0), 0);
    }
    // Empties the buffer into the real standard output before the swap; text left in it would go
    // to the pipe later.
    std::fflush(stdout);
    const int saved_stdout = dup(STDOUT_FILENO);
    ASSERT_GE(saved_stdout, 0);
    next_second();
    ASSERT_EQ(dup2(fds[1], STDOUT_FILENO), STDOUT_FILENO);
    // Nothing but the plugin writes to standard output until it is back.
    std::atomic<int> answered{0}, accepted{0};
    // The requests run in their own thread so that a blocked write shows up as a missed deadline
    // and does not hang the test program.
    std::thread worker([&] {
      for (int i = 0; i < 50; ++i, ++answered) {
        HeaderContext h(security_header(without_nonce()));
        accepted += soap_wsse_verify_Password(h.ctx.soap, kPassword) == SOAP_OK;
      }
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answered < 50 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Taken before the draining starts, because reading from the pipe would release a stuck worker
    // and the count would then reach 50 after all.
    const int answered_in_time = answered;
    // Drain whatever was written, which also frees a worker stuck on it.
    ASSERT_EQ(fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    std::string drained;
    char buf[4096];
    // Keeps reading until every request is answered and the pipe has given up some data. The read
    // end is non-blocking, so an empty pipe leads to a short wait, or ends the loop once the
    // worker has finished.
    while (answered < 50 || drained.empty()) {
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n > 0) drained.append(buf, static_cast<size_t>(n));
      else if (answered < 50) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      else break;
    }
    worker.join();
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) drained.append(buf, static_cast<size_t>(n));
    // Standard output is put back before the results are checked, so that failure messages can be
    // seen.
    ASSERT_EQ(dup2(saved_stdout, STDOUT_FILENO), STDOUT_FILENO);
    close(saved_stdout);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(answered_in_time, 50) << "a worker blocked on standard output";
    EXPECT_EQ(accepted.load(), 0);
    // The pipe held only x characters. Finding the text here would mean that a line had waited for
    // room instead of being dropped.
    EXPECT_EQ(drained.find("no none"), std::string::npos);
  }
}

}  // namespace
