// The demo campaign played headless along the game's road: a new campaign
// starts mission 1, whose script wins it and keeps the living people of its
// crew; the won mission's save starts mission 2, which brings back the two of
// them that the team selection (here a stand-in that hires the first two)
// chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/script_runner.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "platform/host_paths.h"
#include "session/campaign_data.h"
#include "session/campaign_structure.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_table.h"
#include "tools/session_runner.h"

namespace session {
namespace {

namespace fs = std::filesystem;

class DemoCampaignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::OpenSessionProgram(QUEL_DEMO_DIR);
    // A profile of its own: the other save tests run beside it in the demo folder.
    foundation::GameTables.CurrentProfile = u"DemoCampaign";
    RemoveCampaignSaves();
    // No window here: the team selection hires the first two available.
    savedSelectTeam_ = duza::BuiltinsHooks.select_team;
    duza::BuiltinsHooks.select_team = [](duza::TTeamSelection& s) {
      int hired = 0;
      for (duza::TTeamMember& m : s.members)
        if (m.group == 4 && hired < 2) m.group = 3, ++hired;
    };
  }
  void TearDown() override {
    duza::BuiltinsHooks.select_team = savedSelectTeam_;
    RemoveCampaignSaves();
    tools::CloseSessionProgram();
    engine::ResetEngineModules();
  }
  static void RemoveCampaignSaves() { fs::remove_all(platform::ResolveEnginePath(CampaignSavesFolder())); }

