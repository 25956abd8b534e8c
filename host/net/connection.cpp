// SPDX-License-Identifier: MIT
#include "host/net/connection.h"

#include "host/net/framing.h"
#include "host/net/tls.h"

#include "host/net/utf8.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>
#include <stdsoap2.h>

#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vesk_camera {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// ---------------------------------------------------------------------------
// Connections.

enum class State : uint8_t {
  kHandshake,  // the TLS handshake is under way (on the head list)
  kIdle,     // waiting for the first byte of a request
  kHead,     // a head is arriving
  kBody,     // a body is arriving
  kWorker,   // queued for a worker, or being served
  kWriting,  // a response is waiting for the client to take it
  kLinger,   // sending side shut, the rest of the input is drained
  kParked,   // a parked context waits for its answer
  kClosing,  // handed back to be closed
  kDead,     // closed; freed at the end of the I/O round
};

// Deadline lists, each with one timeout: a connection joins at the tail,
// so each list is ordered by deadline.
enum ListId { kIdleList, kHeadList, kBodyList, kWriteList, kLingerList, kParkList, kLists };

using PeerKey = std::array<unsigned char, 16>;
struct PeerHash {
  size_t operator()(const PeerKey &k) const {
    uint64_t a, b;
    std::memcpy(&a, k.data(), 8);
    std::memcpy(&b, k.data() + 8, 8);
    return std::hash<uint64_t>()(a * 0x9e3779b97f4a7c15ull ^ b);
  }
};

// What the answer of a parked request needs of the request, copied out of
// the context that read it (which goes back to its worker at once) and put
// on the worker's context that writes the answer: the runtime's state after
// the request was read that the writing side reads, and what the serving
// code kept (`restore`).
struct Parked {
  Parked() { std::fill(std::begin(at), std::end(at), kNone); }

  uint64_t ticket = 0;
  std::function<void()> gone;
  ConnectionLayer::Restore restore;
  ConnectionLayer::Send send;  // set by resume
  bool resuming = false;

  // The runtime's state after the request was read, as the writing side
  // reads it.
  short version = 0;
  soap_mode mode = 0, omode = 0;
  int keep_alive = 0;
  int status = 0;
  int port = 0;
  short zlib_in = 0, zlib_out = 0;
  short other = 0, root = 0, encoding = 0, must_understand = 0, null = 0, ns = 0, part = 0, event = 0, peeked = 0,
        body = 0;
  unsigned level = 0, evlev = 0;
  // Its texts, each with its NUL in `texts` at `at` (kNone when unset): the
  // SOAPAction (a SOAP 1.2 answer's Content-Type names it), the HTTP
  // version, the encoding style, the Origin and CORS fields (the answer's
  // Access-Control fields), the request's address.
  enum Text : unsigned {
    kAction, kHttpVersion, kEncodingStyle, kOrigin, kCorsOrigin, kCorsMethod, kCorsHeader, kCorsMethods, kCorsHeaders,
    kEndpoint, kPath, kHost, kTexts
  };
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t at[kTexts];
  std::string texts;
  // The rows of the namespace table whose URI the request bound (the
  // runtime's `out`: the SOAP 1.1 envelope's, say): row, offset in `texts`.
  std::vector<std::pair<uint32_t, uint32_t>> bound;

  static constexpr const char *soap::*kFields[] = {nullptr, &soap::http_version, &soap::encodingStyle,
                                                   &soap::origin, &soap::cors_origin, &soap::cors_method,
                                                   &soap::cors_header, &soap::cors_methods, &soap::cors_headers};
  static constexpr char (soap::*kArrays[])[SOAP_TAGLEN] = {&soap::endpoint, &soap::path, &soap::host};

  uint32_t add(const char *v) {
    if (!v) return kNone;
    auto offset = static_cast<uint32_t>(texts.size());
    texts.append(v, std::strlen(v) + 1);
    return offset;
  }
  const char *text(uint32_t offset) const { return offset == kNone ? nullptr : texts.data() + offset; }
  static void copy(char (&to)[SOAP_TAGLEN], const char *from) {
    size_t n = from ? std::min(std::strlen(from), sizeof to - 1) : 0;
    if (n) std::memcpy(to, from, n);
    to[n] = '\0';
  }

  void keep(const struct soap *soap) {
    version = soap->version;
    mode = soap->mode;
    omode = soap->omode;
    keep_alive = soap->keep_alive;
    status = soap->status;
    port = soap->port;
    zlib_in = soap->zlib_in;
    zlib_out = soap->zlib_out;
    other = soap->other, root = soap->root, encoding = soap->encoding, must_understand = soap->mustUnderstand;
    null = soap->null, ns = soap->ns, part = soap->part, event = soap->event, peeked = soap->peeked;
    body = soap->body, level = soap->level, evlev = soap->evlev;
    at[kAction] = add(soap->action);
    for (unsigned t = kHttpVersion; t < kEndpoint; ++t) at[t] = add(soap->*kFields[t]);
    for (unsigned t = kEndpoint; t < kTexts; ++t) at[t] = add(soap->*kArrays[t - kEndpoint]);
    uint32_t row = 0;
    for (const struct Namespace *e = soap->local_namespaces; e && e->id; ++e, ++row)
      if (e->out) bound.emplace_back(row, add(e->out));
    texts.shrink_to_fit();
    bound.shrink_to_fit();
  }

  // What put lends the context: its own text pointers and its namespace
  // table's own URIs, which give_back returns to it once the answer is
  // written (the runtime owns those strings, and the kept texts go with the
  // answer's message memory).
  struct Lent {
    char *action = nullptr;
    const char *fields[kEndpoint] = {};
    std::vector<char *> bound;
    void give_back(struct soap *soap) const {
      soap->action = action;
      for (unsigned t = kHttpVersion; t < kEndpoint; ++t) soap->*kFields[t] = fields[t];
      size_t row = 0;
      for (struct Namespace *e = soap->local_namespaces; e && e->id && row < bound.size(); ++e, ++row)
        e->out = bound[row];
    }
  };

