// SPDX-License-Identifier: MIT
// WS-Discovery: which datagrams the camera reads as Probe or Resolve, which
// of those it answers, what the answers say, and the service on a loopback
// socket answering the sender only.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <net/if.h>
#include <sched.h>
#include <unistd.h>

#include <stdsoap2.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "host/discovery/discovery.h"
#include "host/tests/support.h"

// Checks WS-Discovery from raw datagram text up to a running UDP service. Request tests build SOAP
// envelopes from a valid default, change one thing, read them through a gSOAP context and match
// the result against a fixed camera description. Message, address and budget tests call the
// library directly, passing the clock in as a number so that nothing has to sleep. Socket tests
// start a service on a port the system picks, send the datagrams that must stay unanswered first,
// and use the first reply's RelatesTo to prove that silence. The flood test does the same in a
// forked child with its own network namespace and reports back through a pipe.
struct soap_dom_element *soap_in_xsd__anyType(struct soap *, const char *, struct soap_dom_element *, const char *);

namespace {

using vesk_camera::DiscoveryRequest;
using vesk_camera::DiscoveryTarget;

// Serves both as the address in the fixed description and as the endpoint option of the services
// started here, so replies and Resolve requests can be compared with one value.
constexpr const char kEndpoint[] = "urn:uuid:5a1f3c9e-2b7d-4e8a-9c61-0d2f4b6a8e10";

// Builds the description the match cases are written against. Changing a scope changes their
// outcomes: the case asking for location/ matches only through location/country/unknown, and the
// escaped one only because the name holds an underscore, which is %5F.
DiscoveryTarget camera() {
  DiscoveryTarget t;
  t.address = kEndpoint;
  t.scopes =
      "onvif://www.onvif.org/type/video_encoder onvif://www.onvif.org/type/Network_Video_Transmitter "
      "onvif://www.onvif.org/hardware/VC-100 onvif://www.onvif.org/name/Vesk_VC-100 "
      "onvif://www.onvif.org/location/country/unknown";
  t.xaddrs = "http://192.0.2.10:8080/onvif/device_service";
  t.metadata_version = 3;
  return t;
}

// Holds the parts of a request with defaults that make a valid Probe without types or scopes. A
// test changes just the part it is about, so a refusal can be put down to that one change.
struct Envelope {
  std::string xmlns = " xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\""
                      " xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\""
                      " xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"";
  std::string action = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe";
  std::string id = "urn:uuid:0f5e8a4c-1111-4222-8333-944455556666";
  std::string headers;  // further header blocks
  std::string body = "<d:Probe/>";
};

// Joins the parts without escaping anything, which lets a test put markup, or broken markup, into
// any of them. An empty action or id leaves its header out altogether instead of writing an empty
// element; the To header is written in either case.
std::string text(const Envelope &e) {
  std::string h;
  if (!e.action.empty()) h += "<a:Action s:mustUnderstand=\"1\">" + e.action + "</a:Action>";
  if (!e.id.empty()) h += "<a:MessageID>" + e.id + "</a:MessageID>";
  h += "<a:To s:mustUnderstand=\"1\">urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<s:Envelope" + e.xmlns + "><s:Header>" + h + e.headers +
         "</s:Header><s:Body>" + e.body + "</s:Body></s:Envelope>";
}

// Wraps the given children in a Probe and leaves the other parts at their defaults, so the action
// still agrees with the body.
std::string probe(const std::string &inside) {
  Envelope e;
  e.body = "<d:Probe>" + inside + "</d:Probe>";
  return text(e);
}

// Owns one gSOAP context from construction until soap_free. The context is used again for each
// datagram a test reads, as a long-running reader would do. Pass it by reference, as outcome()
// does: a copy would free the same context twice.
struct Parser {
  Parser() : soap(vesk_camera::new_discovery_context()) {}
  ~Parser() { soap_free(soap); }
  bool read(const std::string &datagram, DiscoveryRequest *out) {
    return vesk_camera::read_discovery_request(soap, datagram, out);
  }
  struct soap *soap;
};

// Read and answered, read and not answered, or dropped unread.
enum Outcome { kAnswered, kNoMatch, kDropped };

// Takes a datagram through the two stages in order. A request that cannot be read never reaches
// matching, so kDropped means refused as a message, while kNoMatch means understood but meant for
// some other device.
Outcome outcome(Parser &parser, const std::string &datagram) {
  DiscoveryRequest r;
  if (!parser.read(datagram, &r)) return kDropped;
  return vesk_camera::discovery_matches(r, camera()) ? kAnswered : kNoMatch;
}

// Turns an outcome into words, so that a failed comparison prints "dropped" against "no match" and
// not two integers.
const char *name(Outcome o) { return o == kAnswered ? "answered" : o == kNoMatch ? "no match" : "dropped"; }

// Types and scopes must all match: one foreign type or one missing scope turns an answer into
// silence. Type names are compared by the namespace their prefix stands for, so the prefix itself
// is free, but an undeclared prefix makes the message unreadable. Scopes match by whole path
// segments: /type covers /type/video_encoder, while /ty does not.
TEST(Discovery, ProbesMatchOnTypesAndScopes) {
  // The leading space lets this declaration be appended straight after an element name, as in
  // "<d:Types" + dn + ">".
  const std::string dn = " xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\"";
  const std::string tds = " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"";
  struct Case {
    const char *what;
    std::string inside;
    Outcome expected;
  } cases[] = {
      {"no types, no scopes: any device", "", kAnswered},
      {"empty types and scopes", "<d:Types/><d:Scopes/>", kAnswered},
      {"the transmitter type", "<d:Types" + dn + ">dn:NetworkVideoTransmitter</d:Types>", kAnswered},
      {"both types, any prefixes", "<d:Types xmlns:x=\"http://www.onvif.org/ver10/network/wsdl\"" + tds +
                                       "> x:NetworkVideoTransmitter\n tds:Device </d:Types>",
       kAnswered},
      {"a type in the default namespace",
       "<d:Types xmlns=\"http://www.onvif.org/ver10/device/wsdl\">Device</d:Types>", kAnswered},
      {"a type the camera is not", "<d:Types" + dn + ">dn:NetworkVideoTransmitter dn:Printer</d:Types>", kNoMatch},
      {"the right name in another namespace",
       "<d:Types xmlns:dn=\"http://www.onvif.org/ver20/ptz/wsdl\">dn:NetworkVideoTransmitter</d:Types>", kNoMatch},
      {"a prefix nothing declares", "<d:Types>dn:NetworkVideoTransmitter</d:Types>", kDropped},
      {"a category prefix", "<d:Scopes>onvif://www.onvif.org/type</d:Scopes>", kAnswered},
      {"whole scopes, several",
       "<d:Scopes>onvif://www.onvif.org/name/Vesk_VC-100 onvif://www.onvif.org/hardware/VC-100</d:Scopes>", kAnswered},
      {"one of several scopes missing",
       "<d:Scopes>onvif://www.onvif.org/name/Vesk_VC-100 onvif://www.onvif.org/location/city/Oslo</d:Scopes>",
       kNoMatch},
      {"scheme and host in any case, a trailing slash",
       "<d:Scopes>ONVIF://WWW.ONVIF.ORG/location/</d:Scopes>", kAnswered},
      {"the explicit URI rule",
       "<d:Scopes MatchBy=\"http://schemas.xmlsoap.org/ws/2005/04/discovery/rfc2396\">"
       "onvif://www.onvif.org/hardware</d:Scopes>",
       kAnswered},
      {"an escaped character", "<d:Scopes>onvif://www.onvif.org/name/Vesk%5FVC-100</d:Scopes>", kAnswered},
      {"half a segment", "<d:Scopes>onvif://www.onvif.org/ty</d:Scopes>", kNoMatch},
      {"a path in another case", "<d:Scopes>onvif://www.onvif.org/Type</d:Scopes>", kNoMatch},
      {"longer than the camera's", "<d:Scopes>onvif://www.onvif.org/hardware/VC-100/x</d:Scopes>", kNoMatch},
      {"a dot-dot segment", "<d:Scopes>onvif://www.onvif.org/name/../type</d:Scopes>", kNoMatch},
      {"another host", "<d:Scopes>onvif://example.com/type</d:Scopes>", kNoMatch},
      {"exact string rule, equal",
       "<d:Scopes MatchBy=\"http://schemas.xmlsoap.org/ws/2005/04/discovery/strcmp0\">"
       "onvif://www.onvif.org/hardware/VC-100</d:Scopes>",
       kAnswered},
      {"exact string rule, a prefix",
       "<d:Scopes MatchBy=\"http://schemas.xmlsoap.org/ws/2005/04/discovery/strcmp0\">"
       "onvif://www.onvif.org/hardware</d:Scopes>",
       kNoMatch},
      {"a rule the camera does not know",
       "<d:Scopes MatchBy=\"http://schemas.xmlsoap.org/ws/2005/04/discovery/ldap\">"
       "onvif://www.onvif.org/type</d:Scopes>",
       kNoMatch},
      {"types and a non-matching scope",
       "<d:Types" + dn + ">dn:NetworkVideoTransmitter</d:Types><d:Scopes>onvif://www.onvif.org/Profile/T</d:Scopes>",
       kNoMatch},
      {"an extension element", "<x:Hint xmlns:x=\"urn:example\">fast</x:Hint>", kAnswered},
      // Elements are read as XML, never as a type of the bindings they claim.
      {"a typed element",
       "<d:Types xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"tds:GetDeviceInformation\"" +
           dn + tds + ">dn:NetworkVideoTransmitter</d:Types>",
       kAnswered},
      {"two Types", "<d:Types/><d:Types/>", kDropped},
      {"an element inside Scopes", "<d:Scopes><d:Scopes/></d:Scopes>", kDropped},
      {"an unknown discovery element", "<d:Scope>onvif://www.onvif.org/type</d:Scope>", kDropped},
  };
  // One context reads the whole table, so anything a refused case left behind would upset the
  // cases after it.
  Parser parser;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The datagram is built a second time for the failure message, which then shows exactly what
    // was sent to the parser.
    EXPECT_STREQ(name(outcome(parser, probe(c.inside))), name(c.expected)) << probe(c.inside);
  }
}

