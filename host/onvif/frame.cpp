// SPDX-License-Identifier: MIT
#include "host/onvif/frame.h"

#include <cstring>

#include "host/onvif/reply.h"

namespace vesk_camera::frame {

int enter(struct soap *soap, const char *handler, void **request, size_t size, const char *missing) {
  if (int e = admit(soap, handler)) return e;
  if (*request) return SOAP_OK;
  if (missing) return sender_fault(soap, kInvalidArgVal, nullptr, missing);
  if (!(*request = soap_malloc(soap, size))) return eom(soap);
  // soap_malloc() does not clear its memory. Zeroing it turns the pointer members null, which the
  // bodies rely on when they test for absent fields. The soap context owns the record.
  std::memset(*request, 0, size);
  return SOAP_OK;
}

int leave(struct soap *soap, int rc) { return rc ? rc : done(soap); }

}  // namespace vesk_camera::frame
