// SPDX-License-Identifier: MIT
// The camera served over TLS: a throwaway certificate made here, clients
// that speak TLS 1.2 and 1.3 (answered, with https addresses), older
// versions (refused in the handshake), and clients that stall or skip the
// handshake (cut off like any slow client, without holding a worker).
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/auth/auth.h"
#include "host/net/server.h"
#include "host/sim/camera.h"
#include "host/tests/hostile/client.h"

namespace hostile {
namespace {

constexpr int kTimeout = 2;  // the server's --timeout; the head (and handshake) deadline is as long

// A directory of its own for one test's files, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string base = ::testing::TempDir();
    if (base.empty() || base.back() != '/') base += '/';
    std::string pattern = base + "vesk-tls-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Key new_key() { return Key(EVP_EC_gen("P-256"), EVP_PKEY_free); }

// A self-signed certificate for IP 127.0.0.1, valid for an hour.
Cert new_certificate(EVP_PKEY *key) {
  Cert x(X509_new(), X509_free);
  if (!x) return x;
  X509_set_version(x.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(x.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(x.get()), 3600);
  X509_set_pubkey(x.get(), key);
  X509_NAME *name = X509_get_subject_name(x.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("vesk test camera"),
                             -1, -1, 0);
  X509_set_issuer_name(x.get(), name);
  X509_EXTENSION *san = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
  if (!san) return Cert(nullptr, X509_free);
  X509_add_ext(x.get(), san, -1);
  X509_EXTENSION_free(san);
  if (!X509_sign(x.get(), key, EVP_sha256())) return Cert(nullptr, X509_free);
  return x;
}

bool write_certificate(const std::string &path, X509 *x) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  bool ok = PEM_write_X509(f, x) == 1;
  return std::fclose(f) == 0 && ok;
}

bool write_key(const std::string &path, EVP_PKEY *key, const char *passphrase = nullptr) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  const EVP_CIPHER *cipher = passphrase ? EVP_aes_128_cbc() : nullptr;
  bool ok = PEM_write_PrivateKey(f, key, cipher, reinterpret_cast<const unsigned char *>(passphrase),
                                 passphrase ? static_cast<int>(std::strlen(passphrase)) : 0, nullptr, nullptr) == 1;
  return std::fclose(f) == 0 && ok;
}

// A blocking TLS client over loopback TCP with a receive timeout, trusting
// only the test's certificate.
class TlsClient {
 public:
  TlsClient(const std::string &ca, int min_version, int max_version) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    if (!ctx_) return;
    // Old versions need the lowest security level to be offered at all.
    if (min_version < TLS1_2_VERSION) SSL_CTX_set_security_level(ctx_, 0);
    SSL_CTX_set_min_proto_version(ctx_, min_version);
    SSL_CTX_set_max_proto_version(ctx_, max_version);
    SSL_CTX_load_verify_locations(ctx_, ca.c_str(), nullptr);
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
  }
  ~TlsClient() {
    close();
    SSL_CTX_free(ctx_);
  }
  // Connects and runs the handshake; false with the reason in *why.
  bool connect(int port, std::string *why, int receive_buffer = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && receive_buffer)
      setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    struct sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<struct sockaddr *>(&a), sizeof a) != 0) {
      *why = "cannot connect";
      return false;
    }
    struct timeval tv {};
    tv.tv_sec = kHangLimit.count();
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), "127.0.0.1");
    ERR_clear_error();
    if (SSL_connect(ssl_) != 1) {
      unsigned long e = ERR_peek_last_error();
      *why = std::string("handshake failed: ") + (e ? ERR_reason_error_string(e) : "connection closed");
      ERR_clear_error();
      return false;
    }
    return true;
  }
  int version() const { return SSL_version(ssl_); }
  bool send(const std::string &data) {
    size_t at = 0;
    while (at < data.size()) {
      int n = SSL_write(ssl_, data.data() + at, static_cast<int>(data.size() - at));
      if (n <= 0) return false;
      at += static_cast<size_t>(n);
    }
    return true;
  }
  // Sends close_notify and shuts the sending side: no more requests.
  void end_sending() {
    SSL_shutdown(ssl_);
    shutdown(fd_, SHUT_WR);
  }
  // One response framed by its Content-Length; false when the connection
  // ended or timed out first.
  bool read_response(Response *r) {
    size_t head_end;
    while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos)
      if (!fill()) return false;
    r->head = buffer_.substr(0, head_end);
    r->status = std::atoi(r->head.c_str() + 9);
    r->content_length = std::atoll(r->header("Content-Length").c_str());
    r->close = r->header("Connection") == "close";
    size_t total = head_end + 4 + static_cast<size_t>(r->content_length);
    while (buffer_.size() < total)
      if (!fill()) return false;
    r->body = buffer_.substr(head_end + 4, static_cast<size_t>(r->content_length));
    buffer_.erase(0, total);
    return true;
  }
  void close() {
    if (ssl_) SSL_free(ssl_);
    ssl_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  bool fill() {
    char buf[4096];
    int n = SSL_read(ssl_, buf, sizeof buf);
    if (n <= 0) return false;
    buffer_.append(buf, static_cast<size_t>(n));
    return true;
  }
  SSL_CTX *ctx_ = nullptr;
  SSL *ssl_ = nullptr;
  int fd_ = -1;
  std::string buffer_;
};

