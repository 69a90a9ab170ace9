/*
 * Checks the shared game tables and the functions that read them: name lookups, the player profile
 * in the registry, map view limits, side messages and multiplayer queries. Nearly all work on the
 * global GameTables and MultiDef records, so a test sets fields there, calls a function and reads
 * the result back. InitDatStr fills the tables and DoneDatStr releases them, and the fixture wraps
 * every test in that pair. Messages go out through a hook that the tests replace to capture the
 * text.
 */
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "foundation/mod_state.h"
#include "foundation/multi_def.h"
#include "foundation/reg_tree.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "platform/host_paths.h"
#include "test_support/program_folder.h"
#include "foundation/archive/data_chain.h"
#include "foundation/foundation_hooks.h"

using namespace foundation;

namespace {

class GameTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDatStr();
    ClearModState();
    ClearMultiDef();
    GameTables.multiplayer_flag = 0;
    GameTables.CurrentProfile = u"Player";
  }
  // The message hook and the multiplayer state are global, so both are reset here; otherwise the
  // next test would start in multiplayer or with a foreign hook.
  void TearDown() override {
    GameTables.multiplayer_flag = 0;
    FoundationHooks.message = nullptr;
    ClearMultiDef();
    ClearModState();
    DoneDatStr();
  }
};

void AddPlayer(int index, const char* name, int side, uint8_t sex) {
  TMultiPlayer& p = MultiDef.players[static_cast<size_t>(index)];
  p.name = name;
  p.active = 1;
  p.colour = side;
  p.sex = sex;
  // The count grows to cover the highest index used and never shrinks. Lookups ignore entries
  // beyond it, so a player set without this step does not exist for them.
  MultiDef.playerCount = std::max(MultiDef.playerCount, index + 1);
}

}  // namespace

TEST_F(GameTablesTest, StartValuesOfTheSideTables) {
  EXPECT_EQ(GameTables.AttitudeTable[3][3], 1);
  // The diagonal takes precedence over the zeros: row 0 and column 0 are 0 except where they meet,
  // which is 1. Two different sides other than 0 start at 2.
  EXPECT_EQ(GameTables.AttitudeTable[0][0], 1);
  EXPECT_EQ(GameTables.AttitudeTable[0][5], 0);
  EXPECT_EQ(GameTables.AttitudeTable[5][0], 0);
  EXPECT_EQ(GameTables.AttitudeTable[2][7], 2);
  EXPECT_FALSE(GameTables.SideRecords[199][0].flag);
  EXPECT_TRUE(GameTables.SideRecords[199][8].flag);
  EXPECT_TRUE(GameTables.SideRecords[0][0].flag2);
  EXPECT_TRUE(GameTables.SideFlagTable[40][4]);
  EXPECT_EQ(GameTables.SideMap[6], 6);
  EXPECT_EQ(GameTables.InformationText, "Information...");
}

TEST_F(GameTablesTest, NameTables) {
  struct Case {
    int32_t cls;
    const char* abbrev;
  };
  // Some numbers inside the table have no abbreviation (0, 13, 21). Numbers outside it, 22 and -1,
  // do not fail but fall back to "sol".
  for (const Case c : {Case{1, "sol"}, Case{4, "doc"}, Case{13, ""}, Case{17, "bom"}, Case{0, ""},
                       Case{21, ""}, Case{22, "sol"}, Case{-1, "sol"}}) {
    EXPECT_EQ(GetClassAbbrev(c.cls), c.abbrev) << c.cls;
  }
  EXPECT_EQ(CampaignShortName(3), "Ru");
  EXPECT_EQ(CampaignShortName(5), "");
  EXPECT_EQ(MissionShortName(1), "01 ");
  // The names come from a table and cannot be worked out from the number: mission 20 is "12b".
  EXPECT_EQ(MissionShortName(20), "12b");
  EXPECT_EQ(MissionShortName(21), "");
}

