// Plain WAV files (the sounds of folder paks and the archive builder's input):
// the RIFF walk and the cue chunks, the file streamed from an archive held in
// memory (with a seek), and the round trip: the file encoded as a sound member,
// compressed and as PCM, decodes and streams to the file's samples (the same
// bytes for PCM, the same length for IMA ADPCM).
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

// Aborting, rather than throwing, makes a difference end the process, so no handler for refused
// input can swallow it.
[[noreturn]] void Differs(const char* what) {
  std::fprintf(stderr, "wav file: %s\n", what);
  std::abort();
}

void Start() { foundation::InitPPak(); }

// Reads from the current position to the end, so it also serves after a Seek. The odd piece size
// makes reads end in the middle of 16-bit samples. A negative result stops the loop like the end
// does, and then shows as missing bytes in the caller's comparison.
std::vector<uint8_t> Stream(foundation::TWavFile& wav) {
  std::vector<uint8_t> out;
  uint8_t piece[1001];
  for (int32_t n; (n = wav.Read(piece, sizeof piece)) > 0;) out.insert(out.end(), piece, piece + n);
  return out;
}

// An archive with a single member; the method decides whether the bytes are stored as they are or
// taken as an encoded sound member.
std::unique_ptr<foundation::TPak> Archive(const std::string& name, uint8_t method, std::span<const uint8_t> bytes) {
  return foundation::TPak::FromBytes("fuzz", test_support::ArchiveImage({{name, method, {bytes.begin(), bytes.end()}}}),
                                     "\\fuzz\\sounds");
}

void Run(std::span<const uint8_t> input) {
  // Reads are cut at the end of the input: with 100 bytes, asking for 44 at position 90 gives 10.
  // The position test comes first, as the subtraction below it would wrap otherwise.
  const foundation::SoundReadAt read = [input](uint64_t position, void* buffer, uint64_t count) -> uint64_t {
    if (position >= input.size()) return 0;
    const uint64_t n = std::min<uint64_t>(count, input.size() - position);
    std::memcpy(buffer, input.data() + position, n);
    return n;
  };
  foundation::WavLayout layout = foundation::ReadWavLayout(read, input.size());
  foundation::TSoundHeader& h = layout.header;
  // The search for cue chunks starts right behind the sample data and fills the loop points in h,
  // so it must come before the check below.
  if (layout.dataFound) foundation::ReadCueChunks(read, input.size(), layout.dataStart + h.dataSize, h);
  // A negative start is exempt from the size check. Where the start is not negative, the first
  // test has already shown that the end is not either, so the cast keeps its value.
  if (h.loopStart > h.loopEnd || (h.loopStart >= 0 && static_cast<uint32_t>(h.loopEnd) > h.dataSize))
    Differs("loop points outside the data");
  const std::span<const uint8_t> samples =
      layout.dataFound ? input.subspan(layout.dataStart, h.dataSize) : std::span<const uint8_t>();

  // Streamed as a plain file of an archive.
  {
    auto pak = Archive("Sounds\\fuzz.wav", foundation::kPakStored, input);
    std::unique_ptr<foundation::TWavFile> wav = pak->OpenWav("Sounds\\fuzz.wav", true);
    // A file that does not open is accepted here, unlike the encoded member further down, which
    // has to open.
    if (wav) {
      if (Stream(*wav) != std::vector<uint8_t>(samples.begin(), samples.end())) Differs("the file streamed differs from its data");
      // The offset is in bytes and may split a sample: the 1600 data bytes of the looped seed give
      // 533.
      wav->Seek(h.dataSize / 3);
      if (Stream(*wav) != std::vector<uint8_t>(samples.begin() + h.dataSize / 3, samples.end()))
        Differs("the file streamed from a third differs");
    }
  }

  // Encoded as a member, compressed where the builder would compress it and as PCM.
  for (const char* path : {"Sounds\\fuzz.wav", "Effects\\fuzz.wav"}) {
    std::vector<uint8_t> stored, decoded;
    // Input that cannot be encoded ends the whole run, so the second path is not tried either.
    if (!foundation::EncodeSoundMember(input, path, stored)) return;
    const foundation::TSoundHeader member = foundation::CheckSoundMember(stored, stored.size(), path);
    const bool compressed = foundation::DecodeSoundMember(stored, path, decoded);
    std::vector<uint8_t> expected;
    if (compressed) {
      // The compressed form may cover fewer bytes than the source but not more, and the decode is
      // a WAV header followed by exactly that many bytes.
      if (member.dataSize > h.dataSize || decoded.size() != foundation::kWavHeaderSize + member.dataSize)
        Differs("the compressed member decodes to another length");
      // Compression loses detail, so the decode, not the source, is what the stream is compared
      // with.
      expected.assign(decoded.begin() + foundation::kWavHeaderSize, decoded.end());
    } else {
      expected.assign(samples.begin(), samples.end());
      // With both end iterators given, equal also compares the lengths, so surplus bytes after the
      // samples count as a difference.
      if (!std::equal(expected.begin(), expected.end(), stored.begin() + foundation::kSoundHeaderSize, stored.end()))
        Differs("the PCM member holds other samples");
    }
    auto pak = Archive(path, foundation::kPakSound, stored);
    std::unique_ptr<foundation::TWavFile> wav = pak->OpenWav(path, true);
    if (!wav || Stream(*wav) != expected) Differs("the member streamed differs from its decode");
  }
}

