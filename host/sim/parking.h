// SPDX-License-Identifier: MIT
// How the engines hold a request until its answer is ready without knowing
// what serves the connection behind it: they are handed a Parking (the
// server hands them one over its connection layer), park a request that
// has been read whole, and resume it later with the send half.  A parked
// request holds no runtime context: what its answer needs of the request
// (the SOAP version and namespaces, keep-alive, the WS-Addressing reply
// data, the caller) is copied out of the context, which goes on serving,
// and put on the context the send half runs with.
#pragma once

#include <cstdint>
#include <functional>

struct soap;

namespace vesk_camera {

class Parking {
 public:
  // The send half of a parked request: writes the response on a context
  // that holds the request as the handler left it (done() replies to its
  // WS-Addressing headers; soap_response ... soap_end_send).
  using Send = std::function<void(struct soap *)>;

  // Keeps the request being served on `soap` with its connection once the
  // handler returns.  When the client hangs up or the park time runs out
  // first, it is dropped and `gone` is called (on another thread).  Returns
  // the ticket, or 0 when the request cannot be parked: it must then be
  // answered now.
  virtual uint64_t park(struct soap *soap, std::function<void()> gone) = 0;
  // Runs `send` for the parked request of `ticket` and sends what it wrote.
  // Any thread.  False when the ticket is unknown (the client is gone, or
  // the answer was already sent).
  virtual bool resume(uint64_t ticket, Send send) = 0;

 protected:
  ~Parking() = default;
};

}  // namespace vesk_camera
