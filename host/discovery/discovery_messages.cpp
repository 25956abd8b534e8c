// SPDX-License-Identifier: MIT
// WS-Discovery messages: reading Probe and Resolve, matching them against
// the camera, and writing ProbeMatches, ResolveMatches, Hello and Bye.
//
// A datagram is parsed into a DOM tree by the runtime's own XML parser (no
// type of the bindings is deserialised) and then walked with every element
// and value checked; anything unexpected drops the datagram.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdsoap2.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "host/discovery/discovery.h"
#include "host/onvif/reply.h"

// The runtime's DOM reader; stdsoap2.h declares the DOM type but not this.
struct soap_dom_element *soap_in_xsd__anyType(struct soap *, const char *, struct soap_dom_element *, const char *);

namespace vesk_camera {

namespace {

// Incoming actions and namespaces are compared with these constants byte for byte, without case
// folding or URI normalisation, so changing one character changes what the reader accepts.
constexpr const char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";
constexpr const char kActionProbe[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe";
constexpr const char kActionResolve[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Resolve";
constexpr const char kActionProbeMatches[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches";
constexpr const char kActionResolveMatches[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/ResolveMatches";
constexpr const char kActionHello[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Hello";
constexpr const char kActionBye[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Bye";
// The two values for wsa:To: Hello and Bye carry the discovery URN, while the matches, which
// answer one sender, carry the anonymous role.
constexpr const char kToMulticast[] = "urn:schemas-xmlsoap-org:ws:2005:04:discovery";
constexpr const char kToAnonymous[] = "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous";
// These must stay equal to the URIs that envelope() binds to the prefixes dn and tds, or the types
// announced and the types matched would differ.
constexpr const char kNetworkWsdl[] = "http://www.onvif.org/ver10/network/wsdl";
constexpr const char kDeviceWsdl[] = "http://www.onvif.org/ver10/device/wsdl";

constexpr unsigned kMaxNesting = 16;
// read_probe also applies this bound, through valid_id, to the MatchBy rule.
constexpr size_t kMaxId = 256;         // MessageID, endpoint address
constexpr size_t kMaxListItems = 32;   // types or scopes in one probe
constexpr size_t kMaxItem = 512;       // one type or scope

// The DOM reader resolves names itself: the context needs no table.
struct Namespace kNoNamespaces[] = {{nullptr, nullptr, nullptr, nullptr}};

// The four characters XML counts as white space. Unlike isspace this does not depend on the locale
// and leaves out vertical tab and form feed.
bool xml_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }


// The local part of an element or attribute name as parsed ("s:Body" -> "Body").
std::string_view local_name(const char *name) {
  // A name without a prefix comes back whole. The view points into `name`, so it lives no longer
  // than the DOM tree.
  if (!name) return {};
  std::string_view n(name);
  size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Compares the resolved namespace, not the prefix, so a sender may use whatever prefix it likes.
// An element without a namespace (null nstr) matches nothing, and a null `e` gives false.
bool is(const soap_dom_element *e, const char *ns, std::string_view name) {
  return e && e->nstr && !std::strcmp(e->nstr, ns) && local_name(e->name) == name;
}

// An element holding text only: no child element.  Empty text is "".
bool text_of(const soap_dom_element *e, std::string_view *out) {
  // A false return leaves `out` untouched. On success the view points into the DOM tree, so
  // callers copy it into a string before soap_end frees the tree.
  if (e->elts) return false;
  *out = trim(e->text ? std::string_view(e->text) : std::string_view());
  return true;
}

// An identifier (a MessageID, an address): visible ASCII, bounded.
bool valid_id(std::string_view s) {
  // Spaces and bytes above 0x7e fail, but '<' and '&' pass. An accepted MessageID must therefore
  // still be escaped when it is echoed in RelatesTo.
  if (s.empty() || s.size() > kMaxId) return false;
  for (char c : s)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

// Splits a white-space separated list; false beyond the limits (when
// `limited`) or on a character no URI or qualified name holds.
bool split_list(std::string_view s, std::vector<std::string> *out, bool limited = true) {
  // Items are appended and the count limit looks at the whole of `out`, so callers start with an
  // empty vector. On false, the items found so far stay in it.
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && xml_space(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !xml_space(s[i])) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      // White space has already ended the item, so this refuses the remaining control characters
      // and DEL. Bytes from 0x80 up pass, which lets UTF-8 text through.
      if (c < 0x21 || c == 0x7f) return false;
      ++i;
    }
    if (i > start) {
      // With the limits on, an item of 512 bytes passes and one of 513 fails; the 33rd item fails
      // whatever its length.
      if (limited && (i - start > kMaxItem || out->size() >= kMaxListItems)) return false;
      out->emplace_back(s.substr(start, i - start));
    }
  }
  return true;
}

// The namespace bound to `prefix` ("" for the default namespace) where
// element `e` stands, from the declarations on it and its ancestors.
const char *namespace_of(const soap_dom_element *e, std::string_view prefix) {
  // Walks outwards from `e`, so the innermost declaration wins, as XML scoping requires. The
  // result tells two cases apart: null means no declaration was found, "" means one was found with
  // an empty value.
  for (; e; e = e->prnt) {
    for (const soap_dom_attribute *a = e->atts; a; a = a->next) {
      // Declarations are looked for among the attributes that have no resolved namespace; one with
      // nstr set is an ordinary qualified attribute.
      if (!a->name || a->nstr) continue;
      std::string_view n(a->name);
      // For the prefix "dn" the name must be 8 characters long, 6 for "xmlns:" and 2 for the
      // prefix. The length test comes first, so substr(6) is not reached on a shorter name.
      if (prefix.empty() ? n == "xmlns" : (n.size() == 6 + prefix.size() && n.substr(0, 6) == "xmlns:" &&
                                          n.substr(6) == prefix))
        return a->text ? a->text : "";
    }
  }
  return nullptr;
}

// Turns the QNames in the element's text into namespace and name pairs. The parser resolves
// prefixes of tags and attributes, but these sit in character data, so they are looked up here by
// hand.
bool read_types(const soap_dom_element *e, std::vector<QualifiedName> *out) {
  std::string_view text;
  std::vector<std::string> items;
  if (!text_of(e, &text) || !split_list(text, &items)) return false;
  for (const std::string &item : items) {
    const std::string_view qname(item);
    const size_t colon = qname.find(':');
    const bool prefixed = colon != std::string_view::npos;
    const std::string_view prefix = prefixed ? qname.substr(0, colon) : std::string_view();
    const std::string_view name = prefixed ? qname.substr(colon + 1) : qname;
    // Refuses "dn:", ":Device" and "a:b:c": a qualified name has at most one colon, with something
    // on both sides of it.
    if (name.empty() || name.find(':') != std::string_view::npos || (prefixed && prefix.empty())) return false;
    const char *ns = namespace_of(e, prefix);
    // A prefix nothing declares makes the name meaningless.
    if (!ns && prefixed) return false;
    // An unprefixed name with no default namespace in scope gets the namespace "". It is still a
    // valid request, but equals none of the camera's types.
    out->push_back({ns ? ns : "", std::string(name)});
  }
  return true;
}

// Whether a header block is one this reader understands; the others are
// ignored unless they must be understood.
bool must_understand(const soap_dom_element *e) {
  for (const soap_dom_attribute *a = e->atts; a; a = a->next) {
    // The attribute counts only in the SOAP 1.2 namespace; a plain mustUnderstand without a prefix
    // is ignored.
    if (a->nstr && !std::strcmp(a->nstr, kSoap12) && local_name(a->name) == "mustUnderstand") {
      std::string_view v = trim(a->text ? a->text : "");
      return v == "1" || v == "true";
    }
  }
  return false;
}

// Takes the blocks in whatever order they come. Action and MessageID must each appear exactly
// once: a second one is refused rather than overriding the first, so there is no doubt which id an
// answer relates to.
bool read_header(const soap_dom_element *header, std::string *action, std::string *message_id) {
  bool have_action = false, have_id = false;
  for (const soap_dom_element *e = header->elts; e; e = e->next) {
    std::string_view text;
    if (is(e, kDiscoveryAddressing, "Action")) {
      if (have_action || !text_of(e, &text) || !valid_id(text)) return false;
      *action = text;
      have_action = true;
    } else if (is(e, kDiscoveryAddressing, "MessageID")) {
      if (have_id || !text_of(e, &text) || !valid_id(text)) return false;
      *message_id = text;
      have_id = true;
    } else if (is(e, kDiscoveryAddressing, "To") || is(e, kDiscoveryAddressing, "ReplyTo")) {
      // Answers go back to the sender whatever these say.
    } else if (must_understand(e)) {
      // SOAP forbids processing a message with a mandatory header that the receiver does not
      // understand. Unknown blocks without the mark fall through and are skipped.
      return false;
    }
  }
  return have_action && have_id;
}

bool read_probe(const soap_dom_element *probe, DiscoveryRequest *out) {
  bool have_types = false, have_scopes = false;
  // The rule that holds when Scopes has no MatchBy attribute. It has to be set before the loop,
  // which may replace it.
  out->match_by = kMatchByUri;
  for (const soap_dom_element *e = probe->elts; e; e = e->next) {
    if (is(e, kDiscoveryNamespace, "Types")) {
      if (have_types || !read_types(e, &out->types)) return false;
      have_types = true;
    } else if (is(e, kDiscoveryNamespace, "Scopes")) {
      std::string_view text;
      if (have_scopes || !text_of(e, &text) || !split_list(text, &out->scopes)) return false;
      for (const soap_dom_attribute *a = e->atts; a; a = a->next)
        if (!a->nstr && a->name && !std::strcmp(a->name, "MatchBy")) {
          std::string_view rule = trim(a->text ? a->text : "");
          if (!valid_id(rule)) return false;
          // An unknown rule is accepted here; scope_matches then returns false for each scope
          // compared under it.
          out->match_by = rule;
        }
      have_scopes = true;
    } else if (e->nstr && !std::strcmp(e->nstr, kDiscoveryNamespace)) {
      return false;  // the probe's own namespace holds nothing else
    }
    // Extension elements of other namespaces are ignored.
  }
  return true;
}

// Requires one EndpointReference holding one Address. Other elements beside them are skipped, but
// a repeated one of either fails, since the request would then name two endpoints.
bool read_resolve(const soap_dom_element *resolve, DiscoveryRequest *out) {
  const soap_dom_element *epr = nullptr;
  for (const soap_dom_element *e = resolve->elts; e; e = e->next) {
    if (is(e, kDiscoveryAddressing, "EndpointReference")) {
      if (epr) return false;
      epr = e;
    }
  }
  if (!epr) return false;
  bool have = false;
  for (const soap_dom_element *e = epr->elts; e; e = e->next) {
    if (is(e, kDiscoveryAddressing, "Address")) {
      std::string_view text;
      if (have || !text_of(e, &text) || !valid_id(text)) return false;
      out->address = text;
      have = true;
    }
  }
  return have;
}

// Checks the structure from the outside in and fills `out` as it goes. On false, `out` may be
// partly filled; read_discovery_request clears it.
bool read_envelope(const soap_dom_element *envelope, DiscoveryRequest *out) {
  if (!is(envelope, kSoap12, "Envelope")) return false;
  const soap_dom_element *header = nullptr, *body = nullptr;
  for (const soap_dom_element *e = envelope->elts; e; e = e->next) {
    // The Header is accepted only before the Body. A second Header, a Header after the Body, a
    // second Body or an unknown child all end in the refusal below.
    if (is(e, kSoap12, "Header") && !header && !body) {
      header = e;
    } else if (is(e, kSoap12, "Body") && !body) {
      body = e;
    } else {
      return false;
    }
  }
  std::string action;
  if (!header || !body || !read_header(header, &action, &out->message_id)) return false;
  const soap_dom_element *request = body->elts;
  // The body must hold exactly one element, so a datagram can carry one request and no more.
  if (!request || request->next) return false;
  // The Action header and the body element must agree: a Probe action over a Resolve body matches
  // neither branch and is refused.
  if (action == kActionProbe && is(request, kDiscoveryNamespace, "Probe")) {
    out->kind = DiscoveryRequest::kProbe;
    return read_probe(request, out);
  }
  if (action == kActionResolve && is(request, kDiscoveryNamespace, "Resolve")) {
    out->kind = DiscoveryRequest::kResolve;
    return read_resolve(request, out);
  }
  return false;
}

// --- scope rules ---

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // The -1 lets callers test for a non-digit with a simple `< 0`.
  return -1;
}

// Folds only ASCII letters, independent of the locale; other bytes must be equal as they are.
bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Scheme and authority are views into the URI given to split_uri, which must outlive this struct.
// The segments are copies because decoding can change them.
struct SplitUri {
  std::string_view scheme, authority;
  std::vector<std::string> segments;  // percent escapes decoded
};

bool split_uri(std::string_view uri, SplitUri *out) {
  size_t colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  out->scheme = uri.substr(0, colon);
  for (size_t i = 0; i < colon; ++i) {
    char c = uri[i];
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // A scheme starts with a letter; digits, '+', '-' and '.' are allowed from the second
    // character on.
    if (!alpha && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
  }
  std::string_view rest = uri.substr(colon + 1);
  rest = rest.substr(0, rest.find_first_of("?#"));  // query and fragment take no part
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    // With no slash, find gives npos and substr takes all the rest as the authority, leaving an
    // empty path and so no segments.
    out->authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    // The path is cut at slashes before escapes are decoded, so "a%2Fb" stays one segment "a/b"
    // and does not turn into two.
    std::string_view raw = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    std::string segment;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '%') {
        // Both digits must lie inside this segment. For "%41" the size is 3 and 0 + 2 is below it,
        // so it decodes to "A"; "%4" fails.
        if (i + 2 >= raw.size()) return false;
        int hi = hex_value(raw[i + 1]), lo = hex_value(raw[i + 2]);
        if (hi < 0 || lo < 0) return false;
        segment += static_cast<char>(hi * 16 + lo);
        i += 2;
      } else {
        segment += raw[i];
      }
    }
    // Tested after decoding, so "%2e%2e" is refused just like "..". Paths are not normalised here,
    // and a dot segment would make the segment by segment comparison meaningless.
    if (segment == "." || segment == "..") return false;
    // "a//b" and a trailing "/" add no segment.
    if (!segment.empty()) out->segments.push_back(std::move(segment));
  }
  return true;
}

// The types a probe is matched against. description() writes the same two as literal text, so a
// type added or removed here must be changed there as well.
const char *const kTypes[][2] = {
    {kNetworkWsdl, "NetworkVideoTransmitter"},
    {kDeviceWsdl, "Device"},
};

// Text for element content and attribute values.
void escape(std::string *out, std::string_view s) {
  // Works character by character on the input, so the '&' of an entity just written is not escaped
  // a second time.
  for (char c : s) {
    switch (c) {
      case '&': *out += "&amp;"; break;
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '"': *out += "&quot;"; break;
      default: *out += c;
    }
  }
}

void element(std::string *out, const char *tag, std::string_view text) {
  *out += '<';
  *out += tag;
  *out += '>';
  escape(out, text);
  *out += "</";
  *out += tag;
  *out += '>';
}

// Wraps `body` in a complete SOAP envelope. `body` is inserted as it stands and must already be
// well-formed, escaped XML, using only the prefixes declared here. The header values go through
// element(), which escapes them. A null `relates_to` leaves RelatesTo out, as Hello and Bye do.
std::string envelope(const char *action, const char *to, const std::string &message_id, const std::string *relates_to,
                     const AppSequence &sequence, const std::string &body) {
  std::string m =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""
      " xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\""
      " xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\""
      " xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\""
      " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\">"
      "<SOAP-ENV:Header>";
  element(&m, "wsa:MessageID", message_id);
  if (relates_to) element(&m, "wsa:RelatesTo", *relates_to);
  element(&m, "wsa:To", to);
  element(&m, "wsa:Action", action);
  m += "<d:AppSequence InstanceId=\"" + std::to_string(sequence.instance_id) + "\" MessageNumber=\"" +
       std::to_string(sequence.message_number) + "\"/>";
  m += "</SOAP-ENV:Header><SOAP-ENV:Body>";
  m += body;
  m += "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return m;
}

void endpoint_reference(std::string *out, const DiscoveryTarget &target) {
  *out += "<wsa:EndpointReference>";
  element(out, "wsa:Address", target.address);
  *out += "</wsa:EndpointReference>";
}

// EndpointReference, Types, Scopes, XAddrs, MetadataVersion: the content of
// a match and of a Hello.
std::string description(const DiscoveryTarget &target) {
  // Scopes and XAddrs are left out when empty, while the other elements are written in any case.
  // The prefixes in the Types text are resolved by the receiver against the declarations in
  // envelope().
  std::string d;
  endpoint_reference(&d, target);
  element(&d, "d:Types", "dn:NetworkVideoTransmitter tds:Device");
  if (!target.scopes.empty()) element(&d, "d:Scopes", target.scopes);
  if (!target.xaddrs.empty()) element(&d, "d:XAddrs", target.xaddrs);
  element(&d, "d:MetadataVersion", std::to_string(target.metadata_version));
  return d;
}

// Reads exactly 16 bytes. Hyphens go before bytes 4, 6, 8 and 10, which gives the 8-4-4-4-12
// grouping, in lower case.
std::string format_uuid(unsigned char b[16]) {
  static const char hex[] = "0123456789abcdef";
  std::string s = "urn:uuid:";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += hex[b[i] >> 4];
    s += hex[b[i] & 15];
  }
  return s;
}

}  // namespace

struct soap *new_discovery_context() {
  // Null when the allocation fails. One context can serve many datagrams, because
  // read_discovery_request releases its data after each parse; the caller owns it and frees it.
  struct soap *soap = soap_new1(SOAP_XML_TREE | SOAP_DOM_TREE | SOAP_C_UTFSTRING | SOAP_ENC_PLAIN);
  if (!soap) return nullptr;
  soap_set_namespaces(soap, kNoNamespaces);
  // Bounds how deep elements may nest, so a small datagram of nested tags cannot drive the
  // recursive DOM reader far down the stack.
  soap->maxlevel = kMaxNesting;
  soap->recv_maxlength = kMaxDiscoveryDatagram;
  return soap;
}

// Parses into a temporary tree, copies what is needed into `out`, then frees the tree. `out` is
// reset first and again on failure, so a caller never sees half a request.
bool read_discovery_request(struct soap *soap, std::string_view datagram, DiscoveryRequest *out) {
  *out = DiscoveryRequest();
  if (datagram.empty() || datagram.size() > kMaxDiscoveryDatagram) return false;
  // A SOAP message carries no document type declaration; refusing one here
  // keeps entity declarations away from the parser altogether.
  if (datagram.find("<!DOCTYPE") != std::string_view::npos || datagram.find("<!ENTITY") != std::string_view::npos)
    return false;
  std::istringstream in{std::string(datagram)};
  soap->is = &in;
  soap_dom_element dom(soap);
  // The steps depend on each other: the tree is read only after receiving has begun, and
  // soap->error is looked at last.
  bool ok = soap_begin_recv(soap) == SOAP_OK && soap_in_xsd__anyType(soap, nullptr, &dom, nullptr) &&
            soap->error == SOAP_OK;
  if (ok) {
    // Nothing but white space after the envelope.
    for (size_t i = soap->bufidx; i < soap->buflen; ++i)
      if (!xml_space(soap->buf[i])) ok = false;
    // The parser reads ahead into its own buffer, so trailing data can sit in two places: the
    // unread part of that buffer, checked above, and the stream itself, checked here.
    if (in.peek() != std::char_traits<char>::eof()) ok = false;
  }
  // read_envelope must run before the clean-up below, because the names and texts of the tree
  // belong to the context.
  ok = ok && soap_end_recv(soap) == SOAP_OK && read_envelope(&dom, out);
  // `in` is a local variable, so the context must not keep pointing at it after the return. This
  // and the two releases below run on failure too, which leaves the context ready for the next
  // datagram.
  soap->is = nullptr;
  soap_destroy(soap);
  soap_end(soap);
  if (!ok) *out = DiscoveryRequest();
  return ok;
}

std::vector<QualifiedName> discovery_types() {
  std::vector<QualifiedName> types;
  for (const auto &t : kTypes) types.push_back({t[0], t[1]});
  return types;
}

bool scope_matches(std::string_view want, std::string_view have, std::string_view match_by) {
  // The whole scope must be equal byte for byte: no prefix matching, case folding or decoding
  // under this rule.
  if (match_by == kMatchByString) return want == have;
  if (match_by != kMatchByUri && match_by != kMatchByUri3986) return false;
  SplitUri w, h;
  // A scope that is not a usable URI matches nothing, on either side, not even an identical copy
  // of itself.
  if (!split_uri(want, &w) || !split_uri(have, &h)) return false;
  if (!same_without_case(w.scheme, h.scheme) || !same_without_case(w.authority, h.authority)) return false;
  if (w.segments.size() > h.segments.size()) return false;
  for (size_t i = 0; i < w.segments.size(); ++i)
    if (w.segments[i] != h.segments[i]) return false;
  return true;
}

bool discovery_matches(const DiscoveryRequest &request, const DiscoveryTarget &target) {
  if (request.kind == DiscoveryRequest::kResolve) {
    // A UUID's hexadecimal digits may come in either case.
    return valid_urn_uuid(request.address) ? same_without_case(request.address, target.address)
                                           : request.address == target.address;
  }
  const std::vector<QualifiedName> ours = discovery_types();
  // Each requested type must be among the camera's. An empty list skips the loop, so a probe
  // without types asks for any device.
  for (const QualifiedName &t : request.types) {
    bool found = false;
    for (const QualifiedName &o : ours) found = found || t == o;
    if (!found) return false;
  }
  std::vector<std::string> have;
  // The limits are off because these are the camera's own scopes, whose number and length a
  // probe's bounds should not restrict. A control character in them still makes the probe go
  // unanswered.
  if (!split_list(target.scopes, &have, false)) return false;
  // Each wanted scope needs a match, but different ones may be met by different camera scopes.
  for (const std::string &want : request.scopes) {
    bool found = false;
    for (const std::string &h : have) found = found || scope_matches(want, h, request.match_by);
    if (!found) return false;
  }
  return true;
}

std::string probe_matches_message(const DiscoveryTarget &target, const std::string &message_id,
                                  const std::string &relates_to, const AppSequence &sequence) {
  // `relates_to` is the MessageID of the request, by which the prober pairs the answer with its
  // question.
  return envelope(kActionProbeMatches, kToAnonymous, message_id, &relates_to, sequence,
                  "<d:ProbeMatches><d:ProbeMatch>" + description(target) + "</d:ProbeMatch></d:ProbeMatches>");
}

std::string resolve_matches_message(const DiscoveryTarget &target, const std::string &message_id,
                                    const std::string &relates_to, const AppSequence &sequence) {
  return envelope(kActionResolveMatches, kToAnonymous, message_id, &relates_to, sequence,
                  "<d:ResolveMatches><d:ResolveMatch>" + description(target) + "</d:ResolveMatch></d:ResolveMatches>");
}

std::string hello_message(const DiscoveryTarget &target, const std::string &message_id, const AppSequence &sequence) {
  return envelope(kActionHello, kToMulticast, message_id, nullptr, sequence,
                  "<d:Hello>" + description(target) + "</d:Hello>");
}

std::string bye_message(const DiscoveryTarget &target, const std::string &message_id, const AppSequence &sequence) {
  // A Bye names only the endpoint that is leaving; types, scopes and addresses are not repeated.
  std::string body = "<d:Bye>";
  endpoint_reference(&body, target);
  body += "</d:Bye>";
  return envelope(kActionBye, kToMulticast, message_id, nullptr, sequence, body);
}

std::string random_urn_uuid() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) return std::string();
  // Puts the version in the high half of byte 6 and the variant in the top two bits of byte 8:
  // 0xAB becomes 0x4B, and 0xFF becomes 0xBF. The other 122 bits stay random.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  return format_uuid(b);
}

