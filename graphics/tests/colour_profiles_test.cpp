/*
 * Exercises colour profiles, small texts of conditions and operations that recolour 16-bit
 * palettes. A text is parsed into rules, the rules are placed in the shared GraphicsState, and
 * registering a palette applies whatever rules are set at that moment, so a test must set its
 * rules before it makes a palette. Loading reads the fixture's in-memory files, while saving
 * writes under a temporary program folder and the result is parsed again. Rules, palette registry
 * and pixel format are global, so the fixture puts them back after each test.
 */
#include "graphics/layers/colour_profiles.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "platform/host_paths.h"
#include "test_support//program_folder.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "test_support/memory_files.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;

namespace {

class ColourProfiles : public ::testing::Test {
 protected:
  // The expected colours assume 5-6-5 packing, so the format is forced here. Rules left by an
  // earlier test would recolour the palettes of this one.
  void SetUp() override {
    saved565_ = GraphicsState.use565;
    GraphicsState.use565 = true;
    reset_colour_profiles();
  }
  void TearDown() override {
    // Taken by reference because unregister_palette sets the pointer it is given to null.
    for (uint16_t*& p : palettes_) unregister_palette(p, true);
    reset_colour_profiles();
    reset_palette_registry();
    GraphicsState.use565 = saved565_;
  }

  // A registered palette whose entries 1..3 are the given colours.
  uint16_t* Make(int32_t kind, int32_t index, int32_t sub_index, const std::string& name,
                 std::initializer_list<RGB8> colours = {{200, 100, 40}, {16, 32, 64}, {248, 252, 248}}) {
    uint16_t* p = new_palette16();
    int i = 1;
    // Entry 0 is left alone. The default colours fit 5-6-5 exactly, so 200, 100, 40 unpacks as the
    // same numbers.
    for (const RGB8& c : colours) p[i++] = RGBTo16(c.r, c.g, c.b);
    // This also applies the current rules and fills the fog twin, so p may no longer hold the
    // colours just written.
    register_palette(p, kind, index, name, sub_index);
    palettes_.push_back(p);
    return p;
  }

  static RGB8 At(const uint16_t* p, int i) { return Unpack16(p[i]); }

  test_support::MemoryFiles files_;
  std::vector<uint16_t*> palettes_;
  bool saved565_ = false;
};

// Conditions and operations share tcolorcom. Fields a term does not use stay at their defaults,
// which lets whole lists be compared with ==.
tcolorcom Cond(uint8_t kind, int32_t first, std::string ident = {}, bool negated = false) {
  tcolorcom c;
  c.kind = kind;
  c.first = first;
  c.ident = std::move(ident);
  c.not_flag = negated;
  return c;
}

tcolorcom Op(uint8_t kind, int32_t a, int32_t b = 0, int32_t c = 0) {
  tcolorcom op;
  op.kind = kind;
  op.first = a;
  op.second = b;
  op.third = c;
  return op;
}

}  // namespace

