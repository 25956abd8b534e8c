// The camera daemon's server: one listening socket, a pool of worker threads
// with one runtime context each, every connection served by serve_connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct soap;

namespace vesk_camera {

struct ServerOptions {
  std::string host = "127.0.0.1";  // IPv4 or IPv6 literal (no brackets)
  int port = 8080;                 // 0 picks a free port
  int workers = 4;
  int max_requests = 100;          // requests per keep-alive connection, 0 = no limit
  int timeout = 10;                // receive and send timeouts, seconds
  uint64_t max_size = 1 << 20;     // largest request accepted, bytes
};

class Server {
 public:
  explicit Server(const ServerOptions &options);
  ~Server();
  Server(const Server &) = delete;
  Server &operator=(const Server &) = delete;

  // Binds the socket and starts the workers.  On failure returns false with
  // a message in *error.
  bool start(std::string *error);
  // The device service address, "http://HOST:PORT/onvif/device_service".
  std::string url() const;
  // Asks the workers to stop: no connection is accepted any more, idle
  // keep-alive connections are closed, requests in progress finish.  May be
  // called from any thread; returns at once.
  void stop();
  // Waits until every worker has ended.
  void join();

  struct Worker;  // one per thread; defined in server.cpp

 private:
  void run(Worker *worker);
  bool wait_for_request(Worker *worker, bool first);
  static int after_request(struct soap *soap);
  static int parse_header(struct soap *soap, const char *key, const char *value);
  bool clients_waiting() const;

  ServerOptions options_;
  int listen_fd_ = -1;
  int stop_fd_ = -1;             // eventfd, readable once stop() was called
  int bound_port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> idle_workers_{0};  // workers waiting for a connection
  std::vector<Worker *> workers_;
  std::vector<std::thread> threads_;
  std::mutex accept_mutex_;       // one worker at a time waits in accept
};

}  // namespace vesk_camera
