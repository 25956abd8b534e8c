// SPDX-License-Identifier: MIT
// Arbitrary bytes as the content of a SOAP 1.2 Header, in an envelope that
// binds the addressing and security prefixes, with a valid
// GetDeviceInformation body, sent as one HTTP POST.  The security plugin is
// registered, as a camera that authenticates its callers does.
#include <cstddef>
#include <cstdint>

#include "fuzz/serve_bytes.h"
#include "vesk/wsse.h"

namespace {

const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\""
    " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
    " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
    " xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\""
    " xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\""
    " xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\""
    " xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\""
    " xmlns:tns=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"><s:Header>";
const char kTail[] = "</s:Header><s:Body><tds:GetDeviceInformation/></s:Body></s:Envelope>";

int register_plugins(struct soap *soap) { return soap_register_plugin(soap, soap_wsse); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string envelope = kHead;
  envelope.append(reinterpret_cast<const char *>(data), size);
  envelope += kTail;
  std::string http =
      "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n"
      "Content-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
      std::to_string(envelope.size()) + "\r\n\r\n" + envelope;
  vesk_fuzz::serve(http, register_plugins);
  return 0;
}
