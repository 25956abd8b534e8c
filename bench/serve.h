// SPDX-License-Identifier: MIT
// One request through a runtime context in memory: the request bytes come
// from an istream, the response goes to an ostream, and the context is set
// up the way the camera daemon sets up its workers.
#pragma once

#include <stdsoap2.h>

#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

#include "vesk_server.h"

extern "C" struct Namespace namespaces[];

namespace vesk_bench {

// Reads a fixed byte range; rewinding costs nothing.
class InBuf : public std::streambuf {
 public:
  void reset(const std::string &s) {
    char *p = const_cast<char *>(s.data());
    setg(p, p, p + s.size());
  }
};

// Appends to a string whose capacity is kept between requests.
class OutBuf : public std::streambuf {
 public:
  std::string data;
  void reset() { data.clear(); }

 protected:
  std::streamsize xsputn(const char *s, std::streamsize n) override {
    data.append(s, static_cast<size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) data.push_back(static_cast<char>(c));
    return c;
  }
};

class Served {
 public:
  Served() : in_(&inbuf_), out_(&outbuf_) {
    outbuf_.data.reserve(1 << 16);
    soap_ = soap_new1(SOAP_C_UTFSTRING);
    soap_set_namespaces(soap_, namespaces);
    soap_->maxlevel = VESK_MAX_NESTING;
    soap_->recv_maxlength = 1 << 20;
    soap_->is = &in_;
    soap_->os = &out_;
  }
  ~Served() {
    soap_destroy(soap_);
    soap_end(soap_);
    soap_free(soap_);
  }
  Served(const Served &) = delete;
  Served &operator=(const Served &) = delete;

  // Parse, dispatch, handler, write; then release the message memory as the
  // daemon does after each connection.  Returns VeskOnvif_serve's result.
  int serve(const std::string &request) {
    inbuf_.reset(request);
    in_.clear();
    outbuf_.reset();
    int rc = VeskOnvif_serve(soap_);
    soap_destroy(soap_);
    soap_end(soap_);
    return rc;
  }
  // Everything serve() wrote last.
  const std::string &response() const { return outbuf_.data; }
  // True when the last response is an HTTP 200 carrying `element`.
  bool answered(const char *element) const {
    const std::string &r = outbuf_.data;
    return r.compare(0, 12, "HTTP/1.1 200") == 0 && r.find(std::string("<") + element) != std::string::npos;
  }
  struct soap *soap() { return soap_; }

 private:
  InBuf inbuf_;
  OutBuf outbuf_;
  std::istream in_;
  std::ostream out_;
  struct soap *soap_;
};

}  // namespace vesk_bench
