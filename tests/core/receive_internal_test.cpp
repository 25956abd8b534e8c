// SPDX-License-Identifier: MIT
// VeskOnvif_begin_recv and end_receive against the runtime's own
// soap_begin_recv and soap_end_recv: two contexts read the same messages,
// one each way, and must end up alike, member for member; the id table of
// one message never reaches the next, and references are still resolved.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "core/receive.h"
#include "vesk/describe.hpp"
#include "vesk/server.h"

namespace {

const char kEnvelope12[] =
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""
    " xmlns:SOAP-ENC=\"http://www.w3.org/2003/05/soap-encoding\""
    " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\">";

std::string envelope(const std::string &header, const std::string &body) {
  std::string e = kEnvelope12;
  if (!header.empty()) e += "<SOAP-ENV:Header>" + header + "</SOAP-ENV:Header>";
  return e + "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string post(const std::string &xml, const std::string &fields = "") {
  return "POST /onvif/device_service HTTP/1.1\r\nHost: camera\r\n"
         "Content-Type: application/soap+xml; charset=utf-8; action=\"http://www.onvif.org/ver10/device/wsdl/"
         "GetDeviceInformation\"\r\n" +
         fields + "Content-Length: " + std::to_string(xml.size()) + "\r\n\r\n" + xml;
}

const std::string kPlain = envelope("", "<tds:GetDeviceInformation/>");
// SOAP 1.2 encoding ids are recorded in the runtime's id table even when
// the context reads a tree.
const std::string kWithIds = envelope(
    "", "<tds:GetDeviceInformation SOAP-ENV:encodingStyle=\"http://www.w3.org/2003/05/soap-encoding\">"
        "<tds:A SOAP-ENC:id=\"a1\">1</tds:A><tds:B SOAP-ENC:ref=\"a1\"/></tds:GetDeviceInformation>");

// A context as the connection layer keeps one: kept alive, reading a tree,
// its input from memory.
struct Reader {
  explicit Reader(soap_mode imode = SOAP_XML_TREE) {
    soap = soap_new1(SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING);
    soap_set_imode(soap, imode);
    soap->is = &in;
    soap->os = &out;
    // Registered on both contexts a test compares, before either reads.
    EXPECT_NE(vesk::receive_mark(soap), nullptr);
  }
  ~Reader() {
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
  }
  Reader(const Reader &) = delete;
  Reader &operator=(const Reader &) = delete;

  // The next message, read from its start.
  void feed(const std::string &message) {
    in.clear();
    in.str(message);
    soap->keep_alive = 1;
    soap->bufidx = 0;
    soap->buflen = 0;
  }
  // Everything between the start and the end of receiving: the envelope
  // read and its body skipped.
  int read_envelope() {
    if (soap_envelope_begin_in(soap) || soap_recv_header(soap) || soap_body_begin_in(soap)) return soap->error;
    while (!soap_ignore_element(soap)) {
    }
    if (soap->error != SOAP_NO_TAG) return soap->error;
    soap->error = SOAP_OK;
    return soap_body_end_in(soap) || soap_envelope_end_in(soap) ? soap->error : SOAP_OK;
  }
  // A response written, so that the output side's state is what a served
  // request leaves.
  void answer() {
    soap_begin_count(soap);
    soap_end_count(soap);
    soap_response(soap, SOAP_OK);
    soap_envelope_begin_out(soap);
    soap_body_begin_out(soap);
    soap_body_end_out(soap);
    soap_envelope_end_out(soap);
    soap_end_send(soap);
    soap_destroy(soap);
    soap_dealloc(soap, nullptr);
  }
  std::vector<unsigned char> bytes() const {
    const auto *p = reinterpret_cast<const unsigned char *>(soap);
    return {p, p + sizeof *soap};
  }

  struct soap *soap;
  std::istringstream in;
  std::ostringstream out;
};

using Word = uintptr_t;

// The address ranges this process has mapped, as /proc/self/maps lists
// them.
std::vector<std::pair<Word, Word>> mapped() {
  std::vector<std::pair<Word, Word>> ranges;
  std::FILE *f = std::fopen("/proc/self/maps", "r");
  if (!f) return ranges;
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long lo = 0, hi = 0;
    if (std::sscanf(line, "%llx-%llx", &lo, &hi) == 2) ranges.emplace_back(static_cast<Word>(lo), static_cast<Word>(hi));
  }
  std::fclose(f);
  return ranges;
}

