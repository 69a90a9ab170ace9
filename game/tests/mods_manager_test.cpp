// The mod switch on a copy of the demo program folder, started as the game
// starts the engine: from no mod to the demo's second mod and back, what
// "Default" resets beyond what an empty folder does, and mods that cannot be
// opened.
#include "game/mods_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/engine_modules.h"
#include "foundation/archive/data_chain.h"
#include "foundation/engine_start.h"
#include "foundation/game_tables.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/text/dx_font.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/qm_font_file.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/opengl/game_window.h"
#include "graphics/pictures/picture_writer.h"
#include "simulation/definitions/definitions.h"
#include "game/game_shell_state.h"
#include "game/skirmish_list.h"
#include "session/game_init.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/game_server.h"
#include "multiplayer/lobby_window.h"
#include "multiplayer/start_window.h"
#include "test_support/program_folder.h"
#include "toolkit/desktop.h"
#include "toolkit/ui_colours.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The demo's second mod, as tools/CMakeLists.txt installs it.
constexpr const char* kSecondMod = "Frozen Valley";
// The folder name, which is also the ini file's base name. SelectModByFolder takes this one and
// DataChain.modName holds it, while SelectModByName and modDisplayName use the display name above.
constexpr const char* kSecondFolder = "Frost";
constexpr const char* kSecondMission = "FrostValley";

// Each test runs a fully started engine on its own copy of the demo, because the tests add and
// damage files under mods and must not touch the installed demo or one another.
class ModSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    // An environment variable set at run time wins over the path compiled in under the same name,
    // so the tests can be pointed at another demo folder without a rebuild.
    const char* named = std::getenv("QUEL_DEMO_DIR");
    const fs::path demo = named ? fs::path(named) : fs::path(QUEL_DEMO_DIR);
    folder_ = std::make_unique<test_support::TempProgramFolder>("mod_switch");
    for (const char* archive : {"Data1.QMP", "Data2.QMP", "Data3.QMP", "data5.QMP"})
      fs::copy_file(demo / archive, folder_->Program() / archive);
    fs::copy(demo / "mods", folder_->Program() / "mods", fs::copy_options::recursive);
    // A failed assertion leaves SetUp here, before the engine starts, so started_ stays false and
    // TearDown does not shut down an engine that was not running.
    ASSERT_TRUE(fs::exists(folder_->Program() / "mods" / (std::string(kSecondFolder) + ".ini")));
    // A writable array, since argv holds pointers to non-const char and a string literal does not
    // convert to one. The closing null follows the convention for argv.
    char program[] = "game_tests";
    char* argv[] = {program, nullptr};
    engine::EngineModuleInit(1, argv);
    foundation::GlobalInit();
    started_ = true;
  }
  // The engine is shut down before the folder is deleted, because it runs on the files in there.
  // The start options are global and a switch can change them, so they return to their defaults
  // too.
  void TearDown() override {
    if (started_) engine::EngineModuleDone();
    engine::ResetEngineParts({"desktop"});
    GameShellState.options = TStartOptions{};
    folder_.reset();
  }
  // Lists the missions afresh on each call, so the same question asked before and after a switch
  // shows which data are in force.
  static bool Lists(const std::string& mission) {
    const std::vector<std::string> missions = ListSkirmishMissions();
    return std::find(missions.begin(), missions.end(), mission) != missions.end();
  }
  std::unique_ptr<test_support::TempProgramFolder> folder_;
  bool started_ = false;
};

TEST_F(ModSwitch, TheSecondModBringsItsTextsSkinMissionAndProfileAndDefaultTakesThemBack) {
  const std::vector<TModEntry> mods = ListMods();
  ASSERT_TRUE(std::any_of(mods.begin(), mods.end(), [](const TModEntry& m) { return m.name == kSecondMod; }));
  EXPECT_FALSE(foundation::DataChain.modActive) << "ListMods leaves the current mod as it was";
  // Text, colour and profile are noted while no mod is on. They serve twice: the mod has to differ
  // from them, and Default has to bring the same values back.
  const std::u16string skirmish = foundation::GetText(539);
  const int32_t button = toolkit::GetNamedColor("Button text");
  foundation::SetProfile(u"Tester");

  std::string error;
  ASSERT_TRUE(SelectModByName(kSecondMod, error)) << error;
  EXPECT_TRUE(foundation::DataChain.modActive);
  EXPECT_EQ(foundation::DataChain.modName, kSecondFolder);
  EXPECT_NE(foundation::GetText(539), skirmish) << "the mod's own texts";
  EXPECT_NE(toolkit::GetNamedColor("Button text"), button) << "the mod's own skin colour";
  EXPECT_TRUE(Lists(kSecondMission));
  // Profiles are kept apart by mod: under the mod the root is "Frost\", where no profile has been
  // remembered, so a default name is used. "Tester" stays under the root of no mod and returns
  // with Default.
  EXPECT_EQ(foundation::GetProfileRoot(), std::string(kSecondFolder) + "\\");
  EXPECT_EQ(foundation::GameTables.CurrentProfile, foundation::GetText(419, true)) << "no profile remembered yet";

  ASSERT_TRUE(SelectModByName(kDefaultModEntry, error)) << error;
  EXPECT_FALSE(foundation::DataChain.modActive);
  EXPECT_EQ(foundation::GetText(539), skirmish);
  EXPECT_EQ(toolkit::GetNamedColor("Button text"), button);
  EXPECT_FALSE(Lists(kSecondMission));
  EXPECT_EQ(foundation::GameTables.CurrentProfile, u"Tester") << "the profile remembered without a mod";
}

