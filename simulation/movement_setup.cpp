/*
 * Turns the current activity of a person or vehicle into the two ends of its movement and stores
 * them in its record. PersonSetUp and VehicleSetUp work out the ends without changing anything,
 * and both the drawers' functions and the tick's functions call them. The tick runs from
 * TickMovementSetUp through PrepareObjectMove to PreparePersonMove or PrepareVehicleMove, which
 * store the ends, draw random looks and clear activity_changed. StoredMoveEnds reads a stored
 * movement back, MoveEndsPoint finds a point along it, and VehicleTilt supplies the lean at each
 * end.
 */
#include "simulation/movement_setup.h"

#include <array>
#include <set>
#include <string>

#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

// The objects (by serial) whose failed set-up was logged already, in the rules'
// local record.
std::set<uint32_t>& logged_failures = RulesLocal.logged_setup_failures;

// The offset depends on the heading alone, so it can be added to the coordinates of any hex.
// Wrapping first lets callers pass sums such as heading + 5.
int32_t Step(int32_t heading, bool column) {
  const size_t d = static_cast<size_t>(WrapHexDir(heading));
  return column ? HexDirCol[d] : HexDirRow[d];
}

// A set-up's end points with what the tick does besides storing them.
struct TSetUp {
  // The toggle and look wishes travel beside the ends because the pure functions must not act on
  // them; the tick's functions alone carry them out.
  TMoveEnds ends;
  bool toggle = false;  // the step toggle flips
  bool look = false;    // a new random look from stream 4
};

// The end points of hexes that must fit in 16 bits, with their screen points.
TMoveEnds Ends(int32_t fx, int32_t fy, int32_t tx, int32_t ty, int32_t from_dir, int32_t to_dir, int32_t activity) {
  // StoreMoveEnds narrows these four to int16_t, so a hex out of range has to fail here, before
  // anything is stored.
  for (const int32_t value : {fx, fy, tx, ty}) foundation::RangeChecked(value, -32768, 32767);
  TMoveEnds e;
  e.from_x = fx;
  e.from_y = fy;
  e.to_x = tx;
  e.to_y = ty;
  e.from_dir = from_dir;
  e.to_dir = to_dir;
  e.from_point = map::hex_screen_point(fx, fy);
  e.to_point = map::hex_screen_point(tx, ty);
  e.activity = activity;
  return e;
}

// The hex a person stands on for its movement: its carrier's when carried.
TPoint PersonHex(const TQMHuman& p) {
  if (const PQMUnit carrier = p.transport.get()) return {carrier->x, carrier->y};
  return {p.x, p.y};
}