// A word that holds an address of this process's memory (each context
// allocates its own, so the two hold different ones).
bool address_like(Word v, const std::vector<std::pair<Word, Word>> &ranges) {
  for (const auto &[lo, hi] : ranges)
    if (v >= lo && v < hi) return true;
  return false;
}

Word word_at(const std::vector<unsigned char> &m, size_t i) {
  Word v = 0;
  std::memcpy(&v, m.data() + i, sizeof v);
  return v;
}

// The offsets at which the two contexts came apart in a step, word by
// word: a word equal in both before must be equal after, unless both now
// hold an address; a word that differed before must have changed in both or
// in neither.  The clock reading the start of a message takes may move on.
std::string drift(const std::vector<unsigned char> &a0, const std::vector<unsigned char> &b0,
                  const std::vector<unsigned char> &a1, const std::vector<unsigned char> &b1) {
  const auto ranges = mapped();
  EXPECT_FALSE(ranges.empty()) << "no /proc/self/maps";
  const size_t start = offsetof(struct soap, start);
  std::string out;
  for (size_t i = 0; i + sizeof(Word) <= a0.size(); i += sizeof(Word)) {
    if (i + sizeof(Word) > start && i < start + sizeof(soap::start)) continue;
    Word wa0 = word_at(a0, i), wb0 = word_at(b0, i), wa1 = word_at(a1, i), wb1 = word_at(b1, i);
    bool same = wa1 == wb1 || (address_like(wa1, ranges) && address_like(wb1, ranges)) ||
                (wa0 != wb0 && (wa1 == wa0) == (wb1 == wb0));
    if (!same) {
      char at[64];
      std::snprintf(at, sizeof at, " 0x%zx:%llx/%llx", i, static_cast<unsigned long long>(wa1),
                    static_cast<unsigned long long>(wb1));
      out += at;
      if (out.size() > 400) break;
    }
  }
  return out;
}

char dummy[8] = "dummy";
int dummy_hook(struct soap *) { return SOAP_OK; }
int dummy_filter(struct soap *, char *, size_t *, size_t) { return SOAP_OK; }

// Marks in the members a message start resets, alike in both contexts, so
// that a reset left out shows (a served message leaves most of them at the
// value the reset gives).
void mark_for_start(struct soap *soap) {
  soap->error = 77;
  soap->recverror = 78;
  soap->version = 2;
  soap->shaky = 1;
  soap->position = 3;
  soap->mustUnderstand = 1;
  soap->null = 1;
  soap->ahead = 'x';
  soap->peeked = 1;
  soap->level = 9;
  soap->part = SOAP_IN_BODY;
  soap->cdata = 1;
  soap->length = 12345;
  std::strcpy(soap->endpoint, "http://stale");
  soap->action = dummy;
  soap->fform = dummy_hook;
  soap->status = 404;
  soap->body = 0;
  soap->dom = reinterpret_cast<struct soap_dom_element *>(dummy);
  soap->header = reinterpret_cast<struct SOAP_ENV__Header *>(dummy);
  soap->fault = reinterpret_cast<struct SOAP_ENV__Fault *>(dummy);
  soap->dime.count = 5;
  soap->dime.chunksize = 6;
  soap->dime.buflen = 7;
  soap->dime.list = soap->dime.first = soap->dime.last = reinterpret_cast<struct soap_multipart *>(dummy);
  soap->mime.boundary = dummy;
  soap->mime.start = dummy;
  soap->mime.list = soap->mime.first = soap->mime.last = reinterpret_cast<struct soap_multipart *>(dummy);
}

// The same for the end of a message.
void mark_for_end(struct soap *soap) {
  soap->part = SOAP_IN_BODY;
  soap->wsuid = soap->c14nexclude = soap->c14ninclude = dummy;
  soap->ffilterrecv = dummy_filter;
  soap->dime.last = soap->mime.last = reinterpret_cast<struct soap_multipart *>(dummy);
  soap->mime.boundary = dummy;
}

