// SPDX-License-Identifier: MIT
// HTTP authentication of the camera's users: Digest (SHA-256 and MD5) and
// Basic for the snapshot pictures, and for SOAP requests that carry no
// username token; server nonces that expire, nonce counts that must grow.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/auth/auth.h"
#include "host/auth/http_auth.h"
#include "host/sim/media_state.h"
#include "host/net/server.h"
#include "host/sim/reset.h"
#include "host/stream/snapshot.h"
#include "host/sim/state.h"
#include "host/tests/support.h"

namespace {

using vesk_camera::kHttpRealm;
using vesk_test::has;
using vesk_test::Reply;

// The profile name is appended with no separator, so kSnapshotPath has to bring its own. This path
// is also the default uri of an Answer, so requests and digests agree unless a case changes one of
// them.
const std::string kSnapshot = std::string(vesk_camera::kSnapshotPath) + "Profile_2";
const char kDeviceService[] = "/onvif/device_service";

// Served as the daemon's workers serve: the security plugins, HTTP GET and
// the host's loop; by `camera` (null: the tests' shared one).
Reply serve(const std::string &http, vesk_camera::SimCamera *camera = nullptr) {
  vesk_test::Context context;
  context.security = true;
  context.http_get = true;
  context.loop = vesk_test::Loop::host;
  context.camera = camera;
  return vesk_test::serve(http, context);
}

// Header lines, each ending in CRLF, from `fields` ("" for none, several
// separated by CRLF).
std::string lines(const std::string &fields) { return fields.empty() ? "" : fields + "\r\n"; }

Reply get(const std::string &path, const std::string &fields = "", vesk_camera::SimCamera *camera = nullptr) {
  return serve("GET " + path + " HTTP/1.1\r\nHost: 192.0.2.7:8080\r\n" + lines(fields) + "\r\n", camera);
}

// A SOAP 1.2 (or 1.1) POST to the device service with extra header fields.
std::string soap_post(const std::string &body, const std::string &fields, const std::string &security = "",
                      const std::string &ns = vesk_test::kSoap12) {
  vesk_test::Request request;
  request.ns = ns;
  request.header = security;
  std::string http = vesk_test::post(body, request);
  // The fields go in right after the request line. The body is untouched, so a body length written
  // into the head by post() stays right.
  return http.insert(http.find("\r\n") + 2, lines(fields));
}

// The size is checked before the bytes are read. The casts matter because char may be signed: 0xff
// would then read as -1 and not equal 0xff.
bool is_jpeg(const Reply &r) {
  return r.status == 200 && has(r.head, "Content-Type: image/jpeg") && r.body.size() > 2 &&
         static_cast<unsigned char>(r.body[0]) == 0xff && static_cast<unsigned char>(r.body[1]) == 0xd8;
}

// One WWW-Authenticate field of an answer.
struct Challenge {
  // A parameter missing from the field is left as an empty string, so a `stale` of "" stands for a
  // challenge that doesn't mention it.
  std::string scheme, realm, qop, algorithm, nonce, stale;
};

// Finds name= in a challenge and returns its value with the quotes taken off, or "" when it is
// absent. In `Digest realm="cam", stale=true`, realm= starts at 7 and the opening quote is at 13,
// the closing one at 17, so 17 - 13 - 1 = 3 characters are taken: cam.
std::string param(const std::string &value, const std::string &name) {
  for (size_t p = value.find(name + "="); p != std::string::npos; p = value.find(name + "=", p + 1)) {
    // A match counts only at the start of a parameter. Without this, looking for nonce would also
    // hit the tail of cnonce=.
    if (p > 0 && value[p - 1] != ' ' && value[p - 1] != ',') continue;
    p += name.size() + 1;
    if (value[p] == '"') return value.substr(p + 1, value.find('"', p + 1) - p - 1);
    // An unquoted value ends at a comma or space. At the end of the field the search gives npos,
    // and substr cuts the huge count down to what is left.
    return value.substr(p, value.find_first_of(", ", p) - p);
  }
  return "";
}

// Every WWW-Authenticate field of r, in order.
std::vector<Challenge> challenges(const Reply &r) {
  std::vector<Challenge> out;
  // The leading CRLF ties the match to the start of a header line. The status line comes before
  // the fields, so even the first field has a CRLF in front of it.
  const std::string key = "\r\nWWW-Authenticate: ";
  for (size_t p = r.head.find(key); p != std::string::npos; p = r.head.find(key, p + 1)) {
    size_t start = p + key.size();
    std::string value = r.head.substr(start, r.head.find("\r\n", start) - start);
    out.push_back({value.substr(0, value.find(' ')), param(value, "realm"), param(value, "qop"),
                   param(value, "algorithm"), param(value, "nonce"), param(value, "stale")});
  }
  return out;
}

// A 401 with the two Digest challenges, SHA-256 first, on one fresh nonce,
// and nothing else.  `stale` is the stale parameter both must carry.
void expect_challenges(const Reply &r, const std::string &stale, const std::string &what) {
  EXPECT_EQ(r.status, 401) << what << "\n" << r.raw.substr(0, 600);
  std::vector<Challenge> c = challenges(r);
  // The ASSERT protects the indexing of c[0] and c[1] below. It leaves this helper only; the
  // calling test goes on.
  ASSERT_EQ(c.size(), 2u) << what << "\n" << r.head;
  const char *algorithms[] = {"SHA-256", "MD5"};
  // Position i is compared with algorithms[i], so the same two challenges in the other order fail
  // as well.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(c[i].scheme, "Digest") << what;
    EXPECT_EQ(c[i].realm, kHttpRealm) << what;
    EXPECT_EQ(c[i].qop, "auth") << what;
    EXPECT_EQ(c[i].algorithm, algorithms[i]) << what;
    EXPECT_EQ(c[i].stale, stale) << what;
    EXPECT_EQ(c[i].nonce.size(), 64u) << what;
  }
  // Both challenges must share the nonce, which lets nonce_of take it from the first one whichever
  // algorithm the client then uses.
  EXPECT_EQ(c[0].nonce, c[1].nonce) << what;
  EXPECT_FALSE(has(r.head, "Basic")) << what << ": the runtime's own challenge went out\n" << r.head;
}

