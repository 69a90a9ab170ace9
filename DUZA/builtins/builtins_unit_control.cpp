// The unit control built-ins: battle flags and their options, task lists read,
// copied and replaced, people picked by skill, attack priorities, teleports,
// selection, exclamation switches and the custom rate.
//
// Task lists and battle-flag options come from scripts as lists: a task is
// [code, x, y, target, first, second, flag] with a one-character code; an option
// is [key, value]. A malformed element stops or is skipped as each reader says,
// with a warning; nothing outside the tables is ever touched.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/builtins/script_objects.h"
#include "DUZA/script_report.h"
#include "DUZA/script_threads.h"
#include "graphics/layers/sets/side_palettes.h"
#include "media/media_state.h"
#include "media/exclamations.h"
#include "media/game_sounds.h"
#include "session/selection.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/object_creation.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/skill_factors.h"
#include "simulation/step_services.h"
#include "simulation/task_list.h"
#include "simulation/task_services.h"
#include "simulation/unit_attributes.h"

namespace duza {

namespace {

using simulation::PQMUnit;
using simulation::TQMHuman;
using simulation::WorldState;

// Battle-flag option keys and the option slots they fill.
constexpr int32_t kOptionDefendHuman = 1, kOptionDefendBuilding = 3, kOptionRange = 10, kOptionHeight = 20;
// The defend keys 1..3 land in slots 0..2 through key - 1, so range and height take the next two
// places, 3 and 4. A new defend key would collide with them.
constexpr size_t kSlotRange = 3, kSlotHeight = 4;
constexpr int32_t kMaxFlagHeight = 100;
// The order a script sends to make units invisible.
constexpr char kForceInvisibleCode = static_cast<char>(142);

// Rounds by the current floating-point mode, which by default takes a half to the even neighbour:
// a defend bonus of 60 gives 10000 / 160 = 62.5 and is kept as 62, where std::round would give 63.
int32_t HalvesToEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

// Adds one node for each element behind the tasks the object already has, in list order, and tells
// whether the whole list was read. Tasks appended before a malformed element stay, so false does
// not mean that the object is unchanged. The callers make sure that the object exists.
bool DuzaAppendTaskList(PQMUnit object, const TDuzaVar& tasks) {
  // No value counts as an empty list and succeeds; any other value that is not a list fails before
  // the object is touched.
  if (tasks.tag != kVarList) return tasks.tag == kVarNone;
  for (const TDuzaVar& element : tasks.Items()) {
    if (element.tag != kVarList || element.Count() == 0) return false;
    const auto values = element.Items();
    simulation::TQMTask* node = simulation::AppendTask(object, false);
    const std::string code = var_to_text(values[0]);
    if (code.size() != 1) return false;
    node->code = code[0];
    // Each field is stored as soon as it is read; a short element keeps the rest.
    const size_t n = values.size();
    if (n > 1) node->x = var_to_int(values[1]);
    if (n > 2) node->y = var_to_int(values[2]);
    // Scripts name the target by number while the task holds the object itself; GetTaskList makes
    // the opposite step.
    if (n > 3) node->target = simulation::object_by_number(var_to_int(values[3]));
    if (n > 4) node->param1 = var_to_int(values[4]);
    if (n > 5) node->param2 = var_to_int(values[5]);
    if (n > 6) node->patrol = var_to_bool(values[6]);
    // An element of fewer than seven values ends the read after its own fields are stored. With
    // [code, 10, 20], n is 3: x and y are set, the later fields stay as AppendTask left them, and
    // no further element is looked at. Values past the seventh are ignored.
    if (n < 7) return false;
  }
  return true;
}

// Writes the listed options into the slots of the flag at this position, which is one-based and
// not the flag's ident. A position out of range or a value that is not a list changes nothing and
// gives no warning. Defend and range options that are not listed keep their value, so a script can
// change one alone; when a key comes twice, the later value wins. The thread serves the warnings
// only.
void DuzaParseBFOptions(const TDuzaThread* thread, int32_t position, const TDuzaVar& options) {
  if (position < 1 || position > WorldState.BattleFlagCount || options.tag != kVarList) return;
  auto& slots = WorldState.BattleFlags[static_cast<size_t>(position)].options;
  for (const TDuzaVar& element : options.Items()) {
    // Unlike a task list, an option list goes on after a bad element: it is skipped with a warning
    // and the ones behind it still count. Values past the second are ignored.
    if (element.tag != kVarList || element.Count() < 2) {
      DuzaRuntimeError(thread, "BFoptions list format error.");
      continue;
    }
    const int32_t key = var_to_int(element.Items()[0]);
    const int32_t value = var_to_int(element.Items()[1]);
    if (key >= kOptionDefendHuman && key <= kOptionDefendBuilding) {
      // A bonus of -100 would divide by zero: it is refused as an unknown value.
      if (value == -100) {
        DuzaRuntimeError(thread, "BFoptions defend bonus -100.");
        continue;
      }
      // The bonus is kept as its reciprocal in percent: 0 gives 10000 / 100 = 100, a bonus of 100
      // gives 50, and -50 gives 200. The sum is made in double, so a very large script value
      // cannot overflow the addition.
      const double stored = std::clamp(10000.0 / (static_cast<double>(value) + 100.0), -32768.0, 32767.0);
      slots[static_cast<size_t>(key - 1)] = static_cast<int16_t>(HalvesToEven(stored));
    } else if (key == kOptionRange || key == kOptionHeight) {
      // Clamping comes before the narrowing cast, so 40000 is stored as 32767 instead of wrapping
      // round to a negative number.
      slots[key == kOptionRange ? kSlotRange : kSlotHeight] =
          static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
    } else {
      DuzaRuntimeError(thread, "BFoptions unknown option " + std::to_string(key) + ".");
    }
  }
  // Runs after the whole list and even when it named no height, so the slot leaves here within
  // 0..100: 150 becomes 100 and -5 becomes 0.
  slots[kSlotHeight] = static_cast<int16_t>(std::clamp<int32_t>(slots[kSlotHeight], 0, kMaxFlagHeight));
}

namespace {

// --- Battle flags --------------------------------------------------------------------------

// The position 1..count of the flag with that number; 0 when none.
int32_t FlagPosition(int32_t ident) {
  // Position 0 is not searched, which leaves 0 free as the callers' sign for no such flag. If two
  // flags had the same ident, the lower position would win.
  for (int32_t n = 1; n <= WorldState.BattleFlagCount; ++n)
    if (WorldState.BattleFlags[static_cast<size_t>(n)].ident == ident) return n;
  return 0;
}

// Gives the script the new flag's ident, or 0 when the side or the hex is refused or
// add_battle_flag itself returns 0. In those cases the options are not read either, so mistakes in
// them raise no warning.
void SetBattleFlag(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1), x = c.Int(2), y = c.Int(3);
  int32_t ident = 0;
  if (side >= 0 && side < simulation::kSideCount && !simulation::hex_out_of_map(x, y))
    ident = simulation::add_battle_flag(side, x, y);
  if (ident != 0) {
    // Read after the add, because the new flag is expected at the last position. The options are
    // stored there before init_battle_flag gets the flag; keep that order.
    const int32_t position = WorldState.BattleFlagCount;
    DuzaParseBFOptions(&c.thread, position, c.Value(4));
    simulation::init_battle_flag(position);
  }
  set_var_int(c.result, ident);
}

// Scripts hold a flag's ident while the simulation calls take its position, so the ident is looked
// up anew in each call instead of a position being kept.
void KillBattleFlag(TDuzaBuiltinCall& c) {
  const int32_t position = FlagPosition(c.Int(1));
  if (position) simulation::remove_battle_flag(position);
  set_var_bool(c.result, position != 0);
}

void FindBattleFlag(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(1), y = c.Int(2);
  // Real positions start at 1, so a negative value serves both as the loop's "not yet found" test
  // and as the result when no flag stands on the hex.
  int32_t found = -1;
  for (int32_t n = 1; n <= WorldState.BattleFlagCount && found < 0; ++n) {
    const simulation::TBattleFlag& f = WorldState.BattleFlags[static_cast<size_t>(n)];
    if (f.x == x && f.y == y) found = n;
  }
  set_var_int(c.result, found);
}

void GetBattleFlagSide(TDuzaBuiltinCall& c) {
  const int32_t position = FlagPosition(c.Int(1));
  // An unknown flag reads as side 0, a number the side checks accept as well.
  set_var_int(c.result, position ? WorldState.BattleFlags[static_cast<size_t>(position)].side : 0);
}

void ChangeBattleFlagSide(TDuzaBuiltinCall& c) {
  const int32_t position = FlagPosition(c.Int(1)), side = c.Int(2);
  const bool changed = position != 0 && side >= 0 && side < simulation::kSideCount;
  if (changed) {
    // The two calls below get only the position, so the new side must already be in the table when
    // they run.
    WorldState.BattleFlags[static_cast<size_t>(position)].side = static_cast<int16_t>(side);
    simulation::uvolni_paletu_vlajky(position);
    simulation::priprav_paletu_pro_vlajku(position);
  }
  set_var_bool(c.result, changed);
}

void ChangeBattleFlagOptions(TDuzaBuiltinCall& c) {
  const int32_t position = FlagPosition(c.Int(1));
  if (position) DuzaParseBFOptions(&c.thread, position, c.Value(2));
  // The result says whether the flag exists, not whether its options were well formed; bad options
  // show up as warnings only.
  set_var_bool(c.result, position != 0);
}

// --- Tasks ---------------------------------------------------------------------------------

void GetTaskList(TDuzaBuiltinCall& c) {
  // Writes each task with all seven fields in the order DuzaAppendTaskList reads them, so the
  // result has the shape SetTaskList and AddTaskList take. A missing object and an object without
  // tasks both give an empty list.
  TDuzaVar list = TDuzaVar::EmptyList();
  if (const PQMUnit o = ArgObject(c)) {
    for (const simulation::TQMTask* t = o->tasks; t; t = t->next) {
      TDuzaVar task = TDuzaVar::EmptyList();
      auto& items = task.MutableItems();
      items.push_back(TDuzaVar::String(std::string(1, t->code)));
      items.push_back(TDuzaVar::Int(t->x));
      items.push_back(TDuzaVar::Int(t->y));
      const PQMUnit target = t->target;
      items.push_back(TDuzaVar::Int(target ? target->cislo : 0));
      items.push_back(TDuzaVar::Int(t->param1));
      items.push_back(TDuzaVar::Int(t->param2));
      items.push_back(TDuzaVar::Int(t->patrol ? 1 : 0));
      list.MutableItems().push_back(std::move(task));
      // Checked after each task and not once at the end, so a list that grows too large is noticed
      // while it is being built. The call's result is set only after the loop.
      DuzaCheckLimits(list);
    }
  }
  c.result = std::move(list);
}

void CopyTasksWith(TDuzaBuiltinCall& c, bool clearFirst) {
  const PQMUnit target = ArgObject(c, 1), source = ArgObject(c, 2);
  // A source without tasks is refused, so CopyTasks from an idle unit leaves the target's own
  // tasks in place and returns false. Copying an object onto itself is refused too: with
  // clearFirst, the list to be cleared would be the very one to copy.
  const bool copied = target && source && source->tasks && target != source;
  // Scripts name the target first and the source second; CopyTaskList takes them the other way
  // round.
  if (copied) simulation::CopyTaskList(source, target, clearFirst);
  set_var_bool(c.result, copied);
}
void CopyTasks(TDuzaBuiltinCall& c) { CopyTasksWith(c, true); }
void AddCopyTasks(TDuzaBuiltinCall& c) { CopyTasksWith(c, false); }

// Shared by SetTaskList and AddTaskList, which differ in clearing the old tasks first. The name is
// used only in the warning. A missing object gives false without a warning.
void TaskListWith(TDuzaBuiltinCall& c, bool clearFirst, const char* name) {
  const PQMUnit o = ArgObject(c);
  if (!o) {
    set_var_bool(c.result, false);
    return;
  }
  // The old tasks go before the new list is looked at. If that list turns out malformed, they are
  // not brought back, and the tasks read up to the mistake remain.
  if (clearFirst) simulation::ClearTasks(o);
  const bool read = DuzaAppendTaskList(o, c.Value(2));
  if (!read) DuzaRuntimeError(&c.thread, std::string(name) + ": list format error.");
  set_var_bool(c.result, read);
}
void SetTaskList(TDuzaBuiltinCall& c) { TaskListWith(c, true, "SetTaskList"); }
void AddTaskList(TDuzaBuiltinCall& c) { TaskListWith(c, false, "AddTaskList"); }

// A number without an object makes the result false but does not stop the loop, so the other
// listed units still lose their tasks. An empty list gives true.
void RemoveTasks(TDuzaBuiltinCall& c) {
  bool all = true;
  for (const TDuzaVar& v : c.List(1).Items()) {
    const PQMUnit o = simulation::object_by_number(var_to_int(v));
    if (o) simulation::ClearTasks(o);
    else all = false;
  }
  set_var_bool(c.result, all);
}

// --- People by skill -----------------------------------------------------------------------

// The listed person with the best level in the skill (higher or lower), ties
// broken by the better sum of the four skills; the first of equals stays.
void SkillSearch(TDuzaBuiltinCall& c, bool highest, bool placedOnly) {
  const int32_t skill = c.Int(2);
  const TQMHuman* best = nullptr;
  // The skill is used directly as an index into the person's skill array, of which 1..4 are used
  // here. Any other number leaves best null and gives 0.
  if (skill >= 1 && skill <= 4) {
    const auto sum = [](const TQMHuman* p) { return p->skill[1] + p->skill[2] + p->skill[3] + p->skill[4]; };
    // Both comparisons are strict, so a candidate equal in level and sum does not push out an
    // earlier one. The same lambda also decides the tie by sum, so FindMinSkill prefers the lower
    // sum.
    const auto better = [highest](int32_t a, int32_t b) { return highest ? a > b : a < b; };
    for (const TDuzaVar& v : c.List(1).Items()) {
      const TQMHuman* p = simulation::person_part(simulation::object_by_number(var_to_int(v)));
      // Objects that are not persons are skipped without a warning. FindMaxSkill2 is the one
      // search that also accepts persons who are not placed.
      if (!p || (placedOnly && !p->placed)) continue;
      const int32_t level = p->skill[static_cast<size_t>(skill)];
      const int32_t bestLevel = best ? best->skill[static_cast<size_t>(skill)] : 0;
      // With highest set and level/sum pairs 5/12, 5/15, 5/15, the first is taken because best is
      // null, the second replaces it by its sum, and the third changes nothing. The null test must
      // come first, since sum(best) reads through the pointer.
      if (!best || better(level, bestLevel) || (level == bestLevel && better(sum(p), sum(best)))) best = p;
    }
  }
  set_var_int(c.result, best ? best->cislo : 0);
}
void FindMaxSkill(TDuzaBuiltinCall& c) { SkillSearch(c, true, true); }
void FindMaxSkill2(TDuzaBuiltinCall& c) { SkillSearch(c, true, false); }
void FindMinSkill(TDuzaBuiltinCall& c) { SkillSearch(c, false, true); }

// --- Attack priorities, exclamations, rates ------------------------------------------------

void SetPriority(TDuzaBuiltinCall& c, int16_t priority) {
  const int32_t side = c.Int(1);
  const PQMUnit o = ArgObject(c, 2);
  const bool set = o && side >= 0 && side < simulation::kSideCount;
  // The value is stored on the object named in the second argument, one entry for each side, so
  // setting it for one side leaves the others as they were.
  if (set) o->unsuitable[static_cast<size_t>(side)] = priority;
  set_var_int(c.result, set ? 1 : 0);
}
void PriorityAttack(TDuzaBuiltinCall& c) { SetPriority(c, 0); }
void DoNotAttack(TDuzaBuiltinCall& c) { SetPriority(c, -2); }
void NormalAttack(TDuzaBuiltinCall& c) { SetPriority(c, -1); }

// The four switches take no arguments and leave the call's result untouched; they only set a
// shared media flag.
void EnableExclamations(TDuzaBuiltinCall&) { media::Media.sounds.exclamationsEnabled = true; }
void DisableExclamations(TDuzaBuiltinCall&) { media::Media.sounds.exclamationsEnabled = false; }
void EnableVideoExclamations(TDuzaBuiltinCall&) { media::Media.sounds.videoExclamationsEnabled = true; }
void DisableVideoExclamations(TDuzaBuiltinCall&) { media::Media.sounds.videoExclamationsEnabled = false; }

void GetCustomRate(TDuzaBuiltinCall& c) { set_var_int(c.result, simulation::skill_scaled(c.Int(1), c.Int(2), c.Int(3))); }

// --- Teleport and selection ----------------------------------------------------------------

bool ArtifactSide(int32_t side) { return side >= 0 && side < simulation::kSideCount; }

void SetArtifactRes(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  // The side is an index here, so the check has to come before the write. Any nonzero second
  // argument counts as true.
  if (ArtifactSide(side)) simulation::WorldState.artifact_researched[static_cast<size_t>(side)] = c.Int(2) != 0;
  set_var_bool(c.result, ArtifactSide(side));
}

// The use's mode (the target kind, a byte: modes are 0..15) and the laboratory
// object that offers it (16 bits).
void SetArtifactUse(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1), use = c.Int(2);
  const bool valid = ArtifactSide(side) && use >= 1 && use <= 15;
  if (valid) {
    // The two tables are parallel, both indexed by side and use, and are filled together so that
    // an entry's mode and laboratory belong to the same call. The casts keep the low bits only: a
    // mode of 300 would be stored as 44.
    simulation::WorldState.artifact_use_table[static_cast<size_t>(side)][static_cast<size_t>(use)] =
        static_cast<uint8_t>(c.Int(3));
    simulation::WorldState.artifact_use_lab[static_cast<size_t>(side)][static_cast<size_t>(use)] =
        static_cast<int16_t>(c.Int(4));
  }
  set_var_bool(c.result, valid);
}

void TeleportUnit(TDuzaBuiltinCall& c) {
  set_var_bool(c.result, DuzaTeleportUnit(ArgObject(c), c.Int(2), c.Int(3), c.Int(4), c.Bool(5)));
}

void SelectUnits(TDuzaBuiltinCall& c) {
  for (const TDuzaVar& v : c.List(1).Items())
    if (const PQMUnit o = simulation::object_by_number(var_to_int(v))) session::set_unit_selected(o, 1);
  // The leader is chosen once, after the whole list, so the choice sees the finished selection and
  // not a half-made one.
  session::choose_selection_leader();
}

void DeselectUnits(TDuzaBuiltinCall& c) {
  for (const TDuzaVar& v : c.List(1).Items()) {
    const PQMUnit o = simulation::object_by_number(var_to_int(v));
    if (!o) continue;
    session::set_unit_selected(o, 0);
    // A leader that is being deselected is dropped here, so the choice below does not start from a
    // unit that has just left the selection.
    if (session::SelectionState.main_unit.get() == o) session::SelectionState.main_unit = nullptr;
  }
  session::choose_selection_leader();
}

void ComForceInvisible(TDuzaBuiltinCall& c) {
  std::vector<int64_t> units;
  // The numbers go into the order as the script gave them; whether they name existing units is not
  // checked here.
  for (const TDuzaVar& v : c.List(1).Items()) units.push_back(var_to_int(v));
  DuzaSendOrder(units, kForceInvisibleCode, "");
}
void AddComForceInvisible(TDuzaBuiltinCall& c) {
  // The destructor puts com_queue back on every way out, an exception included. The old value is
  // saved when restore is built, which must therefore happen before the flag is set; if it was
  // already on, it stays on.
  struct TRestore {
    bool saved = DuzaBuiltinState.com_queue;
    ~TRestore() { DuzaBuiltinState.com_queue = saved; }
  } restore;
  DuzaBuiltinState.com_queue = true;
  ComForceInvisible(c);
}

// Mounts a weapon 1..count on a bunker or turret: off the grid while its
// values and colours change, then back, and its base's power balanced anew.
void PlaceWeaponTurret(TDuzaBuiltinCall& c) {
  using namespace simulation;
  TQMBuilding* b = building_part(ArgObject(c));
  const int32_t weapon = c.Int(2);
  // The weapon is stored in one byte, so a number above 255 is refused even if the definitions
  // table should be longer.
  if (!b || !is_building_of_kind(b, {kBuildingBunker, kBuildingTurret}) || weapon < 1 ||
      weapon > Definitions.def_max_weapons || weapon > 255) {
    set_var_int(c.result, 0);
    return;
  }
  // Remembered before the removal so that only a building that stood on the grid is put back; one
  // that was not placed just gets its new weapon.
  const bool on_grid = b->placed;
  if (on_grid) RemoveFromGridWithPrevious(b, true);
  // The weapon has to be set before the values and colours are worked out, since both calls get
  // nothing but the building.
  b->turret_weapon = static_cast<uint8_t>(weapon);
  UpdateUnitStatsChecked(b);
  graphics::prebarvi_objekt(b);
  if (on_grid) PlaceUnitWithPrevious(b, true);
  b->force_redraw = true;
  UpdateBasePower(b->base);
  set_var_int(c.result, 1);
}

// The artifact of kind k: a person carrying an artifact (kind 1), a vehicle
// holding k in its artifact hold, or an artifact crate of amount k. The waiting
// objects are asked first, then the placed objects in number order.
bool HoldsArtifact(simulation::PQMUnit o, int32_t kind) {
  using namespace simulation;
  constexpr int32_t kArtifact = 4;
  // A person decides the answer alone, whether or not an artifact is carried, so the later tests
  // are not reached. The person's artifact has no kind number here: asking for kind 2 cannot find
  // one.
  if (const TQMHuman* p = person_part(o)) return p->cargo_kind == kArtifact && kind == 1;
  if (const TQMVehicle* v = vehicle_part(o)) return v->cargo[kArtifact] == kind;
  return o->kind == kKindCrate && o->CrateType == kArtifact && o->stav1 == kind;
}

// The result is a list [x, y] when an artifact is found and the boolean false when not, so a
// script has to test it before taking elements.
void FindArtifact(TDuzaBuiltinCall& c) {
  const int32_t kind = c.Int(1);
  simulation::PQMUnit found = nullptr;
  // Kinds below 1 are refused, because kind 0 would match a vehicle whose artifact hold reads 0.
  if (kind >= 1) {
    for (const simulation::PQMUnit o : simulation::WorldState.ArrivalList)
      if (!found && HoldsArtifact(o, kind)) found = o;
    if (!found)
      simulation::for_each_table_object([&](simulation::PQMUnit o) {
        // The visit has no early stop, so the !found test is what keeps the first match instead of
        // the last.
        if (!found && o->placed && HoldsArtifact(o, kind)) found = o;
      });
  }
  if (!found) {
    set_var_bool(c.result, false);
    return;
  }
  TDuzaVar at = TDuzaVar::EmptyList();
  list_append_int(at, found->x);
  list_append_int(at, found->y);
  c.result = std::move(at);
}

}  // namespace

