/*
 * Applies whole-map edits to heights, grass, water depth and faces. Hex and node commands go
 * through ForChosenHexes and ForChosenNodes, which limit the work to the selection or take the
 * full map when nothing is selected; the border, water depth and face commands ignore the
 * selection. Changes are made directly in the shared map, view and world state. Hex edits are
 * followed by a terrain recompute, and node edits request a redraw for each node.
 */
#include "editor/core/modify_commands.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/core/mouse_tools.h"
#include "editor/core/selection_ops.h"
#include "foundation/random_streams.h"
#include "graphics/layers/layers.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/ground_layer.h"
#include "map/view/view_frame.h"
#include "platform/clock.h"
#include "screens/person_faces.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"

namespace editor {

namespace {

constexpr uint8_t kWaterPixel = 0x80;  // bit 7 of a water map byte: water
constexpr uint8_t kShorePixel = 0x40;  // bit 6: shore
// 63 is 0x3F, the largest value that fits below the two flag bits, so a stored depth can never be
// mistaken for a water or shore flag.
constexpr int32_t kDeepestDepth = 63;
constexpr uint8_t kFlowerlessGrassKind = 3;
// One below the largest int32, so that the bound passed to Random, this value plus 1, does not
// overflow.
constexpr int32_t kLargestFaceSeed = 2147483646;

// Calls f for every selected hex while anything is selected, else every hex.
template <typename F>
void ForChosenHexes(F&& f) {
  // Read once before the walk, so the choice between selection and full map holds for the whole
  // pass.
  const bool selected = TMapSelection::SelectedCount() > 0;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    if (!selected || (map::Hex(c, r).selection & 1) != 0) f(c, r);
  });
}

// Calls f for every node of the map (with node marks while anything is selected).
template <typename F>
void ForChosenNodes(F&& f) {
  if (map::MapModel.CurrentMap == nullptr) return;
  const bool selected = TMapSelection::SelectedCount() > 0;
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  // Each node row has its own first and last column, so the column limits must be read per row.
  for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r)
    for (int32_t c = g.first_node_column[static_cast<size_t>(r)]; c <= g.last_node_column[static_cast<size_t>(r)]; ++c) {
      // Nodes are chosen by bit 0 of their own editor_byte, not by the hexes' selection byte.
      // Those marks must already match the selection when this runs.
      if (selected && (map::Node(c, r).editor_byte & 1) == 0) continue;
      f(c, r);
    }
}

void ClearNodeGrass(map::TPoint node) {
  // Border hexes have points beyond the map's edge; those are dropped here, so RemoveBorderGrass
  // can pass its points unchecked.
  if (!map::node_in_map(node.x, node.y)) return;
  map::Node(node.x, node.y).grass_amount = 0;
  map::RequestNodeRedraw(node.x, node.y);
}

}  // namespace

// Water below the ground is set to 0 first, then the kind follows from the remaining depth. With
// threshold 3 and ground 5, water 8 is shallow (3), water 9 deep (4), and water 4 becomes 0. Equal
// levels change nothing. The result counts hexes, one each even if both level and kind changed.
int32_t CorrectWaterLevelAndTerrain(int32_t shallow_threshold) {
  if (map::MapModel.CurrentMap == nullptr) return 0;
  int32_t changed = 0;
  ForChosenHexes([&](int32_t c, int32_t r) {
    map::THexCell& h = map::Hex(c, r);
    const map::THexCell before = h;
    if (h.height_level2 < h.height_level) h.height_level2 = 0;
    if (h.height_level < h.height_level2)
      h.ground_kind = h.height_level2 - h.height_level <= shallow_threshold ? kShallowWaterKind : kDeepWaterKind;
    changed += before.height_level2 != h.height_level2 || before.ground_kind != h.ground_kind;
  });
  map::RecomputeTerrain();
  return changed;
}

void RemoveBorderGrass() {
  if (map::MapModel.CurrentMap == nullptr) return;
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  // The same node may be reached from several hexes, above all in the corners; clearing it again
  // does no harm.
  const auto clear = [](int32_t c, int32_t r, std::initializer_list<int32_t> points) {
    for (const int32_t p : points) ClearNodeGrass(simulation::hex_to_node_with_dir(c, r, p));
  };
  for (int32_t r = g.first_row; r <= g.last_row; ++r) {
    const int32_t first = g.first_column[static_cast<size_t>(r)], last = g.last_column[static_cast<size_t>(r)];
    if (r == g.first_row)
      for (int32_t c = first; c <= last; ++c) {
        clear(c, r, {0, 1, 6});
        // Along the first row the neighbour in direction 1 is cleared too, if it lies on the map.
        const int32_t nc = c + map::HexDirCol[1], nr = r + map::HexDirRow[1];
        if (map::hex_in_map(nc, nr)) clear(nc, nr, {0, 1, 6});
      }
    if (r == g.last_row)
      for (int32_t c = first; c <= last; ++c) clear(c, r, {3, 2, 6});
    clear(first, r, {5, 4, 6});
    clear(last, r, {1, 2, 6});
  }
}

