// Makes the demo's interface fonts from a free outline font.
//
//   make_demo_fonts <font.ttf> <folder> [slanted]
//
// Writes <folder>/Fonts/ with the five interface fonts tahoma_bold_10, _11, _12,
// _13 and _20, each twice from the same metrics: the bitmap font (QMFONT2,
// no extension) that measures and lays out the interface's texts, and the
// distance-field font (DFF, ".qmf") that draws them through OpenGL. With
// "slanted" the glyphs lean to the right with the same advances and line
// heights (the demo's second mod's fonts), and no glyph sheet is written.
//
// Every glyph's box is its advance wide and the font's line (ascent + descent)
// high, with the glyph at its place on the baseline, so boxes line up side by
// side. The bitmap font stores coverage, top row first. The distance field is
// taken from the outline rendered 8 times larger: each texel holds
// 0.58 + 0.7 x (signed distance in texels to the outline, inside positive),
// times 255, so the renderer's threshold of 0.58 at scale 1 falls on the outline;
// the boxes get a 2-texel margin and their rows go bottom-up into the pages.
//
// It also writes <folder>/Interface/ZOZI/ with the text-mode video's glyph
// sheet ascii.png and its blend table ascii.bright.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "foundation/text/qm_font_file.h"
#include "graphics/opengl/dff_file.h"
#include "graphics/pictures/png_files.h"
#include "media/ascii_video.h"
#include "media/media_state.h"

namespace {

constexpr int kOversample = 8;
constexpr int kPadding = 2;
constexpr double kThreshold = 0.58;
constexpr double kSlope = 0.7;  // distance-field value per texel of distance

struct Size {
  const char* name;
  int points;
};
constexpr Size kSizes[] = {{"tahoma_bold_10", 10}, {"tahoma_bold_11", 11}, {"tahoma_bold_12", 12},
                           {"tahoma_bold_13", 13}, {"tahoma_bold_20", 20}};

// Latin-1, Latin Extended-A, the 1252 punctuation and Cyrillic.
std::vector<char16_t> Codes() {
  std::vector<char16_t> codes;
  for (char16_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  for (char16_t c = 0xA0; c <= 0x17F; ++c) codes.push_back(c);
  for (char16_t c = 0x400; c <= 0x45F; ++c) codes.push_back(c);
  for (char16_t c : {0x0192, 0x02C6, 0x02DC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020,
                     0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122})
    codes.push_back(c);
  return codes;
}

struct Glyph {
  char16_t code = 0;
  unsigned index = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;  // advance x line, top row first
  std::vector<uint8_t> field;     // (advance + 2 padding) x (line + 2 padding), top row first
};

// Squared distances to the nearest feature along one line (Felzenszwalb and
// Huttenlocher's lower envelope of parabolas).
void Distance1D(const std::vector<double>& f, std::vector<double>& d) {
  const int n = static_cast<int>(f.size());
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<int> v(static_cast<size_t>(n));
  std::vector<double> z(static_cast<size_t>(n) + 1);
  auto at = [&](int i) { return f[static_cast<size_t>(i)]; };
  auto cross = [&](int q, int p) { return ((at(q) + double(q) * q) - (at(p) + double(p) * p)) / (2.0 * q - 2.0 * p); };
  int k = 0;
  v[0] = 0;
  z[0] = -inf;
  z[1] = inf;
  for (int q = 1; q < n; ++q) {
    double s = cross(q, v[static_cast<size_t>(k)]);
    while (s <= z[static_cast<size_t>(k)]) {
      --k;
      s = cross(q, v[static_cast<size_t>(k)]);
    }
    ++k;
    v[static_cast<size_t>(k)] = q;
    z[static_cast<size_t>(k)] = s;
    z[static_cast<size_t>(k) + 1] = inf;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[static_cast<size_t>(k) + 1] < q) ++k;
    const int p = v[static_cast<size_t>(k)];
    d[static_cast<size_t>(q)] = double(q - p) * (q - p) + at(p);
  }
}

// Euclidean distance of every pixel to the nearest pixel whose flag equals target.
std::vector<double> DistanceTo(const std::vector<uint8_t>& inside, int w, int h, uint8_t target) {
  const double far = 1e20;
  std::vector<double> grid(inside.size());
  for (size_t i = 0; i < inside.size(); ++i) grid[i] = inside[i] == target ? 0 : far;
  std::vector<double> f, d;
  f.resize(static_cast<size_t>(h));
  d.resize(static_cast<size_t>(h));
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[static_cast<size_t>(y)] = grid[static_cast<size_t>(y * w + x)];
    Distance1D(f, d);
    for (int y = 0; y < h; ++y) grid[static_cast<size_t>(y * w + x)] = d[static_cast<size_t>(y)];
  }
  f.resize(static_cast<size_t>(w));
  d.resize(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) f[static_cast<size_t>(x)] = grid[static_cast<size_t>(y * w + x)];
    Distance1D(f, d);
    for (int x = 0; x < w; ++x) grid[static_cast<size_t>(y * w + x)] = std::sqrt(d[static_cast<size_t>(x)]);
  }
  return grid;
}

