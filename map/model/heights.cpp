/*
 * Smooths the hex height levels and derives node heights, hex slopes and node slopes from them,
 * writing straight into the shared map grid. The order matters: slope directions need the
 * steepness of the surrounding hexes, and node slopes need finished node heights, so
 * RecomputeTerrain runs the passes in that sequence. The smoothing passes work in place, so a hex
 * already sees what was done to those visited before it. The passes expect a current map and do
 * not test for one.
 */
#include "map/model/heights.h"

#include <algorithm>

#include "foundation/game_tables.h"
#include "map/model/editor_map_settings.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/sight_reach_memo.h"

namespace map {


namespace {

// The scratch table of ComputeSlopeDirections: six counters per hex.
constexpr int32_t kScratchColumns = kHexRowCells + 1;

// Capping on reading keeps the arithmetic in range even for a byte above the highest level.
int32_t Level(const THexCell& h) { return imin(h.height_level, kMaxHeightLevel); }

// The neighbour in direction d, nil when it is not on the map.
THexCell* Neighbour(int32_t c, int32_t r, int32_t d) {
  // The pointer leads into the live grid, so the smoothing passes can change a neighbour through
  // it.
  const int32_t nc = c + HexDirCol[static_cast<size_t>(d)], nr = r + HexDirRow[static_cast<size_t>(d)];
  return hex_in_map(nc, nr) ? &Hex(nc, nr) : nullptr;
}

bool LimitPass(const TRect* hexes) {
  SightTerrainChanged();
  bool changed = false;
  const bool method_lower = MapModel.EditorMapSettings.terraforming_method == 0;
  ForEachHexIn(hexes, [&](int32_t c, int32_t r) {
    THexCell& h = Hex(c, r);
    // The step is chosen by the selection of the lower hex, the one being visited, not by that of
    // its neighbour.
    const int32_t step = (h.selection & 1) ? MapModel.EditorMapSettings.max_step_selected
                                           : MapModel.EditorMapSettings.max_step_unselected;
    for (int32_t d = 0; d < 6; ++d) {
      THexCell* n = Neighbour(c, r, d);
      if (n == nullptr) continue;
      // Both levels are read again for each direction, because an earlier direction may have
      // raised this hex.
      const int32_t height = Level(h), other = Level(*n);
      // With step 6, a hex at 2 beside one at 12 is too low: lowering brings the neighbour to 8,
      // raising brings the hex to 6.
      if (height >= other - step) continue;
      if (method_lower) {
        // The neighbour may lie outside the rectangle, so lowering can reach one hex beyond it.
        n->height_level = static_cast<uint8_t>(height + step);
      } else {
        h.height_level = static_cast<uint8_t>(other - step);
      }
      changed = true;
    }
  });
  return changed;
}

bool LimitSteps(const TRect* hexes) {
  ClampHeightLevels();
  const bool first_changed = LimitPass(hexes);
  if (first_changed) {
    // One correction can upset the next hex, hence the repeats. They come to an end because a
    // method moves levels in one direction only.
    while (LimitPass(hexes)) {
    }
  }
  // True only if the first sweep found nothing to do; false means levels were changed and now keep
  // the step.
  return !first_changed;
}

// The pit pass; true when a pit was filled.
bool PitPass(const TRect* hexes) {
  SightTerrainChanged();
  bool changed = false;
  const bool method_raise = MapModel.EditorMapSettings.terraforming_method != 0;
  ForEachHexIn(hexes, [&](int32_t c, int32_t r) {
    THexCell& h = Hex(c, r);
    std::array<int32_t, 6> flags{};
    for (int32_t d = 0; d < 6; ++d) {
      const THexCell* n = Neighbour(c, r, d);
      // A direction is open when the neighbour is not higher; the map's edge counts as open.
      flags[static_cast<size_t>(d)] = (n == nullptr || Level(h) >= Level(*n)) ? 1 : 0;
    }
    int32_t run = 0, longest = 0;
    // Eight steps go past the full circle so that a run across the wrap is found: open directions
    // 5, 0 and 1 are met at i = 5, 6 and 7.
    for (int32_t i = 0; i < 8; ++i) {
      run = flags[static_cast<size_t>(WrapHexDir(i))] ? run + 1 : 0;
      longest = imax(longest, run);
    }
    // Three open directions side by side are a way out, so the hex is no pit.
    if (longest >= 3) return;
    if (method_raise) {
      // A pit has at least one higher neighbour, so its level is below the highest and adding 1
      // cannot pass it. Deeper pits take several passes.
      h.height_level = static_cast<uint8_t>(Level(h) + 1);
      AddHexPoint(c, r, false);
    } else {
      for (int32_t d = 0; d < 6; ++d) {
        THexCell* n = Neighbour(c, r, d);
        // Only higher neighbours are lowered, so none can fall below 0.
        if (n == nullptr || Level(*n) <= Level(h)) continue;
        n->height_level = static_cast<uint8_t>(Level(*n) - 1);
        AddHexPoint(c + HexDirCol[static_cast<size_t>(d)], r + HexDirRow[static_cast<size_t>(d)], false);
      }
    }
    changed = true;
  });
  return changed;
}

void NodeHeights(const TRect* hexes) {
  ClampHeightLevels();
  ForEachHexIn(hexes, [](int32_t c, int32_t r) {
    const int32_t level = Level(Hex(c, r));
    std::array<int32_t, 6> around{};
    int32_t lo = level, hi = level;
    for (int32_t d = 0; d < 6; ++d) {
      const THexCell* n = Neighbour(c, r, d);
      // -1 is below every level, so a missing neighbour never decides a corner.
      around[static_cast<size_t>(d)] = n != nullptr ? Level(*n) : -1;
      if (n == nullptr) continue;
      lo = imin(lo, Level(*n));
      hi = imax(hi, Level(*n));
    }
    const TPoint centre = hex2node(c, r);
    auto write = [&](int32_t nx, int32_t ny, int32_t height) {
      TNodeCell& node = Node(nx, ny);
      // Only a changed node puts the hex on the changed-hex list.
      if (node.height == height) return;
      node.height = static_cast<uint8_t>(height);
      AddHexPoint(c, r, false);
    };
    // A hex at 3 whose surroundings span 1 to 6 gets max(6, 7) = 7. The largest result is 2 * 127
    // = 254, which still fits the byte.
    write(centre.x, centre.y, imax(2 * level, lo + hi));
    for (int32_t k = 0; k < 6; ++k) {
      // Corner k lies between the neighbours in directions k - 1 and k; adding 5 is the wrapped
      // way to subtract 1, so corner 0 looks at directions 5 and 0.
      const int32_t highest =
          imax(level, imax(around[static_cast<size_t>(WrapHexDir(k + 5))], around[static_cast<size_t>(k)]));
      write(centre.x + HexDirCol[static_cast<size_t>(k)], centre.y + HexDirRow[static_cast<size_t>(k)], 2 * highest);
    }
  });
}

void HexSlopes(const TRect* hexes) {
  ClampHeightLevels();
  ForEachHexIn(hexes, [](int32_t c, int32_t r) {
    THexCell& h = Hex(c, r);
    const int32_t level = Level(h);
    // The rise to the highest neighbour is packed as steepness * 8, with 6 in the low bits for a
    // direction not yet found: 4 levels give 38. A hex with no higher neighbour gets 0.
    int32_t hi = level;
    for (int32_t d = 0; d < 6; ++d) {
      if (const THexCell* n = Neighbour(c, r, d)) hi = imax(hi, Level(*n));
    }
    // The steepness is held to what the five bits can carry; the last step of the
    // slope directions holds it to 6.
    const uint8_t slope = hi == level ? 0 : static_cast<uint8_t>(imin(hi - level, 31) * 8 + 6);
    if (h.slope != slope) h.slope = slope;
  });
}

void SlopeDirections(const TRect* hexes) {
  // Six one-byte counters per hex of the map's rows. A hex takes a direction as
  // soon as a counter reaches 2, so none grows past 1 + 6.
  std::vector<uint8_t> counters(static_cast<size_t>(kScratchColumns) * (MapModel.CurrentMap->last_row + 1u) * 6, 0);
  auto counter = [&](int32_t c, int32_t r, int32_t k) -> uint8_t& {
    return counters[(static_cast<size_t>(r) * kScratchColumns + static_cast<size_t>(c)) * 6 + static_cast<size_t>(k)];
  };
  ForEachHexIn(hexes, [&](int32_t c, int32_t r) {
    THexCell& h = Hex(c, r);
    // Values up to 7 have steepness 0; such hexes get no direction.
    if (h.slope <= 7) return;
    const int32_t s = SlopeSteepness(h.slope), level = Level(h);
    int32_t ones = 0, which = 0;
    for (int32_t k = 0; k < 6; ++k) {
      const THexCell* n = Neighbour(c, r, k);
      const THexCell* o = Neighbour(c, r, WrapHexDir(k + 3));
      // The neighbour must rise by the full steepness, and neither the hex opposite nor anything
      // next to that one may stand above this hex. At level 2, an opposite hex at 1 with steepness
      // 1 is accepted, with steepness 2 it is not.
      const bool up = n != nullptr && Level(*n) - level == s &&
                      !(o != nullptr && level < Level(*o) + SlopeSteepness(o->slope));
      counter(c, r, k) = up ? 1 : 0;
      if (up) {
        ++ones;
        which = k;
      }
    }
    // A single candidate settles the direction. With several, each keeps its 1 in the counters as
    // a head start for the spreading below.
    if (ones == 1) h.slope = static_cast<uint8_t>(s * 8 + which);
  });
  // Undecided hexes take over directions from decided sloped neighbours. Each further round needs
  // a hex settled in the one before, and settled hexes are skipped, so the loop ends; a hex that
  // never gathers enough votes keeps direction 6.
  for (bool changed = true; changed;) {
    changed = false;
    ForEachHexIn(hexes, [&](int32_t c, int32_t r) {
      THexCell& h = Hex(c, r);
      if (SlopeSteepness(h.slope) < 1 || SlopeDirection(h.slope) != 6) return;
      for (int32_t d = 0; d < 6; ++d) {
        const THexCell* n = Neighbour(c, r, d);
        // Counters are not reset between rounds, so one neighbour counted in two rounds can be
        // enough.
        if (n != nullptr && SlopeSteepness(n->slope) >= 1 && SlopeDirection(n->slope) < 6)
          ++counter(c, r, SlopeDirection(n->slope));
      }
      // Starting at 2 means a single vote never decides; on a tie the lowest direction wins.
      int32_t m = 2;
      for (int32_t k = 0; k < 6; ++k) m = imax(m, counter(c, r, k));
      for (int32_t k = 0; k < 6; ++k) {
        if (counter(c, r, k) != m) continue;
        h.slope = static_cast<uint8_t>((h.slope & ~7) | k);
        changed = true;
        break;
      }
    });
  }
  ForEachHexIn(hexes, [](int32_t c, int32_t r) {
    THexCell& h = Hex(c, r);
    // Steepness is cut to 6 only now, because the tests above compare it with real level
    // differences. Steepness 9 with direction 2 is 74 and becomes 48 + 2 = 50.
    if (SlopeSteepness(h.slope) >= 7) h.slope = static_cast<uint8_t>((h.slope & 7) | 48);
  });
}

}  // namespace

// --- Changed-hex list ---------------------------------------------------------------

void AddHexPoint(int32_t column, int32_t row, bool no_check) {
  SightTerrainChanged();  // a listed hex changed its heights or terrain
  // The search is linear in the list's length; once the list reaches the limit, entries may
  // repeat.
  if (!no_check && MapModel.HexPointList.size() < kHexPointCheckLimit &&
      std::find(MapModel.HexPointList.begin(), MapModel.HexPointList.end(), TPoint{column, row}) != MapModel.HexPointList.end()) {
    return;
  }
  MapModel.HexPointList.push_back({column, row});
}

void AddHexPointInMap(int32_t column, int32_t row) {
  if (MapModel.CurrentMap != nullptr && hex_in_map(column, row)) AddHexPoint(column, row, false);
}

void GrowHexPointList() {
  if (MapModel.HexPointList.size() > 9999) return;
  // The size is fixed beforehand so that added hexes are not grown in turn, and each entry is
  // copied because appending can move the list's storage.
  const size_t present = MapModel.HexPointList.size();
  for (size_t i = 0; i < present; ++i) {
    const TPoint p = MapModel.HexPointList[i];
    AddHexPointInMap(p.x, p.y - 1);
    AddHexPointInMap(p.x, p.y + 1);
    AddHexPointInMap(p.x - 1, p.y);
    AddHexPointInMap(p.x + 1, p.y);
  }
}

void ClearHexPointList() {
  MapModel.HexPointList.clear();
  // clear alone would keep the allocated room.
  MapModel.HexPointList.shrink_to_fit();
}

// --- Passes -------------------------------------------------------------------------

void ClampHeightLevels() {
  SightTerrainChanged();
  // The whole map is clamped, even when a rectangle pass makes the call.
  ForEachHexIn(nullptr, [](int32_t c, int32_t r) {
    THexCell& h = Hex(c, r);
    if (h.height_level > kMaxHeightLevel) h.height_level = kMaxHeightLevel;
  });
}

bool LimitHeightSteps() { return LimitSteps(nullptr); }
bool LimitHeightStepsInRect(const TRect& hexes) { return LimitSteps(&hexes); }

void SmoothHeights() {
  for (bool changed = true; changed;) {
    // LimitSteps returns true for no change, hence the negation. Filling pits can break the step
    // limit again, so both run until a round changes nothing.
    changed = !LimitSteps(nullptr);
    if (PitPass(nullptr)) changed = true;
  }
}

// The step limit alone ends this loop; pits are filled only after a round that had to change
// steps.
void SmoothHeightsInRect(const TRect& hexes) {
  while (!LimitSteps(&hexes)) PitPass(&hexes);
}

void ComputeNodeHeights() { NodeHeights(nullptr); }
void ComputeNodeHeightsInRect(const TRect& hexes) { NodeHeights(&hexes); }
void ComputeHexSlopes() { HexSlopes(nullptr); }
void ComputeHexSlopesInRect(const TRect& hexes) { HexSlopes(&hexes); }
void ComputeSlopeDirections() { SlopeDirections(nullptr); }
void ComputeSlopeDirectionsInRect(const TRect& hexes) { SlopeDirections(&hexes); }

void ComputeNodeSlopes() {
  const TMapGrid& g = *MapModel.CurrentMap;
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    for (int32_t x = g.first_node_column[static_cast<size_t>(y)]; x <= g.last_node_column[static_cast<size_t>(y)]; ++x) {
      TNodeCell& node = Node(x, y);
      int32_t sum = 0;
      for (int32_t d = 0; d < 6; ++d) {
        const int32_t nx = x + HexDirCol[static_cast<size_t>(d)], ny = y + HexDirRow[static_cast<size_t>(d)];
        if (!node_in_map(nx, ny)) continue;
        // Opposite directions carry opposite weights, so on an even tilt their differences add up
        // instead of cancelling. A missing neighbour adds nothing.
        sum += (node.height - Node(nx, ny).height) * NodeSlopeWeights[static_cast<size_t>(d)];
      }
      // A node at 10 with 8 in direction 1, 12 in direction 4 and the rest level sums to -8: shade
      // 248, and a slope of -4 held to -3.
      node.shade = static_cast<uint8_t>(sum & 255);
      // The slope is held to -3..3 as an integer, whatever the size of the sum.
      node.slope = static_cast<int8_t>(std::clamp(sum / 2, -3, 3));
    }
  }
}

