// Wild creatures and taming: which creature a taming person works on, the
// creatures' surveys of their neighbourhood, flight, and their own orders.
#include "simulation/wild_creatures.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/random_streams.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/step_services.h"
#include "simulation/task_list.h"

namespace simulation {

namespace {
namespace creatures {

constexpr int32_t kHexWorldLength = 86;   // world units per hex of a survey radius
constexpr int32_t kHalfHexLength = 43;
constexpr int32_t kTamingSightCap = 9;
constexpr int32_t kApeTamerClass = kClassScientist;
constexpr int32_t kMountTamerClass = kClassDesertWarrior;

// The creature the tamer of this class can work on.
bool tameable_by(const TQMHuman* tamer, PQMUnit creature) {
  // An unplaced creature fails before any class test. Tameability then depends on the tamer's
  // class: a scientist works only on apemen of side 0, so an ape that has joined a side no longer
  // qualifies.
  if (creature->placed == 0) return false;
  if (tamer->class_ == kApeTamerClass) {
    return is_person(creature) && human_class_type(creature) == kClassTypeApeman && creature->side == 0;
  }
  if (creature->side == tamer->side) return false;
  if (is_vehicle(creature)) return is_chassis31(creature);
  // A tiger keeps its side when tamed, so the side test above cannot tell that it is taken; the
  // empty tamer reference does.
  return is_person_of_class(creature, {kClassTiger}) && person_part(creature)->tamer.get() == nullptr;
}

constexpr int32_t kSurveyRange = 9;
constexpr int32_t kShySurveyRange = 7;
// A creature that is not stronger than this never attacks.
constexpr int32_t kAttackHealth = 250;
constexpr int32_t kCreatureTickPeriod = 10;
// The apes' states (apeman_param4).
constexpr uint8_t kApeFleeing = 1, kApeBeingTamed = 2, kApeAttacking = 3;
// Flight: hexes a push may reach, and the random shift of a blocked target.
constexpr int32_t kFleeReach = 8;
constexpr int32_t kFleeShiftRange = 25, kFleeShiftCentre = 12;

bool creature_tick(PQMUnit c) {
  // Adding the object number spreads the surveys over the ticks: object 7 acts on ticks 3, 13, 23,
  // object 8 on ticks 2, 12, 22.
  return (session::SessionValues.current_tick + c->cislo) % kCreatureTickPeriod == 0;
}
// Code 0 stands for an empty task list, so a match with 'A' or 'M' also proves that tasks is not
// null; tamed_tiger_step relies on this when it reads the head task's target.
char head_code(PQMUnit o) { return o->tasks != nullptr ? o->tasks->code : 0; }
// An order of the creature's own may replace its plan only when no player gave it.
void clear_own_plan(PQMUnit c) {
  if (c->tasks != nullptr && !c->plan_flag) ClearTasks(c);
}

}  // namespace creatures
}  // namespace

TCreatureNeighbours gather_nearby(PQMUnit creature, int32_t r) {
  TCreatureNeighbours list;
  // The extra half hex takes in objects standing about r hexes away: r = 7 gives 86 * 7 + 43 = 645
  // world units, and an object at exactly 645 is left out.
  const int32_t reach = creatures::kHexWorldLength * r + creatures::kHalfHexLength;
  // Slots count from 1 and the scan stops at a full list, so in a crowd the lowest object numbers
  // are kept, not the nearest objects.
  for (int32_t n = 1; n <= WorldState.ObjectTableCount && list.count < kMaxCreatureNeighbours; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o == nullptr || o == creature || o->placed == 0) continue;
    if (world_distance(o->x - creature->x, o->y - creature->y) >= reach) continue;
    list.objects[static_cast<size_t>(list.count++)] = o;
  }
  return list;
}

void move_to_hex(PQMUnit creature, int32_t x, int32_t y, bool keep) {
  if (creature->x != x || creature->y != y) {
    TQMTask* t = AppendTask(creature, false);
    t->code = 'M';
    t->x = x;
    t->y = y;
  }
  if (keep) {
    // Home is set even when the creature already stands on the hex and no task was added.
    creature->mode_x = x;
    creature->mode_y = y;
  }
  if (TQMHuman* p = person_part(creature)) p->taskdelay = 0;
}

void move_to_unit(PQMUnit creature, PQMUnit object) {
  TQMTask* t = AppendTask(creature, false);
  t->code = 'M';
  t->x = object->x;
  t->y = object->y;
  t->target = object;
  // A mode_x of -1 marks that mode_y holds an object number instead of the second coordinate of a
  // home hex.
  creature->mode_x = -1;
  creature->mode_y = object->cislo;
}

