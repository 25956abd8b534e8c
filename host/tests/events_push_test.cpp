// SPDX-License-Identifier: MIT
// Pushed notifications against consumers that fight back: one that never
// answers and one that trickles its answer a byte at a time hold only their
// own push, for its one deadline, while a good consumer and another
// client's parked pull hear of an event at once; a consumer that cannot
// keep up loses its oldest messages, counted, with one push in flight.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/auth/auth.h"
#include "host/net/push.h"
#include "host/net/server.h"
#include "host/sim/events_engine.h"
#include "host/sim/relays.h"
#include "host/sim/reset.h"
#include "host/tests/support.h"

using namespace vesk_test;
using vesk_camera::EventEngine;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kXmlns =
    " xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\" xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\""
    " xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\"";
constexpr const char kRelayFilter[] =
    "<wsnt:Filter><wsnt:TopicExpression Dialect=\"http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet\">"
    "tns1:Device/Trigger/Relay</wsnt:TopicExpression></wsnt:Filter>";

// A consumer on a free loopback port, serving one connection at a time:
// good ones answer 202 once the request is in, silent ones read it and say
// nothing, trickling ones answer one byte every 100 ms, an interim status
// whose head never ends.
class Consumer {
 public:
  enum Mode { kGood, kSilent, kTrickle };
  explicit Consumer(Mode mode) : mode_(mode) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && listen(fd_, 16) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &length) == 0)
      port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~Consumer() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/consumer"; }
  std::string prefix() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  struct Arrival {
    Clock::time_point at;
    std::string request;
  };
  // The first request holding `text`, waiting up to `ms` for it.
  std::optional<Arrival> wait_for(const std::string &text, int ms) {
    std::unique_lock<std::mutex> lock(m_);
    std::optional<Arrival> found;
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
      for (const Arrival &a : arrivals_)
        if (a.request.find(text) != std::string::npos) found = a;
      return found.has_value();
    });
    return found;
  }
  // When the camera first hung up on this consumer without an answer.
  std::optional<Clock::time_point> dropped() {
    std::lock_guard<std::mutex> lock(m_);
    return dropped_;
  }
  int connections() const { return connections_; }

 private:
  static bool complete(const std::string &r) {
    size_t head = r.find("\r\n\r\n");
    if (head == std::string::npos) return false;
    size_t cl = r.find("Content-Length: ");
    size_t length = cl != std::string::npos && cl < head ? std::strtoul(r.c_str() + cl + 16, nullptr, 10) : 0;
    return r.size() >= head + 4 + length;
  }
  void serve() {
    while (!stop_) {
      struct pollfd l {fd_, POLLIN, 0};
      if (poll(&l, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      ++connections_;
      std::string request;
      bool recorded = false, hung_up = false;
      static const std::string kSlowAnswer = "HTTP/1.1 100 Continue\r\nX-Slow: ";
      size_t trickled = 0;
      Clock::time_point next = Clock::now();
      while (!stop_) {
        struct pollfd p {c, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
          char buffer[4096];
          ssize_t n = read(c, buffer, sizeof buffer);
          if (n <= 0) {
            hung_up = true;
            break;
          }
          request.append(buffer, static_cast<size_t>(n));
        }
        if (!recorded && complete(request)) {
          recorded = true;
          std::lock_guard<std::mutex> lock(m_);
          arrivals_.push_back({Clock::now(), request});
          cv_.notify_all();
          if (mode_ == kGood) {
            static const char kAccepted[] = "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\n\r\n";
            (void)send(c, kAccepted, sizeof kAccepted - 1, MSG_NOSIGNAL);
            break;
          }
        }
        if (mode_ == kTrickle && recorded && Clock::now() >= next) {
          char byte = trickled < kSlowAnswer.size() ? kSlowAnswer[trickled] : 'a';
          ++trickled;
          next += std::chrono::milliseconds(100);
          if (send(c, &byte, 1, MSG_NOSIGNAL) != 1) {
            hung_up = true;
            break;
          }
        }
      }
      close(c);
      if (hung_up) {
        std::lock_guard<std::mutex> lock(m_);
        if (!dropped_) dropped_ = Clock::now();
      }
    }
  }

  Mode mode_;
  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Arrival> arrivals_;
  std::optional<Clock::time_point> dropped_;
  std::thread thread_;
};

class EventPush : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk_test::accounts().clear_users();
    vesk_test::sim().events.clear_consumers();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    vesk_test::sim().events.stop();
    vesk_camera::ServerOptions options;
    options.port = 0;
    options.workers = 2;
    server_ = std::make_unique<vesk_camera::Server>(vesk_test::sim(), options);
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
    port_ = std::atoi(server_->url().c_str() + server_->url().rfind(':') + 1);
    vesk_test::sim().events.start(3600);  // no simulated motion meanwhile
  }
  void TearDown() override {
    vesk_test::sim().events.stop();
    server_->stop();
    server_->join();
    vesk_test::sim().events.clear_consumers();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  }
  Reply http(const std::string &body, const std::string &path = "/onvif/events_service") {
    Request r;
    r.xmlns = kXmlns;
    r.path = path;
    r.host = "127.0.0.1:" + std::to_string(port_);
    return parse(over_loopback(port_, post(body, r)));
  }
  // A pushed subscription to `c` for relay changes: its id.
  std::string subscribe(const Consumer &c) {
    EXPECT_TRUE(vesk_test::sim().events.allow_consumer(c.prefix()));
    Reply r = http("<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>" + c.url() +
                   "</wsa5:Address></wsnt:ConsumerReference>" + kRelayFilter + "</wsnt:Subscribe>");
    EXPECT_EQ(r.status, 200) << r.body;
    std::string address = element(r.body, "wsa5:Address");
    return address.size() >= 32 ? address.substr(address.size() - 32) : "";
  }
  std::unique_ptr<vesk_camera::Server> server_;
  int port_ = 0;
};