  // Puts the request on `soap`, a worker's context between requests (its
  // texts in the context's message memory), until lent.give_back.
  void put(struct soap *soap, Lent &lent) const {
    soap->version = version;
    soap->mode = mode;
    soap->omode = omode;
    soap->keep_alive = keep_alive;
    soap->status = status;
    soap->port = port;
    soap->zlib_in = zlib_in;
    soap->zlib_out = zlib_out;
    soap->other = other, soap->root = root, soap->encoding = encoding, soap->mustUnderstand = must_understand;
    soap->null = null, soap->ns = ns, soap->part = part, soap->event = event, soap->peeked = peeked;
    soap->body = body, soap->level = level, soap->evlev = evlev;
    soap->error = SOAP_OK;
    soap->header = nullptr;
    soap->fault = nullptr;
    const auto dup = [&](unsigned t) { return at[t] == kNone ? nullptr : soap_strdup(soap, text(at[t])); };
    lent.action = soap->action;
    soap->action = dup(kAction);
    for (unsigned t = kHttpVersion; t < kEndpoint; ++t) {
      lent.fields[t] = soap->*kFields[t];
      soap->*kFields[t] = dup(t);
    }
    for (unsigned t = kEndpoint; t < kTexts; ++t) copy(soap->*kArrays[t - kEndpoint], text(at[t]));
    lent.bound.clear();
    uint32_t row = 0;
    auto b = bound.begin();
    for (struct Namespace *e = soap->local_namespaces; e && e->id; ++e, ++row) {
      lent.bound.push_back(e->out);
      const bool kept = b != bound.end() && b->first == row;
      e->out = kept ? const_cast<char *>(text(b->second)) : nullptr;
      if (kept) ++b;
    }
  }
};

struct Conn {
  int fd = -1;
  State state = State::kIdle;
  // The events the connection is registered for.  It stays registered
  // (level-triggered) while the I/O thread holds it, and is registered anew
  // only when the events it waits for change; a worker's connection is
  // disarmed (kDisarmed) until the worker hands it back.
  uint32_t armed = 0;
  // A worker has it: set and cleared by the I/O thread alone, which looks
  // at nothing else of a connection a worker has.
  bool at_worker = false;
  int list = -1;
  Conn *prev = nullptr, *next = nullptr;
  Clock::time_point deadline;
  PeerKey peer{};
  struct sockaddr_in6 addr {};  // a sockaddr_in for IPv4 peers
  socklen_t addrlen = 0;
  Buffer in;
  Frame f;
  std::string out;  // unsent response bytes
  size_t out_at = 0;
  bool close_after = false;  // once `out` is sent
  bool peer_eof = false;     // the client shut down its sending side
  int served = 0;
  // TLS: the session, and the readiness its last operation waits for when
  // that is not the natural one (a read that must write first, or a write
  // that must read).
  SSL *ssl = nullptr;
  uint32_t tls_wants = 0;
  std::unique_ptr<Parked> parked;  // the request waiting for its answer
};

struct List {
  Conn *head = nullptr, *tail = nullptr;
};

// What the layer keeps on each context (its user pointer).
struct Slot {
  ConnectionLayer::Impl *layer = nullptr;
  Conn *conn = nullptr;
  int fd = -1;               // the client connection being served
  const char *in = nullptr;  // the request bytes not yet read by the runtime
  size_t in_left = 0;
  std::string out;  // the response, sent in one write
  bool tls = false;  // the client connection is a TLS one
  bool close = false;
  bool park = false;  // the request being served was parked
  // The runtime's own transport, for connections a handler or plugin opens
  // on the context (a WS-Addressing reply sent elsewhere).
  size_t (*runtime_recv)(struct soap *, char *, size_t) = nullptr;
  int (*runtime_send)(struct soap *, const char *, size_t) = nullptr;
  int (*runtime_close)(struct soap *, SOAP_SOCKET) = nullptr;
  int (*runtime_shutdown)(struct soap *, SOAP_SOCKET, int) = nullptr;
  int (*runtime_poll)(struct soap *) = nullptr;
  // The header parser the layer's Content-Type reading stands in front of.
  int (*runtime_parsehdr)(struct soap *, const char *, const char *) = nullptr;
  int (*runtime_post)(struct soap *, const char *, const char *, int, const char *, const char *, ULONG64) = nullptr;
};

Slot *slot_of(struct soap *soap) { return static_cast<Slot *>(soap->user); }

// Whether the context is talking to the client connection (and not to one
// of its own).
bool on_client(const Slot *s, SOAP_SOCKET fd) { return s->fd >= 0 && fd == s->fd; }

size_t layer_recv(struct soap *soap, char *buf, size_t len) {
  Slot *s = slot_of(soap);
  if (!s) return 0;
  if (!on_client(s, soap->socket)) return s->runtime_recv ? s->runtime_recv(soap, buf, len) : 0;
  size_t n = std::min(len, s->in_left);
  std::memcpy(buf, s->in, n);
  s->in += n;
  s->in_left -= n;
  return n;
}

int layer_send(struct soap *soap, const char *data, size_t len) {
  Slot *s = slot_of(soap);
  if (!s) return SOAP_EOF;
  if (!on_client(s, soap->socket)) return s->runtime_send ? s->runtime_send(soap, data, len) : SOAP_EOF;
  s->out.append(data, len);
  return SOAP_OK;
}

int layer_close(struct soap *soap, SOAP_SOCKET fd) {
  Slot *s = slot_of(soap);
  if (s && !on_client(s, fd)) return s->runtime_close ? s->runtime_close(soap, fd) : SOAP_OK;
  if (s) s->close = true;
  return SOAP_OK;
}

int layer_shutdown(struct soap *soap, SOAP_SOCKET fd, int how) {
  Slot *s = slot_of(soap);
  if (s && !on_client(s, fd)) return s->runtime_shutdown ? s->runtime_shutdown(soap, fd, how) : 0;
  if (s) s->close = true;
  return 0;
}

int layer_poll(struct soap *soap) {
  Slot *s = slot_of(soap);
  if (s && !on_client(s, soap->socket) && s->runtime_poll) return s->runtime_poll(soap);
  return SOAP_OK;
}

// A response the runtime stored whole (SOAP_IO_STORE) gets its HTTP head
// once complete, from the status the context holds: still the request's
// POST when a fault ended the exchange, for which it would write a request
// head.  On the client connection the head is a response's, with the
// status the runtime gives a fault.
int layer_post(struct soap *soap, const char *endpoint, const char *host, int port, const char *path,
               const char *action, ULONG64 count) {
  Slot *s = slot_of(soap);
  if (s && on_client(s, soap->socket)) return soap->fresponse(soap, SOAP_FAULT, count);
  return s && s->runtime_post ? s->runtime_post(soap, endpoint, host, port, path, action, count) : SOAP_EOF;
}

