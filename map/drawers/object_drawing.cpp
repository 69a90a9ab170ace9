#include "map/drawers/object_drawing.h"

#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "graphics/layers/rect.h"
#include "map/drawers/building_drawer.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/small_drawers.h"
#include "map/drawers/vehicle_drawer.h"
#include "map/model/map_grid.h"
#include "map/view/picture_registration.h"
#include "session/mission_state.h"
#include "simulation/definitions.h"

namespace map {

using simulation::PQMUnit;

namespace {

constexpr const char* kUnit = "U_objdraw2";
constexpr int32_t kRefreshTicks = 15;

int32_t Tick() { return session::current_tick; }

struct THexStep {
  int32_t x = 0, y = 0;
};

// The frame protocol around one kind's drawer: swap, options, draw, compare. A
// drawer that gives up leaves the list empty for the frame and logs once.
template <class Draw>
void Protocol(TRegPic*& current, TRegPic*& previous, const void* owner, std::string_view name, uint8_t palette_mode,
              uint8_t occlusion, uint8_t blend, uint8_t skip_a, bool always_redraw, Draw&& draw) {
  TRegPic* list = RegPicBegin(current, previous, owner, name, palette_mode, occlusion, 0, blend, skip_a);
  try {
    draw(*list);
  } catch (const foundation::EQuelError& e) {
    list->Clear();
    LogSkippedObject(owner, e);
  }
  RegPicFinish(current, previous, always_redraw);
}

void SetOrigin(simulation::TQMUnit& o, int32_t x, int32_t y, int32_t height) {
  o.missile_x = x;
  o.missile_y = y;
  o.missile_height = height;
}

// The hex a step of heading d away; coordinates must fit the 16-bit from/to fields.
THexStep Step(int32_t x, int32_t y, int32_t d, int32_t sign = 1) {
  const int32_t nx = x + sign * HexDirCol[static_cast<size_t>(d)];
  const int32_t ny = y + sign * HexDirRow[static_cast<size_t>(d)];
  return {nx, ny};
}

int16_t Fit16(int32_t v) {
  if (v < -32768 || v > 32767) throw foundation::ERangeError();
  return static_cast<int16_t>(v);
}

TPoint PixelOf(int32_t x, int32_t y) {
  return CurrentMap != nullptr && hex_in_map(x, y) ? hex2pixel(x, y) : hex2pixel_flat(x, y);
}

void SetFromTo(simulation::TQMUnit& o, THexStep from, uint8_t from_dir, THexStep to, uint8_t to_dir) {
  o.from_x = Fit16(from.x);
  o.from_y = Fit16(from.y);
  o.from_dir = from_dir;
  o.to_x = Fit16(to.x);
  o.to_y = Fit16(to.y);
  o.to_dir = to_dir;
  const TPoint f = PixelOf(from.x, from.y), t = PixelOf(to.x, to.y);
  o.from_px = f.x;
  o.from_py = f.y;
  o.to_px = t.x;
  o.to_py = t.y;
}

}  // namespace

bool PointAreaOnScreen(const TPoint& p, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return graphics::RectsIntersect(TRect{p.x - left, p.y - top, p.x + right, p.y + bottom}, foundation::GetViewRect());
}

TPoint InterpolateScreenPoint(const simulation::TQMUnit& o) {
  const int64_t d = o.activity_duration;
  if (d <= 0) return {o.from_px, o.from_py};
  const int64_t e = o.faze;
  return {static_cast<int32_t>(o.from_px + (static_cast<int64_t>(o.to_px) - o.from_px) * e / d),
          static_cast<int32_t>(o.from_py + (static_cast<int64_t>(o.to_py) - o.from_py) * e / d)};
}

void RefreshScreenPoint(PQMUnit object) {
  if (object == nullptr) return;
  if (object->kind == simulation::kKindVehicle) return RefreshVehicleScreenPoint(object);
  if (Tick() - object->missile_tick < kRefreshTicks && Tick() >= object->missile_tick) return;
  object->missile_tick = Tick();
  switch (object->kind) {
    case simulation::kKindPerson: {
      const TPoint p = InterpolateScreenPoint(*object);
      object->draw_x = p.x;
      object->draw_y = p.y;
      SetOrigin(*object, p.x, p.y - 40, 72);
      break;
    }
    case simulation::kKindBuilding: {
      const TPoint p = PixelOf(object->x, object->y);
      object->draw_x = p.x;
      object->draw_y = p.y;
      SetOrigin(*object, p.x, p.y - 30, 62);
      break;
    }
    case simulation::kKindCrate: {
      const TPoint p = PixelOf(object->x, object->y);
      object->draw_x = p.x;
      object->draw_y = p.y;
      break;
    }
    default:
      QUEL_ASSERT(false, "RefreshScreenPoint: unknown object kind " + std::to_string(object->kind), kUnit);
  }
}

void AnimStep(PQMUnit object) {
  if (object == nullptr) return;
  if (object->kind == simulation::kKindVehicle) return VehicleAnimStep(object);
  if (!object->activity_changed) return;
  if (object->kind == simulation::kKindPerson) {
    PreparePersonMove(object, true);
  }
}

// --- Movement set-up ----------------------------------------------------------------------------------

void PreparePersonMove(PQMUnit person, bool in_tick) {
  if (person->anim_variant < 0) throw foundation::EQuelError("obj_typanim<0!");
  int32_t x = person->x, y = person->y;
  // A carried or ridden person stands on its carrier's hex.
  if (const PQMUnit carrier = person->transport.get()) {
    x = carrier->x;
    y = carrier->y;
  }
  if (!person->activity_changed) {
    const TPoint p = PixelOf(x, y);
    person->draw_x = p.x;
    person->draw_y = p.y;
    return;
  }
  const int32_t h = person->dir % 6;
  const auto dir = static_cast<uint8_t>(h);
  const THexStep here{x, y};
  bool toggle = false, variant = false;
  switch (person->activity) {
    case 0: case 9: case 11: case 21: case 22: case 32: case 41: case 54:
      SetFromTo(*person, here, dir, here, dir);
      break;
    case 2: case 38:
      SetFromTo(*person, here, dir, Step(x, y, h), dir);
      toggle = true;
      break;
    case 3: case 4: case 5: case 6: {
      const int32_t d = (h + person->activity - 2) % 6;
      SetFromTo(*person, here, dir, Step(x, y, d), static_cast<uint8_t>(d));
      toggle = true;
      break;
    }
    case 1: {
      const int32_t d = (h + 5) % 6;
      SetFromTo(*person, here, dir, Step(x, y, d), static_cast<uint8_t>(d));
      toggle = true;
      break;
    }
    case 7: case 33:
      SetFromTo(*person, here, dir, here, static_cast<uint8_t>((h + 5) % 6));
      break;
    case 8: case 34:
      SetFromTo(*person, here, dir, here, static_cast<uint8_t>((h + 1) % 6));
      break;
    case 14: case 15: case 19: case 20: case 35: case 36: case 42: case 43: case 44: case 45: case 46: case 47:
    case 50:
      SetFromTo(*person, here, dir, here, dir);
      variant = true;
      break;
    case 16: case 17: {
      const int32_t s = DrawIndex(person->step_dir, 0, 5, "secondary direction");
      if (person->activity == 16) {
        SetFromTo(*person, here, dir, Step(x, y, s), dir);
      } else {
        SetFromTo(*person, Step(x, y, s, -1), dir, here, dir);
      }
      break;
    }
    default:
      QUEL_ASSERT(false, "PreparePersonMove: unknown activity " + std::to_string(person->activity), kUnit);
  }
  person->last_action = static_cast<uint8_t>(person->activity);
  const TPoint p = InterpolateScreenPoint(*person);
  person->draw_x = p.x;
  person->draw_y = p.y;
  if (!in_tick) return;
  if (toggle) person->step_toggle ^= 1;
  if (variant) person->anim_variant = static_cast<int8_t>(foundation::RandStream4(4));
  person->activity_changed = false;
}

// --- Entry drawers ----------------------------------------------------------------------------------

void DrawPersonObject(PQMUnit person, uint8_t palette_mode) {
  Protocol(person->regpic1, person->regpic2, person, "clovek ", palette_mode, 1, 1, 0, person->force_redraw,
           [&](TRegPic& list) {
             if (person->activity_changed) PreparePersonMove(person, false);
             const TPoint p = InterpolateScreenPoint(*person);
             person->draw_x = p.x;
             person->draw_y = p.y;
             if (person->activity == 43) {
               list.outline_mode = side_is_friendly(person->side) ? 2 : 4;
             } else if (person->activity == 42) {
               static constexpr int32_t kCycle[4] = {3, 2, 1, 2};
               list.outline_mode = kCycle[(Tick() / 5) % 4];
             }
             list.occlusion_test = 1;
             if (palette_mode == 2) return;
             // The class drawer of people and animals registers the pictures here.
           });
}

void DrawVehicleObject(PQMUnit vehicle, uint8_t palette_mode) { DrawVehicleEntry(vehicle, palette_mode); }

void DrawBuildingObject(PQMUnit building, uint8_t palette_mode) {
  auto* b = static_cast<simulation::TQMBuilding*>(building);
  std::string name = "budova ";
  if (b->druh >= 1 && b->druh < simulation::def_buildings.types.size())
    name += simulation::def_buildings.types[b->druh].ident;
  Protocol(building->regpic1, building->regpic2, building, name, palette_mode, 0, 0, 1, building->force_redraw,
           [&](TRegPic& list) {
             const TPoint p = PixelOf(building->x, building->y);
             if (!PointAreaOnScreen(p, 500, 500, 500, 500) || palette_mode == 2) {
               building->draw_x = p.x;
               building->draw_y = p.y;
               SetOrigin(*building, p.x, p.y, 52);
               return;
             }
             DrawBuilding(b, list, palette_mode);
           });
}

void DrawCrateObject(PQMUnit crate, uint8_t palette_mode) {
  Protocol(crate->regpic1, crate->regpic2, crate, "bedna ", palette_mode, 1, 1, 0, crate->force_redraw,
           [&](TRegPic& list) {
             if (palette_mode == 2 || !PointAreaOnScreen(PixelOf(crate->x, crate->y), 80, 80, 80, 80)) return;
             DrawCrate(*crate, list);
           });
}

void DrawFlagObject(const simulation::TBattleFlag& flag, TRegPicPair& lists, uint8_t palette_mode) {
  Protocol(lists.current, lists.previous, &flag, "battleflag", palette_mode, 0, 1, 0, false, [&](TRegPic& list) {
    if (palette_mode == 2) return;
    DrawFlag(flag, list);
  });
}

void DrawCorpseObject(const simulation::TCorpse& corpse, TRegPicPair& lists, uint8_t palette_mode) {
  Protocol(lists.current, lists.previous, &corpse, " mrtvola", palette_mode, 0, 1, 0, false, [&](TRegPic& list) {
    if (palette_mode == 2 || !PointAreaOnScreen(TPoint{corpse.px, corpse.py}, 200, 200, 200, 200)) return;
    DrawCorpse(corpse, list);
  });
}

void DrawEnvObject(simulation::tenvelement& element, uint8_t palette_mode) {
  Protocol(element.regpic1, element.regpic2, &element, "prekazka", palette_mode, 0, 0, 0, false, [&](TRegPic& list) {
    if (!PointAreaOnScreen(PixelOf(element.x, element.y), 300, 500, 300, 300)) return;
    DrawEnvPictures(element, list);
  });
}

}  // namespace map
