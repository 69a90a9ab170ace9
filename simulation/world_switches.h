// Switches of the world simulation that scripts set. They live here until the
// parts of the world that use them are built around them.
#pragma once

#include <array>
#include <cstdint>

namespace simulation {

extern double solar_recharge;          // share of the solar recharge (1.0 = full)
extern int32_t solar_recharge_amount;
extern bool autoenemy;
extern bool godmode;
extern bool hc_noskilllimit;
extern std::array<bool, 9> holdfreemode;  // per side
// The run-away options of each side (the option commands and the local player's
// game options set them): wounded people, non-combat specialists, vehicles.
extern std::array<uint8_t, 9> run_away_wounded;
extern std::array<uint8_t, 9> run_away_non_combat;
extern std::array<uint8_t, 9> run_away_vehicles;

}  // namespace simulation