// Gives "" when the answer holds no challenge, as when the request was served.
std::string nonce_of(const Reply &r) {
  std::vector<Challenge> c = challenges(r);
  return c.empty() ? "" : c[0].nonce;
}

// A nonce of the camera's, from a refused request.
std::string fresh_nonce() {
  // This works only while users exist: with none, the picture is served without a challenge and
  // the nonce is empty. The check below then records a failure, but the empty string is still
  // returned.
  std::string nonce = nonce_of(get(kSnapshot));
  EXPECT_EQ(nonce.size(), 64u);
  return nonce;
}

// Lower-case hex, high half of each byte first: 0xd8 becomes 'd' then '8'. EVP_Digest sets n, so
// SHA-256 gives 64 characters and MD5 gives 32.
std::string hex_hash(const EVP_MD *md, const std::string &text) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), d, &n, md, nullptr);
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) out += {digits[d[i] >> 4], digits[d[i] & 15]};
  return out;
}

// What a Digest client computes and sends; the cases change single parts.
struct Answer {
  // The defaults make a right answer to a GET of kSnapshot by admin; only the nonce has to be
  // filled in. A case can therefore change one member and know that this alone is the cause of a
  // refusal.
  std::string user = "admin", password = "S3cret-pw", realm = kHttpRealm;
  std::string algorithm = "SHA-256";  // as sent; empty: no algorithm parameter
  std::string hash;                   // the algorithm computed with, when not the one sent
  std::string method = "GET", uri = kSnapshot, nonce;
  // These are hashed and sent exactly as written, so a malformed nc or cnonce still carries a
  // response that matches it. An empty qop also drops nc and cnonce from the header.
  std::string nc = "00000001", cnonce = "0a4f113b", qop = "auth";
  std::string extra;  // further parameters, written first
};

// A quoted-string of `text`.
std::string quoted(const std::string &text) {
  // Needed for names such as a "quoted" \name: each quote and backslash gets a backslash in front
  // when sent, while the hash in digest() takes the plain name.
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

// Builds the whole Authorization line. HA1 hashes user:realm:password, HA2 hashes method:uri, and
// the response hashes both together with the nonce and, when qop is set, nc, cnonce and qop. The
// server must arrive at the same value from its own copy of the password.
std::string digest(const Answer &a) {
  const std::string h = a.hash.empty() ? a.algorithm : a.hash;
  // Any name but SHA-256 is computed with MD5, including an empty one, which fits Digest's rule
  // that a missing algorithm means MD5. `hash` overrides the choice when the name sent and the
  // computation are to differ.
  const EVP_MD *md = h == "SHA-256" ? EVP_sha256() : EVP_md5();
  const std::string ha1 = hex_hash(md, a.user + ":" + a.realm + ":" + a.password);
  const std::string ha2 = hex_hash(md, a.method + ":" + a.uri);
  const std::string response = a.qop.empty() ? hex_hash(md, ha1 + ":" + a.nonce + ":" + ha2)
                                             : hex_hash(md, ha1 + ":" + a.nonce + ":" + a.nc + ":" + a.cnonce +
                                                                    ":" + a.qop + ":" + ha2);
  std::string out = "Authorization: Digest " + a.extra + "username=" + quoted(a.user) + ", realm=\"" + a.realm +
                    "\", nonce=\"" + a.nonce + "\", uri=\"" + a.uri + "\", ";
  if (!a.algorithm.empty()) out += "algorithm=" + a.algorithm + ", ";
  if (!a.qop.empty()) out += "qop=" + a.qop + ", nc=" + a.nc + ", cnonce=\"" + a.cnonce + "\", ";
  // The response must stay the last parameter, ending in its closing quote: the cases that shorten
  // or spoil it work by position from the end of the string.
  return out + "response=\"" + response + "\"";
}

std::string base64(const std::string &text) {
  // EVP_EncodeBlock writes four characters for every three bytes begun, plus a terminating zero.
  // The 15 bytes of admin:S3cret-pw need 4 * 5 + 1 = 21; the call returns 20, and the resize drops
  // the zero.
  std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                          reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// Takes name and password already joined, so that a case can leave out the colon or the name.
std::string basic(const std::string &user_password) { return "Authorization: Basic " + base64(user_password); }

// The nonce clock the tests move.
std::atomic<int64_t> fake_now{1'000'000};
// A plain function that captures nothing, which is why the time it reports is a global. It is
// atomic so that code on another thread may read it while a test moves it.
int64_t fake_clock() { return fake_now.load(); }

class HttpAuth : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    vesk_test::accounts().clear_users();
    vesk_test::add_user("admin", "S3cret-pw");
    vesk_test::add_user("operator", "op-pw", "Operator");
    vesk_test::add_user("viewer", "view-pw", "User");
    vesk_test::add_user("a \"quoted\" \\name", "quoted-pw", "User");
  }
  void TearDown() override {
    vesk_test::accounts().allow_cleartext_passwords(false);
    vesk_camera::set_nonce_clock(vesk_test::accounts(), nullptr);
    vesk_test::accounts().clear_users();
  }
};

