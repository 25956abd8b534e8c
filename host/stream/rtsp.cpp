// SPDX-License-Identifier: MIT
#include "host/stream/rtsp.h"

#include <arpa/inet.h>

#include <atomic>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

#include "host/sim/camera.h"
#include "vesk_server.h"

#ifdef VESK_HAVE_RTSP_SERVER
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#include <gst/video/video.h>

#include <mutex>

#include "host/auth/auth.h"
#include "host/auth/http_auth.h"
#include "host/sim/recording_store.h"
#include "host/stream/replay_stream.h"
#endif

namespace vesk_camera {

namespace {

const char *x264_profile(int code) {
  switch (code) {
    case tt__H264Profile__Baseline: return "baseline";
    case tt__H264Profile__Main: return "main";
    case tt__H264Profile__High: return "high";
    default: return nullptr;  // Extended: no encoder here makes it
  }
}
}  // namespace


std::string stream_pipeline(Media &media, const std::string &profile) {
  return media.visit([&](MediaState &s) -> std::string {
    const Profile *p = s.profile(profile);
    const VideoEncoderConfig *v = p && p->video_encoder ? s.video_encoder(p->video_encoder) : nullptr;
    const char *h264 = v ? x264_profile(v->h264_profile) : nullptr;
    if (!h264 || v->resolution.width <= 0 || v->resolution.height <= 0 || v->frame_rate <= 0) return {};
    // A live source, and an encoder that holds no frame back (zerolatency:
    // no look-ahead, no B-frames), so that players start at once; one
    // thread, so one slice per frame (ffmpeg takes the slices of a frame
    // for frames of their own); a preset that keeps CABAC and the 8x8
    // transform, without which x264 signals Main and High streams as
    // Baseline.  SPS and PPS go with every key frame, for players that
    // join between them.  Key frames exactly every GOV length frames: no
    // scene-cut detection, which takes the test pattern's stripes for cuts.
    // The bit rate as the encoder's bit-rate type says: CBR constant at the
    // limit (the encoder pads what the picture does not need with filler
    // data), VBR as the picture needs, capped at the limit.
    const bool constant = v->bitrate_type == "CBR";
    char text[720];
    int n = std::snprintf(
        text, sizeof text,
        "( videotestsrc is-live=true pattern=smpte ! video/x-raw,format=I420,width=%d,height=%d,framerate=%d/1 ! "
        "x264enc name=encoder tune=zerolatency speed-preset=superfast threads=1 pass=%s bitrate=%d key-int-max=%d "
        "option-string=\"scenecut=0%s\" ! "
        "video/x-h264,profile=%s,stream-format=avc ! rtph264pay name=pay0 pt=96 config-interval=-1 )",
        v->resolution.width, v->resolution.height, v->frame_rate, constant ? "cbr" : "qual",
        v->bitrate > 0 ? v->bitrate : 512, v->gov_length > 0 ? v->gov_length : v->frame_rate,
        constant ? ":nal-hrd=cbr" : "", h264);
    if (n < 0 || static_cast<size_t>(n) >= sizeof text) return {};
    return text;
  });
}

std::optional<MulticastGroup> multicast_group(Media &media, const std::string &profile) {
  return media.visit([&](MediaState &s) -> std::optional<MulticastGroup> {
    const Profile *p = s.profile(profile);
    const VideoEncoderConfig *v = p && p->video_encoder ? s.video_encoder(p->video_encoder) : nullptr;
    if (!v) return std::nullopt;
    const Multicast &m = v->multicast;
    // RTP on an even port, RTCP on the next one.
    if (m.port < 2 || m.port > 65534 || m.port % 2 || m.ttl < 1 || m.ttl > 255) return std::nullopt;
    // A multicast group, and none of the groups of the link's own control
    // traffic (224.0.0.0/24, ff02::/16 and narrower): the stream goes to
    // every host that joins it, never to one host the configuration names.
    unsigned char a[16];
    if (!m.ipv6) {
      if (inet_pton(AF_INET, m.address.c_str(), a) != 1 || (a[0] & 0xF0) != 0xE0) return std::nullopt;
      if (a[0] == 224 && a[1] == 0 && a[2] == 0) return std::nullopt;
    } else {
      if (inet_pton(AF_INET6, m.address.c_str(), a) != 1 || a[0] != 0xFF || (a[1] & 0x0F) < 3) return std::nullopt;
    }
    return MulticastGroup{m.address, m.port, m.ttl};
  });
}

#ifndef VESK_HAVE_RTSP_SERVER

bool stream_built() { return false; }

struct RtspServer::Impl {};
RtspServer::RtspServer(SimCamera &sim) : sim_(sim) {}
RtspServer::~RtspServer() = default;
bool RtspServer::start(const std::string &, int, std::string *error) {
  *error = "this vesk-camera was built without GStreamer's RTSP server (libgstrtspserver-1.0-dev): no stream";
  return false;
}
int RtspServer::port() const { return 0; }
void RtspServer::stop() {}

#else

bool stream_built() { return true; }

}  // namespace vesk_camera

