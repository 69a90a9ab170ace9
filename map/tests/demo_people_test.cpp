// People of the demo definitions, created and placed by the world's own
// routines, drawn with the demo program folder's pictures: the sets their
// classes name load, and a soldier, a walking engineer and the marsh creature
// register the right frames of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/sets/side_palettes.h"
#include "tools/demo_scene.h"
#include "map/drawers/person_drawer.h"
#include "map/model/hex_geometry.h"
#include "map/tests/demo_folder_support.h"
#include "map/tests/map_view_test_support.h"
#include "map/tests/registered_pictures.h"
#include "map/view/picture_registration.h"
#include "session/game_init.h"
#include "simulation/definitions/def_people.h"
#include "simulation/human_attributes.h"
#include "simulation/object_creation.h"
#include "simulation/task_services.h"
#include "simulation/objects/world_links.h"
#include "tools/demo_people_pictures.h"
#include "simulation/definitions/definitions.h"

namespace map {
namespace {

using simulation::TQMHuman;

using testing::Pic;

class DemoPeople : public testing::MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    ASSERT_TRUE(testing::OpenDemoMap()) << "no demo program folder " << QUEL_DEMO_DIR;
    session::game_init();
    engine::ResetEngineParts({"world objects"});
    graphics::load_misc_sets();
  }
  void TearDown() override {
    demo::ReleaseObjectPalettes();
    engine::ResetEngineParts({"world objects"});
    simulation::reset_world_links();
    testing::CloseDemoMap();
    MapViewTest::TearDown();
  }

  // A person made by the world's create routine, placed on the demo map, with the
  // pictures and palettes the creation prepares for it.
  static TQMHuman* Create(int32_t human_class, int32_t nation, int32_t x, int32_t y, int32_t dir) {
    simulation::thumancreate r;
    r.head = {0, true, "", x, y, dir, 1, nation, 1000};
    r.class_ = static_cast<uint8_t>(human_class);
    TQMHuman* p = simulation::create_human(r, false);
    if (p == nullptr) return nullptr;
    // The face portrait (the game screens') gives a person its colour code, whose
    // digit is the head number; here the code one would give.
    p->color_code = "4ab";
    p->color_digit = 4;
    graphics::priprav_grafiku_cloveka(p);
    graphics::priprav_paletu_pro_cloveka(p);
    // The movement set-up of a standing person: both screen points on its hex.
    const TPoint at = hex2pixel(p->x, p->y);
    p->from_px = p->to_px = at.x;
    p->from_py = p->to_py = at.y;
    p->from_dir = p->to_dir = p->dir;
    return p;
  }
  static std::vector<Pic> Draw(TQMHuman* p) {
    TRegPic list(p, "clovek ");
    DrawPersonClass(p, &list);
    return testing::Pictures(list);
  }
};

TEST_F(DemoPeople, TheDemoClassesNameSetsThatHoldTheirFrames) {
  for (int32_t c = 1; c <= simulation::Definitions.def_max_classes; ++c) {
    const simulation::tdefclass& def = simulation::Definitions.def_people.classes[static_cast<size_t>(c)];
    for (int32_t n = 0; n <= 3; ++n) {
      for (int32_t s = 1; s <= 2; ++s) {
        const std::string& name = def.symbols[static_cast<size_t>(n)][static_cast<size_t>(s)];
        if (name.empty()) continue;
        graphics::TPicSet body("people\\" + name + ".gmz", false, "");
        ASSERT_TRUE(body.loaded) << name;
        EXPECT_EQ(body.Count(), 6 * def.anim_count) << name;
        graphics::TPicSet fall("people\\" + name + "-fal.gmz", false, "");
        EXPECT_EQ(fall.Count(), 72) << name;
      }
    }
  }
  EXPECT_EQ(simulation::Definitions.def_people.classes[1].anim_count, demo::kSoldierFrames);
  EXPECT_EQ(simulation::Definitions.def_people.classes[12].anim_count, demo::kCreatureFrames);
}

