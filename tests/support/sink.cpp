// SPDX-License-Identifier: MIT
#include "support/sink.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace vesk_test {
namespace {

bool readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

// A TCP socket bound to a free port of `address`; -1 on failure.
int bound_socket(const char *address, int *port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  socklen_t len = sizeof addr;
  // sin_port is still 0 at bind, which asks for a free port; getsockname then overwrites addr with
  // the port chosen.
  if (fd < 0 || inet_pton(AF_INET, address, &addr.sin_addr) != 1 ||
      bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
    ADD_FAILURE() << "cannot bind on " << address;
    if (fd >= 0) close(fd);
    return -1;
  }
  *port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

Sink::Sink(bool serve, int wait_ms, const char *address) : address_(address) {
  fd_ = bound_socket(address, &port_);
  if (fd_ < 0) return;
  if (listen(fd_, 4) != 0) {
    ADD_FAILURE() << "cannot listen on " << address;
    return;
  }
  if (serve) thread_ = std::thread([this, wait_ms] { serve_one(wait_ms); });
}

Sink::~Sink() {
  // The join comes first because serve_one still uses fd_, and destroying a joinable std::thread
  // would end the program.
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) close(fd_);
}

std::string Sink::authority() const { return address_ + ":" + std::to_string(port_); }
std::string Sink::url(const std::string &path) const { return "http://" + authority() + path; }

const std::string &Sink::request() {
  if (thread_.joinable()) thread_.join();
  return request_;
}

bool Sink::connected() {
  if (thread_.joinable()) thread_.join();
  return connected_ || connection_pending();
}

bool Sink::connection_pending() const { return fd_ >= 0 && readable(fd_, 0); }

void Sink::serve_one(int wait_ms) {
  if (!readable(fd_, wait_ms)) return;  // a failed test must not hang
  int c = accept(fd_, nullptr, nullptr);
  if (c < 0) return;
  connected_ = true;
  char buf[4096];
  for (;;) {
    size_t head = request_.find("\r\n\r\n");
    if (head != std::string::npos) {
      size_t length = 0, cl = request_.find("Content-Length: ");
      // The 16 skips "Content-Length: " itself, and a match inside the body is ignored. With the
      // blank line at offset 100 and a length of 5, the request is complete at 109 bytes.
      if (cl != std::string::npos && cl < head) length = std::strtoul(request_.c_str() + cl + 16, nullptr, 10);
      if (request_.size() >= head + 4 + length) break;
    }
    if (!readable(c, wait_ms)) break;
    ssize_t n = read(c, buf, sizeof buf);
    if (n <= 0) break;
    request_.append(buf, static_cast<size_t>(n));
  }
  static const char kAccepted[] = "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\n\r\n";
  (void)send(c, kAccepted, sizeof kAccepted - 1, MSG_NOSIGNAL);
  close(c);
}

ClosedPort::ClosedPort() { fd_ = bound_socket("127.0.0.1", &port_); }
ClosedPort::~ClosedPort() {
  if (fd_ >= 0) close(fd_);
}
std::string ClosedPort::url(const std::string &path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace vesk_test
