/*
 * Keeps copies of buildings and crates that the viewing side has lost sight of, draws them, and
 * answers the simulation's questions about them. Entries are made from a live object or a saved
 * record and leave through RemoveEntry, which clears the hex marks and releases the pictures and
 * palettes. The table, its count and the hex marks must change together, because the lookups use
 * the mark to skip the table scan on an unmarked hex. Crates are drawn through one shared record,
 * lent by MakeFogCrate and handed back by ReturnFogCrate. InitFogObjectHooks must run before the
 * simulation can reach the queries.
 */
#include "map/view/fog_objects.h"

#include <array>
#include <cstring>
#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "foundation/log_channels.h"
#include "graphics/layers/palette_registry.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/map_view_hooks.h"
#include "map/view/object_layer.h"
#include "map/view/picture_registration.h"
#include "map/model/sight.h"
#include "map/view/view_frame.h"
#include "session/local/view_state.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/world_links.h"
#include "simulation/simulation_hooks.h"
#include "session/local/local_state.h"
#include "simulation/definitions/game_ids.h"

namespace map {

using simulation::PQMUnit;
using simulation::TQMBuilding;


namespace {

constexpr const char* kUnit = "U_fogobj";
constexpr int32_t kLogChannel = 13;

// The table, in the map view's owner record.
std::array<std::unique_ptr<TFogObject>, kMaxFogObjects + 1>& table = MapViewData.FogObjects.table;
// Also the index of the first free slot. It can reach kMaxFogObjects, which is why the table has
// one slot more than that: table[count] can still be read when the table is full.
int32_t& count = MapViewData.FogObjects.count;
simulation::TQMUnit& fog_crate = MapViewData.FogObjects.crate;


// A check the sight transitions can reach: written to the log instead of thrown,
// so a ring walk never stops half-way through its counters.
void Complain(const char* text) { foundation::WriteLog(kLogChannel, std::string(kUnit) + ": " + text); }

// Checks that the table is compact: slots 0..count-1 filled and the slot at count empty. With
// count 3, slots 0, 1 and 2 must hold entries and slot 3 must be nil.
void CheckTable() {
  for (int32_t i = 0; i < count; ++i)
    QUEL_ASSERT(table[static_cast<size_t>(i)] != nullptr, "fogobj rozsipalo se pole fogobj!", kUnit);
  QUEL_ASSERT(table[static_cast<size_t>(count)] == nullptr, "fogobj rozsypalo se pole fogobj!", kUnit);
}

// A new empty entry at the end; nil when the table is full.
TFogObject* NewEntry() {
  if (count >= kMaxFogObjects) {
    Complain("maxfogobj!");
    return nullptr;
  }
  QUEL_ASSERT(table[static_cast<size_t>(count)] == nullptr, "fogobj rozsypalo se pole fogobj!", kUnit);
  // The entry lives on the heap and only its unique_ptr changes slots, so the returned pointer
  // stays valid when RemoveEntry later moves the entry. The picture lists, which are given it as
  // their owner, rely on this.
  table[static_cast<size_t>(count)] = std::make_unique<TFogObject>();
  ++count;
  CheckTable();
  return table[static_cast<size_t>(count - 1)].get();
}

// The pair is a local holding both pointers, so the caller's own two are set to nil here;
// otherwise they would still point at released lists.
void ReleaseLists(TRegPic*& current, TRegPic*& previous) {
  TRegPicPair pair{current, previous};
  ReleaseSpotPictures(pair);
  current = nullptr;
  previous = nullptr;
}

// Nil stays nil, so a building without some palette gets a copy without it. Any other palette is
// duplicated and registered as its own, which lets FreeCopy unregister it without touching the
// live building's palette.
uint16_t* CopyPalette(const uint16_t* palette) {
  if (palette == nullptr) return nullptr;
  uint16_t* copy = graphics::new_palette16();
  std::memcpy(copy, palette, sizeof(uint16_t) * graphics::kPaletteEntries);
  graphics::register_palette(copy, 0, 0, "fogobj - building", 0);
  return copy;
}

// Hands f each palette pointer by reference, so that CopyBuilding can replace it in place.
// CopyBuilding and FreeCopy both go through here, which keeps the palettes copied and the palettes
// freed the same set; a palette field added to the record belongs here too.
template <class F>
void ForEachPalette(TQMBuilding& b, F&& f) {
  f(b.base_palette);
  f(b.weapon_palette);
  for (uint16_t*& p : b.anim_palettes) f(p);
  for (uint16_t*& p : b.look_palettes) f(p);
}

// The lists and palettes are raw pointers that the record does not free by itself, so they have to
// go before the reset.
void FreeCopy(std::unique_ptr<TQMBuilding>& copy) {
  if (copy == nullptr) return;
  ReleaseLists(copy->regpic1, copy->regpic2);
  ForEachPalette(*copy, [](uint16_t*& p) {
    if (p != nullptr) graphics::unregister_palette(p, true);
  });
  copy.reset();
}

// Undoes the entry's parts and frees it; the last entry moves into its slot.
void RemoveEntry(int32_t i) {
  QUEL_ASSERT(i >= 0 && i < count, "fogobj ruseni neplatne polozky", kUnit);
  QUEL_ASSERT(table[static_cast<size_t>(i)] != nullptr, "fogobj nelze zrusit pozici", kUnit);
  TFogObject& f = *table[static_cast<size_t>(i)];
  switch (f.kind) {
    case kFogBuilding:
      // A world cleared before its fog objects took the map and the marks with it.
      for (const TPoint& h : f.shape) {
        if (MapModel.CurrentMap == nullptr) break;
        QUEL_ASSERT(hex_on_map(h.x, h.y), "fogobj: shape hex outside the map", kUnit);
        Hex(h.x, h.y).fog_object_mark() = 0;
      }
      FreeCopy(f.copy);
      break;
    case kFogCrate:
      if (hex_on_map(f.x, f.y)) Hex(f.x, f.y).fog_object_mark() = 0;
      ReleaseLists(f.regpic1, f.regpic2);
      break;
    default:
      Complain("neplatny typ fogobjektu");
      break;
  }
  // With count 5 and i 2, slot 2 is emptied, count becomes 4 and the entry from slot 4 moves into
  // slot 2, leaving slot 4 nil. Removing the last entry makes i equal to count, and nothing moves.
  // Indexes held by a caller may therefore mean another entry afterwards.
  table[static_cast<size_t>(i)].reset();
  --count;
  if (i != count) table[static_cast<size_t>(i)] = std::move(table[static_cast<size_t>(count)]);
  CheckTable();
}

// A crate covers just its own hex; any other kind is tested by its shape, so callers sort out
// unknown kinds first.
bool Covers(const TFogObject& f, int32_t column, int32_t row) {
  if (f.kind == kFogCrate) return f.x == column && f.y == row;
  for (const TPoint& h : f.shape)
    if (h.x == column && h.y == row) return true;
  return false;
}

// The copy of a building record: its own palettes and lists, no links.
std::unique_ptr<TQMBuilding> CopyBuilding(const TQMBuilding& source, const void* owner) {
  // The plain copy still shares every raw pointer with the live building. The links are cleared
  // because the objects they point to may go while the fog object stays, and the lists and
  // palettes are replaced so that freeing the copy leaves the building's own alone.
  auto copy = std::make_unique<TQMBuilding>(source);
  copy->tasks = nullptr;
  copy->request = nullptr;
  copy->plnena_zadost = nullptr;
  copy->fire_target = nullptr;
  copy->action_target = nullptr;
  copy->healer = nullptr;
  copy->transport = nullptr;
  copy->mason = nullptr;
  copy->occupant_count = 0;
  copy->occupants.fill(nullptr);
  copy->extensions.fill(nullptr);
  for (auto& link : copy->laser_links) link = {};
  copy->selected = 0;
  copy->regpic1 = new TRegPic(owner, "fogobj - budova");
  copy->regpic2 = new TRegPic(owner, "fogobj - budova");
  copy->force_redraw = true;
  // Must follow the record copy: each pointer still names the source's palette here and is
  // overwritten with its duplicate.
  ForEachPalette(*copy, [](uint16_t*& p) { p = CopyPalette(p); });
  return copy;
}

}  // namespace

int32_t FogObjectCount() { return count; }

void RemoveFogObjectsOn(int32_t column, int32_t row) {
  if (!hex_on_map(column, row)) return;
  // Runs downwards because RemoveEntry fills the gap from the end. If entry 2 of 5 goes, the old
  // entry 4 lands in slot 2, and it has already been tested.
  for (int32_t i = count - 1; i >= 0; --i) {
    const TFogObject& f = *table[static_cast<size_t>(i)];
    if ((f.kind == kFogBuilding || f.kind == kFogCrate) && Covers(f, column, row)) RemoveEntry(i);
  }
}

std::vector<TPoint> AbsoluteShape(const simulation::TQMUnit& building) {
  std::vector<TPoint> shape;
  shape.reserve(building.tvar.items.size());
  for (const simulation::THexOffset& item : building.tvar.items)
    shape.push_back(TPoint{building.x + item.dx, building.y + item.dy});
  return shape;
}

void ComplainFogObjects(const char* text) { Complain(text); }

const TFogObject* FogObjectAt(int32_t index) {
  return index >= 0 && index < count ? table[static_cast<size_t>(index)].get() : nullptr;
}

void FogObjectFromBuilding(PQMUnit building) {
  const TQMBuilding* source = simulation::building_part(building);
  if (source == nullptr || source->tvar.empty()) return;
  // Taken before anything is removed and later moved into the entry, so the hexes cleared and the
  // hexes marked come from the same list.
  std::vector<TPoint> shape = AbsoluteShape(*source);
  // The older fog objects on its hexes go first, so the new one never meets them.
  for (const TPoint& h : shape)
    if (hex_on_map(h.x, h.y)) FogHexVisible(h.x, h.y);
  TFogObject* f = NewEntry();
  // A full table has already been logged by NewEntry. The older fog objects on these hexes are
  // gone by then, and the building is simply not remembered.
  if (f == nullptr) return;
  f->kind = kFogBuilding;
  f->x = source->x;
  f->y = source->y;
  f->original = source->cislo;
  f->side = source->side;
  f->shape = std::move(shape);
  // The entry is passed as the owner of the copy's picture lists, so it has to exist before the
  // copy is made.
  f->copy = CopyBuilding(*source, f);
  for (const TPoint& h : f->shape) {
    if (hex_on_map(h.x, h.y) && Hex(h.x, h.y).fog_object_mark() == 0) Hex(h.x, h.y).fog_object_mark() = 1;
  }
}

void FogObjectFromCrate(PQMUnit crate) {
  if (crate == nullptr) return;
  // Clears any older fog object from the hex and with it the mark, which the test further down
  // needs to find at 0.
  if (hex_on_map(crate->x, crate->y)) FogHexVisible(crate->x, crate->y);
  TFogObject* f = NewEntry();
  if (f == nullptr) return;
  f->kind = kFogCrate;
  f->regpic1 = new TRegPic(f, "fogobj - bedna");
  f->regpic2 = new TRegPic(f, "fogobj - bedna");
  f->x = crate->x;
  f->y = crate->y;
  f->original = crate->cislo;
  f->side = crate->side;
  if (hex_on_map(f->x, f->y) && Hex(f->x, f->y).fog_object_mark() == 0) {
    Hex(f->x, f->y).fog_object_mark() = 1;
    f->heading = crate->dir;
    f->size = crate->stav1;
    f->crate_type = crate->CrateType;
  }
}

// Removes what covers the building's present shape and then remembers it afresh, so the new entry
// takes its palettes and shape from the current record. A building with an empty shape removes
// nothing and gets no entry.
void RefreshBuildingFogObject(PQMUnit building) {
  if (building == nullptr) return;
  for (const TPoint& h : AbsoluteShape(*building))
    if (hex_on_map(h.x, h.y)) RemoveFogObjectsOn(h.x, h.y);
  FogObjectFromBuilding(building);
}

void RefreshCrateFogObject(PQMUnit crate) {
  if (crate == nullptr) return;
  if (hex_on_map(crate->x, crate->y)) RemoveFogObjectsOn(crate->x, crate->y);
  FogObjectFromCrate(crate);
}

// The spot drawer is told for any hex, marked or not. The table is scanned only if the hex carries
// a mark, which keeps the usual case cheap while many hexes turn visible.
void FogHexVisible(int32_t column, int32_t row) {
  if (MapViewHooks.drawers.fog_spot_visible) MapViewHooks.drawers.fog_spot_visible(column, row);
  if (hex_on_map(column, row) && FogObjectMarkOfHex(column, row) != 0) RemoveFogObjectsOn(column, row);
}

void FogHexUnseen(int32_t column, int32_t row) {
  if (MapViewHooks.drawers.fog_spot_unseen) MapViewHooks.drawers.fog_spot_unseen(column, row);
}

bool FogObjectCovers(int32_t index, int32_t column, int32_t row) {
  // The bound is the table's capacity, not count: slots from count upwards are nil and are
  // answered with false below.
  if (index < 0 || index >= kMaxFogObjects || !hex_on_map(column, row)) return false;
  const TFogObject* f = table[static_cast<size_t>(index)].get();
  if (f == nullptr) return false;
  if (f->kind != kFogBuilding && f->kind != kFogCrate) {
    Complain("neplatny typ fogobjektu");
    return false;
  }
  return Covers(*f, column, row);
}

void ClearFogObjects() {
  if (MapViewHooks.drawers.refresh_fog_spots) MapViewHooks.drawers.refresh_fog_spots();
  // Going from the last entry down, each removal hits the end of the table, so no entry is ever
  // moved.
  for (int32_t i = count - 1; i >= 0; --i) RemoveEntry(i);
  QUEL_ASSERT(count == 0, "fogobj: fog objects left after clearing", kUnit);
}

PQMUnit MakeFogCrate(int32_t index) {
  QUEL_ASSERT(index >= 0 && index < count && table[static_cast<size_t>(index)]->kind == kFogCrate,
              "fogobj: not a crate", kUnit);
  TFogObject& f = *table[static_cast<size_t>(index)];
  // Reset in full, so nothing from the previously drawn crate remains. As there is one record for
  // all crates, a crate must be returned before the next one is made.
  fog_crate = simulation::TQMUnit{};
  fog_crate.kind = simulation::kKindCrate;
  fog_crate.cislo = -1;
  fog_crate.x = f.x;
  fog_crate.y = f.y;
  fog_crate.dir = f.heading;
  fog_crate.stav1 = f.size;
  fog_crate.CrateType = f.crate_type;
  fog_crate.regpic1 = f.regpic1;
  fog_crate.regpic2 = f.regpic2;
  return &fog_crate;
}

void ReturnFogCrate(int32_t index) {
  QUEL_ASSERT(index >= 0 && index < count && table[static_cast<size_t>(index)]->kind == kFogCrate,
              "fogobj: not a crate", kUnit);
  TFogObject& f = *table[static_cast<size_t>(index)];
  // Takes back whatever two pointers the record holds after drawing, so a swap or replacement made
  // by the drawer is kept. The index must be the one given to MakeFogCrate, or two entries would
  // end up with the same lists.
  f.regpic1 = fog_crate.regpic1;
  f.regpic2 = fog_crate.regpic2;
}

void load_fogobj_store(TFogObjectRecord&& record) {
  // Throws, so no check below needs a return after it. All checks of a record come before NewEntry
  // and before its parts are moved out, which leaves the table and the marks untouched by a
  // refused record.
  const auto refuse = [&](const std::string& why) {
    throw foundation::ELoadError("Saved fog object of kind " + std::to_string(record.kind) + " at " +
                                 std::to_string(record.x) + "," + std::to_string(record.y) + ": " + why);
  };
  const auto free_hex = [&](int32_t x, int32_t y) { return hex_on_map(x, y) && Hex(x, y).fog_object_mark() == 0; };
  if (count >= kMaxFogObjects) refuse("the fog object table is full");
  switch (record.kind) {
    case kFogBuilding: {
      if (record.building == nullptr) refuse("no building record");
      if (record.shape.empty()) refuse("no shape");
      for (size_t i = 0; i < record.shape.size(); ++i) {
        const TPoint& h = record.shape[i];
        if (!free_hex(h.x, h.y)) refuse("shape hex " + std::to_string(h.x) + "," + std::to_string(h.y) + " is refused");
        // The marks are set only after the whole shape has passed, so free_hex cannot notice a hex
        // listed twice; each hex is compared with those before it.
        for (size_t j = 0; j < i; ++j)
          if (record.shape[j].x == h.x && record.shape[j].y == h.y) refuse("shape hex given twice");
      }
      // Cannot be nil, since a full table was refused above.
      TFogObject* f = NewEntry();
      f->kind = kFogBuilding;
      f->x = record.building->x;
      f->y = record.building->y;
      f->original = record.building->cislo;
      f->side = record.building->side;
      f->shape = std::move(record.shape);
      f->copy = std::move(record.building);
      f->copy->regpic1 = new TRegPic(f, "fogobj - budova");
      f->copy->regpic2 = new TRegPic(f, "fogobj - budova");
      for (const TPoint& h : f->shape) Hex(h.x, h.y).fog_object_mark() = 1;
      break;
    }
    case kFogCrate: {
      if (!free_hex(record.x, record.y)) refuse("the hex is off the map or already marked");
      // The heading is unsigned, so only the upper bound needs a test.
      if (record.heading > 5) refuse("heading " + std::to_string(record.heading) + " is outside 0..5");
      if (record.crate_type < 1 || record.crate_type > 4) refuse("crate type is outside 1..4");
      TFogObject* f = NewEntry();
      f->kind = kFogCrate;
      f->regpic1 = new TRegPic(f, "fogobj - bedna");
      f->regpic2 = new TRegPic(f, "fogobj - bedna");
      f->x = record.x;
      f->y = record.y;
      Hex(f->x, f->y).fog_object_mark() = 1;
      f->heading = record.heading;
      f->size = record.size;
      f->crate_type = record.crate_type;
      break;
    }
    default:
      refuse("load_fogobj_store, nezamy typ");
  }
}

// --- The world's queries ----------------------------------------------------------------------

namespace {

// How far, in hexes, the queried hex may lie from a remembered building's own position for the two
// target queries to match it.
constexpr int32_t kFogTargetReach = 3;

// For a crate the match is the exact hex, side plays no part and x and y stay as given. For a
// building the given side's attitude to its side must be 2, and x and y are moved from the queried
// hex to the building's own position.
bool FindFogObjectAt(int32_t& x, int32_t& y, int32_t kind, int32_t side) {
  if (!hex_on_map(x, y) || Hex(x, y).fog_object_mark() == 0) return false;
  // The queried hex is kept apart because x and y are overwritten on a match while the loop goes
  // on comparing.
  const int32_t hx = x, hy = y;
  bool found = false;
  for (int32_t i = 0; i < count; ++i) {
    const TFogObject& f = *table[static_cast<size_t>(i)];
    if (f.kind != kind) continue;
    if (kind == kFogCrate) {
      if (f.x == hx && f.y == hy) return true;
      continue;
    }
    // Both sides are range-checked before they index the attitude table: the row is the asking
    // side, the column the remembered one.
    const bool enemy = side >= 0 && side < foundation::kSides && f.side < foundation::kSides &&
                       foundation::GameTables.AttitudeTable[static_cast<size_t>(side)][f.side] == 2;
    // The distance test is the cheaper one and spares most shape walks. A building at distance 2
    // goes on to Covers, one at distance 4 is rejected at once.
    if (enemy && simulation::hex_distance(f.x, f.y, hx, hy) <= kFogTargetReach && Covers(f, hx, hy)) {
      x = f.x;
      y = f.y;
      found = true;
    }
  }
  return found;
}

// Unlike FindFogObjectAt this asks for no hostile attitude: any building of another side will do,
// except breastworks and bunkers.
bool FindFogBuildingToCapture(int32_t& x, int32_t& y, int32_t side) {
  if (!hex_on_map(x, y) || Hex(x, y).fog_object_mark() == 0) return false;
  const int32_t hx = x, hy = y;
  for (int32_t i = 0; i < count; ++i) {
    const TFogObject& f = *table[static_cast<size_t>(i)];
    if (f.kind != kFogBuilding || simulation::hex_distance(f.x, f.y, hx, hy) > kFogTargetReach || !Covers(f, hx, hy))
      continue;
    x = f.x;
    y = f.y;
    const int32_t kind = f.copy != nullptr ? simulation::building_definition(f.copy->druh).kind : 0;
    if (f.side != side && kind != simulation::kBuildingBreastwork && kind != simulation::kBuildingBunker) return true;
  }
  return false;
}

}  // namespace

void DrawFogObjects() {
  for (int32_t i = 0; i < count; ++i) {
    TFogObject& f = *table[static_cast<size_t>(i)];
    switch (f.kind) {
      case kFogBuilding:
        CallDrawers(MapViewHooks.drawers.draw_building, f.copy.get(), uint8_t{1});
        // The list is read from the copy after the drawer has run, so one the drawer put in place
        // is the one registered.
        if (f.copy->regpic1 != nullptr) objdraw2_reg_rp(f.copy->regpic1, kDrawUnits);
        break;
      case kFogCrate: {
        const PQMUnit crate = MakeFogCrate(i);
        CallDrawers(MapViewHooks.drawers.draw_crate, crate, uint8_t{1});
        if (crate->regpic1 != nullptr) objdraw2_reg_rp(crate->regpic1, kDrawUnits);
        ReturnFogCrate(i);
        break;
      }
      default:
        foundation::AssertFail("neplatny typ fogobjektu", kUnit, __LINE__);
    }
  }
}

void fogobj_budova_je_nove_videt(simulation::PQMUnit building) {
  if (building == nullptr) return ComplainFogObjects("fogobj_budova_je_nove_videt obj=nil");
  if (building->tvar.empty()) return ComplainFogObjects("fogobj_budova_je_nove_videt obj.tvar=nil");
  // Goes straight to the removal instead of FogHexVisible, so the spot drawers are not told. Shape
  // hexes off the map are ignored there.
  for (const TPoint& h : AbsoluteShape(*building)) RemoveFogObjectsOn(h.x, h.y);
}

bool fogobj_je_videt_na_hexu_bedna(int32_t x, int32_t y, int32_t side) {
  if (MapModel.CurrentMap == nullptr || !hex_in_map(x, y)) {
    ComplainFogObjects("fogobj_je_videt_na_hexu_bedna invalid_hex");
    return false;
  }
  // The mark and the side are tested first, so the table is walked only for a marked hex asked
  // about by the viewing side.
  if (Hex(x, y).fog_object_mark() == 0) return false;
  if (FogSideOf(side) != session::LocalSession.ViewingSide) return false;
  for (int32_t i = 0; i < FogObjectCount(); ++i) {
    const TFogObject* f = FogObjectAt(i);
    if (f->kind == kFogCrate && f->x == x && f->y == y) return true;
  }
  return false;
}

// The simulation reaches the fog objects only through these hooks and so needs no knowledge of the
// map view's table.
void InitFogObjectHooks() {
  foundation::SetHook(simulation::SimulationObjectsHooks.find_fog_object_at, FindFogObjectAt);
  foundation::SetHook(simulation::SimulationObjectsHooks.find_fog_building_to_capture, FindFogBuildingToCapture);
  foundation::SetHook(simulation::SimulationHooks.crate_remembered_at, fogobj_je_videt_na_hexu_bedna);
}

}  // namespace map