// A mod with a font, a definitions table and a picture set of its own: the
// switch reads the font into the object the controls hold, and the next game's
// definitions and pictures come from the mod; Default takes the game's back.
TEST_F(ModSwitch, TheModsOwnFontTableAndPictureSetReplaceTheGamesAndDefaultTakesThemBack) {
  // A font of a single glyph, W, 40 wide and 30 high. These sizes are what the test later looks
  // for to tell the mod's font from the game's.
  foundation::QMFontData font;
  font.value1 = 20;
  font.value2 = 30;
  foundation::QMFontGlyph wide;
  wide.code = wide.check = u'W';
  wide.width = 40;
  wide.height = 30;
  // One byte for each pixel, so the 40 by 30 glyph needs 1200 of them.
  wide.bitmap.assign(40 * 30, 255);
  font.glyphs.push_back(wide);
  const std::vector<uint8_t> fontBytes = foundation::WriteQMFont(font);
  // Written while the mod is still off, so the values noted below come from the game's files.
  // Building the string from a byte range keeps zero bytes, which a C string would cut off.
  folder_->Write("mods/Frost/fonts/tahoma_bold_10", std::string(fontBytes.begin(), fontBytes.end()));
  folder_->Write("mods/Frost/Data/gameinit/nations.txt",
                 "GAMEINIT\r\nNATIONS\r\n  NATION_LABEL \"Frost nations\"\r\n  NATION 0 NAME \"E(Wilds)\" SYMBOL wl\r\n"
                 "  NATION 1 NAME \"E(Valemen)\" SYMBOL vm\r\n  NATION 2 NAME \"E(Korrians)\" SYMBOL kr\r\n"
                 "END_OF_NATIONS\r\nEND_OF_GAMEINIT\r\n");
  graphics::PictureRecord arrow;
  arrow.width = 7;
  arrow.height = 9;
  // The encoder gets one value per pixel, 63 for the 7 by 9 picture; the width of 7 is the mark by
  // which the mod's set is recognised.
  arrow.data = graphics::EncodeX(7, 9, std::vector<int16_t>(7 * 9, 240));
  const std::vector<uint8_t> set = graphics::WritePictureSet('X', {arrow});
  folder_->Write("mods/Frost/cursors/default.gmx", std::string(set.begin(), set.end()));
  const std::vector<uint8_t> palette = graphics::WritePalette16(std::vector<uint16_t>(256, 0x07FF));
  folder_->Write("mods/Frost/cursors/default.p16", std::string(palette.begin(), palette.end()));

  // Definitions and pictures are loaded from the game first, so the switch has to replace data
  // already in memory and not merely steer a later first load.
  session::game_init();
  graphics::load_all_graphics();
  // A plain pointer, as a control would hold it. It stays usable after a switch only if the new
  // font is read into this same object, which the pointer comparisons below check.
  foundation::TDXFont* held = graphics::DisplayState.UIFonts[0].get();
  ASSERT_NE(held, nullptr);
  const int32_t gameWidth = held->TextWidth(u"W");
  const std::string gameLabel = simulation::Definitions.def_nations.nation_label;
  // Goes back to the global set on each call, because a switch may put another object there.
  // Pictures count from 1, hence the check for at least one; a missing set gives 0, which matches
  // neither expected width.
  const auto cursorWidth = [] {
    const graphics::TPicSet* cursor = graphics::GraphicsSets.cursors[0].set.get();
    return cursor && cursor->Count() >= 1 ? cursor->GetPic(1)->width : 0;
  };
  const uint16_t gameCursor = cursorWidth();
  // The game's own glyph and cursor must differ from the mod's 40 and 7, or the checks after the
  // switch would pass without any change.
  ASSERT_NE(held->GlyphOf(u'W').width, 40);
  ASSERT_NE(gameCursor, 7);

  std::string error;
  ASSERT_TRUE(SelectModByName(kSecondMod, error)) << error;
  EXPECT_EQ(graphics::DisplayState.UIFonts[0].get(), held) << "the controls' font object stays";
  EXPECT_EQ(held->GlyphOf(u'W').width, 40) << "the mod's font";
  EXPECT_EQ(held->HeaderValue2(), 30);
  EXPECT_EQ(simulation::Definitions.def_nations.nation_label, "Frost nations") << "the mod's table";
  EXPECT_EQ(cursorWidth(), 7) << "the mod's picture set";

  ASSERT_TRUE(SelectModByName(kDefaultModEntry, error)) << error;
  EXPECT_EQ(graphics::DisplayState.UIFonts[0].get(), held);
  EXPECT_EQ(held->TextWidth(u"W"), gameWidth);
  EXPECT_EQ(simulation::Definitions.def_nations.nation_label, gameLabel);
  EXPECT_EQ(cursorWidth(), gameCursor);
  graphics::free_all_graphics();
  session::game_done();
}

