// SPDX-License-Identifier: MIT
// Loopback endpoints that a reply, a fault or a notification may be sent to.
#pragma once

#include <string>
#include <thread>

namespace vesk_test {

// Listens on a free port of `address`.  Serving, a thread waits up to
// `wait_ms` for one connection, reads one HTTP request (head and
// Content-Length body) and answers 202; not serving, connections only queue.
class Sink {
 public:
  explicit Sink(bool serve = true, int wait_ms = 20000, const char *address = "127.0.0.1");
  ~Sink();
  Sink(const Sink &) = delete;
  Sink &operator=(const Sink &) = delete;

  // "address:port", and an http URL on it.
  std::string authority() const;
  std::string url(const std::string &path = "/reply") const;
  // The request received, once the serving thread is done ("" when none).
  const std::string &request();
  // Whether a connection came, or is waiting to be accepted.
  bool connected();
  bool connection_pending() const;

 private:
  void serve_one(int wait_ms);
  std::string address_;
  int fd_ = -1;
  int port_ = 0;
  bool connected_ = false;
  std::string request_;
  std::thread thread_;
};

// A loopback port that refuses connections (bound, not listening).
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort &) = delete;
  ClosedPort &operator=(const ClosedPort &) = delete;
  std::string url(const std::string &path = "/reply") const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace vesk_test
