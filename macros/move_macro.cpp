/*
 * Runs each move macro from creation to end on the values of its macro slot: the waypoints, the
 * unit list, a state for each unit, and the group's front waypoint and wait gap. McMoveTick
 * surveys the members, settles a stuck member, advances the state machines and last removes those
 * who are done, so the later steps rely on the survey's figures. Between ticks McMoveBlocked
 * writes orders at once, while McMoveRecordStuck only notes an object for the next tick. The same
 * place in the unit list and the state list must describe the same object, so ensure_states comes
 * before states are indexed.
 */
#include "macros/move_macro.h"

#include <algorithm>
#include <string>

#include "DUZA/script_values.h"
#include "foundation/errors.h"
#include "macros/macro_constants.h"
#include "macros/macro_orders.h"
#include "macros/macro_slots.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/object_predicates.h"
#include "simulation/step_start.h"
#include "simulation/task_list.h"

namespace macros {

using session::kw;
using session::savestream;
using simulation::TQMTask;

namespace {

// The distances within which a member counts as arrived without mc_move_through.
constexpr int32_t kVehicleArrival = 6, kOtherArrival = 4;
// A wait gap of 1 means this many hexes.
constexpr int16_t kDefaultWaitGap = 4;
// The most waypoints a move macro holds.
constexpr int32_t kMostWaypoints = 200;

// Riders get no orders and no say in the group's progress, since their vehicle carries them. A
// person inside something other than a vehicle does not count as riding.
bool riding(PQMUnit o) {
  const simulation::TQMHuman* p = simulation::person_part(o);
  return p != nullptr && simulation::is_vehicle(p->inside.get());
}

// Such a vehicle cannot march by itself, so the tick skips it and keeps it in the group only while
// another member is on the way to board it.
bool driverless_manual(PQMUnit o) {
  const simulation::TQMVehicle* v = simulation::vehicle_part(o);
  return v != nullptr && v->control == kManualControl && v->driver.get() == nullptr;
}

TMcMoveMember fresh_state() {
  TMcMoveMember m;
  m.waypoint = 1;
  m.halted = 1;
  return m;
}

// The member states made (waypoint 1, halted) and kept as long as the unit list.
void ensure_states(TMcSlot& slot) {
  slot.member_states_made = true;
  slot.member_states.resize(slot.units.size(), fresh_state());
}

struct TMoveContext {
  TMcSlot& slot;
  char code = 'M';

