// SPDX-License-Identifier: MIT
// The camera's event service end to end: every event operation through the
// host's serve loop, answers checked against the ONVIF schemas; the
// engine's parsing of times and topics and its lifetimes; a parked pull
// that holds no worker and is answered by an event; a pushed Notify.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "host/auth/auth.h"
#include "host/net/banner.h"
#include "host/net/endpoint.h"
#include "host/sim/events_engine.h"
#include "host/sim/media_state.h"
#include "host/sim/relays.h"
#include "host/net/server.h"
#include "host/sim/reset.h"
#include "host/sim/state.h"
#include "host/tests/support.h"
#include "support/sink.h"

using namespace vesk_test;
using vesk_camera::EventEngine;

namespace {

// The bodies in these tests are plain strings with fixed prefixes, so a prefix used in one has to
// be declared here. Each declaration starts with a blank so that the whole text can follow an
// element name.
const std::string kXmlns =
    " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\""
    " xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\" xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\""
    " xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\" xmlns:tns1=\"http://www.onvif.org/ver10/topics\""
    " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\"";
// An address reserved for documentation. It is sent as the Host of the requests made through
// call() and comes back in the addresses the service writes, which is what subscription_path and
// the XAddr checks compare with.
constexpr const char kHost[] = "192.0.2.7:8080";
// The event service's own path. A request posted here names no subscription unless its wsa5:To
// does, and the refusal tests rely on that.
constexpr const char kEvents[] = "/onvif/events_service";

// Runs one request through the host's serve loop without a Server. A pull that finds nothing
// queued therefore comes back empty instead of waiting, and the tests about parked pulls start a
// Server and use a real connection instead.
Reply call(const std::string &body, const std::string &path = kEvents) {
  Request r;
  r.xmlns = kXmlns;
  r.path = path;
  r.host = kHost;
  return exchange(body, r, {.loop = Loop::host});
}

// The path of the subscription reference in a response.
std::string subscription_path(const Reply &r) {
  std::string address = element(r.body, "wsa5:Address");
  std::string prefix = std::string("http://") + kHost;
  return address.compare(0, prefix.size(), prefix) == 0 ? address.substr(prefix.size()) : "";
}

// The tests share one simulated camera and one set of accounts, so the fixture brings both to a
// known state around each test. Answers collected with keep() are checked together by
// expect_valid() at the end of a test.
class Events : public ::testing::Test {
 protected:
  // The engine is left stopped, so nothing is raised in the background and message counts can be
  // exact. Tests that wait for an expiry or for a push call events.start() themselves.
  void SetUp() override {
    vesk_test::accounts().clear_users();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    vesk_test::sim().events.clear_consumers();
    vesk_test::sim().events.stop();
  }
  // The same steps again, so that users, allowed consumers, subscriptions and a started engine do
  // not reach the next test that uses the shared camera.
  void TearDown() override { SetUp(); }
  // Non-fault answers, for the schema check at the end of each test.
  void keep(const Reply &r) {
    // Any other status is passed over without a word, so a test has to check the status itself:
    // keep() never fails on a fault.
    if (r.status == 200) answers.push_back(r.body);
  }
  void expect_valid(const std::string &name) {
    // GTEST_SKIP returns from this helper only, not from the test that called it, so expect_valid
    // belongs at the very end of a test. A failure recorded before it still makes the test fail.
    if (!have_validator()) GTEST_SKIP() << "no schema validator";
    Validation v = validate(name, answers);
    EXPECT_EQ(v.rc, 0) << v.report;
  }
  std::vector<std::string> answers;
};

// Capabilities and topic set say what the camera does: WS pull points and
// pausing, the topics it raises with their message descriptions.
TEST_F(Events, CapabilitiesAndPropertiesDescribeTheCamera) {
  // The same abilities are read in three places that have to agree: as attributes in the event
  // service's own answer, as elements in the device service's GetCapabilities, and as a
  // tev:Capabilities element embedded in GetServices. A change to one of the answers has to be
  // made in the others too.
  Reply caps = call("<tev:GetServiceCapabilities/>");
  ASSERT_EQ(caps.status, 200) << caps.body;
  EXPECT_EQ(attribute(caps.body, "tev:Capabilities", "WSPullPointSupport"), "true");
  EXPECT_EQ(attribute(caps.body, "tev:Capabilities", "WSPausableSubscriptionManagerInterfaceSupport"), "true");
  keep(caps);
  Reply props = call("<tev:GetEventProperties/>");
  ASSERT_EQ(props.status, 200) << props.body;
  EXPECT_EQ(element(props.body, "wsnt:FixedTopicSet"), "true");
  // The attribute wstop:topic="true" marks a node of the topic tree as a topic that can be
  // subscribed to, and not just a branch that leads to one. The checks below look for it on each
  // of the five topics.
  EXPECT_TRUE(has(props.body, "<MotionAlarm wstop:topic=\"true\">")) << props.body;
  EXPECT_TRUE(has(props.body, "<Relay wstop:topic=\"true\">")) << props.body;
  EXPECT_TRUE(has(props.body, "<DigitalInput wstop:topic=\"true\">")) << props.body;
  EXPECT_TRUE(has(props.body, "<VideoEncoderConfiguration wstop:topic=\"true\">")) << props.body;
  EXPECT_TRUE(has(props.body, "<ImagingSettings wstop:topic=\"true\">")) << props.body;
  keep(props);
  Reply device = call("<tds:GetCapabilities><tds:Category>Events</tds:Category></tds:GetCapabilities>",
                      "/onvif/device_service");
  ASSERT_EQ(device.status, 200) << device.body;
  // The address is built on the Host the client sent, which is where kHost comes from, so a client
  // is directed back to the name and port it already reached.
  EXPECT_EQ(element(device.body, "tt:XAddr"), std::string("http://") + kHost + kEvents);
  EXPECT_EQ(element(device.body, "tt:WSPullPointSupport"), "true");
  EXPECT_EQ(element(device.body, "tt:WSPausableSubscriptionManagerInterfaceSupport"), "true");
  keep(device);
  Reply services = call("<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>",
                        "/onvif/device_service");
  ASSERT_EQ(services.status, 200) << services.body;
  EXPECT_TRUE(has(services.body, std::string("<tds:XAddr>http://") + kHost + kEvents + "</tds:XAddr>")) << services.body;
  EXPECT_TRUE(has(services.body, "<tev:Capabilities WSSubscriptionPolicySupport=\"false\" WSPullPointSupport=\"true\""
                                 " WSPausableSubscriptionManagerInterfaceSupport=\"true\""))
      << services.body;
  keep(services);
  expect_valid("events_capabilities");
}

// A pull-point subscription from creation to its end: the initial
// property states, renewal, a synchronization point, unsubscribing.
TEST_F(Events, PullPointSubscriptionLifecycle) {
  // "tns1:Device//." selects everything below Device, so the relay and digital input topics pass
  // and tns1:VideoSource/MotionAlarm does not. The requested PT2M lies within the hour that
  // termination times are clamped to.
  Reply created = call("<tev:CreatePullPointSubscription><tev:Filter><wsnt:TopicExpression "
                       "Dialect=\"http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet\">tns1:Device//."
                       "</wsnt:TopicExpression></tev:Filter><tev:InitialTerminationTime>PT2M"
                       "</tev:InitialTerminationTime></tev:CreatePullPointSubscription>");
  ASSERT_EQ(created.status, 200) << created.body;
  keep(created);
  const std::string path = subscription_path(created);
  // A subscription is addressed by a fixed path followed by a 32-character id. The check also
  // stops the test when subscription_path returned an empty string.
  ASSERT_EQ(path.size(), std::string("/onvif/events/subscription/").size() + 32) << created.body;
  EXPECT_TRUE(has(element(created.body, "wsnt:TerminationTime"), "Z"));

  // The limit of 10 is above the four messages expected, so a single pull empties the queue and
  // the next one shows whether anything else was waiting.
  const std::string pull = "<tev:PullMessages><tev:Timeout>PT1S</tev:Timeout><tev:MessageLimit>10"
                           "</tev:MessageLimit></tev:PullMessages>";
  Reply first = call(pull, path);
  ASSERT_EQ(first.status, 200) << first.body;
  keep(first);
  // The filter keeps the relays' and the digital inputs' states and drops
  // the motion topic.
  EXPECT_EQ(count(first.body, "<wsnt:NotificationMessage>"), 4) << first.body;
  EXPECT_FALSE(has(first.body, "MotionAlarm"));
  // A new subscription starts with the present state of each matching property, marked Initialized
  // to tell it from a later change.
  EXPECT_TRUE(has(first.body, "PropertyOperation=\"Initialized\""));
  // Nothing waits now: outside the connection layer the answer is empty.
  Reply empty = call(pull, path);
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(count(empty.body, "<wsnt:NotificationMessage>"), 0) << empty.body;
  keep(empty);

  // A synchronization point queues the current property states once more. The queue was just seen
  // empty, so the four messages of the next pull can only come from this request.
  Reply sync = call("<tev:SetSynchronizationPoint/>", path);
  EXPECT_EQ(sync.status, 200) << sync.body;
  keep(sync);
  EXPECT_EQ(count(call(pull, path).body, "<wsnt:NotificationMessage>"), 4);

  Reply renewed = call("<wsnt:Renew><wsnt:TerminationTime>PT10M</wsnt:TerminationTime></wsnt:Renew>", path);
  ASSERT_EQ(renewed.status, 200) << renewed.body;
  keep(renewed);
  Reply gone = call("<wsnt:Unsubscribe/>", path);
  EXPECT_EQ(gone.status, 200) << gone.body;
  keep(gone);
  // The end is checked twice: the engine counts no subscription any more, and a pull on the old
  // path is refused, so the id has stopped working.
  EXPECT_EQ(vesk_test::sim().events.subscriptions(), 0u);
  EXPECT_NE(call(pull, path).status, 200);
  expect_valid("events_pull_point");
}

// A subscription is addressed by the wsa5:To of a request as well as by its
// HTTP path: every subscription operation posted to the event service's own
// path reaches the subscription its To names, anonymously and as a user who
// signs the request (the security header is read and dropped before the
// handler looks at the To); without the To the same request names none.
TEST_F(Events, SubscriptionOperationsFollowTheAddressedTo) {
  // Both rounds do the same work. The signed one matters because the security header stands before
  // wsa5:To in the same SOAP header, and reading and dropping it must leave the To in place for
  // the handler.
  for (bool signed_in : {false, true}) {
    SCOPED_TRACE(signed_in ? "as a user" : "anonymous");
    vesk_test::accounts().clear_users();
    if (signed_in) add_user("admin", "secret-pw");
    // Posts to the event service's path whatever the subscription is, so that wsa5:To alone can
    // select one. An empty `to` leaves the element out altogether instead of sending it empty.
    auto addressed = [&](const std::string &body, const std::string &to) {
      Request r;
      r.xmlns = kXmlns;
      r.path = kEvents;
      r.host = kHost;
      r.header = (signed_in ? digest_token("admin", "secret-pw") : std::string()) +
                 (to.empty() ? std::string() : "<wsa5:To>" + to + "</wsa5:To>");
      return exchange(body, r, {.security = true, .loop = Loop::host});
    };
    Reply created = addressed("<tev:CreatePullPointSubscription/>", "");
    ASSERT_EQ(created.status, 200) << created.body;
    // The whole address goes into wsa5:To, not only its path, just as a client would copy it from
    // the answer.
    const std::string to = element(created.body, "wsa5:Address");
    ASSERT_FALSE(subscription_path(created).empty()) << created.body;

    const std::string pull = "<tev:PullMessages><tev:Timeout>PT1S</tev:Timeout><tev:MessageLimit>10"
                             "</tev:MessageLimit></tev:PullMessages>";
    // The order carries meaning. The first pull takes the six initial states, the synchronization
    // point queues them again, and the second pull finds six once more, which shows that both
    // operations reached the same subscription. With no filter there are two messages more than
    // the four below tns1:Device.
    struct Step {
      std::string body;
      int messages;  // NotificationMessage elements in the answer; -1: not counted
    } steps[] = {
        {pull, 6},
        {"<tev:SetSynchronizationPoint/>", -1},
        {pull, 6},
        {"<wsnt:Renew><wsnt:TerminationTime>PT10M</wsnt:TerminationTime></wsnt:Renew>", -1},
        {"<wsnt:PauseSubscription/>", -1},
        {"<wsnt:ResumeSubscription/>", -1},
        {"<tev:Seek><tev:UtcTime>2000-01-01T00:00:00Z</tev:UtcTime></tev:Seek>", -1},
    };
    for (const Step &step : steps) {
      SCOPED_TRACE(step.body);
      // The same body without the To goes first and has to be refused. It must not touch the
      // subscription either: if this pull took the queued messages, the addressed one after it
      // would not find its six.
      EXPECT_NE(addressed(step.body, "").status, 200);
      Reply r = addressed(step.body, to);
      EXPECT_EQ(r.status, 200) << r.body;
      if (step.messages >= 0) {
        EXPECT_EQ(count(r.body, "<wsnt:NotificationMessage>"), step.messages) << r.body;
      }
    }
    // An Unsubscribe that names no subscription must not end the only one there is, so the count
    // is checked between the refused request and the addressed one.
    EXPECT_NE(addressed("<wsnt:Unsubscribe/>", "").status, 200);
    EXPECT_EQ(vesk_test::sim().events.subscriptions(), 1u);
    Reply gone = addressed("<wsnt:Unsubscribe/>", to);
    EXPECT_EQ(gone.status, 200) << gone.body;
    EXPECT_EQ(vesk_test::sim().events.subscriptions(), 0u);
  }
}

// Digital-input changes and applied configuration changes reach a
// subscriber; an unchanged input, an unknown one and a refused Set* raise
// nothing.  Configuration events carry no property operation.
TEST_F(Events, InputAndConfigurationChangesAreRaised) {
  // The two alternatives joined by "|" are an exact topic and a subtree. Relay states fall outside
  // both, which keeps the counts below down to inputs and configuration.
  Reply created = call("<tev:CreatePullPointSubscription><tev:Filter><wsnt:TopicExpression Dialect=\"http://www."
                       "onvif.org/ver10/tev/topicExpression/ConcreteSet\">tns1:Device/Trigger/DigitalInput|"
                       "tns1:Configuration//.</wsnt:TopicExpression></tev:Filter></tev:CreatePullPointSubscription>");
  ASSERT_EQ(created.status, 200) << created.body;
  const std::string path = subscription_path(created);
  const std::string pull = "<tev:PullMessages><tev:Timeout>PT1S</tev:Timeout><tev:MessageLimit>20"
                           "</tev:MessageLimit></tev:PullMessages>";
  Reply initial = call(pull, path);
  // The two messages are the states of the two digital inputs. Configuration topics are events
  // without a lasting state, so they add nothing to a new subscription.
  EXPECT_EQ(count(initial.body, "<wsnt:NotificationMessage>"), 2) << initial.body;
  EXPECT_TRUE(has(initial.body, "<tt:SimpleItem Name=\"InputToken\" Value=\"DigitalInput_2\">")) << initial.body;
  keep(initial);

  // The result tells whether the input exists, not whether an event was raised: the repeated call
  // below also returns true although the state is the same, and only the unknown DigitalInput_3
  // gives false.
  EXPECT_TRUE(vesk_test::sim().events.digital_input_changed("DigitalInput_2", true));
  EXPECT_TRUE(vesk_test::sim().events.digital_input_changed("DigitalInput_2", true));  // no change, no event
  EXPECT_FALSE(vesk_test::sim().events.digital_input_changed("DigitalInput_3", true));
  // Each kind of configuration has one request that is applied and one that is refused: brightness
  // 60 against 101, and the known VideoEncoder_1 against VideoEncoder_9. The refused ones must
  // leave no trace in the pull that follows.
  struct Set {
    std::string body, path;
    bool applied;
  } sets[] = {
      {"<timg:SetImagingSettings><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken><timg:ImagingSettings>"
       "<tt:Brightness>60</tt:Brightness></timg:ImagingSettings></timg:SetImagingSettings>",
       "/onvif/imaging_service", true},
      {"<timg:SetImagingSettings><timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken><timg:ImagingSettings>"
       "<tt:Brightness>101</tt:Brightness></timg:ImagingSettings></timg:SetImagingSettings>",
       "/onvif/imaging_service", false},
      {"<trt:SetVideoEncoderConfiguration><trt:Configuration token=\"VideoEncoder_1\"><tt:Name>Main</tt:Name>"
       "<tt:UseCount>1</tt:UseCount><tt:Encoding>H264</tt:Encoding><tt:Resolution><tt:Width>1280</tt:Width>"
       "<tt:Height>720</tt:Height></tt:Resolution><tt:Quality>7</tt:Quality><tt:RateControl><tt:FrameRateLimit>15"
       "</tt:FrameRateLimit><tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>2048</tt:BitrateLimit>"
       "</tt:RateControl><tt:H264><tt:GovLength>30</tt:GovLength><tt:H264Profile>High</tt:H264Profile></tt:H264>"
       "<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>239.0.1.9</tt:IPv4Address></tt:Address>"
       "<tt:Port>50000</tt:Port><tt:TTL>5</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast>"
       "<tt:SessionTimeout>PT30S</tt:SessionTimeout></trt:Configuration><trt:ForcePersistence>true"
       "</trt:ForcePersistence></trt:SetVideoEncoderConfiguration>",
       "/onvif/media_service", true},
      {"<trt:SetVideoEncoderConfiguration><trt:Configuration token=\"VideoEncoder_9\"><tt:Name>Main</tt:Name>"
       "</trt:Configuration><trt:ForcePersistence>true</trt:ForcePersistence></trt:SetVideoEncoderConfiguration>",
       "/onvif/media_service", false},
  };
  for (const Set &set : sets) EXPECT_EQ(call(set.body, set.path).status == 200, set.applied) << set.body;

  Reply changes = call(pull, path);
  ASSERT_EQ(changes.status, 200) << changes.body;
  keep(changes);
  // Three messages: one for the input, one for the imaging settings and one for the encoder. Only
  // the input is a property, so "Changed" appears once. A fourth message would mean that the
  // repeated input state or a refused request had raised an event.
  EXPECT_EQ(count(changes.body, "<wsnt:NotificationMessage>"), 3) << changes.body;
  EXPECT_EQ(count(changes.body, "PropertyOperation=\"Changed\""), 1) << changes.body;
  EXPECT_TRUE(has(changes.body, "tns1:Device/Trigger/DigitalInput</wsnt:Topic>")) << changes.body;
  EXPECT_TRUE(has(changes.body, "<tt:SimpleItem Name=\"LogicalState\" Value=\"true\">")) << changes.body;
  EXPECT_TRUE(has(changes.body, "tns1:Configuration/ImagingSettings</wsnt:Topic>")) << changes.body;
  EXPECT_TRUE(has(changes.body, "<tt:SimpleItem Name=\"VideoSourceToken\" Value=\"VideoSource_1\">"))
      << changes.body;
  EXPECT_TRUE(has(changes.body, "tns1:Configuration/VideoEncoderConfiguration</wsnt:Topic>")) << changes.body;
  EXPECT_TRUE(has(changes.body, "<tt:SimpleItem Name=\"Token\" Value=\"VideoEncoder_1\">")) << changes.body;
  expect_valid("events_changes");
}

// A paused subscription keeps nothing until resumed; Seek drops the queued
// messages on the far side of its time.
TEST_F(Events, PauseResumeAndSeek) {
  Reply created = call("<tev:CreatePullPointSubscription><tev:Filter><wsnt:TopicExpression Dialect=\"http://www."
                       "onvif.org/ver10/tev/topicExpression/ConcreteSet\">tns1:Device/Trigger/Relay"
                       "</wsnt:TopicExpression></tev:Filter></tev:CreatePullPointSubscription>");
  ASSERT_EQ(created.status, 200) << created.body;
  const std::string path = subscription_path(created);
  const std::string pull = "<tev:PullMessages><tev:Timeout>PT1S</tev:Timeout><tev:MessageLimit>20"
                           "</tev:MessageLimit></tev:PullMessages>";
  // Takes the initial states of the two relays, so that the counts from here on start with an
  // empty queue.
  ASSERT_EQ(count(call(pull, path).body, "<wsnt:NotificationMessage>"), 2);

  Reply paused = call("<wsnt:PauseSubscription/>", path);
  ASSERT_EQ(paused.status, 200) << paused.body;
  keep(paused);
  // Switched while the subscription is paused, so this change is lost and not kept for later.
  // After resuming, the pull finds only the change of relay1.
  vesk_test::sim().events.relay_changed("relay0", true);
  Reply resumed = call("<wsnt:ResumeSubscription/>", path);
  ASSERT_EQ(resumed.status, 200) << resumed.body;
  keep(resumed);
  vesk_test::sim().events.relay_changed("relay1", true);
  Reply after = call(pull, path);
  EXPECT_EQ(count(after.body, "<wsnt:NotificationMessage>"), 1) << after.body;
  EXPECT_TRUE(has(after.body, "Value=\"relay1\"")) << after.body;

  // Without Reverse, Seek keeps the messages from the given time on; with it, those before. The
  // queued message carries the present time, which lies between 2000 and 2037, so seeking to 2000
  // keeps it going forward and drops it in reverse, and 2037 gives the opposite.
  struct Case {
    const char *utc;  // within a 32-bit time_t, as on the camera
    bool reverse;
    int kept;
  } cases[] = {{"2000-01-01T00:00:00Z", false, 1}, {"2037-01-01T00:00:00Z", false, 0},
               {"2037-01-01T00:00:00Z", true, 1}, {"2000-01-01T00:00:00Z", true, 0}};
  for (const Case &c : cases) {
    // Puts one message in the queue for each case. The same state is reported in every round and
    // the third case still expects a message, so relay_changed raises an event without comparing
    // with the last state, unlike digital_input_changed.
    vesk_test::sim().events.relay_changed("relay0", false);
    Reply seek = call(std::string("<tev:Seek><tev:UtcTime>") + c.utc + "</tev:UtcTime><tev:Reverse>" +
                          (c.reverse ? "true" : "false") + "</tev:Reverse></tev:Seek>",
                      path);
    ASSERT_EQ(seek.status, 200) << seek.body;
    keep(seek);
    // This pull also empties the queue, so a message kept by one case is not counted again in the
    // next.
    EXPECT_EQ(count(call(pull, path).body, "<wsnt:NotificationMessage>"), c.kept) << c.utc << " " << c.reverse;
  }
  expect_valid("events_pause_seek");
}

// The current message of a property topic: one tt:Message per source,
// in its present state.
TEST_F(Events, CurrentMessageOfAProperty) {
  // Relay1 is switched first through the device service, so that the answer must show a present
  // state and not merely the one after a reset. It also ties the two services to the same relay
  // state.
  ASSERT_EQ(call("<tds:SetRelayOutputState><tds:RelayOutputToken>relay1</tds:RelayOutputToken>"
                 "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>",
                 "/onvif/device_service")
                .status,
            200);
  Reply r = call("<wsnt:GetCurrentMessage><wsnt:Topic Dialect=\"http://www.onvif.org/ver10/tev/topicExpression/"
                 "ConcreteSet\">tns1:Device/Trigger/Relay</wsnt:Topic></wsnt:GetCurrentMessage>");
  ASSERT_EQ(r.status, 200) << r.body;
  keep(r);
  // The topic covers two relays and each gives one message, whether it was switched or not. Both
  // are marked Initialized, even relay1 that has just changed, because the answer describes a
  // state and not a change.
  EXPECT_EQ(count(r.body, "<tt:Message UtcTime=\""), 2) << r.body;
  // The expected text runs from the source item into the data item, so "active" is shown to belong
  // to relay1 and not to the other relay in the same answer.
  EXPECT_TRUE(has(r.body, "<tt:SimpleItem Name=\"RelayToken\" Value=\"relay1\"/></tt:Source><tt:Data>"
                          "<tt:SimpleItem Name=\"LogicalState\" Value=\"active\"/>"))
      << r.body;
  EXPECT_EQ(count(r.body, "PropertyOperation=\"Initialized\""), 2) << r.body;
  expect_valid("events_current_message");
}

// A WS-BaseNotification pull point: created on the client's host and
// port, read with GetMessages up to MaximumNumber, destroyed.
TEST_F(Events, PullPointIsCreatedReadAndDestroyed) {
  // No filter is given, so the pull point starts with the state of each property the camera has.
  Reply created = call("<wsnt:CreatePullPoint/>");
  ASSERT_EQ(created.status, 200) << created.body;
  keep(created);
  const std::string path = subscription_path(created);
  ASSERT_EQ(path.size(), std::string("/onvif/events/subscription/").size() + 32) << created.body;
  // The count is taken from the engine and not written as a number, so the test still holds when
  // the camera gains a property. With six properties, the first GetMessages returns one message
  // and the second the remaining five.
  const size_t initial = vesk_test::sim().events.properties().size();
  Reply one = call("<wsnt:GetMessages><wsnt:MaximumNumber>1</wsnt:MaximumNumber></wsnt:GetMessages>", path);
  ASSERT_EQ(one.status, 200) << one.body;
  keep(one);
  EXPECT_EQ(count(one.body, "<wsnt:NotificationMessage>"), 1) << one.body;
  Reply rest = call("<wsnt:GetMessages/>", path);
  ASSERT_EQ(rest.status, 200) << rest.body;
  keep(rest);
  EXPECT_EQ(count(rest.body, "<wsnt:NotificationMessage>"), static_cast<int>(initial) - 1) << rest.body;
  // A nil MaximumNumber is no limit given.
  Reply nil = call("<wsnt:GetMessages><wsnt:MaximumNumber xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                   " xsi:nil=\"true\"/></wsnt:GetMessages>", path);
  // The queue is already empty here, so the status is the point: an element marked nil is taken
  // like one left out, whereas an empty MaximumNumber without xsi:nil is refused, as the
  // MaximumNumberEmpty row below expects.
  EXPECT_EQ(nil.status, 200) << nil.body;
  EXPECT_EQ(count(nil.body, "<wsnt:NotificationMessage>"), 0) << nil.body;
  // GetMessages reads pull points only, not pull-point subscriptions.
  Reply subscription = call("<tev:CreatePullPointSubscription/>");
  ASSERT_EQ(subscription.status, 200) << subscription.body;
  EXPECT_NE(call("<wsnt:GetMessages/>", subscription_path(subscription)).status, 200);
  // Ended here so that the count of zero after DestroyPullPoint speaks for the pull point alone.
  ASSERT_EQ(call("<wsnt:Unsubscribe/>", subscription_path(subscription)).status, 200);
  Reply destroyed = call("<wsnt:DestroyPullPoint/>", path);
  ASSERT_EQ(destroyed.status, 200) << destroyed.body;
  keep(destroyed);
  EXPECT_EQ(vesk_test::sim().events.subscriptions(), 0u);
  EXPECT_NE(call("<wsnt:GetMessages/>", path).status, 200);
  expect_valid("events_ws_pull_point");
}

// Subscription times follow the camera clock that SetSystemDateAndTime
// set, not the host's; a pull's wait does not.
TEST_F(Events, TimesFollowTheCameraClock) {
  // The camera is set to noon on 1 June 2031 and the subscription asks to end at 12:30. By the
  // camera's clock that is half an hour ahead and within the one hour limit. Measured from a host
  // clock in another year it would be either past or cut down to an hour.
  Reply set = call("<tds:SetSystemDateAndTime><tds:DateTimeType>Manual</tds:DateTimeType><tds:DaylightSavings>false"
                   "</tds:DaylightSavings><tds:UTCDateTime><tt:Time><tt:Hour>12</tt:Hour><tt:Minute>0</tt:Minute>"
                   "<tt:Second>0</tt:Second></tt:Time><tt:Date><tt:Year>2031</tt:Year><tt:Month>6</tt:Month>"
                   "<tt:Day>1</tt:Day></tt:Date></tds:UTCDateTime></tds:SetSystemDateAndTime>",
                   "/onvif/device_service");
  ASSERT_EQ(set.status, 200) << set.body;
  Reply created = call("<tev:CreatePullPointSubscription><tev:InitialTerminationTime>2031-06-01T12:30:00Z"
                       "</tev:InitialTerminationTime></tev:CreatePullPointSubscription>");
  // Back to the real time, manually set as at start-up.
  vesk_camera::ClockSetting reset{};
  // The setting is applied twice, first with NTP on and then with it off, and none of the date
  // fields is filled in. The second call leaves the clock in manual mode.
  reset.ntp = true;
  vesk_test::sim().camera.set_clock(reset);
  reset.ntp = false;
  vesk_test::sim().camera.set_clock(reset);
  // Checked only after the clock has been restored: a failing ASSERT returns from the test at once
  // and would skip the restore, leaving the shared camera in 2031.
  ASSERT_EQ(created.status, 200) << created.body;
  keep(created);
  // Only the first 15 characters are compared, up to the tens of minutes, which allows up to ten
  // minutes to pass between setting the clock and subscribing.
  EXPECT_EQ(element(created.body, "wsnt:CurrentTime").compare(0, 15, "2031-06-01T12:0"), 0) << created.body;
  EXPECT_EQ(element(created.body, "wsnt:TerminationTime"), "2031-06-01T12:30:00Z") << created.body;
  expect_valid("events_camera_clock");
}

// One refused request. `name` becomes part of the test's name, so it has to be unique and made of
// letters and digits. `fault` is searched for anywhere in the answer, so it may be a fault code
// such as wsnt:SubscribeCreationFailedFault or part of the reason text.
struct Refusal {
  const char *name;
  std::string body;
  const char *fault;  // expected in the fault
};
// GoogleTest finds this overload by the argument's type and prints the short name in its messages;
// otherwise it would fall back on a generic dump of the struct.
void PrintTo(const Refusal &r, std::ostream *os) { *os << r.name; }
class EventRefusals : public Events, public ::testing::WithParamInterface<Refusal> {};

// Requests the camera refuses, each with the fault that says why.
TEST_P(EventRefusals, AnswerWithTheirFault) {
  // Posted to the event service's own path and without wsa5:To, so the rows about unknown
  // subscriptions need no invented id: the request simply names none. The count at the end shows
  // that a refusal leaves no half-made subscription behind.
  Reply r = call(GetParam().body);
  EXPECT_NE(r.status, 200) << r.body;
  EXPECT_TRUE(has(r.body, GetParam().fault)) << r.body;
  EXPECT_EQ(vesk_test::sim().events.subscriptions(), 0u);
}
// The past time and the unreadable one share a fault, since both concern the initial termination
// time. CurrentOfAnEvent and CurrentOfASubtree share one as well: an event has no current message,
// and a subtree is not a single topic. The lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Requests, EventRefusals,
    ::testing::Values(
        Refusal{"PastTime",
                "<tev:CreatePullPointSubscription><tev:InitialTerminationTime>2001-01-01T00:00:00Z"
                "</tev:InitialTerminationTime></tev:CreatePullPointSubscription>",
                "wsnt:UnacceptableInitialTerminationTimeFault"},
        Refusal{"InvalidTime",
                "<tev:CreatePullPointSubscription><tev:InitialTerminationTime>soon</tev:InitialTerminationTime>"
                "</tev:CreatePullPointSubscription>",
                "wsnt:UnacceptableInitialTerminationTimeFault"},
        Refusal{"ContentFilter",
                "<tev:CreatePullPointSubscription><tev:Filter><wsnt:MessageContent Dialect=\"http://www.onvif.org/"
                "ver10/tev/messageContentFilter/ItemFilter\">boolean(//x)</wsnt:MessageContent></tev:Filter>"
                "</tev:CreatePullPointSubscription>",
                "wsnt:InvalidMessageContentExpressionFault"},
        Refusal{"TopicDialect",
                "<tev:CreatePullPointSubscription><tev:Filter><wsnt:TopicExpression Dialect=\"urn:other\">tns1:A"
                "</wsnt:TopicExpression></tev:Filter></tev:CreatePullPointSubscription>",
                "wsnt:TopicExpressionDialectUnknownFault"},
        Refusal{"HttpsConsumer",
                "<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>https://127.0.0.1/n</wsa5:Address>"
                "</wsnt:ConsumerReference></wsnt:Subscribe>",
                "wsnt:SubscribeCreationFailedFault"},
        Refusal{"ConsumerWithUser",
                "<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>http://a@127.0.0.1/n</wsa5:Address>"
                "</wsnt:ConsumerReference></wsnt:Subscribe>",
                "wsnt:SubscribeCreationFailedFault"},
        Refusal{"UnknownSubscription", "<wsnt:Renew><wsnt:TerminationTime>PT1M</wsnt:TerminationTime></wsnt:Renew>",
                "wsrf-rw:ResourceUnknownFault"},
        Refusal{"SeekUnknown", "<tev:Seek><tev:UtcTime>2026-01-01T00:00:00Z</tev:UtcTime></tev:Seek>",
                "No such subscription"},
        Refusal{"PauseUnknown", "<wsnt:PauseSubscription/>", "No such subscription"},
        Refusal{"ResumeUnknown", "<wsnt:ResumeSubscription/>", "No such subscription"},
        Refusal{"GetMessagesUnknown", "<wsnt:GetMessages/>", "No such subscription"},
        Refusal{"MaximumNumberNotANumber", "<wsnt:GetMessages><wsnt:MaximumNumber>-1</wsnt:MaximumNumber>"
                "</wsnt:GetMessages>", "wsnt:UnableToGetMessagesFault"},
        Refusal{"MaximumNumberEmpty", "<wsnt:GetMessages><wsnt:MaximumNumber/></wsnt:GetMessages>",
                "wsnt:UnableToGetMessagesFault"},
        Refusal{"DestroyUnknown", "<wsnt:DestroyPullPoint/>", "wsnt:UnableToDestroyPullPointFault"},
        Refusal{"CurrentOfAnEvent", "<wsnt:GetCurrentMessage><wsnt:Topic Dialect=\"http://docs.oasis-open.org/wsn/"
                "t-1/TopicExpression/Concrete\">tns1:Configuration/ImagingSettings</wsnt:Topic>"
                "</wsnt:GetCurrentMessage>",
                "wsnt:NoCurrentMessageOnTopicFault"},
        Refusal{"CurrentOfASubtree", "<wsnt:GetCurrentMessage><wsnt:Topic>tns1:Device//.</wsnt:Topic>"
                "</wsnt:GetCurrentMessage>", "wsnt:NoCurrentMessageOnTopicFault"},
        Refusal{"CurrentWithoutTopic", "<wsnt:GetCurrentMessage/>", "wsnt:InvalidTopicExpressionFault"}),
    [](const auto &info) { return std::string(info.param.name); });

