// SPDX-License-Identifier: MIT
// A record written on its own, for the tests of the record tables, and the
// round trip of a record through the generic reader and writer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/codec.h"
#include "support/fixture.h"

namespace vesk_test {

// The record written as element `tag` on a fresh context.
inline std::string written(const void *record, const vesk::RecordDesc *d, const char *tag) {
  Context ctx;
  soap_begin_send(ctx.soap);
  EXPECT_EQ(vesk::write_record(ctx.soap, tag, -1, record, d, ""), 0);
  soap_end_send(ctx.soap);
  return ctx.output();
}

// The written element without the XML declaration and the namespace
// declarations of the context.
inline std::string bare(std::string out) {
  if (out.rfind("<?xml", 0) == 0) out.erase(0, out.find('>') + 1);
  while (!out.empty() && out.front() == '\n') out.erase(0, 1);
  for (size_t at; (at = out.find(" xmlns:")) != std::string::npos;) {
    size_t q = out.find('"', out.find('"', at) + 1);
    out.erase(at, q + 1 - at);
  }
  return out;
}

// Reads `content` (with `attrs` on the element, and the namespace
// declarations `xmlns` the test's prefixes need) as element `tag` of record
// d in strict mode, writes it back and compares: the whole element without
// the declarations (kElement), or only what the element holds (kContent).
struct RoundTrip {
  enum Compare { kElement, kContent };
  std::string xmlns;
  Compare compare;

  void operator()(const char *name, const vesk::RecordDesc *d, const char *tag, const std::string &content,
                  const std::string &attrs = "") const {
    SCOPED_TRACE(name);
    const std::string open = "<" + std::string(tag), close = "</" + std::string(tag) + ">";
    Context ctx(open + xmlns + attrs + ">" + content + close, true);
    ASSERT_EQ(ctx.begin(), 0);
    void *rec = vesk::read_record(ctx.soap, tag, nullptr, d, d->type, false);
    ASSERT_NE(rec, nullptr) << ctx.soap->error << " at " << ctx.soap->tag;
    const std::string out = written(rec, d, tag);
    if (compare == kElement)
      EXPECT_EQ(bare(out), open + attrs + ">" + content + close);
    else
      EXPECT_EQ(text_of(out, tag), content) << out;
  }
};

}  // namespace vesk_test
