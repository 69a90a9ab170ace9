// The people and animal drawer: which frames a person, an animal and a mount
// show for their activity, heading and progress, the flashes, the placeholder,
// the markers, and people the drawer must refuse. The picture sets are made by
// the picture writer with one-pixel frames whose markers are known.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/pictures/picture_sets.h"
#include "graphics/pictures/picture_writer.h"
#include "foundation/random_streams.h"
#include "map/drawers/animal_drawer.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/object_drawing.h"
#include "map/drawers/person_drawer.h"
#include "map/drawers/person_frames.h"
#include "map/view/ground_layer.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/tests/map_view_test_support.h"
#include "map/tests/registered_pictures.h"
#include "map/view/map_view.h"
#include "map/view/picture_registration.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/movement_setup.h"
#include "simulation/objects/object_table.h"
#include "foundation/game_tables.h"
#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"

namespace map {
namespace {

using graphics::GraphicsSets;
using simulation::TQMHuman;
using simulation::TQMVehicle;

constexpr int32_t kSoldier = 1;    // animation class 1
constexpr int32_t kShort = 2;      // animation class 2 with only 20 frames a direction
constexpr int32_t kNoble = 5;      // class type 5
constexpr int32_t kApe = 12;       // class type 6
constexpr int32_t kTiger = 14;
constexpr int32_t kFish = 20;
constexpr int32_t kSlinger = 21;
constexpr int32_t kNoPictures = 4;  // a class without a body set for nation 1

constexpr int32_t kHeadX = 2, kHeadHeight = 20, kHeadY = -22;
constexpr int32_t kShotX = 6, kShotHeight = 14, kShotY = -14;
constexpr int32_t kFlashX = 8, kFlashHeight = 15, kFlashY = -15;

// A set of one-pixel frames; each carries the anchor point and then the given
// marker words.
std::unique_ptr<graphics::TPicSet> Set(char type, int32_t frames, const std::string& name,
                                       const std::vector<int16_t>& markers = {}) {
  std::vector<graphics::PictureRecord> pictures;
  for (int32_t f = 0; f < frames; ++f) {
    graphics::PictureRecord p;
    p.width = 1;
    p.height = 1;
    p.points = markers;
    if (type == 'S') {
      p.data = graphics::EncodeS(1, 1, std::vector<uint8_t>{1});
    } else {
      p.data = graphics::EncodeZ(1, 1, std::vector<int16_t>{1}, std::vector<uint8_t>{0});
    }
    pictures.push_back(std::move(p));
  }
  auto set = std::make_unique<graphics::TPicSet>(name, true, "");
  EXPECT_TRUE(set->load_picfile_image(name, graphics::WritePictureSet(type, pictures)));
  return set;
}

using testing::Pic;
using testing::Pictures;

class PersonDrawer : public testing::MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    engine::ResetEngineParts({"world objects", "definitions"});
    ResetPersonDrawerReports();
    ResetSkippedObjectLog();
    CreateMap(24, 24);
    DefineClass(kSoldier, 1, "sol", 86);
    DefineClass(kShort, 1, "short", 20);
    DefineClass(kNoble, 5, "noble", 86);
    DefineClass(kApe, 6, "ape", 72);
    DefineClass(kTiger, 6, "tiger", 60);
    DefineClass(kFish, 6, "fish", 70);
    DefineClass(kSlinger, 6, "slinger", 90);
    DefineClass(kNoPictures, 4, "", 10);
    const std::vector<int16_t> markers{kHeadX, kHeadHeight, kHeadY, kShotX, kShotHeight, kShotY,
                                       kFlashX, kFlashHeight, kFlashY};
    for (const int32_t c : {kSoldier, kShort, kNoble, kApe, kTiger, kFish, kSlinger}) {
      const auto& def = simulation::Definitions.def_people.classes[static_cast<size_t>(c)];
      graphics::TPeopleSlot& slot = GraphicsSets.people[1][static_cast<size_t>(c)][1];
      const std::string name = def.symbols[1][1];
      slot.body.set = Set('Z', 6 * def.anim_count, name, markers);
      slot.body.shadow = Set('S', 6 * def.anim_count, name + ".gms");
      slot.fall.set = Set('Z', 72, name + "-fal");
      slot.fall.shadow = Set('S', 72, name + "-fal.gms");
    }
    GraphicsSets.heads[1][3].set = Set('Z', 72, "m-3head");
    GraphicsSets.fires[1].set = Set('Z', 108, "fire1");
    GraphicsSets.fires[4].set = Set('Z', 36, "smoke");
    GraphicsSets.boxes[1][2].set = Set('Z', 108, "u-m-eng-box2");
    GraphicsSets.boxes[1][2].shadow = Set('S', 108, "u-m-eng-box2.gms");
    GraphicsSets.figurky.set = Set('Z', 9, "figurky2");
    GraphicsSets.sada.set = Set('Z', 26, "sada");
  }
  void TearDown() override {
    graphics::free_all_graphics();
    engine::ResetEngineParts({"world objects", "definitions"});
    MapViewTest::TearDown();
  }

