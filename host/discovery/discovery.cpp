// SPDX-License-Identifier: MIT
// The WS-Discovery service: UDP port 3702, the IPv4 group 239.255.255.250
// and the IPv6 group ff02::c, on the interfaces the device service is
// reachable on.  One thread reads datagrams, answers matching probes and
// resolves to their sender, announces the camera with Hello at start (and
// again when its scopes change) and with Bye at stop.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdsoap2.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <thread>

#include "host/discovery/discovery.h"
#include "host/sim/state.h"

namespace vesk_camera {

namespace {

// Replies a second, and bursts: overall, to one sender address, and to one
// sender network (/24, /64).
constexpr vesk_camera::SenderBudgets::Rates kOverallReplies{20, 40};
constexpr vesk_camera::SenderBudgets::Rates kSenderReplies{5, 10};
constexpr vesk_camera::SenderBudgets::Rates kNetworkReplies{10, 20};
constexpr size_t kRecentIds = 32;      // probes remembered to drop their repeats
constexpr int kDatagramsPerWake = 64;  // read per socket before looking at the others
constexpr int kScopeCheckMs = 1000;    // how often a scope change is looked for

uint64_t monotonic_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A local interface the groups are joined on.
struct Interface {
  unsigned index = 0;
  std::string v4;                   // an IPv4 address, dotted
  std::vector<uint32_t> broadcasts;  // its networks' broadcast addresses (host order)
  std::string v6;                   // a global or unique-local IPv6 address
};

// Interfaces that are up and do multicast, loopback aside, each with its
// first address of either family, or `prefer4` / `prefer6` when it has that.
std::vector<Interface> local_interfaces(const std::string &prefer4, const std::string &prefer6) {
  std::vector<Interface> out;
  struct ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (struct ifaddrs *i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || !i->ifa_name) continue;
    if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_MULTICAST) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    unsigned index = if_nametoindex(i->ifa_name);
    if (!index) continue;
    Interface *it = nullptr;
    for (Interface &o : out)
      if (o.index == index) it = &o;
    if (!it) {
      out.push_back({});
      it = &out.back();
      it->index = index;
    }
    char text[INET6_ADDRSTRLEN];
    if (i->ifa_addr->sa_family == AF_INET) {
      const auto *a = reinterpret_cast<const sockaddr_in *>(i->ifa_addr);
      if (!inet_ntop(AF_INET, &a->sin_addr, text, sizeof text)) continue;
      if ((i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr && i->ifa_broadaddr->sa_family == AF_INET)
        it->broadcasts.push_back(ntohl(reinterpret_cast<const sockaddr_in *>(i->ifa_broadaddr)->sin_addr.s_addr));
      if (it->v4.empty() || prefer4 == text) it->v4 = text;
    } else if (i->ifa_addr->sa_family == AF_INET6) {
      const auto *a = reinterpret_cast<const sockaddr_in6 *>(i->ifa_addr);
      // A link-local address needs a zone no client puts in a URL.
      if (IN6_IS_ADDR_LINKLOCAL(&a->sin6_addr)) continue;
      if (!inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text)) continue;
      if (it->v6.empty() || prefer6 == text) it->v6 = text;
    }
  }
  freeifaddrs(list);
  return out;
}

// The name the endpoint address is derived from: the camera, the machine
// it runs on and the port it serves on, so that it survives restarts and
// two cameras never share one.
std::string endpoint_seed(const Camera &camera, const std::string &service_port) {
  std::string machine;
  std::ifstream in("/etc/machine-id");
  if (!std::getline(in, machine) || machine.empty()) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) machine = host;
  }
  return std::string("vesk-camera:") + camera.identity().serial_number + ":" + machine + ":" +
         service_port;
}

std::string current_scopes(const Camera &camera) {
  return camera.visit_scopes([](const std::vector<Scope> &scopes) {
    std::string s;
    for (const Scope &scope : scopes) {
      if (!s.empty()) s += ' ';
      s += scope.uri;
    }
    return s;
  });
}

}  // namespace

