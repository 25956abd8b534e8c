// SPDX-License-Identifier: MIT
// Analytics service handlers over the simulated analytics
// (host/sim/analytics_state.h): the module and rule types with the descriptions
// of what each accepts (and, for the cell motion module, emits), and the
// modules and rules of the camera's one analytics configuration, created,
// modified and deleted all or nothing.  The event engine follows the cell
// motion module (host/sim/events_engine.h).
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/onvif/analytics.h"
#include "host/sim/analytics_state.h"
#include "host/auth/auth.h"
#include "host/onvif/frame.h"
#include "host/sim/events_engine.h"
#include "host/onvif/reply.h"
#include "vesk/analytics.h"
#include "vesk_server.h"

using vesk_camera::Analytics;
using vesk_camera::AnalyticsEntry;
using vesk_camera::AnalyticsParameter;
using vesk_camera::AnalyticsState;
using vesk_camera::constant;
using vesk_camera::eom;
using vesk_camera::fresh;
using vesk_camera::fresh_array;
using vesk_camera::kInvalidArgVal;
using vesk_camera::ParameterSpec;
using vesk_camera::Point;
using vesk_camera::receiver_fault;
using vesk_camera::sender_fault;
using vesk_camera::TypeSpec;

namespace vc = vesk_camera;

