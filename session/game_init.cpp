/*
 * Brackets the lifetime of the loaded definitions. game_init stores the current game mode and a
 * started flag in SessionFlow, and definitions_need_reload later compares that stored mode with
 * the mode of the moment. game_done lowers the flag, so the next check asks for a reload even when
 * the mode has not changed.
 */
#include "session/game_init.h"

#include "foundation/archive/data_chain.h"
#include "session/campaign_structure.h"
#include "session/command_queue.h"
#include "session/ingame_dialogs.h"
#include "session/session_flow.h"
#include "session/game_options.h"

#include "simulation/definitions/definition_files.h"
#include "simulation/definitions/definitions.h"

namespace session {

namespace {

// Whether and how the definitions were loaded, in the session flow's owner record.
bool& engine_started = SessionFlow.engine_started;
uint8_t& started_mode = SessionFlow.started_mode;

}  // namespace

void game_init() {
  started_mode = simulation::gameinit_mode();
  engine_started = true;
  ReadGameOptions();
  simulation::load_game_definitions();
  // The default campaign, when the data set has one.
  if (foundation::DataFileExists("Campaigns\\" + std::string(kDefaultCampaign) + "\\missions.dat", false))
    select_campaign(kDefaultCampaign);
  init_dialog_buttons();
  ClearCommandQueue();
  // Fills the world's tables with fixed defaults, not with the options read above; those reach the
  // tables through apply_game_options once a session runs.
  ResetSideOptionTables();
}

void game_done() {
  simulation::release_building_definitions();
  engine_started = false;
}

bool definitions_need_reload() { return !engine_started || simulation::gameinit_mode() != started_mode; }

std::string DefinitionsSummary() {
  // The ranges are built from the highest number alone, so a highest of 0 prints as 1..0.
  auto range = [](const char* what, int32_t highest) { return std::string(what) + " 1.." + std::to_string(highest); };
  return "Definitions: " + range("people classes", simulation::Definitions.def_max_classes) + ", " +
         range("building types", simulation::Definitions.def_max_buildings) + ", " +
         range("chassis", simulation::Definitions.def_max_chassis) + ", " +
         range("weapons", simulation::Definitions.def_max_weapons) + ", " +
         range("environment types", simulation::Definitions.def_max_enviroments);
}

}  // namespace session
