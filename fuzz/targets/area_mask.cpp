// Hex masks from data (the areas of a map and the editor's selection masks): a
// box and its bytes checked as they come from a file, then used: added as an area,
// written onto the map, its pixel bounds found, made the selection and applied to
// it with any operation, and the selection taken back as a mask.
//
// Input: byte 0 picks the map (none, 20 x 20 hexes, 3 x 41 hexes), byte 1 the
// selection operation and the area's show value, then x0, y0, width and height as
// little-endian 16-bit numbers with a sign, then the mask's bytes.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"

namespace {

int16_t I16(std::span<const uint8_t> in, size_t at) {
  return static_cast<int16_t>(in[at] | in[at + 1] << 8);
}

// The map of the input, made only when the shape changes (making one costs more
// than the rest of a run); every run leaves it as it was made.
void UseMap(int32_t shape) {
  static int32_t current = -1;  // the shape of CurrentMap
  if (shape == current && (shape == 0) == (map::MapModel.CurrentMap == nullptr)) return;
  map::FreeCurrentMap();
  if (shape == 1) map::CreateMap(20, 20);
  if (shape == 2) map::CreateMap(3, 41);
  current = shape;
}

void Run(std::span<const uint8_t> input) {
  if (input.size() < 10) return;
  struct Cleanup {
    ~Cleanup() {
      map::DeleteAllAreas();
      map::ResetAreas();
      if (map::MapModel.CurrentMap == nullptr) return;
      const map::TMapGrid& g = *map::MapModel.CurrentMap;
      for (int32_t r = g.first_row; r <= g.last_row; ++r) {
        for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c) {
          map::Hex(c, r).selection = 0;
          map::Hex(c, r).area_show = 0;
        }
      }
    }
  } cleanup;
  UseMap(input[0] % 3);
  const int32_t op = input[1] & 7;
  map::PAreaMask mask =
      map::CheckedAreaMask(I16(input, 2), I16(input, 4), I16(input, 6), I16(input, 8), input.subspan(10), "fuzz area");
  auto area = std::make_unique<map::tarea>();
  area->show_value = static_cast<uint8_t>((input[1] >> 3) % 11);
  area->hot_key = static_cast<char>('0' + input[1] % 10);
  area->mask = std::move(mask);
  const int32_t n = map::AddArea(std::move(area));
  map::ShowOneAreaOnMap(n, true);
  map::ShowAllAreasOnMap();
  map::UpdateAreaRect(n);
  if (map::MapModel.CurrentMap == nullptr) return;
  const map::TAreaMask& m = *map::AreaAt(n).mask;
  map::SelectionFromAreaMask(m);
  map::ApplyAreaMaskToSelection(m, op);
  const map::PAreaMask back = map::AreaMaskFromSelection();
  map::ApplyAreaMaskToSelection(*back, 4);
  map::AreasMemorySize();
  map::DeleteArea(n);
}

fuzz::Bytes Mask(uint8_t map, uint8_t op, int16_t x0, int16_t y0, int16_t width, int16_t height) {
  fuzz::Bytes out{map, op};
  for (int16_t v : {x0, y0, width, height}) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  }
  for (int i = 0; i < width * height; ++i) out.push_back(static_cast<uint8_t>(i % 3 == 0 ? 1 : i % 5 == 0 ? 255 : 0));
  return out;
}

std::vector<fuzz::Seed> Seeds() {
  return {{"no_map.mask", Mask(0, 1 | 3 << 3, 5, 4, 4, 3)},
          {"square.mask", Mask(1, 2 | 5 << 3, 5, 4, 6, 5)},
          {"whole.mask", Mask(1, 4, 0, 0, 30, 20)},
          {"tall.mask", Mask(2, 3 | 10 << 3, 0, 10, 22, 31)}};
}

}  // namespace

QUEL_FUZZ_TARGET(area_mask, &Run, &Seeds);
