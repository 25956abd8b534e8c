// The simulated analytics: the module and rule types with their parameters,
// the configured modules and rules, and the cell motion module the event
// engine follows.
#include "host/analytics_state.h"

#include <cstdlib>
#include <iterator>

namespace vesk_camera {

namespace {

using Kind = ParameterSpec::Kind;

constexpr ParameterSpec kMotionParameters[] = {
    {"Sensitivity", "xsd:integer", Kind::Integer, 0, 100, nullptr, "50"},
};
// A line in the normalized image coordinates (-1 to 1 on both axes), and
// the direction of crossing that counts.
constexpr ParameterSpec kLineParameters[] = {
    {"StartX", "xsd:float", Kind::Float, -1, 1, nullptr, "-0.5"},
    {"StartY", "xsd:float", Kind::Float, -1, 1, nullptr, "0"},
    {"EndX", "xsd:float", Kind::Float, -1, 1, nullptr, "0.5"},
    {"EndY", "xsd:float", Kind::Float, -1, 1, nullptr, "0"},
    {"Direction", "xsd:string", Kind::Choice, 0, 0, "Any|Left|Right", "Any"},
};
// A rectangular field in the same coordinates (Top above Bottom).
constexpr ParameterSpec kFieldParameters[] = {
    {"Left", "xsd:float", Kind::Float, -1, 1, nullptr, "-0.5"},
    {"Top", "xsd:float", Kind::Float, -1, 1, nullptr, "0.5"},
    {"Right", "xsd:float", Kind::Float, -1, 1, nullptr, "0.5"},
    {"Bottom", "xsd:float", Kind::Float, -1, 1, nullptr, "-0.5"},
};

double number(const std::vector<AnalyticsParameter> &p, size_t i) { return std::strtod(p[i].value.c_str(), nullptr); }

// The two ends of a line differ.
bool line_consistent(const std::vector<AnalyticsParameter> &p) {
  return number(p, 0) != number(p, 2) || number(p, 1) != number(p, 3);
}
// A field has an inside.
bool field_consistent(const std::vector<AnalyticsParameter> &p) {
  return number(p, 0) < number(p, 2) && number(p, 3) < number(p, 1);
}

const TypeSpec kLineDetector = {"tt:LineDetector", kLineParameters, std::size(kLineParameters), line_consistent};
const TypeSpec kFieldDetector = {"tt:FieldDetector", kFieldParameters, std::size(kFieldParameters),
                                 field_consistent};

AnalyticsEntry defaults(std::string name, const TypeSpec &type) {
  AnalyticsEntry e{std::move(name), &type, {}};
  for (size_t i = 0; i < type.count; ++i) e.parameters.push_back({type.parameters[i].name, type.parameters[i].fallback});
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

Analytics &Analytics::instance() {
  static Analytics analytics;
  return analytics;
}

void Analytics::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = AnalyticsState{};
  state_.modules.push_back(defaults("CellMotion", kCellMotionEngine));
  state_.rules.push_back(defaults("Field", kFieldDetector));
}

std::optional<MotionModule> motion_module() {
  return Analytics::instance().visit([](AnalyticsState &s) -> std::optional<MotionModule> {
    for (const AnalyticsEntry &m : s.modules)
      if (m.type == &kCellMotionEngine) return MotionModule{m.name, std::atoi(m.parameters[0].value.c_str())};
    return std::nullopt;
  });
}

}  // namespace vesk_camera
