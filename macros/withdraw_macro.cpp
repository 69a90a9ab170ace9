/*
 * Runs the macro that pulls wounded objects out of action until they recover. Creation fills a
 * slot's TMcWithdraw from script values; each acting tick then prunes the withdrawn list, picks
 * new patients from the candidates, takes them between McBeginTaking and McEndTaking, and gives
 * them orders. The withdrawn list carries state from one acting tick to the next, while the list
 * of numbers to take is rebuilt each time. Taking can run script handlers that end the macro, so
 * the tick checks for that after every take. Save and load must agree on keywords, selectors and
 * the order of the four limits.
 */
#include "macros/withdraw_macro.h"

#include <algorithm>
#include <span>

#include "DUZA/script_threads.h"
#include "DUZA/script_report.h"
#include "DUZA/script_values.h"
#include "macros/macro_constants.h"
#include "macros/macro_orders.h"
#include "macros/macro_slots.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/object_predicates.h"

namespace macros {

using session::kw;
using session::savestream;

namespace {

// The selectors of the saved lists and places.
constexpr int32_t kSavedCandidates = 0, kSavedWithdrawn = 1;
// These numbers are written into the save, so renumbering them would make existing saves load a
// place into another field.
constexpr int32_t kSavedCorpsePlace = 0, kSavedPeoplePlace = 1, kSavedVehiclesPlace = 2;
constexpr int32_t kLimitCount = 4;
// Every fifth tick the macro acts.
constexpr int32_t kActingPeriod = 5;

// Clamped before the cast so that a large script number saturates instead of wrapping: 40000 gives
// 32767, not -25536.
int16_t lives_value(const duza::TDuzaVar& v) {
  const int32_t n = duza::var_to_int(v);
  return static_cast<int16_t>(std::clamp(n, -32768, 32767));
}

// Options are a list of (key, value) pairs. Anything other than a list leaves the defaults of
// TMcWithdraw in place, and a lives key given twice keeps its last value.
void apply_options(TMcWithdraw& w, const duza::TDuzaVar& options) {
  if (options.tag != duza::kVarList) return;
  for (const duza::TDuzaVar& e : options.Items()) {
    // An entry that is not a list becomes an empty span and, like one with fewer than two
    // elements, gets key 0. The cases read pair[1], so no kWithdraw key may be 0.
    const auto pair = e.tag == duza::kVarList ? e.Items() : std::span<const duza::TDuzaVar>();
    const int32_t key = pair.size() >= 2 ? duza::var_to_int(pair[0]) : 0;
    switch (key) {
      case kWithdrawPeoplePlace: McTargetFromValue(w.people_place, pair[1]); break;
      case kWithdrawVehiclesPlace: McTargetFromValue(w.vehicles_place, pair[1]); break;
      case kWithdrawPersonLow: w.person_withdraw_lives = lives_value(pair[1]); break;
      case kWithdrawPersonHigh: w.person_return_lives = lives_value(pair[1]); break;
      case kWithdrawVehicleLow: w.vehicle_withdraw_lives = lives_value(pair[1]); break;
      case kWithdrawVehicleHigh: w.vehicle_return_lives = lives_value(pair[1]); break;
      case kWithdrawCorpsePlace: McTargetFromValue(w.corpse_place, pair[1]); break;
      default:
        duza::DuzaRuntimeError(duza::DuzaMachine.DuzaCurrentThread, "McWithdraw options list format error.");
    }
  }
}

// The repair macro's extra patients, when the withdraw macro feeds a live one.
int32_t repair_slot(const TMcWithdraw& w) { return w.repair_number > 0 ? McLiveSlot(w.repair_number, kMcRepair) : -1; }

// The return limit itself counts as healed, while wounded() needs health strictly below the
// withdraw limit. With limits 250 and 900, an object at 250 is left alone, one at 249 is
// withdrawn, and it then stays withdrawn until it reaches 900. The gap keeps an object from
// switching back and forth.
bool healed(const TMcWithdraw& w, PQMUnit o) {
  if (simulation::is_person(o)) return o->health >= w.person_return_lives;
  if (simulation::is_vehicle(o)) return o->health >= w.vehicle_return_lives;
  return true;  // missing, or neither person nor vehicle
}

bool wounded(const TMcWithdraw& w, PQMUnit o) {
  if (simulation::is_person(o)) return o->health < w.person_withdraw_lives;
  if (simulation::is_vehicle(o)) return o->health < w.vehicle_withdraw_lives;
  return false;
}

// The withdraw order of one taken object; each order replaces its task list.
void order(const TMcWithdraw& w, PQMUnit o) {
  if (const simulation::TQMHuman* p = simulation::person_part(o)) {
    if (!McTargetContains(o, w.people_place)) {
      simulation::ClearTasks(o);
      OrderMoveToPlace(o, w.people_place);
      return;
    }
    // The person has arrived. Inside a vehicle the order goes to the vehicle; inside anything else
    // the person gets it.
    const PQMUnit container = p->inside.get();
    if (container == nullptr) simulation::ClearTasks(o);
    else if (simulation::is_vehicle(container)) OrderOnly(container, 'U');
    else OrderOnly(o, 'u');
    return;
  }
  if (const simulation::TQMVehicle* v = simulation::vehicle_part(o)) {
    if (!McTargetContains(o, w.vehicles_place)) {
      simulation::ClearTasks(o);
      OrderMoveToPlace(o, w.vehicles_place);
      return;
    }
    if (v->driver.get() != nullptr) OrderOnly(o, 'U');
    else simulation::ClearTasks(o);
  }
}

}  // namespace

// Returns the macro's number, or -1 when no slot could be allocated. The number is the id scripts
// hold; McSlotOf turns it into the slot index that tick, save and load work with.
int32_t McWithdrawCreate(int32_t importance, int32_t repair, const duza::TDuzaVar& candidates,
                         const duza::TDuzaVar& options) {
  const int32_t number = McAllocate();
  if (number < 1) return -1;
  TMcSlot& slot = McSlot(McSlotOf(number));
  slot.id = number;
  slot.kind = kMcWithdraw;
  slot.importance = static_cast<int8_t>(importance);
  slot.withdraw = std::make_unique<TMcWithdraw>();
  TMcWithdraw& w = *slot.withdraw;
  w.number = number;
  McListCopy(candidates, w.candidates);
  if (repair > 0) w.repair_number = repair;
  apply_options(w, options);
  return number;
}

void McWithdrawTick(int32_t index) {
  TMcSlot& slot = McSlot(index);
  const int32_t own = slot.id;
  TMcWithdraw& w = *slot.withdraw;
  // The counter runs 1 to 4 idle, acts on 5 and starts again from 0. It is saved, so a loaded game
  // keeps the phase.
  if (++w.counter % kActingPeriod != 0) return;
  w.counter = 0;
  // Copied before the bracket opens, because ended() needs the former members at a point where the
  // macro, and with it the slot's contents, may be gone.
  const TMcList held_before = slot.units;
  McBeginTaking(index);
  // An event handler that ends this macro leaves its bracket open: it is closed
  // here, and the members it held before go back to their macros.
  const auto ended = [&]() {
    // When this returns true the tick must return at once: w and slot may no longer belong to this
    // macro.
    if (McStillLive(index, own)) return false;
    if (Macros.taking_slot == index) Macros.taking_slot = -1;
    for (const TObjectRef& r : held_before)
      if (const PQMUnit o = r.get(); o != nullptr && o->mc_commands == 0) McReleaseUnit(o);
    return true;
  };
  // Clean-up.
  for (int32_t i = w.withdrawn.count; i >= 1; --i)
    if (simulation::object_by_number(w.withdrawn.at(i)) == nullptr) McIntArrayDelete(i, w.withdrawn);
  if (w.repair_number > 0 && repair_slot(w) < 0) w.repair_number = 0;
  // Selection.
  TMcIntArray take;
  // Walks downwards so that a deletion disturbs only entries already visited.
  for (int32_t i = w.withdrawn.count; i >= 1; --i) {
    const int32_t n = w.withdrawn.at(i);
    const PQMUnit o = simulation::object_by_number(n);
    // An object that fails can_act_from_inside stays withdrawn only while corpse_place contains
    // it. The candidates below pass the same test, so one dropped here for that reason is not
    // picked again in the same tick.
    const bool release = o == nullptr || healed(w, o) ||
                         (!McTargetContains(o, w.corpse_place) && !simulation::can_act_from_inside(o));
    if (release) {
      McIntArrayDelete(i, w.withdrawn);
      if (const int32_t r = repair_slot(w); r >= 0) McRemoveUnit(r, n, 2);
      continue;
    }
    // An object that cannot be taken now stays in the withdrawn list without an order and is tried
    // again on the next acting tick.
    if (McCanTake(index, o)) McIntArrayAdd(take, n);
  }
  for (const TObjectRef& c : w.candidates) {
    const PQMUnit o = c.get();
    // Skipping objects already withdrawn also keeps a candidate listed twice from entering the
    // take list twice.
    if (o == nullptr || McIntArrayHas(c.number, w.withdrawn)) continue;
    if (!wounded(w, o)) continue;
    if (!McTargetContains(o, w.corpse_place) && !simulation::can_act_from_inside(o)) continue;
    // Unlike an object already withdrawn, a candidate that cannot be taken is not recorded, so it
    // does not become a repair patient either.
    if (!McCanTake(index, o)) continue;
    McIntArrayAdd(w.withdrawn, c.number);
    McIntArrayAdd(take, c.number);
    if (const int32_t r = repair_slot(w); r >= 0) McAddUnit(r, c.number, 2);
  }
  for (int32_t i = 1; i <= take.count; ++i) {
    // Held as a reference and resolved again after each take, since a handler run for an earlier
    // object may have removed this one.
    const TObjectRef taken = McRefOf(take.at(i));
    if (taken.get() == nullptr) continue;
    McTakeUnit(taken.get());
    if (ended()) return;
    // The handler may have removed the object.
    const simulation::TQMVehicle* v = simulation::vehicle_part(taken.get());
    const PQMUnit driver = v != nullptr ? v->driver.get() : nullptr;
    // The driver comes along with the vehicle but is not added to the take list, so he gets no
    // order of his own. A driver who was selected himself is left to his own turn in the loop.
    if (driver != nullptr && !McIntArrayHas(driver->cislo, take) && McCanTake(index, driver)) {
      McTakeUnit(driver);
      if (ended()) return;
    }
  }
  // Orders.
  for (int32_t i = 1; i <= take.count; ++i)
    if (const PQMUnit o = simulation::object_by_number(take.at(i))) order(w, o);
  // Reached only while the macro still lives; on the early returns ended() has already closed the
  // bracket.
  McEndTaking(index);
}

void McWithdrawSave(savestream& s, int32_t index) {
  const TMcWithdraw& w = *McSlot(index).withdraw;
  s.sl_write_line(kw::IDENT, {w.number});
  s.sl_write_line(kw::REGID, {w.repair_number});
  s.sl_write_line(kw::SEQ_REC, {w.counter});
  if (!w.candidates.empty()) {
    s.sl_write_line(kw::UNITS, {kSavedCandidates});
    s.sl_indent();
    McSaveList(s, w.candidates);
    s.sl_unindent();
  }
  if (w.withdrawn.count > 0) {
    s.sl_write_line(kw::UNITS, {kSavedWithdrawn});
    s.sl_indent();
    McSaveArray(s, w.withdrawn);
    s.sl_unindent();
  }
  // The count goes first so that the loader can reject a block of another size; the order is
  // return before withdraw, people before vehicles.
  s.sl_write_line(kw::LIMITS, {kLimitCount});
  s.sl_indent();
  s.sl_write_int(w.person_return_lives);
  s.sl_write_int(w.person_withdraw_lives);
  s.sl_write_int(w.vehicle_return_lives);
  s.sl_write_int(w.vehicle_withdraw_lives);
  s.sl_write_eoln();
  s.sl_unindent();
  const std::pair<int32_t, const McTarget*> places[] = {
      {kSavedPeoplePlace, &w.people_place}, {kSavedVehiclesPlace, &w.vehicles_place}, {kSavedCorpsePlace, &w.corpse_place}};
  for (const auto& [selector, place] : places) {
    s.sl_write_keyword(kw::AREA);
    s.sl_write_int(selector);
    McSaveTarget(s, *place);
    s.sl_write_eoln();
  }
}

void McWithdrawLoad(savestream& s, int32_t index) {
  // Filled apart from the slot and moved in only at END_OF_SPECS, so the slot never points to a
  // half-read record.
  auto record = std::make_unique<TMcWithdraw>();
  TMcWithdraw& w = *record;
  // A save without a LIMITS block therefore loads zeros, not the defaults of TMcWithdraw.
  w.person_return_lives = w.person_withdraw_lives = w.vehicle_return_lives = w.vehicle_withdraw_lives = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::IDENT: w.number = s.sl_read_int(); break;
      case kw::REGID: w.repair_number = s.sl_read_int(); break;
      case kw::SEQ_REC: w.counter = s.sl_read_int(); break;
      case kw::UNITS: {
        const int32_t selector = s.sl_read_int();
        if (selector == kSavedCandidates) {
          w.candidates.clear();
          McLoadList(s, w.candidates);
        } else if (selector == kSavedWithdrawn) {
          McLoadArray(s, w.withdrawn);
        } else {
          s.sl_error("Load error.");
        }
        break;
      }
      case kw::LIMITS: {
        if (s.sl_read_int() != kLimitCount) s.sl_error("Load error.");
        int16_t* limits[] = {&w.person_return_lives, &w.person_withdraw_lives, &w.vehicle_return_lives,
                             &w.vehicle_withdraw_lives};
        // The pointers above must keep the order in which McWithdrawSave writes the values.
        for (int16_t* l : limits) *l = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Lives limit"));
        break;
      }
      case kw::AREA: {
        const int32_t selector = s.sl_read_int();
        McTarget* place = selector == kSavedPeoplePlace     ? &w.people_place
                          : selector == kSavedVehiclesPlace ? &w.vehicles_place
                          : selector == kSavedCorpsePlace   ? &w.corpse_place
                                                            : nullptr;
        if (place == nullptr) s.sl_error("Load error.");
        McLoadTarget(s, *place);
        break;
      }
      case kw::END_OF_SPECS:
        McSlot(index).withdraw = std::move(record);
        return;
      default: McUnexpected(s, k);
    }
  }
}

}  // namespace macros
