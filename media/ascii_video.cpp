/*
 * Plays and writes text-mode videos, whose frames are grids of glyph numbers packed as runs.
 * Opening one loads the shared glyph tables if needed, then decodes the frames into memory; an
 * Update that moves the clock on redraws the whole picture through SeekFrame and gives smaller
 * pictures a green glow. In doubled mode the gaps between glyphs are filled from a blend table,
 * read from a file or built from the glyph signatures. WriteAsciiVideo produces the layout the
 * constructor reads, so the two must change together.
 */
#include "media/ascii_video.h"
#include "media/media_state.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "graphics/pictures/png_files.h"
#include "media/media_module.h"
#include "media/video_players.h"

namespace media {

namespace {

constexpr uint32_t kAsciiTrailer = 5678;
constexpr int32_t kSignatureCells = 7 * 14;
constexpr size_t kGlyphBytes = kGlyphWidth * kGlyphHeight * 3;
constexpr int64_t kMaxAsciiFileBytes = int64_t{256} << 20;

// Decodes exactly count glyph numbers of the run-length code; false when the data
// ends first or a number has no glyph.
bool DecodeAsciiRuns(std::span<const uint8_t> data, size_t count, std::vector<uint8_t>& out) {
  out.clear();
  out.reserve(count);
  size_t at = 0;
  while (out.size() < count) {
    if (at >= data.size()) return false;
    uint8_t b = data[at++];
    size_t n = 1;
    // 255 opens a run: a count byte, then the glyph, with count 0 meaning 256. The bytes 255, 0, 7
    // give glyph 7 256 times; a plain 7 gives it once.
    if (b == 255) {
      if (data.size() - at < 2) return false;
      n = data[at] == 0 ? 256 : data[at];
      b = data[at + 1];
      at += 2;
    }
    if (b >= kAsciiGlyphs) return false;
    out.insert(out.end(), std::min(n, count - out.size()), b);
  }
  return true;
}

// One running-mean line: d[k] = Round(sum of s'[k - r + 1 .. k + r] / (2r + 1)),
// s' extended by zeros before the line and by its last value after it.
void GlowRun(const uint8_t* s, size_t sStep, uint8_t* d, size_t dStep, int32_t length, int32_t r) {
  auto at = [&](int64_t k) -> int32_t {
    if (k < 0) return 0;
    if (k >= length) return s[static_cast<size_t>(length - 1) * sStep];
    return s[static_cast<size_t>(k) * sStep];
  };
  // The window holds 2r values but is divided by 2r + 1, so a flat line dims: with r = 4 and all
  // values 90, 720 / 9 = 80. Values are read again after their place in d is written, so s and d
  // must be different buffers.
  int64_t sum = 0;
  for (int64_t k = -r + 1; k <= r; ++k) sum += at(k);
  for (int32_t k = 0; k < length; ++k) {
    d[static_cast<size_t>(k) * dStep] = static_cast<uint8_t>(std::clamp<int64_t>(
        foundation::Round(static_cast<double>(sum) / (2 * r + 1)), 0, 255));
    sum += at(k + r + 1) - at(k - r + 1);
  }
}

void GlowPass(std::vector<uint8_t>& a, std::vector<uint8_t>& b, int32_t w, int32_t h, int32_t r) {
  for (int32_t y = 0; y < h; ++y)
    GlowRun(a.data() + static_cast<size_t>(y) * w, 1, b.data() + static_cast<size_t>(y) * w, 1, w, r);
  // GlowRun cannot work in place, so the rows' result goes back to a before the columns are run.
  // The result ends in b, and a is overwritten.
  a = b;
  for (int32_t x = 0; x < w; ++x)
    GlowRun(a.data() + x, static_cast<size_t>(w), b.data() + x, static_cast<size_t>(w), h, r);
}

}  // namespace

bool SetAsciiGlyphs(int32_t width, int32_t height, std::span<const uint8_t> rgb, std::span<const uint8_t> blend) {
  // Tested before the shared tables are touched, so a sheet that is too small leaves the present
  // glyphs in use.
  if (width < 16 * kGlyphWidth || height < 14 * kGlyphHeight ||
      rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
    return false;
  TAsciiGlyphs& g = Media.players.asciiGlyphs;
  g.bitmaps.assign(kAsciiGlyphs * kGlyphBytes, 0);
  g.signatures.assign(kAsciiGlyphs * kSignatureCells, 0);
  for (int32_t glyph = 0; glyph < kAsciiGlyphs; ++glyph) {
    // Glyph 35 is in column 3, row 2, with its corner at (24, 30).
    const int32_t cellX = (glyph % 16) * kGlyphWidth, cellY = (glyph / 16) * kGlyphHeight;
    uint8_t* bitmap = g.bitmaps.data() + glyph * kGlyphBytes;
    std::array<int32_t, kSignatureCells> sums{};
    for (int32_t i = 0; i < kGlyphHeight; ++i) {  // i counts rows from the bottom
      const int32_t sheetRow = cellY + kGlyphHeight - 1 - i;
      for (int32_t j = 0; j < kGlyphWidth; ++j) {
        const uint8_t* p = rgb.data() + (static_cast<size_t>(sheetRow) * width + cellX + j) * 3;
        uint8_t* q = bitmap + (static_cast<size_t>(i) * kGlyphWidth + j) * 3;
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        // Rounding down puts columns 0 and 1 in one cell column and rows 0 and 1 in one cell row,
        // so the bottom left cell sums 4 pixels and a cell away from those edges 1.
        sums[static_cast<size_t>((j * 7 / 8) * 14 + i * 14 / 15)] += (q[0] + q[1] + q[2]) / 3;
      }
    }
    // 120 pixels over 98 cells make 60 / 49 pixels a cell on average. A single white pixel of 255
    // gives 208.
    for (int32_t c = 0; c < kSignatureCells; ++c)
      g.signatures[static_cast<size_t>(glyph * kSignatureCells + c)] =
          static_cast<int32_t>(foundation::Round(sums[static_cast<size_t>(c)] / (60.0 / 49.0)));
  }
  g.loaded = true;
  // A table of any size but 224 * 224 = 50176 bytes is passed over. The fallback compares
  // signatures, so it must run after they are filled, and it is slow: each pair is matched against
  // all 224 glyphs.
  if (blend.size() == static_cast<size_t>(kAsciiGlyphs * kAsciiGlyphs)) {
    g.blend.assign(blend.begin(), blend.end());
  } else {
    g.blend = BuildBlendTable();
  }
  return true;
}

void LoadAsciiGlyphs() {
  // Success is remembered, failure is not: the next video tries again.
  if (Media.players.asciiGlyphs.loaded) return;
  std::unique_ptr<TMediaStream> sheet = ExpandVideoPathMacros("\\interface\\ZOZI\\ascii.png");
  if (!sheet) return;
  try {
    const graphics::TRgbImage image = graphics::DecodePng(ReadRest(*sheet, kMaxAsciiFileBytes), "ascii.png");
    std::vector<uint8_t> blend;
    if (std::unique_ptr<TMediaStream> bright = ExpandVideoPathMacros("\\interface\\ZOZI\\ascii.bright"))
      blend = ReadRest(*bright, kAsciiGlyphs * kAsciiGlyphs);
    if (!SetAsciiGlyphs(image.width, image.height, image.rgb, blend))
      foundation::WriteLog(1, "ascii.png is too small for 224 glyphs of 8 x 15");
  } catch (const foundation::ELoadError& e) {
    foundation::WriteLog(1, std::string("Glyph sheet not loaded: ") + e.what());
  }
}

int32_t NearestGlyph(std::span<const int32_t> pattern) {
  // The result is a glyph number plus 32, which SeekFrame takes off again. Of equally near glyphs
  // the lowest wins; 32 is returned when no squared distance is below the limit.
  int32_t best = 32;
  int64_t bestSum = 100000000;
  for (int32_t glyph = 0; glyph < kAsciiGlyphs; ++glyph) {
    const int32_t* s = Media.players.asciiGlyphs.signatures.data() + glyph * kSignatureCells;
    int64_t sum = 0;
    for (int32_t c = 0; c < kSignatureCells; ++c) {
      const int64_t d = s[c] - pattern[static_cast<size_t>(c)];
      sum += d * d;
    }
    if (sum < bestSum) {
      bestSum = sum;
      best = glyph + 32;
    }
  }
  return best;
}

std::vector<uint8_t> BuildBlendTable() {
  std::vector<uint8_t> table(kAsciiGlyphs * kAsciiGlyphs, 32);
  std::array<int32_t, kSignatureCells> pattern{};
  const std::vector<int32_t>& signatures = Media.players.asciiGlyphs.signatures;
  for (int32_t a = 0; a < kAsciiGlyphs; ++a) {
    // Entry (a, b) is the glyph nearest to the mean of both signatures. The mean is the same
    // either way round, so the table is symmetric.
    for (int32_t b = 0; b < kAsciiGlyphs; ++b) {
      for (int32_t c = 0; c < kSignatureCells; ++c)
        pattern[static_cast<size_t>(c)] = (signatures[static_cast<size_t>(a * kSignatureCells + c)] +
                                          signatures[static_cast<size_t>(b * kSignatureCells + c)]) >> 1;
      table[static_cast<size_t>(a * kAsciiGlyphs + b)] = static_cast<uint8_t>(NearestGlyph(pattern));
    }
  }
  return table;
}

void AsciiGlow(std::vector<uint8_t>& picture, int32_t width, int32_t height, int32_t) {
  if (width <= 0 || height <= 0) return;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint8_t> g(n), t(n);
  // Only green, the middle byte of a pixel, is blurred. The three passes swap the buffers and
  // leave the result in t.
  for (size_t i = 0; i < n; ++i) g[i] = picture[3 * i + 1];
  GlowPass(g, t, width, height, 4);
  GlowPass(t, g, width, height, 4);
  GlowPass(g, t, width, height, 5);
  // Green loses 60 before the blur is added: 200 with a blur of 90 gives 230, while a black pixel
  // takes the blur alone.
  for (size_t i = 0; i < n; ++i)
    picture[3 * i + 1] = static_cast<uint8_t>(std::min(255, std::max(0, picture[3 * i + 1] - 60) + t[i]));
}

void ResetAsciiGlyphs() { Media.players.asciiGlyphs = TAsciiGlyphs{}; }

// --- The video ----------------------------------------------------------------------------------

TASCII::TASCII(TMediaStream& stream) {
  LoadAsciiGlyphs();
  // Copied once, because the picture's size depends on it; a later change of the shared mode
  // leaves this video alone.
  doubled_ = Media.players.asciiGlyphs.doubleMode;
  const std::vector<uint8_t> bytes = ReadRest(stream, kMaxAsciiFileBytes);
  try {
    foundation::ByteReader r(bytes, "text-mode video");
    const int32_t n = r.I32();
    if (n > kMaxAnimationFrames) r.Fail("too many frames (" + std::to_string(n) + ")");
    for (int32_t f = 0; f < n; ++f) {
      r.Skip(5);
      TFrameRecord rec;
      rec.columns = r.I16();
      rec.rows = r.I16();
      const uint32_t size = r.U32();
      const std::span<const uint8_t> data = r.Bytes(size);
      r.Skip(4);
      // The first frame sets the picture's size, so later frames may be smaller but not larger.
      const int16_t maxColumns = frames_.empty() ? kMaxAsciiCells : frames_.front().columns;
      const int16_t maxRows = frames_.empty() ? kMaxAsciiCells : frames_.front().rows;
      if (rec.columns < 1 || rec.rows < 1 || rec.columns > maxColumns || rec.rows > maxRows)
        r.Fail("frame " + std::to_string(f) + " of " + std::to_string(rec.columns) + " x " + std::to_string(rec.rows) +
               " cells");
      if (!DecodeAsciiRuns(data, static_cast<size_t>(rec.columns) * static_cast<size_t>(rec.rows), rec.codes))
        r.Fail("frame " + std::to_string(f) + " lacks glyphs or names one that does not exist");
      frames_.push_back(std::move(rec));
    }
    if (r.U32() != kAsciiTrailer) r.Fail("no trailer");
    if (!frames_.empty()) {
      width = static_cast<uint16_t>(frames_.front().columns * kGlyphWidth * (doubled_ ? 2 : 1));
      height = static_cast<uint16_t>(frames_.front().rows * kGlyphHeight * (doubled_ ? 2 : 1));
    }
    if (frames_.empty()) r.Fail("no frame");
    // A missing glyph sheet raises nothing here: the frames stay, but Update and SeekFrame do
    // nothing while valid is false.
    valid = Media.players.asciiGlyphs.loaded;
    if (!valid) error = "no glyph sheet";
  } catch (const foundation::ELoadError& e) {
    error = e.what();
    frames_.clear();
    width = height = 0;
    foundation::WriteLog(1, "Video not played: " + error);
  }
  if (valid) picture_.assign(static_cast<size_t>(width) * height * 3, 0);
  ended = false;
}

void TASCII::DrawGlyph(int32_t glyph, int32_t x, int32_t y) {
  // Glyph 0 is left as background, so the picture must have been cleared before.
  if (glyph <= 0 || glyph >= kAsciiGlyphs) return;
  const uint8_t* bitmap = Media.players.asciiGlyphs.bitmaps.data() + glyph * kGlyphBytes;
  for (int32_t row = 0; row < kGlyphHeight; ++row) {
    const int32_t py = y + row;
    if (py < 0 || py >= height || x < 0 || x + kGlyphWidth > width) continue;
    std::memcpy(picture_.data() + (static_cast<size_t>(py) * width + x) * 3, bitmap + row * kGlyphWidth * 3,
                kGlyphWidth * 3);
  }
}

void TASCII::SeekFrame(int32_t n) {
  if (!valid) return;
  // Cleared first, so a frame number out of range gives a black picture and nothing of the last
  // frame or its glow remains.
  std::fill(picture_.begin(), picture_.end(), 0);
  if (n < 0 || n >= FrameCount()) return;
  const TFrameRecord& f = frames_[static_cast<size_t>(n)];
  const int32_t columns = f.columns, rows = f.rows;
  auto code = [&](int32_t i, int32_t j) { return f.codes[static_cast<size_t>(i * columns + j)]; };
  // Picture rows count from the bottom, as the glyph bitmaps do, so text row 0 gets the highest y.
  if (!doubled_) {
    for (int32_t i = 0; i < rows; ++i)
      for (int32_t j = 0; j < columns; ++j) DrawGlyph(code(i, j), kGlyphWidth * j, height - kGlyphHeight - kGlyphHeight * i);
    return;
  }
  const int32_t gc = 2 * columns, gr = 2 * rows;
  std::vector<uint8_t> grid(static_cast<size_t>(gc * gr), 0);
  auto cell = [&](int32_t i, int32_t j) -> uint8_t& { return grid[static_cast<size_t>(i * gc + j)]; };
  auto blend = [&](uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(Media.players.asciiGlyphs.blend[static_cast<size_t>(a * kAsciiGlyphs + b)] - 32);
  };
  // Real glyphs go to even rows and columns. Odd columns come next, then odd rows, which blend the
  // completed rows above and below. Columns A, B, C become A, AB, B, BC, C, C: the last has no
  // neighbour and is repeated.
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < columns; ++j) cell(2 * i, 2 * j) = code(i, j);
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j + 1 < columns; ++j) cell(2 * i, 2 * j + 1) = blend(cell(2 * i, 2 * j), cell(2 * i, 2 * j + 2));
    cell(2 * i, gc - 1) = cell(2 * i, gc - 2);
  }
  for (int32_t i = 0; i + 1 < rows; ++i) {
    for (int32_t k = 0; k < gc - 1; ++k) cell(2 * i + 1, k) = blend(cell(2 * i, k), cell(2 * i + 2, k));
    cell(2 * i + 1, gc - 1) = cell(2 * i, gc - 1);
  }
  for (int32_t k = 0; k < gc; ++k) cell(gr - 1, k) = cell(gr - 2, k);
  for (int32_t i = 0; i < gr; ++i)
    for (int32_t j = 0; j < gc; ++j) DrawGlyph(cell(i, j), kGlyphWidth * j, height - kGlyphHeight - kGlyphHeight * i);
}

