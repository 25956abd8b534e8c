#include "support/fixture.h"

#include <map>
#include <sstream>

namespace vesk_test {

std::string last_operation;
void *last_request = nullptr;
int handler_calls = 0;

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

Result exchange(const std::string &http, const Options &options) {
  struct soap *soap = soap_new1(options.keep_alive ? SOAP_IO_KEEPALIVE : SOAP_IO_DEFAULT);
  std::istringstream in(http);
  std::ostringstream out;
  soap->is = &in;
  soap->os = &out;
  soap->max_keep_alive = options.max_keep_alive;
  if (options.strict) soap_set_imode(soap, SOAP_XML_STRICT);
  if (options.setup) options.setup(soap);
  int before = handler_calls;
  Result r;
  r.rc = VeskOnvif_serve(soap);
  r.error = soap->error;
  r.requests = handler_calls - before;
  soap_destroy(soap);
  soap_end(soap);
  soap_free(soap);
  r.response = out.str();
  return r;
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
  for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
  return n;
}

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
