// SPDX-License-Identifier: MIT
// Imaging tests: request helpers and sample records for the hooks.
#pragma once

#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/records.h"
#include "vesk/imaging.h"

namespace imaging_test {

inline const std::string kTimg = " xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\"";
inline const std::string kImaging = vesk_test::kRoot + "ver20/imaging/wsdl/";

// The request element "timg:<op>" with the namespace declared on it.
inline std::string el(const std::string &op, const std::string &content = "") {
  return vesk_test::element("timg:" + op, kTimg, content);
}
inline std::string token(const std::string &t = "VideoSource_1") {
  return "<timg:VideoSourceToken>" + t + "</timg:VideoSourceToken>";
}

using vesk_test::array;
using vesk_test::code_of;
using vesk_test::expect_in_order;
using vesk_test::make;
using vesk_test::text;
using vesk_test::value;

inline struct tt__FloatRange *frange(struct soap *soap, float min, float max) {
  auto *r = make<tt__FloatRange>(soap);
  r->Min = min;
  r->Max = max;
  return r;
}

// Settings with every field and every nested extension, schema-valid.
struct tt__ImagingSettings20 *sample_settings(struct soap *);
// Options with every field and every nested extension, schema-valid.
struct tt__ImagingOptions20 *sample_options(struct soap *);

}  // namespace imaging_test
