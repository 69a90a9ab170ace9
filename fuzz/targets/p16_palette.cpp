// .p16 palettes as the editor's previews read them: any bytes into the table.
#include "editor/core/picture_set_preview.h"
#include "fuzz/fuzz_target.h"
#include "graphics/pictures/picture_writer.h"

namespace {

void Run(std::span<const uint8_t> input) {
  editor::TPaletteTable palette{};
  editor::ReadP16Palette(input, "fuzz.p16", palette);
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<uint16_t> colours(256);
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint16_t>(i * 0x0101u);
  std::vector<uint16_t> few = {0xFFFF, 0xF800, 0x07E0, 0x001F};
  return {{"grass.p16", graphics::WritePalette16(colours)}, {"short.p16", graphics::WritePalette16(few)}};
}

}  // namespace

QUEL_FUZZ_TARGET(p16_palette, &Run, &Seeds);