std::string named_urn_uuid(std::string_view name) {
  // The URL namespace of name-based UUIDs.
  static const unsigned char kNamespaceUrl[16] = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                                  0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD_CTX *ctx = EVP_MD_CTX_new();
  // The namespace is hashed before the name, the order the UUID standard sets; swapping them would
  // change each derived address. The && chain stops at the first failure, including a null
  // context.
  bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr) == 1 &&
            EVP_DigestUpdate(ctx, kNamespaceUrl, sizeof kNamespaceUrl) == 1 &&
            EVP_DigestUpdate(ctx, name.data(), name.size()) == 1 && EVP_DigestFinal_ex(ctx, digest, &length) == 1 &&
            length >= 16;
  // Reached on success and failure alike; freeing a null context does nothing.
  EVP_MD_CTX_free(ctx);
  if (!ok) return std::string();
  // Version 5 in byte 6, then the variant in byte 8. SHA-1 yields 20 bytes, of which format_uuid
  // uses the first 16.
  digest[6] = static_cast<unsigned char>((digest[6] & 0x0f) | 0x50);
  digest[8] = static_cast<unsigned char>((digest[8] & 0x3f) | 0x80);
  return format_uuid(digest);
}

bool valid_urn_uuid(std::string_view text) {
  constexpr std::string_view kPrefix = "urn:uuid:";
  // The total is 45 characters, 9 for the prefix and 36 for the UUID. The fixed length is checked
  // first, so the loop can rely on the hyphen positions.
  if (text.size() != kPrefix.size() + 36 || !same_without_case(text.substr(0, kPrefix.size()), kPrefix)) return false;
  std::string_view u = text.substr(kPrefix.size());
  for (size_t i = 0; i < u.size(); ++i) {
    // Checks the form only: any version or variant passes, and digits may be in either case.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (u[i] != '-') return false;
    } else if (hex_value(u[i]) < 0) {
      return false;
    }
  }
  return true;
}

