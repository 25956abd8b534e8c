// SPDX-License-Identifier: MIT
#include "host/sim/camera.h"

#include <stdsoap2.h>

#include <cstdio>
#include <cstdlib>

#include "host/net/push.h"
#include "host/sim/parking.h"

namespace vesk_camera {

SimCamera::SimCamera(const SimOptions &options)
    : accounts(options.accounts),
      relays(&events),
      pusher(std::make_unique<Pusher>()),
      events(camera, media, relays, analytics, *pusher, options.shares),
      recordings(camera),
      plus_searches(recordings, options.shares),
      search(options.search_step, options.shares),
      writer(*this),
      rtsp_port_(options.rtsp_port) {
  for (const std::string &prefix : options.allow_consumer)
    if (!events.allow_consumer(prefix))
      std::fprintf(stderr, "vesk-camera: consumer prefix %s not taken\n", prefix.c_str());
  events.set_consumers_subscriber_only(options.push_to_subscriber_only);
}

SimCamera::~SimCamera() {
  serve_through(nullptr);
  writer.stop();
}

void SimCamera::reset(ResetKind kind) {
  camera.factory_default(kind == ResetKind::kHard);
  media.reset();
  plus.reset();  // before the dome: a track being played moves it
  ptz.reset();
  analytics.reset();
  relays.reset();
  recording_controls.reset();
  backup_hosts.reset();
}

void SimCamera::serve_through(Parking *layer) {
  if (layer_ == layer) return;
  if (layer_) {
    events.detach(layer_);
    search.detach(layer_);
    events.stop();
    plus_searches.detach(layer_);
  }
  layer_ = layer;
  if (layer_) {
    events.attach(layer_);
    search.attach(layer_);
    events.start();
    plus_searches.attach(layer_);
  }
}

namespace {

const char kPluginId[] = "vesk-camera-sim";

}  // namespace

int attach_sim(struct soap *soap, SimCamera &sim) {
  if (int e = attach_accounts(soap, sim.accounts)) return e;
  return carry(soap, kPluginId, &sim);
}

SimCamera *find_sim(struct soap *soap) { return static_cast<SimCamera *>(carried(soap, kPluginId)); }

SimCamera &sim(struct soap *soap) {
  SimCamera *s = find_sim(soap);
  if (!s) {
    std::fprintf(stderr, "vesk-camera: a request served on a context that carries no camera\n");
    std::abort();
  }
  return *s;
}

}  // namespace vesk_camera