TEST_F(ColourProfiles, GrammarReadsEveryTerm) {
  // Words before begin and after end have no effect, not even the marks among them, and stray is
  // skipped inside a rule. The second new opens a third rule that stays empty.
  const PColorRules rules = parse_color_profile(
      "ignored tokens ? ! before the start begin\n"
      "  ? type grass ? not not subtype 3 ? index -2 ? inident \"Oak tree\" ? not ident Terrain\n"
      "  ? type lava ? weird\n"
      "  ! rgb 10 20 30 ! all 50 ! hue -40 ! sat 120 ! contr 80 ! add 25 0000FF ! spin 9\n"
      "  stray\n"
      "new ! all 70 new\n"
      "end ! all 1\n",
      "colors.txt");
  ASSERT_TRUE(rules);
  ASSERT_EQ(rules->size(), 3u);
  const colorrule& r = (*rules)[0];
  // Unknown names do not stop the parse: type lava becomes a type condition with number 0, and
  // weird a term of kind 0. A doubled not still negates and does not cancel itself.
  const std::vector<tcolorcom> conditions = {
      Cond(kColorCondType, 2),          Cond(kColorCondSubtype, 3, {}, true), Cond(kColorCondIndex, -2),
      Cond(kColorCondInident, 0, "Oak tree"), Cond(kColorCondIdent, 0, "Terrain", true), Cond(kColorCondType, 0),
      Cond(0, 0)};
  EXPECT_EQ(r.conditions, conditions);
  // The colour of add is read as hexadecimal, while the other numbers are decimal. The unknown
  // spin is kept as a term of kind 0 and its 9 is dropped.
  const std::vector<tcolorcom> operations = {Op(kColorOpRgb, 10, 20, 30), Op(kColorOpAll, 50), Op(kColorOpHue, -40),
                                             Op(kColorOpSat, 120),        Op(kColorOpContr, 80),
                                             Op(kColorOpAdd, 25, 0xFF),   Op(0, 0)};
  EXPECT_EQ(r.operations, operations);
  EXPECT_EQ((*rules)[1].operations, std::vector<tcolorcom>{Op(kColorOpAll, 70)});
  EXPECT_TRUE((*rules)[2].conditions.empty() && (*rules)[2].operations.empty());
}

TEST_F(ColourProfiles, MissingFileEmptyFileAndBadNumbers) {
  // A missing file gives null, which differs from a file without begin: that one gives a list
  // holding a single empty rule.
  EXPECT_EQ(load_color_profile_file("Missions\\none\\colors.txt"), nullptr);
  files_.PutText("a.txt", "no start word here");
  const PColorRules one = load_color_profile_file("a.txt");
  ASSERT_TRUE(one);
  EXPECT_EQ(*one, colorrules(1));  // one empty rule
  files_.PutText("b.txt", "begin ! rgb 10 x 30 end");
  EXPECT_THROW(load_color_profile_file("b.txt"), foundation::EConvertError);
}

TEST_F(ColourProfiles, WriterRoundTripsThroughTheReader) {
  test_support::TempProgramFolder folder("colour_profiles_writer");
  colorrules rules(4);
  rules[0].conditions = {Cond(kColorCondType, 7), Cond(kColorCondIdent, 0, "STree: Old oak", true),
                         Cond(kColorCondSubtype, -5), Cond(kColorCondIndex, 12), Cond(kColorCondInident, 0, "box")};
  // 0x1234567 has seven hex digits, to show that the writer pads to six but never cuts.
  rules[0].operations = {Op(kColorOpRgb, 120, 80, 100), Op(kColorOpAdd, 40, 0x1234567), Op(kColorOpContr, 90)};
  rules[1].conditions = {Cond(kColorCondType, 3)};  // conditions without operations
  rules[3].operations = {Op(kColorOpAll, 60), Op(kColorOpHue, 180), Op(kColorOpSat, -1)};
  const std::string path = platform::ProgramFolderEngine() + "profile\\colors.txt";
  SaveColorProfile(&rules, path);
  const std::string text = test_support::TempProgramFolder::Read(folder.Program() / "profile" / "colors.txt");
  EXPECT_EQ(text.substr(0, 7), "begin\r\n");
  EXPECT_NE(text.find("! add 40 1234567"), std::string::npos);
  const PColorRules back = parse_color_profile(text, "colors.txt");
  ASSERT_TRUE(back);
  // The rule without operations reads back empty; the empty rule is not written.
  colorrules expected = {rules[0], colorrule{}, rules[3]};
  EXPECT_EQ(*back, expected);
  // A null list still replaces the file, with a text that reads back as one empty rule.
  SaveColorProfile(nullptr, path);
  EXPECT_EQ(*parse_color_profile(test_support::TempProgramFolder::Read(folder.Program() / "profile" / "colors.txt"), "x"),
            colorrules(1));
}

