// Creation checks: whether a creation request may be created, before it is.
//
// A check answers yes or no; a no leaves its message in CreationError, a yes
// clears it. A check also completes the request where the creation needs more
// than the caller gave: the vehicle a new person sits in, the driver of a new
// vehicle, the turned shape of a new building, the flags and shape kind of an
// environment element. Definition numbers (class, chassis, engine, control,
// weapon, building type) outside their tables are refused first, before any hex
// is looked at, so a request that passes never indexes past a table.
#pragma once

#include <cstdint>
#include <string>

#include "simulation/definitions/definitions.h"
#include "simulation/object_creation.h"

namespace simulation {


// in_table and part_in_table, the tests of a definition number against its
// table, are simulation/definitions/definitions.h's.

// No other object carries the request's IDENT.
bool ident_is_free(const TCreateHead& head);
// Whether a person, crates, a vehicle may be created as requested.
bool can_create_human(thumancreate& request);
bool can_create_crates(const tcratecreate& request);
bool can_create_vehicle(tvehiclecreate& request);
// With keep_shape the turned footprint stays in the request for create_building.
// error_code is 444 when the factory's extension slot is taken. check_fog refuses
// hexes the local player has not explored: the order input passes it while the
// fog is on, so the fog switch never reaches the world.
bool can_create_building(tbuildingcreate& request, bool keep_shape, int32_t& error_code, bool check_fog);
// Whether an environment element may be placed as requested.
bool can_create_enviroment(tenvcreate& request);

}  // namespace simulation
