// SPDX-License-Identifier: MIT
// Operations a host adds beyond the dispatch table: declared, described and
// registered through the public headers alone, dispatched only where the
// table takes nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/dispatch_table.h"
#include "support/fixture.h"
#include "vesk/describe.hpp"
#include "vesk/extension.h"
#include "vesk/tt.h"

// ---- the host's declarations, as a host header would write them ----------

/* A thing: a position (a library record), a count and a token. */
#define VESK_FIELDS_x__Thing(F)                   \
  F(Position, REC, PTR, 0, EL,   tt__PTZVector)   \
  F(Count,    INT, VAL, 1, EL,   0)               \
  F(token,    STR, VAL, 0, ATTR, 0)
#define VESK_FIELDS__x__Frob(F)      \
  F(Name,  TOKEN, VAL, 1, EL, 0)     \
  F(Thing, REC,   ARR, 0, EL, x__Thing)
#define VESK_FIELDS__x__FrobResponse(F) \
  F(Thing, REC, ARR, 0, EL, x__Thing)   \
  F(Echo,  STR, VAL, 1, EL, 0)
/* A response larger than the skeleton's own buffer. */
#define VESK_X_WIDE(F, n) F(V##n, U64, VAL, 1, EL, 0)
#define VESK_FIELDS__x__Wide(F)
#define VESK_FIELDS__x__WideResponse(F)                                                      \
  VESK_X_WIDE(F, 0) VESK_X_WIDE(F, 1) VESK_X_WIDE(F, 2) VESK_X_WIDE(F, 3) VESK_X_WIDE(F, 4)   \
  VESK_X_WIDE(F, 5) VESK_X_WIDE(F, 6) VESK_X_WIDE(F, 7) VESK_X_WIDE(F, 8) VESK_X_WIDE(F, 9)   \
  VESK_X_WIDE(F, 10) VESK_X_WIDE(F, 11) VESK_X_WIDE(F, 12) VESK_X_WIDE(F, 13)                 \
  VESK_X_WIDE(F, 14) VESK_X_WIDE(F, 15) VESK_X_WIDE(F, 16) VESK_X_WIDE(F, 17)                 \
  VESK_X_WIDE(F, 18) VESK_X_WIDE(F, 19) VESK_X_WIDE(F, 20) VESK_X_WIDE(F, 21)                 \
  VESK_X_WIDE(F, 22) VESK_X_WIDE(F, 23) VESK_X_WIDE(F, 24) VESK_X_WIDE(F, 25)                 \
  VESK_X_WIDE(F, 26) VESK_X_WIDE(F, 27) VESK_X_WIDE(F, 28) VESK_X_WIDE(F, 29)                 \
  VESK_X_WIDE(F, 30) VESK_X_WIDE(F, 31) VESK_X_WIDE(F, 32) VESK_X_WIDE(F, 33)
/* Answers every table row's request, for the test that the table wins. */
#define VESK_FIELDS__x__Trap(F)
#define VESK_FIELDS__x__TrapResponse(F)

#define X_RECORDS(X) X(x__Thing)
#define X_OPERATIONS(X) X(x, Frob) X(x, Wide) X(x, Trap)

#define VESK_DECLARE_RECORDS X_RECORDS
#define VESK_DECLARE_OPERATIONS X_OPERATIONS
#include "vesk/declare.h"

// ---- the host's one C++ file: tables and skeletons -------------------------

VESK_COMMON_EXPORTED(VESK_LIBRARY_RECORD)
VESK_DESC_DECL(x__Thing)
X_RECORDS(VESK_DESCRIBE)
VESK_DESCRIBE(_x__Frob)
VESK_DESCRIBE(_x__FrobResponse)
VESK_DESCRIBE(_x__Wide)
VESK_DESCRIBE(_x__WideResponse)
VESK_DESCRIBE(_x__Trap)
VESK_DESCRIBE(_x__TrapResponse)
X_OPERATIONS(VESK_EXTENSION_SKELETON)

