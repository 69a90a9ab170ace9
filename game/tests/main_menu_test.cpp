// The main menu's commands and the profile window's flows, with the shell's
// question and name hooks answering in place of the player, in a temporary
// program folder and registry.
#include "engine/engine_modules.h"
#include "game/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/reg_tree.h"
#include "foundation/text/language_texts.h"
#include "game/game_shell_state.h"
#include "game/game_sessions.h"
#include "game/player_profiles.h"
#include "session/ingame_dialogs.h"
#include "session/saved_games.h"
#include "session/session_hooks.h"
#include "game/side_choice.h"
#include "game/skirmish_list.h"
#include "game/title_form.h"
#include "platform/host_paths.h"
#include "test_support/mouse_events.h"
#include "test_support/program_folder.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "toolkit/ui_colours.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Tests here start with one profile, Anna, current and listed in a profile window without a
// parent. Texts, answers, registry trees and game folder are global, so what SetUp or a test
// changes has to be put back, or the next test in the process begins from it.
class ShellWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::DataChain.gameFolder = platform::ProgramFolderEngine();
    foundation::InitRegistryTrees();
    // The profile's message and the captions of the query window's standard
    // Yes/No and OK answers.
    foundation::LanguageTexts.langTable.items = {
        {kTextProfileExists, u"That profile exists."}, {483, u"Yes"}, {484, u"No"}, {485, u"OK"}};
    // The count is a field of its own beside the items and is set by hand, so adding a text above
    // means raising this number too.
    foundation::LanguageTexts.langTable.count = 4;
    session::init_dialog_buttons();
    // From here on a question goes to GameShellState.answers: its text is added to asked, and
    // button and name supply the reply, so no window has to run.
    GameShellState.answers.on = true;
    ASSERT_EQ(CreateProfile(u"Anna"), ProfileResult::Done);
    foundation::SetProfile(u"Anna");
    profile = toolkit::NewControl<TProfile>(nullptr);
    profile->FillList();
  }
  // The window goes first, while the registry trees and the game folder it worked with are still
  // there. Assigning a fresh value to answers keeps the fixture's three references valid, because
  // they refer to members of that same object.
  void TearDown() override {
    profile->Free();
    GameShellState.answers = {};
    engine::ResetEngineParts({"language texts"});
    foundation::GameTables.ProfileRegTree.reset();
    foundation::GameTables.CurrentProfile.clear();
    foundation::DoneRegistryTrees();
    foundation::DataChain.gameFolder.clear();
  }

  // As a member it is built before SetUp runs and destroyed after TearDown, so the folder exists
  // for the whole time the profile and registry code may use it.
  test_support::TempProgramFolder folder_{"shell_windows"};
  TProfile* profile = nullptr;
  // The shell's standing answers: the questions told, the button and the name.
  std::vector<std::u16string>& told = GameShellState.answers.asked;
  // Counts the buttons from 0, so in the erase question 0 is Yes and 1 is No. The query form's own
  // result counts from 1 instead.
  int32_t& answer = GameShellState.answers.button;
  std::u16string& typed = GameShellState.answers.name;
};

// The version line's tags: the program's version without a mod; with one, the
// mod's in "<MODVER>", or in "<VER>" when the text has no "<MODVER>".
TEST(MainMenuVersion, TheTagsGiveTheProgramsAndTheModsVersion) {
  // Set for the cases without a mod too: they show that the flag decides which version appears,
  // not whether a mod version happens to be stored.
  foundation::DataChain.modVersionText = "2.5";
  struct Case {
    const char16_t* text;
    bool mod;
    const char16_t* shown;
  };
  // Tags match in upper or lower case and repeatedly: "<ver>/<Ver> <MODVER>" without a mod becomes
  // "1.12.8/1.12.8 <MODVER>", its last tag left as text. An unclosed "<VER" is kept as it is. The
  // expected strings spell out the program version, so they have to change along with it.
  for (const Case& c : {Case{u"Version <VER>", false, u"Version 1.12.8"},
                        Case{u"<ver>/<Ver> <MODVER>", false, u"1.12.8/1.12.8 <MODVER>"},
                        Case{u"Version <VER>", true, u"Version 2.5"},
                        Case{u"Mod <modver> on <VER>", true, u"Mod 2.5 on 1.12.8"},
                        Case{u"<VER", true, u"<VER"}})
    EXPECT_EQ(foundation::WideToUtf8(MenuVersionText(c.text, c.mod)), foundation::WideToUtf8(c.shown)) << c.mod;
  foundation::DataChain.modVersionText.clear();
}

