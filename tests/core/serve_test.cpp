// SPDX-License-Identifier: MIT
// The serve loop and the dispatcher: which operation a request reaches, what
// the loop does at the end of a request, and the faults it sends.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "support/fixture.h"

using namespace vesk_test;

namespace {

// kRoot plus this path forms the start of a full action URI, so kDev + "GetScopes" names one
// operation. The rows below vary that string at its start, its end and in its letter case.
const std::string kDev = kRoot + "ver10/device/wsdl/";

// One row holds for both SOAP versions. The operation pointer must not be null, since the test
// reads its first character; a row that reaches no handler uses "".
struct DispatchCase {
  const char *name;
  std::string action;  // "" = none
  std::string body;
  const char *operation;  // handler reached, "" = none
  int error;              // the context's code; 0 = answered
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// DispatchCase. A failing row is then reported by its name.
void PrintTo(const DispatchCase &c, std::ostream *os) { *os << c.name; }

// The parameter comes in through WithParamInterface because Served already brings in the test base
// class; TestWithParam would add a second one.
class Dispatch : public Served, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, ReachesTheRightSkeleton) {
  const DispatchCase &c = GetParam();
  for (bool v12 : {true, false}) {
    SCOPED_TRACE(v12 ? "SOAP 1.2" : "SOAP 1.1");
    reset_handlers();
    Result r = exchange(v12 ? soap12(c.body, c.action) : soap11(c.body, c.action));
    EXPECT_EQ(last_operation, c.operation) << r.response;
    EXPECT_EQ(r.error, c.error) << r.response;
    EXPECT_EQ(r.rc, c.error);
    // The first character decides: "tds:GetScopes" expects one counted request, "" expects none. A
    // request whose action matches but whose reader fails, as in ActionWinsOverElement, must
    // therefore stay uncounted.
    EXPECT_EQ(r.requests, *c.operation ? 1 : 0);
    // Exactly one answer: a response or a single fault.
    EXPECT_EQ(count(r.response, "HTTP/1.1 "), 1) << r.response;
    // The pattern leaves out the prefix and matches both "<SOAP-ENV:Fault>" and
    // "</SOAP-ENV:Fault>", so one fault counts as 2. A second fault in the same output would give
    // 4.
    EXPECT_EQ(count(r.response, ":Fault>"), c.error ? 2 : 0) << r.response;  // open + close tag
    // The suffix keeps the two passes of a row apart, for example "ElementOnly-12" and
    // "ElementOnly-11". Faults are not handed on for validation.
    if (!c.error) validate_later(c.name + std::string(v12 ? "-12" : "-11"), r.response);
  }
}

// The function at the end turns each row's name into the test's suffix, so names must be unique
// and made of letters, digits and underscores only; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(
    DeviceRows, Dispatch,
    ::testing::Values(
        DispatchCase{"ElementOnly", "", "<tds:GetScopes/>", "tds:GetScopes", 0},
        DispatchCase{"ElementOtherPrefix", "",
                     "<d:GetSystemDateAndTime xmlns:d=\"http://www.onvif.org/ver10/device/wsdl\"/>",
                     "tds:GetSystemDateAndTime", 0},
        DispatchCase{"ActionAndElement", kDev + "SystemReboot", "<tds:SystemReboot/>", "tds:SystemReboot", 0},
        // The action alone decides; the element is not looked at, so the
        // GetScopes reader meets a GetDeviceInformation element and fails.
        DispatchCase{"ActionWinsOverElement", kDev + "GetScopes", "<tds:GetDeviceInformation/>", "", SOAP_TAG_MISMATCH},
        DispatchCase{"ActionWinsOverUnknownElement", kDev + "GetScopes", "<tds:GetHostname/>", "", SOAP_TAG_MISMATCH},
        // An action that names no operation is not rescued by its element.
        DispatchCase{"UnknownActionKnownElement", kDev + "GetFoo", "<tds:GetScopes/>", "", SOAP_NO_METHOD},
        DispatchCase{"ActionWithTrailingSlash", kDev + "GetScopes/", "<tds:GetScopes/>", "", SOAP_NO_METHOD},
        DispatchCase{"ActionWithoutRoot", "ver10/device/wsdl/GetScopes", "<tds:GetScopes/>", "", SOAP_NO_METHOD},
        DispatchCase{"ActionBelowOtherRoot", "http://www.onvif.org.example/ver10/device/wsdl/GetScopes",
                     "<tds:GetScopes/>", "", SOAP_NO_METHOD},
        DispatchCase{"ActionCaseDiffers", kDev + "getscopes", "<tds:GetScopes/>", "", SOAP_NO_METHOD},
        DispatchCase{"ElementOfAbsentRow", "", "<tds:GetFoo/>", "", SOAP_NO_METHOD},
        DispatchCase{"ElementInForeignNamespace", "", "<x:GetScopes xmlns:x=\"urn:test:x\"/>", "", SOAP_NO_METHOD},
        DispatchCase{"ElementInOtherOnvifNamespace", "", "<trt:GetScopes xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\"/>",
                     "", SOAP_NO_METHOD},
        DispatchCase{"ResponseElement", "", "<tds:GetScopesResponse/>", "", SOAP_NO_METHOD},
        DispatchCase{"EmptyBodyNoAction", "", "", "", SOAP_NO_METHOD},
        // An empty body with an action: the handler runs with no request.
        DispatchCase{"EmptyBodyWithAction", kDev + "GetDeviceInformation", "", "tds:GetDeviceInformation", 0},
        DispatchCase{"TextOnlyBodyWithAction", kDev + "SystemReboot", "just text", "tds:SystemReboot", 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The empty body is dispatched by its action, the two nil elements by their element name with no
// action given. All three must still run the handler, and content inside a nil element must not
// produce a record.
TEST_F(Served, NilOrEmptyRequestGivesTheHandlerNoRecord) {
  struct Case {
    const char *name;
    std::string body;
    std::string action;
  } cases[] = {
      {"EmptyBody", "", kDev + "SetScopes"},
      {"NilElement", "<tds:SetScopes xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>", ""},
      {"NilElementWithContent",
       "<tds:SetScopes xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><tds:Scopes>a</tds:Scopes>"
       "</tds:SetScopes>",
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bool called = false;
    // A non-null start value makes the later nullptr check meaningful: it passes only if the hook
    // really stored a null request.
    void *request = reinterpret_cast<void *>(1);
    // The hook writes to this iteration's locals by reference, so it has to be set anew for each
    // case.
    set_hook("tds:SetScopes", [&](struct soap *, void *rq, void *) {
      called = true;
      request = rq;
      return 0;
    });
    Result r = exchange(soap12(c.body, c.action));
    EXPECT_EQ(r.rc, 0) << r.response;
    EXPECT_TRUE(called);
    EXPECT_EQ(request, nullptr);
    EXPECT_EQ(status_of(r.response), 200);
    EXPECT_NE(r.response.find("SetScopesResponse"), std::string::npos) << r.response;
    validate_later(c.name, r.response);
  }
}

// Requests in one input stream, served on a keep-alive context.
std::vector<std::string> several(int n, bool close_last) {
  std::vector<std::string> all;
  for (int i = 0; i < n; ++i) {
    // Only the last request can ask to close: several(3, true) yields keep-alive, keep-alive,
    // close, while several(3, false) yields keep-alive three times.
    std::string extra = "Connection: " + std::string(close_last && i == n - 1 ? "close" : "keep-alive") + "\r\n";
    all.push_back(http_post(
        "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"><s:Body><tds:SystemReboot/></s:Body></s:Envelope>",
        "application/soap+xml; charset=utf-8", extra));
  }
  return all;
}

// A limit of 0 means no limit. With limit 2 and three requests sent, two are answered and the
// third is left; with limit 0 all three are, and the close header on the last one ends the loop.
TEST_F(Served, KeepAliveLimitCountsRequests) {
  struct Case {
    int limit, sent, served;
  } cases[] = {{1, 3, 1}, {2, 3, 2}, {3, 3, 3}, {0, 3, 3}, {0, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + ", sent " + std::to_string(c.sent));
    // Closing on the last request matters for the unlimited rows: without it the loop would read
    // on into the end of the input and rc would not be 0.
    Result r = converse(several(c.sent, true), {.max_keep_alive = c.limit, .keep_alive = true});
    EXPECT_EQ(r.rc, 0) << r.response;
    EXPECT_EQ(r.requests, c.served);
    EXPECT_EQ(count(r.response, "HTTP/1.1 200"), c.served) << r.response;
    EXPECT_EQ(count(r.response, "Fault"), 0) << r.response;
  }
}

TEST_F(Served, WithoutKeepAliveOneRequestIsServed) {
  // None of these requests asks to close, so it is the context's own setting that must stop the
  // loop after the first.
  Result r = converse(several(3, false), {.max_keep_alive = 0, .keep_alive = false});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.requests, 1);
}

TEST_F(Served, KeepAliveWithoutLimitRunsUntilTheInputEnds) {
  // No request closes the connection: the loop reads on and the end of the
  // input is a transport error, answered with one fault after three answers.
  Result r = converse(several(3, false), {.max_keep_alive = 0, .keep_alive = true});
  EXPECT_EQ(r.requests, 3);
  EXPECT_EQ(count(r.response, "HTTP/1.1 200"), 3);
  EXPECT_NE(r.rc, 0);
  // Codes from SOAP_STOP upwards mean the request was already dealt with. A nonzero code below
  // that, which includes the negative SOAP_EOF, is a real error.
  EXPECT_LT(r.rc, SOAP_STOP);
}

// The first call succeeds and the second returns a fault, which becomes the loop's result. The
// third request must not reach the handler, so calls stays at 2.
TEST_F(Served, HandlerErrorEndsKeepAliveWithOneFault) {
  int calls = 0;
  set_hook("tds:SystemReboot", [&](struct soap *soap, void *, void *) {
    return ++calls == 2 ? soap_receiver_fault(soap, "busy", nullptr) : 0;
  });
  Result r = converse(several(3, true), {.max_keep_alive = 0, .keep_alive = true});
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(r.rc, SOAP_FAULT);
  EXPECT_EQ(count(r.response, "HTTP/1.1 200"), 1);
  // This pattern matches the opening tag alone, so one fault counts as 1 here.
  EXPECT_EQ(count(r.response, "<SOAP-ENV:Fault"), 1) << r.response;
}

TEST_F(Served, ServeLoopCallbackEndsTheLoop) {
  // fserveloop is a plain function pointer, so its lambda cannot capture and the counter has to be
  // static. It is set to 0 separately because a static keeps its value when the test is repeated
  // in one process.
  static int loops;
  loops = 0;
  Result r = converse(several(3, true), {.max_keep_alive = 0, .keep_alive = true, .setup = [](struct soap *soap) {
                                           soap->fserveloop = [](struct soap *s) {
                                             return ++loops == 2 ? soap_receiver_fault(s, "stop", nullptr) : 0;
                                           };
                                         }});
  EXPECT_EQ(loops, 2);
  // The second request is already counted when the callback fails on it; the third is not served.
  EXPECT_EQ(r.requests, 2);
  EXPECT_EQ(r.rc, SOAP_FAULT);
  EXPECT_EQ(count(r.response, "<SOAP-ENV:Fault"), 1) << r.response;
}

// A receive that the runtime answers itself (a stop code) sends no fault.
TEST_F(Served, StopCodeSendsNothing) {
  const std::string get = "GET /onvif/device_service HTTP/1.1\r\nHost: cam\r\nConnection: close\r\n\r\n";
  // Both the boundary value and one above it are tried, so a check for equality with SOAP_STOP
  // alone would fail the second pass.
  for (int code : {SOAP_STOP, SOAP_STOP + 1}) {
    SCOPED_TRACE(code);
    static int stop_code;
    stop_code = code;
    Result r = exchange(get, {.setup = [](struct soap *soap) {
                           soap->fget = [](struct soap *) { return stop_code; };
                         }});
    // A stop code is not passed on as an error: rc is 0, and no operation counts as served. This
    // callback writes nothing itself, so any byte in the response would have come from the loop.
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.requests, 0);
    EXPECT_EQ(r.response, "");
  }
  // On a keep-alive connection the loop goes on with the next request.  The
  // GET handler answers by itself, as a host serving a page would.
  std::vector<std::string> requests = several(1, true);
  requests.insert(requests.begin(), "GET /onvif/device_service HTTP/1.1\r\nHost: cam\r\n\r\n");
  Result r = converse(requests, {.keep_alive = true, .setup = [](struct soap *soap) {
                                   soap->fget = [](struct soap *s) {
                                     static const char page[] = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\npage";
                                     // The page goes straight to the socket, not through the
                                     // context's output. MSG_NOSIGNAL makes a closed peer an error
                                     // return instead of a SIGPIPE, and that error becomes
                                     // SOAP_EOF, which is no stop code. The size leaves out the
                                     // terminating null.
                                     return send(s->socket, page, sizeof page - 1, MSG_NOSIGNAL) > 0 ? SOAP_STOP : SOAP_EOF;
                                   };
                                 }});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.requests, 1) << r.response;
  // 42 is the length of the whole page answer: 17 for the status line, 19 for the length header, 2
  // for the blank line and 4 for the body. It must come first, ahead of the SOAP answer.
  EXPECT_EQ(r.response.compare(0, 42, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\npage"), 0) << r.response;
  EXPECT_EQ(count(r.response, "HTTP/1.1 200"), 2) << r.response;
  EXPECT_EQ(count(r.response, "Fault"), 0);
}

TEST_F(Served, GetWithoutHandlerIsAFault) {
  Result r = exchange("GET / HTTP/1.1\r\nHost: cam\r\n\r\n");
  EXPECT_NE(r.rc, 0);
  EXPECT_LT(r.rc, SOAP_STOP);
  EXPECT_EQ(r.requests, 0);
}

// Fault forms of both SOAP versions, for a reader failure, an unmatched
// operation and a handler's own fault with a subcode.
TEST_F(Served, FaultsOfBothVersions) {
  // This hook serves the HandlerFault row and also the two exchanges after the loop, so it must
  // stay set to the end of the test.
  set_hook("tds:SystemReboot", [](struct soap *soap, void *, void *) {
    return soap_sender_fault_subcode(soap, "ter:InvalidArgVal", "no reboot now", "<x:Why xmlns:x=\"urn:test:x\">busy</x:Why>");
  });
  struct Case {
    const char *name;
    std::string body;
    int error;
    int status12, status11;
    const char *value12;  // SOAP 1.2 Code/Value; the 1.1 faultcode is its 1.1 twin
    const char *code11;
  } cases[] = {
      {"ReaderFails", "<tds:SetSystemFactoryDefault><tds:FactoryDefault>Medium</tds:FactoryDefault>"
                      "</tds:SetSystemFactoryDefault>",
       SOAP_TYPE, 400, 500, "SOAP-ENV:Sender", "SOAP-ENV:Client"},
      {"NoOperation", "<tds:GetFoo/>", SOAP_NO_METHOD, 400, 500, "SOAP-ENV:Sender", "SOAP-ENV:Client"},
      // Under SOAP 1.1 the subcode takes the place of the fault code.
      {"HandlerFault", "<tds:SystemReboot/>", SOAP_FAULT, 400, 500, "SOAP-ENV:Sender", "ter:InvalidArgVal"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r12 = exchange(soap12(c.body));
    // The loop returns the error that caused the fault, such as SOAP_TYPE, and not a general
    // SOAP_FAULT, even though a fault was sent.
    EXPECT_EQ(r12.rc, c.error);
    EXPECT_EQ(status_of(r12.response), c.status12) << r12.response;
    std::string f12 = text_of(r12.response, "SOAP-ENV:Fault");
    // Searching inside Code first keeps a Value elsewhere in the fault from being taken for the
    // main code.
    EXPECT_EQ(text_of(text_of(f12, "SOAP-ENV:Code"), "SOAP-ENV:Value"), c.value12) << f12;
    EXPECT_NE(text_of(f12, "SOAP-ENV:Reason"), "<absent>") << f12;
    EXPECT_NE(text_of(f12, "SOAP-ENV:Text"), "<absent>") << f12;
    // Neither version may carry the other's elements: no faultcode here, and no SOAP-ENV:Code in
    // the 1.1 fault below.
    EXPECT_EQ(text_of(f12, "faultcode"), "<absent>") << f12;

    Result r11 = exchange(soap11(c.body));
    EXPECT_EQ(r11.rc, c.error);
    EXPECT_EQ(status_of(r11.response), c.status11) << r11.response;
    std::string f11 = text_of(r11.response, "SOAP-ENV:Fault");
    EXPECT_EQ(text_of(f11, "faultcode"), c.code11) << f11;
    EXPECT_NE(text_of(f11, "faultstring"), "<absent>") << f11;
    EXPECT_EQ(text_of(f11, "SOAP-ENV:Code"), "<absent>") << f11;
    // A fault for a 1.1 request must not mention the 1.2 envelope namespace anywhere, even though
    // the exchange just before it used 1.2.
    EXPECT_EQ(r11.response.find("http://www.w3.org/2003/05/soap-envelope"), std::string::npos);
  }
  // The handler's subcode, reason and detail come out in their places.
  Result r12 = exchange(soap12("<tds:SystemReboot/>"));
  std::string code = text_of(r12.response, "SOAP-ENV:Code");
  // Code holds two Value elements, SOAP-ENV:Sender and the one inside Subcode, so the search has
  // to narrow to Subcode first.
  EXPECT_EQ(text_of(text_of(code, "SOAP-ENV:Subcode"), "SOAP-ENV:Value"), "ter:InvalidArgVal") << code;
  EXPECT_EQ(text_of(r12.response, "SOAP-ENV:Text"), "no reboot now");
  EXPECT_NE(r12.response.find("xml:lang=\"en\""), std::string::npos) << r12.response;
  // Finding x:Why as an element shows that the detail string went out as markup and was not
  // escaped into text.
  EXPECT_NE(text_of(text_of(r12.response, "SOAP-ENV:Detail"), "x:Why"), "<absent>") << r12.response;
  // The ter prefix appears inside the text of a Value, so a client can resolve it only if the
  // response declares its namespace.
  EXPECT_NE(r12.response.find("xmlns:ter=\"http://www.onvif.org/ver10/error\""), std::string::npos);
  Result r11 = exchange(soap11("<tds:SystemReboot/>"));
  EXPECT_EQ(text_of(r11.response, "faultstring"), "no reboot now");
  EXPECT_NE(text_of(text_of(r11.response, "detail"), "x:Why"), "<absent>") << r11.response;
}

}  // namespace