TEST_F(GameTablesTest, ProfileLivesInTheRegistry) {
  test_support::TempProgramFolder folder("profile");
  InitRegistryTrees();
  EXPECT_EQ(GetProfileRoot(), "normal\\");
  SetProfile(u"Hr\u00E1\u010D");
  EXPECT_EQ(GetProfileName(), u"Hr\u00E1\u010D");
  EXPECT_EQ(GetProfilePath(), u"normal\\Hr\u00E1\u010D");
  EXPECT_EQ(RegistryTrees.MainRegTree->ReadWideString(u"normal\\profile", u""), u"Hr\u00E1\u010D");
  ASSERT_TRUE(GameTables.ProfileRegTree);
  EXPECT_EQ(GameTables.ProfileRegTree->FullPath(), u"Software\\Vesno\\Quelmark\\normal\\Hr\u00E1\u010D");

  // An active mod replaces "normal" as the root, so every mod keeps its own profile. The one
  // stored under "normal" must stay untouched.
  DataChain.modActive = true;
  DataChain.modName = "BigMod";
  SetProfile(u"Second");
  EXPECT_EQ(GetProfileRoot(), "BigMod\\");
  EXPECT_EQ(RegistryTrees.MainRegTree->ReadWideString(u"BIGMOD\\Profile", u""), u"Second");
  EXPECT_EQ(RegistryTrees.MainRegTree->ReadWideString(u"normal\\profile", u""), u"Hr\u00E1\u010D");
  GameTables.ProfileRegTree->WriteInteger("Gamma", 3);
  // A second tree opened on the same place, in other letter case, proves that the value is stored
  // under the profile's path and not just held in the first object.
  TRegTree check(u"Quelmark\\bigmod\\second");
  EXPECT_EQ(check.ReadInteger("gamma", 0), 3);

  // Names that are not one plain folder name change nothing.
  for (const char16_t* bad : {u"..", u"a\\b", u"a/b", u"", u"x\ny"}) {
    EXPECT_THROW(SetProfile(bad), EBadName);
    EXPECT_EQ(GetProfileName(), u"Second");
  }
  // The mod name is part of the path too, so a bad one is refused before the current profile
  // changes.
  DataChain.modName = "..";
  EXPECT_THROW(SetProfile(u"Third"), EBadName);
  EXPECT_EQ(GetProfileName(), u"Second");
  DoneRegistryTrees();
}

TEST_F(GameTablesTest, ViewNormalising) {
  GameTables.MapView = TMapViewRecord{101, 57, 641, 479, 641, 479};
  NormalizeViewInBounds(TRect{0, 0, 2000, 2000}, false);
  // Positions are rounded down to even numbers and sizes up: 101 and 57 become 100 and 56, 641 and
  // 479 become 642 and 480. The rectangle then ends at 100 + 642 = 742 and 56 + 480 = 536.
  EXPECT_EQ(GameTables.MapView.x, 100);
  EXPECT_EQ(GameTables.MapView.y, 56);
  EXPECT_EQ(GameTables.MapView.scaledWidth, 642);
  EXPECT_EQ(GameTables.MapView.height, 480);
  EXPECT_EQ(GetViewRect(), (TRect{100, 56, 742, 536}));
  // Pushed inside the bounds; the window size counts in edit mode.
  GameTables.MapView = TMapViewRecord{1990, -40, 800, 600, 400, 300};
  NormalizeViewInBounds(TRect{20, 10, 2000, 1000}, true);
  // The right edge counts with the width of 800: 2000 - 800 = 1200. With the flag off the width is
  // 400, the view would end at 1600, and the second call leaves it alone.
  EXPECT_EQ(GameTables.MapView.x, 1200);
  EXPECT_EQ(GameTables.MapView.y, 10);
  NormalizeViewInBounds(TRect{20, 10, 2000, 1000}, false);
  EXPECT_EQ(GameTables.MapView.x, 1200);
  // A view wider than the bounds ends left of the left bound.
  GameTables.MapView = TMapViewRecord{50, 0, 0, 0, 400, 300};
  NormalizeViewInBounds(TRect{20, 0, 300, 1000}, false);
  // 300 - 400 = -100. The right bound wins over the left one when both cannot be met.
  EXPECT_EQ(GameTables.MapView.x, -100);
}

TEST_F(GameTablesTest, SideMessages) {
  // Static, so the lambda can use it without a capture.
  static std::u16string shown;
  shown.clear();
  ShowSideMessage(2, u"ignored, nobody listens", 0, 0);
  FoundationHooks.message = [](std::u16string_view t, int32_t, int32_t) { shown = std::u16string(t); };
  // While no player side is set, messages for any side get through; once it is set to 1, only
  // those for side 1 do.
  ShowSideMessage(2, u"no player side: shown", 1, 2);
  EXPECT_EQ(shown, u"no player side: shown");
  GameTables.PlayerSide = 1;
  ShowSideMessage(2, u"other side: dropped", 1, 2);
  EXPECT_EQ(shown, u"no player side: shown");
  ShowSideMessage(1, u"own side", 1, 2);
  EXPECT_EQ(shown, u"own side");

}

