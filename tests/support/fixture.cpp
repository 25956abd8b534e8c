// SPDX-License-Identifier: MIT
#include "support/fixture.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <cstdlib>
#include <thread>
#include <vector>

namespace vesk_test {

thread_local std::string last_operation;
thread_local void *last_request = nullptr;
// Shared by all threads, unlike the two above. It only ever grows: run() reads it before and after
// serving and reports the difference, so reset_handlers() has no need to touch it.
std::atomic<int> handler_calls{0};

// Content-Length counts the bytes of the envelope alone. Each line in extra_headers must bring its
// own CRLF, as the SOAPAction line from soap11() does, because Content-Length follows it directly.
std::string http_post(const std::string &envelope, const std::string &content_type,
                      const std::string &extra_headers) {
  std::ostringstream out;
  out << "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n"
      << "Content-Type: " << content_type << "\r\n"
      << extra_headers << "Content-Length: " << envelope.size() << "\r\n\r\n"
      << envelope;
  return out.str();
}

namespace {
// The namespace passed in decides the SOAP version. Body and header are pasted in unescaped, so
// they must be well-formed XML that uses the prefixes s, tds and tt or declares its own.
std::string envelope(const char *ns, const std::string &body, const std::string &header) {
  std::string e = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<s:Envelope xmlns:s=\"") + ns +
                  "\" xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
                  " xmlns:tt=\"http://www.onvif.org/ver10/schema\">";
  if (!header.empty()) e += "<s:Header>" + header + "</s:Header>";
  return e + "<s:Body>" + body + "</s:Body></s:Envelope>";
}
}  // namespace

std::string soap12(const std::string &body, const std::string &action, const std::string &header) {
  std::string type = "application/soap+xml; charset=utf-8";
  if (!action.empty()) type += "; action=\"" + action + "\"";
  return http_post(envelope("http://www.w3.org/2003/05/soap-envelope", body, header), type);
}

std::string soap11(const std::string &body, const std::string &action, const std::string &header) {
  return http_post(envelope("http://schemas.xmlsoap.org/soap/envelope/", body, header), "text/xml; charset=utf-8",
                   action.empty() ? "" : "SOAPAction: \"" + action + "\"\r\n");
}

namespace {
// Reads one HTTP response (head and Content-Length body) from fd into out;
// false when the connection ended first.
bool read_response(int fd, std::string &out) {
  // out may already hold earlier responses, so every search starts at the bytes this call adds.
  size_t start = out.size();
  char buf[4096];
  for (;;) {
    size_t head = out.find("\r\n\r\n", start);
    if (head != std::string::npos) {
      size_t length = 0;
      size_t cl = out.find("Content-Length: ", start);
      // The header counts only when it stands before the blank line, so the same words in a body
      // are ignored. 16 is the length of the header name with its colon and space. Without the
      // header the body length stays 0.
      if (cl != std::string::npos && cl < head) length = std::strtoul(out.c_str() + cl + 16, nullptr, 10);
      // The 4 is the blank line's CRLF CRLF. With head at 100 and a length of 20, the response is
      // complete once out holds 124 bytes.
      if (out.size() >= head + 4 + length) return true;
    }
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<size_t>(n));
  }
}