  static void DefineClass(int32_t c, int32_t type, const std::string& symbol, int32_t anim_count) {
    simulation::tdefclass& def = simulation::Definitions.def_people.classes[static_cast<size_t>(c)];
    def.class_type = type;
    def.symbols[1][1] = symbol;
    def.anim_count = anim_count;
    def.head = type == 6 ? 0 : 1;
    def.attack[1].anim = {0, 1, 2, 1};  // one barrel, flash type 2, fire set 1
    def.attack[1].render_type = 1;
    def.attack[2].anim = {0, 1, 4, 1};  // flash type 4 and its smoke
    def.attack[2].render_type = 4;
  }

  // A person of nation 1, male, head 3, standing at (10, 10) with heading h.
  TQMHuman* Person(int32_t c, int32_t h = 0) {
    auto* p = static_cast<TQMHuman*>(simulation::new_object_record(simulation::kKindPerson));
    people_.emplace_back(p);
    p->class_ = static_cast<uint8_t>(c);
    p->nation = 1;
    p->sex = 1;
    p->color_digit = 3;
    p->aktivniutok = 1;
    p->x = p->y = p->from_x = p->from_y = p->to_x = p->to_y = 10;
    p->dir = p->from_dir = p->to_dir = static_cast<uint8_t>(h);
    p->step_dir = 6;
    p->faze = p->activity_duration = 1;
    const TPoint at = hex2pixel(10, 10);
    p->from_px = p->to_px = at.x;
    p->from_py = p->to_py = at.y;
    return p;
  }
  // Activity a at e of d ticks.
  static void Act(TQMHuman* p, int32_t a, int32_t e, int32_t d) {
    p->activity = a;
    p->faze = e;
    p->activity_duration = d;
  }

  static std::vector<Pic> Draw(TQMHuman* p) {
    TRegPic list(p, "clovek ");
    DrawPersonClass(p, &list);
    return Pictures(list);
  }
  // The frame of the body set (the set named after the class's symbol).
  static int32_t BodyFrame(TQMHuman* p) {
    const std::string name = simulation::Definitions.def_people.classes[p->class_].symbols[1][1];
    for (const Pic& pic : Draw(p)) {
      if (pic.set == name) return pic.frame;
    }
    return -1;
  }

  struct Free {
    void operator()(TQMHuman* p) const {
      RegPicFree(p->regpic1, p->regpic2);
      simulation::free_object_record(p);
    }
  };
  std::vector<std::unique_ptr<TQMHuman, Free>> people_;
};

