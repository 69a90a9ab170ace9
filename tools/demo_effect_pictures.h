// The demo pictures of the explosions and laser shots: one fireball set per demo
// explosion definition and the segment and end-flash sets of two laser kinds.
#pragma once

#include <filesystem>

namespace demo {

// Writes the sets under the output folder by their engine names; returns the
// number of files written.
int MakeEffectPictures(const std::filesystem::path& output);

}  // namespace demo
