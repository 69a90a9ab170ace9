// The demo's people pictures: the body, shadow and fall sets of every class the
// demo definitions name, the heads, the carried boxes, the placeholder figures
// and their letters, and the muzzle flash of the soldiers' rifles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace demo {

// Frames a direction of the demo's classes (their ANIM_COUNT): soldiers use
// every range of animation class 1 up to the working frames, the others and the
// creature up to the crawling and working sequences.
constexpr int kSoldierFrames = 86;
constexpr int kWorkerFrames = 72;
constexpr int kCreatureFrames = 72;

// Writes the sets through write(engine name, bytes) with the given palette of 256
// colours; returns the number of files.
int WritePeoplePictures(const std::function<void(const std::string&, const std::vector<uint8_t>&)>& write,
                        const std::vector<uint16_t>& palette);

}  // namespace demo