  bool last(int32_t waypoint) const { return waypoint == static_cast<int32_t>(slot.waypoints.size()); }
  // Gives 0 for a waypoint number outside 1..size, and cuts larger distances at 32767 to fit the
  // 16-bit result.
  int16_t distance(PQMUnit o, int32_t waypoint) const {
    if (waypoint < 1 || waypoint > static_cast<int32_t>(slot.waypoints.size())) return 0;
    const TMcWaypoint& w = slot.waypoints[static_cast<size_t>(waypoint - 1)];
    const simulation::TPoint h = McStandingHex(o);
    return static_cast<int16_t>(std::min(simulation::hex_distance(h.x, h.y, w.x, w.y), 32767));
  }
  void move_order(PQMUnit o, int32_t waypoint) const {
    if (waypoint < 1 || waypoint > static_cast<int32_t>(slot.waypoints.size())) return;
    const TMcWaypoint& w = slot.waypoints[static_cast<size_t>(waypoint - 1)];
    OrderMove(o, code, w.x, w.y);
  }
  // The move order again when the list holds none to the waypoint.
  void repeat_order(PQMUnit o, int32_t waypoint) const {
    if (waypoint < 1 || waypoint > static_cast<int32_t>(slot.waypoints.size())) return;
    const TMcWaypoint& w = slot.waypoints[static_cast<size_t>(waypoint - 1)];
    // A task anywhere in the list will do, not just the first, so a member with an attack in front
    // keeps its march without a second copy. An 'a' march also counts when it appears as '^'.
    for (const TQMTask* t = o->tasks; t != nullptr; t = t->next)
      if ((t->code == code || (code == 'a' && t->code == '^')) && t->x == w.x && t->y == w.y) return;
    move_order(o, waypoint);
  }
  bool members_board(PQMUnit vehicle) const {
    for (const TObjectRef& r : slot.units)
      if (const PQMUnit m = r.get(); m != nullptr && m != vehicle && simulation::HasTask(m, vehicle, 'E')) return true;
    return false;
  }
};

// Acts only when the first task is a march ('M' or 'a'); a member busy with something else, such
// as a pushed attack, keeps its list.
void halt(PQMUnit o) {
  if (o == nullptr || o->tasks == nullptr) return;
  if (o->tasks->code == 'M' || o->tasks->code == 'a') simulation::ReplaceTasks(o, false)->code = '4';
}

// Every member that does not attack b yet attacks it first.
void all_attack(TMcSlot& slot, PQMUnit b) {
  PQMUnit first = nullptr;
  for (const TObjectRef& r : slot.units) {
    const PQMUnit m = r.get();
    if (m == nullptr || simulation::HasTask(m, b, 'A')) continue;
    TQMTask* t = simulation::PushTask(m, false);
    t->code = 'A';
    t->target = b;
    if (first == nullptr) first = m;
  }
  if (first != nullptr) b->unsuitable[first->side % simulation::kSideCount] = 0;
}

// The obstacle around the stuck member: -1 none, 1 an able ally, 2 another.
int32_t find_obstacle(PQMUnit s, PQMUnit& obstacle) {
  // Objects that share the member's sight slot are no obstacle here, so comrades in the way give
  // -1 like an empty hex.
  const int32_t own_group = simulation::sight_slot_of(s->side % simulation::kSideCount);
  const auto test = [&](int32_t x, int32_t y) {
    if (!map::hex_on_map(x, y)) return -1;
    const PQMUnit o = map::Hex(x, y).occupant;
    if (o == nullptr || o->state != simulation::kStateStanding) return -1;
    if (simulation::sight_slot_of(o->side % simulation::kSideCount) == own_group) return -1;
    obstacle = o;
    return simulation::is_able_ally(s, o) ? 1 : 2;
  };
  if (const int32_t r = test(s->x, s->y); r > 0) return r;
  // Each direction is followed to its end before the next one starts, so the first hit in this
  // order is taken, not the nearest. Steps 1 and 2 also test the two hexes beside them: 3 + 2 * 2
  // = 7 tests a direction, at most 43 with the member's own hex.
  for (int32_t d = 0; d < 6; ++d) {
    for (int32_t i = 1; i <= 3; ++i) {
      const simulation::TPoint h = simulation::hex_step(s->x, s->y, d, i);
      if (const int32_t r = test(h.x, h.y); r > 0) return r;
      if (i > 2) continue;
      for (const int32_t side_dir : {(d + 5) % 6, (d + 1) % 6}) {
        const simulation::TPoint k = simulation::hex_step(h.x, h.y, side_dir);
        if (const int32_t r = test(k.x, k.y); r > 0) return r;
      }
    }
  }
  obstacle = nullptr;
  return -1;
}

// The state of a member that counts as arrived at its waypoint.
void arrive(const TMoveContext& c, TMcMoveMember& m, PQMUnit o) {
  // At the last waypoint the march order and the halted flag stay as they are, so the member can
  // go on towards the hex itself; at an earlier one it stops.
  if (c.last(m.waypoint)) {
    m.state = kMoveAtLast;
    return;
  }
  m.state = kMoveAtWaypoint;
  m.halted = 1;
  halt(o);
}

// A value that is no list gives no waypoints. An entry that is no list, or lacks a coordinate,
// gets -1 there; a coordinate beyond 16 bits throws, and entries after the 200th are dropped
// unread.
std::vector<TMcWaypoint> parse_waypoints(const duza::TDuzaVar& waypoints) {
  std::vector<TMcWaypoint> parsed;
  if (waypoints.tag != duza::kVarList) return parsed;
  const auto field = [](int32_t v) {
    if (v < -32768 || v > 32767) throw foundation::ERangeError("Waypoint " + std::to_string(v) + " out of -32768..32767");
    return static_cast<int16_t>(v);
  };
  for (const duza::TDuzaVar& w : waypoints.Items()) {
    const auto items = w.tag == duza::kVarList ? w.Items() : std::span<const duza::TDuzaVar>();
    if (parsed.size() >= static_cast<size_t>(kMostWaypoints)) break;
    parsed.push_back({field(items.size() > 0 ? duza::var_to_int(items[0]) : -1),
                      field(items.size() > 1 ? duza::var_to_int(items[1]) : -1)});
  }
  return parsed;
}

}  // namespace

// The new list is parsed in full before it replaces the old one, so a range error leaves the old
// one in force. Members keep their waypoint numbers, which now count in the new list.
void McMoveSetWaypoints(int32_t index, const duza::TDuzaVar& waypoints) {
  McSlot(index).waypoints = parse_waypoints(waypoints);
}

int32_t McMoveCreate(int32_t importance, const duza::TDuzaVar& units, const duza::TDuzaVar& waypoints,
                     const duza::TDuzaVar& params) {
  // Both parses come before McAllocate, because the waypoint parse can throw and a slot taken
  // earlier would then stay behind half filled.
  std::vector<TMcWaypoint> parsed_waypoints = parse_waypoints(waypoints);
  const std::array<int8_t, 11> parsed_params = McParseParams(params);
  const int32_t number = McAllocate();
  if (number < 1) return -1;
  const int32_t index = McSlotOf(number);
  TMcSlot& slot = McSlot(index);
  slot.id = number;
  slot.kind = kMcMove;
  slot.importance = static_cast<int8_t>(importance);
  McSetUnits(index, units, true);
  slot.waypoints = std::move(parsed_waypoints);
  slot.params = parsed_params;
  slot.stuck = TObjectRef();
  // A wait gap switches on the halt at each waypoint as well, so the group also gathers there.
  if (slot.param(kMoveWait) > 0) slot.params[kMoveWaitAtWaypoint] = 1;
  if (!slot.units.empty()) {
    ensure_states(slot);
    for (const TObjectRef& r : slot.units)
      if (const PQMUnit o = r.get()) simulation::ClearTasks(o);
  }
  return number;
}

void McMoveJoin(int32_t index, int32_t place) {
  TMcSlot& slot = McSlot(index);
  ensure_states(slot);
  if (place < 1 || place > static_cast<int32_t>(slot.units.size())) return;
  int16_t waypoint = 0;
  if (!slot.waypoints.empty()) {
    if (slot.param(kMoveWaitAtWaypoint) == 0) {
      // A newcomer takes the farthest waypoint number among the others: members bound for 2, 4 and
      // 3 give 4. Riders and driverless vehicles do not count, and with nobody to count it starts
      // at 1.
      waypoint = 0;
      for (size_t i = 0; i < slot.units.size(); ++i) {
        const PQMUnit o = slot.units[i].get();
        if (static_cast<int32_t>(i) == place - 1 || o == nullptr || riding(o) || driverless_manual(o)) continue;
        waypoint = std::max(waypoint, slot.member_states[i].waypoint);
      }
      if (waypoint == 0) waypoint = 1;
    } else {
      // With the halt at waypoints the first member's number serves for the group; a newcomer in
      // first place has nobody to copy and starts at 1.
      waypoint = place == 1 ? 1 : slot.member_states[0].waypoint;
    }
  }
  TMcMoveMember& m = slot.member_states[static_cast<size_t>(place - 1)];
  m = TMcMoveMember{};
  m.waypoint = waypoint;
  m.halted = 1;
}

void McMoveRecordStuck(int32_t mc, PQMUnit object) {
  const int32_t index = McLiveSlot(mc, kMcMove);
  if (index < 0) return;
  TMcSlot& slot = McSlot(index);
  if (slot.stuck.get() == nullptr) slot.stuck = TObjectRef(object);
}

void McMoveTick(int32_t index) {
  TMcSlot& slot = McSlot(index);
  const int32_t own = slot.id;
  TMoveContext c{slot, slot.param(kMoveAggressive) > 0 ? 'a' : 'M'};
  if (slot.param(kMoveWait) > 0) slot.wait_gap = slot.param(kMoveWait) == 1 ? kDefaultWaitGap : slot.param(kMoveWait);
  if (slot.waypoints.empty() || slot.units.empty()) {
    McDoneAndClose(own, kMcDoneNormal);
    return;
  }
  ensure_states(slot);
  // 3. The survey.
  bool all_halted = true, all_finished = true, all_waiting = true;
  bool any_walking = false;
  int32_t max = -1;
  for (size_t i = 0; i < slot.units.size(); ++i) {
    TObjectRef& r = slot.units[i];
    if (r.number <= 0) continue;
    const PQMUnit o = r.get();
    // Lost members are blanked rather than erased, so the places of the others still match their
    // states. Command is given back only if the object has not passed to another macro meanwhile.
    if (o == nullptr || !simulation::is_operational(o) || (driverless_manual(o) && !c.members_board(o))) {
      if (o != nullptr && o->mc_commands == own) o->mc_commands = 0;
      r = TObjectRef();
      continue;
    }
    // Left out of the group figures, because a rider is never marked halted by the loop further
    // down and would hold up a group that waits for all_halted.
    if (riding(o) || driverless_manual(o)) continue;
    TMcMoveMember& m = slot.member_states[i];
    any_walking = true;
    all_halted = all_halted && m.halted != 0;
    all_finished = all_finished && m.state == kMoveFinished;
    if (m.state == kMoveMoving || m.state == kMoveWaiting) m.distance = c.distance(o, m.waypoint);
    all_waiting = all_waiting && (m.state == kMoveWaiting || m.state == kMoveAtWaypoint);
    max = std::max<int32_t>(max, m.distance);
  }
  const bool wait = slot.param(kMoveWait) > 0;
  if (wait && !any_walking) all_finished = true;
  // The flags start out true, so a survey that counted nobody, for instance with riders alone,
  // also ends the macro here.
  if (all_finished) {
    McDoneAndClose(own, slot.units.empty() ? kMcDoneNormal : kMcDoneNoPeople);
    return;
  }
  // 6. The stuck member.
  if (const PQMUnit s = slot.stuck.get(); s != nullptr && s->mc_commands == own) {
    PQMUnit obstacle = nullptr;
    const int32_t found = find_obstacle(s, obstacle);
    const int32_t place = static_cast<int32_t>(
        std::find_if(slot.units.begin(), slot.units.end(), [s](const TObjectRef& r) { return r.get() == s; }) -
        slot.units.begin());
    // An obstacle of kind 2 is attacked and the march goes on. An able ally (1), or no obstacle
    // while kMoveOwnStuck is 0, makes the member count as arrived where it stands.
    if (found == 2) {
      all_attack(slot, obstacle);
    } else if (!(found == -1 && slot.param(kMoveOwnStuck) != 0) && place < static_cast<int32_t>(slot.units.size())) {
      TMcMoveMember& sm = slot.member_states[static_cast<size_t>(place)];
      arrive(c, sm, s);
      slot.front_waypoint = sm.waypoint;
      // The group takes over the stuck member's waypoint, state and halt, so nobody marches on
      // towards a waypoint already given up. If that was the last one, the members that walk or
      // drive turn from kMoveAtLast to finished and leave later in this same tick.
      for (size_t i = 0; i < slot.units.size(); ++i) {
        TMcMoveMember& m = slot.member_states[i];
        m.state = sm.state;
        m.halted = sm.halted;
        m.waypoint = slot.front_waypoint;
        if (sm.state != kMoveAtLast) halt(slot.units[i].get());
      }
    }
  }
  // 7. The state machine.
  std::vector<TObjectRef> leaving;
  // Removals are collected here and carried out after the loop, so the places it indexes stay
  // valid. A vehicle's driver leaves together with it.
  const auto leave = [&leaving](PQMUnit o) {
    leaving.push_back(TObjectRef(o));
    if (const simulation::TQMVehicle* v = simulation::vehicle_part(o))
      if (const PQMUnit d = v->driver.get()) leaving.push_back(TObjectRef(d));
  };
  for (size_t i = 0; i < slot.units.size(); ++i) {
    const PQMUnit o = slot.units[i].get();
    if (o == nullptr) continue;
    TMcMoveMember& m = slot.member_states[i];
    // A rider is kept ready as new for the front waypoint, so on getting out it receives a march
    // order to where the group is heading.
    if (riding(o)) {
      m.state = kMoveNew;
      m.waypoint = slot.front_waypoint;
      m.halted = 0;
      continue;
    }
    if (driverless_manual(o)) continue;
    switch (m.state) {
      case kMoveNew:
        m.state = kMoveMoving;
        m.halted = 0;
        m.distance = c.distance(o, m.waypoint);
        c.move_order(o, m.waypoint);
        break;
      case kMoveMoving: {
        // With a gap of 4 and the farthest member 12 hexes away, one at distance 7 stops (5 > 4)
        // and one at 8 goes on.
        if (wait && max - m.distance > slot.wait_gap) {
          m.state = kMoveWaiting;
          halt(o);
          break;
        }
        // Without kMoveThrough a vehicle arrives at distance 5 or less and others at 3 or less, as
        // a whole group cannot stand on the one waypoint hex.
        const bool arrived = slot.param(kMoveThrough) != 0
                                 ? m.distance == 0
                                 : m.distance < (simulation::is_vehicle(o) ? kVehicleArrival : kOtherArrival);
        if (arrived) arrive(c, m, o);
        else c.repeat_order(o, m.waypoint);
        break;
      }
      case kMoveAtLast:
        m.state = kMoveFinished;
        leave(o);
        break;
      case kMoveWaiting:
        if (!wait) break;
        // When everybody waits, no straggler is left to catch up, so the first waiting member in
        // the list counts as arrived. Clearing all_waiting limits this to one member a tick.
        if (all_waiting) {
          m.distance = static_cast<int16_t>(max);
          all_waiting = false;
          arrive(c, m, o);
        } else if (m.distance >= max - 1) {
          // The member goes on once the straggler is at most one hex farther away: at distance 7
          // it waits until max is 8 or less.
          m.state = kMoveMoving;
          c.move_order(o, m.waypoint);
        }
        break;
      case kMoveAtWaypoint:
        // all_halted dates from the survey, so members that halt during this loop are counted only
        // in the next tick; then those at the waypoint set off together.
        if (slot.param(kMoveWaitAtWaypoint) != 0 && !all_halted) break;
        m.state = kMoveMoving;
        m.halted = 0;
        ++m.waypoint;
        m.distance = c.distance(o, m.waypoint);
        c.move_order(o, m.waypoint);
        slot.front_waypoint = std::max(slot.front_waypoint, m.waypoint);
        break;
      case kMoveFinished: leave(o); break;
      default: break;
    }
  }
  // 8. The finished members leave.
  for (const TObjectRef& r : leaving)
    if (r.get() != nullptr) McRemoveUnit(index, r.number, 0);
  // A report serves one tick only; a member still stuck must be reported again.
  slot.stuck = TObjectRef();
}

void McMoveBlocked(int32_t mc, PQMUnit member, PQMUnit blocker) {
  const int32_t index = McLiveSlot(mc, kMcMove);
  if (index < 0 || blocker == nullptr || member == nullptr || blocker->mc_commands == member->mc_commands) return;
  TMcSlot& slot = McSlot(index);
  const bool same_group = simulation::sight_slot_of(blocker->side % simulation::kSideCount) ==
                          simulation::sight_slot_of(member->side % simulation::kSideCount);
  if (!driverless_manual(blocker)) {
    if (same_group || simulation::is_able_ally(member, blocker)) {
      // A blocker of the same sight group or an able ally gets the '4' task that halt also uses,
      // and is not attacked.
      simulation::PushTask(blocker, false)->code = '4';
    } else if (slot.param(kMoveDontShoot) == 0) {
      all_attack(slot, blocker);
    }
    return;
  }
  if (slot.param(kMoveDontCapture) != 0) return;
  PQMUnit boarder = nullptr;
  size_t boarder_place = 0;
  for (size_t i = 0; i < slot.units.size() && boarder == nullptr; ++i) {
    const PQMUnit o = slot.units[i].get();
    const simulation::TQMHuman* p = simulation::person_part(o);
    if (p == nullptr || p->inside.get() != nullptr || simulation::human_class_type(o) == simulation::kClassTypeApeman)
      continue;
    boarder = o;
    boarder_place = i;
  }
  if (boarder == nullptr) {
    all_attack(slot, blocker);
    return;
  }
  if (simulation::HasTask(boarder, blocker, 'E')) return;
  TQMTask* t = simulation::PushTask(boarder, false);
  t->code = 'E';
  t->target = blocker;
  const bool listed =
      std::any_of(slot.units.begin(), slot.units.end(), [blocker](const TObjectRef& r) { return r.get() == blocker; });
  if (listed || static_cast<int32_t>(slot.units.size()) >= kMcListCapacity) return;
  // States are brought to the list's length first, so the two push_back calls put the vehicle and
  // its state at the same place. The vehicle shares the boarder's waypoint and sits out the ticks
  // until it has a driver.
  ensure_states(slot);
  TMcMoveMember m;
  m.waypoint = slot.member_states[boarder_place].waypoint;
  m.state = kMoveNew;
  m.halted = 1;
  slot.units.push_back(TObjectRef(blocker));
  slot.member_states.push_back(m);
}

bool McMoveHasSpecs(int32_t index) {
  const TMcSlot& slot = McSlot(index);
  return slot.member_states_made || !slot.waypoints.empty();
}

void McMoveSave(savestream& s, int32_t index) {
  TMcSlot& slot = McSlot(index);
  if (slot.member_states_made) {
    ensure_states(slot);
    s.sl_write_line(kw::UNITS, {static_cast<int32_t>(slot.units.size())});
    s.sl_indent();
    for (const TMcMoveMember& m : slot.member_states) {
      // Inside this block ACTIVE and DISTANCE hold the member's waypoint and distance, after it
      // the front waypoint and the wait gap; McMoveLoad tells them apart by the nesting.
      s.sl_write_keyword(kw::ACTIVE);
      s.sl_write_int(m.waypoint);
      s.sl_write_keyword(kw::STATE);
      s.sl_write_int(m.state);
      s.sl_write_keyword(kw::POS);
      s.sl_write_bool(m.halted != 0);
      s.sl_write_keyword(kw::DISTANCE);
      s.sl_write_int(m.distance);
      s.sl_write_eoln();
    }
    s.sl_unindent();
  }
  s.sl_write_line(kw::PATH, {static_cast<int32_t>(slot.waypoints.size())});
  s.sl_indent();
  for (const TMcWaypoint& w : slot.waypoints) {
    s.sl_write_int(w.x);
    s.sl_write_int(w.y);
    s.sl_write_eoln();
  }
  s.sl_unindent();
  s.sl_write_line(kw::ACTIVE, {slot.front_waypoint});
  s.sl_write_line(kw::DISTANCE, {slot.wait_gap});
  if (slot.stuck.number != 0) s.sl_write_line(kw::RESTRICTS, {slot.stuck.number});
}

void McMoveLoad(savestream& s, int32_t index) {
  TMcSlot& slot = McSlot(index);
  // The unit list must be loaded before this, since it sets how many states exist and the largest
  // count accepted for UNITS. A smaller count leaves the remaining members as they were.
  ensure_states(slot);
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::UNITS: {
        const int32_t count = s.sl_read_int();
        if (count < 0 || count > static_cast<int32_t>(slot.units.size())) s.sl_error("mcmoveload: units count mismatch");
        for (int32_t i = 0; i < count; ++i) {
          TMcMoveMember& m = slot.member_states[static_cast<size_t>(i)];
          for (int pair = 0; pair < 4; ++pair) {
            const int field = s.sl_read_keyword();
            switch (static_cast<kw>(field)) {
              case kw::POS: m.halted = s.sl_read_bool() ? 1 : 0; break;
              case kw::STATE: m.state = static_cast<uint8_t>(s.sl_read_int_in(0, 255, "Member state")); break;
              case kw::ACTIVE: m.waypoint = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Member waypoint")); break;
              case kw::DISTANCE: m.distance = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Member distance")); break;
              default: McUnexpected(s, field);
            }
          }
        }
        break;
      }
      case kw::PATH: {
        const int32_t count = McReadCount(s, kMostWaypoints, "Waypoint");
        slot.waypoints.clear();
        for (int32_t i = 0; i < count; ++i) {
          TMcWaypoint w;
          w.x = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Waypoint column"));
          w.y = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Waypoint row"));
          slot.waypoints.push_back(w);
        }
        break;
      }
      case kw::ACTIVE: slot.front_waypoint = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Front waypoint")); break;
      case kw::DISTANCE: slot.wait_gap = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Wait gap")); break;
      case kw::RESTRICTS: slot.stuck = McRefOf(McReadObjectNumber(s)); break;
      // This keyword ends the block; McMoveSave does not write it, so that is left to its caller.
      case kw::END_OF_SPECS: return;
      default: McUnexpected(s, k);
    }
  }
}

}  // namespace macros
