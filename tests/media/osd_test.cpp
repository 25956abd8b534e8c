// SPDX-License-Identifier: MIT
// On-screen display: the OSD configuration reader (text and image variants,
// strict checks), the request extension elements, and the writer giving back
// what the reader took.
#include "media/media_test.h"

using namespace vesk_test;
using namespace media_test;

namespace {

// Feeds OSD configurations to the request reader and inspects the records a handler receives, then
// has the writer send them back for comparison. Most cases start from the two sample texts and cut
// or splice them, so each differs from a good request in one respect. The same requests are served
// strictly and laxly to separate what is refused from what is let through. The last test carries a
// record from a CreateOSD hook to a GetOSD hook over one connection and expects the same text
// again, so element order and tag style in the samples matter.
const std::string kText =
    "<tt:VideoSourceConfigurationToken>VSC_1</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type>"
    "<tt:Position><tt:Type>Custom</tt:Type><tt:Pos x=\"0.25\" y=\"-0.5\"></tt:Pos></tt:Position>"
    "<tt:TextString><tt:Type>Plain</tt:Type><tt:DateFormat>MM/dd/yyyy</tt:DateFormat><tt:FontSize>24</tt:FontSize>"
    "<tt:FontColor Transparent=\"50\"><tt:Color X=\"16\" Y=\"128\" Z=\"128\"></tt:Color></tt:FontColor>"
    "<tt:BackgroundColor><tt:Color X=\"235\" Y=\"128\" Z=\"128\" Colorspace=\"http://www.onvif.org/ver10/colorspace/YCbCr\"></tt:Color>"
    "</tt:BackgroundColor><tt:PlainText>Gate 3</tt:PlainText></tt:TextString>";
// The first tt:Type here is the OSD's own and the second belongs to Position. Tests that search
// for the first "<tt:Type>" depend on this order.
const std::string kImage =
    "<tt:VideoSourceConfigurationToken>VSC_1</tt:VideoSourceConfigurationToken><tt:Type>Image</tt:Type>"
    "<tt:Position><tt:Type>LowerRight</tt:Type></tt:Position>"
    "<tt:Image><tt:ImgPath>http://camera.local/logo.png</tt:ImgPath></tt:Image>";

// The attribute text brings its own leading space because it is joined directly to the tag name.
// An empty string therefore gives a plain "<trt:OSD>" without a token.
std::string create(const std::string &children, const std::string &attrs = " token=\"OSD_9\"",
                   const std::string &after = "") {
  return "<trt:CreateOSD" + kTrt + "><trt:OSD" + attrs + ">" + children + "</trt:OSD>" + after + "</trt:CreateOSD>";
}

// Serve a request and hand the request record the handler got to inspect.
template <typename Req>
Result serve(const char *operation, const std::string &body, bool strict, std::function<void(Req *)> inspect) {
  // Req has to be named at the call, because a lambda gives the compiler nothing to deduce it
  // from. It must be the record type of the named operation. An ASSERT inside the inspector leaves
  // only the lambda, so callers still check the result afterwards.
  return vesk_test::request<Req>(operation, body, inspect, strict);
}

// Adds nothing to the base; it gives the OSD tests a suite name of their own.
class MediaOsd : public MediaServed {};

TEST_F(MediaOsd, TextVariantIsReadWhole) {
  Result r = serve<_trt__CreateOSD>("trt:CreateOSD", create(kText), true, [](_trt__CreateOSD *rq) {
    // The null checks before a dereference are ASSERTs, so a missing record ends the inspection
    // with a message instead of a crash.
    ASSERT_NE(rq->OSD, nullptr);
    const tt__OSDConfiguration &o = *rq->OSD;
    EXPECT_STREQ(o.token, "OSD_9");
    ASSERT_NE(o.VideoSourceConfigurationToken, nullptr);
    EXPECT_STREQ(o.VideoSourceConfigurationToken->__item, "VSC_1");
    EXPECT_EQ(o.Type, tt__OSDType__Text);
    ASSERT_NE(o.Position, nullptr);
    // The position type is kept as text, while the OSD type above is an enum, so the two need
    // different comparisons.
    EXPECT_STREQ(o.Position->Type, "Custom");
    ASSERT_NE(o.Position->Pos, nullptr);
    ASSERT_NE(o.Position->Pos->x, nullptr);
    // Coordinates are pointers because the attributes may be absent. 0.25 and -0.5 have exact
    // binary values, so parsing adds no rounding of its own.
    EXPECT_FLOAT_EQ(*o.Position->Pos->x, 0.25f);
    EXPECT_FLOAT_EQ(*o.Position->Pos->y, -0.5f);
    EXPECT_EQ(o.Image, nullptr);
    ASSERT_NE(o.TextString, nullptr);
    const tt__OSDTextConfiguration &t = *o.TextString;
    EXPECT_STREQ(t.Type, "Plain");
    EXPECT_STREQ(t.DateFormat, "MM/dd/yyyy");
    // The sample has a DateFormat but no TimeFormat; an absent optional element must stay null
    // rather than become an empty string.
    EXPECT_EQ(t.TimeFormat, nullptr);
    ASSERT_NE(t.FontSize, nullptr);
    EXPECT_EQ(*t.FontSize, 24);
    ASSERT_NE(t.FontColor, nullptr);
    ASSERT_NE(t.FontColor->Transparent, nullptr);
    EXPECT_EQ(*t.FontColor->Transparent, 50);
    ASSERT_NE(t.FontColor->Color, nullptr);
    EXPECT_FLOAT_EQ(t.FontColor->Color->X, 16);
    EXPECT_FLOAT_EQ(t.FontColor->Color->Y, 128);
    EXPECT_FLOAT_EQ(t.FontColor->Color->Z, 128);
    // The font colour has no Colorspace and the background colour has one, so both outcomes of the
    // optional attribute are covered, as they are for Transparent.
    EXPECT_EQ(t.FontColor->Color->Colorspace, nullptr);
    ASSERT_NE(t.BackgroundColor, nullptr);
    EXPECT_EQ(t.BackgroundColor->Transparent, nullptr);
    EXPECT_STREQ(t.BackgroundColor->Color->Colorspace, "http://www.onvif.org/ver10/colorspace/YCbCr");
    EXPECT_STREQ(t.PlainText, "Gate 3");
  });
  EXPECT_EQ(r.rc, 0) << r.response;
}

TEST_F(MediaOsd, ImageVariantIsRead) {
  Result r = serve<_trt__SetOSD>("trt:SetOSD",
                                 "<trt:SetOSD" + kTrt + "><trt:OSD token=\"OSD_2\">" + kImage + "</trt:OSD></trt:SetOSD>",
                                 true, [](_trt__SetOSD *rq) {
                                   ASSERT_NE(rq->OSD, nullptr);
                                   EXPECT_EQ(rq->OSD->Type, tt__OSDType__Image);
                                   EXPECT_EQ(rq->OSD->TextString, nullptr);
                                   ASSERT_NE(rq->OSD->Image, nullptr);
                                   EXPECT_STREQ(rq->OSD->Image->ImgPath, "http://camera.local/logo.png");
                                   EXPECT_STREQ(rq->OSD->Position->Type, "LowerRight");
                                   // LowerRight comes without coordinates, so the Pos record must
                                   // not be created at all.
                                   EXPECT_EQ(rq->OSD->Position->Pos, nullptr);
                                 });
  EXPECT_EQ(r.rc, 0) << r.response;
}

// The reader knows the type by its word. The number 5 in its place gives SOAP_TYPE in strict mode,
// while lax mode stores the 5 unchanged and still calls the handler.
TEST_F(MediaOsd, TypeCodesAndMissingToken) {
  // The numeric rows keep everything before the first "<tt:Type>", insert the number, and continue
  // 10 characters after the start of "</tt:Type>", which is the length of that closing tag. The
  // position's own type is left alone.
  struct Case {
    const char *name;
    std::string body;
    bool strict;
    int error;
    int type;
    bool token;
  } cases[] = {
      {"ImageText", create(kImage), true, 0, tt__OSDType__Image, true},
      {"NumericCode5Strict", create(kImage.substr(0, kImage.find("<tt:Type>")) + "<tt:Type>5</tt:Type>" +
                                    kImage.substr(kImage.find("</tt:Type>") + 10)),
       true, SOAP_TYPE, 0, true},
      {"NumericCode5Lax", create(kImage.substr(0, kImage.find("<tt:Type>")) + "<tt:Type>5</tt:Type>" +
                                 kImage.substr(kImage.find("</tt:Type>") + 10)),
       false, 0, 5, true},
      {"NoTokenLax", create(kText, ""), false, 0, tt__OSDType__Text, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at -1 shows up an inspector that never ran, since the last row expects no token and
    // false alone would look right there.
    int type = -1;
    bool token = false;
    Result r = serve<_trt__CreateOSD>("trt:CreateOSD", c.body, c.strict, [&](_trt__CreateOSD *rq) {
      // A code outside the map is no value of the C++ enum: read the int stored.
      std::memcpy(&type, &rq->OSD->Type, sizeof type);
      token = rq->OSD->token != nullptr;
    });
    EXPECT_EQ(r.error, c.error) << r.response;
    // For a refused request there is no record to compare, and the type and token given in such a
    // row are only fillers.
    if (c.error) continue;
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(token, c.token);
  }
}

// Cuts only the first occurrence, so callers include the value to hit the right element:
// "<tt:Type>Custom</tt:Type>" picks the position's type among several tt:Type elements. The check
// reports a part that no longer matches the sample.
std::string without(const std::string &s, const std::string &part) {
  size_t p = s.find(part);
  EXPECT_NE(p, std::string::npos) << part;
  return s.substr(0, p) + s.substr(p + part.size());
}

// Strict mode refuses each missing required part; lax mode takes the rest.
TEST_F(MediaOsd, StrictRequiredParts) {
  // Each row lacks one required part at a different depth, from the whole OSD down to the Color
  // inside FontColor. The parent element stays in place, so ImageWithoutPath sends an empty
  // tt:Image.
  struct {
    const char *name;
    std::string body;
  } cases[] = {
      {"NoSourceToken",
       create(without(kText, "<tt:VideoSourceConfigurationToken>VSC_1</tt:VideoSourceConfigurationToken>"))},
      {"NoType", create(without(kText, "<tt:Type>Text</tt:Type>"))},
      {"NoPosition", create(without(kText, "<tt:Position><tt:Type>Custom</tt:Type><tt:Pos x=\"0.25\" y=\"-0.5\"></tt:Pos></tt:Position>"))},
      {"PositionWithoutType", create(without(kText, "<tt:Type>Custom</tt:Type>"))},
      {"TextWithoutType", create(without(kText, "<tt:Type>Plain</tt:Type>"))},
      {"ImageWithoutPath", create(without(kImage, "<tt:ImgPath>http://camera.local/logo.png</tt:ImgPath>"))},
      {"ColourWithoutColor", create(without(kText, "<tt:Color X=\"16\" Y=\"128\" Z=\"128\"></tt:Color>"))},
      {"SetOSDWithoutOSD", "<trt:SetOSD" + kTrt + "/>"},
      {"DeleteOSDWithoutToken", "<trt:DeleteOSD" + kTrt + "/>"},
      {"GetOSDOptionsWithoutToken", "<trt:GetOSDOptions" + kTrt + "/>"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Result strict = vesk_test::exchange(soap12(c.body), Options{.strict = true});
    EXPECT_EQ(strict.error, SOAP_OCCURS) << strict.response;
    // The refusal has to come from reading the request, before it counts as served.
    EXPECT_EQ(strict.requests, 0);
    // The same body goes out again without the strict option, which shows that only the mode
    // decides and that the message is otherwise readable.
    Result lax = vesk_test::exchange(soap12(c.body));
    EXPECT_EQ(lax.rc, 0) << lax.response;
    EXPECT_EQ(lax.requests, 1);
  }
}

TEST_F(MediaOsd, SourceConfigurationTokenIsBounded) {
  for (int n : {64, 65}) {
    SCOPED_TRACE(n);
    // The source token is the first element of kText, so starting at "<tt:Type>" drops it and
    // keeps the rest. The new token of n letters takes its place.
    std::string body = create(
        "<tt:VideoSourceConfigurationToken>" + std::string(n, 'v') + "</tt:VideoSourceConfigurationToken>" +
        kText.substr(kText.find("<tt:Type>")));
    Result r = vesk_test::exchange(soap12(body), Options{.strict = true});
    // 64 characters is the longest token accepted; 65 gives SOAP_LENGTH.
    EXPECT_EQ(r.error, n == 64 ? 0 : SOAP_LENGTH) << r.response;
  }
}

// Foreign elements directly inside a request are its extension elements.
TEST_F(MediaOsd, RequestExtensionElements) {
  // The element declares its own prefix, so its text remains complete when it is taken out of the
  // request.
  const std::string extra = "<x:Why xmlns:x=\"urn:test:x\">audit</x:Why>";
  std::vector<std::string> got;
  Result r = serve<_trt__GetOSD>("trt:GetOSD",
                                 "<trt:GetOSD" + kTrt + "><trt:OSDToken>OSD_1</trt:OSDToken>" + extra + "</trt:GetOSD>",
                                 true, [&](_trt__GetOSD *rq) {
                                   EXPECT_STREQ(rq->OSDToken, "OSD_1");
                                   // __size gives the number of strings in __any. They are copied
                                   // into got so that they can be checked after the request has
                                   // been served.
                                   for (int i = 0; i < rq->__size; ++i) got.push_back(rq->__any[i]);
                                 });
  ASSERT_EQ(r.rc, 0) << r.response;
  ASSERT_EQ(got.size(), 1u);
  // The captured text must equal the sent text exactly, including the xmlns declaration.
  EXPECT_EQ(got[0], extra);
  // And the response's own extension elements are written after its result.
  set_hook("trt:DeleteOSD", [](struct soap *s, void *, void *rs) {
    auto *r = static_cast<_trt__DeleteOSDResponse *>(rs);
    r->__size = 1;
    // The array is used after the hook returns, when the response is written, so it cannot be a
    // local variable. soap_malloc ties it to the context, which releases it.
    r->__any = static_cast<char **>(soap_malloc(s, sizeof(char *)));
    r->__any[0] = text("<x:Done xmlns:x=\"urn:test:x\">1</x:Done>");
    return 0;
  });
  Result d = vesk_test::exchange(soap12("<trt:DeleteOSD" + kTrt + "><trt:OSDToken>OSD_1</trt:OSDToken></trt:DeleteOSD>"));
  ASSERT_EQ(d.rc, 0) << d.response;
  // The string must come out as markup, not as escaped text, and directly inside the response
  // element.
  EXPECT_NE(d.response.find("<trt:DeleteOSDResponse><x:Done xmlns:x=\"urn:test:x\">1</x:Done></trt:DeleteOSDResponse>"),
            std::string::npos)
      << d.response;
}

// CreateOSD reads a configuration; GetOSD on the same connection writes it
// back: the same names in the same order, colour attributes X, Y, Z and then
// Colorspace, and the extension elements inside their Extension records.
TEST_F(MediaOsd, ConfigurationRoundTrip) {
  // The Extensions case uses this twice, once at the end of TextString and once at the end of the
  // OSD. To get the first one inside, the case cuts off the closing TextString tag and adds it
  // again after the extension.
  const std::string ext = "<tt:Extension><x:Blink xmlns:x=\"urn:test:x\">2</x:Blink></tt:Extension>";
  struct {
    const char *name;
    std::string children;
  } cases[] = {
      {"Text", kText},
      {"Image", kImage},
      {"Extensions", without(kText, "<tt:PlainText>Gate 3</tt:PlainText></tt:TextString>") +
                         "<tt:PlainText>Gate 3</tt:PlainText>" + ext + "</tt:TextString>" + ext},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Only the pointer is kept, nothing is copied, so the test depends on the first request's
    // record still existing when the second request is answered.
    tt__OSDConfiguration *kept = nullptr;
    set_hook("trt:CreateOSD", [&](struct soap *, void *rq, void *) {
      kept = static_cast<_trt__CreateOSD *>(rq)->OSD;
      return 0;
    });
    // Both hooks capture kept by reference, and it is a new variable in each pass, so they have to
    // be set again for each case.
    set_hook("trt:GetOSD", [&](struct soap *, void *, void *rs) {
      static_cast<_trt__GetOSDResponse *>(rs)->OSD = kept;
      return 0;
    });
    auto post = [](const std::string &body, const char *connection) {
      return http_post("<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                       "xmlns:tt=\"http://www.onvif.org/ver10/schema\"><s:Body>" + body + "</s:Body></s:Envelope>",
                       "application/soap+xml", std::string("Connection: ") + connection + "\r\n");
    };
    // The first message asks to keep the connection and the second to close it, which ends the
    // conversation after two requests.
    Result r = converse({post(create(c.children), "keep-alive"),
                         post("<trt:GetOSD" + kTrt + "><trt:OSDToken>OSD_9</trt:OSDToken></trt:GetOSD>", "close")},
                        {.keep_alive = true});
    ASSERT_EQ(r.rc, 0) << r.response;
    ASSERT_EQ(r.requests, 2) << r.response;
    // "CreateOSDResponse" does not contain "GetOSDResponse", so this finds the second answer and
    // the comparison below cannot pick up anything from the first.
    size_t second = r.response.find("GetOSDResponse");
    ASSERT_NE(second, std::string::npos) << r.response;
    // The comparison is character for character. The samples must therefore be in the writer's
    // order, use its number format such as 0.25, and spell empty elements as a start and an end
    // tag.
    EXPECT_EQ(text_of(r.response.substr(second), "trt:OSD"), c.children) << r.response;
    // The last status line in the stream begins the GetOSD answer, so only that message is handed
    // on for validation.
    validate_later(std::string("GetOSD-") + c.name, r.response.substr(r.response.rfind("HTTP/1.1 200")));
  }
}

}  // namespace
