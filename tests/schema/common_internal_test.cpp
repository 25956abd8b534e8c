// SPDX-License-Identifier: MIT
// The generic record reader and writer over the common records, and the
// value kinds no service record of this build uses yet (tokens).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/codec.h"
#include "schema/common.h"
#include "support/fixture.h"

using namespace vesk_test;

// A record of token fields, for the 64-character bound.
#define VESK_FIELDS_test__Tokens(F)          \
  F(Token, TOKEN, VAL, 1, EL, 0, "tt:Token") \
  F(Item,  TOKEN, ARR, 0, EL, 0, "tt:Item")
// A record of optional values held by pointer, one of each kind.
#define VESK_FIELDS_test__Optionals(F)              \
  F(Int,    INT,   PTR, 0, EL, 0, "tt:Int")         \
  F(Float,  FLOAT, PTR, 0, EL, 0, "tt:Float")       \
  F(Bool,   BOOL,  PTR, 0, EL, 0, "tt:Bool")        \
  F(Type,   ENUM,  PTR, 0, EL, tt__IPType, "tt:Type") \
  F(When,   DT,    PTR, 0, EL, 0, "tt:When")        \
  F(Text,   STR,   PTR, 0, EL, 0, "tt:Text")        \
  F(Name,   QNAME, PTR, 0, EL, 0, "tt:Name")        \
  F(Range,  REC,   PTR, 0, EL, tt__IntRange, "tt:Range")
// The records to declare, each with its tag. A type listed here needs a VESK_FIELDS_ table of the
// same name above. An ARR field such as Item is used below together with a count, __sizeItem.
#define TOKEN_RECORDS(X) X(test__Tokens, "tt:Tokens") X(test__Optionals, "tt:Optionals")
// Has to be defined before vesk/declare.h is included, since the header works from this list.
#define VESK_DECLARE_RECORDS TOKEN_RECORDS
#include "vesk/declare.h"
// The descriptor vesk_desc_test__Tokens that the tests pass to the reader goes with this line; the
// tag repeats the one in the list above and must be kept equal to it.
VESK_DESCRIBE(test__Tokens, "tt:Tokens")
VESK_DESCRIBE(test__Optionals, "tt:Optionals")

namespace {

// A plain char array, so it cannot be added to a string literal with +; one operand has to be
// turned into a std::string first, as el and the WrongXsiType case do.
const char kNs[] = " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:x=\"urn:test:x\"";

// Read `xml` (one element named tag) as record d.
void *read(Context &ctx, const char *tag, const vesk::RecordDesc &d) {
  // Reading needs a context that has begun; if that fails the result is null, and run_reads looks
  // at the error in the context.
  if (ctx.begin()) return nullptr;
  return vesk::read_record(ctx.soap, tag, nullptr, &d, d.type, false);
}

// Uses a context of its own, apart from the one a record was read with. The output is fetched
// after soap_end_send because that call flushes what is still buffered. rec may be null. The check
// is an EXPECT since ASSERT cannot be used in a function that returns a value.
std::string write(const char *tag, const void *rec, const vesk::RecordDesc &d) {
  Context ctx;
  soap_begin_send(ctx.soap);
  EXPECT_EQ(vesk::write_record(ctx.soap, tag, -1, rec, &d, ""), 0);
  soap_end_send(ctx.soap);
  return ctx.output();
}

template <typename T>
struct ReadCase {
  const char *name;
  std::string xml;
  bool strict;
  int error;
  // Called when error is 0 and a record came back, so it may be nullptr for the failing cases. For
  // a successful case it has to be set: calling an empty std::function throws.
  std::function<void(const T &)> check;
};

// T must be the type that d describes, because the reader returns a void pointer and the cast
// below is not checked.
template <typename T>
void run_reads(const char *tag, const vesk::RecordDesc &d, const std::vector<ReadCase<T>> &cases) {
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh context for each case keeps the error of one from leaking into the next.
    Context ctx(c.xml, c.strict);
    auto *rec = static_cast<T *>(read(ctx, tag, d));
    EXPECT_EQ(ctx.soap->error, c.error);
    if (c.error) {
      // A failed read must not hand out a half-filled record.
      EXPECT_EQ(rec, nullptr);
    } else if (rec) {
      c.check(*rec);
    } else {
      // Neither an error nor a record is a failure of its own; without this branch such a case
      // would pass unnoticed.
      ADD_FAILURE() << "no record";
    }
  }
}

