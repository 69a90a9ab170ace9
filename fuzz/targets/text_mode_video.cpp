// The text-mode video (.frm): any file is read and checked against a glyph sheet
// of the project's own making; a valid one is drawn frame by frame, plain and in
// double mode, with the glow.
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "media/media_state.h"
#include "media/ascii_video.h"
#include "media/media_module.h"

namespace {

void Start() {
  const int w = 16 * media::kGlyphWidth, h = 14 * media::kGlyphHeight;
  std::vector<uint8_t> sheet(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < sheet.size(); ++i) sheet[i] = static_cast<uint8_t>((i * 37) % 251);
  // A blend table given, as the game's data gives one: computing it takes far
  // longer than an input may.
  std::vector<uint8_t> blend(media::kAsciiGlyphs * media::kAsciiGlyphs);
  for (size_t i = 0; i < blend.size(); ++i)
    blend[i] = static_cast<uint8_t>(32 + (i / media::kAsciiGlyphs + i % media::kAsciiGlyphs) / 2);
  media::SetAsciiGlyphs(w, h, sheet, blend);
}

void Run(std::span<const uint8_t> input) {
  for (bool doubled : {false, true}) {
    media::Media.players.asciiGlyphs.doubleMode = doubled;
    media::TMemoryStream file(fuzz::Bytes(input.begin(), input.end()));
    media::TASCII video(file);
    if (!video.valid) continue;
    const int32_t frames = std::min(video.FrameCount(), 8);
    for (int32_t f = 0; f < frames; ++f) {
      if (!video.Update(f == 0 ? 0 : 0.04)) std::abort();  // every frame is new
      if (video.CurrentPicture().size() != static_cast<size_t>(video.width) * video.height * 3) std::abort();
    }
  }
  media::Media.players.asciiGlyphs.doubleMode = false;
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<uint8_t> codes(12 * 5);
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<uint8_t>(i < 20 ? 0 : i % 7 + 1);
  return {{"two_frames.frm", media::WriteAsciiVideo({{12, 5, codes}, {6, 3, std::vector<uint8_t>(18, 40)}})},
          {"runs.frm", media::WriteAsciiVideo({{40, 2, std::vector<uint8_t>(80, 9)}})}};
}

}  // namespace

QUEL_FUZZ_TARGET(text_mode_video, &Run, &Seeds, &Start);
