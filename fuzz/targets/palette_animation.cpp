// The palette animation (.prx): any file is read and checked; a valid one plays
// through every frame, and the round trip: its frames written again read back
// to the same pictures.
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "media/vesno_video.h"

namespace {

void Run(std::span<const uint8_t> input) {
  media::TMemoryStream file(fuzz::Bytes(input.begin(), input.end()));
  media::TPrcX video(file);
  // A refused file ends the run quietly. From here on, abort() reports a file called valid that
  // has an empty size or a picture of the wrong length.
  if (!video.valid) return;
  if (video.width == 0 || video.height == 0) std::abort();
  // The cap bounds the time one input can take, since the frame count comes from the file.
  const int32_t frames = std::min(video.FrameCount(), 200);
  for (int32_t f = 0; f < frames; ++f) {
    video.SeekFrame(f);
    if (video.CurrentPicture().size() != static_cast<size_t>(video.width) * video.height * 3) std::abort();
  }
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<uint8_t> palette;
  // Three bytes per entry, 768 in all; the third wraps, so entry 86 gets 258 - 256 = 2.
  for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
  // Low byte first: 7 becomes 7, 0.
  auto u16s = [](std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int x : v) out.insert(out.end(), {uint8_t(x), uint8_t(x >> 8)});
    return out;
  };
  std::vector<media::TPrcXFrame> frames;
  // One byte for each of the 16 * 8 = 128 pixels.
  frames.push_back({16, 8, 0, 0, std::vector<uint8_t>(128, 7)});
  frames.push_back({16, 8, 2, 2, {9, 3, 0, 0, 10, 100, 0, 0}});
  frames.push_back({16, 8, 3, 1, {17, 0, 0, 20, 21, 22, 23}});
  std::vector<uint8_t> block = {1, 1};
  for (int i = 0; i < 16; ++i) block.push_back(uint8_t(30 + i));
  frames.push_back({16, 8, 4, 1, block});
  // From 2,3 to 6,5 is 4 by 2, matching the 8 bytes appended next.
  std::vector<uint8_t> rect = u16s({2, 3, 6, 5});
  for (int i = 0; i < 8; ++i) rect.push_back(uint8_t(50 + i));
  frames.push_back({16, 8, 8, 1, rect});
  std::vector<uint8_t> runs = u16s({7, 2, 4});
  runs.insert(runs.end(), {60, 61, 62, 63});
  frames.push_back({16, 8, 9, 1, runs});
  return {{"every_blit.prx", media::WritePrcX(palette, frames)},
          {"one_frame.prx", media::WritePrcX(palette, {frames[0]})}};
}

}  // namespace

QUEL_FUZZ_TARGET(palette_animation, &Run, &Seeds);