// Gives, for tag "tt:Type" and inner "IPv4", a tt:Type element around IPv4 that declares both
// prefixes itself, so the result is a complete document.
std::string el(const char *tag, const std::string &inner) {
  return std::string("<") + tag + kNs + ">" + inner + "</" + tag + ">";
}
// Building a std::string from a null pointer is undefined, hence the substitute. It also keeps an
// absent string apart from an empty one, which the token test relies on.
std::string str(const char *s) { return s ? s : "<null>"; }

TEST(CommonRecords, IPAddress) {
  run_reads<tt__IPAddress>(
      "tt:Address", vesk_desc_tt__IPAddress,
      {
          {"AnyOrder", el("tt:Address", "<tt:IPv6Address>fe80::1</tt:IPv6Address><tt:Type>IPv6</tt:Type>"
                                        "<tt:IPv4Address>192.0.2.7</tt:IPv4Address>"),
           false, 0,
           [](const tt__IPAddress &a) {
             // Type stands between the two addresses in the input, so children are matched by name
             // and not by position.
             EXPECT_EQ(a.Type, tt__IPType__IPv6);
             EXPECT_EQ(str(a.IPv4Address), "192.0.2.7");
             EXPECT_EQ(str(a.IPv6Address), "fe80::1");
           }},
          {"SecondTypeSkipped", el("tt:Address", "<tt:Type>IPv6</tt:Type><tt:Type>IPv4</tt:Type>"), false, 0,
           [](const tt__IPAddress &a) { EXPECT_EQ(a.Type, tt__IPType__IPv6); }},
          {"SecondTypeStrict", el("tt:Address", "<tt:Type>IPv6</tt:Type><tt:Type>IPv4</tt:Type>"), true,
           SOAP_TAG_MISMATCH, nullptr},
          {"TypeMissing", el("tt:Address", "<tt:IPv4Address>1.2.3.4</tt:IPv4Address>"), false, 0,
           [](const tt__IPAddress &a) {
             // In tolerant mode a missing Type leaves the field at IPv4 without an error. The
             // strict case after this one rejects the same input with SOAP_OCCURS.
             EXPECT_EQ(a.Type, tt__IPType__IPv4);
             EXPECT_EQ(a.IPv6Address, nullptr);
           }},
          {"TypeMissingStrict", el("tt:Address", "<tt:IPv4Address>1.2.3.4</tt:IPv4Address>"), true, SOAP_OCCURS, nullptr},
          {"UnformedAddressKept", el("tt:Address", "<tt:Type>IPv4</tt:Type><tt:IPv4Address>999.x</tt:IPv4Address>"), true,
           0, [](const tt__IPAddress &a) { EXPECT_EQ(str(a.IPv4Address), "999.x"); }},
          {"UnknownType", el("tt:Address", "<tt:Type>IPv5</tt:Type>"), false, SOAP_TYPE, nullptr},
          {"ForeignChildSkipped", el("tt:Address", "<x:Zone><x:Id>3</x:Id></x:Zone><tt:Type>IPv6</tt:Type>"), false, 0,
           [](const tt__IPAddress &a) { EXPECT_EQ(a.Type, tt__IPType__IPv6); }},
          {"WrongXsiType",
           "<tt:Address" + std::string(kNs) + " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"tt:Other\">"
           "<tt:Type>IPv4</tt:Type></tt:Address>", false, SOAP_TYPE, nullptr},
      });

  // Filled in member order: Type, IPv4Address, IPv6Address. The casts are needed because the
  // fields are char pointers without const; the writer takes the record as const.
  tt__IPAddress both{tt__IPType__IPv6, const_cast<char *>("192.0.2.1"), const_cast<char *>("::1")};
  std::string out = write("tt:DNSManual", &both, vesk_desc_tt__IPAddress);
  // Both addresses are written although Type says IPv6: the writer does not choose between them.
  // The closing tag in the search string shows that nothing follows the addresses, and that its
  // name is the caller's, tt:DNSManual.
  EXPECT_NE(out.find("<tt:Type>IPv6</tt:Type><tt:IPv4Address>192.0.2.1</tt:IPv4Address>"
                     "<tt:IPv6Address>::1</tt:IPv6Address></tt:DNSManual>"),
            std::string::npos)
      << out;
}

