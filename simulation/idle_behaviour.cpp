// Idle behaviour: every draw is stream 6, in the order written here; the
// number of draws is part of the behaviour, so a branch never draws ahead.
#include "simulation/idle_behaviour.h"

#include <array>
#include <cstddef>

#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "simulation/activities.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/step_start.h"
#include "simulation/world_services.h"

namespace simulation {

namespace {

// Animations of the creatures' idle moments.
constexpr int32_t kAnimApeScratch = 2, kAnimApeLook = 6;
constexpr int32_t kAnimMountRear = 9, kAnimMountGraze = 10;
constexpr int32_t kAnimPhororhacosPeck = 17, kAnimPhororhacosBathe = 18;
constexpr int32_t kAnimFrogCroak = 20, kAnimFrogJump = 21;
constexpr int32_t kAnimSlingerLook = 26, kAnimSlingerGraze = 27;
// The ground kinds of water (deep and shallow) that the water creatures keep to.
constexpr uint8_t kGroundShallowWater = 4, kGroundWater = 5;
// Strolls are this much slower than a walk (3/2).
constexpr int32_t kStrollNumerator = 3, kStrollDenominator = 2;
// Beyond this hex distance from home a stroll has no weight.
constexpr int32_t kStrollReach = 7;
constexpr int32_t kHerdSight = 10;

int32_t R6(int32_t n) { return foundation::RandStream6(n); }

uint8_t ground_kind_at(int32_t x, int32_t y) { return hex_out_of_map(x, y) ? 0 : map::Hex(x, y).ground_kind; }
bool in_water(int32_t x, int32_t y) {
  const uint8_t g = ground_kind_at(x, y);
  return g == kGroundShallowWater || g == kGroundWater;
}

// Activity 11 playing animation n for its duration plus up to `spread` ticks.
void play_animation(PQMUnit o, int32_t n, int32_t spread) {
  o->activity = act_anim;
  o->anim_state = n;
  o->activity_duration = R6(spread) + animation_duration(n);
  o->faze = 0;
  o->activity_changed = true;
}

void random_turn(PQMUnit o, int32_t duration) {
  o->activity = R6(2) == 0 ? act_turn_left : act_turn_right;
  StartStep(o);
  // StartStep sets a duration of its own, so the fixed one has to be written after it.
  o->activity_duration = duration;
  o->faze = 0;
}

// A step planned with the unit's own footprint off the grid, so that it does
// not block itself; `before_placing` sets the step's timing.
template <class BeforePlacing>
void lifted_step(PQMUnit o, int32_t activity, BeforePlacing&& before_placing) {
  RemoveFromGrid(o, false);
  o->activity = activity;
  StartStep(o);
  before_placing();
  Place_unit(o, false);
}
void lifted_step(PQMUnit o, int32_t activity) {
  lifted_step(o, activity, [] {});
}
void lifted_step_timed(PQMUnit o, int32_t activity, int32_t duration, int32_t faze) {
  lifted_step(o, activity, [&] {
    o->activity_duration = duration;
    o->faze = faze;
  });
}

// A person's step toward absolute direction d.
int32_t step_toward(int32_t d) { return WrapHexDir(d) + 1; }

void home_here(PQMUnit o) {
  o->mode_x = o->x;
  o->mode_y = o->y;
}

// A started step that is given up: the hex it claimed is let go again.
void release_claimed_step(PQMUnit o) {
  // Clearing moving belongs between the two grid calls: the removal still has to see the claimed
  // hex, while the placing must see a standing unit.
  if (!o->moving) return;
  RemoveFromGridWithPrevious(o, false);
  o->moving = false;
  Place_unit(o, false);
}

// When the step cannot be made, StartStep leaves the activity at act_none. Callers must test for
// that, since the duration is written either way.
void straight_step(PQMUnit o) {
  o->activity = step_toward(o->dir);
  StartStep(o);
  o->activity_duration = 30;
  o->faze = 0;
}

// Animals 18 and 19 differ only in their animations (and 18 bathes only in water).
void water_creature_idle(PQMUnit o, bool phororhacos) {
  // Each branch draws afresh, so the chances compound: 3% for the first, then 2% of the remaining
  // 97% (1.94%) for a turn, and so on. Merging the draws would change both the odds and the
  // stream.
  if (R6(1000) < 30) {
    const int32_t a = R6(10);
    if (a < 5) {
      play_animation(o, phororhacos ? kAnimPhororhacosPeck : kAnimFrogCroak, 20);
    } else if (!phororhacos) {
      play_animation(o, kAnimFrogJump, 20);
    } else if (ground_kind_at(o->x, o->y) == kGroundWater) {
      play_animation(o, kAnimPhororhacosBathe, 20);
    }
  } else if (R6(1000) < 20) {
    random_turn(o, 10);
  } else if (R6(1000) < 30) {
    lifted_step_timed(o, step_toward(o->dir), 30, 0);
  } else if (ground_kind_at(o->mode_x, o->mode_y) != kGroundWater) {
    // Probes one random hex up to 6 columns and rows away (0..12 minus 6), x drawn before y, and
    // moves home there only if its ground is kGroundWater; a miss is left for a later call.
    const int32_t x = R6(13) + o->x - 6;
    const int32_t y = R6(13) + o->y - 6;
    if (ground_kind_at(x, y) == kGroundWater) {
      o->mode_x = x;
      o->mode_y = y;
    }
  }
  if (ground_kind_at(o->x, o->y) == kGroundWater) home_here(o);
  o->state = kStateStanding;
}

void fish_idle(PQMUnit o) {
  const int32_t r = R6(34);
  // 21 of the 34 draws give move 2, which with the + 4 below is dir + 6, straight ahead. Moves 1
  // and 3 veer one direction to either side (5 of 34 each), and move 5 gives dir + 9, a full
  // reversal.
  const int32_t move = r <= 20 ? 2 : r <= 25 ? 1 : r <= 30 ? 3 : r == 31 ? 5 : r == 32 ? 4 : 6;
  const int32_t d = WrapHexDir(o->dir + move + 4);
  const TPoint t = hex_step(o->x, o->y, d);
  // A fish in water goes only to water; one stranded on land may take any hex on the map.
  if (!hex_out_of_map(t.x, t.y) && (in_water(t.x, t.y) || !in_water(o->x, o->y)))
    lifted_step_timed(o, step_toward(d), 25, 1);
  if (o->activity_changed && ground_kind_at(o->x, o->y) == kGroundWater) home_here(o);
  // A stranded fish drops to 250 health once; as the test needs more than 250, later calls leave
  // its health and pool alone.
  if (!in_water(o->x, o->y) && o->health > 250) {
    o->health = 250;
    o->pool = -1000;
  }
  o->state = kStateStanding;
}

void apeman_idle(PQMUnit o) {
  if (o->unitmode && R6(1000) < 9) {
    const int32_t a = R6(5);
    if (a < 4) {
      play_animation(o, kAnimApeScratch, 20);
    } else {
      play_animation(o, kAnimApeLook, 15);
    }
    return;
  }
  if (R6(1000) < 20) {
    random_turn(o, 10);
  } else if (R6(1000) < 20) {
    lifted_step_timed(o, step_toward(o->dir), 30, 0);
  }
}

// The weight halves per hex: 128 at home, 64 next to it, 1 at distance 7. The cut-off also keeps
// the shift count small, as shifting by 32 or more is undefined.
int32_t stroll_weight(int32_t distance) { return distance <= kStrollReach ? 128 >> distance : 0; }

}  // namespace

void wander_near_home(PQMUnit o) {
  std::array<int32_t, 6> w{};
  int32_t sum = 0;
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint n = hex_step(o->x, o->y, d);
    w[static_cast<size_t>(d)] = stroll_weight(hex_distance(n.x, n.y, o->mode_x, o->mode_y));
    sum += w[static_cast<size_t>(d)];
  }
  if (sum == 0) return;
  const int32_t r = R6(sum);
  int32_t d = 0;
  // Adds up weights until the total passes r. For a unit at home all six weights are 64 and the
  // sum is 384; r = 130 passes 64 and 128 and stops at 192, so d = 2. r stays below sum, which
  // keeps d within 5.
  for (int32_t running = w[0]; running <= r; running += w[static_cast<size_t>(d)]) ++d;
  o->activity = step_toward(d);
  StartStep(o);
  o->activity_duration = kStrollNumerator * o->activity_duration / kStrollDenominator;
}

