// SPDX-License-Identifier: MIT
// Building records and request bodies in tests: records, values and texts in
// context memory, enumeration fields as the ints they hold, and request
// elements with their namespace declared on them.
#pragma once

#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/in_order.h"

namespace vesk_test {

// n zeroed records in context memory.
template <typename T>
T *make(struct soap *soap, int n = 1) {
  T *p = static_cast<T *>(soap_malloc(soap, n * sizeof(T)));
  std::memset(p, 0, n * sizeof(T));
  return p;
}
// A value in context memory (an optional field's pointer).
template <typename T>
T *value(struct soap *soap, T v) {
  T *p = make<T>(soap);
  *p = v;
  return p;
}
// An array of the given entries in context memory.
template <typename T>
T *array(struct soap *soap, std::initializer_list<T> items) {
  T *p = static_cast<T *>(soap_malloc(soap, items.size() * sizeof(T)));
  size_t i = 0;
  for (const T &v : items) p[i++] = v;
  return p;
}
// A text field pointing at a literal (the writers never change it).
inline char *text(const char *s) { return const_cast<char *>(s); }

// Enumeration fields may hold codes outside their C++ enum's range (the wire
// allows any number outside strict mode); touch them as the int they are.
template <typename E>
int code_of(const E &field) {
  static_assert(sizeof(E) == sizeof(int));
  int v;
  std::memcpy(&v, &field, sizeof v);
  return v;
}
template <typename E>
void set_code(E &field, int v) {
  static_assert(sizeof(E) == sizeof(int));
  std::memcpy(&field, &v, sizeof v);
}

// The element `qname` with the namespace declaration `xmlns` (" xmlns:p=...")
// on it, empty or holding `content`.
inline std::string element(const std::string &qname, const std::string &xmlns, const std::string &content = "") {
  if (content.empty()) return "<" + qname + xmlns + "/>";
  return "<" + qname + xmlns + ">" + content + "</" + qname + ">";
}

}  // namespace vesk_test