TEST(CommonRecords, ItemListKeepsEachKindInOrder) {
  // The element item stands between the two simple items, and foreign children are placed at three
  // spots that are treated differently: under an ElementItem, under a SimpleItem and under
  // Extension.
  const std::string in = el("tt:Parameters",
                            "<tt:SimpleItem Name=\"a\" Value=\"1\"/>"
                            "<tt:ElementItem Name=\"e\"><x:Cell>5</x:Cell><x:Dropped/></tt:ElementItem>"
                            "<tt:SimpleItem Name=\"b\" Value=\"2\"><x:Ignored/></tt:SimpleItem>"
                            "<tt:Extension><x:One/><x:Two>2</x:Two></tt:Extension>");
  Context ctx(in);
  auto *list = static_cast<tt__ItemList *>(read(ctx, "tt:Parameters", vesk_desc_tt__ItemList));
  ASSERT_NE(list, nullptr) << ctx.soap->error;
  // Checked with ASSERT because the entries are indexed right after; a wrong count must stop the
  // test there.
  ASSERT_EQ(list->__sizeSimpleItem, 2);
  EXPECT_EQ(str(list->SimpleItem[0].Name), "a");
  // Index 1 is item b, so the element item in between takes no place in the simple array.
  EXPECT_EQ(str(list->SimpleItem[1].Value), "2");
  ASSERT_EQ(list->__sizeElementItem, 1);
  EXPECT_EQ(str(list->ElementItem[0].Name), "e");
  // The search leaves out the closing bracket, so attributes on the stored tag would not matter.
  EXPECT_NE(str(list->ElementItem[0].__any).find("<x:Cell"), std::string::npos);
  // An ElementItem has room for one child: the first is kept and the second is lost.
  EXPECT_EQ(str(list->ElementItem[0].__any).find("Dropped"), std::string::npos);
  ASSERT_NE(list->Extension, nullptr);
  // Extension differs from ElementItem here: both of its children are kept.
  ASSERT_EQ(list->Extension->__size, 2);

  // The list is written while the context it was read with is still in scope.
  std::string out = write("tt:Parameters", list, vesk_desc_tt__ItemList);
  size_t a = out.find("Name=\"a\""), b = out.find("Name=\"b\""), e = out.find("Name=\"e\""), x = out.find("<tt:Extension>");
  // These checks have to come before the comparisons: npos is the largest size_t, so a missing
  // item on the right-hand side would otherwise pass as "later".
  ASSERT_NE(a, std::string::npos) << out;
  ASSERT_NE(b, std::string::npos) << out;
  ASSERT_NE(e, std::string::npos) << out;
  ASSERT_NE(x, std::string::npos) << out;
  EXPECT_LT(a, b);
  // The input order was a, e, b. Each kind has its own array, so the interleaving is gone after a
  // read and a write.
  EXPECT_LT(b, e);  // simple items first, then element items
  EXPECT_LT(e, x);
  // The child of the simple item was skipped on reading and must not come back.
  EXPECT_EQ(out.find("Ignored"), std::string::npos) << out;
  EXPECT_NE(out.find("<x:Two>2</x:Two>"), std::string::npos) << out;
}

