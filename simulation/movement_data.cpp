#include "simulation/movement_data.h"

#include "simulation/grass_summary.h"

#include <algorithm>
#include <array>
#include <climits>
#include <emmintrin.h>
#include <vector>

#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/def_world.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/person_hex_cost.h"
#include "simulation/definitions/definitions.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

using map::THexCell;

// The cell of an on-map hex, nil for any other (and without a map). Inline: the
// whole-map passes ask it seven times a hex.
inline THexCell* movement_cell_at(int32_t col, int32_t row) { return on_map_cell(col, row); }

// The grass values of a node as the summary reads them: the amount class (the
// amount 0..127 div 8, the first grass byte's low four bits) and the upright class
// (upright 0..31 div 8, the second byte's top two bits).
int32_t node_amount_class(const map::TNodeCell& n) { return n.grass_amount & 15; }
int32_t node_upright_class(const map::TNodeCell& n) { return n.grass_variant >> 6; }

const map::TNodeCell* node_at(int32_t column, int32_t row) {
  if (row < 0 || row >= map::kMaxNodeRows || column < 0 || column >= map::kNodeRowCells) return nullptr;
  const map::TNodeCell* r = map::MapModel.NodeRows[row];
  return r != nullptr ? &r[column] : nullptr;
}

int32_t steepness(const THexCell& c) { return c.slope >> 3; }
int32_t slope_direction(const THexCell& c) { return c.slope & 7; }

bool closed_to_vehicles(const THexCell& c) { return (c.passability & 3) != 0; }

bool destroyable(const tenvelement* e) {
  return e != nullptr && e->type >= 1 && e->type <= kMaxEnviroments &&
         Definitions.def_enviroments.types[e->type].destroy != 0;
}

bool ground_near_water(const THexCell& c) { return c.ground_kind == 4 || c.ground_kind == 5 || c.ground_kind == 8; }

// What the cost codes read of one hex, packed into 32 bits: bit 0 on the map, bit 1
// closed to vehicles, bit 2 impassable ground (summary 64), bits 3-5 the slope
// direction, bits 6-10 the steepness, bits 11-17 NARTAB (0 for none or less, at most
// 112: any factor that large already gives the highest average code, 63, below).
// The whole-map pass keeps these in a compact array so that the seven reads of
// every hex stay in the cache; a single hex packs its seven on the spot.
constexpr uint32_t kOnMap = 1, kClosed = 2, kNoGround = 4;
constexpr int32_t kMaxPackedNartab = 112;

uint32_t pack_hex(const THexCell& c) {
  const int32_t factor = std::clamp(ground_nartab(c.ground_kind), 0, kMaxPackedNartab);
  return kOnMap | (closed_to_vehicles(c) ? kClosed : 0) | (c.grass_summary == kImpassableSummary ? kNoGround : 0) |
         static_cast<uint32_t>(slope_direction(c)) << 3 | static_cast<uint32_t>(steepness(c)) << 6 |
         static_cast<uint32_t>(factor) << 11;
}

// The seven cost codes of a hex from the packed values of its six neighbours
// (0..5, by direction) and itself (6), which must be on the map:
//  - 1216 in every direction when vehicles are kept out of the hex or one of the
//    seven has impassable ground;
//  - else avg4 (four times the average NARTAB of the on-map hexes of the seven,
//    kept within 0..63 so that it never reaches the class bits; a code above 20 is
//    impassable anyway) + 64 x class;
//  - standing (6): the class is the largest 2s - 1 over the six neighbours of
//    steepness s >= 1, at most 9;
//  - moving in direction d: over the seven hexes of steepness s >= 1, by the angle
//    between their slope direction and d, 0 raises F to 2s - 1, 1 and 5 raise F to
//    2s, 2 and 4 raise G to 2s, 3 raises G to 2s - 1; the class is G + 9 (at most
//    18) when F < G, else F (at most 9).
// [slope direction 0..7][angle a 0..5]: the move direction at angle a from the
// slope direction, k - a (mod 6); directions 6 and 7 count as 0 and 1.
constexpr auto kDirectionAtAngle = [] {
  std::array<std::array<uint8_t, 6>, 8> t{};
  for (int32_t k = 0; k < 8; ++k) {
    for (int32_t a = 0; a < 6; ++a) t[static_cast<size_t>(k)][static_cast<size_t>(a)] = static_cast<uint8_t>(WrapHexDir(k - a));
  }
  return t;
}();

