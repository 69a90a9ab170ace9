// The per-hex passes of the animation layer (object effects and overlays) and the
// area marks.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/drawers_state.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/anim_layer_marks.h"
#include "map/drawers/anim_layer_orders.h"
#include "map/drawers/object_drawing.h"
#include "map/drawers/subtitles.h"
#include "map/drawers/talking_face.h"
#include "map/model/areas.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/view/object_layer.h"
#include "map/view/picture_registration.h"
#include "session/local/order_marks.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/object_parts.h"
#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"

namespace map {

using simulation::PQMUnit;

namespace {

int32_t PassTick() { return session::SessionValues.current_tick; }

int32_t ViewX() { return foundation::GameTables.MapView.x; }
int32_t ViewY() { return foundation::GameTables.MapView.y; }

// Marks an object the viewer does not see, and only while SeeAll is off. The hook chooses the
// mark: 0 draws nothing, 1 takes the biodetect set, 2 the sibdetect set, and another value is
// reported and dropped.
void DrawDetectorLogo(PQMUnit object) {
  if (ViewerSees(object) || MapViewData.SeeAll != 0 || !MapDrawersHooks.anim_layer.detector_mark) return;
  const int32_t mark = MapDrawersHooks.anim_layer.detector_mark(object);
  if (mark == 0) return;
  if (mark != 1 && mark != 2) {
    ReportDrawFault("animlayer: unknown detector mark " + std::to_string(mark));
    return;
  }
  RefreshScreenPoint(object);
  // The projectile origin: 30 above a building's point, 40 above a unit's.
  const int32_t ox = object->draw_x - ViewX();
  const int32_t oy = object->draw_y - ViewY() - (simulation::is_building(object) ? 30 : 40);
  const graphics::TPicSet* set = LogoSet(mark == 1 ? "biodetect" : "sibdetect");
  // The logo sits 10 pixels above the origin just computed, so 40 above a building's draw point
  // and 50 above that of other objects.
  AddMark(ox, oy - 10, set, nullptr, BlinkFrameQ(PassTick(), SetCount(set)));
}

// Walks the 15-slot ring backwards from tail to head. Each round steps back before it reads, so
// the tail slot itself is not drawn while the head slot is: tail 2 and head 14 visit slots 1, 0
// and 14. Equal head and tail mean no trail. The step limit ends the walk even for a negative
// head, which i could not reach.
void DrawSmokeTrail(const simulation::TQMVehicle* v) {
  const simulation::TSmokeRing& ring = v->smoke;
  const int32_t head = ring.head % 15;
  int32_t i = ring.tail % 15;
  for (int32_t steps = 0; i != head && steps < 15; ++steps) {
    i = (i + 14) % 15;
    const simulation::TSmokeElement& puff = ring.elements[static_cast<size_t>(i)];
    if (puff.count <= 0) continue;
    // Each puff is drawn with its own look (1..3).
    if (puff.c < 1 || puff.c > 3) continue;
    const graphics::TGrSlot& cloud = graphics::GraphicsSets.fire_clouds[puff.c - 1u];
    // Puff positions are kept in hundredths of a map pixel. The puff's count doubles as its
    // picture number, which is why counts of zero or less are skipped above.
    AddMark(puff.x / 100 - ViewX(), puff.y / 100 - ViewY() - 23, cloud.set.get(), cloud.palette, puff.count);
  }
}

// The cast relies on the caller having tested is_vehicle, as DrawObjectEffects does. The hex test
// comes before the visibility test, so a vehicle off the map is reported even when the viewer
// would not see it.
void DrawVehicleFire(PQMUnit object) {
  auto* v = static_cast<simulation::TQMVehicle*>(object);
  if (!hex_in_map(v->x, v->y)) {
    ReportDrawFault("neplatne hexy u obj.cislo:" + std::to_string(v->cislo));
    return;
  }
  if (!ViewerSees(v) && MapViewData.SeeAll == 0) return;
  if (v->vehicle_type != simulation::kVehicleMastodont && v->dying != 0 && v->health <= 250) {
    const graphics::TGrSlot& flame = graphics::GraphicsSets.fire_flame;
    const int32_t count = SetCount(flame.set.get());
    // An empty set would make the modulo divide by zero. Each flame picture lasts three steps of
    // dying: with 8 pictures, dying 7 gives 7 / 3 % 8 + 1 = 3, and dying 24 wraps back to 1.
    if (count > 0)
      AddMark(v->draw_x - ViewX(), v->draw_y - ViewY() - 45, flame.set.get(), flame.palette,
              (std::abs(v->dying) / 3) % count + 1);
  }
  DrawSmokeTrail(v);
}

// The building's animated parts drawn again over the effects.
void DrawBuildingAnimItems(PQMUnit building) {
  const TRegPic* list = building->regpic1;
  if (list == nullptr) return;
  for (int32_t k = 0; k < list->Count(); ++k) {
    const TRegPicItem* item = list->Item(k);
    if (item->type != 'A') continue;
    AnimLayerAddSprite(item->x - ViewX(), item->y - ViewY(), item->depth, item->palette, item->frame, item->set);
  }
}

// Takes map hexes, not mask offsets. A hex outside the mask, or one past the end of its data,
// reads as unset; DrawAreaMarks relies on this to find borders along the mask's edge.
bool MaskBit(const TAreaMask& mask, int32_t column, int32_t row) {
  const int32_t mx = column - mask.x0, my = row - mask.y0;
  if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height) return false;
  const size_t at = static_cast<size_t>(my) * static_cast<size_t>(mask.width) + static_cast<size_t>(mx);
  return at < mask.data.size() && (mask.data[at] & 1) != 0;
}

}  // namespace

