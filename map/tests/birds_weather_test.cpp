// Birds and weather: the step tables, spawning and leaving, manoeuvres near the
// ground, the fog memory, the picture layouts, and the weather's amount, kind
// changes and particles over a driven clock.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/random_streams.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/drawers/birds.h"
#include "map/drawers/weather.h"
#include "map/model/hex_geometry.h"
#include "map/tests/map_test_support.h"
#include "session/synchronised/mission_state.h"
#include "test_support/fake_clock.h"
#include "session/synchronised/session_values.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"
#include "map/drawers/drawers_state.h"

namespace map {
namespace {

// A loaded picture set of n empty pictures.
std::unique_ptr<graphics::TPicSet> SetOf(int32_t n) {
  auto set = std::make_unique<graphics::TPicSet>("", true, "");
  // Pictures are counted from 1, so n of them need n + 1 slots; slot 0 is not counted.
  set->pictures.resize(static_cast<size_t>(n) + 1);
  set->loaded = true;
  return set;
}

// Sets up two kinds of bird with 100 and 77 pictures, over a map whose pixel bounds are the bird
// area. The birds sit in the shared DrawersState, so a test can either let Tick run them all or
// write a state into one bird and call StepBird or DrawBird on it. Bird numbers start at 1.
class BirdFlight : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    InitBirds();
    BirdPictures(1).set = SetOf(100);
    BirdPictures(2).set = SetOf(77);
    CreateMap(40, 40);
    SetBirdArea(MapModel.CurrentMap->pixel_bounds);
  }
  void TearDown() override {
    FreeBirds();
    MapTest::TearDown();
  }
  static void Tick() {
    // The tick goes up before the update, so every update runs under a new tick number; the fog
    // memory is measured in these ticks.
    ++session::SessionValues.current_tick;
    UpdateBirds();
  }
};

TEST_F(BirdFlight, StepTables) {
  struct Case {
    int32_t heading, x, y;
  };
  // Heading 60 points right with the full 1000, while vertical steps reach only 749, about three
  // quarters of that. Heading 0 is 60 degrees away from it: 1000 * cos 60 = 500, and 750 * sin 60
  // = 649.5, held as 649. Opposite headings, such as 60 and 240, differ only in sign.
  for (const Case& c : {Case{0, 500, 649}, Case{60, 1000, 0}, Case{150, 0, -749}, Case{240, -1000, 0},
                        Case{300, -500, 649}, Case{330, 0, 749}}) {
    EXPECT_EQ(BirdStepX(c.heading), c.x) << c.heading;
    EXPECT_EQ(BirdStepY(c.heading), c.y) << c.heading;
  }
}

TEST_F(BirdFlight, WantedNumberSpawnsInTheNextTick) {
  Tick();
  EXPECT_EQ(DrawersState.BirdCount, 0);
  SetBirdSettings(5, 50);
  Tick();
  EXPECT_EQ(DrawersState.BirdCount, 5);
  for (int32_t n = 1; n <= 5; ++n) {
    EXPECT_GE(DrawersState.Birds[n].state, 1) << n;  // chose its first manoeuvre at once
    EXPECT_GE(DrawersState.Birds[n].height, 100000);
    EXPECT_LE(DrawersState.Birds[n].height, 200000);
    EXPECT_EQ(DrawersState.Birds[n].layout, DrawersState.Birds[n].kind == 1 ? 1 : 2);  // 100 and 77 pictures
  }
  SetBirdSettings(80, 50);  // kept within the table
  EXPECT_EQ(GetBirdSettings().wanted, kMaxBirds);
  // Clearing removes the birds but not the settings, so the percentage is still 50 afterwards.
  ClearBirds();
  EXPECT_EQ(DrawersState.BirdCount, 0);
  EXPECT_EQ(GetBirdSettings().percentage, 50);
}

TEST_F(BirdFlight, DrawOnlyStreamNine) {
  // A draw from any other stream would shift the numbers that its own users get next, so after 500
  // ticks with 20 birds those streams must be exactly as they were.
  const auto before = foundation::RandomState.RandomStreams;
  SetBirdSettings(20, 30);
  for (int32_t i = 0; i < 500; ++i) Tick();
  for (int32_t s = 1; s <= foundation::kRandomStreamCount; ++s) {
    if (s != 9) {
      EXPECT_EQ(foundation::RandomState.RandomStreams[s], before[s]) << s;
    }
  }
}

