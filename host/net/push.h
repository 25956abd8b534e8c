// SPDX-License-Identifier: MIT
// Outbound HTTP requests the camera makes on a peer's behalf (event
// notifications to consumers), none of them able to hold anything else up.
//
// One push thread multiplexes every request in flight with poll on
// non-blocking sockets: connect, send the request, read the answer's status
// line, all under one deadline for the whole exchange, so a peer that
// accepts and never answers, or trickles its answer a byte at a time, costs
// its own request its deadline and nobody else anything.  Host names (only
// ever those an administrator allowed) are looked up on a resolver thread
// of their own, never on the push thread or a caller's, and the camera
// connects only to ordinary unicast addresses they give (see
// host/net/endpoint.h); a lookup that outlasts the deadline fails the
// request.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace vesk_camera {

struct PushRequest {
  // The peer: a literal address as endpoints spell it ("192.0.2.5",
  // "[2001:db8::5]"), connected to as it is, or a host name, looked up.
  std::string host;
  unsigned port = 80;
  std::string bytes;  // the whole HTTP request
  std::chrono::steady_clock::time_point deadline;
  // Called once, on the push thread, with whether a 2xx answer came in
  // time; never called for a request cancelled by cancel_all().
  std::function<void(bool answered)> done;
};

class Pusher {
 public:
  Pusher();
  // Drops what is still in flight.  Once started, the push and resolver
  // threads and what they share stay to the end of the process: the
  // resolver may sit in a lookup nothing can interrupt.
  ~Pusher();
  Pusher(const Pusher &) = delete;
  Pusher &operator=(const Pusher &) = delete;
  // Hands a request to the push thread (started on first use); returns at
  // once.  False (and `done` not called) when too many are in flight.
  bool submit(PushRequest request);
  // Drops every request in flight or waiting, without calling their `done`:
  // once it returns, no `done` of theirs runs any more (one running is
  // waited for), so what they call may go.
  void cancel_all();
  // Requests in flight or waiting, for tests.
  size_t in_flight();

  static constexpr size_t kMaxInFlight = 256;
  static constexpr size_t kMaxAnswerHead = 8192;  // bytes read looking for the status

  struct Impl;

 private:
  Impl *impl_;
};

// The status code of an HTTP answer's status line at the start of `head`
// ("HTTP/1.1 202 Accepted\r\n"): 0 while the line is incomplete, -1 when
// it is not one.
int answer_status(const std::string &head);

}  // namespace vesk_camera
