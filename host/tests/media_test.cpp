// SPDX-License-Identifier: MIT
// The media, imaging and device-IO handlers over the simulated camera,
// driven through the library's serve loop in memory as a client reaches
// them, and the snapshot picture behind the snapshot URI.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/auth/auth.h"
#include "host/net/dispatch.h"
#include "host/sim/media_state.h"
#include "host/sim/reset.h"
#include "host/sim/relays.h"
#include "host/net/server.h"
#include "host/stream/snapshot.h"
#include "host/tests/support.h"

namespace {

using vesk_test::attribute;
using vesk_test::element;
using vesk_test::elements;
using vesk_test::Loop;
using vesk_test::Reply;

// Served as the daemon's workers serve: the security plugin and HTTP GET.
Reply raw_exchange(const std::string &http, Loop loop = Loop::library, bool element_retry = true) {
  // A fresh context is built for each request, so the options of one exchange do not carry into
  // the next. The camera's own state does carry over: what a set changes stays in vesk_test::sim()
  // until the fixture resets it, and the tests rely on that when they read a value back.
  vesk_test::Context context;
  context.security = true;
  context.http_get = true;
  context.loop = loop;
  // The retry takes effect in the host's loop. With Loop::library, a request whose action matches
  // nothing fails even though this flag is true by default, as
  // AnActionThatMatchesNothingIsRetriedByElement checks.
  context.element_retry = element_retry;
  return vesk_test::serve(http, context);
}

// A SOAP 1.2 request; `action` (a full URI) goes in the content type.
std::string request(const std::string &body, const std::string &action = "") {
  vesk_test::Request r;
  // The bodies in these tests are plain strings that use the prefixes trt, timg, tmd, tds and tt
  // without declaring them. A body with another prefix needs its namespace added here, or the
  // request is not well-formed for a namespace-aware parser.
  r.xmlns =
      " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\""
      " xmlns:tmd=\"http://www.onvif.org/ver10/deviceIO/wsdl\" xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
      " xmlns:tt=\"http://www.onvif.org/ver10/schema\"";
  // Requests for the imaging, device IO and device services are posted to this path as well. The
  // tests therefore rely on the operation being chosen by the action or the body element, not by
  // the path.
  r.path = "/onvif/media_service";
  r.http_action = action;
  return vesk_test::post(body, r);
}

// With an empty action the body element alone chooses the operation. An action is needed where two
// services take the same element, as media and device IO both do with trt:GetVideoSources.
Reply exchange(const std::string &body, const std::string &action = "", Loop loop = Loop::library) {
  return raw_exchange(request(body, action), loop);
}

// Sends a bare GET with no SOAP envelope. The blank line after Host ends the request, as there is
// no body. The path must start with a slash, because it goes into the request line as it is.
Reply get(const std::string &path) { return raw_exchange("GET " + path + " HTTP/1.1\r\nHost: 192.0.2.7:8080\r\n\r\n"); }

// Joins the tokens of the named elements in document order, duplicates included, with a space
// after each one. A single match therefore gives "VideoEncoder_1 " with a trailing space, and the
// expected strings in the tests carry that space too. An element counts only when token is its
// first attribute.
std::string tokens_in(const std::string &xml, const std::string &element_name) {
  std::string out;
  for (size_t p = xml.find("<" + element_name + " token=\""); p != std::string::npos;
       p = xml.find("<" + element_name + " token=\"", p + 1)) {
    // The 9 covers the opening bracket (1 character) and the text from the space through the
    // opening quote of the token attribute (8). For trt:Configurations, which has 18 characters,
    // the token starts 27 characters after p.
    size_t a = p + element_name.size() + 9;
    out += xml.substr(a, xml.find('"', a) - a) + " ";
  }
  return out;
}

// Both checks matter: the status must be 200 and the word Fault must not occur anywhere in the
// body. The search is case-sensitive, so a name containing Default does not count as a fault.
bool ok(const Reply &r) { return r.status == 200 && r.body.find("Fault") == std::string::npos; }

// The nested subcode of a SOAP 1.2 fault ("" when there is none).
std::string fault_detail(const Reply &r) {
  // A SOAP 1.2 fault nests its codes, so the values come in the order code, subcode, nested
  // subcode. Index 2 is the ONVIF detail such as ter:NoConfig. A fault with only two values gives
  // the empty string, which then fails the comparison in the test.
  std::vector<std::string> v = elements(r.body, "SOAP-ENV:Value");
  return v.size() >= 3 ? v[2] : "";
}

// Both prefixes end in a slash, so a test appends just the operation name to get the full action.
constexpr const char *kMedia = "http://www.onvif.org/ver10/media/wsdl/";
// The action spells deviceio in lower case, while the namespace declared in request() has
// deviceIO. They are separate strings and cannot be built from each other.
constexpr const char *kDeviceIO = "http://www.onvif.org/ver10/deviceio/wsdl/";

// Wraps the inner XML as it is, without escaping, so that tests can send values the camera must
// refuse. The token decides which encoder is set; a token inside the inner text would have no such
// role.
std::string encoder(const std::string &token, const std::string &inner) {
  return "<trt:SetVideoEncoderConfiguration><trt:Configuration token=\"" + token + "\">" + inner +
         "</trt:Configuration><trt:ForcePersistence>true</trt:ForcePersistence></trt:SetVideoEncoderConfiguration>";
}

// A full encoder configuration with the values given.
std::string encoder_body(const std::string &encoding, int w, int h, const std::string &quality, int fps, int bitrate,
                         int gov, const std::string &profile, const std::string &address = "239.0.1.9",
                         const std::string &timeout = "PT30S") {
  // The elements follow the order of the schema's sequence, so new ones must go in at their schema
  // position. Quality is passed as text so that "0.5" and "11" arrive exactly as written. The H264
  // block is sent whatever the encoding says, which leaves the encoding name as the only
  // difference in the JPEG case.
  return "<tt:Name>Main</tt:Name><tt:UseCount>1</tt:UseCount><tt:Encoding>" + encoding +
         "</tt:Encoding><tt:Resolution><tt:Width>" + std::to_string(w) + "</tt:Width><tt:Height>" +
         std::to_string(h) + "</tt:Height></tt:Resolution><tt:Quality>" + quality +
         "</tt:Quality><tt:RateControl><tt:FrameRateLimit>" + std::to_string(fps) +
         "</tt:FrameRateLimit><tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>" +
         std::to_string(bitrate) + "</tt:BitrateLimit></tt:RateControl><tt:H264><tt:GovLength>" +
         std::to_string(gov) + "</tt:GovLength><tt:H264Profile>" + profile +
         "</tt:H264Profile></tt:H264><tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>" + address +
         "</tt:IPv4Address></tt:Address><tt:Port>50000</tt:Port><tt:TTL>5</tt:TTL><tt:AutoStart>false</tt:AutoStart>"
         "</tt:Multicast><tt:SessionTimeout>" +
         timeout + "</tt:SessionTimeout>";
}

// Settings left out of the string are absent from the request, and the camera keeps their present
// values: ImagingSetsAreCheckedAndShownInEveryRead sets brightness alone or with others and finds
// contrast unchanged.
std::string imaging_set(const std::string &token, const std::string &settings) {
  return "<timg:SetImagingSettings><timg:VideoSourceToken>" + token + "</timg:VideoSourceToken><timg:ImagingSettings>" +
         settings + "</timg:ImagingSettings></timg:SetImagingSettings>";
}

// The argument is one Absolute, Relative or Continuous element. An empty string gives a Focus with
// no move in it, which the focus test uses as one of its refused cases.
std::string focus_move(const std::string &move) {
  return "<timg:Move><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken><timg:Focus>" + move +
         "</timg:Focus></timg:Move>";
}

// Reads the motor straight from the simulated camera, not through a request. The position is asked
// for at the current steady clock time, so during a continuous move two calls can give different
// values, and after a stop they must agree.
float focus_position() {
  return vesk_test::sim().media.visit(
      [](vesk_camera::MediaState &s) { return s.focus.now(std::chrono::steady_clock::now()); });
}

// The defaults describe a failed decode, so decode() can return early with an untouched Picture
// and the caller's checks on ok and on the size both fail.
struct Picture {
  bool ok = false;
  int width = 0, height = 0, components = 0;
};

// Decodes a JPEG fully; ok only when the whole picture decodes.
Picture decode(const std::string &data) {
  Picture p;
  // A JPEG starts with the bytes FF D8. The check comes before libjpeg sees the data because the
  // handler from jpeg_std_error ends the process on a fatal error. An XML fault or a 404 page
  // returned in place of the picture should fail one test, not stop the whole run.
  if (data.size() < 4 || static_cast<unsigned char>(data[0]) != 0xFF || static_cast<unsigned char>(data[1]) != 0xD8)
    return p;
  struct jpeg_decompress_struct cinfo;
  struct jpeg_error_mgr jerr;
  // The error manager is attached before jpeg_create_decompress, because creating the object can
  // already report an error through it.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  // libjpeg reads from this memory without copying it, so data has to stay alive and unchanged
  // until the decode ends. The reference parameter ensures that for the length of this call.
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.data()), data.size());
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
    jpeg_start_decompress(&cinfo);
    // The output size is read after jpeg_start_decompress, which is what settles it. One row
    // buffer is enough, as lines are read one at a time: a 1280 pixel wide colour picture needs
    // 1280 * 3 = 3840 bytes.
    std::vector<unsigned char> row(static_cast<size_t>(cinfo.output_width) * cinfo.output_components);
    // Reading through to the last line is what makes this a full decode, since damage in the
    // picture data only shows when that part is reached. jpeg_finish_decompress also expects all
    // the lines to have been read.
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW rows[1] = {row.data()};
      jpeg_read_scanlines(&cinfo, rows, 1);
    }
    // libjpeg reports damaged or cut-off picture data as a warning and carries on with made-up
    // pixels. A nonzero warning count therefore means the picture is not whole, even though each
    // line was delivered.
    p = {jerr.num_warnings == 0, static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
         cinfo.output_components};
    jpeg_finish_decompress(&cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  return p;
}

