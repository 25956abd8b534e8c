// SPDX-License-Identifier: MIT
// The device-IO handlers of the test host (both test executables link
// them): each records its call and runs the hook a test installed
// (vesk_test::set_hook, keyed "tmd:<operation>"), or answers with the
// response as given.  Four of them take the media and
// device services' records.
#include "support/fixture.h"
#include "vesk/deviceio.h"

namespace {
// Audio sources left empty are answered like the media handler does, with
// one mono source: without an action "trt:GetAudioSources" comes here.
int audio_sources(struct soap *soap, struct _trt__GetAudioSourcesResponse *rs) {
  if (rs->__sizeAudioSources) return 0;
  auto *a = static_cast<struct tt__AudioSource *>(soap_malloc(soap, sizeof(struct tt__AudioSource)));
  if (!a) return soap->error = SOAP_EOM;
  *a = {};
  a->token = const_cast<char *>("AudioSource_1");
  a->Channels = 1;
  rs->__sizeAudioSources = 1;
  rs->AudioSources = a;
  return 0;
}
template <typename Resp>
int fill_default(struct soap *, Resp *) {
  return 0;
}
template <>
int fill_default(struct soap *soap, struct _trt__GetAudioSourcesResponse *rs) {
  return audio_sources(soap, rs);
}
}  // namespace

#define VESK_TEST_DEVICEIO_HANDLER(SVC, OP, NS)                                                 \
  extern "C" int __tmd__##OP(struct soap *soap, struct _##NS##__##OP *rq,                     \
                             struct _##NS##__##OP##Response *rs) {                            \
    int rc = vesk_test::handle("tmd:" #OP, soap, rq, rs);                                     \
    return rc ? rc : fill_default(soap, rs);                                                  \
  }
#define VESK_TEST_DEVICEIO_OWN(SVC, OP) VESK_TEST_DEVICEIO_HANDLER(SVC, OP, SVC)
VESK_DEVICEIO_OPERATIONS(VESK_TEST_DEVICEIO_OWN)
VESK_DEVICEIO_BORROWED(VESK_TEST_DEVICEIO_HANDLER)
