/*
 * Carries out what impacts do to the map and the objects on it: blasts, charred or removed
 * environment objects, payloads and the lasting siberite effects. impact_payload and
 * siberite_rocket_hit act at once or add a lasting record, and the step functions then advance
 * such a record by counting its due down. The explosion spreads ring by ring through
 * siberite_ring, adds a contamination record halfway and undoes its view and speed changes on its
 * last tick. Passes over the object table first collect references and resolve each again before
 * use, since one hit can remove an object still waiting in the list.
 */
#include "simulation/impact_effects.h"

#include <vector>

#include "DUZA/script_threads.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "map/model/seeing_sources.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/damage.h"
#include "simulation/exact_math.h"
#include "simulation/hex_marks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grass.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/world_links.h"
#include "simulation/simulation_hooks.h"
#include "simulation/task_services.h"
#include "simulation/unit_sight.h"
#include "simulation/upgrades.h"
#include "simulation/world_services.h"
#include "map/model/sight_reach_memo.h"

namespace simulation {

namespace {

constexpr int32_t kPushReach = 5;
// Share of the strength by distance 0..kPushReach, in hundredths: a strength of 50 pushes by 5 at
// the centre and by 1 at distance 5, while 40 at distance 5 rounds down to 0.
constexpr int32_t kPushPercent[kPushReach + 1] = {10, 9, 8, 6, 4, 2};
constexpr int32_t kUnitDestroyedEvent = 2;
constexpr int32_t kSiberiteRocketEvent = 12;
constexpr int32_t kDepositDestroyedEvent = 20;
constexpr int32_t kContaminationBark = 9;
constexpr int32_t kContaminationBarkKind = 31;
constexpr int32_t kSiberiteDeposit = 2;
constexpr int32_t kMaxReach = 100;  // columns and rows the siberite rules look across
constexpr uint8_t kCharredStump = 45;
constexpr int32_t kCharredStumpPictures = 9;
constexpr int32_t kFirstSourceRange = -7, kSecondSourceRange = -14, kThirdSourceRange = -20;

const TGameConstants& game() { return Definitions.game_constants; }

void contamination_bark(PQMUnit o) {
  if (SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(kContaminationBark, o, kContaminationBarkKind, false, ' ');
}

// f(x, y) for the hex and every hex of rings 1..r.
template <class F>
void for_each_disc_hex(int32_t x, int32_t y, int32_t r, F&& f) {
  f(x, y);
  for (int32_t w = 1; w <= r; ++w) for_each_ring_hex(x, y, w, [&](int32_t hx, int32_t hy, int32_t) { f(hx, hy); });
}

// f(object) for every placed object of the table, in object order.
template <class F>
void for_each_placed(F&& f) {
  // The table is counted from 1 and may hold empty entries. The callers only collect references
  // during the walk and act afterwards, so the table does not change under it.
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o != nullptr && o->placed != 0) f(o);
  }
}

// The distance in 86ths; -1 beyond 100 columns or rows.
int32_t distance86(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t limit = kMaxReach) {
  // Dividing the result by 86 gives whole hexes, so 200 is 2. The -1 must be sorted out before
  // such a division, which would turn it into 0.
  const int32_t dx = x2 - x1, dy = y2 - y1;
  if (dx > limit || dx < -limit || dy > limit || dy < -limit) return -1;
  return world_distance(dx, dy);
}

bool inside_something(const TQMUnit* o) {
  const TQMHuman* p = person_part(o);
  return p != nullptr && !p->inside.empty();
}

// A person, or a vehicle of vehicle type 3 (a living mount).
bool contaminable(const TQMUnit* o) {
  if (is_person(o)) return true;
  const TQMVehicle* v = vehicle_part(o);
  return v != nullptr && v->vehicle_type == kVehicleMastodont;
}

// Keeps divisors and distances at 1 or more, so a zero in the definitions cannot cause a division
// by zero.
int32_t positive(int32_t v) { return v > 0 ? v : 1; }

// A new lasting record at the hex carrying the record's attacker and side.
TImpact& add_lasting(const TImpact& from, uint8_t type, int32_t countdown, const TDamageValues& values, int32_t x,
                     int32_t y) {
  // The number and side are copied besides the reference, so the new record can still name its
  // attacker when the reference no longer leads to an object.
  TImpact& r = add_impact(countdown, type, from.attacker.get(), values, x, y, 6);
  r.attacker = from.attacker;
  r.attacker_id = from.attacker_id;
  r.side = from.side;
  r.payload = from.payload;
  return r;
}

// The environment object's type after it burns.
uint8_t burnt_type(uint8_t type) {
  // The results 5, 23, 25, 31 and kCharredStump are the types burnable_environment_at refuses; a
  // new burnt type must be added in both places.
  switch (type) {
    case 4:
      return 5;
    case 10:
      return 31;
    case 22:
      return 23;
    case 24:
      return 25;
    default:
      return kCharredStump;
  }
}

const tdefenviroment* environment_definition(const tenvelement* e) {
  if (e == nullptr || e->type < 1 || e->type > kMaxEnviroments) return nullptr;
  return &Definitions.def_enviroments.types[e->type];
}

void char_environment(int32_t x, int32_t y, bool burn) {
  if (hex_out_of_map(x, y)) return;
  tenvelement* e = map::Hex(x, y).environment_object;
  const tdefenviroment* def = environment_definition(e);
  if (def == nullptr || def->destroy == 0) return;
  const uint8_t type = burnt_type(e->type);
  const int32_t pictures = burn && type == kCharredStump ? kCharredStumpPictures
                                                         : Definitions.def_enviroments.types[type].count;
  e->type = type;
  map::SightTerrainChanged();  // the new kind may block sight or not
  // Variants count from 1. A type without pictures gets variant 1 and draws no random number.
  e->variant = static_cast<uint8_t>(1 + (pictures > 0 ? foundation::RandStream15(pictures) : 0));
  if (SimulationHooks.prepare_environment_pictures) SimulationHooks.prepare_environment_pictures(type);
  map::RemoveSeeingSource(-1, e->x, e->y);
}

// Takes the hex's environment object away; the movement data around it follow
// unless the caller rebuilds them all later.
bool remove_environment(int32_t x, int32_t y, bool update_movement) {
  if (hex_out_of_map(x, y)) return false;
  tenvelement* e = map::Hex(x, y).environment_object;
  if (e == nullptr) return false;
  // Copied out first because e must not be read after destroy_enviroment.
  const int32_t ex = e->x, ey = e->y;
  destroy_enviroment(e);
  if (update_movement) {
    UpdatePassabilityInSquare(ex, ey, 3);
    UpdateMoveDataInSquare(ex, ey, 4);
  }
  return true;
}

void rebuild_move_data(int32_t x, int32_t y, int32_t rings) {
  if (map::MapModel.CurrentMap != nullptr) RefreshMoveDataAround(x, y, rings);
}

// --- Siberite explosion -----------------------------------------------------------------

// The seeing source of the explosion for every side.
void place_explosion_source(int32_t x, int32_t y, int32_t range) {
  // Taking the old source off first lets the three stages replace one another, so a single removal
  // at the end of the explosion is enough.
  map::RemoveSeeingSource(-1, x, y);
  map::PlaceSeeingSource(-1, x, y, range, 0, 1);
}

// The reference is resolved again after the events, so an object gone by then is not destroyed a
// second time. A driver gets an event of its own, raised by number before the vehicle goes.
void destroy_outright(PQMUnit o) {
  const TObjectRef ref = o;
  duza::RaiseDuzaEvent1(kUnitDestroyedEvent, o->cislo);
  if (const TQMVehicle* v = vehicle_part(o); v != nullptr && !v->driver.empty()) {
    duza::RaiseDuzaEvent1(kUnitDestroyedEvent, v->driver.number);
  }
  if (const PQMUnit still = ref.get()) destroy_unit(still, true, false);
}

// Ring r of the explosion: the objects first, then the ground.
void siberite_ring(TImpact& r, int32_t ring) {
  const int32_t range = positive(game().siberiterocket_range);
  const int32_t destroy_range = game().siberiteexplosion_totaldestroyrange;
  // Rings meet without gap or overlap: ring 2 takes distances 130 to 215 and ring 3 starts at 216.
  const auto in_ring = [ring](int32_t q) { return q > 86 * ring - 43 && q <= 86 * ring + 43; };
  std::vector<TObjectRef> reached;
  // At ring 0 an occupant of the centre hex is the only object hit; the table is searched for ring
  // 0 only when that hex has none.
  const PQMUnit centre = occupant_on_hex(r.x, r.y);
  if (ring == 0 && centre != nullptr) {
    reached.emplace_back(centre);
  } else {
    for_each_placed([&](PQMUnit o) {
      if (inside_something(o)) return;
      const int32_t q = distance86(r.x, r.y, o->x, o->y);
      if (q >= 0 && in_ring(q)) reached.emplace_back(o);
    });
    for (const PQMUnit o : WorldState.ArrivalList) {
      const int32_t q = distance86(r.x, r.y, o->x, o->y, kMaxReach - 1);
      if (q >= 0 && in_ring(q)) reached.emplace_back(o);
    }
  }
  for (const TObjectRef& ref : reached) {
    const PQMUnit o = ref.get();
    if (o == nullptr) continue;  // went with an object destroyed before it
    if (destroy_range >= ring) {
      destroy_outright(o);
      continue;
    }
    const int32_t q = ring == 0 ? 0 : distance86(r.x, r.y, o->x, o->y);
    // Harm falls in a straight line with distance and is rounded to thousandths. With a range of
    // 10 an object at 430, five hexes away, gets (860 + 86 - 430) / 860 = 0.6, and one at the
    // centre gets 1.1.
    const double factor = rnd(1000.0 * (86 * range + 86 - q) / (86 * range)) / 1000.0;
    vyhodnot_zraneni(r.values, o, r.side, factor, r.attacker.get(), 1.0);
  }
  if (ring == 0) {
    // Movement data is left stale here; the mark in strength makes siberite_explosion_step rebuild
    // everything when the record ends.
    if (remove_environment(r.x, r.y, false)) r.strength = kStrengthEnvironmentRemoved;
    if (!hex_out_of_map(r.x, r.y)) ClearHexGrass(r.x, r.y);
    return;
  }
  // A ring of hexes is a hexagon while the blast is round, so hexes at this distance also lie in
  // wider hex rings. Three more are searched and in_ring picks those that belong.
  for (int32_t w = ring; w <= ring + 3; ++w) {
    for_each_ring_hex(r.x, r.y, w, [&](int32_t x, int32_t y, int32_t) {
      if (hex_out_of_map(x, y)) return;
      const int32_t q = distance86(r.x, r.y, x, y);
      if (q < 0 || !in_ring(q)) return;
      // Rings close to the centre could give a whole distance of 0: counted as 1.
      const int32_t whole = positive(q / 86);
      // Both effects fade with distance: at 4 hexes the grass is lowered by 100 / 2 = 50, and the
      // ground by 60000 / 17, rounded to 3529, over 100, which is 35.
      lower_hex_grass(x, y, static_cast<int32_t>(100 / exact_sqrt(whole)));
      lower_hex_ground(x, y, rnd(60000.0 / (whole * whole + 1)) / 100);
      if (destroy_range >= ring) {
        if (remove_environment(x, y, false)) r.strength = kStrengthEnvironmentRemoved;
      } else if (ring < game().siberiterocket_ruinrange) {
        ruin_environment_object(x, y);
      }
    });
  }
}

// Hits the contaminable objects around the record whose turn it is this tick:
// factor(d) for each, d the whole distance in hexes.
template <class Factor>
void contaminate_around(const TImpact& r, int32_t range, int32_t period, bool raise_distance, Factor&& factor) {
  // Adding the object's number to the tick spreads the hits: with a period of 10, object 7 is hit
  // at ticks 3, 13 and 23.
  const int32_t now = session::SessionValues.current_tick;
  std::vector<TObjectRef> reached;
  for_each_placed([&](PQMUnit o) {
    if (!contaminable(o) || hex_distance(r.x, r.y, o->x, o->y) > kMaxReach) return;
    const int32_t q = distance86(r.x, r.y, o->x, o->y);
    if (q < 0 || q / 86 > range || (now + o->cislo) % positive(period) != 0) return;
    reached.emplace_back(o);
  });
  for (const TObjectRef& ref : reached) {
    const PQMUnit o = ref.get();
    if (o == nullptr) continue;
    int32_t d = distance86(r.x, r.y, o->x, o->y) / 86;
    if (raise_distance && d < 1) d = 1;
    // The usual damage barks are silenced so that the contamination bark takes their place. The
    // muting is lifted after each hit, and the bark comes only from an object that still exists.
    set_damage_barks_muted(true);
    vyhodnot_zraneni(r.values, o, -1, factor(d), nullptr, 1.0);
    set_damage_barks_muted(false);
    if (const PQMUnit still = ref.get()) contamination_bark(still);
  }
}

}  // namespace

