// The object layer: the order of the draw list, which rectangles are repainted,
// and what releasing a thing's lists repaints.
#include <gtest/gtest.h>

#include "graphics/layers/layers.h"
#include "map/tests/map_view_test_support.h"
#include "session/local/view_state.h"
#include "foundation/game_tables.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"

namespace map {
namespace {

constexpr uint16_t kGroundColour = 0x0421;
// Fills the layer before painting, so a pixel that still has it was not touched. Ground that was
// repainted shows kGroundColour instead, and the tests rely on the two being different.
constexpr uint16_t kSentinel = 0xF00F;

// The tests register lists, repaint, and read single pixels back. Each list is held by its own
// pointer, so the addresses given to the draw list stay valid while the vector grows.
class ObjectLayer : public testing::MapViewTest {
 protected:
  // The view starts at (100, 50), away from the origin, so mixing up map and layer coordinates
  // would show. The sentinel goes in after the layer exists and before anything is registered.
  void SetUp() override {
    MapViewTest::SetUp();
    SetView(100, 50, 320, 200);
    InitGround();
    graphics::clear_layer(MapViewData.GroundLayer, kGroundColour);
    CreateObjLayer();
    graphics::clear_layer(GetObjLayer(), kSentinel);
    StartObjectRegistration();
  }
  // A list at map pixel (x, bottom) with a solid picture of palette index n.
  TRegPic* List(int32_t x, int32_t bottom, int n, uint8_t changed, int32_t depth = 40) {
    lists.push_back(std::make_unique<TRegPic>(nullptr, "l"));
    TRegPic* list = lists.back().get();
    // The pictures are 10 x 10 and stand on their bottom line: a list at (120, 100) covers x 120
    // to 129 and y 90 to 99.
    list->RegisterPicture(x, bottom, depth, z.get(), n, palette.data());
    list->changed = changed;
    return list;
  }
  // Takes map pixels and subtracts the view's corner; the point must lie inside the view, as
  // nothing checks it.
  uint16_t At(int32_t map_x, int32_t map_y) const {
    return GetObjLayer()->Row(map_y - foundation::GameTables.MapView.y)[map_x - foundation::GameTables.MapView.x];
  }
  std::unique_ptr<graphics::TPicSet> z = testing::SolidSet('Z', 4, 10, 10, "z");
  std::vector<uint16_t> palette = testing::TestPalette();
  std::vector<std::unique_ptr<TRegPic>> lists;
};

TEST_F(ObjectLayer, TheDrawListIsOrderedByBottomThenByRegistration) {
  TRegPic* low = List(150, 200, 1, 1);
  TRegPic* high = List(160, 120, 1, 1);
  TRegPic* same_a = List(170, 150, 1, 1);
  TRegPic* same_b = List(180, 150, 1, 1);
  for (TRegPic* l : {low, high, same_a, same_b}) objdraw2_reg_rp(l, kDrawUnits);
  ASSERT_EQ(DrawListCount(), 4);
  EXPECT_EQ(DrawListEntry(0).list, high);
  EXPECT_EQ(DrawListEntry(1).list, same_a);
  EXPECT_EQ(DrawListEntry(2).list, same_b);
  EXPECT_EQ(DrawListEntry(3).list, low);
  // The key is the negated bottom, so the list with bottom 200 has -200 and comes last, while the
  // two with bottom 150 keep the order they were registered in.
  EXPECT_EQ(DrawListEntry(3).key, -200);
  // Unsorted registrations are appended.
  SetDrawListSorting(false);
  TRegPic* late = List(190, 60, 1, 1);
  objdraw2_reg_rp(late, kDrawEnvironment);
  // With its bottom at 60 this list would come first if it were sorted.
  EXPECT_EQ(DrawListEntry(4).list, late);
}

TEST_F(ObjectLayer, EmptyOrOffViewListsAreNotAdded) {
  TRegPic empty(nullptr, "e");
  objdraw2_reg_rp(&empty, kDrawUnits);
  // The view covers x 100 to 419 and y 50 to 249, so this list is outside it. Although marked as
  // changed, it adds no dirty rectangle either.
  objdraw2_reg_rp(List(1000, 1000, 1, 1), kDrawUnits);
  EXPECT_EQ(DrawListCount(), 0);
  EXPECT_EQ(graphics::rectman_or_rect_count(), 0);
}

TEST_F(ObjectLayer, OnlyDirtyRectanglesAreRepainted) {
  TRegPic* moved = List(120, 100, 1, 1);
  TRegPic* still = List(300, 100, 2, 0);
  objdraw2_reg_rp(moved, kDrawUnits);
  objdraw2_reg_rp(still, kDrawUnits);
  EXPECT_EQ(DrawListCount(), 2);
  // Both lists have bottom 100, so the one registered second is entry 1.
  EXPECT_EQ(DrawListEntry(1).unchanged, 1);
  RepaintObjLayer();
  EXPECT_EQ(RepaintedRectCount(), 1);
  EXPECT_EQ(At(125, 95), palette[1]);
  EXPECT_EQ(At(305, 95), kSentinel);  // unchanged and outside every dirty rectangle
  EXPECT_EQ(At(150, 150), kSentinel);
  // A dirty rectangle over part of the unchanged list repaints that part: ground
  // first, the picture over it.
  graphics::rectman_add_or_rect(TRect{295, 80, 305, 100});
  RepaintObjLayer();
  // The rectangle reaches from x 295 to 304 and the picture starts at 300. So 301 shows the
  // picture and 298 bare ground, while 306 belongs to the picture but lies outside the rectangle
  // and keeps the sentinel.
  EXPECT_EQ(At(301, 95), palette[2]);
  EXPECT_EQ(At(298, 85), kGroundColour);
  EXPECT_EQ(At(306, 95), kSentinel);
}

TEST_F(ObjectLayer, DepthDecidesWhatIsInFront) {
  // The nearer picture (greater depth) wins wherever both cover a pixel, whichever
  // is painted first.
  objdraw2_reg_rp(List(150, 100, 1, 1, 60), kDrawUnits);
  // This list has the lower bottom and so comes later in the draw order, yet it loses the overlap,
  // x 155 to 159 and y 94 to 99, to the greater depth of the first.
  objdraw2_reg_rp(List(155, 104, 2, 1, 40), kDrawUnits);
  RepaintObjLayer();
  EXPECT_EQ(At(157, 97), palette[1]);
  EXPECT_EQ(At(162, 102), palette[2]);
}

TEST_F(ObjectLayer, HiddenCorpsesStillMakeTheirAreaDirty) {
  MapViewData.EffectOptions[kEO_ColdMeats] = 0;
  SetDrawListSorting(false);
  objdraw2_reg_rp(List(150, 100, 3, 1), kDrawCorpses);
  RepaintObjLayer();
  // The hidden corpse is not painted, but its area is still refreshed, which removes a body that
  // was visible before the option was switched off.
  EXPECT_EQ(RepaintedRectCount(), 1);
  EXPECT_EQ(At(155, 95), kGroundColour);
  MapViewData.EffectOptions[kEO_ColdMeats] = 1;
  graphics::rectman_add_or_rect(TRect{150, 90, 160, 100});
  // The list is still registered from before, so a new dirty rectangle is enough to bring the
  // corpse up.
  RepaintObjLayer();
  EXPECT_EQ(At(155, 95), palette[3]);
}

TEST_F(ObjectLayer, AListThatIsNotDrawnLeavesTheGround) {
  TRegPic* invisible = List(150, 100, 1, 1);
  // In this mode the list paints nothing, but being marked as changed it still has its rectangle
  // repainted from the ground.
  invisible->outline_mode = 4;
  objdraw2_reg_rp(invisible, kDrawUnits);
  RepaintObjLayer();
  EXPECT_EQ(At(155, 95), kGroundColour);
}

TEST_F(ObjectLayer, ReleasingAnObjectRepaintsBothPlaces) {
  simulation::PQMUnit unit = simulation::new_object_record(simulation::kKindPerson);
  // Two rounds fill both lists of the pair, one with the picture at x 120 and the other with the
  // one at 200.
  for (const int32_t x : {120, 200}) {
    RegPicBegin(unit->regpic1, unit->regpic2, unit, "clovek ", 0, 1, 0, 1, 0)
        ->RegisterPicture(x, 100, 40, z.get(), 1, palette.data());
    RegPicFinish(unit->regpic1, unit->regpic2, false);
  }
  obj_draw_jednotka_opustila_mapu(unit);
  TRect r;
  ASSERT_TRUE(graphics::rectman_get_or_rect(r));
  // One rectangle encloses both places: x from 120 to 200 + 10 = 210, y from 100 - 10 = 90 to 100.
  EXPECT_EQ(r, (TRect{120, 90, 210, 100}));
  EXPECT_EQ(unit->regpic1, nullptr);
  EXPECT_EQ(unit->regpic2, nullptr);
  simulation::free_object_record(unit);
}

// Things leave the map whether or not they were ever drawn, so a release has to cope with missing
// lists and even a null element, without marking anything dirty.
TEST_F(ObjectLayer, ReleasingThingsThatWereNeverDrawnReleasesNothing) {
  const size_t live = LiveRegPicCount();
  ReleaseFlagPictures(3);
  ReleaseFlagPictures(99);
  simulation::TCorpse corpse;
  ReleaseCorpsePictures(&corpse);
  simulation::tenvelement element;
  obj_draw_env_left_map(&element);
  obj_draw_env_left_map(nullptr);
  simulation::PQMUnit unit = simulation::new_object_record(simulation::kKindVehicle);
  obj_draw_jednotka_opustila_mapu(unit);
  simulation::free_object_record(unit);
  EXPECT_EQ(graphics::rectman_or_rect_count(), 0);
  EXPECT_EQ(LiveRegPicCount(), live);
  // Made by the layer, a flag's pair is released whole.
  FlagPictures(3);
  EXPECT_EQ(LiveRegPicCount(), live + 2);
  ReleaseFlagPictures(3);
  EXPECT_EQ(LiveRegPicCount(), live);
  MakeEnvPictures(&element);
  EXPECT_EQ(LiveRegPicCount(), live + 2);
  obj_draw_env_left_map(&element);
  EXPECT_EQ(LiveRegPicCount(), live);
  // The pointer is cleared along with the release, so the element can be released again or given
  // new lists.
  EXPECT_EQ(element.regpic1, nullptr);
}

TEST_F(ObjectLayer, FogModesFollowTheViewingSide) {
  simulation::PQMUnit unit = simulation::new_object_record(simulation::kKindBuilding);
  session::LocalSession.ViewingSide = 2;
  // A building the viewing side has not seen gets mode 2. Its own seen entry or SeeAll brings that
  // down to 0, each without the other.
  EXPECT_EQ(ObjFogMode(unit), 2);
  unit->seen[2] = 1;
  EXPECT_EQ(ObjFogMode(unit), 0);
  unit->seen[2] = 0;
  MapViewData.SeeAll = 1;
  EXPECT_EQ(ObjFogMode(unit), 0);
  // The session outlives this test, so the side is put back to 0 for the tests that follow.
  session::LocalSession.ViewingSide = 0;
  simulation::free_object_record(unit);
}

}  // namespace
}  // namespace map
