// SPDX-License-Identifier: MIT
#include "host/stream/replay_stream.h"

#ifdef VESK_HAVE_RTSP_SERVER

#include <gst/rtp/gstrtpbuffer.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "host/sim/camera.h"

namespace vesk_camera {

namespace {

constexpr char kReplayRequirement[] = "onvif-replay";
constexpr guint16 kOnvifExtension = 0xABAC;
constexpr uint64_t kNtpFromUnix = 2208988800ULL;  // seconds from 1900 to 1970
// The pipeline's bin carries its Stamp under this key: the factory stores it there and stamp_of
// reads it back.
constexpr char kStampKey[] = "vesk-replay";

// What the probes of one replay pipeline share: the recording's start (the
// pipeline's position 0), the CSeq of the PLAY that started it, and the
// state of its RTP stream.
struct Stamp {
  // In whole seconds since 1970. This and `jpeg` are set before the probes are added and not
  // changed afterwards, so they need no atomics.
  int64_t from = 0;
  bool jpeg = false;
  // The low byte of the CSeq; atomic because the PLAY handler writes it while the packet probe
  // reads it.
  std::atomic<int> cseq{0};
  std::atomic<bool> played{false};
  // Whether the answer to the newest PLAY gives its range as clock times,
  // as that PLAY asked (an npt range is answered in npt).
  std::atomic<bool> clock_range{false};
  // Touched by the streaming thread only: whether the next packet follows
  // a jump, and the time stamp of the newest key frame out of the encoder.
  bool discont = true;
  // Stays at "none" until the encoder has put out a key frame.
  GstClockTime key_pts = GST_CLOCK_TIME_NONE;
};

// Empty means the URL is not a replay path, which the client callbacks use to leave other streams
// alone. After the prefix, "rec1/stream=0" and "rec1/" both give "rec1".
std::string token_of(const GstRTSPUrl *url) {
  std::string_view path = url && url->abspath ? url->abspath : "";
  if (path.substr(0, sizeof kReplayPath - 1) != kReplayPath) return {};
  // The recording's path, or a track's below it ("/stream=0"), or either
  // with a slash at the end.
  path.remove_prefix(sizeof kReplayPath - 1);
  return std::string(path.substr(0, path.find('/')));
}

// The recording is looked up anew on each call, and the caller gets nothing for a null store or a
// URL outside the replay paths.
std::optional<Recording> recording_of(const CameraRecordings *recordings, const GstRTSPUrl *url) {
  const std::string token = token_of(url);
  if (token.empty() || !recordings) return std::nullopt;
  return recordings->get().recording(token);
}

// The recordings of the camera a client's callbacks are given.
std::optional<Recording> recording_of(gpointer camera, const GstRTSPUrl *url) {
  return recording_of(camera ? &static_cast<SimCamera *>(camera)->recordings : nullptr, url);
}

// The size must be positive because it goes into the caps of the generated picture. The pointer
// reaches into `r`, which has to outlive it.
const RecordedTrack *video_track(const Recording &r) {
  for (const RecordedTrack &t : r.tracks)
    if (t.type == RecordedTrackType::video && t.width > 0 && t.height > 0) return &t;
  return nullptr;
}

// The recording time of `buffer` on `pad`, in nanoseconds since 1970: the
// recording's start plus the buffer's stream time.
std::optional<int64_t> recording_time(GstPad *pad, GstBuffer *buffer, const Stamp &stamp) {
  if (!GST_BUFFER_PTS_IS_VALID(buffer)) return std::nullopt;
  GstEvent *event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
  if (!event) return std::nullopt;
  const GstSegment *segment = nullptr;
  gst_event_parse_segment(event, &segment);
  // Stream time, not the raw time stamp, is what counts from the pipeline's position 0, also after
  // a seek. With `from` 1000 and a stream time of 2.5 s the result is 1002.5 s, in nanoseconds.
  guint64 t = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
  // The segment belongs to the event, so the event is released after the conversion has used it.
  gst_event_unref(event);
  // A buffer outside its segment has no stream time.
  if (t == GST_CLOCK_TIME_NONE) return std::nullopt;
  return stamp.from * GST_SECOND + static_cast<int64_t>(t);
}

// The recording time in the picture: 32 blocks, white for 1, most
// significant first, the seconds since 1970.
GstPadProbeReturn draw_time(GstPad *pad, GstPadProbeInfo *info, gpointer data) {
  const Stamp &stamp = *static_cast<Stamp *>(data);
  GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  const std::optional<int64_t> t = recording_time(pad, buffer, stamp);
  GstCaps *caps = gst_pad_get_current_caps(pad);
  GstVideoInfo video;
  const bool known = caps && gst_video_info_from_caps(&video, caps);
  if (caps) gst_caps_unref(caps);
  // Without a time or a known format the frame goes on undrawn; the probe does not drop frames.
  if (!t || !known) return GST_PAD_PROBE_OK;
  // This may give back a new buffer and use up the old reference, so the probe info must be
  // pointed at the result.
  buffer = gst_buffer_make_writable(buffer);
  GST_PAD_PROBE_INFO_DATA(info) = buffer;
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &video, buffer, GST_MAP_WRITE)) return GST_PAD_PROBE_OK;
  const int width = GST_VIDEO_FRAME_WIDTH(&frame), height = GST_VIDEO_FRAME_HEIGHT(&frame);
  // At width 640 a block is 10 pixels and the row takes the left 320. At width 200 the minimum of
  // 8 would need 256 pixels, so the test below leaves the picture as it is.
  const int block = std::max(8, width / 64);
  const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  auto *luma = static_cast<guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  const uint32_t seconds = static_cast<uint32_t>(*t / GST_SECOND);
  if (32 * block <= width && block <= height) {
    for (int bit = 0; bit < 32; ++bit) {
      // 235 and 16 are white and black in video-range luma. Counting blocks from 0, the value 5
      // (binary 101) whitens blocks 29 and 31.
      const guint8 value = (seconds >> (31 - bit)) & 1 ? 235 : 16;
      // Rows are stepped by the stride, which may be wider than the picture because of padding.
      for (int y = 0; y < block; ++y)
        std::memset(luma + static_cast<size_t>(y) * stride + static_cast<size_t>(bit) * block, value, block);
    }
  }
  gst_video_frame_unmap(&frame);
  return GST_PAD_PROBE_OK;
}

