// SPDX-License-Identifier: MIT
#include "host/sim/persist.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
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

// Keeps the simulated camera's settings in a JSON file and puts them back at the next start;
// without nlohmann-json, stubs refuse with a reason instead. Going out, snapshot() visits the
// camera's states one by one, the X_json writers turn them into JSON, and StateWriter's thread
// writes the text when it differs from the last one written. Coming in, load_state() reads the
// file and apply_text() runs the read_X functions, which check each section on copies in a Loaded
// before the camera is changed. The checks share one `why` string: empty means no fault so far,
// and the first fault stops later reads. Member names and array orders are fixed by writer and
// reader together, so a change to one needs the same change in the other.
bool state_file_supported() { return false; }
// Ignores the camera and the path and fails with a reason, so a caller that was given a settings
// file learns that it will not be kept.
bool load_state(SimCamera &, const std::string &, std::string *why) {
  *why = "this build keeps no settings file (built without nlohmann-json)";
  return false;
}
// Empty, but still defined: the destructor below destroys the pointer to it, which needs a
// complete type.
struct StateWriter::Impl {};
// Makes no Impl, since none of the stubs below reaches for one.
StateWriter::StateWriter(SimCamera &) {}
StateWriter::~StateWriter() = default;
bool StateWriter::start(const std::string &, std::string *why) {
  *why = "this build keeps no settings file (built without nlohmann-json)";
  return false;
}
void StateWriter::stop() {}
void StateWriter::note() {}
std::string state_text(SimCamera &) { return {}; }
// The text is dropped and the path passed on is an empty placeholder; load_state above looks at
// neither and just supplies the reason.
bool apply_state_text(SimCamera &sim, const std::string &, std::string *why) { return load_state(sim, {}, why); }

#else

namespace {

using json = nlohmann::json;

// Version 1 holds the network settings, the configurable scopes, the
// imaging settings, the video encoders and the relays' settings.  Version 2
// adds the discovery mode (with the network settings), the clock, the video source configurations' names, the encoders'
// multicast settings and session timeouts, the OSDs, the PTZ home, presets
// and preset tours, the PTZ tracks, the privacy masks and the analytics
// modules and rules.  A version 1 file still loads, what it lacks at its
// factory values; a camera that reads version 1 only refuses a version 2
// file rather than drop what it cannot read.
constexpr int kVersion = 2;
// A settings file is a few kilobytes; one far larger is not one.
constexpr off_t kMaxFileBytes = 16 << 20;
// In bytes, 65536. A coarse cap on a single text while it is read; tighter limits, such as
// kMaxName in characters, are checked afterwards where they apply.
constexpr size_t kMaxNameBytes = 1 << 16;
// The device service bounds its lists only by the request's size: so does
// the file, generously.
constexpr size_t kMaxListEntries = 4096;

// The names are file format: read_encoders maps the same three strings back. A codec added to the
// enum needs a case here and a branch there, or it would be written as H264 and come back as that.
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
  // Started as an explicit array, as in the other writers: a default json is null, so an empty
  // list would be written as null, which the readers refuse because they ask for an array.
  json a = json::array();
  for (const NetworkHost &h : hosts) a.push_back({{"type", h.type}, {"address", h.address}});
  return a;
}

// The writers of what version 2 added.

json clock_json(const ClockSettings &c) {
  return {{"ntp", c.ntp}, {"daylight_savings", c.daylight_savings}, {"time_zone", c.tz}, {"offset", c.offset}};
}

// Shared by the encoders' entries; read_multicast takes the same five members and checks the
// address against the ipv6 flag, so the two belong together.
json multicast_json(const Multicast &m) {
  return {{"ipv6", m.ipv6}, {"address", m.address}, {"port", m.port}, {"ttl", m.ttl}, {"auto_start", m.auto_start}};
}

// Only the name can be restored. The token is there to find the configuration again, and the rest,
// such as the picture bounds read_masks uses, comes from the camera itself.
json video_sources_json(const std::vector<VideoSourceConfig> &list) {
  json a = json::array();
  for (const VideoSourceConfig &c : list) a.push_back({{"token", c.token}, {"name", c.name}});
  return a;
}

// has_pos is left out on purpose, because read_osd derives it from the position. The next token
// number is kept beside the list, so the numbering goes on from where it stood rather than
// starting over among the restored tokens.
json osds_json(const MediaState &m) {
  json a = json::array();
  for (const Osd &o : m.osds)
    a.push_back({{"token", o.token},
                 {"video_source", o.video_source},
                 {"type", o.image ? "Image" : "Text"},
                 {"position", o.position},
                 {"x", o.x},
                 {"y", o.y},
                 {"text_type", o.text_type},
                 {"plain_text", o.plain_text},
                 {"date_format", o.date_format},
                 {"time_format", o.time_format},
                 {"font_size", o.font_size},
                 {"image_path", o.image_path}});
  return {{"next_token", m.next_osd}, {"list", std::move(a)}};
}

// The order pan, tilt, zoom is part of the format: read_position and read_tracks take the numbers
// back by index and check each against the limit of its place.
json pan_tilt_zoom(const PanTiltZoom &p) { return json::array({p.pan, p.tilt, p.zoom}); }

// Writes the home, the presets, the tours and both token counters. Seconds worked out from a
// duration text (stay_seconds, recurring_seconds) are not written, because read_duration computes
// them again from the text.
json ptz_json(const PtzState &s) {
  json presets = json::array();
  for (const Preset &p : s.presets) presets.push_back({{"token", p.token}, {"name", p.name}, {"position", pan_tilt_zoom(p.position)}});
  json tours = json::array();
  for (const Tour &t : s.tours) {
    json spots = json::array();
    // A setting the spot does not have is written as null rather than left out. read_spot relies
    // on this: null means not given, while a missing member is a fault.
    for (const TourSpot &x : t.spots) {
      const char *kind = x.kind == TourSpot::Kind::preset ? "preset" : x.kind == TourSpot::Kind::home ? "home" : "position";
      spots.push_back({{"kind", kind},
                       {"preset", x.preset},
                       {"pan_tilt", x.has_pan_tilt ? json::array({x.position.pan, x.position.tilt}) : json()},
                       {"zoom", x.has_zoom ? json(x.position.zoom) : json()},
                       {"speed", x.has_speed ? json::array({x.pan_tilt_speed, x.zoom_speed}) : json()},
                       {"stay_time", x.stay_time}});
    }
    // recurring_time and random are optional values and become null when unset, which read_tour
    // turns back into an empty optional. A count of 0 or a false is thus kept apart from no value.
    tours.push_back({{"token", t.token},
                     {"name", t.name},
                     {"recurring_time", t.recurring_time ? json(*t.recurring_time) : json()},
                     {"recurring_duration", t.recurring_duration},
                     {"backward", t.backward},
                     {"random", t.random ? json(*t.random) : json()},
                     {"spots", std::move(spots)}});
  }
  return {{"home", pan_tilt_zoom(s.home)},
          {"next_preset", s.next_preset},
          {"presets", std::move(presets)},
          {"next_tour", s.next_tour},
          {"tours", std::move(tours)}};
}

// Each track carries its profile's token, since the tracks of all profiles share one flat list;
// read_tracks sorts out the limits per profile again.
json tracks_json(const PlusState &s) {
  json a = json::array();
  for (const Track &t : s.tracks) {
    json points = json::array();
    for (const PanTiltZoom &p : t.points) points.push_back(pan_tilt_zoom(p));
    a.push_back({{"token", t.token}, {"profile", t.profile}, {"name", t.name}, {"points", std::move(points)}});
  }
  return {{"next_token", s.next_track}, {"list", std::move(a)}};
}

// Holds the polygon but not the cells worked out from it: read_masks gets those again through
// check_mask, so they cannot disagree with the grid of the camera that loads the file.
json masks_json(const PlusState &s) {
  json a = json::array();
  for (const PrivacyMask &m : s.masks) {
    json polygon = json::array();
    for (const MaskPoint &p : m.polygon) polygon.push_back(json::array({p.x, p.y}));
    a.push_back({{"token", m.token}, {"configuration", m.configuration}, {"type", m.type}, {"polygon", std::move(polygon)}});
  }
  return {{"next_token", s.next_mask}, {"list", std::move(a)}};
}

