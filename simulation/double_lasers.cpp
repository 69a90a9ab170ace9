/*
 * Keeps the links between double-laser units and finds the beam that crosses an object. A link
 * sits in one slot of the lower-numbered unit, with its partner's number and the hexes between the
 * two, and those hexes raise beam_count on the map. Slots and counts must change together, or they
 * drift apart. relink_double_laser drops and remakes one unit's links, rebuild_all_double_lasers
 * does so for the whole table, and laser_beam_touching uses beam_count to skip the search through
 * the links.
 */
#include "simulation/double_lasers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/simulation_hooks.h"
#include "simulation/world_step.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"

namespace simulation {

namespace {

constexpr int kLinkSlots = 4;

map::THexCell* cell_at(int32_t x, int32_t y) {
  if (map::MapModel.CurrentMap == nullptr || !map::hex_in_map(x, y)) return nullptr;
  return &map::Hex(x, y);
}

// Adds delta (+1 or -1) to the beam count of every on-map hex of the beam; counts
// stay within 0..255. Returns whether a count changed.
bool count_beam(const tshape& beam, int32_t delta) {
  bool changed = false;
  // Beam items hold absolute map hexes in dx and dy, unlike a building's tvar, whose items are
  // offsets from its position.
  for (const THexOffset& h : beam.items) {
    map::THexCell* c = cell_at(h.dx, h.dy);
    if (c == nullptr) continue;
    if (delta < 0 && c->beam_count > 0) {
      --c->beam_count;
      changed = true;
    } else if (delta > 0 && c->beam_count < 255) {
      ++c->beam_count;
    }
  }
  return changed;
}

// Clears the links of holder whose partner is the number given (0: every link).
bool unlink_slots(PQMUnit holder, int32_t partner, bool notify) {
  bool changed = false;
  for (int32_t s = 1; s <= kLinkSlots; ++s) {
    TQMUnit::TLaserLink& link = holder->laser_links[static_cast<size_t>(s)];
    if (link.partner == 0 || (partner != 0 && link.partner != partner)) continue;
    // Must run before the items are cleared, since they tell which hexes to lower. The |= still
    // calls count_beam when changed is already true.
    changed |= count_beam(link.beam, -1);
    if (notify && SimulationHooks.hide_laser_beam)
      SimulationHooks.hide_laser_beam(holder, object_by_number(link.partner));
    link.beam.items.clear();
    link.partner = 0;
  }
  return changed;
}

// Every placed double-laser unit of the object table other than self, in order.
template <class Visit>
void for_other_double_lasers(const TQMUnit* self, Visit&& visit) {
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o != nullptr && o != self && o->placed != 0 && has_doublelaser(o)) visit(o);
  }
}

bool holds(const tshape& beam, int32_t x, int32_t y) {
  for (const THexOffset& h : beam.items) {
    if (h.dx == x && h.dy == y) return true;
  }
  return false;
}

void add_unique(std::vector<TPoint>& hexes, TPoint h) {
  for (const TPoint& e : hexes) {
    if (e == h) return;
  }
  hexes.push_back(h);
}

// The hexes a beam can hurt an object on: a person's or crate's own hex (none while
// a person sits inside something), a vehicle's footprint by its class (class 4
// turned to its heading), a building's turned shape.
std::vector<TPoint> footprint_hexes(const TQMUnit* o) {
  std::vector<TPoint> hexes;
  const TPoint a{o->x, o->y};
  switch (o->kind) {
    case kKindPerson:
      if (static_cast<const TQMHuman*>(o)->inside.get() == nullptr) hexes.push_back(a);
      break;
    case kKindCrate: hexes.push_back(a); break;
    case kKindVehicle: {
      hexes.push_back(a);
      const TPoint b = hex_step(a.x, a.y, WrapHexDir(o->dir + 3));
      if (o->footprint == 2 || o->footprint == 4) hexes.push_back(b);
      // Classes 3 to 5 take the ring of six round the centre, 7 hexes in all. Class 4 adds the
      // ring round b for 10, and class 5 the second ring for 19: six corners two steps out and the
      // six hexes between them.
      if (o->footprint >= 3) {
        for (int32_t d = 0; d < 6; ++d) add_unique(hexes, hex_step(a.x, a.y, d));
      }
      if (o->footprint == 4) {
        for (int32_t d = 0; d < 6; ++d) add_unique(hexes, hex_step(b.x, b.y, d));
      }
      if (o->footprint == 5) {
        for (int32_t d = 0; d < 6; ++d) {
          add_unique(hexes, hex_step(a.x, a.y, d, 2));
          const TPoint n = hex_step(a.x, a.y, d);
          add_unique(hexes, hex_step(n.x, n.y, WrapHexDir(d + 1)));
        }
      }
      break;
    }
    case kKindBuilding:
      for (const THexOffset& h : o->tvar.items) hexes.push_back({a.x + h.dx, a.y + h.dy});
      break;
    default: break;
  }
  return hexes;
}

}  // namespace

