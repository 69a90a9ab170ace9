/*
 * Turns a vehicle's present state into a list of registered pictures. DrawVehicleEntry prepares
 * the picture sets, works out the screen point and sends a vehicle near the view to the drawer for
 * its type. DrawVehicle and DrawBehemoth choose the body frame, read the marker points of that
 * picture, hang the parts on them and leave the weapon to DrawWeapon. The vehicle record carries
 * data between these steps: draw_flag must hold the body direction before DrawWeapon reads it, and
 * the missile fields come out as the projectile's origin. The frame rules in the middle depend
 * just on their arguments, while jolts and recoil come from tables that DrawVehicleEntry fills on
 * first use.
 */
#include "map/drawers/vehicle_drawer.h"

#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/animal_drawer.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/object_drawing.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"
#include "map/view/picture_registration.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/movement_setup.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/object_predicates.h"
#include "session/synchronised/session_values.h"
#include "map/drawers/drawers_state.h"

namespace map {

using simulation::PQMUnit;
using simulation::RoundRatio;
using simulation::TMoveEnds;
using simulation::TQMVehicle;


namespace {

constexpr char kVehicleDrawerUnit[] = "U_objdraw_auto";
constexpr int32_t kBaseDepth = 34;

// The tables' state and the objects (by serial) whose failure was logged already,
// in the drawers' owner record.
bool& tables_ready = DrawersState.VehicleTablesReady;
std::set<uint32_t>& logged_failures = DrawersState.VehicleFailures;

int32_t VehicleTick() { return session::SessionValues.current_tick; }
int32_t FrameCounter() { return MapViewData.MapViewState.view_frame_counter; }
// The remainder is brought into 0..m-1 for negative a as well: Mod(-1, 36) is 35, where plain %
// would give -1 and point before the first frame.
int32_t Mod(int32_t a, int32_t m) { return ((a % m) + m) % m; }
// At least 1, because the callers divide by it.
int32_t Duration(const simulation::TQMUnit& o) { return o.activity_duration > 0 ? o.activity_duration : 1; }

// The picture of a frame, which must lie in the set; a missing or unloaded set gives nil.
const graphics::TPic* CheckedPic(const graphics::TPicSet* set, int32_t frame) {
  // Tested before the range check, so a set that is absent passes quietly while a frame number
  // outside a loaded set goes to RangeChecked. Frames count from 1.
  if (set == nullptr || !set->loaded) return nullptr;
  foundation::RangeChecked(frame, 1, set->Count());
  return set->GetPic(frame);
}

// Registers a frame after checking it against the set; nothing for a missing set,
// nor for a picture in palette colours without a palette (it could not be painted).
void Register(TRegPic* list, int32_t x, int32_t y, int32_t depth, const graphics::TPicSet* set, int32_t frame,
              const uint16_t* palette) {
  if (CheckedPic(set, frame) == nullptr) return;
  if (palette == nullptr && set->type != 'S' && set->type != 'A') return;
  list->RegisterPicture(x, y, depth, set, frame, palette);
}

// The marker points of a picture: `pairs` two-word points skipped (the offset pair
// among them), then `count` triples; past the list every value is 0.
template <size_t N>
std::array<TMarkerPoint, N> Markers(const graphics::TPic* pic, int32_t pairs, size_t skip_triples = 0) {
  std::array<TMarkerPoint, N> points{};
  if (pic == nullptr) return points;
  graphics::MarkerCursor cursor = pic->GetKulicky();
  int32_t a = 0, b = 0, c = 0;
  for (int32_t i = 0; i < pairs; ++i) graphics::NextPoint(cursor, a, b);
  for (size_t i = 0; i < skip_triples; ++i) graphics::NextPoint3(cursor, a, b, c);
  // The middle value of a triple is the height, so the order of the arguments here matters: x,
  // height, y.
  for (TMarkerPoint& p : points) graphics::NextPoint3(cursor, p.x, p.height, p.y);
  return points;
}

const simulation::tdefchassis& Chassis(int32_t chassis) {
  return simulation::Definitions.def_vehicles.chassis[static_cast<size_t>(foundation::RangeChecked(chassis, 1, 100))];
}
const simulation::tdefweapon& Weapon(int32_t weapon) {
  return simulation::Definitions.def_vehicles.weapons[static_cast<size_t>(foundation::RangeChecked(weapon, 1, 200))];
}

// The wheel set of a wheel kind (loaded with the vehicle's sets).
const graphics::TGrSlot& WheelSlot(int32_t kind) {
  return graphics::GraphicsSets.parts[static_cast<size_t>(foundation::RangeChecked(kind, 1, 50))];
}

// The vehicle's picture sets and palettes, made the first time it is drawn.
void PrepareVehicleGraphics(TQMVehicle& v) {
  // The steps test for an empty slot or a null palette first, so calling this for each drawn frame
  // costs little once the graphics exist.
  const int32_t ch = foundation::RangeChecked(v.chassis, 1, 100);
  if (graphics::GraphicsSets.chassis[static_cast<size_t>(ch)].Empty()) graphics::priprav_grafiku_vozidla(&v);
  // Weapon 0 means none and must be ruled out before Weapon(), whose range starts at 1. Weapons
  // that modify the chassis are left out here because their pictures come from weapon_chassis, not
  // from this table.
  if (v.weapon != 0 && Weapon(v.weapon).modify_chassis == 0 && graphics::GraphicsSets.weapons[v.weapon].Empty()) {
    graphics::priprav_grafiku_zbrane(v.weapon);
  }
  if (v.chassis_palette == nullptr) graphics::priprav_paletu_pro_vozidlo(&v);
}

void LogMarker(const std::string& what, const graphics::TPicSet* set, int32_t frame) {
  foundation::WriteLog(13, what + (set != nullptr ? set->set_name : std::string()) + " pic:" + std::to_string(frame));
}

// The vehicle's body direction (written to the record) and its screen point.
struct TBodyPlace {
  int32_t direction = 0;
  int32_t x = 0, y = 0;
};

// The movement kind whose attack stages (act_weapon_prepare, act_weapon_fire_wait)
// move half a hex each. Chassis movement types are 1..8, so no vehicle has it and
// the rule stays as the movement was written.
constexpr int32_t kHalfStepMovement = 12;

// Finds direction and point from the progress faze / duration between the two move ends and stores
// both in the record. DrawWeapon later takes the body direction from draw_flag, so this must run
// before it.
TBodyPlace PlaceBody(TQMVehicle& v, const TMoveEnds& ends, bool half_moves) {
  TBodyPlace place;
  const int32_t d = Duration(v);
  if (v.activity != simulation::act_none) {
    place.direction = VehicleBodyDirection(ends.from_dir, ends.to_dir, v.faze, d);
    int64_t num = v.faze, den = d;
    if (half_moves && v.movement_type == kHalfStepMovement &&
        (v.activity == simulation::act_weapon_prepare || v.activity == simulation::act_weapon_fire_wait)) {
      // Two stages share one move: with a duration of 10, faze 4 gives 4/20 in the first stage and
      // 14/20 in the second, so the second goes on where the first ended.
      num = v.activity == simulation::act_weapon_prepare ? v.faze : v.faze + d;
      den = 2 * static_cast<int64_t>(d);
    }
    const TPoint at = simulation::MoveEndsPoint(ends, num, den);
    place.x = at.x;
    place.y = at.y;
  } else {
    // A heading 0..5 becomes one of 36 directions, six apart: heading 2 is direction 12.
    place.direction = Mod(ends.from_dir * 6, 36);
    place.x = ends.from_point.x;
    place.y = ends.from_point.y;
  }
  v.draw_flag = static_cast<uint8_t>(place.direction);
  v.draw_x = place.x;
  v.draw_y = place.y;
  return place;
}

// faze must lie in 1..duration during an activity; false when nothing is drawn.
bool CheckFaze(const TQMVehicle& v) {
  if (v.activity == simulation::act_none) return true;
  // Faze 0 is an activity that has not begun to advance. It is left undrawn without a complaint,
  // unlike a faze past the duration, which fails the assertion.
  if (v.faze == 0) return false;
  QUEL_ASSERT(v.activity_duration >= 1 && v.faze >= 1 && v.faze <= v.activity_duration,
              "objdraw_auto - faze " + std::to_string(v.faze) + " not in [1.." +
                  std::to_string(v.activity_duration) + "]",
              kVehicleDrawerUnit);
  return true;
}

// The engine or control frame by its animation mode; 0 when not drawn. Each mode
// needs a set of exactly its number of pictures (72 a phase); the engine's mode 1
// draws whatever the set holds.
int32_t AnimatedPartFrame(int32_t mode, int32_t period, int32_t clock, int32_t frame_b, int32_t count, bool control,
                          std::string_view what) {
  // The clock is cut into periods, and the period number picks the phase. With period 5 and clock
  // 12 the phase is 2, so mode 3 gives frame_b + 144 and mode 2 gives frame_b. A period of 0 or
  // less counts as 1 to keep the division valid.
  const int32_t phase = clock / (period > 0 ? period : 1);
  switch (mode) {
    case 1: return !control || count == 72 ? frame_b : 0;
    case 2: return count == 144 ? frame_b + 72 * Mod(phase, 2) : 0;
    case 3: return count == 216 ? frame_b + 72 * Mod(phase, 3) : 0;
    default:
      QUEL_ASSERT(false, std::string(what) + " - unknown animation mode " + std::to_string(mode), kVehicleDrawerUnit);
  }
  return 0;
}

bool IsMovingActivity(int32_t activity) {
  // Relies on the step and turn activities being numbered in one unbroken range. The result drives
  // both the wheels that spin by frame counter and the vehicle sound, so a change here affects
  // both.
  return (activity >= simulation::act_step_fwd_left && activity <= simulation::act_turn_right) ||
         activity == simulation::act_switch_mode || activity == simulation::act_weapon_prepare ||
         activity == simulation::act_weapon_fire_wait;
}

}  // namespace

// --- Tables ---------------------------------------------------------------------------------

void InitVehicleDrawTables() {
  // One value is carried through the whole jolt table and a few of its bits are flipped per entry.
  // Neighbouring entries therefore resemble each other, and a vehicle moving along the table rocks
  // instead of flickering.
  int32_t a = foundation::RandStream17(256);
  for (uint8_t& entry : DrawersState.JoltTable) {
    for (int32_t bit : {1, 2, 4, 8, 16, 32}) {
      if (foundation::RandStream17(100) < 15) a ^= bit;
    }
    for (int32_t bit : {64, 128}) {
      if (foundation::RandStream17(100) < 10) a ^= bit;
    }
    entry = static_cast<uint8_t>(a);
  }
  for (int32_t r = 1; r <= 2; ++r) {
    for (int32_t i = 0; i < 36; ++i) {
      // Ten degrees per direction, with direction 0 at 30 degrees. For r = 2, direction 0 gives
      // (-1, 2) and direction 6, at 90 degrees, gives (-2, 0). DrawWeapon uses row 2, indexed by
      // the weapon's direction.
      const double theta = (i + 3) * 10 * 3.14159265358979323846 / 180;
      DrawersState.RecoilTable[static_cast<size_t>(r)][static_cast<size_t>(i)] = {
          -static_cast<int32_t>(foundation::Round(r * std::sin(theta))),
          static_cast<int32_t>(foundation::Round(r * std::cos(theta)))};
    }
  }
  tables_ready = true;
}

void ResetVehicleDrawer() {
  DrawersState.JoltTable = {};
  DrawersState.RecoilTable = {};
  // Makes the next DrawVehicleEntry fill the tables again. Clearing the failures below lets a
  // vehicle that still fails be logged once more.
  tables_ready = false;
  logged_failures.clear();
}

// --- Rules ----------------------------------------------------------------------------------

int32_t VehicleBodyDirection(int32_t from_heading, int32_t to_heading, int32_t faze, int32_t duration) {
  // Works in 36 directions, six to a heading. Between headings 5 and 0 one end is raised by 36 so
  // that the turn takes the short way: from 5 to 0 it runs 30 to 36, is 33 halfway and wraps to 0
  // at the end. Without this the body would spin back through the other headings.
  int32_t s = from_heading * 6, t = to_heading * 6;
  if (from_heading == 5 && to_heading == 0) t += 36;
  if (from_heading == 0 && to_heading == 5) s += 36;
  const int32_t d = duration > 0 ? duration : 1;
  return Mod(s + (t - s) * faze / d, 36);
}

int32_t VehicleBodyFrame(int32_t direction, int32_t tilt) {
  if (direction % 6 != 0 || tilt == 0) return direction + 1;
  if (tilt > 0) return direction / 6 + 6 * tilt + 31;
  return direction / 6 - 6 * tilt + 49;
}

// The extra 1 splits the move into one more stage than there are tilt steps, and VehicleShownTilt
// takes it off again, so the two belong together. From 0 to 2 in 9 fazes this gives 1 at faze 3, 2
// at faze 6 and 3 at faze 9.
int32_t VehicleTiltAt(int32_t from_tilt, int32_t to_tilt, int32_t faze, int32_t duration) {
  const int32_t d = duration > 0 ? duration : 1;
  return from_tilt + (to_tilt - from_tilt + 1) * faze / d;
}

// Once the value has left the start it is one too high, so 1 is taken off: the values 1, 2, 3 of a
// climb from 0 to 2 are shown as 0, 1, 2.
int32_t VehicleShownTilt(int32_t tilt, int32_t from_tilt) { return tilt != from_tilt ? tilt - 1 : tilt; }

// A step makes nine phase changes, three rounds of the three wheel pictures. Going backwards the
// phase is mirrored, so the wheels turn the other way: at faze 5 of 9 it is 2 forwards and 0
// backwards. The factory and recycling moves make 27 or 36 changes instead of nine, and other
// activities stand at phase 0.
int32_t VehicleWheelPhase(int32_t activity, int32_t faze, int32_t duration, int32_t footprint) {
  const int32_t d = duration > 0 ? duration : 1;
  switch (activity) {
    case simulation::act_step_fwd_left:
    case simulation::act_step_fwd:
    case simulation::act_step_fwd_right:
    case simulation::act_anim:
    case simulation::act_weapon_prepare: return Mod(RoundRatio(9LL * faze, d), 3);
    case simulation::act_step_back_right:
    case simulation::act_step_back:
    case simulation::act_step_back_left:
    case simulation::act_weapon_fire_wait: return 2 - Mod(RoundRatio(9LL * faze, d), 3);
    case simulation::act_leave_factory:
    case simulation::act_recycle_enter: return Mod(RoundRatio((footprint == 3 ? 27LL : 36LL) * faze, d), 3);
    default: return 0;
  }
}

int32_t VehicleWheelFrame(int32_t wheel_class, int32_t direction, int32_t phase, int32_t frame_b, int32_t frame_h,
                          bool moving, int32_t frame_counter) {
  // Class 1 has 36 level frames per phase, so direction 35 at phase 2 is frame 108. Class 2 also
  // has tilted ones and needs 72 per phase. Class 3 takes the folding frame worked out by
  // DrawVehicle, and class 4 spins by the frame counter, whatever the faze. The caller skips a
  // wheel with frame 0.
  switch (wheel_class) {
    case 1: return direction + 1 + 36 * phase;
    case 2: return frame_b + 72 * phase;
    case 3: return frame_h;
    case 4: return moving ? frame_b + 72 * Mod(frame_counter, 3) : frame_b;
    default: return 0;
  }
}

int32_t WeaponFlashFrame(int32_t flash_type, int32_t s, int32_t aim, int32_t frame_counter) {
  QUEL_ASSERT(aim >= 0 && aim <= 35, "DrawWeaponFlash: aim " + std::to_string(aim), kVehicleDrawerUnit);
  // Here s is the object's attack counter, and 0 means no flash. Type 1 blinks, two frames dark
  // and two lit. Types 2 and 4 run through three groups of 36 pictures: with aim 10, s = 2 gives
  // 47, s = 5 gives 11 and s = 11 gives 83. Types 3 and 5 flash while the counter is negative, and
  // type 6 ignores the aim and plays pictures 1 to 6.
  switch (flash_type) {
    case 1: return s >= 1 && Mod(frame_counter / 2, 2) == 1 ? aim + 1 : 0;
    case 2:
    case 4:
      if ((s >= 1 && s <= 3) || (s >= 7 && s <= 9)) return aim + 37;
      if (s >= 4 && s <= 6) return aim + 1;
      if (s >= 10 && s <= 12) return aim + 73;
      return 0;
    case 3: return s >= -30 && s <= -28 ? aim + 1 : 0;
    case 5: return s >= -10 && s <= -8 ? aim + 1 : 0;
    case 6: return s >= 1 && s <= 6 ? s : 0;
    default: return 0;
  }
}

TWeaponPose WeaponPose(int32_t rotate_type, bool building, int32_t body_direction, int32_t aim, int32_t offset,
                       int32_t b, bool operable, int32_t tick) {
  TWeaponPose pose;
  switch (rotate_type) {
    case 1:
      pose.direction = body_direction;
      pose.frame = b;
      break;
    case 2:
      // A turret's aim is relative to the hull on a vehicle but absolute on a building.
      pose.direction = building ? aim : Mod(body_direction + aim, 36);
      // From body frame 37 on the hull is tilted, and consecutive hull frames lie five weapon
      // frames apart: b = 37 gives 39 + aim, b = 38 gives 44 + aim.
      pose.frame = !building && b >= 37 ? 5 * b + aim - 146 : pose.direction + 1;
      break;
    case 3: {
      pose.direction = Mod(offset + aim, 36);
      if (b < 37) {
        pose.frame = pose.direction + 1;
      } else {
        int32_t s = (b - 37) % 6;
        // b is taken apart again into heading s and tilt size g. A negative tilt is the same slope
        // seen from the opposite heading, hence the 3 added. For b = 61, heading 0 with tilt -2, s
        // is 3 and g is 2, so the frame is direction + 181. Tilts of size 1 use the level
        // pictures.
        if (b > 54) s = (s + 3) % 6;
        const int32_t g = (b - 37) % 18 / 6 + 1;
        pose.frame = g == 1 ? pose.direction + 1 : pose.direction + 36 * s + 73;
      }
      break;
    }
    case 4:
      pose.direction = offset != 0 ? Mod(offset + aim, 36) : aim;
      pose.frame = pose.direction + 1;
      break;
    case 7:
      pose.direction = aim;
      // Turns by one picture every two ticks whatever the aim, and stands at picture 1 while
      // nobody works it.
      pose.frame = operable ? Mod(tick / 2, 36) + 1 : 1;
      break;
    default: break;
  }
  return pose;
}

int32_t WeaponDischargeStep(int32_t discharge, int32_t frame_counter) {
  switch (discharge) {
    case 1: return Mod(frame_counter, 2) == 1 ? 216 : 0;
    // Whole blocks of 216 frames are added, so aim and tilt stay as WeaponPose chose them. The
    // counter values 0, 1, 2 give 216, 432, 0.
    case 2: return Mod(frame_counter, 3) == 0 ? 216 : Mod(frame_counter, 3) == 1 ? 432 : 0;
    case 3: return 0;
    default: QUEL_ASSERT(false, "objdraw_zbran - unknown DISCHARGE " + std::to_string(discharge), kVehicleDrawerUnit);
  }
  return 0;
}

// False in three cases: an empty bunker, a manual vehicle without a driver and a remote one
// without a remote driver. Other objects count as operable. WeaponPose uses the answer just for
// rotate type 7.
bool WeaponOperable(PQMUnit object) {
  if (object == nullptr) return false;
  if (object->kind == simulation::kKindBuilding) {
    const auto* b = static_cast<const simulation::TQMBuilding*>(object);
    return !(simulation::building_kind(b->druh) == simulation::kBuildingBunker && b->occupant_count == 0);
  }
  if (object->kind == simulation::kKindVehicle) {
    const auto* v = static_cast<const TQMVehicle*>(object);
    if (v->control == simulation::kControlManual) return v->driver.get() != nullptr;
    if (v->control == simulation::kControlRemote) return v->remote_driver.get() != nullptr;
  }
  return true;
}

// --- Movement -----------------------------------------------------------------------------------

void InterpolateVehiclePoint(TQMVehicle* v) {
  // Gives DrawVehicleEntry a point to test against the view before any picture is chosen.
  // PlaceBody writes the same fields again for vehicles that are drawn.
  const TPoint at = simulation::MoveEndsPoint(FrameMoveEnds(*v), v->faze, v->activity_duration);
  v->draw_x = at.x;
  v->draw_y = at.y;
}

// --- The vehicle ------------------------------------------------------------------------------

void DrawVehicle(TQMVehicle* vp, TRegPic* list) {
  // The order matters: the body frame gives the marker points, the folding and hover steps then
  // shift x, y and depth, and the parts registered afterwards inherit the shift. The missile
  // fields are set just before the weapon, from the final position.
  TQMVehicle& v = *vp;
  if (!CheckFaze(v)) return;
  const int32_t ch = foundation::RangeChecked(v.chassis, 1, 100);
  const simulation::tdefchassis& def = Chassis(ch);
  graphics::TGrSlot& body_slot = graphics::GraphicsSets.chassis[static_cast<size_t>(ch)];
  const graphics::TPicSet* body = body_slot.set.get();
  const int32_t d = Duration(v);

  // Direction, position and tilt.
  const TMoveEnds ends = FrameMoveEnds(v);
  const TBodyPlace place = PlaceBody(v, ends, true);
  const int32_t dir = place.direction;
  int32_t x = place.x, y = place.y;
  const int32_t from_tilt = foundation::RangeChecked(ends.from_tilt, -3, 3);
  const int32_t to_tilt = foundation::RangeChecked(ends.to_tilt, -3, 3);
  int32_t shown = from_tilt;
  if (v.activity != simulation::act_none)
    shown = VehicleShownTilt(VehicleTiltAt(from_tilt, to_tilt, v.faze, d), from_tilt);
  const int32_t mt = v.movement_type;
  const bool jolts =
      (mt >= simulation::kMoveWheeled && mt <= simulation::kMoveHalfTracked) || mt == simulation::kMoveBehemoth;
  int32_t j = v.anim_frame;
  // A step moves ten entries along the jolt table: at faze 6 of 12 the index is 5 further on.
  if (jolts && simulation::is_step_activity(v.activity)) j += v.faze * 10 / d;
  const uint8_t jolt = DrawersState.JoltTable[static_cast<size_t>(Mod(j, 256))];
  if (mt == simulation::kMoveWheeled && (jolt & 64) != 0 && shown < 3) ++shown;
  // Outside -3..3 the frame would fall into another tilt's group: tilt 4 at direction 0 would give
  // 55, the picture of tilt -1.
  shown = shown < -3 ? -3 : shown > 3 ? 3 : shown;
  v.lean[2] = static_cast<int8_t>(shown);

  const int32_t frame_a = VehicleBodyFrame(dir, shown);
  // The body follows the tilt now shown, while wheels, engine and control use the tilt at the end
  // of the move. Early in a move from tilt 0 to 1 at direction 0, frame_a is 1 and frame_b already
  // 37.
  const int32_t frame_b = VehicleBodyFrame(dir, to_tilt);
  const graphics::TPic* body_pic = CheckedPic(body, frame_a);
  if (body_pic == nullptr) return;  // no body pictures: nothing to place the parts on

  // Markers: 1 not used, 2 the weapon mount, 3..8 the wheel points, 9 the head.
  std::array<TMarkerPoint, 9> m = Markers<9>(body_pic, 1);
  TMarkerPoint& mount = m[1];
  TMarkerPoint& head = m[8];

  const int32_t phase = VehicleWheelPhase(v.activity, v.faze, d, v.footprint);
  if ((v.activity == simulation::act_build_work || v.activity == simulation::act_repair_building) && v.weapon != 0 &&
      simulation::base_weapon(v.weapon) == simulation::kWeaponAmericanCrane) {
    // A swing back and forth over 80 ticks: u climbs from 0 to 20 and returns, so tick 50 gives u0
    // = 25 and u = 15. The mount moves right and up by u, and the crane hung on it goes along.
    const int32_t u0 = Mod(VehicleTick() / 2, 40), u = u0 <= 20 ? u0 : 40 - u0;
    mount.x += u;
    mount.y -= u;
  }
  if (jolts) {
    for (int32_t k = 0; k < 6; ++k) {
      // Bits 0 to 5 lift wheel points 1 to 6 by one pixel. The body itself stays, so the wheels
      // seem to work on their own.
      if ((jolt & (1 << k)) != 0) m[static_cast<size_t>(k + 2)].y -= 1;
    }
  }

  // Folding pieces (movement types 5 and 6): the special wheel frame H.
  int32_t frame_h = frame_b;
  const int32_t wheel_count = foundation::RangeChecked(def.wheel_count, 0, 6);
  int32_t depth = kBaseDepth;
  if (mt == simulation::kMoveSpecialWheels || mt == simulation::kMoveSpecialTracks) {
    int32_t f = mt == simulation::kMoveSpecialWheels ? 6 : 1;
    if (v.activity == simulation::act_switch_mode) {
      // The wheeled type runs this sequence upwards and the tracked type downwards: at faze 6 of
      // 14 they get 3 and 4. The clamp keeps both within the folding stages 2 to 5.
      f = mt == simulation::kMoveSpecialWheels ? RoundRatio(7LL * v.faze, d) : RoundRatio(7LL * (d - v.faze), d);
      f = f < 2 ? 2 : f > 5 ? 5 : f;
    }
    // Six wheel phases per move, and the modulo brings the last faze back to phase 0 instead of a
    // seventh. Driving forwards adds 36 * turn and backwards 36 * (5 - turn), which reverses the
    // spin.
    const int32_t turn = RoundRatio(6LL * v.faze, d) % 6;
    switch (f) {
      case 2: frame_h = frame_b; break;
      case 3: frame_h = frame_b + 216; break;
      case 4: frame_h = frame_b + 288; break;
      case 5: frame_h = dir + 361; break;
      case 6:
        frame_h = dir + 361;
        if ((v.activity >= simulation::act_step_fwd_left && v.activity <= simulation::act_step_fwd_right) ||
            v.activity == simulation::act_weapon_prepare)
          frame_h += 36 * turn;
        if ((v.activity >= simulation::act_step_back_right && v.activity <= simulation::act_step_back_left) ||
            v.activity == simulation::act_weapon_fire_wait)
          frame_h += 36 * (5 - turn);
        break;
      default: frame_h = phase * 72 + frame_b; break;
    }
    if (wheel_count >= 1) {
      const graphics::TGrSlot& first = WheelSlot(def.wheel_list[1]);
      // The body is shifted by how far the first wheel's marker moves between its ordinary and its
      // folding frame. A wheel drawn with frame_h subtracts the same marker again below, so the
      // first wheel keeps its place while the body and its parts move.
      const TMarkerPoint ph = Markers<1>(CheckedPic(first.set.get(), frame_h), 1)[0];
      const TMarkerPoint pb = Markers<1>(CheckedPic(first.set.get(), frame_b), 1)[0];
      x += ph.x - pb.x;
      y += ph.y - pb.y;
      depth += ph.height - pb.height;
    }
  }

  // Hover (movement type 7): the body rises above its shadow.
  bool shadow_done = false;
  const int32_t hover = v.draw_state[1];
  if (mt == simulation::kMoveHover) {
    // The full rise is 16 pixels. Waking climbs to it, resting sinks from it, and at a standstill
    // a sine adds up to 2 either way: hover 20 gives 18.
    int32_t e = 16;
    if (hover < 1) {
      e = 0;
    } else if (v.activity == simulation::act_wake) {
      e = RoundRatio(16LL * v.faze, d);
    } else if (v.activity == simulation::act_rest) {
      e = RoundRatio(16LL * (d - v.faze), d);
    } else if (v.activity == simulation::act_none || v.activity == simulation::act_wait) {
      e = static_cast<int32_t>(foundation::Round(2 * std::sin(hover / 40.0 * 3.14159265358979323846))) + 16;
    }
    // Registered before y is changed, so the shadow stays on the ground and just slides aside as
    // the body climbs: a rise of 16 puts it 5 right and 2 up.
    Register(list, x + RoundRatio(3LL * e, 10), y + RoundRatio(-1LL * e, 10), depth + 2 + RoundRatio(3LL * e, 2),
             body_slot.shadow.get(), frame_a, nullptr);
    shadow_done = true;
    y -= e;
    depth += e / 2;
  }
  if (!shadow_done) Register(list, x, y, depth + 2, body_slot.shadow.get(), frame_a, nullptr);

  // Wheels.
  const bool moving = IsMovingActivity(v.activity) || (mt == simulation::kMoveHover && hover > 0);
  for (int32_t i = 1; i <= wheel_count; ++i) {
    // Wheel i has its point at index i + 1, because indices 0 and 1 hold the unused marker and the
    // weapon mount.
    const TMarkerPoint& p = m[static_cast<size_t>(i + 1)];
    if (p.Missing()) LogMarker("kulicka pro kolecka: ", body, frame_a);
    const int32_t kind = def.wheel_list[static_cast<size_t>(i)];
    const graphics::TGrSlot& wheel = WheelSlot(kind);
    const int32_t wheel_class = simulation::Definitions.def_vehicles.wheels[static_cast<size_t>(kind)].kind;
    const int32_t frame = VehicleWheelFrame(wheel_class, dir, phase, frame_b, frame_h, moving, FrameCounter());
    if (frame == 0 || wheel.set == nullptr || !wheel.set->loaded) continue;
    const TMarkerPoint o = Markers<1>(CheckedPic(wheel.set.get(), frame), 1)[0];
    if (o.Missing()) LogMarker("kulicka kolecka: ", wheel.set.get(), frame - 1);
    // The wheel's own marker is laid on the body's wheel point, in height too. A missing marker is
    // logged but does not stop the wheel from being drawn.
    Register(list, x + p.x - o.x, y + p.y - o.y, depth + p.height - o.height, wheel.set.get(), frame, wheel.palette);
  }

  // Body.
  Register(list, x, y, depth, body, frame_a, v.chassis_palette);

  // Driver's head.
  if (v.control == simulation::kControlManual) {
    if (const PQMUnit driver = v.driver.get(); driver != nullptr && driver->kind == simulation::kKindPerson) {
      const auto* person = static_cast<const simulation::TQMHuman*>(driver);
      if (head.Missing()) LogMarker("kulicka pro hlavicku: ", body, frame_a);
      const int32_t sex = foundation::RangeChecked(person->sex, 1, 2);
      const int32_t face = foundation::RangeChecked(person->face_kind, 1, 9);
      const graphics::TGrSlot& heads = graphics::GraphicsSets.heads[static_cast<size_t>(sex)][static_cast<size_t>(face)];
      // Heads have a picture per direction and none for tilts, so dir + 1 is used. The slope still
      // counts through the marker, which comes from the tilted body picture.
      Register(list, x + head.x, y + head.y, depth + head.height, heads.set.get(), dir + 1, person->head_palette);
    }
  }

  // Engine.
  QUEL_ASSERT(v.motor >= simulation::kEngineCombustion && v.motor <= simulation::kEngineSiberite,
              "objdraw_auto - obj.motor not in [1..maxengines]", kVehicleDrawerUnit);
  {
    const graphics::TGrSlot& slot = graphics::GraphicsSets.engines[static_cast<size_t>(ch)][v.motor];
    if (slot.set != nullptr && slot.set->loaded) {
      int32_t frame = 0;
      // A solar engine under a cargo bay on chassis 2 and 3 has a frame of its own.
      if ((ch == 2 || ch == 3) && v.weapon == simulation::kWeaponAmericanCargoBay &&
          v.motor == simulation::kEngineSolar) {
        frame = frame_b + 72;
      } else {
        // The vehicle's number is added to the clock so that vehicles standing together do not run
        // their engines in step.
        frame = AnimatedPartFrame(def.anim_offsets[1][v.motor], def.anim_offsets[2][v.motor],
                                  VehicleTick() + v.cislo + v.motor, frame_b, slot.set->Count(), false,
                                  "objdraw_auto engine");
      }
      // The engine takes the weapon's colours; a vehicle without a weapon its own.
      const uint16_t* palette = v.weapon_palette != nullptr ? v.weapon_palette : v.engine_palette;
      if (frame != 0) Register(list, x, y, depth, slot.set.get(), frame, palette);
    }
  }

  // Control.
  {
    const int32_t co = foundation::RangeChecked(v.control, 1, 5);
    const int32_t slot_index = co == simulation::kControlRemote && v.vehicle_type == simulation::kVehicleBehemoth ? 1 : co;
    const graphics::TGrSlot& slot = graphics::GraphicsSets.controls[static_cast<size_t>(ch)][static_cast<size_t>(slot_index)];
    if (slot.set != nullptr && slot.set->loaded) {
      // The control's entries follow the engine's in the same two rows, so control 1 is at index
      // 4.
      const int32_t mode = def.anim_offsets[1][static_cast<size_t>(3 + co)];
      const int32_t period = def.anim_offsets[2][static_cast<size_t>(3 + co)];
      const int32_t clock = VehicleTick() + v.cislo + ch;
      const int32_t count = slot.set->Count();
      int32_t frame = 0;
      if (mode == 36) {
        if (count == 36) {
          const PQMUnit controller = v.remote_driver.get();
          // With control 2 the picture turns only while a link operator is connected; otherwise it
          // rests at frame 1.
          if (co == 2 && (controller == nullptr || !simulation::is_link_operator(controller))) {
            frame = 1;
          } else {
            // Gives 1..36, falling as the clock rises: period 5, clock 52 and direction 6 give 36
            // - 16 = 20.
            frame = 36 - Mod(clock / (period > 0 ? period : 1) + dir, 36);
          }
        }
      } else {
        frame = AnimatedPartFrame(mode, period, clock, frame_b, count, true, "objdraw_auto control");
      }
      if (frame != 0) Register(list, x, y, depth, slot.set.get(), frame, v.control_palette);
    }
  }

  // Projectile origin, flag and weapon.
  v.missile_x = x + mount.x;
  v.missile_y = y + mount.y;
  v.missile_height = mount.height + depth;
  if (v.kirsa_flag != 0) {
    Register(list, x, y, depth, graphics::GraphicsSets.flag_kirsa.set.get(), dir + 1, graphics::GraphicsSets.flag_kirsa.palette);
  }
  if (v.weapon == 0) return;
  const simulation::tdefweapon& weapon = Weapon(v.weapon);
  if (weapon.modify_chassis != 0) {
    const graphics::TGrSlot& slot = graphics::GraphicsSets.weapon_chassis[v.weapon][static_cast<size_t>(ch)];
    Register(list, x + mount.x, y + mount.y, depth + mount.height, slot.set.get(), frame_b, v.weapon_palette);
    return;
  }
  if (mount.Missing()) LogMarker("kulicka pro zbran: ", body, frame_a);
  // The weapon gets frame_a, not frame_b, so that it leans with the body as shown at this moment.
  DrawWeapon(list, x + mount.x, y + mount.y, 0, v.weapon_palette, frame_a, ch, v.weapon, &v, depth + mount.height);
}

void DrawBehemoth(TQMVehicle* vp, TRegPic* list) {
  TQMVehicle& v = *vp;
  QUEL_ASSERT(v.dir <= 5, "objdraw_behemoth - heading " + std::to_string(v.dir), kVehicleDrawerUnit);
  if (!CheckFaze(v)) return;
  const int32_t ch = foundation::RangeChecked(v.chassis, 1, 100);
  const graphics::TGrSlot& body_slot = graphics::GraphicsSets.chassis[static_cast<size_t>(ch)];
  TBodyPlace place;
  // Frames here are the 36 directions without tilt. At rest the point comes from the hex itself,
  // and the record is filled by hand because PlaceBody is not called.
  if (v.activity != simulation::act_none) {
    place = PlaceBody(v, FrameMoveEnds(v), false);
  } else {
    const TPoint p = hex_screen_point(v.x, v.y);
    place = {v.dir * 6, p.x, p.y};
    v.draw_flag = static_cast<uint8_t>(place.direction);
    v.draw_x = p.x;
    v.draw_y = p.y;
  }
  const int32_t dir = place.direction, frame = dir + 1;
  // While spawning the body rises from 0 to 5 pixels: faze 3 of 10 gives 1. The shadow does not
  // take part, and the lift goes into both y and depth.
  const int32_t h = v.activity == simulation::act_spawned ? v.faze * 5 / Duration(v) : 5;
  const graphics::TPic* body_pic = CheckedPic(body_slot.set.get(), frame);
  if (body_pic == nullptr) return;
  Register(list, place.x, place.y, 34, body_slot.shadow.get(), frame, nullptr);
  const int32_t x = place.x, y = place.y - h, depth = h + 32;
  Register(list, x, y, depth, body_slot.set.get(), frame, v.chassis_palette);

  const std::array<TMarkerPoint, 7> mounts = Markers<7>(body_pic, 1);
  v.missile_x = x + mounts[0].x;
  v.missile_y = y + mounts[0].y;
  v.missile_height = depth + mounts[0].height;
  DrawWeapon(list, x + mounts[0].x, y + mounts[0].y, 0, v.weapon_palette, frame, ch, v.weapon, &v,
             depth + mounts[0].height);
  // Sub-weapon n sits at mount kMount[n] (0: the body point itself).
  static constexpr std::array<int32_t, 9> kMount{0, 2, 3, 4, 5, 7, 6, 0, 0};
  for (size_t n = 1; n <= 8; ++n) {
    const PQMUnit part_object = v.parts[n].get();
    if (part_object == nullptr || part_object->kind != simulation::kKindVehicle) continue;
    auto* part = static_cast<TQMVehicle*>(part_object);
    const int32_t part_dir = Mod(dir + part->specs_values[0], 36);
    // Set before the weapon test, so an unarmed part also has its direction. DrawWeapon reads it
    // as the part's body direction and gets the same value as offset for the rotate types that use
    // one. A body at 30 with an offset of 12 gives 6.
    part->draw_flag = static_cast<uint8_t>(part_dir);
    // Mounts are numbered from 1 and the array from 0: sub-weapon 5 has mount 7 and takes
    // mounts[6].
    const TMarkerPoint at = kMount[n] == 0 ? TMarkerPoint{} : mounts[static_cast<size_t>(kMount[n] - 1)];
    if (part->weapon == 0) continue;
    DrawWeapon(list, x + at.x, y + at.y, part_dir, part->weapon_palette, frame, ch, part->weapon, part,
               depth + at.height);
  }
}

// --- The weapon --------------------------------------------------------------------------------

void DrawWeapon(TRegPic* list, int32_t x, int32_t y, int32_t offset, const uint16_t* palette, int32_t b,
                int32_t chassis, int32_t w, PQMUnit object, int32_t d) {
  // Set ahead of the returns below, so the tick is stamped even when no weapon picture follows.
  object->missile_tick = VehicleTick();
  if (w < 2) return;
  const simulation::tdefweapon& weapon = Weapon(w);
  const bool building = object->kind == simulation::kKindBuilding;
  // A vehicle's draw_flag must already hold this frame's direction, while a building takes its
  // fixed heading.
  const int32_t body_direction = building ? Mod(object->dir * 6, 36) : object->draw_flag;
  const int32_t aim = Mod(object->turret_dir, 36);
  const int32_t shots = object->attack_a;
  TWeaponPose pose = WeaponPose(weapon.rotate_type, building, body_direction, aim, offset, b, WeaponOperable(object),
                                VehicleTick());
  if (pose.frame < 0) return;
  if (weapon.rotate_type == 2 && shots != 0) pose.frame += WeaponDischargeStep(weapon.discharge, FrameCounter());

  if (weapon.modify_chassis != 0) {
    const int32_t ch = foundation::RangeChecked(chassis, 1, 100);
    const graphics::TGrSlot& slot = graphics::GraphicsSets.weapon_chassis[static_cast<size_t>(w)][static_cast<size_t>(ch)];
    Register(list, x, y, d, slot.set.get(), b, palette);
    return;
  }
  const graphics::TGrSlot& slot = graphics::GraphicsSets.weapons[static_cast<size_t>(w)];
  const graphics::TPicSet* set = slot.set.get();
  if (set == nullptr || !set->loaded) return;

  const int32_t base = simulation::base_weapon(w);
  if (base == simulation::kWeaponAmericanCrane) {
    // Moved before the markers are added, so the crane's missile point shifts together with its
    // picture.
    y += 40;
    d -= 40;
  }
  if (base == simulation::kWeaponTimeLapser) {
    QUEL_ASSERT(weapon.rotate_type == 1, "sprav si konstantu!", kVehicleDrawerUnit);
    // Three phases of 72 frames, eight ticks each: tick 20 adds 144. This rests on rotate type 1,
    // where the frame is the body frame itself.
    pose.frame += 72 * Mod(VehicleTick() / 8, 3);
  }
  const graphics::TPic* pic = CheckedPic(set, pose.frame);
  const std::array<TMarkerPoint, 2> m = Markers<2>(pic, 1);

  if (base == 8 || base == 48) {
    object->missile_x = x + m[0].x;
    object->missile_y = y + m[0].y;
    object->missile_height = d + m[0].height;
    Register(list, x, y, d, set, pose.frame, palette);
    if (object->activity == simulation::act_weapon_charge) {
      // For the first fifth of the charge the launch picture is steady, then two groups of six
      // alternate every four ticks. With a duration of 50 the change starts at faze 11.
      const int32_t e = object->faze * 5 > object->activity_duration ? Mod(VehicleTick() / 4, 2) : 0;
      const int32_t direction = building ? aim : body_direction;
      const graphics::TGrSlot* launch = graphics::projectile_set("projektil_srock_start.gma");
      if (launch != nullptr) {
        Register(list, x + m[1].x, y + m[1].y, -(d + m[1].height), launch->set.get(), direction / 6 + 6 * e + 1,
                 nullptr);
      }
    }
    return;
  }

  const int32_t barrels = weapon.attack.anim[1];
  const int32_t flash_type = weapon.attack.anim[2];
  const int32_t fire_set = weapon.attack.anim[3];
  const bool attack = weapon.has_attack != 0;
  const bool recoil = attack && barrels != 0 && flash_type == 2 && shots == 1;
  // The kick is applied to the weapon's picture alone. The missile point and the flash below leave
  // r out, so shots start from the unmoved barrel.
  const TRecoil r = recoil ? DrawersState.RecoilTable[2][static_cast<size_t>(pose.direction)] : TRecoil{};
  Register(list, x + r.dx, y + r.dy, d, set, pose.frame, palette);
  object->missile_x = x + m[0].x;
  object->missile_y = y + m[0].y;
  object->missile_height = d + m[0].height;

  if (!attack || barrels == 0 || shots == 0) return;
  const int32_t flash_frame = WeaponFlashFrame(flash_type, shots, pose.direction, FrameCounter());
  if (flash_frame == 0 || fire_set < 1 || fire_set > 10) return;
  const graphics::TGrSlot& fire = graphics::GraphicsSets.fires[static_cast<size_t>(fire_set)];
  auto flash = [&](const TMarkerPoint& p) {
    Register(list, x + p.x, y + p.y, d + p.height, fire.set.get(), flash_frame, fire.palette);
  };
  if (weapon.barrel_used == 0) {
    TMarkerPoint m1 = m[0], m2 = m[1];
    if (weapon.discharge == 3) {
      // The flash wanders over six markers, two ticks on each: tick 14 picks the second one.
      m1 = Markers<1>(pic, 1, static_cast<size_t>(Mod(VehicleTick() / 2, 6)))[0];
      m2 = TMarkerPoint{};
    }
    flash(m1);
    // A third barrel has no marker of its own here and flashes midway between the two: x values 4
    // and 10 give 7.
    if (barrels == 3) flash({(m1.x + m2.x) / 2, (m1.height + m2.height) / 2, (m1.y + m2.y) / 2});
    if (barrels >= 2) flash(m2);
  } else {
    // One flash per barrel in marker order; two markers lie between the second and
    // the third barrel's.
    graphics::MarkerCursor cursor = pic != nullptr ? pic->GetKulicky() : graphics::MarkerCursor{};
    int32_t a = 0, bb = 0, c = 0;
    // Steps over the offset pair in front of the triples. With four barrels the flashes then use
    // triples 1, 2, 5 and 6.
    graphics::NextPoint(cursor, a, bb);
    for (int32_t n = 1; n <= barrels; ++n) {
      if (n == 3) {
        graphics::NextPoint3(cursor, a, bb, c);
        graphics::NextPoint3(cursor, a, bb, c);
      }
      TMarkerPoint p;
      graphics::NextPoint3(cursor, p.x, p.height, p.y);
      flash(p);
    }
  }
}

// --- Entry points ---------------------------------------------------------------------------

void DrawVehicleEntry(PQMUnit object, uint8_t palette_mode) {
  // The order here is fixed: the list is opened, filled inside the try block and finished after
  // it, so a vehicle that fails still gets its list closed. The screen point has to be known
  // before the view test.
  if (!tables_ready) InitVehicleDrawTables();
  TRegPic* list = RegPicBegin(object->regpic1, object->regpic2, object, "clovek ", palette_mode, 0, 0, 1, 0);
  auto* v = static_cast<TQMVehicle*>(object);
  try {
    PrepareVehicleGraphics(*v);
    InterpolateVehiclePoint(v);
    // Called before the view test, so vehicles outside the view report their sound as well.
    if (MapDrawersHooks.anim_layer.vehicle_frame_sound)
      MapDrawersHooks.anim_layer.vehicle_frame_sound(v, IsMovingActivity(v->activity));
    const TRect view = foundation::GetViewRect();
    // The 400 pixels around the point leave room for parts and shadow that reach into the view
    // from outside.
    const bool on_screen = v->draw_x + 400 > view.Left && v->draw_x - 400 < view.Right &&
                           v->draw_y + 400 > view.Top && v->draw_y - 400 < view.Bottom;
    if (!on_screen) {
      // Nothing is drawn that could set the missile origin, so a vehicle firing from outside the
      // view uses its own point.
      v->missile_x = v->draw_x;
      v->missile_y = v->draw_y;
      v->missile_height = 52;
    } else if (v->vehicle_type == simulation::kVehicleMastodont) {
      DrawMount(v, list);
    } else if (v->vehicle_type == simulation::kVehicleBehemoth) {
      DrawBehemoth(v, list);
    } else {
      DrawVehicle(v, list);
    }
  } catch (const foundation::EQuelError& e) {
    // A broken vehicle is left out of this frame; the frame goes on.
    list->Clear();
    // insert reports true just for a serial not seen before, so a vehicle that fails in every
    // frame fills one log line, not thousands.
    if (logged_failures.insert(v->serial).second) {
      foundation::WriteLog(13, "vehicle " + std::to_string(v->cislo) + " not drawn: " + e.what());
    }
  }
  // Recoloured palettes change no registration, so the flag forces this one repaint.
  RegPicFinish(object->regpic1, object->regpic2, object->force_redraw);
  object->force_redraw = false;
  if (palette_mode == 2) object->regpic1->Clear();
}

}  // namespace map
