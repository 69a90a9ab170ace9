/*
 * Turns the movement activity stored on a unit into a timed action, and passes requests to step
 * aside to units in the way. StartStep settles turns and mode switches first, since they enter no
 * hex; for a step it fixes direction and target hex, prices the move with step_cost and branches
 * on the price to wait, board, claim the hex or look for an obstacle to clear. The dodge functions
 * gather hexes in a TDodgeBlock and hand it to ask_all, which carries one request pointer through
 * every request_dodge_at call so that the takers share a record.
 */
#include "simulation/step_start.h"

#include "foundation/process_helpers.h"
#include "foundation/errors.h"
#include "map/model/line_of_fire.h"
#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/task_codes.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/simulation_hooks.h"
#include "simulation/task_list.h"

namespace simulation {

namespace {

constexpr char kNoTask = '?';
constexpr int32_t kBoardCostPerson = 25;
constexpr int32_t kBoardCostLong = 75;
constexpr int32_t kFishCost = 25;
constexpr int32_t kNervousDrop = 400;
constexpr int32_t kNervousStuck = 100;
constexpr int32_t kModeSwitchTicks = 40;
constexpr int32_t kPersonTurnTicks = 3;
constexpr uint8_t kMovementTypeA = 5;
constexpr uint8_t kMovementTypeB = 6;
constexpr int32_t kTreeSearchRings = 3;
constexpr const char* kUnit = "step_start";

bool is_turn(int32_t a) { return a == act_turn_left || a == act_turn_right || a == act_aim_left || a == act_aim_right; }
bool reversing(int32_t move) { return move >= 4 && move <= 6; }

PQMUnit occupant_at(int32_t x, int32_t y) {
  const map::THexCell* c = grid_cell(x, y);
  return c != nullptr ? c->occupant : nullptr;
}

// The object the head task aims at, null without a task. Boarding uses it to recognise the
// occupant to enter, and dodge requests use it so that the requester does not send its own target
// away.
PQMUnit requester_head_target(PQMUnit object) { return object->tasks != nullptr ? object->tasks->target.get() : nullptr; }

void start_wait(PQMUnit o, int32_t ticks) {
  o->activity = act_wait;
  o->activity_duration = ticks;
  o->faze = 0;
}

// Takes off the same amount that a blocked step adds, so one free step makes up for one blocked
// step, but never goes below the base.
void calm_down(PQMUnit o) {
  o->nervousness -= Definitions.def_micrologic.nervousness_incr;
  if (o->nervousness < Definitions.def_micrologic.nervousness_base) o->nervousness = Definitions.def_micrologic.nervousness_base;
}

// The cost of entering the step hex by the footprint class; -1 taken, 0 impassable.
int32_t step_cost(PQMUnit o, char k, int32_t move) {
  const int32_t sx = o->step_x, sy = o->step_y, sd = o->step_dir;
  const PQMUnit entered = occupant_at(sx, sy);
  int32_t h = 0;
  switch (o->footprint) {
    case 1:
      // When the head task is ukolnastup and its target stands on the hex, a fixed price replaces
      // the normal check. StartStep later knows boarding by this pairing of a positive cost with
      // an occupied hex.
      if (k == ukolnastup && entered != nullptr && entered == requester_head_target(o)) {
        h = kBoardCostPerson;
        if (entered->kind == kKindVehicle) static_cast<TQMVehicle*>(entered)->driver_tick = session::SessionValues.current_tick;
      } else if (o->kind == kKindPerson && static_cast<TQMHuman*>(o)->class_ == kClassFish) {
        // The validity test must come first, as the cell is read only for a valid hex. An occupied
        // hex gives 0 here, not -1, so a fish waits as before an impassable hex and does not grow
        // nervous.
        const bool water = !invalid_hex(sx, sy) && (map::Hex(sx, sy).ground_kind == 4 || map::Hex(sx, sy).ground_kind == 5);
        h = water && entered == nullptr ? kFishCost : 0;
      } else {
        h = HumanEnterCost(o, sx, sy, sd);
      }
      break;
    case 2:
      if (k == ukolnastup && entered != nullptr && entered == requester_head_target(o)) {
        h = kBoardCostLong;
      } else {
        h = HumanEnterCost(o, sx, sy, sd);
        // Crawling triples the cost forwards but adds only half backwards: a cost of 10 becomes 30
        // or 15.
        if (h > 0 && o->kind == kKindPerson && static_cast<TQMHuman*>(o)->crawl)
          h = reversing(move) ? RoundRatio(int64_t{3} * h, 2) : h * 3;
      }
      break;
    case 3: h = VehicleEnterCost(o, o->x, o->y, sx, sy, sd); break;
    case 4:
      // In reverse the price is for the hex beyond the step hex, on the side opposite
      // step_heading. With dir 0 and move 5 the step hex lies in direction 3, and the hex priced
      // is the next one in direction 3, two behind the unit.
      if (reversing(move)) {
        const int32_t back = WrapHexDir(o->step_heading + 3);
        h = VehicleEnterCost(o, sx, sy, sx - HexDirCol[o->step_heading], sy - HexDirRow[o->step_heading], back);
      } else {
        h = VehicleEnterCost(o, o->x, o->y, sx, sy, sd);
      }
      break;
    case 5: h = BehemothFootprintEnterCost(o, o->x, o->y, sx, sy, sd); break;
    default: h = 0; break;
  }
  // Backing up costs half as much again, rounded down: 25 becomes 37. Only positive costs are
  // scaled, so -1 and 0 keep their meaning.
  if (o->footprint >= 3 && o->footprint <= 5 && h > 0 && reversing(move)) h = 3 * h / 2;
  return h;
}

// Nervousness has two limits. Above 100 each blocked step of a unit with mc_commands is reported
// as stuck; above 400 the head task is ended, except ukolRecycle, which stays. In both cases the
// count then restarts from the base. The stored plan is dropped every time.
void blocked_by_someone(PQMUnit o) {
  o->nervousness += Definitions.def_micrologic.nervousness_incr;
  if (o->mc_commands != 0 && o->nervousness > kNervousStuck && SimulationHooks.mc_move_record_stuck)
    SimulationHooks.mc_move_record_stuck(o->mc_commands, o);
  if (o->nervousness > kNervousDrop) {
    if (o->tasks == nullptr || o->tasks->code != ukolRecycle) FinishHeadTask(o, false);
    o->nervousness = Definitions.def_micrologic.nervousness_base;
  }
  o->state = kStateBlocked;
  o->plan = 0;
  start_wait(o, Definitions.def_micrologic.waiting_someone);
}

void cannot_enter(PQMUnit o) {
  o->plan = 0;
  if (!has_attack_type_12(o)) {
    start_wait(o, Definitions.def_micrologic.waiting_cannot);
    return;
  }
  // A tree-felling vehicle clears what stands in its way.
  o->activity = act_none;
  // An object straight ahead is preferred, then a marked one within three rings. Only when both
  // searches fail is the head task ended; otherwise a new task aimed at the object's hex is
  // pushed.
  tenvelement* e = map::FindEnvObjectAhead(o);
  if (e == nullptr) e = map::PickMarkedEnvObject(o, kTreeSearchRings);
  if (e == nullptr) {
    FinishHeadTask(o, false);
    return;
  }
  TQMTask* t = PushTask(o, o->plan_flag);
  t->code = ukolutoknamisto;
  t->x = e->x;
  t->y = e->y;
}

// The entered hex is claimed while the unit is still drawn on the hex it leaves.
void claim_step_hex(PQMUnit o) {
  at_previous_hex(*o, [o] {
    Place_unit(o, true);
    o->moving = true;
    // Clears the two lowest occupancy bits and keeps the other six: 0x07 becomes 0x04.
    if (map::THexCell* c = grid_cell(o->x, o->y)) c->occupancy_bits &= static_cast<uint8_t>(~3u);
  });
}

// Takes the request for unit s: the shared record is made at the first taker.
void take_request(PQMUnit requester, PQMUnit s, uint8_t count, const TDodgeBlock& block, TDodgeRequest*& request) {
  // The record is made here, not by the caller, so a list that nobody answers creates none.
  // servers counts the takers, and a set plnena_zadost keeps a unit from taking a second request.
  if (request == nullptr) {
    request = NewDodgeRequest(requester);
    request->origin = block.origin;
    request->block = block.hexes;
    request->count = count;
  }
  ++request->servers;
  s->plnena_zadost = request;
}

void report_blocker(PQMUnit requester, PQMUnit blocker) {
  if (blocker->state == kStateStanding && requester->mc_commands != 0 && SimulationHooks.mc_move_blocked)
    SimulationHooks.mc_move_blocked(requester->mc_commands, requester, blocker);
}

// A unit whose footprint touches the hex.
void ask_toucher(PQMUnit requester, PQMUnit b, uint8_t count, const TDodgeBlock& block, TDodgeRequest*& request) {
  if (b == nullptr || b == requester) return;
  // Stricter than the test for a unit standing on the hex itself: wild creatures get no exception,
  // and a building cannot move standing units this way.
  if (b->state == kStateIdleFree && b->plnena_zadost == nullptr && !is_enemy(b, requester)) {
    take_request(requester, b, count, block, request);
  } else {
    report_blocker(requester, b);
  }
}

void add_hex(TDodgeBlock& block, int32_t x, int32_t y) {
  if (block.count >= kMaxDodgeHexes) return;  // longer lists are cut
  // The count is raised first, so slot 0 stays unused and the hexes fill 1..count, as ask_all
  // reads them.
  block.hexes[static_cast<size_t>(++block.count)] = {x, y};
}

void ask_all(PQMUnit requester, const TDodgeBlock& block, bool wild) {
  TDodgeRequest* request = nullptr;
  for (int32_t i = 1; i <= block.count; ++i) {
    const TPoint& h = block.hexes[static_cast<size_t>(i)];
    request_dodge_at(requester, h.x, h.y, wild, static_cast<uint8_t>(block.count), block, request);
  }
}

}  // namespace

void StartStep(PQMUnit o) {
  const char k = o->tasks != nullptr ? o->tasks->code : kNoTask;
  const int32_t a = o->activity;
  if (is_turn(a)) {
    o->activity_changed = true;
    o->step_x = o->x;
    o->step_y = o->y;
    const bool left = a == act_turn_left || a == act_aim_left;
    // Adding 5 is one direction back modulo 6: from dir 0 a left turn gives 5 and a right turn
    // gives 1.
    o->step_dir = static_cast<uint8_t>(WrapHexDir(o->dir + (left ? 5 : 1)));
    o->step_heading = o->step_dir;
    o->state = kStateTurning;
    // Objects that are neither person nor vehicle keep the duration the caller left.
    if (o->kind == kKindPerson) o->activity_duration = kPersonTurnTicks;
    if (o->kind == kKindVehicle) o->activity_duration = static_cast<TQMVehicle*>(o)->turn_time;
    o->faze = 0;
    return;
  }
  if (a == act_switch_mode) {
    if (o->kind == kKindVehicle) {
      auto* v = static_cast<TQMVehicle*>(o);
      // The new movement type holds from the start of the 40 ticks, not from their end. Any type
      // other than 6 becomes 6.
      v->movement_type = v->movement_type == kMovementTypeB ? kMovementTypeA : kMovementTypeB;
    }
    o->activity_duration = kModeSwitchTicks;
    o->faze = 0;
    o->step_x = o->x;
    o->step_y = o->y;
    o->step_heading = o->dir;
    o->step_dir = 6;
    o->activity_changed = true;
    return;
  }
  if (!is_step_activity(a)) return;

  o->activity_changed = true;
  int32_t move = a;  // the move relative to the heading
  switch (o->footprint) {
    case 1:
    case 2: {
      const int32_t d = a - 1;
      o->step_dir = o->step_heading = static_cast<uint8_t>(d);
      // Direction equal to dir always gives 2, ahead: with dir 2 and activity 3, d is 2, 2 - 2 + 7
      // wraps to 1, and 1 more makes 2. The activity is overwritten with this relative move, so
      // the caller must store a fresh absolute one before the next step.
      move = WrapHexDir(d - o->dir + 7) + 1;
      o->activity = move;
      break;
    }
    case 3:
    case 4:
    case 5: {
      // With dir 0, move 2 gives direction 0 and move 5 gives 3. In reverse the heading is turned
      // by 3 again, so the unit keeps facing forwards while it moves back.
      const int32_t d = WrapHexDir(o->dir + a + 4);
      o->step_dir = static_cast<uint8_t>(d);
      o->step_heading = static_cast<uint8_t>(reversing(a) ? WrapHexDir(d + 3) : d);
      // This footprint always backs straight, and only its heading swings: with dir 0, move 4 goes
      // in direction 3 with heading 5.
      if (o->footprint == 4 && reversing(a)) o->step_dir = static_cast<uint8_t>(WrapHexDir(o->dir + 3));
      break;
    }
    default: break;
  }
  const int32_t sd = o->step_dir <= 6 ? o->step_dir : 6;
  o->step_x = o->x + HexDirCol[static_cast<size_t>(sd)];
  o->step_y = o->y + HexDirRow[static_cast<size_t>(sd)];

  const int32_t h = step_cost(o, k, move);
  // Must stand before the -1 test: a unit without a task gives up a taken or impassable hex at
  // once, with no wait and no added nervousness.
  if (h <= 0 && k == kNoTask) {
    o->activity = act_none;
    return;
  }
  if (h == -1) {
    blocked_by_someone(o);
    return;
  }
  // Must come before the general positive case, which would claim a hex that the boarding target
  // occupies.
  if (h > 0 && occupant_at(o->step_x, o->step_y) != nullptr) {
    // Boarding: the vehicle stays where it is and the person is not placed on it.
    calm_down(o);
    o->activity_duration = StepDuration(o->speed, h);
    o->faze = 0;
    return;
  }
  if (h > 0) {
    if (o->dying != 0) return;
    calm_down(o);
    o->activity_duration = StepDuration(o->speed, h);
    // Such a unit needs three quarters of the normal time, rounded down: 10 ticks become 7.
    if (o->kind == kKindPerson && static_cast<TQMHuman*>(o)->class_ == kClassBaggie && o->stav1 > 0)
      o->activity_duration = 3 * o->activity_duration / 4;
    o->faze = 0;
    claim_step_hex(o);
    return;
  }
  cannot_enter(o);
}

void request_dodge_at(PQMUnit r, int32_t col, int32_t row, bool wild, uint8_t count, const TDodgeBlock& block,
                      TDodgeRequest*& request) {
  if (invalid_hex(col, row)) return;
  const map::THexCell& cell = map::Hex(col, row);
  if (PQMUnit s = cell.occupant; s != nullptr && s != r) {
    // With wild set, creatures of nature are asked whatever their state. Others must not be
    // enemies and must be idle, though a building may also move standing units. One that already
    // serves a request, or is the requester's target, is passed to report_blocker instead.
    const bool asked = (wild && s->nation == kNationNature) ||
                       (!is_enemy(s, r) && (s->state == kStateIdleFree ||
                                            (r->kind == kKindBuilding && s->state == kStateStanding)));
    if (asked && s->plnena_zadost == nullptr && s != requester_head_target(r)) {
      take_request(r, s, count, block, request);
    } else {
      report_blocker(r, s);
    }
  }
  switch (r->footprint) {
    case 3:
    case 4:
      for (int32_t d = 0; d < 6; ++d) {
        // Each set bit d points to the neighbour whose occupant is asked too: bits 0 and 2 mean
        // the neighbours in directions 0 and 2.
        if ((cell.blocked_directions & (1u << d)) == 0) continue;
        const TPoint n = hex_step(col, row, d);
        ask_toucher(r, occupant_at(n.x, n.y), count, block, request);
      }
      break;
    case 5:
      // For footprint 5 the marks are read on the six neighbours instead, so units up to two hexes
      // away can be reached. One that is met again through another neighbour does not take the
      // request twice, since its plnena_zadost is already set.
      for (int32_t d = 0; d < 6; ++d) {
        const TPoint n = hex_step(col, row, d);
        if (hex_out_of_map(n.x, n.y)) continue;
        const uint8_t marks = map::Hex(n.x, n.y).blocked_directions;
        for (int32_t e = 0; e < 6 && marks != 0; ++e) {
          if ((marks & (1u << e)) == 0) continue;
          const TPoint b = hex_step(n.x, n.y, e);
          ask_toucher(r, occupant_at(b.x, b.y), count, block, request);
        }
      }
      break;
    default: break;
  }
}

void clear_planned_path(PQMUnit o) {
  TDodgeBlock block;
  block.origin = {o->x, o->y};
  // The plan packs eight moves of four bits, the lowest first. Plan 0x203 holds 3, 0, 2, so last
  // is 3 and the zero between is passed over. Unsigned shifts keep the top move free of sign bits.
  const uint32_t plan = static_cast<uint32_t>(o->plan);
  int32_t last = 0;  // moves up to the last non-zero one
  for (int32_t i = 0; i < 8; ++i)
    if (((plan >> (4 * i)) & 15) != 0) last = i + 1;
  int32_t x = o->x, y = o->y;
  if (o->footprint == 1 || o->footprint == 2) {
    for (int32_t i = 0; i < last; ++i) {
      const int32_t m = static_cast<int32_t>((plan >> (4 * i)) & 15);
      if (m < 1 || m > 6) continue;  // not a direction: nothing to pass
      // These footprints store absolute directions plus 1: plan 0x23 steps in direction 2, then in
      // direction 1.
      const TPoint n = hex_step(x, y, m - 1);
      x = n.x, y = n.y;
      add_hex(block, x, y);
    }
  } else if (o->footprint >= 3 && o->footprint <= 5) {
    // Moves are relative here, so the heading is carried from one to the next: with dir 0, plan
    // 0x23 turns to direction 1 with move 3 and then goes straight on in direction 1 with move 2.
    int32_t h = o->dir;
    for (int32_t i = 0; i < last; ++i) {
      const int32_t m = static_cast<int32_t>((plan >> (4 * i)) & 15);
      if (m == 0) continue;
      h = WrapHexDir(h + m + 4);
      if (m <= 6) {
        const TPoint n = hex_step(x, y, h);
        x = n.x, y = n.y;
        add_hex(block, x, y);
      }
      if (m >= 5) h = WrapHexDir(h + 3);
    }
  } else if (foundation::ProcessState.isEditorProgram) {
    // Only the editor program reports an unknown footprint; elsewhere the block stays empty and
    // ask_all asks no one.
    foundation::AssertFail("Cemu se to sakra uhejba???", kUnit, __LINE__);
  }
  ask_all(o, block, false);
}

void vyklidit_vstupy(PQMUnit o) {
  if (o->kind == kKindVehicle) throw foundation::EQuelError("Vehicle not supported in 'vyklidit_vstupy'");
  PQMUnit b = o;
  if (o->kind == kKindPerson) b = static_cast<TQMHuman*>(o)->inside.get();
  if (b == nullptr || b->kind != kKindBuilding) return;
  const auto* building = static_cast<const TQMBuilding*>(b);
  TDodgeBlock block;
  block.origin = {b->x, b->y};
  add_hex(block, b->x, b->y);
  for (const THexOffset& e : building->entrances.items) add_hex(block, b->x + e.dx, b->y + e.dy);
  // The building, not the person inside, is the requester, so standing units are asked as well as
  // idle ones.
  ask_all(b, block, true);
}

void clear_exit_lane(PQMUnit factory, int32_t n) {
  if (factory == nullptr || factory->kind != kKindBuilding)
    throw foundation::EQuelError("Nikdo jiny nez budova nema vyjezd, aby ho vyklidil");
  TDodgeBlock block;
  block.origin = {factory->x, factory->y};
  const int32_t dir = factory->dir;
  // The lanes run side by side along dir, from the back-left neighbour, the factory's own hex and
  // the back-right neighbour. Each takes distances 2 to n + 1 from its start: n = 3 gives 2, 3 and
  // 4, nine hexes in all. If the list is cut, the last lane loses its hexes first.
  const TPoint starts[3] = {hex_step(factory->x, factory->y, WrapHexDir(dir + 4)), {factory->x, factory->y},
                            hex_step(factory->x, factory->y, WrapHexDir(dir + 2))};
  for (const TPoint& s : starts)
    for (int32_t k = 2; k <= n + 1; ++k) {
      const TPoint h = hex_step(s.x, s.y, dir, k);
      add_hex(block, h.x, h.y);
    }
  ask_all(factory, block, true);
}

void clear_building_site(PQMUnit builder, const tbuildingcreate& record) {
  TDodgeBlock block;
  const int32_t x = record.head.x, y = record.head.y;
  block.origin = {x, y};
  add_hex(block, x, y);
  // The shape's offsets count from the head hex and must be turned to the planned direction first,
  // or the wrong hexes would be cleared. The builder may stand on the site itself, as a requester
  // is never asked.
  const tshape turned = rotate_shape(building_definition(record.type).shape, record.head.dir);
  for (const THexOffset& o : turned.items) add_hex(block, x + o.dx, y + o.dy);
  ask_all(builder, block, true);
}

}  // namespace simulation
