// SPDX-License-Identifier: MIT
// The camera's settings kept in a file (--state FILE): read once at start,
// written again shortly after each served request that changed them.  Each
// write goes to a temporary file in the same directory that is synced and
// then renamed over the file, so a crash leaves the old or the new
// settings, never a mix.  Without a file nothing here runs.
#pragma once

#include <string>

namespace vesk_camera {

// Whether this build can keep settings in a file (it needs the JSON library).
bool state_file_supported();

// Loads the settings in `path` into the simulated camera.  A missing file is
// the factory settings.  Returns false with the reason in *why when the file
// cannot be read, is not the camera's settings, is of a newer version, or
// holds a value the camera would refuse; nothing is applied then.
bool load_state(const std::string &path, std::string *why);

// Starts the writer that keeps `path` up to date; stop_state_writer writes
// what is still pending and ends it.
bool start_state_writer(const std::string &path, std::string *why);
void stop_state_writer();

// Tells the writer that a request was served: it looks for a change about
// 100 ms later, so a burst of requests costs one write.  Cheap, and a no-op
// without a writer.
void note_settings_changed();

// The settings now, as the file holds them (tests).
std::string state_text();
// Checks and applies a file's text (tests); as load_state.
bool apply_state_text(const std::string &text, std::string *why);

}  // namespace vesk_camera