fuzz::Bytes Wav(uint16_t channels, uint16_t bits, size_t frames, uint32_t fmtSize = 16) {
  foundation::TSoundHeader h;
  h.fmtSize = fmtSize;
  const uint16_t frame = static_cast<uint16_t>(channels * bits / 8);
  // Format 1 is PCM. Stereo with 16 bits gives frames of 4 bytes and 22050 * 4 = 88200 bytes a
  // second.
  h.format = {1, channels, 22050, 22050u * frame, frame, bits};
  h.dataSize = static_cast<uint32_t>(frames * frame);
  h.riffSize = 36 + h.dataSize;
  uint8_t header[foundation::kSoundHeaderSize];
  foundation::EncodeSoundHeader(h, header);
  // The first 36 bytes end with the format fields, the last 8 are the data chunk's tag and size.
  // An 18-byte format chunk needs its two extra bytes between them.
  fuzz::Bytes wav(header, header + 36);
  if (fmtSize == 18) wav.insert(wav.end(), {0, 0});
  wav.insert(wav.end(), header + 36, header + 44);
  for (size_t i = 0; i < h.dataSize; ++i) wav.push_back(static_cast<uint8_t>((i * 131) % 241));
  return wav;
}

// A "cue " chunk of the loop's first and second cue points (sample positions).
void AddCues(fuzz::Bytes& wav, std::vector<uint32_t> points) {
  foundation::AppendBytes(wav, "cue ");
  // Each point takes six 32-bit values, 24 bytes, after the 4-byte count: two points give 52.
  foundation::AppendU32(wav, static_cast<uint32_t>(4 + 24 * points.size()));
  foundation::AppendU32(wav, static_cast<uint32_t>(points.size()));
  for (uint32_t p : points) {
    foundation::AppendU32(wav, 1);
    foundation::AppendU32(wav, p);
    for (int i = 0; i < 4; ++i) foundation::AppendU32(wav, 0);
  }
}

std::vector<fuzz::Seed> Seeds() {
  fuzz::Bytes looped = Wav(1, 16, 800);
  // The later point comes first, so the reader meets a descending pair, while Run insists on a
  // start no later than the end.
  AddCues(looped, {500, 120});
  fuzz::Bytes once = Wav(2, 16, 300, 18);
  AddCues(once, {40});
  fuzz::Bytes chunked = Wav(1, 8, 200);
  // Puts a 12-byte chunk between format and data, which moves the samples from offset 44 to 56 and
  // makes the reader walk the chunks.
  chunked.insert(chunked.begin() + 36, {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'});
  return {{"mono16.wav", Wav(1, 16, 1200)}, {"looped.wav", looped}, {"stereo18.wav", once}, {"list.wav", chunked}};
}

}  // namespace

QUEL_FUZZ_TARGET(wav_file, &Run, &Seeds, &Start);
