// SPDX-License-Identifier: MIT
// The settings file's text: what the camera writes it reads back as it was,
// and a text it refuses changes nothing, not even the parts that held.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "host/tests/support.h"
#include "host/sim/analytics_state.h"
#include "host/sim/media_state.h"
#include "host/sim/persist.h"
#include "host/sim/plus_state.h"
#include "host/sim/ptz_state.h"
#include "host/sim/relays.h"
#include "host/sim/reset.h"
#include "host/sim/state.h"

namespace {

namespace vc = vesk_camera;

// Checks the settings text against one simulated camera: state_text() writes its state,
// apply_state_text() reads it back, and comparing whole texts shows a setting that was lost or
// altered. The usual path is change, write, hard reset, apply, write again; without the reset the
// old values would still be in place and a reader that did nothing would pass. Refusal tests spoil
// one spot in a good text and expect a reason and an unchanged camera. The camera behind
// vesk_test::sim() is shared, so each test starts from and leaves behind a hard reset.
class PersistTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp at once, and GoogleTest then leaves out the test body but still
  // runs TearDown.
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
  // Touches the network, imaging, a video encoder and a relay, each with a value other than the
  // factory one, such as an MTU of 1400 for 1500 and CBR for VBR. The soft reset check relies on
  // the network part differing from the factory text.
  static void change() {
    vesk_test::sim().camera.visit_network([](vc::Network &n) {
      n.hostname = "kept";
      n.interfaces.front().mtu = 1400;
      return 0;
    });
    vesk_test::sim().camera.set_discoverable(false);
    vesk_test::sim().media.visit([](vc::MediaState &m) {
      m.imaging.brightness = 12;
      m.video_encoders.front().bitrate_type = "CBR";
      return 0;
    });
    vesk_test::sim().relays.set_settings("relay0", {true, "PT5S", true});
  }
  // The settings the file kept from its second version on, each changed
  // from its factory value (values a float holds exactly).
  struct Added {
    const char *section;  // where the file keeps it
    // Alters its own section and no other, so the entries can run one at a time or together.
    std::function<void()> change;
  };
  // The round trip, factory default, version 1 and missing section checks loop over this list, so
  // a new entry is covered by them without further edits.
  static std::vector<Added> added() {
    return {
        {"clock",
         [] { ASSERT_TRUE(vesk_test::sim().camera.restore_clock({false, true, "CET-1CEST,M3.5.0,M10.5.0/3", 400 * 86400})); }},
        {"video_sources", [] { media([](vc::MediaState &m) { m.video_sources[0].name = "kept-source"; }); }},
        {"video_encoders", [] {
           media([](vc::MediaState &m) {
             m.video_encoders[1].multicast = {true, "ff15::9", 50100, 9, true};
             m.video_encoders[1].session_timeout = "PT90S";
           });
         }},
        {"osds", [] {
           media([](vc::MediaState &m) {
             m.osds[0].date_format = "dd/MM/yyyy";
             // One text overlay at a custom position and one image overlay at a named corner, so
             // that both kinds, with the fields particular to each, go through the file.
             vc::Osd text;
             text.token = "OSD_3";
             text.video_source = "VideoSourceConfig_1";
             text.position = "Custom";
             text.has_pos = true;
             text.x = 0.25f, text.y = -0.5f;
             text.text_type = "Plain";
             text.plain_text = "kept-text";
             text.font_size = 20;
             vc::Osd logo;
             logo.token = "OSD_5";
             logo.video_source = "VideoSourceConfig_1";
             logo.image = true;
             logo.position = "LowerRight";
             logo.image_path = "/onvif/osd/logo.png";
             m.osds.push_back(text);
             m.osds.push_back(logo);
             // Stands past the highest token, OSD_5. With OSD_4 absent, the counter has to be
             // restored as written rather than worked out from the number of entries.
             m.next_osd = 6;
           });
         }},
        {"ptz", [] {
           vesk_test::sim().ptz.visit([](vc::PtzState &s, vc::PtzClock::time_point) {
             s.home = {0.25f, -0.5f, 0.75f};
             // The second preset lies on the limits -1 and 1, which must be accepted; the refusal
             // test sees 1.25 turned down for the home position. Preset_2 is left out, so the
             // tokens too must come from the text and not from the order in the list.
             s.presets = {{"Preset_1", "door", {0.5f, 0.5f, 0.125f}}, {"Preset_3", "gate", {-1, 1, 1}}};
             s.next_preset = 4;
             vc::Tour tour;
             tour.token = "PresetTour_2";
             tour.name = "rounds";
             tour.recurring_time = 3;
             tour.recurring_duration = "PT1H";
             // Has to agree with the duration above: PT1H is 3600 seconds. The reader works it out
             // again from the duration, which the round trip test checks.
             tour.recurring_seconds = 3600;
             tour.backward = true;
             tour.random = false;
             // One spot of each kind. The home spot is given no stay time, so after reading it
             // must have the default stay, while the preset spot's PT3S must come back as 3
             // seconds.
             vc::TourSpot preset, home, position;
             preset.kind = vc::TourSpot::Kind::preset;
             preset.preset = "Preset_3";
             preset.stay_time = "PT3S";
             preset.stay_seconds = 3;
             home.kind = vc::TourSpot::Kind::home;
             position.kind = vc::TourSpot::Kind::position;
             position.has_pan_tilt = true;
             position.position = {-0.25f, 0.5f, 0};
             position.has_speed = true;
             position.pan_tilt_speed = 0.75f, position.zoom_speed = 0.25f;
             tour.spots = {preset, home, position};
             // A tour without a name or spots is valid and must survive the file, unlike a preset,
             // whose empty name is refused. It comes first in the list, so the full tour is at
             // index 1 when the tests look at it.
             vc::Tour empty;
             empty.token = "PresetTour_1";
             empty.name = "";
             s.tours = {empty, tour};
             s.next_tour = 3;
             return 0;
           });
         }},
        {"tracks", [] {
           vesk_test::sim().plus.visit([](vc::PlusState &s) {
             // The path starts at 0, 0, 0 because the refusal test finds its first coordinate by
             // the text 0.0 and replaces it with 9.0, out of range.
             s.tracks = {{"Track_2", "Profile_1", "Track_2", {{0, 0, 0}, {0.5f, -0.25f, 1}}}};
             s.next_track = 3;
           });
         }},
        {"privacy_masks", [] {
           vesk_test::sim().plus.visit([](vc::PlusState &s) {
             vc::PrivacyMask m;
             m.token = "PrivacyMask_2";
             m.configuration = "VideoSourceConfig_1";
             m.type = 0;
             m.polygon = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
             // Fills m.cells from the polygon besides checking it, here a 400 by 300 rectangle in
             // a 1920 by 1080 frame. A failed ASSERT returns from the lambda only: the mask is
             // then not stored, and the test goes on with the failure recorded.
             ASSERT_EQ(vc::check_mask(m.polygon, m.type, 1920, 1080, &m.cells), vc::MaskError::none);
             s.masks = {m};
             s.next_mask = 3;
           });
         }},
        {"analytics", [] {
           vesk_test::sim().analytics.visit([](vc::AnalyticsState &s) {
             // Parameters are kept as text; the round trip test later reads this one back through
             // motion_module() as the number 75.
             s.modules[0].parameters[0].value = "75";
             // The rule keeps a pointer to the type's entry, whereas the text holds the name
             // "tt:LineDetector", so reading a rule back depends on that name being known.
             const vc::TypeSpec *line = vc::find_type(vc::rule_types(), "tt:LineDetector");
             ASSERT_NE(line, nullptr);
             // Covers both shapes a parameter can take here: Direction has a plain value and no
             // points, Segments has points and an empty value.
             s.rules.push_back({"kept-line", line, {{"Direction", "Left", {}}, {"Segments", "", {{-0.75f, 0.125f}, {0.25f, 0.5f}, {1, -0.5f}}}}});
           });
         }},
    };
  }
  // Lets the entries above pass lambdas that return nothing; the wrapper supplies the return value
  // for visit().
  static void media(const std::function<void(vc::MediaState &)> &f) {
    vesk_test::sim().media.visit([&](vc::MediaState &m) {
      f(m);
      return 0;
    });
  }
  // Needs factory settings to start from. Some entries append, so a second run without a reset
  // would add OSD_3, OSD_5 and the rule "kept-line" again.
  static void change_added() {
    for (const Added &a : added()) a.change();
  }
  // The top-level member `key` of a settings text, as written.
  static std::string section(const std::string &text, const std::string &key) {
    // Relies on the layout state_text() writes: top-level keys stand after a newline and exactly
    // two spaces, nested ones deeper, so an inner key of the same name does not match. The section
    // ends at the next such key or, for the last one, at the closing brace of the whole text. A
    // missing key gives an empty string.
    size_t at = text.find("\n  \"" + key + "\": ");
    if (at == std::string::npos) return {};
    size_t end = text.find("\n  \"", at + 1);
    return text.substr(at, (end == std::string::npos ? text.rfind('}') : end) - at);
  }

