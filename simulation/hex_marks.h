// The hex marks (WorldState.specs): marks at single hexes that belong to no object.
//
// Entries 1..specs_count (at most 400) in three runs: planted charges first
// (newest first; the kind byte is the charge's timer state, 155 armed and
// waiting, 156..255 counting, 0 exploding, read as signed -101..0), then the
// kept entries (1 oil, 2 siberium, 10 teleport exit), then the status marks of
// buildings and remote vehicles (3..9, 11..13), which are thrown away and
// rebuilt from the objects whenever bases, buildings or tasks change.
//
// The hex cell's spec number names the kept entry on that hex (0 none) and is
// renumbered whenever entries move; it is 16 bits wide so that every one of the
// 400 entries can be found through its hex. A person's `charge` is the number of
// the charge it planted and moves with it.
//
// Each entry has a visibility byte per vision slot; slot 0 (no player side)
// always sees the charges and status marks.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// Kinds of the WorldState.specs table.
constexpr int8_t kSpecOil = 1;
constexpr int8_t kSpecSiberium = 2;
constexpr int8_t kSpecPowerHigh = 3;     // 85..99 % supply
constexpr int8_t kSpecPowerMedium = 4;   // 60..84 %
constexpr int8_t kSpecPowerLow = 5;      // 25..59 %
constexpr int8_t kSpecNoPower = 6;       // below 25 %, no base, or a remote vehicle
constexpr int8_t kSpecNoScientist = 7;
constexpr int8_t kSpecNoMechanic = 8;
constexpr int8_t kSpecNoExtension = 9;
constexpr int8_t kSpecTeleportExit = 10;
constexpr int8_t kSpecNoTeleportExit = 11;
constexpr int8_t kSpecNoSpace = 12;
constexpr int8_t kSpecNoApeman = 13;
// Charge timer states (the kind byte read unsigned).
constexpr uint8_t kChargeArmed = 155;
constexpr uint8_t kChargeCounting = 156;

// Whether an entry's kind is a planted charge (0 or negative).
constexpr bool is_charge_kind(int8_t kind) { return kind <= 0; }

// Drops the status marks: keeps the leading run of charges, deposits and exits.
void TrimSpecsToPermanent();
// Drops the status marks and rebuilds them from the placed objects.
void RebuildStatusSpecs();
// Adds a kept entry (deposit, exit) for the side (-1 every side); false when the
// hex has a spec or an occupant, or the table is full.
bool AddSpec(int32_t x, int32_t y, int32_t kind, int32_t side);
// Removes the first entry with these values; none: nothing.
void RemoveSpec(int32_t x, int32_t y, int32_t kind);
// Adds a charge in the timer state as entry 1; false when the table is full or a
// charge already lies at the hex.
bool AddCharge(int32_t x, int32_t y, int32_t side, int32_t state);
// A counting charge at the planter's hex; the planter becomes the last planter.
void AddTimedCharge(PQMUnit planter);
// An armed charge at the hex (a second charge on the hex is allowed).
bool AddArmedCharge(int32_t x, int32_t y, int32_t side);
// The person plants an armed charge at its hex and keeps its number.
void PlantCharge(PQMUnit person);
// Removes charge n; its planter's `charge` becomes 0, later planters' drop by 1.
int32_t RemoveCharge(int32_t n);

}  // namespace simulation
