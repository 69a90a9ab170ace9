// The crater and time-lapser cell records of a saved game: each record's values
// come from the file and are checked before they take a place. After the records
// the hexes' crater counters must match the craters' shapes, and the stores must
// survive a save and restore unchanged. (A large crater may lift an older crater's
// own hex past eight, which only the next crater there corrects; restoring such a
// store drops one, so the round trip is compared only without such a hex.)
//
// Input: records one after the other, each a kind byte (even: a crater of seven
// values, odd: a time-lapser cell of four) and its values as little-endian 16-bit
// numbers with a sign.
#include <cstdlib>
#include <vector>

#include "foundation/errors.h"
#include "fuzz/fuzz_target.h"
#include "map/drawers/craters.h"
#include "map/drawers/effect_cells.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"

namespace {

int32_t I16(std::span<const uint8_t> in, size_t at) { return static_cast<int16_t>(in[at] | in[at + 1] << 8); }

void Start() {
  // The programs that run every target in one process may have made another map.
  map::FreeCurrentMap();
  map::CreateMap(30, 20);
  if (simulation::Definitions.def_buildings.types.size() < 27) simulation::Definitions.def_buildings.types.resize(27);
  simulation::Definitions.def_buildings.types[26].shape.items = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  simulation::Definitions.def_buildings.types[4].shape.items = {{0, 0}, {-1, 0}, {0, -1}, {1, 1}, {2, 2}, {-3, 5}};
  map::InitCraterShapes();
}

std::vector<map::TCraterRecord> SavedCraters() {
  std::vector<map::TCraterRecord> out;
  map::TCraterRecord r;
  for (bool more = map::SaveFirstCrater(r); more; more = map::SaveNextCrater(r)) out.push_back(r);
  return out;
}

std::vector<map::TLapserRecord> SavedLapsers() {
  std::vector<map::TLapserRecord> out;
  for (int32_t i = 0; i < map::LapserCellCount(); ++i) out.push_back(map::GetLapserCell(i));
  return out;
}

void CheckCounters() {
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  std::vector<int32_t> expected(static_cast<size_t>(map::kHexRowCells) * (g.last_row + 1), 0);
  for (map::TCrater* c = map::FirstCrater(); c != nullptr; c = map::NextCrater()) {
    for (const simulation::THexOffset& o : c->shape.items)
      if (map::hex_in_map(o.dx, o.dy)) ++expected[static_cast<size_t>(o.dy) * map::kHexRowCells + o.dx];
  }
  for (int32_t r = g.first_row; r <= g.last_row; ++r) {
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c)
      if (map::Hex(c, r).spot_count != expected[static_cast<size_t>(r) * map::kHexRowCells + c]) std::abort();
  }
}

bool CrowdedHex() {
  for (map::TCrater* c = map::FirstCrater(); c != nullptr; c = map::NextCrater())
    if (map::Hex(c->x, c->y).spot_count > map::kMaxCratersOnHex) return true;
  return false;
}

void Run(std::span<const uint8_t> input) {
  struct Cleanup {
    ~Cleanup() {
      map::ClearCraters();
      map::ClearLapsers();
    }
  } cleanup;
  size_t at = 0;
  while (at < input.size()) {
    const bool crater = (input[at] & 1) == 0;
    const size_t need = 1 + (crater ? 14 : 8);
    if (input.size() - at < need) break;
    const size_t v = at + 1;
    try {
      if (crater) {
        map::RestoreCrater({I16(input, v), I16(input, v + 2), I16(input, v + 4), I16(input, v + 6), I16(input, v + 8),
                            I16(input, v + 10), I16(input, v + 12)});
      } else {
        map::RestoreLapserCell({I16(input, v), I16(input, v + 2), I16(input, v + 4), I16(input, v + 6)});
      }
    } catch (const foundation::ELoadError&) {
      // A refused record changes nothing; the next one is read.
    }
    at += need;
  }
  CheckCounters();
  if (map::ActiveCraterCount() > map::kMaxCraters) std::abort();
  const bool crowded = CrowdedHex();
  const std::vector<map::TCraterRecord> craters = SavedCraters();
  const std::vector<map::TLapserRecord> lapsers = SavedLapsers();
  map::ClearCraters();
  map::ClearLapsers();
  for (const map::TCraterRecord& r : craters) map::RestoreCrater(r);
  for (const map::TLapserRecord& r : lapsers) map::RestoreLapserCell(r);
  // Restoring in slot order refills the same slots: the stores read back the same.
  if ((!crowded && SavedCraters() != craters) || SavedLapsers() != lapsers) std::abort();
  CheckCounters();
}

void Put(fuzz::Bytes& out, std::initializer_list<int32_t> values) {
  for (int32_t v : values) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8));
  }
}

fuzz::Bytes Craters(int32_t count, int32_t kind) {
  fuzz::Bytes out;
  for (int32_t i = 0; i < count; ++i) {
    out.push_back(0);
    Put(out, {i + 1, 10 + i % 3, 8 + i % 2, i % 7, kind, 1, i % 3});
  }
  return out;
}

std::vector<fuzz::Seed> Seeds() {
  fuzz::Bytes mixed = Craters(4, 3);
  mixed.push_back(1);
  Put(mixed, {100, 200, 0, 19});
  mixed.push_back(0);
  Put(mixed, {9, 500, 3, 6, 1, 1, 0});  // off the map: refused
  return {{"rockets.rec", Craters(12, 1)}, {"buildings.rec", Craters(11, 4)}, {"mixed.rec", mixed}};
}

}  // namespace

QUEL_FUZZ_TARGET(saved_effects, &Run, &Seeds, &Start);
