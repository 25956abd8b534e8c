// SPDX-License-Identifier: MIT
// The simulated camera's video analytics: its one analytics configuration,
// the module and rule types it offers with the parameters each accepts, and
// the modules and rules configured.  All access goes through
// Analytics::visit under one mutex.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sim/locked.h"

namespace vesk_camera {

// The video analytics configuration the modules and rules belong to, and
// its name.
constexpr const char *kAnalyticsConfigurationToken = "VideoAnalyticsConfig_1";
constexpr const char *kAnalyticsConfigurationName = "VideoAnalytics";
// The topic of the cell motion module's motion events.
constexpr const char *kCellMotionTopic = "tns1:RuleEngine/CellMotionDetector/Motion";

// The camera has one cell motion detector: at most one module uses it.
constexpr size_t kMaxAnalyticsModules = 1;
constexpr size_t kMaxRules = 8;
// Longest module or rule name, in characters.
constexpr size_t kMaxAnalyticsName = 64;

// A point in the normalized image coordinates: -1 to 1 on both axes, y up.
struct Point {
  float x, y;
};

// One parameter a type accepts.  A simple item of `type` (a QName): an
// integer or float within [min, max] or one of the '|'-separated `choices`,
// and the canonical text `fallback` it takes when a request leaves it out.
// Or an element item of `type`: a polyline (tt:Polyline) or polygon
// (tt:Polygon) of min to max points, and the `points` it takes when left out.
struct ParameterSpec {
  enum class Kind { Integer, Float, Choice, Polyline, Polygon };
  const char *name;
  const char *type;
  Kind kind;
  double min, max;
  const char *choices;
  const char *fallback;
  const Point *points = nullptr;
  size_t point_count = 0;
  bool element() const { return kind == Kind::Polyline || kind == Kind::Polygon; }
};
// A parameter's value: the canonical text of a simple item, or the points
// of an element item.
struct AnalyticsParameter {
  std::string name, value;
  std::vector<Point> points;
};
// A module or rule type: its QName and its parameters in description order;
// `consistent` checks what the single values cannot (null: nothing more).
struct TypeSpec {
  const char *type;
  const ParameterSpec *parameters;
  size_t count;
  bool (*consistent)(const std::vector<AnalyticsParameter> &);
};

// What a parameter is when a request leaves it out.
AnalyticsParameter fallback(const ParameterSpec &p);

// The longest element item literal taken, in bytes.
constexpr size_t kMaxElementItem = 4096;
// The points of the element item `literal` (the element as a request wrote
// it) for the element parameter `p`: exactly one tt:Polyline or tt:Polygon
// (as p.kind) of p.min to p.max tt:Point children, each with finite x and y
// within [-1, 1] and nothing else; none for anything else.  Namespace
// declarations inside the literal are checked; a prefix declared on an
// enclosing element of the request is taken by its local names.
std::optional<std::vector<Point>> parse_points(const ParameterSpec &p, std::string_view literal);
// The element item of `points` for the element parameter `p`, as the host
// writes it: tt:Polyline or tt:Polygon with one tt:Point per point.
std::string points_xml(const ParameterSpec &p, const std::vector<Point> &points);

extern const TypeSpec kCellMotionEngine;
// The module types, and the rule types (line crossing, field).
const std::vector<const TypeSpec *> &module_types();
const std::vector<const TypeSpec *> &rule_types();
const TypeSpec *find_type(const std::vector<const TypeSpec *> &types, std::string_view qname);

// A configured module or rule: every parameter of its type, in description
// order, as canonical text or points.
struct AnalyticsEntry {
  std::string name;
  const TypeSpec *type = nullptr;
  std::vector<AnalyticsParameter> parameters;
};

struct AnalyticsState {
  std::vector<AnalyticsEntry> modules, rules;
};

class Analytics : public Locked<AnalyticsState> {
 public:
  Analytics() : Locked(LockRank::kAnalytics) { reset(); }

  // The lock visit() takes may be taken under the media and event engine
  // locks, never the other way round.

  // Back to the start-up state: the cell motion module "CellMotion" and the
  // field rule "Field".
  void reset();
};

// The configured cell motion module: its name and sensitivity (0 detects
// nothing); none when no such module is configured.
struct MotionModule {
  std::string name;
  int sensitivity = 0;
};
std::optional<MotionModule> motion_module(Analytics &analytics);

}  // namespace vesk_camera