std::array<uint16_t, 7> move_codes(const std::array<uint32_t, 7>& hexes) {
  std::array<uint16_t, 7> codes;
  bool closed = (hexes[6] & kClosed) != 0;
  int32_t sum = 0, count = 0, standing = 0;
  std::array<int32_t, 6> f{}, g{};
  for (size_t i = 0; i < 7; ++i) {
    const uint32_t h = hexes[i];
    if ((h & kOnMap) == 0) continue;
    if ((h & kNoGround) != 0) closed = true;
    sum += static_cast<int32_t>(h >> 11);
    ++count;
    const int32_t s = static_cast<int32_t>((h >> 6) & 31);
    if (s < 1) continue;
    if (i < 6) standing = std::max(standing, 2 * s - 1);
    const std::array<uint8_t, 6>& at = kDirectionAtAngle[(h >> 3) & 7];
    f[at[0]] = std::max(f[at[0]], 2 * s - 1);
    f[at[1]] = std::max(f[at[1]], 2 * s);
    f[at[5]] = std::max(f[at[5]], 2 * s);
    g[at[2]] = std::max(g[at[2]], 2 * s);
    g[at[4]] = std::max(g[at[4]], 2 * s);
    g[at[3]] = std::max(g[at[3]], 2 * s - 1);
  }
  if (closed) {
    codes.fill(kImpassableMoveCode);
    return codes;
  }
  const int32_t avg4 = std::min(sum * 4 / count, 63);
  for (size_t d = 0; d < 6; ++d) {
    const int32_t cls = f[d] < g[d] ? std::min(g[d] + 9, 18) : std::min(f[d], 9);
    codes[d] = static_cast<uint16_t>(avg4 + 64 * cls);
  }
  codes[6] = static_cast<uint16_t>(avg4 + 64 * std::min(standing, 9));
  return codes;
}

void update_costs(int32_t col, int32_t row, int32_t first_dir, int32_t last_dir) {
  THexCell* self = movement_cell_at(col, row);
  if (self == nullptr) return;
  std::array<uint32_t, 7> hexes;
  for (size_t d = 0; d < 7; ++d) {
    const THexCell* c = movement_cell_at(col + HexDirCol[d], row + HexDirRow[d]);
    hexes[d] = c != nullptr ? pack_hex(*c) : 0;
  }
  const std::array<uint16_t, 7> codes = move_codes(hexes);
  for (int32_t d = first_dir; d <= last_dir; ++d) self->move_cost[static_cast<size_t>(d)] = codes[static_cast<size_t>(d)];
}

// The packed values of every hex of the grid with a margin of one hex all round
// (0 off the map), for the whole-map cost pass, in the rules' owner record.
constexpr int32_t kPackedColumns = map::kHexRowCells + 2;
std::vector<uint32_t>& packed_hexes = RulesState.packed_hexes;

uint32_t& packed_at(int32_t col, int32_t row) {
  return packed_hexes[static_cast<size_t>(row + 1) * kPackedColumns + static_cast<size_t>(col + 1)];
}

void clear_packed_hexes() { packed_hexes.assign(static_cast<size_t>(map::kMaxHexRows + 2) * kPackedColumns, 0); }

// Packs every hex of the map and computes its costs from the packed values, one
// row behind the packing (a row's costs read the packed rows around it).
void update_all_costs_packed() {
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  clear_packed_hexes();
  for (int32_t r = g->first_row; r <= g->last_row + 1; ++r) {
    if (r <= g->last_row) {
      const int32_t last = g->last_column[static_cast<size_t>(r)];
      for (int32_t c = g->first_column[static_cast<size_t>(r)]; c <= last; ++c) packed_at(c, r) = pack_hex(map::Hex(c, r));
    }
    const int32_t row = r - 1;
    if (row < g->first_row) continue;
    const int32_t last = g->last_column[static_cast<size_t>(row)];
    for (int32_t c = g->first_column[static_cast<size_t>(row)]; c <= last; ++c) {
      std::array<uint32_t, 7> hexes;
      for (size_t d = 0; d < 7; ++d) hexes[d] = packed_at(c + HexDirCol[d], row + HexDirRow[d]);
      const std::array<uint16_t, 7> codes = move_codes(hexes);
      THexCell& h = map::Hex(c, row);
      for (size_t d = 0; d < 7; ++d) h.move_cost[d] = codes[d];
    }
  }
}

