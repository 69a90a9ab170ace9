/*
 * Answers questions other rules ask about objects, hexes and sources, and turns carried cargo or
 * spilled stores into crates on the ground. The lookups walk tables whose slots count from 1 and
 * mostly return the first match, so slot order decides ties. The withdraw tests share one
 * condition on health and hitter, then consult the side's switches. All crate makers ask
 * crates_possible before they open a new crate on a hex, and end in new_landed_crate, which draws
 * from a random stream. They must therefore run at the same point of the tick wherever two runs
 * are compared. Loads are counted in units, ten to a crate.
 */
#include "simulation/world_services.h"

#include <algorithm>
#include <vector>

#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/object_predicates.h"
#include "simulation/task_list.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_switches.h"
#include "simulation/objects/world_tables.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"

namespace simulation {

namespace {

// Resolves the reference and checks the kind before the cast, so an empty slot and an occupant
// that is no person both come out as nil.
TQMHuman* person_at(const TObjectRef& ref) {
  const PQMUnit o = ref.get();
  return o != nullptr && o->kind == kKindPerson ? static_cast<TQMHuman*>(o) : nullptr;
}

// The occupants of a building, in slot order.
template <class Visit>
void for_occupants(const TQMBuilding* b, Visit&& visit) {
  // Slot 0 is unused. The count is capped at kMaxOccupants so that a larger value can't lead past
  // the array.
  for (int32_t i = 1; i <= std::min<int32_t>(b->occupant_count, kMaxOccupants); ++i) {
    TQMHuman* p = person_at(b->occupants[static_cast<size_t>(i)]);
    if (p != nullptr) visit(p);
  }
}

bool is_link_vehicle(const TQMUnit* o) {
  return o->kind == kKindVehicle && base_weapon(static_cast<const TQMVehicle*>(o)->weapon) == kWeaponArabianControlTower;
}

// The occupant of a link building (a control tower) that passes the test and has the
// largest score; the first wins a tie.
template <class Test, class Score>
PQMUnit best_link_occupant(const TQMBuilding* b, Test&& test, Score&& score) {
  // The nil test below, not a low starting score, admits the first candidate: a score may be
  // negative, as with skill 3 and two links (3 - 4 = -1), and such an occupant must still be able
  // to win.
  TQMHuman* best = nullptr;
  int32_t best_score = 0;
  for_occupants(b, [&](TQMHuman* p) {
    if (!test(p)) return;
    const int32_t s = score(p);
    if (best == nullptr || s > best_score) {
      best = p;
      best_score = s;
    }
  });
  return best;
}

// The number of the only placed object of the side that passes the test; 0 for
// none or more than one.
template <class Test>
int32_t single_of_side(int32_t side, Test&& test) {
  // Zero can stand for "none" because object numbers start at 1. A second match ends the walk at
  // once, as the answer is then 0 whatever follows.
  int32_t found = 0;
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o == nullptr || o->placed == 0 || o->side != side || !test(o)) continue;
    if (found != 0) return 0;
    found = o->cislo;
  }
  return found;
}

// The classes that the run_away_non_combat switch covers. The ape soldier is not among them, so
// only the run_away_wounded switch can make it withdraw.
bool specialist(int32_t human_class) {
  switch (human_class) {
    case kClassEngineer:
    case kClassMechanic:
    case kClassScientist:
    case kClassApeman:
    case kClassApemanEngineer:
    case kClassApemanKamikaze: return true;
    default: return false;
  }
}

// A side outside 0..8 reads as a switch that is off, instead of indexing past the table.
uint8_t side_switch(const std::array<uint8_t, 9>& table, int32_t side) {
  return side >= 0 && side < 9 ? table[static_cast<size_t>(side)] : 0;
}

// Health at most 500, last hit by an object of another side, and (in a
// single-player game) of the player's side: the common part of the withdraw tests.
bool hurt_by_another_side(const TQMUnit* o) {
  if (o->health > 500) return false;
  // The hitter is looked up by number and judged by the side it has now; when the lookup finds
  // nothing, the object doesn't count as hurt by another side.
  const PQMUnit hitter = object_by_number(o->hit_by);
  if (hitter == nullptr || hitter->side == o->side) return false;
  return multiplayer_game() || o->side == foundation::GameTables.PlayerSide;
}

