#include "session/game_init.h"

#include "simulation/definitions/definition_files.h"
#include "simulation/definitions/definitions.h"

namespace session {

namespace {

bool engine_started = false;
uint8_t started_mode = 0;

}  // namespace

void game_init() {
  started_mode = simulation::gameinit_mode();
  engine_started = true;
  simulation::load_game_definitions();
}

void game_done() {
  simulation::release_building_definitions();
  engine_started = false;
}

bool definitions_need_reload() { return !engine_started || simulation::gameinit_mode() != started_mode; }

std::string DefinitionsSummary() {
  auto range = [](const char* what, int32_t highest) { return std::string(what) + " 1.." + std::to_string(highest); };
  return "Definitions: " + range("people classes", simulation::Definitions.def_max_classes) + ", " +
         range("building types", simulation::Definitions.def_max_buildings) + ", " +
         range("chassis", simulation::Definitions.def_max_chassis) + ", " +
         range("weapons", simulation::Definitions.def_max_weapons) + ", " +
         range("environment types", simulation::Definitions.def_max_enviroments);
}

}  // namespace session
