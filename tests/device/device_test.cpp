// SPDX-License-Identifier: MIT
// The device service's operations end to end: request bytes in, handler
// records, response bytes out.
#include <gtest/gtest.h>

#include <cstring>

#include "support/fixture.h"
#include "support/records.h"

using namespace vesk_test;

namespace {

// Runs device operations as whole SOAP exchanges and checks both ends of each. The reading tests
// build a body, pass it to request, and inspect the parsed record in a callback; a final argument
// of true selects strict parsing. The writing tests install a hook that fills the response record,
// then compare the XML sent back with exact text. Result codes tell acceptance from refusal, and
// validate_later takes labelled responses for a schema check. A hook stays in force for its
// operation until it is replaced or the handlers are reset, so the order of steps within a test
// matters.
const char kSetTime[] = "<tds:SetSystemDateAndTime>";
const char kSetTimeEnd[] = "</tds:SetSystemDateAndTime>";

// Optional children that the request leaves out must reach the handler as null pointers, not as
// empty records. No strict flag is passed, so this is the tolerant reading.
TEST_F(Served, SetSystemDateAndTimeNtpWithoutClock) {
  Result r = request<_tds__SetSystemDateAndTime>(
      "tds:SetSystemDateAndTime",
      std::string(kSetTime) + "<tds:DateTimeType>NTP</tds:DateTimeType><tds:DaylightSavings>true</tds:DaylightSavings>" +
          kSetTimeEnd,
      [](auto *rq) {
        // A fatal assertion inside the callback returns from the callback only. It keeps the lines
        // below from using a null pointer, while the checks after request still run.
        ASSERT_NE(rq, nullptr);
        EXPECT_EQ(rq->DateTimeType, tt__SetDateTimeType__NTP);
        EXPECT_EQ(rq->DaylightSavings, xsd__boolean__true_);
        EXPECT_EQ(rq->TimeZone, nullptr);
        EXPECT_EQ(rq->UTCDateTime, nullptr);
      });
  EXPECT_EQ(r.rc, 0);
  // The tag is searched without its closing bracket, so the check holds for a self-closed element,
  // a start and end pair, or a tag with attributes.
  EXPECT_NE(r.response.find("<tds:SetSystemDateAndTimeResponse"), std::string::npos) << r.response;
  validate_later("ntp", r.response);
}

TEST_F(Served, SetSystemDateAndTimeManualClock) {
  // Children out of order, a month of 13 (not range-checked), the zone text
  // unchecked.
  std::string body = std::string(kSetTime) +
                     "<tds:UTCDateTime><tt:Date><tt:Year>2024</tt:Year><tt:Month>13</tt:Month><tt:Day>2</tt:Day></tt:Date>"
                     "<tt:Time><tt:Hour>23</tt:Hour><tt:Minute>59</tt:Minute><tt:Second>58</tt:Second></tt:Time>"
                     "</tds:UTCDateTime><tds:TimeZone><tt:TZ>CST-8</tt:TZ></tds:TimeZone>"
                     "<tds:DaylightSavings>0</tds:DaylightSavings><tds:DateTimeType>Manual</tds:DateTimeType>" +
                     kSetTimeEnd;
  // Both modes must accept this body: strict parsing asks for known and complete children, but it
  // does not impose their order or the range of a month.
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "tolerant");
    Result r = request<_tds__SetSystemDateAndTime>(
        "tds:SetSystemDateAndTime", body,
        [](auto *rq) {
          ASSERT_NE(rq, nullptr);
          EXPECT_EQ(rq->DateTimeType, tt__SetDateTimeType__Manual);
          EXPECT_EQ(rq->DaylightSavings, xsd__boolean__false_);
          // Each pointer is asserted before the level beneath it is read, so a part that was not
          // parsed gives a failed test instead of a crash.
          ASSERT_NE(rq->TimeZone, nullptr);
          EXPECT_STREQ(rq->TimeZone->TZ, "CST-8");
          ASSERT_NE(rq->UTCDateTime, nullptr);
          ASSERT_NE(rq->UTCDateTime->Date, nullptr);
          ASSERT_NE(rq->UTCDateTime->Time, nullptr);
          EXPECT_EQ(rq->UTCDateTime->Date->Year, 2024);
          EXPECT_EQ(rq->UTCDateTime->Date->Month, 13);
          EXPECT_EQ(rq->UTCDateTime->Date->Day, 2);
          EXPECT_EQ(rq->UTCDateTime->Time->Hour, 23);
          EXPECT_EQ(rq->UTCDateTime->Time->Minute, 59);
          EXPECT_EQ(rq->UTCDateTime->Time->Second, 58);
        },
        strict);
    EXPECT_EQ(r.rc, 0) << r.response;
  }
}

