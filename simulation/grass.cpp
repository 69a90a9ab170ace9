/*
 * Keeps the grass and craters of the map's nodes: it grows, damages, flattens and regrows grass,
 * and sets roughness. A hex is handled through seven nodes, its six corners and its centre, and
 * neighbouring hexes share corners, so one change can concern several hexes. Node routines edit
 * the packed bytes and report the node to the view; hex routines call them or write the bytes
 * directly and then redraw the hex. TrampleGrass applies the effect of an object on a hex and
 * refreshes the movement data, and RegrowGrass slowly raises flattened grass again.
 */
#include "simulation/grass.h"

#include <string>

#include "foundation/random_streams.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/map_model_hooks.h"
#include "platform/message_box.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/hex_geometry.h"

namespace simulation {

// One shared list, overwritten by each TrackPoints call, so it must be read before the next call.
TTrackPointList TrackPointList;

namespace {

constexpr uint8_t kChangedBit = 1;  // in the third byte
// Amounts 0 to 7 count as bare ground, which means a node is bare exactly when the four high bits
// of its amount are zero.
constexpr int32_t kNoGrassBelow = 8;
// The largest amount the split storage holds: 15 x 8 + 7.
constexpr int32_t kMaxAmount = 127;
// Upright has five bits, so 31 is grass standing fully.
constexpr int32_t kMaxUpright = 31;
constexpr int32_t kCentre = 6;
// Highest upright value left after a person or a crate; vehicles press the grass down further.
constexpr int32_t kPersonTrampleLimit = 25;
constexpr int32_t kVehicleTrampleLimit = 15;

// The cell of a node on the node grid, nil elsewhere.
map::TNodeCell* grid_node(int32_t nc, int32_t nr) {
  // Callers pass nodes of hexes at the map's edge freely and rely on this nil to skip those off
  // the grid.
  if (map::MapModel.CurrentMap == nullptr || !map::node_in_map(nc, nr)) return nullptr;
  return &map::Node(nc, nr);
}

bool has_grass(const map::TNodeCell& n) { return node_grass_amount(n) >= kNoGrassBelow; }

// The node's bytes changed: mark it and hand it to the view's redraw.
void node_changed(map::TNodeCell& n, int32_t nc, int32_t nr) {
  n.grass_kind |= kChangedBit;
  if (map::MapModelHooks.node_grass_changed) map::MapModelHooks.node_grass_changed(nc, nr);
}

// The view is asked about each of the hex's seven nodes.
void redraw_hex_nodes(int32_t col, int32_t row) {
  // Unlike node_changed this sets no changed bit; routines that write the bytes themselves set it
  // where they need it.
  if (!map::MapModelHooks.node_grass_changed) return;
  for (int32_t p = 0; p <= kCentre; ++p) {
    const TPoint n = hex_to_node_with_dir(col, row, p);
    if (grid_node(n.x, n.y) != nullptr) map::MapModelHooks.node_grass_changed(n.x, n.y);
  }
}

map::TNodeCell* hex_point_node(int32_t col, int32_t row, int32_t point, TPoint& at) {
  // The position is filled in even when the node is off the grid and the result is nil.
  at = hex_to_node_with_dir(col, row, point);
  return grid_node(at.x, at.y);
}

int32_t clamp_roughness(int32_t v) { return v < -3 ? -3 : (v > 3 ? 3 : v); }

void add_point(int32_t x, int32_t y, int32_t pressure) {
  TTrackPointList& l = TrackPointList;
  // Points beyond the list's capacity are dropped.
  if (l.count >= kMaxTrackPoints) return;
  l.points[static_cast<size_t>(l.count++)] = {x, y, pressure};
}

// The hexes whose movement data change with one node of (col, row): the hex, its
// six neighbours and the twelve hexes two steps away.
void update_move_data_around(int32_t col, int32_t row) {
  UpdateHexMoveData(col, row);
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint n = hex_step(col, row, d);
    UpdateHexMoveData(n.x, n.y);
  }
  // Two straight steps reach a corner of the outer ring, and a step followed by one in the next
  // direction reaches the hex between two corners, so the six turns cover all twelve.
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint far = hex_step(col, row, d, 2);
    UpdateHexMoveData(far.x, far.y);
    const TPoint n = hex_step(col, row, d);
    const TPoint bent = hex_step(n.x, n.y, WrapHexDir(d + 1));
    UpdateHexMoveData(bent.x, bent.y);
  }
}

