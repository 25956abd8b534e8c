// SPDX-License-Identifier: MIT
// The namespace table of the test host.
#include <stdsoap2.h>

extern "C" {
SOAP_NMAC struct Namespace namespaces[] = {
    {"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope", "http://schemas.xmlsoap.org/soap/envelope/", nullptr},
    {"SOAP-ENC", "http://www.w3.org/2003/05/soap-encoding", "http://schemas.xmlsoap.org/soap/encoding/", nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
    {"tt", "http://www.onvif.org/ver10/schema", nullptr, nullptr},
    {"tds", "http://www.onvif.org/ver10/device/wsdl", nullptr, nullptr},
    {"trt", "http://www.onvif.org/ver10/media/wsdl", nullptr, nullptr},
    {"tptz", "http://www.onvif.org/ver20/ptz/wsdl", nullptr, nullptr},
    {"timg", "http://www.onvif.org/ver20/imaging/wsdl", nullptr, nullptr},
    {"tmd", "http://www.onvif.org/ver10/deviceIO/wsdl", nullptr, nullptr},
    {"tan", "http://www.onvif.org/ver20/analytics/wsdl", nullptr, nullptr},
    {"tev", "http://www.onvif.org/ver10/events/wsdl", nullptr, nullptr},
    {"wsnt", "http://docs.oasis-open.org/wsn/b-2", nullptr, nullptr},
    {"wstop", "http://docs.oasis-open.org/wsn/t-1", nullptr, nullptr},
    {"tse", "http://www.onvif.org/ver10/search/wsdl", nullptr, nullptr},
    {"trp", "http://www.onvif.org/ver10/replay/wsdl", nullptr, nullptr},
    {"trv", "http://www.onvif.org/ver10/receiver/wsdl", nullptr, nullptr},
    {"tvx", "http://www.onvif.org/ver10/plus/wsdl", nullptr, nullptr},
    {"tvxt", "http://www.onvif.org/ver10/plus/schema", nullptr, nullptr},
    {"wsa", "http://schemas.xmlsoap.org/ws/2004/08/addressing", nullptr, nullptr},
    {"wsa5", "http://www.w3.org/2005/08/addressing", nullptr, nullptr},
    {"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd", nullptr, nullptr},
    {"wsu", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd", nullptr, nullptr},
    {"ds", "http://www.w3.org/2000/09/xmldsig#", nullptr, nullptr},
    {"c14n", "http://www.w3.org/2001/10/xml-exc-c14n#", nullptr, nullptr},
    {"tns", "http://schemas.xmlsoap.org/ws/2005/04/discovery", nullptr, nullptr},
    {"ter", "http://www.onvif.org/ver10/error", nullptr, nullptr},
    {"x", "urn:test:x", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr}};
}

extern "C" void *__wrap_malloc(size_t n) { return malloc(n); }
extern "C" void __wrap_free(void *p) { free(p); }
