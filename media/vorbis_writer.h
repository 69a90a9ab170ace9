// The Ogg Vorbis writer of the sounds the project makes itself (the demo music,
// test fixtures and fuzz seeds), over libvorbisenc.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace media {

// An Ogg Vorbis file of 16-bit samples (channels interleaved) at a variable bit
// rate of the quality (-0.1 .. 1.0); nothing when the encoder refuses the format.
std::vector<uint8_t> EncodeOggVorbis(int32_t channels, int32_t rate, std::span<const int16_t> samples,
                                     float quality = 0.4f);

}  // namespace media
