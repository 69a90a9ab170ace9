/*
 * Balances electric power among the buildings of a resource pool and answers whether a building is
 * crewed, able to work and supplied. A building type's power is positive for consumers and
 * negative for plants. Balancing first sums output, demand and present use, then wakes standby
 * plants until the use is covered, and finally refreshes the buildings and vehicles that depend on
 * the supply. A shared flag lets the same power query switch factory extensions during balancing
 * and leave them alone at other times. Extension slots are found by position and must be linked
 * before factories can count their extensions.
 */
#include "simulation/power.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/activities.h"
#include "simulation/hex_marks.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/human_attributes.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/time_effects.h"
#include "simulation/upgrades.h"
#include "simulation/world_services.h"

namespace simulation {

namespace {
namespace power {

// A building at or below this health is passed over when the pool's output, demand and use are
// summed.
constexpr int32_t kWreckedHealth = 250;
constexpr int32_t kSlots = 5;
constexpr int32_t kFreeExtensionAbove = 4;  // a factory with more extensions gets its cheapest free
// The reach is applied twice, to the distance of the nearest factory and then to that of its
// closest slot.
constexpr int32_t kSlotSearchReach = 10;
constexpr int32_t kExtensionStartFaze = 5;
constexpr int32_t kExtensionStartTicks = 10;
// Research topics that need an ape among the scientists.
constexpr int32_t kApeResearch[] = {2, 3, 4, 11};

TQMBuilding* placed_building(PQMUnit o) {
  TQMBuilding* b = building_part(o);
  // Callers looping over the object table get null both for objects that are no buildings and for
  // buildings not placed, so one null test covers the two cases.
  return b != nullptr && b->placed != 0 ? b : nullptr;
}
int32_t kind_of(const TQMBuilding* b) { return building_kind(b->druh); }
int32_t type_power(int32_t type) {
  // A type outside the table counts as power 0, which makes the building neither consumer nor
  // plant instead of reading past the definitions.
  return type >= 1 && type <= Definitions.def_max_buildings ? building_definition(type).power : 0;
}
int32_t power_of(const TQMBuilding* b) { return type_power(b->druh); }
bool is_factory_kind(int32_t kind) { return kind == kBuildingWorkshop || kind == kBuildingFactory; }
bool is_lab_kind(int32_t kind) { return kind >= kBuildingLab && kind <= kBuildingLabFull; }
bool is_extension_kind(int32_t kind) { return kind >= kBuildingExtTrack && kind <= kBuildingExtLaser; }
bool is_weapon_building_kind(int32_t kind) { return kind == kBuildingBunker || kind == kBuildingTurret; }

bool has_occupant_of_class_type(const TQMBuilding* b, int32_t class_type) {
  // Occupants are numbered from 1, and the count is capped so that the loop stays inside the
  // array.
  for (int32_t i = 1; i <= std::min<int32_t>(b->occupant_count, kMaxOccupants); ++i) {
    const PQMUnit p = b->occupants[static_cast<size_t>(i)].get();
    if (p != nullptr && human_class_type(p) == class_type) return true;
  }
  return false;
}

TQMBuilding* slot_building(const TQMBuilding* factory, int32_t slot) {
  // In a factory, slots 1 to 5 hold its extensions; in an extension, slot 1 holds the link back to
  // the factory.
  return building_part(factory->extensions[static_cast<size_t>(slot)].get());
}

// The building kinds that make the four parts in `construct` (0 for a part of none).
std::array<int32_t, 4> production_kinds(const TQMBuilding* b) {
  const auto& v = Definitions.def_vehicles;
  // The order chassis, engine, control, weapon is fixed by the construct array, and each number is
  // checked before it indexes its table.
  const int32_t chassis = b->construct[0], engine = b->construct[1], control = b->construct[2], weapon = b->construct[3];
  return {chassis >= 1 && chassis <= kMaxChassis ? v.chassis[static_cast<size_t>(chassis)].produced_in : 0,
          engine >= 1 && engine <= kMaxEngines ? v.engines[static_cast<size_t>(engine)].produced_in : 0,
          control >= 1 && control <= kMaxControls ? v.controls[static_cast<size_t>(control)].produced_in : 0,
          weapon >= 1 && weapon <= kMaxWeapons ? v.weapons[static_cast<size_t>(weapon)].produced_in : 0};
}

// A plant of an unknown kind is a definition error; the editor reports it.
void unknown_power_source() {
  if (foundation::ProcessState.isEditorProgram) foundation::AssertFail("Unknown power source!", "UBase", __LINE__);
}

int32_t solar_output(int32_t side) {
  // The product is rounded before the flat amount is added. An upgrade value of 4, a recharge of
  // 0.5 and an amount of 1 give 2 + 1 = 3.
  return static_cast<int32_t>(foundation::Round(upgrade_value(kUpgradeSolarPlantOutput, side) * WorldState.solar_recharge)) +
         WorldState.solar_recharge_amount;
}

// Pools are compared by address, so bases that share a pool are balanced together. Base 0 belongs
// to none.
bool in_pool(const TQMBuilding* b, const TResourcePool* pool) { return b->base > 0 && base_pool(b->base) == pool; }

bool timelapser_building(const TQMBuilding* b) {
  return is_weapon_building_kind(kind_of(b)) && base_weapon(b->turret_weapon) == kWeaponTimeLapser;
}

void reapply_timelapser(TQMBuilding* b) {
  // The old area has to go first; in the reverse order the removal would take away what was just
  // applied.
  remove_timelapser_area(b);
  apply_timelapser(b);
}

}  // namespace power
}  // namespace

// --- Power of one building ------------------------------------------------------------------

int32_t BuildingPowerUse(PQMUnit building) {
  using namespace power;
  // This is the draw at this moment, unlike BuildingPowerDemand, which ignores whether the
  // building is working. For a factory the call can also change the activity of its extensions,
  // but only while the balance flag is set.
  TQMBuilding* b = building_part(building);
  if (b == nullptr) return 0;
  const int32_t kind = kind_of(b);
  if (kind == kBuildingFactory) {
    if (b->activity == act_produce && BuildingIsOperational(b)) return FactoryPowerUse(b);
    StopExtensions(b);
    return 0;
  }
  if (is_lab_kind(kind)) {
    if (b->activity != act_research || !BuildingIsOperational(b)) return 0;
    // Research 0 has a price of its own. Any other topic costs the power of the laboratory type it
    // belongs to, in the building's nation, and not that of the building doing the research.
    if (b->research == 0) return Definitions.game_constants.specresearchenergy;
    const int32_t lab = b->research <= kMaxTechnologies ? Definitions.def_techs.techs[b->research].lab : 0;
    return type_power(building_type_of(lab, b->nation));
  }
  // A crewed weapon building draws its current consumption times the type's power, so 3 times a
  // power of 2 makes 6.
  if (is_weapon_building_kind(kind)) return BuildingHasCrew(b) ? b->consumption * power_of(b) : 0;
  if (kind == kBuildingControlTower) return BuildingHasCrew(b) ? power_of(b) : 0;
  return b->activity == act_produce ? power_of(b) : 0;
}

int32_t FactoryPowerUse(PQMUnit factory) {
  using namespace power;
  TQMBuilding* f = building_part(factory);
  if (f == nullptr) return 0;
  // The test is repeated here because the routine can be called directly, without BuildingPowerUse
  // checking the activity first.
  if (f->activity != act_produce) {
    StopExtensions(f);
    return 0;
  }
  const std::array<int32_t, 4> needs = production_kinds(f);
  int32_t use = power_of(f);
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    TQMBuilding* e = slot_building(f, slot);
    if (e == nullptr || !can_act(e)) continue;
    // Outside balancing this is a plain query: it adds the extensions that are already producing
    // and changes nothing.
    if (!BasesState.power_balance_flag) {
      if (e->activity == act_produce) use += power_of(e);
      continue;
    }
    const int32_t kind = kind_of(e);
    const bool needed = std::find(needs.begin(), needs.end(), kind) != needs.end();
    if (needed) {
      // An extension already producing is left as it is; setting the phase on each balance would
      // restart its activity over and over.
      if (e->activity != act_produce) {
        e->activity = act_produce;
        e->faze = kExtensionStartFaze;
        e->activity_duration = kExtensionStartTicks;
        e->activity_changed = true;
      }
      use += power_of(e);
    } else if (e->activity != act_none) {
      e->activity = act_none;
      e->activity_changed = true;
    }
  }
  return use;
}

