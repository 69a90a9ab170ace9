// Task services (see task_services.h).
#include "simulation/task_services.h"

#include <cstdlib>

#include "DUZA/script_threads.h"
#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "foundation/text/language_texts.h"
#include "simulation/activities.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/human_attributes.h"
#include "simulation/idle_step.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/creation_checks.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_tables.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/step_start.h"
#include "simulation/unit_attributes.h"
#include "simulation/unit_services.h"
#include "simulation/upgrades.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

// Script events raised here.
constexpr int32_t kScriptEventVehicleConstructed = 5;
constexpr int32_t kScriptEventLeaveBuilding = 29;
constexpr int32_t kScriptEventEvacuateVehicle = 61;
constexpr int32_t kScriptEventEnterVehicleFromBuilding = 67;

// Language texts of the refused change of class (%d: the limit).
constexpr int32_t kTextProfessionLimit = 415;
// Used when the limit is negative. The sign only picks the text; the size of the number is still
// the limit.
constexpr int32_t kTextProfessionLimitLast = 416;
constexpr int32_t kHintKindAboutObject = 2;

// The task code of linking a vehicle to a person inside a building.
constexpr uint8_t kTaskLinkVehicle = 130;

// Sounds: the bark of a person that cannot get out, and the move barks.
constexpr int32_t kServicesBarkVoice = 9;
constexpr int32_t kSituationCannotLeave = 29;
constexpr int32_t kExclamationOrder = 1;
constexpr int32_t kSituationOrderMove = 2;
constexpr int32_t kExclamationMove = 4;

// These three classes share one count for the side, special_class_count, which change_class_task
// checks against the profession limit.
bool is_special_profession(int32_t c) { return c == kClassSniper || c == kClassMortarMan || c == kClassBazookaMan; }

// A synchronised stream-6 draw that answers 0 for a range of 0 or less (the
// seed still moves on, as for a range of 0).
int32_t teleport_rand(int32_t n) {
  const int32_t r = foundation::RandStream6(n > 0 ? n : 0);
  return n > 0 ? r : 0;
}

// The new task becomes the head and the old head waits beneath it. Of two tasks pushed in a row,
// the second therefore runs first.
TQMTask* push_follow_up(PQMUnit object, char code) {
  TQMTask* t = PushTask(object, object->plan_flag);
  t->code = code;
  return t;
}

