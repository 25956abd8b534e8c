// SPDX-License-Identifier: MIT
// WS-Addressing: dispatch by wsa5:Action, reply headers and ReplyTo
// delivery, addressing faults and FaultTo delivery, the route check, and the
// header-building and fault-reading functions.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "support/fixture.h"
#include "support/sink.h"
#include "vesk/device.h"
#include "vesk/soap_env.h"
#include "vesk/wsa.h"
#include "vesk/wsse.h"

using namespace vesk_test;

namespace {

const std::string kWsa5 = "http://www.w3.org/2005/08/addressing";
const std::string kAnonymous = kWsa5 + "/anonymous";
const std::string kNone = kWsa5 + "/none";
const std::string kFaultAction = kWsa5 + "/soap/fault";
const std::string kGetInfo = kRoot + "ver10/device/wsdl/GetDeviceInformation";
const std::string kGetInfoResponse = kRoot + "ver10/device/wsdl/GetDeviceInformationResponse";
const std::string kGetScopes = kRoot + "ver10/device/wsdl/GetScopes";
const char *kReplyId = "urn:uuid:reply-1";

// ---- addressing headers of a request ----------------------------------------

struct Addressing {
  // Tests compare wsa5:RelatesTo with this default as a literal, so both have to change together.
  std::string message_id = "urn:uuid:request-1";
  std::string action = kGetInfo;
  std::string to = "http://127.0.0.1:8080/onvif/device_service";
  std::string from, reply_to, fault_to;  // empty: absent
};

// The prefix a is declared on the element itself, but s in s:mustUnderstand has to be bound by the
// envelope the block is placed in.
std::string block(const std::string &name, const std::string &content, bool must_understand = false) {
  return "<a:" + name + " xmlns:a=\"" + kWsa5 + "\"" + (must_understand ? " s:mustUnderstand=\"true\"" : "") + ">" +
         content + "</a:" + name + ">";
}

std::string epr(const std::string &name, const std::string &address) {
  return "<a:" + name + " xmlns:a=\"" + kWsa5 + "\"><a:Address>" + address + "</a:Address></a:" + name + ">";
}

// An empty field yields no element at all, which is how tests leave a header out. To and Action
// are the two marked mustUnderstand.
std::string header_of(const Addressing &a) {
  std::string h;
  if (!a.message_id.empty()) h += block("MessageID", a.message_id);
  if (!a.from.empty()) h += epr("From", a.from);
  if (!a.reply_to.empty()) h += epr("ReplyTo", a.reply_to);
  if (!a.fault_to.empty()) h += epr("FaultTo", a.fault_to);
  if (!a.to.empty()) h += block("To", a.to, true);
  if (!a.action.empty()) h += block("Action", a.action, true);
  return h;
}

std::string get_info(const Addressing &a, const std::string &http_action = "") {
  return soap12("<tds:GetDeviceInformation/>", http_action, header_of(a));
}

// ---- route check ------------------------------------------------------------------

std::string g_allowed_prefix;  // endpoints the test host allows
// Lets a test tell an endpoint that the check refused (1) from one that was never put to the check
// (0).
int g_route_checks = 0;

int allow_prefix(struct soap *, const char *endpoint) {
  ++g_route_checks;
  return endpoint && std::strncmp(endpoint, g_allowed_prefix.c_str(), g_allowed_prefix.size()) == 0 ? 0 : 1;
}

enum class Route { none, check };

// The plugin registered as a host would; with Route::check the endpoints
// under g_allowed_prefix are allowed.
Options with_wsa(Route route = Route::check) {
  Options o;
  // route is captured by value because the hook runs after with_wsa has returned.
  o.setup = [route](struct soap *soap) {
    ASSERT_EQ(soap_register_plugin_arg(soap, soap_wsa, nullptr), 0);
    if (route == Route::check) {
      ASSERT_EQ(soap_wsa_set_route_check(soap, allow_prefix), 0);
    }
  };
  return o;
}

// A reply or fault endpoint on 127.0.0.1.
using Endpoint = vesk_test::Sink;

// Serves one request on a keep-alive socket pair whose client end stays
// open until the library closes its end (the runtime sends no fault to a
// client that has half-closed its connection).
Result serve_on_socket(const std::string &request, const Options &options) {
  Result r;
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) {
    ADD_FAILURE() << "socketpair";
    return r;
  }
  struct soap *soap = soap_new1(SOAP_IO_KEEPALIVE);
  if (options.setup) options.setup(soap);
  soap->socket = sv[0];
  soap->keep_alive = 1;
  // The client needs its own thread: it writes the request and then reads until end of file while
  // this thread serves. It touches only r.response, which nobody else reads before the join.
  std::thread client([&] {
    (void)send(sv[1], request.data(), request.size(), MSG_NOSIGNAL);
    char buf[4096];
    for (ssize_t n; (n = read(sv[1], buf, sizeof buf)) > 0;) r.response.append(buf, static_cast<size_t>(n));
  });
  r.rc = VeskOnvif_serve(soap);
  r.error = soap->error;
  // The client's read loop ends only when this end of the pair is closed, so a socket left open by
  // the library has to be closed here or the join below would wait forever.
  if (soap_valid_socket(soap->socket)) soap_force_closesock(soap);
  client.join();
  close(sv[1]);
  // Managed and context memory are released before the context itself; r already holds copies of
  // the result and error codes.
  soap_destroy(soap);
  soap_end(soap);
  soap_free(soap);
  return r;
}

