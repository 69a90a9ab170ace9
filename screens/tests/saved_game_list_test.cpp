// The saved-game list: keys, prefixes, sorts and lines; listing, names and
// deleting in a temporary profile folder (hostile names and links included);
// the selected save's preview picture from a folder or an archive;
// the form's load, save, overwrite question and delete with the session's
// question hook answering in place of the player.
#include "engine/engine_modules.h"
#include "screens/saved_game_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/reg_tree.h"
#include "foundation/text/language_texts.h"
#include "platform/host_paths.h"
#include "session/mission_folders.h"
#include "session/saved_games.h"
#include "session/session_hooks.h"
#include "test_support/program_folder.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "toolkit/ui_colours.h"
#include "foundation/archive/pak.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tga_pictures.h"
#include "platform/host_paths.h"
#include "test_support/fixture_writers.h"
#include "test_support/offscreen_gl.h"

namespace screens {
namespace {

namespace fs = std::filesystem;

// Covers saved games from the name helpers up to the dialog. The plain tests check keys, prefixes,
// sorting and list lines on values in memory. SaveFolder builds a profile with real files in a
// temporary program folder, fills the form from it and answers the question hook from a field, so
// tests set the answer before issuing a command and read the asked texts afterwards. SavePreview
// adds a game archive and a GL window, which the preview's surfaces need. The form reads the
// folder when its list is filled, so files must be written before that.
TEST(SavedGameNames, CampaignKeys) {
  // A key is the first five characters with a space put after the second, case kept: RU12aNight
  // gives RU 12a. An x may stand in for either digit but not for both, so Amxx has no key. Am01 is
  // too short, the dash in Am01-x is refused, and Mp is not taken as a campaign.
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"Am01 Bridge", "Am 01 "}, {"RU12aNight", "RU 12a"}, {"ap1xBLast", "ap 1xB"}, {"Arx5 x", "Ar x5 "},
      {"Amxx Bridge", ""},       {"Am01", ""},             {"Am01-x", ""},         {"Mp01 hills", ""},
      {"Bridge", ""},            {"am02bdawn", "am 02b"},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveCampaignKey(c.name), c.key) << c.name;
}

// Nations 1 to 4 give Am, Ar, Ru and Ap. Missions 1 and 15 keep their two-digit number and a
// space, while 16 becomes 12a and 20 becomes 12b, so a prefix that is not empty has five
// characters. Missions 0 and 21 lie just outside the range and give an empty prefix, as does
// nation 5.
TEST(SavedGameNames, CampaignPrefixOfANewSave) {
  const struct {
    int32_t nation, mission;
    const char* prefix;
  } cases[] = {{1, 1, "Am01 "}, {3, 15, "Ru15 "}, {2, 16, "Ar12a"}, {4, 20, "Ap12b"}, {0, 3, "Mp03 "},
               {1, 0, ""},      {0, 0, ""},       {5, 1, ""},       {1, 21, ""}};
  for (const auto& c : cases) {
    const std::string expected = c.nation == 0 ? "" : c.prefix;  // nation 0 gives no prefix
    EXPECT_EQ(CampaignSavePrefix(c.nation, c.mission), expected) << c.nation << " " << c.mission;
  }
}

TEST(SavedGameNames, SortsAndLines) {
  std::vector<TSaveEntry> e = {{"", "zeta", "zeta", 30},
                               {"Am 02 ", "Am02 b", "b", 10},
                               {"am 01 ", "am01 a", "a", 20},
                               {"Am 01 ", "Am01 c", "c", 40}};
  const auto names = [&] {
    std::vector<std::string> out;
    for (const TSaveEntry& x : e) out.push_back(x.name);
    return out;
  };
  SortSaves(e, kSortByDate);
  EXPECT_EQ(names(), (std::vector<std::string>{"Am01 c", "zeta", "am01 a", "Am02 b"}));
  // The description decides, not the name: Am02 b comes before Am01 c because b is less than c.
  SortSaves(e, kSortByDescription);
  EXPECT_EQ(names(), (std::vector<std::string>{"am01 a", "Am02 b", "Am01 c", "zeta"}));
  // No key first; a lower-case key after every upper-case one.
  SortSaves(e, kSortByCampaign);
  EXPECT_EQ(names(), (std::vector<std::string>{"zeta", "Am01 c", "Am02 b", "am01 a"}));
  EXPECT_EQ(SaveListLine(e[0]), u"     #60 zeta");
  // The line is the key, then #60, then the name with its campaign part in braces ahead of the
  // description. Without a key, spaces take its place.
  EXPECT_EQ(SaveListLine(e[1]), u"Am 01 #60 {Am01 }c");
  TSaveEntry damaged{"", "old", "old", 0, true};
  EXPECT_NE(SaveListLine(damaged).find(u"damaged"), std::u16string::npos);
}