TEST_F(PersonDrawer, WalkingPhasesFollowTheStepAndTheToggle) {
  const struct {
    int32_t activity, e, d, toggle, to_dir, frame;
  } cases[] = {
      // A soldier's 16 walk frames: 9..16 in the first step, 17..24 after the toggle flips.
      {2, 1, 16, 0, 0, 9},   {2, 8, 16, 0, 0, 12},  {2, 16, 16, 0, 0, 16}, {2, 1, 16, 1, 0, 17},
      {2, 16, 16, 1, 0, 24}, {2, 1, 16, 0, 3, 9 + 3 * 86},
      // Turning steps walk too; the frame faces the heading they end in.
      {1, 5, 10, 0, 5, 12 + 5 * 86}, {6, 10, 10, 1, 4, 24 + 4 * 86},
      // Activity 38 walks through the alternative range 76+6.
      {38, 1, 6, 0, 2, 77 + 2 * 86}, {38, 6, 6, 1, 2, 82 + 2 * 86},
  };
  for (const auto& c : cases) {
    TQMHuman* p = Person(kSoldier);
    Act(p, c.activity, c.e, c.d);
    p->anim_legs = static_cast<uint8_t>(c.toggle);
    p->to_dir = static_cast<uint8_t>(c.to_dir);
    EXPECT_EQ(BodyFrame(p), c.frame) << "activity " << c.activity << " at " << c.e << "/" << c.d;
  }
}

TEST_F(PersonDrawer, SequencesTurnAndStepThePerson) {
  const struct {
    int32_t activity, e, d, from_dir, crawl, frame;
  } cases[] = {
      // Crawling forward (sequence 0: 53..58) faces the from heading.
      {2, 1, 6, 1, 1, 53 + 2 + 86}, {2, 6, 6, 1, 1, 58 + 2 + 86},
      // Crawling and turning right by two (sequence 5) turns in its fourth step.
      {4, 3, 6, 1, 1, 50 + 2 + 86}, {4, 4, 6, 1, 1, 50 + 2 + 3 * 86},
      // Stepping sideways (16, 17) and the work animation on the working base 82.
      {16, 1, 3, 2, 0, 52 + 2 + 2 * 86}, {17, 3, 3, 2, 0, 52 + 2 + 2 * 86},
      {19, 1, 4, 0, 0, 82 + 0 + 2}, {19, 2, 4, 0, 0, 82 + 1 + 2},
      // Standing, standing crawled and turning in place.
      {0, 1, 1, 0, 0, 1}, {0, 1, 1, 0, 1, 53}, {7, 3, 6, 0, 0, 1},
  };
  for (const auto& c : cases) {
    TQMHuman* p = Person(kSoldier);
    Act(p, c.activity, c.e, c.d);
    p->from_dir = static_cast<uint8_t>(c.from_dir);
    p->crawl = c.crawl != 0;
    EXPECT_EQ(BodyFrame(p), c.frame) << "activity " << c.activity << " at " << c.e << "/" << c.d;
  }
}

TEST_F(PersonDrawer, SteppedAnimationsMoveInWholeSteps) {
  // Sequence 7 has three steps: the person stays at the first step's point for a
  // third of the activity, then jumps on.
  TQMHuman* p = Person(kSoldier);
  Act(p, 16, 4, 9);
  p->to_px = p->from_px + 90;
  const std::vector<Pic> pics = Draw(p);
  ASSERT_FALSE(pics.empty());
  EXPECT_EQ(pics[0].x, p->from_px + 90 * 3 / 9);
  EXPECT_EQ(AnimStepPosition(4, 9, 7), 3);
  EXPECT_EQ(AnimStepPosition(9, 9, 7), 6);
  // A walk moves linearly.
  Act(p, 2, 4, 9);
  EXPECT_EQ(Draw(p)[0].x, p->from_px + 90 * 4 / 9);
}

TEST_F(PersonDrawer, AimingFramesFollowTheAimOffset) {
  const struct {
    int32_t aim, heading, frame, crawl;
  } cases[] = {
      {0, 0, 25 + 3 + 1, 0},                // offset 3
      {35, 0, 25 + 2 + 1, 0},               // offset 2
      {18, 0, 25 + 5 + 1, 0},               // offset 21, limited to 5
      {12, 3, 25 + 1 + 1 + 3 * 86, 0},      // offset 33 lies outside 1..30: 1
      {10, 2, 76 + 1 + 1 + 2 * 86, 1},      // crawling: the direction follows the aim
  };
  for (const auto& c : cases) {
    TQMHuman* p = Person(kSoldier, c.heading);
    p->attack_flag = true;
    p->turret_dir = static_cast<int8_t>(c.aim);
    p->crawl = c.crawl != 0;
    EXPECT_EQ(BodyFrame(p), c.frame) << "aim " << c.aim << " heading " << c.heading;
  }
}

