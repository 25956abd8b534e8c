// SPDX-License-Identifier: MIT
#include "host/tests/hostile/client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vesk_test {

vesk_camera::SimCamera &sim() {
  // Never destroyed: servers may leave engine threads behind them, up to
  // the end of the process.
  static vesk_camera::SimCamera *camera = new vesk_camera::SimCamera;
  return *camera;
}

}  // namespace vesk_test

namespace hostile {

namespace {

// Writes to a connection the server already closed must fail, not kill the
// test process.
const bool kSigpipeIgnored = [] {
  signal(SIGPIPE, SIG_IGN);
  return true;
}();

constexpr std::string_view kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
constexpr std::string_view kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace

std::string Response::header(std::string_view name) const {
  size_t line = head.find("\r\n");
  while (line != std::string::npos) {
    line += 2;
    size_t end = head.find("\r\n", line);
    std::string_view l(head.data() + line, (end == std::string::npos ? head.size() : end) - line);
    size_t colon = l.find(':');
    if (colon != std::string_view::npos && iequal(trim(l.substr(0, colon)), name)) return trim(l.substr(colon + 1));
    line = end;
  }
  return "";
}

const char *name(Read r) {
  switch (r) {
    case Read::kResponse: return "a response";
    case Read::kClosed: return "the connection closed";
    case Read::kBroken: return "a response cut off";
    case Read::kTimeout: return "no answer and no close (hang)";
    case Read::kGarbage: return "bytes that are no HTTP response";
  }
  return "?";
}

Connection::Connection(int port) { connect(port); }

Connection::~Connection() { close(); }

bool Connection::connect(int port) {
  close();
  buffer_.clear();
  reset_ = false;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  struct sockaddr_in a {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A full listen backlog drops the handshake and the kernel retries it;
  // only a hard failure ends the attempt.
  int rc;
  do rc = ::connect(fd, reinterpret_cast<struct sockaddr *>(&a), sizeof a);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Blocking sends may not wait forever either.
  struct timeval tv {};
  tv.tv_sec = static_cast<decltype(tv.tv_sec)>(kHangLimit.count());
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  fd_ = fd;
  return true;
}

void Connection::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool Connection::send_all(std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int Connection::fill(Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return -1;
    struct pollfd p = {fd_, POLLIN, 0};
    int n = poll(&p, 1, static_cast<int>(left > 1000 ? 1000 : left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) continue;
    char chunk[16384];
    ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      reset_ = got < 0;
      return 0;
    }
    buffer_.append(chunk, static_cast<size_t>(got));
    return 1;
  }
}

Read Connection::read_response(Response *r, Clock::time_point deadline) {
  *r = Response{};
  size_t head_end;
  while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos) {
    if (buffer_.size() >= 8 && buffer_.compare(0, 5, "HTTP/") != 0) return Read::kGarbage;
    int n = fill(deadline);
    if (n < 0) return Read::kTimeout;
    if (n == 0) return buffer_.empty() ? Read::kClosed : Read::kBroken;
  }
  r->head = buffer_.substr(0, head_end);
  if (r->head.compare(0, 9, "HTTP/1.1 ") != 0 && r->head.compare(0, 9, "HTTP/1.0 ") != 0) return Read::kGarbage;
  r->status = std::atoi(r->head.c_str() + 9);
  r->close = iequal(r->header("Connection"), "close");
  r->chunked = iequal(r->header("Transfer-Encoding"), "chunked");
  std::string length = r->header("Content-Length");
  if (!length.empty()) r->content_length = std::strtoll(length.c_str(), nullptr, 10);
  size_t at = head_end + 4;
  if (r->chunked) {
    for (;;) {
      size_t eol;
      while ((eol = buffer_.find("\r\n", at)) == std::string::npos) {
        int n = fill(deadline);
        if (n <= 0) return n < 0 ? Read::kTimeout : Read::kBroken;
      }
      char *end = nullptr;
      unsigned long size = std::strtoul(buffer_.c_str() + at, &end, 16);
      if (end == buffer_.c_str() + at) return Read::kGarbage;
      at = eol + 2;
      while (buffer_.size() < at + size + 2) {
        int n = fill(deadline);
        if (n <= 0) return n < 0 ? Read::kTimeout : Read::kBroken;
      }
      if (buffer_.compare(at + size, 2, "\r\n") != 0) return Read::kGarbage;
      r->body.append(buffer_, at, size);
      at += size + 2;
      if (size == 0) break;
    }
  } else if (r->content_length >= 0) {
    size_t need = at + static_cast<size_t>(r->content_length);
    while (buffer_.size() < need) {
      int n = fill(deadline);
      if (n <= 0) return n < 0 ? Read::kTimeout : Read::kBroken;
    }
    r->body = buffer_.substr(at, static_cast<size_t>(r->content_length));
    at = need;
  } else {
    // No framing: the body ends with the connection.
    for (;;) {
      int n = fill(deadline);
      if (n < 0) return Read::kTimeout;
      if (n == 0) break;
    }
    r->body = buffer_.substr(at);
    r->close = true;
    at = buffer_.size();
  }
  buffer_.erase(0, at);
  return Read::kResponse;
}

bool Connection::wait_closed(Clock::time_point deadline, std::string *extra) {
  for (;;) {
    int n = fill(deadline);
    if (n < 0) {
      *extra = buffer_;
      return false;
    }
    if (n == 0) {
      *extra = buffer_;
      return true;
    }
  }
}

std::string envelope(std::string_view body, Soap version, std::string_view header,
                     std::string_view envelope_attributes) {
  std::string e = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"";
  e += version == Soap::k12 ? kSoap12 : kSoap11;
  e += "\" xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\"";
  e += envelope_attributes;
  e += ">";
  if (!header.empty()) {
    e += "<s:Header>";
    e += header;
    e += "</s:Header>";
  }
  e += "<s:Body>";
  e += body;
  e += "</s:Body></s:Envelope>";
  return e;
}

std::string post(std::string_view xml, Soap version, std::string_view extra_headers) {
  std::string r = "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: ";
  r += version == Soap::k12 ? "application/soap+xml; charset=utf-8" : "text/xml; charset=utf-8";
  r += "\r\nContent-Length: " + std::to_string(xml.size()) + "\r\n";
  r += extra_headers;
  r += "\r\n";
  r += xml;
  return r;
}

std::string device_information_request(Soap version) {
  return post(envelope("<tds:GetDeviceInformation/>", version), version);
}

std::string device_information_problem(const Response &r, Soap version) {
  if (r.status != 200) return "HTTP status " + std::to_string(r.status) + ": " + r.body.substr(0, 300);
  if (!r.chunked && r.content_length != static_cast<long long>(r.body.size()))
    return "Content-Length " + std::to_string(r.content_length) + " for a body of " + std::to_string(r.body.size());
  if (std::string why = well_formedness_problem(r.body); !why.empty()) return "ill-formed response: " + why;
  std::string_view ns = version == Soap::k12 ? kSoap12 : kSoap11;
  if (r.body.find(std::string("=\"") + std::string(ns) + "\"") == std::string::npos)
    return "response not in the request's SOAP version: " + r.body.substr(0, 300);
  static const char *const kFields[] = {
      "<tds:GetDeviceInformationResponse>",   "<tds:Manufacturer>Vesk</tds:Manufacturer>",
      "<tds:Model>VC-100</tds:Model>",        "<tds:FirmwareVersion>0.1.0</tds:FirmwareVersion>",
      "<tds:SerialNumber>VSK100-0000001</tds:SerialNumber>", "<tds:HardwareId>VC100-HW1</tds:HardwareId>",
      "</tds:GetDeviceInformationResponse>"};
  for (const char *f : kFields)
    if (r.body.find(f) == std::string::npos) return std::string("no ") + f + " in " + r.body.substr(0, 400);
  if (r.body.find("Fault") != std::string::npos) return "a fault in a success: " + r.body.substr(0, 300);
  return "";
}

std::string well_formedness_problem(std::string_view xml) {
  std::vector<std::string_view> open;
  bool root_seen = false;
  size_t i = 0;
  auto at = [&](size_t p) { return " at byte " + std::to_string(p); };
  while (i < xml.size()) {
    if (xml[i] != '<') {
      if (open.empty() && !std::isspace(static_cast<unsigned char>(xml[i]))) return "text outside the root" + at(i);
      size_t next = xml.find('<', i);
      std::string_view text = xml.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i);
      if (text.find('>') != std::string_view::npos && text.find("]]>") != std::string_view::npos)
        return "]]> in text" + at(i);
      for (size_t a = text.find('&'); a != std::string_view::npos; a = text.find('&', a + 1)) {
        size_t semi = text.find(';', a);
        if (semi == std::string_view::npos || semi - a > 10) return "bare &" + at(i + a);
      }
      i = next == std::string_view::npos ? xml.size() : next;
      continue;
    }
    if (xml.compare(i, 2, "<?") == 0) {
      size_t e = xml.find("?>", i);
      if (e == std::string_view::npos) return "unclosed processing instruction" + at(i);
      i = e + 2;
      continue;
    }
    if (xml.compare(i, 4, "<!--") == 0) {
      size_t e = xml.find("-->", i);
      if (e == std::string_view::npos) return "unclosed comment" + at(i);
      i = e + 3;
      continue;
    }
    if (xml.compare(i, 2, "<!") == 0) return "declaration or CDATA" + at(i);
    bool closing = xml.compare(i, 2, "</") == 0;
    size_t p = i + (closing ? 2 : 1);
    size_t name_end = xml.find_first_of(" \t\r\n/>", p);
    if (name_end == std::string_view::npos || name_end == p) return "bad tag" + at(i);
    std::string_view tag = xml.substr(p, name_end - p);
    // Attributes: name="value" or name='value'.
    p = name_end;
    bool empty = false;
    for (;;) {
      while (p < xml.size() && std::isspace(static_cast<unsigned char>(xml[p]))) ++p;
      if (p >= xml.size()) return "unclosed tag" + at(i);
      if (xml[p] == '>') break;
      if (xml.compare(p, 2, "/>") == 0 && !closing) {
        empty = true;
        ++p;
        break;
      }
      if (closing) return "attributes in an end tag" + at(i);
      size_t eq = xml.find('=', p);
      if (eq == std::string_view::npos || eq + 1 >= xml.size()) return "attribute without value" + at(p);
      char quote = xml[eq + 1];
      if (quote != '"' && quote != '\'') return "unquoted attribute" + at(p);
      size_t close = xml.find(quote, eq + 2);
      if (close == std::string_view::npos) return "unclosed attribute value" + at(p);
      if (xml.substr(eq + 2, close - eq - 2).find('<') != std::string_view::npos) return "< in an attribute" + at(p);
      p = close + 1;
    }
    if (closing) {
      if (open.empty() || open.back() != tag) return "end tag </" + std::string(tag) + "> does not match" + at(i);
      open.pop_back();
    } else {
      if (open.empty() && root_seen) return "a second root element" + at(i);
      root_seen = true;
      if (!empty) open.push_back(tag);
    }
    i = p + 1;
  }
  if (!root_seen) return "no root element";
  if (!open.empty()) return "unclosed <" + std::string(open.back()) + ">";
  return "";
}

bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (!len || i + len > s.size()) return false;
    uint32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

int port_of(const vesk_camera::Server &server) {
  std::string url = server.url();  // http://127.0.0.1:PORT/onvif/device_service
  size_t colon = url.rfind(':');
  return std::atoi(url.c_str() + colon + 1);
}

Watcher::Watcher(int port) : port_(port), thread_([this] { run(); }) {}

Watcher::~Watcher() { stop(); }

void Watcher::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool Watcher::wait_for_answers(uint64_t n) const {
  auto deadline = Clock::now() + kHangLimit;
  while (answers_.load() < n) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

std::vector<std::string> Watcher::problems() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return problems_;
}

void Watcher::run() {
  const std::string request = device_information_request();
  Connection c;
  int served_on_connection = 0;
  auto problem = [&](std::string what) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (problems_.size() < 20) problems_.push_back(std::move(what));
  };
  while (!stop_) {
    if (!c.ok()) {
      if (!c.connect(port_)) {
        problem("cannot connect");
        std::this_thread::sleep_for(milliseconds(100));
        continue;
      }
      served_on_connection = 0;
    }
    Response r;
    Read got = c.send_all(request) ? c.read_response(&r, Clock::now() + kHangLimit) : Read::kClosed;
    if (got == Read::kClosed && served_on_connection > 0) {
      // The server may close an idle keep-alive connection just as the
      // next request goes out; a client retries on a fresh one.
      c.close();
      continue;
    }
    if (got != Read::kResponse) {
      problem(std::string("GetDeviceInformation: ") + name(got));
      c.close();
      continue;
    }
    if (std::string why = device_information_problem(r, Soap::k12); !why.empty()) problem(why);
    ++answers_;
    ++served_on_connection;
    if (r.close) c.close();
    std::this_thread::sleep_for(milliseconds(10));
  }
}