bool occupied(int32_t col, int32_t row) {
  const map::THexCell* c = grid_cell(col, row);
  // A hex off the grid counts as free.
  return c != nullptr && c->occupant != nullptr;
}

// Calls f(node column, node row) for the centre node and the corners 0 and 1 of a
// hex of the map area: the nodes a hex's grass damage and craters change.
template <class F>
void for_damage_nodes(int32_t col, int32_t row, F&& f) {
  if (hex_out_of_map(col, row)) return;
  // Three hexes meet at each corner, so a centre and two neighbouring corners for each hex cover
  // the nodes without overlap. An effect spread over adjoining hexes then hits a node once.
  for (const int32_t p : {kCentre, 0, 1}) {
    const TPoint n = hex_to_node_with_dir(col, row, p);
    f(n.x, n.y);
  }
}

// Moves the regrowth cursor n hexes on along the rows (see RegrowGrass).
void advance_cursor(int32_t& col, int32_t& row, int32_t n) {
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  while (n > 0 && row <= g.last_row) {
    // Leaving a row costs the hexes left in it plus one for the step to column 0 of the next. From
    // column 95 of a row ending at 99, 10 hexes lead to column 5 of the next row.
    const int32_t remaining = g.last_column[static_cast<size_t>(row)] - col;
    if (n <= remaining) {
      col += n;
      return;
    }
    n -= remaining + 1;
    col = 0;
    ++row;
  }
}

}  // namespace

// --- Packed values ----------------------------------------------------------------------

int32_t node_grass_amount(const map::TNodeCell& n) { return (n.grass_amount & 15) * 8 + (n.grass_variant & 7); }
int32_t node_grass_upright(const map::TNodeCell& n) { return n.grass_variant >> 3; }
int32_t node_grass_variant(const map::TNodeCell& n) { return n.grass_amount >> 4; }

// The amount is split over two bytes that also hold the variant and the upright value, so both
// masks must keep the other half. An amount of 77 is stored as 9 and 5, read back as 9 x 8 + 5.
void set_node_grass_amount(map::TNodeCell& n, int32_t amount) {
  n.grass_amount = static_cast<uint8_t>((n.grass_amount & 0xF0) | ((amount >> 3) & 15));
  n.grass_variant = static_cast<uint8_t>((n.grass_variant & 0xF8) | (amount & 7));
}

void set_node_grass_upright(map::TNodeCell& n, int32_t upright) {
  // The low three bits belong to the amount and must survive.
  n.grass_variant = static_cast<uint8_t>((n.grass_variant & 7) | ((upright & kMaxUpright) << 3));
}

// --- Node routines -------------------------------------------------------------------------

void AddNodeGrass(int32_t nc, int32_t nr, int32_t delta, int32_t kind) {
  map::TNodeCell* n = grid_node(nc, nr);
  if (n == nullptr) return;
  // Bare ground takes a fresh variant and the given kind; where grass already stands, it keeps
  // both and the kind argument is ignored. The draw from stream 1 happens in the bare case alone.
  if (!has_grass(*n)) {
    const int32_t variant = foundation::RandStream1(16);
    n->grass_amount = static_cast<uint8_t>((n->grass_amount & 15) | (variant << 4));
    n->grass_kind = static_cast<uint8_t>((n->grass_kind & kChangedBit) | ((kind & 0x7F) << 1));
  }
  int32_t a = node_grass_amount(*n) + delta;
  a = a < 0 ? 0 : (a > kMaxAmount ? kMaxAmount : a);
  set_node_grass_amount(*n, a);
  node_changed(*n, nc, nr);
}