void services_bark(int32_t type, PQMUnit object, int32_t situation, char letter = ' ') {
  if (SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(type, object, situation, false, letter);
}

PQMUnit current_selection_leader() { return SimulationObjectsHooks.selection_leader ? SimulationObjectsHooks.selection_leader() : nullptr; }

void carry_selection(PQMUnit object) {
  if (SimulationHooks.propagate_selection) SimulationHooks.propagate_selection(object);
}

bool building_in_kinds(PQMUnit building, std::initializer_list<int32_t> kinds) { return is_building_of_kind(building, kinds); }

// The person turns to d, or (in a breastwork) turns on the spot for 3 ticks
// first; true when it faces d now.
bool face_from_inside(TQMHuman* p, PQMUnit building, int32_t d) {
  // Outside a breastwork the new direction is written at once, so the test below succeeds in the
  // same call. In a breastwork the caller's task stays at the head until a later call finds p->dir
  // equal to d.
  if (!building_in_kinds(building, {kBuildingBreastwork})) p->dir = static_cast<uint8_t>(d);
  if (p->dir == d) return true;
  // The difference is counted in sixths of a turn, modulo 6. From direction 0, a target of 2 gives
  // 2 and turns right; 3 gives 3 and 5 gives 5, and both turn left.
  p->activity = (d - p->dir + 6) % 6 > 2 ? act_aim_left : act_aim_right;
  StartStep(p);
  // Written after StartStep, so the 3 ticks hold whatever duration that call may leave behind.
  p->activity_duration = 3;
  return false;
}

// The refusal of a change into a special class at the side's limit.
void report_profession_limit(TQMHuman* p, int32_t limit) {
  // The hint and the message are for the local player; a refusal on another side passes silently.
  if (p->side != foundation::GameTables.PlayerSide) return;
  std::u16string text;
  foundation::FormatText(limit < 0 ? kTextProfessionLimitLast : kTextProfessionLimit, {int64_t{std::abs(limit)}},
                         text);
  if (SimulationObjectsHooks.add_hint) SimulationObjectsHooks.add_hint(text, 10000, kHintKindAboutObject, p->x, p->y);
  foundation::ShowSideMessage(p->side, text, 5000, 0);
}

// Starts the retraining and does not set the new class itself: the wanted class is parked in
// inside_param while act_requalify runs. The task ends whether the change was started, refused at
// the limit or not possible. Only the artefact case keeps it waiting.
void change_class_task(TQMHuman* p, TQMBuilding* q, TQMTask* task) {
  if (p->inside.get() == nullptr) {
    FinishHeadTask(p, false);
    return;
  }
  // An artefact carrier first goes out and comes back in: 'u' runs first, then 'e' leads to the
  // same building. The '!' task is not finished, so it stays beneath these two and is tried again
  // afterwards.
  if (p->cargo_kind == kCargoArtefact) {
    push_follow_up(p, 'e')->target = q;
    push_follow_up(p, 'u');
    return;
  }
  int32_t n = static_cast<uint8_t>(task->param1);
  if (can_requalify(p, q, n)) {
    const int32_t limit = profession_limit(p->side);
    TSideStatus& status = RulesState.SideStatus[p->side];
    // The limit may be negative, so its absolute value is compared. With a limit of -3, a side
    // that has 2 special persons may train another and one that has 3 may not. Ordinary classes
    // skip the test.
    if (!is_special_profession(n) || status.special_class_count < std::abs(limit)) {
      p->activity = act_requalify;
      p->faze = 0;
      p->activity_duration = 100;
      p->inside_param = n;
      if (p->cargo_kind > 0) drop_cargo_at_base(p, q);
      // Counted when the training starts, not when it ends, so that a second person asking during
      // these 100 ticks already meets the raised count.
      if (is_special_profession(n)) ++status.special_class_count;
    } else {
      report_profession_limit(p, limit);
    }
  }
  FinishHeadTask(p, false);
}

// The person steps out of the building onto its first enterable entrance, or
// asks the units there to make room.
void leave_building_task(TQMHuman* p, TQMBuilding* q) {
  bool found = false;
  bool blocked_by_busy = false;
  int32_t ex = 0, ey = 0;
  // The entrances are tried in their stored order, and the first with a positive cost wins, even
  // if a later one would be cheaper.
  for (const THexOffset& o : q->entrances.items) {
    const int32_t x = q->x + o.dx, y = q->y + o.dy;
    const int32_t cost = HumanEnterCost(p, x, y, 6);
    if (cost > 0) {
      ex = x;
      ey = y;
      found = true;
      break;
    }
    // An entrance held by an occupant whose state is not 4 only silences the bark below. It does
    // not end the search, as a later entrance may still be open.
    if (cost == -1) {
      const PQMUnit occupant = hex_occupant(x, y);
      if (occupant != nullptr && occupant->state != 4) blocked_by_busy = true;
    }
  }
  // The 'u' task is not finished here, so it stays at the head and the exit is tried again on the
  // next call.
  if (!found) {
    vyklidit_vstupy(p);
    if (!blocked_by_busy) services_bark(kServicesBarkVoice, p, kSituationCannotLeave);
    return;
  }
  p->x = ex;
  p->y = ey;
  WorldState.ObjectRegions.file(p);
  // The pair mode_x, mode_y holds a position here. Elsewhere in this file mode_x = -1 marks the
  // other form, in which mode_y is the cislo of a vehicle.
  if (p->plan_flag) {
    p->mode_x = ex;
    p->mode_y = ey;
  }
  p->inside = nullptr;
  // Remembered before the flag is cleared. The person leaves upright with a footprint of 1, and
  // the crawl is taken up again by a task further down.
  const bool was_crawling = p->crawl;
  p->crawl = false;
  p->footprint = 1;
  p->activity = act_none;
  p->faze = 0;
  p->activity_changed = true;
  leave_building(q, p);
  FinishHeadTask(p, false);
  // The building's stats change with the person gone, so they are recomputed while it is off the
  // grid and it is placed again afterwards. The person goes onto the grid last, with position,
  // footprint and stats already settled.
  RemoveFromGrid(q, true);
  UpdateBuildingStats(q);
  Place_unit(q, true);
  UpdateHumanStats(p);
  Place_unit(p, true);
  // This must follow FinishHeadTask: a 'c' pushed earlier would be the head that call removes, and
  // 'u' would remain. The person is turned to face away from the building.
  if (was_crawling) {
    p->dir = static_cast<uint8_t>(hex_direction(q->x, q->y, ex, ey));
    PushTask(p, p->plan_flag)->code = 'c';
  }
  // If the building led the selection and this person belongs to selection 1, the lead passes to
  // the person.
  if (current_selection_leader() == q && p->selected == 1 && SimulationObjectsHooks.make_selection_leader)
    SimulationObjectsHooks.make_selection_leader(p);
  carry_selection(p);
  recount_remote_links(p);
  duza::RaiseDuzaEvent2(kScriptEventLeaveBuilding, q->cislo, p->cislo);
}

}  // namespace