void StopExtensions(PQMUnit factory) {
  using namespace power;
  const TQMBuilding* f = building_part(factory);
  // Without the flag nothing is stopped, so asking an idle factory for its power use has no side
  // effect.
  if (f == nullptr || !BasesState.power_balance_flag) return;
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    TQMBuilding* e = slot_building(f, slot);
    if (e != nullptr && e->activity == act_produce) {
      e->activity = act_none;
      e->activity_changed = true;
    }
  }
}

int32_t BuildingPowerDemand(PQMUnit building) {
  using namespace power;
  const TQMBuilding* b = building_part(building);
  // Plants and buildings without power end here, so the sums below deal with consumers only.
  if (b == nullptr || power_of(b) <= 0) return 0;
  const int32_t kind = kind_of(b);
  if (kind == kBuildingFactory) {
    // All filled slots count, whether or not they are working. The cheapest is free once all five
    // are filled: a factory of 10 with extensions of 2, 3, 4, 5 and 6 demands 30 - 2 = 28, while
    // without the last one it demands the full 24.
    int32_t sum = power_of(b), filled = 0, cheapest = 0;
    for (int32_t slot = 1; slot <= kSlots; ++slot) {
      const TQMBuilding* e = slot_building(b, slot);
      if (e == nullptr) continue;
      const int32_t p = power_of(e);
      sum += p;
      // The count, not a zero value, marks the first extension; otherwise the initial 0 would
      // always win as the cheapest.
      cheapest = filled == 0 ? p : std::min(cheapest, p);
      ++filled;
    }
    return filled > kFreeExtensionAbove ? sum - cheapest : sum;
  }
  // The two modules do not add up: the dearer one sets the demand, since a laboratory works on one
  // topic at a time.
  if (is_lab_kind(kind)) return std::max(type_power(b->module1), type_power(b->module2));
  if (is_weapon_building_kind(kind)) return power_of(b) * Definitions.game_constants.consumption_max;
  return power_of(b);
}

