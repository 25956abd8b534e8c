// SPDX-License-Identifier: MIT
// The RTSP stream behind the stream URIs, played by ffprobe as a client
// plays it: the URI from GetStreamUri, the codec, resolution, frame rate and
// H.264 profile from GetProfiles, and the camera users' Digest credentials.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/auth/auth.h"
#include "host/sim/media_state.h"
#include "host/sim/reset.h"
#include "host/sim/recording_store.h"
#include "host/stream/rtsp.h"
#include "host/stream/rtsp_sanitizer.h"
#include "host/net/server.h"
#include "host/tests/support.h"

namespace {

using vesk_test::element;
using vesk_test::elements;

// The namespace declarations for the prefixes trt and tt, which the bodies sent by soap() use
// without declaring them.
constexpr char kMediaXmlns[] =
    " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\"";

// What ffprobe tells of the first video stream, by field name; "error" holds
// its messages when it could not play the stream.
using Probe = std::map<std::string, std::string>;

// Stderr is merged into stdout, so fields and messages come through one pipe and the loop below
// tells them apart. noprint_wrappers leaves bare name=value lines without section markers, and
// timeout keeps a stalled stream from hanging the test for more than 60 seconds.
Probe ffprobe(const std::string &uri, const std::string &transport = "tcp") {
  // Two seconds of the stream, every frame decoded and counted.
  const std::string command = "timeout 60 ffprobe -v error -rtsp_transport " + transport +
                              " -select_streams v:0 -count_frames -read_intervals %+2 -show_entries "
                              "stream=codec_name,profile,width,height,r_frame_rate,nb_read_frames "
                              "-of default=noprint_wrappers=1 '" + uri + "' 2>&1";
  Probe probe;
  FILE *out = popen(command.c_str(), "r");
  // An "error" entry is enough to make plays() false, so callers need no separate check for a
  // failed launch.
  if (!out) return {{"error", "cannot run ffprobe"}};
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    std::string l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    // A line is a field when its '=' comes before any space; with no space at all, find gives
    // npos, which is greater than any position. So "profile=Constrained Baseline" (7 against 19)
    // is a field, while a message that has a space before its first '=' is added to "error".
    size_t eq = l.find('=');
    if (eq != std::string::npos && l.find(' ') > eq)
      probe[l.substr(0, eq)] = l.substr(eq + 1);
    else
      probe["error"] += l + "\n";
  }
  // pclose gives the command's exit status, which is also nonzero when timeout ended ffprobe, so a
  // cut-off run counts as an error even if it printed fields.
  if (pclose(out) != 0) probe["error"] += "ffprobe failed";
  return probe;
}

// The frame numbers of the key frames in the first `seconds` of a stream,
// read by ffprobe from the packets (one a frame) over TCP, so that none is
// lost; "error" and ffprobe's messages in *error when it could not play.
std::vector<int> key_frames(const std::string &uri, int seconds, std::string *error) {
  const std::string command = "timeout 60 ffprobe -v error -rtsp_transport tcp -select_streams v:0 -read_intervals %+" +
                              std::to_string(seconds) + " -show_entries packet=flags -of default=nw=1 '" + uri +
                              "' 2>&1";
  std::vector<int> keys;
  FILE *out = popen(command.c_str(), "r");
  if (!out) {
    *error = "cannot run ffprobe";
    return keys;
  }
  char line[512];
  int frame = 0;
  while (std::fgets(line, sizeof line, out)) {
    const std::string l(line);
    if (l.rfind("flags=", 0) != 0) {
      *error += l;
      continue;
    }
    if (l.size() > 6 && l[6] == 'K') keys.push_back(frame);
    ++frame;
  }
  if (pclose(out) != 0) *error += "ffprobe failed";
  return keys;
}

// The order matters: at() throws on a missing key, so count() has to come first. Both conditions
// are needed, as a stream may be described and yet yield no decoded frame.
bool plays(const Probe &p) { return !p.count("error") && p.count("nb_read_frames") && p.at("nb_read_frames") != "0"; }

std::string dump(const Probe &p) {
  std::string s;
  for (const auto &[k, v] : p) s += k + "=" + v + "\n";
  return s;
}