// Every <...:XAddr>...</...:XAddr> value of a response (after a closing
// tag comes the next tag, never text).
std::vector<std::string> xaddrs(const std::string &body) {
  std::vector<std::string> out;
  for (size_t at = body.find("XAddr>"); at != std::string::npos; at = body.find("XAddr>", at + 1)) {
    size_t start = at + 6, end = body.find('<', start);
    if (end != std::string::npos && end > start) out.push_back(body.substr(start, end - start));
  }
  return out;
}

class Tls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    cert_ = dir_.path() + "/camera.pem";
    key_ = dir_.path() + "/camera.key";
    Key key = new_key();
    ASSERT_TRUE(key);
    Cert x = new_certificate(key.get());
    ASSERT_TRUE(x);
    ASSERT_TRUE(write_certificate(cert_, x.get()));
    ASSERT_TRUE(write_key(key_, key.get()));
  }
  vesk_camera::ServerOptions options(int workers = 2) const {
    vesk_camera::ServerOptions o;
    o.host = "127.0.0.1";
    o.port = 0;
    o.workers = workers;
    o.timeout = kTimeout;
    o.tls_certificate = cert_;
    o.tls_key = key_;
    return o;
  }
  void start(int workers = 2, int max_connections = 4096) {
    vesk_camera::ServerOptions o = options(workers);
    o.max_requests = 0;
    o.max_connections = max_connections;
    server_ = std::make_unique<vesk_camera::Server>(vesk_test::sim(), o);
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
    port_ = port_of(*server_);
  }
  void TearDown() override {
    if (server_) {
      server_->stop();
      server_->join();
    }
  }
  // Asks for the device information over TLS 1.2 or later; empty when
  // answered correctly.
  std::string normal_client() const {
    TlsClient c(cert_, TLS1_2_VERSION, 0);
    std::string why;
    if (!c.connect(port_, &why)) return why;
    Response r;
    if (!c.send(device_information_request()) || !c.read_response(&r)) return "no answer over TLS";
    return device_information_problem(r, Soap::k12);
  }

  TempDir dir_;
  std::string cert_, key_;
  std::unique_ptr<vesk_camera::Server> server_;
  int port_ = 0;
};

struct VersionCase {
  const char *name;
  int version;
};
void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.name; }

class TlsVersions : public Tls, public ::testing::WithParamInterface<VersionCase> {};

