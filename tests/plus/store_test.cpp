// SPDX-License-Identifier: MIT
// The plus service's recorder operations: what the request readers hand to
// the handlers (the smart rule with every optional part, the cell mask's
// Base64 and its xsi:type, polylines and polygons, unbounded search tokens,
// backup-host records), what strict mode refuses, what the response writers
// put out, and the deferred results pair against the ordinary skeleton.
#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <cmath>
#include <functional>
#include <string>

#include "support/fixture.h"
#include "support/in_order.h"
#include "support/records.h"
#include "vesk/plus_store.h"

using namespace vesk_test;

namespace {

// Besides the service's prefixes the bodies need xsd and xsi, because the xsi:type on Cells uses
// both.
const std::string kNs = " xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\""
                        " xmlns:tvxt=\"http://www.onvif.org/ver10/plus/schema\""
                        " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
                        " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
const std::string kAction = kRoot + "ver10/plus/wsdl/";

std::string el(const std::string &op, const std::string &content = "") { return element("tvx:" + op, kNs, content); }

// Midnight to noon UTC. The start lies 20811 days after 1 January 1970, and 20811 times 86400 is
// 1798070400, the number that the handler checks compare with. A different span needs different
// numbers there.
const std::string kSpan = "<tvx:StartPoint>2026-12-24T00:00:00Z</tvx:StartPoint>"
                          "<tvx:EndPoint>2026-12-24T12:00:00Z</tvx:EndPoint>";
// Kept apart from kSpan so that the NoKeepAlive case can leave it out: strict reading requires it.
const std::string kKeepAlive = "<tvx:KeepAliveTime>PT30S</tvx:KeepAliveTime>";

// A search start whose filter holds `rule` as its smart rule.
std::string search_with_rule(const std::string &rule) {
  // RelationType is written because strict reading refuses a filter without it, so a refusal in
  // the cases built on this function comes from the rule passed in. With an empty rule the filter
  // has no SmartRule, which strict mode accepts. MaxMatches is not written.
  return el("StartRecordingSearch", kSpan + "<tvx:Scope><tvxt:Filter><tvxt:RelationType>And</tvxt:RelationType>" +
                                        rule + "</tvxt:Filter></tvx:Scope>" + kKeepAlive);
}
// Strict reading requires this part in a smart rule: alone it is enough, and a rule without it is
// refused. Cases about other parts add it so that it cannot be the cause of their refusal.
const std::string kTypeExtension = "<tvxt:TypeExtension/>";
// x is the index and y stays at 0.5, so points(2) gives (0, 0.5) and (1, 0.5). The check on the
// second polyline point relies on this.
std::string points(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<tt:Point x=\"" + std::to_string(i) + "\" y=\"0.5\"/>";
  return s;
}

TEST_F(Served, PlusSearchStartWithEveryPart) {
  // KeepAliveTime and MaxMatches stand before the span here, whereas search_with_rule puts
  // KeepAliveTime last. Strict mode accepts both, so children are matched by name and not by
  // position.
  const std::string body = el(
      "StartRecordingSearch",
      "<tvx:KeepAliveTime>PT1M</tvx:KeepAliveTime><tvx:MaxMatches>25</tvx:MaxMatches>" + kSpan +
          "<tvx:Scope><tvxt:IncludedSources>VideoSource_1</tvxt:IncludedSources>"
          "<tvxt:IncludedSources>VideoSource_2</tvxt:IncludedSources>"
          "<tvxt:Filter><tvxt:RecordingType>Motion</tvxt:RecordingType><tvxt:RecordingType>Alarm</tvxt:RecordingType>"
          "<tvxt:RelationType>Or</tvxt:RelationType><tvxt:SmartRule>"
          "<tvxt:Field><tvxt:Polygon>" + points(4) + "</tvxt:Polygon></tvxt:Field>"
          "<tvxt:Motion><tvxt:Columns>22</tvxt:Columns><tvxt:Rows>18</tvxt:Rows>"
          "<tvxt:Sensitivity>60</tvxt:Sensitivity><tvxt:Cells xsi:type=\"xsd:base64Binary\">AQID/w==</tvxt:Cells>"
          "<tvxt:Extension><x:Grid xmlns:x=\"urn:x\"/></tvxt:Extension></tvxt:Motion>"
          "<tvxt:Line><tvxt:Polyline>" + points(2) + "</tvxt:Polyline></tvxt:Line>"
          "<tvxt:TypeExtension><x:Kind xmlns:x=\"urn:x\">people</x:Kind></tvxt:TypeExtension>"
          "</tvxt:SmartRule></tvxt:Filter><tvxt:Extension><x:More xmlns:x=\"urn:x\"/></tvxt:Extension></tvx:Scope>");
  Result r = request<_tvx__StartRecordingSearch>(
      "tvx:StartRecordingSearch", body,
      [](auto *rq) {
        EXPECT_EQ(rq->StartPoint, 1798070400);
        // Twelve hours are 43200 seconds, which takes the start at midnight to noon.
        EXPECT_EQ(rq->EndPoint, 1798070400 + 12 * 3600);
        // MaxMatches is a pointer, so an absent limit differs from a limit of 0. The ASSERT guards
        // the dereference on the next line.
        ASSERT_NE(rq->MaxMatches, nullptr);
        EXPECT_EQ(*rq->MaxMatches, 25);
        // The duration is handed over as its text, so turning it into a time span is left to the
        // handler.
        EXPECT_STREQ(rq->KeepAliveTime, "PT1M");
        ASSERT_NE(rq->Scope, nullptr);
        ASSERT_EQ(rq->Scope->__sizeIncludedSources, 2);
        EXPECT_STREQ(rq->Scope->IncludedSources[1], "VideoSource_2");
        ASSERT_NE(rq->Scope->Extension, nullptr);
        // __size counts the literal children that the extension holds, here the one x:More
        // element.
        EXPECT_EQ(rq->Scope->Extension->__size, 1);
        const tvxt__SearchFilter *f = rq->Scope->Filter;
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->__sizeRecordingType, 2);
        EXPECT_STREQ(f->RecordingType[0], "Motion");
        EXPECT_STREQ(f->RelationType, "Or");
        const tvxt__SmartRule *s = f->SmartRule;
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->Motion, nullptr);
        EXPECT_EQ(s->Motion->Columns, 22);
        EXPECT_EQ(s->Motion->Rows, 18);
        EXPECT_EQ(s->Motion->Sensitivity, 60);
        // Eight Base64 characters of which two are padding make 2 times 3 minus 2, that is 4
        // bytes. The last one is compared with 0xff, which also needs the bytes to be unsigned: as
        // a signed char it would be -1.
        ASSERT_EQ(s->Motion->Cells.__size, 4);
        EXPECT_EQ(s->Motion->Cells.__ptr[0], 1);
        EXPECT_EQ(s->Motion->Cells.__ptr[3], 0xff);
        ASSERT_NE(s->Motion->Extension, nullptr);
        EXPECT_EQ(s->Motion->Extension->__size, 1);
        ASSERT_NE(s->Line, nullptr);
        ASSERT_NE(s->Line->Polyline, nullptr);
        ASSERT_EQ(s->Line->Polyline->__sizePoint, 2);
        // The coordinates of these points are pointers too, so x is tested before it is read. The
        // second point is used because the first one's x is 0, which would not stand out from a
        // zeroed value.
        ASSERT_NE(s->Line->Polyline->Point[1].x, nullptr);
        EXPECT_FLOAT_EQ(*s->Line->Polyline->Point[1].x, 1.0f);
        ASSERT_NE(s->Field, nullptr);
        ASSERT_NE(s->Field->Polygon, nullptr);
        EXPECT_EQ(s->Field->Polygon->__sizePoint, 4);
        ASSERT_NE(s->TypeExtension, nullptr);
        ASSERT_EQ(s->TypeExtension->__size, 1);
        // The child is held as XML text, so the check looks for a word inside it instead of
        // comparing the whole.
        EXPECT_NE(std::string(s->TypeExtension->__any[0]).find("people"), std::string::npos);
      },
      true, kAction + "StartRecordingSearch");
  EXPECT_EQ(r.rc, 0) << r.response;
}