// Runs the head task of a person inside a building. Tasks that can be done there are handled
// directly, and those with no purpose there are ended. For the rest a 'u' is pushed on top, so the
// person first walks out and the original task continues outside.
void InsideTaskStep(PQMUnit person) {
  auto* p = static_cast<TQMHuman*>(person);
  auto* q = static_cast<TQMBuilding*>(p->kind == kKindPerson ? p->inside.get() : nullptr);
  TQMTask* task = p->tasks;
  if (task == nullptr) {
    if (p->kind != kKindPerson) {
      if (foundation::ProcessState.isEditorProgram) foundation::AssertFail("", "UMikro", 1034);
      return;
    }
    // An idle person gets the pre-task step only in these four kinds of building; in others
    // nothing happens.
    if (building_in_kinds(q, {kBuildingArmoury, kBuildingBarracks, kBuildingBreastwork, kBuildingFort})) PreTaskStep(p);
    return;
  }
  // Only a person inside a building has anything more to do here.
  if (q == nullptr || q->kind != kKindBuilding) {
    // A change of class needs a building, so '!' is dropped outside one. Other tasks are left
    // untouched at the head.
    if (task->code == '!') FinishHeadTask(p, false);
    return;
  }
  switch (task->code) {
    case '[':
      return;
    case 'H':
      FinishHeadTask(p, false);
      return;
    case '!':
      change_class_task(p, q, task);
      return;
    case '%':
    case '&':
    case '|':
      // The hex is tested again on each call, also between the turning steps in a breastwork.
      // Starting the attack does not finish the task, so it goes on until the hex can no longer be
      // attacked.
      if (!CanAttackHex(p, task->x, task->y)) {
        FinishHeadTask(p, false);
      } else if (face_from_inside(p, q, hex_direction(p->x, p->y, task->x, task->y))) {
        start_attack_hex(p, task->x, task->y);
      }
      return;
    case 'A':
    case 'n': {
      const PQMUnit t = task->target;
      if (t == nullptr || !can_fire_at(p, t)) {
        FinishHeadTask(p, false);
        return;
      }
      // The task's coordinates are refreshed from the target on each call, so they follow a target
      // that moves.
      task->x = t->x;
      task->y = t->y;
      if (face_from_inside(p, q, hex_direction(p->x, p->y, t->x, t->y))) start_attack_activity(p, t);
      return;
    }
    case '*':
      // The entries of specs are numbered from 1, so a charge of 0 or one above specs_count is
      // kept away from the table. Only a negative kind is reset to 0; other values stay.
      if (p->charge > 0 && p->charge <= WorldState.specs_count && WorldState.specs[static_cast<size_t>(p->charge)].kind < 0)
        WorldState.specs[static_cast<size_t>(p->charge)].kind = 0;
      FinishHeadTask(p, false);
      p->charge = 0;
      return;
    case 'u':
      leave_building_task(p, q);
      return;
    default:
      break;
  }
  // The code is compared as an unsigned byte because 130 does not fit a signed char, where it
  // would read as 130 - 256 = -126 and never match.
  if (static_cast<uint8_t>(task->code) == kTaskLinkVehicle) {
    if (can_link_more(p) && task->target.get() != nullptr && link_vehicle_to_human(task->target, p))
      RebuildStatusSpecs();
    FinishHeadTask(p, false);
    return;
  }
  // The person is already inside the building that 'e' leads to, so that task is complete. An 'e'
  // with another target falls through and makes the person leave.
  if ((task->code == 'e' && task->target.get() == q) || task->code == '^' || task->code == '~') {
    FinishHeadTask(p, false);
    return;
  }
  // The building is noted as the target now because leaving clears p->inside, and with it the link
  // to q.
  if (task->code == '<' && ((q->tasks != nullptr && q->tasks->code == '<') || q->transport.get() != nullptr))
    task->target = q;
  // The unfinished task stays beneath 'u' and becomes the head again once the person is out.
  push_follow_up(p, 'u');
}

