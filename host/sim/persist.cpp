// SPDX-License-Identifier: MIT
#include "host/sim/persist.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "host/sim/camera.h"
#include "vesk_server.h"

#ifdef VESK_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

namespace vesk_camera {

#ifndef VESK_HAVE_JSON

bool state_file_supported() { return false; }
bool load_state(SimCamera &, const std::string &, std::string *why) {
  *why = "this build keeps no settings file (built without nlohmann-json)";
  return false;
}
struct StateWriter::Impl {};
StateWriter::StateWriter(SimCamera &) {}
StateWriter::~StateWriter() = default;
bool StateWriter::start(const std::string &, std::string *why) {
  *why = "this build keeps no settings file (built without nlohmann-json)";
  return false;
}
void StateWriter::stop() {}
void StateWriter::note() {}
std::string state_text(SimCamera &) { return {}; }
bool apply_state_text(SimCamera &sim, const std::string &, std::string *why) { return load_state(sim, {}, why); }

#else

namespace {

using json = nlohmann::json;

// Version 1 holds the network settings, the configurable scopes, the
// imaging settings, the video encoders and the relays' settings.
constexpr int kVersion = 1;
// A settings file is a few kilobytes; one far larger is not one.
constexpr off_t kMaxFileBytes = 16 << 20;
constexpr size_t kMaxNameBytes = 1 << 16;
// The device service bounds its lists only by the request's size: so does
// the file, generously.
constexpr size_t kMaxListEntries = 4096;

const char *codec_name(Codec c) {
  switch (c) {
    case Codec::h265: return "H265";
    case Codec::svac: return "SVAC";
    case Codec::h264: break;
  }
  return "H264";
}

bool address(const std::string &s, bool v6) {
  unsigned char buf[16];
  return inet_pton(v6 ? AF_INET6 : AF_INET, s.c_str(), buf) == 1;
}

json hosts_json(const std::vector<NetworkHost> &hosts) {
  json a = json::array();
  for (const NetworkHost &h : hosts) a.push_back({{"type", h.type}, {"address", h.address}});
  return a;
}

json snapshot(SimCamera &sim) {
  json j;
  j["version"] = kVersion;
  Camera &camera = sim.camera;
  camera.visit_network([&](Network &n) {
    json net;
    net["hostname_from_dhcp"] = n.hostname_from_dhcp;
    net["hostname"] = n.hostname;
    net["dns_from_dhcp"] = n.dns_from_dhcp;
    net["search_domains"] = n.search_domains;
    net["dns"] = hosts_json(n.dns);
    net["ntp_from_dhcp"] = n.ntp_from_dhcp;
    net["ntp"] = hosts_json(n.ntp);
    net["gateway4"] = n.gateway4;
    net["gateway6"] = n.gateway6;
    json ifs = json::array();
    for (const NetworkInterface &i : n.interfaces)
      ifs.push_back({{"token", i.token},
                     {"enabled", i.enabled},
                     {"mtu", i.mtu},
                     {"auto_negotiation", i.auto_negotiation},
                     {"speed", i.speed},
                     {"duplex", i.duplex},
                     {"ipv4_enabled", i.ipv4_enabled},
                     {"ipv4_dhcp", i.ipv4_dhcp},
                     {"ipv6_enabled", i.ipv6_enabled},
                     {"accept_ra", i.accept_ra},
                     {"ipv6_dhcp", i.ipv6_dhcp}});
    net["interfaces"] = std::move(ifs);
    j["network"] = std::move(net);
    return 0;
  });
  camera.visit_scopes([&](const std::vector<Scope> &scopes) {
    json a = json::array();
    for (const Scope &s : scopes)
      if (!s.fixed) a.push_back(s.uri);
    j["scopes"] = std::move(a);
    return 0;
  });
  sim.media.visit([&](MediaState &m) {
    const Imaging &i = m.imaging;
    j["imaging"] = {{"backlight_mode", i.backlight_mode},
                    {"backlight_level", i.backlight_level},
                    {"brightness", i.brightness},
                    {"color_saturation", i.color_saturation},
                    {"contrast", i.contrast},
                    {"exposure_mode", i.exposure_mode},
                    {"exposure_time", i.exposure_time},
                    {"gain", i.gain},
                    {"focus_mode", i.focus_mode},
                    {"focus_default_speed", i.focus_default_speed},
                    {"ir_cut", i.ir_cut},
                    {"sharpness", i.sharpness},
                    {"wdr_mode", i.wdr_mode},
                    {"wdr_level", i.wdr_level},
                    {"white_balance_mode", i.white_balance_mode},
                    {"cr_gain", i.cr_gain},
                    {"cb_gain", i.cb_gain}};
    json encs = json::array();
    for (const VideoEncoderConfig &e : m.video_encoders)
      encs.push_back({{"token", e.token},
                      {"name", e.name},
                      {"width", e.resolution.width},
                      {"height", e.resolution.height},
                      {"quality", e.quality},
                      {"frame_rate", e.frame_rate},
                      {"encoding_interval", e.encoding_interval},
                      {"bitrate", e.bitrate},
                      {"gov_length", e.gov_length},
                      {"h264_profile", e.h264_profile},
                      {"codec", codec_name(e.codec)},
                      {"smoothness", e.smoothness},
                      {"bitrate_type", e.bitrate_type}});
    j["video_encoders"] = std::move(encs);
    return 0;
  });
  sim.relays.visit([&](const std::array<Relay, Relays::kCount> &relays) {
    json a = json::array();
    for (const Relay &r : relays)
      a.push_back({{"token", r.token},
                   {"bistable", r.settings.bistable},
                   {"delay_time", r.settings.delay_time},
                   {"idle_open", r.settings.idle_open}});
    j["relays"] = std::move(a);
    return 0;
  });
  return j;
}

// Reads the members of one object of the file, each checked; the first
// fault is kept, with the member's path, and fails every later read.
class Reader {
 public:
  Reader(const json &object, std::string path, std::string *why) : o_(object), path_(std::move(path)), why_(why) {
    if (!o_.is_object()) fail(path_, "is not an object");
  }