int32_t PowerPlantOutput(PQMUnit building) {
  using namespace power;
  const TQMBuilding* b = building_part(building);
  // The result is what the plant can give, running or not; BuildingPowerOutput adds the test for
  // that. Siberite and solar plants take it from upgrade values, other plants from the type's
  // power with the sign turned, so -20 yields 20.
  if (b == nullptr || power_of(b) >= 0) return 0;
  const int32_t kind = kind_of(b);
  if (kind == kBuildingSiberitePower) return upgrade_value(kUpgradeSiberitePlantOutput, b->side);
  if (kind == kBuildingSolarPower) return solar_output(b->side);
  return -power_of(b);
}

int32_t BuildingPowerOutput(PQMUnit building) {
  return building != nullptr && building->activity == act_generate ? PowerPlantOutput(building) : 0;
}

// --- Balance ----------------------------------------------------------------------------------

void BalancePoolPower(TResourcePool* pool) {
  using namespace power;
  if (pool == nullptr) return;
  // The old state must be read before the totals are cleared, as the last pass needs to know
  // whether output appeared or vanished.
  const bool had_no_output = pool->power_output == 0;
  pool->power_used = pool->power_demand = pool->power_supplied = pool->power_output = 0;
  int32_t solar = 0;
  bool tower_seen = false, lapser_seen = false;
  for_each_table_object([&](PQMUnit o) {
    TQMBuilding* b = placed_building(o);
    if (b == nullptr || b->health <= kWreckedHealth || !in_pool(b, pool)) return;
    const int32_t p = power_of(b);
    const int32_t kind = kind_of(b);
    if (p < 0) {
      if (b->activity == act_none) {
        b->activity = act_generate;
        b->activity_changed = true;
        b->faze = 1;
        // The duration grows with the level: level 3 gives (3 + 10) * 4 = 52.
        b->activity_duration = (b->level + 10) * 4;
      }
      if (b->activity != act_generate && b->activity != act_standby) return;
      const int32_t out = PowerPlantOutput(b);
      // The output total includes plants that are about to be put on standby, so it tells what the
      // pool could deliver, while the supplied amount tells what is switched on.
      pool->power_output += out;
      if (kind == kBuildingOilPower || kind == kBuildingSolarPower) {
        // Oil and solar plants start each balance on standby. Which of them run can be settled
        // only when the whole pool's use is known, in the next pass.
        b->activity = act_standby;
        b->activity_changed = true;
        if (kind == kBuildingSolarPower) solar += out;
      } else if (kind == kBuildingSiberitePower) {
        pool->power_supplied += out;
      } else {
        unknown_power_source();
      }
    } else if (p > 0) {
      // Extensions are skipped because their factory includes them in its own demand and use;
      // counting them here would charge them twice.
      if (b->activity == act_construction || b->activity == act_damaged || is_extension_kind(kind)) return;
      if (kind == kBuildingControlTower) tower_seen = true;
      if (has_timelapser(b)) lapser_seen = true;
      pool->power_demand += BuildingPowerDemand(b);
      // The flag is raised around this one call, so that factories may start and stop extensions
      // to suit the current production, and is lowered at once to keep other queries free of side
      // effects.
      BasesState.power_balance_flag = true;
      pool->power_used += BuildingPowerUse(b);
      BasesState.power_balance_flag = false;
    }
  });
  // Solar output is deducted in advance, so oil covers just the remainder even if its plants come
  // first in the table. With a use of 100, siberite 30 and solar 40, the shortfall is 30: oil
  // plants of 20 each reduce it to 10 and then -10, and a third stays on standby.
  int32_t oil_shortfall = std::max(0, pool->power_used - (pool->power_supplied + solar));
  for_each_table_object([&](PQMUnit o) {
    // Plants met after the use is covered keep their standby, so their place in the object table
    // decides who runs.
    if (pool->power_supplied >= pool->power_used) return;
    TQMBuilding* b = placed_building(o);
    if (b == nullptr || !in_pool(b, pool) || power_of(b) >= 0 || b->activity != act_standby) return;
    switch (kind_of(b)) {
      case kBuildingSolarPower:
        b->activity = act_generate;
        pool->power_supplied += solar_output(b->side);
        break;
      case kBuildingOilPower:
        if (oil_shortfall > 0) {
          b->activity = act_generate;
          pool->power_supplied += -power_of(b);
          oil_shortfall -= -power_of(b);
        }
        break;
      case kBuildingSiberitePower:
        b->activity = act_generate;
        pool->power_supplied += upgrade_value(kUpgradeSiberitePlantOutput, b->side);
        break;
      default:
        unknown_power_source();
    }
  });
  // The percentage is cut to a whole number: 60 supplied for 80 used gives 75, and 1 for 200 gives
  // 0, which counts as no power. A use of 0 takes the 100 branch and so never divides by zero.
  pool->supply_percent = static_cast<uint8_t>(
      pool->power_used <= pool->power_supplied ? 100 : pool->power_supplied * 100 / pool->power_used);
  if (!tower_seen && !lapser_seen) return;
  // Only a change between no output and some output matters here; going from 40 to 60 leaves the
  // areas as they are.
  const bool output_switched = had_no_output != (pool->power_output == 0);
  for_each_table_object([&](PQMUnit o) {
    TQMBuilding* b = placed_building(o);
    if (b == nullptr || !in_pool(b, pool)) return;
    if (lapser_seen && output_switched && timelapser_building(b)) reapply_timelapser(b);
    if (tower_seen && kind_of(b) == kBuildingControlTower) {
      for (int32_t i = 1; i <= std::min<int32_t>(b->occupant_count, kMaxOccupants); ++i) {
        // Vehicles are refreshed through the person controlling them, and this comes after the
        // supply percentage is set so that they see the new value.
        TQMHuman* p = person_part(b->occupants[static_cast<size_t>(i)].get());
        if (p != nullptr && p->remotecount > 0) refresh_linked_vehicles(p);
      }
    }
  });
}

