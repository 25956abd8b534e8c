// SPDX-License-Identifier: MIT
// The camera daemon's server: one listening socket served by the connection
// layer (host/net/connection.h), whose workers run each complete request on a
// runtime context set up by new_context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/net/connection.h"

struct soap;

namespace vesk_camera {

class SimCamera;

struct ServerOptions {
  std::string host = "127.0.0.1";  // IPv4 or IPv6 literal (no brackets)
  int port = 8080;                 // 0 picks a free port
  int workers = 4;                 // threads running requests
  int max_requests = 100;          // requests per keep-alive connection, 0 = no limit
  int timeout = 10;                // seconds a connection may idle, a body take, a response wait
  uint64_t max_size = 64 << 10;    // largest request body accepted, bytes
  int max_connections = 4096;      // open connections in all
  int max_per_peer = 256;          // open connections of one client address
  // Serving over TLS (1.2 or later) when both are set: PEM files of the
  // certificate chain and of its unencrypted private key.
  std::string tls_certificate;
  std::string tls_key;
  // A request whose action matches no operation is dispatched once more by
  // its body element (host/net/dispatch.h).
  bool element_retry = true;
};

// A runtime context set up the way the camera serves requests: namespaces,
// WS-Security, modes, limits, the HTTP method hooks, and the simulated
// camera `sim` its handlers serve (host/sim/camera.h).  Null when out of
// memory or when a plugin cannot be registered.
struct soap *new_context(SimCamera &sim, const ServerOptions &options);

class Server {
 public:
  // Serves `sim`, which outlives the server.
  Server(SimCamera &sim, const ServerOptions &options);
  ~Server();
  Server(const Server &) = delete;
  Server &operator=(const Server &) = delete;

  // Binds the socket and starts the connection layer.  On failure returns
  // false with a message in *error.
  bool start(std::string *error);
  // The device service address, "http://HOST:PORT/onvif/device_service"
  // (https when serving over TLS).
  std::string url() const;
  // The port it listens on (after start: the kernel's pick for port 0).
  int port() const { return bound_port_; }
  // No connection is accepted any more, connections waiting for a request
  // are closed, requests in progress finish.  May be called from any
  // thread; returns at once.
  void stop();
  // Waits until the layer's threads have ended.
  void join();
  // The layer, for parking a context and resuming it (after start).
  ConnectionLayer &layer() { return *layer_; }

 private:
  SimCamera &sim_;
  ServerOptions options_;
  int listen_fd_ = -1;
  int bound_port_ = 0;
  std::unique_ptr<ConnectionLayer> layer_;
  std::unique_ptr<class LayerParking> parking_;
};

// The layer's bounds for these options.
ConnectionLimits limits_for(const ServerOptions &options);

}  // namespace vesk_camera
