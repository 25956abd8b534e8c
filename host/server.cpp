#include "host/server.h"

#include "host/auth.h"
#include "host/dispatch.h"
#include "host/snapshot.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdsoap2.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vesk_server.h"

extern "C" struct Namespace namespaces[];

namespace vesk_camera {

namespace {

using Clock = std::chrono::steady_clock;

// How long a keep-alive connection may sit idle while other clients wait
// for a worker before it is closed.
constexpr auto kIdleGraceWhenBusy = std::chrono::milliseconds(1000);
constexpr int kPollSliceMs = 250;
constexpr unsigned kMaxNesting = 64;
constexpr int kBacklog = 512;  // room for a burst of clients while every worker is busy

// Answer for HTTP methods other than POST (and GET of a snapshot): 405, and the connection closes
// (a body the client may have sent is not read).
int method_not_allowed(struct soap *soap) {
  soap->keep_alive = 0;
  soap->http_extra_header = "Allow: POST";
  soap_send_empty_response(soap, 405);
  soap->http_extra_header = nullptr;
  return SOAP_STOP;
}

// GET serves the snapshot pictures; the service endpoints take POST only.
int get(struct soap *soap) { return snapshot_path(soap->path) ? serve_get(soap) : method_not_allowed(soap); }

// Closing a socket whose input is not all read makes the kernel reset the
// connection, and the client may lose the response written just before
// (a 413 or a fault for a request that was refused half-read).  So the
// sending side is shut down first and pending input is drained for a short
// while before the socket is closed.
constexpr int kLingerMs = 500;

int shutdown_send(struct soap *, SOAP_SOCKET fd, int) { return shutdown(fd, SHUT_WR); }

void forget_socket(struct soap *soap, SOAP_SOCKET fd);

int lingering_close(struct soap *soap, SOAP_SOCKET fd) {
  shutdown(fd, SHUT_WR);
  auto deadline = Clock::now() + std::chrono::milliseconds(kLingerMs);
  char sink[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    struct pollfd p = {fd, POLLIN, 0};
    int n = poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    ssize_t got = recv(fd, sink, sizeof sink, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;  // the client closed too, or the connection failed
  }
  forget_socket(soap, fd);
  return close(fd);
}

}  // namespace

struct Server::Worker {
  Server *server = nullptr;
  struct soap *soap = nullptr;
  int (*parse_header)(struct soap *, const char *, const char *) = nullptr;  // the runtime's own
  // The connection being served, for stop() to cut short a request that is
  // still arriving.  Guarded so that the descriptor is never touched after
  // it was closed (and perhaps reused).
  std::mutex fd_mutex;
  SOAP_SOCKET fd = SOAP_INVALID_SOCKET;
};

namespace {
void forget_socket(struct soap *soap, SOAP_SOCKET fd) {
  auto *w = static_cast<Server::Worker *>(soap->user);
  if (!w) return;
  std::lock_guard<std::mutex> lock(w->fd_mutex);
  if (w->fd == fd) w->fd = SOAP_INVALID_SOCKET;
}
}  // namespace

// A request whose Content-Length is over the limit is refused with 413
// before its body is read; chunked bodies, which carry no length, are cut
// off by the runtime's own count (recv_maxlength) as they arrive.
int Server::parse_header(struct soap *soap, const char *key, const char *value) {
  auto *w = static_cast<Worker *>(soap->user);
  if (key && value && !soap_tag_cmp(key, "Content-Length")) {
    char *end = nullptr;
    unsigned long long n = std::strtoull(value, &end, 10);
    if (end != value && n > w->server->options_.max_size) {
      soap->keep_alive = 0;
      return 413;
    }
  }
  return w->parse_header(soap, key, value);
}

Server::Server(const ServerOptions &options) : options_(options) {}

Server::~Server() {
  stop();
  join();
  for (Worker *w : workers_) {
    w->soap->master = SOAP_INVALID_SOCKET;  // the server owns the listening socket
    soap_destroy(w->soap);
    soap_end(w->soap);
    soap_free(w->soap);
    delete w;
  }
  if (listen_fd_ >= 0) close(listen_fd_);
  if (stop_fd_ >= 0) close(stop_fd_);
}

bool Server::start(std::string *error) {
  struct addrinfo hints {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
  struct addrinfo *res = nullptr;
  std::string port = std::to_string(options_.port);
  int rc = getaddrinfo(options_.host.c_str(), port.c_str(), &hints, &res);
  if (rc != 0) {
    *error = "cannot use address " + options_.host + ": " + gai_strerror(rc);
    return false;
  }
  int fd = socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    freeaddrinfo(res);
    return false;
  }
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(fd, res->ai_addr, res->ai_addrlen) != 0 || listen(fd, kBacklog) != 0) {
    *error = "cannot listen on " + options_.host + ":" + port + ": " + std::strerror(errno);
    close(fd);
    freeaddrinfo(res);
    return false;
  }
  freeaddrinfo(res);
  struct sockaddr_storage bound;
  socklen_t len = sizeof bound;
  getsockname(fd, reinterpret_cast<struct sockaddr *>(&bound), &len);
  bound_port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<struct sockaddr_in6 *>(&bound)->sin6_port
                                                  : reinterpret_cast<struct sockaddr_in *>(&bound)->sin_port);
  listen_fd_ = fd;
  stop_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_fd_ < 0) {
    *error = std::string("eventfd: ") + std::strerror(errno);
    return false;
  }

  for (int i = 0; i < options_.workers; ++i) {
    struct soap *soap = soap_new1(SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING);
    if (!soap) {
      *error = "out of memory";
      return false;
    }
    soap_set_namespaces(soap, namespaces);
    if (register_security(soap)) {
      *error = "cannot register WS-Security";
      return false;
    }
    soap->master = listen_fd_;
    soap->socket_flags = MSG_NOSIGNAL;
    soap->accept_timeout = -200000;  // 200 ms: a connection that vanished before accept
    soap->recv_timeout = options_.timeout;
    soap->send_timeout = options_.timeout;
    soap->transfer_timeout = 3 * options_.timeout;  // a whole message, however slowly it trickles
    soap->max_keep_alive = options_.max_requests;
    // The runtime counts every byte of a message, HTTP head included, and
    // its first read may take a whole buffer (SOAP_BUFLEN) at once; a cap
    // below that would drop requests before their head is parsed, with no
    // answer at all.  The precise limit is parse_header's Content-Length check.
    soap->recv_maxlength = options_.max_size + SOAP_BUFLEN;
    soap->maxlevel = kMaxNesting;
    soap->fhead = soap->fdel = soap->fopt = soap->fput = soap->fpatch = method_not_allowed;
    soap->fget = get;
    soap->fserveloop = after_request;
    soap->fshutdownsocket = shutdown_send;
    soap->fclosesocket = lingering_close;
    auto *w = new Worker;
    w->server = this;
    w->soap = soap;
    w->parse_header = soap->fparsehdr;
    soap->fparsehdr = parse_header;
    soap->user = w;
    workers_.push_back(w);
  }
  idle_workers_ = options_.workers;
  for (Worker *w : workers_) threads_.emplace_back([this, w] { run(w); });
  return true;
}

