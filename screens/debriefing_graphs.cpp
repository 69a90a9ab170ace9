/*
 * Paints event lanes and stacked strength bars into memory pictures by plain pixel writes. The two
 * graph painters walk the history interval by interval and pass lines, labels and icons to
 * GraphBox, GraphText and DrawEventIcon, which clip at the picture's edges. They share one
 * TGraphGeometry: the caller fills its lanes, colours and icon sheet and runs ChooseTimeScale
 * first, while each painter sets plotWidth itself. GraphPictureBgrBottomUp then turns a finished
 * picture into texture bytes.
 */
#include "screens/debriefing_graphs.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "foundation/errors.h"
#include "foundation/text/dx_font.h"

namespace screens {

namespace {

struct TLaneOfEvent {
  int32_t lane = -1;  // 0..3, -1 not drawn in this graph
  int32_t row = 0;
  bool fromValue = false;  // the icon's column is the event's value (else the side)
};

// A kind foreign to the graph gets the default lane -1, which the painter skips. Built and taken
// things share a lane and differ in the icon's column: kind 0 uses the drawn side's, kind 4 the
// one in the event's value.
TLaneOfEvent LaneOf(TEventGraph graph, uint8_t kind) {
  switch (graph) {
    case TEventGraph::Gains:
      switch (kind) {
        case 12: return {0, kIconTamed, false};
        case 0: return {1, kIconVehicle, false};
        case 4: return {1, kIconVehicle, true};
        case 1: return {2, kIconBuilding, false};
        case 5: return {2, kIconBuilding, true};
        case 13: return {3, kIconTechnology, false};
        default: return {};
      }
    case TEventGraph::Losses:
      switch (kind) {
        case 6: return {0, kIconPerson, true};
        case 2:
        case 7: return {1, kIconVehicle, true};
        case 3:
        case 8: return {2, kIconBuilding, true};
        default: return {};
      }
    case TEventGraph::Kills:
      switch (kind) {
        case 9: return {0, kIconPerson, true};
        case 10: return {1, kIconVehicle, true};
        case 11: return {2, kIconBuilding, true};
        default: return {};
      }
  }
  return {};
}

int32_t TextWidth(const foundation::TDXFont* font, std::u16string_view text) { return font ? font->TextWidth(text) : 0; }

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The stored 16 bits are read as unsigned, so a strength above 32767 doesn't count as negative: a
// stored -25536 gives 40000.
int32_t Strength(int16_t value) { return static_cast<uint16_t>(value); }

}  // namespace

TGraphPicture NewGraphPicture(int32_t width, int32_t height) {
  TGraphPicture p;
  p.width = std::max(width, 0);
  p.height = std::max(height, 0);
  p.pixels.assign(static_cast<size_t>(p.width) * p.height, kGraphBackground);
  return p;
}

// Boxes may lie partly outside: x = -2 with width 5 fills columns 0 to 2. A zero or negative size
// fills nothing, but its colour is still checked.
void GraphBox(TGraphPicture& p, int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
  if (colour < 0) throw foundation::ERangeError();
  const int32_t x1 = std::min(x + width, p.width), y1 = std::min(y + height, p.height);
  for (int32_t j = std::max(y, 0); j < y1; ++j)
    for (int32_t i = std::max(x, 0); i < x1; ++i) p.pixels[static_cast<size_t>(j) * p.width + i] = static_cast<uint32_t>(colour);
}

void GraphText(TGraphPicture& p, int32_t x, int32_t y, int32_t right, int32_t bottom, std::u16string_view text,
               int32_t colour, const foundation::TDXFont* font) {
  if (colour < 0) throw foundation::ERangeError();
  if (!font) return;
  const int32_t clipRight = std::min(right, p.width), clipBottom = std::min(bottom, p.height);
  int32_t penX = x;
  for (const char16_t c : text) {
    const foundation::TDXFont::Glyph& g = font->GlyphOf(c);
    if (g.bitmap)
      for (int32_t gy = 0; gy < g.height; ++gy)
        for (int32_t gx = 0; gx < g.width; ++gx) {
          const int32_t px = penX + gx, py = y + gy;
          if (px < std::max(x, 0) || py < std::max(y, 0) || px >= clipRight || py >= clipBottom) continue;
          // The picture has no alpha, so glyph values are cut at the middle: 128 and above paints
          // the full colour, less leaves the pixel alone.
          if (g.bitmap[static_cast<size_t>(gy) * g.width + gx] >= 128)
            p.pixels[static_cast<size_t>(py) * p.width + px] = static_cast<uint32_t>(colour);
        }
    penX += font->TextWidth(std::u16string_view(&c, 1));
    if (penX >= clipRight) break;
  }
}

void DrawEventIcon(TGraphPicture& p, const TGraphGeometry& g, int32_t x, int32_t y, int32_t row, int32_t column) {
  // The cell through a picture filled with blue first (the parts outside the
  // sheet stay blue), its bottom-left colour transparent.
  std::array<uint32_t, kIconWidth * kIconHeight> cell;
  cell.fill(kGraphBackground);
  const int32_t sx = kIconWidth * column, sy = kIconHeight * (row - 1);
  for (int32_t j = 0; j < kIconHeight; ++j)
    for (int32_t i = 0; i < kIconWidth; ++i)
      if (sx + i >= 0 && sy + j >= 0 && sx + i < g.iconSheet.width && sy + j < g.iconSheet.height)
        cell[static_cast<size_t>(j * kIconWidth + i)] = g.iconSheet.At(sx + i, sy + j);
  // A cell wholly outside the sheet is all blue, so its corner colour matches every pixel and
  // nothing is drawn. An empty sheet or a column beyond it thus needs no check of its own.
  const uint32_t transparent = cell[static_cast<size_t>((kIconHeight - 1) * kIconWidth)];
  for (int32_t j = 0; j < kIconHeight; ++j)
    for (int32_t i = 0; i < kIconWidth; ++i) {
      const uint32_t c = cell[static_cast<size_t>(j * kIconWidth + i)];
      const int32_t px = x + i, py = y + j;
      if (c == transparent || px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
      p.pixels[static_cast<size_t>(py) * p.width + px] = c;
    }
}

// Six intervals make a minute in Cas, so m is the length in whole minutes. For 100 intervals m is
// 16, the first limit not below it is 20, and ticks come every 3 intervals with a labelled line
// every 30. Above 240 the preset 60 and 720 stay.
void ChooseTimeScale(TGraphGeometry& g, int32_t intervals) {
  const int32_t m = intervals / 6;
  struct TStep {
    int32_t upTo, minor, major;
  };
  static constexpr std::array<TStep, 7> kSteps{
      {{4, 1, 6}, {10, 2, 12}, {20, 3, 30}, {40, 6, 60}, {60, 6, 120}, {120, 12, 180}, {240, 30, 360}}};
  g.minorStep = 60;
  g.majorStep = 720;
  if (m < 0) return;
  for (const TStep& s : kSteps)
    if (m <= s.upTo) {
      g.minorStep = s.minor;
      g.majorStep = s.major;
      return;
    }
}

// Drops what is left below a minute: 100 gives 0:16, and 400 gives 1:06 from 400 / 360 = 1 and 40
// / 6 = 6.
std::string Cas(int32_t n) {
  if (n < 0) return "0:00";
  const auto two = [](int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  if (n / 6 > 59) return std::to_string(n / 360) + ":" + two((n % 360) / 6);
  return "0:" + two(n / 6);
}

// Tells how far right an icon must move to clear the lane's previous run. With lastEnd 50, x = 38
// gives 12, but x = 37 would need 13 and gives -1, meaning leave it out.
int32_t IconShift(int32_t lastEnd, int32_t x) {
  if (x >= lastEnd) return 0;
  const int32_t d = lastEnd - x;
  return d <= 12 ? d : -1;
}

void DrawEventGraph(TGraphPicture& p, TGraphGeometry& g, const TGraphFrame& f, TEventGraph kind, int32_t x0, int32_t y0,
                    int32_t side, const std::vector<session::tsidehistory>& history) {
  if (kind == TEventGraph::Gains && (side < 0 || side > 8)) return;
  const int32_t n = static_cast<int32_t>(history.size()) - 1;
  const int32_t titleX = f.textX - f.parentLeft - f.offset;
  GraphText(p, titleX, y0, titleX + 2 * f.textWidth, y0 + f.textHeight, f.title, f.titleColour, f.titleFont);
  y0 += f.textHeight;
  g.plotWidth = std::abs(f.imageWidth - 30) - 10;
  const int32_t lanes = g.technologyLaneTop - g.peopleLaneTop;
  // The height is the distance from the first to the fourth lane top plus one lane height, or two
  // for gains, which also fills the fourth lane. With tops 20 apart and laneHeight 20 that is 80,
  // and 100 for gains.
  const int32_t h = (kind == TEventGraph::Gains ? 2 * g.laneHeight : g.laneHeight) + lanes;
  GraphBox(p, x0, y0, 1, h, g.mainMinutesColour);
  const std::array<int32_t, 4> laneOffset{0, g.vehicleLaneTop - g.peopleLaneTop, g.buildingLaneTop - g.peopleLaneTop,
                                          g.technologyLaneTop - g.peopleLaneTop};
  std::array<int32_t, 4> count{}, lastEnd{};
  // Record 0 is passed over. With fewer than two records the loop doesn't run, so the division by
  // n never meets 0.
  for (int32_t i = 1; i <= n; ++i) {
    const session::tsidehistory& r = history[static_cast<size_t>(i)];
    const int32_t xi = i * g.plotWidth / n;
    std::array<int32_t, 4> shift{}, step{};
    for (const session::THistoryEvent& e : r.events) {
      const TLaneOfEvent l = LaneOf(kind, e.kind);
      if (l.lane < 0) continue;
      const size_t k = static_cast<size_t>(l.lane);
      ++count[k];
      const int32_t x = x0 + xi + step[k];
      // The shift is settled at the lane's first icon and kept for the whole run. When it is -1,
      // step stays 0, so later events of this interval get the same answer and none of the lane's
      // icons are drawn here.
      if (step[k] == 0) shift[k] = IconShift(lastEnd[k], x);
      if (shift[k] < 0) continue;
      DrawEventIcon(p, g, x + shift[k], y0 + laneOffset[k] + g.laneHeight / 2, l.row, l.fromValue ? e.value : side);
      step[k] += 2;
    }
    // Each lane is updated, even one that drew nothing, so a run is compared with the interval
    // just before it. Three icons from x = 40 end at 46; an interval at 43 then starts 3 further
    // right.
    for (size_t k = 0; k < 4; ++k) lastEnd[k] = x0 + xi + step[k] + shift[k];
    if (i % g.majorStep == 0) {
      GraphBox(p, x0 + xi, y0, 1, h, g.mainMinutesColour);
      const std::u16string label = Wide(Cas(i));
      GraphText(p, x0 + xi - TextWidth(f.casFont, label) / 2, y0 - f.casHeight, x0 + xi + f.casWidth, y0, label,
                g.minutesColour, f.casFont);
    }
    if (i % g.minorStep == 0) {
      GraphBox(p, x0 + xi, y0 + 1, 1, 2, g.minutesColour);
      GraphBox(p, x0 + xi, y0 + h - 2, 1, 2, g.minutesColour);
    }
  }
  GraphBox(p, x0, y0, g.plotWidth + 10, 1, g.minutesColour);
  GraphBox(p, x0, y0 + h, g.plotWidth + 10, 1, g.minutesColour);
  const int32_t cx = x0 + g.plotWidth + 15;
  for (size_t k = 0; k < 4; ++k) {
    if (count[k] <= 0) continue;
    const int32_t y = y0 + laneOffset[k] + g.laneHeight / 2;
    GraphText(p, cx, y, cx + 100, y + 20, Wide(std::to_string(count[k])), f.casColour, f.casFont);
  }
}

void DrawStrengthGraph(TGraphPicture& p, TGraphGeometry& g, const TGraphFrame& f, int32_t x0, int32_t y0,
                       int32_t fixedMax, const std::vector<session::tsidehistory>& history) {
  const int32_t n = static_cast<int32_t>(history.size()) - 1;
  const int32_t titleX = f.textX - f.parentLeft - f.offset;
  GraphText(p, titleX, y0, titleX + 2 * f.textWidth, y0 + f.textHeight, f.title, f.titleColour, f.titleFont);
  const int32_t titleEnd = TextWidth(f.titleFont, f.title) + f.textX - f.imageLeft;
  y0 += f.textHeight;
  g.plotWidth = std::abs(f.imageWidth - 30) - 10;
  int32_t most = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const session::tsidehistory& r = history[static_cast<size_t>(i)];
    most = std::max(most, Strength(r.people_strength) + Strength(r.vehicle_strength) + Strength(r.building_strength));
  }
  if (fixedMax != -1) most = fixedMax;
  // Ten pixels stay free below the bars and ten above a full one: with an image 200 high, a title
  // 20 high and y0 at 0, it runs from 30 to 190 under a plot top at 20.
  const int32_t barRoom = f.imageHeight - f.textHeight - 20;
  GraphBox(p, x0, y0, 1, f.imageHeight - y0, g.mainMinutesColour);
  GraphBox(p, x0, y0, 1, 5, g.minutesColour);
  GraphBox(p, x0, f.imageHeight - 5, 1, 5, g.minutesColour);
  GraphBox(p, x0, y0, 1, std::abs(f.imageHeight - y0), g.mainMinutesColour);
  const int32_t base = f.imageHeight - 10;
  for (int32_t i = 1; i <= n; ++i) {
    const session::tsidehistory& r = history[static_cast<size_t>(i)];
    const int32_t xi = i * g.plotWidth / n;
    if (i % g.majorStep == 0) {
      GraphBox(p, x0 + xi, y0, 1, f.imageHeight - y0, g.mainMinutesColour);
      const std::u16string label = Wide(Cas(i));
      const int32_t w = TextWidth(f.casFont, label);
      if (titleEnd < x0 + xi - w / 2)
        GraphText(p, x0 + xi - w / 2, y0 - f.casHeight, x0 + xi + f.casWidth, f.casHeight, label, g.minutesColour,
                  f.casFont);
    }
    if (i % g.minorStep == 0) {
      GraphBox(p, x0 + xi, y0, 1, 2, g.minutesColour);
      GraphBox(p, x0 + xi, f.imageHeight - 2, 1, 2, g.minutesColour);
    }
    // A peak of 0 draws no bars, which also keeps the division in bar from meeting 0.
    if (i >= 2 && most >= 1) {
      // Both edges use the time lines' rounded formula, so neighbours meet without gaps: 100
      // pixels over 3 intervals put edges at 33, 66 and 100, and the bars are 33 and 34 wide.
      const int32_t from = x0 + (i - 1) * g.plotWidth / n, width = x0 + xi - from;
      const int32_t people = Strength(r.people_strength), buildings = Strength(r.building_strength),
                    vehicles = Strength(r.vehicle_strength);
      const auto bar = [&](int32_t value, int32_t colour) {
        const int32_t height = value * barRoom / most;
        GraphBox(p, from, base - height, width, height, colour);
      };
      // The bars overlap from one base, so the tallest must come first. With people 10, buildings
      // 20, vehicles 30, a peak of 60 and 160 pixels of room, the heights are 160, 80 and 26,
      // which leaves bands of 80, 54 and 26.
      bar(people + buildings + vehicles, g.vehicleColour);
      bar(people + buildings, g.buildingColour);
      bar(people, g.peopleColour);
    }
  }
  GraphBox(p, x0, y0, g.plotWidth + 10, 1, g.minutesColour);
  GraphBox(p, x0, f.imageHeight - 1, g.plotWidth + 10, 1, g.minutesColour);
}

std::vector<uint8_t> GraphPictureBgrBottomUp(const TGraphPicture& p) {
  std::vector<uint8_t> out(static_cast<size_t>(p.width) * p.height * 3);
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const uint32_t c = p.At(x, y);
      // Rows are packed without padding and the top row goes last: in a picture 2 wide and 3 high,
      // pixel (0, 0) lands at byte (2 * 2 + 0) * 3 = 12.
      uint8_t* d = &out[(static_cast<size_t>(p.height - 1 - y) * p.width + x) * 3];
      d[0] = static_cast<uint8_t>(c & 0xFF);
      d[1] = static_cast<uint8_t>((c >> 8) & 0xFF);
      d[2] = static_cast<uint8_t>((c >> 16) & 0xFF);
    }
  return out;
}

}  // namespace screens