  // A settings text `good` with its first `from` replaced by `to`: refused
  // with `reason` in the refusal, and nothing of it applied.
  struct Case {
    // reason is looked for anywhere in the refusal, so a short one such as "relays" also matches a
    // longer path below it.
    const char *from, *to, *reason;
  };
  // The camera must still be in the state that good was written from, since the text is compared
  // with good after each case. A refusal changes nothing, so no reset is needed between cases; if
  // one text were accepted, the cases after it could fail too.
  template <size_t N>
  static void expect_refused(const std::string &good, const Case (&cases)[N]) {
    for (const Case &c : cases) {
      std::string why;
      EXPECT_FALSE(vesk_camera::apply_state_text(vesk_test::sim(), replaced(good, c.from, c.to), &why)) << c.to;
      EXPECT_NE(why.find(c.reason), std::string::npos) << c.to << ": " << why;
      EXPECT_EQ(vesk_camera::state_text(vesk_test::sim()), good) << c.to;
    }
  }

  // `text` with the first `from` replaced by `to`.
  static std::string replaced(std::string text, const std::string &from, const std::string &to) {
    // Only the first match is replaced, so from must be long enough to hit the intended spot. A
    // from that is not found is reported as a failure, because the unchanged text would be
    // accepted and the cause would be hard to see.
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }
};