TEST(CommonRecords, PolygonPointCount) {
  // Point i gets x = i + 0.5, so three points have 0.5, 1.5 and 2.5 and each can be told from its
  // neighbours.
  auto points = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<tt:Point x=\"" + std::to_string(i) + ".5\" y=\"-1\"/>";
    return el("tt:Polygon", s);
  };
  // Strict mode demands at least three points, with 2 failing and 3 passing as the boundary.
  // Tolerant mode takes fewer, down to none.
  struct Case {
    int points;
    bool strict;
    int error;
  } cases[] = {{2, true, SOAP_OCCURS}, {0, true, SOAP_OCCURS}, {3, true, 0}, {2, false, 0}, {0, false, 0}, {5, false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + (c.strict ? " strict" : ""));
    Context ctx(points(c.points), c.strict);
    auto *p = static_cast<tt__Polygon *>(read(ctx, "tt:Polygon", vesk_desc_tt__Polygon));
    EXPECT_EQ(ctx.soap->error, c.error);
    // Nothing further to look at: run with an error there is no polygon to inspect.
    if (c.error) continue;
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->__sizePoint, c.points);
    // An empty array is a null pointer with a count of 0; leaving the loop pass here also avoids
    // index -1 below.
    if (!c.points) {
      EXPECT_EQ(p->Point, nullptr);
      continue;
    }
    // The coordinate is optional and held by pointer, so it is tested before it is read.
    ASSERT_NE(p->Point[c.points - 1].x, nullptr);
    // The last index is n - 1, and its x is (n - 1) + 0.5 = n - 0.5: for five points 4.5.
    EXPECT_FLOAT_EQ(*p->Point[c.points - 1].x, c.points - 0.5f);
    std::string out = write("tt:Polygon", p, vesk_desc_tt__Polygon);
    EXPECT_EQ(count(out, "<tt:Point "), c.points) << out;
  }
}

TEST(CommonRecords, NullOptionalRecordWritesNothing) {
  // The braces set every member to zero, so all pointers apart from Name are null in the output
  // below.
  tt__Config cfg{};
  cfg.Name = const_cast<char *>("rule");
  std::string out = write("tt:Rule", &cfg, vesk_desc_tt__Config);
  EXPECT_NE(out.find("Name=\"rule\""), std::string::npos) << out;
  EXPECT_EQ(out.find("Parameters"), std::string::npos) << out;
  // A null string leaves the attribute out altogether; it is not written as an empty one.
  EXPECT_EQ(out.find("Type="), std::string::npos) << out;
  // With no record at all even the outer element is missing, and write has already checked that
  // this counts as success.
  EXPECT_EQ(write("tt:Rule", nullptr, vesk_desc_tt__Config).find("tt:Rule"), std::string::npos);
  // In its nil-output mode the runtime writes a nil element instead.
  Context nil;
  // The mode has to be set before sending begins, and on a context built by hand, because write
  // offers no way to set it.
  soap_set_omode(nil.soap, SOAP_XML_NIL);
  soap_begin_send(nil.soap);
  EXPECT_EQ(vesk::write_record(nil.soap, "tt:Rule", -1, nullptr, &vesk_desc_tt__Config, ""), 0);
  soap_end_send(nil.soap);
  EXPECT_NE(nil.output().find("nil=\"true\""), std::string::npos) << nil.output();
}

TEST(CommonRecords, TokensAreBoundedTo64Characters) {
  // The longest accepted length and the first one beyond it.
  const std::string t64(64, 'k'), t65(65, 'k');
  run_reads<test__Tokens>(
      "tt:Tokens", vesk_desc_test__Tokens,
      {
          {"Exactly64", el("tt:Tokens", "<tt:Token>" + t64 + "</tt:Token><tt:Item>" + t64 + "</tt:Item>"), true, 0,
           [&](const test__Tokens &t) {
             // Compared in full, so a token of exactly 64 characters may not lose its last one.
             // The lambda refers to t64 by reference, which holds because run_reads calls it
             // before the test returns.
             EXPECT_EQ(str(t.Token), t64);
             ASSERT_EQ(t.__sizeItem, 1);
             // The bound applies to array entries too; the cases below try 65 characters as a
             // single value and as an entry.
             EXPECT_EQ(str(t.Item[0]), t64);
           }},
          {"Over64Strict", el("tt:Tokens", "<tt:Token>" + t65 + "</tt:Token>"), true, SOAP_LENGTH, nullptr},
          {"Over64InArrayStrict", el("tt:Tokens", "<tt:Token>a</tt:Token><tt:Item>" + t65 + "</tt:Item>"), true,
           SOAP_LENGTH, nullptr},
          {"Empty", el("tt:Tokens", "<tt:Token></tt:Token>"), true, 0,
           [](const test__Tokens &t) { EXPECT_EQ(str(t.Token), ""); }},
      });
}

}  // namespace

