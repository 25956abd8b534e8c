// SPDX-License-Identifier: MIT
// Every operation the camera serves, sent with a body that gives its handler
// no request record: an empty Body (by SOAP action) and a nil request
// element (by element only).  A handler must answer either way, with its
// response or a fault, and the context must stay usable.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/dispatch_rows.h"
#include "host/tests/support.h"

namespace {

using vesk_test::DispatchRow;
using vesk_test::exchange;
using vesk_test::has;
using vesk_test::Loop;
using vesk_test::Reply;
using vesk_test::Request;

constexpr const char kRoot[] = "http://www.onvif.org/";
constexpr const char kXmlns[] =
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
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
    " xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\""
    " xmlns:tvxt=\"http://www.onvif.org/ver10/plus/schema\"";

// An answer a handler gave: an HTTP status the camera answers SOAP with and
// a whole envelope (a response or a fault).
void expect_answered(const Reply &r) {
  EXPECT_TRUE(r.status == 200 || r.status == 202 || r.status == 400 || r.status == 500) << r.raw.substr(0, 400);
  if (r.status != 202) {
    EXPECT_TRUE(has(r.body, "Envelope>")) << r.raw.substr(0, 400);
  }
}

TEST(NullRequest, EveryOperationAnswersWithoutARequestRecord) {
  for (const DispatchRow &row : vesk_test::kDispatchRows) {
    SCOPED_TRACE(std::string("row ") + std::to_string(row.row) + " " + row.element);
    Request request;
    request.xmlns = kXmlns;
    if (row.action) {
      request.http_action = std::string(kRoot) + row.action;
      expect_answered(exchange("", request, {.loop = Loop::host}));
    }
    Request by_element;
    by_element.xmlns = kXmlns;
    expect_answered(exchange(std::string("<") + row.element + " xsi:nil=\"true\"/>", by_element, {.loop = Loop::host}));
  }
}

// Where a handler cannot serve an empty request, its frame refuses one
// before the body runs, with the handler's own reason; the others serve it
// as an element without children.  Each by a nil request element, in both
// SOAP versions.
TEST(NullRequest, RefusedWithTheHandlersReasonOrServedAsEmpty) {
  struct Case {
    const char *element;
    const char *path;
    const char *reason;  // null: served (200)
  } cases[] = {
      {"tds:SetSystemDateAndTime", "/onvif/device_service", "SetSystemDateAndTime request is missing"},
      {"tds:SetSystemFactoryDefault", "/onvif/device_service", "SetSystemFactoryDefault request is missing"},
      {"tds:SetScopes", "/onvif/device_service", "SetScopes request is missing"},
      {"tds:SetDNS", "/onvif/device_service", "SetDNS request is missing"},
      {"tds:SetNTP", "/onvif/device_service", "SetNTP request is missing"},
      {"tds:SetNetworkDefaultGateway", "/onvif/device_service", "SetNetworkDefaultGateway request is missing"},
      {"tds:SetDiscoveryMode", "/onvif/device_service", "DiscoveryMode is missing"},
      {"tse:GetMediaAttributes", "/onvif/search_service", "Time is required"},
      {"tev:Seek", "/onvif/events_service", "UtcTime is required"},
      {"tds:GetDeviceInformation", "/onvif/device_service", nullptr},
      {"tds:GetScopes", "/onvif/device_service", nullptr},
      {"trt:GetProfiles", "/onvif/media_service", nullptr},
  };
  for (const Case &c : cases) {
    for (const char *ns : {vesk_test::kSoap12, vesk_test::kSoap11}) {
      SCOPED_TRACE(std::string(c.element) + " " + ns);
      Request request;
      request.ns = ns;
      request.xmlns = kXmlns;
      request.path = c.path;
      Reply r = exchange(std::string("<") + c.element + " xsi:nil=\"true\"/>", request, {.loop = Loop::host});
      if (!c.reason) {
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_TRUE(has(r.body, std::string(c.element) + "Response")) << r.body;
        continue;
      }
      EXPECT_EQ(r.status, ns == std::string(vesk_test::kSoap12) ? 400 : 500) << r.body;
      EXPECT_TRUE(has(r.body, c.reason)) << r.body;
      EXPECT_TRUE(has(r.body, "ter:InvalidArgVal")) << r.body;
    }
  }
}

}  // namespace
