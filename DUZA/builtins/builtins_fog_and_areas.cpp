// The fog, area and waypoint built-ins: seeing sources, revealed, hidden and
// shown areas, the sides' fog sides and the fog mode, moving and showing map
// areas, the hexes of an area, and an area turned into a waypoint graph that
// routes can be found through.
//
// Sides are checked: a side outside 0..8 changes no sight, a fog side outside
// 1..8 is refused. Hiding and showing an area add or take the lasting bias on
// the hex counters through the counters' own transitions, so a hex hidden twice
// needs two shows, and nothing has to be recomputed.
//
// The waypoint graph holds at most 30 waypoints: an area that would give more
// keeps the first 30 (later cells are left unclaimed), and a matrix of more
// points is read up to its 30th. Every search here is bounded by the area's
// cells or the 30 waypoints; the corridor search keeps its own stack, so no
// area can exhaust the machine's.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/builtins/builtins_unit_filters.h"
#include "DUZA/script_report.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "map/model/seeing_sources.h"
#include "map/model/sight.h"
#include "map/view/fog_display.h"
#include "map/view/fog_objects.h"
#include "map/view/view_frame.h"
#include "session/selection.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"
#include "simulation/unit_sight.h"

namespace duza {

namespace {

using simulation::HexDirCol;
using simulation::HexDirRow;

constexpr int32_t kShowBias = 16384;
constexpr int32_t kMaxWaypoints = 30;
constexpr int32_t kMaxShowMode = 10;
// Fog modes: the fog shown, turned off by TurnFogOff, turned off by FogOff.
constexpr uint8_t kFogNormal = 0, kFogTurnedOff = 1, kFogSwitchedOff = 2;

bool ValidSide(int32_t side) { return side >= 0 && side <= 8; }
bool PlayingSide(int32_t side) { return side >= 1 && side <= 8; }
bool ValidArea(int32_t area) {
  return area >= 1 && area <= map::MapModel.AreaCount && area <= map::kMaxAreas &&
         map::MapModel.Areas[static_cast<size_t>(area - 1)] != nullptr;
}

void PlaceSeeing(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(1), y = c.Int(2), side = c.Int(3);
  if (simulation::hex_out_of_map(x, y) || side > 8) return;
  map::PlaceSeeingSource(side < 0 ? -1 : side, x, y, std::max(0, c.Int(4)), -1, 1);
}
void RemoveSeeing(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(3);
  if (side > 8) return;
  map::RemoveSeeingSource(side < 0 ? -1 : side, c.Int(1), c.Int(2));
}

void RevealFogArea(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  if (!ValidSide(side)) return;
  DuzaForEachAreaHex(c.Int(2), [&](int32_t x, int32_t y) { map::RevealHexForSide(side, x, y); });
}

// Adds the bias to the side's fog-side counter of every hex of the area; hiding
// also forgets that the fog side explored the hex.
void BiasArea(int32_t side, int32_t area, int32_t bias) {
  if (!ValidSide(side)) return;
  const int32_t slot = map::FogSideOf(side);
  if (slot < 0 || slot >= map::kVisionSlots) return;
  DuzaForEachAreaHex(area, [&](int32_t x, int32_t y) {
    map::ApplyHexSight(x, y, slot, bias);
    if (bias < 0) map::Hex(x, y).explored() &= static_cast<uint8_t>(~map::ExploredBit[static_cast<size_t>(slot)]);
  });
}
void HideArea(TDuzaBuiltinCall& c) { BiasArea(c.Int(1), c.Int(2), -kShowBias); }
void ShowArea(TDuzaBuiltinCall& c) { BiasArea(c.Int(1), c.Int(2), kShowBias); }
void ResetFog(TDuzaBuiltinCall&) { map::ResetFogAndSight(); }

void GetSideFog(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  set_var_int(c.result, PlayingSide(side) ? map::MapModel.FogSides[static_cast<size_t>(side)] : 0);
}

// What the map view redoes when the fog it shows changes as a whole.
void RefreshShownFog() {
  map::ClearFogObjects();
  map::RefreshFogAllHexes();
  map::SaveNodeDrawState();
}

void ChangeSideFog(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1), fog_side = c.Int(2);
  if (!PlayingSide(side) || !PlayingSide(fog_side)) return;
  if (map::MapModel.FogSides[static_cast<size_t>(side)] == fog_side) return;
  map::SetFogSide(side, fog_side);
  if (side == foundation::GameTables.PlayerSide) {
    RefreshShownFog();
    session::deselect_all();
  }
  simulation::RecomputeSight();
}

void SetFogMode(uint8_t mode) {
  if (map::MapViewData.SeeAll == mode) return;
  map::MapViewData.SeeAll = mode;
  RefreshShownFog();
}
void FogOff(TDuzaBuiltinCall& c) { SetFogMode(c.Bool(1) ? kFogSwitchedOff : kFogNormal); }
void TurnFogOff(TDuzaBuiltinCall&) {
  map::MapViewData.SeeAll = kFogTurnedOff;
  map::RefreshFogAllHexes();
  map::SaveNodeDrawState();
}

void SetAreaMapShow(TDuzaBuiltinCall& c) {
  const int32_t area = c.Int(1), mode = c.Int(2);
  if (!ValidArea(area) || mode < 0 || mode > kMaxShowMode) return;
  map::AreaAt(area).show_value = static_cast<uint8_t>(mode);
  map::ShowOneAreaOnMap(area, true);
}

// The box of a moved area must lie within the map's rows and columns, as the
// box of an area read from a map file must.
bool BoxFitsMap(int32_t x, int32_t y, int32_t width, int32_t height) {
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  if (g == nullptr || x < 0 || y < 0) return false;
  int32_t columns = 0;
  for (int32_t r = 0; r <= g->last_row; ++r) columns = std::max(columns, g->last_column[static_cast<size_t>(r)] + 1);
  return static_cast<int64_t>(x) + width <= columns && static_cast<int64_t>(y) + height <= g->last_row + 1;
}

void MoveAreaXY(TDuzaBuiltinCall& c) {
  const int32_t area = c.Int(1), x = c.Int(2), y = c.Int(3);
  if (!ValidArea(area)) return;
  map::TAreaMask* mask = map::AreaAt(area).mask.get();
  if (!mask || !BoxFitsMap(x, y, mask->width, mask->height)) return;
  mask->x0 = x;
  mask->y0 = y;
  map::UpdateAreaRect(area);
}

void ClearAllFogForSide(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  if (!ValidSide(side)) return;
  map::ForEachMapHex([&](int32_t x, int32_t y, map::THexCell&) { map::RevealHexForSide(side, x, y); });
}

void AreaToList(TDuzaBuiltinCall& c) {
  const int32_t area = c.Int(1), mode = c.Int(2);
  TDuzaVar xs = TDuzaVar::EmptyList(), ys = TDuzaVar::EmptyList();
  bool valid = false;
  if (mode == 1 && ValidArea(area)) {
    std::vector<simulation::TPoint> hexes;
    valid = DuzaForEachAreaHex(area, [&](int32_t x, int32_t y) { hexes.push_back({x, y}); });
    for (int32_t i = 1; i <= simulation::WorldState.specs_count; ++i) {
      const simulation::TSpec& e = simulation::WorldState.specs[static_cast<size_t>(i)];
      if (std::any_of(hexes.begin(), hexes.end(), [&](simulation::TPoint h) { return h.x == e.x && h.y == e.y; })) {
        list_append_int(xs, e.x);
        list_append_int(ys, e.y);
      }
    }
  } else {
    valid = DuzaForEachAreaHex(area, [&](int32_t x, int32_t y) {
      list_append_int(xs, x);
      list_append_int(ys, y);
    });
  }
  TDuzaVar out = TDuzaVar::EmptyList();
  if (valid) {
    list_append_var(out, xs);
    list_append_var(out, ys);
  }
  c.result = std::move(out);
}

// --- Waypoint graphs ------------------------------------------------------------------------

struct TWaypointGraph {
  std::vector<simulation::TPoint> points;
  std::array<std::array<uint8_t, kMaxWaypoints>, kMaxWaypoints> adjacent{};
  void Connect(size_t a, size_t b) { adjacent[a][b] = adjacent[b][a] = 1; }
};

// The cells of an area's box while a graph is made from it: 0 outside, 1 free,
// w + 1 claimed by waypoint w, 255 visited by a corridor search.
class TAreaCells {
 public:
  explicit TAreaCells(const map::TAreaMask& mask) : width_(mask.width), height_(mask.height), x0_(mask.x0), y0_(mask.y0) {
    cells_.reserve(mask.data.size());
    for (size_t i = 0; i < mask.data.size(); ++i) {
      const auto cx = static_cast<int32_t>(i % static_cast<size_t>(std::max(1, width_)));
      const auto cy = static_cast<int32_t>(i / static_cast<size_t>(std::max(1, width_)));
      cells_.push_back((mask.data[i] & 1) != 0 && !simulation::hex_out_of_map(x0_ + cx, y0_ + cy) ? 1 : 0);
    }
  }
  bool Inside(int32_t cx, int32_t cy) const {
    return cx >= 0 && cy >= 0 && cx < width_ && cy < height_ &&
           static_cast<size_t>(cy) * static_cast<size_t>(width_) + static_cast<size_t>(cx) < cells_.size();
  }
  uint8_t& At(int32_t cx, int32_t cy) { return cells_[static_cast<size_t>(cy) * static_cast<size_t>(width_) + static_cast<size_t>(cx)]; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  simulation::TPoint Hex(int32_t cx, int32_t cy) const { return {x0_ + cx, y0_ + cy}; }

 private:
  int32_t width_, height_, x0_, y0_;
  std::vector<uint8_t> cells_;
};

struct TCorridorStart {
  int32_t cx, cy, waypoint, direction;
};

// The corridor search from a cell for waypoint w (claims hold w + 1): the other
// waypoint it runs into (1-based), 0 when none. A frame tries its remembered free
// neighbours in order; a dead end entered from one side jumps four cells on.
int32_t CorridorSearch(TAreaCells& cells, TCorridorStart start) {
  struct Frame {
    std::array<std::array<int32_t, 3>, 6> free{};  // cx, cy, direction
    int32_t count = 0, next = 0;
  };
  std::vector<Frame> stack;
  const int32_t own_claim = start.waypoint + 1;
  // Enters a cell: the waypoint found (>0), or 0 with a frame pushed, or -1 when
  // nothing is to be searched from it.
  const auto enter = [&](int32_t cx, int32_t cy, int32_t direction) -> int32_t {
    for (;;) {
      cells.At(cx, cy) = 255;
      Frame f;
      int32_t visited = 0;
      for (int32_t d = 0; d < 6; ++d) {
        const int32_t nx = cx + HexDirCol[static_cast<size_t>(d)], ny = cy + HexDirRow[static_cast<size_t>(d)];
        if (!cells.Inside(nx, ny)) continue;
        const uint8_t v = cells.At(nx, ny);
        if (v == 0) continue;
        if (v == 1) {
          f.free[static_cast<size_t>(f.count++)] = {nx, ny, d};
        } else if (v == 255) {
          ++visited;
        } else if (v != own_claim) {
          return v - 1;
        }
      }
      if (f.count > 0 || visited != 1) {
        stack.push_back(f);
        return 0;
      }
      const int32_t jx = cx + 4 * HexDirCol[static_cast<size_t>(direction)];
      const int32_t jy = cy + 4 * HexDirRow[static_cast<size_t>(direction)];
      if (!cells.Inside(jx, jy) || cells.At(jx, jy) != 1) return -1;
      cx = jx;
      cy = jy;
    }
  };
  int32_t found = enter(start.cx, start.cy, start.direction);
  if (found > 0) return found;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next >= top.count) {
      stack.pop_back();
      continue;
    }
    const auto [nx, ny, d] = top.free[static_cast<size_t>(top.next++)];
    if (cells.At(nx, ny) != 1) continue;
    found = enter(nx, ny, d);
    if (found > 0) return found;
  }
  return 0;
}

