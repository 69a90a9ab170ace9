// The campaign window on a campaign of its own in a temporary program folder:
// what plays before each mission, the tree's geometry and clicks, the
// difficulty, and the deletion of a branch with its saved games, with the
// shell's answers standing in for the player.
#include "game/campaign_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/archive/data_chain.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/reg_tree.h"
#include "foundation/text/uni_text_file.h"
#include "game/game_shell_state.h"
#include "game/player_profiles.h"
#include "game/sequences/sequence_screens.h"
#include "game/sequences/sequences_hooks.h"
#include "game/sequences/sequences_state.h"
#include "session/campaign_structure.h"
#include "session/saved_games.h"
#include "session/synchronised/session_values.h"
#include "test_support/program_folder.h"
#include "toolkit/template_controls.h"
#include "toolkit/ui_colours.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Missions 1..4 of "Am": 1 and 2 with sequences, 3 with an AVI briefing, 4
// without a briefing; 4 finishes.
constexpr char kMissions[] =
    "CAMPAIGN \"Test\"\n"
    "MISSION 0 NEXT 1\n"
    "MISSION 1 NAME \"One\" MAP 01 NEXT 2 VIDEO 1 VIDEONAME \"AM\\b1.seq\"\n"
    "MISSION 2 NAME \"Two\" MAP 02 NEXT 3 SEQNAME \"x\" VIDEONAME \"AM\\b2.seq\"\n"
    "MISSION 3 NAME \"Three\" MAP 03 NEXT 4 VIDEO 1 VIDEONAME \"AM\\b3.AVI\"\n"
    "MISSION 4 NAME \"Four\" MAP 04 FINISH\n"
    "END_OF_CAMPAIGN\n";

// The fixture builds a program folder holding the campaign "Am" and a profile "Ria", answers the
// shell's questions itself, and replaces the mission start with a hook that notes the save's name
// in started_. A test scans the saves to get the tree's root, grows the tree with Win, and then
// either asks the free functions about its nodes or shows a TCampForm. Much of this state is
// global, so TearDown has to take it apart again.
class CampaignWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<test_support::TempProgramFolder>("campaign");
    // The encoded text travels as a string built from its full byte range, because wide text can
    // contain zero bytes that would end a plain C string early.
    const std::vector<uint8_t> missions = foundation::unisoubor_file_bytes(foundation::AnsiToWide(kMissions));
    folder_->Write("Campaigns/Am/missions.dat", std::string(missions.begin(), missions.end()));
    foundation::InitPPak();
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
        foundation::TPakOptions{.label = "GamePak", .sourceFolder = foundation::DataChain.gameFolder});
    foundation::InitRegistryTrees();
    // The profile has to exist before it is made current, and be current before saves are scanned,
    // because the campaign's saves lie in the profile's own folder.
    ASSERT_EQ(CreateProfile(u"Ria"), ProfileResult::Done);
    foundation::SetProfile(u"Ria");
    session::select_campaign("Am");
    // From here the shell's questions take their replies from answers.buttons and are recorded in
    // answers.asked, so no test waits for a click.
    GameShellState.answers.on = true;
    // The names alone matter, each with a default value: no test here checks a colour. They are
    // loaded before any window is made.
    std::vector<toolkit::TNamedColour> named;
    for (const char* name : {"Label text", "Label text hi-light", "Label text outline", "Button text",
                             "Button text hi-light", "Button text hi-light disable", "Button text outline",
                             "Button text disable", "CheckBox text", "Campaign Map List Text"})
      named.push_back({name, {}});
    toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
    // The hook captures this fixture, so TearDown must clear SequencesHooks before the fixture is
    // gone.
    SequencesHooks.start_campaign_mission = [this](const std::string& save) { started_.push_back(save); };
    CreateSequenceScreens(nullptr);
  }
  // Taken down from the user of the data to its owner: the window and the sequence screens go
  // first, then the shell's pointers into the save tree, then the campaign structure and the
  // registry trees, and last the folder with the files. window_ is still null in a test that made
  // no window.
  void TearDown() override {
    toolkit::FreeControl(window_);
    DestroySequenceScreens();
    GameShellState.campaignSave = GameShellState.campaignPlaceholder = nullptr;
    GameShellState.answers = {};
    SequencesHooks = {};
    ResetSequences();
    engine::ResetEngineParts({"campaign structure", "campaign data", "desktop", "interface colours", "data chain"});
    foundation::GameTables.ProfileRegTree.reset();
    foundation::GameTables.CurrentProfile.clear();
    foundation::DoneRegistryTrees();
    folder_.reset();
  }
  // The node won after the node, at the difficulty (its save file written).
  session::tcampsave* Win(session::tcampsave* node, int32_t difficulty) {
    session::tcampsave* won = session::add_campaign_save(node, 1, difficulty, 0, true, 1);
    // The file takes the node's own name, which is how the deletion test later looks for it. The
    // text is a save with no variables and no characters.
    folder_->Write(Profile() + "/CampaignSaves/" + won->name + ".txt", "VARIABLES 0 CHARACTERS 0 END");
    return won;
  }
  std::string Profile() const {
    std::string profile = "UserProfiles/" + foundation::WideToAnsi(foundation::GetProfilePath());
    // The profile path comes with the engine's backslashes; the host's file system needs forward
    // slashes to see folders in it.
    std::replace(profile.begin(), profile.end(), '\\', '/');
    return profile;
  }
  // A saved game in the profile's GameSaves folder naming the campaign save.
  void SaveNaming(const std::string& game, const std::string& save) {
    // The CAMPAIGN line ties a saved game to a campaign save: SavedGamesOfBranch matches the name
    // written here against the names of the branch.
    folder_->Write(Profile() + "/GameSaves/" + game + "/description.txt",
                   "SAVE\n  CAMPAIGN Am " + save + "\n  MISSION __Am\\01\nEND_OF_SAVE\n");
  }
  bool SavedGameExists(const std::string& game) const {
    return fs::exists(folder_->Program() / Profile() / "GameSaves" / game);
  }
  // Made on request, so a test can build its saves before the window exists. Call it once per
  // test: TearDown frees only the window last stored in window_.
  TCampForm* Window() {
    window_ = toolkit::NewControl<TCampForm>(nullptr, 800, 600);
    return window_;
  }

  std::unique_ptr<test_support::TempProgramFolder> folder_;
  TCampForm* window_ = nullptr;
  std::vector<std::string> started_;
};