// ---- GObject types: the authenticator and the profile's media factory ----

namespace {

// The role every camera user (and, without users, everybody) streams with.
constexpr char kViewerRole[] = "viewer";
GstRTSPToken *viewer_token() {
  static GstRTSPToken *token =
      gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, kViewerRole, nullptr);
  return token;
}

}  // namespace

extern "C" {

// GStreamer's authenticator, told the camera's users as they stand at each
// request: the Digest entry of the user a request names is set from the
// camera's user list (or dropped when there is no such user any more) just
// before GStreamer checks the answer, so added, changed and removed users
// take effect at once.
struct VeskRtspAuth {
  GstRTSPAuth parent;
  const vesk_camera::Accounts *accounts;  // the camera's, which outlive the server
};
struct VeskRtspAuthClass {
  GstRTSPAuthClass parent_class;
};
G_DEFINE_TYPE(VeskRtspAuth, vesk_rtsp_auth, GST_TYPE_RTSP_AUTH)

static gboolean vesk_rtsp_auth_authenticate(GstRTSPAuth *auth, GstRTSPContext *ctx) {
  const vesk_camera::Accounts &accounts = *reinterpret_cast<VeskRtspAuth *>(auth)->accounts;
  if (!accounts.has_users()) {
    // GStreamer's contexts hold the token without a reference; this one
    // lives as long as the process.
    ctx->token = viewer_token();
    return TRUE;
  }
  if (GstRTSPAuthCredential **credentials =
          gst_rtsp_message_parse_auth_credentials(ctx->request, GST_RTSP_HDR_AUTHORIZATION)) {
    for (GstRTSPAuthCredential **c = credentials; *c; ++c) {
      if ((*c)->scheme != GST_RTSP_AUTH_DIGEST || !(*c)->params) continue;
      for (GstRTSPAuthParam **p = (*c)->params; *p; ++p) {
        if (!(*p)->name || !(*p)->value || std::string_view((*p)->name) != "username") continue;
        std::string password;
        vesk_camera::Level level;
        if (accounts.find_user((*p)->value, &password, &level))
          gst_rtsp_auth_add_digest(auth, (*p)->value, password.c_str(), viewer_token());
        else
          gst_rtsp_auth_remove_digest(auth, (*p)->value);
      }
    }
    gst_rtsp_auth_credentials_free(credentials);
  }
  return GST_RTSP_AUTH_CLASS(vesk_rtsp_auth_parent_class)->authenticate(auth, ctx);
}

// GStreamer asks for credentials only where a request reaches a media
// factory (DESCRIBE, SETUP); every other method would be answered without
// any.  With users, every method but OPTIONS needs them: the check of the
// URL, which every request passes first, authenticates the caller.
static gboolean vesk_rtsp_auth_check(GstRTSPAuth *auth, GstRTSPContext *ctx, const gchar *check) {
  if (g_str_equal(check, GST_RTSP_AUTH_CHECK_URL) && ctx->method != GST_RTSP_OPTIONS &&
      reinterpret_cast<VeskRtspAuth *>(auth)->accounts->has_users() &&
      !ctx->token) {
    GstRTSPAuthClass *klass = GST_RTSP_AUTH_GET_CLASS(auth);
    if (!klass->authenticate(auth, ctx) || !ctx->token) {
      gst_rtsp_message_init_response(ctx->response, GST_RTSP_STS_UNAUTHORIZED,
                                     gst_rtsp_status_as_text(GST_RTSP_STS_UNAUTHORIZED), ctx->request);
      if (klass->generate_authenticate_header) klass->generate_authenticate_header(auth, ctx);
      gst_rtsp_client_send_message(ctx->client, ctx->session, ctx->response);
      return FALSE;
    }
  }
  return GST_RTSP_AUTH_CLASS(vesk_rtsp_auth_parent_class)->check(auth, ctx, check);
}

static void vesk_rtsp_auth_class_init(VeskRtspAuthClass *klass) {
  GST_RTSP_AUTH_CLASS(klass)->authenticate = vesk_rtsp_auth_authenticate;
  GST_RTSP_AUTH_CLASS(klass)->check = vesk_rtsp_auth_check;
}
static void vesk_rtsp_auth_init(VeskRtspAuth *) {}

// A profile's stream.  Sessions share one pipeline per profile and encoder
// setting: the key of the shared media names the settings, so a session
// that starts after a change gets a pipeline of the new settings while
// running sessions keep theirs.  The factory keeps the newest pipeline it
// made prepared when its last session ends, so that the next client starts
// at once rather than waiting for a new encoder; a pipeline of older
// settings goes with its last session.
struct VeskStreamFactory {
  GstRTSPMediaFactory parent;
  GstRTSPMedia *kept;  // prepared once more by the factory; under kept_lock
  GMutex kept_lock;
  gchar *profile;      // the profile token, set once at the start
  vesk_camera::Media *media;  // the camera's, set once at the start
};
struct VeskStreamFactoryClass {
  GstRTSPMediaFactoryClass parent_class;
};
G_DEFINE_TYPE(VeskStreamFactory, vesk_stream_factory, GST_TYPE_RTSP_MEDIA_FACTORY)

static std::string profile_of(const GstRTSPUrl *url) {
  std::string_view path = url && url->abspath ? url->abspath : "";
  if (path.substr(0, sizeof vesk_camera::kStreamPath - 1) != vesk_camera::kStreamPath) return {};
  return std::string(path.substr(sizeof vesk_camera::kStreamPath - 1));
}

static vesk_camera::Media &media_of(GstRTSPMediaFactory *factory) {
  return *reinterpret_cast<VeskStreamFactory *>(factory)->media;
}

static gchar *vesk_stream_factory_gen_key(GstRTSPMediaFactory *factory, const GstRTSPUrl *url) {
  const std::string profile = profile_of(url);
  const std::string pipeline = vesk_camera::stream_pipeline(media_of(factory), profile);
  if (pipeline.empty()) return nullptr;
  const auto group = vesk_camera::multicast_group(media_of(factory), profile);
  return g_strdup_printf("%s\n%s\n%s/%d/%d", profile.c_str(), pipeline.c_str(), group ? group->address.c_str() : "",
                         group ? group->port : 0, group ? group->ttl : 0);
}

static GstElement *vesk_stream_factory_create_element(GstRTSPMediaFactory *factory, const GstRTSPUrl *url) {
  const std::string pipeline = vesk_camera::stream_pipeline(media_of(factory), profile_of(url));
  if (pipeline.empty()) return nullptr;
  GError *error = nullptr;
  GstElement *bin = gst_parse_launch_full(pipeline.c_str(), nullptr, GST_PARSE_FLAG_PLACE_IN_BIN, &error);
  if (error) {
    std::fprintf(stderr, "vesk-camera: stream %s: %s\n", url->abspath, error->message);
    g_error_free(error);
    if (bin) gst_object_unref(bin);
    return nullptr;
  }
  return bin;
}

// Keeps `media` (just prepared) in place of the pipeline kept so far, which
// is released: it stops once its own sessions are gone.
static void vesk_stream_factory_keep(VeskStreamFactory *factory, GstRTSPMedia *media) {
  g_mutex_lock(&factory->kept_lock);
  GstRTSPMedia *old = factory->kept;
  if (old == media) {
    g_mutex_unlock(&factory->kept_lock);
    return;
  }
  // One more preparation of a prepared media only counts; its release
  // below (or at the factory's end) is what lets it stop.
  factory->kept = GST_RTSP_MEDIA(g_object_ref(media));
  g_mutex_unlock(&factory->kept_lock);
  gst_rtsp_media_prepare(media, nullptr);
  if (old) {
    gst_rtsp_media_unprepare(old);
    g_object_unref(old);
  }
}

// Stops keeping a pipeline (the server stops).
static void vesk_stream_factory_release(VeskStreamFactory *factory) {
  g_mutex_lock(&factory->kept_lock);
  GstRTSPMedia *old = factory->kept;
  factory->kept = nullptr;
  g_mutex_unlock(&factory->kept_lock);
  if (old) {
    gst_rtsp_media_unprepare(old);
    g_object_unref(old);
  }
}

static void vesk_stream_media_prepared(GstRTSPMedia *media, gpointer factory) {
  vesk_stream_factory_keep(static_cast<VeskStreamFactory *>(factory), media);
}

static void vesk_stream_factory_configure(GstRTSPMediaFactory *factory, GstRTSPMedia *media) {
  GST_RTSP_MEDIA_FACTORY_CLASS(vesk_stream_factory_parent_class)->configure(factory, media);
  // The factory outlives its media: the mount points hold it until the
  // server goes, after every session.
  g_signal_connect(media, "prepared", G_CALLBACK(vesk_stream_media_prepared), factory);
  // Multicast to the group, ports and TTL of the profile's encoder
  // configuration, and nowhere else: without a usable group a multicast
  // SETUP is refused (461 Unsupported transport).
  const char *profile = reinterpret_cast<VeskStreamFactory *>(factory)->profile;
  if (const auto group = vesk_camera::multicast_group(media_of(factory), profile ? profile : "")) {
    GstRTSPAddressPool *pool = gst_rtsp_address_pool_new();
    if (gst_rtsp_address_pool_add_range(pool, group->address.c_str(), group->address.c_str(),
                                        static_cast<guint16>(group->port), static_cast<guint16>(group->port + 1),
                                        static_cast<guint8>(group->ttl))) {
      gst_rtsp_media_set_address_pool(media, pool);
      gst_rtsp_media_set_max_mcast_ttl(media, static_cast<guint>(group->ttl));
    }
    g_object_unref(pool);
  }
}

static void vesk_stream_factory_finalize(GObject *object) {
  auto *factory = reinterpret_cast<VeskStreamFactory *>(object);
  vesk_stream_factory_release(factory);
  g_mutex_clear(&factory->kept_lock);
  g_free(factory->profile);
  G_OBJECT_CLASS(vesk_stream_factory_parent_class)->finalize(object);
}

static void vesk_stream_factory_class_init(VeskStreamFactoryClass *klass) {
  GST_RTSP_MEDIA_FACTORY_CLASS(klass)->gen_key = vesk_stream_factory_gen_key;
  GST_RTSP_MEDIA_FACTORY_CLASS(klass)->create_element = vesk_stream_factory_create_element;
  GST_RTSP_MEDIA_FACTORY_CLASS(klass)->configure = vesk_stream_factory_configure;
  G_OBJECT_CLASS(klass)->finalize = vesk_stream_factory_finalize;
}
static void vesk_stream_factory_init(VeskStreamFactory *factory) {
  factory->kept = nullptr;
  factory->profile = nullptr;
  factory->media = nullptr;
  g_mutex_init(&factory->kept_lock);
}

// A client that starts playing a pipeline that has played already would
// wait for the encoder's next key frame, up to a GOV later: the encoder
// makes one now, and counts its GOV from it.  A pipeline that has just
// started holds its first frame, a key frame, for its first client.
constexpr char kPlayed[] = "vesk-played";

static void vesk_stream_play_request(GstRTSPClient *, GstRTSPContext *ctx, gpointer) {
  if (!ctx->sessmedia) return;
  GstRTSPMedia *media = gst_rtsp_session_media_get_media(ctx->sessmedia);
  if (!media) return;
  // Marked under the object's lock: only the first PLAY sets the mark.
  if (g_object_replace_data(G_OBJECT(media), kPlayed, nullptr, GINT_TO_POINTER(1), nullptr, nullptr)) return;
  GstElement *bin = gst_rtsp_media_get_element(media);
  if (!bin) return;
  if (GstElement *encoder = GST_IS_BIN(bin) ? gst_bin_get_by_name(GST_BIN(bin), "encoder") : nullptr) {
    if (GstPad *pad = gst_element_get_static_pad(encoder, "src")) {
      gst_pad_send_event(pad, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
      gst_object_unref(pad);
    }
    gst_object_unref(encoder);
  }
  gst_object_unref(bin);
}

// GStreamer gives an IPv6 multicast socket no hop limit of the group's
// TTL: the kernel's default of 1 would keep the stream on the link.  Set
// on each multicast SETUP of a profile, once its socket exists.
static void vesk_stream_setup_request(GstRTSPClient *, GstRTSPContext *ctx, gpointer media) {
  if (!ctx->stream || !ctx->uri) return;
  std::string profile = profile_of(ctx->uri);  // the track's URL: PROFILE/stream=0
  profile = profile.substr(0, profile.find('/'));
  const auto group = vesk_camera::multicast_group(*static_cast<vesk_camera::Media *>(media), profile);
  if (!group || group->address.find(':') == std::string::npos) return;
  if (GSocket *socket = gst_rtsp_stream_get_rtp_multicast_socket(ctx->stream, G_SOCKET_FAMILY_IPV6)) {
    g_socket_set_multicast_ttl(socket, static_cast<guint>(group->ttl));
    g_object_unref(socket);
  }
  if (GSocket *socket = gst_rtsp_stream_get_rtcp_multicast_socket(ctx->stream, G_SOCKET_FAMILY_IPV6)) {
    g_socket_set_multicast_ttl(socket, static_cast<guint>(group->ttl));
    g_object_unref(socket);
  }
}

static void vesk_stream_client_connected(GstRTSPServer *, GstRTSPClient *client, gpointer camera) {
  vesk_camera::SimCamera &sim = *static_cast<vesk_camera::SimCamera *>(camera);
  g_signal_connect(client, "play-request", G_CALLBACK(vesk_stream_play_request), nullptr);
  g_signal_connect(client, "setup-request", G_CALLBACK(vesk_stream_setup_request), &sim.media);
  vesk_camera::replay_client_connected(client, sim);
}

}  // extern "C"

namespace vesk_camera {

namespace {

constexpr guint kMaxSessions = 64;

// Element, and the Debian package that has it.
constexpr const char *kElements[][2] = {
    {"videotestsrc", "gstreamer1.0-plugins-base"},
    {"x264enc", "gstreamer1.0-plugins-ugly"},
    {"rtph264pay", "gstreamer1.0-plugins-good"},
};

bool gstreamer_ready(std::string *error) {
  static std::once_flag once;
  static bool ready = false;
  static std::string why;
  std::call_once(once, [] {
    GError *e = nullptr;
    if (!gst_init_check(nullptr, nullptr, &e)) {
      why = std::string("GStreamer does not start: ") + (e ? e->message : "unknown error");
      if (e) g_error_free(e);
      return;
    }
    ready = true;
  });
  if (!ready) {
    *error = why;
    return false;
  }
  for (const auto &[element, package] : kElements) {
    GstElementFactory *f = gst_element_factory_find(element);
    if (!f) {
      *error = std::string("GStreamer element ") + element + " is missing (Debian package " + package + ")";
      return false;
    }
    gst_object_unref(f);
  }
  return true;
}

}  // namespace

struct RtspServer::Impl {
  GMainContext *context = nullptr;
  GMainLoop *loop = nullptr;
  GstRTSPServer *server = nullptr;
  GSource *source = nullptr;
  std::vector<VeskStreamFactory *> factories;  // referenced
  std::thread thread;
  int port = 0;

  ~Impl() {
    if (server) {
      // Every client goes, with its sessions and their pipelines.
      gst_rtsp_server_client_filter(
          server, [](GstRTSPServer *, GstRTSPClient *, gpointer) { return GST_RTSP_FILTER_REMOVE; }, nullptr);
    }
    for (VeskStreamFactory *factory : factories) {
      vesk_stream_factory_release(factory);
      g_object_unref(factory);
    }
    if (thread.joinable()) {
      // Quit from inside the loop: a quit before the thread has entered it
      // would be lost.
      GSource *quit = g_idle_source_new();
      g_source_set_callback(
          quit, [](gpointer l) { g_main_loop_quit(static_cast<GMainLoop *>(l)); return G_SOURCE_REMOVE; }, loop,
          nullptr);
      g_source_attach(quit, context);
      g_source_unref(quit);
      thread.join();
    }
    if (source) {
      g_source_destroy(source);
      g_source_unref(source);
    }
    if (server) g_object_unref(server);
    if (loop) g_main_loop_unref(loop);
    if (context) g_main_context_unref(context);
  }
};

RtspServer::RtspServer(SimCamera &sim) : sim_(sim) {}
RtspServer::~RtspServer() { stop(); }

bool RtspServer::start(const std::string &host, int port, std::string *error) {
  if (impl_) {
    *error = "the RTSP server runs already";
    return false;
  }
  if (!gstreamer_ready(error)) return false;
  auto impl = std::make_unique<Impl>();
  impl->context = g_main_context_new();
  impl->loop = g_main_loop_new(impl->context, FALSE);
  impl->server = gst_rtsp_server_new();
  gst_rtsp_server_set_address(impl->server, host.c_str());
  gst_rtsp_server_set_service(impl->server, std::to_string(port).c_str());

  GstRTSPAuth *auth = GST_RTSP_AUTH(g_object_new(vesk_rtsp_auth_get_type(), nullptr));
  reinterpret_cast<VeskRtspAuth *>(auth)->accounts = &sim_.accounts;
  gst_rtsp_auth_set_realm(auth, kHttpRealm);
  gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_DIGEST);
  gst_rtsp_server_set_auth(impl->server, auth);
  g_object_unref(auth);

  std::vector<std::string> profiles =
      sim_.media.visit([](MediaState &s) {
        std::vector<std::string> tokens;
        for (const Profile &p : s.profiles) tokens.emplace_back(p.token);
        return tokens;
      });
  // A bound on what clients can make the camera hold: sessions beyond it
  // are refused with 503 until others end or time out.
  GstRTSPSessionPool *sessions = gst_rtsp_server_get_session_pool(impl->server);
  gst_rtsp_session_pool_set_max_sessions(sessions, kMaxSessions);
  g_object_unref(sessions);
  g_signal_connect(impl->server, "client-connected", G_CALLBACK(vesk_stream_client_connected), &sim_);
  GstRTSPMountPoints *mounts = gst_rtsp_server_get_mount_points(impl->server);
  for (const std::string &profile : profiles) {
    auto *factory = GST_RTSP_MEDIA_FACTORY(g_object_new(vesk_stream_factory_get_type(), nullptr));
    impl->factories.push_back(reinterpret_cast<VeskStreamFactory *>(g_object_ref(factory)));
    impl->factories.back()->profile = g_strdup(profile.c_str());
    impl->factories.back()->media = &sim_.media;
    gst_rtsp_media_factory_set_shared(factory, TRUE);
    gst_rtsp_media_factory_add_role(factory, kViewerRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                    GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    gst_rtsp_mount_points_add_factory(mounts, (kStreamPath + profile).c_str(), factory);
  }
  // Each recording's replay, one pipeline per client.
  for (const Recording &r : sim_.recordings.get().recordings()) {
    GstRTSPMediaFactory *factory = replay_factory(sim_.recordings, r.token);
    if (!factory) continue;
    gst_rtsp_media_factory_add_role(factory, kViewerRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                    GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    gst_rtsp_mount_points_add_factory(mounts, (kReplayPath + r.token).c_str(), factory);
  }
  g_object_unref(mounts);

  GError *e = nullptr;
  impl->source = gst_rtsp_server_create_source(impl->server, nullptr, &e);
  if (!impl->source) {
    *error = "cannot serve RTSP on " + host + ":" + std::to_string(port) + ": " + (e ? e->message : "unknown error");
    if (e) g_error_free(e);
    return false;
  }
  g_source_attach(impl->source, impl->context);
  impl->port = gst_rtsp_server_get_bound_port(impl->server);
  GMainLoop *loop = impl->loop;
  impl->thread = std::thread([loop] { g_main_loop_run(loop); });
  impl_ = std::move(impl);
  sim_.set_rtsp_port(impl_->port);
  return true;
}

int RtspServer::port() const { return impl_ ? impl_->port : 0; }

void RtspServer::stop() { impl_.reset(); }

#endif

}  // namespace vesk_camera
