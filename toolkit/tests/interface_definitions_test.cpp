// The interface definition files: ui.txt with its inheritance, UIColors,
// UIDlg, UIComp and sizes.txt (quirks, damaged files, round trips), the loading
// per nation through the data chain, the screen modes and the start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/command_line.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/archive/language_setup.h"
#include "foundation/reg_tree.h"
#include "test_support/program_folder.h"
#include "graphics/opengl/surfaces.h"
#include "platform/host_paths.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/interface_skin_files.h"
#include "toolkit/interface_startup.h"
#include "toolkit/interface_templates.h"
#include "toolkit/screen_modes.h"
#include "toolkit/toolkit_hooks.h"
#include "toolkit/ui_colours.h"
#include "tools/demo_skin.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/desktop.h"
#include "foundation/foundation_hooks.h"

namespace toolkit {
namespace {

// Ends each piece with CR LF, the last one included, so the position of a piece in the list is its
// line number in the loaders' error messages.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) s += std::string(l) + "\r\n";
  return s;
}

// The loaded interface records live in shared state outside the fixture, so a test that left them
// behind would change what the next one finds. After each test the three named parts are reset,
// the hooks are dropped together with any references to test locals they hold, and the interface
// type goes back to 1.
class Definitions : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::ResetEngineParts({"interface parameters", "interface colours", "interface templates"});
    ToolkitHooks = {};
    graphics::DisplayState.UIType = 1;
  }
};

// --- ui.txt ---

TEST_F(Definitions, UiEntryLinesFillTheTypesThatInheritThemInFileOrder) {
  // Each expected array is indexed by interface type 0..9. A line for type 1 fills 1 to 9, type 2
  // fills 2, 5 and 8, type 3 fills 3, 6 and 9, and type 4 fills 4, 5 and 6. Lines apply in file
  // order and the later one wins: in the first case b lands on 2, 5 and 8 after a was spread,
  // while in the second the type 1 line comes last and wipes out b. Type 0 shares with no other
  // type.
  const TUIRect a{1, 1, 1, 1}, b{2, 2, 2, 2}, zero{};
  struct Case {
    const char* name;
    std::string text;
    std::array<TUIRect, 10> expected;
  } cases[] = {
      {"types 1 and 2", Lines({"p", "2", "1", "1 1 1 1", "2", "2 2 2 2"}), {zero, a, b, a, a, b, a, a, b, a}},
      {"type 2 before type 1", Lines({"p", "2", "2", "2 2 2 2", "1", "1 1 1 1"}), {zero, a, a, a, a, a, a, a, a, a}},
      {"type 3 and type 4", Lines({"p", "3", "1", "1 1 1 1", "3", "2 2 2 2", "4", "2 2 2 2"}),
       {zero, a, a, b, b, b, b, a, a, b}},
      {"type 0 alone", Lines({"p", "1", "0", "2 2 2 2"}), {b, zero, zero, zero, zero, zero, zero, zero, zero, zero}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A record that is already known is replaced in place, so without this reset every case after
    // the first would start from the "p" of the case before.
    engine::ResetEngineParts({"interface parameters"});
    LoadUIParametersFromText(c.text, "ui.txt");
    EXPECT_EQ(GetUIParameter("P")->Entries, c.expected) << "lookups ignore case";
  }
}

TEST_F(Definitions, ReloadingUiReplacesRecordsInPlaceAndAppendsNewNames) {
  // The name line is stored without its surrounding blanks and tab, which is why the plain "panel"
  // finds it.
  LoadUIParametersFromText(Lines({"  panel\t", "1", "1", "10 20 30 40"}), "ui.txt");
  // The pointer is held across the second load on purpose: a reload must write into the existing
  // record, so that callers who keep a layout see the new numbers.
  TUILayout* kept = GetUIParameter("panel");
  // The leading empty line is skipped, and "Panel" matches the stored name in spite of its capital
  // letter. "other" has a count of 0, so no entry lines follow it.
  LoadUIParametersFromText(Lines({"", "Panel", "1", "1", "50 60 70 80", "other", "0"}), "ui.txt");
  EXPECT_EQ(GetUIParameter("panel"), kept);
  // Only type 1 is given in the text; entry 9 shows that the reload also spreads the new rectangle
  // to the types that inherit it.
  EXPECT_EQ(kept->Entries[9], (TUIRect{50, 60, 70, 80}));
  EXPECT_EQ(ToolkitState.UIParameters.size(), 2u);
  EXPECT_EQ(GetUIParameter("other")->Count, 0);
  try {
    // An unknown name raises an error instead of returning null, so the line after it is reached
    // only when the lookup wrongly succeeds.
    GetUIParameter("missing");
    ADD_FAILURE();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Unknown UI parameter \"missing\"");
  }
}

