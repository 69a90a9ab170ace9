// The animation layer: bar and frame tables, the marks over objects, waypoint
// chains, the life of items from frame to frame, the subtitle and dialogue
// labels, the talking face, and the birds and weather driven by its passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "foundation/text/dx_font.h"
#include "foundation/text/qm_font_file.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/surfaces.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/anim_layer_marks.h"
#include "map/drawers/anim_layer_orders.h"
#include "map/drawers/birds.h"
#include "map/drawers/subtitles.h"
#include "map/drawers/talking_face.h"
#include "map/drawers/weather.h"
#include "map/model/areas.h"
#include "map/tests/map_view_test_support.h"
#include "map/view/layer_text.h"
#include "session/local/order_marks.h"
#include "session/local/view_state.h"
#include "graphics/layers/colour_utils.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_world.h"
#include "simulation/display_names.h"
#include "simulation/simulation_hooks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/tests/test_objects.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/object_table.h"
#include "session/synchronised/session_values.h"
#include "graphics/opengl/game_window.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"
#include "map/drawers/drawers_state.h"
#include "session/local/local_state.h"

namespace map {
namespace {

using simulation::PQMUnit;

// --- Frame tables ---------------------------------------------------------------------------

TEST(AnimLayerFrames, HealthBarsAsATable) {
  // Each row gives one health and maximum and the picture expected from the three bar tables. A
  // person's bar has 20 steps, a vehicle's 40 and a building's 80, each counted from picture 1, so
  // the full bars are 21, 41 and 81. The sleeping person's pictures follow the waking ones, which
  // puts them 21 higher.
  struct Case {
    int32_t health, max;
    int32_t person, person_asleep, vehicle, building;
  };
  // The division rounds up, so a survivor with 1 health of 1000 does not show the empty bar. For a
  // building (1 x 80 + 999) div 1000 + 1 = 2, the same picture the coarser tables give.
  for (const Case& c : {
           Case{1000, 1000, 21, 42, 41, 81},  // full
           Case{1, 1000, 1 + 1, 22 + 1, 2, 2},  // (1 x 20 + 999) div 1000 + 1 = 2
           Case{0, 1000, 1, 22, 1, 1},          // empty
           Case{500, 1000, 11, 32, 21, 41},
           Case{0, 0, 1, 22, 1, 1},             // maximum 0: the empty bar, no division
           Case{5, 0, 1, 22, 1, 1},
           Case{-3, 10, 1, 22, 1, 1},           // kept within 0..H
           Case{2000, 1000, 21, 42, 41, 81},
       }) {
    // The failing row is printed as health/maximum, because the loop runs over unnamed cases.
    EXPECT_EQ(PersonHealthFrame(c.health, c.max, false), c.person) << c.health << "/" << c.max;
    EXPECT_EQ(PersonHealthFrame(c.health, c.max, true), c.person_asleep) << c.health << "/" << c.max;
    EXPECT_EQ(VehicleHealthFrame(c.health, c.max), c.vehicle) << c.health << "/" << c.max;
    EXPECT_EQ(BuildingHealthFrame(c.health, c.max), c.building) << c.health << "/" << c.max;
  }
}

TEST(AnimLayerFrames, ProgressEnergyAndSelection) {
  // Progress of construction: 42..82 (FLEK_TYPE 1) and 82..162, duration guarded.
  EXPECT_EQ(ProgressFrame(0, 100, true), 42);
  // The FLEK_TYPE 1 bar has 40 steps and the other one 80. Halfway through the long bar is
  // therefore 82 + 40 = 122.
  EXPECT_EQ(ProgressFrame(100, 100, true), 82);
  EXPECT_EQ(ProgressFrame(50, 100, false), 122);
  // A duration of 0 or below counts as finished and gives the last picture of its bar. Progress
  // past the duration, as 300 of 100 below, stops at the same picture.
  EXPECT_EQ(ProgressFrame(7, 0, true), 82);
  EXPECT_EQ(ProgressFrame(7, -5, false), 162);
  EXPECT_EQ(ProgressFrame(300, 100, false), 162);
  // Energy: 83..123, 41 lower for engine 1; no store gives the empty bar.
  EXPECT_EQ(EnergyFrame(10000, 10000, 2), 123);
  // Engine 1's bar runs from 83 - 41 = 42, so its empty picture has the same number as the start
  // of the short construction bar.
  EXPECT_EQ(EnergyFrame(0, 10000, 1), 42);
  EXPECT_EQ(EnergyFrame(5, 0, 2), 83);
  // A cargo carrier with a rider and a store: 17 main, 18 other, 22 more as enemy.
  EXPECT_EQ(VehicleSelectionFrame(true, true, true, true, false), 17);
  EXPECT_EQ(VehicleSelectionFrame(true, true, true, false, false), 18);
  EXPECT_EQ(VehicleSelectionFrame(true, true, true, true, true), 39);
  // The last two arguments are main and enemy. Picture 3 is the plain main vehicle, without any of
  // the three additions.
  EXPECT_EQ(VehicleSelectionFrame(false, false, false, true, false), 3);
  EXPECT_EQ(BuildingSelectionFrame(true, true, true, false), 7);
  EXPECT_EQ(BuildingSelectionFrame(true, false, false, false), 4);
  // 44 is the building's own 22 with the enemy shift of 22 added. The fixture's set of selection
  // frames is given 44 pictures, so that this number still lies within it.
  EXPECT_EQ(BuildingSelectionFrame(false, true, false, true), 44);
  EXPECT_EQ(BuildingSelectionFrame(false, false, true, false), 19);
  // Work: 18 and 52 always, 23 and 26 outside kinds 16..25, 37 for FLEK_TYPE 1.
  EXPECT_TRUE(BuildingWorking(18, 20, 0));
  // The arguments are activity, kind and FLEK_TYPE. Activity 23 counts as work for kind 3 but not
  // for kind 20, which lies in the excluded range.
  EXPECT_TRUE(BuildingWorking(23, 3, 0));
  EXPECT_FALSE(BuildingWorking(23, 20, 0));
  EXPECT_TRUE(BuildingWorking(37, 3, 1));
  EXPECT_FALSE(BuildingWorking(37, 3, 2));
}

TEST(AnimLayerFrames, BlinksDigitsAndLetters) {
  // Q adds 20 to the time and changes picture every 4 units, while H adds nothing and changes
  // every 8. At time 4 Q gives (24 div 4) mod 2 + 1 = 1, and at 16 H gives (16 div 8) mod 3 + 1 =
  // 3.
  EXPECT_EQ(BlinkFrameQ(0, 2), 2);  // (20 div 4) mod 2 + 1
  EXPECT_EQ(BlinkFrameQ(4, 2), 1);
  EXPECT_EQ(BlinkFrameH(16, 3), 3);
  EXPECT_EQ(BlinkFrameQ(7, 0), 0);  // no pictures: nothing, never a division by 0
  EXPECT_EQ(BlinkFrameH(7, -1), 0);
  int32_t d[3], o[3];
  // The return value says how many entries of both arrays were filled. Digits come out left to
  // right with offsets 8 pixels apart, and three of them are centred on the middle one.
  ASSERT_EQ(NumberDigits(105, d, o), 3);
  EXPECT_EQ((std::vector<int32_t>{d[0], d[1], d[2]}), (std::vector<int32_t>{1, 0, 5}));
  EXPECT_EQ((std::vector<int32_t>{o[0], o[1], o[2]}), (std::vector<int32_t>{-8, 0, 8}));
  ASSERT_EQ(NumberDigits(42, d, o), 2);
  EXPECT_EQ(o[0], 0);
  ASSERT_EQ(NumberDigits(7, d, o), 1);
  // Zero and a number of four digits both give a count of 0, so nothing is drawn. The arrays have
  // room for three digits, which is why 1000 must not be split up.
  EXPECT_EQ(NumberDigits(0, d, o), 0);
  EXPECT_EQ(NumberDigits(1000, d, o), 0);
  // Case matters for the letters. One without a picture gives 0, which cannot be mistaken for a
  // real picture because those count from 1.
  EXPECT_EQ(EchoLetterFrame('L'), 1);
  EXPECT_EQ(EchoLetterFrame('a'), 6);
  EXPECT_EQ(EchoLetterFrame('x'), 0);
}

// --- The layer over a map -------------------------------------------------------------------

// An alpha set (drawn without palette) of n 3 x 3 white pictures.
std::unique_ptr<graphics::TPicSet> AlphaSet(int n) {
  std::vector<graphics::PictureRecord> pictures;
  for (int k = 0; k < n; ++k) {
    graphics::PictureRecord p;
    p.width = p.height = 3;
    p.y_offset = -3;
    // Nine equal pixels fill the 3 x 3 picture. The offset of -3 above lifts it by its own height,
    // so it stands on the point it is drawn at.
    p.data = graphics::EncodeA(3, 3, std::vector<int32_t>(9, graphics::AlphaPixel(8, 0xFFFF)));
    pictures.push_back(std::move(p));
  }
  auto set = std::make_unique<graphics::TPicSet>("talk", true, "");
  // The set is loaded from an image written in memory, so the tests need no picture file.
  set->load_picfile_image("talk", graphics::WritePictureSet('A', pictures));
  return set;
}

// A copy of the parts of a layer item that the tests compare. It stays readable after the next
// draw pass has replaced the layer's own list. The set and palette pointers are borrowed and serve
// as identities.
struct TAdded {
  TRegBackKind kind;
  int32_t x, y, frame;
  const graphics::TPicSet* set;
  const uint16_t* palette;
};

// Gives every test a 40 x 40 map seen by side 1, with small stand-alone picture sets in the global
// slots. Tests place objects, call Draw and compare the items the layer collected, mostly without
// looking at pixels. What the fixture changes is global state, so SetUp and TearDown have to be
// kept in step.
class AnimLayer : public testing::MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    graphics::DisplayState.UIColorTable.Put("GameScreen Vypisy text", graphics::tuicolor{});
    CreateMap(40, 40);
    SetView(0, 0, 320, 200);
    InitMapView();
    // Kept because some tests put their own functions into the effect table.
    saved_effects = DrawersState.AnimLayerEffects;
    ResetAnimLayerHooks();
    session::ResetOrderMarks();
    session::LocalSession.ViewingSide = 1;
    // The function reads the member at each call, so a test can change the leader between two
    // draws.
    simulation::SimulationObjectsHooks.selection_leader = [this] { return leader; };
    graphics::TSelectionMarks& m = graphics::GraphicsSets.selection;
    // The sets are as long as the highest picture number of their tables: 44 frames, 42 for
    // people, 123 for vehicles with energy, 162 for buildings. The layer skips an overlay beyond
    // its set, so a shorter set would make expected marks vanish.
    Slot(m.frames, 44);
    Slot(m.hp_people, 42);
    Slot(m.hp_vehicles, 123);
    Slot(m.hp_buildings, 162);
    Slot(m.partner, 1);
    Slot(graphics::GraphicsSets.flag, 4);
    Slot(graphics::GraphicsSets.textiky, 6);
    // The talk icon is drawn without a palette, so it gets an alpha set instead of going through
    // Slot.
    m.talk = AlphaSet(4);
  }
  void TearDown() override {
    // The saved passes go back first. A test's own passes may refer to its local variables, and
    // those are already gone when TearDown runs.
    DrawersState.AnimLayerEffects = saved_effects;
    DoneMapView();
    // Only the slots filled through Slot are listed here. Sets put in place directly, such as the
    // talk icon and the logos, are released one by one below.
    for (graphics::TGrSlot* s : slots) {
      s->set.reset();
      s->palette = nullptr;
    }
    graphics::GraphicsSets.selection.talk.reset();
    for (graphics::PPicSet& logo : graphics::GraphicsSets.logos) logo.reset();
    graphics::GraphicsSets.sada_palettes[0] = nullptr;
    simulation::Definitions.def_buildings.types = saved_building_types;
    simulation::WorldState.specs_count = 0;
    DeleteAllAreas();
    ResetAreas();
    ResetAnimLayerHooks();
    session::ResetOrderMarks();
    simulation::reset_world_links();
    engine::ResetEngineParts({"world objects"});
    // Attitudes are written by single tests and would otherwise decide who is ally or enemy in the
    // next one.
    for (auto& row : foundation::GameTables.AttitudeTable) row.fill(0);
    session::LocalSession.ViewingSide = 0;
    graphics::DisplayState.UIColorTable.Clear();
    MapViewTest::TearDown();
  }
  // Fills a global slot and remembers it for TearDown. All slots share the fixture's palette, so
  // items are told apart by their set and not by their palette.
  void Slot(graphics::TGrSlot& slot, int frames) {
    slot.set = testing::SolidSet('X', frames, 2, 2, "mark");
    slot.palette = palette.data();
    slots.push_back(&slot);
  }
  // A person of side 1 on its hex, seen by side 1, drawn at the hex's point.
  simulation::TQMHuman* Person(int32_t x, int32_t y, int32_t health = 1000) {
    auto* p = simulation_test::AddObject<simulation::TQMHuman>(simulation::kKindPerson, x, y);
    p->side = 1;
    p->class_ = 1;
    p->health = health;
    p->maxhealth = 1000;
    p->placed = 1;
    p->seen[1] = 1;
    // The drawing point is written by hand because the tests do not run the simulation that would
    // move the person.
    const TPoint pt = hex2pixel(x, y);
    p->draw_x = pt.x;
    p->draw_y = pt.y;
    // The passes find objects through the hexes, so a person without this link would not be
    // visited. The building test removes it again on purpose.
    Hex(x, y).occupant = p;
    return p;
  }
  // Runs one draw pass and copies its items in the order they were added. It has the side effects
  // of a real pass, such as counting down the input echo, so the number of calls matters.
  std::vector<TAdded> Draw() {
    AnimLayerDraw();
    std::vector<TAdded> out;
    const TRegBack* back = AnimLayerBack();
    for (int32_t i = 0; i < back->ItemCount(); ++i) {
      const TRegBackItem& it = back->Item(i);
      out.push_back({it.kind, it.x, it.y, it.frame, it.set, it.palette});
    }
    return out;
  }
  // Picks out the pictures drawn from one slot and keeps their order. Items of other sets are
  // ignored, so a test sees only the marks it asks about.
  static std::vector<int32_t> FramesOf(const std::vector<TAdded>& items, const graphics::TGrSlot& slot) {
    std::vector<int32_t> frames;
    for (const TAdded& a : items)
      if (a.set == slot.set.get()) frames.push_back(a.frame);
    return frames;
  }