// Each node stands for a mission already won, so its road describes the one after it: the root
// leads to mission 1, the node of mission 1 to mission 2, and so on. The node of mission 4 has
// nowhere to go and leads back to the window. Files gain the "Videos\" prefix, and "b3.AVI" shows
// that an upper-case extension is recognised too.
TEST_F(CampaignWindow, EachMissionsBriefingPlaysInItsScreen) {
  session::tcampsave* root = session::ScanCampaignSaves();
  session::tcampsave* one = Win(root, 2);
  session::tcampsave* two = Win(one, 2);
  session::tcampsave* three = Win(two, 2);
  session::tcampsave* four = Win(three, 2);
  struct TCase {
    const char* what;
    session::tcampsave* save;
    TMissionRoad::Kind kind;
    const char* file;
    bool startsMission;
  };
  const TCase cases[] = {
      {"the root: mission 1's sequence", root, TMissionRoad::Sequence, "Videos\\AM\\b1.seq", true},
      {"a SEQNAME sets the video flag", one, TMissionRoad::Sequence, "Videos\\AM\\b2.seq", true},
      {"an .avi plays in the video screen", two, TMissionRoad::VideoScreen, "Videos\\AM\\b3.AVI", true},
      {"no briefing: the mission", three, TMissionRoad::StartMission, "", true},
      {"the last mission won: the window again", four, TMissionRoad::ShowWindow, "", false},
  };
  for (const TCase& c : cases) {
    const TMissionRoad road = MissionRoadFrom(*c.save);
    EXPECT_EQ(road.kind, c.kind) << c.what;
    EXPECT_EQ(road.file, c.file) << c.what;
    EXPECT_EQ(road.startsMission, c.startsMission) << c.what;
    // The look chooses among the sequence screens, so it is compared for sequences alone.
    if (road.kind == TMissionRoad::Sequence) {
      EXPECT_EQ(road.look, static_cast<int32_t>(TSeqLook::FullScreen)) << c.what;
    }
  }
}

