// SPDX-License-Identifier: MIT
// The records of the services list, the capability trees, the network
// configuration and the relay outputs through the generic reader and writer:
// a round trip of every record, and the value kinds these records brought in
// (hexBinary, optional int attributes, int and enumeration arrays).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/codec.h"
#include "schema/common.h"
#include "services/device/relay_records.h"
#include "support/fixture.h"
#include "vesk/device_config.h"

VESK_CAPABILITY_RECORDS(VESK_DESC_DECL)
VESK_NETWORK_RECORDS(VESK_DESC_DECL)
VESK_CAPABILITY_OPERATIONS(VESK_MESSAGES_DECL)
VESK_NETWORK_OPERATIONS(VESK_MESSAGES_DECL)
VESK_CAPABILITY_ENUMS(VESK_ENUM_DECL)

using namespace vesk_test;

namespace {

const char kNs[] =
    " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
    " xmlns:tvxt=\"http://www.onvif.org/ver10/plus/schema\" xmlns:x=\"urn:test:x\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";

// `xml` with the test namespaces declared on its first element (the writer
// declares the whole namespace table there itself).
std::string with_ns(const std::string &xml) {
  size_t end = xml.find_first_of(" />", 1);
  if (xml.compare(end, 7, " xmlns:") == 0) return xml;
  return xml.substr(0, end) + kNs + xml.substr(end);
}

// Write one record as element `tag`; returns the bytes or "<error N>".
std::string write(const vesk::RecordDesc *d, const void *rec, const char *tag) {
  Context ctx;
  if (soap_begin_send(ctx.soap) || vesk::write_record(ctx.soap, tag, -1, rec, d, "") || soap_end_send(ctx.soap))
    return "<error " + std::to_string(ctx.soap->error) + ">";
  std::string out = ctx.output();
  if (out.compare(0, 5, "<?xml") == 0) out.erase(0, out.find('<', 1));
  return out;
}

// Read `xml` as record `d` in a context that outlives the call.
struct Read {
  explicit Read(const std::string &xml, bool strict = false) : ctx(with_ns(xml), strict) {}
  void *as(const vesk::RecordDesc *d, const char *tag) {
    if (ctx.begin()) return nullptr;
    return vesk::read_record(ctx.soap, tag, nullptr, d, d->type, false);
  }
  int error() const { return ctx.soap->error; }
  Context ctx;
};

// ---- a filler that gives every field of a record a value ------------------

size_t value_size(const vesk::FieldDesc &f) {
  switch (f.kind) {
    case vesk::K_REC: return static_cast<const vesk::RecordDesc *>(f.aux)->size;
    case vesk::K_HEX: return sizeof(struct xsd__hexBinary);
    case vesk::K_STR: case vesk::K_TOKEN: case vesk::K_QNAME: case vesk::K_ANY: return sizeof(char *);
    default: return sizeof(int);
  }
}

void fill(struct soap *soap, const vesk::RecordDesc *d, void *rec, int salt);

void fill_value(struct soap *soap, const vesk::FieldDesc &f, void *v, int salt) {
  switch (f.kind) {
    case vesk::K_INT: *static_cast<int *>(v) = 40 + salt; break;
    case vesk::K_BOOL: *static_cast<int *>(v) = 1; break;
    case vesk::K_ENUM: *static_cast<int *>(v) = 1; break;
    case vesk::K_STR:
    case vesk::K_TOKEN: {
      // Appended, not "v" + std::string: GCC 12 at -O2 warns (-Wrestrict) on
      // the inlined insert at the front.
      std::string text = "v";
      text += std::to_string(salt);
      text += '-';
      text += f.name;
      *static_cast<char **>(v) = soap_strdup(soap, text.c_str());
      break;
    }
    case vesk::K_HEX: {
      auto *h = static_cast<struct xsd__hexBinary *>(v);
      h->__size = 3;
      h->__ptr = static_cast<unsigned char *>(soap_malloc(soap, 3));
      h->__ptr[0] = 0x00;
      h->__ptr[1] = 0xA5;
      h->__ptr[2] = static_cast<unsigned char>(salt);
      break;
    }
    case vesk::K_ANY:
      *static_cast<char **>(v) =
          soap_strdup(soap, ("<x:W" + std::to_string(salt) + " a=\"1\"><x:In>t</x:In></x:W" + std::to_string(salt) + ">").c_str());
      break;
    case vesk::K_REC: fill(soap, static_cast<const vesk::RecordDesc *>(f.aux), v, salt); break;
    default: break;
  }
}

void fill(struct soap *soap, const vesk::RecordDesc *d, void *rec, int salt) {
  std::memset(rec, 0, d->size);
  for (const vesk::FieldDesc *f = d->fields; f->name; ++f) {
    char *slot = static_cast<char *>(rec) + f->off;
    if ((f->kind == vesk::K_ANY && (f->flags & vesk::F_ATTR)) || (f->flags & vesk::F_HIDE)) continue;
    size_t sz = value_size(*f);
    if (f->flags & vesk::F_ARRAY) {
      char *arr = static_cast<char *>(soap_malloc(soap, 2 * sz));
      std::memset(arr, 0, 2 * sz);
      for (int i = 0; i < 2; ++i) fill_value(soap, *f, arr + i * sz, salt * 2 + i + 1);
      *reinterpret_cast<int *>(static_cast<char *>(rec) + vesk::count_offset(*f)) = 2;
      *reinterpret_cast<char **>(slot) = arr;
    } else if (f->flags & vesk::F_PTR) {
      void *v = soap_malloc(soap, sz);
      std::memset(v, 0, sz);
      fill_value(soap, *f, v, salt + 1);
      *reinterpret_cast<void **>(slot) = v;
    } else {
      fill_value(soap, *f, slot, salt + 1);
    }
  }
}

struct Entry {
  const char *name;
  const vesk::RecordDesc *desc;
};
#define ENTRY(NAME, ...) Entry{#NAME, &vesk_desc_##NAME},
#define ENTRY_OP(SVC, OP) ENTRY(_##SVC##__##OP) ENTRY(_##SVC##__##OP##Response)
const Entry kRecords[] = {VESK_CAPABILITY_RECORDS(ENTRY) VESK_NETWORK_RECORDS(ENTRY) VESK_RELAY_RECORDS(ENTRY)
                              VESK_CAPABILITY_OPERATIONS(ENTRY_OP) VESK_NETWORK_OPERATIONS(ENTRY_OP)
                                  VESK_RELAY_OPERATIONS(ENTRY_OP)};

// Every record, filled in every field (arrays with two entries, wildcards
// with literal elements, hexBinary with a zero byte), written, read back and
// written again gives the same bytes; read in strict mode it is complete.
TEST(DeviceRecords, RoundTripOfEveryRecord) {
  for (const Entry &e : kRecords) {
    SCOPED_TRACE(e.name);
    Context owner;
    void *rec = soap_malloc(owner.soap, e.desc->size);
    fill(owner.soap, e.desc, rec, 0);
    const std::string first = write(e.desc, rec, "x:R");
    ASSERT_EQ(first.find("<error"), std::string::npos) << first;
    for (bool strict : {false, true}) {
      Read back(first, strict);
      void *again = back.as(e.desc, "x:R");
      ASSERT_NE(again, nullptr) << "strict " << strict << " error " << back.error() << "\n" << first;
      EXPECT_EQ(write(e.desc, again, "x:R"), first) << "strict " << strict;
    }
  }
}

// hexBinary elements: the bytes of the text, an empty element as no bytes,
// an xsi:type only of the field's own type or of any prefix ":hexBinary".
TEST(DeviceRecords, HexBinaryIn) {
  struct Case {
    const char *name;
    std::string ssid;
    std::vector<unsigned char> bytes;
    int error;
  } cases[] = {
      {"Mixed case", "<tt:SSID>00a5FF</tt:SSID>", {0x00, 0xA5, 0xFF}, 0},
      {"Empty", "<tt:SSID></tt:SSID>", {}, 0},
      {"SelfClosed", "<tt:SSID/>", {}, 0},
      {"XsdType", "<tt:SSID xsi:type=\"xsd:hexBinary\">0a</tt:SSID>", {0x0A}, 0},
      {"OtherPrefix", "<tt:SSID xsi:type=\"q:hexBinary\" xmlns:q=\"urn:q\">0a</tt:SSID>", {0x0A}, 0},
      {"OwnType", "<tt:SSID xsi:type=\"tt:Dot11SSIDType\">0a</tt:SSID>", {0x0A}, 0},
      {"ForeignType", "<tt:SSID xsi:type=\"xsd:string\">0a</tt:SSID>", {}, SOAP_TYPE},
      {"Spaced", "<tt:SSID>\n  0a0B\t</tt:SSID>", {0x0A, 0x0B}, 0},
      {"NotHex", "<tt:SSID>0G</tt:SSID>", {}, SOAP_TYPE},
      {"LeadingNotHex", "<tt:SSID>zz00</tt:SSID>", {}, SOAP_TYPE},
      {"OddLength", "<tt:SSID>0a0</tt:SSID>", {}, SOAP_TYPE},
      {"InnerSpace", "<tt:SSID>0a 0b</tt:SSID>", {}, SOAP_TYPE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Read r("<x:R>" + c.ssid + "<tt:Mode>Ad-hoc</tt:Mode></x:R>");
    auto *rec = static_cast<tt__Dot11Configuration *>(r.as(&vesk_desc_tt__Dot11Configuration, "x:R"));
    if (c.error) {
      EXPECT_EQ(rec, nullptr);
      EXPECT_EQ(r.error(), c.error);
      continue;
    }
    ASSERT_NE(rec, nullptr) << r.error();
    ASSERT_EQ(rec->SSID.__size, static_cast<int>(c.bytes.size()));
    if (!c.bytes.empty()) {
      EXPECT_EQ(std::memcmp(rec->SSID.__ptr, c.bytes.data(), c.bytes.size()), 0);
    }
    EXPECT_EQ(rec->Mode, tt__Dot11StationMode__Ad_hoc);  // the read goes on after the hex element
  }
}

// Out: the bytes as upper-case hex text; a by-value SSID is always written,
// an empty one as an empty element; a pointer key only when set.
TEST(DeviceRecords, HexBinaryOut) {
  unsigned char key[] = {0x01, 0xAB, 0xFF};
  tt__Dot11PSKSet psk{};
  tt__Dot11SecurityConfiguration sec{};
  sec.PSK = &psk;
  tt__Dot11Configuration dot11{};
  dot11.Security = &sec;
  std::string out = write(&vesk_desc_tt__Dot11Configuration, &dot11, "x:R");
  EXPECT_EQ(text_of(out, "tt:SSID"), "");
  EXPECT_EQ(count(out, "<tt:Key"), 0) << out;

  struct xsd__hexBinary k{key, 3};
  psk.Key = &k;
  dot11.SSID = {key, 2};
  out = write(&vesk_desc_tt__Dot11Configuration, &dot11, "x:R");
  EXPECT_EQ(text_of(out, "tt:SSID"), "01AB");
  EXPECT_EQ(text_of(out, "tt:Key"), "01ABFF");
}

// Optional values are absent (null) unless given, and a given false or 0 is
// held and written back as such.
TEST(DeviceRecords, OptionalValuesAbsentAndPresent) {
  {
    Read r("<x:R/>");
    auto *n = static_cast<tds__NetworkCapabilities *>(r.as(&vesk_desc_tds__NetworkCapabilities, "x:R"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->NTP, nullptr);
    EXPECT_EQ(n->IPFilter, nullptr);
    EXPECT_NE(write(&vesk_desc_tds__NetworkCapabilities, n, "x:R").find("<x:R xmlns"), std::string::npos);
    EXPECT_EQ(count(write(&vesk_desc_tds__NetworkCapabilities, n, "x:R"), "=\"false\""), 0);
  }
  {
    Read r("<x:R NTP=\"0\" IPFilter=\"false\" Dot1XConfigurations=\"-3\"/>");
    auto *n = static_cast<tds__NetworkCapabilities *>(r.as(&vesk_desc_tds__NetworkCapabilities, "x:R"));
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->NTP, nullptr);
    EXPECT_EQ(*n->NTP, 0);
    ASSERT_NE(n->IPFilter, nullptr);
    EXPECT_EQ(*n->IPFilter, xsd__boolean__false_);
    ASSERT_NE(n->Dot1XConfigurations, nullptr);
    EXPECT_EQ(*n->Dot1XConfigurations, -3);
    EXPECT_EQ(n->ZeroConfiguration, nullptr);
    std::string out = write(&vesk_desc_tds__NetworkCapabilities, n, "x:R");
    EXPECT_NE(out.find(" IPFilter=\"false\" Dot1XConfigurations=\"-3\" NTP=\"0\">"), std::string::npos) << out;
  }
  {
    Read r("<x:R NTP=\"two\"/>");
    EXPECT_EQ(r.as(&vesk_desc_tds__NetworkCapabilities, "x:R"), nullptr);
    EXPECT_EQ(r.error(), SOAP_TYPE);
  }
  {
    // Elements: an optional boolean and int, absent and present.
    Read r("<x:R><tt:Enabled>false</tt:Enabled><tt:MTU>0</tt:MTU></x:R>");
    auto *s = static_cast<tt__NetworkInterfaceSetConfiguration *>(
        r.as(&vesk_desc_tt__NetworkInterfaceSetConfiguration, "x:R"));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->Enabled, nullptr);
    EXPECT_EQ(*s->Enabled, xsd__boolean__false_);
    ASSERT_NE(s->MTU, nullptr);
    EXPECT_EQ(*s->MTU, 0);
    EXPECT_EQ(s->Link, nullptr);
    std::string out = write(&vesk_desc_tt__NetworkInterfaceSetConfiguration, s, "x:R");
    EXPECT_NE(out.find("><tt:Enabled>false</tt:Enabled><tt:MTU>0</tt:MTU></x:R>"), std::string::npos) << out;
  }
}

// Repeated ints and enumeration codes keep document order among other
// children.
TEST(DeviceRecords, IntAndEnumerationArrays) {
  Read r("<x:R><tt:SupportedEAPMethod>13</tt:SupportedEAPMethod><tt:Dot1X>true</tt:Dot1X>"
         "<tt:SupportedEAPMethod>-1</tt:SupportedEAPMethod><tt:RemoteUserHandling>1</tt:RemoteUserHandling>"
         "<tt:SupportedEAPMethod>25</tt:SupportedEAPMethod></x:R>");
  auto *e = static_cast<tt__SecurityCapabilitiesExtension2 *>(r.as(&vesk_desc_tt__SecurityCapabilitiesExtension2, "x:R"));
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->__sizeSupportedEAPMethod, 3);
  EXPECT_EQ(e->SupportedEAPMethod[0], 13);
  EXPECT_EQ(e->SupportedEAPMethod[1], -1);
  EXPECT_EQ(e->SupportedEAPMethod[2], 25);
  EXPECT_EQ(e->Dot1X, xsd__boolean__true_);
  EXPECT_EQ(e->RemoteUserHandling, xsd__boolean__true_);
  std::string out = write(&vesk_desc_tt__SecurityCapabilitiesExtension2, e, "x:R");
  EXPECT_NE(out.find("><tt:Dot1X>true</tt:Dot1X><tt:SupportedEAPMethod>13</tt:SupportedEAPMethod>"
                     "<tt:SupportedEAPMethod>-1</tt:SupportedEAPMethod><tt:SupportedEAPMethod>25"
                     "</tt:SupportedEAPMethod><tt:RemoteUserHandling>true</tt:RemoteUserHandling></x:R>"),
            std::string::npos)
      << out;