// Tolerant parsing lets missing or unknown children through to the handler, and strict parsing
// refuses them. Text that is no integer is refused in both modes, because there is no value to
// store.
TEST_F(Served, SetSystemDateAndTimeRequiredParts) {
  // The operation element is left open here, and each case that uses head closes it with
  // kSetTimeEnd. The std::string conversion is needed because two character arrays cannot be
  // joined with a plus sign.
  const std::string head = std::string(kSetTime) +
                           "<tds:DateTimeType>Manual</tds:DateTimeType><tds:DaylightSavings>false</tds:DaylightSavings>";
  // The second is 3 so that the DateMissing case can recognise this value in the parsed record.
  const std::string time = "<tt:Time><tt:Hour>1</tt:Hour><tt:Minute>2</tt:Minute><tt:Second>3</tt:Second></tt:Time>";
  struct Case {
    const char *name;
    std::string body;
    int tolerant, strict;  // error codes; 0 = handler runs
  } cases[] = {
      {"DateMissing", head + "<tds:UTCDateTime>" + time + "</tds:UTCDateTime>" + kSetTimeEnd, 0, SOAP_OCCURS},
      {"SecondMissing", head + "<tds:UTCDateTime><tt:Time><tt:Hour>1</tt:Hour><tt:Minute>2</tt:Minute></tt:Time>"
                               "<tt:Date><tt:Year>1</tt:Year><tt:Month>1</tt:Month><tt:Day>1</tt:Day></tt:Date>"
                               "</tds:UTCDateTime>" + kSetTimeEnd, 0, SOAP_OCCURS},
      {"EmptyDateTime", head + "<tds:UTCDateTime/>" + kSetTimeEnd, 0, SOAP_OCCURS},
      {"TZMissing", head + "<tds:TimeZone></tds:TimeZone>" + kSetTimeEnd, 0, SOAP_OCCURS},
      {"TypeMissing", std::string(kSetTime) + "<tds:DaylightSavings>false</tds:DaylightSavings>" + kSetTimeEnd, 0,
       SOAP_OCCURS},
      {"NotAnInteger", head + "<tds:UTCDateTime><tt:Time><tt:Hour>one</tt:Hour></tt:Time></tds:UTCDateTime>" + kSetTimeEnd,
       SOAP_TYPE, SOAP_TYPE},
      {"UnknownChild", head + "<x:Note xmlns:x=\"urn:test:x\"><x:Deep>1</x:Deep></x:Note>" + kSetTimeEnd, 0,
       SOAP_TAG_MISMATCH},
  };
  for (const Case &c : cases) {
    for (bool strict : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (strict ? " strict" : " tolerant"));
      Result r = request<_tds__SetSystemDateAndTime>("tds:SetSystemDateAndTime", c.body, [&](auto *rq) {
        ASSERT_NE(rq, nullptr);
        // Only this case looks inside the record. In tolerant mode the missing Date stays null
        // while its sibling Time is still read in full, down to second 3. The other cases check
        // just that a record arrived.
        if (std::string(c.name) == "DateMissing") {
          ASSERT_NE(rq->UTCDateTime, nullptr);
          EXPECT_EQ(rq->UTCDateTime->Date, nullptr);
          ASSERT_NE(rq->UTCDateTime->Time, nullptr);
          EXPECT_EQ(rq->UTCDateTime->Time->Second, 3);
        }
      }, strict);
      // For DateMissing this gives 0 in the tolerant pass and SOAP_OCCURS in the strict one.
      int want = strict ? c.strict : c.tolerant;
      EXPECT_EQ(r.rc, want) << r.response;
      // An expected error must come back as exactly one fault, and an accepted request must carry
      // none. The end tag starts with a slash after the bracket, so it is not counted a second
      // time.
      EXPECT_EQ(count(r.response, "<SOAP-ENV:Fault"), want ? 1 : 0);
    }
  }
}