TEST_F(PersonDrawer, FlashFramesByTypeAndShotCounter) {
  const struct {
    int32_t type, counter, aim, frame;  // 0: nothing
  } cases[] = {
      {2, 5, 10, 11}, {2, 11, 10, 83}, {2, 2, 10, 47}, {2, 0, 10, 0}, {4, 9, 0, 37}, {2, 13, 0, 0},
      {3, -29, 4, 5}, {3, -27, 4, 0}, {5, -8, 35, 36}, {6, 4, 20, 4},  {6, 7, 20, 0}, {9, 5, 0, 0},
  };
  for (const auto& c : cases) {
    TRegPic list(this, "flash");
    DrawShotFlash(&list, 5, 6, 1, c.counter, c.aim, c.type, -40);
    if (c.frame == 0) {
      EXPECT_EQ(list.Count(), 0) << "type " << c.type << " counter " << c.counter;
    } else {
      EXPECT_EQ(Pictures(list), (std::vector<Pic>{{"fire1", c.frame, 5, 6, -40}}))
          << "type " << c.type << " counter " << c.counter;
    }
  }
  // Flash type 1 blinks with the view's frame counter.
  for (const int32_t counter : {2, 4}) {
    MapViewData.MapViewState.view_frame_counter = counter;
    TRegPic list(this, "flash");
    DrawShotFlash(&list, 0, 0, 1, 1, 7, 1, -40);
    EXPECT_EQ(list.Count(), counter == 2 ? 1 : 0);
  }
  TRegPic list(this, "flash");
  EXPECT_THROW(DrawShotFlash(&list, 0, 0, 11, 5, 0, 2, -1), EDrawSkip);
  EXPECT_THROW(DrawShotFlash(&list, 0, 0, 1, 5, 36, 2, -1), EDrawSkip);
}

TEST_F(PersonDrawer, AFiringPersonRegistersItsFlashAtTheShotMarker) {
  TQMHuman* p = Person(kSoldier);
  p->attack_flag = true;
  p->turret_dir = 0;
  p->attack_a = 5;
  const std::vector<Pic> pics = Draw(p);
  const int32_t x = p->draw_x, y = p->draw_y;
  const int32_t frame = 29;
  const std::vector<Pic> expected{
      {"sol.gms", frame, x, y, 32},
      {"sol", frame, x, y, 32},
      {"m-3head", 1, x + kHeadX, y + kHeadY, 32 + kHeadHeight},
      // The aim turned to the frame's direction: (0 + 3 + 33) mod 36 = 0.
      {"fire1", 0 + 1, x + kShotX, y + kShotY, -(kShotHeight + 32)},
  };
  EXPECT_EQ(pics, expected);
  EXPECT_EQ(p->missile_x, x + kShotX);
  EXPECT_EQ(p->missile_y, y + kShotY);
  EXPECT_EQ(p->missile_height, kShotHeight + 32);

  // Attack 2 (render type 4) adds the smoke at the flash marker.
  p->aktivniutok = 2;
  p->attack_a = 6;
  const std::vector<Pic> smoke = Draw(p);
  ASSERT_EQ(smoke.size(), 5u);
  EXPECT_EQ(smoke[3], (Pic{"smoke", (0 + 18) % 36 + 1, x + kFlashX, y + kFlashY, -(kFlashHeight + 32)}));
}

TEST_F(PersonDrawer, DyingPeopleLieOneHexBack) {
  const struct {
    int32_t dying, heading, frame;
  } cases[] = {{1, 2, 25}, {4, 2, 26}, {34, 2, 36}, {40, 2, 36}, {40, 0, 12}, {7, 5, 63}};
  for (const auto& c : cases) {
    TQMHuman* p = Person(kSoldier, c.heading);
    p->dying = c.dying;
    p->step_dir = 1;  // lies towards the lower right: drawn one hex up left of it
    const TPoint at = hex2pixel(10 - HexDirCol[1], 10 - HexDirRow[1]);
    const std::vector<Pic> expected{{"sol-fal.gms", c.frame, at.x, at.y, 32}, {"sol-fal", c.frame, at.x, at.y, 32}};
    EXPECT_EQ(Draw(p), expected) << "dying " << c.dying;
  }
}