// The fixture exists because the accounts and the simulated camera are shared by the tests in this
// process. Each test starts from an empty user list and a hard reset, so it may rely on default
// tokens such as Profile_1, VideoEncoder_1 and OSD_1.
class Media : public ::testing::Test {
 protected:
  void SetUp() override {
    // Users are cleared as well as the camera because one leftover account makes protected
    // operations answer 401, and most tests here send no credentials.
    vesk_test::accounts().clear_users();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  }
  // The same reset runs after each test, also when an assertion ended it early, so tests outside
  // this fixture that use the shared camera do not inherit an added user or a changed setting.
  void TearDown() override { SetUp(); }
};

// Both profiles point at the one video source through the same video source
// configuration, each carries a complete encoder, and tokens and use counts
// agree in every answer that carries them.
TEST_F(Media, ProfilesBindTheSameConfigurationsEverywhere) {
  // The action is given because device IO answers the same element. DeviceIoSharesSourcesAndRelays
  // sends this body with the other service's action.
  Reply sources = exchange("<trt:GetVideoSources/>", std::string(kMedia) + "GetVideoSources");
  ASSERT_TRUE(ok(sources)) << sources.body;
  const std::string source = attribute(sources.body, "trt:VideoSources", "token");
  EXPECT_EQ(source, "VideoSource_1");
  EXPECT_FALSE(element(sources.body, "tt:Brightness").empty()) << "the source carries its imaging settings";

  Reply profiles = exchange("<trt:GetProfiles/>");
  ASSERT_TRUE(ok(profiles)) << profiles.body;
  std::vector<std::string> list = elements(profiles.body, "trt:Profiles");
  // This is an assertion, not an expectation, because list[0] and list[1] are indexed further
  // down.
  ASSERT_GE(list.size(), 2u);
  std::string encoder_tokens;
  for (const std::string &p : list) {
    std::string vsc = element(p, "tt:VideoSourceConfiguration");
    EXPECT_EQ(element(vsc, "tt:SourceToken"), source);
    // The source configuration is shared by the profiles, so its use count equals their number. An
    // encoder belongs to one profile, so its count below is 1. Adding a profile changes the first
    // count but not the second.
    EXPECT_EQ(element(vsc, "tt:UseCount"), std::to_string(list.size()));
    std::string vec = element(p, "tt:VideoEncoderConfiguration");
    for (const char *part : {"tt:Resolution", "tt:Quality", "tt:RateControl", "tt:FrameRateLimit", "tt:BitrateLimit",
                             "tt:Multicast", "tt:SessionTimeout"})
      EXPECT_FALSE(element(vec, part).empty()) << part << " in\n" << p;
    EXPECT_EQ(element(vec, "tt:UseCount"), "1");
  }
  // The shared source configuration appears once for each profile, so its token comes twice,
  // whereas the two encoder tokens differ. The audio source configuration appears once, as just
  // one of the two profiles carries it.
  EXPECT_EQ(tokens_in(profiles.body, "tt:VideoSourceConfiguration"), "VideoSourceConfig_1 VideoSourceConfig_1 ");
  EXPECT_EQ(tokens_in(profiles.body, "tt:VideoEncoderConfiguration"), "VideoEncoder_1 VideoEncoder_2 ");
  EXPECT_EQ(tokens_in(profiles.body, "tt:AudioSourceConfiguration"), "AudioSourceConfig_1 ");

  Reply vscs = exchange("<trt:GetVideoSourceConfigurations/>");
  EXPECT_EQ(tokens_in(vscs.body, "trt:Configurations"), "VideoSourceConfig_1 ");
  EXPECT_EQ(element(vscs.body, "tt:UseCount"), "2");
  Reply vecs = exchange("<trt:GetVideoEncoderConfigurations/>");
  EXPECT_EQ(tokens_in(vecs.body, "trt:Configurations"), "VideoEncoder_1 VideoEncoder_2 ");
  Reply ascs = exchange("<trt:GetAudioSourceConfigurations/>", std::string(kMedia) + "GetAudioSourceConfigurations");
  // The token is taken from the audio source answer instead of being written out, so the test
  // checks that the two answers agree, not that both match a constant.
  EXPECT_EQ(element(ascs.body, "tt:SourceToken"),
            attribute(exchange("<trt:GetAudioSources/>").body, "trt:AudioSources", "token"));
  EXPECT_EQ(element(ascs.body, "tt:UseCount"), "1");

  Reply one = exchange("<trt:GetProfile><trt:ProfileToken>Profile_2</trt:ProfileToken></trt:GetProfile>");
  // The inner XML is compared as text, so any difference in a value, in the order of elements or
  // in number formatting between the two operations fails here. Only the content counts; the
  // enclosing element may have another name, as in the comparison with trt:Configuration below.
  EXPECT_EQ(element(one.body, "tt:VideoEncoderConfiguration"), element(list[1], "tt:VideoEncoderConfiguration"));
  Reply vec = exchange("<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>VideoEncoder_1</trt:ConfigurationToken>"
                       "</trt:GetVideoEncoderConfiguration>");
  EXPECT_EQ(element(vec.body, "trt:Configuration"), element(list[0], "tt:VideoEncoderConfiguration"));
}