  // The names of the player's living people, sorted: placed ones only, or also
  // those inside vehicles and buildings.
  static std::vector<std::string> PeopleOfSideOne(bool placedOnly) {
    std::vector<std::string> names;
    simulation::for_each_table_object([&](simulation::PQMUnit o) {
      if (o->kind != simulation::kKindPerson || o->side != 1 || o->health <= 0) return;
      if (placedOnly && o->placed == 0) return;
      names.push_back(static_cast<simulation::TQMHuman*>(o)->name);
    });
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::vector<std::string> CrewNames() {
    std::vector<std::string> names;
    const int32_t count = character_set_count("crew", 0);
    for (int32_t n = 1; n <= count; ++n) {
      simulation::thumancreate human;
      if (get_character_from_set("crew", human, n, 0)) names.push_back(human.name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::function<void(duza::TTeamSelection&)> savedSelectTeam_;
};

TEST_F(DemoCampaignTest, WinningTheFirstMissionStartsTheSecondWithTheCarriedPeople) {
  // A new campaign: the root save of campaign Am starts its mission 1.
  StartCampaignByName(kDefaultCampaign, 1);
  EXPECT_EQ(MissionFolders.mission_name, "__Am\\01");
  EXPECT_EQ(Campaign.campaign.missions[2].next_count, 0) << "mission 2 finishes the campaign";
  EXPECT_TRUE(NextCampaignSave().empty()) << "the campaign's start is no won mission";
  const int32_t ran = tools::RunSessionTicks(2000, nullptr, nullptr);
  ASSERT_EQ(SessionValues.end_of_mission, 1) << "mission 1's script did not win it in " << ran << " ticks";
  EXPECT_GE(ran, 350);

  // The win kept the living people of the crew (the side's first six) and added a save.
  const std::vector<std::string> crew = CrewNames();
  ASSERT_FALSE(crew.empty());
  int32_t crewAlive = 0;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    crewAlive += o->kind == simulation::kKindPerson && o->side == 1 && o->health > 0 && o->cislo <= 6;
  });
  EXPECT_EQ(static_cast<int32_t>(crew.size()), crewAlive);
  const std::string next = NextCampaignSave();
  ASSERT_EQ(next, SessionFlow.campaign_save);
  EXPECT_TRUE(next.starts_with("Am01-0$")) << next;
  EXPECT_TRUE(fs::exists(platform::ResolveEnginePath(CampaignSavesFolder() + next + ".qmp"))) << next;

  // The game goes on from that save: mission 2, two of the crew in place of the
  // map's own people, the variable carried too.
  tools::EndHeadlessSession();
  StartCampaignByName(next, 1);
  EXPECT_EQ(MissionFolders.mission_name, "__Am\\02");
  tools::RunSessionTicks(1, nullptr, nullptr);
  EXPECT_EQ(PeopleOfSideOne(true).size(), std::min<size_t>(crew.size(), 2));
  duza::TDuzaVar won_at;
  ASSERT_TRUE(load_variable("won_at", won_at, 0));
  EXPECT_GE(duza::var_to_int(won_at), 350);

  // Mission 2 is the campaign's last: a win there leads nowhere.
  duza::TDuzaVar result = duza::TDuzaVar::EmptyList();
  result.MutableItems().push_back(duza::TDuzaVar::Int(1));
  duza::DuzaBuiltinState.mission_result = result;
  EXPECT_EQ(CheckMissionEnd(), 1);
  EXPECT_TRUE(SessionFlow.campaign_save.starts_with("Am02-0$0$")) << SessionFlow.campaign_save;
  EXPECT_TRUE(NextCampaignSave().empty());
}

// A script of the campaign's first mission moves on with ChangeMap: the runner's
// driver ends the session after the tick and starts mission 2, whose campaign
// data come from the profile's TempSaves\tmp.txt that ChangeMap wrote (the
// crew comes back) and whose campaign save node is the first mission's.
TEST_F(DemoCampaignTest, ChangeMapFromTheFirstMissionStartsTheSecond) {
  fs::remove(platform::ResolveEnginePath(ChangeMapDataFile()));
  StartCampaignByName(kDefaultCampaign, 1);
  ASSERT_EQ(MissionFolders.mission_name, "__Am\\01");
  const std::string node = SessionFlow.campaign_save;
  ASSERT_FALSE(node.empty());
  // The mission's own script gives way to one that keeps the crew and moves on.
  std::string error;
  ASSERT_TRUE(duza::DuzaCompileSources({{"Demo",
                                         "starting begin\n"
                                         "  SaveCharacters(FilterAllUnits([[f_side, 1], [f_type, unit_human]]), 'crew');\n"
                                         "  SaveVariable(tick, 'left_at');\n"
                                         "  ChangeMap('', '__Am/02');\n"
                                         "end;\n"}},
                                       error))
      << error;
  const std::vector<std::string> people = PeopleOfSideOne(false);
  ASSERT_FALSE(people.empty());
  std::vector<std::string> seen;
  const int32_t ran = tools::RunSessionTicks(5, nullptr, [&] { seen.push_back(MissionFolders.mission_name); });
  EXPECT_EQ(ran, 5);
  EXPECT_EQ(SessionValues.end_of_mission, 0);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "__Am\\01");
  EXPECT_EQ(MissionFolders.mission_name, "__Am\\02");
  EXPECT_FALSE(SessionFlow.change_map_requested);
  EXPECT_EQ(SessionFlow.campaign_save, node);
  EXPECT_TRUE(fs::exists(platform::ResolveEnginePath(ChangeMapDataFile())));
  // Mission 2's starting block placed the two of the data file's crew chosen.
  EXPECT_EQ(PeopleOfSideOne(true).size(), 2u);
  duza::TDuzaVar left_at;
  EXPECT_TRUE(load_variable("left_at", left_at, 0));
}

// A request that is not carried out ends with its session: the next mission
// starts on its own data.
TEST_F(DemoCampaignTest, AnEndedSessionDropsItsChangeMapRequest) {
  StartCampaignByName(kDefaultCampaign, 1);
  RequestChangeMap("__Am/02");
  EXPECT_TRUE(SessionFlow.change_map_requested);
  tools::EndHeadlessSession();
  EXPECT_FALSE(SessionFlow.change_map_requested);
  EXPECT_FALSE(CarryOutChangeMap());
  StartMission("__Am\\02");
  EXPECT_NE(SessionFlow.input_file, ChangeMapDataFile());
  // A request for a mission that is not there fails and is dropped.
  RequestChangeMap("NoSuchMission");
  EXPECT_THROW(CarryOutChangeMap(), std::exception);
  EXPECT_FALSE(SessionFlow.change_map_requested);
}

}  // namespace
}  // namespace session