// ---- handlers -----------------------------------------------------------------------

int fill(void *response) {
  // The fields point at string literals, so nothing here needs freeing and nothing may write
  // through them.
  auto *r = static_cast<struct _tds__GetDeviceInformationResponse *>(response);
  r->Manufacturer = const_cast<char *>("Vesk");
  r->Model = const_cast<char *>("Test Camera");
  r->FirmwareVersion = const_cast<char *>("1.0");
  r->SerialNumber = const_cast<char *>("0001");
  r->HardwareId = const_cast<char *>("hw1");
  return 0;
}

// What the library call inside the hook returned. It is set to -1 before each use, so a hook that
// never ran cannot pass for one that succeeded with 0.
int g_reply_result = -1;

// The handler answers through soap_wsa_reply, as the host does.
void answer_with_reply() {
  g_reply_result = -1;
  set_hook("tds:GetDeviceInformation", [](struct soap *soap, void *, void *response) {
    fill(response);
    // The result is recorded for the test and also returned as the handler's own, because the
    // runtime decides from it whether a response is still to be sent.
    g_reply_result = soap_wsa_reply(soap, kReplyId, kGetInfoResponse.c_str());
    return g_reply_result;
  });
}

// The handler raises an addressing fault.
void answer_with_error(enum wsa5__FaultCodesType code, const char *info) {
  g_reply_result = -1;
  // Only the pointer info is captured, so the text must outlive the hook; the callers pass
  // literals or null.
  set_hook("tds:GetDeviceInformation", [code, info](struct soap *soap, void *, void *) {
    return g_reply_result = soap_wsa_error(soap, code, info);
  });
}

bool has_envelope(const std::string &http) { return http.find("Envelope") != std::string::npos; }

// Starts each test with loopback endpoints allowed and the check counter at zero. Tests may change
// the prefix without restoring it, since SetUp assigns it again.
class Wsa : public Served {
 protected:
  void SetUp() override {
    Served::SetUp();
    g_allowed_prefix = "http://127.0.0.1:";
    g_route_checks = 0;
  }
};

// ---- dispatch -------------------------------------------------------------------------

TEST_F(Wsa, HeaderActionOverridesTheHttpAction) {
  Addressing a;  // wsa5:Action GetDeviceInformation, HTTP action GetScopes
  Result r = exchange(get_info(a, kGetScopes), with_wsa());
  EXPECT_EQ(status_of(r.response), 200) << r.response;
  EXPECT_EQ(last_operation, "tds:GetDeviceInformation");
  EXPECT_NE(r.response.find("tds:GetDeviceInformationResponse"), std::string::npos);

  // Without the plugin the HTTP action decides (and does not fit the body).
  reset_handlers();
  Result plain = exchange(get_info(a, kGetScopes));
  // The same bytes were sent as above, so the difference in dispatch comes from the plugin alone.
  EXPECT_NE(last_operation, "tds:GetDeviceInformation");
  EXPECT_NE(status_of(plain.response), 200);
}

int g_earlier_header_calls = 0;
// Returning SOAP_OK lets the processing of the header go on; another value would be taken as an
// error.
int earlier_header_callback(struct soap *) {
  ++g_earlier_header_calls;
  return SOAP_OK;
}

TEST_F(Wsa, HeaderCallbackOfTheHostRunsFirst) {
  g_earlier_header_calls = 0;
  Options o;
  o.setup = [](struct soap *soap) {
    // The host's callback has to be in place before the plugin registers, so that the plugin finds
    // it and can call it. The count shows that it ran, and the dispatch by wsa5:Action shows that
    // the plugin's own handling ran too.
    soap->fheader = earlier_header_callback;
    ASSERT_EQ(soap_register_plugin_arg(soap, soap_wsa, nullptr), 0);
  };
  Result r = exchange(get_info(Addressing{}, kGetScopes), o);
  EXPECT_EQ(g_earlier_header_calls, 1);
  EXPECT_EQ(last_operation, "tds:GetDeviceInformation");
  EXPECT_EQ(status_of(r.response), 200);
}

