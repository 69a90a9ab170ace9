// Sound members: WAV files made here, built into archives by the project's
// builder, read back whole and streamed, compared sample by sample with a
// straightforward IMA ADPCM coder written below from the algorithm; damaged
// members and lying files stay bounded.
#include <gtest/gtest.h>

#include "platform/host_paths.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

#include "foundation/archive/ima_adpcm.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_vfs.h"
#include "foundation/archive/sound_members.h"
#include "foundation/byte_reader.h"
#include "test_support//program_folder.h"
#include "foundation/archive/wav_file.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"

using namespace foundation;
using test_support::Bytes;

namespace {

// Appends exactly four characters and no terminator, so shorter chunk names need their trailing
// space, as in "fmt " and "cue ".
void Tag(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
// Little-endian. The top byte is widened to unsigned first, because a shift of 24 as a plain int
// could reach the sign bit.
uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
// Overwrites four bytes in place. The vector does not grow, so at + 3 must already lie inside it.
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The range is not clipped: from + count may be at most the size of b.
Bytes Slice(const Bytes& b, size_t from, size_t count) {
  return Bytes(b.begin() + static_cast<ptrdiff_t>(from), b.begin() + static_cast<ptrdiff_t>(from + count));
}

// --- A small WAV writer -----------------------------------------------------------

struct WavSource {
  uint16_t channels = 1;
  uint16_t bits = 16;
  uint32_t rate = 22050;
  Bytes pcm;
  uint32_t fmtSize = 16;               // 18 writes two extension bytes
  bool listBeforeData = false;         // a "LIST" chunk between fmt and data
  std::optional<uint32_t> dataSizeField;  // a data size that lies
  bool xxxxBeforeCue = false;          // the "xxxx" chunk that ends the cue walk
  std::vector<uint32_t> cues;          // cue point sample positions
  // Replaces the size field of the cue chunk, while the records that follow stay as they are.
  std::optional<uint32_t> cueChunkSize;
  // Replaces the count in the chunk. Setting it also makes MakeWav write a cue chunk when cues is
  // empty.
  std::optional<uint32_t> cueCount;
  // Goes into the rate field alone. The bytes per second are still worked out from rate.
  std::optional<uint32_t> samplesPerSecondField;
};

// Writes the chunks in a fixed order: fmt, an optional LIST, data, an optional "xxxx", then cue.
// With the defaults the samples start at 12 + 8 + 16 + 8 = 44. An fmt size of 18 adds 2 bytes and
// the LIST chunk 18, which moves them to 64. The override fields change what the headers claim,
// never how many bytes are written.
Bytes MakeWav(const WavSource& s) {
  Bytes out;
  Tag(out, "RIFF");
  foundation::AppendU32(out, 0);  // patched at the end
  Tag(out, "WAVE");
  Tag(out, "fmt ");
  foundation::AppendU32(out, s.fmtSize);
  const uint16_t align = static_cast<uint16_t>(s.channels * s.bits / 8);
  foundation::AppendU16(out, 1);
  foundation::AppendU16(out, s.channels);
  foundation::AppendU32(out, s.samplesPerSecondField.value_or(s.rate));
  foundation::AppendU32(out, s.rate * align);
  foundation::AppendU16(out, align);
  foundation::AppendU16(out, s.bits);
  for (uint32_t i = 16; i < s.fmtSize; ++i) out.push_back(0);
  if (s.listBeforeData) {
    Tag(out, "LIST");
    foundation::AppendU32(out, 10);
    // The length is passed because the text contains a zero byte, at which the string would
    // otherwise end.
    for (char c : std::string("INFOISFT\x02\x00", 10)) out.push_back(static_cast<uint8_t>(c));
  }
  Tag(out, "data");
  foundation::AppendU32(out, s.dataSizeField.value_or(static_cast<uint32_t>(s.pcm.size())));
  // No padding follows, even after an odd number of bytes. The cue chunk of the 3001-byte sound in
  // loop8.wav therefore begins at an odd position, and the expected loop points depend on it being
  // found there.
  out.insert(out.end(), s.pcm.begin(), s.pcm.end());
  if (s.xxxxBeforeCue) {
    Tag(out, "xxxx");
    foundation::AppendU32(out, 0);
  }
  if (!s.cues.empty() || s.cueCount) {
    Tag(out, "cue ");
    // A cue record takes 24 bytes, six fields of 4, and the count in front takes another 4. Two
    // cues make 52.
    foundation::AppendU32(out, s.cueChunkSize.value_or(static_cast<uint32_t>(4 + 24 * s.cues.size())));
    foundation::AppendU32(out, s.cueCount.value_or(static_cast<uint32_t>(s.cues.size())));
    for (size_t i = 0; i < s.cues.size(); ++i) {
      foundation::AppendU32(out, static_cast<uint32_t>(i + 1));
      foundation::AppendU32(out, s.cues[i]);
      Tag(out, "data");
      foundation::AppendU32(out, 0);
      foundation::AppendU32(out, 0);
      foundation::AppendU32(out, s.cues[i]);
    }
  }
  // The RIFF size leaves out the tag and the size field itself, hence 8 less than the whole.
  Set32(out, 4, static_cast<uint32_t>(out.size() - 8));
  return out;
}

// 16-bit samples: a sweep with steps to full scale and noise, which drive the
// coder through its whole step range and both predictor clamps.
Bytes Signal16(size_t samples, uint32_t seed) {
  Bytes out;
  // The generator is seeded and uses unsigned arithmetic, which wraps in a defined way, so a test
  // gets the same samples in each run.
  uint32_t x = seed;
  for (size_t i = 0; i < samples; ++i) {
    x = x * 1103515245u + 12345u;
    // The noise lies between -400 and 400 on top of the sweep.
    double v = 9000 * std::sin(i * (0.01 + 0.0005 * (i % 700))) + static_cast<int>((x >> 16) % 801) - 400;
    // Samples 900 to 1199 jump between the two extremes every 7 samples, and the pattern returns
    // each 1500. A difference that large pushes the step index to its top.
    if ((i / 300) % 5 == 3) v = (i / 7) % 2 ? 32767 : -32768;
    // Silence from sample 2500 to 2999 lets the step index fall back towards 0.
    if ((i / 500) % 7 == 5) v = 0;
    foundation::AppendU16(out, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0))));
  }
  return out;
}

