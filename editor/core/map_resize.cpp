#include "editor/core/map_resize.h"

#include <algorithm>
#include <list>
#include <vector>

#include "map/model/areas.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/seeing_sources.h"
#include "session/session_flow.h"
#include "simulation/grid_placement.h"
#include "simulation/movement_data.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace editor {

namespace {

// The first hex column of a row: row r holds (r + 1) div 2 ...
int32_t FirstColumnOfRow(int32_t row) { return (row + 1) / 2; }

// Keeps the held margin within the largest size: the other side gives 2 back
// when it has any, else this side takes what is left.
void HoldPair(int32_t& self, int32_t& other, int32_t size, int32_t largest) {
  if (size + self + other <= largest) return;
  if (other > 0) {
    other -= 2;
  } else {
    self = largest - size - other;
  }
}

// Whether (column, row) is a hex of the grid (not only of the current map).
bool GridHasHex(const map::TMapGrid& g, int32_t column, int32_t row) {
  return row >= g.first_row && row <= g.last_row && column >= g.first_column[static_cast<size_t>(row)] &&
         column <= g.last_column[static_cast<size_t>(row)];
}
map::TNodeCell* GridNode(const map::TMapGrid& g, simulation::TPoint n) {
  if (n.y < g.first_node_row || n.y > g.last_node_row || g.node_rows[static_cast<size_t>(n.y)] == nullptr) return nullptr;
  if (n.x < g.first_node_column[static_cast<size_t>(n.y)] || n.x > g.last_node_column[static_cast<size_t>(n.y)])
    return nullptr;
  return &g.node_rows[static_cast<size_t>(n.y)][n.x];
}

// A hex's cell, its marks and its seven nodes from the old grid onto the new
// one; the new grid keeps its own place in the planes, its node kinds and its screen
// sectors, and nothing stands on the copy yet.
void CopyHex(const map::TMapGrid& from, int32_t c, int32_t r, map::TMapGrid& to, int32_t nc, int32_t nr) {
  map::THexCell& target = to.hex_rows[static_cast<size_t>(nr)][nc];
  const uint32_t plane_index = target.plane_index;
  const int16_t sector_column = target.sector_column, sector_row = target.sector_row;
  const uint8_t sector_neighbours = target.sector_neighbours;
  target = from.hex_rows[static_cast<size_t>(r)][c];
  target.plane_index = plane_index;
  map::CopyHexMarks(from, c, r, to, nc, nr);
  target.sector_column = sector_column;
  target.sector_row = sector_row;
  target.sector_neighbours = sector_neighbours;
  target.occupant = nullptr;
  target.environment_object = nullptr;
  target.occupancy_bits = 0;
  target.blocked_directions = 0;
  target.passability = 0;
  target.selection = 0;
  for (int32_t point = 0; point <= 6; ++point) {
    const map::TNodeCell* source = GridNode(from, simulation::hex_to_node_with_dir(c, r, point));
    map::TNodeCell* node = GridNode(to, simulation::hex_to_node_with_dir(nc, nr, point));
    if (source == nullptr || node == nullptr) continue;
    const uint8_t kind = node->kind;
    *node = *source;
    node->kind = kind;
  }
}

// The resource sources and other hex marks moved; those off the new map go,
// the later ones moving up; every kept one's hex gets its new number.
void MoveSpecs(const TResizeShift& s) {
  simulation::TWorldState& w = simulation::WorldState;
  int32_t kept = 0;
  for (int32_t n = 1; n <= w.specs_count; ++n) {
    simulation::TSpec spec = w.specs[static_cast<size_t>(n)];
    spec.x += s.dx;
    spec.y += s.dy;
    if (map::hex_in_map(spec.x, spec.y)) w.specs[static_cast<size_t>(++kept)] = spec;
  }
  for (int32_t n = kept + 1; n <= w.specs_count; ++n) w.specs[static_cast<size_t>(n)] = simulation::TSpec{};
  w.specs_count = kept;
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) { map::Hex(c, r).spec = 0; });
  for (int32_t n = 1; n <= kept; ++n) {
    const simulation::TSpec& spec = w.specs[static_cast<size_t>(n)];
    map::Hex(spec.x, spec.y).spec = static_cast<uint16_t>(n);
  }
}

