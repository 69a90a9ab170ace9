// Sound members (WAV files as an archive stores them: the 58-byte header and PCM
// or IMA ADPCM blocks): the header check and the whole decode, the member read
// whole and streamed block by block from an archive held in memory (with a seek
// for PCM members), and the round trip: the decoded sound encoded again as a
// member decodes to the same format and length (and, for PCM, the same samples).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/archive/archive_format.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/sound_members.h"
#include "foundation/archive/wav_file.h"
#include "foundation/byte_reader.h"
#include "fuzz/fuzz_target.h"
#include "test_support/fixture_writers.h"

namespace {

constexpr const char* kName = "Sounds\\fuzz.wav";

[[noreturn]] void Differs(const char* what) {
  std::fprintf(stderr, "sound member: %s\n", what);
  std::abort();
}

void Start() { foundation::InitPPak(); }

// Everything Read hands out until it gives 0, in pieces of an odd size.
std::vector<uint8_t> Stream(foundation::TWavFile& wav) {
  std::vector<uint8_t> out;
  uint8_t piece[777];
  for (int32_t n; (n = wav.Read(piece, sizeof piece)) > 0;) out.insert(out.end(), piece, piece + n);
  return out;
}

// A plain WAV of the header's format around the samples.
std::vector<uint8_t> PlainWav(const foundation::TSoundHeader& member, std::span<const uint8_t> samples) {
  foundation::TSoundHeader h;
  h.fmtSize = 16;
  h.format = member.format;
  h.dataSize = static_cast<uint32_t>(samples.size());
  h.riffSize = static_cast<uint32_t>(36 + samples.size());
  uint8_t header[foundation::kSoundHeaderSize];
  foundation::EncodeSoundHeader(h, header);
  std::vector<uint8_t> wav(foundation::kWavHeaderSize + samples.size());
  std::copy_n(header, foundation::kWavHeaderSize, wav.begin());
  std::copy(samples.begin(), samples.end(), wav.begin() + foundation::kWavHeaderSize);
  return wav;
}

void Run(std::span<const uint8_t> input) {
  const foundation::TSoundHeader h = foundation::CheckSoundMember(input, input.size(), kName);
  std::vector<uint8_t> whole;
  const bool compressed = foundation::DecodeSoundMember(input, kName, whole);
  if (compressed != h.compressed) Differs("the decode and the header disagree on compression");
  // PCM members hand out their bytes behind the header, up to the data size.
  const std::span<const uint8_t> stored = input.subspan(foundation::kSoundHeaderSize);
  const std::span<const uint8_t> samples =
      compressed ? std::span<const uint8_t>(whole).subspan(foundation::kWavHeaderSize)
                 : stored.first(std::min<size_t>(stored.size(), h.dataSize));

  auto pak = foundation::TPak::FromBytes(
      "fuzz", test_support::ArchiveImage({{kName, foundation::kPakSound, {input.begin(), input.end()}}}), "\\fuzz\\sounds");
  int64_t size = 0;
  const foundation::PakBuffer read = pak->ReadFile(kName, size);
  if (!read || *read != (compressed ? whole : std::vector<uint8_t>(input.begin(), input.end())))
    Differs("the member read whole differs from its decode");
  {
    std::unique_ptr<foundation::TWavFile> wav = pak->OpenWav(kName, true);
    if (!wav) Differs("the member does not open for streaming");
    if (Stream(*wav) != std::vector<uint8_t>(samples.begin(), samples.end()))
      Differs("the member streamed differs from its decode");
    if (!compressed) {
      const uint32_t half = static_cast<uint32_t>(samples.size() / 2);
      wav->Seek(half);
      if (Stream(*wav) != std::vector<uint8_t>(samples.begin() + half, samples.end()))
        Differs("the member streamed from its middle differs");
    }
  }

  // The round trip through the member encoder; PCM stays PCM under "\Effects\".
  std::vector<uint8_t> again, decoded;
  if (samples.empty() || !foundation::EncodeSoundMember(PlainWav(h, samples), compressed ? kName : "Effects\\fuzz.wav", again))
    return;  // nothing the encoder takes
  const foundation::TSoundHeader back = foundation::CheckSoundMember(again, again.size(), "again");
  if (back.format.channels != h.format.channels || back.format.samplesPerSecond != h.format.samplesPerSecond ||
      back.format.bitsPerSample != h.format.bitsPerSample)
    Differs("the member encoded again has another format");
  if (foundation::DecodeSoundMember(again, "again", decoded)) {
    if (decoded.size() - foundation::kWavHeaderSize != back.dataSize) Differs("the member encoded again decodes to another length");
  } else if (!std::equal(samples.begin(), samples.end(), again.begin() + foundation::kSoundHeaderSize,
                         again.end())) {
    Differs("the PCM member encoded again holds other samples");
  }
}

// A WAV file of the sound writer's canonical header and samples.
fuzz::Bytes Wav(uint16_t channels, uint16_t bits, size_t frames) {
  foundation::TSoundHeader h;
  h.fmtSize = 16;
  const uint16_t frame = static_cast<uint16_t>(channels * bits / 8);
  h.format = {1, channels, 11025, 11025u * frame, frame, bits};
  fuzz::Bytes samples(frames * frame);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>((i * 733) % 251);
  return PlainWav(h, samples);
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<fuzz::Seed> seeds;
  struct Sound {
    const char* name;
    const char* path;
    fuzz::Bytes wav;
  };
  const Sound sounds[] = {{"adpcm_mono", "Sounds\\a.wav", Wav(1, 16, 1500)},
                          {"adpcm_stereo", "Sounds\\b.wav", Wav(2, 16, 700)},
                          {"pcm_effect", "Effects\\c.wav", Wav(2, 16, 300)},
                          {"pcm_8bit", "Sounds\\d.wav", Wav(1, 8, 900)}};
  for (const Sound& s : sounds) {
    std::vector<uint8_t> stored;
    if (!foundation::EncodeSoundMember(s.wav, s.path, stored)) std::abort();
    seeds.push_back({s.name, stored});
  }
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(sound_member, &Run, &Seeds, &Start);
