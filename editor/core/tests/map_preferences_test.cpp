// The map preferences: the lists, the author, the fog buttons, and what accept
// stores or refuses, read back from the engine's records.
#include "editor/core/map_preferences.h"

#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "map/drawers/birds.h"
#include "editor/core/ground_animations.h"
#include "map/model/map_grid.h"
#include "map/view/anim_ground.h"
#include "map/view/view_frame.h"
#include "session/main_definitions_section.h"
#include "session/mission_folders.h"

namespace editor {
namespace {

// Accepting preferences writes into engine records that outlive a test, so the fixture clears them
// on both sides: the mission folders before and after, the rest only after. A new field stored by
// accept needs its reset in TearDown too, or its value leaks into the next test.
class MapPreferences : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetEngineParts({"mission folders"}); }
  void TearDown() override {
    engine::ResetEngineParts({"mission folders"});
    foundation::GameTables.PlayerSide = 0;
    session::ResetMapSettings();
    // Back to the identity order, slot n holding side n, which the accept test relies on when it
    // expects fog_slots[5] to be 5.
    map::MapModel.FogSides = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  }
};

TEST_F(MapPreferences, ListsAuthorAndFogButtons) {
  const std::vector<std::string> numbers = MissionNumberItems();
  // Index and mission number agree at 1 and 15 but part at 16, where the text is "alt. 12". The
  // index is what gets stored, so the order of the list must not change.
  ASSERT_EQ(numbers.size(), 21u);
  EXPECT_EQ(numbers[0], "Unsorted");
  EXPECT_EQ(numbers[1], "Mission 01");
  EXPECT_EQ(numbers[15], "Mission 15");
  EXPECT_EQ(numbers[16], "Mission alt. 12");
  // Two indexes share one text, so an index cannot be found again from its text.
  EXPECT_EQ(numbers[20], numbers[19]) << "index 20 repeats index 19";
  EXPECT_EQ(CampaignItems().size(), 5u);
  // The placeholder is for display alone: it stands for an empty author and is turned back into
  // one before storing.
  EXPECT_EQ(AuthorShown(""), "(autor)");
  EXPECT_EQ(AuthorStored("(autor)"), "");
  EXPECT_EQ(AuthorStored("Ann"), "Ann");
  int32_t slot = 3;
  // From 3 the clicks give 4, 5, 6, 7, 8, 1, 2, 3. Slot 0 is not part of the cycle, which is why 8
  // goes on to 1.
  for (int i = 0; i < 8; ++i) slot = NextFogSlot(slot);
  EXPECT_EQ(slot, 3) << "eight clicks come back to the first slot";
  EXPECT_EQ(NextFogSlot(8), 1);
}