// Each encoder's options offer its own values, and nothing else is offered
// than H.264.
TEST_F(Media, EncoderOptionsCoverTheEncodersValues) {
  for (const char *token : {"VideoEncoder_1", "VideoEncoder_2"}) {
    Reply c = exchange(std::string("<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>") + token +
                       "</trt:ConfigurationToken></trt:GetVideoEncoderConfiguration>");
    Reply o = exchange(std::string("<trt:GetVideoEncoderConfigurationOptions><trt:ConfigurationToken>") + token +
                       "</trt:ConfigurationToken></trt:GetVideoEncoderConfigurationOptions>");
    ASSERT_TRUE(ok(o)) << o.body;
    EXPECT_TRUE(element(o.body, "tt:JPEG").empty() && element(o.body, "tt:MPEG4").empty()) << o.body;
    // Compares as numbers with both ends included. As text, "5" would sort after "10". If the
    // range or the value is missing, std::stod throws on the empty string, so an absent element
    // shows up as a failed test and does not pass unnoticed.
    auto within = [&](const std::string &range, const std::string &v) {
      double x = std::stod(v);
      return std::stod(element(range, "tt:Min")) <= x && x <= std::stod(element(range, "tt:Max"));
    };
    EXPECT_TRUE(within(element(o.body, "tt:QualityRange"), element(c.body, "tt:Quality"))) << token;
    std::string h264 = element(o.body, "tt:H264");
    EXPECT_TRUE(within(element(h264, "tt:FrameRateRange"), element(c.body, "tt:FrameRateLimit"))) << token;
    EXPECT_TRUE(within(element(h264, "tt:GovLengthRange"), element(c.body, "tt:GovLength"))) << token;
    EXPECT_TRUE(within(element(h264, "tt:EncodingIntervalRange"), element(c.body, "tt:EncodingInterval"))) << token;
    // The bitrate range is looked up in the whole answer, not in the h264 part, because the schema
    // places it in the extension of the options and not in the first H264 block.
    EXPECT_TRUE(within(element(o.body, "tt:BitrateRange"), element(c.body, "tt:BitrateLimit"))) << token;
    bool listed = false;
    // A resolution matches when its inner XML is the same text, so width and height must come in
    // the same order and format in both answers.
    for (const std::string &r : elements(h264, "tt:ResolutionsAvailable"))
      listed |= r == element(c.body, "tt:Resolution");
    EXPECT_TRUE(listed) << token << "\n" << o.body;
    std::string profiles;
    for (const std::string &p : elements(h264, "tt:H264ProfilesSupported")) profiles += p + " ";
    EXPECT_NE(profiles.find(element(c.body, "tt:H264Profile")), std::string::npos) << token;
  }
  // Through the profile, the profile's encoder.
  Reply by_profile = exchange("<trt:GetVideoEncoderConfigurationOptions><trt:ProfileToken>Profile_2</trt:ProfileToken>"
                              "</trt:GetVideoEncoderConfigurationOptions>");
  // Finding 640 alone would not show that the profile chose the encoder, since an answer covering
  // both encoders would hold it too. The absence of 1920, a width of the main stream, settles it.
  EXPECT_NE(by_profile.body.find("<tt:Width>640</tt:Width>"), std::string::npos) << by_profile.body;
  EXPECT_EQ(by_profile.body.find("<tt:Width>1920</tt:Width>"), std::string::npos) << by_profile.body;
}

// A set outside the options is refused and changes nothing; a set within
// them shows in every later read, the profiles and the snapshot included.
TEST_F(Media, EncoderSetsAreCheckedAndKept) {
  // This is the content of the first profile, Profile_1, with its encoder values inside. It is
  // read again after the refused sets and must be the same text.
  const std::string before = element(exchange("<trt:GetProfiles/>").body, "trt:Profiles");
  // The VideoEncoder_1 rows vary one property of a common base: H264, 1280 by 720, quality 5, 25
  // fps, bitrate 2048, GOP 50, Main. A failure therefore points at that property. Keep new rows to
  // one change each, or it is unclear which check refused the set.
  struct Case {
    const char *what;
    std::string token, body;
    const char *detail;
  } cases[] = {
      {"unknown token", "VideoEncoder_9", encoder_body("H264", 1280, 720, "5", 25, 2048, 50, "Main"), "ter:NoConfig"},
      {"JPEG", "VideoEncoder_1", encoder_body("JPEG", 1280, 720, "5", 25, 2048, 50, "Main"), "ter:ConfigModify"},
      {"resolution of the other encoder", "VideoEncoder_1", encoder_body("H264", 640, 360, "5", 25, 2048, 50, "Main"),
       "ter:ConfigModify"},
      {"quality 11", "VideoEncoder_1", encoder_body("H264", 1280, 720, "11", 25, 2048, 50, "Main"), "ter:ConfigModify"},
      {"quality 0.5", "VideoEncoder_1", encoder_body("H264", 1280, 720, "0.5", 25, 2048, 50, "Main"), "ter:ConfigModify"},
      {"31 fps", "VideoEncoder_1", encoder_body("H264", 1280, 720, "5", 31, 2048, 50, "Main"), "ter:ConfigModify"},
      {"bitrate 100", "VideoEncoder_1", encoder_body("H264", 1280, 720, "5", 25, 100, 50, "Main"), "ter:ConfigModify"},
      {"GOP 0", "VideoEncoder_1", encoder_body("H264", 1280, 720, "5", 25, 2048, 0, "Main"), "ter:ConfigModify"},
      {"High on the sub stream", "VideoEncoder_2", encoder_body("H264", 640, 360, "5", 25, 1024, 50, "High"),
       "ter:ConfigModify"},
      {"bad multicast address", "VideoEncoder_1",
       encoder_body("H264", 1280, 720, "5", 25, 2048, 50, "Main", "239.0.1"), "ter:ConfigModify"},
      {"bad session timeout", "VideoEncoder_1",
       encoder_body("H264", 1280, 720, "5", 25, 2048, 50, "Main", "239.0.1.9", "60"), "ter:ConfigModify"},
  };
  for (const Case &c : cases) {
    Reply r = exchange(encoder(c.token, c.body));
    // SOAP 1.2 over HTTP answers a fault blamed on the sender with 400, so this also tells a
    // refused value from an internal error, which would be 500.
    EXPECT_EQ(r.status, 400) << c.what << "\n" << r.body;
    EXPECT_EQ(fault_detail(r), c.detail) << c.what << "\n" << r.body;
  }
  EXPECT_EQ(element(exchange("<trt:GetProfiles/>").body, "trt:Profiles"), before);

  // Quality, frame rate, GOP and H.264 profile all differ from the base of the refused rows. High
  // is accepted here although the same value is refused for VideoEncoder_2, because the limits
  // belong to each encoder.
  Reply set = exchange(encoder("VideoEncoder_1", encoder_body("H264", 1280, 720, "7", 15, 2048, 30, "High")));
  ASSERT_TRUE(ok(set)) << set.body;
  // Pairs each read operation with the element that holds the encoder in its answer. In the
  // answers that list several, element() takes the first match, which is VideoEncoder_1, the
  // encoder just set.
  const std::pair<std::string, std::string> reads[] = {
      {"<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>VideoEncoder_1</trt:ConfigurationToken>"
       "</trt:GetVideoEncoderConfiguration>", "trt:Configuration"},
      {"<trt:GetProfiles/>", "tt:VideoEncoderConfiguration"},
      {"<trt:GetProfile><trt:ProfileToken>Profile_1</trt:ProfileToken></trt:GetProfile>", "tt:VideoEncoderConfiguration"},
      {"<trt:GetVideoEncoderConfigurations/>", "trt:Configurations"}};
  for (const auto &[body, container] : reads) {
    std::string vec = element(exchange(body).body, container);
    // Main here is the configuration's name, which encoder_body always sends. It is not the H.264
    // profile, which this set changed to High.
    EXPECT_EQ(element(vec, "tt:Name"), "Main") << body;
    EXPECT_EQ(element(vec, "tt:Resolution"), "<tt:Width>1280</tt:Width><tt:Height>720</tt:Height>") << body;
    EXPECT_EQ(element(vec, "tt:Quality"), "7") << body;
    EXPECT_EQ(element(vec, "tt:FrameRateLimit"), "15") << body;
    EXPECT_EQ(element(vec, "tt:H264Profile"), "High") << body;
    EXPECT_EQ(element(vec, "tt:IPv4Address"), "239.0.1.9") << body;
    EXPECT_EQ(element(vec, "tt:SessionTimeout"), "PT30S") << body;
  }
  // The snapshot is drawn at the resolution of the profile's encoder, so it must now be 1280 by
  // 720. If the GET failed, decode() would return zeros and all three checks would report it.
  Picture p = decode(get(vesk_camera::kSnapshotPath + std::string("Profile_1")).body);
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.width, 1280);
  EXPECT_EQ(p.height, 720);
}