TEST_F(PersonDrawer, PhasesBeyondTheAnimationCountFallBackToFrameOne) {
  // 20 frames a direction: the walk's frames 9..16 fit, 17..24 do not.
  TQMHuman* p = Person(kShort, 1);
  Act(p, 2, 1, 16);
  EXPECT_EQ(BodyFrame(p), 9 + 20);
  Act(p, 2, 16, 16);
  p->anim_legs = 1;  // phase 23 + 1 lies past 20
  EXPECT_EQ(BodyFrame(p), 1 + 20);
}

TEST_F(PersonDrawer, LayoutRecordsByClassTypeNationAndSex) {
  TQMHuman* noble = Person(kNoble);
  noble->aktivniutok = 2;
  EXPECT_EQ(PersonFrameLayout(*noble)[3].first, 26);  // animation class 5
  noble->aktivniutok = 3;
  EXPECT_THROW(PersonFrameLayout(*noble), EDrawSkip);
  TQMHuman* ape = Person(kApe);
  EXPECT_EQ(PersonFrameLayout(*ape)[7].first, 66);
  // Nation 0 takes nation 1's record; animation class 11 differs by sex in nation 2.
  simulation::Definitions.def_people.classes[11].class_type = 1;
  TQMHuman* p = Person(11);
  p->nation = 2;
  EXPECT_EQ(PersonFrameLayout(*p)[0].first, 87);
  p->sex = 2;
  EXPECT_EQ(PersonFrameLayout(*p)[0].first, 51);
  p->nation = 0;
  EXPECT_EQ(PersonFrameLayout(*p)[0].first, 0);
  EXPECT_EQ(AnimClassOf(30), 1);
  simulation::Definitions.def_people.classes[30].class_override = 4;
  EXPECT_EQ(AnimClassOf(30), 4);
}

TEST_F(PersonDrawer, AnimalFrames) {
  const struct {
    int32_t c, activity, e, d, heading, from_dir, second, gait, action, aim, phase, dir;
  } cases[] = {
      // Standing: frame 1 facing the heading.
      {kTiger, 0, 1, 1, 4, 0, 0, 0, 0, 0, 1, 4},
      // A tiger's step to the left (sequence 30) faces the from heading.
      {kTiger, 1, 1, 10, 0, 2, 0, 0, 0, 0, 20, 2},
      // Straight ahead by gait: 0 walks (29), 1 and 2 leap (52, 53) facing the heading.
      {kTiger, 2, 1, 4, 3, 0, 0, 0, 0, 0, 7, 3},
      {kTiger, 2, 4, 4, 3, 0, 0, 1, 0, 0, 61, 3},
      {kTiger, 2, 3, 3, 3, 0, 0, 2, 0, 0, 62, 3},
      // Its pounce by the aim byte: 255 is sequence 49.
      {kTiger, 11, 1, 6, 1, 0, 0, 0, 19, 255, 70, 1},
      // A fish swims by the secondary direction; sequence 65 turns by five.
      {kFish, 3, 1, 6, 0, 0, 2, 0, 0, 0, 8, 1},
      // A slinger's turns (4..6) show frame 1 facing the to heading (the record's).
      {kSlinger, 5, 1, 6, 0, 0, 0, 0, 0, 0, 1, 0},
      {kSlinger, 11, 10, 10, 2, 0, 0, 0, 27, 0, 9, 2},
  };
  for (const auto& c : cases) {
    TQMHuman* p = Person(c.c, c.heading);
    Act(p, c.activity, c.e, c.d);
    p->from_dir = static_cast<uint8_t>(c.from_dir);
    p->to_dir = static_cast<uint8_t>(c.heading);
    p->step_dir = static_cast<uint8_t>(c.second);
    p->leap_state = c.gait;
    p->anim_state = c.action;
    p->turret_dir = static_cast<int8_t>(c.aim);
    const int32_t count = simulation::Definitions.def_people.classes[static_cast<size_t>(c.c)].anim_count;
    EXPECT_EQ(BodyFrame(p), c.phase + count * c.dir) << "class " << c.c << " activity " << c.activity;
  }
}