  // The logo set of that name with n pictures.
  const graphics::TPicSet* Logo(std::string_view name, int n) {
    // Logos are found by name because their places in the table are not fixed here. An unknown
    // name installs nothing and returns null.
    for (int32_t k = 0; k < graphics::kLogos; ++k) {
      if (graphics::logo_name(k) != name) continue;
      graphics::GraphicsSets.logos[static_cast<size_t>(k)] = AlphaSet(n);
      return graphics::GraphicsSets.logos[static_cast<size_t>(k)].get();
    }
    return nullptr;
  }
  static std::vector<int32_t> FramesOfSet(const std::vector<TAdded>& items, const graphics::TPicSet* set) {
    std::vector<int32_t> frames;
    for (const TAdded& a : items)
      if (a.set == set) frames.push_back(a.frame);
    return frames;
  }

  // The slots hold a pointer into this vector, so it must not grow or shrink during a test.
  std::vector<uint16_t> palette = testing::TestPalette();
  std::vector<graphics::TGrSlot*> slots;
  std::array<TAnimEffectPass, kAnimEffectCount> saved_effects;
  // Copied when the fixture is constructed, before SetUp or a test can resize the building types.
  std::vector<simulation::tdefbuilding> saved_building_types = simulation::Definitions.def_buildings.types;
  PQMUnit leader = nullptr;
};

