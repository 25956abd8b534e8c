// Media test host: handler hooks for the __trt__ handlers and the sample
// records their defaults answer with (handlers_test.cpp).
#pragma once

#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <cstring>
#include <string>

#include "support/fixture.h"

namespace media_test {

// Replace the default behaviour of one media handler ("trt:GetProfiles").
void set_media_hook(const std::string &operation, vesk_test::Hook hook);
void reset_media_hooks();

// Base of media tests: every test starts and ends with the default handlers.
class MediaServed : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk_test::reset_handlers();
    reset_media_hooks();
  }
  void TearDown() override { reset_media_hooks(); }
};

// A zeroed record in context memory.
template <typename T>
T *make(struct soap *soap) {
  T *p = static_cast<T *>(soap_malloc(soap, sizeof(T)));
  std::memset(p, 0, sizeof(T));
  return p;
}
template <typename T>
T *value(struct soap *soap, T v) {
  T *p = make<T>(soap);
  *p = v;
  return p;
}
inline char *text(const char *s) { return const_cast<char *>(s); }

// Sample records, complete enough to be schema-valid.
struct tt__VideoSource *sample_video_source(struct soap *);
struct tt__VideoSourceConfiguration *sample_video_source_configuration(struct soap *);
struct tt__AudioSourceConfiguration *sample_audio_source_configuration(struct soap *);
struct tt__VideoEncoderConfiguration *sample_video_encoder_configuration(struct soap *);
struct tt__AudioEncoderConfiguration *sample_audio_encoder_configuration(struct soap *);
// A profile with every configuration (full) or with its name only.
struct tt__Profile *sample_profile(struct soap *, bool full);
struct tt__VideoEncoderConfigurationOptions *sample_encoder_options(struct soap *);
struct tt__OSDConfiguration *sample_text_osd(struct soap *);
struct tt__OSDConfiguration *sample_image_osd(struct soap *);
struct tt__OSDConfigurationOptions *sample_osd_options(struct soap *);

// xmlns declaration of the media namespace, for request bodies.
inline const std::string kTrt = " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\"";
inline const std::string kMedia = vesk_test::kRoot + "ver10/media/wsdl/";

}  // namespace media_test