// The camera must accept its own text, and applying the values it already has must not alter them.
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
  // Proves that the reset took effect, so the "kept" found below can only have come from the text.
  ASSERT_EQ(hostname(), "vesk-camera");
  std::string why;
  ASSERT_TRUE(vesk_camera::apply_state_text(vesk_test::sim(), text, &why)) << why;
  EXPECT_EQ(hostname(), "kept");
  EXPECT_FALSE(vesk_test::sim().camera.discoverable());
  EXPECT_EQ(brightness(), 12);
  EXPECT_EQ(vesk_test::sim().relays.visit([](const auto &r) { return r[0].settings.delay_time; }), "PT5S");
  // The whole text covers the settings not looked at one by one above, such as the MTU and the
  // bitrate type.
  EXPECT_EQ(vesk_camera::state_text(vesk_test::sim()), text);
}

TEST_F(PersistTest, RefusedTextChangesNothing) {
  change();
  // Network settings that hold, imaging that does not: none of it lands.
  std::string text = replaced(vesk_camera::state_text(vesk_test::sim()), "\"brightness\": 12", "\"brightness\": -5");
  // The text was made before this reset, so its network part still says "kept" and 1400. If that
  // part were applied before the bad brightness was noticed, the comparison with the factory text
  // below would show it.
  vesk_test::sim().reset(vc::ResetKind::kHard);
  std::string before = vesk_camera::state_text(vesk_test::sim());
  std::string why;
  EXPECT_FALSE(vesk_camera::apply_state_text(vesk_test::sim(), text, &why));
  EXPECT_NE(why.find("imaging.brightness"), std::string::npos) << why;
  EXPECT_EQ(vesk_camera::state_text(vesk_test::sim()), before);
}

