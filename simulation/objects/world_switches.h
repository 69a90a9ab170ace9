// Switches of the world simulation that scripts set. They live here until the
// parts of the world that use them are built around them.
#pragma once

#include <array>
#include <cstdint>

namespace simulation {

// Artifacts: per side the artifact 1..15 chosen in the command panel (0 none),
// and per side and artifact the kind of target its use takes (scripts set it).
extern std::array<uint8_t, 9> current_artifact;
extern std::array<std::array<uint8_t, 16>, 9> artifact_use_table;  // [side][artifact 1..15]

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
