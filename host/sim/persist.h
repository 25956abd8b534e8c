// SPDX-License-Identifier: MIT
// The camera's settings kept in a file (--state FILE): read once at start,
// written again shortly after each served request that changed them.  Each
// write goes to a temporary file in the same directory that is synced and
// then renamed over the file, so a crash leaves the old or the new
// settings, never a mix.  Without a file nothing here runs.
#pragma once

#include <memory>
#include <string>

namespace vesk_camera {

class SimCamera;

// Whether this build can keep settings in a file (it needs the JSON library).
bool state_file_supported();

// Loads the settings in `path` into the simulated camera.  A missing file is
// the factory settings.  Returns false with the reason in *why when the file
// cannot be read, is not the camera's settings, is of a newer version, or
// holds a value the camera would refuse; nothing is applied then.
bool load_state(SimCamera &sim, const std::string &path, std::string *why);

// The writer that keeps the settings of a simulated camera in a file.
class StateWriter {
 public:
  explicit StateWriter(SimCamera &sim);
  // Stops (see stop()).
  ~StateWriter();
  StateWriter(const StateWriter &) = delete;
  StateWriter &operator=(const StateWriter &) = delete;

  // Starts keeping `path` up to date; stop() writes what is still pending
  // and ends it.
  bool start(const std::string &path, std::string *why);
  void stop();
  // Tells the writer that a request was served: it looks for a change about
  // 100 ms later, so a burst of requests costs one write.  Cheap, and a
  // no-op while the writer is not started.
  void note();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The settings now, as the file holds them (tests).
std::string state_text(SimCamera &sim);
// Checks and applies a file's text (tests); as load_state.
bool apply_state_text(SimCamera &sim, const std::string &text, std::string *why);

}  // namespace vesk_camera