// Replaces the flags of the water map with depths in two passes: the first reduces each byte to
// one flag, the second fills in depths around each hex with water. Water bytes end as 0x80 plus
// depth, shore bytes as the bare depth. Returns false when there is no water map or no map.
bool ComputeWaterZBuffer() {
  graphics::layer16* water = map::MapViewData.WaterMap;
  if (water == nullptr || map::MapModel.CurrentMap == nullptr) return false;
  const int32_t width = water->pitch, height = water->height;
  // Map pixels start at the margin inside the layer, so the margins are added before the bounds
  // test. Positions outside give null and are skipped.
  const auto byte_at = [&](int32_t x, int32_t y) -> uint8_t* {
    x += map::kMapMarginX;
    y += map::kMapMarginY;
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return reinterpret_cast<uint8_t*>(water->Row(y)) + x;
  };
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = reinterpret_cast<uint8_t*>(water->Row(y));
    // Water wins over shore, and an earlier depth is wiped: 0xC5 becomes 0x80 and 0x45 becomes
    // 0x40.
    for (int32_t x = 0; x < width; ++x) row[x] = (row[x] & kWaterPixel) ? kWaterPixel : (row[x] & kShorePixel);
  }
  struct TVertex {
    int32_t x = 0, y = 0, depth = 0;
  };
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    const map::THexCell& h = map::Hex(c, r);
    if (h.height_level2 <= h.height_level) return;
    // Water levels are doubled to compare with node heights: level 10 gives surface 20, and over a
    // node of height 6 the depth is 14.
    const int32_t surface = 2 * h.height_level2;
    const map::TPoint centre = map::hex2node(c, r);
    const auto vertex = [&](int32_t nc, int32_t nr) {
      TVertex v;
      v.x = map::nodex2pixel(nc);
      // Nodes beyond the map's edge have no stored position or height, so their y follows from the
      // grid alone and their height counts as 0: row 5, column 2 gives 60 - 12 - 6 = 42.
      v.y = map::node_in_map(nc, nr) ? map::node2y(nc, nr) : 12 * nr - 6 * nc - 6;
      v.depth = surface - (map::node_in_map(nc, nr) ? map::Node(nc, nr).height : 0);
      return v;
    };
    std::array<TVertex, 7> v;
    v[6] = vertex(centre.x, centre.y);
    for (size_t k = 0; k < 6; ++k) v[k] = vertex(centre.x + map::HexDirCol[k], centre.y + map::HexDirRow[k]);
    for (size_t i = 0; i < 6; ++i) {
      // Six triangles share the centre v[6]; the modulo closes the ring, so the last one joins
      // corners 5 and 0.
      const std::array<TVertex, 3> t{v[6], v[i], v[(i + 1) % 6]};
      const int32_t x0 = std::min({t[0].x, t[1].x, t[2].x}), x1 = std::max({t[0].x, t[1].x, t[2].x});
      const int32_t y0 = std::min({t[0].y, t[1].y, t[2].y}), y1 = std::max({t[0].y, t[1].y, t[2].y});
      for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
          uint8_t* b = byte_at(x, y);
          // A shore byte loses its flag when its depth is written, so the first box to reach it
          // decides. A water byte keeps bit 7 and is written again by each later box that covers
          // it, so the last one decides.
          if (b == nullptr || (*b & (kWaterPixel | kShorePixel)) == 0) continue;
          // Mean of the three depths weighted by 1 / distance: depths 8, 16, 24 at distances 2, 4,
          // 4 give (4 + 4 + 6) / (0.5 + 0.25 + 0.25) = 14. A pixel on a vertex of depth zero or
          // more takes that depth, as its distance of 0 cannot be divided by.
          double weighted = 0, weights = 0, exact = -1;
          for (const TVertex& p : t) {
            const double d = std::hypot(static_cast<double>(x - p.x), static_cast<double>(y - p.y));
            if (d == 0) {
              exact = p.depth;
              break;
            }
            weighted += p.depth / d;
            weights += 1 / d;
          }
          const double f = std::clamp(exact >= 0 ? exact : weighted / weights, 0.0, static_cast<double>(kDeepestDepth));
          const auto depth = static_cast<uint8_t>(std::nearbyint(f));
          *b = (*b & kWaterPixel) ? static_cast<uint8_t>(depth + kWaterPixel) : depth;
        }
    }
  });
  return true;
}

void ClearGrassColours() {
  ForChosenNodes([](int32_t c, int32_t r) {
    map::Node(c, r).shade = 0;
    map::RequestNodeRedraw(c, r);
  });
}

void ClearFlowers() {
  ForChosenNodes([](int32_t c, int32_t r) {
    map::Node(c, r).grass_kind = kFlowerlessGrassKind;
    map::RequestNodeRedraw(c, r);
  });
}

int32_t RandomFaces() {
  // The shared seed is kept and put back at the end, so drawing new faces does not move the random
  // sequence other code continues from.
  const uint32_t kept_seed = foundation::RandomState.RandSeed;
  foundation::Randomize();
  int32_t changed = 0;
  const int32_t count = simulation::WorldState.ObjectTableCount;
  // Object numbers start at 1, so the count itself is a valid last number.
  for (int32_t n = 1; n <= count; ++n) {
    const simulation::PQMUnit o = simulation::object_by_number(n);
    if (!simulation::is_person(o)) continue;
    auto& person = *static_cast<simulation::TQMHuman*>(o);
    person.random_seed = foundation::Random(kLargestFaceSeed + 1);
    person.galery.clear();
    person.face = 0;
    // Only a person with a portrait has its faces freed and built again, after the new seed is in
    // place. For the others resetting the fields is enough.
    if (person.portrait != nullptr) {
      screens::FreeObjectFaces(o);
      person.face_kind = 0;
      screens::initialize_human_face(person);
    } else {
      person.face_kind = 0;
    }
    ++changed;
  }
  foundation::RandomState.RandSeed = kept_seed;
  return changed;
}

}  // namespace editor
