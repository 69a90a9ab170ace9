/*
 * Adds up the memory of the loaded graphics sets by group and lists it with the map's figures as
 * rows of a grid. Each group is summed by walking its slots through SlotBytes and SetBytes, which
 * count a missing set as nothing. The total is taken from the finished rows, and the heap, picture
 * set and layer figures are appended after it, so they stay outside the sum. Nothing is changed or
 * kept between calls.
 */
#include "editor/core/memory_state.h"

#include <malloc.h>

#include "graphics/layers/layers.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/pictures/picture_sets.h"
#include "map/model/areas.h"
#include "map/view/ground_layer.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"

namespace editor {

namespace {

// Added on top of a set's own size for each set that is present.
constexpr int64_t kSetRecordBytes = 1024;
constexpr int64_t kCursorSlotBytes = 4096;

// The extra is added only to a set that exists: a slot with a 5000 byte set and no shadow counts
// 5000 + 1024 = 6024, an empty slot 0.
int64_t SetBytes(const graphics::PPicSet& set, int64_t extra) { return set ? set->MemorySize() + extra : 0; }
int64_t SlotBytes(const graphics::TGrSlot& slot, int64_t extra) {
  return SetBytes(slot.set, extra) + SetBytes(slot.shadow, extra);
}

}  // namespace

// Whole kilobytes, the rest dropped: 2047 gives "1K". The -1 of a missing figure divides to 0 and
// so gives "0K".
std::string KilobyteText(int64_t bytes) { return std::to_string(bytes / 1024) + "K"; }

std::vector<TMemoryRow> MemoryStateRows() {
  const graphics::TGraphicsSets& g = graphics::GraphicsSets;
  int64_t people = 0, vehicles = 0, buildings = 0, crates = 0, environments = 0, grass = 0, cursors = 0;
  // Body and fall each hold a set and a shadow, so one people slot can add up to four sets and
  // four record extras. Heads are counted as people too.
  for (const auto& nation : g.people)
    for (const auto& cls : nation)
      for (const graphics::TPeopleSlot& s : cls) people += SlotBytes(s.body, kSetRecordBytes) + SlotBytes(s.fall, kSetRecordBytes);
  for (const auto& sex : g.heads)
    for (const graphics::TGrSlot& s : sex) people += SlotBytes(s, kSetRecordBytes);
  for (const graphics::TGrSlot& s : g.chassis) vehicles += SlotBytes(s, kSetRecordBytes);
  for (const auto& c : g.engines)
    for (const graphics::TGrSlot& s : c) vehicles += SlotBytes(s, kSetRecordBytes);
  for (const auto& c : g.controls)
    for (const graphics::TGrSlot& s : c) vehicles += SlotBytes(s, kSetRecordBytes);
  for (const graphics::TGrSlot& s : g.parts) vehicles += SlotBytes(s, kSetRecordBytes);
  for (const graphics::TGrSlot& s : g.weapons) vehicles += SlotBytes(s, kSetRecordBytes);
  for (const auto& w : g.weapon_chassis)
    for (const graphics::TGrSlot& s : w) vehicles += SlotBytes(s, kSetRecordBytes);
  // A building slot counts its base and each of its animations.
  for (const auto& type : g.buildings)
    for (const graphics::TBuildingSlot& s : type) {
      buildings += SlotBytes(s.base, kSetRecordBytes);
      for (const graphics::TGrSlot& a : s.animations) buildings += SlotBytes(a, kSetRecordBytes);
    }
  for (const auto& b : g.boxes)
    for (const graphics::TGrSlot& s : b) crates += SlotBytes(s, kSetRecordBytes);
  for (const graphics::TGrSlot& s : g.enviroment) environments += SlotBytes(s, kSetRecordBytes);
  // Grass sets are counted by their own size alone, without the record extra.
  for (const auto& type : g.grass)
    for (const graphics::TGrassSets& s : type) grass += SlotBytes(s.normal, 0) + SlotBytes(s.trampled, 0);
  // The fixed bytes count for every cursor slot, loaded or not, so this figure is not 0 even when
  // no cursor set is present.
  cursors = kCursorSlotBytes * graphics::kCursorSlots;
  for (const graphics::TCursorSlot& s : g.cursors) cursors += SetBytes(s.set, 0);
  for (const graphics::PPicSet& s : g.click_marks) cursors += SetBytes(s, 0);
  // Without a map the ground figure is -1, which marks it as missing.
  const int64_t ground = map::MapModel.CurrentMap != nullptr ? map::GroundMemory() : -1;
  const int64_t game_init = simulation::Definitions.definitions_memory;
  const int64_t areas = map::AreasMemorySize();
  // The first number is the grid row, not the position in the vector; the two differ because some
  // grid rows are skipped. The first two rows carry counts of things, not bytes.
  std::vector<TMemoryRow> rows = {
      {0, "Environ. count", simulation::WorldState.SimulationEntryCount, "50000(max)"},
      {1, "Units count", simulation::WorldState.ObjectTableCount, "20000(max)"},
      {3, "People", people, {}},
      {4, "Vehicles", vehicles, {}},
      {5, "Buildings", buildings, {}},
      {6, "Crates", crates, {}},
      {7, "Environments", environments, {}},
      {8, "Grass", grass, {}},
      {9, "Cursors", cursors, {}},
      {10, "Explosions", 0, {}},
      {11, "Sib. exp.", 0, {}},
      {12, "Ground craters", 0, {}},
      {13, "Ground", ground, {}},
      {14, "Faces", 0, {}},
      {15, "GameInit", game_init, {}},
      {16, "Areas", areas, {}},
  };
  // Starting at row 3 keeps the two counts out, and taking only positive figures keeps a missing
  // ground's -1 from lowering the sum.
  int64_t total = 0;
  for (const TMemoryRow& r : rows)
    if (r.row >= 3 && r.row <= 16 && r.bytes > 0) total += r.bytes;
  rows.push_back({18, "Total", total, {}});
  // The bytes malloc currently has handed out in the whole process, so it overlaps the groups
  // above and must not be added to them.
  rows.push_back({20, "Heap", static_cast<int64_t>(mallinfo2().uordblks), {}});
  rows.push_back({22, "All PICSETs", graphics::PicSetsMemory(), {}});
  rows.push_back({23, "All LAYERs", graphics::layers_total_bytes(), {}});
  return rows;
}

}  // namespace editor
