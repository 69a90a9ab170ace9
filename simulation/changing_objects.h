// Changing objects in place: a building upgraded to the next type of its line or
// rebuilt as another type, a weapon mounted, a remote vehicle linked to or
// unlinked from its operator, wall links dropped, the crates under a planned site
// counted and destroyable trees felled.
//
// Every change that alters what an object is takes the object off the grid with
// its sight, changes it, recomputes its attributes and places it again, so the
// sight counters and the footprint always match the object's new self. A rebuilt
// building starts as a construction site (activity 18).
//
// Felling a tree changes what everybody around sees: the seeing sources within
// 15 hexes and the units that see the hex take their sight off before the tree
// goes and put it back after, so the counters are recomputed over open ground.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/object_creation.h"
#include "simulation/objects/object_table.h"

namespace simulation {

// The armour of a building of the level with the type's DEFENSE: rounded to
// the nearest integer, halves to the even neighbour.
int32_t building_armour_for_level(int32_t level, int32_t defense);

// The building becomes the type of KIND UPGRADED_TO of its nation (nothing when
// there is none); a laboratory gains the module KIND in the slot of its new type.
void UpgradeBuilding(PQMUnit building, int32_t module_kind);
// The building is rebuilt as the type (a construction site again).
void ChangeBuildingType(PQMUnit building, int32_t type);
// Mounts the weapon on a vehicle or a building, taking it off the grid and
// placing it again unless keep_placed.
void SetWeapon(PQMUnit object, int32_t weapon, bool keep_placed);
// The person becomes the remote vehicle's driver (a former driver is unlinked
// first); false, and no driver, when the person's links do not accept it.
bool link_vehicle_to_human(PQMUnit vehicle, PQMUnit person);
// The remote vehicle loses its driver; false when it has none.
bool unlink_remote_vehicle(PQMUnit vehicle);
// Every placed remote vehicle the person drives is unlinked.
void unlink_remote_person(PQMUnit person);
// The walls beside (x, y) lose their link towards it.
void unlink_walls(int32_t x, int32_t y);
// amounts[type] := 10 x the crates of type 0..3 on the planned site's hexes.
void CratesUnderSite(const tbuildingcreate& request, std::array<int32_t, 5>& amounts);
// The destroyable environment element on the hex goes, with sight and movement
// data recomputed around it.
void DestroyTreeAt(int32_t x, int32_t y);
// DestroyTreeAt on the two hex rings around the object.
void DestroyTreesAround(PQMUnit object);

}  // namespace simulation
