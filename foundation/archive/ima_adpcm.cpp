/*
 * Turns blocks of 16-bit PCM into 4-bit codes and back, and works out the buffer sizes for both
 * directions. The coder keeps nothing between calls except in the caller's AdpcmState, so blocks
 * have to pass in order, each starting from the state its predecessor left or from one restored by
 * ReadAdpcmState. DecodeAdpcmNibble is the one place where coding changes that state. The block
 * functions write through bare pointers and trust the caller to have sized the output.
 */
#include "foundation/archive/ima_adpcm.h"

#include <algorithm>

#include "foundation/byte_reader.h"

namespace foundation {

namespace {

constexpr int16_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Codes with a magnitude of 0 to 3 shrink the step by one place, larger ones raise it by 2 to 8;
// the second half repeats the first because the sign bit has no say.
constexpr int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

constexpr uint8_t kMaxIndex = 88;

void StoreSample(uint8_t* p, int16_t sample) { StoreU16(p, static_cast<uint16_t>(sample)); }

// The 16-bit sample at a byte offset of a PCM block.
int16_t SampleAt(ByteReader& pcm, uint64_t offset) {
  pcm.Seek(offset);
  return pcm.I16();
}

}  // namespace

void WriteAdpcmState(const AdpcmState& state, uint8_t* out) {
  for (int c = 0; c < 2; ++c) {
    StoreSample(out + 3 * c, state.channel[c].predictor);
    out[3 * c + 2] = state.channel[c].index;
  }
}

AdpcmState ReadAdpcmState(std::span<const uint8_t> trailer) {
  ByteReader in(trailer, "ADPCM block trailer");
  AdpcmState state;
  for (AdpcmChannel& channel : state.channel) {
    channel.predictor = in.I16();
    channel.index = std::min(in.U8(), kMaxIndex);
  }
  return state;
}

int16_t DecodeAdpcmNibble(AdpcmChannel& channel, uint8_t code) {
  const int step = kStepTable[channel.index];
  // The eighth is added for each code, so even code 0 moves the predictor once the step is 8 or
  // more. From predictor 0 and index 0 (step 7), code 7 gives 0 + 7 + 3 + 1 = 11 and index 8,
  // whose step is 16.
  int difference = step >> 3;
  if (code & 4) difference += step;
  if (code & 2) difference += step >> 1;
  if (code & 1) difference += step >> 2;
  int predictor = channel.predictor + ((code & 8) ? -difference : difference);
  channel.predictor = static_cast<int16_t>(std::clamp(predictor, -32768, 32767));
  const int index = channel.index + kIndexTable[code & 15];
  channel.index = static_cast<uint8_t>(std::clamp(index, 0, static_cast<int>(kMaxIndex)));
  return channel.predictor;
}

// Compares the remaining difference with the step, its half and its quarter in turn. From
// predictor 0 and index 0, sample 10 sets bit 4 (10 - 7 = 3), then bit 2 (3 - 3 = 0), which gives
// code 6 and predictor 10.
uint8_t EncodeAdpcmSample(AdpcmChannel& channel, int16_t sample) {
  int difference = sample - channel.predictor;
  uint8_t code = 0;
  if (difference < 0) {
    code = 8;
    difference = -difference;
  }
  int step = kStepTable[channel.index];
  if (difference >= step) {
    code |= 4;
    difference -= step;
  }
  step >>= 1;
  if (difference >= step) {
    code |= 2;
    difference -= step;
  }
  step >>= 1;
  if (difference >= step) code |= 1;
  DecodeAdpcmNibble(channel, code);  // the state the decoder will have
  return code;
}

void EncodeAdpcmBlock(std::span<const uint8_t> pcm, int channels, AdpcmState& state, uint8_t* codes) {
  ByteReader in(pcm, "PCM block");
  if (channels == 2) {
    const size_t frames = pcm.size() / 4;
    // Code bytes per channel: a full block of 2048 bytes has 512 frames, so left fills bytes 0 to
    // 255 and right 256 to 511.
    const size_t half = frames / 2;
    for (int c = 0; c < 2; ++c) {
      uint8_t* out = codes + c * half;
      for (size_t f = 0; f + 1 < frames; f += 2) {
        const uint8_t high = EncodeAdpcmSample(state.channel[c], SampleAt(in, f * 4 + c * 2));
        const uint8_t low = EncodeAdpcmSample(state.channel[c], SampleAt(in, (f + 1) * 4 + c * 2));
        out[f / 2] = static_cast<uint8_t>(high << 4 | low);
      }
    }
    return;
  }
  const size_t samples = pcm.size() / 2;
  for (size_t s = 0; s + 1 < samples; s += 2) {
    const uint8_t high = EncodeAdpcmSample(state.channel[0], in.I16());
    const uint8_t low = EncodeAdpcmSample(state.channel[0], in.I16());
    codes[s / 2] = static_cast<uint8_t>(high << 4 | low);
  }
}

size_t DecodeAdpcmBlock(std::span<const uint8_t> codes, int channels, AdpcmState& state, uint8_t* pcm) {
  if (channels == 2) {
    const size_t half = codes.size() / 2;
    for (int c = 0; c < 2; ++c) {
      const uint8_t* in = codes.data() + c * half;
      for (size_t i = 0; i < half; ++i) {
        // Code byte i holds frames 2i and 2i + 1 of its channel; the high nibble goes first, since
        // the second sample depends on the state the first one leaves.
        StoreSample(pcm + (2 * i) * 4 + c * 2, DecodeAdpcmNibble(state.channel[c], in[i] >> 4));
        StoreSample(pcm + (2 * i + 1) * 4 + c * 2, DecodeAdpcmNibble(state.channel[c], in[i] & 15));
      }
    }
    return AdpcmDecodedSize(codes.size(), channels);
  }
  for (size_t i = 0; i < codes.size(); ++i) {
    StoreSample(pcm + i * 4, DecodeAdpcmNibble(state.channel[0], codes[i] >> 4));
    StoreSample(pcm + i * 4 + 2, DecodeAdpcmNibble(state.channel[0], codes[i] & 15));
  }
  return AdpcmDecodedSize(codes.size(), channels);
}

size_t AdpcmDecodedSize(size_t codeBytes, int channels) {
  return channels == 2 ? codeBytes / 2 * 8 : codeBytes * 4;
}

uint64_t AdpcmPayloadSize(uint64_t dataSize) {
  // Rounds up, as a short last block has a trailer too: 5000 bytes make 3 blocks and 1250 + 18 =
  // 1268 payload bytes.
  const uint64_t blocks = (dataSize + kAdpcmPcmBlock - 1) / kAdpcmPcmBlock;
  return (dataSize + 3) / 4 + kAdpcmStateSize * blocks;
}

uint64_t AdpcmYield(uint64_t payloadSize) {
  const uint64_t rest = payloadSize % kAdpcmStoredBlock;
  // Undoes the example above: 1268 is 2 stored blocks and a rest of 232, so 4096 + 226 * 4 = 5000.
  // A rest of 6 bytes or fewer has no codes, and the test also keeps the unsigned subtraction from
  // wrapping.
  return payloadSize / kAdpcmStoredBlock * kAdpcmPcmBlock + (rest > kAdpcmStateSize ? (rest - kAdpcmStateSize) * 4 : 0);
}

}  // namespace foundation