// 8-bit WAV samples are unsigned with silence at 128, so the wave runs between 28 and 228.
Bytes Signal8(size_t samples) {
  Bytes out;
  for (size_t i = 0; i < samples; ++i) out.push_back(static_cast<uint8_t>(128 + 100 * std::sin(i * 0.05)));
  return out;
}

// --- A straightforward IMA ADPCM coder, from the algorithm ----------------------------

const int kRefSteps[89] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66,
    73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449,
    494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272,
    2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442,
    11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Looked up with the low three bits of a code. The small differences 0 to 3 lower the step index
// by one, and the large ones raise it by up to 8.
const int kRefIndexStep[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// The running state of one channel: the last rebuilt sample and a position in kRefSteps. Coder and
// decoder must begin a block with equal states, or their samples drift apart.
struct RefChannel {
  int predictor = 0;
  int index = 0;
};

// Used by both directions, which keeps them in step. Bit 8 of the code is the sign. The sample is
// held to 16 bits and the index to 0..88, the valid places of the 89 steps. The caller must have
// read its step before this, since the index changes here.
void RefUpdate(RefChannel& c, int code, int vpdiff) {
  c.predictor += (code & 8) ? -vpdiff : vpdiff;
  c.predictor = c.predictor > 32767 ? 32767 : c.predictor < -32768 ? -32768 : c.predictor;
  c.index += kRefIndexStep[code & 7];
  c.index = c.index > 88 ? 88 : c.index < 0 ? 0 : c.index;
}

// Rebuilds the difference from the code bits. From predictor 0 and index 0 the step is 7, so code
// 7 gives 0 + 7 + 3 + 1 = 11: the predictor becomes 11 and the index 8.
int RefDecode(RefChannel& c, int code) {
  const int step = kRefSteps[c.index];
  const int vpdiff = (step >> 3) + ((code & 4) ? step : 0) + ((code & 2) ? step >> 1 : 0) + ((code & 1) ? step >> 2 : 0);
  RefUpdate(c, code, vpdiff);
  return c.predictor;
}

// The classic encoder: the reconstructed difference grows with each code bit.
int RefEncode(RefChannel& c, int sample) {
  // Worked example from predictor 0 and index 0 for sample 10: the step 7 fits and sets 4, leaving
  // 3; the half step 3 fits and sets 2, leaving 0; the quarter step 1 does not. Code 6 rebuilds a
  // difference of 10 and moves the index to 6.
  int diff = sample - c.predictor;
  int code = diff < 0 ? 8 : 0;
  if (diff < 0) diff = -diff;
  int step = kRefSteps[c.index];
  int vpdiff = step >> 3;
  if (diff >= step) { code |= 4; diff -= step; vpdiff += step; }
  step >>= 1;
  if (diff >= step) { code |= 2; diff -= step; vpdiff += step; }
  step >>= 1;
  if (diff >= step) { code |= 1; vpdiff += step; }
  // The state moves by the rebuilt difference and not by the true one. The decoder knows nothing
  // else, so using the true one would let the error grow from sample to sample.
  RefUpdate(c, code, vpdiff);
  return code;
}

// i counts 16-bit values across the channels, not frames or bytes.
int16_t SampleAt(const Bytes& pcm, size_t i) { return static_cast<int16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8); }

// Writes 3 bytes per channel and both channels even for mono, where the second stays at zero. The
// trailer is thus 6 bytes long in either case.
void AppendState(Bytes& out, const RefChannel (&c)[2]) {
  for (const auto& ch : c) {
    foundation::AppendU16(out, static_cast<uint16_t>(ch.predictor));
    out.push_back(static_cast<uint8_t>(ch.index));
  }
}