// Starts from standing still, with both ends on the person's hex and heading, and lets the
// activity change just what moves. Nothing is written to the record, so a frame may call it at any
// time.
TSetUp PersonSetUp(const TQMHuman& p) {
  if (p.anim_state < 0) throw foundation::EQuelError("obj_typanim<0!");
  const TPoint at = PersonHex(p);
  const int32_t x = at.x, y = at.y;
  const int32_t h = map::WrapHexDir(p.dir);
  int32_t fx = x, fy = y, tx = x, ty = y, th = h;
  TSetUp s;
  const int32_t a = p.activity;
  switch (a) {
    case act_none:
    case act_wait:
    case act_anim:
    case act_appear:
    case act_requalify:
    case act_attack:
    case act_place_object:
    case act_await_site: break;
    case act_step_fwd_left:
    case act_step_fwd:
    case act_step_fwd_right:
    case act_step_back_right:
    case act_step_back:
    case act_step_back_left:
    case act_handle_vehicle: {
      // The step activity's own number is the index, so those numbers must stay below 7. Vehicle
      // handling borrows index 2, a turn of 0, straight ahead. With heading 4 and a turn of 3, 4 +
      // 3 = 7 wraps to heading 1.
      static constexpr std::array<int32_t, 7> kTurn{0, 5, 0, 1, 2, 3, 4};
      th = map::WrapHexDir(h + kTurn[static_cast<size_t>(a == act_handle_vehicle ? 2 : a)]);
      tx = x + Step(th, true);
      ty = y + Step(th, false);
      s.toggle = true;
      break;
    }
    case act_turn_left:
    // Adding 5 is one heading to the left modulo 6: from heading 0 it gives 5, without a negative
    // value on the way.
    case act_aim_left: th = map::WrapHexDir(h + 5); break;
    case act_turn_right:
    case act_aim_right: th = map::WrapHexDir(h + 1); break;
    case act_heal:
    case act_repair_vehicle:
    case act_build_work:
    case act_repair_building:
    case act_tame:
    case act_capture_building:
    case act_go_invisible:
    case act_invisible:
    case act_hack:
    case act_teleport:
    case act_teleport_gate:
    case act_contaminate:
    case act_dismantle: s.look = true; break;
    case act_stand_up:
    case act_lie_down: {
      // A new record starts with step_dir 6, which names no neighbour. Without this check Step
      // would wrap it to heading 0 and the body would move to a wrong hex.
      if (p.step_dir > 5) {
        throw foundation::EQuelError("secondary direction " + std::to_string(p.step_dir) + " outside 0..5");
      }
      const int32_t dx = Step(p.step_dir, true), dy = Step(p.step_dir, false);
      // Standing up ends one hex along step_dir, while lying down starts one hex against it and
      // ends on the person's own hex.
      if (a == act_stand_up) {
        tx += dx;
        ty += dy;
      } else {
        fx -= dx;
        fy -= dy;
      }
      break;
    }
    default:
      QUEL_ASSERT(false, "PreparePersonMove: activity " + std::to_string(a), "U_objdraw2");
  }
  s.ends = Ends(fx, fy, tx, ty, h, th, a);
  return s;
}

// Works like PersonSetUp, but a path step takes its target hex and heading from the record instead
// of deriving them from the activity.
TSetUp VehicleSetUp(const TQMVehicle& v) {
  const int32_t h = map::WrapHexDir(v.dir);
  int32_t fx = v.x, fy = v.y, tx = v.x, ty = v.y, th = h;
  TSetUp s;
  const int32_t a = v.activity;
  // The animation activity counts as a path step except for a mastodont, which falls through to
  // the switch and stays on its hex.
  const bool path_step = is_step_activity(a) || (a == act_anim && v.vehicle_type != kVehicleMastodont);
  if (path_step) {
    tx = v.step_x;
    ty = v.step_y;
    th = map::WrapHexDir(v.step_heading);
    s.look = s.toggle = true;
  } else {
    switch (a) {
      case act_none:
      case act_wait:
      case act_switch_mode:
      case act_anim:
      case act_wake:
      case act_rest:
      case act_build_work:
      case act_repair_building:
      case act_appear:
      case act_attack:
      case act_teleport:
      case act_teleport_gate:
      case act_await_site:
      case act_weapon_charge:
      case act_spawned:
      case act_drop_into: break;
      case act_turn_left:
        th = map::WrapHexDir(h + 5);
        s.look = true;
        break;
      case act_turn_right:
        th = map::WrapHexDir(h + 1);
        s.look = true;
        break;
      case act_leave_factory:
        // The start hex was put in the record beforehand. Storing the ends later writes the same
        // hex back, so it is not lost.
        fx = v.from_x;
        fy = v.from_y;
        break;
      case act_weapon_prepare:
        // Preparing the weapon moves toward the hex ahead, and the wait after firing comes back
        // from that hex, so the two activities join without a jump.
        tx = v.x + Step(h, true);
        ty = v.y + Step(h, false);
        break;
      case act_weapon_fire_wait:
        fx = v.x + Step(h, true);
        fy = v.y + Step(h, false);
        break;
      case act_recycle_enter:
        tx = v.to_x;
        ty = v.to_y;
        break;
      default: QUEL_ASSERT(false, "draw_autonewcin " + std::to_string(a), "U_objdraw_auto");
    }
  }
  s.ends = Ends(fx, fy, tx, ty, h, th, a);
  // Each tilt is taken on its own hex with its own heading, so a turn on the spot on a slope can
  // still change the lean.
  s.ends.from_tilt = VehicleTilt(v, fx, fy, h);
  s.ends.to_tilt = VehicleTilt(v, tx, ty, th);
  return s;
}

