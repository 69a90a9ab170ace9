#include "engine/engine_modules.h"

#include <array>

#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_report.h"
#include "foundation/engine_start.h"
#include "foundation/engine_startup.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/process_helpers.h"
#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "graphics/layers/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/drawers_module.h"
#include "map/view/map_view.h"
#include "media/font_file_opener.h"
#include "media/media_module.h"
#include "media/window_media.h"
#include "screens/game_screen_links.h"
#include "session/command_queue.h"
#include "session/game_tick.h"
#include "session/session_flow.h"
#include "session/synchronised/mission_state.h"
#include "session/session_hooks.h"
#include "session/window_links.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/world_tables.h"
#include "simulation/path/path_module.h"
#include "simulation/rules_module.h"
#include "toolkit/interface_definitions_hook.h"
#include "toolkit/interface_startup.h"
#include "toolkit/window_links.h"

namespace engine {

namespace {

// The graphics registers write every picture set and layer still alive (leaks).
void DumpGraphicsRegisters() {
  graphics::dump_picture_set_log();
  graphics::dump_layer_logs();
}

const std::array<TEngineModule, 29> kModules{{
    {"process helpers", foundation::InitProcessHelpers, nullptr, nullptr},
    {"registry trees", foundation::InitRegistryTrees, foundation::DoneRegistryTrees, nullptr},
    {"log channels", foundation::InitLogs, foundation::DoneLogs, foundation::ResetLogChannels},
    {"game-wide tables", foundation::InitDatStr, foundation::DoneDatStr, nullptr},
    // The settings start at their defaults; GlobalInit reads the ini files.
    {"settings", foundation::ResetIniSettings, nullptr, foundation::ResetIniSettings},
    {"world tables", simulation::InitWorldTables, nullptr, simulation::InitWorldTables},
    {"world rules", simulation::InitWorldRules, simulation::DoneWorldRules, nullptr},
    {"path search", simulation::InitPathSearch, simulation::DonePathSearch, simulation::ResetPathSearch},
    {"surfaces and UI fonts", graphics::InitSurfaceModule, graphics::DoneSurfaceModule, nullptr},
    {"graphics sets", graphics::InitGraphicsSets, graphics::DoneGraphicsSets, simulation::reset_definitions},
    {"graphics registers", nullptr, DumpGraphicsRegisters, nullptr},
    {"map view", map::InitMapViewModule, map::DoneMapViewModule, nullptr},
    {"map drawers", map::InitMapDrawers, map::DoneMapDrawers, nullptr},
    {"mission state", session::InitMissionState, session::DoneMissionState, nullptr},
    {"session's window links", session::InitWindowLinks, session::DoneWindowLinks, nullptr},
    {"session's multiplayer hooks", session::InitSessionHooks, session::DoneSessionHooks, nullptr},
    {"command queue", session::InitCommandQueue, session::DoneCommandQueue, session::ResetCommandQueue},
    {"game tick", nullptr, nullptr, session::ResetGameTick},
    {"session flow", nullptr, nullptr, session::ResetSessionFlow},
    {"script report", duza::InitScriptReport, duza::DoneScriptReport, nullptr},
    {"script built-ins", duza::InitBuiltins, duza::DoneBuiltins, nullptr},
    {"interface start-up step", toolkit::InitUserInterfaceStep, toolkit::DoneUserInterfaceStep, nullptr},
    {"interface toolkit", toolkit::InitToolkitModule, toolkit::DoneToolkitModule, nullptr},
    {"toolkit's window links", toolkit::InitWindowLinks, toolkit::DoneWindowLinks, nullptr},
    {"game screen links", screens::InitGameScreenLinks, screens::DoneGameScreenLinks, nullptr},
    {"font file opener", media::InstallFontFileOpener, media::RemoveFontFileOpener, nullptr},
    {"media's window links", media::InitWindowLinks, media::DoneWindowLinks, nullptr},
    {"sound, music and video", media::InitMediaModule, media::DoneMediaModule, media::ResetMediaModule},
    // GlobalInit, run by the main blocks, is no module start; its end runs first.
    {"engine start-up", nullptr, foundation::DoneGlobalInit, nullptr},
}};

}  // namespace

std::span<const TEngineModule> EngineModules() { return kModules; }

void EngineModuleInit(int argc, char** argv) {
  foundation::SetCommandLine(argc, argv);
  for (const TEngineModule& m : kModules)
    if (m.start) m.start();
}

void EngineModuleDone() {
  for (auto m = kModules.rbegin(); m != kModules.rend(); ++m)
    if (m->done) m->done();
}

void ResetEngineModules() {
  for (auto m = kModules.rbegin(); m != kModules.rend(); ++m)
    if (m->reset) m->reset();
}

}  // namespace engine