// ---- ActionNotSupported -----------------------------------------------------------------

TEST_F(Wsa, UnknownActionGetsActionNotSupportedWithAddressingHeaders) {
  // Not serving, so a connection made by mistake would stay in the queue, where
  // connection_pending() sees it.
  Endpoint fault_to(false);
  g_allowed_prefix = "http://";  // the route check would allow it
  Addressing a;
  a.action = kRoot + "ver10/device/wsdl/NoSuchOperation";
  a.fault_to = fault_to.url();
  Result r = exchange(soap12("<tds:NoSuchOperation/>", "", header_of(a)), with_wsa());
  // No handler may have been entered: the fault has to come from dispatch, not from an operation.
  EXPECT_TRUE(last_operation.empty());
  EXPECT_EQ(status_of(r.response), 400) << r.response;
  EXPECT_EQ(count(r.response, "wsa5:ActionNotSupported"), 1) << r.response;
  EXPECT_EQ(text_of(r.response, "SOAP-ENV:Text"), "The [action] cannot be processed at the receiver.");
  EXPECT_EQ(text_of(r.response, "wsa5:Action"), kFaultAction);
  EXPECT_EQ(text_of(r.response, "wsa5:RelatesTo"), "urn:uuid:request-1");
  EXPECT_EQ(text_of(r.response, "wsa5:To"), kAnonymous);
  // Never rerouted, whatever FaultTo and the route check say.
  EXPECT_FALSE(fault_to.connection_pending());
  // The endpoint is not even put to the route check, so the fault stays on the connection by rule
  // and not through a refusal.
  EXPECT_EQ(g_route_checks, 0);
}

TEST_F(Wsa, UnknownActionOnSoap11) {
  Addressing a;
  a.action = kRoot + "ver10/device/wsdl/NoSuchOperation";
  a.from = "http://client.example/from";
  std::string header = header_of(a);
  Result r = exchange(soap11("<tds:NoSuchOperation/>", "", header), with_wsa());
  // The same fault under SOAP 1.1 has status 500 instead of 400, and its code and text are in
  // faultcode and faultstring. This request also has a From, whose address becomes wsa5:To in
  // place of the anonymous URI.
  EXPECT_EQ(status_of(r.response), 500) << r.response;
  EXPECT_EQ(text_of(r.response, "faultcode"), "wsa5:ActionNotSupported");
  EXPECT_EQ(text_of(r.response, "faultstring"), "The [action] cannot be processed at the receiver.");
  EXPECT_EQ(text_of(r.response, "wsa5:RelatesTo"), "urn:uuid:request-1");
  EXPECT_EQ(text_of(r.response, "wsa5:To"), "http://client.example/from");
}

TEST_F(Wsa, UnknownElementWithoutPluginIsThePlainNoMethodFault) {
  Result r = exchange(soap12("<tds:NoSuchOperation/>"));
  EXPECT_EQ(count(r.response, "ActionNotSupported"), 0);
  // text_of gives "<absent>" for an element that is not there, which differs from an empty one.
  EXPECT_EQ(text_of(r.response, "wsa5:Action"), "<absent>");
}

// ---- replies on the client's connection -------------------------------------------------

struct SameConnectionCase {
  const char *name;
  // When false, the request has no addressing header and the operation is selected by the HTTP
  // action.
  bool header;
  std::string from, reply_to;
  std::string to;  // expected wsa5:To
  bool relates;    // RelatesTo the request's MessageID expected
};