// The counterpart of StoredMoveEnds: a field added to one has to be added to the other. The casts
// lose nothing in the hexes because Ends checked their range.
void StoreMoveEnds(TQMUnit& o, const TMoveEnds& e) {
  o.from_x = static_cast<int16_t>(e.from_x);
  o.from_y = static_cast<int16_t>(e.from_y);
  o.to_x = static_cast<int16_t>(e.to_x);
  o.to_y = static_cast<int16_t>(e.to_y);
  o.from_dir = static_cast<uint8_t>(e.from_dir);
  o.to_dir = static_cast<uint8_t>(e.to_dir);
  o.from_px = e.from_point.x;
  o.from_py = e.from_point.y;
  o.to_px = e.to_point.x;
  o.to_py = e.to_point.y;
  if (o.kind == kKindVehicle) {
    auto& v = static_cast<TQMVehicle&>(o);
    v.lean[0] = static_cast<int8_t>(e.from_tilt);
    v.lean[1] = static_cast<int8_t>(e.to_tilt);
  }
  o.last_action = static_cast<uint8_t>(e.activity);
}

// The height a tilt compares: 2 x the height level plus the slope's steepness; the
// fallback off the map.
int32_t TiltHeight(int32_t column, int32_t row, int32_t fallback) {
  // VehicleTilt passes the vehicle's own height as the fallback for neighbours, so the map's edge
  // counts as level ground, not as a cliff.
  if (!map::hex_on_map(column, row)) return fallback;
  const map::THexCell& h = map::Hex(column, row);
  // A height level of 3 with a slope value of 17 gives 2 * 3 + 17 / 8 = 8; the division drops the
  // remainder.
  return 2 * h.height_level + h.slope / 8;
}

}  // namespace

TMoveEnds StoredMoveEnds(const TQMUnit& o) {
  TMoveEnds e;
  e.from_x = o.from_x;
  e.from_y = o.from_y;
  e.to_x = o.to_x;
  e.to_y = o.to_y;
  e.from_dir = o.from_dir;
  e.to_dir = o.to_dir;
  e.from_point = {o.from_px, o.from_py};
  e.to_point = {o.to_px, o.to_py};
  if (o.kind == kKindVehicle) {
    const auto& v = static_cast<const TQMVehicle&>(o);
    e.from_tilt = v.lean[0];
    e.to_tilt = v.lean[1];
  }
  e.activity = o.last_action;
  return e;
}

TMoveEnds PersonMoveEnds(const TQMHuman& person) { return PersonSetUp(person).ends; }

TMoveEnds VehicleMoveEnds(const TQMVehicle& vehicle) { return VehicleSetUp(vehicle).ends; }

TPoint MoveEndsPoint(const TMoveEnds& e, int64_t elapsed, int64_t duration) {
  // This also keeps the divisions below from dividing by zero.
  if (duration <= 0) return e.from_point;
  const TPoint& f = e.from_point;
  const TPoint& t = e.to_point;
  // The product is formed in 64 bits before dividing, so it neither overflows nor loses precision
  // early. From 100 to 140 at tick 3 of 8 gives 100 + 120 / 8 = 115. The elapsed time is not
  // limited here, so a value above the duration runs past the end point.
  return {f.x + static_cast<int32_t>((static_cast<int64_t>(t.x) - f.x) * elapsed / duration),
          f.y + static_cast<int32_t>((static_cast<int64_t>(t.y) - f.y) * elapsed / duration)};
}

