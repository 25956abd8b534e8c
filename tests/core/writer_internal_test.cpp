// SPDX-License-Identifier: MIT
// The direct writer puts out the very bytes of the generic writer: every
// record of every service, filled from its own field table with edge values
// (empty, long, non-ASCII and control texts, texts to escape, extreme and
// special numbers, out-of-range codes, nested records and arrays), written
// through both and compared byte for byte, with texts taken as UTF-8 and as
// Latin-1; and it declines every mode it does not reproduce.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "c_headers/records.h"
#include "core/writer.h"
#include "support/fixture.h"
#include "support/records.h"

#define WRITER_DECL_OP(SVC, OP) VESK_DESC_DECL(_##SVC##__##OP) VESK_DESC_DECL(_##SVC##__##OP##Response)
VESK_TEST_RECORDS(VESK_DESC_DECL)
VESK_TEST_OPERATIONS(WRITER_DECL_OP)

using namespace vesk_test;
using vesk::FieldDesc;
using vesk::RecordDesc;

namespace {

struct Named {
  const char *name;
  const RecordDesc *desc;
};
#define WRITER_ROW(NAME, ...) {#NAME, &vesk_desc_##NAME},
#define WRITER_ROW_OP(SVC, OP) WRITER_ROW(_##SVC##__##OP) WRITER_ROW(_##SVC##__##OP##Response)
const Named kRecords[] = {VESK_TEST_RECORDS(WRITER_ROW) VESK_TEST_OPERATIONS(WRITER_ROW_OP)};

std::string long_text() {
  std::string s;
  while (s.size() < 5000) s += "long <text> & \"quotes\" caf\xC3\xA9\t\r\n ";
  return s;
}

const std::vector<std::string> &texts() {
  static const std::vector<std::string> t = {
      "", "plain", "a&b<c>d\"e'f]]>", "tab\there\nnewline\rreturn", "\x01\x02\x1F\x7F",
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7", "\xFF\xFE\x80", long_text(), "&amp; &#x41;"};
  return t;
}
const int kInts[] = {0, -1, INT_MIN, INT_MAX, 42};
const unsigned kUInts[] = {0, UINT_MAX, 7};
const ULONG64 kU64s[] = {0, ~static_cast<ULONG64>(0), 1234567890123ULL};
const float kFloats[] = {0.0f, -0.0f, 0.1f, 1e-5f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 123456789.0f,
                         NAN, INFINITY, -INFINITY, 0.5f, 1e10f, -2.5e-3f, 16777217.0f, 1.0f / 3.0f};
const time_t kTimes[] = {0, 1700000000, 2147483647};
const char *const kQNames[] = {"tt:Name", "xsd:string", "local", "tt:a tds:b", "unknown:x"};
const char *const kLiterals[] = {"<tt:Extra>literal</tt:Extra>", "text &amp; more", "<a/><b x=\"1\"/>"};

// Fills records from their field tables; `variant` picks among the edge
// values, so that successive variants give every field each of them.
struct Filler {
  struct soap *soap;
  unsigned variant;
  unsigned serial = 0;

  unsigned pick(unsigned n) { return (variant + serial++) % n; }

  static size_t size_of(const FieldDesc &f) {
    switch (f.kind) {
      case vesk::K_INT: case vesk::K_BOOL: case vesk::K_ENUM: return sizeof(int);
      case vesk::K_UINT: return sizeof(unsigned);
      case vesk::K_U64: return sizeof(ULONG64);
      case vesk::K_FLOAT: return sizeof(float);
      case vesk::K_DT: return sizeof(time_t);
      case vesk::K_HEX: return sizeof(struct xsd__hexBinary);
      case vesk::K_REC:
        return (f.flags & vesk::F_PTR) ? sizeof(void *) : static_cast<const RecordDesc *>(f.aux)->size;
      default: return sizeof(char *);
    }
  }

  char *dup(const std::string &s) {
    char *p = static_cast<char *>(soap_malloc(soap, s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
  }

  void value(const FieldDesc &f, void *v, unsigned depth) {
    switch (f.kind) {
      case vesk::K_INT: *static_cast<int *>(v) = kInts[pick(std::size(kInts))]; break;
      case vesk::K_UINT: *static_cast<unsigned *>(v) = kUInts[pick(std::size(kUInts))]; break;
      case vesk::K_U64: *static_cast<ULONG64 *>(v) = kU64s[pick(std::size(kU64s))]; break;
      case vesk::K_FLOAT: *static_cast<float *>(v) = kFloats[pick(std::size(kFloats))]; break;
      case vesk::K_DT: *static_cast<time_t *>(v) = kTimes[pick(std::size(kTimes))]; break;
      case vesk::K_BOOL: *static_cast<int *>(v) = static_cast<int>(pick(3)) * 3 % 7; break;
      case vesk::K_ENUM: {
        const auto *e = static_cast<const vesk::EnumDesc *>(f.aux);
        const int codes[] = {0, e->count - 1, e->count + 5, -1};
        *static_cast<int *>(v) = codes[pick(4)];
        break;
      }
      case vesk::K_STR: case vesk::K_TOKEN:
        *static_cast<char **>(v) = pick(7) == 6 ? nullptr : dup(texts()[pick(texts().size())]);
        break;
      case vesk::K_QNAME: *static_cast<char **>(v) = text(kQNames[pick(std::size(kQNames))]); break;
      case vesk::K_HEX: {
        auto *h = static_cast<struct xsd__hexBinary *>(v);
        h->__size = static_cast<int>(pick(3)) * 37;
        h->__ptr = h->__size ? make<unsigned char>(soap, h->__size) : nullptr;
        for (int i = 0; i < h->__size; ++i) h->__ptr[i] = static_cast<unsigned char>(i * 71 + 5);
        break;
      }
      case vesk::K_REC: record(static_cast<const RecordDesc *>(f.aux), v, depth + 1); break;
      case vesk::K_ANY:
        // Extension attributes stay empty: the direct writer leaves them
        // to the runtime (checked on their own below).
        *static_cast<char **>(v) =
            (f.flags & vesk::F_ATTR) || pick(4) == 3 ? nullptr : text(kLiterals[pick(std::size(kLiterals))]);
        break;
      default: break;
    }
  }

  void record(const RecordDesc *d, void *rec, unsigned depth) {
    for (const FieldDesc *f = d->fields; f->name; ++f) {
      if (f->flags & vesk::F_HIDE) continue;
      char *slot = static_cast<char *>(rec) + f->off;
      bool deep = depth > 3 && f->kind == vesk::K_REC;
      if (f->flags & vesk::F_ARRAY) {
        int n = deep ? 0 : static_cast<int>(pick(3)) + 1;
        size_t sz = size_of(*f);
        char *arr = static_cast<char *>(soap_malloc(soap, n * sz + 1));
        std::memset(arr, 0, n * sz + 1);
        for (int i = 0; i < n; ++i) {
          void *e = arr + i * sz;
          if (f->flags & vesk::F_PTR) {
            // Arrays of pointers keep a null entry now and then.
            if (pick(4) == 0) continue;
            void *r = make<char>(soap, static_cast<int>(static_cast<const RecordDesc *>(f->aux)->size));
            *static_cast<void **>(e) = r;
            record(static_cast<const RecordDesc *>(f->aux), r, depth + 1);
          } else {
            value(*f, e, depth);
          }
        }
        *reinterpret_cast<int *>(static_cast<char *>(rec) + vesk::count_offset(*f)) = n;
        *reinterpret_cast<void **>(slot) = arr;
      } else if ((f->flags & vesk::F_PTR) &&
                 !((f->flags & vesk::F_ATTR) && (f->kind == vesk::K_STR || f->kind == vesk::K_QNAME ||
                                                 f->kind == vesk::K_ANY))) {
        // Elements of every kind and attribute values but texts (which are
        // pointers themselves) are held by a pointer when so described.
        if (deep || pick(5) == 0) continue;
        size_t sz = f->kind == vesk::K_REC ? static_cast<const RecordDesc *>(f->aux)->size : size_of(*f);
        void *v = make<char>(soap, static_cast<int>(sz));
        *reinterpret_cast<void **>(slot) = v;
        if (f->kind == vesk::K_REC)
          record(static_cast<const RecordDesc *>(f->aux), v, depth + 1);
        else
          value(*f, v, depth);
      } else if (f->flags & vesk::F_TEXT) {
        if (f->kind == vesk::K_ANY)
          *reinterpret_cast<char **>(slot) = pick(2) ? text(kLiterals[pick(std::size(kLiterals))]) : nullptr;
        else
          *reinterpret_cast<char **>(slot) = dup(texts()[pick(texts().size())]);
      } else {
        value(*f, slot, depth);
      }
    }
  }
};

// The output from the end of the wrapper's start tag on (the wrapper's
// namespace declarations are the same on both sides).
std::string record_part(const std::string &out) {
  size_t at = out.find("\"urn:test:x\">");
  return at == std::string::npos ? out : out.substr(at + 13);
}

// The record as the generic writer puts it out, inside a wrapper element
// that takes the namespace declarations.
std::string through_runtime(soap_mode mode, const char *tag, const void *rec, const RecordDesc *d) {
  Context ctx;
  soap_set_mode(ctx.soap, mode);
  soap_begin_send(ctx.soap);
  EXPECT_EQ(soap_element_begin_out(ctx.soap, "tt:Wrapper", 0, nullptr), 0);
  EXPECT_EQ(vesk::write_record(ctx.soap, tag, 0, rec, d, ""), 0);
  EXPECT_EQ(soap_element_end_out(ctx.soap, "tt:Wrapper"), 0);
  soap_end_send(ctx.soap);
  return record_part(ctx.output());
}

// The same through the direct writer; *rc is its outcome.
std::string through_direct(soap_mode mode, const char *tag, const void *rec, const RecordDesc *d, int *rc) {
  Context ctx;
  soap_set_mode(ctx.soap, mode);
  soap_begin_send(ctx.soap);
  EXPECT_EQ(soap_element_begin_out(ctx.soap, "tt:Wrapper", 0, nullptr), 0);
  vesk::Text out;
  *rc = vesk::render_record(ctx.soap, out, tag, rec, d);
  if (*rc == 0) soap_send_raw(ctx.soap, out.data(), out.size());
  EXPECT_EQ(soap_element_end_out(ctx.soap, "tt:Wrapper"), 0);
  soap_end_send(ctx.soap);
  return record_part(ctx.output());
}

// Where two outputs part, with some context: the outputs of long texts are
// too long to read whole.
std::string difference(const std::string &got, const std::string &want) {
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  size_t from = at > 120 ? at - 120 : 0;
  return "at byte " + std::to_string(at) + "\n direct:  ..." + got.substr(from, 240) + "\n runtime: ..." +
         want.substr(from, 240);
}

// Whether the record, as described, holds what only the runtime's writer
// writes: hand-written writers, must-understand marks.
bool runtime_only(const RecordDesc *d, unsigned depth = 0) {
  if (d->hooks && (d->hooks->out || d->hooks->attrs)) return true;
  if (depth > 6) return false;
  for (const FieldDesc *f = d->fields; f->name; ++f) {
    if (f->flags & vesk::F_MU) return true;
    if (f->kind == vesk::K_REC && runtime_only(static_cast<const RecordDesc *>(f->aux), depth + 1)) return true;
  }
  return false;
}

TEST(DirectWriter, EveryRecordWritesTheRuntimesBytes) {
  constexpr unsigned kVariants = 16;
  unsigned direct = 0;
  for (const Named &r : kRecords) {
    SCOPED_TRACE(r.name);
    for (soap_mode mode : {soap_mode{SOAP_IO_DEFAULT}, soap_mode{SOAP_C_UTFSTRING}}) {
      for (unsigned variant = 0; variant < kVariants; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant) + (mode ? " utf-8" : " latin-1"));
        Context store;
        void *rec = make<char>(store.soap, r.desc->size);
        Filler{store.soap, variant}.record(r.desc, rec, 0);
        const std::string want = through_runtime(mode, "tt:Record", rec, r.desc);
        int rc = 0;
        const std::string got = through_direct(mode, "tt:Record", rec, r.desc, &rc);
        if (rc == vesk::kNotDirect && runtime_only(r.desc)) continue;
        ASSERT_EQ(rc, 0);
        ASSERT_TRUE(got == want) << difference(got, want);
        ++direct;
      }
    }
  }
  // Most records have nothing the direct writer declines.
  EXPECT_GT(direct, std::size(kRecords) * 16);
}

TEST(DirectWriter, FloatsAsTheRuntimeFormatsThem) {
  // Every float kind value the runtime formats with "%.9G", around powers
  // of ten and at the ends of the range.
  std::vector<float> values(std::begin(kFloats), std::end(kFloats));
  for (int e = -45; e <= 38; ++e) {
    float p = std::pow(10.0f, static_cast<float>(e));
    for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY), -p * 3.3f}) values.push_back(v);
  }
  // Whole numbers, up to the last ones below the exponent form.
  for (float v : {1.0f, -1.0f, 2.0f, 100.0f, -123456.0f, 8388608.0f, 16777216.0f, 999999936.0f, -999999936.0f, 1e9f,
                  -1e9f, 4294967296.0f})
    values.push_back(v);
  Context ctx;
  for (float v : values) {
    const char *runtime = soap_float2s(ctx.soap, v);
    std::string want = runtime ? runtime : "";
    struct tt__Vector1D rec = {};
    rec.x = v;
    int rc = 0;
    std::string got = through_direct(0, "tt:V", &rec, &vesk_desc_tt__Vector1D, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_NE(got.find("x=\"" + want + "\""), std::string::npos) << want << " in " << got;
  }
}

