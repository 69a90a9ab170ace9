// The face bar: the people's order, the tile layout, blinking on a fake clock,
// the second gauge and a rebuild from the object table.
#include <gtest/gtest.h>

#include "foundation/game_tables.h"
#include "graphics/opengl/ogl_surface.h"
#include "screens/face_bar.h"
#include "screens/face_images.h"
#include "screens/screens_state.h"
#include "session/order_input.h"

namespace screens {
namespace {

// Drives the face bar with no window. SetUp builds a plain panel with its boxes side by side, and
// a test then puts units into the world's object table, raises RebuildRequested, calls
// UpdateFaceBar and reads the tiles back from ScreensState.FaceBar. The table, the player's side
// and the bar's state are global, so TearDown has to put them back for the next test.
class FaceBar : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCount = simulation::WorldState.ObjectTableCount;
    savedSide = foundation::GameTables.PlayerSide;
    foundation::GameTables.PlayerSide = 1;
    panel = toolkit::NewControl<toolkit::TDXControl>(nullptr, 0, 0, 600, 124, u"FacePanel");
    for (int b = 0; b < kFaceBoxCount; ++b) {
      TFaceBox* box = toolkit::NewControl<TFaceBox>(panel, 200 * b, 0, 200, 124, u"FaceBox");
      box->BoxNumber = b;
      ScreensState.FaceBar.Boxes[static_cast<size_t>(b)] = box;
    }
  }
  void TearDown() override {
    // Children go before their parents, and the state record is cleared only after the loop that
    // reads the box pointers from it. Emptying panel->Children also picks up a control that a test
    // left behind, such as the blink test's face when its ASSERT returns early.
    FreeFaceTiles();
    for (TFaceBox*& box : ScreensState.FaceBar.Boxes) toolkit::FreeControl(box);
    while (!panel->Children.empty()) panel->Children.back()->Free();
    panel->Free();
    ScreensState.FaceBar = TFaceBarState();
    // The slots hold borrowed addresses of fixture members or of a test's locals, so they are
    // nulled and not freed.
    for (int n : used) simulation::WorldState.ObjectTable[static_cast<size_t>(n)] = nullptr;
    simulation::WorldState.ObjectTableCount = savedCount;
    foundation::GameTables.PlayerSide = savedSide;
    ResetFaceImages();
  }
  // Fills people[n], so n must stay below 20. The table stores the address, so changes a test
  // makes through the returned reference still reach the bar after Put.
  simulation::TQMHuman& Person(int n, int importance, int sortnum) {
    auto& p = people[static_cast<size_t>(n)];
    p.kind = simulation::kKindPerson;
    p.side = 1;
    p.placed = 1;
    p.importance = static_cast<int16_t>(importance);
    p.sortnum = sortnum;
    p.maxhealth = 1000;
    p.health = 500;
    Put(n, p);
    return p;
  }
  // Keeps only the address of u, which must outlive every later UpdateFaceBar call in the test.
  // ObjectTableCount becomes the highest number in use, not the number of units.
  void Put(int n, simulation::TQMUnit& u) {
    u.cislo = static_cast<int16_t>(n);
    simulation::WorldState.ObjectTable[static_cast<size_t>(n)] = &u;
    simulation::WorldState.ObjectTableCount = std::max(simulation::WorldState.ObjectTableCount, n);
    used.push_back(n);
  }
  // The people's object numbers in display order.
  std::vector<int32_t> PeopleOrder() const {
    // The box's Tiles hold indices into FaceTiles, so each object number takes two lookups.
    std::vector<int32_t> order;
    const TFaceBox& box = *ScreensState.FaceBar.Boxes[0];
    for (int i = 0; i < box.TileCount; ++i)
      order.push_back(ScreensState.FaceBar.FaceTiles[static_cast<size_t>(box.Tiles[static_cast<size_t>(i)])].number);
    return order;
  }

  toolkit::TDXControl* panel = nullptr;
  std::array<simulation::TQMHuman, 20> people;
  int32_t savedCount = 0;
  uint8_t savedSide = 0;
  std::vector<int> used;
};