namespace {

// The one location both supported-types replies give; schema_locations wraps it in an array
// because the reply fields hold lists.
constexpr const char *kSchemaLocation = "http://www.onvif.org/ver10/schema/onvif.xsd";

// Counts UTF-8 characters rather than bytes by skipping continuation bytes (10xxxxxx). For "é",
// bytes 0xc3 0xa9, only 0xc3 counts, so the result is 1. The pointer must not be null; entry_of
// tests that first.
size_t characters(const char *s) {
  size_t n = 0;
  for (; *s; ++s) n += (static_cast<unsigned char>(*s) & 0xc0) != 0x80;
  return n;
}

// Gives 0 for the camera's one configuration and otherwise the fault's code, which callers return
// at once. A missing token is treated like an unknown one. Every operation that takes a token runs
// this before it looks at the state or builds a reply.
int check_configuration(struct soap *soap, const char *token) {
  if (token && !std::strcmp(token, vc::kAnalyticsConfigurationToken)) return 0;
  return sender_fault(soap, kInvalidArgVal, "ter:NoConfig", "No video analytics configuration has this token");
}

// ---- the two sides ------------------------------------------------------------

// What differs between modules and rules: their types, where they are kept,
// how many fit, and the fault subcodes.
struct Side {
  // A function rather than the list itself, so setting up kModules and kRules calls nothing; the
  // types are fetched when a request needs them.
  const std::vector<const TypeSpec *> &(*types)();
  // A pointer to member: `s.*side.list` picks the vector out of whichever state visit hands over.
  // That lets one create, modify, remove and list serve both sides without a Side holding on to
  // the state.
  std::vector<AnalyticsEntry> AnalyticsState::*list;
  // The most entries the stored list may hold in total, not the most one request may bring.
  size_t limit;
  const char *invalid, *exists, *missing, *too_many;
};
// Its address matters as well as its contents: changed() recognizes the module side by comparing
// with &kModules, so handlers must pass this very object. A copy would work on the same list but
// leave the event engine unaware.
const Side kModules = {vc::module_types, &AnalyticsState::modules, vc::kMaxAnalyticsModules,
                       "ter:InvalidModule", "ter:NameAlreadyExistent", "ter:NameNotExistent", "ter:TooManyModules"};
const Side kRules = {vc::rule_types, &AnalyticsState::rules, vc::kMaxRules,
                     "ter:InvalidRule", "ter:RuleAlreadyExistent", "ter:RuleNotExistent", "ter:TooManyRules"};

// The canonical text of a parameter value, none when the text is not of
// the parameter's type or lies outside its bounds.
std::optional<std::string> canonical(const ParameterSpec &p, const char *text) {
  // An item without a value is refused; it does not stand for the default.
  if (!text) return std::nullopt;
  const char *end = text + std::strlen(text);
  // xsd:integer and xsd:float allow a leading '+', which from_chars does not.
  const char *digits = p.kind != ParameterSpec::Kind::Choice && *text == '+' ? text + 1 : text;
  // With its '+' skipped, "+-5" would leave "-5", which from_chars accepts, so a sign after the
  // plus is refused here.
  if (digits != text && *digits == '-') return std::nullopt;
  switch (p.kind) {
    case ParameterSpec::Kind::Integer: {
      long v = 0;
      auto [at, ec] = std::from_chars(digits, end, v);
      // The whole text must be one number within inclusive bounds: "12x" stops before `end`, and a
      // number too large for long sets ec. What passes is rewritten plainly, so "+007" is kept as
      // "7".
      if (ec != std::errc() || at != end || at == digits || v < p.min || v > p.max) return std::nullopt;
      return std::to_string(v);
    }
    case ParameterSpec::Kind::Float: {
      double v = 0;
      auto [at, ec] = std::from_chars(digits, end, v);
      // from_chars also reads "inf" and "nan". The isfinite test is needed for NaN in particular,
      // as both bound comparisons are false for it and would let it through.
      if (ec != std::errc() || at != end || at == digits || !std::isfinite(v) || v < p.min || v > p.max)
        return std::nullopt;
      // Negative zero compares equal to 0, so this assignment replaces it with positive zero and
      // "-0.0" is kept as "0".
      if (v == 0) v = 0;  // no "-0"
      char out[32];
      // Without a precision, to_chars writes the shortest text that reads back as the same float,
      // so "0.10" and "+0.1" both become "0.1". The bounds were tested on the double, before this
      // narrowing.
      auto [stop, err] = std::to_chars(out, out + sizeof out, static_cast<float>(v));
      if (err != std::errc()) return std::nullopt;
      return std::string(out, stop);
    }
    case ParameterSpec::Kind::Choice:
      // Tries the '|'-separated choices one at a time, matching whole text and case. For choices
      // "a|b" and text "b", the piece "a" fails, two characters are dropped and "b" matches. At
      // the last piece `bar` is npos, so substr takes all that remains, and a mismatch there ends
      // the search.
      for (std::string_view rest = p.choices;;) {
        size_t bar = rest.find('|');
        if (rest.substr(0, bar) == text) return std::string(text);
        if (bar == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(bar + 1);
      }
    case ParameterSpec::Kind::Polyline:
    case ParameterSpec::Kind::Polygon: break;  // element items, never text
  }
  // Reached only for the two point kinds, whose values go through parse_points instead.
  return std::nullopt;
}

// A module or rule of a request as the camera keeps it: a name of at most
// kMaxAnalyticsName characters, a type of this side, and simple and element
// items within the type's description (each once, each of its kind; the
// others keep their defaults); none for anything else.
std::optional<AnalyticsEntry> entry_of(const Side &side, const struct tt__Config &c) {
  // The null and empty tests must come first, since characters() reads through the pointer. The
  // limit is in characters, so a name with accents may take more bytes than kMaxAnalyticsName.
  if (!c.Name || !*c.Name || characters(c.Name) > vc::kMaxAnalyticsName) return std::nullopt;
  const TypeSpec *type = vc::find_type(side.types(), c.Type ? c.Type : "");
  if (!type) return std::nullopt;
  AnalyticsEntry e{c.Name, type, {}};
  // Every parameter starts at its default, in the order of the type's description. From here on
  // parameters[k] belongs to type->parameters[k]; config_records relies on that pairing when it
  // writes the entry out.
  for (size_t i = 0; i < type->count; ++i) e.parameters.push_back(vc::fallback(type->parameters[i]));
  if (const struct tt__ItemList *p = c.Parameters) {
    std::vector<bool> seen(type->count);
    // The parameter an item names, once: type->count for none.
    auto take = [&](const char *name, bool element) {
      size_t k = 0;
      while (k < type->count && !(name && !std::strcmp(name, type->parameters[k].name))) ++k;
      // One sentinel covers an unknown or absent name, a name already used, and an item of the
      // wrong kind, such as a polygon parameter sent as a simple item. This keeps the point kinds
      // away from canonical().
      if (k == type->count || seen[k] || type->parameters[k].element() != element) return type->count;
      seen[k] = true;
      return k;
    };
    // A count without its array is refused before the loops index it. Absent lists have count 0
    // and pass, leaving the defaults in place.
    if ((p->__sizeSimpleItem > 0 && !p->SimpleItem) || (p->__sizeElementItem > 0 && !p->ElementItem))
      return std::nullopt;
    for (int i = 0; i < p->__sizeSimpleItem; ++i) {
      const struct _tt__ItemList_SimpleItem &item = p->SimpleItem[i];
      size_t k = take(item.Name, false);
      if (k == type->count) return std::nullopt;
      std::optional<std::string> v = canonical(type->parameters[k], item.Value);
      if (!v) return std::nullopt;
      e.parameters[k].value = std::move(*v);
    }
    for (int i = 0; i < p->__sizeElementItem; ++i) {
      const struct _tt__ItemList_ElementItem &item = p->ElementItem[i];
      size_t k = take(item.Name, true);
      // The tests run left to right, so parameters[k] below is only reached with a valid k and
      // with content to parse.
      if (k == type->count || !item.__any) return std::nullopt;
      std::optional<std::vector<Point>> points = vc::parse_points(type->parameters[k], item.__any);
      if (!points) return std::nullopt;
      e.parameters[k].points = std::move(*points);
    }
  }
  // Runs last, and also when the request has no Parameters at all, because it judges the values
  // together: those given and the defaults that fill the gaps. A type without such a rule leaves
  // the pointer null.
  if (type->consistent && !type->consistent(e.parameters)) return std::nullopt;
  return e;
}

// The request's modules or rules, or the fault (in *rc) for the first one
// that is not valid or a name given twice (`twice`: the subcode for that).
std::optional<std::vector<AnalyticsEntry>> entries_of(struct soap *soap, const Side &side, int n,
                                                      const struct tt__Config *configs, const char *twice,
                                                      int *rc) {
  // Nothing here reads or changes the stored configuration, so a bad entry anywhere in the request
  // ends it before any change. A count of 0 gives an empty list, which is a success and not a
  // fault.
  std::vector<AnalyticsEntry> out;
  for (int i = 0; i < n; ++i) {
    // A positive count with no array is reported as an invalid entry instead of being
    // dereferenced.
    std::optional<AnalyticsEntry> e = configs ? entry_of(side, configs[i]) : std::nullopt;
    if (!e) {
      *rc = sender_fault(soap, kInvalidArgVal, side.invalid, "Not a configuration the device accepts");
      return std::nullopt;
    }
    // Duplicates within the request have to be found here: create() compares names only with the
    // stored list, so two new entries of one name would both be added.
    for (const AnalyticsEntry &seen : out) {
      if (seen.name == e->name) {
        *rc = sender_fault(soap, kInvalidArgVal, twice, "A name is given twice");
        return std::nullopt;
      }
    }
    out.push_back(std::move(*e));
  }
  return out;
}

// The pointer leads into the vector and is good only until the list grows, shrinks or goes away.
// Callers use it inside the visit callback that supplied the list.
AnalyticsEntry *named(std::vector<AnalyticsEntry> &list, std::string_view name) {
  for (AnalyticsEntry &e : list)
    if (e.name == name) return &e;
  return nullptr;
}

// What a visit callback reports about a change. The callback only decides; the fault is made by
// fault_of after visit has returned.
enum class Outcome { Done, Exists, Missing, TooMany, Invalid };

int fault_of(struct soap *soap, const Side &side, Outcome o) {
  switch (o) {
    case Outcome::Exists: return sender_fault(soap, kInvalidArgVal, side.exists, "The name exists already");
    case Outcome::Missing: return sender_fault(soap, kInvalidArgVal, side.missing, "No configuration has this name");
    // The only receiver fault among these: the request itself is valid, but the camera has no
    // space for it.
    case Outcome::TooMany: return receiver_fault(soap, "ter:Action", side.too_many, "No room for more");
    case Outcome::Invalid:
      return sender_fault(soap, kInvalidArgVal, side.invalid, "Not a configuration the device accepts");
    case Outcome::Done: break;
  }
  return 0;
}

// After a change of the modules, the event engine looks at the cell motion
// module again.
int changed(const Side &side) {
  // Compares identity, not contents. Rule changes pass through without a call, and the call comes
  // after visit has returned, when the new modules are in place.
  if (&side == &kModules) vc::analytics_changed();
  return SOAP_OK;
}

// Checks go from the token to the entries on their own, then to their fit with the stored list. In
// the last step a name conflict is reported ahead of a lack of room.
int create(struct soap *soap, const Side &side, const char *token, int n, const struct tt__Config *configs) {
  if (int e = check_configuration(soap, token)) return e;
  int rc = 0;
  std::optional<std::vector<AnalyticsEntry>> add = entries_of(soap, side, n, configs, side.exists, &rc);
  if (!add) return rc;
  Outcome o = Analytics::instance().visit([&](AnalyticsState &s) {
    std::vector<AnalyticsEntry> &list = s.*side.list;
    // All names are tested before the first push_back, so a single clash leaves the stored list as
    // it was.
    for (const AnalyticsEntry &e : *add)
      if (named(list, e.name)) return Outcome::Exists;
    // Counts the whole batch: with one place left, a request for two entries adds neither.
    if (list.size() + add->size() > side.limit) return Outcome::TooMany;
    for (AnalyticsEntry &e : *add) list.push_back(std::move(e));
    return Outcome::Done;
  });
  if (o != Outcome::Done) return fault_of(soap, side, o);
  return changed(side);
}

int modify(struct soap *soap, const Side &side, const char *token, int n, const struct tt__Config *configs) {
  if (int e = check_configuration(soap, token)) return e;
  // A name that no configuration has is the missing-name fault even when
  // its type or parameters are not valid either.
  bool missing = Analytics::instance().visit([&](AnalyticsState &s) {
    // An entry without a name counts as missing. A null array is passed over here and left to
    // entries_of, which answers with the invalid-entry fault.
    for (int i = 0; configs && i < n; ++i)
      if (!configs[i].Name || !named(s.*side.list, configs[i].Name)) return true;
    return false;
  });
  if (missing) return fault_of(soap, side, Outcome::Missing);
  int rc = 0;
  // In a modification an existing name is expected, so a repeated one gets the side's invalid
  // subcode and not the "exists" one that create() passes.
  std::optional<std::vector<AnalyticsEntry>> change = entries_of(soap, side, n, configs, side.invalid, &rc);
  if (!change) return rc;
  Outcome o = Analytics::instance().visit([&](AnalyticsState &s) {
    std::vector<AnalyticsEntry> &list = s.*side.list;
    // Names are looked up again because this is a separate visit: another request may have deleted
    // an entry since the first one. The loop finishes before anything is written, so a refusal
    // changes no entry.
    for (const AnalyticsEntry &e : *change) {
      const AnalyticsEntry *have = named(list, e.name);
      if (!have) return Outcome::Missing;
      // Types are compared by the address of their description, not by name.
      if (have->type != e.type) return Outcome::Invalid;  // a type is never changed
    }
    // Replaces the full parameter set. A parameter the request leaves out therefore returns to its
    // default and does not keep its earlier value. The result of named() needs no test, as the
    // loop above found every name.
    for (AnalyticsEntry &e : *change) named(list, e.name)->parameters = std::move(e.parameters);
    return Outcome::Done;
  });
  if (o != Outcome::Done) return fault_of(soap, side, o);
  return changed(side);
}

int remove(struct soap *soap, const Side &side, const char *token, int n, char *const *names) {
  if (int e = check_configuration(soap, token)) return e;
  Outcome o = Analytics::instance().visit([&](AnalyticsState &s) {
    std::vector<AnalyticsEntry> &list = s.*side.list;
    // Checks every name before erasing any, so one unknown name means nothing is deleted.
    for (int i = 0; i < n; ++i)
      if (!names || !names[i] || !named(list, names[i])) return Outcome::Missing;
    // A name listed twice is no error: both copies passed the check while the entry was still
    // there, and the second erase finds nothing. `names` cannot be null here unless n is 0,
    // because the check above would have returned.
    for (int i = 0; i < n; ++i) std::erase_if(list, [&](const AnalyticsEntry &e) { return e.name == names[i]; });
    return Outcome::Done;
  });
  if (o != Outcome::Done) return fault_of(soap, side, o);
  return changed(side);
}

// Modules or rules as tt:Config records: simple items with their canonical
// text, element items written afresh from their points.
bool config_records(struct soap *soap, const std::vector<AnalyticsEntry> &list, int *size,
                    struct tt__Config **out) {
  *size = 0;
  *out = nullptr;
  // No entries is a success, with size 0 and a null array, so callers can take false to mean out
  // of memory.
  if (list.empty()) return true;
  auto *configs = fresh_array<struct tt__Config>(soap, list.size());
  if (!configs) return false;
  // *size and *out are filled in only after this loop, so running out of memory part way leaves an
  // empty result and not half-written records.
  for (size_t i = 0; i < list.size(); ++i) {
    const AnalyticsEntry &e = list[i];
    struct tt__Config &c = configs[i];
    size_t elements = 0;
    // element() adds 0 or 1, which gives the exact array sizes before anything is allocated.
    for (size_t k = 0; k < e.parameters.size(); ++k) elements += e.type->parameters[k].element();
    const size_t simples = e.parameters.size() - elements;
    auto *params = fresh<struct tt__ItemList>(soap);
    auto *simple = simples ? fresh_array<struct _tt__ItemList_SimpleItem>(soap, simples) : nullptr;
    auto *element = elements ? fresh_array<struct _tt__ItemList_ElementItem>(soap, elements) : nullptr;
    // A null array is a failure only where items were wanted. The name goes through vc::text
    // because it belongs to the caller's local copy of the list, which is gone by the time the
    // reply is written.
    if (!params || (simples && !simple) || (elements && !element) || !(c.Name = vc::text(soap, e.name)))
      return false;
    c.Type = constant(e.type->type);
    for (size_t k = 0; k < e.parameters.size(); ++k) {
      const ParameterSpec &spec = e.type->parameters[k];
      if (spec.element()) {
        // The size field doubles as the next free index, which relies on fresh() handing out
        // zeroed counters. For parameters simple, element, simple, the simple ones land at 0 and 1
        // and the element one at 0, leaving sizes 2 and 1.
        struct _tt__ItemList_ElementItem &item = element[params->__sizeElementItem++];
        item.Name = constant(spec.name);
        if (!(item.__any = vc::text(soap, vc::points_xml(spec, e.parameters[k].points)))) return false;
      } else {
        struct _tt__ItemList_SimpleItem &item = simple[params->__sizeSimpleItem++];
        item.Name = constant(spec.name);
        if (!(item.Value = vc::text(soap, e.parameters[k].value))) return false;
      }
    }
    params->SimpleItem = simple;
    params->ElementItem = element;
    c.Parameters = params;
  }
  *size = static_cast<int>(list.size());
  *out = configs;
  return true;
}

// The configured modules or rules.
int list(struct soap *soap, const Side &side, const char *token, int *size, struct tt__Config **out) {
  if (int e = check_configuration(soap, token)) return e;
  // The lambda returns the vector by value, so the records are built from a private copy after
  // visit has ended.
  std::vector<AnalyticsEntry> copy = Analytics::instance().visit([&](AnalyticsState &s) { return s.*side.list; });
  if (!config_records(soap, copy, size, out)) return eom(soap);
  return SOAP_OK;
}

// ---- descriptions -----------------------------------------------------------------

struct Item {
  const char *name, *type;
};

// Null means out of memory. For n of 0 the array may be null, and the result is a description with
// no simple items.
struct tt__ItemListDescription *items(struct soap *soap, const Item *list, size_t n) {
  auto *d = fresh<struct tt__ItemListDescription>(soap);
  auto *simple = fresh_array<struct _tt__ItemListDescription_SimpleItemDescription>(soap, n);
  if (!d || (n && !simple)) return nullptr;
  for (size_t i = 0; i < n; ++i) simple[i].Name = constant(list[i].name), simple[i].Type = constant(list[i].type);
  d->__sizeSimpleItemDescription = static_cast<int>(n);
  d->SimpleItemDescription = simple;
  return d;
}

// The event the cell motion module raises (host/sim/events_engine.cpp): its
// source names the video source configuration, the analytics configuration
// and the module; its data says whether there is motion.
bool motion_messages(struct soap *soap, struct tt__ConfigDescription *d) {
  static constexpr Item kSource[] = {{"VideoSourceConfigurationToken", "tt:ReferenceToken"},
                                     {"VideoAnalyticsConfigurationToken", "tt:ReferenceToken"},
                                     {"Rule", "xsd:string"}};
  static constexpr Item kData[] = {{"IsMotion", "xsd:boolean"}};
  auto *m = fresh<struct _tt__ConfigDescription_Messages>(soap);
  // IsProperty is held by pointer, so its value needs a record of its own that lasts as long as
  // the reply.
  auto *is_property = fresh<enum xsd__boolean>(soap);
  if (!m || !is_property) return false;
  *is_property = xsd__boolean__true_;
  m->IsProperty = is_property;
  m->ParentTopic = constant(vc::kCellMotionTopic);
  if (!(m->Source = items(soap, kSource, std::size(kSource))) || !(m->Data = items(soap, kData, std::size(kData))))
    return false;
  d->__sizeMessages = 1;
  d->Messages = m;
  return true;
}

// One description per type, its parameters exactly those entry_of accepts:
// the simple items, then the element items.
struct tt__ConfigDescription *descriptions(struct soap *soap, const std::vector<const TypeSpec *> &types) {
  auto *out = fresh_array<struct tt__ConfigDescription>(soap, types.size());
  if (!out) return nullptr;
  for (size_t i = 0; i < types.size(); ++i) {
    const TypeSpec &t = *types[i];
    // These two vectors are scratch space that ends with each turn of the loop; only the name and
    // type pointers taken from the description go into the reply.
    std::vector<Item> simple;
    std::vector<const ParameterSpec *> element;
    for (size_t k = 0; k < t.count; ++k) {
      if (t.parameters[k].element())
        element.push_back(&t.parameters[k]);
      else
        simple.push_back({t.parameters[k].name, t.parameters[k].type});
    }
    // The type's name goes into Name here. It is the text a client sends back as Type when it
    // creates an entry.
    out[i].Name = constant(t.type);
    if (!(out[i].Parameters = items(soap, simple.data(), simple.size()))) return nullptr;
    if (!element.empty()) {
      auto *d = fresh_array<struct _tt__ItemListDescription_ElementItemDescription>(soap, element.size());
      if (!d) return nullptr;
      for (size_t k = 0; k < element.size(); ++k) d[k].Name = constant(element[k]->name), d[k].Type = constant(element[k]->type);
      out[i].Parameters->__sizeElementItemDescription = static_cast<int>(element.size());
      out[i].Parameters->ElementItemDescription = d;
    }
    // Recognized by address: only this one description gets Messages, and the others leave the
    // field as allocated.
    if (&t == &vc::kCellMotionEngine && !motion_messages(soap, &out[i])) return nullptr;
  }
  return out;
}

// Returns an array of one, or null when out of memory. The length is not returned, so both callers
// set their size field to 1 themselves.
char **schema_locations(struct soap *soap) {
  auto **out = fresh_array<char *>(soap, 1);
  if (out) out[0] = constant(kSchemaLocation);
  return out;
}

}  // namespace

namespace vesk_camera {

bool analytics_configuration_record(struct soap *soap, int use_count, struct tt__VideoAnalyticsConfiguration *out) {
  // Copies the whole state in one visit, so the modules and rules in the record belong to the same
  // moment.
  AnalyticsState copy = Analytics::instance().visit([](AnalyticsState &s) { return s; });
  auto *engine = fresh<struct tt__AnalyticsEngineConfiguration>(soap);
  auto *rules = fresh<struct tt__RuleEngineConfiguration>(soap);
  if (!engine || !rules || !config_records(soap, copy.modules, &engine->__sizeAnalyticsModule, &engine->AnalyticsModule) ||
      !config_records(soap, copy.rules, &rules->__sizeRule, &rules->Rule))
    return false;
  // `out` is first touched here, once everything that can fail has succeeded; after a false return
  // it is unchanged.
  out->Name = constant(kAnalyticsConfigurationName);
  out->UseCount = use_count;
  out->token = constant(kAnalyticsConfigurationToken);
  out->AnalyticsEngineConfiguration = engine;
  out->RuleEngineConfiguration = rules;
  return true;
}

}  // namespace vesk_camera

VESK_HANDLER(__tanae__GetServiceCapabilities, request, response) {
  auto *c = fresh<struct tan__Capabilities>(soap);
  auto *yes = fresh<enum xsd__boolean>(soap);
  auto *no = fresh<enum xsd__boolean>(soap);
  if (!c || !yes || !no) return eom(soap);
  *yes = xsd__boolean__true_, *no = xsd__boolean__false_;
  // RuleSupport and AnalyticsModuleSupport point to the same value, so writing through one would
  // change the other. Give a field its own record before making it vary.
  c->RuleSupport = yes, c->AnalyticsModuleSupport = yes, c->CellBasedSceneDescriptionSupported = no;
  response->Capabilities = c;
  return SOAP_OK;
}

VESK_HANDLER(__tanae__GetSupportedAnalyticsModules, request, response) {
  if (int e = check_configuration(soap, request->ConfigurationToken)) return e;
  auto *s = fresh<struct tt__SupportedAnalyticsModules>(soap);
  // Each part is tested as it is made, and the response gets the record only when it is complete.
  if (!s || !(s->AnalyticsModuleContentSchemaLocation = schema_locations(soap)) ||
      !(s->AnalyticsModuleDescription = descriptions(soap, vc::module_types())))
    return eom(soap);
  s->__sizeAnalyticsModuleContentSchemaLocation = 1;
  // Taken from the same list that descriptions() walked, so the count matches the array's length.
  s->__sizeAnalyticsModuleDescription = static_cast<int>(vc::module_types().size());
  response->SupportedAnalyticsModules = s;
  return SOAP_OK;
}

VESK_HANDLER(__tanae__CreateAnalyticsModules, request, response) {
  return create(soap, kModules, request->ConfigurationToken, request->__sizeAnalyticsModule, request->AnalyticsModule);
}

VESK_HANDLER(__tanae__DeleteAnalyticsModules, request, response) {
  return remove(soap, kModules, request->ConfigurationToken, request->__sizeAnalyticsModuleName,
                request->AnalyticsModuleName);
}

VESK_HANDLER(__tanae__GetAnalyticsModules, request, response) {
  // With no modules configured this succeeds with size 0 and a null array.
  return list(soap, kModules, request->ConfigurationToken, &response->__sizeAnalyticsModule, &response->AnalyticsModule);
}

VESK_HANDLER(__tanae__ModifyAnalyticsModules, request, response) {
  return modify(soap, kModules, request->ConfigurationToken, request->__sizeAnalyticsModule, request->AnalyticsModule);
}

VESK_HANDLER(__tanre__GetSupportedRules, request, response) {
  if (int e = check_configuration(soap, request->ConfigurationToken)) return e;
  auto *s = fresh<struct tt__SupportedRules>(soap);
  if (!s || !(s->RuleContentSchemaLocation = schema_locations(soap)) ||
      !(s->RuleDescription = descriptions(soap, vc::rule_types())))
    return eom(soap);
  s->__sizeRuleContentSchemaLocation = 1;
  s->__sizeRuleDescription = static_cast<int>(vc::rule_types().size());
  response->SupportedRules = s;
  return SOAP_OK;
}

VESK_HANDLER(__tanre__CreateRules, request, response) {
  // Names are compared only within the rules, so a rule may carry the same name as a module.
  return create(soap, kRules, request->ConfigurationToken, request->__sizeRule, request->Rule);
}

VESK_HANDLER(__tanre__DeleteRules, request, response) {
  return remove(soap, kRules, request->ConfigurationToken, request->__sizeRuleName, request->RuleName);
}

VESK_HANDLER(__tanre__GetRules, request, response) {
  return list(soap, kRules, request->ConfigurationToken, &response->__sizeRule, &response->Rule);
}

VESK_HANDLER(__tanre__ModifyRules, request, response) {
  // Passing kRules also means the event engine is not told of the change.
  return modify(soap, kRules, request->ConfigurationToken, request->__sizeRule, request->Rule);
}