// The landed crate on a hex (nil when none or off the map).
PQMUnit service_crate_on(int32_t x, int32_t y) {
  if (hex_out_of_map(x, y)) return nullptr;
  const PQMUnit o = map::Hex(x, y).occupant;
  return o != nullptr && o->kind == kKindCrate && o->placed != 0 ? o : nullptr;
}

bool crates_possible(int32_t x, int32_t y) {
  tcratecreate request;
  request.head.x = x;
  request.head.y = y;
  return can_create_crates(request);
}

// A landed crate of the type holding count crates; its picture variant 0..5 is
// drawn from stream 15 and kept in anim_state for the drawer.
PQMUnit new_landed_crate(int32_t x, int32_t y, uint8_t type, int32_t count) {
  tcratecreate request;
  request.head.number = -1;
  request.head.placed = true;
  request.head.x = x;
  request.head.y = y;
  request.amount = count;
  request.crate_type = type;
  const PQMUnit crate = create_crates(request);
  // Stream 15 advances only when a crate was really made; a refused creation leaves it where it
  // was.
  if (crate != nullptr) crate->anim_state = static_cast<int32_t>(foundation::RandStream15(6));
  return crate;
}

// The number of artefact crate picture sets the graphics found; all ten while the
// graphics have not told.
int32_t artifact_sets() {
  return SimulationObjectsHooks.artifact_picture_sets ? SimulationObjectsHooks.artifact_picture_sets() : 10;
}

// The hexes a carrier drops its cargo on, in the order they are tried.
std::vector<TPoint> drop_candidates(const TQMUnit* o) {
  std::vector<TPoint> hexes;
  const int32_t d = WrapHexDir(o->dir);
  if (o->kind == kKindPerson) {
    // Straight ahead first, then the two hexes beside that, and only then the rear ones, with the
    // hex directly behind fifth.
    for (int32_t turn : {0, 1, 5, 2, 3, 4}) hexes.push_back(hex_step(o->x, o->y, WrapHexDir(d + turn)));
  } else {
    // The row starts k hexes behind the carrier, one further for footprint 4. Steps along d + 1
    // and d + 5 slope forward again, so all five hexes lie exactly k from the carrier's own hex
    // and none comes closer to it.
    const int32_t k = o->footprint == 4 ? 3 : 2;
    const TPoint b = hex_step(o->x, o->y, WrapHexDir(d + 3), k);
    const int32_t right = WrapHexDir(d + 1), left = WrapHexDir(d + 5);
    hexes = {b, hex_step(b.x, b.y, right), hex_step(b.x, b.y, left), hex_step(b.x, b.y, right, 2),
             hex_step(b.x, b.y, left, 2)};
  }
  return hexes;
}

// Puts crates of the type on the hex: onto the crate there or as a new one.
void put_crates(PQMUnit existing, int32_t x, int32_t y, uint8_t type, int32_t count) {
  // The crate's type is not compared here, so the caller must have matched it. Anything above five
  // crates would be lost; drop_cargo passes no more than the hex has room for.
  if (existing != nullptr) {
    existing->stav1 = std::min(existing->stav1 + count, 5);
  } else {
    new_landed_crate(x, y, type, count);
  }
}

}  // namespace

int32_t source_at(int32_t x, int32_t y, int32_t side) {
  for (int32_t i = 1; i <= std::min(WorldState.specs_count, kMaxSpecs); ++i) {
    const TSpec& s = WorldState.specs[static_cast<size_t>(i)];
    if (s.x != x || s.y != y || (s.kind != 1 && s.kind != 2)) continue;
    if (side != -1) {
      // A side without a valid sight slot has seen nothing. An unseen source is skipped rather
      // than ending the search, so a later entry for the same hex can still match.
      const int32_t slot = sight_slot_of(side);
      if (slot < 0 || slot >= kSideCount || s.visible[static_cast<size_t>(slot)] == 0) continue;
    }
    return s.kind;
  }
  return -1;
}