// Every way of asking for a snapshot: only right credentials of a known
// user get the picture, everything else the challenges and no picture.
TEST_F(HttpAuth, SnapshotNeedsRightCredentials) {
  // Basic as an old client sends it, to a camera told to take it on plain HTTP.
  vesk_test::accounts().allow_cleartext_passwords(true);
  using Change = std::function<void(Answer &)>;
  auto answer = [](Change change) {
    return [change](const std::string &nonce) {
      Answer a;
      a.nonce = nonce;
      change(a);
      return digest(a);
    };
  };
  auto text = [](std::string fields) { return [fields](const std::string &) { return fields; }; };
  const std::string long_text(3000, 'a');
  struct Case {
    const char *what;
    std::function<std::string(const std::string &nonce)> fields;
    bool served;
    std::string path = kSnapshot;
  } cases[] = {
      {"no credentials", text(""), false},
      {"Basic", text(basic("admin:S3cret-pw")), true},
      {"Basic, the lowest level", text(basic("viewer:view-pw")), true},
      {"Basic, wrong password", text(basic("admin:guess")), false},
      {"Basic, another user's password", text(basic("admin:view-pw")), false},
      {"Basic, password prefix", text(basic("admin:S3cret")), false},
      {"Basic, unknown user", text(basic("mallory:S3cret-pw")), false},
      {"Basic, no colon", text(basic("adminS3cret-pw")), false},
      {"Basic, empty name", text(basic(":S3cret-pw")), false},
      {"Basic, not Base64", text("Authorization: Basic YWRtaW46!!!="), false},
      {"Basic, no padding", text("Authorization: Basic " + base64("admin:S3cret-pw1").substr(0, 22)), false},
      {"Basic, nothing", text("Authorization: Basic"), false},
      {"Digest SHA-256", answer([](Answer &) {}), true},
      {"Digest MD5", answer([](Answer &a) { a.algorithm = "MD5"; }), true},
      {"Digest without algorithm: MD5", answer([](Answer &a) { a.algorithm = ""; a.hash = "MD5"; }), true},
      {"Digest, the lowest level", answer([](Answer &a) { a.user = "viewer"; a.password = "view-pw"; }), true},
      {"Digest, user name with escapes",
       answer([](Answer &a) { a.user = "a \"quoted\" \\name"; a.password = "quoted-pw"; }), true},
      {"Digest, unknown parameter", answer([](Answer &a) { a.extra = "opaque=\"x\", charset=UTF-8, "; }), true},
      {"Digest, path with a query",
       answer([](Answer &a) { a.uri = kSnapshot + "?size=small"; }), true, kSnapshot + "?size=small"},
      {"Digest, wrong password", answer([](Answer &a) { a.password = "guess"; }), false},
      {"Digest, another user's password", answer([](Answer &a) { a.password = "view-pw"; }), false},
      {"Digest, unknown user", answer([](Answer &a) { a.user = "mallory"; }), false},
      {"Digest, another profile's uri",
       answer([](Answer &a) { a.uri = std::string(vesk_camera::kSnapshotPath) + "Profile_1"; }), false},
      {"Digest, uri without the request's query", answer([](Answer &) {}), false, kSnapshot + "?size=small"},
      {"Digest, the device service's uri", answer([](Answer &a) { a.uri = kDeviceService; }), false},
      {"Digest, computed for POST", answer([](Answer &a) { a.method = "POST"; }), false},
      {"Digest, another realm", answer([](Answer &a) { a.realm = "camera"; }), false},
      {"Digest, forged nonce", answer([](Answer &a) { a.nonce = std::string(64, '7'); }), false},
      {"Digest, nonce with one digit changed",
       answer([](Answer &a) { a.nonce[20] = a.nonce[20] == '0' ? '1' : '0'; }), false},
      {"Digest, nonce with its time moved",
       answer([](Answer &a) { a.nonce[15] = a.nonce[15] == '0' ? '1' : '0'; }), false},
      {"Digest, nonce cut short", answer([](Answer &a) { a.nonce.resize(32); }), false},
      {"Digest, nonce made longer", answer([](Answer &a) { a.nonce += "00"; }), false},
      {"Digest without qop (RFC 2069)", answer([](Answer &a) { a.qop = ""; }), false},
      {"Digest, qop auth-int", answer([](Answer &a) { a.qop = "auth-int"; }), false},
      {"Digest, MD5-sess", answer([](Answer &a) { a.algorithm = "MD5-sess"; a.hash = "MD5"; }), false},
      {"Digest, SHA-512-256", answer([](Answer &a) { a.algorithm = "SHA-512-256"; a.hash = "SHA-256"; }), false},
      {"Digest, SHA-256 named, MD5 computed", answer([](Answer &a) { a.hash = "MD5"; }), false},
      {"Digest, MD5 named, SHA-256 computed", answer([](Answer &a) { a.algorithm = "MD5"; a.hash = "SHA-256"; }),
       false},
      {"Digest, nc zero", answer([](Answer &a) { a.nc = "00000000"; }), false},
      {"Digest, nc not hex", answer([](Answer &a) { a.nc = "0000000g"; }), false},
      {"Digest, nc short", answer([](Answer &a) { a.nc = "1"; }), false},
      {"Digest, nc long", answer([](Answer &a) { a.nc = "000000001"; }), false},
      {"Digest, empty cnonce", answer([](Answer &a) { a.cnonce = ""; }), false},
      {"Digest, overlong cnonce", answer([](Answer &a) { a.cnonce = std::string(300, 'c'); }), false},
      {"Digest, userhash", answer([](Answer &a) { a.extra = "userhash=true, "; }), false},
      {"Digest, username twice", answer([](Answer &a) { a.extra = "username=\"viewer\", "; }), false},
      {"Digest, overlong header", answer([&](Answer &a) { a.extra = "x=\"" + long_text + "\", "; }), false},
      {"Digest, overlong user name", answer([&](Answer &a) { a.user = long_text.substr(0, 300); }), false},
      {"Digest, control character", answer([](Answer &a) { a.cnonce = "ab\x01" "cd"; }), false},
      {"Digest, response cut short",
       [](const std::string &nonce) {
         Answer a;
         a.nonce = nonce;
         std::string d = digest(a);
         return d.erase(d.size() - 3, 2);
       },
       false},
      {"Digest, response not hex",
       [](const std::string &nonce) {
         Answer a;
         a.nonce = nonce;
         std::string d = digest(a);
         d[d.size() - 2] = 'x';
         return d;
       },
       false},
      {"Digest, no response",
       [](const std::string &nonce) {
         Answer a;
         a.nonce = nonce;
         std::string d = digest(a);
         return d.substr(0, d.rfind(", response="));
       },
       false},
      {"Digest, unterminated quote",
       [](const std::string &nonce) {
         Answer a;
         a.nonce = nonce;
         std::string d = digest(a);
         return d.substr(0, d.size() - 1);
       },
       false},
      {"Digest, parameter without value", answer([](Answer &a) { a.extra = "stale, "; }), false},
      {"Digest, parameter without name", answer([](Answer &a) { a.extra = "=x, "; }), false},
      {"Digest, nothing more", text("Authorization: Digest"), false},
      {"Digest, only commas", text("Authorization: Digest ,,,"), false},
      {"unknown scheme", text("Authorization: Bearer abc"), false},
      {"no scheme", text("Authorization: "), false},
      {"garbage", text("Authorization: \x7f\x80\xff Digest"), false},
      {"two Authorization fields, the first right",
       [](const std::string &nonce) {
         Answer a;
         a.nonce = nonce;
         return digest(a) + "\r\n" + basic("mallory:x");
       },
       false},
      {"two right Authorization fields", text(basic("admin:S3cret-pw") + "\r\n" + basic("admin:S3cret-pw")), false},
  };
  for (const Case &c : cases) {
    const std::string nonce = fresh_nonce();
    Reply r = get(c.path, c.fields(nonce));
    if (c.served) {
      EXPECT_TRUE(is_jpeg(r)) << c.what << "\n" << r.head;
      EXPECT_TRUE(challenges(r).empty()) << c.what;
    } else {
      expect_challenges(r, "", c.what);
      EXPECT_NE(nonce_of(r), nonce) << c.what << ": every challenge brings a new nonce";
      EXPECT_FALSE(has(r.head, "image/jpeg")) << c.what;
      EXPECT_FALSE(has(r.raw, "S3cret-pw")) << c.what;
    }
  }
}