// The host in the returned URIs is the one the client used in its request, so a client behind
// another address gets a URI it can reach. The stream URI has the RTSP port 8554 in place of the
// HTTP port, while the snapshot URI keeps 8080.
TEST_F(Media, UrisUseTheAddressTheClientReached) {
  const std::string setup =
      "<trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP</tt:Protocol>"
      "</tt:Transport></trt:StreamSetup>";
  Reply main = exchange("<trt:GetStreamUri>" + setup + "<trt:ProfileToken>Profile_1</trt:ProfileToken></trt:GetStreamUri>");
  Reply sub = exchange("<trt:GetStreamUri>" + setup + "<trt:ProfileToken>Profile_2</trt:ProfileToken></trt:GetStreamUri>");
  ASSERT_TRUE(ok(main)) << main.body;
  EXPECT_EQ(element(main.body, "tt:Uri"), "rtsp://192.0.2.7:8554/onvif/media/Profile_1");
  EXPECT_EQ(element(sub.body, "tt:Uri"), "rtsp://192.0.2.7:8554/onvif/media/Profile_2");
  Reply snap = exchange("<trt:GetSnapshotUri><trt:ProfileToken>Profile_2</trt:ProfileToken></trt:GetSnapshotUri>");
  const std::string uri = element(snap.body, "tt:Uri");
  EXPECT_EQ(uri, "http://192.0.2.7:8080/onvif/snapshot/Profile_2");

  // The URI answers a GET with the sub stream's picture.
  Reply picture = get(uri.substr(std::string("http://192.0.2.7:8080").size()));
  EXPECT_EQ(picture.status, 200) << picture.head;
  EXPECT_NE(picture.head.find("Content-Type: image/jpeg"), std::string::npos) << picture.head;
  // The declared length must equal the number of bytes received. A JPEG can contain any byte
  // value, so a client on a kept connection has only this number to tell where the picture ends.
  EXPECT_NE(picture.head.find("Content-Length: " + std::to_string(picture.body.size())), std::string::npos)
      << picture.head;
  Picture p = decode(picture.body);
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 360);
  // Three components mean the picture decodes as colour; a greyscale JPEG would give 1.
  EXPECT_EQ(p.components, 3);
  // The snapshot path is plain HTTP, so an unknown profile gives a 404 here and not the SOAP fault
  // that the operations below return.
  EXPECT_EQ(get("/onvif/snapshot/Profile_9").status, 404);

  for (const char *body : {"<trt:GetStreamUri><trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport>"
                           "<tt:Protocol>UDP</tt:Protocol></tt:Transport></trt:StreamSetup><trt:ProfileToken>Nope"
                           "</trt:ProfileToken></trt:GetStreamUri>",
                           "<trt:GetSnapshotUri><trt:ProfileToken>Nope</trt:ProfileToken></trt:GetSnapshotUri>",
                           "<trt:GetProfile><trt:ProfileToken>Nope</trt:ProfileToken></trt:GetProfile>",
                           "<trt:SetSynchronizationPoint><trt:ProfileToken>Nope</trt:ProfileToken>"
                           "</trt:SetSynchronizationPoint>"}) {
    Reply r = exchange(body);
    EXPECT_EQ(r.status, 400) << body;
    EXPECT_EQ(fault_detail(r), "ter:NoProfile") << body << "\n" << r.body;
  }
}

TEST_F(Media, TheTestCardFollowsTheImagingSettings) {
  std::vector<unsigned char> normal = vesk_camera::test_card_jpeg(320, 180, 80, 50, 50, 50);
  std::vector<unsigned char> bright = vesk_camera::test_card_jpeg(320, 180, 80, 90, 50, 50);
  ASSERT_FALSE(normal.empty());
  // The two calls differ only in the fourth argument, 50 against 90, so different bytes show that
  // this value reaches the picture. The next check makes sure that the changed picture is still a
  // complete JPEG.
  EXPECT_NE(normal, bright);
  EXPECT_TRUE(decode(std::string(bright.begin(), bright.end())).ok);
  // A size of 8 by 8 gives an empty vector, so callers have to check for empty before they send
  // the result as a picture.
  EXPECT_TRUE(vesk_camera::test_card_jpeg(8, 8, 80, 50, 50, 50).empty());
}

TEST_F(Media, OsdsAreCreatedChangedAndDeleted) {
  const std::string text_osd =
      "<tt:VideoSourceConfigurationToken>VideoSourceConfig_1</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type>"
      "<tt:Position><tt:Type>LowerLeft</tt:Type></tt:Position><tt:TextString><tt:Type>Plain</tt:Type>"
      "<tt:FontSize>20</tt:FontSize><tt:PlainText>Gate 3</tt:PlainText></tt:TextString>";
  // The empty token leaves the choice of a name to the camera. The test uses the token from the
  // answer in every later step and does not assume its value.
  Reply created = exchange("<trt:CreateOSD><trt:OSD token=\"\">" + text_osd + "</trt:OSD></trt:CreateOSD>");
  ASSERT_TRUE(ok(created)) << created.body;
  const std::string token = element(created.body, "trt:OSDToken");
  ASSERT_FALSE(token.empty());
  Reply all = exchange("<trt:GetOSDs><trt:ConfigurationToken>VideoSourceConfig_1</trt:ConfigurationToken></trt:GetOSDs>");
  // Two entries: the one the camera has after a reset and the one just created.
  EXPECT_EQ(elements(all.body, "trt:OSDs").size(), 2u) << all.body;
  EXPECT_NE(all.body.find("<tt:PlainText>Gate 3</tt:PlainText>"), std::string::npos);

  // Changes the position, the kind of text and the time format together and leaves out the plain
  // text. The check that "Gate 3" is gone shows that a set replaces the OSD as a whole and does
  // not merge into the old one.
  const std::string custom =
      "<tt:VideoSourceConfigurationToken>VideoSourceConfig_1</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type>"
      "<tt:Position><tt:Type>Custom</tt:Type><tt:Pos x=\"0.5\" y=\"-0.25\"/></tt:Position><tt:TextString>"
      "<tt:Type>Time</tt:Type><tt:TimeFormat>HH:mm:ss</tt:TimeFormat></tt:TextString>";
  ASSERT_TRUE(ok(exchange("<trt:SetOSD><trt:OSD token=\"" + token + "\">" + custom + "</trt:OSD></trt:SetOSD>")));
  Reply one = exchange("<trt:GetOSD><trt:OSDToken>" + token + "</trt:OSDToken></trt:GetOSD>");
  EXPECT_EQ(attribute(one.body, "tt:Pos", "x"), "0.5") << one.body;
  EXPECT_EQ(element(one.body, "tt:TimeFormat"), "HH:mm:ss");
  EXPECT_EQ(one.body.find("Gate 3"), std::string::npos);

  struct Case {
    const char *what;
    std::string osd;
  } bad[] = {
      {"unknown source configuration", "<tt:VideoSourceConfigurationToken>X</tt:VideoSourceConfigurationToken>"
                                       "<tt:Type>Text</tt:Type><tt:Position><tt:Type>UpperLeft</tt:Type></tt:Position>"
                                       "<tt:TextString><tt:Type>Date</tt:Type></tt:TextString>"},
      {"font too large", "<tt:VideoSourceConfigurationToken>VideoSourceConfig_1</tt:VideoSourceConfigurationToken>"
                         "<tt:Type>Text</tt:Type><tt:Position><tt:Type>UpperLeft</tt:Type></tt:Position><tt:TextString>"
                         "<tt:Type>Date</tt:Type><tt:FontSize>65</tt:FontSize></tt:TextString>"},
      {"custom without a position", "<tt:VideoSourceConfigurationToken>VideoSourceConfig_1"
                                    "</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type><tt:Position><tt:Type>"
                                    "Custom</tt:Type></tt:Position><tt:TextString><tt:Type>Date</tt:Type>"
                                    "</tt:TextString>"},
      {"image not offered", "<tt:VideoSourceConfigurationToken>VideoSourceConfig_1</tt:VideoSourceConfigurationToken>"
                            "<tt:Type>Image</tt:Type><tt:Position><tt:Type>UpperLeft</tt:Type></tt:Position><tt:Image>"
                            "<tt:ImgPath>/etc/passwd</tt:ImgPath></tt:Image>"},
  };
  // These sets aim at the existing OSD, so a refusal that had already applied part of the new
  // values would be visible. The comparison after the loop requires the full answer to be the same
  // as before.
  for (const Case &c : bad) {
    Reply r = exchange("<trt:SetOSD><trt:OSD token=\"" + token + "\">" + c.osd + "</trt:OSD></trt:SetOSD>");
    EXPECT_EQ(r.status, 400) << c.what << "\n" << r.body;
  }
  EXPECT_EQ(exchange("<trt:GetOSD><trt:OSDToken>" + token + "</trt:OSDToken></trt:GetOSD>").body, one.body);

  // Up to the maximum the options name, then a receiver fault.
  int made = 2;
  // made is the number of OSDs that exist, starting with the two from above, and the break keeps
  // it at the number held when the camera refused. If the limit were 4, two creations would
  // succeed, the third would fail with made at 4, and Total must then read "4". The bound of 10
  // only ends the loop if no refusal comes.
  for (; made < 10; ++made) {
    Reply r = exchange("<trt:CreateOSD><trt:OSD token=\"\">" + text_osd + "</trt:OSD></trt:CreateOSD>");
    if (!ok(r)) {
      EXPECT_EQ(fault_detail(r), "ter:MaxOSDs") << r.body;
      break;
    }
  }
  Reply options = exchange("<trt:GetOSDOptions><trt:ConfigurationToken>VideoSourceConfig_1</trt:ConfigurationToken>"
                           "</trt:GetOSDOptions>");
  EXPECT_EQ(attribute(options.body, "tt:MaximumNumberOfOSDs", "Total"), std::to_string(made));

  ASSERT_TRUE(ok(exchange("<trt:DeleteOSD><trt:OSDToken>" + token + "</trt:OSDToken></trt:DeleteOSD>")));
  Reply gone = exchange("<trt:GetOSD><trt:OSDToken>" + token + "</trt:OSDToken></trt:GetOSD>");
  EXPECT_EQ(fault_detail(gone), "ter:NoConfig");
  // Deleting the same token again is a fault, not a silent success, so a client can tell that the
  // OSD no longer exists.
  EXPECT_EQ(fault_detail(exchange("<trt:DeleteOSD><trt:OSDToken>" + token + "</trt:OSDToken></trt:DeleteOSD>")),
            "ter:NoConfig");
}