class SaveFolder : public ::testing::Test {
 protected:
  // The game folder, the registry trees and the profile are set before the saves path is asked
  // for, since that path lies in the profile's folder.
  void SetUp() override {
    foundation::DataChain.gameFolder = platform::ProgramFolderEngine();
    foundation::InitRegistryTrees();
    foundation::SetProfile(u"Tester");
    saves_ = fs::path(platform::ResolveEnginePath(session::GameSavesFolder()));
    fs::create_directories(saves_);
    foundation::LanguageTexts.langTable.items = {{619, u"Overwrite?"}, {618, u"Delete?"}, {620, u"Deleted."}};
    foundation::LanguageTexts.langTable.count = 3;
    std::vector<toolkit::TNamedColour> named;
    for (const char* name : {"Label text", "Label text hi-light", "Label text outline", "Button text", "Button text hi-light", "Button text hi-light disable", "Button text outline", "Button text disable", "CheckBox text", "Listbox text", "Edit text"}) named.push_back({name, {}});
    toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
    // Plays the player's part: it records the text and returns the answer field, where 0 means yes
    // and 1 means no. It holds a pointer to the fixture, so TearDown clears it before the fixture
    // is gone.
    session::SessionHooks.screens.query_dialog = [this](const std::u16string& text,
                                                        const std::vector<std::u16string>&) {
      asked.push_back(text);
      return answer;
    };
  }
  void TearDown() override {
    session::SessionHooks.screens.query_dialog = nullptr;
    if (form_) form_->Free();
    engine::ResetEngineParts({"interface colours", "language texts"});
    foundation::GameTables.ProfileRegTree.reset();
    foundation::GameTables.CurrentProfile.clear();
    foundation::DoneRegistryTrees();
    foundation::DataChain.gameFolder.clear();
  }

  // A save of the older form (a folder) that passes the loader's check.
  // The head of a game state, as far as a save's check reads it.
  static constexpr const char* kMapText = "MAIN_DEFINITIONS\n  SIZE 20 16\nEND_OF_MAIN_DEFINITIONS\n";
  // The description names map.txt, so the two files belong together. Each stream is a temporary
  // that closes at the end of its statement, so the files are complete before a listing reads
  // them.
  void GoodSave(const std::string& name) {
    fs::create_directories(saves_ / name);
    std::ofstream(saves_ / name / "description.txt") << "SAVE MISSION DemoValley MAP \"map.txt\" END_OF_SAVE\n";
    std::ofstream(saves_ / name / "map.txt") << kMapText;
  }
  void Touch(const fs::path& path, const std::string& bytes = "x") { std::ofstream(path) << bytes; }
  // Directory order is not fixed, so the names are sorted before they are compared. A damaged save
  // carries an exclamation mark.
  std::vector<std::string> Listed() {
    std::vector<TSaveEntry> e = ListSaves(session::GameSavesFolder());
    SortSaves(e, kSortByDescription);
    std::vector<std::string> out;
    for (const TSaveEntry& x : e) out.push_back(x.name + (x.damaged ? "!" : ""));
    return out;
  }
  // One form serves both modes; the name edit's enabled state is the only thing set differently
  // here, and it is set before the list fills. Clearing ModalResult lets a test prove that the
  // next command set it.
  TLoadForm* Form(bool saveMode) {
    if (!form_) form_ = toolkit::NewControl<TLoadForm>(nullptr, 0, 0, 0, 0, u"LoadForm");
    form_->NameEdit->Enabled = saveMode;
    form_->ModalResult = 0;
    form_->FillList();
    form_->UpdateSelection();
    return form_;
  }
  // Setting ItemIndex by hand is followed by UpdateSelection, which brings the edit, the buttons
  // and the preview in line. Returns the row, or -1 when the list lacks the name.
  int32_t Select(const std::string& name) {
    for (size_t i = 0; i < form_->Entries.size(); ++i)
      if (form_->Entries[i].name == name) {
        form_->SaveList->ItemIndex = static_cast<int32_t>(i);
        form_->UpdateSelection();
        return static_cast<int32_t>(i);
      }
    return -1;
  }