TEST_F(FaceBar, ImportantPeopleFirstThenSortNumberThenHigherNumber) {
  Person(1, 0, 30);
  Person(2, 150, 40);
  Person(3, 0, 20);
  Person(4, 0, 30);  // ties with 1: the higher number first
  auto& dead = Person(5, 0, 25);
  dead.deadunit = true;
  dead.placed = 0;
  dead.nostop = 9;   // the person that died had number 9
  Person(6, 0, 25);
  auto& other = Person(7, 0, 1);
  other.side = 2;    // not the player's: no tile
  ScreensState.FaceBar.RebuildRequested = true;
  UpdateFaceBar({});
  EXPECT_FALSE(ScreensState.FaceBar.RebuildRequested);
  // 2 leads through its importance of 150 despite the highest sort number, then 3 follows with 20.
  // Of the two with 25, the dead 5 counts as number 9 and so precedes 6. Of the two with 30, 4
  // precedes 1. The unit of side 2 would otherwise rank early with its sort number of 1.
  EXPECT_EQ(PeopleOrder(), (std::vector<int32_t>{2, 3, 5, 6, 4, 1}));
  EXPECT_EQ(ScreensState.FaceBar.FaceTileCount, 6);
  EXPECT_EQ(ScreensState.FaceBar.FaceTiles[0].control->Name, u"Face 0, FaceType 1");
}

TEST_F(FaceBar, ColumnsSpreadEvenlyRowsPackedFromTheTop) {
  for (int n = 1; n <= 7; ++n) Person(n, 0, n);
  ScreensState.FaceBar.RebuildRequested = true;
  UpdateFaceBar({});
  // 7 tiles of 40 x 50 in 200 x 124: 4 columns of 46, a free 16 shared five ways.
  const int32_t lefts[] = {3, 52, 102, 151, 3, 52, 102};
  // Each gap is 16 / 5 = 3.2, so column i starts at 3.2 * (i + 1) + 46 * i, rounded: 3.2, 52.4,
  // 101.6 and 150.8 give 3, 52, 102 and 151. The short second row reuses the first columns and is
  // not centred.
  const TFaceBox& box = *ScreensState.FaceBar.Boxes[0];
  for (int i = 0; i < 7; ++i) {
    const TDXFace& f = *ScreensState.FaceBar.FaceTiles[static_cast<size_t>(box.Tiles[static_cast<size_t>(i)])].control;
    EXPECT_EQ(f.Left, lefts[i]) << i;
    EXPECT_EQ(f.Top, i < 4 ? 0 : 62) << i;
    EXPECT_EQ(f.Width, 46);
    EXPECT_EQ(f.Height, 62);
  }
}

TEST_F(FaceBar, TilesFollowTheFrame) {
  auto& main = Person(1, 0, 1);
  auto& other = Person(2, 0, 2);
  other.selected = 1;
  Person(3, 0, 3);
  simulation::TQMVehicle car;
  car.kind = simulation::kKindVehicle;
  car.side = 1;
  car.placed = 1;
  Put(4, car);
  ScreensState.FaceBar.RebuildRequested = true;
  TFaceBarFrame frame;
  frame.mainUnit = &main;
  UpdateFaceBar(frame);
  ASSERT_EQ(ScreensState.FaceBar.Boxes[1]->TileCount, 1);
  // Returns a reference, so an unknown number throws, which fails the test, instead of yielding
  // null.
  const auto tileOf = [](int number) -> TDXFace& {
    for (int t = 0; t < ScreensState.FaceBar.FaceTileCount; ++t)
      if (ScreensState.FaceBar.FaceTiles[static_cast<size_t>(t)].number == number)
        return *ScreensState.FaceBar.FaceTiles[static_cast<size_t>(t)].control;
    throw std::runtime_error("no tile");
  };
  // The 2 comes from frame.mainUnit alone, as that person's selected field was never set; the 1
  // comes from the selected field.
  EXPECT_EQ(tileOf(1).SelectionState, 2);
  EXPECT_EQ(tileOf(2).SelectionState, 1);
  EXPECT_EQ(tileOf(3).SelectionState, 0);
  EXPECT_DOUBLE_EQ(tileOf(1).HealthRatio, 0.5);
  EXPECT_TRUE(tileOf(1).NoProgress);
  EXPECT_TRUE(tileOf(1).Visible);
  frame.logShown = true;
  // No rebuild is requested here, so the same tiles are hidden and later shown again, and tileOf
  // still finds them.
  UpdateFaceBar(frame);
  EXPECT_FALSE(tileOf(1).Visible);
  EXPECT_FALSE(tileOf(4).Visible);
  frame.logShown = false;
  UpdateFaceBar(frame);
  EXPECT_TRUE(tileOf(4).Visible);

  toolkit::TDXEvent enter{.Kind = 6};
  // The handlers are called directly, without routed messages. Both hover records must change
  // together, but their empty values differ: -1 in the bar and 0 in the order input.
  tileOf(3).OnMouse(&tileOf(3), enter);
  EXPECT_EQ(ScreensState.FaceBar.FaceUnderPointer, 3);
  EXPECT_EQ(session::OrderInput.hovered_face, 3) << "the hover pass sees the face's unit";
  tileOf(3).MouseLeave();
  EXPECT_EQ(ScreensState.FaceBar.FaceUnderPointer, -1);
  EXPECT_EQ(session::OrderInput.hovered_face, 0);
}

