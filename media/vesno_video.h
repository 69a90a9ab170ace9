// Frame animations decoded by the program itself: the base of the palette
// animation (.prx) and the text-mode video (.frm), and the palette animation.
//
// TVesnoVideo keeps a frame list, a clock of 25 frames a second (frames advance
// by 0.04 s; the last frame holds and sets ended), and subtitles given as frame
// ranges ("start,end:text" lines; the first range holding the frame is shown).
//
// The .prx file (little-endian): frame count N (4), a palette of 256 x 4 bytes
// (red, green, blue, unused), N frame records, and the trailer 12345678. A record:
// size S (4, the bytes after this field), 4 unused, width and height (2 each),
// blit type (2), 2 unused, count (4), data size D (4), D data bytes, S - 20 - D
// bytes skipped. The first record's size is the picture's. Each record changes
// the 256-colour index picture with one blit:
//   0 the whole picture     (D div 4 x 4 bytes from the start)
//   2 single pixels         (count entries e of 4 bytes: byte e shr 8 := e and 255)
//   3 2 x 2 pairs           (count x 7 bytes: 3-byte offset, 2 + 2 bytes, a row apart)
//   4 4 x 4 blocks          (count x 18 bytes: x, y in 4-pixel units, four rows of 4)
//   8 one rectangle         (x0, y0, x1, y1, then rows of x1 - x0 bytes)
//   9 runs                  (count x (y, x, n, n bytes))
// The reader checks everything against the file and the picture: sizes and
// counts are capped (a picture of at most 4096 x 4096, at most 100000 frames),
// a record that runs past its data or writes outside the picture is refused, and
// a bad file is not valid (its player does not play; the log says why).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/media_stream.h"

namespace media {

constexpr int32_t kMaxAnimationFrames = 100000;
constexpr int32_t kMaxAnimationSide = 4096;

struct TSubtitle {
  int32_t start = 0;  // first frame shown
  int32_t end = 0;    // first frame no longer shown
  std::u16string text;
};

// A video decoded whole into frames, played by elapsed time, with its subtitles.
class TVesnoVideo {
 public:
  virtual ~TVesnoVideo() = default;
  virtual void SeekFrame(int32_t n) = 0;  // Makes frame n the current picture.
  // Width x height x 3 bytes, bottom row first, blue, green, red.
  virtual const std::vector<uint8_t>& CurrentPicture() const = 0;
  virtual bool Update(double elapsed) = 0;  // Moves the clock on; true when the picture changed.
  virtual void Stop();                      // Back to the first frame, not ended.
  virtual void Rewind();                    // Back to the first frame.
  virtual int32_t FrameCount() const = 0;   // Frames in the file.

  // Loads "start,end:text" lines (a ".wri" name as UTF-16 from the data chain,
  // others as text); only while no subtitle is loaded. A name that is not a
  // relative data name, or a file that cannot be read, loads nothing (a log line).
  void LoadSubtitles(std::string_view fileName);
  void LoadSubtitleLines(const std::vector<std::u16string>& lines);
  void UpdateSubtitle();  // The subtitle of the current frame.

  std::vector<TSubtitle> subtitles;
  uint16_t width = 0, height = 0;
  bool valid = false;
  int32_t frame = 0;
  int32_t lastFrame = -1;
  int32_t subtitleIndex = -1;
  std::u16string subtitleText;
  double time = 0;
  bool ended = false;
  std::string error;  // why the file is not valid

 protected:
  // The clock: true when the frame changed (the new frame is in frame).
  bool AdvanceClock(double elapsed);
};

// A video of palette-indexed frames of its own format.
class TPrcX final : public TVesnoVideo {
 public:
  struct TFrameRecord {
    uint16_t width = 0, height = 0, type = 0;
    int32_t count = 0;
    std::vector<uint8_t> data;
  };

  // Reads the whole file from the stream's position; the caller keeps the stream.
  explicit TPrcX(TMediaStream& stream);
  void SeekFrame(int32_t n) override;
  const std::vector<uint8_t>& CurrentPicture() const override { return picture_; }
  bool Update(double elapsed) override;
  int32_t FrameCount() const override { return static_cast<int32_t>(frames_.size()); }
  const std::vector<uint8_t>& IndexPicture() const { return index_; }

 private:
  // Applies a record to the index picture; false (nothing changed) when it
  // breaks the rules above.
  bool Apply(const TFrameRecord& r);
  void BuildPicture();

  std::vector<uint8_t> palette_;  // 256 x (blue, green, red)
  std::vector<TFrameRecord> frames_;
  std::vector<uint8_t> index_;
  std::vector<uint8_t> picture_;
};

// Writers of the format (the demo data, tests, fuzz seeds).
struct TPrcXFrame {
  uint16_t width = 0, height = 0, type = 0;
  int32_t count = 0;
  std::vector<uint8_t> data;
};
std::vector<uint8_t> WritePrcX(const std::vector<uint8_t>& paletteRgb, const std::vector<TPrcXFrame>& frames);
// Subtitle lines in the form LoadSubtitles reads.
std::string WriteSubtitles(const std::vector<TSubtitle>& subtitles);

}  // namespace media