// Creates the finished vehicle in front of the factory, gives a manually controlled one a driver
// from inside, and starts its drive out. False means that no vehicle was made; the construct slots
// are only read here, so the call can be repeated.
bool ReleaseProducedVehicle(PQMUnit factory) {
  auto* f = static_cast<TQMBuilding*>(factory);
  const int32_t chassis = f->construct[0];
  // Guards the index into the chassis table. An unknown chassis gets the distance 5 for now and is
  // refused before anything is created.
  const bool known_chassis = chassis >= 1 && chassis <= Definitions.def_max_chassis;
  const int32_t n =
      known_chassis && Definitions.def_vehicles.chassis[static_cast<size_t>(chassis)].footprint_size == 3 ? 4 : 5;
  const TPoint exit = hex_step(f->x, f->y, f->dir % 6, n);

  tvehiclecreate request;
  request.head.number = 0;
  request.head.placed = true;
  request.head.x = exit.x;
  request.head.y = exit.y;
  request.head.dir = f->dir;
  request.head.side = f->side;
  request.head.nation = f->nation;
  request.head.hp = 1000;
  request.chassis = chassis;
  request.engine = f->construct[1];
  request.control = f->construct[2];
  request.weapon = f->construct[3];
  request.fuel = request.engine == kEngineSolar ? 50 : 100;

  // Called before the creation check, so the units in the lane are dealt with even when this
  // attempt fails, and a later one may find the exit free.
  clear_exit_lane(f, n);
  if (!can_create_vehicle(request) || request.driver != nullptr || !known_chassis) return false;
  TQMVehicle* v = create_vehicle(request);
  if (v == nullptr) return false;

  if (v->control == kControlManual) {
    int32_t slot = 0;
    // The first pass accepts only the three named class types. The second takes any type numbered
    // from soldier to scientist and runs only if the first found nobody. With no match at all the
    // vehicle leaves without a driver.
    for (const bool strict : {true, false}) {
      for (int32_t i = 1; i <= f->occupant_count && slot == 0; ++i) {
        const int32_t type = human_class_type(f->occupants[static_cast<size_t>(i)]);
        if (strict ? (type == kClassTypeSoldier || type == kClassTypeEngineer || type == kClassTypeScientist)
                   : (type >= kClassTypeSoldier && type <= kClassTypeScientist))
          slot = i;
      }
      if (slot != 0) break;
    }
    if (slot != 0) {
      auto* driver = static_cast<TQMHuman*>(f->occupants[static_cast<size_t>(slot)].get());
      // Closes the gap in the list, which counts from 1. With 4 occupants and slot 2, entry 3
      // moves to 2 and entry 4 to 3, then entry 4 is cleared and the count becomes 3.
      for (int32_t i = slot; i < f->occupant_count; ++i)
        f->occupants[static_cast<size_t>(i)] = f->occupants[static_cast<size_t>(i + 1)];
      f->occupants[f->occupant_count] = nullptr;
      --f->occupant_count;
      InvalidateUnitInfo(f, true);
      RemoveFromGrid(f, true);
      UpdateBuildingStats(f);
      Place_unit(f, true);
      EnterVehicle(driver, v);
      ClearTasks(driver);
      // Ties the driver to the vehicle: -1 says that mode_y is a unit number and not a coordinate.
      driver->mode_x = -1;
      driver->mode_y = v->cislo;
      carry_selection(f);
      InvalidateUnitInfo(v, false);
      duza::RaiseDuzaEvent3(kScriptEventEnterVehicleFromBuilding, v->cislo, driver->cislo, f->cislo);
    }
  }

  // Comes after the driver has entered, so the stats are computed with the crew in place.
  UpdateVehicleStats(v);
  v->activity = act_leave_factory;
  v->faze = 1;
  v->activity_duration = 150;
  // The vehicle already stands at the exit hex; these fields only describe the way from the
  // factory's centre to it for the 150 ticks of the activity.
  v->from_x = static_cast<int16_t>(f->x);
  v->from_y = static_cast<int16_t>(f->y);
  v->to_x = static_cast<int16_t>(v->x);
  v->to_y = static_cast<int16_t>(v->y);
  v->activity_changed = true;

  duza::RaiseDuzaEvent2(kScriptEventVehicleConstructed, v->cislo, f->cislo);
  if (SimulationHooks.mc_skirmish_vehicle_built) SimulationHooks.mc_skirmish_vehicle_built(v);
  if (v->side == foundation::GameTables.PlayerSide) ShowWeaponHintOnce(v->weapon);
  return true;
}

