/*
 * Writes objects and environment elements into the cells of the hex grid and takes them off again.
 * Placing and removing share one set of visitors (visit_footprint for classes 1 to 5,
 * visit_shape_marks for building shapes), which work out the hexes afresh from the object's
 * current fields instead of storing them. Position, heading, footprint and shape must therefore be
 * the same at removal as they were at placing. Sight goes on before the footprint is written and
 * comes off after it is cleared, so both walks see the grid without the object. Environment
 * elements follow the same pattern and are also kept in a numbered list.
 */
#include "simulation/grid_placement.h"

#include "foundation/errors.h"
#include "foundation/prefetch.h"
#include "foundation/random_streams.h"
#include "simulation/unit_sight.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "map/model/sight_prefetch.h"
#include "map/model/sight_reach_memo.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_predicates.h"
#include "simulation/step_services.h"
#include "simulation/time_effects.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/object_table.h"
#include "simulation/definitions/game_ids.h"

namespace simulation {

namespace {

constexpr const char* kUnit = "UGrid";

// The direction is wrapped here, so callers can add offsets to a heading freely: heading 5 with
// offset 3 gives 8, which wraps to 2.
TPoint step(TPoint h, int32_t d, int32_t k = 1) { return hex_step(h.x, h.y, WrapHexDir(d), k); }

// Visits the hexes of a footprint of class 1..5 other than the anchor: occupied(h)
// for every further occupied hex, mark(h, d) for every marked hex reached in
// direction d. Hexes the class tests against the map are passed only when in the
// map; the others only when the grid stores them (the callers use grid_cell).
template <class Occupied, class Mark>
void visit_footprint(const TQMUnit& o, Occupied&& occupied, Mark&& mark) {
  const TPoint a{o.x, o.y};
  const int32_t h = o.dir;
  const TPoint b = step(a, h + 3);
  const auto in_map = [](TPoint x) { return !hex_out_of_map(x.x, x.y); };
  switch (o.footprint) {
    case 1:
      for (int32_t d = 0; d < 6; ++d) mark(step(a, d), d);
      break;
    case 2:
      occupied(b);
      // The two hexes that touch both A and B are visited once each: the one at h + 2 from A here,
      // the one at h + 4 from A in the next loop as B's neighbour at h + 5. Four and four make the
      // eight marks.
      for (const int32_t k : {0, 1, 2, 5}) mark(step(a, h + k), h + k);
      for (const int32_t k : {2, 3, 4, 5}) {
        const TPoint m = step(b, h + k);
        if (in_map(m)) mark(m, h + k);
      }
      break;
    case 3:
      for (int32_t d = 0; d < 6; ++d) occupied(step(a, d));
      for (int32_t d = 0; d < 6; ++d) {
        // side is built through the ring hex at d, but it is marked with d because it also lies
        // one step in direction d from the ring hex at d + 1. The mark thus still points back at
        // an occupied hex.
        const TPoint far = step(a, d, 2), side = step(step(a, d), d + 1);
        if (in_map(far)) mark(far, d);
        if (in_map(side)) mark(side, d);
      }
      break;
    case 4: {
      occupied(b);
      // The ring hexes with the hex they are reached from, their direction and
      // whether the mark beyond also goes one direction further.
      struct RingHex {
        TPoint from;
        int32_t k;
        bool twice;
      };
      // The flag is false where a step in direction k + 1 from the ring hex would land on another
      // ring hex, which is occupied and must get no mark. From A's h + 2 hex, for instance, that
      // step ends on B's h + 2 hex.
      const RingHex ring[8] = {{a, h, true},      {a, h + 1, true},  {a, h + 2, false}, {b, h + 2, true},
                               {b, h + 3, true},  {b, h + 4, true},  {b, h + 5, false}, {a, h + 5, true}};
      for (const RingHex& r : ring) occupied(step(r.from, r.k));
      for (const RingHex& r : ring) {
        const TPoint rh = step(r.from, r.k);
        const TPoint m1 = step(rh, r.k);
        if (in_map(m1)) mark(m1, r.k);
        if (r.twice) {
          // Reached from the ring hex in direction k + 1 but marked with k: going back against k
          // from here leads to the next ring hex, which is occupied too.
          const TPoint m2 = step(rh, r.k + 1);
          if (in_map(m2)) mark(m2, r.k);
        }
      }
      break;
    }
    case 5:
      for (int32_t d = 0; d < 6; ++d) {
        const TPoint n = step(a, d);
        if (in_map(n)) occupied(n);
      }
      for (int32_t d = 0; d < 6; ++d) {
        for (int32_t t = 0; t <= 1; ++t) {
          // Walks one side of the ring at distance two: from the corner in direction d, t steps
          // along d + 2. Six sides of two hexes give twelve, which with the anchor and its six
          // neighbours make nineteen.
          const TPoint n = step(step(a, d, 2), d + 2, t);
          if (in_map(n)) occupied(n);
        }
      }
      for (int32_t d = 0; d < 6; ++d) {
        for (int32_t t = 0; t <= 2; ++t) {
          // The same walk at distance three, with sides of three hexes, so eighteen marks. One
          // step back against d from each of them lies on the ring at two, inside the footprint.
          const TPoint n = step(step(a, d, 3), d + 2, t);
          if (in_map(n)) mark(n, d);
        }
      }
      break;
    default: break;
  }
}

// The argument is the direction from the footprint to the marked hex; the bit stands for the way
// back. Direction 1 gives bit 4 (value 16), direction 4 gives 7, wrapped to bit 1 (value 2). As a
// bit names one neighbour, objects on different sides of a hex mark it with different bits.
uint8_t mark_bit(int32_t from_direction) { return static_cast<uint8_t>(1u << WrapHexDir(from_direction + 3)); }

// seen[s] += 1 for the sides 1..8 whose sight counter on the cell is above hiding.
void count_seen(TQMUnit& o, const map::THexCell& cell) {
  for (int32_t s = 1; s < kSideCount; ++s) {
    if (map::SightCounter(cell, s) > o.hiding) ++o.seen[static_cast<size_t>(s)];
  }
}

// The shape rows -5..5 of a building shape: index of a row offset, -1 outside.
int32_t shape_row(int32_t dy) { return dy >= -kShapeReach && dy <= kShapeReach ? dy + kShapeReach : -1; }

// Visits mark(cell, d) for every in-map neighbour, reached in direction d, of an
// in-map shape hex of a building, unless the building covers it itself.
template <class Mark>
void visit_shape_marks(const TQMUnit& o, Mark&& mark) {
  // The shape's own hexes are recognised by their occupant, so this must run while the occupants
  // are written: after them when placing, before they are cleared when removing.
  for (const THexOffset& item : o.tvar.items) {
    const int32_t x = o.x + item.dx, y = o.y + item.dy;
    if (hex_out_of_map(x, y)) continue;
    for (int32_t d = 0; d < 6; ++d) {
      const TPoint n = hex_step(x, y, d);
      if (hex_out_of_map(n.x, n.y)) continue;
      map::THexCell& cell = map::Hex(n.x, n.y);
      if (cell.occupant != &o) mark(cell, d);
    }
  }
}

// Writes a cell's occupant: a building coming or going changes what blocks sight.
void set_occupant(map::THexCell& cell, PQMUnit object) {
  // The old occupant is needed to tell whether a building leaves, so this test comes before the
  // write. Writing the same object again reports no change of sight terrain.
  if (cell.occupant != object && (is_building(cell.occupant) || is_building(object))) map::SightTerrainChanged();
  map::HexOccupantChanged(cell);
  cell.occupant = object;
}

void place_building_shape(TQMUnit& o) {
  bool row_met[2 * kShapeReach + 1] = {};
  for (int32_t i = 0; i < o.tvar.count(); ++i) {
    const THexOffset item = o.tvar.items[static_cast<size_t>(i)];
    const int32_t x = o.x + item.dx, y = o.y + item.dy;
    if (hex_out_of_map(x, y)) continue;
    map::THexCell& cell = map::Hex(x, y);
    set_occupant(cell, &o);
    // place_unit has already started seen from the anchor cell, so the first entry of the shape is
    // left out of the count.
    if (i >= 1) count_seen(o, cell);
    const int32_t row = shape_row(item.dy);
    // The row bit goes to the first hex in list order that lies inside the map, as hexes outside
    // were skipped above. A row cut by the map edge still gets its bit if some hex of it remains.
    if (row >= 0 && !row_met[row]) {
      row_met[row] = true;
      cell.occupancy_bits |= kOccShapeRow;
    }
  }
  visit_shape_marks(o, [](map::THexCell& cell, int32_t d) { cell.blocked_directions |= mark_bit(d); });
}

void remove_building_shape(TQMUnit& o) {
  visit_shape_marks(o, [](map::THexCell& cell, int32_t d) {
    cell.blocked_directions &= static_cast<uint8_t>(~mark_bit(d));
  });
  for (const THexOffset& item : o.tvar.items) {
    const int32_t x = o.x + item.dx, y = o.y + item.dy;
    if (hex_out_of_map(x, y)) continue;
    map::THexCell& cell = map::Hex(x, y);
    if (cell.occupant == &o) set_occupant(cell, nullptr);
    // Cleared on each shape hex in the map, not just the first of a row, so removal need not work
    // out again which hex got the bit.
    cell.occupancy_bits &= static_cast<uint8_t>(~kOccShapeRow);
  }
}

// The direction 6 is none of the six step directions 0 to 5. A cost of zero or below means the
// object cannot stand there.
bool standing_cost_ok(PQMUnit o, TPoint h) { return HexMoveCost(o, h.x, h.y, 6) > 0; }

}  // namespace

namespace {

// What placing an object reads and writes after its sight walk: its words in
// every slot's plane and the cells its footprint occupies and marks. They are
// asked for before the walk, so that their loads overlap with it. (A placing
// without a walk has nothing to overlap them with, and a move putting its
// object on the hex it entered asked for that whole area before.)
void prefetch_placing(const TQMUnit& o) {
  map::PrefetchHexPlanes(o.x, o.y);
  const auto fetch = [](TPoint h) {
    if (map::THexCell* cell = grid_cell(h.x, h.y)) foundation::PrefetchLineForWrite(cell);
  };
  fetch({o.x, o.y});
  if (o.footprint != 0) visit_footprint(o, fetch, [&](TPoint h, int32_t) { fetch(h); });
}

// Place_unit with the sight put on by put_sight(object).
template <class PutSight>
void place_unit(PQMUnit object, PutSight&& put_sight) {
  TQMUnit& o = *object;
  // Filed before the activity test, so an object at act_drop_into is still filed by its position
  // although nothing is written to the grid.
  WorldState.ObjectRegions.file(object);
  if (o.activity == act_drop_into) return;
  // Counts placings, not objects: a moving object placed with its previous hex adds two.
  // RemoveFromGrid takes one off under the same activity test, so the activity must not change to
  // or from act_drop_into between the two.
  ++o.grid_count;
  put_sight(object);
  if (has_timelapser(object) && o.lapser_x == 0) apply_timelapser(object);
  map::THexCell* cell = grid_cell(o.x, o.y);
  // Starts seen afresh from the anchor cell, and the footprint hexes add to it below. It has to
  // follow put_sight, so that the object's own sight is in the counters. With hiding 2, a counter
  // of 3 gives 1 and a counter of 2 gives 0.
  for (int32_t s = 1; s < kSideCount; ++s)
    o.seen[static_cast<size_t>(s)] = cell != nullptr && map::SightCounter(*cell, s) > o.hiding ? 1 : 0;
  if (cell != nullptr) {
    set_occupant(*cell, object);
    cell->occupancy_bits |= kOccShapeRow | kOccAnchor;
  }
  if (o.footprint == 0) {
    place_building_shape(o);
  } else {
    visit_footprint(
        o,
        [&](TPoint h) {
          if (map::THexCell* cell = grid_cell(h.x, h.y)) {
            set_occupant(*cell, object);
            count_seen(o, *cell);
          }
        },
        [&](TPoint h, int32_t d) {
          if (map::THexCell* cell = grid_cell(h.x, h.y)) cell->blocked_directions |= mark_bit(d);
        });
  }
  // One more for the object's own side, so for a slot from 1 to 8 the count ends at 1 or more
  // whatever the counters say.
  const int32_t slot = sight_slot_of(o.side);
  if (slot >= 0 && slot < kSideCount) ++o.seen[static_cast<size_t>(slot)];
}

}  // namespace

void Place_unit(PQMUnit object, bool with_sight) {
  place_unit(object, [with_sight](PQMUnit o) {
    if (!with_sight) return;
    prefetch_placing(*o);
    ApplyUnitSight(o, true);
  });
}

void PlaceUnitSightKept(PQMUnit object) { place_unit(object, &ReapplyUnitSight); }

void RemoveFromGrid(PQMUnit object, bool with_sight) {
  TQMUnit& o = *object;
  if (o.activity == act_drop_into) return;
  --o.grid_count;
  if (map::THexCell* cell = grid_cell(o.x, o.y)) {
    // Another object may have been written to this hex since; its entry is left alone.
    if (cell->occupant == object) set_occupant(*cell, nullptr);
    cell->occupancy_bits &= static_cast<uint8_t>(~(kOccShapeRow | kOccAnchor));
  }
  if (o.footprint == 0) {
    remove_building_shape(o);
  } else {
    visit_footprint(
        o,
        [&](TPoint h) {
          map::THexCell* cell = grid_cell(h.x, h.y);
          if (cell != nullptr && cell->occupant == object) set_occupant(*cell, nullptr);
        },
        [&](TPoint h, int32_t d) {
          if (map::THexCell* cell = grid_cell(h.x, h.y))
            cell->blocked_directions &= static_cast<uint8_t>(~mark_bit(d));
        });
  }
  // Last, so that the walk runs with the object's occupants already gone, as they were not yet
  // there when placing put the sight on.
  if (with_sight) ApplyUnitSight(object, false);
}

void PlaceUnitWithPrevious(PQMUnit object, bool with_sight) {
  Place_unit(object, with_sight);
  // The second placing starts seen afresh, so for a moving object seen ends up describing the hex
  // in step_x, step_y. The object is also filed there for the moment; at_previous_hex files it
  // again once its position is restored.
  if (object->moving) at_previous_hex(*object, [&] { Place_unit(object, with_sight); });
}

void RemoveFromGridWithPrevious(PQMUnit object, bool with_sight) {
  RemoveFromGrid(object, with_sight);
  if (object->moving) at_previous_hex(*object, [&] { RemoveFromGrid(object, with_sight); });
}

void PlaceUnitRefreshing(PQMUnit object, bool with_sight) {
  const bool building = object->kind == kKindBuilding;
  object->placed = 0;
  // The sight of the objects around comes off while the terrain is still without the building and
  // goes back on once it stands. Placing first would have them take off sight over other terrain
  // than it was put on with.
  if (building) RefreshSightAround(nullptr, object->x, object->y, false, 4);
  object->placed = 1;
  PlaceUnitWithPrevious(object, with_sight);
  // The building itself was not among the objects that took their sight off,
  // and its sight is on already: it must not put it on a second time.
  if (building) RefreshSightAround(object, object->x, object->y, true, 4);
}

void RemoveUnitRefreshing(PQMUnit object, bool with_sight) {
  const bool building = object->kind == kKindBuilding;
  // The mirror of PlaceUnitRefreshing: sight comes off while the building still blocks it and goes
  // back on over the open ground. The building is passed in both calls, since its own sight is
  // handled by the removal between them.
  if (building) RefreshSightAround(object, object->x, object->y, false, 4);
  RemoveFromGridWithPrevious(object, with_sight);
  object->placed = 0;
  if (building) RefreshSightAround(object, object->x, object->y, true, 4);
  object->placed = 1;
}

bool PlaceUnitNear(PQMUnit object, int32_t radius) {
  const auto place = [&] {
    object->placed = 1;
    // Crates are placed without sight; objects of other kinds put theirs on.
    Place_unit(object, object->kind != kKindCrate);
    return true;
  };
  if (CanPlaceUnit(object)) return place();
  const int32_t x0 = object->x, y0 = object->y;
  // Radius 3 gives 36 tries, drawn from a square of 7 by 7 hexes; radius 0 gives none. The product
  // is formed in 64 bits so that a large radius does not overflow.
  const int64_t tries = 4LL * radius * radius;
  for (int64_t i = 0; i < tries; ++i) {
    // Both coordinates are drawn on each try, x before y, even if the hex then falls outside the
    // map. The number and order of draws decide what later users of stream 15 get.
    object->x = x0 - radius + foundation::RandStream15(2 * radius + 1);
    object->y = y0 - radius + foundation::RandStream15(2 * radius + 1);
    if (hex_out_of_map(object->x, object->y) || !CanPlaceUnit(object)) continue;
    return place();
  }
  // The object's x and y now hold the last hex tried, not the starting one.
  return false;
}

bool footprint_covers(uint8_t footprint, int32_t x, int32_t y, int32_t dir, int32_t hx, int32_t hy) {
  if (x == hx && y == hy) return true;
  // A throwaway object carrying just the four fields visit_footprint reads, so the answer comes
  // from the same walk that placing uses. For class 0 that walk visits nothing, and only the
  // anchor counts as covered.
  TQMUnit probe;
  probe.footprint = footprint;
  probe.x = x;
  probe.y = y;
  probe.dir = static_cast<uint8_t>(WrapHexDir(dir));
  bool covered = false;
  visit_footprint(probe, [&](TPoint h) { covered |= h.x == hx && h.y == hy; }, [](TPoint, int32_t) {});
  return covered;
}

bool hex_free_for_object(int32_t x, int32_t y) {
  // Validity is tested first because the cell is read directly afterwards.
  if (invalid_hex(x, y)) return false;
  const map::THexCell& cell = map::Hex(x, y);
  return cell.occupant == nullptr && cell.environment_object == nullptr;
}

bool CanPlaceUnit(PQMUnit object) {
  const TQMUnit& o = *object;
  const TPoint a{o.x, o.y};
  const TPoint b = step(a, o.dir + 3);
  switch (o.footprint) {
    case 0:
      for (const THexOffset& item : o.tvar.items) {
        const int32_t x = o.x + item.dx, y = o.y + item.dy;
        // Shape hexes beyond the map edge do not count against the building, so it may overhang
        // the edge. No move cost is asked for in this class.
        if (!hex_out_of_map(x, y) && !hex_free_for_object(x, y)) return false;
      }
      return true;
    case 1: return hex_free_for_object(a.x, a.y) && standing_cost_ok(object, a);
    case 2:
      // The free tests come first, so the move cost is asked for only when both hexes are valid
      // and empty.
      return hex_free_for_object(a.x, a.y) && hex_free_for_object(b.x, b.y) && standing_cost_ok(object, a) &&
             standing_cost_ok(object, b);
    case 3:
    // For classes 3 to 5 the move cost alone decides; the occupants of the surrounding hexes are
    // not looked at here.
    case 5: return standing_cost_ok(object, a);
    case 4: return standing_cost_ok(object, a) && standing_cost_ok(object, b);
    default: return false;
  }
}

// --- Environment elements ------------------------------------------------------

void PlaceEnvElement(tenvelement* element) {
  const TPoint e{element->x, element->y};
  map::THexCell* own = grid_cell(e.x, e.y);
  QUEL_ASSERT(own != nullptr, "PlaceEnvElement: hex outside the grid", kUnit);
  map::SightTerrainChanged();
  own->environment_object = element;
  own->occupancy_bits |= kOccEnvShapeRow | kOccEnvAnchor;
  // Passability bits are only ever added here. Elements close together may set the same bit on a
  // hex, and nothing in the cell tells whose it was, which is why removal leaves them and the
  // movement data is recomputed instead.
  own->passability |= 2 | 8;
  const auto in_map_cell = [](TPoint h) { return hex_out_of_map(h.x, h.y) ? nullptr : &map::Hex(h.x, h.y); };
  switch (element->shape) {
    case 1:
      for (int32_t d = 0; d < 6; ++d) {
        if (map::THexCell* c = in_map_cell(step(e, d))) c->passability |= 2;
      }
      break;
    case 3:
      // The six neighbours become part of the element, and the twelve hexes at distance two get
      // the passability bit: far is straight ahead, side lies between two directions.
      for (int32_t d = 0; d < 6; ++d) {
        const TPoint n = step(e, d);
        if (map::THexCell* c = in_map_cell(n)) c->environment_object = element;
        if (map::THexCell* c = in_map_cell(step(e, d, 2))) c->passability |= 2;
        if (map::THexCell* c = in_map_cell(step(n, d + 1))) c->passability |= 2;
      }
      break;
    case 0: {
      // An element whose type or variant is outside the tables gets an empty shape here, so it
      // keeps just its own hex, written above.
      const tshape& shape = env_shape(*element);
      bool row_met[2 * kShapeReach + 1] = {};
      for (const THexOffset& item : shape.items) {
        map::THexCell* c = in_map_cell({e.x + item.dx, e.y + item.dy});
        if (c == nullptr) continue;
        c->environment_object = element;
        c->passability |= 2 | 8;
        const int32_t row = shape_row(item.dy);
        if (row >= 0 && !row_met[row]) {
          row_met[row] = true;
          c->occupancy_bits |= kOccEnvShapeRow;
        }
      }
      // A second pass, because the test below tells neighbours from shape hexes by
      // environment_object, which must first be written for the whole shape.
      for (const THexOffset& item : shape.items) {
        const TPoint h{e.x + item.dx, e.y + item.dy};
        if (hex_out_of_map(h.x, h.y)) continue;
        for (int32_t d = 0; d < 6; ++d) {
          map::THexCell* c = in_map_cell(step(h, d));
          if (c != nullptr && c->environment_object != element) c->passability |= 2;
        }
      }
      break;
    }
    default: break;
  }
}

void RegisterEnvElement(tenvelement* element) {
  QUEL_ASSERT(WorldState.SimulationEntryCount < kMaxEnvElements, "RegisterEnvElement: too many environment elements",
              kUnit);
  PlaceEnvElement(element);
  WorldState.SimulationEntryList[static_cast<size_t>(WorldState.SimulationEntryCount)] = element;
  // Numbers start at 1 while the list starts at 0: with 7 elements listed, the new one goes to
  // index 7 and gets number 8.
  element->number = ++WorldState.SimulationEntryCount;
}

void RemoveEnvFromGrid(tenvelement* element) {
  map::SightTerrainChanged();
  const TPoint e{element->x, element->y};
  if (map::THexCell* own = grid_cell(e.x, e.y)) {
    if (own->environment_object == element) own->environment_object = nullptr;
    own->occupancy_bits &= static_cast<uint8_t>(~(kOccEnvShapeRow | kOccEnvAnchor));
  }
  // Clears the element's entry only where it is still its own. bit2 is set for shape kind 0 alone,
  // since the neighbours of a kind 3 element were given no row bit.
  const auto clear = [&](TPoint h, bool bit2) {
    if (hex_out_of_map(h.x, h.y)) return;
    map::THexCell& c = map::Hex(h.x, h.y);
    if (c.environment_object == element) c.environment_object = nullptr;
    if (bit2) c.occupancy_bits &= static_cast<uint8_t>(~kOccEnvShapeRow);
  };
  if (element->shape == 3) {
    for (int32_t d = 0; d < 6; ++d) clear(step(e, d), false);
  } else if (element->shape == 0) {
    for (const THexOffset& item : env_shape(*element).items) clear({e.x + item.dx, e.y + item.dy}, true);
  }
}

void UnregisterEnvElement(tenvelement* element) {
  RemoveEnvFromGrid(element);
  const int32_t n = element->number;
  QUEL_ASSERT(n >= 1 && n <= WorldState.SimulationEntryCount &&
                  WorldState.SimulationEntryList[static_cast<size_t>(n - 1)] == element,
              "UnregisterEnvElement: element not at its number", kUnit);
  // Filling the gap with the last element keeps the numbers dense without shifting the list.
  // Removing number 3 of 10 moves element 10 to index 2 as number 3 and empties index 9. A number
  // kept elsewhere may therefore come to mean another element. If the element is itself the last,
  // it is written onto its own place and then cleared.
  tenvelement* last = WorldState.SimulationEntryList[static_cast<size_t>(WorldState.SimulationEntryCount - 1)];
  WorldState.SimulationEntryList[static_cast<size_t>(n - 1)] = last;
  last->number = n;
  WorldState.SimulationEntryList[static_cast<size_t>(WorldState.SimulationEntryCount - 1)] = nullptr;
  --WorldState.SimulationEntryCount;
}

const tshape& env_shape(const tenvelement& element) {
  // Static, so the reference returned for an unknown type or variant stays valid after the call.
  // Types and variants count from 1 and index the tables directly.
  static constexpr tshape kNone;
  if (element.type < 1 || element.type > kMaxEnviroments || element.variant < 1 || element.variant > kMaxEnvPictures)
    return kNone;
  return Definitions.def_enviroments.types[element.type].shapes[element.variant];
}


}  // namespace simulation