// A factory default brings back every setting, the network settings too
// when hard; a soft one keeps those.
TEST_F(Media, FactoryDefaultResetsEverySetting) {
  const struct {
    const char *kind;
    const char *hostname_after;
  } cases[] = {{"Hard", "vesk-camera"}, {"Soft", "cam-default"}};
  const std::string get_imaging =
      "<timg:GetImagingSettings><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken></timg:GetImagingSettings>";
  for (const auto &c : cases) {
    // Each pass starts from a hard reset, so the second case does not depend on what the first one
    // left. Without it, a setting that survived the hard default would be mistaken for a result of
    // the soft one.
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    ASSERT_EQ(exchange("<tds:SetHostname><tds:Name>cam-default</tds:Name></tds:SetHostname>").status, 200);
    ASSERT_EQ(exchange(imaging_set("VideoSource_1", "<tt:Brightness>61</tt:Brightness>")).status, 200);
    ASSERT_EQ(exchange("<tds:SetRelayOutputSettings><tds:RelayOutputToken>relay0</tds:RelayOutputToken>"
                       "<tds:Properties><tt:Mode>Monostable</tt:Mode><tt:DelayTime>PT9S</tt:DelayTime>"
                       "<tt:IdleState>open</tt:IdleState></tds:Properties></tds:SetRelayOutputSettings>")
                  .status,
              200);
    // The check below that 61 is gone proves something only if 61 was really in place before the
    // factory default, so this is asserted first.
    ASSERT_TRUE(vesk_test::has(exchange(get_imaging).body, "<tt:Brightness>61</tt:Brightness>"));

    Reply r = exchange(std::string("<tds:SetSystemFactoryDefault><tds:FactoryDefault>") + c.kind +
                       "</tds:FactoryDefault></tds:SetSystemFactoryDefault>");
    ASSERT_EQ(r.status, 200) << c.kind << r.body;
    EXPECT_FALSE(vesk_test::has(exchange(get_imaging).body, "<tt:Brightness>61</tt:Brightness>")) << c.kind;
    EXPECT_FALSE(vesk_test::has(exchange("<tds:GetRelayOutputs/>").body, "PT9S")) << c.kind;
    // The hostname is the one value that tells the two kinds apart. After Hard it is the default
    // name again; after Soft it is still the cam-default set above. Brightness and the relay delay
    // must be reset in both cases.
    EXPECT_TRUE(vesk_test::has(exchange("<tds:GetHostname/>").body, std::string("<tt:Name>") + c.hostname_after + "</tt:Name>"))
        << c.kind;
  }
  vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
}

TEST_F(Media, ImagingSetsAreCheckedAndShownInEveryRead) {
  Reply options = exchange("<timg:GetOptions><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken></timg:GetOptions>");
  ASSERT_TRUE(ok(options)) << options.body;
  Reply settings = exchange("<timg:GetImagingSettings><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken>"
                            "</timg:GetImagingSettings>");
  ASSERT_TRUE(ok(settings)) << settings.body;
  // Every setting has its options, and the other way round.
  for (const char *name : {"tt:BacklightCompensation", "tt:Brightness", "tt:ColorSaturation", "tt:Contrast",
                           "tt:Exposure", "tt:Focus", "tt:Sharpness", "tt:WideDynamicRange", "tt:WhiteBalance"}) {
    EXPECT_FALSE(element(settings.body, name).empty()) << name;
    EXPECT_FALSE(element(options.body, name).empty()) << name;
  }
  // The filter has to be checked apart from the loop because the settings call it IrCutFilter and
  // the options call it IrCutFilterModes.
  EXPECT_FALSE(element(settings.body, "tt:IrCutFilter").empty());
  EXPECT_FALSE(element(options.body, "tt:IrCutFilterModes").empty());

  // The numeric rows go just past a limit or well beyond it, such as brightness 101 and gain 101.
  // The exposure row sends a gain minimum the camera does not take, and the filter row sends a
  // number where the schema has the names ON, OFF and AUTO.
  struct Case {
    const char *what;
    std::string token, settings;
    const char *detail;
  } bad[] = {
      {"unknown source", "VideoSource_9", "<tt:Brightness>60</tt:Brightness>", "ter:NoSource"},
      {"brightness 101", "VideoSource_1", "<tt:Brightness>101</tt:Brightness>", "ter:SettingsInvalid"},
      {"negative contrast", "VideoSource_1", "<tt:Contrast>-1</tt:Contrast>", "ter:SettingsInvalid"},
      {"exposure window", "VideoSource_1",
       "<tt:Exposure><tt:Mode>AUTO</tt:Mode><tt:MinGain>1</tt:MinGain></tt:Exposure>", "ter:SettingsInvalid"},
      {"gain 101", "VideoSource_1", "<tt:Exposure><tt:Mode>MANUAL</tt:Mode><tt:Gain>101</tt:Gain></tt:Exposure>",
       "ter:SettingsInvalid"},
      {"white balance gain", "VideoSource_1",
       "<tt:WhiteBalance><tt:Mode>MANUAL</tt:Mode><tt:CrGain>300</tt:CrGain></tt:WhiteBalance>", "ter:SettingsInvalid"},
      {"IR cut filter code 3", "VideoSource_1", "<tt:IrCutFilter>3</tt:IrCutFilter>", "ter:SettingsInvalid"},
  };
  for (const Case &c : bad) {
    Reply r = exchange(imaging_set(c.token, c.settings));
    EXPECT_EQ(r.status, 400) << c.what << "\n" << r.body;
    EXPECT_EQ(fault_detail(r), c.detail) << c.what << "\n" << r.body;
  }
  // A refused set changes nothing, not even its valid parts.
  Reply half = exchange(imaging_set("VideoSource_1", "<tt:Brightness>70</tt:Brightness><tt:Contrast>200</tt:Contrast>"));
  // Brightness 70 is valid and comes first; contrast 200 is not. A handler that applied values
  // while checking them would leave brightness at 70, so the check must cover the whole set before
  // anything is stored. The comparison with the first answer detects that.
  EXPECT_EQ(half.status, 400);
  EXPECT_EQ(exchange("<timg:GetImagingSettings><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken>"
                     "</timg:GetImagingSettings>")
                .body,
            settings.body);

  Reply set = exchange(imaging_set("VideoSource_1",
                                   "<tt:Brightness>80</tt:Brightness><tt:IrCutFilter>OFF</tt:IrCutFilter><tt:Exposure>"
                                   "<tt:Mode>MANUAL</tt:Mode><tt:ExposureTime>20000</tt:ExposureTime></tt:Exposure>"));
  ASSERT_TRUE(ok(set)) << set.body;
  Reply after = exchange("<timg:GetImagingSettings><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken>"
                         "</timg:GetImagingSettings>");
  EXPECT_EQ(element(after.body, "tt:Brightness"), "80");
  EXPECT_EQ(element(after.body, "tt:IrCutFilter"), "OFF");
  // Several settings have a Mode, so the search is first narrowed to the Exposure element.
  // Searching the whole answer would give the first Mode in it, which may belong to another
  // setting.
  EXPECT_EQ(element(element(after.body, "tt:Exposure"), "tt:Mode"), "MANUAL");
  EXPECT_EQ(element(after.body, "tt:ExposureTime"), "20000");
  // Contrast was not in the accepted set, so it must still have the value from the first read.
  EXPECT_EQ(element(after.body, "tt:Contrast"), element(settings.body, "tt:Contrast"));
  // The video source shows the same, in both of its imaging records.
  Reply sources = exchange("<trt:GetVideoSources/>", std::string(kMedia) + "GetVideoSources");
  std::vector<std::string> brightness = elements(sources.body, "tt:Brightness");
  // The answer holds brightness twice, once in each imaging record of the source. Both have to be
  // filled from the same state; updating one of them would give 80 next to the old value.
  EXPECT_EQ(brightness, (std::vector<std::string>{"80", "80"})) << sources.body;
}