TEST_F(ModSwitch, DefaultResetsMoreThanAnEmptyFolder) {
  std::string error;
  ASSERT_TRUE(SelectModByFolder(kSecondFolder, error)) << error;
  // The second mod's ini gives the American faces another background.
  foundation::TModIni& ini = foundation::DataChain.modIni;
  // The variable refers to the global ini settings themselves, so it shows the state after each
  // switch below without being read again.
  ASSERT_EQ(ini.XichtBack_US, "ru-pozadi");
  ini.NewMainMenu = true;  // as a mod's ini may ask
  // An empty folder name turns the mod off but leaves the rest of its ini settings in force,
  // unlike the Default entry tested further down.
  ASSERT_TRUE(SelectModByFolder("", error)) << error;
  EXPECT_FALSE(foundation::DataChain.modActive);
  EXPECT_TRUE(foundation::DataChain.modDisplayName.empty());
  EXPECT_EQ(ini.XichtBack_US, "ru-pozadi") << "an empty folder keeps the ini's other values";
  EXPECT_TRUE(ini.NewMainMenu);
  ASSERT_TRUE(SelectModByFolder(kSecondFolder, error)) << error;
  // Changed after the switch, so that choosing the mod cannot overwrite them. Default then has to
  // undo both: NewMainMenu goes back to false and OptionsColumns from 2 to 3.
  ini.NewMainMenu = true;
  ini.OptionsColumns = 2;
  ASSERT_TRUE(SelectModByName(kDefaultModEntry, error)) << error;
  EXPECT_FALSE(ini.NewMainMenu);
  EXPECT_EQ(ini.XichtBack_US, "us-pozadi");
  EXPECT_EQ(ini.XichtBack_RU, "pokus2-3");
  EXPECT_EQ(ini.OptionsColumns, 3);
  EXPECT_TRUE(ini.GameInit_Separate_Files);
  EXPECT_TRUE(GameShellState.options.clanLeagueEnabled);
}

TEST_F(ModSwitch, AModThatDoesNotOpenLeavesTheCurrentOneWithTheReason) {
  std::string error;
  ASSERT_TRUE(SelectModByName(kSecondMod, error)) << error;
  // The ini gives the mod a display name, so it can be chosen by name; the failure comes only when
  // its archive is opened.
  folder_->Write("mods/Broken.ini", "[Main]\r\nMod=Broken mod\r\n");
  folder_->Write("mods/Broken/mod.qmp", "not an archive at all");
  EXPECT_FALSE(SelectModByName("Broken mod", error));
  EXPECT_NE(error.find("Broken mod"), std::string::npos) << error;
  EXPECT_EQ(foundation::DataChain.modName, kSecondFolder);
  EXPECT_EQ(foundation::DataChain.modDisplayName, kSecondMod);
  EXPECT_TRUE(Lists(kSecondMission)) << "the current mod's data stay";
  // The argument has to be the name of one folder directly under mods, so a step upwards and a
  // path of two parts are both refused.
  EXPECT_FALSE(SelectModByFolder("..", error));
  EXPECT_FALSE(SelectModByFolder("a\\b", error));
  EXPECT_EQ(foundation::DataChain.modName, kSecondFolder);
  EXPECT_FALSE(SelectModByName("No such mod", error));
}