// The environment elements moved; those off the new map are destroyed.
void MoveEnvironment(const TResizeShift& s) {
  simulation::TWorldState& w = simulation::WorldState;
  // Backwards: a destroyed element's slot takes the last one, already seen.
  for (int32_t i = w.SimulationEntryCount - 1; i >= 0; --i) {
    simulation::tenvelement* e = w.SimulationEntryList[static_cast<size_t>(i)];
    e->x += s.dx;
    e->y += s.dy;
    if (!map::hex_in_map(e->x, e->y)) simulation::destroy_enviroment(e);
  }
  for (int32_t i = 0; i < w.SimulationEntryCount; ++i)
    simulation::PlaceEnvElement(w.SimulationEntryList[static_cast<size_t>(i)]);
}

// Each area's mask moved and clipped to the new map through the selection.
void MoveAreas(const TResizeShift& s) {
  for (int32_t n = 1; n <= map::MapModel.AreaCount; ++n) {
    map::tarea& area = map::AreaAt(n);
    if (!area.mask) continue;
    area.mask->x0 += s.dx;
    area.mask->y0 += s.dy;
    map::SelectionFromAreaMask(*area.mask);
    area.mask = map::AreaMaskFromSelection();
    map::UpdateAreaRect(n);
  }
  map::ClearHexSelection();
}

// Every object moved; those that fall off the new map are destroyed.
void MoveObjects(const TResizeShift& s) {
  const auto shift = [&](int32_t& x, int32_t& y) {
    x += s.dx;
    y += s.dy;
  };
  const int32_t count = simulation::WorldState.ObjectTableCount;
  for (int32_t n = 1; n <= count; ++n) {
    const simulation::PQMUnit o = simulation::object_by_number(n);
    if (o == nullptr) continue;
    shift(o->x, o->y);
    shift(o->step_x, o->step_y);
    if (o->aim_x != 0 || o->aim_y != 0) shift(o->aim_x, o->aim_y);
    if (o->mode_x > 0) shift(o->mode_x, o->mode_y);
    if (o->remember_x != 0 || o->remember_y != 0) shift(o->remember_x, o->remember_y);
  }
  for (int32_t n = 1; n <= count; ++n) {
    const simulation::PQMUnit o = simulation::object_by_number(n);
    if (o != nullptr && !map::hex_in_map(o->x, o->y)) simulation::destroy_unit(o, false, true);
  }
  simulation::WorldState.ObjectRegions.refile_all();
}

}  // namespace

void ChangeResizeMargin(TResizeMargins& m, TResizeSide side, int32_t value, int32_t width, int32_t height) {
  // An odd value becomes the even one below (toward minus infinity).
  value -= ((value % 2) + 2) % 2;
  switch (side) {
    case TResizeSide::Left:
      m.left = value;
      HoldPair(m.left, m.right, width, kResizeMaxWidth);
      break;
    case TResizeSide::Right:
      m.right = value;
      HoldPair(m.right, m.left, width, kResizeMaxWidth);
      break;
    case TResizeSide::Top:
      m.top = value;
      HoldPair(m.top, m.bottom, height, kResizeMaxHeight);
      break;
    case TResizeSide::Bottom:
      m.bottom = value;
      if (height + m.top + m.bottom > kResizeMaxHeight) m.bottom = kResizeMaxHeight - height - m.top;
      break;
  }
}

std::string ResizeSizeText(int32_t width, int32_t height) {
  return "X: " + std::to_string(width) + "  Y: " + std::to_string(height);
}

int32_t ResizedWidth(const TResizeMargins& m, int32_t width) {
  return std::min(width + m.left + m.right, kResizeMaxWidth);
}
int32_t ResizedHeight(const TResizeMargins& m, int32_t height) {
  return std::min(height + m.top + m.bottom, kResizeMaxHeight);
}