TWaypointGraph GraphOfArea(const map::TAreaMask& mask) {
  TWaypointGraph g;
  TAreaCells cells(mask);
  std::vector<TCorridorStart> candidates;
  for (int32_t cy = 1; cy < cells.height() - 1; ++cy) {
    for (int32_t cx = 1; cx < cells.width() - 1; ++cx) {
      if (static_cast<int32_t>(g.points.size()) >= kMaxWaypoints) break;
      if (cells.At(cx, cy) != 1) continue;
      bool surrounded = true;
      for (int32_t d = 0; d < 6 && surrounded; ++d)
        surrounded = cells.At(cx + HexDirCol[static_cast<size_t>(d)], cy + HexDirRow[static_cast<size_t>(d)]) != 0;
      if (!surrounded) continue;
      g.points.push_back(cells.Hex(cx, cy));
      const int32_t w = static_cast<int32_t>(g.points.size());
      for (int32_t d = 0; d < 6; ++d)
        cells.At(cx + HexDirCol[static_cast<size_t>(d)], cy + HexDirRow[static_cast<size_t>(d)]) = static_cast<uint8_t>(w + 1);
      for (int32_t l = 0; l < 6; ++l) {
        const int32_t l2 = (l + 1) % 6;
        const std::array<std::array<int32_t, 2>, 2> steps{{{2 * HexDirCol[static_cast<size_t>(l)], 2 * HexDirRow[static_cast<size_t>(l)]},
                                                           {HexDirCol[static_cast<size_t>(l)] + HexDirCol[static_cast<size_t>(l2)],
                                                            HexDirRow[static_cast<size_t>(l)] + HexDirRow[static_cast<size_t>(l2)]}}};
        for (const auto& s : steps) {
          const int32_t nx = cx + s[0], ny = cy + s[1];
          if (cells.Inside(nx, ny) && cells.At(nx, ny) == 1) candidates.push_back({nx, ny, w, l});
        }
      }
    }
  }
  for (const TCorridorStart& cand : candidates) {
    if (cells.At(cand.cx, cand.cy) != 1) continue;
    const int32_t v = CorridorSearch(cells, cand);
    if (v > 0 && v <= static_cast<int32_t>(g.points.size()) && v != cand.waypoint)
      g.Connect(static_cast<size_t>(cand.waypoint - 1), static_cast<size_t>(v - 1));
  }
  return g;
}