  bool ok() const { return why_->empty(); }

  bool fail(const std::string &where, const char *what) {
    if (why_->empty()) *why_ = where + " " + what;
    return false;
  }
  std::string where(const char *key) const { return path_.empty() ? key : path_ + "." + key; }

  const json *member(const char *key) {
    if (!ok()) return nullptr;
    auto it = o_.find(key);
    if (it == o_.end()) {
      fail(where(key), "is missing");
      return nullptr;
    }
    return &*it;
  }

  bool boolean(const char *key, bool *out) {
    const json *v = member(key);
    if (!v) return false;
    if (!v->is_boolean()) return fail(where(key), "is not true or false");
    *out = v->get<bool>();
    return true;
  }
  bool integer(const char *key, long long min, long long max, int *out) {
    const json *v = member(key);
    if (!v) return false;
    if (!v->is_number_integer()) return fail(where(key), "is not an integer");
    if (v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(max))
      return fail(where(key), "is out of range");
    long long x = v->get<long long>();
    if (x < min || x > max) return fail(where(key), "is out of range");
    *out = static_cast<int>(x);
    return true;
  }
  bool one_of(const char *key, const std::vector<int> &allowed, int *out) {
    if (!integer(key, -(1LL << 31), (1LL << 31) - 1, out)) return false;
    if (std::find(allowed.begin(), allowed.end(), *out) == allowed.end())
      return fail(where(key), "is not one of the camera's modes");
    return true;
  }
  bool real(const char *key, FloatRange range, float *out) {
    const json *v = member(key);
    if (!v) return false;
    if (!v->is_number()) return fail(where(key), "is not a number");
    double x = v->get<double>();
    if (!(x >= range.min && x <= range.max)) return fail(where(key), "is out of range");
    *out = static_cast<float>(x);
    return true;
  }
  bool text(const char *key, size_t max_bytes, std::string *out) {
    const json *v = member(key);
    if (!v) return false;
    if (!v->is_string()) return fail(where(key), "is not a string");
    const std::string &s = v->get_ref<const std::string &>();
    if (s.size() > max_bytes || s.find('\0') != std::string::npos) return fail(where(key), "is too long or holds NUL");
    *out = s;
    return true;
  }
  // An array of at most `max` strings, each checked by `valid`.
  template <typename Valid>
  bool texts(const char *key, size_t max, Valid &&valid, std::vector<std::string> *out) {
    const json *v = member(key);
    if (!v) return false;
    if (!v->is_array() || v->size() > max) return fail(where(key), "is not a list the camera holds");
    out->clear();
    for (const json &e : *v) {
      if (!e.is_string() || !valid(e.get_ref<const std::string &>())) return fail(where(key), "holds a value the camera refuses");
      out->push_back(e.get<std::string>());
    }
    return true;
  }
  bool hosts(const char *key, std::vector<NetworkHost> *out) {
    const json *v = member(key);
    if (!v) return false;
    if (!v->is_array() || v->size() > kMaxListEntries) return fail(where(key), "is not a list the camera holds");
    out->clear();
    for (const json &e : *v) {
      Reader r(e, where(key), why_);
      NetworkHost h;
      if (!r.integer("type", tt__NetworkHostType__IPv4, tt__NetworkHostType__DNS, &h.type) ||
          !r.text("address", 253, &h.address))
        return false;
      bool valid = h.type == tt__NetworkHostType__DNS ? host_name(h.address, true)
                                                     : address(h.address, h.type == tt__NetworkHostType__IPv6);
      if (!valid) return fail(where(key), "holds an address the camera refuses");
      out->push_back(std::move(h));
    }
    return true;
  }

