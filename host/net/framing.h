// SPDX-License-Identifier: MIT
// HTTP request framing for the connection layer: pure functions over the
// bytes a connection received, testable without a socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/net/connection.h"

namespace vesk_camera {

// ---------------------------------------------------------------------------
// Received bytes of one connection.  Allocated when the first bytes of a
// request arrive and released when the connection goes idle, so that an
// idle connection costs no buffer.

struct Buffer {
  char *data = nullptr;
  size_t len = 0;
  size_t cap = 0;

  Buffer() = default;
  Buffer(const Buffer &) = delete;
  Buffer &operator=(const Buffer &) = delete;
  ~Buffer() { std::free(data); }

  // Room for at least `room` more bytes, the whole never above `limit`.
  // False when the limit is reached or memory is short.
  bool make_room(size_t room, size_t limit) {
    if (cap - len >= room) return true;
    if (cap >= limit) return cap > len;
    size_t want = cap ? cap * 2 : 4096;
    while (want - len < room && want < limit) want *= 2;
    if (want > limit) want = limit;
    char *p = static_cast<char *>(std::realloc(data, want));
    if (!p) return cap > len;
    data = p;
    cap = want;
    return true;
  }
  void consume(size_t n) {
    if (n >= len) {
      len = 0;
    } else {
      std::memmove(data, data + n, len - n);
      len -= n;
    }
  }
  void release() {
    std::free(data);
    data = nullptr;
    len = cap = 0;
  }
};

// ---------------------------------------------------------------------------
// HTTP request framing.  The head is scanned line by line as bytes arrive
// (never rescanned from the start), parsed once it is complete, and the
// body is taken by its Content-Length or decoded from its chunks.  What the
// runtime later reads is exactly what was framed here: the bytes of one
// request and no byte of the next.

constexpr int kIncomplete = 0;
constexpr int kComplete = 1;
// Anything else is the HTTP status of the refusal.


struct Frame {
  size_t start = 0;      // first byte of the request line
  size_t line = 0;       // start of the head line being scanned
  int lines = 0;         // head lines so far, request line included
  size_t head_end = 0;   // one past the blank line ending the head; 0 before
  bool chunked = false;
  bool expect_continue = false;
  bool continued = false;  // "100 Continue" was sent
  uint64_t length = 0;     // Content-Length
  size_t chunk_at = 0;     // next chunk-size line, or trailer line
  bool trailers = false;
  std::string message;     // chunked: the head with a Content-Length, then the decoded body
  size_t end = 0;          // one past the request; 0 until it is complete
};

// Frames the request at the start of `in` into `f`, continuing where the
// last call stopped: kIncomplete, kComplete, or the HTTP status of the
// refusal.
int frame(const Buffer &in, Frame &f, const ConnectionLimits &limits);

// The answer refusing a request with HTTP `status`, the connection closed.
std::string refusal(int status);
constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

// Whether a SOAP message's bytes are text the runtime may parse (UTF-8, no
// other encoding declared); the fault answering one that is not.
bool text_acceptable(const char *xml, size_t size);
std::string encoding_fault(const char *xml, size_t size);

}  // namespace vesk_camera