// A right Digest answer with any one byte changed, or cut short anywhere,
// is refused; refusals take no count, so the answer itself still works.
TEST_F(HttpAuth, EveryCorruptedAnswerIsRefused) {
  Answer a;
  a.nonce = fresh_nonce();
  // The same string is changed, cut and finally sent whole, all on one nonce and count 00000001.
  // If any refusal used up that count, the last check would fail.
  const std::string field = digest(a);
  // Skips the field name: the first ": " is at 13, so the loop starts at 15, the D of Digest.
  const size_t value = field.find(": ") + 2;
  for (size_t i = value; i < field.size(); ++i) {
    std::string changed = field;
    // X is written unless the byte already is X, then Y, so every round really changes something.
    changed[i] = changed[i] == 'X' ? 'Y' : 'X';
    Reply r = get(kSnapshot, changed);
    EXPECT_EQ(r.status, 401) << changed;
    // At the first i this sends the field with an empty value, at the last i all but the closing
    // quote.
    Reply cut = get(kSnapshot, field.substr(0, i));
    EXPECT_EQ(cut.status, 401) << field.substr(0, i);
  }
  EXPECT_TRUE(is_jpeg(get(kSnapshot, field)));
}

// One nonce serves many requests, each with a higher count; a count not
// above every earlier one is a replay.
TEST_F(HttpAuth, NonceCountMustGrow) {
  Answer a;
  a.nonce = fresh_nonce();
  // What counts is the highest nc accepted so far: after 3, the unused 2 is refused too. The
  // values compare as hex numbers and not as text: 0000000A is 10, 0000000a is 10 again and
  // refused, 0000000b is 11 and passes.
  const struct {
    const char *nc;
    bool served;
  } steps[] = {{"00000001", true}, {"00000001", false}, {"00000003", true}, {"00000002", false},
               {"00000003", false}, {"0000000A", true},  {"0000000a", false}, {"0000000b", true}};
  for (const auto &step : steps) {
    a.nc = step.nc;
    // The response is computed anew for every nc, so it is right each time and only the count can
    // cause a refusal.
    Reply r = get(kSnapshot, digest(a));
    if (step.served)
      EXPECT_TRUE(is_jpeg(r)) << step.nc << "\n" << r.head;
    else
      expect_challenges(r, "", std::string("replayed nc ") + step.nc);
  }
}