void ClearNegativeSurfaceOffsets() {
  const TMapGrid& g = *MapModel.CurrentMap;
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    for (int32_t x = g.first_node_column[static_cast<size_t>(y)]; x <= g.last_node_column[static_cast<size_t>(y)]; ++x) {
      TNodeCell& node = Node(x, y);
      if (node.roughness < 0) node.roughness = 0;
    }
  }
}

void RecomputeTerrainAll() {
  // Smoothing has to come first, since everything derived afterwards reads the levels.
  SmoothHeights();
  RecomputeTerrain();
}

void RecomputeTerrain() {
  SightTerrainChanged();
  ComputeNodeHeights();
  ComputeHexSlopes();
  ComputeSlopeDirections();
  ComputeNodeSlopes();
}

TRect ViewHexRect() {
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  TRect r;
  r.Left = v.x / 28;
  r.Top = v.y / 18;
  r.Right = r.Left + v.width / 28 + 1;
  // Bottom is taken from Top before Top is clamped, so a view that starts above the map is not
  // stretched downwards. With y = 90 and height 180 the rows are 5 to 16.
  r.Bottom = r.Top + v.height / 18 + 1;
  // Only the rows are clamped; ForEachHexIn cuts Left and Right to each row's own columns.
  r.Top = std::clamp<int32_t>(r.Top, MapModel.CurrentMap->first_row, MapModel.CurrentMap->last_row);
  r.Bottom = std::clamp<int32_t>(r.Bottom, MapModel.CurrentMap->first_row, MapModel.CurrentMap->last_row);
  return r;
}

}  // namespace map
