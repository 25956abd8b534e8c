// Skipping of elements that no reader takes.
//
// The skipper consumes one unknown element whole, however deep, without
// recursion: it keeps its own depth count and leans on the runtime's nesting
// bound (soap->maxlevel) so that hostile nesting ends with an error instead
// of exhausting anything.  It keeps no state between calls.
#include "core/codec.h"
#include "vesk/server.h"

// Kept for hosts that reference them; parsing never reads or writes them.
extern "C" {
VESK_API volatile int32_t loopmark = 0;
VESK_API volatile int32_t isdeathloop = 0;
}

namespace vesk {
namespace {

// Checks an element start tag must pass before it may be skipped.
int refuse(struct soap *soap) {
  if (soap->mustUnderstand && !soap->other && !soap->fignore) return soap->error = SOAP_MUSTUNDERSTAND;
  if (((soap->mode & SOAP_XML_STRICT) && !soap->fignore && soap->part != SOAP_IN_HEADER) ||
      !soap_match_tag(soap, soap->tag, "SOAP-ENV:"))
    return soap->error = SOAP_TAG_MISMATCH;
  return SOAP_OK;
}

}  // namespace

int skip_element(struct soap *soap) {
  unsigned depth = 0;
  for (;;) {
    if (soap_peek_element(soap)) {
      if (soap->error != SOAP_NO_TAG || depth == 0) return soap->error;
      // End tag of the element being skipped at this depth; any character
      // data before it is skipped too, strict mode or not.
      soap_mode mode = soap->mode;
      soap->mode &= ~SOAP_XML_STRICT;
      int rc = soap_element_end_in(soap, nullptr);
      soap->mode = mode;
      if (rc) return soap->error;
      if (--depth == 0) return soap->error = SOAP_OK;
      continue;
    }
    if (depth == 0) {
      if (refuse(soap)) return soap->error;
      // An id-carrying element among a record's children is left in place
      // and refused, so that no caller can loop on it.
      if (*soap->id) return soap->error = SOAP_TAG_MISMATCH;
    } else if (soap->mustUnderstand && !soap->other && !soap->fignore) {
      return soap->error = SOAP_MUSTUNDERSTAND;
    }
    soap->peeked = 0;
    soap->error = soap->fignore ? soap->fignore(soap, soap->tag) : SOAP_OK;
    if (soap->error) return soap->error;
    if (!soap->body) {
      if (depth == 0) return SOAP_OK;
      continue;
    }
    if (++soap->level > soap->maxlevel) return soap->error = SOAP_LEVEL;
    ++depth;
  }
}

}  // namespace vesk

extern "C" VESK_API int soap_ignore_element(struct soap *soap) { return vesk::skip_element(soap); }