TDuzaVar PointVar(simulation::TPoint p) {
  TDuzaVar v = TDuzaVar::EmptyList();
  list_append_int(v, p.x);
  list_append_int(v, p.y);
  return v;
}

void AreaToMatrix(TDuzaBuiltinCall& c) {
  const int32_t area = c.Int(1);
  TDuzaVar out = TDuzaVar::EmptyList();
  if (!ValidArea(area) || !map::AreaAt(area).mask) {
    c.result = std::move(out);
    return;
  }
  const TWaypointGraph g = GraphOfArea(*map::AreaAt(area).mask);
  TDuzaVar points = TDuzaVar::EmptyList(), rows = TDuzaVar::EmptyList();
  for (const simulation::TPoint p : g.points) list_append_var(points, PointVar(p));
  for (size_t k = 1; k < g.points.size(); ++k) {
    TDuzaVar row = TDuzaVar::EmptyList();
    for (size_t j = 0; j < k; ++j) list_append_int(row, g.adjacent[k][j]);
    list_append_var(rows, row);
  }
  list_append_var(out, points);
  list_append_var(out, rows);
  c.result = std::move(out);
}

// The graph in script form back: false when the matrix lacks either part.
bool LoadGraph(const TDuzaVar& matrix, TWaypointGraph& g) {
  if (matrix.tag != kVarList) return false;
  const auto parts = matrix.Items();
  if (parts.size() < 2 || parts[0].tag != kVarList || parts[1].tag != kVarList) return false;
  for (const TDuzaVar& p : parts[0].Items()) {
    if (static_cast<int32_t>(g.points.size()) >= kMaxWaypoints) break;
    const auto xy = p.tag == kVarList ? p.Items() : std::span<const TDuzaVar>();
    g.points.push_back({xy.size() > 0 ? var_to_int(xy[0]) : 0, xy.size() > 1 ? var_to_int(xy[1]) : 0});
  }
  const auto rows = parts[1].Items();
  for (size_t k = 1; k < g.points.size() && k - 1 < rows.size(); ++k) {
    if (rows[k - 1].tag != kVarList) continue;
    const auto row = rows[k - 1].Items();
    for (size_t j = 0; j < k && j < row.size(); ++j)
      if (var_to_int(row[j]) == 1) g.Connect(k, j);
  }
  return true;
}