// Requests over TLS are answered on one keep-alive connection, the addresses
// handed out are https ones, and the camera says it speaks TLS 1.2.
TEST_P(TlsVersions, AreServedWithHttpsAddresses) {
  start();
  EXPECT_EQ(server_->url().substr(0, 8), "https://");
  TlsClient c(cert_, GetParam().version, GetParam().version);
  std::string why;
  ASSERT_TRUE(c.connect(port_, &why)) << why;
  EXPECT_EQ(c.version(), GetParam().version);
  const std::string base = "https://127.0.0.1:" + std::to_string(port_) + "/onvif/";
  struct Ask {
    const char *body;
    const char *also;  // a text the response holds
  };
  const Ask asks[] = {
      {"<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>", "TLS1.2=\"true\""},
      {"<tds:GetCapabilities><tds:Category>All</tds:Category></tds:GetCapabilities>", "TLS1.2>true<"},
  };
  for (const Ask &a : asks) {
    ASSERT_TRUE(c.send(post(envelope(a.body)))) << a.body;
    Response r;
    ASSERT_TRUE(c.read_response(&r)) << a.body;
    ASSERT_EQ(r.status, 200) << r.body.substr(0, 400);
    std::vector<std::string> found = xaddrs(r.body);
    EXPECT_GE(found.size(), 2u) << r.body.substr(0, 400);
    for (const std::string &x : found) EXPECT_EQ(x.substr(0, base.size()), base) << a.body;
    EXPECT_NE(r.body.find(a.also), std::string::npos) << a.body;
    EXPECT_EQ(r.body.find("http://127.0.0.1"), std::string::npos) << r.body.substr(0, 400);
  }
  // Two requests in one write are each answered once, in order.
  ASSERT_TRUE(c.send(device_information_request() + post(envelope("<tds:GetNetworkProtocols/>"))));
  Response first, second;
  ASSERT_TRUE(c.read_response(&first));
  ASSERT_TRUE(c.read_response(&second));
  EXPECT_EQ(device_information_problem(first, Soap::k12), "");
  EXPECT_NE(second.body.find("<tt:Name>HTTPS</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>" +
                             std::to_string(port_) + "</tt:Port>"),
            std::string::npos)
      << second.body.substr(0, 600);
  // A client that ends its sending side after a request still gets the answer.
  ASSERT_TRUE(c.send(device_information_request()));
  c.end_sending();
  Response last;
  ASSERT_TRUE(c.read_response(&last));
  EXPECT_EQ(device_information_problem(last, Soap::k12), "");
}

INSTANTIATE_TEST_SUITE_P(Over, TlsVersions,
                         ::testing::Values(VersionCase{"TLS1_2", TLS1_2_VERSION}, VersionCase{"TLS1_3", TLS1_3_VERSION}),
                         [](const auto &info) { return std::string(info.param.name); });

// Over TLS nobody on the path reads a password in clear: HTTP Basic and a
// PasswordText token are taken there without any option (on plain HTTP
// they are refused by default, see the host's auth tests).
TEST_F(Tls, PasswordsInClearAreTakenOverTls) {
  std::string why;
  ASSERT_TRUE(vesk_test::sim().accounts.add_user("admin", "S3cret-pw", "Administrator", &why)) << why;
  start();
  const std::string text_token =
      "<wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0"
      ".xsd\"><wsse:UsernameToken><wsse:Username>admin</wsse:Username><wsse:Password>S3cret-pw</wsse:Password>"
      "</wsse:UsernameToken></wsse:Security>";
  struct Case {
    const char *what;
    std::string request;
    int status;
  } cases[] = {
      {"Basic", post(envelope("<tds:GetDeviceInformation/>"), Soap::k12,
                     "Authorization: Basic YWRtaW46UzNjcmV0LXB3\r\n"),  // admin:S3cret-pw
       200},
      {"PasswordText", post(envelope("<tds:GetDeviceInformation/>", Soap::k12, text_token)), 200},
      {"wrong Basic", post(envelope("<tds:GetDeviceInformation/>"), Soap::k12,
                           "Authorization: Basic YWRtaW46Z3Vlc3M=\r\n"),  // admin:guess
       401},
      {"nothing", device_information_request(), 401},
  };
  for (const Case &c : cases) {
    TlsClient client(cert_, TLS1_2_VERSION, 0);
    ASSERT_TRUE(client.connect(port_, &why)) << why;
    Response r;
    ASSERT_TRUE(client.send(c.request) && client.read_response(&r)) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.body.substr(0, 400);
    EXPECT_EQ(r.body.find("S3cret-pw"), std::string::npos) << c.what;
  }
  vesk_test::sim().accounts.clear_users();
}