bool tiger_idle(PQMUnit o, int32_t p, bool forced) {
  const TQMHuman* tiger = person_part(o);
  if (tiger == nullptr || !tiger->tamer.empty()) return false;
  if (tiger->apeman_param3 > 0) p = 5;
  if (R6(100) >= p) return false;
  // b is drawn below p, so p also sets the mix: with 20, values 0..9 go straight and 10..19 turn;
  // with 5 all go straight. A p of 0 or less has already returned.
  int32_t b = forced ? 0 : R6(p);
  if (b < 10 || (b >= 21 && b <= 100)) {
    straight_step(o);
    const TPoint two_ahead = hex_step(o->x, o->y, o->dir, 2);
    if (o->activity == act_none || hex_out_of_map(two_ahead.x, two_ahead.y)) {
      release_claimed_step(o);  // the turn below claims a hex of its own
      b = 10;
    }
  }
  if (b >= 10 && b <= 20) {
    o->activity = step_toward(o->dir + (R6(2) == 0 ? -1 : 1));
    StartStep(o);
    if (o->activity == act_none) lifted_step(o, step_toward(o->dir + 3));
    o->activity_duration = 30;
    o->faze = 0;
  }
  home_here(o);
  o->state = kStateStanding;
  return true;
}

bool class21_idle(PQMUnit o, int32_t p, bool forced) {
  const bool hit = o->hit_by != -1;
  if (hit) p += 40;
  if (R6(100) >= p) return false;
  int32_t g = 0;
  // A forced call draws nothing for g when the slinger is already busy: grazing goes on (0),
  // anything else turns into a walk (20).
  if (forced && o->activity != act_none) {
    g = o->activity == act_anim && o->anim_state == kAnimSlingerGraze ? 0 : 20;
  } else {
    g = R6(100);
    // After a hit, draws 0..14 become 15..29, so the slinger mostly looks up or walks; only 15
    // still falls in the grazing range.
    if (hit && g < 15) g += 15;
  }
  o->activity = act_none;
  o->activity_changed = true;
  int32_t d = g;
  const bool walks = g >= 20 && g <= 60;
  if (walks) {
    straight_step(o);
    const TPoint ahead = hex_step(o->x, o->y, o->dir);
    // At the map edge the step is given back and d keeps its walking value 20..60, which matches
    // none of the branches below, so the slinger simply stands.
    if (hex_out_of_map(ahead.x, ahead.y)) {
      release_claimed_step(o);
      o->activity = act_none;
    } else if (o->activity == act_none) {
      const PQMUnit there = hex_occupant(ahead.x, ahead.y);
      d = there != nullptr && (there->kind == kKindPerson || there->kind == kKindVehicle) ? 16 : 61;
    }
  }
  if (d >= 61 && d <= 100) {
    const int32_t e = R6(2);
    for (int32_t side : {e, (e + 1) % 2}) {
      o->activity = step_toward(o->dir + (side == 0 ? -1 : 1));
      StartStep(o);
      if (o->activity != act_none) break;
    }
    if (o->activity == act_none && walks) lifted_step(o, step_toward(o->dir + 3));
    o->activity_duration = 2 * o->activity_duration;
    o->faze = 0;
  }
  if (d < 16) {
    if (grass_around_hex(o->x, o->y) > 0) play_animation(o, kAnimSlingerGraze, 20);
  } else if (d <= 19) {
    play_animation(o, kAnimSlingerLook, 15);
  }
  home_here(o);
  o->state = kStateStanding;
  // The hit is used up only when the behaviour ran; the early return after the chance draw keeps
  // it for the next call.
  o->hit_by = -1;
  return true;
}