// A mod whose picture set or definitions file is damaged: the switch says which
// file and what is wrong, and the game goes on with the mod it had, its texts,
// missions, definitions and pictures all there.
TEST_F(ModSwitch, AModWithADamagedFileNamesItAndKeepsTheCurrentMod) {
  graphics::PictureRecord arrow;
  arrow.width = 7;
  arrow.height = 9;
  // These intact files are the base of the cracked mod; each case then damages one file, so the
  // error can have only one cause.
  arrow.data = graphics::EncodeX(7, 9, std::vector<int16_t>(7 * 9, 240));
  const std::vector<uint8_t> set = graphics::WritePictureSet('X', {arrow});
  const std::vector<uint8_t> palette = graphics::WritePalette16(std::vector<uint16_t>(256, 0x07FF));
  struct Damage {
    const char* file;      // under mods/Cracked/
    // A string with its own length, because the damaged bytes need not be text.
    std::string bytes;
    const char* named;     // what the error names
  };
  // Files are written with forward slashes, but the error names them with a backslash. The first
  // case cuts the palette to 3 bytes, and the message repeats that size; the second ends the table
  // where the nation's name should follow NAME.
  const Damage cases[] = {
      {"cursors/default.p16", std::string("\x01\x02\x03", 3), "cursors\\default.p16: a palette of 3 bytes"},
      {"Data/gameinit/nations.txt", "GAMEINIT\r\nNATIONS\r\n  NATION 0 NAME\r\n", "gameinit\\nations.txt: Unexpected"},
  };
  // Both are loaded before the switches, so that a switch has definitions and pictures to read
  // again and therefore meets the damaged file.
  session::game_init();
  graphics::load_all_graphics();
  std::string error;
  ASSERT_TRUE(SelectModByName(kSecondMod, error)) << error;
  // Taken with the second mod on, since a failed switch must return to that mod and not to the
  // game's own data.
  const std::u16string modSkirmish = foundation::GetText(539);
  const std::string label = simulation::Definitions.def_nations.nation_label;
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.file);
    // The folder is emptied for each case, so a file damaged by one case cannot cause the error of
    // another.
    fs::remove_all(folder_->Program() / "mods" / "Cracked");
    folder_->Write("mods/Cracked.ini", "[Main]\r\nMod=Cracked mod\r\n");
    folder_->Write("mods/Cracked/cursors/default.gmx", std::string(set.begin(), set.end()));
    folder_->Write("mods/Cracked/cursors/default.p16", std::string(palette.begin(), palette.end()));
    // Written last on purpose: in the palette case it replaces the intact file written just above,
    // and in the other it adds the faulty table.
    folder_->Write(std::string("mods/Cracked/") + d.file, d.bytes);
    EXPECT_FALSE(SelectModByName("Cracked mod", error));
    EXPECT_NE(error.find("Cracked mod"), std::string::npos) << error;
    EXPECT_NE(error.find(d.named), std::string::npos) << error;
    EXPECT_EQ(foundation::DataChain.modName, kSecondFolder);
    EXPECT_EQ(foundation::DataChain.modDisplayName, kSecondMod);
    EXPECT_EQ(foundation::GetText(539), modSkirmish) << "the current mod's texts";
    EXPECT_TRUE(Lists(kSecondMission)) << "the current mod's missions";
    EXPECT_EQ(simulation::Definitions.def_nations.nation_label, label) << "the current mod's definitions";
    const graphics::TPicSet* cursor = graphics::GraphicsSets.cursors[0].set.get();
    EXPECT_TRUE(cursor && cursor->Count() >= 1) << "the current mod's pictures";
  }
  // The mod the game had damaged meanwhile too: the game's own data are taken.
  folder_->Write("mods/Frost/cursors/default.p16", std::string("\x01", 1));
  // The cracked mod still has its faulty table, so this switch fails; going back to the second mod
  // then fails on the palette cut to one byte. Default is what remains, and the error has to say
  // so.
  EXPECT_FALSE(SelectModByName("Cracked mod", error));
  EXPECT_NE(error.find("The game is on 'Default'"), std::string::npos) << error;
  EXPECT_FALSE(foundation::DataChain.modActive);
  EXPECT_FALSE(Lists(kSecondMission));
  EXPECT_NE(graphics::GraphicsSets.cursors[0].set, nullptr);
  EXPECT_TRUE(SelectModByName(kDefaultModEntry, error)) << error;
  graphics::free_all_graphics();
  session::game_done();
}