// The snapshot URI is an https one, and the picture behind it, far larger
// than what the client's socket takes at once, arrives whole.
TEST_F(Tls, SnapshotUriIsHttpsAndThePictureArrivesWhole) {
  start();
  TlsClient c(cert_, TLS1_2_VERSION, 0);
  std::string why;
  ASSERT_TRUE(c.connect(port_, &why, 4096)) << why;
  ASSERT_TRUE(c.send(post(envelope("<trt:GetSnapshotUri xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\">"
                                   "<trt:ProfileToken>Profile_1</trt:ProfileToken></trt:GetSnapshotUri>"))));
  Response r;
  ASSERT_TRUE(c.read_response(&r));
  ASSERT_EQ(r.status, 200) << r.body.substr(0, 400);
  const std::string uri = "https://127.0.0.1:" + std::to_string(port_) + "/onvif/snapshot/Profile_1";
  ASSERT_NE(r.body.find("<tt:Uri>" + uri + "</tt:Uri>"), std::string::npos) << r.body.substr(0, 800);
  ASSERT_TRUE(c.send("GET /onvif/snapshot/Profile_1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  std::this_thread::sleep_for(milliseconds(200));  // the camera's writes back up meanwhile
  Response picture;
  ASSERT_TRUE(c.read_response(&picture));
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.header("Content-Type"), "image/jpeg");
  EXPECT_GT(picture.body.size(), 32u << 10);
  ASSERT_GE(picture.body.size(), 4u);
  EXPECT_EQ(picture.body.substr(0, 2), "\xff\xd8");
  EXPECT_EQ(picture.body.substr(picture.body.size() - 2), "\xff\xd9");
}

// Many pipelined requests whose answers the client takes only later: the
// camera's writes back up and go on where they stopped, each answer once,
// in order.
TEST_F(Tls, BackedUpAnswersArriveWholeAndInOrder) {
  start();
  TlsClient c(cert_, TLS1_2_VERSION, 0);
  std::string why;
  ASSERT_TRUE(c.connect(port_, &why, 4096)) << why;
  constexpr int kRequests = 1000;
  std::string burst;
  for (int i = 0; i < kRequests; ++i)
    burst += i % 2 ? device_information_request()
                   : post(envelope("<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability>"
                                   "</tds:GetServices>"));
  ASSERT_TRUE(c.send(burst));
  std::this_thread::sleep_for(milliseconds(300));
  for (int i = 0; i < kRequests; ++i) {
    Response r;
    ASSERT_TRUE(c.read_response(&r)) << "answer " << i;
    if (i % 2) {
      EXPECT_EQ(device_information_problem(r, Soap::k12), "") << "answer " << i;
    } else {
      EXPECT_NE(r.body.find("GetServicesResponse"), std::string::npos) << "answer " << i;
    }
  }
}

// Versions before 1.2 fail in the handshake; the camera serves on.
TEST_F(Tls, OldVersionsAreRefusedInTheHandshake) {
  start();
  for (int version : {TLS1_VERSION, TLS1_1_VERSION}) {
    TlsClient c(cert_, version, version);
    std::string why;
    EXPECT_FALSE(c.connect(port_, &why)) << "TLS version " << std::hex << version << " was accepted";
  }
  EXPECT_EQ(normal_client(), "");
}

struct StallCase {
  const char *name;
  std::string bytes;  // sent, and then nothing more
};
void PrintTo(const StallCase &c, std::ostream *os) { *os << c.name; }

class TlsStalls : public Tls, public ::testing::WithParamInterface<StallCase> {};

// Clients that never finish a handshake are cut off within the head deadline
// and never get an HTTP answer; meanwhile the only worker serves others.
TEST_P(TlsStalls, AreCutOffWhileOthersAreServed) {
  start(1);
  constexpr int kStalled = 16;
  std::vector<std::unique_ptr<Connection>> stalled;
  for (int i = 0; i < kStalled; ++i) {
    auto c = std::make_unique<Connection>(port_);
    ASSERT_TRUE(c->ok());
    if (!GetParam().bytes.empty()) {
      ASSERT_TRUE(c->send_all(GetParam().bytes));
    }
    stalled.push_back(std::move(c));
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(normal_client(), "") << "while handshakes stall";
  const auto deadline = Clock::now() + kHangLimit;
  const auto started = Clock::now();
  for (auto &c : stalled) {
    std::string extra;
    EXPECT_TRUE(c->wait_closed(deadline, &extra)) << "a stalled handshake was kept open";
    EXPECT_EQ(extra.find("HTTP/"), std::string::npos) << "an HTTP answer before any handshake";
  }
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
  EXPECT_LT(took.count(), (kTimeout + 3) * 1000 * (kEmulated ? 3 : 1)) << "stalled handshakes lasted too long";
  EXPECT_EQ(normal_client(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Of, TlsStalls,
    ::testing::Values(StallCase{"Silence", ""},
                      // The start of a ClientHello record: its header promises more.
                      StallCase{"PartOfAClientHello", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11)},
                      // Plain HTTP to the TLS port.
                      StallCase{"PlainHttp", "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                             "Content-Length: 0\r\n\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// More silent connections than the camera takes: the ones oldest in their
// handshake make room, and a real client is served at once.
TEST_F(Tls, ConnectionFloodMakesRoomForRealClients) {
  constexpr int kLimit = 32;
  start(1, kLimit);
  std::vector<std::unique_ptr<Connection>> silent;
  for (int i = 0; i < 2 * kLimit; ++i) {
    auto c = std::make_unique<Connection>(port_);
    ASSERT_TRUE(c->ok());
    silent.push_back(std::move(c));
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(normal_client(), "") << "while silent connections fill the camera";
  EXPECT_LE(server_->layer().connections(), static_cast<size_t>(kLimit));
}

// A camera that cannot use its certificate does not start, and says why
// without showing the key.
TEST_F(Tls, BadCertificateOrKeyStopsTheStart) {
  Key other = new_key();
  ASSERT_TRUE(other);
  const std::string other_key = dir_.path() + "/other.key", locked_key = dir_.path() + "/locked.key";
  ASSERT_TRUE(write_key(other_key, other.get()));
  ASSERT_TRUE(write_key(locked_key, other.get(), "secret passphrase"));
  struct Case {
    const char *name;
    std::string certificate, key;
  };
  const Case cases[] = {
      {"no certificate file", dir_.path() + "/missing.pem", key_},
      {"no key file", cert_, dir_.path() + "/missing.key"},
      {"a key of another certificate", cert_, other_key},
      {"an encrypted key", cert_, locked_key},
      {"a key in place of the certificate", key_, key_},
      {"a certificate without its key", cert_, ""},
  };
  for (const Case &c : cases) {
    vesk_camera::ServerOptions o = options();
    o.tls_certificate = c.certificate;
    o.tls_key = c.key;
    vesk_camera::Server server(vesk_test::sim(), o);
    std::string error;
    EXPECT_FALSE(server.start(&error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(error.find("PRIVATE KEY"), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace hostile
