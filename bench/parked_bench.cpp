// SPDX-License-Identifier: MIT
// Memory of parked requests on the connection layer: N clients (default
// 256, the layer's limit) each send a PullMessages with WS-Addressing
// headers, which the daemon's contexts read, admit and park; then every one
// is answered through the PullMessages send half (done() and the reply
// headers), and the clients hang up; then a second such wave.  Prints the
// resident memory and the heap in use (every arena) idle (after a first
// small wave), with N parked, once answered, once closed, and after the
// second wave.
//
//   parked_bench [N]
#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdsoap2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/auth/auth.h"
#include "host/net/connection.h"
#include "host/net/server.h"
#include "host/sim/camera.h"
#include "host/sim/events_engine.h"

namespace {

struct Figure {
  long rss_kb = 0;
  size_t heap = 0;
};

Figure measure() {
  Figure f;
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> f.rss_kb;
      break;
    }
    status.ignore(4096, '\n');
  }
  // Every arena's (each thread allocates from its own): the bytes the heap
  // took from the system less those free in it.
  char *text = nullptr;
  size_t size = 0;
  if (FILE *out = open_memstream(&text, &size)) {
    malloc_info(0, out);
    std::fclose(out);
    std::string info(text, size);
    std::free(text);
    auto last = [&](const char *tag) -> size_t {
      size_t at = info.rfind(tag);
      if (at == std::string::npos) return 0;
      at = info.find("size=\"", at);
      return at == std::string::npos ? 0 : std::strtoull(info.c_str() + at + 6, nullptr, 10);
    };
    size_t system = last("<system type=\"current\"");
    size_t free_bytes = last("<total type=\"fast\"") + last("<total type=\"rest\"");
    f.heap = system > free_bytes ? system - free_bytes : 0;
  }
  return f;
}

const char kAction[] = "http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest";

std::string request(int port, int i) {
  char id[64];
  std::snprintf(id, sizeof id, "urn:uuid:00000000-0000-4000-8000-%012d", i);
  std::string to = "http://127.0.0.1:" + std::to_string(port) + "/onvif/events/subscription/"
                   "0123456789abcdef0123456789abcdef";
  std::string xml =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/"
                  "soap-envelope\" xmlns:a=\"http://www.w3.org/2005/08/addressing\" xmlns:tev=\"http://www.onvif.org/"
                  "ver10/events/wsdl\"><s:Header><a:Action s:mustUnderstand=\"1\">") +
      kAction + "</a:Action><a:MessageID>" + id +
      "</a:MessageID><a:ReplyTo><a:Address>http://www.w3.org/2005/08/addressing/anonymous</a:Address></a:ReplyTo>"
      "<a:To s:mustUnderstand=\"1\">" + to + "</a:To></s:Header><s:Body><tev:PullMessages><tev:Timeout>PT60S"
      "</tev:Timeout><tev:MessageLimit>10</tev:MessageLimit></tev:PullMessages></s:Body></s:Envelope>";
  return "POST /onvif/events/subscription/0123456789abcdef0123456789abcdef HTTP/1.1\r\nHost: 127.0.0.1:" +
         std::to_string(port) + "\r\nContent-Type: application/soap+xml; charset=utf-8; action=\"" + kAction +
         "\"\r\nContent-Length: " + std::to_string(xml.size()) + "\r\n\r\n" + xml;
}

// Reads one answer's head and Content-Length body; its status, 0 when none.
int read_answer(int fd) {
  std::string data;
  char buf[8192];
  size_t end;
  while ((end = data.find("\r\n\r\n")) == std::string::npos) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return 0;
    data.append(buf, static_cast<size_t>(n));
  }
  size_t length = 0;
  if (size_t at = data.find("Content-Length: "); at != std::string::npos && at < end)
    length = std::strtoul(data.c_str() + at + 16, nullptr, 10);
  while (data.size() < end + 4 + length) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return 0;
    data.append(buf, static_cast<size_t>(n));
  }
  return data.compare(0, 9, "HTTP/1.1 ") == 0 ? std::atoi(data.c_str() + 9) : 0;
}