TEST_F(BirdFlight, LowBirdsOnlyFlap) {
  SetBirdSettings(1, 0);
  Tick();
  for (int32_t i = 0; i < 200; ++i) {
    TBird& b = DrawersState.Birds[1];
    // A state of -1 makes the next step choose a new manoeuvre. Height and place are put back in
    // every round, so all 200 choices are made by a low bird well away from the leaving limit, and
    // each must be 2, flapping.
    b.state = -1;  // a manoeuvre just ended
    b.height = 100000;
    b.x = 500000;
    b.y = 500000;
    StepBird(1);
    EXPECT_EQ(b.state, 2);
  }
}

TEST_F(BirdFlight, LeavingAndComingBack) {
  SetBirdSettings(2, 50);
  Tick();
  const foundation::TRect a = DrawersState.BirdArea;
  TBird& b = DrawersState.Birds[1];
  b.state = 2;
  b.timer = 50;
  b.heading = 60;  // flies right
  // Positions are thousandths of a pixel. The bird starts one unit short of the limit, 56 pixels
  // past the right edge, so a single step to the right takes it over.
  b.x = (a.Right + 56) * 1000 - 1;
  StepBird(1);
  EXPECT_EQ(b.state, kBirdLeft);
  StepBird(1);  // still wanted: spawned again at an edge
  EXPECT_NE(b.state, kBirdLeft);
  // The last bird, no longer wanted, is dropped.
  DrawersState.Birds[2].state = kBirdLeft;
  SetBirdSettings(1, 50);
  StepBird(2);
  EXPECT_EQ(DrawersState.BirdCount, 1);
}

TEST_F(BirdFlight, GroundPointOutsideTheAreaIsNotDrawn) {
  SetBirdSettings(1, 50);
  Tick();
  TBird& b = DrawersState.Birds[1];
  b.state = 1;
  b.x = (DrawersState.BirdArea.Right + 10) * 1000;
  EXPECT_FALSE(DrawBird(1));
  b.x = (DrawersState.BirdArea.Right - 10) * 1000;
  b.y = (DrawersState.BirdArea.Top + 300) * 1000;
  EXPECT_TRUE(DrawBird(1));
  // State 0 is not drawn even though the ground point is still inside the area.
  b.state = 0;
  EXPECT_FALSE(DrawBird(1));
}

TEST_F(BirdFlight, UnderFogDrawnForThirtyTicks) {
  ForAllHexes([](int32_t c, int32_t r) { Hex(c, r).fog_code() = 4; });
  const TPoint seen = hex2pixel(10, 10);
  Hex(10, 10).fog_code() = 1;
  BuildSectors();
  SetBirdSettings(1, 50);
  Tick();
  TBird& b = DrawersState.Birds[1];
  b.state = 1;
  b.x = seen.x * 1000;
  b.y = seen.y * 1000;
  EXPECT_TRUE(DrawBird(1));
  const int32_t last = b.last_seen;
  EXPECT_EQ(last, session::SessionValues.current_tick);
  const TPoint fog = hex2pixel(30, 30);
  b.x = fog.x * 1000;
  b.y = fog.y * 1000;
  // Exactly 30 ticks after last_seen the bird is still drawn, and one tick later it is not.
  // Drawing it under fog must not renew last_seen, or a bird seen once would never fade from view.
  session::SessionValues.current_tick += 30;
  EXPECT_TRUE(DrawBird(1));
  ++session::SessionValues.current_tick;
  EXPECT_FALSE(DrawBird(1));
  EXPECT_EQ(b.last_seen, last);
  MapViewData.SeeAll = 1;
  EXPECT_TRUE(DrawBird(1));
}