// Parameters are written by name, but found by position: e.parameters[i] must describe the same
// parameter as e.type->parameters[i]. read_entries keeps that by appending exactly one value for
// each description, in its order. e.type must not be null.
json entries_json(const std::vector<AnalyticsEntry> &list) {
  json a = json::array();
  for (const AnalyticsEntry &e : list) {
    // An explicit object, so a type without parameters gives {} and not null, which the Reader
    // opened on it would refuse.
    json parameters = json::object();
    for (size_t i = 0; i < e.type->count; ++i) {
      const ParameterSpec &p = e.type->parameters[i];
      if (!p.element()) {
        parameters[p.name] = e.parameters[i].value;
        continue;
      }
      json points = json::array();
      for (const Point &pt : e.parameters[i].points) points.push_back(json::array({pt.x, pt.y}));
      parameters[p.name] = std::move(points);
    }
    a.push_back({{"name", e.name}, {"type", e.type->type}, {"parameters", std::move(parameters)}});
  }
  return a;
}

// Builds the whole document from the live camera. Each state is read inside its own visit, and the
// visits follow one another rather than nest. A section added here needs a reader called from
// apply_text, and one that older files lack needs the version test of section() or Reader::has().
json snapshot(SimCamera &sim) {
  json j;
  j["version"] = kVersion;
  Camera &camera = sim.camera;
  // The callback's 0 has no meaning here. This visit hands back what its callback returns, which
  // apply_text uses to take a copy of the network.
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
    // Stored within the network section although it is not part of Network, so read_network
    // returns it through an argument of its own.
    net["discoverable"] = camera.discoverable();
    j["network"] = std::move(net);
    return 0;
  });
  camera.visit_scopes([&](const std::vector<Scope> &scopes) {
    json a = json::array();
    // Fixed scopes belong to the camera and are not settings; written out, they would come back as
    // configurable ones.
    for (const Scope &s : scopes)
      if (!s.fixed) a.push_back(s.uri);
    j["scopes"] = std::move(a);
    return 0;
  });
  j["clock"] = clock_json(camera.clock_settings());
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
                      {"bitrate_type", e.bitrate_type},
                      {"multicast", multicast_json(e.multicast)},
                      {"session_timeout", e.session_timeout}});
    j["video_encoders"] = std::move(encs);
    j["video_sources"] = video_sources_json(m.video_sources);
    j["osds"] = osds_json(m);
    return 0;
  });
  sim.ptz.visit([&](PtzState &s, PtzClock::time_point) {
    j["ptz"] = ptz_json(s);
    return 0;
  });
  sim.plus.visit([&](PlusState &s) {
    j["tracks"] = tracks_json(s);
    j["privacy_masks"] = masks_json(s);
  });
  sim.analytics.visit([&](AnalyticsState &s) {
    j["analytics"] = {{"modules", entries_json(s.modules)}, {"rules", entries_json(s.rules)}};
  });
  // The array has a fixed size, so relays are matched by token on loading and the file can neither
  // add nor remove one.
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
  // Keeps a reference to the object, so the parsed document must outlive the Reader. `why` must be
  // empty at the start, or the Reader counts as failed from the outset. Readers for nested objects
  // are given the same `why`, so a fault found deep in a list also stops the outer one.
  Reader(const json &object, std::string path, std::string *why) : o_(object), path_(std::move(path)), why_(why) {
    if (!o_.is_object()) fail(path_, "is not an object");
  }

  bool ok() const { return why_->empty(); }

  // Always returns false, so a check can report and leave in one statement. A later fault does not
  // replace the first one, which is the one that explains the refusal.
  bool fail(const std::string &where, const char *what) {
    if (why_->empty()) *why_ = where + " " + what;
    return false;
  }
  // Under path "ptz" the key "home" gives "ptz.home"; with the empty path used for members of the
  // top object it is just the key.
  std::string where(const char *key) const { return path_.empty() ? key : path_ + "." + key; }

  // The one gate the typed reads below go through. It returns null after any earlier fault, so a
  // chain of reads may go on without a test after each. The pointer leads into the parsed document
  // and lives as long as that does.
  const json *member(const char *key) {
    if (!ok()) return nullptr;
    auto it = o_.find(key);
    if (it == o_.end()) {
      fail(where(key), "is missing");
      return nullptr;
    }
    return &*it;
  }

  // Strict about the type: 0, 1 and "true" are refused. *out is written only on success, so a
  // refused member leaves the copy's value.
  bool boolean(const char *key, bool *out) {
    const json *v = member(key);
    if (!v) return false;
    if (!v->is_boolean()) return fail(where(key), "is not true or false");
    *out = v->get<bool>();
    return true;
  }
  // Whether the member is there; a missing one fails only when `needed`.
  bool has(const char *key, bool needed) {
    // Tests ok() first, so it also answers false after an earlier fault. Callers must therefore
    // look at ok() afterwards to tell an allowed absence from a failure.
    if (ok() && o_.contains(key)) return true;
    if (needed) fail(where(key), "is missing");
    return false;
  }
  // Whether the member is null (a setting not given); false, failing, when
  // it is missing.
  bool null(const char *key) {
    // False also stands for missing or already failed. Callers treat false as "a value is there"
    // and read it, and that read then fails, so the fault is not lost.
    const json *v = member(key);
    return v && v->is_null();
  }

  bool integer64(const char *key, long long min, long long max, long long *out) {
    const json *v = member(key);
    if (!v) return false;
    // A number written with a fraction or exponent, such as 5.0, is parsed as floating point and
    // refused even though its value is whole.
    if (!v->is_number_integer()) return fail(where(key), "is not an integer");
    // Must come before the conversion to signed: 18446744073709551615 would turn into -1 and could
    // pass a range that allows negative values, as the clock offset's does. max must not be
    // negative, or its own cast would wrap.
    if (v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(max))
      return fail(where(key), "is out of range");
    long long x = v->get<long long>();
    if (x < min || x > max) return fail(where(key), "is out of range");
    *out = x;
    return true;
  }
  // min and max must lie within int, since the narrowing below relies on the range check having
  // been done in 64 bits.
  bool integer(const char *key, long long min, long long max, int *out) {
    long long x = 0;
    if (!integer64(key, min, max, &x)) return false;
    *out = static_cast<int>(x);
    return true;
  }
  // The range passed is that of a 32-bit int, so that the list alone decides. *out is already
  // overwritten when the number turns out not to be listed, which is why callers read into a copy
  // and drop it on failure.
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
    // Written as a negated "inside" test so that a NaN, for which each comparison is false, is
    // refused. The test is made on the double, before it is narrowed to float.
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
    // Replaces what the copy held rather than adding to it. After a failure *out may hold the part
    // read so far.
    out->clear();
    for (const json &e : *v) {
      if (!e.is_string() || !valid(e.get_ref<const std::string &>())) return fail(where(key), "holds a value the camera refuses");
      out->push_back(e.get<std::string>());
    }
    return true;
  }
  // An array of ranges.size() numbers, the i-th within ranges[i].
  bool numbers(const char *key, std::initializer_list<FloatRange> ranges, std::vector<float> *out) {
    const json *v = member(key);
    if (!v) return false;
    // On success *out has exactly ranges.size() numbers, so callers index it without a further
    // test.
    out->clear();
    return take_numbers(*v, key, ranges, out);
  }
  // An array of at most `max` such arrays, all their numbers one after the
  // other in *flat.
  bool tuples(const char *key, size_t max, std::initializer_list<FloatRange> ranges, std::vector<float> *flat) {
    // Two points of a {pan, tilt, zoom} list come back as six numbers, p0 t0 z0 p1 t1 z1, and the
    // caller regroups them by the number of ranges it passed. An empty list is accepted and gives
    // none.
    const json *v = member(key);
    if (!v) return false;
    if (!v->is_array() || v->size() > max) return fail(where(key), "is not a list the camera holds");
    flat->clear();
    for (const json &e : *v)
      if (!take_numbers(e, key, ranges, flat)) return false;
    return true;
  }
  // An array the caller reads entry by entry.
  const json *list(const char *key, size_t max) {
    // Checks only that it is an array within max; the entries may be of any type, and the Reader
    // opened on each one refuses what is not an object.
    const json *v = member(key);
    if (!v) return nullptr;
    if (!v->is_array() || v->size() > max) {
      fail(where(key), "is not a list the camera holds");
      return nullptr;
    }
    return v;
  }

  bool hosts(const char *key, std::vector<NetworkHost> *out) {
    const json *v = member(key);
    if (!v) return false;
    if (!v->is_array() || v->size() > kMaxListEntries) return fail(where(key), "is not a list the camera holds");
    out->clear();
    for (const json &e : *v) {
      // Shares why_ with this Reader, so a fault in an entry is reported with the list's path and
      // fails the outer reads as well.
      Reader r(e, where(key), why_);
      NetworkHost h;
      // The range test stands for "is one of the kinds" and depends on the kinds lying between
      // IPv4 and DNS in the generated enum.
      if (!r.integer("type", tt__NetworkHostType__IPv4, tt__NetworkHostType__DNS, &h.type) ||
          !r.text("address", 253, &h.address))
        return false;
      // The kind is settled first because it decides the check: a DNS entry must be a host name,
      // the others a numeric address of their own family. So a name under an IPv4 kind is refused.
      bool valid = h.type == tt__NetworkHostType__DNS ? host_name(h.address, true)
                                                     : address(h.address, h.type == tt__NetworkHostType__IPv6);
      if (!valid) return fail(where(key), "holds an address the camera refuses");
      out->push_back(std::move(h));
    }
    return true;
  }

 private:
  bool take_numbers(const json &e, const char *key, std::initializer_list<FloatRange> ranges, std::vector<float> *out) {
    // The sizes must be equal, not merely close: the loop below steps through ranges once per
    // number and would run past their end on a longer list.
    if (!e.is_array() || e.size() != ranges.size()) return fail(where(key), "is not a list of the right size");
    auto range = ranges.begin();
    for (const json &x : e) {
      if (!x.is_number()) return fail(where(key), "holds a value that is not a number");
      double d = x.get<double>();
      if (!(d >= range->min && d <= range->max)) return fail(where(key), "holds a value out of range");
      // Appends without clearing, because tuples() calls this once per entry to gather them in one
      // vector; numbers() clears beforehand.
      out->push_back(static_cast<float>(d));
      ++range;
    }
    return true;
  }

  // Not a copy: the Reader is meant to live within one reading function while the document stands.
  const json &o_;
  std::string path_;
  std::string *why_;
};

