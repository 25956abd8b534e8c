// SPDX-License-Identifier: MIT
// Receiving a message without the runtime's fixed per-message costs.
//
// soap_begin_recv clears every runtime table before each message: it walks
// the whole id table (about two thousand buckets) twice and clears the
// 32 KB pointer table, and soap_end_recv walks the id table twice more to
// resolve ids and references.  A document/literal request uses none of
// them.  VeskOnvif_begin_recv and end_receive do what those two functions
// do, and leave a table alone only when it is empty already: the id table
// holds no entry, the pointer table has no entry block (its entries are
// only ever made in those blocks), and no attachment list is pending.  In
// every other case, and for every message that is not a plain HTTP POST
// whose head lies in the input buffer, they call the runtime's own
// functions.
//
// Which members soap_begin_recv and soap_end_recv reset, and in what order,
// is this runtime version's behaviour: tests/core/receive_internal_test.cpp
// compares the whole context after both ways, byte for byte, and must pass
// again before this builds on another version.
#include "core/receive.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/codec.h"
#include "vesk/describe.hpp"
#include "vesk/server.h"

static_assert(GSOAP_VERSION == 208124, "check what soap_begin_recv and soap_end_recv reset before mirroring them");

namespace vesk {

struct ReceiveMark {
  bool ids_clear;  // the id table was empty at the end of the last message
  int (*fprepareinitrecv)(struct soap *);
};

namespace {

constexpr struct soap_ilist *kNoIds[SOAP_IDHASH] = {};

// Whether the id table is empty is known without looking through it (16 KB
// on a 64-bit host) when the last message on the context ended with it
// empty and no message was begun since: ids go into the table only while a
// message is read, and every reading starts with the runtime's
// fprepareinitrecv hook (soap_begin_recv) or with VeskOnvif_begin_recv,
// both of which forget the mark.  A context without the mark (a copy, a
// message that failed on the way, one read by the runtime's own functions)
// is looked through.
// That every soap_begin_recv runs the hook before it reads is this
// runtime version's behaviour (ReceiveTables tests in
// tests/core/receive_internal_test.cpp).
static_assert(GSOAP_VERSION == 208124, "check that soap_begin_recv calls fprepareinitrecv on every message");
const char kReceiveId[] = "VESK-RECV-1.0";

ReceiveMark *mark_of(struct soap *soap) { return static_cast<ReceiveMark *>(plugin_data(soap, kReceiveId)); }

int forget_mark(struct soap *soap) {
  ReceiveMark *m = mark_of(soap);
  if (!m) return SOAP_PLUGIN_ERROR;
  m->ids_clear = false;
  return m->fprepareinitrecv ? m->fprepareinitrecv(soap) : SOAP_OK;
}

int copy_mark(struct soap *, struct soap_plugin *dst, struct soap_plugin *src) {
  auto *m = static_cast<ReceiveMark *>(std::malloc(sizeof(ReceiveMark)));
  if (!m) return SOAP_EOM;
  *m = *static_cast<const ReceiveMark *>(src->data);
  m->ids_clear = false;
  dst->data = m;
  return SOAP_OK;
}

void delete_mark(struct soap *, struct soap_plugin *p) {
  std::free(p->data);
  p->data = nullptr;
}

int mark_plugin(struct soap *soap, struct soap_plugin *p, void *) {
  auto *m = static_cast<ReceiveMark *>(std::calloc(1, sizeof(ReceiveMark)));
  if (!m) return SOAP_EOM;
  m->fprepareinitrecv = soap->fprepareinitrecv;
  soap->fprepareinitrecv = forget_mark;
  p->id = kReceiveId;
  p->data = m;
  p->fcopy = copy_mark;
  p->fdelete = delete_mark;
  return SOAP_OK;
}

}  // namespace

// The context's mark, registered on first use; null if it cannot be.
ReceiveMark *receive_mark(struct soap *soap) {
  if (ReceiveMark *m = mark_of(soap)) return m;
  if (soap_register_plugin_arg(soap, mark_plugin, nullptr)) {
    soap->error = SOAP_OK;
    return nullptr;
  }
  // Last in the context's plugin list, where it lengthens no other
  // plugin's look-up.
  struct soap_plugin *mine = soap->plugins;
  if (mine && mine->id == kReceiveId && mine->next) {
    soap->plugins = mine->next;
    struct soap_plugin *last = soap->plugins;
    while (last->next) last = last->next;
    last->next = mine;
    mine->next = nullptr;
  }
  return mark_of(soap);
}

namespace {

// Whether the id table is empty, from the mark (which is used up) or by
// looking.
bool ids_clear(struct soap *soap, ReceiveMark *m) {
  if (m && m->ids_clear) {
    m->ids_clear = false;
    return true;
  }
  return !ids_recorded(soap);
}

// Nothing of the last message in the tables that are costly to clear.
bool tables_clear(struct soap *soap, ReceiveMark *m) { return !soap->pblk && !soap->xlist && ids_clear(soap, m); }

// soap_free_temp for a context whose id table, pointer table and attachment
// list are empty: the namespace stack, open blocks, attribute list, label
// buffer and the local namespace table go as the runtime lets them go.
void free_small_tables(struct soap *soap) {
  while (struct soap_nlist *np = soap->nlist) {
    soap->nlist = np->next;
    SOAP_FREE(soap, np);
  }
  while (soap->blist) soap_end_block(soap, nullptr);
  while (struct soap_attribute *tp = soap->attributes) {
    soap->attributes = tp->next;
    if (tp->value) SOAP_FREE(soap, tp->value);
    SOAP_FREE(soap, tp);
  }
  if (soap->labbuf) SOAP_FREE(soap, soap->labbuf);
  soap->labbuf = nullptr;
  soap->lablen = 0;
  soap->labidx = 0;
  if (struct Namespace *ns = soap->local_namespaces) {
    for (; ns->id; ++ns) {
      if (ns->out) {
        SOAP_FREE(soap, ns->out);
        ns->out = nullptr;
      }
    }
    SOAP_FREE(soap, soap->local_namespaces);
    soap->local_namespaces = nullptr;
  }
  soap->pidx = 0;
}

// The members soap_begin_recv resets before it reads, in its order; the
// input buffer and keep_alive stay (the caller checked that the runtime
// keeps them too).
void reset_for_receive(struct soap *soap) {
  soap->error = SOAP_OK;
  soap->recverror = SOAP_OK;
  free_small_tables(soap);
  soap_set_local_namespaces(soap);
  soap->version = 0;
  soap_mode m = soap->imode;
  if ((m & SOAP_IO) == SOAP_IO_CHUNK) {
    soap->omode |= SOAP_IO_CHUNK;
    m &= ~SOAP_IO;
  }
  m &= ~(SOAP_ENC_DIME | SOAP_ENC_MIME | SOAP_ENC_ZLIB);
  soap->mode = m;
  soap->imode = m;
  soap->shaky = 0;
  soap->position = 0;
  soap->mustUnderstand = 0;
  soap->null = 0;
  soap->ahead = 0;
  soap->peeked = 0;
  soap->level = 0;
  soap->part = SOAP_BEGIN_RECV;
  soap->cdata = 0;
  soap->count = 0;
  soap->length = 0;
  if (!(m & SOAP_ENC_PLAIN)) {
    soap->endpoint[0] = '\0';
    soap->action = nullptr;
    soap->fform = nullptr;
  }
  soap->status = 0;
  soap->body = 1;
  soap->dom = nullptr;
  soap->dime.count = 0;
  soap->header = nullptr;
  soap->fault = nullptr;
  soap->dime.chunksize = 0;
  soap->dime.buflen = 0;
  soap->dime.list = nullptr;
  soap->dime.first = nullptr;
  soap->dime.last = nullptr;
  soap->mime.boundary = nullptr;
  soap->mime.start = nullptr;
  soap->mime.list = nullptr;
  soap->mime.first = nullptr;
  soap->mime.last = nullptr;
  soap->start = static_cast<uint64_t>(std::time(nullptr));
}

bool is_letter(unsigned char c) { return static_cast<unsigned char>((c & ~0x20u) - 'A') < 26; }

bool starts_with_nocase(const char *p, const char *end, const char *word) {
  for (; *word; ++p, ++word) {
    if (p == end || (*p | 0x20) != *word) return false;
  }
  return true;
}

// The buffered bytes from `p` hold a whole HTTP POST head, ending with its
// empty line, without an Expect field (its interim answer goes out while
// the head is read, so the head may be read only once).
bool plain_head_buffered(const char *p, const char *end) {
  if (end - p < 5 || std::memcmp(p, "POST ", 5) != 0) return false;
  for (;;) {
    const char *nl = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!nl) return false;
    p = nl + 1;
    if (p == end) return false;
    if (*p == '\n' || (*p == '\r' && p + 1 < end && p[1] == '\n')) return true;
    if ((*p | 0x20) == 'e' && starts_with_nocase(p, end, "expect")) return false;
  }
}

// The runtime reads the message from its start, the bytes buffered so far
// included (it keeps them on a kept-alive connection); it counts anew from
// zero, so the count of those bytes is added back.
int read_again(struct soap *soap) {
  const uint64_t counted = soap->count;
  const int rc = soap_begin_recv(soap);
  soap->count += counted;
  return rc;
}

}  // namespace

