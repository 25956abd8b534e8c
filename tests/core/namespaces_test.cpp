// SPDX-License-Identifier: MIT
// Compact envelopes (VeskOnvif_compact_namespaces): each response declares
// exactly the namespace prefixes it uses, with the URIs the whole table
// declares, and nothing else of it changes; literal XML keeps the whole
// table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "support/fixture.h"

using namespace vesk_test;

namespace {

// Responses use the prefix SOAP-ENV for both versions, so the prefix alone cannot show which
// envelope was written; the test compares its URI with one of these two.
const char kSoap11[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";

// The namespace prefixes of a document: declared (with their URIs), used by
// element and attribute names and by the QName texts of fault codes, and
// used where no declaration is in scope.
struct Prefixes {
  // One map serves the whole document, so if a prefix is declared more than once the last URI read
  // is the one kept. Scope is tracked separately, during the scan.
  std::map<std::string, std::string> declared;
  std::set<std::string> used, undeclared;
  std::string problem;  // not well-formed, as far as this scan sees
};

// For tds:GetScopes this returns tds. A name without a colon has no prefix, and the scanner's use
// helper drops it.
std::string prefix_of(const std::string &qname) {
  size_t colon = qname.find(':');
  return colon == std::string::npos ? "" : qname.substr(0, colon);
}

// Walks the text once from bracket to bracket, keeping a stack of open elements with the prefixes
// each declares. A use counts as declared when any element on the stack declares it. Comments and
// CDATA sections have no branch here, so the input must not contain them.
Prefixes scan_prefixes(const std::string &xml) {
  Prefixes out;
  std::vector<std::pair<std::string, std::set<std::string>>> open;  // element, prefixes it declares
  auto in_scope = [&](const std::string &p) {
    for (const auto &e : open)
      if (e.second.count(p)) return true;
    return false;
  };
  auto use = [&](const std::string &p) {
    // The xml prefix is bound by the XML standard itself and needs no declaration, so xml:lang
    // must not be reported as undeclared.
    if (p.empty() || p == "xml") return;
    out.used.insert(p);
    if (!in_scope(p)) out.undeclared.insert(p);
  };
  size_t i = 0;
  while ((i = xml.find('<', i)) != std::string::npos) {
    if (xml.compare(i, 2, "<?") == 0) {
      // The position stays on the end of the declaration, which holds no opening bracket, so the
      // next search moves on to the following tag.
      i = xml.find("?>", i);
      if (i == std::string::npos) break;
      continue;
    }
    if (xml.compare(i, 2, "</") == 0) {
      size_t end = xml.find('>', i);
      // Two characters are skipped for the bracket and slash. With i at 10 and a five-letter name,
      // end is 17, and 17 - 10 - 2 gives back 5.
      std::string name = xml.substr(i + 2, end - i - 2);
      // A mismatch is noted and the scan continues, so problem ends up with the last one found.
      // The pop is guarded because a stray end tag may meet an empty stack.
      if (open.empty() || open.back().first != name) out.problem = "unmatched </" + name + ">";
      if (!open.empty()) open.pop_back();
      i = end;
      continue;
    }
    size_t p = i + 1;
    auto name_end = [&](size_t k) { return xml.find_first_of(" \t\r\n/>=", k); };
    size_t e = name_end(p);
    std::string name = xml.substr(p, e - p);
    std::set<std::string> declares;
    std::vector<std::string> attributes;
    p = e;
    for (;;) {
      p = xml.find_first_not_of(" \t\r\n", p);
      // The comma expression stores the message first and then returns out, so the caller receives
      // the problem together with what was gathered so far.
      if (p == std::string::npos) return out.problem = "unterminated tag", out;
      if (xml[p] == '>' || xml[p] == '/') break;
      e = name_end(p);
      std::string attr = xml.substr(p, e - p);
      char quote = xml[e + 1];
      size_t close = xml.find(quote, e + 2);
      if (xml[e] != '=' || (quote != '"' && quote != '\'') || close == std::string::npos)
        return out.problem = "bad attribute " + attr, out;
      // e is at the equals sign, so the value begins two further on, behind the quote. For a="bc"
      // with p at 0, e is 1 and close is 5, giving a length of 5 - 1 - 2 = 2.
      std::string value = xml.substr(e + 2, close - e - 2);
      // rfind limited to position 0 is a starts-with test, and the 6 below is the length of the
      // text it matches.
      if (attr.rfind("xmlns:", 0) == 0) {
        declares.insert(attr.substr(6));
        out.declared[attr.substr(6)] = value;
      } else if (attr != "xmlns") {
        attributes.push_back(attr);
      }
      p = close + 1;
    }
    bool empty = xml[p] == '/';
    // The element is pushed before any of its prefixes is looked up, because a declaration covers
    // its own tag, including the element name and attributes written ahead of it.
    open.emplace_back(name, declares);
    use(prefix_of(name));
    for (const std::string &a : attributes) use(prefix_of(a));
    i = xml.find('>', p);
    // A self-closing element has no end tag to pop it later, so its declarations leave scope here,
    // after its own names were checked.
    if (empty) {
      open.pop_back();
      continue;
    }
    // QName texts: the fault codes of both SOAP versions.
    std::string local = name.substr(name.find(':') + 1);
    // A fault code such as ter:NotAuthorized uses ter in its text alone. Without this step the
    // prefix would look declared but unused, and the used and declared sets would differ.
    if (local == "Value" || name == "faultcode") {
      size_t text_end = xml.find('<', i);
      std::string text = xml.substr(i + 1, text_end - i - 1);
      use(prefix_of(text));
    }
  }
  if (!open.empty()) out.problem = "unclosed <" + open.back().first + ">";
  return out;
}

// The body without its namespace declarations.
std::string without_declarations(std::string xml) {
  // Removes one declaration per pass, with its leading space, until none is left. For a="u" behind
  // the xmlns: part, with i at 0, the quotes are at 9 and 11, so 12 characters go. The parameter
  // is a copy, so the caller's text is unchanged.
  for (size_t i; (i = xml.find(" xmlns:")) != std::string::npos;) {
    size_t q = xml.find('"', i);
    xml.erase(i, xml.find('"', q + 1) + 1 - i);
  }
  return xml;
}

struct Case {
  // Also becomes part of the generated test's name, so it has to be unique among the rows.
  const char *name;
  bool soap11;
  const char *operation;  // the hooked handler
  const char *body;
  const char *header;
  Hook hook;
  std::set<std::string> expected;  // declared prefixes; empty: the whole table
  // The default lets rows leave the field out; the nil-elements row is the one that sets it.
  int omode = 0;                   // more output mode flags
};

char *text(const char *s) { return const_cast<char *>(s); }

int device_information(struct soap *, void *, void *rs) {
  auto *info = static_cast<_tds__GetDeviceInformationResponse *>(rs);
  info->Manufacturer = info->Model = info->FirmwareVersion = info->SerialNumber = info->HardwareId = text("x");
  return 0;
}

int device_information_without_model(struct soap *soap, void *rq, void *rs) {
  // Fills every field and then clears one, so Model is the single missing value. Under
  // SOAP_XML_NIL it is written as a nil element, which is what brings xsi into the expected set.
  device_information(soap, rq, rs);
  static_cast<_tds__GetDeviceInformationResponse *>(rs)->Model = nullptr;
  return 0;
}

// GetServices with one service; with `capabilities` literal XML in it.
Hook services(const char *capabilities) {
  // The pointer is captured, not the text, so the argument must outlive the hook; the string
  // constants used here do.
  return [capabilities](struct soap *soap, void *, void *rs) {
    auto *r = static_cast<_tds__GetServicesResponse *>(rs);
    // Memory from soap_malloc belongs to the context and is released by soap_end, so the records
    // remain valid while the response is written and the hook frees nothing.
    auto *s = static_cast<tds__Service *>(soap_malloc(soap, sizeof(tds__Service)));
    auto *v = static_cast<tt__OnvifVersion *>(soap_malloc(soap, sizeof(tt__OnvifVersion)));
    // soap_malloc does not clear its memory. Without this the Capabilities pointer would be
    // garbage whenever no literal XML is given.
    std::memset(s, 0, sizeof *s);
    *v = {2, 60};
    s->Namespace = text("http://www.onvif.org/ver10/device/wsdl");
    s->XAddr = text("http://cam/onvif/device_service");
    s->Version = v;
    if (capabilities) {
      auto *c = static_cast<_tds__Service_Capabilities *>(soap_malloc(soap, sizeof(_tds__Service_Capabilities)));
      std::memset(c, 0, sizeof *c);
      c->__any = text(capabilities);
      s->Capabilities = c;
    }
    // The list is a count and a pointer to the first record, so the count must match what was
    // allocated: a single record.
    r->__sizeService = 1;
    r->Service = s;
    return 0;
  };
}

Hook fault(const char *subcode, const char *detail = nullptr) {
  return [subcode, detail](struct soap *soap, void *, void *) {
    return soap_sender_fault_subcode(soap, subcode, "refused", detail);
  };
}

const char kWsa5Header[] =
    "<wsa5:MessageID xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\">urn:uuid:1</wsa5:MessageID>"
    "<wsa5:Action xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\">"
    "http://www.onvif.org/ver10/device/wsdl/GetDeviceInformation</wsa5:Action>";
const char kWsseHeader[] =
    "<wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\" "
    "xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\">"
    "<wsse:UsernameToken><wsse:Username>admin</wsse:Username><wsse:Password>secret</wsse:Password>"
    "<wsu:Created>2026-12-24T23:00:00Z</wsu:Created></wsse:UsernameToken></wsse:Security>";
const char kCapabilities[] =
    "<tds:Capabilities xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"><tds:Network IPFilter=\"false\"/>"
    "</tds:Capabilities>";

// Each set follows from what the response contains, not from the request. In
// wsa5-fault-with-headers the fault replaces the tds answer, so tds is missing, while wsa5 is
// needed by the echoed headers and the subcode.
const Case kCases[] = {
    {"plain-get", false, "tds:GetDeviceInformation", "<tds:GetDeviceInformation/>", "", device_information,
     {"SOAP-ENV", "tds"}},
    {"soap11-get", true, "tds:GetDeviceInformation", "<tds:GetDeviceInformation/>", "", device_information,
     {"SOAP-ENV", "tds"}},
    {"nested-records", false, "tds:GetServices",
     "<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability></tds:GetServices>", "",
     services(nullptr), {"SOAP-ENV", "tds", "tt"}},
    {"wsa5-headers-echoed", false, "tds:GetDeviceInformation", "<tds:GetDeviceInformation/>", kWsa5Header,
     device_information, {"SOAP-ENV", "tds", "wsa5"}},
    {"wsse-header-echoed", false, "tds:GetDeviceInformation", "<tds:GetDeviceInformation/>", kWsseHeader,
     device_information, {"SOAP-ENV", "tds", "wsse", "wsu"}},
    {"fault-subcode", false, "tds:GetDeviceInformation", "<tds:GetDeviceInformation/>", "",
     fault("ter:NotAuthorized"), {"SOAP-ENV", "ter"}},
    {"soap11-fault-subcode", true, "tds:GetDeviceInformation", "<tds:GetDeviceInformation/>", "",
     fault("ter:NotAuthorized"), {"SOAP-ENV", "ter"}},
    {"wsa5-fault-with-headers", false, "tds:GetDeviceInformation", "<tds:GetDeviceInformation/>", kWsa5Header,
     fault("wsa5:ActionNotSupported"), {"SOAP-ENV", "wsa5"}},
    {"nil-elements", false, "tds:GetDeviceInformation", "<tds:GetDeviceInformation/>", "",
     device_information_without_model, {"SOAP-ENV", "tds", "xsi"}, SOAP_XML_NIL},
    {"literal-capabilities", false, "tds:GetServices",
     "<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>", "",
     services(kCapabilities), {}},
    {"fault-literal-detail", false, "tds:GetDeviceInformation", "<tds:GetDeviceInformation/>", "",
     fault("ter:InvalidArgVal", "<ter:Why xmlns:ter=\"http://www.onvif.org/ver10/error\">bad</ter:Why>"), {}},
};

class CompactNamespaces : public Served, public ::testing::WithParamInterface<Case> {};

// ASSERT_EQ needs a function returning void, which is why this is a helper. A failure is recorded
// but returns from here alone, so the exchange still goes on.
void compact(struct soap *soap) { ASSERT_EQ(VeskOnvif_compact_namespaces(soap), SOAP_OK); }

TEST_P(CompactNamespaces, DeclaresWhatTheResponseUses) {
  const Case &c = GetParam();
  set_hook(c.operation, c.hook);
  std::string request = c.soap11 ? soap11(c.body, "", c.header) : soap12(c.body, "", c.header);
  int omode = c.omode;
  // The same request is served twice and this answer is the reference. Both setups apply the same
  // output mode, so the compact setting is the one difference between them.
  Result whole = exchange(request, {.setup = [omode](struct soap *soap) { soap_set_omode(soap, omode); }});
  Result small = exchange(request, {.setup = [omode](struct soap *soap) {
                                      soap_set_omode(soap, omode);
                                      compact(soap);
                                    }});
  ASSERT_EQ(status_of(small.response), status_of(whole.response)) << small.response;
  ASSERT_EQ(small.rc, whole.rc);
  std::string body = body_of(small.response), whole_body = body_of(whole.response);

  Prefixes got = scan_prefixes(body), all = scan_prefixes(whole_body);
  EXPECT_EQ(got.problem, "") << body;
  EXPECT_TRUE(got.undeclared.empty()) << *got.undeclared.begin() << " undeclared in\n" << body;
  EXPECT_EQ(got.declared.at("SOAP-ENV"), c.soap11 ? kSoap11 : kSoap12) << body;
  // Indexing adds an empty entry for a prefix the reference does not declare, so an unknown prefix
  // fails the comparison instead of throwing.
  for (const auto &[prefix, uri] : got.declared) EXPECT_EQ(uri, all.declared[prefix]) << prefix;
  std::set<std::string> declared;
  for (const auto &d : got.declared) declared.insert(d.first);
  if (c.expected.empty()) {
    // Literal XML: the whole table, as without the setting.
    EXPECT_EQ(body, whole_body);
  } else {
    EXPECT_EQ(declared, c.expected) << body;
    // Together with the check above this works both ways: an unused declaration makes declared
    // larger, and a missing one makes used larger.
    EXPECT_EQ(got.used, declared) << body;
    EXPECT_LT(small.response.size(), whole.response.size());
    // With the declarations taken out, the two bodies must match character for character, so
    // element order, values and attributes cannot have changed.
    EXPECT_EQ(without_declarations(body), without_declarations(whole_body));
  }
  // (The literal capabilities are a stand-in, not a schema-valid set, and
  // the nil element is no nillable one.)
  if (!c.expected.empty() && !c.omode && body.find(":Fault>") == std::string::npos)
    validate_later(c.name, small.response);
}

INSTANTIATE_TEST_SUITE_P(Responses, CompactNamespaces, ::testing::ValuesIn(kCases),
                         [](const auto &info) {
                           std::string n = info.param.name;
                           // GoogleTest accepts letters, digits and underscores in parameter
                           // names, so plain-get becomes plain_get.
                           for (char &ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

// Stands in for the context's fresponse callback. It sets the error and writes nothing, so the
// response breaks off before any output.
int refuse_response(struct soap *soap, int, ULONG64) { return soap->error = SOAP_EOF; }

// One context answering in turn: its own table is back after every response
// (compact or whole, answer or fault, sent or failed half-way), so that the
// next request of either SOAP version is read against all of it.
TEST_F(Served, CompactTableGoesBackAfterEachResponse) {
  set_hook("tds:GetDeviceInformation", device_information);
  set_hook("tds:GetServices", [](struct soap *soap, void *rq, void *rs) {
    // The request decides between literal and plain capabilities, so one installed hook serves
    // both GetServices turns. The hook built below is called at once with the same arguments.
    bool with = static_cast<_tds__GetServices *>(rq)->IncludeCapability == xsd__boolean__true_;
    return services(with ? kCapabilities : nullptr)(soap, rq, rs);
  });
  set_hook("tds:GetScopes", fault("ter:NotAuthorized"));
  struct Turn {
    std::string request;
    int status;                      // 0: the response fails before its head is out
    std::set<std::string> declared;  // empty: the whole table
  };
  // The order matters. Three refused turns follow a compact fault, and the fifth must then answer
  // normally, which fails if a refused turn left a reduced table behind. The same sender fault is
  // 400 under SOAP 1.2 and 500 under SOAP 1.1.
  const Turn turns[] = {
      {soap12("<tds:GetScopes/>"), 400, {"SOAP-ENV", "ter"}},
      {soap11("<tds:GetScopes/>"), 0, {}},
      {soap12("<tds:GetDeviceInformation/>"), 0, {}},
      {soap12("<tds:GetScopes/>"), 0, {}},
      {soap12("<tds:GetDeviceInformation/>"), 200, {"SOAP-ENV", "tds"}},
      {soap11("<tds:GetScopes/>"), 500, {"SOAP-ENV", "ter"}},
      {soap11("<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability></tds:GetServices>"), 200,
       {"SOAP-ENV", "tds", "tt"}},
      {soap12("<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>"), 200,
       {}},
      {soap12("<tds:GetDeviceInformation/>"), 200, {"SOAP-ENV", "tds"}},
  };
  struct soap *soap = soap_new();
  ASSERT_NE(soap, nullptr);
  ASSERT_EQ(VeskOnvif_compact_namespaces(soap), SOAP_OK);
  size_t table = 0;
  // The table ends at an entry with a null id. It is counted before the first request, so the
  // number describes the full table and can be compared with whole-table responses later.
  for (const struct Namespace *ns = soap->namespaces; ns->id; ++ns) ++table;
  auto respond = soap->fresponse;
  for (const Turn &t : turns) {
    std::istringstream in(t.request);
    std::ostringstream out;
    soap->is = &in;
    soap->os = &out;
    // Set in every turn, so the original callback returns after a refused one.
    soap->fresponse = t.status ? respond : refuse_response;
    VeskOnvif_serve(soap);
    std::string body = body_of(out.str());
    EXPECT_EQ(status_of(out.str()), t.status) << out.str();
    if (!t.status) {
      EXPECT_EQ(out.str(), "");
      // Cleanup has to be repeated here because continue skips the one at the end of the loop.
      // soap_destroy comes before soap_end, the usual order, and the context itself survives for
      // the next turn.
      soap_destroy(soap);
      soap_end(soap);
      continue;
    }
    Prefixes got = scan_prefixes(body);
    EXPECT_TRUE(got.undeclared.empty()) << body;
    if (t.declared.empty()) {
      // Literal XML brings back every entry, so the number of distinct declared prefixes must
      // equal the count taken before the first turn.
      EXPECT_EQ(got.declared.size(), table) << body;
    } else {
      std::set<std::string> declared;
      for (const auto &d : got.declared) declared.insert(d.first);
      EXPECT_EQ(declared, t.declared) << body;
    }
    soap_destroy(soap);
    soap_end(soap);
  }
  // The context is released once, after the last turn's data has been cleaned up.
  soap_free(soap);
}

}  // namespace
