// SPDX-License-Identifier: MIT
// The simulated camera is one object: what a request changes is in the
// camera its context carries and nowhere else, every copy of a context
// carries the same camera, and a camera built and dropped leaves nothing
// running.
#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <memory>
#include <string>

#include "host/sim/camera.h"
#include "host/tests/support.h"

namespace {

using vesk_camera::ResetKind;
using vesk_camera::SimCamera;
using vesk_test::Context;
using vesk_test::element;
using vesk_test::exchange;

std::string hostname_of(SimCamera &camera) {
  Context c;
  c.camera = &camera;
  return element(exchange("<tds:GetHostname/>", {}, c).body, "tt:Name");
}

void set_hostname(SimCamera &camera, const std::string &name) {
  Context c;
  c.camera = &camera;
  EXPECT_EQ(exchange("<tds:SetHostname><tds:Name>" + name + "</tds:Name></tds:SetHostname>", {}, c).status, 200);
}

TEST(SimCamera, TwoCamerasShareNothing) {
  SimCamera a, b;
  const std::string factory = hostname_of(a);
  ASSERT_FALSE(factory.empty());
  set_hostname(a, "camera-a");
  EXPECT_EQ(hostname_of(a), "camera-a");
  EXPECT_EQ(hostname_of(b), factory);
  EXPECT_EQ(hostname_of(vesk_test::sim()), factory);
  a.relays.set_active("relay0", true);
  EXPECT_TRUE(a.relays.visit([](const auto &r) { return r[0].active; }));
  EXPECT_FALSE(b.relays.visit([](const auto &r) { return r[0].active; }));
}

TEST(SimCamera, ResetKindsAsFactoryDefault) {
  struct Case {
    ResetKind kind;
    bool keeps_network;
  };
  for (const Case &c : {Case{ResetKind::kSoft, true}, Case{ResetKind::kHard, false}}) {
    SimCamera camera;
    const std::string factory = hostname_of(camera);
    set_hostname(camera, "kept-or-not");
    camera.recording_controls.set({"VideoSource_1", "Profile_1", "", true, "", "", ""});
    camera.reset(c.kind);
    EXPECT_EQ(hostname_of(camera), c.keeps_network ? "kept-or-not" : factory);
    EXPECT_FALSE(camera.recording_controls.get("VideoSource_1"));
  }
}

TEST(SimCamera, OptionsAreTheCamerasOwn) {
  vesk_camera::SimOptions o;
  o.shares = {1, 0};  // one subscription of the 64 per account
  o.rtsp_port = 9554;
  SimCamera tight(o), loose;
  const vesk_camera::Owner alice{"alice", false};
  const int64_t end = vesk_camera::camera_now(tight.camera) + 60;
  EXPECT_FALSE(tight.events.subscribe(alice, end, "", "").empty());
  EXPECT_TRUE(tight.events.subscribe(alice, end, "", "").empty());
  EXPECT_FALSE(loose.events.subscribe(alice, end, "", "").empty());
  EXPECT_FALSE(loose.events.subscribe(alice, end, "", "").empty());
  EXPECT_EQ(tight.rtsp_port(), 9554);
  EXPECT_EQ(loose.rtsp_port(), vesk_camera::kDefaultRtspPort);
}

TEST(SimCamera, ContextsAndTheirCopiesCarryTheirCamera) {
  SimCamera camera;
  struct soap *soap = soap_new();
  ASSERT_NE(soap, nullptr);
  EXPECT_EQ(vesk_camera::find_sim(soap), nullptr);
  ASSERT_EQ(vesk_camera::attach_sim(soap, camera), SOAP_OK);
  ASSERT_EQ(vesk_camera::attach_sim(soap, camera), SOAP_OK);  // once is enough
  EXPECT_EQ(&vesk_camera::sim(soap), &camera);
  struct soap *copy = soap_copy(soap);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(vesk_camera::find_sim(copy), &camera);
  soap_free(copy);
  EXPECT_EQ(&vesk_camera::sim(soap), &camera);  // the copy's end leaves the original's
  soap_free(soap);
}

// The default death test style forks without exec; no thread of the camera
// runs here.
TEST(SimCameraDeathTest, AContextWithoutACameraStops) {
  struct soap *soap = soap_new();
  ASSERT_NE(soap, nullptr);
  EXPECT_DEATH(vesk_camera::sim(soap), "carries no camera");
  soap_free(soap);
}

TEST(SimCamera, ACameraServedAndDroppedStopsItsEngines) {
  // Engines that run (the event engine's thread, pushes, the search
  // threads) end with their camera; the sanitizers see what they leave.
  auto camera = std::make_unique<SimCamera>();
  camera->events.start();
  EXPECT_FALSE(camera->events.subscribe({"u", true}, vesk_camera::camera_now(camera->camera) + 60, "", "").empty());
  EXPECT_EQ(camera->events.subscriptions(), 1u);
  camera.reset();
  SimCamera again;
  EXPECT_EQ(again.events.subscriptions(), 0u);
}

}  // namespace