namespace {

void damage_node(map::TNodeCell& n, int32_t nc, int32_t nr, int32_t a) {
  // A negative a adds grass, hence the upper bound as well.
  const int32_t left = node_grass_amount(n) - a;
  set_node_grass_amount(n, left < 0 ? 0 : (left > kMaxAmount ? kMaxAmount : left));
  node_changed(n, nc, nr);
}

void trample_node(map::TNodeCell& n, int32_t nc, int32_t nr, int32_t a, int32_t limit) {
  int32_t u = node_grass_upright(n) - a;
  if (u < 0) u = 0;
  // Results above the limit drop to it, and those just under it drop to limit - 2. With limit 25
  // and a = 3, upright 31 gives 28 and so 25, 27 gives 24 and so 23, and 25 gives 22 unchanged.
  if (u > limit) {
    u = limit;
  } else if (u > limit - 2) {
    u = limit - 2;
  }
  set_node_grass_upright(n, u < 0 ? 0 : u);
  node_changed(n, nc, nr);
}

// DamageNodeGrass and then TrampleNode on one node, found once; the view hears of
// the node twice, as after the two calls.
void damage_and_trample_node(int32_t nc, int32_t nr, int32_t damage, int32_t reduction, int32_t limit) {
  map::TNodeCell* n = grid_node(nc, nr);
  if (n == nullptr) return;
  damage_node(*n, nc, nr, damage);
  trample_node(*n, nc, nr, reduction, limit);
}

}  // namespace

void DamageNodeGrass(int32_t nc, int32_t nr, int32_t a) {
  if (map::TNodeCell* n = grid_node(nc, nr)) damage_node(*n, nc, nr, a);
}

void TrampleNode(int32_t nc, int32_t nr, int32_t a, int32_t limit) {
  if (map::TNodeCell* n = grid_node(nc, nr)) trample_node(*n, nc, nr, a, limit);
}

// --- Hex routines ---------------------------------------------------------------------------

void DamageHexGrass(int32_t col, int32_t row, int32_t a) {
  for_damage_nodes(col, row, [=](int32_t nc, int32_t nr) { DamageNodeGrass(nc, nr, a); });
}

void BurnHexGrass(int32_t col, int32_t row) {
  for (int32_t p = 0; p <= kCentre; ++p) {
    const TPoint n = hex_to_node_with_dir(col, row, p);
    // A corner takes a third of the centre's damage: where three burning hexes meet it loses 3 x 3
    // = 9, the same as a centre, and the burnt area comes out even.
    DamageNodeGrass(n.x, n.y, p == kCentre ? 9 : 3);
  }
}

void ClearHexGrass(int32_t col, int32_t row) {
  if (hex_out_of_map(col, row)) return;
  for (int32_t p = 0; p <= kCentre; ++p) {
    TPoint at;
    if (map::TNodeCell* n = hex_point_node(col, row, p, at)) {
      n->grass_amount = 0;
      // Sets upright to 31 and the low amount bits to 7. The amount then reads 7, still below the
      // bare limit of 8.
      n->grass_variant = 255;
      n->grass_kind |= kChangedBit;
    }
  }
  redraw_hex_nodes(col, row);
}

void FlattenHexGrass(int32_t col, int32_t row) {
  if (hex_out_of_map(col, row)) return;
  for (int32_t p = 0; p <= kCentre; ++p) {
    TPoint at;
    if (map::TNodeCell* n = hex_point_node(col, row, p, at)) {
      // Zeroes upright together with the low three bits of the amount, so 77 becomes 72. Grass of
      // 8 or more stays grass.
      n->grass_variant = 0;
    }
  }
  redraw_hex_nodes(col, row);
}