// The person is seen and has full health, which alone is not enough to bring up a bar or a frame.
TEST_F(AnimLayer, AnObjectWithoutSelectionHitOrPartnerGetsNoMarks) {
  Person(5, 5);
  EXPECT_TRUE(Draw().empty());
}

// The per-hex passes visit the objects anchored in their windows row by row,
// columns ascending, whether the draw pass's one collection serves them or they
// read the hexes themselves; a hex another object only covers is not visited.
TEST_F(AnimLayer, PassWindowsVisitTheirAnchoredObjectsInRowOrder) {
  std::vector<PQMUnit> people;
  // Each row of hexes is shifted against the one above, so valid columns go beyond 40. The loop
  // takes 80 of them and lets hex_in_map decide. One hex in five gets a person.
  for (int32_t r = 0; r < 40; ++r)
    for (int32_t c = 0; c < 80; ++c)
      if (hex_in_map(c, r) && (7 * c + 3 * r) % 5 == 0) people.push_back(Person(c, r));
  // These hexes name a person who is anchored elsewhere. Both are free, because one step in column
  // changes the sum by 7 and one in row by 3, and neither is a multiple of 5.
  Hex(people[0]->x + 1, people[0]->y).occupant = people[0];
  Hex(people[1]->x, people[1]->y + 1).occupant = people[1];
  // k and j say how many rows above and columns left of the view a window starts. The other two
  // are added to the size of the view in hexes.
  struct Window {
    int32_t k, j, rows, columns;
  };
  // The effects' and the overlays' windows, and one the collection does not cover.
  const Window windows[] = {{10, 10, 15, 15}, {2, 5, 13, 9}, {4, -2, 30, 40}};
  // The origins cover the map's top left corner, where windows start off the map, then its middle
  // and a place further down and right.
  for (const TPoint origin : {TPoint{0, 0}, TPoint{300, 200}, TPoint{560, 400}}) {
    SetView(origin.x, origin.y, 320, 200);
    for (const Window& w : windows) {
      std::vector<PQMUnit> expected;
      // Rows are 18 pixels high and columns 28 wide. For origin (300, 200) and the second window
      // the rows run from 11 - 2 = 9 to 9 + 11 + 13 = 33.
      for (int32_t r = origin.y / 18 - w.k; r <= origin.y / 18 - w.k + 200 / 18 + w.rows; ++r) {
        // Half the row number makes up for the slant of the hex columns. In row 9 of that example
        // the first column is 5 + 10 - 5 = 10 and the last 10 + 11 + 9 = 30.
        const int32_t c0 = (r + 1) / 2 + origin.x / 28 - w.j;
        for (int32_t c = c0; c <= c0 + 320 / 28 + w.columns; ++c)
          if (const PQMUnit o = AnchoredObject(c, r)) expected.push_back(o);
      }
      // Without this, three empty lists would agree and prove nothing.
      ASSERT_FALSE(expected.empty());
      std::vector<PQMUnit> alone, collected;
      ForEachViewObject(w.k, w.j, w.rows, w.columns, [&](PQMUnit o) { alone.push_back(o); });
      {
        // While this object lives, the visits may use the shared collection. The inner block ends
        // its life before the next window, so that the next direct reading is again done without
        // it.
        const TViewObjectsOfFrame frame;
        ForEachViewObject(w.k, w.j, w.rows, w.columns, [&](PQMUnit o) { collected.push_back(o); });
      }
      EXPECT_EQ(alone, expected) << origin.x << "," << origin.y << " k " << w.k;
      EXPECT_EQ(collected, expected) << origin.x << "," << origin.y << " k " << w.k;
    }
  }
}

TEST_F(AnimLayer, SelectedPeopleGetBarAndFrameMainFirst) {
  auto* a = Person(5, 5, 1000);
  auto* b = Person(8, 5, 1);
  a->selected = b->selected = 1;
  // One health of 1000 is bar 2 awake, and sleeping adds 21, which gives the 23 expected below.
  b->stun = 10;  // asleep: the second half of the bars
  leader = a;
  const auto items = Draw();
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.selection.hp_people), (std::vector<int32_t>{21, 23}));
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.selection.frames), (std::vector<int32_t>{1, 2}));
  // An enemy under the selection gets the enemy frames.
  foundation::GameTables.AttitudeTable[1][1] = 2;
  // The persons' own side is declared hostile to itself, so nothing else has to change. Both
  // frames move up by 22, and the main one still comes first.
  EXPECT_EQ(FramesOf(Draw(), graphics::GraphicsSets.selection.frames), (std::vector<int32_t>{23, 24}));
}