bool ids_recorded(const struct soap *soap) { return std::memcmp(soap->iht, kNoIds, sizeof kNoIds) != 0; }

int end_receive(struct soap *soap) {
  if ((soap->mode & (SOAP_ENC_DIME | SOAP_ENC_MIME)) || (soap->mode & SOAP_IO) == SOAP_IO_CHUNK || soap->xlist ||
      ids_recorded(soap))
    return soap_end_recv(soap);
  // The next message on this context may start without looking again.
  if (ReceiveMark *m = mark_of(soap)) m->ids_clear = true;
  soap->part = SOAP_END;
  soap->c14ninclude = nullptr;
  soap->ffilterrecv = nullptr;
  soap->wsuid = nullptr;
  soap->c14nexclude = nullptr;
  soap->dime.list = soap->dime.first;
  soap->dime.first = nullptr;
  soap->dime.last = nullptr;
  soap->mime.list = soap->mime.first;
  soap->mime.first = nullptr;
  soap->mime.last = nullptr;
  soap->mime.boundary = nullptr;
  // Resolution would walk the empty id table and find nothing to do.
  while (struct soap_nlist *np = soap->nlist) {
    soap->nlist = np->next;
    SOAP_FREE(soap, np);
  }
  if (soap->fpreparefinalrecv) return soap->error = soap->fpreparefinalrecv(soap);
  return SOAP_OK;
}

}  // namespace vesk