int layer_parsehdr(struct soap *soap, const char *key, const char *value) {
  Slot *s = slot_of(soap);
  if (key && value && !soap_tag_cmp(key, "Content-Type") && read_content_type(soap, value)) return SOAP_OK;
  return s && s->runtime_parsehdr ? s->runtime_parsehdr(soap, key, value) : SOAP_OK;
}

struct Job {
  Conn *conn = nullptr;
};

// Set on the layer's I/O thread.
thread_local bool on_io_thread = false;

}  // namespace

// ---------------------------------------------------------------------------

struct ConnectionLayer::Impl {
  Impl(const ConnectionLimits &l, MakeContext m, Serve s) : limits(l), make(std::move(m)), serve(std::move(s)) {
    if (limits.workers < 1) limits.workers = 1;
    buffer_limit = limits.max_head + 2 * static_cast<size_t>(limits.max_body) + 8192;
  }

  ConnectionLimits limits;
  MakeContext make;
  Serve serve;
  Quick quick;  // requests served on the I/O thread; none when unset
  size_t buffer_limit;

  int ep = -1;
  int wake = -1;
  int listen_fd = -1;
  SSL_CTX *tls = nullptr;  // serving over TLS when set
  std::atomic<bool> stopping{false};
  std::thread io;
  std::vector<std::thread> workers;

  // Worker queue.
  std::mutex queue_mutex;
  std::condition_variable queue_cv;
  std::deque<Job> queue;
  bool queue_closed = false;

  // Connections handed back by workers, taken in by the I/O thread.
  std::mutex returned_mutex;
  std::vector<Conn *> returned;

  // Parked connections by ticket, and tickets asked to resume.
  mutable std::mutex park_mutex;
  std::unordered_map<uint64_t, Conn *> parked_by_ticket;
  std::vector<uint64_t> resumes;
  std::atomic<uint64_t> next_ticket{1};
  std::atomic<int> parked_count{0};

  std::atomic<size_t> open{0};

  // I/O thread only.
  List lists[kLists];
  std::unordered_map<PeerKey, int, PeerHash> peers;
  int at_workers = 0;
  std::vector<Conn *> graveyard;
  bool accepting = true;
  Clock::time_point accept_resume;
  std::vector<uint64_t> pending_resumes;
  struct soap *io_context = nullptr;  // serves the quick requests
  // Connections with a complete request that the I/O thread serves in its
  // next round (after a run of requests on one connection, to let the
  // others in).
  std::vector<Conn *> ready;
  bool serving = false;  // a request is being served on the I/O thread
  Buffer spare;          // an input buffer for the next read (idle_input)

  // ---- contexts
  struct soap *new_context() {
    struct soap *soap = make();
    if (!soap) return nullptr;
    auto *s = new Slot;
    s->layer = this;
    s->runtime_recv = soap->frecv;
    s->runtime_send = soap->fsend;
    s->runtime_close = soap->fclosesocket;
    s->runtime_shutdown = soap->fshutdownsocket;
    s->runtime_poll = soap->fpoll;
    s->runtime_parsehdr = soap->fparsehdr;
    s->runtime_post = soap->fpost;
    soap->user = s;
    soap->frecv = layer_recv;
    soap->fsend = layer_send;
    soap->fclosesocket = layer_close;
    soap->fshutdownsocket = layer_shutdown;
    soap->fpoll = layer_poll;
    soap->fparsehdr = layer_parsehdr;
    soap->fpost = layer_post;
    soap->socket = SOAP_INVALID_SOCKET;
    soap->master = SOAP_INVALID_SOCKET;
    soap->max_keep_alive = 0;
    return soap;
  }

  static void free_context(struct soap *soap) {
    if (!soap) return;
    Slot *s = slot_of(soap);
    soap->socket = SOAP_INVALID_SOCKET;
    soap->master = SOAP_INVALID_SOCKET;
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
    delete s;
  }

  // ---- lists (I/O thread)
  int timeout_ms(int list) const {
    switch (list) {
      case kIdleList: return limits.idle_ms;
      case kHeadList: return limits.head_ms;
      case kBodyList: return limits.body_ms;
      case kWriteList: return limits.send_ms;
      case kLingerList: return 500;
      default: return limits.park_ms;
    }
  }
  void unlink(Conn *c) {
    if (c->list < 0) return;
    List &l = lists[c->list];
    (c->prev ? c->prev->next : l.head) = c->next;
    (c->next ? c->next->prev : l.tail) = c->prev;
    c->prev = c->next = nullptr;
    c->list = -1;
  }
  void link(Conn *c, int list, Clock::time_point now) {
    unlink(c);
    List &l = lists[list];
    c->list = list;
    c->deadline = now + milliseconds(timeout_ms(list));
    c->prev = l.tail;
    c->next = nullptr;
    (l.tail ? l.tail->next : l.head) = c;
    l.tail = c;
  }

  // Registers the connection for `events` (level-triggered), unless it is
  // registered for them already: a connection served on the I/O thread
  // costs no epoll_ctl per request.
  void arm(Conn *c, uint32_t events) {
    if (c->tls_wants && (events & (EPOLLIN | EPOLLOUT))) events = (events & ~(EPOLLIN | EPOLLOUT)) | c->tls_wants;
    if (c->armed == events) return;
    struct epoll_event ev {};
    ev.events = events;
    ev.data.ptr = c;
    epoll_ctl(ep, EPOLL_CTL_MOD, c->fd, &ev);
    c->armed = events;
  }
  // No events while a worker has the connection.  A registration for no
  // events still reports errors and hang-ups, again and again when
  // level-triggered: one-shot, they are reported at most once (and the I/O
  // thread passes them by, see at_worker).
  static constexpr uint32_t kDisarmed = EPOLLONESHOT;
  void disarm(Conn *c) {
    if (c->armed == kDisarmed) return;
    struct epoll_event ev {};
    ev.events = kDisarmed;
    ev.data.ptr = c;
    epoll_ctl(ep, EPOLL_CTL_MOD, c->fd, &ev);
    c->armed = kDisarmed;
  }
  static constexpr uint32_t kReadEvents = EPOLLIN | EPOLLRDHUP;

  void poke() {
    uint64_t one = 1;
    (void)!write(wake, &one, sizeof one);
  }

