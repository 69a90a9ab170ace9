#include "engine/engine_modules.h"

#include <array>
#include <stdexcept>
#include <string>

#include "DUZA/builtin_state.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_compiler.h"
#include "DUZA/script_report.h"
#include "DUZA/script_tags.h"
#include "DUZA/script_threads.h"
#include "foundation/archive/data_chain.h"
#include "foundation/display_clock.h"
#include "foundation/engine_start.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/game_tables.h"
#include "foundation/archive/language_setup.h"
#include "foundation/hook_ledger.h"
#include "foundation/log_channels.h"
#include "foundation/process_helpers.h"
#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "foundation/text/language_texts.h"
#include "graphics/layers/change_list.h"
#include "graphics/layers/colour_profiles.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/rect_pools.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/pictures/picture_sets.h"
#include "macros/macros_module.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/drawers_module.h"
#include "map/model/map_model_module.h"
#include "map/view/map_view.h"
#include "map/view/object_layer.h"
#include "map/view/view_frame.h"
#include "media/font_file_opener.h"
#include "media/media_module.h"
#include "media/window_media.h"
#include "screens/campaign_screens_state.h"
#include "screens/dialog_forms.h"
#include "screens/game_screen_links.h"
#include "session/synchronised/building_permits.h"
#include "session/command_queue.h"
#include "session/game_options.h"
#include "session/game_state_file.h"
#include "session/game_tick.h"
#include "session/local/game_pause.h"
#include "session/message_log.h"
#include "session/mission_folders.h"
#include "session/order_issuing.h"
#include "session/replay.h"
#include "session/saved_games.h"
#include "session/session_flow.h"
#include "session/campaign_data.h"
#include "session/campaign_structure.h"
#include "session/ingame_dialogs.h"
#include "session/message_lines.h"
#include "session/statistics.h"
#include "session/synchronised/mission_state.h"
#include "session/session_hooks.h"
#include "session/sync_check.h"
#include "session/synchronised/session_values.h"
#include "session/window_links.h"
#include "simulation/combat_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/bases.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/script_object_names.h"
#include "simulation/objects/world_tables.h"
#include "simulation/path/path_module.h"
#include "simulation/rules_module.h"
#include "simulation/upgrades.h"
#include "toolkit/desktop.h"
#include "toolkit/interface_definitions_hook.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/interface_startup.h"
#include "toolkit/interface_templates.h"
#include "toolkit/screen_modes.h"
#include "toolkit/ui_colours.h"
#include "toolkit/window_links.h"