TEST_F(Wsa, ReplyGoesBackOnTheClientsConnection) {
  const SameConnectionCase cases[] = {
      {"no header", false, "", "", kAnonymous, false},
      {"no ReplyTo, no From", true, "", "", kAnonymous, true},
      {"no ReplyTo, From", true, "http://client.example/from", "", "http://client.example/from", true},
      {"anonymous ReplyTo, From", true, "http://client.example/from", kAnonymous, "http://client.example/from", true},
      {"ReplyTo equal to From", true, "http://10.9.9.9/cb", "http://10.9.9.9/cb", "http://10.9.9.9/cb", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    answer_with_reply();
    Addressing a;
    a.from = c.from;
    a.reply_to = c.reply_to;
    std::string request = c.header ? get_info(a) : soap12("<tds:GetDeviceInformation/>", kGetInfo);
    // The name is qualified because request is a modifiable std::string: argument-dependent lookup
    // also finds std::exchange, which could be chosen instead. With Route::none, an attempt to
    // send the reply elsewhere would end in a fault and not in status 200.
    Result r = vesk_test::exchange(request, with_wsa(Route::none));
    EXPECT_EQ(g_reply_result, 0);
    EXPECT_EQ(status_of(r.response), 200) << r.response;
    EXPECT_EQ(text_of(r.response, "tt:Manufacturer").empty(), false);
    EXPECT_EQ(text_of(r.response, "wsa5:To"), c.to);
    EXPECT_EQ(text_of(r.response, "wsa5:Action"), kGetInfoResponse);
    EXPECT_EQ(text_of(r.response, "wsa5:MessageID"), kReplyId);
    EXPECT_EQ(text_of(r.response, "wsa5:RelatesTo"), c.relates ? "urn:uuid:request-1" : "<absent>");
    // Nothing of the request's header is carried over.
    EXPECT_EQ(count(r.response, "wsa5:ReplyTo"), 0);
    EXPECT_EQ(count(r.response, "wsa5:From"), 0);
    EXPECT_EQ(g_route_checks, 0);
    // The case name is part of the file name, so the five responses do not overwrite one another.
    validate_later(std::string("wsa_reply_") + c.name, r.response);
  }
}

TEST_F(Wsa, ReplyToNoneSendsOnlyAnEmptyResponse) {
  answer_with_reply();
  Addressing a;
  a.reply_to = kNone;
  Result r = exchange(get_info(a), with_wsa());
  // SOAP_STOP tells the runtime that the exchange has already been answered. The count of one
  // status line below checks that no second response follows the empty one.
  EXPECT_EQ(g_reply_result, SOAP_STOP);
  EXPECT_GE(status_of(r.response), 200);
  EXPECT_LT(status_of(r.response), 300);
  EXPECT_FALSE(has_envelope(r.response)) << r.response;
  EXPECT_EQ(count(r.response, "HTTP/1.1"), 1);
}

// ---- replies to a ReplyTo endpoint ------------------------------------------------------

TEST_F(Wsa, ReplyIsPostedToAnAllowedReplyToEndpoint) {
  // Both transports are covered because the library has to answer the client and then open a
  // connection of its own, with either streams or a live socket in the context.
  for (bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "keep-alive socket" : "in-memory streams");
    answer_with_reply();
    g_route_checks = 0;
    // Declared inside the loop because a sink serves a single connection; the second round needs a
    // new one.
    Endpoint reply_to;
    Addressing a;
    a.from = "http://client.example/from";
    a.reply_to = reply_to.url();
    Options o = with_wsa();
    Result r;
    if (socket) {
      o.keep_alive = true;
      r = converse({get_info(a)}, o);
    } else {
      r = exchange(get_info(a), o);
    }
    EXPECT_EQ(g_reply_result, 0);
    // Although the client asked for keep-alive, one request is all that is served.
    EXPECT_EQ(r.requests, 1);
    // The client: an empty response, and the connection ends.
    EXPECT_GE(status_of(r.response), 200) << r.response;
    EXPECT_LT(status_of(r.response), 300);
    EXPECT_FALSE(has_envelope(r.response)) << r.response;
    // The endpoint: the reply as an HTTP POST.
    const std::string &post = reply_to.request();
    EXPECT_EQ(post.compare(0, 12, "POST /reply "), 0) << post;
    EXPECT_NE(post.find("tds:GetDeviceInformationResponse"), std::string::npos) << post;
    // A rerouted reply is addressed to the ReplyTo endpoint, not to From, unlike a reply on the
    // client's connection.
    EXPECT_EQ(text_of(post, "wsa5:To"), reply_to.url());
    EXPECT_EQ(text_of(post, "wsa5:RelatesTo"), "urn:uuid:request-1");
    EXPECT_EQ(text_of(post, "wsa5:Action"), kGetInfoResponse);
    // SOAP 1.2 carries the action as a parameter of the Content-Type header, so it must agree with
    // wsa5:Action in the envelope.
    EXPECT_NE(post.find("action=\"" + kGetInfoResponse + "\""), std::string::npos) << post;
    EXPECT_EQ(g_route_checks, 1);
    validate_later(std::string("wsa_rerouted_reply_") + (socket ? "socket" : "memory"), post);
  }
}