// The time stamps of the encoder's key frames, for the clean-point bit of
// their packets.
GstPadProbeReturn note_key_frame(GstPad *, GstPadProbeInfo *info, gpointer data) {
  GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  // Key frames are the buffers without the delta flag. This probe sits before the payloader, so
  // the time stamp is noted before that frame's packets reach stamp_one.
  if (!GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT))
    static_cast<Stamp *>(data)->key_pts = GST_BUFFER_PTS(buffer);
  return GST_PAD_PROBE_OK;
}

// The ONVIF RTP header extension on every packet: NTP timestamp of the
// frame's recording time, then C (clean point), E, D (discontinuity), T,
// and the low byte of the PLAY's CSeq.
void stamp_one(GstPad *pad, GstBuffer *buffer, Stamp &stamp) {
  const std::optional<int64_t> t = recording_time(pad, buffer, stamp);
  if (!t) return;
  // A JPEG frame stands alone, so its packets are all clean points. For H.264 the packets of a key
  // frame are known by carrying its time stamp.
  const bool clean = stamp.jpeg || (GST_BUFFER_PTS(buffer) == stamp.key_pts);
  GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
  if (!gst_rtp_buffer_map(buffer, GST_MAP_READWRITE, &rtp)) return;
  // Makes room for three 32-bit words. The pointer is fetched afterwards because adding the
  // extension can move the header.
  if (gst_rtp_buffer_set_extension_data(&rtp, kOnvifExtension, 3)) {
    gpointer ext = nullptr;
    guint16 bits = 0;
    guint words = 0;
    if (gst_rtp_buffer_get_extension_data(&rtp, &bits, &ext, &words) && words >= 3) {
      auto *p = static_cast<guint8 *>(ext);
      const uint64_t unix_ns = static_cast<uint64_t>(*t);
      const uint64_t ntp_seconds = unix_ns / GST_SECOND + kNtpFromUnix;
      // The fraction counts in units of 1/2^32 second: half a second gives 500000000 * 2^32 / 10^9
      // = 0x80000000. The remainder is below 2^30, so the shift fits in 64 bits.
      const uint64_t fraction = ((unix_ns % GST_SECOND) << 32) / GST_SECOND;
      GST_WRITE_UINT32_BE(p, static_cast<guint32>(ntp_seconds));
      GST_WRITE_UINT32_BE(p + 4, static_cast<guint32>(fraction));
      // 0x80 is C and 0x20 is D; E and T stay 0.
      p[8] = static_cast<guint8>((clean ? 0x80 : 0) | (stamp.discont ? 0x20 : 0));
      p[9] = static_cast<guint8>(stamp.cseq.load() & 0xFF);
      p[10] = p[11] = 0;
      // Cleared once the mark has been written, so a packet that could not be stamped does not use
      // it up.
      stamp.discont = false;
    }
  }
  gst_rtp_buffer_unmap(&rtp);
}