PQMUnit best_occupant_by_class(PQMUnit building) {
  if (building == nullptr || building->kind != kKindBuilding) return nullptr;
  const auto* b = static_cast<const TQMBuilding*>(building);
  PQMUnit found = nullptr;
  // An occupant of any other class also ranks 99 and so never passes the strict comparison: a
  // building holding only such people gives nil. With a kamikaze in slot 1 and an ape engineer in
  // slot 3, rank 3 is replaced by rank 1.
  int32_t rank = 99;  // lower is better: ape engineer, ape soldier, ape kamikaze
  for (int32_t i = 1; i <= std::min<int32_t>(b->occupant_count, kMaxOccupants); ++i) {
    TQMHuman* p = person_at(b->occupants[static_cast<size_t>(i)]);
    if (p == nullptr) continue;
    if (p->class_ == kClassApeman) return p;
    const int32_t r = p->class_ == kClassApemanEngineer  ? 1
                      : p->class_ == kClassApemanSoldier ? 2
                      : p->class_ == kClassApemanKamikaze ? 3
                                                          : 99;
    if (r < rank) {
      rank = r;
      found = p;
    }
  }
  return found;
}

PQMUnit find_link_operator(PQMUnit obj) {
  if (obj == nullptr) return nullptr;
  if (obj->kind == kKindPerson) return can_link_more(obj) ? obj : nullptr;
  if (is_link_vehicle(obj)) {
    TQMHuman* driver = person_at(static_cast<TQMVehicle*>(obj)->driver);
    return driver != nullptr && can_link_more(driver) ? driver : nullptr;
  }
  if (building_kind_of(obj) == kBuildingControlTower) {
    // Each existing link costs two points, which spreads the vehicles over the operators: skill 8
    // with three links scores 2 and loses to skill 5 with one link, which scores 3.
    return best_link_occupant(
        static_cast<const TQMBuilding*>(obj), [](TQMHuman* p) { return can_link_more(p); },
        [](TQMHuman* p) { return p->skill[kSkillMechanical] - 2 * p->remotecount; });
  }
  return nullptr;
}

PQMUnit find_linking_operator(PQMUnit obj) {
  if (obj == nullptr) return nullptr;
  // The nil test is needed for a link vehicle without a driver, whose person_at result is passed
  // in unchecked.
  auto linking = [](const TQMHuman* p) { return p != nullptr && p->remotecount > 0; };
  if (obj->kind == kKindPerson) return linking(static_cast<TQMHuman*>(obj)) ? obj : nullptr;
  if (is_link_vehicle(obj)) {
    TQMHuman* driver = person_at(static_cast<TQMVehicle*>(obj)->driver);
    return linking(driver) ? driver : nullptr;
  }
  if (building_kind_of(obj) == kBuildingControlTower) {
    return best_link_occupant(
        static_cast<const TQMBuilding*>(obj), linking, [](TQMHuman* p) { return p->skill[kSkillMechanical]; });
  }
  return nullptr;
}

int32_t single_teleport_of_side(int32_t side) {
  return single_of_side(side, [](PQMUnit o) { return is_teleport(o); });
}

int32_t single_exit_placer_of_side(int32_t side) {
  return single_of_side(side, [](PQMUnit o) {
    return o->kind == kKindPerson && static_cast<TQMHuman*>(o)->class_ == kClassScientist && o->nation == kNationRussian;
  });
}

// Not a pure query: it drops a stale healer reference as it answers, so a call changes the person.
bool has_healer(PQMUnit person) {
  if (person == nullptr) return false;
  const PQMUnit healer = person->healer.get();
  if (healer == nullptr) {
    person->healer = nullptr;
    return false;
  }
  // Two states keep the healer: it is healing this very person, who is still at 500 health or
  // less, or its first task is 'l' aimed at the person. A matching task further down the list
  // doesn't count.
  const bool healing = healer->activity == act_heal && healer->action_target.get() == person && person->health <= 500;
  const bool heading_to = healer->tasks != nullptr && healer->tasks->code == 'l' && healer->tasks->target.get() == person;
  if (!healing && !heading_to) person->healer = nullptr;
  return person->healer.get() != nullptr;
}

