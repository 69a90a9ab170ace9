// Subtitle lines ("start,end:text"): any text is read into frame ranges, and the
// round trip: the ranges written again read back to the same ranges.
#include <cstdlib>

#include "foundation/pascal.h"
#include "fuzz/fuzz_target.h"
#include "media/vesno_video.h"

namespace {

// A video with no frames, for its subtitle reader only.
class SubtitleReader final : public media::TVesnoVideo {
 public:
  void SeekFrame(int32_t) override {}
  const std::vector<uint8_t>& CurrentPicture() const override { return picture_; }
  bool Update(double) override { return false; }
  int32_t FrameCount() const override { return 0; }

 private:
  std::vector<uint8_t> picture_;
};

std::vector<std::u16string> Lines(const std::string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    lines.push_back(foundation::AnsiToWide(text.substr(start, i - start)));
    start = i + 1;
  }
  return lines;
}

void Run(std::span<const uint8_t> input) {
  SubtitleReader first;
  first.LoadSubtitleLines(Lines(std::string(input.begin(), input.end())));
  for (int32_t f = 0; f < 50; ++f) {
    first.frame = f;
    first.UpdateSubtitle();
  }
  // The round trip holds for texts of printable ASCII that end in no blank (the
  // reader trims each line; the writer writes UTF-8).
  auto plain = [](const std::u16string& t) {
    for (char16_t c : t)
      if (c < u' ' || c > u'~') return false;
    return t.empty() || t.back() != u' ';
  };
  std::vector<media::TSubtitle> kept;
  for (const media::TSubtitle& s : first.subtitles)
    if (plain(s.text)) kept.push_back(s);
  SubtitleReader second;
  second.LoadSubtitleLines(Lines(media::WriteSubtitles(kept)));
  if (second.subtitles.size() != kept.size()) std::abort();
  for (size_t i = 0; i < kept.size(); ++i)
    if (second.subtitles[i].start != kept[i].start || second.subtitles[i].end != kept[i].end ||
        second.subtitles[i].text != kept[i].text)
      std::abort();
}

std::vector<fuzz::Seed> Seeds() {
  const std::string text = media::WriteSubtitles({{0, 25, u"Radio check."}, {30, 80, u"Move out: now, all of you"}});
  return {{"two.txt", fuzz::Bytes(text.begin(), text.end())}};
}

}  // namespace

QUEL_FUZZ_TARGET(subtitles, &Run, &Seeds);
