// Technologies, upgrades and the limits that technologies raise.
//
// Each side 0..8 has a state per technology 0..200 (an 8-byte entry: the flag
// that the state is still the default, the enabled and the researched flags, the
// research progress). A side has a technology when its researched flag is set;
// technology 0 is never researched. An upgrade (UPGRADES definitions, numbered
// from 1) has a base value and the values of levels 1..3, each level bound to a
// technology: a side gets the value of the highest level whose technology it has.
// Sides outside 1..8 always get the base value.
//
// The limits of remote and computer vehicles and of special professions apply
// only while a multiplayer skirmish runs; their four steps are chosen by
// technologies, the last one counted as negative (|limit| is compared).
#pragma once

#include <array>
#include <cstdint>

#include "simulation/definitions/def_rules.h"
#include "simulation/objects/object_table.h"

namespace simulation {

struct TTechState {
  uint8_t as_default = 1;  // cleared whenever a script sets the state
  uint8_t enabled = 0;     // may be researched
  uint8_t researched = 0;
  uint8_t unused = 0;
  int32_t progress = 0;
};
static_assert(sizeof(TTechState) == 8);

// Every entry back to its default (session start, tests).
void reset_tech_states();

// Whether the side (0..8) has researched the technology (1..200); false outside.
bool has_technology(int32_t side, int32_t technology);
// The value of upgrade u (1..50) for side s; 0 for an upgrade outside the table.
int32_t upgrade_value(int32_t upgrade, int32_t side);

// The number of vehicles of the control (2 remote, 3 computer) a side may have:
// one of the four GAME values chosen by the side's technologies, the fourth
// negated; 100 for other controls.
int32_t vehicle_limit(int32_t side, int32_t control);
// Whether the side may have another vehicle of the control: always outside a
// multiplayer skirmish; else while |vehicle_limit| is above its current count.
bool side_below_vehicle_limit(int32_t side, int32_t control);
// The number of special professions a side may have (100 outside a multiplayer
// skirmish).
int32_t profession_limit(int32_t side);

}  // namespace simulation
