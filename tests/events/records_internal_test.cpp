// SPDX-License-Identifier: MIT
// The event records through the generic reader and writer: notification
// messages with every optional part, the wrapper that keeps only ONVIF
// messages, the property operation's texts and codes, the topic
// expression's mixed content, and the responses written only.
#include <gtest/gtest.h>

#include "services/events/events_records.h"
#include "support/fixture.h"
#include "support/written.h"
#include "support/records.h"

using namespace vesk_test;

namespace {

// Declared once on the root element, so the fragments below need no declarations of their own and
// can be compared with the written output as they are. The leading space lets it follow the tag
// name.
const std::string kNs = " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
                        " xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\""
                        " xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\""
                        " xmlns:wstop=\"http://docs.oasis-open.org/wsn/t-1\""
                        " xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\""
                        " xmlns:tns1=\"http://www.onvif.org/ver10/topics\" xmlns:x=\"urn:test:x\"";

// T and the descriptor must name the same record, since the result is cast without a check. A
// refused read gives null, with the reason in ctx.soap->error; a failed begin is reported but does
// not stop the read.
template <typename T>
T *read(Context &ctx, const char *tag, const vesk::RecordDesc *d) {
  EXPECT_EQ(ctx.begin(), 0);
  return static_cast<T *>(vesk::read_record(ctx.soap, tag, nullptr, d, "", false));
}

// One holder with every optional part, messages with every attribute and
// child, in writer order: what is read is written back byte for byte.
const std::string kFullHolder =
    "<wsnt:NotificationMessage>"
    "<wsnt:SubscriptionReference><wsa5:Address>http://cam/sub/1</wsa5:Address>"
    "<wsa5:ReferenceParameters><x:Id>7</x:Id></wsa5:ReferenceParameters></wsnt:SubscriptionReference>"
    "<wsnt:Topic Dialect=\"http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet\">"
    "tns1:VideoSource/MotionAlarm</wsnt:Topic>"
    "<wsnt:ProducerReference><wsa5:Address>http://cam/events</wsa5:Address></wsnt:ProducerReference>"
    "<wsnt:Message>"
    "<tt:Message UtcTime=\"2026-12-24T23:00:00Z\" PropertyOperation=\"Changed\">"
    "<tt:Source><tt:SimpleItem Name=\"Source\" Value=\"VideoSource_1\"></tt:SimpleItem></tt:Source>"
    "<tt:Key><tt:SimpleItem Name=\"K\" Value=\"k\"></tt:SimpleItem></tt:Key>"
    "<tt:Data><tt:SimpleItem Name=\"State\" Value=\"true\"></tt:SimpleItem>"
    "<tt:ElementItem Name=\"E\"><x:V>v</x:V></tt:ElementItem></tt:Data>"
    "<tt:Extension><x:M>m</x:M></tt:Extension>"
    "</tt:Message>"
    "<tt:Message UtcTime=\"2026-12-24T23:00:01Z\"></tt:Message>"
    "</wsnt:Message>"
    "</wsnt:NotificationMessage>";
// A holder with the required message wrapper alone, empty.
const std::string kBareHolder = "<wsnt:NotificationMessage><wsnt:Message></wsnt:Message></wsnt:NotificationMessage>";

TEST(EventRecords, NotifyRoundTripKeepsHoldersAndForeignElements) {
  // The bare holder stands between two full ones, so a field carried over from a neighbour would
  // show. The foreign element comes last because the writer puts literal elements after the typed
  // ones, and the comparison at the end is exact.
  const std::string content = kFullHolder + kBareHolder + kFullHolder + "<x:Foreign>f</x:Foreign>";
  Context ctx("<wsnt:Notify" + kNs + ">" + content + "</wsnt:Notify>");
  auto *n = read<_wsnt__Notify>(ctx, "wsnt:Notify", &vesk_desc__wsnt__Notify);
  ASSERT_NE(n, nullptr) << ctx.soap->error;
  ASSERT_EQ(n->__sizeNotificationMessage, 3);
  ASSERT_EQ(n->__size, 1);
  const wsnt__NotificationMessageHolderType &h = n->NotificationMessage[0];
  ASSERT_NE(h.SubscriptionReference, nullptr);
  EXPECT_STREQ(h.SubscriptionReference->Address, "http://cam/sub/1");
  ASSERT_NE(h.Topic, nullptr);
  EXPECT_STREQ(h.Topic->__mixed, "tns1:VideoSource/MotionAlarm");
  ASSERT_NE(h.ProducerReference, nullptr);
  // Two levels share the name: the holder contains the wrapper by value, and the wrapper contains
  // the counted array of messages.
  ASSERT_EQ(h.Message.__sizeMessage, 2);
  const _tt__Message &m = h.Message.Message[0];
  // UtcTime is converted on reading: 2026-12-24T23:00:00Z is 1798153200 seconds after the start of
  // 1970 in UTC.
  EXPECT_EQ(m.UtcTime, 1798153200);
  ASSERT_NE(m.PropertyOperation, nullptr);
  EXPECT_EQ(code_of(*m.PropertyOperation), 2);
  ASSERT_NE(m.Data, nullptr);
  EXPECT_EQ(m.Data->__sizeSimpleItem, 1);
  EXPECT_EQ(m.Data->__sizeElementItem, 1);
  ASSERT_NE(m.Extension, nullptr);
  EXPECT_EQ(m.Extension->__size, 1);
  // Absence is a null pointer and not code 0, because 0 already means Initialized. Code that reads
  // the operation has to test the pointer first.
  EXPECT_EQ(h.Message.Message[1].PropertyOperation, nullptr);
  EXPECT_EQ(n->NotificationMessage[1].Message.__sizeMessage, 0);
  EXPECT_EQ(n->NotificationMessage[1].Topic, nullptr);

  std::string out = written(n, &vesk_desc__wsnt__Notify, "wsnt:Notify");
  // Holds only if the reader lost nothing and the writer keeps the order; text_of leaves out the
  // root tag with its declarations.
  EXPECT_EQ(text_of(out, "wsnt:Notify"), content) << out;
}

// The wrapper keeps the ONVIF messages in document order and drops anything
// else; the holder's children come in any order.
TEST(EventRecords, MessageWrapperDropsForeignChildren) {
  // The topic follows the message wrapper here, the reverse of kFullHolder. x:Other sits between
  // the two messages, so dropping it must not end the list early.
  Context ctx("<wsnt:NotificationMessage" + kNs + "><wsnt:Message>"
              "<tt:Message UtcTime=\"2026-12-24T23:00:00Z\"/><x:Other>o</x:Other>"
              "<tt:Message UtcTime=\"2026-12-24T23:00:02Z\" PropertyOperation=\"Deleted\"/></wsnt:Message>"
              "<wsnt:Topic Dialect=\"d\">t</wsnt:Topic></wsnt:NotificationMessage>");
  auto *h = read<wsnt__NotificationMessageHolderType>(ctx, "wsnt:NotificationMessage",
                                                      &vesk_desc_wsnt__NotificationMessageHolderType);
  ASSERT_NE(h, nullptr) << ctx.soap->error;
  ASSERT_EQ(h->Message.__sizeMessage, 2);
  EXPECT_EQ(h->Message.Message[1].UtcTime, 1798153202);
  EXPECT_EQ(code_of(*h->Message.Message[1].PropertyOperation), 1);
  ASSERT_NE(h->Topic, nullptr);
  // The foreign child is gone from the record itself and not just skipped in the checks, so it
  // cannot come back when the holder is written.
  EXPECT_EQ(written(h, &vesk_desc_wsnt__NotificationMessageHolderType, "wsnt:NotificationMessage")
                .find("x:Other"),
            std::string::npos);
}

struct OperationText {
  const char *text;
  bool strict;
  int error;  // the reader's result
  int code;   // what it holds after a successful read
};
class PropertyOperationText : public ::testing::TestWithParam<OperationText> {};

// Table texts give their codes; other texts are decimal numbers, which
// strict mode bounds to the table.
TEST_P(PropertyOperationText, ReadsAsTheTableOrANumber) {
  const OperationText &c = GetParam();
  Context ctx("<tt:Message" + kNs + " UtcTime=\"2026-12-24T23:00:00Z\" PropertyOperation=\"" + c.text + "\"/>",
              c.strict);
  ASSERT_EQ(ctx.begin(), 0);
  auto *m = static_cast<_tt__Message *>(vesk::read_record(ctx.soap, "tt:Message", nullptr, &vesk_desc__tt__Message,
                                                          "", false));
  if (c.error) {
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(ctx.soap->error, c.error);
    return;
  }
  ASSERT_NE(m, nullptr) << ctx.soap->error;
  ASSERT_NE(m->PropertyOperation, nullptr);
  // Compared as a plain number because a lax read can hold a code outside the table, such as 5.
  EXPECT_EQ(code_of(*m->PropertyOperation), c.code);
}
// The text 5 stands twice: lax mode keeps the number, strict mode gives SOAP_TYPE because it is
// not in the table. Removed is neither a table text nor a number and fails even when lax. In
// refused rows the code is unused.
INSTANTIATE_TEST_SUITE_P(Texts, PropertyOperationText,
                         ::testing::Values(OperationText{"Initialized", false, 0, 0},
                                           OperationText{"Deleted", false, 0, 1},
                                           OperationText{"2", false, 0, 2},
                                           OperationText{"5", false, 0, 5},
                                           OperationText{"5", true, SOAP_TYPE, 0},
                                           OperationText{"Removed", false, SOAP_TYPE, 0}));

// Written: absent leaves out the attribute, a table code its text, any other
// code its number.
TEST(EventRecords, PropertyOperationWrittenAsTextOrNumber) {
  Context ctx;
  struct Case {
    int *code;
    const char *attribute;
  } cases[] = {{nullptr, nullptr}, {value(ctx.soap, 2), "PropertyOperation=\"Changed\""},
               {value(ctx.soap, 7), "PropertyOperation=\"7\""}};
  for (const Case &c : cases) {
    _tt__Message m = {};
    // UtcTime is a plain value, so zero is written as the start of 1970 and cannot mean absent.
    m.UtcTime = 0;
    // The cast lets the record point at 7, which is not a table code, so the writer's way of
    // handling unknown codes can be reached.
    m.PropertyOperation = reinterpret_cast<enum tt__PropertyOperation *>(c.code);
    std::string out = written(&m, &vesk_desc__tt__Message, "tt:Message");
    EXPECT_NE(out.find("UtcTime=\"1970-01-01T00:00:00Z\""), std::string::npos) << out;
    if (c.attribute)
      EXPECT_NE(out.find(c.attribute), std::string::npos) << out;
    else
      EXPECT_EQ(out.find("PropertyOperation"), std::string::npos) << out;
  }
}

// A missing wrapper or time: strict mode refuses, otherwise defaults stay.
TEST(EventRecords, RequiredPartsOfAMessageOnlyInStrictMode) {
  for (bool strict : {false, true}) {
    Context ctx("<wsnt:NotificationMessage" + kNs + "><wsnt:Topic Dialect=\"d\">t</wsnt:Topic>"
                "</wsnt:NotificationMessage>", strict);
    auto *h = read<wsnt__NotificationMessageHolderType>(ctx, "wsnt:NotificationMessage",
                                                        &vesk_desc_wsnt__NotificationMessageHolderType);
    if (strict) {
      EXPECT_EQ(h, nullptr);
      EXPECT_EQ(ctx.soap->error, SOAP_OCCURS);
    } else {
      ASSERT_NE(h, nullptr);
      // The wrapper is held by value, so a missing one looks just like an empty one: a count of
      // zero. The bare holder above gives the same result.
      EXPECT_EQ(h->Message.__sizeMessage, 0);
    }
  }
}

// A topic expression keeps all its content, text and elements alike, as one
// literal, with its attributes beside it.
TEST(EventRecords, TopicExpressionKeepsMixedContent) {
  // Text, an element with an attribute, and text again: the order between them would be lost if
  // text and elements were kept in separate fields.
  const std::string content = "tns1:RuleEngine/<x:Part a=\"1\">Cell</x:Part>//.";
  Context ctx("<wsnt:TopicExpression" + kNs + " Dialect=\"http://docs.oasis-open.org/wsn/t-1/TopicExpression/Full\" "
              "x:b=\"2\">" + content + "</wsnt:TopicExpression>");
  auto *t = read<wsnt__TopicExpressionType>(ctx, "wsnt:TopicExpression", &vesk_desc_wsnt__TopicExpressionType);
  ASSERT_NE(t, nullptr) << ctx.soap->error;
  EXPECT_STREQ(t->Dialect, "http://docs.oasis-open.org/wsn/t-1/TopicExpression/Full");
  ASSERT_NE(t->__mixed, nullptr);
  EXPECT_EQ(text_of(written(t, &vesk_desc_wsnt__TopicExpressionType, "wsnt:TopicExpression"), "wsnt:TopicExpression"),
            content);
}

// A subscribe request with every part: the consumer reference held in
// place, the filter's first expressions, the time as sent, the policy and
// extensions as literal XML.
TEST(EventRecords, SubscribeWithEveryPart) {
  Context ctx("<wsnt:Subscribe" + kNs + ">"
              "<wsnt:ConsumerReference><wsa5:Address>http://127.0.0.1:8/n</wsa5:Address></wsnt:ConsumerReference>"
              "<wsnt:Filter><wsnt:TopicExpression Dialect=\"d1\">tns1:A</wsnt:TopicExpression>"
              "<wsnt:TopicExpression Dialect=\"d2\">tns1:B</wsnt:TopicExpression>"
              "<wsnt:MessageContent Dialect=\"m\">boolean(//x)</wsnt:MessageContent></wsnt:Filter>"
              "<wsnt:InitialTerminationTime>PT1H</wsnt:InitialTerminationTime>"
              "<wsnt:SubscriptionPolicy><x:P>1</x:P><x:Q/></wsnt:SubscriptionPolicy>"
              "<x:E>e</x:E></wsnt:Subscribe>");
  auto *s = read<_wsnt__Subscribe>(ctx, "wsnt:Subscribe", &vesk_desc__wsnt__Subscribe);
  ASSERT_NE(s, nullptr) << ctx.soap->error;
  // The reference is a member and not a pointer, so there is nothing to test for null; the filter
  // and policy are pointers and need the asserts.
  EXPECT_STREQ(s->ConsumerReference.Address, "http://127.0.0.1:8/n");
  ASSERT_NE(s->Filter, nullptr);
  ASSERT_NE(s->Filter->TopicExpression, nullptr);
  // The field holds one topic expression although two are sent: the first, d1, stays and d2 does
  // not replace it.
  EXPECT_STREQ(s->Filter->TopicExpression->Dialect, "d1");
  ASSERT_NE(s->Filter->MessageContent, nullptr);
  EXPECT_STREQ(s->Filter->MessageContent->__mixed, "boolean(//x)");
  ASSERT_NE(s->InitialTerminationTime, nullptr);
  // A pointer to a string: the outer pointer says whether the element was there, the inner one
  // holds its text. PT1H stays as sent, so turning it into a time is left to the handler.
  EXPECT_STREQ(*s->InitialTerminationTime, "PT1H");
  ASSERT_NE(s->SubscriptionPolicy, nullptr);
  // x:P and x:Q belong to the policy and x:E to the request, so the two literal lists must not run
  // together: two here and one below.
  EXPECT_EQ(s->SubscriptionPolicy->__size, 2);
  EXPECT_EQ(s->__size, 1);
}

struct PullCase {
  const char *name;
  std::string content;  // of tev:PullMessages; "-" for an empty element
  bool strict;
  int error;
};
void PrintTo(const PullCase &c, std::ostream *os) { *os << c.name; }
class PullMessagesRequest : public ::testing::TestWithParam<PullCase> {};

// Timeout and MessageLimit are both required, in strict mode only.
TEST_P(PullMessagesRequest, RequiresTimeoutAndLimitInStrictMode) {
  const PullCase &c = GetParam();
  // The dash stands for a self-closed element. An empty string could not, because it would give a
  // start tag and an end tag with nothing in between.
  Context ctx(c.content == "-" ? "<tev:PullMessages" + kNs + "/>"
                               : "<tev:PullMessages" + kNs + ">" + c.content + "</tev:PullMessages>",
              c.strict);
  auto *p = read<_tev__PullMessages>(ctx, "tev:PullMessages", &vesk_desc__tev__PullMessages);
  if (c.error) {
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(ctx.soap->error, c.error);
  } else {
    EXPECT_NE(p, nullptr) << ctx.soap->error;
  }
}
// The row names become test names, so they must be unique and alphanumeric; the lax twins
// therefore end in Lax.
INSTANTIATE_TEST_SUITE_P(
    Requests, PullMessagesRequest,
    ::testing::Values(PullCase{"Both", "<tev:Timeout>PT10S</tev:Timeout><tev:MessageLimit>5</tev:MessageLimit>", true, 0},
                      PullCase{"NoLimit", "<tev:Timeout>PT10S</tev:Timeout>", true, SOAP_OCCURS},
                      PullCase{"NoTimeout", "<tev:MessageLimit>5</tev:MessageLimit>", true, SOAP_OCCURS},
                      PullCase{"Empty", "-", true, SOAP_OCCURS},
                      PullCase{"NoLimitLax", "<tev:Timeout>PT10S</tev:Timeout>", false, 0},
                      PullCase{"EmptyLax", "-", false, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Texts held as sent: an unparsed time, a maximum that is no number.
TEST(EventRecords, TextsReachTheHandlerAsSent) {
  Context ctx("<wsnt:GetMessages" + kNs + " x:a=\"1\"><wsnt:MaximumNumber>many</wsnt:MaximumNumber>"
              "</wsnt:GetMessages>");
  auto *g = read<_wsnt__GetMessages>(ctx, "wsnt:GetMessages", &vesk_desc__wsnt__GetMessages);
  ASSERT_NE(g, nullptr) << ctx.soap->error;
  ASSERT_NE(g->MaximumNumber, nullptr);
  // The word reaches the record untouched, so whoever uses the maximum has to parse it and deal
  // with text that is no number.
  EXPECT_STREQ(*g->MaximumNumber, "many");

  Context seek("<tev:Seek" + kNs + "><tev:UtcTime>2026-12-24T23:00:00Z</tev:UtcTime></tev:Seek>");
  auto *s = read<_tev__Seek>(seek, "tev:Seek", &vesk_desc__tev__Seek);
  ASSERT_NE(s, nullptr) << seek.soap->error;
  // Unlike the termination time of a subscribe request, this one is converted to seconds on
  // reading, the same 1798153200 as above. Reverse was not sent, so its pointer is null.
  EXPECT_EQ(s->UtcTime, 1798153200);
  EXPECT_EQ(s->Reverse, nullptr);
}

// Responses: the pull answer with no messages is the two times alone; the
// subscribe answer writes its times only when set, the pull-point
// subscription answer always.
TEST(EventRecords, ResponsesWriteTheirRequiredParts) {
  Context ctx;
  // Zeroed, so the count of messages is zero and no empty list element is expected beside the two
  // times, which lie 60 seconds apart.
  _tev__PullMessagesResponse pull = {};
  pull.CurrentTime = 1798153200;
  pull.TerminationTime = 1798153260;
  EXPECT_EQ(text_of(written(&pull, &vesk_desc__tev__PullMessagesResponse, "tev:PullMessagesResponse"),
                    "tev:PullMessagesResponse"),
            "<tev:CurrentTime>2026-12-24T23:00:00Z</tev:CurrentTime>"
            "<tev:TerminationTime>2026-12-24T23:01:00Z</tev:TerminationTime>");

  // The times of this response are pointers, and null ones leave nothing behind; the reference is
  // then the whole content.
  _wsnt__SubscribeResponse sub = {};
  sub.SubscriptionReference.Address = text("http://cam/s");
  EXPECT_EQ(text_of(written(&sub, &vesk_desc__wsnt__SubscribeResponse, "wsnt:SubscribeResponse"),
                    "wsnt:SubscribeResponse"),
            "<wsnt:SubscriptionReference><wsa5:Address>http://cam/s</wsa5:Address></wsnt:SubscriptionReference>");

  // Here the times are plain values, so zeros appear as 1970 instead of vanishing. A handler that
  // forgets them sends that date.
  _tev__CreatePullPointSubscriptionResponse cpp = {};
  cpp.SubscriptionReference.Address = text("http://cam/s");
  expect_in_order(written(&cpp, &vesk_desc__tev__CreatePullPointSubscriptionResponse,
                        "tev:CreatePullPointSubscriptionResponse"),
                  {"<tev:SubscriptionReference>", "<wsnt:CurrentTime>1970-01-01T00:00:00Z</wsnt:CurrentTime>",
                   "<wsnt:TerminationTime>1970-01-01T00:00:00Z</wsnt:TerminationTime>"});

  _wsnt__RenewResponse renew = {};
  renew.TerminationTime = 1798153260;
  // The type is spelled out because the literal fits in an int, and deduction would give an int
  // pointer where a time_t pointer is needed.
  renew.CurrentTime = value<time_t>(ctx.soap, 1798153200);
  expect_in_order(written(&renew, &vesk_desc__wsnt__RenewResponse, "wsnt:RenewResponse"),
                  {"<wsnt:TerminationTime>2026-12-24T23:01:00Z", "<wsnt:CurrentTime>2026-12-24T23:00:00Z"});
}

// The event properties: lists, the fixed flag, the topic set with its
// documentation (literal elements, then the mixed text) before the topics.
TEST(EventRecords, EventPropertiesWriteTheTopicSet) {
  Context ctx;
  // The documentation and the topic set are linked by address, not copied, so both must stay in
  // scope until the response has been written.
  wstop__Documentation doc = {};
  doc.__size = 1;
  doc.__any = array<char *>(ctx.soap, {text("<x:D>d</x:D>")});
  doc.__mixed = text("about");
  wstop__TopicSetType set = {};
  set.documentation = &doc;
  set.__size = 1;
  // The literal declares neither tns1 nor wstop and is written as it stands; both prefixes have to
  // come from an enclosing element.
  set.__any = array<char *>(ctx.soap, {text("<tns1:VideoSource wstop:topic=\"true\"/>")});
  _tev__GetEventPropertiesResponse r = {};
  r.__sizeTopicNamespaceLocation = 1;
  r.TopicNamespaceLocation = array<char *>(ctx.soap, {text("http://www.onvif.org/onvif/ver10/topics/topicns.xml")});
  r.FixedTopicSet = xsd__boolean__true_;
  r.TopicSet = &set;
  r.__sizeTopicExpressionDialect = 1;
  r.TopicExpressionDialect = array<char *>(ctx.soap, {text("http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet")});
  std::string out = written(&r, &vesk_desc__tev__GetEventPropertiesResponse, "tev:GetEventPropertiesResponse");
  expect_in_order(out, {"<tev:TopicNamespaceLocation>", "<wsnt:FixedTopicSet>true</wsnt:FixedTopicSet>",
                        "<wstop:TopicSet><wstop:documentation><x:D>d</x:D>about</wstop:documentation>"
                        "<tns1:VideoSource wstop:topic=\"true\"/></wstop:TopicSet>",
                        "<wsnt:TopicExpressionDialect>"});

  tev__Capabilities caps = {};
  // The flag is an optional enum, so it is held by pointer; an int holding 1 is reused as true
  // through the cast.
  caps.WSPullPointSupport = reinterpret_cast<enum xsd__boolean *>(value(ctx.soap, 1));
  caps.MaxPullPoints = value(ctx.soap, 10);
  out = written(&caps, &vesk_desc_tev__Capabilities, "tev:Capabilities");
  // The two attributes must be adjacent and end the tag, so unset capabilities that would stand
  // between or after them may not be written.
  EXPECT_NE(out.find(" WSPullPointSupport=\"true\" MaxPullPoints=\"10\"></tev:Capabilities>"), std::string::npos)
      << out;
}

}  // namespace
