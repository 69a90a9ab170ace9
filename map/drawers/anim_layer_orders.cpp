/*
 * Turns the order state in session::LocalSession into marks of the animation layer, converting
 * hexes and objects to view pixels on the way. The waypoint, placement and echo passes are
 * independent of one another, and each adds its pictures through AddMark or the AnimLayerAdd
 * calls. Waypoint and placement drawing only read the session, while DrawInputEcho also advances
 * the echo it draws. Place pictures are loaded on first use into a map in DrawersState and stay
 * there until FreePlacePictures empties it.
 */
#include "map/drawers/anim_layer_orders.h"

#include <algorithm>
#include <map>
#include <memory>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/path_names.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/anim_layer_marks.h"
#include "map/drawers/drawers_state.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"
#include "session/local/order_marks.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_shape.h"
#include "simulation/objects/object_parts.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/world_links.h"
#include "simulation/definitions/definitions.h"
#include "session/local/local_state.h"

namespace map {

using simulation::PQMUnit;

namespace {

// The place pictures, in the drawers' owner record.
std::map<int32_t, TPlaceSlot>& place_pictures = DrawersState.PlacePictures;

// Map pixels minus the view's origin: draw_x 500 with MapView.x 420 gives 80. It is read anew at
// each call, so a line's end follows the object.
TPoint ViewPoint(PQMUnit object) {
  return {object->draw_x - foundation::GameTables.MapView.x, object->draw_y - foundation::GameTables.MapView.y};
}

TPoint HexViewPoint(int32_t x, int32_t y) {
  const TPoint p = hex2pixel(x, y);
  return {p.x - foundation::GameTables.MapView.x, p.y - foundation::GameTables.MapView.y};
}

// --- Waypoints ----------------------------------------------------------------------------------

struct TChain {
  // Stays false until a start entry finds its object; meanwhile WaypointEntry passes over the
  // points.
  bool active = false;
  // View point where the next line begins; it moves on to each point drawn.
  TPoint start{};
  uint16_t colour = 0;
};

// Frames count from 1 and change every 4 ticks of AnimationTime: at time 30 with 6 pictures, 30 /
// 4 = 7, 7 % 6 + 1 = frame 2. An empty set is turned away first because count is the divisor.
void AddWaypointFlag(const TPoint& p) {
  const graphics::TGrSlot& flag = graphics::GraphicsSets.flag;
  const int32_t count = SetCount(flag.set.get());
  if (count > 0) AddMark(p.x, p.y, flag.set.get(), flag.palette, (MapViewData.AnimationTime / 4) % count + 1);
}

// Handles one entry and carries the chain's state to the next, so entries must come in list order.
// A start entry draws nothing itself; a point entry draws a line and a flag.
void WaypointEntry(const session::TWaypointEntry& e, TChain& chain) {
  if (e.code == session::kWaypointStartGreen || e.code == session::kWaypointStartGrey) {
    const PQMUnit o = simulation::object_by_number(e.id);
    // Assigned before the null test, so a start whose object is gone also ends the previous chain;
    // otherwise the following points would be joined to it.
    chain.active = o != nullptr;
    if (o == nullptr) return;
    chain.start = ViewPoint(o);
    chain.colour = e.code == session::kWaypointStartGreen ? graphics::RGBTo16(0, 255, 0)
                                                           : graphics::RGBTo16(127, 127, 127);
    return;
  }
  if (!chain.active) return;
  TPoint point{};
  if (e.code == session::kWaypointToObject) {
    const PQMUnit target = simulation::object_by_number(e.id);
    // chain.start is left alone here, so with A, a vanished B and then C, the line runs straight
    // from A to C. A hex off the map is passed over the same way.
    if (target == nullptr) return;
    point = ViewPoint(target);
  } else if (e.code >= 0) {
    if (!hex_in_map(e.x, e.y)) return;
    point = HexViewPoint(e.x, e.y);
  } else {
    return;
  }
  // The colour stands between the end point's x and y in this call.
  AnimLayerAddLine(chain.start.x, chain.start.y, point.x, chain.colour, point.y);
  AddWaypointFlag(point);
  chain.start = point;
}

// --- Placement ----------------------------------------------------------------------------------

const char* NationPrefix(int32_t nation) {
  switch (nation) {
    case simulation::kNationAmerican: return "Us";
    case simulation::kNationArabian: return "Ar";
    case simulation::kNationRussian: return "Ru";
    default:
      return nullptr;
  }
}

// Type 0 is refused although the table has a slot for it; valid types run from 1 to size - 1.
const simulation::tdefbuilding* BuildingDef(int32_t type) {
  if (type < 1 || type >= static_cast<int32_t>(simulation::Definitions.def_buildings.types.size())) return nullptr;
  return &simulation::Definitions.def_buildings.types[static_cast<size_t>(type)];
}

void AddEnterMarker(int32_t x, int32_t y, bool tinted) {
  if (!hex_in_map(x, y)) return;
  const graphics::TGrSlot& enter = graphics::GraphicsSets.b_enter;
  // The palette is tested before use because the tinted variant starts 256 entries further on, and
  // an offset from null would no longer look null.
  if (enter.set == nullptr || enter.palette == nullptr) return;
  const TPoint p = HexViewPoint(x, y);
  AddMark(p.x, p.y, enter.set.get(), tinted ? enter.palette + 256 : enter.palette, 1);
}

// Reads the cell directly, so the caller must have checked that the hex is on the map.
bool CellTaken(int32_t x, int32_t y) {
  const THexCell& cell = Hex(x, y);
  return cell.occupant != nullptr || cell.environment_object != nullptr || cell.occupancy_bits != 0;
}

void DrawPlacedBuilding(int32_t type, int32_t dir, int32_t x, int32_t y, bool valid) {
  const uint16_t* palette = nullptr;
  const graphics::TPicSet* set = PlacePicture(type, palette);
  if (set == nullptr) return;
  // A set of six or more pictures has one per direction, so dir 0..5 picks frames 1..6; a smaller
  // set shows frame 1 for every direction.
  const int32_t frame = set->Count() >= 6 ? dir + 1 : 1;
  const TPoint p = HexViewPoint(x, y);
  // Only state 1 draws half-transparent and shifts to the second palette for an invalid place;
  // other states draw a plain overlay.
  if (session::LocalSession.BuildingPlacement.state == 1) {
    if (palette != nullptr && !valid) palette += 256;
    if (palette != nullptr) AnimLayerAddHalf(p.x, p.y, set, palette, frame);
  } else {
    AnimLayerAddOverlay(p.x, p.y, set, palette, frame);
  }
}

void DrawEntranceMarkers(const simulation::tdefbuilding& def, int32_t dir, int32_t x, int32_t y) {
  const simulation::tshape cells = simulation::rotate_shape(def.shape, dir);
  for (const simulation::THexOffset& c : cells.items) {
    const int32_t cx = x + c.dx, cy = y + c.dy;
    // AddEnterMarker tests the hex too, but CellTaken is evaluated before that call, so the test
    // is needed here.
    if (hex_in_map(cx, cy)) AddEnterMarker(cx, cy, CellTaken(cx, cy));
  }
}

// The ring five hexes behind a depot: its point, the six neighbours and the two
// cells beyond them along the facing.
void DrawDepotRing(int32_t dir, int32_t x, int32_t y, bool invalid) {
  const int32_t d = dir % 6;
  const int32_t px = x - 5 * HexDirCol[d], py = y - 5 * HexDirRow[d];
  AddEnterMarker(px, py, invalid);
  for (int32_t k = 0; k < 6; ++k) AddEnterMarker(px + HexDirCol[k], py + HexDirRow[k], invalid);
  // Counted along the facing, the centre is 5 steps behind the building, so these two cells lie 3
  // and 7 steps behind it.
  AddEnterMarker(px + 2 * HexDirCol[d], py + 2 * HexDirRow[d], invalid);
  AddEnterMarker(px - 2 * HexDirCol[d], py - 2 * HexDirRow[d], invalid);
}

}  // namespace

// Draws the list in two parts. With capacity 2 and 5 entries, entries 3 to 5 go first and need
// their own start entries; then 1 and 2 form a white chain from the selection leader.
void DrawWaypoints() {
  const session::TWaypointList& list = session::LocalSession.WaypointList;
  const int32_t top = static_cast<int32_t>(list.entries.size());
  const int32_t capacity = std::clamp(list.capacity, 0, top);
  TChain chain;
  for (int32_t i = capacity + 1; i <= top; ++i) WaypointEntry(list.entries[static_cast<size_t>(i - 1)], chain);
  if (capacity <= 0 || !simulation::SimulationObjectsHooks.selection_leader) return;
  const PQMUnit leader = simulation::SimulationObjectsHooks.selection_leader();
  if (leader == nullptr) return;
  // Already active, so the leading entries need no start entry.
  chain = TChain{true, ViewPoint(leader), graphics::RGBTo16(255, 255, 255)};
  for (int32_t i = 1; i <= capacity; ++i) WaypointEntry(list.entries[static_cast<size_t>(i - 1)], chain);
}

// The returned set and palette belong to the slot and are valid until FreePlacePictures; palette
// is null whenever the result is null.
const graphics::TPicSet* PlacePicture(int32_t type, const uint16_t*& palette) {
  palette = nullptr;
  const simulation::tdefbuilding* def = BuildingDef(type);
  if (def == nullptr) return nullptr;
  TPlaceSlot& slot = place_pictures[type];
  if (!slot.tried) {
    // Set before loading, so a picture that fails is neither loaded nor reported again on every
    // frame.
    slot.tried = true;
    const char* prefix = NationPrefix(def->nation);
    const std::string name = prefix != nullptr ? std::string("buildings\\place\\") + prefix + "-" + def->ident : "";
    if (!name.empty() && foundation::IsSafeDataName(name)) {
      graphics::load_gmx_set(foundation::NormaliseDataName(name, "place picture"), slot.set, slot.palette);
    } else {
      ReportDrawFault("animlayer: no place picture for building type " + std::to_string(type));
    }
  }
  if (slot.set == nullptr || !slot.set->loaded) return nullptr;
  palette = slot.palette;
  return slot.set.get();
}

// The palette is a raw pointer and needs its own release. Clearing the map also forgets the tried
// flags, so a later PlacePicture loads afresh.
void FreePlacePictures() {
  for (auto& [type, slot] : place_pictures) {
    slot.set.reset();
    graphics::free_pic_palette(slot.palette);
  }
  place_pictures.clear();
}

void DrawBuildingPlacement() {
  const session::TBuildingPlacement& bp = session::LocalSession.BuildingPlacement;
  if (bp.state == 0 || MapModel.CurrentMap == nullptr) return;
  if (!hex_in_map(bp.x, bp.y)) return;
  const bool pair = bp.pair_active;
  if (pair) {
    // One pair position off the map hides the whole preview, not just that part.
    for (const session::TPlacementPosition& p : bp.pair)
      if (!hex_in_map(p.x, p.y)) return;
  }
  const simulation::tdefbuilding* def = BuildingDef(bp.type);
  // The definition is dereferenced below for the entrances and the kind, so an unknown type ends
  // the pass here.
  if (def == nullptr) {
    ReportDrawFault("animlayer: placement of building type " + std::to_string(bp.type));
    return;
  }
  const int32_t dir = bp.dir % 6;
  // The direction decides which is added first: bp.dir 10 gives 4, so the pair precedes the main
  // building; bp.dir 8 gives 2, so it follows.
  const bool pair_first = pair && dir >= 3;
  auto draw_pair = [&] {
    for (const session::TPlacementPosition& p : bp.pair) DrawPlacedBuilding(p.type, p.dir % 6, p.x, p.y, p.valid);
  };
  if (pair_first) draw_pair();
  DrawPlacedBuilding(bp.type, dir, bp.x, bp.y, bp.valid);
  if (pair && !pair_first) draw_pair();
  DrawEntranceMarkers(*def, dir, bp.x, bp.y);
  if (def->kind == simulation::kBuildingWorkshop) DrawDepotRing(dir, bp.x, bp.y, bp.ring_invalid);
  // Keeps the stored count within the container, so a negative or too large count cannot index
  // outside it.
  const int32_t extra = std::clamp(bp.extra_marker_count, 0, static_cast<int32_t>(bp.extra_markers.size()));
  for (int32_t k = 0; k < extra; ++k) {
    const session::TPlacementMarker& m = bp.extra_markers[static_cast<size_t>(k)];
    AddEnterMarker(m.x, m.y, m.tinted);
  }
}

// Case matters: 'l' gives 0. Since frames start at 1, 0 shows no picture.
int32_t EchoLetterFrame(char letter) {
  switch (letter) {
    case 'L':
      return 1;
    case 'D':
      return 2;
    case 'R':
      return 3;
    case 's':
      return 4;
    case 'c':
      return 5;
    case 'a':
      return 6;
    default:
      return 0;
  }
}

// Changes the echo on each call, so it must run once per frame; an extra call would shorten and
// speed up the display.
void DrawInputEcho() {
  session::TInputEcho& echo = session::LocalSession.InputEcho;
  if (echo.counter <= 0) return;
  --echo.counter;
  echo.x += 1;
  echo.y -= 2;
  const graphics::TGrSlot& textiky = graphics::GraphicsSets.textiky;
  const int32_t n = static_cast<int32_t>(echo.letters.size());
  for (int32_t k = 0; k < n; ++k) {
    // With letters "LD" and y at 98 after the move, D is drawn at 98 and L at 88. An unknown
    // letter still takes up its 10 pixels.
    const char letter = echo.letters[static_cast<size_t>(n - 1 - k)];
    AddMark(echo.x, echo.y - 10 * k, textiky.set.get(), textiky.palette, EchoLetterFrame(letter));
  }
}

}  // namespace map