// A Resolve names one device by its endpoint address. The UUID compares without regard to case, so
// the capitals match, while an address ending in 11 and not 10 belongs to another camera. Leaving
// out the reference or the address makes the request unreadable, which is a drop and not a
// mismatch.
TEST(Discovery, ResolveAnswersTheCamerasOwnAddress) {
  struct Case {
    const char *what;
    std::string body;
    Outcome expected;
  } cases[] = {
      {"the camera", std::string("<d:Resolve><a:EndpointReference><a:Address>") + kEndpoint +
                         "</a:Address></a:EndpointReference></d:Resolve>",
       kAnswered},
      {"its UUID in capitals",
       "<d:Resolve><a:EndpointReference><a:Address>urn:uuid:5A1F3C9E-2B7D-4E8A-9C61-0D2F4B6A8E10"
       "</a:Address></a:EndpointReference></d:Resolve>",
       kAnswered},
      {"another camera",
       "<d:Resolve><a:EndpointReference><a:Address>urn:uuid:5a1f3c9e-2b7d-4e8a-9c61-0d2f4b6a8e11"
       "</a:Address></a:EndpointReference></d:Resolve>",
       kNoMatch},
      {"no endpoint reference", "<d:Resolve/>", kDropped},
      {"no address", "<d:Resolve><a:EndpointReference/></d:Resolve>", kDropped},
  };
  Parser parser;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Envelope e;
    // The action has to change together with the body, because a request whose action and body
    // disagree is refused before any address is compared.
    e.action = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Resolve";
    e.body = c.body;
    EXPECT_STREQ(name(outcome(parser, text(e))), name(c.expected));
  }
}

