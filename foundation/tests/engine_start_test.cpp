/*
 * Runs the engine's module initialisation and finalisation in a temporary program folder and
 * checks what they leave behind. The settings must still be at their defaults, the registry tree
 * and random stream ready, and the tick log the one new file on disk.
 */
#include "foundation/engine_start.h"

#include <gtest/gtest.h>

#include "foundation/command_line.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/random_streams.h"
#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "platform/host_paths.h"
#include "test_support//program_folder.h"

using namespace foundation;
namespace fs = std::filesystem;

TEST(EngineStart, ModuleInitialisationsWriteOnlyTheTickLog) {
  test_support::TempProgramFolder folder("start");
  // Holds a port other than the default, so a read of the ini that came too early would show up
  // below.
  folder.Write("quel.ini", "[Main]\nServerPort=1234\n");
  char prog[] = "QuelOGL";
  char* argv[] = {prog};
  EngineModuleInit(1, argv);
  EXPECT_TRUE(logsOn.load());
  EXPECT_FALSE(verboseLog.load());
  // The module initialisations leave the settings at their defaults: GlobalInit
  // reads quel.ini.
  EXPECT_EQ(IniSettings.ServerPort, -1);
  ASSERT_TRUE(MainRegTree);
  EXPECT_EQ(MainRegTree->FullPath(), u"Software\\Vesno\\Quelmark");
  EXPECT_EQ(FindFreeUnitSlot(), 1);
  EXPECT_EQ(CurrentRandomStream(), 1);
  WriteLog(4, "not verbose: not written");
  EngineModuleDone();
  ResetLogChannels();

  EXPECT_FALSE(fs::exists(folder.Registry()));
  // Listed only after the modules are closed, so files written during finalisation are caught too.
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder.Program())) {
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), folder.Program()).string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"debug/ticklog.txt", "quel.ini"}));
  SetCommandLineArgs({});
}