// The payload of a compressed member: blocks of 2048 PCM bytes, each its codes
// (high nibble first; stereo: left half, right half) and the state after it.
Bytes RefPayload(const Bytes& pcm, int channels) {
  Bytes out;
  // The state lives outside the block loop, since a block continues from where the one before it
  // ended.
  RefChannel c[2];
  for (size_t start = 0; start < pcm.size(); start += 2048) {
    const size_t bytes = std::min<size_t>(2048, pcm.size() - start);
    // A frame is one sample of each channel. A full block has 1024 frames in mono and 512 in
    // stereo, and both give 512 code bytes.
    const size_t frames = bytes / 2 / channels;
    for (int ch = 0; ch < channels; ++ch) {
      // Two frames go into one byte, so the number of frames must be even. With an odd number the
      // second read would reach past the block.
      for (size_t f = 0; f < frames; f += 2) {
        // start is in bytes and the samples are interleaved, so start / 2 is the first value of
        // the block and f * channels + ch picks the channel's value in frame f.
        const int high = RefEncode(c[ch], SampleAt(pcm, start / 2 + f * channels + ch));
        const int low = RefEncode(c[ch], SampleAt(pcm, start / 2 + (f + 1) * channels + ch));
        out.push_back(static_cast<uint8_t>(high << 4 | low));
      }
    }
    AppendState(out, c);
  }
  return out;
}

// The PCM a payload decodes to, stopping after dataSize bytes.
Bytes RefDecodePayload(const Bytes& payload, int channels, size_t dataSize) {
  Bytes out;
  // The first block has no trailer before it and starts from predictor 0 and index 0.
  RefChannel c[2];
  // 518 is a full block: 512 code bytes and the 6 of its trailer.
  for (size_t at = 0; at < payload.size() && out.size() < dataSize; at += 518) {
    // The last block may be shorter but must still have its trailer. With fewer than 6 bytes left
    // the unsigned subtraction would wrap round.
    const size_t codes = std::min<size_t>(518, payload.size() - at) - 6;
    const size_t perChannel = codes / channels;
    std::vector<int> samples[2];
    for (int ch = 0; ch < channels; ++ch) {
      for (size_t i = 0; i < perChannel; ++i) {
        const uint8_t b = payload[at + ch * perChannel + i];
        samples[ch].push_back(RefDecode(c[ch], b >> 4));
        samples[ch].push_back(RefDecode(c[ch], b & 15));
      }
    }
    // The codes come one channel after the other, while PCM wants them frame by frame, so the
    // samples are collected first and interleaved here.
    for (size_t i = 0; i < samples[0].size(); ++i) {
      for (int ch = 0; ch < channels; ++ch) foundation::AppendU16(out, static_cast<uint16_t>(samples[ch][i]));
    }
    // The next block starts from the state stored in the trailer and not from the one the decoding
    // arrived at. The cast to a signed 16-bit value restores negative predictors.
    for (int ch = 0; ch < 2; ++ch) {
      c[ch].predictor = static_cast<int16_t>(payload[at + codes + 3 * ch] | payload[at + codes + 3 * ch + 1] << 8);
      c[ch].index = payload[at + codes + 3 * ch + 2];
    }
  }
  // Cuts off what lies beyond dataSize. The minimum keeps a short payload from being filled up
  // with zeros.
  out.resize(std::min(out.size(), dataSize));
  return out;
}

// --- The coder itself -------------------------------------------------------------------

TEST(ImaAdpcm, BlocksMatchTheReferenceCoderAndReencodeToTheSameCodes) {
  for (int channels : {1, 2}) {
    // A full block, the last block of a 5000-byte sound, and 8 bytes, the smallest size that still
    // gives a stereo channel the two frames of one code byte.
    for (size_t bytes : {size_t{2048}, size_t{904}, size_t{8}}) {
      SCOPED_TRACE(testing::Message() << channels << " channels, " << bytes << " bytes");
      const Bytes pcm = Signal16(bytes / 2, 77 + static_cast<uint32_t>(bytes));

      AdpcmState state;
      // A state other than zero catches a coder that starts over with each block. The two channels
      // differ, so mixing them up would show as well.
      state.channel[0] = {1234, 40};  // a running state, as in a later block
      state.channel[1] = {-20000, 60};
      RefChannel ref[2] = {{1234, 40}, {-20000, 60}};
      // Two 16-bit samples become one byte, a quarter of the PCM size.
      Bytes codes(bytes / 4);
      EncodeAdpcmBlock(pcm, channels, state, codes.data());
      // The reference from the same state.
      Bytes refCodes;
      const size_t frames = bytes / 2 / channels;
      for (int ch = 0; ch < channels; ++ch) {
        for (size_t f = 0; f < frames; f += 2) {
          const int high = RefEncode(ref[ch], SampleAt(pcm, f * channels + ch));
          refCodes.push_back(static_cast<uint8_t>(high << 4 | RefEncode(ref[ch], SampleAt(pcm, (f + 1) * channels + ch))));
        }
      }
      EXPECT_EQ(codes, refCodes);
      for (int ch = 0; ch < channels; ++ch) {
        // The codes alone are not enough: a wrong final state would only do harm in the block that
        // follows.
        EXPECT_EQ(state.channel[ch].predictor, ref[ch].predictor);
        EXPECT_EQ(state.channel[ch].index, ref[ch].index);
      }

      // Decoding from the start state gives the reference samples; encoding those
      // again from the same state gives the same codes.
      AdpcmState decodeState;
      decodeState.channel[0] = {1234, 40};
      decodeState.channel[1] = {-20000, 60};
      Bytes decoded(bytes);
      EXPECT_EQ(DecodeAdpcmBlock(codes, channels, decodeState, decoded.data()), bytes);
      RefChannel r2[2] = {{1234, 40}, {-20000, 60}};
      for (size_t f = 0; f < frames; ++f) {
        for (int ch = 0; ch < channels; ++ch) {
          // The code bytes of one channel. Channel ch begins at ch * half, and within a byte the
          // even frame sits in the high nibble.
          const size_t half = bytes / 4 / channels;
          const uint8_t b = codes[ch * half + f / 2];
          ASSERT_EQ(SampleAt(decoded, f * channels + ch), RefDecode(r2[ch], f % 2 ? b & 15 : b >> 4));
        }
      }
      AdpcmState again;
      again.channel[0] = {1234, 40};
      again.channel[1] = {-20000, 60};
      Bytes recoded(bytes / 4);
      // The samples now lie exactly where the coder can reach them, so a second pass from the same
      // state must lose nothing and repeat the codes.
      EncodeAdpcmBlock(decoded, channels, again, recoded.data());
      EXPECT_EQ(recoded, codes);
    }
  }
}