// Gives the occupant only at the hex its own x and y name. An object that several hexes name as
// occupant is therefore met once, not once a hex.
PQMUnit AnchoredObject(int32_t column, int32_t row) {
  if (!hex_in_map(column, row)) return nullptr;
  const PQMUnit o = Hex(column, row).occupant;
  return o != nullptr && o->x == column && o->y == row ? o : nullptr;
}

namespace {

// The window, or false when its origin lies beyond the 16-bit hex arithmetic.
bool HexWindowOf(int32_t k, int32_t j, int32_t extra_rows, int32_t extra_columns, THexWindow& w) {
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  // Rows are 18 pixels high and columns 28 wide here. A view at y 360 with k 10 starts at row 20 -
  // 10 = 10. The subtraction is done in 64 bits so that it cannot overflow before the range test.
  const int64_t first_row = static_cast<int64_t>(v.y / 18) - k, column_shift = static_cast<int64_t>(v.x / 28) - j;
  if (first_row < -32768 || first_row > 32767 || column_shift < -32768 || column_shift > 32767) return false;
  w.first_row = static_cast<int32_t>(first_row);
  w.column_shift = static_cast<int32_t>(column_shift);
  // Rows and columns are distances to the last one, not counts: the loops and tests over a window
  // include both ends, so rows + 1 rows are visited.
  w.rows = v.scaledHeight / 18 + extra_rows;
  w.columns = v.scaledWidth / 28 + extra_columns;
  return true;
}

// The first column of row r in a window.
int32_t WindowRowStart(const THexWindow& w, int32_t r) { return (r + 1) / 2 + w.column_shift; }

// Appends the anchored objects of w's map hexes, row by row. The map's row and
// column ranges are the hex_in_map test, taken once per row.
void CollectAnchored(const THexWindow& w, std::vector<TViewObject>& out) {
  // Cleared before the map test, so without a map the caller gets an empty list and not the
  // previous one.
  out.clear();
  if (MapModel.CurrentMap == nullptr) return;
  const TMapGrid& g = *MapModel.CurrentMap;
  const int32_t first = std::max<int32_t>(w.first_row, g.first_row);
  const int32_t last = std::min<int32_t>(w.first_row + w.rows, g.last_row);
  for (int32_t r = first; r <= last; ++r) {
    // The start moves one column right every second row: with no shift, row 10 starts at column 5,
    // and rows 11 and 12 at column 6. Clipping may leave from greater than to, and the row then
    // adds nothing.
    const int32_t c0 = WindowRowStart(w, r);
    const int32_t from = std::max<int32_t>(c0, g.first_column[static_cast<size_t>(r)]);
    const int32_t to = std::min<int32_t>(c0 + w.columns, g.last_column[static_cast<size_t>(r)]);
    const THexCell* row = MapModel.HexRows[r];
    for (int32_t c = from; c <= to; ++c) {
      const PQMUnit o = row[c].occupant;
      if (o != nullptr && o->x == c && o->y == r) out.push_back(TViewObject{o, c, r});
    }
  }
}

// The per-hex passes of the draw pass and their windows (k, j, extra rows, extra columns).
constexpr int32_t kEffectsWindow[4] = {10, 10, 15, 15};
constexpr int32_t kOverlaysWindow[4] = {2, 5, 13, 9};

// The collections, in the drawers' owner record.
TFrameCollection& frame_objects = DrawersState.FrameObjects;
std::vector<TViewObject>& scratch_objects = DrawersState.ScratchObjects;

// Comparing shifts and extents is enough, since the part of a row's start that depends on the row
// is the same in both windows.
bool Covers(const THexWindow& outer, const THexWindow& w) {
  return w.first_row >= outer.first_row && w.first_row + w.rows <= outer.first_row + outer.rows &&
         w.column_shift >= outer.column_shift && w.column_shift + w.columns <= outer.column_shift + outer.columns;
}

}  // namespace

