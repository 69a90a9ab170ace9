// The debriefing's painters on histories made here: the time scale and its
// labels, the empty and one-record histories (axes and frame only), the icons'
// lanes and their shift, the long history's time lines, and the strength bars.
// Each picture is compared with one built here pixel by pixel from the rules.
#include "screens/debriefing_graphs.h"
#include "screens/debriefing_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace screens {
namespace {

constexpr int32_t kMain = 0x112233, kMinutes = 0x445566, kPeople = 0xAA0000, kBuildings = 0x00AA00, kVehicles = 0x0000AA;

TGraphGeometry Geometry() {
  TGraphGeometry g;
  g.peopleLaneTop = 20;
  g.vehicleLaneTop = 36;
  g.buildingLaneTop = 52;
  g.technologyLaneTop = 68;
  g.laneHeight = 14;
  g.mainMinutesColour = kMain;
  g.minutesColour = kMinutes;
  g.peopleColour = kPeople;
  g.buildingColour = kBuildings;
  g.vehicleColour = kVehicles;
  // Cell (column c, row r) is filled with colour 0x0r0c0 + 1 and has a black
  // bottom-left corner (transparent).
  g.iconSheet.width = kIconWidth * 9;
  g.iconSheet.height = kIconHeight * 5;
  g.iconSheet.pixels.resize(static_cast<size_t>(g.iconSheet.width) * g.iconSheet.height);
  for (int32_t y = 0; y < g.iconSheet.height; ++y)
    for (int32_t x = 0; x < g.iconSheet.width; ++x) {
      const bool corner = x % kIconWidth == 0 && y % kIconHeight == kIconHeight - 1;
      g.iconSheet.pixels[static_cast<size_t>(y) * g.iconSheet.width + x] =
          corner ? 0 : static_cast<uint32_t>(((y / kIconHeight + 1) << 16) | ((x / kIconWidth) << 8) | 1);
    }
  return g;
}

TGraphFrame Frame(int32_t width, int32_t height) {
  TGraphFrame f;
  f.imageWidth = width;
  f.imageHeight = height;
  f.textHeight = 16;
  f.casHeight = 12;
  return f;
}

std::vector<session::tsidehistory> History(int32_t records) { return std::vector<session::tsidehistory>(static_cast<size_t>(records)); }

uint32_t IconColour(int32_t row, int32_t column) { return static_cast<uint32_t>((row << 16) | (column << 8) | 1); }

TEST(DebriefingGraphs, TimeScaleAndLabels) {
  const std::pair<int32_t, std::array<int32_t, 2>> scales[] = {
      {0, {1, 6}},      {29, {1, 6}},     {30, {2, 12}},     {65, {2, 12}},     {66, {3, 30}},  {300, {6, 120}},
      {365, {6, 120}},  {366, {12, 180}}, {1445, {30, 360}}, {1446, {60, 720}}, {-6, {60, 720}}};
  for (const auto& [n, steps] : scales) {
    TGraphGeometry g;
    ChooseTimeScale(g, n);
    EXPECT_EQ(g.minorStep, steps[0]) << n;
    EXPECT_EQ(g.majorStep, steps[1]) << n;
  }
  const std::pair<int32_t, const char*> labels[] = {{-1, "0:00"}, {0, "0:00"},   {75, "0:12"},   {359, "0:59"},
                                                    {360, "1:00"}, {400, "1:06"}, {3599, "9:59"}, {21600, "60:00"}};
  for (const auto& [n, text] : labels) EXPECT_EQ(Cas(n), text) << n;
  EXPECT_EQ(IconShift(10, 12), 0);
  EXPECT_EQ(IconShift(20, 8), 12);
  EXPECT_EQ(IconShift(21, 8), -1);
}

// The picture the rules give for an event graph without intervals: blue, the
// left axis, and the frame's top and bottom lines.
TGraphPicture EmptyEventGraph(int32_t width, int32_t height, int32_t h) {
  TGraphPicture p = NewGraphPicture(width, height);
  const int32_t plot = std::abs(width - 30) - 10;
  GraphBox(p, 0, 16, 1, h, kMain);
  GraphBox(p, 0, 16, plot + 10, 1, kMinutes);
  GraphBox(p, 0, 16 + h, plot + 10, 1, kMinutes);
  return p;
}

TEST(DebriefingGraphs, EmptyAndOneRecordHistoriesDrawTheFrameOnly) {
  for (const int32_t records : {0, 1}) {
    for (const TEventGraph kind : {TEventGraph::Gains, TEventGraph::Losses}) {
      TGraphGeometry g = Geometry();
      TGraphPicture p = NewGraphPicture(200, 120);
      DrawEventGraph(p, g, Frame(200, 120), kind, 0, 0, 1, History(records));
      const int32_t h = (kind == TEventGraph::Gains ? 2 * 14 : 14) + 48;
      EXPECT_EQ(p.pixels, EmptyEventGraph(200, 120, h).pixels) << records;
    }
  }
}

TEST(DebriefingGraphs, IconsGoToTheirLanesAndTheNextIntervalIsShifted) {
  TGraphGeometry g = Geometry();
  std::vector<session::tsidehistory> h = History(3);
  // Interval 1 (at 20 of a plot of 40): twelve tamed creatures, 2 pixels apart
  // up to 42, and one vehicle taken from side 4.
  for (int i = 0; i < 12; ++i) h[1].events.push_back({12, 0});
  h[1].events.push_back({4, 4});
  // Interval 2 (at 40): its first tamed creature lies 4 pixels behind the run's
  // end (44) and is pushed there; a building built is drawn where it belongs.
  h[2].events.push_back({12, 0});
  h[2].events.push_back({1, 0});
  TGraphPicture p = NewGraphPicture(80, 120);
  DrawEventGraph(p, g, Frame(80, 120), TEventGraph::Gains, 0, 0, 2, h);
  const int32_t y0 = 16, laneY = y0 + 14 / 2;
  ASSERT_EQ(g.plotWidth, 40);
  EXPECT_EQ(p.At(20 + 1, y0 + 16 + 7 + 1), IconColour(kIconVehicle, 4)) << "in the colour of the side it came from";
  EXPECT_EQ(p.At(44 + kIconWidth - 1, laneY + 1), IconColour(kIconTamed, 2));
  EXPECT_EQ(p.At(44 + kIconWidth, laneY + 1), kGraphBackground) << "nothing right of the pushed icon";
  EXPECT_EQ(p.At(40 + 1, y0 + 32 + 7 + 1), IconColour(kIconBuilding, 2));
  // The transparent corner of the pushed icon shows the icon under it.
  EXPECT_EQ(p.At(44, laneY + kIconHeight - 1), IconColour(kIconTamed, 2));
}

TEST(DebriefingGraphs, AFarBehindIconIsLeftOutButCounted) {
  TGraphGeometry g = Geometry();
  std::vector<session::tsidehistory> h = History(3);
  for (int i = 0; i < 12; ++i) h[1].events.push_back({9, 3});
  h[2].events.push_back({9, 5});
  TGraphPicture p = NewGraphPicture(60, 120);
  DrawEventGraph(p, g, Frame(60, 120), TEventGraph::Kills, 0, 0, 0, h);
  const int32_t y = 16 + 7 + 1;
  ASSERT_EQ(g.plotWidth, 20);
  // Interval 1 at 10, twelve icons to 10 + 22; interval 2 at 20 is 14 behind
  // the run's end (34): left out.
  EXPECT_EQ(p.At(10 + 22 + kIconWidth - 1, y), IconColour(kIconPerson, 3));
  for (int32_t x = 0; x < p.width; ++x) EXPECT_NE(p.At(x, y), IconColour(kIconPerson, 5)) << x;
}

TEST(DebriefingGraphs, ALongHistoryHasTimeLinesEveryHundredAndTwentyIntervals) {
  TGraphGeometry g = Geometry();
  ChooseTimeScale(g, 300);
  TGraphPicture p = NewGraphPicture(330, 120);
  DrawEventGraph(p, g, Frame(330, 120), TEventGraph::Losses, 0, 0, 0, History(301));
  const int32_t plot = 290, y0 = 16;
  std::set<int32_t> lines, ticks;
  for (int32_t x = 1; x < plot; ++x) {
    if (p.At(x, y0 + 30) == static_cast<uint32_t>(kMain)) lines.insert(x);
    if (p.At(x, y0 + 1) == static_cast<uint32_t>(kMinutes)) ticks.insert(x);
  }
  EXPECT_EQ(lines, (std::set<int32_t>{120 * plot / 300, 240 * plot / 300}));
  std::set<int32_t> expected;
  for (int32_t i = 6; i <= 300; i += 6) expected.insert(i * plot / 300);
  expected.erase(plot);  // the last tick lies on the frame's right end
  for (int32_t x : expected) EXPECT_TRUE(ticks.count(x)) << x;
}

TEST(DebriefingGraphs, StrengthBarsStartAtTheSecondInterval) {
  TGraphGeometry g = Geometry();
  std::vector<session::tsidehistory> h = History(4);
  h[1].people_strength = 50;  // interval 1 draws no bar
  h[2].people_strength = 10, h[2].building_strength = 20, h[2].vehicle_strength = 30;
  h[3].people_strength = 30;
  TGraphPicture p = NewGraphPicture(60, 80);
  DrawStrengthGraph(p, g, Frame(60, 80), 0, 0, -1, h);
  ASSERT_EQ(g.plotWidth, 20);
  // max 60, room 80 - 16 - 20 = 44; the bars stand on line 70. Interval 2 spans
  // 6..13: vehicles to 44 high, buildings 22, people 7.
  const int32_t base = 70;
  EXPECT_EQ(p.At(8, base - 1), static_cast<uint32_t>(kPeople));
  EXPECT_EQ(p.At(8, base - 7), static_cast<uint32_t>(kPeople));
  EXPECT_EQ(p.At(8, base - 8), static_cast<uint32_t>(kBuildings));
  EXPECT_EQ(p.At(8, base - 22), static_cast<uint32_t>(kBuildings));
  EXPECT_EQ(p.At(8, base - 23), static_cast<uint32_t>(kVehicles));
  EXPECT_EQ(p.At(8, base - 44), static_cast<uint32_t>(kVehicles));
  EXPECT_EQ(p.At(8, base - 45), kGraphBackground);
  EXPECT_EQ(p.At(3, base - 1), kGraphBackground) << "no bar for interval 1";
  // An all-zero history draws no bar.
  TGraphPicture zero = NewGraphPicture(60, 80);
  DrawStrengthGraph(zero, g, Frame(60, 80), 0, 0, -1, History(4));
  for (int32_t x = 2; x < 20; ++x) EXPECT_EQ(zero.At(x, base - 1), kGraphBackground) << x;
  EXPECT_THROW(GraphBox(zero, 0, 0, 1, 1, -1), std::exception);
}

TEST(Debriefing, WithoutADesktopNothingShowsAndTheMissionEndsAsWon) {
  EXPECT_EQ(ShowDebriefing(), 0);
  EXPECT_EQ(ContinueCommandNow(), kDebriefContinueAlone) << "no campaign save: a stand-alone mission";
}

}  // namespace
}  // namespace screens