long long ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

// While a silent and a trickling consumer each hold a push, an event
// reaches a good consumer and answers another client's parked pull at
// once: before either bad push has run out its deadline, and within a
// fraction of it.  The bad pushes then end at their one deadline, though
// the trickling consumer never stopped sending.
TEST_F(EventPush, StuckConsumersDelayNobodyElse) {
  Consumer silent(Consumer::kSilent), trickle(Consumer::kTrickle), good(Consumer::kGood);
  subscribe(silent);
  subscribe(trickle);
  // Both bad consumers have their initial-state push and hold it.
  ASSERT_TRUE(silent.wait_for("<wsnt:Notify>", 5000));
  std::optional<Consumer::Arrival> trickling = trickle.wait_for("<wsnt:Notify>", 5000);
  ASSERT_TRUE(trickling);
  subscribe(good);
  ASSERT_TRUE(good.wait_for("Value=\"inactive\"", 5000));

  // Another client's pull, parked.
  Reply created = http("<tev:CreatePullPointSubscription><tev:Filter><wsnt:TopicExpression Dialect=\"http://www."
                       "onvif.org/ver10/tev/topicExpression/ConcreteSet\">tns1:Device/Trigger/Relay"
                       "</wsnt:TopicExpression></tev:Filter></tev:CreatePullPointSubscription>");
  ASSERT_EQ(created.status, 200) << created.body;
  std::string address = element(created.body, "wsa5:Address");
  const std::string path = address.substr(address.find("/onvif/"));
  const std::string pull = "<tev:PullMessages><tev:Timeout>PT20S</tev:Timeout><tev:MessageLimit>9"
                           "</tev:MessageLimit></tev:PullMessages>";
  ASSERT_EQ(http(pull, path).status, 200);  // takes the initial states
  std::promise<Clock::time_point> answered_at;
  auto parked = std::async(std::launch::async, [&] {
    Reply r = http(pull, path);
    answered_at.set_value(Clock::now());
    return r;
  });
  for (int i = 0; i < 250 && vesk_test::sim().events.parked_pulls() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(vesk_test::sim().events.parked_pulls(), 1u);
  ASSERT_FALSE(silent.dropped());
  ASSERT_FALSE(trickle.dropped());

  const Clock::time_point event = Clock::now();
  vesk_test::sim().events.relay_changed("relay0", true);
  std::optional<Consumer::Arrival> notified = good.wait_for("Value=\"active\"", 5000);
  ASSERT_TRUE(notified);
  Reply answer = parked.get();
  const Clock::time_point pulled = answered_at.get_future().get();
  EXPECT_TRUE(has(answer.body, "Value=\"active\"")) << answer.body;

  const long long deadline_ms = EventEngine::kPushTimeoutSeconds * 1000;
  std::printf("notify after %lld ms, pull answered after %lld ms (push deadline %lld ms)\n",
              ms_between(event, notified->at), ms_between(event, pulled), deadline_ms);
  // Causality: the bad consumers still held their pushes when the others
  // were served ...
  std::optional<Clock::time_point> silent_dropped = silent.dropped(), trickle_dropped = trickle.dropped();
  EXPECT_TRUE(!silent_dropped || *silent_dropped > notified->at);
  EXPECT_TRUE(!trickle_dropped || *trickle_dropped > notified->at);
  // ... and the good ones were served well within a bad push's deadline.
  EXPECT_LT(ms_between(event, notified->at), deadline_ms / 3);
  EXPECT_LT(ms_between(event, pulled), deadline_ms / 3);

  // The trickling consumer's push ends at its deadline, however long it
  // would go on.
  for (int i = 0; i < 100 && !trickle.dropped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(trickle.dropped());
  EXPECT_LT(ms_between(trickling->at, *trickle.dropped()), deadline_ms + 1500);
  EXPECT_GE(ms_between(trickling->at, *trickle.dropped()), deadline_ms - 500);
}

// A consumer that takes nothing has one push in flight; what comes
// meanwhile queues up to the bound, the oldest dropped and counted.
TEST_F(EventPush, BacklogIsBoundedOldestDroppedAndCounted) {
  Consumer silent(Consumer::kSilent);
  const std::string id = subscribe(silent);
  ASSERT_TRUE(silent.wait_for("<wsnt:Notify>", 5000));
  const int kEvents = EventEngine::kMaxQueued + 50;
  for (int i = 0; i < kEvents; ++i) vesk_test::sim().events.relay_changed("relay0", i % 2 == 0);
  std::optional<EventEngine::Backlog> b = vesk_test::sim().events.backlog(id);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->sending);
  EXPECT_EQ(b->queued, static_cast<size_t>(EventEngine::kMaxQueued));
  EXPECT_EQ(b->dropped, 50u);
  EXPECT_EQ(silent.connections(), 1);
  EXPECT_EQ((*vesk_test::sim().pusher).in_flight(), 1u);
}

// An allowed host name is looked up on the resolver thread, and a name
// that gives only refused addresses (loopback here) is never connected to:
// its pushes fail and the subscription ends.
TEST_F(EventPush, AllowedNamesGivingRefusedAddressesAreNotPushedTo) {
  Consumer good(Consumer::kGood);
  const std::string port = good.url().substr(17, good.url().find('/', 17) - 17);
  ASSERT_TRUE(vesk_test::sim().events.allow_consumer("http://localhost:" + port + "/"));
  Reply r = http("<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>http://localhost:" + port +
                 "/consumer</wsa5:Address></wsnt:ConsumerReference>" + kRelayFilter + "</wsnt:Subscribe>");
  ASSERT_EQ(r.status, 200) << r.body;
  for (int i = 0; i < 200 && vesk_test::sim().events.subscriptions(); ++i) {
    if (i % 10 == 0) vesk_test::sim().events.relay_changed("relay0", i % 20 == 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(vesk_test::sim().events.subscriptions(), 0u);
  EXPECT_EQ(good.connections(), 0);
}

// Restricted to the subscriber's own address, over real connections: a
// subscriber calling from 127.0.0.1 may name a consumer there (allowed by
// the list), not one on another allowed address.
TEST_F(EventPush, SubscriberOnlyComparesWithTheCallersAddress) {
  vesk_test::sim().events.set_consumers_subscriber_only(true);
  ASSERT_TRUE(vesk_test::sim().events.allow_consumer("http://127.0.0.1:9/"));
  ASSERT_TRUE(vesk_test::sim().events.allow_consumer("http://127.0.0.2:9/"));
  auto subscribe_to = [&](const std::string &consumer) {
    return http("<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>" + consumer +
                "</wsa5:Address></wsnt:ConsumerReference>" + kRelayFilter + "</wsnt:Subscribe>");
  };
  Reply own = subscribe_to("http://127.0.0.1:9/consumer");
  EXPECT_EQ(own.status, 200) << own.body;
  Reply other = subscribe_to("http://127.0.0.2:9/consumer");
  EXPECT_EQ(other.status, 400) << other.body;
  EXPECT_TRUE(has(other.body, "wsnt:SubscribeCreationFailedFault")) << other.body;
  EXPECT_EQ(vesk_test::sim().events.subscriptions(), 1u);
}

// Once cancel_all returns, no `done` of a request from before runs any
// more: one running is waited for, so that what it calls may go (an event
// engine is destroyed right after cancelling its pushes).
TEST(Pusher, CancelWaitsForARunningCallback) {
  Consumer consumer(Consumer::kGood);
  vesk_camera::Pusher pusher;
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> finished{false};
  vesk_camera::PushRequest r;
  r.host = "127.0.0.1";
  r.port = static_cast<unsigned>(std::stoi(consumer.url().substr(17)));
  r.bytes = "POST /consumer HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
  r.deadline = Clock::now() + std::chrono::seconds(10);
  r.done = [&](bool) {
    entered.set_value();
    released.wait();
    finished = true;
  };
  ASSERT_TRUE(pusher.submit(std::move(r)));
  ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto cancelled = std::async(std::launch::async, [&] { pusher.cancel_all(); });
  EXPECT_EQ(cancelled.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  release.set_value();
  cancelled.get();
  EXPECT_TRUE(finished);
}

TEST(PushAnswer, StatusLineIsRead) {
  struct Case {
    const char *head;
    int status;
  } cases[] = {{"", 0}, {"HTTP/1.", 0}, {"HTTP/1.1 20", 0}, {"HTTP/1.1 202 Accepted\r\n", 202},
               {"HTTP/1.0 200\r\n", 200}, {"HTTP/1.1 100 Continue\r\n", 100}, {"HTTP/1.1 500 x", 500},
               {"HTTP/2 200 x", -1}, {"HTTP/1.1 2x2 x", -1}, {"http/1.1 200 x", -1}, {"HTTP/1.1 099 x", -1},
               {"HTTP/1.1 2000 x", -1}, {"SSH-2.0-OpenSSH", -1}};
  for (const Case &c : cases) EXPECT_EQ(vesk_camera::answer_status(c.head), c.status) << c.head;
}

}  // namespace
