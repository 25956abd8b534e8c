// SPDX-License-Identifier: MIT
// Every operation the camera serves, sent by an Administrator with request
// bodies built from the library's own field tables: every optional field
// present as a nil element (through nested records, to a bounded depth), and
// every leaf present but empty.  Whatever a peer puts there, the camera
// answers (its response or a SOAP fault) and stays up: no handler may read
// through a pointer that a nil element left null, nor trust an empty text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "c_headers/records.h"
#include "core/codec.h"
#include "host/auth/auth.h"
#include "host/sim/events_engine.h"
#include "host/sim/state.h"
#include "host/tests/dispatch_rows.h"
#include "host/tests/support.h"

extern "C" struct Namespace namespaces[];

// The library's descriptors, expanded here from the same public field lists
// by the same macros (the library keeps its own copies hidden).
#define SWEEP_ENUMS(X)                                                                                    \
  VESK_COMMON_ENUMS(X) VESK_DEVICE_ENUMS(X) VESK_CAPABILITY_ENUMS(X) VESK_NETWORK_ENUMS(X)               \
  VESK_RELAY_ENUMS(X) VESK_MEDIA_ENUMS(X) VESK_PTZ_ENUMS(X) VESK_EVENTS_ENUMS(X) VESK_RECEIVER_ENUMS(X) \
  VESK_PLUS_STORE_ENUMS(X) VESK_SEARCH_ENUMS(X) VESK_PLUS_ENUMS(X) VESK_HEADER_ENUMS(X)
#define SWEEP_DECL_OP(SVC, OP) VESK_DESC_DECL(_##SVC##__##OP) VESK_DESC_DECL(_##SVC##__##OP##Response)
#define SWEEP_DESCRIBE_OP(SVC, OP) VESK_DESCRIBE(_##SVC##__##OP) VESK_DESCRIBE(_##SVC##__##OP##Response)
#define SWEEP_ENTRY(NAME, ...) {#NAME, &vesk_desc_##NAME},
#define SWEEP_ENTRY_OP(SVC, OP) SWEEP_ENTRY(_##SVC##__##OP)

namespace sweep {
SWEEP_ENUMS(VESK_ENUM_DECL)
VESK_TEST_RECORDS(VESK_DESC_DECL)
VESK_TEST_OPERATIONS(SWEEP_DECL_OP)
SWEEP_ENUMS(VESK_DESCRIBE_ENUM)
VESK_TEST_RECORDS(VESK_DESCRIBE)
VESK_TEST_OPERATIONS(SWEEP_DESCRIBE_OP)

// Every record by its name.
const std::map<std::string, const vesk::RecordDesc *> &records() {
  static const std::map<std::string, const vesk::RecordDesc *> m = {
      VESK_TEST_RECORDS(SWEEP_ENTRY) VESK_TEST_OPERATIONS(SWEEP_ENTRY_OP)};
  return m;
}
}  // namespace sweep