// Lists the hexes strictly between the two ends, so neighbours and equal ends give an empty shape.
// For example (2,5) to (6,5) gives (3,5), (4,5) and (5,5).
void hex_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tshape& shape) {
  shape.items.clear();
  // S is the end with the smaller column (the second end on equal columns).
  const bool first_is_start = x1 < x2;
  const int32_t sx = first_is_start ? x1 : x2, sy = first_is_start ? y1 : y2;
  const int32_t ex = first_is_start ? x2 : x1, ey = first_is_start ? y2 : y1;
  const int32_t dy = ey - sy;
  int32_t dx = ex - sx;
  // One row down can also shift one column right in the same step, so those columns come off dx
  // here and return as y - sy below: (0,0) to (3,3) leaves dx 0 and n 3, giving (1,1) and (2,2).
  if (dy > 0) dx -= dy;
  if (dx == 0 && dy == 0) return;
  const int32_t ady = dy < 0 ? -dy : dy;
  const int32_t n = ady >= dx ? ady : (dx < 0 ? -dx : dx);
  TPoint prev{0, 0};
  auto add = [&](TPoint h) {
    // Past the cap, hexes towards E are dropped while prev still moves on.
    if (shape.count() < kMaxLineHexes) {
      shape.items.push_back({static_cast<int16_t>(h.x), static_cast<int16_t>(h.y)});
    }
    prev = h;
  };
  for (int32_t i = 1; i < n; ++i) {
    const int32_t y = sy + static_cast<int32_t>(std::trunc(static_cast<double>(dy) * i / n));
    const int32_t step = static_cast<int32_t>(std::trunc(static_cast<double>(dx) * i / n));
    const int32_t x = y < sy ? sx + step : sx + step + (y - sy);
    if (y < sy && !(prev == TPoint{x, y + 1}) && !(prev == TPoint{x - 1, y})) add({x - 1, y});
    // Fills the corner when a step changes both row and column: from (0,0) to (4,2) the first step
    // lands on (2,1), which does not touch (0,0), so (1,1) goes in first.
    if (y > sy && x - sx > y - sy && !(prev == TPoint{x - 1, y - 1}) && !(prev == TPoint{x - 1, y})) add({x - 1, y});
    add({x, y});
  }
  // Generated from S to E: reversed when the first end has the larger column.
  if (x1 > x2) std::reverse(shape.items.begin(), shape.items.end());
}

void link_double_lasers(PQMUnit a, PQMUnit b) {
  if (a == nullptr || b == nullptr) return;
  // The lower number holds the link, so a pair has one place to be found whichever way round it is
  // passed; unlink_double_lasers swaps the same way.
  if (a->cislo > b->cislo) std::swap(a, b);
  for (int32_t s = 1; s <= kLinkSlots; ++s) {
    TQMUnit::TLaserLink& link = a->laser_links[static_cast<size_t>(s)];
    // Takes the first free slot without looking for an existing link to b, so the pair must be
    // unlinked first, as relink_double_laser does. With all four slots taken, nothing is linked,
    // counted or shown.
    if (link.partner != 0) continue;
    link.partner = b->cislo;
    hex_line(a->x, a->y, b->x, b->y, link.beam);
    count_beam(link.beam, +1);
    if (SimulationHooks.show_laser_beam) SimulationHooks.show_laser_beam(a, b);
    return;
  }
}

bool unlink_double_lasers(PQMUnit a, PQMUnit b, bool notify) {
  if (a == nullptr) return false;
  if (b != nullptr) {
    if (a->cislo > b->cislo) std::swap(a, b);
    return unlink_slots(a, b->cislo, notify);
  }
  bool changed = unlink_slots(a, 0, notify);
  // Links to lower-numbered partners are stored on those partners, so their slots are searched
  // too.
  for_other_double_lasers(a, [&](PQMUnit p) { changed |= unlink_slots(p, a->cislo, notify); });
  return changed;
}

void relink_double_laser(PQMUnit obj) {
  if (obj == nullptr) return;
  for_other_double_lasers(obj, [&](PQMUnit p) {
    if (p->side != obj->side) return;
    // Unlinks without notifying: a link that is made again gets no hide call, and the hide below
    // is left for one that is not.
    const bool changed = unlink_double_lasers(obj, p, false);
    if (hex_distance(obj->x, obj->y, p->x, p->y) <= Definitions.game_constants.doublelaser_max_range &&
        can_act_manned(obj) && can_act_manned(p)) {
      link_double_lasers(obj, p);
    } else if (changed) {
      if (SimulationHooks.hide_laser_beam) SimulationHooks.hide_laser_beam(obj, p);
    }
  });
}

void rebuild_all_double_lasers() {
  for_each_map_hex([](int32_t c, int32_t r) { map::Hex(c, r).beam_count = 0; });
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    // A pair of placed units is met from both ends; the second visit unlinks before linking, so it
    // does not take a second slot.
    if (o != nullptr && has_doublelaser(o)) relink_double_laser(o);
  }
}

bool laser_beam_touching(PQMUnit obj, PQMUnit& emitter, PQMUnit& partner) {
  emitter = nullptr;
  partner = nullptr;
  if (obj == nullptr) return false;
  for (const TPoint& h : footprint_hexes(obj)) {
    const map::THexCell* c = cell_at(h.x, h.y);
    if (c == nullptr || c->beam_count == 0) continue;
    for (int32_t side = 1; side <= 8; ++side) {
      if (side == obj->side || !is_enemy_of_side(side, obj)) continue;
      const TSideStatus& status = RulesState.SideStatus[static_cast<size_t>(side)];
      for (int32_t i = 1; i <= std::min(status.doublelaser_count, kMaxSideDoublelasers); ++i) {
        const PQMUnit unit = status.doublelasers[static_cast<size_t>(i)].get();
        if (unit == nullptr) continue;
        for (int32_t s = 1; s <= kLinkSlots; ++s) {
          const TQMUnit::TLaserLink& link = unit->laser_links[static_cast<size_t>(s)];
          if (link.partner != 0 && holds(link.beam, h.x, h.y)) {
            // The search goes on after a match, so the last one in order of side, unit and slot is
            // reported.
            emitter = unit;
            partner = object_by_number(link.partner);
          }
        }
      }
    }
    break;  // only the first footprint hex that a beam crosses is searched
  }
  return emitter != nullptr;
}

}  // namespace simulation
