// Decoding a whole compressed sound member (IMA ADPCM, TPak.ReadMember's path)
// against memcpy of the same number of PCM bytes, and prints the ratio of the speeds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "foundation/archive/sound_members.h"

namespace {

std::vector<uint8_t> member;  // the stored form of ten seconds of 44.1 kHz stereo speech-like sound
std::vector<uint8_t> pcm;     // its decoded samples

// Appends the lowest bytes of v, least significant first, the order RIFF fields use: Put(out,
// 44100, 4) adds 44 AC 00 00 in hex.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Both benchmarks read member and pcm, so this has to run before them. Decoding once here gives
// the memcpy its source and both their byte count.
void Setup() {
  const uint32_t rate = 44100;
  const uint32_t frames = rate * 10;
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out the eight bytes up to its own end: 36 header bytes plus 441000 frames
  // of 4 bytes make 1764036.
  Put(wav, 36 + frames * 4, 4);
  for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<uint8_t>(c));
  Put(wav, 16, 4);
  Put(wav, 1, 2);
  Put(wav, 2, 2);
  Put(wav, rate, 4);
  Put(wav, rate * 4, 4);
  Put(wav, 4, 2);
  Put(wav, 16, 2);
  for (char c : std::string("data")) wav.push_back(static_cast<uint8_t>(c));
  Put(wav, frames * 4, 4);
  uint32_t x = 1;
  for (uint32_t i = 0; i < frames * 2; ++i) {
    x = x * 1103515245u + 12345u;
    // The noise lies between -300 and 299, so the sum stays within 8300 of zero and fits the
    // 16-bit cast below.
    const double v = 8000 * std::sin(i * 0.013) * std::sin(i * 0.0007) + static_cast<int>((x >> 16) % 600) - 300;
    Put(wav, static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
  }
  foundation::EncodeSoundMember(wav, "\\bench\\speech.wav", member);
  foundation::DecodeSoundMember(member, "speech.wav", pcm);
}

void BM_DecodeSoundMember(benchmark::State& state) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    foundation::DecodeSoundMember(member, "speech.wav", out);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts decoded bytes, not stored ones, so that the rate compares directly with the memcpy.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pcm.size()));
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> out(pcm.size());
  for (auto _ : state) {
    std::memcpy(out.data(), pcm.data(), pcm.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pcm.size()));
}

BENCHMARK(BM_DecodeSoundMember)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Setup();
  std::printf("Sound member: %.1f MB stored, %.1f MB of PCM\n", member.size() / 1e6, pcm.size() / 1e6);
  return bench::RunWithRatios(argc, argv, {{"BM_DecodeSoundMember", "BM_Memcpy", 0}});
}