// With consumers allowed, only endpoints under one of them are taken.
TEST_F(Events, ConsumerAllowListRestrictsSubscribers) {
  // The entry has a path, so it allows one part of that server only. The ftp address is turned
  // down when it is added and does not enter the list.
  ASSERT_TRUE(vesk_test::sim().events.allow_consumer("http://127.0.0.1:8000/vms"));
  EXPECT_FALSE(vesk_test::sim().events.allow_consumer("ftp://127.0.0.1/"));
  // Each refused consumer differs from the entry in one respect: a longer last path segment,
  // another port, another address. The one accepted lies below the entry's path after a slash.
  struct Case {
    const char *consumer;
    bool taken;
  } cases[] = {{"http://127.0.0.1:8000/vms/events", true}, {"http://127.0.0.1:8000/vmsx", false},
               {"http://127.0.0.1:8001/vms", false}, {"http://127.0.0.2:8000/vms", false}};
  for (const Case &c : cases) {
    Reply r = call(std::string("<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>") + c.consumer +
                   "</wsa5:Address></wsnt:ConsumerReference></wsnt:Subscribe>");
    EXPECT_EQ(r.status == 200, c.taken) << c.consumer << "\n" << r.body;
  }
  EXPECT_EQ(vesk_test::sim().events.subscriptions(), 1u);
}

