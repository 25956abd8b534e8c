// SPDX-License-Identifier: MIT
#include "host/net/quick.h"

#include <cstring>

#include "host/auth/auth.h"

namespace vesk_camera {

namespace {

// The operations that may block, by local name: any service's operation of
// that name goes to a worker.  Everything else a handler does is work on
// the camera's state in memory, under locks held for that work alone:
// SystemReboot and SetSystemFactoryDefault too (the settings file is
// written by a thread of its own), Subscribe (pushes go out from the push
// thread), the searches (run by the search engine's thread).
constexpr std::string_view kBlocking[] = {
    // Write the users file, flushed to disk, when the camera keeps one.
    "CreateUsers",
    "DeleteUsers",
    "SetUser",
    // Park until messages or results are there (or the wait runs out); the
    // parked request is answered through a worker.
    "PullMessages",
    "GetRecordingSearchResults",
    "GetEventSearchResults",
};

std::string_view local_name(std::string_view qname) {
  size_t colon = qname.find(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

// Whether [from, to) holds a comment, a processing instruction, CDATA or a
// declaration: "<!" or "<?".
bool declarations_in(const char *from, const char *to) {
  for (char mark : {'!', '?'}) {
    for (const char *at = from; at < to;) {
      const char *hit = static_cast<const char *>(std::memchr(at, mark, static_cast<size_t>(to - at)));
      if (!hit) break;
      if (hit > from && hit[-1] == '<') return true;
      at = hit + 1;
    }
  }
  return false;
}

// The Header's content starts at `from`: one past its end tag, found in
// one search for `qname` (the Header's own qualified name), or null when
// the header is not that plain (an element of the same name inside it,
// comments or the like), for the tag by tag walk.
const char *past_header(const char *from, const char *end, std::string_view qname) {
  for (const char *at = from;;) {
    const void *found = memmem(at, static_cast<size_t>(end - at), qname.data(), qname.size());
    if (!found) return nullptr;
    const char *hit = static_cast<const char *>(found);
    if (hit > from && hit[-1] == '<') return nullptr;  // a start tag of the same name
    if (hit - from >= 2 && hit[-2] == '<' && hit[-1] == '/') {
      const char *after = hit + qname.size();
      while (after < end && (*after == ' ' || *after == '\t' || *after == '\r' || *after == '\n')) ++after;
      if (after < end && *after == '>') return declarations_in(from, hit - 2) ? nullptr : after + 1;
    }
    at = hit + 1;
  }
}

}  // namespace

bool blocking_operation(std::string_view name) {
  for (std::string_view b : kBlocking)
    if (b == name) return true;
  return false;
}

// The scan leans on what well-formed XML allows: a '<' only ever opens
// markup (attribute values and text hold it escaped), so the next '<' is
// found with memchr, and only start tags are read to their end ('>' may
// stand in an attribute value, which is skipped whole).  End tags are not
// read at all: what they close is known from the nesting.
bool peek_request(std::string_view xml, RequestPeek *peek, bool header_names) {
  enum { kEnvelope, kTop, kHeader, kBody } where = kEnvelope;
  int depth = 0;  // elements open inside the Header
  *peek = {};
  const char *const begin = xml.data(), *const end = begin + xml.size();
  const char *p = begin;
  for (;;) {
    const char *lt = p < end ? static_cast<const char *>(std::memchr(p, '<', static_cast<size_t>(end - p))) : nullptr;
    if (!lt || end - lt < 2) return false;
    const char next = lt[1];
    if (next == '/') {
      // An end tag.
      if (where == kTop) return false;  // the Envelope ended without a Body
      if (where == kBody) return true;  // an empty Body
      if (where == kHeader) {
        if (depth == 0) {
          where = kTop;
        } else {
          --depth;
        }
      }
      p = lt + 2;
      continue;
    }
    if (next == '?' || next == '!') {
      const bool comment = next == '!' && end - lt >= 4 && lt[2] == '-' && lt[3] == '-';
      if (next == '!' && !comment) return false;  // a DOCTYPE or CDATA
      const std::string_view rest(lt + 2, static_cast<size_t>(end - lt - 2));
      const size_t close = rest.find(comment ? "-->" : "?>");
      if (close == std::string_view::npos) return false;
      p = rest.data() + close + (comment ? 3 : 2);
      continue;
    }
    // A start tag: its name, then on to its '>', past quoted values.
    const char *name_end = lt + 1;
    while (name_end < end && static_cast<unsigned char>(*name_end) > ' ' && *name_end != '/' && *name_end != '>')
      ++name_end;
    if (name_end == lt + 1) return false;
    const char *q = name_end;
    for (;;) {
      while (q < end && *q != '>' && *q != '"' && *q != '\'') ++q;
      if (q >= end) return false;
      if (*q == '>') break;
      const void *closing = std::memchr(q + 1, *q, static_cast<size_t>(end - q - 1));
      if (!closing) return false;
      q = static_cast<const char *>(closing) + 1;
    }
    const bool empty = q[-1] == '/';
    const std::string_view name = local_name(std::string_view(lt + 1, static_cast<size_t>(name_end - lt - 1)));
    p = q + 1;
    switch (where) {
      case kEnvelope:
        if (empty || name != "Envelope") return false;
        where = kTop;
        break;
      case kTop:
        if (name == "Header") {
          if (empty) break;
          // Only ReplyTo and FaultTo are looked for in a header: without
          // them, one search finds its end.
          if (!header_names) {
            if (const char *after = past_header(p, end, std::string_view(lt + 1, static_cast<size_t>(name_end - lt - 1)))) {
              p = after;
              break;
            }
          }
          where = kHeader;
        } else if (name == "Body") {
          if (empty) return true;
          where = kBody;
        } else {
          return false;
        }
        break;
      case kHeader:
        if (name == "ReplyTo" || name == "FaultTo") peek->reply_elsewhere = true;
        if (!empty) ++depth;
        break;
      case kBody:
        peek->operation = name;
        return true;
    }
  }
}

bool quick_request(const ConnectionLayer::Request &request, const Accounts &accounts) {
  // GET serves the snapshot pictures, encoded on the spot.
  if (request.method != "POST") return false;
  RequestPeek peek;
  const bool reroutes = accounts.reroutes_allowed();
  if (!peek_request(request.body, &peek, reroutes)) return false;
  if (blocking_operation(peek.operation)) return false;
  // A rerouted answer is sent on a connection of its own, which may take
  // the whole send timeout to open.
  return !(peek.reply_elsewhere && reroutes);
}

}  // namespace vesk_camera
