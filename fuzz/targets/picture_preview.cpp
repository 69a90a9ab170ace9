// The editor's picture-set preview reader: a set read from any bytes, then every
// picture rendered on the canvas in colour and as a mask, each block checked to
// have the canvas's size.
#include <cstdlib>
#include <random>

#include "editor/core/picture_set_preview.h"
#include "fuzz/fuzz_target.h"
#include "graphics/pictures/picture_writer.h"
#include "graphics/tests/picture_test_support.h"

namespace {

void Run(std::span<const uint8_t> input) {
  editor::TGM_File set;
  set.LoadFromStream(input, "fuzz.gmz");
  editor::TPaletteTable palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = {static_cast<uint8_t>(i), 1, 2};
  const size_t canvas = static_cast<size_t>(set.CanvasWidth()) * static_cast<size_t>(set.CanvasHeight());
  for (int32_t n = 0; n < set.PictureCount(); ++n) {
    if (set.PictureRGB(n, palette).size() != canvas * 3) std::abort();
    if (set.PictureMask(n).size() != canvas) std::abort();
  }
}

std::vector<fuzz::Seed> Seeds() {
  std::mt19937 rng(23);
  std::vector<fuzz::Seed> seeds;
  for (const char type : {'X', 'Z', 'S', 'A', 'E'}) {
    std::vector<graphics::PictureRecord> records;
    for (int k = 0; k < 3; ++k) records.push_back(graphics::testing::MakeRandomPicture(rng, type, true, 20, 16).record);
    records[1].x_offset = -30;
    records[2].without_markers = true;
    records.push_back({});
    seeds.push_back({std::string("preview.gm") + static_cast<char>(type | 0x20), graphics::WritePictureSet(type, records)});
  }
  graphics::PictureRecord plain;
  plain.width = 3;
  plain.height = 2;
  plain.data = {1, 2, 3, 4, 5, 6};
  seeds.push_back({"preview.gmq", graphics::WritePictureSet('Q', {plain})});
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(picture_preview, &Run, &Seeds);
