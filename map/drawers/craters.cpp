/*
 * Keeps the craters in a fixed table of slots and mirrors them in the map, where spot_count says
 * how many active craters cover a hex. FillSlot raises those counters and RemoveCrater lowers
 * them, and the searches by hex rely on both sides agreeing. A new or restored crater takes a free
 * slot, or that of an old crater when the table is full, and then the excess on its hex is
 * dropped. Drawing and saving walk the slots through cursors kept in DrawersState, and the fog
 * value stored with a crater decides whether it is drawn.
 */
#include "map/drawers/craters.h"

#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/drawers/drawers_state.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/model/visual_random.h"
#include "map/view/object_layer.h"
#include "map/view/screen_sectors.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/definitions/definitions.h"
#include "map/view/view_frame.h"
#include "simulation/definitions/game_ids.h"

namespace map {

namespace {

constexpr const char* kUnit = "U_fleky";
constexpr int32_t kCraterDepth = -34;
// The building types whose footprints the vehicle and building craters copy.
constexpr int32_t kSmallCraterBuilding = 26;
constexpr int32_t kLargeCraterBuilding = 4;

// The craters and their counters, in the drawers' owner record.
std::array<TCrater, kMaxCraters>& craters = DrawersState.Craters;
std::array<simulation::tshape, kCraterKinds + 1>& kind_shapes = DrawersState.CraterShapes;  // 1..4
// The last serial handed out. A lower serial means an older crater, which is what Older compares.
int32_t& serial_counter = DrawersState.CraterSerial;
// The slot last visited by FirstCrater and NextCrater. There is one such cursor, so a walk started
// inside another would move the outer one; saving has its own.
int32_t& walk_slot = DrawersState.CraterWalkSlot;
int32_t& save_slot = DrawersState.CraterSaveSlot;

const graphics::TPicSet* KindSet(int32_t kind) {
  const graphics::TGrSlot& slot = graphics::GraphicsSets.craters[static_cast<size_t>(kind - 1)];
  return slot.Loaded() ? slot.set.get() : nullptr;
}

// Gives 0 while the pictures of the kind are not loaded; RestoreCrater then leaves out its upper
// limit for the frame.
int32_t KindPictureCount(int32_t kind) {
  const graphics::TPicSet* set = KindSet(kind);
  return set != nullptr ? set->Count() : 0;
}

// A type number outside the definitions gives an empty shape, which ShiftedShape later turns into
// a single hex.
simulation::tshape BuildingShapeCopy(int32_t type) {
  if (type < 0 || type >= static_cast<int32_t>(simulation::Definitions.def_buildings.types.size())) return {};
  return simulation::rotate_shape(simulation::Definitions.def_buildings.types[static_cast<size_t>(type)].shape, 0);
}

const simulation::tshape& KindShape(int32_t kind) {
  // Shapes not made yet (no object layer in this run) are made on first use.
  if (kind_shapes[1].empty()) InitCraterShapes();
  return kind_shapes[static_cast<size_t>(kind)];
}

// A building footprint without items still covers its own hex.
simulation::tshape ShiftedShape(int32_t kind, int32_t x, int32_t y) {
  simulation::tshape shape = KindShape(kind);
  if (shape.empty()) shape = simulation::new_shape(1);
  return simulation::shift_shape(shape, x, y);
}

// The stored shape was already shifted by ShiftedShape, so its dx and dy are map hexes and not
// offsets from the crater's own hex.
bool CoversHex(const TCrater& c, int32_t x, int32_t y) {
  for (const simulation::THexOffset& o : c.shape.items)
    if (o.dx == x && o.dy == y) return true;
  return false;
}

int32_t HexState(int32_t x, int32_t y) { return HexFogState(x, y); }

// Hexes off the map have no counter and are skipped. UnmarkCraterCells has to skip the same ones,
// or the counters would drift away from the table.
void MarkCraterCells(const TCrater& c) {
  for (const simulation::THexOffset& o : c.shape.items) {
    if (!hex_in_map(o.dx, o.dy)) continue;
    uint8_t& count = Hex(o.dx, o.dy).spot_count;
    QUEL_ASSERT(count < 255, "MarkCraterCells: counter full", kUnit);
    ++count;
  }
}

void UnmarkCraterCells(const TCrater& c) {
  for (const simulation::THexOffset& o : c.shape.items) {
    if (!hex_in_map(o.dx, o.dy)) continue;
    uint8_t& count = Hex(o.dx, o.dy).spot_count;
    QUEL_ASSERT(count > 0, "UnmarkCraterCells: counter already 0", kUnit);
    --count;
  }
}

// Whether candidate replaces the current choice: lower serial at an equal or
// worse fog value.
bool Older(const TCrater& candidate, const TCrater& choice) {
  // Serial 5 with fog 1 replaces serial 8 with fog 0. Serial 5 with fog 0 does not replace serial
  // 8 with fog 1, so a crater in view is not given up for one that is not drawn.
  return candidate.serial < choice.serial && candidate.fog >= choice.fog;
}

int32_t OldestCrater() {
  int32_t choice = -1;
  for (int32_t i = 0; i < kMaxCraters; ++i) {
    const TCrater& c = craters[static_cast<size_t>(i)];
    if (!c.active) continue;
    if (choice < 0 || Older(c, craters[static_cast<size_t>(choice)])) choice = i;
  }
  return choice;
}

// The slot after `from` of the next active crater covering the hex, -1 for none.
int32_t NextCraterAt(int32_t x, int32_t y, int32_t from) {
  for (int32_t i = from + 1; i < kMaxCraters; ++i) {
    const TCrater& c = craters[static_cast<size_t>(i)];
    if (c.active && CoversHex(c, x, y)) return i;
  }
  return -1;
}

// The crater to drop from a hex: among as many craters on it as its counter says.
int32_t CraterToDrop(int32_t x, int32_t y) {
  const int32_t count = Hex(x, y).spot_count;
  int32_t choice = -1;
  int32_t at = -1;
  for (int32_t n = 0; n < count; ++n) {
    at = NextCraterAt(x, y, at);
    QUEL_ASSERT(at >= 0, "CraterToDrop: fewer craters than the counter says", kUnit);
    if (choice < 0 || Older(craters[static_cast<size_t>(at)], craters[static_cast<size_t>(choice)])) choice = at;
  }
  return choice;
}

// Fills a free slot and marks its cells; the caller has checked the values.
void FillSlot(int32_t slot, int32_t serial, int32_t x, int32_t y, int32_t point, int32_t kind, int32_t frame,
              int32_t fog) {
  TCrater& c = craters[static_cast<size_t>(slot)];
  c.active = true;
  c.serial = serial;
  c.x = x;
  c.y = y;
  c.point = point;
  c.kind = kind;
  const TPoint node = simulation::hex_to_node_with_dir(x, y, point);
  c.screen = node2pixel(node.x, node.y);
  // The shape must be in place before MarkCraterCells reads it at the end, and RemoveCrater later
  // takes the counts back from this same stored copy.
  c.shape = ShiftedShape(kind, x, y);
  c.frame = frame;
  const graphics::TPicSet* set = KindSet(kind);
  const graphics::TPic* pic = set != nullptr ? set->GetPic(frame) : nullptr;
  // Without a picture the bounds stay empty, which DrawCraterObject takes as nothing to draw.
  c.bounds = pic != nullptr ? pic->GetRect(c.screen.x, c.screen.y) : kEmptyRect;
  c.fog = fog;
  MarkCraterCells(c);
}

int32_t FreeSlot() {
  // With the table full this removes a crater, so callers check their values first: a refused
  // record then costs no existing crater.
  for (int32_t i = 0; i < kMaxCraters; ++i)
    if (!craters[static_cast<size_t>(i)].active) return i;
  const int32_t oldest = OldestCrater();
  QUEL_ASSERT(oldest >= 0, "AddCrater: no crater to give up", kUnit);
  RemoveCrater(oldest);
  return oldest;
}

void DropExcess(int32_t x, int32_t y) {
  // Looks at the crater's own hex alone; other hexes of its footprint may hold more. Each removal
  // lowers the counter by one, which ends the loop. The crater just added can be chosen too if it
  // covers the hex.
  while (Hex(x, y).spot_count > kMaxCratersOnHex) {
    const int32_t drop = CraterToDrop(x, y);
    QUEL_ASSERT(drop >= 0, "AddCrater: no crater to drop", kUnit);
    RemoveCrater(drop);
  }
}

void RefuseRecord(const std::string& field, int32_t value) {
  throw foundation::ELoadError("Crater record: " + field + " " + std::to_string(value) + " is out of range");
}

}  // namespace

void InitCraterShapes() {
  // The building definitions have to be loaded by now. KindShape tests entry 1 alone, so
  // footprints that came out empty would not be made again on a later use.
  kind_shapes[1] = simulation::new_shape(1);
  kind_shapes[2] = BuildingShapeCopy(kSmallCraterBuilding);
  kind_shapes[3] = kind_shapes[2];
  kind_shapes[4] = BuildingShapeCopy(kLargeCraterBuilding);
}

void FreeCraterShapes() {
  // Empty shapes make KindShape build them anew on its next call.
  for (simulation::tshape& s : kind_shapes) s = {};
}

void AddCrater(int32_t x, int32_t y, int32_t point, int32_t kind) {
  foundation::RangeChecked(kind, 1, kCraterKinds);
  QUEL_ASSERT(MapModel.CurrentMap != nullptr && hex_in_map(x, y), "AddCrater: hex off the map", kUnit);
  const int32_t slot = FreeSlot();
  const int32_t frame = VisualRandom(17, KindPictureCount(kind)) + 1;
  FillSlot(slot, ++serial_counter, x, y, point, kind, frame, HexState(x, y));
  DropExcess(x, y);
}

void RemoveCrater(int32_t slot) {
  TCrater& c = craters[static_cast<size_t>(foundation::RangeChecked(slot, 0, kMaxCraters - 1))];
  QUEL_ASSERT(c.active, "RemoveCrater: slot not active", kUnit);
  // The counters live in the map, so once it is gone there is nothing to lower. The shape is
  // cleared last because the unmarking needs it.
  if (MapModel.CurrentMap != nullptr) UnmarkCraterCells(c);
  c.active = false;
  ReleaseSpotPictures(c.lists);
  c.shape = {};
}

void ClearCraters() {
  // Active craters go through RemoveCrater first so that the map's counters come down; overwriting
  // the slots straight away would leave them raised. The picture lists are freed before the slot
  // that holds them is reset.
  for (int32_t i = 0; i < kMaxCraters; ++i)
    if (craters[static_cast<size_t>(i)].active) RemoveCrater(i);
  for (TCrater& c : craters) {
    RegPicFree(c.lists);
    c = TCrater{};
  }
  serial_counter = 0;
  walk_slot = save_slot = -1;
}

TCrater* FirstCrater() {
  walk_slot = -1;
  return NextCrater();
}

TCrater* NextCrater() {
  while (++walk_slot < kMaxCraters)
    if (craters[static_cast<size_t>(walk_slot)].active) return &craters[static_cast<size_t>(walk_slot)];
  return nullptr;
}

const TCrater& CraterSlot(int32_t slot) {
  return craters[static_cast<size_t>(foundation::RangeChecked(slot, 0, kMaxCraters - 1))];
}

int32_t ActiveCraterCount() {
  int32_t n = 0;
  for (const TCrater& c : craters) n += c.active ? 1 : 0;
  return n;
}

int32_t CraterCounter() { return serial_counter; }

void DrawCraterObject(TCrater& crater, uint8_t palette_mode) {
  TRegPic* list = RegPicBegin(crater.lists, &crater, "flek ", palette_mode, 0, 0, 0, 0);
  // A fog value other than 0 registers no picture, yet the list is still begun and finished, so
  // RegisterCraters has a current list to hand on.
  if (palette_mode == 0 && !IsEmptyRect(crater.bounds) && rects_overlap(crater.bounds, foundation::GetViewRect()))
    list->RegisterPicture(crater.screen.x, crater.screen.y, kCraterDepth, KindSet(crater.kind), crater.frame,
                          nullptr);
  RegPicFinish(crater.lists, false);
}

void RegisterCraters() {
  for (TCrater* c = FirstCrater(); c != nullptr; c = NextCrater()) {
    DrawCraterObject(*c, static_cast<uint8_t>(MapViewData.SeeAll != 0 ? 0 : c->fog));
    objdraw2_reg_rp(c->lists.current, kDrawSpots);
  }
}

void UpdateCraterFogAt(int32_t x, int32_t y) {
  if (MapModel.CurrentMap == nullptr || !hex_in_map(x, y)) return;
  const int32_t count = Hex(x, y).spot_count;
  int32_t at = -1;
  for (int32_t n = 0; n < count; ++n) {
    at = NextCraterAt(x, y, at);
    QUEL_ASSERT(at >= 0, "UpdateCraterFogAt: fewer craters than the counter says", kUnit);
    TCrater& c = craters[static_cast<size_t>(at)];
    const int32_t state = HexState(c.x, c.y);
    // The state is read at the crater's own hex, not at the one passed in, and may only fall: 2
    // becomes 0 when the hex is seen, but 0 stays 0 when it is hidden again. RefreshCraterFog sets
    // the value in both directions.
    if (state < c.fog) c.fog = state;
  }
}

void UpdateCraterFogAt2(int32_t x, int32_t y) { UpdateCraterFogAt(x, y); }

void RefreshCraterFog() {
  // The fog objects are also cleared while a world closes, after its map went.
  if (MapModel.CurrentMap == nullptr) return;
  for (TCrater& c : craters)
    if (c.active && hex_in_map(c.x, c.y)) c.fog = HexState(c.x, c.y);
}

bool SaveFirstCrater(TCraterRecord& record) {
  save_slot = -1;
  return SaveNextCrater(record);
}

bool SaveNextCrater(TCraterRecord& record) {
  while (++save_slot < kMaxCraters) {
    const TCrater& c = craters[static_cast<size_t>(save_slot)];
    if (!c.active) continue;
    // The slot number, screen point, shape and bounds are not saved, because FillSlot works them
    // out again from these values.
    record = TCraterRecord{c.serial, c.x, c.y, c.point, c.kind, c.frame, c.fog};
    return true;
  }
  return false;
}

void RestoreCrater(const TCraterRecord& r) {
  if (MapModel.CurrentMap == nullptr) throw foundation::ELoadError("Crater record: no map");
  if (r.serial < 1) RefuseRecord("serial", r.serial);
  if (!hex_in_map(r.x, r.y)) {
    throw foundation::ELoadError("Crater record: hex " + std::to_string(r.x) + "," + std::to_string(r.y) +
                                 " is off the map");
  }
  if (r.point < 0 || r.point > 6) RefuseRecord("point", r.point);
  if (r.kind < 1 || r.kind > kCraterKinds) RefuseRecord("kind", r.kind);
  const int32_t pictures = KindPictureCount(r.kind);
  // With pictures loaded the frame must exist in the set; otherwise only the range 1..65535 can be
  // checked.
  if (r.frame < 1 || r.frame > 65535 || (pictures > 0 && r.frame > pictures)) RefuseRecord("frame", r.frame);
  if (r.fog < 0 || r.fog > 2) RefuseRecord("fog value", r.fog);
  const int32_t slot = FreeSlot();
  FillSlot(slot, r.serial, r.x, r.y, r.point, r.kind, r.frame, r.fog);
  // Keeps new craters younger than restored ones: after serials 7 and 3 the counter stands at 7
  // and the next crater gets 8.
  if (r.serial > serial_counter) serial_counter = r.serial;
  DropExcess(r.x, r.y);
}

}  // namespace map
