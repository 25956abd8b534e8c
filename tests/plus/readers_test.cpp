// SPDX-License-Identifier: MIT
// What the plus request readers hand to the handlers: enumeration texts and
// numbers, what strict mode refuses (short polygons, missing areas, tokens
// and names), optional tokens left null, literal extension elements of the
// encoder configuration, the length bounds, and the relay request's own
// element name.
#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/fixture.h"
#include "support/records.h"
#include "vesk/plus.h"

using namespace vesk_test;

namespace {

// The prefixes that the bodies below use, given to element() by el() as one string. Each
// declaration starts with a space, so the adjacent literals join into separate attributes; without
// it two of them would run together.
const std::string kNs = " xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\""
                        " xmlns:tvxt=\"http://www.onvif.org/ver10/plus/schema\""
                        " xmlns:tt=\"http://www.onvif.org/ver10/schema\"";
const std::string kPlusAction = kRoot + "ver10/plus/wsdl/";
const std::string kProfile = "<tvx:ProfileToken>Profile_1</tvx:ProfileToken>";
const std::string kTrack = "<tvx:TrackToken>Track_1</tvx:TrackToken>";

std::string el(const std::string &op, const std::string &content = "") { return element("tvx:" + op, kNs, content); }

// Writes n points at (10i, i squared): points(3) gives (0,0), (10,1) and (20,4), which do not lie
// on one line. For 0 the result is an empty string.
std::string points(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<tt:Point x=\"" + std::to_string(10 * i) + "\" y=\"" + std::to_string(i * i) + "\"/>";
  return s;
}
// Builds a mask with n points. attrs goes straight after the element name, so it must be empty or
// begin with a space; passing "" is how MaskNoTokenStrict leaves the token off. No Type is
// written, which is why the handler check further down finds it null.
std::string mask(int n, const std::string &attrs = " token=\"M1\"") {
  return "<tvx:PrivacyMask" + attrs +
         "><tvxt:VideoSourceConfigurationToken>VideoSourceConfig_1</tvxt:VideoSourceConfigurationToken>"
         "<tvxt:MaskArea>" + points(n) + "</tvxt:MaskArea></tvx:PrivacyMask>";
}
// "Verctors" is the name the reader knows, and the record's member is spelled the same way. The
// cases that write "Vectors" rely on that name being unknown, so a changed spelling here would
// turn an accepted area into a misnamed one. Center is left out.
const std::string kArea =
    "<tvx:Verctors><tvxt:LeftupPoint x=\"-0.5\" y=\"0.5\"/><tvxt:RightDownPoint x=\"0.25\" y=\"-0.5\"/></tvx:Verctors>";

// The operation, its request body, strict mode, and what the read gives: the
// runtime's error (0: the handler runs) and, when it runs, the code or
// presence the handler sees (checked by `check`).
struct ReadCase {
  const char *name;
  // Used twice: el() makes the request element from it, and with "tvx:" in front it is the key
  // under which the hook is set.
  const char *operation;
  std::string content;
  bool strict;
  int error;
};

TEST_F(Served, PlusReadersAcceptAndRefuse) {
  // Several cases differ from a neighbour in one thing, so a changed result points at one rule. An
  // Operation of 5 passes lax and fails strict with SOAP_TYPE. Pause is refused for
  // OperateTrackRecord even lax, because a text that the enumeration lacks is an error there too.
  // Two polygon points pass lax and fail strict, while three pass strict. A ProfileToken of 64
  // characters passes strict and one of 65 fails even lax, whereas a VideoSourceToken of 300
  // passes.
  const ReadCase cases[] = {
      {"TrackPause", "OperateTrack", kProfile + kTrack + "<tvx:Operation>Pause</tvx:Operation>", true, 0},
      {"TrackNumberLax", "OperateTrack", kProfile + kTrack + "<tvx:Operation>5</tvx:Operation>", false, 0},
      {"TrackNumberStrict", "OperateTrack", kProfile + kTrack + "<tvx:Operation>5</tvx:Operation>", true, SOAP_TYPE},
      {"RecordPause", "OperateTrackRecord", kProfile + kTrack + "<tvx:Operation>Pause</tvx:Operation>", false,
       SOAP_TYPE},
      {"RecordStop", "OperateTrackRecord", kProfile + kTrack + "<tvx:Operation>Stop</tvx:Operation>", true, 0},
      {"MaskTwoPointsLax", "CreatePrivacyMask", mask(2), false, 0},
      {"MaskTwoPointsStrict", "CreatePrivacyMask", mask(2), true, SOAP_OCCURS},
      {"MaskThreePointsStrict", "SetPrivacyMask", mask(3), true, 0},
      {"MaskNoTokenStrict", "SetPrivacyMask", mask(3, ""), true, SOAP_REQUIRED},
      {"MasksNoTokenStrict", "GetPrivacyMasks", "", true, 0},
      {"AreaStrict", "OperatePtzArea", kProfile + "<tvx:Operation>PtzAreaOut</tvx:Operation>" + kArea, true, 0},
      {"AreaMisnamedLax", "OperatePtzArea",
       kProfile + "<tvx:Operation>PtzAreaIn</tvx:Operation><tvx:Vectors><tvxt:LeftupPoint x=\"0\" y=\"0\"/></tvx:Vectors>",
       false, 0},
      // Strict reading refuses the unknown element itself, before it would
      // miss the area.
      {"AreaMisnamedStrict", "OperatePtzArea",
       kProfile + "<tvx:Operation>PtzAreaIn</tvx:Operation><tvx:Vectors><tvxt:LeftupPoint x=\"0\" y=\"0\"/></tvx:Vectors>",
       true, SOAP_TAG_MISMATCH},
      {"AreaMissingStrict", "OperatePtzArea", kProfile + "<tvx:Operation>PtzAreaIn</tvx:Operation>", true, SOAP_OCCURS},
      {"ProfileToken65", "GetTracks", "<tvx:ProfileToken>" + std::string(65, 'p') + "</tvx:ProfileToken>", false,
       SOAP_LENGTH},
      {"ProfileToken64", "GetTracks", "<tvx:ProfileToken>" + std::string(64, 'p') + "</tvx:ProfileToken>", true, 0},
      {"InputSourceUnbounded", "GetDigitalInputs",
       "<tvx:VideoSourceToken>" + std::string(300, 'v') + "</tvx:VideoSourceToken>", true, 0},
      {"OptionsNoTokensStrict", "GetVideoEncoderConfigurationOptions", "", true, 0},
      {"SetEncoderEmptyStrict", "SetVideoEncoderConfiguration", "", true, SOAP_OCCURS},
      {"SetEncoderEmptyLax", "SetVideoEncoderConfiguration", "", false, 0},
  };
  for (const ReadCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop so that it starts false for each case. The hook holds it by
    // reference, so the hook has to be set anew in each pass as well.
    bool called = false;
    set_hook(std::string("tvx:") + c.operation, [&](struct soap *, void *, void *) {
      called = true;
      return 0;
    });
    // No action is given here, so the operation is found from the element in the body.
    Result r = exchange(soap12(el(c.operation, c.content)), {.strict = c.strict});
    EXPECT_EQ(r.error, c.error) << r.response;
    // Checked apart from the error: a refused request must not have reached the handler, and an
    // error of 0 without a call fails as well.
    EXPECT_EQ(called, c.error == 0);
  }
}

TEST_F(Served, PlusReadersGiveTheCodesAndNulls) {
  // The lambda's checks run inside the handler, on the record that the reader filled. Unless true
  // is passed after the lambda the read is lax, which the number used as Operation in the next
  // request depends on.
  Result r = request<_tvx__OperateTrack>(
      "tvx:OperateTrack", el("OperateTrack", kProfile + kTrack + "<tvx:Operation>Pause</tvx:Operation>"), [](auto *rq) {
        EXPECT_STREQ(rq->ProfileToken, "Profile_1");
        EXPECT_STREQ(rq->TrackToken, "Track_1");
        EXPECT_EQ(code_of(rq->Operation), tvxt__PTZTrackOperation__Pause);
      });
  EXPECT_EQ(r.rc, 0);
  r = request<_tvx__OperateTrack>("tvx:OperateTrack",
                                  el("OperateTrack", kProfile + kTrack + "<tvx:Operation>5</tvx:Operation>"),
                                  [](auto *rq) { EXPECT_EQ(code_of(rq->Operation), 5); });
  EXPECT_EQ(r.rc, 0);
  r = request<_tvx__CreatePrivacyMask>("tvx:CreatePrivacyMask", el("CreatePrivacyMask", mask(2)), [](auto *rq) {
    // When an ASSERT fails here it leaves just the lambda, not the test. That is enough to keep
    // the lines after it from following a null pointer.
    ASSERT_NE(rq->PrivacyMask, nullptr);
    ASSERT_NE(rq->PrivacyMask->MaskArea, nullptr);
    // Lax reading neither refuses nor fills up the short polygon: the handler gets the count 2 and
    // has to judge for itself whether the mask is usable.
    EXPECT_EQ(rq->PrivacyMask->MaskArea->__sizePoint, 2);
    ASSERT_NE(rq->PrivacyMask->VideoSourceConfigurationToken, nullptr);
    EXPECT_STREQ(rq->PrivacyMask->VideoSourceConfigurationToken->__item, "VideoSourceConfig_1");
    EXPECT_EQ(rq->PrivacyMask->Type, nullptr);
  });
  EXPECT_EQ(r.rc, 0);
  // An absent optional token is a null pointer, not an empty string, in strict mode too, so a
  // handler must test it before comparing.
  r = request<_tvx__GetPrivacyMasks>("tvx:GetPrivacyMasks", el("GetPrivacyMasks"),
                                     [](auto *rq) { EXPECT_EQ(rq->ConfigurationToken, nullptr); }, true);
  EXPECT_EQ(r.rc, 0);
  // A misnamed area is skipped: the handler sees none.
  r = request<_tvx__OperatePtzArea>(
      "tvx:OperatePtzArea",
      el("OperatePtzArea", kProfile + "<tvx:Operation>PtzAreaOut</tvx:Operation><tvx:Vectors/>"), [](auto *rq) {
        EXPECT_EQ(code_of(rq->Operation), tvxt__OperateArea__PtzAreaOut);
        EXPECT_EQ(rq->Verctors, nullptr);
      });
  EXPECT_EQ(r.rc, 0);
  r = request<_tvx__OperatePtzArea>(
      "tvx:OperatePtzArea", el("OperatePtzArea", kProfile + "<tvx:Operation>PtzAreaIn</tvx:Operation>" + kArea),
      [](auto *rq) {
        ASSERT_NE(rq->Verctors, nullptr);
        ASSERT_NE(rq->Verctors->LeftupPoint, nullptr);
        ASSERT_NE(rq->Verctors->RightDownPoint, nullptr);
        EXPECT_FLOAT_EQ(rq->Verctors->RightDownPoint->x, 0.25f);
        // kArea writes both corners but no Center. Strict mode accepts that, and the member stays
        // null.
        EXPECT_EQ(rq->Verctors->Center, nullptr);
      },
      true);
  EXPECT_EQ(r.rc, 0);
  r = request<_tvx__GetVideoEncoderConfigurationOptions>(
      "tvx:GetVideoEncoderConfigurationOptions", el("GetVideoEncoderConfigurationOptions"),
      [](auto *rq) {
        EXPECT_EQ(rq->ProfileToken, nullptr);
        EXPECT_EQ(rq->ConfigurationToken, nullptr);
      },
      true);
  EXPECT_EQ(r.rc, 0);
}

// With a token attribute these two elements are enough for a strict read, as NoEncoding shows.
// Cases that append one more element to them therefore get their result from that element.
const std::string kEncoder = "<tvxt:Name>Main</tvxt:Name><tvxt:UseCount>2</tvxt:UseCount>";

TEST_F(Served, PlusEncoderConfigurationReading) {
  struct Case {
    const char *name;
    std::string attrs, content;
    bool strict;
    int error;
    // Code 0 is H265, so 0 could not stand for a missing Encoding. For refused cases the value
    // plays no part, because it is compared inside the handler.
    int encoding;  // -1: none
  };
  // SVAC reads as 1 and H265 as 0. H264 is not in this enumeration and fails even lax, while the
  // number 7 passes lax and fails strict. A missing token passes lax and fails strict. A Name of
  // 65 characters, or text where UseCount or Smoothy needs a number, fails without strict mode.
  const Case cases[] = {
      {"Svac", " token=\"E1\"", kEncoder + "<tvxt:Encoding>SVAC</tvxt:Encoding>", true, 0, 1},
      {"H265", " token=\"E1\"", kEncoder + "<tvxt:Encoding>H265</tvxt:Encoding>", true, 0, 0},
      {"H264", " token=\"E1\"", kEncoder + "<tvxt:Encoding>H264</tvxt:Encoding>", false, SOAP_TYPE, -1},
      {"NumberLax", " token=\"E1\"", kEncoder + "<tvxt:Encoding>7</tvxt:Encoding>", false, 0, 7},
      {"NumberStrict", " token=\"E1\"", kEncoder + "<tvxt:Encoding>7</tvxt:Encoding>", true, SOAP_TYPE, -1},
      {"NoEncoding", " token=\"E1\"", kEncoder, true, 0, -1},
      {"NoTokenLax", "", kEncoder, false, 0, -1},
      {"NoTokenStrict", "", kEncoder, true, SOAP_REQUIRED, -1},
      {"NoNameStrict", " token=\"E1\"", "<tvxt:UseCount>2</tvxt:UseCount>", true, SOAP_OCCURS, -1},
      {"Name65", " token=\"E1\"", "<tvxt:Name>" + std::string(65, 'n') + "</tvxt:Name>", false, SOAP_LENGTH, -1},
      {"UseCountText", " token=\"E1\"", "<tvxt:Name>N</tvxt:Name><tvxt:UseCount>two</tvxt:UseCount>", false,
       SOAP_TYPE, -1},
      {"SmoothyText", " token=\"E1\"", kEncoder + "<tvxt:Smoothy>soft</tvxt:Smoothy>", false, SOAP_TYPE, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = request<_tvx__SetVideoEncoderConfiguration>(
        "tvx:SetVideoEncoderConfiguration",
        el("SetVideoEncoderConfiguration", "<tvx:Configuration" + c.attrs + ">" + c.content + "</tvx:Configuration>"),
        [&](auto *rq) {
          ASSERT_NE(rq->Configuration, nullptr);
          const tvxt__VideoEncoderConfiguration *e = rq->Configuration;
          if (c.attrs.empty()) {
            EXPECT_EQ(e->token, nullptr);
          } else {
            EXPECT_STREQ(e->token, "E1");
          }
          if (c.encoding < 0) {
            EXPECT_EQ(e->Encoding, nullptr);
          } else {
            ASSERT_NE(e->Encoding, nullptr);
            EXPECT_EQ(code_of(*e->Encoding), c.encoding);
          }
        },
        c.strict);
    EXPECT_EQ(r.error, c.error) << r.response;
  }
}

// An unlisted child of the configuration is held as literal XML, and the
// same record written back carries it verbatim.
TEST_F(Served, PlusEncoderExtensionElementsComeBackVerbatim) {
  // The element declares its own prefix, so its text is complete when it is taken out of one
  // message and put into another.
  const std::string extra = "<x:Profile xmlns:x=\"urn:test:x\" level=\"4.1\">High</x:Profile>";
  struct tvxt__VideoEncoderConfiguration *held = nullptr;
  set_hook("tvx:SetVideoEncoderConfiguration", [&](struct soap *soap, void *rq, void *) {
    auto *e = static_cast<_tvx__SetVideoEncoderConfiguration *>(rq)->Configuration;
    // EXPECT_NE with a separate return stands in for ASSERT_NE, because the lambda returns an int
    // and a gtest ASSERT needs a function that returns void.
    EXPECT_NE(e, nullptr);
    if (!e) return 0;
    // Just the unlisted child is counted: Name and UseCount go to their own members.
    EXPECT_EQ(e->__size, 1);
    // Keep a copy beyond the message, as a host keeps what it was set to.
    held = new tvxt__VideoEncoderConfiguration{};
    // The strings come from strdup, the array from new[] and the record from new, so the end of
    // the test must release them with free, delete[] and delete. Members that are not copied stay
    // null from the value initialisation.
    held->token = strdup(e->token);
    held->Name = strdup(e->Name);
    held->UseCount = e->UseCount;
    held->__size = e->__size;
    held->__any = new char *[1]{strdup(e->__any[0])};
    (void)soap;
    return 0;
  });
  Result set = exchange(soap12(el("SetVideoEncoderConfiguration",
                                  "<tvx:Configuration token=\"E1\">" + kEncoder + extra + "</tvx:Configuration>")));
  ASSERT_EQ(set.rc, 0) << set.response;
  ASSERT_NE(held, nullptr);
  set_hook("tvx:GetVideoEncoderConfiguration", [&](struct soap *, void *, void *rs) {
    // The response borrows the record and the test still owns it. It must stay alive until
    // exchange() has written the response, so it is released after that.
    static_cast<_tvx__GetVideoEncoderConfigurationResponse *>(rs)->Configuration = held;
    return 0;
  });
  Result get = exchange(soap12(el("GetVideoEncoderConfiguration", "<tvx:ConfigurationToken>E1</tvx:ConfigurationToken>")));
  EXPECT_EQ(get.rc, 0) << get.response;
  // The searched text joins the UseCount element, the extension and the closing tag. It is not
  // found if the writer puts the extension earlier, adds white space or changes a character of it.
  EXPECT_NE(get.response.find("<tvxt:UseCount>2</tvxt:UseCount>" + extra + "</tvx:Configuration>"), std::string::npos)
      << get.response;
  validate_later("PlusEncoderExtension", get.response);
  free(held->token);
  free(held->Name);
  free(held->__any[0]);
  delete[] held->__any;
  delete held;
}

// The relay operation's request element is "tvx:GetRelayOutputsRequest";
// "tvx:GetRelayOutputs" is no operation's element.
TEST_F(Served, PlusRelayRequestElement) {
  // The hook's key is the operation's name, while el() gets the element name with its "Request"
  // suffix. The response element is again named without that suffix.
  Result r = request<_tvx__GetRelayOutputsRequest>(
      "tvx:GetRelayOutputs",
      el("GetRelayOutputsRequest", "<tvx:VideoSourceToken>VideoSource_1</tvx:VideoSourceToken>"),
      [](auto *rq) { EXPECT_STREQ(rq->VideoSourceToken, "VideoSource_1"); });
  EXPECT_EQ(r.rc, 0) << r.response;
  EXPECT_NE(r.response.find("<tvx:GetRelayOutputsResponse"), std::string::npos) << r.response;
  bool called = false;
  // One flag serves both exchanges below, and neither of them may set it.
  set_hook("tvx:GetRelayOutputs", [&](struct soap *, void *, void *) {
    called = true;
    return 0;
  });
  Result bare = exchange(soap12(el("GetRelayOutputs")));
  EXPECT_EQ(bare.error, SOAP_NO_METHOD) << bare.response;
  EXPECT_FALSE(called);
  // With the action, the action decides, and the element must still be the
  // operation's own.
  Result acted = exchange(soap12(el("GetRelayOutputs"), kPlusAction + "GetRelayOutputs"));
  // The code itself is left open: what counts is that the request fails and that the handler,
  // though named by the action, is not called.
  EXPECT_NE(acted.error, 0) << acted.response;
  EXPECT_FALSE(called);
}

}  // namespace
