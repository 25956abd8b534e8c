// SPDX-License-Identifier: MIT
// Plus service, recorder half: the smart recording search with its deferred
// results pair, disks, recording control and the backup-server operations,
// and the Base64 reader of the motion rule's cell mask.
#include "services/plus/store_records.h"

#include <cstring>

VESK_PLUS_STORE_ENUMS(VESK_DESCRIBE_ENUM)

namespace {

using Base64 = struct xsd__base64Binary;

// An xsi:type on a Base64 element: "xsd:base64Binary", or any prefix followed
// by ":base64Binary" or ":base64".
bool base64_type(const char *type) {
  const char *colon = std::strchr(type, ':');
  return colon && (!std::strcmp(colon, ":base64Binary") || !std::strcmp(colon, ":base64"));
}

// The content of a Base64 element whose start tag has been read: the bytes
// of its text (then resolved when the text is an XOP include), or, for an
// empty element with a reference, the DIME attachment it names (the
// runtime's attachment forwarding).
int read_base64(struct soap *soap, const char *tag, void *rec) {
  auto *b = static_cast<Base64 *>(rec);
  if (*soap->type && !base64_type(soap->type)) return soap->error = SOAP_TYPE;
  if (soap->body && *soap->href != '#') {
    b->__ptr = soap_getbase64(soap, &b->__size, 0);
    if (!b->__ptr && soap->error) return soap->error;
    if (soap_xop_forward(soap, &b->__ptr, &b->__size, &b->id, &b->type, &b->options)) return soap->error;
    return soap_element_end_in(soap, tag);
  }
  if (*soap->href && *soap->href != '#' &&
      soap_attachment_forward(soap, &b->__ptr, &b->__size, &b->id, &b->type, &b->options))
    return soap->error;
  return soap->body ? soap_element_end_in(soap, tag) : SOAP_OK;
}

// The bytes as Base64 text.
int write_base64(struct soap *soap, const char *, const void *rec) {
  const auto *b = static_cast<const Base64 *>(rec);
  return b->__ptr && b->__size > 0 ? soap_putbase64(soap, b->__ptr, b->__size) : SOAP_OK;
}

}  // namespace

template <>
constexpr vesk::Hooks vesk::hooks<Base64> = {read_base64, write_base64, nullptr, 0};

// No schema type: the reader checks xsi:type itself.
VESK_DESCRIBE(xsd__base64Binary, nullptr)
VESK_PLUS_STORE_RECORDS(VESK_DESCRIBE)
VESK_PLUS_STORE_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_PLUS_STORE_OPERATIONS(VESK_SKELETON_X)
VESK_DEFERRED_PAIR(tvx, GetRecordingSearchResults, tvx, soap_recv___tvx__GetRecordingSearchResults,
                   soap_send___tvx__GetRecordingSearchResults)
