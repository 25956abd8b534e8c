// SPDX-License-Identifier: MIT
// The plus records through the generic reader and writer: a round trip of
// each record with both, and what the writers put on the wire where a part
// is absent, an enumeration code lies outside its table or a flag is zero.
#include <gtest/gtest.h>

#include <string>

#include "services/plus/plus_records.h"
#include "support/fixture.h"
#include "support/records.h"
#include "support/written.h"

using namespace vesk_test;

namespace {

const std::string kNs = " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
                        " xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\""
                        " xmlns:tvxt=\"http://www.onvif.org/ver10/plus/schema\" xmlns:x=\"urn:test:x\"";

const RoundTrip round_trip{kNs, RoundTrip::kElement};

TEST(PlusRecords, RoundTrips) {
  round_trip("Capabilities", &vesk_desc_tvx__Capabilities, "tvx:Capabilities", "<x:C>c</x:C>",
             " PTZTrack=\"true\" PrivacyMask=\"false\" H265=\"true\" SVAC=\"false\" OperationPtzArea=\"true\"");
  round_trip("Track", &vesk_desc_tvx__Track, "tvx:Track",
             "<tvxt:Name>Sweep</tvxt:Name><tvxt:Status><tvxt:State>Paused</tvxt:State><x:S>s</x:S>"
             "</tvxt:Status><tvxt:AutoStart>true</tvxt:AutoStart><tvxt:Extension><x:E>e</x:E></tvxt:Extension>",
             " token=\"Track_1\"");
  round_trip("TrackOptions", &vesk_desc_tvxt__PTZTrackOptions, "tvx:Options",
             "<tvxt:MaximumNumberOfPTZTracks>4</tvxt:MaximumNumberOfPTZTracks>"
             "<tvxt:PTZTrackOperation>Start</tvxt:PTZTrackOperation>"
             "<tvxt:PTZTrackOperation>Extended</tvxt:PTZTrackOperation><tvxt:AutoStart>false</tvxt:AutoStart>"
             "<tvxt:Extension><x:O>o</x:O></tvxt:Extension>");
  round_trip("PrivacyMask", &vesk_desc_tvxt__PrivacyMaskConfiguration, "tvx:PrivacyMask",
             "<tvxt:VideoSourceConfigurationToken>VideoSourceConfig_1</tvxt:VideoSourceConfigurationToken>"
             "<tvxt:Type>Triangle</tvxt:Type><tvxt:MaskArea><tt:Point x=\"1\" y=\"2\"></tt:Point>"
             "<tt:Point x=\"30\" y=\"2\"></tt:Point><tt:Point x=\"1\" y=\"40.5\"></tt:Point></tvxt:MaskArea>"
             "<tvxt:Extension><x:M>m</x:M></tvxt:Extension>",
             " token=\"" + std::string(100, 'm') + "\"");
  round_trip("PrivacyMaskOptions", &vesk_desc_tvxt__PrivacyMaskOptions, "tvx:Options",
             "<tvxt:MaximumNumberOfPrivacyMasks>4</tvxt:MaximumNumberOfPrivacyMasks>"
             "<tvxt:PolygonType>Rectangle</tvxt:PolygonType><tvxt:PolygonType>Other</tvxt:PolygonType>"
             "<tvxt:Extension><x:P>p</x:P></tvxt:Extension>");
  round_trip("AreaVector", &vesk_desc_tvxt__AreaVector, "tvx:Verctors",
             "<tvxt:LeftupPoint x=\"-0.5\" y=\"0.5\"></tvxt:LeftupPoint>"
             "<tvxt:RightDownPoint x=\"0.5\" y=\"-0.5\"></tvxt:RightDownPoint><tvxt:Center x=\"0\" y=\"0\"></tvxt:Center>");
  round_trip("VideoEncoder", &vesk_desc_tvxt__VideoEncoderConfiguration, "tvx:Configuration",
             "<tvxt:Name>MainStream</tvxt:Name><tvxt:UseCount>1</tvxt:UseCount><tvxt:Encoding>SVAC</tvxt:Encoding>"
             "<tvxt:Smoothy>0.25</tvxt:Smoothy><tvxt:Bitratetype>CBR</tvxt:Bitratetype><x:Q>q</x:Q>",
             " token=\"VideoEncoder_1\"");
  round_trip("VideoEncoderOptions", &vesk_desc_tvxt__VideoEncoderConfigurationOptions, "tvx:Options",
             "<tvxt:Encoding>H265</tvxt:Encoding><tvxt:Encoding>SVAC</tvxt:Encoding>"
             "<tvxt:Smoothy><tt:Min>0</tt:Min><tt:Max>1</tt:Max></tvxt:Smoothy><tvxt:EncodeCap>CBR VBR</tvxt:EncodeCap>"
             "<x:O>o</x:O>");
  round_trip("DigitalInput", &vesk_desc_tvxt__DigitalInput, "tvx:DigitalInput",
             "<tvxt:Token>DigitalInput_1</tvxt:Token><tvxt:IdleState>open</tvxt:IdleState><tvxt:Enable>true</tvxt:Enable>");
  round_trip("Channel", &vesk_desc_tvxt__ChannelBasicInfo, "tvx:ChannelBasicInfo",
             "<tvxt:VideoSourceToken>VideoSource_1</tvxt:VideoSourceToken><tvxt:SerialNum>S1</tvxt:SerialNum>"
             "<tvxt:IpAddress><tt:Type>IPv4</tt:Type><tt:IPv4Address>192.0.2.7</tt:IPv4Address></tvxt:IpAddress>"
             "<tvxt:MacAddress>02:00:00:00:00:01</tvxt:MacAddress><tvxt:ChlName>Gate</tvxt:ChlName>"
             "<tvxt:ChlBasicInfoExtension><tvxt:ChlDeviceTypeUri>urn:t</tvxt:ChlDeviceTypeUri>"
             "<tvxt:ChlBasicInfoExtension2><x:E>e</x:E></tvxt:ChlBasicInfoExtension2>"
             "</tvxt:ChlBasicInfoExtension>");
}

// Edge cases of the writers.
TEST(PlusRecords, WriterEdgeCases) {
  Context ctx;
  struct soap *s = ctx.soap;
  // Only H265 set: the one attribute.
  auto *c = make<tvx__Capabilities>(s);
  c->H265 = value(s, xsd__boolean__true_);
  EXPECT_EQ(bare(written(c, &vesk_desc_tvx__Capabilities, "tvx:Capabilities")),
            "<tvx:Capabilities H265=\"true\"></tvx:Capabilities>");
  // A track without Status writes none; AutoStart is always written; a
  // state outside the table is its number.
  auto *t = make<tvx__Track>(s);
  t->token = text("Track_1");
  t->Name = text("T");
  EXPECT_EQ(bare(written(t, &vesk_desc_tvx__Track, "tvx:Track")),
            "<tvx:Track token=\"Track_1\"><tvxt:Name>T</tvxt:Name><tvxt:AutoStart>false</tvxt:AutoStart></tvx:Track>");
  t->Status = make<tvxt__PTZTrackStatus>(s);
  set_code(t->Status->State, 7);
  EXPECT_EQ(text_of(written(t, &vesk_desc_tvx__Track, "tvx:Track"), "tvxt:Status"), "<tvxt:State>7</tvxt:State>");
  // Digital input zeros: "closed" and "false", both written.
  auto *d = make<tvxt__DigitalInput>(s);
  EXPECT_EQ(bare(written(d, &vesk_desc_tvxt__DigitalInput, "tvx:DigitalInput")),
            "<tvx:DigitalInput><tvxt:IdleState>closed</tvxt:IdleState><tvxt:Enable>false</tvxt:Enable></tvx:DigitalInput>");
  // A channel without extension writes none; an extension without its second
  // extension writes only the device type.
  auto *ch = make<tvxt__ChannelBasicInfo>(s);
  ch->VideoSourceToken = text("VideoSource_1");
  std::string out = written(ch, &vesk_desc_tvxt__ChannelBasicInfo, "tvx:ChannelBasicInfo");
  EXPECT_EQ(out.find("ChlBasicInfoExtension"), std::string::npos) << out;
  ch->ChlBasicInfoExtension = make<tvxt__ChlBasicInfoExtension>(s);
  ch->ChlBasicInfoExtension->ChlDeviceTypeUri = text("urn:t");
  EXPECT_EQ(text_of(written(ch, &vesk_desc_tvxt__ChannelBasicInfo, "tvx:ChannelBasicInfo"), "tvxt:ChlBasicInfoExtension"),
            "<tvxt:ChlDeviceTypeUri>urn:t</tvxt:ChlDeviceTypeUri>");
  // A mask of an encoding code outside the table writes the number; a null
  // MaskArea is left out.
  auto *m = make<tvxt__PrivacyMaskConfiguration>(s);
  m->token = text("M1");
  m->Type = make<enum tvxt__PolygonType>(s);
  set_code(*m->Type, 9);
  EXPECT_EQ(bare(written(m, &vesk_desc_tvxt__PrivacyMaskConfiguration, "tvx:PrivacyMask")),
            "<tvx:PrivacyMask token=\"M1\"><tvxt:Type>9</tvxt:Type></tvx:PrivacyMask>");
  // An encoder configuration writes its attributes first, then the elements
  // in table order, UseCount also when zero.
  auto *e = make<tvxt__VideoEncoderConfiguration>(s);
  e->token = text("E1");
  e->Name = text("N");
  e->Bitratetype = text("VBR");
  EXPECT_EQ(bare(written(e, &vesk_desc_tvxt__VideoEncoderConfiguration, "tvx:Configuration")),
            "<tvx:Configuration token=\"E1\"><tvxt:Name>N</tvxt:Name><tvxt:UseCount>0</tvxt:UseCount>"
            "<tvxt:Bitratetype>VBR</tvxt:Bitratetype></tvx:Configuration>");
}

}  // namespace