void UpdateBasePower(int32_t base) {
  using namespace power;
  // Base 0 stands for all pools. During loading nothing is balanced, and a number outside the
  // known bases is ignored.
  if (session::SessionValues.loading_flag || base < 0 || base > BasesState.base_count) return;
  if (base > 0) {
    BalancePoolPower(base_pool(base));
  } else {
    for (int32_t p = 1; p <= BasesState.pool_count; ++p) BalancePoolPower(BasesState.pools[static_cast<size_t>(p)].get());
  }
  for_each_table_object([](PQMUnit o) {
    TQMBuilding* b = placed_building(o);
    if (b == nullptr || !timelapser_building(b)) return;
    const TResourcePool* pool = base_pool(b->base);
    // A nonzero lapser_x marks an area in force. It is out of date if it exists without pool or
    // output, or is absent although there is output: output 0 with lapser_x 12 compares true with
    // true and is reapplied. The loop visits buildings of other bases too.
    const bool stale = pool == nullptr ? b->lapser_x != 0 : (pool->power_output == 0) == (b->lapser_x != 0);
    if (stale) reapply_timelapser(b);
  });
  RebuildStatusSpecs();
}

bool BasePowerRoll(int32_t base) {
  const TResourcePool* pool = base_pool(base);
  // At 0 and at 100 percent the answer is certain and no number is drawn, so the random stream
  // advances only for a partly supplied base.
  if (pool == nullptr || pool->supply_percent == 0) return false;
  if (pool->supply_percent >= 100) return true;
  return foundation::RandStream6(100) < pool->supply_percent;
}