  test_support::TempProgramFolder folder_{"saved_game_list"};
  fs::path saves_;
  TLoadForm* form_ = nullptr;
  std::vector<std::u16string> asked;
  int32_t answer = 0;
};

// Sorted by description, Am01 Bridge counts as Bridge and so falls between Alpha and Broken. A
// file that is no archive and a folder without files are still listed, as damaged.
TEST_F(SaveFolder, ListsArchivesAndFoldersWithoutScratchSavesOrOtherFiles) {
  GoodSave("Alpha");
  GoodSave("Am01 Bridge");
  Touch(saves_ / "Broken.qmp", "not an archive");
  fs::create_directories(saves_ / "Empty");
  Touch(saves_ / "notes.txt");
  Touch(saves_ / "___tmp.qmp");
  Touch(saves_ / "___interrupt.qmp");
  GoodSave("___interrupt");
  Touch(saves_ / "...qmp");
  Touch(saves_ / ".qmp");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Alpha", "Am01 Bridge", "Broken!", "Empty!"}));
}

TEST_F(SaveFolder, HostileNamesAreRefusedEverywhere) {
  const std::string folder = session::GameSavesFolder();
  // Refused are the empty name, names made of dots, either kind of slash, a drive colon and a
  // newline. A dot inside a name is accepted here, though the form's own check is stricter and
  // turns x.y away.
  for (const char* bad : {"", ".", "..", "...", "a\\b", "a/b", "..\\Other", "C:x", "a\nb"})
    EXPECT_FALSE(IsSafeSaveName(bad, folder)) << bad;
  for (const char* good : {"Alpha", "Am01 Bridge", "x.y", "___tmp"}) EXPECT_TRUE(IsSafeSaveName(good, folder)) << good;
  // A name that climbs out deletes nothing outside.
  fs::create_directories(saves_.parent_path() / "Keep");
  Touch(saves_.parent_path() / "Keep" / "file");
  EXPECT_FALSE(DeleteSaveFrom(folder, "..\\Keep"));
  EXPECT_FALSE(DeleteSaveFrom(folder, ".."));
  EXPECT_TRUE(fs::exists(saves_.parent_path() / "Keep" / "file"));
  EXPECT_TRUE(fs::exists(saves_));
}

// All three links lead outside the saves folder, to one folder or to the file in it, so a single
// check on precious at the end covers them all. Deleting a save that is a link, or holds one,
// removes the link alone.
TEST_F(SaveFolder, DeletingRemovesTheArchiveOrTheTreeAndNeverFollowsALink) {
  const std::string folder = session::GameSavesFolder();
  Touch(saves_ / "Arch.qmp");
  GoodSave("Tree");
  fs::create_directories(saves_ / "Tree" / "sub");
  Touch(saves_ / "Tree" / "sub" / "deep");
  // Links: a save that is a link to a folder outside, a link inside a save, and
  // an archive that is a link to a file outside.
  const fs::path outside = folder_.Root() / "outside";
  fs::create_directories(outside);
  Touch(outside / "precious");
  fs::create_directory_symlink(outside, saves_ / "Linked");
  GoodSave("Holder");
  fs::create_directory_symlink(outside, saves_ / "Holder" / "into");
  fs::create_symlink(outside / "precious", saves_ / "Pointer.qmp");

  EXPECT_TRUE(DeleteSaveFrom(folder, "Arch"));
  EXPECT_FALSE(fs::exists(saves_ / "Arch.qmp"));
  EXPECT_TRUE(DeleteSaveFrom(folder, "Tree"));
  EXPECT_FALSE(fs::exists(saves_ / "Tree"));
  EXPECT_TRUE(DeleteSaveFrom(folder, "Linked"));
  EXPECT_TRUE(DeleteSaveFrom(folder, "Holder"));
  EXPECT_TRUE(DeleteSaveFrom(folder, "Pointer"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(saves_ / "Linked")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(saves_ / "Pointer.qmp")));
  EXPECT_TRUE(fs::exists(outside / "precious")) << "a link was followed";
  EXPECT_FALSE(DeleteSaveFrom(folder, "Missing"));
}