// The display depends on the side that scored the hit, not on the side of the person hit. Side 2
// stays without any attitude throughout.
TEST_F(AnimLayer, HitDisplayShowsOnlyForAlliedHitters) {
  auto* p = Person(5, 5, 400);
  p->side = 2;
  p->stav1 = 100;
  p->hit_side = 3;
  EXPECT_TRUE(Draw().empty());  // side 3 is not allied to the viewer
  foundation::GameTables.AttitudeTable[1][3] = 1;
  // 400 of 1000 gives (400 x 20 + 999) div 1000 + 1 = 9.
  EXPECT_EQ(FramesOf(Draw(), graphics::GraphicsSets.selection.hp_people), (std::vector<int32_t>{9}));
  p->seen[1] = 0;  // unseen
  EXPECT_TRUE(Draw().empty());
}

TEST_F(AnimLayer, BrokenObjectsAreSkippedAndTheFrameGoesOn) {
  auto* bad = Person(5, 5, 1500);  // health above its maximum
  bad->selected = 1;
  auto* wrong_class = Person(7, 5);
  wrong_class->class_ = 0;
  wrong_class->selected = 1;
  // All three stand in one row and are visited by ascending column, so the sound person comes
  // after both broken ones. Its full bar shows that the pass was not cut short.
  auto* good = Person(9, 5);
  good->selected = 1;
  // The count is shared by all tests, so it starts from zero here.
  ResetDrawFaults();
  EXPECT_EQ(FramesOf(Draw(), graphics::GraphicsSets.selection.hp_people), (std::vector<int32_t>{21}));
  EXPECT_EQ(DrawFaultCount(), 2);
  Draw();
  // A broken object stays broken in every frame, so the second pass meets the same two faults and
  // must not add to the count.
  EXPECT_EQ(DrawFaultCount(), 2);  // logged once
}

TEST_F(AnimLayer, WaypointChainsLinesAndFlags) {
  // The persons stand away from every listed hex, so the start of each line tells which step it
  // belongs to.
  auto* unit = Person(5, 5);
  auto* target = Person(10, 8);
  leader = unit;
  session::LocalSession.WaypointList.entries = {
      {0, 0, 6, 9},                                    // the leader's path: a hex...
      {session::kWaypointToObject, target->cislo, 0, 0},  // ...then the target
      {session::kWaypointStartGrey, 999, 0, 0},        // another chain whose start is gone
      {0, 0, 12, 12},                                  // skipped
      {session::kWaypointStartGreen, target->cislo, 0, 0},
      {0, 0, 3, 3},
  };
  // Two is the number of entries in the leader's own path, which comes before the other chains.
  session::LocalSession.WaypointList.capacity = 2;
  const auto items = Draw();
  // Only the starting points are compared, since TAdded carries no end point. The second half of
  // each pair is filler.
  std::vector<std::pair<TPoint, TPoint>> lines;
  for (const TAdded& a : items)
    if (a.kind == TRegBackKind::Line) lines.push_back({TPoint{a.x, a.y}, TPoint{}});
  // The grey chain gives no line: object 999 does not exist, so the entry after it has nothing to
  // start from. A chain's start entry only sets the point from which its first line is drawn.
  ASSERT_EQ(lines.size(), 3u);  // green chain first, then the leader's two steps
  EXPECT_EQ(lines[0].first, (TPoint{target->draw_x, target->draw_y}));
  EXPECT_EQ(lines[1].first, (TPoint{unit->draw_x, unit->draw_y}));
  EXPECT_EQ(lines[2].first, hex2pixel(6, 9));
  // One flag stands at the end of each step, so there are as many flags as lines.
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.flag).size(), 3u);
  // Without a main selected unit only the other chains remain.
  leader = nullptr;
  int32_t n = 0;
  for (const TAdded& a : Draw()) n += a.kind == TRegBackKind::Line ? 1 : 0;
  EXPECT_EQ(n, 1);
}

TEST_F(AnimLayer, ItemsLiveOneFrame) {
  // An effect adds an overlay and a sprite in the first frame only.
  bool add = true;
  auto set = testing::SolidSet('X', 3, 6, 6, "fx");
  // The effect adds through the public calls during the draw pass, the moment at which items count
  // for the current frame.
  DrawersState.AnimLayerEffects[kEffectExplosions].draw = [&] {
    if (!add) return;
    AnimLayerAddOverlay(40, 40, set.get(), palette.data(), 2);
    AnimLayerAddSprite(80, 40, 10, palette.data(), 3, set.get());
    AnimLayerAddOverlay(90, 40, set.get(), palette.data(), 4);  // beyond the set: skipped
    AnimLayerAddOverlay(90, 40, set.get(), palette.data(), -1);
  };
  foundation::GameTables.MapView.x = foundation::GameTables.MapView.y = 0;
  // The whole frame is drawn here instead of the layer alone, because the pixels are compared as
  // well.
  DrawMapFrame();
  graphics::layer16* layer = GetFrameObjLayer();
  // Four items were offered and two kept. Picture 4 is past the set's three and -1 is no picture.
  EXPECT_EQ(AnimLayerBack()->ItemCount(), 2);
  // The point (42, 37) lies inside the 6 x 6 overlay placed at (40, 40), and picture 2 paints it
  // in palette entry 2.
  EXPECT_EQ(layer->Row(37)[42], palette[2]);
  // Added outside the draw pass: dropped by the next pass.
  AnimLayerAddOverlay(10, 10, set.get(), palette.data(), 1);
  add = false;
  DrawMapFrame();
  EXPECT_EQ(AnimLayerBack()->ItemCount(), 0);
  // The pixel has to be painted over too. An empty list alone would not show that the old picture
  // is gone from the screen.
  EXPECT_NE(layer->Row(37)[42], palette[2]);
}

TEST_F(AnimLayer, InputEchoRisesAndEnds) {
  session::LocalSession.InputMouseX = 100;
  session::LocalSession.InputMouseY = 100;
  session::StartInputEcho("sL", 2);
  auto items = Draw();
  // The layer reads the text from its end: L is picture 1 and s is picture 4. The last letter is
  // lowest, and the one before it stands 10 pixels higher.
  ASSERT_EQ(FramesOf(items, graphics::GraphicsSets.textiky), (std::vector<int32_t>{1, 4}));  // last letter first
  EXPECT_EQ(items[0].x, 101);
  EXPECT_EQ(items[0].y, 98);
  EXPECT_EQ(items[1].y, 88);
  // Each draw takes one from the counter, so an echo of 2 is used up by this second draw and the
  // third shows nothing.
  Draw();
  EXPECT_EQ(session::LocalSession.InputEcho.counter, 0);
  EXPECT_TRUE(FramesOf(Draw(), graphics::GraphicsSets.textiky).empty());
  // A length of 0 stands for the usual 20 frames, not for an echo that ends at once.
  session::StartInputEcho("c", 0);
  EXPECT_EQ(session::LocalSession.InputEcho.counter, 20);
}


