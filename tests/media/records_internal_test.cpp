// SPDX-License-Identifier: MIT
// The stream setup and transport records through the generic reader and
// writer, as the replay and receiver services use them: a round trip, and
// the bound on nested tunnels wherever the transport reader runs.
#include <gtest/gtest.h>

#include "schema/media.h"
#include "support/fixture.h"

using namespace vesk_test;

namespace {

const std::string kNs = " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:x=\"urn:test:x\"";

std::string nested(int tunnels) {
  std::string open, close;
  for (int i = 0; i < tunnels; ++i) {
    open += "<tt:Tunnel><tt:Protocol>" + std::string(i % 2 ? "TCP" : "HTTP") + "</tt:Protocol>";
    close += "</tt:Tunnel>";
  }
  return "<tt:Transport><tt:Protocol>RTSP</tt:Protocol>" + open + close + "</tt:Transport>";
}

tt__StreamSetup *read_setup(Context &ctx) {
  if (ctx.begin()) return nullptr;
  return static_cast<tt__StreamSetup *>(
      vesk::read_record(ctx.soap, "tt:StreamSetup", nullptr, &vesk_desc_tt__StreamSetup, "tt:StreamSetup", false));
}

std::string write_setup(const tt__StreamSetup *setup) {
  Context ctx;
  soap_begin_send(ctx.soap);
  EXPECT_EQ(vesk::write_record(ctx.soap, "tt:StreamSetup", -1, setup, &vesk_desc_tt__StreamSetup, ""), 0);
  soap_end_send(ctx.soap);
  return ctx.output();
}

TEST(MediaRecords, StreamSetupRoundTrip) {
  const std::string content = "<tt:Stream>RTP-Multicast</tt:Stream>" + nested(3) +
                              "<x:Hint xmlns:x=\"urn:test:x\">low-latency</x:Hint>";
  Context ctx("<tt:StreamSetup" + kNs + ">" + content + "</tt:StreamSetup>");
  tt__StreamSetup *setup = read_setup(ctx);
  ASSERT_NE(setup, nullptr) << ctx.soap->error;
  int depth = 0;
  for (const tt__Transport *t = setup->Transport->Tunnel; t; t = t->Tunnel) ++depth;
  EXPECT_EQ(depth, 3);
  EXPECT_EQ(setup->__size, 1);
  std::string out = write_setup(setup);
  EXPECT_EQ(text_of(out, "tt:StreamSetup"), content) << out;
}

// The bound is the transport reader's own, not the media request's: any
// record that embeds a transport gets it, and a refusal leaves no count
// behind for the next read on the same thread.
TEST(MediaRecords, TunnelBoundHoldsForEveryReader) {
  struct {
    int tunnels;
    int error;
  } cases[] = {{vesk::kMaxTunnelDepth, 0}, {vesk::kMaxTunnelDepth + 1, SOAP_LEVEL}, {20000, SOAP_LEVEL},
               {vesk::kMaxTunnelDepth, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tunnels);
    Context ctx("<tt:StreamSetup" + kNs + "><tt:Stream>RTP-Unicast</tt:Stream>" + nested(c.tunnels) +
                "</tt:StreamSetup>");
    tt__StreamSetup *setup = read_setup(ctx);
    EXPECT_EQ(ctx.soap->error, c.error);
    EXPECT_EQ(setup == nullptr, c.error != 0);
  }
}

}  // namespace
