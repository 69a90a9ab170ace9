#include "simulation/objects/world_switches.h"

namespace simulation {

std::array<uint8_t, 9> current_artifact{};
std::array<std::array<uint8_t, 16>, 9> artifact_use_table{};

double solar_recharge = 1.0;
int32_t solar_recharge_amount = 0;
bool autoenemy = false;
bool godmode = false;
bool hc_noskilllimit = false;
std::array<bool, 9> holdfreemode{};
std::array<uint8_t, 9> run_away_wounded{};
std::array<uint8_t, 9> run_away_non_combat{};
std::array<uint8_t, 9> run_away_vehicles{};

}  // namespace simulation