// ---- reading what version 2 added -------------------------------------------
//
// Each state's reader (read_X, beside its writer X_json above) checks what
// it reads as the camera's own handlers check a request, on a copy.

// Characters of a UTF-8 text, as the handlers count names.
size_t characters(std::string_view s) {
  size_t n = 0;
  // Counts the bytes that start a character by skipping continuation bytes, whose top two bits are
  // 10. "é" is C3 A9: C3 & C0 is C0 and counts, A9 & C0 is 80 and does not, so the result is 1.
  // The text is not checked to be valid UTF-8.
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return n;
}
constexpr size_t kMaxName = 64;  // characters of a client's name
// The counter a state numbers its next token with.
constexpr long long kMaxCounter = 1LL << 30;

// The section `key` of `top`, or null: a file of a version before `since`
// may lack it (the factory values stay), a later one may not.
const json *section(const json &top, const char *key, int version, int since, std::string *why) {
  // Null has two meanings, told apart by *why: left empty, the section may be absent; filled, it
  // is a fault. Without privacy_masks a file of version 1 gives null and no fault, one of version
  // 2 gives null and "privacy_masks is missing". A section that is there is returned whatever the
  // version.
  auto it = top.find(key);
  if (it != top.end()) return &*it;
  if (version >= since) *why = std::string(key) + " is missing";
  return nullptr;
}

// Names, tokens: each at most once in a list.
template <typename List, typename Key>
bool unique(const List &list, Key key) {
  // Compares each pair, which costs n(n-1)/2 comparisons; the lists checked with it are capped in
  // length while they are read. Empty and one-entry lists are unique.
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (key(list[i]) == key(list[j])) return false;
  return true;
}

bool read_clock(const json &object, std::string *why, ClockSettings *c) {
  // Manual times run from 1970 to 9999: no offset from a real clock in that
  // range reaches further.
  const long long most = seconds_from_civil({9999, 12, 31, 23, 59, 59});
  // The time zone must parse, not just be a text, and the parsed zone is then discarded: what is
  // kept is the string. Since *c is the caller's copy, it may be left half filled on failure.
  Reader r(object, "clock", why);
  long long offset = 0;
  TimeZone zone;
  if (!r.ok() || !r.boolean("ntp", &c->ntp) || !r.boolean("daylight_savings", &c->daylight_savings) ||
      !r.text("time_zone", 128, &c->tz) || !r.integer64("offset", -most, most, &offset))
    return false;
  c->offset = offset;
  if (!parse_time_zone(c->tz, &zone)) return r.fail("clock.time_zone", "is not a POSIX TZ string");
  // Under NTP the clock follows the real time, so a manual offset beside it would contradict the
  // mode; the pair is refused rather than one of the two dropped.
  if (c->ntp && c->offset != 0) return r.fail("clock.offset", "is not 0 under NTP");
  return true;
}

bool read_multicast(const json &object, const std::string &path, std::string *why, Multicast *m) {
  // Has its own Reader so the path can name the encoder list it sits in. The address is required
  // to fit the ipv6 flag, and an empty one is refused along with other malformed text.
  Reader r(object, path, why);
  if (!r.ok() || !r.boolean("ipv6", &m->ipv6) || !r.text("address", 64, &m->address) ||
      !r.integer("port", 0, 65535, &m->port) || !r.integer("ttl", 0, 255, &m->ttl) ||
      !r.boolean("auto_start", &m->auto_start))
    return false;
  if (!address(m->address, m->ipv6)) return r.fail(path + ".address", "is not an address of its kind");
  return true;
}

bool read_video_sources(const json &array, std::string *why, std::vector<VideoSourceConfig> *out) {
  // The comma expression sets the reason and yields false in one statement; the same form is used
  // below wherever no Reader is at hand yet.
  if (!array.is_array()) return (*why = "video_sources is not a list"), false;
  for (const json &e : array) {
    Reader x(e, "video_sources", why);
    std::string token, name;
    if (!x.text("token", kMaxNameBytes, &token) || !x.text("name", kMaxNameBytes, &name)) return false;
    // *out comes in as the camera's own configurations and is edited in place. An entry must name
    // one of them, and those the file leaves out keep their names.
    auto it = std::find_if(out->begin(), out->end(), [&](const VideoSourceConfig &c) { return token == c.token; });
    if (it == out->end()) return x.fail("video_sources", "names a configuration the camera does not have");
    if (name.empty() || name.size() > kMaxName) return x.fail("video_sources.name", "is empty or too long");
    it->name = std::move(name);
  }
  return true;
}