// What each reader refuses, outside strict mode and in it (0: the handler is
// reached).
TEST_F(Served, PlusSearchStartOccurrencesAndTypes) {
  // Motion is not closed in this text: a case adds Cells or leaves it out, and then writes the
  // closing tag itself.
  const std::string motion = "<tvxt:Motion><tvxt:Columns>2</tvxt:Columns><tvxt:Rows>2</tvxt:Rows>"
                             "<tvxt:Sensitivity>1</tvxt:Sensitivity>";
  struct Case {
    const char *name;
    std::string body;
    // The error expected in each mode. Missing parts and too few points give 0 lax and SOAP_OCCURS
    // strict, while unreadable values and a wrong xsi:type give SOAP_TYPE in both. One point is
    // too few for a polyline and two are too few for a polygon; the test above passes strict with
    // two and four. On Cells, xsd:string is refused, but b:base64 passes although its prefix is
    // bound to an unrelated namespace.
    int lax, strict;
  } cases[] = {
      {"NoMaxMatches", search_with_rule(""), 0, 0},
      {"NoKeepAlive",
       el("StartRecordingSearch", kSpan + "<tvx:Scope><tvxt:Filter><tvxt:RelationType>And</tvxt:RelationType>"
                                          "</tvxt:Filter></tvx:Scope>"),
       0, SOAP_OCCURS},
      {"NoScope", el("StartRecordingSearch", kSpan + kKeepAlive), 0, SOAP_OCCURS},
      {"EmptyFilter", el("StartRecordingSearch", kSpan + "<tvx:Scope><tvxt:Filter/></tvx:Scope>" + kKeepAlive), 0,
       SOAP_OCCURS},
      {"MotionOnly", search_with_rule("<tvxt:SmartRule>" + motion + "<tvxt:Cells>AA==</tvxt:Cells></tvxt:Motion>"
                                      "</tvxt:SmartRule>"),
       0, SOAP_OCCURS},
      {"EmptySmartRule", search_with_rule("<tvxt:SmartRule/>"), 0, SOAP_OCCURS},
      {"TypeExtensionOnly", search_with_rule("<tvxt:SmartRule>" + kTypeExtension + "</tvxt:SmartRule>"), 0, 0},
      {"CellsAsString",
       search_with_rule("<tvxt:SmartRule>" + motion + "<tvxt:Cells xsi:type=\"xsd:string\">AA==</tvxt:Cells>"
                        "</tvxt:Motion>" + kTypeExtension + "</tvxt:SmartRule>"),
       SOAP_TYPE, SOAP_TYPE},
      {"CellsOtherPrefixBase64",
       search_with_rule("<tvxt:SmartRule>" + motion + "<tvxt:Cells xmlns:b=\"urn:b\" xsi:type=\"b:base64\">AA==</tvxt:Cells>"
                        "</tvxt:Motion>" + kTypeExtension + "</tvxt:SmartRule>"),
       0, 0},
      {"MotionWithoutCells", search_with_rule("<tvxt:SmartRule>" + motion + "</tvxt:Motion>" + kTypeExtension +
                                              "</tvxt:SmartRule>"),
       0, SOAP_OCCURS},
      {"PolylineOfOnePoint",
       search_with_rule("<tvxt:SmartRule><tvxt:Line><tvxt:Polyline>" + points(1) + "</tvxt:Polyline></tvxt:Line>" +
                        kTypeExtension + "</tvxt:SmartRule>"),
       0, SOAP_OCCURS},
      {"PolygonOfTwoPoints",
       search_with_rule("<tvxt:SmartRule><tvxt:Field><tvxt:Polygon>" + points(2) + "</tvxt:Polygon></tvxt:Field>" +
                        kTypeExtension + "</tvxt:SmartRule>"),
       0, SOAP_OCCURS},
      {"LineWithoutPolyline",
       search_with_rule("<tvxt:SmartRule><tvxt:Line/>" + kTypeExtension + "</tvxt:SmartRule>"), 0, SOAP_OCCURS},
      {"MaxMatchesNotANumber", el("StartRecordingSearch", kSpan + "<tvx:Scope/><tvx:MaxMatches>many</tvx:MaxMatches>" +
                                                              kKeepAlive),
       SOAP_TYPE, SOAP_TYPE},
      {"BadStartPoint",
       el("StartRecordingSearch", "<tvx:StartPoint>yesterday</tvx:StartPoint><tvx:Scope/>" + kKeepAlive),
       SOAP_TYPE, SOAP_TYPE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (bool strict : {false, true}) {
      // The lambda checks nothing, because these cases are about whether the read succeeds and not
      // about what it gives.
      Result r = request<_tvx__StartRecordingSearch>("tvx:StartRecordingSearch", c.body, [](auto *) {}, strict);
      // The error counts just when rc reports a failure; an accepted request is compared as 0.
      EXPECT_EQ(r.rc ? r.error : 0, strict ? c.strict : c.lax) << (strict ? "strict " : "lax ") << r.response;
    }
  }
}

// A Cells element without xsi:type is read as Base64; an empty one, or one
// naming an attachment the message does not carry, holds no bytes; the
// search reaches the handler with a null MaxMatches.
TEST_F(Served, PlusSearchStartCellsWithoutType) {
  struct Case {
    const char *cells;
    // The number of bytes expected. AAEC is four Base64 characters without padding, so 3 bytes,
    // and the blanks around it do not count. The empty element passes strict mode because it is
    // present, unlike a Motion with no Cells at all, which is refused.
    int size;
  } cases[] = {{"<tvxt:Cells> AAEC </tvxt:Cells>", 3}, {"<tvxt:Cells/>", 0}, {"<tvxt:Cells href=\"cid:mask\"/>", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cells);
    Result r = request<_tvx__StartRecordingSearch>(
        "tvx:StartRecordingSearch",
        search_with_rule("<tvxt:SmartRule><tvxt:Motion><tvxt:Columns>2</tvxt:Columns><tvxt:Rows>2</tvxt:Rows>"
                         "<tvxt:Sensitivity>1</tvxt:Sensitivity>" + std::string(c.cells) + "</tvxt:Motion>" +
                         kTypeExtension + "</tvxt:SmartRule>"),
        [&](auto *rq) {
          EXPECT_EQ(rq->MaxMatches, nullptr);
          const tvxt__MotionRule *m = rq->Scope->Filter->SmartRule->Motion;
          ASSERT_NE(m, nullptr);
          EXPECT_EQ(m->Cells.__size, c.size);
          // With a size of 0 there is no byte to read, so __ptr is used just for the case that has
          // three.
          if (c.size == 3) {
            EXPECT_EQ(m->Cells.__ptr[2], 2);
          }
        },
        true);
    EXPECT_EQ(r.rc, 0) << r.response;
  }
}

// Search tokens have no length bound (unlike reference tokens); the results
// request's optional parts are null when absent.
TEST_F(Served, PlusSearchTokensAreUnbounded) {
  // 300 characters is far beyond the 65 at which the VideoSourceToken of SetRecordingControl is
  // refused with SOAP_LENGTH.
  const std::string token(300, 'k');
  Result end = request<_tvx__EndRecordingSearch>(
      "tvx:EndRecordingSearch", el("EndRecordingSearch", "<tvx:SearchToken>" + token + "</tvx:SearchToken>"),
      [&](auto *rq) { EXPECT_EQ(rq->SearchToken, token); }, true);
  EXPECT_EQ(end.rc, 0) << end.response;
  Result bare = request<_tvx__GetRecordingSearchResults>(
      "tvx:GetRecordingSearchResults",
      el("GetRecordingSearchResults", "<tvx:SearchToken>" + token + "</tvx:SearchToken>"), [&](auto *rq) {
        // Comparing with a std::string compares the characters; two char pointers would be
        // compared by address.
        EXPECT_EQ(rq->SearchToken, token);
        EXPECT_EQ(rq->MinResults, nullptr);
        EXPECT_EQ(rq->MaxResults, nullptr);
        EXPECT_EQ(rq->WaitTime, nullptr);
      },
      true);
  EXPECT_EQ(bare.rc, 0) << bare.response;
  // The children come with the token last and MaxResults before MinResults. The two limits differ,
  // so a reader that mixed them up would be noticed.
  Result full = request<_tvx__GetRecordingSearchResults>(
      "tvx:GetRecordingSearchResults",
      el("GetRecordingSearchResults", "<tvx:WaitTime>PT5S</tvx:WaitTime><tvx:MaxResults>10</tvx:MaxResults>"
                                      "<tvx:MinResults>2</tvx:MinResults><tvx:SearchToken>s</tvx:SearchToken>"),
      [&](auto *rq) {
        ASSERT_NE(rq->MinResults, nullptr);
        ASSERT_NE(rq->MaxResults, nullptr);
        EXPECT_EQ(*rq->MinResults, 2);
        EXPECT_EQ(*rq->MaxResults, 10);
        EXPECT_STREQ(rq->WaitTime, "PT5S");
      });
  EXPECT_EQ(full.rc, 0) << full.response;
  // SearchToken is the one part that strict mode demands here, so a request without it is refused
  // and the empty lambda has nothing to check.
  Result missing = request<_tvx__EndRecordingSearch>("tvx:EndRecordingSearch", el("EndRecordingSearch"),
                                                     [](auto *) {}, true);
  EXPECT_EQ(missing.error, SOAP_OCCURS) << missing.response;
}

// A results response: the state always written (a code outside the map as
// its number), a result without time period or size, null type entries left
// out.
_tvx__GetRecordingSearchResultsResponse *sample_results(struct soap *soap, int state) {
  // The parts are made with the soap passed in, so callers give the one of the context that will
  // write them.
  auto *rs = make<_tvx__GetRecordingSearchResultsResponse>(soap);
  auto *list = make<tvxt__RecordingSearchResultList>(soap);
  // set_code stores a plain number in the enumeration, so a caller can ask for a state that has no
  // text, such as 7.
  set_code(list->SearchState, state);
  // The count is set by hand and must match the number of records made on the next line.
  list->__sizeResult = 2;
  list->Result = make<tvxt__RecordingSearchResult>(soap, 2);
  list->Result[0].RecordingToken = text("Recording_1");
  list->Result[0].TimePeriod = make<tvxt__TimePeriod>(soap);
  list->Result[0].TimePeriod->StartTime = 1798070400;
  list->Result[0].TimePeriod->EndTime = 1798070460;
  // The count of 2 includes the null entry in the array below. The writer has to skip it, so one
  // RecordingType element comes out.
  list->Result[0].__sizeRecordingType = 2;
  list->Result[0].RecordingType = array<char *>(soap, {text("Motion"), nullptr});
  list->Result[0].RecordingSize = value(soap, 512);
  // The second result gets nothing but its token, so its period, size and types must leave no
  // trace in the response.
  list->Result[1].RecordingToken = text("Recording_2");
  rs->ResultList = list;
  return rs;
}

TEST_F(Served, PlusSearchResultsWritten) {
  // State 2 is written as Completed, while 7 has no text and is written as the number.
  for (int state : {2, 7}) {
    SCOPED_TRACE(state);
    // The assignment in the hook copies the top record, so the response shares the ResultList
    // pointer with the sample. The list itself stays where it was made, on the soap that writes
    // the response.
    set_hook("tvx:GetRecordingSearchResults", [state](struct soap *soap, void *, void *out) {
      *static_cast<_tvx__GetRecordingSearchResultsResponse *>(out) = *sample_results(soap, state);
      return 0;
    });
    Result r = exchange(soap12(el("GetRecordingSearchResults", "<tvx:SearchToken>s</tvx:SearchToken>"),
                               kAction + "GetRecordingSearchResults"));
    ASSERT_EQ(r.rc, 0) << r.response;
    const std::string body = body_of(r.response);
    // 1798070460 is 60 seconds after the start and must come out as 00:01:00Z. Inside one expected
    // string the elements follow each other directly, so the second result shows that nothing is
    // written between its token and its closing tag.
    expect_in_order(body, {"<tvx:GetRecordingSearchResultsResponse>", "<tvx:ResultList>",
                           state == 2 ? "<tvxt:SearchState>Completed</tvxt:SearchState>"
                                      : "<tvxt:SearchState>7</tvxt:SearchState>",
                           "<tvxt:Result><tvxt:RecordingToken>Recording_1</tvxt:RecordingToken><tvxt:TimePeriod>"
                           "<tvxt:StartTime>2026-12-24T00:00:00Z</tvxt:StartTime>"
                           "<tvxt:EndTime>2026-12-24T00:01:00Z</tvxt:EndTime></tvxt:TimePeriod>"
                           "<tvxt:RecordingType>Motion</tvxt:RecordingType>"
                           "<tvxt:RecordingSize>512</tvxt:RecordingSize></tvxt:Result>",
                           "<tvxt:Result><tvxt:RecordingToken>Recording_2</tvxt:RecordingToken></tvxt:Result>",
                           "</tvx:ResultList>"});
    // The tag is searched without its closing bracket, so an empty element written for the null
    // entry would be counted too and fail the check.
    EXPECT_EQ(count(body, "<tvxt:RecordingType"), 1);
    // A state written as 7 is not a text of the enumeration, so that response is not put up for
    // validation.
    if (state == 2) validate_later("plus-search-results", r.response);
  }
  // No list at all: an empty response element.
  reset_handlers();
  // reset_handlers has removed the hook, so nothing fills in a ResultList for this exchange.
  Result none = exchange(soap12(el("GetRecordingSearchResults", "<tvx:SearchToken>s</tvx:SearchToken>")));
  ASSERT_EQ(none.rc, 0) << none.response;
  EXPECT_EQ(text_of(body_of(none.response), "tvx:GetRecordingSearchResultsResponse"), "") << none.response;
}

// The receive half reads and calls the handler and writes nothing; the send
// half then writes the same bytes the skeleton writes for that response.
TEST_F(Served, PlusSearchResultsDeferredPairMatchesTheSkeleton) {
  // This name hides the request<> helper for the rest of the test, which drives the runtime by
  // hand through Context.
  const std::string request = soap12(el("GetRecordingSearchResults", "<tvx:SearchToken>s-1</tvx:SearchToken>"
                                                                      "<tvx:WaitTime>PT10S</tvx:WaitTime>"));
  // Filled by the hook in both runs. It is cleared before the receive half so that the token from
  // the direct run cannot satisfy the check.
  std::string seen;
  set_hook("tvx:GetRecordingSearchResults", [&](struct soap *soap, void *rq, void *out) {
    seen = static_cast<_tvx__GetRecordingSearchResults *>(rq)->SearchToken;
    *static_cast<_tvx__GetRecordingSearchResultsResponse *>(out) = *sample_results(soap, 1);
    return 0;
  });
  Context direct(request);
  // The skeleton expects a message that is already opened as far as the content of its Body, so
  // the test takes those steps first, in this order. The || stops at the first step that fails,
  // and the whole is 0 if none did.
  ASSERT_EQ(direct.begin() || soap_envelope_begin_in(direct.soap) || soap_recv_header(direct.soap) ||
                soap_body_begin_in(direct.soap),
            0);
  ASSERT_EQ(soap_serve___tvx__GetRecordingSearchResults(direct.soap), 0);

  // A second context on the same text: the first one's input has been read, and the two outputs
  // must stay apart to be compared.
  Context deferred(request);
  ASSERT_EQ(deferred.begin() || soap_envelope_begin_in(deferred.soap) || soap_recv_header(deferred.soap) ||
                soap_body_begin_in(deferred.soap),
            0);
  seen.clear();
  ASSERT_EQ(soap_recv___tvx__GetRecordingSearchResults(deferred.soap), 0);
  EXPECT_EQ(seen, "s-1");
  // The hook has filled in a response by now, yet nothing has gone out.
  EXPECT_EQ(deferred.output(), "");
  // The send half is given a response of its own, with the same state 1 and the same sample values
  // that the hook used. Equal output depends on both staying alike.
  ASSERT_EQ(soap_send___tvx__GetRecordingSearchResults(deferred.soap, sample_results(deferred.soap, 1)), 0);
  EXPECT_EQ(deferred.output(), direct.output());
  // Two failures could also have equal bytes; the status shows that the matching outputs are a
  // success.
  EXPECT_EQ(status_of(deferred.output()), 200);

  // A refusing handler's code comes back from the receive half; a read error
  // reaches no handler.
  int calls = 0;
  // The comma expression counts the call first and then returns SOAP_FAULT as the handler's
  // result. This hook replaces the one above for both contexts that follow.
  set_hook("tvx:GetRecordingSearchResults", [&](struct soap *, void *, void *) { return ++calls, SOAP_FAULT; });
  Context refused(request);
  ASSERT_EQ(refused.begin() || soap_envelope_begin_in(refused.soap) || soap_recv_header(refused.soap) ||
                soap_body_begin_in(refused.soap),
            0);
  EXPECT_EQ(soap_recv___tvx__GetRecordingSearchResults(refused.soap), SOAP_FAULT);
  // "x" is not a number, so reading fails on MinResults before the handler could be called.
  Context bad(soap12(el("GetRecordingSearchResults", "<tvx:MinResults>x</tvx:MinResults>")));
  ASSERT_EQ(bad.begin() || soap_envelope_begin_in(bad.soap) || soap_recv_header(bad.soap) ||
                soap_body_begin_in(bad.soap),
            0);
  EXPECT_NE(soap_recv___tvx__GetRecordingSearchResults(bad.soap), 0);
  // The one call comes from the refused context; the bad one added none.
  EXPECT_EQ(calls, 1);
  // Joined into one string so that a single check covers both: the receive half writes no fault
  // either, and answering is left to its caller.
  EXPECT_EQ(refused.output() + bad.output(), "");
}

TEST_F(Served, PlusDisksInfo) {
  // Children of the request are skipped.
  Result r = request<_tvx__GetDisksInfo>("tvx:GetDisksInfo", el("GetDisksInfo", "<tvx:Disk>1</tvx:Disk><x/>"),
                                         [](auto *) {});
  EXPECT_EQ(r.rc, 0) << r.response;
  set_hook("tvx:GetDisksInfo", [](struct soap *soap, void *, void *out) {
    auto *rs = static_cast<_tvx__GetDisksInfoResponse *>(out);
    // The count must match the two records made on the next line. The second record sets just its
    // Manufacturer, and neither sets DiskCabinetIndex: unset numbers are still written, as 0,
    // while unset texts are left out.
    rs->__sizeDisksInfo = 2;
    rs->DisksInfo = make<tvxt__DisksInfo>(soap, 2);
    rs->DisksInfo[0].SlotIndex = 1;
    rs->DisksInfo[0].TotalCapacity = 1000;
    rs->DisksInfo[0].UsedCapacity = 250;
    rs->DisksInfo[0].Status = text("Normal");
    rs->DisksInfo[1].Manufacturer = text("Vesk");
    return 0;
  });
  Result disks = exchange(soap12(el("GetDisksInfo"), kAction + "GetDisksInfo"));
  ASSERT_EQ(disks.rc, 0) << disks.response;
  expect_in_order(body_of(disks.response),
                  {"<tvx:DisksInfo><tvxt:DiskCabinetIndex>0</tvxt:DiskCabinetIndex><tvxt:SlotIndex>1</tvxt:SlotIndex>"
                   "<tvxt:TotalCapacity>1000</tvxt:TotalCapacity><tvxt:UsedCapacity>250</tvxt:UsedCapacity>"
                   "<tvxt:Status>Normal</tvxt:Status></tvx:DisksInfo>",
                   "<tvx:DisksInfo><tvxt:DiskCabinetIndex>0</tvxt:DiskCabinetIndex><tvxt:SlotIndex>0</tvxt:SlotIndex>"
                   "<tvxt:TotalCapacity>0</tvxt:TotalCapacity><tvxt:UsedCapacity>0</tvxt:UsedCapacity>"
                   "<tvxt:Manufacturer>Vesk</tvxt:Manufacturer></tvx:DisksInfo>"});
  validate_later("plus-disks", disks.response);
}

// Required and optional parts of the recording control and backup-host
// requests, outside strict mode and in it (0: the handler is reached).
TEST_F(Served, PlusRecorderRequestOccurrences) {
  // Lacks RecordStoreType, which strict mode requires: the first case adds it and passes, the
  // second does not and is refused.
  const std::string control = "<tvxt:VideoSourceToken>VideoSource_1</tvxt:VideoSourceToken>"
                              "<tvxt:RecordingStoreEnable>true</tvxt:RecordingStoreEnable>";
  // Lacks RemoteChlID in the same way, so that one case can add it and another can go without it.
  const std::string channel = "<tvxt:HostID>3</tvxt:HostID><tvxt:ChlID>1</tvxt:ChlID><tvxt:Enable>1</tvxt:Enable>";
  struct Case {
    const char *op;
    std::string body;
    // The error expected in each mode. For strict reading a HostInfo needs OperType and nothing
    // more, and RemoveHostFromBackupServer needs HostID, for which a SerialNumber is no
    // substitute. Unreadable values fail in both modes, among them "yes" as a boolean and "IPv5"
    // as an address type inside the nested host address.
    int lax, strict;
  } cases[] = {
      {"SetRecordingControl",
       el("SetRecordingControl", "<tvx:RecordingControl>" + control +
                                     "<tvxt:RecordStoreType>Timing</tvxt:RecordStoreType></tvx:RecordingControl>"),
       0, 0},
      {"SetRecordingControl", el("SetRecordingControl", "<tvx:RecordingControl>" + control + "</tvx:RecordingControl>"),
       0, SOAP_OCCURS},
      {"SetRecordingControl", el("SetRecordingControl"), 0, SOAP_OCCURS},
      {"SetRecordingControl",
       el("SetRecordingControl", "<tvx:RecordingControl><tvxt:VideoSourceToken>" + std::string(65, 'v') +
                                     "</tvxt:VideoSourceToken></tvx:RecordingControl>"),
       SOAP_LENGTH, SOAP_LENGTH},
      {"AddHostToBackupServer", el("AddHostToBackupServer", "<tvx:HostInfo><tvxt:OperType>Add</tvxt:OperType></tvx:HostInfo>"),
       0, 0},
      {"AddHostToBackupServer", el("AddHostToBackupServer", "<tvx:HostInfo><tvxt:VMPPort>6036</tvxt:VMPPort></tvx:HostInfo>"),
       0, SOAP_OCCURS},
      {"AddHostToBackupServer", el("AddHostToBackupServer", "<tvx:HostInfo/>"), 0, SOAP_OCCURS},
      {"AddHostToBackupServer", el("AddHostToBackupServer"), 0, SOAP_OCCURS},
      {"AddHostToBackupServer",
       el("AddHostToBackupServer", "<tvx:HostInfo><tvxt:ONVIFPort>eighty</tvxt:ONVIFPort></tvx:HostInfo>"), SOAP_TYPE,
       SOAP_TYPE},
      {"AddHostToBackupServer",
       el("AddHostToBackupServer", "<tvx:HostInfo><tvxt:HostAddress><tt:Type>IPv5</tt:Type></tvxt:HostAddress>"
                                   "<tvxt:OperType>Add</tvxt:OperType></tvx:HostInfo>"),
       SOAP_TYPE, SOAP_TYPE},
      {"RemoveHostFromBackupServer", el("RemoveHostFromBackupServer", "<tvx:HostID>3</tvx:HostID>"), 0, 0},
      {"RemoveHostFromBackupServer", el("RemoveHostFromBackupServer", "<tvx:SerialNumber>N1</tvx:SerialNumber>"), 0,
       SOAP_OCCURS},
      {"ChangeHostChlInfo",
       el("ChangeHostChlInfo", "<tvx:HostChlInfo>" + channel + "<tvxt:RemoteChlID>2</tvxt:RemoteChlID></tvx:HostChlInfo>"),
       0, 0},
      {"ChangeHostChlInfo", el("ChangeHostChlInfo", "<tvx:HostChlInfo>" + channel + "</tvx:HostChlInfo>"), 0,
       SOAP_OCCURS},
      {"ChangeHostChlInfo",
       el("ChangeHostChlInfo", "<tvx:HostChlInfo><tvxt:Enable>yes</tvxt:Enable></tvx:HostChlInfo>"), SOAP_TYPE,
       SOAP_TYPE},
      {"UpdateMoveBackProgress",
       el("UpdateMoveBackProgress", "<tvx:HostID>1</tvx:HostID><tvx:Progress>0.5</tvx:Progress>"), 0, SOAP_OCCURS},
      {"UpdateMoveBackProgress",
       el("UpdateMoveBackProgress", "<tvx:HostID>1</tvx:HostID><tvx:Progress>half</tvx:Progress>"
                                    "<tvx:CurStatus>Moving</tvx:CurStatus>"),
       SOAP_TYPE, SOAP_TYPE},
      {"MoveBackComplete", el("MoveBackComplete", "<tvx:HostID>1</tvx:HostID><tvx:ChlID>2</tvx:ChlID>"), 0, SOAP_OCCURS},
      {"MoveBackComplete",
       el("MoveBackComplete", "<tvx:HostID>1</tvx:HostID><tvx:ChlID>2</tvx:ChlID>"
                              "<tvx:CompleteTime>soon</tvx:CompleteTime>"),
       SOAP_TYPE, SOAP_TYPE},
      {"SendHostStorageStatus",
       el("SendHostStorageStatus", "<tvx:HostStorageStatus><tvxt:HostID>1</tvxt:HostID></tvx:HostStorageStatus>"), 0,
       SOAP_OCCURS},
  };
  for (const Case &c : cases) {
    // The body serves as the trace text because several cases share one operation.
    SCOPED_TRACE(c.body);
    for (bool strict : {false, true}) {
      // A new count for each mode, and the hook is set again so that it counts into this one.
      int calls = 0;
      set_hook(std::string("tvx:") + c.op, [&](struct soap *, void *, void *) { return ++calls, 0; });
      Result r = exchange(soap12(c.body), {.strict = strict});
      int want = strict ? c.strict : c.lax;
      EXPECT_EQ(r.rc ? r.error : 0, want) << (strict ? "strict " : "lax ") << r.response;
      // Exactly one call when the request is accepted and none when it is refused, so a handler
      // that runs twice fails as well.
      EXPECT_EQ(calls, want == 0 ? 1 : 0);
    }
  }
}

// What the backup-host readers hand over: a host given by its operation
// alone, every channel field, the move-back values.
TEST_F(Served, PlusBackupHostRecords) {
  Result add = request<_tvx__AddHostToBackupServer>(
      "tvx:AddHostToBackupServer",
      el("AddHostToBackupServer", "<tvx:HostInfo><tvxt:OperType>Add</tvxt:OperType></tvx:HostInfo>"),
      [](auto *rq) {
        const tvxt__HostInfo *h = rq->HostInfo;
        ASSERT_NE(h, nullptr);
        EXPECT_STREQ(h->OperType, "Add");
        // Numbers that were not sent arrive as null and not as 0, so a handler can tell an absent
        // port or identifier from a zero. It must test each of them before reading it.
        EXPECT_EQ(h->HostID, nullptr);
        EXPECT_EQ(h->BackupID, nullptr);
        EXPECT_EQ(h->HostAddress, nullptr);
        EXPECT_EQ(h->VMPPort, nullptr);
        EXPECT_EQ(h->ONVIFPort, nullptr);
        EXPECT_EQ(h->SerialNumber, nullptr);
        EXPECT_EQ(h->MaxDigitalChlNum, nullptr);
        EXPECT_EQ(h->Extension, nullptr);
      },
      true, kAction + "AddHostToBackupServer");
  ASSERT_EQ(add.rc, 0) << add.response;
  // HostID is written also when the handler sets none.
  EXPECT_NE(body_of(add.response).find("<tvx:AddHostToBackupServerResponse><tvx:HostID>0</tvx:HostID>"),
            std::string::npos)
      << add.response;
  validate_later("plus-add-host", add.response);

  // The elements stand in another order than in the checks, with HostID and ChlID near the end,
  // and strict mode still takes them.
  Result change = request<_tvx__ChangeHostChlInfo>(
      "tvx:ChangeHostChlInfo",
      el("ChangeHostChlInfo",
         "<tvx:HostChlInfo><tvxt:AddType>Manual</tvxt:AddType><tvxt:Enable>1</tvxt:Enable>"
         "<tvxt:ChlAddress><tt:Type>IPv4</tt:Type><tt:IPv4Address>198.51.100.7</tt:IPv4Address></tvxt:ChlAddress>"
         "<tvxt:ChlPort>80</tvxt:ChlPort><tvxt:Username>backup</tvxt:Username><tvxt:Password>p&amp;w</tvxt:Password>"
         "<tvxt:TimeSyncEnable>false</tvxt:TimeSyncEnable><tvxt:HostID>4</tvxt:HostID><tvxt:ChlID>2</tvxt:ChlID>"
         "<tvxt:RemoteChlID>9</tvxt:RemoteChlID><tvxt:Extension><x:y xmlns:x=\"urn:x\"/></tvxt:Extension>"
         "</tvx:HostChlInfo>"),
      [](auto *rq) {
        const tvxt__HostChlInfo *c = rq->HostChlInfo;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->HostID, 4);
        EXPECT_EQ(c->ChlID, 2);
        EXPECT_EQ(c->RemoteChlID, 9);
        // The text "1" gives 1 and "false" gives 0. Enable is a plain value, while TimeSyncEnable
        // is a pointer, so an absent setting differs from false.
        EXPECT_EQ(code_of(c->Enable), 1);
        ASSERT_NE(c->ChlAddress, nullptr);
        EXPECT_STREQ(c->ChlAddress->IPv4Address, "198.51.100.7");
        ASSERT_NE(c->ChlPort, nullptr);
        EXPECT_EQ(*c->ChlPort, 80);
        EXPECT_STREQ(c->Username, "backup");
        // The entity in the body is resolved while reading, so the handler gets the three
        // characters p&w.
        EXPECT_STREQ(c->Password, "p&w");
        ASSERT_NE(c->TimeSyncEnable, nullptr);
        EXPECT_EQ(code_of(*c->TimeSyncEnable), 0);
        EXPECT_STREQ(c->AddType, "Manual");
        // The body writes no ChlName, so the member stays null in strict mode too.
        EXPECT_EQ(c->ChlName, nullptr);
        ASSERT_NE(c->Extension, nullptr);
        EXPECT_EQ(c->Extension->__size, 1);
      },
      true);
  EXPECT_EQ(change.rc, 0) << change.response;

  Result progress = request<_tvx__UpdateMoveBackProgress>(
      "tvx:UpdateMoveBackProgress",
      el("UpdateMoveBackProgress",
         "<tvx:HostID>4</tvx:HostID><tvx:Progress>0.375</tvx:Progress><tvx:CurStatus>Moving</tvx:CurStatus>"),
      [](auto *rq) {
        EXPECT_EQ(rq->HostID, 4);
        // 0.375 is three eighths, which a float holds exactly.
        EXPECT_FLOAT_EQ(rq->Progress, 0.375f);
        EXPECT_STREQ(rq->CurStatus, "Moving");
      },
      true);
  EXPECT_EQ(progress.rc, 0) << progress.response;

  Result complete = request<_tvx__MoveBackComplete>(
      "tvx:MoveBackComplete",
      el("MoveBackComplete", "<tvx:CompleteTime>2026-12-24T01:00:00+01:00</tvx:CompleteTime>"
                             "<tvx:ChlID>2</tvx:ChlID><tvx:HostID>4</tvx:HostID>"),
      [](auto *rq) {
        // 01:00 at an offset of +01:00 is midnight UTC, so the value equals the start of kSpan. A
        // reader that dropped the offset would give 3600 more, 1798074000.
        EXPECT_EQ(rq->CompleteTime, 1798070400);
        EXPECT_EQ(rq->ChlID, 2);
      },
      true);
  EXPECT_EQ(complete.rc, 0) << complete.response;
}