using namespace vesk_test;

namespace {

const std::string kX = "urn:test:x";
const std::string kFrobAction = kX + "/Frob";
int trap_calls = 0;
int frob_result = 0;

}  // namespace

extern "C" int __x__Frob(struct soap *soap, struct _x__Frob *rq, struct _x__FrobResponse *rs) {
  last_operation = "x:Frob";
  if (frob_result) return soap_sender_fault(soap, "frob refused", nullptr);
  rs->Echo = rq ? rq->Name : const_cast<char *>("(none)");
  if (rq) {
    rs->__sizeThing = rq->__sizeThing;
    rs->Thing = rq->Thing;
  }
  return 0;
}

extern "C" int __x__Wide(struct soap *, struct _x__Wide *, struct _x__WideResponse *rs) {
  last_operation = "x:Wide";
  rs->V0 = 1;
  rs->V33 = 0x123456789ull;
  return 0;
}

extern "C" int __x__Trap(struct soap *, struct _x__Trap *, struct _x__TrapResponse *) {
  ++trap_calls;
  last_operation = "x:Trap";
  return 0;
}

namespace {

static_assert(sizeof(struct _x__WideResponse) > 256);

const struct VeskExtension kRows[] = {
    {"x:Frob", kFrobAction.c_str(), "urn:test:x/FrobToo", soap_serve___x__Frob},
    {"x:Wide", nullptr, nullptr, soap_serve___x__Wide},  // by element alone
};

void with_rows(struct soap *soap) { ASSERT_EQ(VeskOnvif_set_extensions(soap, kRows, 2), SOAP_OK); }

// ---- the table is consulted first, and alone where it matches --------------

struct TableRow {
  const char *element;
  const char *action;  // below the ONVIF root; null for the event rows
  const char *action2;
};
#define X_TEST_OP_ROW(row, infix, op, element, a1, a2) {element, a1, a2},
#define X_TEST_EV_ROW(row, infix, op, element) {element, nullptr, nullptr},
constexpr TableRow kTable[] = {VESK_DISPATCH_TABLE(X_TEST_OP_ROW, X_TEST_EV_ROW)};
#undef X_TEST_OP_ROW
#undef X_TEST_EV_ROW

// Trap rows naming every element and action of the table: were any of them
// consulted before the table, some request below would reach it.
std::vector<std::string> trap_strings;
std::vector<struct VeskExtension> trap_rows() {
  trap_strings.clear();
  trap_strings.reserve(3 * std::size(kTable));
  std::vector<struct VeskExtension> rows;
  for (const TableRow &t : kTable) {
    trap_strings.push_back(t.action ? kRoot + t.action : "");
    const char *a1 = t.action ? trap_strings.back().c_str() : nullptr;
    trap_strings.push_back(t.action2 ? kRoot + t.action2 : "");
    const char *a2 = t.action2 ? trap_strings.back().c_str() : nullptr;
    rows.push_back({t.element, a1, a2, soap_serve___x__Trap});
  }
  return rows;
}

constexpr const char kXmlns[] =
    " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
    " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\""
    " xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\""
    " xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\""
    " xmlns:tmd=\"http://www.onvif.org/ver10/deviceIO/wsdl\""
    " xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\""
    " xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\""
    " xmlns:tan=\"http://www.onvif.org/ver20/analytics/wsdl\""
    " xmlns:tse=\"http://www.onvif.org/ver10/search/wsdl\""
    " xmlns:trp=\"http://www.onvif.org/ver10/replay/wsdl\""
    " xmlns:trv=\"http://www.onvif.org/ver10/receiver/wsdl\""
    " xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\"";

std::string empty_element(const char *qname) { return std::string("<") + qname + kXmlns + "/>"; }

class Extensions : public Served {};

TEST_F(Extensions, EveryTableRowAnswersAsWithoutThem) {
  std::vector<struct VeskExtension> traps = trap_rows();
  trap_calls = 0;
  auto registered = [&](struct soap *soap) {
    ASSERT_EQ(VeskOnvif_set_extensions(soap, traps.data(), traps.size()), SOAP_OK);
  };
  int compared = 0;
  for (const TableRow &t : kTable) {
    std::vector<std::pair<std::string, std::string>> forms = {{"element", ""}};
    if (t.action) forms.push_back({"action", kRoot + t.action});
    if (t.action2) forms.push_back({"second action", kRoot + t.action2});
    // The action of a row with the element of another: the reader's fault
    // must stay the table's.
    if (t.action) forms.push_back({"action, other element", kRoot + t.action});
    for (const auto &[form, action] : forms) {
      SCOPED_TRACE(std::string(t.element) + " by " + form);
      std::string body = form == "action, other element" ? empty_element("tds:NoSuchRequest") : empty_element(t.element);
      for (bool v12 : {true, false}) {
        std::string http = v12 ? soap12(body, action) : soap11(body, action);
        reset_handlers();
        Result plain = exchange(http);
        const std::string plain_op(last_operation.data(), last_operation.size());
        reset_handlers();
        Result with = exchange(http, {.setup = registered});
        EXPECT_EQ(with.rc, plain.rc);
        EXPECT_EQ(with.error, plain.error);
        EXPECT_EQ(last_operation, plain_op);
        EXPECT_EQ(with.response, plain.response);
        ++compared;
      }
    }
  }
  EXPECT_EQ(trap_calls, 0);
  EXPECT_GT(compared, 4 * 163);
}

// ---- what the extension rows take ---------------------------------------------

struct Case {
  const char *name;
  std::string action;  // "" = none
  std::string body;
  const char *operation;  // handler reached, "" = none
  int error;
  const char *answer;  // in the response body, when answered
};
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class ExtensionDispatch : public Served, public ::testing::WithParamInterface<Case> {};

TEST_P(ExtensionDispatch, ReachesTheRow) {
  const Case &c = GetParam();
  for (bool v12 : {true, false}) {
    SCOPED_TRACE(v12 ? "SOAP 1.2" : "SOAP 1.1");
    last_operation.clear();
    Result r = exchange(v12 ? soap12(c.body, c.action) : soap11(c.body, c.action), {.setup = with_rows});
    EXPECT_EQ(last_operation, c.operation) << r.response;
    EXPECT_EQ(r.error, c.error) << r.response;
    EXPECT_EQ(count(r.response, "HTTP/1.1 "), 1) << r.response;
    if (!c.error) {
      EXPECT_NE(r.response.find(c.answer), std::string::npos) << r.response;
    }
  }
}

const std::string kFrob = "<x:Frob xmlns:x=\"urn:test:x\"><x:Name>N1</x:Name></x:Frob>";
INSTANTIATE_TEST_SUITE_P(
    Rows, ExtensionDispatch,
    ::testing::Values(
        Case{"ByElement", "", kFrob, "x:Frob", 0, "<x:Echo>N1</x:Echo>"},
        Case{"ByElementOtherPrefix", "", "<y:Frob xmlns:y=\"urn:test:x\"><y:Name>N2</y:Name></y:Frob>", "x:Frob", 0,
             "<x:Echo>N2</x:Echo>"},
        Case{"ByAction", kFrobAction, kFrob, "x:Frob", 0, "<x:Echo>N1</x:Echo>"},
        Case{"BySecondAction", "urn:test:x/FrobToo", kFrob, "x:Frob", 0, "<x:Echo>N1</x:Echo>"},
        // As in the table: with an action, the action alone decides.
        Case{"UnknownActionKnownElement", kX + "/Other", kFrob, "", SOAP_NO_METHOD, ""},
        Case{"ActionWinsOverElement", kFrobAction, "<x:Wide xmlns:x=\"urn:test:x\"/>", "", SOAP_TAG_MISMATCH, ""},
        Case{"ElementInOtherNamespace", "", "<x:Frob xmlns:x=\"urn:test:other\"/>", "", SOAP_NO_METHOD, ""},
        // A row without action matches by element whatever the action.
        Case{"ElementOnlyRowAnyAction", kX + "/Whatever", "<x:Wide xmlns:x=\"urn:test:x\"/>", "x:Wide", 0,
             "<x:V33>4886718345</x:V33>"},
        Case{"EmptyBodyByAction", kFrobAction, "", "x:Frob", 0, "<x:Echo>(none)</x:Echo>"},
        // The table's own rows are not for the extensions to take.
        Case{"TableElement", "", "<tds:GetScopes/>", "tds:GetScopes", 0, "GetScopesResponse"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Extensions, RecordsRoundTripWithALibraryRecordInside) {
  std::string body =
      "<x:Frob xmlns:x=\"urn:test:x\"><x:Name>N</x:Name>"
      "<x:Thing token=\"a\"><x:Position><tt:PanTilt x=\"0.5\" y=\"-1\"/><tt:Zoom x=\"0.25\"/></x:Position>"
      "<x:Count>3</x:Count></x:Thing><x:Thing token=\"b\"><x:Count>4</x:Count></x:Thing></x:Frob>";
  Result r = exchange(soap12(body), {.setup = with_rows});
  ASSERT_EQ(r.rc, 0) << r.response;
  std::string b = body_of(r.response);
  EXPECT_NE(b.find("<x:Thing token=\"a\"><x:Position><tt:PanTilt x=\"0.5\" y=\"-1\"></tt:PanTilt>"
                   "<tt:Zoom x=\"0.25\"></tt:Zoom></x:Position><x:Count>3</x:Count></x:Thing>"
                   "<x:Thing token=\"b\"><x:Count>4</x:Count></x:Thing><x:Echo>N</x:Echo>"),
            std::string::npos)
      << b;
}

TEST_F(Extensions, StrictModeChecksTheirRequiredElements) {
  Result r = exchange(soap12("<x:Frob xmlns:x=\"urn:test:x\"/>"), {.strict = true, .setup = with_rows});
  EXPECT_EQ(r.error, SOAP_OCCURS) << r.response;
}

TEST_F(Extensions, HandlerFaultIsSent) {
  frob_result = 1;
  Result r = exchange(soap12(kFrob), {.setup = with_rows});
  frob_result = 0;
  EXPECT_EQ(r.error, SOAP_FAULT);
  EXPECT_NE(r.response.find("frob refused"), std::string::npos) << r.response;
}

// ---- without rows, as before ---------------------------------------------------

TEST_F(Extensions, WithoutRowsTheirRequestsFailAsAnyUnknownOne) {
  auto none = [](struct soap *) {};
  auto removed = [](struct soap *soap) {
    ASSERT_EQ(VeskOnvif_set_extensions(soap, kRows, 2), SOAP_OK);
    ASSERT_EQ(VeskOnvif_set_extensions(soap, nullptr, 0), SOAP_OK);
  };
  for (const std::string &action : {std::string(), kFrobAction}) {
    Result plain = exchange(soap12(kFrob, action), {.setup = none});
    EXPECT_EQ(plain.error, SOAP_NO_METHOD);
    Result after = exchange(soap12(kFrob, action), {.setup = removed});
    EXPECT_EQ(after.response, plain.response);
  }
}

TEST_F(Extensions, CopiesOfTheContextKeepTheRows) {
  struct soap *model = soap_new();
  ASSERT_EQ(VeskOnvif_set_extensions(model, kRows, 2), SOAP_OK);
  struct soap *copy = soap_copy(model);
  soap_free(model);
  ASSERT_NE(copy, nullptr);
  std::istringstream in(soap12(kFrob));
  std::ostringstream out;
  copy->is = &in;
  copy->os = &out;
  last_operation.clear();
  EXPECT_EQ(VeskOnvif_serve(copy), 0) << out.str();
  EXPECT_EQ(last_operation, "x:Frob");
  soap_destroy(copy);
  soap_end(copy);
  soap_free(copy);
}

}  // namespace
