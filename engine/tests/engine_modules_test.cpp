#include "engine/engine_modules.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

#include "DUZA/duza_hooks.h"
#include "foundation/foundation_hooks.h"
#include "graphics/opengl/ogl_fonts.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/window_hooks.h"
#include "map/model/map_model_hooks.h"
#include "map/view/fog_objects.h"
#include "map/view/map_view_hooks.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/simulation_definitions_hooks.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/world_links.h"
#include "simulation/simulation_hooks.h"
#include "toolkit/toolkit_hooks.h"
#include "foundation/command_line.h"
#include "foundation/engine_start.h"
#include "foundation/engine_startup.h"
#include "foundation/error_report.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/random_streams.h"
#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "test_support/program_folder.h"
#include "graphics/opengl/ogl_fonts.h"
#include "graphics/opengl/window_hooks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/world_tables.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "foundation/foundation_hooks.h"
#include "simulation/definitions/simulation_definitions_hooks.h"

using namespace foundation;
using engine::EngineModuleDone;
using engine::EngineModuleInit;
namespace fs = std::filesystem;

TEST(EngineModules, ModuleInitialisationsWriteOnlyTheTickLog) {
  test_support::TempProgramFolder folder("start");
  folder.Write("quel.ini", "[Main]\nServerPort=1234\n");
  char prog[] = "QuelOGL";
  char* argv[] = {prog};
  engine::EngineModuleInit(1, argv);
  EXPECT_TRUE(LogSwitches.logsOn.load());
  EXPECT_FALSE(LogSwitches.verboseLog.load());
  // The module initialisations leave the settings at their defaults: GlobalInit
  // reads quel.ini.
  EXPECT_EQ(IniSettings.ServerPort, -1);
  ASSERT_TRUE(RegistryTrees.MainRegTree);
  EXPECT_EQ(RegistryTrees.MainRegTree->FullPath(), u"Software\\Vesno\\Quelmark");
  EXPECT_EQ(simulation::FindFreeUnitSlot(), 1);
  EXPECT_EQ(CurrentRandomStream(), 1);
  WriteLog(4, "not verbose: not written");
  engine::EngineModuleDone();
  ResetLogChannels();

  EXPECT_FALSE(fs::exists(folder.Registry()));
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder.Program())) {
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), folder.Program()).string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"debug/ticklog.txt", "quel.ini"}));
  SetCommandLineArgs({});
}

// Every hook a module start sets, with the row of the module table that sets it.
struct THookRow {
  const char* hook;
  std::string_view module;
  std::function<bool()> set;
};