// Switches the class at once and resets what belonged to the old one: carried cargo, loading
// states and the attack value. The cargo is cleared, not dropped, so a caller that wants to keep
// it must put it down first, as change_class_task does.
void SetHumanClass(PQMUnit person, uint8_t n) {
  if (person == nullptr || person->kind != kKindPerson) return;
  auto* p = static_cast<TQMHuman*>(person);
  if (SimulationHooks.free_face_image) SimulationHooks.free_face_image(p->cislo);
  p->cargo_kind = 0;
  p->class_ = n;
  p->aktivniutok = 1;
  p->weapon_loading = 0;
  p->weapon_loading2 = 0;
  p->attack_a = 0;
  if (SimulationHooks.load_class_pictures) SimulationHooks.load_class_pictures(p);
  refresh_face(p);
  const PQMUnit container = p->inside;
  if (container != nullptr && container->kind == kKindBuilding)
    UpdateBasePower(static_cast<TQMBuilding*>(container)->base);
  if (SimulationHooks.refresh_screens) SimulationHooks.refresh_screens(kRefreshSelectionPanel | kRefreshPanels);
  // A person standing on the map is taken off the grid while the stats change. One inside a
  // container has no footprint of its own to lift, so the stats alone are updated.
  if (p->placed && container == nullptr) {
    RemoveFromGridWithPrevious(p, true);
    UpdateHumanStats(p);
    PlaceUnitWithPrevious(p, true);
  } else {
    UpdateHumanStats(p);
  }
  // Vehicles and these four kinds of building have their own stats recomputed after a change of
  // class inside them, again while off the grid.
  if (p->placed && container != nullptr && container->placed &&
      (container->kind == kKindVehicle ||
       building_in_kinds(container, {kBuildingArmoury, kBuildingBarracks, kBuildingBreastwork, kBuildingFort}))) {
    RemoveFromGrid(container, true);
    UpdateUnitStatsChecked(container);
    Place_unit(container, true);
  }
}