// Expects that answer_with_reply installed the hook, since it reads g_reply_result. The last check
// makes sure that no part of the normal reply reaches the client along with the fault.
void expect_destination_unreachable(const Result &r) {
  EXPECT_EQ(g_reply_result, SOAP_FAULT);
  EXPECT_EQ(status_of(r.response), 400) << r.response;
  EXPECT_EQ(count(r.response, "wsa5:DestinationUnreachable"), 1) << r.response;
  EXPECT_EQ(text_of(r.response, "SOAP-ENV:Text"), "No route can be determined to reach [destination]");
  EXPECT_EQ(count(r.response, "tds:GetDeviceInformationResponse"), 0);
}

TEST_F(Wsa, UnreachableReplyToEndpointFaultsToTheClient) {
  // The port is bound but not listening, so connecting fails at once instead of timing out.
  // Nothing is used up by an attempt, and both rounds can share it.
  ClosedPort closed;
  for (bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "keep-alive socket" : "in-memory streams");
    answer_with_reply();
    g_route_checks = 0;
    Addressing a;
    a.reply_to = closed.url();
    // The socket case needs a client that keeps its end open, or the fault would not be sent and
    // there would be nothing to check.
    Result r = socket ? serve_on_socket(get_info(a), with_wsa()) : vesk_test::exchange(get_info(a), with_wsa());
    expect_destination_unreachable(r);
    // The check was asked and allowed the loopback address, so the fault comes from the failed
    // connection.
    EXPECT_EQ(g_route_checks, 1);
  }
}

TEST_F(Wsa, RefusedReplyToEndpointIsNeverContacted) {
  for (Route route : {Route::none, Route::check}) {
    SCOPED_TRACE(route == Route::none ? "no route check" : "route check refuses");
    answer_with_reply();
    g_allowed_prefix = "http://192.0.2.1/";
    g_route_checks = 0;
    Endpoint reply_to(false);
    Addressing a;
    a.reply_to = reply_to.url();
    Result r = exchange(get_info(a), with_wsa(route));
    expect_destination_unreachable(r);
    // The fault alone would not prove this, because a failed connection gives the same one. An
    // empty queue does.
    EXPECT_FALSE(reply_to.connection_pending());
    EXPECT_EQ(g_route_checks, route == Route::check ? 1 : 0);
  }
}

// ---- faults and FaultTo -------------------------------------------------------------------

TEST_F(Wsa, HandlerFaultIsPostedToAnAllowedFaultToEndpoint) {
  answer_with_error(wsa5__EndpointUnavailable, "http://camera/busy");
  Endpoint fault_to;
  Addressing a;
  a.fault_to = fault_to.url();
  Result r = exchange(get_info(a), with_wsa());
  // The handler gets SOAP_FAULT even though the fault went elsewhere; the client sees only an
  // empty success response.
  EXPECT_EQ(g_reply_result, SOAP_FAULT);
  EXPECT_GE(status_of(r.response), 200) << r.response;
  EXPECT_LT(status_of(r.response), 300);
  EXPECT_FALSE(has_envelope(r.response)) << r.response;
  const std::string &post = fault_to.request();
  EXPECT_EQ(post.compare(0, 12, "POST /reply "), 0) << post;
  EXPECT_EQ(count(post, "wsa5:EndpointUnavailable"), 1) << post;
  // This code is a Receiver fault, while the codes answered with status 400 in the other tests are
  // blamed on the sender.
  EXPECT_EQ(count(post, "SOAP-ENV:Receiver"), 1) << post;
  EXPECT_EQ(text_of(post, "SOAP-ENV:Text"), "The endpoint is unable to process the message at this time.");
  EXPECT_EQ(text_of(post, "wsa5:Action"), kFaultAction);
  EXPECT_EQ(text_of(post, "wsa5:To"), fault_to.url());
  EXPECT_EQ(text_of(post, "wsa5:RelatesTo"), "urn:uuid:request-1");
  EXPECT_EQ(g_route_checks, 1);
}

TEST_F(Wsa, RefusedFaultToEndpointGetsTheFaultOnTheClientsConnection) {
  answer_with_error(wsa5__InvalidAddress, nullptr);
  // Refuses the loopback sink. Unlike a refused ReplyTo, a refused FaultTo does not replace the
  // fault with DestinationUnreachable: the original InvalidAddress goes to the client.
  g_allowed_prefix = "http://192.0.2.1/";
  Endpoint fault_to(false);
  Addressing a;
  a.fault_to = fault_to.url();
  Result r = exchange(get_info(a), with_wsa());
  EXPECT_EQ(status_of(r.response), 400) << r.response;
  EXPECT_EQ(count(r.response, "wsa5:InvalidAddress"), 1);
  EXPECT_EQ(text_of(r.response, "SOAP-ENV:Text"), "Invalid address.");
  EXPECT_EQ(text_of(r.response, "wsa5:Action"), kFaultAction);
  // The request has no From, so the fault is addressed to the anonymous URI and not to the refused
  // FaultTo.
  EXPECT_EQ(text_of(r.response, "wsa5:To"), kAnonymous);
  EXPECT_EQ(text_of(r.response, "wsa5:RelatesTo"), "urn:uuid:request-1");
  EXPECT_FALSE(fault_to.connection_pending());
  EXPECT_EQ(g_route_checks, 1);
}

