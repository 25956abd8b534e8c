// SPDX-License-Identifier: MIT
#include "host/net/push.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/net/endpoint.h"

namespace vesk_camera {

namespace {

using Clock = std::chrono::steady_clock;

struct Address {
  struct sockaddr_storage storage {};
  socklen_t length = 0;
};

// The socket address of a literal host ("192.0.2.5", "[2001:db8::5]"),
// without any lookup; none for a name.
std::optional<Address> literal(const std::string &host, unsigned port) {
  if (!literal_address(host)) return std::nullopt;
  std::string bare = host.front() == '[' ? host.substr(1, host.size() - 2) : host;
  std::string service = std::to_string(port);
  struct addrinfo hints {};
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo *list = nullptr;
  if (getaddrinfo(bare.c_str(), service.c_str(), &hints, &list) != 0 || !list) return std::nullopt;
  Address a;
  if (list->ai_addrlen <= sizeof a.storage) {
    std::memcpy(&a.storage, list->ai_addr, list->ai_addrlen);
    a.length = list->ai_addrlen;
  }
  freeaddrinfo(list);
  if (!a.length) return std::nullopt;
  return a;
}

// The first address `host` resolves to that the camera may connect to on a
// peer's behalf; none when there is none.  Blocks: the resolver thread's.
std::optional<Address> resolve(const std::string &host, unsigned port) {
  std::string service = std::to_string(port);
  struct addrinfo hints {};
  hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo *list = nullptr;
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0) return std::nullopt;
  std::optional<Address> found;
  for (struct addrinfo *i = list; i && !found; i = i->ai_next) {
    std::optional<IpAddress> ip = address_of(i->ai_addr);
    if (!ip || refused_address(*ip) || i->ai_addrlen > sizeof(struct sockaddr_storage)) continue;
    Address a;
    std::memcpy(&a.storage, i->ai_addr, i->ai_addrlen);
    a.length = i->ai_addrlen;
    found = a;
  }
  freeaddrinfo(list);
  return found;
}

}  // namespace

int answer_status(const std::string &head) {
  static constexpr char kPrefix[] = "HTTP/1.";
  constexpr size_t kPrefixLength = sizeof kPrefix - 1;
  // "HTTP/1.x NNN" and a space or the line's end.
  for (size_t i = 0; i < head.size() && i < kPrefixLength; ++i)
    if (head[i] != kPrefix[i]) return -1;
  if (head.size() < kPrefixLength + 6) return 0;
  const char *p = head.c_str() + kPrefixLength;
  if ((p[0] != '0' && p[0] != '1') || p[1] != ' ') return -1;
  int status = 0;
  for (int i = 2; i < 5; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    status = status * 10 + (p[i] - '0');
  }
  if (p[5] != ' ' && p[5] != '\r') return -1;
  return status >= 100 ? status : -1;
}

struct Pusher::Impl {
  struct Job {
    uint64_t id = 0, generation = 0;
    PushRequest request;
    enum State { kStart, kResolving, kConnecting, kSending, kReceiving } state = kStart;
    int fd = -1;
    size_t sent = 0;
    std::string answer;
    std::optional<bool> outcome;  // set once it ended: whether answered
  };
  struct Resolved {
    uint64_t id, generation;
    std::optional<Address> address;
  };
  struct Lookup {
    uint64_t id, generation;
    std::string host;
    unsigned port;
  };

  std::mutex m;
  std::deque<Job> incoming;
  std::deque<Lookup> lookups;
  std::vector<Resolved> resolved;
  std::condition_variable lookup_cv;
  uint64_t generation = 0, next_id = 0;
  bool started = false;
  int wake[2] = {-1, -1};
  std::atomic<size_t> active{0};
  // A request's `done` runs on the push thread; cancel_all() waits for one
  // that runs, so that nothing cancelled is called once it returns.
  bool in_callback = false;
  std::condition_variable callback_cv;
  std::thread::id push_thread;

  struct Finished {
    std::function<void(bool)> done;
    bool answered;
    uint64_t generation;
  };
  // Calls `done` of each finished request not cancelled meanwhile.
  void run_callbacks(std::vector<Finished> &finished) {
    for (Finished &f : finished) {
      {
        std::lock_guard<std::mutex> lock(m);
        if (f.generation != generation || !f.done) continue;
        in_callback = true;
      }
      f.done(f.answered);
      {
        std::lock_guard<std::mutex> lock(m);
        in_callback = false;
      }
      callback_cv.notify_all();
    }
    finished.clear();
  }