// xsd:boolean and enumeration texts, read through SetSystemDateAndTime.
TEST_F(Served, BooleanAndEnumerationTexts) {
  // The tolerant and strict columns are compared directly with the result code. The two want
  // columns are the codes the handler should see, so they count only where the request is
  // accepted: the row with type 7 expects code 7 in the tolerant pass and SOAP_TYPE in the strict
  // one.
  struct Case {
    const char *type, *daylight;
    int tolerant, strict;  // expected code, or -SOAP error
    int want_type, want_daylight;
  } cases[] = {
      {"Manual", "1", 0, 0, 0, 1},
      {"NTP", "0", 0, 0, 1, 0},
      {"Manual", "true", 0, 0, 0, 1},
      {"Manual", "false", 0, 0, 0, 0},
      {"Manual", "TRUE", SOAP_TYPE, SOAP_TYPE, 0, 0},
      {"Manual", "yes", SOAP_TYPE, SOAP_TYPE, 0, 0},
      {"Manual", "2", SOAP_TYPE, SOAP_TYPE, 0, 0},
      {"Manual", "-1", SOAP_TYPE, SOAP_TYPE, 0, 0},
      {"Manual", "", SOAP_TYPE, SOAP_TYPE, 0, 0},
      {"1", "true", 0, 0, 1, 1},           // a code within the map, as a number
      {"7", "true", 0, SOAP_TYPE, 7, 1},   // outside the map: tolerated only outside strict mode
      {"-1", "true", 0, SOAP_TYPE, -1, 1},
      {"ntp", "true", SOAP_TYPE, SOAP_TYPE, 0, 0},
      {" NTP\n", "true", 0, 0, 1, 1},     // whitespace around a token is collapsed
  };
  for (const Case &c : cases) {
    for (bool strict : {false, true}) {
      SCOPED_TRACE(std::string("type '") + c.type + "' daylight '" + c.daylight + (strict ? "' strict" : "'"));
      std::string body = std::string(kSetTime) + "<tds:DateTimeType>" + c.type + "</tds:DateTimeType><tds:DaylightSavings>" +
                         c.daylight + "</tds:DaylightSavings>" + kSetTimeEnd;
      Result r = request<_tds__SetSystemDateAndTime>("tds:SetSystemDateAndTime", body, [&](auto *rq) {
        ASSERT_NE(rq, nullptr);
        // Codes are compared as integers because tolerated values such as 7 and -1 match no named
        // enumerator.
        EXPECT_EQ(code_of(rq->DateTimeType), c.want_type);
        EXPECT_EQ(code_of(rq->DaylightSavings), c.want_daylight);
      }, strict);
      EXPECT_EQ(r.rc, strict ? c.strict : c.tolerant) << r.response;
    }
  }
}

// The text is true in every case, so only the declared type decides the outcome. A type named
// boolean passes even when its prefix is bound to the test namespace, while xsd:int and xsd:string
// are refused although the text itself would parse.
TEST_F(Served, BooleanTypeAttribute) {
  struct Case {
    // This goes inside the start tag of DaylightSavings, so a case can bring its own namespace
    // declaration along, as the one with prefix b does.
    const char *attr;
    int error;
  } cases[] = {{"xsi:type=\"xsd:boolean\"", 0}, {"xsi:type=\"b:boolean\" xmlns:b=\"urn:test:x\"", 0},
               {"xsi:type=\"xsd:int\"", SOAP_TYPE}, {"xsi:type=\"xsd:string\"", SOAP_TYPE}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.attr);
    std::string body = std::string(kSetTime) +
                       "<tds:DateTimeType>NTP</tds:DateTimeType><tds:DaylightSavings "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" " +
                       c.attr + ">true</tds:DaylightSavings>" + kSetTimeEnd;
    Result r = request<_tds__SetSystemDateAndTime>("tds:SetSystemDateAndTime", body, [](auto *rq) {
      EXPECT_EQ(rq->DaylightSavings, xsd__boolean__true_);
    });
    EXPECT_EQ(r.rc, c.error) << r.response;
  }
}