TEST(DirectWriter, DeclinesWhatOnlyTheRuntimeWrites) {
  struct tt__IntRange range = {1, 2};
  const soap_mode modes[] = {SOAP_XML_INDENT, SOAP_XML_CANONICAL, SOAP_XML_DEFAULTNS, SOAP_XML_NIL, SOAP_ENC_MTOM,
                             SOAP_ENC_MIME, SOAP_ENC_DIME, SOAP_C_NILSTRING, SOAP_C_MBSTRING, SOAP_XML_GRAPH,
                             SOAP_XML_DOM};
  for (soap_mode m : modes) {
    SCOPED_TRACE(m);
    Context ctx;
    soap_begin_send(ctx.soap);
    ctx.soap->mode |= m;
    vesk::Text out;
    EXPECT_EQ(vesk::render_record(ctx.soap, out, "tt:Range", &range, &vesk_desc_tt__IntRange), vesk::kNotDirect);
  }
  {
    Context ctx;
    soap_begin_send(ctx.soap);
    ctx.soap->encodingStyle = "";
    vesk::Text out;
    EXPECT_EQ(vesk::render_record(ctx.soap, out, "tt:Range", &range, &vesk_desc_tt__IntRange), vesk::kNotDirect);
    ctx.soap->encodingStyle = nullptr;
    ctx.soap->mustUnderstand = 1;
    EXPECT_EQ(vesk::render_record(ctx.soap, out, "tt:Range", &range, &vesk_desc_tt__IntRange), vesk::kNotDirect);
    ctx.soap->mustUnderstand = 0;
    ctx.soap->float_format = "%.3g";
    struct tt__Vector1D v = {};
    EXPECT_EQ(vesk::render_record(ctx.soap, out, "tt:V", &v, &vesk_desc_tt__Vector1D), vesk::kNotDirect);
  }
  // Extension attributes are the runtime's.
  for (const Named &r : kRecords) {
    for (const FieldDesc *f = r.desc->fields; f->name; ++f) {
      if (f->kind != vesk::K_ANY || !(f->flags & vesk::F_ATTR) || runtime_only(r.desc)) continue;
      SCOPED_TRACE(r.name);
      Context store;
      void *rec = make<char>(store.soap, r.desc->size);
      *reinterpret_cast<char **>(static_cast<char *>(rec) + f->off) = text("x=\"1\"");
      int rc = 0;
      through_direct(0, "tt:Record", rec, r.desc, &rc);
      EXPECT_EQ(rc, vesk::kNotDirect);
      break;
    }
  }
}


