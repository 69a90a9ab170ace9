// Video through our wrapper of FFmpeg (AVI and the intro video): any file is
// opened, its first frames decoded and converted into 24-bit and 16-bit
// pictures, and its sound track decoded whole.
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "media/avi_writer.h"
#include "media/ffmpeg_reader.h"

namespace {

constexpr uint16_t kGuard = 0xA5C3;
constexpr size_t kGuardPixels = 64;

void Run(std::span<const uint8_t> input) {
  media::TFFmpegReader reader(std::make_unique<media::TMemoryStream>(fuzz::Bytes(input.begin(), input.end())));
  if (!reader.Valid()) return;
  std::vector<uint8_t> bgr;
  // Guard pixels after the picture: a write past it inside FFmpeg (which the
  // sanitizers do not see) changes them.
  const size_t pixels = static_cast<size_t>(reader.Width()) * reader.Height();
  std::vector<uint16_t> rows(pixels + kGuardPixels, kGuard);
  for (int64_t f = 0; f < 6 && reader.NextFrame(); ++f) {
    reader.FrameBgrBottomUp(bgr);
    if (bgr.size() != pixels * 3) std::abort();
    reader.Frame16(rows.data(), reader.Width() * 2, f % 2 == 0);
    for (size_t i = pixels; i < rows.size(); ++i)
      if (rows[i] != kGuard) std::abort();
  }
  reader.DecodeAudio();
  reader.DecodeFrame(1);
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<std::vector<uint8_t>> frames;
  for (int f = 0; f < 3; ++f) {
    std::vector<uint8_t> bgr(static_cast<size_t>(10) * 6 * 3);
    for (size_t i = 0; i < bgr.size(); ++i) bgr[i] = static_cast<uint8_t>(i * 5 + f * 40);
    frames.push_back(bgr);
  }
  media::TAviSound sound{1, 8000, std::vector<int16_t>(800, 1200)};
  std::vector<std::vector<uint8_t>> odd(2, std::vector<uint8_t>(3 * 3, 90));
  return {{"silent.avi", media::WriteAvi(10, 6, 25, frames)},
          {"sound.avi", media::WriteAvi(10, 6, 10, frames, sound)},
          {"odd_width.avi", media::WriteAvi(3, 1, 25, odd)}};
}

}  // namespace

QUEL_FUZZ_TARGET(ffmpeg_video, &Run, &Seeds);