  Read bad("<x:R><tt:SupportedEAPMethod>x</tt:SupportedEAPMethod></x:R>");
  EXPECT_EQ(bad.as(&vesk_desc_tt__SecurityCapabilitiesExtension2, "x:R"), nullptr);
  EXPECT_NE(bad.error(), 0);
}

// Foreign children, and a second occurrence of a single child, are held by
// the record's wildcard and written back verbatim after the named children.
TEST(DeviceRecords, WildcardsWrittenBackVerbatim) {
  const std::string foreign = "<x:Foo b=\"2\">some <x:Bar c=\"&amp;\"/> text</x:Foo>";
  Read r("<x:R>" + foreign + "<tt:DHCP>true</tt:DHCP><tt:Manual><tt:Address>10.0.0.2</tt:Address>"
         "<tt:PrefixLength>8</tt:PrefixLength></tt:Manual><tt:DHCP>false</tt:DHCP><x:Empty/></x:R>");
  auto *c = static_cast<tt__IPv4Configuration *>(r.as(&vesk_desc_tt__IPv4Configuration, "x:R"));
  ASSERT_NE(c, nullptr) << r.error();
  EXPECT_EQ(c->DHCP, xsd__boolean__true_);
  ASSERT_EQ(c->__sizeManual, 1);
  ASSERT_EQ(c->__size, 3);
  std::string out = write(&vesk_desc_tt__IPv4Configuration, c, "x:R");
  EXPECT_NE(out.find("<tt:DHCP>true</tt:DHCP>" + foreign + "<tt:DHCP>false</tt:DHCP><x:Empty/></x:R>"),
            std::string::npos)
      << out;
}

}  // namespace