// Calls visit(col, row) for every on-map hex of the square col - r .. col + r by
// row - r .. row + r (a negative r visits nothing).
template <class Visit>
void for_square(int32_t col, int32_t row, int32_t r, Visit&& visit) {
  if (map::MapModel.CurrentMap == nullptr) return;
  for (int32_t y = row - r; y <= row + r; ++y) {
    for (int32_t x = col - r; x <= col + r; ++x) {
      if (map::hex_in_map(x, y)) visit(x, y);
    }
  }
}

// Every on-map hex within n hex steps of (col, row).
template <class Visit>
void for_within(int32_t col, int32_t row, int32_t n, Visit&& visit) {
  for_square(col, row, n, [&](int32_t x, int32_t y) {
    if (hex_distance(col, row, x, y) <= n) visit(x, y);
  });
}

// The seven costs of every on-map hex within n steps of (col, row): move_codes
// of each, worked out from the square of side 2n + 3 around it, which holds
// every hex they read (those within n + 1 steps; its corners stay off the
// map). The square is read once: per hex its slope's raises of
// the classes, its NARTAB and its flags. A hex's classes are then the largest
// raises of its seven hexes, taken sixteen bytes at a time:
//   bytes 0-5   F of directions 0-5 (2s - 1 or 2s by the angle, see move_codes),
//   bytes 6-11  G of directions 0-5,
//   byte 12     the standing class 2s - 1, taken over the six neighbours alone.
// A larger n than the square holds updates hex by hex.
constexpr int32_t kMaxPackedReach = 8;  // n + 1 of a building's refresh (n = 6) fits
constexpr int32_t kLocalSide = 2 * kMaxPackedReach + 1;
constexpr size_t kStandingByte = 12;

// The raises of the classes by a hex of the slope byte (zero below steepness 1).
struct alignas(16) TClassRaises {
  std::array<uint8_t, 16> bytes;
};

constexpr std::array<TClassRaises, 256> kClassRaises = [] {
  std::array<TClassRaises, 256> t{};
  for (size_t slope = 0; slope < t.size(); ++slope) {
    const int32_t s = static_cast<int32_t>(slope >> 3);
    if (s < 1) continue;
    const std::array<uint8_t, 6>& at = kDirectionAtAngle[slope & 7];
    std::array<uint8_t, 16>& b = t[slope].bytes;
    b[at[0]] = static_cast<uint8_t>(2 * s - 1);
    b[at[1]] = static_cast<uint8_t>(2 * s);
    b[at[5]] = static_cast<uint8_t>(2 * s);
    b[6 + at[2]] = static_cast<uint8_t>(2 * s);
    b[6 + at[4]] = static_cast<uint8_t>(2 * s);
    b[6 + at[3]] = static_cast<uint8_t>(2 * s - 1);
    b[kStandingByte] = static_cast<uint8_t>(2 * s - 1);
  }
  return t;
}();

__m128i class_raises(uint8_t slope) { return _mm_load_si128(reinterpret_cast<const __m128i*>(&kClassRaises[slope])); }

// What the costs read of the hexes of the square, row by row.
struct TCostSquare {
  std::array<uint8_t, kLocalSide * kLocalSide> slope;      // 0 off the map: no raise
  std::array<uint8_t, kLocalSide * kLocalSide> nartab;     // NARTAB within 0..112, 0 off the map
  std::array<uint8_t, kLocalSide * kLocalSide> on_map;     // 1 on the map
  std::array<uint8_t, kLocalSide * kLocalSide> no_ground;  // 1 on the map with summary 64
  std::array<uint8_t, kLocalSide * kLocalSide> closed;     // closed to vehicles
  std::array<THexCell*, kLocalSide * kLocalSide> cell;     // nil off the map
};

