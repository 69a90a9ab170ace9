// Writes the demo's second mod, "Frozen Valley", into its folder.
//
//   make_demo_mod <texts.txt> <mod texts.txt> <mod folder>
//
// Writes <mod folder>/Texts/Texts.bin (the demo's texts with the mod's lines
// over them, by the engine's texts.bin writer) and
// <mod folder>/Interface/UIColors.txt (the demo skin's colours in icy blues for
// the buttons, lists, labels and titles, by the engine's colour writer), the
// mod's own arrow cursor of the menus and its own map cursors, one frosty
// diamond for every cursor of the map (cursors\<name>.gmx with its palette, by
// the engine's picture writer). The
// mod's ini file, its slanted fonts and its skirmish mission are made by the
// build beside it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/pascal.h"
#include "foundation/text/texts_bin_writer.h"
#include "foundation/text/language_texts.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/opengl/software_cursor.h"
#include "graphics/pictures/picture_writer.h"
#include "toolkit/ui_colours.h"
#include "tools/demo_picture.h"
#include "tools/demo_skin.h"

namespace {

// "<number>=<text>" lines into the table (";" notes and empty lines skipped).
bool ReadTexts(const std::string& file, std::vector<std::u16string>& texts) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    const size_t equals = line.find('=');
    int32_t number = 0;
    if (equals == std::string::npos || !foundation::TryStrToInt(line.substr(0, equals), number) || number < 1 ||
        number > 100000)
      return false;
    if (static_cast<size_t>(number) > texts.size()) texts.resize(static_cast<size_t>(number));
    texts[static_cast<size_t>(number) - 1] = foundation::Utf8ToWide(line.substr(equals + 1));
  }
  return true;
}

bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The colours the mod gives the interface, American column first.
struct Icy {
  const char* name;
  uint32_t amer, rus;
};
constexpr Icy kIcy[] = {
    {"Button text", 0x9CF0FF, 0xB8F4FF},         {"Button text hi-light", 0xFFFFFF, 0xFFFFFF},
    {"Label text", 0xC8F4FF, 0xD8F8FF},          {"Listbox text", 0xC0ECFF, 0xD0F0FF},
    {"Listbox back", 0x2890B0, 0x30A0B8},        {"Dialog title", 0xE8FCFF, 0xE8FCFF},
    {"CheckBox text", 0xC8F4FF, 0xD8F8FF},
};

// The map cursor: a diamond 17 pixels wide, its rim palette entry 1 (which the
// game paints in the cursor's colour) and its inside entry 240, the frost
// colour of the palette.
constexpr int kDiamond = 17;
constexpr uint16_t kFrost565 = 0x07FF;  // 0, 255, 255

std::vector<uint8_t> MapCursorSet() {
  std::vector<int16_t> pixels(kDiamond * kDiamond, -1);
  const int half = kDiamond / 2;
  for (int y = 0; y < kDiamond; ++y)
    for (int x = 0; x < kDiamond; ++x) {
      const int d = std::abs(x - half) + std::abs(y - half);
      if (d <= half) pixels[static_cast<size_t>(y * kDiamond + x)] = d == half ? 1 : 240;
    }
  graphics::PictureRecord diamond;
  diamond.width = diamond.height = kDiamond;
  // The diamond's middle is the hot spot: the offsets move it from the layer's
  // anchor onto the point that the window puts under the pointer.
  diamond.x_offset = diamond.y_offset =
      static_cast<int16_t>(graphics::kCursorHotSpot - graphics::kCursorLayerAnchor - half);
  diamond.data = graphics::EncodeX(kDiamond, kDiamond, pixels);
  return graphics::WritePictureSet('X', {diamond});
}

std::vector<uint8_t> MapCursorPalette() {
  std::vector<uint16_t> colours(256, 0);
  colours[1] = 0xFFFF;
  colours[240] = kFrost565;
  return graphics::WritePalette16(colours);
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// The fill of the mod's arrow cursor.
constexpr demo::Rgb kIcyCursor{120, 200, 248};

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_demo_mod <texts.txt> <mod texts.txt> <mod folder>\n");
    return 2;
  }
  std::vector<std::u16string> texts(1016);
  if (!ReadTexts(argv[1], texts) || !ReadTexts(argv[2], texts)) {
    std::fprintf(stderr, "make_demo_mod: cannot read the texts %s and %s\n", argv[1], argv[2]);
    return 1;
  }
  const std::filesystem::path mod(argv[3]);
  const std::vector<uint8_t> bin = foundation::BuildTextsBin(foundation::kIdentListVersion, texts);
  toolkit::TInterfaceSkin skin = demo::DemoSkin();
  for (toolkit::TNamedColour& named : skin.named)
    for (const Icy& icy : kIcy)
      if (named.name == icy.name) {
        named.colour.Colors = {static_cast<int32_t>(icy.amer), static_cast<int32_t>(icy.amer),
                               static_cast<int32_t>(icy.rus), static_cast<int32_t>(icy.amer)};
      }
  // The mod's own arrow cursor, icy blue; the hourglass and the crossed-out
  // arrow stay the game's.
  demo::Picture arrow(64, 64);
  demo::DrawCursorArrow(arrow, kIcyCursor);
  bool ok = WriteFile(mod / "Texts" / "Texts.bin", std::string(bin.begin(), bin.end())) &&
            WriteFile(mod / "Interface" / "UIColors.txt", toolkit::WriteUIColors(skin.numbered, skin.named)) &&
            arrow.Write(mod / "Interface" / "sipka2.tga");
  const std::string diamond = Bytes(MapCursorSet()), palette = Bytes(MapCursorPalette());
  for (int32_t slot = 0; ok && slot < graphics::kCursorSlots; ++slot) {
    const std::string name(graphics::cursor_slot_name(slot));
    if (name.empty()) continue;
    if (!WriteFile(mod / "cursors" / (name + ".gmx"), diamond) || !WriteFile(mod / "cursors" / (name + ".p16"), palette))
      ok = false;
  }
  if (!ok) std::fprintf(stderr, "make_demo_mod: cannot write under %s\n", argv[3]);
  return ok ? 0 : 1;
}