TEST_F(Wsa, UnreachableFaultToEndpointEndsSilently) {
  ClosedPort closed;
  for (bool through_error : {false, true}) {
    SCOPED_TRACE(through_error ? "soap_wsa_error" : "soap_wsa_sender_fault");
    g_reply_result = -1;
    // Raises the fault through one of two functions whose results differ once it has been
    // rerouted: soap_wsa_error returns SOAP_FAULT, soap_wsa_sender_fault returns SOAP_STOP.
    set_hook("tds:GetDeviceInformation", [through_error](struct soap *soap, void *, void *) {
      return g_reply_result = through_error ? soap_wsa_error(soap, wsa5__ActionMismatch, nullptr)
                                            : soap_wsa_sender_fault(soap, "refused", nullptr);
    });
    Addressing a;
    a.fault_to = closed.url();
    Result r = exchange(get_info(a), with_wsa());
    EXPECT_EQ(g_reply_result, through_error ? SOAP_FAULT : SOAP_STOP);
    // The client has its empty response; the fault goes nowhere.
    EXPECT_GE(status_of(r.response), 200) << r.response;
    EXPECT_LT(status_of(r.response), 300);
    EXPECT_FALSE(has_envelope(r.response)) << r.response;
    // The empty response is already out when the connection to FaultTo fails, so a second response
    // must not follow on the same connection.
    EXPECT_EQ(count(r.response, "HTTP/1.1"), 1);
  }
}

TEST_F(Wsa, FaultToEqualToFromStaysOnTheClientsConnection) {
  answer_with_error(wsa5__DuplicateMessageID, nullptr);
  Addressing a;
  a.from = "http://10.9.9.9/cb";
  // The same address as From, so it counts as the client itself: the fault stays on this
  // connection and the route check is not asked.
  a.fault_to = "http://10.9.9.9/cb";
  Result r = exchange(get_info(a), with_wsa());
  EXPECT_EQ(status_of(r.response), 400) << r.response;
  EXPECT_EQ(text_of(r.response, "SOAP-ENV:Text"), "Message contains the message ID of a message already received.");
  EXPECT_EQ(text_of(r.response, "wsa5:To"), "http://10.9.9.9/cb");
  EXPECT_EQ(g_route_checks, 0);
}

// ---- the functions on a bare context ----------------------------------------------------

struct WsaContext : ::testing::Test {
  // ctx must be declared before soap, because members are initialized in that order and soap is
  // read from ctx. Registration is left to each test, since some examine the functions without the
  // plugin.
  Context ctx;
  struct soap *soap = ctx.soap;
  void register_wsa() { ASSERT_EQ(soap_register_plugin_arg(soap, soap_wsa, nullptr), 0); }
};

TEST_F(WsaContext, RegistrationAndConstants) {
  register_wsa();
  EXPECT_STREQ(soap_wsa_id, "SOAP-WSA-1.2");
  EXPECT_NE(soap_lookup_plugin(soap, soap_wsa_id), nullptr);
  EXPECT_EQ(soap_wsa_anonymousURI, kAnonymous);
  EXPECT_EQ(soap_wsa_noneURI, kNone);
  EXPECT_EQ(soap_wsa_faultAction, kFaultAction);
  // A copy shares the plugin data; freeing it leaves the original's intact.
  struct soap *copy = soap_copy(soap);
  ASSERT_NE(copy, nullptr);
  // The same pointer from both contexts shows that the data is shared, not duplicated.
  EXPECT_EQ(soap_lookup_plugin(copy, soap_wsa_id), soap_lookup_plugin(soap, soap_wsa_id));
  soap_end(copy);
  soap_free(copy);
  // Needs the plugin data again, after the copy that shared it has been freed.
  EXPECT_EQ(soap_wsa_set_route_check(soap, allow_prefix), 0);
}

