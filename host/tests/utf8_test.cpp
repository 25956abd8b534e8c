// SPDX-License-Identifier: MIT
// The strict UTF-8 check the camera applies to a request before parsing it.
#include "host/net/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs a table of byte strings through valid_utf8 and compares each verdict with the expected one.
// Accepted rows sit on the edges of the valid ranges and rejected rows just past them: ED 9F BF
// passes, while ED A0 80 fails because a lead of ED caps the second byte at 9F.
TEST(Utf8, OnlyWellFormedSequencesPass) {
  struct Case {
    const char *what;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"ASCII", "onvif://www.onvif.org/name/cam", true},
      {"empty", "", true},
      {"two bytes", "caf\xc3\xa9", true},
      {"three bytes", "\xe2\x82\xac", true},
      {"four bytes", "\xf0\x9f\x93\xb7", true},
      {"last scalar value", "\xf4\x8f\xbf\xbf", true},
      {"just below the surrogates", "\xed\x9f\xbf", true},
      {"just above the surrogates", "\xee\x80\x80", true},
      {"NUL-free control", "a\tb", true},
      {"lone continuation", "\x80", false},
      {"invalid lead bytes", "\xff\xfe", false},
      {"truncated sequence", "\xe2\x82", false},
      {"truncated at the end", "abc\xc3", false},
      {"overlong slash", "\xc0\xaf", false},
      {"overlong two-byte lead", "\xc1\xbf", false},
      {"overlong three bytes", "\xe0\x80\xaf", false},
      {"overlong four bytes", "\xf0\x80\x80\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"beyond Unicode", "\xf4\x90\x80\x80", false},
      {"five-byte lead", "\xf8\x88\x80\x80\x80", false},
      {"continuation missing inside", "\xe2\x28\xa1", false},
  };
  for (const Case &c : cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so the trace tells which row failed.
    SCOPED_TRACE(c.what);
    // The length comes from a std::string built from a literal, so a row with an embedded NUL
    // would be cut short there.
    EXPECT_EQ(vesk_camera::valid_utf8(c.bytes.data(), c.bytes.size()), c.valid);
  }
}

}  // namespace
