// SPDX-License-Identifier: MIT
#include "host/stream/snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <jpeglib.h>

#include "host/auth/access.h"
#include "host/auth/http_auth.h"
#include "host/sim/camera.h"

namespace vesk_camera {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return.
// The encoder is only given sizes and buffers it accepts, so such an error
// is a bug: it is reported and the process stops.
void fatal(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  std::fprintf(stderr, "vesk-camera: jpeg: %s\n", message);
  std::abort();
}

unsigned char clamp8(float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// Paints the pixels of `row` (row y of a picture `width` wide) whose centre
// `polygon` covers, by the even-odd rule on the crossings of the centre line.
void paint_row(std::vector<unsigned char> &row, int width, int y, const PicturePolygon &polygon,
               std::vector<float> &crossings) {
  crossings.clear();
  const float yc = static_cast<float>(y) + 0.5f;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const PicturePoint &a = polygon[i], &b = polygon[j];
    if ((a.y > yc) != (b.y > yc)) crossings.push_back(b.x + (yc - b.y) * (a.x - b.x) / (a.y - b.y));
  }
  std::sort(crossings.begin(), crossings.end());
  for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
    // Pixels x with crossings[k] <= x + 0.5 < crossings[k + 1].
    const float from = std::clamp(std::ceil(crossings[k] - 0.5f), 0.0f, static_cast<float>(width));
    const float to = std::clamp(std::ceil(crossings[k + 1] - 0.5f), 0.0f, static_cast<float>(width));
    for (int x = static_cast<int>(from); x < static_cast<int>(to); ++x)
      for (int c = 0; c < 3; ++c) row[static_cast<size_t>(x) * 3 + c] = kMaskGrey;
  }
}

}  // namespace

std::vector<unsigned char> test_card_jpeg(int width, int height, int quality, float brightness, float contrast,
                                          float saturation, const std::vector<PicturePolygon> &masks) {
  if (width < 16 || height < 16 || width > 4096 || height > 4096) return {};
  // Brightness, contrast and saturation are 0..100 with 50 neutral.
  const float offset = (brightness - 50) * 2.0f;
  const float gain = contrast / 50.0f;
  const float chroma = saturation / 50.0f;
  static const unsigned char bars[7][3] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                                           {192, 0, 192},   {192, 0, 0},   {0, 0, 192}};

  struct jpeg_compress_struct cinfo;
  struct jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jerr.error_exit = fatal;
  jpeg_create_compress(&cinfo);
  unsigned char *out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&cinfo, TRUE);

  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  std::vector<float> crossings;
  const int bar_rows = height * 2 / 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      float rgb[3];
      if (y < bar_rows) {
        const unsigned char *bar = bars[x * 7 / width];
        for (int c = 0; c < 3; ++c) rgb[c] = bar[c];
      } else {
        // A grey ramp, with a checker band at the bottom for sharpness.
        float v = 255.0f * x / (width - 1);
        if (y > height - height / 8) v = ((x / 16 + y / 16) % 2) ? 235.0f : 16.0f;
        rgb[0] = rgb[1] = rgb[2] = v;
      }
      const float luma = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
      for (int c = 0; c < 3; ++c) {
        float v = luma + (rgb[c] - luma) * chroma;
        v = (v - 128) * gain + 128 + offset;
        row[static_cast<size_t>(x) * 3 + c] = clamp8(v);
      }
    }
    for (const PicturePolygon &mask : masks)
      if (mask.size() >= 3) paint_row(row, width, y, mask, crossings);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<unsigned char> jpeg(out, out + size);
  std::free(out);
  return jpeg;
}

bool snapshot_path(const char *path) {
  return path && std::strncmp(path, kSnapshotPath, sizeof kSnapshotPath - 1) == 0;
}

int serve_get(struct soap *soap) {
  soap->keep_alive = 0;
  // With users configured a snapshot is as protected as the URI that names
  // it, and the caller is checked before any picture is made.
  if (int rc = http_admit_get(soap, access_of("__trt__GetSnapshotUri"))) return rc;
  std::string_view path(soap->path);
  std::string_view prefix(kSnapshotPath);
  std::vector<unsigned char> jpeg;
  if (path.substr(0, prefix.size()) == prefix) {
    std::string_view token = path.substr(prefix.size());
    token = token.substr(0, token.find_first_of("?#"));
    struct Picture {
      bool found = false;
      Resolution size{};
      float quality = 0;
      Imaging imaging{};
      std::string source_config;  // empty: none
      Resolution bounds{0, 0};    // of the source configuration
    };
    Picture p = sim(soap).media.visit([&](MediaState &s) {
      Picture pic;
      const Profile *profile = s.profile(token);
      const VideoEncoderConfig *v = profile && profile->video_encoder ? s.video_encoder(profile->video_encoder) : nullptr;
      if (!v) return pic;
      pic = {true, v->resolution, v->quality, s.imaging, {}, {0, 0}};
      if (const VideoSourceConfig *c = profile->video_source ? s.video_source_config(profile->video_source) : nullptr)
        pic.source_config = c->token, pic.bounds = c->bounds;
      return pic;
    });
    // The masks of the source configuration, from its bounds to the picture.
    std::vector<PicturePolygon> masks;
    if (p.found && !p.source_config.empty() && p.bounds.width > 0 && p.bounds.height > 0) {
      const float sx = static_cast<float>(p.size.width) / static_cast<float>(p.bounds.width);
      const float sy = static_cast<float>(p.size.height) / static_cast<float>(p.bounds.height);
      sim(soap).plus.visit([&](PlusState &s) {
        for (const PrivacyMask &m : s.masks) {
          if (m.configuration != p.source_config) continue;
          PicturePolygon polygon;
          for (const MaskPoint &q : m.polygon) polygon.push_back({q.x * sx, q.y * sy});
          masks.push_back(std::move(polygon));
        }
        return 0;
      });
    }
    // Encoder quality 1..10 maps onto JPEG quality 10..100.
    if (p.found)
      jpeg = test_card_jpeg(p.size.width, p.size.height, static_cast<int>(p.quality * 10), p.imaging.brightness,
                            p.imaging.contrast, p.imaging.color_saturation, masks);
  }
  if (jpeg.empty()) {
    soap_send_empty_response(soap, 404);
    return SOAP_STOP;
  }
  // The whole picture is stored first so that the head carries its length.
  const soap_mode omode = soap->omode;
  soap->omode = (soap->omode & ~SOAP_IO) | SOAP_IO_STORE;
  soap->http_content = "image/jpeg";
  if (!soap_response(soap, SOAP_FILE) &&
      !soap_send_raw(soap, reinterpret_cast<const char *>(jpeg.data()), jpeg.size()))
    soap_end_send(soap);
  soap->http_content = nullptr;
  soap->omode = omode;
  return SOAP_STOP;
}

}  // namespace vesk_camera