TEST_F(ColourProfiles, AFileEndingBeforeAConditionTextKeepsEveryRule) {
  // The end-of-file token was once stored as the text; written out it put a NUL
  // into colors.txt, and the next load lost that rule and every later one.
  test_support::TempProgramFolder folder("colour_profiles_eof");
  for (const char* word : {"ident", "inident"}) {
    // The input stops right after the keyword, with neither a text nor an end. The parser must
    // close the rule there and keep the condition.
    const PColorRules rules = parse_color_profile(std::string("begin ! all 50 new ! hue 10 ? ") + word, "colors.txt");
    ASSERT_EQ(rules->size(), 2u) << word;
    ASSERT_EQ((*rules)[1].conditions.size(), 1u) << word;
    EXPECT_EQ((*rules)[1].conditions[0].ident, "") << word;
    (*rules).push_back(colorrule{{}, {Op(kColorOpSat, 70)}});  // a rule after it, as the editor adds one
    const std::string path = platform::ProgramFolderEngine() + "colors.txt";
    SaveColorProfile(rules.get(), path);
    const std::string text = test_support::TempProgramFolder::Read(folder.Program() / "colors.txt");
    // The empty text must also be written so that it reads back as empty; if the following word
    // were taken for it, the comparison below would fail.
    EXPECT_EQ(text.find('\0'), std::string::npos) << word;
    EXPECT_EQ(*parse_color_profile(text, "colors.txt"), *rules) << word;
  }
}

TEST_F(ColourProfiles, IntToHex6) {
  EXPECT_EQ(IntToHex6(255), "0000FF");
  EXPECT_EQ(IntToHex6(19088743), "1234567");
  EXPECT_EQ(IntToHex6(0), "000000");
}

TEST_F(ColourProfiles, TypeConditionChoosesTheKind) {
  // Set before Make, so that registration applies it. The word grass stands for kind 2, so the
  // tree of kind 4 stays unchanged.
  GraphicsState.global_color_rules = parse_color_profile("begin ? type grass ! all 50 end", "g");
  uint16_t* grass = Make(2, 4, 1, "Grass: green (4)");
  uint16_t* tree = Make(4, 1, 3, "STree: Oak");
  EXPECT_EQ(At(grass, 1), (RGB8{96, 48, 16}));  // 200, 100, 40 halved, packed
  // 248 halves to 124, of which five bits keep 120; 252 halves to 126, of which six bits keep 124.
  EXPECT_EQ(At(grass, 3), (RGB8{120, 124, 120}));
  EXPECT_EQ(At(tree, 1), (RGB8{200, 100, 40}));
  // The fog twin follows the recoloured palette.
  const RGB8 g = At(grass, 1);
  // The twin lies 256 entries further on. From the packed 96, 48, 16, d is 640 div 30 = 21, which
  // makes the twin 45, 33, 25 before packing.
  const int d = (4 * g.r + 5 * g.g + g.b) / 30;
  EXPECT_EQ(grass[257], RGBTo16(static_cast<uint8_t>(d + g.r / 4), static_cast<uint8_t>(d + g.g / 4),
                                static_cast<uint8_t>(d + g.b / 4)));
}

TEST_F(ColourProfiles, ConditionsTestKindIndexSubIndexAndName) {
  struct Case {
    const char* condition;
    bool matches_terrain;  // kind 1, index 5, sub-index 9, "Terrain"
    bool matches_box;      // kind 10, index 1, sub-index 2, "box2"
  };
  // The profile word subtype tests the index given to Make, and the word index tests the
  // sub-index: subtype 5 picks the terrain, index 2 the box. ident needs the whole name in the
  // same case, inident only a part of it. Conditions in one rule must all hold. An unknown
  // condition counts as true, so its negation matches nothing.
  const Case cases[] = {
      {"? not ident Terrain", false, true},  {"? ident Terrain", true, false},  {"? subtype 5", true, false},
      {"? index 2", false, true},            {"? inident ox", false, true},     {"? inident errain", true, false},
      {"? ident terrain", false, false},     {"? weird", true, true},           {"? not weird", false, false},
      {"? type crate ? index 2", false, true}, {"? not not type terrain", false, true},
  };
  for (const Case& c : cases) {
    GraphicsState.global_color_rules = parse_color_profile(std::string("begin ") + c.condition + " ! all 0 end", "c");
    uint16_t* terrain = Make(1, 5, 9, "Terrain");
    uint16_t* box = Make(10, 1, 2, "box2");
    EXPECT_EQ(At(terrain, 1).r == 0, c.matches_terrain) << c.condition;
    EXPECT_EQ(At(box, 1).r == 0, c.matches_box) << c.condition;
  }
}

