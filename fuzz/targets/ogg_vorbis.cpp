// Ogg Vorbis through our wrapper of libvorbisfile: any file decoded whole (under
// a small cap) and piece by piece, and the two give the same samples.
#include <cstdlib>
#include <numbers>
#include <cmath>

#include "fuzz/fuzz_target.h"
#include "media/ogg_vorbis.h"
#include "media/vorbis_writer.h"

namespace {

constexpr int64_t kFuzzCap = int64_t{4} << 20;

void Run(std::span<const uint8_t> input) {
  const fuzz::Bytes bytes(input.begin(), input.end());
  media::TMemoryStream whole(bytes);
  const std::optional<media::TVorbisPcm> pcm = media::DecodeOggVorbisWhole(whole, kFuzzCap);
  media::TVorbisStreamDecoder stream(std::make_unique<media::TMemoryStream>(bytes));
  if (stream.Failed()) return;
  std::vector<uint8_t> pieces;
  uint8_t buffer[4096];
  for (int32_t n; pieces.size() <= kFuzzCap && (n = stream.Read(buffer, sizeof buffer)) > 0;)
    pieces.insert(pieces.end(), buffer, buffer + n);
  if (pcm && pieces.size() <= kFuzzCap && pcm->samples != pieces) std::abort();
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<int16_t> mono(4000), stereo(2 * 3000);
  for (size_t i = 0; i < mono.size(); ++i)
    mono[i] = static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * static_cast<double>(i) / 50));
  for (size_t i = 0; i < stereo.size(); ++i) stereo[i] = static_cast<int16_t>((i % 2 ? 3000 : -3000) * ((i / 40) % 2));
  return {{"mono.ogg", media::EncodeOggVorbis(1, 22050, mono)}, {"stereo.ogg", media::EncodeOggVorbis(2, 11025, stereo)}};
}

}  // namespace

QUEL_FUZZ_TARGET(ogg_vorbis, &Run, &Seeds);
