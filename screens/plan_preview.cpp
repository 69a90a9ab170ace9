/*
 * Builds the marker list of the plan preview and plays the subject's queued tasks forward on the
 * icon-state copies. PredictPlan first sends the subject's tasks through OwnPlan and PlayOwnTask,
 * which change the copies and add markers. It then notes the count reached as OwnPlanCount and
 * walks the object table, where MarkOtherTask adds the other units' markers behind a separator.
 * Both routes append to ScreensState.PlanPreview through the same bounded functions, so a full
 * list takes no more. PredictPlan does not empty the list, so ResetPlanMarkers has to come before
 * it, with the subject already set if the head is to name it.
 */
#include "screens/plan_preview.h"

#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "screens/command_icon_states.h"
#include "session/selection.h"
#include "simulation/definitions/definitions.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/task_nodes.h"
#include "screens/screens_state.h"
#include "simulation/definitions/game_ids.h"

namespace screens {


namespace {

using simulation::PQMUnit;
using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMTask;
using simulation::TQMVehicle;

TPlanPreviewState& P() { return ScreensState.PlanPreview; }

// There is no bounds check here: the callers compare PlanMarkerCount with kMostPlanMarkers first,
// and a call without that test could write past the array.
void Append(int32_t a, int32_t b) { P().PlanMarkers[static_cast<size_t>(P().PlanMarkerCount++)] = {a, b}; }

// Two sides play in one team: the same side, or the same team of the lobby.
bool SameTeam(int32_t a, int32_t b) {
  if (a == b) return true;
  const auto& colours = foundation::MultiDef.Colors;
  // Sides index the colour table from 1, so side 0 or a side beyond the table is in a team with
  // nobody but itself.
  if (a < 1 || a >= static_cast<int32_t>(colours.size()) || b < 1 || b >= static_cast<int32_t>(colours.size()))
    return false;
  const int32_t ta = colours[static_cast<size_t>(a)].team, tb = colours[static_cast<size_t>(b)].team;
  // A team of -1 means no team: two sides that both hold -1 are not allies although the values are
  // equal.
  return ta != -1 && ta == tb;
}

bool HiddenFromPlayer(int32_t side) {
  const int32_t player = foundation::GameTables.PlayerSide;
  // With PlayerSide 0 no plan is hidden; otherwise the player sees the plans of its own side and
  // its team.
  return player != 0 && !SameTeam(side, player);
}

// The crate lying on a hex, nil when none.
PQMUnit CrateAt(int32_t x, int32_t y) {
  for (PQMUnit o : simulation::WorldState.ArrivalList)
    if (o && o->kind == simulation::kKindCrate && o->placed && o->x == x && o->y == y) return o;
  return nullptr;
}

void MarkTargetOrHex(const TQMTask& task) {
  // The target wins over the hex: when both are set, the hex of the task goes unused.
  if (PQMUnit target = task.target)
    AddObjectMarker(target);
  else
    AddPositionMarker(task.x, task.y);
}
void MarkTarget(const TQMTask& task) {
  if (PQMUnit target = task.target) AddObjectMarker(target);
}
void MarkTeleport(const TQMTask& task) {
  PQMUnit target = task.target;
  AddObjectMarker(target);
  // A teleport gets a second marker for its exit, where (0, 0) means that no exit is set.
  // AddObjectMarker takes a null target, but reading the exit needs the test here.
  if (target && simulation::is_teleport(target)) {
    const auto* t = static_cast<const TQMBuilding*>(target);
    if (t->teleport_x != 0 || t->teleport_y != 0) AddPositionMarker(t->teleport_x, t->teleport_y);
  }
}

bool Is(char code, const char* codes) {
  // The list ends at its terminating zero, so a task code of 0 matches no list.
  for (const char* c = codes; *c; ++c)
    if (*c == code) return true;
  return false;
}

void MarkResearched(int32_t technology) {
  // Numbers outside 1..kTechnologyCopies - 1 are dropped, so callers may pass a task parameter
  // without a full range test.
  if (technology >= 1 && technology < kTechnologyCopies)
    ScreensState.IconStates.Technologies[static_cast<size_t>(technology)].researched = true;
}

// One task of the subject's own plan, played on the copies.
void PlayOwnTask(const TQMTask& task) {
  TIconStatesState& s = ScreensState.IconStates;
  TQMHuman& person = s.PersonCopy;
  TQMVehicle& vehicle = s.VehicleCopy;
  TQMBuilding& building = s.BuildingCopy;
  // The code is read as unsigned because one case below is 131, which a signed 8-bit char would
  // hold as -125 and never match.
  const unsigned char code = static_cast<unsigned char>(task.code);
  PQMUnit target = task.target;
  switch (code) {
    case '!':
      if (s.IsPerson) {
        int32_t cls = task.param1;
        // The test is made on the copy and its present holder, so a building entered or left by an
        // earlier task of the queue counts.
        if (simulation::can_requalify(&person, s.PersonHolder, cls)) person.class_ = static_cast<uint8_t>(task.param1);
      }
      return;
    case '*':
      if (s.IsPerson) person.charge = 0;
      return;
    case '6': case 'A': case 'G': case 'M': case 'T': case 'a': case 'n': case 'p': case '}':
      // A move order takes the person out of the building copy. If the subject is a building whose
      // first occupant is a person, that person becomes the subject, and the later tasks act on it
      // instead of the building.
      if (code == 'M' && s.IsPerson && s.PersonHolder == &building) {
        s.PersonHolder = nullptr;
        s.CanAct = true;
      } else if (code == 'M' && s.IsBuilding && CopyOccupant(1) && CopyOccupant(1)->kind == simulation::kKindPerson) {
        // The occupant may be the person copy already, from an earlier task; anyone else is copied
        // in so that the world's object stays unchanged.
        if (CopyOccupant(1) != &person) person = *static_cast<TQMHuman*>(CopyOccupant(1));
        s.PersonHolder = nullptr;
        s.Subject = &person;
        s.IsPerson = true;
        s.IsBuilding = false;
      }
      if (code == 'p' && s.IsPerson && task.param1 == 1) person.charge = 99;
      MarkTargetOrHex(task);
      return;
    case '%': case '&': case 'B': case 'L': case 'g': case '|':
      AddPositionMarker(task.x, task.y);
      return;
    case '<':
      if (s.IsPerson) {
        person.cargo_kind = task.param1;
        person.cargo_amount = 10;
      } else if (s.IsVehicle && task.param1 >= 1 && task.param1 <= 4) {
        vehicle.cargo[static_cast<size_t>(task.param1)] = 50;
        vehicle.cargo_total += 50;
      }
      AddObjectMarker(target);
      return;
    case 'C': case 's':
      if (!simulation::hex_out_of_map(task.x, task.y)) {
        // The load is foretold from the crate lying there now. With no crate the cargo stays as it
        // was, and the hex is still marked.
        if (PQMUnit crate = CrateAt(task.x, task.y)) {
          const int32_t kind = crate->CrateType;
          if (s.IsPerson) {
            person.cargo_kind = kind;
            person.cargo_amount = 10;
          } else if (s.IsVehicle && kind >= 1 && kind <= 4) {
            vehicle.cargo[static_cast<size_t>(kind)] = 10;
            vehicle.cargo_total += 10;
          }
        }
      }
      AddPositionMarker(task.x, task.y);
      return;
    case 'E':
      if (s.IsPerson && target && target->kind == simulation::kKindVehicle) {
        // Boarding turns the subject from the person into a copy of the vehicle, which takes the
        // driver's side, so the following tasks and the icons are judged as the vehicle's.
        vehicle = *static_cast<TQMVehicle*>(target);
        s.PersonHolder = &vehicle;
        s.VehicleDriver = &person;
        vehicle.side = person.side;
        s.Subject = &vehicle;
        s.IsPerson = false;
        s.IsVehicle = true;
        s.Armed = vehicle.attack_range != 0;
        AddObjectMarker(target);
      }
      return;
    case 'O':
      if (s.IsPerson) person.cargo_kind = 0;
      MarkTarget(task);
      return;
    case 'Q': case 'V': case 'X': case 'Y': case 'h': case 'k': case 'l': case 'o': case 'r': case 't':
      MarkTarget(task);
      return;
    case 'U':
      if (s.IsVehicle && s.VehicleDriver) {
        // The reverse of 'E': the driver becomes the subject again. It is copied only when it is
        // not the person copy that an earlier 'E' put there.
        if (s.VehicleDriver != &person) person = *static_cast<TQMHuman*>(s.VehicleDriver);
        s.IsVehicle = false;
        s.IsPerson = true;
        s.Subject = &person;
        s.PersonHolder = nullptr;
        s.Armed = person.attack_range != 0;
      }
      return;
    case 'W':
      if (s.IsBuilding) {
        // The weapon is in the part of param2 above its low byte: 1285 gives 1285 / 256 = 5.
        building.turret_weapon = static_cast<uint8_t>(task.param2 / 256);
        s.Armed = true;
      }
      return;
    case 'b':
      if (s.IsBuilding) {
        const auto& types = simulation::Definitions.def_buildings.types;
        if (building.druh < types.size()) {
          // The upgrade is looked up from the type the copy has now, so two upgrades in one queue
          // build on each other. The module slot then depends on the kind of the new type, not of
          // the old one: a half lab fills module1, a full lab module2.
          const int32_t type = simulation::find_building_type(types[building.druh].upgraded_to, building.nation);
          building.druh = static_cast<uint16_t>(type);
          const int32_t kind = simulation::building_kind(type);
          const auto module = static_cast<uint16_t>(simulation::find_building_type(task.param1, building.nation));
          if (kind == simulation::kBuildingLabHalf) building.module1 = module;
          if (kind == simulation::kBuildingLabFull) building.module2 = module;
        }
      }
      return;
    case 'e':
      if (s.IsPerson && target && target->kind == simulation::kKindBuilding) {
        // The person stays the subject here and only its holder changes, unlike boarding a
        // vehicle. CanAct goes off until a later 'M', 'u' or 131 takes the person out.
        building = *static_cast<TQMBuilding*>(target);
        s.PersonHolder = &building;
        s.PersonIsOnlyOccupant = true;
        s.CanAct = false;
        AddObjectMarker(target);
      } else if (s.IsBuilding && CopyOccupant(1) && CopyOccupant(1)->kind == simulation::kKindPerson && target &&
                 target->kind == simulation::kKindBuilding) {
        // The occupant has to be saved before the next line, because that line overwrites the
        // building copy it is read from.
        if (CopyOccupant(1) != &person) person = *static_cast<TQMHuman*>(CopyOccupant(1));
        building = *static_cast<TQMBuilding*>(target);
        s.PersonIsOnlyOccupant = true;
        s.PersonHolder = &building;
        s.Subject = &person;
        s.IsPerson = true;
        s.IsBuilding = false;
        AddObjectMarker(target);
      }
      return;
    case 'i':
      if (s.IsBuilding && task.param1 > 0) MarkResearched(task.param1);
      return;
    case 'm': case 'v':
      if (s.IsPerson) {
        person.cargo_kind = 0;
      } else if (s.IsVehicle) {
        vehicle.cargo_total = 0;
        vehicle.cargo.fill(0);
      }
      MarkTarget(task);
      return;
    case 'q':
      MarkTeleport(task);
      return;
    case 'u': case 131:
      if (s.IsPerson && s.PersonHolder && s.PersonHolder->kind == simulation::kKindBuilding) {
        s.PersonHolder = nullptr;
        s.PersonIsOnlyOccupant = false;
        s.CanAct = true;
      }
      return;
    default:
      return;
  }
}

// One task of another unit's plan: markers only.
void MarkOtherTask(PQMUnit object, const TQMTask& task) {
  const char code = task.code;
  PQMUnit target = task.target;
  // The code lists mirror the marker side of PlayOwnTask, but no copy is changed. A code found in
  // none of the lists or tests adds nothing.
  if (Is(code, "6AGMQTanps}"))
    MarkTargetOrHex(task);
  else if (Is(code, "%&BCLg|"))
    AddPositionMarker(task.x, task.y);
  else if (Is(code, "<OVXYhklmortv"))
    MarkTarget(task);
  else if (code == 'E') {
    if (target && target->kind == simulation::kKindVehicle) AddObjectMarker(target);
  } else if (code == 'e') {
    if (target && target->kind == simulation::kKindBuilding) AddObjectMarker(target);
  } else if (code == 'i') {
    // Queued research counts for the icons only in a selected building of the player, so another
    // building's queue does not alter the command panel.
    if (object->kind == simulation::kKindBuilding && object->selected != 0 &&
        object->side == foundation::GameTables.PlayerSide && task.param1 >= 1)
      MarkResearched(task.param1);
  } else if (code == 'q') {
    MarkTeleport(task);
  }
}

void OwnPlan() {
  TIconStatesState& s = ScreensState.IconStates;
  PQMUnit subject = s.Subject;
  if (HiddenFromPlayer(subject->side)) return;
  const int32_t activity = subject->activity;
  // What the subject is doing now is treated as finished before its queue is played: construction
  // is done, the new class is taken and the research is known.
  if (activity == simulation::act_construction && s.IsBuilding) s.CanAct = true;
  if (activity == simulation::act_requalify && s.IsPerson)
    s.PersonCopy.class_ = static_cast<uint8_t>(s.PersonCopy.action_params[1]);
  if (activity == simulation::act_research && s.IsBuilding && s.BuildingCopy.research != 0)
    MarkResearched(s.BuildingCopy.research);
  subject->activity = simulation::act_none;
  // The walk keeps to the list it started with, although a task may point s.Subject at another
  // copy on the way.
  for (const TQMTask* task = subject->tasks; task; task = task->next) PlayOwnTask(*task);
  PQMUnit main = session::main_unit();
  // A patrol gets the main unit itself as its last marker, after the queued points.
  if (main && main->tasks && main->tasks->patrol) AddObjectMarker(main);
}

}  // namespace

void ResetPlanMarkers() {
  // The array keeps its old entries, which the zero count puts out of use. Without a subject
  // PlanHead and OwnPlanCount also stay as they were.
  P().PlanMarkerCount = 0;
  if (PQMUnit subject = ScreensState.IconStates.Subject) {
    P().PlanHead = {-1, subject->cislo};
    P().OwnPlanCount = 0;
  }
}

void AddObjectMarker(PQMUnit object) {
  if (P().PlanMarkerCount >= kMostPlanMarkers || !object || object->kind == simulation::kKindCrate) return;
  const auto& world = simulation::WorldState;
  // A working copy carries the id of its original but has another address, so it fails this
  // comparison. The test also keeps the id inside the table.
  if (object->cislo < 1 || object->cislo > world.ObjectTableCount || world.ObjectTable[static_cast<size_t>(object->cislo)] != object)
    return;
  Append(-1, object->cislo);
}

void AddPositionMarker(int32_t x, int32_t y) {
  // (0, 0) is taken as no position, so a task without a hex leaves no marker.
  if (P().PlanMarkerCount >= kMostPlanMarkers || simulation::hex_out_of_map(x, y) || (x == 0 && y == 0)) return;
  Append(x, y);
}

void AddPlanSeparator(int32_t a, int32_t b) {
  if (P().PlanMarkerCount <= kMostPlanMarkers - 1) Append(a, b);
}

void DropTrailingSeparator() {
  // Only separators have A below -1. With 99 entries a separator takes the last place, its plan's
  // markers are refused, and this brings the count from 100 back to 99.
  if (P().PlanMarkerCount > 0 && P().PlanMarkers[static_cast<size_t>(P().PlanMarkerCount - 1)].A < -1) --P().PlanMarkerCount;
}

void PredictPlan() {
  PQMUnit main = session::main_unit();
  if (ScreensState.IconStates.Subject) {
    // If the subject's plan is hidden, the whole preview ends here and the other units are not
    // marked either.
    if (HiddenFromPlayer(ScreensState.IconStates.Subject->side)) return;
    OwnPlan();
  }
  // Taken before the loop, so that it splits the list into the subject's markers and those of the
  // others.
  P().OwnPlanCount = P().PlanMarkerCount;
  const auto& world = simulation::WorldState;
  const int32_t player = foundation::GameTables.PlayerSide;
  for (int32_t k = 1; k <= world.ObjectTableCount; ++k) {
    PQMUnit o = world.ObjectTable[static_cast<size_t>(k)];
    // The main unit is left out because its plan is the one OwnPlan deals with.
    if (!o || !o->placed || o == main || !o->plan_flag) continue;
    if (o->kind == simulation::kKindBuilding) {
      const auto& types = simulation::Definitions.def_buildings.types;
      const auto* b = static_cast<const TQMBuilding*>(o);
      if (b->druh >= types.size() || types[b->druh].humans == 0) continue;
    }
    if (o->kind == simulation::kKindPerson) {
      PQMUnit holder = static_cast<TQMHuman*>(o)->inside;
      // People riding in a vehicle are passed over; people inside a building are not.
      if (holder && holder->kind == simulation::kKindVehicle) continue;
    }
    const TQMTask* tasks = HiddenFromPlayer(o->side) ? nullptr : o->tasks;
    if (tasks) AddPlanSeparator(o->selected != 0 ? -2 : -3, k);
    for (const TQMTask* task = tasks; task; task = task->next) MarkOtherTask(o, *task);
    if (o->activity == simulation::act_research && o->kind == simulation::kKindBuilding && o->selected != 0 &&
        o->side == player) {
      const auto* b = static_cast<const TQMBuilding*>(o);
      if (b->research != 0) MarkResearched(b->research);
    }
    if (o->tasks && o->tasks->patrol) AddObjectMarker(o);
    DropTrailingSeparator();
  }
}

// Unlike ResetPlanMarkers, this also clears the head, OwnPlanCount and the stored entries.
void ResetPlanPreview() { ScreensState.PlanPreview = TPlanPreviewState(); }

}  // namespace screens