bool BaseWithoutPower(int32_t base) {
  const TResourcePool* pool = base_pool(base);
  return pool == nullptr || pool->supply_percent == 0;
}

bool HasBasePowerOutput(PQMUnit object) {
  if (object == nullptr) return false;
  const TQMBuilding* b = building_part(object);
  // An object that is not a building does not depend on a base and passes, while a building
  // without a pool fails. Plants on standby count toward the output tested here.
  if (b == nullptr) return true;
  const TResourcePool* pool = base_pool(b->base);
  return pool != nullptr && pool->power_output > 0;
}

int32_t base_power_balance(int32_t base) {
  const TResourcePool* pool = base_pool(base);
  // Demand is not subtracted: this is the pool's whole possible output, standby plants included.
  return pool != nullptr ? pool->power_output : 0;
}
int32_t base_supply_percent(int32_t base) {
  const TResourcePool* pool = base_pool(base);
  return pool != nullptr ? pool->supply_percent : 0;
}
int32_t base_power_output(int32_t base) { return base_power_balance(base); }

// --- Crew and work -----------------------------------------------------------------------------

bool BuildingHasCrew(PQMUnit building) {
  using namespace power;
  const TQMBuilding* b = building_part(building);
  // Objects other than buildings count as crewed, so callers need not sort them out first.
  if (b == nullptr) return true;
  const int32_t kind = kind_of(b);
  if (is_factory_kind(kind) || kind == kBuildingControlTower) return has_occupant_of_class_type(b, kClassTypeMechanic);
  if (is_lab_kind(kind)) return has_occupant_of_class_type(b, kClassTypeScientist);
  if (kind == kBuildingBunker) return b->turret_weapon != 0 && b->occupant_count > 0;
  // A turret needs a weapon but no occupant, whereas the bunker above needs both.
  if (kind == kBuildingTurret) return b->turret_weapon != 0;
  return true;
}

bool BuildingIsOperational(PQMUnit building) {
  using namespace power;
  const TQMBuilding* b = building_part(building);
  if (b == nullptr) return true;
  const int32_t kind = kind_of(b);
  if (is_factory_kind(kind)) {
    if (b->activity == act_produce) {
      // Production stalls if an extension for one of the four parts is missing. Entries of 0 stand
      // for parts out of range and are passed over.
      for (const int32_t needed : production_kinds(b)) {
        if (needed > 0 && !FactoryHasExtension(const_cast<TQMBuilding*>(b), needed)) return false;
      }
      // The occupant is required during the first quarter of the work only: with a duration of
      // 400, up to phase 99.
      if (b->construct[2] == kControlApeman && b->faze < b->activity_duration / 4 &&
          best_occupant_by_class(const_cast<TQMBuilding*>(b)) == nullptr) {
        return false;
      }
    }
    return BuildingHasCrew(const_cast<TQMBuilding*>(b));
  }
  if (is_lab_kind(kind)) {
    const bool ape_topic = std::find(std::begin(kApeResearch), std::end(kApeResearch), b->research) != std::end(kApeResearch);
    // Topics on the ape list need an ape and a scientist together, as the scientist test below
    // still applies.
    if (b->activity == act_research && ape_topic && !has_occupant_of_class_type(b, kClassTypeApeman)) return false;
    return has_occupant_of_class_type(b, kClassTypeScientist);
  }
  if (kind == kBuildingControlTower) return has_occupant_of_class_type(b, kClassTypeMechanic);
  if (kind == kBuildingBunker) return b->turret_weapon != 0 && b->occupant_count > 0;
  if (kind == kBuildingTurret) return b->turret_weapon != 0;
  return true;
}

bool BuildingWorks(PQMUnit building) {
  if (building == nullptr || !BuildingIsOperational(building)) return false;
  const TQMBuilding* b = building_part(building);
  const int32_t base = b != nullptr ? b->base : 0;
  // Lack of power stops only a building that is drawing some at the moment; one with a use of 0
  // works in a base without supply.
  return !(BuildingPowerUse(building) != 0 && BaseWithoutPower(base));
}

