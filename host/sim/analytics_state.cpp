// SPDX-License-Identifier: MIT
// The simulated analytics: the module and rule types with their parameters,
// the configured modules and rules, and the cell motion module the event
// engine follows.
#include "host/sim/analytics_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>

namespace vesk_camera {

namespace {

using Kind = ParameterSpec::Kind;

// The most points of a line or field.
constexpr double kMaxPoints = 16;

constexpr ParameterSpec kMotionParameters[] = {
    {"Sensitivity", "xsd:integer", Kind::Integer, 0, 100, nullptr, "50", nullptr, 0},
};
// The line crossing rule: the direction of crossing that counts, and the
// line as a polyline in the normalized image coordinates.
constexpr Point kLine[] = {{-0.5f, 0}, {0.5f, 0}};
constexpr ParameterSpec kLineParameters[] = {
    {"Direction", "tt:Direction", Kind::Choice, 0, 0, "Any|Left|Right", "Any", nullptr, 0},
    {"Segments", "tt:Polyline", Kind::Polyline, 2, kMaxPoints, nullptr, nullptr, kLine, std::size(kLine)},
};
// The field rule: the field as a polygon in the same coordinates.
constexpr Point kField[] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
constexpr ParameterSpec kFieldParameters[] = {
    {"Field", "tt:Polygon", Kind::Polygon, 3, kMaxPoints, nullptr, nullptr, kField, std::size(kField)},
};

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Twice the signed area of the triangle a, b, c: its sign tells on which
// side of a->b the point c lies.
double turn(Point a, Point b, Point c) {
  return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}
bool within(Point a, Point b, Point c) {  // c on the line a-b lies between a and b
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}
// Whether the segments a-b and c-d share a point.
bool meet(Point a, Point b, Point c, Point d) {
  double d1 = turn(c, d, a), d2 = turn(c, d, b), d3 = turn(a, b, c), d4 = turn(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return (d1 == 0 && within(c, d, a)) || (d2 == 0 && within(c, d, b)) || (d3 == 0 && within(a, b, c)) ||
         (d4 == 0 && within(a, b, d));
}

// Every segment of the line has a length.
bool line_consistent(const std::vector<AnalyticsParameter> &p) {
  const std::vector<Point> &v = p[1].points;
  for (size_t i = 1; i < v.size(); ++i)
    if (same(v[i - 1], v[i])) return false;
  return true;
}
// The field has an inside: a simple polygon (no edge meets another but its
// neighbours, and those only at their common corner) with an area.
bool field_consistent(const std::vector<AnalyticsParameter> &p) {
  const std::vector<Point> &v = p[0].points;
  const size_t n = v.size();
  double area = 0;
  for (size_t i = 0; i < n; ++i) {
    Point a = v[i], b = v[(i + 1) % n];
    if (same(a, b)) return false;
    area += double(a.x) * b.y - double(b.x) * a.y;
    // An edge folding back onto the next one.
    Point c = v[(i + 2) % n];
    if (turn(a, b, c) == 0 && ((double(b.x) - a.x) * (double(c.x) - b.x) + (double(b.y) - a.y) * (double(c.y) - b.y)) < 0)
      return false;
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours across the closing edge
      if (meet(a, b, v[j], v[(j + 1) % n])) return false;
    }
  }
  return area != 0;
}

const TypeSpec kLineDetector = {"tt:LineDetector", kLineParameters, std::size(kLineParameters), line_consistent};
const TypeSpec kFieldDetector = {"tt:FieldDetector", kFieldParameters, std::size(kFieldParameters),
                                 field_consistent};

AnalyticsEntry defaults(std::string name, const TypeSpec &type) {
  AnalyticsEntry e{std::move(name), &type, {}};
  for (size_t i = 0; i < type.count; ++i) e.parameters.push_back(fallback(type.parameters[i]));
  return e;
}

}  // namespace

const TypeSpec kCellMotionEngine = {"tt:CellMotionEngine", kMotionParameters, std::size(kMotionParameters), nullptr};

const std::vector<const TypeSpec *> &module_types() {
  static const std::vector<const TypeSpec *> types = {&kCellMotionEngine};
  return types;
}

const std::vector<const TypeSpec *> &rule_types() {
  static const std::vector<const TypeSpec *> types = {&kLineDetector, &kFieldDetector};
  return types;
}

const TypeSpec *find_type(const std::vector<const TypeSpec *> &types, std::string_view qname) {
  for (const TypeSpec *t : types)
    if (qname == t->type) return t;
  return nullptr;
}

AnalyticsParameter fallback(const ParameterSpec &p) {
  if (p.element()) return {p.name, {}, std::vector<Point>(p.points, p.points + p.point_count)};
  return {p.name, p.fallback, {}};
}

// ---- element items ----------------------------------------------------------

namespace {

constexpr std::string_view kSchemaNamespace = "http://www.onvif.org/ver10/schema";

// A strict reader of one element item: the few constructs a tt:Polyline or
// tt:Polygon of tt:Points is written with, and nothing else (no text but
// white space, no comments, processing instructions, CDATA or entity
// references, no attributes but x, y and namespace declarations).
class PointsReader {
 public:
  PointsReader(const ParameterSpec &p, std::string_view text) : p_(p), s_(text) {}

