// SPDX-License-Identifier: MIT
// vesk-camera: the reference camera daemon, a simulated camera served over
// ONVIF by libvesk_server.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/auth/auth.h"
#include "host/discovery/discovery.h"
#include "host/net/dispatch.h"
#include "host/sim/camera.h"
#include "host/sim/persist.h"
#include "host/stream/rtsp.h"
#include "host/stream/rtsp_sanitizer.h"
#include "host/net/server.h"
#include "host/options.h"
#include "vesk/wsse.h"

namespace {

int usage_error(const std::string &line) {
  std::fprintf(stderr, "vesk-camera: %s (see --help)\n", line.c_str());
  return 2;
}

// Checks what the command line set and completes the camera's options with
// the users it names (*sim, from sim_options); hands the replay cache its
// bounds.  Returns 0, or the exit code after an error line.
int apply(const vesk_camera::CameraOptions &o, vesk_camera::SimOptions *sim) {
  std::string why;
  vesk_camera::UserTable &users = sim->accounts.users;
  for (const vesk_camera::UserOption &u : o.users)
    if (!vesk_camera::add_user(users, u.name, u.password, u.level, &why)) return usage_error("bad --user: " + why);
  for (const std::string &file : o.users_files)
    if (!vesk_camera::load_users(users, file, &why)) return usage_error("bad --users: " + why);
  for (const std::string &prefix : o.allow_reroute)
    if (!vesk_camera::reroute_prefix_valid(prefix)) return usage_error("bad --allow-reroute: " + prefix);
  for (const std::string &prefix : o.allow_consumer)
    if (!vesk_camera::consumer_prefix_valid(prefix)) return usage_error("bad --allow-consumer: " + prefix);
  if (o.replay_cache) soap_wsse_set_replay_cache_limit(o.replay_cache);
  if (o.replay_cache_bytes) soap_wsse_set_replay_cache_bytes(o.replay_cache_bytes);
  if (soap_wsse_set_replay_shares(o.replay_share, o.replay_reserve))
    return usage_error("bad --replay-share or --replay-reserve");
  if (!vesk_camera::valid_shares({o.user_share, o.admin_reserve}))
    return usage_error("bad --user-share or --admin-reserve");
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  vesk_camera::CameraOptions camera;
  switch (vesk_camera::parse_options(argc, argv, &camera, stdout, stderr)) {
    case vesk_camera::ParseOutcome::run:
      break;
    case vesk_camera::ParseOutcome::exit:
      return 0;
    case vesk_camera::ParseOutcome::error:
      return 2;
  }
  vesk_camera::SimOptions sim_options = vesk_camera::sim_options(camera);
  if (int code = apply(camera, &sim_options)) return code;
  // The simulated camera, whole, from its options (its accounts among them):
  // everything below serves it.
  vesk_camera::SimCamera sim(sim_options);
  vesk_camera::ServerOptions options = camera.server;
  options.element_retry = camera.element_retry;
  const bool discovery = camera.discovery;
  const std::string &discovery_uuid = camera.discovery_uuid;
  const int rtsp_port = camera.rtsp_port;
  const bool rtsp = camera.rtsp;

  // SIGINT and SIGTERM are taken by sigwait below; every thread started
  // from here on inherits the blocked mask.
  signal(SIGPIPE, SIG_IGN);
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  std::string error;
  // The settings file is read before anything is served, and refused whole:
  // a camera never starts on settings it did not keep.
  if (!camera.state_file.empty()) {
    if (!vesk_camera::load_state(sim, camera.state_file, &error)) {
      std::fprintf(stderr, "vesk-camera: cannot start: state file %s %s\n", camera.state_file.c_str(), error.c_str());
      return 1;
    }
    if (!sim.writer.start(camera.state_file, &error)) {
      std::fprintf(stderr, "vesk-camera: cannot start: state file %s %s\n", camera.state_file.c_str(), error.c_str());
      return 1;
    }
  }
  vesk_camera::Server server(sim, options);
  if (!server.start(&error)) {
    std::fprintf(stderr, "vesk-camera: %s\n", error.c_str());
    return 1;
  }
  vesk_camera::DiscoveryService discovery_service(sim.camera);
  if (discovery && vesk_camera::discoverable_by_default(options.host)) {
    vesk_camera::DiscoveryOptions d;
    d.listen_host = options.host;
    d.service_url = server.url();
    d.endpoint = discovery_uuid;
    if (!discovery_service.start(d, &error)) {
      std::fprintf(stderr, "vesk-camera: %s (--no-discovery runs without it)\n", error.c_str());
      server.stop();
      server.join();
      return 1;
    }
    sim.camera.set_discovery_endpoint(discovery_service.endpoint());
    std::fprintf(stderr, "vesk-camera: discoverable as %s on UDP port %d\n", discovery_service.endpoint().c_str(),
                 discovery_service.port());
  }
  if (!sim.accounts.has_users())
    std::fprintf(stderr, "vesk-camera: no users configured: serving every request anonymously\n");
  if (camera.cleartext_passwords && options.tls_certificate.empty())
    std::fprintf(stderr,
                 "vesk-camera: warning: --allow-cleartext-passwords: HTTP Basic and PasswordText passwords are "
                 "accepted on plain HTTP, where anyone on the network path can read them\n");
  vesk_camera::RtspServer stream(sim);
  if (rtsp && !stream.start(options.host, rtsp_port, &error)) {
    std::fprintf(stderr, "vesk-camera: %s\n", error.c_str());
    server.stop();
    server.join();
    return 1;
  }
  std::printf("listening on %s\n", server.url().c_str());
  if (rtsp) {
    bool v6 = options.host.find(':') != std::string::npos;
    std::printf("streaming on rtsp://%s%s%s:%d%s<profile>\n", v6 ? "[" : "", options.host.c_str(), v6 ? "]" : "",
                stream.port(), vesk_camera::kStreamPath);
  } else if (!vesk_camera::stream_built()) {
    std::fprintf(stderr, "vesk-camera: built without GStreamer's RTSP server: no stream at the stream URIs\n");
  }
  std::fflush(stdout);
  // From here no worker ever waits for standard output: a reader that
  // stops draining it costs lines, not requests.  The flag is shared with
  // whoever else holds the output (a terminal, the parent's pipe): put
  // back at exit.
  const int stdout_flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (stdout_flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, stdout_flags | O_NONBLOCK);

  int sig = 0;
  while (sigwait(&stop_signals, &sig) != 0) {
  }
  discovery_service.stop();  // Bye while the service still answers
  stream.stop();
  server.stop();
  server.join();
  sim.writer.stop();  // what is still pending
  if (stdout_flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, stdout_flags);
  return 0;
}