void update_costs_within_packed(int32_t col, int32_t row, int32_t n) {
  if (map::MapModel.CurrentMap == nullptr || n < 0) return;
  if (n + 1 > kMaxPackedReach) {
    for_within(col, row, n, [](int32_t x, int32_t y) { update_costs(x, y, 0, 6); });
    return;
  }
  const int32_t reach = n + 1, side = 2 * reach + 1;
  TCostSquare sq;
  for (int32_t dy = -reach; dy <= reach; ++dy) {
    for (int32_t dx = -reach; dx <= reach; ++dx) {
      const size_t i = static_cast<size_t>((dy + reach) * side + dx + reach);
      // The hexes within reach steps; the square's corners beyond are no
      // neighbour of a hex within n, so their cells are not read (a move
      // fetches the cells within reach of its hex ahead, not the corners).
      const bool within = dx >= dy - reach && dx <= dy + reach;
      THexCell* c = within ? movement_cell_at(col + dx, row + dy) : nullptr;
      sq.cell[i] = c;
      if (c == nullptr) {
        sq.slope[i] = sq.nartab[i] = sq.on_map[i] = sq.no_ground[i] = sq.closed[i] = 0;
        continue;
      }
      sq.slope[i] = c->slope;
      sq.nartab[i] = static_cast<uint8_t>(std::clamp(ground_nartab(c->ground_kind), 0, kMaxPackedNartab));
      sq.on_map[i] = 1;
      sq.no_ground[i] = c->grass_summary == kImpassableSummary ? 1 : 0;
      sq.closed[i] = closed_to_vehicles(*c) ? 1 : 0;
    }
  }
  std::array<int32_t, 6> around;  // the neighbours' places in the square, by direction
  for (size_t d = 0; d < 6; ++d) around[d] = HexDirRow[d] * side + HexDirCol[d];
  const __m128i nine = _mm_set1_epi8(9), eighteen = _mm_set1_epi8(18);
  for (int32_t dy = -n; dy <= n; ++dy) {
    for (int32_t dx = std::max(-n, dy - n); dx <= std::min(n, dy + n); ++dx) {
      const int32_t i = (dy + reach) * side + dx + reach;
      THexCell* self = sq.cell[static_cast<size_t>(i)];
      if (self == nullptr) continue;
      __m128i raises = _mm_setzero_si128();
      int32_t sum = sq.nartab[static_cast<size_t>(i)], count = 1;
      bool closed = sq.closed[static_cast<size_t>(i)] != 0 || sq.no_ground[static_cast<size_t>(i)] != 0;
      for (const int32_t a : around) {
        const size_t j = static_cast<size_t>(i + a);
        raises = _mm_max_epu8(raises, class_raises(sq.slope[j]));
        sum += sq.nartab[j];
        count += sq.on_map[j];
        closed |= sq.no_ground[j] != 0;
      }
      if (closed) {
        self->move_cost.fill(kImpassableMoveCode);
        continue;
      }
      const int32_t standing = std::min(_mm_extract_epi16(raises, kStandingByte / 2) & 0xFF, 9);
      raises = _mm_max_epu8(raises, class_raises(sq.slope[static_cast<size_t>(i)]));
      // By direction: F < G gives min(G + 9, 18), else min(F, 9).
      const __m128i f = raises, g = _mm_srli_si128(raises, 6);
      const __m128i f_not_below = _mm_cmpeq_epi8(_mm_max_epu8(f, g), f);
      const __m128i by_f = _mm_min_epu8(f, nine), by_g = _mm_min_epu8(_mm_adds_epu8(g, nine), eighteen);
      const __m128i classes = _mm_or_si128(_mm_and_si128(f_not_below, by_f), _mm_andnot_si128(f_not_below, by_g));
      __m128i codes = _mm_insert_epi16(_mm_unpacklo_epi8(classes, _mm_setzero_si128()), standing, 6);
      const int32_t avg4 = std::min(sum * 4 / count, 63);
      codes = _mm_add_epi16(_mm_slli_epi16(codes, 6), _mm_set1_epi16(static_cast<int16_t>(avg4)));
      alignas(16) std::array<uint16_t, 8> out;
      _mm_store_si128(reinterpret_cast<__m128i*>(out.data()), codes);
      std::copy_n(out.begin(), 7, self->move_cost.begin());
    }
  }
}

// Every hex of the map in the order of its centre node's row (column + row), then
// by column: the order in which the node grid is stored, for the passes that read
// the nodes of every hex.
template <class Visit>
void for_map_by_node_rows(Visit&& visit) {
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  if (g == nullptr) return;
  int32_t lowest = INT32_MAX, highest = INT32_MIN;
  for (int32_t r = g->first_row; r <= g->last_row; ++r) {
    lowest = std::min(lowest, g->first_column[static_cast<size_t>(r)] + r);
    highest = std::max(highest, g->last_column[static_cast<size_t>(r)] + r);
  }
  for (int32_t sum = lowest; sum <= highest; ++sum) {
    for (int32_t r = g->last_row; r >= g->first_row; --r) {
      const int32_t c = sum - r;
      if (c > g->last_column[static_cast<size_t>(r)]) break;
      if (c >= g->first_column[static_cast<size_t>(r)]) visit(c, r);
    }
  }
}

