// SPDX-License-Identifier: MIT
// The security block read straight from the input buffer comes out as the
// generic reader reads it: the same records, the same error, the same
// position after it, for the spellings clients send and for odd but valid
// (or invalid) ones, whatever the bytes received at a time; the spellings
// clients send take the direct way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "plugins/wsse/direct.h"
#include "support/feed.h"
#include "support/fixture.h"
#include "vesk/soap_env.h"

using namespace vesk_test;

namespace {

const std::string kEnv = "http://www.w3.org/2003/05/soap-envelope";
const std::string kWsse = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
const std::string kWsu = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
const std::string kWsa5 = "http://www.w3.org/2005/08/addressing";
const std::string kDigest =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest";
const std::string kB64 =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary";
// Prefixes the envelope binds for the rows that use them.
const std::string kBound = " xmlns:wsse=\"" + kWsse + "\" xmlns:wsu=\"" + kWsu + "\" xmlns:wsa5=\"" + kWsa5 +
                           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

// The token a camera client sends: default namespaces, declared on the
// block and on wsu:Created.
std::string odm(const std::string &user = "admin", const std::string &mark = "1") {
  return "<Security s:mustUnderstand=\"" + mark + "\" xmlns=\"" + kWsse + "\"><UsernameToken><Username>" + user +
         "</Username><Password Type=\"" + kDigest + "\">tuOSpGlFlIXsozq4HFNeeGeFLEI=</Password><Nonce EncodingType=\"" +
         kB64 + "\">LKqI6G/AikKCQrN0zqZFlg==</Nonce><Created xmlns=\"" + kWsu +
         "\">2027-01-05T04:00:00Z</Created></UsernameToken></Security>";
}

// A token with the envelope's wsse and wsu prefixes around `inner`.
std::string prefixed(const std::string &inner, const std::string &attrs = "") {
  return "<wsse:Security" + attrs + ">" + inner + "</wsse:Security>";
}
const std::string kToken =
    "<wsse:UsernameToken wsu:Id=\"T1\"><wsse:Username>admin</wsse:Username><wsse:Password Type=\"" + kDigest +
    "\">tuOSpGlFlIXsozq4HFNeeGeFLEI=</wsse:Password><wsse:Nonce>LKqI6G/AikKCQrN0zqZFlg==</wsse:Nonce>"
    "<wsu:Created>2027-01-05T04:00:00Z</wsu:Created></wsse:UsernameToken>";

std::string text(const char *s) { return s ? "\"" + std::string(s) + "\"" : "-"; }

// Every value of the header records a request may fill.
std::string dump(const struct SOAP_ENV__Header *h) {
  if (!h) return "no header";
  std::string out = "action " + text(h->wsa5__Action) + " id " + text(h->wsa5__MessageID);
  const struct _wsse__Security *s = h->wsse__Security;
  if (!s) return out + " no security";
  out += " actor " + text(s->actor) + " role " + text(s->role);
  if (const struct _wsu__Timestamp *t = s->Timestamp)
    out += " ts{" + text(t->Id) + " " + text(t->Created) + " " + text(t->Expires) + "}";
  if (const struct _wsse__UsernameToken *u = s->UsernameToken) {
    out += " token{" + text(u->Id) + " " + text(u->Username) + " ";
    out += u->Password ? "pw{" + text(u->Password->__item) + " " + text(u->Password->Type) + "}" : "no pw";
    out += " " + text(u->Nonce) + " " + text(u->Created) + "}";
  }
  if (const struct _wsse__BinarySecurityToken *b = s->BinarySecurityToken)
    out += " bst{" + text(b->__item) + " " + text(b->Id) + " " + text(b->ValueType) + " " + text(b->EncodingType) + "}";
  if (s->Signature) out += " signature";
  return out;
}

struct Outcome {
  int error = 0;       // after the header
  std::string header;  // the records read
  std::string next;    // the body's first element, or the error reading it
  bool direct = false; // the block was read straight from the buffer
};

// Reads an envelope with `blocks` in its header, `decls` on the envelope.
Outcome read(const std::string &decls, const std::string &blocks, bool direct, size_t chunk,
             const std::function<void(struct soap *)> &setup = {}, const struct Namespace *table = nullptr) {
  Feed f{"<s:Envelope xmlns:s=\"" + kEnv + "\"" + decls + "><s:Header>" + blocks +
             "</s:Header><s:Body><wsa5:After xmlns:wsa5=\"" + kWsa5 + "\"/></s:Body></s:Envelope>",
         0, chunk};
  Context ctx;
  if (setup) setup(ctx.soap);
  ctx.soap->user = &f;
  ctx.soap->frecv = feed;
  if (table) soap_set_namespaces(ctx.soap, table);
  vesk::direct_security = direct;
  const size_t before = vesk::direct_security_taken;
  Outcome o;
  if (soap_begin_recv(ctx.soap) || soap_envelope_begin_in(ctx.soap) || soap_recv_header(ctx.soap)) {
    o.error = ctx.soap->error;
  } else {
    o.header = dump(ctx.soap->header);
    if (soap_body_begin_in(ctx.soap) || soap_peek_element(ctx.soap))
      o.next = "error " + std::to_string(ctx.soap->error);
    else
      o.next = ctx.soap->tag;
  }
  o.direct = vesk::direct_security_taken != before;
  vesk::direct_security = true;
  return o;
}

struct Row {
  const char *what;
  std::string decls;   // on the envelope
  std::string blocks;  // the header's content
  bool direct;         // read straight from the buffer when received whole
};

const Row kRows[] = {
    // What clients send.
    {"default namespaces on the block and on Created", "", odm(), true},
    {"the envelope's prefixes", kBound, prefixed(kToken), true},
    {"own prefixes declared on the block", "",
     "<p:Security xmlns:p=\"" + kWsse + "\" xmlns:q=\"" + kWsu +
         "\"><p:UsernameToken q:Id=\"A\"><p:Username>u</p:Username><p:Password>pw</p:Password>"
         "<q:Created>2027-01-05T04:00:00Z</q:Created></p:UsernameToken></p:Security>",
     true},
    {"declarations on the token and its children", "",
     "<Security xmlns=\"" + kWsse + "\"><UsernameToken xmlns:u=\"" + kWsu +
         "\" u:Id=\"B\"><Username xmlns=\"" + kWsse + "\">u</Username><u:Created xmlns:u=\"" + kWsu +
         "\">c</u:Created></UsernameToken></Security>",
     true},
    {"a prefix bound again inside", kBound,
     "<wsse:Security><wsse:UsernameToken><wsse:Username xmlns:wsse=\"" + kWsse +
         "\">u</wsse:Username></wsse:UsernameToken></wsse:Security>",
     true},
    {"must-understand true", "", odm("admin", "true"), true},
    {"must-understand 0", "", odm("admin", "0"), true},
    {"must-understand false", "", odm("admin", "false"), true},
    {"must-understand spelled otherwise", "", odm("admin", "yes"), false},
    {"timestamp with id, created, expires", kBound,
     prefixed("<wsu:Timestamp wsu:Id=\"TS\"><wsu:Created>2027-01-05T04:00:00Z</wsu:Created>"
              "<wsu:Expires>2027-01-05T04:05:00.5Z</wsu:Expires></wsu:Timestamp>" + kToken),
     true},
    {"binary token", kBound,
     prefixed("<wsse:BinarySecurityToken EncodingType=\"e\" wsu:Id=\"X\" ValueType=\"v\">QUJD</wsse:BinarySecurityToken>"),
     true},
    {"empty signature", kBound, prefixed("<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"/>"), true},
    {"signature", kBound,
     prefixed("<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo><ds:Reference URI=\"#a\"/>"
              "</ds:SignedInfo></ds:Signature>"),
     false},
    // Spellings.
    {"single quotes and blanks in tags", kBound,
     "<wsse:Security\n s:mustUnderstand = '1' ><wsse:UsernameToken\twsu:Id='T' ><wsse:Username >u</wsse:Username >"
     "<wsse:Password Type = '" + kDigest + "' >p</wsse:Password\n></wsse:UsernameToken></wsse:Security >",
     true},
    {"indented", kBound,
     "\n  <wsse:Security>\n    <wsse:UsernameToken>\r\n      <wsse:Username>u</wsse:Username>\n\t<wsse:Nonce>n</wsse:Nonce>\n"
     "    </wsse:UsernameToken>\n  </wsse:Security>\n",
     true},
    {"spaces around values", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username>  admin </wsse:Username><wsse:Password Type=\" " + kDigest +
              " \"> pw </wsse:Password><wsse:Nonce> n </wsse:Nonce><wsu:Created> c </wsu:Created></wsse:UsernameToken>"),
     true},
    {"line breaks around values", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username>\n admin\n</wsse:Username></wsse:UsernameToken>"), true},
    {"tab in a value", kBound, prefixed("<wsse:UsernameToken><wsse:Username>a\tb</wsse:Username></wsse:UsernameToken>"),
     true},
    {"line break in an attribute", kBound,
     prefixed("<wsse:UsernameToken><wsse:Password Type=\"a\nb\">p</wsse:Password></wsse:UsernameToken>"), true},
    {"carriage returns in values", kBound,
     prefixed("<wsse:UsernameToken><wsse:Password Type=\"\r\na\r\">\r\np\r</wsse:Password></wsse:UsernameToken>"), true},
    {"control character late in a long value", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username>abcdefghijklmnopqrstuvw\x7f</wsse:Username></wsse:UsernameToken>"), false},
    {"markup character late in a long attribute", kBound,
     prefixed("<wsse:UsernameToken><wsse:Password Type=\"abcdefghijklmnopqrs>\">p</wsse:Password></wsse:UsernameToken>"),
     false},
    {"the other quote inside a long attribute", kBound,
     prefixed("<wsse:UsernameToken><wsse:Password Type=\"abcdefghij'klmnopqrs\">p</wsse:Password></wsse:UsernameToken>"),
     true},
    {"control character in a value", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username>a\x01</wsse:Username></wsse:UsernameToken>"), false},
    {"attribute order", kBound,
     prefixed("<wsse:UsernameToken xmlns:o=\"urn:other\" o:x=\"1\" wsu:Id=\"T\"><wsse:Password o:y=\"2\" Type=\"t\">p"
              "</wsse:Password><wsse:Nonce o:z=\"\" EncodingType=\"" + kB64 + "\">n</wsse:Nonce></wsse:UsernameToken>"),
     true},
    {"children in another order", kBound,
     prefixed("<wsse:UsernameToken><wsu:Created>c</wsu:Created><wsse:Nonce>n</wsse:Nonce><wsse:Password>p"
              "</wsse:Password><wsse:Username>u</wsse:Username></wsse:UsernameToken>"),
     true},
    {"empty values", kBound,
     prefixed("<wsse:UsernameToken wsu:Id=\"\"><wsse:Username></wsse:Username><wsse:Password Type=\"\"></wsse:Password>"
              "<wsse:Nonce/><wsu:Created></wsu:Created></wsse:UsernameToken>"),
     true},
    {"empty password element", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username/><wsse:Password Type=\"t\"/></wsse:UsernameToken>"), true},
    {"empty token and block", kBound, "<wsse:Security><wsse:UsernameToken/></wsse:Security><wsse:Security/>", true},
    {"empty block", kBound, "<wsse:Security/>", true},
    {"nil value", kBound, prefixed("<wsse:UsernameToken><wsse:Username xsi:nil=\"true\"/></wsse:UsernameToken>"), false},
    {"nil token", kBound, prefixed("<wsse:UsernameToken xsi:nil=\"true\"/>"), false},
    {"typed value", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username xsi:type=\"xsd:string\">u</wsse:Username></wsse:UsernameToken>"),
     false},
    {"no password", kBound, prefixed("<wsse:UsernameToken><wsse:Username>u</wsse:Username></wsse:UsernameToken>"), true},
    {"oversize user name", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username>" + std::string(6000, 'u') + "</wsse:Username></wsse:UsernameToken>"),
     true},
    {"block larger than the input buffer", kBound,
     prefixed("<wsse:UsernameToken><wsse:Nonce>" + std::string(70000, 'n') + "</wsse:Nonce></wsse:UsernameToken>"), false},
    // What the generic reader judges.
    {"two tokens", kBound, prefixed(kToken + kToken), false},
    {"a repeated user name", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username>a</wsse:Username><wsse:Username>b</wsse:Username></wsse:UsernameToken>"),
     false},
    {"two blocks", kBound, prefixed(kToken) + prefixed(kToken), true},
    {"two blocks, the second must be understood", "", odm("first") + odm("second"), true},
    {"unknown child", kBound, prefixed(kToken + "<wsse:Extra>x</wsse:Extra>"), false},
    {"unknown child to be understood", kBound, prefixed(kToken + "<x:E s:mustUnderstand=\"1\" xmlns:x=\"urn:x\"/>"),
     false},
    {"text between children", kBound, prefixed("junk" + kToken), false},
    {"element inside a password", kBound,
     prefixed("<wsse:UsernameToken><wsse:Password>p<x/>q</wsse:Password></wsse:UsernameToken>"), false},
    {"character reference", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username>a&amp;b&#65;</wsse:Username></wsse:UsernameToken>"), false},
    {"comment", kBound, prefixed("<!-- c -->" + kToken), false},
    {"character data section", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username><![CDATA[u]]></wsse:Username></wsse:UsernameToken>"), false},
    {"bytes beyond ASCII", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username>\xc3\xa9l\xc3\xa8ve</wsse:Username></wsse:UsernameToken>"), false},
    {"actor", kBound, prefixed(kToken, " s:role=\"urn:somebody\""), false},
    {"ultimate receiver", kBound,
     prefixed(kToken, " s:role=\"http://www.w3.org/2003/05/soap-envelope/role/ultimateReceiver\""), false},
    {"id attribute", kBound, prefixed(kToken, " id=\"b\""), false},
    {"xml attribute", kBound,
     prefixed("<wsse:UsernameToken><wsse:Username xml:lang=\"en\">u</wsse:Username></wsse:UsernameToken>"), false},
    {"one field, two attributes", kBound + " xmlns:u2=\"" + kWsu + "\"",
     prefixed("<wsse:UsernameToken wsu:Id=\"a\" u2:Id=\"b\"/>"), false},
    {"repeated attribute", kBound, prefixed("<wsse:UsernameToken wsu:Id=\"a\" wsu:Id=\"b\"/>"), false},
    {"prefixed Type", kBound,
     prefixed("<wsse:UsernameToken><wsse:Password wsse:Type=\"t\">p</wsse:Password></wsse:UsernameToken>"), true},
    {"unqualified Id", kBound, prefixed("<wsse:UsernameToken Id=\"t\"/>"), true},
    {"another namespace for the block", "", "<p:Security xmlns:p=\"urn:other\"><p:UsernameToken/></p:Security>",
     false},
    {"another namespace to be understood", "", "<p:Security s:mustUnderstand=\"1\" xmlns:p=\"urn:other\"/>", false},
    {"the namespace in capitals", "", "<Security xmlns=\"HTTP://DOCS.OASIS-OPEN.ORG/wss\"/>", false},
    {"the token in another namespace", kBound,
     "<wsse:Security><wsse:UsernameToken xmlns:wsse=\"urn:other\"><wsse:Username>u</wsse:Username>"
     "</wsse:UsernameToken></wsse:Security>",
     false},
    {"default namespace undeclared", "",
     "<Security xmlns=\"" + kWsse + "\"><UsernameToken xmlns=\"\"><Username>u</Username></UsernameToken></Security>",
     false},
    {"undeclared prefix", "", "<wsse:Security><wsse:UsernameToken/></wsse:Security>", false},
    {"end tag of another prefix", kBound + " xmlns:w2=\"" + kWsse + "\"",
     prefixed("<wsse:UsernameToken><wsse:Username>u</w2:Username></wsse:UsernameToken>"), false},
    {"unclosed block", kBound, "<wsse:Security><wsse:UsernameToken>", false},
    {"a name that only ends in Security", kBound, "<wsse:NotSecurity/>", false},
    // Among the addressing blocks.
    {"after addressing blocks", kBound,
     "<wsa5:MessageID>urn:uuid:1</wsa5:MessageID><wsa5:Action>http://act</wsa5:Action>" + prefixed(kToken), true},
    {"before addressing blocks", kBound,
     prefixed(kToken) + "<wsa5:Action>http://act</wsa5:Action><wsa5:MessageID>urn:uuid:2</wsa5:MessageID>", true},
};

class DirectSecurity : public ::testing::TestWithParam<Row> {};

TEST_P(DirectSecurity, ReadsWhatTheGenericReaderReads) {
  const Row &row = GetParam();
  const Outcome generic = read(row.decls, row.blocks, false, 1 << 20);
  EXPECT_FALSE(generic.direct);
  // Whole, and in pieces that cut the block at every few bytes.
  for (size_t chunk : {size_t{1} << 20, size_t{97}, size_t{13}}) {
    const Outcome o = read(row.decls, row.blocks, true, chunk);
    EXPECT_EQ(o.error, generic.error) << row.what << ", " << chunk << " bytes at a time";
    EXPECT_EQ(o.header, generic.header) << row.what << ", " << chunk << " bytes at a time";
    EXPECT_EQ(o.next, generic.next) << row.what << ", " << chunk << " bytes at a time";
    if (chunk == size_t{1} << 20) {
      EXPECT_EQ(o.direct, row.direct) << row.what << ": " << generic.header;
    }
  }
  // Strict and namespace-blind reading and bounded strings are the generic
  // reader's.
  const std::function<void(struct soap *)> modes[] = {
      [](struct soap *soap) { soap_set_imode(soap, SOAP_XML_STRICT); },
      [](struct soap *soap) { soap_set_imode(soap, SOAP_XML_IGNORENS); },
      [](struct soap *soap) { soap->maxlength = 4; },
  };
  for (const auto &mode : modes) {
    const Outcome generic_mode = read(row.decls, row.blocks, false, 1 << 20, mode);
    const Outcome o = read(row.decls, row.blocks, true, 1 << 20, mode);
    EXPECT_FALSE(o.direct) << row.what;
    EXPECT_EQ(o.error, generic_mode.error) << row.what;
    EXPECT_EQ(o.header, generic_mode.header) << row.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Spellings, DirectSecurity, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::to_string(info.index); });

// A table whose first entry for the security namespace has another
// prefix: the runtime names the block's elements with that one, and no
// answer remembered for another table may say otherwise.
const struct Namespace kShadowed[] = {
    {"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope", "http://schemas.xmlsoap.org/soap/envelope/", nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", nullptr, nullptr},
    {"other", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd", nullptr, nullptr},
    {"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd", nullptr, nullptr},
    {"wsu", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd", nullptr, nullptr},
    {"wsa5", "http://www.w3.org/2005/08/addressing", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr}};

TEST(DirectSecurityTables, EveryContextTableItsOwnAnswer) {
  const std::string blocks = odm() + "<wsa5:Action>http://act</wsa5:Action>";
  for (int round = 0; round < 3; ++round) {
    for (const struct Namespace *table : {static_cast<const struct Namespace *>(nullptr), kShadowed}) {
      const Outcome generic = read(kBound, blocks, false, 1 << 20, {}, table);
      const Outcome o = read(kBound, blocks, true, 1 << 20, {}, table);
      EXPECT_EQ(o.error, generic.error) << round;
      EXPECT_EQ(o.header, generic.header) << round;
      EXPECT_EQ(o.next, generic.next) << round;
      EXPECT_EQ(o.direct, table == nullptr) << round << ": " << generic.header;
    }
  }
}

}  // namespace