TEST_F(GameTablesTest, MultiplayerLookups) {
  // Outside multiplayer.
  EXPECT_EQ(MultiGetPlayerSex(3), 3);
  EXPECT_EQ(MultiGetPlayerSideNum(3), 3);
  EXPECT_EQ(MultiGetSidePlayerNames(3), "Player");
  EXPECT_FALSE(MultiGetPlayerIsComp(3));

  GameTables.multiplayer_flag = 1;
  AddPlayer(0, "Anna", 2, 1);
  AddPlayer(1, "Bob", 3, 0);
  AddPlayer(2, "Cyril", 2, 0);
  MultiDef.players[1].computer = 1;
  MultiDef.players[1].spectator = 1;
  MultiDef.players[0].dedicated = 1;
  // Names on the same side are joined in player order, and a side without players gives "-".
  EXPECT_EQ(MultiGetSidePlayerNames(2), "Anna + Cyril");
  EXPECT_EQ(MultiGetSidePlayerNames(5), "-");
  EXPECT_EQ(MultiGetPlayerSideNum(3), 2);
  EXPECT_EQ(MultiGetPlayerSideNum(5), 1);
  // The lookup goes by side, and the stored value is raised by one: side 2 finds Anna with 1 and
  // gives 2, side 3 finds Bob with 0 and gives 1. That leaves 0 for a side nobody plays.
  EXPECT_EQ(MultiGetPlayerSex(2), 2);
  EXPECT_EQ(MultiGetPlayerSex(3), 1);
  EXPECT_EQ(MultiGetPlayerSex(5), 0);
  EXPECT_TRUE(MultiGetPlayerIsComp(3));
  EXPECT_TRUE(MultiGetPlayerIsSpec(3));
  EXPECT_FALSE(MultiGetPlayerIsDedi(3));
  EXPECT_TRUE(MultiGetPlayerIsDedi(2));
  EXPECT_FALSE(MultiGetPlayerIsSpec(5));
  // A player beyond the count is not in the game.
  MultiDef.players[5].name = "Ghost";
  MultiDef.players[5].colour = 6;
  EXPECT_EQ(MultiGetSidePlayerNames(6), "-");

  GameTables.PlayerSide = 4;
  UpdateSideVisibility();
  // Sides 2 and 3 are shown because players are on them, side 4 because it is the player's own.
  // Outside multiplayer the table is worked out anew and just side 4 remains.
  const std::array<bool, 9> expected = {false, false, true, true, true, false, false, false, false};
  EXPECT_EQ(GameTables.SideShown, expected);
  GameTables.multiplayer_flag = 0;
  UpdateSideVisibility();
  const std::array<bool, 9> single = {false, false, false, false, true, false, false, false, false};
  EXPECT_EQ(GameTables.SideShown, single);
}

TEST_F(GameTablesTest, TextMessagesFollowTheCampaignVariant) {
  // Text numbers start at 1, so entry 0 is text 1 and the two substitution words at 995 and 996
  // are texts 996 and 997.
  std::vector<std::u16string> texts(997, u"");
  texts[0] = u"Siber found";
  texts[995] = u"Siber";
  texts[996] = u"Rocks";
  SetTextsBin(BuildTextsBin(kIdentListVersion, texts));
  SetSubstitutionWords(GetText(996), GetText(997));
  static std::u16string shown;
  FoundationHooks.message = [](std::u16string_view t, int32_t, int32_t) { shown = std::u16string(t); };
  GameTables.mission_campaign = 1;
  ShowTextMessage(0, 1, 0, 0);
  EXPECT_EQ(shown, u"Siber found");
  GameTables.mission_campaign = 3;  // InitDatStr registered the campaign number as the variant query
  ShowTextMessage(0, 1, 0, 0);
  EXPECT_EQ(shown, u"Alask found");
  GameTables.PlayerSide = 2;
  shown.clear();
  ShowTextMessage(1, 1, 0, 0);  // another side's message is dropped
  EXPECT_EQ(shown, u"");
  // The language texts are global engine state; the reset keeps the texts set here out of later
  // tests.
  engine::ResetEngineParts({"language texts"});
}
