// SPDX-License-Identifier: MIT
// The skipper's pass over whole subtrees in the input buffer ends where the
// element-wise skipper ends, with the same outcome, for plain and for
// hostile content, whatever the bytes received at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/codec.h"
#include "support/feed.h"
#include "support/fixture.h"

using namespace vesk_test;

namespace {

const char kX[] = " xmlns:x=\"urn:test:x\" xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"";

struct Outcome {
  int rc;             // the skipper's result
  std::string after;  // the element read next, or the error reading it
  bool operator==(const Outcome &o) const { return rc == o.rc && after == o.after; }
};

// Skip <x:U>content</x:U> inside a wrapper and see what follows.
Outcome skip(const std::string &content, size_t chunk, bool fast, short maxlevel) {
  Feed f{"<x:W" + std::string(kX) + "><x:U k=\"v\">" + content + "</x:U><x:After>ok</x:After></x:W>", 0, chunk};
  Context ctx;
  ctx.soap->user = &f;
  ctx.soap->frecv = feed;
  ctx.soap->maxlevel = maxlevel;
  vesk::fast_skipping = fast;
  Outcome o{};
  if (soap_begin_recv(ctx.soap) || soap_element_begin_in(ctx.soap, "x:W", 0, nullptr) || soap_peek_element(ctx.soap)) {
    o.rc = -1000 - ctx.soap->error;
  } else {
    o.rc = vesk::skip_element(ctx.soap);
    if (!o.rc) {
      int e = soap_peek_element(ctx.soap);
      o.after = e ? "error " + std::to_string(ctx.soap->error) : ctx.soap->tag;
    }
  }
  vesk::fast_skipping = true;
  return o;
}

std::string nest(int n, const std::string &inner = "t") {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<x:n>";
  s += inner;
  for (int i = 0; i < n; ++i) s += "</x:n>";
  return s;
}

TEST(FastSkip, EndsWhereTheElementWiseSkipperEnds) {
  const std::string long_children = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "<x:Item n=\"" + std::to_string(i) + "\">text &amp; more</x:Item>\n";
    return s;
  }();
  const struct Case {
    const char *name;
    std::string content;
  } cases[] = {
      {"text", "just text"},
      {"children", "<x:a>1</x:a> <x:b/>\n<x:c k='v'>3</x:c>"},
      {"many children", long_children},
      {"nested", nest(40)},
      {"nesting far past the bound", nest(60)},
      {"quoted markup characters", "<x:a k=\"a>b/\" l='c\"d'>x</x:a><x:b k='/>'/>"},
      {"references", "<x:a k=\"&lt;&#65;&#x42;\">&amp;&quot;&apos;&gt;&#x10FFFF;</x:a>"},
      {"unknown entity", "<x:a>&bogus;</x:a><x:b/>"},
      {"unknown entity in an attribute", "<x:a k=\"&bogus;\"/>"},
      {"reference to nothing", "<x:a>&#0;</x:a>"},
      {"reference beyond Unicode", "<x:a>&#x110000;</x:a>"},
      {"unterminated reference", "<x:a>&amp</x:a>"},
      {"comment", "<x:a><!-- c --></x:a><!-- d -->"},
      {"CDATA", "<x:a><![CDATA[<x:z>]]></x:a>"},
      {"processing instruction", "<x:a><?pi x?></x:a>"},
      {"must-understand below", "<x:a><x:b s:mustUnderstand=\"true\"/></x:a>"},
      {"must-understand child", "<x:b s:mustUnderstand=\"1\">x</x:b>"},
      {"must-understand with blanks", "<x:a><x:b k='v'\n  s:mustUnderstand = \"1\"/></x:a>"},
      {"must-understand of another prefix", "<x:a><x:b x:mustUnderstand=\"1\"/></x:a>"},
      {"must-understand as a value", "<x:a k=\"s:mustUnderstand\"><x:b l='mustUnderstand=\"1\"'/></x:a>"},
      {"attribute without a blank", "<x:a k='v'l='w'/>"},
      {"attribute without a value", "<x:a k/><x:b/>"},
      {"unquoted value", "<x:a k=v/>"},
      {"blank before the slash", "<x:a k='v' />"},
      {"slash not closing", "<x:a / ><x:b/>"},
      {"control character", "<x:a>\x01</x:a>"},
      {"control character in a tag", "<x:a\x02 k='v'/>"},
      {"mismatched end tag", "<x:a></x:b>"},
      {"blank before the end tag's >", "<x:a>t</x:a \n>"},
      {"less-than in a value", "<x:a k=\"<\"/>"},
      {"text between children", "a<x:b/>c<x:d>e</x:d>f"},
      {"stray end tag", "</x:z><x:a/>"},
      {"odd name start", "<:a/><x:b/>"},
      {"digit name start", "<1a/>"},
      {"start tag never closed", "<x:a k='v'"},
      {"end of input inside", "<x:a><x:b>"},
      {"no end tag", ""},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Around the nesting bound (maxlevel 20 below).
  for (int n = 12; n <= 20; ++n) all.push_back({"nesting", nest(n)});
  // Long text and attribute values, with what ends a run of plain bytes at
  // every place within and around eight-byte steps.
  const std::string run = "plain text \xc3\xa9\xe2\x82\xac of some length, more than a few steps long";
  const std::string name = "x:a k=\"v\" averylongattributenamewithmorethanthirtytwocharacters";
  for (size_t at = 0; at <= 34; ++at) {
    for (const char *stop : {" ", "\t", "\n", "\x01", "<", ">", "/>", "\"", "'", "='v'"}) {
      all.push_back({"start tag stop", "<" + name.substr(0, at) + stop + name.substr(at) + "='w'>t</x:a><x:b/>"});
    }
  }
  for (size_t at = 0; at <= 34; ++at) {
    for (const char *stop : {"\x01", "\x1f", "\t", "\n", "<", "&amp;", "&bogus;", "\"", "'", ">", "/>"}) {
      std::string text = run.substr(0, at) + stop + run.substr(at);
      all.push_back({"text stop", "<x:a>" + text + "</x:a><x:b/>"});
      all.push_back({"double-quoted value stop", "<x:a k=\"" + text + "\">t</x:a>"});
      all.push_back({"single-quoted value stop", "<x:a k='" + text + "'/>"});
    }
  }
  for (const Case &c : all) {
    SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.content.size()));
    for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}, size_t{1000}, size_t{1} << 20}) {
      SCOPED_TRACE("chunk " + std::to_string(chunk));
      Outcome slow = skip(c.content, chunk, false, 20);
      Outcome fast = skip(c.content, chunk, true, 20);
      EXPECT_TRUE(fast == slow) << "fast " << fast.rc << " " << fast.after << ", element-wise " << slow.rc << " "
                                << slow.after;
    }
  }
}