std::string Outcome::describe() const {
  std::string d = name(read);
  if (read == Read::kResponse) {
    // The envelope's namespace declarations say nothing: start at the body.
    size_t body = response.body.find("Body>");
    d += ": HTTP " + std::to_string(response.status) + " " +
         response.body.substr(body == std::string::npos ? 0 : body - 1, 500);
    d += closed_after ? " (then closed)" : " (connection left open)";
    if (!extra.empty()) d += " followed by " + std::to_string(extra.size()) + " more bytes";
  }
  return d;
}

Outcome assault(int port, std::string payload, Pace pace) {
  Outcome out;
  Connection c(port);
  if (!c.ok()) {
    out.read = Read::kGarbage;
    out.response.body = "cannot connect";
    return out;
  }
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::string_view rest = payload;
    size_t piece = pace.piece ? pace.piece : rest.size();
    std::string_view last;
    while (!done) {
      if (rest.empty()) {
        if (!pace.endless || last.empty()) break;
        rest = last;
      }
      std::string_view now = rest.substr(0, piece);
      if (!c.send_all(now)) return;
      last = now;
      rest.remove_prefix(now.size());
      if (pace.gap.count())
        for (auto until = Clock::now() + pace.gap; !done && Clock::now() < until;)
          std::this_thread::sleep_for(milliseconds(5));
    }
    if (pace.end_after && !done) shutdown(c.fd(), SHUT_WR);
  });
  auto deadline = Clock::now() + kHangLimit;
  out.read = c.read_response(&out.response, deadline);
  if (out.read == Read::kResponse) out.closed_after = c.wait_closed(deadline, &out.extra);
  done = true;
  shutdown(c.fd(), SHUT_RDWR);  // unblocks a writer stuck in send
  writer.join();
  return out;
}

}  // namespace hostile