TEST_F(BirdFlight, PicturesOfTheTwoLayouts) {
  TBird b;
  b.heading = 130;
  struct Case {
    int32_t layout, state, wing, picture;
  };
  // Heading 130 falls in direction 2. Layout 1 has 24 pictures for each direction and layout 2 has
  // 6, where four wing phases share a picture: phase 13 gives 13 / 4 = 3, so 2 * 6 + 3 + 37 = 52.
  // States 3 and -3 show picture 14 in either layout, and a bird with state 0 or one that has left
  // gets 0.
  for (const Case& c : {Case{1, 1, 0, 2 * 24 + 37}, Case{1, -2, 13, 2 * 24 + 13 + 37}, Case{1, 3, 0, 14},
                        Case{2, -1, 0, 2 * 6 + 37}, Case{2, 2, 13, 2 * 6 + 3 + 37}, Case{2, -3, 0, 14},
                        Case{1, 0, 0, 0}, Case{2, kBirdLeft, 0, 0}}) {
    b.layout = c.layout;
    b.state = c.state;
    b.wing_phase = static_cast<uint8_t>(c.wing);
    EXPECT_EQ(BirdPicture(b), c.picture) << c.layout << " " << c.state;
  }
}

TEST_F(BirdFlight, EmptyAreaSpawnsNothing) {
  // Right and bottom lie before left and top, so the rectangle holds no point where a bird could
  // start.
  SetBirdArea(foundation::TRect{0, 0, -1, -1});
  SetBirdSettings(5, 50);
  Tick();
  EXPECT_EQ(DrawersState.BirdCount, 0);
}

// Drives the weather by a fake clock over a 30 x 30 map, with 8 pictures for rain (kind 1) and 12
// for snow (kind 2). Amounts and particles move only through Frames, which advances the clock
// before each draw so that every draw sees ms milliseconds gone by.
class WeatherTest : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    FreeWeather();
    CreateMap(30, 30);
    // Has to come before the pictures are set: they belong to the weather object, and FreeWeather
    // above leaves none.
    WeatherSet(0, 0, 25);
    Weather()->kind_pictures(1).set = SetOf(8);
    Weather()->kind_pictures(2).set = SetOf(12);
  }
  void TearDown() override {
    FreeWeather();
    MapTest::TearDown();
  }
  // Frames of ms milliseconds each.
  void Frames(int32_t count, int32_t ms) {
    for (int32_t i = 0; i < count; ++i) {
      clock_.Advance(ms);
      WeatherDraw();
    }
  }
  test_support::FakeClock clock_{1000};
};

// A mod switch reads the pictures again from the data chain: the sets put in
// their place go, the weather itself stays.
TEST_F(WeatherTest, ThePicturesAreReadAgainFromTheChain) {
  TWeather* before = Weather();
  // The chain's sets, or none: not the stand-ins of 8 and 12 pictures.
  const auto pictures = [](int32_t kind) {
    const graphics::PPicSet& set = Weather()->kind_pictures(kind).set;
    return set ? static_cast<int32_t>(set->pictures.size()) - 1 : -1;
  };
  ASSERT_EQ(pictures(1), 8);
  ReloadWeatherPictures();
  EXPECT_EQ(Weather(), before);
  // Only a difference is asked for, because the number of pictures depends on the data the chain
  // finds; with no set at all the lambda gives -1, which differs too.
  EXPECT_NE(pictures(1), 8);
  EXPECT_NE(pictures(2), 12);
  FreeWeather();
  ReloadWeatherPictures();  // no weather: nothing
  EXPECT_EQ(Weather(), nullptr);
}

TEST_F(WeatherTest, SettingsAreLimited) {
  TWeather& w = *Weather();
  // The third value, 25, gives a step of 1 / 25 = 0.04 and a cap of four steps, 0.16. A value of
  // 0, used below, gives a step of 1.0, and an amount of -1 stands for the full 1024.
  WeatherSet(1, 300, 25);
  EXPECT_EQ(w.current().kind, 1);
  EXPECT_DOUBLE_EQ(static_cast<double>(w.current().step), 0.04);
  EXPECT_DOUBLE_EQ(static_cast<double>(w.current().cap), 0.16);
  EXPECT_EQ(w.current().target_amount, 300);
  WeatherSet(1, -1, 0);  // the kind already falling: at once
  EXPECT_EQ(w.current().target_amount, 1024);
  EXPECT_DOUBLE_EQ(static_cast<double>(w.current().step), 1.0);
  WeatherReset();
  // With no weather falling, the new kind goes straight into current(). Kind 7 is held to 2, the
  // highest, and 2000 to 1024.
  WeatherSet(7, 2000, 50);
  EXPECT_EQ(w.current().kind, 2);
  EXPECT_EQ(w.current().target_amount, 1024);
}

