// SPDX-License-Identifier: MIT
// Which requests the camera serves on the connection layer's I/O thread
// (see ConnectionLayer::serve_quick): every request except those of the
// operations that may block, and those whose answer may be rerouted.
// Decided from the framed bytes, before anything parses them.
#pragma once

#include <string_view>

#include "host/auth/auth.h"
#include "host/net/connection.h"

namespace vesk_camera {

// What a plain scan of a SOAP message's start tags tells: the local name
// of the first element of its Body (empty for an empty Body), and whether
// its Header holds an element named ReplyTo or FaultTo (in any namespace;
// looked for only when `header_names` is set, else always false).
struct RequestPeek {
  std::string_view operation;
  bool reply_elsewhere = false;
};
// False when the scan cannot tell: not an Envelope with a Header and a
// Body, or markup the scan does not follow (a DOCTYPE, CDATA, a tag cut
// off).  Such a request is never taken for quick.
bool peek_request(std::string_view xml, RequestPeek *peek, bool header_names = true);

// Whether `name` is the local name of an operation that may block.
bool blocking_operation(std::string_view name);

// The camera's rule: a POST whose body the scan reads, naming no operation
// that may block, and, where `accounts` let replies be rerouted at all,
// naming no ReplyTo or FaultTo.
bool quick_request(const ConnectionLayer::Request &request, const Accounts &accounts);

}  // namespace vesk_camera