bool reply_allowed(const struct sockaddr *sender, socklen_t length, const std::vector<uint32_t> &broadcasts) {
  if (!sender) return false;
  uint32_t v4 = 0;
  uint16_t port = 0;
  // The length is checked before the cast, so a truncated address is refused instead of being read
  // past its end.
  if (sender->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
    const auto *in = reinterpret_cast<const sockaddr_in *>(sender);
    v4 = ntohl(in->sin_addr.s_addr);
    port = ntohs(in->sin_port);
  } else if (sender->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
    const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(sender);
    port = ntohs(in6->sin6_port);
    const struct in6_addr &a = in6->sin6_addr;
    if (port == 0 || IN6_IS_ADDR_MULTICAST(&a) || IN6_IS_ADDR_UNSPECIFIED(&a)) return false;
    if (!IN6_IS_ADDR_V4MAPPED(&a)) return true;
    std::memcpy(&v4, a.s6_addr + 12, 4);
    v4 = ntohl(v4);
  } else {
    return false;
  }
  if (port == 0) return false;
  if ((v4 >> 24) == 0) return false;        // 0.0.0.0/8: this network, unspecified
  if ((v4 >> 28) >= 0xe) return false;      // 224/4 multicast, 240/4 reserved and 255.255.255.255
  for (uint32_t b : broadcasts)
    if (v4 == b) return false;
  return true;
}