// Bytes a filter of received input saw, by context.
std::map<const struct soap *, size_t> prepared;
int count_prepared(struct soap *soap, const char *, size_t n) {
  prepared[soap] += n;
  return SOAP_OK;
}

struct Case {
  const char *name;
  std::string message;
  soap_mode imode;
  bool alive;             // the connection is kept alive
  bool filtered = false;  // received bytes go through a filter
  bool short_before = false;  // the message before read with VeskOnvif_begin_recv and end_receive
};
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class BeginRecv : public ::testing::TestWithParam<Case> {};

// Both ways leave the context alike after the start, after the whole
// envelope and after the end of receiving, for a second message on a
// context that served one already (and so holds the first one's state).
TEST_P(BeginRecv, LeavesTheContextAsTheRuntimeDoes) {
  const Case &c = GetParam();
  Reader a(c.imode), b(c.imode);
  for (Reader *r : {&a, &b}) {
    const bool short_way = c.short_before && r == &b;
    r->feed(post(kPlain));
    ASSERT_EQ(short_way ? VeskOnvif_begin_recv(r->soap) : soap_begin_recv(r->soap), SOAP_OK);
    ASSERT_EQ(r->read_envelope(), SOAP_OK);
    ASSERT_EQ(short_way ? vesk::end_receive(r->soap) : soap_end_recv(r->soap), SOAP_OK);
    r->answer();
    r->feed(c.message);
    r->soap->keep_alive = c.alive;
  }
  mark_for_start(a.soap);
  mark_for_start(b.soap);
  prepared.clear();
  if (c.filtered) a.soap->fpreparerecv = b.soap->fpreparerecv = count_prepared;
  auto a0 = a.bytes(), b0 = b.bytes();
  int ra = soap_begin_recv(a.soap);
  int rb = VeskOnvif_begin_recv(b.soap);
  EXPECT_EQ(ra, rb);
  auto a1 = a.bytes(), b1 = b.bytes();
  EXPECT_EQ(drift(a0, b0, a1, b1), "") << "after the start";
  if (ra) return;
  EXPECT_EQ(a.read_envelope(), b.read_envelope());
  EXPECT_EQ(drift(a1, b1, a.bytes(), b.bytes()), "") << "after the envelope";
  mark_for_end(a.soap);
  mark_for_end(b.soap);
  auto a2 = a.bytes(), b2 = b.bytes();
  EXPECT_EQ(soap_end_recv(a.soap), vesk::end_receive(b.soap));
  EXPECT_EQ(drift(a2, b2, a.bytes(), b.bytes()), "") << "after the end";
  EXPECT_EQ(prepared[a.soap], prepared[b.soap]) << "bytes the filter saw";
}

