// Draws the demo's credits: two credit sets of pre-rendered lines.
//
//   make_demo_credits <font.ttf> <folder>
//
// Writes <folder>/Titles/tit1.bin and tit2.bin (the main set) and
// <folder>/Titles/qms/tit1.bin and tit2.bin (the second set) with the game's
// own credit writer (game/credit_lines.h). Each line is drawn through FreeType
// in two looks: look 1, the line as it rises from the bottom, small on a darker
// band; look 2, the line above the middle, larger with a soft shadow and no band.
// Tail lines ("/") have look 1 only. Blank records space the tail so that it
// stays in the middle of the screen when the credits end.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/credit_lines.h"

namespace {

struct Coverage {
  int width = 0, height = 0;
  std::vector<uint8_t> a;  // width x height
};

// The text in white coverage at a pixel size, 2 pixels of margin around it.
Coverage Render(FT_Face face, const std::string& text, int size) {
  Coverage c;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size))) return c;
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
  int advance = 0;
  for (const char ch : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_DEFAULT)) continue;
    advance += static_cast<int>(face->glyph->advance.x >> 6);
  }
  c.width = advance + 6;
  c.height = ascender + descender + 6;
  c.a.assign(static_cast<size_t>(c.width) * c.height, 0);
  int pen = 2;
  for (const char ch : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER)) continue;
    const FT_GlyphSlot g = face->glyph;
    for (unsigned row = 0; row < g->bitmap.rows; ++row)
      for (unsigned col = 0; col < g->bitmap.width; ++col) {
        const int x = pen + g->bitmap_left + static_cast<int>(col);
        const int y = 2 + ascender - g->bitmap_top + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= c.width || y >= c.height) continue;
        uint8_t& p = c.a[static_cast<size_t>(y) * c.width + x];
        p = std::max<uint8_t>(p, g->bitmap.buffer[row * g->bitmap.pitch + col]);
      }
    pen += static_cast<int>(g->advance.x >> 6);
  }
  return c;
}

// One look's pixels (background factor, coverage) appended to the set.
game::TCreditLook AddLook(game::TCreditSet& set, const Coverage& c, bool band) {
  game::TCreditLook look{c.width, c.height, set.pixels.size()};
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const uint8_t a = c.a[static_cast<size_t>(y) * c.width + x];
      // The shadow: the coverage two pixels up and left darkens the background.
      const uint8_t s = x >= 2 && y >= 2 ? c.a[static_cast<size_t>(y - 2) * c.width + x - 2] : 0;
      int f = band ? 150 : 255;
      f = std::max(0, f - s * 3 / 5);
      set.pixels.push_back(static_cast<uint8_t>(f));
      set.pixels.push_back(a);
    }
  return look;
}

struct LineText {
  char kind;
  const char* text;
};

game::TCreditSet MakeSet(FT_Face face, const std::vector<LineText>& lines) {
  game::TCreditSet set;
  for (const LineText& l : lines) {
    game::TCreditLine line;
    line.kind = l.kind;
    if (l.kind != ' ') {
      const int size = l.kind == '*' ? 30 : l.kind == '+' ? 22 : 18;
      line.look1 = AddLook(set, Render(face, l.text, size), true);
      if (l.kind == '/') {
        line.singleLook = true;
      } else {
        line.look2 = AddLook(set, Render(face, l.text, size * 5 / 4), false);
      }
    }
    set.lines.push_back(line);
  }
  return set;
}

bool Write(const std::filesystem::path& folder, const game::TCreditSet& set) {
  std::filesystem::create_directories(folder);
  const game::TCreditFiles files = game::WriteCreditSet(set);
  for (const auto& [name, bytes] : {std::pair{"tit1.bin", &files.table}, std::pair{"tit2.bin", &files.pixels}}) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!out) return false;
  }
  return true;
}

std::vector<LineText> WithTail(std::vector<LineText> lines, int blanks, const char* tail) {
  for (int i = 0; i < blanks; ++i) lines.push_back({' ', ""});
  lines.push_back({'/', tail});
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_demo_credits <font.ttf> <folder>\n");
    return 2;
  }
  FT_Library library;
  if (FT_Init_FreeType(&library)) return std::fprintf(stderr, "make_demo_credits: no FreeType\n"), 1;
  FT_Face face;
  if (FT_New_Face(library, argv[1], 0, &face)) {
    std::fprintf(stderr, "make_demo_credits: cannot open %s\n", argv[1]);
    FT_Done_FreeType(library);
    return 1;
  }
  // The 18th line ("Thank you for playing") glows as it passes the middle;
  // eighteen blanks after it leave the tail in the middle at the end.
  const std::vector<LineText> main = WithTail(
      {{'*', "Demo Valley"},
       {' ', ""},
       {'+', "Design"},
       {'-', "The Quelmark demo team"},
       {'+', "Programming"},
       {'-', "The engine and the game shell"},
       {'-', "written in C++20"},
       {'+', "Pictures"},
       {'-', "Drawn from code by the demo tools"},
       {'+', "Sounds and music"},
       {'-', "Synthesised by the demo tools"},
       {'+', "Fonts"},
       {'-', "DejaVu Sans through FreeType"},
       {'+', "Testing"},
       {'-', "Every real-window test"},
       {' ', ""},
       {' ', ""},
       {'a', "Thank you for playing"}},
      18, "The end");
  const std::vector<LineText> second = WithTail(
      {{'*', "Demo tools"},
       {'-', "These lines were drawn in two looks"},
       {'-', "and blend from one to the other as they rise"}},
      68, "Five seconds, then the first set again");
  const std::filesystem::path root = std::filesystem::path(argv[2]) / "Titles";
  const bool ok = Write(root, MakeSet(face, main)) && Write(root / "qms", MakeSet(face, second));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!ok) std::fprintf(stderr, "make_demo_credits: cannot write under %s\n", argv[2]);
  return ok ? 0 : 1;
}