// The multiplayer session made before a switch joins and hosts with the new
// mod; "Default" gives back the join of no mod.
TEST_F(ModSwitch, TheMultiplayerSessionNamesTheNewMod) {
  multiplayer::InitMultiplayerModule();
  // A reference to the session's own settings, so the checks below see what a switch writes there
  // without asking the session again.
  const multiplayer::TServerSettings& settings = multiplayer::MultiplayerModule.session->server_settings();
  // Settings as they are when newly made, the measure for what Default has to restore.
  const multiplayer::TServerSettings none;
  EXPECT_EQ(settings.mod_name, "");
  std::string error;
  ASSERT_TRUE(SelectModByName(kSecondMod, error)) << error;
  EXPECT_EQ(settings.mod_name, kSecondFolder);
  EXPECT_EQ(settings.mod_version_text, foundation::DataChain.modVersionText);
  EXPECT_EQ(settings.mod_crc, foundation::DataChain.modArchiveChecksum);
  ASSERT_TRUE(SelectModByName(kDefaultModEntry, error)) << error;
  EXPECT_EQ(settings.mod_name, "");
  EXPECT_EQ(settings.mod_version_text, none.mod_version_text);
  EXPECT_EQ(settings.mod_version, none.mod_version);
  multiplayer::DoneMultiplayerModule();
}

// A switch makes the multiplayer start window, its dialogs and its lobby anew
// with the new mod's captions; the new window keeps the old one's caller, and
// the old windows are gone from the desktop.
TEST_F(ModSwitch, TheMultiplayerWindowsAreMadeAnewWithTheNewModsCaptions) {
  multiplayer::InitMultiplayerModule();
  toolkit::TDXDesktop* desktop = toolkit::NewControl<toolkit::TDXDesktop>(nullptr, 0, 0, 1024, 768, u"Desktop");
  toolkit::TDXForm* caller = toolkit::NewControl<toolkit::TDXForm>(desktop, 0, 0, 10, 10, u"Caller");
  // A reference to the module's pointer, not a copy: when a switch replaces the window, start
  // already names the new one, and the captions lambda reads through it too.
  multiplayer::TCreateJoinRetunForm*& start = multiplayer::MultiplayerModule.start_window;
  start = toolkit::NewControl<multiplayer::TCreateJoinRetunForm>(desktop);
  start->ReturnWindow = caller;
  // Counted with the first window and all that came with it on the desktop. The number has to be
  // the same after each switch; a higher one means that an old window was left there.
  const size_t forms = desktop->Children.size();
  const auto captions = [&] {
    return std::vector<std::u16string>{start->JoinButton->Caption, start->Lobby->LeaveButton->Caption};
  };
  const std::vector<std::u16string> plain = {u"Join", u"Leave"}, icy = {u"Enlist", u"Retreat"};
  EXPECT_EQ(captions(), plain);
  std::string error;
  for (const auto& [mod, expected] : {std::pair{kSecondMod, icy}, std::pair{kDefaultModEntry, plain}}) {
    ASSERT_TRUE(SelectModByName(mod, error)) << error;
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(captions(), expected) << mod;
    EXPECT_EQ(start->ReturnWindow, caller);
    // The lobby has to lead back to the new start window, as the one it belonged to before is
    // gone.
    EXPECT_EQ(start->Lobby->ReturnWindow, start);
    EXPECT_EQ(desktop->Children.size(), forms) << "the old windows stayed on the desktop";
  }
  // Freeing the start window has to take its dialogs and lobby along. With the caller freed as
  // well the desktop must be empty, which is checked before the desktop itself is deleted.
  toolkit::FreeControl(start);
  toolkit::FreeControl(caller);
  EXPECT_EQ(desktop->Children.size(), 0u) << "the start window left a dialog or its lobby behind";
  delete desktop;
  multiplayer::DoneMultiplayerModule();
}

TEST_F(ModSwitch, AllowListEntriesThatAreNotPlainNamesAreDropped) {
  // One plain folder name, one path that steps upwards and one with a drive. Only the first may
  // stay, without its line ending. The file is written before the switch, which is when the list
  // is read.
  folder_->Write("mods/Frost/allowlist.txt", "FrostValley\r\n..\\DemoValley\r\nC:\\maps\r\n");
  std::string error;
  ASSERT_TRUE(SelectModByFolder(kSecondFolder, error)) << error;
  ASSERT_NE(foundation::DataChain.allowList, nullptr);
  EXPECT_EQ(*foundation::DataChain.allowList, std::vector<std::string>{"FrostValley"});
}

}  // namespace
}  // namespace game