// An RTSP client connection: requests and their answers, then the stream
// interleaved on it.
class RtspConnection {
 public:
  // Connects to the loopback address. On failure fd_ is -1, which request() answers with "", so a
  // test sees the failure in its check of the answer.
  explicit RtspConnection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    // A recv that gets nothing for 10 seconds fails, so a silent server ends in a failed check and
    // not in a hang.
    struct timeval tv {10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
      close(fd_);
      // Marks the connection as unusable and keeps the destructor from closing the descriptor a
      // second time.
      fd_ = -1;
    }
  }
  ~RtspConnection() {
    if (fd_ >= 0) close(fd_);
  }
  // The object owns its descriptor; a copy would close it twice.
  RtspConnection(const RtspConnection &) = delete;
  RtspConnection &operator=(const RtspConnection &) = delete;

  // Sends `method uri` with the next CSeq and `headers` (each ending in
  // CRLF); the answer's head, then its body after a blank line ("" when
  // none came).
  std::string request(const std::string &method, const std::string &uri, const std::string &headers = "") {
    const std::string text =
        method + " " + uri + " RTSP/1.0\r\nCSeq: " + std::to_string(++cseq_) + "\r\n" + headers + "\r\n";
    if (fd_ < 0 || send(fd_, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) return "";
    size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
      if (!fill()) return "";
    std::string head = buffer_.substr(0, end);
    size_t length = 0;
    if (size_t at = head.find("\r\nContent-Length: "); at != std::string::npos)
      length = std::strtoul(head.c_str() + at + 18, nullptr, 10);
    while (buffer_.size() < end + 4 + length)
      if (!fill()) return "";
    std::string answer = head + "\r\n\r\n" + buffer_.substr(end + 4, length);
    buffer_.erase(0, end + 4 + length);
    return answer;
  }
  // The next interleaved packet after PLAY: false when none came.
  bool packet(int *channel, std::string *data) {
    while (buffer_.size() < 4 || buffer_.size() < 4 + packet_size()) {
      if (!buffer_.empty() && buffer_[0] != '$') return false;
      if (!fill()) return false;
    }
    *channel = static_cast<unsigned char>(buffer_[1]);
    *data = buffer_.substr(4, packet_size());
    buffer_.erase(0, 4 + data->size());
    return true;
  }
  // What arrives next on the connection (after PLAY: interleaved RTP).
  std::string next_bytes() {
    if (buffer_.empty()) fill();
    std::string out;
    out.swap(buffer_);
    return out;
  }

 private:
  bool fill() {
    char buf[4096];
    ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return false;
    buffer_.append(buf, static_cast<size_t>(n));
    return true;
  }
  size_t packet_size() const {
    return buffer_.size() < 4 ? 0
                              : (static_cast<size_t>(static_cast<unsigned char>(buffer_[2])) << 8) |
                                    static_cast<unsigned char>(buffer_[3]);
  }
  int fd_ = -1;
  int cseq_ = 0;
  std::string buffer_;
};

// The value of header `name` in an answer's head ("" when absent).
std::string header(const std::string &answer, const std::string &name) {
  // The leading CRLF ties the match to the start of a line, so the name does not match inside
  // another header's name or value.
  size_t at = answer.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "";
  // Skips the CRLF, the name and ": ". For "Session" that is 7 + 4 = 11 characters.
  at += name.size() + 4;
  return answer.substr(at, answer.find("\r\n", at) - at);
}

class Stream : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vesk_camera::stream_built())
      GTEST_SKIP() << "vesk-camera was built without GStreamer's RTSP server (libgstrtspserver-1.0-dev): "
                      "there is no stream to play";
    ASSERT_EQ(std::system("ffprobe -version >/dev/null 2>&1"), 0)
        << "ffprobe is missing (Debian package ffmpeg; scripts/deps.sh installs it)";
    vesk_test::accounts().clear_users();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    vesk_camera::ServerOptions options;
    options.port = 0;
    options.workers = 2;
    server_ = std::make_unique<vesk_camera::Server>(vesk_test::sim(), options);
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
    http_port_ = std::atoi(server_->url().c_str() + server_->url().rfind(':') + 1);
    ASSERT_TRUE(stream_.start("127.0.0.1", 0, &error)) << error;
    ASSERT_GT(stream_.port(), 0);
  }
  void TearDown() override {
    stream_.stop();
    if (server_) {
      server_->stop();
      server_->join();
    }
    vesk_test::accounts().clear_users();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    vesk_test::sim().set_rtsp_port(vesk_camera::kDefaultRtspPort);
  }

  vesk_test::Reply soap(const std::string &body, const std::string &header = "") {
    vesk_test::Request r;
    r.xmlns = kMediaXmlns;
    r.path = "/onvif/media_service";
    r.host = "127.0.0.1:" + std::to_string(http_port_);
    r.header = header;
    return vesk_test::parse(vesk_test::over_loopback(http_port_, vesk_test::post(body, r)));
  }

  // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
  // function that returns a string.
  std::string stream_uri(const std::string &profile, const std::string &header = "") {
    vesk_test::Reply r = soap(
        "<trt:GetStreamUri><trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP"
        "</tt:Protocol></tt:Transport></trt:StreamSetup><trt:ProfileToken>" + profile +
            "</trt:ProfileToken></trt:GetStreamUri>",
        header);
    EXPECT_EQ(r.status, 200) << r.body;
    return element(r.body, "tt:Uri");
  }

  std::string base() const { return "rtsp://127.0.0.1:" + std::to_string(stream_.port()) + "/onvif/media/"; }

  // Each profile's stream against its encoder configuration in GetProfiles.
  void expect_streams_as_configured(const char *when) {
    // The expected values are read from the camera on each call, so the same check serves before
    // and after a change of the encoders. A failed ASSERT leaves only this method, not the test
    // that called it.
    const std::string body = soap("<trt:GetProfiles/>").body;
    std::vector<std::pair<std::string, std::string>> profiles;  // token, content
    const std::string open = "<trt:Profiles token=\"";
    // Each opening tag gives one profile: the token runs from t to the next quote, and element()
    // searches from that tag on, so the second profile does not get the first one's content.
    for (size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
      const size_t t = at + open.size();
      profiles.emplace_back(body.substr(t, body.find('"', t) - t), element(body, "trt:Profiles", at));
    }
    ASSERT_EQ(profiles.size(), 2u) << when << "\n" << body;
    for (size_t i = 0; i < profiles.size(); ++i) {
      const auto &[token, p] = profiles[i];
      const std::string vec = element(p, "tt:VideoEncoderConfiguration");
      ASSERT_FALSE(vec.empty()) << when << ": " << p;
      const std::string uri = stream_uri(token);
      EXPECT_EQ(uri, base() + token) << when;
      // The main stream over TCP, the sub stream over UDP.
      Probe probe = ffprobe(uri, i == 0 ? "tcp" : "udp");
      ASSERT_TRUE(plays(probe)) << when << ": " << uri << "\n" << dump(probe);
      EXPECT_EQ(probe["codec_name"], "h264") << when << ": " << token;
      EXPECT_EQ(probe["width"], element(vec, "tt:Width")) << when << ": " << token;
      EXPECT_EQ(probe["height"], element(vec, "tt:Height")) << when << ": " << token;
      // ffprobe gives the rate as a fraction, so a limit of 10 has to show as "10/1".
      EXPECT_EQ(probe["r_frame_rate"], element(vec, "tt:FrameRateLimit") + "/1") << when << ": " << token;
      // ffprobe names x264's baseline "Constrained Baseline".
      EXPECT_NE(probe["profile"].find(element(vec, "tt:H264Profile")), std::string::npos)
          << when << ": " << token << " is " << probe["profile"];
    }
  }

  std::unique_ptr<vesk_camera::Server> server_;
  vesk_camera::RtspServer stream_{vesk_test::sim()};
  int http_port_ = 0;
};