void attack_order(PQMUnit creature, PQMUnit target, bool plan_flag) {
  // Nothing is appended for a null target or at health 250 and below, so a caller that cleared the
  // plan first leaves the creature without a task.
  if (target == nullptr || creature->health <= creatures::kAttackHealth) return;
  TQMTask* t = AppendTask(creature, plan_flag);
  t->code = 'A';
  t->target = target;
  t->x = target->x;
  t->y = target->y;
  if (TQMHuman* p = person_part(creature)) p->taskdelay = 0;
}

TPoint flee_target(PQMUnit creature, const TCreatureNeighbours& neighbours) {
  using namespace creatures;
  int32_t px = 0, py = 0;
  const bool mastodon = is_vehicle(creature);
  const bool ape = is_person(creature) && human_class_type(creature) == kClassTypeApeman;
  for (int32_t i = 0; i < neighbours.count; ++i) {
    const PQMUnit o = neighbours.objects[static_cast<size_t>(i)];
    const int32_t d = object_distance(creature, o);
    const int32_t dx = o->x - creature->x, dy = o->y - creature->y;
    // A mastodon reacts to people only, closer than 10 hexes, and the weight falls with distance:
    // 120 at 2 hexes, 15 at 9.
    if (mastodon) {
      if (!is_person(o) || d >= 10) continue;
      const int32_t w = 150 - 15 * d;
      px -= w * dx / 10 / 2;
      py -= w * dy / 10 / 2;
      continue;
    }
    if (d >= 9) continue;
    // Nearer objects weigh more: at distance 4 the weight is 50, so with dx = 4 the full push is
    // 50 * 4 / 10 = 20, and a person who is not an ape gives half of it, 10.
    const int32_t w = 90 - 10 * d;
    const int32_t bx = w * dx / 10, by = w * dy / 10;
    if (is_person(o)) {
      if (ape && human_class_type(o) == kClassTypeApeman) {
        const uint8_t state = person_part(o)->apeman_param4;
        // Apes that flee or attack repel at full weight, so alarm spreads from ape to ape. An ape
        // in another state that belongs to a side neither repels nor attracts.
        if (state == kApeFleeing || state == kApeAttacking) {
          px -= bx;
          py -= by;
        } else if (o->side == 0) {  // calm apes without a side flock together
          px += bx;
          py += by;
        }
      } else {
        px -= bx / 2;
        py -= by / 2;
      }
    } else if (is_vehicle(o) || is_building(o)) {
      px -= bx;
      py -= by;
    }
  }
  const int32_t larger = std::max(std::abs(px), std::abs(py));
  // Both parts shrink by the same ratio, which keeps the direction: (20, 10) becomes (8, 4). A
  // shorter push stays as it is.
  if (larger > kFleeReach) {
    px = px * kFleeReach / larger;
    py = py * kFleeReach / larger;
  }
  TPoint t{creature->x + px, creature->y + py};
  // The creature leaves the grid so that its own footprint does not count in the entry test; it
  // must be placed again before the function returns.
  RemoveFromGrid(creature, false);
  if (hex_out_of_map(t.x, t.y) || HumanEnterCost(creature, t.x, t.y, 6) <= 0) {
    // Stream 6 is drawn only for a blocked or off-map target, first for x and then for y. Changing
    // the condition or the order shifts all later draws of the stream.
    t.x += foundation::RandStream6(kFleeShiftRange) - kFleeShiftCentre;
    t.y += foundation::RandStream6(kFleeShiftRange) - kFleeShiftCentre;
  }
  Place_unit(creature, false);
  if (map::MapModel.CurrentMap != nullptr) clamp_to_map(t.x, t.y);
  return t;
}

void flee(PQMUnit creature, const TCreatureNeighbours& neighbours) {
  creatures::clear_own_plan(creature);
  // A task that survives the clearing belongs to a plan that must stay. Returning before
  // flee_target also avoids its random draws.
  if (creature->tasks != nullptr) return;
  const TPoint t = flee_target(creature, neighbours);
  move_to_hex(creature, t.x, t.y, true);
}

