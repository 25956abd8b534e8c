// SPDX-License-Identifier: MIT
// The settings file's text: what the camera writes it reads back as it was,
// and a text it refuses changes nothing, not even the parts that held.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/support.h"
#include "host/sim/media_state.h"
#include "host/sim/persist.h"
#include "host/sim/relays.h"
#include "host/sim/reset.h"
#include "host/sim/state.h"

namespace {

namespace vc = vesk_camera;

class PersistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vc::state_file_supported()) GTEST_SKIP() << "built without the settings file";
    vesk_test::sim().reset(vc::ResetKind::kHard);
  }
  void TearDown() override { vesk_test::sim().reset(vc::ResetKind::kHard); }

  static std::string hostname() {
    return vesk_test::sim().camera.visit_network([](vc::Network &n) { return n.hostname; });
  }
  static float brightness() {
    return vesk_test::sim().media.visit([](vc::MediaState &m) { return m.imaging.brightness; });
  }
  static void change() {
    vesk_test::sim().camera.visit_network([](vc::Network &n) {
      n.hostname = "kept";
      n.interfaces.front().mtu = 1400;
      return 0;
    });
    vesk_test::sim().media.visit([](vc::MediaState &m) {
      m.imaging.brightness = 12;
      m.video_encoders.front().bitrate_type = "CBR";
      return 0;
    });
    vesk_test::sim().relays.set_settings("relay0", {true, "PT5S", true});
  }
  // `text` with the first `from` replaced by `to`.
  static std::string replaced(std::string text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }
};

TEST_F(PersistTest, FactoryTextReadsBackUnchanged) {
  std::string text = vesk_camera::state_text(vesk_test::sim());
  std::string why;
  ASSERT_TRUE(vesk_camera::apply_state_text(vesk_test::sim(), text, &why)) << why;
  EXPECT_EQ(vesk_camera::state_text(vesk_test::sim()), text);
}

TEST_F(PersistTest, ChangedSettingsReadBackAfterFactoryDefault) {
  change();
  std::string text = vesk_camera::state_text(vesk_test::sim());
  vesk_test::sim().reset(vc::ResetKind::kHard);
  ASSERT_EQ(hostname(), "vesk-camera");
  std::string why;
  ASSERT_TRUE(vesk_camera::apply_state_text(vesk_test::sim(), text, &why)) << why;
  EXPECT_EQ(hostname(), "kept");
  EXPECT_EQ(brightness(), 12);
  EXPECT_EQ(vesk_test::sim().relays.visit([](const auto &r) { return r[0].settings.delay_time; }), "PT5S");
  EXPECT_EQ(vesk_camera::state_text(vesk_test::sim()), text);
}

TEST_F(PersistTest, RefusedTextChangesNothing) {
  change();
  // Network settings that hold, imaging that does not: none of it lands.
  std::string text = replaced(vesk_camera::state_text(vesk_test::sim()), "\"brightness\": 12", "\"brightness\": -5");
  vesk_test::sim().reset(vc::ResetKind::kHard);
  std::string before = vesk_camera::state_text(vesk_test::sim());
  std::string why;
  EXPECT_FALSE(vesk_camera::apply_state_text(vesk_test::sim(), text, &why));
  EXPECT_NE(why.find("imaging.brightness"), std::string::npos) << why;
  EXPECT_EQ(vesk_camera::state_text(vesk_test::sim()), before);
}

TEST_F(PersistTest, RefusesWhatTheCameraWouldRefuse) {
  const std::string good = vesk_camera::state_text(vesk_test::sim());
  struct Case {
    const char *from, *to, *reason;
  } cases[] = {
      {"\"version\": 1", "\"version\": 2", "newer"},
      {"\"version\": 1", "\"version\": \"1\"", "version"},
      {"\"mtu\": 1500", "\"mtu\": 9001", "network.interfaces.mtu"},
      {"\"mtu\": 1500", "\"mtu\": 1500.5", "network.interfaces.mtu"},
      {"\"mtu\": 1500", "\"mtu\": 18446744073709551615", "network.interfaces.mtu"},
      {"\"hostname\": \"vesk-camera\"", "\"hostname\": \"-bad\"", "network.hostname"},
      {"\"hostname_from_dhcp\": false", "\"hostname_from_dhcp\": 0", "network.hostname_from_dhcp"},
      {"\"duplex\": 0", "\"duplex\": 7", "network.interfaces.duplex"},
      {"\"bitrate_type\": \"VBR\"", "\"bitrate_type\": \"vbr\"", "bitrate_type"},
      {"\"codec\": \"H264\"", "\"codec\": \"MJPEG\"", "codec"},
      {"\"token\": \"VideoEncoder_1\"", "\"token\": \"VideoEncoder_9\"", "video_encoders"},
      {"\"delay_time\": \"PT1S\"", "\"delay_time\": \"1 second\"", "relays.delay_time"},
      {"\"token\": \"relay0\"", "\"token\": \"relay7\"", "relays"},
      {"\"scopes\": [", "\"scopes\": [\"onvif://www.onvif.org/type/video_encoder\",", "scopes"},
  };
  for (const Case &c : cases) {
    std::string why;
    EXPECT_FALSE(vesk_camera::apply_state_text(vesk_test::sim(), replaced(good, c.from, c.to), &why)) << c.to;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.to << ": " << why;
    EXPECT_EQ(vesk_camera::state_text(vesk_test::sim()), good) << c.to;
  }
}

TEST_F(PersistTest, LoadOfAMissingFileIsTheFactorySettings) {
  std::string why;
  const std::string before = vesk_camera::state_text(vesk_test::sim());
  EXPECT_TRUE(vesk_camera::load_state(vesk_test::sim(), ::testing::TempDir() + "/no-such-dir/none.json", &why)) << why;
  EXPECT_EQ(vesk_camera::state_text(vesk_test::sim()), before);
}

}  // namespace
