/*
 * Builds a PCM WAVE file in memory, front to back: the sizes are worked out first, because the
 * RIFF header states the length of everything after it. The chunks follow in the order format,
 * data and, when there are points, cue.
 */
#include "media/wave_writer.h"

#include "foundation/byte_reader.h"

namespace media {

std::vector<uint8_t> WriteWave(const TWaveSpec& spec, std::span<const uint8_t> samples,
                               std::span<const uint32_t> cuePoints) {
  const uint16_t block = static_cast<uint16_t>(spec.channels * (spec.bitsPerSample / 8));
  // 12 bytes are the chunk name, its size and the point count; each point takes 24. Two points
  // give 60, and the size field below holds 52, as it leaves out the name and itself.
  const uint32_t cueBytes = cuePoints.empty() ? 0 : 12 + 24 * static_cast<uint32_t>(cuePoints.size());
  const uint32_t padded = static_cast<uint32_t>(samples.size() + (samples.size() & 1));
  std::vector<uint8_t> out;
  foundation::AppendBytes(out, "RIFF");
  // 4 for "WAVE", 24 for the whole format chunk, 8 for the data chunk's name and size.
  foundation::AppendU32(out, 4 + 24 + 8 + padded + cueBytes);
  foundation::AppendBytes(out, "WAVEfmt ");
  foundation::AppendU32(out, 16);
  foundation::AppendU16(out, 1);
  foundation::AppendU16(out, spec.channels);
  foundation::AppendU32(out, spec.samplesPerSecond);
  foundation::AppendU32(out, spec.samplesPerSecond * block);
  foundation::AppendU16(out, block);
  foundation::AppendU16(out, spec.bitsPerSample);
  foundation::AppendBytes(out, "data");
  foundation::AppendU32(out, static_cast<uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  // RIFF chunks start at even offsets. The pad byte counts in the RIFF size but not in the data
  // size: 5 sample bytes are stated as 5 and take 6.
  if (samples.size() & 1) out.push_back(0);
  if (!cuePoints.empty()) {
    foundation::AppendBytes(out, "cue ");
    foundation::AppendU32(out, cueBytes - 8);
    foundation::AppendU32(out, static_cast<uint32_t>(cuePoints.size()));
    uint32_t id = 1;
    for (uint32_t point : cuePoints) {
      foundation::AppendU32(out, id++);
      foundation::AppendU32(out, point);  // position in the play order
      foundation::AppendBytes(out, "data");
      foundation::AppendU32(out, 0);  // chunk start
      foundation::AppendU32(out, 0);  // block start
      foundation::AppendU32(out, point);  // sample offset
    }
  }
  return out;
}

std::vector<uint8_t> SampleBytes(std::span<const int16_t> samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size() * 2);
  for (int16_t s : samples) foundation::AppendU16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace media