TEST_F(PersonDrawer, BrokenPeopleAreRefused) {
  const struct {
    const char* what;
    void (*spoil)(TQMHuman*);
  } cases[] = {
      {"class 0", [](TQMHuman* p) { p->class_ = 0; }},
      {"class 150", [](TQMHuman* p) { p->class_ = 150; }},
      {"nation 7", [](TQMHuman* p) { p->nation = 7; }},
      {"sex 3", [](TQMHuman* p) { p->sex = 3; }},
      {"heading 6", [](TQMHuman* p) { p->dir = 6; }},
      {"head number 0", [](TQMHuman* p) { p->color_digit = 0; }},
      {"frame past the set", [](TQMHuman* p) {
         simulation::Definitions.def_people.classes[p->class_].anim_count = 200;
         p->dir = 3;
       }},
      {"aim 40", [](TQMHuman* p) {
         p->attack_flag = true;
         p->turret_dir = 40;
       }},
      {"attack 3 of nothing", [](TQMHuman* p) {
         p->attack_flag = true;
         p->aktivniutok = 0;
       }},
      {"elapsed past the duration", [](TQMHuman* p) { Act(p, 19, 5, 4); }},
      {"box kind 9", [](TQMHuman* p) { p->cargo_kind = 9; }},
      {"lying off the map", [](TQMHuman* p) {
         p->dying = 3;
         p->x = 0;
         p->y = 0;
         p->step_dir = 2;
       }},
  };
  for (const auto& c : cases) {
    TQMHuman* p = Person(kSoldier);
    c.spoil(p);
    EXPECT_THROW(Draw(p), foundation::EQuelError) << c.what;
    simulation::Definitions.def_people.classes[kSoldier].anim_count = 86;
  }
  // The next person draws as usual.
  EXPECT_EQ(BodyFrame(Person(kSoldier, 1)), 1 + 86);
}

TEST_F(PersonDrawer, UnknownActivitiesAndMissingMarkersAreReportedOncePerPerson) {
  TQMHuman* p = Person(kSoldier);
  Act(p, 11, 1, 4);
  p->anim_state = 99;
  Draw(p);
  Draw(p);
  EXPECT_EQ(PersonDrawerReportCount(), 1);
  // Markers missing: the head still drawn at the body's point, one line.
  GraphicsSets.people[1][kSoldier][1].body.set = Set('Z', 6 * 86, "sol");
  Act(p, 0, 1, 1);
  const std::vector<Pic> pics = Draw(p);
  Draw(p);
  EXPECT_EQ(PersonDrawerReportCount(), 2);
  ASSERT_EQ(pics.size(), 3u);
  EXPECT_EQ(pics[2], (Pic{"m-3head", 1, p->draw_x, p->draw_y, 32}));
}

TEST_F(PersonDrawer, APersonInWaterGetsARipple) {
  TQMHuman* p = Person(kShort);
  const TPoint at = hex2pixel(10, 10);
  RecreateGroundLayer();
  const int32_t lx = at.x - foundation::GameTables.MapView.x, ly = at.y - foundation::GameTables.MapView.y;
  ASSERT_TRUE(lx >= 0 && ly >= 0 && lx < MapViewData.GroundLayer->width && ly < MapViewData.GroundLayer->height);
  EXPECT_EQ(Draw(p).size(), 3u);  // dry ground: body, shadow and head
  // Water 5 deep under the feet: the ripple frame follows the tick.
  MapViewData.GroundLayer->ZRow(ly)[lx] = 0x8000 | (32 + 5);
  GraphicsSets.person_waves = Set('Z', 4, "vlnky_clovicka");
  session::SessionValues.current_tick = 17;
  const std::vector<Pic> pics = Draw(p);
  ASSERT_EQ(pics.size(), 4u);
  EXPECT_EQ(pics[3], (Pic{"vlnky_clovicka", 17 / 5 % 4 + 1, at.x, at.y - 5, -(3 + 5 + 32)}));
}