TEST(ImaAdpcm, DamagedStateIndexStaysInsideTheStepTable) {
  // Each channel has a little-endian predictor and an index byte: FF 7F is 32767 and 00 80 is
  // -32768. The index 200 is far beyond the table and 89 is the first place beyond it; both are
  // held at 88.
  const uint8_t trailer[6] = {0xFF, 0x7F, 200, 0x00, 0x80, 89};
  const AdpcmState state = ReadAdpcmState(trailer);
  EXPECT_EQ(state.channel[0].predictor, 32767);
  EXPECT_EQ(state.channel[0].index, 88);
  EXPECT_EQ(state.channel[1].predictor, -32768);
  EXPECT_EQ(state.channel[1].index, 88);
  // 5000 bytes are two full blocks of 2048 and one of 904. That makes 518 + 518 + 904 / 4 + 6 =
  // 1268, and AdpcmYield leads back from there.
  EXPECT_EQ(AdpcmPayloadSize(5000), 1268u);
  EXPECT_EQ(AdpcmYield(1268), 5000u);
  EXPECT_EQ(AdpcmYield(518 + 6), 2048u);  // a trailer without codes yields nothing
}

// --- Through archives ---------------------------------------------------------------------

class SoundMembers : public test_support::ProgramFolderTest {
 protected:
  void TearDown() override {
    // Building an archive with PCM sound members switches this process-wide flag on, so it is put
    // back for the tests that follow.
    LogSwitches.verboseLog = false;
    ProgramFolderTest::TearDown();
  }

  std::unique_ptr<TPak> Open(const std::string& name) {
    return std::make_unique<TPak>(TPakOptions{.label = "SoundPak", .archiveName = name});
  }

  // The member's bytes as the archive stores them.
  static Bytes Stored(TPak& pak, const std::string& name) {
    // A handle on a sound member reads it as it lies in the archive, with its 58-byte header in
    // front and the codes still packed.
    const int32_t handle = pak.vfs->FileOpen(name, 0);
    if (handle < 0) return {};
    Bytes out(static_cast<size_t>(pak.vfs->GetSize(handle)));
    EXPECT_EQ(pak.vfs->FileRead(handle, out.data(), static_cast<int64_t>(out.size())),
              static_cast<int64_t>(out.size()));
    pak.vfs->FileClose(handle);
    return out;
  }