TEST_F(Stream, EachProfilePlaysAsItsEncoderIsConfigured) {
  expect_streams_as_configured("at start");
  // GetNetworkProtocols names the port the stream is on.
  vesk_test::Request r;
  r.host = "127.0.0.1:" + std::to_string(http_port_);
  const std::string protocols = vesk_test::parse(vesk_test::over_loopback(
      http_port_, vesk_test::post("<tds:GetNetworkProtocols/>", r))).body;
  EXPECT_NE(protocols.find("<tt:Name>RTSP</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>" +
                           std::to_string(stream_.port()) + "</tt:Port>"),
            std::string::npos)
      << protocols;

  // A viewer of the sub stream stays on while the encoders change.
  const std::string sub = base() + "Profile_2";
  RtspConnection viewer(stream_.port());
  const std::string sdp = viewer.request("DESCRIBE", sub, "Accept: application/sdp\r\n");
  ASSERT_EQ(sdp.substr(0, 15), "RTSP/1.0 200 OK") << sdp;
  const size_t control = sdp.find("a=control:", sdp.find("m=video"));
  ASSERT_NE(control, std::string::npos) << sdp;
  const std::string track = sdp.substr(control + 10, sdp.find_first_of("\r\n", control) - control - 10);
  const std::string setup = viewer.request("SETUP", track.find("://") == std::string::npos ? sub + "/" + track : track,
                                           "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n");
  ASSERT_EQ(setup.substr(0, 15), "RTSP/1.0 200 OK") << setup;
  const std::string session = header(setup, "Session").substr(0, header(setup, "Session").find(';'));
  ASSERT_FALSE(session.empty()) << setup;
  const std::string play = viewer.request("PLAY", sub, "Session: " + session + "\r\n");
  ASSERT_EQ(play.substr(0, 15), "RTSP/1.0 200 OK") << play;

  // New sessions get the new settings of both encoders: not the pipeline the
  // viewer holds.
  const std::string multicast =
      "<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>239.0.1.9</tt:IPv4Address></tt:Address>"
      "<tt:Port>50000</tt:Port><tt:TTL>5</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast>"
      "<tt:SessionTimeout>PT30S</tt:SessionTimeout>";
  struct Change {
    const char *token;
    int width, height, fps;
    const char *profile;
  } changes[] = {{"VideoEncoder_1", 1280, 720, 10, "High"}, {"VideoEncoder_2", 320, 180, 5, "Main"}};
  for (const Change &c : changes) {
    const vesk_test::Reply set = soap(
        "<trt:SetVideoEncoderConfiguration><trt:Configuration token=\"" + std::string(c.token) +
        "\"><tt:Name>Changed</tt:Name><tt:UseCount>1</tt:UseCount><tt:Encoding>H264</tt:Encoding><tt:Resolution>"
        "<tt:Width>" + std::to_string(c.width) + "</tt:Width><tt:Height>" + std::to_string(c.height) +
        "</tt:Height></tt:Resolution><tt:Quality>5</tt:Quality><tt:RateControl><tt:FrameRateLimit>" +
        std::to_string(c.fps) + "</tt:FrameRateLimit><tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>"
        "512</tt:BitrateLimit></tt:RateControl><tt:H264><tt:GovLength>10</tt:GovLength><tt:H264Profile>" +
        c.profile + "</tt:H264Profile></tt:H264>" + multicast +
        "</trt:Configuration><trt:ForcePersistence>false</trt:ForcePersistence></trt:SetVideoEncoderConfiguration>");
    ASSERT_EQ(set.status, 200) << c.token << "\n" << set.body;
  }
  expect_streams_as_configured("after SetVideoEncoderConfiguration");
  // The viewer's session goes on: RTP interleaved on channel 0.  The
  // interleaved frames ("$", channel, 16-bit length, data) are walked from
  // the first: RTCP on channel 1 may come before the next RTP packet.
  std::string data;
  size_t frame = std::string::npos;
  bool rtp = false;
  for (int i = 0; i < 100 && !rtp; ++i) {
    std::string more = viewer.next_bytes();
    if (more.empty()) break;
    data += more;
    if (frame == std::string::npos) frame = data.find('$');
    while (frame != std::string::npos && frame + 4 <= data.size() && data[frame] == '$') {
      if (data[frame + 1] == 0) {
        rtp = true;
        break;
      }
      frame += 4 + ((static_cast<unsigned char>(data[frame + 2]) << 8) | static_cast<unsigned char>(data[frame + 3]));
    }
  }
  ASSERT_NE(data.find('$'), std::string::npos) << "the viewer's stream stopped";
  EXPECT_TRUE(rtp) << "no RTP on channel 0 in " << data.size() << " bytes";

  // No stream outside the profiles' paths.
  for (const char *path : {"/onvif/media/Profile_9", "/onvif/media/", "/other"}) {
    RtspConnection c(stream_.port());
    const std::string answer = c.request("DESCRIBE", "rtsp://127.0.0.1:" + std::to_string(stream_.port()) + path);
    EXPECT_EQ(answer.substr(0, 17), "RTSP/1.0 404 Not ") << path << "\n" << answer;
  }
}