// One of the candidates uniformly: the k-th replaces the pick when the mission
// stream draws 0 from k. -1 without candidates.
int32_t PickUniformly(const std::vector<int32_t>& candidates) {
  int32_t pick = -1, k = 0;
  for (const int32_t w : candidates)
    if (++k == 1 || foundation::RandStream14(k) == 0) pick = w;
  return pick;
}

int32_t PickForTarget(const TDuzaThread* thread, const TWaypointGraph& g, const TDuzaVar& target) {
  const int32_t n = static_cast<int32_t>(g.points.size());
  if (target.tag == kVarList) {
    const auto t = target.Items();
    if (t.size() < 2) {
      DuzaRuntimeError(thread, "Wrong area in WaypointsFromMatrix");
      return -1;
    }
    const int32_t x = var_to_int(t[0]), y = var_to_int(t[1]), r = t.size() > 2 ? var_to_int(t[2]) : 0;
    if (r > 0) {
      std::vector<int32_t> near;
      for (int32_t w = 0; w < n; ++w)
        if (simulation::hex_distance(x, y, g.points[static_cast<size_t>(w)].x, g.points[static_cast<size_t>(w)].y) <= r)
          near.push_back(w);
      if (!near.empty()) return PickUniformly(near);
    }
    int32_t best = -1, best_distance = 0;
    for (int32_t w = 0; w < n; ++w) {
      const int32_t d = simulation::hex_distance(x, y, g.points[static_cast<size_t>(w)].x, g.points[static_cast<size_t>(w)].y);
      if (best < 0 || d < best_distance) {
        best = w;
        best_distance = d;
      }
    }
    return best;
  }
  const int32_t area = var_to_int(target);
  if (!ValidArea(area)) return -1;
  std::vector<int32_t> inside;
  for (int32_t w = 0; w < n; ++w) {
    const simulation::TPoint p = g.points[static_cast<size_t>(w)];
    bool in = false;
    DuzaForEachAreaHex(area, [&](int32_t x, int32_t y) { in |= x == p.x && y == p.y; });
    if (in) inside.push_back(w);
  }
  return PickUniformly(inside);
}