// The cost of the vehicle table for the step into h in direction dir.
uint16_t table_step_cost(const THexCell& h, int32_t dir, int32_t movement_type) {
  return vehicle_table_cost(movement_type, h.move_cost[static_cast<size_t>(dir)]);
}

// The hex one step from (col, row) in direction dir 0..6; nil outside the map or
// for a direction outside 0..6.
THexCell* step_target(int32_t col, int32_t row, int32_t dir) {
  if (dir < 0 || dir > 6) return nullptr;
  return movement_cell_at(col + HexDirCol[dir], row + HexDirRow[dir]);
}

// TreeCrossingHexCost with the cost of a neighbour's object given.
uint16_t crossing_cost(int32_t col, int32_t row, int32_t movement_type, int32_t dir, int32_t neighbour_cost) {
  const THexCell* h = step_target(col, row, dir);
  if (h == nullptr || h->blocked != 0 || h->terrain_kind < 1 || h->terrain_kind > 3) return 0;
  if (!closed_to_vehicles(*h)) return table_step_cost(*h, dir, movement_type);
  uint16_t cost = 0;
  if (h->environment_object != nullptr && destroyable(h->environment_object)) {
    cost = 25;  // a destroyable object on the hex itself is driven through
  } else {
    // Otherwise (no object, or one that stands) the objects around decide.
    const int32_t hc = col + HexDirCol[dir], hr = row + HexDirRow[dir];
    for (int32_t d = 0; d < 6; ++d) {
      const int32_t nx = hc + HexDirCol[d], ny = hr + HexDirRow[d];
      if (invalid_hex(nx, ny)) continue;
      const tenvelement* e = map::Hex(nx, ny).environment_object;
      if (e == nullptr) continue;
      if (!destroyable(e)) return 0;
      cost = static_cast<uint16_t>(neighbour_cost);
    }
  }
  return h->grass_summary == kImpassableSummary ? 0 : cost;
}

int32_t enter_cost(uint16_t cost, int32_t tcol, int32_t trow) {
  if (cost == 0) return 0;
  const THexCell* t = movement_cell_at(tcol, trow);
  if (t == nullptr) return 0;
  if (t->occupant != nullptr || t->blocked_directions != 0) return -1;
  return cost;
}

int32_t movement_type_of(PQMUnit object) {
  return object != nullptr && object->kind == kKindVehicle ? static_cast<const TQMVehicle*>(object)->movement_type : 0;
}

}  // namespace

int32_t ground_nartab(int32_t ground_kind) { return ground_factor(ground_kind); }

namespace {

// terrain_kind of an on-map hex by the ring of the map it lies on.
uint8_t border_kind(const map::TMapGrid& g, int32_t c, int32_t r) {
  const int32_t first = g.first_column[static_cast<size_t>(r)], last = g.last_column[static_cast<size_t>(r)];
  if (r == g.first_row || r == g.last_row || c == first || c == last) return 4;
  if (r == g.first_row + 1 || r == g.last_row - 1 || c == first + 1 || c == last - 1) return 2;
  return 1;
}

void set_passability(THexCell& c, int32_t col, int32_t row) {
  switch (c.terrain_kind) {
    case 1: c.passability = 0; break;
    case 2: c.passability = 2; break;
    case 3: c.passability = 1; break;
    case 4: c.passability = 10; break;
    case 5: c.passability = 5; break;
    default: break;
  }
  if (c.environment_object != nullptr) c.passability |= 10;
  for (int32_t d = 0; d < 6; ++d) {
    const THexCell* n = movement_cell_at(col + HexDirCol[d], row + HexDirRow[d]);
    if (n != nullptr && n->environment_object != nullptr) c.passability |= 2;
  }
}

// The summary of the centre node (weight 3) and the six corners at the centre
// plus the direction steps: two in the node row above, two beside the centre,
// two in the row below. above and below point at the nodes in the centre's column.
// Inlined: the whole-map pass asks it for every hex.
[[gnu::always_inline]] inline uint8_t summary_around(const map::TNodeCell* above, const map::TNodeCell* centre,
                                                     const map::TNodeCell* below) {
  const int32_t amount = 3 * node_amount_class(centre[0]) + node_amount_class(above[0]) +
                         node_amount_class(above[-1]) + node_amount_class(centre[1]) + node_amount_class(centre[-1]) +
                         node_amount_class(below[1]) + node_amount_class(below[0]);
  const int32_t upright = 3 * node_upright_class(centre[0]) + node_upright_class(above[0]) +
                          node_upright_class(above[-1]) + node_upright_class(centre[1]) +
                          node_upright_class(centre[-1]) + node_upright_class(below[1]) + node_upright_class(below[0]);
  return static_cast<uint8_t>(amount / 9 + 16 * (upright / 9));
}

// The summary the nodes around a passable hex give; false for a hex whose nodes
// the grid does not hold (it keeps its summary).
bool summary_of_nodes(int32_t col, int32_t row, uint8_t& summary) {
  const TPoint n = hex_to_node(col, row);
  const map::TNodeCell* above = node_at(n.x, n.y - 1);
  const map::TNodeCell* centre = node_at(n.x, n.y);
  const map::TNodeCell* below = node_at(n.x, n.y + 1);
  if (above == nullptr || centre == nullptr || below == nullptr || n.x < 1 ||
      n.x + 1 >= map::kNodeRowCells) {
    return false;
  }
  summary = summary_around(above, centre, below);
  return true;
}

void set_grass_summary(THexCell& c, int32_t col, int32_t row) {
  if (ground_nartab(c.ground_kind) <= 0) {
    c.grass_summary = kImpassableSummary;
    return;
  }
  summary_of_nodes(col, row, c.grass_summary);
}

}  // namespace

