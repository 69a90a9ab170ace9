/*
 * Answers whether a unit can hit or touch something from where it stands. The range tests weigh
 * the distance against limits that grow with the shooter's height; HasLineOfFire then goes ring by
 * ring outwards from the target and compares the obstruction of the hexes between with the slope
 * of the line. Reach is separate: it steps out from the unit's hex and compares hexes and
 * occupants. The searches for environment objects use the same steps and rings. Two calls do more
 * than answer: IsAdjacentToTarget may call the step-back hook, and PickMarkedEnvObject uses up
 * random draws.
 */
#include "map/model/line_of_fire.h"

#include <algorithm>

#include "foundation/random_streams.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/map_model_hooks.h"
#include "map/model/sight_tables.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"

namespace map {

namespace {

using simulation::PQMUnit;

// Lies on the same scale as the slopes and is compared like one, so it stops lines with a slope of
// up to 127.
constexpr int32_t kBlocked = 127;

bool OnMap(TPoint h) { return hex_on_map(h.x, h.y); }

int32_t HeightLevel(int32_t x, int32_t y) { return hex_on_map(x, y) ? Hex(x, y).height_level : 0; }

// Wraps the direction, so callers may pass heading - 2 or heading + 2 as they are. The hex may lie
// off the map and must be tested before it is read.
TPoint Step(TPoint h, int32_t d) { return simulation::hex_step(h.x, h.y, WrapHexDir(d)); }

// The distance of a hex offset: the table within 100 hexes, else computed.
int32_t OffsetDistance(int32_t dc, int32_t dr) {
  if (dc < -100 || dc > 100 || dr < -100 || dr > 100) return simulation::world_distance(dc, dr);
  return SightDistance(dc, dr);
}

// A nonzero not_obstacle is what makes a building block here. The cast relies on the kind test
// before it.
bool BuildingBlocksSight(PQMUnit o) {
  if (o == nullptr || o->kind != simulation::kKindBuilding) return false;
  return simulation::building_definition(static_cast<simulation::TQMBuilding*>(o)->druh).not_obstacle != 0;
}

// Types count from 1. Anything outside the table gives nil, which EnvBlocksSight and EnvMarked
// both take as no.
const simulation::tdefenviroment* EnvDefinition(const simulation::tenvelement* e) {
  if (e == nullptr || e->type < 1 || e->type > simulation::kMaxEnviroments) return nullptr;
  return &simulation::Definitions.def_enviroments.types[e->type];
}

bool EnvBlocksSight(const simulation::tenvelement* e) {
  const simulation::tdefenviroment* d = EnvDefinition(e);
  return d != nullptr && d->obstacle != 0;
}

bool EnvMarked(const simulation::tenvelement* e) {
  const simulation::tdefenviroment* d = EnvDefinition(e);
  return d != nullptr && d->destroy != 0;
}

// The shooter's hex clamped into the map: the row into the map's rows, the column
// into that row's columns.
TPoint ClampedPosition(PQMUnit o) {
  // Needs a loaded map. The row is clamped first because the column limits are looked up by row.
  const TMapGrid& m = *MapModel.CurrentMap;
  const int32_t y = std::clamp<int32_t>(o->y, m.first_row, m.last_row);
  const int32_t x = std::clamp<int32_t>(o->x, m.first_column[static_cast<size_t>(y)], m.last_column[static_cast<size_t>(y)]);
  return {x, y};
}

// The obstruction slope of a ray hex for the line to the target.
int32_t Obstruction(TPoint h, TPoint target, int32_t target_top, int32_t rings_from_shooter, PQMUnit shooter,
                    PQMUnit target_object) {
  const THexCell& c = Hex(h.x, h.y);
  // An obstacle one or two rings from the shooter does not block by itself; its hex then counts
  // only by its height.
  if (EnvBlocksSight(c.environment_object) && rings_from_shooter > 2) return kBlocked;
  const PQMUnit o = c.occupant;
  // Neither the shooter, the target nor a building on the shooter's own hex may block the shot.
  if (o != nullptr && o->cislo != shooter->cislo && o != target_object && BuildingBlocksSight(o) &&
      (o->x != shooter->x || o->y != shooter->y)) {
    return kBlocked;
  }
  // h must not be the target hex, or the distance would be 0; the caller's rings start at 1. A hex
  // of level 12 at 172 units from a target top of 10 gives 2000 / 172 = 11.
  return (c.height_level - target_top) * 1000 / OffsetDistance(target.x - h.x, target.y - h.y);
}

// The hex matches the reach test: it is the asked hex, or holds the target.
struct TReach {
  TPoint asked;
  PQMUnit target;  // nil for an empty hex: no hex holds it
  // Compares the occupant itself, so an object filling several hexes is found on each of them.
  bool Holds(TPoint h) const { return target != nullptr && OnMap(h) && Hex(h.x, h.y).occupant == target; }
  bool Matches(TPoint h) const { return OnMap(h) && (h == asked || Holds(h)); }
};

// The control kind whose vehicles reach the three hexes ahead of the one in
// front. Controls are numbered 1..5, so no vehicle has it and the rule stays
// as the reach was written.
constexpr int32_t kFrontReachControl = 12;

// In any activity not listed here IsAdjacentToTarget answers false, whatever the positions.
bool ReachActivity(int32_t activity) {
  switch (activity) {
    case simulation::act_none:
    case simulation::act_wait:
    case simulation::act_anim:
    case simulation::act_attack:
    case simulation::act_weapon_prepare:
    case simulation::act_weapon_fire_wait:
    case simulation::act_dismantle: return true;
    default:
      return false;
  }
}

}  // namespace

bool HexInRange(PQMUnit unit, int32_t col, int32_t row, int32_t min_range, int32_t max_range) {
  if (unit == nullptr || !hex_on_map(col, row)) return false;
  const int32_t dist = OffsetDistance(unit->x - col, unit->y - row);
  if (dist < min_range * kHexWorldWidth) return false;
  const int32_t h = std::max(0, HeightLevel(unit->x, unit->y) - HeightLevel(col, row));
  // Only a higher unit gains reach, and a lower one loses none. With a maximum of 5 and 3 levels
  // of advantage the limit is 430 + 72 + 30 = 532 units. The minimum range above takes no account
  // of height.
  return max_range * kHexWorldWidth + 24 * h + 30 >= dist;
}

bool HasLineOfFire(PQMUnit shooter, PQMUnit target, int32_t min_range, int32_t max_range) {
  // hex_on_map also proves that a map is loaded, which ClampedPosition and the Hex reads below
  // depend on.
  if (shooter == nullptr || target == nullptr || !hex_on_map(target->x, target->y)) return false;
  const TPoint s = ClampedPosition(shooter), t{target->x, target->y};
  const int32_t n = simulation::hex_distance(s.x, s.y, t.x, t.y);
  // Caps the shot at kSightRings whatever max_range allows, so the ring and ray lookups below are
  // never asked for a farther ring.
  if (n > kSightRings) return false;
  const int32_t dist = SightDistance(s.x - t.x, s.y - t.y);
  if (dist < min_range * kHexWorldWidth) return false;
  const THexCell& tc = Hex(t.x, t.y);
  // The target's top uses the higher of its two levels, whereas the range bonus below uses
  // height_level alone.
  const int32_t target_top = std::max(tc.height_level, tc.height_level2) + 8;
  const int32_t shooter_level = Hex(s.x, s.y).height_level;
  const int32_t eye = shooter_level + 8;
  const int32_t h = std::max(0, shooter_level - tc.height_level);
  if (dist > max_range * kHexWorldWidth + 24 * h + 30) return false;
  // Next to the target (or on its hex, where the slope would divide by zero)
  // nothing can stand between the two.
  if (n <= 1) return true;
  // The slope is measured from the target's top up to the eye. Eye 20, top 12 and 344 units give
  // 8000 / 344 = 23; one hex from the target, level 14 gives 2000 / 86 = 23 and stops the line,
  // level 13 gives 11 and does not.
  const int32_t slope = (eye - target_top) * 1000 / dist;

  // The shooter's sector run on ring n around the target.
  int32_t first = 0, last = -1;
  for (const TRingHex& r : RingHexes(n)) {
    if (t.x + r.dc == s.x && t.y + r.dr == s.y) {
      first = r.first;
      last = r.last;
      break;
    }
  }
  // Beyond ring 20 some ring hexes are narrower than a sector and own none; such a
  // shooter looks along the sector it starts in rather than being blocked by nothing.
  if (last < first) last = first;

  // The rings run from next to the target to just before the shooter, so neither end is tested as
  // an obstacle.
  for (int32_t ring = 1; ring < n; ++ring) {
    int32_t lowest = kBlocked;
    // Starts far from the target so that the first ray hex is not mistaken for a repeat.
    TPoint previous{t.x - 1000, t.y - 1000};
    for (int32_t sector = first; sector <= last; ++sector) {
      // The second modulo brings a negative sector into range: with 120 sectors, -2 becomes 118.
      const TRayOffset ray = RayOffset(ring, ((sector % kSightSectors) + kSightSectors) % kSightSectors);
      const TPoint hex{t.x + ray.dc, t.y + ray.dr};
      // Neighbouring sectors can fall on the same hex. Skipping the repeat saves work and cannot
      // change the minimum.
      if (hex == previous) continue;
      previous = hex;
      // Hexes off the map offer no free passage: a ring with none on the map keeps kBlocked.
      if (!OnMap(hex)) continue;
      lowest = std::min(lowest, Obstruction(hex, t, target_top, n - ring, shooter, target));
    }
    // One low enough hex opens a ring, and it may lie in a different sector from ring to ring. An
    // obstruction equal to the slope already stops the line.
    if (lowest >= slope) return false;
  }
  return true;
}

bool IsAdjacentToTarget(PQMUnit unit, int32_t col, int32_t row) {
  if (unit == nullptr || MapModel.CurrentMap == nullptr || !ReachActivity(unit->activity)) return false;
  const TReach reach{{col, row}, hex_on_map(col, row) ? Hex(col, row).occupant : nullptr};
  const TPoint own{unit->x, unit->y};
  const int32_t heading = unit->dir;
  switch (unit->kind) {
    case simulation::kKindPerson: {
      if (static_cast<const simulation::TQMHuman*>(unit)->class_ == simulation::kClassTiger) {
        // This class reaches four directions, from heading - 2 to heading + 1. Of the other two,
        // heading + 2 can only trigger the step back, and straight behind is not looked at. Its
        // own hex does not count either.
        for (int32_t d : {heading - 2, heading - 1, heading, heading + 1}) {
          if (reach.Matches(Step(own, d))) return true;
        }
        if (!reach.Matches(Step(own, heading + 2))) return false;
        // The hook may be unset, and it is called only from act_none or act_wait, so an attack
        // under way is not interrupted.
        if ((unit->activity == simulation::act_none || unit->activity == simulation::act_wait) &&
            MapModelHooks.step_back)
          MapModelHooks.step_back(unit);
        return false;
      }
      if (own == reach.asked) return true;
      // Other persons reach all six neighbours, whichever way they face.
      for (int32_t d = 0; d < 6; ++d) {
        if (reach.Matches(Step(own, d))) return true;
      }
      return false;
    }
    case simulation::kKindVehicle: {
      const auto* v = static_cast<const simulation::TQMVehicle*>(unit);
      const TPoint ahead = Step(own, heading);
      // This chassis reaches exactly one hex, two steps straight ahead; nearer hexes do not count.
      if (v->chassis == simulation::kChassisMastodont) {
        const TPoint two = Step(ahead, heading);
        return OnMap(two) && reach.Matches(two);
      }
      if (own == reach.asked) return true;
      // Here only the occupant counts: the hex ahead or one of its six neighbours must hold the
      // target. An empty asked hex is therefore reached only when the vehicle stands on it. The
      // order of the directions does not affect the answer.
      if (v->control != kFrontReachControl) {
        if (reach.Holds(ahead)) return true;
        for (int32_t d : {2, 3, 4, 5, 0, 1}) {
          if (reach.Holds(Step(ahead, d))) return true;
        }
        return false;
      }
      for (int32_t d : {heading - 1, heading, heading + 1}) {
        if (reach.Matches(Step(ahead, d))) return true;
      }
      return false;
    }
    default:
      return false;
  }
}

simulation::tenvelement* FindEnvObjectAhead(PQMUnit vehicle) {
  if (vehicle == nullptr || vehicle->kind != simulation::kKindVehicle || MapModel.CurrentMap == nullptr) return nullptr;
  const TPoint ahead = Step({vehicle->x, vehicle->y}, vehicle->dir);
  // The first object found wins, so heading - 1 goes before straight ahead. The hex directly in
  // front of the vehicle is not searched.
  for (int32_t i = -1; i <= 1; ++i) {
    const TPoint h = Step(ahead, vehicle->dir + i);
    if (OnMap(h) && Hex(h.x, h.y).environment_object != nullptr) return Hex(h.x, h.y).environment_object;
  }
  return nullptr;
}

simulation::tenvelement* PickMarkedEnvObject(PQMUnit vehicle, int32_t rings) {
  if (vehicle == nullptr || vehicle->kind != simulation::kKindVehicle || MapModel.CurrentMap == nullptr) return nullptr;
  // Starts at ring 2, so adjacent hexes are left out; with rings below 2 the answer is nil and
  // nothing is drawn.
  for (int32_t r = 2; r <= std::min(rings, kSightRings); ++r) {
    for (const TRingHex& h : RingHexes(r)) {
      const int32_t x = vehicle->x + h.dc, y = vehicle->y + h.dr;
      if (!hex_on_map(x, y)) continue;
      simulation::tenvelement* e = Hex(x, y).environment_object;
      // EnvMarked must stay first: the draw is made only for marked objects, and an extra or
      // missing draw would shift stream 6 for whatever draws from it next. The search ends at the
      // first success, which favours nearer rings.
      if (EnvMarked(e) && foundation::RandStream6(100) > 70) return e;
    }
  }
  return nullptr;
}

}  // namespace map