TEST_F(CampaignWindow, TheCampaignsOwnInterludesAndLooks) {
  session::tcampsave* root = session::ScanCampaignSaves();
  session::tcampaign& campaign = session::Campaign.campaign;
  // The parsed missions are replaced in place by a plain chain: 0 leads to 1, 1 to 2, up to 19,
  // whose next_count of 0 ends it. None gets a video name, so the files expected below cannot come
  // from the mission data.
  for (auto& mission : campaign.missions) mission = {};
  campaign.missions[0].next_count = 1;
  campaign.missions[0].next[0] = 1;
  for (int m = 1; m < 20; ++m) {
    campaign.missions[static_cast<size_t>(m)].map = "0" + std::to_string(m % 10);
    campaign.missions[static_cast<size_t>(m)].video = 1;
    campaign.missions[static_cast<size_t>(m)].next_count = m == 19 ? 0 : 1;
    campaign.missions[static_cast<size_t>(m)].next[0] = m + 1;
  }
  // A copy outside the tree, hung under the root. Each case overwrites its name and mission, so
  // one node can pose as a save at any point of the chain.
  session::tcampsave node = *root;
  node.parent = root;
  struct TCase {
    const char* name;
    int32_t mission;
    const char* file;
    int32_t look;
    bool startsMission;
  };
  // The interlude follows from the save's name and its mission. The files lie under "Videos\AM"
  // for both prefixes, while the look differs: 2 for the "Am" names, 1 for the "Ru" ones. Mission
  // 15 has a successor in this chain and still starts none, so a false startsMission does not
  // depend on the chain having ended.
  const TCase cases[] = {
      {"AM", 0, "Videos\\AM\\HMV1.seq", 2, true},   {"Am03-0$N", 3, "Videos\\AM\\HMV2.seq", 2, true},
      {"Am11-0$N", 11, "Videos\\AM\\HMV4.seq", 2, true}, {"Am15-0$N", 15, "Videos\\AM\\HMV5.seq", 2, false},
      {"Ru07-0$N", 7, "Videos\\Ru\\HMV3.seq", 1, true},  {"Ru19-0$N", 19, "Videos\\Ru\\HMV6.seq", 1, false},
  };
  for (const TCase& c : cases) {
    session::tcampsave save = node;
    save.name = c.name;
    save.mission = c.mission;
    // The campaign's first save has no parent, as with the real root.
    if (c.mission == 0) save.parent = nullptr;
    const TMissionRoad road = MissionRoadFrom(save);
    EXPECT_EQ(road.kind, TMissionRoad::Sequence) << c.name;
    EXPECT_EQ(road.file, c.file) << c.name;
    EXPECT_EQ(road.look, c.look) << c.name;
    EXPECT_EQ(road.startsMission, c.startsMission) << c.name;
  }
  // An Arabian briefing: the e-mail screen when the mission says so.
  campaign.missions[5].video_name = "Ar\\m5.seq";
  campaign.missions[5].email = 1;
  session::tcampsave arabian = node;
  arabian.name = "Ar04-0$N";
  // A save at mission 4 leads to mission 5, so the video name and the e-mail flag set on mission 5
  // decide its road.
  arabian.mission = 4;
  EXPECT_EQ(MissionRoadFrom(arabian).look, static_cast<int32_t>(TSeqLook::EMail));
  // Nothing but the flag changes between the two calls, so the different look comes from it alone.
  campaign.missions[5].email = 0;
  EXPECT_EQ(MissionRoadFrom(arabian).look, static_cast<int32_t>(TSeqLook::Receiver));
}

TEST_F(CampaignWindow, AClickFindsTheNodeUnderIt) {
  session::tcampsave* root = session::ScanCampaignSaves();
  session::tcampsave* a = Win(root, 1);
  // The child added later takes the left column. Columns are 40 pixels apart starting at 20, so b
  // is at 20 and a at 60, and the root is centred over them at (20 + 60) / 2 = 40.
  session::tcampsave* b = Win(root, 3);
  // Two children of the root: columns 0 and 1, the root between them.
  EXPECT_EQ(TreeNodeX(*b), 20);
  EXPECT_EQ(TreeNodeX(*a), 60);
  EXPECT_EQ(TreeNodeX(*root), 40);
  EXPECT_EQ(TreeNodeY(*a), 55);
  EXPECT_EQ(NodeAtTreePoint(TreeNodeX(*root), TreeNodeY(*root)), root);
  // A node is hit around its centre as well: with a at 60,55 this is the point 75,65. The next
  // line tries the opposite corner on b.
  EXPECT_EQ(NodeAtTreePoint(TreeNodeX(*a) + 15, TreeNodeY(*a) + 10), a);
  EXPECT_EQ(NodeAtTreePoint(TreeNodeX(*b) - 15, TreeNodeY(*b) - 10), b);
  // The children's row, but far to the right of the last column; the next point is in the root's
  // column, but below the tree.
  EXPECT_EQ(NodeAtTreePoint(200, 55), nullptr);
  EXPECT_EQ(NodeAtTreePoint(40, 200), nullptr);
}