PQMUnit occupant_on_hex(int32_t x, int32_t y) { return hex_out_of_map(x, y) ? nullptr : map::Hex(x, y).occupant; }

void show_explosion(int32_t x, int32_t y, int32_t point, int32_t type) {
  if (SimulationHooks.start_explosion && !hex_out_of_map(x, y)) SimulationHooks.start_explosion(x, y, point, type);
}

// --- Ground ---------------------------------------------------------------------------------

void lower_hex_grass(int32_t x, int32_t y, int32_t n) {
  if (!hex_out_of_map(x, y)) DamageHexGrass(x, y, n);
}

void lower_hex_ground(int32_t x, int32_t y, int32_t n) {
  if (!hex_out_of_map(x, y)) DeepenHexCrater(x, y, -100 * n);
}

void destruction_blast(PQMUnit object, int32_t x, int32_t y) {
  // A 0 in either coordinate stands for the object's own position. Without an object the
  // coordinates are used as given and the kind falls to the crate case.
  if (object != nullptr && (x == 0 || y == 0)) {
    x = object->x;
    y = object->y;
  }
  const uint8_t kind = object != nullptr ? object->kind : kKindCrate;
  const TDamage3& damage = game().explosion_damage;
  // Every person, vehicle or building on the hex takes the blast of its kind;
  // the exploding object itself is spared (it is gone or going).
  const auto blast_at = [&](int32_t hx, int32_t hy) {
    const PQMUnit o = occupant_on_hex(hx, hy);
    if (o == nullptr || o == object || o->kind < kKindPerson || o->kind > kKindBuilding) return;
    apply_damage(o, damage[o->kind], -1, false);
  };
  switch (kind) {
    case kKindVehicle:
      lower_hex_grass(x, y, 50);
      lower_hex_ground(x, y);
      for (int32_t w = 1; w <= 2; ++w) {
        for_each_ring_hex(x, y, w, [&](int32_t hx, int32_t hy, int32_t) {
          lower_hex_grass(hx, hy, 20 / w);
          lower_hex_ground(hx, hy);
          blast_at(hx, hy);
        });
      }
      rebuild_move_data(x, y, 2);
      break;
    case kKindBuilding:
      for (const THexOffset& item : object->tvar.items) {
        const int32_t hx = x + item.dx, hy = y + item.dy;
        lower_hex_grass(hx, hy, 10);
        lower_hex_ground(hx, hy);
        blast_at(hx, hy);
      }
      rebuild_move_data(x, y, 6);
      break;
    // Other kinds, and a blast without an object, mark the ground but hurt nobody.
    default:
      lower_hex_grass(x, y, 20);
      lower_hex_ground(x, y);
      for_each_ring_hex(x, y, 1, [&](int32_t hx, int32_t hy, int32_t) {
        lower_hex_grass(hx, hy, 10);
        lower_hex_ground(hx, hy);
      });
      rebuild_move_data(x, y, 1);
      break;
  }
}

