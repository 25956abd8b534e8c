// SPDX-License-Identifier: MIT
// The camera's connection layer: one I/O thread multiplexes every client
// connection with epoll, reads and frames each HTTP request itself, serves
// a complete request that is known to be quick on the spot and hands any
// other to a pool of worker threads.  The runtime context serving it reads
// the request from the layer's buffer and writes its response into a buffer
// sent in one write.  Connections waiting for their next request, still
// sending one, or waiting for a parked answer hold no worker, and a parked
// request holds no runtime context either: only what its answer needs of
// the request.
//
// Every client is bounded: connections in all and per peer address, bytes
// of a request head and body, header lines, the time a head and a body may
// take to arrive, the attributes of one element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct soap;
struct ssl_ctx_st;

namespace vesk_camera {

struct ConnectionLimits {
  int workers = 4;
  int max_connections = 4096;   // open connections in all
  int max_per_peer = 256;       // open connections of one peer address
  int max_requests = 100;       // requests per connection, 0 = no limit
  size_t max_head = 16384;      // request line and header lines, bytes
  int max_headers = 64;         // header lines (and chunked trailer lines) of one request
  uint64_t max_body = 65536;    // request body (after chunked decoding), bytes
  int max_attributes = 256;     // attributes and namespace declarations of one element
  int idle_ms = 10000;          // a connection may wait this long for a request to begin
  int head_ms = 5000;           // the whole head must arrive within this, from its first byte
  int body_ms = 10000;          // the whole body must arrive within this, after the head
  int send_ms = 10000;          // a client must take a pending response within this
  int park_ms = 120000;         // a parked request is dropped when not answered within this
  int max_parked = 256;         // parked requests at once
};

class ConnectionLayer {
 public:
  // A fresh runtime context set up for serving (namespaces, plugins,
  // hooks).  The layer takes it over: its user pointer and its transport
  // callbacks (frecv, fsend, fclosesocket, fshutdownsocket, fpoll) become the
  // layer's.  Null when out of memory.
  using MakeContext = std::function<struct soap *()>;
  // Serves the one request buffered on the context, on a worker thread:
  // reads it, answers it (or parks the request, see park) and returns.  The
  // context's keep-alive flag afterwards says whether the connection stays.
  using Serve = std::function<void(struct soap *)>;
  // The send half of a parked request, run on a worker with a context that
  // holds what the answer needs of the request (see park): writes the
  // response (soap_response ... soap_end_send).
  using Send = std::function<void(struct soap *)>;
  // What the serving code keeps of a parked request beyond the runtime's
  // own state, copied out of the request's context: puts it on the context
  // the send half then runs with.
  using Restore = std::function<void(struct soap *)>;

  // A complete request as framed, before anything parses it: the method,
  // the head (request line and header lines) and the body (decoded when it
  // came in chunks).
  struct Request {
    std::string_view method;
    std::string_view head;
    std::string_view body;
  };
  // Whether a request is quick: served by the I/O thread itself, between
  // its reads and writes, with no hand-off to a worker.  A quick request
  // never blocks (no connection of its own, no file, no wait for another
  // thread, no parking); anything else goes to a worker, so that no request
  // waits behind a slow one.  Run on the I/O thread.
  using Quick = std::function<bool(const Request &)>;

  ConnectionLayer(const ConnectionLimits &limits, MakeContext make, Serve serve);
  ~ConnectionLayer();
  ConnectionLayer(const ConnectionLayer &) = delete;
  ConnectionLayer &operator=(const ConnectionLayer &) = delete;

  // Before start: every connection is served over TLS with this server
  // context (see host/net/tls.h), of which the layer keeps a reference.  The
  // handshake runs on the I/O thread under the deadline of a request head.
  void use_tls(struct ssl_ctx_st *ctx);

  // Before start: the requests `quick` accepts are served on the I/O thread
  // (with Serve, on a context of its own).  Without it every request goes to
  // a worker.
  void serve_quick(Quick quick);

  // Starts the I/O thread and the workers on `listen_fd`, a bound and
  // listening socket the caller keeps (and closes after join).  False with a
  // message in *error when a thread or a context cannot be made.
  bool start(int listen_fd, std::string *error);
  // No more connections are accepted; connections waiting for a request or
  // parked are closed, requests being served finish.  Any thread; returns at
  // once.
  void stop();
  // Waits until the I/O thread and every worker have ended.
  void join();

  // Called by a Serve function, on its worker, once the request has been
  // read whole (the receive half of a deferred pair has run): the request
  // waits with its connection after Serve returns, and the context goes on
  // serving.  What the answer needs of the request is copied out of the
  // context once Serve returns (the SOAP version and the namespace URIs the
  // request bound, keep-alive, the HTTP action, the request's address and
  // Origin) and put, with `restore`, on the worker's context that runs the
  // send half.  Until resume is called with the ticket the layer watches the
  // connection; when the client hangs up (or the park time runs out) the
  // request is dropped at once and `gone` is called, on the I/O thread.
  // Returns the ticket, or 0 when the request cannot be parked (too many
  // parked, or not a context of this layer): it must then be answered now.
  static uint64_t park(struct soap *soap, std::function<void()> gone = {}, Restore restore = {});
  // Runs `send` on a worker, on a context holding the parked request of
  // `ticket`, sends what it wrote and goes on with the connection.  Any
  // thread.  False when the ticket is unknown: the client is gone, or the
  // answer was already sent.
  bool resume(uint64_t ticket, Send send);

  // Whether `soap` is a context of a layer serving over TLS (so the
  // addresses it hands out are https ones).
  static bool secure(const struct soap *soap);

  // For tests and benchmarks: open connections, and parked requests.
  size_t connections() const;
  size_t parked() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Reads a request's Content-Type value into the context as the runtime's own
// header parser would (the content type, and the action parameter as the
// SOAP action) in one pass: true when done, false when the value is left to
// the runtime (attachments, unusual spellings, no memory).  The layer's
// contexts read Content-Type with it.
bool read_content_type(struct soap *soap, const char *value);

// Counts, with one linear pass, whether some element start tag of `xml`
// carries more than `limit` attributes (namespace declarations included).
// Comments, processing instructions and declarations are not counted.
bool too_many_attributes(const char *xml, size_t size, int limit);

}  // namespace vesk_camera