void ResetHexBorderKinds() {
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  if (g == nullptr) return;
  for_each_map_hex([&](int32_t c, int32_t r) { map::Hex(c, r).terrain_kind = border_kind(*g, c, r); });
}

void UpdateHexPassability(int32_t col, int32_t row) {
  THexCell* c = movement_cell_at(col, row);
  if (c != nullptr) set_passability(*c, col, row);
}

void UpdateAllHexPassability() { for_each_map_hex([](int32_t c, int32_t r) { UpdateHexPassability(c, r); }); }

void UpdatePassabilityInSquare(int32_t col, int32_t row, int32_t r) {
  for_square(col, row, r, [](int32_t x, int32_t y) { UpdateHexPassability(x, y); });
}

uint8_t GrassSummaryOfNodes(int32_t col, int32_t row) {
  const THexCell* c = movement_cell_at(col, row);
  if (c == nullptr) return 0;
  if (ground_nartab(c->ground_kind) <= 0) return kImpassableSummary;
  uint8_t summary = c->grass_summary;
  summary_of_nodes(col, row, summary);
  return summary;
}

void GrassSummariesOfNodes(TGrassSummaryGrid& out) {
  out.values.clear();
  out.row_start.clear();
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  if (g == nullptr) return;
  out.first_row = g->first_row;
  int64_t size = 0;
  int32_t least_column = INT32_MAX, most_column = INT32_MIN;
  for (int32_t r = g->first_row; r <= g->last_row; ++r) {
    const int32_t first = g->first_column[static_cast<size_t>(r)], last = g->last_column[static_cast<size_t>(r)];
    out.row_start.push_back(size - first);
    size += std::max(0, last - first + 1);
    if (first <= last) {
      least_column = std::min(least_column, first);
      most_column = std::max(most_column, last);
    }
  }
  out.values.resize(static_cast<size_t>(size));
  if (size == 0) return;
  // Whether a ground lets the nodes decide (NARTAB above 0), by ground kind.
  std::array<bool, 256> by_nodes{};
  for (size_t k = 0; k < by_nodes.size(); ++k) by_nodes[k] = ground_nartab(static_cast<int32_t>(k)) > 0;
  // One pass in the order of the centre nodes' rows: the hexes with column + row
  // = sum have their centres on node row sum + 1, three node columns apart, so
  // the three node rows they read are looked up once for them all. What each hex
  // stores is summary_of_nodes' value (see GrassSummaryOfNodes).
  THexCell* const* hex_rows = map::MapModel.HexRows;
  const map::TNodeCell* const* node_rows = map::MapModel.NodeRows;
  const auto node_row = [&](int32_t y) -> const map::TNodeCell* {
    return y >= 0 && y < map::kMaxNodeRows ? node_rows[y] : nullptr;
  };
  const int32_t first_row = g->first_row, last_row = g->last_row;
  for (int32_t sum = least_column + first_row; sum <= most_column + last_row; ++sum) {
    const map::TNodeCell* above = node_row(sum);
    const map::TNodeCell* centre = node_row(sum + 1);
    const map::TNodeCell* below = node_row(sum + 2);
    const bool rows_held = above != nullptr && centre != nullptr && below != nullptr;
    const int32_t top = std::max(first_row, sum - most_column), bottom = std::min(last_row, sum - least_column);
    for (int32_t r = bottom; r >= top; --r) {
      const int32_t c = sum - r;
      if (c < g->first_column[static_cast<size_t>(r)] || c > g->last_column[static_cast<size_t>(r)]) continue;
      const THexCell& cell = hex_rows[r][c];
      uint8_t& value = out.values[static_cast<size_t>(out.row_start[static_cast<size_t>(r - first_row)] + c)];
      if (!by_nodes[cell.ground_kind]) {
        value = kImpassableSummary;
        continue;
      }
      const int32_t x = 2 * c - r + 1;  // the centre node's column
      if (!rows_held || x < 1 || x + 1 >= map::kNodeRowCells) {
        value = cell.grass_summary;
        continue;
      }
      value = summary_around(above + x, centre + x, below + x);
    }
  }
}

