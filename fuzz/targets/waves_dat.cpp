// The waves editor's files: waves.dat read from any bytes, written and read
// again, which must give the same list; the same bytes taken as the colour
// table water.colortable that turns a small picture into the water bitmap.
#include <cstdlib>

#include "editor/core/waves.h"
#include "fuzz/fuzz_target.h"

namespace {

void Run(std::span<const uint8_t> input) {
  editor::TWaveList list;
  list.FromBytes(input);
  const std::vector<uint8_t> bytes = list.ToBytes();
  editor::TWaveList again;
  again.FromBytes(bytes);
  if (again.Waves() != list.Waves() || again.Highest() != list.Highest()) std::abort();
  graphics::TRgbImage picture = editor::NewPicture(8, 4, {255, 255, 255});
  editor::DrawWaveMarks(picture, std::vector<editor::TWave>(list.Waves().begin(),
                                                            list.Waves().begin() + std::min<size_t>(list.Waves().size(), 4)));
  const std::vector<uint8_t> indices = editor::NearestColourIndices(picture, input);
  if (indices.size() != 32) std::abort();
}

std::vector<fuzz::Seed> Seeds() {
  editor::TWaveList list;
  list.Append(10, 10, 19, 19);
  list.Append(30, 20, 30, 20);
  list.Append(-5, 7, 40, 7);
  list.Delete(1);
  return {{"empty.dat", editor::TWaveList{}.ToBytes()},
          {"waves.dat", list.ToBytes()},
          {"water.colortable", editor::DefaultWaterColourTable()}};
}

}  // namespace

QUEL_FUZZ_TARGET(waves_dat, &Run, &Seeds);