// The edit shows the short description while choosing; OK swaps in the full name, because that is
// what identifies the save on disk.
TEST_F(SaveFolder, LoadModeGivesTheSelectedSavesFullName) {
  GoodSave("Am01 Bridge");
  GoodSave("Plain");
  TLoadForm* form = Form(false);
  ASSERT_GE(Select("Am01 Bridge"), 0);
  EXPECT_EQ(form->NameEdit->Text, u"Bridge") << "the edit shows the description";
  EXPECT_TRUE(form->DeleteButton->Visible);
  form->Command(kSaveListOk);
  EXPECT_EQ(form->ModalResult, kSaveListOk);
  EXPECT_EQ(form->NameEdit->Text, u"Am01 Bridge");
  form->ModalResult = 0;
  form->Command(kSaveListCancel);
  EXPECT_EQ(form->ModalResult, kSaveListCancel);
}

// Hiding the button is not the only check: Accept is called directly and still leaves ModalResult
// at 0 for the same two names.
TEST_F(SaveFolder, OkIsHiddenForAnEmptyNameAndTheInterruptSave) {
  TLoadForm* form = Form(true);
  for (const auto& [text, shown] : std::vector<std::pair<std::u16string, bool>>{
           {u"", false}, {u"___interrupt", false}, {u"Mine", true}}) {
    form->NameEdit->SetText(text);
    form->UpdateOkButton();
    EXPECT_EQ(form->OkButton->Visible, shown) << std::string(text.begin(), text.end());
    form->ModalResult = 0;
    form->Accept();
    EXPECT_EQ(form->ModalResult, shown ? kSaveListOk : 0);
  }
  EXPECT_EQ(form->NameEdit->Forbidden, std::u16string(kRefusedSaveChars));
}

// The name is trimmed and matched without regard to case, so mine with two trailing spaces finds
// Mine. No keeps the old save and the dialog open; yes removes the old save at once and ends with
// the name as typed, minus the spaces.
TEST_F(SaveFolder, SavingOverAnExistingNameAsksAndDeletesOnlyOnYes) {
  GoodSave("Mine");
  TLoadForm* form = Form(true);
  answer = 1;  // No: the dialog stays open with the trimmed name
  form->NameEdit->SetText(u"mine  ");
  form->Command(kSaveListOk);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], u"Overwrite?");
  EXPECT_EQ(form->ModalResult, 0);
  EXPECT_EQ(form->NameEdit->Text, u"mine");
  EXPECT_TRUE(fs::exists(saves_ / "Mine"));
  answer = 0;  // Yes
  form->Command(kSaveListOk);
  EXPECT_EQ(form->ModalResult, kSaveListOk);
  EXPECT_FALSE(fs::exists(saves_ / "Mine"));
  EXPECT_EQ(form->NameEdit->Text, u"mine");
  // A new name asks nothing.
  asked.clear();
  form = Form(true);
  form->NameEdit->SetText(u"Other");
  form->Command(kSaveListOk);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(form->ModalResult, kSaveListOk);
}

TEST_F(SaveFolder, ANameTheEditCouldNotTakeIsRefusedAtSave) {
  TLoadForm* form = Form(true);
  for (const char16_t* bad : {u"..", u"a\\b", u"x.y", u"a/b"}) {
    form->ModalResult = 0;
    form->NameEdit->Text = bad;  // past the edit's filters, as a paste into the field could
    form->Command(kSaveListOk);
    EXPECT_EQ(form->ModalResult, 0) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
  }
}

// The hook also carries the closing notice, so the last text recorded is that notice rather than
// the question. The list is then refilled, and removing the final save hides the delete button.
TEST_F(SaveFolder, DeleteAsksAndRefillsTheList) {
  GoodSave("One");
  GoodSave("Two");
  TLoadForm* form = Form(false);
  ASSERT_GE(Select("One"), 0);
  answer = 1;
  form->Command(kSaveListDelete);
  EXPECT_TRUE(fs::exists(saves_ / "One"));
  answer = 0;
  form->Command(kSaveListDelete);
  EXPECT_FALSE(fs::exists(saves_ / "One"));
  EXPECT_EQ(asked.back(), u"Deleted.");
  ASSERT_EQ(form->Entries.size(), 1u);
  ASSERT_GE(Select("Two"), 0);
  form->Command(kSaveListDelete);
  EXPECT_TRUE(form->Entries.empty());
  EXPECT_FALSE(form->DeleteButton->Visible) << "nothing left to delete";
}