INSTANTIATE_TEST_SUITE_P(
    Messages, BeginRecv,
    ::testing::Values(
        Case{"PlainPost", post(kPlain), SOAP_XML_TREE, true},
        Case{"PlainPostAfterShort", post(kPlain), SOAP_XML_TREE, true, false, true},
        Case{"WithIdsAfterShort", post(kWithIds), 0, true, false, true},
        Case{"LeadingBlankLines", "\r\n\r\n" + post(kPlain), SOAP_XML_TREE, true},
        Case{"BareLineEnds", "POST / HTTP/1.1\nContent-Type: application/soap+xml\nContent-Length: " +
                                 std::to_string(kPlain.size()) + "\n\n" + kPlain,
             SOAP_XML_TREE, true},
        Case{"NotATree", post(kPlain), 0, true},
        Case{"WithIds", post(kWithIds), SOAP_XML_TREE, true},
        Case{"WithIdsNotATree", post(kWithIds), 0, true},
        Case{"Header", post(envelope("<tds:Extra>x</tds:Extra>", "<tds:GetDeviceInformation/>")), SOAP_XML_TREE,
             true},
        Case{"ConnectionClose", post(kPlain, "Connection: close\r\n"), SOAP_XML_TREE, true},
        Case{"NotKeptAlive", post(kPlain), SOAP_XML_TREE, false},
        Case{"Filtered", post(kPlain), SOAP_XML_TREE, true, true},
        Case{"Expect", post(kPlain, "Expect: 100-continue\r\n"), SOAP_XML_TREE, true},
        Case{"Get", "GET /onvif/device_service HTTP/1.1\r\nHost: camera\r\n\r\n", SOAP_XML_TREE, true},
        Case{"EmptyBody", "POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", SOAP_XML_TREE, true},
        Case{"Chunked",
             "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
                 [] {
                   char n[16];
                   std::snprintf(n, sizeof n, "%zx\r\n", kPlain.size());
                   return n + kPlain + "\r\n0\r\n\r\n";
                 }(),
             SOAP_XML_TREE, true},
        Case{"Multipart",
             "POST / HTTP/1.1\r\nContent-Type: multipart/related; boundary=\"b\"; type=\"application/soap+xml\""
             "\r\n\r\n--b\r\nContent-Type: application/soap+xml\r\n\r\n" +
                 kPlain + "\r\n--b--\r\n",
             SOAP_XML_TREE, true},
        Case{"NoHttp", kPlain, SOAP_XML_TREE, true},
        Case{"HeadCutShort", "POST / HTTP/1.1\r\nContent-Length: 10\r\n", SOAP_XML_TREE, true},
        Case{"Nothing", "", SOAP_XML_TREE, true}));

