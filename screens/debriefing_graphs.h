// The debriefing's graphs, painted into 24-bit memory pictures from a side's
// statistics history (session/statistics.h): three event graphs (what the side
// gained, lost and destroyed, as lanes of small icons along a time axis) and a
// stacked bar graph of its strength. The painters are shared with the
// multiplayer debriefing; the window uploads the finished pictures.
//
// A history of Count records covers n = Count - 1 intervals of 350 ticks;
// interval i is drawn at x0 + i x PlotWidth div n. The time lines come every
// MajorStep intervals with their labels (Cas: "m:ss"-like hours and minutes),
// the small ticks every MinorStep (ChooseTimeScale picks both from n). Within an
// interval a lane's icons step 2 pixels right; the next interval's first icon
// is pushed right to where the last run ended when it is at most 12 pixels
// behind it, and left out when it is further behind (the lane's count still
// includes it). Event kinds and their lanes:
//   gains   lane 1 tamed (12), lane 2 vehicles built (0) or taken (4), lane 3
//           buildings built (1) or taken (5), lane 4 research done (13)
//   losses  lane 1 people killed (6), lane 2 vehicles taken (2) or destroyed (7),
//           lane 3 buildings taken (3) or destroyed (8)
//   kills   lane 1 people (9), lane 2 vehicles (10), lane 3 buildings (11)
// Colours are 0x00RRGGBB; a negative one is a range error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/statistics.h"

namespace foundation {
class TDXFont;
}

namespace screens {

// A 24-bit memory picture: width x height pixels, 0x00RRGGBB, top row first.
struct TGraphPicture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline constexpr uint32_t kGraphBackground = 0x0000FF;  // pure blue
// The icon sheet's cells and rows.
inline constexpr int32_t kIconWidth = 14, kIconHeight = 13;
inline constexpr int32_t kIconTamed = 1, kIconPerson = 2, kIconVehicle = 3, kIconBuilding = 4, kIconTechnology = 5;
// Title texts of the graphs.
inline constexpr int32_t kTextGains = 696, kTextLosses = 697, kTextKills = 698, kTextStrength = 699;

// The geometry, colours, time steps and icon sheet every painter shares.
struct TGraphGeometry {
  int32_t peopleLaneTop = 0, vehicleLaneTop = 0, buildingLaneTop = 0, technologyLaneTop = 0, laneHeight = 0;
  int32_t plotWidth = 0, minorStep = 1, majorStep = 6;
  int32_t peopleColour = 0, buildingColour = 0, vehicleColour = 0, mainMinutesColour = 0, minutesColour = 0,
          backgroundColour = 0;
  TGraphPicture iconSheet;  // empty: no icons drawn
};

// What a painter needs of its graph control and template: the control's size
// and its parent's left (the window's), the offset Xo, the elements "text" and
// "cas" (place and size), their fonts (nil: no text) and colours.
struct TGraphFrame {
  int32_t imageWidth = 0, imageHeight = 0, parentLeft = 0, imageLeft = 0, offset = 0;
  int32_t textX = 0, textWidth = 0, textHeight = 0, casWidth = 0, casHeight = 0;
  const foundation::TDXFont* titleFont = nullptr;
  const foundation::TDXFont* casFont = nullptr;
  int32_t titleColour = 0, casColour = 0;
  std::u16string title;
};

TGraphPicture NewGraphPicture(int32_t width, int32_t height);
void GraphBox(TGraphPicture& p, int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
// The text with its top left at (x, y), clipped to (x, y, right, bottom), on a
// transparent background; nothing without a font.
void GraphText(TGraphPicture& p, int32_t x, int32_t y, int32_t right, int32_t bottom, std::u16string_view text,
               int32_t colour, const foundation::TDXFont* font);
// The icon sheet's cell (column = side, row 1..5) at (x, y), its bottom-left
// colour transparent.
void DrawEventIcon(TGraphPicture& p, const TGraphGeometry& g, int32_t x, int32_t y, int32_t row, int32_t column);

void ChooseTimeScale(TGraphGeometry& g, int32_t intervals);
std::string Cas(int32_t n);
int32_t IconShift(int32_t lastEnd, int32_t x);

enum class TEventGraph { Gains, Losses, Kills };
// An event graph of the history from (x0, y0); side names the icons' column of
// the gains graph (0..8; another side draws nothing there).
void DrawEventGraph(TGraphPicture& p, TGraphGeometry& g, const TGraphFrame& f, TEventGraph kind, int32_t x0, int32_t y0,
                    int32_t side, const std::vector<session::tsidehistory>& history);
// The strength graph; fixedMax -1: the history's largest sum.
void DrawStrengthGraph(TGraphPicture& p, TGraphGeometry& g, const TGraphFrame& f, int32_t x0, int32_t y0,
                       int32_t fixedMax, const std::vector<session::tsidehistory>& history);
// The picture as bottom-up rows of blue, green and red bytes (the texture's order).
std::vector<uint8_t> GraphPictureBgrBottomUp(const TGraphPicture& p);

}  // namespace screens