void TrimGrassFacing(int32_t col, int32_t row, int32_t bcol, int32_t brow) {
  if (hex_out_of_map(col, row)) return;
  // The direction from this hex towards (bcol, brow) also numbers the corner on that side, which
  // is stripped completely below.
  const int32_t d = hex_direction(col, row, bcol, brow);
  TPoint at;
  if (map::TNodeCell* n = hex_point_node(col, row, d, at)) {
    n->grass_amount = 0;
    n->grass_variant = 0;
    n->grass_kind |= kChangedBit;
  }
  // The two corners beside the stripped one and the centre are thinned; the three corners on the
  // far side keep their grass.
  for (const int32_t p : {WrapHexDir(d + 1), WrapHexDir(d + 5), kCentre}) {
    map::TNodeCell* n = hex_point_node(col, row, p, at);
    if (n == nullptr) continue;
    int32_t a = node_grass_amount(*n);
    // Caps tall grass before thinning, so at most 40 is left: 100 becomes 70 and then 40, 50
    // becomes 20, and 30 or less becomes 0.
    if (a > 65) a = 70;
    a = a > 30 ? a - 30 : 0;
    set_node_grass_amount(*n, a);
    // Keeps two of the five upright bits, leaving 0, 1, 16 or 17: a full 31 becomes 17 and 14
    // becomes 0.
    set_node_grass_upright(*n, node_grass_upright(*n) & 0x11);
    n->grass_kind |= kChangedBit;
  }
  redraw_hex_nodes(col, row);
}

// --- Tracks ---------------------------------------------------------------------------------

void TrackPoints(PQMUnit vehicle, int32_t col, int32_t row, int32_t heading) {
  // Emptied before the checks, so an object that is no vehicle or has an unknown chassis leaves no
  // points.
  TrackPointList.count = 0;
  if (vehicle == nullptr || vehicle->kind != kKindVehicle) return;
  const int32_t chassis = static_cast<const TQMVehicle*>(vehicle)->chassis;
  if (chassis < 1 || chassis > kMaxChassis) return;
  const int32_t type = Definitions.def_vehicles.chassis[static_cast<size_t>(chassis)].trample_type;
  // o(k, n): n steps of direction heading + k.
  const auto o = [heading](int32_t k, int32_t n = 1) {
    const int32_t d = WrapHexDir(heading + k);
    return TPoint{HexDirCol[static_cast<size_t>(d)] * n, HexDirRow[static_cast<size_t>(d)] * n};
  };
  // Adds two offsets to the vehicle's hex, which reaches hexes that no single straight line does.
  const auto at = [&](TPoint a, TPoint b, int32_t pressure) { add_point(col + a.x + b.x, row + a.y + b.y, pressure); };
  const TPoint none{};
  switch (type) {
    case 1:  // trike
      at(o(0), none, 1); at(o(2), none, 1); at(o(4), none, 1); at(o(3), none, 2); at(none, none, 2);
      break;
    case 2:  // small
    case 3:  // big: the small points, then three behind
      at(o(0), none, 2); at(o(1), none, 1); at(o(2), none, 1); at(o(3), none, 2);
      at(o(4), none, 1); at(o(5), none, 1); at(none, none, 2);
      if (type == 3) {
        at(o(0, -2), none, 2);
        at(o(2), o(0, -1), 1);
        at(o(4), o(0, -1), 1);
      }
      break;
    case 4:  // behemoth
      // The five rows of 5, 4, 4, 3 and 3 hexes fill everything within two steps, 19 points in
      // all, with the heavier pressure along the middle one.
      for (int32_t k = -2; k <= 2; ++k) at(o(0, k), none, 2);
      for (int32_t k = -2; k <= 1; ++k) at(o(1), o(0, k), 1);
      for (int32_t k = -2; k <= 1; ++k) at(o(5), o(0, k), 1);
      for (int32_t k = 0; k <= 2; ++k) at(o(1, 2), o(0, -k), 1);
      for (int32_t k = 0; k <= 2; ++k) at(o(5, 2), o(0, -k), 1);
      break;
    case 5:  // hover
      for (const int32_t k : {1, 2, 3, 4, 5, 0}) at(o(k), none, 2);
      at(none, none, 2);
      break;
    case 6:  // mastodont
      at(o(0), none, 1); at(o(1), none, 2); at(o(2), none, 2); at(o(3), none, 1);
      at(o(4), none, 2); at(o(5), none, 2); at(none, none, 1);
      break;
    default: break;
  }
}