// Looks for a free place at or around (x, y) and starts the teleport there. A zero coordinate
// counts as no destination. On failure the object is put back exactly as it was.
bool StartTeleport(PQMUnit o, int32_t x, int32_t y, int32_t scatter) {
  if (o == nullptr || x == 0 || y == 0 || o->health == 0) return false;
  const int32_t old_x = o->x, old_y = o->y;
  const uint8_t old_dir = o->dir;
  // Its own footprint must be off the grid, or it could block a destination that overlaps the
  // present place.
  RemoveFromGridWithPrevious(o, false);
  const bool movable = o->kind == kKindPerson || o->kind == kKindVehicle;
  // Without scatter only the exact hex is tried. With it up to 100 random tries follow.
  const int32_t last_try = scatter == 0 ? 0 : 100;
  for (int32_t i = 0; i <= last_try; ++i) {
    int32_t cx = x, cy = y, ch = old_dir;
    if (i > 0) {
      // The radius grows with the tries. For a scatter of 10, try 5 gives d = 0, the same hex with
      // a random direction; try 50 gives d = 5 and offsets from -5 to 5; try 100 reaches -10 to
      // 10.
      const int32_t d = scatter * i / 100;
      const int32_t r1 = teleport_rand(2 * d + 1);
      const int32_t r2 = teleport_rand(2 * d + 1);
      const int32_t r3 = teleport_rand(6);
      cx = x + r1 - d;
      cy = y + r2 - d;
      ch = r3;
    }
    o->x = cx;
    o->y = cy;
    o->dir = static_cast<uint8_t>(ch);
    if (!movable || !CanPlaceUnit(o)) continue;
    // Both places are held until the teleport activity moves the object.
    Place_unit(o, false);
    // The object's own fields go back to the old place below, so the destination survives only in
    // these parameters.
    o->action_params[1] = cx;
    o->action_params[2] = cy;
    o->action_params[3] = ch;
    o->activity = act_teleport;
    o->activity_changed = true;
    o->faze = 1;
    o->activity_duration = Definitions.game_constants.teleportdelay;
    if (SimulationHooks.teleport_effect_at_hex) {
      SimulationHooks.teleport_effect_at_hex(old_x, old_y);
      SimulationHooks.teleport_effect_at_hex(cx, cy);
    }
    o->x = old_x;
    o->y = old_y;
    o->dir = old_dir;
    PlaceUnitWithPrevious(o, false);
    return true;
  }
  o->x = old_x;
  o->y = old_y;
  o->dir = old_dir;
  PlaceUnitWithPrevious(o, false);
  return false;
}

// Throws a person or vehicle to a random place near a distance of a, measured against direction k,
// by trying up to 41 places. Buildings, persons inside something, behemoths and objects already
// teleporting are left alone.
void TeleportPush(PQMUnit o, int32_t a, int32_t k) {
  if (o == nullptr || o->kind == kKindBuilding || o->activity == act_teleport) return;
  if (o->kind == kKindPerson && static_cast<TQMHuman*>(o)->inside.get() != nullptr) return;
  if (o->kind == kKindVehicle && static_cast<TQMVehicle*>(o)->vehicle_type == kVehicleBehemoth) return;
  const int32_t dir = WrapHexDir(k);
  const TPushFactors& col = kPushColumnFactors[static_cast<size_t>(dir)];
  const TPushFactors& row = kPushRowFactors[static_cast<size_t>(dir)];
  for (int32_t i = 0; i <= 40; ++i) {
    // This draw must stay: the stream is synchronised, and without it the numbers that follow
    // would change.
    teleport_rand(6);  // drawn and not used
    // The spread widens by 0 to 3 over the tries. With a = 8, the first try has m = 2, u from -8
    // to -7 and v from -2 to 1; the last has m = 5, u from -8 to -4 and v from -5 to 1.
    const int32_t m = i * 3 / 40 + a / 4;
    const int32_t u = teleport_rand(m) - a;
    const int32_t v = teleport_rand(i * 3 / 40 + a / 2) - m;
    const int32_t tx = o->x + col.sideways * v + col.forward * u;
    const int32_t ty = o->y + row.sideways * v + row.forward * u;
    if (StartTeleport(o, tx, ty, 0)) return;
  }
}

