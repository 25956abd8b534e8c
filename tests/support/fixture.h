// SPDX-License-Identifier: MIT
// Test fixture: pushes raw HTTP request bytes through a runtime context in
// memory and returns the raw response bytes.
#pragma once

#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "vesk_server.h"

namespace vesk_test {

struct Options {
  int max_keep_alive = 0;       // the host's per-connection request limit
  bool keep_alive = false;      // SOAP_IO_KEEPALIVE on the context
  bool strict = false;          // SOAP_XML_STRICT
  // Serve over one end of a local socket pair instead of in-memory streams:
  // the runtime keeps a connection alive only on a valid socket.
  bool socket = false;
  std::function<void(struct soap *)> setup;  // more context settings
};

struct Result {
  int rc = 0;             // VeskOnvif_serve's result
  int error = 0;          // the context's error code afterwards
  std::string response;   // every byte written
  int requests = 0;       // handler calls during the exchange
};

// Serve the given bytes (one or more HTTP requests) and collect the output.
Result exchange(const std::string &http, const Options &options = {});

// Serve the requests one after the other on one connection (a local socket
// pair), each sent once the answer to the previous one has arrived.
Result converse(const std::vector<std::string> &requests, Options options = {});

// An HTTP POST carrying a SOAP 1.2 envelope (action in the Content-Type, or
// none) or a SOAP 1.1 envelope (SOAPAction header).
std::string soap12(const std::string &body, const std::string &action = "", const std::string &header = "");
std::string soap11(const std::string &body, const std::string &action = "", const std::string &header = "");
std::string http_post(const std::string &envelope, const std::string &content_type,
                      const std::string &extra_headers = "");

// The ONVIF namespace root, for building actions.
inline const std::string kRoot = "http://www.onvif.org/";

// Body of the HTTP response (after the blank line).
std::string body_of(const std::string &response);
// HTTP status code of the first response.
int status_of(const std::string &response);
// Number of occurrences of needle.
int count(const std::string &hay, const std::string &needle);

// A context bound to the test namespace table, reading from `input`.
struct Context {
  explicit Context(const std::string &input = "", bool strict = false);
  ~Context();
  Context(const Context &) = delete;
  Context &operator=(const Context &) = delete;
  struct soap *soap;
  std::string output() const;
  // Reads the input as a bare XML document: begin receiving and return the
  // runtime's code.
  int begin();
 private:
  struct Impl;
  Impl *impl;
};

// Handler hooks: a test installs a function that replaces the default
// behaviour of one operation; reset_handlers() restores the defaults.
using Hook = std::function<int(struct soap *, void *request, void *response)>;
void set_hook(const std::string &operation, Hook hook);
// The hook installed for `operation` (empty when none is).
Hook hook_of(const std::string &operation);
void reset_handlers();

// Serve `body` as SOAP 1.2 (with `action` when not empty) and hand the typed
// request to `check` from the handler of `operation`, which runs exactly when
// the exchange succeeds; returns the exchange.
template <typename Req>
Result request(const char *operation, const std::string &body, std::function<void(Req *)> check,
               bool strict = false, const std::string &action = "") {
  bool called = false;
  set_hook(operation, [&](struct soap *, void *rq, void *) {
    called = true;
    check(static_cast<Req *>(rq));
    return 0;
  });
  Result r = exchange(soap12(body, action), {.strict = strict});
  EXPECT_EQ(called, r.rc == 0) << r.response;
  return r;
}
// Name of the last operation a handler ran for ("tds:GetScopes"), and the
// request pointer it got.
// Both are per thread, so that tests may serve on several threads at once.
extern thread_local std::string last_operation;
extern thread_local void *last_request;
extern std::atomic<int> handler_calls;

// What every test handler does: record the call, then run the hook a test
// installed for the operation, else `fill` (which answers with a default).
template <typename Req, typename Resp, typename Fill>
int run(const char *operation, struct soap *soap, Req *request, Resp *response, Fill fill) {
  last_operation = operation;
  last_request = request;
  ++handler_calls;
  if (Hook hook = hook_of(operation)) return hook(soap, request, response);
  return fill(soap, request, response);
}
// A fill that answers with the response as given.
inline int answer_as_given(struct soap *, void *, void *) { return 0; }
// run() with answer_as_given.
inline int handle(const char *operation, struct soap *soap, void *request, void *response) {
  return run(operation, soap, request, response, answer_as_given);
}

// Base of tests that install hooks: each starts and ends with the defaults.
class Served : public ::testing::Test {
 protected:
  void SetUp() override { reset_handlers(); }
  void TearDown() override { reset_handlers(); }
};

// Text between the first <qname ...> and its </qname>; "<absent>" when the
// element is missing and "" for an empty element <qname/>.
std::string text_of(const std::string &xml, const std::string &qname);

// The schema validator (tests/schema/validate.sh) checks every response body
// written by validate_later() after the last test and reports failures; see
// validation.cpp.
void validate_later(const std::string &name, const std::string &response);

}  // namespace vesk_test