namespace engine {

namespace {

// The graphics registers write every picture set and layer still alive (leaks).
void DumpGraphicsRegisters() {
  graphics::dump_picture_set_log();
  graphics::dump_layer_logs();
}

// The archives of the data chain, the language folders and the language texts.
void ResetDataChainAndTexts() {
  foundation::ResetDataChain();
  foundation::ResetLanguageFolders();
  foundation::ResetLanguageTexts();
}

// The tables and blank records, and the scripts' named objects from the table.
void StartWorldTables() {
  simulation::InitWorldTables();
  simulation::InstallScriptObjectNames();
}

// The objects are freed first, then the tables and blank records start over.
void ResetWorldTables() {
  simulation::reset_object_table();
  simulation::InitWorldTables();
}

// The rectangle pools, the change list, the palette registry and the colour
// profiles.
void ResetGraphicsRegisters() {
  graphics::rectman_init();
  graphics::chlist_init();
  graphics::reset_palette_registry();
  graphics::reset_colour_profiles();
}

// The objects' registered pictures (before the world tables free the objects),
// the object layer, the ground, water, sectors and fog shapes, and the view's
// effect switches, frame state and animation clock at their start values.
void ResetMapViewModule() {
  map::ReleaseAllObjectPictures();
  map::FreeObjLayer();
  map::ResetMapView();
  map::MapViewData.EffectOptions = {1, 1, 1, 1, 1, 1, 1, 1, 0};  // the record's defaults
  map::MapViewData.MapViewState = map::TMapViewState{};
  map::MapViewData.AnimationTime = 0;
}

// The session's values with the building permission table.
void ResetSessionValues() { session::SessionValues = session::TSessionValues{}; }

// The scripts, threads, strings and code of the last compilation or load, the
// tags and the machine's switches.
void ResetScriptMachine() {
  duza::DuzaFreeScriptState();
  duza::DuzaClearTags();
  duza::DuzaMachine.DuzaListRangeIgnored = false;
  duza::DuzaMachine.DuzaInstructionBudget = duza::kDefaultInstructionBudget;
  duza::DuzaMachine.DuzaScriptTimeOffset = 0;
}

void ResetBuiltinState() { duza::DuzaBuiltinState = duza::TDuzaBuiltinState(); }

// The desktop's controls, the interface colours, parameters, templates and the
// screen modes.
void ResetToolkitTables() {
  toolkit::ResetDesktopState();
  toolkit::ClearUIColors();
  toolkit::ClearUIParameters();
  toolkit::ClearInterfaceTemplates();
  toolkit::ResetScreenModes();
}

const std::array<TEngineModule, 53> kModules{{
    {"process helpers", foundation::InitProcessHelpers, nullptr, nullptr},
    {"registry trees", foundation::InitRegistryTrees, foundation::DoneRegistryTrees, nullptr},
    {"log channels", foundation::InitLogs, foundation::DoneLogs, foundation::ResetLogChannels},
    {"game-wide tables", foundation::InitDatStr, foundation::DoneDatStr, nullptr},
    {"display clock", nullptr, nullptr, foundation::ResetDisplayClock},
    // The settings start at their defaults; GlobalInit reads the ini files.
    {"settings", foundation::ResetIniSettings, nullptr, foundation::ResetIniSettings},
    // GlobalInit opens the archives and reads the language texts; the reset closes them.
    {"data chain and language texts", nullptr, nullptr, ResetDataChainAndTexts},
    {"world tables", StartWorldTables, nullptr, ResetWorldTables},
    {"definitions", nullptr, nullptr, simulation::reset_definitions},
    {"world rules", simulation::InitWorldRules, simulation::DoneWorldRules, simulation::ResetWorldRules},
    {"path search", simulation::InitPathSearch, nullptr, simulation::ResetPathSearch},
    {"combat", simulation::ResetCombatState, nullptr, simulation::ResetCombatState},
    {"bases and pools", simulation::ResetBases, nullptr, simulation::ResetBases},
    {"surfaces and UI fonts", graphics::InitSurfaceModule, graphics::DoneSurfaceModule, nullptr},
    {"graphics sets", graphics::InitGraphicsSets, nullptr, nullptr},
    {"graphics registers", nullptr, DumpGraphicsRegisters, ResetGraphicsRegisters},
    {"map model", nullptr, nullptr, map::ResetMapModel},
    {"map view", map::InitMapViewModule, map::DoneMapViewModule, ResetMapViewModule},
    {"map drawers", map::InitMapDrawers, map::DoneMapDrawers, map::ResetMapDrawers},
    {"mission state", session::InitMissionState, nullptr, ResetSessionValues},
    {"session's local state", nullptr, nullptr, session::ResetGamePause},
    {"session's window links", session::InitWindowLinks, nullptr, nullptr},
    {"session's multiplayer hooks", session::InitSessionHooks, session::DoneSessionHooks, nullptr},
    {"command queue", session::InitCommandQueue, session::DoneCommandQueue, session::ResetCommandQueue},
    {"replays", session::InitReplays, session::DoneReplays, session::ResetReplays},
    {"sync check", session::InitSyncCheck, session::DoneSyncCheck, session::ResetSyncCheck},
    {"order code", session::InitOrderCode, nullptr, session::ResetOrderCode},
    {"game tick", nullptr, nullptr, session::ResetGameTick},
    {"session flow", nullptr, nullptr, session::ResetSessionFlow},
    {"game-state file", nullptr, nullptr, session::ResetGameStateFile},
    {"mission folders", nullptr, nullptr, session::ResetMissionFolders},
    {"saved games", nullptr, nullptr, session::ResetSavedGames},
    {"message log", session::InitMessageLog, nullptr, session::ClearMessageLog},
    {"statistics history", session::InitStatistics, nullptr, session::ClearSideHistory},
    {"hint links", session::InitHintLinks, nullptr, nullptr},
    {"message lines", nullptr, nullptr, session::ResetMessageLines},
    {"campaign structure", nullptr, nullptr, session::ResetCampaign},
    {"campaign data", nullptr, nullptr, session::ResetCampaignData},
    {"in-game dialogs", nullptr, nullptr, session::ResetInGameDialogs},
    {"computer-player macros", macros::InitMacros, macros::DoneMacros, macros::ResetMacros},
    {"script report", duza::InitScriptReport, nullptr, nullptr},
    {"script machine", nullptr, nullptr, ResetScriptMachine},
    {"script built-ins", duza::InitBuiltins, duza::DoneBuiltins, ResetBuiltinState},
    {"interface start-up step", toolkit::InitUserInterfaceStep, nullptr, nullptr},
    {"interface toolkit", toolkit::InitToolkitModule, toolkit::DoneToolkitModule, ResetToolkitTables},
    {"toolkit's window links", toolkit::InitWindowLinks, toolkit::DoneWindowLinks, nullptr},
    {"game screen links", screens::InitGameScreenLinks, nullptr, screens::ResetGameScreenState},
    {"in-game dialog forms", screens::InitDialogForms, screens::DoneDialogForms, screens::ResetDialogForms},
    {"campaign screens", screens::InitCampaignScreens, screens::DoneCampaignScreens, nullptr},
    {"font file opener", media::InstallFontFileOpener, nullptr, nullptr},
    {"media's window links", media::InitWindowLinks, nullptr, nullptr},
    {"sound, music and video", media::InitMediaModule, media::DoneMediaModule, media::ResetMediaModule},
    // GlobalInit, run by the main blocks, is no module start; its end runs first.
    {"engine start-up", nullptr, foundation::DoneGlobalInit, nullptr},
}};

// A part of some row's reset that tests, benchmarks and fuzz targets run alone.
struct TPartialReset {
  std::string_view name;
  void (*reset)();
};

const std::array<TPartialReset, 18> kPartialResets{{
    // Of "world tables": every object freed; the tables, definitions and map stay.
    {"world objects", simulation::reset_object_table},
    // Of "data chain and language texts": the archives closed; the texts stay.
    {"data chain", foundation::ResetDataChain},
    {"language folders", foundation::ResetLanguageFolders},
    {"language texts", foundation::ResetLanguageTexts},
    // Of "graphics registers".
    {"rectangle pools", graphics::rectman_init},
    {"change list", graphics::chlist_init},
    {"palette registry", graphics::reset_palette_registry},
    {"colour profiles", graphics::reset_colour_profiles},
    // Of "map view": the objects' pictures, or the object layer, alone.
    {"object pictures", map::ReleaseAllObjectPictures},
    {"object layer", map::FreeObjLayer},
    // Of "mission state": the permits alone, the session values stay.
    {"building permits", session::ResetBuildingPermits},
    // Of "script machine": the compiled or loaded scripts, or the tags, alone.
    {"script state", duza::DuzaFreeScriptState},
    {"script tags", duza::DuzaClearTags},
    // Of "interface toolkit".
    {"desktop", toolkit::ResetDesktopState},
    {"interface colours", toolkit::ClearUIColors},
    {"interface parameters", toolkit::ClearUIParameters},
    {"interface templates", toolkit::ClearInterfaceTemplates},
    {"screen modes", toolkit::ResetScreenModes},
}};

const TEngineModule& EngineModuleNamed(std::string_view name) {
  for (const TEngineModule& m : kModules)
    if (m.name == name) return m;
  throw std::invalid_argument("no engine module is named \"" + std::string(name) + "\"");
}

void ResetEnginePart(std::string_view name) {
  for (const TEngineModule& m : kModules)
    if (m.name == name && m.reset) return m.reset();
  for (const TPartialReset& p : kPartialResets)
    if (p.name == name) return p.reset();
  throw std::invalid_argument("no engine module with a reset or partial reset is named \"" + std::string(name) +
                              "\"");
}

}  // namespace

std::span<const TEngineModule> EngineModules() { return kModules; }

void StartEngineModule(const TEngineModule& module) {
  const foundation::THookSetterScope setter(module.name);
  if (module.start) module.start();
}

void EndEngineModule(const TEngineModule& module) {
  if (module.done) module.done();
  foundation::EmptyHooksSetBy(module.name);
}

void StartEngineModule(std::string_view name) { StartEngineModule(EngineModuleNamed(name)); }

void EndEngineModule(std::string_view name) { EndEngineModule(EngineModuleNamed(name)); }

void EngineModuleInit(int argc, char** argv) {
  foundation::SetCommandLine(argc, argv);
  for (const TEngineModule& m : kModules) StartEngineModule(m);
}

void EngineModuleDone() {
  for (auto m = kModules.rbegin(); m != kModules.rend(); ++m) EndEngineModule(*m);
}

void ResetEngineModules() {
  for (auto m = kModules.rbegin(); m != kModules.rend(); ++m)
    if (m->reset) m->reset();
}

void ResetEngineParts(std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) ResetEnginePart(part);
}

std::vector<std::string_view> PartialResetNames() {
  std::vector<std::string_view> names;
  for (const TPartialReset& p : kPartialResets) names.push_back(p.name);
  return names;
}

}  // namespace engine
