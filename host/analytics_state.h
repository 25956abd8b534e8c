// The simulated camera's video analytics: its one analytics configuration,
// the module and rule types it offers with the parameters each accepts, and
// the modules and rules configured.  All access goes through
// Analytics::visit under one mutex.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk_camera {

// The video analytics configuration the modules and rules belong to.
constexpr const char *kAnalyticsConfigurationToken = "VideoAnalyticsConfig_1";
// The topic of the cell motion module's motion events.
constexpr const char *kCellMotionTopic = "tns1:RuleEngine/CellMotionDetector/Motion";

// The camera has one cell motion detector: at most one module uses it.
constexpr size_t kMaxAnalyticsModules = 1;
constexpr size_t kMaxRules = 8;
// Longest module or rule name, in characters.
constexpr size_t kMaxAnalyticsName = 64;

// One parameter a type accepts: a simple item of `type` (a QName), an
// integer or float within [min, max] or one of the '|'-separated `choices`,
// and the value it takes when a request leaves it out.
struct ParameterSpec {
  enum class Kind { Integer, Float, Choice };
  const char *name;
  const char *type;
  Kind kind;
  double min, max;
  const char *choices;
  const char *fallback;
};
struct AnalyticsParameter {
  std::string name, value;
};
// A module or rule type: its QName and its parameters in description order;
// `consistent` checks what the single values cannot (null: nothing more).
struct TypeSpec {
  const char *type;
  const ParameterSpec *parameters;
  size_t count;
  bool (*consistent)(const std::vector<AnalyticsParameter> &);
};

extern const TypeSpec kCellMotionEngine;
// The module types, and the rule types (line crossing, field).
const std::vector<const TypeSpec *> &module_types();
const std::vector<const TypeSpec *> &rule_types();
const TypeSpec *find_type(const std::vector<const TypeSpec *> &types, std::string_view qname);

// A configured module or rule: every parameter of its type, in description
// order, as canonical text.
struct AnalyticsEntry {
  std::string name;
  const TypeSpec *type = nullptr;
  std::vector<AnalyticsParameter> parameters;
};

struct AnalyticsState {
  std::vector<AnalyticsEntry> modules, rules;
};

class Analytics {
 public:
  static Analytics &instance();

  // Calls visit(AnalyticsState&) under the lock and returns what it returns.
  template <typename Visit>
  auto visit(Visit &&v) {
    std::lock_guard<std::mutex> lock(mutex_);
    return v(state_);
  }
  // Back to the start-up state: the cell motion module "CellMotion" and the
  // field rule "Field".
  void reset();

 private:
  Analytics() { reset(); }
  std::mutex mutex_;
  AnalyticsState state_;
};

// The configured cell motion module: its name and sensitivity (0 detects
// nothing); none when no such module is configured.
struct MotionModule {
  std::string name;
  int sensitivity = 0;
};
std::optional<MotionModule> motion_module();

}  // namespace vesk_camera