void ReplyBudget::refill(uint64_t now_ms) {
  const uint64_t most = burst_ * 1000ULL;
  // Elapsed milliseconds times replies per second gives thousandths of a reply directly: at 10 per
  // second, 50 ms add 500, so a whole reply takes 100 ms. The first call adds nothing, because the
  // budget starts full and there is no earlier time to count from.
  if (started_ && now_ms > last_ms_) {
    uint64_t elapsed = now_ms - last_ms_;
    // Long idle (at least a millisecond per thousandth) fills the bucket
    // without the product overflowing.
    tokens_ = elapsed >= most ? most : std::min<uint64_t>(most, tokens_ + elapsed * rate_);
  }
  // A time earlier than the last one is ignored. Moving last_ms_ back would credit the same
  // interval twice.
  if (!started_ || now_ms > last_ms_) last_ms_ = now_ms;
  started_ = true;
}

bool ReplyBudget::available(uint64_t now_ms) {
  refill(now_ms);
  // One reply is 1000 thousandths, the amount take() subtracts, so tokens_ cannot fall below zero.
  return tokens_ >= 1000;
}

bool ReplyBudget::full(uint64_t now_ms) {
  refill(now_ms);
  return tokens_ >= burst_ * 1000ULL;
}

bool ReplyBudget::take(uint64_t now_ms) {
  if (!available(now_ms)) return false;
  tokens_ -= 1000;
  return true;
}

