// SPDX-License-Identifier: MIT
#include "host/net/quick.h"

#include <cstring>

#include "host/auth/auth.h"

namespace vesk_camera {

namespace {

// The operations that may block, by local name: any service's operation of
// that name goes to a worker.  Everything else a handler does is work on
// the camera's state in memory, under locks held for that work alone.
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

}  // namespace

bool blocking_operation(std::string_view name) {
  for (std::string_view b : kBlocking)
    if (b == name) return true;
  return false;
}

bool peek_request(std::string_view xml, RequestPeek *peek) {
  enum { kEnvelope, kTop, kHeader, kBody } where = kEnvelope;
  int depth = 0;  // elements open inside the Header
  *peek = {};
  const size_t n = xml.size();
  size_t i = 0;
  for (;;) {
    const size_t lt = xml.find('<', i);
    if (lt == std::string_view::npos || lt + 1 >= n) return false;
    const char next = xml[lt + 1];
    if (next == '?') {
      const size_t e = xml.find("?>", lt + 2);
      if (e == std::string_view::npos) return false;
      i = e + 2;
      continue;
    }
    if (next == '!') {
      if (xml.compare(lt, 4, "<!--") != 0) return false;  // a DOCTYPE or CDATA
      const size_t e = xml.find("-->", lt + 4);
      if (e == std::string_view::npos) return false;
      i = e + 3;
      continue;
    }
    const bool end_tag = next == '/';
    const size_t name_at = lt + (end_tag ? 2 : 1);
    size_t name_end = name_at;
    while (name_end < n && !std::strchr(" \t\r\n/>", xml[name_end])) ++name_end;
    if (name_end == name_at || name_end >= n) return false;
    // The tag ends at the first '>' outside a quoted attribute value.
    size_t j = name_end;
    char quote = 0;
    for (; j < n; ++j) {
      const char ch = xml[j];
      if (quote) {
        if (ch == quote) quote = 0;
      } else if (ch == '"' || ch == '\'') {
        quote = ch;
      } else if (ch == '>') {
        break;
      }
    }
    if (j >= n) return false;
    const bool empty = !end_tag && xml[j - 1] == '/';
    const std::string_view name = local_name(xml.substr(name_at, name_end - name_at));
    i = j + 1;
    switch (where) {
      case kEnvelope:
        if (end_tag || empty || name != "Envelope") return false;
        where = kTop;
        break;
      case kTop:
        if (end_tag) return false;  // the Envelope ended without a Body
        if (name == "Header") {
          if (!empty) where = kHeader;
        } else if (name == "Body") {
          if (empty) return true;
          where = kBody;
        } else {
          return false;
        }
        break;
      case kHeader:
        if (end_tag) {
          if (depth == 0) {
            where = kTop;
          } else {
            --depth;
          }
        } else {
          if (name == "ReplyTo" || name == "FaultTo") peek->reply_elsewhere = true;
          if (!empty) ++depth;
        }
        break;
      case kBody:
        if (!end_tag) peek->operation = name;
        return true;
    }
  }
}

bool quick_request(const ConnectionLayer::Request &request) {
  // GET serves the snapshot pictures, encoded on the spot.
  if (request.method != "POST") return false;
  RequestPeek peek;
  if (!peek_request(request.body, &peek)) return false;
  if (blocking_operation(peek.operation)) return false;
  // A rerouted answer is sent on a connection of its own, which may take
  // the whole send timeout to open.
  return !(peek.reply_elsewhere && reroutes_allowed());
}

}  // namespace vesk_camera