  // ---- transport: the socket itself, or the TLS session over it
  // Sends up to `len` bytes: the count taken, 0 when the connection takes
  // nothing now, -1 when it failed.
  static ssize_t send_some(Conn *c, const char *data, size_t len) {
    if (len == 0) return 0;
    if (c->ssl) {
      ssize_t n = tls_send(c->ssl, data, len, &c->tls_wants);
      return n == kTlsFailed ? -1 : n;
    }
    for (;;) {
      ssize_t n = ::send(c->fd, data, len, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
  }
  static constexpr ssize_t kNothingNow = -1;
  static constexpr ssize_t kFailed = -2;
  // Reads up to `len` bytes: the count, 0 at the end of the client's
  // input, kNothingNow, or kFailed.
  static ssize_t recv_some(Conn *c, char *buf, size_t len) {
    if (c->ssl) {
      ssize_t n = tls_recv(c->ssl, buf, len, &c->tls_wants);
      return n == kTlsNothingNow ? kNothingNow : n == kTlsFailed ? kFailed : n;
    }
    for (;;) {
      ssize_t n = recv(c->fd, buf, len, 0);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? kNothingNow : kFailed;
    }
  }
  // Decrypted request bytes the TLS session holds that did not fit the
  // buffer: no readiness event will announce them.
  static bool tls_pending(const Conn *c) { return c->ssl && vesk_camera::tls_pending(c->ssl); }
  static bool reading(State s) { return s == State::kIdle || s == State::kHead || s == State::kBody; }

  // Runs the TLS handshake as far as the client's bytes allow.
  void handshake(Conn *c, Clock::time_point now) {
    switch (tls_handshake(c->ssl, &c->tls_wants)) {
      case TlsHandshake::kDone:
        unlink(c);
        c->state = State::kIdle;
        // The first request may have come right behind the handshake.
        on_event(c, EPOLLIN, now);
        return;
      case TlsHandshake::kWaiting:
        arm(c, kReadEvents);
        return;
      case TlsHandshake::kFailed:
        close_conn(c);
        return;
    }
  }

  // ---- closing (I/O thread)
  void close_conn(Conn *c) {
    if (c->state == State::kDead) return;
    unlink(c);
    if (c->parked) {
      bool resuming;
      {
        std::lock_guard<std::mutex> lock(park_mutex);
        parked_by_ticket.erase(c->parked->ticket);
        resuming = c->parked->resuming;
      }
      auto gone = std::move(c->parked->gone);
      c->parked.reset();
      parked_count.fetch_sub(1);
      if (gone && !resuming) gone();
    }
    if (c->ssl) {
      tls_free(c->ssl);
      c->ssl = nullptr;
    }
    // Out of the epoll set before the close: the registration lives as long
    // as the open file does, which a child process that inherited the
    // descriptor keeps open, and its events would name a Conn that is gone.
    epoll_ctl(ep, EPOLL_CTL_DEL, c->fd, nullptr);
    close(c->fd);
    c->fd = -1;
    auto it = peers.find(c->peer);
    if (it != peers.end() && --it->second <= 0) peers.erase(it);
    c->state = State::kDead;
    c->in.release();
    open.fetch_sub(1);
    graveyard.push_back(c);
  }

  void bury() {
    for (Conn *c : graveyard) delete c;
    graveyard.clear();
  }

  // ---- handing over
  // A complete request: served here when it is quick, else by a worker.
  void dispatch(Conn *c) {
    if (!quick || !is_quick(c)) {
      to_worker(c);
      return;
    }
    unlink(c);
    c->state = State::kWorker;  // being served, on this thread (or about to be)
    if (serving) {
      // Met while serving another (a TLS connection reading on): served in
      // the next round, never nested.
      ready.push_back(c);
      return;
    }
    if (!io_context) io_context = new_context();
    serving = true;
    run(io_context, c, true);
    serving = false;
  }

  bool is_quick(const Conn *c) const {
    const char *msg, *body;
    size_t size, body_size;
    request_bytes(c, &msg, &size, &body, &body_size);
    const std::string_view head(msg, static_cast<size_t>(body - msg));
    ConnectionLayer::Request r{head.substr(0, head.find(' ')), head, std::string_view(body, body_size)};
    return quick(r);
  }

  // Where the complete request at the front of c's buffer lies: the whole
  // message, and its body.
  static void request_bytes(const Conn *c, const char **msg, size_t *size, const char **body, size_t *body_size) {
    const Frame &f = c->f;
    *msg = f.chunked ? f.message.data() : c->in.data + f.start;
    *size = f.chunked ? f.message.size() : f.end - f.start;
    *body = c->in.data + f.head_end;
    if (f.chunked) {
      // The decoded body follows the rebuilt head's blank line.
      const char *blank = static_cast<const char *>(memmem(*msg, *size, "\r\n\r\n", 4));
      *body = blank ? blank + 4 : *msg + *size;
    }
    *body_size = static_cast<size_t>(*msg + *size - *body);
  }

  void to_worker(Conn *c) {
    unlink(c);
    disarm(c);
    c->state = State::kWorker;
    c->at_worker = true;
    ++at_workers;
    {
      std::lock_guard<std::mutex> lock(queue_mutex);
      queue.push_back({c});
    }
    queue_cv.notify_one();
  }

  // The connection goes back where its state says: from a worker to the I/O
  // thread, which takes it in (the worker does not touch it afterwards); on
  // the I/O thread straight to its list.
  void give_back(Conn *c, bool io) {
    if (io) {
      place(c, Clock::now());
    } else {
      hand_back(c);
    }
  }

  // From a worker: the connection goes back to the I/O thread in the state
  // it was left in; the worker does not touch it afterwards.
  void hand_back(Conn *c) {
    uint32_t events = 0;
    bool wake_io = false;
    switch (c->state) {
      case State::kBody:
        if (c->f.end || tls_pending(c)) {
          wake_io = true;  // complete: queued again by the I/O thread
          break;
        }
        events = kReadEvents;
        break;
      case State::kIdle:
      case State::kHead:
        if (tls_pending(c)) {
          wake_io = true;  // read on by the I/O thread at once
          break;
        }
        events = kReadEvents;
        break;
      case State::kLinger:
        events = kReadEvents;
        break;
      case State::kWriting:
        events = EPOLLOUT;
        break;
      case State::kParked:
        events = EPOLLRDHUP;
        wake_io = true;  // resumes may wait for it
        break;
      default:
        wake_io = true;
        break;
    }
    {
      // Armed under the lock: the I/O thread takes it in (and may close
      // it) only after this, and its next event finds it taken in.
      std::lock_guard<std::mutex> lock(returned_mutex);
      returned.push_back(c);
      if (events) arm(c, events);
    }
    if (wake_io || stopping.load(std::memory_order_relaxed)) poke();
  }

  // Sends what is pending in c->out; true when all is out.
  bool flush(Conn *c) {
    while (c->out_at < c->out.size()) {
      ssize_t n = send_some(c, c->out.data() + c->out_at, c->out.size() - c->out_at);
      if (n > 0) {
        c->out_at += static_cast<size_t>(n);
        continue;
      }
      if (n == 0) return false;
      c->close_after = true;  // the client is gone: nothing more to send
      c->out.clear();
      c->out_at = 0;
      return true;
    }
    std::string().swap(c->out);
    c->out_at = 0;
    return true;
  }

  // The state after a response is out: closing, or reading on.
  void after_sent(Conn *c) {
    if (c->close_after) {
      if (c->ssl) tls_close_notify(c->ssl);
      shutdown(c->fd, SHUT_WR);
      c->state = c->peer_eof ? State::kClosing : State::kLinger;
    } else {
      settle_reading(c);
    }
  }

  // A connection with no complete request at hand: the reading state it
  // is in.  A client that has shut its sending side will send no more.
  void settle_reading(Conn *c) {
    if (c->peer_eof) {
      if (c->in.len == 0) {
        c->state = State::kClosing;
      } else {
        refuse(c, 400);  // the request can never be complete
      }
      return;
    }
    if (c->in.len == 0) {
      idle_input(c);
      c->state = State::kIdle;
    } else {
      c->state = c->f.head_end ? State::kBody : State::kHead;
    }
  }

  // Answers with an HTTP error status and closes after it.
  void refuse(Conn *c, int status) {
    c->out = refusal(status);
    c->out_at = 0;
    c->close_after = true;
    c->in.release();
    c->f = Frame();
    if (flush(c)) after_sent(c);
    else c->state = State::kWriting;
  }

  // ---- worker side
  void worker_main() {
    struct soap *mine = new_context();
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(queue_mutex);
        queue_cv.wait(lock, [&] { return queue_closed || !queue.empty(); });
        if (queue.empty()) break;
        job = queue.front();
        queue.pop_front();
      }
      if (!mine) mine = new_context();
      run(mine, job.conn, false);
    }
    free_context(mine);
  }