// Each camera keeps its own accounts: its users, and the nonces it issues
// and counts.  A right answer to another camera's nonce is no answer to this
// one's, even from a user both cameras know by the same password, and the
// counts one camera took never refuse a count at the other.
TEST_F(HttpAuth, EachCameraKeepsItsOwnUsersAndNonces) {
  vesk_camera::SimOptions options;
  std::string why;
  ASSERT_TRUE(vesk_camera::add_user(options.accounts.users, "admin", "S3cret-pw", "Administrator", &why)) << why;
  ASSERT_TRUE(vesk_camera::add_user(options.accounts.users, "guard", "guard-pw", "User", &why)) << why;
  vesk_camera::SimCamera other(options);
  Answer shared;
  shared.nonce = fresh_nonce();
  ASSERT_TRUE(is_jpeg(get(kSnapshot, digest(shared))));
  Reply foreign = get(kSnapshot, digest(shared), &other);
  expect_challenges(foreign, "", "the shared camera's nonce at the other camera");
  Answer own;
  own.nonce = nonce_of(get(kSnapshot, "", &other));
  ASSERT_EQ(own.nonce.size(), 64u);
  EXPECT_TRUE(is_jpeg(get(kSnapshot, digest(own), &other)));
  // The users are the camera's own: guard is nobody at the shared camera.
  Answer guard;
  guard.user = "guard";
  guard.password = "guard-pw";
  guard.nonce = nonce_of(get(kSnapshot, "", &other));
  EXPECT_TRUE(is_jpeg(get(kSnapshot, digest(guard), &other)));
  guard.nonce = fresh_nonce();
  expect_challenges(get(kSnapshot, digest(guard)), "", "a user of the other camera only");
  // Counts are per camera: nc 2 of the shared camera's nonce is still new there.
  shared.nc = "00000002";
  EXPECT_TRUE(is_jpeg(get(kSnapshot, digest(shared))));
}

// A right answer to a nonce past its lifetime gets stale=true, and the
// client goes on with the nonce of that challenge; a wrong one is not stale.
TEST_F(HttpAuth, ExpiredNonceIsStale) {
  vesk_camera::set_nonce_clock(vesk_test::accounts(), fake_clock);
  Answer a;
  a.nonce = fresh_nonce();
  fake_now += vesk_camera::kNonceLifetime - 1;
  EXPECT_TRUE(is_jpeg(get(kSnapshot, digest(a)))) << "still young";
  fake_now += 1;
  a.nc = "00000002";
  Reply stale = get(kSnapshot, digest(a));
  expect_challenges(stale, "true", "expired nonce");
  Answer wrong = a;
  wrong.password = "guess";
  expect_challenges(get(kSnapshot, digest(wrong)), "", "expired nonce, wrong password");
  a.nonce = nonce_of(stale);
  a.nc = "00000001";
  EXPECT_TRUE(is_jpeg(get(kSnapshot, digest(a)))) << "the stale challenge's nonce";
  // A nonce from a clock that went back is nobody's.
  a.nonce = fresh_nonce();
  fake_now -= 10;
  expect_challenges(get(kSnapshot, digest(a)), "", "nonce from the future");
}

// SOAP with the given Authorization field.
Reply soap(const std::string &body, const std::string &fields, const std::string &ns = vesk_test::kSoap12,
           const std::string &security = "") {
  // soap_post takes security before ns, the reverse of this function. Both are strings, so
  // swapping them by mistake would still compile.
  return serve(soap_post(body, fields, security, ns));
}

// An operation that needs credentials but no high level: the viewer is served, a request without
// credentials is not.
const char kInfo[] = "<tds:GetDeviceInformation/>";

// A Digest answer for a SOAP POST to the device service on a fresh nonce.
std::string soap_digest(const std::string &user, const std::string &password, const std::string &nonce = "",
                        const std::string &nc = "00000001") {
  // Method and uri are part of HA2 and must match the POST line. With no nonce given, this sends a
  // snapshot request of its own to get one.
  Answer a;
  a.user = user;
  a.password = password;
  a.method = "POST";
  a.uri = kDeviceService;
  a.nonce = nonce.empty() ? fresh_nonce() : nonce;
  a.nc = nc;
  return digest(a);
}