// Starts the teleport and tells whether it began. It can be called with a null object, which the
// first test turns into false.
bool DuzaTeleportUnit(simulation::TQMUnit* o, int32_t x, int32_t y, int32_t scatter, bool effect) {
  using namespace simulation;
  // Persons must stand outside any container; vehicles are only asked to be placed. Buildings and
  // crates are refused.
  const bool movable = o && o->placed && ((o->kind == kKindPerson && !ContainerOf(o)) || o->kind == kKindVehicle);
  // StartTeleport is the last operand on purpose: it has effects and must not run unless the
  // object and the target hex have passed. A scatter of -5 becomes 0 and one of 5000 becomes 1000.
  const bool started = movable && !hex_out_of_map(x, y) && StartTeleport(o, x, y, std::clamp(scatter, 0, 1000));
  if (started && effect) media::unit_special_sound(o, 1);
  return started;
}

// The functions above have internal linkage, so a new one can be called by scripts only after it
// gets a line here. The numbers are not listed in order, so search the whole list before taking
// one.
void RegisterUnitControlBuiltins() {
  DuzaRegisterBuiltin(431, PlaceWeaponTurret);
  DuzaRegisterBuiltin(469, FindArtifact);
  DuzaRegisterBuiltin(418, SetBattleFlag);
  DuzaRegisterBuiltin(419, KillBattleFlag);
  DuzaRegisterBuiltin(420, FindBattleFlag);
  DuzaRegisterBuiltin(421, GetBattleFlagSide);
  DuzaRegisterBuiltin(422, ChangeBattleFlagSide);
  DuzaRegisterBuiltin(423, ChangeBattleFlagOptions);
  DuzaRegisterBuiltin(433, FindMaxSkill);
  DuzaRegisterBuiltin(434, FindMaxSkill2);
  DuzaRegisterBuiltin(437, GetTaskList);
  DuzaRegisterBuiltin(443, FindMinSkill);
  DuzaRegisterBuiltin(444, CopyTasks);
  DuzaRegisterBuiltin(445, AddCopyTasks);
  DuzaRegisterBuiltin(446, SetTaskList);
  DuzaRegisterBuiltin(447, AddTaskList);
  DuzaRegisterBuiltin(470, PriorityAttack);
  DuzaRegisterBuiltin(471, DoNotAttack);
  DuzaRegisterBuiltin(472, NormalAttack);
  DuzaRegisterBuiltin(473, EnableExclamations);
  DuzaRegisterBuiltin(474, DisableExclamations);
  DuzaRegisterBuiltin(467, SetArtifactRes);
  DuzaRegisterBuiltin(468, SetArtifactUse);
  DuzaRegisterBuiltin(483, TeleportUnit);
  DuzaRegisterBuiltin(484, GetCustomRate);
  DuzaRegisterBuiltin(490, SelectUnits);
  DuzaRegisterBuiltin(491, DeselectUnits);
  DuzaRegisterBuiltin(493, RemoveTasks);
  DuzaRegisterBuiltin(496, ComForceInvisible);
  DuzaRegisterBuiltin(497, AddComForceInvisible);
  DuzaRegisterBuiltin(498, EnableVideoExclamations);
  DuzaRegisterBuiltin(499, DisableVideoExclamations);
}

}  // namespace duza