void UpdateHexGrassSummary(int32_t col, int32_t row) {
  THexCell* c = movement_cell_at(col, row);
  if (c != nullptr) set_grass_summary(*c, col, row);
}

void UpdateHexMoveCost(int32_t col, int32_t row, int32_t dir) {
  if (dir < 0 || dir > 6) return;
  update_costs(col, row, dir, dir);
}

void UpdateHexMoveData(int32_t col, int32_t row) {
  if (movement_cell_at(col, row) == nullptr) return;
  UpdateHexGrassSummary(col, row);
  update_costs(col, row, 0, 6);
}

void UpdateAllHexMoveCosts() {
  if (map::MapModel.CurrentMap == nullptr) return;
  for_map_by_node_rows([](int32_t c, int32_t r) { set_grass_summary(map::Hex(c, r), c, r); });
  update_all_costs_packed();
}

void UpdateMoveDataInSquare(int32_t col, int32_t row, int32_t r) {
  for_square(col, row, r, [](int32_t x, int32_t y) { UpdateHexGrassSummary(x, y); });
  for_square(col, row, r, [](int32_t x, int32_t y) { update_costs(x, y, 0, 6); });
}

void RefreshMoveDataAround(int32_t col, int32_t row, int32_t n) {
  if (map::MapModel.CurrentMap == nullptr) return;
  // The hexes within n steps, row by row: dx from max(-n, dy - n) to min(n, dy + n).
  for (int32_t dy = -n; dy <= n; ++dy) {
    for (int32_t dx = std::max(-n, dy - n); dx <= std::min(n, dy + n); ++dx) {
      if (THexCell* c = movement_cell_at(col + dx, row + dy)) set_grass_summary(*c, col + dx, row + dy);
    }
  }
  update_costs_within_packed(col, row, n + 1);
}

void RebuildMovementData() {
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  if (g == nullptr) return;
  // ResetHexBorderKinds and UpdateAllHexPassability in one pass (a hex's
  // passability reads its own border kind and its neighbours' environment
  // objects), then UpdateAllHexMoveCosts. No value depends on the order of a pass.
  for_each_map_hex([&](int32_t c, int32_t r) {
    THexCell& h = map::Hex(c, r);
    h.terrain_kind = border_kind(*g, c, r);
    set_passability(h, c, r);
  });
  for_map_by_node_rows([](int32_t c, int32_t r) { set_grass_summary(map::Hex(c, r), c, r); });
  update_all_costs_packed();
  map::SaveNodeDrawState();
}

uint16_t HumanHexCost(int32_t col, int32_t row, int32_t dir) {
  const THexCell* c = movement_cell_at(col, row);
  return c != nullptr ? person_cell_cost(*c, dir) : 0;
}