extern "C" VESK_API int VeskOnvif_begin_recv(struct soap *soap) {
  using namespace vesk;
  // The runtime keeps the buffered input only on a kept-alive connection;
  // the other cases, a filter of received bytes (which would see the head
  // twice if it had to be read again) and the tables that need clearing
  // are its own to do.
  constexpr soap_mode kOwnPaths = SOAP_IO_UDP | SOAP_ENC_PLAIN | SOAP_ENC_DIME | SOAP_ENC_MIME | SOAP_ENC_ZLIB;
  ReceiveMark *m = receive_mark(soap);
  if (!(soap->imode & SOAP_IO_KEEPALIVE) || !soap->keep_alive || (soap->imode & kOwnPaths) ||
      (soap->imode & SOAP_IO) == SOAP_IO_CHUNK || soap->fpreparerecv || !tables_clear(soap, m) || !soap->fparse) {
    if (m) m->ids_clear = false;
    return soap_begin_recv(soap);
  }
  reset_for_receive(soap);
  if (soap->fprepareinitrecv && (soap->error = soap->fprepareinitrecv(soap))) return soap->error;
  if (soap->bufidx >= soap->buflen && soap_recv(soap)) return read_again(soap);
  const size_t from = soap->bufidx;
  size_t at = from;
  while (at < soap->buflen && static_cast<unsigned char>(soap->buf[at]) <= 0x20) ++at;
  if (at == soap->buflen || !is_letter(static_cast<unsigned char>(soap->buf[at])) ||
      !plain_head_buffered(soap->buf + at, soap->buf + soap->buflen))
    return read_again(soap);
  soap->bufidx = at;
  const int keep_alive = soap->keep_alive;
  const soap_mode imode = soap->imode;
  const int rc = soap->fparse(soap);
  const soap_mode parsed = soap->imode;
  soap->error = rc;
  soap->mode = parsed;
  soap->imode = imode;
  // A POST with a body and no attachments, chunks, filters or form handler
  // is read on as the runtime would read it; anything else is read again,
  // from the same buffered head, by the runtime.
  if (rc || (parsed & SOAP_IO) == SOAP_IO_CHUNK || soap->fpreparerecv || !soap->body || soap->status != SOAP_POST ||
      soap->fform || (soap->mode & (SOAP_ENC_DIME | SOAP_ENC_MIME))) {
    soap->bufidx = from;
    soap->ahead = 0;
    soap->keep_alive = keep_alive;
    return read_again(soap);
  }
  return SOAP_OK;
}