TEST_F(AnimLayer, VehicleMarksCargoEnergyRiderAndNumber) {
  Slot(graphics::GraphicsSets.selection.cargo, 4);
  Slot(graphics::GraphicsSets.sada, 10);
  // The digits take their palette from this table, which Slot does not fill.
  graphics::GraphicsSets.sada_palettes[0] = palette.data();
  auto* v = simulation_test::AddObject<simulation::TQMVehicle>(simulation::kKindVehicle, 6, 6);
  v->side = 1;
  v->seen[1] = 1;
  v->chassis = 1;
  v->motor = 2;
  v->weapon = 12;  // carries cargo
  v->health = 600;
  v->maxhealth = 1000;
  v->fuel = 5000;
  v->fuel_max = 10000;
  // Pips stand for ten units each and are rounded up, so 25 makes 3. The 100 units of the other
  // kind would fill all ten places and get the 7 that are left.
  v->cargo[4] = 25;  // 3 pips
  v->cargo[1] = 100;  // the rest of the ten
  v->selected = 1;
  const TPoint pt = hex2pixel(6, 6);
  v->draw_x = pt.x;
  v->draw_y = pt.y;
  Hex(6, 6).occupant = v;
  // The rider is not selected and stands far from the vehicle, so its bar can only come from the
  // vehicle's driver link.
  auto* rider = Person(20, 20, 500);
  v->driver = rider;
  leader = v;
  v->display_number = 105;  // a script's SetUnitDisplayNumber
  const auto items = Draw();
  // Picture 17 needs everything set up above: cargo weapon, rider, energy store and being the
  // leader.
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.selection.frames), (std::vector<int32_t>{17}));
  // Health 600 of 1000, then the energy store at half.
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.selection.hp_vehicles), (std::vector<int32_t>{25, 103}));
  // The rider's 500 of 1000 gives (500 x 20 + 999) div 1000 + 1 = 11.
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.selection.hp_people), (std::vector<int32_t>{11}));  // the rider
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.selection.cargo),
            (std::vector<int32_t>{4, 4, 4, 1, 1, 1, 1, 1, 1, 1}));
  // Digit pictures count from 1, so each is the digit plus one.
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.sada), (std::vector<int32_t>{2, 1, 6}));  // digits 1, 0, 5
}

TEST_F(AnimLayer, BuildingUnderConstructionAndItsOccupants) {
  simulation::Definitions.def_buildings.types.resize(3);
  simulation::tdefbuilding& def = simulation::Definitions.def_buildings.types[1];
  // With FLEK_TYPE 1 both the health and the progress bar come from the vehicles' set, which is
  // why that set is looked at below.
  def.flek_type = 1;
  def.kind = 3;
  def.sel_x = 0;
  def.sel_y = -30;
  auto* b = simulation_test::AddObject<simulation::TQMBuilding>(simulation::kKindBuilding, 10, 10);
  b->druh = 1;
  b->side = 1;
  b->seen[1] = 1;
  b->health = 250;
  b->maxhealth = 1000;
  b->activity = 37;
  b->faze = 50;
  b->activity_duration = 100;
  b->selected = 1;
  const TPoint pt = hex2pixel(10, 10);
  b->draw_x = pt.x;
  b->draw_y = pt.y;
  Hex(10, 10).occupant = b;
  for (int k = 0; k < 4; ++k) {
    // Person puts each one on a hex, and the next line takes it off. The occupants can then be
    // reached only through the building and are not drawn twice.
    auto* p = Person(30, 2 + k);
    Hex(p->x, p->y).occupant = nullptr;
    p->selected = 1;
    // The count is raised before it is used as the index, so the list starts at entry 1.
    b->occupants[static_cast<size_t>(++b->occupant_count)] = p;
  }
  auto items = Draw();
  // No leader is set, so the building gets 8, the number after the main frame 7, and each occupant
  // gets 2.
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.selection.frames), (std::vector<int32_t>{8, 2, 2, 2, 2}));
  // Progress comes first with 42 + 50 x 40 div 100 = 62. Health 250 of 1000 uses the 40-step bar:
  // (250 x 40 + 999) div 1000 + 1 = 11.
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.selection.hp_vehicles), (std::vector<int32_t>{62, 11}));
  std::vector<int32_t> rows;
  for (const TAdded& a : items)
    if (a.set == graphics::GraphicsSets.selection.hp_people.set.get()) rows.push_back(a.y);
  // The marks hang from the definition's selection point, 30 pixels above the building's drawing
  // point.
  const int32_t y = pt.y - 30;
  // Three occupants fit in one row, and the fourth starts a new one 8 pixels higher.
  EXPECT_EQ(rows, (std::vector<int32_t>{y - 9, y - 9, y - 9, y - 17}));
  // A duration of 0 shows the finished bar instead of dividing by it.
  b->activity_duration = 0;
  items = Draw();
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.selection.hp_vehicles), (std::vector<int32_t>{82, 11}));
}

// A building's name (a script's SetBName or the map's) shows over it in its
// side's light minimap colour when the viewing side sees it, in the language's
// building names; a name the texts lack shows as "BNAME error".
TEST_F(AnimLayer, BuildingNamesShowInTheLanguagesTexts) {
  simulation::Definitions.def_buildings.types.resize(3);
  simulation::Definitions.def_buildings.types[1].kind = 3;
  // The fixture restores the building types but not the sides, so this test keeps and returns them
  // itself.
  const auto saved_sides = simulation::Definitions.def_sides.sides;
  simulation::Definitions.def_sides.sides[1].minimap_color_light = 0x00FF00;  // green
  simulation::TNameTexts texts;
  // After the heading, each key is followed by the text shown for it.
  texts.building_names = {u"BNames", u"vm_depot", u"Hill Depot"};
  simulation::SimulationHooks.name_texts = [&texts] { return &texts; };
  auto* b = simulation_test::AddObject<simulation::TQMBuilding>(simulation::kKindBuilding, 10, 10);
  b->druh = 1;
  b->side = 1;
  b->seen[1] = 1;
  b->health = b->maxhealth = 1000;
  const TPoint pt = hex2pixel(10, 10);
  b->draw_x = pt.x;
  b->draw_y = pt.y;
  Hex(10, 10).occupant = b;
  // The items are read straight from the layer here, because TAdded carries neither the text nor
  // its colour.
  const auto texts_drawn = [&] {
    AnimLayerDraw();
    std::vector<std::u16string> out;
    const TRegBack* back = AnimLayerBack();
    for (int32_t i = 0; i < back->ItemCount(); ++i) {
      const TRegBackItem& it = back->Item(i);
      if (it.kind != TRegBackKind::Text) continue;
      out.push_back(it.text);
      EXPECT_EQ(it.colour, graphics::RGBTo16(0, 255, 0));
    }
    return out;
  };
  EXPECT_TRUE(texts_drawn().empty());  // no name
  b->bname = "vm_depot";
  EXPECT_EQ(texts_drawn(), (std::vector<std::u16string>{u"Hill Depot"}));
  b->bname = "vm_lab";
  EXPECT_EQ(texts_drawn(), (std::vector<std::u16string>{u"BNAME error"}));
  b->seen[1] = 0;  // not seen: no name
  EXPECT_TRUE(texts_drawn().empty());
  // The hook returns the address of a local variable, so it is cleared before that variable goes
  // out of scope.
  simulation::SimulationHooks.name_texts = nullptr;
  simulation::Definitions.def_sides.sides = saved_sides;
}

