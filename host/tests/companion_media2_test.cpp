// SPDX-License-Identifier: MIT
// The companion's Media2 operations on the camera: the profiles with the
// configurations asked for, URIs, and the one encoder state the media, plus
// and Media2 services share (H.265 set through Media2 shows in the plus
// service).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sim/media_state.h"
#include "host/tests/support.h"

namespace {

using vesk_test::element;
using vesk_test::elements;
using vesk_test::has;
using vesk_test::Reply;

// Puts Media2 requests to the simulated camera and checks the answers as text. A body passes
// through send, which wraps it for the Media2 endpoint; ok and fault_detail then reduce the reply
// to success or to its most specific fault code. The camera behind vesk_test::sim() is one shared
// object, so the fixture resets it around each test, while inside a test the steps build on each
// other: a Set is followed by the reads that must show it.
Reply send(const std::string &body) {
  vesk_test::Request r;
  r.xmlns = " xmlns:tr2=\"http://www.onvif.org/ver20/media/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\""
            " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\""
            " xmlns:tvxt=\"http://www.onvif.org/ver10/plus/schema\"";
  r.path = "/onvif/media2_service";
  vesk_test::Context context;
  context.security = true;
  return vesk_test::serve(vesk_test::post(body, r), context);
}
// The search is case-sensitive and covers the whole body, so the word Fault anywhere fails the
// answer, while a name such as Default does not match.
bool ok(const Reply &r) { return r.status == 200 && r.body.find("Fault") == std::string::npos; }
std::string fault_detail(const Reply &r) {
  // SOAP 1.2 nests its fault codes, so in document order the values are the general code, the
  // subcode and the detail, and index 2 is the detail. With fewer than three the result is empty,
  // and a comparison with an expected code fails instead of reading past the end.
  std::vector<std::string> v = elements(r.body, "SOAP-ENV:Value");
  return v.size() >= 3 ? v[2] : "";
}

// extra_attributes is pasted straight after the token's closing quote, so it must be empty or
// begin with a space, as in " Profile=\"High\"".
std::string set2(const std::string &encoding, const std::string &extra_attributes, int width, int height) {
  return "<tr2:SetVideoEncoderConfiguration><tr2:Configuration token=\"VideoEncoder_1\"" + extra_attributes +
         "><tt:Name>Main</tt:Name><tt:UseCount>1</tt:UseCount><tt:Encoding>" + encoding +
         "</tt:Encoding><tt:Resolution><tt:Width>" + std::to_string(width) + "</tt:Width><tt:Height>" +
         std::to_string(height) + "</tt:Height></tt:Resolution><tt:Quality>4</tt:Quality></tr2:Configuration>"
         "</tr2:SetVideoEncoderConfiguration>";
}

class CompanionMedia2 : public ::testing::Test {
 protected:
  // An encoder left at H.265 by one test would change what the next one reads, hence the reset on
  // both sides.
  void SetUp() override { vesk_test::sim().reset(vesk_camera::ResetKind::kHard); }
  void TearDown() override { vesk_test::sim().reset(vesk_camera::ResetKind::kHard); }
};

TEST_F(CompanionMedia2, ProfilesCarryTheConfigurationsAskedFor) {
  Reply bare = send("<tr2:GetProfiles/>");
  ASSERT_TRUE(ok(bare)) << bare.body;
  EXPECT_EQ(elements(bare.body, "tr2:Name").size(), 2u);
  EXPECT_FALSE(has(bare.body, "tr2:Configurations")) << bare.body;
  Reply all = send("<tr2:GetProfiles><tr2:Token>Profile_1</tr2:Token><tr2:Type>All</tr2:Type></tr2:GetProfiles>");
  ASSERT_TRUE(ok(all)) << all.body;
  // The space that ends each needle requires an attribute on the element and keeps a longer
  // element name with the same beginning from matching.
  for (const char *kind : {"<tr2:VideoSource ", "<tr2:AudioSource ", "<tr2:VideoEncoder ", "<tr2:PTZ "})
    EXPECT_TRUE(has(all.body, kind)) << kind << all.body;
  // No token is given here, so the type alone selects what the profiles carry.
  Reply some = send("<tr2:GetProfiles><tr2:Type>VideoEncoder</tr2:Type></tr2:GetProfiles>");
  EXPECT_TRUE(has(some.body, "<tr2:VideoEncoder ")) << some.body;
  EXPECT_FALSE(has(some.body, "<tr2:VideoSource ")) << some.body;
  EXPECT_EQ(fault_detail(send("<tr2:GetProfiles><tr2:Token>Nope</tr2:Token></tr2:GetProfiles>")), "ter:NoProfile");
  Reply uri = send("<tr2:GetStreamUri><tr2:Protocol>RtspUnicast</tr2:Protocol><tr2:ProfileToken>Profile_1"
                   "</tr2:ProfileToken></tr2:GetStreamUri>");
  EXPECT_EQ(element(uri.body, "tr2:Uri").rfind("rtsp://", 0), 0u) << uri.body;
  EXPECT_EQ(fault_detail(send("<tr2:GetStreamUri><tr2:Protocol>RtspOverHttp</tr2:Protocol><tr2:ProfileToken>"
                              "Profile_1</tr2:ProfileToken></tr2:GetStreamUri>")),
            "ter:InvalidStreamSetup");
}

TEST_F(CompanionMedia2, OneEncoderStateWithTheMediaAndPlusServices) {
  ASSERT_TRUE(ok(send(set2("H265", " GovLength=\"30\" Profile=\"Main\"", 1280, 720))));
  // This request belongs to the plus namespace but is still posted to the Media2 path by send.
  Reply plus = send("<tvx:GetVideoEncoderConfiguration><tvx:ConfigurationToken>VideoEncoder_1</tvx:ConfigurationToken>"
                    "</tvx:GetVideoEncoderConfiguration>");
  EXPECT_TRUE(has(plus.body, "<tvxt:Encoding>H265</tvxt:Encoding>")) << plus.body;
  Reply media2 = send("<tr2:GetVideoEncoderConfigurations><tr2:ConfigurationToken>VideoEncoder_1"
                      "</tr2:ConfigurationToken></tr2:GetVideoEncoderConfigurations>");
  EXPECT_EQ(element(media2.body, "tt:Encoding"), "H265") << media2.body;
  EXPECT_EQ(element(media2.body, "tt:Width"), "1280");
  EXPECT_TRUE(has(media2.body, "GovLength=\"30\"")) << media2.body;
  // Back to H.264, with a profile H.265 has not.
  ASSERT_TRUE(ok(send(set2("H264", " Profile=\"High\"", 1920, 1080))));
  media2 = send("<tr2:GetVideoEncoderConfigurations/>");
  EXPECT_EQ(element(media2.body, "tt:Encoding"), "H264") << media2.body;
  EXPECT_TRUE(has(media2.body, "Profile=\"High\"")) << media2.body;
  // Refused: another encoding, a resolution or profile outside the options.
  EXPECT_EQ(fault_detail(send(set2("JPEG", "", 1920, 1080))), "ter:ConfigModify");
  EXPECT_EQ(fault_detail(send(set2("H264", "", 1000, 1000))), "ter:ConfigModify");
  // High was accepted with H264 above and this resolution is valid for H265 in the schema test, so
  // it is the pairing of profile and encoding that is refused.
  EXPECT_EQ(fault_detail(send(set2("H265", " Profile=\"High\"", 1920, 1080))), "ter:ConfigModify");
  // The 1 by 1 resolution is no valid choice either; getting NoConfig shows that the token is
  // looked up before the values are judged.
  EXPECT_EQ(fault_detail(send("<tr2:SetVideoEncoderConfiguration><tr2:Configuration token=\"Nope\"><tt:Name>x</tt:Name>"
                              "<tt:UseCount>1</tt:UseCount><tt:Encoding>H264</tt:Encoding><tt:Resolution><tt:Width>1"
                              "</tt:Width><tt:Height>1</tt:Height></tt:Resolution><tt:Quality>1</tt:Quality>"
                              "</tr2:Configuration></tr2:SetVideoEncoderConfiguration>")),
            "ter:NoConfig");
}

TEST_F(CompanionMedia2, EveryAnswerIsSchemaValid) {
  std::vector<std::string> answers;
  // The list needs one element type for the loop to deduce, so the literals are wrapped in
  // std::string to match set2. The Set comes last, which lets the reads before it describe the
  // default state.
  for (const std::string &body :
       {std::string("<tr2:GetServiceCapabilities/>"),
        std::string("<tr2:GetProfiles><tr2:Type>All</tr2:Type></tr2:GetProfiles>"),
        std::string("<tr2:GetStreamUri><tr2:Protocol>RtspMulticast</tr2:Protocol><tr2:ProfileToken>Profile_1"
                    "</tr2:ProfileToken></tr2:GetStreamUri>"),
        std::string("<tr2:GetSnapshotUri><tr2:ProfileToken>Profile_1</tr2:ProfileToken></tr2:GetSnapshotUri>"),
        std::string("<tr2:GetVideoSourceConfigurations/>"), std::string("<tr2:GetVideoEncoderConfigurations/>"),
        std::string("<tr2:GetVideoEncoderConfigurationOptions><tr2:ProfileToken>Profile_1</tr2:ProfileToken>"
                    "</tr2:GetVideoEncoderConfigurationOptions>"),
        set2("H265", "", 1920, 1080)}) {
    Reply r = send(body);
    EXPECT_TRUE(ok(r)) << body << "\n" << r.body;
    answers.push_back(r.body);
  }
  // The skip returns from the test, so it stands after the loop: the status checks run even where
  // no validator is installed.
  if (!vesk_test::have_validator()) GTEST_SKIP() << "no schema validator";
  vesk_test::Validation v = vesk_test::validate("vesk-companion-media2", answers);
  EXPECT_EQ(v.rc, 0) << v.report;
}

}  // namespace