// Each recorder operation, with its SOAP action and without, reaches its own
// handler and answers with its response element, valid against the schema.
TEST_F(Served, PlusRecorderOperationsDispatch) {
  struct Case {
    const char *op;
    // Contents that pass strict reading, since the exchanges below are strict. The empty Scope is
    // enough: the element has to be there, but it needs no children.
    std::string content;
  } cases[] = {
      {"StartRecordingSearch", kSpan + "<tvx:Scope/>" + kKeepAlive},
      {"EndRecordingSearch", "<tvx:SearchToken>s</tvx:SearchToken>"},
      {"GetRecordingSearchResults", "<tvx:SearchToken>s</tvx:SearchToken>"},
      {"GetDisksInfo", ""},
      {"AddHostToBackupServer", "<tvx:HostInfo><tvxt:OperType>Add</tvxt:OperType></tvx:HostInfo>"},
      {"RemoveHostFromBackupServer", "<tvx:HostID>1</tvx:HostID>"},
      {"ChangeHostChlInfo", "<tvx:HostChlInfo><tvxt:HostID>1</tvxt:HostID><tvxt:ChlID>1</tvxt:ChlID>"
                            "<tvxt:RemoteChlID>1</tvxt:RemoteChlID><tvxt:Enable>true</tvxt:Enable></tvx:HostChlInfo>"},
      {"UpdateMoveBackProgress",
       "<tvx:HostID>1</tvx:HostID><tvx:Progress>1</tvx:Progress><tvx:CurStatus>Done</tvx:CurStatus>"},
      {"MoveBackComplete", "<tvx:HostID>1</tvx:HostID><tvx:ChlID>1</tvx:ChlID>"
                           "<tvx:CompleteTime>2026-12-24T00:00:00Z</tvx:CompleteTime>"},
      {"SendHostStorageStatus", "<tvx:HostStorageStatus><tvxt:HostID>1</tvxt:HostID>"
                                "<tvxt:StorageStatus>Full</tvxt:StorageStatus></tvx:HostStorageStatus>"},
      {"SetRecordingControl", "<tvx:RecordingControl><tvxt:VideoSourceToken>V</tvxt:VideoSourceToken>"
                              "<tvxt:RecordStoreType>Timing</tvxt:RecordStoreType>"
                              "<tvxt:RecordingStoreEnable>false</tvxt:RecordingStoreEnable></tvx:RecordingControl>"},
  };
  // Gives the search response a SearchToken. No other operation gets a hook in this test.
  set_hook("tvx:StartRecordingSearch", [](struct soap *, void *, void *out) {
    static_cast<_tvx__StartRecordingSearchResponse *>(out)->SearchToken = text("Search_1");
    return 0;
  });
  for (const Case &c : cases) {
    for (bool with_action : {true, false}) {
      SCOPED_TRACE(std::string(c.op) + (with_action ? " with action" : " without action"));
      // Cleared before each exchange: the second pass repeats the same operation, so a value left
      // from the first would satisfy the check even if nothing was dispatched.
      last_operation.clear();
      // With an action the operation is chosen by it; the empty string stands for no action, and
      // then the element in the body decides.
      Result r = exchange(soap12(el(c.op, c.content), with_action ? kAction + c.op : ""), {.strict = true});
      ASSERT_EQ(r.rc, 0) << r.response;
      EXPECT_EQ(last_operation, std::string("tvx:") + c.op);
      // The tag is searched without its closing bracket, so a response element that is empty or
      // carries attributes matches too.
      EXPECT_NE(body_of(r.response).find("<tvx:" + std::string(c.op) + "Response"), std::string::npos);
      // The suffix gives the two responses of one operation different names.
      validate_later(std::string("plus-") + c.op + (with_action ? "-action" : ""), r.response);
    }
  }
}

}  // namespace