SenderBudgets::SenderBudgets(Rates overall, Rates sender, Rates network, size_t slots)
    : overall_(overall.per_second, overall.burst), sender_(sender), network_(network), slots_(slots ? slots : 1) {
  // Reserving the full size up front keeps emplace_back from moving the table, which spend()
  // relies on while it holds references to two slots.
  table_.reserve(slots_);
}

// Finds the slot by a linear search. While the key is being looked for, the loop also picks a slot
// to reuse, so a miss needs no second pass.
SenderBudgets::Slot &SenderBudgets::slot(const unsigned char key[17], Rates rates, uint64_t now_ms,
                                         const Slot *keep) {
  Slot *idle = nullptr, *oldest = nullptr;
  for (Slot &s : table_) {
    if (!std::memcmp(s.key, key, sizeof s.key)) {
      // Refreshed on each lookup, even when the reply is then refused, so a sender that keeps
      // flooding does not become the oldest slot and get a new budget by being evicted.
      s.heard_ms = now_ms;
      return s;
    }
    if (&s == keep) continue;
    // A full budget equals a fresh one, so reusing its slot forgets nothing. Evicting the oldest
    // slot instead does lose state: that sender starts with a whole burst if it returns.
    if (!idle && s.budget.full(now_ms)) idle = &s;
    if (!oldest || s.heard_ms < oldest->heard_ms) oldest = &s;
  }
  Slot fresh{{}, ReplyBudget(rates.per_second, rates.burst), now_ms};
  std::memcpy(fresh.key, key, sizeof fresh.key);
  if (table_.size() < slots_) return table_.emplace_back(fresh);
  Slot &reused = idle ? *idle : *oldest;
  reused = fresh;
  return reused;
}

