// Bases and resource pools.
//
// The buildings of a side that stand together form a base. A depot-kind
// building (depot, warehouse, fort) founds one; every other building joins the
// nearest base of its side within the base radius, and a factory extension takes
// the base of the factory it faces. A base draws on a resource pool holding the
// stocks of cans, oil and siberium; with pool_per_base off a side's bases share
// one pool. A building's `base` field is its base's index in the table (0 none);
// removing a base shifts the later entries down and renumbers the buildings.
//
// Pools are owned by the pool table and referred to by pointer from the bases,
// so that a base keeps its pool while the table shifts. Nothing here is random;
// every scan runs in base-number or object-number order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "simulation/objects/object_table.h"
#include "simulation/step_services.h"

namespace simulation {

// One resource pool.
struct TResourcePool {
  uint8_t side = 0;                        // side of the pool
  std::array<int32_t, 4> resources{};      // [1] cans, [2] oil, [3] siberium
  int32_t power_used = 0;                  // power its buildings draw now
  int32_t power_demand = 0;                // nominal demand of its buildings
  int32_t power_supplied = 0;              // output of the plants switched on for it
  int32_t power_output = 0;                // output of its running or standby plants
  uint8_t supply_percent = 0;              // 0..100: share of power_used supplied
};

// One base.
struct TBase {
  uint8_t side = 0;                  // side of the base
  TResourcePool* pool = nullptr;     // the pool it draws from
  TObjectRef main_depot;             // the depot-kind building that holds it
};

// The owner record of the base and pool tables.
struct TBasesState {
  std::array<TBase, kMaxBases + 1> bases{};  // 1..base_count
  int32_t base_count = 0;  // bases in use
  std::array<std::unique_ptr<TResourcePool>, kMaxBases + 1> pools{};  // 1..pool_count
  int32_t pool_count = 0;  // pools in use
  bool base_per_depot = true;  // every depot-kind building founds its own base
  bool pool_per_base = true;   // every new base gets a new pool
  // Set only while a balance asks a building for its power use: only then does
  // asking switch factory extensions on and off.
  bool power_balance_flag = false;
};
extern TBasesState BasesState;

// Empties both tables and sets both switches on (session start, a BASES section).
void ResetBases();

// The depot kinds that found bases.
bool is_depot_kind(int32_t kind);
// The base's record, nil for a number outside 1..base_count.
TBase* base_record(int32_t base);
// The base's pool, nil for a number outside the table.
TResourcePool* base_pool(int32_t base);

// --- Table maintenance -----------------------------------------------------------------
// Every placed building of b's side that is not a depot kind and whose nearest
// base is b moves to b; then the power of every pool is balanced.
void AssignToBase(int32_t base);
// Every placed building of base b except its main depot loses its base and looks
// for another; then the power of every pool is balanced.
void DetachFromBase(int32_t base);

// --- Lookups -------------------------------------------------------------------------
int32_t BaseOfBuilding(PQMUnit object);
// The preferred base of the side whose main depot is near (x, y); 0 none.
int32_t NearestBase(int32_t side, int32_t x, int32_t y);
// The hex distance from (x, y) to the depot as a base measures it (999 for a
// wrecked depot or a new site; a warehouse reaches further).
int32_t DepotDistance(PQMUnit depot, int32_t x, int32_t y);
// The building's base has another building of its side that may join it.
bool JoinBaseAvailable(PQMUnit building);
// The highest-numbered base and pool of the side; 0 none.
int32_t SideBase(int32_t side);
int32_t SidePool(int32_t side);  // The pool of that base.
// The position of the pool in the pool table; "Pool error." when it is not there.
int32_t PoolIndex(const TResourcePool* pool);
// The nearest oil or siberium deposit the side sees (negative: every deposit)
// within 4 hexes; x, y move onto it. False (x, y unchanged) when none.
bool NearestOilSource(int32_t& x, int32_t& y, int32_t side);
bool NearestSiberiumSource(int32_t& x, int32_t& y, int32_t side);  // The same for siberium.

// A building with a transport partner whose base's pool holds some of its
// res_kind (1..3; 5 any of the three).
bool depot_has_goods(PQMUnit building);

// --- Costs and payments ------------------------------------------------------------
// The cost [1..3] of a vehicle of these parts (part numbers 0 or less add nothing).
void VehicleCost(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, std::array<int32_t, 4>& cost);
// The cost [1..3] of a building type (all 0 for type 0).
void BuildingCost(int32_t type, std::array<int32_t, 4>& cost);
// CheckBuildingCost with pay set.
bool PayBuilding(int32_t type, int32_t base, std::array<int32_t, 4>& credit);

}  // namespace simulation