  // Sends a worker's response and decides what comes next; false when the
  // connection was handed back.
  bool respond(Conn *c, std::string &out, bool keep, bool io) {
    c->close_after = !keep;
    if (!out.empty()) {
      size_t sent = 0;
      while (sent < out.size()) {
        ssize_t n = send_some(c, out.data() + sent, out.size() - sent);
        if (n < 0) {
          c->state = State::kClosing;  // the client is gone
          give_back(c, io);
          return false;
        }
        if (n == 0) break;
        sent += static_cast<size_t>(n);
      }
      if (sent < out.size()) {
        c->out.assign(out, sent, std::string::npos);
        c->out_at = 0;
        c->state = State::kWriting;
        give_back(c, io);
        return false;
      }
    }
    if (!keep) {
      after_sent(c);
      give_back(c, io);
      return false;
    }
    return true;
  }

  // Serves the complete requests at the front of c's buffer, one after the
  // other, with `mine`: on a worker (io false), or on the I/O thread, which
  // hands the first request that is not quick to a worker.
  void run(struct soap *&mine, Conn *c, bool io) {
    if (c->parked && !answer_parked(mine, c, io)) return;
    for (int n = 0;; ++n) {
      int r = frame(c->in, c->f, limits);
      if (r == kComplete && io && n > 0 && (n == 16 || !is_quick(c))) {
        if (n == 16) {
          ready.push_back(c);  // the others first; kWorker meanwhile: no events
        } else {
          to_worker(c);
        }
        return;
      }
      if (r != kComplete || n == 16) {
        if (r == kComplete) {
          c->state = State::kBody;  // the I/O thread takes it from here
        } else if (r == kIncomplete) {
          settle_reading(c);
        } else {
          refuse(c, r);
        }
        give_back(c, io);
        return;
      }
      if (!serve_one(mine, c, io)) return;
    }
  }

  // The send half of c's parked request, on the worker's context: false when
  // the connection was handed back.
  bool answer_parked(struct soap *mine, Conn *c, bool io) {
    std::unique_ptr<Parked> p = std::move(c->parked);
    if (!mine) {
      refuse(c, 503);
      give_back(c, io);
      return false;
    }
    Slot *s = slot_of(mine);
    s->conn = c;
    s->fd = c->fd;
    s->tls = c->ssl != nullptr;
    s->in = nullptr;
    s->in_left = 0;
    s->out.clear();
    s->close = false;
    s->park = false;
    mine->socket = c->fd;
    std::memcpy(&mine->peer, &c->addr, c->addrlen);
    mine->peerlen = c->addrlen;
    Parked::Lent lent;
    p->put(mine, lent);
    if (p->restore) p->restore(mine);
    if (p->send) p->send(mine);
    lent.give_back(mine);
    const bool keep = mine->keep_alive && !s->close && !s->out.empty();
    s->conn = nullptr;
    s->fd = -1;
    p.reset();
    bool go_on = respond(c, s->out, keep, io);
    soap_destroy(mine);
    soap_dealloc(mine, nullptr);
    if (s->out.capacity() > (256u << 10)) std::string().swap(s->out);
    return go_on;
  }