// The envelope's start tag with the context's declarations, opened through
// the runtime and in one piece: the same bytes, and the context where the
// runtime leaves it, whichever table, mode, pass and pending attributes.
struct EnvelopeCase {
  const char *name;
  soap_mode mode;
  bool counting;            // the length-counting pass
  int table;                // 0: the test table; 1: entries the runtime skips, a URI to escape,
                            // Latin-1; 2: as 1 with one URI changed
  const char *attribute;    // set for the envelope before it opens, or null
};

std::string open_through(const EnvelopeCase &c, bool direct, long *count, short *part, short *level) {
  Context ctx;
  static const struct Namespace kOdd[] = {{"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope", nullptr, nullptr},
                                          {"", "urn:empty-prefix", nullptr, nullptr},
                                          {"nouri", nullptr, nullptr, nullptr},
                                          {"blank", "", nullptr, nullptr},
                                          {"out", "urn:in", "urn:out&<\"x\"", nullptr},
                                          {"lat", "urn:caf\xE9\x01", nullptr, nullptr},
                                          {nullptr, nullptr, nullptr, nullptr}};
  static const struct Namespace kChanged[] = {
      {"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope", nullptr, nullptr},
      {"", "urn:empty-prefix", nullptr, nullptr},
      {"nouri", nullptr, nullptr, nullptr},
      {"blank", "", nullptr, nullptr},
      {"out", "urn:in", "urn:out&<\"y\"", nullptr},
      {"lat", "urn:caf\xE9\x01", nullptr, nullptr},
      {nullptr, nullptr, nullptr, nullptr}};
  if (c.table) soap_set_namespaces(ctx.soap, c.table == 1 ? kOdd : kChanged);
  soap_set_mode(ctx.soap, c.mode);
  if (c.counting) {
    soap_begin_count(ctx.soap);
    ctx.soap->mode |= SOAP_IO_LENGTH;
  } else {
    soap_begin_send(ctx.soap);
  }
  if (c.attribute) {
    EXPECT_EQ(soap_set_attr(ctx.soap, c.attribute, "v<1>", 1), 0);
  }
  EXPECT_EQ(direct ? vesk::open_envelope(ctx.soap) : soap_envelope_begin_out(ctx.soap), 0);
  *count = static_cast<long>(ctx.soap->count);
  *part = ctx.soap->part;
  *level = static_cast<short>(ctx.soap->level);
  // A child and the end show the context goes on alike.
  EXPECT_EQ(soap_element_begin_out(ctx.soap, "SOAP-ENV:Body", 0, nullptr), 0);
  EXPECT_EQ(soap_element_end_out(ctx.soap, "SOAP-ENV:Body"), 0);
  EXPECT_EQ(soap_envelope_end_out(ctx.soap), 0);
  if (c.counting) {
    *count = static_cast<long>(ctx.soap->count);
    soap_end_count(ctx.soap);
  } else {
    soap_end_send(ctx.soap);
  }
  return ctx.output();
}