namespace {

using vesk_test::Reply;
using vesk_test::Request;

using Row = vesk_test::DispatchRow;

// Operations read from another service's request element: infix:operation
// to the element.
#define SWEEP_BORROWED(SVC, OP, NS) {#SVC ":" #OP, #NS ":" #OP},
const std::map<std::string, std::string> kBorrowed = {VESK_DEVICEIO_BORROWED(SWEEP_BORROWED)};

// The element a row's skeleton reads: its own, or the borrowed one.
std::string request_element(const Row &row) {
  auto it = kBorrowed.find(std::string(row.infix) + ":" + row.op);
  return it == kBorrowed.end() ? row.element : it->second;
}

// The request record of an element: "ns:Name" is read as _ns__Name.
const vesk::RecordDesc *request_record(const std::string &element) {
  std::string name = "_" + element;
  name.replace(name.find(':'), 1, "__");
  auto it = sweep::records().find(name);
  return it == sweep::records().end() ? nullptr : it->second;
}

enum class Fill {
  Shallow,  // every optional field nil, also the records
  Deep,     // optional records present down to the depth bound, every optional value in them nil
  DeepAll,  // records present down to the depth bound, every value held by pointer or repeated nil
  Empty,    // every field present, every leaf empty
  Texts,    // every field present, every text empty and every other leaf a value the reader takes
};

bool is_text(const vesk::FieldDesc &f) {
  return f.kind == vesk::K_STR || f.kind == vesk::K_TOKEN || f.kind == vesk::K_QNAME || f.kind == vesk::K_HEX;
}
// Whether leaf f goes empty.
bool empty_leaf(const vesk::FieldDesc &f, Fill fill) {
  return fill == Fill::Empty || (fill == Fill::Texts && is_text(f));
}

// Tokens of the simulated camera after a factory default, and times it
// takes, by the element that names them, so that a request gets past its
// first checks.
const std::map<std::string_view, const char *> kCameraValues = {
    {"Timeout", "PT1S"},
    {"TerminationTime", "PT1M"},
    {"InitialTerminationTime", "PT1M"},
    {"KeepAliveTime", "PT10S"},
    {"SessionTimeout", "PT10S"},
    {"ProfileToken", "Profile_1"},
    {"tan:ConfigurationToken", "VideoAnalyticsConfig_1"},
    {"tptz:ConfigurationToken", "PTZConfiguration_1"},
    {"PTZConfigurationToken", "PTZConfiguration_1"},
    {"trt:ConfigurationToken", "VideoEncoder_1"},
    {"tvx:ConfigurationToken", "VideoEncoder_1"},
    {"VideoSourceToken", "VideoSource_1"},
    {"VideoSourceConfigurationToken", "VideoSourceConfig_1"},
    {"NodeToken", "PTZNode_1"},
    {"RelayOutputToken", "relay0"},
    {"InterfaceToken", "eth0"},
    {"OSDToken", "OSD_1"},
    {"RecordingToken", "Recording_1"},
};

// A value the reader takes for a required leaf, so that the request gets
// past its reader to the handler.
std::string plausible(const vesk::FieldDesc &f) {
  std::string_view name = f.name;
  auto known = kCameraValues.find(name);
  if (known == kCameraValues.end()) known = kCameraValues.find(name.substr(name.find(':') + 1));
  if (known != kCameraValues.end()) return known->second;
  switch (f.kind) {
    case vesk::K_INT: case vesk::K_UINT: case vesk::K_U64: case vesk::K_FLOAT: return "1";
    case vesk::K_BOOL: return "true";
    case vesk::K_ENUM: return static_cast<const vesk::EnumDesc *>(f.aux)->map[0].string;
    case vesk::K_DT: return "2026-01-01T00:00:00Z";
    case vesk::K_QNAME: return "tt:x";
    case vesk::K_HEX: return "00";
    default: return "x";
  }
}

// The fields sent nil: every one held by pointer or repeated, required or
// not, in the shallow sweep and (values only) in the deep one of them all;
// else the optional ones.
bool nil_field(const vesk::FieldDesc &f, Fill fill) {
  if (fill == Fill::Empty || fill == Fill::Texts) return false;
  bool any = fill == Fill::Shallow || (fill == Fill::DeepAll && f.kind != vesk::K_REC);
  if (any && (f.flags & (vesk::F_PTR | vesk::F_ARRAY))) return true;
  return f.min == 0;
}

constexpr const char kNil[] = " xsi:nil=\"true\"/>";

void write_element(std::string &out, const char *tag, const vesk::RecordDesc *d, Fill fill, int depth);

// One child element for field f.
void write_field(std::string &out, const vesk::FieldDesc &f, Fill fill, int depth) {
  const std::string open = std::string("<") + f.name;
  const std::string close = std::string("</") + f.name + ">";
  if (f.kind == vesk::K_REC) {
    const auto *sub = static_cast<const vesk::RecordDesc *>(f.aux);
    bool nil = nil_field(f, fill);
    bool expand = depth > 0 && (fill != Fill::Shallow || !nil);
    if (expand) write_element(out, f.name, sub, fill, depth - 1);
    else if (!nil) out += open + "/>";
    // A list gets a nil entry beside the expanded one.
    if (nil && (!expand || (f.flags & vesk::F_ARRAY))) out += open + kNil;
    return;
  }
  if (empty_leaf(f, fill)) out += open + "/>";
  else if (nil_field(f, fill)) out += open + kNil;
  else out += open + ">" + plausible(f) + close;
}

void write_element(std::string &out, const char *tag, const vesk::RecordDesc *d, Fill fill, int depth) {
  std::string attrs, text, children;
  for (const vesk::FieldDesc *f = d->fields; f->name; ++f) {
    if (f->flags & vesk::F_HIDE) continue;
    if (f->flags & vesk::F_ATTR) {
      if (f->kind == vesk::K_ANY) continue;
      if (empty_leaf(*f, fill)) attrs += std::string(" ") + f->name + "=\"\"";
      else if (f->min || fill == Fill::Texts) attrs += std::string(" ") + f->name + "=\"" + plausible(*f) + "\"";
    } else if (f->flags & vesk::F_TEXT) {
      if (!empty_leaf(*f, fill) && f->kind != vesk::K_ANY) text = plausible(*f);
    } else if (f->kind != vesk::K_ANY) {
      write_field(children, *f, fill, depth);
    }
  }
  out += std::string("<") + tag + attrs + ">" + text + children + "</" + tag + ">";
}

// The request element of a row, at the deepest nesting that keeps it well
// within the camera's body limit.
std::string request_body(const std::string &element, const vesk::RecordDesc *d, Fill fill) {
  for (int depth = 6;; --depth) {
    std::string out;
    write_element(out, element.c_str(), d, fill, depth);
    if (out.size() < 48 * 1024 || depth == 0) return out;
  }
}

// Every prefix of the camera's namespace table, declared on the Envelope.
std::string declarations() {
  std::string out;
  for (const Namespace *n = namespaces; n->id; ++n)
    if (std::string_view(n->id) != "SOAP-ENV") out += std::string(" xmlns:") + n->id + "=\"" + n->ns + "\"";
  return out;
}

class FieldSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    vesk_test::sim().events.stop();
    vesk_test::accounts().clear_users();
    vesk_test::add_user("sweeper", "Sw33p-pw");
  }
  void TearDown() override {
    vesk_test::accounts().clear_users();
    vesk_test::sim().events.stop();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  }

  Reply send(const std::string &body, const char *action, const std::string &path = "/onvif/device_service") {
    Request r;
    r.xmlns = xmlns_;
    r.path = path;
    r.header = vesk_test::digest_token("sweeper", "Sw33p-pw");
    if (action) r.http_action = std::string("http://www.onvif.org/") + action;
    vesk_test::Context c;
    c.security = true;
    c.loop = vesk_test::Loop::host;
    return vesk_test::exchange(body, r, c);
  }

  // The path of a fresh subscription for the rows that act on one.
  std::string subscription_for(const Row &row) {
    std::string_view infix = row.infix;
    const char *create = nullptr;
    if (infix == "tes_ppb") create = "<wsnt:CreatePullPoint/>";
    else if (infix == "tes_pps" || infix == "tes_psmb" || infix == "tes_sm")
      create = "<tev:CreatePullPointSubscription/>";
    if (!create) return "/onvif/device_service";
    Reply r = send(create, nullptr, "/onvif/events_service");
    EXPECT_EQ(r.status, 200) << r.body;
    std::string address = vesk_test::element(r.body, "wsa5:Address");
    size_t path = address.find("/onvif/");
    return path == std::string::npos ? "/onvif/events_service" : address.substr(path);
  }

  void expect_alive(const std::string &what) {
    Reply r = send("<tds:GetSystemDateAndTime/>", "ver10/device/wsdl/GetSystemDateAndTime");
    EXPECT_EQ(r.status, 200) << "after " << what << "\n" << r.raw.substr(0, 600);
  }

  void sweep(Fill fill) {
    // The subscriptions of the sweep before go, so that none is refused for want of room.
    vesk_test::sim().events.stop();
    for (const Row &row : vesk_test::kDispatchRows) {
      SCOPED_TRACE(std::string("row ") + std::to_string(row.row) + " " + row.element);
      const std::string element = request_element(row);
      const vesk::RecordDesc *d = request_record(element);
      ASSERT_NE(d, nullptr) << "no request record for " << element;
      std::string body = request_body(element, d, fill);
      Reply r = send(body, row.action, subscription_for(row));
      // A response, a fault, or nothing at all for a one-way Notify.
      EXPECT_TRUE(r.status == 200 || r.status == 202 || r.status == 400 || r.status == 500)
          << body.substr(0, 2000) << "\n" << r.raw.substr(0, 600);
      if (r.status != 202) {
        EXPECT_TRUE(vesk_test::has(r.body, "Envelope>")) << r.raw.substr(0, 600);
      }
      // Refused for want of rights would sweep nothing.
      EXPECT_FALSE(vesk_test::has(r.body, "NotAuthorized")) << r.raw.substr(0, 600);
      expect_alive(row.element);
    }
  }

  const std::string xmlns_ = declarations();
};

TEST_F(FieldSweep, EveryOptionalFieldNil) {
  sweep(Fill::Shallow);
  sweep(Fill::Deep);
  sweep(Fill::DeepAll);
}

TEST_F(FieldSweep, EveryLeafEmpty) {
  sweep(Fill::Empty);
  sweep(Fill::Texts);
}

}  // namespace