THexWindow ViewHexWindow(int32_t k, int32_t j, int32_t extra_rows, int32_t extra_columns) {
  THexWindow w;
  // The hex arithmetic is 16-bit: an origin beyond it stops the pass.
  if (!HexWindowOf(k, j, extra_rows, extra_columns, w)) throw foundation::ERangeError();
  return w;
}

// Both ends are inside the window. The test matters to users of ViewObjectsCovering, whose list
// may reach beyond the window they asked for.
bool HexInWindow(const THexWindow& w, int32_t column, int32_t row) {
  if (row < w.first_row || row > w.first_row + w.rows) return false;
  const int32_t c0 = WindowRowStart(w, row);
  return column >= c0 && column <= c0 + w.columns;
}

// Collects the anchored objects once, so that both per-hex passes can share the list while this
// object lives. The list is a snapshot: occupants that change meanwhile are not picked up. Active
// is cleared first and set last, so an early return leaves the passes to collect for themselves.
// Lifetimes should not nest, as the inner destructor switches the list off for the outer one too.
TViewObjectsOfFrame::TViewObjectsOfFrame() {
  TFrameCollection& f = frame_objects;
  f.active = false;
  THexWindow a, b;
  if (!HexWindowOf(kEffectsWindow[0], kEffectsWindow[1], kEffectsWindow[2], kEffectsWindow[3], a) ||
      !HexWindowOf(kOverlaysWindow[0], kOverlaysWindow[1], kOverlaysWindow[2], kOverlaysWindow[3], b))
    return;  // the passes stop on their own windows
  // One window over both: every hex of either lies in it, as the column start of
  // every row moves by the same (r + 1) div 2 in both.
  THexWindow u;
  // Neither window holds the other. Relative to the view, the effects rows run from 10 before its
  // start to 5 past its end, the overlay rows from 2 before to 11 past, so the union spans 10
  // before to 11 past.
  u.first_row = std::min(a.first_row, b.first_row);
  u.rows = std::max(a.first_row + a.rows, b.first_row + b.rows) - u.first_row;
  u.column_shift = std::min(a.column_shift, b.column_shift);
  u.columns = std::max(a.column_shift + a.columns, b.column_shift + b.columns) - u.column_shift;
  f.window = u;
  CollectAnchored(u, f.objects);
  f.active = true;
}

TViewObjectsOfFrame::~TViewObjectsOfFrame() { frame_objects.active = false; }

// Returns the frame's list when it covers w, otherwise a fresh collection in the shared scratch
// list. A scratch result is overwritten by the next call that is not covered, so the reference
// must not be kept across calls.
const std::vector<TViewObject>& ViewObjectsCovering(const THexWindow& w) {
  if (frame_objects.active && Covers(frame_objects.window, w)) return frame_objects.objects;
  CollectAnchored(w, scratch_objects);
  return scratch_objects;
}

void DrawObjectEffects() {
  if (MapModel.CurrentMap == nullptr) return;
  ForEachViewObject(kEffectsWindow[0], kEffectsWindow[1], kEffectsWindow[2], kEffectsWindow[3], [](PQMUnit o) {
    DrawDetectorLogo(o);
    if (simulation::is_vehicle(o)) DrawVehicleFire(o);
    if (simulation::is_building(o)) DrawBuildingAnimItems(o);
  });
}