// send() may take only part of the bytes, so the loop continues from what is done. MSG_NOSIGNAL
// turns a write to a closed peer into an error return instead of a SIGPIPE that would end the test
// process.
void write_all(int fd, const std::string &bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Serve on one end of a socket pair, as on an accepted connection; a client
// thread sends each request once the answer to the previous one is in, and
// collects everything written back until the library closes its end.
Result exchange_socket(struct soap *soap, const std::vector<std::string> &requests) {
  int sv[2];
  Result r;
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) {
    r.rc = -1;
    return r;
  }
  soap->socket = sv[0];
  // What soap_accept sets up on a fresh connection.
  soap->keep_alive = ((soap->imode | soap->omode) & SOAP_IO_KEEPALIVE) != 0;
  std::string out;
  // The client needs its own thread because serving blocks the calling one. It alone touches out
  // until the join below.
  std::thread client([&] {
    for (size_t i = 0; i < requests.size(); ++i) {
      write_all(sv[1], requests[i]);
      // The last answer is not awaited here; the read loop after the shutdown collects it.
      if (i + 1 < requests.size() && !read_response(sv[1], out)) break;
    }
    // Closes only the sending direction: the library sees the end of input instead of waiting for
    // another request, while its answers can still be read.
    shutdown(sv[1], SHUT_WR);
    char buf[4096];
    for (ssize_t n; (n = read(sv[1], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  });
  // Runs on the caller's thread, so the thread-local last_operation and last_request are visible
  // to the test afterwards.
  r.rc = VeskOnvif_serve(soap);
  r.error = soap->error;
  // The library may leave the socket open; closing it ends the client's read.
  if (soap_valid_socket(soap->socket)) soap_force_closesock(soap);
  client.join();
  close(sv[1]);
  r.response = out;
  return r;
}

Result run(const std::vector<std::string> &requests, const Options &options) {
  struct soap *soap = soap_new1(options.keep_alive ? SOAP_IO_KEEPALIVE : SOAP_IO_DEFAULT);
  std::string joined;
  for (const std::string &q : requests) joined += q;
  std::istringstream in(joined);
  std::ostringstream out;
  if (!options.socket) {
    soap->is = &in;
    soap->os = &out;
  }
  soap->max_keep_alive = options.max_keep_alive;
  if (options.strict) soap_set_imode(soap, SOAP_XML_STRICT);
  // Runs after the options above are applied, so a test's own settings win over them.
  if (options.setup) options.setup(soap);
  int before = handler_calls;
  Result r;
  if (options.socket) {
    r = exchange_socket(soap, requests);
  } else {
    r.rc = VeskOnvif_serve(soap);
    r.error = soap->error;
    r.response = out.str();
  }
  r.requests = handler_calls - before;
  // The usual order for a context: objects and managed memory first, then the context itself.
  // Whatever a hook took from soap_malloc is gone after this, so tests must copy what they want to
  // keep.
  soap_destroy(soap);
  soap_end(soap);
  soap_free(soap);
  return r;
}
}  // namespace

Result exchange(const std::string &http, const Options &options) { return run({http}, options); }

Result converse(const std::vector<std::string> &requests, Options options) {
  options.socket = true;
  return run(requests, options);
}

std::string body_of(const std::string &response) {
  size_t p = response.find("\r\n\r\n");
  return p == std::string::npos ? response : response.substr(p + 4);
}

int status_of(const std::string &response) {
  if (response.compare(0, 9, "HTTP/1.1 ") != 0 && response.compare(0, 9, "HTTP/1.0 ") != 0) return 0;
  return std::atoi(response.c_str() + 9);
}

int count(const std::string &hay, const std::string &needle) {
  int n = 0;
  // Matches do not overlap: "aa" occurs once in "aaa". The needle must not be empty, since the
  // search advances by its length.
  for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
  return n;
}

std::string text_of(const std::string &xml, const std::string &qname) {
  for (size_t p = xml.find("<" + qname); p != std::string::npos; p = xml.find("<" + qname, p + 1)) {
    size_t after = p + 1 + qname.size();
    // Accepts the match only when the name ends here. Looking for tt:Name must skip a start tag
    // such as tt:NameList and go on searching.
    if (after >= xml.size() || (xml[after] != '>' && xml[after] != ' ' && xml[after] != '/')) continue;
    size_t gt = xml.find('>', after);
    if (gt == std::string::npos) break;
    if (xml[gt - 1] == '/') return "";
    size_t end = xml.find("</" + qname + ">", gt);
    return end == std::string::npos ? "<absent>" : xml.substr(gt + 1, end - gt - 1);
  }
  return "<absent>";
}

// The context holds bare pointers to these streams, so they live on the heap beside it and are
// deleted only after soap_free().
struct Context::Impl {
  std::istringstream in;
  std::ostringstream out;
};

Context::Context(const std::string &input, bool strict) : soap(soap_new()), impl(new Impl) {
  impl->in.str(input);
  soap->is = &impl->in;
  soap->os = &impl->out;
  if (strict) soap_set_imode(soap, SOAP_XML_STRICT);
}

Context::~Context() {
  soap_destroy(soap);
  soap_end(soap);
  soap_free(soap);
  delete impl;
}

std::string Context::output() const { return impl->out.str(); }

int Context::begin() { return soap_begin_recv(soap); }

}  // namespace vesk_test