void DriverLeaveVehicle(PQMUnit vehicle) {
  auto* v = static_cast<TQMVehicle*>(vehicle);
  int32_t ex = 0, ey = 0;
  // Without a usable exit hex the driver stays in and nothing has been changed yet.
  if (!ChooseExitHex(v, ex, ey)) return;
  auto* p = static_cast<TQMHuman*>(v->driver.get());
  if (p == nullptr) return;
  const bool was_crawling = p->crawl;
  if (was_crawling) {
    p->crawl = false;
    p->footprint = 1;
  }
  // Under a plan, or for a computer side in single player, the exit hex becomes the person's
  // position to hold. Otherwise the person stays tied to the vehicle through its cislo.
  if (v->plan_flag || (!multiplayer_game() && v->side != foundation::GameTables.PlayerSide)) {
    p->mode_x = ex;
    p->mode_y = ey;
  } else {
    p->mode_x = -1;
    p->mode_y = v->cislo;
  }
  LeaveVehicle(p, ex, ey);
  if (was_crawling) PushTask(p, true)->code = 'c';
  if (is_chassis31(v)) StopKneel(v);
  if (p->remotecount > 0) recount_remote_links(p);
  if (v->dying != 0) duza::RaiseDuzaEvent2(kScriptEventEvacuateVehicle, p->cislo, v->cislo);
}

// True means that a trip to a depot was pushed or that none is needed; false means that the object
// cannot carry or no depot was found. With force the load is not looked at.
bool PushUnloadToDepot(PQMUnit o, bool force) {
  if (!can_carry(o)) return false;
  if (!force) {
    bool needs = false;
    if (o->kind == kKindPerson) {
      const auto* p = static_cast<const TQMHuman*>(o);
      needs = p->cargo_amount > 0 && p->cargo_kind != kCargoArtefact;
    } else if (o->kind == kKindVehicle) {
      // A person goes with any cargo but an artefact, a vehicle only when full: with a capacity of
      // 100, a load of 99 does not start a trip.
      needs = static_cast<const TQMVehicle*>(o)->cargo_total >= cargo_capacity(o);
    }
    if (!needs) return true;
  }
  TQMTask* t = push_follow_up(o, 'V');
  const PQMUnit depot = nearest_depot_like(o);
  if (depot == nullptr) {
    // The task was pushed before the depot was known, so it is taken back to leave the old head in
    // charge.
    RemoveTask(o, t);
    return false;
  }
  t->x = depot->x;
  t->y = depot->y;
  t->target = nullptr;
  return true;
}

// Puts a 'P' move above the head task when its goal is more than 2 hexes away. The target's
// position is copied, so the move does not follow a target that walks on. False means that nothing
// was pushed.
bool PushApproach(PQMUnit o) {
  const TQMTask* head = o->tasks;
  if (head == nullptr) return false;
  const PQMUnit target = head->target;
  const int32_t x = target != nullptr ? target->x : head->x;
  const int32_t y = target != nullptr ? target->y : head->y;
  if (hex_distance(o->x, o->y, x, y) <= 2) return false;
  TQMTask* t = push_follow_up(o, 'P');
  t->x = x;
  t->y = y;
  return true;
}