uint16_t VehicleHexCost(int32_t col, int32_t row, int32_t dir, int32_t movement_type) {
  const THexCell* h = step_target(col, row, dir);
  if (h == nullptr || closed_to_vehicles(*h) || h->blocked != 0) return 0;
  if (movement_type == kMoveHover && ground_near_water(*h)) return 25;
  uint16_t cost = table_step_cost(*h, dir, movement_type);
  if (cost == 0 && movement_type == kMoveHover) {
    const int32_t hc = col + HexDirCol[dir], hr = row + HexDirRow[dir];
    for (int32_t d = 0; d < 6; ++d) {
      const THexCell* n = movement_cell_at(hc + HexDirCol[d], hr + HexDirRow[d]);
      if (n == nullptr) continue;
      if (n->occupant != nullptr || n->environment_object != nullptr) return 0;
      if (ground_near_water(*n)) cost = 50;
    }
  }
  return cost;
}

uint16_t TreeCrossingHexCost(PQMUnit, int32_t col, int32_t row, int32_t movement_type, int32_t heading,
                             int32_t dir) {
  return crossing_cost(col, row, movement_type, dir, dir == 6 || dir == heading ? 35 : 50);
}

uint16_t BehemothHexCost(PQMUnit, int32_t col, int32_t row, int32_t movement_type, int32_t dir) {
  return crossing_cost(col, row, movement_type, dir, 75);
}

uint16_t HexMoveCost(PQMUnit object, int32_t col, int32_t row, int32_t dir) {
  if (object == nullptr) return 0;
  switch (object->footprint) {
    case 1:
    case 2: {
      if (dir == 6) {
        const THexCell* c = movement_cell_at(col, row);
        if (c == nullptr) return 0;
        dir = slope_direction(*c);
      }
      return HumanHexCost(col, row, dir);
    }
    case 3:
    case 4:
    case 5: {
      if (object->kind != kKindVehicle) return 0;
      auto* v = static_cast<TQMVehicle*>(object);
      if (v->attack_type == kAttackFlame) return TreeCrossingHexCost(v, col, row, v->movement_type, v->dir, dir);
      if (v->vehicle_type == kVehicleBehemoth) return BehemothHexCost(v, col, row, v->movement_type, dir);
      return VehicleHexCost(col, row, dir, v->movement_type);
    }
    default: return 0;
  }
}

uint16_t StepDuration(int32_t speed, int32_t cost) {
  if (speed <= 0 || cost <= 0) return 1;
  const int64_t ticks = (int64_t{7} * cost + speed - 1) / speed;
  return static_cast<uint16_t>(std::min<int64_t>(ticks, 65535));
}

int32_t HumanEnterCost(PQMUnit, int32_t col, int32_t row, int32_t dir) {
  const THexCell* c = movement_cell_at(col, row);
  if (c == nullptr) return 0;
  if (dir == 6) dir = slope_direction(*c);
  const uint16_t cost = HumanHexCost(col, row, dir);
  if (cost == 0) return 0;
  return c->occupant != nullptr ? -1 : cost;
}

bool HumanCanStand(int32_t col, int32_t row) {
  const THexCell* c = movement_cell_at(col, row);
  if (c == nullptr || c->environment_object != nullptr) return false;
  if (!session::SessionValues.loading_flag && HumanHexCost(col, row, slope_direction(*c)) == 0) return false;
  return c->occupant == nullptr;
}

int32_t VehicleEnterCost(PQMUnit object, int32_t col, int32_t row, int32_t tcol, int32_t trow, int32_t dir) {
  if (movement_cell_at(col, row) == nullptr) return 0;
  return enter_cost(VehicleHexCost(col, row, dir, movement_type_of(object)), tcol, trow);
}

int32_t BehemothEnterCost(PQMUnit object, int32_t col, int32_t row, int32_t tcol, int32_t trow, int32_t dir) {
  if (movement_cell_at(col, row) == nullptr) return 0;
  return enter_cost(BehemothHexCost(object, col, row, movement_type_of(object), dir), tcol, trow);
}

int32_t BehemothFootprintEnterCost(PQMUnit object, int32_t col, int32_t row, int32_t tcol, int32_t trow,
                                   int32_t dir) {
  int32_t k = BehemothEnterCost(object, col, row, tcol, trow, dir);
  if (k == 0) return 0;
  for (int32_t d = 0; d < 6; ++d) {
    const int32_t k2 =
        BehemothEnterCost(object, col + HexDirCol[d], row + HexDirRow[d], tcol + HexDirCol[d], trow + HexDirRow[d], dir);
    if (k2 == 0) return 0;
    if (k2 == -1) {
      k = -1;
    } else if (k > 0 && k2 > k) {
      k = k2;
    }
  }
  return k;
}

}  // namespace simulation