// Handles the three kinds of data the probe is registered for: events, packet lists and, as what
// remains, single packets. A new kind in the probe's mask needs its own branch before the last
// one.
GstPadProbeReturn stamp_packet(GstPad *pad, GstPadProbeInfo *info, gpointer data) {
  Stamp &stamp = *static_cast<Stamp *>(data);
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    // A new segment or the end of a flush means a jump. These events reach the pad ahead of the
    // packets that follow the jump, so the first of those gets the mark.
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT || GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
      stamp.discont = true;
    return GST_PAD_PROBE_OK;
  }
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
    // The payloader sends the packets of one frame as a list.
    GstBufferList *list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
    // The writable list may be a new one, so it replaces the list in the probe info.
    GST_PAD_PROBE_INFO_DATA(info) = list;
    // A writable list does not make its buffers writable, so each packet is fetched through
    // get_writable before it is stamped.
    for (guint i = 0, n = gst_buffer_list_length(list); i < n; ++i)
      stamp_one(pad, gst_buffer_list_get_writable(list, i), stamp);
    return GST_PAD_PROBE_OK;
  }
  GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
  GST_PAD_PROBE_INFO_DATA(info) = buffer;
  stamp_one(pad, buffer, stamp);
  return GST_PAD_PROBE_OK;
}

// `element` must be a name used in the launch text; an unknown one adds no probe and reports
// nothing. Both references are given back, and the probe gets no destroy function because the bin
// owns the stamp.
void add_probe(GstElement *bin, const char *element, GstPadProbeType type, GstPadProbeCallback callback,
               Stamp *stamp) {
  GstElement *e = gst_bin_get_by_name(GST_BIN(bin), element);
  if (!e) return;
  if (GstPad *pad = gst_element_get_static_pad(e, "src")) {
    gst_pad_add_probe(pad, type, callback, stamp, nullptr);
    gst_object_unref(pad);
  }
  gst_object_unref(e);
}

// Null when the request has no session media, or when its bin carries no stamp. The pointer is
// borrowed and must not be kept beyond the request.
Stamp *stamp_of(GstRTSPContext *ctx) {
  if (!ctx->sessmedia) return nullptr;
  GstRTSPMedia *media = gst_rtsp_session_media_get_media(ctx->sessmedia);
  GstElement *bin = media ? gst_rtsp_media_get_element(media) : nullptr;
  if (!bin) return nullptr;
  auto *stamp = static_cast<Stamp *>(g_object_get_data(G_OBJECT(bin), kStampKey));
  gst_object_unref(bin);  // the media holds it, and the stamp with it
  return stamp;
}