void PushFlee(PQMUnit o, int32_t x, int32_t y, int32_t r) {
  const auto fleeing = [](PQMUnit u) { return u->tasks != nullptr && (u->tasks->code == 'M' || u->tasks->code == 'p'); };
  const auto flee = [&](PQMUnit u, bool plan_flag) {
    TQMTask* t = PushTask(u, plan_flag);
    t->code = '+';
    t->x = x;
    t->y = y;
    t->param1 = r;
  };
  if (!fleeing(o)) flee(o, o->plan_flag);
  // Walks the rings around (x, y) from the inside out: i steps in direction 4 reach a corner, then
  // i steps along each of six sides. For r = 2 that visits 6 + 12 = 18 hexes; the centre is not
  // among them.
  for (int32_t i = 1; i <= r; ++i) {
    TPoint h = hex_step(x, y, 4, i);
    for (int32_t d = 0; d < 6; ++d) {
      for (int32_t s = 0; s < i; ++s) {
        h = hex_step(h.x, h.y, d);
        // Only the lookup is skipped; h has already moved on, so a ring that leaves the map comes
        // back in at the right hex.
        if (hex_out_of_map(h.x, h.y)) continue;
        const PQMUnit q = hex_occupant(h.x, h.y);
        if (q == nullptr || (q->kind != kKindPerson && q->kind != kKindVehicle)) continue;
        if (!is_ally(o, q) || !q->unitmode || fleeing(q)) continue;
        flee(q, o->plan_flag);
      }
    }
  }
}

void MoveBark(PQMUnit o) {
  // An object without a plan takes no number from the stream; of the others about 5 in 100 go on.
  if (o->plan <= 0 || foundation::RandStream7(100) >= 5) return;
  if (o->tasks == nullptr) return;
  int32_t kind = 0;
  switch (o->tasks->code) {
    case 'C':
    case 'M':
    case 'a':
      kind = 1;
      break;
    case 'A': {
      const int32_t best = SimulationHooks.last_search_best_cost ? SimulationHooks.last_search_best_cost() : 0;
      // The costlier the way, the likelier the order bark: a best cost of 300 gives 100 in 500,
      // 700 or more makes it certain, and 200 or less leaves kind 2.
      kind = best >= 200 && foundation::RandStream7(500) < best - 200 ? 1 : 2;
      break;
    }
    default:
      return;
  }
  // Tested after the draws above, so the use of stream 7 does not depend on the plan flag.
  if (!o->plan_flag) return;
  if (kind == 1) {
    services_bark(kExclamationOrder, o, kSituationOrderMove, 'M');
  } else {
    services_bark(kExclamationMove, o, 0);
  }
}

void DropFocusIfUncommandable(PQMUnit o) {
  if (current_selection_leader() == nullptr || is_commandable(o)) return;
  if (SimulationObjectsHooks.choose_selection_leader) SimulationObjectsHooks.choose_selection_leader();
}

// Persons, like a null object, answer -1, which callers must treat as no weapon before using it as
// an index.
int32_t ObjectWeapon(PQMUnit o) {
  if (o == nullptr) return -1;
  if (o->kind == kKindVehicle) return static_cast<const TQMVehicle*>(o)->weapon;
  if (o->kind == kKindBuilding) return static_cast<const TQMBuilding*>(o)->turret_weapon;
  return -1;
}

int32_t RocketIgnitionDelay(PQMUnit o) {
  const int32_t w = ObjectWeapon(o);
  const int32_t delay = w >= 1 && w <= Definitions.def_max_weapons ? Definitions.def_vehicles.weapons[static_cast<size_t>(w)].rocket_ignition_delay : 0;
  // The general constant stands in when the weapon is out of range or its own delay is below 1, so
  // a person, with weapon -1, gets it too.
  return delay < 1 ? Definitions.game_constants.siberiterocketignition_delay : delay;
}

}  // namespace simulation