// --- Factory extensions ------------------------------------------------------------------------

void ExtensionPosition(int32_t& x, int32_t& y, int32_t& d, int32_t slot) {
  // Per slot: the direction and length of the step from the factory, and the
  // extension's turn, all relative to the factory's direction.
  struct TSlotPlace {
    int32_t step_dir, steps, turn;
  };
  // Entry 0 is a filler, as slots count from 1. For a factory facing 3, slot 4 lies 4 steps away
  // in direction 3 + 5 = 8, wrapped to 2, and its extension faces 3 + 2 = 5.
  static constexpr std::array<TSlotPlace, 6> kPlaces{{{0, 0, 0}, {2, 3, 5}, {4, 3, 1}, {1, 4, 4}, {5, 4, 2}, {3, 4, 0}}};
  // The position and direction are both input and output, and an invalid slot leaves them as
  // passed in.
  if (slot < 1 || slot > power::kSlots) return;
  const TSlotPlace& place = kPlaces[static_cast<size_t>(slot)];
  const TPoint h = hex_step(x, y, WrapHexDir(d + place.step_dir), place.steps);
  x = h.x;
  y = h.y;
  d = WrapHexDir(d + place.turn);
}

bool NearestExtensionSlot(int32_t& x, int32_t& y, int32_t& d, PQMUnit& factory, int32_t nation, int32_t side) {
  using namespace power;
  factory = nullptr;
  TQMBuilding* nearest = nullptr;
  int32_t nearest_distance = 0;
  for_each_table_object([&](PQMUnit o) {
    TQMBuilding* b = placed_building(o);
    if (b == nullptr || kind_of(b) != kBuildingFactory || b->nation != nation || (side != 0 && b->side != side)) return;
    const int32_t dist = hex_distance(b->x, b->y, x, y);
    // On equal distance the factory earlier in the table stays. Only the chosen factory's slots
    // are examined below, even if another factory has a closer one.
    if (nearest == nullptr || dist < nearest_distance) {
      nearest = b;
      nearest_distance = dist;
    }
  });
  if (nearest == nullptr || nearest_distance > kSlotSearchReach) return false;
  int32_t best_x = 0, best_y = 0, best_d = 0, best_distance = -1;
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    // The factory's place is copied afresh for each slot because ExtensionPosition overwrites its
    // arguments.
    int32_t sx = nearest->x, sy = nearest->y, sd = nearest->dir;
    ExtensionPosition(sx, sy, sd, slot);
    const int32_t dist = hex_distance(sx, sy, x, y);
    if (best_distance < 0 || dist < best_distance) {
      best_x = sx;
      best_y = sy;
      best_d = sd;
      best_distance = dist;
    }
  }
  if (best_distance > kSlotSearchReach) return false;
  // The caller's position and direction are replaced only on success; after a failure they are
  // unchanged and factory is null.
  x = best_x;
  y = best_y;
  d = best_d;
  factory = nearest;
  return true;
}

void LinkFactoryExtensions(int32_t side) {
  using namespace power;
  // Back links are cleared in a pass of their own. Done while linking, the clearing could wipe a
  // link that an earlier factory had just set.
  for_each_table_object([&](PQMUnit o) {
    TQMBuilding* b = placed_building(o);
    if (b != nullptr && is_extension_kind(kind_of(b)) && (side == 0 || b->side == side)) b->extensions[1] = nullptr;
  });
  for_each_table_object([&](PQMUnit o) {
    TQMBuilding* f = placed_building(o);
    if (f == nullptr || (side != 0 && f->side != side)) return;
    const int32_t kind = kind_of(f);
    if (!is_factory_kind(kind)) return;
    for (int32_t slot = 1; slot <= kSlots; ++slot) {
      // Slots are emptied before any test, so an extension that is gone or no longer fits leaves
      // no old link. Workshops are cleared as well but never receive extensions.
      f->extensions[static_cast<size_t>(slot)] = nullptr;
      if (kind != kBuildingFactory) continue;
      int32_t x = f->x, y = f->y, d = f->dir;
      ExtensionPosition(x, y, d, slot);
      if (hex_out_of_map(x, y)) continue;
      TQMBuilding* e = building_part(map::Hex(x, y).occupant);
      if (e == nullptr || !is_extension_kind(kind_of(e)) || e->side != f->side || e->nation != f->nation) continue;
      // Extensions busy with anything but production, such as construction, stay unlinked until
      // the next call finds them idle or producing.
      if (e->activity != act_none && e->activity != act_produce) continue;
      f->extensions[static_cast<size_t>(slot)] = e;
      e->extensions[1] = f;
    }
  });
}

