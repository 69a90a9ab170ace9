// Theora video through our wrapper of libogg and libtheora: any file is opened,
// its frames decoded by the play clock and converted into the picture region.
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "media/theora_video.h"
#include "media/theora_writer.h"

namespace {

void Run(std::span<const uint8_t> input) {
  auto* video = new media::TVQZ_TheoraVideo(
      "fuzz", std::make_unique<media::TMemoryStream>(fuzz::Bytes(input.begin(), input.end())));
  if (video->Valid()) {
    const size_t picture = static_cast<size_t>(video->PictureWidth()) * video->PictureHeight() * 3;
    for (int step = 0; step < 40; ++step) {
      const bool wrapped = video->AddTime(0.04);
      video->ConvertFrame();
      if (video->Picture().size() != picture) std::abort();
      if (wrapped) break;
    }
  }
  video->Release(true);
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<std::vector<uint8_t>> frames;
  for (int f = 0; f < 4; ++f) {
    std::vector<uint8_t> rgb(static_cast<size_t>(40) * 24 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * (f + 3)) % 256);
    frames.push_back(rgb);
  }
  return {{"four_frames.ogv", media::EncodeTheora(40, 24, 25, frames)},
          {"one_frame.ogv", media::EncodeTheora(40, 24, 10, {frames[0]})}};
}

}  // namespace

QUEL_FUZZ_TARGET(theora_video, &Run, &Seeds);