 private:
  const json &o_;
  std::string path_;
  std::string *why_;
};

// What a file holds, checked against the camera's own limits before any of
// it is applied.
struct Loaded {
  Network network;
  std::vector<std::string> scopes;
  Imaging imaging;
  std::vector<VideoEncoderConfig> encoders;
  std::vector<std::pair<std::string, RelaySettings>> relays;
};

// The member `key` of `top`, or a null that no Reader takes.
const json &member_or_null(const json &top, const char *key) {
  static const json kNull;
  auto it = top.find(key);
  return it == top.end() ? kNull : *it;
}

bool read_network(const json &top, std::string *why, Network *n) {
  const json &object = member_or_null(top, "network");
  Reader r(object, "network", why);
  if (!r.ok()) return false;
  auto domain = [](const std::string &s) { return host_name(s, true); };
  auto v4 = [](const std::string &s) { return address(s, false); };
  auto v6 = [](const std::string &s) { return address(s, true); };
  if (!r.boolean("hostname_from_dhcp", &n->hostname_from_dhcp) || !r.text("hostname", 253, &n->hostname) ||
      !r.boolean("dns_from_dhcp", &n->dns_from_dhcp) || !r.texts("search_domains", kMaxListEntries, domain, &n->search_domains) ||
      !r.hosts("dns", &n->dns) || !r.boolean("ntp_from_dhcp", &n->ntp_from_dhcp) || !r.hosts("ntp", &n->ntp) ||
      !r.texts("gateway4", kMaxListEntries, v4, &n->gateway4) ||
      !r.texts("gateway6", kMaxListEntries, v6, &n->gateway6))
    return false;
  if (!host_name(n->hostname, false)) return r.fail("network.hostname", "is not a host name");
  const json *ifs = r.member("interfaces");
  if (!ifs) return false;
  if (!ifs->is_array()) return r.fail("network.interfaces", "is not a list");
  for (const json &e : *ifs) {
    Reader x(e, "network.interfaces", why);
    std::string token;
    if (!x.text("token", kMaxNameBytes, &token)) return false;
    NetworkInterface *i = n->find(token);
    if (!i) return x.fail("network.interfaces", "names an interface the camera does not have");
    if (!x.boolean("enabled", &i->enabled) || !x.integer("mtu", 68, 9000, &i->mtu) ||
        !x.boolean("auto_negotiation", &i->auto_negotiation) || !x.integer("speed", 1, 1 << 30, &i->speed) ||
        !x.integer("duplex", tt__Duplex__Full, tt__Duplex__Half, &i->duplex) ||
        !x.boolean("ipv4_enabled", &i->ipv4_enabled) || !x.boolean("ipv4_dhcp", &i->ipv4_dhcp) ||
        !x.boolean("ipv6_enabled", &i->ipv6_enabled) || !x.boolean("accept_ra", &i->accept_ra) ||
        !x.integer("ipv6_dhcp", tt__IPv6DHCPConfiguration__Auto, tt__IPv6DHCPConfiguration__Off, &i->ipv6_dhcp))
      return false;
  }
  return true;
}

bool read_scopes(const json &top, std::string *why, std::vector<std::string> *scopes) {
  Reader r(top, "", why);
  auto any = [](const std::string &) { return true; };
  if (!r.texts("scopes", Camera::kMaxConfigurableScopes, any, scopes)) return false;
  if (scopes->empty()) return true;
  std::vector<const char *> list;
  for (const std::string &s : *scopes) list.push_back(s.c_str());
  if (Camera::check_scopes(list.data(), list.size()) != ScopeError::kNone)
    return r.fail("scopes", "holds a scope the camera refuses");
  return true;
}

bool read_imaging(const json &top, const ImagingOptions &o, std::string *why, Imaging *i) {
  const json &object = member_or_null(top, "imaging");
  Reader r(object, "imaging", why);
  return r.ok() && r.one_of("backlight_mode", o.backlight_modes, &i->backlight_mode) &&
         r.real("backlight_level", o.backlight_level, &i->backlight_level) &&
         r.real("brightness", o.brightness, &i->brightness) &&
         r.real("color_saturation", o.color_saturation, &i->color_saturation) &&
         r.real("contrast", o.contrast, &i->contrast) && r.one_of("exposure_mode", o.exposure_modes, &i->exposure_mode) &&
         r.real("exposure_time", o.exposure_time, &i->exposure_time) && r.real("gain", o.gain, &i->gain) &&
         r.one_of("focus_mode", o.focus_modes, &i->focus_mode) &&
         r.real("focus_default_speed", o.focus_default_speed, &i->focus_default_speed) &&
         r.one_of("ir_cut", o.ir_cut_modes, &i->ir_cut) && r.real("sharpness", o.sharpness, &i->sharpness) &&
         r.one_of("wdr_mode", o.wdr_modes, &i->wdr_mode) && r.real("wdr_level", o.wdr_level, &i->wdr_level) &&
         r.one_of("white_balance_mode", o.white_balance_modes, &i->white_balance_mode) &&
         r.real("cr_gain", o.cr_gain, &i->cr_gain) && r.real("cb_gain", o.cb_gain, &i->cb_gain);
}

FloatRange as_float(IntRange r) { return {static_cast<float>(r.min), static_cast<float>(r.max)}; }

bool read_encoders(const json &top, MediaState &m, std::string *why, std::vector<VideoEncoderConfig> *out) {
  Reader r(top, "", why);
  const json *v = r.member("video_encoders");
  if (!v) return false;
  if (!v->is_array()) return r.fail("video_encoders", "is not a list");
  *out = m.video_encoders;
  for (const json &e : *v) {
    Reader x(e, "video_encoders", why);
    std::string token;
    if (!x.text("token", kMaxNameBytes, &token)) return false;
    auto it = std::find_if(out->begin(), out->end(), [&](const VideoEncoderConfig &c) { return token == c.token; });
    const VideoEncoderOptions *o = m.options_of(token);
    if (it == out->end() || !o) return x.fail("video_encoders", "names an encoder the camera does not have");
    VideoEncoderConfig c = *it;
    std::string codec;
    if (!x.text("name", kMaxNameBytes, &c.name) || !x.integer("width", 1, 1 << 16, &c.resolution.width) ||
        !x.integer("height", 1, 1 << 16, &c.resolution.height) ||
        !x.real("quality", as_float(o->quality), &c.quality) ||
        !x.integer("frame_rate", o->frame_rate.min, o->frame_rate.max, &c.frame_rate) ||
        !x.integer("encoding_interval", o->encoding_interval.min, o->encoding_interval.max, &c.encoding_interval) ||
        !x.integer("bitrate", o->bitrate.min, o->bitrate.max, &c.bitrate) ||
        !x.integer("gov_length", o->gov_length.min, o->gov_length.max, &c.gov_length) ||
        !x.one_of("h264_profile", o->h264_profiles, &c.h264_profile) || !x.text("codec", 8, &codec) ||
        !x.real("smoothness", {0, 1}, &c.smoothness) || !x.text("bitrate_type", 8, &c.bitrate_type))
      return false;
    if (c.name.empty()) return x.fail("video_encoders.name", "is empty");
    if (std::find(o->resolutions.begin(), o->resolutions.end(), c.resolution) == o->resolutions.end())
      return x.fail("video_encoders", "has a resolution the encoder does not offer");
    if (codec == "H264") c.codec = Codec::h264;
    else if (codec == "H265") c.codec = Codec::h265;
    else if (codec == "SVAC") c.codec = Codec::svac;
    else return x.fail("video_encoders.codec", "is not H264, H265 or SVAC");
    if (c.bitrate_type != "CBR" && c.bitrate_type != "VBR")
      return x.fail("video_encoders.bitrate_type", "is not CBR or VBR");
    *it = std::move(c);
  }
  return true;
}

bool read_relays(SimCamera &sim, const json &top, std::string *why, std::vector<std::pair<std::string, RelaySettings>> *out) {
  Reader r(top, "", why);
  const json *v = r.member("relays");
  if (!v) return false;
  if (!v->is_array()) return r.fail("relays", "is not a list");
  for (const json &e : *v) {
    Reader x(e, "relays", why);
    std::string token;
    RelaySettings s;
    if (!x.text("token", kMaxNameBytes, &token) || !x.boolean("bistable", &s.bistable) ||
        !x.text("delay_time", kMaxNameBytes, &s.delay_time) || !x.boolean("idle_open", &s.idle_open))
      return false;
    if (!sim.relays.exists(token)) return x.fail("relays", "names a relay the camera does not have");
    if (!valid_duration(s.delay_time)) return x.fail("relays.delay_time", "is not a duration");
    out->emplace_back(std::move(token), std::move(s));
  }
  return true;
}

bool apply_text(SimCamera &sim, const std::string &text, std::string *why) {
  why->clear();
  json top = json::parse(text, nullptr, false);
  if (top.is_discarded()) return (*why = "is not valid JSON"), false;
  if (!top.is_object()) return (*why = "is not a settings object"), false;
  auto version = top.find("version");
  if (version == top.end() || !version->is_number_integer() || version->get<long long>() < 1)
    return (*why = "has no valid \"version\""), false;
  if (version->get<long long>() > kVersion)
    return (*why = "is of version " + std::to_string(version->get<long long>()) + ", newer than this camera reads (" +
                   std::to_string(kVersion) + ")"),
           false;
  Loaded l;
  // Checked on copies of the factory state; applied only when all of it holds.
  Camera &camera = sim.camera;
  l.network = camera.visit_network([](Network &n) { return n; });
  if (!read_network(top, why, &l.network) || !read_scopes(top, why, &l.scopes)) return false;
  bool ok = sim.media.visit([&](MediaState &m) {
    l.imaging = m.imaging;
    return read_imaging(top, m.imaging_options, why, &l.imaging) && read_encoders(top, m, why, &l.encoders);
  });
  if (!ok || !read_relays(sim, top, why, &l.relays)) return false;
  camera.visit_network([&](Network &n) {
    n = l.network;
    return 0;
  });
  if (!l.scopes.empty()) {
    std::vector<const char *> list;
    for (const std::string &s : l.scopes) list.push_back(s.c_str());
    camera.set_scopes(list.data(), list.size());
  }
  sim.media.visit([&](MediaState &m) {
    m.imaging = l.imaging;
    m.video_encoders = l.encoders;
    return 0;
  });
  for (const auto &[token, settings] : l.relays) sim.relays.set_settings(token, settings);
  return true;
}

std::string errno_text(const char *what) { return std::string(what) + ": " + std::strerror(errno); }

// Writes `text` to `path` atomically: a temporary file beside it, synced,
// renamed over it, and the directory synced so the rename holds too.
std::string directory_of(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_atomically(const std::string &path, const std::string &text, std::string *why) {
  const std::string dir = directory_of(path);
  std::string tmp = path + ".tmp";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return (*why = errno_text("cannot create the temporary file")), false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *why = errno_text("cannot write");
      close(fd);
      unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) {
    *why = errno_text("cannot sync");
    close(fd);
    unlink(tmp.c_str());
    return false;
  }
  close(fd);
  if (rename(tmp.c_str(), path.c_str()) != 0) {
    *why = errno_text("cannot rename");
    unlink(tmp.c_str());
    return false;
  }
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

}  // namespace

struct StateWriter::Impl {
  explicit Impl(SimCamera &sim) : sim_(sim) {}