// Without an allow-list the camera pushes only to an ordinary unicast
// address written as one: every other way to name loopback, the link-local
// metadata address, multicast, broadcast or a name (which would need a
// lookup) is refused at Subscribe time with the Sender fault, while the
// ordinary consumers around them are taken.
TEST_F(Events, ConsumersAreOrdinaryUnicastAddressesByDefault) {
  struct Case {
    std::string address;
    bool taken;
  } cases[] = {
      {"http://127.0.0.1:8080/n", false}, {"http://2130706433/n", false}, {"http://0177.0.0.1/n", false},
      {"http://0x7f.0.0.1/n", false}, {"http://127.1/n", false}, {"http://127.0.0.01/n", false},
      {"http://[::ffff:127.0.0.1]/n", false}, {"http://[::127.0.0.1]/n", false}, {"http://[::1]/n", false},
      {"http://[0:0:0:0:0:0:0:1]/n", false}, {"http://localhost/n", false}, {"http://LOCALHOST./n", false},
      {"http://0.0.0.0/n", false}, {"http://[::]/n", false}, {"http://169.254.169.254/latest", false},
      {"http://[fe80::1]/n", false}, {"http://[::ffff:169.254.169.254]/n", false}, {"http://224.0.0.1/n", false},
      {"http://239.255.255.250:1900/n", false}, {"http://[ff02::1]/n", false}, {"http://255.255.255.255/n", false},
      {"http://240.0.0.1/n", false}, {"http://192.0.2.300/n", false}, {"http://1.2.3/n", false},
      {"http://017.0.0.1/n", false}, {"http://cam.example/n", false}, {"http://[::ffff:7f00:1]/n", false},
      {"http://203.0.113.5:8080/vms", true}, {"http://198.51.100.23/n", true}, {"http://[2001:db8::5]:8080/n", true},
      {"http://[::ffff:198.51.100.9]/n", true},
  };
  // Counts the subscriptions actually accepted. The final comparison uses this and not the number
  // of `true` rows, because a row may be skipped on a machine that owns its address.
  size_t taken = 0;
  for (const Case &c : cases) {
    // An ordinary address that happens to be this machine's is refused.
    std::optional<vesk_camera::Endpoint> e = vesk_camera::parse_endpoint(c.address);
    // Stays empty for text that does not parse and for a host that is not a literal address, so
    // the check below applies to real addresses only. Rows that expect a refusal are never
    // skipped.
    std::optional<vesk_camera::IpAddress> a = e ? vesk_camera::literal_address(e->host) : std::nullopt;
    if (c.taken && a && vesk_camera::refused_address(*a)) continue;
    Reply r = call("<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>" + c.address +
                   "</wsa5:Address></wsnt:ConsumerReference></wsnt:Subscribe>");
    EXPECT_EQ(r.status == 200, c.taken) << c.address << "\n" << r.body;
    if (c.taken) {
      ++taken;
      continue;
    }
    // A Sender fault in SOAP 1.2 travels with HTTP status 400, so the status and the fault code
    // are checked as a pair.
    EXPECT_EQ(r.status, 400) << c.address;
    EXPECT_TRUE(has(r.body, "wsnt:SubscribeCreationFailedFault")) << c.address << "\n" << r.body;
    // The envelope prefix is only a name chosen by the writer, so either of the two spellings will
    // do.
    EXPECT_TRUE(has(r.body, "env:Sender") || has(r.body, "SOAP-ENV:Sender")) << r.body;
  }
  EXPECT_EQ(vesk_test::sim().events.subscriptions(), taken);
}