  // Both threads live as long as the process: the resolver may sit in a
  // lookup nothing can interrupt.
  bool start_locked() {
    if (started) return true;
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    started = true;
    std::thread pusher([this] { run(); });
    push_thread = pusher.get_id();
    pusher.detach();
    std::thread([this] { resolver(); }).detach();
    return true;
  }
  void poke() {
    char c = 1;
    ssize_t n = write(wake[1], &c, 1);
    (void)n;  // a full pipe already wakes the loop
  }

  void resolver() {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      lookup_cv.wait(lock, [this] { return !lookups.empty(); });
      Lookup l = std::move(lookups.front());
      lookups.pop_front();
      lock.unlock();
      std::optional<Address> a = resolve(l.host, l.port);
      lock.lock();
      resolved.push_back({l.id, l.generation, a});
      poke();
    }
  }

  static void close_job(Job &j) {
    if (j.fd >= 0) close(j.fd);
    j.fd = -1;
  }

  // Starts connecting to `a`; false when that failed at once.
  static bool connect_to(Job &j, const Address &a) {
    j.fd = socket(a.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (j.fd < 0) return false;
    if (connect(j.fd, reinterpret_cast<const struct sockaddr *>(&a.storage), a.length) == 0) {
      j.state = Job::kSending;
      return true;
    }
    if (errno != EINPROGRESS) return false;
    j.state = Job::kConnecting;
    return true;
  }

  // One step of job `j` on the poll events `ev`: nothing (still going), or
  // whether it ended answered.
  static std::optional<bool> step(Job &j, short ev) {
    if (j.state == Job::kConnecting) {
      if (!(ev & (POLLOUT | POLLERR | POLLHUP))) return std::nullopt;
      int error = 0;
      socklen_t length = sizeof error;
      if (getsockopt(j.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
      j.state = Job::kSending;
    }
    if (j.state == Job::kSending) {
      while (j.sent < j.request.bytes.size()) {
        ssize_t n = send(j.fd, j.request.bytes.data() + j.sent, j.request.bytes.size() - j.sent, MSG_NOSIGNAL);
        if (n > 0) {
          j.sent += static_cast<size_t>(n);
          continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return std::nullopt;
        return false;
      }
      j.state = Job::kReceiving;
      return std::nullopt;  // the answer comes on a later poll
    }
    if (j.state != Job::kReceiving || !(ev & (POLLIN | POLLERR | POLLHUP))) return std::nullopt;
    char buffer[2048];
    for (;;) {
      ssize_t n = recv(j.fd, buffer, sizeof buffer, 0);
      if (n == 0) return false;  // closed before a final status
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return std::nullopt;
        return false;
      }
      j.answer.append(buffer, static_cast<size_t>(n));
      for (;;) {
        int status = answer_status(j.answer);
        if (status < 0) return false;
        if (status == 0) break;
        if (status >= 200) return status < 300;
        // An interim answer (100 Continue): the final one follows its head.
        size_t end = j.answer.find("\r\n\r\n");
        if (end == std::string::npos) break;
        j.answer.erase(0, end + 4);
        if (j.answer.empty()) break;
      }
      if (j.answer.size() > kMaxAnswerHead) return false;
    }
  }

  void run() {
    std::list<Job> jobs;
    std::vector<struct pollfd> fds;
    std::vector<Job *> polled;
    uint64_t seen_generation = 0;
    for (;;) {
      // Take what came in; drop what was cancelled.
      std::vector<Resolved> answers;
      {
        std::lock_guard<std::mutex> lock(m);
        if (generation != seen_generation) {
          seen_generation = generation;
          for (auto it = jobs.begin(); it != jobs.end();) {
            if (it->generation == seen_generation) {
              ++it;
              continue;
            }
            close_job(*it);
            it = jobs.erase(it);
            --active;
          }
        }
        while (!incoming.empty()) {
          jobs.push_back(std::move(incoming.front()));
          incoming.pop_front();
        }
        answers.swap(resolved);
      }
      std::vector<Finished> finished;
      auto finish = [&](std::list<Job>::iterator it, bool answered) {
        close_job(*it);
        finished.push_back({std::move(it->request.done), answered, it->generation});
        --active;
        return jobs.erase(it);
      };
      for (auto it = jobs.begin(); it != jobs.end();) {
        Job &j = *it;
        if (j.state == Job::kStart) {
          if (std::optional<Address> a = literal(j.request.host, j.request.port)) {
            if (!connect_to(j, *a)) {
              it = finish(it, false);
              continue;
            }
          } else {
            j.state = Job::kResolving;
            std::lock_guard<std::mutex> lock(m);
            // Bounded while a lookup hangs: the oldest waiting one goes
            // (its request runs out of time as it would have anyway).
            if (lookups.size() >= kMaxInFlight) lookups.pop_front();
            lookups.push_back({j.id, j.generation, j.request.host, j.request.port});
            lookup_cv.notify_one();
          }
        }
        if (j.state == Job::kResolving) {
          bool failed = false;
          for (const Resolved &r : answers) {
            if (r.id != j.id || r.generation != j.generation) continue;
            failed = !r.address || !connect_to(j, *r.address);
          }
          if (failed) {
            it = finish(it, false);
            continue;
          }
        }
        ++it;
      }

      // Wait for the sockets, the wake pipe or the nearest deadline.
      fds.assign(1, {wake[0], POLLIN, 0});
      polled.assign(1, nullptr);
      Clock::time_point now = Clock::now(), nearest = Clock::time_point::max();
      for (Job &j : jobs) {
        nearest = std::min(nearest, j.request.deadline);
        if (j.fd < 0) continue;
        short events = j.state == Job::kReceiving ? POLLIN : POLLOUT;
        fds.push_back({j.fd, events, 0});
        polled.push_back(&j);
      }
      int timeout = -1;
      if (nearest != Clock::time_point::max()) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - now).count() + 1;
        timeout = static_cast<int>(std::clamp<long long>(ms, 0, 60000));
      }
      // Callbacks run with no lock held and before the next wait.
      run_callbacks(finished);
      if (poll(fds.data(), fds.size(), timeout) < 0) {
        // Interrupted, or out of memory for a moment: deadlines still count.
        for (struct pollfd &f : fds) f.revents = 0;
        if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (fds[0].revents & POLLIN) {
        char drain[64];
        while (read(wake[0], drain, sizeof drain) > 0) {
        }
      }
      for (size_t i = 1; i < fds.size(); ++i)
        if (fds[i].revents) polled[i]->outcome = step(*polled[i], fds[i].revents);
      // Jobs that ended, or ran out of time, are done.
      now = Clock::now();
      for (auto it = jobs.begin(); it != jobs.end();) {
        if (!it->outcome && now >= it->request.deadline) it->outcome = false;
        if (it->outcome) {
          it = finish(it, *it->outcome);
          continue;
        }
        ++it;
      }
      run_callbacks(finished);
    }
  }
};

Pusher::Pusher() : impl_(new Impl) {}

Pusher::~Pusher() {
  bool started;
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    started = impl_->started;
  }
  if (!started) {
    delete impl_;
    return;
  }
  cancel_all();  // the threads keep what they share
}

bool Pusher::submit(PushRequest request) {
  Impl &m = *impl_;
  std::lock_guard<std::mutex> lock(m.m);
  if (m.active >= kMaxInFlight || !m.start_locked()) return false;
  Impl::Job j;
  j.id = ++m.next_id;
  j.generation = m.generation;
  j.request = std::move(request);
  m.incoming.push_back(std::move(j));
  ++m.active;
  m.poke();
  return true;
}

void Pusher::cancel_all() {
  Impl &m = *impl_;
  std::unique_lock<std::mutex> lock(m.m);
  ++m.generation;
  m.active -= m.incoming.size();
  m.incoming.clear();
  m.lookups.clear();
  if (m.started) m.poke();
  // A callback of a request from before may be running: it ends first
  // (unless this is that callback's own thread).
  if (std::this_thread::get_id() != m.push_thread) m.callback_cv.wait(lock, [&m] { return !m.in_callback; });
}

size_t Pusher::in_flight() { return impl_->active; }

}  // namespace vesk_camera