// Multiplayer is off only under a mod that names the default program version.
TEST(MainMenuVersion, MultiplayerIsOffUnderAModOfTheDefaultRequiredVersion) {
  // The rows hold whether a mod is active, its required version and the expected result. "1.09 ("
  // leaves multiplayer on, so the whole text has to match and a common beginning is not enough.
  for (const auto& [active, required, off] : {std::tuple{true, "1.09", true}, std::tuple{true, "1.12.8", false},
                                              std::tuple{false, "1.09", false}, std::tuple{true, "1.09 (", false}}) {
    foundation::DataChain.modActive = active;
    foundation::DataChain.modIni.Req_Ver = required;
    EXPECT_EQ(MenuMultiplayerOff(), off) << active << " " << required;
  }
  foundation::DataChain.modActive = false;
  foundation::DataChain.modIni = {};
}

TEST_F(ShellWindows, CreditsShowTheTitleWindowAndItsCloseBringsTheMenuBack) {
  // The colour table is built in memory from these names with default colours and loaded under the
  // usual file name, so the temporary folder needs no colour file.
  std::vector<toolkit::TNamedColour> named;
  for (const char* name : {"Label text", "Label text hi-light", "Label text outline", "Button text"})
    named.push_back({name, {}});
  toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
  TMainMenu_ver2* menu = toolkit::NewControl<TMainMenu_ver2>(nullptr);
  // Command takes neither window as an argument, so both are entered in the shell state first. The
  // same entries serve the way back, when closing the credits shows the menu again.
  GameShellState.mainMenu = menu;
  GameShellState.titleForm = toolkit::NewControl<TTitleForm>(nullptr, 0, 0, 800, 600, u"TitleForm");
  menu->Show();
  menu->Command(menu_command::Credits);
  EXPECT_TRUE(told.empty()) << "no message: the window opens";
  EXPECT_FALSE(menu->Visible);
  EXPECT_TRUE(GameShellState.titleForm->Visible);
  EXPECT_TRUE(GameShellState.titleForm->CreditsShowing);
  toolkit::TDXEvent escape;
  // The key press is built by hand and given straight to the form; 27 is the Escape key, and a
  // true result means the form took the event.
  escape.Kind = toolkit::event_kind::KeyDown;
  escape.Key = 27;
  EXPECT_TRUE(GameShellState.titleForm->HandleEvent(escape));
  EXPECT_FALSE(GameShellState.titleForm->Visible);
  EXPECT_TRUE(menu->Visible);
  toolkit::FreeControl(GameShellState.titleForm);
  // The shell's pointer is cleared before the menu is freed, so the global state is not left
  // pointing at a destroyed window.
  GameShellState.mainMenu = nullptr;
  menu->Free();
  engine::ResetEngineParts({"interface colours"});
}

// The name hook supplies "Boris", so one command runs the whole path: create the profile, refill
// the list, select the new entry and make it current. A success leaves the command's number in
// ModalResult.
TEST_F(ShellWindows, NewProfileIsCreatedListedAndMadeCurrent) {
  typed = u"Boris";
  profile->Command(menu_command::NewProfile);
  EXPECT_EQ(profile->ModalResult, menu_command::NewProfile);
  EXPECT_EQ(foundation::GameTables.CurrentProfile, u"Boris");
  EXPECT_EQ(profile->List->Items.Count(), 2);
  EXPECT_EQ(profile->Selected(), u"Boris");
  EXPECT_TRUE(told.empty());
  // An empty name (the editor left with Esc) creates nothing.
  profile->ModalResult = 0;
  // ModalResult was put back to 0 because the first creation left its command there; only then
  // does the 0 checked below show that the empty name stopped the command.
  typed.clear();
  profile->Command(menu_command::NewProfile);
  EXPECT_EQ(profile->ModalResult, 0);
  EXPECT_EQ(profile->List->Items.Count(), 2);
}

