// SPDX-License-Identifier: MIT
#include "host/net/banner.h"

#include <stdsoap2.h>

#include <cstring>
#include <string>

#include "host/sim/state.h"

namespace vesk_camera {

namespace {

const char kBannerId[] = "vesk-banner";

struct Banner {
  int (*fposthdr)(struct soap *, const char *, const char *);
  void (*fseterror)(struct soap *, const char **, const char **);
};

// Runtime errors whose standard reasons tell a peer how the runtime was
// built ("recompile with -DWITH_GZIP", "increase maxlevel"...).
constexpr struct {
  int error;
  const char *reason;
} kGenericReasons[] = {
    {SOAP_DUPLICATE_ID, "Validation constraint violation: duplicate id"},
    {SOAP_SSL_ERROR, "Secure transport not available"},
    {SOAP_ZLIB_ERROR, "Compressed content not supported"},
    {SOAP_DIME_ERROR, "DIME format error"},
    {SOAP_FD_EXCEEDED, "Too many open connections"},
    {SOAP_LEVEL, "Maximum XML nesting depth exceeded"},
};

Banner *banner_of(struct soap *soap) { return static_cast<Banner *>(soap_lookup_plugin(soap, kBannerId)); }

int post_header(struct soap *soap, const char *key, const char *value) {
  Banner *b = banner_of(soap);
  if (!b || !b->fposthdr) return SOAP_PLUGIN_ERROR;
  // The camera names itself, as a server and as a client (event pushes).
  if (key && (!std::strcmp(key, "Server") || !std::strcmp(key, "User-Agent"))) value = server_banner();
  // The runtime's Keep-Alive field states its receive timeout and its
  // keep-alive flag as "max=1", which tells a client that honours it to
  // reconnect after every request; the connection layer's limits are its
  // own.  "Connection: keep-alive" says enough.
  if (key && !std::strcmp(key, "Keep-Alive")) return SOAP_OK;
  return b->fposthdr(soap, key, value);
}

void set_error(struct soap *soap, const char **code, const char **reason) {
  Banner *b = banner_of(soap);
  if (!b) return;
  if (b->fseterror) b->fseterror(soap, code, reason);
  if (!reason) return;
  for (const auto &g : kGenericReasons)
    if (soap->error == g.error) *reason = g.reason;
}

void delete_banner(struct soap *, struct soap_plugin *p) { delete static_cast<Banner *>(p->data); }

int banner_plugin(struct soap *soap, struct soap_plugin *p, void *) {
  auto *b = new Banner{soap->fposthdr, soap->fseterror};
  soap->fposthdr = post_header;
  soap->fseterror = set_error;
  p->id = kBannerId;
  p->data = b;
  p->fcopy = nullptr;
  p->fdelete = delete_banner;
  return SOAP_OK;
}

}  // namespace

const char *server_banner() {
  static const std::string banner = [] {
    const Identity &id = model_identity();
    std::string product = std::string(id.manufacturer) + "-" + id.model;
    for (char &c : product)
      if (c == ' ' || c == '/') c = '-';
    return product + "/" + id.firmware_version;
  }();
  return banner.c_str();
}

int register_banner(struct soap *soap) { return soap_register_plugin_arg(soap, banner_plugin, nullptr); }

}  // namespace vesk_camera