TEST_F(Media, FocusMovesTheSimulatedMotor) {
  ASSERT_TRUE(ok(exchange(focus_move("<tt:Absolute><tt:Position>0.2</tt:Position></tt:Absolute>"))));
  // The position is read right after the answer with no wait, so an absolute move takes effect at
  // once in the simulation. Only a continuous move takes time.
  EXPECT_FLOAT_EQ(focus_position(), 0.2f);
  ASSERT_TRUE(ok(exchange(focus_move("<tt:Relative><tt:Distance>0.5</tt:Distance></tt:Relative>"))));
  // The expected value is the sum of 0.2 and 0.5 in float arithmetic, so a small tolerance is
  // allowed.
  EXPECT_NEAR(focus_position(), 0.7f, 1e-5);
  ASSERT_TRUE(ok(exchange(focus_move("<tt:Relative><tt:Distance>0.9</tt:Distance></tt:Relative>"))));
  // 0.7 + 0.9 would be 1.6. A distance within the allowed range is accepted and the motor stops at
  // the end, unlike the distance of -1.1 below, which is itself out of range and is refused.
  EXPECT_FLOAT_EQ(focus_position(), 1.0f);  // held at the end stop

  ASSERT_TRUE(ok(exchange(focus_move("<tt:Continuous><tt:Speed>-1</tt:Speed></tt:Continuous>"))));
  // The motor starts at 1.0 and runs down at full speed during this wait. The two bounds below
  // hold as long as it has moved but has not yet crossed its whole range, so a much longer wait
  // could bring it to 0 and fail the test.
  usleep(50 * 1000);
  // Stop by its element (no action), as clients that send none reach it.
  ASSERT_TRUE(ok(exchange("<timg:Stop><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken></timg:Stop>")));
  const float stopped = focus_position();
  EXPECT_LT(stopped, 1.0f);
  EXPECT_GT(stopped, 0.0f);
  usleep(20 * 1000);
  // A second reading 20 ms later must be the same. The bounds alone would also pass if Stop had
  // been answered but the motor were still running.
  EXPECT_FLOAT_EQ(focus_position(), stopped);

  // Each move has one value out of range, and the last one is empty. In the second row the
  // position 0.5 is valid and only the speed is wrong, so the position check after the loop also
  // shows that a refused move is not partly carried out.
  for (const char *move : {"<tt:Absolute><tt:Position>1.5</tt:Position></tt:Absolute>",
                           "<tt:Absolute><tt:Position>0.5</tt:Position><tt:Speed>2</tt:Speed></tt:Absolute>",
                           "<tt:Relative><tt:Distance>-1.1</tt:Distance></tt:Relative>",
                           "<tt:Continuous><tt:Speed>1.5</tt:Speed></tt:Continuous>", ""}) {
    Reply r = exchange(focus_move(move));
    EXPECT_EQ(r.status, 400) << move << "\n" << r.body;
  }
  EXPECT_FLOAT_EQ(focus_position(), stopped);
  Reply options = exchange("<timg:GetMoveOptions><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken>"
                           "</timg:GetMoveOptions>");
  EXPECT_EQ(element(element(options.body, "tt:Absolute"), "tt:Position"), "<tt:Min>0</tt:Min><tt:Max>1</tt:Max>");
}

// Device IO lists the media service's sources and switches the device
// service's relays.
TEST_F(Media, DeviceIoSharesSourcesAndRelays) {
  Reply caps = exchange("<tmd:GetServiceCapabilities/>");
  EXPECT_EQ(attribute(caps.body, "tmd:Capabilities", "RelayOutputs"), "2") << caps.body;
  EXPECT_EQ(attribute(caps.body, "tmd:Capabilities", "DigitalInputs"), "2");
  EXPECT_EQ(attribute(caps.body, "tmd:Capabilities", "VideoSources"), "1");
  Reply media = exchange("<trt:GetVideoSources/>", std::string(kMedia) + "GetVideoSources");
  Reply io = exchange("<trt:GetVideoSources/>", std::string(kDeviceIO) + "GetVideoSources");
  ASSERT_TRUE(ok(io)) << io.body;
  // Both services answer with the same element name, so the two responses can be compared as text.
  // They would differ if device IO kept its own list of sources.
  EXPECT_EQ(element(io.body, "trt:GetVideoSourcesResponse"), element(media.body, "trt:GetVideoSourcesResponse"));
  EXPECT_EQ(attribute(exchange("<trt:GetAudioSources/>").body, "trt:AudioSources", "token"), "AudioSource_1");

  Reply set = exchange("<tmd:SetRelayOutputSettings><tmd:RelayOutput token=\"relay0\"><tt:Properties><tt:Mode>Bistable"
                       "</tt:Mode><tt:DelayTime>PT2S</tt:DelayTime><tt:IdleState>open</tt:IdleState></tt:Properties>"
                       "</tmd:RelayOutput></tmd:SetRelayOutputSettings>");
  ASSERT_TRUE(ok(set)) << set.body;
  Reply device = exchange("<tds:GetRelayOutputs/>");  // without an action: the device service's
  // The first Mode in the device service's answer belongs to relay0, the relay just set through
  // device IO. This shows that both services work on one relay state.
  EXPECT_EQ(element(device.body, "tt:Mode"), "Bistable") << device.body;
  EXPECT_EQ(element(device.body, "tt:IdleState"), "open");
  // The element is in the device service's namespace, so the action is what sends this request to
  // device IO. Without it the device service would answer, as with GetRelayOutputs above.
  Reply state = exchange("<tds:SetRelayOutputState><tds:RelayOutputToken>relay1</tds:RelayOutputToken>"
                         "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>",
                         std::string(kDeviceIO) + "SetRelayOutputState");
  ASSERT_TRUE(ok(state)) << state.body;
  // The active state is read from the simulated camera itself. Index 1 is relay1, so the order of
  // the relays in the state matters to this check.
  EXPECT_TRUE(vesk_test::sim().relays.visit([](const auto &relays) { return relays[1].active; }));
  Reply listed = exchange("<tds:GetRelayOutputs/>", std::string(kDeviceIO) + "GetRelayOutputs");
  // The device answer was taken before relay1 was switched and must still match. The listing holds
  // the relays' settings, and switching a relay leaves those as they are.
  EXPECT_EQ(element(listed.body, "tds:GetRelayOutputsResponse"), element(device.body, "tds:GetRelayOutputsResponse"));

  for (const std::string &body :
       {std::string("<tmd:SetRelayOutputSettings><tmd:RelayOutput token=\"relay7\"><tt:Properties><tt:Mode>Bistable"
                    "</tt:Mode><tt:DelayTime>PT2S</tt:DelayTime><tt:IdleState>open</tt:IdleState></tt:Properties>"
                    "</tmd:RelayOutput></tmd:SetRelayOutputSettings>"),
        std::string("<tmd:GetRelayOutputOptions><tmd:RelayOutputToken>relay7</tmd:RelayOutputToken>"
                    "</tmd:GetRelayOutputOptions>")}) {
    Reply r = exchange(body);
    EXPECT_EQ(fault_detail(r), "ter:RelayToken") << r.body;
  }
  Reply options = exchange("<tmd:GetRelayOutputOptions><tmd:RelayOutputToken>relay1</tmd:RelayOutputToken>"
                           "</tmd:GetRelayOutputOptions>");
  // With a token the answer holds only that relay's options; an entry for relay0 would add its
  // token to the string.
  EXPECT_EQ(tokens_in(options.body, "tmd:RelayOutputOptions"), "relay1 ") << options.body;
  Reply inputs = exchange("<tmd:GetDigitalInputs/>");
  EXPECT_EQ(tokens_in(inputs.body, "tmd:DigitalInputs"), "DigitalInput_1 DigitalInput_2 ") << inputs.body;
}

