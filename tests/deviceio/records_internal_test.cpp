// SPDX-License-Identifier: MIT
// The relay output as the device-IO service reads it, written back by the
// relay writer the device service answers with: the same content, literal
// extension elements after the properties.
#include <gtest/gtest.h>

#include "services/deviceio/deviceio_records.h"
#include "support/fixture.h"

using namespace vesk_test;

namespace {

TEST(DeviceIoRecords, RelayOutputRoundTrip) {
  const std::string content =
      "<tt:Properties><tt:Mode>Bistable</tt:Mode><tt:DelayTime>PT0.5S</tt:DelayTime>"
      "<tt:IdleState>open</tt:IdleState></tt:Properties><x:One>1</x:One><x:Two><x:Deep></x:Deep></x:Two>";
  Context ctx("<tmd:RelayOutput xmlns:tmd=\"http://www.onvif.org/ver10/deviceIO/wsdl\""
              " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:x=\"urn:test:x\" token=\"Relay_7\">" +
              content + "</tmd:RelayOutput>");
  ASSERT_EQ(ctx.begin(), 0);
  auto *o = static_cast<tt__RelayOutput *>(
      vesk::read_record(ctx.soap, "tmd:RelayOutput", nullptr, &vesk_desc_tt__RelayOutput, "tt:RelayOutput", false));
  ASSERT_NE(o, nullptr) << ctx.soap->error;
  EXPECT_EQ(o->__size, 2);
  Context out;
  soap_begin_send(out.soap);
  ASSERT_EQ(vesk::write_record(out.soap, "tds:RelayOutputs", -1, o, &vesk_desc_tt__RelayOutput, ""), 0);
  soap_end_send(out.soap);
  const std::string xml = out.output();
  EXPECT_NE(xml.find(" token=\"Relay_7\"><tt:Properties>"), std::string::npos) << xml;
  EXPECT_EQ(text_of(xml, "tds:RelayOutputs"), content) << xml;
}

}  // namespace