void TrampleGrass(PQMUnit object, int32_t col, int32_t row, int32_t heading) {
  if (object == nullptr || map::MapModel.CurrentMap == nullptr) return;
  switch (object->kind) {
    case kKindPerson:
    case kKindCrate: {
      // The six corners, then the centre (hex_to_node_with_dir of points 0..6).
      const TPoint centre = hex_to_node(col, row);
      for (int32_t p = 0; p <= kCentre; ++p) {
        // Corners get a third of the centre's damage and flattening, as in BurnHexGrass.
        damage_and_trample_node(centre.x + HexDirCol[static_cast<size_t>(p)], centre.y + HexDirRow[static_cast<size_t>(p)],
                                p == kCentre ? 3 : 1,
                                p == kCentre ? 9 : 3, kPersonTrampleLimit);
      }
      RefreshMoveDataAround(col, row, 1);
      break;
    }
    case kKindVehicle: {
      const int32_t chassis = static_cast<const TQMVehicle*>(object)->chassis;
      if (chassis < 1 || chassis > kMaxChassis) return;
      const tdefchassis& ch = Definitions.def_vehicles.chassis[static_cast<size_t>(chassis)];
      TrackPoints(object, col, row, heading);
      for (int32_t i = 0; i < TrackPointList.count; ++i) {
        const TTrackPoint& t = TrackPointList.points[static_cast<size_t>(i)];
        // Pressure 1 selects the first pair of the chassis values and any other pressure the
        // second pair.
        const int32_t damage = t.pressure == 1 ? ch.trample_1 : ch.trample_3;
        const int32_t reduction = t.pressure == 1 ? ch.trample_2 : ch.trample_4;
        // Points of one vehicle that adjoin share corners, so such a node is hit once for each of
        // them; the centre's factor of 3 balances this.
        for (int32_t p = 0; p <= kCentre; ++p) {
          const TPoint n = hex_to_node_with_dir(t.x, t.y, p);
          const int32_t times = p == kCentre ? 3 : 1;
          damage_and_trample_node(n.x, n.y, times * damage, times * reduction, kVehicleTrampleLimit);
        }
      }
      if (object->footprint == 3) {
        RefreshMoveDataAround(col, row, 2);
      } else if (object->footprint == 4 || object->footprint == 5) {
        RefreshMoveDataAround(col, row, 3);
      }
      break;
    }
    case kKindBuilding: {
      const auto* b = static_cast<const TQMBuilding*>(object);
      // The offsets count from the building's own position. Clearing comes before trimming, so
      // where hexes of the two lists share a node the trimmed values stand.
      for (const THexOffset& o : b->tvar.items) {
        if (!hex_out_of_map(b->x + o.dx, b->y + o.dy)) ClearHexGrass(b->x + o.dx, b->y + o.dy);
      }
      for (const THexOffset& o : b->ring.items) {
        if (!hex_out_of_map(b->x + o.dx, b->y + o.dy)) TrimGrassFacing(b->x + o.dx, b->y + o.dy, b->x, b->y);
      }
      RefreshMoveDataAround(col, row, 6);
      break;
    }
    default: break;
  }
}

// --- Regrowth -------------------------------------------------------------------------------

