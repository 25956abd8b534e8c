// SPDX-License-Identifier: MIT
// The direct writer: a response record rendered from its field table
// straight into a byte buffer, the very bytes write_record puts out through
// the runtime's element primitives, at a fraction of their cost.  The serve
// path renders the response element once and hands the bytes to both passes
// (counting and sending); whatever the direct writer does not do it leaves to
// write_record.
#pragma once

#include <stdsoap2.h>

#include <cstddef>

#include "core/codec.h"

namespace vesk {

// A growing byte buffer on the heap.
class Text {
 public:
  Text() = default;
  ~Text();
  Text(const Text &) = delete;
  Text &operator=(const Text &) = delete;

  const char *data() const { return base_; }
  size_t size() const { return static_cast<size_t>(end_ - base_); }
  void clear() { end_ = base_; }
  // Empty and usable again, its memory given back.
  void reset();
  // False once an append could not get memory (the buffer is unusable then).
  bool ok() const { return !failed_; }

  void put(const char *s, size_t n) {
    if (!n) return;
    if (static_cast<size_t>(cap_ - end_) < n && !grow(n)) return;
    __builtin_memcpy(end_, s, n);
    end_ += n;
  }
  void put(char c) {
    if (end_ == cap_ && !grow(1)) return;
    *end_++ = c;
  }
  // Room for n more bytes at the returned pointer; commit() what was used.
  char *room(size_t n) { return static_cast<size_t>(cap_ - end_) >= n || grow(n) ? end_ : nullptr; }
  void commit(size_t n) { end_ += n; }

 private:
  bool grow(size_t n);
  char *base_ = nullptr, *end_ = nullptr, *cap_ = nullptr;
  bool failed_ = false;
};

// Outcome of render_record besides SOAP_OK and the runtime's error codes:
// the record or the context's mode asks for what only write_record does.
constexpr int kNotDirect = -1;

// Whether the context's current output mode and settings are ones the
// direct writer reproduces byte for byte (no indentation, canonical form,
// default namespaces, nil elements, attachments, DOM output, SOAP encoding,
// element callbacks of the host, a pending must-understand mark).
bool direct_output(const struct soap *);

// Append element `tag` holding record p (described by d) to out, as
// write_record(soap, tag, 0, p, d, "") writes it: SOAP_OK, kNotDirect (out
// holds nothing usable then) or SOAP_EOM.  The attribute names it uses
// first enter the runtime's list as write_record enters them, unless
// `last`: nothing the runtime writes after it in this message has
// attributes (the names only order those).
int render_record(struct soap *, Text &out, const char *tag, const void *p, const RecordDesc *d,
                  bool last = false);

// soap_envelope_begin_out, the declarations of the context's namespace
// table put out in one piece rather than one runtime attribute each: the
// same bytes and the same context state after it.  Whatever mode the direct
// writer does not reproduce goes to soap_envelope_begin_out itself.
int open_envelope(struct soap *);

}  // namespace vesk