TEST_F(ColourProfiles, Operations) {
  struct Case {
    const char* operations;
    RGB8 in;
    RGB8 out;  // as unpacked from 5-6-5
  };
  // In the hue 120 row, red 255 is stored as 248, which is value 97 percent; that gives 247, and
  // six bits of green keep 244. Hue wraps, so -480 acts as 240, which is blue. Saturation below 0
  // is held at 0. contr 200 doubles the distance from the middle of the range: 100 goes to 72 and
  // 40 falls below 0, where it is held. The colour of add has red in its low byte, so FF0000 is
  // blue, and half of it takes 40 to 147, stored as 144.
  const Case cases[] = {
      {"! rgb 50 100 200", {200, 100, 40}, {96, 100, 80}},
      // Reals above 255 are reduced modulo 256 before the contrast: 400 -> 144.
      {"! rgb 200 100 100 ! contr 100", {200, 100, 40}, {144, 100, 40}},
      {"! contr 200", {200, 100, 40}, {255 & ~7, 72, 0}},
      {"! hue 120", {255, 0, 0}, {0, 244, 0}},  // value 97 of 248: 247
      {"! hue -480", {255, 0, 0}, {0, 0, 240}},
      {"! sat 0", {200, 100, 40}, {192, 196, 192}},  // value 78: 199
      {"! sat -5", {200, 100, 40}, {192, 196, 192}},
      {"! add 100 0000FF", {16, 200, 64}, {248, 0, 0}},
      {"! add 50 FF0000", {200, 100, 40}, {96, 48, 144}},
      {"! spin 3", {200, 100, 40}, {200, 100, 40}},
  };
  for (const Case& c : cases) {
    GraphicsState.global_color_rules = parse_color_profile(std::string("begin ") + c.operations + " end", "o");
    uint16_t* p = Make(6, 1, 1, "human", {c.in});
    const RGB8 expected{static_cast<uint8_t>(c.out.r & ~7), static_cast<uint8_t>(c.out.g & ~3),
                        static_cast<uint8_t>(c.out.b & ~7)};
    EXPECT_EQ(At(p, 1), expected) << c.operations;
  }
}

TEST_F(ColourProfiles, ReapplyingStartsFromTheRegisteredColours) {
  GraphicsState.global_color_rules = parse_color_profile("begin ! all 50 ! rgb 120 100 100 end", "g");
  GraphicsState.mission_color_rules = parse_color_profile("begin ? type human ! hue 30 end", "m");
  uint16_t* p = Make(6, 1, 1, "human");
  // Working on already changed colours would show up here, since all 50 would take 200 to 100 and
  // then to 50.
  const std::vector<uint16_t> once(p, p + kPaletteEntries);
  reapply_colour_profiles(0);
  reapply_all_colour_profiles();
  EXPECT_EQ(std::vector<uint16_t>(p, p + kPaletteEntries), once);
  // Without profiles a re-application restores the registered colours.
  reset_colour_profiles();
  reapply_colour_profiles(0);
  EXPECT_EQ(At(p, 1), (RGB8{200, 100, 40}));
}