void human_idle(PQMUnit o) {
  TQMHuman* person = person_part(o);
  if (person == nullptr || person->crawl || has_healer(o)) return;
  switch (person->class_) {
    case kClassApeman:
      apeman_idle(o);
      return;
    case kClassTiger:
      tiger_idle(o, 20, false);
      return;
    case kClassPhororhacos:
      water_creature_idle(o, true);
      return;
    case kClassFrog:
      water_creature_idle(o, false);
      return;
    case kClassFish:
      fish_idle(o);
      return;
    case kClassSlinger:
      class21_idle(o, 10, false);
      return;
    default:
      break;
  }
  // The draw comes last, so people without unitmode or at 500 health or less skip it and go
  // straight to the turn draw.
  if (o->unitmode && o->health > 500 && R6(1000) < 20) {
    wander_near_home(o);
    return;
  }
  if (R6(1000) < 20) {
    random_turn(o, 3);
    o->activity_changed = true;
  }
}

void mount_idle(PQMUnit o) {
  TQMVehicle* mount = vehicle_part(o);
  if (mount == nullptr) return;
  if (o->unitmode && R6(1000) < 30) {
    if (R6(10) < 9) {
      if (grass_around_hex(o->x, o->y) > 0) play_animation(o, kAnimMountGraze, 20);
    } else {
      play_animation(o, kAnimMountRear, 15);
    }
  } else if (mount->driver.empty() && mount->cargo[1] == 0) {
    if (R6(1000) < 8) {
      random_turn(o, 40);
    } else if (o->unitmode && R6(1000) < 10) {
      const TPoint ahead = hex_step(o->x, o->y, o->dir);
      // Equal grass is not enough: the mount steps only when the hex ahead has more around it than
      // its own.
      if (grass_around_hex(ahead.x, ahead.y) > grass_around_hex(o->x, o->y)) lifted_step_timed(o, 2, 40, 0);
    }
  }
  o->state = kStateStanding;
}