  // Serves the complete request at the front of c's buffer with `mine`;
  // false when the connection was handed back (closed, parked, or a
  // response left waiting).
  bool serve_one(struct soap *&mine, Conn *c, bool io) {
    if (!mine) {
      refuse(c, 503);
      give_back(c, io);
      return false;
    }
    Slot *s = slot_of(mine);
    const Frame &f = c->f;
    const char *msg, *body;
    size_t size, body_size;
    request_bytes(c, &msg, &size, &body, &body_size);
    ++c->served;
    const bool crowded = too_many_attributes(body, body_size, limits.max_attributes);
    if (crowded || !text_acceptable(body, body_size)) {
      c->in.consume(f.end);
      c->f = Frame();
      std::string out = crowded ? refusal(400) : encoding_fault(body, body_size);
      c->in.release();
      respond(c, out, false, io);
      return false;
    }
    s->conn = c;
    s->fd = c->fd;
    s->tls = c->ssl != nullptr;
    s->in = msg;
    s->in_left = size;
    s->out.clear();
    s->close = false;
    s->park = false;
    mine->socket = c->fd;
    mine->keep_alive = limits.max_requests && c->served >= limits.max_requests ? 0 : 1;
    // The runtime sets these when a request has them and never clears them;
    // a request that is parked has them kept (Parked::keep).
    mine->origin = mine->cors_method = mine->cors_header = nullptr;
    mine->bufidx = 0;
    mine->buflen = 0;
    mine->ahead = 0;
    std::memcpy(&mine->peer, &c->addr, c->addrlen);
    mine->peerlen = c->addrlen;
    serve(mine);
    const bool continued = c->f.continued;
    c->in.consume(c->f.end);
    c->f = Frame();
    s->in = nullptr;
    s->in_left = 0;
    if (s->park) {
      // The request waits with the connection; the context goes on.
      s->park = false;
      s->conn = nullptr;
      s->fd = -1;
      c->parked->keep(mine);
      soap_destroy(mine);
      soap_dealloc(mine, nullptr);
      // A parked connection holds no request buffer unless the client sent
      // more behind the parked request.
      if (c->in.len == 0) c->in.release();
      c->state = State::kParked;
      give_back(c, io);
      return false;
    }
    bool keep = mine->keep_alive && !s->close;
    if (s->out.empty() && mine->error) {
      // The runtime sends no fault for a message that ends early (its
      // end of input); the client hears of it all the same.
      s->out = refusal(400);
      keep = false;
    } else if (continued && s->out.compare(0, 13, "HTTP/1.1 100 ") == 0) {
      // The runtime's own "100 Continue" comes too late: it was sent
      // when the head arrived.
      size_t end = s->out.find("\r\n\r\n");
      if (end != std::string::npos) s->out.erase(0, end + 4);
    }
    s->conn = nullptr;
    s->fd = -1;
    bool go_on = respond(c, s->out, keep, io);
    soap_destroy(mine);
    soap_dealloc(mine, nullptr);
    if (s->out.capacity() > (256u << 10)) std::string().swap(s->out);
    return go_on;
  }