size_t passed = 0, looked = 0;

// A long run of children in one received buffer is passed over in the
// buffer, not element by element.
TEST(FastSkip, PassesOverReceivedChildrenInTheBuffer) {
  std::string children;
  for (int i = 0; i < 100; ++i) children += "<x:Item n='" + std::to_string(i) + "'>t</x:Item>";
  // Long text and values, passed over in steps of several bytes.
  for (int i = 0; i < 20; ++i) {
    children += "<x:Long k=\"a value of some length &amp; more\" l='another \xc3\xa9 value, long enough'>" +
                std::string(static_cast<size_t>(i), ' ') + "text of some length, with \xe2\x82\xac &lt; and more</x:Long>";
  }
  passed = 0;
  vesk::fast_skip_observer = [](size_t n, size_t) { passed += n; };
  Outcome o = skip(children, size_t{1} << 20, true, 20);
  vesk::fast_skip_observer = nullptr;
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(o.after, "x:After");
  EXPECT_EQ(passed, children.size());
}

// Subtrees the pass must leave to the loop (here, deep ones with a comment at
// the bottom) cost it no second look at the same bytes: what it looks at
// stays within a small multiple of the input, however deep.
TEST(FastSkip, LooksAtNoByteAgainAndAgain) {
  for (int levels : {100, 2000}) {
    SCOPED_TRACE(levels);
    const std::string content = nest(levels, "<!-- bottom -->");
    looked = 0;
    vesk::fast_skip_observer = [](size_t, size_t n) { looked += n; };
    Outcome o = skip(content, size_t{1} << 20, true, 10000);
    vesk::fast_skip_observer = nullptr;
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.after, "x:After");
    EXPECT_LE(looked, 3 * content.size());
  }
}

}  // namespace