// "YYYYMMDDThhmmss[.fraction]Z" in seconds since 1970.
std::optional<double> parse_clock(std::string_view text) {
  int y, mo, d, h, mi, s, used = 0;
  const std::string t(text);
  // %n reports how many characters were read. It must be 15 (8 for the date, "T", 6 for the time),
  // which refuses fields with too few digits, since sscanf accepts shorter numbers.
  if (std::sscanf(t.c_str(), "%4d%2d%2dT%2d%2d%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 || used != 15)
    return std::nullopt;
  double fraction = 0;
  size_t at = 15;
  if (at < t.size() && t[at] == '.') {
    double scale = 0.1;
    // ".25" adds 2 * 0.1 and 5 * 0.01.
    for (++at; at < t.size() && t[at] >= '0' && t[at] <= '9'; ++at, scale /= 10) fraction += (t[at] - '0') * scale;
  }
  // The "Z" has to be there and be the last character.
  if (at + 1 != t.size() || t[at] != 'Z') return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  struct tm tm = {};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
  // timegm reads the fields as UTC whatever time zone the process runs in. A leap second, 60, is
  // carried into the next minute.
  return static_cast<double>(timegm(&tm)) + fraction;
}

std::string clock_text(double seconds) {
  const time_t whole = static_cast<time_t>(std::floor(seconds));
  struct tm tm;
  gmtime_r(&whole, &tm);
  char text[96];
  // A fraction of 0.9996 rounds to 1000, which would print as four digits; the clamp makes it 999.
  const int ms = std::clamp(static_cast<int>(std::lround((seconds - std::floor(seconds)) * 1000)), 0, 999);
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return text;
}

// A number of seconds ("12", "12.5"); none otherwise.
std::optional<double> parse_seconds(std::string_view text) {
  if (text.empty() || text.size() > 32) return std::nullopt;
  const std::string t(text);
  char *end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // The end test refuses text left after the number, such as "12x", and the finite test refuses
  // the "inf" and "nan" that strtod understands.
  if (end != t.c_str() + t.size() || !std::isfinite(v) || v < 0) return std::nullopt;
  return v;
}

}  // namespace

}  // namespace vesk_camera