TEST_F(PersistTest, RefusesWhatTheCameraWouldRefuse) {
  const std::string good = vesk_camera::state_text(vesk_test::sim());
  const Case cases[] = {
      {"\"version\": 2", "\"version\": 3", "newer"},
      {"\"version\": 2", "\"version\": \"2\"", "version"},
      {"\"mtu\": 1500", "\"mtu\": 9001", "network.interfaces.mtu"},
      {"\"mtu\": 1500", "\"mtu\": 1500.5", "network.interfaces.mtu"},
      {"\"mtu\": 1500", "\"mtu\": 18446744073709551615", "network.interfaces.mtu"},
      {"\"hostname\": \"vesk-camera\"", "\"hostname\": \"-bad\"", "network.hostname"},
      {"\"hostname_from_dhcp\": false", "\"hostname_from_dhcp\": 0", "network.hostname_from_dhcp"},
      {"\"discoverable\": true", "\"discoverable\": \"yes\"", "network.discoverable"},
      {"\"discoverable\": true", "\"discovery\": true", "network.discoverable is missing"},
      {"\"duplex\": 0", "\"duplex\": 7", "network.interfaces.duplex"},
      {"\"bitrate_type\": \"VBR\"", "\"bitrate_type\": \"vbr\"", "bitrate_type"},
      {"\"codec\": \"H264\"", "\"codec\": \"MJPEG\"", "codec"},
      {"\"token\": \"VideoEncoder_1\"", "\"token\": \"VideoEncoder_9\"", "video_encoders"},
      {"\"delay_time\": \"PT1S\"", "\"delay_time\": \"1 second\"", "relays.delay_time"},
      {"\"token\": \"relay0\"", "\"token\": \"relay7\"", "relays"},
      {"\"scopes\": [", "\"scopes\": [\"onvif://www.onvif.org/type/video_encoder\",", "scopes"},
  };
  expect_refused(good, cases);
}