void herd_flight_step(PQMUnit o) {
  if (o->stav1 == 0) return;
  std::array<int32_t, 6> score{};
  // All six draws are made up front, whatever the scan finds. As noise of 0..2999 against 1000 per
  // hex, they can outweigh a difference of two hexes.
  for (int32_t& s : score) s = R6(3000);
  for (int32_t ring = 1; ring <= kHerdSight; ++ring) {
    for_each_ring_hex(o->x, o->y, ring, [&](int32_t hx, int32_t hy, int32_t) {
      if (hex_out_of_map(hx, hy)) return;
      const PQMUnit other = hex_occupant(hx, hy);
      if (other == nullptr || other == o) return;
      if (other->dying == 0 && other->side != o->side) {
        for (int32_t k = 0; k < 6; ++k) {
          const TPoint n = hex_step(o->x, o->y, k);
          // The lowest total wins below: for a stranger 3 hexes off, the neighbour towards it
          // scores 9000 and the one directly away 7000. A stranger covering several hexes counts
          // once for each one scanned.
          score[static_cast<size_t>(k)] += (11 - hex_distance(other->x, other->y, n.x, n.y)) * 1000;
        }
      } else if (const TQMHuman* mate = person_part(other); mate != nullptr && mate->class_ == kClassBaggie) {
        // Fright spreads at half strength and only ever raises a mate's value: from 20, a mate at
        // 4 goes to 10 and one at 15 keeps 15. Integer halving makes it fade to 0 as it is passed
        // on.
        other->stav1 = other->stav1 < o->stav1 / 2 ? o->stav1 / 2 : other->stav1;
      }
    });
  }
  int32_t best = 0;
  for (int32_t k = 1; k < 6; ++k) {
    if (score[static_cast<size_t>(k)] < score[static_cast<size_t>(best)]) best = k;
  }
  lifted_step(o, step_toward(best));
}

}  // namespace simulation
