// The RIFF WAVE writer of the sounds the project makes itself (the demo's
// effects, voices and music, test fixtures and fuzz seeds): PCM samples with an
// optional "cue " chunk whose points mark a loop (one point: from there to the
// end; two: the region between them).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace media {

struct TWaveSpec {
  uint16_t channels = 1;       // 1 or 2
  uint16_t bitsPerSample = 16;  // 8 (unsigned) or 16 (signed)
  uint32_t samplesPerSecond = 22050;
};

// A WAVE file of the sample bytes; cue points are sample frames.
std::vector<uint8_t> WriteWave(const TWaveSpec& spec, std::span<const uint8_t> samples,
                               std::span<const uint32_t> cuePoints = {});
// 16-bit samples as their little-endian bytes.
std::vector<uint8_t> SampleBytes(std::span<const int16_t> samples);

}  // namespace media