struct DiscoveryService::State {
  explicit State(const Camera &camera) : camera(camera) {}
  const Camera &camera;
  DiscoveryOptions options;
  std::string endpoint;
  // Pieces of the device service URL around its host.
  std::string scheme, service_port, path;
  // The listen address when it names one address, else empty (every
  // interface of that family).
  std::string only4, only6;
  bool use4 = false, use6 = false;
  int fd4 = -1, fd6 = -1;
  int wake[2] = {-1, -1};
  int port = 0;
  std::thread thread;
  std::vector<Interface> interfaces;  // joined, for Hello and Bye
  std::vector<uint32_t> broadcasts;
  struct soap *soap = nullptr;
  AppSequence sequence;
  unsigned metadata_version = 1;
  std::string scopes;
  SenderBudgets budget{kOverallReplies, kSenderReplies, kNetworkReplies};
  std::deque<std::string> recent;

  ~State() {
    if (fd4 >= 0) close(fd4);
    if (fd6 >= 0) close(fd6);
    for (int fd : wake)
      if (fd >= 0) close(fd);
    if (soap) soap_free(soap);
  }

  std::string xaddr(const std::string &host, bool v6) const {
    return scheme + "://" + (v6 ? "[" + host + "]" : host) + ":" + service_port + path;
  }

  DiscoveryTarget target(const std::string &xaddrs) const {
    DiscoveryTarget t;
    t.address = endpoint;
    t.scopes = scopes;
    t.xaddrs = xaddrs;
    t.metadata_version = metadata_version;
    return t;
  }

  AppSequence next() {
    ++sequence.message_number;
    return sequence;
  }

  bool open_sockets(std::string *error);
  void announce(bool hello);
  // Takes the camera's scopes now; a change is new metadata, announced.
  void refresh() {
    std::string now = current_scopes(camera);
    if (now == scopes) return;
    scopes = std::move(now);
    ++metadata_version;
    if (options.multicast && camera.discoverable()) announce(true);
  }
  void run();
  void read_socket(int fd, bool v6);
  void answer(int fd, bool v6, const char *data, size_t size, const sockaddr_storage &from, socklen_t from_len,
              const std::string &local);
};