void shy_creature_step(PQMUnit c) {
  using namespace creatures;
  if (!creature_tick(c)) return;
  const TCreatureNeighbours around = gather_nearby(c, kShySurveyRange);
  int32_t threat = 0;
  for (int32_t i = 0; i < around.count; ++i) {
    const PQMUnit o = around.objects[static_cast<size_t>(i)];
    if (const TQMHuman* p = person_part(o)) {
      // Its own kind frightens the creature only when that neighbour has been hit.
      if (p->class_ != kClassPhororhacos || p->hit_by != -1) threat += 20;
    } else if (const TQMVehicle* v = vehicle_part(o); v != nullptr && v->side != 0 && !v->driver.empty()) {
      threat += 50;
    }
  }
  const int32_t courage = person_part(c) != nullptr ? person_part(c)->aggressivity : 0;
  // With courage 30, two people (threat 40) start a flight in 810 of 3000 draws, while one person
  // (20) never does. A hit creature flees whatever the draw, but the draw is still made first.
  if (courage < threat && (foundation::RandStream6(3000) < 10 * courage + 510 || c->hit_by != -1)) {
    if (c->tasks == nullptr || !c->plan_flag) flee(c, around);
  } else if (foundation::RandStream6(1000) < 30 && c->tasks != nullptr && !c->plan_flag) {
    // This is the only place in the step that forgets the hit, so until then a hit creature flees
    // at each survey where the threat exceeds its courage.
    ClearTasks(c);
    c->hit_by = -1;
  }
}

void tamed_tiger_step(PQMUnit c) {
  using namespace creatures;
  if (!creature_tick(c)) return;
  TQMHuman* tiger = person_part(c);
  const PQMUnit master = tiger != nullptr ? tiger->tamer.get() : nullptr;
  if (master == nullptr) return;
  const int32_t d = object_distance(c, master);
  // A chase is broken off beyond 12 hexes, or beyond 7 once the master has no task: at 9 hexes the
  // tiger fights on only while its master is busy.
  if (head_code(c) == 'A' && (d > 12 || (d > 7 && master->tasks == nullptr))) {
    ClearTasks(c);
    move_to_unit(c, master);
  }
  if (d == 1 && head_code(c) == 'M' && c->tasks->target.get() == master && !c->plan_flag) FinishHeadTask(c, false);
  c->mode_x = -1;
  c->mode_y = master->cislo;
  // It fights for its master: the master's attack or fire target first, then
  // whoever last hit the master, then whoever last hit the tiger.
  PQMUnit target = head_code(master) == 'A' ? master->tasks->target.get() : nullptr;
  if (target == nullptr) target = master->fire_target.get();
  if (target != nullptr) {
    clear_own_plan(c);
    // This attack is ordered with plan_flag true, the retaliations below with false;
    // clear_own_plan removes only plans whose flag is unset.
    if (c->tasks == nullptr) attack_order(c, target, true);
    // Hits on master and tiger stay recorded while the master has a target and are answered
    // afterwards.
    return;
  }
  if (const PQMUnit hitter = object_by_number(master->hit_by)) {
    if (hitter->side != master->side) {
      // Only the head task is finished, so the retaliation starts only if that leaves the list
      // empty.
      if (c->tasks != nullptr && head_code(c) != 'A') FinishHeadTask(c, false);
      if (c->tasks == nullptr) attack_order(c, hitter, false);
    }
    // Clearing the number makes one hit count once, also when the hitter was of the master's own
    // side.
    master->hit_by = -1;
    return;
  }
  if (c->tasks != nullptr) return;
  if (const PQMUnit hitter = object_by_number(c->hit_by)) {
    if (hitter->side != master->side) attack_order(c, hitter, false);
    c->hit_by = -1;
  }
}

PQMUnit nearest_tameable(PQMUnit person, PQMUnit preferred) {
  using namespace creatures;
  const TQMHuman* tamer = person_part(person);
  if (tamer == nullptr || (tamer->class_ != kApeTamerClass && tamer->class_ != kMountTamerClass)) return nullptr;
  // Sight beyond 9 hexes brings nothing: sight 12 gives the same 86 * 9 + 43 = 817 world units as
  // sight 9.
  const int32_t reach = kHexWorldLength * std::min(person->sight, kTamingSightCap) + kHalfHexLength;
  PQMUnit best = nullptr;
  int32_t best_distance = 0;
  bool stopped = false;
  for_each_table_object([&](PQMUnit creature) {
    // The callback cannot end the table walk, so stopped turns the remaining visits into empty
    // ones.
    if (stopped || creature == person || !tameable_by(tamer, creature)) return;
    const int32_t d = world_distance(creature->x - person->x, creature->y - person->y);
    if (d > reach) return;
    // The strict comparison keeps the creature visited first when two are equally near.
    if (best == nullptr || d < best_distance) {
      best = creature;
      best_distance = d;
    }
    // The preferred creature wins over nearer ones, but only after passing the same taming and
    // distance tests.
    if (creature == preferred) {
      best = creature;
      stopped = true;
    }
  });
  return best;
}

}  // namespace simulation