// --- Environment ----------------------------------------------------------------------------

void burn_environment_object(int32_t x, int32_t y) { char_environment(x, y, true); }
void ruin_environment_object(int32_t x, int32_t y) { char_environment(x, y, false); }

// Burnt types are refused, so an object does not catch fire twice.
bool burnable_environment_at(int32_t x, int32_t y) {
  if (hex_out_of_map(x, y)) return false;
  const tenvelement* e = map::Hex(x, y).environment_object;
  const tdefenviroment* def = environment_definition(e);
  if (def == nullptr || def->destroy == 0) return false;
  return e->type != 5 && e->type != 23 && e->type != 25 && e->type != 31 && e->type != kCharredStump;
}

bool remove_destroyable_environment(int32_t x, int32_t y) {
  if (hex_out_of_map(x, y)) return false;
  const tdefenviroment* def = environment_definition(map::Hex(x, y).environment_object);
  if (def == nullptr || def->destroy == 0) return false;
  return remove_environment(x, y, true);
}

void remove_environment_in_rings(int32_t x, int32_t y, int32_t first, int32_t last) {
  for (int32_t w = first; w <= last; ++w) {
    for_each_ring_hex(x, y, w, [](int32_t hx, int32_t hy, int32_t) { remove_environment(hx, hy, true); });
  }
}

