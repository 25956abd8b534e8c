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

}  // namespace
