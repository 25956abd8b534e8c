// vesk-camera: the reference camera daemon, a simulated camera served over
// ONVIF by libvesk_server.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/auth/auth.h"
#include "host/discovery/discovery.h"
#include "host/net/dispatch.h"
#include "host/sim/events_engine.h"
#include "host/sim/search_engine.h"
#include "host/stream/rtsp.h"
#include "host/stream/rtsp_sanitizer.h"
#include "host/net/server.h"
#include "vesk/wsse.h"

namespace {

const char kUsage[] =
    "usage: vesk-camera [options]\n"
    "  --listen HOST:PORT   address to serve on (default 127.0.0.1:8080; IPv6 as [::1]:8080;\n"
    "                       port 0 picks a free one)\n"
    "  --workers N          worker threads running requests (default 4); connections waiting\n"
    "                       for a request, or still sending one, hold none\n"
    "  --max-requests N     requests per keep-alive connection, 0 = no limit (default 100)\n"
    "  --timeout SECONDS    how long a connection may wait idle, a request body take to arrive\n"
    "                       and a response wait for the client (default 10); a request head\n"
    "                       must arrive within 5 seconds or this, whichever is shorter\n"
    "  --max-size BYTES     largest request body accepted (default 65536: every ONVIF request\n"
    "                       fits with room to spare; larger ones get HTTP 413)\n"
    "  --max-connections N  open connections in all (default 4096); when full, the one that\n"
    "                       has waited longest for a request is closed for a new one\n"
    "  --max-per-peer N     open connections of one client address (default 256)\n"
    "  --tls-cert FILE --tls-key FILE\n"
    "                       serve HTTPS (TLS 1.2 or later) instead of HTTP, with the PEM\n"
    "                       certificate chain (the camera's certificate first) and its\n"
    "                       unencrypted PEM private key; the addresses the camera hands\n"
    "                       out are https ones\n"
    "  --user NAME --password TEXT [--level LEVEL]\n"
    "                       a user allowed to call protected operations (repeatable);\n"
    "                       LEVEL is Administrator (default), Operator or User\n"
    "  --users FILE         users from a file of name:password[:level] lines\n"
    "                       (without users every request is served anonymously)\n"
    "  --replay-cache N     password digest tokens remembered against replays (default 16384,\n"
    "                       about 100 bytes each); each is kept until it goes stale (9 minutes),\n"
    "                       and while the cache is full new tokens are refused\n"
    "  --allow-reroute URL-PREFIX\n"
    "                       WS-Addressing replies and faults may be sent to ReplyTo and FaultTo\n"
    "                       endpoints on this prefix's host and port, under its path, e.g.\n"
    "                       http://192.0.2.5:8080/ (repeatable; without it nothing is rerouted)\n"
    "  --allow-consumer URL-PREFIX\n"
    "                       event notifications may be pushed only to consumers on this prefix's\n"
    "                       host and port, under its path (repeatable); a host name in it is\n"
    "                       looked up at each push and must give ordinary unicast addresses.\n"
    "                       Without it (changed default) only consumers whose host is an ordinary\n"
    "                       unicast IP address, written plainly (192.0.2.5, [2001:db8::5]): no\n"
    "                       names, loopback, link-local, multicast, broadcast or camera addresses\n"
    "  --push-to-subscriber-only\n"
    "                       a consumer must be on the address its subscriber calls from\n"
    "  --no-discovery       not discoverable: no WS-Discovery (by default the camera answers\n"
    "                       probes on UDP 3702 and announces itself, unless it serves on a\n"
    "                       loopback address, which no other machine could reach)\n"
    "  --discovery-uuid UUID\n"
    "                       the endpoint address discovery names the camera by, urn:uuid:UUID\n"
    "                       (default: derived from the machine and the port served on)\n"
    "  --search-step MS     how long one step of the simulated recording index scan takes\n"
    "                       (default 100); each step finds one more recording or 50 more\n"
    "                       events of a search, so result requests may wait for them\n"
    "  --rtsp-port N        port of the RTSP stream at each profile's stream URI (default 8554;\n"
    "                       0 picks a free one), on the --listen address; needs the same\n"
    "                       credentials as the services when users are configured\n"
    "  --no-rtsp            serve no stream: stream URIs still name the RTSP port, 8554 for 0\n"
    "                       (also what a build without GStreamer's RTSP server does)\n"
    "  --no-element-retry   refuse a request whose SOAP action names no operation\n"
    "                       instead of dispatching it again by its body element\n"
    "  --help               show this help\n";

bool number(const char *text, long long min, long long max, long long *out) {
  if (!text || !*text) return false;
  char *end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (errno || *end || v < min || v > max) return false;
  *out = v;
  return true;
}

// HOST:PORT, with the host of an IPv6 address in brackets.
bool listen_address(const std::string &text, vesk_camera::ServerOptions *o) {
  std::string host, port;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || text.find(':') != colon) return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  long long p;
  if (host.empty() || !number(port.c_str(), 0, 65535, &p)) return false;
  o->host = host;
  o->port = static_cast<int>(p);
  return true;
}