// A shortest path from a to b (the waypoints after a), chosen uniformly among
// the equally short ones: a depth-first walk in waypoint order that follows
// only edges that keep the path shortest, the k-th path found replacing the kept
// one when the mission stream draws 0 from k. Empty when b cannot be reached.
std::vector<int32_t> ShortestPath(const TWaypointGraph& g, int32_t a, int32_t b) {
  const int32_t n = static_cast<int32_t>(g.points.size());
  std::vector<int32_t> to_b(static_cast<size_t>(n), -1);
  std::vector<int32_t> queue{b};
  to_b[static_cast<size_t>(b)] = 0;
  for (size_t i = 0; i < queue.size(); ++i)
    for (int32_t v = 0; v < n; ++v)
      if (g.adjacent[static_cast<size_t>(queue[i])][static_cast<size_t>(v)] && to_b[static_cast<size_t>(v)] < 0) {
        to_b[static_cast<size_t>(v)] = to_b[static_cast<size_t>(queue[i])] + 1;
        queue.push_back(v);
      }
  if (to_b[static_cast<size_t>(a)] < 0) return {};
  std::vector<int32_t> path, kept;
  int32_t found = 0;
  const auto walk = [&](auto&& self, int32_t at) -> void {
    if (at == b) {
      if (++found == 1 || foundation::RandStream14(found) == 0) kept = path;
      return;
    }
    for (int32_t v = 0; v < n; ++v) {
      if (!g.adjacent[static_cast<size_t>(at)][static_cast<size_t>(v)] ||
          to_b[static_cast<size_t>(v)] != to_b[static_cast<size_t>(at)] - 1)
        continue;
      path.push_back(v);
      self(self, v);
      path.pop_back();
    }
  };
  walk(walk, a);
  return kept;
}

void WaypointsFromMatrix(TDuzaBuiltinCall& c) {
  TDuzaVar out = TDuzaVar::EmptyList();
  TWaypointGraph g;
  const TDuzaVar& targets = c.Value(2);
  if (!LoadGraph(c.Value(1), g) || targets.tag != kVarList || targets.Items().empty()) {
    c.result = std::move(out);
    return;
  }
  std::vector<int32_t> picks;
  for (const TDuzaVar& t : targets.Items())
    if (const int32_t w = PickForTarget(&c.thread, g, t); w >= 0) picks.push_back(w);
  if (!picks.empty()) {
    int32_t current = picks.front();
    list_append_var(out, PointVar(g.points[static_cast<size_t>(current)]));
    for (size_t i = 1; i < picks.size(); ++i) {
      if (picks[i] == current) continue;
      const std::vector<int32_t> path = ShortestPath(g, current, picks[i]);
      if (path.empty()) continue;
      for (const int32_t w : path) list_append_var(out, PointVar(g.points[static_cast<size_t>(w)]));
      current = picks[i];
    }
  }
  c.result = std::move(out);
}

}  // namespace

void RegisterFogAndAreaBuiltins() {
  DuzaRegisterBuiltin(330, PlaceSeeing);
  DuzaRegisterBuiltin(331, RemoveSeeing);
  DuzaRegisterBuiltin(332, RevealFogArea);
  DuzaRegisterBuiltin(333, HideArea);
  DuzaRegisterBuiltin(334, ShowArea);
  DuzaRegisterBuiltin(335, ResetFog);
  DuzaRegisterBuiltin(342, GetSideFog);
  DuzaRegisterBuiltin(343, ChangeSideFog);
  DuzaRegisterBuiltin(344, FogOff);
  DuzaRegisterBuiltin(424, SetAreaMapShow);
  DuzaRegisterBuiltin(425, MoveAreaXY);
  DuzaRegisterBuiltin(501, AreaToMatrix);
  DuzaRegisterBuiltin(502, WaypointsFromMatrix);
  DuzaRegisterBuiltin(517, AreaToList);
  DuzaRegisterBuiltin(520, ClearAllFogForSide);
  DuzaRegisterBuiltin(537, TurnFogOff);
}

}  // namespace duza