// Each case spoils a good probe in one way and expects the reader to refuse it. Messages that are
// valid discovery traffic but not requests, such as Hello and ProbeMatches, count as refusals too,
// so one camera does not react to another's announcements.
TEST(Discovery, DropsWhatIsNotAWellFormedProbeOrResolve) {
  // Forty elements inside one another are well-formed XML, so only a limit on depth can refuse
  // this body.
  std::string deep = "<d:Probe>";
  for (int i = 0; i < 40; ++i) deep += "<x:n xmlns:x=\"urn:x\">";
  for (int i = 0; i < 40; ++i) deep += "</x:n>";
  deep += "</d:Probe>";
  // Starts from a fresh default envelope each time, so that one case's change cannot leak into the
  // next.
  auto with = [](auto change) {
    Envelope e;
    change(e);
    return text(e);
  };
  // The padding is white space between header and body, where XML allows it. The message therefore
  // stays well formed and only its length, kMaxDiscoveryDatagram plus the probe itself, is a
  // reason to refuse it.
  std::string oversized = probe("");
  oversized.insert(oversized.find("<s:Body>"), vesk_camera::kMaxDiscoveryDatagram, ' ');
  // The good message that the cases below cut, extend or prefix. Taking 20 characters off its end
  // leaves only the "</" of the 22 that close body and envelope, so the text stops in the middle
  // of a tag.
  std::string whole = probe("");
  struct Case {
    const char *what;
    std::string datagram;
  } cases[] = {
      {"empty", ""},
      {"not XML", "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\n\r\n"},
      {"cut short", whole.substr(0, whole.size() - 20)},
      {"something after the envelope", whole + "<s:Envelope/>"},
      {"a SOAP 1.1 envelope", with([](Envelope &e) {
         e.xmlns = " xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\""
                   " xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\""
                   " xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"";
       })},
      {"another discovery version", with([](Envelope &e) {
         e.xmlns = " xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\""
                   " xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\""
                   " xmlns:d=\"http://docs.oasis-open.org/ws-dd/ns/discovery/2009/01\"";
       })},
      {"no action", with([](Envelope &e) { e.action.clear(); })},
      {"an action the body does not match",
       with([](Envelope &e) { e.action = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Resolve"; })},
      {"a Hello", with([](Envelope &e) {
         e.action = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Hello";
         e.body = "<d:Hello/>";
       })},
      {"a camera's ProbeMatches", with([](Envelope &e) {
         e.action = "http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches";
         e.body = "<d:ProbeMatches/>";
       })},
      {"no MessageID", with([](Envelope &e) { e.id.clear(); })},
      {"two MessageIDs", with([](Envelope &e) { e.headers = "<a:MessageID>urn:uuid:x</a:MessageID>"; })},
      {"a MessageID with a space", with([](Envelope &e) { e.id = "urn:uuid:a b"; })},
      {"an overlong MessageID", with([](Envelope &e) { e.id = "urn:" + std::string(300, 'x'); })},
      {"a header it must understand but does not",
       with([](Envelope &e) { e.headers = "<x:Lock xmlns:x=\"urn:x\" s:mustUnderstand=\"true\"/>"; })},
      {"two body elements", with([](Envelope &e) { e.body = "<d:Probe/><d:Probe/>"; })},
      {"no body element", with([](Envelope &e) { e.body = ""; })},
      {"a document type with entities",
       "<!DOCTYPE s:Envelope [<!ENTITY a \"aaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>" +
           whole.substr(whole.find("<s:Envelope"))},
      {"nesting past the limit", with([&](Envelope &e) { e.body = deep; })},
      {"longer than a datagram may be", oversized},
      {"too many scopes", probe("<d:Scopes>" + [] {
         std::string s;
         for (int i = 0; i < 40; ++i) s += "onvif://www.onvif.org/type ";
         return s;
       }() + "</d:Scopes>")},
  };
  Parser parser;
  DiscoveryRequest r;
  // The unchanged probe must read first. If it did not, the refusals below would prove nothing
  // about the changes made to it.
  ASSERT_TRUE(parser.read(whole, &r)) << whole;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(parser.read(c.datagram, &r)) << c.datagram;
  }
  // The context is clean after every refusal: the same probe still reads.
  EXPECT_TRUE(parser.read(whole, &r));
  EXPECT_EQ(r.message_id, "urn:uuid:0f5e8a4c-1111-4222-8333-944455556666");
}

// The text of the first element named `tag` (with its prefix) in `xml`.
std::string element_text(const std::string &xml, const std::string &tag) {
  // Looks for the start tag without attributes and takes its first occurrence, so an element that
  // carries attributes counts as missing. That is why AppSequence is searched for as a plain
  // string elsewhere.
  size_t open = xml.find("<" + tag + ">");
  if (open == std::string::npos) return "<none>";
  // Steps over the name and its two angle brackets: for d:Types that is 7 + 2 = 9 characters. The
  // text returned is still escaped, so expected values must be written with &amp; and the like.
  open += tag.size() + 2;
  size_t close = xml.find("</" + tag + ">", open);
  return close == std::string::npos ? "<none>" : xml.substr(open, close - open);
}

// Well-formed XML, as the runtime's parser reads it.
bool well_formed(const std::string &xml) {
  // The reader refuses every non-request, so parse directly.
  Parser parser;
  // Borrows the context configured for discovery, so its settings apply here as well, and drives
  // the gSOAP calls by hand.
  struct soap *soap = parser.soap;
  std::istringstream in(xml);
  soap->is = &in;
  soap_dom_element dom(soap);
  // The steps run in this order and stop at the first failure: begin receiving, read one element
  // of any name into a DOM tree, then finish the message. The null tag is what lets any root
  // element through.
  bool ok = soap_begin_recv(soap) == SOAP_OK && soap_in_xsd__anyType(soap, nullptr, &dom, nullptr) &&
            soap_end_recv(soap) == SOAP_OK;
  // The stream is a local variable, so the context must let go of it before this function returns.
  soap->is = nullptr;
  // gSOAP wants soap_destroy before soap_end: the first deletes the C++ objects the context
  // manages, the second frees the remaining temporary data.
  soap_destroy(soap);
  soap_end(soap);
  return ok;
}

// Checks the four outgoing messages against one table. Only the two replies carry RelatesTo, and
// they go to the anonymous address, while Hello and Bye go to the discovery URN. Bye names the
// endpoint but leaves out types, scopes, addresses and metadata version.
TEST(Discovery, AnswersAndAnnouncementsDescribeTheCamera) {
  DiscoveryTarget t = camera();
  // The ampersand and angle brackets here, and the ampersand in the probe's id, would break the
  // XML if they were copied in raw, so they show that both values are escaped on the way out.
  t.scopes += " onvif://www.onvif.org/name/A&B<C>";
  const std::string probe_id = "uuid:probe&1";
  const std::string id = vesk_camera::random_urn_uuid();
  const vesk_camera::AppSequence seq{1735000000u, 7};
  struct Case {
    const char *what;
    std::string message;
    const char *action;
    const char *to;
    bool relates, described;
  } cases[] = {
      {"probe matches", vesk_camera::probe_matches_message(t, id, probe_id, seq), "ProbeMatches",
       "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous", true, true},
      {"resolve matches", vesk_camera::resolve_matches_message(t, id, probe_id, seq), "ResolveMatches",
       "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous", true, true},
      {"hello", vesk_camera::hello_message(t, id, seq), "Hello", "urn:schemas-xmlsoap-org:ws:2005:04:discovery",
       false, true},
      {"bye", vesk_camera::bye_message(t, id, seq), "Bye", "urn:schemas-xmlsoap-org:ws:2005:04:discovery", false,
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string &m = c.message;
    EXPECT_TRUE(well_formed(m)) << m;
    // The action is the discovery namespace, a slash and the message's name, for example one
    // ending in /Hello.
    EXPECT_EQ(element_text(m, "wsa:Action"), std::string(vesk_camera::kDiscoveryNamespace) + "/" + c.action);
    EXPECT_EQ(element_text(m, "wsa:MessageID"), id);
    EXPECT_EQ(element_text(m, "wsa:To"), c.to);
    EXPECT_EQ(element_text(m, "wsa:RelatesTo"), c.relates ? "uuid:probe&amp;1" : "<none>");
    EXPECT_NE(m.find("<d:AppSequence InstanceId=\"1735000000\" MessageNumber=\"7\"/>"), std::string::npos);
    EXPECT_EQ(element_text(m, "wsa:Address"), kEndpoint);
    EXPECT_EQ(element_text(m, "d:Types"), c.described ? "dn:NetworkVideoTransmitter tds:Device" : "<none>");
    EXPECT_EQ(element_text(m, "d:XAddrs"), c.described ? t.xaddrs : "<none>");
    EXPECT_EQ(element_text(m, "d:MetadataVersion"), c.described ? "3" : "<none>");
    if (c.described) {
      EXPECT_NE(element_text(m, "d:Scopes").find("name/A&amp;B&lt;C&gt;"), std::string::npos);
    }
    // Types holds prefixed names as text, and an XML parser does not check prefixes inside text.
    // The message would still be well formed without these declarations, but a receiver could not
    // tell which namespaces dn and tds mean.
    EXPECT_NE(m.find("xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\""), std::string::npos);
    EXPECT_NE(m.find("xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""), std::string::npos);
  }
}

TEST(Discovery, EndpointAddressesAreUuids) {
  const std::string a = vesk_camera::random_urn_uuid(), b = vesk_camera::random_urn_uuid();
  EXPECT_TRUE(vesk_camera::valid_urn_uuid(a)) << a;
  EXPECT_NE(a, b);
  // The prefix urn:uuid: takes 9 characters, and the version digit sits at index 14 of the UUID,
  // after 8 digits, a hyphen, 4 digits and another hyphen.
  EXPECT_EQ(a[9 + 14], '4');  // version 4
  const std::string n = vesk_camera::named_urn_uuid("camera one");
  EXPECT_TRUE(vesk_camera::valid_urn_uuid(n)) << n;
  // The same name gives the same address again and another name gives a different one, so an
  // address made from a name stays put without being stored.
  EXPECT_EQ(n, vesk_camera::named_urn_uuid("camera one"));
  EXPECT_NE(n, vesk_camera::named_urn_uuid("camera two"));
  EXPECT_EQ(n[9 + 14], '5');  // version 5
  // In order: one digit too few, no urn: in front, a last character that is not hexadecimal, and a
  // hyphen moved to the end. The last one keeps the correct length, so checking length and
  // characters alone would let it pass.
  for (const char *bad : {"urn:uuid:5a1f3c9e-2b7d-4e8a-9c61-0d2f4b6a8e1", "uuid:5a1f3c9e-2b7d-4e8a-9c61-0d2f4b6a8e10",
                          "urn:uuid:5a1f3c9e-2b7d-4e8a-9c61-0d2f4b6a8e1g",
                          "urn:uuid:5a1f3c9e2b7d-4e8a-9c61-0d2f4b6a8e10-"}) {
    EXPECT_FALSE(vesk_camera::valid_urn_uuid(bad)) << bad;
  }
}

// Returns the large storage type so that one table can mix both families; callers pass the length
// of the real structure separately. The address must be numeric, since inet_pton looks up no
// names, and the port goes in host order and is converted here.
sockaddr_storage v4(const char *address, uint16_t port) {
  sockaddr_storage s{};
  auto *a = reinterpret_cast<sockaddr_in *>(&s);
  a->sin_family = AF_INET;
  a->sin_port = htons(port);
  inet_pton(AF_INET, address, &a->sin_addr);
  return s;
}

// The IPv6 counterpart. Scope id and flow label stay zero from the initialisation.
sockaddr_storage v6(const char *address, uint16_t port) {
  sockaddr_storage s{};
  auto *a = reinterpret_cast<sockaddr_in6 *>(&s);
  a->sin6_family = AF_INET6;
  a->sin6_port = htons(port);
  inet_pton(AF_INET6, address, &a->sin6_addr);
  return s;
}

// Decides by source address alone whether a reply may be sent. Groups, broadcasts, the unspecified
// address, the reserved range and port 0 are refused in both families where they exist. An IPv4
// address mapped into IPv6 is judged as the IPv4 address inside it, so mapping does not get round
// the broadcast list.
TEST(Discovery, RepliesGoOnlyToUnicastSenders) {
  // Broadcast addresses are given as plain numbers in host order, the first octet highest: c0 00
  // 02 ff.
  const std::vector<uint32_t> broadcasts = {0xc00002ffu};  // 192.0.2.255
  struct Case {
    const char *what;
    sockaddr_storage from;
    socklen_t length;
    bool allowed;
  } cases[] = {
      {"an IPv4 host", v4("192.0.2.20", 3702), sizeof(sockaddr_in), true},
      {"an IPv4 host, any port", v4("10.1.2.3", 50123), sizeof(sockaddr_in), true},
      {"port 0", v4("192.0.2.20", 0), sizeof(sockaddr_in), false},
      {"the discovery group", v4("239.255.255.250", 3702), sizeof(sockaddr_in), false},
      {"another group", v4("224.0.0.1", 3702), sizeof(sockaddr_in), false},
      {"limited broadcast", v4("255.255.255.255", 3702), sizeof(sockaddr_in), false},
      {"a local network's broadcast", v4("192.0.2.255", 3702), sizeof(sockaddr_in), false},
      {"unspecified", v4("0.0.0.0", 3702), sizeof(sockaddr_in), false},
      {"reserved", v4("240.0.0.1", 3702), sizeof(sockaddr_in), false},
      {"a short address", v4("192.0.2.20", 3702), 4, false},
      {"an IPv6 host", v6("2001:db8::20", 3702), sizeof(sockaddr_in6), true},
      {"IPv6 port 0", v6("2001:db8::20", 0), sizeof(sockaddr_in6), false},
      {"the IPv6 group", v6("ff02::c", 3702), sizeof(sockaddr_in6), false},
      {"IPv6 unspecified", v6("::", 3702), sizeof(sockaddr_in6), false},
      {"a mapped IPv4 host", v6("::ffff:192.0.2.20", 3702), sizeof(sockaddr_in6), true},
      {"a mapped IPv4 group", v6("::ffff:239.255.255.250", 3702), sizeof(sockaddr_in6), false},
      {"a mapped broadcast", v6("::ffff:192.0.2.255", 3702), sizeof(sockaddr_in6), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(vesk_camera::reply_allowed(reinterpret_cast<const sockaddr *>(&c.from), c.length, broadcasts),
              c.allowed);
  }
  sockaddr_storage unix_socket{};
  unix_socket.ss_family = AF_UNIX;
  EXPECT_FALSE(vesk_camera::reply_allowed(reinterpret_cast<const sockaddr *>(&unix_socket), sizeof unix_socket));
}

TEST(Discovery, ReplyBudgetBoundsTheAnswerRate) {
  // Ten replies a second with a burst of three: the budget starts with 3, and one more is earned
  // each 100 ms.
  vesk_camera::ReplyBudget budget(10, 3);
  // Time is a count of milliseconds given by the caller, so the start value is arbitrary and only
  // differences matter.
  uint64_t t = 1000000;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(budget.take(t)) << i;
  EXPECT_FALSE(budget.take(t));
  EXPECT_FALSE(budget.take(t + 99));  // a reply takes 100 ms to earn
  // Exactly one reply has been earned by now, and the refusals just before did not reset the wait.
  // Taking it empties the budget again, hence the refusal on the next line.
  EXPECT_TRUE(budget.take(t + 100));
  EXPECT_FALSE(budget.take(t + 100));
  EXPECT_FALSE(budget.take(t + 50));  // a clock going back earns nothing
  // A long quiet spell earns the burst, no more.
  t += 3600 * 1000;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(budget.take(t)) << i;
  // An hour would earn 36000 replies at this rate, but the store is capped at the burst, so the
  // fourth request is refused.
  EXPECT_FALSE(budget.take(t));
}

// Each sender spends its own budget and its network's: a flooder is held to
// them, and leaves the overall budget to everybody else.
TEST(Discovery, SenderBudgetsKeepOneFlooderFromStarvingOthers) {
  using Rates = vesk_camera::SenderBudgets::Rates;
  // Each pair is a rate per second and a burst: overall 20 and 40, one sender 5 and 10, one
  // network 10 and 20. The 8 bounds the table of senders. A reply needs room in all three budgets.
  vesk_camera::SenderBudgets budgets(Rates{20, 40}, Rates{5, 10}, Rates{10, 20}, 8);
  const uint64_t t = 1000000;
  // The length is derived from the family; anything other than IPv4 is passed with the IPv6
  // length.
  auto take = [&](const sockaddr_storage &from, uint64_t now) {
    const socklen_t length = from.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    return budgets.take(reinterpret_cast<const sockaddr *>(&from), length, now);
  };
  // Makes the given number of attempts at one fixed moment and counts those granted. A colon in
  // the address is enough to tell IPv6 from IPv4.
  auto answered = [&](const char *address, int tries, uint64_t now) {
    const sockaddr_storage from = std::strchr(address, ':') ? v6(address, 3702) : v4(address, 3702);
    int n = 0;
    for (int i = 0; i < tries; ++i) n += take(from, now);
    return n;
  };
  // A flooder gets its burst, then one reply per 200 ms.
  EXPECT_EQ(answered("192.0.2.66", 1000, t), 10);
  // At 5 replies a second one takes 200 ms, so 199 ms earns nothing whole. The refused attempts
  // cost the other budgets nothing either, or the sums below would not come out.
  EXPECT_EQ(answered("192.0.2.66", 1000, t + 199), 0);
  EXPECT_EQ(answered("192.0.2.66", 1000, t + 200), 1);
  // Other addresses of its /24 share the network's budget: 20, and 2 earned
  // in the 200 ms, of which 11 are spent.
  EXPECT_EQ(answered("192.0.2.67", 1000, t + 200), 10);
  // This sender still has its own burst of 10, but its network has just one reply left: 20 - 10 +
  // 2 - 1 - 10 = 1.
  EXPECT_EQ(answered("192.0.2.68", 1000, t + 200), 1);
  // Anybody else is answered, up to the overall budget: 40, and 4 earned,
  // of which 22 are spent.
  EXPECT_EQ(answered("198.51.100.7", 2, t + 200), 2);
  // After the two replies above, 20 of the overall budget remain. This sender's own burst of 10 is
  // therefore the limit, and 10 are left for the next one.
  EXPECT_EQ(answered("203.0.113.9", 1000, t + 200), 10);
  EXPECT_EQ(answered("203.0.114.9", 1000, t + 200), 10);  // the overall budget's last ones
  // A new sender in a new network, refused only because the overall budget has reached 0.
  EXPECT_EQ(answered("203.0.115.9", 1, t + 200), 0);
  // IPv6 senders count by /64: a network of flooders shares one budget.
  int v6 = 0;
  // The host number is written in decimal and read as hexadecimal, which does not matter here
  // because the thirty addresses stay distinct. Nearly ten seconds have passed, so the overall
  // budget is back at its cap of 40.
  for (int host = 1; host <= 30; ++host)
    v6 += answered(("2001:db8:1:2::" + std::to_string(host)).c_str(), 100, t + 10000);
  // The network's burst of 20 is the total for all thirty hosts, although each could have had 10
  // on its own.
  EXPECT_EQ(v6, 20);
  // The neighbouring /64 has a budget of its own, and its single host gets its full burst.
  EXPECT_EQ(answered("2001:db8:1:3::1", 100, t + 10000), 10);
  // A family without an address is never answered.
  sockaddr_storage other{};
  other.ss_family = AF_UNIX;
  EXPECT_FALSE(budgets.take(reinterpret_cast<const sockaddr *>(&other), sizeof other, t + 20000));
  // A table full of senders makes room: a new sender starts with its burst.
  for (int host = 1; host <= 20; ++host)
    answered(("10.0." + std::to_string(host) + ".1").c_str(), 1, t + 30000 + host);
  // Twenty senders from twenty networks have gone through a table of 8. The newcomer must neither
  // be refused for lack of a place nor inherit a spent budget.
  EXPECT_EQ(answered("10.9.9.9", 1000, t + 40000), 10);
}

// An address that only this machine can reach is not announced by default: the whole 127 range,
// ::1 and the mapped loopback form. The wildcard addresses count as reachable from outside.
TEST(Discovery, DefaultOnUnlessServingOnLoopback) {
  struct Case {
    const char *host;
    bool discoverable;
  } cases[] = {{"127.0.0.1", false}, {"127.1.2.3", false}, {"::1", false}, {"::ffff:127.0.0.1", false},
               {"0.0.0.0", true},    {"192.0.2.10", true}, {"::", true},   {"2001:db8::10", true}};
  for (const Case &c : cases) EXPECT_EQ(vesk_camera::discoverable_by_default(c.host), c.discoverable) << c.host;
}

// A UDP socket of the test, reading with a guard against a hang.
struct Peer {
  // A socket that could not be opened stays at -1 for the test to check. Otherwise a receive gives
  // up after 30 seconds, so a missing reply fails the test and does not block it.
  explicit Peer(int family) : fd(socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    timeval guard{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  }
  ~Peer() {
    if (fd >= 0) close(fd);
  }
  // Returns nothing because ASSERT macros need a void function. A failed assertion leaves only
  // this function; the calling test goes on.
  void send(const std::string &data, const sockaddr_storage &to, socklen_t length) {
    ASSERT_EQ(sendto(fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr *>(&to), length),
              static_cast<ssize_t>(data.size()));
  }
  std::string receive() {
    char buf[65536];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
  }
  int fd;
};

// Runs once for each address family. The test counts on loopback delivering datagrams from one
// socket to another in the order sent: if an earlier one had been answered, that answer would
// arrive first and carry the wrong RelatesTo.
TEST(Discovery, ServiceAnswersTheSenderOnceAndDropsTheRest) {
  struct Family {
    int family;
    const char *host, *url;
  } families[] = {
      {AF_INET, "127.0.0.1", "http://127.0.0.1:8080/onvif/device_service"},
      {AF_INET6, "::1", "http://[::1]:8080/onvif/device_service"},
  };
  for (const Family &f : families) {
    SCOPED_TRACE(f.host);
    Peer peer(f.family);
    if (peer.fd < 0) {
      ADD_FAILURE() << "no socket for " << f.host;
      continue;
    }
    vesk_camera::DiscoveryOptions options;
    options.listen_host = f.host;
    options.service_url = f.url;
    options.endpoint = kEndpoint;
    // Port 0 lets the system choose a free port, so parallel runs do not collide; the number is
    // read back with port() after the start.
    options.port = 0;
    options.multicast = false;
    vesk_camera::DiscoveryService service(vesk_test::sim().camera);
    std::string error;
    if (!service.start(options, &error)) {
      // A machine without IPv6 on loopback cannot run the second half.
      if (f.family == AF_INET6) continue;
      FAIL() << error;
    }
    const uint16_t port = static_cast<uint16_t>(service.port());
    const sockaddr_storage to = f.family == AF_INET ? v4(f.host, port) : v6(f.host, port);
    const socklen_t length = f.family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);

    // Nothing answers garbage, an announcement, a probe for another device
    // or an oversized one; the first datagram back answers the matching probe.
    Envelope hello;
    hello.action = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Hello";
    hello.body = "<d:Hello/>";
    Envelope other;
    other.id = "urn:uuid:00000000-0000-4000-8000-000000000001";
    other.body = "<d:Probe><d:Scopes>onvif://www.onvif.org/name/Someone_Else</d:Scopes></d:Probe>";
    Envelope wanted;
    wanted.id = "urn:uuid:00000000-0000-4000-8000-000000000002";
    Envelope padded;
    padded.id = "urn:uuid:00000000-0000-4000-8000-000000000004";
    // Spaces among the headers keep this probe well formed and matching, so its size is the only
    // thing that can silence it.
    padded.headers = std::string(vesk_camera::kMaxDiscoveryDatagram, ' ');
    peer.send("not a probe", to, length);
    peer.send(text(hello), to, length);
    peer.send(text(other), to, length);
    peer.send(text(padded), to, length);  // a matching probe, but longer than any datagram read
    peer.send(text(wanted), to, length);
    std::string reply = peer.receive();
    EXPECT_EQ(element_text(reply, "wsa:RelatesTo"), wanted.id) << reply;
    EXPECT_EQ(element_text(reply, "wsa:Action"), "http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches");
    EXPECT_EQ(element_text(reply, "d:XAddrs"), f.url);
    EXPECT_EQ(element_text(reply, "wsa:Address"), kEndpoint);
    // The options carry no scopes: this one comes from the simulated camera handed to the service,
    // not from the fixed description used above.
    EXPECT_NE(element_text(reply, "d:Scopes").find("onvif://www.onvif.org/type/video_encoder"), std::string::npos);

    // The same probe again is a repeat: the next answer is the resolve's.
    Envelope resolve;
    resolve.action = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Resolve";
    resolve.id = "urn:uuid:00000000-0000-4000-8000-000000000003";
    resolve.body = std::string("<d:Resolve><a:EndpointReference><a:Address>") + kEndpoint +
                   "</a:Address></a:EndpointReference></d:Resolve>";
    // Repeating the same MessageID and then sending a different request makes the test quick: an
    // answer to the repeat would arrive first, so there is no need to wait for silence.
    peer.send(text(wanted), to, length);
    peer.send(text(resolve), to, length);
    std::string second = peer.receive();
    EXPECT_EQ(element_text(second, "wsa:RelatesTo"), resolve.id) << second;
    EXPECT_EQ(element_text(second, "wsa:Action"), "http://schemas.xmlsoap.org/ws/2005/04/discovery/ResolveMatches");
    // Messages are numbered in order within one instance.
    auto number = [](const std::string &m) {
      size_t at = m.find("MessageNumber=\"");
      return at == std::string::npos ? -1 : std::stol(m.substr(at + 15));
    };
    // Only growth is required, not a step of one, so numbers used elsewhere in between do no harm.
    EXPECT_GT(number(second), number(reply));
    service.stop();
  }
}

// In a network namespace of its own (loopback only), a flooder at
// 127.0.0.2 sends matching probes far faster than the camera answers
// anybody, while a client at 127.0.1.5, another network, probes ten times:
// it is answered at least nine times.  Runs in a child process, which
// alone enters the namespace; skipped where namespaces cannot be made.
TEST(Discovery, FloodFromOneAddressLeavesOtherClientsAnswered) {
  // The pipe carries one line from child to parent: a number, a space and a reason. The number is
  // the count of answered probes, -1 if the test cannot run here, or -2 if the setup failed.
  int result[2];
  ASSERT_EQ(pipe(result), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(result[0]);
    // Ends the child with _exit in all cases, so it never returns into the test runner and runs
    // none of the exit handlers it inherited from the parent. Code after a call to it is not
    // reached.
    auto finish = [&](int answered, const char *why) {
      char line[256];
      int n = std::snprintf(line, sizeof line, "%d %s", answered, why);
      if (write(result[1], line, static_cast<size_t>(n)) < 0) _exit(3);
      _exit(0);
    };
    // Must come before the sockets and threads below: a socket belongs to the namespace it was
    // made in, and new threads inherit the namespace of the thread that starts them.
    if (unshare(CLONE_NEWNET) != 0) finish(-1, "cannot make a network namespace (needs CAP_SYS_ADMIN)");
    const int ctl = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    struct ifreq lo {};
    std::strcpy(lo.ifr_name, "lo");
    if (ctl < 0 || ioctl(ctl, SIOCGIFFLAGS, &lo) != 0) finish(-1, "no loopback interface in the namespace");
    // A new namespace has its loopback interface down. The flags are read first and IFF_UP is
    // added to them, so the others are kept.
    lo.ifr_flags = static_cast<short>(lo.ifr_flags | IFF_UP);
    if (ioctl(ctl, SIOCSIFFLAGS, &lo) != 0) finish(-1, "cannot bring loopback up in the namespace");
    close(ctl);

    vesk_camera::DiscoveryOptions options;
    options.listen_host = "127.0.0.1";
    options.service_url = "http://127.0.0.1:8080/onvif/device_service";
    options.endpoint = kEndpoint;
    options.port = 0;
    options.multicast = false;
    vesk_camera::DiscoveryService service(vesk_test::sim().camera);
    std::string error;
    // From here on a problem is reported as -2, which fails the test, because the environment has
    // already shown that it can run it.
    if (!service.start(options, &error)) finish(-2, error.c_str());
    const sockaddr_storage camera = v4("127.0.0.1", static_cast<uint16_t>(service.port()));
    auto bound = [](const char *address) {
      int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_storage a = v4(address, 0);
      if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(sockaddr_in)) != 0) {
        close(fd);
        fd = -1;
      }
      return fd;
    };
    const int flooder = bound("127.0.0.2"), client = bound("127.0.1.5");
    if (flooder < 0 || client < 0) finish(-2, "cannot bind the senders");
    std::atomic<bool> flooding{true};
    std::atomic<int> flood_sent{0};
    std::thread flood([&] {
      // About 2000 probes a second, each with an id of its own.
      for (unsigned i = 0; flooding; ++i) {
        Envelope e;
        char id[64];
        // A new id for each probe keeps the repeat check from dropping the flood, so it is the
        // budgets that have to hold it back. The padding to 12 digits keeps the UUID's shape.
        std::snprintf(id, sizeof id, "urn:uuid:f1000000-0000-4000-8000-%012u", i);
        e.id = id;
        const std::string m = text(e);
        if (sendto(flooder, m.data(), m.size(), 0, reinterpret_cast<const sockaddr *>(&camera),
                   sizeof(sockaddr_in)) > 0)
          ++flood_sent;
        // A pause of 10 ms after each twentieth probe gives the rate: 20 in 10 ms is 2000 a
        // second.
        if (i % 20 == 19) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the overall budget is long spent
    // The client waits at most one second for a datagram, so an unanswered probe costs the test a
    // second and not a hang.
    timeval wait{1, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    int answered = 0;
    for (int i = 0; i < 10; ++i) {
      Envelope e;
      char id[64];
      std::snprintf(id, sizeof id, "urn:uuid:c1000000-0000-4000-8000-%012d", i);
      e.id = id;
      const std::string m = text(e);
      // The result is not checked: a probe that was not sent simply gets no answer and counts
      // against the client.
      sendto(client, m.data(), m.size(), 0, reinterpret_cast<const sockaddr *>(&camera), sizeof(sockaddr_in));
      char buf[65536];
      for (;;) {
        ssize_t n = recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;  // no answer within a second
        // Compares ids and keeps reading on a mismatch, so a late answer to an earlier probe is
        // thrown away and not counted for this one.
        if (element_text(std::string(buf, static_cast<size_t>(n)), "wsa:RelatesTo") == id) {
          ++answered;
          break;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The flag has to be cleared before the join, or the thread would never end. Joining before
    // the service stops also means the final count no longer changes when it is printed.
    flooding = false;
    flood.join();
    service.stop();
    char why[64];
    std::snprintf(why, sizeof why, "flood of %d probes", flood_sent.load());
    finish(answered, why);
  }
  // The parent must close its own copy of the write end. As long as one is open, the read loop
  // below would not see the end of the data.
  close(result[1]);
  char line[256] = {};
  size_t got = 0;
  // Reads until the child's end closes, since one read may return only part of the line. The
  // buffer starts zeroed and its last byte is never written, so the text stays terminated.
  for (ssize_t n; got < sizeof line - 1 && (n = read(result[0], line + got, sizeof line - 1 - got)) > 0;)
    got += static_cast<size_t>(n);
  close(result[0]);
  int status = 0;
  // The pipe has been drained by now, so the wait is only for the child to exit. A crash or a
  // failed write there shows up in the status.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the namespace's child failed: " << status;
  // Parses the leading number and ignores the reason after it. An empty line gives 0, which passes
  // the check for setup errors but fails the one for nine answers, with "no result" as the reason.
  const int answered = std::atoi(line);
  const std::string why = got ? std::string(line).substr(std::string(line).find(' ') + 1) : "no result";
  // The order matters: -1 skips the test first, so that the assertion after it fails only on -2.
  if (answered == -1) GTEST_SKIP() << why;
  ASSERT_GE(answered, 0) << why;
  // One of the ten may be lost, which allows for UDP dropping a datagram when the flood fills the
  // service's receive buffer.
  EXPECT_GE(answered, 9) << "answers to 10 probes during a " << why;
}

}  // namespace

// Switches the shared simulated camera to non-discoverable while the service keeps running, so the
// mode has to be looked at while requests are handled and not just at the start.
TEST(Discovery, NonDiscoverableCameraAnswersNoProbe) {
  Peer peer(AF_INET);
  ASSERT_GE(peer.fd, 0);
  vesk_camera::DiscoveryOptions options;
  options.listen_host = "127.0.0.1";
  options.service_url = "http://127.0.0.1:8080/onvif/device_service";
  options.endpoint = kEndpoint;
  options.port = 0;
  options.multicast = false;
  vesk_camera::DiscoveryService service(vesk_test::sim().camera);
  std::string error;
  ASSERT_TRUE(service.start(options, &error)) << error;
  const sockaddr_storage to = v4("127.0.0.1", static_cast<uint16_t>(service.port()));
  Envelope silent, heard;
  silent.id = "urn:uuid:00000000-0000-4000-8000-000000000011";
  heard.id = "urn:uuid:00000000-0000-4000-8000-000000000012";
  // The camera is shared with other tests, so it must be discoverable again before this one ends.
  // The assertions that can leave early all come before this line.
  vesk_test::sim().camera.set_discoverable(false);
  peer.send(text(silent), to, sizeof(sockaddr_in));
  // Time for the service to read (and drop) it before the mode switches back.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  vesk_test::sim().camera.set_discoverable(true);
  peer.send(text(heard), to, sizeof(sockaddr_in));
  // The first reply must relate to the second probe. An answer to the silent one would have been
  // queued ahead of it and would show here.
  std::string reply = peer.receive();
  EXPECT_EQ(element_text(reply, "wsa:RelatesTo"), heard.id) << reply;
  service.stop();
}
