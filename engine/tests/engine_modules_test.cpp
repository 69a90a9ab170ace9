#include "engine/engine_modules.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <vector>

#include "foundation/command_line.h"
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

TEST(EngineModules, ModuleStartsSetTheHooksOfTheLayersBelowAndTheEndsEmptyThem) {
  test_support::TempProgramFolder folder("hooks");
  char prog[] = "QuelOGL";
  char* argv[] = {prog};
  const auto hooks = [] {
    return std::vector<bool>{static_cast<bool>(FoundationHooks.create_ui_fonts),
                             static_cast<bool>(FoundationHooks.start_user_interface),
                             static_cast<bool>(FoundationHooks.report_mission),
                             static_cast<bool>(FoundationHooks.report_script),
                             static_cast<bool>(simulation::BuildingSlotsResetHook),
                             static_cast<bool>(simulation::SimulationObjectsHooks.unit_info),
                             static_cast<bool>(graphics::FontFileOpener),
                             static_cast<bool>(graphics::WindowInterfaceHooks.createDesktop),
                             static_cast<bool>(graphics::WindowSessionHooks.currentTick),
                             static_cast<bool>(graphics::WindowSoundHooks.stopAll)};
  };
  EXPECT_EQ(hooks(), std::vector<bool>(10, false));
  EngineModuleInit(1, argv);
  EXPECT_EQ(hooks(), std::vector<bool>(10, true));
  EngineModuleDone();
  ResetLogChannels();
  EXPECT_EQ(hooks(), std::vector<bool>(10, false));
  SetCommandLineArgs({});
}
