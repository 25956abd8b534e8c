// SPDX-License-Identifier: MIT
// The analytics and receiver records through the generic reader and writer:
// round trips of the records both read and write, and what the writers put
// on the wire for the description records with every optional part absent
// and present, the receiver capabilities, and the transport's nested tunnels
// with their nesting bound.
#include <gtest/gtest.h>

#include <string>

#include "services/analytics/analytics_records.h"
#include "services/receiver/receiver_records.h"
#include "support/fixture.h"
#include "support/records.h"
#include "support/written.h"

using namespace vesk_test;

namespace {

// Runs record descriptors directly, without sending a request to a service. One test passes XML
// through the shared round-trip helper; the others build records by hand in a runtime context and
// compare the written text with the exact expected string, so element order, omitted parts and
// empty elements are all checked. The builders item_list and chain supply the nested records, and
// write_status serves the cases where writing must fail. Records belong to the context they are
// made in, so that context must outlive their use.
const std::string kNs = " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
                        " xmlns:tan=\"http://www.onvif.org/ver20/analytics/wsdl\""
                        " xmlns:trv=\"http://www.onvif.org/ver10/receiver/wsdl\" xmlns:x=\"urn:test:x\"";

// Carries the prefixes of kNs, so the fragments below can use tt, tan, trv and x without declaring
// them.
const RoundTrip round_trip{kNs, RoundTrip::kElement};

// Two modules cover the full and the empty parameter list. Empty elements are spelled with a
// separate end tag, the form the writer's expected texts below use as well.
const std::string kModules =
    "<tan:ConfigurationToken>VA_1</tan:ConfigurationToken>"
    "<tan:AnalyticsModule Name=\"Motion\" Type=\"tt:CellMotionEngine\"><tt:Parameters>"
    "<tt:SimpleItem Name=\"Sensitivity\" Value=\"50\"></tt:SimpleItem>"
    "<tt:ElementItem Name=\"Layout\"><x:Grid>4x4</x:Grid></tt:ElementItem>"
    "<tt:Extension><x:E>e</x:E></tt:Extension></tt:Parameters></tan:AnalyticsModule>"
    "<tan:AnalyticsModule Name=\"Second\" Type=\"x:Other\"><tt:Parameters></tt:Parameters></tan:AnalyticsModule>";

TEST(AnalyticsRecords, RoundTrips) {
  round_trip("CreateModules", &vesk_desc__tan__CreateAnalyticsModules, "tan:CreateAnalyticsModules", kModules);
  // The negative decimal is an attribute string in the item, so it must come back as -0.5 and not
  // in some other number format.
  round_trip("ModifyRules", &vesk_desc__tan__ModifyRules, "tan:ModifyRules",
             "<tan:ConfigurationToken>VA_1</tan:ConfigurationToken>"
             "<tan:Rule Name=\"Field\" Type=\"tt:FieldDetector\"><tt:Parameters>"
             "<tt:SimpleItem Name=\"Left\" Value=\"-0.5\"></tt:SimpleItem></tt:Parameters></tan:Rule>");
  // Two names in a row check that a repeated element keeps its count and its order.
  round_trip("DeleteRules", &vesk_desc__tan__DeleteRules, "tan:DeleteRules",
             "<tan:ConfigurationToken>VA_1</tan:ConfigurationToken><tan:RuleName>A</tan:RuleName>"
             "<tan:RuleName>B</tan:RuleName>");
  // The attributes go in the last argument, apart from the content. One of them is false, which
  // must survive as a value and not vanish like an absent attribute.
  round_trip("Capabilities", &vesk_desc_tan__Capabilities, "tan:Capabilities", "<x:C>c</x:C>",
             " RuleSupport=\"true\" AnalyticsModuleSupport=\"false\" CellBasedSceneDescriptionSupported=\"true\"");
  // The outer tag has the trv prefix while the children have tt: the caller names the element, the
  // descriptor names what is inside. The literal x elements sit at two levels, in the
  // configuration and in the receiver, and must not change places.
  round_trip("Receiver", &vesk_desc_tt__Receiver, "trv:Receiver",
             "<tt:Token>R1</tt:Token><tt:Configuration><tt:Mode>NeverConnect</tt:Mode>"
             "<tt:MediaUri>rtsp://h/s</tt:MediaUri><tt:StreamSetup><tt:Stream>RTP-Multicast</tt:Stream>"
             "<tt:Transport><tt:Protocol>RTSP</tt:Protocol><tt:Tunnel><tt:Protocol>HTTP</tt:Protocol></tt:Tunnel>"
             "</tt:Transport></tt:StreamSetup><x:C>c</x:C></tt:Configuration><x:R>r</x:R>");
}

// An item list description with both kinds of items.
tt__ItemListDescription *item_list(struct soap *s) {
  auto *l = make<tt__ItemListDescription>(s);
  // Each size must match the length of the array beside it, as the writer has nothing else to tell
  // it where the array ends. The element item is filled first here although it is written last,
  // which shows that the order comes from the table.
  l->__sizeElementItemDescription = 1;
  l->ElementItemDescription = make<_tt__ItemListDescription_ElementItemDescription>(s);
  l->ElementItemDescription->Name = text("Layout");
  l->ElementItemDescription->Type = text("tt:CellLayout");
  l->__sizeSimpleItemDescription = 2;
  l->SimpleItemDescription = make<_tt__ItemListDescription_SimpleItemDescription>(s, 2);
  l->SimpleItemDescription[0].Name = text("A");
  l->SimpleItemDescription[0].Type = text("xsd:integer");
  l->SimpleItemDescription[1].Name = text("B");
  l->SimpleItemDescription[1].Type = text("xsd:string");
  return l;
}

TEST(AnalyticsRecords, DescriptionsWithAndWithoutTheirOptionalParts) {
  Context ctx;
  struct soap *s = ctx.soap;
  // Only the name: an empty element carrying it.
  auto *d = make<tt__ConfigDescription>(s);
  d->Name = text("tt:CellMotionEngine");
  // With only the name set, the lists of size zero and the null pointers must leave no trace, not
  // even empty elements.
  EXPECT_EQ(bare(written(d, &vesk_desc_tt__ConfigDescription, "tt:AnalyticsModuleDescription")),
            "<tt:AnalyticsModuleDescription Name=\"tt:CellMotionEngine\"></tt:AnalyticsModuleDescription>");

  // Everything: simple items before element items, a message with each of
  // its parts and the topic after the extension.
  d->Parameters = item_list(s);
  d->Parameters->Extension = make<tt__ItemListDescriptionExtension>(s);
  d->Parameters->Extension->__size = 1;
  d->Parameters->Extension->__any = array<char *>(s, {text("<x:P>p</x:P>")});
  d->__sizeMessages = 2;
  d->Messages = make<_tt__ConfigDescription_Messages>(s, 2);
  // The reference stays valid because the array is made at its full length of two and is not
  // replaced later.
  _tt__ConfigDescription_Messages &m = d->Messages[0];
  // The attribute is held through a pointer, so absent and false can be told apart. The second
  // message leaves it null and is expected without IsProperty.
  m.IsProperty = value(s, xsd__boolean__true_);
  m.Source = item_list(s);
  // Key and Data are present but empty, so they are expected as empty elements. In the second
  // message the same members are null and nothing is written for them.
  m.Key = make<tt__ItemListDescription>(s);
  m.Data = make<tt__ItemListDescription>(s);
  m.Extension = make<tt__MessageDescriptionExtension>(s);
  m.Extension->__size = 1;
  m.Extension->__any = array<char *>(s, {text("<x:M>m</x:M>")});
  m.ParentTopic = text("tns1:RuleEngine/CellMotionDetector/Motion");
  // The second message has just a topic, which checks that parts of the first do not leak into the
  // next array entry.
  d->Messages[1].ParentTopic = text("tns1:Second");
  d->Extension = make<tt__ConfigDescriptionExtension>(s);
  d->Extension->__size = 1;
  d->Extension->__any = array<char *>(s, {text("<x:D>d</x:D>")});
  // Shared by Parameters and Source, since both come from item_list. The two simple items precede
  // the element item.
  const std::string items =
      "<tt:SimpleItemDescription Name=\"A\" Type=\"xsd:integer\"></tt:SimpleItemDescription>"
      "<tt:SimpleItemDescription Name=\"B\" Type=\"xsd:string\"></tt:SimpleItemDescription>"
      "<tt:ElementItemDescription Name=\"Layout\" Type=\"tt:CellLayout\"></tt:ElementItemDescription>";
  // Pins the order within a message: source, key, data, extension, then the topic. Moving the
  // topic's row ahead of the extension's would fail here.
  EXPECT_EQ(bare(written(d, &vesk_desc_tt__ConfigDescription, "tt:RuleDescription")),
            "<tt:RuleDescription Name=\"tt:CellMotionEngine\"><tt:Parameters>" + items +
                "<tt:Extension><x:P>p</x:P></tt:Extension></tt:Parameters>"
                "<tt:Messages IsProperty=\"true\"><tt:Source>" + items + "</tt:Source><tt:Key></tt:Key>"
                "<tt:Data></tt:Data><tt:Extension><x:M>m</x:M></tt:Extension>"
                "<tt:ParentTopic>tns1:RuleEngine/CellMotionDetector/Motion</tt:ParentTopic></tt:Messages>"
                "<tt:Messages><tt:ParentTopic>tns1:Second</tt:ParentTopic></tt:Messages>"
                "<tt:Extension><x:D>d</x:D></tt:Extension></tt:RuleDescription>");

  // The lists around them: locations, descriptions, extension.
  auto *mods = make<tt__SupportedAnalyticsModules>(s);
  // The same record is written twice. This first pass, with nothing set, expects the bare outer
  // element.
  EXPECT_EQ(bare(written(mods, &vesk_desc_tt__SupportedAnalyticsModules, "tan:SupportedAnalyticsModules")),
            "<tan:SupportedAnalyticsModules></tan:SupportedAnalyticsModules>");
  mods->__sizeAnalyticsModuleContentSchemaLocation = 2;
  mods->AnalyticsModuleContentSchemaLocation = array<char *>(s, {text("urn:a"), text("urn:b")});
  mods->__sizeAnalyticsModuleDescription = 1;
  mods->AnalyticsModuleDescription = make<tt__ConfigDescription>(s);
  mods->AnalyticsModuleDescription->Name = text("tt:X");
  // The extension has no content of its own, yet a non-null pointer is enough for an empty
  // tt:Extension to be written.
  mods->Extension = make<tt__SupportedAnalyticsModulesExtension>(s);
  EXPECT_EQ(bare(written(mods, &vesk_desc_tt__SupportedAnalyticsModules, "tan:SupportedAnalyticsModules")),
            "<tan:SupportedAnalyticsModules><tt:AnalyticsModuleContentSchemaLocation>urn:a"
            "</tt:AnalyticsModuleContentSchemaLocation><tt:AnalyticsModuleContentSchemaLocation>urn:b"
            "</tt:AnalyticsModuleContentSchemaLocation><tt:AnalyticsModuleDescription Name=\"tt:X\">"
            "</tt:AnalyticsModuleDescription><tt:Extension></tt:Extension></tan:SupportedAnalyticsModules>");
  // The rule list has the same layout as the module list but its own element names, so it needs
  // its own check; its extension stays null and is not written.
  auto *rules = make<tt__SupportedRules>(s);
  rules->__sizeRuleContentSchemaLocation = 1;
  rules->RuleContentSchemaLocation = array<char *>(s, {text("urn:r")});
  rules->__sizeRuleDescription = 1;
  rules->RuleDescription = make<tt__ConfigDescription>(s);
  rules->RuleDescription->Name = text("tt:LineDetector");
  EXPECT_EQ(bare(written(rules, &vesk_desc_tt__SupportedRules, "tan:SupportedRules")),
            "<tan:SupportedRules><tt:RuleContentSchemaLocation>urn:r</tt:RuleContentSchemaLocation>"
            "<tt:RuleDescription Name=\"tt:LineDetector\"></tt:RuleDescription></tan:SupportedRules>");
}

TEST(ReceiverRecords, CapabilitiesAlwaysCarrySupportedReceivers) {
  Context ctx;
  struct soap *s = ctx.soap;
  auto *c = make<trv__Capabilities>(s);
  // SupportedReceivers is a plain number without a way to be absent, so an untouched record still
  // writes it as 0. The other attributes are pointers and are left out while null.
  EXPECT_EQ(bare(written(c, &vesk_desc_trv__Capabilities, "trv:Capabilities")),
            "<trv:Capabilities SupportedReceivers=\"0\"></trv:Capabilities>");
  // Three booleans, one of them false, check that the pointer decides whether an attribute appears
  // and the value decides its text.
  c->RTP_Multicast = value(s, xsd__boolean__false_);
  c->RTP_TCP = value(s, xsd__boolean__true_);
  c->RTP_RTSP_TCP = value(s, xsd__boolean__true_);
  c->SupportedReceivers = 3;
  c->MaximumRTSPURILength = value(s, 512);
  EXPECT_EQ(bare(written(c, &vesk_desc_trv__Capabilities, "trv:Capabilities")),
            "<trv:Capabilities RTP_Multicast=\"false\" RTP_TCP=\"true\" RTP_RTSP_TCP=\"true\" SupportedReceivers=\"3\""
            " MaximumRTSPURILength=\"512\"></trv:Capabilities>");
}

// A chain of `n` tunnels below one transport.
tt__Transport *chain(struct soap *s, int n) {
  auto *t = make<tt__Transport>(s);
  t->Protocol = tt__TransportProtocol__RTSP;
  // The count is tested before each step, so 0 gives a transport without a tunnel. With n = 2 the
  // loop runs twice, each time hanging a new tunnel on the last one and moving to it, and the
  // innermost Tunnel stays null.
  for (tt__Transport *at = t; n-- > 0; at = at->Tunnel) {
    at->Tunnel = make<tt__Transport>(s);
    at->Tunnel->Protocol = tt__TransportProtocol__HTTP;
  }
  return t;
}

int write_status(struct soap *s, const void *record) {
  soap_begin_send(s);
  // The status is kept before the sending is ended, so the result returned is that of the record
  // and not of the closing step.
  int rc = vesk::write_record(s, "tt:Transport", -1, record, &vesk_desc_tt__Transport, "");
  soap_end_send(s);
  return rc;
}

TEST(ReceiverRecords, TunnelsNestDownToTheFirstNullOneWithinTheBound) {
  Context ctx;
  struct soap *s = ctx.soap;
  // One tunnel whose own tunnel is null: exactly one nested element.
  auto *r = make<tt__Receiver>(s);
  r->Token = text("R1");
  r->Configuration = make<tt__ReceiverConfiguration>(s);
  // Code 3 is expected on the wire as Unknown.
  set_code(r->Configuration->Mode, 3);
  r->Configuration->MediaUri = text("rtsp://h/s");
  // Stream is not assigned, and the expected text shows RTP-Unicast: the field is written even
  // when left at its initial value.
  r->Configuration->StreamSetup = make<tt__StreamSetup>(s);
  // One tunnel below the transport, so RTSP appears on the outside and HTTP once inside it.
  r->Configuration->StreamSetup->Transport = chain(s, 1);
  std::string out = bare(written(r, &vesk_desc_tt__Receiver, "trv:Receivers"));
  EXPECT_EQ(out, "<trv:Receivers><tt:Token>R1</tt:Token><tt:Configuration><tt:Mode>Unknown</tt:Mode>"
                 "<tt:MediaUri>rtsp://h/s</tt:MediaUri><tt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream>"
                 "<tt:Transport><tt:Protocol>RTSP</tt:Protocol><tt:Tunnel><tt:Protocol>HTTP</tt:Protocol>"
                 "</tt:Tunnel></tt:Transport></tt:StreamSetup></tt:Configuration></trv:Receivers>");
  // As deep as the reader accepts, and no deeper; a loop ends there too.
  EXPECT_EQ(count(bare(written(chain(s, vesk::kMaxTunnelDepth), &vesk_desc_tt__Transport, "tt:Transport")),
                  "<tt:Tunnel>"),
            vesk::kMaxTunnelDepth);
  // The failing writes get contexts of their own, so the error they leave behind does not disturb
  // the last check, which writes through the first context again.
  Context deeper;
  // One level more than the chain just accepted, which fixes the limit exactly: kMaxTunnelDepth
  // tunnels pass and the next one fails.
  EXPECT_EQ(write_status(deeper.soap, chain(deeper.soap, vesk::kMaxTunnelDepth + 1)), SOAP_LEVEL);
  Context loop;
  tt__Transport *t = chain(loop.soap, 1);
  // The tunnel points back to the outermost transport, so there is no null pointer to stop at.
  // Without the bound the writer would recurse until the stack ran out.
  t->Tunnel->Tunnel = t;
  EXPECT_EQ(write_status(loop.soap, t), SOAP_LEVEL);
  // The bound is per outermost transport: the next one writes again.
  EXPECT_EQ(count(bare(written(chain(s, 2), &vesk_desc_tt__Transport, "tt:Transport")), "<tt:Tunnel>"), 2);
}

}  // namespace