// Copies a rendered glyph bitmap into a canvas with its top-left at (left, top).
template <typename Put>
void Blit(const FT_Bitmap& bitmap, int left, int top, int width, int height, Put put) {
  for (unsigned r = 0; r < bitmap.rows; ++r)
    for (unsigned c = 0; c < bitmap.width; ++c) {
      const int x = left + static_cast<int>(c), y = top + static_cast<int>(r);
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      put(x, y, bitmap.buffer[static_cast<long>(r) * bitmap.pitch + static_cast<long>(c)]);
    }
}

bool Fail(const std::string& what) {
  std::fprintf(stderr, "make_demo_fonts: %s\n", what.c_str());
  return false;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out.good() || Fail("cannot write " + path.string());
}

// The lean of slanted glyphs: x moves by a quarter of the height above the
// baseline, less half the ascent's lean, so that the glyph stays in its box.
// The shear keeps every advance, which lies on the baseline. Set after each size.
void Lean(FT_Face face, bool slanted) {
  FT_Matrix shear{0x10000, slanted ? 0x4000 : 0, 0, 0x10000};
  FT_Vector shift{slanted ? -static_cast<FT_Pos>(face->size->metrics.ascender / 8) : 0, 0};
  FT_Set_Transform(face, &shear, &shift);
}