TEST_F(AnimLayer, StatusIconsByTypeAndKnowledge) {
  const graphics::TPicSet* ropa = Logo("ropa", 2);
  const graphics::TPicSet* power = Logo("power_0", 3);
  const graphics::TPicSet* mina = Logo("mina", 16);
  const graphics::TPicSet* sibdetect = Logo("sibdetect", 2);
  const graphics::TPicSet* sib = Logo("sib", 2);
  // The tick is fixed because the blinking pictures depend on it. A different value changes the
  // expected numbers below.
  session::SessionValues.current_tick = 16;
  // Writes one entry of the table. The knowledge flag is set for side 1 only, the side that is
  // viewing.
  auto spec = [](int32_t i, int32_t x, int32_t y, int8_t kind, bool known) {
    simulation::TSpec& s = simulation::WorldState.specs[static_cast<size_t>(i)];
    s = simulation::TSpec{x, y, kind, {}};
    s.visible[1] = known ? 1 : 0;
  };
  spec(1, 4, 4, 1, true);
  spec(2, 6, 4, 3, true);
  spec(3, 8, 4, -50, true);
  spec(4, 10, 4, 20, true);  // unknown type: reported, skipped
  spec(5, 12, 4, 2, false);  // unknown deposit: only with siberite detection
  // Entries are filled from 1, so the count is also the index of the last one.
  simulation::WorldState.specs_count = 5;
  ResetDrawFaults();
  auto items = Draw();
  EXPECT_EQ(FramesOfSet(items, ropa), (std::vector<int32_t>{2}));   // ((16 + 20) div 4) mod 2 + 1
  EXPECT_EQ(FramesOfSet(items, power), (std::vector<int32_t>{3}));  // (16 div 8) mod 3 + 1
  EXPECT_EQ(FramesOfSet(items, mina), (std::vector<int32_t>{8}));   // (50 x 16) div 101 + 1
  EXPECT_TRUE(FramesOfSet(items, sibdetect).empty());
  EXPECT_TRUE(FramesOfSet(items, sib).empty());
  // The unknown type is the only fault. The deposit not yet known to side 1 is an ordinary case
  // and is left out without a report.
  EXPECT_EQ(DrawFaultCount(), 1);
  for (const TAdded& a : items) {
    if (a.set == power) {
      EXPECT_EQ(a.y, hex2pixel(6, 4).y - 30);
    }
  }
  // Detection is asked for by side. With it the hidden deposit appears under its own icon, while
  // its knowledge flag stays unset.
  MapDrawersHooks.anim_layer.detects_siberite = [](int32_t side) { return side == 1; };
  EXPECT_EQ(FramesOfSet(Draw(), sibdetect).size(), 1u);
}

TEST_F(AnimLayer, AreaMarksWholeOrBorder) {
  const graphics::TPicSet* area = Logo("area_0", 4);
  auto a = std::make_unique<tarea>();
  a->mask = CheckedAreaMask(5, 5, 3, 3, std::vector<uint8_t>(9, 1), "test");
  a->show_value = 1;
  // The area is handed over here, so later changes go through AreaAt with the returned number.
  const int32_t n = AddArea(std::move(a));
  UpdateAreaRect(n);
  EXPECT_EQ(FramesOfSet(Draw(), area).size(), 9u);
  // In a 3 x 3 area only the centre has all its neighbours inside, so 9 marks become 8.
  AreaAt(n).show_value = 6;  // the same picture, border only: the middle hex is left out
  EXPECT_EQ(FramesOfSet(Draw(), area).size(), 8u);
  AreaAt(n).show_value = 0;
  EXPECT_TRUE(FramesOfSet(Draw(), area).empty());
}

TEST_F(AnimLayer, PlacementMarksEntrancesAndTheDepotRing) {
  Slot(graphics::GraphicsSets.b_enter, 1);
  simulation::Definitions.def_buildings.types.resize(3);
  simulation::tdefbuilding& def = simulation::Definitions.def_buildings.types[2];
  def.kind = 2;
  // Direction 3 is half a turn, so the second cell goes to the other side of the first: from (1,
  // 0) to (-1, 0), which is hex (9, 9) with the person on it.
  def.shape.items = {{0, 0}, {1, 0}};
  Person(9, 9);  // takes the second cell (turned to direction 3)
  session::TBuildingPlacement& bp = session::LocalSession.BuildingPlacement;
  bp.state = 1;
  bp.type = 2;
  bp.dir = 3;
  bp.x = 10;
  bp.y = 9;
  // This one flag marks the whole ring as unusable, whatever stands on its hexes.
  bp.ring_invalid = true;
  bp.extra_marker_count = 1;
  bp.extra_markers[0] = {3, 3, false};
  const auto items = Draw();
  // An entrance mark on a bad hex keeps its picture and gets another palette. Comparing with the
  // slot's own palette is enough to tell the two apart.
  std::vector<bool> tinted;
  for (const TAdded& a : items)
    if (a.set == graphics::GraphicsSets.b_enter.set.get()) tinted.push_back(a.palette != graphics::GraphicsSets.b_enter.palette);
  // Two cells (the second taken), the ring of nine, the extra marker.
  ASSERT_EQ(tinted.size(), 12u);
  EXPECT_FALSE(tinted[0]);
  EXPECT_TRUE(tinted[1]);
  for (size_t k = 2; k < 11; ++k) EXPECT_TRUE(tinted[k]) << k;
  EXPECT_FALSE(tinted[11]);
  // The ring and the extra marker disappear together with the cells, although their settings are
  // unchanged.
  bp.x = 500;  // off the map: no preview
  EXPECT_TRUE(Draw().empty());
}