std::vector<THookRow> HookTable() {
  using namespace graphics;
  using simulation::MapViewHooks;
  return {
      {"duza::DuzaHooks.named_object_source", "world tables", [] { return bool(duza::DuzaHooks.named_object_source); }},
      {"map::MapModelHooks.step_back", "world rules", [] { return bool(map::MapModelHooks.step_back); }},
      {"simulation::SimulationObjectsHooks.object_table_reset", "world rules",
       [] { return bool(simulation::SimulationObjectsHooks.object_table_reset); }},
      {"foundation::FoundationHooks.create_ui_fonts", "surfaces and UI fonts",
       [] { return bool(FoundationHooks.create_ui_fonts); }},
      {"simulation::SimulationDefinitionsHooks.building_slots_reset", "graphics sets",
       [] { return bool(simulation::SimulationDefinitionsHooks.building_slots_reset); }},
      {"simulation::FlagPaletteHooks", "graphics sets",
       [] { return bool(simulation::FlagPaletteHooks.prepare) && bool(simulation::FlagPaletteHooks.release); }},
      {"simulation::MapViewHooks (object layer, sight)", "map view",
       [] {
         return bool(MapViewHooks.ObjectLeftMap) && bool(MapViewHooks.EnvLeftMap) && bool(MapViewHooks.sight_slot) &&
                bool(MapViewHooks.fog_off);
       }},
      {"simulation::SimulationHooks.crate_remembered_at", "map view",
       [] { return bool(simulation::SimulationHooks.crate_remembered_at); }},
      {"map::MapModelHooks (fog display)", "map view",
       [] { return bool(map::MapModelHooks.hex_turned_seen) && bool(map::MapModelHooks.sight_recomputed); }},
      {"simulation::MapViewHooks.StartMaterialization", "map drawers",
       [] { return bool(MapViewHooks.StartMaterialization); }},
      {"simulation::SimulationHooks.show_laser_beam, hide_laser_beam", "map drawers",
       [] {
         return bool(simulation::SimulationHooks.show_laser_beam) && bool(simulation::SimulationHooks.hide_laser_beam);
       }},
      {"map::FogSpotHooks", "map drawers", [] { return bool(map::FogSpotHooks.hex_visible); }},
      {"map::MapViewDrawerHooks", "map drawers",
       [] { return bool(map::MapViewDrawerHooks.anim_layer_draw) && bool(map::MapViewDrawerHooks.draw_person); }},
      {"foundation::FoundationHooks.report_mission", "mission state",
       [] { return bool(FoundationHooks.report_mission); }},
      {"graphics::WindowSessionHooks", "session's window links", [] { return bool(WindowSessionHooks.currentTick); }},
      {"toolkit::ToolkitHooks.modal_form_opened, modal_form_closed", "session's window links",
       [] { return bool(toolkit::ToolkitHooks.modal_form_opened) && bool(toolkit::ToolkitHooks.modal_form_closed); }},
      {"foundation::FoundationHooks.report_script", "script report",
       [] { return bool(FoundationHooks.report_script); }},
      {"duza::DuzaHooks (game variables, areas, mission start)", "script built-ins",
       [] { return bool(duza::DuzaHooks.get_game_variable) && bool(duza::DuzaHooks.mission_starting); }},
      {"foundation::FoundationHooks.start_user_interface", "interface start-up step",
       [] { return bool(FoundationHooks.start_user_interface); }},
      {"graphics::SurfaceRegistrationHook", "interface toolkit", [] { return bool(SurfaceRegistrationHook); }},
      {"graphics::WindowInterfaceHooks", "toolkit's window links",
       [] { return bool(WindowInterfaceHooks.createDesktop); }},
      {"simulation::SimulationObjectsHooks.unit_info", "game screen links",
       [] { return bool(simulation::SimulationObjectsHooks.unit_info); }},
      {"graphics::FontFileOpener", "font file opener", [] { return bool(FontFileOpener); }},
      {"graphics::WindowSoundHooks", "media's window links", [] { return bool(WindowSoundHooks.stopAll); }},
  };
}

// Each hook is empty until its module starts, set from its module's start on, and
// empty again from its module's end on: the table above says which module owns
// which hook, and a hook set or emptied by another row fails here.
TEST(EngineModules, EachHookIsSetByItsModuleStartAndEmptiedByItsEnd) {
  test_support::TempProgramFolder folder("hooks");
  char prog[] = "QuelOGL";
  char* argv[] = {prog};
  const std::vector<THookRow> hooks = HookTable();
  const auto modules = engine::EngineModules();
  const auto row_of = [&](std::string_view name) {
    for (size_t i = 0; i < modules.size(); ++i)
      if (modules[i].name == name) return static_cast<int>(i);
    return -1;
  };
  for (const THookRow& h : hooks) {
    ASSERT_GE(row_of(h.module), 0) << h.hook << ": no module row \"" << h.module << "\"";
    EXPECT_FALSE(h.set()) << h.hook << " is set before any module starts";
  }
  foundation::SetCommandLine(1, argv);
  for (size_t i = 0; i < modules.size(); ++i) {
    if (modules[i].start) modules[i].start();
    for (const THookRow& h : hooks)
      EXPECT_EQ(h.set(), row_of(h.module) <= static_cast<int>(i))
          << h.hook << " after the start of \"" << modules[i].name << "\"";
  }
  for (size_t i = modules.size(); i-- > 0;) {
    if (modules[i].done) modules[i].done();
    for (const THookRow& h : hooks)
      EXPECT_EQ(h.set(), row_of(h.module) < static_cast<int>(i))
          << h.hook << " after the end of \"" << modules[i].name << "\"";
  }
  ResetLogChannels();
  SetCommandLineArgs({});
}
