// SPDX-License-Identifier: MIT
// The settings file's text: what the camera writes it reads back as it was,
// and a text it refuses changes nothing, not even the parts that held.
#include <gtest/gtest.h>

#include <string>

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
    vc::reset(vc::ResetKind::kHard);
  }
  void TearDown() override { vc::reset(vc::ResetKind::kHard); }

  static std::string hostname() {
    return vc::Camera::instance().visit_network([](vc::Network &n) { return n.hostname; });
  }
  static float brightness() {
    return vc::Media::instance().visit([](vc::MediaState &m) { return m.imaging.brightness; });
  }
  static void change() {
    vc::Camera::instance().visit_network([](vc::Network &n) {
      n.hostname = "kept";
      n.interfaces.front().mtu = 1400;
      return 0;
    });
    vc::Media::instance().visit([](vc::MediaState &m) {
      m.imaging.brightness = 12;
      m.video_encoders.front().bitrate_type = "CBR";
      return 0;
    });
    vc::Relays::instance().set_settings("relay0", {true, "PT5S", true});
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
  std::string text = vc::state_text();
  std::string why;
  ASSERT_TRUE(vc::apply_state_text(text, &why)) << why;
  EXPECT_EQ(vc::state_text(), text);
}

TEST_F(PersistTest, ChangedSettingsReadBackAfterFactoryDefault) {
  change();
  std::string text = vc::state_text();
  vc::reset(vc::ResetKind::kHard);
  ASSERT_EQ(hostname(), "vesk-camera");
  std::string why;
  ASSERT_TRUE(vc::apply_state_text(text, &why)) << why;
  EXPECT_EQ(hostname(), "kept");
  EXPECT_EQ(brightness(), 12);
  EXPECT_EQ(vc::Relays::instance().visit([](const auto &r) { return r[0].settings.delay_time; }), "PT5S");
  EXPECT_EQ(vc::state_text(), text);
}

TEST_F(PersistTest, RefusedTextChangesNothing) {
  change();
  // Network settings that hold, imaging that does not: none of it lands.
  std::string text = replaced(vc::state_text(), "\"brightness\": 12", "\"brightness\": -5");
  vc::reset(vc::ResetKind::kHard);
  std::string before = vc::state_text();
  std::string why;
  EXPECT_FALSE(vc::apply_state_text(text, &why));
  EXPECT_NE(why.find("imaging.brightness"), std::string::npos) << why;
  EXPECT_EQ(vc::state_text(), before);
}

TEST_F(PersistTest, RefusesWhatTheCameraWouldRefuse) {
  const std::string good = vc::state_text();
  struct Case {
    const char *from, *to, *reason;
  } cases[] = {
      {"\"version\": 2", "\"version\": 3", "newer"},
      {"\"version\": 2", "\"version\": \"2\"", "version"},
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
    EXPECT_FALSE(vc::apply_state_text(replaced(good, c.from, c.to), &why)) << c.to;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.to << ": " << why;
    EXPECT_EQ(vc::state_text(), good) << c.to;
  }
}

TEST_F(PersistTest, LoadOfAMissingFileIsTheFactorySettings) {
  std::string why;
  const std::string before = vc::state_text();
  EXPECT_TRUE(vc::load_state(::testing::TempDir() + "/no-such-dir/none.json", &why)) << why;
  EXPECT_EQ(vc::state_text(), before);
}

}  // namespace
