// SPDX-License-Identifier: MIT
// The SOAP header and fault records and the runtime hooks that read and write
// them.
#include <gtest/gtest.h>

#include "support/fixture.h"

using namespace vesk_test;

namespace {

// This and kWsa5 hold a whole xmlns attribute, not a bare URI, so every block built below binds
// its own prefix and blocks can be joined in any order without help from the envelope.
const char kWsa[] = "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\"";
const char kWsa5[] = "xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\"";

// The attrs text lands directly behind the declaration with no separator, so a non-empty value
// must begin with a space. Nothing is escaped, so text and attrs must already be valid XML.
std::string wsa(const std::string &name, const std::string &text, const std::string &attrs = "") {
  return "<wsa:" + name + " " + kWsa + attrs + ">" + text + "</wsa:" + name + ">";
}
std::string wsa5(const std::string &name, const std::string &text, const std::string &attrs = "") {
  return "<wsa5:" + name + " " + kWsa5 + attrs + ">" + text + "</wsa5:" + name + ">";
}

// The header record as the handler of GetDeviceInformation sees it.
struct Seen {
  // called and has_header tell a handler that never ran from one that ran without a header record.
  // The strings are copies, so they stay readable after the exchange has finished with its
  // context.
  bool called = false;
  bool has_header = false;
  std::string wsa_MessageID, wsa5_MessageID, wsa5_To, wsa_To, wsa5_Action;
};

// Installs a hook that copies the header fields into seen, then sends one request carrying the
// given blocks. The hook holds seen by reference, so the caller's record must live for as long as
// the hook can run.
Result serve_with_header(const std::string &header, Seen &seen, const Options &options = {}) {
  set_hook("tds:GetDeviceInformation", [&](struct soap *soap, void *, void *rs) {
    seen.called = true;
    auto *info = static_cast<_tds__GetDeviceInformationResponse *>(rs);
    // All five fields share one string literal. The cast only satisfies their char * type; the
    // text must not be written through them.
    info->Manufacturer = info->Model = info->FirmwareVersion = info->SerialNumber = info->HardwareId =
        const_cast<char *>("x");
    auto *h = soap->header;
    seen.has_header = h != nullptr;
    // Building a std::string from a null pointer is undefined, so an absent field is recorded as a
    // visible marker that no expected value matches.
    auto str = [](const char *s) { return s ? std::string(s) : std::string("<null>"); };
    if (h) {
      seen.wsa_MessageID = str(h->wsa__MessageID);
      seen.wsa5_MessageID = str(h->wsa5__MessageID);
      seen.wsa5_To = str(h->wsa5__To);
      seen.wsa_To = str(h->wsa__To);
      seen.wsa5_Action = str(h->wsa5__Action);
    }
    return 0;
  });
  return exchange(soap12("<tds:GetDeviceInformation/>", "", header), options);
}

TEST_F(Served, HeaderBlocksOfBothAddressingVersions) {
  Seen seen;
  // The two versions share local names, so the blocks are mixed on purpose: a reader that matched
  // MessageID or To without its namespace would put a value into the wrong field.
  Result r = serve_with_header(wsa("MessageID", "urn:uuid:2004") + wsa5("MessageID", "urn:uuid:2005") +
                                   wsa5("To", "http://cam/first") + wsa5("To", "http://cam/second") +
                                   wsa("To", "http://cam/old"),
                               seen);
  ASSERT_EQ(r.rc, 0) << r.response;
  EXPECT_EQ(seen.wsa_MessageID, "urn:uuid:2004");
  EXPECT_EQ(seen.wsa5_MessageID, "urn:uuid:2005");
  EXPECT_EQ(seen.wsa5_To, "http://cam/first");  // the second block is skipped
  EXPECT_EQ(seen.wsa_To, "http://cam/old");
  validate_later("both-versions", r.response);
}

TEST_F(Served, HeaderWriterOrderAndMustUnderstand) {
  // The request's header is held in the context and goes back out with the
  // response: RelatesTo first and plain, Action second with mustUnderstand.
  Seen seen;
  // Action is sent before RelatesTo, the reverse of the order expected on output, so a writer that
  // merely repeated the request's order would fail here.
  Result r = serve_with_header(wsa5("Action", "urn:act") + wsa5("RelatesTo", "urn:uuid:1"), seen);
  ASSERT_EQ(r.rc, 0) << r.response;
  EXPECT_EQ(seen.wsa5_Action, "urn:act");
  std::string header = text_of(r.response, "SOAP-ENV:Header");
  size_t relates = header.find("<wsa5:RelatesTo");
  size_t action = header.find("<wsa5:Action");
  // Both positions must be real before they are used: npos is the largest size_t, which would
  // distort the order check, and substr throws when it starts past the end.
  ASSERT_NE(relates, std::string::npos) << header;
  ASSERT_NE(action, std::string::npos) << header;
  EXPECT_LT(relates, action) << header;
  // Each slice runs from the opening bracket up to, but not including, the closing one. Searching
  // the whole header instead would find Action's mustUnderstand while looking at RelatesTo.
  std::string relates_tag = header.substr(relates, header.find('>', relates) - relates);
  std::string action_tag = header.substr(action, header.find('>', action) - action);
  EXPECT_EQ(relates_tag.find("mustUnderstand"), std::string::npos) << relates_tag;
  EXPECT_NE(action_tag.find("SOAP-ENV:mustUnderstand=\"true\""), std::string::npos) << action_tag;
  EXPECT_NE(header.find(">urn:act</wsa5:Action>"), std::string::npos) << header;
  validate_later("relates-action", r.response);
}

TEST_F(Served, HeaderPresenceOnOutput) {
  // Each row changes the header record from inside the handler, after the request has been read
  // and before the response is written, so the output shows what the writer makes of that state.
  struct Case {
    const char *name;
    std::function<void(struct soap *)> handler;
    const char *header;  // expected content, "<absent>" = no Header element
  } cases[] = {
      {"NoRecord", [](struct soap *) {}, "<absent>"},
      {"EmptyRecord", [](struct soap *soap) { soap_header(soap); }, ""},
      {"OneString",
       [](struct soap *soap) {
         // This call has to come first, because it provides the record that the next line writes
         // through; the request itself brings no header block.
         soap_header(soap);
         soap->header->wsa5__MessageID = const_cast<char *>("urn:uuid:9");
       },
       "<wsa5:MessageID>urn:uuid:9</wsa5:MessageID>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The hook refers to the loop's current row, so it is installed afresh in each pass, and the
    // exchange that uses it happens before the row goes out of scope.
    set_hook("tds:SystemReboot", [&](struct soap *soap, void *, void *rs) {
      static_cast<_tds__SystemRebootResponse *>(rs)->Message = const_cast<char *>("ok");
      c.handler(soap);
      return 0;
    });
    Result r = exchange(soap12("<tds:SystemReboot/>"));
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(text_of(r.response, "SOAP-ENV:Header"), c.header) << r.response;
    validate_later(c.name, r.response);
  }
  // soap_header keeps an existing record.
  Context ctx;
  // A fresh context shows both halves of the contract: the first call creates a record whose
  // wsa5__To is null, and the second returns with the same pointer in place, so fields already set
  // are not lost.
  soap_header(ctx.soap);
  auto *first = ctx.soap->header;
  ASSERT_NE(first, nullptr);
  soap_header(ctx.soap);
  EXPECT_EQ(ctx.soap->header, first);
  EXPECT_EQ(first->wsa5__To, nullptr);
}

TEST_F(Served, ForeignMustUnderstandHeader) {
  // The s prefix is not bound inside this fragment; it has to come from the envelope around it,
  // whereas x is declared on the block itself.
  const std::string foreign = "<x:Policy xmlns:x=\"urn:test:x\" s:mustUnderstand=\"true\"><x:Rule>1</x:Rule></x:Policy>";
  struct Case {
    const char *name;
    std::string header;
    // Runs on the context before the request is served; rows that need no change leave it null.
    std::function<void(struct soap *)> setup;
    // Serves twice: as the expected return code, and as the switch between the fault checks and
    // the header checks.
    int error;
  } cases[] = {
      {"Refused", foreign + wsa5("To", "http://cam"), nullptr, SOAP_MUSTUNDERSTAND},
      {"RefusedAfterKnownBlock", wsa5("To", "http://cam") + foreign, nullptr, SOAP_MUSTUNDERSTAND},
      {"MustUnderstandFalse", "<x:Policy xmlns:x=\"urn:test:x\" s:mustUnderstand=\"false\"/>" + wsa5("To", "http://cam"),
       nullptr, 0},
      {"NotMarked", "<x:Policy xmlns:x=\"urn:test:x\"><x:Rule>1</x:Rule></x:Policy>" + wsa5("To", "http://cam"), nullptr, 0},
      // A host that accepts foreign must-understand blocks.
      {"Accepted", foreign + wsa5("To", "http://cam"),
       [](struct soap *soap) { soap->fignore = [](struct soap *, const char *) { return SOAP_OK; }; }, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    reset_handlers();
    Seen seen;
    Result r = serve_with_header(c.header, seen, {.setup = c.setup});
    EXPECT_EQ(r.rc, c.error) << r.response;
    // Refusal must happen before dispatch. For the Refused row the error is SOAP_MUSTUNDERSTAND,
    // so called has to stay false; for NotMarked it is 0, so the handler must have run.
    EXPECT_EQ(seen.called, c.error == 0);
    if (c.error) {
      // The search text matches start tags alone, since an end tag has a slash after the bracket,
      // so 1 means exactly one fault element.
      EXPECT_EQ(count(r.response, "<SOAP-ENV:Fault"), 1);
      EXPECT_NE(r.response.find("SOAP-ENV:MustUnderstand"), std::string::npos) << r.response;
    } else {
      // In every accepted row To follows the foreign block, so a correct value also proves that
      // the block was skipped whole, child element included.
      EXPECT_EQ(seen.wsa5_To, "http://cam");
    }
  }
}

// ---- fault accessors on a fresh context -----------------------------------

TEST(FaultAccessors, PointIntoTheVersionsFields) {
  for (short version : {1, 2}) {
    SCOPED_TRACE(version);
    Context ctx;
    struct soap *soap = ctx.soap;
    // No envelope has been read on this context, so the version that selects the fault layout is
    // set by hand, and before the first accessor call.
    soap->version = version;
    // The subcode accessor goes first, while no fault exists, so it must create the record itself.
    // The accessors return the address of a field, not its text, which lets a caller assign
    // through the result.
    const char **sub = soap_faultsubcode(soap);
    ASSERT_NE(soap->fault, nullptr);
    SOAP_ENV__Fault *f = soap->fault;
    const char **code = soap_faultcode(soap);
    const char **reason = soap_faultstring(soap);
    const char **detail = soap_faultdetail(soap);
    if (version == 2) {
      ASSERT_NE(f->SOAP_ENV__Code, nullptr);
      ASSERT_NE(f->SOAP_ENV__Code->SOAP_ENV__Subcode, nullptr);
      ASSERT_NE(f->SOAP_ENV__Reason, nullptr);
      // These compare addresses: the accessor must hand out the very field inside the record. The
      // cast only adjusts char ** to the accessor's const char **.
      EXPECT_EQ(sub, const_cast<const char **>(&f->SOAP_ENV__Code->SOAP_ENV__Subcode->SOAP_ENV__Value));
      EXPECT_EQ(code, const_cast<const char **>(&f->SOAP_ENV__Code->SOAP_ENV__Value));
      EXPECT_EQ(reason, const_cast<const char **>(&f->SOAP_ENV__Reason->SOAP_ENV__Text));
      ASSERT_NE(f->SOAP_ENV__Detail, nullptr);
      EXPECT_EQ(detail, const_cast<const char **>(&f->SOAP_ENV__Detail->__any));
      EXPECT_EQ(f->detail, nullptr);
      // One Subcode level is created, no deeper; a second level would appear as an extra empty
      // element.
      EXPECT_EQ(f->SOAP_ENV__Code->SOAP_ENV__Subcode->SOAP_ENV__Subcode, nullptr);
    } else {
      // Version 1 has no place for a subcode, so both accessors lead to faultcode, and a subcode
      // written through one replaces a code written through the other.
      EXPECT_EQ(sub, const_cast<const char **>(&f->faultcode));
      EXPECT_EQ(code, const_cast<const char **>(&f->faultcode));
      EXPECT_EQ(reason, const_cast<const char **>(&f->faultstring));
      ASSERT_NE(f->detail, nullptr);
      EXPECT_EQ(detail, const_cast<const char **>(&f->detail->__any));
      EXPECT_EQ(f->SOAP_ENV__Code, nullptr);
      EXPECT_EQ(f->SOAP_ENV__Detail, nullptr);
    }
    // Repeated calls find the same records.
    EXPECT_EQ(soap_faultsubcode(soap), sub);
    EXPECT_EQ(soap_faultdetail(soap), detail);
    EXPECT_EQ(soap->fault, f);
  }
}

TEST(FaultReader, ReadsTheWholeFault) {
  const std::string ns = "xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
                         "xmlns:ter=\"http://www.onvif.org/ver10/error\"";
  std::string fault12 =
      "<SOAP-ENV:Fault " + ns +
      "><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>"
      "<SOAP-ENV:Subcode><SOAP-ENV:Value>ter:InvalidArgVal</SOAP-ENV:Value>"
      "<SOAP-ENV:Subcode><SOAP-ENV:Value>e:Second</SOAP-ENV:Value>"
      "<SOAP-ENV:Subcode><SOAP-ENV:Value xmlns:f=\"http://www.onvif.org/ver10/error\">f:Third</SOAP-ENV:Value>"
      "</SOAP-ENV:Subcode></SOAP-ENV:Subcode></SOAP-ENV:Subcode></SOAP-ENV:Code>"
      "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">bad value</SOAP-ENV:Text></SOAP-ENV:Reason>"
      "<SOAP-ENV:Node>http://cam</SOAP-ENV:Node>"
      "<SOAP-ENV:Detail><x:A xmlns:x=\"urn:test:x\">1</x:A><x:B xmlns:x=\"urn:test:x\">2</x:B></SOAP-ENV:Detail>"
      "</SOAP-ENV:Fault>";
  // The second Subcode's prefix e is bound on the Fault's ancestor here.
  Context ctx("<w xmlns:e=\"urn:test:x\">" + fault12 + "</w>");
  ASSERT_EQ(ctx.begin(), 0);
  // The wrapper must be entered before the fault is read. That moves the parser to the Fault
  // element and keeps the wrapper's binding of e in scope.
  ASSERT_EQ(soap_element_begin_in(ctx.soap, "w", 0, nullptr), 0);
  ASSERT_EQ(soap_getfault(ctx.soap), 0) << ctx.soap->error;
  SOAP_ENV__Fault *f = ctx.soap->fault;
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->SOAP_ENV__Code, nullptr);
  EXPECT_STREQ(f->SOAP_ENV__Code->SOAP_ENV__Value, "SOAP-ENV:Sender");
  SOAP_ENV__Code *s1 = f->SOAP_ENV__Code->SOAP_ENV__Subcode;
  ASSERT_NE(s1, nullptr);
  EXPECT_STREQ(s1->SOAP_ENV__Value, "ter:InvalidArgVal");
  ASSERT_NE(s1->SOAP_ENV__Subcode, nullptr);
  EXPECT_STREQ(s1->SOAP_ENV__Subcode->SOAP_ENV__Value, "x:Second");  // prefixes of the namespace table
  ASSERT_NE(s1->SOAP_ENV__Subcode->SOAP_ENV__Subcode, nullptr);
  // f is declared on the Value element and bound to the same URI as ter, so f:Third is stored as
  // ter:Third. In the same way e:Second became x:Second, while ter:InvalidArgVal already had the
  // table's prefix.
  EXPECT_STREQ(s1->SOAP_ENV__Subcode->SOAP_ENV__Subcode->SOAP_ENV__Value, "ter:Third");
  EXPECT_EQ(s1->SOAP_ENV__Subcode->SOAP_ENV__Subcode->SOAP_ENV__Subcode, nullptr);
  ASSERT_NE(f->SOAP_ENV__Reason, nullptr);
  EXPECT_STREQ(f->SOAP_ENV__Reason->SOAP_ENV__Text, "bad value");
  EXPECT_STREQ(f->SOAP_ENV__Node, "http://cam");
  ASSERT_NE(f->SOAP_ENV__Detail, nullptr);
  ASSERT_NE(f->SOAP_ENV__Detail->__any, nullptr);
  std::string any = f->SOAP_ENV__Detail->__any;
  EXPECT_NE(any.find(">1</x:A>"), std::string::npos) << any;  // the first child, whole
  EXPECT_EQ(any.find("x:B"), std::string::npos) << any;       // further children are skipped

  // The version 1 fault is the document's root, so no wrapper has to be entered. Its children are
  // unqualified and land in the flat fields instead of the nested Code and Reason records.
  Context v11("<SOAP-ENV:Fault xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
              "<faultcode>SOAP-ENV:Client</faultcode><faultstring>no</faultstring><faultactor>me</faultactor>"
              "<detail><x:D xmlns:x=\"urn:test:x\"/></detail></SOAP-ENV:Fault>");
  ASSERT_EQ(v11.begin(), 0);
  ASSERT_EQ(soap_getfault(v11.soap), 0) << v11.soap->error;
  f = v11.soap->fault;
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->faultcode, "SOAP-ENV:Client");
  EXPECT_STREQ(f->faultstring, "no");
  EXPECT_STREQ(f->faultactor, "me");
  ASSERT_NE(f->detail, nullptr);
  // A null __any is replaced before the string is built, so a missing detail fails the search
  // instead of crashing the test.
  EXPECT_NE(std::string(f->detail->__any ? f->detail->__any : "").find("x:D"), std::string::npos);

  // Not a fault: the reader reports it and leaves no record.
  Context other("<x:NotAFault xmlns:x=\"urn:test:x\"/>");
  ASSERT_EQ(other.begin(), 0);
  EXPECT_EQ(soap_getfault(other.soap), 1);
  EXPECT_EQ(other.soap->fault, nullptr);
}

}  // namespace
