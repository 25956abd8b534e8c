// SPDX-License-Identifier: MIT
// The simulated camera: one object that holds every state and engine of the
// camera, built once in main from the camera's options and handed to what
// serves it (the server, the stream, discovery).  Handlers, which the
// library calls with their runtime context only, reach it through the
// context: sim(soap).
//
// The lock order
// ----------------
// A thread holding one of the camera's state locks may take only a lock of
// a higher rank (LockRank, host/sim/lock_order.h), from the outermost:
//
//   events     the event engine: it reads the media, relay and analytics
//              states while it holds its own lock, to report what an event
//              is about
//   plus       tracks and privacy masks: a track being played moves the dome
//   ptz        PTZ nodes, presets and tours
//   media      profiles, configurations, imaging, OSDs
//   relays     relay outputs
//   analytics  analytics modules and rules
//   camera     identity, clock, scopes, network: the innermost
//
// never the other way round: a lock taken against this order would, with
// another thread taking the same two the right way, deadlock the camera.
// Each state's lock is a RankedMutex of its rank, so the order is held by
// construction: the camera stops at the first lock taken out of order and
// names both locks, whatever the timing (host/tests/lock_order_test.cpp).
// The other locks (the engines' own, the recording controls', the backup
// hosts', the settings writer's) are leaves: no state lock is taken while
// one of them is held.
//
// The members are declared from the innermost lock out, and the engines
// after the states they read: each member holds references only to members
// declared before it (the relays' one to the event engine aside, used only
// once both are built), so the engines stop before the states go.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/auth/auth.h"
#include "host/sim/analytics_state.h"
#include "host/sim/events_engine.h"
#include "host/sim/media_state.h"
#include "host/sim/persist.h"
#include "host/sim/plus_state.h"
#include "host/sim/plus_store_state.h"
#include "host/sim/ptz_state.h"
#include "host/sim/recording_store.h"
#include "host/sim/relays.h"
#include "host/sim/replay_settings.h"
#include "host/sim/reset.h"
#include "host/sim/search_engine.h"
#include "host/sim/state.h"

struct soap;

namespace vesk_camera {

class Parking;
class Pusher;

// The port of the RTSP stream unless the command line says otherwise.
inline constexpr int kDefaultRtspPort = 8554;

// What the command line sets of the simulated camera.
struct SimOptions {
  // One step of the simulated recording index scan (SearchEngine::set_step).
  std::chrono::milliseconds search_step = SearchEngine::kDefaultStep;
  // Consumer endpoints Subscribe accepts (EventEngine::allow_consumer): each
  // one a valid prefix (consumer_prefix_valid).
  std::vector<std::string> allow_consumer;
  // EventEngine::set_consumers_subscriber_only.
  bool push_to_subscriber_only = false;
  // The port stream URIs name until the stream runs (set_rtsp_port).
  int rtsp_port = kDefaultRtspPort;
  // How the subscriptions and searches are shared among the accounts: valid
  // (valid_shares).
  Shares shares;
  // The users, the users file, cleartext passwords, the reroute allow-list.
  AccountOptions accounts;
};

class SimCamera {
 public:
  explicit SimCamera(const SimOptions &options = {});
  // Stops the engines (answering what they hold parked) and the settings
  // writer (writing what is pending).
  ~SimCamera();
  SimCamera(const SimCamera &) = delete;
  SimCamera &operator=(const SimCamera &) = delete;

  // Brings every setting back to its factory value (host/sim/reset.h): what
  // a factory default does, and the one way tests put the camera back.
  // Takes each state's lock in turn, never two at once.
  void reset(ResetKind kind);

  // The connection layer the engines park requests on and resume them
  // through, from when the server serves (and starts the event engine)
  // until it stops (null): the engines answer parked requests first.
  void serve_through(Parking *layer);

  // The port stream URIs name: the RTSP server's bound port once it runs,
  // the configured one otherwise.
  int rtsp_port() const { return rtsp_port_.load(std::memory_order_relaxed); }
  void set_rtsp_port(int port) { rtsp_port_.store(port, std::memory_order_relaxed); }

  // The users and how they authenticate: every context that carries the
  // camera carries them too (attach_sim).  Their locks are leaves.
  Accounts accounts;
  Camera camera;
  Analytics analytics;
  Relays relays;  // raises its changes on `events`
  Media media;
  Ptz ptz;
  Plus plus;
  std::unique_ptr<Pusher> pusher;  // the event engine's outbound requests
  EventEngine events;
  CameraRecordings recordings;  // made on first use: recordings.get()
  RecordingControls recording_controls;
  ReplaySettings replay;
  BackupHosts backup_hosts;
  PlusSearches plus_searches;
  SearchEngine search;
  StateWriter writer;  // --state FILE, started by main

 private:
  std::atomic<int> rtsp_port_;
  Parking *layer_ = nullptr;
};

// Makes `soap` carry `sim`, and its accounts (attach_accounts): every
// context that serves requests does, and so do its copies (soap_copy).  0,
// or the runtime's error code.
int attach_sim(struct soap *soap, SimCamera &sim);
// The simulated camera a context carries.  Every serving context carries
// one; a context without one is a fault of the host, which stops.
SimCamera &sim(struct soap *soap);
// The same, or null when `soap` carries none.
SimCamera *find_sim(struct soap *soap);

}  // namespace vesk_camera
