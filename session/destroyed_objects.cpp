/*
 * Finishes objects whose health is 0 and clears out dying objects of the arrival list.
 * ProcessDestroyedObjects first collects references to the dead, then asks the test for each one's
 * kind whether its time has come. Those tests also start explosions, corpses and blasts, and the
 * building test fills a TRemains with what is to be left behind. finish then records the loss,
 * raises the script events, removes the object and drops the remains, in that order. Random draws
 * and the order of the walk affect the synchronised world, so neither may be rearranged.
 */
#include "session/destroyed_objects.h"

#include <vector>

#include "DUZA/script_threads.h"
#include "foundation/random_streams.h"
#include "map/drawers/explosions.h"
#include "session/statistics.h"
#include "simulation/impact_effects.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/bases.h"
#include "simulation/grass.h"
#include "simulation/human_attributes.h"
#include "simulation/map_bounds.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/step_services.h"
#include "simulation/world_services.h"

namespace session {

using simulation::PQMUnit;

namespace {

// The hex centre and the explosion types of a destroyed object.
constexpr int32_t kHexCentre = 6;
constexpr int32_t kVehicleExplosion = 1;
// Compared with the flek_type of a building's definition; a building of another value gets no
// explosion.
constexpr int32_t kBlastKindLarge = 1, kBlastKindSmall = 2;
constexpr int32_t kLargeBuildingExplosion = 10, kSmallBuildingExplosion = 8;
// Cans added to a dismantled building's crates.
constexpr int32_t kDismantleCanBonus = 5;

// What a finished building leaves: crates and released people.
struct TRemains {
  bool crates = false;
  // Entries 1 to 3 are the resources, with cans in entry 1.
  std::array<int32_t, 5> amounts{};
  int32_t mode = 0;
  // Both must be above 0 for people to be released.
  int32_t spawn_class = 0, spawn_count = 0;
};

// Objects standing outside the map get no explosion.
void explode(PQMUnit o, int32_t type) {
  if (!simulation::hex_out_of_map(o->x, o->y)) map::StartExplosion(o->x, o->y, kHexCentre, false, 0, 0, type);
}

// A person at -1 is finished; its corpse stays only on the map.
bool person_finished(simulation::TQMHuman* p) {
  if (p->dying != -1) return false;
  if (p->placed != 0 && p->inside.get() == nullptr) simulation::corpse_of_person(p);
  return true;
}

// Apart from the mastodont, a vehicle passes here twice with effect: at -1 it explodes but stays,
// and at -21 it gets its blast and is finished. At -20 it still waits.
bool vehicle_finished(simulation::TQMVehicle* v) {
  if (v->dying == -1) {
    if (v->vehicle_type == simulation::kVehicleMastodont) {
      simulation::corpse_of_vehicle(v);
      return true;
    }
    explode(v, kVehicleExplosion);
  }
  if (v->vehicle_type != simulation::kVehicleMastodont && v->dying < kFinishedBelow) {
    simulation::destruction_blast(v, 0, 0);
    return true;
  }
  return false;
}

bool building_finished(simulation::TQMBuilding* b, TRemains& remains) {
  const simulation::tdefbuilding& def = simulation::building_definition(b->druh);
  // Silences the explosion alone; the building is still finished and leaves its crates.
  const bool quiet_dismantle = b->dismantling && b->dismantle_health >= kQuietDismantleValue;
  if (b->dying == -1 && !quiet_dismantle) {
    if (def.flek_type == kBlastKindLarge) explode(b, kLargeBuildingExplosion);
    if (def.flek_type == kBlastKindSmall) explode(b, kSmallBuildingExplosion);
  }
  // A building being dismantled skips the wait and is finished whatever its counter shows.
  if (b->dying >= kFinishedBelow && !b->dismantling) return false;
  // The base's stock goes before the dismantling value: a dismantled depot of a base leaves the
  // stock and no value. Without a base it leaves its value when dismantled and no crates
  // otherwise.
  if ((def.kind < simulation::kBuildingWorkshop || def.kind == simulation::kBuildingFort) && b->base > 0) {
    remains.crates = true;
    remains.mode = kCratesBaseStock;
    for (int32_t k = 1; k <= 3; ++k) remains.amounts[static_cast<size_t>(k)] = simulation::BaseStock(b->base, k);
    reduce_salvage(remains.amounts);
  } else if (b->dismantling) {
    remains.crates = true;
    remains.mode = kCratesDismantled;
    simulation::BuildingValue(b, remains.amounts, 1.0);
    remains.amounts[1] += kDismantleCanBonus;
  }
  if (!b->dismantling) {
    // The SUSPEND value holds back just the blast; the people are released all the same.
    if (b->suspend != kSuspendNoBlast) simulation::destruction_blast(b, 0, 0);
    remains.spawn_class = def.spawn_on_death;
    remains.spawn_count = def.spawn_on_death_count;
  }
  return true;
}

// The events, the removal and what the object leaves behind.
void finish(PQMUnit o, const TRemains& remains) {
  add_loss_event(o, o->hit_side);
  // Copied now because the crates and people are placed after the object has been removed.
  const int32_t x = o->x, y = o->y, side = o->side, nation = o->nation, number = o->cislo;
  const simulation::TObjectRef ref = o;
  if (auto* p = o->kind == simulation::kKindPerson ? static_cast<simulation::TQMHuman*>(o) : nullptr) {
    // Takes the person off -1 while the scripts run, so person_finished would not accept it again;
    // the value is put back before the removal.
    p->dying = kDyingDuringEvents;
    duza::RaiseDuzaEventList(kEventHumanDestroyed, {number, side, nation, x, y, p->dir, p->sex, p->class_});
  } else if (auto* v = o->kind == simulation::kKindVehicle ? static_cast<simulation::TQMVehicle*>(o) : nullptr) {
    duza::RaiseDuzaEventList(kEventVehicleDestroyed,
                             {number, side, nation, x, y, v->dir, v->chassis, v->control, v->motor, v->weapon});
  }
  duza::RaiseDuzaEvent1(kEventUnitDestroyed, number);
  if (auto* v = o->kind == simulation::kKindVehicle ? static_cast<simulation::TQMVehicle*>(o) : nullptr) {
    // The driver gets the general destruction event as well, after the vehicle's own.
    if (!v->driver.empty()) duza::RaiseDuzaEvent1(kEventUnitDestroyed, v->driver.number);
  }
  // A script answering the events may have removed the object already.
  if (const PQMUnit still = ref.get()) {
    if (still->kind == simulation::kKindPerson) still->dying = -1;
    simulation::destroy_unit(still, true, false);
  }
  // Uses the copied hex, so the remains appear even when a script has already removed the object.
  if (remains.crates) drop_resource_crates(remains.amounts, x, y, remains.mode);
  if (remains.spawn_class > 0 && remains.spawn_count > 0)
    spawn_people_near(remains.spawn_class, remains.spawn_count, side, nation, x, y);
}

}  // namespace

void reduce_salvage(std::array<int32_t, 5>& amounts) { simulation::reduce_spilled_resources(amounts); }

void drop_resource_crates(std::array<int32_t, 5> amounts, int32_t column, int32_t row, int32_t) {
  // Both modes scatter alike; the mode only says where the amounts came from.
  simulation::spill_resources(amounts, column, row, kSpawnRadius);
}

int32_t spawn_people_near(int32_t class_, int32_t count, int32_t side, int32_t nation, int32_t column, int32_t row) {
  int32_t created = 0;
  for (int32_t i = 0; i < count; ++i) {
    simulation::thumancreate request;
    request.head.number = 0;
    request.head.placed = true;
    request.head.side = side;
    request.head.nation = nation;
    request.head.hp = 1000;
    request.sex = 1;
    request.class_ = static_cast<uint8_t>(class_);
    // Drawn before the hexes and also for a person who then finds no place. Moving or skipping
    // this draw would shift the later draws of stream 12.
    request.head.dir = foundation::RandStream12(6);
    bool found = false;
    for (int32_t attempt = 0; attempt < kSpawnTries && !found; ++attempt) {
      // Each try overwrites the hex in the request, so on success the request already holds the
      // accepted one.
      simulation::RandomHexInRadius(column, row, kSpawnRadius, request.head.x, request.head.y);
      found = simulation::can_create_human(request);
    }
    // A person without a hex is passed over and the rest are still tried: with a count of 3 and
    // one failure the result is 2.
    if (!found) continue;
    simulation::TQMHuman* person = simulation::create_human(request, false);
    if (person == nullptr) continue;
    simulation::TrampleGrass(person, person->x, person->y, person->dir);
    simulation::UpdateHumanStats(person);
    ++created;
  }
  return created;
}

void ProcessDestroyedObjects() {
  // Collected before anything is finished, since blasts, scripts and removals can change the
  // table. An object whose health reaches 0 during the loop below is not in the list and waits for
  // the next call.
  std::vector<simulation::TObjectRef> dying;
  simulation::for_each_table_object([&](PQMUnit o) {
    if (o->health == 0) dying.emplace_back(o);
  });
  for (const simulation::TObjectRef& ref : dying) {
    const PQMUnit o = ref.get();
    if (o == nullptr || o->health != 0) continue;  // went with an object finished before it
    TRemains remains;
    bool finished = false;
    switch (o->kind) {
      case simulation::kKindPerson: finished = person_finished(static_cast<simulation::TQMHuman*>(o)); break;
      case simulation::kKindVehicle: finished = vehicle_finished(static_cast<simulation::TQMVehicle*>(o)); break;
      case simulation::kKindBuilding:
        finished = building_finished(static_cast<simulation::TQMBuilding*>(o), remains);
        break;
      default: break;
    }
    if (finished) finish(o, remains);
  }
  // Gathered first, so that the arrival list is not being walked while destroy_unit runs.
  std::vector<PQMUnit> gone;
  for (const PQMUnit o : simulation::WorldState.ArrivalList) {
    // A counter of 0 or more means the object is not dying. One starting at -1 is lowered by 15
    // calls to -16 and removed by the sixteenth.
    if (o->dying >= 0) continue;
    if (o->dying < kArrivalGoneBelow)
      gone.push_back(o);
    else
      --o->dying;
  }
  for (const PQMUnit o : gone) simulation::destroy_unit(o, false, false);
}

}  // namespace session