// --- Payloads -------------------------------------------------------------------------------

bool is_impact_payload(int32_t payload) {
  return payload == kPayloadSpaceShift || payload == kPayloadTimeShift || payload == kPayloadSiberiteExplosion ||
         payload == kPayloadSiberiteContamination || payload == kPayloadBlast;
}

void impact_payload(int32_t x, int32_t y, int32_t payload, TImpact& r) {
  const TGameConstants& g = game();
  switch (payload) {
    case kPayloadSpaceShift: {
      const int32_t strength = upgrade_value(kUpgradeSpaceShift, r.side);
      const PQMUnit attacker = r.attacker.get();
      std::vector<TObjectRef> pushed;
      for_each_placed([&](PQMUnit o) {
        if (o->activity == act_drop_into || o == attacker) return;
        if (hex_distance(x, y, o->x, o->y) <= kPushReach) pushed.emplace_back(o);
      });
      for (const TObjectRef& ref : pushed) {
        const PQMUnit o = ref.get();
        // An earlier push may have moved or removed this object, so presence and distance are
        // tested again; a distance above 5 would also read past the end of kPushPercent.
        if (o == nullptr || o->placed == 0) continue;
        const int32_t d = hex_distance(x, y, o->x, o->y);
        if (d > kPushReach) continue;
        // At the centre no direction leads away, so one of six is drawn.
        const int32_t direction = d == 0 ? foundation::RandStream6(6) : hex_direction(x, y, o->x, o->y);
        TeleportPush(o, strength * kPushPercent[d] / 100, direction);
      }
      break;
    }
    case kPayloadTimeShift: {
      const int32_t upgrade = upgrade_value(kUpgradeTimeShift, r.side);
      // The upgrade value is a percentage: 150 turns a range of 10 into a radius of 15.
      const int32_t radius = upgrade * g.timeshifting_range / 100;
      const int32_t duration = upgrade * g.timeshifting_duration / 100;
      TImpact& end = add_impact_plain(duration, kImpactTimeShiftEnd, r.attacker.get(), x, y, 6);
      // The radius travels with the end record; worked out again later it could differ if the
      // upgrade had changed.
      end.values[1] = radius;
      raise_time_shift(x, y, radius);
      break;
    }
    case kPayloadSiberiteExplosion:
      add_lasting(r, kImpactSiberiteExplosion, g.siberiteexplosion_duration, g.siberiteexplosion_damage, x, y);
      break;
    case kPayloadSiberiteContamination:
      add_lasting(r, kImpactSiberiteContamination, g.siberiteexplosion_contamination_duration,
                  g.siberiteexplosion_contamination_damage, x, y);
      break;
    case kPayloadBlast:
      show_explosion(x, y, 6, 12);
      // With no object given this only marks the ground; the harm comes from the loop below, with
      // the record's own damage values.
      destruction_blast(nullptr, x, y);
      for (const int32_t dir : {6, 0, 1, 2, 3, 4, 5}) {
        const TPoint h = hex_step(x, y, dir);
        const PQMUnit o = occupant_on_hex(h.x, h.y);
        if (o == nullptr || (is_crate(o) && o->CrateType == kCargoArtefact)) continue;
        vyhodnot_zraneni(r.values, o, -1, 1.0, nullptr, 1.0);
      }
      break;
    default:
      break;
  }
}