namespace {

// Slot keys of a sender: the family (with the high bit for the network),
// then the address or network bytes.  False for a sender of another family.
bool sender_keys(const struct sockaddr *sender, socklen_t length, unsigned char address[17],
                 unsigned char network[17]) {
  // All 17 bytes are compared by memcmp, so the ones an IPv4 key or a network key does not fill
  // must be zero.
  std::memset(address, 0, 17);
  std::memset(network, 0, 17);
  if (sender->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
    const auto *a = reinterpret_cast<const sockaddr_in *>(sender);
    address[0] = 4;
    network[0] = 0x84;
    std::memcpy(address + 1, &a->sin_addr, 4);
    std::memcpy(network + 1, &a->sin_addr, 3);  // the /24
    return true;
  }
  if (sender->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
    const auto *a = reinterpret_cast<const sockaddr_in6 *>(sender);
    address[0] = 6;
    network[0] = 0x86;
    std::memcpy(address + 1, &a->sin6_addr, 16);
    std::memcpy(network + 1, &a->sin6_addr, 8);  // the /64
    return true;
  }
  return false;
}

}  // namespace

// Both allows() and take() end here, so even a mere query makes or refreshes the sender's two
// slots.
bool SenderBudgets::spend(const struct sockaddr *sender, socklen_t length, uint64_t now_ms, bool take) {
  unsigned char address[17], network[17];
  if (!sender_keys(sender, length, address, network)) return false;
  // A new sender's slot never takes the place of its own network's.
  Slot &net = slot(network, network_, now_ms, nullptr);
  ReplyBudget &of_network = net.budget;
  ReplyBudget &of_sender = slot(address, sender_, now_ms, &net).budget;
  // All three budgets are tested before one is charged. Taking from them one by one would let a
  // sender that has used up its own budget still drain the overall one.
  if (!overall_.available(now_ms) || !of_network.available(now_ms) || !of_sender.available(now_ms)) return false;
  if (take) {
    overall_.take(now_ms);
    of_network.take(now_ms);
    of_sender.take(now_ms);
  }
  return true;
}

bool discoverable_by_default(const std::string &listen_host) {
  struct in_addr a4;
  struct in6_addr a6;
  if (inet_pton(AF_INET, listen_host.c_str(), &a4) == 1) return (ntohl(a4.s_addr) >> 24) != 127;
  if (inet_pton(AF_INET6, listen_host.c_str(), &a6) == 1) {
    if (IN6_IS_ADDR_LOOPBACK(&a6)) return false;
    if (IN6_IS_ADDR_V4MAPPED(&a6)) return a6.s6_addr[12] != 127;
    return true;
  }
  // Text that is not a numeric address, a host name such as "localhost" included, is not looked up
  // and counts as not discoverable.
  return false;
}

}  // namespace vesk_camera
