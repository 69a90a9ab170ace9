// The fixture of the mission-folder, saved-game and entry-point tests: a
// temporary program folder that is also the data chain's folder, a profile, and
// the session's records reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DUZA/script_threads.h"
#include "engine/engine_modules.h"
#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "session/game_state_file.h"
#include "session/message_log.h"
#include "session/mission_folders.h"
#include "session/saved_games.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "session/local/local_state.h"
#include "session/synchronised/session_values.h"
#include "test_support/program_folder.h"

namespace session::files_test {

class SessionFilesTest : public test_support::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The program folder lies one level down, so the backups beside it stay
    // inside the test's folder.
    std::filesystem::create_directories(Host("prog"));
    foundation::DataChain.gameFolder = Path("prog\\");
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
        foundation::TPakOptions{.label = "GamePak", .sourceFolder = Path("prog\\")});
    foundation::GameTables.CurrentProfile = u"Tester";
    Clear();
  }
  void TearDown() override {
    EndGameSession();
    Clear();
    foundation::GameTables.CurrentProfile.clear();
    ProgramFolderTest::TearDown();
  }
  static void Clear() {
    engine::ResetEngineParts({"mission folders", "saved games", "session flow", "message log"});
    SessionHooks.screens = {};
    SessionValues = {};
    LocalSession.pause_flag = LocalSession.tactical_pause = false;
    duza::DuzaMachine.ScriptModuleLists = {};
  }
  // A mission folder written by the mission writer from the given settings.
  static void MakeMission(const std::string& name, std::vector<std::string> modules,
                          std::vector<std::string> libraries = {}) {
    duza::DuzaMachine.ScriptModuleLists.modules = std::move(modules);
    duza::DuzaMachine.ScriptModuleLists.includes = std::move(libraries);
    // A mission's map is the map of the session; a small one when there is none.
    const bool made = map::MapModel.CurrentMap == nullptr;
    if (made) map::CreateMap(16, 12);
    save_mission(name, false);
    if (made) map::FreeCurrentMap();
  }
  // Names below the program folder and below the backup root (relative to the
  // test's folder).
  static std::string P(const std::string& relative) { return "prog\\" + relative; }
  static std::string Backup(const std::string& relative) { return "BackupData\\Missions\\" + relative; }
  // The profile's saves folders.
  static std::string Saves() { return P("UserProfiles\\normal\\Tester\\GameSaves\\"); }
  static std::string TempSaves() { return P("UserProfiles\\normal\\Tester\\TempSaves\\"); }
  std::string Text(const std::string& relative) const {
    const auto bytes = Read(relative);
    return std::string(bytes.begin(), bytes.end());
  }
  // True when the game-state writer is there (it writes map.bin2 for a map).
  bool GameStateWriterPresent() {
    const bool made = map::MapModel.CurrentMap == nullptr;
    if (made) map::CreateMap(12, 9);
    WriteGameState(Path("probe\\"), "map.bin2");
    if (made) map::FreeCurrentMap();
    return Exists("probe\\map.bin2");
  }
};

}  // namespace session::files_test
