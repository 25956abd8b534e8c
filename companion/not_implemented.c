/* SPDX-License-Identifier: MIT */
/*
 * Fallback handlers of the companion set: libvesk_companion_fallback.a.
 *
 * Every companion operation's handler, defined weakly, answering the ONVIF
 * fault for an optional action the device does not implement (env:Receiver,
 * subcode ter:ActionNotSupported).  A host links the whole archive and
 * writes only the handlers it serves; its own definitions take precedence.
 */
#include <stddef.h>
#include <stdsoap2.h>

#include "vesk/companion/companion.h"

static int vesk_companion_not_implemented(struct soap *soap) {
  soap->header = NULL;
  return soap_receiver_fault_subcode(soap, "ter:ActionNotSupported", "Optional Action Not Implemented", NULL);
}

#define VESK_COMPANION_FALLBACK(SVC, OP)                                                        \
  __attribute__((weak)) int __##SVC##__##OP(struct soap *soap, struct _##SVC##__##OP *request,  \
                                            struct _##SVC##__##OP##Response *response) {         \
    (void)request;                                                                               \
    (void)response;                                                                              \
    return vesk_companion_not_implemented(soap);                                                 \
  }

VESK_COMPANION_OPERATIONS(VESK_COMPANION_FALLBACK)
