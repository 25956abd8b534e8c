// SPDX-License-Identifier: MIT
// The one-way skeleton, the deferred receive and send halves and the
// outbound one-way message, through two small records of their own: a
// one-way "tev:Ping" and a request-response "tev:Pull".
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/skeleton.h"
#include "support/fixture.h"
#include "support/records.h"
#include "support/sink.h"

#define VESK_FIELDS__tev__Ping(F) \
  F(Message, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tev__Pull(F) \
  F(Limit, INT, VAL, 1, EL, 0)
#define VESK_FIELDS__tev__PullResponse(F) \
  F(Message, STR, ARR, 0, EL, 0)
#define TEST_RECORDS(X) \
  X(_tev__Ping)         \
  X(_tev__Pull)         \
  X(_tev__PullResponse)

#define VESK_DECLARE_RECORDS TEST_RECORDS
#include "vesk/declare.h"
extern "C" int __test__Ping(struct soap *, struct _tev__Ping *);
extern "C" int __test__Pull(struct soap *, struct _tev__Pull *, struct _tev__PullResponse *);
extern "C" int soap_recv_test_Pull(struct soap *);
extern "C" int soap_send_test_Pull(struct soap *, struct _tev__PullResponse *);
extern "C" int soap_serve___test__Ping(struct soap *);

VESK_DESCRIBE(_tev__Ping)
VESK_DESCRIBE(_tev__Pull)
VESK_DESCRIBE(_tev__PullResponse)
VESK_ONEWAY_SKELETON(test, Ping, tev)
VESK_SKELETON(test, Pull, tev)
VESK_DEFERRED_PAIR(test, Pull, tev, soap_recv_test_Pull, soap_send_test_Pull)

using namespace vesk_test;

namespace {

// What the test handlers saw, and what they answer.
struct Seen {
  int calls = 0;
  std::string message;  // Ping's Message
  int limit = -1;       // Pull's Limit
  int result = 0;       // the handlers' result
} seen;

}  // namespace

extern "C" int __test__Ping(struct soap *, struct _tev__Ping *rq) {
  ++seen.calls;
  seen.message = rq && rq->Message ? rq->Message : "(none)";
  return seen.result;
}

// Fills its response: the receive half must drop it.
extern "C" int __test__Pull(struct soap *soap, struct _tev__Pull *rq, struct _tev__PullResponse *rs) {
  ++seen.calls;
  seen.limit = rq ? rq->Limit : -1;
  rs->__sizeMessage = 1;
  rs->Message = array<char *>(soap, {text("from the handler")});
  return seen.result;
}

namespace {

const std::string kTev = " xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\"";

// A context reading `request`, its envelope opened up to the body, as the
// serve loop hands it to a skeleton; the output collects what it writes.
class Received {
 public:
  explicit Received(const std::string &request) : in_(request) {
    soap = soap_new();
    soap->is = &in_;
    soap->os = &out_;
    soap_begin(soap);
    opened = soap_begin_recv(soap) || soap_envelope_begin_in(soap) || soap_recv_header(soap) ||
             soap_body_begin_in(soap);
  }
  ~Received() {
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
  }
  Received(const Received &) = delete;
  Received &operator=(const Received &) = delete;
  std::string output() const { return out_.str(); }
  struct soap *soap;
  int opened;  // 0 once the body is open

 private:
  std::istringstream in_;
  std::ostringstream out_;
};

class Skeletons : public ::testing::Test {
 protected:
  void SetUp() override { seen = Seen{}; }
};

struct OneWayCase {
  const char *name;
  std::string body;
  int result;             // the handler's
  const char *message;    // what it saw
  int expect;             // the skeleton's result
};
void PrintTo(const OneWayCase &c, std::ostream *os) { *os << c.name; }

class OneWay : public Skeletons, public ::testing::WithParamInterface<OneWayCase> {};

// The one-way skeleton reads the request, calls the handler with it alone
// and writes nothing back, whatever the handler answers.
TEST_P(OneWay, CallsTheHandlerAndWritesNothing) {
  const OneWayCase &c = GetParam();
  seen.result = c.result;
  Received r(soap12(c.body));
  ASSERT_EQ(r.opened, 0);
  EXPECT_EQ(soap_serve___test__Ping(r.soap), c.expect);
  EXPECT_EQ(seen.calls, c.expect == SOAP_TAG_MISMATCH ? 0 : 1);
  if (seen.calls) {
    EXPECT_EQ(seen.message, c.message);
  }
  EXPECT_EQ(r.output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Requests, OneWay,
    ::testing::Values(
        OneWayCase{"Read", "<tev:Ping" + kTev + "><tev:Message>hello</tev:Message></tev:Ping>", 0, "hello", 0},
        OneWayCase{"HandlerFails", "<tev:Ping" + kTev + "><tev:Message>x</tev:Message></tev:Ping>", SOAP_FAULT, "x",
                   SOAP_FAULT},
        OneWayCase{"EmptyBody", "", 0, "(none)", 0},
        OneWayCase{"NilRequest",
                   "<tev:Ping" + kTev + " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>",
                   0, "(none)", 0},
        // A body element that is not the request reaches no handler.
        OneWayCase{"OtherElement", "<tev:Pull" + kTev + "><tev:Limit>1</tev:Limit></tev:Pull>", 0, "",
                   SOAP_TAG_MISMATCH}));

// The receive half reads the request and calls the handler but writes
// nothing; the send half, later, writes the response the host filled, not
// the one the handler filled.
TEST_F(Skeletons, DeferredHalvesAnswerWithTheHostsResponse) {
  Received r(soap12("<tev:Pull" + kTev + "><tev:Limit>7</tev:Limit></tev:Pull>"));
  ASSERT_EQ(r.opened, 0);
  ASSERT_EQ(soap_recv_test_Pull(r.soap), 0);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.limit, 7);
  EXPECT_EQ(r.output(), "");

  struct _tev__PullResponse later = {};
  later.__sizeMessage = 2;
  later.Message = array<char *>(r.soap, {text("first"), text("second")});
  EXPECT_EQ(soap_send_test_Pull(r.soap, &later), 0);
  const std::string out = r.output();
  EXPECT_EQ(status_of(out), 200) << out;
  expect_in_order(body_of(out), {"<tev:PullResponse>", "<tev:Message>first</tev:Message>",
                                 "<tev:Message>second</tev:Message>", "</tev:PullResponse>"});
  EXPECT_EQ(out.find("from the handler"), std::string::npos) << out;
}

// A handler refusing in the receive half: its code goes back and nothing is
// written.
TEST_F(Skeletons, DeferredReceiveHandsBackTheHandlersCode) {
  seen.result = SOAP_FAULT;
  Received r(soap12("<tev:Pull" + kTev + "><tev:Limit>1</tev:Limit></tev:Pull>"));
  ASSERT_EQ(r.opened, 0);
  EXPECT_EQ(soap_recv_test_Pull(r.soap), SOAP_FAULT);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(r.output(), "");
}

// The request-response skeleton of the same operation answers at once with
// the handler's response.
TEST_F(Skeletons, ImmediateSkeletonAnswersWithTheHandlersResponse) {
  Received r(soap12("<tev:Pull" + kTev + "><tev:Limit>2</tev:Limit></tev:Pull>"));
  ASSERT_EQ(r.opened, 0);
  EXPECT_EQ(soap_serve___test__Pull(r.soap), 0);
  EXPECT_EQ(seen.limit, 2);
  expect_in_order(body_of(r.output()), {"<tev:PullResponse>", "<tev:Message>from the handler</tev:Message>"});
}

// One outbound one-way message: an HTTP POST with the action and the record,
// no reply read; an endpoint that refuses the connection fails the send.
TEST_F(Skeletons, SendOneWayPostsTheRecord) {
  Sink sink;
  struct soap *soap = soap_new();
  struct _tev__Ping ping = {text("to the subscriber")};
  EXPECT_EQ(vesk::send_oneway(soap, sink.url("/notify").c_str(), "urn:test:Ping", "tev:Ping", &vesk_desc__tev__Ping,
                              &ping),
            0);
  soap_closesock(soap);
  const std::string &post = sink.request();
  EXPECT_EQ(post.compare(0, 13, "POST /notify "), 0) << post;
  EXPECT_NE(post.find("urn:test:Ping"), std::string::npos) << post;
  EXPECT_EQ(text_of(post, "tev:Message"), "to the subscriber") << post;

  ClosedPort closed;
  EXPECT_NE(vesk::send_oneway(soap, closed.url().c_str(), "urn:test:Ping", "tev:Ping", &vesk_desc__tev__Ping, &ping),
            0);
  EXPECT_FALSE(soap_valid_socket(soap->socket));
  soap_destroy(soap);
  soap_end(soap);
  soap_free(soap);
}

}  // namespace