// The order markers are optional and run only when a drawer is set. Without a map just the
// per-object overlays are left out; the other steps still run.
void DrawOverlays() {
  if (const auto& markers = DrawersState.AnimLayerEffects[kEffectOrderMarkers].draw) markers();
  DrawStatusSpecs();
  DrawWaypoints();
  if (session::LocalSession.BuildingPlacement.state != 0) DrawBuildingPlacement();
  DrawTalkingFace();
  DrawSubtitles();
  if (MapModel.CurrentMap != nullptr) {
    ForEachViewObject(kOverlaysWindow[0], kOverlaysWindow[1], kOverlaysWindow[2], kOverlaysWindow[3], [](PQMUnit o) {
      if (simulation::is_person(o)) DrawPersonOverlay(o);
      if (simulation::is_vehicle(o)) DrawVehicleOverlay(o);
      if (simulation::is_building(o)) DrawBuildingOverlay(o);
    });
  }
  if (session::LocalSession.InputEcho.counter > 0) DrawInputEcho();
}

// Kinds 1 to 5 and 6 to 10 share the same five pictures: kind 8 gives (8 - 1) % 5 + 1 = 3. Zero
// means there is nothing to draw.
int32_t AreaMarkPicture(int32_t kind) { return kind >= 1 && kind <= 10 ? (kind - 1) % 5 + 1 : 0; }

bool AreaMarkBorderOnly(int32_t kind) { return kind >= 6 && kind <= 10; }

// Goes through the shown areas that touch the view and marks their mask hexes, all of them for
// kinds 1 to 5 and just the border for 6 to 10.
void DrawAreaMarks() {
  if (MapModel.CurrentMap == nullptr) return;
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  const TRect view{v.x, v.y, v.x + v.scaledWidth, v.y + v.scaledHeight};
  const int32_t count = std::clamp(MapModel.AreaCount, 0, kMaxAreas);
  for (int32_t n = 1; n <= count; ++n) {
    const tarea* area = MapModel.Areas[static_cast<size_t>(n - 1)].get();
    if (area == nullptr || area->show_value == 0 || area->mask == nullptr) continue;
    const TRect& b = area->pixel_bounds;
    if (b.Right < view.Left || b.Left > view.Right || b.Bottom < view.Top || b.Top > view.Bottom) continue;
    const int32_t kind = area->show_value;
    // An unknown kind ends the whole pass, so areas after this one get no marks in this frame. A
    // negative kind passes here and is skipped below, as its picture is 0.
    if (kind > 10) {
      ReportDrawFault("animlayer: area display kind " + std::to_string(kind));
      return;
    }
    const int32_t picture = AreaMarkPicture(kind);
    if (picture <= 0) continue;
    // Set names count from 0, so kind 8 with picture 3 uses area_2.
    const graphics::TPicSet* set = LogoSet("area_" + std::to_string(picture - 1));
    const int32_t frames = SetCount(set);
    if (frames <= 0) continue;
    const TAreaMask& mask = *area->mask;
    for (int32_t my = 0; my < mask.height; ++my) {
      for (int32_t mx = 0; mx < mask.width; ++mx) {
        const int32_t c = mask.x0 + mx, r = mask.y0 + my;
        if (!MaskBit(mask, c, r) || !hex_in_map(c, r)) continue;
        if (AreaMarkBorderOnly(kind)) {
          bool border = false;
          // A hex is on the border when at least one of its six neighbours is not in the mask; the
          // search stops at the first such neighbour.
          for (int32_t d = 0; d < 6 && !border; ++d) border = !MaskBit(mask, c + HexDirCol[d], r + HexDirRow[d]);
          if (!border) continue;
        }
        const TPoint p = hex2pixel(c, r);
        // Odd heights are moved down to the next even pixel: 37 becomes 38, and 38 stays.
        const int32_t y = p.y + (p.y & 1);
        // The picture changes every 4 ticks and is the same for all hexes of the area: tick 21
        // with 6 pictures gives 5 % 6 + 1 = 6.
        AddMark(p.x - v.x, y - v.y, set, nullptr, (PassTick() / 4) % frames + 1);
      }
    }
  }
}

}  // namespace map