// The camera's own addresses are refused as loopback is: a consumer there
// would reach services bound to them.
TEST_F(Events, ConsumerOnTheCamerasOwnAddressIsRefused) {
  // getifaddrs allocates the list and freeifaddrs has to release it. That happens as soon as the
  // address has been copied into `own` and before GTEST_SKIP, which would return and leak the
  // list.
  struct ifaddrs *list = nullptr;
  ASSERT_EQ(getifaddrs(&list), 0);
  std::string own;
  for (struct ifaddrs *i = list; i && own.empty(); i = i->ifa_next) {
    // ifa_addr may be null for an interface without an address, so it is tested before its family
    // is read. The loop takes the first IPv4 address that is not on a loopback interface and then
    // stops.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(i->ifa_addr)->sin_addr, text, sizeof text))
      own = text;
  }
  freeifaddrs(list);
  if (own.empty()) GTEST_SKIP() << "no address but loopback";
  // consumer_refusal is asked directly, since it returns the reason as text, or an empty string
  // for a consumer that would be taken. The same address in IPv4-mapped form must get the same
  // answer; otherwise a different spelling would get round the rule.
  EXPECT_EQ(vesk_test::sim().events.consumer_refusal("http://" + own + ":8080/n", nullptr),
            "The consumer is an address of this device");
  EXPECT_EQ(vesk_test::sim().events.consumer_refusal("http://[::ffff:" + own + "]:8080/n", nullptr),
            "The consumer is an address of this device");
}

