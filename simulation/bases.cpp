/*
 * Keeps the numbered tables of bases and resource pools, and the base number stored in each
 * building, in step with one another. Founding, removing or detaching a base first changes the
 * tables or resets building numbers to 0, then runs a sweep that gives placed buildings at 0 a
 * base again. That sweep and the range queries rest on one distance measure, which treats wrecked
 * depots and new sites as out of reach. The cost functions turn part and building definitions into
 * resource vectors indexed from 1, and payments go to the pool found through a base number.
 * BasesState holds the tables and the two switches that decide how bases and pools are shared.
 */
#include "simulation/bases.h"

#include <algorithm>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/activities.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/world_links.h"
#include "simulation/human_attributes.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"

namespace simulation {

TBasesState BasesState;

namespace {
namespace bases {

// A depot at or below this health counts as out of reach in DepotDistance.
constexpr int32_t kWreckedHealth = 250;
constexpr int32_t kUnreachable = 999;     // the distance of a depot that attracts nothing
constexpr int32_t kNoDepot = 9999;
constexpr int32_t kSourceReach = 4;       // hexes an extraction building snaps to its deposit
constexpr int32_t kSpecOil = 1;
constexpr int32_t kSpecSiberium = 2;
constexpr int32_t kAnyResource = 5;     // a res_kind that takes any of the three

// The filter for the table scans: gives null for an object that is not a building and for a
// building that is not placed, so callers need a single null test.
TQMBuilding* placed_building(PQMUnit o) {
  TQMBuilding* b = building_part(o);
  return b != nullptr && b->placed != 0 ? b : nullptr;
}

int32_t kind_of(const TQMBuilding* b) { return building_kind(b->druh); }

bool is_extension_kind(int32_t kind) { return kind >= kBuildingExtTrack && kind <= kBuildingExtLaser; }

// The operators in a control tower update the vehicles they drive remotely.
void refresh_tower_operators(TQMBuilding* b) {
  if (kind_of(b) != kBuildingControlTower) return;
  // Occupant slots start at 1, and the minimum keeps a larger occupant_count from indexing past
  // the last slot.
  for (int32_t i = 1; i <= std::min<int32_t>(b->occupant_count, kMaxOccupants); ++i) {
    TQMHuman* p = person_part(b->occupants[static_cast<size_t>(i)].get());
    if (p != nullptr && p->remotecount > 0) refresh_linked_vehicles(p);
  }
}

// x and y are both the starting point and the result, and are written only on success. The strict
// comparison below means that of two deposits equally far away the lower-numbered one wins.
bool nearest_source(int32_t& x, int32_t& y, int32_t side, int32_t kind) {
  const TSpec* best = nullptr;
  int32_t best_distance = 0;
  for (int32_t i = 1; i <= std::min(WorldState.specs_count, kMaxSpecs); ++i) {
    const TSpec& s = WorldState.specs[static_cast<size_t>(i)];
    if (s.kind != kind) continue;
    // A negative side skips the visibility test; otherwise a side without a valid sight slot finds
    // nothing.
    if (side >= 0) {
      const int32_t slot = sight_slot_of(side);
      if (slot < 0 || slot >= kSideCount || s.visible[static_cast<size_t>(slot)] == 0) continue;
    }
    const int32_t d = hex_distance(s.x, s.y, x, y);
    if (best == nullptr || d < best_distance) {
      best = &s;
      best_distance = d;
    }
  }
  // The reach is tested once, after the search, since if the nearest deposit is beyond 4 hexes the
  // others are too.
  if (best == nullptr || best_distance > kSourceReach) return false;
  x = best->x;
  y = best->y;
  return true;
}

}  // namespace bases
}  // namespace

void ResetBases() { BasesState = TBasesState{}; }

bool is_depot_kind(int32_t kind) {
  return kind == kBuildingDepot || kind == kBuildingWarehouse || kind == kBuildingFort;
}

// Slot 0 of the table is unused, so a building with base number 0 gets null here, and base_pool
// passes that null on.
TBase* base_record(int32_t base) {
  if (base < 1 || base > BasesState.base_count) return nullptr;
  return &BasesState.bases[static_cast<size_t>(base)];
}

TResourcePool* base_pool(int32_t base) {
  const TBase* b = base_record(base);
  return b != nullptr ? b->pool : nullptr;
}

// --- Table maintenance ---------------------------------------------------------------------

void FoundBase(PQMUnit building) {
  using namespace bases;
  TQMBuilding* b = building_part(building);
  if (b == nullptr) return;
  const int32_t side = b->side;
  // Two cases found nothing: a building that is not a depot kind, and a depot whose side already
  // has a base while base_per_depot is off. Both go to 0, which marks them for the sweep.
  if (!is_depot_kind(kind_of(b)) || (!BasesState.base_per_depot && SideBase(side) != 0)) {
    b->base = 0;
    AssignBuildingsToBases();
    return;
  }
  // The table is full: refused before the count moves, so that no loop reads past it.
  if (BasesState.base_count >= kMaxBases) throw foundation::EQuelError("Too many bases!");
  const int32_t n = BasesState.base_count + 1;
  if (n < 1) throw foundation::EQuelError("Fatal error in bases!");
  BasesState.base_count = n;
  TBase& record = BasesState.bases[static_cast<size_t>(n)];
  record = TBase{};
  record.side = static_cast<uint8_t>(side);
  record.main_depot = b;
  // The number must be set before the sweep at the end, which throws on a placed depot with base 0
  // when base_per_depot is on.
  b->base = static_cast<int16_t>(n);
  const int32_t side_pool = SidePool(side);
  // With pool_per_base off, the first base of a side still needs a pool of its own making; later
  // bases of that side find it through SidePool and share it.
  if (BasesState.pool_per_base || side_pool == 0) {
    const int32_t p = ++BasesState.pool_count;
    BasesState.pools[static_cast<size_t>(p)] = std::make_unique<TResourcePool>();
    BasesState.pools[static_cast<size_t>(p)]->side = static_cast<uint8_t>(side);
    record.pool = BasesState.pools[static_cast<size_t>(p)].get();
  } else {
    record.pool = BasesState.pools[static_cast<size_t>(side_pool)].get();
  }
  // Buildings still at 0 may now join the new base. Those that already have a number keep it, even
  // if the new depot is nearer.
  AssignBuildingsToBases();
}

// Touches only placed buildings whose number is 0, so repeated calls do not disturb assignments
// already made. A building that finds no base stays at 0 and is tried again by the next call.
void AssignBuildingsToBases() {
  using namespace bases;
  for_each_table_object([](PQMUnit o) {
    TQMBuilding* b = placed_building(o);
    if (b == nullptr || b->base != 0) return;
    if (BasesState.base_per_depot && is_depot_kind(kind_of(b))) throw foundation::EQuelError("Depot with no base.");
    b->base = static_cast<int16_t>(BaseOfBuilding(b));
    refresh_tower_operators(b);
  });
}

void AssignToBase(int32_t base) {
  using namespace bases;
  const TBase* record = base_record(base);
  if (record == nullptr) return;
  const int32_t side = record->side;
  for_each_table_object([&](PQMUnit o) {
    TQMBuilding* b = placed_building(o);
    // Depots are left out because their numbers come from founding, not from distance.
    if (b == nullptr || b->side != side || is_depot_kind(kind_of(b))) return;
    // The base is worked out afresh instead of read from the building, so a building that now
    // belongs to another base can move over.
    if (BaseOfBuilding(b) != base) return;
    b->base = static_cast<int16_t>(base);
    refresh_tower_operators(b);
  });
  UpdateBasePower(0);
}

void DetachFromBase(int32_t base) {
  using namespace bases;
  const TBase* record = base_record(base);
  if (record == nullptr) return;
  const PQMUnit depot = record->main_depot.get();
  for_each_table_object([&](PQMUnit o) {
    TQMBuilding* b = placed_building(o);
    // The main depot keeps its number, since the base record still points to it. The others may
    // come straight back to this base if the lookup still prefers it.
    if (b != nullptr && b->base == base && o != depot) b->base = 0;
  });
  AssignBuildingsToBases();
  UpdateBasePower(0);
}

void RemoveBase(PQMUnit building) {
  using namespace bases;
  TQMBuilding* depot = building_part(building);
  if (depot == nullptr || depot->base <= 0) return;
  const int32_t n = depot->base;
  TBase* record = base_record(n);
  // Only the main depot can take its base down; for another depot of the same base the call ends
  // here.
  if (record == nullptr || record->main_depot.get() != depot) return;
  // When depots can share a base, the first other placed depot in object order takes it over. The
  // base number, the pool and the buildings then stay as they are.
  if (!BasesState.base_per_depot) {
    PQMUnit heir = nullptr;
    for_each_table_object([&](PQMUnit o) {
      const TQMBuilding* b = placed_building(o);
      if (heir == nullptr && b != nullptr && o != depot && b->base == n && is_depot_kind(kind_of(b))) heir = o;
    });
    if (heir != nullptr) {
      record->main_depot = heir;
      return;
    }
  }
  // The pool goes with its last base.
  bool shared = false;
  for (int32_t i = 1; i <= BasesState.base_count; ++i) {
    // Sharing is judged by comparing pool pointers, so the pool survives as long as one other base
    // still refers to it.
    if (i != n && BasesState.bases[static_cast<size_t>(i)].pool == record->pool) shared = true;
  }
  if (!shared && record->pool != nullptr) {
    const int32_t p = PoolIndex(record->pool);
    // Closes the gap: with 4 pools and p = 2, pool 3 moves to slot 2 and pool 4 to slot 3. Only
    // the owning pointers move, so the raw pointers held by other bases stay valid. The pool of
    // the removed base is destroyed here or by the reset below, so its record must not be used to
    // reach it afterwards.
    for (int32_t i = p; i < BasesState.pool_count; ++i) {
      BasesState.pools[static_cast<size_t>(i)] = std::move(BasesState.pools[static_cast<size_t>(i + 1)]);
    }
    BasesState.pools[static_cast<size_t>(BasesState.pool_count)].reset();
    --BasesState.pool_count;
  }
  for_each_table_object([&](PQMUnit o) {
    TQMBuilding* b = building_part(o);
    if (b == nullptr || b->placed == 0 || o == depot) return;
    // Numbers follow the table shift below: when base 2 of 4 goes, buildings of base 2 drop to 0,
    // those of base 3 become 2 and those of base 4 become 3.
    if (b->base == n) {
      b->base = 0;
    } else if (b->base > n) {
      b->base = static_cast<int16_t>(b->base - 1);
    }
  });
  for (int32_t i = n; i < BasesState.base_count; ++i) {
    BasesState.bases[static_cast<size_t>(i)] = BasesState.bases[static_cast<size_t>(i + 1)];
  }
  // After the shift the last slot still holds a copy of its neighbour's record, pool pointer
  // included, so it is cleared.
  BasesState.bases[static_cast<size_t>(BasesState.base_count)] = TBase{};
  --BasesState.base_count;
  // A number outside the table, so that the reassignment leaves the departing depot alone.
  depot->base = static_cast<int16_t>(BasesState.base_count + 1);
  AssignBuildingsToBases();
}

// Changes the base record and its pool only; the buildings keep their own side and base number.
void ChangeBaseSide(int32_t base, int32_t side) {
  TBase* record = base_record(base);
  if (record == nullptr) return;
  record->side = static_cast<uint8_t>(side);
  if (record->pool != nullptr) record->pool->side = static_cast<uint8_t>(side);
}

// --- Lookups -------------------------------------------------------------------------------

int32_t BaseOfBuilding(PQMUnit object) {
  // Works out the base from the building's type, direction, side and position. The stored number
  // is neither read nor changed, which lets callers compare the two.
  const TQMBuilding* b = building_part(object);
  return b == nullptr ? 0 : BaseAtPosition(b->druh, b->dir, b->side, b->x, b->y);
}

// Takes plain values instead of a building, so it can answer for a site where nothing stands yet.
int32_t BaseAtPosition(int32_t type, int32_t d, int32_t side, int32_t x, int32_t y) {
  using namespace bases;
  if (!is_extension_kind(building_kind(type))) return NearestBase(side, x, y);
  // The remainder of a negative number is negative in C++, so 6 is added before the second
  // remainder: -1 becomes 5, and 7 becomes 1. The factory is looked for 2 hexes away in that
  // direction.
  const TPoint factory = hex_step(x, y, ((d % 6) + 6) % 6, 2);
  if (hex_out_of_map(factory.x, factory.y)) return 0;
  // Reads the number stored in the building found there, so an extension gets 0 until its factory
  // has a base.
  const TQMBuilding* b = building_part(map::Hex(factory.x, factory.y).occupant);
  return b != nullptr ? b->base : 0;
}

int32_t NearestBase(int32_t side, int32_t x, int32_t y) {
  const int32_t radius = Definitions.game_constants.max_distance;
  int32_t candidate = 0;
  int32_t candidate_distance = 0;
  for (int32_t i = 1; i <= BasesState.base_count; ++i) {
    const TBase& b = BasesState.bases[static_cast<size_t>(i)];
    if (b.side != side) continue;
    const int32_t d = DepotDistance(b.main_depot.get(), x, y);
    // The first base of the side is taken whatever its distance, even an unreachable one; the
    // radius test at the end deals with that.
    if (candidate == 0) {
      candidate = i;
      candidate_distance = d;
      continue;
    }
    const TResourcePool* held = BasesState.bases[static_cast<size_t>(candidate)].pool;
    const int32_t held_cans = held != nullptr ? held->resources[1] : 0;
    const int32_t cans = b.pool != nullptr ? b.pool->resources[1] : 0;
    // A nearer base takes over only if the held one is out of range or has no more cans. Say the
    // radius is 10 and base 1 lies 8 hexes away with 50 cans: base 2 at 5 hexes with 20 cans
    // loses, but with 50 cans it wins. A farther base does not displace the held one, however rich
    // it is.
    if (d < candidate_distance && (candidate_distance > radius || cans >= held_cans)) {
      candidate = i;
      candidate_distance = d;
    }
  }
  // The radius is binding only when each depot has its own base. Otherwise a side's building gets
  // a base at whatever distance.
  if (candidate != 0 && BasesState.base_per_depot && candidate_distance > radius) return 0;
  return candidate;
}

int32_t DepotDistance(PQMUnit depot, int32_t x, int32_t y) {
  using namespace bases;
  const TQMBuilding* b = building_part(depot);
  if (b == nullptr) return kUnreachable;
  // Construction alone does not rule a depot out: one being upgraded from an earlier type keeps
  // its reach, while one with no earlier type is a new site.
  const bool new_site = b->activity == act_construction && building_definition(b->druh).upgraded_from == -1;
  if (b->health <= kWreckedHealth || new_site) return kUnreachable;
  int32_t d = hex_distance(x, y, b->x, b->y);
  // The longer reach is made by shortening the distance, so callers compare against one common
  // radius. With a bonus of 2, a finished warehouse 9 hexes away counts as 7.
  if (kind_of(b) == kBuildingWarehouse && b->activity != act_construction) d -= Definitions.game_constants.max_distance_bonus;
  return d;
}

// Plain hex distance to a main depot, without the wreck, construction and warehouse rules of
// DepotDistance. A side with no depot gets 9999.
int32_t NearestDepotDistance(int32_t side, int32_t x, int32_t y) {
  int32_t best = bases::kNoDepot;
  for (int32_t i = 1; i <= BasesState.base_count; ++i) {
    const TBase& b = BasesState.bases[static_cast<size_t>(i)];
    const PQMUnit depot = b.main_depot.get();
    if (b.side != side || depot == nullptr) continue;
    best = std::min(best, hex_distance(x, y, depot->x, depot->y));
  }
  return best;
}

// True only for a building that could change over to this base: placed, of the same side, not yet
// a member, and neither a depot nor an extension. The radius itself counts as in range.
bool InBaseRange(PQMUnit building, int32_t base) {
  using namespace bases;
  const TBase* record = base_record(base);
  const TQMBuilding* b = placed_building(building);
  if (record == nullptr || b == nullptr || record->side != b->side || b->base == base) return false;
  const int32_t kind = kind_of(b);
  if (is_depot_kind(kind) || is_extension_kind(kind)) return false;
  return DepotDistance(record->main_depot.get(), b->x, b->y) <= Definitions.game_constants.max_distance;
}

bool JoinBaseAvailable(PQMUnit building) {
  const TQMBuilding* b = building_part(building);
  const TBase* record = b != nullptr ? base_record(b->base) : nullptr;
  if (record == nullptr || record->main_depot.get() == building) return false;
  int32_t side_bases = 0;
  for (int32_t i = 1; i <= BasesState.base_count; ++i) side_bases += BasesState.bases[static_cast<size_t>(i)].side == b->side;
  // With fewer than two bases of the side the answer is false at once, without scanning the
  // objects.
  if (side_bases < 2) return false;
  bool joinable = false;
  for_each_table_object([&](PQMUnit o) {
    if (!joinable && o->side == b->side && InBaseRange(o, b->base)) joinable = true;
  });
  return joinable;
}

int32_t SideBase(int32_t side) {
  for (int32_t i = BasesState.base_count; i >= 1; --i) {
    if (BasesState.bases[static_cast<size_t>(i)].side == side) return i;
  }
  return 0;
}

int32_t SidePool(int32_t side) {
  for (int32_t i = BasesState.pool_count; i >= 1; --i) {
    if (BasesState.pools[static_cast<size_t>(i)]->side == side) return i;
  }
  return 0;
}

int32_t PoolIndex(const TResourcePool* pool) {
  for (int32_t i = 1; i <= BasesState.pool_count; ++i) {
    if (BasesState.pools[static_cast<size_t>(i)].get() == pool) return i;
  }
  throw foundation::EQuelError("Pool error.");
}

bool NearestOilSource(int32_t& x, int32_t& y, int32_t side) { return bases::nearest_source(x, y, side, bases::kSpecOil); }
bool NearestSiberiumSource(int32_t& x, int32_t& y, int32_t side) {
  return bases::nearest_source(x, y, side, bases::kSpecSiberium);
}

PQMUnit BaseMainDepot(int32_t base) {
  const TBase* record = base_record(base);
  return record != nullptr ? record->main_depot.get() : nullptr;
}

// Gives 0 for an unknown base, a base without a pool, or a resource outside 1..3, so callers need
// no check of their own.
int32_t base_pool_resource(int32_t base, int32_t resource) {
  const TResourcePool* pool = base_pool(base);
  return pool != nullptr && resource >= 1 && resource <= 3 ? pool->resources[static_cast<size_t>(resource)] : 0;
}

int32_t BaseStock(int32_t base, int32_t resource) { return base_pool_resource(base, resource); }

bool depot_has_goods(PQMUnit building) {
  const TQMBuilding* b = building_part(building);
  if (b == nullptr || b->transport.get() == nullptr) return false;
  const TResourcePool* pool = base_pool(b->base);
  if (pool == nullptr) return false;
  if (b->res_kind >= 1 && b->res_kind <= 3) return pool->resources[b->res_kind] > 0;
  if (b->res_kind == bases::kAnyResource) return pool->resources[1] > 0 || pool->resources[2] > 0 || pool->resources[3] > 0;
  return false;
}

void empty_base_stocks(int32_t base) {
  // Where bases share a pool, this empties the stocks of all of them.
  if (TResourcePool* pool = base_pool(base)) pool->resources.fill(0);
}

// --- Costs and payments ------------------------------------------------------------------

void VehicleCost(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, std::array<int32_t, 4>& cost) {
  const auto& v = Definitions.def_vehicles;
  cost.fill(0);
  const auto add = [&cost](const auto& part) {
    cost[1] += part.cans;
    cost[2] += part.oil;
    cost[3] += part.siberium;
  };
  // Part numbers above the table limits add nothing either, just like 0. Index 0 of the cost stays
  // 0.
  if (chassis > 0 && chassis <= kMaxChassis) add(v.chassis[static_cast<size_t>(chassis)]);
  if (engine > 0 && engine <= kMaxEngines) add(v.engines[static_cast<size_t>(engine)]);
  if (control > 0 && control <= kMaxControls) add(v.controls[static_cast<size_t>(control)]);
  if (weapon > 0 && weapon <= kMaxWeapons) add(v.weapons[static_cast<size_t>(weapon)]);
}

bool CanAffordVehicle(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon) {
  const TResourcePool* pool = base_pool(base);
  if (pool == nullptr) return false;
  std::array<int32_t, 4> cost{};
  VehicleCost(chassis, engine, control, weapon, cost);
  for (size_t r = 1; r <= 3; ++r) {
    if (pool->resources[r] < cost[r]) return false;
  }
  return true;
}

bool PayVehicle(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon) {
  // All three resources are checked before the first is taken, so a refused payment leaves the
  // pool untouched.
  if (!CanAffordVehicle(chassis, engine, control, base, weapon)) return false;
  std::array<int32_t, 4> cost{};
  VehicleCost(chassis, engine, control, weapon, cost);
  TResourcePool* pool = base_pool(base);
  for (size_t r = 1; r <= 3; ++r) pool->resources[r] -= cost[r];
  return true;
}

// The zero parts add nothing to the cost, which leaves the price of the weapon alone.
bool PayWeapon(int32_t weapon, int32_t base) { return PayVehicle(0, 0, 0, base, weapon); }

void BuildingCost(int32_t type, std::array<int32_t, 4>& cost) {
  cost.fill(0);
  if (type < 1 || type > Definitions.def_max_buildings) return;
  const tdefbuilding& def = building_definition(type);
  cost[1] = def.cans;
  cost[2] = def.oil;
  cost[3] = def.siberium;
}

// Credit is spent before the pool and is updated for the caller. A refusal, or a call without pay,
// changes neither.
bool CheckBuildingCost(int32_t type, int32_t base, std::array<int32_t, 4>& credit, bool pay) {
  std::array<int32_t, 4> cost{};
  BuildingCost(type, cost);
  // A free building succeeds even without a pool. A type outside the definitions also costs 0 and
  // passes here.
  if (cost[1] + cost[2] + cost[3] == 0) return true;
  TResourcePool* pool = base_pool(base);
  if (pool == nullptr) return false;
  for (size_t r = 1; r <= 3; ++r) {
    if (pool->resources[r] + credit[r] < cost[r]) return false;
  }
  if (!pay) return true;
  for (size_t r = 1; r <= 3; ++r) {
    // With a cost of 30 and a credit of 20, the pool gives 10 and the credit drops to 0; with a
    // credit of 45, the pool gives nothing and 15 remains. The check above ensures that the pool
    // can cover the difference.
    if (credit[r] >= cost[r]) {
      credit[r] -= cost[r];
    } else {
      pool->resources[r] -= cost[r] - credit[r];
      credit[r] = 0;
    }
  }
  return true;
}

bool PayBuilding(int32_t type, int32_t base, std::array<int32_t, 4>& credit) {
  return CheckBuildingCost(type, base, credit, true);
}

void BuildingValue(PQMUnit building, std::array<int32_t, 5>& value, double factor) {
  value.fill(0);
  const TQMBuilding* b = building_part(building);
  if (b == nullptr) return;
  std::array<int32_t, 4> cost{};
  BuildingCost(b->druh, cost);
  const int32_t kind = bases::kind_of(b);
  const bool lab = kind >= kBuildingLab && kind <= kBuildingLabFull;
  if (!lab) {
    // An upgraded building also counts the cans of the type it was upgraded from, one stage back
    // only; a negative number means there is none.
    const int32_t from = b->druh >= 1 && b->druh <= Definitions.def_max_buildings ? building_definition(b->druh).upgraded_from : -1;
    if (from >= 0) {
      std::array<int32_t, 4> earlier{};
      BuildingCost(building_type_of(from, b->nation), earlier);
      cost[1] += earlier[1];
    }
  } else {
    // A lab adds the cans of its modules instead. Empty module slots and kinds up to the basic lab
    // are skipped.
    for (const int32_t module : {static_cast<int32_t>(b->module1), static_cast<int32_t>(b->module2)}) {
      if (module < 1 || building_kind(module) <= kBuildingLabBasic) continue;
      std::array<int32_t, 4> part{};
      BuildingCost(module, part);
      cost[1] += part[1];
    }
  }
  // A cost of 40 cans and 10 oil at factor 0.5 rounds to 20 and 5, so the total is 25, and the
  // caller then sees 20 cans and no oil.
  for (size_t r = 1; r <= 3; ++r) value[r] = static_cast<int32_t>(foundation::Round(cost[r] * factor));
  value[0] = value[1] + value[2] + value[3];
  // Only cans come back; the total still counts all three.
  value[2] = 0;
  value[3] = 0;
}

// The total is taken before the factor, which is applied to cans and siberium but not to oil.
// Costs of 40, 10 and 4 at factor 0.5 give a total of 54, then 20 cans, 10 oil and 2 siberium.
void VehicleValue(int32_t chassis, int32_t engine, int32_t control, TValueVector& value, double factor, int32_t weapon) {
  std::array<int32_t, 4> cost{};
  VehicleCost(chassis, engine, control, weapon, cost);
  value[0] = cost[1] + cost[2] + cost[3];
  value[1] = static_cast<int32_t>(foundation::Round(cost[1] * factor));
  value[2] = cost[2];
  value[3] = static_cast<int32_t>(foundation::Round(cost[3] * factor));
  value[4] = 0;
}

// Adds entries 1..3 only; the total in entry 0 is not a stock. The base number comes back
// unchanged even when there was no pool to add to.
int32_t AddToPool(int32_t base, const TValueVector& value) {
  if (TResourcePool* pool = base_pool(base)) {
    for (size_t r = 1; r <= 3; ++r) pool->resources[r] += value[r];
  }
  return base;
}

}  // namespace simulation