extern "C" {

// The parent has to be the first member, because GObject casts the same pointer between the two
// types. The store is borrowed and must outlive the factory.
struct VeskReplayFactory {
  GstRTSPMediaFactory parent;
  const vesk_camera::CameraRecordings *recordings;  // set once at the start
};
struct VeskReplayFactoryClass {
  GstRTSPMediaFactoryClass parent_class;
};
// The macro defines vesk_replay_factory_get_type and expects the functions named
// vesk_replay_factory_init and vesk_replay_factory_class_init below, so they are renamed together
// or not at all.
G_DEFINE_TYPE(VeskReplayFactory, vesk_replay_factory, GST_TYPE_RTSP_MEDIA_FACTORY)

static GstElement *vesk_replay_factory_create_element(GstRTSPMediaFactory *factory, const GstRTSPUrl *url) {
  using namespace vesk_camera;
  // Builds the pipeline for one media: a test picture, the time drawn into it at "picture", the
  // encoder, then the payloader "pay0". The probes along that path share one Stamp.
  const std::optional<Recording> r =
      recording_of(reinterpret_cast<VeskReplayFactory *>(factory)->recordings, url);
  const RecordedTrack *video = r ? video_track(*r) : nullptr;
  if (!video) return nullptr;
  const bool jpeg = video->encoding == "JPEG";
  // 29.97 becomes 30, and a rate that rounds to 0 becomes 1. The H.264 encoder also takes it as
  // the longest key frame distance, about one second.
  const int fps = std::max(1, static_cast<int>(std::lround(video->framerate)));
  char encoder[320];
  if (jpeg)
    std::snprintf(encoder, sizeof encoder, "jpegenc quality=80 ! rtpjpegpay name=pay0 pt=26");
  else
    std::snprintf(encoder, sizeof encoder,
                  "x264enc name=encoder tune=zerolatency speed-preset=superfast threads=1 bitrate=%d key-int-max=%d "
                  "option-string=\"scenecut=0\" ! video/x-h264,profile=main ! rtph264pay name=pay0 pt=96 "
                  "config-interval=-1",
                  video->bitrate > 0 ? video->bitrate : 1024, fps);
  char text[640];
  const int n = std::snprintf(text, sizeof text,
                              "( videotestsrc name=source pattern=smpte ! video/x-raw,format=I420,width=%d,height=%d,"
                              "framerate=%d/1 ! identity name=picture ! %s )",
                              video->width, video->height, fps, encoder);
  // A launch text that was cut short is refused rather than parsed.
  if (n < 0 || static_cast<size_t>(n) >= sizeof text) return nullptr;
  GError *error = nullptr;
  GstElement *bin = gst_parse_launch_full(text, nullptr, GST_PARSE_FLAG_PLACE_IN_BIN, &error);
  // The parser can return a bin together with an error, so the bin has to be released here too.
  if (error) {
    std::fprintf(stderr, "vesk-camera: replay %s: %s\n", url->abspath, error->message);
    g_error_free(error);
    if (bin) gst_object_unref(bin);
    return nullptr;
  }
  auto *stamp = new Stamp;
  stamp->from = r->data_from;
  stamp->jpeg = jpeg;
  // The bin owns the stamp from here on and deletes it when it goes away itself; the probes hold
  // the plain pointer, and their pads live inside that bin.
  g_object_set_data_full(G_OBJECT(bin), kStampKey, stamp, [](gpointer p) { delete static_cast<Stamp *>(p); });
  add_probe(bin, "picture", GST_PAD_PROBE_TYPE_BUFFER, draw_time, stamp);
  // The JPEG pipeline has no element named "encoder"; its clean points come from `jpeg` instead.
  if (!jpeg) add_probe(bin, "encoder", GST_PAD_PROBE_TYPE_BUFFER, note_key_frame, stamp);
  add_probe(bin, "pay0",
            static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                         GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
            stamp_packet, stamp);
  return bin;
}

static void vesk_replay_factory_class_init(VeskReplayFactoryClass *klass) {
  GST_RTSP_MEDIA_FACTORY_CLASS(klass)->create_element = vesk_replay_factory_create_element;
}
// Until replay_factory sets the store, recording_of finds nothing and no element is created.
static void vesk_replay_factory_init(VeskReplayFactory *factory) { factory->recordings = nullptr; }

// Requirements: onvif-replay, on the replay paths only; the unsupported
// ones, comma separated.
static gchar *vesk_replay_check_requirements(GstRTSPClient *, GstRTSPContext *ctx, gchar **requirements, gpointer) {
  // Asked before the request's URL is parsed into the context.
  bool replay = false;
  GstRTSPMethod method;
  const gchar *uri = nullptr;
  GstRTSPVersion version;
  GstRTSPUrl *url = nullptr;
  if (ctx->request && gst_rtsp_message_parse_request(ctx->request, &method, &uri, &version) == GST_RTSP_OK && uri &&
      gst_rtsp_url_parse(uri, &url) == GST_RTSP_OK) {
    // The token alone decides; whether such a recording exists is not asked here.
    replay = !vesk_camera::token_of(url).empty();
    gst_rtsp_url_free(url);
  }
  GString *unsupported = g_string_new(nullptr);
  // For "onvif-replay" and "foo" the answer is "foo" on a replay path and "onvif-replay, foo" on
  // any other.
  for (gchar **r = requirements; r && *r; ++r) {
    if (replay && g_str_equal(*r, vesk_camera::kReplayRequirement)) continue;
    if (unsupported->len) g_string_append(unsupported, ", ");
    g_string_append(unsupported, *r);
  }
  // GStreamer takes "" for every requirement met, and nullptr for none.
  return g_string_free(unsupported, FALSE);
}

// A replay PLAY: its range in the recording's time, given to the pipeline
// as a range from the recording's start; 457 outside the recording, 551
// for reverse playback.
static GstRTSPStatusCode vesk_replay_pre_play(GstRTSPClient *, GstRTSPContext *ctx, gpointer camera) {
  using namespace vesk_camera;
  // A URL that names no recording passes untouched. For the rest, the Range header in the request
  // is rewritten, and the server then reads the new one as if the client had sent it.
  const std::optional<Recording> r = recording_of(camera, ctx->uri);
  if (!r) return GST_RTSP_STS_OK;
  gchar *scale = nullptr;
  if (gst_rtsp_message_get_header(ctx->request, GST_RTSP_HDR_SCALE, &scale, 0) == GST_RTSP_OK) {
    char *end = nullptr;
    const double v = std::strtod(scale, &end);
    // Any positive scale is accepted; zero, a negative number or text that is no number gets 551.
    if (end == scale || !std::isfinite(v) || v <= 0) return GST_RTSP_STS_OPTION_NOT_SUPPORTED;
  }
  bool first_play = true;
  Stamp *stamp = stamp_of(ctx);
  if (stamp) {
    gchar *cseq = nullptr;
    // Stored before the server acts on the PLAY, so that the packets it sets off carry this
    // number.
    if (gst_rtsp_message_get_header(ctx->request, GST_RTSP_HDR_CSEQ, &cseq, 0) == GST_RTSP_OK)
      stamp->cseq.store(static_cast<int>(std::strtoul(cseq, nullptr, 10) & 0xFF));
    // exchange returns the old value, so just one PLAY of this media sees itself as the first.
    first_play = !stamp->played.exchange(true);
  }
  const double length = static_cast<double>(r->data_until - r->data_from);
  gchar *range = nullptr;
  const bool has_range = gst_rtsp_message_get_header(ctx->request, GST_RTSP_HDR_RANGE, &range, 0) == GST_RTSP_OK;
  gchar *require = nullptr;
  const bool onvif = gst_rtsp_message_get_header(ctx->request, GST_RTSP_HDR_REQUIRE, &require, 0) == GST_RTSP_OK &&
                     std::string_view(require).find(kReplayRequirement) != std::string_view::npos;
  // Kept for the answer. A Range header decides by its own unit; without one, a client that
  // requires onvif-replay gets clock times.
  if (stamp) stamp->clock_range.store(has_range ? std::string_view(range).substr(0, 6) == "clock=" : onvif);
  if (!has_range) {
    // On from where a pause held it; the first PLAY from the start to the
    // end (the frame made before it goes, so that every packet names this
    // PLAY's CSeq).
    if (first_play) {
      // A recording of 90 seconds gives "npt=0-90.000".
      char npt[80];
      std::snprintf(npt, sizeof npt, "npt=0-%.3f", length);
      gst_rtsp_message_add_header(ctx->request, GST_RTSP_HDR_RANGE, npt);
    }
    return GST_RTSP_STS_OK;
  }
  const std::string_view text(range);
  double start = 0, stop = length;
  // Neither of the two accepted time formats contains a dash, so the first one separates start
  // from end.
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return GST_RTSP_STS_INVALID_RANGE;
  std::string_view first = text.substr(0, dash), second = text.substr(dash + 1);
  // Drops parameters that may follow the range, such as ";time=".
  if (size_t semi = second.find(';'); semi != std::string_view::npos) second = second.substr(0, semi);
  if (first.substr(0, 6) == "clock=") {
    const auto from = parse_clock(first.substr(6));
    // An open end means the end of the recording.
    const auto until = second.empty() ? std::optional<double>(r->data_until) : parse_clock(second);
    if (!from || !until) return GST_RTSP_STS_INVALID_RANGE;
    start = *from - static_cast<double>(r->data_from);
    stop = *until - static_cast<double>(r->data_from);
  } else if (first.substr(0, 4) == "npt=") {
    first.remove_prefix(4);
    if (first == "now") {
      // Playing on from "now" is what happens without a Range, so the header is taken out.
      gst_rtsp_message_remove_header(ctx->request, GST_RTSP_HDR_RANGE, -1);
      return GST_RTSP_STS_OK;
    }
    const auto from = parse_seconds(first);
    const auto until = second.empty() ? std::optional<double>(length) : parse_seconds(second);
    if (!from || !until) return GST_RTSP_STS_INVALID_RANGE;
    start = *from, stop = *until;
  } else {
    return GST_RTSP_STS_INVALID_RANGE;
  }
  // With a length of 60, a start of 60 is refused, while 50-90 passes and is cut to 50-60 below.
  if (start < 0 || start >= length || stop <= start) return GST_RTSP_STS_INVALID_RANGE;
  stop = std::min(stop, length);
  char npt[80];
  std::snprintf(npt, sizeof npt, "npt=%.3f-%.3f", start, stop);
  // The old header goes after the new text is finished, because `text` and its parts point into
  // the old value.
  gst_rtsp_message_remove_header(ctx->request, GST_RTSP_HDR_RANGE, -1);
  gst_rtsp_message_add_header(ctx->request, GST_RTSP_HDR_RANGE, npt);
  return GST_RTSP_STS_OK;
}

// The description of a replay names the recording's span in clock time.
static void vesk_replay_describe_range(const vesk_camera::Recording &r, GstRTSPMessage *message) {
  guint8 *body = nullptr;
  guint size = 0;
  if (gst_rtsp_message_get_body(message, &body, &size) != GST_RTSP_OK || !body) return;
  std::string sdp(reinterpret_cast<const char *>(body), size);
  const std::string line = "a=range:npt=";
  const size_t at = sdp.find(line);
  // Without an npt range line the description is sent as it is; the same holds when the line has
  // no end.
  if (at == std::string::npos) return;
  const size_t end = sdp.find("\r\n", at);
  if (end == std::string::npos) return;
  sdp.replace(at, end - at,
              "a=range:clock=" + vesk_camera::clock_text(static_cast<double>(r.data_from)) + "-" +
                  vesk_camera::clock_text(static_cast<double>(r.data_until)));
  gst_rtsp_message_set_body(message, reinterpret_cast<const guint8 *>(sdp.data()), static_cast<guint>(sdp.size()));
  // The clock form differs in length from the npt form, so Content-Length must be set again to
  // match the new body.
  gst_rtsp_message_remove_header(message, GST_RTSP_HDR_CONTENT_LENGTH, -1);
  gst_rtsp_message_add_header(message, GST_RTSP_HDR_CONTENT_LENGTH, std::to_string(sdp.size()).c_str());
}

// The Range of a replay's PLAY answer in the recording's time, and its
// Scale as the client asked (GStreamer gives the scale as Speed).
static void vesk_replay_send_message(GstRTSPClient *, GstRTSPContext *ctx, GstRTSPMessage *message,
                                     gpointer camera) {
  using namespace vesk_camera;
  if (!ctx || !ctx->request) return;
  const std::optional<Recording> r = recording_of(camera, ctx->uri);
  GstRTSPStatusCode code = GST_RTSP_STS_INVALID;
  // Answers other than 200, and messages that are no responses, go out unchanged.
  if (!r || gst_rtsp_message_parse_response(message, &code, nullptr, nullptr) != GST_RTSP_OK ||
      code != GST_RTSP_STS_OK)
    return;
  if (ctx->method == GST_RTSP_DESCRIBE) {
    vesk_replay_describe_range(*r, message);
    return;
  }
  if (ctx->method != GST_RTSP_PLAY) return;
  gchar *scale = nullptr, *speed = nullptr;
  if (gst_rtsp_message_get_header(ctx->request, GST_RTSP_HDR_SCALE, &scale, 0) == GST_RTSP_OK) {
    const std::string asked(scale);
    gst_rtsp_message_remove_header(message, GST_RTSP_HDR_SCALE, -1);
    gst_rtsp_message_add_header(message, GST_RTSP_HDR_SCALE, asked.c_str());
    // The Speed header stays when the client asked for one itself.
    if (gst_rtsp_message_get_header(ctx->request, GST_RTSP_HDR_SPEED, &speed, 0) != GST_RTSP_OK)
      gst_rtsp_message_remove_header(message, GST_RTSP_HDR_SPEED, -1);
  }
  Stamp *stamp = stamp_of(ctx);
  // A PLAY that asked in npt keeps the npt answer the server wrote.
  if (!stamp || !stamp->clock_range.load()) return;
  gchar *range = nullptr;
  if (gst_rtsp_message_get_header(message, GST_RTSP_HDR_RANGE, &range, 0) != GST_RTSP_OK) return;
  std::string_view text(range);
  if (text.substr(0, 4) != "npt=") return;
  text.remove_prefix(4);
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return;
  const auto from = parse_seconds(text.substr(0, dash));
  // An answer such as "npt=10-" has no end, and the recording's end is used for it below.
  const auto until = text.size() > dash + 1 ? parse_seconds(text.substr(dash + 1)) : std::nullopt;
  if (!from) return;
  const double base = static_cast<double>(r->data_from);
  // With a recording from second 1000, "npt=10-60" becomes the clock times of seconds 1010 and
  // 1060. The text is complete before the header it was read from is removed.
  const std::string clock =
      "clock=" + clock_text(base + *from) + "-" + clock_text(until ? base + *until : static_cast<double>(r->data_until));
  gst_rtsp_message_remove_header(message, GST_RTSP_HDR_RANGE, -1);
  gst_rtsp_message_add_header(message, GST_RTSP_HDR_RANGE, clock.c_str());
}

// A replay session times out after the replay configuration's time-out.
static void vesk_replay_new_session(GstRTSPClient *, GstRTSPSession *session, gpointer camera) {
  // The signal does not pass the request, so it is taken from the thread's current context.
  // Sessions outside the replay paths keep the time-out they have.
  GstRTSPContext *ctx = gst_rtsp_context_get_current();
  if (!ctx || vesk_camera::token_of(ctx->uri).empty()) return;
  const int64_t timeout = static_cast<vesk_camera::SimCamera *>(camera)->replay.session_timeout_seconds();
  gst_rtsp_session_set_timeout(session, static_cast<guint>(timeout));
}

}  // extern "C"