// Restricted to the subscriber's own address, a consumer elsewhere is
// refused, and so is any when the subscriber's address is unknown.
TEST_F(Events, ConsumersCanBeRestrictedToTheSubscriber) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  ASSERT_EQ(inet_pton(AF_INET, "203.0.113.5", &peer.sin_addr), 1);
  // This points at `peer` and copies nothing, so the loopback address written into `peer` further
  // down is what `subscriber` shows from then on.
  const auto *subscriber = reinterpret_cast<const sockaddr *>(&peer);
  // Before the restriction is switched on, a consumer on another host is acceptable, so the later
  // refusal of the same address comes from the restriction alone.
  EXPECT_EQ(vesk_test::sim().events.consumer_refusal("http://203.0.113.6/n", subscriber), "");
  vesk_test::sim().events.set_consumers_subscriber_only(true);
  // Only the addresses are compared: port 9000 makes no difference, and the IPv4-mapped spelling
  // below counts as the same address. A null subscriber matches nothing and is refused.
  EXPECT_EQ(vesk_test::sim().events.consumer_refusal("http://203.0.113.5:9000/n", subscriber), "");
  EXPECT_EQ(vesk_test::sim().events.consumer_refusal("http://[::ffff:203.0.113.5]/n", subscriber), "");
  EXPECT_NE(vesk_test::sim().events.consumer_refusal("http://203.0.113.6/n", subscriber), "");
  EXPECT_NE(vesk_test::sim().events.consumer_refusal("http://203.0.113.5/n", nullptr), "");
  // Refused addresses stay refused even for a subscriber calling from one.
  peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Caller and consumer are the same address here, so the restriction is met. The refusal comes
  // from the rule against loopback, which holds on its own.
  EXPECT_NE(vesk_test::sim().events.consumer_refusal("http://127.0.0.1/n", subscriber), "");
  Reply r = call("<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>http://203.0.113.5/n"
                 "</wsa5:Address></wsnt:ConsumerReference></wsnt:Subscribe>");
  EXPECT_TRUE(has(r.body, "wsnt:SubscribeCreationFailedFault")) << r.body;
}

// An allow-list entry takes what it names, loopback included (the
// administrator chose it); a number spelled otherwise is no entry.
TEST_F(Events, AllowListEntriesTakeWhatTheyName) {
  // Both spell an address as a number in another form than the canonical one, so they are neither
  // addresses nor host names to the list. A real name such as nvr.example is accepted as an entry,
  // although names are refused when there is no list.
  EXPECT_FALSE(vesk_test::sim().events.allow_consumer("http://2130706433/"));
  EXPECT_FALSE(vesk_test::sim().events.allow_consumer("http://127.1/"));
  ASSERT_TRUE(vesk_test::sim().events.allow_consumer("http://127.0.0.1:8000/vms"));
  ASSERT_TRUE(vesk_test::sim().events.allow_consumer("http://nvr.example:8080/"));
  EXPECT_EQ(vesk_test::sim().events.consumer_refusal("http://127.0.0.1:8000/vms/1", nullptr), "");
  EXPECT_EQ(vesk_test::sim().events.consumer_refusal("http://nvr.example:8080/events", nullptr), "");
  EXPECT_NE(vesk_test::sim().events.consumer_refusal("http://203.0.113.5/n", nullptr), "");
  EXPECT_NE(vesk_test::sim().events.consumer_refusal("http://[::ffff:127.0.0.1]:8000/vms", nullptr), "");
}

// Inbound notifications are taken and answered 202 with nothing in it.
TEST_F(Events, InboundNotifyIsAccepted) {
  Reply r = call("<wsnt:Notify><wsnt:NotificationMessage><wsnt:Message/></wsnt:NotificationMessage></wsnt:Notify>");
  // The status is the whole answer to this one-way message. It is 202 and not 200, so keep() would
  // pass it over.
  EXPECT_EQ(r.status, 202) << r.raw;
  EXPECT_EQ(r.body, "");
}

// Only a camera user may subscribe once users exist.
TEST_F(Events, SubscriptionsNeedAUser) {
  // The first user ends anonymous access: the same body is answered with 200 in the tests that
  // have no users. The count shows that the refusal came before a subscription was made.
  add_user("admin", "secret");
  Reply r = call("<tev:CreatePullPointSubscription/>");
  EXPECT_EQ(r.status, 401) << r.body;
  EXPECT_EQ(vesk_test::sim().events.subscriptions(), 0u);
}

// An empty optional means that the text must not parse, which differs from a valid result of zero
// seconds.
struct TimeText {
  const char *text;
  std::optional<int64_t> seconds;
};