bool MakeFont(FT_Face face, const Size& size, const std::filesystem::path& folder, bool slanted) {
  // A point at 96 dots per inch, a little smaller for this wider face.
  const int em = (size.points * 5 + 2) / 4;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em))) return Fail("no size " + std::to_string(em));
  Lean(face, slanted);
  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  const int line = ascent + descent;

  std::vector<Glyph> glyphs;
  for (char16_t code : Codes()) {
    Glyph g;
    g.code = code;
    g.index = FT_Get_Char_Index(face, code);
    if (g.index == 0 && code != u' ') continue;
    if (FT_Load_Glyph(face, g.index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
    const FT_GlyphSlot slot = face->glyph;
    g.advance = std::max(1, static_cast<int>((slot->advance.x + 32) >> 6));
    g.coverage.assign(static_cast<size_t>(g.advance * line), 0);
    Blit(slot->bitmap, slot->bitmap_left, ascent - slot->bitmap_top, g.advance, line,
         [&](int x, int y, uint8_t v) { g.coverage[static_cast<size_t>(y * g.advance + x)] = v; });
    glyphs.push_back(std::move(g));
  }

  // The distance fields from the outlines at 8 times the size.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em * kOversample))) return Fail("no large size");
  Lean(face, slanted);
  for (Glyph& g : glyphs) {
    const int bw = g.advance + 2 * kPadding, bh = line + 2 * kPadding;
    const int w = bw * kOversample, h = bh * kOversample;
    std::vector<uint8_t> inside(static_cast<size_t>(w * h), 0);
    if (!FT_Load_Glyph(face, g.index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) {
      const FT_GlyphSlot slot = face->glyph;
      Blit(slot->bitmap, kPadding * kOversample + slot->bitmap_left, (kPadding + ascent) * kOversample - slot->bitmap_top,
           w, h, [&](int x, int y, uint8_t v) { inside[static_cast<size_t>(y * w + x)] = v >= 128 ? 1 : 0; });
    }
    const std::vector<double> toInside = DistanceTo(inside, w, h, 1);
    const std::vector<double> toOutside = DistanceTo(inside, w, h, 0);
    g.field.assign(static_cast<size_t>(bw * bh), 0);
    for (int ty = 0; ty < bh; ++ty)
      for (int tx = 0; tx < bw; ++tx) {
        // The signed distance at the texel's centre: the mean of the four
        // high-resolution pixels around it.
        double sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const size_t i = static_cast<size_t>((ty * kOversample + kOversample / 2 - 1 + dy) * w + tx * kOversample +
                                                 kOversample / 2 - 1 + dx);
            sum += inside[i] ? toOutside[i] - 0.5 : -(toInside[i] - 0.5);
          }
        const double texels = sum / 4 / kOversample;
        const double value = std::clamp(kThreshold + kSlope * texels, 0.0, 1.0);
        g.field[static_cast<size_t>(ty * bw + tx)] = static_cast<uint8_t>(std::lround(value * 255));
      }
  }

  // The bitmap font.
  foundation::QMFontData bitmap;
  bitmap.compressed = true;
  bitmap.value1 = static_cast<uint16_t>(ascent);
  bitmap.value2 = static_cast<uint16_t>(line);
  for (const Glyph& g : glyphs) {
    foundation::QMFontGlyph q;
    q.code = q.check = g.code;
    q.width = static_cast<uint16_t>(g.advance);
    q.height = static_cast<uint16_t>(line);
    q.bitmap = g.coverage;
    bitmap.glyphs.push_back(std::move(q));
  }

  // The distance-field font: cells of the widest box, rows bottom-up in the pages.
  graphics::DffFontData dff;
  dff.version = 3;
  dff.distanceField = true;
  dff.padding = kPadding;
  int widest = 0;
  for (const Glyph& g : glyphs) widest = std::max(widest, g.advance);
  dff.cellWidth = static_cast<uint16_t>(widest + 2 * kPadding);
  dff.cellHeight = static_cast<uint16_t>(line + 2 * kPadding);
  dff.cellsPerRow = static_cast<uint16_t>(graphics::kDffPageSize / dff.cellWidth);
  dff.rowsPerPage = static_cast<uint16_t>(graphics::kDffPageSize / dff.cellHeight);
  const size_t perPage = size_t(dff.cellsPerRow) * dff.rowsPerPage;
  for (size_t cell = 0; cell < glyphs.size(); ++cell) {
    const Glyph& g = glyphs[cell];
    if (cell / perPage >= dff.pages.size()) dff.pages.emplace_back(graphics::kDffPageBytes, 0);
    std::vector<uint8_t>& page = dff.pages.back();
    const size_t c = cell % perPage;
    const size_t x0 = (c % dff.cellsPerRow) * dff.cellWidth, y0 = (c / dff.cellsPerRow) * dff.cellHeight;
    const int bw = g.advance + 2 * kPadding, bh = line + 2 * kPadding;
    for (int ty = 0; ty < bh; ++ty)
      std::copy_n(&g.field[static_cast<size_t>(ty * bw)], bw,
                  &page[(y0 + static_cast<size_t>(bh - 1 - ty)) * graphics::kDffPageSize + x0]);
    dff.records.push_back({g.code, g.code, static_cast<uint16_t>(cell), static_cast<uint16_t>(g.advance),
                           static_cast<uint16_t>(line)});
    if (g.code == u' ') dff.spaceAdvance = static_cast<uint16_t>(g.advance);
  }

  const std::filesystem::path base = folder / size.name;
  if (!WriteFile(base, foundation::WriteQMFont(bitmap))) return false;
  if (!WriteFile(base.string() + ".qmf", graphics::WriteDff(dff))) return false;
  std::printf("make_demo_fonts: %s: %zu glyphs, line %d, %zu pages\n", size.name, glyphs.size(), line,
              dff.pages.size());
  return true;
}

// The text-mode video's glyph sheet Interface\ZOZI\ascii.png: 16 x 14 cells of
// 8 x 15 pixels, the cell of glyph n (the character code n, 0..223) at column
// n mod 16 and row n div 16, light green on black.
bool MakeGlyphSheet(FT_Face face, const std::filesystem::path& root) {
  constexpr int kCellWidth = 8, kCellHeight = 15, kColumns = 16, kRows = 14;
  if (FT_Set_Pixel_Sizes(face, 0, 12)) return Fail("no size for the glyph sheet");
  graphics::TRgbImage sheet;
  sheet.width = kColumns * kCellWidth;
  sheet.height = kRows * kCellHeight;
  sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 0);
  const int baseline = 11;
  for (int code = 33; code < kColumns * kRows && code < 127; ++code) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
    const FT_GlyphSlot slot = face->glyph;
    const int x0 = (code % kColumns) * kCellWidth, y0 = (code / kColumns) * kCellHeight;
    const int left = x0 + std::max(0, (kCellWidth - static_cast<int>(slot->bitmap.width)) / 2);
    Blit(slot->bitmap, left, y0 + baseline - slot->bitmap_top, sheet.width, sheet.height, [&](int x, int y, uint8_t a) {
      // Clipped to the glyph's own cell.
      if (x >= x0 + kCellWidth || y < y0 || y >= y0 + kCellHeight) return;
      uint8_t* p = &sheet.rgb[(static_cast<size_t>(y) * sheet.width + x) * 3];
      p[0] = static_cast<uint8_t>(a * 150 / 255);
      p[1] = a;
      p[2] = static_cast<uint8_t>(a * 120 / 255);
    });
  }
  const std::filesystem::path folder = root / "Interface" / "ZOZI";
  std::filesystem::create_directories(folder);
  if (!WriteFile(folder / "ascii.png", graphics::EncodePng(sheet))) return false;
  // The blend table beside it (the glyph nearest each pair of glyphs blended),
  // which the game would otherwise compute from the sheet each time it starts
  // a text-mode video.
  if (!media::SetAsciiGlyphs(sheet.width, sheet.height, sheet.rgb, {})) return Fail("the glyph sheet is too small");
  const std::vector<uint8_t> blend = media::Media.players.asciiGlyphs.blend;
  media::ResetAsciiGlyphs();
  return WriteFile(folder / "ascii.bright", blend);
}

}  // namespace

int main(int argc, char** argv) {
  const bool slanted = argc == 4 && std::string(argv[3]) == "slanted";
  if (argc != 3 && !slanted) {
    std::fprintf(stderr, "usage: make_demo_fonts <font.ttf> <folder> [slanted]\n");
    return 2;
  }
  FT_Library library;
  if (FT_Init_FreeType(&library)) return Fail("no FreeType"), 1;
  FT_Face face;
  if (FT_New_Face(library, argv[1], 0, &face)) {
    Fail(std::string("cannot read ") + argv[1]);
    FT_Done_FreeType(library);
    return 1;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[2]) / "Fonts";
  std::filesystem::create_directories(folder);
  bool ok = true;
  for (const Size& size : kSizes) ok = ok && MakeFont(face, size, folder, slanted);
  FT_Set_Transform(face, nullptr, nullptr);
  ok = ok && (slanted || MakeGlyphSheet(face, argv[2]));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ok ? 0 : 1;
}
