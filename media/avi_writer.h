// The AVI writer of the videos the project makes itself (the demo video, test
// fixtures and fuzz seeds), over libavformat: uncompressed 24-bit frames and,
// when given, a 16-bit PCM sound track.
#pragma once

#include <cstdint>
#include <vector>

namespace media {

struct TAviSound {
  int32_t channels = 0;  // 0: no sound track
  int32_t rate = 22050;
  std::vector<int16_t> samples;  // channels interleaved
};

// frames: width x height x 3 bytes each (blue, green, red, bottom row first, as
// the players hand pictures on). Nothing when a frame has the wrong size or the
// muxer refuses.
std::vector<uint8_t> WriteAvi(int32_t width, int32_t height, int32_t framesPerSecond,
                              const std::vector<std::vector<uint8_t>>& frames, const TAviSound& sound = {});

}  // namespace media