TEST_F(WsaContext, WithoutThePluginTheDataFunctionsFailWith40) {
  EXPECT_EQ(soap_wsa_set_route_check(soap, allow_prefix), SOAP_PLUGIN_ERROR);
  EXPECT_EQ(soap_wsa_reply(soap, "id", "action"), SOAP_PLUGIN_ERROR);
  EXPECT_EQ(soap_wsa_sender_fault(soap, "r", nullptr), SOAP_PLUGIN_ERROR);
  EXPECT_EQ(soap_wsa_receiver_fault_subcode(soap, "x:y", "r", nullptr), SOAP_PLUGIN_ERROR);
  // The calls above report the missing plugin through their return value only and leave the
  // context's error untouched.
  EXPECT_EQ(soap->error, SOAP_OK);
  // soap_wsa_error still records its detail.
  soap->version = 2;
  EXPECT_EQ(soap_wsa_error(soap, wsa5__DestinationUnreachable, "http://x/"), SOAP_FAULT);
  ASSERT_NE(soap->fault, nullptr);
  ASSERT_NE(soap->fault->SOAP_ENV__Detail, nullptr);
  EXPECT_STREQ(static_cast<const char *>(soap->fault->SOAP_ENV__Detail->fault), "http://x/");
}

TEST_F(WsaContext, RequestHeadersReplaceEverythingBefore) {
  // Puts something into the header first, so that the null check below shows it was replaced and
  // not merely added to.
  ASSERT_NE(soap_wsse_add_Security(soap), nullptr);
  EXPECT_EQ(soap_wsa_request(soap, "urn:uuid:7", "http://camera/onvif", nullptr), 0);
  ASSERT_NE(soap->header, nullptr);
  EXPECT_EQ(soap->header->wsse__Security, nullptr);
  EXPECT_STREQ(soap->header->wsa5__MessageID, "urn:uuid:7");
  EXPECT_STREQ(soap->header->wsa5__To, "http://camera/onvif");
  EXPECT_EQ(soap->header->wsa5__Action, nullptr);
}

TEST_F(WsaContext, EndpointReferences) {
  // Without a header there is nothing to attach an endpoint to, and each of these returns -1.
  // soap_wsa_request creates the header, so it has to come first.
  EXPECT_EQ(soap_wsa_add_From(soap, "http://a/"), -1);
  EXPECT_EQ(soap_wsa_add_ReplyTo(soap, "http://a/"), -1);
  EXPECT_EQ(soap_wsa_add_NoReply(soap), -1);
  EXPECT_EQ(soap_wsa_add_FaultTo(soap, "http://a/"), -1);
  ASSERT_EQ(soap_wsa_request(soap, "urn:uuid:8", nullptr, "urn:act"), 0);
  // Taken only after soap_wsa_request, which replaces the header; a pointer from before would
  // refer to the old one.
  struct SOAP_ENV__Header *h = soap->header;

  // A null address is accepted but not treated alike: ReplyTo and FaultTo stay absent, while From
  // is created with a null Address.
  EXPECT_EQ(soap_wsa_add_ReplyTo(soap, nullptr), 0);
  EXPECT_EQ(h->wsa5__ReplyTo, nullptr);
  EXPECT_EQ(soap_wsa_add_FaultTo(soap, nullptr), 0);
  EXPECT_EQ(h->wsa5__FaultTo, nullptr);
  EXPECT_EQ(soap_wsa_add_From(soap, nullptr), 0);
  ASSERT_NE(h->wsa5__From, nullptr);
  EXPECT_EQ(h->wsa5__From->Address, nullptr);

  std::string address = "http://client/faults";
  EXPECT_EQ(soap_wsa_add_FaultTo(soap, address.c_str()), 0);
  ASSERT_NE(h->wsa5__FaultTo, nullptr);
  // Compares the characters, as one side is a std::string; the next check compares the pointers.
  EXPECT_EQ(h->wsa5__FaultTo->Address, address);
  EXPECT_NE(h->wsa5__FaultTo->Address, address.c_str());  // a copy
  // No reply is expressed as a ReplyTo holding the none URI, the value that makes the receiving
  // side send only an empty response.
  EXPECT_EQ(soap_wsa_add_NoReply(soap), 0);
  ASSERT_NE(h->wsa5__ReplyTo, nullptr);
  EXPECT_EQ(h->wsa5__ReplyTo->Address, kNone);
}

