/*
 * Folds the state of the whole world, or of one object, into a single 64-bit number, so that two
 * copies of a world can be compared by one value. One TDigest is handed from helper to helper and
 * each field is mixed into its running value, so the order of the fields is part of the result,
 * and adding, dropping or moving one changes the digest. Links between objects enter as object
 * numbers instead of addresses, which would differ from one process to the next. Values that
 * drawing alone changes are left out or replaced by a constant, because they would make equal
 * worlds look different.
 */
#include "simulation/world_digest.h"

#include <bit>
#include <string>
#include <type_traits>

#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "simulation/dodge_requests.h"
#include "simulation/bases.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/world_step.h"

namespace simulation {

namespace digest_impl {

class TDigest {
 public:
  void word(int64_t v) {
    // This is the FNV-1a step taken on a whole 64-bit word instead of a byte. The multiplication
    // makes the order of words count: the same two words swapped normally give another value.
    h_ = (h_ ^ static_cast<uint64_t>(v)) * 0x100000001B3ull;
    // A multiplication carries differences only towards higher bits, so a change in the top bit
    // would stay there; folding the upper half down lets it reach the low bits before the next
    // word.
    h_ ^= h_ >> 32;
  }
  // The comma fold runs strictly from left to right, so the arguments are mixed in the order
  // written, each by the overload of one that fits its type.
  template <class... T>
  void add(const T&... values) {
    (one(values), ...);
  }
  uint64_t value() const { return h_; }