TEST_F(PersistTest, AddedSettingsReadBackAfterFactoryDefault) {
  const std::string factory = vesk_camera::state_text(vesk_test::sim());
  // Each section goes alone first, so a failure names the one that was lost.
  for (const Added &a : added()) {
    vesk_test::sim().reset(vc::ResetKind::kHard);
    a.change();
    const std::string text = vesk_camera::state_text(vesk_test::sim());
    // Without this check a setting that is never written would pass, since the texts before and
    // after would agree in lacking it.
    EXPECT_NE(section(text, a.section), section(factory, a.section)) << a.section << ": the change is not in the file";
    vesk_test::sim().reset(vc::ResetKind::kHard);
    std::string why;
    ASSERT_TRUE(vesk_camera::apply_state_text(vesk_test::sim(), text, &why)) << a.section << ": " << why;
    EXPECT_EQ(vesk_camera::state_text(vesk_test::sim()), text) << a.section;
  }
  // What the camera works out from what it reads: the mask's cells, the
  // stays and recurrences in seconds, the manual clock running on.
  vesk_test::sim().reset(vc::ResetKind::kHard);
  // Now the sections are changed together, to show that they also load from one text.
  change_added();
  const std::string text = vesk_camera::state_text(vesk_test::sim());
  vesk_test::sim().reset(vc::ResetKind::kHard);
  std::string why;
  ASSERT_TRUE(vesk_camera::apply_state_text(vesk_test::sim(), text, &why)) << why;
  EXPECT_GT(vesk_test::sim().plus.visit([](vc::PlusState &s) { return s.masks[0].cells; }), 0);
  vesk_test::sim().ptz.visit([](vc::PtzState &s, vc::PtzClock::time_point) {
    EXPECT_EQ(s.tours[1].recurring_seconds, 3600);
    EXPECT_EQ(s.tours[1].spots[0].stay_seconds, 3);
    // The home spot was given no stay time, so the default takes its place.
    EXPECT_EQ(s.tours[1].spots[1].stay_seconds, vc::kDefaultStaySeconds);
    // Whether a tour is running is not a setting: a loaded tour starts idle.
    EXPECT_EQ(s.tours[1].state, vc::Tour::State::idle);
    return 0;
  });
  vc::ClockReading clock = vesk_test::sim().camera.clock();
  EXPECT_EQ(clock.tz, "CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_TRUE(clock.daylight_savings);
  // The offset is 400 days, longer than a leap year, so the clock is past at least one new year
  // whatever today's date is. Late in the year it passes two, as 31 December plus 400 days falls
  // in the February after next, hence the comparison with at least.
  EXPECT_GE(clock.utc.year, vc::civil_from_seconds(std::time(nullptr)).year + 1);
  EXPECT_EQ(vesk_camera::motion_module(vesk_test::sim().analytics)->sensitivity, 75);
}

// A soft default keeps the network settings and a hard one clears them too; the other sections
// listed return to factory values under both.
TEST_F(PersistTest, FactoryDefaultClearsWhatItShould) {
  const std::string factory = vesk_camera::state_text(vesk_test::sim());
  std::vector<std::string> sections = {"scopes", "imaging", "relays"};
  for (const Added &a : added()) sections.push_back(a.section);
  for (vc::ResetKind kind : {vc::ResetKind::kSoft, vc::ResetKind::kHard}) {
    const bool soft = kind == vc::ResetKind::kSoft;
    // The second round must not start from what the soft reset kept, and change_added() needs
    // factory lists to append to.
    vesk_test::sim().reset(vc::ResetKind::kHard);
    change();
    change_added();
    const std::string changed = vesk_camera::state_text(vesk_test::sim());
    vesk_test::sim().reset(kind);
    const std::string text = vesk_camera::state_text(vesk_test::sim());
    for (const std::string &key : sections)
      EXPECT_EQ(section(text, key), section(factory, key)) << (soft ? "soft: " : "hard: ") << key;
    // After a soft reset the section must equal the changed text, with host name "kept" and MTU
    // 1400; after a hard one it must equal the factory text.
    EXPECT_EQ(section(text, "network"), section(soft ? changed : factory, "network")) << (soft ? "soft" : "hard");
  }
}

// A file as the camera wrote it before it kept more than the network,
// scopes, imaging, video encoders and relays.
constexpr const char kVersionOneFile[] =
    R"({"imaging":{"backlight_level":0.0,"backlight_mode":0,"brightness":61.0,"cb_gain":128.0,"color_saturation":50.0,"contrast":50.0,"cr_gain":128.0,"exposure_mode":0,"exposure_time":10000.0,"focus_default_speed":0.5,"focus_mode":0,"gain":0.0,"ir_cut":2,"sharpness":50.0,"wdr_level":0.0,"wdr_mode":0,"white_balance_mode":0},"network":{"dns":[{"address":"192.0.2.53","type":0}],"dns_from_dhcp":false,"gateway4":["192.0.2.1"],"gateway6":[],"hostname":"v1-camera","hostname_from_dhcp":false,"interfaces":[{"accept_ra":false,"auto_negotiation":true,"duplex":0,"enabled":true,"ipv4_dhcp":false,"ipv4_enabled":true,"ipv6_dhcp":3,"ipv6_enabled":false,"mtu":1500,"speed":100,"token":"eth0"},{"accept_ra":false,"auto_negotiation":true,"duplex":0,"enabled":false,"ipv4_dhcp":true,"ipv4_enabled":true,"ipv6_dhcp":3,"ipv6_enabled":false,"mtu":1500,"speed":54,"token":"wlan0"}],"ntp":[{"address":"192.0.2.123","type":0}],"ntp_from_dhcp":false,"search_domains":["local"]},"relays":[{"bistable":false,"delay_time":"PT1S","idle_open":false,"token":"relay0"},{"bistable":true,"delay_time":"PT0S","idle_open":true,"token":"relay1"}],"scopes":["onvif://www.onvif.org/name/Vesk_VC-100","onvif://www.onvif.org/location/city/v1"],"version":1,"video_encoders":[{"bitrate":4096,"bitrate_type":"VBR","codec":"H264","encoding_interval":1,"frame_rate":25,"gov_length":50,"h264_profile":1,"height":1080,"name":"MainStream","quality":5.0,"smoothness":0.5,"token":"VideoEncoder_1","width":1920},{"bitrate":512,"bitrate_type":"VBR","codec":"H264","encoding_interval":1,"frame_rate":15,"gov_length":30,"h264_profile":0,"height":360,"name":"SubStream","quality":4.0,"smoothness":0.5,"token":"VideoEncoder_2","width":640}]})";

// The version number decides how a gap is treated. The version 1 text has no "discoverable" and no
// "multicast" and still loads, while a version 2 text without either is refused.
TEST_F(PersistTest, VersionOneFileLoadsWithFactoryValuesForTheRest) {
  const std::string factory = vesk_camera::state_text(vesk_test::sim());
  std::string why;
  ASSERT_TRUE(vesk_camera::apply_state_text(vesk_test::sim(), kVersionOneFile, &why)) << why;
  EXPECT_EQ(hostname(), "v1-camera");
  EXPECT_EQ(brightness(), 61);
  const std::string text = vesk_camera::state_text(vesk_test::sim());
  // The comparison takes in the whole video_encoders section, which the version 1 text does hold
  // in part. Its encoder values must therefore stay equal to the factory ones, or this check
  // fails.
  for (const Added &a : added()) EXPECT_EQ(section(text, a.section), section(factory, a.section)) << a.section;
  // What a version 2 file lacks is not a factory value: it is refused.
  for (const Added &a : added()) {
    // The key is renamed and its value left alone, so the text is still well-formed and the
    // refusal can only be about the missing section.
    std::string cut = replaced(factory, std::string("\n  \"") + a.section + "\": ", "\n  \"dropped\": ");
    EXPECT_FALSE(vesk_camera::apply_state_text(vesk_test::sim(), cut, &why)) << a.section;
    EXPECT_NE(why.find(a.section), std::string::npos) << why;
  }
  // The same rule one level down: a member missing inside a list entry is reported with its full
  // path.
  std::string no_multicast = replaced(factory, "\"multicast\": {", "\"multicasts\": {");
  EXPECT_FALSE(vesk_camera::apply_state_text(vesk_test::sim(), no_multicast, &why));
  EXPECT_NE(why.find("video_encoders.multicast is missing"), std::string::npos) << why;
}

TEST_F(PersistTest, RefusesAddedSettingsTheCameraWouldRefuse) {
  // Puts into the text the entries that the cases below spoil; most of them do not exist in the
  // factory settings.
  change_added();
  const std::string good = vesk_camera::state_text(vesk_test::sim());
  // "type": 0 alone could match an earlier entry, such as a DNS server, so the pattern begins at
  // the mask's token on the line before. It depends on the order of the keys and on the
  // indentation.
  const char *kMaskType = "\"token\": \"PrivacyMask_2\",\n        \"type\": 0";
  // Besides ranges, the rows cover rules between values. An offset of 34560000 seconds, which is
  // 400 times 86400, contradicts NTP; OSD_1, Preset_1, "door" and "Field" are already taken; a
  // rule's type is not a valid module type; and the four-point mask does not fit type 1. "075" is
  // refused although it equals 75, so a number has to be in its plain spelling.
  const Case cases[] = {
      {"\"time_zone\": \"CET-1CEST,M3.5.0,M10.5.0/3\"", "\"time_zone\": \"nowhere\"", "clock.time_zone"},
      {"\"ntp\": false,\n    \"offset\"", "\"ntp\": true,\n    \"offset\"", "clock.offset is not 0 under NTP"},
      {"\"offset\": 34560000", "\"offset\": 1000000000000000", "clock.offset is out of range"},
      {"\"daylight_savings\": true", "\"daylight_savings\": 1", "clock.daylight_savings"},
      {"\"name\": \"kept-source\"", "\"name\": \"\"", "video_sources.name"},
      {"\"token\": \"VideoSourceConfig_1\"", "\"token\": \"VideoSourceConfig_7\"", "video_sources"},
      {"\"address\": \"ff15::9\"", "\"address\": \"239.0.1.9\"", "video_encoders.multicast.address"},
      {"\"port\": 50100", "\"port\": 70000", "video_encoders.multicast.port"},
      {"\"ttl\": 9", "\"ttl\": 256", "video_encoders.multicast.ttl"},
      {"\"session_timeout\": \"PT90S\"", "\"session_timeout\": \"90 s\"", "video_encoders.session_timeout"},
      {"\"position\": \"Custom\"", "\"position\": \"Middle\"", "osds.list.position"},
      {"\"x\": 0.25", "\"x\": 1.5", "osds.list.x"},
      {"\"font_size\": 20", "\"font_size\": 8", "osds.list.font_size"},
      {"\"plain_text\": \"kept-text\"", "\"plain_text\": \"\"", "osds.list.plain_text"},
      {"\"date_format\": \"dd/MM/yyyy\"", "\"date_format\": \"yy\"", "osds.list.date_format"},
      {"\"image_path\": \"/onvif/osd/logo.png\"", "\"image_path\": \"/etc/passwd\"", "osds.list.image_path"},
      {"\"token\": \"OSD_3\"", "\"token\": \"OSD_1\"", "osds.list holds a token twice"},
      {"\"type\": \"Text\"", "\"type\": \"Sound\"", "osds.list.type"},
      {"\"video_source\": \"VideoSourceConfig_1\"", "\"video_source\": \"VideoSourceConfig_7\"", "osds.list.video_source"},
      {"\"next_token\": 6", "\"next_token\": 0", "osds.next_token"},
      {"\"home\": [\n      0.25", "\"home\": [\n      1.25", "ptz.home"},
      {"\"name\": \"gate\"", "\"name\": \"door\"", "ptz.presets holds a name twice"},
      {"\"token\": \"Preset_3\"", "\"token\": \"Preset_1\"", "ptz.presets holds a token twice"},
      {"\"name\": \"door\"", "\"name\": \"\"", "ptz.presets.name"},
      {"\"recurring_time\": 3", "\"recurring_time\": 101", "ptz.tours.recurring_time"},
      {"\"recurring_duration\": \"PT1H\"", "\"recurring_duration\": \"PT2S\"", "ptz.tours.recurring_duration"},
      {"\"stay_time\": \"PT3S\"", "\"stay_time\": \"PT11M\"", "ptz.tours.spots.stay_time"},
      {"\"kind\": \"home\"", "\"kind\": \"away\"", "ptz.tours.spots.kind"},
      {"\"speed\": [\n              0.75", "\"speed\": [\n              1.75", "ptz.tours.spots.speed"},
      {"\"random\": false", "\"random\": \"no\"", "ptz.tours.random"},
      {"\"profile\": \"Profile_1\"", "\"profile\": \"Profile_9\"", "tracks.list.profile"},
      {"\"points\": [\n          [\n            0.0", "\"points\": [\n          [\n            9.0", "tracks.list.points"},
      {"\"configuration\": \"VideoSourceConfig_1\"", "\"configuration\": \"VideoSourceConfig_7\"",
       "privacy_masks.list.configuration"},
      {kMaskType, "\"token\": \"PrivacyMask_2\",\n        \"type\": 1", "privacy_masks.list.polygon"},  // no triangle
      {kMaskType, "\"token\": \"PrivacyMask_2\",\n        \"type\": 3", "privacy_masks.list.type"},
      {"\"Sensitivity\": \"75\"", "\"Sensitivity\": \"101\"", "analytics.modules.parameters.Sensitivity"},
      {"\"Sensitivity\": \"75\"", "\"Sensitivity\": \"075\"", "analytics.modules.parameters.Sensitivity"},
      {"\"Direction\": \"Left\"", "\"Direction\": \"Up\"", "analytics.rules.parameters.Direction"},
      {"\"type\": \"tt:LineDetector\"", "\"type\": \"tt:CircleDetector\"", "analytics.rules.type"},
      {"\"name\": \"kept-line\"", "\"name\": \"Field\"", "analytics.rules holds a name twice"},
      {"\"type\": \"tt:CellMotionEngine\"", "\"type\": \"tt:LineDetector\"", "analytics.modules.type"},
  };
  // Each case starts again from good, so the edits do not add up and the reason found belongs to
  // that one edit.
  expect_refused(good, cases);
}

// A camera with storage keeps its clock and scopes over a reboot; without
// it, a reboot brings them back to their start-up values.
TEST_F(PersistTest, RebootKeepsTheClockAndScopesOnlyWithStorage) {
  vc::Camera &camera = vesk_test::sim().camera;
  const char *city = "onvif://www.onvif.org/location/city/kept";
  // Looks for the exact URI among the current scopes, so it is false once the reboot has brought
  // back the start-up list.
  auto has_city = [&] {
    return camera.visit_scopes([&](const std::vector<vc::Scope> &scopes) {
      for (const vc::Scope &s : scopes)
        if (s.uri == city) return true;
      return false;
    });
  };
  for (bool storage : {false, true}) {
    // Gives both rounds the same start, so the second cannot find a clock or scope left by the
    // first.
    vesk_test::sim().reset(vc::ResetKind::kHard);
    ASSERT_TRUE(camera.restore_clock({false, false, "EST5", 86400}));
    ASSERT_EQ(camera.set_scopes(&city, 1), vc::ScopeError::kNone);
    camera.set_storage(storage);
    camera.reboot();
    // Storage is switched off before the checks, so that the setting does not carry over to later
    // tests on the shared camera.
    camera.set_storage(false);
    // Without storage the clock returns to UTC0 and offset 0; with it, EST5 and the offset of
    // 86400 seconds, one day ahead, survive.
    EXPECT_EQ(camera.clock_settings().tz, storage ? "EST5" : "UTC0") << storage;
    EXPECT_EQ(camera.clock_settings().offset, storage ? 86400 : 0) << storage;
    EXPECT_EQ(has_city(), storage) << storage;
  }
}

TEST_F(PersistTest, LoadOfAMissingFileIsTheFactorySettings) {
  std::string why;
  const std::string before = vesk_camera::state_text(vesk_test::sim());
  // The directory does not exist either, so the open is sure to fail. A missing file counts as
  // success, unlike a text that is present but refused, and leaves the settings as they were.
  EXPECT_TRUE(vesk_camera::load_state(vesk_test::sim(), ::testing::TempDir() + "/no-such-dir/none.json", &why)) << why;
  EXPECT_EQ(vesk_camera::state_text(vesk_test::sim()), before);
}

}  // namespace
