// SPDX-License-Identifier: MIT
#include "host/discovery/mode.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace vesk_camera {

namespace {
std::atomic<bool> on{true};
std::mutex endpoint_mutex;
std::string endpoint;
}  // namespace

bool discoverable() { return on.load(); }
// The exchange is one atomic step, so of two threads setting the same new value just one gets
// true.
bool set_discoverable(bool value) { return on.exchange(value) != value; }

std::string discovery_endpoint() {
  std::lock_guard<std::mutex> lock(endpoint_mutex);
  // Drawn under the lock on first need, so concurrent first callers share one address; an address
  // already set is kept.
  if (endpoint.empty()) {
    // A version 4 UUID from the kernel's random source.
    unsigned char b[16] = {};
    std::ifstream random("/dev/urandom", std::ios::binary);
    random.read(reinterpret_cast<char *>(b), sizeof b);
    // Version 4 fills byte 6's high nibble, variant 10 byte 8's top bits: 0xff becomes 0x4f and
    // 0xbf.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    // 9 characters of prefix, 36 of UUID and the terminating null.
    char text[46];
    std::snprintf(text, sizeof text,
                  "urn:uuid:%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                  b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    endpoint = text;
  }
  return endpoint;
}
void set_discovery_endpoint(const std::string &address) {
  std::lock_guard<std::mutex> lock(endpoint_mutex);
  endpoint = address;
}

}  // namespace vesk_camera
