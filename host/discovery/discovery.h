// SPDX-License-Identifier: MIT
// WS-Discovery for the camera: the messages (Probe and Resolve read, their
// matches, Hello and Bye written) and the UDP service on port 3702 that
// answers multicast probes and announces the camera.  The service runs on a
// thread of its own, beside the SOAP server; everything a datagram carries is
// checked before anything is answered, and an answer only ever goes back to
// the unicast address and port the datagram came from.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct soap;

namespace vesk_camera {

class Camera;

inline constexpr const char kDiscoveryNamespace[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery";
inline constexpr const char kDiscoveryAddressing[] = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
inline constexpr int kDiscoveryPort = 3702;
inline constexpr const char kDiscoveryGroup4[] = "239.255.255.250";
inline constexpr const char kDiscoveryGroup6[] = "ff02::c";
// The largest datagram read; longer ones are dropped unread.  Probes are a
// few hundred bytes.
inline constexpr size_t kMaxDiscoveryDatagram = 8192;

// What the camera says about itself.
struct DiscoveryTarget {
  std::string address;  // endpoint reference address, "urn:uuid:..."
  std::string scopes;   // scope URIs, space separated
  std::string xaddrs;   // device service addresses, space separated
  unsigned metadata_version = 1;
};

// A qualified name with its prefix resolved.
struct QualifiedName {
  std::string ns, name;
  bool operator==(const QualifiedName &) const = default;
};

// A request that passed every check.
struct DiscoveryRequest {
  enum Kind { kProbe, kResolve } kind = kProbe;
  std::string message_id;
  // Probe: the types and scopes asked for (empty: any) and the scope rule.
  std::vector<QualifiedName> types;
  std::vector<std::string> scopes;
  std::string match_by;
  // Resolve: the endpoint address asked for.
  std::string address;
};

// The scope rules understood; a probe naming another one matches nothing.
inline constexpr const char kMatchByUri[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/rfc2396";
inline constexpr const char kMatchByUri3986[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/rfc3986";
inline constexpr const char kMatchByString[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/strcmp0";

// Reads a datagram as a Probe or Resolve.  False for anything else: not XML,
// not a SOAP 1.2 envelope, another action, a header block it must but cannot
// understand, a missing or unusable MessageID, a body that does not match
// its action, limits exceeded.  `soap` is a context of new_discovery_context.
bool read_discovery_request(struct soap *soap, std::string_view datagram, DiscoveryRequest *out);
struct soap *new_discovery_context();

// Whether the camera answers the request: a probe whose types are all the
// camera's and whose scopes all match one of the camera's, or a resolve of
// the camera's own address.
bool discovery_matches(const DiscoveryRequest &request, const DiscoveryTarget &target);
// One scope rule: whether probe scope `want` matches camera scope `have`.
// The URI rule compares scheme and authority without case and the path
// segment by segment, `want`'s segments a prefix of `have`'s.
bool scope_matches(std::string_view want, std::string_view have, std::string_view match_by);

// The camera's types, as they are written and as they are probed for.
std::vector<QualifiedName> discovery_types();

// Message numbering: one instance id per run of the service, every message
// sent numbered in order.
struct AppSequence {
  uint32_t instance_id = 0;
  uint32_t message_number = 0;
};

// The messages the camera sends.  `message_id` is the message's own id
// ("urn:uuid:...").
std::string probe_matches_message(const DiscoveryTarget &target, const std::string &message_id,
                                  const std::string &relates_to, const AppSequence &sequence);
std::string resolve_matches_message(const DiscoveryTarget &target, const std::string &message_id,
                                    const std::string &relates_to, const AppSequence &sequence);
std::string hello_message(const DiscoveryTarget &target, const std::string &message_id, const AppSequence &sequence);
std::string bye_message(const DiscoveryTarget &target, const std::string &message_id, const AppSequence &sequence);

// A fresh random "urn:uuid:..." (version 4); empty when the random source
// fails (nothing is then sent).
std::string random_urn_uuid();
// A name-based "urn:uuid:..." (version 5) from `name`: the same name gives
// the same address on every start.  Empty when the digest fails.
std::string named_urn_uuid(std::string_view name);
// Whether `text` is "urn:uuid:" and a UUID in its canonical form.
bool valid_urn_uuid(std::string_view text);

// Whether a reply may go to the sender of a datagram: a unicast address and
// a port other than 0.  Multicast, broadcast and unspecified sources, and
// `broadcasts` (the local networks' broadcast addresses), are refused.
bool reply_allowed(const struct sockaddr *sender, socklen_t length,
                   const std::vector<uint32_t> &broadcasts = {});

// Replies allowed per second, with a burst: a flood of probes costs a
// bounded stream of answers.  `now_ms` is a monotonic clock.
class ReplyBudget {
 public:
  ReplyBudget(unsigned per_second, unsigned burst) : rate_(per_second), burst_(burst), tokens_(burst * 1000ULL) {}
  // Takes one reply when there is one.
  bool take(uint64_t now_ms);
  // Whether there is one, taking nothing.
  bool available(uint64_t now_ms);
  // Whether the budget is back to its whole burst: it would be the same
  // made anew.
  bool full(uint64_t now_ms);

 private:
  void refill(uint64_t now_ms);
  unsigned rate_, burst_;
  uint64_t tokens_;  // thousandths of a reply
  uint64_t last_ms_ = 0;
  bool started_ = false;
};

// The replies the camera may send, overall and to each sender: a reply
// costs the overall budget, the budget of the sender's address and that of
// its network (the /24 of an IPv4 address, the /64 of an IPv6 one), and goes
// out only when all three have it, so that one flooder (or one network of
// them) spends its own budgets and leaves the overall one to everybody
// else.  Senders are remembered in a bounded table; when it is full, one
// whose budget has filled up again goes, else the one heard from longest
// ago.
class SenderBudgets {
 public:
  struct Rates {
    unsigned per_second, burst;
  };
  SenderBudgets(Rates overall, Rates sender, Rates network, size_t slots = 256);
  // Takes a reply to `sender` when all three budgets have one.
  bool take(const struct sockaddr *sender, socklen_t length, uint64_t now_ms) {
    return spend(sender, length, now_ms, true);
  }
  // Whether they have, taking nothing: a datagram that could not be
  // answered anyway is dropped before it is read.
  bool allows(const struct sockaddr *sender, socklen_t length, uint64_t now_ms) {
    return spend(sender, length, now_ms, false);
  }

 private:
  struct Slot {
    unsigned char key[17];  // family, then the address or network bytes
    ReplyBudget budget;
    uint64_t heard_ms;
  };
  bool spend(const struct sockaddr *sender, socklen_t length, uint64_t now_ms, bool take);
  // The slot of `key`, made (in place of another than `keep`) when it has none.
  Slot &slot(const unsigned char key[17], Rates rates, uint64_t now_ms, const Slot *keep);
  ReplyBudget overall_;
  Rates sender_, network_;
  size_t slots_;
  std::vector<Slot> table_;  // never past slots_: references to slots stay good
};

struct DiscoveryOptions {
  // The address the device service is served on (as --listen took it) and
  // its URL (Server::url()): XAddrs take its scheme, port and path, with the
  // address the probe reached the camera on.
  std::string listen_host;
  std::string service_url;
  std::string endpoint;  // "urn:uuid:..."; empty: derived from the machine and service port
  int port = kDiscoveryPort;
  // Join the multicast groups and send Hello and Bye.  Off, the service only
  // answers datagrams sent to its own address (used by tests on loopback).
  bool multicast = true;
};

// The UDP service.  start binds and starts the thread (after a Hello);
// stop sends Bye and ends it.
class DiscoveryService {
 public:
  // Announces `camera`'s scopes; the camera outlives the service.
  explicit DiscoveryService(const Camera &camera);
  ~DiscoveryService();
  DiscoveryService(const DiscoveryService &) = delete;
  DiscoveryService &operator=(const DiscoveryService &) = delete;

  bool start(const DiscoveryOptions &options, std::string *error);
  void stop();
  // The endpoint address the camera goes by, and the UDP port bound (after start).
  const std::string &endpoint() const;
  int port() const;

 private:
  const Camera &camera_;
  struct State;
  std::unique_ptr<State> state_;
};

// Whether a camera serving on `listen_host` is discoverable by default: not
// when it serves on loopback only, where no other machine could reach the
// addresses it would announce.
bool discoverable_by_default(const std::string &listen_host);

}  // namespace vesk_camera