TEST_F(ColourProfiles, ProfilesAreCachedUntilTheGlobalProfileIsReloaded) {
  files_.PutText(std::string(kGlobalColorProfile), "begin ! all 50 end");
  files_.PutText("Missions\\m1\\colors.txt", "begin ! all 25 end");
  files_.PutText("Missions\\m2\\colors.txt", "begin ! all 75 end");
  // The first flag reloads the global profile, which also empties the cache of mission profiles;
  // the second keeps the current mission rules instead of loading the named ones.
  load_color_profiles("Missions\\m1\\colors.txt", true, false);
  ASSERT_TRUE(GraphicsState.global_color_rules && GraphicsState.mission_color_rules);
  EXPECT_EQ((*GraphicsState.mission_color_rules)[0].operations[0].first, 25);
  cache_color_profile("Missions\\m2\\colors.txt");
  EXPECT_EQ((*GraphicsState.mission_color_rules)[0].operations[0].first, 25);  // kept
  files_.PutText("Missions\\m2\\colors.txt", "begin ! all 10 end");
  load_color_profiles("Missions\\m2\\colors.txt", false, false);
  EXPECT_EQ((*GraphicsState.mission_color_rules)[0].operations[0].first, 75);  // from the cache
  EXPECT_EQ(files_.Reads("Missions\\m2\\colors.txt"), 1);
  const PColorRules held = GraphicsState.mission_color_rules;
  load_color_profiles("Missions\\m2\\colors.txt", true, true);  // drops the cache, keeps the mission rules
  EXPECT_EQ(GraphicsState.mission_color_rules, held);
  EXPECT_EQ((*held)[0].operations[0].first, 75);
  load_color_profiles("Missions\\m2\\colors.txt", false, false);
  EXPECT_EQ((*GraphicsState.mission_color_rules)[0].operations[0].first, 10);
  // A mission without a profile clears the mission rules, so those of the previous mission do not
  // linger.
  load_color_profiles("Missions\\gone\\colors.txt", false, false);
  EXPECT_EQ(GraphicsState.mission_color_rules, nullptr);
  free_global_color_rules();
  EXPECT_EQ(GraphicsState.global_color_rules, nullptr);
}

TEST_F(ColourProfiles, CopiesAndTermEditing) {
  PColorRules rules = parse_color_profile("begin ? type tree ! all 20 ! hue 10 end", "r");
  PColorRules copy = copy_color_rules(rules);
  EXPECT_EQ(*copy, *rules);
  EXPECT_NE(copy, rules);
  tcolorcom_swap((*copy)[0].operations[0], (*copy)[0].operations[1]);
  EXPECT_EQ((*copy)[0].operations[0], Op(kColorOpHue, 10));
  EXPECT_EQ((*rules)[0].operations[0], Op(kColorOpAll, 20));
  // The source comes first and the destination second. As both lists hold the same type, a
  // condition can overwrite an operation.
  tcolorcom_copy((*rules)[0].conditions[0], (*copy)[0].operations[1]);
  EXPECT_EQ((*copy)[0].operations[1], Cond(kColorCondType, 3));
  free_color_rules(copy);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(copy_color_rules(nullptr), nullptr);
}

TEST_F(ColourProfiles, MissionProfileIsSavedUnderTheProgramFolder) {
  test_support::TempProgramFolder folder("colour_profiles_mission");
  save_mission_color_profile("m7");  // no mission rules: nothing
  EXPECT_FALSE(std::filesystem::exists(folder.Program() / "Missions" / "m7" / "colors.txt"));
  GraphicsState.mission_color_rules = parse_color_profile("begin ? type boulder ! all 80 end", "m");
  save_mission_color_profile("m7");
  const std::string text = test_support::TempProgramFolder::Read(folder.Program() / "Missions" / "m7" / "colors.txt");
  EXPECT_EQ(*parse_color_profile(text, "back"), *GraphicsState.mission_color_rules);
  // The mission name has to be a single folder name, so a backslash is refused with or without the
  // dots.
  EXPECT_THROW(save_mission_color_profile("..\\escape"), foundation::EBadName);
  EXPECT_THROW(save_mission_color_profile("a\\b"), foundation::EBadName);
}