bool own_vehicle_nearby(PQMUnit person) {
  if (person == nullptr || person->kind != kKindPerson) return false;
  // mode_y is read as a vehicle's number only while mode_x is -1, so any other mode_x must end the
  // test here.
  if (static_cast<TQMHuman*>(person)->inside.get() != nullptr || person->mode_x != -1) return false;
  const PQMUnit o = object_by_number(person->mode_y);
  if (o == nullptr || o->kind != kKindVehicle) return false;
  const auto* v = static_cast<const TQMVehicle*>(o);
  return v->health > 250 && v->control == kControlManual && v->driver.get() == nullptr &&
         hex_distance(person->x, person->y, v->x, v->y) < 6;
}

int32_t grass_around_hex(int32_t x, int32_t y) {
  if (hex_out_of_map(x, y)) return 0;
  const TPoint c = hex_to_node(x, y);
  int32_t sum = 0;
  for (int32_t d = 0; d < 7; ++d) {
    const int32_t nx = c.x + HexDirCol[d], ny = c.y + HexDirRow[d];
    if (node_out_of_map(nx, ny)) continue;
    // Only the low four bits hold the amount, so a hex yields at most 15 * (6 + 3) = 135.
    // Direction 6 is the centre node itself. Nodes off the map add nothing, which lowers the sum
    // at the border.
    sum += (map::Node(nx, ny).grass_amount & 15) * (d == 6 ? 3 : 1);
  }
  return sum;
}

bool exit_area_free(int32_t x, int32_t y, int32_t dir) {
  if (dir < 0 || dir > 5) return false;
  const TPoint e = hex_step(x, y, dir, 5);
  // A cost of 0 means the hex is closed to that movement type. In the ring tested below, only the
  // map's edge and buildings count, so a person or vehicle standing there doesn't by itself block
  // the exit.
  if (hex_out_of_map(e.x, e.y) || VehicleHexCost(e.x, e.y, 6, 6) == 0) return false;
  for (int32_t d = 0; d < 7; ++d) {
    const int32_t hx = e.x + HexDirCol[d], hy = e.y + HexDirRow[d];
    if (hex_out_of_map(hx, hy)) return false;
    const PQMUnit o = map::Hex(hx, hy).occupant;
    if (o != nullptr && o->kind == kKindBuilding) return false;
  }
  return true;
}

bool person_should_withdraw(PQMUnit p) {
  if (p == nullptr || p->kind != kKindPerson || !hurt_by_another_side(p)) return false;
  // Either switch is enough: the first covers every class, the second only those of specialist().
  return side_switch(WorldState.run_away_wounded, p->side) != 0 ||
         (specialist(static_cast<TQMHuman*>(p)->class_) && side_switch(WorldState.run_away_non_combat, p->side) != 0);
}

bool vehicle_should_withdraw(PQMUnit v) {
  // Chassis 31 stays put whatever its side's switch says.
  if (!is_vehicle(v) || is_chassis31(v)) return false;
  return hurt_by_another_side(v) && side_switch(WorldState.run_away_vehicles, v->side) != 0;
}

bool should_withdraw(PQMUnit obj) {
  if (obj == nullptr) return false;
  if (obj->kind == kKindPerson) return person_should_withdraw(obj);
  if (obj->kind == kKindVehicle) return vehicle_should_withdraw(obj);
  return false;
}

void reduce_spilled_resources(TResourceAmounts& amounts) {
  // Amounts of 50 or less pass whole, so the result can drop as the input grows: oil 50 stays 50,
  // but oil 51 becomes 10. The caps come after the division: oil 600 gives 120, then 110. Entry 4,
  // the artefact, is left alone.
  if (amounts[1] > 50) amounts[1] /= 2;
  if (amounts[2] > 50) amounts[2] /= 5;
  if (amounts[3] > 50) amounts[3] /= 2;
  amounts[1] = std::min(amounts[1], 300);
  amounts[2] = std::min(amounts[2], 110);
}