TEST_F(AnimLayer, BurningVehiclesFlameAndSmoke) {
  Slot(graphics::GraphicsSets.fire_flame, 4);
  for (auto& cloud : graphics::GraphicsSets.fire_clouds) Slot(cloud, 6);
  auto* v = simulation_test::AddObject<simulation::TQMVehicle>(simulation::kKindVehicle, 6, 6);
  v->side = 2;
  v->seen[1] = 1;
  v->chassis = 1;
  v->health = 200;
  v->maxhealth = 1000;
  // The count below zero drives the flame, and its size without the sign picks the picture.
  v->dying = -7;
  const TPoint pt = hex2pixel(6, 6);
  v->draw_x = pt.x;
  v->draw_y = pt.y;
  Hex(6, 6).occupant = v;
  // Puffs 1..3 of the ring (head 1, tail 4): walked from the tail backwards.
  v->smoke.head = 1;
  // The tail is the first free place and not a puff, so places 1 to 3 are in use.
  v->smoke.tail = 4;
  // The last two values are the cloud set, counted from 1, and the picture in it. Set 3 is
  // therefore fire_clouds[2], and picture 0 draws nothing.
  v->smoke.elements[1] = {1000, 10000, 0, 0, 3, 2};
  v->smoke.elements[2] = {2000, 10000, 0, 0, 1, 0};  // not born yet
  v->smoke.elements[3] = {3000, 10000, 0, 0, 2, 5};
  const auto items = Draw();
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.fire_flame), (std::vector<int32_t>{3}));  // (7 div 3) mod 4 + 1
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.fire_clouds[1]), (std::vector<int32_t>{5}));
  EXPECT_EQ(FramesOf(items, graphics::GraphicsSets.fire_clouds[2]), (std::vector<int32_t>{2}));
  v->vehicle_type = 3;  // a ridden mount does not burn
  // Equal ends mean an empty ring. The puffs are removed so that only the flame could still show.
  v->smoke.tail = v->smoke.head;
  EXPECT_TRUE(Draw().empty());
}

// --- Labels and the face ----------------------------------------------------------------------

class LabelsAndFace : public AnimLayer {
 protected:
  void SetUp() override {
    AnimLayer::SetUp();
    // A question mark stands for a label the layer has not spoken to yet, and the hooks write a
    // dash for a hidden one. A test can so tell "hidden" from "never set".
    subtitle_labels.assign(kSubtitleLabels, u"?");
    dialogue_labels.assign(kDialogueLabels, u"?");
    MapDrawersHooks.anim_layer.subtitle_label = [this](int32_t i, const std::u16string& t, bool shown) {
      subtitle_labels[static_cast<size_t>(i)] = shown ? t : u"-";
    };
    MapDrawersHooks.anim_layer.dialogue_label = [this](int32_t i, const std::u16string& t, bool shown) {
      dialogue_labels[static_cast<size_t>(i)] = shown ? t : u"-";
    };
    // The list is read again at each draw, so a test changes the subtitles by changing the member.
    MapDrawersHooks.anim_layer.subtitles = [this] { return subtitles; };
  }
  std::vector<std::u16string> subtitle_labels, dialogue_labels, subtitles;
};

TEST_F(LabelsAndFace, SubtitlesFillTheLabelsWhileTheyLast) {
  subtitles = {u"one", u"two"};
  Draw();
  // The colour code is put in front of the text by the layer and is not part of what the hook
  // delivers.
  EXPECT_EQ(subtitle_labels[0], u"^FFFFFFone");
  EXPECT_EQ(subtitle_labels[1], u"^FFFFFFtwo");
  // Labels without a line are hidden explicitly, or a longer earlier subtitle would stay on the
  // screen.
  EXPECT_EQ(subtitle_labels[2], u"-");
  subtitles.clear();  // the lines ended
  Draw();
  EXPECT_EQ(subtitle_labels[0], u"-");
  // More texts than labels: cut after the fifteenth line.
  subtitles.assign(20, u"x");
  Draw();
  EXPECT_EQ(subtitle_labels[14], u"^FFFFFFx");
}

TEST(SubtitleWrapping, NarrowWidthsNeverLoseText) {
  // Glyphs 'a' 3 wide and ' ' 2 wide, each advancing by its width + 1.
  foundation::QMFontData data;
  data.compressed = true;
  data.value2 = 8;
  for (const auto& [c, w] : {std::pair<char16_t, uint16_t>{u'a', 3}, {u' ', 2}}) {
    foundation::QMFontGlyph g;
    g.code = g.check = c;
    g.width = w;
    g.height = 5;
    // The bitmap has one byte for each of the width x 5 pixels, fully set for the letter and empty
    // for the space.
    g.bitmap.assign(static_cast<size_t>(w) * 5, c == u'a' ? 255 : 0);
    data.glyphs.push_back(g);
  }
  foundation::TDXFont font("test", foundation::WriteQMFont(data));
  SetTextFont(&font);
  // Words wrap at the space; a width that fits no character still cuts after one.
  EXPECT_EQ(WrapIntoLines({u"aa aa", u"a"}, 10, 15), (std::vector<std::u16string>{u"aa", u"aa", u"a"}));
  EXPECT_EQ(WrapIntoLines({u"aaa"}, 0, 15), (std::vector<std::u16string>{u"a", u"a", u"a"}));
  // The limit counts lines over all texts: three come from the first, which leaves one for the
  // second.
  EXPECT_EQ(WrapIntoLines({u"aaa", u"aa"}, 0, 4), (std::vector<std::u16string>{u"a", u"a", u"a", u"a"}));
  EXPECT_TRUE(WrapIntoLines({u"aaa"}, 400, 0).empty());
  // An empty text gives no line, not a blank one.
  EXPECT_EQ(WrapIntoLines({u"", u"aa a"}, 400, 15), (std::vector<std::u16string>{u"aa a"}));
  // The font is a local object and the text code keeps only its address, so it is taken back
  // before the end of the test.
  SetTextFont(nullptr);
}