// The counts of a nonce forgotten when the table is full are never taken
// as new: a replay of its first request is refused as stale.
TEST_F(HttpAuth, ForgottenNonceCountsAreNoReplayHole) {
  // The header line is kept as text, so that the very same bytes can be replayed at the end.
  const std::string first = soap_digest("admin", "S3cret-pw");
  ASSERT_EQ(soap(kInfo, first).status, 200);
  // Each round has a new nonce accepted, so after kNonceSlots of them the table has no room left
  // for the first one.
  for (size_t i = 0; i < vesk_camera::kNonceSlots; ++i) {
    Reply r = soap(kInfo, soap_digest("admin", "S3cret-pw"));
    ASSERT_EQ(r.status, 200) << i << "\n" << r.raw.substr(0, 600);
  }
  // With its counts gone, the camera can't tell whether this nonce's count 1 was used. It answers
  // stale=true, and a client with the right password carries on with a new nonce.
  expect_challenges(soap(kInfo, first), "true", "replay after the table forgot the nonce");
  EXPECT_EQ(soap(kInfo, soap_digest("admin", "S3cret-pw")).status, 200);
}

// One account that burns fresh nonces pushes out its own counts only: the
// Administrator's live nonce stays good (no stale=true), as does another
// user's, and clients that only collect challenges take no place at all.
TEST_F(HttpAuth, OneAccountCannotPushOutAnothersNonceCounts) {
  const std::string admin_nonce = fresh_nonce(), operator_nonce = fresh_nonce();
  ASSERT_EQ(soap(kInfo, soap_digest("admin", "S3cret-pw", admin_nonce, "00000001")).status, 200);
  ASSERT_EQ(soap(kInfo, soap_digest("operator", "op-pw", operator_nonce, "00000001")).status, 200);
  const std::string first_own = soap_digest("viewer", "view-pw");
  ASSERT_EQ(soap(kInfo, first_own).status, 200);
  for (size_t i = 0; i < 300; ++i) {
    Reply r = soap(kInfo, soap_digest("viewer", "view-pw"));
    ASSERT_EQ(r.status, 200) << i << "\n" << r.raw.substr(0, 600);
  }
  for (int i = 0; i < 300; ++i) ASSERT_EQ(soap(kInfo, "").status, 401);
  Reply admin = soap(kInfo, soap_digest("admin", "S3cret-pw", admin_nonce, "00000002"));
  EXPECT_EQ(admin.status, 200) << admin.raw.substr(0, 600);
  Reply op = soap(kInfo, soap_digest("operator", "op-pw", operator_nonce, "00000002"));
  EXPECT_EQ(op.status, 200) << op.raw.substr(0, 600);
  // The flooder's own first count is gone: its replay is stale, never taken.
  expect_challenges(soap(kInfo, first_own), "true", "the flooder's replay after its own counts went");
  // Counts kept apart by account are still counts: the admin's replay is refused.
  expect_challenges(soap(kInfo, soap_digest("admin", "S3cret-pw", admin_nonce, "00000002")), "",
                    "the admin's replay");
}

// A count presented on several connections at once is taken once.
TEST_F(HttpAuth, ConcurrentRequestsTakeEachCountOnce) {
  const std::string nonce = fresh_nonce();
  constexpr int kThreads = 8, kCounts = 6;
  for (int n = 1; n <= kCounts; ++n) {
    // Seven zeros and one digit make the eight an nc needs, which holds while kCounts stays below
    // 10.
    const std::string fields = soap_digest("admin", "S3cret-pw", nonce, "0000000" + std::to_string(n));
    std::atomic<int> served{0}, refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        int status = soap(kInfo, fields).status;
        ++(status == 200 ? served : refused);
        // Any status but 200 was counted as refused, so this is what exposes a 500 or a broken
        // answer among the refusals.
        if (status != 200 && status != 401) ADD_FAILURE() << "HTTP " << status;
      });
    // The threads use the counters and `fields` by reference, so they must all end before the
    // counts are read and the round's variables go away.
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(served.load(), 1) << "nc " << n;
    EXPECT_EQ(refused.load(), kThreads - 1) << "nc " << n;
  }
}

