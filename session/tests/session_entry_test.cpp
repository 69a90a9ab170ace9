// The session entry points: a mission started from its folder (loading stages,
// the started hook, its scripts' module lists), a damaged mission refused with
// the running session untouched, restarts, the autosave interval, and the
// entry points that wait for later parts saying so.
#include "session/session_flow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "session/mission_folders.h"
#include "session/tests/session_files_fixture.h"

namespace session {
namespace {

using files_test::SessionFilesTest;

// Drives the session's entry points on a real folder tree and checks the global records they
// leave. The hooks of the screens append strings to one list, so a test can compare which loading
// stages, started calls and hints came, and in what order. MakeMission, from the base fixture,
// writes the mission that a test then starts, damages or restarts. The base's TearDown ends the
// session and empties the hooks, which hold a pointer to the test object.
class SessionEntryTest : public SessionFilesTest {
 protected:
  // The base runs first because its Clear() empties SessionHooks.screens; hooks set before it
  // would be lost.
  void SetUp() override {
    SessionFilesTest::SetUp();
    SessionHooks.screens.loading_stage = [this](int32_t stage) { events_.push_back("stage " + std::to_string(stage)); };
    SessionHooks.screens.session_started = [this] { events_.push_back("started"); };
    SessionHooks.screens.show_common_hint = [this](int32_t hint) { events_.push_back("hint " + std::to_string(hint)); };
  }
  std::vector<std::string> events_;
};

TEST_F(SessionEntryTest, AMissionStartsFromItsFolder) {
  MissionFolders.author = "me";
  MakeMission("Valley", {});
  Write(P("Missions\\Valley\\texts.txt"), "Welcome\n| lost\nYou lost.");
  // Drops the module lists and records that writing the mission left behind, and the hooks with
  // them, so two hooks are set again below.
  Clear();
  SessionHooks.screens.loading_stage = [this](int32_t stage) { events_.push_back("stage " + std::to_string(stage)); };
  SessionHooks.screens.session_started = [this] { events_.push_back("started"); };
  SessionValues.current_tick = 500;
  StartMission("Valley");
  // The started hook runs before the last stage, 435, so the loading stages are not yet over when
  // it is called.
  EXPECT_EQ(events_, (std::vector<std::string>{"stage 421", "stage 422", "stage 434", "started", "stage 435"}));
  EXPECT_TRUE(SessionValues.session_running);
  EXPECT_FALSE(SessionFlow.busy);
  EXPECT_EQ(SessionValues.current_tick, 0);
  EXPECT_EQ(MissionFolders.mission_name, "Valley");
  EXPECT_TRUE(MissionFolders.mission_ready);
  EXPECT_EQ(SessionFlow.mission_texts.size(), 3u);
  // The line already ends in a full stop, so none is added; nine characters of message and the
  // blank before the fixed text make ten.
  EXPECT_EQ(lost_mission_message("lost").substr(0, 10), u"You lost. ");
}

TEST_F(SessionEntryTest, TheGameFindsLooseMissionFoldersOnceOpened) {
  MakeMission("Valley", {});
  // The game's chain: archives only, none of which holds the mission.
  std::filesystem::create_directories(Host("archives"));
  // Replaces the fixture's pak, whose source folder was the one holding Missions, so the first
  // start below must fail.
  foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
      foundation::TPakOptions{.label = "GamePak", .sourceFolder = Path("archives\\")});
  EXPECT_THROW(StartMission("Valley"), foundation::ELoadError);
  OpenLooseMissionFolders();
  OpenLooseMissionFolders();
  StartMission("Valley");
  EXPECT_TRUE(SessionValues.session_running);
  EXPECT_EQ(MissionFolders.mission_name, "Valley");
}

TEST_F(SessionEntryTest, ADamagedMissionLeavesTheSessionAsItWas) {
  MakeMission("Valley", {"+Main"});
  Write(P("Missions\\Valley\\sources.txt"), "SOURCE_CODES ENABLED Main");
  MessageLog.entries = {{u"kept", 1, 2, 3, 4}};
  SessionValues.current_tick = 42;
  SessionValues.session_running = true;
  EXPECT_THROW(StartMission("Valley"), foundation::ELoadError);
  EXPECT_THROW(StartMission("..\\Valley"), foundation::EBadName);
  EXPECT_THROW(StartMission("Missing"), foundation::ELoadError);
  EXPECT_EQ(SessionValues.current_tick, 42);
  EXPECT_EQ(MessageLog.entries.size(), 1u);
  EXPECT_TRUE(SessionValues.session_running);
  // No stage was reported, so each refusal came before the first loading stage.
  EXPECT_TRUE(events_.empty());
}

TEST_F(SessionEntryTest, RestartsAndTheirHint) {
  MakeMission("Valley", {});
  MissionFolders.mission_name = "Valley";
  RestartMission();
  EXPECT_EQ(events_.back(), "hint 14");
  events_.clear();
  SessionFlow.quick_restart_available = false;
  QuickRestart();
  EXPECT_EQ(events_, (std::vector<std::string>{"hint 14"})) << "without a quick-restart save nothing loads";
}

TEST_F(SessionEntryTest, TheEditorsAutosaveWaitsAtLeast350Ticks) {
  struct Case {
    int32_t seconds, last, now;
    bool due;
  };
  // 20 seconds from tick 100 come due at 800, so a second is 35 ticks; 1 second would be 35 ticks
  // and is raised to the floor of 350. Zero or a negative number switches the autosave off.
  for (const Case& c : {Case{1, 0, 349, false}, Case{1, 0, 350, true}, Case{20, 100, 799, false},
                        Case{20, 100, 800, true}, Case{0, 0, 100000, false}, Case{-5, 0, 100000, false}}) {
    SessionFlow.last_autosave_tick = c.last;
    SessionValues.current_tick = c.now;
    EXPECT_EQ(AutoSaveDue(c.seconds), c.due) << c.seconds << " s at tick " << c.now;
  }
  MakeMission("Valley", {});
  MissionFolders.mission_name = "Valley";
  map::CreateMap(16, 12);
  SessionValues.current_tick = 900;
  EXPECT_TRUE(AutoSave()) << LastSaveError();
  EXPECT_EQ(SessionFlow.last_autosave_tick, 900);
  EXPECT_TRUE(Exists(Saves() + "AutoSave.qmp"));
  EXPECT_FALSE(AutoSaveDue(1));
}

TEST_F(SessionEntryTest, WhatWaitsSaysSoAndEndingWithoutAMapDoesNothing) {
  try {
    StartCampaignByName("Am01", 1);
    ADD_FAILURE() << "a campaign without its missions.dat started";
  } catch (const foundation::ELoadError& e) {
    EXPECT_STREQ(e.what(), "Campaigns\\Am\\missions.dat: CAMPAIGN is missing");
  }
  try {
    StartMultiplayerGame();
    ADD_FAILURE() << "a multiplayer game started outside multiplayer";
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Tak se rozhodni, jestli to je nebo neni multiplayer");
  }
  bool ending_called = false;
  SessionHooks.screens.session_ending = [&] { ending_called = true; };
  SessionValues.session_running = true;
  EndGameSession();
  // Without a map EndGameSession calls no hook and leaves the running flag set.
  EXPECT_FALSE(ending_called);
  EXPECT_TRUE(SessionValues.session_running);
}

TEST_F(SessionEntryTest, ANewMapStartsAnEditorSession) {
  new_map(24, 18);
  ASSERT_NE(map::MapModel.CurrentMap, nullptr);
  EXPECT_TRUE(SessionValues.session_running);
  // Of the five events of a start from a folder only these two come.
  EXPECT_EQ(events_, (std::vector<std::string>{"stage 434", "started"}));
  bool ending_called = false;
  SessionHooks.screens.session_ending = [&] { ending_called = true; };
  // The map must be freed here: the hook refers to a local variable, and the EndGameSession in
  // TearDown would call it again if a map were left.
  EndGameSession();
  EXPECT_TRUE(ending_called);
  EXPECT_EQ(map::MapModel.CurrentMap, nullptr);
  EXPECT_FALSE(SessionValues.session_running);
}

}  // namespace
}  // namespace session