std::string ResizeRefusal(const TResizeMargins& m, int32_t width, int32_t height) {
  const int32_t w2 = width + m.left + m.right, h2 = height + m.top + m.bottom;
  if (w2 > kResizeMaxWidth) return "Map too wide: " + std::to_string(w2);
  if (h2 > kResizeMaxHeight) return "Map too high: " + std::to_string(h2);
  if (w2 < kResizeMinWidth) return "Map too narrow: " + std::to_string(w2);
  if (h2 < kResizeMinHeight) return "Map too low: " + std::to_string(h2);
  if (m.top + m.bottom >= height)
    return "Height enlargement bigger than the original height !\r\nIt must be SMALLER than " + std::to_string(height) +
           ".\r\n If you want a larger map, use Resize more times.";
  return {};
}

TResizeShift ResizeShift(const TResizeMargins& m) {
  // Rows move by top; a row's first column moves with its row, so the hexes
  // move by the first column of row top (or back by that of row -top), and by
  // the columns added on the left.
  const int32_t row_shift = m.top >= 0 ? FirstColumnOfRow(m.top) : -FirstColumnOfRow(-m.top);
  return {row_shift + m.left, m.top};
}

std::string ResizeMap(const TResizeMargins& m, int32_t max_slope) {
  map::TMapGrid* old = map::MapModel.CurrentMap;
  if (old == nullptr) return "There is no map to resize";
  const int32_t width = old->width, height = old->height;
  if (std::string refusal = ResizeRefusal(m, width, height); !refusal.empty()) return refusal;
  const TResizeShift s = ResizeShift(m);

  // Everything off the old grid; the placed objects are put back at the end.
  map::ClearHexSelection();
  std::vector<int32_t> placed;
  for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
    const simulation::PQMUnit o = simulation::object_by_number(n);
    if (o == nullptr || o->placed == 0) continue;
    simulation::RemoveFromGrid(o, true);
    o->placed = 0;
    placed.push_back(n);
  }
  for (int32_t i = 0; i < simulation::WorldState.SimulationEntryCount; ++i)
    simulation::RemoveEnvFromGrid(simulation::WorldState.SimulationEntryList[static_cast<size_t>(i)]);
  // The seeing sources are kept aside: their sight goes with the old map's
  // counters and is applied again on the new one.
  std::list<map::TSeeingSource> sources = map::MapModel.SeeingSources;
  map::ClearSeeingSources();

  // The new map, current from here on; the old one is read through its rows.
  map::TMapGrid* grid = map::CreateMap(static_cast<uint16_t>(width + m.left + m.right),
                                       static_cast<uint16_t>(height + m.top + m.bottom));
  for (int32_t r = old->first_row + std::max(-m.top, 0); r <= old->last_row + std::min(m.bottom, 0); ++r) {
    const int32_t first = old->first_column[static_cast<size_t>(r)] + std::max(-m.left, 0);
    const int32_t last = old->last_column[static_cast<size_t>(r)] + std::min(m.right, 0);
    for (int32_t c = first; c <= last; ++c)
      if (GridHasHex(*grid, c + s.dx, r + s.dy)) CopyHex(*old, c, r, *grid, c + s.dx, r + s.dy);
  }
  map::FreeMap(old);
  map::ClearHexPointList();

  MoveSpecs(s);
  MoveEnvironment(s);
  MoveAreas(s);
  MoveObjects(s);
  for (map::TSeeingSource& source : sources) {
    source.x += s.dx;
    source.y += s.dy;
  }
  sources.remove_if([](const map::TSeeingSource& source) { return !map::hex_in_map(source.x, source.y); });
  map::MapModel.SeeingSources = std::move(sources);

  // The whole map terraformed with the window's largest step.
  map::TEditorMapSettings& settings = map::MapModel.EditorMapSettings;
  const int32_t keep_selected = settings.max_step_selected, keep_unselected = settings.max_step_unselected;
  settings.max_step_selected = settings.max_step_unselected = max_slope;
  map::RecomputeTerrainAll();
  settings.max_step_selected = keep_selected;
  settings.max_step_unselected = keep_unselected;

  for (const int32_t n : placed) {
    const simulation::PQMUnit o = simulation::object_by_number(n);
    if (o == nullptr || o->cislo != n) continue;
    simulation::Place_unit(o, true);
    o->placed = 1;
  }
  map::ApplyAllSeeingSources();
  map::ShowAllAreasOnMap();
  session::FinishSessionSetup();
  map::SaveNodeDrawState();
  return {};
}

}  // namespace editor