  // ---- I/O thread
  void accept_all(Clock::time_point now) {
    for (int i = 0; i < 256; ++i) {
      struct sockaddr_storage a;
      socklen_t alen = sizeof a;
      int fd = accept4(listen_fd, reinterpret_cast<struct sockaddr *>(&a), &alen, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          // Out of descriptors: stop accepting for a moment.
          accepting = false;
          accept_resume = now + milliseconds(100);
          struct epoll_event ev {};
          ev.data.ptr = nullptr;
          epoll_ctl(ep, EPOLL_CTL_MOD, listen_fd, &ev);
        }
        return;
      }
      PeerKey key{};
      if (a.ss_family == AF_INET6) {
        const auto *a6 = reinterpret_cast<const struct sockaddr_in6 *>(&a);
        std::memcpy(key.data(), &a6->sin6_addr, 16);
        static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (std::memcmp(key.data(), mapped, 12) == 0) std::memset(key.data(), 0, 12);
      } else if (a.ss_family == AF_INET) {
        std::memcpy(key.data() + 12, &reinterpret_cast<const struct sockaddr_in *>(&a)->sin_addr, 4);
      }
      auto known = peers.find(key);
      if (known != peers.end() && known->second >= limits.max_per_peer && !evict_idle(&key)) {
        close(fd);
        continue;
      }
      if (static_cast<int>(open.load()) >= limits.max_connections && !evict_idle(nullptr)) {
        close(fd);
        continue;
      }
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      auto *c = new Conn;
      c->fd = fd;
      if (tls) {
        c->ssl = tls_session(tls, fd);
        if (!c->ssl) {
          delete c;
          close(fd);
          continue;
        }
        c->state = State::kHandshake;
      }
      c->peer = key;
      c->addrlen = std::min<socklen_t>(alen, sizeof c->addr);
      std::memcpy(&c->addr, &a, c->addrlen);
      ++peers[key];
      open.fetch_add(1);
      struct epoll_event ev {};
      ev.events = kReadEvents;
      ev.data.ptr = c;
      if (epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev) != 0) {
        close_conn(c);
        continue;
      }
      c->armed = kReadEvents;
      link(c, c->ssl ? kHeadList : kIdleList, now);
    }
  }

  // Makes room for a new connection (of peer `key`, when given): closes
  // the oldest one that is only draining after its last answer, else the
  // one that has waited longest for a request, else the oldest one still
  // in its TLS handshake.
  bool evict_idle(const PeerKey *key) {
    for (int l : {kLingerList, kIdleList, kHeadList}) {
      int looked = 0;
      for (Conn *c = lists[l].head; c && looked < 64; c = c->next, ++looked) {
        if (key && c->peer != *key) continue;
        if (l == kHeadList && c->state != State::kHandshake) continue;
        close_conn(c);
        return true;
      }
    }
    return false;
  }

  // An idle connection holds no input buffer: the I/O thread keeps the
  // last one it let go of for the next connection that reads (a keep-alive
  // client's next request, mostly), instead of freeing it and taking a new
  // one for every request.  One spare, of a size requests usually need.
  static constexpr size_t kSpareMax = 64u << 10;
  void idle_input(Conn *c) {
    if (on_io_thread && !spare.data && c->in.cap && c->in.cap <= kSpareMax) {
      std::swap(spare.data, c->in.data);
      std::swap(spare.cap, c->in.cap);
      c->in.len = 0;
      return;
    }
    c->in.release();
  }

  // Reads what has arrived; false when the connection failed.
  bool read_in(Conn *c) {
    if (!c->in.data && spare.data) {
      std::swap(spare.data, c->in.data);
      std::swap(spare.cap, c->in.cap);
      c->in.len = 0;
    }
    for (;;) {
      if (!c->in.make_room(2048, buffer_limit)) return true;  // full: framing decides
      const size_t room = c->in.cap - c->in.len;
      ssize_t n = recv_some(c, c->in.data + c->in.len, room);
      if (n > 0) {
        c->in.len += static_cast<size_t>(n);
        // A short read took all the socket had: no second call only to
        // hear EAGAIN (more bytes raise the next readiness event).  A TLS
        // session reads on until it has nothing decrypted left.
        if (!c->ssl && static_cast<size_t>(n) < room) return true;
        continue;
      }
      if (n == 0) {
        c->peer_eof = true;
        return true;
      }
      return n == kNothingNow;
    }
  }

  // Frames what a reading connection holds and moves it on.
  void advance(Conn *c, Clock::time_point now) {
    int r = frame(c->in, c->f, limits);
    if (r == kComplete) {
      dispatch(c);
      return;
    }
    if (r != kIncomplete) {
      refuse(c, r);
    } else if (c->in.len >= buffer_limit) {
      refuse(c, c->f.head_end ? 413 : 431);
    } else {
      State before = c->state;
      settle_reading(c);
      if (c->state == State::kBody && c->f.expect_continue && !c->f.continued) {
        c->f.continued = true;
        (void)send_some(c, kContinue, sizeof kContinue - 1);
      }
      if (c->state == before && c->list >= 0) {
        arm(c, kReadEvents);  // same state, same deadline
        return;
      }
    }
    place(c, now);
  }

  // Puts a connection the I/O thread holds where its state says.
  void place(Conn *c, Clock::time_point now) {
    if (reading(c->state) && tls_pending(c)) {
      on_event(c, EPOLLIN, now);  // not armed: read on now
      return;
    }
    switch (c->state) {
      case State::kIdle: link(c, kIdleList, now); arm(c, kReadEvents); break;
      case State::kHead: link(c, kHeadList, now); arm(c, kReadEvents); break;
      case State::kBody:
        if (frame(c->in, c->f, limits) == kComplete) {
          dispatch(c);
          return;
        }
        link(c, kBodyList, now);
        arm(c, kReadEvents);
        break;
      case State::kWriting: link(c, kWriteList, now); arm(c, EPOLLOUT); break;
      case State::kLinger: link(c, kLingerList, now); arm(c, kReadEvents); break;
      case State::kParked: link(c, kParkList, now); arm(c, EPOLLRDHUP); break;
      default: close_conn(c); break;
    }
  }

  // A connection a worker handed back: it joins its list (it is armed
  // already, or needs no events).
  void take_back(Conn *c, Clock::time_point now) {
    --at_workers;
    c->at_worker = false;
    if (stopping.load()) {
      close_conn(c);
      return;
    }
    if (reading(c->state) && tls_pending(c) && !(c->state == State::kBody && c->f.end)) {
      on_event(c, EPOLLIN, now);  // handed back unarmed: read on now
      return;
    }
    switch (c->state) {
      case State::kIdle: link(c, kIdleList, now); break;
      case State::kHead: link(c, kHeadList, now); break;
      case State::kBody:
        // A worker hands back a complete request only to share the worker.
        if (frame(c->in, c->f, limits) == kComplete) {
          // Its read events are not armed: served at once.
          dispatch(c);
          return;
        }
        link(c, kBodyList, now);
        break;
      case State::kWriting: link(c, kWriteList, now); break;
      case State::kLinger: link(c, kLingerList, now); break;
      case State::kParked:
        link(c, kParkList, now);
        break;
      default: close_conn(c); break;
    }
  }

  void on_event(Conn *c, uint32_t events, Clock::time_point now) {
    switch (c->state) {
      case State::kHandshake:
        handshake(c, now);
        return;
      case State::kIdle:
      case State::kHead:
      case State::kBody: {
        if (!read_in(c)) {
          close_conn(c);
          return;
        }
        if (c->in.len == 0 && (c->peer_eof || (events & (EPOLLERR | EPOLLHUP)))) {
          close_conn(c);
          return;
        }
        advance(c, now);
        return;
      }
      case State::kWriting:
        if (events & EPOLLERR) {
          close_conn(c);
          return;
        }
        if (!flush(c)) {
          arm(c, EPOLLOUT);
          return;
        }
        after_sent(c);
        if (c->state == State::kHead || c->state == State::kBody || c->state == State::kIdle) {
          // Pipelined bytes may hold a complete request already.
          if (c->in.len && frame(c->in, c->f, limits) == kComplete) {
            dispatch(c);
            return;
          }
        }
        place(c, now);
        return;
      case State::kLinger: {
        char sink[4096];
        for (;;) {
          ssize_t n = recv(c->fd, sink, sizeof sink, 0);
          if (n > 0) continue;
          if (n < 0 && errno == EINTR) continue;
          if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            arm(c, kReadEvents);
            return;
          }
          close_conn(c);
          return;
        }
      }
      case State::kParked:
        close_conn(c);  // the client hung up: the parked context goes at once
        return;
      default:
        return;  // not the I/O thread's now
    }
  }

  void expire(Clock::time_point now) {
    for (int l = 0; l < kLists; ++l) {
      while (Conn *c = lists[l].head) {
        if (c->deadline > now) break;
        unlink(c);
        if (c->state == State::kHandshake) {
          close_conn(c);  // no HTTP answer before the handshake is done
        } else if (l == kHeadList || l == kBodyList) {
          refuse(c, 408);
          place(c, now);
        } else {
          close_conn(c);
        }
      }
    }
  }

  void take_resumes(Clock::time_point) {
    {
      std::lock_guard<std::mutex> lock(park_mutex);
      pending_resumes.insert(pending_resumes.end(), resumes.begin(), resumes.end());
      resumes.clear();
    }
    if (pending_resumes.empty()) return;
    std::vector<uint64_t> later;
    for (uint64_t t : pending_resumes) {
      Conn *c = nullptr;
      {
        std::lock_guard<std::mutex> lock(park_mutex);
        auto it = parked_by_ticket.find(t);
        if (it == parked_by_ticket.end()) continue;  // hung up meanwhile
        c = it->second;
        if (c->list != kParkList) {
          later.push_back(t);  // its worker has not handed it back yet
          continue;
        }
        parked_by_ticket.erase(it);
      }
      parked_count.fetch_sub(1);
      to_worker(c);  // disarmed: no hang-up events while a worker has it
    }
    pending_resumes.swap(later);
  }

  int wait_ms(Clock::time_point now) const {
    if (!ready.empty()) return 0;
    auto soonest = now + milliseconds(stopping.load() ? 10 : 1000);
    for (const List &l : lists)
      if (l.head && l.head->deadline < soonest) soonest = l.head->deadline;
    if (!accepting && accept_resume < soonest) soonest = accept_resume;
    auto ms = std::chrono::duration_cast<milliseconds>(soonest - now).count();
    return ms < 0 ? 0 : static_cast<int>(ms) + 1;
  }

  void close_all_waiting() {
    for (List &l : lists)
      while (Conn *c = l.head) close_conn(c);
  }

  void io_main() {
    on_io_thread = true;
    struct epoll_event events[256];
    bool stopped = false;
    for (;;) {
      int n = epoll_wait(ep, events, 256, wait_ms(Clock::now()));
      if (n < 0 && errno != EINTR) {
        std::perror("epoll_wait");
        n = 0;
      }
      Clock::time_point now = Clock::now();
      std::vector<Conn *> back;
      {
        std::lock_guard<std::mutex> lock(returned_mutex);
        back.swap(returned);
      }
      for (Conn *c : back) take_back(c, now);
      if (!ready.empty()) {
        std::vector<Conn *> go;
        go.swap(ready);
        for (Conn *c : go) {
          if (stopping.load()) {
            close_conn(c);
          } else {
            dispatch(c);
          }
        }
      }
      if (stopping.load() && !stopped) {
        stopped = true;
        epoll_ctl(ep, EPOLL_CTL_DEL, listen_fd, nullptr);
        close_all_waiting();
        std::lock_guard<std::mutex> lock(park_mutex);
        resumes.clear();
      }
      for (int i = 0; i < n; ++i) {
        void *p = events[i].data.ptr;
        if (p == &listen_fd) {
          if (!stopped) accept_all(now);
        } else if (p == &wake) {
          uint64_t v;
          (void)!read(wake, &v, sizeof v);
        } else if (p) {
          Conn *c = static_cast<Conn *>(p);
          if (!c->at_worker && c->state != State::kDead) on_event(c, events[i].events, now);
        }
      }
      if (!stopped) take_resumes(now);
      if (!accepting && now >= accept_resume && !stopped) {
        accepting = true;
        struct epoll_event ev {};
        ev.events = EPOLLIN;
        ev.data.ptr = &listen_fd;
        epoll_ctl(ep, EPOLL_CTL_MOD, listen_fd, &ev);
      }
      expire(now);
      if (stopped) {
        close_all_waiting();
        for (Conn *c : ready) close_conn(c);
        ready.clear();
      }
      bury();
      if (stopped && at_workers == 0) break;
    }
    free_context(io_context);
    io_context = nullptr;
    {
      std::lock_guard<std::mutex> lock(queue_mutex);
      queue_closed = true;
    }
    queue_cv.notify_all();
  }
};