TEST_F(FaceBar, AHitBlinksForASecond) {
  TDXFace& face = *toolkit::NewControl<TDXFace>(panel, 0, 0, 46, 62, u"Face");
  std::array<uint32_t, kHighlightCount + 1> requests{};
  const uint32_t hit = 5000;
  // A request is the time of the hit, and zero means none, so the fake clock starts well above
  // zero.
  requests[1] = hit;
  std::vector<std::pair<uint32_t, bool>> changes;
  // Steps the clock by 10 ms and records only the changes. Lit at 5000, the face would go dark at
  // 5200, light at 5400 and so on. The 500 ms past the second show that it doesn't light again.
  for (uint32_t now = hit; now <= hit + 1500; now += 10)
    if (UpdateHighlights(face, requests, now)) changes.emplace_back(now, face.Flashing[1]);
  // On and off in 200 ms halves from the first lighting, nothing after a second.
  ASSERT_GE(changes.size(), 4u);
  EXPECT_TRUE(changes.front().second);
  EXPECT_LE(changes.front().first, hit + 200);
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_NE(changes[i].second, changes[i - 1].second);
    // Only changes within the highlight's time must be 200 ms apart, since its end may cut the
    // last half short.
    if (changes[i].first <= hit + kHighlightLastsMs) {
      EXPECT_EQ(changes[i].first - changes[i - 1].first, 200u) << i;
    }
  }
  EXPECT_FALSE(changes.back().second);
  EXPECT_LE(changes.back().first, hit + kHighlightLastsMs + 10);
  // UpdateHighlights itself zeroes the spent request in the caller's array.
  EXPECT_EQ(requests[1], 0u);
  EXPECT_FALSE(face.Flashing[2]);
  face.Free();
}

TEST_F(FaceBar, SecondGaugeOfFuelAndWork) {
  simulation::TQMVehicle v;
  v.kind = simulation::kKindVehicle;
  v.fuel = 50;
  v.fuel_max = 100;
  struct Case {
    int motor;
    bool shown;
    double value;
  };
  // Motor 1 gives 50 / 100 = 0.5, and motor 2 gives the same ratio plus 10, which lets the caller
  // tell the two apart. Motor 3 has no gauge.
  for (const Case& c : {Case{1, true, 0.5}, Case{2, true, 10.5}, Case{3, false, 0}}) {
    v.motor = static_cast<uint8_t>(c.motor);
    // A value no gauge here yields: finding it unchanged shows that SecondGauge leaves the output
    // alone when it returns false.
    double value = -7;
    EXPECT_EQ(SecondGauge(&v, value), c.shown) << c.motor;
    EXPECT_DOUBLE_EQ(value, c.shown ? c.value : -7) << c.motor;
  }
  simulation::TQMBuilding b;
  b.kind = simulation::kKindBuilding;
  b.activity = 18;
  b.faze = 30;
  b.activity_duration = 120;
  double value = 0;
  EXPECT_TRUE(SecondGauge(&b, value));
  // The work done is faze / activity_duration, 30 / 120. Activity 19 shows no gauge even with the
  // same two numbers.
  EXPECT_DOUBLE_EQ(value, 0.25);
  b.activity = 19;
  EXPECT_FALSE(SecondGauge(&b, value));
  simulation::TQMHuman p;
  p.kind = simulation::kKindPerson;
  EXPECT_FALSE(SecondGauge(&p, value));
}

}  // namespace
}  // namespace screens
