// SPDX-License-Identifier: MIT
// The start and the end of receiving a message, without the runtime's fixed
// per-message clearing of tables the message never used.
#pragma once

struct soap;

namespace vesk {

struct ReceiveMark;

// The context's record of how its last message ended (registered as a
// plugin on first use, by VeskOnvif_begin_recv); null if it cannot be.
ReceiveMark *receive_mark(struct soap *soap);

// True when the runtime recorded an id or a forward reference in this
// message (its id table holds an entry).
bool ids_recorded(const struct soap *soap);

// soap_end_recv, leaving out the id/href resolution when no id or reference
// was recorded (it would find nothing to do).
int end_receive(struct soap *soap);

}  // namespace vesk
