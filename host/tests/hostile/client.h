// SPDX-License-Identifier: MIT
// A small blocking HTTP/SOAP client over loopback TCP for the hostile input
// and load tests, and the checks they apply to the camera's answers.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/net/server.h"
#include "host/sim/camera.h"

namespace vesk_test {
// The simulated camera these tests serve (built once).
vesk_camera::SimCamera &sim();
}  // namespace vesk_test

namespace hostile {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Everything here runs about ten times slower under an emulator.
#ifdef VESK_HOSTILE_EMULATED
constexpr bool kEmulated = true;
#else
constexpr bool kEmulated = false;
#endif

// How long a test waits before it calls the server hung.  Far above the
// server's own timeouts, so that only a real hang reaches it.
constexpr seconds kHangLimit{kEmulated ? 120 : 60};

enum class Soap { k11, k12 };

struct Response {
  int status = 0;
  std::string head;  // status line and header lines, without the blank line
  std::string body;
  bool close = false;  // "Connection: close"
  bool chunked = false;
  long long content_length = -1;
  // Value of header `name` (case-insensitive), "" when absent.
  std::string header(std::string_view name) const;
};

enum class Read {
  kResponse,  // one whole response, framed by its Content-Length or chunks
  kClosed,    // the peer closed (or reset) before the first byte
  kBroken,    // the peer closed (or reset) in the middle of a response
  kTimeout,   // nothing conclusive before the deadline
  kGarbage,   // bytes that are not an HTTP response
};
const char *name(Read r);

class Connection {
 public:
  Connection() = default;
  explicit Connection(int port);
  ~Connection();
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  bool connect(int port);
  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // False when the peer is gone.
  bool send_all(std::string_view data);
  Read read_response(Response *r, Clock::time_point deadline);
  // After a response: true when the peer closes (or resets) the connection
  // before the deadline with no further bytes; *extra gets bytes it sent.
  bool wait_closed(Clock::time_point deadline, std::string *extra);
  void close();
  // The last read ended in a reset rather than an orderly close.
  bool was_reset() const { return reset_; }

 private:
  // Appends what arrives to buffer_; 1 bytes read, 0 end of input or reset,
  // -1 deadline.
  int fill(Clock::time_point deadline);
  int fd_ = -1;
  bool reset_ = false;
  std::string buffer_;
};

std::string envelope(std::string_view body, Soap version = Soap::k12, std::string_view header = {},
                     std::string_view envelope_attributes = {});
// A POST of `xml` with an honest Content-Length.  `extra_headers` are whole
// lines, each ending in "\r\n".
std::string post(std::string_view xml, Soap version = Soap::k12, std::string_view extra_headers = {});
std::string device_information_request(Soap version = Soap::k12);

// Empty when `r` is a complete, well-formed GetDeviceInformationResponse of
// the simulated camera in the given SOAP version; else what is wrong.
std::string device_information_problem(const Response &r, Soap version);
// Empty when `xml` is well-formed (matched tags, quoted attributes, one root
// element); else what is wrong.
std::string well_formedness_problem(std::string_view xml);
// True when `text` is valid UTF-8 (no overlong forms, surrogates or code
// points above U+10FFFF).
bool valid_utf8(std::string_view text);

// The port of a started server.
int port_of(const vesk_camera::Server &server);

// A well-behaved client next to the hostile one: asks for the device
// information over keep-alive connections, again and again, and records
// every answer that is not the right one.
class Watcher {
 public:
  explicit Watcher(int port);
  ~Watcher();
  uint64_t answers() const { return answers_.load(); }
  // Waits until at least `n` answers have arrived in all; false when the
  // hang limit passed first.
  bool wait_for_answers(uint64_t n) const;
  std::vector<std::string> problems() const;
  void stop();

 private:
  void run();
  int port_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> answers_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> problems_;
  std::thread thread_;
};

// The outcome of one hostile request.
struct Outcome {
  Read read = Read::kTimeout;
  Response response;
  bool closed_after = false;  // the server closed the connection after its answer
  std::string extra;          // bytes after the answer
  std::string describe() const;
};

// How the hostile bytes go out.
struct Pace {
  size_t piece = 0;                // bytes per send; 0 = all at once
  milliseconds gap{0};             // pause between pieces
  bool end_after = false;          // shut down the sending side once all is sent
  bool endless = false;            // repeat the last piece forever (slowloris)
};

// Sends `payload` on a fresh connection (in its own thread, so that a server
// that answers early and stops reading cannot block the test) and reads the
// answer: one response and then the end of the connection, or the end
// straight away.
Outcome assault(int port, std::string payload, Pace pace = {});

}  // namespace hostile