 private:
  void one(int64_t v) { word(v); }
  void one(const std::string& s) {
    // The length goes first to keep neighbouring strings apart: "ab" then "c" would otherwise give
    // the same words as "a" then "bc".
    word(static_cast<int64_t>(s.size()));
    // The cast to unsigned makes characters above 127 give the same word whether the platform's
    // char is signed or not.
    for (const char c : s) word(static_cast<uint8_t>(c));
  }
  // A reference whose object is gone counts as 0, like an empty one, even if it still carries the
  // old number.
  void one(const TObjectRef& r) { word(r.get() != nullptr ? r.number : 0); }
  void one(const tshape& s) {
    word(s.count());
    // Both offsets share one word: dx = 2, dy = 3 gives 131072 ^ 3 = 131075.
    for (const THexOffset& o : s.items) word((static_cast<int64_t>(o.dx) << 16) ^ o.dy);
  }
  // No length is mixed in because the type fixes it. Elements go back through one, so arrays of
  // references, points or further arrays work too.
  template <class T, size_t N>
  void one(const std::array<T, N>& a) {
    for (const T& v : a) one(v);
  }
  void one(const TPoint& p) { add(p.x, p.y); }
  // The exact bits are taken, not a rounded value, so the smallest drift in a calculation shows;
  // 0.0 and -0.0 also differ.
  void one(float f) { word(static_cast<int64_t>(std::bit_cast<uint32_t>(f))); }
  void one(double f) { word(std::bit_cast<int64_t>(f)); }
  // Values are widened with their sign, so -1 gives the same word from a byte as from a 32-bit
  // field, and changing a field's width leaves the digest alone while its values fit.
  template <class T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
  void one(T v) { word(static_cast<int64_t>(v)); }
  // The start must not be 0: a zero value would stay 0 through any run of zero words, and leading
  // zeros would go unnoticed.
  uint64_t h_ = 0xCBF29CE484222325ull;
};

void tasks(TDigest& d, const TQMTask* t) {
  int64_t count = 0;
  for (; t != nullptr; t = t->next, ++count) d.add(t->code, t->x, t->y, t->target, t->param1, t->param2, t->patrol);
  // The count closes the list, so an empty list still adds a word and the fields that follow
  // cannot pass for another task.
  d.add(count);
}

void requests(TDigest& d, const TDodgeRequest* r) {
  for (; r != nullptr; r = r->next) {
    d.add(r->servers, r->origin, r->count);
    // Hexes are numbered from 1, and only those within count are read, so leftovers behind them do
    // not matter. The second bound keeps the index inside the block array.
    for (int32_t i = 1; i <= r->count && i <= kMaxDodgeHexes; ++i) d.add(r->block[static_cast<size_t>(i)]);
  }
  // Marks the end of the list; an object without requests adds only this word.
  d.add(-1);
}

// A turret building's reload counter is also set by the building drawer on every
// frame drawn while the turret rests (it times the reload pictures), and no
// world rule reads it for a building: only a vehicle's or person's counts.
int32_t synchronised_attack_d(const TQMUnit& o) { return o.kind == kKindBuilding ? 0 : o.attack_d; }

// A crate's animation value is the picture variant its landing drew for the
// drawer; no rule reads it and a saved game does not hold it (a loaded crate
// shows variant 0), so it is no part of the world's state.
int32_t synchronised_anim_state(const TQMUnit& o) { return o.kind == kKindCrate ? 0 : o.anim_state; }

// A crate that has arrived keeps the tick it came at; a saved game holds it as
// arrived (-1), which is what every rule after its arrival sees.
int32_t synchronised_arrival_tick(const TQMUnit& o) {
  // At tick 500 a crate with arrival tick 480 enters as -1, while one due at 520 keeps its 520.
  const bool arrived = o.kind == kKindCrate && o.arrival_tick >= 0 && o.arrival_tick <= session::SessionValues.current_tick;
  return arrived ? -1 : o.arrival_tick;
}

void common(TDigest& d, const TQMUnit& o) {
  d.add(o.cislo, o.serial, o.ident, o.kind, o.side, o.nation, o.placed, o.dir, o.x, o.y, o.health, o.pool,
        o.footprint, o.tvar, o.maxhealth, o.speed, o.armour, o.sight, o.hiding, o.attack_values, o.attack_type,
        o.attack_min_range, o.attack_range);
  tasks(d, o.tasks);
  d.add(o.fire_target, o.last_target, o.aim_x, o.aim_y, o.fire_mode, o.action_target, o.plan_flag, o.nostop,
        o.plan, o.expire_stops_to_attack, o.unitmode, o.mode_x, o.mode_y, o.remember_x, o.remember_y,
        o.remember_inside, o.path_a, o.path_b, o.away_ticks, o.search_failures, o.mc_commands, o.activity,
        o.action_params, o.activity_changed, o.activity_duration, o.faze);
  requests(d, o.request);
  // The request being served is named by its owner's object number, or 0 when there is no request
  // or no owner.
  d.add(o.plnena_zadost != nullptr && o.plnena_zadost->owner != nullptr ? o.plnena_zadost->owner->cislo : 0);
  d.add(synchronised_anim_state(o), o.dying, o.stav1, synchronised_arrival_tick(o), o.anim_state4, o.kirsa_flag, o.step_x, o.step_y, o.step_dir,
        o.step_heading, o.moving, o.state, o.nervousness, o.weapon_loading, o.weapon_loading2, o.attack_a,
        o.turret_dir, o.attack_flag, synchronised_attack_d(o), o.hit_by, o.hit_tick, o.hit_side, o.unsuitable, o.seen, o.healer,
        o.transport);
  for (const auto& link : o.laser_links) d.add(link.partner, link.beam);
  d.add(o.lapser_x, o.lapser_y, o.time_budget, o.step_disabled, o.CrateType, o.crater_dx, o.crater_dy,
        o.idle_ticks, o.grid_count, o.selected, o.sel_echo, o.sel_value1, o.sel_value2, o.sel_value3, o.from_x,
        o.from_y, o.from_dir, o.to_x, o.to_y, o.to_dir, o.last_action, o.own_options, o.use_side_options,
        o.deadunit, o.sortnum, o.self_destructing, o.mark, o.display_number);
}

void person(TDigest& d, const TQMHuman& p) {
  d.add(p.name, p.sex, p.class_, p.attr, p.skill, p.bskill, p.experience, p.limits, p.last_mission, p.color1,
        p.color2, p.color_code, p.color_digit, p.importance, p.face_kind, p.galery, p.face, p.random_seed,
        p.class_value, p.inside, p.crawl, p.cargo_kind, p.cargo_amount, p.inside_param, p.charge, p.aggressivity,
        p.apeman_param4, p.apeman_param3, p.apeman_param1, p.apeman_param2, p.anim_legs, p.other_flag, p.fortified,
        p.taskdelay, p.remotecount, p.tamer, p.leap_state, p.speaker, p.voice, p.aktivniutok, p.stun,
        p.other_value);
}

void vehicle(TDigest& d, const TQMVehicle& v) {
  // The tilt at the step's two ends only: the third, the tilt shown, is written
  // by the vehicle drawer on every frame drawn and so differs with frame timing.
  d.add(v.chassis, v.motor, v.control, v.weapon, v.vehicle_type, v.movement_type, v.turn_time, v.rotate_type,
        v.driver, v.driver_tick, v.remote_driver, v.weapon_dest_dir, v.cargo_total, v.cargo, v.fuel, v.fuel_max,
        v.out_of_fuel, v.parts, v.specs_values, v.tree, v.anim_flag, v.anim_frame, v.lean[0], v.lean[1],
        v.passenger_count, v.passengers);
}

void building(TDigest& d, const TQMBuilding& b) {
  d.add(b.druh, b.level, b.base, b.mason, b.occupant_count, b.occupants, b.entrances, b.ring, b.has_modules,
        b.module1, b.module2, b.module1_dir, b.module2_dir, b.module1_x, b.module1_y, b.module2_x, b.module2_y,
        b.extensions, b.user_interface, b.construct, b.research, b.suspend, b.turret_weapon, b.consumption,
        b.res_kind, b.teleport_x, b.teleport_y, b.dismantling, b.dismantle_health, b.power_short, b.advantage,
        b.wall_links, b.bname);
}

void object(TDigest& d, const TQMUnit* o) {
  // The common part holds the kind, so records of different kinds differ even where their
  // remaining words agree. The casts below rely on kind matching the record's real type; kinds
  // without a case add only the common part.
  common(d, *o);
  switch (o->kind) {
    case kKindPerson: person(d, *static_cast<const TQMHuman*>(o)); break;
    case kKindVehicle: vehicle(d, *static_cast<const TQMVehicle*>(o)); break;
    case kKindBuilding: building(d, *static_cast<const TQMBuilding*>(o)); break;
    default: break;
  }
}

void grid(TDigest& d) {
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  if (g == nullptr) {
    // Stands in place of the width, so a world without a map still adds a word of its own.
    d.add(-2);
    return;
  }
  d.add(g->width, g->height);
  for (int32_t row = g->first_row; row <= g->last_row; ++row) {
    // Each row has its own first and last column, so only hexes inside the map's outline are read.
    for (int32_t col = g->first_column[static_cast<size_t>(row)]; col <= g->last_column[static_cast<size_t>(row)];
         ++col) {
      const map::THexCell& c = map::Hex(col, row);
      d.add(c.occupant != nullptr ? c.occupant->cislo : 0, c.environment_object != nullptr ? c.environment_object->number : 0,
            c.occupancy_bits, c.blocked_directions, map::SightCounters(col, row));
    }
  }
}

// The bases with their sides, pools and depots, and the pools' stocks.
void bases(TDigest& d) {
  const TBasesState& b = BasesState;
  d.add(b.base_count, b.pool_count, b.base_per_depot, b.pool_per_base);
  for (int32_t i = 1; i <= b.base_count && i <= kMaxBases; ++i) {
    const TBase& base = b.bases[static_cast<size_t>(i)];
    // The pool enters as its index, with 0 for a base that has none; its stocks follow once per
    // pool in the second loop, however many bases share it.
    d.add(base.side, base.pool != nullptr ? PoolIndex(base.pool) : 0, base.main_depot);
  }
  for (int32_t i = 1; i <= b.pool_count && i <= kMaxBases; ++i) {
    const TResourcePool* pool = b.pools[static_cast<size_t>(i)].get();
    if (pool == nullptr) {
      // An empty slot leaves a mark, so the same pools in other slots give another digest.
      d.add(-1);
      continue;
    }
    d.add(pool->side, pool->resources);
  }
}

}  // namespace digest_impl

// The object must not be null, since it is read at once. The result starts from a fresh digest and
// so is not a part that can be found within the world's value.
uint64_t ObjectStateDigest(const TQMUnit* o) {
  digest_impl::TDigest d;
  digest_impl::object(d, o);
  return d.value();
}

uint64_t WorldStateDigest() {
  using namespace digest_impl;
  TDigest d;
  d.add(WorldState.ObjectTableCount);
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    // Empty slots add nothing; an object's own number, mixed in with its common part, shows which
    // slot it holds.
    if (const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)]) object(d, o);
  }
  for (const PQMUnit o : WorldState.ArrivalList) object(d, o);
  d.add(WorldState.SimulationEntryCount);
  // Entries count from 0, unlike objects and specs. They are taken in list order, and since a
  // removal moves the last entry into the gap, the order of earlier removals shows as well.
  for (int32_t i = 0; i < WorldState.SimulationEntryCount; ++i) {
    if (const tenvelement* e = WorldState.SimulationEntryList[static_cast<size_t>(i)]) {
      d.add(e->number, e->x, e->y, e->type, e->variant, e->shape, e->flags);
    }
  }
  d.add(WorldState.specs_count);
  for (int32_t i = 1; i <= WorldState.specs_count && i <= kMaxSpecs; ++i) {
    const TSpec& s = WorldState.specs[static_cast<size_t>(i)];
    d.add(s.x, s.y, s.kind, s.visible, s.owner);
  }
  d.add(WorldState.artifact_use_table, WorldState.artifact_use_lab, WorldState.artifact_researched);
  grid(d);
  bases(d);
  d.add(RulesState.SearchCredits, RulesState.round_robin_start);
  for (int s = 1; s <= foundation::kRandomStreamCount; ++s) {
    // Only synchronised streams count; the others may stand elsewhere in an equal world. One draw
    // too many shows here even before it has changed any object.
    if (foundation::IsSynchronisedStream(s)) d.add(foundation::RandomState.RandomStreams[static_cast<size_t>(s)]);
  }
  return d.value();
}

}  // namespace simulation