TEST_F(PersonDrawer, ACarriedBoxFollowsTheWalk) {
  TQMHuman* p = Person(kSoldier, 1);
  p->cargo_kind = 2;
  Act(p, 2, 1, 16);
  p->to_dir = 1;
  const std::vector<Pic> pics = Draw(p);
  // Walking with a box uses R5 (32+16): phase 32, box frame 1 x 18 + (32 - 32 + 2).
  ASSERT_EQ(pics.size(), 5u);
  EXPECT_EQ(pics[1].frame, 33 + 86);
  EXPECT_EQ(pics[2], (Pic{"u-m-eng-box2.gms", 18 + 2, p->draw_x, p->draw_y, 32}));
  EXPECT_EQ(pics[3].set, "u-m-eng-box2");
}

TEST_F(PersonDrawer, APersonWithoutPicturesIsAPlaceholder) {
  TQMHuman* p = Person(kNoPictures, 2);
  p->attack_flag = true;
  Act(p, 12, 3, 40);
  const std::vector<Pic> pics = Draw(p);
  const int32_t x = p->draw_x, y = p->draw_y;
  ASSERT_GE(pics.size(), 3u);
  EXPECT_EQ(pics[0], (Pic{"figurky2", 7, x, y, 32}));
  EXPECT_EQ(pics[1], (Pic{"figurky2", 3, x, y, 32}));
  EXPECT_EQ(pics[2], (Pic{"figurky2", 8, x, y, 32}));
  // Then the class letter, "12" and "3/40", centred, each line nearer the viewer.
  const std::vector<Pic> text(pics.begin() + 3, pics.end());
  const std::vector<Pic> expected{
      {"sada", 16, x - 4, y - 20, 32 + 10 + 3}, {"sada", 2, x - 8, y - 10, 32 + 5 + 3},
      {"sada", 3, x, y - 10, 32 + 5 + 3},       {"sada", 4, x - 16, y, 35},
      {"sada", 11, x - 8, y, 35},               {"sada", 5, x, y, 35},
      {"sada", 1, x + 8, y, 35},
  };
  EXPECT_EQ(text, expected);
}

TEST_F(PersonDrawer, AMountCarriesItsRider) {
  simulation::Definitions.def_people.classes[kSoldier].attack[1].anim = {0, 1, 6, 1};
  GraphicsSets.chassis[7].set = Set('Z', 6 * 89, "mount");
  GraphicsSets.chassis[7].shadow = Set('S', 6 * 89, "mount.gms");
  // The rider set: frames 1..534 with the rider point, 535..606 the upper body.
  GraphicsSets.controls[7][4].set = Set('Z', 606, "rider", {0, 0, 3, 30, -20, 1, 8, -6, 5, 4, -3});
  auto* v = static_cast<TQMVehicle*>(simulation::new_object_record(simulation::kKindVehicle));
  TQMHuman* rider = Person(kSoldier);
  people_.back().release();  // the table owns the rider now
  simulation::enter_object(rider, 5);
  v->chassis = 7;
  v->control = 4;
  v->dir = v->from_dir = v->to_dir = 2;
  v->x = v->y = 10;
  v->faze = v->activity_duration = 1;
  v->from_px = v->to_px = 100;
  v->from_py = v->to_py = 200;
  v->turret_dir = 4;
  v->attack_flag = true;
  v->attack_a = 3;
  v->driver = rider;
  TRegPic list(v, "clovek ");
  DrawMount(v, &list);
  const int32_t F = 2 * 89 + 1;
  // Every frame carries the same marker words: the rider point is read after
  // two points, the upper body's head and shot points after one.
  const std::vector<Pic> expected{
      {"mount.gms", F, 100, 200, 32}, {"mount", F, 100, 200, 32}, {"rider", F, 100, 200, 34},
      {"rider", 4 + 571, 103, 180, 30 + 34},
      {"m-3head", 4 + 1, 103 + 0, 180 + 3, 30 + 0 + 34},
      {"fire1", 3, 103 + 30, 180 + 1, 30 - 20 + 34},
  };
  EXPECT_EQ(Pictures(list), expected);
  simulation::free_object_record(v);
}