// --- The lasting siberite rules -------------------------------------------------------------

void contamination_step(TImpact& r) {
  const TGameConstants& g = game();
  const int32_t range = g.contamination_range;
  const double span = range + 1;
  // While the count runs, the surroundings are contaminated; when it reaches 0 the deposit blows
  // up once. With a range of 4, distance 1 gets a factor of 4 / 5 = 0.8 and distance 4 gets 0.2.
  if (--r.due > 0) {
    contaminate_around(r, range, g.contamination_period, true, [&](int32_t d) { return (range - d + 1) / span; });
  } else {
    std::vector<TObjectRef> reached;
    for_each_placed([&](PQMUnit o) {
      if (!inside_something(o) && hex_distance(r.x, r.y, o->x, o->y) <= range) reached.emplace_back(o);
    });
    for (const TObjectRef& ref : reached) {
      const PQMUnit o = ref.get();
      if (o == nullptr) continue;
      const int32_t d = positive(hex_distance(r.x, r.y, o->x, o->y));
      vyhodnot_zraneni(g.contamination_explosiondamage, o, -1, (range - d + 1) / span, nullptr, 1.0);
    }
    RemoveSpec(r.x, r.y, kSiberiteDeposit);
    duza::RaiseDuzaEvent2(kDepositDestroyedEvent, r.x, r.y);
    if (const PQMUnit o = occupant_on_hex(r.x, r.y)) o->health = 0;
  }
  // The record lasts only as long as its deposit. If the deposit goes early, the count is cleared
  // here without the final blast.
  if (source_at(r.x, r.y, -1) != kSiberiteDeposit) r.due = 0;
}

