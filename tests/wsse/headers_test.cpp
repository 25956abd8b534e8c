// SPDX-License-Identifier: MIT
// Security and addressing header records read from requests and written
// back with the response.
#include <gtest/gtest.h>

#include <string>

#include "support/fixture.h"
#include "vesk/soap_env.h"

using namespace vesk_test;

namespace {

// The request's namespace picks the record field, whatever prefix the client used: elements in
// kWsa are read into the wsa__ fields and those in kWsa5 into the wsa5__ fields.
// RelatesToWithTheRequestsOwnPrefix sends one of each in a single header.
const std::string kWsa = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
const std::string kWsa5 = "http://www.w3.org/2005/08/addressing";

// Sends a header through a full request and checks it twice. The hook set by serve sees the parsed
// record in soap->header, and the test then searches the returned body for the same record written
// out again. A fault in reading therefore shows in the check callback, and one in writing shows in
// the string searches.
class WsseHeaders : public ::testing::Test {
 protected:
  void SetUp() override { reset_handlers(); }
  void TearDown() override { reset_handlers(); }
  // Serves GetDeviceInformation with `header`; `check` sees the header record.
  std::string serve(const std::string &header, std::function<void(struct SOAP_ENV__Header *)> check = {}) {
    // check is captured by value because the hook runs later, inside exchange, and not during
    // set_hook.
    set_hook("tds:GetDeviceInformation", [check](struct soap *soap, void *, void *) {
      // This lambda returns int, so the ASSERT macros, which need a void function, cannot be used;
      // the test for null on the next line does their work. The error code and tag in the message
      // show where parsing stopped.
      EXPECT_NE(soap->header, nullptr) << soap->error << " " << soap->tag;
      if (check && soap->header) check(soap->header);
      return 0;
    });
    Result r = exchange(soap12("<tds:GetDeviceInformation/>", "", header));
    // A status other than 200 fails the test here but does not stop it, so a caller still gets a
    // body to search and prints it with its own failures.
    EXPECT_EQ(status_of(r.response), 200) << r.response;
    return body_of(r.response);
  }
};

TEST_F(WsseHeaders, ReplyToReferenceParametersAndExtensionsVerbatim) {
  // Each p: element declares xmlns:p itself, so a verbatim copy must carry the declaration along
  // with the k attribute. p:Ext stands beside ReferenceParameters, not inside it.
  std::string header = "<a:ReplyTo xmlns:a=\"" + kWsa5 +
                       "\"><a:Address>http://client/reply</a:Address><a:ReferenceParameters>"
                       "<p:One xmlns:p=\"urn:p\" k=\"1\">first</p:One><p:Two xmlns:p=\"urn:p\">second</p:Two>"
                       "</a:ReferenceParameters><p:Ext xmlns:p=\"urn:p\">extension</p:Ext></a:ReplyTo>";
  // The callback returns void, so it can use ASSERT before following a pointer. A failed ASSERT
  // leaves only the callback; the request still completes and the searches below still run.
  std::string out = serve(header, [](struct SOAP_ENV__Header *h) {
    ASSERT_NE(h->wsa5__ReplyTo, nullptr);
    EXPECT_STREQ(h->wsa5__ReplyTo->Address, "http://client/reply");
    ASSERT_NE(h->wsa5__ReplyTo->ReferenceParameters, nullptr);
    // p:One and p:Two are counted by ReferenceParameters, while p:Ext is counted by the ReplyTo
    // record's own __size, which gives 2 here and 1 on the next line.
    EXPECT_EQ(h->wsa5__ReplyTo->ReferenceParameters->__size, 2);
    EXPECT_EQ(h->wsa5__ReplyTo->__size, 1);
  });
  size_t one = out.find("<p:One xmlns:p=\"urn:p\" k=\"1\">first</p:One>");
  size_t two = out.find("<p:Two xmlns:p=\"urn:p\">second</p:Two>");
  size_t ext = out.find("<p:Ext xmlns:p=\"urn:p\">extension</p:Ext>");
  ASSERT_NE(one, std::string::npos) << out;
  ASSERT_NE(two, std::string::npos) << out;
  ASSERT_NE(ext, std::string::npos) << out;
  // The positions must rise in document order: both parameters first, then the extension that
  // followed them in the request.
  EXPECT_LT(one, two);
  EXPECT_LT(two, ext);
  // The response uses the library's own wsa5 prefix in place of the request's a, and carries a
  // mustUnderstand attribute that the request did not send.
  EXPECT_NE(out.find("<wsa5:ReplyTo SOAP-ENV:mustUnderstand=\"true\"><wsa5:Address>http://client/reply"),
            std::string::npos)
      << out;
}

TEST_F(WsseHeaders, RelatesToWithTheRequestsOwnPrefix) {
  // Two RelatesTo elements with the same local name but different namespaces must not overwrite
  // each other. The first one's RelationshipType is a QName in the request's my prefix, which is
  // bound to kWsa.
  std::string header = "<my:RelatesTo xmlns:my=\"" + kWsa +
                       "\" RelationshipType=\"my:Reply\">uuid:1234</my:RelatesTo>"
                       "<b:RelatesTo xmlns:b=\"" + kWsa5 + "\" RelationshipType=\"b:custom\">uuid:5</b:RelatesTo>";
  std::string out = serve(header, [](struct SOAP_ENV__Header *h) {
    ASSERT_NE(h->wsa__RelatesTo, nullptr);
    EXPECT_STREQ(h->wsa__RelatesTo->__item, "uuid:1234");
    // my:Reply arrives as wsa:Reply because its prefix is resolved through the namespace and
    // replaced by the library's. Keeping my: would leave a prefix that the response does not
    // declare.
    EXPECT_STREQ(h->wsa__RelatesTo->RelationshipType, "wsa:Reply");
    ASSERT_NE(h->wsa5__RelatesTo, nullptr);
    EXPECT_STREQ(h->wsa5__RelatesTo->RelationshipType, "b:custom");  // held as written
  });
  EXPECT_NE(out.find("<wsa:RelatesTo RelationshipType=\"wsa:Reply\">uuid:1234</wsa:RelatesTo>"), std::string::npos)
      << out;
  EXPECT_NE(out.find("<wsa5:RelatesTo RelationshipType=\"b:custom\">uuid:5</wsa5:RelatesTo>"), std::string::npos)
      << out;
}

TEST_F(WsseHeaders, EndpointReference2004) {
  // xmlns:q is declared on w:From rather than on the elements that use it, so both the q:P child
  // and the QName texts q:Port and q:Service depend on a declaration from an outer element.
  std::string header = "<w:From xmlns:w=\"" + kWsa +
                       "\" xmlns:q=\"urn:svc\"><w:Address>http://client</w:Address>"
                       "<w:ReferenceProperties><q:P>1</q:P></w:ReferenceProperties>"
                       "<w:PortType>q:Port</w:PortType><w:ServiceName PortName=\"p1\">q:Service</w:ServiceName>"
                       "</w:From>";
  std::string out = serve(header, [](struct SOAP_ENV__Header *h) {
    ASSERT_NE(h->wsa__From, nullptr);
    ASSERT_NE(h->wsa__From->PortType, nullptr);
    ASSERT_NE(h->wsa__From->ServiceName, nullptr);
    EXPECT_STREQ(h->wsa__From->ServiceName->PortName, "p1");
    ASSERT_NE(h->wsa__From->ReferenceProperties, nullptr);
    EXPECT_EQ(h->wsa__From->ReferenceProperties->__size, 1);
  });
  // The match ends at the opening ReferenceProperties tag, so it pins the wsa prefix and the order
  // of the elements but not how q:P is written.
  EXPECT_NE(out.find("<wsa:From><wsa:Address>http://client</wsa:Address><wsa:ReferenceProperties>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<wsa:ServiceName PortName=\"p1\">"), std::string::npos) << out;
}

TEST_F(WsseHeaders, AppSequenceContentSkipped) {
  std::string header =
      "<wsd-AppSequence InstanceId=\"7\" SequenceId=\"urn:seq\" MessageNumber=\"3\"><x:y xmlns:x=\"urn:x\">"
      "<x:z/></x:y></wsd-AppSequence>";
  std::string out = serve(header, [](struct SOAP_ENV__Header *h) {
    // The three attributes are kept while the nested x:y and x:z elements have no place in the
    // record. The reader must still step over both levels to find the closing tag.
    ASSERT_NE(h->wsd_AppSequence, nullptr);
    EXPECT_EQ(h->wsd_AppSequence->InstanceId, 7u);
    EXPECT_EQ(h->wsd_AppSequence->MessageNumber, 3u);
    EXPECT_STREQ(h->wsd_AppSequence->SequenceId, "urn:seq");
  });
  EXPECT_NE(out.find("InstanceId=\"7\" SequenceId=\"urn:seq\" MessageNumber=\"3\""), std::string::npos) << out;
  // The skipped content must not come back: x:z occurs only inside the request's AppSequence, so
  // finding it in the body would mean it had been stored.
  EXPECT_EQ(out.find("x:z"), std::string::npos) << out;
}

TEST_F(WsseHeaders, SecurityTokensAndSignature) {
  // One header covers many optional parts at once: a password without Type, a binary token, one
  // Reference with transforms and one without, and a KeyInfo that points back to the token X1.
  std::string header =
      "<wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\""
      " xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\""
      " xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:ec=\"http://www.w3.org/2001/10/xml-exc-c14n#\">"
      "<wsse:UsernameToken wsu:Id=\"U1\"><wsse:Username>admin</wsse:Username>"
      "<wsse:Password>plain</wsse:Password></wsse:UsernameToken>"
      "<wsse:BinarySecurityToken wsu:Id=\"X1\" ValueType=\"v\" EncodingType=\"e\">QUJD</wsse:BinarySecurityToken>"
      "<ds:Signature Id=\"S\"><ds:SignedInfo>"
      "<ds:CanonicalizationMethod Algorithm=\"c\"><ec:InclusiveNamespaces PrefixList=\"a b\"/>"
      "</ds:CanonicalizationMethod><ds:SignatureMethod Algorithm=\"m\"><ds:HMACOutputLength>160"
      "</ds:HMACOutputLength></ds:SignatureMethod>"
      "<ds:Reference URI=\"#one\"><ds:Transforms><ds:Transform Algorithm=\"t1\"/><ds:Transform Algorithm=\"t2\"/>"
      "</ds:Transforms><ds:DigestMethod Algorithm=\"d\"/><ds:DigestValue>AAAA</ds:DigestValue></ds:Reference>"
      "<ds:Reference URI=\"#two\"><ds:DigestValue>BBBB</ds:DigestValue></ds:Reference>"
      "</ds:SignedInfo><ds:SignatureValue>SIG</ds:SignatureValue>"
      "<ds:KeyInfo><wsse:SecurityTokenReference><wsse:Reference ValueType=\"v\" URI=\"#X1\"/>"
      "</wsse:SecurityTokenReference></ds:KeyInfo></ds:Signature></wsse:Security>";
  std::string out = serve(header, [](struct SOAP_ENV__Header *h) {
    struct _wsse__Security *s = h->wsse__Security;
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->UsernameToken, nullptr);
    ASSERT_NE(s->UsernameToken->Password, nullptr);
    // A missing Type attribute stays null instead of becoming a default, which is why the password
    // is written back below without any Type.
    EXPECT_EQ(s->UsernameToken->Password->Type, nullptr);
    EXPECT_STREQ(s->UsernameToken->Password->__item, "plain");
    EXPECT_STREQ(s->UsernameToken->Id, "U1");
    ASSERT_NE(s->Signature, nullptr);
    ASSERT_NE(s->Signature->SignedInfo, nullptr);
    // ASSERT rather than EXPECT, because Reference[1] is read on the next line and would lie
    // outside the array if fewer than two had been parsed.
    ASSERT_EQ(s->Signature->SignedInfo->__sizeReference, 2);
    EXPECT_STREQ(s->Signature->SignedInfo->Reference[1]->URI, "#two");
    ASSERT_NE(s->Signature->SignedInfo->Reference[0]->Transforms, nullptr);
    EXPECT_EQ(s->Signature->SignedInfo->Reference[0]->Transforms->__sizeTransform, 2);
    ASSERT_NE(s->Signature->SignedInfo->SignatureMethod->HMACOutputLength, nullptr);
    EXPECT_EQ(*s->Signature->SignedInfo->SignatureMethod->HMACOutputLength, 160);
  });
  // Fragments are compared as the library writes them, not as they were sent. The ec prefix
  // becomes c14n, an empty element such as ds:Transform gets a separate end tag, and the second
  // Reference must not gain Transforms or DigestMethod.
  for (const char *expected :
       {"<wsse:Password>plain</wsse:Password>",
        "<wsse:BinarySecurityToken wsu:Id=\"X1\" ValueType=\"v\" EncodingType=\"e\">QUJD</wsse:BinarySecurityToken>",
        "<c14n:InclusiveNamespaces PrefixList=\"a b\">",
        "<ds:Transform Algorithm=\"t1\"></ds:Transform><ds:Transform Algorithm=\"t2\"></ds:Transform>",
        "<ds:Reference URI=\"#two\"><ds:DigestValue>BBBB</ds:DigestValue></ds:Reference>",
        "<ds:KeyInfo><wsse:SecurityTokenReference><wsse:Reference ValueType=\"v\" URI=\"#X1\">"
        "</wsse:Reference></wsse:SecurityTokenReference></ds:KeyInfo>"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}

TEST_F(WsseHeaders, BadUnsignedAttributeFailsTheHeader) {
  // This calls exchange directly because serve expects status 200. InstanceId takes a number, so
  // "seven" must fail the request instead of being read as 0.
  Result r = exchange(soap12("<tds:GetDeviceInformation/>", "",
                             "<wsd-AppSequence InstanceId=\"seven\" MessageNumber=\"1\"/>"));
  EXPECT_NE(status_of(r.response), 200) << r.response;
}

TEST(WsseHeaderEnums, Converters) {
  Context ctx("", true);
  struct soap *soap = ctx.soap;
  // 7 is one past the last named code, and a value without a name is written as its decimal
  // number. The named values give a prefixed name, or a full URI for the relationship type.
  EXPECT_STREQ(soap_wsse__FaultcodeEnum2s(soap, static_cast<enum wsse__FaultcodeEnum>(7)), "7");
  EXPECT_STREQ(soap_wsse__FaultcodeEnum2s(soap, wsse__FailedCheck), "wsse:FailedCheck");
  EXPECT_STREQ(soap_wsa5__FaultCodesType2s(soap, wsa5__EndpointUnavailable), "wsa5:EndpointUnavailable");
  EXPECT_STREQ(soap_wsa5__RelationshipType2s(soap, wsa5__RelationshipType__reply),
               "http://www.w3.org/2005/08/addressing/reply");
  // f starts with a known value so that the test can show a failed conversion leaves the caller's
  // variable untouched.
  enum wsa5__FaultCodesType f = wsa5__InvalidAddress;
  EXPECT_EQ(soap_s2wsa5__FaultCodesType(soap, "wsa5:Nonsense", &f), SOAP_TYPE);
  EXPECT_EQ(f, wsa5__InvalidAddress);
  enum wsa5__RelationshipType rel = wsa5__RelationshipType__reply;
  EXPECT_EQ(soap_s2wsa5__RelationshipType(soap, "http://www.w3.org/2005/08/addressing/reply", &rel), 0);
  EXPECT_EQ(soap_s2wsa5__RelationshipType(soap, "1", &rel), SOAP_TYPE);  // strict: outside the map
  EXPECT_STREQ(soap__wsa5__IsReferenceParameter2s(soap, _wsa5__IsReferenceParameter__true), "wsa5:true");
  EXPECT_STREQ(soap_wsu__tTimestampFault2s(soap, wsu__MessageExpired), "wsu:MessageExpired");
}

}  // namespace
