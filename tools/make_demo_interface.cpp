// Draws the demo's cursor and interface pictures that the main window loads.
//
//   make_demo_interface <folder>
//
// Writes <folder>/Interface/ with the three 64 x 64 cursor pictures (the arrow
// sipka2.tga, the hourglass sipka_hodiny.tga and the crossed-out arrow
// sipka_dead.tga, each with its hot spot at (17, 17) and black as the
// transparent colour), ScrollbarImage.tga (scroll-bar arrows, a thumb and the
// hint panel's default icon at (34, 76)) and FaceIcons.tga (a strip of 8 x 8
// status icons). All 16-bit (1-5-5-5) uncompressed TGA, written by the engine's
// own TGA writer. Beside them it writes the demo interface skin (demo_skin.h):
// ui.txt, UIColors.txt, the nations' templates, looks, sizes and pictures.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo_picture.h"
#include "tools/demo_skin.h"

namespace {

using demo::Picture;
using demo::Rgb;
using demo::kBlack;
using demo::kWhite;

constexpr Rgb kOutline{24, 24, 32};  // dark, but not the transparent black
constexpr int kHotSpot = 17;

void DrawArrow(Picture& p, Rgb fill) { demo::DrawCursorArrow(p, fill); }

Picture Arrow() {
  Picture p(64, 64);
  DrawArrow(p, kWhite);
  return p;
}

Picture Hourglass() {
  Picture p(64, 64);
  DrawArrow(p, kWhite);
  // A small hourglass beside the arrow.
  const int x = 34, y = 30;
  p.Fill(x, y, 16, 3, kOutline);
  p.Fill(x, y + 21, 16, 3, kOutline);
  p.Triangle(x + 1, y + 3, x + 15, y + 3, x + 8, y + 12, {230, 190, 60});
  p.Triangle(x + 1, y + 21, x + 15, y + 21, x + 8, y + 12, {230, 190, 60});
  p.Fill(x + 7, y + 10, 2, 4, {150, 110, 30});
  return p;
}

Picture DeadArrow() {
  Picture p(64, 64);
  DrawArrow(p, {150, 150, 150});
  p.Line(32, 36, 50, 54, 3, {220, 40, 40});
  p.Line(50, 36, 32, 54, 3, {220, 40, 40});
  return p;
}

Picture ScrollbarImage() {
  const Rgb face{90, 110, 140}, light{170, 190, 220}, shade{40, 50, 70}, glyph{235, 235, 240};
  Picture p(64, 128, {60, 70, 90});
  // Four arrow buttons of 16 x 16 in the top row: up, down, left, right.
  for (int i = 0; i < 4; ++i) {
    const int x = i * 16;
    p.Fill(x, 0, 16, 16, face);
    p.Frame(x, 0, 16, 16, shade);
    p.Fill(x + 1, 1, 14, 1, light);
    p.Fill(x + 1, 1, 1, 14, light);
  }
  p.Triangle(8, 4, 3.5, 11, 12.5, 11, glyph);
  p.Triangle(16 + 8, 12, 16 + 3.5, 5, 16 + 12.5, 5, glyph);
  p.Triangle(32 + 4, 8, 32 + 11, 3.5, 32 + 11, 12.5, glyph);
  p.Triangle(48 + 12, 8, 48 + 5, 3.5, 48 + 5, 12.5, glyph);
  // The thumb and the track.
  p.Fill(0, 16, 16, 48, face);
  p.Frame(0, 16, 16, 48, shade);
  p.Fill(16, 16, 16, 48, shade);
  // The hint panel's default icon: a 20 x 20 "i" at (34, 76).
  p.Fill(34, 76, 20, 20, {30, 80, 160});
  p.Frame(34, 76, 20, 20, light);
  p.Fill(43, 80, 3, 3, glyph);
  p.Fill(43, 85, 3, 8, glyph);
  return p;
}

Picture FaceIcons() {
  // Eleven 8 x 8 cells, one per status icon 0..10: coloured marks.
  const Rgb colours[11] = {{220, 40, 40},  {240, 200, 40}, {60, 200, 60},  {60, 140, 240},
                           {200, 80, 220}, {240, 140, 40}, {200, 200, 200}, {40, 200, 200},
                           {120, 60, 20},  {20, 120, 60},  {250, 120, 160}};
  Picture p(88, 8);
  for (int i = 0; i < 11; ++i) {
    p.Fill(i * 8 + 1, 1, 6, 6, colours[i]);
    p.Frame(i * 8 + 1, 1, 6, 6, kOutline);
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_interface <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Interface";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "make_demo_interface: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  const struct {
    const char* name;
    Picture picture;
  } pictures[] = {{"sipka2.tga", Arrow()},
                  {"sipka_hodiny.tga", Hourglass()},
                  {"sipka_dead.tga", DeadArrow()},
                  {"ScrollbarImage.tga", ScrollbarImage()},
                  {"FaceIcons.tga", FaceIcons()}};
  for (const auto& p : pictures) {
    if (!p.picture.Write(folder / p.name)) {
      std::fprintf(stderr, "make_demo_interface: cannot write %s\n", (folder / p.name).c_str());
      return 1;
    }
  }
  const auto skin = demo::DemoSkinFiles();
  if (!demo::WriteDataFiles(argv[1], skin)) {
    std::fprintf(stderr, "make_demo_interface: cannot write the interface skin in %s\n", argv[1]);
    return 1;
  }
  std::printf("make_demo_interface: %zu pictures and %zu skin files in %s\n", std::size(pictures), skin.size(),
              folder.c_str());
  return 0;
}