// Enumeration names are matched with regard to case, so Soft is read and soft is refused. A
// hexadecimal number such as 0x1 is not taken as a code either.
TEST_F(Served, SetSystemFactoryDefault) {
  struct Case {
    const char *text;
    int error;
    // Used only where error is 0; the refused texts carry a filler 0.
    int code;
  } cases[] = {{"Soft", 0, tt__FactoryDefaultType__Soft}, {"Hard", 0, tt__FactoryDefaultType__Hard},
               {"Medium", SOAP_TYPE, 0},  {"soft", SOAP_TYPE, 0}, {"0x1", SOAP_TYPE, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Result r = request<_tds__SetSystemFactoryDefault>(
        "tds:SetSystemFactoryDefault",
        std::string("<tds:SetSystemFactoryDefault><tds:FactoryDefault>") + c.text +
            "</tds:FactoryDefault></tds:SetSystemFactoryDefault>",
        [&](auto *rq) {
          ASSERT_NE(rq, nullptr);
          EXPECT_EQ(code_of(rq->FactoryDefault), c.code);
        });
    EXPECT_EQ(r.rc, c.error) << r.response;
    // Only accepted requests produce the operation's response, so faults are not handed on for
    // validation.
    if (!c.error) validate_later(c.text, r.response);
  }
}

// With Soft followed by Hard, the tolerant reader keeps Soft and passes over the second element
// without an error.
TEST_F(Served, SingleValuedChildTwiceFirstWins) {
  const std::string body =
      "<tds:SetSystemFactoryDefault><tds:FactoryDefault>Soft</tds:FactoryDefault>"
      "<tds:FactoryDefault>Hard</tds:FactoryDefault></tds:SetSystemFactoryDefault>";
  Result r = request<_tds__SetSystemFactoryDefault>("tds:SetSystemFactoryDefault", body, [](auto *rq) {
    EXPECT_EQ(rq->FactoryDefault, tt__FactoryDefaultType__Soft);
  });
  EXPECT_EQ(r.rc, 0);
  // In strict mode the second one is a child no field takes.
  EXPECT_EQ(request<_tds__SetSystemFactoryDefault>("tds:SetSystemFactoryDefault", body, [](auto *) {}, true).rc,
            SOAP_TAG_MISMATCH);
}

// Repeated elements are gathered into one array even when other elements stand between them. In
// AmongOthers the unknown children are skipped together with their nested content, so the text t
// never shows up among the scopes 1, 2 and 3.
TEST_F(Served, SetScopesCollectsInDocumentOrder) {
  struct Case {
    const char *name;
    std::string children;
    std::vector<std::string> scopes;
  } cases[] = {
      {"Three", "<tds:Scopes>onvif://www.onvif.org/name/a</tds:Scopes><tds:Scopes>b</tds:Scopes><tds:Scopes>c</tds:Scopes>",
       {"onvif://www.onvif.org/name/a", "b", "c"}},
      {"AmongOthers", "<x:A xmlns:x=\"urn:test:x\"/><tds:Scopes>1</tds:Scopes><x:B xmlns:x=\"urn:test:x\"><x:C>t</x:C></x:B>"
                      "<tds:Scopes>2</tds:Scopes><tds:Other/><tds:Scopes>3</tds:Scopes>",
       {"1", "2", "3"}},
      {"EmptyText", "<tds:Scopes></tds:Scopes><tds:Scopes/>", {"", ""}},
      {"LongText", "<tds:Scopes>" + std::string(300, 's') + "</tds:Scopes>", {std::string(300, 's')}},
      {"None", "", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = request<_tds__SetScopes>("tds:SetScopes", "<tds:SetScopes>" + c.children + "</tds:SetScopes>",
                                        [&](auto *rq) {
                                          ASSERT_NE(rq, nullptr);
                                          // The size has to be a fatal check, since the loop below
                                          // indexes the array by the expected count and could
                                          // otherwise read past its end.
                                          ASSERT_EQ(rq->__sizeScopes, static_cast<int>(c.scopes.size()));
                                          // With no elements at all, the array pointer itself is
                                          // null and not a pointer to an empty block.
                                          if (c.scopes.empty()) {
                                            EXPECT_EQ(rq->Scopes, nullptr);
                                          }
                                          // The expected side is a std::string, so this compares
                                          // texts and not pointers. An empty element counts as an
                                          // entry holding an empty text.
                                          for (size_t i = 0; i < c.scopes.size(); ++i)
                                            EXPECT_EQ(rq->Scopes[i], c.scopes[i]) << i;
                                        });
    EXPECT_EQ(r.rc, 0) << r.response;
    validate_later(c.name, r.response);
  }
  // An empty list is accepted in strict mode too.
  EXPECT_EQ(request<_tds__SetScopes>("tds:SetScopes", "<tds:SetScopes/>", [](auto *) {}, true).rc, 0);
}

// Writers: each handler fills its response, the bytes are checked.
TEST_F(Served, GetDeviceInformation) {
  // This first exchange uses the default handler, so it has to come before the hook below takes
  // over the operation.
  Result full = exchange(soap12("<tds:GetDeviceInformation/>"));
  EXPECT_EQ(text_of(full.response, "tds:SerialNumber"), "0001");
  validate_later("full", full.response);

  // SerialNumber is deliberately not set, and the expected text has no element for it. The
  // manufacturer holds an ampersand and angle brackets to show that texts are escaped on the way
  // out.
  set_hook("tds:GetDeviceInformation", [](struct soap *, void *, void *rs) {
    auto *r = static_cast<_tds__GetDeviceInformationResponse *>(rs);
    r->Manufacturer = text("A&B <Cams>");
    r->Model = text("M");
    r->FirmwareVersion = text("1.2");
    r->HardwareId = text("H");
    return 0;
  });
  Result r = exchange(soap12("<tds:GetDeviceInformation/>"));
  EXPECT_EQ(r.rc, 0);
  // text_of gives the markup between the element's tags, so the comparison covers the children,
  // their order and the absence of extra ones.
  std::string resp = text_of(r.response, "tds:GetDeviceInformationResponse");
  EXPECT_EQ(resp,
            "<tds:Manufacturer>A&amp;B &lt;Cams&gt;</tds:Manufacturer><tds:Model>M</tds:Model>"
            "<tds:FirmwareVersion>1.2</tds:FirmwareVersion><tds:HardwareId>H</tds:HardwareId>");
  // Not validated: the schema requires the SerialNumber this host left out.
}

// Four answers are checked in turn: a full record, the default handler's record, one with an
// unknown enumeration code, and none at all. Each set_hook call replaces the hook before it.
TEST_F(Served, GetSystemDateAndTimeWritesEveryPart) {
  set_hook("tds:GetSystemDateAndTime", [](struct soap *soap, void *, void *rs) {
    auto *t = make<tt__SystemDateTime>(soap);
    t->DateTimeType = tt__SetDateTimeType__NTP;
    set_code(t->DaylightSavings, 5);  // any nonzero value is true
    t->TimeZone = make<tt__TimeZone>(soap);
    t->TimeZone->TZ = text("CET-1CEST,M3.5.0,M10.5.0/3");
    t->UTCDateTime = make<tt__DateTime>(soap);
    t->UTCDateTime->Time = make<tt__Time>(soap);
    *t->UTCDateTime->Time = {8, 30, 0};
    t->UTCDateTime->Date = make<tt__Date>(soap);
    *t->UTCDateTime->Date = {2024, 2, 29};
    t->LocalDateTime = make<tt__DateTime>(soap);
    t->LocalDateTime->Time = make<tt__Time>(soap);
    *t->LocalDateTime->Time = {9, 30, 0};
    // Both clocks point to the same Date record. The writer must put it out in full in each place,
    // as the expected text shows.
    t->LocalDateTime->Date = t->UTCDateTime->Date;
    t->Extension = make<tt__SystemDateTimeExtension>(soap);
    // The response is written after the hook has returned, so the pointer array is static; a plain
    // local array would be gone by then.
    static char *ext[] = {text("<x:Leap xmlns:x=\"urn:test:x\">1</x:Leap>")};
    // The count must match the number of entries in the array. The entry is ready-made XML and
    // goes out without escaping.
    t->Extension->__size = 1;
    t->Extension->__any = ext;
    static_cast<_tds__GetSystemDateAndTimeResponse *>(rs)->SystemDateAndTime = t;
    return 0;
  });
  Result r = exchange(soap12("<tds:GetSystemDateAndTime/>"));
  ASSERT_EQ(r.rc, 0) << r.response;
  std::string sdt = text_of(r.response, "tds:SystemDateAndTime");
  // Numbers are written without padding, so hour 8 appears as a single digit, and Time comes
  // before Date.
  EXPECT_EQ(sdt,
            "<tt:DateTimeType>NTP</tt:DateTimeType><tt:DaylightSavings>true</tt:DaylightSavings>"
            "<tt:TimeZone><tt:TZ>CET-1CEST,M3.5.0,M10.5.0/3</tt:TZ></tt:TimeZone>"
            "<tt:UTCDateTime><tt:Time><tt:Hour>8</tt:Hour><tt:Minute>30</tt:Minute><tt:Second>0</tt:Second></tt:Time>"
            "<tt:Date><tt:Year>2024</tt:Year><tt:Month>2</tt:Month><tt:Day>29</tt:Day></tt:Date></tt:UTCDateTime>"
            "<tt:LocalDateTime><tt:Time><tt:Hour>9</tt:Hour><tt:Minute>30</tt:Minute><tt:Second>0</tt:Second></tt:Time>"
            "<tt:Date><tt:Year>2024</tt:Year><tt:Month>2</tt:Month><tt:Day>29</tt:Day></tt:Date></tt:LocalDateTime>"
            "<tt:Extension><x:Leap xmlns:x=\"urn:test:x\">1</x:Leap></tt:Extension>");
  validate_later("every-part", r.response);

  // The default host's minimal answer, and an enumeration code outside the map.
  reset_handlers();
  Result minimal = exchange(soap12("<tds:GetSystemDateAndTime/>"));
  // The time zone, both clocks and the extension are missing from this answer, and no empty
  // elements stand in for them.
  EXPECT_EQ(text_of(minimal.response, "tds:SystemDateAndTime"),
            "<tt:DateTimeType>Manual</tt:DateTimeType><tt:DaylightSavings>false</tt:DaylightSavings>");
  set_hook("tds:GetSystemDateAndTime", [](struct soap *soap, void *, void *rs) {
    auto *t = make<tt__SystemDateTime>(soap);
    // Code 5 has no name to write, so the number itself becomes the element text.
    set_code(t->DateTimeType, 5);
    static_cast<_tds__GetSystemDateAndTimeResponse *>(rs)->SystemDateAndTime = t;
    return 0;
  });
  Result odd = exchange(soap12("<tds:GetSystemDateAndTime/>"));
  EXPECT_EQ(text_of(odd.response, "tt:DateTimeType"), "5");
  // A null record is left out.
  set_hook("tds:GetSystemDateAndTime", [](struct soap *, void *, void *) { return 0; });
  Result none = exchange(soap12("<tds:GetSystemDateAndTime/>"));
  EXPECT_EQ(text_of(none.response, "tds:GetSystemDateAndTimeResponse"), "") << none.response;
}

TEST_F(Served, GetScopesWritesEntries) {
  set_hook("tds:GetScopes", [](struct soap *soap, void *, void *rs) {
    auto *r = static_cast<_tds__GetScopesResponse *>(rs);
    r->__sizeScopes = 2;
    // Memory from soap_malloc belongs to the soap context, so it outlives the hook and needs no
    // free here. It is not cleared, which is why both entries are assigned whole.
    r->Scopes = static_cast<tt__Scope *>(soap_malloc(soap, 2 * sizeof(tt__Scope)));
    r->Scopes[0] = {tt__ScopeDefinition__Fixed, text("onvif://www.onvif.org/type/video_encoder")};
    r->Scopes[1] = {tt__ScopeDefinition__Configurable, text("onvif://www.onvif.org/name/cam")};
    return 0;
  });
  Result r = exchange(soap12("<tds:GetScopes/>"));
  EXPECT_EQ(text_of(r.response, "tds:GetScopesResponse"),
            "<tds:Scopes><tt:ScopeDef>Fixed</tt:ScopeDef><tt:ScopeItem>onvif://www.onvif.org/type/video_encoder"
            "</tt:ScopeItem></tds:Scopes><tds:Scopes><tt:ScopeDef>Configurable</tt:ScopeDef>"
            "<tt:ScopeItem>onvif://www.onvif.org/name/cam</tt:ScopeItem></tds:Scopes>");
  validate_later("two", r.response);

  // When array is false, Scopes is not set and def is not used. NullArrayWithCount claims 3
  // entries without an array, and the writer must then write nothing instead of following the
  // pointer.
  struct Case {
    const char *name;
    int size;
    bool array;
    int def;
    const char *expected;
  } cases[] = {
      {"CodeOutsideMap", 1, true, 5, "<tds:Scopes><tt:ScopeDef>5</tt:ScopeDef><tt:ScopeItem>s</tt:ScopeItem></tds:Scopes>"},
      {"NullArrayWithCount", 3, false, 0, ""},
      {"Empty", 0, false, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The hook refers to c, which lives for one pass of the loop, so the exchange has to run
    // within the same pass.
    set_hook("tds:GetScopes", [&](struct soap *soap, void *, void *rs) {
      auto *r = static_cast<_tds__GetScopesResponse *>(rs);
      r->__sizeScopes = c.size;
      if (c.array) {
        r->Scopes = make<tt__Scope>(soap);
        set_code(r->Scopes->ScopeDef, c.def);
        r->Scopes->ScopeItem = text("s");
      }
      return 0;
    });
    Result e = exchange(soap12("<tds:GetScopes/>"));
    EXPECT_EQ(e.rc, 0);
    EXPECT_EQ(text_of(e.response, "tds:GetScopesResponse"), c.expected) << e.response;
  }
}

TEST_F(Served, SystemRebootAndFirmwareUpgrade) {
  Result reboot = exchange(soap12("<tds:SystemReboot/>"));
  EXPECT_EQ(text_of(reboot.response, "tds:Message"), "Rebooting");
  validate_later("reboot", reboot.response);

  // Durations go out exactly as held, well-formed or not.
  for (const char *delay : {"PT1M30S", "P0Y0M0DT0H0M5.5S", "soon-ish"}) {
    SCOPED_TRACE(delay);
    set_hook("tds:StartFirmwareUpgrade", [&](struct soap *, void *, void *rs) {
      auto *r = static_cast<_tds__StartFirmwareUpgradeResponse *>(rs);
      r->UploadUri = text("http://192.0.2.1/upload?a=1&b=2");
      // The field is not const, hence the cast. The pointer refers to a string literal, which
      // stays valid while the response is written.
      r->UploadDelay = const_cast<char *>(delay);
      r->ExpectedDownTime = text("PT2M");
      return 0;
    });
    Result r = exchange(soap12("<tds:StartFirmwareUpgrade/>"));
    EXPECT_EQ(text_of(r.response, "tds:StartFirmwareUpgradeResponse"),
              std::string("<tds:UploadUri>http://192.0.2.1/upload?a=1&amp;b=2</tds:UploadUri><tds:UploadDelay>") + delay +
                  "</tds:UploadDelay><tds:ExpectedDownTime>PT2M</tds:ExpectedDownTime>");
    // The text soon-ish is no XML Schema duration, so its response would fail validation. The
    // comparison is by content, not by pointer.
    if (std::strcmp(delay, "soon-ish") != 0) validate_later(delay, r.response);
  }
}

TEST_F(Served, EmptyResponses) {
  for (const char *op : {"SetSystemDateAndTime", "SetSystemFactoryDefault", "SetScopes"}) {
    SCOPED_TRACE(op);
    // The request body is empty, so the operation can be told only from the URI given as the
    // second argument.
    Result r = exchange(soap12("", kRoot + "ver10/device/wsdl/" + op));
    EXPECT_EQ(r.rc, 0);
    // The response element has no content for any of these operations, even though no request
    // element was sent.
    EXPECT_EQ(text_of(r.response, std::string("tds:") + op + "Response"), "") << r.response;
    validate_later(op, r.response);
  }
}

TEST_F(Served, HandlerErrorWritesNoResponse) {
  // One operation normally returns data and the other an empty response element; neither element
  // may appear once the handler fails.
  for (const char *op : {"tds:GetDeviceInformation", "tds:SetScopes"}) {
    SCOPED_TRACE(op);
    set_hook(op, [](struct soap *soap, void *, void *) {
      // soap_receiver_fault records the reason in the context and returns SOAP_FAULT, which the
      // hook passes on as its own result.
      return soap_receiver_fault(soap, "camera busy", nullptr);
    });
    Result r = exchange(soap12(std::string("<") + op + "/>"));
    EXPECT_EQ(r.rc, SOAP_FAULT);
    EXPECT_EQ(status_of(r.response), 500) << r.response;
    // This looks for the end of a response tag's name, which catches an end tag or a start tag
    // without attributes whatever the operation is.
    EXPECT_EQ(r.response.find("Response>"), std::string::npos) << r.response;
    EXPECT_EQ(text_of(r.response, "SOAP-ENV:Text"), "camera busy");
  }
}

}  // namespace