namespace vesk_camera {

// Null when the recording is unknown or has no usable video track. Otherwise the caller owns the
// new factory, which keeps the address of `recordings`.
GstRTSPMediaFactory *replay_factory(const CameraRecordings &recordings, const std::string &token) {
  const std::optional<Recording> r = recordings.get().recording(token);
  if (!r || !video_track(*r)) return nullptr;
  auto *factory = reinterpret_cast<VeskReplayFactory *>(g_object_new(vesk_replay_factory_get_type(), nullptr));
  factory->recordings = &recordings;
  return GST_RTSP_MEDIA_FACTORY(factory);
}

// The handlers get `sim` as a plain pointer, so it must outlive the client. The requirements check
// needs none, as it looks at the path alone.
void replay_client_connected(GstRTSPClient *client, SimCamera &sim) {
  gpointer data = &sim;
  g_signal_connect(client, "check-requirements", G_CALLBACK(vesk_replay_check_requirements), nullptr);
  g_signal_connect(client, "pre-play-request", G_CALLBACK(vesk_replay_pre_play), data);
  g_signal_connect(client, "send-message", G_CALLBACK(vesk_replay_send_message), data);
  g_signal_connect(client, "new-session", G_CALLBACK(vesk_replay_new_session), data);
}

}  // namespace vesk_camera

#endif