// Each case holds its load as a function, so that the exception is thrown inside the try block of
// the loop. The whole message is compared, file name and line number included. When a file stops
// too early, the number reported is that of its last line.
TEST_F(Definitions, DamagedDefinitionFilesNameTheFileAndTheLine) {
  struct Case {
    const char* name;
    std::function<void()> load;
    std::string message;
  } cases[] = {
      {"ui type out of range",
       [] {
         LoadUIParametersFromText(Lines({"p", "1", "10", "1 1 1 1"}), "ui.txt");
       },
       "ui.txt, line 3: interface type 10 is not 0..9"},
      {"ui entry cut off",
       [] {
         // The count promises two entries, but the second has only its type and no rectangle line.
         LoadUIParametersFromText(Lines({"p", "2", "1", "1 1 1 1", "2"}), "ui.txt");
       },
       "ui.txt, line 5: the parameter \"p\" ends with the file"},
      {"ui numbers short",
       [] {
         LoadUIParametersFromText(Lines({"p", "1", "1", "1 1 1"}), "ui.txt");
       },
       "ui.txt, line 4: invalid numeric input"},
      {"ui count negative",
       [] {
         // A negative count is refused as a bad number on its own line, before any entry is looked
         // for.
         LoadUIParametersFromText(Lines({"p", "-1"}), "ui.txt");
       },
       "ui.txt, line 2: invalid numeric input"},
      {"colours table short", [] { LoadUIColorsFromText(Lines({"1 2 3 4"}), "UIColors.txt"); },
       "UIColors.txt, line 1: the numbered colour table ends with the file"},
      {"template unfinished",
       [] {
         // The "[end]" line closes only the frame; the template itself still waits for "[end
         // TEMPLATE]" when the text runs out.
         LoadUIDlgTemplatesFromText(ToolkitState.UITemplates,
                                    Lines({"[TEMPLATE T]", "[Frame f]", "0 0", "\"s\"", "[end]"}), "UIDlg.txt");
       },
       "UIDlg.txt, line 5: the template \"T\" ends with the file"},
      {"element cut off",
       [] {
         // A button needs a second quoted line for its text style and then a closing line, and
         // both are absent here.
         LoadUIDlgTemplatesFromText(ToolkitState.UITemplates, Lines({"[TEMPLATE T]", "[Button b]", "0 0", "\"s\""}),
                                    "UIDlg.txt");
       },
       "UIDlg.txt, line 4: the element \"b\" ends with the file"},
      {"element position",
       [] {
         LoadUIDlgTemplatesFromText(ToolkitState.UITemplates, Lines({"[TEMPLATE T]", "[Button b]", "x 0"}),
                                    "UIDlg.txt");
       },
       "UIDlg.txt, line 3: invalid numeric input"},
      {"look unfinished",
       [] {
         // The last item has its name, offset and alignment, but no "[end]" line closes the look.
         LoadUIComponentsFromText(Lines({"[dialog L]", "0 0", "parts", "[item]", "\"a\"", "1 2", "Left top"}),
                                  "UIComp.txt");
       },
       "UIComp.txt, line 7: the look \"L\" ends with the file"},
      {"size not a number",
       [] {
         // The width is the digit 1 followed by the letter O, so the conversion must reject the
         // text as a whole instead of keeping the leading 1.
         LoadUISizesFromText(Lines({"Name=a", "Width=1O", "Height=2"}), "sizes.txt");
       },
       "sizes.txt, line 2: '1O' is not a valid integer value"},
      {"size cut off",
       [] {
         LoadUISizesFromText(Lines({"Name=a", "Width=10"}), "sizes.txt");
       },
       "sizes.txt, line 2: the size of \"a\" ends with the file"},
      {"size too large",
       [] {
         // 16385 is one above the largest size accepted, which pins the limit itself as well as
         // the refusal.
         LoadUISizesFromText(Lines({"Name=a", "Width=10", "Height=16385"}), "sizes.txt");
       },
       "sizes.txt, line 3: height 16385 is not 0..16384"},
      {"repeat count too large",
       [] {
         LoadUIDlgTemplatesFromText(ToolkitState.UITemplates,
                                    Lines({"[TEMPLATE T]", "[FrameFlow f]", "0 0", "1 2000000000"}), "UIDlg.txt");
       },
       "UIDlg.txt, line 4: repeat count 2000000000 is not 0..4096"},
      {"negative area",
       [] {
         LoadUIDlgTemplatesFromText(ToolkitState.UITemplates, Lines({"[TEMPLATE T]", "[Area a]", "0 0", "-1 5"}),
                                    "UIDlg.txt");
       },
       "UIDlg.txt, line 4: width -1 is not 0..16384"},
      {"part far off",
       [] {
         // The limit applies to the part's offset from the look's origin, not to the numbers as
         // written: 2000000000 - (-2000000000) = 4000000000. That does not fit in a signed 32-bit
         // integer, so the difference has to be taken in a wider type for the message to show it.
         LoadUIComponentsFromText(Lines({"[dialog L]", "-2000000000 0", "x", "[item]", "\"a\"", "2000000000 0"}),
                                  "UIComp.txt");
       },
       "UIComp.txt, line 6: offset 4000000000 is not -16384..16384"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.load();
      ADD_FAILURE() << "no error";
    } catch (const foundation::EQuelError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// --- UIColors ---

TEST_F(Definitions, ColoursReadTheNationColumnsFirstAndTheAlienColumnLast) {
  // The file must begin with 256 numbered rows before any named colour. Each row here is i, 0, 0,
  // 1000 + i, so the first and the last column can be told apart after loading.
  std::string text;
  for (int i = 0; i < 256; ++i) text += std::to_string(i) + " 0 0 " + std::to_string(1000 + i) + "\r\n";
  // A named colour is its name, one line of four numbers and four quoted fonts. Numbers and fonts
  // share the column order, with the alien value last.
  text += Lines({"", "Button text", "11 22 33 44", "\"f1\"", "\"f2\"", "\"f3\"", "\"f0\""});
  LoadUIColorsFromText(text, "UIColors.txt");
  // The last file column moves to slot 0 and the others follow in slots 1 to 3: row 7 reads 7 0 0
  // 1007 and is stored as 1007, 7, 0, 0.
  EXPECT_EQ(ToolkitState.UIColorNumbers[7].Colors, (std::array<int32_t, 4>{1007, 7, 0, 0}));
  // Type 0 takes the alien colour. The other types repeat over the three nation columns: 1 and 7
  // give the first, 5 the second, 6 and 9 the third.
  const struct {
    int32_t type, colour;
  } cases[] = {{0, 44}, {1, 11}, {5, 22}, {6, 33}, {7, 11}, {9, 33}};
  for (const auto& c : cases) {
    // The lookup picks the column from the current type when it is called, so one loaded table
    // serves all of these types without a reload.
    graphics::DisplayState.UIType = c.type;
    EXPECT_EQ(GetNamedColor("button TEXT"), c.colour) << c.type;
  }
  // The fonts are rotated like the numbers: "f0" stands last in the file and first in the record.
  EXPECT_EQ(graphics::DisplayState.UIColorTable.Get(0).Fonts, (std::array<std::string, 4>{"f0", "f1", "f2", "f3"}));
  try {
    GetNamedColor("Nothing");
    ADD_FAILURE();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Unknown color: \"Nothing\"");
  }
  // Written back and read again, both stores stay as they were.
  const std::string written = UIColorsText();
  // The stores are emptied before the written text is read, so that the comparison cannot pass on
  // data left from the first load.
  engine::ResetEngineParts({"interface colours"});
  LoadUIColorsFromText(written, "UIColors.txt");
  EXPECT_EQ(UIColorsText(), written);
  EXPECT_EQ(ToolkitState.UIColorNumbers[255].Colors[0], 1255);
}

// --- UIDlg ---

TEST_F(Definitions, TemplateBlocksFollowTheirKindsAndFlagLineQuirks) {
  // Text ahead of the first template header is ignored. After its own fields and flag words an
  // element uses up exactly one closing line, whatever that line says, so "closing" and "skipped
  // closing" serve as well as "[end]". The blocks for "lower" and "t" have no separate closing
  // line, because there the unrecognised flag word is taken as one.
  const std::string text = Lines({
      "junk before",
      "[TEMPLATE Dlg]",
      "[FrameFlow frame]", "1 2", "3 4", "\"look\"", "NoCenter", "closing",
      "[Button ok]", "5 6", "\"btn\"", "\"Button text\"", "NotEnabled", "skipped closing",
      "[Button plain]", "0 0", "\"btn\"", "\"Button text\"", "[end]",
      "[Button lower]", "0 0", "\"btn\"", "\"\"", "notvisible",
      "[Area area]", "7 8", "90 10", "[end]",
      "[Scrollbar sb]", "0 0", "5", "\"sc\"", "NotVisible", "[end]",
      "[Text t]", "0 0", "1 2", "\"ts\"", "NoCenter",
      "[end TEMPLATE]",
      "[TEMPLATE Dlg]", "[end TEMPLATE]",
  });
  LoadUIDlgTemplatesFromText(ToolkitState.UITemplates, text, "UIDlg.txt");
  ASSERT_EQ(ToolkitState.UITemplates.size(), 2u) << "a repeated name stays; lookups find the first";
  EXPECT_EQ(FindTemplate("dlg"), &ToolkitState.UITemplates[0]);
  // The elements keep the order of the file, so the indexes below follow the blocks in the text
  // above.
  const std::vector<OElement>& e = ToolkitState.UITemplates[0].elements;
  ASSERT_EQ(e.size(), 7u);
  EXPECT_EQ(e[0].Kind, "FrameFlow") << "never a second element of kind Frame";
  EXPECT_EQ((std::array<int32_t, 4>{e[0].X, e[0].Y, e[0].CountX, e[0].CountY}), (std::array<int32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(e[0].Style, "look");
  EXPECT_EQ(e[0].NoCenter, 1);
  EXPECT_EQ(e[1].NotEnabled, 1);
  EXPECT_EQ(e[1].TextStyle, "Button text");
  // One sum covers both flags: it is 0 only if neither was set, and so nothing leaks over from the
  // disabled button before this one.
  EXPECT_EQ(e[2].NotEnabled + e[2].NotVisible, 0);
  EXPECT_EQ(e[3].NotVisible, 0) << "a flag word in other letter case is the closing line";
  // An area's block holds only a position and a size, so this text style does not come from the
  // block's own lines, while Style stays empty.
  EXPECT_EQ(e[4].TextStyle, "Button text");
  EXPECT_EQ(e[4].Style, "");
  EXPECT_EQ(e[4].Width, 90);
  // A scrollbar has a single number where frames have two, and it is stored as CountX.
  EXPECT_EQ(e[5].CountX, 5);
  EXPECT_EQ(e[5].NotVisible, 1);
  EXPECT_EQ(e[6].NoCenter, 0) << "only frames take NoCenter";
  EXPECT_EQ(e[6].Kind, "Text");

  // The writer's file reads back the same templates.
  const std::vector<TUITemplate> read = ToolkitState.UITemplates;
  // The list passed in is also the one compared, so equality shows that a load replaces its
  // contents and does not append to them. That is why the templates were copied first.
  LoadUIDlgTemplatesFromText(ToolkitState.UITemplates, WriteUIDlgTemplates(read), "written");
  EXPECT_EQ(ToolkitState.UITemplates, read);
}

TEST_F(Definitions, ShortHeaderLinesGiveShortNames) {
  // The template header stops before any name and the frame header has none between its kind and
  // the bracket. Both must give an empty name instead of an error. The "x" is the frame's closing
  // line.
  LoadUIDlgTemplatesFromText(ToolkitState.UITemplates,
                             Lines({"[TEMPLATE", "[Frame]", "0 0", "\"s\"", "x", "[end TEMPLATE]"}), "UIDlg.txt");
  ASSERT_EQ(ToolkitState.UITemplates.size(), 1u);
  EXPECT_EQ(ToolkitState.UITemplates[0].name, "");
  EXPECT_EQ(ToolkitState.UITemplates[0].elements[0].Name, "");
}

// --- UIComp and sizes ---

TEST_F(Definitions, LookPartsAreRelativeToTheLooksOrigin) {
  // The origin is 100 30, so the corner at 120 40 is stored as 20 10 and the plain part at 100 30
  // as 0 0. The two lines between the origin and the first "[item]" leave no trace, and an empty
  // alignment line is kept as an empty text.
  LoadUIComponentsFromText(Lines({"[dialog frame look]", "100 30", "anything", "noise", "[item]", "\"1024_Corner\"",
                                  "120 40", "Left top", "[item]", "\"plain\"", "100 30", "", "[end]"}),
                           "UIComp.txt");
  const std::vector<TComp>* parts = FindLook("Frame Look");
  ASSERT_NE(parts, nullptr);
  EXPECT_EQ(*parts, (std::vector<TComp>{{20, 10, "Left top", "1024_Corner"}, {0, 0, "", "plain"}}));
  // A copy is needed, because the load below refills the store that the pointer from FindLook
  // refers to.
  std::vector<TCompLook> looks = ToolkitState.UIComponents;
  LoadUIComponentsFromText(WriteUIComponents(looks), "written");
  EXPECT_EQ(ToolkitState.UIComponents[0].parts, looks[0].parts);
}

TEST_F(Definitions, SizesTakeTheTextAfterTheFirstEquals) {
  // Only the text after the equals sign counts: "W" and "H" are accepted here just as "Width" and
  // "Height" are elsewhere. The name is cut at the first sign alone, so "Name=a=b" gives "a=b".
  LoadUISizesFromText(Lines({"Name=a=b", "W=3", "H=4", "", "Name=c", "W=5", "H=6"}), "sizes.txt");
  ASSERT_NE(FindUISize("A=B"), nullptr);
  EXPECT_EQ(*FindUISize("a=b"), (TUISize{3, 4}));
  EXPECT_EQ(*FindUISize("c"), (TUISize{5, 6})) << "the last block needs no separating line";
  const std::vector<TUISizeEntry> read = ToolkitState.UISizes;
  LoadUISizesFromText(WriteUISizes(read), "written");
  ASSERT_EQ(ToolkitState.UISizes.size(), 2u);
  EXPECT_EQ(ToolkitState.UISizes[1].size, (TUISize{5, 6}));
}

// --- Through the data chain ---

class NationFiles : public Definitions {
 protected:
  // Writes the demo skin into a temporary program folder and gives the data chain a pak whose
  // source is that folder, so these tests load by file name instead of from text in memory. The
  // demo names use backslashes, which must become slashes to form real subfolders on the host.
  void SetUp() override {
    folder_ = std::make_unique<test_support::TempProgramFolder>("interface_files");
    for (const auto& [name, contents] : demo::DemoSkinFiles()) {
      std::string relative = "data/" + name;
      std::replace(relative.begin(), relative.end(), '\\', '/');
      folder_->Write(relative, contents);
    }
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
        foundation::TPakOptions{.label = "GamePak", .sourceFolder = platform::HostToEngine((folder_->Program() / "data").string() + "/")});
  }
  // The data chain goes first, while the folder it reads from still exists; the folder itself is
  // removed later. The base version is not called by itself once it is overridden, so it has to be
  // called here or the loaded records would stay.
  void TearDown() override {
    engine::ResetEngineParts({"data chain"});
    foundation::GameTables.ProfileRegTree.reset();
    foundation::GameTables.CurrentProfile.clear();
    foundation::FoundationHooks.archive_missing = nullptr;
    foundation::SetCommandLineArgs({});
    engine::ResetEngineParts({"screen modes"});
    folder_.reset();
    Definitions::TearDown();
  }
  std::unique_ptr<test_support::TempProgramFolder> folder_;
};

TEST_F(NationFiles, EachInterfaceTypeReadsItsNationsFiles) {
  struct Case {
    int32_t type;
    const char* nation;
  } cases[] = {{1, "Amer"}, {4, "Amer"}, {2, "Rus"}, {5, "Rus"}, {3, "Arab"}, {0, "Alien"}, {10, ""}};
  // Types 1 and 4 share a nation, as do 2 and 5. Type 10 lies outside 0..9 and gives an empty
  // name, not an error.
  for (const Case& c : cases) {
    graphics::DisplayState.UIType = c.type;
    EXPECT_EQ(GetUINationName(), c.nation);
  }
  graphics::DisplayState.UIType = 2;
  LoadNationFiles();
  ASSERT_NE(FindTemplate("1024_Demo dialog"), nullptr);
  ASSERT_NE(FindLook("dialog frame"), nullptr);
  ASSERT_NE(FindUISize("dlg_lt"), nullptr);
  EXPECT_EQ(*FindUISize("dlg_lt"), (TUISize{16, 16}));

  // The demo has no alien skin: the files are missing, and the game screen is
  // still told that its pictures were built for another type.
  bool marked = false;
  ToolkitHooks.templates_loaded_for_type_zero = [&] { marked = true; };
  graphics::DisplayState.UIType = 0;
  // The load fails, yet the hook has run by then, so the mark does not depend on a successful
  // read.
  EXPECT_THROW(LoadUIDlgTemplates(ToolkitState.UITemplates), foundation::EInOutError);
  EXPECT_TRUE(marked);
}

TEST_F(NationFiles, TheStartUpReadsEverythingAndTheProfilesValues) {
  {
    // These trees are closed at the end of the block, before the start-up opens the profile
    // through a tree of its own.
    foundation::TRegTree main(u"Quelmark");
    foundation::TRegTree profile(u"Quelmark\\normal\\Ace");
    profile.WriteInteger("Gamma", 12);
    profile.WriteInteger("Brightness", -3);
    profile.WriteInteger("ScreenModeMenuW", 1280);
    profile.WriteInteger("ScreenModeMenuH", 1024);
    // Only the width is stored for the video and game modes; the refused values must leave the
    // defaults of 640 x 480 and 1024 in place.
    profile.WriteInteger("ScreenModeVideoW", 0);
    profile.WriteInteger("ScreenModeGameW", 100000);
  }
  foundation::GameTables.CurrentProfile = u"Ace";
  // Starting from type 5 makes the check below meaningful: the start-up has to set type 1 itself.
  graphics::DisplayState.UIType = 5;
  InitUserInterface();
  EXPECT_EQ(graphics::DisplayState.UIType, 1);
  ASSERT_TRUE(foundation::GameTables.ProfileRegTree);
  EXPECT_EQ(foundation::GameTables.ProfileRegTree->SubPath(), u"Quelmark\\normal\\Ace");
  EXPECT_EQ(ToolkitState.Gamma, 12);
  EXPECT_EQ(ToolkitState.Brightness, -3);
  EXPECT_EQ(GetUIParameter("DemoDialog")->Entries[5], (TUIRect{244, 180, 312, 240}));
  EXPECT_EQ(GetNamedColor("Button text"), 0xF0F0FF);
  EXPECT_NE(FindTemplate("800_Demo message"), nullptr);
  EXPECT_EQ(ToolkitState.ScreenModes[1].width, 1280);
  EXPECT_EQ(ToolkitState.ScreenModes[1].height, 1024);
  EXPECT_EQ(ToolkitState.ScreenModes[2].width, 640) << "a width of 0 is refused when it is read";
  EXPECT_EQ(ToolkitState.ScreenModes[2].height, 480);
  EXPECT_EQ(ToolkitState.ScreenModes[3].width, 1024) << "so is one no screen has";
  EXPECT_EQ(ToolkitState.ScreenMode, 1);
  EXPECT_TRUE(foundation::FoundationHooks.archive_missing);

  // The switch is recognised inside a longer word and in small letters. The profile still asks for
  // 1280 x 1024, so this also shows that the command line wins over the stored mode.
  foundation::SetCommandLineArgs({"x", "littletorvalds"});
  InitScreenModes();
  EXPECT_EQ(ToolkitState.ScreenModes[1].width, 1024) << "TORV forces the 1024 x 768 menu";
  EXPECT_EQ(ToolkitState.ScreenModes[1].height, 768);
}

}  // namespace
}  // namespace toolkit