TEST_F(PersonDrawer, TheFrameSkipsABrokenPersonAndGoesOn) {
  TQMHuman* broken = Person(kSoldier);
  broken->class_ = 150;
  TQMHuman* good = Person(kSoldier, 2);
  for (int frame = 0; frame < 2; ++frame) {
    DrawPersonObject(broken, 0);
    DrawPersonObject(good, 0);
  }
  ASSERT_NE(broken->regpic1, nullptr);
  EXPECT_EQ(broken->regpic1->Count(), 0);
  EXPECT_EQ(Pictures(*good->regpic1).size(), 3u);
  EXPECT_EQ(Pictures(*good->regpic1)[1].frame, 1 + 2 * 86);
  // Hidden (palette mode 2): the lists are kept, nothing registered.
  DrawPersonObject(good, 2);
  EXPECT_EQ(good->regpic1->Count(), 0);
}

TEST_F(PersonDrawer, OnlyTheTickDrawsTheVariantAndFlipsTheToggle) {
  const struct {
    int32_t activity, heading, second, fx, fy, tx, ty, to_dir;
    bool toggles, draws;
  } cases[] = {
      {2, 1, 6, 10, 10, 11, 10, 1, true, false},    // a step ahead
      {3, 0, 6, 10, 10, 11, 10, 1, true, false},    // a step turning right by one
      {1, 0, 6, 10, 10, 9, 9, 5, true, false},      // a step turning left
      {7, 2, 6, 10, 10, 10, 10, 1, false, false},   // turning left in place
      {16, 0, 2, 10, 10, 11, 11, 0, false, false},  // sideways along the secondary direction
      {17, 0, 2, 9, 9, 10, 10, 0, false, false},
      {15, 4, 6, 10, 10, 10, 10, 4, false, true},   // a look of its own from stream 4
  };
  for (const auto& c : cases) {
    TQMHuman* p = Person(kSoldier, c.heading);
    Act(p, c.activity, 1, 6);
    p->step_dir = static_cast<uint8_t>(c.second);
    p->activity_changed = true;
    p->anim_legs = false;
    const int32_t seed = foundation::RandomState.RandomStreams[4];
    // The frame draws at the end points the tick will store and stores nothing.
    const auto ends = [](const TQMHuman& q) {
      return std::vector<int32_t>({q.from_x, q.from_y, q.to_x, q.to_y, q.from_dir, q.to_dir, q.last_action});
    };
    const std::vector<int32_t> before = ends(*p);
    const std::vector<int32_t> expected{c.fx, c.fy, c.tx, c.ty, c.heading, c.to_dir, c.activity};
    const simulation::TMoveEnds shown = FrameMoveEnds(*p);
    EXPECT_EQ(std::vector<int32_t>({shown.from_x, shown.from_y, shown.to_x, shown.to_y, shown.from_dir,
                                    shown.to_dir, shown.activity}),
              expected)
        << "activity " << c.activity;
    DrawPersonObject(p, 0);
    EXPECT_TRUE(p->activity_changed);
    EXPECT_FALSE(p->anim_legs);
    EXPECT_EQ(foundation::RandomState.RandomStreams[4], seed);
    EXPECT_EQ(ends(*p), before) << "activity " << c.activity;
    simulation::PrepareObjectMove(p);
    EXPECT_EQ(ends(*p), expected) << "activity " << c.activity;
    EXPECT_FALSE(p->activity_changed);
    EXPECT_EQ(p->anim_legs, c.toggles);
    EXPECT_EQ(foundation::RandomState.RandomStreams[4] != seed, c.draws) << "activity " << c.activity;
    EXPECT_TRUE(p->anim_state >= 0 && p->anim_state <= 3);
  }
}

}  // namespace
}  // namespace map
