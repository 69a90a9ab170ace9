/*
 * Keeps the hits that have been fired but not yet landed, and turns each into damage, ground
 * changes or a payload when its time comes. Shots enter through queue_hit or add_impact, which
 * copy what they need from the attacker into a record; process_impacts later hands each due record
 * to evaluate_impact, which picks the hex pattern by type. The multi-hex patterns mostly gather
 * their objects in a Collected first and deal damage afterwards, so an object on several hexes
 * gets one combined hit. Lasting records use due as a countdown instead of a tick, and their step
 * has to bring it to zero for the record to go.
 */
#include "simulation/impacts.h"

#include <vector>

#include "DUZA/script_threads.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/impact_effects.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/upgrades.h"

namespace simulation {

namespace {

constexpr int32_t kKamikazeEvent = 3;

// These types are evaluated on every process_impacts call and finish once due is 0 or less. A type
// added here therefore needs a countdown in due and an evaluation that lowers it.
bool lasting(uint8_t type) {
  return type == kImpactContamination || type == kImpactTimeShiftEnd || type == kImpactSiberiteExplosion ||
         type == kImpactSiberiteContamination;
}

// The types whose whole hit a payload replaces.
bool payload_replaces_hit(uint8_t type) {
  // Shrapnel, the kamikaze and type 22 are absent because their own cases in evaluate_impact look
  // at the payload and add further effects to it.
  switch (type) {
    case kAttackShell:
    case kAttackBazooka:
    case kAttackMortar:
    case kAttackRocket:
    case kAttackLaser:
    case kAttackHeavyBeam:
    case kAttackSiberiteRocket:
    case kAttackDoubleLaser:
    case kAttackSniperBeam: return true;
    default:
      return false;
  }
}


// The objects an impact reaches, in the order met, each with its count or
// percentage.
class Collected {
 public:
  // The object on the hex enters with weight w; met again it gains w unless it
  // is a person (or grow is false).
  void add(int32_t x, int32_t y, int32_t w, PQMUnit skip = nullptr, bool grow = true) {
    // A hex off the map yields no occupant, so patterns and rings may run over the edge without a
    // check of their own.
    const PQMUnit o = occupant_on_hex(x, y);
    if (o == nullptr || o == skip) return;
    for (auto& e : entries_) {
      if (e.object != o) continue;
      // Under a shell, a vehicle on all three hexes reaches weight 3 and factor 3 / 3 = 1.0, while
      // a person stays at weight 1 and factor 1/3, whatever the pattern does afterwards.
      if (grow && o->kind != kKindPerson) e.weight += w;
      return;
    }
    entries_.push_back({o, w});
  }
  // Hits every object with damage factor weight / divisor.
  void hit(const TImpact& r, PQMUnit attacker, double divisor, double experience_factor = 1.0) const {
    for (const auto& e : entries_) {
      // The divisor is a double, so weight 1 over 3.0 gives a third and is not cut to zero.
      vyhodnot_zraneni(r.values, e.object, r.side, e.weight / divisor, attacker, experience_factor);
    }
  }