std::string Server::url() const {
  bool v6 = options_.host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + options_.host + "]" : options_.host) + ":" + std::to_string(bound_port_) +
         "/onvif/device_service";
}

void Server::stop() {
  if (stopping_.exchange(true) || stop_fd_ < 0) return;
  uint64_t one = 1;
  (void)!write(stop_fd_, &one, sizeof one);
  // A request still arriving ends now (its receive sees end of input);
  // responses being written go out, since only the receiving side shuts.
  for (Worker *w : workers_) {
    std::lock_guard<std::mutex> lock(w->fd_mutex);
    if (soap_valid_socket(w->fd)) shutdown(w->fd, SHUT_RD);
  }
}

void Server::join() {
  for (std::thread &t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

bool Server::clients_waiting() const {
  if (idle_workers_.load() > 0) return false;
  struct pollfd p = {listen_fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// Waits until the connection has bytes for the next request.  False when
// the connection should be closed instead: the timeout passed, the server is
// stopping, or it sat idle while other clients wait for a worker.
bool Server::wait_for_request(Worker *worker, bool first) {
  struct soap *soap = worker->soap;
  if (!first && soap->bufidx < soap->buflen) return true;  // already buffered
  auto start = Clock::now();
  auto deadline = start + std::chrono::seconds(options_.timeout);
  for (;;) {
    struct pollfd p[2] = {{soap->socket, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    int slice = left < kPollSliceMs ? static_cast<int>(left < 0 ? 0 : left) : kPollSliceMs;
    int n = poll(p, 2, slice);
    if (n < 0 && errno != EINTR) return false;
    if (stopping_) return false;
    if (n > 0 && p[0].revents) return true;
    auto now = Clock::now();
    if (now >= deadline) return false;
    if (now - start >= kIdleGraceWhenBusy && clients_waiting()) return false;
  }
}

int Server::after_request(struct soap *soap) {
  auto *w = static_cast<Worker *>(soap->user);
  if (soap->keep_alive && soap_valid_socket(soap->socket) && !w->server->wait_for_request(w, false))
    soap->keep_alive = 0;
  return SOAP_OK;
}

void Server::run(Worker *worker) {
  struct soap *soap = worker->soap;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(accept_mutex_);
      for (;;) {
        if (stopping_) {
          --idle_workers_;
          return;
        }
        struct pollfd p[2] = {{listen_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
          if (errno != EINTR) std::perror("poll");
          continue;
        }
        if (p[1].revents) continue;
        if (!(p[0].revents & POLLIN)) continue;
        if (soap_valid_socket(soap_accept(soap))) break;
        // A connection reset before accept times out quietly; running out of
        // descriptors is reported and retried a little later.
        if (soap->errnum && soap->errnum != EAGAIN && soap->errnum != EWOULDBLOCK && soap->errnum != EINTR) {
          std::fprintf(stderr, "accept: %s\n", std::strerror(soap->errnum));
          poll(nullptr, 0, 100);
        }
      }
      --idle_workers_;
    }
    // The runtime keeps unread input of a keep-alive connection in its
    // buffer for the next request, and soap_accept does not clear it: bytes
    // left by the previous connection (one that ended with a fault) would be
    // served as this client's first request.
    soap->bufidx = 0;
    soap->buflen = 0;
    soap->ahead = 0;
    {
      std::lock_guard<std::mutex> lock(worker->fd_mutex);
      worker->fd = soap->socket;
    }
    if (wait_for_request(worker, true)) serve_connection(soap);
    soap_force_closesock(soap);
    forget_socket(soap, worker->fd);
    soap_destroy(soap);
    soap_end(soap);
    ++idle_workers_;
  }
}

}  // namespace vesk_camera