// Key frames come exactly every GovLength frames, from the first frame a
// client gets on: the test pattern's stripes are no scene cuts.  Each
// profile at its start-up GOV length, then the sub stream at another.
TEST_F(Stream, KeyFramesEveryGovLength) {
  const std::string gov_10 =
      "<trt:SetVideoEncoderConfiguration><trt:Configuration token=\"VideoEncoder_2\"><tt:Name>Sub</tt:Name>"
      "<tt:UseCount>1</tt:UseCount><tt:Encoding>H264</tt:Encoding><tt:Resolution><tt:Width>320</tt:Width>"
      "<tt:Height>180</tt:Height></tt:Resolution><tt:Quality>5</tt:Quality><tt:RateControl><tt:FrameRateLimit>20"
      "</tt:FrameRateLimit><tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>256</tt:BitrateLimit>"
      "</tt:RateControl><tt:H264><tt:GovLength>7</tt:GovLength><tt:H264Profile>Main</tt:H264Profile></tt:H264>"
      "<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>239.0.1.2</tt:IPv4Address></tt:Address>"
      "<tt:Port>50010</tt:Port><tt:TTL>5</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast>"
      "<tt:SessionTimeout>PT60S</tt:SessionTimeout></trt:Configuration><trt:ForcePersistence>false"
      "</trt:ForcePersistence></trt:SetVideoEncoderConfiguration>";
  struct Case {
    const char *profile;
    std::string change;  // a SetVideoEncoderConfiguration first, or none
  } cases[] = {{"Profile_1", ""}, {"Profile_2", ""}, {"Profile_2", gov_10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.profile) + (c.change.empty() ? "" : " after a change"));
    if (!c.change.empty()) {
      ASSERT_EQ(soap(c.change).status, 200);
    }
    const std::string profile = soap("<trt:GetProfile><trt:ProfileToken>" + std::string(c.profile) +
                                     "</trt:ProfileToken></trt:GetProfile>").body;
    const int gov = std::atoi(element(profile, "tt:GovLength").c_str());
    const int fps = std::atoi(element(profile, "tt:FrameRateLimit").c_str());
    ASSERT_GT(gov, 0) << profile;
    ASSERT_GT(fps, 0) << profile;
    // Long enough for three key frames.
    const int seconds = (2 * gov + fps - 1) / fps + 2;
    std::string error;
    const std::vector<int> keys = key_frames(stream_uri(c.profile), seconds, &error);
    ASSERT_GE(keys.size(), 3u) << error;
    EXPECT_EQ(keys.front(), 0) << "the stream starts inside a GOV";
    for (size_t i = 1; i < keys.size(); ++i)
      EXPECT_EQ(keys[i] - keys[i - 1], gov) << "key frames at " << keys[i - 1] << " and " << keys[i];
  }
}

// ---- replay ----------------------------------------------------------------

// What one replayed RTP packet tells: its RTP time stamp, the ONVIF header
// extension's recording time (seconds since 1970), its flags and CSeq byte,
// and the H.264 NAL units it carries (Annex B, FU-A fragments joined by the
// caller).
struct ReplayPacket {
  bool extension = false;
  uint32_t rtp_time = 0;
  double time = 0;
  bool clean = false, discontinuity = false;
  int cseq = -1;
  bool marker = false;
  std::string payload;
};