// SOAP requests without a username token may authenticate with HTTP; the
// user's level decides as for a token, and a request without right HTTP
// credentials gets the challenges with the NotAuthorized fault.
TEST_F(HttpAuth, SoapAcceptsHttpCredentials) {
  vesk_test::accounts().allow_cleartext_passwords(true);  // Basic, as in SnapshotNeedsRightCredentials
  const std::string set_hostname = "<tds:SetHostname><tds:Name>http-auth</tds:Name></tds:SetHostname>";
  const std::string time = "<tds:GetSystemDateAndTime/>";
  enum Outcome { served, challenged, not_authorized };
  struct Case {
    const char *what;
    std::string body;
    std::function<std::string()> fields;
    Outcome outcome;
  } cases[] = {
      {"Digest, admin", kInfo, [] { return soap_digest("admin", "S3cret-pw"); }, served},
      {"Digest, admin, SetHostname", set_hostname, [] { return soap_digest("admin", "S3cret-pw"); }, served},
      {"Digest, lowest level, a read", kInfo, [] { return soap_digest("viewer", "view-pw"); }, served},
      {"Digest, lowest level, SetHostname", set_hostname, [] { return soap_digest("viewer", "view-pw"); },
       not_authorized},
      {"Digest, operator, SetHostname", set_hostname, [] { return soap_digest("operator", "op-pw"); },
       not_authorized},
      {"Basic, admin", kInfo, [] { return basic("admin:S3cret-pw"); }, served},
      {"Basic, lowest level, SetHostname", set_hostname, [] { return basic("viewer:view-pw"); }, not_authorized},
      {"no credentials", kInfo, [] { return std::string(); }, challenged},
      {"no credentials, SetHostname", set_hostname, [] { return std::string(); }, challenged},
      {"no credentials, pre-authentication operation", time, [] { return std::string(); }, served},
      {"Digest, wrong password", kInfo, [] { return soap_digest("admin", "guess"); }, challenged},
      {"Digest, unknown user", kInfo, [] { return soap_digest("mallory", "S3cret-pw"); }, challenged},
      {"Basic, wrong password", kInfo, [] { return basic("admin:guess"); }, challenged},
      {"Digest computed for GET", kInfo,
       [] {
         Answer a;
         a.nonce = fresh_nonce();
         a.uri = kDeviceService;
         return digest(a);
       },
       challenged},
      {"Digest for the snapshot's uri", kInfo,
       [] {
         Answer a;
         a.nonce = fresh_nonce();
         a.method = "POST";
         return digest(a);
       },
       challenged},
  };
  for (const char *ns : {vesk_test::kSoap12, vesk_test::kSoap11}) {
    for (const Case &c : cases) {
      const std::string what = std::string(c.what) + (ns == vesk_test::kSoap11 ? " (SOAP 1.1)" : "");
      Reply r = soap(c.body, c.fields(), ns);
      switch (c.outcome) {
        case served:
          EXPECT_EQ(r.status, 200) << what << "\n" << r.raw.substr(0, 800);
          EXPECT_FALSE(has(r.body, "Fault")) << what << "\n" << r.body;
          break;
        case challenged:
          expect_challenges(r, "", what);
          EXPECT_TRUE(has(r.body, "ter:NotAuthorized")) << what << "\n" << r.body;
          EXPECT_TRUE(has(r.body, "Sender not authorized")) << what << "\n" << r.body;
          break;
        case not_authorized:
          EXPECT_EQ(r.status, ns == vesk_test::kSoap11 ? 500 : 400) << what << "\n" << r.raw.substr(0, 800);
          EXPECT_TRUE(has(r.body, "ter:NotAuthorized")) << what << "\n" << r.body;
          EXPECT_TRUE(challenges(r).empty()) << what << ": the credentials were right\n" << r.head;
          break;
      }
    }
  }
}

// Basic carries the password in clear: on plain HTTP it is answered like a
// wrong password, with the Digest challenges (so that a client fooled into
// Basic by a rewritten challenge is told to use Digest), unless the camera
// was told to take it.
TEST_F(HttpAuth, BasicNeedsTheOptionOnPlainHttp) {
  const std::string right = basic("admin:S3cret-pw");
  Reply picture = get(kSnapshot, right);
  EXPECT_FALSE(is_jpeg(picture)) << picture.head;
  expect_challenges(picture, "", "Basic snapshot on plain HTTP");
  Reply info = soap(kInfo, right);
  EXPECT_EQ(info.status, 401) << info.raw.substr(0, 600);
  expect_challenges(info, "", "Basic SOAP on plain HTTP");
  EXPECT_FALSE(has(info.body, "<tds:Manufacturer>"));
  // Digest on the same camera needs nothing more.
  Reply digest = soap(kInfo, soap_digest("admin", "S3cret-pw"));
  EXPECT_EQ(digest.status, 200) << digest.raw.substr(0, 600);

  vesk_test::accounts().allow_cleartext_passwords(true);
  EXPECT_TRUE(is_jpeg(get(kSnapshot, right)));
  EXPECT_EQ(soap(kInfo, right).status, 200);
  expect_challenges(soap(kInfo, basic("admin:guess")), "", "wrong Basic with the option");
}

// A request with a username token is judged by the token alone.
TEST_F(HttpAuth, TokenOutranksHttpCredentials) {
  struct Case {
    const char *what;
    std::string token;
    std::function<std::string()> fields;
    bool served;
  } cases[] = {
      {"right token, wrong Digest", vesk_test::digest_token("admin", "S3cret-pw"),
       [] { return soap_digest("admin", "guess"); }, true},
      {"wrong token, right Digest", vesk_test::digest_token("admin", "guess"),
       [] { return soap_digest("admin", "S3cret-pw"); }, false},
      {"low-level token, admin Basic", vesk_test::digest_token("viewer", "view-pw"),
       [] { return basic("admin:S3cret-pw"); }, false},
  };
  const std::string set_hostname = "<tds:SetHostname><tds:Name>token-first</tds:Name></tds:SetHostname>";
  for (const Case &c : cases) {
    Reply r = soap(set_hostname, c.fields(), vesk_test::kSoap12, c.token);
    if (c.served) {
      EXPECT_EQ(r.status, 200) << c.what << "\n" << r.body;
    } else {
      EXPECT_EQ(r.status, 400) << c.what << "\n" << r.raw.substr(0, 800);
      EXPECT_TRUE(has(r.body, "ter:NotAuthorized")) << c.what;
    }
  }
}

// Without users everything stays open, whatever Authorization says.
TEST_F(HttpAuth, WithoutUsersNothingIsAsked) {
  vesk_test::accounts().clear_users();
  for (const std::string &fields : {std::string(), basic("mallory:x"), std::string("Authorization: Digest ,,")}) {
    Reply picture = get(kSnapshot, fields);
    EXPECT_TRUE(is_jpeg(picture)) << fields << "\n" << picture.head;
    Reply info = soap(kInfo, fields);
    EXPECT_EQ(info.status, 200) << fields << "\n" << info.body;
    EXPECT_TRUE(challenges(info).empty()) << fields;
  }
}

