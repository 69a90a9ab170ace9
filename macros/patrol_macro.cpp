/*
 * Keeps a group wandering over the place its registry guards. Each patrol has a byte map of that
 * place: 0 outside it, 1 for a hex in sight, and more for each round the hex stays unseen. In each
 * round McPatrolTick ages the map, then either reports a registered object or sends idle fighters
 * to random free hexes, with long unseen ones favoured. McPatrolCreate counts the patrol among the
 * registry's users and McPatrolClose takes it off again. Event handlers run inside the tick and
 * may end the patrol, so its data is not used after an event without a fresh check.
 */
#include "macros/patrol_macro.h"

#include <string>

#include "DUZA/script_values.h"
#include "foundation/random_streams.h"
#include "macros/macro_constants.h"
#include "macros/macro_orders.h"
#include "macros/macro_slots.h"
#include "macros/registry_macro.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/object_predicates.h"

namespace macros {

using session::kw;
using session::savestream;

namespace {

// A bare number switches the aggressive march, on when positive and off when negative; the other
// options come as [key, value] pairs. Short pairs and unknown keys are skipped, and a later entry
// overrides an earlier one.
void apply_options(TMcPatrol& p, const duza::TDuzaVar& options) {
  if (options.tag != duza::kVarList) return;
  for (const duza::TDuzaVar& e : options.Items()) {
    if (e.tag != duza::kVarList) {
      const int32_t n = duza::var_to_int(e);
      if (n == kOptPatrolAggressive || n == -kOptPatrolAggressive) p.aggressive = n > 0 ? 1 : 0;
      continue;
    }
    const auto pair = e.Items();
    if (pair.size() < 2) continue;
    const duza::TDuzaVar& value = pair[1];
    switch (duza::var_to_int(pair[0])) {
      case kOptAreaDontLeave: McTargetFromValue(p.area_dont_leave, value); break;
      case kOptRetreatLivesPeople: p.retreat_lives_people = duza::var_to_int(value); break;
      case kOptRetreatLivesVehicles: p.retreat_lives_vehicles = duza::var_to_int(value); break;
      case kOptRetreatAreaPeople: McTargetFromValue(p.retreat_area_people, value); break;
      case kOptRetreatAreaVehicles: McTargetFromValue(p.retreat_area_vehicles, value); break;
      case kOptOutOfFuel: p.out_of_fuel = duza::var_to_int(value); break;
      default: break;
    }
  }
}

// The stale hex draw: the threshold falls by one every six draws, so the 60th
// draw is taken whatever its byte.
simulation::TPoint stale_hex(TMcPatrolMap& map) {
  // Width and height must be above 0, which patrol_target checks. A byte of 10 or more is taken at
  // the first draw, a byte of 7 from the 18th draw on, when the threshold has fallen to 7. Bytes
  // of 0, outside the place, can be taken only once the threshold is 0.
  int32_t threshold = 10, tries = 0;
  for (;;) {
    const int32_t x = foundation::RandStream12(map.width);
    const int32_t y = foundation::RandStream12(map.height);
    if (++tries > 5) {
      --threshold;
      tries = 0;
    }
    if (map.at(x, y) >= threshold || threshold <= 0) return {map.left + x, map.top + y};
  }
}

bool patrol_target(TMcPatrol& p, const TMcRegistry& reg, int32_t& x, int32_t& y) {
  if (reg.area_to_guard.kind == kPlaceNone || !p.map || p.map->width <= 0 || p.map->height <= 0) return false;
  // A stale hex need not be free, so up to 100 are drawn; if none of them is free, the fighter
  // gets no march in this round.
  for (int32_t draw = 0; draw < 100; ++draw) {
    const simulation::TPoint h = stale_hex(*p.map);
    if (McHexIsFree(h.x, h.y)) {
      x = h.x;
      y = h.y;
      return true;
    }
  }
  return false;
}

int32_t hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::unique_ptr<TMcPatrolMap> McPatrolMapOf(const McTarget& place) {
  // Only kPlaceNone gives no map at all. An unusable area or a circle without map hexes gives the
  // map as first made, with no bounds or bytes filled in.
  if (place.kind == kPlaceNone) return nullptr;
  auto map = std::make_unique<TMcPatrolMap>();
  if (place.kind == kPlaceArea) {
    if (place.area < 1 || place.area > map::MapModel.AreaCount || place.area > map::kMaxAreas) return map;
    const auto& area = map::MapModel.Areas[static_cast<size_t>(place.area - 1)];
    const map::TAreaMask* m = area ? area->mask.get() : nullptr;
    if (m == nullptr || m->width <= 0 || m->height <= 0 ||
        m->data.size() != static_cast<size_t>(m->width) * static_cast<size_t>(m->height))
      return map;
    *map = {m->x0, m->y0, m->width, m->height, m->data};
    // Only bit 0 of the mask is kept, so a hex of the area starts at 1, as if just seen, and ages
    // from there.
    for (int32_t y = 0; y < map->height; ++y)
      for (int32_t x = 0; x < map->width; ++x)
        if (map::hex_on_map(map->left + x, map->top + y)) map->at(x, y) &= 1;
    return map;
  }
  // A circle: the smallest rectangle that holds every map hex within the radius.
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  const map::TMapGrid* grid = map::MapModel.CurrentMap;
  if (grid == nullptr) return map;
  const auto inside = [&](int32_t x, int32_t y) {
    return map::hex_in_map(x, y) && simulation::hex_distance(x, y, place.x, place.y) <= place.radius;
  };
  const int32_t row_from = std::max<int32_t>(grid->first_row, place.y - std::max(place.radius, 0));
  const int32_t row_to = std::min<int32_t>(grid->last_row, place.y + std::max(place.radius, 0));
  for (int32_t y = row_from; y <= row_to; ++y) {
    const int32_t first = grid->first_column[static_cast<size_t>(y)], last = grid->last_column[static_cast<size_t>(y)];
    // The columns are searched up to twice the radius to each side and inside settles the real
    // distance: radius 2 around column 10 tests columns 6 to 14 at most. A negative radius finds
    // nothing.
    for (int32_t x = std::max(first, place.x - 2 * place.radius); x <= std::min(last, place.x + 2 * place.radius); ++x) {
      if (!inside(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (left > right) return map;
  map->left = left, map->top = top, map->width = right - left + 1, map->height = bottom - top + 1;
  map->bytes.assign(static_cast<size_t>(map->width) * static_cast<size_t>(map->height), 0);
  for (int32_t y = 0; y < map->height; ++y)
    for (int32_t x = 0; x < map->width; ++x) map->at(x, y) = inside(left + x, top + y) ? 1 : 0;
  return map;
}

int32_t McPatrolCreate(int32_t importance, int32_t registry, const duza::TDuzaVar& units,
                       const duza::TDuzaVar& options) {
  TMcRegistry* reg = McRegistryOf(registry);
  // The registry is looked up before McAllocate, so a wrong number does not use up a slot.
  if (reg == nullptr) return -1;
  const int32_t number = McAllocate();
  if (number < 1) return -1;
  const int32_t index = McSlotOf(number);
  TMcSlot& slot = McSlot(index);
  slot.id = number;
  slot.kind = kMcPatrol;
  slot.importance = static_cast<int8_t>(importance);
  McSetUnits(index, units, false);
  slot.patrol = std::make_unique<TMcPatrol>();
  TMcPatrol& p = *slot.patrol;
  p.number = number;
  p.registry_number = registry;
  p.bound = true;
  // Paired with the decrement in McPatrolClose, which happens only while bound is set.
  ++reg->patrol_users;
  p.side = reg->side;
  if (units.tag == duza::kVarList) {
    for (const duza::TDuzaVar& item : units.Items()) {
      const PQMUnit o = simulation::object_by_number(duza::var_to_int(item));
      if (o == nullptr || o->placed == 0 || o->side != p.side || McListHas(o->cislo, p.members)) continue;
      // Only objects that McSetUnits took into the slot become members. Their orders are cleared,
      // because the tick gives a march only to a fighter without tasks.
      if (std::none_of(slot.units.begin(), slot.units.end(), [o](const TObjectRef& r) { return r.get() == o; }))
        continue;
      simulation::ClearTasks(o);
      p.members.push_back(TObjectRef(o));
    }
  }
  apply_options(p, options);
  p.map = McPatrolMapOf(reg->area_to_guard);
  return number;
}

void McPatrolTick(int32_t index) {
  TMcSlot& slot = McSlot(index);
  const int32_t own = slot.id;
  TMcPatrol& p = *slot.patrol;
  const TMcRegistry* reg = McRegistryOf(p.registry_number);
  if (reg == nullptr) {
    McDoneAndClose(own, kMcDoneKilled);
    return;
  }
  // The registry's countdown sets the pace, so the map ages by these rounds and not by ticks.
  if (reg->countdown != 1) return;
  // A separate list, because event handlers called further down could change the members while
  // they are being walked.
  std::vector<TObjectRef> fighters;
  for (const TObjectRef& r : p.members) {
    const PQMUnit o = r.get();
    if (o == nullptr || o->placed == 0 || o->side != p.side || !simulation::is_operational(o)) continue;
    if (fighters.size() < static_cast<size_t>(kMcListCapacity)) fighters.push_back(r);
  }
  // The staleness of every hex of the place.
  if (p.map && p.side >= 0 && p.side < simulation::kSideCount && map::MapModel.CurrentMap != nullptr) {
    const int32_t vision = simulation::sight_slot_of(p.side) % simulation::kSideCount;
    TMcPatrolMap& m = *p.map;
    for (int32_t y = 0; y < m.height; ++y) {
      for (int32_t x = 0; x < m.width; ++x) {
        uint8_t& b = m.at(x, y);
        if (b == 0 || !map::hex_on_map(m.left + x, m.top + y)) continue;
        // A hex unseen for nine rounds goes from 1 to 10, and stale_hex then accepts it at the
        // first draw. Stopping at 255 keeps the byte from wrapping to 0, which means outside the
        // place.
        if (map::SightCounter(m.left + x, m.top + y, vision) > 0) b = 1;
        else if (b < 255) ++b;
      }
    }
  }
  // Only the first registered object that still exists is reported, and the loop is left at once,
  // since the handler may change the list. While anything is registered, no fighter gets a fuel
  // report or a march order.
  if (!reg->registered.empty()) {
    for (const int32_t n : reg->registered) {
      if (simulation::object_by_number(n) == nullptr) continue;
      McRaise(kEventMcPatrolSeesEnemy, p.registry_number, n);
      break;
    }
    return;
  }
  // Copied because p is gone if a handler ends the macro.
  const int32_t registry_number = p.registry_number;
  for (const TObjectRef& r : fighters) {
    const PQMUnit f = r.get();
    if (f == nullptr) continue;
    const simulation::TQMVehicle* v = simulation::vehicle_part(f);
    // A limit of -1 turns the report off. With a limit of 20 a vehicle at 19 is reported, again in
    // each such round while it stays below, and one at 20 is not.
    if (v != nullptr && p.out_of_fuel != -1 && v->fuel < p.out_of_fuel) {
      McRaise(kEventMcPatrolOutOfFuel, registry_number, f->cislo);
      // The handler may have ended this macro, its registry or the vehicle.
      if (!McStillLive(index, own) || McRegistryOf(registry_number) != reg) return;
      if (r.get() == nullptr) continue;
    }
    int32_t x = 0, y = 0;
    // The fuel report alone holds nobody back: a vehicle still without tasks is sent on, unless
    // the handler gave it something to do.
    if (f->tasks == nullptr && patrol_target(p, *reg, x, y)) OrderMove(f, p.aggressive != 0 ? 'a' : 'M', x, y);
  }
}

void McPatrolClose(int32_t index) {
  TMcSlot& slot = McSlot(index);
  // A second call finds no record and does nothing, so the registry's count drops only once.
  if (!slot.patrol) return;
  if (slot.patrol->bound)
    if (TMcRegistry* reg = McRegistryOf(slot.patrol->registry_number)) --reg->patrol_users;
  slot.patrol.reset();
}

void McPatrolSave(savestream& s, int32_t index) {
  const TMcPatrol& p = *McSlot(index).patrol;
  s.sl_write_line(kw::IDENT, {p.number});
  s.sl_write_line(kw::SIDE, {p.side});
  s.sl_write_line(kw::REGID, {p.registry_number});
  if (!p.members.empty()) {
    s.sl_write_keyword(kw::UNITS);
    McSaveList(s, p.members);
  }
  McSaveTargetKw(s, kw::AREA_DONT_LEAVE, p.area_dont_leave);
  McSaveTargetKw(s, kw::AREA_RETREAT_PEOPLE, p.retreat_area_people);
  McSaveTargetKw(s, kw::AREA_RETREAT_VEHICLES, p.retreat_area_vehicles);
  s.sl_write_line(kw::OUT_OF_FUEL, {p.out_of_fuel});
  s.sl_write_line(kw::RETREAT_LIVES_PEOPLE, {p.retreat_lives_people});
  s.sl_write_line(kw::RETREAT_LIVES_VEHICLES, {p.retreat_lives_vehicles});
  // The aggressive option is kept, so a loaded patrol moves as it did.
  if (p.aggressive != 0) {
    s.sl_write_keyword(kw::AGGRESSIVITY);
    s.sl_write_bool(true);
    s.sl_write_eoln();
  }
  if (p.map) {
    const TMcPatrolMap& m = *p.map;
    s.sl_write_keyword_ln(kw::AREAS);
    s.sl_indent();
    s.sl_write_int(m.left);
    s.sl_write_int(m.top);
    s.sl_write_int(m.width);
    s.sl_write_int(m.height);
    s.sl_write_eoln();
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int32_t y = 0; y < m.height; ++y) {
      std::string row;
      row.reserve(static_cast<size_t>(m.width) * 2);
      for (int32_t x = 0; x < m.width; ++x) {
        const uint8_t b = m.bytes[static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x)];
        // Two digits a hex, high half first: 10 is written as 0A and 255 as FF.
        row += kDigits[b >> 4];
        row += kDigits[b & 15];
      }
      s.sl_write_string(row);
      s.sl_write_eoln();
    }
    s.sl_unindent();
    s.sl_write_keyword_ln(kw::END_OF_AREAS);
  }
}

void McPatrolLoad(savestream& s, int32_t index) {
  // The record is filled apart and moved into the slot only at END_OF_SPECS, so a read broken off
  // earlier leaves the slot's patrol as it was.
  auto record = std::make_unique<TMcPatrol>();
  TMcPatrol& p = *record;
  // Keywords missing from the stream leave these three at 0.
  p.retreat_lives_people = p.retreat_lives_vehicles = p.out_of_fuel = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::IDENT: p.number = s.sl_read_int(); break;
      case kw::SIDE: p.side = s.sl_read_int(); break;
      case kw::REGID:
        p.registry_number = s.sl_read_int();
        // True only if the registry already exists, so registries have to be loaded before their
        // patrols.
        p.bound = McRegistryOf(p.registry_number) != nullptr;
        break;
      case kw::UNITS: p.members.clear(); McLoadList(s, p.members, kMcListCapacity); break;
      case kw::AREA_DONT_LEAVE: McLoadTarget(s, p.area_dont_leave); break;
      case kw::AREA_RETREAT_PEOPLE: McLoadTarget(s, p.retreat_area_people); break;
      case kw::AREA_RETREAT_VEHICLES: McLoadTarget(s, p.retreat_area_vehicles); break;
      case kw::OUT_OF_FUEL: p.out_of_fuel = s.sl_read_int(); break;
      case kw::RETREAT_LIVES_PEOPLE: p.retreat_lives_people = s.sl_read_int(); break;
      case kw::RETREAT_LIVES_VEHICLES: p.retreat_lives_vehicles = s.sl_read_int(); break;
      case kw::AGGRESSIVITY: p.aggressive = s.sl_read_bool() ? 1 : 0; break;
      case kw::AREAS: {
        auto m = std::make_unique<TMcPatrolMap>();
        m->left = s.sl_read_int();
        m->top = s.sl_read_int();
        // A patrolled place lies on a map: at most the grid's hexes a row and rows.
        m->width = s.sl_read_int_in(0, 1444, "Patrol map width");
        m->height = s.sl_read_int_in(0, 400, "Patrol map height");
        m->bytes.assign(static_cast<size_t>(m->width) * static_cast<size_t>(m->height), 0);
        for (int32_t y = 0; y < m->height; ++y) {
          const std::string row = s.sl_read_token();
          // high holds the first digit of a pair, or -1 between pairs. Pairs beyond the width are
          // dropped, and a short row leaves its remaining hexes at 0, outside the place.
          int32_t x = 0, high = -1;
          for (const char c : row) {
            const int32_t d = hex_digit(c);
            if (d < 0) continue;  // other characters are skipped
            if (high < 0) {
              high = d;
              continue;
            }
            if (x < m->width) m->at(x++, y) = static_cast<uint8_t>(high << 4 | d);
            high = -1;
          }
        }
        s.expect_keyword(kw::END_OF_AREAS);
        p.map = std::move(m);
        break;
      }
      case kw::END_OF_SPECS:
        McSlot(index).patrol = std::move(record);
        return;
      default: McUnexpected(s, k);
    }
  }
}

}  // namespace macros
