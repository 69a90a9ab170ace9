/*
 * Runs buildings, crates, flags, corpses and environment elements through one shared Protocol,
 * which fills the current picture list and leaves the repaint decision to the comparison with the
 * previous list. People and vehicles go straight to their own entry functions. A hidden or
 * off-screen object usually just leaves its list empty. Apart from drawing, RefreshScreenPoint
 * updates an object's draw point from stored data, while InterpolateScreenPoint works from
 * FrameMoveEnds and writes nothing.
 */
#include "map/drawers/object_drawing.h"

#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/rect.h"
#include "map/drawers/building_drawer.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/person_drawer.h"
#include "map/drawers/small_drawers.h"
#include "map/drawers/vehicle_drawer.h"
#include "map/model/map_grid.h"
#include "map/view/picture_registration.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/definitions.h"
#include "session/synchronised/session_values.h"

namespace map {

using simulation::PQMUnit;

namespace {

constexpr const char* kObjectDrawingUnit = "U_objdraw2";
constexpr int32_t kRefreshTicks = 15;

int32_t ObjectTick() { return session::SessionValues.current_tick; }

// The frame protocol around one kind's drawer: swap, options, draw, compare. A
// drawer that gives up leaves the list empty for the frame and logs once.
template <class Draw>
void Protocol(TRegPic*& current, TRegPic*& previous, const void* owner, std::string_view name, uint8_t palette_mode,
              uint8_t occlusion, uint8_t blend, uint8_t skip_a, bool always_redraw, Draw&& draw) {
  // Both pointers come in by reference, so the swap takes effect in the owner's own pair; the draw
  // step must use the list returned here.
  TRegPic* list = RegPicBegin(current, previous, owner, name, palette_mode, occlusion, 0, blend, skip_a);
  try {
    draw(*list);
  } catch (const foundation::EQuelError& e) {
    // Pictures registered before the error go too, so no half-drawn object is left. Other
    // exception types pass through and skip RegPicFinish.
    list->Clear();
    LogSkippedObject(owner, e);
  }
  // Reached after a refusal as well, so the emptied list is still compared with last frame's
  // pictures.
  RegPicFinish(current, previous, always_redraw);
}

void SetOrigin(simulation::TQMUnit& o, int32_t x, int32_t y, int32_t height) {
  o.missile_x = x;
  o.missile_y = y;
  o.missile_height = height;
}

}  // namespace

// The offsets are distances outwards from the point: (100, 200) with four times 80 tests the
// rectangle 20, 120 to 180, 280.
bool PointAreaOnScreen(const TPoint& p, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return graphics::RectsIntersect(TRect{p.x - left, p.y - top, p.x + right, p.y + bottom}, foundation::GetViewRect());
}

simulation::TMoveEnds FrameMoveEnds(const simulation::TQMUnit& o) {
  // Only people and vehicles have a movement to work out ahead; another kind with the flag set
  // still gets its stored end points.
  if (o.activity_changed) {
    if (o.kind == simulation::kKindPerson) return simulation::PersonMoveEnds(static_cast<const simulation::TQMHuman&>(o));
    if (o.kind == simulation::kKindVehicle) {
      return simulation::VehicleMoveEnds(static_cast<const simulation::TQMVehicle&>(o));
    }
  }
  return simulation::StoredMoveEnds(o);
}

TPoint InterpolateScreenPoint(const simulation::TQMUnit& o) {
  return simulation::MoveEndsPoint(FrameMoveEnds(o), o.faze, o.activity_duration);
}

void RefreshScreenPoint(PQMUnit object) {
  if (object == nullptr) return;
  if (object->kind == simulation::kKindVehicle || object->kind == simulation::kKindPerson) {
    // The subtraction is done in 64 bits, so a stamp far from the current tick cannot overflow it.
    if (static_cast<int64_t>(ObjectTick()) - object->missile_tick < kRefreshTicks) return;
    object->missile_tick = ObjectTick();
    // Between frames the stored end points place the object.
    const TPoint at =
        simulation::MoveEndsPoint(simulation::StoredMoveEnds(*object), object->faze, object->activity_duration);
    object->draw_x = at.x;
    object->draw_y = at.y;
    SetOrigin(*object, at.x, at.y - 40, 72);
    return;
  }
  // A stamp later than the current tick does not hold the refresh back here: at tick 5 with stamp
  // 100 the difference of -95 is below 15, but the second test fails and the point is computed
  // again.
  if (ObjectTick() - object->missile_tick < kRefreshTicks && ObjectTick() >= object->missile_tick) return;
  object->missile_tick = ObjectTick();
  switch (object->kind) {
    case simulation::kKindBuilding: {
      const TPoint p = hex_screen_point(object->x, object->y);
      object->draw_x = p.x;
      object->draw_y = p.y;
      SetOrigin(*object, p.x, p.y - 30, 62);
      break;
    }
    // A crate gets a draw point but no projectile origin.
    case simulation::kKindCrate: {
      const TPoint p = hex_screen_point(object->x, object->y);
      object->draw_x = p.x;
      object->draw_y = p.y;
      break;
    }
    default:
      QUEL_ASSERT(false, "RefreshScreenPoint: unknown object kind " + std::to_string(object->kind), kObjectDrawingUnit);
  }
}

// --- Entry drawers ----------------------------------------------------------------------------------

void DrawPersonObject(PQMUnit person, uint8_t palette_mode) { DrawPersonEntry(person, palette_mode); }

void DrawVehicleObject(PQMUnit vehicle, uint8_t palette_mode) { DrawVehicleEntry(vehicle, palette_mode); }

void DrawBuildingObject(PQMUnit building, uint8_t palette_mode) {
  auto* b = static_cast<simulation::TQMBuilding*>(building);
  // The name labels the lists when they are made, so it is spelled out only then.
  std::string name;
  if (building->regpic1 == nullptr || building->regpic2 == nullptr) {
    name = "budova ";
    // A type number outside the table adds nothing, and the label stays the bare prefix.
    if (b->druh >= 1 && b->druh < simulation::Definitions.def_buildings.types.size())
      name += simulation::Definitions.def_buildings.types[b->druh].ident;
  }
  Protocol(building->regpic1, building->regpic2, building, name, palette_mode, 0, 0, 1, building->force_redraw,
           [&](TRegPic& list) {
             const TPoint p = hex_screen_point(building->x, building->y);
             // No picture is registered in this case, but the draw point and origin are still set,
             // so they do not go stale while the building is out of view.
             if (!PointAreaOnScreen(p, 500, 500, 500, 500) || palette_mode == 2) {
               building->draw_x = p.x;
               building->draw_y = p.y;
               SetOrigin(*building, p.x, p.y, 52);
               return;
             }
             DrawBuilding(b, list, palette_mode);
           });
  // Recoloured palettes change no registration, so the flag forces this one repaint.
  building->force_redraw = false;
}

void DrawCrateObject(PQMUnit crate, uint8_t palette_mode) {
  Protocol(crate->regpic1, crate->regpic2, crate, "bedna ", palette_mode, 1, 1, 0, crate->force_redraw,
           [&](TRegPic& list) {
             // The empty list left by this return makes the comparison clear a crate that was
             // drawn last frame.
             if (palette_mode == 2 || !PointAreaOnScreen(hex_screen_point(crate->x, crate->y), 80, 80, 80, 80)) return;
             DrawCrate(*crate, list);
           });
  crate->force_redraw = false;
}

void DrawFlagObject(const simulation::TBattleFlag& flag, TRegPicPair& lists, uint8_t palette_mode) {
  // The flag has no on-screen test here; only the hidden mode stops it.
  Protocol(lists.current, lists.previous, &flag, "battleflag", palette_mode, 0, 1, 0, false, [&](TRegPic& list) {
    if (palette_mode == 2) return;
    DrawFlag(flag, list);
  });
}

void DrawCorpseObject(const simulation::TCorpse& corpse, TRegPicPair& lists, uint8_t palette_mode) {
  Protocol(lists.current, lists.previous, &corpse, " mrtvola", palette_mode, 0, 1, 0, false, [&](TRegPic& list) {
    // A corpse is tested at its own stored pixel point, not at a hex centre.
    if (palette_mode == 2 || !PointAreaOnScreen(TPoint{corpse.px, corpse.py}, 200, 200, 200, 200)) return;
    DrawCorpse(corpse, list);
  });
}

void DrawEnvObject(simulation::tenvelement& element, uint8_t palette_mode) {
  Protocol(element.regpic1, element.regpic2, &element, "prekazka", palette_mode, 0, 0, 0, false, [&](TRegPic& list) {
    // The area reaches 500 pixels up but 300 to the other sides, so an element whose point lies
    // below the view still counts while its upper part may show.
    if (!PointAreaOnScreen(hex_screen_point(element.x, element.y), 300, 500, 300, 300)) return;
    DrawEnvPictures(element, list);
  });
}

}  // namespace map