void siberite_contamination_step(TImpact& r) {
  const TGameConstants& g = game();
  const int32_t range = g.siberiteexplosion_contamination_range;
  const int32_t total = g.siberiteexplosion_contamination_duration;
  if (--r.due <= 0) return;
  // Harm fades with the square root of the time run: on the 15th step total - due + 1 is 16, so
  // the factor is divided by 4. The floor of 1 covers a count longer than the total.
  const double fade = exact_sqrt(total - r.due + 1 > 0 ? total - r.due + 1 : 1);
  const double span = range + 1;
  contaminate_around(r, range, g.siberiteexplosion_contamination_period, false,
                     [&](int32_t d) { return (range - d + 1) / span / fade; });
}

void siberite_explosion_step(TImpact& r) {
  const TGameConstants& g = game();
  const int32_t duration = g.siberiteexplosion_duration, range = g.siberiterocket_range;
  if (duration <= 0) {  // nothing to spread over
    r.due = 0;
    return;
  }
  const int32_t k = r.due;
  if (k == duration) show_explosion(r.x, r.y, 6, 7);
  // A ring starts on ticks where range * k divides evenly by duration. With duration 100 and range
  // 20, k = 100 gives ring 0, k = 95 ring 1 and k = 5 ring 19. For no ring to be left out,
  // duration must be a whole multiple of range; 64 bits keep the product from overflowing.
  if (int64_t{range} * k % duration == 0) {
    const auto ring = static_cast<int32_t>(int64_t{duration - k} * range / duration);
    if (ring == 0) place_explosion_source(r.x, r.y, kFirstSourceRange);
    if (ring == 7) place_explosion_source(r.x, r.y, kSecondSourceRange);
    if (ring == 14) place_explosion_source(r.x, r.y, kThirdSourceRange);
    siberite_ring(r, ring);
  }
  if (k == duration / 2) {
    add_lasting(r, kImpactSiberiteContamination, g.siberiteexplosion_contamination_duration,
                g.siberiteexplosion_contamination_damage, r.x, r.y);
  }
  if (k == 1) {
    map::RemoveSeeingSource(-1, r.x, r.y);
    // The saved speed is put back only if the game still runs at 1 or less, so a higher speed
    // chosen meanwhile stays.
    if (session::SessionValues.game_speed <= 1 && CombatState.speed_saved) {
      session::SessionValues.game_speed = CombatState.saved_game_speed;
    }
    CombatState.speed_saved = false;
    if (SimulationHooks.mute_exclamations) SimulationHooks.mute_exclamations(false);
    rebuild_move_data(r.x, r.y, range);
  }
  // The rings removed environment objects without updating movement, so the full rebuild, with
  // sight, waits until the record ends and is skipped when nothing was removed.
  if (--r.due <= 0 && r.strength == kStrengthEnvironmentRemoved) {
    RebuildMovementData();
    RecomputeSight();
  }
}

void siberite_rocket_hit(TImpact& r) {
  const TGameConstants& g = game();
  add_lasting(r, kImpactSiberiteExplosion, g.siberiteexplosion_duration, g.siberiteexplosion_damage, r.x, r.y);
  if (r.attacker_id > 0) duza::RaiseDuzaEvent3(kSiberiteRocketEvent, r.attacker_id, r.x, r.y);
  if (!multiplayer_game()) {
    // A second rocket during an explosion must not save the slowed speed of 0, or the real one
    // would be lost.
    if (!CombatState.speed_saved) CombatState.saved_game_speed = session::SessionValues.game_speed;
    CombatState.speed_saved = true;
    session::SessionValues.game_speed = 0;
    if (SimulationHooks.mute_exclamations) SimulationHooks.mute_exclamations(true);
  }
  if (SimulationHooks.centre_view_on_hex) SimulationHooks.centre_view_on_hex(r.x, r.y);
}

}  // namespace simulation