  std::optional<std::vector<Point>> read() {
    const char *outer = p_.kind == ParameterSpec::Kind::Polyline ? "Polyline" : "Polygon";
    space();
    Tag top;
    if (!start_tag(&top, {}) || !named(top, outer)) return std::nullopt;
    std::vector<Point> points;
    if (!top.empty) {
      for (;;) {
        space();
        if (s_.substr(at_, 2) == "</") break;
        Tag point;
        if (points.size() >= p_.max || !start_tag(&point, top.declared) || !named(point, "Point") ||
            !point.x || !point.y)
          return std::nullopt;
        if (!point.empty) {  // only white space before its end tag
          space();
          if (!end_tag(point.qname)) return std::nullopt;
        }
        points.push_back({*point.x, *point.y});
      }
      if (!end_tag(top.qname)) return std::nullopt;
    }
    space();
    if (at_ != s_.size() || points.size() < p_.min) return std::nullopt;
    return points;
  }

 private:
  using Declarations = std::vector<std::pair<std::string_view, std::string_view>>;
  struct Tag {
    std::string_view qname;
    Declarations declared;  // in scope: the enclosing element's, then its own
    std::optional<float> x, y;
    bool empty = false;
  };

  static bool name_char(char c, bool first) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
  }
  // An XML name of ASCII letters, digits, '_', '-' and '.', with at most one
  // ':' between a prefix and a local name.
  std::string_view qname() {
    size_t from = at_;
    bool colon = false, first = true;
    while (at_ < s_.size()) {
      char c = s_[at_];
      if (c == ':' && !colon && !first) {
        colon = first = true;
      } else if (name_char(c, first)) {
        first = false;
      } else {
        break;
      }
      ++at_;
    }
    if (first) at_ = from;  // empty, or ends in ':'
    return s_.substr(from, at_ - from);
  }
  bool space() {
    size_t from = at_;
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
    return at_ > from;
  }
  bool take(char c) {
    if (at_ >= s_.size() || s_[at_] != c) return false;
    ++at_;
    return true;
  }
  // A quoted attribute value without markup or references.
  std::optional<std::string_view> value() {
    if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\'')) return std::nullopt;
    char quote = s_[at_++];
    size_t from = at_;
    while (at_ < s_.size() && s_[at_] != quote) {
      if (s_[at_] == '<' || s_[at_] == '&') return std::nullopt;
      ++at_;
    }
    if (at_ >= s_.size()) return std::nullopt;
    return s_.substr(from, at_++ - from);
  }
  static std::optional<float> coordinate(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r'))
      v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r'))
      v.remove_suffix(1);
    // xsd:float allows a leading '+', which from_chars does not.
    if (!v.empty() && v.front() == '+') {
      v.remove_prefix(1);
      if (!v.empty() && v.front() == '-') return std::nullopt;
    }
    double d = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d) || d < -1 || d > 1) return std::nullopt;
    if (d == 0) d = 0;  // no "-0"
    return static_cast<float>(d);
  }
  // A start tag and its attributes; `outer`: the declarations in scope.
  bool start_tag(Tag *t, const Declarations &outer) {
    if (!take('<') || (t->qname = qname()).empty()) return false;
    t->declared = outer;
    size_t own = outer.size();
    for (;;) {
      bool spaced = space();
      if (take('/')) return take('>') && (t->empty = true);
      if (take('>')) return true;
      std::string_view name = qname();
      if (!spaced || name.empty()) return false;
      space();
      if (!take('=')) return false;
      space();
      std::optional<std::string_view> v = value();
      if (!v) return false;
      if (name == "xmlns" || name.starts_with("xmlns:")) {
        std::string_view prefix = name == "xmlns" ? std::string_view() : name.substr(6);
        for (size_t i = own; i < t->declared.size(); ++i)
          if (t->declared[i].first == prefix) return false;  // declared twice
        t->declared.emplace_back(prefix, *v);
      } else if (name == "x" && !t->x) {
        if (!(t->x = coordinate(*v))) return false;
      } else if (name == "y" && !t->y) {
        if (!(t->y = coordinate(*v))) return false;
      } else {
        return false;
      }
    }
  }
  // Whether the tag is `local` of the schema namespace, as far as the
  // declarations in the literal tell; no coordinates on the outer element.
  bool named(const Tag &t, std::string_view local) const {
    size_t colon = t.qname.find(':');
    std::string_view prefix = colon == std::string_view::npos ? std::string_view() : t.qname.substr(0, colon);
    std::string_view name = colon == std::string_view::npos ? t.qname : t.qname.substr(colon + 1);
    if (name != local || (local != "Point" && (t.x || t.y))) return false;
    for (size_t i = t.declared.size(); i-- > 0;)
      if (t.declared[i].first == prefix) return t.declared[i].second == kSchemaNamespace;
    return true;
  }
  bool end_tag(std::string_view qname) {
    if (!take('<') || !take('/') || this->qname() != qname) return false;
    space();
    return take('>');
  }

  const ParameterSpec &p_;
  std::string_view s_;
  size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<Point>> parse_points(const ParameterSpec &p, std::string_view literal) {
  if (!p.element() || literal.size() > kMaxElementItem) return std::nullopt;
  return PointsReader(p, literal).read();
}