  // Everything a sound streams, in reads of the given size.
  static Bytes Stream(TWavFile& wav, int32_t chunk) {
    Bytes out;
    std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
    while (true) {
      const int32_t n = wav.Read(buffer.data(), chunk);
      // Read may deliver less than was asked for. The stream is over only when it returns 0 or
      // less.
      if (n <= 0) break;
      out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
    return out;
  }

  // Changes bytes of a member inside the archive file (the pak must be closed).
  void PatchMember(const std::string& archive, uint32_t memberOffset, size_t at, const Bytes& bytes) {
    // Opening for reading and writing together keeps the existing content. Writing alone would
    // empty the archive first.
    std::fstream f(Host(archive + ".QMP"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(memberOffset + static_cast<std::streamoff>(at));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(SoundMembers, WavFilesBecomeSoundMembersAndReadBack) {
  struct Case {
    const char* path;
    WavSource source;
    bool compressed;
    // The number of PCM bytes the member stands for, which can be a little less than the WAV had.
    uint32_t dataSize;  // in the stored header
    // Loop points are byte positions within the PCM data, not sample positions, and -1 stands for
    // none.
    int32_t loopStart, loopEnd;
    bool loopFlag;
  };
  auto wav = [](uint16_t channels, uint16_t bits, Bytes pcm) {
    WavSource s;
    s.channels = channels;
    s.bits = bits;
    s.pcm = std::move(pcm);
    return s;
  };
  WavSource fmt18 = wav(1, 16, Signal16(1500, 3));
  fmt18.fmtSize = 18;
  fmt18.listBeforeData = true;
  WavSource twoCues = wav(2, 16, Signal16(2000, 4));
  twoCues.cues = {700, 100};  // given end first: swapped
  WavSource oneCue = wav(1, 16, Signal16(2000, 5));
  oneCue.cues = {300};
  WavSource eightBitLoop = wav(1, 8, Signal8(3001));
  eightBitLoop.cues = {10, 2000};
  // The two cues of twocues.wav at 700 and 100 become 2800 and 400, as a stereo frame takes 4
  // bytes. A single cue at 300 starts at byte 600, runs to the end of the data and sets loopFlag.
  // The 4100 bytes of stereo16.wav shrink to 4096. Cue points, 8-bit samples and the Effects
  // folder each come with an uncompressed member here.
  const Case cases[] = {
      {"Speech\\mono16.wav", wav(1, 16, Signal16(2500, 1)), true, 5000, -1, -1, false},
      {"Speech\\stereo16.wav", wav(2, 16, Signal16(2050, 2)), true, 4096, -1, -1, false},
      {"Speech\\fmt18.wav", fmt18, true, 3000, -1, -1, false},
      {"Speech\\mono8.wav", wav(1, 8, Signal8(3001)), false, 3001, -1, -1, false},
      {"Speech\\stereo8.wav", wav(2, 8, Signal8(3000)), false, 3000, -1, -1, false},
      {"Speech\\twocues.wav", twoCues, false, 4000, 400, 2800, false},
      {"Speech\\onecue.wav", oneCue, false, 4000, 600, 4000, true},
      {"Speech\\loop8.wav", eightBitLoop, false, 3001, 10, 2000, false},
      {"Effects\\boom.wav", wav(1, 16, Signal16(1000, 6)), false, 2000, -1, -1, false},
  };
  for (const auto& c : cases) Write(std::string("src\\") + c.path, MakeWav(c.source));
  ASSERT_TRUE(BuildArchive("Data2", "src").ok);
  EXPECT_TRUE(LogSwitches.verboseLog.load());  // the PCM members were logged

  auto pak = Open("Data2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const WavSource& s = c.source;
    const Bytes stored = Stored(*pak, c.path);
    // Stops before the header is decoded and the slices are taken, both of which need the full 58
    // bytes.
    ASSERT_GE(stored.size(), 58u);
    EXPECT_EQ(pak->Lookup(c.path)->method, kPakSound);
    // The directory entry keeps the size of the original WAV file, which is neither the stored
    // size nor the size that ReadMember delivers for a compressed sound.
    EXPECT_EQ(pak->Lookup(c.path)->size, MakeWav(s).size());
    const TSoundHeader h = DecodeSoundHeader(stored);
    EXPECT_EQ(h.compressed, c.compressed);
    EXPECT_EQ(h.fmtSize, s.fmtSize);
    EXPECT_EQ(h.format.channels, s.channels);
    EXPECT_EQ(h.format.bitsPerSample, s.bits);
    EXPECT_EQ(h.dataSize, c.dataSize);
    EXPECT_EQ(h.loopStart, c.loopStart);
    EXPECT_EQ(h.loopEnd, c.loopEnd);
    EXPECT_EQ(h.loopFlag, c.loopFlag);
    EXPECT_EQ(h.payloadSize, stored.size() - 58);

    // Whatever the builder cut from the end is left out of the comparison.
    const Bytes pcm = Slice(s.pcm, 0, c.dataSize);
    TPakEntry entry;
    const auto whole = pak->ReadMember(c.path, entry);
    ASSERT_TRUE(whole);
    Bytes expected;
    if (c.compressed) {
      const Bytes payload = RefPayload(pcm, s.channels);
      EXPECT_EQ(Slice(stored, 58, stored.size() - 58), payload);
      // Compression loses detail, so the expected samples are those the reference decoder gets
      // from the same payload and not the original PCM.
      expected = RefDecodePayload(payload, s.channels, c.dataSize);
      // A canonical WAV: the stored header's fields, fmt 16, RIFF size to fit.
      ASSERT_EQ(whole->size(), 44 + c.dataSize);
      // ReadMember fills entry with the size of the WAV it made, and the bytes and that size have
      // to agree.
      EXPECT_EQ(entry.size, 44 + c.dataSize);
      // 36 is the 44-byte header without its first 8 bytes.
      EXPECT_EQ(Get32(*whole, 4), 36 + c.dataSize);
      EXPECT_EQ(Get32(*whole, 16), 16u);
      // The 16 bytes of format fields sit at offset 20 in both headers, so they can be compared
      // directly.
      EXPECT_EQ(Slice(*whole, 20, 16), Slice(stored, 20, 16));
      EXPECT_EQ(Get32(*whole, 40), c.dataSize);
      EXPECT_EQ(Slice(*whole, 44, c.dataSize), expected);
    } else {
      EXPECT_EQ(*whole, stored);  // PCM members are read as they are stored
      EXPECT_EQ(Slice(stored, 58, c.dataSize), pcm);
      expected = pcm;
    }

    // Streamed in small and odd reads, the same samples.
    for (int32_t chunk : {7, 1000, 4096}) {
      // Opened anew for each read size, because a compressed sound cannot be taken back to its
      // start. The size 7 splits 16-bit samples between two reads, and 4096 asks for more than one
      // block holds.
      auto sound = pak->OpenWav(c.path, true);
      ASSERT_TRUE(sound);
      EXPECT_EQ(sound->dataStart, 58u);
      EXPECT_EQ(sound->dataSize, c.dataSize);
      // A loop needs a start before its end. With -1 for both the comparison is false.
      EXPECT_EQ(sound->looping, c.loopStart < c.loopEnd);
      EXPECT_EQ(sound->loopFlag, c.loopFlag);
      EXPECT_EQ(Stream(*sound, chunk), expected);
    }
    // Without cues the sound does not loop, yet the loop points from the header can still be read.
    auto noCues = pak->OpenWav(c.path, false);
    EXPECT_FALSE(noCues->looping);
    EXPECT_FALSE(noCues->loopFlag);
    EXPECT_EQ(noCues->loopStart, c.loopStart);
  }
  // The sounds were destroyed at the end of their scopes, which must have closed their handles and
  // released their names.
  EXPECT_EQ(pak->vfs->OpenCount(), 0u);
  EXPECT_TRUE(pak->openNames.empty());
}

TEST_F(SoundMembers, TheMemberSizesOfTheExamples) {
  WavSource mono;
  mono.pcm = Signal16(2500, 9);
  WavSource stereo;
  stereo.channels = 2;
  // 2050 values are 1025 frames in stereo. The odd last frame cannot fill a code byte, so it is
  // the one that gets dropped.
  stereo.pcm = Signal16(2050, 10);
  Write("src\\a.wav", MakeWav(mono));
  Write("src\\b.wav", MakeWav(stereo));
  ASSERT_TRUE(BuildArchive("snd", "src").ok);
  auto pak = Open("snd");
  // 5000 bytes: two full blocks of 518 and one of 226 code bytes + 6.
  EXPECT_EQ(pak->Lookup("a.wav")->storedSize, 58u + 1268u);
  // 4100 bytes of stereo: rounded down to 4096, two full blocks.
  EXPECT_EQ(pak->Lookup("b.wav")->storedSize, 58u + 1036u);
}

// A file that the builder does not accept as a sound is packed as an ordinary stored member and
// must come back byte for byte, whatever its name ends in.
TEST_F(SoundMembers, FilesThatFailTheCheckAreStoredAsTheyAre) {
  WavSource base;
  base.pcm = Signal16(100, 11);
  const Bytes good = MakeWav(base);
  // Replaces one four-letter tag of the 44-byte header: RIFF lies at 0, WAVE at 8, "fmt " at 12
  // and "data" at 36.
  auto changed = [&](size_t at, const char* tag) {
    Bytes b = good;
    std::memcpy(&b[at], tag, 4);
    return b;
  };
  WavSource threeChannels = base;
  threeChannels.channels = 3;
  // 99 values make 33 whole frames of three channels.
  threeChannels.pcm = Signal16(99, 12);
  WavSource noData = base;
  noData.dataSizeField = 0;
  WavSource fmt20 = base;
  fmt20.fmtSize = 20;
  const std::pair<const char*, Bytes> cases[] = {
      {"notriff.wav", changed(0, "RIFX")},
      {"notwave.wav", changed(8, "AVI ")},
      {"nofmt.wav", changed(12, "fmt_")},
      {"nodata.wav", changed(36, "date")},
      {"fmt20.wav", MakeWav(fmt20)},
      {"empty.wav", MakeWav(noData)},
      {"three.wav", MakeWav(threeChannels)},
      {"short.wav", Slice(good, 0, 30)},
  };
  for (const auto& [name, bytes] : cases) Write(std::string("src\\") + name, bytes);
  ASSERT_TRUE(BuildArchive("snd", "src").ok);
  auto pak = Open("snd");
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pak->Lookup(name)->method, kPakStored);
    TPakEntry entry;
    EXPECT_EQ(pak->ReadMember(name, entry), bytes);
  }
  // A sound kept as it is still opens as the plain WAV it is.
  auto three = pak->OpenWav("three.wav", true);
  ASSERT_TRUE(three);
  EXPECT_EQ(three->format.channels, 3);
  EXPECT_EQ(three->dataStart, 44u);
  // Three channels keep the builder from making a sound member, but streaming such a file as a
  // plain WAV still works.
  EXPECT_EQ(Stream(*three, 64), threeChannels.pcm);
  // Closed here so that the handle count at the end of the test can reach 0.
  three.reset();
  EXPECT_FALSE(pak->OpenWav("nodata.wav", true));
  EXPECT_FALSE(pak->OpenWav("missing.wav", true));
  EXPECT_EQ(pak->vfs->OpenCount(), 0u);
}

// Loop points from cue chunks, the same through the builder (stored header) and
// through a plain WAV of a folder pak; walks over lying chunks end.
TEST_F(SoundMembers, CueWalksAreBoundedAndAgreeForMembersAndPlainFiles) {
  struct Case {
    const char* name;
    WavSource source;
    int32_t loopStart, loopEnd;
    bool loopFlag;
  };
  auto base = [](uint16_t channels) {
    WavSource s;
    s.channels = channels;
    // 8-bit samples keep the members uncompressed, and a cue position times the number of channels
    // is already the byte position.
    s.bits = 8;
    s.pcm = Signal8(4000);
    return s;
  };
  WavSource wrapping = base(1);
  wrapping.cues = {50, 60};
  wrapping.cueChunkSize = 0xFFFFFFF8u;  // start + size + 8 wraps to start in 32 bits
  WavSource wrapping2 = base(1);
  wrapping2.cues = {50};
  // Here the sum wraps to just after the chunk's start. Its one cue must still be found and the
  // walk must come to an end.
  wrapping2.cueChunkSize = 0xFFFFFFFFu;
  WavSource countLies = base(2);
  countLies.cues = {10};
  // The file has a single record, so the huge count must not lead past it. Position 10 in stereo
  // is byte 20, and with one cue the loop runs to the end at 4000.
  countLies.cueCount = 0xFFFFFFFFu;
  WavSource pastEnd = base(1);
  // 100000 is held at the data size of 4000 and then changes places with 200, which gives 200 to
  // 4000. Two cues were given, so loopFlag stays false.
  pastEnd.cues = {100000, 200};  // beyond the data: held at the data size
  WavSource noRate = base(1);
  noRate.cues = {10, 20};
  // With a rate of 0 the cues are passed over, although the samples can still be streamed.
  noRate.samplesPerSecondField = 0;
  WavSource stopped = base(1);
  stopped.cues = {10, 20};
  stopped.xxxxBeforeCue = true;
  WavSource zeroCount = base(1);
  zeroCount.cueCount = 0;
  const Case cases[] = {
      {"wrap.wav", wrapping, 50, 60, false},
      {"wrap2.wav", wrapping2, 50, 4000, true},
      {"count.wav", countLies, 20, 4000, true},
      {"past.wav", pastEnd, 200, 4000, false},
      {"norate.wav", noRate, -1, -1, false},
      {"stopped.wav", stopped, -1, -1, false},
      {"zero.wav", zeroCount, -1, -1, false},
  };
  for (const auto& c : cases) Write(std::string("src\\") + c.name, MakeWav(c.source));
  ASSERT_TRUE(BuildArchive("snd", "src").ok);
  auto archive = Open("snd");
  // Reads the very files the archive was built from, so the header written by the builder and the
  // walk done by OpenWav can be held against the same expected values.
  TPak folder({.label = "Sounds", .sourceFolder = "src"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TSoundHeader h = DecodeSoundHeader(Stored(*archive, c.name));
    EXPECT_EQ(h.loopStart, c.loopStart);
    EXPECT_EQ(h.loopEnd, c.loopEnd);
    EXPECT_EQ(h.loopFlag, c.loopFlag);
    auto plain = folder.OpenWav(c.name, true);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->loopStart, c.loopStart);
    EXPECT_EQ(plain->loopEnd, c.loopEnd);
    EXPECT_EQ(plain->loopFlag, c.loopFlag);
    EXPECT_EQ(plain->looping, c.loopStart < c.loopEnd);
    // The walk put the position back: the samples stream from the start and
    // stop where the data chunk ends.
    EXPECT_EQ(Stream(*plain, 333), c.source.pcm);
  }
}

TEST_F(SoundMembers, PlainFilesStreamTheirDataChunkAndSeekInIt) {
  WavSource s;
  s.pcm = Signal16(3000, 13);
  s.fmtSize = 18;
  s.listBeforeData = true;  // the samples start at 64, not at 46
  s.cues = {1000};
  Write("src\\loop.wav", MakeWav(s));
  WavSource truncated;
  truncated.pcm = Signal16(500, 14);
  // The field claims 100000 bytes while the file holds 1000. The size that counts is what is
  // really there.
  truncated.dataSizeField = 100000;  // more than the file holds
  Write("src\\cut.wav", MakeWav(truncated));
  Write("src\\text.wav", "RIFF but nothing else");

  TPak folder({.label = "Sounds", .sourceFolder = "src"});
  auto loop = folder.OpenWav("loop.wav", true);
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->dataStart, 64u);
  EXPECT_FALSE(loop->compressed);
  EXPECT_EQ(Stream(*loop, 4000), s.pcm);  // the cue chunk behind the data is not a sample
  // Seek takes a byte position counted from the start of the data. The cue at sample 1000 is byte
  // 2000, which leaves 4000 of the 6000 bytes.
  loop->Seek(static_cast<uint32_t>(loop->loopStart));
  EXPECT_EQ(Stream(*loop, 100), Slice(s.pcm, 2000, 4000));
  loop->Seek(0);
  // Asks for the whole sound in one read, after going back from the end.
  EXPECT_EQ(Stream(*loop, 6000), s.pcm);

  auto cut = folder.OpenWav("cut.wav", true);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->dataSize, 1000u);
  EXPECT_EQ(Stream(*cut, 512), truncated.pcm);
  EXPECT_FALSE(folder.OpenWav("text.wav", true));
  // Both sounds must be closed before the handles of the folder pak are counted.
  loop.reset();
  cut.reset();
  EXPECT_EQ(folder.vfs->OpenCount(), 0u);

  // Built into an archive, a truncated sound keeps the samples it has.
  ASSERT_TRUE(BuildArchive("snd", "src").ok);
  auto pak = Open("snd");
  TPakEntry entry;
  const auto whole = pak->ReadMember("cut.wav", entry);
  ASSERT_TRUE(whole);
  // The builder writes the corrected size into the header, so the WAV read back claims exactly the
  // 1000 bytes that follow its 44.
  EXPECT_EQ(Get32(*whole, 40), 1000u);
  EXPECT_EQ(whole->size(), 1044u);
}

TEST_F(SoundMembers, SeekingACompressedSoundIsNotImplemented) {
  WavSource s;
  s.pcm = Signal16(4000, 15);
  Write("src\\speech.wav", MakeWav(s));
  ASSERT_TRUE(BuildArchive("snd", "src").ok);
  auto pak = Open("snd");
  auto sound = pak->OpenWav("speech.wav", false);
  ASSERT_TRUE(sound && sound->compressed);
  const Bytes all = Stream(*sound, 1500);
  // 4000 mono samples are 8000 bytes, which divides evenly into code bytes, so nothing was cut
  // off.
  EXPECT_EQ(all.size(), 8000u);
  try {
    sound->Seek(0);
    FAIL() << "Seek did not raise";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.text(), "Not implemented");
  }
  sound.reset();
  // Opening the sound again is the way back to its start, and a different read size must give the
  // same bytes.
  auto again = pak->OpenWav("speech.wav", false);
  EXPECT_EQ(Stream(*again, 999), all);
}

