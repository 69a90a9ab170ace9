// Power of bases and factory extensions.
//
// Every pool balances the power of its buildings: consumers (POWER > 0) draw
// while they work, power plants (POWER < 0) produce. Siberite plants always
// feed the pool; oil and solar plants are parked on standby and switched on in
// object-number order only as far as the use requires, oil plants only for what
// siberite and all solar plants together cannot cover. The pool's supply
// percentage decides how often an under-supplied building acts (BasePowerRoll:
// no draw at 0 % or 100 %, else one draw of stream 6).
//
// A factory has five extension slots at fixed places around it; a production
// part names the extension kind that must be present to make it. Extensions
// draw power only while their factory's product needs them, and are switched
// between activities 0 and 23 only during a balance.
#pragma once

#include <cstdint>

#include "simulation/bases.h"
#include "simulation/objects/object_table.h"

namespace simulation {

// --- Power of one building ---------------------------------------------------------------
// A factory's own POWER plus that of the extensions its product needs.
int32_t FactoryPowerUse(PQMUnit factory);
// During a balance: the factory's working extensions stop.
void StopExtensions(PQMUnit factory);
// The nominal demand (the fifth extension of a factory is free).
int32_t BuildingPowerDemand(PQMUnit building);
// A power plant's output when it runs; 0 for anything else.
int32_t PowerPlantOutput(PQMUnit building);
// PowerPlantOutput while the plant generates (activity 28).
int32_t BuildingPowerOutput(PQMUnit building);

// --- Balance -----------------------------------------------------------------------------
// Balances one pool's power and switches its plants and extensions.
void BalancePoolPower(TResourcePool* pool);
// False for no object; true for anything but a building; a building: its pool produces power.
bool HasBasePowerOutput(PQMUnit object);
// The building can work now and has power when it draws any.
bool BuildingWorks(PQMUnit building);

// --- Factory extensions ------------------------------------------------------------------
// Moves a factory's hex and direction to those of extension slot 1..5.
void ExtensionPosition(int32_t& x, int32_t& y, int32_t& d, int32_t slot);
// The nearest slot of the nearest factory of the nation (and side, when not 0)
// within 10 hexes; false when none.
bool NearestExtensionSlot(int32_t& x, int32_t& y, int32_t& d, PQMUnit& factory, int32_t nation, int32_t side);
// Some workshop or factory of base b and the nation that can act offers kind k.
bool BaseHasExtension(int32_t base, int32_t kind, int32_t nation);
// The first workshop or factory of the building's base that can make the weapon.
PQMUnit FactoryForWeapon(PQMUnit building, int32_t weapon);
// The factory can make a vehicle of these parts now.
bool FactoryCanBuild(PQMUnit factory, int32_t chassis, int32_t engine, int32_t control, int32_t weapon);

}  // namespace simulation
