// The developer's start "make_intros": with exactly that as the first
// command-line argument, the program packs the videos folder of the build
// language (videos\ beside the program, videos.<code>\ for another language)
// into the intro archive Disk2\Data5 with the engine's archive writer, says
// what it wrote and ends: exit code 0 after a good build, 1 with the reason
// after a failed one (the archive it would have replaced is left as it was).
#pragma once

#include <string>
#include <vector>

namespace game {

// The first argument is exactly "make_intros".
bool IsMakeIntrosCommand(const std::vector<std::string>& args);
// Builds the intro archive; false with the reason in error when it failed.
bool BuildIntroArchive(std::string& error);

}  // namespace game