std::string points_xml(const ParameterSpec &p, const std::vector<Point> &points) {
  const char *tag = p.kind == ParameterSpec::Kind::Polyline ? "tt:Polyline" : "tt:Polygon";
  std::string out = std::string("<") + tag + ">";
  for (Point pt : points) {
    char x[32], y[32];
    auto rx = std::to_chars(x, x + sizeof x, pt.x);
    auto ry = std::to_chars(y, y + sizeof y, pt.y);
    out += "<tt:Point x=\"" + std::string(x, rx.ptr) + "\" y=\"" + std::string(y, ry.ptr) + "\"/>";
  }
  return out + "</" + tag + ">";
}

void Analytics::reset() {
  visit([](AnalyticsState &s) {
    s = AnalyticsState{};
    s.modules.push_back(defaults("CellMotion", kCellMotionEngine));
    s.rules.push_back(defaults("Field", kFieldDetector));
  });
}

std::optional<MotionModule> motion_module(Analytics &analytics) {
  return analytics.visit([](AnalyticsState &s) -> std::optional<MotionModule> {
    for (const AnalyticsEntry &m : s.modules)
      if (m.type == &kCellMotionEngine) return MotionModule{m.name, std::atoi(m.parameters[0].value.c_str())};
    return std::nullopt;
  });
}

}  // namespace vesk_camera