// Clients that name the imaging Stop's action after its element reach it
// through the host's loop, which retries by element; the library alone
// keeps its rule, and so does the host with the retry off.
TEST_F(Media, AnActionThatMatchesNothingIsRetriedByElement) {
  // The element is named Stop, but the action that matches this operation ends in FocusStop, as
  // used at the end of this test. An action built from the element name therefore matches nothing.
  const std::string stop = "<timg:Stop><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken></timg:Stop>";
  const std::string element_action = "http://www.onvif.org/ver20/imaging/wsdl/Stop";
  // The motor has to be running, or a Stop that did nothing would look the same as one that
  // worked. The refused request that follows leaves the motor moving for the retried one to stop.
  ASSERT_TRUE(ok(exchange(focus_move("<tt:Continuous><tt:Speed>0.5</tt:Speed></tt:Continuous>"))));
  EXPECT_NE(exchange(stop, element_action, Loop::library).status, 200);
  Reply retried = exchange(stop, element_action, Loop::host);
  EXPECT_TRUE(ok(retried)) << retried.body;
  // A status of 200 does not show which operation ran, so the answer is also checked for the
  // imaging Stop's own response element.
  EXPECT_NE(retried.body.find("<timg:StopResponse"), std::string::npos) << retried.body;
  const float stopped = focus_position();
  usleep(20 * 1000);
  EXPECT_FLOAT_EQ(focus_position(), stopped);

  // The retry is by element only: an element that matches nothing still
  // fails, once; so does everything with the retry off.
  Reply nothing = exchange("<timg:Halt/>", element_action, Loop::host);
  EXPECT_EQ(nothing.status, 400) << nothing.body;
  // Exactly one fault is expected. The first attempt must not write its fault before the retry, or
  // the client would receive two faults in one answer.
  EXPECT_EQ(elements(nothing.body, "SOAP-ENV:Fault").size(), 1u) << nothing.body;
  // The same request that succeeded above fails once the last argument is false, so its success
  // came from the retry and not from some other difference between the loops.
  EXPECT_NE(raw_exchange(request(stop, element_action), Loop::host, false).status, 200);
  // A matching action is not second-guessed by the element.
  Reply by_action = exchange(stop, "http://www.onvif.org/ver20/imaging/wsdl/FocusStop", Loop::host);
  EXPECT_TRUE(ok(by_action)) << by_action.body;
}