ConnectionLayer::ConnectionLayer(const ConnectionLimits &limits, MakeContext make, Serve serve)
    : impl_(std::make_unique<Impl>(limits, std::move(make), std::move(serve))) {}

ConnectionLayer::~ConnectionLayer() {
  stop();
  join();
  if (impl_->ep >= 0) close(impl_->ep);
  if (impl_->wake >= 0) close(impl_->wake);
  SSL_CTX_free(impl_->tls);
}

void ConnectionLayer::serve_quick(Quick quick) { impl_->quick = std::move(quick); }

void ConnectionLayer::use_tls(struct ssl_ctx_st *ctx) {
  if (ctx) SSL_CTX_up_ref(ctx);
  SSL_CTX_free(impl_->tls);
  impl_->tls = ctx;
}

bool ConnectionLayer::secure(const struct soap *soap) {
  // Only the layer's own contexts carry a Slot as their user pointer.
  return soap && soap->frecv == layer_recv && soap->user && static_cast<const Slot *>(soap->user)->tls;
}

bool ConnectionLayer::start(int listen_fd, std::string *error) {
  Impl &m = *impl_;
  m.listen_fd = listen_fd;
  m.ep = epoll_create1(EPOLL_CLOEXEC);
  m.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m.ep < 0 || m.wake < 0) {
    *error = std::string("epoll: ") + std::strerror(errno);
    return false;
  }
  struct epoll_event ev {};
  ev.events = EPOLLIN;
  ev.data.ptr = &m.listen_fd;
  if (epoll_ctl(m.ep, EPOLL_CTL_ADD, listen_fd, &ev) != 0) {
    *error = std::string("epoll_ctl: ") + std::strerror(errno);
    return false;
  }
  ev.data.ptr = &m.wake;
  epoll_ctl(m.ep, EPOLL_CTL_ADD, m.wake, &ev);
  // One context first: a setup that fails, fails here.
  struct soap *probe = m.new_context();
  if (!probe) {
    *error = "cannot make a runtime context";
    return false;
  }
  Impl::free_context(probe);
  for (int i = 0; i < m.limits.workers; ++i) m.workers.emplace_back([&m] { m.worker_main(); });
  m.io = std::thread([&m] { m.io_main(); });
  return true;
}

void ConnectionLayer::stop() {
  Impl &m = *impl_;
  if (m.stopping.exchange(true) || m.wake < 0) return;
  m.poke();
}

void ConnectionLayer::join() {
  Impl &m = *impl_;
  if (m.io.joinable()) m.io.join();
  for (std::thread &t : m.workers)
    if (t.joinable()) t.join();
  m.workers.clear();
}

uint64_t ConnectionLayer::park(struct soap *soap, std::function<void()> gone, Restore restore) {
  Slot *s = soap && soap->frecv == layer_recv ? slot_of(soap) : nullptr;
  if (!s || !s->layer || !s->conn || s->park) return 0;
  Impl &m = *s->layer;
  if (m.parked_count.fetch_add(1) >= m.limits.max_parked) {
    m.parked_count.fetch_sub(1);
    return 0;
  }
  auto p = std::unique_ptr<Parked>(new (std::nothrow) Parked);
  if (!p) {
    m.parked_count.fetch_sub(1);
    return 0;
  }
  s->park = true;
  p->ticket = m.next_ticket.fetch_add(1);
  p->gone = std::move(gone);
  p->restore = std::move(restore);
  const uint64_t ticket = p->ticket;
  // Known from now on: resume may come before the handler has returned,
  // and the I/O thread holds it back until the worker has let go.  The
  // request's state is kept once the handler has returned (serve_one).
  std::lock_guard<std::mutex> lock(m.park_mutex);
  s->conn->parked = std::move(p);
  m.parked_by_ticket[ticket] = s->conn;
  return ticket;
}

bool ConnectionLayer::resume(uint64_t ticket, Send send) {
  Impl &m = *impl_;
  {
    std::lock_guard<std::mutex> lock(m.park_mutex);
    if (m.stopping.load()) return false;
    auto it = m.parked_by_ticket.find(ticket);
    if (it == m.parked_by_ticket.end() || it->second->parked->resuming) return false;
    it->second->parked->resuming = true;
    it->second->parked->send = std::move(send);
    m.resumes.push_back(ticket);
  }
  m.poke();
  return true;
}

size_t ConnectionLayer::connections() const { return impl_->open.load(); }

size_t ConnectionLayer::parked() const { return static_cast<size_t>(impl_->parked_count.load()); }

}  // namespace vesk_camera