TEST_F(SoundMembers, DamagedMembersRaiseWithoutReachingPastTheirBytes) {
  WavSource s;
  s.channels = 2;
  // 6000 values are 12000 bytes, that is five blocks of 2048 and a shorter one of 1760. The
  // streaming check below uses 12000 as its upper limit.
  s.pcm = Signal16(6000, 16);
  Write("src\\speech.wav", MakeWav(s));
  ASSERT_TRUE(BuildArchive("snd", "src").ok);
  uint32_t offset = 0;
  uint32_t stored = 0;
  {
    auto pak = Open("snd");
    // Noted while the pak is open. The block then closes it, as the archive file is about to be
    // rewritten.
    offset = pak->Lookup("speech.wav")->offset;
    stored = pak->Lookup("speech.wav")->storedSize;
  }
  const Bytes original = Read("snd.QMP");
  // The member and its archive, as the player's system shows them, and what to do.
  const std::string invalid = "File speech.wav in " + platform::ShownPath(Path("snd.QMP")) + " is invalid (";
  auto u32 = [](uint32_t v) {
    Bytes b;
    foundation::AppendU32(b, v);
    return b;
  };
  struct Case {
    // The offsets in the cases are places in the stored header: 22 the channels, 40 the data size
    // and 54 the payload size. The payload can be at most stored - 58, so stored - 57 is one byte
    // too many.
    const char* what;
    size_t at;
    Bytes bytes;
    bool opens;  // OpenWav accepts the header; streaming then runs out
  } cases[] = {
      {"payload beyond the stored bytes", 54, u32(stored - 57), false},
      {"no channels", 22, {0, 0}, false},
      {"three channels", 22, {3, 0}, false},
      {"a data size of 2 GB", 40, u32(0x7FFFFFFF), true},
      {"a data size one block beyond the payload", 40, u32(12000 + 2048), true},
      {"a payload without its last block", 54, u32(stored - 58 - 518), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the whole archive first, so each case carries its own damage and nothing from the
    // case before.
    Write("snd.QMP", original);
    PatchMember("snd", offset, c.at, c.bytes);
    auto pak = Open("snd");
    TPakEntry entry;
    try {
      // Reading the whole member must raise in each of these cases, including those where OpenWav
      // would accept the header and fail later.
      pak->ReadMember("speech.wav", entry);
      ADD_FAILURE() << "ReadMember did not raise";
    } catch (const ELoadError& e) {
      // rfind with position 0 compares at the very beginning only, so this asks whether the
      // message starts with that text.
      EXPECT_EQ(std::string(e.what()).rfind(invalid, 0), 0u) << e.what();
      EXPECT_TRUE(std::string(e.what()).ends_with(
          "): delete the archive that holds it and build the sound archives again (make_sound)"))
          << e.what();
    }
    if (!c.opens) {
      EXPECT_THROW(pak->OpenWav("speech.wav", true), ELoadError);
    } else {
      auto sound = pak->OpenWav("speech.wav", true);
      ASSERT_TRUE(sound);
      std::vector<uint8_t> buffer(4096);
      try {
        // Runs until the data gives out. Coming to a normal end would mean that the missing bytes
        // went unnoticed.
        while (sound->Read(buffer.data(), 4096) > 0) {
        }
        ADD_FAILURE() << "streaming did not raise";
      } catch (const ELoadError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(invalid, 0), 0u) << e.what();
        // What was handed out before the error must not exceed the 12000 bytes the payload really
        // holds.
        EXPECT_LE(sound->delivered, 12000u);
      }
    }
    // An error must not leave the member's handle open, whether it came from the header or from
    // the middle of the stream.
    EXPECT_EQ(pak->vfs->OpenCount(), 0u);
  }

  // A trailer with an impossible step index decodes within the table.
  Write("snd.QMP", original);
  // The first trailer begins after the 58-byte header and 512 code bytes. Its bytes 2 and 5 are
  // the step indexes of the two channels, and 250 lies far beyond the table's last place, 88.
  PatchMember("snd", offset, 58 + 512 + 2, {250});
  PatchMember("snd", offset, 58 + 512 + 5, {250});
  auto pak = Open("snd");
  TPakEntry entry;
  const auto whole = pak->ReadMember("speech.wav", entry);
  ASSERT_TRUE(whole);
  // The samples after the changed trailer may sound different, but the full length must still come
  // out.
  EXPECT_EQ(whole->size(), 44u + 12000u);

  // Shorter than its header.
  EXPECT_THROW(CheckSoundMember(Slice(original, offset, 40), 40, "speech.wav"), ELoadError);
}

}  // namespace
