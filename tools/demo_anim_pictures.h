// The demo pictures of the animation layer's marks: selection frames for every
// kind and enemy, health, progress and energy bars with a frame per step, cargo
// pips, the input-echo letters, the digits of vehicle numbers and the building
// place pictures of the demo buildings.
#pragma once

#include <filesystem>

namespace demo {

// Writes the sets under output by their engine names; returns the file count.
int MakeAnimPictures(const std::filesystem::path& output);

}  // namespace demo