TEST_F(SaveFolder, SortBoxesBehaveAsRadioButtons) {
  GoodSave("b");
  GoodSave("a");
  TLoadForm* form = Form(false);
  form->SortByDescriptionBox->SetChecked(true);
  EXPECT_EQ(form->SortMode, kSortByDescription);
  EXPECT_FALSE(form->SortByDateBox->Checked);
  EXPECT_EQ(form->Entries.front().name, "a");
  form->SortByDescriptionBox->SetChecked(false);
  EXPECT_TRUE(form->SortByDescriptionBox->Checked) << "the current mode's box stays on";
}

// The preview of the selected save: a folder save's preview.tga, an archive
// save's member preview.tga (linked into the data chain only while it loads),
// nothing for a save without one or a damaged save. Surfaces need a renderer.
class SavePreview : public SaveFolder {
 protected:
  // The 565 setting is a global, so its old value is kept for TearDown. If the window cannot open,
  // the ASSERT skips the test body but TearDown still runs.
  void SetUp() override {
    SaveFolder::SetUp();
    saved565_ = graphics::GraphicsState.use565;
    graphics::GraphicsState.use565 = true;
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
        foundation::TPakOptions{.label = "GamePak", .sourceFolder = platform::HostToEngine(folder_.Program().string() + "/")});
    gl_ = std::make_unique<test_support::OffscreenGl>(64, 64, "save preview");
    ASSERT_TRUE(gl_->ok()) << gl_->error();
  }
  // The form goes before the GL window because its preview may still hold a surface. form_ is then
  // cleared, since the base TearDown frees whatever it still points to.
  void TearDown() override {
    if (form_) form_->Free();
    form_ = nullptr;
    gl_.reset();
    foundation::DataChain.gamePak.reset();
    graphics::GraphicsState.use565 = saved565_;
    SaveFolder::TearDown();
  }
  // A 16-bit picture of the given size, written by the picture writer.
  static std::vector<uint8_t> Picture(int width, int height) {
    const std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 2), 0x5A);
    return graphics::WriteTga(width, height, 16, pixels);
  }
  // The preview's picture size when it shows, {0, 0} when it is hidden.
  std::pair<int, int> Shown(const std::string& name) {
    // -1 marks a save missing from the list and -2 a visible preview without a picture, so neither
    // failure can be mistaken for a hidden preview.
    if (Select(name) < 0) return {-1, -1};
    if (!form_->Preview->Visible) return {0, 0};
    const graphics::TSurf* picture = form_->Preview->Picture->Picture;
    return picture ? std::pair<int, int>{picture->width, picture->height} : std::pair<int, int>{-2, -2};
  }

  bool saved565_ = false;
  std::unique_ptr<test_support::OffscreenGl> gl_;
};

// The two pictures differ in size, 12 by 8 and 20 by 10, so the size alone tells which save's
// picture is on show.
TEST_F(SavePreview, TheSelectedSavesPictureShowsFromAFolderOrAnArchive) {
  GoodSave("Folder");
  const std::vector<uint8_t> folderPicture = Picture(12, 8);
  std::ofstream(saves_ / "Folder" / "preview.tga", std::ios::binary)
      .write(reinterpret_cast<const char*>(folderPicture.data()), static_cast<std::streamsize>(folderPicture.size()));
  GoodSave("Bare");
  const std::string description = "SAVE MISSION DemoValley MAP \"map.txt\" END_OF_SAVE\n";
  const test_support::Bytes archive = test_support::ArchiveImage(
      {{"description.txt", 0, test_support::TextBytes(description)},
       {"map.txt", 0, test_support::TextBytes(kMapText)},
       {"preview.tga", 0, Picture(20, 10)}});
  std::ofstream(saves_ / "Packed.qmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  Touch(saves_ / "Broken.qmp", "not an archive");
  Form(false);
  EXPECT_EQ(Shown("Folder"), std::make_pair(12, 8));
  EXPECT_EQ(Shown("Packed"), std::make_pair(20, 10));
  EXPECT_EQ(Shown("Bare"), std::make_pair(0, 0));
  EXPECT_EQ(Shown("Broken"), std::make_pair(0, 0));
  // Back to a save with a picture after one without: it shows again.
  EXPECT_EQ(Shown("Folder"), std::make_pair(12, 8));
  // The archive was linked only while its picture loaded.
  EXPECT_FALSE(foundation::DataFileExists("preview.tga", false));
}

}  // namespace
}  // namespace screens
