// SPDX-License-Identifier: MIT
// The event skeletons through the library's exported interface: every
// event element reaches its binding's handler by element alone, the
// one-way Notify writes nothing, the deferred PullMessages pair answers
// later with the headers the context still holds, and the outbound Notify
// posts one message and reads no reply.
#include <gtest/gtest.h>

#include <sstream>

#include "support/fixture.h"
#include "support/records.h"
#include "support/sink.h"
#include "vesk/events.h"

using namespace vesk_test;

namespace {

const std::string kNs = " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
                        " xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\""
                        " xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\""
                        " xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\"";

struct Route {
  const char *element;   // request element
  const char *content;   // its children
  const char *handler;   // hook key of the handler it must reach
  const char *response;  // response element written ("" for one-way)
};
void PrintTo(const Route &r, std::ostream *os) { *os << r.element; }

class EventDispatch : public Served, public ::testing::WithParamInterface<Route> {};

// Selected by the element, whatever the action says; "wsnt:Renew",
// "wsnt:Unsubscribe" and "wsnt:Notify" take the first binding of the table.
TEST_P(EventDispatch, ElementReachesItsBinding) {
  const Route &r = GetParam();
  Result res = exchange(soap12(element(r.element, kNs, r.content), "urn:test:ignored"));
  EXPECT_EQ(res.rc, 0) << res.response;
  EXPECT_EQ(last_operation, r.handler);
  if (*r.response) {
    EXPECT_EQ(status_of(res.response), 200) << res.response;
    EXPECT_NE(body_of(res.response).find(std::string("<") + r.response), std::string::npos) << res.response;
  } else {
    EXPECT_EQ(res.response, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Elements, EventDispatch,
    ::testing::Values(
        Route{"wsnt:CreatePullPoint", "", "tes_cppb:CreatePullPoint", "wsnt:CreatePullPointResponse"},
        Route{"tev:GetServiceCapabilities", "", "tes_e:GetServiceCapabilities", "tev:GetServiceCapabilitiesResponse"},
        Route{"tev:CreatePullPointSubscription", "", "tes_e:CreatePullPointSubscription",
              "tev:CreatePullPointSubscriptionResponse"},
        Route{"tev:GetEventProperties", "", "tes_e:GetEventProperties", "tev:GetEventPropertiesResponse"},
        Route{"wsnt:Notify", "", "tes_nc:Notify", ""},
        Route{"wsnt:Subscribe", "<wsnt:ConsumerReference><wsa5:Address>http://c/</wsa5:Address></wsnt:ConsumerReference>",
              "tes_np:Subscribe", "wsnt:SubscribeResponse"},
        Route{"wsnt:GetCurrentMessage", "<wsnt:Topic Dialect=\"d\">t</wsnt:Topic>", "tes_np:GetCurrentMessage",
              "wsnt:GetCurrentMessageResponse"},
        Route{"wsnt:GetMessages", "", "tes_ppb:GetMessages", "wsnt:GetMessagesResponse"},
        Route{"wsnt:DestroyPullPoint", "", "tes_ppb:DestroyPullPoint", "wsnt:DestroyPullPointResponse"},
        Route{"tev:PullMessages", "<tev:Timeout>PT1S</tev:Timeout><tev:MessageLimit>1</tev:MessageLimit>",
              "tes_pps:PullMessages", "tev:PullMessagesResponse"},
        Route{"tev:Seek", "<tev:UtcTime>2026-12-24T23:00:00Z</tev:UtcTime>", "tes_pps:Seek", "tev:SeekResponse"},
        Route{"tev:SetSynchronizationPoint", "", "tes_pps:SetSynchronizationPoint",
              "tev:SetSynchronizationPointResponse"},
        Route{"wsnt:Renew", "<wsnt:TerminationTime>PT1M</wsnt:TerminationTime>", "tes_psmb:Renew",
              "wsnt:RenewResponse"},
        Route{"wsnt:Unsubscribe", "", "tes_psmb:Unsubscribe", "wsnt:UnsubscribeResponse"},
        Route{"wsnt:PauseSubscription", "", "tes_psmb:PauseSubscription", "wsnt:PauseSubscriptionResponse"},
        Route{"wsnt:ResumeSubscription", "", "tes_psmb:ResumeSubscription", "wsnt:ResumeSubscriptionResponse"}),
    [](const auto &info) {
      std::string n = info.param.element;
      return n.substr(n.find(':') + 1);
    });

// A context reading `request` with its envelope opened up to the body, as
// the serve loop leaves it before dispatching.
struct Opened {
  explicit Opened(const std::string &request) : ctx(request) {
    rc = ctx.begin() || soap_envelope_begin_in(ctx.soap) || soap_recv_header(ctx.soap) ||
         soap_body_begin_in(ctx.soap);
  }
  Context ctx;
  int rc;
};

// The skeletons reachable only by a direct call behave like their
// namesakes, with their own handlers.
TEST_F(Served, DirectSkeletonsCallTheirOwnHandlers) {
  struct Direct {
    int (*serve)(struct soap *);
    std::string body;
    const char *handler;
  } cases[] = {
      {soap_serve___tes_sm__Renew, element("wsnt:Renew", kNs, "<wsnt:TerminationTime>PT1M</wsnt:TerminationTime>"),
       "tes_sm:Renew"},
      {soap_serve___tes_sm__Unsubscribe, element("wsnt:Unsubscribe", kNs), "tes_sm:Unsubscribe"},
      {soap_serve___tes_ppb__Notify, element("wsnt:Notify", kNs), "tes_ppb:Notify"},
  };
  for (const Direct &c : cases) {
    SCOPED_TRACE(c.handler);
    Opened o(soap12(c.body));
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(c.serve(o.ctx.soap), 0);
    EXPECT_EQ(last_operation, c.handler);
  }
}

// The receive half calls the handler once with the request and writes
// nothing, whatever the handler put in its response.
TEST_F(Served, PullReceiveHalfCallsOnceAndWritesNothing) {
  int calls = 0, limit = -1;
  std::string timeout;
  set_hook("tes_pps:PullMessages", [&](struct soap *soap, void *q, void *r) {
    ++calls;
    auto *rq = static_cast<_tev__PullMessages *>(q);
    limit = rq->MessageLimit;
    timeout = *rq->Timeout;
    auto *rs = static_cast<_tev__PullMessagesResponse *>(r);
    rs->CurrentTime = 1;
    rs->__sizeNotificationMessage = 1;
    rs->NotificationMessage = make<wsnt__NotificationMessageHolderType>(soap);
    return 0;
  });
  Opened o(soap12(element("tev:PullMessages", kNs,
                          "<tev:Timeout>PT10S</tev:Timeout><tev:MessageLimit>3</tev:MessageLimit>")));
  ASSERT_EQ(o.rc, 0);
  EXPECT_EQ(soap_recv_PullMessages(o.ctx.soap), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(limit, 3);
  EXPECT_EQ(timeout, "PT10S");
  EXPECT_EQ(o.ctx.output(), "");
}

// A read failure in the receive half reaches no handler; a refusing
// handler's code comes back; neither writes anything.
TEST_F(Served, PullReceiveHalfFailures) {
  int calls = 0;
  set_hook("tes_pps:PullMessages", [&](struct soap *, void *, void *) { return ++calls, SOAP_FAULT; });
  Opened bad(soap12(element("tev:Seek", kNs)));
  ASSERT_EQ(bad.rc, 0);
  EXPECT_EQ(soap_recv_PullMessages(bad.ctx.soap), SOAP_TAG_MISMATCH);
  EXPECT_EQ(calls, 0);
  Opened refused(soap12(element("tev:PullMessages", kNs, "<tev:Timeout>PT1S</tev:Timeout>")));
  ASSERT_EQ(refused.rc, 0);
  EXPECT_EQ(soap_recv_PullMessages(refused.ctx.soap), SOAP_FAULT);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(bad.ctx.output() + refused.ctx.output(), "");
}

// The send half, later, writes a complete response with the header records
// the context holds: here the relation the host set after the receive.
TEST_F(Served, PullSendHalfWritesTheHeldHeaders) {
  Opened o(soap12(element("tev:PullMessages", kNs,
                          "<tev:Timeout>PT10S</tev:Timeout><tev:MessageLimit>3</tev:MessageLimit>"),
                  "", "<wsa5:MessageID" + kNs + ">urn:uuid:1</wsa5:MessageID>"));
  ASSERT_EQ(o.rc, 0);
  ASSERT_EQ(soap_recv_PullMessages(o.ctx.soap), 0);
  struct soap *soap = o.ctx.soap;
  ASSERT_NE(soap->header, nullptr);
  ASSERT_NE(soap->header->wsa5__MessageID, nullptr);
  auto *rel = make<wsa5__RelatesToType>(soap);
  rel->__item = soap->header->wsa5__MessageID;
  soap->header->wsa5__MessageID = nullptr;
  soap->header->wsa5__RelatesTo = rel;

  _tev__PullMessagesResponse later = {};
  later.CurrentTime = 1798153200;
  later.TerminationTime = 1798153260;
  later.__sizeNotificationMessage = 1;
  later.NotificationMessage = make<wsnt__NotificationMessageHolderType>(soap);
  later.NotificationMessage->Message.__sizeMessage = 1;
  later.NotificationMessage->Message.Message = make<_tt__Message>(soap);
  later.NotificationMessage->Message.Message->UtcTime = 1798153200;
  EXPECT_EQ(soap_send_PullMessages(soap, &later), 0);
  const std::string out = o.ctx.output();
  EXPECT_EQ(status_of(out), 200) << out;
  expect_in_order(body_of(out), {"<SOAP-ENV:Header>", "<wsa5:RelatesTo>urn:uuid:1</wsa5:RelatesTo>",
                                 "</SOAP-ENV:Header>", "<tev:PullMessagesResponse>",
                                 "<tev:CurrentTime>2026-12-24T23:00:00Z</tev:CurrentTime>",
                                 "<wsnt:NotificationMessage><wsnt:Message><tt:Message UtcTime=\"2026-12-24T23:00:00Z\">",
                                 "</tev:PullMessagesResponse>"});
}

// A context of its own for an outgoing connection (no streams set).
struct Outbound {
  Outbound() : soap(soap_new()) {}
  ~Outbound() {
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
  }
  Outbound(const Outbound &) = delete;
  Outbound &operator=(const Outbound &) = delete;
  struct soap *soap;
};

// The outbound Notify: one POST of the envelope with the message, the
// action as given (none when null), the connection left open, no reply
// read; an unreachable consumer fails with the socket closed.
TEST(EventNotify, SendPostsOneNotifyAndKeepsTheConnection) {
  struct Case {
    const char *action;
  } cases[] = {{"http://docs.oasis-open.org/wsn/bw-2/NotificationConsumer/Notify"}, {nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.action ? c.action : "(null)");
    Sink sink;
    Outbound out;
    struct soap *soap = out.soap;
    auto *holder = make<wsnt__NotificationMessageHolderType>(soap);
    holder->Topic = make<wsnt__TopicExpressionType>(soap);
    holder->Topic->Dialect = text("http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet");
    holder->Topic->__mixed = text("tns1:VideoSource/MotionAlarm");
    _wsnt__Notify notify = {};
    notify.__sizeNotificationMessage = 1;
    notify.NotificationMessage = holder;
    EXPECT_EQ(soap_send___tes_nc__Notify(soap, sink.url("/consumer").c_str(), c.action, &notify), 0);
    EXPECT_TRUE(soap_valid_socket(soap->socket));
    soap_closesock(soap);
    const std::string &post = sink.request();
    EXPECT_EQ(post.compare(0, 15, "POST /consumer "), 0) << post;
    if (c.action)
      EXPECT_NE(post.find(c.action), std::string::npos) << post;
    else
      EXPECT_EQ(post.find("action="), std::string::npos) << post;
    expect_in_order(post, {"<wsnt:Notify>", "<wsnt:NotificationMessage>", ">tns1:VideoSource/MotionAlarm</wsnt:Topic>",
                           "<wsnt:Message></wsnt:Message>", "</wsnt:Notify>"});
  }
  Outbound out;
  ClosedPort closed;
  _wsnt__Notify empty = {};
  EXPECT_NE(soap_send___tes_nc__Notify(out.soap, closed.url().c_str(), nullptr, &empty), 0);
  EXPECT_FALSE(soap_valid_socket(out.soap->socket));
}

}  // namespace