// Durations in days, hours, minutes and seconds; dateTimes with or without
// a zone; anything else is none.
TEST(EventTimes, DurationsAndDateTimesParse) {
  // The parts are summed: "PT1M30S" is 60 + 30 = 90 and "P1DT1H" is 86400 + 3600 = 90000.
  // Fractions are cut off, so "PT0.5S" is 0. Refused are a "PT" with nothing after it, years,
  // parts out of order, a sign, and hours without the T before them.
  const TimeText durations[] = {{"PT10S", 10}, {"PT1M30S", 90}, {"P1DT1H", 90000}, {"PT0.5S", 0},
                                {"PT", std::nullopt}, {"P1Y", std::nullopt}, {"PT1S1M", std::nullopt},
                                {"10", std::nullopt}, {"PT-1S", std::nullopt}, {"P1H", std::nullopt}};
  for (const TimeText &t : durations) EXPECT_EQ(vesk_camera::parse_duration(t.text), t.seconds) << t.text;
  // A zone offset is subtracted, so 01:00 at +01:00 is second 0. A time without a zone is read as
  // UTC, and its fraction is dropped. Days that do not exist, a blank in place of the T, and text
  // after the zone are refused.
  const TimeText times[] = {{"1970-01-01T00:01:00Z", 60}, {"1970-01-01T01:00:00+01:00", 0},
                            {"1970-01-01T00:00:10.5", 10}, {"1970-02-30T00:00:00Z", std::nullopt},
                            {"1970-01-01 00:00:00Z", std::nullopt}, {"1970-01-01T00:00:00Zx", std::nullopt}};
  for (const TimeText &t : times) EXPECT_EQ(vesk_camera::parse_datetime(t.text), t.seconds) << t.text;
}

// Termination: the default without a time, clamped to an hour, refused in
// the past or when unreadable.
TEST(EventTimes, TerminationIsClampedAndChecked) {
  using vesk_camera::Termination;
  // This is 2026-12-24T23:00:00Z, so the row for 23:10 is 600 seconds ahead and the one for 22:00
  // an hour past. A fixed value keeps the test independent of the day it runs on.
  const int64_t now = 1798153200;
  // Without a time the default is 60 seconds. "P2D" asks for 172800 seconds and is cut to 3600
  // without an error. "PT0S" counts as past, since the end has to lie after `now`.
  struct Case {
    const char *text;
    Termination::Error error;
    int64_t at;
  } cases[] = {{nullptr, Termination::kNone, now + 60},
               {"PT30S", Termination::kNone, now + 30},
               {"P2D", Termination::kNone, now + 3600},
               {"2026-12-24T23:10:00Z", Termination::kNone, now + 600},
               {"2026-12-24T22:00:00Z", Termination::kPast, 0},
               {"PT0S", Termination::kPast, 0},
               {"tomorrow", Termination::kInvalid, 0}};
  for (const Case &c : cases) {
    // termination_for takes a pointer to a char pointer, and a null one stands for an element the
    // request did not have. The cast is there only to fit that parameter type.
    char *text = const_cast<char *>(c.text);
    Termination t = vesk_camera::termination_for(c.text ? &text : nullptr, now);
    EXPECT_EQ(t.error, c.error) << (c.text ? c.text : "(none)");
    // With an error `at` has no meaning, so it is compared for accepted times only.
    if (c.error == Termination::kNone) {
      EXPECT_EQ(t.at, c.at) << c.text;
    }
  }
}

// Prefixes are not compared, so "x:" matches like "tns1:". "//." takes whole segments only:
// "tns1:Video//." does not reach into VideoSource. Without it a filter names exactly one topic, so
// "tns1:Device/Trigger" does not cover the Relay below it.
TEST(EventTopics, FiltersSelectTopicsAndSubtrees) {
  struct Case {
    const char *filter, *topic;
    bool match;
  } cases[] = {{"tns1:VideoSource/MotionAlarm", "tns1:VideoSource/MotionAlarm", true},
               {"x:VideoSource/MotionAlarm", "tns1:VideoSource/MotionAlarm", true},
               {"tns1:VideoSource//.", "tns1:VideoSource/MotionAlarm", true},
               {"tns1:Video//.", "tns1:VideoSource/MotionAlarm", false},
               {"tns1:Device/Trigger/Relay|tns1:VideoSource/MotionAlarm", "tns1:VideoSource/MotionAlarm", true},
               {"tns1:Device/Trigger", "tns1:Device/Trigger/Relay", false},
               {"", "tns1:Device/Trigger/Relay", true}};
  for (const Case &c : cases) EXPECT_EQ(vesk_camera::topic_matches(c.filter, c.topic), c.match) << c.filter;
  // The empty string is the one case where the two functions differ: topic_matches takes it as no
  // filter and lets each topic through, while as an expression in its own right it is not valid.
  for (const char *bad : {"", "a b", "tns1:A|", "tns1:A[1]"}) EXPECT_FALSE(vesk_camera::topic_filter_valid(bad)) << bad;
}