TEST_F(ShellWindows, RenamingOntoAnotherProfileShowsTheMessageAndChangesNothing) {
  // Boris is created without the window's knowledge, so the list is filled again. Anna has to stay
  // selected, since the rename acts on the selected profile.
  ASSERT_EQ(CreateProfile(u"Boris"), ProfileResult::Done);
  profile->FillList();
  ASSERT_EQ(profile->Selected(), u"Anna");
  typed = u"Boris";
  profile->Command(menu_command::RenameProfile);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], u"That profile exists.");
  // The comparison covers order as well as names. After the second rename the list reads Boris,
  // Clara, so the renamed profile also moves to its new place.
  EXPECT_EQ(ListProfiles(), (std::vector<std::u16string>{u"Anna", u"Boris"}));
  typed = u"Clara";
  profile->Command(menu_command::RenameProfile);
  EXPECT_EQ(ListProfiles(), (std::vector<std::u16string>{u"Boris", u"Clara"}));
  EXPECT_EQ(profile->Selected(), u"Clara");
}

TEST_F(ShellWindows, ErasingAsksAndDeletesOnYesOnly) {
  answer = 1;  // No
  profile->Command(menu_command::EraseProfile);
  EXPECT_EQ(ListProfiles().size(), 1u);
  answer = 0;  // Yes
  profile->Command(menu_command::EraseProfile);
  EXPECT_TRUE(ListProfiles().empty());
  // The refused question counts as well: one for No and one for Yes.
  EXPECT_EQ(told.size(), 2u);
  EXPECT_FALSE(profile->EraseButton->Enabled) << "nothing left to erase";
  EXPECT_FALSE(profile->RenameButton->Enabled);
}

TEST_F(ShellWindows, TheEraseQuestionIsTheInGameQueryWithEsc) {
  // Without answers in place of the windows the question goes to the query form.
  GameShellState.answers.on = false;
  std::vector<session::TQueryRequest> asked;
  int32_t result = -1;  // the form's result: -1 Esc, n the n-th answer
  // The lambda holds result by reference, so the test changes the player's answer between two
  // commands just by assigning to it.
  session::SessionHooks.screens.show_query = [&](const session::TQueryRequest& q) {
    asked.push_back(q);
    return result;
  };
  profile->Command(menu_command::EraseProfile);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].esc_allowed);
  EXPECT_EQ(asked[0].buttons.size(), 2u);
  EXPECT_EQ(ListProfiles().size(), 1u) << "Esc erases nothing";
  result = 1;  // the first answer, Yes
  profile->Command(menu_command::EraseProfile);
  EXPECT_TRUE(ListProfiles().empty());
  // The hook refers to local variables of this test, so it must be removed before they go out of
  // scope.
  session::SessionHooks.screens.show_query = nullptr;
}