void drop_cargo(PQMUnit obj) {
  if (obj == nullptr) return;
  auto* person = obj->kind == kKindPerson ? static_cast<TQMHuman*>(obj) : nullptr;
  auto* vehicle = obj->kind == kKindVehicle ? static_cast<TQMVehicle*>(obj) : nullptr;
  // With nothing to drop the function returns before the end, so the transport reference is also
  // left as it was.
  if ((person == nullptr || person->cargo_kind == 0) && (vehicle == nullptr || vehicle->cargo_total < 1)) return;
  for (const TPoint& h : drop_candidates(obj)) {
    const PQMUnit crate = service_crate_on(h.x, h.y);
    // A crate already there can be added to if it holds fewer than five and is no artefact; a hex
    // without one must pass the creation check. Artefacts therefore always land as a crate of
    // their own.
    const bool usable = crate != nullptr ? crate->CrateType != kCargoArtefact && crate->stav1 <= 4 : crates_possible(h.x, h.y);
    if (!usable) continue;
    if (person != nullptr) {
      if (crate != nullptr && crate->CrateType != person->cargo_kind) continue;
      put_crates(crate, h.x, h.y, static_cast<uint8_t>(person->cargo_kind), 1);
      person->cargo_kind = 0;
      person->cargo_amount = 0;
      break;
    }
    // Each hex takes one kind only, the first slot with a full crate's worth that fits the crate
    // there. Example: a load of 73 on a hex with three crates is cut to 50, then to the 20 units
    // of room, so two crates go down and 53 stay for the next hex.
    for (int32_t slot = 1; slot <= 4; ++slot) {
      int32_t& load = vehicle->cargo[static_cast<size_t>(slot)];
      if (load < 10 || (crate != nullptr && crate->CrateType != slot)) continue;
      int32_t amount = std::min(load, 50);
      // An artefact's count is held to the number of picture sets: with three sets at most 30
      // units go into one crate.
      if (slot == 4) amount = std::min(amount, 10 * artifact_sets());
      if (crate != nullptr) amount = std::min(amount, 50 - 10 * crate->stav1);
      const int32_t count = amount / 10;
      if (count <= 0) break;
      load -= count * 10;
      put_crates(crate, h.x, h.y, static_cast<uint8_t>(slot), count);
      break;
    }
    recount_cargo(vehicle);
    // Remainders below ten units can't fill a crate and stay aboard, so the walk ends once no slot
    // holds more. If the hexes run out first, the larger loads stay aboard too.
    if (std::all_of(vehicle->cargo.begin() + 1, vehicle->cargo.end(), [](int32_t c) { return c < 10; })) break;
  }
  obj->transport = nullptr;
  InvalidateUnitInfo(obj, false);
}

void drop_artifact_crate(int32_t x, int32_t y, int32_t value) {
  // An occupied hex gets no special handling: the value is never added to a crate already there.
  if (value <= 0 || !crates_possible(x, y)) return;
  new_landed_crate(x, y, 4, value);
}

void spill_resources(TResourceAmounts& amounts, int32_t x, int32_t y, int32_t radius) {
  if (radius < 0) return;
  for (int32_t attempt = 0; attempt < 100; ++attempt) {
    int32_t kind = 0;
    // The kind is chosen afresh on each attempt, so the lowest kind is used up before the next
    // begins, and remainders below ten stay in amounts.
    for (int32_t k = 1; k <= 4 && kind == 0; ++k) {
      if (amounts[static_cast<size_t>(k)] >= 10) kind = k;
    }
    if (kind == 0) break;
    // Both draws are made on every attempt, also for a hex that is then refused, and x is always
    // drawn before y; changing either would shift stream 6 for all later users. Radius 2 draws
    // 0..4 and shifts it to -2..2.
    const int32_t hx = x + foundation::RandStream6(2 * radius + 1) - radius;
    const int32_t hy = y + foundation::RandStream6(2 * radius + 1) - radius;
    // The draws cover a square whose corners lie beyond the radius, hence the distance test. A
    // refused hex still uses up one of the hundred attempts, so on crowded ground some resources
    // may remain in amounts.
    if (hex_distance(x, y, hx, hy) > radius || !crates_possible(hx, hy)) continue;
    int32_t& amount = amounts[static_cast<size_t>(kind)];
    // The chosen amount is at least ten, so count is 1..5. An amount of 137 goes down as 5, 5 and
    // 3 crates and leaves 7.
    const int32_t count = std::min(amount, 50) / 10;
    amount -= count * 10;
    new_landed_crate(hx, hy, static_cast<uint8_t>(kind), count);
  }
}

}  // namespace simulation