void print(const char *what, const Figure &f, const Figure &idle, int n) {
  std::printf("%-12s resident %6ld KB, heap in use %7zu KB", what, f.rss_kb, f.heap / 1024);
  if (n > 0)
    std::printf("  (%+.1f KB resident, %+.1f KB heap per request)", double(f.rss_kb - idle.rss_kb) / n,
                (double(f.heap) - double(idle.heap)) / 1024 / n);
  std::printf("\n");
}

}  // namespace

int main(int argc, char **argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 256;
  vesk_camera::ServerOptions options;
  vesk_camera::SimCamera sim;
  vesk_camera::ConnectionLimits limits = vesk_camera::limits_for(options);
  limits.max_parked = n;
  limits.max_requests = 0;
  std::mutex mutex;
  std::vector<uint64_t> tickets;
  // The daemon's contexts; every request is read as far as admit(), which
  // records its addressing headers, and parked as the engines park a pull.
  vesk_camera::ConnectionLayer layer(
      limits, [&sim, options] { return vesk_camera::new_context(sim, options); },
      [&](struct soap *soap) {
        soap->omode = (soap->omode & ~SOAP_IO) | SOAP_IO_STORE;
        if (soap_begin_recv(soap) || soap_envelope_begin_in(soap) || soap_recv_header(soap) ||
            soap_body_begin_in(soap) || vesk_camera::admit(soap, "__tes_pps__PullMessages")) {
          soap_send_fault(soap);
          return;
        }
        uint64_t t = vesk_camera::ConnectionLayer::park(soap, {}, vesk_camera::keep_reply(soap));
        if (!t) {
          soap->error = SOAP_EOM;
          soap_send_fault(soap);
          return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        tickets.push_back(t);
      });
  int listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  struct sockaddr_in a {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(listen_fd, reinterpret_cast<struct sockaddr *>(&a), sizeof a) || listen(listen_fd, 1024) ||
      getsockname(listen_fd, reinterpret_cast<struct sockaddr *>(&a), &len)) {
    std::perror("listen");
    return 1;
  }
  const int port = ntohs(a.sin_port);
  std::string error;
  if (!layer.start(listen_fd, &error)) {
    std::fprintf(stderr, "parked_bench: %s\n", error.c_str());
    return 1;
  }
  auto wait_for = [](auto done) {
    for (int i = 0; i < 3000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  };
  // One wave: n clients parked, `parked` measured, every one answered, then
  // `answered` measured and the clients gone.
  auto wave = [&](int count, Figure *parked, Figure *answered) {
    std::vector<int> clients;
    for (int i = 0; i < count; ++i) {
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      std::string http = request(port, i);
      if (connect(fd, reinterpret_cast<struct sockaddr *>(&a), sizeof a) ||
          send(fd, http.data(), http.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(http.size())) {
        std::perror("client");
        return false;
      }
      clients.push_back(fd);
    }
    if (!wait_for([&] { return layer.parked() == static_cast<size_t>(count); })) {
      std::fprintf(stderr, "parked_bench: %zu of %d parked\n", layer.parked(), count);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (parked) *parked = measure();
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (uint64_t t : tickets)
        layer.resume(t, [](struct soap *soap) { vesk_camera::send_pull_answer(soap, {}, 0, 0); });
      tickets.clear();
    }
    int ok = 0;
    for (int fd : clients) ok += read_answer(fd) == 200;
    if (ok != count) {
      std::fprintf(stderr, "parked_bench: %d of %d answered\n", ok, count);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (answered) *answered = measure();
    for (int fd : clients) close(fd);
    return wait_for([&] { return layer.connections() == 0; });
  };
  // A first small wave brings in the code and the workers' buffers.
  if (!wave(limits.workers, nullptr, nullptr)) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const Figure idle = measure();
  Figure parked, after;
  if (!wave(n, &parked, &after)) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const Figure closed = measure();
  Figure again;
  if (!wave(n, nullptr, nullptr)) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  again = measure();
  print("idle", idle, idle, 0);
  char what[32];
  std::snprintf(what, sizeof what, "%d parked", n);
  print(what, parked, idle, n);
  print("answered", after, idle, n);
  print("closed", closed, idle, n);
  print("2nd wave", again, idle, n);
  layer.stop();
  layer.join();
  close(listen_fd);
  return 0;
}