TEST_F(ShellWindows, ADamagedSaveLoadsNothingAndLeavesTheRunningGameAlone) {
  const fs::path saves = fs::path(platform::ResolveEnginePath(session::GameSavesFolder()));
  fs::create_directories(saves / "Broken");
  // The stream is a temporary that is destroyed at the end of the statement, so the file is
  // written and closed before a load looks at it.
  std::ofstream(saves / "Broken" / "description.txt") << "SAVE MISSION DemoValley END_OF_SAVE\n";
  std::ofstream(saves / "Garbage.qmp") << "not an archive";
  // A running game stands for the one in memory: a refused save must not end it.
  GameShellState.sessionViewStarted = true;
  // Four ways to fail: a save folder with only a description, a file that is no archive, a name
  // that does not exist, and a name that leads out of the saves folder. The error string is new in
  // each round, so an earlier message cannot satisfy the check.
  for (const char* name : {"Broken", "Garbage", "Missing", "..\\Anna"}) {
    std::string error;
    EXPECT_FALSE(LoadSaveInGameScreen(name, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_TRUE(GameShellState.sessionViewStarted) << name << ": the running game was ended";
  }
  GameShellState.sessionViewStarted = false;
}

TEST_F(ShellWindows, SideChoiceResultsAndTheRussianQuestionOncePerProfile) {
  int32_t asked = 0;
  bool yes = false;
  const auto ask = [&] {
    ++asked;
    return yes;
  };
  EXPECT_EQ(SideChoiceResult(side_command::American, false, ask), side_choice::American);
  EXPECT_EQ(SideChoiceResult(side_command::Arabian, false, ask), side_choice::Arabian);
  EXPECT_EQ(SideChoiceResult(side_command::Load, false, ask), side_choice::Load);
  EXPECT_EQ(SideChoiceResult(side_command::Cancel, false, ask), side_choice::Cancel);
  // An unknown command gives 0, the same result as a refused Russian question.
  EXPECT_EQ(SideChoiceResult(12345, false, ask), 0);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(SideChoiceResult(side_command::Russian, true, ask), side_choice::Russian) << "a mod asks nothing";
  EXPECT_EQ(asked, 0);
  // The mod's Russian choice above did not count as a yes, since the question still comes here.
  // The No is not kept either: the next call asks again, and only after that yes does the third
  // call stay silent, which makes two questions in all.
  EXPECT_EQ(SideChoiceResult(side_command::Russian, false, ask), 0) << "No does nothing";
  EXPECT_EQ(asked, 1);
  yes = true;
  EXPECT_EQ(SideChoiceResult(side_command::Russian, false, ask), side_choice::Russian);
  EXPECT_EQ(SideChoiceResult(side_command::Russian, false, ask), side_choice::Russian);
  EXPECT_EQ(asked, 2) << "the yes is kept for the profile";
}

TEST_F(ShellWindows, TheSkirmishListHoldsTheMissionFoldersButTheMarkedOnes) {
  // The folder whose name starts with "^" is the marked one that must be left out, as must the
  // loose file and the mission outside _skirmish written below.
  for (const char* mission : {"Beta", "^Draft", "Alpha"})
    folder_.Write(std::string("Missions/_skirmish/") + mission + "/description.txt", "");
  folder_.Write("Missions/_skirmish/notes.txt", "not a mission");
  folder_.Write("Missions/Elsewhere/description.txt", "");
  std::vector<std::string> listed = ListSkirmishMissions();
  // Sorted so that the check does not depend on the order in which the folders are found; for the
  // same reason the click below is compared with whatever the list holds at index 1.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Alpha", "Beta"}));

  TSkirmish* window = toolkit::NewControl<TSkirmish>(nullptr);
  window->FillList();
  ASSERT_EQ(window->List->Items.Count(), 2);
  EXPECT_TRUE(window->ChosenMission.empty()) << "nothing is chosen before a click";
  window->List->OnClick(window->List, 1);
  EXPECT_EQ(window->ChosenMission, foundation::WideToAnsi(window->List->Items.Get(1)));
  window->Command(skirmish_command::Ok);
  EXPECT_EQ(window->ModalResult, skirmish_command::Ok);
  window->Command(skirmish_command::Cancel);
  EXPECT_EQ(window->ModalResult, skirmish_command::Cancel);
  // A new listing forgets the choice.
  window->FillList();
  EXPECT_TRUE(window->ChosenMission.empty());
  window->Free();
  engine::ResetEngineParts({"data chain"});
}

TEST_F(ShellWindows, TheSideChoiceLabelNamesTheHoveredSide) {
  std::vector<toolkit::TNamedColour> named;
  for (const char* name : {"Label text", "Label text hi-light", "Label text outline", "Button text",
                           "Button text hi-light", "Button text hi-light disable", "Button text outline",
                           "Button text disable"})
    named.push_back({name, {}});
  toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
  foundation::LanguageTexts.langTable.items = {
      {kTextAmericanSide, u"american"}, {kTextRussianSide, u"russian"}, {kTextArabianSide, u"arabian"}};
  foundation::LanguageTexts.langTable.count = 3;
  TChoiceSide* side = toolkit::NewControl<TChoiceSide>(nullptr);
  // The buttons are 30 high and 40 apart, so they cover y from 50, 90, 130 and 170. The moves to y
  // 60, 100, 140 and 180 thus each land 10 below the top of one button, the last being Cancel.
  for (size_t i = 0; i < side->Buttons.size(); ++i) {
    side->Buttons[i]->SetBounds(100, 50 + 40 * static_cast<int32_t>(i), 200, 30);
    side->Buttons[i]->Show();
  }
  const auto move = [side](int32_t x, int32_t y) {
    toolkit::TDXEvent e = test_support::MouseMoveAt(x, y);
    EXPECT_FALSE(side->HandleEvent(e)) << "the buttons still get the event";
    return side->WhyLabel->Caption;
  };
  EXPECT_EQ(move(150, 60), u"american");
  EXPECT_EQ(move(150, 100), u"russian");
  EXPECT_EQ(move(150, 140), u"arabian");
  EXPECT_EQ(move(150, 180), u"arabian") << "Cancel leaves the last text";
  EXPECT_EQ(move(10, 10), u"arabian") << "off the buttons the text stays";
  // The label still reads "arabian" here, so a hidden American button that reacted would show up
  // as a changed text.
  side->Buttons[0]->Hide();
  EXPECT_EQ(move(150, 60), u"arabian") << "a hidden button says nothing";
  side->Free();
  engine::ResetEngineParts({"interface colours"});
}

}  // namespace
}  // namespace game
