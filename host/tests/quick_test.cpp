// SPDX-License-Identifier: MIT
// Which requests the camera serves on its I/O thread: the scan of the
// framed bytes and the operations that may block.
#include <gtest/gtest.h>

#include <string>

#include "host/auth/auth.h"
#include "host/net/quick.h"

namespace {

using vesk_camera::ConnectionLayer;

// Leaves the Envelope open, so each case appends its own rest. Several cases that never close it
// are still expected to be read: once the first element in the Body is found, the scan need not
// see the end of the message.
const std::string kOpen = "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                          "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\">";
// A complete Header, to be placed between kOpen and the Body. Its Address lies under the endpoint
// that QuickRequest puts in options.reroutes, so with that option set the reply could really go
// there.
const std::string kReplyTo = "<s:Header><a:ReplyTo xmlns:a=\"http://www.w3.org/2005/08/addressing\"><a:Address>"
                             "http://192.0.2.9/x</a:Address></a:ReplyTo></s:Header>";

// One message and what the scan must report of it. When read is false, the two fields after it are
// not compared and their values mean nothing.
struct PeekCase {
  const char *what;
  std::string xml;
  bool read;  // the scan tells
  // The name without its prefix. An empty Body counts as read and gives "", which is different
  // from a scan that fails.
  const char *operation;
  // Expected only while the scan looks for names. The element's presence in the Header is enough:
  // an empty FaultTo nested in another block sets it, a ReplyTo inside the Body does not.
  bool reply_elsewhere;
};

// The Header cases put a decoy Body with GetScopes inside the Header and the real one with SetUser
// after it, so a scan that ends the Header too early shows up as the wrong operation. With a
// Header nested in a Header, for example, the first end tag closes only the inner one.
TEST(RequestPeek, FindsTheOperationAndAnyReplyElsewhere) {
  const PeekCase cases[] = {
      {"plain", kOpen + "<s:Body><tds:GetDeviceInformation/></s:Body></s:Envelope>", true, "GetDeviceInformation",
       false},
      {"declaration, comments, white space",
       "<?xml version=\"1.0\"?>\n<!-- a -->" + kOpen + "\n <s:Header/> <!-- <s:Body><tds:SetUser/> -->\n<s:Body>"
       "\n<!-- x --><tds:GetHostname></tds:GetHostname></s:Body></s:Envelope>",
       true, "GetHostname", false},
      {"no prefix", "<Envelope xmlns=\"http://www.w3.org/2003/05/soap-envelope\"><Body><CreateUsers "
                    "xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/></Body></Envelope>",
       true, "CreateUsers", false},
      {"'>' and a fake tag in attribute values",
       kOpen + "<s:Header><h:X xmlns:h=\"urn:h\" v=\"a>b\" w='<s:Body>'><h:Y/></h:X></s:Header><s:Body>"
               "<tds:SetUser/></s:Body></s:Envelope>",
       true, "SetUser", false},
      {"ReplyTo in the header", kOpen + kReplyTo + "<s:Body><tds:GetScopes/></s:Body></s:Envelope>", true,
       "GetScopes", true},
      {"FaultTo deep in a header block",
       kOpen + "<s:Header><h:A xmlns:h=\"urn:h\"><h:FaultTo/></h:A></s:Header><s:Body><tds:GetScopes/>"
               "</s:Body></s:Envelope>",
       true, "GetScopes", true},
      {"ReplyTo in the body only", kOpen + "<s:Body><tds:GetScopes><ReplyTo/></tds:GetScopes></s:Body></s:Envelope>",
       true, "GetScopes", false},
      {"empty Body", kOpen + "<s:Body/></s:Envelope>", true, "", false},
      {"Body closed at once", kOpen + "<s:Body></s:Body></s:Envelope>", true, "", false},
      {"no Body", kOpen + "<s:Header/></s:Envelope>", false, "", false},
      {"not an Envelope", "<s:Body><tds:GetScopes/></s:Body>", false, "", false},
      {"something else beside Header and Body", kOpen + "<s:Extra/><s:Body><tds:GetScopes/></s:Body></s:Envelope>",
       false, "", false},
      {"DOCTYPE", "<!DOCTYPE s [<!ENTITY e \"x\">]>" + kOpen + "<s:Body><tds:GetScopes/></s:Body></s:Envelope>",
       false, "", false},
      {"CDATA in the header", kOpen + "<s:Header><![CDATA[<s:Body>]]></s:Header><s:Body><tds:GetScopes/></s:Body>",
       false, "", false},
      {"cut off in a tag", kOpen + "<s:Body><tds:GetSco", false, "", false},
      {"cut off in an attribute", kOpen + "<s:Body a=\"x>", false, "", false},
      {"unclosed comment", kOpen + "<!-- <s:Body>", false, "", false},
      {"empty", "", false, "", false},
      // A header skipped in one search must end where the walk ends it.
      {"an element named like the Header inside it",
       kOpen + "<s:Header><s:Header><s:Body><tds:GetScopes/></s:Body></s:Header></s:Header><s:Body>"
               "<tds:SetUser/></s:Body></s:Envelope>",
       true, "SetUser", false},
      {"the Header's end tag in a comment inside it",
       kOpen + "<s:Header><!-- </s:Header><s:Body><tds:GetScopes/></s:Body> --></s:Header><s:Body>"
               "<tds:SetUser/></s:Body></s:Envelope>",
       true, "SetUser", false},
      {"the Header's end tag in a processing instruction",
       kOpen + "<s:Header><?x </s:Header><s:Body><tds:GetScopes/></s:Body>?></s:Header><s:Body>"
               "<tds:SetUser/></s:Body></s:Envelope>",
       true, "SetUser", false},
      {"a longer name", kOpen + "<s:Header><s:HeaderX>a</s:HeaderX ></s:Header ><s:Body><tds:SetUser/></s:Body>",
       true, "SetUser", false},
      {"the name in text and values", kOpen + "<s:Header><h:A xmlns:h=\"urn:h\" v=\"s:Header\">s:Header! ok?</h:A>"
                                                "</s:Header><s:Body><tds:SetUser/></s:Body>",
       true, "SetUser", false},
      {"a Header never closed", kOpen + "<s:Header><h:A xmlns:h=\"urn:h\"/><s:Body><tds:GetScopes/></s:Body>", false,
       "", false},
  };
  // With and without looking for ReplyTo and FaultTo (which skips a plain
  // header in one search).
  for (bool names : {true, false}) {
    for (const PeekCase &c : cases) {
      // Fresh for each case, so a result left by an earlier message cannot satisfy the checks.
      vesk_camera::RequestPeek peek;
      // The return value must be the same in both passes: skipping the Header may not accept or
      // refuse a message that the full walk treats otherwise.
      EXPECT_EQ(vesk_camera::peek_request(c.xml, &peek, names), c.read) << c.what << (names ? "" : ", skipped");
      if (!c.read) continue;
      EXPECT_EQ(peek.operation, c.operation) << c.what << (names ? "" : ", skipped");
      // The case "ReplyTo in the header" expects true in the first pass and false in the second,
      // where nobody asked for the names.
      EXPECT_EQ(peek.reply_elsewhere, names && c.reply_elsewhere) << c.what << (names ? "" : ", skipped");
    }
  }
}

// One request and whether it may be served on the I/O thread.
struct QuickCase {
  const char *what;
  const char *method;
  std::string body;
  bool reroutes;  // some reroute endpoint is allowed
  bool quick;
};

// A request is quick only if it is a POST, the scan can read it, its operation is not one that
// parks or writes the users file, and its reply stays on the connection. A body the scan cannot
// read is not quick, because its operation is unknown.
TEST(QuickRequest, OnlyWhatCannotBlock) {
  // The header argument is a whole Header element or empty; op becomes the first element in the
  // Body, the one the scan reports.
  auto body = [](const std::string &header, const std::string &op) {
    return kOpen + header + "<s:Body>" + op + "</s:Body></s:Envelope>";
  };
  // GetScopes with and without ReplyTo, and with and without reroutes, shows that only both
  // together make it slow. The parking operations are bound to made-up namespaces and must still
  // be refused, so the local name decides.
  const QuickCase cases[] = {
      {"state only", "POST", body("", "<tds:GetDeviceInformation/>"), false, true},
      {"a change in memory", "POST", body("", "<tds:SetHostname><tds:Name>x</tds:Name></tds:SetHostname>"), false,
       true},
      {"users file: CreateUsers", "POST", body("", "<tds:CreateUsers/>"), false, false},
      {"users file: DeleteUsers", "POST", body("", "<tds:DeleteUsers/>"), false, false},
      {"users file: SetUser", "POST", body("", "<tds:SetUser/>"), false, false},
      {"parks: PullMessages", "POST", body("", "<tev:PullMessages xmlns:tev=\"urn:e\"/>"), false, false},
      {"parks: recording search results", "POST", body("", "<tse:GetRecordingSearchResults xmlns:tse=\"urn:s\"/>"),
       false, false},
      {"parks: event search results", "POST", body("", "<tse:GetEventSearchResults xmlns:tse=\"urn:s\"/>"), false,
       false},
      {"ReplyTo, nothing may be rerouted", "POST", body(kReplyTo, "<tds:GetScopes/>"), false, true},
      {"ReplyTo, replies may be rerouted", "POST", body(kReplyTo, "<tds:GetScopes/>"), true, false},
      {"no ReplyTo, replies may be rerouted", "POST", body("", "<tds:GetScopes/>"), true, true},
      {"snapshot GET", "GET", "", false, false},
      {"other method", "PUT", body("", "<tds:GetScopes/>"), false, false},
      {"a body the scan cannot read", "POST", "<!DOCTYPE x>" + body("", "<tds:GetScopes/>"), false, false},
  };
  for (const QuickCase &c : cases) {
    vesk_camera::AccountOptions options;
    if (c.reroutes) options.reroutes = {"http://192.0.2.9/"};
    // Built after reroutes is filled in, and anew for each case, so an endpoint allowed in one
    // case does not carry over to the next.
    const vesk_camera::Accounts accounts(options);
    // A named variable, so the text outlives the call below whether or not the Request copies it.
    // The path is the same for each method, so the GET and PUT cases differ from the others by
    // method and body alone.
    const std::string head = std::string(c.method) + " /onvif/device_service HTTP/1.1\r\nHost: x\r\n\r\n";
    ConnectionLayer::Request r{c.method, head, c.body};
    EXPECT_EQ(vesk_camera::quick_request(r, accounts), c.quick) << c.what;
  }
}

}  // namespace