ReplayPacket replay_packet(const std::string &p) {
  ReplayPacket out;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(p[i]); };
  auto u32 = [&](size_t i) {
    return (uint32_t{byte(i)} << 24) | (uint32_t{byte(i + 1)} << 16) | (uint32_t{byte(i + 2)} << 8) | byte(i + 3);
  };
  if (p.size() < 12) return out;
  out.marker = byte(1) & 0x80;
  out.rtp_time = u32(4);
  size_t at = 12 + 4 * (byte(0) & 0x0F);
  if (byte(0) & 0x10) {
    if (p.size() < at + 4) return out;
    const size_t words = (size_t{byte(at + 2)} << 8) | byte(at + 3);
    if (((byte(at) << 8) | byte(at + 1)) == 0xABAC && words >= 3 && p.size() >= at + 4 + 12) {
      out.extension = true;
      out.time = static_cast<double>(u32(at + 4)) - 2208988800.0 + u32(at + 8) / 4294967296.0;
      out.clean = byte(at + 12) & 0x80;
      out.discontinuity = byte(at + 12) & 0x20;
      out.cseq = byte(at + 13);
    }
    at += 4 + 4 * words;
  }
  if (at < p.size()) out.payload = p.substr(at);
  return out;
}

// H.264 RTP payloads (single NAL units, STAP-A, FU-A) as an Annex B stream.
class AnnexB {
 public:
  void add(const std::string &payload) {
    if (payload.empty()) return;
    const unsigned char kind = static_cast<unsigned char>(payload[0]) & 0x1F;
    if (kind == 24) {
      for (size_t i = 1; i + 2 <= payload.size();) {
        const size_t n = (static_cast<size_t>(static_cast<unsigned char>(payload[i])) << 8) |
                         static_cast<unsigned char>(payload[i + 1]);
        if (i + 2 + n > payload.size()) break;
        nal(payload.substr(i + 2, n));
        i += 2 + n;
      }
    } else if (kind == 28 && payload.size() >= 2) {
      const unsigned char header = static_cast<unsigned char>(payload[1]);
      if (header & 0x80)
        out_ += std::string("\0\0\0\1", 4) +
                static_cast<char>((static_cast<unsigned char>(payload[0]) & 0xE0) | (header & 0x1F));
      out_ += payload.substr(2);
    } else {
      nal(payload);
    }
  }
  const std::string &stream() const { return out_; }

 private:
  void nal(const std::string &n) { out_ += std::string("\0\0\0\1", 4) + n; }
  std::string out_;
};

// The recording time the pictures of an H.264 stream show (their row of 32
// blocks), decoded by ffmpeg; one entry a frame.
std::vector<uint32_t> picture_times(const std::string &annex_b, int width, int height, std::string *error) {
  char name[] = "/tmp/vesk-replay-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) {
    *error = "cannot make a temporary file";
    return {};
  }
  const bool written = write(fd, annex_b.data(), annex_b.size()) == static_cast<ssize_t>(annex_b.size());
  close(fd);
  std::vector<uint32_t> times;
  const std::string command = std::string("timeout 60 ffmpeg -v error -f h264 -i ") + name +
                              " -f rawvideo -pix_fmt gray - 2>/dev/null";
  FILE *out = written ? popen(command.c_str(), "r") : nullptr;
  if (!out) {
    *error = "cannot run ffmpeg";
    unlink(name);
    return times;
  }
  const size_t frame = static_cast<size_t>(width) * static_cast<size_t>(height);
  const int block = std::max(8, width / 64);
  std::string picture(frame, '\0');
  while (std::fread(picture.data(), 1, frame, out) == frame) {
    uint32_t t = 0;
    for (int bit = 0; bit < 32; ++bit) {
      const size_t at = static_cast<size_t>(block / 2) * width + static_cast<size_t>(bit * block + block / 2);
      t = (t << 1) | (static_cast<unsigned char>(picture[at]) > 128 ? 1u : 0u);
    }
    times.push_back(t);
  }
  pclose(out);
  unlink(name);
  return times;
}