TEST_F(WsaContext, CheckWantsAHeaderWithToAndAction) {
  register_wsa();
  soap->version = 2;
  // With no header at all the result is SOAP_REQUIRED and no fault is built, unlike the incomplete
  // header below.
  EXPECT_EQ(soap_wsa_check(soap), SOAP_REQUIRED);
  EXPECT_EQ(soap->error, SOAP_REQUIRED);
  EXPECT_EQ(soap->fault, nullptr);

  // Cleared by hand so that the next result does not rest on the error left by the previous step.
  soap->error = SOAP_OK;
  ASSERT_EQ(soap_wsa_request(soap, "urn:uuid:9", nullptr, "urn:act"), 0);
  EXPECT_EQ(soap_wsa_check(soap), SOAP_FAULT);
  // Both start with values that differ from the expected ones, so that a call that wrote nothing
  // would be noticed.
  enum wsa5__FaultCodesType code = wsa5__InvalidAddress;
  const char *info = "unset";
  EXPECT_EQ(soap_wsa_check_fault(soap, &code, &info), SOAP_FAULT);
  EXPECT_EQ(code, wsa5__MessageAddressingHeaderRequired);
  EXPECT_EQ(info, nullptr);
  EXPECT_STREQ(*soap_faultstring(soap),
               "A required header representing a Message Addressing Property is not present.");
  // The fault header relates to the request.
  ASSERT_NE(soap->header, nullptr);
  // Raising the fault replaced the request's header with one for the answer, and the request's
  // MessageID was carried over into RelatesTo.
  ASSERT_NE(soap->header->wsa5__RelatesTo, nullptr);
  EXPECT_STREQ(soap->header->wsa5__RelatesTo->__item, "urn:uuid:9");

  soap->error = SOAP_OK;
  ASSERT_EQ(soap_wsa_request(soap, "urn:uuid:10", "http://camera/", "urn:act"), 0);
  EXPECT_EQ(soap_wsa_check(soap), SOAP_OK);
}

TEST_F(WsaContext, ErrorOutsideTheCodesRaisesNothing) {
  register_wsa();
  // The value 11 names no fault code. SOAP_FAULT is still returned, but error, fault and header
  // stay as they were, so a caller cannot rely on a fault being present after this result.
  EXPECT_EQ(soap_wsa_error(soap, static_cast<enum wsa5__FaultCodesType>(11), "x"), SOAP_FAULT);
  EXPECT_EQ(soap->error, SOAP_OK);
  EXPECT_EQ(soap->fault, nullptr);
  EXPECT_EQ(soap->header, nullptr);
}

TEST_F(WsaContext, CheckFaultGivesBackCodeAndInfo) {
  struct Case {
    enum wsa5__FaultCodesType code;
    const char *info;
    // False for a code whose info is not kept: reading the fault back then gives a null info,
    // although one was passed.
    bool recorded;
  };
  const Case cases[] = {
      {wsa5__ActionNotSupported, "urn:no-such-action", true},
      {wsa5__DestinationUnreachable, "http://192.0.2.1/x", true},
      {wsa5__InvalidAddressingHeader, "wsa5:To", true},
      {wsa5__EndpointUnavailable, "http://camera/busy", true},
      {wsa5__InvalidEPR, "ignored", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    // A context for each case, so that no fault or header of the previous case can be read back.
    Context fresh;
    struct soap *s = fresh.soap;
    ASSERT_EQ(soap_register_plugin_arg(s, soap_wsa, nullptr), 0);
    s->version = 2;
    std::string info = c.info;  // the info is copied
    EXPECT_EQ(soap_wsa_error(s, c.code, info.c_str()), SOAP_FAULT);
    // Overwrites the source text in place. Had the fault kept only the pointer, the comparison
    // below would read a row of # characters.
    info.assign(info.size(), '#');
    enum wsa5__FaultCodesType code = wsa5__InvalidAddress;
    const char *got = "unset";
    EXPECT_EQ(soap_wsa_check_fault(s, &code, &got), SOAP_FAULT);
    EXPECT_EQ(code, c.code);
    if (c.recorded)
      EXPECT_STREQ(got, c.info);
    else
      EXPECT_EQ(got, nullptr);
    // The info is optional to the caller: with null in its place the code is still reported.
    EXPECT_EQ(soap_wsa_check_fault(s, &code, nullptr), SOAP_FAULT);
  }
}

TEST_F(WsaContext, CheckFaultWithoutAnAddressingFault) {
  enum wsa5__FaultCodesType code = wsa5__InvalidAddress;
  const char *info = "unset";
  EXPECT_EQ(soap_wsa_check_fault(soap, &code, &info), SOAP_OK);  // no error
  soap->version = 2;
  // Leaves an error and a fault in the context, but without a subcode there is nothing that marks
  // it as an addressing fault, so the answer is still SOAP_OK.
  soap_sender_fault(soap, "plain", nullptr);  // no subcode
  EXPECT_EQ(soap_wsa_check_fault(soap, &code, &info), SOAP_OK);
  // Neither call may write its outputs when it finds no addressing fault, so both keep the values
  // set at the start.
  EXPECT_EQ(code, wsa5__InvalidAddress);
  EXPECT_STREQ(info, "unset");
}

}  // namespace