int usage_error(const char *message, const char *arg) {
  std::fprintf(stderr, "vesk-camera: %s%s%s\n%s", message, arg ? ": " : "", arg ? arg : "", kUsage);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  vesk_camera::ServerOptions options;
  bool discovery = true;
  std::string discovery_uuid;
  int rtsp_port = vesk_camera::kDefaultRtspPort;
  bool rtsp = vesk_camera::stream_built();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long n;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--listen") {
      if (!value || !listen_address(value, &options)) return usage_error("bad --listen", value);
    } else if (arg == "--workers") {
      if (!number(value, 1, 1024, &n)) return usage_error("bad --workers", value);
      options.workers = static_cast<int>(n);
    } else if (arg == "--search-step") {
      if (!number(value, 0, 86400000, &n)) return usage_error("bad --search-step", value);
      vesk_camera::SearchEngine::instance().set_step(std::chrono::milliseconds(n));
    } else if (arg == "--max-requests") {
      if (!number(value, 0, 1000000, &n)) return usage_error("bad --max-requests", value);
      options.max_requests = static_cast<int>(n);
    } else if (arg == "--timeout") {
      if (!number(value, 1, 3600, &n)) return usage_error("bad --timeout", value);
      options.timeout = static_cast<int>(n);
    } else if (arg == "--max-connections") {
      if (!number(value, 1, 1000000, &n)) return usage_error("bad --max-connections", value);
      options.max_connections = static_cast<int>(n);
    } else if (arg == "--max-per-peer") {
      if (!number(value, 1, 1000000, &n)) return usage_error("bad --max-per-peer", value);
      options.max_per_peer = static_cast<int>(n);
    } else if (arg == "--max-size") {
      if (!number(value, 1024, 1LL << 30, &n)) return usage_error("bad --max-size", value);
      options.max_size = static_cast<uint64_t>(n);
    } else if (arg == "--replay-cache") {
      if (!number(value, 1, 1LL << 26, &n)) return usage_error("bad --replay-cache", value);
      soap_wsse_set_replay_cache_limit(static_cast<size_t>(n));
    } else if (arg == "--tls-cert") {
      if (!value || !*value) return usage_error("--tls-cert needs a file", nullptr);
      options.tls_certificate = value;
    } else if (arg == "--tls-key") {
      if (!value || !*value) return usage_error("--tls-key needs a file", nullptr);
      options.tls_key = value;
    } else if (arg == "--user") {
      // --user NAME --password TEXT [--level LEVEL]: four or six words.
      if (!value || !*value || i + 3 >= argc || std::strcmp(argv[i + 2], "--password") != 0)
        return usage_error("--user NAME needs --password TEXT after it", value);
      std::string why;
      const char *level = "Administrator";
      int skip = 2;  // past --password TEXT; the loop steps over NAME
      if (i + 5 < argc && !std::strcmp(argv[i + 4], "--level")) {
        level = argv[i + 5];
        skip = 4;
      }
      if (!vesk_camera::add_user(value, argv[i + 3], level, &why)) return usage_error("bad --user", why.c_str());
      i += skip;
    } else if (arg == "--password") {
      return usage_error("--password must follow --user NAME", nullptr);
    } else if (arg == "--level") {
      return usage_error("--level must follow --user NAME --password TEXT", nullptr);
    } else if (arg == "--users") {
      std::string why;
      if (!value || !vesk_camera::load_users(value, &why)) return usage_error("bad --users", value ? why.c_str() : nullptr);
    } else if (arg == "--allow-reroute") {
      if (!value || !*value) return usage_error("--allow-reroute needs a URL prefix", nullptr);
      if (!vesk_camera::allow_reroute(value))
        return usage_error("--allow-reroute needs http://HOST[:PORT][/PATH] (no '@', '\\', '#' or white space)", value);
    } else if (arg == "--allow-consumer") {
      if (!value || !vesk_camera::allow_consumer(value))
        return usage_error("--allow-consumer needs http://HOST[:PORT][/PATH] (no '@', '\\', '#' or white space)",
                           value);
    } else if (arg == "--push-to-subscriber-only") {
      vesk_camera::set_consumers_subscriber_only(true);
      continue;  // takes no value
    } else if (arg == "--no-discovery") {
      discovery = false;
      continue;  // takes no value
    } else if (arg == "--discovery-uuid") {
      if (!value || !vesk_camera::valid_urn_uuid(value))
        return usage_error("--discovery-uuid needs urn:uuid:UUID", value);
      discovery_uuid = value;
    } else if (arg == "--rtsp-port") {
      if (!number(value, 0, 65535, &n)) return usage_error("bad --rtsp-port", value);
      rtsp_port = static_cast<int>(n);
    } else if (arg == "--no-rtsp") {
      rtsp = false;
      continue;  // takes no value
    } else if (arg == "--no-element-retry") {
      vesk_camera::set_element_retry(false);
      continue;  // takes no value
    } else {
      return usage_error("unknown option", argv[i]);
    }
    ++i;
  }

  // SIGINT and SIGTERM are taken by sigwait below; every thread started
  // from here on inherits the blocked mask.
  signal(SIGPIPE, SIG_IGN);
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  if (options.tls_certificate.empty() != options.tls_key.empty())
    return usage_error("--tls-cert and --tls-key go together", nullptr);
  vesk_camera::Server server(options);
  std::string error;
  if (!server.start(&error)) {
    std::fprintf(stderr, "vesk-camera: %s\n", error.c_str());
    return 1;
  }
  vesk_camera::DiscoveryService discovery_service;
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
    std::fprintf(stderr, "vesk-camera: discoverable as %s on UDP port %d\n", discovery_service.endpoint().c_str(),
                 discovery_service.port());
  }
  if (!vesk_camera::has_users())
    std::fprintf(stderr, "vesk-camera: no users configured: serving every request anonymously\n");
  // Without a stream, port 0 has nothing to pick: the URIs name the default.
  vesk_camera::set_rtsp_port(rtsp || rtsp_port ? rtsp_port : vesk_camera::kDefaultRtspPort);
  vesk_camera::RtspServer stream;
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
  if (stdout_flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, stdout_flags);
  return 0;
}