// A plain linear search with an exact, case-sensitive comparison; an empty value matches only if
// the options list an empty one.
bool listed(const std::vector<std::string> &list, const std::string &value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// One OSD, checked against the options as CreateOSD and SetOSD check it.
bool read_osd(const json &e, const MediaState &m, std::string *why, Osd *o) {
  // m gives the options and the video source configurations to check against and is not changed.
  // The members are first read for type and length in one chain, so each must be present even
  // where the kind of OSD does not use it; what they mean is checked after that.
  const OsdOptions &opt = m.osd_options;
  Reader x(e, "osds.list", why);
  std::string type;
  if (!x.text("token", kMaxNameBytes, &o->token) || !x.text("video_source", kMaxNameBytes, &o->video_source) ||
      !x.text("type", 8, &type) || !x.text("position", kMaxNameBytes, &o->position) ||
      !x.real("x", {-1, 1}, &o->x) || !x.real("y", {-1, 1}, &o->y) ||
      !x.text("text_type", kMaxNameBytes, &o->text_type) || !x.text("plain_text", 256, &o->plain_text) ||
      !x.text("date_format", kMaxNameBytes, &o->date_format) || !x.text("time_format", kMaxNameBytes, &o->time_format) ||
      !x.integer("font_size", 0, opt.font_size.max, &o->font_size) ||
      !x.text("image_path", kMaxNameBytes, &o->image_path))
    return false;
  if (o->token.empty()) return x.fail("osds.list.token", "is empty");
  // Refers to the media state being visited, whose configurations are the same ones as in the
  // file's copy: loading changes their names, never their tokens.
  if (!m.video_source_config(o->video_source)) return x.fail("osds.list.video_source", "names no configuration of the camera");
  if (type != "Text" && type != "Image") return x.fail("osds.list.type", "is not Text or Image");
  o->image = type == "Image";
  if (!listed(opt.positions, o->position)) return x.fail("osds.list.position", "is not one of the options");
  // Derived, not read, so that the flag and the position cannot contradict each other. x and y are
  // read and range checked even when the position is not Custom.
  o->has_pos = o->position == "Custom";
  // An image OSD is complete here. Its text members were read but are not held against the
  // options, so the rules below concern text OSDs alone.
  if (o->image) {
    if (!listed(opt.image_paths, o->image_path)) return x.fail("osds.list.image_path", "is not one of the options");
    return true;
  }
  if (!listed(opt.text_types, o->text_type)) return x.fail("osds.list.text_type", "is not one of the options");
  if (o->text_type == "Plain" && o->plain_text.empty()) return x.fail("osds.list.plain_text", "is empty");
  if (!o->date_format.empty() && !listed(opt.date_formats, o->date_format))
    return x.fail("osds.list.date_format", "is not one of the options");
  if (!o->time_format.empty() && !listed(opt.time_formats, o->time_format))
    return x.fail("osds.list.time_format", "is not one of the options");
  // 0 stands for no size given and skips the options, as empty formats do above; that is also why
  // the read accepts a lower bound of 0 rather than the options' minimum.
  if (o->font_size != 0 && !opt.font_size.holds(o->font_size))
    return x.fail("osds.list.font_size", "is outside the options");
  return true;
}

bool read_osds(const json &object, const MediaState &m, std::string *why, std::vector<Osd> *out, int *next) {
  Reader r(object, "osds", why);
  // The counter is read before the list, and if either fails the pointer is null, with the reason
  // already set. The counter starts at 1 and may reach 1073741824, well below the largest int.
  const json *list = r.ok() && r.integer("next_token", 1, kMaxCounter, next) ? r.list("list", m.osd_options.max_total) : nullptr;
  if (!list) return false;
  out->clear();
  for (const json &e : *list) {
    Osd o;
    if (!read_osd(e, m, why, &o)) return false;
    out->push_back(std::move(o));
  }
  // Checked once the list is complete. The token is what an OSD is known by, so two with the same
  // one could not be told apart.
  if (!unique(*out, [](const Osd &o) { return o.token; })) return r.fail("osds.list", "holds a token twice");
  return true;
}

// A position of the node: pan, tilt and zoom within their limits.
bool read_position(Reader &r, const char *key, PanTiltZoom *p) {
  // numbers() guarantees three values on success, which the indexing below relies on. *p is left
  // alone on failure.
  std::vector<float> v;
  if (!r.numbers(key, {kPanLimits, kTiltLimits, kZoomLimits}, &v)) return false;
  *p = {v[0], v[1], v[2]};
  return true;
}

// A stay or recurrence: empty (none given) or a duration within [min, max].
bool read_duration(Reader &r, const char *key, double min, double max, std::string *text, double *seconds) {
  // Keeps both forms: the text as it was given and, for use, its length in seconds. With an empty
  // text *seconds is not written, so the caller's object must come with the value that means none
  // given.
  if (!r.text(key, kMaxNameBytes, text)) return false;
  if (text->empty()) return true;
  std::optional<double> d = duration_seconds(*text);
  if (!d || *d < min || *d > max) return r.fail(r.where(key), "is not a duration within the options");
  *seconds = *d;
  return true;
}

// One tour spot, as ModifyPresetTour takes it.  A spot may name a preset
// removed since: the tour then stays where it is at that spot.
bool read_spot(const json &e, std::string *why, TourSpot *spot) {
  // Rebuilds a spot from the form ptz_json writes. The rules depend on the kind, so that is
  // settled first; a pan_tilt or zoom given with another kind is still read and range checked.
  Reader x(e, "ptz.tours.spots", why);
  std::string kind;
  if (!x.text("kind", 8, &kind) || !x.text("preset", kMaxNameBytes, &spot->preset)) return false;
  if (kind == "preset") spot->kind = TourSpot::Kind::preset;
  else if (kind == "home") spot->kind = TourSpot::Kind::home;
  else if (kind == "position") spot->kind = TourSpot::Kind::position;
  else return x.fail("ptz.tours.spots.kind", "is not preset, home or position");
  // Only emptiness is a fault. Whether the preset exists is not checked.
  if (spot->kind == TourSpot::Kind::preset && spot->preset.empty()) return x.fail("ptz.tours.spots.preset", "is empty");
  std::vector<float> v;
  // Null: the setting is not given.
  spot->has_pan_tilt = !x.null("pan_tilt");
  // A missing member reaches this branch too, because null() answers false for it; numbers() then
  // returns false and the fault stands.
  if (spot->has_pan_tilt) {
    if (!x.numbers("pan_tilt", {kPanLimits, kTiltLimits}, &v)) return false;
    spot->position.pan = v[0], spot->position.tilt = v[1];
  }
  spot->has_zoom = !x.null("zoom");
  if (spot->has_zoom && !x.real("zoom", kZoomLimits, &spot->position.zoom)) return false;
  // Either axis will do: a spot with a zoom and a null pan_tilt is accepted, one with both null
  // has nowhere to go and is refused.
  if (spot->kind == TourSpot::Kind::position && !spot->has_pan_tilt && !spot->has_zoom)
    return x.fail("ptz.tours.spots", "is a position with no axis");
  spot->has_speed = !x.null("speed");
  if (spot->has_speed) {
    if (!x.numbers("speed", {kPanTiltSpeed, kZoomSpeed}, &v)) return false;
    spot->pan_tilt_speed = v[0], spot->zoom_speed = v[1];
  }
  if (!x.ok()) return false;
  return read_duration(x, "stay_time", kMinStaySeconds, kMaxStaySeconds, &spot->stay_time, &spot->stay_seconds);
}

bool read_tour(const json &e, std::string *why, Tour *t) {
  // *t must be newly made: spots are appended further down without clearing.
  Reader x(e, "ptz.tours", why);
  if (!x.text("token", kMaxNameBytes, &t->token) || !x.text("name", kMaxNameBytes, &t->name)) return false;
  if (t->token.empty()) return x.fail("ptz.tours.token", "is empty");
  // Counted in characters, so a name of 64 two-byte characters (128 bytes) fits. Unlike a preset's
  // name, a tour's may be empty and may occur twice.
  if (characters(t->name) > kMaxName) return x.fail("ptz.tours.name", "is too long");
  // Null leaves the count unset, which differs from any number in the range. If the member is
  // missing, the else branch runs and its read returns false.
  if (x.null("recurring_time")) {
    t->recurring_time.reset();
  } else {
    int n = 0;
    if (!x.integer("recurring_time", kRecurringTimes.min, kRecurringTimes.max, &n)) return false;
    t->recurring_time = n;
  }
  // The ok() test comes first so that read_duration is not reached after a fault, and the duration
  // is read before the flags in the order the messages should name them.
  if (!x.ok() || !read_duration(x, "recurring_duration", kMinRecurringSeconds, kMaxRecurringSeconds,
                                &t->recurring_duration, &t->recurring_seconds) ||
      !x.boolean("backward", &t->backward))
    return false;
  if (x.null("random")) {
    t->random.reset();
  } else {
    bool random = false;
    if (!x.boolean("random", &random)) return false;
    t->random = random;
  }
  const json *spots = x.ok() ? x.list("spots", kMaxTourSpots) : nullptr;
  if (!spots) return false;
  for (const json &s : *spots) {
    TourSpot spot;
    if (!read_spot(s, why, &spot)) return false;
    t->spots.push_back(std::move(spot));
  }
  return true;
}

// The kept part of the node: home, presets and tours (each idle).
bool read_ptz(const json &object, std::string *why, PtzState *s) {
  // *s comes in as a copy of the camera's whole PTZ state. This fills only the parts the file
  // keeps, and apply_text carries over those same parts.
  Reader r(object, "ptz", why);
  if (!r.ok() || !read_position(r, "home", &s->home) || !r.integer("next_preset", 1, kMaxCounter, &s->next_preset) ||
      !r.integer("next_tour", 1, kMaxCounter, &s->next_tour))
    return false;
  const json *presets = r.list("presets", kMaxPresets);
  if (!presets) return false;
  // Cleared because the copy still holds the camera's own presets: the file's list replaces them
  // and is not merged with them.
  s->presets.clear();
  for (const json &e : *presets) {
    Reader x(e, "ptz.presets", why);
    Preset p;
    if (!x.text("token", kMaxNameBytes, &p.token) || !x.text("name", kMaxNameBytes, &p.name) ||
        !read_position(x, "position", &p.position))
      return false;
    if (p.token.empty()) return x.fail("ptz.presets.token", "is empty");
    if (p.name.empty() || characters(p.name) > kMaxName) return x.fail("ptz.presets.name", "is empty or too long");
    s->presets.push_back(std::move(p));
  }
  // Tokens and names must each be unique among presets, so two checks are needed: {"1","Door"} and
  // {"2","Door"} pass the first and fail the second.
  if (!unique(s->presets, [](const Preset &p) { return p.token; }))
    return r.fail("ptz.presets", "holds a token twice");
  if (!unique(s->presets, [](const Preset &p) { return p.name; }))
    return r.fail("ptz.presets", "holds a name twice");
  const json *tours = r.list("tours", kMaxPresetTours);
  if (!tours) return false;
  s->tours.clear();
  for (const json &e : *tours) {
    Tour t;
    if (!read_tour(e, why, &t)) return false;
    s->tours.push_back(std::move(t));
  }
  if (!unique(s->tours, [](const Tour &t) { return t.token; })) return r.fail("ptz.tours", "holds a token twice");
  return true;
}

// The tracks of the profiles with a PTZ configuration, `ptz_profiles`.
bool read_tracks(const json &object, const std::vector<std::string> &ptz_profiles, std::string *why, PlusState *s) {
  Reader r(object, "tracks", why);
  // A cap on the whole list, found before the entries are read: with 2 PTZ profiles it is twice
  // the limit per profile. The limit of each single profile is checked entry by entry below, since
  // one profile could otherwise use the room of both. With no PTZ profile only an empty list fits.
  const size_t most = ptz_profiles.size() * kMaxTracksPerProfile;
  const json *list = r.ok() && r.integer("next_token", 1, kMaxCounter, &s->next_track) ? r.list("list", most) : nullptr;
  if (!list) return false;
  s->tracks.clear();
  for (const json &e : *list) {
    Reader x(e, "tracks.list", why);
    Track t;
    std::vector<float> v;
    if (!x.text("token", kMaxNameBytes, &t.token) || !x.text("profile", kMaxNameBytes, &t.profile) ||
        !x.text("name", kMaxNameBytes, &t.name) ||
        !x.tuples("points", kMaxTrackPoints, {kPanLimits, kTiltLimits, kZoomLimits}, &v))
      return false;
    if (t.token.empty() || t.name.empty() || characters(t.name) > kMaxName)
      return x.fail("tracks.list", "has an empty token or a name that is empty or too long");
    if (!listed(ptz_profiles, t.profile)) return x.fail("tracks.list.profile", "names no PTZ profile of the camera");
    // Regroups the flat numbers in threes. The test adds to i rather than subtracting from size(),
    // which is unsigned and would wrap on an empty list: 6 numbers give i = 0 and 3, none gives no
    // turn.
    for (size_t i = 0; i + 2 < v.size(); i += 3) t.points.push_back({v[i], v[i + 1], v[i + 2]});
    // Looked up before the track is added, so it is compared with those already taken. The lookup
    // goes by profile and token together, so what is refused is a token repeated within a profile.
    if (s->track(t.profile, t.token)) return x.fail("tracks.list", "holds a token twice");
    // Also before the append: when the profile already has as many as allowed, this further one is
    // refused.
    if (s->track_count(t.profile) >= kMaxTracksPerProfile) return x.fail("tracks.list", "holds too many tracks of a profile");
    s->tracks.push_back(std::move(t));
  }
  return true;
}

// The masks, each checked against the picture of its configuration in
// `configs` and the grid as CreatePrivacyMask checks it.
bool read_masks(const json &object, const std::vector<VideoSourceConfig> &configs, std::string *why, PlusState *s) {
  Reader r(object, "privacy_masks", why);
  // As with the tracks, the list's cap is the sum over the configurations and the share of each is
  // checked below.
  const size_t most = configs.size() * kMaxMasksPerConfiguration;
  const json *list = r.ok() && r.integer("next_token", 1, kMaxCounter, &s->next_mask) ? r.list("list", most) : nullptr;
  if (!list) return false;
  s->masks.clear();
  // 1048576, merely a wide bound because tuples() wants a range. Whether a point suits the picture
  // is decided by check_mask, which is given the configuration's width and height.
  const float kAny = 1 << 20;
  for (const json &e : *list) {
    Reader x(e, "privacy_masks.list", why);
    PrivacyMask m;
    std::vector<float> v;
    if (!x.text("token", kMaxNameBytes, &m.token) || !x.text("configuration", kMaxNameBytes, &m.configuration) ||
        !x.integer("type", 0, 2, &m.type) || !x.tuples("polygon", kMaxMaskPoints, {{-kAny, kAny}, {-kAny, kAny}}, &v))
      return false;
    if (m.token.empty()) return x.fail("privacy_masks.list.token", "is empty");
    // The configuration has to be found first, since its bounds are what the polygon is checked
    // against. `configs` is the list as loaded, but loading alters names only, so the bounds are
    // the camera's.
    auto c = std::find_if(configs.begin(), configs.end(), [&](const VideoSourceConfig &c) { return m.configuration == c.token; });
    if (c == configs.end()) return x.fail("privacy_masks.list.configuration", "names no configuration of the camera");
    // Pairs this time: 8 numbers make a polygon of four points.
    for (size_t i = 0; i + 1 < v.size(); i += 2) m.polygon.push_back({v[i], v[i + 1]});
    // Also takes the address of m.cells, which the file does not hold: a loaded mask gets its
    // cells by the same call that judges it.
    if (check_mask(m.polygon, m.type, c->bounds.width, c->bounds.height, &m.cells) != MaskError::none)
      return x.fail("privacy_masks.list.polygon", "is not a mask the camera takes");
    if (s->mask(m.token)) return x.fail("privacy_masks.list", "holds a token twice");
    if (s->mask_count(m.configuration) >= kMaxMasksPerConfiguration)
      return x.fail("privacy_masks.list", "holds too many masks of a configuration");
    s->masks.push_back(std::move(m));
  }
  return true;
}

// Whether `text` is the canonical text the analytics service keeps for a
// simple parameter: an integer or float within its bounds, or one of its
// choices.
bool canonical(const ParameterSpec &p, const std::string &text) {
  // The text itself is what is stored and handed out again, so it must be in the one spelling the
  // camera would produce. Each numeric case parses it, prints the value and compares the two.
  const char *begin = text.data(), *end = text.data() + text.size();
  switch (p.kind) {
    // "7" passes when it is within bounds. "007" parses to 7 but prints as "7" and is refused,
    // "7x" leaves `at` short of the end, and an empty text gives an error.
    case ParameterSpec::Kind::Integer: {
      long v = 0;
      auto [at, ec] = std::from_chars(begin, end, v);
      return ec == std::errc() && at == end && v >= p.min && v <= p.max && std::to_string(v) == text;
    }
    // to_chars prints the shortest form that reads back as the same float, so "0.5" is canonical
    // and "0.50" is not. from_chars also accepts "inf" and "nan", which isfinite turns away.
    case ParameterSpec::Kind::Float: {
      float v = 0;
      auto [at, ec] = std::from_chars(begin, end, v);
      char out[32];
      auto [stop, err] = std::to_chars(out, out + sizeof out, v);
      return ec == std::errc() && at == end && std::isfinite(v) && v >= p.min && v <= p.max && err == std::errc() &&
             std::string_view(out, stop - out) == text;
    }
    case ParameterSpec::Kind::Choice:
      // Walks the choices separated by '|'. For choices "On|Off" and text "Off": bar is 2, "On"
      // differs, three characters are removed, the rest is "Off" with no bar, so substr takes it
      // whole and it matches. Without a match the missing bar ends the loop with false.
      for (std::string_view rest = p.choices;;) {
        size_t bar = rest.find('|');
        if (rest.substr(0, bar) == text) return true;
        if (bar == std::string_view::npos) return false;
        rest.remove_prefix(bar + 1);
      }
    // Shapes have points and no single text, so no text is canonical for them; read_entries
    // handles them before it would ask.
    case ParameterSpec::Kind::Polyline:
    case ParameterSpec::Kind::Polygon: break;
  }
  return false;
}

// The modules or rules at `key`: of the `types` offered, at most `limit`,
// each name once, every parameter of its type within its description.
bool read_entries(const json &object, const char *key, const std::vector<const TypeSpec *> &types, size_t limit,
                  std::string *why, std::vector<AnalyticsEntry> *out) {
  // Serves modules and rules alike; only the key, the types on offer and the limit differ. The
  // path built here goes into the messages, so a fault tells which of the two lists it is in.
  Reader r(object, "analytics", why);
  const std::string path = std::string("analytics.") + key;
  const json *list = r.ok() ? r.list(key, limit) : nullptr;
  if (!list) return false;
  out->clear();
  for (const json &e : *list) {
    Reader x(e, path, why);
    AnalyticsEntry entry;
    std::string type;
    if (!x.text("name", kMaxNameBytes, &entry.name) || !x.text("type", kMaxNameBytes, &type)) return false;
    if (entry.name.empty() || characters(entry.name) > kMaxAnalyticsName) return x.fail(path + ".name", "is empty or too long");
    // The assignment is intended: the entry keeps the pointer to the description, and a null means
    // the type is unknown. The description must therefore live as long as the entry.
    if (!(entry.type = find_type(types, type))) return x.fail(path + ".type", "is not a type the camera offers");
    const json *parameters = x.member("parameters");
    if (!parameters) return false;
    // A second Reader, on the parameters object, so that each parameter is read by its own name
    // with the path ending in ".parameters".
    Reader p(*parameters, path + ".parameters", why);
    if (!p.ok()) return false;
    // Driven by the type's description, not by the file: a parameter the file lacks is a fault,
    // while one the type does not know is passed over. Appending in this order keeps
    // entry.parameters parallel to the description, as entries_json requires.
    for (size_t i = 0; i < entry.type->count; ++i) {
      const ParameterSpec &spec = entry.type->parameters[i];
      AnalyticsParameter value{spec.name, {}, {}};
      // For a shape, spec.min and spec.max bound the number of points and not their values.
      // Coordinates must lie in -1 to 1 on both axes.
      if (spec.element()) {
        std::vector<float> v;
        if (!p.tuples(spec.name, static_cast<size_t>(spec.max), {{-1, 1}, {-1, 1}}, &v)) return false;
        for (size_t k = 0; k + 1 < v.size(); k += 2) value.points.push_back({v[k], v[k + 1]});
        if (value.points.size() < spec.min) return p.fail(p.where(spec.name), "has too few points");
      } else if (!p.text(spec.name, kMaxNameBytes, &value.value)) {
        return false;
      } else if (!canonical(spec, value.value)) {
        return p.fail(p.where(spec.name), "is not a value the camera takes");
      }
      entry.parameters.push_back(std::move(value));
    }
    // The rules that span several parameters come last, when each one is known to be valid by
    // itself. A type without such rules has no function here, hence the test.
    if (entry.type->consistent && !entry.type->consistent(entry.parameters))
      return x.fail(path + ".parameters", "do not make a shape the camera takes");
    out->push_back(std::move(entry));
  }
  if (!unique(*out, [](const AnalyticsEntry &e) { return e.name; })) return r.fail(path, "holds a name twice");
  return true;
}

// Modules first, then rules; a fault in the modules means the rules are not read.
bool read_analytics(const json &object, std::string *why, AnalyticsState *s) {
  return read_entries(object, "modules", module_types(), kMaxAnalyticsModules, why, &s->modules) &&
         read_entries(object, "rules", rule_types(), kMaxRules, why, &s->rules);
}

// What a file holds, checked against the camera's own limits before any of
// it is applied.
struct Loaded {
  Network network;
  std::vector<std::string> scopes;
  Imaging imaging;
  // The camera's full list of encoders with the file's changes in it, ready to replace the old one
  // as a whole.
  std::vector<VideoEncoderConfig> encoders;
  // Token and settings for just the relays the file names, unlike the members that begin as copies
  // of the camera's state.
  std::vector<std::pair<std::string, RelaySettings>> relays;
  ClockSettings clock;
  std::vector<VideoSourceConfig> video_sources;
  std::vector<Osd> osds;
  int next_osd = 1;
  // Like `plus`, a whole copy of the state, of which only the kept fields go back to the camera.
  PtzState ptz;
  PlusState plus;
  AnalyticsState analytics;
  bool discoverable = true;
};

// The member `key` of `top`, or a null that no Reader takes.
const json &member_or_null(const json &top, const char *key) {
  // Static because a reference to it is returned. A missing section then needs no path of its own:
  // the Reader opened on the null reports that it is not an object.
  static const json kNull;
  auto it = top.find(key);
  return it == top.end() ? kNull : *it;
}

bool read_network(const json &top, int version, std::string *why, Network *n, bool *discoverable) {
  const json &object = member_or_null(top, "network");
  Reader r(object, "network", why);
  if (!r.ok()) return false;
  // The discovery mode, since version 2.
  if (r.has("discoverable", version >= 2) && !r.boolean("discoverable", discoverable)) return false;
  // Needed after has(): for a version 2 file without the member, has() records the fault but
  // answers false, so the condition above does not return. For version 1 it answers false without
  // a fault and the mode stays as it was.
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
    // Points into the copy *n, so the reads below change it in place. The file can adjust
    // interfaces the camera has but not create any, and those it does not mention stay as they
    // are.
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
  // The empty path makes messages name the member as plain "scopes". The single strings pass
  // unchecked here, because check_scopes judges the list as a whole.
  Reader r(top, "", why);
  auto any = [](const std::string &) { return true; };
  if (!r.texts("scopes", Camera::kMaxConfigurableScopes, any, scopes)) return false;
  if (scopes->empty()) return true;
  std::vector<const char *> list;
  // These pointers lead into the strings of *scopes, which must not change while the list is in
  // use.
  for (const std::string &s : *scopes) list.push_back(s.c_str());
  if (Camera::check_scopes(list.data(), list.size()) != ScopeError::kNone)
    return r.fail("scopes", "holds a scope the camera refuses");
  return true;
}

// The options come from the camera's own media state, so a file saved under wider options is
// refused rather than clamped. The chain stops at the first fault; later members then keep the
// copy's values, and the caller drops the copy anyway.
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

// Lets the integer bounds of an encoder's options serve Reader::real, which takes float ranges.
FloatRange as_float(IntRange r) { return {static_cast<float>(r.min), static_cast<float>(r.max)}; }

bool read_encoders(const json &top, int version, MediaState &m, std::string *why,
                   std::vector<VideoEncoderConfig> *out) {
  Reader r(top, "", why);
  const json *v = r.member("video_encoders");
  if (!v) return false;
  if (!v->is_array()) return r.fail("video_encoders", "is not a list");
  *out = m.video_encoders;
  for (const json &e : *v) {
    Reader x(e, "video_encoders", why);
    std::string token;
    if (!x.text("token", kMaxNameBytes, &token)) return false;
    // Found in the copy *out, while the options come from m; an entry needs both. Encoders the
    // file does not name keep their present configuration.
    auto it = std::find_if(out->begin(), out->end(), [&](const VideoEncoderConfig &c) { return token == c.token; });
    const VideoEncoderOptions *o = m.options_of(token);
    if (it == out->end() || !o) return x.fail("video_encoders", "names an encoder the camera does not have");
    // Starts from the present configuration, so what a version 1 entry lacks (multicast,
    // session_timeout) carries over. It goes back into the list only when the whole entry has
    // passed.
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
    // Width and height must match one offered pair together: with 1920x1080 and 1280x720 on offer,
    // 1920x720 fails although both numbers occur.
    if (std::find(o->resolutions.begin(), o->resolutions.end(), c.resolution) == o->resolutions.end())
      return x.fail("video_encoders", "has a resolution the encoder does not offer");
    // The reverse of codec_name. Here, unlike there, an unknown name is an error and does not fall
    // back to H264.
    if (codec == "H264") c.codec = Codec::h264;
    else if (codec == "H265") c.codec = Codec::h265;
    else if (codec == "SVAC") c.codec = Codec::svac;
    else return x.fail("video_encoders.codec", "is not H264, H265 or SVAC");
    if (c.bitrate_type != "CBR" && c.bitrate_type != "VBR")
      return x.fail("video_encoders.bitrate_type", "is not CBR or VBR");
    // has() makes the member optional in version 1 and required from version 2 on. e.at() does not
    // throw here, as it is reached only once the member is known to exist.
    if (x.has("multicast", version >= 2) &&
        !read_multicast(e.at("multicast"), "video_encoders.multicast", why, &c.multicast))
      return false;
    if (x.has("session_timeout", version >= 2)) {
      if (!x.text("session_timeout", kMaxNameBytes, &c.session_timeout)) return false;
      if (!valid_duration(c.session_timeout)) return x.fail("video_encoders.session_timeout", "is not a duration");
    }
    // Catches a multicast or session_timeout missing from a version 2 entry: has() noted the fault
    // but skipped the block, so nothing has returned yet.
    if (!x.ok()) return false;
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
    // Refused here, before anything is applied, so the later set_settings calls are made with
    // tokens the camera knows. A token listed twice is kept twice and applied in file order, so
    // the later entry holds.
    if (!sim.relays.exists(token)) return x.fail("relays", "names a relay the camera does not have");
    if (!valid_duration(s.delay_time)) return x.fail("relays.delay_time", "is not a duration");
    out->emplace_back(std::move(token), std::move(s));
  }
  return true;
}

// Two phases: everything is read and checked into `l`, and only then is the camera touched. No
// return with a fault comes after the first change, so a refused text leaves the camera as it was.
// New checks must stay above that point.
bool apply_text(SimCamera &sim, const std::string &text, std::string *why) {
  // Needed before any reading, because an empty *why is what the Readers and `added` take as "no
  // fault yet".
  why->clear();
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // line tests.
  json top = json::parse(text, nullptr, false);
  if (top.is_discarded()) return (*why = "is not valid JSON"), false;
  if (!top.is_object()) return (*why = "is not a settings object"), false;
  auto version = top.find("version");
  if (version == top.end() || !version->is_number_integer() || version->get<long long>() < 1)
    return (*why = "has no valid \"version\""), false;
  // Judged before any section is read, so a newer file is refused for its version and not for the
  // first member that happens to look unfamiliar.
  if (version->get<long long>() > kVersion)
    return (*why = "is of version " + std::to_string(version->get<long long>()) + ", newer than this camera reads (" +
                   std::to_string(kVersion) + ")"),
           false;
  // The value is between 1 and kVersion by now, so the narrowing loses nothing.
  const int file_version = static_cast<int>(version->get<long long>());
  // A section version 2 added: read when there, else the factory values stay.
  auto added = [&](const char *key, auto &&read) {
    // When the section is absent, the lambda succeeds only if section() left no reason, that is,
    // if the version allows the absence.
    const json *object = section(top, key, file_version, 2, why);
    return object ? read(*object) : why->empty();
  };
  Loaded l;
  // Checked on copies of the factory state; applied only when all of it holds.
  Camera &camera = sim.camera;
  l.network = camera.visit_network([](Network &n) { return n; });
  l.clock = camera.clock_settings();
  l.discoverable = camera.discoverable();
  if (!read_network(top, file_version, why, &l.network, &l.discoverable) || !read_scopes(top, why, &l.scopes) ||
      !added("clock", [&](const json &o) { return read_clock(o, why, &l.clock); }))
    return false;
  // Gathered while the media state is visited and used after that for the tracks, which belong to
  // profiles with a PTZ configuration. That is why media is read before the PTZ sections.
  std::vector<std::string> ptz_profiles;
  bool ok = sim.media.visit([&](MediaState &m) {
    l.imaging = m.imaging;
    l.video_sources = m.video_sources;
    l.osds = m.osds;
    l.next_osd = m.next_osd;
    for (const Profile &p : m.profiles)
      if (p.ptz) ptz_profiles.push_back(p.token);
    return read_imaging(top, m.imaging_options, why, &l.imaging) && read_encoders(top, file_version, m, why, &l.encoders) &&
           added("video_sources", [&](const json &o) { return read_video_sources(o, why, &l.video_sources); }) &&
           added("osds", [&](const json &o) { return read_osds(o, m, why, &l.osds, &l.next_osd); });
  });
  // `ok` covers the whole media visit; its callback's result comes back through visit().
  if (!ok || !read_relays(sim, top, why, &l.relays)) return false;
  l.ptz = sim.ptz.visit([](PtzState &s, PtzClock::time_point) { return s; });
  // Both the tracks and the masks are read into this one copy, each reader replacing its own list
  // and counter. A file lacking one of them thus keeps the camera's.
  l.plus = sim.plus.visit([](PlusState &s) { return s; });
  l.analytics = sim.analytics.visit([](AnalyticsState &s) { return s; });
  // The masks need l.video_sources, filled in the media visit above; the tracks need ptz_profiles
  // from the same place.
  if (!added("ptz", [&](const json &o) { return read_ptz(o, why, &l.ptz); }) ||
      !added("tracks", [&](const json &o) { return read_tracks(o, ptz_profiles, why, &l.plus); }) ||
      !added("privacy_masks", [&](const json &o) { return read_masks(o, l.video_sources, why, &l.plus); }) ||
      !added("analytics", [&](const json &o) { return read_analytics(o, why, &l.analytics); }))
    return false;
  // From here on the camera changes. Each state is replaced within its own visit, from values that
  // have already been checked.
  camera.visit_network([&](Network &n) {
    n = l.network;
    return 0;
  });
  camera.set_discoverable(l.discoverable);
  if (!l.scopes.empty()) {
    // set_scopes takes pointers into l.scopes, which lives until the function returns.
    std::vector<const char *> list;
    for (const std::string &s : l.scopes) list.push_back(s.c_str());
    camera.set_scopes(list.data(), list.size());
  }
  camera.restore_clock(l.clock);
  // Encoders, sources, OSDs and the OSD counter go in during a single visit, so they change
  // together for whoever visits the media state next.
  sim.media.visit([&](MediaState &m) {
    m.imaging = l.imaging;
    m.video_encoders = l.encoders;
    m.video_sources = l.video_sources;
    m.osds = l.osds;
    m.next_osd = l.next_osd;
    return 0;
  });
  for (const auto &[token, settings] : l.relays) sim.relays.set_settings(token, settings);
  sim.ptz.visit([&](PtzState &s, PtzClock::time_point t) {
    // The tours kept stand idle, as after a start.
    s.stop_tours(t);
    // The kept fields are moved one by one, not the whole struct: the copy was taken earlier, and
    // writing it back would also put back whatever else the PTZ state held then.
    s.home = l.ptz.home;
    s.presets = std::move(l.ptz.presets);
    s.next_preset = l.ptz.next_preset;
    s.tours = std::move(l.ptz.tours);
    s.next_tour = l.ptz.next_tour;
    return 0;
  });
  // Lists and counters are taken over together; a list restored without its counter could lead to
  // a token that is already in use.
  sim.plus.visit([&](PlusState &s) {
    s.tracks = std::move(l.plus.tracks);
    s.next_track = l.plus.next_track;
    s.masks = std::move(l.plus.masks);
    s.next_mask = l.plus.next_mask;
  });
  sim.analytics.visit([&](AnalyticsState &s) { s = std::move(l.analytics); });
  // Comes after the new analytics state is in place, since it tells the events side of the change
  // just made.
  sim.events.analytics_changed();
  return true;
}

// Reads errno at once, so it has to be called before any other call that may change it, such as
// close() or unlink().
std::string errno_text(const char *what) { return std::string(what) + ": " + std::strerror(errno); }

// Writes `text` to `path` atomically: a temporary file beside it, synced,
// renamed over it, and the directory synced so the rename holds too.
std::string directory_of(const std::string &path) {
  // "settings.json" gives ".", "/settings.json" gives "/", and "/var/lib/cam/settings.json" gives
  // "/var/lib/cam". The root needs its own case because cutting at position 0 would leave an empty
  // string.
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_atomically(const std::string &path, const std::string &text, std::string *why) {
  const std::string dir = directory_of(path);
  // Beside the target and not in a temporary directory, because rename() works only within one
  // file system. The name is fixed, so two writers must not share a path.
  std::string tmp = path + ".tmp";
  // O_TRUNC empties a leftover from an interrupted run, O_NOFOLLOW refuses a symbolic link in its
  // place, and mode 0600 gives a newly created file to the owner alone.
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return (*why = errno_text("cannot create the temporary file")), false;
  size_t done = 0;
  while (done < text.size()) {
    // write() may take less than asked, so the loop goes on from `done`. An interrupted call is
    // repeated and does not count as a failure.
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *why = errno_text("cannot write");
      // The reason was put together first, as close() and unlink() may overwrite errno. The target
      // file has not been touched, so the previous settings remain.
      close(fd);
      unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Must come before the rename. Otherwise, after a power loss, the directory could already name
  // the new file while its contents had not reached the disk.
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
  // Failing to open or sync the directory is not reported: the new file is in place by then and
  // holds the complete text.
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

}  // namespace

// Holds the thread, its flags and the last text written. mutex_ guards stop_ and dirty_; running_
// and pending_ are atomics so that note() can usually return without the lock. The camera is held
// by reference and must outlive the writer.
struct StateWriter::Impl {
  explicit Impl(SimCamera &sim) : sim_(sim) {}
  SimCamera &camera() { return sim_; }

  bool start(const std::string &path, std::string *why) {
    // A file that could never be written is refused now, not at the first change.
    std::string dir = directory_of(path);
    // Creating the temporary file and renaming it need write and search permission on the
    // directory, so that is what is tested, not the file, which may not exist yet.
    if (access(dir.c_str(), W_OK | X_OK) != 0) return (*why = errno_text(("cannot be written in " + dir).c_str())), false;
    std::lock_guard<std::mutex> lock(mutex_);
    // A joinable thread is the mark of a running writer. stop() joins it, after which start() may
    // be called again.
    if (thread_.joinable()) return (*why = "the settings writer runs already"), false;
    path_ = path;
    // Taken before the thread exists, so it needs no further guard. It is the camera's present
    // state, so settings already loaded from the file are not written again, and no file appears
    // before something changes.
    last_ = state_text(sim_);
    stop_ = false;
    dirty_ = false;
    pending_ = false;
    // Set under the lock and before the thread starts. A note() arriving now waits for the mutex
    // and then sets dirty_, which run() sees at its first wait, so the note is not missed.
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Makes a second stop, or one without a start, do nothing. The destructor relies on it, as
      // it stops regardless.
      if (!thread_.joinable()) return;
      stop_ = true;
    }
    // Notified, and then joined, outside the lock: run() has to take the mutex again to see stop_,
    // so joining while holding it would never end.
    cv_.notify_all();
    thread_.join();
    running_ = false;
    // Writes what run() left when it broke out, for instance a change still in its 100 ms of
    // waiting. The thread is gone, so last_ and path_ may be used here without a lock.
    flush();
  }

  // Called after every request: once a write is pending, the next ones
  // cost one atomic exchange, no lock and no wake-up.
  void note() {
    if (!running_.load(std::memory_order_relaxed)) return;
    // Whoever turns pending_ from false to true does the waking; the others find it true and
    // leave, because the write already due will read the state after their change.
    if (pending_.exchange(true, std::memory_order_acq_rel)) return;
    {
      // dirty_ is set under the mutex so that it cannot fall between the waiter's test of its
      // condition and its going to sleep, which would lose the wake-up.
      std::lock_guard<std::mutex> lock(mutex_);
      dirty_ = true;
    }
    cv_.notify_all();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      // The condition is tested before sleeping, so a note or stop that came earlier is acted on
      // at once, and a spurious wake-up goes back to waiting.
      cv_.wait(lock, [this] { return stop_ || dirty_; });
      if (stop_) break;
      // Let the rest of a burst arrive: it is written with this change.
      cv_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; });
      // Leaves without writing even if dirty_ is set; stop() does the last flush after joining.
      if (stop_) break;
      // Both flags are cleared before the settings are read. Cleared afterwards, a change made
      // between the reading and the clearing would find pending_ still true, wake nobody and stay
      // unwritten until some later one.
      dirty_ = false;
      // A change noted from here on wakes the writer again; the settings
      // read below already hold every change noted before.
      pending_.store(false, std::memory_order_release);
      // Written without the lock, so that a request calling note() does not wait for the disk.
      lock.unlock();
      flush();
      lock.lock();
    }
  }

  // Writes the settings when they differ from what the file holds.
  void flush() {
    std::string text = state_text(sim_);
    // Requests that change nothing end here: note() is called for them as well, and the comparison
    // of the texts is what spares the disk. It works because the same settings give the same text,
    // json objects being kept sorted by key.
    if (text == last_) return;
    std::string why;
    if (write_atomically(path_, text, &why)) {
      // Updated only after a successful write. After a failure the old text stays, so the next
      // flush still sees a difference and tries again.
      last_ = std::move(text);
      if (failing_) std::fprintf(stderr, "vesk-camera: the settings are kept in %s again\n", path_.c_str());
      failing_ = false;
    } else if (!failing_) {
      // Said once, not at every request; the next change tries again.
      std::fprintf(stderr, "vesk-camera: cannot keep the settings in %s: %s\n", path_.c_str(), why.c_str());
      failing_ = true;
    }
  }

  // A reference, used by the writer's thread as well as by start() and stop().
  SimCamera &sim_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::thread thread_;
  // Read by note() without the lock, so a camera without a running writer pays one atomic load per
  // request.
  std::atomic<bool> running_{false};
  std::atomic<bool> pending_{false};  // a write is due: dirty_ is set or being handled
  bool stop_ = false;
  bool dirty_ = false;
  // Set in start() before the thread begins and not changed while it runs.
  std::string path_;
  std::string last_;  // the writer thread's alone once started
  bool failing_ = false;  // the last write failed (and said so)
};

