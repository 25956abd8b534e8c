// SPDX-License-Identifier: MIT
#include "vesk/companion/companion.h"
#include "host/tests/support.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdsoap2.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/auth/auth.h"
#include "host/net/dispatch.h"
#include "host/stream/snapshot.h"
#include "vesk_server.h"

// The table of prefixes and namespace URIs that serve hands to each gSOAP context it creates.
extern "C" struct Namespace namespaces[];

namespace vesk_test {

std::string post(const std::string &body, const Request &request) {
  std::string envelope = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"" + request.ns + "\"" +
                         request.xmlns + ">" +
                         (request.header.empty() ? "" : "<s:Header>" + request.header + "</s:Header>") +
                         "<s:Body>" + body + "</s:Body></s:Envelope>";
  std::string type;
  // The SOAP version decides where the action goes. SOAP 1.2 has it as a parameter of the content
  // type and leaves it out when empty; SOAP 1.1 has its own header, which is written as
  // SOAPAction: "" for an empty action and left out only when none is set.
  if (request.ns == kSoap12) {
    type = "Content-Type: application/soap+xml; charset=utf-8";
    if (request.http_action && !request.http_action->empty()) type += "; action=\"" + *request.http_action + "\"";
    type += "\r\n";
  } else {
    type = "Content-Type: text/xml; charset=utf-8\r\n";
    if (request.http_action) type += "SOAPAction: \"" + *request.http_action + "\"\r\n";
  }
  // The length is counted in bytes over the complete envelope, so it has to be built first.
  return "POST " + request.path + " HTTP/1.1\r\nHost: " + request.host + "\r\n" + type +
         (request.close ? "Connection: close\r\n" : "") + "Content-Length: " + std::to_string(envelope.size()) +
         "\r\n\r\n" + envelope;
}

Reply parse(std::string raw) {
  Reply r;
  // The status starts at character 9, and atoi stops at the space after it: "HTTP/1.1 200 OK"
  // gives 200.
  if (raw.compare(0, 9, "HTTP/1.1 ") == 0) r.status = std::atoi(raw.c_str() + 9);
  // Without a blank line there is nothing to split, and head and body both hold the whole text.
  size_t p = raw.find("\r\n\r\n");
  r.head = p == std::string::npos ? raw : raw.substr(0, p);
  r.body = p == std::string::npos ? raw : raw.substr(p + 4);
  // Moved last, because head and body are cut from it.
  r.raw = std::move(raw);
  return r;
}

vesk_camera::SimCamera &sim() {
  // Never destroyed: tests may leave engine threads and parked requests
  // behind them, up to the end of the process.
  static vesk_camera::SimCamera *camera = new vesk_camera::SimCamera;
  return *camera;
}

vesk_camera::ServerOptions one_worker() {
  vesk_camera::ServerOptions o;
  o.host = "127.0.0.1";
  o.port = 0;
  o.workers = 1;
  return o;
}

Reply serve(const std::string &http, const Context &context) {
  struct soap *soap = soap_new1(SOAP_C_UTFSTRING);
  EXPECT_EQ(vesk_camera::attach_sim(soap, context.camera ? *context.camera : sim()), 0);
  soap_set_namespaces(soap, namespaces);
  // As the daemon's contexts: each response declares only the prefixes it uses.
  EXPECT_EQ(VeskOnvif_compact_namespaces(soap), 0);
  // The companion's operations, as on the daemon's contexts.
  EXPECT_EQ(VeskCompanion_register(soap), 0);
  if (context.security) {
    EXPECT_EQ(vesk_camera::register_security(soap), 0);
  }
  if (context.http_get) soap->fget = vesk_camera::serve_get;
  std::istringstream in(http);
  std::ostringstream out;
  soap->is = &in;
  soap->os = &out;
  if (context.loop == Loop::library)
    VeskOnvif_serve(soap);
  else
    vesk_camera::serve_connection(soap, context.element_retry);
  soap_destroy(soap);
  soap_end(soap);
  soap_free(soap);
  return parse(out.str());
}

bool has(const std::string &hay, const std::string &needle) { return hay.find(needle) != std::string::npos; }

int count(const std::string &hay, const std::string &needle) {
  // Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa".
  int n = 0;
  for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
  return n;
}

// nullopt means that no such element was found, which differs from an empty string for one without
// content. Content ends at the first matching end tag, so the element must not contain another of
// its own name.
std::optional<std::string> find_element(const std::string &xml, const std::string &name, size_t from) {
  const std::string open_tag = "<" + name;
  for (size_t p = xml.find(open_tag, from); p != std::string::npos; p = xml.find(open_tag, p + 1)) {
    size_t after = p + open_tag.size();
    if (after >= xml.size()) break;
    // The name must end here, or a search for tt:Track would also stop at tt:TrackToken.
    if (xml[after] != '>' && xml[after] != ' ') continue;
    size_t start = xml.find('>', after);
    if (start == std::string::npos) break;
    if (xml[start - 1] == '/') return std::string();
    size_t close = xml.find("</" + name + ">", start);
    if (close == std::string::npos) break;
    return xml.substr(start + 1, close - start - 1);
  }
  return std::nullopt;
}

std::vector<std::string> elements(const std::string &xml, const std::string &name) {
  std::vector<std::string> out;
  const std::string open_tag = "<" + name;
  for (size_t p = xml.find(open_tag); p != std::string::npos; p = xml.find(open_tag, p + 1)) {
    size_t after = p + open_tag.size();
    if (after >= xml.size()) break;
    if (xml[after] != '>' && xml[after] != ' ') continue;
    // Starts the lookup at this very tag, so each match yields its own content, in document order.
    out.push_back(element(xml, name, p));
  }
  return out;
}

std::string attribute(const std::string &xml, const std::string &element_name, const std::string &attr) {
  size_t open = xml.find("<" + element_name + " ");
  if (open == std::string::npos) return "";
  size_t end = xml.find('>', open);
  size_t a = xml.find(" " + attr + "=\"", open);
  // An attribute found past the end of the tag belongs to a later element and does not count.
  if (a == std::string::npos || a > end) return "";
  // Skips the space, the name, the equals sign and the opening quote: for Value that is 5 + 3 = 8
  // characters.
  a += attr.size() + 3;
  return xml.substr(a, xml.find('"', a) - a);
}

void add_user(const std::string &name, const std::string &password, const std::string &level) {
  std::string why;
  EXPECT_TRUE(accounts().add_user(name, password, level, &why)) << why;
}

// The result is meant for a request's header. Name and password are inserted unescaped, and the
// password travels as plain text.
std::string text_token(const std::string &user, const std::string &password) {
  return "<wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/"
         "oasis-200401-wss-wssecurity-secext-1.0.xsd\"><wsse:UsernameToken><wsse:Username>" +
         user + "</wsse:Username><wsse:Password>" + password +
         "</wsse:Password></wsse:UsernameToken></wsse:Security>";
}

namespace {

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

}  // namespace

std::string digest_token(const std::string &user, const std::string &password, int age) {
  unsigned char nonce[16];
  if (RAND_bytes(nonce, sizeof nonce) != 1) ADD_FAILURE() << "no random nonce";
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

const char *validator() { return VESK_HOST_VALIDATE; }

bool have_validator() { return std::filesystem::exists(validator()); }

Validation validate(const std::string &name, const std::vector<std::string> &messages) {
  // The process id keeps test programs running at the same time out of each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string files;
  for (size_t i = 0; i < messages.size(); ++i) {
    std::filesystem::path file = dir / ("response-" + std::to_string(i) + ".xml");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // validator reads it.
    std::ofstream(file, std::ios::binary) << messages[i];
    files += " '" + file.string() + "'";
  }
  // Paths are put in single quotes for the shell, so `name` must not contain one. Both output
  // streams go into the report.
  std::string command = std::string("'") + validator() + "'" + files + " > '" + (dir / "report").string() + "' 2>&1";
  Validation v;
  // This is the status as system returns it, not the plain exit code; 0 means that the validator
  // ran and succeeded.
  v.rc = std::system(command.c_str());
  std::ifstream report(dir / "report");
  v.report.assign(std::istreambuf_iterator<char>(report), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  return v;
}

namespace {
// Reads one HTTP message (head, then Content-Length bytes) from fd.
std::string read_message(int fd, int seconds) {
  struct timeval tv = {seconds, 0};
  // The limit applies to each recv, not to the whole message, so a slow but steady answer may take
  // longer.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string in;
  size_t head = std::string::npos, length = 0;
  char buf[16384];
  for (;;) {
    if (head == std::string::npos && (head = in.find("\r\n\r\n")) != std::string::npos) {
      size_t l = in.find("Content-Length: ");
      // A missing header gives npos, which is not below head, and so a length of 0. The 16 skips
      // "Content-Length: ".
      length = l < head ? std::strtoul(in.c_str() + l + 16, nullptr, 10) : 0;
    }
    // With the head ending at 100 and a length of 250, reading stops once 100 + 4 + 250 = 354
    // bytes are there.
    if (head != std::string::npos && in.size() >= head + 4 + length) break;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    // On a time-out, an error or a closed connection the caller gets whatever has arrived.
    if (n <= 0) break;
    in.append(buf, static_cast<size_t>(n));
  }
  return in;
}
}  // namespace

// Sends all requests over one connection, each only after the answer to the one before has been
// read.
std::vector<std::string> over_loopback(int port, const std::vector<std::string> &requests, int seconds) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in addr {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<std::string> answers;
  if (connect(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) == 0) {
    for (const std::string &http : requests) {
      // MSG_NOSIGNAL turns writing to a closed connection into an error; otherwise SIGPIPE would
      // end the test program.
      if (send(fd, http.data(), http.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(http.size())) break;
      answers.push_back(read_message(fd, seconds));
    }
  }
  close(fd);
  // Requests without an answer get an empty string, so answers[i] always belongs to requests[i],
  // even if the connection failed.
  answers.resize(requests.size());
  return answers;
}

std::string over_loopback(int port, const std::string &http, int seconds) {
  // front is valid because the list is always as long as the requests, here one.
  return over_loopback(port, std::vector<std::string>{http}, seconds).front();
}

}  // namespace vesk_test