namespace {

bool fail(std::string *error, const std::string &what) {
  *error = "discovery: " + what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool DiscoveryService::State::open_sockets(std::string *error) {
  const int one = 1, zero = 0;
  const std::vector<Interface> all = local_interfaces(only4, only6);
  for (const Interface &i : all) broadcasts.insert(broadcasts.end(), i.broadcasts.begin(), i.broadcasts.end());
  if (use4) {
    fd4 = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd4 < 0) return fail(error, "socket");
    // Other discovery listeners (a second camera) may share the port.
    setsockopt(fd4, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(options.port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    // Without the groups only datagrams to the listen address itself arrive.
    if (!options.multicast && inet_pton(AF_INET, only4.c_str(), &a.sin_addr) != 1) {
      errno = EINVAL;
      return fail(error, "address " + only4);
    }
    if (bind(fd4, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
      return fail(error, "cannot bind UDP port " + std::to_string(options.port));
    setsockopt(fd4, IPPROTO_IP, IP_PKTINFO, &one, sizeof one);
    if (options.multicast) {
      // Only the groups this socket joined, not every group of the machine.
      setsockopt(fd4, IPPROTO_IP, IP_MULTICAST_ALL, &zero, sizeof zero);
      const int ttl = 1;
      setsockopt(fd4, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    }
  }
  if (use6) {
    fd6 = socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd6 < 0) return fail(error, "socket");
    setsockopt(fd6, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd6, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(static_cast<uint16_t>(options.port));
    a.sin6_addr = in6addr_any;
    if (!options.multicast && inet_pton(AF_INET6, only6.c_str(), &a.sin6_addr) != 1) {
      errno = EINVAL;
      return fail(error, "address " + only6);
    }
    if (bind(fd6, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
      return fail(error, "cannot bind UDP port " + std::to_string(options.port));
    setsockopt(fd6, IPPROTO_IPV6, IPV6_RECVPKTINFO, &one, sizeof one);
    if (options.multicast) {
      setsockopt(fd6, IPPROTO_IPV6, IPV6_MULTICAST_ALL, &zero, sizeof zero);
      const int hops = 1;
      setsockopt(fd6, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof hops);
    }
  }
  const int fd = fd4 >= 0 ? fd4 : fd6;
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &len);
  port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&bound)->sin6_port
                                           : reinterpret_cast<sockaddr_in *>(&bound)->sin_port);
  if (!options.multicast) return true;

  // Join on the interfaces that carry the listen address (or all of them).
  for (Interface i : all) {
    bool joined = false;
    if (fd4 >= 0 && !i.v4.empty() && (only4.empty() || i.v4 == only4)) {
      ip_mreqn m{};
      inet_pton(AF_INET, kDiscoveryGroup4, &m.imr_multiaddr);
      m.imr_ifindex = static_cast<int>(i.index);
      if (setsockopt(fd4, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m) == 0) joined = true;
    } else {
      i.v4.clear();
    }
    if (fd6 >= 0 && !i.v6.empty() && (only6.empty() || i.v6 == only6)) {
      ipv6_mreq m{};
      inet_pton(AF_INET6, kDiscoveryGroup6, &m.ipv6mr_multiaddr);
      m.ipv6mr_interface = i.index;
      if (setsockopt(fd6, IPPROTO_IPV6, IPV6_JOIN_GROUP, &m, sizeof m) == 0) joined = true;
    } else {
      i.v6.clear();
    }
    if (joined) interfaces.push_back(i);
  }
  // Serving every address, a machine with no multicast interface yet still
  // answers probes sent to it directly; one named address must be on one.
  if (interfaces.empty() && (!only4.empty() || !only6.empty())) {
    errno = ENODEV;
    return fail(error, "no multicast interface carries " + options.listen_host);
  }
  return true;
}

void DiscoveryService::State::announce(bool hello) {
  for (const Interface &i : interfaces) {
    if (fd4 >= 0 && !i.v4.empty()) {
      std::string id = random_urn_uuid();
      if (id.empty()) return;
      std::string m = hello ? hello_message(target(xaddr(i.v4, false)), id, next())
                            : bye_message(target(""), id, next());
      ip_mreqn via{};
      via.imr_ifindex = static_cast<int>(i.index);
      inet_pton(AF_INET, i.v4.c_str(), &via.imr_address);
      setsockopt(fd4, IPPROTO_IP, IP_MULTICAST_IF, &via, sizeof via);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(kDiscoveryPort);
      inet_pton(AF_INET, kDiscoveryGroup4, &to.sin_addr);
      sendto(fd4, m.data(), m.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&to), sizeof to);
    }
    if (fd6 >= 0 && !i.v6.empty()) {
      std::string id = random_urn_uuid();
      if (id.empty()) return;
      std::string m = hello ? hello_message(target(xaddr(i.v6, true)), id, next())
                            : bye_message(target(""), id, next());
      const unsigned index = i.index;
      setsockopt(fd6, IPPROTO_IPV6, IPV6_MULTICAST_IF, &index, sizeof index);
      sockaddr_in6 to{};
      to.sin6_family = AF_INET6;
      to.sin6_port = htons(kDiscoveryPort);
      to.sin6_scope_id = i.index;
      inet_pton(AF_INET6, kDiscoveryGroup6, &to.sin6_addr);
      sendto(fd6, m.data(), m.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&to), sizeof to);
    }
  }
}

void DiscoveryService::State::answer(int fd, bool v6, const char *data, size_t size, const sockaddr_storage &from,
                                     socklen_t from_len, const std::string &local) {
  if (!camera.discoverable()) return;  // NonDiscoverable: silent
  if (!reply_allowed(reinterpret_cast<const sockaddr *>(&from), from_len, broadcasts)) return;
  // A sender past its budget is not even read: a flood costs little more
  // than its reception.
  if (!budget.allows(reinterpret_cast<const sockaddr *>(&from), from_len, monotonic_ms())) return;
  DiscoveryRequest request;
  if (!read_discovery_request(soap, std::string_view(data, size), &request)) return;
  // A probe sent several times over UDP is answered once.
  for (const std::string &id : recent)
    if (id == request.message_id) return;
  recent.push_back(request.message_id);
  if (recent.size() > kRecentIds) recent.pop_front();
  refresh();  // an answer names the scopes of this moment
  const DiscoveryTarget self = target(xaddr(local, v6));
  if (!discovery_matches(request, self)) return;
  if (!budget.take(reinterpret_cast<const sockaddr *>(&from), from_len, monotonic_ms())) return;
  const std::string id = random_urn_uuid();
  if (id.empty()) return;
  const std::string reply = request.kind == DiscoveryRequest::kProbe
                                ? probe_matches_message(self, id, request.message_id, next())
                                : resolve_matches_message(self, id, request.message_id, next());
  sendto(fd, reply.data(), reply.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&from), from_len);
}

void DiscoveryService::State::read_socket(int fd, bool v6) {
  for (int n = 0; n < kDatagramsPerWake; ++n) {
    char data[kMaxDiscoveryDatagram];
    alignas(cmsghdr) char control[256];
    sockaddr_storage from{};
    iovec iov{data, sizeof data};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t got = recvmsg(fd, &msg, MSG_DONTWAIT);
    if (got < 0) return;  // drained (or an error the next wake sees again)
    if (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) continue;  // longer than any probe: dropped unread
    // Where the datagram arrived: the interface and local address.
    unsigned index = 0;
    std::string local;
    bool to_group = false;
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      char text[INET6_ADDRSTRLEN];
      if (!v6 && c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
        in_pktinfo info;
        std::memcpy(&info, CMSG_DATA(c), sizeof info);
        index = static_cast<unsigned>(info.ipi_ifindex);
        to_group = IN_MULTICAST(ntohl(info.ipi_addr.s_addr));
        if (inet_ntop(AF_INET, &info.ipi_spec_dst, text, sizeof text)) local = text;
      } else if (v6 && c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_PKTINFO) {
        in6_pktinfo info;
        std::memcpy(&info, CMSG_DATA(c), sizeof info);
        index = info.ipi6_ifindex;
        to_group = IN6_IS_ADDR_MULTICAST(&info.ipi6_addr);
        if (!to_group && inet_ntop(AF_INET6, &info.ipi6_addr, text, sizeof text)) local = text;
      }
    }
    const std::string &only = v6 ? only6 : only4;
    if (!only.empty()) {
      // Serving one address: answered only on its interface, naming it.
      if (options.multicast) {
        bool ours = false;
        for (const Interface &i : interfaces)
          ours = ours || (i.index == index && !(v6 ? i.v6 : i.v4).empty());
        if (!ours || (!to_group && local != only)) continue;
      }
      local = only;
    } else if (v6 && local.empty()) {
      for (const Interface &i : interfaces)
        if (i.index == index) local = i.v6;
    }
    if (local.empty()) continue;
    answer(fd, v6, data, static_cast<size_t>(got), from, msg.msg_namelen, local);
  }
}

void DiscoveryService::State::run() {
  uint64_t last_check = monotonic_ms();
  bool announced = camera.discoverable();  // the last of Hello (true) or Bye sent
  for (;;) {
    pollfd fds[3] = {{wake[0], POLLIN, 0}, {fd4, POLLIN, 0}, {fd6, POLLIN, 0}};
    int rc = poll(fds, 3, kScopeCheckMs);
    if (rc < 0 && errno != EINTR) break;
    if (fds[0].revents) break;
    if (fd4 >= 0 && (fds[1].revents & POLLIN)) read_socket(fd4, false);
    if (fd6 >= 0 && (fds[2].revents & POLLIN)) read_socket(fd6, true);
    const uint64_t now = monotonic_ms();
    if (now - last_check >= kScopeCheckMs) {
      last_check = now;
      refresh();
    }
    // The discovery mode switched: Bye going silent, Hello coming back.
    if (camera.discoverable() != announced) {
      announced = !announced;
      if (options.multicast) announce(announced);
    }
  }
  if (options.multicast && announced) announce(false);
}

DiscoveryService::DiscoveryService(const Camera &camera) : camera_(camera) {}

DiscoveryService::~DiscoveryService() { stop(); }

bool DiscoveryService::start(const DiscoveryOptions &options, std::string *error) {
  if (state_) {
    *error = "discovery: already started";
    return false;
  }
  auto s = std::make_unique<State>(camera_);
  s->options = options;
  // scheme://authority/path, the port last in the authority.
  const std::string &url = options.service_url;
  size_t scheme_end = url.find("://");
  size_t path_start = scheme_end == std::string::npos ? std::string::npos : url.find('/', scheme_end + 3);
  size_t colon = path_start == std::string::npos ? std::string::npos : url.rfind(':', path_start);
  if (path_start == std::string::npos || colon == std::string::npos || colon < scheme_end + 3 ||
      colon + 1 >= path_start || url.find(']', colon) != std::string::npos) {
    *error = "discovery: cannot take the port from " + url;
    return false;
  }
  s->scheme = url.substr(0, scheme_end);
  s->service_port = url.substr(colon + 1, path_start - colon - 1);
  s->path = url.substr(path_start);

  // The listen address in the form the interface list writes it.
  in_addr a4;
  in6_addr a6;
  char text[INET6_ADDRSTRLEN];
  if (inet_pton(AF_INET, options.listen_host.c_str(), &a4) == 1) {
    s->use4 = true;
    if (a4.s_addr != htonl(INADDR_ANY) && inet_ntop(AF_INET, &a4, text, sizeof text)) s->only4 = text;
  } else if (inet_pton(AF_INET6, options.listen_host.c_str(), &a6) == 1) {
    s->use6 = true;
    if (IN6_IS_ADDR_UNSPECIFIED(&a6)) {
      s->use4 = true;  // "::" serves IPv4 clients too
    } else if (inet_ntop(AF_INET6, &a6, text, sizeof text)) {
      s->only6 = text;
    }
  } else {
    *error = "discovery: not an address: " + options.listen_host;
    return false;
  }
  if (!options.endpoint.empty()) {
    if (!valid_urn_uuid(options.endpoint)) {
      *error = "discovery: the endpoint address must be urn:uuid:UUID: " + options.endpoint;
      return false;
    }
    s->endpoint = options.endpoint;
    for (char &c : s->endpoint)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  } else {
    s->endpoint = named_urn_uuid(endpoint_seed(camera_, s->service_port));
    if (s->endpoint.empty()) {
      *error = "discovery: cannot derive an endpoint address (give one with --discovery-uuid)";
      return false;
    }
  }
  s->soap = new_discovery_context();
  if (!s->soap) {
    *error = "discovery: out of memory";
    return false;
  }
  if (pipe2(s->wake, O_CLOEXEC | O_NONBLOCK) != 0) return fail(error, "pipe");
  if (!s->open_sockets(error)) return false;
  s->sequence.instance_id = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  s->scopes = current_scopes(camera_);
  if (options.multicast && camera_.discoverable()) s->announce(true);
  State *raw = s.get();
  s->thread = std::thread([raw] { raw->run(); });
  state_ = std::move(s);
  return true;
}

void DiscoveryService::stop() {
  if (!state_) return;
  const char byte = 1;
  ssize_t ignored = write(state_->wake[1], &byte, 1);
  (void)ignored;
  if (state_->thread.joinable()) state_->thread.join();
  state_.reset();
}

const std::string &DiscoveryService::endpoint() const {
  static const std::string none;
  return state_ ? state_->endpoint : none;
}

int DiscoveryService::port() const { return state_ ? state_->port : 0; }

}  // namespace vesk_camera
