// A video writer over FFmpeg's own encoders and muxers, for the videos the
// project makes itself: the demo's intro videos (MPEG-4 part 2 in an AVI
// container, which the intro player reads through FFmpeg) and test fixtures.
// RGB pictures become 4:2:0 Y'CbCr through libswscale; the file is made in
// memory.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace media {

// frames: width x height x 3 bytes each (red, green, blue, top row first).
// codec and container are FFmpeg's names ("mpeg4", "avi"). Nothing when the
// size is 0 or odd, a picture has the wrong size, or FFmpeg lacks the codec or
// the container.
std::vector<uint8_t> EncodeFFmpegVideo(int32_t width, int32_t height, int32_t framesPerSecond,
                                       const std::vector<std::vector<uint8_t>>& frames,
                                       std::string_view codec = "mpeg4", std::string_view container = "avi");

}  // namespace media