// A message whose ids the runtime recorded is followed by one without: the
// second starts with an empty id table, and reads as the first did not.
TEST(ReceiveTables, IdsOfOneMessageNeverReachTheNext) {
  for (soap_mode imode : {soap_mode{SOAP_XML_TREE}, soap_mode{0}}) {
    Reader r(imode);
    r.feed(post(kWithIds));
    ASSERT_EQ(VeskOnvif_begin_recv(r.soap), SOAP_OK);
    ASSERT_EQ(r.read_envelope(), SOAP_OK);
    // Read through the generic reader, the request element's id goes into
    // the table.
    soap_id_enter(r.soap, "#a1", nullptr, 100, sizeof(int), nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(vesk::ids_recorded(r.soap));
    EXPECT_EQ(vesk::end_receive(r.soap), SOAP_OK);
    r.answer();
    r.feed(post(kPlain));
    ASSERT_EQ(VeskOnvif_begin_recv(r.soap), SOAP_OK);
    EXPECT_FALSE(vesk::ids_recorded(r.soap)) << "imode " << imode;
    // The id is unknown again: a lookup of it is a fresh forward reference.
    EXPECT_EQ(soap_lookup(r.soap, "#a1"), nullptr);
    ASSERT_EQ(r.read_envelope(), SOAP_OK);
    EXPECT_EQ(vesk::end_receive(r.soap), SOAP_OK);
  }
}

// A message that ends with an empty id table lets the next one start
// without looking through it; whatever is read on the context in between
// undoes that.  Ids left by a message the runtime's own functions read
// never reach the next message, however the one before it ended.
TEST(ReceiveTables, IdsLeftByAReadingInBetweenNeverReachTheNext) {
  struct Case {
    const char *name;
    bool first_short;  // the first message read with VeskOnvif_begin_recv and end_receive
  };
  for (const Case &c : {Case{"after a short reading", true}, Case{"after the runtime's reading", false}}) {
    SCOPED_TRACE(c.name);
    Reader r(0);
    r.feed(post(kPlain));
    ASSERT_EQ(c.first_short ? VeskOnvif_begin_recv(r.soap) : soap_begin_recv(r.soap), SOAP_OK);
    ASSERT_EQ(r.read_envelope(), SOAP_OK);
    EXPECT_EQ(c.first_short ? vesk::end_receive(r.soap) : soap_end_recv(r.soap), SOAP_OK);
    r.answer();
    // Read by the runtime, with an id it keeps after the message.
    r.feed(post(kPlain));
    ASSERT_EQ(soap_begin_recv(r.soap), SOAP_OK);
    ASSERT_EQ(r.read_envelope(), SOAP_OK);
    soap_id_enter(r.soap, "#a1", nullptr, 100, sizeof(int), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(soap_end_recv(r.soap), SOAP_OK);
    ASSERT_TRUE(vesk::ids_recorded(r.soap));
    r.answer();
    r.feed(post(kPlain));
    ASSERT_EQ(VeskOnvif_begin_recv(r.soap), SOAP_OK);
    EXPECT_FALSE(vesk::ids_recorded(r.soap));
    EXPECT_EQ(soap_lookup(r.soap, "#a1"), nullptr);
    ASSERT_EQ(r.read_envelope(), SOAP_OK);
    EXPECT_EQ(vesk::end_receive(r.soap), SOAP_OK);
    // And the one after that, started from the mark, is read alike.
    r.answer();
    r.feed(post(kPlain));
    ASSERT_EQ(VeskOnvif_begin_recv(r.soap), SOAP_OK);
    EXPECT_FALSE(vesk::ids_recorded(r.soap));
    ASSERT_EQ(r.read_envelope(), SOAP_OK);
    EXPECT_EQ(vesk::end_receive(r.soap), SOAP_OK);
  }
}

// The library's plugins are found on a context and on its copy, each its
// own, by the address of their ids as by their names; the mark is
// registered once, last in the list of the context it was registered on.
TEST(ReceivePlugins, FoundOnTheContextAndOnItsCopy) {
  struct soap *soap = soap_new();
  ASSERT_NE(soap, nullptr);
  ASSERT_EQ(VeskOnvif_compact_namespaces(soap), SOAP_OK);
  vesk::ReceiveMark *mark = vesk::receive_mark(soap);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(vesk::receive_mark(soap), mark);
  struct soap *copy = soap_copy(soap);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(vesk::receive_mark(copy), nullptr);
  EXPECT_NE(vesk::receive_mark(copy), mark);
  for (struct soap *s : {soap, copy}) {
    int marks = 0;
    const struct soap_plugin *last = nullptr;
    for (const struct soap_plugin *p = s->plugins; p; p = p->next) {
      SCOPED_TRACE(p->id);
      EXPECT_EQ(vesk::plugin_data(s, p->id), p->data);
      const std::string name = p->id;
      EXPECT_EQ(vesk::plugin_data(s, name.c_str()), p->data);
      marks += name == "VESK-RECV-1.0";
      last = p;
    }
    EXPECT_EQ(marks, 1);
    ASSERT_NE(last, nullptr);
    if (s == soap) {
      EXPECT_STREQ(last->id, "VESK-RECV-1.0");
    }
    EXPECT_EQ(vesk::plugin_data(s, "no such plugin"), nullptr);
  }
  soap_free(copy);
  soap_free(soap);
}

// A forward reference read before its id is still resolved at the end of
// the message, and one left unresolved still fails it.
TEST(ReceiveTables, ReferencesAreStillResolved) {
  Reader r(0);
  r.feed(post(kPlain));
  ASSERT_EQ(VeskOnvif_begin_recv(r.soap), SOAP_OK);
  ASSERT_EQ(r.read_envelope(), SOAP_OK);
  int *ref = nullptr;
  soap_id_lookup(r.soap, "#n", reinterpret_cast<void **>(&ref), 100, sizeof(int), 0, nullptr);
  EXPECT_EQ(ref, nullptr);
  int *value = static_cast<int *>(soap_malloc(r.soap, sizeof(int)));
  *value = 7;
  ASSERT_EQ(soap_id_enter(r.soap, "#n", value, 100, sizeof(int), nullptr, nullptr, nullptr, nullptr), value);
  EXPECT_EQ(vesk::end_receive(r.soap), SOAP_OK);
  EXPECT_EQ(ref, value);
  r.answer();

  r.feed(post(kPlain));
  ASSERT_EQ(VeskOnvif_begin_recv(r.soap), SOAP_OK);
  ASSERT_EQ(r.read_envelope(), SOAP_OK);
  int *dangling = nullptr;
  soap_id_lookup(r.soap, "#missing", reinterpret_cast<void **>(&dangling), 100, sizeof(int), 0, nullptr);
  EXPECT_EQ(vesk::end_receive(r.soap), SOAP_MISSING_ID);
}

}  // namespace