// An optional value sent nil, or only as a reference to another element, is
// absent: its pointer stays null, whatever its kind, and the element is
// consumed with any content it carries.
TEST(CommonRecords, NilOptionalValuesStayAbsent) {
  // One name for each field of test__Optionals. A field added to that table has to be added here
  // and in absent below, or it goes untested.
  const char *kNames[] = {"tt:Int", "tt:Float", "tt:Bool", "tt:Type", "tt:When", "tt:Text", "tt:Name", "tt:Range"};
  // Puts the same attributes and content on all eight elements. Empty content gives the short
  // form, so " href=\"#v\"" yields for the first name a self-closed tt:Int with that attribute;
  // other content gets a start and an end tag.
  auto all = [&](const std::string &attrs, const std::string &content) {
    std::string inner;
    for (const char *n : kNames)
      inner += std::string("<") + n + attrs + (content.empty() ? "/>" : ">" + content + "</" + n + ">");
    return inner;
  };
  auto absent = [](const test__Optionals &o) {
    EXPECT_EQ(o.Int, nullptr);
    EXPECT_EQ(o.Float, nullptr);
    EXPECT_EQ(o.Bool, nullptr);
    EXPECT_EQ(o.Type, nullptr);
    EXPECT_EQ(o.When, nullptr);
    EXPECT_EQ(o.Text, nullptr);
    EXPECT_EQ(o.Name, nullptr);
    EXPECT_EQ(o.Range, nullptr);
  };
  // Declared on the elements themselves, since el binds just tt and x. The leading space separates
  // it from the tag name.
  const std::string xsi = " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
  // Nil must mean absent in both modes, in either spelling of the boolean, "true" or "1".
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "tolerant");
    run_reads<test__Optionals>(
        "tt:Optionals", vesk_desc_test__Optionals,
        {
            {"Nil", el("tt:Optionals", all(xsi + " xsi:nil=\"true\"", "")), strict, 0, absent},
            {"NilOne", el("tt:Optionals", all(xsi + " xsi:nil=\"1\"", "")), strict, 0, absent},
        });
  }
  // The content would not parse as a number, a date or an enumeration value, so the expected error
  // 0 shows that it is passed over and not read. All eight elements follow one another, so each
  // has to be consumed to its end tag for the next to be found.
  run_reads<test__Optionals>(
      "tt:Optionals", vesk_desc_test__Optionals,
      {{"NilWithContent", el("tt:Optionals", all(xsi + " xsi:nil=\"true\"", "7<tt:X>8</tt:X>")), false, 0, absent}});
  // A reference (SOAP 1.1 encoding) is not followed.
  {
    // Goes without the read helper because the SOAP version must be set after begin and before the
    // record is read, and the helper does both in one go.
    Context ctx(el("tt:Optionals", all(" href=\"#v\"", "")));
    ASSERT_EQ(ctx.begin(), 0);
    // In the runtime, version 1 stands for SOAP 1.1, whose encoding uses href for references.
    ctx.soap->version = 1;
    auto *rec = static_cast<test__Optionals *>(
        vesk::read_record(ctx.soap, "tt:Optionals", nullptr, &vesk_desc_test__Optionals, "tt:Optionals", false));
    // An unresolved reference must not cost the whole record: it is there, with its eight pointers
    // null.
    ASSERT_NE(rec, nullptr) << ctx.soap->error;
    absent(*rec);
  }
  // Not nil: the values are there.
  run_reads<test__Optionals>(
      "tt:Optionals", vesk_desc_test__Optionals,
      {{"Values",
        el("tt:Optionals",
           "<tt:Int>3</tt:Int><tt:Text>x</tt:Text><tt:Bool>true</tt:Bool>"
           "<tt:Float xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"false\">1.5</tt:Float>"),
        false, 0, [](const test__Optionals &o) {
          // The pointers are tested first because the next line dereferences them.
          ASSERT_NE(o.Int, nullptr);
          EXPECT_EQ(*o.Int, 3);
          ASSERT_NE(o.Text, nullptr);
          // A string held by pointer is a pointer to a char pointer, hence the one dereference.
          EXPECT_STREQ(*o.Text, "x");
          ASSERT_NE(o.Bool, nullptr);
          EXPECT_EQ(*o.Bool, 1);
          ASSERT_NE(o.Float, nullptr);
          // The element carries xsi:nil="false", so the attribute's value decides and not its
          // presence. 1.5 has an exact binary form, which allows the plain comparison.
          EXPECT_EQ(*o.Float, 1.5f);
        }}});
}