bool FactoryHasExtension(PQMUnit building, int32_t kind) {
  using namespace power;
  const TQMBuilding* b = building_part(building);
  if (b == nullptr) return false;
  const int32_t own = kind_of(b);
  if (!is_factory_kind(own)) return false;
  // Parts made by the depot, the workshop or the factory's own kind need no extension. Other kinds
  // must be found in a slot.
  if (kind == kBuildingDepot || kind == kBuildingWorkshop || kind == own) return true;
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    const TQMBuilding* e = slot_building(b, slot);
    if (e != nullptr && kind_of(e) == kind && e->activity != act_construction) return true;
  }
  return false;
}

bool BaseHasExtension(int32_t base, int32_t kind, int32_t nation) {
  using namespace power;
  if (base == 0) return false;
  bool found = false;
  for_each_table_object([&](PQMUnit o) {
    TQMBuilding* b = placed_building(o);
    // The table walk cannot be left early, so the found flag turns the remaining visits into quick
    // returns.
    if (found || b == nullptr || !is_factory_kind(kind_of(b)) || !can_act(b) || b->base != base || b->nation != nation) return;
    found = FactoryHasExtension(b, kind);
  });
  return found;
}

PQMUnit FactoryForWeapon(PQMUnit building, int32_t weapon) {
  using namespace power;
  const TQMBuilding* owner = building_part(building);
  if (owner == nullptr || owner->base == 0 || weapon < 1 || weapon > kMaxWeapons) return nullptr;
  const int32_t needed = Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)].produced_in;
  PQMUnit found = nullptr;
  for_each_table_object([&](PQMUnit o) {
    TQMBuilding* b = placed_building(o);
    // The first match in table order wins. It must share both base and nation with the given
    // building, which itself need not be a factory.
    if (found != nullptr || b == nullptr || !is_factory_kind(kind_of(b)) || !can_act(b)) return;
    if (b->base == owner->base && b->nation == owner->nation && FactoryHasExtension(b, needed)) found = b;
  });
  return found;
}

bool FactoryCanBuild(PQMUnit factory, int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
  using namespace power;
  const TQMBuilding* f = building_part(factory);
  if (f == nullptr || !is_factory_kind(kind_of(f))) return false;
  // The combination check fills in a text number that is of no use here; only its yes or no
  // matters.
  int32_t text = 0;
  if (!vehicle_combination_ok(chassis, engine, control, weapon, text)) return false;
  const auto& v = Definitions.def_vehicles;
  struct TPart {
    int32_t technology, produced_in, nation;
    bool nation_counts;
  };
  // Chassis and weapon are tied to a nation, engine and control are not, so nation_counts keeps
  // the placeholder nation 0 of the latter from being compared.
  std::array<TPart, 4> parts{};
  if (chassis >= 1 && chassis <= kMaxChassis) {
    const auto& c = v.chassis[static_cast<size_t>(chassis)];
    parts[0] = {c.technology, c.produced_in, c.nation, true};
  }
  if (engine >= 1 && engine <= kMaxEngines) {
    const auto& e = v.engines[static_cast<size_t>(engine)];
    parts[1] = {e.technology, e.produced_in, 0, false};
  }
  if (control >= 1 && control <= kMaxControls) {
    const auto& c = v.controls[static_cast<size_t>(control)];
    parts[2] = {c.technology, c.produced_in, 0, false};
  }
  if (weapon >= 1 && weapon <= kMaxWeapons) {
    const auto& w = v.weapons[static_cast<size_t>(weapon)];
    parts[3] = {w.technology, w.produced_in, w.nation, true};
  }
  for (const TPart& part : parts) {
    if (part.nation_counts && part.nation != f->nation) return false;
    // Technology belongs to the factory's side, while the nation test above uses the factory's
    // nation. A technology of 0 means that the part needs no research.
    if (part.technology != 0 && !has_technology(f->side, part.technology)) return false;
    if (!FactoryHasExtension(factory, part.produced_in)) return false;
  }
  return true;
}

}  // namespace simulation
