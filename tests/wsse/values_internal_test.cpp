// SPDX-License-Identifier: MIT
// The token values the verification reads: its Base64 decoder takes exactly
// the texts the runtime's encoder writes, and its dateTime conversion gives
// what the runtime's converter gives, text for text.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "plugins/wsse/values.h"
#include "support/fixture.h"

using namespace vesk_test;

namespace {

// The runtime's way: decode, then take the text only when the bytes encode
// back to exactly it.
bool runtime_base64(struct soap *soap, const std::string &text, size_t max, std::string *bytes) {
  // Counting stops one past the longest text the buffer is sized for, so an overlong text still
  // measures as too long. The limit is whole groups of four: max 20 allows 4 * 7 = 28 characters,
  // max 1 allows 4.
  size_t n = strnlen(text.c_str(), vesk::kBase64TextMax + 1);
  if (n == 0 || n > 4 * ((max + 2) / 3)) return false;
  char buf[vesk::kBase64TextMax];
  int got = 0;
  if (!soap_base642s(soap, text.c_str(), buf, sizeof buf, &got)) {
    // The caller runs every text through one context, so a refused text must not leave its error
    // behind for the next.
    soap->error = SOAP_OK;
    return false;
  }
  // The length limit rounds up to a whole group: 28 characters can carry 21 bytes, which max 20
  // must still refuse.
  if (got <= 0 || static_cast<size_t>(got) > max) return false;
  // Encoding back exposes other spellings of the same bytes: "QR==" decodes to the single byte 'A'
  // like "QQ==", but encodes back to "QQ==", so it is refused.
  const char *again = soap_s2base64(soap, reinterpret_cast<unsigned char *>(buf), nullptr, got);
  if (!again || text != again) return false;
  bytes->assign(buf, static_cast<size_t>(got));
  return true;
}

TEST(WsseValues, Base64AsTheRuntimeEncodes) {
  Context ctx;
  struct soap *soap = ctx.soap;
  std::vector<std::string> texts = {"", "=", "==", "====", "QQ==", "QR==", "QQ=", "QQ", "QUI=", "QUJ=", "QUJD",
                                    "QUJD\n", " QUJD", "QU JD", "QUJDRA==", "QUJD====", "Q===", "QQ==QUJD",
                                    "QUJD-_==", "QUJD+/==", "QUJD+/8=", "\xc3\xa9QUJ", "QUJDQUJDQUJDQUJDQUJDQUI=",
                                    "tuOSpGlFlIXsozq4HFNeeGeFLEI=", "tuOSpGlFlIXsozq4HFNeeGeFLEJ=",
                                    "tuOSpGlFlIXsozq4HFNeeGeFLEI", "tuOSpGlFlIXsozq4HFNeeGeFLEIA"};
  std::mt19937 random(7);
  // Lengths 65 and 66 encode to 88 characters, which max 64 lets through by length, so only the
  // byte count refuses them; 67 gives 92 and fails on length.
  for (size_t n = 1; n <= 67; ++n) {
    unsigned char bytes[67];
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(random());
    std::string text = soap_s2base64(soap, bytes, nullptr, static_cast<int>(n));
    texts.push_back(text);
    texts.push_back(text + "=");
    texts.push_back(text.substr(0, text.size() - 1));
    std::string flipped = text;
    // '*' is outside the Base64 alphabet. In a four-character text it lands on index 2, which for
    // a single byte is the first '='.
    flipped[flipped.size() / 2] = '*';
    texts.push_back(flipped);
  }
  texts.push_back(std::string(88, 'A'));
  texts.push_back(std::string(89, 'A'));
  texts.push_back(std::string(92, 'A'));
  for (size_t max : {size_t{20}, size_t{64}, size_t{1}}) {
    for (const std::string &text : texts) {
      std::string want;
      const bool ok = runtime_base64(soap, text, max, &want);
      unsigned char out[64];
      size_t len = 0;
      // Both sides must agree on refusals too; the bytes are compared only for accepted texts.
      EXPECT_EQ(vesk::wsse_base64(text.c_str(), max, out, &len), ok) << "\"" << text << "\" max " << max;
      if (ok) {
        EXPECT_EQ(std::string(reinterpret_cast<char *>(out), len), want) << text;
      }
    }
  }
}

TEST(WsseValues, DateTimeAsTheRuntimeConverts) {
  Context ctx;
  struct soap *soap = ctx.soap;
  std::vector<std::string> texts = {
      "2027-01-05T04:00:00Z", "2027-01-05T04:00:00.5Z", "2027-01-05T04:00:00.999999Z", "2027-01-05T04:00:00.Z",
      "2027-01-05T04:00:00", "2027-01-05T04:00:00+01:00", "2027-01-05T04:00:00-05:30", "2027-01-05t04:00:00z",
      "2027-01-05 04:00:00Z", " 2027-01-05T04:00:00Z", "2027-01-05T04:00:00Z ", "2027-1-5T4:0:0Z",
      "2027-02-29T00:00:00Z", "2028-02-29T00:00:00Z", "2100-02-29T00:00:00Z", "2000-02-29T12:00:00Z",
      "2027-04-31T00:00:00Z", "2027-13-01T00:00:00Z", "2027-00-10T00:00:00Z", "2027-01-00T00:00:00Z",
      "2027-01-05T24:00:00Z", "2027-01-05T23:60:00Z", "2027-01-05T23:59:60Z", "1969-12-31T23:59:59Z",
      "1970-01-01T00:00:00Z", "2037-12-31T23:59:59Z", "2038-01-19T03:14:07Z", "2038-01-19T03:14:08Z",
      "9999-12-31T23:59:59Z", "-2027-01-05T04:00:00Z", "2027-01-05", "", "x", "2027-01-05T04:00:00ZZ",
      "2027-01-05T04:00:00.5.5Z", "2027-01-05T04:00:0aZ"};
  std::mt19937 random(11);
  for (int i = 0; i < 300; ++i) {
    // The modulus is 2038-01-01T00:00:00Z, so each random time fits a signed 32-bit time_t.
    time_t t = static_cast<time_t>(random() % 2145916800u);
    struct tm tm;
    gmtime_r(&t, &tm);
    char buf[64];
    // Odd rounds write whole seconds, even ones a fraction.
    strftime(buf, sizeof buf, i % 2 ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%dT%H:%M:%S.250Z", &tm);
    texts.push_back(buf);
  }
  for (const std::string &text : texts) {
    time_t want = 0;
    const bool ok = soap_s2dateTime(soap, text.c_str(), &want) == SOAP_OK;
    // Clearing the converter's error here makes the later check on soap->error speak for wsse_time
    // alone, refused texts included.
    soap->error = SOAP_OK;
    int64_t got = 0;
    EXPECT_EQ(vesk::wsse_time(soap, text.c_str(), &got), ok) << text;
    EXPECT_EQ(soap->error, SOAP_OK) << text;
    if (ok) {
      EXPECT_EQ(got, static_cast<int64_t>(want)) << text;
    }
  }
}

}  // namespace
