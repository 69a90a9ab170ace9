/*
 * Holds the world's shared tables, all empty at start; arrays sized one above their limit leave
 * slot 0 unused.
 */
#include "simulation/object_table.h"

namespace simulation {

std::array<PQMUnit, kMaxObjects + 1> ObjectTable{};
int32_t ObjectTableCount = 0;

std::array<tenvelement*, kMaxEnvElements> SimulationEntryList{};
int32_t SimulationEntryCount = 0;

std::array<TSpec, kMaxSpecs + 1> specs{};
int32_t specs_count = 0;

std::array<TBattleFlag, kMaxBattleFlags + 1> BattleFlags{};
int32_t BattleFlagCount = 0;

}  // namespace simulation