TEST_F(MapPreferences, AcceptStoresEverythingOrRefusesWithNothingStored) {
  // The fog choice is handed in by the caller and comes back unchanged, so the read at the end has
  // to pass it again.
  TMapPreferences p = ReadMapPreferences(2);
  EXPECT_EQ(p.fog_choice, 2);
  EXPECT_EQ(p.fog_slots[5], 5);
  p.working_files = true;
  p.input_file = "in";
  p.author = "Someone";
  // Working files are on but only the input name is filled in; both names are needed.
  EXPECT_EQ(StoreMapPreferences(p),
            "Please insert working filenames or disable theirs using in bottom of page Description");
  // The author was already set in p, so an empty record here shows that the checks run before the
  // first write.
  EXPECT_TRUE(session::MissionFolders.author.empty()) << "nothing is stored";
  p.output_file = "out";
  // With the output name given, the bird count is the one thing left to refuse: 51 is one above
  // the limit.
  p.eagles = 51;
  EXPECT_FALSE(StoreMapPreferences(p).empty()) << "more than 50 birds";
  // The same p is corrected and used again. The values differ from one another where they could be
  // mixed up, so a field stored in the wrong place shows in the read-back.
  p.eagles = 7;
  p.player_side = 3;
  p.campaign = 2;
  p.mission_number = 20;
  p.fog_slots[2] = 6;
  p.waves = 4;
  p.water_colour = 0x102030;
  p.mouse_texts = true;
  EXPECT_EQ(StoreMapPreferences(p), "");
  const TMapPreferences back = ReadMapPreferences(p.fog_choice);
  EXPECT_EQ(back.author, "Someone");
  EXPECT_EQ(back.player_side, 3);
  EXPECT_EQ(back.campaign, 2);
  EXPECT_EQ(back.mission_number, 20);
  EXPECT_EQ(back.fog_slots[2], 6);
  EXPECT_EQ(back.eagles, 7);
  EXPECT_EQ(back.waves, 4);
  EXPECT_EQ(back.water_colour, 0x102030);
  EXPECT_TRUE(back.mouse_texts);
  EXPECT_TRUE(back.working_files);
  EXPECT_EQ(back.input_file + back.output_file, "inout");
  EXPECT_FALSE(session::MissionFolders.standalone);
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

// The first character of a line tells its use: @ the name, % the briefing, & the coordinates.
// Lines with $ or without a mark add nothing here.
TEST(MissionHeadings, TheTextLinesNameTheMissionItsBriefingAndCoordinates) {
  const TMissionHeadings none = MissionHeadings({u"$ DScout", u"  Scout here."});
  EXPECT_EQ(none.name, u"Unnamed");
  EXPECT_EQ(none.briefing, u"No briefing");
  EXPECT_EQ(none.coordinates, u"");
  // The second @ line loses to the first, while the % lines are joined across the $ line between
  // them, each ending in a line break. The bare % at the end adds no empty line.
  const TMissionHeadings h =
      MissionHeadings({u"@ Valley", u"% Take the ford.", u"$ DScout", u"% Hold it.", u"& 12,40", u"@ Later", u"%"});
  EXPECT_EQ(h.name, u"Valley") << "the first name line";
  EXPECT_EQ(h.briefing, u"Take the ford.\nHold it.\n") << "every briefing line, the marks dropped";
  EXPECT_EQ(h.coordinates, u"12,40");
}

// The slots live in the global view data, so they are freed after each test; otherwise the next
// one would not start at slot 0.
class GroundAnimations : public ::testing::Test {
 protected:
  void TearDown() override { map::FreeAllAnimGround(); }
};

TEST_F(GroundAnimations, NewTakesTheLowestEmptySlotUpToNine) {
  for (int32_t slot = 0; slot < map::kAnimGroundSlots; ++slot) EXPECT_EQ(NewGroundAnimation(), slot);
  // With slots 0 to 8 taken the answer is -1, which must be checked before it is used as an index.
  EXPECT_EQ(NewGroundAnimation(), -1) << "too many!";
  // Deleting leaves a hole and the other animations keep their numbers; the next new one fills the
  // hole.
  DeleteGroundAnimation(3);
  EXPECT_EQ(UsedGroundAnimationSlots(), (std::vector<int32_t>{0, 1, 2, 4, 5, 6, 7, 8}));
  EXPECT_EQ(NewGroundAnimation(), 3);
}

TEST_F(GroundAnimations, ThePageShowsThePlaceFromTheMapsOuterCorner) {
  const int32_t slot = NewGroundAnimation();
  TGroundAnimationShown shown = ShownGroundAnimation(slot);
  EXPECT_EQ(shown.frames, 0);
  EXPECT_EQ(shown.file, "no file") << "no frames: no file at 0, 0";
  // The page's numbers are larger than the stored ones by 56 in x and 96 in y: 156 is kept as 100,
  // and 100 as 4. Reading adds the same amounts back.
  SetGroundAnimationPlace(slot, 156, 100);
  EXPECT_EQ(map::MapViewData.AnimGround[static_cast<size_t>(slot)]->x, 100);
  EXPECT_EQ(map::MapViewData.AnimGround[static_cast<size_t>(slot)]->y, 4);
  // 40 is cut down to the size of a series without an error.
  SetGroundAnimationFrames(slot, 40);
  shown = ShownGroundAnimation(slot);
  EXPECT_EQ(shown.frames, map::kAnimGroundFrames) << "no more frames than a series holds";
  EXPECT_EQ(shown.x, 156);
  EXPECT_EQ(shown.y, 100);
  EXPECT_EQ(ShownGroundAnimation(8).file, "no file") << "an empty slot";
}

}  // namespace
}  // namespace editor