TEST_F(WeatherTest, AmountClimbsAndParticlesCoverTheBounds) {
  WeatherSet(1, 200, 25);
  // The number of frames drawn depends on the speed of the machine, so the weather must leave the
  // shared seed and streams untouched, or their other users would get different numbers.
  const uint32_t process = foundation::RandomState.RandSeed;
  const auto streams = foundation::RandomState.RandomStreams;
  Frames(5, 100);  // 0.1 s a frame: the amount climbs by 1..10 a frame
  EXPECT_GT(Weather()->amount(), 0);
  EXPECT_LE(Weather()->amount(), 50);
  Frames(200, 20);
  EXPECT_EQ(foundation::RandomState.RandSeed, process);
  EXPECT_EQ(foundation::RandomState.RandomStreams, streams);
  // The amount does not stop at the target of 200 but may sway about it, so the test allows a
  // tenth either way.
  EXPECT_GE(Weather()->amount(), 180);
  EXPECT_LE(Weather()->amount(), 220);
  EXPECT_GT(Weather()->live_count(), 0);
  const foundation::TRect b = MapModel.CurrentMap->pixel_bounds;
  for (const TWeatherParticle& p : Weather()->particles()) {
    // A negative age marks a slot without a live particle, whose place means nothing. Live ages
    // stay below 8, the number of rain pictures.
    if (p.age < 0) continue;
    EXPECT_LT(p.age, 8);
    EXPECT_GE(p.x, b.Left);
    EXPECT_LT(p.x, b.Right);
    EXPECT_GE(p.y, b.Top);
    EXPECT_LT(p.y, b.Bottom);
    EXPECT_EQ((p.x - b.Left) % 2, 0);
  }
}

// Snow while rain falls: no new raindrops once the amount has fallen below the
// live count; snow starts at 0 after the last raindrop, then climbs.
TEST_F(WeatherTest, ChangingKindWaitsForTheLastDrop) {
  WeatherSet(1, 300, 25);
  Frames(100, 40);
  ASSERT_GT(Weather()->live_count(), 0);
  WeatherSet(2, 300, 25);
  EXPECT_EQ(Weather()->current().kind, 1);
  EXPECT_EQ(Weather()->pending().kind, 2);
  int32_t frames = 0;
  // The limit of 1000 frames ends the loop if the change never comes; the check after it then
  // fails instead of the test hanging.
  while (Weather()->current().kind == 1 && frames < 1000) {
    Frames(1, 40);
    ++frames;
  }
  EXPECT_EQ(Weather()->current().kind, 2);
  EXPECT_EQ(Weather()->live_count(), 0);
  EXPECT_EQ(Weather()->amount(), 0);
  Frames(10, 40);
  EXPECT_GT(Weather()->amount(), 0);
  WeatherReset();  // a load: no weather until the script sets it again
  EXPECT_EQ(Weather()->current().kind, 0);
  Frames(10, 40);
  EXPECT_EQ(Weather()->live_count(), 0);
}

TEST(MonthOfDate, LastMinuteOfTheYear) {
  // The time is the fraction of the day, here about 0.9993. It has to be cut off, as rounding
  // would give day 46388 and so January.
  EXPECT_EQ(MonthOfDate(46387.0 + 23.0 / 24 + 59.0 / 1440), 12);  // 31 December 2026, 23:59
  EXPECT_EQ(MonthOfDate(46388.0), 1);
  // Day 0 is 30 December 1899, so day 2 is 1 January 1900 and day 60 comes 58 days after that.
  // 1900 was no leap year, hence day 61 is already in March.
  EXPECT_EQ(MonthOfDate(60.0), 2);  // 28 February 1900
  EXPECT_EQ(MonthOfDate(61.0), 3);
}

}  // namespace
}  // namespace map