 private:
  struct Entry {
    PQMUnit object;
    int32_t weight;
  };
  std::vector<Entry> entries_;
};

// The blast rings of a kamikaze or self-destruction: rings k+1 .. k+R around the
// impact, ring W weighing rnd((R + k - W + 1) x 100 / R), the attacker left out.
void ring_blast(const TImpact& r, PQMUnit attacker, int32_t range) {
  // A vehicle's blast starts at ring 2, that of any other attacker at ring 1. With range 3 the
  // values given to rnd are 100, 66.7 and 33.3, for rings 2 to 4 or 1 to 3. The caller must pass
  // an attacker that still exists.
  const int32_t k = is_vehicle(attacker) ? 1 : 0;
  if (range < 1) return;  // a blast of no rings reaches nobody
  Collected c;
  for (int32_t w = k + 1; w <= k + range; ++w) {
    const int32_t weight = rnd((range + k - w + 1) * 100.0 / range);
    for_each_ring_hex(r.x, r.y, w, [&](int32_t x, int32_t y, int32_t) { c.add(x, y, weight, attacker); });
  }
  c.hit(r, attacker, 100.0, 0.5);
}

// Only entries 1 to 3 are scaled, the rest are copied as they are. The product is taken before the
// division: 40 at 150 percent is 6000 / 100 = 60.
TDamageValues scaled(const TDamageValues& v, int32_t percent) {
  TDamageValues out = v;
  for (int32_t i = 1; i <= 3; ++i) out[static_cast<size_t>(i)] = v[static_cast<size_t>(i)] * percent / 100;
  return out;
}

// Lands one record. The attacker is looked up once at the top and may be nil; the cases that need
// it leave early then, while the others still deal damage for r.side.
void evaluate_impact(TImpact& r) {
  const PQMUnit attacker = r.attacker;
  const int32_t d = r.strength;
  if (payload_replaces_hit(r.type) && is_impact_payload(r.payload)) {
    impact_payload(r.x, r.y, r.payload, r);
    return;
  }
  Collected c;
  switch (r.type) {
    case kAttackShell:
    case kAttackBazooka:
      // The hex itself, the one in direction d and the one before it: d = 2 gives 6, 2, 1 and d =
      // 0 gives 6, 0, 5. With d = 6 the hex itself comes twice, then direction 5, so a building
      // standing only there takes 2/3 and a person 1/3.
      for (const int32_t dir : {6, d % 7, (d + 5) % 6}) {
        const TPoint h = hex_step(r.x, r.y, dir);
        c.add(h.x, h.y, 1);
      }
      c.hit(r, attacker, 3.0);
      if (r.type == kAttackShell) show_explosion(r.x, r.y, d, 2);
      break;
    case kAttackMortar:
      for (int32_t dir = 0; dir <= 6; ++dir) {
        const TPoint h = hex_step(r.x, r.y, dir);
        c.add(h.x, h.y, 1);
      }
      // Seven hexes share a divisor of 6, so an object on three of them takes half the damage and
      // a person a sixth.
      c.hit(r, attacker, 6.0);
      break;
    case kAttackRocket: {
      const int32_t range = Definitions.game_constants.rocket_range;
      c.add(r.x, r.y, 100);
      // Weights fall off from 100 at the centre: range 4 passes 75, 50 and 25 to rnd for rings 1
      // to 3. A range of 1 or less leaves just the centre. The shooter is not skipped and can be
      // caught in its own salvo.
      for (int32_t w = 1; w <= range - 1; ++w) {
        const int32_t weight = rnd((range - w) * 100.0 / range);
        for_each_ring_hex(r.x, r.y, w, [&](int32_t x, int32_t y, int32_t) { c.add(x, y, weight); });
      }
      c.hit(r, attacker, 100.0);
      break;
    }
    case kAttackLaser:
    case kAttackHeavyBeam:
    case kAttackDoubleLaser:
    case kAttackSniperBeam:
      if (const PQMUnit o = occupant_on_hex(r.x, r.y)) {
        // A beam meets a single hex and does full damage to vehicles and buildings, a third to
        // everything else.
        vyhodnot_zraneni(r.values, o, r.side, is_vehicle(o) || is_building(o) ? 1.0 : 1.0 / 3, attacker, 1.0);
      }
      break;
    case kAttackShrapnel:
      if (attacker == nullptr) break;
      if (is_impact_payload(r.payload)) {
        if (d == 6) {
          const TPoint h = hex_step(r.x, r.y, 5);
          // Twice on the hex and once in direction 5, the same three places the plain hit below
          // counts for d = 6.
          impact_payload(r.x, r.y, r.payload, r);
          impact_payload(r.x, r.y, r.payload, r);
          impact_payload(h.x, h.y, r.payload, r);
        } else {
          impact_payload(r.x, r.y, r.payload, r);
        }
      } else if (d == 6) {
        c.add(r.x, r.y, 1, attacker);
        c.add(r.x, r.y, 1, attacker);
        const TPoint h = hex_step(r.x, r.y, 5);
        c.add(h.x, h.y, 1, attacker);
        c.hit(r, attacker, 3.0);
      } else if (const PQMUnit o = occupant_on_hex(r.x, r.y); o != nullptr && o != attacker) {
        vyhodnot_zraneni(r.values, o, r.side, 1.0, attacker, 1.0);
      }
      break;
    case kAttackIncendiary:
      if (const PQMUnit o = occupant_on_hex(r.x, r.y); o != nullptr && o != attacker) {
        vyhodnot_zraneni(r.values, o, r.side, 1.0, attacker, 1.0);
      }
      // A first fire bomb chars the environment object; one that is already burnt is no longer
      // burnable and gets removed by the next.
      if (burnable_environment_at(r.x, r.y)) {
        burn_environment_object(r.x, r.y);
      } else {
        remove_destroyable_environment(r.x, r.y);
      }
      lower_hex_grass(r.x, r.y, 5);
      lower_hex_ground(r.x, r.y, 2);
      break;
    case kAttackFlame:
      // The hex itself and two others a third of a turn apart: d = 1 gives 6, 3, 5. Growth is
      // switched off because the divisor is 1.0; otherwise a vehicle on all three hexes would take
      // triple damage.
      for (const int32_t dir : {6, (d + 2) % 6, (d + 4) % 6}) {
        const TPoint h = hex_step(r.x, r.y, dir);
        c.add(h.x, h.y, 1, nullptr, false);
      }
      c.hit(r, attacker, 1.0);
      break;
    case kImpactMine: {
      // The upgrade is read when the mine goes off. Overwriting the record's values is harmless,
      // as a mine is evaluated once and then freed.
      r.values = scaled(r.values, upgrade_value(kUpgradeExplosiveDamage, r.side));
      const int32_t range = Definitions.game_constants.mine_range;
      c.add(r.x, r.y, 100);
      for (int32_t w = 1; w <= range; ++w) {
        // Ring 1 still counts in full, unlike the rocket's: range 2 passes 100 for ring 1 and 50
        // for ring 2.
        const int32_t weight = rnd((range - w + 1) * 100.0 / range);
        for_each_ring_hex(r.x, r.y, w, [&](int32_t x, int32_t y, int32_t) { c.add(x, y, weight); });
      }
      remove_environment_in_rings(r.x, r.y, 1, 1);
      c.hit(r, attacker, 100.0, 1.0 / 3);
      show_explosion(r.x, r.y, 6, 5);
      destruction_blast(nullptr, r.x, r.y);
      break;
    }
    case kAttackSpaceShift: impact_payload(r.x, r.y, kPayloadSpaceShift, r); break;
    case kAttackTimeShift: impact_payload(r.x, r.y, kPayloadTimeShift, r); break;
    case kAttackKamikaze:
      if (attacker == nullptr) break;
      if (is_impact_payload(r.payload)) {
        duza::RaiseDuzaEvent1(kKamikazeEvent, r.attacker_id);
        impact_payload(r.x, r.y, r.payload, r);
        // These three payloads get the ground blast and the picture added here; the other two run
        // without them.
        if (r.payload == kPayloadSpaceShift || r.payload == kPayloadTimeShift ||
            r.payload == kPayloadSiberiteContamination) {
          destruction_blast(attacker, 0, 0);
          show_explosion(attacker->x, attacker->y, 6, 5);
        }
      } else {
        const int32_t range = Definitions.game_constants.kamikaze_range;
        if (is_vehicle(attacker)) {
          // A vehicle's blast clears the near rings and chars the far ones.
          remove_environment_in_rings(r.x, r.y, 2, 3);
          // Ring range + 1 is the outermost that ring_blast reaches for a vehicle. With range 5
          // rings 4 to 6 are charred; with range 2 the loop does not run.
          for (int32_t w = 4; w <= range + 1; ++w) {
            for_each_ring_hex(r.x, r.y, w, [](int32_t x, int32_t y, int32_t) { ruin_environment_object(x, y); });
          }
        }
        ring_blast(r, attacker, range);
        duza::RaiseDuzaEvent1(kKamikazeEvent, r.attacker_id);
        destruction_blast(attacker, 0, 0);
        show_explosion(attacker->x, attacker->y, 6, 5);
      }
      // Looked up again because the script event, the payload or the blast may already have
      // removed the attacker.
      if (const PQMUnit still = r.attacker.get()) destroy_unit(still, true, false);
      break;
    case kImpactContamination:
      contamination_step(r);
      break;
    case 23:
      siberite_rocket_hit(r);
      break;
    case kImpactSiberiteExplosion:
      siberite_explosion_step(r);
      break;
    case kImpactSiberiteContamination:
      siberite_contamination_step(r);
      break;
    case kImpactTimeShiftEnd:
      // Here values[1] is the radius of the shifted area, not damage. A record made with due 3
      // lowers the marks at its third evaluation and is freed in the same call.
      if (--r.due <= 0) lower_time_shift(r.x, r.y, r.values[1]);
      break;
    case 22:
      if (attacker == nullptr) break;
      if (is_impact_payload(r.payload)) {
        impact_payload(r.x, r.y, r.payload, r);
      } else {
        r.values = scaled(r.values, upgrade_value(kUpgradeExplosiveDamage, r.side));
        const int32_t k = is_vehicle(attacker) ? 1 : 0;
        remove_environment_in_rings(r.x, r.y, k + 1, 3);
        ring_blast(r, attacker, Definitions.game_constants.selfdestruction_range);
      }
      // The unit is only set to health 0 here, without the destroy_unit call of the kamikaze, and
      // only if it still exists after the blast.
      if (const PQMUnit still = r.attacker.get()) still->health = 0;
      break;
    case kImpactBarrels:
      show_explosion(r.x, r.y, 6, 12);
      destruction_blast(nullptr, r.x, r.y);
      for (int32_t dir = 0; dir < 6; ++dir) {
        const TPoint h = hex_step(r.x, r.y, dir);
        const PQMUnit o = occupant_on_hex(h.x, h.y);
        // Only the six neighbours are hit, never the centre hex, and artefact crates are spared.
        // Nothing is collected, so an object covering two neighbour hexes is hit once for each.
        if (o == nullptr || (is_crate(o) && o->CrateType == kCargoArtefact)) continue;
        vyhodnot_zraneni(r.values, o, -1, 1.0, nullptr, 1.0);
      }
      break;
    default:
      break;
  }
}

// The mark is a counter, so overlapping areas add up: a hex under two shifts goes from 2 to 1 and
// stays shifted. Each lowering must repeat the centre and radius of its raise, or marks are left
// behind.
void shift_time(int32_t x, int32_t y, int32_t r, int32_t delta) {
  const auto change = [delta](int32_t hx, int32_t hy) {
    if (hex_out_of_map(hx, hy)) return;
    uint8_t& mark = map::Hex(hx, hy).timeshift_mark;
    mark = static_cast<uint8_t>(mark + delta);
  };
  change(x, y);
  for (int32_t w = 1; w <= r; ++w) for_each_ring_hex(x, y, w, [&](int32_t hx, int32_t hy, int32_t) { change(hx, hy); });
}

// The projectile or laser shot that shows a queued hit on its way: the fire
// bomb flies a quarter longer to the unmoved target, the beams 28 and 29 take
// their own look, the other ballistic types the shooter's.
void show_in_flight(int32_t type, PQMUnit attacker, int32_t delay, int32_t x, int32_t y, int32_t node) {
  if (attacker == nullptr || !SimulationHooks.register_missile) return;
  switch (type) {
    // Only the picture is slower: a delay of 20 ticks shows 25 ticks of flight while the record
    // still lands after 20.
    case kAttackIncendiary: SimulationHooks.register_missile(attacker, delay * 5 / 4, x, y, node, -1); break;
    case kAttackBazooka:
    case kAttackMortar:
    case kAttackRocket:
    case kAttackLaser:
    case kAttackShrapnel:
    case kAttackSpaceShift:
    case kAttackTimeShift:
    case kAttackHeavyBeam:
    case kAttackSiberiteRocket: SimulationHooks.register_missile(attacker, delay, x, y, node, -1); break;
    case kAttackDoubleLaser: SimulationHooks.register_missile(attacker, delay, x, y, node, 28); break;
    case kAttackSniperBeam: SimulationHooks.register_missile(attacker, delay, x, y, node, 8); break;
    default:
      break;
  }
}

}  // namespace

std::forward_list<TImpact>& impact_list() { return CombatState.impacts; }

// The due value is stored as given: an absolute tick for plain types, a countdown for lasting
// ones. Side and payload are fixed here, so later changes to the attacker do not alter a shot
// under way. The returned reference stays valid while more records are added, until this one is
// freed.
TImpact& add_impact(int32_t due, int32_t type, PQMUnit attacker, const TDamageValues& values, int32_t x, int32_t y,
                    int32_t strength) {
  TImpact r;
  r.due = due;
  r.type = static_cast<uint8_t>(type);
  r.x = x;
  r.y = y;
  r.strength = static_cast<uint8_t>(strength);
  r.values = values;
  r.attacker = attacker;
  if (attacker != nullptr) {
    r.attacker_id = attacker->cislo;
    r.side = attacker->side;
    r.payload = payload_override_of(attacker);
  }
  CombatState.impacts.push_front(r);
  return CombatState.impacts.front();
}

TImpact& add_impact_plain(int32_t due, int32_t type, PQMUnit attacker, int32_t x, int32_t y, int32_t strength) {
  return add_impact(due, type, attacker, TDamageValues{}, x, y, strength);
}

TImpact& queue_hit(int32_t delay, int32_t type, PQMUnit attacker, const TDamageValues& values, int32_t x, int32_t y,
                   int32_t strength) {
  // The missile flies to the hex aimed at, so the target is kept before scatter moves the impact.
  const int32_t aim_x = x, aim_y = y;
  if (type == kAttackIncendiary) {
    // A strength above 6 carries two things: 9 becomes scatter entry 6 and strength 2, while 4
    // stays 4 for both. The draw out of ten then favours the target hex, three chances plus one
    // when first is 6; strength 4 gives direction 4 two chances and the other directions one each.
    const int32_t first = strength > 6 ? 6 : strength;
    if (strength > 6) strength -= 7;
    const int32_t table[10] = {first, 0, 1, 2, 3, 4, 5, 6, 6, 6};
    const TPoint h = hex_step(x, y, table[foundation::RandStream11(10)]);
    x = h.x;
    y = h.y;
  }
  TImpact& r = add_impact(session::SessionValues.current_tick + delay, type, attacker, values, x, y, strength);
  show_in_flight(type, attacker, delay, aim_x, aim_y, strength);
  return r;
}

void process_impacts() {
  const int32_t now = session::SessionValues.current_tick;
  for (TImpact& r : CombatState.impacts) {
    if (r.done) continue;
    const bool lasts = lasting(r.type);
    // The tick must match exactly. A plain record therefore needs a due tick that a later walk
    // will meet; once passed, it is neither evaluated nor freed here.
    if (!lasts && r.due != now) continue;
    evaluate_impact(r);
    r.done = lasts ? r.due <= 0 : true;
  }
  // Finished records are only marked during the walk and removed after it, so the loop and the
  // references held by the evaluation stay valid.
  CombatState.impacts.remove_if([](const TImpact& r) { return r.done; });
}

bool impact_type_pending(int32_t type) {
  for (const TImpact& r : CombatState.impacts) {
    // Asked during a walk, this skips records finished in the same tick, but the one being
    // evaluated still counts, since done is set afterwards.
    if (r.type == type && !r.done) return true;
  }
  return false;
}

void clear_impacts() { CombatState.impacts.clear(); }

void raise_time_shift(int32_t x, int32_t y, int32_t r) { shift_time(x, y, r, 1); }
void lower_time_shift(int32_t x, int32_t y, int32_t r) { shift_time(x, y, r, -1); }

}  // namespace simulation