// "YYYYMMDDThhmmssZ" of seconds since 1970.
std::string clock_time(int64_t t) {
  time_t tt = static_cast<time_t>(t);
  struct tm tm;
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// A replay session: DESCRIBE, SETUP over TCP and PLAY with `play_headers`,
// each with "Require: onvif-replay"; the PLAY answer, then up to `frames`
// frames of packets in *packets.
std::string replay(int port, const std::string &uri, const std::string &play_headers, size_t frames,
                   std::vector<ReplayPacket> *packets, std::string *setup_answer = nullptr,
                   std::string *describe_answer = nullptr) {
  RtspConnection c(port);
  const std::string require = "Require: onvif-replay\r\n";
  const std::string sdp = c.request("DESCRIBE", uri, require + "Accept: application/sdp\r\n");
  if (describe_answer) *describe_answer = sdp;
  if (sdp.substr(0, 15) != "RTSP/1.0 200 OK") return sdp;
  const size_t control = sdp.find("a=control:", sdp.find("m=video"));
  if (control == std::string::npos) return sdp;
  const std::string track = sdp.substr(control + 10, sdp.find_first_of("\r\n", control) - control - 10);
  const std::string setup = c.request("SETUP", track.find("://") == std::string::npos ? uri + "/" + track : track,
                                      require + "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n");
  if (setup_answer) *setup_answer = setup;
  if (setup.substr(0, 15) != "RTSP/1.0 200 OK") return setup;
  const std::string session = header(setup, "Session").substr(0, header(setup, "Session").find(';'));
  const std::string play = c.request("PLAY", uri, require + "Session: " + session + "\r\n" + play_headers);
  if (play.substr(0, 15) != "RTSP/1.0 200 OK") return play;
  int channel;
  std::string data;
  size_t seen = 0;
  while (packets && seen < frames && c.packet(&channel, &data)) {
    if (channel != 0) continue;
    packets->push_back(replay_packet(data));
    if (packets->back().marker) ++seen;
  }
  return play;
}

// The replay URI plays the recording from a time inside it: every packet
// carries its frame's recording time, and the pictures show it.
TEST_F(Stream, ReplayPlaysTheRecordingFromAClockTime) {
  vesk_test::Request request;
  request.xmlns =
      " xmlns:trp=\"http://www.onvif.org/ver10/replay/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\"";
  request.path = "/onvif/replay_service";
  request.host = "127.0.0.1:" + std::to_string(http_port_);
  auto replay_soap = [&](const std::string &body) {
    return vesk_test::parse(vesk_test::over_loopback(http_port_, vesk_test::post(body, request)));
  };
  const vesk_test::Reply uri_reply = replay_soap(
      "<trp:GetReplayUri><trp:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP"
      "</tt:Protocol></tt:Transport></trp:StreamSetup><trp:RecordingToken>Recording_2</trp:RecordingToken>"
      "</trp:GetReplayUri>");
  const std::string uri = element(uri_reply.body, "trp:Uri");
  ASSERT_EQ(uri, "rtsp://127.0.0.1:" + std::to_string(stream_.port()) + "/onvif/replay/Recording_2")
      << uri_reply.body;
  ASSERT_EQ(replay_soap("<trp:SetReplayConfiguration><trp:Configuration><tt:SessionTimeout>PT15S</tt:SessionTimeout>"
                        "</trp:Configuration></trp:SetReplayConfiguration>").status, 200);

  const vesk_camera::Recording r = *vesk_test::sim().recordings.get().recording("Recording_2");
  const int64_t start = r.data_from + 3600;
  std::vector<ReplayPacket> packets;
  std::string setup, sdp;
  const std::string play = replay(stream_.port(), uri, "Range: clock=" + clock_time(start) + "-\r\n", 20, &packets,
                                  &setup, &sdp);
  ASSERT_EQ(play.substr(0, 15), "RTSP/1.0 200 OK") << setup << play;
  // The description names the recording's span.
  auto clock_ms = [](int64_t t) { return clock_time(t).substr(0, 15) + ".000Z"; };
  EXPECT_NE(sdp.find("\r\na=range:clock=" + clock_ms(r.data_from) + "-" + clock_ms(r.data_until) + "\r\n"),
            std::string::npos)
      << sdp;
  EXPECT_NE(header(setup, "Session").find(";timeout=15"), std::string::npos) << setup;
  EXPECT_EQ(header(play, "Range").substr(0, 21), "clock=" + clock_time(start).substr(0, 15)) << play;
  ASSERT_FALSE(packets.empty());

  // Every packet names its frame's recording time, from the start asked
  // for on, a frame (1/15 s) apart; the first follows the jump, each key
  // frame is a clean point, every packet names the PLAY (CSeq 3).
  AnnexB stream;
  double last = 0;
  for (size_t i = 0; i < packets.size(); ++i) {
    const ReplayPacket &p = packets[i];
    ASSERT_TRUE(p.extension) << "packet " << i;
    EXPECT_EQ(p.cseq, 3) << "packet " << i;
    EXPECT_EQ(p.discontinuity, i == 0) << "packet " << i;
    if (i == 0) {
      EXPECT_NEAR(p.time, static_cast<double>(start), 0.1);
      EXPECT_TRUE(p.clean) << "playback starts at a key frame";
    } else {
      EXPECT_GE(p.time, last) << "packet " << i;
      EXPECT_LE(p.time - last, 0.1) << "packet " << i;
    }
    last = p.time;
    stream.add(p.payload);
  }
  EXPECT_NEAR(last - static_cast<double>(start), 19.0 / 15, 0.1);

  // The pictures show the same times, to the second.
  std::string error;
  const std::vector<uint32_t> shown = picture_times(stream.stream(), 640, 360, &error);
  ASSERT_GE(shown.size(), 10u) << error;
  for (size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(shown[i], static_cast<uint32_t>(start + static_cast<int64_t>(i) / 15)) << "frame " << i;

  // Scale 2 plays forward twice as fast: twice the recording time per RTP
  // time.
  packets.clear();
  const std::string fast =
      replay(stream_.port(), uri, "Range: clock=" + clock_time(start) + "-\r\nScale: 2.0\r\n", 30, &packets);
  ASSERT_EQ(fast.substr(0, 15), "RTSP/1.0 200 OK") << fast;
  EXPECT_EQ(header(fast, "Scale"), "2.0") << fast;
  ASSERT_GE(packets.size(), 2u);
  const double recorded = packets.back().time - packets.front().time;
  const double rtp = static_cast<uint32_t>(packets.back().rtp_time - packets.front().rtp_time) / 90000.0;
  ASSERT_GT(rtp, 0);
  EXPECT_NEAR(recorded / rtp, 2.0, 0.2) << recorded << " s of the recording in " << rtp << " s";

  // ffprobe, which knows no ONVIF replay, plays it from the start.
  Probe probe = ffprobe(uri);
  EXPECT_TRUE(plays(probe)) << dump(probe);
  EXPECT_EQ(probe["width"], "640");
}

// What a replay client may not ask for.
TEST_F(Stream, ReplayRefusesWhatItCannotPlay) {
  const vesk_camera::Recording r = *vesk_test::sim().recordings.get().recording("Recording_2");
  const std::string uri = "rtsp://127.0.0.1:" + std::to_string(stream_.port()) + "/onvif/replay/Recording_2";
  struct Case {
    const char *name;
    std::string path, play_headers, status;
  } cases[] = {
      {"BeforeTheRecording", uri, "Range: clock=" + clock_time(r.data_from - 60) + "-\r\n", "457"},
      {"AfterTheRecording", uri, "Range: clock=" + clock_time(r.data_until + 60) + "-\r\n", "457"},
      {"NotAClockTime", uri, "Range: clock=yesterday-\r\n", "457"},
      {"Backwards", uri, "Scale: -1.0\r\n", "551"},
      {"ReplayOfALiveStream", base() + "Profile_2", "", "551"},
      {"UnknownRecording", "rtsp://127.0.0.1:" + std::to_string(stream_.port()) + "/onvif/replay/Recording_9", "",
       "404"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer = replay(stream_.port(), c.path, c.play_headers, 0, nullptr);
    EXPECT_EQ(answer.substr(0, 12), "RTSP/1.0 " + c.status) << answer;
  }
  // A requirement other than ONVIF replay is refused on the replay path too.
  RtspConnection other(stream_.port());
  const std::string answer = other.request("DESCRIBE", uri, "Require: www.example.com/teleport\r\n");
  EXPECT_EQ(answer.substr(0, 12), "RTSP/1.0 551") << answer;
  EXPECT_EQ(header(answer, "Unsupported"), "www.example.com/teleport") << answer;
  // A camera with users replays to them only, as it streams.
  vesk_test::add_user("admin", "s3cret");
  const std::string challenged = replay(stream_.port(), uri, "", 0, nullptr);
  EXPECT_EQ(challenged.substr(0, 12), "RTSP/1.0 401") << challenged;
  EXPECT_FALSE(plays(ffprobe(uri)));
  Probe user = ffprobe("rtsp://admin:s3cret@" + uri.substr(7));
  EXPECT_TRUE(plays(user)) << dump(user);
}

TEST_F(Stream, CameraWithUsersStreamsOnlyToThemByDigest) {
  vesk_test::add_user("admin", "s3cret");
  vesk_test::add_user("viewer", "look", "User");
  const std::string uri = stream_uri("Profile_2", vesk_test::digest_token("admin", "s3cret"));
  ASSERT_EQ(uri, base() + "Profile_2");

  // The challenge is Digest in the camera's realm, never Basic; Basic
  // credentials, right as they are, do not open the stream.
  RtspConnection c(stream_.port());
  const std::string challenge = c.request("DESCRIBE", uri);
  EXPECT_EQ(challenge.substr(0, 21), "RTSP/1.0 401 Unauthor") << challenge;
  EXPECT_EQ(header(challenge, "WWW-Authenticate").substr(0, 28), "Digest realm=\"vesk-camera\", ") << challenge;
  EXPECT_EQ(challenge.find("Basic"), std::string::npos) << challenge;
  const std::string basic = c.request("DESCRIBE", uri, "Authorization: Basic YWRtaW46czNjcmV0\r\n");  // admin:s3cret
  EXPECT_EQ(basic.substr(0, 21), "RTSP/1.0 401 Unauthor") << basic;

  struct Case {
    const char *credentials;
    bool plays;
  } cases[] = {
      {"", false}, {"admin:wrong@", false}, {"nobody:s3cret@", false}, {"admin:s3cret@", true}, {"viewer:look@", true},
  };
  const std::string rest = uri.substr(7);  // past rtsp://
  for (const Case &c : cases) {
    Probe p = ffprobe("rtsp://" + std::string(c.credentials) + rest);
    EXPECT_EQ(plays(p), c.plays) << "credentials \"" << c.credentials << "\"\n" << dump(p);
    if (!c.plays) {
      EXPECT_NE(p["error"].find("401"), std::string::npos) << c.credentials << "\n" << dump(p);
    }
  }

  // The users as they stand now: a changed password works at once and the
  // old one no longer does.
  vesk_test::accounts().clear_users();
  vesk_test::add_user("admin", "changed");
  EXPECT_FALSE(plays(ffprobe("rtsp://admin:s3cret@" + rest)));
  EXPECT_FALSE(plays(ffprobe("rtsp://viewer:look@" + rest)));
  Probe now = ffprobe("rtsp://admin:changed@" + rest);
  EXPECT_TRUE(plays(now)) << dump(now);
}

// The parameter of `name` in a Digest challenge ("" when absent).
std::string challenge_param(const std::string &challenge, const std::string &name) {
  size_t at = challenge.find(name + "=\"");
  if (at == std::string::npos) return "";
  at += name.size() + 2;
  return challenge.substr(at, challenge.find('"', at) - at);
}

std::string md5_hex(const std::string &text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < n; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

TEST_F(Stream, EveryMethodButOptionsNeedsCredentials) {
  vesk_test::add_user("admin", "s3cret");
  const std::string uri = base() + "Profile_1";
  // Keep-alives and parameter requests are no way around the credentials:
  // without them, each gets the challenge and nothing else.
  for (const char *method : {"GET_PARAMETER", "SET_PARAMETER", "DESCRIBE", "SETUP", "PLAY", "PAUSE", "TEARDOWN",
                             "ANNOUNCE", "RECORD"}) {
    RtspConnection c(stream_.port());
    const std::string answer = c.request(method, uri);
    EXPECT_EQ(answer.substr(0, 21), "RTSP/1.0 401 Unauthor") << method << "\n" << answer;
    EXPECT_EQ(header(answer, "WWW-Authenticate").substr(0, 7), "Digest ") << method << "\n" << answer;
  }
  RtspConnection viewer(stream_.port());
  const std::string options = viewer.request("OPTIONS", uri);
  EXPECT_EQ(options.substr(0, 15), "RTSP/1.0 200 OK") << options;
  EXPECT_NE(header(options, "Public").find("GET_PARAMETER"), std::string::npos) << options;

  // Digest answers to the challenge of a connection.
  auto challenge_nonce = [&](RtspConnection &c) {
    const std::string challenge = header(c.request("GET_PARAMETER", uri), "WWW-Authenticate");
    EXPECT_FALSE(challenge_param(challenge, "nonce").empty()) << challenge;
    return challenge_param(challenge, "nonce");
  };
  auto authorization = [&](const std::string &nonce, const std::string &method, const std::string &target,
                           const std::string &password) {
    const std::string response = md5_hex(md5_hex("admin:vesk-camera:" + password) + ":" + nonce + ":" +
                                         md5_hex(method + ":" + target));
    return "Authorization: Digest username=\"admin\", realm=\"vesk-camera\", nonce=\"" + nonce + "\", uri=\"" +
           target + "\", response=\"" + response + "\"\r\n";
  };
  const std::string nonce = challenge_nonce(viewer);
  const std::string wrong = viewer.request("GET_PARAMETER", uri, authorization(nonce, "GET_PARAMETER", uri, "guess"));
  EXPECT_EQ(wrong.substr(0, 21), "RTSP/1.0 401 Unauthor") << wrong;
  const std::string right = viewer.request("GET_PARAMETER", uri, authorization(nonce, "GET_PARAMETER", uri, "s3cret"));
  EXPECT_EQ(right.substr(0, 15), "RTSP/1.0 200 OK") << right;

  // A viewer's session is no key either: its keep-alive from another
  // connection without credentials is challenged.
  const std::string sdp = viewer.request("DESCRIBE", uri, "Accept: application/sdp\r\n" +
                                                               authorization(nonce, "DESCRIBE", uri, "s3cret"));
  ASSERT_EQ(sdp.substr(0, 15), "RTSP/1.0 200 OK") << sdp;
  const size_t control = sdp.find("a=control:", sdp.find("m=video"));
  ASSERT_NE(control, std::string::npos) << sdp;
  std::string track = sdp.substr(control + 10, sdp.find_first_of("\r\n", control) - control - 10);
  if (track.find("://") == std::string::npos) track = uri + "/" + track;
  const std::string setup = viewer.request("SETUP", track, "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n" +
                                                               authorization(nonce, "SETUP", track, "s3cret"));
  ASSERT_EQ(setup.substr(0, 15), "RTSP/1.0 200 OK") << setup;
  const std::string session = header(setup, "Session").substr(0, header(setup, "Session").find(';'));
  ASSERT_FALSE(session.empty()) << setup;
  RtspConnection other(stream_.port());
  const std::string stolen = other.request("GET_PARAMETER", uri, "Session: " + session + "\r\n");
  EXPECT_EQ(stolen.substr(0, 21), "RTSP/1.0 401 Unauthor") << stolen;
  const std::string kept = viewer.request("GET_PARAMETER", uri, "Session: " + session + "\r\n" +
                                                                  authorization(nonce, "GET_PARAMETER", uri, "s3cret"));
  EXPECT_EQ(kept.substr(0, 15), "RTSP/1.0 200 OK") << kept;

  // Without users the stream is open, keep-alives included.
  vesk_test::accounts().clear_users();
  RtspConnection open(stream_.port());
  const std::string keepalive = open.request("GET_PARAMETER", uri);
  EXPECT_EQ(keepalive.substr(0, 15), "RTSP/1.0 200 OK") << keepalive;
}

}  // namespace
