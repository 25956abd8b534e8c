// SPDX-License-Identifier: MIT
#include "host/net/server.h"

#include "host/auth/auth.h"
#include "host/net/dispatch.h"
#include "host/net/quick.h"
#include "host/sim/camera.h"
#include "host/sim/parking.h"
#include "host/stream/snapshot.h"
#include "host/net/tls.h"
#include "vesk/companion/companion.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>
#include <stdsoap2.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vesk_server.h"

extern "C" struct Namespace namespaces[];

namespace vesk_camera {

namespace {

constexpr unsigned kMaxNesting = VESK_MAX_NESTING;
constexpr int kBacklog = 1024;
constexpr int kHeadSeconds = 5;  // the longest a request head may take to arrive

// Answer for HTTP methods other than POST (and GET of a snapshot): 405, and the connection closes.
int method_not_allowed(struct soap *soap) {
  soap->keep_alive = 0;
  soap->http_extra_header = "Allow: POST";
  soap_send_empty_response(soap, 405);
  soap->http_extra_header = nullptr;
  return SOAP_STOP;
}

// The connection layer collects a response and sends it in one write: the
// runtime stores the whole message and writes the HTTP head with its length
// last, instead of serializing everything twice (once only to count it).
// The runtime drops the mode after each message it stores: set again for
// every request.  How this runtime writes a stored message's head (see
// layer_post in host/net/connection.cpp) is checked by the connection tests.
static_assert(GSOAP_VERSION == 208124, "check how stored responses get their HTTP head");
void store_responses(struct soap *soap) { soap->omode = (soap->omode & ~SOAP_IO) | SOAP_IO_STORE; }

// GET serves the snapshot pictures; the service endpoints take POST only.
int get(struct soap *soap) { return snapshot_path(soap->path) ? serve_get(soap) : method_not_allowed(soap); }

// Many idle connections need many descriptors: the soft limit goes up to
// the hard one.
void raise_descriptor_limit() {
  struct rlimit r;
  if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
  }
}

}  // namespace

struct soap *new_context(SimCamera &sim, const ServerOptions &options) {
  struct soap *soap = soap_new1(SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING);
  if (!soap) return nullptr;
  // Requests are read as a tree: document/literal messages carry no id/href
  // references to resolve.
  soap_set_imode(soap, SOAP_XML_TREE);
  store_responses(soap);
  soap_set_namespaces(soap, namespaces);
  if (attach_sim(soap, sim) || VeskOnvif_compact_namespaces(soap) || VeskCompanion_register(soap) ||
      register_security(soap)) {
    soap_free(soap);
    return nullptr;
  }
  soap->socket_flags = MSG_NOSIGNAL;
  soap->recv_timeout = options.timeout;
  soap->send_timeout = options.timeout;
  // The connection layer has framed the request already; this is a second
  // fence.  The runtime counts the HTTP head too.
  soap->recv_maxlength = options.max_size + SOAP_BUFLEN;
  soap->maxlevel = kMaxNesting;
  soap->fhead = soap->fdel = soap->fopt = soap->fput = soap->fpatch = method_not_allowed;
  soap->fget = get;
  return soap;
}

ConnectionLimits limits_for(const ServerOptions &options) {
  ConnectionLimits l;
  l.workers = options.workers;
  l.max_connections = options.max_connections;
  l.max_per_peer = options.max_per_peer;
  l.max_requests = options.max_requests;
  l.max_body = options.max_size;
  l.idle_ms = options.timeout * 1000;
  l.head_ms = std::min(options.timeout, kHeadSeconds) * 1000;
  l.body_ms = options.timeout * 1000;
  l.send_ms = options.timeout * 1000;
  return l;
}

// The engines park and resume requests on the connection layer through
// this, never through the layer itself.
class LayerParking final : public Parking {
 public:
  explicit LayerParking(ConnectionLayer &layer) : layer_(layer) {}
  uint64_t park(struct soap *soap, std::function<void()> gone) override {
    return ConnectionLayer::park(soap, std::move(gone), keep_reply(soap));
  }
  bool resume(uint64_t ticket, Send send) override { return layer_.resume(ticket, std::move(send)); }

 private:
  ConnectionLayer &layer_;
};

Server::Server(SimCamera &sim, const ServerOptions &options) : sim_(sim), options_(options) {}

Server::~Server() {
  if (parking_) sim_.serve_through(nullptr);
  stop();
  join();
  layer_.reset();
  if (listen_fd_ >= 0) close(listen_fd_);
}

bool Server::start(std::string *error) {
  SSL_CTX *tls = nullptr;
  if (!options_.tls_certificate.empty() || !options_.tls_key.empty()) {
    if (options_.tls_certificate.empty() || options_.tls_key.empty()) {
      *error = "TLS needs both a certificate and its private key";
      return false;
    }
    if (!(tls = tls_server_context(options_.tls_certificate, options_.tls_key, error))) return false;
  }
  // The layer keeps its own reference.
  struct Release {
    SSL_CTX *ctx;
    ~Release() { SSL_CTX_free(ctx); }
  } release{tls};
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
  raise_descriptor_limit();

  const ServerOptions options = options_;
  SimCamera *sim = &sim_;
  layer_ = std::make_unique<ConnectionLayer>(
      limits_for(options_), [sim, options] { return new_context(*sim, options); },
      [retry = options.element_retry](struct soap *soap) {
        store_responses(soap);
        serve_request(soap, retry);
      });
  if (tls) layer_->use_tls(tls);
  // What cannot block is served by the I/O thread itself (host/net/quick.h).
  layer_->serve_quick(
      [&accounts = sim_.accounts](const ConnectionLayer::Request &request) { return quick_request(request, accounts); });
  if (!layer_->start(listen_fd_, error)) return false;
  // Parked pulls and search results are answered through this layer.
  parking_ = std::make_unique<LayerParking>(*layer_);
  sim_.serve_through(parking_.get());
  return true;
}

std::string Server::url() const {
  bool v6 = options_.host.find(':') != std::string::npos;
  const char *scheme = options_.tls_certificate.empty() ? "http://" : "https://";
  return scheme + (v6 ? "[" + options_.host + "]" : options_.host) + ":" + std::to_string(bound_port_) +
         "/onvif/device_service";
}

void Server::stop() {
  if (layer_) layer_->stop();
}

void Server::join() {
  if (layer_) layer_->join();
}

}  // namespace vesk_camera
