// SPDX-License-Identifier: MIT
// Media test host: the sample records the __trt__ handlers' defaults answer
// with (handlers_test.cpp).
#pragma once

#include <gtest/gtest.h>
#include <stdsoap2.h>

#include <cstring>
#include <string>

#include "support/fixture.h"
#include "support/records.h"

namespace media_test {

// Base of media tests: every test starts and ends with the default handlers
// (vesk_test::set_hook replaces one, "trt:GetProfiles").
using MediaServed = vesk_test::Served;

using vesk_test::make;
using vesk_test::text;
using vesk_test::value;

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
