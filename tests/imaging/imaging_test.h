// Imaging tests: request helpers and sample records for the hooks.
#pragma once

#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "vesk/imaging.h"

namespace imaging_test {

inline const std::string kTimg = " xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\"";
inline const std::string kImaging = vesk_test::kRoot + "ver20/imaging/wsdl/";

// The request element "timg:<op>" with the namespace declared on it.
inline std::string el(const std::string &op, const std::string &content = "") {
  if (content.empty()) return "<timg:" + op + kTimg + "/>";
  return "<timg:" + op + kTimg + ">" + content + "</timg:" + op + ">";
}
inline std::string token(const std::string &t = "VideoSource_1") {
  return "<timg:VideoSourceToken>" + t + "</timg:VideoSourceToken>";
}

// A zeroed record, a value and a text in context memory.
template <typename T>
T *make(struct soap *soap) {
  T *p = static_cast<T *>(soap_malloc(soap, sizeof(T)));
  std::memset(p, 0, sizeof(T));
  return p;
}
template <typename T>
T *value(struct soap *soap, T v) {
  T *p = make<T>(soap);
  *p = v;
  return p;
}
inline char *text(const char *s) { return const_cast<char *>(s); }
template <typename T>
T *array(struct soap *soap, std::initializer_list<T> items) {
  T *p = static_cast<T *>(soap_malloc(soap, items.size() * sizeof(T)));
  size_t i = 0;
  for (const T &v : items) p[i++] = v;
  return p;
}
inline struct tt__FloatRange *frange(struct soap *soap, float min, float max) {
  auto *r = make<tt__FloatRange>(soap);
  r->Min = min;
  r->Max = max;
  return r;
}

// Enumeration fields may hold any code read from the wire; compare as int.
template <typename E>
int code_of(const E &field) {
  static_assert(sizeof(E) == sizeof(int));
  int v;
  std::memcpy(&v, &field, sizeof v);
  return v;
}

// Appear in this order in s, each after the previous one.
inline void expect_in_order(const std::string &s, const std::vector<std::string> &parts) {
  size_t at = 0;
  for (const std::string &p : parts) {
    size_t found = s.find(p, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << p << "\n" << s;
    at = found + p.size();
  }
}

// Settings with every field and every nested extension, schema-valid.
struct tt__ImagingSettings20 *sample_settings(struct soap *);
// Options with every field and every nested extension, schema-valid.
struct tt__ImagingOptions20 *sample_options(struct soap *);

}  // namespace imaging_test