TEST_F(LabelsAndFace, TheSpeakerShowsItsFaceAndTalkIcon) {
  auto* speaker = Person(5, 5);
  PQMUnit who = speaker;
  bool radio = false;
  // -1 means the face hook was not called and 0 that it was told to hide the face.
  int32_t shown_width = -1;
  MapDrawersHooks.anim_layer.speaker = [&] { return who; };
  MapDrawersHooks.anim_layer.speech_playing = [] { return true; };
  MapDrawersHooks.anim_layer.radio = [&] { return radio; };
  MapDrawersHooks.anim_layer.dialogue_name = [] { return std::u16string(u"Name:"); };
  MapDrawersHooks.anim_layer.dialogue_speech = [] { return std::u16string(u"Hello"); };
  // The composer delivers the face in both pixel depths. The marked 32-bit value is what the hook
  // should receive unchanged while there is no radio.
  MapDrawersHooks.anim_layer.compose_face = [](PQMUnit, std::vector<uint16_t>& p16, std::vector<uint32_t>& p32,
                                               int32_t& w, int32_t& h) {
    w = 40, h = 30;
    p16.assign(1200, 0x1234);
    p32.assign(1200, 0xFF102030u);
    return true;
  };
  std::vector<uint32_t> last;
  MapDrawersHooks.anim_layer.show_face = [&](const uint32_t* px, int32_t w, int32_t h) {
    shown_width = px != nullptr ? w : 0;
    // The pixels are copied because the pointer is only used within the call.
    if (px != nullptr) last.assign(px, px + w * h);
  };
  MapViewData.AnimationTime = 17;  // talk frame (17 div 8) mod 4 + 1 = 3
  const auto items = Draw();
  EXPECT_EQ(dialogue_labels[0], u"Name:");
  EXPECT_EQ(dialogue_labels[1], u"Hello");
  EXPECT_EQ(dialogue_labels[2], u"-");
  EXPECT_EQ(shown_width, 40);
  EXPECT_EQ(last, std::vector<uint32_t>(1200, 0xFF102030u));
  bool talk = false;
  // The set and the picture are looked for together, so neither another icon nor another moment of
  // the animation can pass.
  for (const TAdded& a : items) talk |= a.set == graphics::GraphicsSets.selection.talk.get() && a.frame == 3;
  EXPECT_TRUE(talk);
  // Over the radio: static from stream 18 only.
  radio = true;
  // A copy of all streams before the draw. Static on a picture may use up numbers from its own
  // stream, but it must leave those of the other streams where they were.
  const auto before = foundation::RandomState.RandomStreams;
  Draw();
  EXPECT_NE(last, std::vector<uint32_t>(1200, 0xFF102030u));
  // Stream numbers start at 1, so entry 0 is not compared.
  for (int s = 1; s <= foundation::kRandomStreamCount; ++s) {
    if (s != 18) {
      EXPECT_EQ(foundation::RandomState.RandomStreams[static_cast<size_t>(s)], before[static_cast<size_t>(s)]) << s;
    }
  }
  // A speaker that is no person hides the face.
  auto* v = simulation_test::AddObject<simulation::TQMVehicle>(simulation::kKindVehicle, 9, 9);
  who = v;
  Draw();
  EXPECT_EQ(shown_width, 0);
  who = nullptr;
  // Reset so that any further call would be noticed, even one that hides the face again.
  shown_width = -1;
  Draw();
  EXPECT_EQ(shown_width, -1);  // already hidden: not told again
}

TEST(FaceNoise, RowsStayWholeAndSmallPicturesAreSafe) {
  // A fixed seed makes the noise the same on every run.
  foundation::InitRandomStreams(7);
  std::vector<uint32_t> px(64 * 8);
  // Every pixel holds its own column number, so each row starts out as the same rising sequence.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i % 64);
  std::vector<uint32_t> copy = px;
  AddFaceNoise32(px, 64, 8);
  EXPECT_NE(px, copy);
  std::vector<uint16_t> tiny(1, 5);
  // A picture of one pixel leaves no room to move anything. The call only has to return without
  // reaching outside the buffer.
  AddFaceNoise16(tiny, 1, 1);
  std::vector<uint16_t> short_buffer(3);
  // The stated size needs 16 pixels and the buffer has 3, so working by width and height would
  // write past its end.
  AddFaceNoise16(short_buffer, 4, 4);  // smaller than width x height: left alone
  EXPECT_EQ(short_buffer, std::vector<uint16_t>(3));
}

// --- Birds and weather through the layer ------------------------------------------------------

TEST_F(AnimLayer, TheTickDrivesTheBirdsAndTheDrawTheWeather) {
  BirdPictures(1).set = testing::SolidSet('X', 100, 2, 2, "bird");
  BirdPictures(2).set = testing::SolidSet('X', 100, 2, 2, "bird");
  AnimLayerNewMap();
  // A new map hands its pixel bounds to the birds, which takes place before any bird exists.
  EXPECT_EQ(DrawersState.BirdArea.Right, MapModel.CurrentMap->pixel_bounds.Right);
  SetBirdSettings(4, 50);
  // The option is off although four birds are wanted, so the count must stay at 0. Switching it on
  // lets a single update bring all four.
  MapViewData.EffectOptions[kEO_Birds] = 0;
  ++session::SessionValues.current_tick;
  AnimLayerUpdate();
  EXPECT_EQ(DrawersState.BirdCount, 0);
  MapViewData.EffectOptions[kEO_Birds] = 1;
  ++session::SessionValues.current_tick;
  AnimLayerUpdate();
  EXPECT_EQ(DrawersState.BirdCount, 4);
  AnimLayerClearEffects();
  EXPECT_EQ(DrawersState.BirdCount, 0);
  // Clearing the effects also drops the wanted number, or the next update would bring the birds
  // back.
  EXPECT_EQ(GetBirdSettings().wanted, 0);
  // The weather comes with the first drawn frame and is reset by a new map.
  Draw();
  ASSERT_NE(Weather(), nullptr);
  // A kind other than 0 is set first, so that the reset by the new map can be seen.
  WeatherSet(1, 100, 50);
  AnimLayerNewMap();
  EXPECT_EQ(Weather()->current().kind, 0);
}

TEST_F(AnimLayer, EffectPassesRunInTheirOrder) {
  std::string order;
  // One letter for each effect, in the order of the effect table. The real passes are all
  // replaced, so the string records nothing but the sequence of calls.
  const char* names = "SLIBWEPFO";
  for (int32_t e = 0; e < kAnimEffectCount; ++e) {
    const char c = names[e];
    DrawersState.AnimLayerEffects[static_cast<size_t>(e)].draw = [&order, c] { order += c; };
    // Adding 32 turns a capital into its small letter, which separates ticks from draws in the
    // same string.
    DrawersState.AnimLayerEffects[static_cast<size_t>(e)].tick = [&order, c] { order += static_cast<char>(c + 32); };
  }
  Draw();
  // The draw order differs from the table order, and it decides which effects' items are added
  // first. F does not appear, since its draw function is not called.
  EXPECT_EQ(order, "SBPELIWO");  // shots, beams, projectiles, explosions, cells, warps, markers
  order.clear();
  // The flies are switched on so that their tick, the f, takes part.
  DrawersState.EditorFlies.on = true;
  AnimLayerUpdate();
  // The markers' O has no small counterpart here: they are drawn but not ticked.
  EXPECT_EQ(order, "fepslibw");
}

}  // namespace
}  // namespace map