TEST(DirectWriter, EnvelopeOpensAsTheRuntimeOpensIt) {
  const EnvelopeCase cases[] = {
      {"sending", SOAP_IO_DEFAULT, false, 0, nullptr},
      {"counting", SOAP_IO_DEFAULT, true, 0, nullptr},
      {"utf-8", SOAP_C_UTFSTRING, false, 0, nullptr},
      {"odd table, latin-1", SOAP_IO_DEFAULT, false, 1, nullptr},
      {"odd table, utf-8", SOAP_C_UTFSTRING, false, 1, nullptr},
      {"odd table, counting", SOAP_IO_DEFAULT, true, 1, nullptr},
      {"odd table, one URI changed", SOAP_IO_DEFAULT, false, 2, nullptr},
      {"odd table again", SOAP_IO_DEFAULT, false, 1, nullptr},
      {"test table again", SOAP_IO_DEFAULT, false, 0, nullptr},
      {"pending attribute", SOAP_IO_DEFAULT, false, 0, "wsu:Id"},
      {"indented (the runtime's)", SOAP_XML_INDENT, false, 0, nullptr},
      {"default namespaces (the runtime's)", SOAP_XML_DEFAULTNS, false, 1, nullptr},
      {"canonical (the runtime's)", SOAP_XML_CANONICAL, false, 0, nullptr},
  };
  for (const EnvelopeCase &c : cases) {
    SCOPED_TRACE(c.name);
    long want_count = 0, got_count = 0;
    short want_part = 0, got_part = 0, want_level = 0, got_level = 0;
    const std::string want = open_through(c, false, &want_count, &want_part, &want_level);
    const std::string got = open_through(c, true, &got_count, &got_part, &got_level);
    EXPECT_EQ(got, want);
    EXPECT_EQ(got_count, want_count);
    EXPECT_EQ(got_part, want_part);
    EXPECT_EQ(got_level, want_level);
    if (!c.counting) {
      EXPECT_NE(want.find("xmlns:SOAP-ENV="), std::string::npos) << want;
    }
  }
}

}  // namespace