  bool start(const std::string &path, std::string *why) {
    // A file that could never be written is refused now, not at the first change.
    std::string dir = directory_of(path);
    if (access(dir.c_str(), W_OK | X_OK) != 0) return (*why = errno_text(("cannot be written in " + dir).c_str())), false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable()) return (*why = "the settings writer runs already"), false;
    path_ = path;
    last_ = state_text(sim_);
    stop_ = false;
    dirty_ = false;
    pending_ = false;
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!thread_.joinable()) return;
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
    running_ = false;
    flush();
  }

  // Called after every request: once a write is pending, the next ones
  // cost one atomic exchange, no lock and no wake-up.
  void note() {
    if (!running_.load(std::memory_order_relaxed)) return;
    if (pending_.exchange(true, std::memory_order_acq_rel)) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      dirty_ = true;
    }
    cv_.notify_all();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      cv_.wait(lock, [this] { return stop_ || dirty_; });
      if (stop_) break;
      // Let the rest of a burst arrive: it is written with this change.
      cv_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; });
      if (stop_) break;
      dirty_ = false;
      // A change noted from here on wakes the writer again; the settings
      // read below already hold every change noted before.
      pending_.store(false, std::memory_order_release);
      lock.unlock();
      flush();
      lock.lock();
    }
  }

  // Writes the settings when they differ from what the file holds.
  void flush() {
    std::string text = state_text(sim_);
    if (text == last_) return;
    std::string why;
    if (write_atomically(path_, text, &why)) {
      last_ = std::move(text);
      if (failing_) std::fprintf(stderr, "vesk-camera: the settings are kept in %s again\n", path_.c_str());
      failing_ = false;
    } else if (!failing_) {
      // Said once, not at every request; the next change tries again.
      std::fprintf(stderr, "vesk-camera: cannot keep the settings in %s: %s\n", path_.c_str(), why.c_str());
      failing_ = true;
    }
  }

  SimCamera &sim_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> pending_{false};  // a write is due: dirty_ is set or being handled
  bool stop_ = false;
  bool dirty_ = false;
  std::string path_;
  std::string last_;  // the writer thread's alone once started
  bool failing_ = false;  // the last write failed (and said so)
};


bool state_file_supported() { return true; }

std::string state_text(SimCamera &sim) { return snapshot(sim).dump(2) + "\n"; }

bool apply_state_text(SimCamera &sim, const std::string &text, std::string *why) { return apply_text(sim, text, why); }

bool load_state(SimCamera &sim, const std::string &path, std::string *why) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;  // factory settings; created at the first change
    *why = errno_text("cannot open");
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) {
    close(fd);
    *why = "is not a settings file (not a regular file, or too large)";
    return false;
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (done != text.size()) return (*why = "cannot be read whole"), false;
  return apply_text(sim, text, why);
}

StateWriter::StateWriter(SimCamera &sim) : impl_(std::make_unique<Impl>(sim)) {}
StateWriter::~StateWriter() { stop(); }
bool StateWriter::start(const std::string &path, std::string *why) { return impl_->start(path, why); }
void StateWriter::stop() { impl_->stop(); }
void StateWriter::note() { impl_->note(); }

#endif

}  // namespace vesk_camera