TEST_F(CampaignWindow, TheWindowShowsTheNewestSaveWithItsDifficultyAndThePlaceholder) {
  session::tcampsave* one = Win(session::ScanCampaignSaves(), 3);
  // Compared by name and not by pointer, so the check holds even if Show builds the nodes anew.
  const std::string name = one->name;
  TCampForm* window = Window();
  window->Show();
  ASSERT_NE(CurrentCampaignSave(), nullptr);
  EXPECT_EQ(CurrentCampaignSave()->name, name);
  EXPECT_EQ(window->Difficulty, 3) << "the save's difficulty";
  ASSERT_NE(CampaignPlaceholder(), nullptr);
  // The placeholder hangs below the current save, where the next won mission would go. Its
  // difficulty of 255 sets it apart from the 1 to 3 that the won saves carry here.
  EXPECT_EQ(CampaignPlaceholder()->parent, CurrentCampaignSave());
  EXPECT_EQ(CampaignPlaceholder()->difficulty, 255);
  window->Command(camp_command::Easy);
  EXPECT_EQ(window->Difficulty, 1);
  // Difficulties count from 1 and the radio buttons from 0, so Easy is 1 in one and 0 in the
  // other.
  EXPECT_EQ(window->Radio->Selected, 0);
  // Continue: the difficulty goes to the mission, the briefing screen takes
  // the mission, and no placeholder is left in the tree.
  window->Command(camp_command::Open);
  EXPECT_EQ(session::SessionValues.game_difficulty, 1);
  EXPECT_EQ(CampaignPlaceholder(), nullptr);
  // The briefing is handed the save's name, not the node.
  EXPECT_EQ(SequencesState.campaignSave, name);
  EXPECT_FALSE(window->Visible);
  window->Show();
  EXPECT_NE(CampaignPlaceholder(), nullptr) << "made again at the next show";
}

TEST_F(CampaignWindow, ABriefingScreenGetsTheMissionAndStartsIt) {
  TCampForm* window = Window();
  window->Show();
  // Nothing has been won, so the current save is the root, which bears the campaign's name "Am";
  // the screen and the start hook both receive that name.
  ASSERT_EQ(CurrentCampaignSave(), session::Campaign.root);
  window->PlayMission(CurrentCampaignSave());
  // Mission 1's briefing is a .seq file, so it goes to one of the sequence screens SetUp created.
  TPrcSeqForm* screen = SequenceScreen(TSeqLook::FullScreen);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Mission, "Am");
  EXPECT_TRUE(screen->Visible);
  // The briefing file is missing: the screen ends at its first frame and the
  // mission starts.
  screen->Tick();
  EXPECT_FALSE(screen->Visible);
  EXPECT_EQ(started_, std::vector<std::string>{"Am"});
}

TEST_F(CampaignWindow, DeletingABranchAsksTwiceAndTheSecondNoKeepsEverything) {
  session::tcampsave* root = session::ScanCampaignSaves();
  session::tcampsave* one = Win(root, 2);
  session::tcampsave* two = Win(one, 2);
  // Copied now, because the nodes are gone once the branch is deleted and the names are still
  // needed to look for them.
  const std::string oneName = one->name, twoName = two->name;
  SaveNaming("Bridge", twoName);
  // A saved game of the same campaign but of a save outside the branch: it must survive the
  // deletion.
  SaveNaming("Other", "Ru01-0$N");
  EXPECT_EQ(SavedGamesOfBranch({oneName, twoName}), std::vector<std::string>{"Bridge"});
  TCampForm* window = Window();
  window->Show();
  // Show picks the newest save, which is the lower node, so the selection is moved up to the top
  // of the branch.
  GameShellState.campaignSave = session::find_campaign_save(oneName);
  // The replies are button indexes used in order, 0 for yes and 1 for no. The no comes second,
  // after the yes to the saves, and still both the saves and the saved game stay: nothing may be
  // deleted until both questions are answered.
  GameShellState.answers.buttons = {0, 1};  // yes to the saves, no to the saved games
  window->DeleteBranch();
  ASSERT_EQ(GameShellState.answers.asked.size(), 2u);
  EXPECT_NE(session::find_campaign_save(twoName), nullptr);
  EXPECT_TRUE(SavedGameExists("Bridge"));
  GameShellState.answers.asked.clear();
  // The selection survived the refusal, so the same branch is asked about again, now with two
  // yeses.
  GameShellState.answers.buttons = {0, 0};
  window->DeleteBranch();
  EXPECT_EQ(session::find_campaign_save(oneName), nullptr);
  EXPECT_EQ(session::find_campaign_save(twoName), nullptr);
  EXPECT_FALSE(SavedGameExists("Bridge"));
  EXPECT_TRUE(SavedGameExists("Other"));
  EXPECT_FALSE(fs::exists(folder_->Program() / Profile() / "CampaignSaves" / (twoName + ".txt")));
  // With the selected branch gone nothing is selected, and without a save to continue from the
  // open button is disabled.
  EXPECT_EQ(CurrentCampaignSave(), nullptr);
  EXPECT_FALSE(window->OpenButton->Enabled);
}

}  // namespace
}  // namespace game
