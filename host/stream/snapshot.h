// SPDX-License-Identifier: MIT
// The snapshot picture: a generated test card in JPEG, served by HTTP GET on
// the snapshot path of each profile (the URI GetSnapshotUri hands out).
#pragma once

#include <stdsoap2.h>

#include <string>
#include <vector>

namespace vesk_camera {

// Path prefix of the snapshot URIs; the profile token follows.
inline constexpr const char kSnapshotPath[] = "/onvif/snapshot/";

// A polygon in pixels of the picture, (0, 0) the top left corner.
struct PicturePoint {
  float x, y;
};
using PicturePolygon = std::vector<PicturePoint>;

// The grey the privacy masks paint, whatever the imaging settings.
inline constexpr unsigned char kMaskGrey = 128;

// A test card of width x height pixels (colour bars over a grey ramp, with
// the imaging brightness, contrast and saturation applied), each polygon of
// `masks` filled with kMaskGrey (a pixel whose centre it covers), then
// JPEG-encoded at `quality` (1..100).  Empty when the picture cannot be made.
std::vector<unsigned char> test_card_jpeg(int width, int height, int quality, float brightness, float contrast,
                                          float saturation, const std::vector<PicturePolygon> &masks = {});

// Whether an HTTP request path (query included) is below kSnapshotPath.
bool snapshot_path(const char *path);

// Answers an HTTP GET of a snapshot path (from the runtime's soap->fget
// callback): the snapshot of the profile the path names as image/jpeg, the
// privacy masks of its video source configuration painted in, 404
// for an unknown profile.  When users are configured the caller must
// authenticate over HTTP (Digest or Basic) as a user who may call
// GetSnapshotUri: 401 with the challenges otherwise, 403 for a user whose
// level is too low.  The connection closes after the answer; the result is
// the runtime's stop code.
int serve_get(struct soap *soap);

}  // namespace vesk_camera