// The daemon's server runs the host's loop: every request of a keep-alive
// connection is answered, the element retry included, and GET serves the
// snapshots while the service endpoints refuse it.
TEST_F(Media, TheServerServesKeepAliveRequestsAndSnapshots) {
  // Unlike the other tests, this one goes over real sockets, with the server working on the same
  // simulated camera. The single worker has to serve the kept connection and then the two separate
  // GET connections.
  vesk_camera::Server server(vesk_test::sim(), vesk_test::one_worker());
  std::string error;
  ASSERT_TRUE(server.start(&error)) << error;
  // The port is asked for after start() has succeeded, and the test uses whatever number the
  // server reports.
  const int port = server.port();

  // The three requests share one connection. The middle one needs the element retry, so the third
  // answer also shows that a retried request leaves the connection in order for the next one.
  std::vector<std::string> out = vesk_test::over_loopback(
      port, {request("<trt:GetProfiles/>"),
             request("<timg:Stop><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken></timg:Stop>",
                     "http://www.onvif.org/ver20/imaging/wsdl/Stop"),
             request("<tmd:GetDigitalInputs/>")});
  ASSERT_EQ(out.size(), 3u);
  const char *responses[] = {"trt:GetProfilesResponse", "timg:StopResponse", "tmd:GetDigitalInputsResponse"};
  for (size_t i = 0; i < 3; ++i) {
    // Compares the first 15 characters, which is exactly the length of the expected status line;
    // the later check for 405 compares 12 in the same way.
    EXPECT_EQ(out[i].compare(0, 15, "HTTP/1.1 200 OK"), 0) << out[i];
    EXPECT_NE(out[i].find(responses[i]), std::string::npos) << out[i];
  }

  std::string picture = vesk_test::over_loopback(port, std::string("GET /onvif/snapshot/Profile_2 HTTP/1.1\r\nHost: x\r\n\r\n"));
  // Only the first 200 characters go into the failure message, since the rest is mainly binary
  // picture data.
  EXPECT_EQ(picture.compare(0, 15, "HTTP/1.1 200 OK"), 0) << picture.substr(0, 200);
  size_t body = picture.find("\r\n\r\n");
  ASSERT_NE(body, std::string::npos);
  // The picture starts 4 bytes after the position found, behind the two line ends that close the
  // headers.
  EXPECT_EQ(decode(picture.substr(body + 4)).width, 640);
  std::string endpoint = vesk_test::over_loopback(port, std::string("GET /onvif/device_service HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_EQ(endpoint.compare(0, 12, "HTTP/1.1 405"), 0) << endpoint;
  server.stop();
  server.join();
}

TEST_F(Media, ProtectedOperationsNeedAUser) {
  // Adding the first account is what switches the check on: the other tests send the same requests
  // without credentials and are served because the user list is empty.
  vesk_test::add_user("admin", "secret");
  for (const char *body : {"<trt:GetProfiles/>", "<trt:GetSnapshotUri><trt:ProfileToken>Profile_1</trt:ProfileToken>"
                           "</trt:GetSnapshotUri>", "<timg:GetOptions><timg:VideoSourceToken>VideoSource_1"
                           "</timg:VideoSourceToken></timg:GetOptions>", "<tmd:GetDigitalInputs/>"}) {
    Reply r = exchange(body);
    EXPECT_EQ(r.status, 401) << body << "\n" << r.body;
    // The digest challenge in the header is what lets an HTTP client try again with credentials,
    // and the fault in the body tells a SOAP client the reason. Both have to be in the same
    // answer.
    EXPECT_NE(r.head.find("WWW-Authenticate: Digest"), std::string::npos) << body << "\n" << r.head;
    EXPECT_NE(r.body.find("ter:NotAuthorized"), std::string::npos) << body << "\n" << r.body;
  }
  // Service capabilities stay open to a client without credentials, even when an account exists.
  for (const char *body : {"<trt:GetServiceCapabilities/>", "<timg:GetServiceCapabilities/>",
                           "<tmd:GetServiceCapabilities/>"})
    EXPECT_TRUE(ok(exchange(body))) << body;
}

// Every answer above passes the ONVIF schema.
TEST_F(Media, ResponsesAreSchemaValid) {
  // A missing validator fails the test and does not skip it, so a setup without the tool cannot
  // pass as if the answers had been checked.
  ASSERT_TRUE(vesk_test::have_validator()) << "no validator at " << vesk_test::validator();
  const std::string src = "<timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken>";
  // The requests run in order against one camera state, so the order matters. CreateOSD has to
  // come before DeleteOSD, which removes the OSD_2 it made, and the continuous move comes before
  // Stop. Requests meant to fail belong at the end, where the status check below allows for them.
  const std::pair<std::string, std::string> requests[] = {
      {"<trt:GetServiceCapabilities/>", ""},
      {"<trt:GetVideoSources/>", std::string(kMedia) + "GetVideoSources"},
      {"<trt:GetAudioSources/>", std::string(kMedia) + "GetAudioSources"},
      {"<trt:GetProfiles/>", ""},
      {"<trt:GetProfile><trt:ProfileToken>Profile_1</trt:ProfileToken></trt:GetProfile>", ""},
      {"<trt:GetVideoSourceConfigurations/>", ""},
      {"<trt:GetVideoEncoderConfigurations/>", ""},
      {"<trt:GetAudioSourceConfigurations/>", ""},
      {"<trt:GetAudioEncoderConfigurations/>", ""},
      {"<trt:GetVideoSourceConfiguration><trt:ConfigurationToken>VideoSourceConfig_1</trt:ConfigurationToken>"
       "</trt:GetVideoSourceConfiguration>", ""},
      {"<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>VideoEncoder_2</trt:ConfigurationToken>"
       "</trt:GetVideoEncoderConfiguration>", ""},
      {"<trt:GetAudioSourceConfiguration><trt:ConfigurationToken>AudioSourceConfig_1</trt:ConfigurationToken>"
       "</trt:GetAudioSourceConfiguration>", ""},
      {"<trt:GetAudioEncoderConfiguration><trt:ConfigurationToken>AudioEncoder_1</trt:ConfigurationToken>"
       "</trt:GetAudioEncoderConfiguration>", ""},
      {encoder("VideoEncoder_1", encoder_body("H264", 1280, 720, "7", 15, 2048, 30, "High")), ""},
      {"<trt:GetVideoEncoderConfigurationOptions/>", ""},
      {"<trt:GetVideoEncoderConfigurationOptions><trt:ProfileToken>Profile_1</trt:ProfileToken>"
       "</trt:GetVideoEncoderConfigurationOptions>", ""},
      {"<trt:GetStreamUri><trt:StreamSetup><tt:Stream>RTP-Multicast</tt:Stream><tt:Transport><tt:Protocol>UDP"
       "</tt:Protocol></tt:Transport></trt:StreamSetup><trt:ProfileToken>Profile_1</trt:ProfileToken></trt:GetStreamUri>", ""},
      {"<trt:SetSynchronizationPoint><trt:ProfileToken>Profile_1</trt:ProfileToken></trt:SetSynchronizationPoint>", ""},
      {"<trt:GetSnapshotUri><trt:ProfileToken>Profile_1</trt:ProfileToken></trt:GetSnapshotUri>", ""},
      {"<trt:CreateOSD><trt:OSD token=\"\"><tt:VideoSourceConfigurationToken>VideoSourceConfig_1"
       "</tt:VideoSourceConfigurationToken><tt:Type>Image</tt:Type><tt:Position><tt:Type>Custom</tt:Type>"
       "<tt:Pos x=\"0\" y=\"1\"/></tt:Position><tt:Image><tt:ImgPath>/onvif/osd/logo.png</tt:ImgPath></tt:Image>"
       "</trt:OSD></trt:CreateOSD>", ""},
      {"<trt:GetOSDs/>", ""},
      {"<trt:GetOSD><trt:OSDToken>OSD_1</trt:OSDToken></trt:GetOSD>", ""},
      {"<trt:GetOSDOptions><trt:ConfigurationToken>VideoSourceConfig_1</trt:ConfigurationToken></trt:GetOSDOptions>", ""},
      {"<trt:SetOSD><trt:OSD token=\"OSD_1\"><tt:VideoSourceConfigurationToken>VideoSourceConfig_1"
       "</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type><tt:Position><tt:Type>UpperRight</tt:Type>"
       "</tt:Position><tt:TextString><tt:Type>Date</tt:Type></tt:TextString></trt:OSD></trt:SetOSD>", ""},
      {"<trt:DeleteOSD><trt:OSDToken>OSD_2</trt:OSDToken></trt:DeleteOSD>", ""},
      {"<timg:GetServiceCapabilities/>", ""},
      {"<timg:GetImagingSettings>" + src + "</timg:GetImagingSettings>", ""},
      {imaging_set("VideoSource_1", "<tt:Brightness>20</tt:Brightness>"), ""},
      {"<timg:GetOptions>" + src + "</timg:GetOptions>", ""},
      {"<timg:GetMoveOptions>" + src + "</timg:GetMoveOptions>", ""},
      {focus_move("<tt:Continuous><tt:Speed>0.5</tt:Speed></tt:Continuous>"), ""},
      {"<timg:Stop>" + src + "</timg:Stop>", ""},
      {"<tmd:GetServiceCapabilities/>", ""},
      {"<tmd:GetRelayOutputOptions/>", ""},
      {"<trt:GetAudioSources/>", ""},
      {"<trt:GetVideoSources/>", std::string(kDeviceIO) + "GetVideoSources"},
      {"<tds:GetRelayOutputs/>", std::string(kDeviceIO) + "GetRelayOutputs"},
      {"<tmd:SetRelayOutputSettings><tmd:RelayOutput token=\"relay1\"><tt:Properties><tt:Mode>Monostable</tt:Mode>"
       "<tt:DelayTime>PT1S</tt:DelayTime><tt:IdleState>closed</tt:IdleState></tt:Properties></tmd:RelayOutput>"
       "</tmd:SetRelayOutputSettings>", ""},
      {"<tds:SetRelayOutputState><tds:RelayOutputToken>relay0</tds:RelayOutputToken><tds:LogicalState>active"
       "</tds:LogicalState></tds:SetRelayOutputState>", std::string(kDeviceIO) + "SetRelayOutputState"},
      {"<tmd:GetDigitalInputs/>", ""},
      // Faults too.
      {"<trt:GetProfile><trt:ProfileToken>Nope</trt:ProfileToken></trt:GetProfile>", ""},
      {imaging_set("VideoSource_1", "<tt:Brightness>120</tt:Brightness>"), ""},
  };
  std::vector<std::string> responses;
  for (const auto &[body, action] : requests) {
    Reply r = exchange(body, action);
    // responses.size() is the index of the current request, because its answer is added only
    // afterwards. Any request but the last two must give 200; with 50 requests, those at index 48
    // and 49 may fail. Another fault case goes at the end, and the 2 has to grow with it.
    EXPECT_TRUE(r.status == 200 || responses.size() >= std::size(requests) - 2) << body << "\n" << r.body;
    responses.push_back(r.body);
  }
  // The answers are validated together in one run after all the requests, so one invalid answer
  // does not keep the others from being collected. The fault bodies are among them and must fit
  // the schema as well.
  vesk_test::Validation v = vesk_test::validate("vesk-media", responses);
  EXPECT_EQ(v.rc, 0) << v.report;
}

}  // namespace