void RegrowNode(int32_t col, int32_t row, int32_t which) {
  if (occupied(col, row)) return;
  // Corners 5 and 0 each touch two more hexes. An object on any of the three keeps the corner's
  // grass down.
  if (which == 5 && (occupied(col - 1, row - 1) || occupied(col, row - 1))) return;
  if (which == 0 && (occupied(col - 1, row - 1) || occupied(col - 1, row))) return;
  TPoint at;
  map::TNodeCell* n = hex_point_node(col, row, which, at);
  // Regrowth raises flattened grass but does not bring grass back to bare ground.
  if (n == nullptr || !has_grass(*n)) return;
  const int32_t u = node_grass_upright(*n);
  if (u >= kMaxUpright) return;
  set_node_grass_upright(*n, u + 1);
  if (map::MapModelHooks.node_grass_changed) map::MapModelHooks.node_grass_changed(at.x, at.y);
  // Its upright class changes: the hexes that sum this node see it.
  if ((u + 1) % 8 == 0) {
    // Upright falls into classes of eight, and reaching 8, 16 or 24 enters a new one. Such a step,
    // say 23 to 24, marks the node and updates the hexes around it; the other steps just redraw.
    node_changed(*n, at.x, at.y);
    update_move_data_around(col, row);
  }
}

void RegrowGrass() {
  if (map::MapModel.CurrentMap == nullptr) return;
  // Each call visits one hex in every 60 or more, from a random start below the stride, so the
  // work is spread over many calls and regrowth shows no fixed pattern. The two draws from stream
  // 1 are made on every call with a map.
  const int32_t stride = 60 + foundation::RandStream1(40);
  const int32_t start = foundation::RandStream1(stride);
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  int32_t col = 0, row = 0;
  advance_cursor(col, row, start);
  while (row <= g.last_row) {
    // The cursor counts columns from 0, so it can land on positions that lie outside the map area.
    if (!hex_out_of_map(col, row)) {
      RegrowNode(col, row, kCentre);
      // The neighbours checked for these corners lie one row up or one column back, so the first
      // row and column regrow their centres alone.
      if (row > g.first_row && col > g.first_column[static_cast<size_t>(row)]) {
        RegrowNode(col, row, 5);
        RegrowNode(col, row, 0);
      }
    }
    advance_cursor(col, row, stride);
  }
}

// --- Craters --------------------------------------------------------------------------------

void SetNodeCrater(int32_t nc, int32_t nr, int32_t v) {
  map::TNodeCell* n = grid_node(nc, nr);
  if (n == nullptr) return;
  int32_t r = v / 100;  // truncates towards zero: -150 gives -1
  const int32_t fraction = (v < 0 ? -v : v) % 100;
  // The value is in hundredths, and its remainder is the chance of one more level: -150 gives -1,
  // or -2 half of the time. Each node of a hex draws for itself from stream 14, so its nodes may
  // differ.
  if (foundation::RandStream14(100) < fraction) r += v < 0 ? -1 : 1;
  n->roughness = static_cast<int8_t>(clamp_roughness(r));
  node_changed(*n, nc, nr);
}

void DeepenNodeCrater(int32_t nc, int32_t nr, int32_t v) {
  map::TNodeCell* n = grid_node(nc, nr);
  if (n == nullptr) return;
  // Adds to the existing roughness, but not where the node is already as low as the whole part of
  // v. With -250, a node at -1 goes to -3 and one at -2 stays. No random draw is made here.
  if (v / 100 < n->roughness) n->roughness = static_cast<int8_t>(clamp_roughness(n->roughness + v / 100));
  node_changed(*n, nc, nr);
}

void SetHexCrater(int32_t col, int32_t row, int32_t v) {
  for_damage_nodes(col, row, [=](int32_t nc, int32_t nr) { SetNodeCrater(nc, nr, v); });
}

void DeepenHexCrater(int32_t col, int32_t row, int32_t v) {
  for_damage_nodes(col, row, [=](int32_t nc, int32_t nr) { DeepenNodeCrater(nc, nr, v); });
}

void ErrorBox(std::string_view text) {
  platform::ShowMessageBox({.caption = "Error", .text = std::string(text), .buttons = platform::MessageBoxButtons::Ok,
                            .icon = platform::MessageBoxIcon::Error});
}

}  // namespace simulation