bool TASCII::Update(double elapsed) {
  if (!valid || !AdvanceClock(elapsed)) return false;
  SeekFrame(frame);
  // 80 by 32 undoubled cells are exactly 640 x 480 and still glow. The glow changes the picture in
  // place, so it needs the fresh one from SeekFrame.
  if (width <= 640 && height <= 480) AsciiGlow(picture_, width, height, 5);
  lastFrame = frame;
  UpdateSubtitle();
  return true;
}

// --- The writer -----------------------------------------------------------------------------------

std::vector<uint8_t> WriteAsciiVideo(const std::vector<TAsciiFrame>& frames) {
  std::vector<uint8_t> out;
  foundation::AppendU32(out, static_cast<uint32_t>(frames.size()));
  for (const TAsciiFrame& f : frames) {
    std::vector<uint8_t> data;
    for (size_t i = 0; i < f.codes.size();) {
      size_t n = 1;
      while (i + n < f.codes.size() && f.codes[i + n] == f.codes[i] && n < 256) ++n;
      // A run costs 3 bytes, so 5, 5 stays plain while 5, 5, 5, 5 becomes 255, 4, 5. A single 255
      // is written as a run too, since the decoder takes a bare one for the start of a run.
      if (n >= 3 || f.codes[i] == 255) {
        data.insert(data.end(), {255, static_cast<uint8_t>(n == 256 ? 0 : n), f.codes[i]});
      } else {
        data.insert(data.end(), n, f.codes[i]);
      }
      i += n;
    }
    // These five bytes, and the four after the data, are the ones the constructor skips.
    foundation::AppendU32(out, 0);
    out.push_back(0);
    foundation::AppendU16(out, static_cast<uint16_t>(f.columns));
    foundation::AppendU16(out, static_cast<uint16_t>(f.rows));
    foundation::AppendU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    foundation::AppendU32(out, 0);
  }
  foundation::AppendU32(out, kAsciiTrailer);
  return out;
}

}  // namespace media