// Compares the ground behind the vehicle with the ground in front: a positive result means the
// rear is higher, a negative one the front.
int32_t VehicleTilt(const TQMVehicle& v, int32_t column, int32_t row, int32_t heading) {
  if (v.movement_type == kMoveFoot || v.movement_type == kMoveHover) return 0;
  if (v.footprint != 3 && v.footprint != 4) return 0;
  const int32_t own = TiltHeight(column, row, 0);
  // Gives the height of the neighbour k headings to the right, shifted back hexes against the
  // vehicle's heading. The shift reaches the rear of the longer footprint 4.
  auto neighbour = [&](int32_t k, int32_t back) {
    const int32_t d = map::WrapHexDir(heading + k), a = WrapHexDir(heading);
    return TiltHeight(column + Step(d, true) - back * Step(a, true), row + Step(d, false) - back * Step(a, false),
                      own);
  };
  // The range test comes first because the chassis number indexes the definitions.
  const bool three_wheels =
      v.chassis >= 1 && v.chassis <= kMaxChassis && Definitions.def_vehicles.chassis[v.chassis].wheel_count == 3;
  // A single front wheel counts its one hex twice, so that the front weighs as much as the two
  // rear hexes.
  const int32_t front = three_wheels ? 2 * neighbour(0, 0) : neighbour(5, 0) + neighbour(1, 0);
  // For footprint 3 with rear heights 6 and 6 and front heights 2 and 2, (12 - 4) / 4 gives a tilt
  // of 2.
  const int32_t t = v.footprint == 3 ? RoundRatio(neighbour(2, 0) + neighbour(4, 0) - front, 4)
                                     : RoundRatio(neighbour(2, 1) + neighbour(4, 1) - front, 8);
  return t < -3 ? -3 : t > 3 ? 3 : t;
}

void PreparePersonMove(TQMHuman* p) {
  if (p->anim_state < 0) throw foundation::EQuelError("obj_typanim<0!");
  // A carried person stands on its carrier's hex.
  const TPoint at = PersonHex(*p);
  p->x = at.x;
  p->y = at.y;
  // Filing follows the new coordinates, because the carrier may have moved the person to another
  // hex since the last tick.
  WorldState.ObjectRegions.file(p);
  if (!p->activity_changed) {
    const TPoint point = map::hex_screen_point(at.x, at.y);
    p->draw_x = point.x;
    p->draw_y = point.y;
    return;
  }
  // The whole set-up is worked out before the first store, so an activity that throws leaves the
  // old end points in place.
  const TSetUp s = PersonSetUp(*p);
  StoreMoveEnds(*p, s.ends);
  if (s.toggle) p->anim_legs = !p->anim_legs;
  if (s.look) p->anim_state = foundation::RandStream4(4);
  p->activity_changed = false;
}

void PrepareVehicleMove(TQMVehicle* v) {
  // Unlike a person, a vehicle with the flag clear needs nothing, not even a new screen point.
  if (!v->activity_changed) return;
  const TSetUp s = VehicleSetUp(*v);
  StoreMoveEnds(*v, s.ends);
  if (s.look) v->anim_frame = static_cast<uint8_t>(foundation::RandStream4(256));
  if (s.toggle) v->anim_flag = !v->anim_flag;
  v->activity_changed = false;
}

void PrepareObjectMove(PQMUnit object) {
  if (object == nullptr || (object->kind != kKindPerson && object->kind != kKindVehicle)) return;
  const bool person = object->kind == kKindPerson;
  try {
    if (person) {
      PreparePersonMove(static_cast<TQMHuman*>(object));
    } else {
      PrepareVehicleMove(static_cast<TQMVehicle*>(object));
    }
  } catch (const foundation::EQuelError& e) {
    // With the flag cleared, the failing set-up is not tried again each tick but waits for the
    // next change of activity.
    object->activity_changed = false;
    // The insert succeeds just the first time for a serial, which keeps the log to one line per
    // object.
    if (logged_failures.insert(object->serial).second) {
      foundation::WriteLog(13, std::string(person ? "person " : "vehicle ") + std::to_string(object->cislo) +
                                   " not animated: " + e.what());
    }
  }
}

void TickMovementSetUp() {
  // Object numbers start at 1, so the count is also the last number to visit. The ascending order
  // fixes who draws first from stream 4.
  const int32_t last = foundation::RangeChecked(WorldState.ObjectTableCount, 0, kMaxObjects);
  for (int32_t id = 1; id <= last; ++id) {
    const PQMUnit object = WorldState.ObjectTable[static_cast<size_t>(id)];
    if (object != nullptr && object->placed != 0) PrepareObjectMove(object);
  }
}

void ResetMovementSetUpLog() { logged_failures.clear(); }

}  // namespace simulation