// The engine ends a subscription at its termination time and keeps a
// renewed one.
TEST_F(Events, ExpiredSubscriptionsAreReaped) {
  EventEngine &e = vesk_test::sim().events;
  e.start();
  const int64_t now = static_cast<int64_t>(time(nullptr));
  const vesk_camera::Owner anyone{"", true};
  // Both subscriptions would end at the same second, so the renewal is the only thing that
  // separates them, and what happens to `soon` shows what would have happened to `later`.
  std::string soon = e.subscribe(anyone, now + 1, "", "");
  std::string later = e.subscribe(anyone, now + 1, "", "");
  ASSERT_FALSE(soon.empty());
  ASSERT_NE(soon, later);
  ASSERT_TRUE(e.renew(anyone, later, now + 60));
  // termination() is empty once the engine has removed the subscription. The loop looks every 100
  // ms for at most 5 seconds and stops as soon as it is gone, so a quick run is not held up.
  for (int i = 0; i < 50 && e.termination(anyone, soon); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(e.termination(anyone, soon));
  EXPECT_EQ(e.termination(anyone, later), now + 60);
}

// Renew of a subscription that expired, or never was, is the WS-Resource
// fault the event WSDL names for it, in both SOAP versions, with its base
// fault as the detail; a live subscription renews.
TEST_F(Events, RenewOfAnExpiredOrUnknownSubscriptionIsResourceUnknown) {
  EventEngine &e = vesk_test::sim().events;
  e.start();
  const int64_t now = static_cast<int64_t>(time(nullptr));
  const vesk_camera::Owner anyone{"", true};
  const std::string gone = e.subscribe(anyone, now + 1, "", "");
  const std::string live = e.subscribe(anyone, now + 600, "", "");
  ASSERT_FALSE(gone.empty());
  ASSERT_FALSE(live.empty());
  for (int i = 0; i < 50 && e.termination(anyone, gone); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // An ASSERT, because the requests below need the subscription to be really gone: renewing it
  // while it still lived would succeed and say nothing about expiry.
  ASSERT_FALSE(e.termination(anyone, gone));
  const std::string renew = "<wsnt:Renew><wsnt:TerminationTime>PT1M</wsnt:TerminationTime></wsnt:Renew>";
  const std::string base = "/onvif/events/subscription/";
  Reply renewed = call(renew, base + live);
  EXPECT_EQ(renewed.status, 200) << renewed.body;
  const std::string fault_detail = "<wsrf-r:ResourceUnknownFault xmlns:wsrf-r=\"http://docs.oasis-open.org/wsrf/r-2\"";
  // Three ways to name no live subscription: an id that has expired, a well-formed id of 32
  // characters that was never given out, and the event service's own path, which carries no id.
  // They must not be told apart in the answer.
  for (const std::string &path : {base + gone, base + std::string(32, 'a'), std::string(kEvents)}) {
    for (const char *ns : {vesk_test::kSoap12, vesk_test::kSoap11}) {
      SCOPED_TRACE(path + " " + ns);
      Request request;
      request.ns = ns;
      request.xmlns = kXmlns;
      request.path = path;
      request.host = kHost;
      Reply r = exchange(renew, request, {.loop = Loop::host});
      // The same fault travels with status 400 in SOAP 1.2 and 500 in SOAP 1.1. Making a
      // std::string of one side compares the namespace text and not the two pointers.
      EXPECT_EQ(r.status, ns == std::string(vesk_test::kSoap12) ? 400 : 500) << r.body;
      // SOAP 1.2 puts the specific code into a Subcode, while SOAP 1.1 has a single faultcode for
      // it.
      EXPECT_TRUE(has(r.body, ns == std::string(vesk_test::kSoap12)
                                  ? "<SOAP-ENV:Subcode><SOAP-ENV:Value>wsrf-rw:ResourceUnknownFault</SOAP-ENV:Value>"
                                  : "<faultcode>wsrf-rw:ResourceUnknownFault</faultcode>"))
          << r.body;
      // The prefix is used inside the text of the fault code, where an XML parser does not look
      // for it, so its declaration has to be checked separately: without it a client could not
      // resolve the code.
      EXPECT_TRUE(has(r.body, "xmlns:wsrf-rw=\"http://docs.oasis-open.org/wsrf/rw-2\"")) << r.body;
      EXPECT_TRUE(has(r.body, fault_detail)) << r.body;
      EXPECT_TRUE(has(r.body, "<wsrf-bf:Timestamp>20")) << r.body;
      EXPECT_FALSE(has(r.body, "ter:InvalidArgVal")) << r.body;
    }
  }
  // The renewed subscription must have come through the six refused requests unharmed.
  EXPECT_TRUE(e.termination(anyone, live));
}

// Over the daemon's server with one worker: a pull with nothing to answer
// waits without the worker, another request is answered meanwhile, and the
// relay switched by that request answers the pull.
TEST_F(Events, ParkedPullHoldsNoWorkerAndAnEventAnswersIt) {
  // With a single worker, a pull that held it would block each later request, so the answers to
  // the second pull and to the relay request are themselves the proof that it does not.
  vesk_camera::Server server(vesk_test::sim(), vesk_test::one_worker());
  std::string error;
  ASSERT_TRUE(server.start(&error)) << error;
  const int port = server.port();
  auto http = [&](const std::string &body, const std::string &path) {
    Request r;
    r.xmlns = kXmlns;
    r.path = path;
    r.host = "127.0.0.1:" + std::to_string(port);
    return parse(over_loopback(port, post(body, r)));
  };
  Reply created = http("<tev:CreatePullPointSubscription><tev:Filter><wsnt:TopicExpression Dialect=\"http://www."
                       "onvif.org/ver10/tev/topicExpression/ConcreteSet\">tns1:Device/Trigger/Relay"
                       "</wsnt:TopicExpression></tev:Filter></tev:CreatePullPointSubscription>",
                       kEvents);
  ASSERT_EQ(created.status, 200) << created.body;
  std::string address = element(created.body, "wsa5:Address");
  const std::string path = address.substr(address.find("/onvif/"));
  EXPECT_EQ(address.compare(0, 17 + std::to_string(port).size(), "http://127.0.0.1:" + std::to_string(port)), 0);
  const std::string pull = "<tev:PullMessages><tev:Timeout>PT10S</tev:Timeout><tev:MessageLimit>5"
                           "</tev:MessageLimit></tev:PullMessages>";
  // The queue has to be empty first. With the initial states still in it, the next pull would be
  // answered at once and never park.
  ASSERT_EQ(count(http(pull, path).body, "<wsnt:NotificationMessage>"), 2);  // the initial states

  auto started = std::chrono::steady_clock::now();
  auto parked = std::async(std::launch::async, [&] { return http(pull, path); });
  // Waits up to a second for the pull to be parked. The event must come after that, or the pull
  // would find it queued and the test would not show a parked pull being answered.
  for (int i = 0; i < 50 && vesk_test::sim().events.parked_pulls() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(vesk_test::sim().events.parked_pulls(), 1u);
  // A second pull of the same subscription is refused while one waits,
  // with the pull fault that names the camera's limits.
  Reply busy = http(pull, path);
  EXPECT_NE(busy.status, 200);
  EXPECT_TRUE(has(busy.body, "<tev:PullMessagesFaultResponse><tev:MaxTimeout>PT60S</tev:MaxTimeout>"
                             "<tev:MaxMessageLimit>100</tev:MaxMessageLimit></tev:PullMessagesFaultResponse>"))
      << busy.body;
  Reply set = http("<tds:SetRelayOutputState><tds:RelayOutputToken>relay0</tds:RelayOutputToken>"
                   "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>",
                   "/onvif/device_service");
  EXPECT_EQ(set.status, 200) << set.body;
  Reply answer = parked.get();
  // The pull would give up by itself after 10 seconds. An answer within 8 therefore comes from the
  // relay event and not from the timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
  ASSERT_EQ(answer.status, 200) << answer.raw;
  EXPECT_TRUE(has(answer.body, "<tt:SimpleItem Name=\"LogicalState\" Value=\"active\">")) << answer.body;
  EXPECT_TRUE(has(answer.body, "PropertyOperation=\"Changed\""));
  EXPECT_EQ(vesk_test::sim().events.parked_pulls(), 0u);
  answers.push_back(answer.body);
  expect_valid("events_parked_pull");
}

// A parked pull is answered as a pull answered at once is, byte for byte
// but for the times: its SOAP version and namespaces, its Content-Type
// action, the WS-Addressing reply headers, the CORS fields of a request
// with an Origin, keep-alive or not, a reply sent to an allowed ReplyTo.
// The one worker serves requests of the other shapes between parking and
// answering.
TEST_F(Events, ParkedPullIsAnsweredAsOneAnsweredAtOnce) {
  vesk_camera::Server server(vesk_test::sim(), vesk_test::one_worker());
  std::string error;
  ASSERT_TRUE(server.start(&error)) << error;
  const int port = server.port();
  const std::string host = "127.0.0.1:" + std::to_string(port);
  const std::string action = "http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest";
  const std::string anonymous = "http://www.w3.org/2005/08/addressing/anonymous";
  // Writes the WS-Addressing headers of a request. The message id is made from the shape's name,
  // so the RelatesTo of an answer shows which request it belongs to.
  auto addressing = [&](const std::string &path, const std::string &extra, const char *id) {
    return "<wsa5:Action>" + action + "</wsa5:Action><wsa5:MessageID>urn:uuid:" + id + "</wsa5:MessageID>" + extra +
           "<wsa5:To>http://" + host + path + "</wsa5:To>";
  };
  // One way of sending a pull. @ANON@ and @SINK@ in addressing_extra are filled in by `pull`
  // below, since the sink's address is known only at run time. `keeps` says whether a second
  // request on the same connection gets an answer.
  struct Shape {
    const char *name;
    bool soap11, addressed;
    const char *addressing_extra;  // ReplyTo / From blocks
    const char *http_field;        // a header field added to the request
    bool http10, keeps;            // the connection stays after the answer
  } const shapes[] = {
      {"SOAP 1.2, addressed, Origin", false, true, "<wsa5:ReplyTo><wsa5:Address>@ANON@</wsa5:Address></wsa5:ReplyTo>",
       "Origin: http://client.example", false, true},
      {"SOAP 1.1 with SOAPAction", true, false, "", nullptr, false, true},
      {"SOAP 1.1, addressed, From", true, true, "<wsa5:From><wsa5:Address>http://client.example/c</wsa5:Address>"
       "</wsa5:From>", nullptr, false, true},
      {"SOAP 1.2, HTTP/1.0", false, false, "", nullptr, true, false},
      {"SOAP 1.2, Connection: close", false, false, "", "Connection: close", false, false},
      {"SOAP 1.2, ReplyTo none", false, true, "<wsa5:ReplyTo><wsa5:Address>http://www.w3.org/2005/08/addressing/none"
       "</wsa5:Address></wsa5:ReplyTo>", nullptr, false, true},
      {"SOAP 1.2, ReplyTo elsewhere", false, true, "<wsa5:ReplyTo><wsa5:Address>@SINK@</wsa5:Address></wsa5:ReplyTo>",
       nullptr, false, false},
  };
  // Where the rerouted replies go: one endpoint for the parked pull, one
  // for the pull answered at once.
  vesk_test::Sink parked_sink(true, 10000), now_sink(true, 10000);
  // A reply goes to another address only when the accounts allow that address, so both sinks are
  // entered before the first request that names one.
  ASSERT_TRUE(vesk_test::accounts().allow_reroute("http://" + parked_sink.authority() + "/"));
  ASSERT_TRUE(vesk_test::accounts().allow_reroute("http://" + now_sink.authority() + "/"));
  auto pull = [&](const Shape &shape, const std::string &path, const char *timeout,
                  const std::string &sink = std::string()) {
    Request r;
    r.xmlns = kXmlns;
    r.path = path;
    r.host = host;
    r.ns = shape.soap11 ? kSoap11 : kSoap12;
    r.http_action = action;
    if (shape.addressed) {
      std::string extra = shape.addressing_extra;
      // Both placeholders are six characters long, which is the count given to replace().
      if (size_t at = extra.find("@ANON@"); at != std::string::npos) extra.replace(at, 6, anonymous);
      if (size_t at = extra.find("@SINK@"); at != std::string::npos) extra.replace(at, 6, sink);
      r.header = addressing(path, extra, shape.name);
    }
    std::string http = post(std::string("<tev:PullMessages><tev:Timeout>") + timeout +
                                "</tev:Timeout><tev:MessageLimit>5</tev:MessageLimit></tev:PullMessages>",
                            r);
    // The nine characters replaced are the blank and "HTTP/1.1", so the line ending stays. The
    // extra header field is then inserted right after the request line, two characters past its
    // first line ending.
    if (shape.http10) http.replace(http.find(" HTTP/1.1\r\n"), 9, " HTTP/1.0");
    if (shape.http_field) http.insert(http.find("\r\n") + 2, std::string(shape.http_field) + "\r\n");
    return http;
  };
  // Times differ; everything else must not.
  auto masked = [](std::string raw, const std::string &sink = std::string()) {
    for (size_t at; !sink.empty() && (at = raw.find(sink)) != std::string::npos;) raw.replace(at, sink.size(), "SINK");
    // Only opening tags are followed by a time, and the '<' just before the name tells them from
    // closing tags, where a '/' stands. The text up to the next '<' becomes "T", so answers
    // written at different times can be compared as strings.
    for (const char *tag : {"tev:CurrentTime>", "tev:TerminationTime>"}) {
      for (size_t at = raw.find(tag); at != std::string::npos; at = raw.find(tag, at + 1)) {
        size_t end = raw.find('<', at);
        if (raw[at - 1] == '<' && end != std::string::npos) raw.replace(at + std::strlen(tag), end - at - std::strlen(tag), "T");
      }
    }
    return raw;
  };
  const size_t n = std::size(shapes);
  // A subscription for the parked pull of each shape and one for the pull
  // answered at once (one subscription takes one pull at a time).
  std::vector<std::string> paths;
  // The filter takes a configuration topic because it has no initial state: the queues start empty
  // and a pull with a timeout parks straight away. The first n paths serve the parked pulls and
  // the other n those answered at once.
  for (size_t i = 0; i < 2 * n; ++i) {
    Request r;
    r.xmlns = kXmlns;
    r.host = host;
    r.path = kEvents;
    Reply created = parse(over_loopback(
        port, post("<tev:CreatePullPointSubscription><tev:Filter><wsnt:TopicExpression Dialect=\"http://www.onvif.org/"
                   "ver10/tev/topicExpression/ConcreteSet\">tns1:Configuration/ImagingSettings</wsnt:TopicExpression>"
                   "</tev:Filter></tev:CreatePullPointSubscription>",
                   r)));
    ASSERT_EQ(created.status, 200) << created.body;
    std::string address = element(created.body, "wsa5:Address");
    paths.push_back(address.substr(address.find("/onvif/")));
  }
  // Every shape parked at once, then a pull of each answered at once.
  std::vector<std::future<std::vector<std::string>>> parked;
  // Each client sends two pulls over one connection. The first waits for two seconds, no event
  // comes, and it is answered by its timeout. The second asks for no wait and is answered only if
  // the connection was kept. `i` is captured by value because the loop changes it while the
  // threads run.
  for (size_t i = 0; i < n; ++i)
    parked.push_back(std::async(std::launch::async, [&, i] {
      return over_loopback(port, {pull(shapes[i], paths[i], "PT2S", parked_sink.url()),
                                  pull(shapes[i], paths[i], "PT0S", parked_sink.url())});
    }));
  for (int i = 0; i < 100 && vesk_test::sim().events.parked_pulls() < n; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // All the pulls have to be parked at the same time. Only then do the requests below run through
  // the single worker between their parking and their answer, which would show up any state shared
  // between requests.
  ASSERT_EQ(vesk_test::sim().events.parked_pulls(), n);
  std::vector<std::string> now;
  for (size_t i = 0; i < n; ++i)
    now.push_back(over_loopback(port, pull(shapes[i], paths[n + i], "PT0S", now_sink.url())));
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(shapes[i].name);
    std::vector<std::string> later = parked[i].get();
    // Without this, two empty replies would compare as equal and the test would pass with nothing
    // received.
    ASSERT_FALSE(now[i].empty());
    EXPECT_EQ(masked(later[0]), masked(now[i]));
    // An empty second reply means that the server closed the connection after the first, as it
    // must for HTTP/1.0, for "Connection: close" and for the reply sent elsewhere.
    EXPECT_EQ(!later[1].empty(), shapes[i].keeps) << later[1];
  }
  // The shapes themselves reached the answers.
  EXPECT_TRUE(has(now[0], "Access-Control-Allow-Origin:")) << now[0];
  // The numbers follow the order of `shapes`, so a row added at the front would shift them. These
  // checks guard against both answers being equal only because a feature was missing from each.
  EXPECT_TRUE(has(now[0], "<wsa5:RelatesTo>urn:uuid:SOAP 1.2, addressed, Origin</wsa5:RelatesTo>")) << now[0];
  EXPECT_TRUE(has(now[1], "Content-Type: text/xml")) << now[1];
  // With no ReplyTo in the request, the answer is addressed to its From.
  EXPECT_TRUE(has(now[2], "http://client.example/c</wsa5:To>")) << now[2];
  EXPECT_TRUE(has(now[3], "Connection: close")) << now[3];
  // The rerouted replies themselves.
  const std::string rerouted = parked_sink.request();
  EXPECT_TRUE(has(rerouted, "PullMessagesResponse")) << rerouted;
  // The sinks listen on different ports, so each one's own address is masked as well before the
  // two requests are compared.
  EXPECT_EQ(masked(rerouted, parked_sink.authority()), masked(now_sink.request(), now_sink.authority()));
  // SetUp makes no call that empties this list, so the test removes its own entries.
  vesk_test::accounts().clear_reroutes();
}

// A consumer that cannot be reached ends its subscription after a few
// failed pushes.
TEST_F(Events, UnreachableConsumerEndsTheSubscription) {
  vesk_test::sim().events.start();
  // Loopback is refused by default, so the entry is needed to get as far as a push that fails.
  ASSERT_TRUE(vesk_test::sim().events.allow_consumer("http://127.0.0.1:9/"));
  // Port 9 of the loopback address: nothing listens there, connections are refused.
  Reply sub = call("<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>http://127.0.0.1:9/consumer"
                   "</wsa5:Address></wsnt:ConsumerReference></wsnt:Subscribe>");
  ASSERT_EQ(sub.status, 200) << sub.body;
  ASSERT_EQ(vesk_test::sim().events.subscriptions(), 1u);
  // Each change of the relay gives the engine something to push and so another chance to fail. The
  // loop ends with the subscription, or after about 10 seconds.
  for (int i = 0; i < 100 && vesk_test::sim().events.subscriptions(); ++i) {
    vesk_test::sim().events.relay_changed("relay0", i % 2 == 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(vesk_test::sim().events.subscriptions(), 0u);
}

// A client that hangs up on its parked pull frees it at once.
TEST_F(Events, HangingUpFreesAParkedPull) {
  vesk_camera::Server server(vesk_test::sim(), vesk_test::one_worker());
  std::string error;
  ASSERT_TRUE(server.start(&error)) << error;
  const int port = server.port();
  Request r;
  r.xmlns = kXmlns;
  r.host = "127.0.0.1:" + std::to_string(port);
  r.path = kEvents;
  Reply created = parse(over_loopback(port, post("<tev:CreatePullPointSubscription/>", r)));
  ASSERT_EQ(created.status, 200) << created.body;
  std::string address = element(created.body, "wsa5:Address");
  // From here on the same request is used for the subscription itself: only the path changes, and
  // the later posts go to the new address.
  r.path = address.substr(address.find("/onvif/"));
  const std::string pull = "<tev:PullMessages><tev:Timeout>PT1S</tev:Timeout><tev:MessageLimit>9"
                           "</tev:MessageLimit></tev:PullMessages>";
  // With the initial states still queued, the long pull below would be answered at once and there
  // would be nothing to hang up on.
  ASSERT_EQ(parse(over_loopback(port, post(pull, r))).status, 200);  // takes the initial states
  // Waits longer than the client does: the client leaves after one second.
  std::string waiting = post("<tev:PullMessages><tev:Timeout>PT50S</tev:Timeout><tev:MessageLimit>9"
                             "</tev:MessageLimit></tev:PullMessages>", r);
  // The last argument is the client's patience in seconds. The server would hold the pull for up
  // to 50, so the client leaves first and has received nothing.
  auto client = std::async(std::launch::async, [&] { return over_loopback(port, waiting, 1); });
  // At most 40 times 20 ms, which is 800 ms and so less than the second for which the client
  // stays.
  for (int i = 0; i < 40 && vesk_test::sim().events.parked_pulls() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(vesk_test::sim().events.parked_pulls(), 1u);
  EXPECT_EQ(client.get(), "");
  // Two seconds at most, far less than the 50 the pull asked for, so only the closed connection
  // can have freed it.
  for (int i = 0; i < 100 && vesk_test::sim().events.parked_pulls(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(vesk_test::sim().events.parked_pulls(), 0u);
  // The subscription takes the next pull.
  Reply next = parse(over_loopback(port, post(pull, r)));
  // A subscription takes one pull at a time and refuses a second. A status of 200 therefore shows
  // that the abandoned pull has let go of the subscription and not merely dropped out of the
  // count.
  EXPECT_EQ(next.status, 200) << next.body;
}

// A base-notification subscriber hears of a relay change by a Notify on its
// own loopback endpoint, sent with the addressing headers of a fresh
// message.
TEST_F(Events, SubscriberReceivesPushedNotify) {
  // Pushes need the running engine, which the fixture leaves stopped.
  vesk_test::sim().events.start();
  Sink consumer(true, 15000);
  // The sink listens on loopback, which is refused without an entry. "/" allows the whole
  // endpoint, so "/consumer" is under it.
  ASSERT_TRUE(vesk_test::sim().events.allow_consumer(consumer.url("/")));
  Reply sub = call("<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>" + consumer.url("/consumer") +
                   "</wsa5:Address></wsnt:ConsumerReference><wsnt:Filter><wsnt:TopicExpression Dialect=\"http://"
                   "www.onvif.org/ver10/tev/topicExpression/ConcreteSet\">tns1:Device/Trigger/Relay"
                   "</wsnt:TopicExpression></wsnt:Filter></wsnt:Subscribe>");
  ASSERT_EQ(sub.status, 200) << sub.body;
  keep(sub);
  // No relay is switched in this test. The Notify that arrives carries the relay states a new
  // subscription starts with, and the filter keeps the motion topic out of it.
  const std::string &notify = consumer.request();
  // 15 is the length of "POST /consumer " with its final blank, so the path has to match in full
  // and not only as a prefix.
  EXPECT_EQ(notify.compare(0, 15, "POST /consumer "), 0) << notify;
  EXPECT_TRUE(has(notify, std::string("User-Agent: ") + vesk_camera::server_banner() + "\r\n")) << notify;
  EXPECT_FALSE(has(notify, "gSOAP")) << notify;
  EXPECT_TRUE(has(notify, "<wsnt:Notify>")) << notify;
  EXPECT_TRUE(has(notify, "tns1:Device/Trigger/Relay")) << notify;
  // The push is a request of its own, so its To names the consumer's address as given in the
  // subscription, and the header is marked as one the receiver has to understand.
  EXPECT_TRUE(has(notify, "<wsa5:To SOAP-ENV:mustUnderstand=\"true\">" + consumer.url("/consumer"))) << notify;
  EXPECT_FALSE(has(notify, "MotionAlarm"));
  expect_valid("events_subscribe");
}

}  // namespace