bool state_file_supported() { return true; }

// Indented by two spaces and ended with a newline. The same text serves the file, the comparison
// in flush() and callers who want it directly.
std::string state_text(SimCamera &sim) { return snapshot(sim).dump(2) + "\n"; }

// Applies a text without touching a file. With a writer running, the change reaches the file at
// its next flush.
bool apply_state_text(SimCamera &sim, const std::string &text, std::string *why) { return apply_text(sim, text, why); }

bool load_state(SimCamera &sim, const std::string &path, std::string *why) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is not an error; *why is left alone and the camera unchanged.
    if (errno == ENOENT) return true;  // factory settings; created at the first change
    *why = errno_text("cannot open");
    return false;
  }
  struct stat st;
  // Looks at the opened descriptor and not at the path, so it describes the very file read below.
  // A file of exactly 16777216 bytes still passes.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) {
    close(fd);
    *why = "is not a settings file (not a regular file, or too large)";
    return false;
  }
  // Sized from fstat, so the reading is bounded even if the file grows meanwhile; an empty file
  // gives an empty text, which apply_text refuses as invalid JSON.
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Covers both an error and an early end, as when the file was shortened after fstat; the count
    // compared below turns either into a refusal.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (done != text.size()) return (*why = "cannot be read whole"), false;
  return apply_text(sim, text, why);
}

// Only makes the Impl: no thread runs and no path is set until start().
StateWriter::StateWriter(SimCamera &sim) : impl_(std::make_unique<Impl>(sim)) {}
// Stops first, since destroying an Impl whose thread is still joinable would end the program.
StateWriter::~StateWriter() { stop(); }
// With the file the camera has storage: a reboot keeps every setting.
bool StateWriter::start(const std::string &path, std::string *why) {
  // On failure the storage flag is left alone, so a start refused because the writer already runs
  // does not disturb the running one.
  if (!impl_->start(path, why)) return false;
  impl_->camera().camera.set_storage(true);
  return true;
}
void StateWriter::stop() {
  // The last write comes before the flag is cleared, so the camera reports storage until its
  // settings have had their final flush. The flag is cleared even if the writer was never started.
  impl_->stop();
  impl_->camera().camera.set_storage(false);
}
void StateWriter::note() { impl_->note(); }

#endif

}  // namespace vesk_camera
