// IMA ADPCM at 4 bits per sample, in the block form of sound members.
//
// Sound members cut 16-bit PCM into blocks of 2048 bytes (the last may be
// shorter). A block is stored as its code bytes, two samples per byte with the
// earlier sample in the high nibble, followed by a 6-byte trailer holding the
// coder state after the block, which the next block starts from. Mono blocks code
// the samples in order; stereo blocks code the left channel into the first half
// of the code bytes and the right channel into the second half. The first block
// starts from predictor 0 and step index 0 in both channels.
//
// The coder is the standard one (89-entry step table, 16-entry index table). The
// encoder forms each code and then runs the decoder's update on it, so it tracks
// the decoder's predictor exactly and a decoded block encodes back to the same
// codes from the same starting state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace foundation {

constexpr size_t kAdpcmPcmBlock = 2048;   // PCM bytes of a full block
constexpr size_t kAdpcmStateSize = 6;     // the trailer
constexpr size_t kAdpcmCodeBlock = kAdpcmPcmBlock / 4;                  // 512 code bytes
constexpr size_t kAdpcmStoredBlock = kAdpcmCodeBlock + kAdpcmStateSize;  // 518

struct AdpcmChannel {
  int16_t predictor = 0;
  uint8_t index = 0;  // 0..88
};

// The coder state of both channels (channel 2 unused and 0 for mono).
struct AdpcmState {
  AdpcmChannel channel[2];
};

// The 6-byte trailer: predictor 1, index 1, predictor 2, index 2. Reading clamps
// each index to 0..88, so a damaged trailer cannot reach outside the step table.
void WriteAdpcmState(const AdpcmState& state, uint8_t* out);
// Reads the first 6 bytes of trailer (an ELoadError when it is shorter).
AdpcmState ReadAdpcmState(std::span<const uint8_t> trailer);

// One sample through the coder (both update the channel's state).
int16_t DecodeAdpcmNibble(AdpcmChannel& channel, uint8_t code);
uint8_t EncodeAdpcmSample(AdpcmChannel& channel, int16_t sample);

// Encodes pcm (little-endian 16-bit samples, interleaved for stereo; a multiple
// of 4 bytes for mono, 8 for stereo, at most one block) into pcm.size() / 4 code
// bytes at codes, advancing state.
void EncodeAdpcmBlock(std::span<const uint8_t> pcm, int channels, AdpcmState& state, uint8_t* codes);

// Decodes the code bytes of one block into little-endian 16-bit PCM at pcm,
// advancing state, and returns the PCM bytes written: 4 per code byte (for stereo
// an odd last code byte, which a valid block never has, is left out). pcm must
// hold codes.size() * 4 bytes.
size_t DecodeAdpcmBlock(std::span<const uint8_t> codes, int channels, AdpcmState& state, uint8_t* pcm);
// The PCM bytes DecodeAdpcmBlock writes for codeBytes code bytes.
size_t AdpcmDecodedSize(size_t codeBytes, int channels);

// Bytes of the ADPCM payload for dataSize PCM bytes (a multiple of 4), and the
// most PCM bytes a payload of the given size can yield.
uint64_t AdpcmPayloadSize(uint64_t dataSize);
uint64_t AdpcmYield(uint64_t payloadSize);

}  // namespace foundation