// The daemon's server on a free loopback port, stopped at the end.
struct Daemon {
  static vesk_camera::ServerOptions options() {
    vesk_camera::ServerOptions o;
    o.port = 0;
    o.workers = 2;
    return o;
  }
  Daemon() : server(vesk_test::sim(), options()) {
    std::string error;
    started = server.start(&error);
    EXPECT_TRUE(started) << error;
  }
  ~Daemon() {
    server.stop();
    server.join();
  }
  vesk_camera::Server server;
  bool started = false;
};

// The daemon's server, over loopback: its own header checks wrap the
// capture of the Authorization header, and a Digest exchange goes through.
TEST_F(HttpAuth, DaemonServesSnapshotsToDigestClients) {
  Daemon daemon;
  ASSERT_TRUE(daemon.started);
  vesk_camera::Server &server = daemon.server;
  const int port = std::atoi(server.url().c_str() + server.url().rfind(':') + 1);
  // One request on its own connection; the answer up to the connection's end.
  auto exchange = [port](const std::string &http) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    struct timeval tv = {10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string in;
    if (connect(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) == 0 &&
        send(fd, http.data(), http.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(http.size())) {
      char buf[65536];
      for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) in.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return vesk_test::parse(in);
  };
  auto request = [](const std::string &fields) {
    return "GET " + kSnapshot + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + lines(fields) + "\r\n";
  };
  Reply refused = exchange(request(""));
  expect_challenges(refused, "", "over loopback");
  Answer a;
  a.nonce = nonce_of(refused);
  Reply picture = exchange(request(digest(a)));
  EXPECT_TRUE(is_jpeg(picture)) << picture.head;
  Reply replayed = exchange(request(digest(a)));
  expect_challenges(replayed, "", "replayed over loopback");
}

// A request without credentials and without a body can name no operation
// open to everybody: it gets the challenges, not a SOAP parsing fault.
TEST_F(HttpAuth, EmptyRequestsWithoutCredentialsGetTheChallenges) {
  const std::string head = "POST /onvif/device_service HTTP/1.1\r\nHost: 192.0.2.7:8080\r\n"
                           "Content-Type: application/soap+xml; charset=utf-8\r\n";
  struct Case {
    const char *what;
    std::string http;
  } cases[] = {
      {"Content-Length: 0", head + "Content-Length: 0\r\n\r\n"},
      {"white space only", head + "Content-Length: 4\r\n\r\n \r\n\t"},
      {"chunked, no chunk", head + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
      {"another service", "POST /onvif/media_service HTTP/1.1\r\nHost: 192.0.2.7:8080\r\nContent-Length: 0\r\n\r\n"},
  };
  for (const Case &c : cases) {
    Reply r = serve(c.http);
    EXPECT_EQ(r.status, 401) << c.what << "\n" << r.raw;
    expect_challenges(r, "", c.what);
  }
  // With credentials, and without users, the empty body is what it always
  // was: nothing to serve.
  Reply answered = serve(head + lines(soap_digest("admin", "S3cret-pw")) + "Content-Length: 0\r\n\r\n");
  EXPECT_EQ(answered.status, 400) << answered.raw;
  vesk_test::accounts().clear_users();
  Reply anonymous = serve(cases[0].http);
  EXPECT_EQ(anonymous.status, 400) << anonymous.raw;
  EXPECT_TRUE(challenges(anonymous).empty()) << anonymous.raw;
}

// curl's own --digest flow: a first POST without a body for the challenge,
// then the request with its answer.
TEST_F(HttpAuth, CurlLogsInWithDigest) {
  if (std::system("curl --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no curl";
  Daemon daemon;
  ASSERT_TRUE(daemon.started);
  vesk_camera::Server &server = daemon.server;
  const std::string body_file = ::testing::TempDir() + "/curl-digest-" + std::to_string(getpid()) + ".xml";
  {
    std::ofstream out(body_file);
    out << vesk_test::post(kInfo).substr(vesk_test::post(kInfo).find("\r\n\r\n") + 4);
  }
  // The HTTP status and body curl ends with.
  auto curl = [&](const std::string &arguments) {
    const std::string command = "curl -s --max-time 20 -w '\\n%{http_code}' " + arguments + " 2>&1";
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
      pclose(p);
    }
    return out;
  };
  const std::string post = "-H 'Content-Type: application/soap+xml; charset=utf-8' --data-binary @" + body_file + " " +
                           server.url();
  const std::string in = curl("--digest -u admin:S3cret-pw " + post);
  EXPECT_NE(in.find("<tds:Manufacturer>"), std::string::npos) << in;
  EXPECT_EQ(in.substr(in.rfind('\n') + 1), "200") << in;
  const std::string wrong = curl("--digest -u admin:guess " + post);
  EXPECT_EQ(wrong.substr(wrong.rfind('\n') + 1), "401") << wrong;
  EXPECT_EQ(wrong.find("<tds:Manufacturer>"), std::string::npos) << wrong;
  // And a snapshot by GET.
  const std::string snapshot = server.url().substr(0, server.url().find("/onvif/")) + kSnapshot;
  const std::string picture = curl("--digest -u viewer:view-pw -o /dev/null " + snapshot);
  EXPECT_EQ(picture.substr(picture.rfind('\n') + 1), "200") << picture;
  std::remove(body_file.c_str());
}

}  // namespace