TEST_F(DemoPeople, ASoldierStandsWithItsHeadOnItsMarker) {
  TQMHuman* soldier = Create(1, 1, 20, 20, 2);
  ASSERT_NE(soldier, nullptr);
  ASSERT_EQ(soldier->placed, 1);
  const std::vector<Pic> pics = Draw(soldier);
  const TPoint at = hex2pixel(20, 20);
  const std::string body = "people\\" + simulation::Definitions.def_people.classes[1].symbols[1][soldier->sex];
  const int32_t frame = 1 + demo::kSoldierFrames * 2;
  const std::string head =
      std::string(soldier->sex == 1 ? "people\\m-" : "people\\w-") + std::to_string(soldier->color_digit) + "head.gmz";
  // The demo figures carry their head 21 pixels above the feet at height 20.
  const std::vector<Pic> expected{
      {body + ".gms", frame, at.x, at.y, 32, nullptr},
      {body + ".gmz", frame, at.x, at.y, 32, soldier->body_palette},
      {head, (6 * 2 + 36) % 36 + 1, at.x, at.y - 21, 32 + 20, soldier->head_palette},
  };
  EXPECT_EQ(pics, expected);
  EXPECT_NE(soldier->body_palette, nullptr);
  EXPECT_NE(soldier->head_palette, nullptr);

  // Aiming straight along its heading: the aiming frame of offset 3 and a flash
  // of the rifle's fire set at the shot marker (the rifle's flash type shows on
  // every other pair of frames).
  graphics::load_fires();
  soldier->attack_flag = true;
  soldier->turret_dir = 6 * 2;
  soldier->attack_a = 5;
  MapViewData.MapViewState.view_frame_counter = 2;
  const std::vector<Pic> aiming = Draw(soldier);
  ASSERT_EQ(aiming.size(), 4u);
  EXPECT_EQ(aiming[1].frame, 25 + 3 + 1 + demo::kSoldierFrames * 2);
  EXPECT_EQ(aiming[3].set, "efects\\fires\\rifle_flash.gmz");
  EXPECT_EQ(aiming[3].frame, 6 * 2 + 1);
  EXPECT_EQ(aiming[3].x, soldier->missile_x);
}

TEST_F(DemoPeople, AWalkingEngineerAndTheCreature) {
  TQMHuman* engineer = Create(2, 2, 22, 22, 1);
  ASSERT_NE(engineer, nullptr);
  engineer->activity = 2;
  engineer->faze = 5;
  engineer->activity_duration = 8;
  engineer->anim_legs = false;  // the first half of the walk (the record starts with it set)
  const TPoint from = hex2pixel(22, 22), to = hex2pixel(23, 22);
  engineer->to_px = to.x;
  engineer->to_py = to.y;
  std::vector<Pic> pics = Draw(engineer);
  ASSERT_GE(pics.size(), 2u);
  EXPECT_EQ(pics[1].frame, 8 + 8 * 4 / 8 + 1 + demo::kWorkerFrames * 1);
  EXPECT_EQ(pics[1].x, from.x + (to.x - from.x) * 5 / 8);

  TQMHuman* strider = Create(12, 0, 25, 18, 4);
  ASSERT_NE(strider, nullptr);
  pics = Draw(strider);
  ASSERT_EQ(pics.size(), 2u);  // no head: the class has none
  EXPECT_EQ(pics[1].set, "people\\strider.gmz");
  EXPECT_EQ(pics[1].frame, 1 + demo::kCreatureFrames * 4);
}

// The world's class change and taming reach the pictures through the drawers'
// module start: a soldier made an engineer wears the engineer's palettes, and a
// tamed tiger's body takes its tamer's side colour.
TEST_F(DemoPeople, ANewClassBringsItsPicturesAndATamedTigerItsTamersColour) {
  engine::StartEngineModule("map drawers");
  TQMHuman* soldier = Create(1, 1, 20, 20, 2);
  TQMHuman* engineer = Create(2, 1, 24, 20, 2);
  ASSERT_TRUE(soldier && engineer && soldier->body_palette && engineer->body_palette);
  // The palettes are made anew: colours changed since the soldier's were made show.
  soldier->color1 = engineer->color1 = static_cast<int32_t>(graphics::MakeRGB(10, 200, 30));
  engineer->color2 = soldier->color2;
  graphics::priprav_paletu_pro_cloveka(engineer);
  const auto same = [](const uint16_t* a, const uint16_t* b) { return std::equal(a, a + 512, b); };
  ASSERT_FALSE(same(soldier->body_palette, engineer->body_palette));
  simulation::SetHumanClass(soldier, 2);
  ASSERT_NE(soldier->body_palette, nullptr);
  EXPECT_TRUE(same(soldier->body_palette, engineer->body_palette));
  EXPECT_TRUE(same(soldier->fall_palette, engineer->fall_palette));

  TQMHuman* tamer = Create(2, 1, 26, 20, 2);
  tamer->side = 3;
  soldier->class_ = simulation::kClassTiger;
  soldier->tamer = tamer;
  std::vector<uint16_t> expected(soldier->body_palette, soldier->body_palette + 512);
  graphics::PaintRun(expected.data(), 1, graphics::SideColour(3));
  ASSERT_FALSE(same(soldier->body_palette, expected.data()));
  simulation::UpdateHumanStats(soldier);
  EXPECT_TRUE(same(soldier->body_palette, expected.data()));
  soldier->class_ = 2;
  engine::EndEngineModule("map drawers");
}

}  // namespace
}  // namespace map
